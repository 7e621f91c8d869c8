// The replies the documentation quotes for these dialogs, and the reads they need before they go
// on (QuotedReplies.h).
#include "QuotedReplies.h"

#include "Resource.h"
#include "SimRack.h"
#include "SimRackAnalog.h"
#include "SimRackModbus.h"
#include "Strings.h"
#include "rack/RackIds.h"
#include "rack/RackModbusIds.h"
#include "rack/RackState.h"
#include "rack/V1333M.h"
#include "rack/V1333RTUIO.h"
#include "rack/V1384HM.h"

#include "PollTimer.h"
#include "Presses.h"
#include "UiDriver.h"

#include <span>

namespace {

using Shown = std::function<std::string(CDialog&)>;

// The slot list, row by row: "Module|Slot|Description", rows apart by ";".
std::string RackListRows(CDialog& dlg)
{
    auto* list = dlg.GetDlgItemAs<CListCtrl>(rack_main::IDC_LIST);
    std::string rows;
    for (int i = 0; i < list->GetItemCount(); ++i) {
        if (i) rows += ";";
        rows +=
            list->GetItemText(i, 0) + "|" + list->GetItemText(i, 1) + "|" + list->GetItemText(i, 2);
    }
    return rows;
}

Shown RackList()
{
    return RackListRows;
}

// The texts of controls, apart by "|": an edit's text, a list's chosen row.
Shown RackTexts(std::vector<int> ids)
{
    return [ids](CDialog& dlg) {
        std::string texts;
        for (int id : ids) {
            if (id != ids.front()) texts += "|";
            auto* combo = dynamic_cast<CComboBox*>(dlg.GetDlgItem(id));
            if (!combo) {
                texts += dlg.GetDlgItemText(id);
            } else if (combo->GetCurSel() >= 0) {
                texts += combo->GetLBText(combo->GetCurSel());
            }
        }
        return texts;
    };
}

// Check boxes: "1" ticked, "0" not.
Shown RackBoxes(std::span<const int> ids)
{
    std::vector<int> boxes(ids.begin(), ids.end());
    return [boxes](CDialog& dlg) {
        std::string marks;
        for (int id : boxes) marks += dlg.IsDlgButtonChecked(id) ? "1" : "0";
        return marks;
    };
}

// Whether a control works: "enabled" or "disabled".
Shown RackEnabled(int id)
{
    return [id](CDialog& dlg) {
        return std::string(dlg.GetDlgItem(id)->IsWindowEnabled() ? "enabled" : "disabled");
    };
}

// What each shows, apart by "|".
Shown RackJoined(std::vector<Shown> parts)
{
    return [parts](CDialog& dlg) {
        std::string shown;
        for (const Shown& part : parts) shown += (shown.empty() ? "" : "|") + part(dlg);
        return shown;
    };
}

// Lamps: "R" lit (or set), "W" dark, "G" no such channel, "-" hidden.
std::string RackLamp(CDialog& dlg, int id)
{
    if (!dlg.GetDlgItem(id)->IsWindowVisible()) return "-";
    HICON icon = dlg.GetDlgItemAs<CStatic>(id)->GetIcon();
    if (icon == IDI_LAMP_ON || icon == IDI_DOT_SET) return "R";
    return icon == IDI_LAMP_UNUSED ? "G" : "W";
}

Shown RackLamps(std::span<const int> ids)
{
    std::vector<int> lamps(ids.begin(), ids.end());
    return [lamps](CDialog& dlg) {
        std::string shown;
        for (int id : lamps) shown += RackLamp(dlg, id);
        return shown;
    };
}

// The digital slot dialog's lamps: inputs, then "/" and outputs, channel 0 first.
Shown RackDioLamps(size_t channels)
{
    return [channels](CDialog& dlg) {
        std::span<const int> inputs(rack_dio::kInputLampIds, channels);
        std::span<const int> outputs(rack_dio::kOutputLampIds, channels);
        return RackLamps(inputs)(dlg) + "/" + RackLamps(outputs)(dlg);
    };
}

// The Modbus rack window: the tab of a slot selected, its page ticked until it has read.
std::function<void(CDialog&)> RackPageTicks(int tab, bool digital, int ticks)
{
    return [=](CDialog& dlg) {
        auto& rack = dynamic_cast<CV1333M&>(dlg);
        ASSERT_TRUE(ui::SelectTab(rack, IDC_RACK_TAB, tab));
        CDialog* page = digital ? static_cast<CDialog*>(rack.m_tab.m_pDigitalPage.get())
                                : static_cast<CDialog*>(rack.m_tab.m_pAnalogPage.get());
        ASSERT_NE(page, nullptr);
        for (int i = 0; i < ticks; ++i) page->FireTimer(kPollTimer);
    };
}

CDialog& RackPage(CDialog& dlg, bool digital)
{
    auto& rack = dynamic_cast<CV1333M&>(dlg);
    if (digital) return *rack.m_tab.m_pDigitalPage;
    return *rack.m_tab.m_pAnalogPage;
}

// The slot table as the rack window keeps it: firmware, then each slot's name, start and end.
std::string RackTable(CDialog& dlg)
{
    const CRackState& rack = RackState();
    std::string shown = dlg.GetDlgItemText(IDC_RACK_FIRMWARE);
    for (size_t s = 0; s < rack.strSlotModule.size(); ++s)
        shown +=
            ";" + rack.strSlotModule[s] + " " + rack.strSlotStart[s] + "-" + rack.strSlotEnd[s];
    return shown;
}

// A Modbus read reply from address 01 as hex bytes: function, byte count, the registers.
std::string RackReadReply(const char* function, const std::vector<WORD>& registers)
{
    std::string text = "01 " + std::string(function) +
                       Format(" %02X", static_cast<unsigned>(2 * registers.size()));
    for (WORD reg : registers) text += Format(" %02X %02X", reg >> 8, reg & 0xFF);
    return text;
}

// The slot table's registers from 10000: the firmware at 10002, the codes at 10004-10007 (slot 0
// in the high byte), start and end of each slot from 10020; count of them.
std::string RackTableReply(WORD firmware, const char* codes, std::vector<WORD> addresses,
                           size_t count)
{
    std::vector<WORD> registers(38, 0);
    registers[2] = firmware;
    for (size_t k = 0; k < 4; ++k)
        registers[4 + k] = static_cast<WORD>(StrToLong(std::string(codes + 4 * k, 4), 16));
    for (size_t i = 0; i < addresses.size(); ++i) registers[20 + i] = addresses[i];
    registers.resize(count);
    return RackReadReply("03", registers);
}

std::string RackSlotNames(const char* firmware, std::vector<std::string> names,
                          std::vector<std::string> ranges)
{
    std::string shown = firmware;
    for (size_t s = 0; s < names.size(); ++s) shown += ";" + names[s] + " " + ranges[s];
    return shown;
}

const std::vector<std::string> kNoAddresses(8, "00000-00000");

} // namespace

