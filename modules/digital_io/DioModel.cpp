/*
 * Holds the per-model tables of the digital I/O dialogs and the lookups over them. DioFindRow
 * walks DioModelTable in order and returns the first row with a name that passes the row's test
 * for the lookup asked. The lamp functions join that row to DioLampMap by nRow, which lets them
 * turn a status word into channel lamps and channels back into a status word. The remaining
 * functions check reply texts, build the DO text, and build and unpack coil reads.
 */
#include "DioModel.h"

#include "HexText.h"
#include "ModelName.h"
#include "Strings.h"

#include <algorithm>

namespace {

using M = EDioMatch;

// The names the Modbus dialog does not know.
const char* const kAsciiOnlyNumbers[] = {"6371", "9328", "9322"};

// Equal also takes the number with "D" appended, EqualBare takes the number alone, and Contains
// defers to ModelHas.
bool Matches(const std::string& model, const char* number, EDioMatch match)
{
    switch (match) {
    case M::Contains:
        return ModelHas(model, number);
    case M::Equal:
        return ModelIsListed(model, number) ||
               ModelIsListed(model, (std::string(number) + "D").c_str());
    case M::EqualBare:
        return ModelIsListed(model, number);
    }
    // Reached only for a value outside the three enumerators.
    return false;
}

bool AsciiOnly(const char* number)
{
    return std::any_of(std::begin(kAsciiOnlyNumbers), std::end(kAsciiOnlyNumbers),
                       [&](const char* n) { return std::string(n) == number; });
}

// The mask keeps the text at exactly four upper-case digits: 0x12345 gives "2345".
std::string Hex4(unsigned value)
{
    return Format("%04X", value & 0xFFFF);
}

// Every row from 1 to 15 has an entry in DioLampMap, so this returns null only for some other row
// number.
const SDioLampMap* LampMapOf(int row)
{
    auto it = std::find_if(DioLampMap.begin(), DioLampMap.end(),
                           [row](const SDioLampMap& m) { return m.nRow == row; });
    return it == DioLampMap.end() ? nullptr : &*it;
}

// Sets the low count bits: 16 gives 0xFFFF and 0 gives 0, which fits the 16 channels these callers
// use.
WORD Mask(int count)
{
    return static_cast<WORD>((1u << count) - 1);
}

} // namespace

// clang-format off
const std::vector<SDioModelRow> DioModelTable = {
    // row names                           DI  DO  Clear digits disabled                         status own    counts       lamps
    {1,  {"4373", "6373"},                  4,  4,  4,  1, 0,                                    false, false, M::Equal,     M::Equal},
    {2,  {"4370", "6370"},                  8,  3,  8,  1, 0,                                    false, false, M::Contains,  M::Contains},
    {3,  {"4372", "6372"},                  4,  5,  4,  2, 0,                                    false, false, M::Contains,  M::Contains},
    {4,  {"4399", "6399"},                  4,  8,  4,  2, 0,                                    false, false, M::Equal,     M::Equal},
    {5,  {"4324", "6324"},                  12, 4,  12, 1, 0,                                    false, false, M::Equal,     M::Equal},
    {6,  {"4323", "6323"},                  7,  8,  7,  2, 0,                                    false, false, M::Equal,     M::Equal},
    {7,  {"4376", "6376", "6371"},          0,  8,  0,  2, 0,                                    false, false, M::Equal,     M::Equal},
    {8,  {"4377", "6377", "4374", "6374"},  0,  7,  0,  2, kDioLatch,                            false, false, M::Contains,  M::Equal},
    {9,  {"4395", "6395"},                  0,  13, 0,  4, kDioLatch,                            false, false, M::Contains,  M::Equal},
    {10, {"4390", "6390"},                  0,  16, 0,  4, kDioLatch,                            false, false, M::Contains,  M::Equal},
    {11, {"4398", "6398"},                  14, 0,  14, 4, kDioSafe | kDioPowerOn | kDioLatch,   false, false, M::Equal,     M::Equal},
    {12, {"4325", "6325"},                  8,  0,  8,  0, kDioSafe | kDioPowerOn | kDioLatch,   false, false, M::Equal,     M::Equal},
    {13, {"4320", "6320"},                  16, 0,  16, 0, kDioSafe | kDioPowerOn | kDioLatch,   false, false, M::Equal,     M::Equal},
    {14, {"6328", "9328"},                  16, 0,  0,  0, kDioSafe | kDioPowerOn | kDioLatch,   true,  false, M::EqualBare, M::EqualBare},
    {15, {"6322", "9322"},                  8,  8,  0,  2, kDioPowerOn | kDioLatch,              true,  true,  M::EqualBare, M::EqualBare},
};

