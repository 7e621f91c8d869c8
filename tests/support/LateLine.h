// A module that answers after the time-out: while the line is late, every reply (ASCII or Modbus
// RTU) arrives lateness time-outs after its request went out, on the program's clock. The request
// meets its time-out; a reply that arrives within the next request's time-out is what that request
// receives, and one that arrived before the next request went out is dropped by the link's purge.
// It sits between the program and the simulated link.
#pragma once

#include "LateReplies.h"
#include "LinkTable.h"
#include "SimLink.h"

#include <optional>
#include <string>
#include <vector>

class CLateLine {
public:
    explicit CLateLine(double lateness = kLateness)
        : CLateLine([lateness](WORD timeoutMs) { return static_cast<DWORD>(lateness * timeoutMs); })
    {
    }
    // Replies start to arrive delay(time-out) after their request, and their bytes come over
    // spread(time-out).
    explicit CLateLine(CLateReplies<std::string>::Delay delay,
                       CLateReplies<std::string>::Delay spread = {})
        : m_table(CSimLink::Table()), m_pPrevious(&Link()), m_ascii(delay, spread),
          m_rtu(delay, spread)
    {
        m_table.Send_Receive_Ascii = &SendReceive;
        m_table.Send_Receive_Rtu = &SendReceiveRtu;
        m_table.Drop_Input_Ascii = [](BYTE) { return s_pLine->m_ascii.Drop(); };
        m_table.Drop_Input_Rtu = [](BYTE) { return s_pLine->m_rtu.Drop(); };
        s_pLine = this;
        SetLink(&m_table);
    }
    ~CLateLine()
    {
        SetLink(m_pPrevious);
        s_pLine = nullptr;
    }
    CLateLine(const CLateLine&) = delete;
    CLateLine& operator=(const CLateLine&) = delete;

    // From now on (or no longer) every reply comes after its request's time-out.
    void SetLate(bool late)
    {
        m_bLate = late;
        m_ascii.Clear();
        m_rtu.Clear();
    }

private:
    static WORD SendReceive(BYTE port, const char* command, char* reply, WORD timeoutMs,
                            WORD checksum, WORD* length)
    {
        auto send = [&] {
            return CSimLink::Table().Send_Receive_Ascii(port, command, reply, timeoutMs, checksum,
                                                        length);
        };
        if (!s_pLine->m_bLate) return send();
        return HandAsciiReply(s_pLine->m_ascii.Exchange(timeoutMs, true,
                                                        [&]() -> std::optional<std::string> {
                                                            if (send() != 0) return std::nullopt;
                                                            return std::string(reply);
                                                        }),
                              reply, length);
    }

    static int SendReceiveRtu(BYTE port, const BYTE* request, DWORD requestLength, BYTE* reply,
                              WORD timeoutMs, DWORD reserved, WORD* length)
    {
        auto send = [&] {
            return CSimLink::Table().Send_Receive_Rtu(port, request, requestLength, reply,
                                                      timeoutMs, reserved, length);
        };
        if (!s_pLine->m_bLate) return send();
        return HandRtuReply(s_pLine->m_rtu.Exchange(timeoutMs, true,
                                                    [&]() -> std::optional<std::vector<BYTE>> {
                                                        if (send() != 1) return std::nullopt;
                                                        return std::vector<BYTE>(reply,
                                                                                 reply + *length);
                                                    }),
                            reply, length);
    }

    static inline CLateLine* s_pLine = nullptr;
    LinkTable m_table;
    const LinkTable* m_pPrevious;
    bool m_bLate = false;
    CLateReplies<std::string> m_ascii;
    CLateReplies<std::vector<BYTE>> m_rtu;
};
