// The replies the documentation quotes for the digital I/O, counter and power-meter dialogs, and
// the reads they need before they go on (QuotedReplies.h).
#include "QuotedReplies.h"

#include "Presses.h"
#include "Resource.h"
#include "Shell.h"
#include "SimPowerMeter.h"
#include "Strings.h"
#include "counter_power/CounterPowerIds.h"
#include "digital_io/DigitalIoIds.h"
#include "digital_io/DioModel.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Shown = std::function<std::string(CDialog&)>;

Shown TextOf(int id)
{
    return [id](CDialog& dlg) { return dlg.GetDlgItemText(id); };
}

// Lamps as letters, in the order given: R lit, W dark, G not in use.
Shown LampsOf(std::vector<int> ids)
{
    return [ids](CDialog& dlg) {
        std::string text;
        for (int id : ids) {
            HICON icon = dlg.GetDlgItemAs<CStatic>(id)->GetIcon();
            text += icon == IDI_LAMP_ON ? 'R' : icon == IDI_LAMP_OFF ? 'W' : 'G';
        }
        return text;
    };
}

std::vector<int> DioLamps(bool outputs)
{
    std::vector<int> ids;
    for (const SDioChannelControls& c : DioChannelControls)
        ids.push_back(outputs ? c.nDoLamp : c.nDiLamp);
    return ids;
}

// The sixteen input lamps, then the sixteen output lamps, channel 0 first.
Shown DioLampsShown()
{
    return [](CDialog& dlg) {
        return LampsOf(DioLamps(false))(dlg) + " " + LampsOf(DioLamps(true))(dlg);
    };
}

Shown Enabled(int id)
{
    return [id](CDialog& dlg) {
        return std::string(dlg.GetDlgItem(id)->IsWindowEnabled() ? "enabled" : "disabled");
    };
}

// The message boxes a row's dialog shows after its press: the last one's text.
std::vector<std::string>& BoxTexts()
{
    static std::vector<std::string> texts;
    return texts;
}

// Notes every box from now on (the fixture's recorder still answers it), then does what press
// does.
std::function<void(CDialog&)> WatchingBoxes(std::function<void(CDialog&)> press)
{
    return [press](CDialog& dlg) {
        BoxTexts().clear();
        auto previous = std::make_shared<MessageBoxHook>();
        *previous = SetMessageBoxHook([previous](const MessageBoxRequest& box) {
            BoxTexts().push_back(box.text);
            return *previous ? (*previous)(box) : IDOK;
        });
        press(dlg);
    };
}

std::string LastBox(CDialog&)
{
    return BoxTexts().empty() ? std::string() : BoxTexts().back();
}

// Four zero registers as hex digits.
std::string Zeros(int registers)
{
    return std::string(4 * static_cast<size_t>(registers), '0');
}

// A reading group's reply in both protocols, as the two power-meter dialogs take it: the ASCII
// ">" and register digits, the Modbus RTU read reply of meter 01 with those registers.
struct SGroupReply {
    const char* name;
    int group;
    std::string registers; // hex digits, four a register
    int box;
    const char* expected;
};

std::string RtuBytes(const std::string& digits)
{
    std::string text;
    for (size_t i = 0; i < digits.size(); i += 2) text += " " + digits.substr(i, 2);
    return text;
}

void AddGroupRows(std::vector<SQuotedReply>& rows, const SGroupReply& g)
{
    static const char* const kAscii[] = {"#01A", "#01B", "#01C", "#01D", "#01E", "#01F"};
    static const char* const kRtu[] = {"01 03 03 00", "01 03 03 07", "01 03 03 0C",
                                       "01 03 03 11", "01 03 03 16", "01 03 03 1A"};
    auto group = static_cast<size_t>(g.group);
    rows.push_back({.dialog = "CM63508",
                    .name = g.name,
                    .request = kAscii[group],
                    .reply = ">" + g.registers,
                    .shown = TextOf(g.box),
                    .expected = g.expected});
    rows.push_back(
        {.dialog = "CM6530rtu",
         .name = g.name,
         .request = kRtu[group],
         .reply = "01 03" + RtuBytes(Format("%02X", static_cast<unsigned>(g.registers.size() / 2)) +
                                     g.registers),
         .shown = TextOf(g.box),
         .expected = g.expected});
}

} // namespace

