/*
 * Holds the analog-output tables and converts between the module's data-format byte, slider
 * positions and output text. The range, format and slew tables are looked up by row. The
 * data-format byte is read as two hex digits and split into slew index and data format, and new
 * digits are built back from those parts. Parsing and formatting work in thousandths of the unit
 * for engineering values, hundredths of a percent for percent, and a raw 0000–FFFF code for hex.
 * AoOutputOfPosition and AoPositionOfOutput convert between these outputs and slider positions
 * over the channel's range.
 */
#include "AoCodes.h"

#include "AsciiCommand.h"
#include "ModelName.h"
#include "Strings.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>

const CodeTable kAoRangeCodes = {"30", "31", "32"};
const CodeTable kAoFormatCodes = {"0", "1", "2"};

// Each entry's nRow equals its index, so AoRangeOfRow can index the table directly.
const std::array<SAoRange, 3> AoRangeTable = {{
    {0, {"0", "10", "20"}, "mA", 0, 20000, kAoCurrent},
    {1, {"4", "12", "20"}, "mA", 4000, 20000, kAoCurrent},
    {2, {"0", "5", "10"}, "V", 0, 10000, kAoVoltage},
}};

// The index is the slew index from bits 2-5 of the data-format byte; each rate after row 1 doubles
// the one before it.
const std::array<const char*, 16> kAoSlewVoltageRows = {
    "immediate", "0.0625 V/S", "0.125 V/S", "0.25 V/S",        "0.5 V/S",  "1.0 V/S",
    "2.0 V/S",   "4.0 V/S",    "8.0 V/S",   "16.0 V/S",        "32.0 V/S", "64.0 V/S",
    "128.0 V/S", "256.0 V/S",  "512.0 V/S", "1024.0 V/S(6359)"};
const std::array<const char*, 16> kAoSlewCurrentRows = {
    "immediate",  "0.125 mA/S", "0.25 mA/S",   "0.5 mA/S",         "1.0 mA/S",  "2.0 mA/S",
    "4.0 mA/S",   "8.0 mA/S",   "16.0 mA/S",   "32.0 mA/S",        "64.0 mA/S", "128.0 mA/S",
    "256.0 mA/S", "512.0 mA/S", "1024.0 mA/S", "2048.0 mA/S(6359)"};

const SAoRange* AoRangeOfCode(const std::string& code)
{
    return AoRangeOfRow(RowOfCode(kAoRangeCodes, code));
}

// A negative row, or one past the table, gives null.
const SAoRange* AoRangeOfRow(int row)
{
    return row >= 0 && row < static_cast<int>(AoRangeTable.size())
               ? &AoRangeTable[static_cast<size_t>(row)]
               : nullptr;
}

// Starts from row 0 and widens; with this table the result is 0 to 20000.
SAoSpan AoSpanOfEveryRange()
{
    SAoSpan span = {AoRangeTable[0].nSliderMin, AoRangeTable[0].nSliderMax};
    for (const SAoRange& range : AoRangeTable) {
        span.nMin = std::min(span.nMin, range.nSliderMin);
        span.nMax = std::max(span.nMax, range.nSliderMax);
    }
    return span;
}

EAoKind AoKindOfModel(const std::string& name)
{
    // The checks run in this order and the first match wins; any other name counts as four
    // channels.
    if (ModelHasAny(name, {"4358", "6358"})) return EAoKind::One;
    if (ModelHasAny(name, {"4355", "6355"})) return EAoKind::Two;
    return EAoKind::Four;
}

int AoChannelCount(EAoKind kind)
{
    switch (kind) {
    case EAoKind::One:
        return 1;
    case EAoKind::Two:
        return 2;
    default:
        return 4;
    }
}

// Example: check "4", format "9" give (4*4 + 9/4) % 16 = 2 for the slew, and 9 % 4 = 1 for the
// format, which are byte 0x49's bits 2-5 and 0-1.
SAoFormat AoFormatOfBlock(const std::string& check, const std::string& format)
{
    int high = HexDigitOrZero(check.empty() ? '\0' : check[0]);
    int low = HexDigitOrZero(format.empty() ? '\0' : format[0]);
    return {(4 * high + low / 4) % 16, low % 4};
}

