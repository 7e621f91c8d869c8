/*
 * Stands in for the serial library. A table of free functions with the library's signatures routes
 * every call to the one CSimLink that exists. That link holds at most one open port, in one
 * protocol, and passes each request to the CSimBus attached to that port. Exchange logs every
 * request, spends the answer's delay or the whole time-out in Sleep, and detaches a port whose
 * module hangs up, so later calls find the line lost. ASCII calls return WORD codes; RTU calls
 * return 1 or 0.
 */
#include "SimLink.h"

#include "Clock.h"
#include "SimCodec.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace {

// The results the real uart gives for the same situations.
constexpr WORD kUartOk = 0;
constexpr WORD kUartBadArgument = 1;
constexpr WORD kUartOpenFailed = 2;
constexpr WORD kUartSettingsRefused = 3;
constexpr WORD kUartNotOpen = 4;
constexpr WORD kUartNoReply = 6;
constexpr WORD kUartReplyTooLong = 7;
constexpr WORD kUartLineLost = 8;

// The longest reply body copied, so a caller's reply buffer needs room for 200 bytes including the
// terminator.
constexpr size_t kMaxAsciiReply = 199;
// Every RTU open waits this long, whether or not it succeeds.
constexpr DWORD kRtuOpenPauseMs = 100;

// Set by the constructor and cleared by the destructor; every exported function routes through it.
CSimLink* g_pActive = nullptr;

bool ValidLine(DWORD baud, int dataBits, int parity)
{
    // Baud must be in the baud table, data bits 5 to 8 and parity 0 to 2.
    return SimBaudCode(baud) != 0 && dataBits >= 5 && dataBits <= 8 && parity >= 0 && parity <= 2;
}

// The exported signatures, routed to the link that exists.
WORD SimOpenComAscii(BYTE port, DWORD baud, BYTE dataBits, BYTE parity, BYTE)
{
    // With no link, an ASCII open fails, a close succeeds and a send reports not open with an
    // empty reply.
    return g_pActive ? g_pActive->OpenAscii(port, baud, dataBits, parity) : kUartOpenFailed;
}
WORD SimChangeBaudAscii(BYTE port, DWORD baud)
{
    return g_pActive ? g_pActive->ChangeBaudAscii(port, baud) : kUartNotOpen;
}
WORD SimCloseComAscii(BYTE port)
{
    return g_pActive ? g_pActive->CloseAscii(port) : kUartOk;
}
WORD SimSendReceiveAscii(BYTE port, const char* command, char* reply, WORD timeoutMs, WORD checksum,
                         WORD* replyLength)
{
    if (g_pActive)
        return g_pActive->SendReceiveAscii(port, command, reply, timeoutMs, checksum, replyLength);
    if (reply) reply[0] = '\0';
    if (replyLength) *replyLength = 0;
    return kUartNotOpen;
}
int SimOpenComRtu(BYTE port, DWORD, DWORD baud, BYTE dataBits, BYTE parity, BYTE stopBits)
{
    return g_pActive ? g_pActive->OpenRtu(port, baud, dataBits, parity, stopBits) : 0;
}
int SimCloseComRtu(BYTE port)
{
    if (g_pActive) return g_pActive->CloseRtu(port);
    // With no link, RTU close returns 0 for port 0 and 1 for any other port, as CloseRtu does.
    return port == 0 ? 0 : 1;
}
int SimSendReceiveRtu(BYTE port, const BYTE* request, DWORD requestLength, BYTE* reply,
                      WORD timeoutMs, DWORD, WORD* replyLength)
{
    if (g_pActive)
        return g_pActive->SendReceiveRtu(port, request, requestLength, reply, timeoutMs,
                                         replyLength);
    // With no link, the reply length is zeroed except for port 0, and the result is always 0.
    if (port != 0 && replyLength) *replyLength = 0;
    return 0;
}
int SimGetRtuStrCRC(const BYTE* source, DWORD length, BYTE* dest)
{
    // dest receives the frame with its CRC appended, so it must hold more than length bytes.
    if (!dest || (length > 0 && !source)) return 0;
    std::string frame = SimAppendCrc(std::string(reinterpret_cast<const char*>(source), length));
    std::memcpy(dest, frame.data(), frame.size());
    return 1;
}

// The simulated modules answer within the time-out or not at all: nothing ever comes late.
DWORD SimDropInput(BYTE)
{
    // Both of the table's last two entries point here.
    return 0;
}