std::vector<SQuotedReply> DioCounterPowerQuotedReplies()
{
    std::vector<SQuotedReply> rows = {
        // Status replies: four hex digits of the status value, then "00".
        {.dialog = "CM6373",
         .name = "Status0F05",
         .request = "$016",
         .reply = "!0F0500",
         .shown = DioLampsShown(),
         .expected = "RWRWGGGGGGGGGGGG RRRRGGGGGGGGGGGG"},
        {.dialog = "CM6373",
         .name = "Status6325DA500",
         .bus = "6325 1 9600 ascii",
         .model = "6325D",
         .request = "$016",
         .reply = "!A50000",
         .shown = DioLampsShown(),
         .expected = "RWRWWRWRGGGGGGGG GGGGGGGGGGGGGGGG"},
        {.dialog = "CM6373",
         .name = "ReadSafeRefused",
         .press = Clicks(IDC_DIO_READ_SAFE),
         .request = "~014S",
         .reply = "?01",
         .shown = TextOf(IDC_DIO_ANSWER),
         .expected = "Read Safe Value Error!"},
        // Coil reads of meter 01: the outputs' data 05 and the inputs' data 0A of a 6373, the data
        // bytes 34 and 12 of a 6320, A5 of a 6325, 81 of a 6376.
        {.dialog = "CM6373Modbus",
         .name = "Inputs0A",
         .request = "01 01 00 00",
         .reply = "01 01 01 0A",
         .shown = DioLampsShown(),
         .expected = "WRWRGGGGGGGGGGGG WWWWGGGGGGGGGGGG"},
        {.dialog = "CM6373Modbus",
         .name = "Outputs05",
         .request = "01 01 00 10",
         .reply = "01 01 01 05",
         .shown = DioLampsShown(),
         .expected = "WWWWGGGGGGGGGGGG RWRWGGGGGGGGGGGG"},
        {.dialog = "CM6373Modbus",
         .name = "Inputs6320",
         .bus = "6320 1 9600 rtu",
         .model = "6320",
         .request = "01 01 00 00",
         .reply = "01 01 02 34 12",
         .shown = DioLampsShown(),
         .expected = "WWRWRRWWWRWWRWWW GGGGGGGGGGGGGGGG"},
        {.dialog = "CM6373Modbus",
         .name = "Inputs6325",
         .bus = "6325 1 9600 rtu",
         .model = "6325",
         .request = "01 01 00 00",
         .reply = "01 01 01 A5",
         .shown = DioLampsShown(),
         .expected = "RWRWWRWRGGGGGGGG GGGGGGGGGGGGGGGG"},
        {.dialog = "CM6373Modbus",
         .name = "Outputs6376",
         .bus = "6376 1 9600 rtu",
         .model = "6376",
         .request = "01 01 00 10",
         .reply = "01 01 01 81",
         .shown = DioLampsShown(),
         .expected = "GGGGGGGGGGGGGGGG RWWWWWWRGGGGGGGG"},
        // The counter: "3" at position 5 of the @AADI reply lights both lamps; ModeB read at the
        // first cycle disables the ModeA controls; an operation's "!" says "Ready.", its refusal
        // "Error!".
        {.dialog = "CM6363",
         .name = "OutputsBoth",
         .request = "@0ADI",
         .reply = "!0A00300",
         .shown = LampsOf({IDC_CNT_LAMP0, IDC_CNT_LAMP1}),
         .expected = "RR"},
        {.dialog = "CM6363",
         .name = "ModeB",
         .request = "~0AB",
         .reply = "!0A1",
         .shown = Enabled(IDC_CNT_A_ENABLE0),
         .expected = "disabled"},
        {.dialog = "CM6363",
         .name = "OperationAcknowledged",
         .press = Clicks(IDC_CNT_CLEAR0),
         .request = "$0A60",
         .reply = "!0A",
         .shown = TextOf(IDC_CNT_STATUS),
         .expected = "Ready."},
        {.dialog = "CM6363",
         .name = "OperationRefused",
         .press = Clicks(IDC_CNT_CLEAR0),
         .request = "$0A60",
         .reply = "?0A",
         .shown = TextOf(IDC_CNT_STATUS),
         .expected = "Error!"},
        // The ASCII power meter: the 6539's digital I/O, the PT ratio, the configuration's answer.
        {.dialog = "CM63508",
         .name = "DioState0100",
         .bus = "6539 1 9600 ascii",
         .model = "6539",
         .request = "@01S",
         .reply = "!0100",
         .shown = LampsOf({IDC_PM_INPUT, IDC_PM_OUTPUT1, IDC_PM_OUTPUT0}),
         .expected = "RWW"},
        {.dialog = "CM63508",
         .name = "DioState0112",
         .bus = "6539 1 9600 ascii",
         .model = "6539",
         .request = "@01S",
         .reply = "!0112",
         .shown = LampsOf({IDC_PM_INPUT, IDC_PM_OUTPUT1, IDC_PM_OUTPUT0}),
         .expected = "WRW"},
        {.dialog = "CM63508",
         .name = "ReadPt",
         .press = Clicks(IDC_PM_READ_PT),
         .request = "$013",
         .reply = "!010064",
         .shown = TextOf(IDC_PM_PT_READ),
         .expected = "100"},
        {.dialog = "CM63508",
         .name = "ReadPtRefused",
         .press = Clicks(IDC_PM_READ_PT),
         .request = "$013",
         .reply = "?01",
         .shown = TextOf(IDC_PM_STATUS),
         .expected = "Read Error!"},
        {.dialog = "CM63508",
         .name = "SettingAcknowledged",
         .press = WatchingBoxes(TypeAndClick(IDC_PM_ADDRESS, "2", IDC_PM_SETTING)),
         .request = "%0102",
         .reply = "!02",
         .shown = LastBox,
         .expected = "Setting Configuration OK!"},
        {.dialog = "CM63508",
         .name = "SettingRefused",
         .press = WatchingBoxes(TypeAndClick(IDC_PM_ADDRESS, "2", IDC_PM_SETTING)),
         .request = "%0102",
         .reply = "?01",
         .shown = LastBox,
         .expected = "Setting Configuration Error! \r\n Please Connect Init* to GND!"},
    };
    // The reading groups' edge cases, in both power-meter dialogs.
    const SGroupReply groups[] = {
        {"V1Of59DE", 0, "59DE" + Zeros(6), IDC_PM_V1, "230.060"},
        {"P1OfFFF6", 1, "FFF6" + Zeros(4), IDC_PM_P1, "-1.000"},
        {"V1OfFFF6", 0, "FFF6" + Zeros(6), IDC_PM_V1, "655.260"},
        {"TotalOfFFFFFF9C", 1, Zeros(3) + "FFFFFF9C", IDC_PM_P, "-10.000"},
        {"EnergyOfFFFFFF9C", 5, "FFFFFF9C" + Zeros(6), IDC_PM_EPI, "4294.967"},
        {"EnergyOf00010000", 5, "00010000" + Zeros(6), IDC_PM_EPI, "00.066"},
    };
    for (const SGroupReply& g : groups) AddGroupRows(rows, g);
    return rows;
}

