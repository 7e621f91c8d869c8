/*
 * Converts between Modbus RTU bytes and hex text, judges whether a reply frame answers a request,
 * and exchanges frames through the link table in force. Every reply check ends in IsWholeRtuFrame,
 * which needs the trailing CRC (low byte first) to match the bytes before it.
 */
#include "HexText.h"

#include "LinkTable.h"
#include "RtuCrc.h"
#include "Strings.h"

#include <algorithm>
#include <cctype>

std::vector<BYTE> HexTextToBytes(const std::string& text)
{
    std::string digits = Remove(text, ' ');
    std::vector<BYTE> bytes;
    // An odd digit count leaves a one-character last group, so "01030" reads as 01, 03, 00.
    for (size_t i = 0; i < digits.size(); i += 2) {
        bytes.push_back(static_cast<BYTE>(StrToLong(digits.substr(i, 2), 16) & 0xFF));
    }
    return bytes;
}

bool IsHexBytesText(const std::string& text)
{
    std::string digits = Remove(text, ' ');
    return !digits.empty() && digits.size() % 2 == 0 &&
           std::all_of(digits.begin(), digits.end(),
                       [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

std::string BytesToHexText(const BYTE* bytes, size_t count)
{
    std::string text;
    for (size_t i = 0; i < count; ++i) text += Format(" %02X", bytes[i]);
    return text;
}

std::string BytesToHexText(const std::vector<BYTE>& bytes)
{
    return BytesToHexText(bytes.data(), bytes.size());
}

bool IsRtuRead(const std::vector<BYTE>& request)
{
    return request.size() > 1 && request[1] >= 0x01 && request[1] <= 0x04;
}

bool IsWholeRtuFrame(const std::vector<BYTE>& reply)
{
    constexpr size_t kCrc = 2;
    // Slave, function and two CRC bytes make the shortest frame.
    if (reply.size() < 2 + kCrc) return false;
    RtuCrc crc = CalcRtuCrc(reply.data(), reply.size() - kCrc);
    return reply[reply.size() - 2] == crc.m_nLow && reply.back() == crc.m_nHigh;
}

bool IsRtuException(const std::vector<BYTE>& request, const std::vector<BYTE>& reply)
{
    // An exception frame is exactly five bytes: the slave, the function with bit 7 set, one code
    // byte and the CRC.
    if (request.size() < 2 || reply.size() != 5 || reply[0] != request[0] ||
        reply[1] != (request[1] | 0x80))
        return false;
    return IsWholeRtuFrame(reply);
}

bool RtuReplyAnswers(const std::vector<BYTE>& request, const std::vector<BYTE>& reply)
{
    constexpr size_t kRequest = 6; // address, function, register, count or value
    constexpr size_t kCrc = 2;
    if (request.size() < kRequest || reply.size() < 3 + kCrc || reply[0] != request[0] ||
        reply[1] != request[1] || !IsWholeRtuFrame(reply))
        return false;
    // The request's last two bytes, high byte first, give the count. A read of 3 registers needs 3
    // + 6 + 2 = 11 bytes, and a read of 10 coils needs (10+7)/8 = 2 data bytes.
    unsigned count = static_cast<unsigned>(request[4] << 8 | request[5]);
    if (IsRtuRead(request)) {
        // Coils and discrete inputs come eight to a byte, registers two bytes each.
        unsigned bytes = request[1] <= 0x02 ? (count + 7) / 8 : 2 * count;
        return reply[2] == bytes && reply.size() == 3 + bytes + kCrc;
    }
    // Anything other than a read must echo the request's first six bytes, followed by a CRC.
    return reply.size() == kRequest + kCrc &&
           std::equal(request.begin(), request.begin() + kRequest, reply.begin());
}

bool RtuReplyAnswersInPart(const std::vector<BYTE>& request, const std::vector<BYTE>& reply)
{
    constexpr size_t kCrc = 2;
    bool registers = request.size() >= 6 && (request[1] == 0x03 || request[1] == 0x04);
    if (!registers || reply.size() < 3 + kCrc || reply[0] != request[0] || reply[1] != request[1])
        return false;
    unsigned asked = 2u * static_cast<unsigned>(request[4] << 8 | request[5]);
    unsigned bytes = reply[2];
    // When 4 registers (8 bytes) are asked for, a reply carrying 4 data bytes passes in 3 + 4 + 2
    // = 9 bytes.
    if (bytes == 0 || bytes % 2 != 0 || bytes > asked || reply.size() != 3 + bytes + kCrc)
        return false;
    return IsWholeRtuFrame(reply);
}

bool ExchangeRtu(BYTE port, const std::vector<BYTE>& request, WORD timeoutMs,
                 std::vector<BYTE>& reply)
{
    reply.clear();
    // The request and its two CRC bytes must fit kRtuMaxRequest; a larger request is refused
    // before anything is sent.
    if (request.size() + 2 > kRtuMaxRequest) return false;
    std::vector<BYTE> frame(request.size() + 2);
    Link().GetRtuStrCRC(request.data(), static_cast<DWORD>(request.size()), frame.data());
    // The link writes the reply and a zero byte after it; the buffer takes its largest reply.
    std::vector<BYTE> buffer(kRtuReplyBufferSize);
    WORD length = 0;
    // Only a return of 1 counts as a reply. On any other outcome reply stays empty, because it was
    // cleared first.
    if (Link().Send_Receive_Rtu(port, frame.data(), static_cast<DWORD>(frame.size()), buffer.data(),
                                timeoutMs, 0, &length) != 1) {
        return false;
    }
    // The reported length is capped at kRtuMaxReply bytes.
    reply.assign(buffer.begin(), buffer.begin() + std::min<size_t>(length, kRtuMaxReply));
    return true;
}
