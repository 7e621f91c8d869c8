// The replies the documentation quotes for these dialogs, and the reads they need before they go
// on (QuotedReplies.h).
#include "QuotedReplies.h"

#include "PerChannelIds.h"
#include "Presses.h"
#include "SimAnalogInput.h"
#include "Strings.h"
#include "UiDriver.h"
#include "rtd/RtdIds.h"
#include "thermocouple/ThermocoupleIds.h"

#include <array>
#include <initializer_list>

namespace {

using Shown = std::function<std::string(CDialog&)>;

// The enable boxes of the first channels: "1" ticked, "0" not.
Shown Boxes(const std::array<int, 8>& ids, int channels)
{
    return [ids, channels](CDialog& dlg) {
        std::string marks;
        for (int k = 0; k < channels; ++k)
            marks += dlg.IsDlgButtonChecked(ids[static_cast<size_t>(k)]) ? '1' : '0';
        return marks;
    };
}

// The texts of these controls, joined by "|".
Shown Texts(std::initializer_list<int> ids)
{
    std::vector<int> list(ids);
    return [list](CDialog& dlg) {
        std::string texts;
        for (int id : list) texts += (texts.empty() ? "" : "|") + dlg.GetDlgItemText(id);
        return texts;
    };
}

// The value fields of the first channels of a per-channel template.
Shown Values(int channels)
{
    return [channels](CDialog& dlg) {
        std::string texts;
        for (int k = 0; k < channels; ++k)
            texts += (k ? "|" : "") + dlg.GetDlgItemText(IDC_PC_VALUE0 + k);
        return texts;
    };
}

// The rows the type lists of the first channels show.
Shown TypeRows(int channels)
{
    return [channels](CDialog& dlg) {
        std::string rows;
        for (int k = 0; k < channels; ++k)
            rows += (k ? "," : "") +
                    Format("%d", dlg.GetDlgItemAs<CComboBox>(IDC_PC_TYPE0 + k)->GetCurSel());
        return rows;
    };
}

// Row k of the reference list.
Shown ListRow(size_t k)
{
    return [k](CDialog& dlg) {
        std::vector<std::string> rows = ui::Rows(dlg, IDC_PC_LIST);
        return k < rows.size() ? rows[k] : std::string("(no row)");
    };
}

// Both, joined by "|".
Shown Both(Shown first, Shown second)
{
    return [first, second](CDialog& dlg) { return first(dlg) + "|" + second(dlg); };
}

// Eight readings of seven characters, and eight of four hex digits.
constexpr const char* kEightReadings = ">+01.000+02.000+03.000+04.000-05.000+06.000+07.000+08.000";
constexpr const char* kEightReadingsShown =
    "+01.000|+02.000|+03.000|+04.000|-05.000|+06.000|+07.000|+08.000";
constexpr const char* kEightHex = ">0A1B0C2D0E3F1A2B1C2D1E3F2A2B2C2D";
constexpr const char* kEightHexShown = "0A1B|0C2D|0E3F|1A2B|1C2D|1E3F|2A2B|2C2D";
// Six readings of seven characters, and six of four hex digits.
constexpr const char* kSixReadings = ">+020.00+021.00-050.00+100.00+150.00+000.50";
constexpr const char* kSixReadingsShown = "+020.00|+021.00|-050.00|+100.00|+150.00|+000.50";
constexpr const char* kSixHex = ">0A1B0C2D0E3F1A2B1C2D1E3F";
constexpr const char* kSixHexShown = "0A1B|0C2D|0E3F|1A2B|1C2D|1E3F";

// The readings an ASCII per-channel dialog at address 01 shows of a quoted "#01" reply.
SQuotedReply PerChannelReadings(const char* dialog, const char* name, const char* reply,
                                int channels, const char* shown, const char* format = "")
{
    return {.dialog = dialog,
            .name = name,
            .request = "#01",
            .reply = reply,
            .shown = Values(channels),
            .expected = shown,
            .format = format};
}

// The boxes an ASCII per-channel dialog at address 01 shows of a quoted "$016" reply.
SQuotedReply PerChannelMask(const char* dialog, const char* name, const char* reply, int channels,
                            const char* shown)
{
    return {.dialog = dialog,
            .name = name,
            .request = "$016",
            .reply = reply,
            .shown = Boxes(kPcCheckIds, channels),
            .expected = shown};
}

} // namespace

