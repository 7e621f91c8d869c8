// The replies the documentation quotes for the analog-input, bridge-input and thermocouple dialogs,
// and the reads they need before they go on (QuotedReplies.h).
#include "QuotedReplies.h"

#include "Clock.h"
#include "Presses.h"
#include "Resource.h"
#include "SimAnalogInput.h"
#include "SimBridgeInput.h"
#include "UiDriver.h"
#include "analog_input/AnalogInputIds.h"
#include "thermocouple/ThermocoupleIds.h"

#include <initializer_list>
#include <memory>
#include <span>

namespace {

using Shown = std::function<std::string(CDialog&)>;
using Press = std::function<void(CDialog&)>;

// The models a row needs where its dialog's every-dialog row has another.
inline constexpr const char* kAiSingle = "6385 1 9600 ascii";
inline constexpr const char* kAiPerChannel = "9384P 1 9600 ascii";
inline constexpr const char* kTcSingle = "4388 0x10 9600 ascii";
inline constexpr const char* kTcPerChannel = "4386A 0x10 9600 ascii";
// The bridge input with its outputs CH2 and CH3 on.
inline constexpr const char* kBridgeOutputs6 = "6387 6 9600 ascii outputs=6";

// The texts of controls, one after another.
Shown TextsOf(std::initializer_list<int> ids)
{
    std::vector<int> controls(ids);
    return [controls](CDialog& dlg) {
        std::string texts;
        for (size_t i = 0; i < controls.size(); ++i)
            texts += (i ? "|" : "") + dlg.GetDlgItemText(controls[i]);
        return texts;
    };
}

// Lamps: "R" lit, "W" dark, "G" not in use.
Shown LampsOf(std::initializer_list<int> ids)
{
    std::vector<int> lamps(ids);
    return [lamps](CDialog& dlg) {
        std::string shown;
        for (int id : lamps) {
            HICON icon = dlg.GetDlgItemAs<CStatic>(id)->GetIcon();
            shown += icon == IDI_LAMP_ON ? "R" : icon == IDI_LAMP_OFF ? "W" : "G";
        }
        return shown;
    };
}

// Eight enable boxes: "1" ticked, "0" not, CH0 first.
Shown BoxesOf(std::span<const int, 8> ids)
{
    std::vector<int> boxes(ids.begin(), ids.end());
    return [boxes](CDialog& dlg) {
        std::string marks;
        for (int id : boxes) marks += dlg.IsDlgButtonChecked(id) ? '1' : '0';
        return marks;
    };
}

// Both shown one after the other.
Shown Both(Shown first, Shown second)
{
    return [first, second](CDialog& dlg) { return first(dlg) + "|" + second(dlg); };
}

// The row of a list that begins with a text.
Shown ListRowOf(int id, std::string start)
{
    return [id, start](CDialog& dlg) {
        for (const std::string& row : ui::Rows(dlg, id))
            if (row.starts_with(start)) return row;
        return std::string();
    };
}

// A press whose outcome a message box shows: the boxes from the press on are kept, and the row
// shows the last one's text.
struct SBoxOutcome {
    Press press;
    Shown shown;
};
SBoxOutcome BoxAfter(Press press)
{
    auto recorder = std::make_shared<std::unique_ptr<ui::CMessageBoxRecorder>>();
    return {[recorder, press](CDialog& dlg) {
                *recorder = std::make_unique<ui::CMessageBoxRecorder>();
                press(dlg);
            },
            [recorder](CDialog&) {
                std::vector<std::string> texts;
                if (*recorder) texts = (*recorder)->Texts();
                recorder->reset();
                return texts.empty() ? std::string() : texts.back();
            }};
}

// A calibration button pressed a while before its request goes out: the dialog counts a reply
// only then.
Press CalibrationPress(int button)
{
    return [button](CDialog& dlg) {
        ASSERT_TRUE(ui::Click(dlg, button));
        Sleep(500);
    };
}

// Both alarm limits typed, then "AlarmValue Setting".
Press AiLimitsSetting(const char* high, const char* low)
{
    return [=](CDialog& dlg) {
        ASSERT_TRUE(ui::Type(dlg, IDC_AI_HIGH_LIMIT, high));
        ASSERT_TRUE(ui::Type(dlg, IDC_AI_LOW_LIMIT, low));
        ASSERT_TRUE(ui::Click(dlg, IDC_AI_ALARM_VALUE));
    };
}

// The configuration written with the boxes as they stand, and the box that answers it.
SQuotedReply Configuration(const char* dialog, int button, const char* request, const char* reply,
                           const char* expected)
{
    SBoxOutcome outcome = BoxAfter(Clicks(button));
    return {.dialog = dialog,
            .name = std::string("Configuration") + (reply[0] == '!' ? "Heard" : "Refused"),
            .press = outcome.press,
            .request = request,
            .reply = reply,
            .shown = outcome.shown,
            .expected = expected,
            .ticks = 4};
}

inline constexpr const char* kConfigurationOk = "Setting Configuration OK!";
inline constexpr const char* kInitText =
    "Setting Configuration Error! \r\n Please Connect Init* to GND!";

// The eight-channel analog-input dialog over ASCII.
std::vector<SQuotedReply> Ai8Replies()
{
    return {
        // "!AAVV": CH4 to CH7 in the first digit, CH0 to CH3 in the second.
        {.dialog = "CM6384",
         .name = "EnableMask",
         .request = "$016",
         .reply = "!0181",
         .shown = BoxesOf(kAiCheckIds),
         .expected = "10000001"},
        // Refused, it marks no channel.
        {.dialog = "CM6384",
         .name = "EnableMaskRefused",
         .request = "$016",
         .reply = "?01",
         .shown = BoxesOf(kAiCheckIds),
         .expected = "00000000"},
        // "!AATTCCFF": bit 1 of the format byte's high digit is the conversion mode.
        {.dialog = "CM6384",
         .name = "ConfigurationRead",
         .request = "$012",
         .reply = "!01080620",
         .shown = TextsOf({IDC_AI_MODE, IDC_AI_STATUS}),
         .expected = "Fast(12Bits)|Ready!"},
        {.dialog = "CM6384",
         .name = "ConfigurationReadRefused",
         .request = "$012",
         .reply = "?01",
         .shown = TextsOf({IDC_AI_MODE, IDC_AI_STATUS}),
         .expected = "Normal(16Bits)|Error!"},
        {.dialog = "CM6384",
         .name = "Readings",
         .request = "#01",
         .reply = ">+01.234-00.500+02.000-03.000+04.000-05.000+06.000-07.000",
         .shown = TextsOf({kAiValueIds[0], kAiValueIds[1], kAiValueIds[7]}),
         .expected = "+01.234|-00.500|-07.000"},
        // The reply's first character decides how it is cut, not the row's data format.
        {.dialog = "CM6384",
         .name = "HexReadingsWhereTheRowSaysEngineeringUnits",
         .request = "#01",
         .reply = ">0A1B0C2D0E3F1A2B1C2D1E3F2A2B2C2D",
         .shown = TextsOf({kAiValueIds[0], kAiValueIds[1], kAiValueIds[7]}),
         .expected = "0A1B|0C2D|2C2D"},
        {.dialog = "CM6384",
         .name = "MaskWrite",
         .press = Clicks(kAiCheckIds[1]),
         .request = "$015",
         .reply = "!01",
         .shown = TextsOf({IDC_AI_STATUS}),
         .expected = "Ready!",
         .ticks = 2},
        {.dialog = "CM6384",
         .name = "MaskWriteRefused",
         .press = Clicks(kAiCheckIds[1]),
         .request = "$015",
         .reply = "?01",
         .shown = TextsOf({IDC_AI_STATUS}),
         .expected = "Error!",
         .ticks = 2},
        // "!AACiRrr": characters 6 and 7 choose the CH Type row.
        {.dialog = "CM6384",
         .name = "ChannelType4384A",
         .bus = kAiPerChannel,
         .model = "4384A",
         .request = "$018C0",
         .reply = "!01C0R0A",
         .shown = TextsOf({IDC_AI_CH_TYPE}),
         .expected = "+/-1V"},
        // Refused, the CH Type box keeps its position.
        {.dialog = "CM6384",
         .name = "ChannelTypeRefused4384A",
         .bus = kAiPerChannel,
         .model = "4384A",
         .request = "$018C0",
         .reply = "?01",
         .shown = TextsOf({IDC_AI_CH_TYPE}),
         .expected = ""},
        Configuration("CM6384", IDC_AI_SETTING, "%01", "!01", kConfigurationOk),
        Configuration("CM6384", IDC_AI_SETTING, "%01", "?01", kInitText),
    };
}

// The single-channel models of the analog-input dialog: limits, alarm mode, outputs.
std::vector<SQuotedReply> AiSingleReplies()
{
    auto single = [](SQuotedReply row) {
        row.dialog = "CM6384";
        row.bus = kAiSingle;
        row.model = "4385";
        return row;
    };
    return {
        single({.name = "Reading4385",
                .request = "#01",
                .reply = ">+05.123",
                .shown = TextsOf({kAiValueIds[0]}),
                .expected = "+05.123"}),
        single({.name = "HighLimit4385",
                .request = "@01RH",
                .reply = "!01+05.000",
                .shown = TextsOf({IDC_AI_HIGH_LIMIT}),
                .expected = "+05.000"}),
        single({.name = "LowLimit4385",
                .request = "@01RL",
                .reply = "!01-05.000",
                .shown = TextsOf({IDC_AI_LOW_LIMIT}),
                .expected = "-05.000"}),
        // "2" at character 3 and "00" at characters 4-5: "Latch", both lamps off.
        single({.name = "LatchBothOff4385",
                .request = "@01DI",
                .reply = "!0120000",
                .shown = Both(TextsOf({IDC_AI_ALARM_MODE}), LampsOf({IDC_AI_LAMP0, IDC_AI_LAMP1})),
                .expected = "Latch|WW"}),
        // The output read shows its reply whole in the status field.
        single({.name = "BothOutputsOn4385",
                .request = "@01DI",
                .reply = "!0100300",
                .shown = Both(LampsOf({IDC_AI_LAMP0, IDC_AI_LAMP1}), TextsOf({IDC_AI_STATUS})),
                .expected = "RR|!0100300"}),
        // A refused output read shows the refusal, and the cycle goes on.
        single({.name = "OutputReadRefused4385",
                .request = "@01DI",
                .reply = "?01",
                .shown = TextsOf({IDC_AI_STATUS}),
                .expected = "?01"}),
        single({.name = "LimitsWritten4385",
                .press = AiLimitsSetting("+05.000", "-05.000"),
                .request = "@01HI",
                .reply = "!01",
                .shown = TextsOf({IDC_AI_STATUS}),
                .expected = "Ready",
                .ticks = 4}),
        single({.name = "OutputsWritten4385",
                .press = ClickLamp(IDC_AI_LAMP0),
                .request = "@01DO",
                .reply = "!01",
                .shown = TextsOf({IDC_AI_STATUS}),
                .expected = "Ready!",
                .ticks = 2}),
        single({.name = "OutputsRefused4385",
                .press = ClickLamp(IDC_AI_LAMP0),
                .request = "@01DO",
                .reply = "?01",
                .shown = Both(TextsOf({IDC_AI_STATUS}), LampsOf({IDC_AI_LAMP0})),
                .expected = "Error!|W",
                .ticks = 2}),
        single({.name = "ModeWritten4385",
                .press = ChooseAndClick(IDC_AI_ALARM_MODE, 1, IDC_AI_ALARM_TYPE),
                .request = "@01EAM",
                .reply = "!01",
                .shown = TextsOf({IDC_AI_STATUS}),
                .expected = "Ready!",
                .ticks = 2}),
    };
}

// The analog-input dialog over Modbus RTU.
std::vector<SQuotedReply> AiModbusReplies()
{
    return {
        {.dialog = "CM6384Modbus",
         .name = "Readings",
         .request = "01 03 00 00",
         .reply = "01 03 10 00 05 7F FF 00 00 00 00 00 00 00 00 00 00 00 00",
         .shown = TextsOf({kAiValueIds[0], kAiValueIds[1], kAiValueIds[2]}),
         .expected = "05|7fff|00"},
        // After answered polls: an exception leaves no channel a value, and a reply of four
        // registers gives CH0 to CH3 theirs and CH4 to CH7 none.
        {.dialog = "CM6384Modbus",
         .name = "Exception",
         .request = "01 03 00 00",
         .reply = "01 83 02",
         .shown = TextsOf({kAiValueIds[0], kAiValueIds[7]}),
         .expected = "|",
         .after = 2},
        {.dialog = "CM6384Modbus",
         .name = "FourRegisters",
         .request = "01 03 00 00",
         .reply = "01 03 08 00 05 7F FF 00 00 00 01",
         .shown = TextsOf({kAiValueIds[0], kAiValueIds[3], kAiValueIds[4], kAiValueIds[7]}),
         .expected = "05|01||",
         .after = 2},
    };
}

// The single-channel Modbus input with digital I/O.
std::vector<SQuotedReply> Ai6385pReplies()
{
    auto row = [](const char* name, const char* bus, const char* request, const char* reply,
                  Shown shown, const char* expected) {
        return SQuotedReply{.dialog = "C6385pModbus",
                            .name = name,
                            .bus = bus,
                            .request = request,
                            .reply = reply,
                            .shown = std::move(shown),
                            .expected = expected};
    };
    const char* volts10 = "6385P 1 9600 rtu";
    const char* volts1 = "6385P 1 9600 rtu type=0A";
    const char* millivolts500 = "6385P 1 9600 rtu type=0B";
    return {
        row("Range", volts10, "01 03 00 C8", "01 03 02 00 0A", TextsOf({IDC_6385_RANGE}),
            "-1 to +1V"),
        row("Value", volts1, "01 03 00 00", "01 03 02 40 00",
            Both(TextsOf({IDC_6385_VALUE}), ListRowOf(IDC_6385_LIST, "40001")),
            "-0.499992|40001         CH0             16384"),
        row("ValueLowest", volts10, "01 03 00 00", "01 03 02 00 00", TextsOf({IDC_6385_VALUE}),
            "-10.000000"),
        row("ValueHighest", volts10, "01 03 00 00", "01 03 02 FF FF", TextsOf({IDC_6385_VALUE}),
            "10.000000"),
        row("ValueMillivolts", millivolts500, "01 03 00 00", "01 03 02 00 00",
            TextsOf({IDC_6385_VALUE}), "-500.000000"),
        row("Input", volts10, "01 01 00 00", "01 01 01 01",
            Both(LampsOf({IDC_6385_INPUT_LAMP}), ListRowOf(IDC_6385_LIST, "10001")),
            "R|10001         CH3             1"),
        row("Outputs", volts10, "01 01 00 10", "01 01 01 02",
            LampsOf({IDC_6385_DIO0_LAMP, IDC_6385_DIO1_LAMP}), "WR"),
    };
}

// The bridge-input dialog.
std::vector<SQuotedReply> BridgeReplies()
{
    return {
        {.dialog = "CM6387",
         .name = "Input",
         .request = "#06",
         .reply = ">+01.234",
         .shown = TextsOf({IDC_BRIDGE_INPUT}),
         .expected = "+01.234"},
        {.dialog = "CM6387",
         .name = "Excitation",
         .request = "$066",
         .reply = "!06+05.000",
         .shown = TextsOf({IDC_BRIDGE_EXCITATION}),
         .expected = "+05.000"},
        // "A" at index 5 lights DO CH2 and CH4, "1" at index 7 DI CH1.
        {.dialog = "CM6387",
         .name = "Lamps",
         .request = "@06DI",
         .reply = "!0600A01",
         .shown = LampsOf({kBridgeDoLampIds[0], kBridgeDoLampIds[1], kBridgeDoLampIds[2],
                           kBridgeDoLampIds[3], kBridgeDiLampIds[0]}),
         .expected = "WRWRR"},
        // A refused output write is not reported: the lamp shows the module's state.
        {.dialog = "CM6387",
         .name = "OutputsRefused",
         .press = ClickLamp(kBridgeDoLampIds[0]),
         .request = "@06DO",
         .reply = "?06",
         .shown = LampsOf({kBridgeDoLampIds[0]}),
         .expected = "W",
         .ticks = 4},
        Configuration("CM6387", IDC_AI_SETTING, "%06", "!06", kConfigurationOk),
        Configuration("CM6387", IDC_AI_SETTING, "%06", "?06", kInitText),
    };
}

// The thermocouple dialog's eight channels, and its cold junction.
std::vector<SQuotedReply> Tc8Replies()
{
    return {
        // "!AAVV": CH4 to CH7 ticked, CH0 to CH3 as they were.
        {.dialog = "CM6386",
         .name = "EnableMask",
         .request = "$106",
         .reply = "!10F0",
         .shown = BoxesOf(kTcCheckIds),
         .expected = "00001111"},
        // A lower-case hex digit is that digit; any other character makes the reply no mask.
        {.dialog = "CM6386",
         .name = "EnableMaskLowerCase",
         .request = "$106",
         .reply = "!10a5",
         .shown = BoxesOf(kTcCheckIds),
         .expected = "10100101"},
        {.dialog = "CM6386",
         .name = "EnableMaskNotHex",
         .request = "$106",
         .reply = "!10G5",
         .shown = BoxesOf(kTcCheckIds),
         .expected = "00000000"},
        // Three fields from a signed reply; the channels it carries none for show nothing.
        {.dialog = "CM6386",
         .name = "ThreeReadings",
         .request = "#10",
         .reply = ">+025.50+001.25-010.00",
         .shown = TextsOf({kTcValueIds[0], kTcValueIds[1], kTcValueIds[2], kTcValueIds[3]}),
         .expected = "+025.50|+001.25|-010.00|"},
        {.dialog = "CM6386",
         .name = "EightReadings",
         .request = "#10",
         .reply = ">+0100.0+0200.0+0300.0+0400.0+0500.0+0600.0+0700.0-0080.0",
         .shown = TextsOf({kTcValueIds[0], kTcValueIds[7]}),
         .expected = "+0100.0|-0080.0"},
        // The reply's first character decides how it is cut, not the row's data format: hex
        // readings four digits each where the row says engineering units, and the reverse.
        {.dialog = "CM6386",
         .name = "HexReadingsWhereTheRowSaysEngineeringUnits",
         .request = "#10",
         .reply = ">0A1B0C2D0E3F1A2B1C2D1E3F2A2B2C2D",
         .shown = TextsOf({kTcValueIds[0], kTcValueIds[7]}),
         .expected = "0A1B|2C2D"},
        {.dialog = "CM6386",
         .name = "SignedReadingsWhereTheRowSaysHex",
         .request = "#10",
         .reply = ">+0100.0+0200.0+0300.0+0400.0+0500.0+0600.0+0700.0-0080.0",
         .shown = TextsOf({kTcValueIds[0], kTcValueIds[7]}),
         .expected = "+0100.0|-0080.0",
         .format = "2"},
        // Signs past the eighth stay inside the eighth field.
        {.dialog = "CM6386",
         .name = "NineReadings",
         .request = "#10",
         .reply = ">+0100.0+0200.0+0300.0+0400.0+0500.0+0600.0+0700.0-0080.0+0090.0",
         .shown = TextsOf({kTcValueIds[0], kTcValueIds[6], kTcValueIds[7]}),
         .expected = "+0100.0|+0700.0|-0080.0+0090.0"},
        {.dialog = "CM6386",
         .name = "MaskWrite",
         .press = Clicks(kTcCheckIds[1]),
         .request = "$105",
         .reply = "!10",
         .shown = TextsOf({IDC_TC_CJC_STATUS}),
         .expected = "Ready!",
         .ticks = 2},
        {.dialog = "CM6386",
         .name = "MaskWriteRefused",
         .press = Clicks(kTcCheckIds[1]),
         .request = "$105",
         .reply = "?10",
         .shown = TextsOf({IDC_TC_CJC_STATUS}),
         .expected = "Error!",
         .ticks = 2},
        {.dialog = "CM6386",
         .name = "CjcZero",
         .press = Clicks(IDC_TC_CJC_ZERO),
         .request = "$109",
         .reply = "!10",
         .shown = TextsOf({IDC_TC_CJC_STATUS}),
         .expected = "Ready.",
         .ticks = 2},
        {.dialog = "CM6386",
         .name = "CoefficientWrite",
         .press = Clicks(IDC_TC_COEFFICIENT_WRITE),
         .request = "~10L",
         .reply = "!10",
         .shown = TextsOf({IDC_TC_CJC_STATUS}),
         .expected = "Ready.",
         .ticks = 2},
        // The reads of the cold junction show their replies whole.
        {.dialog = "CM6386",
         .name = "Temperature",
         .press = Clicks(IDC_TC_TEMPERATURE),
         .request = "$103",
         .reply = ">+025.00",
         .shown = TextsOf({IDC_TC_CJC_STATUS}),
         .expected = ">+025.00",
         .ticks = 2},
        {.dialog = "CM6386",
         .name = "ReadCjc",
         .press = Clicks(IDC_TC_READ_CJC),
         .request = "$10J",
         .reply = "!10+0010",
         .shown = TextsOf({IDC_TC_CJC_STATUS}),
         .expected = "!10+0010",
         .ticks = 2},
        {.dialog = "CM6386",
         .name = "CoefficientRead",
         .press = Clicks(IDC_TC_COEFFICIENT_READ),
         .request = "$10L",
         .reply = "!102710",
         .shown = TextsOf({IDC_TC_CJC_STATUS}),
         .expected = "!102710",
         .ticks = 2},
        Configuration("CM6386", IDC_TC_SETTING, "%10", "!10", kConfigurationOk),
        Configuration("CM6386", IDC_TC_SETTING, "%10", "?10", kInitText),
    };
}

// The 4386A: calibration and channel types.
std::vector<SQuotedReply> TcPerChannelReplies()
{
    auto perChannel = [](SQuotedReply row) {
        row.dialog = "CM6386";
        if (row.bus.empty()) row.bus = kTcPerChannel;
        row.model = "4386A";
        return row;
    };
    return {
        perChannel({.name = "Calibrate4386A",
                    .press = Clicks(IDC_TC_CALIBRATE),
                    .request = "$109",
                    .reply = "!10",
                    .shown = Both(TextsOf({IDC_TC_STATUS}),
                                  [](CDialog& dlg) {
                                      return std::string(
                                          dlg.GetDlgItem(IDC_TC_ZERO)->IsWindowEnabled() ? "usable"
                                                                                         : "");
                                  }),
                    .expected = "Ready.|usable",
                    .ticks = 2}),
        // A refusal ends it: "Error!", and zero and span are not usable.
        perChannel({.name = "CalibrateRefused4386A",
                    .press = Clicks(IDC_TC_CALIBRATE),
                    .request = "$109",
                    .reply = "?10",
                    .shown = Both(TextsOf({IDC_TC_STATUS}),
                                  [](CDialog& dlg) {
                                      return std::string(
                                          dlg.GetDlgItem(IDC_TC_ZERO)->IsWindowEnabled() ? "usable"
                                                                                         : "");
                                  }),
                    .expected = "Error!|",
                    .ticks = 2}),
        perChannel({.name = "Zero4386A",
                    .press = CalibrationPress(IDC_TC_ZERO),
                    .request = "$101",
                    .reply = "!10",
                    .shown = TextsOf({IDC_TC_STATUS}),
                    .expected = "Ready.",
                    .ticks = 2}),
        perChannel({.name = "Span4386A",
                    .press = CalibrationPress(IDC_TC_SPAN),
                    .request = "$100",
                    .reply = "!10",
                    .shown = TextsOf({IDC_TC_STATUS}),
                    .expected = "Ready.",
                    .ticks = 2}),
        // "READ" after every poll: the temperature from its second character.
        perChannel({.name = "CjcTemperature4386A",
                    .request = "$103",
                    .reply = ">+025.50",
                    .shown = TextsOf({IDC_TC_CJC_TEMP}),
                    .expected = "+025.50"}),
        // "!AAC3R0F" selects "T/C K-Type" (the module's CH3 measures J).
        perChannel({.name = "ChannelRead4386A",
                    .bus = "4386A 0x10 9600 ascii types=0E,0E,0E,0E,0E,0E,0E,0E",
                    .press = ChooseAndClick(IDC_TC_CH_NUMBER, 3, IDC_TC_CH_READ),
                    .request = "$108C3",
                    .reply = "!10C3R0F",
                    .shown = TextsOf({IDC_TC_CH_TYPE}),
                    .expected = "T/C K-Type",
                    .ticks = 2}),
    };
}

// The thermocouple dialog's single-channel models: limits, alarm mode, clear, outputs.
std::vector<SQuotedReply> TcSingleReplies()
{
    auto single = [](SQuotedReply row) {
        row.dialog = "CM6386";
        row.bus = kTcSingle;
        row.model = "4388";
        return row;
    };
    return {
        single({.name = "Reading4388",
                .request = "#10",
                .reply = ">+0123.4",
                .shown = TextsOf({kTcValueIds[0]}),
                .expected = "+0123.4"}),
        // "!AA2" followed by more characters selects "Latch".
        single({.name = "ModeLatch4388",
                .request = "@10DI",
                .reply = "!102000000",
                .shown = TextsOf({IDC_TC_ALARM_MODE}),
                .expected = "Latch",
                .times = 1}),
        // Refused, the mode read is not asked again (it would be refused again): the cycle goes
        // on to the poll and the limits.
        single({.name = "ModeRefused4388",
                .request = "@10DI",
                .reply = "?10",
                .shown = TextsOf({IDC_TC_HIGH_LIMIT}),
                .expected = "+1370.0",
                .times = 1}),
        single({.name = "HighLimit4388",
                .request = "@10RH",
                .reply = "!10+0500.0",
                .shown = TextsOf({IDC_TC_HIGH_LIMIT}),
                .expected = "+0500.0"}),
        single({.name = "LowLimit4388",
                .request = "@10RL",
                .reply = "!10+0100.0",
                .shown = TextsOf({IDC_TC_LOW_LIMIT}),
                .expected = "+0100.0"}),
        // "03" at positions 4 and 5: both lamps red; the status shows the reply whole.
        single(
            {.name = "BothOutputsOn4388",
             .request = "@10DI",
             .reply = "!1000300",
             .shown = Both(LampsOf({IDC_TC_LOW_LAMP, IDC_TC_HIGH_LAMP}), TextsOf({IDC_TC_STATUS})),
             .expected = "RR|!1000300"}),
        single({.name = "HighLimitWritten4388",
                .press = TypeAndClick(IDC_TC_HIGH_LIMIT, "+0300.0", IDC_TC_ALARMH_SETTING),
                .request = "@10HI",
                .reply = "!10",
                .shown = TextsOf({IDC_TC_STATUS}),
                .expected = "Ready!",
                .ticks = 2}),
        single({.name = "HighLimitRefused4388",
                .press = TypeAndClick(IDC_TC_HIGH_LIMIT, "+0300.0", IDC_TC_ALARMH_SETTING),
                .request = "@10HI",
                .reply = "?10",
                .shown = TextsOf({IDC_TC_STATUS}),
                .expected = "Error!",
                .ticks = 2}),
        single({.name = "LowLimitWritten4388",
                .press = TypeAndClick(IDC_TC_LOW_LIMIT, "+0100.0", IDC_TC_ALARML_SETTING),
                .request = "@10LO",
                .reply = "!10",
                .shown = TextsOf({IDC_TC_STATUS}),
                .expected = "Ready!",
                .ticks = 2}),
        single({.name = "ModeWritten4388",
                .press = ChooseAndClick(IDC_TC_ALARM_MODE, 2, IDC_TC_ALARM_TYPE),
                .request = "@10EAL",
                .reply = "!10",
                .shown = TextsOf({IDC_TC_STATUS}),
                .expected = "Ready!",
                .ticks = 2}),
        single({.name = "Cleared4388",
                .press = Clicks(IDC_TC_CLEAR_ALARM),
                .request = "@10CA",
                .reply = "!10",
                .shown = TextsOf({IDC_TC_STATUS}),
                .expected = "报警清除成功!",
                .ticks = 2}),
        single({.name = "ClearRefused4388",
                .press = Clicks(IDC_TC_CLEAR_ALARM),
                .request = "@10CA",
                .reply = "?10",
                .shown = TextsOf({IDC_TC_STATUS}),
                .expected = "报警清除失败!",
                .ticks = 2}),
        single({.name = "OutputsWritten4388",
                .press = ClickLamp(IDC_TC_LOW_LAMP),
                .request = "@10DO",
                .reply = "!10",
                .shown = TextsOf({IDC_TC_STATUS}),
                .expected = "Ready!",
                .ticks = 2}),
    };
}

// The thermocouple dialog over Modbus RTU.
std::vector<SQuotedReply> TcModbusReplies()
{
    return {
        // Four hex digits a register, as they stand.
        {.dialog = "CM6386Modbus",
         .name = "Readings",
         .request = "0A 03 00 00",
         .reply = "0A 03 10 00 01 00 02 00 03 00 04 00 05 00 06 7F FF FF FF",
         .shown = TextsOf({kTcValueIds[0], kTcValueIds[6], kTcValueIds[7]}),
         .expected = "0001|7FFF|FFFF"},
        // An exception (five bytes) after answered polls empties every enabled channel's field.
        {.dialog = "CM6386Modbus",
         .name = "Exception",
         .request = "0A 03 00 00",
         .reply = "0A 83 02",
         .shown = TextsOf({kTcValueIds[0], kTcValueIds[7]}),
         .expected = "|",
         .after = 2},
        // After answered polls, a reply of four registers gives CH0 to CH3 theirs and CH4 to CH7
        // none.
        {.dialog = "CM6386Modbus",
         .name = "FourRegisters",
         .request = "0A 03 00 00",
         .reply = "0A 03 08 00 01 00 02 00 03 7F FF",
         .shown = TextsOf({kTcValueIds[0], kTcValueIds[3], kTcValueIds[4], kTcValueIds[7]}),
         .expected = "0001|7FFF||",
         .after = 2},
        // The mask write's echo.
        {.dialog = "CM6386Modbus",
         .name = "MaskWrite",
         .press = Clicks(kTcCheckIds[0]),
         .request = "0A 06 00 DC",
         .reply = "0A 06 00 DC 00 FE",
         .shown = TextsOf({IDC_TCM_MASK_STATUS}),
         .expected = "Ready!",
         .ticks = 2},
    };
}

} // namespace

