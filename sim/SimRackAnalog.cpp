/*
 * Routes each slot request body: a body listed in refused gets "?". "C<n>..." bodies go to the
 * channel handler, and "$6"/"$5<hh>" read and write the enable mask. Any other body goes to the
 * model's Setting. Channel requests either read the value, report or change alarms, or pass on to
 * Setting with their "C<n>" put back. The input models check their range codes against a per-model
 * table.
 */
#include "SimRackAnalog.h"

#include "SimCodec.h"

#include <cstdio>
#include <stdexcept>

namespace {

// Per slot code: the channel count, the range code set at construction and the range codes a write
// may choose.
struct SInputModel {
    const char* pszCode;
    int nChannels;
    const char* pszRange; // at power-up
    const char* pszRanges;
};

// The range codes each model takes, two characters a code.
constexpr SInputModel kInputModels[] = {
    {"80", 3, "20", "20212223242526272829"},
    {"84", 8, "08", "08090A0B0C0D07"},
    {"86", 7, "0F", "000102030405060E0F1011121314"},
};

// Throws for any code not in the table, so constructing a CSimAnalogInputSlot with another code
// fails before its base is built.
const SInputModel& InputModel(const std::string& code)
{
    for (const SInputModel& model : kInputModels)
        if (code == model.pszCode) return model;
    throw std::invalid_argument("no analog input slot model " + code);
}

// Steps two characters at a time, so only aligned pairs match: "21" is found in "2021" at offset
// 2, but "02", straddling "20" and "21", is not. A trailing odd character is never compared.
bool TakesRange(const SInputModel& model, std::string_view code)
{
    std::string_view ranges = model.pszRanges;
    for (size_t i = 0; i + 1 < ranges.size(); i += 2)
        if (ranges.substr(i, 2) == code) return true;
    return false;
}

std::string LimitText(double limit)
{
    char text[24];
    // Sign always shown, zero-padded to seven: 80.0 gives "+080.00" and -20.0 gives "-020.00".
    std::snprintf(text, sizeof text, "%+07.2f", limit);
    return text;
}

} // namespace

CSimAnalogSlotBase::CSimAnalogSlotBase(std::string code, int channels, const char* valueFormat)
    : CSimSlot(std::move(code)), m_channels(static_cast<size_t>(channels)),
      m_pszValueFormat(valueFormat)
{
}

// The comparison is strict. A latch type sets bLatched only when this is called while the value is
// beyond the limit, and it then stays active until "CH" or "ED" clears it.
bool CSimAnalogSlotBase::HighActive(int n)
{
    SChannel& ch = Channel(n);
    bool beyond = ch.high.cType != 'D' && ch.dValue > ch.high.dLimit;
    if (beyond && ch.high.cType == 'L') ch.high.bLatched = true;
    return beyond || ch.high.bLatched;
}

// Mirrors HighActive for the low limit. A value strictly below it is beyond.
bool CSimAnalogSlotBase::LowActive(int n)
{
    SChannel& ch = Channel(n);
    bool beyond = ch.low.cType != 'D' && ch.dValue < ch.low.dLimit;
    if (beyond && ch.low.cType == 'L') ch.low.bLatched = true;
    return beyond || ch.low.bLatched;
}

std::string CSimAnalogSlotBase::Command(char lead, std::string_view body, DWORD)
{
    // Checked before any parsing, so a listed body is refused whatever its form.
    if (refused.contains(body)) return "?";
    // The channel digit is bounded by the model's count. On a three-channel "80", "C3" skips this
    // branch, reaches Setting and is refused there.
    if (body.size() >= 2 && body[0] == 'C' && body[1] >= '0' && body[1] < '0' + Channels()) {
        int n = body[1] - '0';
        return ChannelCommand(lead, Channel(n), n, body.substr(2));
    }
    // Only "$" reaches the module-wide commands. A "#" body that is not a channel read is refused.
    if (lead != '$') return "?";
    if (body == "6") return "!" + SimHexPair(m_nEnableMask);
    if (body.size() == 3 && body[0] == '5') {
        auto mask = SimParseHex(body.substr(1));
        if (!mask) return "?";
        m_nEnableMask = static_cast<BYTE>(*mask);
        return "!";
    }
    // Setting returns "" for a body it does not know, and that becomes "?".
    std::string reply = Setting(body);
    return reply.empty() ? "?" : reply;
}

