#include "LineWait.h"

#include "Clock.h"
#include "LinkTable.h"
#include "Wnd.h"

#include <algorithm>
#include <map>

namespace line_wait {

namespace {

// How often the line is looked at while the wait runs.
constexpr DWORD kSliceMs = 10;

struct SMiss {
    DWORD dwAt;      // when the missed request's time-out ended
    WORD nTimeoutMs; // its time-out
    bool bWaiting = false;
};

std::map<int, SMiss>& Misses()
{
    static std::map<int, SMiss> misses;
    return misses;
}

DWORD Dropped(int port, ELinkKind link)
{
    BYTE line = static_cast<BYTE>(port);
    return link == ELinkKind::Ascii ? Link().Drop_Input_Ascii(line) : Link().Drop_Input_Rtu(line);
}

} // namespace

void NoteMiss(int port, WORD timeoutMs)
{
    Misses().insert_or_assign(port, SMiss{GetTickCount(), timeoutMs});
}

void BeforeSend(int port, ELinkKind link, WORD timeoutMs)
{
    auto found = Misses().find(port);
    if (found == Misses().end() || found->second.bWaiting) return;
    found->second.bWaiting = true;
    const SMiss miss = found->second;
    const DWORD timeout = std::max(miss.nTimeoutMs, timeoutMs);
    DWORD quietSince = miss.dwAt;
    for (;;) {
        DWORD now = GetTickCount();
        if (Dropped(port, link) > 0) quietSince = now;
        DWORD sinceMiss = now - miss.dwAt;
        DWORD quiet = now - quietSince;
        if (sinceMiss >= 2 * timeout && quiet >= timeout) break;
        DWORD left = std::max(sinceMiss < 2 * timeout ? 2 * timeout - sinceMiss : 0,
                              quiet < timeout ? timeout - quiet : 0);
        CWnd::PauseWithWindowsLive(std::min(left, kSliceMs));
    }
    Misses().erase(port);
}

bool Waiting(int port)
{
    auto found = Misses().find(port);
    return found != Misses().end() && found->second.bWaiting;
}

} // namespace line_wait
