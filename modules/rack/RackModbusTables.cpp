/*
 * Turns the hex digits of rack replies into what the slot pages show, and builds the request
 * bodies those pages send. Slot codes map to model names, and model names select a digital or
 * analog model by the first table entry ModelIs accepts; an unknown model gets zero rows, an empty
 * range table or null. Each range entry carries a type index into kScales. ParseInputTypes stores
 * that index per row, and ChannelValueTexts and RawToEngineering later use it to scale the counts.
 * Coil and alarm-lamp replies are packed as hex nibbles in a fixed character order.
 */
#include "RackModbusTables.h"

#include "AsciiCommand.h"
#include "ModelName.h"

#include "ModuleCodes.h"
#include "SlotDio.h"
#include "Strings.h"

#include <algorithm>

namespace {

// Pairs a two-character code from the slot type reply with the name shown for that slot.
struct SSlotName {
    const char* pszCode;
    const char* pszName;
};
// Codes are compared exactly, so a lowercase "0f" matches no entry and the slot shows kNoModule.
constexpr SSlotName kSlotNames[] = {
    {"71", "Vekt-1371"}, {"0F", "Vekt-1325"}, {"0C", "Vekt-1384H"},
    {"11", "Vekt-1328"}, {"12", "Vekt-1327"}, {"09", "Vekt-1380"},
    {"10", "Vekt-1323"}, {"18", "Vekt-1359"}, {"05", "Vekt-1386"},
};
constexpr const char* kNoModule = "NONE";

constexpr SDigitalModel kDigitalModels[] = {
    {"Vekt-1371", 8, true},   {"Vekt-1323", 16, true},  {"Vekt-1327", 16, true},
    {"Vekt-1328", 16, false}, {"Vekt-1325", 16, false},
};

// The third field indexes kScales; ranges with the same scale share an index, as "21" and "29"
// both use 1.
const std::vector<SRangeCode> kTableA = {
    {"20", "Pt385 +/-100'C", 0},    {"21", "Pt.00385 0~100'C", 1},  {"22", "Pt.00385 0~200'C", 2},
    {"23", "Pt.00385 0~600'C", 3},  {"24", "Pt.00392 +/-100'C", 0}, {"25", "Pt.00392  0~100'C", 1},
    {"26", "Pt.00392  0~200'C", 2}, {"27", "Pt.00392  0~600'C", 3}, {"28", "Ni -80~100'C", 4},
    {"29", "Ni 0~100'C", 1},
};
const std::vector<SRangeCode> kTableB = {
    {"00", "+/-15mV", 5},
    {"01", "+/-50mV", 6},
    {"02", "+/-100mV", 0},
    {"03", "+/-500mV", 7},
    {"04", "+/-1V", 8},
    {"05", "+/-2.5V", 9},
    {"06", "+/-20mA", 10},
    {"0E", "Type J 0~760'C", 11},
    {"0F", "Type K 0~1370'C", 12},
    {"10", "Type T -100~400'C", 13},
    {"11", "Type E 0~1000'C", 14},
    {"12", "Type R 500~1750'C", 15},
    {"13", "Type S 500~1750'C", 15},
    {"14", "Type B 500~1800'C", 16},
};
// "0~2.5V" has a span of its own (type 29): with the 0-20 span of the current ranges its
// readings would be eight times too large.
const std::vector<SRangeCode> kTableC = {
    {"00", "+/-10V", 18},   {"01", "0~10V", 19},   {"02", "+/-5V", 25},  {"03", "0~5V", 26},
    {"04", "+/-2.5V", 27},  {"05", "0~2.5V", 29},  {"06", "+/-1V", 20},  {"07", "0~1V", 21},
    {"08", "+/-500mV", 22}, {"09", "0~500mV", 23}, {"0A", "4~20mA", 17}, {"0B", "0~20mA", 24},
};
// Types 17 and 19 are shared with kTableC; 17, 19 and 28 are the types kOutputScales can send.
const std::vector<SRangeCode> kTableD = {
    {"30", "0~20mA", 28},
    {"31", "4~20mA", 17},
    {"32", "0~10V", 19},
};

// The analog page's modules: rows used, type table, one range for the module or one per channel
// (a register then carries its odd channel in the high byte), the unit all rows show where the
// module fixes it, the format of the shown value, and whether outputs can be sent.
struct SAnalogModel {
    const char* pszName;
    size_t nRows;
    const std::vector<SRangeCode>* pTable;
    bool bOneRange;
    const char* pszFixedUnit;
    const char* pszValueFormat; // engineering values
    bool bOutputs;
};
// Searched in order, so the first entry ModelIs accepts decides the rows, table and format.
const SAnalogModel kAnalogModels[] = {
    {"Vekt-1384H", 8, &kTableC, false, nullptr, "%2.3f", false},
    {"Vekt-1380", 3, &kTableA, true, "'C", "%2.4f", false},
    {"Vekt-1386", 7, &kTableB, true, nullptr, "%2.3f", false},
    {"Vekt-1359", 4, &kTableD, false, nullptr, "%2.3f", true},
    {"Vekt-1384", 8, &kTableC, false, nullptr, "%2.3f", false},
};

const SAnalogModel* FindAnalogModel(const std::string& name)
{
    for (const SAnalogModel& model : kAnalogModels)
        if (ModelIs(name, model.pszName)) return &model;
    return nullptr;
}

// Returned by reference for an unknown model, so it must outlive every caller; this
// namespace-scope object does.
const std::vector<SRangeCode> kNoTable;

// A reading is raw * dSpan / dFullScale + dOffset.
struct SScale {
    double dSpan;
    double dFullScale;
    double dOffset;
};
constexpr double k16 = 65535.0;
constexpr double k12 = 4096.0;
// Indexed by SRangeCode::nType. For type 17, raw 2048 gives 2048 * 16 / 4096 + 4 = 12.
constexpr SScale kScales[] = {
    {200, k16, -100}, {100, k16, 0},    {200, k16, 0},     {600, k16, 0},     // 0-3
    {180, k16, -80},  {30, k16, -15},   {100, k16, -50},   {1000, k16, -500}, // 4-7
    {2, k16, -1},     {5, k16, -2.5},   {40, k16, -20},    {760, k16, 0},     // 8-11
    {1370, k16, 0},   {500, k16, -100}, {1000, k16, 0},    {1250, k16, 500},  // 12-15
    {1300, k16, 500}, {16, k12, 4},     {20, k12, -10},    {10, k12, 0},      // 16-19
    {2, k12, -1},     {1, k12, 0},      {1000, k12, -500}, {500, k12, 0},     // 20-23
    {20, k12, 0},     {10, k12, -5},    {5, k12, 0},       {5, k12, -2.5},    // 24-27
    {20, k12, 0},     {2.5, k12, 0},                                          // 28-29
};
// RawToEngineering returns 0 for any type outside 0 to kTypeCount - 1.
constexpr int kTypeCount = static_cast<int>(std::size(kScales));

struct SOutputScale {
    int nType;
    SOutputRange range;
};
// The engineering range of each type that outputs accept; other types cannot be converted to
// counts.
constexpr SOutputScale kOutputScales[] = {
    {17, {4.0f, 20.0f}},
    {19, {0.0f, 10.0f}},
    {28, {0.0f, 20.0f}},
};

} // namespace

