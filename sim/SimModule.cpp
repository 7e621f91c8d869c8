/*
 * Common base of the simulated modules. It holds the line settings, address, type, data format,
 * checksum flag, per-channel types and fault settings, and answers ASCII or Modbus RTU requests.
 * Answer picks AnswerAscii or AnswerRtu by protocol; each checks the framing and the address, then
 * passes the body to DispatchAscii or Modbus. DispatchAscii tries the module's OnAscii, then the
 * identity and configuration commands, and otherwise answers "?AA". Modbus serves shared registers
 * before the module's own register and coil handlers. m_faults then silences, hangs up, delays,
 * blanks, garbles, lengthens or cuts the reply.
 */
#include "SimModule.h"

#include "SimCodec.h"

#include <stdexcept>

namespace {

// The checksum flag travels in this bit of the format byte of "%" and "$2"; it is never kept in
// m_nFormat.
constexpr BYTE kChecksumBit = 0x40;
// Two register pairs, each enabled by its own bit in m_nProbeMask: the first register reads the
// model word and the second reads 0.
constexpr WORD kRegProbe2710 = 0x2710;
constexpr WORD kRegProbe00D2 = 0x00D2;
// One type register per channel, or a single register for the module type when no channel types
// exist.
constexpr WORD kRegTypes = 0x00C8;
constexpr WORD kRegProtocol = 0x080D;
constexpr WORD kRegSlaveAddress = 0x0812;
// These limits apply to each request; a count of 0 or above the limit gives an illegal-value
// exception.
constexpr WORD kMaxReadRegisters = 125;
constexpr WORD kMaxReadCoils = 2000;

WORD Word(std::string_view bytes, size_t at)
{
    // Big-endian word at position at; Modbus ensures the PDU holds 5 bytes before any read.
    return static_cast<WORD>(static_cast<unsigned char>(bytes[at]) << 8 |
                             static_cast<unsigned char>(bytes[at + 1]));
}

std::string WordBytes(WORD value)
{
    return {static_cast<char>(value >> 8), static_cast<char>(value & 0xFF)};
}

std::string Exception(BYTE function, BYTE code)
{
    // A Modbus exception reply is the function with its high bit set, followed by the code.
    return {static_cast<char>(function | 0x80), static_cast<char>(code)};
}

// Deterministic line noise: any byte but CR, so an ASCII reader still sees the reply end.
std::string Garbage(int count, int seed)
{
    std::string out;
    // Seeded from the reply count, so successive replies differ while runs repeat. CR bytes are
    // skipped, and drawing continues until count bytes are collected.
    unsigned state = 0x2545F491u + static_cast<unsigned>(seed) * 2654435761u;
    while (static_cast<int>(out.size()) < count) {
        state = state * 1103515245u + 12345u;
        char c = static_cast<char>((state >> 16) & 0xFF);
        if (c != '\r') out.push_back(c);
    }
    return out;
}

} // namespace

CSimModule::CSimModule(std::string model, BYTE type, int channelTypes, BYTE channelType)
    : m_strModel(std::move(model)), m_nType(type),
      m_vecChannelTypes(static_cast<size_t>(channelTypes), channelType)
{
}

void CSimModule::SetBaud(DWORD baud)
{
    // The setters throw instead of storing a value the module could not use.
    if (SimBaudCode(baud) == 0) throw std::invalid_argument("baud rate not in the baud table");
    m_dwBaud = baud;
}

void CSimModule::SetParity(int parity)
{
    if (parity < 0 || parity > 2) throw std::invalid_argument("parity must be 0, 1 or 2");
    m_nParity = parity;
}

void CSimModule::SetFormat(BYTE format)
{
    // The checksum bit is stripped before the check, and m_bChecksum is left as it was.
    auto stored = static_cast<BYTE>(format & ~kChecksumBit);
    if (!AcceptsDataFormat(stored)) throw std::invalid_argument("data format not taken");
    m_nFormat = stored;
}

void CSimModule::SetType(BYTE type)
{
    if (!AcceptsType(type)) throw std::invalid_argument("type code not taken by " + m_strModel);
    m_nType = type;
}

BYTE CSimModule::ChannelType(int channel) const
{
    return m_vecChannelTypes.at(static_cast<size_t>(channel));
}

