/*
 * Turns operator entries into the hex fields of the cold-junction and coefficient requests, and
 * checks raw hex entries. A cold-junction offset is a sign followed by an unsigned decimal; it is
 * counted in whole kCjcOffsetStep steps and written as four lower-case hex digits, with the sign
 * kept apart. A coefficient is up to five decimal digits no greater than kMaxCoefficient, written
 * as a high-byte pair then a low-byte pair.
 */
#include "TcCalibration.h"

#include "AsciiCommand.h"
#include "ReadingFields.h"
#include "Strings.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

inline constexpr double kMaxOffsetCode = 0xFFFF;

bool IsSign(char c)
{
    return c == '+' || c == '-';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Digits with at most one point, at least one digit.
bool IsUnsignedDecimal(const std::string& text)
{
    return !text.empty() && !IsSign(text[0]) && IsDecimalNumber(text);
}

} // namespace

std::optional<SCjcOffsetCode> CjcOffsetCode(const std::string& text)
{
    // An empty entry means no offset: no sign and code 0000.
    if (text.empty()) return SCjcOffsetCode{"", "0000"};
    std::string number = text.substr(1);
    if (!IsSign(text[0]) || !IsUnsignedDecimal(number)) return std::nullopt;
    // trunc drops a part step, so 123.7 steps is written as 007b.
    double steps = std::trunc(std::strtod(number.c_str(), nullptr) / kCjcOffsetStep);
    // A count that four hex digits cannot hold is refused.
    if (steps > kMaxOffsetCode) return std::nullopt;
    return SCjcOffsetCode{text.substr(0, 1), Format("%04x", static_cast<unsigned>(steps))};
}

bool IsRawCjcOffset(const std::string& text)
{
    // A sign followed by four hex digits, taken as the offset code without conversion.
    return text.size() == 5 && IsSign(text[0]) &&
           std::all_of(text.begin() + 1, text.end(), IsHexDigit);
}

bool IsCoefficientHex(const std::string& text)
{
    return text.size() == 4 && std::all_of(text.begin(), text.end(), IsHexDigit);
}

std::optional<std::string> CoefficientCode(const std::string& text)
{
    // A sign or any other non-digit is refused, and five digits at most keep atoi well inside an
    // int.
    if (text.empty() || text.size() > 5 || !std::all_of(text.begin(), text.end(), IsDigit))
        return std::nullopt;
    int value = std::atoi(text.c_str());
    if (value > kMaxCoefficient) return std::nullopt;
    // The high byte comes first: 1000 (0x03E8) gives the pair for 0x03, then the pair for 0xE8.
    return ByteToHexPair(value >> 8) + ByteToHexPair(value & 0xFF);
}
