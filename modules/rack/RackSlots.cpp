/*
 * Turns the main unit's ASCII slot table into list rows and maps a row's module text to the dialog
 * it opens. Each two-character code forms a model text that is looked up for its shown name and
 * description. Reply data is checked against character patterns before use. Checkbox flags are
 * packed into hex digits and back, four flags a digit, highest group first.
 */
#include "RackSlots.h"

#include "AsciiCommand.h"
#include "ModelName.h"
#include "ReadingFields.h"
#include "Strings.h"

namespace {

constexpr size_t kSlots = 8;
constexpr size_t kFirstCode = 3;
constexpr size_t kWdtTimeoutDigits = 3;

struct SSlotModel {
    const char* pszFormed;
    const char* pszShown;
    const char* pszDescription;
};

// Rows pair the model text a code forms with the text listed; only 1380 differs, listed as 1300,
// which SlotKindOf sends to the analog-input dialog.
const SSlotModel kSlotModels[] = {
    {"1380", "1300", "Vekt-1300 3-channel RTD input module"},
    {"1384", "1384", "Vekt-1384 8-channel analog input module"},
    {"1386", "1386", "Vekt-1386 8-channel thermocouple input module"},
    {"1323", "1323", "Vekt-1323 16-ch universal digital I/O module"},
    {"1327", "1327", "Vekt-1327 16-channel digital output module"},
    {"1325", "1325", "Vekt-1325 8-ch isolated digital input module"},
    {"1328", "1328", "Vekt-1328 16-ch digital input module"},
    {"1313", "1313", "Vekt-1313 4 port RS-232 Communication module"},
    {"1371", "1371", "Vekt-1371 8-channel relay output module"},
    {"1384H", "1384H", "Vekt-1384H 8-channel speed input module"},
    {"1359", "1359", "Vekt-1359 4-channel analog output module"},
};
// The communication module in slot 0 is described with a hyphen.
constexpr const char* kCommunicationSlot0 = "Vekt-1313 4-port RS-232 Communication module";

} // namespace

const CodeTable kRackParityWriteCodes = {"00C", "02C", "04C", "00E"};
const CodeTable kRackParityReadCodes = {"0C", "2C", "4C", "0E"};
const CodeTable kRackProtocolDigits = {"0", "4"};
const CodeTable kRackChecksumDigits = {"4", "0"};

std::string SlotModelText(const std::string& code)
{
    // Codes are joined on, not checked: "71" gives "1371" and "4H" gives "1384H".
    return (code == "4H" ? "138" : "13") + code;
}

SSlotRow DescribeSlot(int slot, const std::string& code)
{
    std::string formed = SlotModelText(code);
    SSlotRow row{formed, std::to_string(slot), ""};
    // The loop does not stop at a match, so where ModelIs accepts several entries the last one's
    // texts stand; with none, the row keeps the formed text and an empty description.
    for (const SSlotModel& model : kSlotModels) {
        if (!ModelIs(formed, model.pszFormed)) continue;
        row.strModule = model.pszShown;
        row.strDescription = model.pszDescription;
    }
    // Applied after the loop so the slot-0 wording wins over the table's.
    if (slot == 0 && ModelIs(formed, "1313")) row.strDescription = kCommunicationSlot0;
    return row;
}

std::vector<SSlotRow> ParseSlotTable(const std::string& reply)
{
    std::vector<SSlotRow> rows;
    for (size_t slot = 0; slot < kSlots; ++slot) {
        // Slot n's code starts at character 3 + 2n, just after the "!AA" prefix: slot 0 at 3, slot
        // 7 at 17.
        std::string code = Mid(reply, static_cast<int>(kFirstCode + 2 * slot), 2);
        if (code != "FF") rows.push_back(DescribeSlot(static_cast<int>(slot), code));
    }
    return rows;
}

bool IsSlotTableData(const std::string& data)
{
    return !data.empty() && data.size() <= 2 * kSlots &&
           HoldsAtPlaces(data, std::string(data.size(), 'A'));
}

bool IsWdtTimeoutData(const std::string& data)
{
    return (data.size() == kWdtTimeoutDigits || data.size() == kWdtTimeoutDigits + 1) &&
           HoldsAtPlaces(data, std::string(data.size(), '9'));
}

ESlotKind SlotKindOf(const std::string& moduleText)
{
    if (ModelHasAny(moduleText, {"1327", "1371", "1325", "1328", "1323"}))
        return ESlotKind::Digital;
    if (ModelHas(moduleText, "1359")) return ESlotKind::AnalogOutput;
    if (ModelHas(moduleText, "1384H")) return ESlotKind::SpeedInput;
    if (ModelHasAny(moduleText, {"1300", "1384", "1386"})) return ESlotKind::AnalogInput;
    return ESlotKind::None;
}

void ToggleFlag(bool& flag)
{
    flag = !flag;
}

std::string FlagsToHex(std::span<const bool> flags)
{
    std::string digits;
    // Groups go from the top down: eight flags with flags 0 and 5 set give "2" (flags 4-7), then
    // "1" (flags 0-3), so "21". Flags past the last whole group of four are dropped, and stopping
    // at 4 keeps the unsigned index from wrapping.
    for (size_t first = flags.size() / 4 * 4; first >= 4; first -= 4) {
        int value = 0;
        for (size_t bit = 0; bit < 4; ++bit)
            if (flags[first - 4 + bit]) value |= 1 << bit;
        digits += ValueToHexChar(value);
    }
    return digits;
}

void SetFlagsFromHex(const std::string& digits, std::span<bool> flags)
{
    int count = static_cast<int>(flags.size()) / 4;
    for (int d = 0; d < count && d < static_cast<int>(digits.size()); ++d) {
        BYTE value = HexCharToValue(digits[static_cast<size_t>(d)]);
        // A digit that converts to 0xCC is skipped, leaving its four flags unchanged.
        if (value == 0xCC) continue;
        // Digit d covers the flags from 4 x (count - 1 - d): with eight flags, digit 0 sets flags
        // 4-7 and digit 1 flags 0-3; digits past count are ignored.
        size_t first = static_cast<size_t>(4 * (count - 1 - d));
        for (size_t bit = 0; bit < 4; ++bit)
            if (value & (1 << bit)) flags[first + bit] = true;
    }
}