void CSimModule::SetChannelType(int channel, BYTE type)
{
    if (channel < 0 || channel >= ChannelTypeCount())
        throw std::invalid_argument(m_strModel + " has no type for channel " +
                                    std::to_string(channel));
    if (!AcceptsChannelType(type)) throw std::invalid_argument("channel type not taken");
    m_vecChannelTypes.at(static_cast<size_t>(channel)) = type;
}

WORD CSimModule::ModelWord() const
{
    WORD word = 0;
    // The model name's first four characters are read as nibbles, with 0 for a non-hex character;
    // for example, "6373" gives 0x6373 and "63A" gives 0x063A.
    for (size_t i = 0; i < 4 && i < m_strModel.size(); ++i) {
        auto nibble = SimParseHex(m_strModel.substr(i, 1));
        word = static_cast<WORD>(word << 4 | (nibble ? *nibble : 0));
    }
    return word;
}

BYTE CSimModule::TypeOf(int channel) const
{
    return m_vecChannelTypes.empty() ? m_nType : ChannelType(channel);
}

std::string CSimModule::Ack() const
{
    return "!" + SimHexPair(EffectiveAddress());
}
std::string CSimModule::Refuse() const
{
    return "?" + SimHexPair(EffectiveAddress());
}

bool CSimModule::Hears(ESimProtocol protocol, const SSimLine& line) const
{
    // INIT* forces the module's factory line settings.
    ESimProtocol own = m_bInit ? ESimProtocol::Ascii : m_eProtocol;
    DWORD baud = m_bInit ? 9600 : m_dwBaud;
    int parity = m_bInit ? 0 : m_nParity;
    // A line with negative parity matches any parity, while 8 data bits are always required.
    return own == protocol && line.dwBaud == baud && line.nDataBits == 8 &&
           (line.nParity < 0 || line.nParity == parity);
}

std::optional<SSimAnswer> CSimModule::Answer(ESimProtocol protocol, std::string_view request,
                                             DWORD now)
{
    // nSilentAfter 0 means silence and a negative value never silences; a positive value counts
    // down, so 2 allows two more replies.
    if (m_faults.nSilentAfter == 0) return std::nullopt;
    auto bytes =
        protocol == ESimProtocol::Ascii ? AnswerAscii(request, now) : AnswerRtu(request, now);
    if (!bytes) return std::nullopt;
    // A hang-up fires only for a request that would have had a reply, and it is not counted in
    // m_nReplies.
    if (m_faults.bHangUp) return SSimAnswer{"", 0, true};
    ++m_nReplies;
    if (m_faults.nSilentAfter > 0) --m_faults.nSilentAfter;
    // The delay goes to the link, which compares it with the caller's time-out.
    return SSimAnswer{ApplyFaults(std::move(*bytes), protocol), m_faults.dwDelayMs, false};
}

std::string CSimModule::ApplyFaults(std::string bytes, ESimProtocol protocol) const
{
    bool ascii = protocol == ESimProtocol::Ascii;
    // RTU gets no bytes, which the link treats as no reply.
    if (m_faults.bBlank) return ascii ? "\r" : "";
    // The noise replaces the whole reply; ASCII keeps its closing CR.
    if (m_faults.nGarbage > 0) bytes = Garbage(m_faults.nGarbage, m_nReplies) + (ascii ? "\r" : "");
    int body = static_cast<int>(bytes.size()) - (ascii ? 1 : 0);
    // The body is padded to nLongTo characters, with '0' before the CR for ASCII and zero bytes at
    // the end for RTU; for example, "!01\r" with 6 gives "!01000\r".
    if (m_faults.nLongTo > body)
        bytes.insert(bytes.size() - (ascii ? 1 : 0), static_cast<size_t>(m_faults.nLongTo - body),
                     ascii ? '0' : '\0');
    // Cutting runs last and may remove the CR; a negative nCutTo disables it.
    if (m_faults.nCutTo >= 0 && static_cast<size_t>(m_faults.nCutTo) < bytes.size())
        bytes.resize(static_cast<size_t>(m_faults.nCutTo));
    return bytes;
}

// ---- ASCII ----

