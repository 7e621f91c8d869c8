#include "LineWait.h"

#include "Clock.h"
#include "LinkTable.h"
#include "Wnd.h"

#include <algorithm>
#include <map>
#include <optional>

namespace line_wait {

namespace {

// How often the line is looked at while the wait runs.
constexpr DWORD kSliceMs = 10;

struct SMiss {
    DWORD dwAt;      // when the missed request's time-out ended
    WORD nTimeoutMs; // its time-out
};

// A port's last miss not yet waited out, and how many waits run on it: a request sent while one
// runs (a dialog opened meanwhile) waits in its own, nested in the first.
struct SLine {
    std::optional<SMiss> miss;
    int nWaits = 0;
};

std::map<int, SLine>& Lines()
{
    static std::map<int, SLine> lines;
    return lines;
}

DWORD Dropped(int port, ELinkKind link)
{
    BYTE line = static_cast<BYTE>(port);
    return link == ELinkKind::Ascii ? Link().Drop_Input_Ascii(line) : Link().Drop_Input_Rtu(line);
}

} // namespace

void NoteMiss(int port, WORD timeoutMs)
{
    Lines()[port].miss = SMiss{GetTickCount(), timeoutMs};
}

void BeforeSend(int port, ELinkKind link, WORD timeoutMs)
{
    SLine& line = Lines()[port];
    if (!line.miss) return;
    ++line.nWaits;
    DWORD quietSince = line.miss->dwAt;
    // The newest miss counts: a wait nested in this one may have sent and missed again.
    while (line.miss) {
        const SMiss miss = *line.miss;
        const DWORD timeout = std::max(miss.nTimeoutMs, timeoutMs);
        DWORD now = GetTickCount();
        quietSince = std::max(quietSince, miss.dwAt);
        if (Dropped(port, link) > 0) quietSince = now;
        DWORD sinceMiss = now - miss.dwAt;
        DWORD quiet = now - quietSince;
        if (sinceMiss >= 2 * timeout && quiet >= timeout) {
            line.miss.reset();
            break;
        }
        DWORD left = std::max(sinceMiss < 2 * timeout ? 2 * timeout - sinceMiss : 0,
                              quiet < timeout ? timeout - quiet : 0);
        CWnd::PauseWithWindowsLive(std::min(left, kSliceMs));
    }
    --line.nWaits;
}

bool Waiting(int port)
{
    auto found = Lines().find(port);
    return found != Lines().end() && found->second.nWaits > 0;
}

} // namespace line_wait
