// A line on which chosen requests get a reply the test gives: the first few requests that begin
// with a given text (ASCII as sent, RTU as hex bytes "01 03 00 C8"), after the first skipped ones
// of them, reach their module, which carries them out, but the reply that comes back is the given
// one (ASCII text as it is, RTU hex bytes with their CRC added). Every other request gets its
// module's own reply. It sits between the program and the simulated link, so the link still
// records every request on the wire.
#pragma once

#include "HexText.h"
#include "LinkTable.h"
#include "RtuFrame.h"
#include "SimLink.h"
#include "Strings.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

class CQuotedLine {
public:
    CQuotedLine(std::string requestStart, std::string reply, int count, int skipped = 0)
        : m_table(CSimLink::Table()), m_pPrevious(&Link()), m_strStart(std::move(requestStart)),
          m_strReply(std::move(reply)), m_nSkipped(skipped), m_nLeft(count)
    {
        m_table.Send_Receive_Ascii = &SendReceiveAscii;
        m_table.Send_Receive_Rtu = &SendReceiveRtu;
        s_pLine = this;
        SetLink(&m_table);
    }
    ~CQuotedLine()
    {
        SetLink(m_pPrevious);
        s_pLine = nullptr;
    }
    CQuotedLine(const CQuotedLine&) = delete;
    CQuotedLine& operator=(const CQuotedLine&) = delete;

    // How many chosen requests got the reply so far.
    int Given() const { return m_nGiven; }

private:
    bool Takes(const std::string& request)
    {
        if (m_nLeft == 0 || !request.starts_with(m_strStart)) return false;
        if (m_nSkipped > 0) {
            --m_nSkipped;
            return false;
        }
        --m_nLeft;
        ++m_nGiven;
        return true;
    }

    static WORD SendReceiveAscii(BYTE port, const char* command, char* reply, WORD timeoutMs,
                                 WORD checksum, WORD* length)
    {
        WORD result =
            CSimLink::Table().Send_Receive_Ascii(port, command, reply, timeoutMs, checksum, length);
        if (!s_pLine->Takes(command)) return result;
        const std::string& text = s_pLine->m_strReply;
        std::memcpy(reply, text.c_str(), text.size() + 1);
        if (length) *length = static_cast<WORD>(text.size());
        return 0;
    }

    static int SendReceiveRtu(BYTE port, const BYTE* request, DWORD requestLength, BYTE* reply,
                              WORD timeoutMs, DWORD reserved, WORD* length)
    {
        int result = CSimLink::Table().Send_Receive_Rtu(port, request, requestLength, reply,
                                                        timeoutMs, reserved, length);
        if (!s_pLine->Takes(Trim(BytesToHexText(request, requestLength)))) return result;
        std::vector<BYTE> bytes = RtuFramed(HexTextToBytes(s_pLine->m_strReply));
        std::ranges::copy(bytes, reply);
        *length = static_cast<WORD>(bytes.size());
        return 1;
    }

    static inline CQuotedLine* s_pLine = nullptr;
    LinkTable m_table;
    const LinkTable* m_pPrevious;
    std::string m_strStart;
    std::string m_strReply;
    int m_nSkipped;
    int m_nLeft;
    int m_nGiven = 0;
};
