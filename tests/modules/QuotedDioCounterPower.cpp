// The replies the documentation quotes for the digital I/O, counter and power-meter dialogs, and
// the reads they need before they go on (QuotedReplies.h).
#include "QuotedReplies.h"

#include "Presses.h"
#include "Resource.h"
#include "Shell.h"
#include "SimCounter.h"
#include "SimDigitalIo.h"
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

// The rows lists have chosen, in the order given ("-1": none).
Shown RowsOf(std::vector<int> ids)
{
    return [ids](CDialog& dlg) {
        std::string text;
        for (int id : ids) text += std::to_string(dlg.GetDlgItemAs<CComboBox>(id)->GetCurSel());
        return text;
    };
}

// Several things shown, one after the other with a blank between.
Shown Both(Shown first, Shown second)
{
    return [first, second](CDialog& dlg) { return first(dlg) + " " + second(dlg); };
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
        // Digits in lower case mean the same status.
        {.dialog = "CM6373",
         .name = "Status0a05",
         .request = "$016",
         .reply = "!0a0500",
         .shown = DioLampsShown(),
         .expected = "RWRWGGGGGGGGGGGG WRWRGGGGGGGGGGGG"},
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
        // "@AADI" is read at its places whatever follows the outputs' digit: the short forms
        // without the inputs' digits light the lamps and fill the alarm lists as the long one.
        {.dialog = "CM6363",
         .name = "OutputsShortForm",
         .request = "@0ADI",
         .reply = "!0A003",
         .shown = LampsOf({IDC_CNT_LAMP0, IDC_CNT_LAMP1}),
         .expected = "RR"},
        {.dialog = "CM6363",
         .name = "OutputsSevenCharacters",
         .request = "@0ADI",
         .reply = "!0A0020",
         .shown = LampsOf({IDC_CNT_LAMP0, IDC_CNT_LAMP1}),
         .expected = "WR"},
        {.dialog = "CM6363",
         .name = "AlarmEnablesShortForm",
         .request = "@0ADI",
         .reply = "!0A201",
         .shown = Both(RowsOf({IDC_CNT_A_ENABLE0, IDC_CNT_A_ENABLE1}),
                       LampsOf({IDC_CNT_LAMP0, IDC_CNT_LAMP1})),
         .expected = "01 RW"},
        {.dialog = "CM6363",
         .name = "ModeBAlarmShortForm",
         .bus = "6363 0x0A 9600 ascii alarm_mode=1",
         .request = "@0ADI",
         .reply = "!0A2030",
         .shown = Both(RowsOf({IDC_CNT_B_ALARM}), LampsOf({IDC_CNT_LAMP0, IDC_CNT_LAMP1})),
         .expected = "2 RR"},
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
        // like any other. Once answered again, the lamps show the module's inputs 1 and 3.
        {.dialog = "CM6373",
         .name = "OpeningStatus",
         .bus = "6373 1 9600 ascii input1=1 input3=1",
         .request = "$016",
         .bOnce = false,
         .next = "#010",
         .write = Clicks(DioChannelControls[1].nClear),
         .writeRequest = "$01C1",
         .shown = DioLampsShown(),
         .expected = "WRWRGGGGGGGGGGGG WWWWGGGGGGGGGGGG"},
        // A counter's read, in the idle cycle: blank while it goes unanswered, its count once
        // answered again.
        {.dialog = "CM6373",
         .name = "Counter1",
         .request = "#011",
         .bOnce = false,
         .next = "#012",
         .shown = TextOf(DioChannelControls[1].nCounter),
         .expected = "00000"},
        {.dialog = "CM6373Modbus",
         .name = "OpeningInputs",
         .bus = "6373 1 9600 rtu input1=1 input3=1",
         .request = "01 01 00 00",
         .bOnce = false,
         .next = "01 01 00 10",
         .shown = DioLampsShown(),
         .expected = "WRWRGGGGGGGGGGGG WWWWGGGGGGGGGGGG"},
        {.dialog = "CM6373Modbus",
         .name = "Outputs",
         .bus = "6373 1 9600 rtu input1=1 input3=1",
         .request = "01 01 00 10",
         .bOnce = false,
         .next = "01 01 00 00",
         .shown = DioLampsShown(),
         .expected = "WRWRGGGGGGGGGGGG WWWWGGGGGGGGGGGG"},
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
    // and, before the first again, "$0AB". Once a read is answered again, what it fills shows the
    // module's values, the settings too: they are filled until the module has reported them. The
    // limits and the alarm list of ModeB go where the alarm mode says, once it is known.
    const std::string modeA = "6363 0x0A 9600 ascii outputs=3";
    const std::string modeB = "6363 0x0A 9600 ascii alarm_mode=1";
    struct SCounterRead {
        const char* name;
        std::string bus;
        const char* request;
        const char* next;
        Shown shown;
        const char* expected;
    };
    const SCounterRead reads[] = {
        {"Count0", modeA, "#0A0", "#0A1", TextOf(IDC_CNT_VALUE0), "00000000"},
        {"Count1", modeA, "#0A1", "$0AB", TextOf(IDC_CNT_VALUE1), "00000000"},
        {"SignalModes", modeA, "$0AB", "$0AA", RowsOf({IDC_CNT_MODE0, IDC_CNT_MODE1}), "00"},
        {"Gate", modeA, "$0AA", "@0AG0", RowsOf({IDC_CNT_GATE}), "0"},
        {"Preset0", modeA, "@0AG0", "@0ADI", TextOf(IDC_CNT_PRESET0), "00000000"},
        {"DigitalState", modeA, "@0ADI", "$0A",
         Both(LampsOf({IDC_CNT_LAMP0, IDC_CNT_LAMP1}),
              RowsOf({IDC_CNT_A_ENABLE0, IDC_CNT_A_ENABLE1})),
         "RR 00"},
        {"DigitalStateShort", modeA + " di=short", "@0ADI", "$0A",
         Both(LampsOf({IDC_CNT_LAMP0, IDC_CNT_LAMP1}),
              RowsOf({IDC_CNT_A_ENABLE0, IDC_CNT_A_ENABLE1})),
         "RR 00"},
        {"MaxCount0", modeA, "$0A30", "$0A31", TextOf(IDC_CNT_MAX0), "FFFFFFFF"},
        {"MaxCount1", modeA, "$0A31", "~0AB", TextOf(IDC_CNT_MAX1), "FFFFFFFF"},
        {"AlarmMode", modeA, "~0AB", "@0AG1",
         Both(RowsOf({IDC_CNT_ALARM_MODE}), Enabled(IDC_CNT_B_ALARM)), "0 disabled"},
        {"Preset1", modeA, "@0AG1", "@0ADI", TextOf(IDC_CNT_PRESET1), "00000000"},
        {"AlarmValue0", modeA, "@0ARP", "@0ARA", TextOf(IDC_CNT_A_VALUE0), "00000000"},
        {"AlarmValue1", modeA, "@0ARA", "#0A0", TextOf(IDC_CNT_A_VALUE1), "00000000"},
        {"AlarmModeB", modeB, "~0AB", "@0AG1",
         Both(RowsOf({IDC_CNT_ALARM_MODE, IDC_CNT_B_ALARM}),
              Both(TextOf(IDC_CNT_B_HIGH), Enabled(IDC_CNT_A_ENABLE0))),
         "10 00000000 disabled"},
        {"DigitalStateB", modeB, "@0ADI", "$0A", RowsOf({IDC_CNT_B_ALARM}), "0"},
        {"HighB", modeB, "@0ARP", "@0ARA", TextOf(IDC_CNT_B_HIGH), "00000000"},
        {"HighHighB", modeB, "@0ARA", "#0A0", TextOf(IDC_CNT_B_HIGHHIGH), "00000000"},
    };
    for (const SCounterRead& r : reads) {
        rows.push_back({.dialog = "CM6363",
                        .name = r.name,
                        .bus = r.bus,
                        .request = r.request,
                        .bOnce = false,
                        .next = r.next,
                        .write = Clicks(IDC_CNT_CLEAR0),
                        .writeRequest = "$0A60",
                        .shown = r.shown,
                        .expected = r.expected});
    }
    return rows;
}

