// Every write an operator can ask of every registered dialog, tried under every fault of the line
// or the module: it goes out once, and again once per poll the module answered, until the module
// hears or refuses it or its third send is not heard either; its control keeps the operator's
// value meanwhile and shows the module's after a refusal or once given up; the dialog's text says
// what came of it; and the module ends with the operator's value, or keeps its own after a refusal.
// On a line that answers, each write goes out once, and two controls written before one tick both
// reach the module. A write the module missed goes out again only after the module's own reply to
// a poll: an acknowledgement alone or another module's reply is none.
#include "EveryDialog.h"

#include "AckSteps.h"
#include "AsciiCommand.h"
#include "Clock.h"
#include "ModuleDialogs.h"
#include "PerChannelIds.h"
#include "Presses.h"
#include "QuotedLine.h"
#include "RtuFrame.h"
#include "SimAnalogInput.h"
#include "SimAnalogOutput.h"
#include "SimBridgeInput.h"
#include "SimCodec.h"
#include "SimCounter.h"
#include "SimDigitalIo.h"
#include "SimOutputDi.h"
#include "SimPowerMeter.h"
#include "SimRack.h"
#include "SimRackAnalog.h"
#include "SimRackModbus.h"
#include "SimRtd.h"
#include "SimThermocouple.h"
#include "Strings.h"
#include "UiDriver.h"
#include "WriteFaults.h"

#include "analog_input/6385pModbus.h"
#include "analog_input/AnalogInputIds.h"
#include "analog_output/AnalogOutputIds.h"
#include "analog_output/OutputDiIds.h"
#include "counter_power/CounterPowerIds.h"
#include "digital_io/DigitalIoIds.h"
#include "digital_io/DioModel.h"
#include "rack/RackIds.h"
#include "rack/RackModbusIds.h"
#include "rack/V1333M.h"
#include "rack/V1333RTUIO.h"
#include "rack/V1384HM.h"
#include "rtd/RtdIds.h"
#include "thermocouple/ThermocoupleIds.h"
#include <gtest/gtest-spi.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <set>
#include <utility>