std::vector<SQuotedReply> PerChannelAndRtdQuotedReplies()
{
    std::vector<SQuotedReply> rows = {
        // The eight-channel analog input with a type per channel, ASCII.
        PerChannelMask("CM6384P", "MaskAll", "!01FF", 8, "11111111"),
        PerChannelMask("CM6384P", "MaskLow", "!010F", 8, "11110000"),
        PerChannelMask("CM6384P", "MaskHigh", "!01F0", 8, "00001111"),
        PerChannelReadings("CM6384P", "SevenCharacters", kEightReadings, 8, kEightReadingsShown),
        PerChannelReadings("CM6384P", "FourHexDigits", kEightHex, 8, kEightHexShown, "2"),
        // The per-channel thermocouple and universal inputs, ASCII.
        PerChannelReadings("CM6386P", "FourHexDigits", kEightHex, 8, kEightHexShown, "2"),
        PerChannelReadings("CM6381p", "FourHexDigits", kEightHex, 8, kEightHexShown, "2"),
        // The reply's first character decides how it is cut, not the row's data format.
        PerChannelReadings("CM6384P", "HexWhereTheRowSaysEngineeringUnits", kEightHex, 8,
                           kEightHexShown, "0"),
        PerChannelReadings("CM6386P", "HexWhereTheRowSaysEngineeringUnits", kEightHex, 8,
                           kEightHexShown, "0"),
        PerChannelReadings("CM6386P", "SignedWhereTheRowSaysHex", kEightReadings, 8,
                           kEightReadingsShown, "2"),
        PerChannelReadings("CM6382p", "HexWhereTheRowSaysEngineeringUnits", kSixHex, 6,
                           kSixHexShown, "0"),
        // The six-channel RTD and thermistor inputs, ASCII: a lower-case mask digit is that digit.
        PerChannelMask("CM6382p", "Mask25", "!0125", 6, "101001"),
        PerChannelMask("CM6382p", "MaskLowerCase", "!01a5", 6, "101001"),
        PerChannelMask("CM63828p", "Mask25", "!0125", 6, "101001"),
        PerChannelReadings("CM6382p", "SevenCharacters", kSixReadings, 6, kSixReadingsShown),
        PerChannelReadings("CM6382p", "FourHexDigits", kSixHex, 6, kSixHexShown, "2"),
        PerChannelReadings("CM63828p", "SevenCharacters", kSixReadings, 6, kSixReadingsShown),
        // The six-channel RTD input with a range per channel, ASCII.
        {.dialog = "CM6307p",
         .name = "RangeCh2",
         .request = "$018C2",
         .reply = "!01C2R2B",
         .shown = TypeRows(3),
         .expected = "0,0,8"},
        PerChannelReadings("CM6307p", "SevenCharacters", kSixReadings, 6, kSixReadingsShown),
        PerChannelReadings("CM6307p", "FourHexDigits", kSixHex, 6, kSixHexShown, "2"),
        // The RTD inputs with resistance readings, ASCII: sign-led input values, equal widths
        // without signs, one channel's whole reply.
        {.dialog = "CM6309x",
         .name = "SignLed",
         .request = "#13",
         .reply = ">+0100.00+0200.00-0010.50+0000.00",
         .shown = Texts({kRtdInputIds[0], kRtdInputIds[1], kRtdInputIds[2], kRtdInputIds[3]}),
         .expected = "+0100.00|+0200.00|-0010.50|+0000.00"},
        // More signs than six: the first five fields as cut, the sixth running to the end.
        {.dialog = "CM6309x",
         .name = "SevenSigns",
         .bus = "6307 0x13 9600 ascii type=20",
         .model = "6307",
         .request = "#13",
         .reply = ">+0001.00+0002.00+0003.00+0004.00+0005.00+0006.00-0007.00",
         .shown = Texts({kRtdInputIds[0], kRtdInputIds[4], kRtdInputIds[5]}),
         .expected = "+0001.00|+0005.00|+0006.00-0007.00"},
        {.dialog = "CM6309x",
         .name = "ThreeHex",
         .bus = "6300 0x13 9600 ascii type=20",
         .model = "6300",
         .request = "#13",
         .reply = ">0A1B0C2D0E3F",
         .shown = Texts({kRtdInputIds[0], kRtdInputIds[1], kRtdInputIds[2]}),
         .expected = "0A1B|0C2D|0E3F",
         .format = "2"},
        {.dialog = "CM6309x",
         .name = "OneChannel",
         .bus = "6308 0x13 9600 ascii type=20",
         .model = "6308",
         .request = "#13",
         .reply = ">+0025.00",
         .shown = Texts({kRtdInputIds[0]}),
         .expected = "+0025.00"},
        // A hex reply from a module whose row lists engineering units: cut as it is written.
        {.dialog = "CM6309x",
         .name = "HexOfAnEngineeringUnitsRow",
         .bus = "6300 0x13 9600 ascii type=20",
         .model = "6300",
         .request = "#13",
         .reply = ">0A1B0C2D0E3F",
         .shown = Texts({kRtdInputIds[0], kRtdInputIds[1], kRtdInputIds[2]}),
         .expected = "0A1B|0C2D|0E3F",
         .format = "0"},
        // The three-channel RTD: the whole reply goes to channel 1, one value or three.
        {.dialog = "CM6380",
         .name = "InputValue",
         .request = "#17",
         .reply = ">+025.00",
         .shown = Texts({kRtdInputIds[0], kRtdInputIds[1], kRtdInputIds[2]}),
         .expected = "+025.00||"},
        {.dialog = "CM6380",
         .name = "Resistance",
         .request = "$17A",
         .reply = ">0109.73",
         .shown = Texts({kRtdOhmIds[0], kRtdOhmIds[1], kRtdOhmIds[2]}),
         .expected = "0109.73||"},
        {.dialog = "CM6380",
         .name = "ThreeInputValues",
         .request = "#17",
         .reply = ">+025.00+050.00-075.00",
         .shown = Texts({kRtdInputIds[0], kRtdInputIds[1], kRtdInputIds[2]}),
         .expected = "+025.00+050.00-075.00||"},
        {.dialog = "CM6380",
         .name = "ThreeResistances",
         .request = "$17A",
         .reply = ">0109.730119.250099.80",
         .shown = Texts({kRtdOhmIds[0], kRtdOhmIds[1], kRtdOhmIds[2]}),
         .expected = "0109.730119.250099.80||"},
        // The eight-channel analog input with a type per channel, Modbus RTU.
        {.dialog = "CM6384pModbus",
         .name = "MaskA5",
         .request = "01 03 00 DC",
         .reply = "01 03 02 00 A5",
         .shown = Boxes(kPcCheckIds, 8),
         .expected = "10100101"},
        {.dialog = "CM6384pModbus",
         .name = "Types",
         .request = "01 03 00 C8",
         .reply = "01 03 10 00 07 00 08 00 09 00 0A 00 0B 00 0C 00 0D 00 07",
         .shown = TypeRows(8),
         .expected = "0,1,2,3,4,5,6,0"},
        {.dialog = "CM6384pModbus",
         .name = "Scaled",
         .bus = "6384P 1 9600 rtu types=08,08,07,07,0B,07,07,07",
         .request = "01 03 00 00",
         .reply = "01 03 10 00 00 FF FF BF FF 00 00 80 00 00 00 00 00 00 00",
         .shown = Texts({IDC_PC_VALUE0, IDC_PC_VALUE0 + 1, IDC_PC_VALUE0 + 2, IDC_PC_VALUE0 + 4}),
         .expected = "-10.000000|10.000000|15.999939|0.007630"},
        {.dialog = "CM6384pModbus",
         .name = "ListRow",
         .request = "01 03 00 00",
         .reply = "01 03 10 00 00 00 00 80 00 00 00 00 00 00 00 00 00 00 00",
         .shown = ListRow(2),
         .expected = "40003      CH2         32768"},
        // The per-channel thermocouple input, Modbus RTU.
        {.dialog = "CM6386PModbus",
         .name = "MaskA5",
         .request = "01 03 00 DC",
         .reply = "01 03 02 00 A5",
         .shown = Boxes(kTcpCheckIds, 8),
         .expected = "10100101"},
        {.dialog = "CM6386PModbus",
         .name = "TypeK",
         .request = "01 03 00 C8",
         .reply = "01 03 10 00 06 00 06 00 06 00 0F 00 06 00 06 00 06 00 06",
         .shown = Texts({IDC_PC_TYPE0 + 3}),
         .expected = "Type K "},
        {.dialog = "CM6386PModbus",
         .name = "Scaled",
         .bus = "4386A 1 9600 rtu types=0E,06,14,06,06,06,06,06",
         .request = "01 03 00 00",
         .reply = "01 03 10 80 00 00 00 FF FF 00 00 00 00 00 00 00 00 00 00",
         .shown = Texts({IDC_PC_VALUE0, IDC_PC_VALUE0 + 1, IDC_PC_VALUE0 + 2}),
         .expected = "380.005798|-20.000000|1800.000000"},
        // The RTD inputs with one range, Modbus RTU (the 6307 at address 12).
        {.dialog = "CM6307pModbus",
         .name = "Range2D",
         .bus = "6307 12 9600 rtu type=20",
         .request = "0C 03 00 C8",
         .reply = "0C 03 02 00 2D",
         .shown = Texts({IDC_RTDM_RANGE}),
         .expected = "BA1 -200-650C"},
        {.dialog = "CM6307pModbus",
         .name = "EndsOfBA1",
         .request = "0C 03 00 00",
         .reply = "0C 03 0C 00 00 FF FF 00 00 00 00 00 00 00 00",
         .shown = Both(Texts({kRtdmValueIds[0], kRtdmValueIds[1]}), Both(ListRow(0), ListRow(1))),
         .expected = "-200.000000|650.000000|40001         CH0             0|"
                     "40002         CH1             65535"},
        {.dialog = "CM6307pModbus",
         .name = "MiddleOfPt100",
         .bus = "6307 12 9600 rtu type=21",
         .request = "0C 03 00 00",
         .reply = "0C 03 0C 80 00 00 00 00 00 00 00 00 00 00 00",
         .shown = Both(Texts({kRtdmValueIds[0]}), ListRow(0)),
         .expected = "50.000763|40001         CH0             32768"},
        {.dialog = "CM6300Modbus",
         .name = "Range2D",
         .request = "1A 03 00 C8",
         .reply = "1A 03 02 00 2D",
         .shown = Texts({IDC_RTDM_RANGE}),
         .expected = "BA1 -200-650C"},
        // The six-channel RTD and thermistor inputs, Modbus RTU.
        {.dialog = "CM6382pModbus",
         .name = "Mask05",
         .request = "01 03 00 DC",
         .reply = "01 03 02 00 05",
         .shown = Boxes(kPcCheckIds, 6),
         .expected = "101000"},
        {.dialog = "CM6382TModbus",
         .name = "Mask05",
         .request = "01 03 00 DC",
         .reply = "01 03 02 00 05",
         .shown = Boxes(kPcCheckIds, 6),
         .expected = "101000"},
        {.dialog = "CM6382pModbus",
         .name = "EndsOfType24",
         .bus = "6382 1 9600 rtu types=24,24,20,20,20,20",
         .request = "01 03 00 00",
         .reply = "01 03 0C 00 00 FF FF 00 00 00 00 00 00 00 00",
         .shown = Both(Values(2), Both(ListRow(0), ListRow(1))),
         .expected = "-200.000000|200.000000|40001         CH0             0|"
                     "40002         CH1             65535"},
        {.dialog = "CM6382pModbus",
         .name = "BurnOutCh1",
         .request = "01 01 00 C8",
         .reply = "01 01 01 02",
         .shown = Texts({IDC_PC_VALUE0 + 1}),
         .expected = "Burn-Out"},
        {.dialog = "CM6382pModbus",
         .name = "ExceptionToTheValueRead",
         .request = "01 03 00 00",
         .reply = "01 83 02",
         .shown = Both(ListRow(0), Values(1)),
         .expected = "40001         CH0             |"},
        {.dialog = "CM6382pModbus",
         .name = "TypeOutOfTable",
         .request = "01 03 00 C8",
         .reply = "01 03 0C 00 3F 00 21 00 22 00 23 00 24 00 25",
         .shown = TypeRows(6),
         .expected = "-1,1,2,3,4,5"},
    };
    return rows;
}