std::vector<SQuotedReply> RackQuotedReplies()
{
    using V = std::vector<std::string>;
    const std::span<const int> mainWdtBoxes(rack_main::kWdtBoxIds);
    const std::span<const int> dioWdtBoxes(rack_dio::kWdtBoxIds);
    std::vector<int> enableBoxes;
    for (const rack_analog::SChannelIds& ch : rack_analog::kChannelIds)
        enableBoxes.push_back(ch.nEnable);
    std::vector<int> alarmLamps0 = {rack_analog::kChannelIds[0].nHighLamp,
                                    rack_analog::kChannelIds[0].nLowLamp};
    std::vector<int> rtuHighLamps(kRackAiHighLampIds.begin(), kRackAiHighLampIds.end());
    std::vector<int> rtuLowLamps(kRackAiLowLampIds.begin(), kRackAiLowLampIds.end());
    const Shown rtuAlarmLamps = [rtuHighLamps, rtuLowLamps](CDialog& dlg) {
        CDialog& page = RackPage(dlg, false);
        return RackLamps(rtuHighLamps)(page) + "/" + RackLamps(rtuLowLamps)(page);
    };
    const Shown rtuDigitalLamps = [](CDialog& dlg) {
        auto& page = dynamic_cast<CV1333RTUIO&>(RackPage(dlg, true));
        std::string shown;
        for (const CButton& lamp : page.m_btnChannel)
            shown += lamp.GetIcon() == IDI_DOT_SET ? "R" : "W";
        return shown;
    };
    const Shown rtuRanges = [](CDialog& dlg) {
        return RackTexts({kRackAiRangeIds[0], kRackAiUnitIds[0], kRackAiRangeIds[1],
                          kRackAiUnitIds[1]})(RackPage(dlg, false));
    };
    const Shown rtuRows067 = [](CDialog& dlg) {
        return RackTexts({kRackAiRangeIds[0], kRackAiUnitIds[0], kRackAiRangeIds[6],
                          kRackAiUnitIds[6], kRackAiRangeIds[7],
                          kRackAiUnitIds[7]})(RackPage(dlg, false));
    };
    const Shown rtuRow0 = [](CDialog& dlg) {
        return RackTexts({kRackAiRangeIds[0], kRackAiUnitIds[0], kRackAiValueIds[0]})(
            RackPage(dlg, false));
    };
    const Shown rtuValue1 = [](CDialog& dlg) {
        return RackPage(dlg, false).GetDlgItemText(kRackAiValueIds[1]);
    };
    return {
        // ---- the main unit's slot table: "FF" is an empty slot, "80" forms "1380" (the RTD
        // module, listed "1300"), "00" forms "1300" itself (no description), "4H" the 1384H; a
        // reply shorter than the eight codes gives "13" and what is left of each cut code; the
        // communication module reads "4-port" in slot 0 alone.
        {.dialog = "CV1333E",
         .name = "SlotTableEmpty",
         .request = "$50T",
         .reply = "!50FFFFFFFFFFFFFFFF",
         .shown = RackList(),
         .expected = ""},
        {.dialog = "CV1333E",
         .name = "SlotTableModelTexts",
         .request = "$50T",
         .reply = "!508000FF4HFFFFFFFF",
         .shown = RackList(),
         .expected = "1300|0|Vekt-1300 3-channel RTD input module;1300|1|;"
                     "1384H|3|Vekt-1384H 8-channel speed input module"},
        {.dialog = "CV1333E",
         .name = "SlotTableShort",
         .request = "$50T",
         .reply = "!5080842771",
         .shown = RackList(),
         .expected = "1300|0|Vekt-1300 3-channel RTD input module;"
                     "1384|1|Vekt-1384 8-channel analog input module;"
                     "1327|2|Vekt-1327 16-channel digital output module;"
                     "1371|3|Vekt-1371 8-channel relay output module;13|4|;13|5|;13|6|;13|7|"},
        {.dialog = "CV1333E",
         .name = "SlotTableCommunication",
         .request = "$50T",
         .reply = "!501313FFFFFFFFFFFF",
         .shown = RackList(),
         .expected = "1313|0|Vekt-1313 4-port RS-232 Communication module;"
                     "1313|1|Vekt-1313 4 port RS-232 Communication module"},
        // ---- the main unit's settings: the protocol digit at place 6, the parity code's last two
        // characters at places 4 and 5, the time-out's last three digits, the slot enables.
        {.dialog = "CV1333E",
         .name = "ConfigurationAscii",
         .request = "$502",
         .reply = "!5000000",
         .shown = RackTexts({rack_main::IDC_PROTOCOL}),
         .expected = "Vekt ASCII"},
        {.dialog = "CV1333E",
         .name = "ConfigurationModbus",
         .request = "$502",
         .reply = "!5000040",
         .shown = RackTexts({rack_main::IDC_PROTOCOL}),
         .expected = "MODBUS"},
        {.dialog = "CV1333E",
         .name = "ParityNone",
         .request = "$50OU",
         .reply = ">5000C",
         .shown = RackTexts({rack_main::IDC_MODBUS_PARITY}),
         .expected = "None Parity, 8 Bits, 1 Stop"},
        {.dialog = "CV1333E",
         .name = "ParityEven",
         .request = "$50OU",
         .reply = ">5002C",
         .shown = RackTexts({rack_main::IDC_MODBUS_PARITY}),
         .expected = "Even Parity, 8 Bits, 1 Stop"},
        {.dialog = "CV1333E",
         .name = "ParityOdd",
         .request = "$50OU",
         .reply = ">5004C",
         .shown = RackTexts({rack_main::IDC_MODBUS_PARITY}),
         .expected = "Odd Parity, 8 Bits, 1 Stop"},
        {.dialog = "CV1333E",
         .name = "ParityTwoStop",
         .request = "$50OU",
         .reply = ">5000E",
         .shown = RackTexts({rack_main::IDC_MODBUS_PARITY}),
         .expected = "None Parity, 8 Bits, 2 Stop"},
        {.dialog = "CV1333E",
         .name = "WdtTimeout",
         .request = "$50XR",
         .reply = "!50025",
         .shown = RackTexts({rack_main::IDC_WDT_TIMEOUT}),
         .expected = "025"},
        {.dialog = "CV1333E",
         .name = "WdtTimeoutFourDigits",
         .request = "$50XR",
         .reply = "!501025",
         .shown = RackTexts({rack_main::IDC_WDT_TIMEOUT}),
         .expected = "1025"},
        {.dialog = "CV1333E",
         .name = "WdtEnables81",
         .request = "$50XER",
         .reply = "!5081",
         .shown = RackBoxes(mainWdtBoxes),
         .expected = "10000001"},
        // A lower-case hex digit is that digit: "a" ticks slots 5 and 7, and the group works.
        {.dialog = "CV1333E",
         .name = "WdtEnablesLowerCase",
         .request = "$50XER",
         .reply = "!50a1",
         .shown = RackJoined({RackBoxes(mainWdtBoxes), RackEnabled(rack_main::kWdtBoxIds[0]),
                              RackEnabled(rack_main::IDC_REFRESH)}),
         .expected = "10000101|enabled|enabled"},
        // ---- the digital slot: status digits 3 to 6 by model, the 1323's directions, the
        // watchdog pattern, and ">" acknowledging a switch.
        {.dialog = "CV1327",
         .name = "Status1327",
         .request = "$50S06",
         .reply = "!508001",
         .shown = RackDioLamps(16),
         .expected = "GGGGGGGGGGGGGGGG/RWWWWWWWWWWWWWWR"},
        {.dialog = "CV1327",
         .name = "Status1371",
         .model = "1371",
         .request = "$50S06",
         .reply = "!500F55",
         .shown = RackDioLamps(16),
         .expected = "GGGGGGGGGGGGGGGG/RRRRWWWWGGGGGGGG"},
        {.dialog = "CV1327",
         .name = "Directions1323",
         .model = "1323",
         .request = "$50S07",
         .reply = "!500005",
         .shown = RackDioLamps(4),
         .expected = "WGWG/GWGW"},
        // With the checksum on the dialog takes no pattern from the unit, as the documentation
        // has it: the reply's checksum form shows nothing.
        {.dialog = "CV1327",
         .name = "WatchdogPattern",
         .request = "$50XS0",
         .reply = "!500081",
         .shown = RackBoxes(dioWdtBoxes),
         .expected = "1000000100000000",
         .bNoChecksumForm = true},
        {.dialog = "CV1327",
         .name = "SwitchAcknowledged",
         .press = ClickLamp(rack_dio::kOutputLampIds[0]),
         .request = "#50S01001",
         .reply = ">",
         .shown = RackLamps(std::span<const int>(rack_dio::kOutputLampIds, 1)),
         .expected = "R"},
        // ---- the analog output slot: the range digit at place 4 and the slew code after it
        // (the volt list for "2", the current list otherwise), an output read back, and ">"
        // acknowledging a Send.
        {.dialog = "CV1359",
         .name = "ConfigurationVolts",
         .request = "$50S1C0B",
         .reply = "!503204",
         .shown = RackTexts({rack_ao::kChannelIds[0].nRange, rack_ao::IDC_SLEW,
                             rack_ao::kChannelIds[0].nOutputUnit}),
         .expected = "0 ~ 10 V|0.0625V/sec|V"},
        {.dialog = "CV1359",
         .name = "ConfigurationCurrent",
         .request = "$50S1C0B",
         .reply = "!503104",
         .shown = RackTexts({rack_ao::kChannelIds[0].nRange, rack_ao::IDC_SLEW,
                             rack_ao::kChannelIds[0].nOutputUnit}),
         .expected = "4 ~ 20 mA|0.0125mV/sec|mA"},
        {.dialog = "CV1359",
         .name = "ReadBack",
         .request = "$50S1C06",
         .reply = "!5012.500",
         .shown = RackTexts({rack_ao::kChannelIds[0].nReadBack}),
         .expected = "12.500"},
        {.dialog = "CV1359",
         .name = "SendAcknowledged",
         .press =
             TypeAndClick(rack_ao::kChannelIds[0].nOutput, "12", rack_ao::kChannelIds[0].nSend),
         .request = "#50S1C0",
         .reply = ">",
         .shown = RackTexts({rack_ao::kChannelIds[0].nOutput}),
         .expected = "12.000"},
        // ---- the analog input slot (a 1384): its configuration of range code and integration
        // time, a channel's value after ">", the enable mask, and the alarm group's replies.
        {.dialog = "CV1300",
         .name = "Configuration1384",
         .request = "$50S1B",
         .reply = "!50098",
         .shown = RackTexts({rack_ai::IDC_VOLTAGE_RANGE, rack_ai::IDC_INTEGRATION,
                             rack_analog::kChannelIds[0].nUnit}),
         .expected = "+/- 5V|60ms(50Hz)|V"},
        {.dialog = "CV1300",
         .name = "Configuration1384mV",
         .request = "$50S1B",
         .reply = "!500B0",
         .shown = RackTexts({rack_ai::IDC_VOLTAGE_RANGE, rack_analog::kChannelIds[7].nUnit}),
         .expected = "+/- 500mV|mV"},
        {.dialog = "CV1300",
         .name = "Configuration1384mA",
         .request = "$50S1B",
         .reply = "!500D0",
         .shown = RackTexts({rack_ai::IDC_VOLTAGE_RANGE, rack_analog::kChannelIds[7].nUnit}),
         .expected = "+/- 20mA|mA"},
        {.dialog = "CV1300",
         .name = "Value",
         .request = "#50S1C0",
         .reply = ">+012.34",
         .shown = RackTexts({rack_analog::kChannelIds[0].nValue}),
         .expected = "+012.34"},
        {.dialog = "CV1300",
         .name = "EnableMask0103",
         .request = "$50S16",
         .reply = "!5003",
         .shown = RackBoxes(enableBoxes),
         .expected = "11000000"},
        {.dialog = "CV1300",
         .name = "AlarmTypeDisabled",
         .request = "$50S1C0AH",
         .reply = "!50D",
         .shown = RackTexts({rack_alarm::IDC_HIGH_TYPE}),
         .expected = "Disable"},
        {.dialog = "CV1300",
         .name = "AlarmTypeLatch",
         .request = "$50S1C0AL",
         .reply = "!50L",
         .shown = RackTexts({rack_alarm::IDC_LOW_TYPE}),
         .expected = "Latch"},
        {.dialog = "CV1300",
         .name = "AlarmLimit",
         .request = "$50S1C0RHU",
         .reply = "!50+095.00",
         .shown = RackTexts({rack_alarm::IDC_HIGH_LIMIT}),
         .expected = "+095.00"},
        {.dialog = "CV1300",
         .name = "AlarmStatusHigh",
         .request = "$50S1C0S",
         .reply = "!5010",
         .shown = RackLamps(alarmLamps0),
         .expected = "RW"},
        {.dialog = "CV1300",
         .name = "AlarmStatusLow",
         .request = "$50S1C0S",
         .reply = "!5001",
         .shown = RackLamps(alarmLamps0),
         .expected = "WR"},
        // Any character but "1" greys its lamp; a refused status hides both.
        {.dialog = "CV1300",
         .name = "AlarmStatusOtherCharacters",
         .request = "$50S1C0S",
         .reply = "!501X",
         .shown = RackLamps(alarmLamps0),
         .expected = "RW"},
        {.dialog = "CV1300",
         .name = "AlarmStatusRefused",
         .request = "$50S1C0S",
         .reply = "?50",
         .shown = RackLamps(alarmLamps0),
         .expected = "--"},
        // ---- the speed input slot: the format digit at place 6, a channel's range code at place
        // 4 (the mA rows read "mV"), and channel 1's value cut at seven characters.
        {.dialog = "CV1384H",
         .name = "ConfigurationTwosComplement",
         .request = "$50S3B",
         .reply = "!50FF02",
         .shown = RackTexts({rack_speed::IDC_FORMAT}),
         .expected = "Two's Complement"},
        {.dialog = "CV1384H",
         .name = "Range",
         .request = "$50S3C0B",
         .reply = "!500A",
         .shown = RackTexts(
             {rack_analog::kChannelIds[0].nSpeedRange, rack_analog::kChannelIds[0].nUnit}),
         .expected = "0~20mA|mV"},
        {.dialog = "CV1384H",
         .name = "ValueOfChannel1",
         .request = "#50S3C1",
         .reply = ">+001.2345",
         .shown = RackTexts({rack_analog::kChannelIds[1].nValue}),
         .expected = "+001.23"},
        // ---- the Modbus rack window: the slot table (slot 2 a relay module, slot 0 from address
        // 00001 to 00016, firmware 0x0105), a table of sixteen registers, a digital slot's coils
        // (data bytes 0x05 and 0x80), an analog slot's type codes (register 0x0A01 of a 1384H,
        // code "00" of a 1386, codes of no table), values and alarm flags.
        {.dialog = "CV1333M",
         .name = "SlotTable",
         .request = "01 03 27 10",
         .reply = RackTableReply(0x0105, "FFFF71FFFFFFFFFF", {0x0001, 0x0010}, 38),
         .shown = RackTable,
         .expected = RackSlotNames(
             "01.05", V{"NONE", "NONE", "Vekt-1371", "NONE", "NONE", "NONE", "NONE", "NONE"},
             V{"00001-00016", "00000-00000", "00000-00000", "00000-00000", "00000-00000",
               "00000-00000", "00000-00000", "00000-00000"}),
         .ticks = 2},
        {.dialog = "CV1333M",
         .name = "SlotTableOfSixteenRegisters",
         .request = "01 03 27 10",
         .reply = RackTableReply(0x0105, "0C71FFFFFFFF05FF", {}, 16),
         .shown = RackTable,
         .expected = RackSlotNames(
             "01.05",
             V{"Vekt-1384H", "Vekt-1371", "NONE", "NONE", "NONE", "NONE", "Vekt-1386", "NONE"},
             kNoAddresses),
         .ticks = 2},
        {.dialog = "CV1333M",
         .name = "SlotTableOfTwoRegisters",
         .request = "01 03 27 10",
         .reply = "01 03 04 00 00 01 05",
         .shown = RackTable,
         .expected = RackSlotNames("", V(8, ""), V(8, "-")),
         .ticks = 2},
        {.dialog = "CV1333M",
         .name = "Coils",
         .press = RackPageTicks(4, true, 3),
         .request = "01 01 00 30",
         .reply = "01 01 02 05 80",
         .shown = rtuDigitalLamps,
         .expected = "RWRWWWWWWWWWWWWR",
         .ticks = 0},
        {.dialog = "CV1333M",
         .name = "TypeRegister0A01",
         .press = RackPageTicks(1, false, 2),
         .request = "01 03 27 D8",
         .reply = RackReadReply("03",
                                [] {
                                    std::vector<WORD> types(64, 0);
                                    types[0] = 0x0A01;
                                    return types;
                                }()),
         .shown = rtuRanges,
         .expected = "0~10V|V|4~20mA|mA",
         .ticks = 0},
        {.dialog = "CV1333M",
         .name = "TypeCode00Of1386",
         .press = RackPageTicks(8, false, 2),
         .request = "01 03 27 D8",
         .reply = RackReadReply("03", std::vector<WORD>(64, 0)),
         .shown = rtuRows067,
         .expected = "+/-15mV|mV|+/-15mV|mV||",
         .ticks = 0},
        {.dialog = "CV1333M",
         .name = "UnknownTypeCode",
         .press = RackPageTicks(1, false, 3),
         .request = "01 03 27 D8",
         .reply = RackReadReply("03", std::vector<WORD>(64, 0xFFFF)),
         .shown = rtuRow0,
         .expected = "||0.000",
         .ticks = 0},
        {.dialog = "CV1333M",
         .name = "ValueAtTheEndOf12Bits",
         .press = RackPageTicks(1, false, 4),
         .request = "01 03 00 00",
         .reply = RackReadReply("03", {0, 0x0FFF, 0, 0, 0, 0, 0, 0}),
         .shown = rtuValue1,
         .expected = "19.996",
         .ticks = 0},
        {.dialog = "CV1333M",
         .name = "ValueBeyond12Bits",
         .press = RackPageTicks(1, false, 4),
         .request = "01 03 00 00",
         .reply = RackReadReply("03", {0, 0xFFFF, 0, 0, 0, 0, 0, 0}),
         .shown = rtuValue1,
         .expected = "259.996",
         .ticks = 0},
        {.dialog = "CV1333M",
         .name = "AlarmFlags",
         .press = RackPageTicks(1, false, 5),
         .request = "01 03 27 74",
         .reply = RackReadReply("03", {0x0001, 0x0080}),
         .shown = rtuAlarmLamps,
         .expected = "WWWWWWWR/RWWWWWWW",
         .ticks = 0},
    };
}

