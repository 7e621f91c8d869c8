// The replies the documentation quotes for these dialogs, and the reads they need before they go
// on (QuotedReplies.h).
#include "QuotedReplies.h"

#include "MainFrm.h"
#include "PollTimer.h"
#include "Presses.h"
#include "Resource.h"
#include "SimAnalogOutput.h"
#include "SimOutputDi.h"
#include "Strings.h"
#include "UiDriver.h"
#include "analog_output/AnalogOutputIds.h"
#include "analog_output/OutputDiIds.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

using Shown = std::function<std::string(CDialog&)>;

// Several things a dialog shows, joined by "|".
Shown Both(std::initializer_list<Shown> parts)
{
    // The parts are copied into a vector the lambda owns. An initializer_list's backing array
    // lives only until the end of the full-expression that built it, and the returned Shown is
    // called long after that.
    std::vector<Shown> all(parts);
    return [all](CDialog& dlg) {
        std::string text;
        // Each part is called in order and its text appended, with "|" before every part but the
        // first. Parts "a", "b", "c" give "a|b|c". An empty part still keeps its place, so an
        // empty read-back followed by "+00.000" gives "|+00.000", the form ReadBackRefused
        // expects.
        for (size_t i = 0; i < all.size(); ++i) text += (i == 0 ? "" : "|") + all[i](dlg);
        return text;
    };
}

// The id is captured by value, and the text is read only when the Shown is called. So it reports
// what the control holds at check time, not when the row was built.
Shown TextOf(int id)
{
    return [=](CDialog& dlg) { return dlg.GetDlgItemText(id); };
}

// The combo's current selection index is printed as a decimal. When no row is chosen, MFC's
// GetCurSel returns CB_ERR, which prints as "-1"; RangeRowsRefused and RangesShort rely on that.
Shown RowOf(int list)
{
    return
        [=](CDialog& dlg) { return Format("%d", dlg.GetDlgItemAs<CComboBox>(list)->GetCurSel()); };
}

// The slider's position is printed as a decimal. For example, it gives "5000" after a value of
// +05.000 on a two-channel model.
Shown SliderOf(int id)
{
    return [=](CDialog& dlg) { return Format("%d", dlg.GetDlgItemAs<CSliderCtrl>(id)->GetPos()); };
}

// The slider's lower bound is printed. The Ch1Range rows use it to see that a reported range moved
// the minimum, for example to 4000.
Shown SliderLowOf(int id)
{
    return [=](CDialog& dlg) {
        return Format("%d", dlg.GetDlgItemAs<CSliderCtrl>(id)->GetRangeMin());
    };
}

// The slider's upper bound is printed. The Modbus range rows use it, for example "10000" or
// "65535", to tell which scale a reported range set.
Shown SliderHighOf(int id)
{
    return [=](CDialog& dlg) {
        return Format("%d", dlg.GetDlgItemAs<CSliderCtrl>(id)->GetRangeMax());
    };
}

// Only the window's enabled state is reported. Whether it is visible is not checked.
Shown EnabledOf(int id)
{
    return [=](CDialog& dlg) {
        return std::string(dlg.GetDlgItem(id)->IsWindowEnabled() ? "enabled" : "disabled");
    };
}

// Whether the dialog polls: a reply it went on after.
Shown Polling()
{
    // The check looks at kPollTimer alone. "dead" means that timer is not running, whatever other
    // timers the dialog may hold.
    return [](CDialog& dlg) {
        return std::string(dlg.IsTimerActive(kPollTimer) ? "polling" : "dead");
    };
}

// The four lamps of the inputs: "R" lit, "W" dark, "G" grey (the inputs unknown).
Shown Lamps()
{
    // One letter is added per lamp, in the order of kOdiLampIds. The string therefore has as many
    // letters as that table has ids, four in every expected value here.
    return [](CDialog& dlg) {
        std::string lamps;
        for (int id : kOdiLampIds) {
            HICON icon = dlg.GetDlgItemAs<CStatic>(id)->GetIcon();
            // The icon is matched against the lit icon, then the dark one. Any other icon,
            // including none, counts as "G".
            lamps += icon == IDI_LAMP_ON ? "R" : icon == IDI_LAMP_OFF ? "W" : "G";
        }
        return lamps;
    };
}

// The analog-output family's flag: the row is rewritten from what the dialog wrote back.
Shown RowRewritten()
{
    // The dialog argument is unused because the flag lives on the main frame. If the main window
    // is missing or is not a CMainFrame, dynamic_cast yields null and the result is "kept".
    return [](CDialog&) {
        auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
        return std::string(frame && frame->m_bAnalogOutputChanged ? "rewritten" : "kept");
    };
}

const SAoChannelIds& Ao(int channel)
{
    // The channel indexes kAoChannels directly after a cast to size_t. Every caller in this file
    // passes 0 to 3.
    return kAoChannels[static_cast<size_t>(channel)];
}