namespace {

using Texts = std::vector<std::string>;
// The window whose ticks carry the writes: the dialog itself, or a page it shows.
using Prepare = std::function<CDialog&(CDialog&)>;
using Ask = std::function<void(CDialog&)>;
using Shown = std::function<std::string(CDialog&)>;
using Says = std::function<std::string(CDialog&, const Texts& boxes)>;
using Done = std::function<bool(CSimModule&)>;

// One write an operator asks of a dialog.
struct SWriteCase {
    const char* pszHow; // unique within the dialog's rows
    // A model of its own where the row's module has no such write: its bus text and Module entry.
    const char* pszBus = nullptr;
    const char* pszModule = nullptr;
    Ask ask;
    // The write on the wire: ASCII as text (without checksum digits), Modbus RTU as hex digits
    // without the CRC.
    std::string strWrite;
    // The module holds the operator's value.
    Done done;
    // The module before the dialog opens.
    std::function<void(CSimModule&)> prepareModule = {};
    // The write's control (none: nothing shows it): what it shows while the write is pending,
    // once it is heard (empty: the same), and after a refusal.
    Shown control = {};
    std::string strAsked = {};
    std::string strHeard = {};
    std::string strRefused = {};
    // What the dialog says of the outcome (none: it says nothing): heard, refused, and given up
    // after its last try (empty: as refused).
    Says says = {};
    std::string strSaysHeard = {};
    std::string strSaysRefused = {};
    std::string strSaysGivenUp = {};
    // The dialog has no word for the outcome: what it says stays empty (all three texts empty).
    bool bSaysNothing = false;
    // The request goes without checksum digits: a module whose checksum is on never hears it.
    bool bPlain = false;
    // The control shows the operator's value from the click on, not only once a reply is read.
    bool bShownAtClick = false;
    // The dialog itself sends it again until it is acknowledged: on a silent line every
    // nRepeatTicks-th tick.
    bool bRepeated = false;
    int nRepeatTicks = 2;
    Prepare prepare = {};
    // The ASCII rack's main unit at this address in place of the row's: some writes go out only
    // at 00.
    const char* pszRackAddress = nullptr;
    // It goes out once the write before it is heard, whose acknowledgement has the shape of its
    // own: a stale reply (that acknowledgement) is no fault it can tell, and a line silent or slow
    // as a whole holds the write before it (whose own row tries it there).
    bool bAfterAnotherWrite = false;
    // It carries only what the operator typed and fixed codes, nothing the module reported: it
    // may go out while no read of the dialog was ever answered.
    bool bOperatorOnly = false;
    // Another master's request (ASCII text, or Modbus hex digits without the CRC) that changes the
    // module while the dialog runs, as a host watchdog puts out safe values; and the write that
    // then goes out: what the module reported last, with the operator's change only.
    const char* pszChange = nullptr;
    std::string strChanged = {};
    // The dialog reads what the write carries at opening only: the change comes before it opens.
    bool bChangeBeforeOpening = false;
};

// ---- what the operator does

Ask Drag(int id, int position)
{
    return [=](CDialog& dlg) { ASSERT_TRUE(ui::DragSlider(dlg, id, position)); };
}

Ask TypeInto(int id, const char* text)
{
    return [=](CDialog& dlg) { ASSERT_TRUE(ui::Type(dlg, id, text)); };
}

Ask Choose(int list, int row)
{
    return [=](CDialog& dlg) { ASSERT_TRUE(ui::ChooseRow(dlg, list, row)); };
}

// Chooses a channel, types a value for it and clicks a button.
Ask ForChannel(int channelList, int channel, int edit, const char* text, int button)
{
    return [=](CDialog& dlg) {
        ASSERT_TRUE(ui::ChooseRow(dlg, channelList, channel));
        ASSERT_TRUE(ui::Type(dlg, edit, text));
        ASSERT_TRUE(ui::Click(dlg, button));
    };
}

// The Modbus rack window: the table read, then the tab of a slot, whose page carries the writes.
Prepare RackPage(int tab, bool digital)
{
    return [=](CDialog& dlg) -> CDialog& {
        auto& rack = dynamic_cast<CV1333M&>(dlg);
        EXPECT_TRUE(ui::SelectTab(rack, IDC_RACK_TAB, tab));
        CDialog* page = digital ? static_cast<CDialog*>(rack.m_tab.m_pDigitalPage.get())
                                : static_cast<CDialog*>(rack.m_tab.m_pAnalogPage.get());
        return page ? *page : dlg;
    };
}

// ---- what the dialog and the module show

Shown TextOf(int id)
{
    return [=](CDialog& dlg) { return dlg.GetDlgItemText(id); };
}

// A lamp: "R" lit, "W" dark, "G" not in use.
Shown Lamp(int id)
{
    return [=](CDialog& dlg) { return LampShown(dlg, id)(); };
}

Shown RowOf(int list)
{
    return
        [=](CDialog& dlg) { return Format("%d", dlg.GetDlgItemAs<CComboBox>(list)->GetCurSel()); };
}

// A check box: "1" ticked, "0" not.
Shown BoxOf(int id)
{
    return [=](CDialog& dlg) { return std::string(dlg.IsDlgButtonChecked(id) ? "1" : "0"); };
}

// A lamp of the Modbus rack's digital page: "R" set, "W" clear.
Shown RackDot(size_t channel)
{
    return [=](CDialog& dlg) {
        return dynamic_cast<CV1333RTUIO&>(dlg).m_btnChannel[channel].GetIcon() == IDI_DOT_SET ? "R"
                                                                                              : "W";
    };
}

Says StatusOf(int id)
{
    return [=](CDialog& dlg, const Texts&) { return dlg.GetDlgItemText(id); };
}

std::string LastBox(CDialog&, const Texts& boxes)
{
    return boxes.empty() ? std::string() : boxes.back();
}

// The module's channels measure in the type.
Done TypesAre(std::vector<int> channels, BYTE type)
{
    return [=](CSimModule& module) {
        return std::ranges::all_of(channels, [&](int k) { return module.ChannelType(k) == type; });
    };
}

// The module, as its family, holds what test says.
template <class Module> Done Holds(std::function<bool(Module&)> test)
{
    return [test](CSimModule& module) { return test(dynamic_cast<Module&>(module)); };
}

template <class Module> std::function<void(CSimModule&)> Before(std::function<void(Module&)> set)
{
    return [set](CSimModule& module) { set(dynamic_cast<Module&>(module)); };
}

std::string Fixed3(double value)
{
    return Format("%.3f", value);
}

// A 6385P lamp with the output flag its next click toggles from.
Shown CoilLamp(int id, int output)
{
    return [=](CDialog& dlg) {
        return LampShown(dlg, id)() +
               Format("%d", dynamic_cast<C6385pModbus&>(dlg).m_bOutputOn[output]);
    };
}

// Another master changes the module (change) before the dialog opens, where the dialog reads what
// the write carries at opening only, else while it runs; the write that then goes out.
SWriteCase AfterChange(SWriteCase write, const char* change, std::string changed,
                       bool beforeOpening = false)
{
    write.pszChange = change;
    write.strChanged = std::move(changed);
    write.bChangeBeforeOpening = beforeOpening;
    return write;
}

// A type list of the ASCII per-channel engine: the row chosen, the code it sends, and the row the
// list shows again after a refusal (the module's type).
SWriteCase PerChannelType(const char* how, int channel, int row, const char* code, int moduleRow)
{
    return {.pszHow = how,
            .ask = Choose(IDC_PC_TYPE0 + channel, row),
            .strWrite = Format("$017C%dR%s", channel, code),
            .done = Holds<CSimModule>(
                [=](CSimModule& m) { return SimHexPair(m.ChannelType(channel)) == code; }),
            .control = RowOf(IDC_PC_TYPE0 + channel),
            .strAsked = std::to_string(row),
            .strRefused = std::to_string(moduleRow),
            .says = StatusOf(IDC_PC_RESPOND),
            .strSaysHeard = "Change Successful",
            .strSaysRefused = "Change UnSuccessful",
            // The chosen row's code alone.
            .bOperatorOnly = true};
}

// CH1's enable box of a per-channel engine cleared, every other channel on: the write on the wire
// (ASCII text, or Modbus hex digits) and the mask the module then holds.
SWriteCase PerChannelMask(int box, const char* write, BYTE mask, const char* change = nullptr,
                          const char* changed = "")
{
    return {.pszHow = "MaskCh1",
            .ask = Clicks(box),
            .strWrite = write,
            .done = Holds<CSimAnalogInput8>(
                [mask](CSimAnalogInput8& m) { return m.EnableMask() == mask; }),
            .control = BoxOf(box),
            .strAsked = "0",
            .strRefused = "1",
            // The module's mask changed before opening: the write then carries it.
            .pszChange = change,
            .strChanged = changed,
            .bChangeBeforeOpening = true};
}

// The same of the ASCII per-channel engine, which says how the write ended.
// The module's mask changed before opening to change: the write that then goes out.
SWriteCase PerChannelMaskCh1(const char* write = "$015FD", BYTE mask = 0xFD,
                             const char* change = "$015F0", const char* changed = "$015F2")
{
    SWriteCase row = PerChannelMask(kPcCheckIds[1], write, mask);
    row.says = StatusOf(IDC_PC_RESPOND);
    row.strSaysHeard = "Enable/Disable Channels Successful";
    row.strSaysRefused = "Enable/Disable Channels UnSuccessful";
    return AfterChange(row, change, changed, true);
}

// A type list of the Modbus per-channel engine at address 01: the channel's register from the
// module's type (its row shown again after a refusal) to the type of the row chosen.
SWriteCase PerChannelModbusType(const char* how, int channel, BYTE moduleType, int moduleRow,
                                int row, BYTE type)
{
    return {.pszHow = how,
            .ask = Choose(IDC_PC_TYPE0 + channel, row),
            .strWrite = Format("010600%02X00%02X", 0xC8 + channel, type),
            .done = TypesAre({channel}, type),
            .prepareModule =
                Before<CSimModule>([=](CSimModule& m) { m.SetChannelType(channel, moduleType); }),
            .control = RowOf(IDC_PC_TYPE0 + channel),
            .strAsked = std::to_string(row),
            .strRefused = std::to_string(moduleRow),
            // The chosen row's code alone.
            .bOperatorOnly = true};
}

// "FOLLOW CH0" of the Modbus per-channel engine with CH0 on the type of row and CH1 on another:
// the write that gives CH1 CH0's type.
SWriteCase PerChannelModbusFollow(int row, BYTE type, int otherRow, BYTE otherType)
{
    return {.pszHow = "FollowCh0",
            .ask = Clicks(IDC_PC_FOLLOW_CH0),
            .strWrite = Format("010600C900%02X", type),
            .done = TypesAre({1}, type),
            .prepareModule = Before<CSimModule>([=](CSimModule& m) {
                m.SetChannelType(0, type);
                m.SetChannelType(1, otherType);
            }),
            .control = RowOf(IDC_PC_TYPE0 + 1),
            .strAsked = std::to_string(row),
            .strRefused = std::to_string(otherRow)};
}

// A step of the 6380's calibration at address 17 and the status its reply shows; zero and span
// follow an acknowledged enable.
SWriteCase RtdCalibrationStep(const char* how, int button, const char* write,
                              std::function<bool(CSimRtd&)> done, const char* heard,
                              const char* failed)
{
    SWriteCase step = {.pszHow = how,
                       .ask = Clicks(button),
                       .strWrite = write,
                       .done = Holds<CSimRtd>(std::move(done)),
                       .says = StatusOf(IDC_RTD_STATUS),
                       .strSaysHeard = heard,
                       .strSaysRefused = failed,
                       // A fixed code: the step carries nothing the module reported.
                       .bOperatorOnly = true};
    if (button != IDC_RTD_CALIBRATION) {
        step.prepare = [](CDialog& dlg) -> CDialog& {
            EXPECT_TRUE(ui::Click(dlg, IDC_RTD_CALIBRATION));
            dlg.FireTimer(kPollTimer);
            dlg.FireTimer(kPollTimer);
            return dlg;
        };
    }
    return step;
}

// ---- the analog-input and thermocouple rows

// A single-channel alarm module whose high alarm has latched (input back below the limit): a clear
// darkens its output 1.
void AiLatchHighAlarm(CSimModule& module)
{
    for (const char* body : {"EAL", "HI+0002.0"}) {
        std::string request = "@" + SimHexPair(module.Address()) + body;
        if (module.Checksum()) request += AppendChecksum(request);
        ASSERT_TRUE(module.Answer(ESimProtocol::Ascii, request, 0));
    }
    auto& alarm = dynamic_cast<CSimAnalogInputAlarm&>(module);
    alarm.SetInput(0, 5.0);
    ASSERT_EQ(alarm.Outputs(0), 0x2);
    alarm.SetInput(0, 0.0);
}

// The outputs of a single-channel alarm module now.
BYTE AiAlarmOutputs(CSimModule& module)
{
    return dynamic_cast<CSimAnalogInputAlarm&>(module).Outputs(GetTickCount());
}

// A calibration button of the 4386A, pressed a while before its request goes out: the module needs
// the time, and the dialog counts a reply only after it.
Ask TcCalibrationPress(int button)
{
    return [=](CDialog& dlg) {
        ASSERT_TRUE(ui::Click(dlg, button));
        Sleep(500);
    };
}

// The cold-junction and calibration group of the thermocouple modules.
Done TcCalibrationHolds(std::function<bool(const CSimTcCalibration&)> test)
{
    return [test](CSimModule& module) {
        if (auto* eight = dynamic_cast<CSimThermocouple8*>(&module))
            return test(eight->Calibration());
        return test(dynamic_cast<CSimThermocouplePerChannel&>(module).Calibration());
    };
}

// ---- the rack's writes

// Channel 0 of the analog slot module in a slot of the rack.
CSimAnalogSlotBase::SChannel& RackSlotChannel0(CSimModule& module, int slot)
{
    return dynamic_cast<CSimRack&>(module).SlotAs<CSimAnalogSlotBase>(slot).Channel(0);
}

Done RackSlotChannel0Holds(int slot, std::function<bool(CSimAnalogSlotBase::SChannel&)> test)
{
    return [slot, test](CSimModule& module) { return test(RackSlotChannel0(module, slot)); };
}

std::function<void(CSimModule&)>
RackSlotChannel0Before(int slot, std::function<void(CSimAnalogSlotBase::SChannel&)> set)
{
    return [slot, set](CSimModule& module) { set(RackSlotChannel0(module, slot)); };
}

// What an analog slot dialog says of a write of its alarm chain: the failure text of the write's
// own link where the chain showed it (the chain goes on after some), else its last box.
Says RackAlarmSays(const char* failure)
{
    return [failure](CDialog&, const Texts& boxes) {
        if (std::ranges::find(boxes, failure) != boxes.end()) return std::string(failure);
        return boxes.empty() ? std::string() : boxes.back();
    };
}

// The writes of the alarm group of channel 0, shared by both analog slot dialogs: the slot they
// reach and the request's head ("$50S<slot>C0"). Its module's alarms are "M" at +80 and -20; the
// Update chain sends every type and limit, and enables an alarm first where the module reported
// it disabled. A link after the first goes out once the one before it is heard. The latch clears
// are one-shot commands that carry no value of the module.
std::vector<SWriteCase> RackAlarmWrites(int slot)
{
    using Ch = CSimAnalogSlotBase::SChannel;
    std::string head = Format("$50S%dC0", slot);
    auto update = [](int list, int row) {
        return [list, row](CDialog& dlg) {
            ASSERT_TRUE(ui::ChooseRow(dlg, list, row));
            ASSERT_TRUE(ui::Click(dlg, rack_alarm::IDC_UPDATE));
        };
    };
    const char* kOk = "Setting Alarm OK!";
    return {
        {.pszHow = "SetHighType",
         .ask = update(rack_alarm::IDC_HIGH_TYPE, 1),
         .strWrite = head + "AHL",
         .done = RackSlotChannel0Holds(slot, [](Ch& ch) { return ch.high.cType == 'L'; }),
         .control = RowOf(rack_alarm::IDC_HIGH_TYPE),
         .strAsked = "1",
         .strRefused = "0",
         .says = RackAlarmSays("Setting AlarmHType Fail!"),
         .strSaysHeard = kOk,
         .strSaysRefused = "Setting AlarmHType Fail!"},
        {.pszHow = "EnableHigh",
         .ask = update(rack_alarm::IDC_HIGH_TYPE, 0),
         .strWrite = head + "AHEE",
         .done = RackSlotChannel0Holds(slot, [](Ch& ch) { return ch.high.cType == 'M'; }),
         .prepareModule = RackSlotChannel0Before(slot, [](Ch& ch) { ch.high.cType = 'D'; }),
         .control = RowOf(rack_alarm::IDC_HIGH_TYPE),
         .strAsked = "0",
         .strRefused = "2",
         .says = RackAlarmSays("Setting High AlarmType Fail!"),
         .strSaysHeard = kOk,
         .strSaysRefused = "Setting High AlarmType Fail!"},
        {.pszHow = "EnableLow",
         .ask = update(rack_alarm::IDC_LOW_TYPE, 0),
         .strWrite = head + "ALEE",
         .done = RackSlotChannel0Holds(slot, [](Ch& ch) { return ch.low.cType == 'M'; }),
         .prepareModule = RackSlotChannel0Before(slot, [](Ch& ch) { ch.low.cType = 'D'; }),
         .control = RowOf(rack_alarm::IDC_LOW_TYPE),
         .strAsked = "0",
         .strRefused = "2",
         .says = RackAlarmSays("Setting Low AlarmType Fail!"),
         .strSaysHeard = kOk,
         .strSaysRefused = "Setting Low AlarmType Fail!",
         .bAfterAnotherWrite = true},
        {.pszHow = "SetLowType",
         .ask = update(rack_alarm::IDC_LOW_TYPE, 1),
         .strWrite = head + "ALL",
         .done = RackSlotChannel0Holds(slot, [](Ch& ch) { return ch.low.cType == 'L'; }),
         .control = RowOf(rack_alarm::IDC_LOW_TYPE),
         .strAsked = "1",
         .strRefused = "0",
         .says = RackAlarmSays("Setting AlarmLType Fail!"),
         .strSaysHeard = kOk,
         .strSaysRefused = "Setting AlarmLType Fail!",
         .bAfterAnotherWrite = true},
        {.pszHow = "SetHighLimit",
         .ask = TypeAndClick(rack_alarm::IDC_HIGH_LIMIT, "90", rack_alarm::IDC_UPDATE),
         .strWrite = head + "AHU90",
         .done = RackSlotChannel0Holds(slot, [](Ch& ch) { return ch.high.dLimit == 90.0; }),
         .control = TextOf(rack_alarm::IDC_HIGH_LIMIT),
         .strAsked = "90",
         .strRefused = "+080.00",
         // A refused high limit is reported with the module's own text, which names the low one.
         .says = RackAlarmSays("Setting AlarmLValue Fail!"),
         .strSaysHeard = kOk,
         .strSaysRefused = "Setting AlarmLValue Fail!",
         .bAfterAnotherWrite = true},
        {.pszHow = "SetLowLimit",
         .ask = TypeAndClick(rack_alarm::IDC_LOW_LIMIT, "-10.5", rack_alarm::IDC_UPDATE),
         .strWrite = head + "ALU-10.5",
         .done = RackSlotChannel0Holds(slot, [](Ch& ch) { return ch.low.dLimit == -10.5; }),
         .control = TextOf(rack_alarm::IDC_LOW_LIMIT),
         .strAsked = "-10.5",
         .strRefused = "-020.00",
         .says = LastBox,
         .strSaysHeard = kOk,
         .strSaysRefused = "Setting Alarm Fail!",
         .bAfterAnotherWrite = true},
        {.pszHow = "ClearHighLatch",
         .ask = Clicks(rack_alarm::IDC_CLEAR_HIGH),
         .strWrite = head + "CH",
         .done = RackSlotChannel0Holds(slot, [](Ch& ch) { return !ch.high.bLatched; }),
         .prepareModule = RackSlotChannel0Before(slot, [](Ch& ch) { ch.high.bLatched = true; }),
         .says = LastBox,
         .strSaysHeard = "Clear High Latch Succeeded!",
         .strSaysRefused = "Clear High Latch Error!",
         .bOperatorOnly = true},
        {.pszHow = "ClearLowLatch",
         .ask = Clicks(rack_alarm::IDC_CLEAR_LOW),
         .strWrite = head + "CL",
         .done = RackSlotChannel0Holds(slot, [](Ch& ch) { return !ch.low.bLatched; }),
         .prepareModule = RackSlotChannel0Before(slot, [](Ch& ch) { ch.low.bLatched = true; }),
         .says = LastBox,
         .strSaysHeard = "Clear Low Latch Succeeded!",
         .strSaysRefused = "Clear Low Latch Error!",
         .bOperatorOnly = true},
    };
}

// The speed input slot's writes: a channel's range as soon as it is chosen, and its alarms. The
// range and the data format carry the row chosen and fixed codes only.
std::vector<SWriteCase> RackSpeedInputWrites()
{
    std::vector<SWriteCase> writes = RackAlarmWrites(3);
    writes.push_back({.pszHow = "RangeCh0",
                      .ask = Choose(rack_analog::kChannelIds[0].nSpeedRange, 5),
                      .strWrite = "$50S3C0A05FF",
                      .done = RackSlotChannel0Holds(
                          3, [](CSimAnalogSlotBase::SChannel& ch) { return ch.cRange == '5'; }),
                      .control = RowOf(rack_analog::kChannelIds[0].nSpeedRange),
                      .strAsked = "5",
                      .strRefused = "0",
                      .bOperatorOnly = true});
    auto format = [](CSimRack& m) -> char& { return m.SlotAs<CSimSpeedInputSlot>(3).cFormat; };
    writes.push_back(
        {.pszHow = "DataFormat",
         .ask = ChooseAndClick(rack_speed::IDC_FORMAT, 1, rack_speed::IDC_UPDATE_SETTING),
         .strWrite = "$00S3AFF02",
         .done = Holds<CSimRack>([format](CSimRack& m) { return format(m) == '2'; }),
         .prepareModule = Before<CSimRack>([format](CSimRack& m) { format(m) = '0'; }),
         .control = RowOf(rack_speed::IDC_FORMAT),
         .strAsked = "1",
         .strRefused = "0",
         .says = LastBox,
         .strSaysHeard = "Update Setting Succeeded!",
         .strSaysRefused = "Update Setting Error!",
         .pszRackAddress = "00",
         .bOperatorOnly = true});
    return writes;
}

// A drive of the analog output slot's channel 0 for a trim (only at 00): heard, the trim dialog
// opens on the channel, which the slot block's entry 5 takes; a drive not heard shows nothing (the
// block keeps the model's text), pending or failed.
SWriteCase RackTrimDrive(const char* how, int button, const char* level, double mA)
{
    return {.pszHow = how,
            .ask = Clicks(button),
            .strWrite = std::string("#00S1C0") + level,
            .done = Holds<CSimRack>([mA](CSimRack& m) {
                return m.SlotAs<CSimAnalogOutputSlot>(1).Channel(0).dOutput == mA;
            }),
            .prepareModule = Before<CSimRack>(
                [](CSimRack& m) { m.SlotAs<CSimAnalogOutputSlot>(1).Channel(0).dOutput = 12.0; }),
            .says =
                [](CDialog&, const Texts&) {
                    const std::string& entry = GetMainFrame()->m_strSlotAoParams[kModule];
                    return entry == "1359" ? std::string() : entry;
                },
            .strSaysHeard = "0",
            .pszRackAddress = "00"};
}

// A counter operation: the control that shows what it writes (none: nothing does), and the
// module before the dialog opens. Each says "Ready." once heard and "Error!" once refused or
// given up. It carries only what the operator chose or typed, unless it is Carrying.
SWriteCase CounterOperation(const char* how, Ask ask, std::string write, Done done,
                            Shown control = {}, std::string asked = {}, std::string refused = {},
                            std::function<void(CSimModule&)> prepareModule = {})
{
    return {.pszHow = how,
            .ask = std::move(ask),
            .strWrite = std::move(write),
            .done = std::move(done),
            .prepareModule = std::move(prepareModule),
            .control = std::move(control),
            .strAsked = std::move(asked),
            .strRefused = std::move(refused),
            .says = StatusOf(IDC_CNT_STATUS),
            .strSaysHeard = "Ready.",
            .strSaysRefused = "Error!",
            .bOperatorOnly = true};
}

// The write carries what the module reported besides the operator's choice (the output not
// clicked, the other channel's signal mode).
SWriteCase Carrying(SWriteCase write)
{
    write.bOperatorOnly = false;
    return write;
}

// The write's control shows the operator's value from the click on.
SWriteCase ShownAtClick(SWriteCase write)
{
    write.bShownAtClick = true;
    return write;
}

// Every registered dialog and the writes an operator can ask of it; none for a dialog without
// one. A row states how the operator asks, the request on the wire, what the module then holds,
// and what shows the write in the dialog; a rack page's write names the page its ticks run on.
const std::map<std::string, std::vector<SWriteCase>>& WriteCases()
{
    using Pm = CSimPowerMeter;
    using Counter = CSimCounter;
    using Bridge = CSimBridgeInput;
    using Ao = CSimAnalogOutput;
    using Odi = CSimOutputDi;
    using Dio = CSimDigitalIo;
    static const std::map<std::string, std::vector<SWriteCase>> cases = {
        {"CM6530rtu", {}},
        // An output write not made says "DIO Error!"; the ratios have no word for it. A ratio
        // set that failed is read back: its box shows the meter's ratio (1).
        {"CM63508",
         {{.pszHow = "Lamp0",
           .pszBus = "6539 1 9600 ascii",
           .pszModule = "6539",
           .ask = ClickLamp(IDC_PM_OUTPUT0),
           .strWrite = "@01O1",
           .done = Holds<Pm>([](const Pm& m) { return (m.Outputs() & 0x1) != 0; }),
           .control = Lamp(IDC_PM_OUTPUT0),
           .strAsked = "R",
           .strRefused = "W",
           .says = StatusOf(IDC_PM_STATUS),
           .strSaysRefused = "DIO Error!",
           .bShownAtClick = true,
           .pszChange = "@01O2",
           .strChanged = "@01O3"},
          {.pszHow = "Lamp1",
           .pszBus = "6539 1 9600 ascii",
           .pszModule = "6539",
           .ask = ClickLamp(IDC_PM_OUTPUT1),
           .strWrite = "@01O2",
           .done = Holds<Pm>([](const Pm& m) { return (m.Outputs() & 0x2) != 0; }),
           .control = Lamp(IDC_PM_OUTPUT1),
           .strAsked = "R",
           .strRefused = "W",
           .says = StatusOf(IDC_PM_STATUS),
           .strSaysRefused = "DIO Error!",
           .bShownAtClick = true},
          {.pszHow = "SetPT",
           .pszBus = "6539 1 9600 ascii",
           .pszModule = "6539",
           .ask = TypeAndClick(IDC_PM_PT_SET, "250", IDC_PM_SET_PT),
           .strWrite = "$01500fa",
           .done = Holds<Pm>([](const Pm& m) { return m.PtRatio() == 250; }),
           .control = TextOf(IDC_PM_PT_SET),
           .strAsked = "250",
           .strRefused = "1",
           .says = StatusOf(IDC_PM_STATUS),
           .bSaysNothing = true,
           // The typed ratio alone.
           .bOperatorOnly = true},
          {.pszHow = "SetCT",
           .pszBus = "6539 1 9600 ascii",
           .pszModule = "6539",
           .ask = TypeAndClick(IDC_PM_CT_SET, "5", IDC_PM_SET_CT),
           .strWrite = "$0160005",
           .done = Holds<Pm>([](const Pm& m) { return m.CtRatio() == 5; }),
           .control = TextOf(IDC_PM_CT_SET),
           .strAsked = "5",
           .strRefused = "1",
           .says = StatusOf(IDC_PM_STATUS),
           .bSaysNothing = true,
           // The typed ratio alone.
           .bOperatorOnly = true}}},
        // Every operation, the clears among them; each control shows the module's value again
        // after a refusal. The mode B operations need a module in mode B.
        {"CM6363",
         {AfterChange(Carrying(ShownAtClick(CounterOperation(
                          "Lamp0", ClickLamp(IDC_CNT_LAMP0), "@0ADO01",
                          Holds<Counter>([](const Counter& m) { return (m.Outputs() & 0x1) != 0; }),
                          Lamp(IDC_CNT_LAMP0), "R", "W"))),
                      "@0ADO02", "@0ADO03"),
          Carrying(ShownAtClick(CounterOperation(
              "Lamp1", ClickLamp(IDC_CNT_LAMP1), "@0ADO02",
              Holds<Counter>([](const Counter& m) { return (m.Outputs() & 0x2) != 0; }),
              Lamp(IDC_CNT_LAMP1), "R", "W"))),
          CounterOperation(
              "EnableA0", ChooseAndClick(IDC_CNT_A_ENABLE0, 1, IDC_CNT_A_SET_ENABLE0), "@0AEA0",
              Holds<Counter>([](const Counter& m) { return (m.AlarmEnables() & 0x1) != 0; }),
              RowOf(IDC_CNT_A_ENABLE0), "1", "0"),
          CounterOperation(
              "EnableA1", ChooseAndClick(IDC_CNT_A_ENABLE1, 1, IDC_CNT_A_SET_ENABLE1), "@0AEA1",
              Holds<Counter>([](const Counter& m) { return (m.AlarmEnables() & 0x2) != 0; }),
              RowOf(IDC_CNT_A_ENABLE1), "1", "0"),
          CounterOperation(
              "ValueA0", TypeAndClick(IDC_CNT_A_VALUE0, "00000100", IDC_CNT_A_SET_VALUE0),
              "@0APA00000100",
              Holds<Counter>([](const Counter& m) { return m.AlarmValue(0) == 0x100; }),
              TextOf(IDC_CNT_A_VALUE0), "00000100", "00000000"),
          CounterOperation(
              "ValueA1", TypeAndClick(IDC_CNT_A_VALUE1, "00000200", IDC_CNT_A_SET_VALUE1),
              "@0ASA00000200",
              Holds<Counter>([](const Counter& m) { return m.AlarmValue(1) == 0x200; }),
              TextOf(IDC_CNT_A_VALUE1), "00000200", "00000000"),
          CounterOperation("AlarmB", ChooseAndClick(IDC_CNT_B_ALARM, 1, IDC_CNT_B_SET_ALARM),
                           "@0AEAM",
                           Holds<Counter>([](const Counter& m) { return m.ModeBAlarm() == 1; }),
                           RowOf(IDC_CNT_B_ALARM), "1", "0",
                           Before<Counter>([](Counter& m) { m.SetAlarmMode(1); })),
          CounterOperation("HighB", TypeAndClick(IDC_CNT_B_HIGH, "00000300", IDC_CNT_B_SET_HIGH),
                           "@0APA00000300", Holds<Counter>([](const Counter& m) {
                               return m.AlarmValue(0) == 0x300;
                           }),
                           TextOf(IDC_CNT_B_HIGH), "00000300", "00000000",
                           Before<Counter>([](Counter& m) { m.SetAlarmMode(1); })),
          CounterOperation(
              "HighHighB",
              TypeAndClick(IDC_CNT_B_HIGHHIGH, "00000400", IDC_CNT_B_SET_HIGHHIGH), "@0ASA00000400",
              Holds<Counter>([](const Counter& m) { return m.AlarmValue(1) == 0x400; }),
              TextOf(IDC_CNT_B_HIGHHIGH), "00000400", "00000000",
              Before<Counter>([](Counter& m) { m.SetAlarmMode(1); })),
          // CH1 isolated, CH0 TTL: "2"; CH0 isolated, CH1 TTL: "3". The other channel's mode is
          // the module's, read early in the cycle: a line silent or slow loses it, and the write
          // waits until it is read again.
          AfterChange(
              Carrying(CounterOperation(
                  "SignalModes1", ChooseAndClick(IDC_CNT_MODE1, 1, IDC_CNT_SET_MODE1), "$0AB2",
                  Holds<Counter>([](const Counter& m) { return m.InputMode() == 2; }),
                  RowOf(IDC_CNT_MODE1), "1", "0")),
              "$0AB3", "$0AB1"),
          Carrying(CounterOperation(
              "SignalModes0", ChooseAndClick(IDC_CNT_MODE0, 1, IDC_CNT_SET_MODE0), "$0AB3",
              Holds<Counter>([](const Counter& m) { return m.InputMode() == 3; }),
              RowOf(IDC_CNT_MODE0), "1", "0")),
          CounterOperation("AlarmMode",
                           ChooseAndClick(IDC_CNT_ALARM_MODE, 1, IDC_CNT_SET_ALARM_MODE), "~0AA1",
                           Holds<Counter>([](const Counter& m) { return m.AlarmMode() == 1; }),
                           RowOf(IDC_CNT_ALARM_MODE), "1", "0"),
          CounterOperation("Clear0", Clicks(IDC_CNT_CLEAR0), "$0A60",
                           Holds<Counter>([](const Counter& m) { return m.LastClear(0) != 0; })),
          CounterOperation("Clear1", Clicks(IDC_CNT_CLEAR1), "$0A61",
                           Holds<Counter>([](const Counter& m) { return m.LastClear(1) != 0; })),
          // The gate's rows: "None" (the module's), "Low", "High".
          CounterOperation("Gate", ChooseAndClick(IDC_CNT_GATE, 2, IDC_CNT_SET_GATE), "$0AA1",
                           Holds<Counter>([](const Counter& m) { return m.Gate() == 1; }),
                           RowOf(IDC_CNT_GATE), "2", "0"),
          CounterOperation(
              "Preset0", TypeAndClick(IDC_CNT_PRESET0, "00000010", IDC_CNT_SET_PRESET0),
              "@0AP000000010", Holds<Counter>([](const Counter& m) { return m.Preset(0) == 0x10; }),
              TextOf(IDC_CNT_PRESET0), "00000010", "00000000"),
          CounterOperation("MaxCount", TypeAndClick(IDC_CNT_MAX0, "00000010", IDC_CNT_SET_MAX0),
                           "$0A3000000010",
                           Holds<Counter>([](const Counter& m) { return m.MaxCount(0) == 0x10; }),
                           TextOf(IDC_CNT_MAX0), "00000010", "FFFFFFFF"),
          CounterOperation(
              "Preset1", TypeAndClick(IDC_CNT_PRESET1, "00000020", IDC_CNT_SET_PRESET1),
              "@0AP100000020", Holds<Counter>([](const Counter& m) { return m.Preset(1) == 0x20; }),
              TextOf(IDC_CNT_PRESET1), "00000020", "00000000"),
          CounterOperation("Max1", TypeAndClick(IDC_CNT_MAX1, "00000020", IDC_CNT_SET_MAX1),
                           "$0A3100000020",
                           Holds<Counter>([](const Counter& m) { return m.MaxCount(1) == 0x20; }),
                           TextOf(IDC_CNT_MAX1), "00000020", "FFFFFFFF")}},
        {"CM6380",
         {RtdCalibrationStep(
              "CalibrationEnable", IDC_RTD_CALIBRATION, "~17E1",
              [](CSimRtd& m) { return m.CalibrationEnabled(); }, "校准准备完成.", "校准没准备好!"),
          RtdCalibrationStep(
              "ZeroCalibration", IDC_RTD_ZERO_CALIBRATION, "$171",
              [](CSimRtd& m) { return m.ZeroCalibrations() > 0; }, "零点校准完毕.",
              "零点校准失败!"),
          RtdCalibrationStep(
              "SpanCalibration", IDC_RTD_SPAN_CALIBRATION, "$170",
              [](CSimRtd& m) { return m.SpanCalibrations() > 0; }, "满量程校准完毕.",
              "满量程校准失败!")}},
        {"CM6309x", {}},
        {"CM6307p", {PerChannelType("TypeCh5", 5, 12, "2F", 0)}},
        {"CM6382p",
         {PerChannelType("TypeCh5", 5, 10, "2A", -1),
          PerChannelMaskCh1("$0153D", 0x3D, "$01530", "$01532")}},
        {"CM63828p",
         {PerChannelType("TypeCh2", 2, 1, "31", 0),
          PerChannelMaskCh1("$0153D", 0x3D, "$01530", "$01532")}},
        {"CM6307pModbus", {}},
        {"CM6300Modbus", {}},
        {"CM6382pModbus",
         {PerChannelModbusType("TypeCh3", 3, 0x20, 0, 11, 0x2B),
          PerChannelMask(kPcCheckIds[1], "010600DC003D", 0x3D, "010600DC0030", "010600DC0032")}},
        {"CM6382TModbus",
         {PerChannelModbusType("TypeCh2", 2, 0x30, 0, 1, 0x31),
          PerChannelMask(kPcCheckIds[1], "010600DC003D", 0x3D, "010600DC0030", "010600DC0032")}},
        {"CM6384",
         {{
              .pszHow = "Lamp0",
              .pszBus = "6385 1 9600 ascii",
              .pszModule = "4385",
              .ask = ClickLamp(IDC_AI_LAMP0),
              .strWrite = "@01DO01",
              .done = Holds<CSimAnalogInputAlarm>(
                  [](CSimAnalogInputAlarm& m) { return (m.Outputs(0) & 0x1) != 0; }),
              .control = Lamp(IDC_AI_LAMP0),
              .strAsked = "R",
              .strRefused = "W",
              .pszChange = "@01DO02",
              .strChanged = "@01DO03",
          },
          {.pszHow = "MaskCh1",
           .pszBus = "9384P 1 9600 ascii",
           .pszModule = "4384A",
           .ask = Clicks(kAiCheckIds[1]),
           .strWrite = "$015FD",
           .done =
               Holds<CSimAnalogInput8>([](CSimAnalogInput8& m) { return m.EnableMask() == 0xFD; }),
           .control = BoxOf(kAiCheckIds[1]),
           .strAsked = "0",
           .strRefused = "1",
           .pszChange = "$015F0",
           .strChanged = "$015F2",
           .bChangeBeforeOpening = true},
          {.pszHow = "ChConf",
           .pszBus = "9384P 1 9600 ascii",
           .pszModule = "4384A",
           .ask =
               [](CDialog& dlg) {
                   ASSERT_TRUE(ui::ChooseRow(dlg, IDC_AI_CH_NUMBER, 6));
                   ASSERT_TRUE(ui::ChooseRow(dlg, IDC_AI_CH_TYPE, 2));
                   ASSERT_TRUE(ui::Click(dlg, IDC_AI_CH_CONF));
               },
           .strWrite = "$017C6R09",
           .done = TypesAre({6}, 0x09),
           .prepareModule = Before<CSimModule>([](CSimModule& m) { m.SetChannelType(6, 0x07); }),
           .control = RowOf(IDC_AI_CH_TYPE),
           .strAsked = "2",
           .strRefused = "0",
           .bOperatorOnly = true},
          {.pszHow = "FollowCh0",
           .pszBus = "9384P 1 9600 ascii",
           .pszModule = "4384A",
           .ask = ChooseAndClick(IDC_AI_CH_TYPE, 2, IDC_AI_FOLLOW_CH0),
           .strWrite = "$017C0R09",
           .done = TypesAre({0, 1, 2, 3, 4, 5, 6, 7}, 0x09),
           .prepareModule = Before<CSimModule>([](CSimModule& m) { m.SetChannelType(0, 0x07); }),
           .control = RowOf(IDC_AI_CH_TYPE),
           .strAsked = "2",
           .strRefused = "0",
           // The CH Type list's row at the click, the operator's, to every channel.
           .bOperatorOnly = true},
          // One button writes both limits, each a write of its own that the module's own repeat
          // sends again while nothing answers: the high one, then the low one.
          {.pszHow = "AlarmHigh",
           .pszBus = "6385 1 9600 ascii",
           .pszModule = "4385",
           .ask = TypeAndClick(IDC_AI_HIGH_LIMIT, "+04.000", IDC_AI_ALARM_VALUE),
           .strWrite = "@01HI+04.000",
           .done = Holds<CSimAnalogInputAlarm>(
               [](CSimAnalogInputAlarm& m) { return m.HighLimit() == 4.0; }),
           .control = TextOf(IDC_AI_HIGH_LIMIT),
           .strAsked = "+04.000",
           .strRefused = "+10.000",
           .bRepeated = true},
          {.pszHow = "AlarmLow",
           .pszBus = "6385 1 9600 ascii",
           .pszModule = "4385",
           .ask = TypeAndClick(IDC_AI_LOW_LIMIT, "-04.000", IDC_AI_ALARM_VALUE),
           .strWrite = "@01LO-04.000",
           .done = Holds<CSimAnalogInputAlarm>(
               [](CSimAnalogInputAlarm& m) { return m.LowLimit() == -4.0; }),
           .control = TextOf(IDC_AI_LOW_LIMIT),
           .strAsked = "-04.000",
           .strRefused = "-10.000",
           .bRepeated = true},
          {.pszHow = "AlarmMode",
           .pszBus = "6385 1 9600 ascii",
           .pszModule = "4385",
           .ask = ChooseAndClick(IDC_AI_ALARM_MODE, 1, IDC_AI_ALARM_TYPE),
           .strWrite = "@01EAM",
           .done = Holds<CSimAnalogInputAlarm>([](CSimAnalogInputAlarm& m) {
               return m.AlarmMode() == CSimAnalogInputAlarm::Momentary;
           }),
           .control = RowOf(IDC_AI_ALARM_MODE),
           .strAsked = "1",
           .strRefused = "0",
           .bOperatorOnly = true},
          {.pszHow = "AlarmClear",
           .pszBus = "6385 1 9600 ascii",
           .pszModule = "4385",
           .ask = Clicks(IDC_AI_ALARM_CLEAR),
           .strWrite = "@01CA",
           .done = [](CSimModule& m) { return AiAlarmOutputs(m) == 0; },
           .prepareModule = AiLatchHighAlarm,
           .bOperatorOnly = true}}},
        {"CM6384Modbus",
         {{.pszHow = "MaskCh0",
           .ask = Clicks(kAiCheckIds[0]),
           .strWrite = "010600DC00FE",
           .done =
               Holds<CSimAnalogInput8>([](CSimAnalogInput8& m) { return m.EnableMask() == 0xFE; }),
           .control = BoxOf(kAiCheckIds[0]),
           .strAsked = "0",
           .strRefused = "1",
           .pszChange = "010600DC00F0",
           .strChanged = "010600DC00F1",
           .bChangeBeforeOpening = true}}},
        {"CM6387",
         {{
              .pszHow = "Lamp0",
              .ask = ClickLamp(kBridgeDoLampIds[0]),
              .strWrite = "@06DO01",
              .done = Holds<Bridge>([](const Bridge& m) { return (m.Outputs() & 0x1) != 0; }),
              .control = Lamp(kBridgeDoLampIds[0]),
              .strAsked = "R",
              .strRefused = "W",
              .pszChange = "@06DO02",
              .strChanged = "@06DO03",
          },
          {.pszHow = "Excitation",
           .ask = Drag(IDC_BRIDGE_SLIDER, 5000),
           .strWrite = "$067+05.000",
           .done = Holds<Bridge>([](const Bridge& m) { return m.Excitation() == 5.0; }),
           .control = TextOf(IDC_BRIDGE_EXCITATION),
           .strAsked = "+05.000",
           .strRefused = "+00.000",
           .bOperatorOnly = true},
          {.pszHow = "Select",
           .ask = ChooseAndClick(IDC_BRIDGE_NUMBER, 1, IDC_BRIDGE_SELECT),
           .strWrite = "$0631",
           .done = Holds<Bridge>([](const Bridge& m) { return m.SelectedChannel() == 1; }),
           .bOperatorOnly = true},
          // The second bank of two outputs.
          {
              .pszHow = "Lamp2",
              .ask = ClickLamp(kBridgeDoLampIds[2]),
              .strWrite = "@06DO11",
              .done = Holds<Bridge>([](const Bridge& m) { return (m.Outputs() & 0x4) != 0; }),
              .control = Lamp(kBridgeDoLampIds[2]),
              .strAsked = "R",
              .strRefused = "W",
          }}},
        {"CM6384P", {PerChannelType("TypeCh3", 3, 2, "09", 3), PerChannelMaskCh1()}},
        {"CM6384pModbus",
         {{.pszHow = "TypeCh2",
           .ask = Choose(IDC_PC_TYPE0 + 2, 3),
           .strWrite = "010600CA000A",
           .done = TypesAre({2}, 0x0A),
           .control = RowOf(IDC_PC_TYPE0 + 2),
           .strAsked = "3",
           .strRefused = "1",
           .bOperatorOnly = true},
          {.pszHow = "MaskCh1",
           .ask = Clicks(kPcCheckIds[1]),
           .strWrite = "010600DC00FD",
           .done =
               Holds<CSimAnalogInput8>([](CSimAnalogInput8& m) { return m.EnableMask() == 0xFD; }),
           .control = BoxOf(kPcCheckIds[1]),
           .strAsked = "0",
           .strRefused = "1"},
          PerChannelModbusFollow(2, 0x09, 1, 0x08)}},
        {"C6385pModbus",
         {{
              .pszHow = "Lamp0",
              .ask = ClickLamp(IDC_6385_DIO0_LAMP),
              .strWrite = "01050010FF00",
              .done = Holds<CSimAnalogInputDio>(
                  [](const CSimAnalogInputDio& m) { return (m.Outputs() & 0x1) != 0; }),
              .control = CoilLamp(IDC_6385_DIO0_LAMP, 0),
              .strAsked = "R1",
              .strRefused = "W0",
              .bShownAtClick = true,
              .pszChange = "01050010FF00",
              .strChanged = "010500100000",
          },
          {
              .pszHow = "Lamp1",
              .ask = ClickLamp(IDC_6385_DIO1_LAMP),
              .strWrite = "01050011FF00",
              .done = Holds<CSimAnalogInputDio>(
                  [](const CSimAnalogInputDio& m) { return (m.Outputs() & 0x2) != 0; }),
              .control = CoilLamp(IDC_6385_DIO1_LAMP, 1),
              .strAsked = "R1",
              .strRefused = "W0",
              .bShownAtClick = true,
          }}},
        {"CM6386",
         {{
              .pszHow = "LowLamp",
              .pszBus = "4388 0x10 9600 ascii",
              .pszModule = "4388",
              .ask = ClickLamp(IDC_TC_LOW_LAMP),
              .strWrite = "@10DO01",
              .done = Holds<CSimThermocoupleAlarm>(
                  [](CSimThermocoupleAlarm& m) { return (m.Outputs(0) & 0x1) != 0; }),
              .control = Lamp(IDC_TC_LOW_LAMP),
              .strAsked = "R",
              .strRefused = "W",
          },
          // Each limit has a button of its own; a write not heard goes out again once the
          // module has answered a poll.
          {.pszHow = "HighLimit",
           .pszBus = "4388 0x10 9600 ascii",
           .pszModule = "4388",
           .ask = TypeAndClick(IDC_TC_HIGH_LIMIT, "+0300.0", IDC_TC_ALARMH_SETTING),
           .strWrite = "@10HI+0300.0",
           .done = Holds<CSimThermocoupleAlarm>(
               [](CSimThermocoupleAlarm& m) { return m.HighLimit() == 300.0; }),
           .control = TextOf(IDC_TC_HIGH_LIMIT),
           .strAsked = "+0300.0",
           .strRefused = "+1370.0",
           .bOperatorOnly = true},
          {.pszHow = "LowLimit",
           .pszBus = "4388 0x10 9600 ascii",
           .pszModule = "4388",
           .ask = TypeAndClick(IDC_TC_LOW_LIMIT, "+0100.0", IDC_TC_ALARML_SETTING),
           .strWrite = "@10LO+0100.0",
           .done = Holds<CSimThermocoupleAlarm>(
               [](CSimThermocoupleAlarm& m) { return m.LowLimit() == 100.0; }),
           .control = TextOf(IDC_TC_LOW_LIMIT),
           .strAsked = "+0100.0",
           .strRefused = "+0000.0",
           .bOperatorOnly = true},
          {.pszHow = "AlarmMode",
           .pszBus = "4388 0x10 9600 ascii",
           .pszModule = "4388",
           .ask = ChooseAndClick(IDC_TC_ALARM_MODE, 1, IDC_TC_ALARM_TYPE),
           .strWrite = "@10EAM",
           .done = Holds<CSimThermocoupleAlarm>([](CSimThermocoupleAlarm& m) {
               return m.AlarmMode() == CSimAnalogInputAlarm::Momentary;
           }),
           .control = RowOf(IDC_TC_ALARM_MODE),
           .strAsked = "1",
           .strRefused = "0",
           .bOperatorOnly = true},
          {.pszHow = "ClearAlarm",
           .pszBus = "4388 0x10 9600 ascii",
           .pszModule = "4388",
           .ask = Clicks(IDC_TC_CLEAR_ALARM),
           .strWrite = "@10CA",
           .done = [](CSimModule& m) { return AiAlarmOutputs(m) == 0; },
           .prepareModule = AiLatchHighAlarm,
           .bOperatorOnly = true},
          // The eight-channel model: the mask and the cold junction, each outcome beside it.
          {.pszHow = "MaskCh1",
           .ask = Clicks(kTcCheckIds[1]),
           .strWrite = "$105FD",
           .done =
               Holds<CSimAnalogInput8>([](CSimAnalogInput8& m) { return m.EnableMask() == 0xFD; }),
           .control = BoxOf(kTcCheckIds[1]),
           .strAsked = "0",
           .strRefused = "1",
           .says = StatusOf(IDC_TC_CJC_STATUS),
           .strSaysHeard = "Ready!",
           .strSaysRefused = "Error!"},
          {.pszHow = "CjcZero",
           .ask = TypeAndClick(IDC_TC_CJC_ZERO_VALUE, "+0010", IDC_TC_CJC_ZERO),
           .strWrite = "$109+0010",
           .done =
               TcCalibrationHolds([](const CSimTcCalibration& c) { return c.CjcOffset() == 0x10; }),
           .says = StatusOf(IDC_TC_CJC_STATUS),
           .strSaysHeard = "Ready.",
           .strSaysRefused = "Error!",
           .bOperatorOnly = true},
          {.pszHow = "Coefficient",
           .ask = TypeAndClick(IDC_TC_COEFFICIENT_VALUE, "20000", IDC_TC_COEFFICIENT_WRITE),
           .strWrite = "~10L4E20",
           .done = TcCalibrationHolds(
               [](const CSimTcCalibration& c) { return c.Coefficient() == 20000; }),
           .says = StatusOf(IDC_TC_CJC_STATUS),
           .strSaysHeard = "Ready.",
           .strSaysRefused = "Error!",
           .bOperatorOnly = true},
          // The 4386A: its channel types, and the offset in degrees with the zero and span
          // calibrations. The offset goes out again at every tick while nothing answers.
          {.pszHow = "ChConf",
           .pszBus = "4386A 0x10 9600 ascii",
           .pszModule = "4386A",
           .ask =
               [](CDialog& dlg) {
                   ASSERT_TRUE(ui::ChooseRow(dlg, IDC_TC_CH_NUMBER, 6));
                   ASSERT_TRUE(ui::ChooseRow(dlg, IDC_TC_CH_TYPE, 4));
                   ASSERT_TRUE(ui::Click(dlg, IDC_TC_CH_CONF));
               },
           .strWrite = "$107C6R10",
           .done = TypesAre({6}, 0x10),
           .prepareModule = Before<CSimModule>([](CSimModule& m) { m.SetChannelType(6, 0x0F); }),
           .control = RowOf(IDC_TC_CH_TYPE),
           .strAsked = "4",
           .strRefused = "3",
           .bOperatorOnly = true},
          {.pszHow = "FollowCh0",
           .pszBus = "4386A 0x10 9600 ascii",
           .pszModule = "4386A",
           .ask = ChooseAndClick(IDC_TC_CH_TYPE, 4, IDC_TC_FOLLOW_CH0),
           .strWrite = "$107C0R10",
           .done = TypesAre({0, 1, 2, 3, 4, 5, 6, 7}, 0x10),
           .prepareModule = Before<CSimModule>([](CSimModule& m) { m.SetChannelType(0, 0x0F); }),
           .control = RowOf(IDC_TC_CH_TYPE),
           .strAsked = "4",
           .strRefused = "3",
           // The CH Type list's row at the click, the operator's, to every channel.
           .bOperatorOnly = true},
          {.pszHow = "Calibrate",
           .pszBus = "4386A 0x10 9600 ascii",
           .pszModule = "4386A",
           .ask = TypeAndClick(IDC_TC_CJC_OFFSET, "+01.00", IDC_TC_CALIBRATE),
           .strWrite = "$109+006f",
           .done =
               TcCalibrationHolds([](const CSimTcCalibration& c) { return c.CjcOffset() == 0x6f; }),
           .says = StatusOf(IDC_TC_STATUS),
           .strSaysHeard = "Ready.",
           .strSaysRefused = "Error!",
           .bRepeated = true,
           .nRepeatTicks = 1,
           // The offset typed, in the module's steps.
           .bOperatorOnly = true},
          {.pszHow = "Zero",
           .pszBus = "4386A 0x10 9600 ascii",
           .pszModule = "4386A",
           .ask = TcCalibrationPress(IDC_TC_ZERO),
           .strWrite = "$101",
           .done = TcCalibrationHolds(
               [](const CSimTcCalibration& c) { return c.ZeroCalibrations() > 0; }),
           .says = StatusOf(IDC_TC_STATUS),
           .strSaysHeard = "Ready.",
           .strSaysRefused = "Error!",
           .bOperatorOnly = true},
          {.pszHow = "Span",
           .pszBus = "4386A 0x10 9600 ascii",
           .pszModule = "4386A",
           .ask = TcCalibrationPress(IDC_TC_SPAN),
           .strWrite = "$100",
           .done = TcCalibrationHolds(
               [](const CSimTcCalibration& c) { return c.SpanCalibrations() > 0; }),
           .says = StatusOf(IDC_TC_STATUS),
           .strSaysHeard = "Ready.",
           .strSaysRefused = "Error!",
           .bOperatorOnly = true}}},
        {"CM6386Modbus",
         {{.pszHow = "MaskCh6",
           .ask = Clicks(kTcCheckIds[6]),
           .strWrite = "0A0600DC00BF",
           .done =
               Holds<CSimAnalogInput8>([](CSimAnalogInput8& m) { return m.EnableMask() == 0xBF; }),
           .control = BoxOf(kTcCheckIds[6]),
           .strAsked = "0",
           .strRefused = "1",
           .says = StatusOf(IDC_TCM_MASK_STATUS),
           .strSaysHeard = "Ready!",
           .strSaysRefused = "Error!",
           .pszChange = "0A0600DC000F",
           .strChanged = "0A0600DC004F",
           .bChangeBeforeOpening = true}}},
        {"CM6386P", {PerChannelType("TypeCh7", 7, 8, "14", 2), PerChannelMaskCh1()}},
        {"CM6386PModbus",
         {PerChannelModbusType("TypeCh2", 2, 0x07, 1, 3, 0x0F),
          PerChannelMask(kTcpCheckIds[1], "010600DC00FD", 0xFD, "010600DC00F0", "010600DC00F2"),
          PerChannelModbusFollow(4, 0x10, 1, 0x07)}},
        {"CM6381p", {PerChannelType("TypeCh6", 6, 14, "14", -1), PerChannelMaskCh1()}},
        {"CM6359",
         {{.pszHow = "SliderCh2",
           .ask = Drag(kAoChannels[2].nSlider, 5000),
           .strWrite = "#012+05.000",
           .done = Holds<Ao>([](const Ao& m) { return Fixed3(m.Output(2)) == "5.000"; }),
           .control = TextOf(kAoChannels[2].nOutput),
           .strAsked = "+05.000",
           .strRefused = "+00.000"},
          {.pszHow = "TypedCh0",
           .ask = TypeInto(kAoChannels[0].nOutput, "+7.5"),
           .strWrite = "#010+07.500",
           .done = Holds<Ao>([](const Ao& m) { return Fixed3(m.Output(0)) == "7.500"; }),
           .control = TextOf(kAoChannels[0].nOutput),
           .strAsked = "+7.5",
           .strRefused = "+00.000"},
          {.pszHow = "Slider6355",
           .pszBus = "6355 1 9600 ascii",
           .pszModule = "6355",
           .ask = Drag(kAoChannels[1].nSlider, 5000),
           .strWrite = "#01105.000",
           .done = Holds<Ao>([](const Ao& m) { return Fixed3(m.Output(1)) == "5.000"; }),
           .control = TextOf(kAoChannels[1].nOutput),
           .strAsked = "05.000",
           .strRefused = "00.000"},
          {.pszHow = "Range6355Ch1",
           .pszBus = "6355 1 9600 ascii",
           .pszModule = "6355",
           .ask =
               [](CDialog& dlg) {
                   ASSERT_TRUE(ui::ChooseRow(dlg, IDC_AO_RANGE_CH1, 2));
                   ASSERT_TRUE(ui::ChooseRow(dlg, IDC_AO_SLEW_CH1, 3));
                   ASSERT_TRUE(ui::Click(dlg, IDC_AO_CH1_SET));
               },
           .strWrite = "$019123",
           .done = Holds<Ao>(
               [](const Ao& m) { return m.ChannelType(1) == 0x32 && m.SlewIndex(1) == 3; }),
           .control =
               [](CDialog& dlg) {
                   return RowOf(IDC_AO_RANGE_CH1)(dlg) + "/" + RowOf(IDC_AO_SLEW_CH1)(dlg);
               },
           .strAsked = "2/3",
           .strRefused = "0/0",
           .says = StatusOf(IDC_AO_STATUS),
           .strSaysHeard = "CH1 Ready!",
           .strSaysRefused = "CH1 Error!"},
          {.pszHow = "Typed6355Ch0",
           .pszBus = "6355 1 9600 ascii",
           .pszModule = "6355",
           .ask = TypeInto(kAoChannels[0].nOutput, "7.5"),
           .strWrite = "#01007.500",
           .done = Holds<Ao>([](const Ao& m) { return Fixed3(m.Output(0)) == "7.500"; }),
           .control = TextOf(kAoChannels[0].nOutput),
           .strAsked = "7.5",
           .strRefused = "00.000"},
          {.pszHow = "Range6355Ch0",
           .pszBus = "6355 1 9600 ascii",
           .pszModule = "6355",
           .ask =
               [](CDialog& dlg) {
                   ASSERT_TRUE(ui::ChooseRow(dlg, IDC_AO_RANGE_CH0, 1));
                   ASSERT_TRUE(ui::ChooseRow(dlg, IDC_AO_SLEW_CH0, 12));
                   ASSERT_TRUE(ui::Click(dlg, IDC_AO_CH0_SET));
               },
           .strWrite = "$0190112",
           .done = Holds<Ao>(
               [](const Ao& m) { return m.ChannelType(0) == 0x31 && m.SlewIndex(0) == 12; }),
           .control =
               [](CDialog& dlg) {
                   return RowOf(IDC_AO_RANGE_CH0)(dlg) + "/" + RowOf(IDC_AO_SLEW_CH0)(dlg);
               },
           .strAsked = "1/12",
           .strRefused = "0/0",
           .says = StatusOf(IDC_AO_STATUS),
           .strSaysHeard = "CH0 Ready!",
           .strSaysRefused = "CH0 Error!"},
          {.pszHow = "Slider6358",
           .pszBus = "6358 1 9600 ascii",
           .pszModule = "6358",
           .ask = Drag(kAoChannels[0].nSlider, 5000),
           .strWrite = "#0105.000",
           .done = Holds<Ao>([](const Ao& m) { return Fixed3(m.Output(0)) == "5.000"; }),
           .control = TextOf(kAoChannels[0].nOutput),
           .strAsked = "05.000",
           .strRefused = "00.000"},
          {.pszHow = "Typed6358",
           .pszBus = "6358 1 9600 ascii",
           .pszModule = "6358",
           .ask = TypeInto(kAoChannels[0].nOutput, "7.5"),
           .strWrite = "#0107.500",
           .done = Holds<Ao>([](const Ao& m) { return Fixed3(m.Output(0)) == "7.500"; }),
           .control = TextOf(kAoChannels[0].nOutput),
           .strAsked = "7.5",
           .strRefused = "00.000"}}},
        {"CM6359Modbus",
         {{.pszHow = "SliderCh2",
           .ask = Drag(kAoChannels[2].nSlider, 20000),
           .strWrite = "010600024e20",
           .done = Holds<Ao>([](const Ao& m) { return m.OutputRegister(2) == 20000; }),
           .control = TextOf(kAoChannels[2].nOutput),
           .strAsked = "4e20",
           .strRefused = "0000",
           // The four-channel models' raw code, as the slider's fixed scale gives it.
           .bOperatorOnly = true},
          {.pszHow = "SliderCh0",
           .ask = Drag(kAoChannels[0].nSlider, 4096),
           .strWrite = "010600001000",
           .done = Holds<Ao>([](const Ao& m) { return m.OutputRegister(0) == 4096; }),
           .control = TextOf(kAoChannels[0].nOutput),
           .strAsked = "1000",
           .strRefused = "0000",
           // The four-channel models' raw code, as the slider's fixed scale gives it.
           .bOperatorOnly = true},
          {.pszHow = "Slider6355",
           .pszBus = "6355 1 9600 rtu",
           .pszModule = "6355",
           .ask = Drag(kAoChannels[0].nSlider, 5000),
           .strWrite = "010600001388",
           .done = Holds<Ao>([](const Ao& m) { return m.OutputRegister(0) == 5000; }),
           .control = TextOf(kAoChannels[0].nOutput),
           .strAsked = "+05.000",
           .strRefused = "+00.000"},
          {.pszHow = "Slider6358",
           .pszBus = "6358 1 9600 rtu",
           .pszModule = "6358",
           .ask = Drag(kAoChannels[0].nSlider, 7000),
           .strWrite = "010600001B58",
           .done = Holds<Ao>([](const Ao& m) { return m.OutputRegister(0) == 7000; }),
           .control = TextOf(kAoChannels[0].nOutput),
           .strAsked = "+07.000",
           .strRefused = "+00.000"},
          {.pszHow = "Typed6355Ch1",
           .pszBus = "6355 1 9600 rtu",
           .pszModule = "6355",
           .ask = TypeInto(kAoChannels[1].nOutput, "7.5"),
           .strWrite = "010600011D4C",
           .done = Holds<Ao>([](const Ao& m) { return m.OutputRegister(1) == 7500; }),
           .control = TextOf(kAoChannels[1].nOutput),
           .strAsked = "7.5",
           .strRefused = "+00.000"}}},
        {"CM6359p",
         {{.pszHow = "OutputCh0",
           .ask = TypeAndClick(IDC_ODI_VALUE, "+05.000", IDC_ODI_OUTPUT),
           .strWrite = "#07C0+05.000",
           .done = Holds<Odi>([](const Odi& m) { return Fixed3(m.Output(0)) == "5.000"; }),
           .control = TextOf(IDC_ODI_VALUE),
           .strAsked = "+05.000",
           .strRefused = "+00.000"},
          {.pszHow = "OutputCh3",
           .ask = ForChannel(IDC_ODI_CHANNEL, 3, IDC_ODI_VALUE, "12.5", IDC_ODI_OUTPUT),
           .strWrite = "#07C3+12.500",
           .done = Holds<Odi>([](const Odi& m) { return Fixed3(m.Output(3)) == "12.500"; }),
           .control = TextOf(IDC_ODI_VALUE),
           .strAsked = "12.5",
           .strRefused = "+00.000"},
          {.pszHow = "RangeCh1",
           .ask = Choose(kOdiRangeIds[1], 1),
           .strWrite = "$077C1R31",
           .done = Holds<Odi>([](const Odi& m) { return m.ChannelType(1) == 0x31; }),
           .control = RowOf(kOdiRangeIds[1]),
           .strAsked = "1",
           .strRefused = "0",
           .says = StatusOf(IDC_ODI_RESPOND),
           .strSaysHeard = "Change Successful",
           .strSaysRefused = "Change UnSuccessful",
           // The chosen row's code alone.
           .bOperatorOnly = true},
          // Update writes all four startup values; the one of CH2 is the one tried. The field
          // shows the module's form once all four are settled.
          {.pszHow = "StartupCh2",
           .ask = TypeAndClick(kOdiStartupIds[2], "6", IDC_ODI_UPDATE_STARTUP),
           .strWrite = "#07SC2+06.000",
           .done = Holds<Odi>([](const Odi& m) { return Fixed3(m.Startup(2)) == "6.000"; }),
           .control = TextOf(kOdiStartupIds[2]),
           .strAsked = "6",
           .strHeard = "+06.000",
           .strRefused = "+00.000",
           .says = LastBox,
           .strSaysHeard = "Update Channel Setup Succeeded"}}},
        {"CM6359pModbus",
         {{.pszHow = "SettingCh0",
           .ask = TypeAndClick(IDC_ODI_CODE, "100", IDC_ODI_OUTPUT),
           .strWrite = "070600000064",
           .done = Holds<Odi>([](const Odi& m) { return m.OutputCode(0) == 100; }),
           .control = TextOf(IDC_ODI_CODE),
           .strAsked = "100",
           .strRefused = "0",
           // The output code typed, raw.
           .bOperatorOnly = true},
          {.pszHow = "SettingCh1",
           .ask = ForChannel(IDC_ODI_CHANNEL, 1, IDC_ODI_CODE, "200", IDC_ODI_OUTPUT),
           .strWrite = "0706000100C8",
           .done = Holds<Odi>([](const Odi& m) { return m.OutputCode(1) == 200; }),
           .control = TextOf(IDC_ODI_CODE),
           .strAsked = "200",
           .strRefused = "0",
           // The output code typed, raw.
           .bOperatorOnly = true},
          {.pszHow = "RangeCh2",
           .ask = Choose(kOdiRangeIds[2], 2),
           .strWrite = "070600CA0032",
           .done = Holds<Odi>([](const Odi& m) { return m.ChannelType(2) == 0x32; }),
           .control = RowOf(kOdiRangeIds[2]),
           .strAsked = "2",
           .strRefused = "0",
           // The chosen row's code alone.
           .bOperatorOnly = true}}},
        {"CM6373",
         {{.pszHow = "Lamp0",
           .ask = ClickLamp(DioChannelControls[0].nDoLamp),
           .strWrite = "@011",
           .done = Holds<Dio>([](const Dio& m) { return (m.Outputs() & 0x1) != 0; }),
           .control = Lamp(DioChannelControls[0].nDoLamp),
           .strAsked = "R",
           .strRefused = "W",
           .bShownAtClick = true,
           .pszChange = "@016",
           .strChanged = "@017"},
          {.pszHow = "Clear",
           .ask = Clicks(DioChannelControls[1].nClear),
           .strWrite = "$01C1",
           .done = Holds<Dio>([](const Dio& m) { return m.Counter(1) == 0; }),
           .prepareModule = Before<Dio>([](Dio& m) { m.SetCounter(1, 7); }),
           // A fixed code.
           .bOperatorOnly = true},
          {.pszHow = "ClearLatch",
           .ask = Clicks(IDC_DIO_CLEAR_LATCH),
           .strWrite = "$01C",
           .done = Holds<Dio>([](const Dio& m) { return m.Latched() == 0; }),
           .prepareModule = Before<Dio>([](Dio& m) {
               m.SetDigitalInput(1, true);
               m.SetDigitalInput(1, false);
           }),
           // A fixed code.
           .bOperatorOnly = true},
          {.pszHow = "SetPowerOn",
           .ask = Clicks(IDC_DIO_SET_POWERON),
           .strWrite = "~015P",
           .done = Holds<Dio>([](const Dio& m) { return m.PowerOnValue() == 0x5; }),
           .prepareModule = Before<Dio>([](Dio& m) { m.SetOutputs(0x5); }),
           .control = TextOf(IDC_DIO_ANSWER),
           .strAsked = "!01",
           .strRefused = "Set PowerOn Value Error!",
           .says = StatusOf(IDC_DIO_ANSWER),
           .strSaysHeard = "!01",
           .strSaysRefused = "Set PowerOn Value Error!",
           // The module takes its own outputs: nothing of the dialog's goes with it.
           .bOperatorOnly = true},
          {.pszHow = "SetSafe",
           .ask = Clicks(IDC_DIO_SET_SAFE),
           .strWrite = "~015S",
           .done = Holds<Dio>([](const Dio& m) { return m.SafeValue() == 0x5; }),
           .prepareModule = Before<Dio>([](Dio& m) { m.SetOutputs(0x5); }),
           .control = TextOf(IDC_DIO_ANSWER),
           .strAsked = "!01",
           .strRefused = "Set Safe Value Error!",
           .says = StatusOf(IDC_DIO_ANSWER),
           .strSaysHeard = "!01",
           .strSaysRefused = "Set Safe Value Error!",
           // The module takes its own outputs: nothing of the dialog's goes with it.
           .bOperatorOnly = true},
          // The 6322 writes its outputs in a form of its own.
          {.pszHow = "Lamp0Of6322",
           .pszBus = "6322 1 9600 ascii",
           .pszModule = "6322",
           .ask = ClickLamp(DioChannelControls[0].nDoLamp),
           .strWrite = "#010001",
           .done = Holds<Dio>([](const Dio& m) { return (m.Outputs() & 0x1) != 0; }),
           .control = Lamp(DioChannelControls[0].nDoLamp),
           .strAsked = "R",
           .strRefused = "W",
           .bShownAtClick = true,
           .pszChange = "#010006",
           .strChanged = "#010007"},
          // The 6322 writes its safe value in a form of its own.
          {.pszHow = "SetSafe6322",
           .pszBus = "6322 1 9600 ascii",
           .pszModule = "6322",
           .ask = Clicks(IDC_DIO_SET_SAFE),
           .strWrite = "$01X0000005",
           .done = Holds<Dio>([](const Dio& m) { return m.SafeValue() == 0x5; }),
           .prepareModule = Before<Dio>([](Dio& m) { m.SetOutputs(0x5); }),
           .control = TextOf(IDC_DIO_ANSWER),
           .strAsked = "!01",
           .strRefused = "Set Safe Value Error!",
           .says = StatusOf(IDC_DIO_ANSWER),
           .strSaysHeard = "!01",
           .strSaysRefused = "Set Safe Value Error!",
           .pszChange = "#01000A",
           .strChanged = "$01X000000A"}}},
        {"CM6373Modbus",
         {{.pszHow = "Lamp0",
           .ask = ClickLamp(DioChannelControls[0].nDoLamp),
           .strWrite = "01050010FF00",
           .done = Holds<Dio>([](const Dio& m) { return (m.Outputs() & 0x1) != 0; }),
           .control = Lamp(DioChannelControls[0].nDoLamp),
           .strAsked = "R",
           .strRefused = "W",
           .bShownAtClick = true,
           .pszChange = "01050010FF00",
           .strChanged = "010500100000"},
          {.pszHow = "Lamp2",
           .ask = ClickLamp(DioChannelControls[2].nDoLamp),
           .strWrite = "01050012FF00",
           .done = Holds<Dio>([](const Dio& m) { return (m.Outputs() & 0x4) != 0; }),
           .control = Lamp(DioChannelControls[2].nDoLamp),
           .strAsked = "R",
           .strRefused = "W",
           .bShownAtClick = true}}},
        // The watchdog time-out goes out until the unit acknowledges it (the unit's own
        // repeat); its acknowledgement sends the slot enables, whose reply ends the dialog. The
        // enables, the parity write and the configuration after it report and close after one
        // send: the rack's one-shot table tries them.
        {"CV1333E",
         {{.pszHow = "WdtTimeout",
           .ask = TypeAndClick(rack_main::IDC_WDT_TIMEOUT, "25", rack_main::IDC_REFRESH),
           .strWrite = "$50X25",
           .done = Holds<CSimRack>([](CSimRack& m) { return m.WatchdogTimeout() == "025"; }),
           .says = LastBox,
           .strSaysHeard = "Update WDT Setting OK!",
           .strSaysRefused = "Update WDT Setting Fail!",
           .bRepeated = true}}},
        // Slot 3 holds a digital output module, slot 4 an analog output module (4 to 20 mA).
        {"CV1333M",
         {{.pszHow = "Lamp0",
           .ask = Clicks(kRackIoLampIds[0]),
           .strWrite = "01050030FF00",
           .done = Holds<CSimRackModbus>(
               [](CSimRackModbus& m) { return (m.Slot(3).nCoils & 0x1) != 0; }),
           .control = RackDot(0),
           .strAsked = "R",
           .strRefused = "W",
           .prepare = RackPage(4, true),
           .pszChange = "01050030FF00",
           .strChanged = "010500300000"},
          {.pszHow = "Send",
           .ask = TypeAndClick(kRackAoEntryIds[0], "12", kRackAoSendIds[0]),
           .strWrite = "0106002007FF",
           .done =
               Holds<CSimRackModbus>([](CSimRackModbus& m) { return m.Slot(4).nRaw[0] == 0x07FF; }),
           .control = TextOf(kRackAoEntryIds[0]),
           .strAsked = "12",
           .strRefused = "4.000",
           .prepare = RackPage(5, false)}}},
        {"CV1327",
         {{.pszHow = "Lamp0",
           .ask = ClickLamp(rack_dio::kOutputLampIds[0]),
           .strWrite = "#50S01001",
           .done = Holds<CSimRack>(
               [](CSimRack& m) { return (m.SlotAs<CSimDigitalSlot>(0).Outputs() & 0x1) != 0; }),
           .control = Lamp(rack_dio::kOutputLampIds[0]),
           .strAsked = "R",
           .strRefused = "W",
           .bRepeated = true,
           .pszChange = "#50S01001",
           .strChanged = "#50S01000"}}},
        {"CV1359",
         {{.pszHow = "Send",
           .ask =
               TypeAndClick(rack_ao::kChannelIds[0].nOutput, "12", rack_ao::kChannelIds[0].nSend),
           .strWrite = "#50S1C012.000",
           .done = Holds<CSimRack>([](CSimRack& m) {
               return Fixed3(m.SlotAs<CSimAnalogOutputSlot>(1).Channel(0).dOutput) == "12.000";
           }),
           .control = TextOf(rack_ao::kChannelIds[0].nOutput),
           .strAsked = "12",
           .strHeard = "12.000",
           .strRefused = "04.000",
           .says = LastBox,
           .strSaysHeard = "Update Output Value Succeeded!",
           .strSaysRefused = "Update Output Value Error!"},
          {.pszHow = "UpdateSetting",
           .ask = ChooseAndClick(rack_ao::IDC_SLEW, 3, rack_ao::IDC_UPDATE),
           .strWrite = "$50S1C0A310C",
           .done = Holds<CSimRack>([](CSimRack& m) {
               return m.SlotAs<CSimAnalogOutputSlot>(1).Channel(0).nSlew == 0x0C;
           }),
           .control = RowOf(rack_ao::IDC_SLEW),
           .strAsked = "3",
           .strRefused = "0",
           .says = LastBox,
           .strSaysHeard = "Update Setting Succeeded!",
           .strSaysRefused = "Update Setting Error!"},
          {.pszHow = "UpdateChannel0",
           .ask =
               ChooseAndClick(rack_ao::kChannelIds[0].nRange, 2, rack_ao::kChannelIds[0].nUpdate),
           .strWrite = "$50S1C0A3200",
           .done = Holds<CSimRack>([](CSimRack& m) {
               return m.SlotAs<CSimAnalogOutputSlot>(1).Channel(0).cRange == '2';
           }),
           .control = RowOf(rack_ao::kChannelIds[0].nRange),
           .strAsked = "2",
           .strRefused = "1",
           .says = LastBox,
           .strSaysHeard = "Update Channel0 Succeeded!",
           .strSaysRefused = "Update Channel0 Error!"},
          // The module keeps its present output: the command carries none of its values.
          {.pszHow = "SendAsInitial",
           .ask = Clicks(rack_ao::kChannelIds[0].nInitial),
           .strWrite = "$50S1C04",
           .done = Holds<CSimRack>([](CSimRack& m) {
               return m.SlotAs<CSimAnalogOutputSlot>(1).Channel(0).dStartup == 4.0;
           }),
           .prepareModule = Before<CSimRack>(
               [](CSimRack& m) { m.SlotAs<CSimAnalogOutputSlot>(1).Channel(0).dStartup = 0.0; }),
           .says = LastBox,
           .strSaysHeard = "Startup Calibration Succeeded!",
           .strSaysRefused = "Startup Calibration Error!",
           .bOperatorOnly = true},
          RackTrimDrive("Trim4mA", rack_ao::IDC_TRIM4, "04.000", 4.0),
          RackTrimDrive("Trim20mA", rack_ao::IDC_TRIM20, "20.000", 20.0)}},
        // The alarm group's writes (each link of the Update chain, the latch clears); the
        // configuration and the enable mask (which report and close after one send) are tried by
        // the rack's one-shot table.
        {"CV1300", RackAlarmWrites(1)},
        // A channel's range, the data format and the alarm group's writes; the enable mask
        // (which reports and closes after one send) is tried by the rack's one-shot table.
        {"CV1384H", RackSpeedInputWrites()},
    };
    return cases;
}

// Two writes of one dialog, asked for before one tick (and one while the other waits).
struct STwoWrites {
    const char* pszDialog;
    const char* pszFirst; // as SWriteCase::pszHow
    const char* pszSecond;
    // One field shows the selected channel's value: it shows the second write's.
    bool bOneField = false;
};

const STwoWrites kTwoWrites[] = {
    {"CM63508", "Lamp0", "SetPT"},
    {"CM6363", "Lamp0", "MaxCount"},
    {"CM6384", "MaskCh1", "ChConf"},
    {"CM6384", "AlarmHigh", "AlarmClear"},
    {"CM6384P", "TypeCh3", "MaskCh1"},
    {"CM6384pModbus", "TypeCh2", "MaskCh1"},
    {"CM6387", "Lamp0", "Excitation"},
    {"C6385pModbus", "Lamp0", "Lamp1"},
    {"CM6359", "SliderCh2", "TypedCh0"},
    {"CM6359Modbus", "SliderCh2", "SliderCh0"},
    {"CM6359p", "OutputCh0", "OutputCh3", true},
    {"CM6359pModbus", "SettingCh0", "SettingCh1", true},
    {"CM6373", "Lamp0", "Clear"},
    {"CM6373Modbus", "Lamp0", "Lamp2"},
    {"CV1359", "Send", "UpdateSetting"},
    {"CV1300", "ClearHighLatch", "ClearLowLatch"},
};

TEST(EveryOutputWriteTable, HasOneEntryPerDialogAndNamesEachWriteOnce)
{
    ExpectOneEntryPerRow(WriteCases(), "WriteCases");
    std::set<std::string> names;
    for (const auto& [dialog, writes] : WriteCases()) {
        for (const SWriteCase& write : writes)
            EXPECT_TRUE(names.insert(dialog + "_" + write.pszHow).second) << write.pszHow;
    }
}

// The parts of a write's row left empty that would let it pass whatever the dialog does: a write
// asked or checked with nothing, or a control or a text expected to show nothing (what a dialog
// that shows nothing at all shows).
std::vector<std::string> EmptyParts(const SWriteCase& write)
{
    const bool saysNothing =
        write.strSaysHeard.empty() && write.strSaysRefused.empty() && write.strSaysGivenUp.empty();
    const std::pair<bool, const char*> parts[] = {
        {!write.ask, "how the operator asks"},
        {write.strWrite.empty(), "the write on the wire"},
        {!write.done, "what the module then holds"},
        {write.control && write.strAsked.empty(), "what its control shows while pending"},
        {write.control && write.strRefused.empty(), "what its control shows after a refusal"},
        {write.says && saysNothing && !write.bSaysNothing, "what the dialog says of it"},
    };
    std::vector<std::string> empty;
    for (const auto& [isEmpty, part] : parts) {
        if (isEmpty) empty.emplace_back(part);
    }
    return empty;
}

TEST(EveryOutputWriteTable, LeavesNoPartOfAWriteEmpty)
{
    for (const auto& [dialog, writes] : WriteCases()) {
        for (const SWriteCase& write : writes) {
            EXPECT_EQ(EmptyParts(write), std::vector<std::string>{})
                << dialog << " " << write.pszHow << ": left empty";
        }
    }
}

// The row's ASCII rack main unit at another address: on the bus and in the rack's block.
void AtRackAddress(SDialogRow& row, const char* address)
{
    std::string from = "0x" + row.rack[kAddress];
    row.bus.replace(row.bus.find(from), from.size(), std::string("0x") + address);
    row.rack[kAddress] = address;
}

// One write of one dialog.
struct SWriteRow {
    SDialogRow row;
    SWriteCase write;
    std::string strName;
};

void PrintTo(const SWriteRow& row, std::ostream* os)
{
    *os << row.strName;
}

std::vector<SWriteRow> WriteRows()
{
    std::vector<SWriteRow> rows;
    for (const SDialogRow& row : EveryDialogRows()) {
        auto found = WriteCases().find(row.name);
        if (found == WriteCases().end()) continue;
        for (const SWriteCase& write : found->second)
            rows.push_back({row, write, row.name + "_" + write.pszHow});
    }
    return rows;
}

// Every ASCII write whose dialog says a text of its own once it is heard has a step in its
// dialog's acknowledgement list (one whose request starts the write), where replies that are no
// acknowledgement are tried on it. Left to the dialogs' own tests are the writes a stale reply
// cannot be tried on (a link that follows another acknowledged write, a write the dialog sends
// again until it is acknowledged) and the rack main unit's writes at another address than its
// row's.
TEST(EveryOutputWriteTable, EveryAcknowledgedWriteHasItsAcknowledgementStep)
{
    const std::vector<SAckStep> steps = AllAckSteps();
    for (const SWriteRow& row : WriteRows()) {
        const SWriteCase& write = row.write;
        if (row.row.eLink != ELinkKind::Ascii || !write.says || write.strSaysHeard.empty() ||
            write.bAfterAnotherWrite || write.bRepeated || write.pszRackAddress)
            continue;
        auto standsForIt = [&](const SAckStep& step) {
            return step.dialog == row.row.name && write.strWrite.starts_with(step.request);
        };
        EXPECT_TRUE(std::ranges::any_of(steps, standsForIt))
            << row.row.name << " lists no acknowledgement step for its write " << write.pszHow
            << " (" << write.strWrite << ")";
    }
}

const SWriteRow& WriteRow(const std::string& name)
{
    static const std::vector<SWriteRow> rows = WriteRows();
    return *std::ranges::find(rows, name, &SWriteRow::strName);
}

// One write under one condition of the line or the module (a fault, a spoil, a foreign reply).
template <class Condition> struct SWriteUnder {
    SWriteRow write;
    Condition under;
    std::string strName;
};

template <class Condition> void PrintTo(const SWriteUnder<Condition>& row, std::ostream* os)
{
    *os << row.strName;
}

template <class Condition>
std::string RunName(const ::testing::TestParamInfo<SWriteUnder<Condition>>& info)
{
    return info.param.strName;
}

// The write's row name and the condition's, as a test name.
std::string RunName(const SWriteRow& write, const std::string& under)
{
    std::string name = write.strName + "_" + under;
    std::ranges::replace_if(
        name, [](char c) { return !std::isalnum(c); }, '_');
    return name;
}

using SFaultRow = SWriteUnder<SWriteFault>;

std::vector<SFaultRow> FaultRows()
{
    std::vector<SFaultRow> rows;
    for (const SWriteRow& write : WriteRows()) {
        for (const SWriteFault& fault : WriteFaults(write.row.eLink)) {
            // A rack slot's checksum is the rack's own setting, and a plain request never
            // carries one.
            bool rack = write.row.eLine == ELineOwnership::Borrowed || !write.row.pBlock;
            if (fault.bChecksum && (write.write.bPlain || rack)) continue;
            bool lineWide =
                fault.eKind == EWriteFault::LineSilent || fault.eKind == EWriteFault::LineSlow;
            bool stale = fault.eKind == EWriteFault::SpoiltReply && fault.eSpoil == ESpoil::Stale;
            if (write.write.bAfterAnotherWrite && (lineWide || stale)) continue;
            rows.push_back({write, fault, RunName(write, fault.pszName)});
        }
    }
    return rows;
}

class CWriteTableFixture : public CEveryDialogFixture {
protected:
    ~CWriteTableFixture() override
    {
        if (m_dlg && m_dlg->IsRunning()) m_dlg->OnCancel();
    }
    // The row's dialog on the writes' module (the checksum on where asked) after its start-up,
    // and the window that carries the writes.
    CDialog& Open(SDialogRow row, const std::vector<const SWriteCase*>& writes, bool checksum)
    {
        const SWriteCase& first = *writes.front();
        if (first.pszBus) row.bus = first.pszBus;
        if (first.pszModule) row.block[kModule] = first.pszModule;
        if (first.pszRackAddress) AtRackAddress(row, first.pszRackAddress);
        if (checksum) {
            row.bus += " checksum=on";
            row.block[kCheck] = "4";
        }
        Prepare(row);
        for (const SWriteCase* write : writes) {
            if (write->prepareModule) write->prepareModule(Module());
        }
        m_dlg = CreateModuleDialog(row.name);
        EXPECT_NE(m_dlg, nullptr);
        m_dlg->Create(row.nTemplate);
        Tick(*m_dlg, kOpenTicks);
        CDialog& target = first.prepare ? first.prepare(*m_dlg) : *m_dlg;
        Tick(target, kPageTicks);
        TakeRequests();
        m_boxes.m_boxes.clear();
        return target;
    }
    CSimModule& Module() { return m_bus.Module(0); }
    static std::function<std::string()> Watch(const SWriteCase& write, CDialog& target)
    {
        if (!write.control) return {};
        return [&write, &target] { return write.control(target); };
    }
    std::function<std::string()> Said(const SWriteCase& write, CDialog& target)
    {
        if (!write.says) return {};
        return [this, &write, &target] { return write.says(target, m_boxes.Texts()); };
    }
    // How often the row's write (or another text of its form) is on the wire.
    static int Count(const std::vector<std::string>& wire, const SWriteRow& row,
                     const std::string* write = nullptr)
    {
        return static_cast<int>(std::ranges::count_if(wire, [&](const std::string& r) {
            return IsTheWrite(r, write ? *write : row.write.strWrite, row.row.eLink);
        }));
    }