// Aggregate order: each function fills the LinkTable member in the same position.
const LinkTable g_simTable = {
    SimOpenComAscii, SimChangeBaudAscii, SimCloseComAscii, SimSendReceiveAscii, SimOpenComRtu,
    SimCloseComRtu,  SimSendReceiveRtu,  SimGetRtuStrCRC,  SimDropInput,        SimDropInput,
};

} // namespace

CSimLink::CSimLink()
{
    // A second link throws, so the routing pointer never moves quietly to another instance.
    if (g_pActive) throw std::logic_error("a simulated link exists already");
    g_pActive = this;
}

CSimLink::CSimLink(CSimBus& bus, int port) : CSimLink()
{
    // Delegating first makes the single-instance check run before the port is attached.
    Attach(port, bus);
}

CSimLink::~CSimLink()
{
    g_pActive = nullptr;
}

void CSimLink::Attach(int port, CSimBus& bus)
{
    // Creates the port entry if needed; an existing entry keeps its line settings.
    m_mapPorts[port].pBus = &bus;
}

void CSimLink::Detach(int port)
{
    auto it = m_mapPorts.find(port);
    // The entry and its last line settings stay readable through Line. If that port was open, it
    // is closed, which is how Exchange reports a hang-up.
    if (it != m_mapPorts.end()) it->second.pBus = nullptr;
    if (m_nOpenPort == port) m_nOpenPort = 0;
}

const LinkTable& CSimLink::Table()
{
    return g_simTable;
}

std::vector<std::string> CSimLink::Requests() const
{
    std::vector<std::string> requests;
    for (const SSimExchange& exchange : m_vecTraffic)
        requests.push_back(exchange.eProtocol == ESimProtocol::Ascii
                               ? exchange.strRequest
                               : SimHexBytes(exchange.strRequest));
    return requests;
}

SSimLine CSimLink::Line(int port) const
{
    auto it = m_mapPorts.find(port);
    // An unknown port yields a default-constructed SSimLine.
    return it == m_mapPorts.end() ? SSimLine{} : it->second.line;
}

// The device is held by whichever link opened it; the other link's open fails, while a link that
// opens again closes its own line first.
bool CSimLink::Open(ESimProtocol protocol, BYTE port)
{
    // m_nOpenPort is cleared before the checks, so a failed reopen in the same protocol leaves
    // nothing open.
    if (m_nOpenPort != 0 && m_eOpen != protocol) return false;
    m_nOpenPort = 0;
    auto it = m_mapPorts.find(port);
    if (port == 0 || it == m_mapPorts.end() || !it->second.pBus) return false;
    m_nOpenPort = port;
    m_eOpen = protocol;
    return true;
}

WORD CSimLink::OpenAscii(BYTE port, DWORD baud, BYTE dataBits, BYTE parity)
{
    // Port 0 and parity above 2 are rejected before the open line is touched.
    if (port == 0 || parity > 2) return kUartBadArgument;
    if (!Open(ESimProtocol::Ascii, port)) return kUartOpenFailed;
    if (!ValidLine(baud, dataBits, parity)) {
        // Invalid settings release the device again, so the line stays closed.
        m_nOpenPort = 0;
        return kUartSettingsRefused;
    }
    m_mapPorts[port].line = {baud, parity, dataBits};
    return kUartOk;
}

WORD CSimLink::ChangeBaudAscii(BYTE port, DWORD baud)
{
    if (SimBaudCode(baud) == 0) return kUartSettingsRefused;
    // A valid baud for a port that is not open returns OK and changes nothing.
    if (IsAsciiOpen() && m_nOpenPort == port) m_mapPorts[port].line.dwBaud = baud;
    return kUartOk;
}

WORD CSimLink::CloseAscii(BYTE port)
{
    // Closing a port that is not the open ASCII port still returns OK.
    if (IsAsciiOpen() && m_nOpenPort == port) m_nOpenPort = 0;
    return kUartOk;
}