// ---- the slot table ----

std::string SlotModuleName(const std::string& code)
{
    for (const SSlotName& entry : kSlotNames)
        if (code == entry.pszCode) return entry.pszName;
    return kNoModule;
}

bool IsAnalogPageModule(const std::string& name)
{
    return FindAnalogModel(name) != nullptr;
}

bool IsDigitalPageModule(const std::string& name)
{
    return FindDigitalModel(name) != nullptr;
}

// Firmware comes from characters 8-9 and 10-11 joined by a dot. Slot i's code is at 16 + 2i, so
// slot 0 uses characters 16-17 and slot 1 uses 18-19.
SSlotTypes ParseSlotTypes(const std::string& digits)
{
    SSlotTypes types;
    types.strFirmware = Mid(digits, 8, 2) + "." + Mid(digits, 10, 2);
    for (size_t i = 0; i < kRackSlots; ++i) {
        types.strCode[i] = Mid(digits, 16 + 2 * static_cast<int>(i), 2);
        types.strModule[i] = SlotModuleName(types.strCode[i]);
    }
    return types;
}

SSlotAddresses ParseSlotAddresses(const std::string& digits)
{
    SSlotAddresses addresses;
    // Each slot has eight hex characters, start then end, and each four-digit hex number prints as
    // five decimal digits: "0010" gives "00016".
    auto number = [&digits](int at) { return Format("%05ld", StrToLong(Mid(digits, at, 4), 16)); };
    for (size_t s = 0; s < kRackSlots; ++s) {
        addresses.strStart[s] = number(8 * static_cast<int>(s));
        addresses.strEnd[s] = number(8 * static_cast<int>(s) + 4);
    }
    return addresses;
}

// ---- the digital page ----

const SDigitalModel* FindDigitalModel(const std::string& name)
{
    for (const SDigitalModel& model : kDigitalModels)
        if (ModelIs(name, model.pszName)) return &model;
    return nullptr;
}