    // Enough for every dialog's start-up reads, the analog output's startup values among them.
    static constexpr int kOpenTicks = 16;
    static constexpr int kPageTicks = 6;
    std::unique_ptr<CDialog> m_dlg;
};

class EveryWrite : public CWriteTableFixture, public ::testing::WithParamInterface<SFaultRow> {};

TEST_P(EveryWrite, GoesOutOncePerAnswerUntilHeardOrRefused)
{
    const SWriteRow& row = GetParam().write;
    const SWriteFault& fault = GetParam().under;
    const SWriteCase& write = row.write;
    CDialog& target = Open(row.row, {&write}, fault.bChecksum);
    SWriteRun run = RunWrite(
        target, Module(), m_link, fault, write.strWrite, row.row.eLink, [&] { write.ask(target); },
        Watch(write, target), Said(write, target));
    if (write.bRepeated)
        ExpectRepeatedWriteRun(run, fault, write.strAsked, write.strRefused, write.nRepeatTicks);
    else
        ExpectWriteRun(run, fault, write.strAsked, write.strRefused, write.strHeard);
    if (write.bShownAtClick) ExpectShownFromTheClick(run, fault, write.strAsked);
    if (write.says)
        ExpectWriteText(run, fault, write.strSaysHeard, write.strSaysRefused, write.strSaysGivenUp,
                        write.bRepeated);
    EXPECT_EQ(write.done(Module()), WriteCarriedOut(fault, write.bRepeated));
}

INSTANTIATE_TEST_SUITE_P(, EveryWrite, ::testing::ValuesIn(FaultRows()), RunName<SWriteFault>);

class EveryWriteAnswered : public CWriteTableFixture,
                           public ::testing::WithParamInterface<SWriteRow> {};

// On a line that answers, the write goes out once and is done.
TEST_P(EveryWriteAnswered, GoesOutOnce)
{
    const SWriteRow& row = GetParam();
    const SWriteCase& write = row.write;
    CDialog& target = Open(row.row, {&write}, false);
    write.ask(target);
    Tick(target, kTicksAfter);
    EXPECT_EQ(Count(TakeRequests(), row), 1);
    EXPECT_TRUE(write.done(Module()));
    if (write.control) {
        EXPECT_EQ(write.control(target), write.strHeard.empty() ? write.strAsked : write.strHeard);
    }
    if (write.says) {
        EXPECT_EQ(write.says(target, m_boxes.Texts()), write.strSaysHeard);
    }
}

INSTANTIATE_TEST_SUITE_P(, EveryWriteAnswered, ::testing::ValuesIn(WriteRows()),
                         [](const ::testing::TestParamInfo<SWriteRow>& info) {
                             return info.param.strName;
                         });

class TwoWritesInOneTick : public CWriteTableFixture,
                           public ::testing::WithParamInterface<STwoWrites> {};

void PrintTo(const STwoWrites& two, std::ostream* os)
{
    *os << two.pszDialog;
}

// Two controls written before one tick both reach the module, the first once; and so do two
// whose second is asked while the first, sent into a silent module, waits: the first goes out
// once more once the module answers (a write the dialog repeats until acknowledged, again while
// nothing answers too).
TEST_P(TwoWritesInOneTick, BothReachTheModule)
{
    const STwoWrites& two = GetParam();
    const SWriteRow& first = WriteRow(std::string(two.pszDialog) + "_" + two.pszFirst);
    const SWriteRow& second = WriteRow(std::string(two.pszDialog) + "_" + two.pszSecond);
    auto bus = [](const SWriteRow& row) {
        return std::string(row.write.pszBus ? row.write.pszBus : "");
    };
    ASSERT_EQ(bus(first), bus(second)) << "one module for both";
    for (bool firstWaits : {false, true}) {
        SCOPED_TRACE(firstWaits ? "the first waits" : "one tick");
        m_bus = CSimBus{};
        CDialog& target = Open(first.row, {&first.write, &second.write}, false);
        first.write.ask(target);
        if (firstWaits) {
            Module().Faults().nSilentAfter = 0;
            for (int i = 0; i < 10 && Count(m_link.Requests(), first) == 0; ++i) Tick(target);
            ASSERT_EQ(Count(m_link.Requests(), first), 1);
        }
        second.write.ask(target);
        if (firstWaits) {
            Tick(target, 2);
            Module().Faults() = {};
        }
        Tick(target, 12);
        std::vector<std::string> wire = TakeRequests();
        if (firstWaits && first.write.bRepeated)
            EXPECT_GE(Count(wire, first), 2);
        else
            EXPECT_EQ(Count(wire, first), firstWaits ? 2 : 1);
        EXPECT_GE(Count(wire, second), 1);
        EXPECT_TRUE(first.write.done(Module()));
        EXPECT_TRUE(second.write.done(Module()));
        for (const SWriteCase* write : {&first.write, &second.write}) {
            if (write->control && !(two.bOneField && write == &first.write)) {
                EXPECT_EQ(write->control(target),
                          write->strHeard.empty() ? write->strAsked : write->strHeard)
                    << write->pszHow;
            }
        }
        m_dlg->OnCancel();
        m_dlg.reset();
    }
}

INSTANTIATE_TEST_SUITE_P(, TwoWritesInOneTick, ::testing::ValuesIn(kTwoWrites),
                         [](const ::testing::TestParamInfo<STwoWrites>& info) {
                             return std::string(info.param.pszDialog) + "_" + info.param.pszFirst;
                         });

// ---- what the module never reported is never written

using SUnreadRow = SWriteUnder<ESpoil>;

std::vector<SUnreadRow> UnreadRows()
{
    std::vector<SUnreadRow> rows;
    for (const SWriteRow& write : WriteRows()) {
        for (ESpoil spoil : {ESpoil::Silent, ESpoil::Refused}) {
            rows.push_back({write, spoil, RunName(write, SpoilName(spoil))});
        }
    }
    return rows;
}

class EveryWriteUnread : public CWriteTableFixture,
                         public ::testing::WithParamInterface<SUnreadRow> {
protected:
    // Runs what the operator does; a control the dialog keeps disabled (or a page it never shows)
    // is no failure here: the write then cannot go out at all.
    static void Tolerating(const std::function<void()>& action)
    {
        ::testing::TestPartResultArray ignored;
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &ignored);
        action();
    }
    // The requests of the operator's write with every read of the dialog unanswered (as the row's
    // spoil says) from its opening on: any request the dialog did not send before the operator
    // asked is the write, whatever values it carries.
    std::vector<std::string> WriteMade()
    {
        const SWriteRow& row = GetParam().write;
        const SWriteCase& write = row.write;
        SDialogRow dialog = row.row;
        if (write.pszBus) dialog.bus = write.pszBus;
        if (write.pszModule) dialog.block[kModule] = write.pszModule;
        if (write.pszRackAddress) AtRackAddress(dialog, write.pszRackAddress);
        Prepare(dialog);
        if (write.prepareModule) write.prepareModule(Module());
        CSpoiltLine unanswered(GetParam().under, [](const std::string&) { return true; });
        m_dlg = CreateModuleDialog(dialog.name);
        EXPECT_NE(m_dlg, nullptr);
        if (!m_dlg) return {};
        m_dlg->Create(dialog.nTemplate);
        // Long enough for every read to be given up and asked again once more.
        Tick(*m_dlg, kOpenTicks + kTicksAfter);
        CDialog* target = m_dlg.get();
        Tolerating([&] { target = write.prepare ? &write.prepare(*m_dlg) : m_dlg.get(); });
        Tick(*target, kPageTicks + kTicksAfter);
        std::vector<std::string> before = TakeRequests();
        m_boxes.m_boxes.clear();
        Tolerating([&] { write.ask(*target); });
        Tick(*target, kTicksAfter);
        std::vector<std::string> made;
        for (const std::string& request : TakeRequests()) {
            if (std::ranges::find(before, request) == before.end()) made.push_back(request);
        }
        return made;
    }
};