std::string CSimAnalogSlotBase::ChannelCommand(char lead, SChannel& ch, int n,
                                               std::string_view body)
{
    // "#C<n>" with nothing after it reads the value in the model's format. With "%+07.2f", 25.5
    // gives ">+025.50".
    if (lead == '#') {
        if (!body.empty()) return "?";
        char text[24];
        std::snprintf(text, sizeof text, m_pszValueFormat, ch.dValue);
        return std::string(">") + text;
    }
    if (lead != '$') return "?";
    // The reply has the high state, then the low state. Asking can latch a latch-type alarm.
    if (body == "S")
        return std::string("!") + (HighActive(n) ? "1" : "0") + (LowActive(n) ? "1" : "0");
    std::string reply = Alarm(ch, body);
    if (!reply.empty()) return reply;
    // The channel prefix is rebuilt so that Setting sees the full "C<n>..." body. This is how the
    // speed slot's per-channel range commands arrive. The input models return "" for them, so they
    // are refused.
    reply = Setting("C" + std::string(1, static_cast<char>('0' + n)) + std::string(body));
    return reply.empty() ? "?" : reply;
}

// "AH"/"AL" read the type, + "EE" enables, + "ED" disables, + "M"/"L" sets the type of an
// enabled alarm; + "U" + number sets the limit; "RHU"/"RLU" read it; "CH"/"CL" clear a latch.
std::string CSimAnalogSlotBase::Alarm(SChannel& ch, std::string_view body)
{
    if (body == "RHU") return "!" + LimitText(ch.high.dLimit);
    if (body == "RLU") return "!" + LimitText(ch.low.dLimit);
    if (body == "CH" || body == "CL") {
        (body == "CH" ? ch.high : ch.low).bLatched = false;
        return "!";
    }
    // "" means the body is not an alarm command, which lets ChannelCommand try Setting next.
    if (body.size() < 2 || body[0] != 'A' || (body[1] != 'H' && body[1] != 'L')) return "";
    SAlarm& alarm = body[1] == 'H' ? ch.high : ch.low;
    std::string_view arg = body.substr(2);
    if (arg.empty()) return std::string("!") + alarm.cType;
    if (arg == "EE") {
        // Only a disabled alarm changes here, and it becomes momentary. An enabled latch stays a
        // latch.
        if (alarm.cType == 'D') alarm.cType = 'M';
        return "!";
    }
    if (arg == "ED") {
        // Clearing the latch means a later enable starts inactive.
        alarm.cType = 'D';
        alarm.bLatched = false;
        return "!";
    }
    if (arg == "M" || arg == "L") {
        if (alarm.cType == 'D') return "?"; // enable it first
        alarm.cType = arg[0];
        return "!";
    }
    if (arg[0] == 'U') {
        auto limit = SimParseNumber(arg.substr(1));
        if (!limit) return "?";
        alarm.dLimit = *limit;
        return "!";
    }
    return "?";
}

// ---- 1300, 1384, 1386

CSimAnalogInputSlot::CSimAnalogInputSlot(std::string code)
    : CSimAnalogSlotBase(code, InputModel(code).nChannels, "%+07.2f"),
      strRange(InputModel(code).pszRange)
{
}

// Takes exactly "A" + two-character range + integration + format. On an "80", "A2180" passes: "21"
// is listed, '8' is allowed and '0' is a valid format. While bLocked, every write is refused, but
// "B" still reads.
std::string CSimAnalogInputSlot::Setting(std::string_view body)
{
    // The 1384 has no data format to tell: its reply ends after the integration digit.
    if (body == "B")
        return "!" + strRange + cIntegration + (Code() == "84" ? "" : std::string(1, cFormat));
    if (body.size() != 5 || body[0] != 'A') return "";
    std::string_view range = body.substr(1, 2);
    char integration = body[3];
    char format = body[4];
    bool formatOk = format == '0' || (Code() == "80" && format == '3');
    if (bLocked || !TakesRange(InputModel(Code()), range) ||
        (integration != '0' && integration != '8') || !formatOk)
        return "?";
    strRange = std::string(range);
    cIntegration = integration;
    cFormat = format;
    return "!";
}

// ---- 1384H

CSimSpeedInputSlot::CSimSpeedInputSlot() : CSimAnalogSlotBase("4H", 8, "%+08.3f") {}

// Only "AFF00" and "AFF02" set the format. body[4] is the digit stored.
std::string CSimSpeedInputSlot::Setting(std::string_view body)
{
    if (body == "B") return std::string("!FF0") + cFormat;
    if (body == "AFF00" || body == "AFF02") {
        cFormat = body[4];
        return "!";
    }
    // "C<n>B", "C<n>A0<c>FF"
    if (body.size() < 3 || body[0] != 'C' || body[1] < '0' || body[1] > '7') return "";
    // body[1] is already bounded to 0-7, which matches the eight channels built by the
    // constructor.
    SChannel& ch = Channel(body[1] - '0');
    std::string_view rest = body.substr(2);
    if (rest == "B") return std::string("!0") + ch.cRange;
    // "A0" + one hex digit + "FF". Digits 0 to B are accepted, and the character is kept as sent,
    // for the "B" read to echo after "0".
    if (rest.size() == 5 && rest.substr(0, 2) == "A0" && rest.substr(3) == "FF") {
        auto code = SimParseHex(rest.substr(2, 1));
        if (!code || *code > 0xB) return "?";
        ch.cRange = rest[2];
        return "!";
    }
    return "";
}