SAoFormatDigits AoFormatDigits(const std::string& oldCheck, std::optional<bool> checksumOn,
                               int slew, int dataFormat)
{
    int high = HexDigitOrZero(oldCheck.empty() ? '\0' : oldCheck[0]);
    // Bit 2 of the high digit is the checksum bit; masking with 0xC drops bits 0-1 so the slew's
    // top bits can be ORed in. Example: old "4", off, slew 5, format 2 gives "1" and "6".
    if (checksumOn) high = (*checksumOn ? high | 0x4 : high & ~0x4) & 0xC;
    return {ValueToHexChar((high | slew >> 2) & 0xF),
            ValueToHexChar((slew << 2 | dataFormat) & 0xF)};
}

std::string FormatOutputValue(int thousandths)
{
    char text[32];
    // "%f" prints six decimals, and only the first three are kept. So 12345 gives "12.345000",
    // which becomes "12.345".
    std::snprintf(text, sizeof text, "%f", thousandths / 1000.0);
    std::string all = text;
    size_t point = all.find('.');
    std::string whole = all.substr(0, point);
    std::string fraction = point == std::string::npos ? "000" : all.substr(point + 1, 3);
    // Pads the integer part to two digits: 5000 gives "5", then "05"; -5000 gives "-5", then
    // "-05"; -500 gives "-0", then "-00".
    if (thousandths < 0 && whole.size() == 2)
        whole.insert(1, "0");
    else if (thousandths >= 0 && whole.size() == 1)
        whole.insert(0, "0");
    return whole + "." + fraction;
}

std::string SignedOutputValue(int thousandths)
{
    return (thousandths >= 0 ? "+" : "") + FormatOutputValue(thousandths);
}

