// After a request met its time-out, its reply may still come: ASCII replies carry no request id,
// so a late reply taken by the next request would pass for that request's answer. The line is
// shared by every dialog on the port (a rack slot dialog and its main unit, a trim dialog and its
// slot), so the wait is the line's, not a dialog's.
#pragma once

#include "ModuleDescriptor.h"
#include "wintypes.h"

namespace line_wait {

// A request on the port met its time-out (no whole reply came) just now.
void NoteMiss(int port, WORD timeoutMs);
// Before a request with this time-out goes out: after a miss on the port it waits until two
// time-outs (the longer of the missed request's and this one's) have passed since the miss and
// the line has then been quiet for one whole time-out. What arrives meanwhile is dropped and
// starts the quiet time again. The windows stay live while it waits.
void BeforeSend(int port, ELinkKind link, WORD timeoutMs);
// A wait runs on the port now: a tick that comes meanwhile sends nothing.
bool Waiting(int port);

} // namespace line_wait
