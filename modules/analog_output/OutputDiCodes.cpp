/*
 * Converts between the range rows, slider positions, typed values and 12-bit output codes of the
 * four-channel output module with digital inputs; values are integers in thousandths of mA or V. A
 * row outside the table stands for an unknown range, and each function then either falls back in
 * its own way or gives nothing.
 */
#include "OutputDiCodes.h"

#include "AoCodes.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>

// On the +/-10 V row the slider runs 0 to 20000 while values run -10000 to 10000, so a position
// and its value differ by 10000.
const std::array<SOutputDiRange, 3> OutputDiRangeTable = {{
    {"0            10          20mA", 0, 20000, 0, 20000},
    {"4            12          20mA", 4000, 20000, 4000, 20000},
    {"-10            0          10V", 0, 20000, -10000, 10000},
}};

namespace {

inline constexpr int kCodeTop = 4095;
inline constexpr size_t kDecimals = 3;

bool AllDigits(const std::string& text)
{
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// A typed decimal number in thousandths, rounded half away from zero at the third decimal;
// nothing for a text that is no such number.
std::optional<int> RoundedThousandths(const std::string& text)
{
    // Up to three decimals the text is parsed whole; past that, the extra digits only decide
    // rounding: "1.2346" is cut to "1.234" and, since its fourth decimal is 5 or more, ends one
    // thousandth further from zero.
    size_t point = text.find('.');
    if (point == std::string::npos || text.size() - point - 1 <= kDecimals)
        return ParseOutputValue(text, INT_MIN / 2, INT_MAX / 2);
    std::string rest = text.substr(point + 1 + kDecimals);
    if (!AllDigits(rest)) return std::nullopt;
    std::optional<int> cut =
        ParseOutputValue(text.substr(0, point + 1 + kDecimals), INT_MIN / 2, INT_MAX / 2);
    if (!cut || rest[0] < '5') return cut;
    return *cut + (text[0] == '-' ? -1 : 1);
}

} // namespace

const SOutputDiRange* OutputDiRangeOfRow(int row)
{
    return row >= 0 && row < static_cast<int>(OutputDiRangeTable.size())
               ? &OutputDiRangeTable[static_cast<size_t>(row)]
               : nullptr;
}

int OutputDiRowOfCode(const std::string& code)
{
    return RowOfCode(kAoRangeCodes, code);
}

// On the +/-10 V row position 0 gives -10000 and 20000 gives 10000; with no row the position
// passes through unchanged.
int OutputDiSliderValue(int row, int position)
{
    const SOutputDiRange* range = OutputDiRangeOfRow(row);
    return range ? position - range->nSliderMin + range->nLow : position;
}

int OutputDiSliderPosition(int row, int thousandths)
{
    const SOutputDiRange* range = OutputDiRangeOfRow(row);
    return range ? thousandths - range->nLow + range->nSliderMin : thousandths;
}

std::optional<int> ParseOutputDiValue(const std::string& text, int row)
{
    const SOutputDiRange* range = OutputDiRangeOfRow(row);
    auto low = [](const SOutputDiRange& r) { return r.nLow; };
    auto high = [](const SOutputDiRange& r) { return r.nHigh; };
    // With no row the limits are the lowest low and highest high of all rows, -10000 to 20000.
    int min = range ? range->nLow : std::ranges::min(OutputDiRangeTable, {}, low).nLow;
    int max = range ? range->nHigh : std::ranges::max(OutputDiRangeTable, {}, high).nHigh;
    std::optional<int> value = RoundedThousandths(text);
    if (!value || *value < min || *value > max) return std::nullopt;
    return value;
}

std::optional<float> OutputDiEngineering(int code, int row)
{
    const SOutputDiRange* range = OutputDiRangeOfRow(row);
    if (!range) return std::nullopt;
    // The code spans the range: code x span / 4095 + the range's low end.
    float span = static_cast<float>(range->nHigh - range->nLow) / 1000.0f;
    float low = static_cast<float>(range->nLow) / 1000.0f;
    // Code 2048 on the +/-10 V row: 2048 x 20 / 4095 - 10, about 0.0024 V.
    return static_cast<float>(code) * span / 4095.0f + low;
}

int OutputDiSliderSpan(int row)
{
    // The slider's length in positions: 16000 on the 4-20 mA row, else 20000.
    const SOutputDiRange* range = OutputDiRangeOfRow(row);
    const SOutputDiRange& r = range ? *range : OutputDiRangeTable[0];
    return r.nSliderMax - r.nSliderMin;
}

int OutputDiCodeOfPosition(int position, int span)
{
    // Truncates: position 10000 on a 20000 span gives 2047, not 2047.5.
    return position * kCodeTop / span;
}

int OutputDiPositionOfCode(int code, int span)
{
    // Rounds up, so the result is the smallest position OutputDiCodeOfPosition maps back to this
    // code: code 2047 on a 20000 span gives 9998, while 9997 would map to 2046.
    return (code * span + kCodeTop - 1) / kCodeTop;
}

std::optional<int> ParseOutputDiCode(const std::string& text)
{
    // Four digits at most keeps atoi in range; leading zeros pass, so "0042" reads as 42.
    if (text.empty() || text.size() > 4 || !std::all_of(text.begin(), text.end(), [](char c) {
            return std::isdigit(static_cast<unsigned char>(c));
        }))
        return std::nullopt;
    int code = std::atoi(text.c_str());
    if (code > kCodeTop) return std::nullopt;
    return code;
}