std::optional<std::string> CSimModule::AnswerAscii(std::string_view text, DWORD now)
{
    static constexpr std::string_view kLeads = "$#%@~";
    // A request needs at least a lead and two address digits; anything else gets silence.
    if (text.size() < 3 || kLeads.find(text[0]) == std::string_view::npos) return std::nullopt;
    auto address = SimParseHex(text.substr(1, 2));
    if (!address || *address != EffectiveAddress()) return std::nullopt;
    // The reply is framed with the checksum setting the request arrived under, even when the
    // request changes it.
    bool checksum = EffectiveChecksum();
    std::string_view body = text.substr(3);
    // Requests that TakesPlainRequest names skip the checksum digits. A wrong checksum gets
    // silence, not "?AA".
    if (checksum && !TakesPlainRequest(text[0], body)) {
        if (body.size() < 2) return std::nullopt;
        std::string_view digits = text.substr(text.size() - 2);
        if (digits != SimAsciiChecksum(text.substr(0, text.size() - 2))) return std::nullopt;
        body.remove_suffix(2);
    }
    std::string reply = DispatchAscii(text[0], body, now);
    // An empty reply means silence, as after "$AAR1".
    if (reply.empty()) return std::nullopt;
    // The checksum covers the reply text, before the CR is added.
    if (checksum) reply += SimAsciiChecksum(reply);
    return reply + '\r';
}

std::string CSimModule::DispatchAscii(char lead, std::string_view body, DWORD now)
{
    // The module's own commands take precedence over the identity commands.
    if (auto reply = OnAscii(lead, body, now)) return *reply;
    if (auto reply = IdentityAscii(lead, body)) return *reply;
    return Refuse();
}

std::optional<std::string> CSimModule::IdentityAscii(char lead, std::string_view body)
{
    // '%' reaches Configure only after the module's OnAscii has declined it.
    if (lead == '%') return Configure(body);
    if (lead != '$') return std::nullopt;
    if (body == "M") return Ack() + m_strModel;
    if (body == "2")
        return Ack() + SimHexPair(m_nType) + SimHexPair(SimBaudCode(m_dwBaud)) +
               SimHexPair(ReportedFormat() | (m_bChecksum ? kChecksumBit : 0));
    if (body == "R1") {
        if (m_faults.bRefuseSettings) return Refuse();
        // The module goes over to Modbus RTU at once and has nothing to say in ASCII any more.
        m_eProtocol = ESimProtocol::Rtu;
        return std::string();
    }
    return ChannelTypeAscii(body);
}

// "%AANNTTCCFF". A real module takes a new address, type and data format at any time, but a new
// baud rate or checksum setting only in its INIT state (INIT* wired to GND): otherwise a host
// could lose the module by a typing error, so it refuses with "?AA" and changes nothing.
std::string CSimModule::Configure(std::string_view fields)
{
    // Exactly eight hex digits follow the address.
    if (m_faults.bRefuseSettings || fields.size() != 8) return Refuse();
    auto address = SimParseHex(fields.substr(0, 2));
    auto type = SimParseHex(fields.substr(2, 2));
    auto baudCode = SimParseHex(fields.substr(4, 2));
    auto format = SimParseHex(fields.substr(6, 2));
    if (!address || !type || !baudCode || !format) return Refuse();
    DWORD baud = SimBaudOfCode(static_cast<BYTE>(*baudCode));
    bool checksum = (*format & kChecksumBit) != 0;
    if (!AcceptsType(static_cast<BYTE>(*type)) || baud == 0 ||
        !AcceptsDataFormat(static_cast<BYTE>(*format & ~kChecksumBit)))
        return Refuse();
    // Outside INIT, a request that repeats the current baud and checksum setting may still change
    // the address, type and format.
    if (!m_bInit && (baud != m_dwBaud || checksum != m_bChecksum)) return Refuse();
    m_nAddress = static_cast<BYTE>(*address);
    m_nType = static_cast<BYTE>(*type);
    m_dwBaud = baud;
    m_bChecksum = checksum;
    // Only the format without the checksum bit goes to ApplyFormat, which a model can override to
    // act on its own bits.
    ApplyFormat(static_cast<BYTE>(*format & ~kChecksumBit));
    // The reply already carries the new address, taken from the request.
    return "!" + SimHexPair(*address);
}