// With every read of the dialog unanswered from its opening on (silent, or refused), the operator's
// write goes out only where it carries nothing the module reported.
TEST_P(EveryWriteUnread, GoesOutOnlyWhereItCarriesNothingReported)
{
    std::vector<std::string> made = WriteMade();
    if (!GetParam().write.write.bOperatorOnly) {
        EXPECT_EQ(made, std::vector<std::string>{}) << "a write carried what was never reported";
    }
}

INSTANTIATE_TEST_SUITE_P(, EveryWriteUnread, ::testing::ValuesIn(UnreadRows()), RunName<ESpoil>);

// ---- a write the module missed waits for the module's own reply to a poll

// What answers every request of the dialog once the module has missed the write.
enum class EForeignReply {
    AckAlone,     // "!AA" and nothing more: a write's acknowledgement, no reading
    PromptAlone,  // ">" alone
    OtherAddress, // the reply of the module at the next address up (Modbus: the next slave)
};

const char* ForeignReplyName(EForeignReply reply)
{
    static const char* const names[] = {"ack alone", "prompt alone", "other address"};
    return names[static_cast<int>(reply)];
}

using SHeldRow = SWriteUnder<EForeignReply>;

std::vector<SHeldRow> HeldRows()
{
    using R = EForeignReply;
    std::vector<SHeldRow> rows;
    for (const SWriteRow& write : WriteRows()) {
        // A write its dialog sends again at once until it is acknowledged waits for no poll: its
        // repeats are the module's own protocol (EveryWrite tries them).
        if (write.write.bRepeated) continue;
        std::vector<R> replies;
        if (write.row.eLink == ELinkKind::Ascii) replies = {R::AckAlone, R::PromptAlone};
        // The digital I/O module answers its status read with "!" and the data, without its
        // address: there the next module's reply reads as its own, and the core takes it so.
        if (write.row.name != "CM6373") replies.push_back(R::OtherAddress);
        for (R reply : replies) {
            rows.push_back({write, reply, RunName(write, ForeignReplyName(reply))});
        }
    }
    return rows;
}