namespace {

// The first channel each nibble of a coil read's two data bytes carries.
constexpr int kFirstCoilOfNibble[] = {4, 0, 12, 8};

} // namespace

// The first hex digit carries channels 4-7, the second 0-3, the third 12-15 and the fourth 8-11,
// with bit 0 holding the lowest channel. Only channel 0 on gives "0100".
std::string CoilDigits(const std::array<bool, kDigitalChannels>& states)
{
    std::string digits;
    for (int first : kFirstCoilOfNibble) {
        int nibble = 0;
        for (int bit = 0; bit < 4; ++bit)
            if (states[static_cast<size_t>(first + bit)]) nibble |= 1 << bit;
        digits += ValueToHexChar(nibble);
    }
    return digits;
}

// Undoes CoilDigits. Character k fills the four channels from kFirstCoilOfNibble[k], using
// HexDigitOrZero's value for that character.
std::array<bool, kDigitalChannels> CoilStates(const std::string& digits)
{
    std::array<bool, kDigitalChannels> states{};
    for (size_t k = 0; k < 4; ++k) {
        int nibble = HexDigitOrZero(CharAt(digits, static_cast<int>(k)));
        for (int bit = 0; bit < 4; ++bit)
            states[static_cast<size_t>(kFirstCoilOfNibble[k] + bit)] = (nibble >> bit & 1) != 0;
    }
    return states;
}

std::string CoilReadBody(int slot)
{
    // The slot is written in decimal with no padding, so slot 3 gives "0100300010".
    return Format("0100%d00010", slot);
}

std::string CoilWriteBody(int slot, int channel, bool on)
{
    // The channel becomes one uppercase hex digit: slot 1, channel 10, on gives "05001AFF00".
    return Format("0500%d%X", slot, static_cast<unsigned>(channel)) + (on ? "FF00" : "0000");
}

// ---- the analog page ----

int AnalogRowCount(const std::string& name)
{
    const SAnalogModel* model = FindAnalogModel(name);
    return model ? static_cast<int>(model->nRows) : 0;
}

bool HasAnalogOutputs(const std::string& name)
{
    const SAnalogModel* model = FindAnalogModel(name);
    return model && model->bOutputs;
}

const std::vector<SRangeCode>& RangeTable(const std::string& name)
{
    const SAnalogModel* model = FindAnalogModel(name);
    return model ? *model->pTable : kNoTable;
}

std::string UnitOf(const std::string& rangeText)
{
    // "mA" and "mV" are tried before "V", so "+/-500mV" gives "mV" and not "V". A text with none
    // of the units gives "".
    for (const char* unit : {"mA", "mV", "V", "'C"})
        if (rangeText.find(unit) != std::string::npos) return unit;
    return "";
}

void ParseInputTypes(const std::string& name, const std::string& digits, SAnalogTypes& types)
{
    const SAnalogModel* model = FindAnalogModel(name);
    if (!model) return;
    // A code the table lacks leaves the row as it was.
    auto apply = [&](size_t row, size_t code) {
        std::string text = Mid(digits, 2 * static_cast<int>(code), 2);
        for (const SRangeCode& entry : *model->pTable) {
            if (text == entry.pszCode) {
                types.strRange[row] = entry.pszText;
                types.nType[row] = entry.nType;
                return;
            }
        }
    };
    size_t rows = model->nRows;
    // Per-channel models swap each pair of rows, since a register carries its odd channel in the
    // high byte: row 0 reads pair 1 and row 1 reads pair 0. One-range models read pair 0 for every
    // row.
    for (size_t row = 0; row < rows; ++row) apply(row, model->bOneRange ? 0 : row ^ 1);
    // Rows past the model's count lose their range and unit; their nType is left as it was.
    for (size_t row = rows; row < kAnalogRows; ++row) {
        types.strRange[row].clear();
        types.strUnit[row].clear();
    }
    // Without a fixed unit, the unit comes from the row's range text; one-range models take it
    // from row 0.
    for (size_t row = 0; row < rows; ++row)
        types.strUnit[row] = model->pszFixedUnit
                                 ? model->pszFixedUnit
                                 : UnitOf(types.strRange[model->bOneRange ? 0 : row]);
    // Output units copy the first kAnalogOutputs input units, so the outputs show the unit of the
    // matching rows.
    if (model->bOutputs)
        for (size_t row = 0; row < kAnalogOutputs; ++row)
            types.strOutputUnit[row] = types.strUnit[row];
}

float RawToEngineering(int type, unsigned raw)
{
    if (type < 0 || type >= kTypeCount) return 0.0f;
    const SScale& scale = kScales[type];
    // Type 0: raw 65535 gives 200 - 100 = 100, and raw 0 gives -100.
    double factor = scale.dSpan / scale.dFullScale;
    return static_cast<float>(raw * factor + scale.dOffset);
}

