// A reply of the right lead and address that no reader of the request it answers takes: what a
// module of another firmware, or a reader one character too strict, makes of a reply. A dialog
// may ask again after it, but only a few times.
#pragma once

#include "AsciiCommand.h"
#include "RtuFrame.h"

#include <string>
#include <vector>

// The ASCII misfit: the lead of the module's own reply (">" for data, else "!" and the request's
// address) and characters no reply carries, with checksum digits where the request has them.
inline std::string MisfitAscii(const std::string& request, const std::string& moduleReply)
{
    std::string text = !moduleReply.empty() && moduleReply[0] == '>'
                           ? std::string(">*#")
                           : "!" + request.substr(1, 2) + "*#";
    return EndsInItsChecksum(request) ? text + AppendChecksum(text) : text;
}

// The RTU misfit, well framed from the request's slave with its function: a read's reply that
// carries no byte, or a write's reply that echoes another value.
inline std::vector<BYTE> MisfitRtu(const std::vector<BYTE>& request)
{
    if (request.size() < 4) return RtuFramed({0x00, 0x00, 0x00});
    std::vector<BYTE> body(request.begin(), request.end() - 2);
    bool write = body[1] == 0x05 || body[1] == 0x06;
    if (!write || body.size() < 6) return RtuFramed({body[0], body[1], 0x00});
    body[4] ^= 0xFF;
    return RtuFramed(body);
}