// "$AA8Ci" reads channel i's type ("!AACiRrr"); "$AA7CiRrr" sets it.
std::optional<std::string> CSimModule::ChannelTypeAscii(std::string_view body)
{
    if (m_vecChannelTypes.empty() || body.size() < 3 || body[1] != 'C') return std::nullopt;
    if (body[0] != '8' && body[0] != '7') return std::nullopt;
    // One decimal digit; a letter falls out of range and is refused. For example, "$AA7C1R20" sets
    // channel 1 to 0x20 if AcceptsChannelType takes it.
    int channel = body[2] - '0';
    if (channel < 0 || channel >= ChannelTypeCount()) return Refuse();
    if (body[0] == '8') {
        if (body.size() != 3) return Refuse();
        return Ack() + "C" + body[2] + "R" + SimHexPair(ChannelType(channel));
    }
    auto type = body.size() == 6 && body[3] == 'R' ? SimParseHex(body.substr(4, 2)) : std::nullopt;
    if (!type || !AcceptsChannelType(static_cast<BYTE>(*type))) return Refuse();
    m_vecChannelTypes[static_cast<size_t>(channel)] = static_cast<BYTE>(*type);
    return Ack();
}

// ---- Modbus RTU ----

std::optional<std::string> CSimModule::AnswerRtu(std::string_view frame, DWORD now)
{
    // A frame with a bad CRC gets silence.
    if (!SimCrcValid(frame)) return std::nullopt;
    BYTE address = static_cast<BYTE>(frame[0]);
    // Address 0 is the broadcast: every module carries it out and none answers.
    if (address != 0 && address != m_nAddress) return std::nullopt;
    std::string reply = Modbus(frame.substr(1, frame.size() - 3), now);
    // A broadcast is still carried out, so its writes take effect, but no reply is sent.
    if (address == 0) return std::nullopt;
    return SimAppendCrc(static_cast<char>(address) + reply);
}

std::string CSimModule::Modbus(std::string_view pdu, DWORD now)
{
    BYTE function = static_cast<BYTE>(pdu[0]);
    bool known = function == 0x01 || function == 0x03 || function == 0x04 || function == 0x05 ||
                 function == 0x06;
    // 0x0F and 0x10 get illegal function here.
    if (!known) return Exception(function, kSimIllegalFunction);
    // Every function served here carries a 16-bit address and a 16-bit count or value.
    if (pdu.size() != 5) return Exception(function, kSimIllegalValue);
    switch (function) {
    case 0x01:
        return ReadCoils(pdu, now);
    case 0x05:
        return WriteSingleCoil(pdu);
    case 0x06:
        return WriteSingleRegister(pdu);
    default:
        return ReadRegisters(pdu, now);
    }
}

std::string CSimModule::ReadRegisters(std::string_view pdu, DWORD now)
{
    BYTE function = static_cast<BYTE>(pdu[0]);
    WORD start = Word(pdu, 1);
    WORD count = Word(pdu, 3);
    // For example, a request for 126 registers gets illegal value.
    if (count == 0 || count > kMaxReadRegisters) return Exception(function, kSimIllegalValue);
    std::string data;
    for (WORD i = 0; i < count; ++i) {
        WORD reg = static_cast<WORD>(start + i);
        // Shared registers win over the module's own. A single unreadable register fails the whole
        // read.
        auto value = ReadSharedRegister(reg);
        if (!value) value = ReadRegister(reg, now);
        if (!value) return Exception(function, kSimIllegalAddress);
        data += WordBytes(*value);
    }
    return std::string{static_cast<char>(function), static_cast<char>(data.size())} + data;
}

std::string CSimModule::ReadCoils(std::string_view pdu, DWORD now)
{
    WORD start = Word(pdu, 1);
    WORD count = Word(pdu, 3);
    if (count == 0 || count > kMaxReadCoils) return Exception(0x01, kSimIllegalValue);
    std::string data((count + 7) / 8, '\0');
    for (WORD i = 0; i < count; ++i) {
        auto on = ReadCoil(static_cast<WORD>(start + i), now);
        if (!on) return Exception(0x01, kSimIllegalAddress);
        // Coils are packed lowest bit first; for example, 10 coils take 2 bytes, and coil 9 is bit
        // 1 of the second byte.
        if (*on) data[i / 8] = static_cast<char>(data[i / 8] | (1 << (i % 8)));
    }
    return std::string{0x01, static_cast<char>(data.size())} + data;
}

