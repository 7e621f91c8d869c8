/*
 * Keeps a six-bit burn-out mask, one bit per channel, set by SetBurnOut or the "burnout" option. A
 * burned-out channel's register reads 0xFFFF instead of its raw value. The coils from kCoilBurnOut
 * onward report the mask's bits.
 */
#include "SimSixChannelTemp.h"

#include "SimCodec.h"

#include <stdexcept>

namespace {

constexpr int kChannels = 6;
constexpr WORD kCoilBurnOut = 0x00C8;

} // namespace

void CSimRtd6BurnOut::SetBurnOut(int channel, bool on)
{
    if (channel < 0 || channel >= kChannels)
        throw std::invalid_argument("no input channel " + std::to_string(channel));
    // Channel 2 gives bit 0x04.
    auto bit = static_cast<BYTE>(1u << channel);
    m_nBurnOut = static_cast<BYTE>(on ? m_nBurnOut | bit : m_nBurnOut & ~bit);
}

bool CSimRtd6BurnOut::SetOption(std::string_view key, std::string_view value)
{
    if (key != "burnout") return false;
    std::optional<unsigned> mask = value.size() == 2 ? SimParseHex(value) : std::nullopt;
    // Any bit above channel 5 throws, so "40" is refused and "3F" is accepted.
    if (!mask || *mask >> kChannels)
        throw std::invalid_argument("burnout is two hex digits, one bit a channel, not '" +
                                    std::string(value) + "'");
    m_nBurnOut = static_cast<BYTE>(*mask);
    return true;
}

std::optional<WORD> CSimRtd6BurnOut::ReadRegister(WORD reg, DWORD now)
{
    // Burn-out overrides the reading only for channel registers whose bit is set.
    if (reg < kChannels && ((m_nBurnOut >> reg) & 1)) return WORD{0xFFFF};
    return CSimRtd6PerChannel::ReadRegister(reg, now);
}

std::optional<bool> CSimRtd6BurnOut::ReadCoil(WORD coil, DWORD)
{
    if (coil < kCoilBurnOut || coil >= kCoilBurnOut + kChannels) return std::nullopt;
    return (m_nBurnOut >> (coil - kCoilBurnOut)) & 1;
}