// The outputs are written from the state the module reported: with its read never answered, a
// lamp click writes nothing.
std::vector<SWriteFromRead> DioCounterPowerWritesFromReads()
{
    return {
        {.dialog = "CM6363",
         .name = "LampWithoutDiState",
         .bus = "6363 0x0A 9600 ascii outputs=2",
         .read = "@0ADI",
         .press = ClickLamp(IDC_CNT_LAMP0),
         .unchanged = [](CSimModule& m) { return dynamic_cast<CSimCounter&>(m).Outputs() == 2; }},
        {.dialog = "CM6373",
         .name = "LampWithoutStatus",
         .read = "$016",
         .press = ClickLamp(DioChannelControls[0].nDoLamp),
         .unchanged = [](CSimModule& m) { return dynamic_cast<CSimDigitalIo&>(m).Outputs() == 0; }},
        {.dialog = "CM6373Modbus",
         .name = "LampWithoutOutputs",
         .read = "01 01 00 10",
         .press = ClickLamp(DioChannelControls[0].nDoLamp),
         .unchanged = [](CSimModule& m) { return dynamic_cast<CSimDigitalIo&>(m).Outputs() == 0; }},
        // The 6539's lamp writes both outputs: the clicked one toggled, the other as the meter
        // reported it.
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
