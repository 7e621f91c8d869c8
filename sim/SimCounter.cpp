/*
 * Simulates a two-channel counter or frequency module whose counts are computed when read rather
 * than stepped. Each channel has a rate in pulses per second from SetInput; Count adds preset,
 * base and the pulses since the last clear, capped at the channel's maximum, or with the frequency
 * type returns the rate itself. ASCII commands split by lead character into Dollar (input mode,
 * gate, clear, maximum), At (preset, digital I/O, alarm limits and enables) and Tilde (alarm
 * mode), with values as eight hex digits. The keys di, outputs and alarm_mode preset the DI reply
 * length, the outputs and the alarm mode.
 */
#include "SimCounter.h"

#include "SimCodec.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace {

constexpr BYTE kCounterType = 0x50;
constexpr BYTE kFrequencyType = 0x51;

// Eight hex digits, as the module shows and takes values.
std::optional<DWORD> ParseValue(std::string_view text)
{
    // Exactly eight digits, so "FF" is refused.
    if (text.size() != 8) return std::nullopt;
    return SimParseHex(text);
}

// One digit from 0 to highest, as a bus-file value.
int OptionDigit(std::string_view key, std::string_view value, int highest)
{
    // With highest 3 only "0" to "3" pass; anything else throws naming the key.
    if (value.size() != 1 || value[0] < '0' || value[0] > '0' + highest)
        throw std::invalid_argument(std::string(key) + " is 0 to " + std::to_string(highest) +
                                    ", not '" + std::string(value) + "'");
    return value[0] - '0';
}

} // namespace

CSimCounter::CSimCounter(std::string model) : CSimModule(std::move(model), kCounterType) {}

bool CSimCounter::SetOption(std::string_view key, std::string_view value)
{
    if (key == "di") {
        if (value != "short" && value != "long")
            throw std::invalid_argument("di is short or long, not '" + std::string(value) + "'");
        // "short" drops the trailing "00" from the "@AADI" reply.
        m_bShortDiState = value == "short";
    } else if (key == "outputs") {
        m_nOutputs = static_cast<BYTE>(OptionDigit(key, value, 3));
    } else if (key == "alarm_mode") {
        m_nAlarmMode = OptionDigit(key, value, 1);
    } else {
        return false;
    }
    return true;
}

void CSimCounter::SetInput(int channel, double value)
{
    // Channels other than 0 and 1 are ignored; a negative rate becomes 0.
    if (channel < 0 || channel > 1) return;
    auto k = static_cast<size_t>(channel);
    m_dRate[k] = std::max(0.0, value);
}

DWORD CSimCounter::Count(int channel, DWORD now) const
{
    auto k = static_cast<size_t>(channel);
    // The frequency type reports the rate rounded, with no accumulation.
    if (Type() == kFrequencyType) return static_cast<DWORD>(std::lround(m_dRate[k]));
    // Worked example: rate 10, cleared at 1000, read at 3500 gives 25 pulses; preset 100 and base
    // 0 make 125, which a maximum of 120 caps to 120.
    double pulses = m_dRate[k] * (now - m_dwSince[k]) / 1000.0;
    double count = m_dwPreset[k] + m_dwBase[k] + pulses;
    return count > m_dwMax[k] ? m_dwMax[k] : static_cast<DWORD>(count);
}

std::string CSimCounter::Value(DWORD value) const
{
    char text[16];
    std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(value));
    return Ack() + text;
}

std::string CSimCounter::SetValue(DWORD& target, std::string_view text)
{
    auto value = ParseValue(text);
    if (!value) return Refuse();
    target = *value;
    return Ack();
}

std::string CSimCounter::SetDigit(int& target, std::string_view text, int highest)
{
    if (text.size() != 1 || text[0] < '0' || text[0] > '0' + highest) return Refuse();
    target = text[0] - '0';
    return Ack();
}

std::optional<std::string> CSimCounter::OnAscii(char lead, std::string_view body, DWORD now)
{
    switch (lead) {
    case '#':
        // "#AA0" and "#AA1" reuse Value's reply, keeping what follows its first three characters,
        // after a '>'.
        if (body == "0" || body == "1") return ">" + Value(Count(body[0] - '0', now)).substr(3);
        return std::nullopt;
    case '$':
        return Dollar(body, now);
    case '@':
        return At(body);
    case '~':
        return Tilde(body);
    default:
        return std::nullopt;
    }
}