std::string CSimModule::WriteSingleRegister(std::string_view pdu)
{
    WORD reg = Word(pdu, 1);
    WORD value = Word(pdu, 3);
    auto shared = WriteSharedRegister(reg, value);
    BYTE code = shared ? *shared : WriteRegister(reg, value);
    // Success echoes the request PDU unchanged.
    return code == kSimOk ? std::string(pdu) : Exception(0x06, code);
}

std::string CSimModule::WriteSingleCoil(std::string_view pdu)
{
    WORD value = Word(pdu, 3);
    // Only 0xFF00 (on) and 0x0000 (off) are valid values.
    if (value != 0xFF00 && value != 0x0000) return Exception(0x05, kSimIllegalValue);
    BYTE code = WriteCoil(Word(pdu, 1), value == 0xFF00);
    return code == kSimOk ? std::string(pdu) : Exception(0x05, code);
}

std::optional<WORD> CSimModule::ReadSharedRegister(WORD reg) const
{
    if ((m_nProbeMask & kSimProbe2710) && (reg == kRegProbe2710 || reg == kRegProbe2710 + 1))
        return reg == kRegProbe2710 ? ModelWord() : 0;
    if ((m_nProbeMask & kSimProbe00D2) && (reg == kRegProbe00D2 || reg == kRegProbe00D2 + 1))
        return reg == kRegProbe00D2 ? ModelWord() : 0;
    if (reg == kRegProtocol) return 0; // the module is speaking RTU
    if (reg == kRegSlaveAddress) return m_nAddress;
    size_t types = m_vecChannelTypes.empty() ? 1 : m_vecChannelTypes.size();
    // The register offset from 0x00C8 is the channel index.
    if (reg >= kRegTypes && reg < kRegTypes + types) return TypeOf(reg - kRegTypes);
    return std::nullopt;
}

// The new address or protocol takes effect once the echo has gone out (the echo is built from the
// request, so changing the state here is already "after").
std::optional<BYTE> CSimModule::WriteSharedRegister(WORD reg, WORD value)
{
    bool setting = reg == kRegProtocol || reg == kRegSlaveAddress;
    // The refuse-settings fault blocks protocol and address writes but not type writes.
    if (setting && m_faults.bRefuseSettings) return kSimIllegalValue;
    if (reg == kRegProtocol) {
        if (value > 1) return kSimIllegalValue;
        // Writing 0 leaves the module in RTU.
        if (value == 1) m_eProtocol = ESimProtocol::Ascii;
        return kSimOk;
    }
    if (reg == kRegSlaveAddress) {
        // 0 is the broadcast address: a module there could never answer again.
        if (value == 0 || value > 0xFF) return kSimIllegalValue;
        m_nAddress = static_cast<BYTE>(value);
        return kSimOk;
    }
    size_t types = m_vecChannelTypes.empty() ? 1 : m_vecChannelTypes.size();
    if (reg >= kRegTypes && reg < kRegTypes + types) {
        bool perChannel = !m_vecChannelTypes.empty();
        BYTE type = static_cast<BYTE>(value);
        // The value must fit a byte and be accepted as a channel type or as the module type.
        bool ok = value <= 0xFF && (perChannel ? AcceptsChannelType(type) : AcceptsType(type));
        if (!ok) return kSimIllegalValue;
        (perChannel ? m_vecChannelTypes[reg - kRegTypes] : m_nType) = type;
        return kSimOk;
    }
    bool probe = reg == kRegProbe2710 || reg == kRegProbe2710 + 1 || reg == kRegProbe00D2 ||
                 reg == kRegProbe00D2 + 1;
    // Probe registers are read-only: writing them gives illegal address even when the probe is
    // disabled.
    if (probe) return kSimIllegalAddress;
    // Any other register is left to the module's own WriteRegister.
    return std::nullopt;
}