std::vector<SNeededRead> RackNeededReads()
{
    const std::span<const int> dioWdtBoxes(rack_dio::kWdtBoxIds);
    std::vector<int> enableBoxes;
    for (const rack_analog::SChannelIds& ch : rack_analog::kChannelIds)
        enableBoxes.push_back(ch.nEnable);
    const Shown maskShown =
        RackJoined({RackBoxes(enableBoxes), RackEnabled(rack_analog::IDC_UPDATE_ENABLE)});
    return {
        // The main unit's opening reads, each then the next. The slot enables, the last read, is
        // left out here: the dialog goes idle after it and sends nothing that shows it went on (its
        // own test tries it). The watchdog controls work once both of their reads have come.
        {.dialog = "CV1333E",
         .name = "SlotTable",
         .request = "$50T",
         .next = "$502",
         .shown = RackList(),
         .expected = "1327|0|Vekt-1327 16-channel digital output module;"
                     "1359|1|Vekt-1359 4-channel analog output module;"
                     "1323|2|Vekt-1323 16-ch universal digital I/O module;"
                     "1371|3|Vekt-1371 8-channel relay output module;"
                     "1328|4|Vekt-1328 16-ch digital input module;"
                     "1325|5|Vekt-1325 8-ch isolated digital input module;"
                     "1313|6|Vekt-1313 4 port RS-232 Communication module"},
        {.dialog = "CV1333E",
         .name = "Configuration",
         .request = "$502",
         .next = "$50OU",
         .shown = RackTexts({rack_main::IDC_PROTOCOL}),
         .expected = "Vekt ASCII"},
        {.dialog = "CV1333E",
         .name = "Parity",
         .request = "$50OU",
         .next = "$50XR",
         .shown = RackTexts({rack_main::IDC_MODBUS_PARITY}),
         .expected = "None Parity, 8 Bits, 1 Stop"},
        {.dialog = "CV1333E",
         .name = "WdtTimeout",
         .request = "$50XR",
         .next = "$50XER",
         .shown = RackJoined({RackTexts({rack_main::IDC_WDT_TIMEOUT}),
                              RackEnabled(rack_main::IDC_WDT_TIMEOUT),
                              RackEnabled(rack_main::IDC_REFRESH)}),
         .expected = "010|enabled|enabled"},
        // The 1323's directions, asked until they come, then the watchdog pattern: channels 0 to 7
        // are its inputs, 8 to 15 its outputs. Until they come no channel is an output, and a
        // click switches none.
        {.dialog = "CV1327",
         .name = "Directions",
         .bus = "2333E 0x50 9600 ascii slots=23,59,FF,FF,FF,FF,FF,FF",
         .model = "1323",
         .request = "$50S07",
         .next = "$50XS0",
         .shown = RackDioLamps(16),
         .expected = "WWWWWWWWGGGGGGGG/GGGGGGGGWWWWWWWW"},
        // The slot's watchdog pattern, then the poll: its boxes and "Updata" work once it came.
        {.dialog = "CV1327",
         .name = "WatchdogPattern",
         .request = "$50XS0",
         .next = "$50S06",
         .write = ClickLamp(rack_dio::kOutputLampIds[0]),
         .writeRequest = "#50S01001",
         .shown = RackJoined({RackBoxes(dioWdtBoxes), RackEnabled(rack_dio::IDC_UPDATA)}),
         .expected = "0000000000000000|enabled"},
        // The analog input slot's configuration, then its enable mask, then the alarm reads.
        {.dialog = "CV1300",
         .name = "Configuration",
         .request = "$50S1B",
         .next = "$50S16",
         .shown = RackTexts({rack_ai::IDC_VOLTAGE_RANGE, rack_ai::IDC_INTEGRATION,
                             rack_analog::kChannelIds[0].nUnit}),
         .expected = "+/- 10V|50ms(60Hz)|V"},
        {.dialog = "CV1300",
         .name = "EnableMask",
         .request = "$50S16",
         .next = "$50S1C0RHU",
         .write = Clicks(rack_alarm::IDC_CLEAR_HIGH),
         .writeRequest = "$50S1C0CH",
         .shown = maskShown,
         .expected = "11111111|enabled"},
        // The alarm group's reads, each then the next: here the high limit.
        {.dialog = "CV1300",
         .name = "AlarmHighLimit",
         .request = "$50S1C0RHU",
         .next = "$50S1C0RLU",
         .shown = RackTexts({rack_alarm::IDC_HIGH_LIMIT}),
         .expected = "+080.00"},
        // The speed input slot's configuration, then its mask; its channel ranges, one by one; the
        // mask again, then the alarm reads.
        {.dialog = "CV1384H",
         .name = "Configuration",
         .request = "$50S3B",
         .next = "$50S36",
         .shown = RackTexts({rack_speed::IDC_FORMAT}),
         .expected = "Engineer Unit"},
        // The mask goes out twice in the opening: before the ranges, and after them before the
        // alarm reads and the lamps (any of which shows the dialog went on).
        {.dialog = "CV1384H",
         .name = "Mask",
         .request = "$50S36",
         .next = "$50S3C",
         .shown = maskShown,
         .expected = "11111111|enabled"},
        {.dialog = "CV1384H",
         .name = "RangeOfChannel0",
         .request = "$50S3C0B",
         .next = "$50S3C1B",
         .shown = RackTexts(
             {rack_analog::kChannelIds[0].nSpeedRange, rack_analog::kChannelIds[0].nUnit}),
         .expected = "+/-10V|V"},
        {.dialog = "CV1384H",
         .name = "RangeOfChannel7",
         .request = "$50S3C7B",
         .next = "$50S36",
         .write = Clicks(rack_alarm::IDC_CLEAR_LOW),
         .writeRequest = "$50S3C0CL",
         .shown = RackTexts(
             {rack_analog::kChannelIds[7].nSpeedRange, rack_analog::kChannelIds[7].nUnit}),
         .expected = "+/-10V|V"},
        // The analog output slot's channel configurations, then the read-backs.
        {.dialog = "CV1359",
         .name = "ConfigurationOfChannel0",
         .request = "$50S1C0B",
         .next = "$50S1C1B",
         .shown = RackJoined({RackTexts({rack_ao::kChannelIds[0].nRange, rack_ao::IDC_SLEW}),
                              RackEnabled(rack_ao::kChannelIds[0].nUpdate)}),
         .expected = "4 ~ 20 mA|immediately|enabled"},
    };
}

