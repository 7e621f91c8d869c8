/*
 * Turns meter replies into reading-box texts. Each entry of kPmGroups pairs a group's request in
 * both protocols with fields that give a box, a digit offset in the reply data, a raw form and a
 * divisor. ParseReadingGroup walks a group's fields, and FieldText cuts out each field's digits,
 * reads them as hex, signs them by form, scales them and formats them with ReadingText. The
 * digital I/O and ratio helpers work alone on short digit texts.
 */
#include "PowerMeterReadings.h"

#include "CounterPowerIds.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>

namespace {

// The fields of groups "1" to "3": three phases, then the total in two registers.
std::vector<SPmField> PhasesAndTotal(int first, int second, int third, int total)
{
    // Each 16-bit phase reading takes four digits at offsets 0, 4 and 8. The 32-bit total takes
    // the eight digits from offset 12, so a five-register group's 20 digits carry all four fields.
    return {{first, 0, EPmRaw::Signed16, 10},
            {second, 4, EPmRaw::Signed16, 10},
            {third, 8, EPmRaw::Signed16, 10},
            {total, 12, EPmRaw::Signed32, 10}};
}

int DigitsOf(EPmRaw raw)
{
    return raw == EPmRaw::Signed32 || raw == EPmRaw::Unsigned32 ? 8 : 4;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

// The hex number at the start of text, up to its first character that is no hex digit.
uint32_t LeadingHex(const std::string& text)
{
    uint32_t value = 0;
    for (char c : text) {
        int digit = HexValue(c);
        if (digit < 0) break;
        // Each digit shifts the value left by four bits, so "1A3G" reads as 0x1A3 = 419.
        value = value << 4 | static_cast<uint32_t>(digit);
    }
    return value;
}

double RawValue(uint32_t raw, EPmRaw form)
{
    switch (form) {
    case EPmRaw::Signed16:
        // The low 16 bits are read as two's complement, so raw 0xFFFE gives -2. Signed32 turns
        // 0xFFFFFFFF into -1, and the unsigned forms keep the value unchanged.
        return static_cast<int16_t>(static_cast<uint16_t>(raw));
    case EPmRaw::Signed32:
        return static_cast<int32_t>(raw);
    default:
        return raw;
    }
}

// The field's text, where the data carries all of its digits.
std::optional<std::string> FieldText(const std::string& data, const SPmField& field)
{
    auto at = static_cast<size_t>(field.nAt);
    auto digits = static_cast<size_t>(DigitsOf(field.eRaw));
    // A field needs all of its digits: the group "1" total at offset 12 needs at least 20
    // characters, so a reply cut at 16 leaves only that box out.
    if (data.size() < at + digits) return std::nullopt;
    return ReadingText(RawValue(LeadingHex(data.substr(at, digits)), field.eRaw) / field.dScale);
}

bool IsHexText(const std::string& data)
{
    return std::all_of(data.begin(), data.end(), [](char c) { return HexValue(c) >= 0; });
}

} // namespace

const std::array<SPmGroup, 6> kPmGroups = {{
    {"0303000007",
     "A",
     {{IDC_PM_V1, 0, EPmRaw::Unsigned16, 100},
      {IDC_PM_V2, 4, EPmRaw::Unsigned16, 100},
      {IDC_PM_V3, 8, EPmRaw::Unsigned16, 100},
      {IDC_PM_IN, 24, EPmRaw::Unsigned16, 1000},
      {IDC_PM_I1, 12, EPmRaw::Unsigned16, 1000},
      {IDC_PM_I2, 16, EPmRaw::Unsigned16, 1000},
      {IDC_PM_I3, 20, EPmRaw::Unsigned16, 1000}}},
    {"0303070005", "B", PhasesAndTotal(IDC_PM_P1, IDC_PM_P2, IDC_PM_P3, IDC_PM_P)},
    {"03030C0005", "C", PhasesAndTotal(IDC_PM_Q1, IDC_PM_Q2, IDC_PM_Q3, IDC_PM_Q)},
    {"0303110005", "D", PhasesAndTotal(IDC_PM_S1, IDC_PM_S2, IDC_PM_S3, IDC_PM_S)},
    {"0303160004",
     "E",
     {{IDC_PM_PF1, 0, EPmRaw::Signed16, 10000},
      {IDC_PM_PF2, 4, EPmRaw::Signed16, 10000},
      {IDC_PM_PF3, 8, EPmRaw::Signed16, 10000},
      {IDC_PM_F, 12, EPmRaw::Signed16, 100}}},
    {"03031A0008",
     "F",
     {{IDC_PM_EPI, 0, EPmRaw::Unsigned32, 1e6},
      {IDC_PM_EPO, 8, EPmRaw::Unsigned32, 1e6},
      {IDC_PM_EQIND, 16, EPmRaw::Unsigned32, 1e6},
      {IDC_PM_EQCAP, 24, EPmRaw::Unsigned32, 1e6}}},
}};

std::string ReadingText(double value)
{
    char text[64];
    // The width of six counts the point and the sign: 2.5 gives "02.500", 230.1 gives "230.100"
    // and -1.5 gives "-1.500".
    std::snprintf(text, sizeof text, "%06.3f", value);
    return text;
}

int GroupRegisters(int group)
{
    if (group < 0 || group >= static_cast<int>(kPmGroups.size())) return 0;
    // The register count ends the group's Modbus request.
    std::string count = std::string(kPmGroups[static_cast<size_t>(group)].pszRtu).substr(6);
    return static_cast<int>(std::stoul(count, nullptr, 16));
}

bool IsGroupDataInPart(int group, const std::string& data)
{
    size_t digits = 4 * static_cast<size_t>(GroupRegisters(group));
    // Data may stop early, but only on a register boundary. For group 0 (7 registers), hex text of
    // length 4, 8 and so on up to 28 passes, while lengths 0, 30 or 32 fail.
    return !data.empty() && data.size() <= digits && data.size() % 4 == 0 && IsHexText(data);
}

std::vector<SPmBoxText> ParseReadingGroup(const std::string& group, const std::string& data)
{
    // Only the one-character names "0" to "5" index the table, so "6", "10" or "" give no texts
    // instead of reading past its six groups.
    if (group.size() != 1 || group[0] < '0' || group[0] > '5') return {};
    std::vector<SPmBoxText> texts;
    for (const SPmField& field : kPmGroups[static_cast<size_t>(group[0] - '0')].fields) {
        if (std::optional<std::string> text = FieldText(data, field))
            texts.push_back({field.nBox, *text});
    }
    return texts;
}

SPmDioState DecodeDioState(const std::string& data)
{
    SPmDioState state;
    char input = !data.empty() ? data[0] : '\0';
    char output = data.size() > 1 ? data[1] : '\0';
    // For "12", the input digit '1' gives an unlit input, and output digit 2 gives bit 0 off and
    // bit 1 on. A missing or other character leaves that part empty.
    if (input == '0' || input == '1') state.bInputLit = input == '0';
    if (output >= '0' && output <= '3') {
        int digit = output - '0';
        state.outputs = std::array<bool, 2>{(digit & 1) != 0, (digit >> 1) != 0};
    }
    return state;
}

bool IsDioData(const std::string& data)
{
    SPmDioState state = DecodeDioState(data);
    return data.size() == 2 && state.bInputLit && state.outputs;
}

char OutputDigit(const std::array<bool, 2>& bits)
{
    return static_cast<char>('0' + bits[0] + 2 * bits[1]);
}

std::optional<std::string> RatioDigits(const std::string& typed)
{
    // The five-character limit keeps the value from overflowing before the 65535 test. "300" gives
    // "012c", while "65536", "12a" and "" give nothing.
    if (typed.empty() || typed.size() > 5) return std::nullopt;
    unsigned value = 0;
    for (char c : typed) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value > 0xFFFF) return std::nullopt;
    char digits[8];
    std::snprintf(digits, sizeof digits, "%04x", value);
    return std::string(digits);
}

std::optional<std::string> RatioFromData(const std::string& data)
{
    if (data.size() < 4) return std::nullopt;
    std::string digits = data.substr(0, 4);
    for (char c : digits)
        if (HexValue(c) < 0) return std::nullopt;
    // Only the first four characters count, so "012cXX" gives "300".
    return std::to_string(LeadingHex(digits));
}