class EveryHeldWrite : public CWriteTableFixture, public ::testing::WithParamInterface<SHeldRow> {
protected:
    // Asks for the write on the open dialog and ticks until it went out: its first send never
    // reaches the module, and line noise comes back.
    void MissTheWrite(CDialog& target, const SWriteRow& row)
    {
        const SWriteCase& write = row.write;
        bool ascii = row.row.eLink == ELinkKind::Ascii;
        CSpoiltLine missed(
            ESpoil::Unheard,
            ascii ? write.strWrite : Trim(BytesToHexText(HexTextToBytes(write.strWrite))), 1);
        missed.HideFrom(m_bus);
        write.ask(target);
        for (int i = 0; i < kFaultTicks && missed.Left() > 0; ++i) Tick(target);
        ASSERT_EQ(missed.Left(), 0) << "the write never went out";
    }
    // Ticks until count requests, whatever they were, got the foreign reply (a dialog may pause
    // between its requests).
    void AnswerForeign(CDialog& target, const SHeldRow& held, int count)
    {
        std::optional<CQuotedLine> alone;
        std::optional<CSpoiltLine> other;
        if (held.under == EForeignReply::OtherAddress) {
            other.emplace(ESpoil::OtherAddress, [](const std::string&) { return true; });
        } else {
            std::string address = held.write.write.strWrite.substr(1, 2);
            alone.emplace("", held.under == EForeignReply::AckAlone ? "!" + address : ">", INT_MAX);
        }
        auto given = [&] { return alone ? alone->Given() : other->Spoilt(); };
        for (int i = 0; i < kFaultTicks && given() < count; ++i) Tick(target);
        ASSERT_GE(given(), count) << "the dialog sent nothing after the write";
    }
};