// As the real uart: the reply up to its CR, at most 199 characters; without a CR the caller
// waits out the time-out and gets no reply (the partial text stays in its buffer).
WORD CSimLink::SendReceiveAscii(BYTE port, const char* command, char* reply, WORD timeoutMs,
                                WORD checksum, WORD* replyLength)
{
    WORD result = kUartBadArgument;
    // The reply is emptied first, so every failure leaves an empty string, and replyLength comes
    // from strlen at the end.
    if (reply) reply[0] = '\0';
    if (command && reply) {
        if (!IsAsciiOpen() || m_nOpenPort != port) {
            result = kUartNotOpen;
        } else {
            std::string text = command;
            if (checksum) text += SimAsciiChecksum(text);
            auto answer = Exchange(ESimProtocol::Ascii, text, timeoutMs);
            if (!answer) {
                // A hang-up has already cleared m_nOpenPort in Exchange, which separates a lost
                // line from silence.
                result = m_nOpenPort == 0 ? kUartLineLost : kUartNoReply;
            } else {
                size_t cr = answer->find('\r');
                std::string body = answer->substr(0, cr);
                size_t length = std::min(body.size(), kMaxAsciiReply);
                std::memcpy(reply, body.data(), length);
                reply[length] = '\0';
                if (cr == std::string::npos) {
                    // The partial text stays in reply, but the caller is charged the full time-out
                    // and gets kUartNoReply.
                    Sleep(timeoutMs);
                    result = kUartNoReply;
                } else {
                    // For example, a 250-character body is cut to 199 characters and reported as
                    // too long.
                    result = body.size() > kMaxAsciiReply ? kUartReplyTooLong : kUartOk;
                }
            }
        }
    }
    if (replyLength) *replyLength = static_cast<WORD>(reply ? std::strlen(reply) : 0);
    return result;
}

int CSimLink::OpenRtu(BYTE port, DWORD baud, BYTE dataBits, BYTE parity, BYTE stopBits)
{
    if (port == 0) return 0;
    if (!Open(ESimProtocol::Rtu, port)) {
        Sleep(kRtuOpenPauseMs); // the real library pauses whether or not the line opened
        return 0;
    }
    // A setting the line refuses (the search passes stop bits 0) leaves it as it was.
    bool stopBitsValid = stopBits == 1 || stopBits == 2;
    if (stopBitsValid && ValidLine(baud, dataBits, parity))
        m_mapPorts[port].line = {baud, parity, dataBits};
    Sleep(kRtuOpenPauseMs);
    return 1;
}

// As the real library: any port but 0 closes the one RTU line.
int CSimLink::CloseRtu(BYTE port)
{
    if (port == 0) return 0;
    // Only an open RTU line is closed; an open ASCII line survives an RTU close.
    if (IsRtuOpen()) m_nOpenPort = 0;
    return 1;
}

int CSimLink::SendReceiveRtu(BYTE port, const BYTE* request, DWORD requestLength, BYTE* reply,
                             WORD timeoutMs, WORD* replyLength)
{
    if (port == 0) return 0;
    size_t count = 0;
    // Without a reply buffer, or with a request over kRtuMaxRequest, nothing is sent and the
    // result is 0.
    bool sendable = reply && (request || requestLength == 0) && requestLength <= kRtuMaxRequest;
    if (sendable && IsRtuOpen()) {
        std::string frame(reinterpret_cast<const char*>(request), requestLength);
        auto answer = Exchange(ESimProtocol::Rtu, frame, timeoutMs);
        if (answer) {
            count = std::min<size_t>(answer->size(), kRtuMaxReply);
            std::memcpy(reply, answer->data(), count);
        }
    }
    // The terminator lands at reply[count], so reply needs kRtuMaxReply + 1 bytes.
    if (reply && sendable) reply[count] = 0;
    if (replyLength) *replyLength = static_cast<WORD>(count);
    // 1 only when bytes came back.
    return count > 0 ? 1 : 0;
}

std::optional<std::string> CSimLink::Exchange(ESimProtocol protocol, std::string request,
                                              WORD timeoutMs)
{
    // Callers check first that a line is open, and Open and Detach ensure that an open port has a
    // bus.
    SPort& port = m_mapPorts[m_nOpenPort];
    // The log entry is stamped with the send time and starts out unanswered.
    SSimExchange record{GetTickCount(), protocol, m_nOpenPort, port.line, request, "", false};
    auto answer = port.pBus->Exchange(protocol, port.line, request, GetTickCount());
    if (answer && answer->bHangUp) {
        // After a hang-up no time-out is spent: the port is detached and closed, and the entry
        // stays unanswered.
        Detach(m_nOpenPort);
        m_vecTraffic.push_back(record);
        return std::nullopt;
    }
    // No answer, an empty answer and a delay that reaches the time-out all cost the full time-out;
    // for example, a delay of 500 with a time-out of 500 gives no reply.
    if (!answer || answer->strBytes.empty() || answer->dwDelayMs >= timeoutMs) {
        Sleep(timeoutMs);
        m_vecTraffic.push_back(record);
        return std::nullopt;
    }
    Sleep(answer->dwDelayMs);
    record.bAnswered = true;
    // ASCII replies are logged without their CR and anything after it.
    record.strReply = protocol == ESimProtocol::Ascii
                          ? answer->strBytes.substr(0, answer->strBytes.find('\r'))
                          : answer->strBytes;
    m_vecTraffic.push_back(record);
    return std::move(answer->strBytes);
}
