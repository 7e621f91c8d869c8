#include "SimFramer.h"

#include "SimCodec.h"

#include <algorithm>
#include <cmath>

namespace {

// The length of the Modbus request at the front of bytes, by its function: the reads and single
// writes (01 to 06) are 8 bytes; the multiple writes (0F, 10) 9 and the data their byte count
// gives. 0 for any other function, or before the byte count has come.
size_t RtuRequestLength(std::string_view bytes)
{
    if (bytes.size() < 2) return 0;
    BYTE function = static_cast<BYTE>(bytes[1]);
    if (function >= 0x01 && function <= 0x06) return 8;
    if ((function == 0x0F || function == 0x10) && bytes.size() > 6)
        return 9 + static_cast<BYTE>(bytes[6]);
    return 0;
}

// The whole RTU request with a valid CRC at the front of bytes: one of a known length, else all of
// bytes (a function of no fixed length is known only when it arrived alone). 0 when there is none.
size_t RtuRequestAtFront(std::string_view bytes)
{
    size_t length = RtuRequestLength(bytes);
    if (length > 0 && length <= bytes.size() && SimCrcValid(bytes.substr(0, length))) return length;
    return SimCrcValid(bytes) ? bytes.size() : 0;
}

} // namespace

std::vector<SSimRequest> CSimFramer::Flush(std::string* dropped)
{
    std::vector<SSimRequest> requests;
    std::string buffer;
    buffer.swap(m_strBuffer);
    std::string_view rest = buffer;
    while (!rest.empty()) {
        ESimProtocol protocol = ESimProtocol::Rtu;
        size_t length = RtuRequestAtFront(rest);
        if (length == 0) {
            size_t cr = rest.find('\r');
            if (cr == std::string_view::npos) break;
            protocol = ESimProtocol::Ascii;
            length = cr + 1;
        }
        requests.push_back({protocol, std::string(rest.substr(0, length))});
        rest.remove_prefix(length);
    }
    if (dropped) *dropped = rest;
    return requests;
}

int SimFrameGapMs(DWORD baud)
{
    if (baud == 0) return 2;
    return std::max(2, static_cast<int>(std::ceil(3.5 * 11 * 1000.0 / baud)));
}