std::vector<SQuotedReply> AnalogInputQuotedReplies()
{
    std::vector<SQuotedReply> rows;
    for (auto family : {Ai8Replies, AiSingleReplies, AiModbusReplies, Ai6385pReplies, BridgeReplies,
                        Tc8Replies, TcPerChannelReplies, TcSingleReplies, TcModbusReplies}) {
        for (SQuotedReply& row : family()) rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<SNeededRead> AnalogInputNeededReads()
{
    // While the mask is not known a click on a box springs back: a click on CH0 shows whether the
    // mask read was answered (the box clears) or not (it stays ticked).
    auto ch0AfterClick = [](CDialog& dlg) {
        ui::Click(dlg, kAiCheckIds[0]);
        return std::string(dlg.IsDlgButtonChecked(kAiCheckIds[0]) ? "1" : "0");
    };
    return {
        // The eight-channel analog inputs: the mask, the configuration, and the 4384A's channel
        // type, read as the dialog opens; a lamp clicked meanwhile writes the outputs.
        {.dialog = "CM6384",
         .name = "EnableMask",
         .request = "$016",
         .next = "#01",
         .shown = BoxesOf(kAiCheckIds),
         .expected = "11111111"},
        {.dialog = "CM6384", .name = "ConfigurationRead", .request = "$012", .next = "#01"},
        {.dialog = "CM6384",
         .name = "ChannelType4384A",
         .bus = kAiPerChannel,
         .model = "4384A",
         .request = "$018C0",
         .next = "#01",
         .shown = TextsOf({IDC_AI_CH_TYPE}),
         .expected = "+/-10V"},
        // The single-channel models: the limits, read once, and the alarm state, read as the
        // dialog opens and after every poll; the cycle waits for each, three sends at most.
        {.dialog = "CM6384",
         .name = "DigitalState4385",
         .bus = kAiSingle,
         .model = "4385",
         .request = "@01DI",
         .bOnce = false,
         .next = "#01",
         // A lamp's write carries the outputs this read reports: the clear, which carries none,
         // goes out meanwhile.
         .write = Clicks(IDC_AI_ALARM_CLEAR),
         .writeRequest = "@01CA",
         .shown = LampsOf({IDC_AI_LAMP0, IDC_AI_LAMP1}),
         .expected = "WW"},
        {.dialog = "CM6384",
         .name = "HighLimit4385",
         .bus = kAiSingle,
         .model = "4385",
         .request = "@01RH",
         .next = "#01",
         .shown = TextsOf({IDC_AI_HIGH_LIMIT, IDC_AI_LOW_LIMIT}),
         .expected = "+10.000|-10.000"},
        {.dialog = "CM6384",
         .name = "LowLimit4385",
         .bus = kAiSingle,
         .model = "4385",
         .request = "@01RL",
         .next = "#01",
         .shown = TextsOf({IDC_AI_HIGH_LIMIT, IDC_AI_LOW_LIMIT}),
         .expected = "+10.000|-10.000"},
        // The eight-channel analog input over Modbus RTU reads the mask's register before a box
        // writes it.
        {.dialog = "CM6384Modbus",
         .name = "EnableMask",
         .request = "01 03 00 DC",
         .next = "01 03 00 00",
         .shown = ch0AfterClick,
         .expected = "0"},
        // Two characters that are hex digits of either case are a mask: any other reply is none.
        {.dialog = "CM6386",
         .name = "EnableMask",
         .request = "$106",
         .misfit = "!10*#*",
         .next = "#10",
         .write = TypeAndClick(IDC_TC_CJC_ZERO_VALUE, "+0010", IDC_TC_CJC_ZERO),
         .writeRequest = "$109",
         .shown = BoxesOf(kTcCheckIds),
         .expected = "11111111"},
        {.dialog = "CM6386",
         .name = "ChannelType4386A",
         .bus = kTcPerChannel,
         .model = "4386A",
         .request = "$108C0",
         .next = "#10",
         .shown = TextsOf({IDC_TC_CH_TYPE}),
         .expected = "T/C K-Type"},
        {.dialog = "CM6386",
         .name = "DigitalState4388",
         .bus = kTcSingle,
         .model = "4388",
         .request = "@10DI",
         .bOnce = false,
         .next = "#10",
         // A lamp's write carries the outputs this read reports: the clear, which carries none,
         // goes out meanwhile.
         .write = Clicks(IDC_TC_CLEAR_ALARM),
         .writeRequest = "@10CA",
         .shown = LampsOf({IDC_TC_LOW_LAMP, IDC_TC_HIGH_LAMP}),
         .expected = "WW"},
        {.dialog = "CM6386",
         .name = "HighLimit4388",
         .bus = kTcSingle,
         .model = "4388",
         .request = "@10RH",
         .next = "#10",
         .shown = TextsOf({IDC_TC_HIGH_LIMIT, IDC_TC_LOW_LIMIT}),
         .expected = "+1370.0|+0000.0"},
        {.dialog = "CM6386",
         .name = "LowLimit4388",
         .bus = kTcSingle,
         .model = "4388",
         .request = "@10RL",
         .next = "#10",
         .shown = TextsOf({IDC_TC_HIGH_LIMIT, IDC_TC_LOW_LIMIT}),
         .expected = "+1370.0|+0000.0"},
        // The bridge input's cycle: each read unanswered shows in its own field, and the cycle
        // goes on to the next read (the lamps keep what the module last reported).
        {.dialog = "CM6387",
         .name = "Excitation",
         .request = "$066",
         .bOnce = false,
         .next = "@06DI",
         .write = ChooseAndClick(IDC_BRIDGE_NUMBER, 1, IDC_BRIDGE_SELECT),
         .writeRequest = "$0631",
         .shown = TextsOf({IDC_BRIDGE_EXCITATION}),
         .expected = "+00.000"},
        {.dialog = "CM6387",
         .name = "DigitalState",
         .bus = kBridgeOutputs6,
         .request = "@06DI",
         .bOnce = false,
         .next = "#06",
         .write = ChooseAndClick(IDC_BRIDGE_NUMBER, 1, IDC_BRIDGE_SELECT),
         .writeRequest = "$0631",
         .shown = LampsOf(
             {kBridgeDoLampIds[0], kBridgeDoLampIds[1], kBridgeDoLampIds[2], kBridgeDoLampIds[3]}),
         .expected = "WRRW"},
        // The 6385P's range, which scales its value: the module's, not the block's.
        {.dialog = "C6385pModbus",
         .name = "Range",
         .bus = "6385P 1 9600 rtu type=0A",
         .request = "01 03 00 C8",
         .next = "01 03 00 00",
         .write = ClickLamp(IDC_6385_DIO0_LAMP),
         .writeRequest = "01 05 00 10",
         .shown = TextsOf({IDC_6385_RANGE}),
         .expected = "-1 to +1V"},
    };
}

namespace {

// A single-channel alarm model with both outputs off.
bool NoOutputOn(CSimModule& module)
{
    return dynamic_cast<CSimAnalogInputAlarm&>(module).Outputs(0) == 0;
}

} // namespace

std::vector<SWriteFromRead> AnalogInputWritesFromReads()
{
    // A click on CH1's box: the module keeps all eight channels on, its mask as it reported none.
    auto click = Clicks(kAiCheckIds[1]);
    auto allOn = [](CSimModule& m) {
        return dynamic_cast<CSimAnalogInput8&>(m).EnableMask() == 0xFF;
    };
    return {
        {.dialog = "CM6384", .name = "Mask", .read = "$016", .press = click, .unchanged = allOn},
        {.dialog = "CM6384",
         .name = "Mask4384A",
         .bus = kAiPerChannel,
         .model = "4384A",
         .read = "$016",
         .press = click,
         .unchanged = allOn},
        {.dialog = "CM6384Modbus",
         .name = "Mask",
         .read = "01 03 00 DC",
         .press = click,
         .unchanged = allOn},
        {.dialog = "CM6386",
         .name = "Mask",
         .read = "$106",
         .press = Clicks(kTcCheckIds[1]),
         .unchanged = allOn},
        {.dialog = "CM6386",
         .name = "Mask4386A",
         .bus = kTcPerChannel,
         .model = "4386A",
         .read = "$106",
         .press = Clicks(kTcCheckIds[1]),
         .unchanged = allOn},
        // A single-channel model's lamp writes both outputs: the other as "@AADI" reported it.
        {.dialog = "CM6384",
         .name = "Lamp0",
         .bus = "6385 1 9600 ascii",
         .model = "4385",
         .read = "@01DI",
         .press = ClickLamp(IDC_AI_LAMP0),
         .unchanged = NoOutputOn},
        {.dialog = "CM6386",
         .name = "LowLamp",
         .bus = "4388 0x10 9600 ascii",
         .model = "4388",
         .read = "@10DI",
         .press = ClickLamp(IDC_TC_LOW_LAMP),
         .unchanged = NoOutputOn},
        // The setting carries the module's configuration as "$AA2" reported it: its type and data
        // format stay as they are, whatever the row says.
        {.dialog = "CM6384",
         .name = "Setting",
         .bus = "6384 1 9600 ascii type=0A format=01",
         .read = "$012",
         .press = Clicks(IDC_AI_SETTING),
         .unchanged = [](CSimModule& m) { return m.Type() == 0x0A && m.Format() == 0x01; }},
        {.dialog = "CM6384",
         .name = "Setting4384A",
         .bus = "9384P 1 9600 ascii format=01",
         .model = "4384A",
         .read = "$012",
         .press = Clicks(IDC_AI_SETTING),
         .unchanged = [](CSimModule& m) { return m.Format() == 0x01; }},
        // The conversion mode's setting carries the other bits of the format byte "$AA2" reported:
        // a module in Fast mode stays in it.
        {.dialog = "CM6384",
         .name = "Setting6384F",
         .bus = "6384F 1 9600 ascii format=20",
         .model = "6384F",
         .read = "$012",
         .press = Clicks(IDC_AI_SETTING),
         .unchanged = [](CSimModule& m) { return m.Format() == 0x20; }},
        // The 6385P's lamp switches its output from the state the module reported.
        {.dialog = "C6385pModbus",
         .name = "Lamp0",
         .read = "01 01 00 10",
         .press = ClickLamp(IDC_6385_DIO0_LAMP),
         .unchanged =
             [](CSimModule& module) {
                 return dynamic_cast<CSimAnalogInputDio&>(module).Outputs() == 0;
             }},
        // The bridge input's lamp writes its bank's two outputs: the clicked one toggled, the other
        // as the module reported it.
        {.dialog = "CM6387",
         .name = "Lamp0",
         .bus = kBridgeOutputs6,
         .read = "@06DI",
         .press = ClickLamp(kBridgeDoLampIds[0]),
         .unchanged =
             [](CSimModule& m) { return dynamic_cast<CSimBridgeInput&>(m).Outputs() == 0x6; }},
    };
}