const std::vector<SDioLampMap> DioLampMap = {
    {1, 0, 8},  {2, 0, 8},  {3, 0, 8},  {4, 0, 8},   {5, 0, 12},  {6, 0, 8},   {7, 0, 8}, {8, 0, 8},
    {9, 0, 0},  {10, 0, 0}, {11, 0, 0}, {12, 8, 0},  {13, 0, 0},  {14, 0, 0},  {15, 0, 8},
};

const std::vector<SDioCoilRead> DioCoilReadTable = {
    {{"6328"},         16, 0,  false},
    {{"4320", "6320"}, 16, 0,  false},
    {{"4398", "6398"}, 14, 0,  false},
    {{"4325", "6325"}, 8,  0,  false},
    {{"4395", "6395"}, 0,  13, true},
    {{"4390", "6390"}, 0,  16, true},
    {{"4376", "6376"}, 0,  8,  true},
    {{"4373", "6373"}, 4,  4,  false},
    {{"4372", "6372"}, 4,  5,  false},
    {{"4399", "6399"}, 4,  8,  false},
    {{"4324", "6324"}, 12, 8,  false},
    {{"4323", "6323"}, 7,  8,  true},
    {{"6322"},         8,  8,  false},
};

// clang-format on

const SDioModelRow* DioFindRow(const std::string& model, EDioTest test, EDioDialog dialog)
{
    // The first matching row wins, so table order decides a name that fits two rows. A Rules
    // lookup always uses Contains, so any name containing "6373" finds row 1.
    for (const SDioModelRow& row : DioModelTable) {
        EDioMatch match = test == EDioTest::Counts  ? row.eCounts
                          : test == EDioTest::Lamps ? row.eLamps
                                                    : M::Contains;
        for (const char* number : row.names) {
            // The ASCII-only numbers are skipped per name, not per row, so under Modbus row 15 is
            // still found through "6322" but never through "9322".
            if (dialog == EDioDialog::Modbus && AsciiOnly(number)) continue;
            if (Matches(model, number, match)) return &row;
        }
    }
    return nullptr;
}

SDioLampStates DioLampStates(const std::string& model, WORD status, EDioDialog dialog)
{
    // Default-initialised arrays hold the first enumerator, Unchanged, which is what is returned
    // when a name has no row or no lamp map.
    SDioLampStates states;
    const SDioModelRow* row = DioFindRow(model, EDioTest::Lamps, dialog);
    const SDioLampMap* map = row ? LampMapOf(row->nRow) : nullptr;
    if (!map) return states;
    auto lamp = [status](int bit) { return (status >> bit) & 1 ? EDioLamp::On : EDioLamp::Off; };
    for (int k = 0; k < 16; ++k) {
        auto i = static_cast<size_t>(k);
        // For example, row 12 has 8 inputs from bit 8, so DI lamp 0 shows bit 8 and lamp 7 shows
        // bit 15; its DO count is 0, so every DO lamp is Absent.
        states.di[i] = k < row->nDi ? lamp(map->nDiFirstBit + k) : EDioLamp::Absent;
        states.dout[i] = k < row->nDo ? lamp(map->nDoFirstBit + k) : EDioLamp::Absent;
    }
    return states;
}

std::optional<WORD> DioParseStatus(const std::string& data)
{
    // Four hex digits of either case: a module that writes them in lower case means the same.
    std::string digits = data.substr(0, 4);
    // A non-hex prefix leaves bytes empty, and fewer than four characters give fewer than two
    // bytes, so the size check rejects both cases.
    std::vector<BYTE> bytes = IsHexBytesText(digits) ? HexTextToBytes(digits) : std::vector<BYTE>{};
    if (bytes.size() != 2) return std::nullopt;
    // Anything past the four digits must be exactly "00": "1A2B00" gives 0x1A2B, while "1A2B0" and
    // a five-digit counter reply give nothing.
    if (data.size() > 4 && data.substr(4) != "00") return std::nullopt;
    return static_cast<WORD>(bytes[0] << 8 | bytes[1]);
}