std::function<void(CDialog&)> Drag(int slider, int position)
{
    // ASSERT_TRUE may only be used in functions that return void, which this lambda does. A failed
    // drag returns from the lambda only and marks the test failed.
    return [=](CDialog& dlg) { ASSERT_TRUE(ui::DragSlider(dlg, slider, position)); };
}

std::function<void(CDialog&)> TypeInto(int edit, const char* text)
{
    // The text is typed into the edit box only. Nothing here presses a button, so any send must
    // come from the dialog reacting to the typing. The written requests such as "#01007.500"
    // depend on that.
    return [=](CDialog& dlg) { ASSERT_TRUE(ui::Type(dlg, edit, text)); };
}

// CH0's range and slew rows chosen on a two-channel model, and its range command sent.
void SendCh0Range(CDialog& dlg)
{
    // The range row is chosen before the Set click so that the command carries it. The rows expect
    // the request "$019003" after these two choices.
    ASSERT_TRUE(ui::ChooseRow(dlg, IDC_AO_RANGE_CH0, 0));
    // The slew row is chosen second. If it failed, the assertion would end the helper before Set
    // is clicked, and no range command would go out.
    ASSERT_TRUE(ui::ChooseRow(dlg, IDC_AO_SLEW_CH0, 3));
    // The click is the step that sends. RangeCommandAcknowledged and RangeCommandRefused then read
    // the status text it produces.
    ASSERT_TRUE(ui::Click(dlg, IDC_AO_CH0_SET));
}

// A new address typed and Setting pressed.
std::function<void(CDialog&)> SetAddress(int addressBox, const char* address, int button)
{
    // The work is left to TypeAndClick, with the address box, the text and the button in that
    // order. The Modbus rows pass IDC_AO_SETTING and the 4359A rows pass IDC_ODI_UPDATE.
    return TypeAndClick(addressBox, address, button);
}

// The 4359A's channel chosen for its output.
std::function<void(CDialog&)> ChooseChannel(int channel)
{
    // The helper only chooses the channel row. It is used as the press before a needed read, so
    // the write that follows goes to an already chosen channel.
    return [=](CDialog& dlg) { ASSERT_TRUE(ui::ChooseRow(dlg, IDC_ODI_CHANNEL, channel)); };
}

// A value typed for a 4359A channel and sent with Output.
std::function<void(CDialog&)> OutputOn(int channel, const char* value)
{
    return [=](CDialog& dlg) {
        // The channel is chosen first, so that the value typed next and the Output click apply to
        // that channel. The expected requests "#07C%d+05.000" carry that channel's number.
        ASSERT_TRUE(ui::ChooseRow(dlg, IDC_ODI_CHANNEL, channel));
        ASSERT_TRUE(ui::Type(dlg, IDC_ODI_VALUE, value));
        // Output is clicked last. If either earlier step fails, the lambda returns before the
        // click and nothing is sent.
        ASSERT_TRUE(ui::Click(dlg, IDC_ODI_OUTPUT));
    };
}

// The 4359A's four startup values typed and written.
void WriteStartupValues(CDialog& dlg)
{
    // The same text "6" goes into every startup field before the one Update click writes them all.
    // Once the write is acknowledged, the read-back shows "+06.000".
    for (int id : kOdiStartupIds) ASSERT_TRUE(ui::Type(dlg, id, "6"));
    ASSERT_TRUE(ui::Click(dlg, IDC_ODI_UPDATE_STARTUP));
}

// A read of CH1's range on a two-channel Modbus model: 64 registers from 0x00C9, the first holding
// the code.
std::string Ch1RangeReply(const char* code)
{
    // "80" is the Modbus byte count, 128 bytes or 64 registers. The first register is "00"
    // followed by the code, so that register alone is built here.
    std::string reply = std::string("01 03 80 00 ") + code;
    // The remaining 63 registers are 126 zero bytes. With the two bytes above, this gives the 128
    // the count announces. Ch1RangeReply("31") therefore makes a reply whose first register holds
    // 0x0031.
    for (int i = 0; i < 126; ++i) reply += " 00";
    return reply;
}

} // namespace

