/*
 * Pairs each RTD range with its sensor's R0 and alpha and maps each model name to a channel count
 * and a range table. Calibrating models take a copy of the thirteen ranges narrowed to seven
 * characters. CSimRtd derives resistance linearly from the simulated temperature. It answers "#AA"
 * and "$AAA" polls, and on calibrating models it first handles the enable, zero and span commands.
 * Holding registers give the channels' raw values.
 */
#include "SimRtd.h"

#include <array>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace {

// A range with the sensor behind it: R = R0 (1 + alpha T), near enough for a simulated bus.
struct SRtdRange : SSimRange {
    // From the formula, this is the resistance at 0 °C.
    double dR0;
    double dAlpha;
};

// Temperatures in eight characters ("+0100.00").
constexpr int kWidth = 8;
constexpr int kDecimals = 2;

// The alpha per degree: Pt100 with kPt385 at 100 °C gives 100 × 1.385 = 138.5 ohms.
constexpr double kPt385 = 0.00385;
constexpr double kPt3916 = 0.003916;
constexpr double kCu = 0.00428;
constexpr double kBa = 0.00391;

// Each entry is a range followed by its sensor's R0 and alpha.
constexpr std::array<SRtdRange, 13> kRanges13 = {{
    {{0x20, -100.0, 100.0, kDecimals, kWidth}, 100.0, kPt385},
    {{0x21, 0.0, 100.0, kDecimals, kWidth}, 100.0, kPt385},
    {{0x22, 0.0, 200.0, kDecimals, kWidth}, 100.0, kPt385},
    {{0x23, 0.0, 600.0, kDecimals, kWidth}, 100.0, kPt385},
    {{0x24, -100.0, 100.0, kDecimals, kWidth}, 100.0, kPt3916},
    {{0x25, 0.0, 100.0, kDecimals, kWidth}, 100.0, kPt3916},
    {{0x26, 0.0, 200.0, kDecimals, kWidth}, 100.0, kPt3916},
    {{0x27, 0.0, 600.0, kDecimals, kWidth}, 100.0, kPt3916},
    {{0x2B, -50.0, 150.0, kDecimals, kWidth}, 100.0, kCu},
    {{0x2C, -50.0, 150.0, kDecimals, kWidth}, 50.0, kCu},
    {{0x2D, -200.0, 650.0, kDecimals, kWidth}, 46.0, kBa},
    {{0x2E, -200.0, 650.0, kDecimals, kWidth}, 100.0, kBa},
    {{0x2F, -50.0, 150.0, kDecimals, kWidth}, 53.0, kCu},
}};

// The three-step calibrating models write temperatures in seven characters ("+025.00").
constexpr std::array<SRtdRange, 13> Narrowed(std::array<SRtdRange, 13> ranges)
{
    // Runs at compile time on a copy. Only the width changes.
    for (SRtdRange& range : ranges) range.nWidth = kWidth - 1;
    return ranges;
}
constexpr std::array<SRtdRange, 13> kRanges13Narrow = Narrowed(kRanges13);

const SSimRange* SimRtdRange13Narrow(BYTE code)
{
    return SimFindRange(kRanges13Narrow, code);
}

// The same codes name other sensors here than in the thirteen-range table, so a code is looked up
// only in the model's own table.
constexpr std::array<SRtdRange, 6> kRanges6 = {{
    {{0x20, -200.0, 400.0, kDecimals, kWidth}, 100.0, kPt385},
    {{0x21, -50.0, 150.0, kDecimals, kWidth}, 100.0, kCu},
    {{0x22, -50.0, 150.0, kDecimals, kWidth}, 50.0, kCu},
    {{0x23, -200.0, 650.0, kDecimals, kWidth}, 46.0, kBa},
    {{0x24, -200.0, 650.0, kDecimals, kWidth}, 100.0, kBa},
    {{0x25, -50.0, 150.0, kDecimals, kWidth}, 53.0, kCu},
}};

struct SRtdModel {
    const char* pszName;
    int nChannels;
    bool bThirteenRanges;
    // The three-step calibration; these models answer each poll with channel 0's value alone.
    bool bCalibration = false;
};

// The twelve entries without a fourth value keep bCalibration false. Only "6380" and "4380" set
// it.
constexpr std::array<SRtdModel, 14> kModels = {{
    {"6308", 1, true},
    {"4308", 1, true},
    {"6300", 3, true},
    {"4300", 3, true},
    {"6307", 6, true},
    {"4307", 6, true},
    {"6308A", 1, false},
    {"4308A", 1, false},
    {"6300A", 3, false},
    {"4300A", 3, false},
    {"6309", 4, false},
    {"4309", 4, false},
    {"6380", 3, true, true},
    {"4380", 3, true, true},
}};