std::vector<SNeededRead> PerChannelAndRtdNeededReads()
{
    // The type list of a channel moved on by one row.
    auto typeWriteOf = [](int channel) {
        return [channel](CDialog& dlg) {
            auto* list = dlg.GetDlgItemAs<CComboBox>(IDC_PC_TYPE0 + channel);
            ui::ChooseRow(dlg, IDC_PC_TYPE0 + channel, (list->GetCurSel() + 1) % list->GetCount());
        };
    };
    auto typeWrite = typeWriteOf(0);
    std::vector<SNeededRead> reads;
    // The RTD inputs' two polls in turn (channel 0 held at 25 and 100 degrees): an unanswered
    // one shows in its own fields, and the other goes out all the same. A calibration step asked
    // meanwhile goes out.
    const char* rtd3 = "6380 0x17 9600 ascii type=2C input0=25";
    const char* rtd4 = "6309 0x13 9600 ascii type=20 input0=100";
    const struct {
        const char* dialog;
        const char* bus;
        const char* request;
        const char* next;
        int field;
        const char* expected;
    } polls[] = {
        {"CM6380", rtd3, "#17", "$17A", kRtdInputIds[0], "+025.00"},
        {"CM6380", rtd3, "$17A", "#17", kRtdOhmIds[0], "0055.35"},
        {"CM6309x", rtd4, "#13", "$13A", kRtdInputIds[0], "+0100.00"},
        {"CM6309x", rtd4, "$13A", "#13", kRtdOhmIds[0], "0138.50"},
    };
    for (const auto& poll : polls) {
        SNeededRead read = {.dialog = poll.dialog,
                            .name = poll.request[0] == '#' ? "Inputs" : "Resistances",
                            .bus = poll.bus,
                            .request = poll.request,
                            .bOnce = false,
                            .next = poll.next,
                            .shown = Texts({poll.field}),
                            .expected = poll.expected};
        if (read.dialog == "CM6380") {
            read.write = [](CDialog& dlg) { ui::Click(dlg, IDC_RTD_CALIBRATION); };
            read.writeRequest = "~17E1";
        }
        reads.push_back(std::move(read));
    }
    // The ASCII mask read, before the polls: the boxes show the module's mask once it is read.
    const struct {
        const char* dialog;
        int channels;
    } masks[] = {{"CM6384P", 8}, {"CM6386P", 8}, {"CM6381p", 8}, {"CM6382p", 6}, {"CM63828p", 6}};
    for (const auto& mask : masks) {
        reads.push_back({.dialog = mask.dialog,
                         .name = "Mask",
                         .request = "$016",
                         .next = "#01",
                         .write = typeWrite,
                         .writeRequest = "$017C0R",
                         .shown = Boxes(kPcCheckIds, mask.channels),
                         .expected = std::string(static_cast<size_t>(mask.channels), '1')});
    }
    // The range read of each channel, one after the other, before the polls; a lost one shows
    // its range once it is read again (another channel's list written meanwhile shows the
    // operator's row).
    reads.push_back({.dialog = "CM6307p",
                     .name = "RangeCh0",
                     .request = "$018C0",
                     .next = "$018C1",
                     .write = typeWriteOf(1),
                     .writeRequest = "$017C1R",
                     .shown = TypeRows(6),
                     .expected = "0,1,0,0,0,0"});
    reads.push_back({.dialog = "CM6307p",
                     .name = "RangeCh5",
                     .request = "$018C5",
                     .next = "#01",
                     .write = typeWrite,
                     .writeRequest = "$017C0R",
                     .shown = TypeRows(6),
                     .expected = "1,0,0,0,0,0"});
    // The Modbus start-up reads, each before the next of the opening chain (the last before the
    // register read); a read given up comes back once the module answered another request, and
    // its values show again once it is answered (CH0's type as the type write left it).
    struct SStart {
        const char* dialog;
        const char* name;
        const char* bus;
        const char* request;
        const char* next;
        bool bTypeLists;
        Shown shown;
        const char* expected;
    } starts[] = {
        {"CM6384pModbus", "Mask", "6384P 1 9600 rtu", "01 03 00 DC", "01 03 00 C8", true,
         Boxes(kPcCheckIds, 8), "11111111"},
        {"CM6384pModbus", "Types", "6384P 1 9600 rtu types=08,09,0A,0B,0C,0D,07,08", "01 03 00 C8",
         "01 03 00 00", true, TypeRows(8), "0,2,3,4,5,6,0,1"},
        {"CM6386PModbus", "Mask", "4386A 1 9600 rtu", "01 03 00 DC", "01 03 00 C8", true,
         Boxes(kTcpCheckIds, 8), "11111111"},
        {"CM6386PModbus", "Types", "4386A 1 9600 rtu types=0E,0F,10,11,12,13,14,06", "01 03 00 C8",
         "01 03 00 00", true, TypeRows(8), "0,3,4,5,6,7,8,0"},
        {"CM6382pModbus", "Mask", "6382 1 9600 rtu", "01 03 00 DC", "01 03 00 C8", true,
         Boxes(kPcCheckIds, 6), "111111"},
        {"CM6382pModbus", "Types", "6382 1 9600 rtu types=21,22,23,24,25,26", "01 03 00 C8",
         "01 01 00 C8", true, TypeRows(6), "0,2,3,4,5,6"},
        {"CM6382pModbus", "BurnOut", "6382 1 9600 rtu burnout=02", "01 01 00 C8", "01 03 00 00",
         true, Texts({IDC_PC_VALUE0 + 1}), "Burn-Out"},
        {"CM6382TModbus", "Mask", "6382T 1 9600 rtu", "01 03 00 DC", "01 03 00 C8", true,
         Boxes(kPcCheckIds, 6), "111111"},
        {"CM6382TModbus", "Types", "6382T 1 9600 rtu types=31,30,31,30,31,30", "01 03 00 C8",
         "01 03 00 00", true, TypeRows(6), "0,0,1,0,1,0"},
        {"CM6307pModbus", "Range", "6307 12 9600 rtu type=2D", "0C 03 00 C8", "0C 03 00 00", false,
         Texts({IDC_RTDM_RANGE}), "BA1 -200-650C"},
        {"CM6300Modbus", "Range", "6300 0x1A 9600 rtu type=2D", "1A 03 00 C8", "1A 03 00 00", false,
         Texts({IDC_RTDM_RANGE}), "BA1 -200-650C"},
    };
    for (const SStart& start : starts) {
        SNeededRead read = {.dialog = start.dialog,
                            .name = start.name,
                            .bus = start.bus,
                            .request = start.request,
                            .next = start.next,
                            .shown = start.shown,
                            .expected = start.expected};
        if (start.bTypeLists) {
            read.write = typeWrite;
            read.writeRequest = Left(start.request, 3) + "06 00 C8";
        }
        reads.push_back(std::move(read));
    }
    return reads;
}