// The module never hears the write's first send. While every reply after it is an acknowledgement
// alone or another module's reply, no poll of the module is answered and the write waits. Two
// such replies leave every read a try: the first poll the module then answers itself sends the
// write once more, and the module carries it out. Most dialogs ask a read met by foreign replies
// again at once and turn to their queue only once its third send is given up: with one foreign
// reply after that, the write waits there too (and may have lost the read it carries).
TEST_P(EveryHeldWrite, GoesOutAgainOnlyOnceTheModuleAnsweredAPollItself)
{
    const SWriteRow& row = GetParam().write;
    for (int foreign : {kWriteTries - 1, kWriteTries + 1}) {
        SCOPED_TRACE(Format("%d foreign replies", foreign));
        m_bus = CSimBus{};
        CDialog& target = Open(row.row, {&row.write}, false);
        ASSERT_NO_FATAL_FAILURE(MissTheWrite(target, row));
        ASSERT_NO_FATAL_FAILURE(AnswerForeign(target, GetParam(), foreign));
        EXPECT_EQ(Count(TakeRequests(), row), 1)
            << "sent again while no poll of the module was answered";
        EXPECT_FALSE(row.write.done(Module()));
        if (foreign < kWriteTries) {
            Tick(target, kTicksAfter);
            EXPECT_EQ(Count(TakeRequests(), row), 1)
                << "once the module answered a poll itself, once more";
            EXPECT_TRUE(row.write.done(Module()));
        }
        m_dlg->OnCancel();
        m_dlg.reset();
    }
}