std::optional<std::string> DioParseCounter(const std::string& data)
{
    // The text is returned unchanged, so leading zeros stay as the module sent them.
    if (data.size() != 5 ||
        !std::all_of(data.begin(), data.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return data;
}

std::string BuildDoHexString(const std::string& model, int value)
{
    const SDioModelRow* row = DioFindRow(model, EDioTest::Rules);
    // A longer value loses its high digits: 0x2A at two digits is "002A" cut to "2A", and 0x1FF at
    // one digit is "F".
    if (!row || row->nDoDigits == 0) return "";
    return Hex4(static_cast<unsigned>(value)).substr(static_cast<size_t>(4 - row->nDoDigits));
}

const SDioCoilRead* DioFindCoilRead(const std::string& model)
{
    // The first entry with a matching name wins, so entry order decides overlapping names.
    for (const SDioCoilRead& read : DioCoilReadTable) {
        for (const char* number : read.names)
            if (ModelHas(model, number)) return &read;
    }
    return nullptr;
}

std::string DioCoilReadText(bool outputs, int count)
{
    // An outputs read of 8 coils gives "01", "0010" and "0008", that is "0100100008".
    return "01" + Hex4(outputs ? 0x0010 : 0x0000) + Hex4(static_cast<unsigned>(count));
}

std::optional<WORD> DioCoilBits(const std::vector<BYTE>& data, int count)
{
    if (count <= 0 || count > 16) return std::nullopt;
    // Bytes round up: 13 coils need 2 bytes and 8 coils need 1. The first byte holds coils 0 to 7,
    // and bits beyond count are masked away, so {0xFF, 0xFF} for 13 gives 0x1FFF.
    size_t bytes = static_cast<size_t>((count + 7) / 8);
    if (data.size() != bytes) return std::nullopt;
    unsigned bits = data[0] | (bytes > 1 ? data[1] << 8 : 0);
    return static_cast<WORD>(bits & Mask(count));
}

std::optional<WORD> DioComposeStatus(const std::string& model, WORD inputs, WORD outputs,
                                     EDioDialog dialog)
{
    const SDioModelRow* row = DioFindRow(model, EDioTest::Lamps, dialog);
    const SDioLampMap* map = row ? LampMapOf(row->nRow) : nullptr;
    if (!map) return std::nullopt;
    // This is the inverse of DioLampStates: row 12 with inputs 0x05 composes 0x0500. Bits past a
    // row's counts are dropped.
    unsigned status = (inputs & Mask(row->nDi)) << map->nDiFirstBit | (outputs & Mask(row->nDo))
                                                                          << map->nDoFirstBit;
    return static_cast<WORD>(status);
}

WORD DioChannelsOn(const std::array<EDioLamp, 16>& lamps)
{
    unsigned bits = 0;
    // Only On sets a bit; Off, Absent, Unknown and Unchanged all leave it 0.
    for (size_t k = 0; k < lamps.size(); ++k)
        if (lamps[k] == EDioLamp::On) bits |= 1u << k;
    return static_cast<WORD>(bits);
}

std::string DioListRow(bool output, int channel, bool on, int width)
{
    // Output channel 3 at width 16, on, gives "10020", nine blanks, "CH3" padded to 16 characters,
    // then "1".
    return Format("%d         %-*s%c", (output ? 10017 : 10001) + channel, width,
                  ("CH" + std::to_string(channel)).c_str(), on ? '1' : '0');
}

int DioListFieldWidth(int row)
{
    struct SWidth {
        int nRow;
        int nWidth;
    };
    // Rows 4 and 5 use 16, rows 2, 8 and 15 use 0, and every row not listed falls back to 17.
    static const SWidth kWidths[] = {{2, 0}, {4, 16}, {5, 16}, {8, 0}, {15, 0}};
    for (const SWidth& w : kWidths)
        if (w.nRow == row) return w.nWidth;
    return 17;
}

bool DioSwitchesByConfiguration(const std::string& model)
{
    return ModelHasAny(model, {"6328", "6322"});
}
