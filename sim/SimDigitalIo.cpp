/*
 * Simulates a family of digital I/O modules whose input and output counts, status bit layout,
 * counter support and command set all come from one row of kDioModels, chosen by name at
 * construction. SetDigitalInput changes input bits, counts off-to-on changes per channel and sets
 * latch bits. Outputs change through ASCII commands or Modbus coil writes, and are always bounded
 * by the model's output count. OnAscii sends each lead character to Dollar, Tilde, SetOutputsText
 * or CounterText; when these return nullopt, the base module's own commands handle the request.
 * Models with bOwnCommands use "#AA00" and "$AAX" instead of "@AA" and "~AA4/5", and also accept
 * type 0x00 and the protocol format bit.
 */
#include "SimDigitalIo.h"

#include "SimCodec.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

// Counts and status layout of one model: input k is status bit nDiShift + k, output k is status
// bit nDoShift + k.
struct SSimDioModel {
    const char* pszName;
    int nInputs;
    int nOutputs;
    int nDiShift;
    int nDoShift;
    // When false, "#AAN" and "$AACN" are refused, but SetDigitalInput still advances the counters.
    bool bCounters;
    // Outputs by "#AA00", safe value by "$AAX", no power-on value; "%" can switch it to RTU.
    bool bOwnCommands;
};

namespace {

// Fields in order: name, inputs, outputs, status shift of inputs, status shift of outputs,
// counters, own commands. For example, "6324" puts 12 inputs in status bits 0 to 11 and 4 outputs
// in bits 12 to 15, while "6325" starts its inputs at bit 8.
constexpr SSimDioModel kDioModels[] = {
    {"6373", 4, 4, 0, 8, true, false},   {"6372", 4, 5, 0, 8, true, false},
    {"6370", 8, 3, 0, 8, true, false},   {"6399", 4, 8, 0, 8, true, false},
    {"6324", 12, 4, 0, 12, true, false}, {"6323", 7, 8, 0, 8, true, false},
    {"6376", 0, 8, 0, 8, false, false},  {"6377", 0, 7, 0, 8, false, false},
    {"6395", 0, 13, 0, 0, false, false}, {"6390", 0, 16, 0, 0, false, false},
    {"6398", 14, 0, 0, 0, true, false},  {"6325", 8, 0, 8, 0, true, false},
    {"6320", 16, 0, 0, 0, true, false},  {"6328", 16, 0, 0, 0, false, true},
    {"6322", 8, 8, 0, 8, false, true},
};

// The type the module is built with; AcceptsType takes it for every model.
constexpr BYTE kType = 0x40;
constexpr BYTE kLatchBit = 0x80;
// Accepted only by own-command models, where ApplyFormat turns it into a switch to RTU instead of
// storing it.
constexpr BYTE kProtocolBit = 0x04;
// Coil address of output 0; inputs start at coil 0.
constexpr WORD kCoilOutputs = 0x0010;

const SSimDioModel& ModelOf(const std::string& name)
{
    for (const SSimDioModel& model : kDioModels)
        if (name == model.pszName) return model;
    // An unknown name throws, so no CSimDigitalIo exists for a model missing from the table.
    throw std::invalid_argument("no digital I/O model " + name);
}

// Coils a read may span: the channels rounded up to whole bytes.
int CoilSpan(int channels)
{
    // For example, 12 inputs give 16 coils, 5 give 8 and 0 give 0, so a coil read may cover a
    // whole byte without an illegal-address exception.
    return (channels + 7) / 8 * 8;
}

// One to four upper-case hex digits and nothing else.
std::optional<unsigned> ParseValue(std::string_view digits)
{
    // The length limit keeps the value within a WORD; SimParseHex decides whether the digits are
    // valid.
    if (digits.empty() || digits.size() > 4) return std::nullopt;
    return SimParseHex(digits);
}

} // namespace