INSTANTIATE_TEST_SUITE_P(, EveryHeldWrite, ::testing::ValuesIn(HeldRows()), RunName<EForeignReply>);

// ---- a write built from a read the module answered and then refused, or left unanswered

std::vector<SUnreadRow> ReportedWriteRows()
{
    std::vector<SUnreadRow> rows = UnreadRows();
    std::erase_if(rows, [](const SUnreadRow& row) { return row.write.write.bOperatorOnly; });
    return rows;
}

class EveryWriteAfterALostRead : public EveryWriteUnread {
protected:
    struct SOutcome {
        std::vector<std::string> steady; // the requests of the dialog running, before the fault
        bool bWrote = false;
    };
    // The row's dialog runs with its module answering, but for the read, spoilt as the row says
    // for good: from the opening, or once the dialog has run a while. Then the operator asks for
    // the write: did it go out?
    SOutcome Run(const std::optional<std::string>& read, bool fromOpening)
    {
        const SWriteRow& row = GetParam().write;
        const SWriteCase& write = row.write;
        SDialogRow dialog = row.row;
        if (write.pszBus) dialog.bus = write.pszBus;
        if (write.pszModule) dialog.block[kModule] = write.pszModule;
        if (write.pszRackAddress) AtRackAddress(dialog, write.pszRackAddress);
        m_bus = CSimBus{};
        Prepare(dialog);
        if (write.prepareModule) write.prepareModule(Module());
        std::optional<CSpoiltLine> line;
        auto spoil = [&] { line.emplace(GetParam().under, *read, INT_MAX); };
        if (read && fromOpening) spoil();
        m_dlg = CreateModuleDialog(dialog.name);
        SOutcome outcome;
        EXPECT_NE(m_dlg, nullptr);
        if (!m_dlg) return outcome;
        m_dlg->Create(dialog.nTemplate);
        Tick(*m_dlg, kOpenTicks);
        CDialog* target = m_dlg.get();
        Tolerating([&] { target = write.prepare ? &write.prepare(*m_dlg) : m_dlg.get(); });
        TakeRequests();
        Tick(*target, kPageTicks);
        outcome.steady = TakeRequests();
        if (read && !fromOpening) spoil();
        // Long enough for a read to be given up after its tries.
        Tick(*target, kTicksAfter);
        TakeRequests();
        Tolerating([&] { write.ask(*target); });
        Tick(*target, kTicksAfter);
        outcome.bWrote = Count(TakeRequests(), row) > 0;
        if (m_dlg->IsRunning()) m_dlg->OnCancel();
        m_dlg.reset();
        CloseLine();
        return outcome;
    }
};