namespace {

CSimRack& Rack(CSimModule& module)
{
    return dynamic_cast<CSimRack&>(module);
}

// The main unit's watchdog as the bus loads it: a time-out of 10 s, no slot enabled.
bool RackWatchdogAsLoaded(CSimModule& module)
{
    return Rack(module).WatchdogTimeout() == "010" && Rack(module).WatchdogEnables() == 0;
}

// The digital slot in slot 0 drives none of its outputs.
bool RackSlotOutputsAreNone(CSimModule& module)
{
    return Rack(module).SlotAs<CSimDigitalSlot>(0).Outputs() == 0;
}

std::function<bool(CSimModule&)> RackSlotMaskIs(int slot, BYTE mask)
{
    return [slot, mask](CSimModule& module) {
        return Rack(module).SlotAs<CSimAnalogSlotBase>(slot).EnableMask() == mask;
    };
}

// Channel 0's alarms of an analog slot as the bus loads them: both momentary, +80 and -20.
std::function<bool(CSimModule&)> RackSlotAlarmsAsLoaded(int slot)
{
    return [slot](CSimModule& module) {
        const auto& ch = Rack(module).SlotAs<CSimAnalogSlotBase>(slot).Channel(0);
        return ch.high.cType == 'M' && ch.low.cType == 'M' && ch.high.dLimit == 80.0 &&
               ch.low.dLimit == -20.0;
    };
}

// The alarm Update with the low type changed and both limits typed: it carries the high type and
// both limits the module reported for the channel where the operator changed nothing.
void RackAlarmUpdate(CDialog& dlg)
{
    ui::ChooseRow(dlg, rack_alarm::IDC_LOW_TYPE, 1);
    ui::Type(dlg, rack_alarm::IDC_HIGH_LIMIT, "90");
    ui::Type(dlg, rack_alarm::IDC_LOW_LIMIT, "-10");
    ui::Click(dlg, rack_alarm::IDC_UPDATE);
}

} // namespace