// Each row pairs a dialog with the request it waits for and the reply it is given. The row then
// names what the dialog should show afterwards. Rows that set no .bus or .model keep the defaults
// SQuotedReply declares, and .press, when present, runs before the request is awaited.
std::vector<SQuotedReply> AnalogOutputQuotedReplies()
{
    // The bus texts are shared by the rows that need a two-channel or one-channel model. twoRtu
    // differs from two only in its last word.
    const std::string two = "6355 1 9600 ascii";
    const std::string one = "6358 1 9600 ascii";
    const std::string twoRtu = "6355 1 9600 rtu";
    // Designated initializers must appear in the order SQuotedReply declares its members. Adding a
    // field out of that order will not compile.
    return {
        // ---- the ASCII dialog: read-backs
        {.dialog = "CM6359",
         .name = "FourChannelValue",
         .request = "$0162",
         .reply = "!01+05.000",
         .shown = Both({TextOf(Ao(2).nReadBack), TextOf(Ao(2).nOutput), SliderOf(Ao(2).nSlider)}),
         .expected = "+05.000|+05.000|5000"},
        {.dialog = "CM6359",
         .name = "OneChannelValue",
         .bus = one,
         .model = "6358",
         .request = "$016",
         .reply = "!0105.000",
         .shown = TextOf(Ao(0).nReadBack),
         .expected = "05.000"},
        {.dialog = "CM6359",
         .name = "TwoChannelValue",
         .bus = two,
         .model = "6355",
         .request = "$0161",
         .reply = "!0105.000",
         .shown = TextOf(Ao(1).nReadBack),
         .expected = "05.000"},
        // Without its sign the four-channel value shows too, checksum on or off.
        {.dialog = "CM6359",
         .name = "FourChannelValueWithoutSign",
         .request = "$0163",
         .reply = "!0105.000",
         .shown = TextOf(Ao(3).nReadBack),
         .expected = "05.000"},
        // In the data format the module's configuration reports: percent of the range, hex.
        {.dialog = "CM6359",
         .name = "FourChannelValuePercent",
         .request = "$0162",
         .reply = "!01+050.00",
         .shown = Both({TextOf(Ao(2).nReadBack), TextOf(Ao(2).nOutput), SliderOf(Ao(2).nSlider)}),
         .expected = "+050.00|+050.00|10000",
         .format = "1"},
        {.dialog = "CM6359",
         .name = "OneChannelValueHex",
         .bus = one,
         .model = "6358",
         .request = "$016",
         .reply = "!017FFF",
         .shown = Both({TextOf(Ao(0).nReadBack), TextOf(Ao(0).nOutput), SliderOf(Ao(0).nSlider)}),
         .expected = "7FFF|7FFF|10000",
         .format = "2"},
        // A refusal is no value: nothing of it shows, and the reading goes on past the channel.
        {.dialog = "CM6359",
         .name = "ReadBackRefused",
         .request = "$0160",
         .reply = "?01",
         .shown = Both({TextOf(Ao(0).nReadBack), TextOf(Ao(1).nReadBack)}),
         .expected = "|+00.000"},
        // ---- the two-channel models' range rows and range commands
        {.dialog = "CM6359",
         .name = "RangeRows",
         .bus = two,
         .model = "6355",
         .request = "$0190",
         .reply = "!0121",
         .shown = Both({RowOf(IDC_AO_RANGE_CH0), RowOf(IDC_AO_SLEW_CH0), Polling()}),
         .expected = "2|1|polling"},
        {.dialog = "CM6359",
         .name = "RangeRowsAndMore",
         .bus = two,
         .model = "6355",
         .request = "$0190",
         .reply = "!01012",
         .shown = Both({RowOf(IDC_AO_RANGE_CH0), RowOf(IDC_AO_SLEW_CH0), Polling()}),
         .expected = "0|1|polling"},
        {.dialog = "CM6359",
         .name = "RangeRowsRefused",
         .bus = two,
         .model = "6355",
         .request = "$0191",
         .reply = "?01",
         .shown = Both({RowOf(IDC_AO_RANGE_CH1), RowOf(IDC_AO_SLEW_CH1), Polling()}),
         .expected = "-1|-1|polling"},
        {.dialog = "CM6359",
         .name = "RangeCommandAcknowledged",
         .bus = two,
         .model = "6355",
         .press = SendCh0Range,
         .request = "$019003",
         .reply = "!01",
         .shown = TextOf(IDC_AO_STATUS),
         .expected = "CH0 Ready!"},
        {.dialog = "CM6359",
         .name = "RangeCommandRefused",
         .bus = two,
         .model = "6355",
         .press = SendCh0Range,
         .request = "$019003",
         .reply = "?01",
         .shown = TextOf(IDC_AO_STATUS),
         .expected = "CH0 Error!"},
        // ---- the configuration: acknowledged, the row takes the new texts; else it keeps its own
        {.dialog = "CM6359",
         .name = "ConfigurationAcknowledged",
         .press = Clicks(IDC_AO_SETTING),
         .request = "%0101",
         .reply = "!01",
         .shown = RowRewritten(),
         .expected = "rewritten"},
        {.dialog = "CM6359",
         .name = "ConfigurationRefused",
         .press = Clicks(IDC_AO_SETTING),
         .request = "%0101",
         .reply = "?01",
         .shown = RowRewritten(),
         .expected = "kept"},
        // ---- the Modbus dialog: raw codes, values and ranges
        {.dialog = "CM6359Modbus",
         .name = "FourChannelRawCode",
         .request = "01 03 00 00 00 04",
         .reply = "01 03 08 4E 20 00 00 00 00 00 00",
         .shown = TextOf(Ao(0).nReadBack),
         .expected = "4E20"},
        {.dialog = "CM6359Modbus",
         .name = "TwoChannelValue5000",
         .bus = twoRtu,
         .model = "6355",
         .request = "01 03 00 00 00 01",
         .reply = "01 03 02 13 88",
         .shown = Both({TextOf(Ao(0).nReadBack), TextOf(Ao(0).nOutput), SliderOf(Ao(0).nSlider)}),
         .expected = "+05.000|+05.000|5000"},
        {.dialog = "CM6359Modbus",
         .name = "TwoChannelValue0",
         .bus = twoRtu,
         .model = "6355",
         .request = "01 03 00 00 00 01",
         .reply = "01 03 02 00 00",
         .shown = TextOf(Ao(0).nReadBack),
         .expected = "+00.000"},
        {.dialog = "CM6359Modbus",
         .name = "TwoChannelValue65535",
         .bus = twoRtu,
         .model = "6355",
         .request = "01 03 00 01 00 01",
         .reply = "01 03 02 FF FF",
         .shown = TextOf(Ao(1).nReadBack),
         .expected = "+65.535"},
        // The four-channel models keep their raw scale: the range shows in the list only.
        {.dialog = "CM6359Modbus",
         .name = "FourChannelRange",
         .request = "01 03 00 C8 00 01",
         .reply = "01 03 02 00 31",
         .shown = Both({RowOf(IDC_AO_RANGE4), TextOf(Ao(0).labels[2])}),
         .expected = "1|FFFF"},
        {.dialog = "CM6359Modbus",
         .name = "FourChannelOtherRange",
         .request = "01 03 00 C8 00 01",
         .reply = "01 03 02 00 35",
         .shown =
             Both({TextOf(Ao(0).labels[1]), TextOf(Ao(0).labels[2]), SliderHighOf(Ao(0).nSlider)}),
         .expected = "|FFFF|65535"},
        {.dialog = "CM6359Modbus",
         .name = "TwoChannelRange",
         .bus = twoRtu,
         .model = "6355",
         .request = "01 03 00 C8 00 01",
         .reply = "01 03 02 00 32",
         .shown = Both({TextOf(Ao(0).nUnit), TextOf(Ao(0).labels[1]), SliderHighOf(Ao(0).nSlider)}),
         .expected = "V|5|10000"},
        {.dialog = "CM6359Modbus",
         .name = "Ch1Range",
         .bus = twoRtu,
         .model = "6355",
         .request = "01 03 00 C9 00 40",
         .reply = Ch1RangeReply("31"),
         .shown =
             Both({TextOf(Ao(1).labels[0]), TextOf(Ao(1).labels[1]), SliderLowOf(Ao(1).nSlider)}),
         .expected = "4|12|4000"},
        // The address written and echoed: the row keeps the new texts; an exception takes them
        // back.
        {.dialog = "CM6359Modbus",
         .name = "AddressEchoed",
         .press = SetAddress(IDC_AO_ADDRESS, "5", IDC_AO_SETTING),
         .request = "01 06 08 12",
         .reply = "01 06 08 12 00 05",
         .shown = RowRewritten(),
         .expected = "rewritten"},
        {.dialog = "CM6359Modbus",
         .name = "AddressException",
         .press = SetAddress(IDC_AO_ADDRESS, "5", IDC_AO_SETTING),
         .request = "01 06 08 12",
         .reply = "01 86 02",
         .shown = RowRewritten(),
         .expected = "kept"},
        // ---- the 4359A over ASCII
        {.dialog = "CM6359p",
         .name = "RangeCode",
         .request = "$078C1",
         .reply = "!07C1R31",
         .shown = RowOf(kOdiRangeIds[1]),
         .expected = "1"},
        {.dialog = "CM6359p",
         .name = "StartupValue",
         .request = "$07DC2",
         .reply = "!07+05.000",
         .shown = TextOf(kOdiStartupIds[2]),
         .expected = "+05.000"},
        {.dialog = "CM6359p",
         .name = "CurrentValue",
         .request = "$076C1",
         .reply = "!07+12.500",
         .shown = TextOf(kOdiCurrentIds[1]),
         .expected = "+12.500"},
        {.dialog = "CM6359p",
         .name = "Inputs",
         .request = "$07I",
         .reply = "!07A",
         .shown = Lamps(),
         .expected = "WRWR"},
        // Refused, the inputs are unknown: the lamps show the unread look.
        {.dialog = "CM6359p",
         .name = "InputsRefused",
         .request = "$07I",
         .reply = "?07",
         .shown = Lamps(),
         .expected = "GGGG"},
        // Not one digit of the inputs: the lamps stay unread, the values show.
        {.dialog = "CM6359p",
         .name = "InputsNotFourCharacters",
         .request = "$07I",
         .reply = "!0712",
         .shown = Both({Lamps(), TextOf(kOdiCurrentIds[0])}),
         .expected = "GGGG|+00.000"},
        {.dialog = "CM6359p",
         .name = "RangeWriteAcknowledged",
         .press = [](CDialog& dlg) { ASSERT_TRUE(ui::ChooseRow(dlg, kOdiRangeIds[3], 1)); },
         .request = "$077C3R31",
         .reply = "!07",
         .shown = TextOf(IDC_ODI_RESPOND),
         .expected = "Change Successful"},
        {.dialog = "CM6359p",
         .name = "RangeWriteRefused",
         .press = [](CDialog& dlg) { ASSERT_TRUE(ui::ChooseRow(dlg, kOdiRangeIds[3], 1)); },
         .request = "$077C3R31",
         .reply = "?07",
         .shown = Both({TextOf(IDC_ODI_RESPOND), RowOf(kOdiRangeIds[3])}),
         .expected = "Change UnSuccessful|0"},
        // Acknowledged, the startup values are read again in the module's form; refused, the
        // field shows the module's value.
        {.dialog = "CM6359p",
         .name = "StartupWriteAcknowledged",
         .press = WriteStartupValues,
         .request = "#07SC",
         .reply = "!07",
         .shown = TextOf(kOdiStartupIds[2]),
         .expected = "+06.000",
         .ticks = 24},
        {.dialog = "CM6359p",
         .name = "StartupWriteRefused",
         .press = WriteStartupValues,
         .request = "#07SC",
         .reply = "?07",
         .shown = TextOf(kOdiStartupIds[2]),
         .expected = "+00.000",
         .ticks = 9},
        {.dialog = "CM6359p",
         .name = "ConfigurationAcknowledged",
         .press = SetAddress(IDC_ODI_ADDRESS, "8", IDC_ODI_UPDATE),
         .request = "%0708",
         .reply = "!08",
         .shown = RowRewritten(),
         .expected = "rewritten"},
        {.dialog = "CM6359p",
         .name = "ConfigurationRefused",
         .press = SetAddress(IDC_ODI_ADDRESS, "8", IDC_ODI_UPDATE),
         .request = "%0708",
         .reply = "?07",
         .shown = RowRewritten(),
         .expected = "kept"},
        // ---- the 4359A over Modbus RTU
        {.dialog = "CM6359pModbus",
         .name = "Ranges",
         .request = "07 03 00 C8 00 04",
         .reply = "07 03 08 00 30 00 31 00 32 00 30",
         .shown = Both({RowOf(kOdiRangeIds[0]), RowOf(kOdiRangeIds[1]), RowOf(kOdiRangeIds[2]),
                        RowOf(kOdiRangeIds[3])}),
         .expected = "0|1|2|0"},
        // Shorter than four registers: no range, but CH0 is chosen and Setting enabled.
        {.dialog = "CM6359pModbus",
         .name = "RangesShort",
         .request = "07 03 00 C8 00 04",
         .reply = "07 03 02 00 31",
         .shown =
             Both({RowOf(kOdiRangeIds[1]), TextOf(IDC_ODI_CHANNEL), EnabledOf(IDC_ODI_OUTPUT)}),
         .expected = "-1|CH0|enabled"},
        {.dialog = "CM6359pModbus",
         .name = "Registers",
         .request = "07 03 00 00 00 04",
         .reply = "07 03 08 0F FF 08 00 00 00 00 01",
         .shown = Both({TextOf(kOdiCurrentIds[0]), TextOf(kOdiCurrentIds[1])}),
         .expected = "20.000000|10.002442"},
        {.dialog = "CM6359pModbus",
         .name = "Coils",
         .request = "07 01 00 00 00 04",
         .reply = "07 01 01 05",
         .shown = Lamps(),
         .expected = "RWRW"},
        {.dialog = "CM6359pModbus",
         .name = "CoilsException",
         .request = "07 01 00 00 00 04",
         .reply = "07 81 02",
         .shown = Both({Lamps(), [](CDialog& dlg) { return ui::Rows(dlg, IDC_ODI_LIST).at(4); }}),
         .expected = "GGGG|10001       CH0          "},
        // Another length changes no stored value: the list shows none.
        {.dialog = "CM6359pModbus",
         .name = "RegistersOfAnotherLength",
         .request = "07 03 00 00 00 04",
         .reply = "07 03 02 00 01",
         .shown = [](CDialog& dlg) { return ui::Rows(dlg, IDC_ODI_LIST).at(0); },
         .expected = "40001       CH0          "},
    };
}

