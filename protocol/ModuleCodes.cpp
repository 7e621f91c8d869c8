/*
 * Maps module codes to list-box rows and back, and builds or reads the Check digit and the
 * channel-enable mask as hex digits.
 */
#include "ModuleCodes.h"

#include "AsciiCommand.h"
#include "Strings.h"

#include <algorithm>
#include <cctype>

const CodeTable BaudCodeTable = {"03", "04", "05", "06", "07", "08", "09", "0A"};
const CodeTable FormatDigitTable = {"0", "1", "2", "3"};
const std::vector<DWORD> BaudRateTable = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};

int RowOfCode(const CodeTable& table, const std::string& code)
{
    // A module that writes its hex code in lower case means the same code.
    std::string upper = code;
    // Upper-casing first lets "0a" find row 7 of BaudCodeTable.
    std::ranges::transform(upper, upper.begin(),
                           [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    auto found = std::find(table.begin(), table.end(), upper);
    return found == table.end() ? -1 : static_cast<int>(found - table.begin());
}

std::string CodeOfRow(const CodeTable& table, int row)
{
    return row >= 0 && row < static_cast<int>(table.size()) ? table[static_cast<size_t>(row)]
                                                            : std::string();
}

DWORD BaudRateOfRow(int row)
{
    // Row 3 gives 9600; a row outside the table gives 0.
    return row >= 0 && row < static_cast<int>(BaudRateTable.size())
               ? BaudRateTable[static_cast<size_t>(row)]
               : 0;
}

bool ChecksumOn(const std::string& check)
{
    // The character code itself is tested: "4" (0x34) counts as on, "0" (0x30) as off.
    return (static_cast<unsigned char>(CharAt(check, 0)) & 0x04) != 0;
}

int HexDigitOrZero(char c)
{
    BYTE value = HexCharToValue(c);
    return value == 0xCC ? 0 : value;
}

std::string ChecksumDigit(const std::string& oldCheck, bool on)
{
    int value = HexDigitOrZero(CharAt(oldCheck, 0));
    // Masking with 0xB clears only bit 2. Turning "C" off gives "8", and turning "8" on gives "C".
    return ValueToHexChar(on ? (value | 0x4) : (value & 0xB));
}

std::string ChannelMaskText(const std::array<bool, 8>& enabled)
{
    int low = 0;
    int high = 0;
    for (size_t k = 0; k < 4; ++k) {
        if (enabled[k]) low |= 1 << k;
        if (enabled[k + 4]) high |= 1 << k;
    }
    // With channels 0 and 5 on, low is 1 and high is 2, so the text is "21".
    return ValueToHexChar(high) + ValueToHexChar(low);
}

std::optional<std::array<bool, 8>> ChannelMaskOfDigits(std::string_view digits)
{
    if (digits.size() != 2 || !std::ranges::all_of(digits, IsHexDigit)) return std::nullopt;
    int value = HexPairAt(std::string(digits), 0);
    std::array<bool, 8> bits{};
    // Bit k of the value is channel k, so "21" sets channels 0 and 5, the reverse of
    // ChannelMaskText.
    for (size_t k = 0; k < bits.size(); ++k) bits[k] = (value >> k) & 1;
    return bits;
}
