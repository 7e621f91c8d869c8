/*
 * Finds a digital slot model's layout and turns its status replies into lamp states. DioInputs and
 * DioOutputs give the masks in force, taken from the 1323's direction bits when it has them.
 * DecodeDioStatus lights the used channels from status digits 3 to 6. WithOutput edits one of
 * those digits so the status shows a switched output.
 */
#include "SlotDio.h"

#include "AsciiCommand.h"
#include "ModelName.h"

namespace {

// Digit 3 carries channels 12-15, digit 4 channels 8-11, digit 5 channels 4-7 and digit 6 channels
// 0-3.
constexpr std::array<int, 4> kWordDigits = {12, 8, 4, 0};

// DioSlotModel searches these in order and returns the first entry ModelIs accepts.
const SDioSlotModel kModels[] = {
    {"1327", 0x0000, 0xFFFF, 0xFFFF, false, "M", kWordDigits},
    {"1371", 0x0000, 0x00FF, 0x00FF, false, "M", {4, 0, -1, -1}},
    {"1323", 0xFFFF, 0xFFFF, 0x00FF, true, "7", kWordDigits},
    {"1328", 0xFFFF, 0x0000, 0x0000, false, "M", kWordDigits},
    {"1325", 0x00FF, 0x0000, 0x0000, false, "M", {-1, -1, 4, 0}},
};

constexpr int kFirstDigit = 3;

} // namespace

int StatusDigitValue(char c)
{
    BYTE value = HexCharToValue(c);
    return value == 0xCC ? static_cast<unsigned char>(c) : value;
}

const SDioSlotModel* DioSlotModel(const std::string& model)
{
    for (const SDioSlotModel& entry : kModels)
        if (ModelIs(model, entry.pszModel)) return &entry;
    return nullptr;
}

WORD DioInputs(const SDioSlotModel& model, std::optional<WORD> directions)
{
    if (!model.bDirections) return model.nInputs;
    return directions.value_or(0);
}

WORD DioOutputs(const SDioSlotModel& model, std::optional<WORD> directions)
{
    if (!model.bDirections) return model.nOutputs;
    // Unknown directions give no outputs. Known ones make each clear direction bit an output.
    return directions ? static_cast<WORD>(~*directions) : 0;
}

SDioLamps DecodeDioStatus(const SDioSlotModel& model, const std::string& reply,
                          std::optional<WORD> directions)
{
    WORD inputs = DioInputs(model, directions);
    WORD outputs = DioOutputs(model, directions);
    SDioLamps lamps;
    for (size_t ch = 0; ch < 16; ++ch) {
        // Keep marks a channel the model uses. The digit loop replaces it with On or Off, and a
        // channel whose digit is missing stays Keep.
        lamps.di[ch] = inputs & (1u << ch) ? ELamp::Keep : ELamp::Grey;
        lamps.out[ch] = outputs & (1u << ch) ? ELamp::Keep : ELamp::Grey;
    }
    for (size_t d = 0; d < 4; ++d) {
        size_t at = kFirstDigit + d;
        int first = model.nDigitChannel[d];
        if (first < 0 || at >= reply.size()) continue;
        int value = StatusDigitValue(reply[at]);
        // With the 1327, a digit 3 of 'A' (10) turns channels 13 and 15 On and channels 12 and 14
        // Off.
        for (int bit = 0; bit < 4; ++bit) {
            auto ch = static_cast<size_t>(first + bit);
            ELamp state = value & (1 << bit) ? ELamp::On : ELamp::Off;
            if (lamps.di[ch] == ELamp::Keep) lamps.di[ch] = state;
            if (lamps.out[ch] == ELamp::Keep) lamps.out[ch] = state;
        }
    }
    return lamps;
}

bool DecodeDirections(const std::string& reply, WORD& directions)
{
    if (reply.size() < kFirstDigit + 4) return false;
    int value = 0;
    for (size_t d = 0; d < 4; ++d)
        value = value << 4 | (StatusDigitValue(reply[kFirstDigit + d]) & 0x0F);
    directions = static_cast<WORD>(value);
    return true;
}

std::string WithOutput(const SDioSlotModel& model, const std::string& reply, int channel, bool on)
{
    std::string switched = reply;
    for (size_t d = 0; d < 4; ++d) {
        size_t at = kFirstDigit + d;
        int first = model.nDigitChannel[d];
        // Only the digit holding the channel changes. On the 1327, channel 5 is bit 1 of digit 5,
        // so 'C' switched on becomes 'E'.
        if (first < 0 || channel < first || channel >= first + 4 || at >= switched.size()) continue;
        int value = StatusDigitValue(switched[at]) & 0x0F;
        int bit = 1 << (channel - first);
        switched[at] = ValueToHexChar(on ? value | bit : value & ~bit)[0];
    }
    return switched;
}
