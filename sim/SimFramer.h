// Cuts the bytes arriving on a line into requests: an RTU frame ends with its CRC, and ASCII
// commands end at their CR. Both may share the line; the bytes are cut when it falls silent.
#pragma once

#include "SimModule.h"

#include <string>
#include <string_view>
#include <vector>

struct SSimRequest {
    ESimProtocol eProtocol;
    std::string strBytes; // as on the wire: ASCII with its CR, RTU with its CRC
};

class CSimFramer {
public:
    void Add(std::string_view bytes) { m_strBuffer.append(bytes); }
    bool Empty() const { return m_strBuffer.empty(); }
    // The line has been silent for a frame gap: everything buffered becomes requests, in order.
    // Each whole RTU request with a valid CRC is one (a busy server may read several before the
    // silence), and each run of other bytes ended by a CR is an ASCII command; what is left after
    // the last of them is dropped (into dropped, when given), as a module drops a broken frame.
    std::vector<SSimRequest> Flush(std::string* dropped = nullptr);

private:
    std::string m_strBuffer;
};

// The silence that ends an RTU frame at a baud rate: 3.5 characters of 11 bits, at least 2 ms.
int SimFrameGapMs(DWORD baud);