std::optional<SOutputRange> OutputRange(int type)
{
    for (const SOutputScale& entry : kOutputScales)
        if (entry.nType == type) return entry.range;
    return std::nullopt;
}

unsigned EngineeringToCount(float value, int type)
{
    auto range = OutputRange(type);
    if (!range) return 0;
    double span = static_cast<double>(range->fHigh - range->fLow);
    // Type 17 at 12: 8 * 4096 / 16 - 1 = 2047, and at 20 the count is 4095. Values above fHigh
    // give counts past 4095, since only values at or below the bottom are held at 0.
    double count = (static_cast<double>(value) - range->fLow) * k12 / span - 1;
    // Truncated toward zero; the bottom of the range (count -1) gives 0.
    return count <= 0 ? 0u : static_cast<unsigned>(count);
}

std::array<std::string, kAnalogRows> ChannelValueTexts(const std::string& name,
                                                       const std::string& digits,
                                                       const SAnalogTypes& types, bool showHex)
{
    std::array<std::string, kAnalogRows> values;
    const SAnalogModel* model = FindAnalogModel(name);
    size_t rows = model ? model->nRows : 0;
    for (size_t row = 0; row < rows; ++row) {
        // Row r reads the four hex digits at 4r. In hex mode those digits are shown as they came.
        std::string raw = Mid(digits, 4 * static_cast<int>(row), 4);
        auto count = static_cast<unsigned>(StrToLong(raw, 16));
        // model is non-null here, because rows stays 0 without one.
        values[row] = showHex
                          ? raw
                          : Format(model->pszValueFormat,
                                   static_cast<double>(RawToEngineering(types.nType[row], count)));
    }
    return values;
}

std::array<std::string, kAnalogRows> AnalogRowLabels(const std::string& name, int start,
                                                     bool channelView)
{
    // Labels are numbered from start for at least three rows even for an unknown model; rows past
    // that show "00000". Channel view labels every row CH0 to CH7.
    constexpr int kAlwaysNumbered = 3;
    std::array<std::string, kAnalogRows> labels;
    int rows = std::max(AnalogRowCount(name), kAlwaysNumbered);
    for (int row = 0; row < kAnalogRows; ++row) {
        std::string& label = labels[static_cast<size_t>(row)];
        if (channelView)
            label = Format("CH%d", row);
        else
            label = row < rows ? Format("%d", start + row) : "00000";
    }
    return labels;
}

int AlarmNibble(const std::string& digits, int at)
{
    return StatusDigitValue(CharAt(digits, at));
}

void SetLedNibble(SAlarmLamps& lamps, int index, int nibble)
{
    // index: the lamps' column and first row.
    struct SLamps {
        bool bHigh;
        size_t nFirstRow;
    };
    // Index 0 sets high rows 4-7, 1 sets high rows 0-3, 2 sets low rows 4-7 and 3 sets low rows
    // 0-3. Any other index changes nothing.
    constexpr SLamps kLamps[] = {{true, 4}, {true, 0}, {false, 4}, {false, 0}};
    if (index < 0 || index > 3) return;
    const SLamps& target = kLamps[index];
    auto& column = target.bHigh ? lamps.bHigh : lamps.bLow;
    for (size_t bit = 0; bit < 4; ++bit) column[target.nFirstRow + bit] = (nibble >> bit & 1) != 0;
}

SAlarmLamps ParseStatusReply(const std::string& digits)
{
    SAlarmLamps lamps;
    // Characters 6 and 7 feed the high lamps and characters 2 and 3 the low lamps, each in
    // SetLedNibble's index order.
    constexpr int kCharacters[] = {6, 7, 2, 3};
    for (int index = 0; index < 4; ++index)
        SetLedNibble(lamps, index, AlarmNibble(digits, kCharacters[index]));
    return lamps;
}

std::string TypesReadBody()
{
    return "0327D80040";
}

std::string ValuesReadBody(int slot)
{
    // The register starts at 8 * slot in two hex digits: slot 3 gives "0300180008".
    return Format("0300%02X0008", static_cast<unsigned>(8 * slot));
}

std::string AlarmsReadBody(int slot)
{
    // The register is 0x74 + 2 * slot: slot 2 gives "0327780002".
    return Format("0327%02X0002", static_cast<unsigned>(0x74 + 2 * slot));
}

std::string OutputWriteBody(int slot, int channel, const std::string& countHex)
{
    // The register is 8 * slot + channel in four hex digits, followed by countHex unchanged: slot
    // 1, channel 2 gives "06000A" plus countHex.
    return Format("06%04X", static_cast<unsigned>(8 * slot + channel)) + countHex;
}