std::vector<std::string> SimDigitalIoModelNames()
{
    std::vector<std::string> names;
    // Names come out in table order.
    for (const SSimDioModel& model : kDioModels) names.emplace_back(model.pszName);
    return names;
}

CSimDigitalIo::CSimDigitalIo(std::string model)
    : CSimModule(std::move(model), kType), m_model(ModelOf(Model()))
{
}

int CSimDigitalIo::InputCount() const
{
    return m_model.nInputs;
}

int CSimDigitalIo::OutputCount() const
{
    return m_model.nOutputs;
}

void CSimDigitalIo::SetOutputs(WORD outputs)
{
    // The same Mask bound that SetOutputsText and "$AAX0" check against.
    m_nOutputs = static_cast<WORD>(outputs & Mask(m_model.nOutputs));
}

void CSimDigitalIo::SetDigitalInput(int index, bool on)
{
    // An index outside the model's inputs is ignored. A repeated level returns early, so it
    // neither counts nor latches again.
    if (index < 0 || index >= m_model.nInputs) return;
    WORD bit = static_cast<WORD>(1u << index);
    bool was = (m_nInputs & bit) != 0;
    if (was == on) return;
    m_nInputs = static_cast<WORD>(on ? m_nInputs | bit : m_nInputs & ~bit);
    // Only an off-to-on change counts.
    if (on) ++m_nCounters[static_cast<size_t>(index)];
    // A latch bit stays set until "$AAC" clears every latch at once.
    if (on == LatchHigh()) m_nLatched = static_cast<WORD>(m_nLatched | bit);
}

WORD CSimDigitalIo::Counter(int channel) const
{
    // at() throws for a bad channel, whereas the ASCII path answers with "?AA".
    return m_nCounters.at(static_cast<size_t>(channel));
}

void CSimDigitalIo::SetCounter(int channel, WORD value)
{
    m_nCounters.at(static_cast<size_t>(channel)) = value;
}

WORD CSimDigitalIo::Status() const
{
    // For example, "6324" with inputs 0x00F and outputs 0x3 reports 0x300F.
    return static_cast<WORD>(m_nInputs << m_model.nDiShift | m_nOutputs << m_model.nDoShift);
}

bool CSimDigitalIo::AcceptsType(BYTE type) const
{
    return type == kType || (m_model.bOwnCommands && type == 0x00);
}

bool CSimDigitalIo::AcceptsDataFormat(BYTE format) const
{
    // Any format bit outside this set is refused.
    BYTE allowed = kLatchBit | (m_model.bOwnCommands ? kProtocolBit : 0);
    return (format & ~allowed) == 0;
}

void CSimDigitalIo::ApplyFormat(BYTE format)
{
    // The base never sees the protocol bit, so it is not stored in the format.
    CSimModule::ApplyFormat(static_cast<BYTE>(format & ~kProtocolBit));
    if (format & kProtocolBit) SetProtocol(ESimProtocol::Rtu);
}

std::optional<std::string> CSimDigitalIo::OnAscii(char lead, std::string_view body, DWORD /*now*/)
{
    switch (lead) {
    case '$':
        return Dollar(body);
    case '~':
        return Tilde(body);
    case '@':
        // Own-command models refuse "@AA" instead of letting the base answer it.
        if (m_model.bOwnCommands) return Refuse();
        return SetOutputsText(body);
    case '#':
        // A one-character body reads a counter; "#AA00vvvv" sets outputs on own-command models,
        // and every other body is refused.
        if (body.size() == 1) return CounterText(body);
        if (m_model.bOwnCommands && body.substr(0, 2) == "00")
            return SetOutputsText(body.substr(2));
        return Refuse();
    default:
        // Other leads, including '%', fall through to the base's identity and configuration
        // commands.
        return std::nullopt;
    }
}