// Each row names a read the dialog sends, .request, and the request that must follow it, .next. It
// also names a write, .write, and the request that write must produce, .writeRequest. Where given,
// .shown and .expected check what the dialog shows. Rows that set bOnce to false are reads
// repeated in the poll cycle rather than read once.
std::vector<SNeededRead> AnalogOutputNeededReads()
{
    // This two-channel ASCII bus adds "types=31,32". The RangeRows rows below expect the chosen
    // range and slew rows to follow from it.
    const std::string two = "6355 1 9600 ascii types=31,32";
    // The RTU bus adds types in the other order and an input value, "input0=5". ValueCh0 expects
    // that value as "+05.000".
    const std::string twoRtu = "6355 1 9600 rtu types=32,31 input0=5";
    // The fixed rows come first. The loops below append the 4359A's range-read steps and its value
    // cycle to the same vector.
    std::vector<SNeededRead> reads = {
        // The two-channel models' range rows at opening: lost, they come back once polling runs.
        {.dialog = "CM6359",
         .name = "RangeRowsCh0",
         .bus = two,
         .model = "6355",
         .request = "$0190",
         .next = "$016",
         .write = Drag(Ao(1).nSlider, 5000),
         .writeRequest = "#01105.000",
         .shown =
             Both({RowOf(IDC_AO_RANGE_CH0), RowOf(IDC_AO_SLEW_CH0), SliderLowOf(Ao(0).nSlider)}),
         .expected = "1|0|4000"},
        {.dialog = "CM6359",
         .name = "RangeRowsCh1",
         .bus = two,
         .model = "6355",
         .request = "$0191",
         .next = "$0160",
         .write = TypeInto(Ao(0).nOutput, "7.5"),
         .writeRequest = "#01007.500",
         .shown = Both({RowOf(IDC_AO_RANGE_CH1), TextOf(Ao(1).nUnit)}),
         .expected = "2|V"},
        {.dialog = "CM6359",
         .name = "ReadBackCh0",
         .bus = "6359 1 9600 ascii input0=5",
         .request = "$0160",
         .bOnce = false,
         .next = "$0161",
         .write = Drag(Ao(2).nSlider, 5000),
         .writeRequest = "#012+05.000",
         .shown = TextOf(Ao(0).nReadBack),
         .expected = "+05.000"},
        {.dialog = "CM6359",
         .name = "ReadBackCh2",
         .bus = "6359 1 9600 ascii input2=7",
         .request = "$0162",
         .bOnce = false,
         .next = "$0163",
         .write = Drag(Ao(1).nSlider, 5000),
         .writeRequest = "#011+05.000",
         .shown = TextOf(Ao(2).nReadBack),
         .expected = "+07.000"},
        {.dialog = "CM6359",
         .name = "ReadBackTwoChannelCh1",
         .bus = "6355 1 9600 ascii input1=3",
         .model = "6355",
         .request = "$0161",
         .bOnce = false,
         .next = "$0160",
         .write = Drag(Ao(0).nSlider, 5000),
         .writeRequest = "#01005.000",
         .shown = TextOf(Ao(1).nReadBack),
         .expected = "03.000"},
        {.dialog = "CM6359Modbus",
         .name = "Range",
         .bus = "6359 1 9600 rtu type=31",
         .request = "01 03 00 C8 00 01",
         .next = "01 03 00 00 00 04",
         .write = Drag(Ao(2).nSlider, 20000),
         .writeRequest = "01 06 00 02 4E 20",
         .shown = RowOf(IDC_AO_RANGE4),
         .expected = "1"},
        {.dialog = "CM6359Modbus",
         .name = "RangeTwoChannel",
         .bus = twoRtu,
         .model = "6355",
         .request = "01 03 00 C8 00 01",
         .next = "01 03 00 0",
         .write = TypeInto(Ao(1).nOutput, "7.5"),
         .writeRequest = "01 06 00 01 1D 4C",
         .shown = Both({TextOf(Ao(0).nUnit), SliderHighOf(Ao(0).nSlider), TextOf(Ao(1).nUnit)}),
         .expected = "V|10000|mA"},
        {.dialog = "CM6359Modbus",
         .name = "Ch1Range",
         .bus = twoRtu,
         .model = "6355",
         .request = "01 03 00 C9 00 40",
         .next = "01 03 00 00 00 01",
         // CH0's output: CH1's carries the range this read reports.
         .write = Drag(Ao(0).nSlider, 5000),
         .writeRequest = "01 06 00 00 13 88",
         .shown = Both({TextOf(Ao(1).labels[0]), SliderLowOf(Ao(1).nSlider)}),
         .expected = "4|4000"},
        {.dialog = "CM6359Modbus",
         .name = "ValueCh0",
         .bus = twoRtu,
         .model = "6355",
         .request = "01 03 00 00 00 01",
         .bOnce = false,
         .next = "01 03 00 01 00 01",
         .write = TypeInto(Ao(1).nOutput, "7.5"),
         .writeRequest = "01 06 00 01 1D 4C",
         .shown = TextOf(Ao(0).nReadBack),
         .expected = "+05.000"},
        {.dialog = "CM6359Modbus",
         .name = "ValueCh1",
         .bus = "6355 1 9600 rtu types=32,31 input1=6",
         .model = "6355",
         .request = "01 03 00 01 00 01",
         .bOnce = false,
         .next = "01 03 00 00 00 01",
         .write = Drag(Ao(0).nSlider, 5000),
         .writeRequest = "01 06 00 00 13 88",
         .shown = TextOf(Ao(1).nReadBack),
         .expected = "+06.000"},
        {.dialog = "CM6359pModbus",
         .name = "Ranges",
         .bus = "9359 7 9600 rtu types=31,32,30,31",
         .request = "07 03 00 C8 00 04",
         .next = "07 03 00 00 00 04",
         .write = TypeAndClick(IDC_ODI_CODE, "100", IDC_ODI_OUTPUT),
         .writeRequest = "07 06 00 00 00 64",
         .shown = Both({RowOf(kOdiRangeIds[0]), RowOf(kOdiRangeIds[1]), RowOf(kOdiRangeIds[2]),
                        RowOf(kOdiRangeIds[3])}),
         .expected = "1|2|0|1"},
        // The polls of the output codes and of the inputs, in turn.
        {.dialog = "CM6359pModbus",
         .name = "Registers",
         .bus = "9359 7 9600 rtu input0=5",
         .request = "07 03 00 00 00 04",
         .bOnce = false,
         .next = "07 01 00 00 00 04",
         .write =
             [](CDialog& dlg) {
                 // Channel 1 is chosen before the code is typed, so the write goes to register 1.
                 // Code 100 is 0x64, which gives "07 06 00 01 00 64".
                 ASSERT_TRUE(ui::ChooseRow(dlg, IDC_ODI_CHANNEL, 1));
                 ASSERT_TRUE(ui::Type(dlg, IDC_ODI_CODE, "100"));
                 ASSERT_TRUE(ui::Click(dlg, IDC_ODI_OUTPUT));
             },
         .writeRequest = "07 06 00 01 00 64",
         .shown = TextOf(kOdiCurrentIds[0]),
         .expected = "5.001221"},
        {.dialog = "CM6359pModbus",
         .name = "Coils",
         .request = "07 01 00 00 00 04",
         .bOnce = false,
         .next = "07 03 00 00 00 04",
         .write = TypeAndClick(IDC_ODI_CODE, "100", IDC_ODI_OUTPUT),
         .writeRequest = "07 06 00 00 00 64"},
    };
    // Each step of the 4359A's range read, then the next (after the last, the value cycle): the
    // range of CH0 to CH3, then their startup values. An output goes out on a channel whose range
    // is known (CH1 while CH0's is lost), once the operator has chosen it.
    const char* const steps[] = {"$078C0", "$078C1", "$078C2", "$078C3", "$07DC0",
                                 "$07DC1", "$07DC2", "$07DC3", "$076C0"};
    // One bus text is shared by every generated 4359A row. The value cycle appends the four input
    // values to it.
    const std::string odi = "9359 7 9600 ascii types=31,32,30,31";
    // The loop stops one short of the end so that steps[i + 1] is always valid. With nine steps it
    // runs for i from 0 to 7 and makes eight rows; "$076C0" appears only as the last row's .next.
    for (int i = 0; i + 1 < static_cast<int>(std::size(steps)); ++i) {
        // At the first step CH0's range is the one being read, so the write goes to CH1, whose
        // range is known by then. Every later step writes on CH0.
        int channel = i == 0 ? 1 : 0;
        // Steps 0 to 3 check range rows 0 to 3. Steps 4 to 7 check startup fields 0 to 3 through i
        // - 4, so i = 5 checks kOdiStartupIds[1].
        Shown shown = i < 4 ? RowOf(kOdiRangeIds[i]) : TextOf(kOdiStartupIds[i - 4]);
        // The table is indexed only when i < 4. The startup steps expect "+00.000" instead.
        const char* expected[] = {"1", "2", "0", "1"};
        // The write request is built from the same channel the press chose. For i = 0 this is
        // "#07C1+05.000", and for every later step it is "#07C0+05.000".
        reads.push_back({.dialog = "CM6359p",
                         .name = std::string("RangeRead") + steps[i],
                         .bus = odi,
                         .press = ChooseChannel(channel),
                         .request = steps[i],
                         .next = steps[i + 1],
                         .write = OutputOn(channel, "+05.000"),
                         .writeRequest = Format("#07C%d+05.000", channel),
                         .shown = shown,
                         .expected = i < 4 ? expected[i] : "+00.000"});
    }
    // The value cycle: each channel's output, then the inputs.
    const char* const cycle[] = {"$076C0", "$076C1", "$076C2", "$076C3", "$07I", "$076C0"};
    // The six entries give five rows. The last "$076C0" is only the .next after "$07I", so the
    // cycle is checked to wrap back to CH0.
    for (int i = 0; i + 1 < static_cast<int>(std::size(cycle)); ++i) {
        // The inputs are set to 5, 6, 7 and 8 on channels 0 to 3, so each value read has its own
        // number to show.
        SNeededRead read = {.dialog = "CM6359p",
                            .name = std::string("ValueCycle") + cycle[i],
                            .bus = odi + " input0=5 input1=6 input2=7 input3=8",
                            .request = cycle[i],
                            .bOnce = false,
                            .next = cycle[i + 1],
                            .write = OutputOn(i == 0 ? 1 : 0, "+05.000"),
                            .writeRequest = Format("#07C%d+05.000", i == 0 ? 1 : 0)};
        // Only the four value reads get a check. The "$07I" row keeps the .shown and .expected
        // that SNeededRead declares by default.
        if (i < 4) {
            read.shown = TextOf(kOdiCurrentIds[i]);
            // The expected value is 5 + i with two digits. For example, i = 0 gives "+05.000" and
            // i = 3 gives "+08.000", matching input0=5 through input3=8.
            read.expected = Format("+%02d.000", 5 + i);
        }
        // The row is moved into the vector, so read is not used again after this line.
        reads.push_back(std::move(read));
    }
    // The vector holds the twelve fixed rows, then the eight range steps, then the five cycle
    // rows, in that order.
    return reads;
}

