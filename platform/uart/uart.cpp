/*
 * Implements the exported ASCII link functions on one process-wide CAsciiLink, which owns a single
 * serial line and serialises every call with its mutex. Open configures the line and keeps its
 * settings, so ChangeBaud can apply them again with only the rate changed. SendReceive purges
 * stale input, writes the command, any checksum digits and a CR, then ReadReply collects bytes
 * until a CR, a time-out or a lost line. Every call except Open acts only when the port it names
 * is the one open.
 */
#include "uart.h"

#include "AsciiChecksum.h"
#include "SerialLine.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>

namespace {

// Callers' reply buffers hold 200 characters, the NUL included.
constexpr size_t kMaxReply = 199;
// Bound of a write beyond the time the bytes take on the wire.
constexpr int kWriteSlackMs = 1000;
// A line still sending after this many characters' wire time (past the reply time-out) is
// babbling: no reply is that long, even one that is cut.
constexpr size_t kLongestLine = 2 * (kMaxReply + 1);

using SteadyClock = std::chrono::steady_clock;

class CAsciiLink {
public:
    WORD Open(unsigned port, DWORD baud, unsigned dataBits, BYTE parity);
    WORD ChangeBaud(unsigned port, DWORD baud);
    void Close(unsigned port);
    WORD SendReceive(unsigned port, const char* command, char* reply, int timeoutMs, bool checksum);
    DWORD DropInput(unsigned port);

private:
    WORD ReadReply(char* reply, int timeoutMs, int sendMs);
    bool IsOpenOn(unsigned port) const { return m_line.IsOpen() && port == m_nPort; }