namespace {

// A decimal number with an optional sign and at most decimals decimals, in units of its last
// decimal; nothing for any other text.
std::optional<long> ParseFixedPoint(std::string_view text, size_t decimals)
{
    // Six whole digits times 10^decimals stays below 10^9, so the value fits a 32-bit long.
    constexpr size_t kMaxWholeDigits = 6;
    std::string_view rest = text;
    bool negative = false;
    if (!rest.empty() && (rest[0] == '+' || rest[0] == '-')) {
        negative = rest[0] == '-';
        rest.remove_prefix(1);
    }
    size_t point = rest.find('.');
    std::string_view whole = rest.substr(0, point);
    std::string_view fraction = point == std::string_view::npos ? "" : rest.substr(point + 1);
    auto digits = [](std::string_view s) {
        return std::all_of(s.begin(), s.end(),
                           [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
    };
    // A bare sign or a lone "." is refused; "5." and ".5" are accepted.
    if (whole.empty() && fraction.empty()) return std::nullopt;
    if (!digits(whole) || !digits(fraction) || whole.size() > kMaxWholeDigits ||
        fraction.size() > decimals)
        return std::nullopt;
    long value = std::atol(std::string(whole).c_str());
    // Shifts in each decimal, padding with zeros: "-1.5" with 3 decimals goes 1, 15, 150, 1500 and
    // returns -1500.
    for (size_t i = 0; i < decimals; ++i)
        value = value * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
    return negative ? -value : value;
}

inline constexpr int kPercentTop = 10000; // 100.00 %
inline constexpr int kHexTop = 0xFFFF;

// Percent and hex outputs are shares of the range; any other format is engineering units.
bool IsShareOfRange(int dataFormat)
{
    return dataFormat == kAoPercent || dataFormat == kAoHex;
}

// The output of a share format that stands for the range's top.
int FormatTop(int dataFormat)
{
    return dataFormat == kAoPercent ? kPercentTop : kHexTop;
}

// value x numerator / denominator, rounded half up; 0 for an empty denominator.
long Scaled(long value, long numerator, long denominator)
{
    // A span of zero (nHigh at or below nLow) gives 0 instead of dividing by zero.
    if (denominator <= 0) return 0;
    // Half up: Scaled(3, 1, 2) = (3 + 1) / 2 = 2.
    return (value * numerator + denominator / 2) / denominator;
}

} // namespace

std::optional<int> ParseOutputValue(const std::string& text, int min, int max)
{
    std::optional<long> value = ParseFixedPoint(text, 3);
    // Both bounds are inclusive.
    if (!value || *value < min || *value > max) return std::nullopt;
    return static_cast<int>(*value);
}

std::optional<int> AoOutputOfText(const std::string& text, int dataFormat)
{
    switch (dataFormat) {
    case kAoPercent: {
        // No range check here; ParseAoOutput checks 0 to 10000.
        std::optional<long> value = ParseFixedPoint(text, 2);
        if (!value) return std::nullopt;
        return static_cast<int>(*value);
    }
    case kAoHex:
        return ParseRawOutputCode(text);
    default:
        // Halved bounds keep any parsed value inside int.
        return ParseOutputValue(text, INT_MIN / 2, INT_MAX / 2);
    }
}

std::optional<int> ParseAoOutput(const std::string& text, const SAoScale& scale)
{
    if (!IsShareOfRange(scale.nDataFormat)) return ParseOutputValue(text, scale.nLow, scale.nHigh);
    std::optional<int> value = AoOutputOfText(text, scale.nDataFormat);
    if (!value || *value < 0 || *value > FormatTop(scale.nDataFormat)) return std::nullopt;
    return value;
}

std::string AoOutputText(int output, int dataFormat, bool sign)
{
    switch (dataFormat) {
    case kAoPercent:
        // Example: 5000 gives "050.00".
        return (sign ? "+" : "") + Format("%03d.%02d", output / 100, output % 100);
    case kAoHex:
        return Format("%04X", static_cast<unsigned>(output));
    default:
        return sign ? SignedOutputValue(output) : FormatOutputValue(output);
    }
}

int AoOutputOfPosition(int position, const SAoScale& scale)
{
    if (!IsShareOfRange(scale.nDataFormat)) return position;
    long span = std::max(scale.nHigh - scale.nLow, 0);
    // A position below nLow clamps to 0 and one above nHigh to the span. Example: range
    // 4000–20000, position 12000: offset 8000, span 16000, (80000000 + 8000) / 16000 = 5000, or
    // 50.00 %.
    long offset = std::clamp<long>(position - scale.nLow, 0, span);
    return static_cast<int>(Scaled(offset, FormatTop(scale.nDataFormat), span));
}

int AoPositionOfOutput(int output, const SAoScale& scale)
{
    if (!IsShareOfRange(scale.nDataFormat)) return output;
    int top = FormatTop(scale.nDataFormat);
    long span = std::max(scale.nHigh - scale.nLow, 0);
    // Inverse of AoOutputOfPosition: percent 5000 gives 4000 + (80000000 + 5000) / 10000 = 12000.
    return scale.nLow + static_cast<int>(Scaled(std::clamp(output, 0, top), span, top));
}

std::array<std::string, 2> AoOutputLimits(const SAoScale& scale)
{
    switch (scale.nDataFormat) {
    case kAoPercent:
        return {"0", "100"};
    case kAoHex:
        return {"0000", "FFFF"};
    default:
        // "%g" drops trailing zeros: 4000 gives "4".
        return {OutputLimitText(scale.nLow), OutputLimitText(scale.nHigh)};
    }
}

std::optional<int> ParseRawOutputCode(const std::string& text)
{
    // At most four digits keeps the code within 0 to 0xFFFF; an empty text is refused.
    bool hex = !text.empty() && text.size() <= 4 &&
               std::all_of(text.begin(), text.end(),
                           [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
    if (!hex) return std::nullopt;
    return static_cast<int>(std::strtol(text.c_str(), nullptr, 16));
}

int OutputPositionOfText(const std::string& text)
{
    // Any text that is not a number gives position 0.
    return ParseOutputValue(text, INT_MIN / 2, INT_MAX / 2).value_or(0);
}

std::string OutputLimitText(int thousandths)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", thousandths / 1000.0);
    return text;
}

std::string AoRegisterValueText(const std::string& hexDigits)
{
    std::optional<int> value = ParseRawOutputCode(hexDigits);
    // The parsed code is never negative, so the result always starts with "+": "1388" gives 5000,
    // which becomes "+05.000".
    return value ? SignedOutputValue(*value) : std::string();
}