std::optional<std::string> CSimCounter::Dollar(std::string_view body, DWORD now)
{
    if (body == "B") return Ack() + std::to_string(m_nInputMode);
    // The exact-match read is tested first, so "B" alone reads and "B2" sets; input mode takes 0
    // to 3, gate 0 to 2.
    if (body.substr(0, 1) == "B") return SetDigit(m_nInputMode, body.substr(1), 3);
    if (body == "A") return Ack() + std::to_string(m_nGate);
    if (body.substr(0, 1) == "A") return SetDigit(m_nGate, body.substr(1), 2);
    if (body == "60" || body == "61") {
        auto k = static_cast<size_t>(body[1] - '0');
        // Clearing restarts the pulse time at now, so a read at that moment returns the preset.
        m_dwBase[k] = 0;
        m_dwSince[k] = now;
        return Ack();
    }
    // "$AA30" reads channel 0's maximum; "$AA30000003E8" sets it to 1000.
    if (body == "30" || body == "31") return Value(m_dwMax[static_cast<size_t>(body[1] - '0')]);
    if (body.substr(0, 2) == "30" || body.substr(0, 2) == "31")
        return SetValue(m_dwMax[static_cast<size_t>(body[1] - '0')], body.substr(2));
    return std::nullopt;
}

std::optional<std::string> CSimCounter::At(std::string_view body)
{
    if (body == "G0" || body == "G1") return Value(m_dwPreset[static_cast<size_t>(body[1] - '0')]);
    if (body.substr(0, 2) == "P0" || body.substr(0, 2) == "P1")
        return SetValue(m_dwPreset[static_cast<size_t>(body[1] - '0')], body.substr(2));
    if (body == "DI") {
        // Alarm mode 0 shows the per-channel enable bits, mode 1 the ModeB kind.
        int alarm = m_nAlarmMode == 0 ? m_nAlarmEnables : m_nModeB;
        std::string state = Ack() + std::to_string(alarm) + "0" + std::to_string(m_nOutputs);
        // E.g. enables 3 and outputs 2 give the ack followed by "302", then "00" unless di=short.
        return m_bShortDiState ? state : state + "00";
    }
    if (body.substr(0, 3) == "DO0") {
        int outputs = 0;
        // SetDigit writes a local first, so a refused value leaves the outputs unchanged; the
        // reply's first character decides whether to copy it.
        std::string reply = SetDigit(outputs, body.substr(3), 3);
        if (reply[0] == '!') m_nOutputs = static_cast<BYTE>(outputs);
        return reply;
    }
    // Limit 0 is read with "RP" and set with "PA", limit 1 with "RA" and "SA".
    if (body == "RP") return Value(m_dwAlarm[0]);
    if (body == "RA") return Value(m_dwAlarm[1]);
    if (body.substr(0, 2) == "PA") return SetValue(m_dwAlarm[0], body.substr(2));
    if (body.substr(0, 2) == "SA") return SetValue(m_dwAlarm[1], body.substr(2));
    // ModeA: enable or disable one counter's alarm; ModeB: the alarm kind.
    if (body == "DA0" || body == "DA1" || body == "EA0" || body == "EA1") {
        // "EA0" sets bit 0 and "DA1" clears bit 1.
        int bit = 1 << (body[2] - '0');
        m_nAlarmEnables = body[0] == 'E' ? (m_nAlarmEnables | bit) : (m_nAlarmEnables & ~bit);
        return Ack();
    }
    if (body == "DA" || body == "EAM" || body == "EAL") {
        // "DA" gives 0, "EAM" 1, "EAL" 2.
        m_nModeB = body == "DA" ? 0 : body == "EAM" ? 1 : 2;
        return Ack();
    }
    return std::nullopt;
}

std::optional<std::string> CSimCounter::Tilde(std::string_view body)
{
    if (body == "B") return Ack() + std::to_string(m_nAlarmMode);
    // "~AAB" reads the alarm mode but "~AAA" sets it, to 0 or 1.
    if (body.substr(0, 1) == "A") return SetDigit(m_nAlarmMode, body.substr(1), 1);
    return std::nullopt;
}