// What was never read is never written: the 4359A's output and startup values are values in a
// channel's range, so while a range is unknown they send nothing.
std::vector<SWriteFromRead> AnalogOutputWritesFromReads()
{
    // static_cast does no runtime check. These lambdas are only right when the module they are
    // given is in fact a CSimOutputDi or CSimAnalogOutput.
    auto odi = [](CSimModule& module) -> CSimOutputDi& {
        return static_cast<CSimOutputDi&>(module);
    };
    auto ao = [](CSimModule& module) -> CSimAnalogOutput& {
        return static_cast<CSimAnalogOutput&>(module);
    };
    const std::string two = "6355 1 9600 ascii";
    const std::string oneRtu = "6358 1 9600 rtu";
    const std::string twoRtu = "6355 1 9600 rtu";
    // In each row, .read names a request and .press is an operator action. .unchanged is a
    // predicate on the simulated module that must still hold afterwards, so the write it looks for
    // never reached the module.
    return {
        // An output goes out in the data format the module reports its read-backs in, and over the
        // range it reported for the channel.
        {.dialog = "CM6359",
         .name = "SliderWithoutItsReadBack",
         .read = "$0162",
         .press = Drag(Ao(2).nSlider, 5000),
         .unchanged = [=](CSimModule& m) { return ao(m).Output(2) == 0.0; }},
        {.dialog = "CM6359",
         .name = "TypedWithoutItsRange",
         .bus = two,
         .model = "6355",
         .read = "$0190",
         .press = TypeInto(Ao(0).nOutput, "7.5"),
         .unchanged = [=](CSimModule& m) { return ao(m).Output(0) == 0.0; }},
        // A range command carries the module's slew row, or its range row.
        {.dialog = "CM6359",
         .name = "RangeCommandWithoutItsRows",
         .bus = two,
         .model = "6355",
         .read = "$0190",
         .press = SendCh0Range,
         .unchanged = [=](CSimModule& m) { return ao(m).SlewIndex(0) == 0; }},
        {.dialog = "CM6359Modbus",
         .name = "SliderWithoutItsRange",
         .bus = oneRtu,
         .model = "6358",
         .read = "01 03 00 C8",
         .press = Drag(Ao(0).nSlider, 7000),
         .unchanged = [=](CSimModule& m) { return ao(m).OutputRegister(0) == 0; }},
        {.dialog = "CM6359Modbus",
         .name = "TypedWithoutCh1sRange",
         .bus = twoRtu,
         .model = "6355",
         .read = "01 03 00 C9",
         .press = TypeInto(Ao(1).nOutput, "7.5"),
         .unchanged = [=](CSimModule& m) { return ao(m).OutputRegister(1) == 0; }},
        {.dialog = "CM6359p",
         .name = "OutputWithoutItsRange",
         .read = "$078C0",
         .press =
             [](CDialog& dlg) {
                 // Unlike the helpers above, these calls are not asserted. A step that fails does
                 // not stop the ones after it, and the outcome is judged only by the module's
                 // state.
                 ui::ChooseRow(dlg, IDC_ODI_CHANNEL, 0);
                 ui::Type(dlg, IDC_ODI_VALUE, "+05.000");
                 ui::Click(dlg, IDC_ODI_OUTPUT);
             },
         .unchanged = [=](CSimModule& m) { return odi(m).Output(0) == 0.0; }},
        {.dialog = "CM6359p",
         .name = "StartupValuesWithoutARange",
         .read = "$078C2",
         .press =
             [](CDialog& dlg) {
                 // Every startup field gets "6" and Update is clicked, with results ignored. The
                 // check below then demands that no channel's startup value moved.
                 for (int id : kOdiStartupIds) ui::Type(dlg, id, "6");
                 ui::Click(dlg, IDC_ODI_UPDATE_STARTUP);
             },
         .unchanged =
             [=](CSimModule& m) {
                 // All four channels are compared exactly against 0.0. A single changed startup
                 // value makes the predicate false.
                 for (int ch = 0; ch < 4; ++ch) {
                     if (odi(m).Startup(ch) != 0.0) return false;
                 }
                 return true;
             }},
    };
}