    std::mutex m_mtx;
    CSerialLine m_line;
    unsigned m_nPort = 0;
    // Updated only after a successful Configure, so a rate change reuses the data bits, parity and
    // stop bits that are actually in force.
    LineSettings m_settings;
};

// Indexed by the parity argument: 0 None, 1 Even, 2 Odd.
constexpr char kParityLetters[] = {'N', 'E', 'O'};

WORD CAsciiLink::Open(unsigned port, DWORD baud, unsigned dataBits, BYTE parity)
{
    // An index past the table is refused before anything is read from it or the line is touched.
    if (port == 0 || parity >= sizeof kParityLetters) return UART_BAD_ARGUMENT;
    std::lock_guard lock(m_mtx);
    // Any line already open, on this port or another, is closed first, so at most one is ever
    // open.
    m_line.Close();
    if (!m_line.Open(port)) return UART_OPEN_FAILED;
    LineSettings settings{baud, dataBits, kParityLetters[parity], 1};
    if (!m_line.Configure(settings)) {
        m_line.Close();
        return UART_SETTINGS_REFUSED;
    }
    // Input that arrived before configuration is dropped. m_nPort and m_settings change only once
    // the open has fully succeeded.
    m_line.Purge();
    m_nPort = port;
    m_settings = settings;
    return UART_OK;
}

WORD CAsciiLink::ChangeBaud(unsigned port, DWORD baud)
{
    std::lock_guard lock(m_mtx);
    // On a closed line, or one open on another port, the rate is only checked, not applied.
    if (!IsOpenOn(port)) return CSerialLine::IsKnownRate(baud) ? UART_OK : UART_SETTINGS_REFUSED;
    LineSettings settings = m_settings;
    settings.m_dwBaud = baud;
    if (!m_line.Configure(settings)) return UART_SETTINGS_REFUSED;
    m_settings = settings;
    return UART_OK;
}

void CAsciiLink::Close(unsigned port)
{
    std::lock_guard lock(m_mtx);
    if (IsOpenOn(port)) m_line.Close();
}

WORD CAsciiLink::SendReceive(unsigned port, const char* command, char* reply, int timeoutMs,
                             bool checksum)
{
    std::lock_guard lock(m_mtx);
    if (!IsOpenOn(port)) return UART_NOT_OPEN;
    std::string frame = command;
    // The checksum digits are computed over the command text alone and go before the CR.
    if (checksum) frame += AsciiChecksumDigits(frame);
    frame += '\r';
    // Whatever came before the request (a late reply, noise) is not its answer.
    m_line.Purge();
    // The write may take the frame's wire time plus kWriteSlackMs before it counts as failed.
    const int sendMs = m_line.TransmitTimeMs(frame.size());
    if (!m_line.WriteAll(reinterpret_cast<const BYTE*>(frame.data()), frame.size(),
                         sendMs + kWriteSlackMs))
        return m_line.IsLost() ? UART_LINE_LOST : UART_WRITE_FAILED;
    return ReadReply(reply, timeoutMs, sendMs);
}

DWORD CAsciiLink::DropInput(unsigned port)
{
    std::lock_guard lock(m_mtx);
    if (!IsOpenOn(port)) return 0;
    DWORD dropped = 0;
    BYTE chunk[256];
    // Wait(0) polls without blocking, so the loop stops as soon as nothing is readable or a read
    // returns nothing.
    while (m_line.Wait(0) == CSerialLine::EWait::Readable) {
        long n = m_line.ReadSome(chunk, sizeof chunk);
        if (n <= 0) break;
        dropped += static_cast<DWORD>(n);
    }
    return dropped;
}

// Collects the reply up to its CR into reply (NUL-terminated at every step).
WORD CAsciiLink::ReadReply(char* reply, int timeoutMs, int sendMs)
{
    using std::chrono::milliseconds;
    // The command is still on the wire for sendMs after the write returned.
    auto gapEnd = SteadyClock::now() + milliseconds(sendMs + timeoutMs);
    // This caps the whole reply at the first gap plus the wire time of 400 characters, however
    // steadily bytes keep coming.
    const auto latest = gapEnd + milliseconds(m_line.TransmitTimeMs(kLongestLine));
    size_t length = 0;
    bool cut = false;
    for (;;) {
        // Each wait ends at the current gap deadline, or earlier at the overall cap.
        auto waitUntil = std::min(gapEnd, latest);
        switch (m_line.Wait(MsUntil(waitUntil))) {
        case CSerialLine::EWait::Lost:
            return UART_LINE_LOST;
        case CSerialLine::EWait::TimedOut:
        case CSerialLine::EWait::Woken:
            // A time-out or wake-up before the deadline only waits again. Once the deadline has
            // passed, the result says whether the reply was cut.
            if (SteadyClock::now() >= waitUntil) return cut ? UART_REPLY_TOO_LONG : UART_NO_REPLY;
            continue;
        case CSerialLine::EWait::Readable:
            break;
        }
        BYTE chunk[256];
        long n = m_line.ReadSome(chunk, sizeof chunk);
        if (n < 0) return UART_LINE_LOST;
        for (long i = 0; i < n; ++i) {
            // The CR ends the call at once; any bytes after it in the same chunk are dropped with
            // the chunk.
            if (chunk[i] == '\r') return cut ? UART_REPLY_TOO_LONG : UART_OK;
            // Only 199 characters are stored; later ones are still read, but they mark the reply
            // as cut.
            if (length < kMaxReply) {
                reply[length++] = static_cast<char>(chunk[i]);
                reply[length] = '\0';
            } else {
                cut = true;
            }
        }
        // Each chunk restarts the gap, so from now on timeoutMs bounds the silence between bytes
        // rather than the wait for the first.
        gapEnd = SteadyClock::now() + milliseconds(timeoutMs);
    }
}

// The one link that every exported function shares.
CAsciiLink g_link;

} // namespace

// The fifth argument is ignored.
UART_API WORD Open_ComAscii(BYTE port, DWORD baud, BYTE dataBits, BYTE parity, BYTE)
{
    return g_link.Open(port, baud, dataBits, parity);
}

UART_API WORD Change_BaudAscii(BYTE port, DWORD baud)
{
    return g_link.ChangeBaud(port, baud);
}

UART_API WORD Close_ComAscii(BYTE port)
{
    g_link.Close(port);
    return UART_OK;
}

UART_API WORD Send_Receive_Ascii(BYTE port, const char* command, char* reply, WORD timeoutMs,
                                 WORD checksum, WORD* replyLength)
{
    WORD result = UART_BAD_ARGUMENT;
    // The buffer is emptied before any check, so even a refused call leaves it NUL-terminated.
    if (reply) reply[0] = '\0';
    if (command && reply)
        result = g_link.SendReceive(port, command, reply, timeoutMs, checksum != 0);
    // The length is measured from the buffer, so after a time-out it counts any partial reply that
    // was stored.
    if (replyLength) *replyLength = static_cast<WORD>(reply ? std::strlen(reply) : 0);
    return result;
}

UART_API DWORD Drop_Input_Ascii(BYTE port)
{
    return g_link.DropInput(port);
}