std::optional<std::string> CSimDigitalIo::Dollar(std::string_view body)
{
    // The reply is "!", four hex digits of Status() and "00", with no address.
    if (body == "6") return "!" + SimHex4(Status()) + "00";
    if (body == "C") {
        m_nLatched = 0;
        return Ack();
    }
    // "$AACn" clears counter n, where n is one hex digit. It is refused on models without counters
    // or when n is beyond the inputs.
    if (body.size() == 2 && body[0] == 'C') {
        auto channel = SimParseHex(body.substr(1));
        if (!m_model.bCounters || !channel || static_cast<int>(*channel) >= m_model.nInputs)
            return Refuse();
        m_nCounters[*channel] = 0;
        return Ack();
    }
    // Other models return nullopt here, so the base handles the remaining "$" commands.
    if (!m_model.bOwnCommands || body.substr(0, 1) != "X") return std::nullopt;
    if (body == "X1") return Ack() + SimHex4(m_nSafe);
    // "$AAX0vvvv" stores a new m_nSafe; a value above the output mask is refused.
    auto value = body.substr(0, 2) == "X0" ? SimParseHex(body.substr(2)) : std::nullopt;
    if (!value || *value > Mask(m_model.nOutputs)) return Refuse();
    m_nSafe = static_cast<WORD>(*value);
    return Ack();
}

std::optional<std::string> CSimDigitalIo::Tilde(std::string_view body)
{
    // "~AA4P" and "~AA4S" read m_nPowerOn and m_nSafe; "~AA5P" and "~AA5S" store the current
    // outputs in them.
    if (body.size() != 2 || (body[0] != '4' && body[0] != '5')) return std::nullopt;
    if (m_model.nOutputs == 0 || m_model.bOwnCommands) return Refuse();
    WORD* value = body[1] == 'P' ? &m_nPowerOn : body[1] == 'S' ? &m_nSafe : nullptr;
    if (!value) return Refuse();
    if (body[0] == '4') return Ack() + SimHex4(*value);
    *value = m_nOutputs;
    return Ack();
}

std::string CSimDigitalIo::SetOutputsText(std::string_view digits)
{
    auto value = ParseValue(digits);
    if (m_model.nOutputs == 0 || !value || *value > Mask(m_model.nOutputs)) return Refuse();
    m_nOutputs = static_cast<WORD>(*value);
    // The acknowledgment is a bare ">" without the address.
    return ">";
}

std::string CSimDigitalIo::CounterText(std::string_view body) const
{
    auto channel = SimParseHex(body);
    if (!m_model.bCounters || !channel || static_cast<int>(*channel) >= m_model.nInputs)
        return Refuse();
    char digits[8];
    // Five zero-padded decimal digits, for example 42 gives "00042". The buffer holds 65535 and
    // its terminator.
    std::snprintf(digits, sizeof digits, "%05u", static_cast<unsigned>(m_nCounters[*channel]));
    return Ack() + digits;
}

std::optional<bool> CSimDigitalIo::ReadCoil(WORD coil, DWORD /*now*/)
{
    if (coil < CoilSpan(m_model.nInputs)) return (m_nInputs >> coil & 1) != 0;
    // Outputs are read from coil 0x10. The padding coils above the last output read the higher
    // bits of m_nOutputs.
    if (coil >= kCoilOutputs && coil < kCoilOutputs + CoilSpan(m_model.nOutputs))
        return (m_nOutputs >> (coil - kCoilOutputs) & 1) != 0;
    return std::nullopt;
}

BYTE CSimDigitalIo::WriteCoil(WORD coil, bool on)
{
    // Writes are not padded: only actual outputs are writable, and input coils give an illegal
    // address.
    if (coil < kCoilOutputs || coil >= kCoilOutputs + m_model.nOutputs) return kSimIllegalAddress;
    WORD bit = static_cast<WORD>(1u << (coil - kCoilOutputs));
    m_nOutputs = static_cast<WORD>(on ? m_nOutputs | bit : m_nOutputs & ~bit);
    return kSimOk;
}