std::vector<SWriteFromRead> RackWritesFromReads()
{
    using Ao = CSimAnalogOutputSlot;
    // The operator tries the controls whether or not they take it: a control that waits for its
    // read refuses the click.
    return {
        // Refresh writes back the time-out and the slot enables: with either never answered it
        // writes nothing, whatever the operator typed or ticked.
        {.dialog = "CV1333E",
         .name = "RefreshWithoutTheTimeout",
         .read = "$50XR",
         .press =
             [](CDialog& dlg) {
                 ui::Click(dlg, rack_main::kWdtBoxIds[1]);
                 ui::Click(dlg, rack_main::IDC_REFRESH);
             },
         .unchanged = RackWatchdogAsLoaded},
        {.dialog = "CV1333E",
         .name = "RefreshWithoutTheEnables",
         .read = "$50XER",
         .press =
             [](CDialog& dlg) {
                 ui::Type(dlg, rack_main::IDC_WDT_TIMEOUT, "25");
                 ui::Click(dlg, rack_main::kWdtBoxIds[1]);
                 ui::Click(dlg, rack_main::IDC_REFRESH);
             },
         .unchanged = RackWatchdogAsLoaded},
        // The digital slot's watchdog pattern: all sixteen outputs, hidden boxes included.
        {.dialog = "CV1327",
         .name = "WatchdogPattern",
         .read = "$50XS0",
         .press =
             [](CDialog& dlg) {
                 ui::Click(dlg, rack_dio::kWdtBoxIds[2]);
                 ui::Click(dlg, rack_dio::IDC_UPDATA);
             },
         .unchanged =
             [](CSimModule& module) {
                 return Rack(module).SlotAs<CSimDigitalSlot>(0).WatchdogPattern() == 0;
             }},
        // The analog slots' enable masks: a click on one channel's box never switches the others.
        {.dialog = "CV1300",
         .name = "EnableMask",
         .read = "$50S16",
         .press =
             [](CDialog& dlg) {
                 ui::Click(dlg, rack_analog::kChannelIds[1].nEnable);
                 ui::Click(dlg, rack_analog::IDC_UPDATE_ENABLE);
             },
         .unchanged = RackSlotMaskIs(1, 0xFF)},
        {.dialog = "CV1384H",
         .name = "EnableMask",
         .read = "$50S36",
         .press =
             [](CDialog& dlg) {
                 ui::Click(dlg, rack_analog::kChannelIds[1].nEnable);
                 ui::Click(dlg, rack_analog::IDC_UPDATE_ENABLE);
             },
         .unchanged = RackSlotMaskIs(3, 0xFF)},
        // The alarm Update carries every type and limit of the alarm channel as the module
        // reported them: with one never answered, no link of it goes out.
        {.dialog = "CV1300",
         .name = "AlarmUpdateWithoutTheHighType",
         .read = "$50S1C0AH",
         .press = RackAlarmUpdate,
         .unchanged = RackSlotAlarmsAsLoaded(1)},
        {.dialog = "CV1300",
         .name = "AlarmUpdateWithoutTheLowLimit",
         .read = "$50S1C0RLU",
         .press = RackAlarmUpdate,
         .unchanged = RackSlotAlarmsAsLoaded(1)},
        {.dialog = "CV1384H",
         .name = "AlarmUpdateWithoutTheLowType",
         .read = "$50S3C0AL",
         .press = RackAlarmUpdate,
         .unchanged = RackSlotAlarmsAsLoaded(3)},
        {.dialog = "CV1384H",
         .name = "AlarmUpdateWithoutTheHighLimit",
         .read = "$50S3C0RHU",
         .press = RackAlarmUpdate,
         .unchanged = RackSlotAlarmsAsLoaded(3)},
        // A channel's Update sends its slew rate as the module reported it, the general one the
        // chosen channel's range.
        {.dialog = "CV1359",
         .name = "UpdateChannel0",
         .read = "$50S1C0B",
         .press =
             [](CDialog& dlg) {
                 ui::ChooseRow(dlg, rack_ao::kChannelIds[0].nRange, 2);
                 ui::Click(dlg, rack_ao::kChannelIds[0].nUpdate);
             },
         .unchanged =
             [](CSimModule& module) {
                 const Ao::SChannel& ch = Rack(module).SlotAs<Ao>(1).Channel(0);
                 return ch.cRange == '1' && ch.nSlew == 0;
             }},
        {.dialog = "CV1359",
         .name = "UpdateSetting",
         .read = "$50S1C0B",
         .press =
             [](CDialog& dlg) {
                 ui::ChooseRow(dlg, rack_ao::IDC_SLEW, 3);
                 ui::Click(dlg, rack_ao::IDC_UPDATE);
             },
         .unchanged =
             [](CSimModule& module) {
                 const Ao::SChannel& ch = Rack(module).SlotAs<Ao>(1).Channel(0);
                 return ch.cRange == '1' && ch.nSlew == 0;
             }},
        {.dialog = "CV1359",
         .name = "UpdateSettingOfChannel1",
         .read = "$50S1C1B",
         .press =
             [](CDialog& dlg) {
                 ui::ChooseRow(dlg, rack_ao::IDC_CHANNEL, 1);
                 ui::ChooseRow(dlg, rack_ao::IDC_SLEW, 3);
                 ui::Click(dlg, rack_ao::IDC_UPDATE);
             },
         .unchanged =
             [](CSimModule& module) {
                 const Ao::SChannel& ch = Rack(module).SlotAs<Ao>(1).Channel(1);
                 return ch.cRange == '1' && ch.nSlew == 0;
             }},
        // A Send is checked against the channel's range as the module reported it.
        {.dialog = "CV1359",
         .name = "SendWithoutTheRange",
         .read = "$50S1C0B",
         .press =
             [](CDialog& dlg) {
                 ui::Type(dlg, rack_ao::kChannelIds[0].nOutput, "12");
                 ui::Click(dlg, rack_ao::kChannelIds[0].nSend);
             },
         .unchanged =
             [](CSimModule& module) {
                 return Rack(module).SlotAs<Ao>(1).Channel(0).dOutput == 4.0;
             }},
        // A click on an output lamp turns over the output the status poll reported, and on the
        // 1323 only a channel its directions make an output.
        {.dialog = "CV1327",
         .name = "SwitchWithoutTheStatus",
         .read = "$50S06",
         .press = ClickLamp(rack_dio::kOutputLampIds[0]),
         .unchanged = RackSlotOutputsAreNone},
        {.dialog = "CV1327",
         .name = "SwitchWithoutTheDirections",
         .bus = "2333E 0x50 9600 ascii slots=23,59,FF,FF,FF,FF,FF,FF",
         .model = "1323",
         .read = "$50S07",
         .press = ClickLamp(rack_dio::kOutputLampIds[0]),
         .unchanged = RackSlotOutputsAreNone},
        // A press on a lamp of the Modbus digital page turns over the coil the module reported.
        {.dialog = "CV1333M",
         .name = "CoilWithoutTheCoils",
         .read = "01 01 00 30",
         .press =
             [](CDialog& dlg) {
                 RackPageTicks(4, true, 8)(dlg);
                 ui::Click(RackPage(dlg, true), kRackIoLampIds[0]);
                 RackPageTicks(4, true, 6)(dlg);
             },
         .unchanged =
             [](CSimModule& module) {
                 return dynamic_cast<CSimRackModbus&>(module).Slot(3).nCoils == 0;
             }},
    };
}
