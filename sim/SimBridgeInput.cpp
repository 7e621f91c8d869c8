/*
 * Simulates the bridge-input module on the shared two-channel analog base with the seven bridge
 * ranges. "#AA" returns the reading of whichever channel "$AA3c" last selected, "$AA6" and "$AA7"
 * read and set the excitation voltage, and "@AADI" and "@AADO" report and set four digital outputs
 * next to one digital input. The output bits start from the bus-file "outputs" option and change
 * through "@AADO". Registers 0 and 1 give raw readings of both channels.
 */
#include "SimBridgeInput.h"

#include "SimAnalogInput.h"
#include "SimCodec.h"

#include <array>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace {

// Searched by code through SimFindRange; "01" is the default.
constexpr std::array<SSimRange, 7> kBridgeRanges = {{
    {0x00, -15.0, 15.0, 3},
    {0x01, -50.0, 50.0, 3},
    {0x02, -100.0, 100.0, 2},
    {0x03, -500.0, 500.0, 2},
    {0x04, -1.0, 1.0, 4},
    {0x05, -2.5, 2.5, 4},
    {0x06, -20.0, 20.0, 3},
}};

constexpr BYTE kDefaultRange = 0x01;
// "$AA7" refuses any excitation below 0 or above this many volts.
constexpr double kMaxExcitation = 10.0;

} // namespace

const SSimRange* SimBridgeRange(BYTE code)
{
    return SimFindRange(kBridgeRanges, code);
}

CSimBridgeInput::CSimBridgeInput(std::string model)
    : CSimAnalogModule(std::move(model), 2, SimBridgeRange, kDefaultRange)
{
}

void CSimBridgeInput::SetDigitalInput(int index, bool on)
{
    // Only digital input 0 exists; other indices are ignored.
    if (index == 0) m_bInput = on;
}

bool CSimBridgeInput::SetOption(std::string_view key, std::string_view value)
{
    if (key != "outputs") return false;
    std::optional<double> bits = SimParseNumber(value);
    // Whole numbers 0 to 15 only, so "5.5" or "16" throw; "5" turns on CH1 and CH3 (bits 0 and 2).
    if (!bits || *bits < 0 || *bits > 15 || *bits != static_cast<int>(*bits))
        throw std::invalid_argument("outputs is 0 to 15, not '" + std::string(value) + "'");
    m_nOutputs = static_cast<BYTE>(*bits);
    return true;
}

std::optional<std::string> CSimBridgeInput::OnAscii(char lead, std::string_view body, DWORD now)
{
    // "#AA" with an empty body reads only the channel chosen by "$AA3c".
    if (lead == '#' && body.empty()) return ">" + Reading(m_nChannel, now);
    if (lead == '@' && body == "DI") return SimDioState(Ack(), 0, m_nOutputs, m_bInput ? 1 : 0);
    if (lead == '@' && body.substr(0, 2) == "DO") return SetOutputs(body.substr(2));
    if (lead == '$') return Command(body);
    return std::nullopt;
}

std::optional<std::string> CSimBridgeInput::Command(std::string_view body)
{
    if (body == "6") {
        char text[16];
        // Signed and zero-padded to seven characters: 5 V gives "+05.000".
        std::snprintf(text, sizeof text, "%+07.3f", m_dExcitation);
        return Ack() + text;
    }
    if (!body.empty() && body[0] == '7') return SetExcitation(body.substr(1));
    if (body.size() == 2 && body[0] == '3') {
        if (body[1] != '0' && body[1] != '1') return Refuse();
        // The selection holds for every later "#AA" until changed.
        m_nChannel = body[1] - '0';
        return Ack();
    }
    return std::nullopt;
}

std::string CSimBridgeInput::SetExcitation(std::string_view text)
{
    auto volts = SimParseNumber(text);
    // A refused value leaves the excitation as it was.
    if (!volts || *volts < 0.0 || *volts > kMaxExcitation) return Refuse();
    m_dExcitation = *volts;
    return Ack();
}

// "DObd": bank b 0 sets outputs CH1 and CH2, bank 1 CH3 and CH4, each from the two bits of d.
std::string CSimBridgeInput::SetOutputs(std::string_view body)
{
    if (body.size() != 2 || (body[0] != '0' && body[0] != '1') || body[1] < '0' || body[1] > '3')
        return Refuse();
    // Worked example: outputs 0001 (CH1 on) and body "13" give shift 2; bits 2-3 are cleared and
    // set to 3, so the result is 1101.
    int shift = (body[0] - '0') * 2;
    m_nOutputs = static_cast<BYTE>((m_nOutputs & ~(3 << shift)) | (body[1] - '0') << shift);
    return Ack();
}

std::optional<WORD> CSimBridgeInput::ReadRegister(WORD reg, DWORD now)
{
    // Both channels answer here whatever "$AA3" selected; other registers get no reply.
    if (reg < 2) return Raw(reg, now);
    return std::nullopt;
}