std::vector<SNeededRead> DioCounterPowerNeededReads()
{
    std::vector<SNeededRead> rows = {
        // The digital I/O dialogs' cycles wait for no read: the opening read's misfits are polls
        // like any other.
        {.dialog = "CM6373",
         .name = "OpeningStatus",
         .request = "$016",
         .bOnce = false,
         .next = "#010",
         .write = Clicks(DioChannelControls[1].nClear),
         .writeRequest = "$01C1"},
        {.dialog = "CM6373Modbus",
         .name = "OpeningInputs",
         .request = "01 01 00 00",
         .bOnce = false,
         .next = "01 01 00 10"},
        // The power meters go on to the next group, whatever the fault; a ratio read ends in
        // "Read Error!" and the cycle starts again.
        {.dialog = "CM63508",
         .name = "OpeningGroup0",
         .request = "#01A",
         .bOnce = false,
         .next = "#01B",
         .write = TypeAndClick(IDC_PM_PT_SET, "250", IDC_PM_SET_PT),
         .writeRequest = "$01500fa",
         .shown = TextOf(IDC_PM_V1),
         .expected = "230.060"},
        {.dialog = "CM63508",
         .name = "ReadPt",
         .press = Clicks(IDC_PM_READ_PT),
         .request = "$013",
         .next = "#01A",
         .shown = TextOf(IDC_PM_PT_READ),
         .expected = "1"},
        {.dialog = "CM63508",
         .name = "ReadCt",
         .press = Clicks(IDC_PM_READ_CT),
         .request = "$014",
         .next = "#01A",
         .shown = TextOf(IDC_PM_CT_READ),
         .expected = "1"},
        {.dialog = "CM6530rtu",
         .name = "OpeningGroup0",
         .request = "01 03 03 00",
         .bOnce = false,
         .next = "01 03 03 07",
         .shown = TextOf(IDC_PM_V1),
         .expected = "230.060"},
        {.dialog = "CM6530rtu",
         .name = "Group5",
         .request = "01 03 03 1A",
         .bOnce = false,
         .next = "01 03 03 00",
         .shown = TextOf(IDC_PM_EPI),
         .expected = "1234.568"},
    };
    // The counter's cycle waits for each of its reads; the first is also its opening read. The
    // @AADI read goes out twice a cycle: after the first comes "$0A30", after the second "@0ARP"
    // and, before the first again, "$0AB".
    struct SCounterRead {
        const char* name;
        const char* request;
        const char* next;
    };
    const SCounterRead reads[] = {
        {"Count0", "#0A0", "#0A1"},        {"Count1", "#0A1", "$0AB"},
        {"SignalModes", "$0AB", "$0AA"},   {"Gate", "$0AA", "@0AG0"},
        {"Preset0", "@0AG0", "@0ADI"},     {"DigitalState", "@0ADI", "$0A"},
        {"MaxCount0", "$0A30", "$0A31"},   {"MaxCount1", "$0A31", "~0AB"},
        {"AlarmMode", "~0AB", "@0AG1"},    {"Preset1", "@0AG1", "@0ADI"},
        {"AlarmValue0", "@0ARP", "@0ARA"}, {"AlarmValue1", "@0ARA", "#0A0"},
    };
    for (const SCounterRead& r : reads) {
        rows.push_back({.dialog = "CM6363",
                        .name = r.name,
                        .request = r.request,
                        .bOnce = false,
                        .next = r.next,
                        .write = Clicks(IDC_CNT_CLEAR0),
                        .writeRequest = "$0A60"});
    }
    return rows;
}

std::vector<SWriteFromRead> DioCounterPowerWritesFromReads()
{
    // The 6539's lamp writes both outputs: the clicked one toggled, the other as the meter
    // reported it.
    return {
        {.dialog = "CM63508",
         .name = "Lamp0",
         .bus = "6539 1 9600 ascii outputs=2",
         .model = "6539",
         .read = "@01S",
         .press = ClickLamp(IDC_PM_OUTPUT0),
         .unchanged =
             [](CSimModule& m) { return dynamic_cast<CSimPowerMeter&>(m).Outputs() == 2; }},
    };
}