// Throws for an unlisted name. The constructor calls this before anything is built.
const SRtdModel& ModelOf(const std::string& name)
{
    for (const SRtdModel& model : kModels)
        if (name == model.pszName) return model;
    throw std::invalid_argument(name + " is no RTD-input model");
}

SimRangeLookup RangesOf(const SRtdModel& model)
{
    // Calibration outranks bThirteenRanges, so the calibrating models get the narrowed table.
    if (model.bCalibration) return SimRtdRange13Narrow;
    return model.bThirteenRanges ? SimRtdRange13 : SimRtdRange6;
}

// Compared with the low two bits of the data format.
constexpr BYTE kOhmFormat = 0x03;
// Code 0x20 exists in both tables, so every model can start on it.
constexpr BYTE kDefaultRange = 0x20;

} // namespace

const SSimRange* SimRtdRange13(BYTE code)
{
    return SimFindRange(kRanges13, code);
}

const SSimRange* SimRtdRange6(BYTE code)
{
    return SimFindRange(kRanges6, code);
}

CSimRtd::CSimRtd(std::string model)
    : CSimAnalogModule(model, ModelOf(model).nChannels, RangesOf(ModelOf(model)), kDefaultRange),
      m_bHasCalibration(ModelOf(model).bCalibration)
{
}

// Cu50, code 0x2C, at 25 °C: 50 × (1 + 0.00428 × 25) = 55.35 ohms.
double CSimRtd::Resistance(int channel, DWORD now) const
{
    // Every range of this module comes from one of the tables above.
    const auto& sensor = static_cast<const SRtdRange&>(RangeOf(channel));
    return sensor.dR0 * (1.0 + sensor.dAlpha * Value(channel, now));
}

std::string CSimRtd::ResistanceText(int channel, DWORD now) const
{
    char text[16];
    // Unsigned and zero-padded to seven: 55.35 gives "0055.35".
    std::snprintf(text, sizeof text, "%07.2f", Resistance(channel, now));
    return text;
}

std::optional<std::string> CSimRtd::Calibrate(char lead, std::string_view body)
{
    // The enable stays set once given. No command here clears it.
    if (lead == '~' && body == "E1") {
        m_bCalibrationEnabled = true;
        return Ack();
    }
    // Other requests return nullopt, so OnAscii goes on to the polls.
    if (lead != '$' || (body != "1" && body != "0")) return std::nullopt;
    // Zero and span are taken only once the calibration is enabled.
    if (!m_bCalibrationEnabled) return Refuse();
    // "1" counts a zero, "0" counts a span. Each accepted call adds one, in any order.
    ++(body == "1" ? m_nZeroCalibrations : m_nSpanCalibrations);
    return Ack();
}

bool CSimRtd::SetOption(std::string_view key, std::string_view value)
{
    // A non-calibrating model throws even for an otherwise valid value.
    if (key != "values") return false;
    std::string all = std::to_string(Channels());
    if (!m_bHasCalibration || (value != "1" && value != all))
        throw std::invalid_argument("values is 1 or " + all + " on a calibrating model, not '" +
                                    std::string(value) + "'");
    m_bEveryChannelInReply = value == all;
    return true;
}

std::optional<std::string> CSimRtd::OnAscii(char lead, std::string_view body, DWORD now)
{
    // Runs first, so on calibrating models "$AA1"/"$AA0" never reach the poll handling below.
    if (m_bHasCalibration) {
        if (auto reply = Calibrate(lead, body)) return reply;
    }
    bool values = lead == '#' && body.empty();
    bool resistances = lead == '$' && body == "A";
    if (!values && !resistances) return std::nullopt;
    std::string reply = ">";
    // 6380 by default answers 1 channel, or 3 with every channel set. 6300 answers 3.
    int answered = m_bHasCalibration && !m_bEveryChannelInReply ? 1 : Channels();
    for (int channel = 0; channel < answered; ++channel) {
        // "$AAA" always gives ohms. "#AA" gives ohms only when the format's low bits equal
        // kOhmFormat.
        bool ohms = resistances || (Format() & 0x03) == kOhmFormat;
        reply += ohms ? ResistanceText(channel, now) : Reading(channel, now);
    }
    return reply;
}

std::optional<WORD> CSimRtd::ReadRegister(WORD reg, DWORD now)
{
    // Registers 0 to Channels()-1 are the channels' raw values. Others are left unanswered.
    if (reg < Channels()) return Raw(reg, now);
    return std::nullopt;
}
