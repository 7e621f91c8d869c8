/*
 * Builds the modules' ASCII command frames and reads hex fields of their replies. A command is its
 * text, then two checksum digits when checksum is on, then a carriage return. The checksum is the
 * low byte of the character-code sum, written by ByteToHexPair.
 */
#include "AsciiCommand.h"

#include "Strings.h"

// For "$01M" the codes sum to 36+48+49+77 = 210, so the result is "D2". Only the two digits are
// returned, not the text with them.
std::string AppendChecksum(const std::string& text)
{
    unsigned sum = 0;
    for (char c : text) sum += static_cast<unsigned char>(c);
    return ByteToHexPair(static_cast<int>(sum % 256));
}

bool EndsInItsChecksum(const std::string& reply)
{
    // At least one character must come before the two digits, and the pair must be upper case to
    // match.
    if (reply.size() < 3) return false;
    size_t body = reply.size() - 2;
    return reply.substr(body) == AppendChecksum(reply.substr(0, body));
}

std::string ByteToHexPair(int value)
{
    return ValueToHexChar(value / 16) + ValueToHexChar(value % 16);
}

BYTE HexCharToValue(char c)
{
    if (c >= '0' && c <= '9') return static_cast<BYTE>(c - '0');
    if (c >= 'A' && c <= 'F') return static_cast<BYTE>(c - 'A' + 10);
    // A module that writes its hex digits in lower case means the same value.
    if (c >= 'a' && c <= 'f') return static_cast<BYTE>(c - 'a' + 10);
    return 0xCC;
}

std::string ValueToHexChar(int value)
{
    return std::string(1, static_cast<char>(value < 10 ? value + 48 : value + 55));
}

int HexPairAt(const std::string& reply, int i)
{
    return 16 * HexCharToValue(CharAt(reply, i)) + HexCharToValue(CharAt(reply, i + 1));
}

std::string FrameAsciiCommand(const std::string& text, bool checksum)
{
    return text + (checksum ? AppendChecksum(text) : std::string()) + "\r";
}

std::string AsciiCommand(char lead, const std::string& address, const std::string& body,
                         bool checksum)
{
    return FrameAsciiCommand(std::string(1, lead) + address + body, checksum);
}

std::string WithoutCr(const std::string& framed)
{
    return Left(framed, static_cast<int>(framed.size()) - 1);
}