std::vector<SWriteFromRead> PerChannelAndRtdWritesFromReads()
{
    // A click on CH1's box with the mask read never answered: the module keeps every channel on,
    // its mask as it reported none.
    const struct {
        const char* dialog;
        const char* read;
        int box;
        BYTE mask;
    } masks[] = {
        {"CM6384P", "$016", kPcCheckIds[1], 0xFF},
        {"CM6386P", "$016", kPcCheckIds[1], 0xFF},
        {"CM6381p", "$016", kPcCheckIds[1], 0xFF},
        {"CM6382p", "$016", kPcCheckIds[1], 0x3F},
        {"CM63828p", "$016", kPcCheckIds[1], 0x3F},
        {"CM6384pModbus", "01 03 00 DC", kPcCheckIds[1], 0xFF},
        {"CM6386PModbus", "01 03 00 DC", kTcpCheckIds[1], 0xFF},
        {"CM6382pModbus", "01 03 00 DC", kPcCheckIds[1], 0x3F},
        {"CM6382TModbus", "01 03 00 DC", kPcCheckIds[1], 0x3F},
    };
    std::vector<SWriteFromRead> writes;
    for (const auto& mask : masks) {
        writes.push_back({.dialog = mask.dialog,
                          .name = "MaskCh1",
                          .read = mask.read,
                          .press = Clicks(mask.box),
                          .unchanged = [all = mask.mask](CSimModule& m) {
                              return dynamic_cast<CSimAnalogInput8&>(m).EnableMask() == all;
                          }});
    }
    return writes;
}