// Each read the dialog asks while it runs, refused or left unanswered for good after the module
// answered it: a write that sends nothing while that read was never answered (it carries what the
// read reported) sends nothing once it is lost either. The value before holds no longer.
TEST_P(EveryWriteAfterALostRead, SendsNothingWhereANeverAnsweredReadSendsNothing)
{
    const SWriteRow& row = GetParam().write;
    SOutcome good = Run(std::nullopt, false);
    ASSERT_TRUE(good.bWrote) << "the write does not go out on a line that answers";
    std::set<std::string> reads;
    for (const std::string& request : good.steady) {
        if (!IsTheWrite(request, row.write.strWrite, row.row.eLink)) reads.insert(request);
    }
    for (const std::string& read : reads) {
        SCOPED_TRACE(read);
        if (Run(read, true).bWrote) continue; // the write carries nothing of it
        EXPECT_FALSE(Run(read, false).bWrote)
            << "the write carried what the read reported before the module "
            << (GetParam().under == ESpoil::Refused ? "refused it" : "fell silent to it");
    }
}

INSTANTIATE_TEST_SUITE_P(, EveryWriteAfterALostRead, ::testing::ValuesIn(ReportedWriteRows()),
                         RunName<ESpoil>);

// ---- a write after another master changed the module

// The module's request of another master (its own write's form), given to it.
void Change(CSimModule& module, const char* change)
{
    std::string request = change;
    if (module.Protocol() == ESimProtocol::Rtu) {
        std::vector<BYTE> frame = RtuFramed(HexTextToBytes(change));
        request.assign(frame.begin(), frame.end());
    }
    ASSERT_TRUE(module.Answer(module.Protocol(), request, 0)) << change;
}

std::vector<SWriteRow> ChangedModuleRows()
{
    std::vector<SWriteRow> rows = WriteRows();
    std::erase_if(rows, [](const SWriteRow& row) { return !row.write.pszChange; });
    for (SWriteRow& row : rows) {
        SWriteCase& write = row.write;
        if (!write.bChangeBeforeOpening) continue;
        write.prepareModule = [before = write.prepareModule,
                               change = write.pszChange](CSimModule& module) {
            if (before) before(module);
            Change(module, change);
        };
    }
    return rows;
}

class EveryWriteOfAChangedModule : public CWriteTableFixture,
                                   public ::testing::WithParamInterface<SWriteRow> {};

// The module holds another state than the simulator's default and the search row, changed by
// another master (or its host watchdog) while the dialog runs, or before it opens where the dialog
// reads that state at opening only: the write carries what the module reported last with the
// operator's change only, never what it held before.
TEST_P(EveryWriteOfAChangedModule, CarriesWhatTheModuleReportedLast)
{
    const SWriteRow& row = GetParam();
    const SWriteCase& write = row.write;
    CDialog& target = Open(row.row, {&write}, false);
    if (!write.bChangeBeforeOpening) {
        Change(Module(), write.pszChange);
        Tick(target, kTicksAfter);
        TakeRequests();
    }
    write.ask(target);
    Tick(target, kTicksAfter);
    std::vector<std::string> wire = TakeRequests();
    EXPECT_EQ(Count(wire, row, &write.strChanged), 1) << ::testing::PrintToString(wire);
    EXPECT_EQ(Count(wire, row), 0) << "the write carried what the module held before";
}

INSTANTIATE_TEST_SUITE_P(, EveryWriteOfAChangedModule, ::testing::ValuesIn(ChangedModuleRows()),
                         [](const ::testing::TestParamInfo<SWriteRow>& info) {
                             return info.param.strName;
                         });

} // namespace
