// The enable mask's state through clicks, writes and reads: what the boxes show, what the module
// is known to hold, and what a write carries (the module's reported mask with the clicked
// channels).
#include "EnableMask.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One event: a click on channel n (T), the write going out over the module's reported mask n
// (S), heard (H) or refused (R), the read answered with the bits of n on eight channels (B) or on
// six (6).
struct SEvent {
    char cOp;
    int n = 0;
};

std::array<bool, 8> Bits(int n)
{
    std::array<bool, 8> bits{};
    for (size_t k = 0; k < bits.size(); ++k) bits[k] = ((n >> k) & 1) != 0;
    return bits;
}

void Apply(CEnableMask& mask, const SEvent& event)
{
    switch (event.cOp) {
    case 'T':
        mask.Toggle(event.n);
        break;
    case 'S':
        mask.Send(Bits(event.n));
        break;
    case 'H':
        mask.Heard();
        break;
    case 'R':
        mask.Refused();
        break;
    case 'B':
        mask.Read(Bits(event.n));
        break;
    case '6':
        mask.Read(Bits(event.n), 6);
        break;
    default:
        FAIL() << event.cOp;
    }
}

} // namespace

TEST(EnableMask, BoxesAndModuleFollowTheEvents)
{
    const CEnableMask::Marks kAll = {1, 1, 1, 1, 1, 1, 1, 1};
    struct Case {
        const char* name;
        CEnableMask::Marks start;
        std::vector<SEvent> events;
        const char* boxes;  // the boxes' two digits, CH4-CH7 first
        const char* module; // the module's mask
    } cases[] = {
        // clang-format off
        {"a click shows at once", {}, {{'T', 0}, {'T', 5}}, "21", "00"},
        {"a click undone", {}, {{'T', 2}, {'T', 2}}, "00", "00"},
        {"heard: the module holds what was sent", {}, {{'T', 0}, {'S', 0}, {'H'}}, "01", "01"},
        {"a click after the send is not the module's", {}, {{'T', 0}, {'S', 0}, {'T', 1}, {'H'}},
            "03", "01"},
        {"refused: the boxes show the module's mask", kAll, {{'T', 7}, {'S', 0xFF}, {'R'}}, "FF",
            "FF"},
        {"refused after a heard write", {}, {{'T', 0}, {'S', 0}, {'H'}, {'T', 4}, {'S', 1}, {'R'}},
            "01", "01"},
        {"a read is the module's mask, clear bits too", kAll, {{'B', 0x81}}, "81", "81"},
        {"a read marks the dialog's channels only", {}, {{'6', 0xC1}}, "01", "01"},
        {"read: the clicks count again", {}, {{'T', 0}, {'B', 0x10}, {'T', 0}}, "11", "10"},
        // clang-format on
    };
    for (const Case& c : cases) {
        CEnableMask mask(c.start);
        for (const SEvent& event : c.events) Apply(mask, event);
        EXPECT_EQ(ChannelMaskText(mask.m_bBoxes), c.boxes) << c.name;
        EXPECT_EQ(ChannelMaskText(mask.Module()), c.module) << c.name;
    }
}

// What was never read is never written: the write is the module's reported mask with the clicked
// channels changed, the bits of channels the dialog has no box for as the module reported them.
TEST(EnableMask, TheWriteIsTheModulesMaskWithTheClickedChannels)
{
    CEnableMask mask;
    mask.Read(Bits(0xA5));
    mask.Toggle(1);
    EXPECT_EQ(mask.Send(Bits(0xA5)), "A7");
    mask.Heard();
    mask.Toggle(7);
    EXPECT_EQ(mask.Send(Bits(0xA7)), "27");
    // Six boxes: CH6 and CH7 go out as reported.
    CEnableMask six;
    six.Read(Bits(0xC1), 6);
    six.Toggle(2);
    EXPECT_EQ(six.Send(Bits(0xC1)), "C5");
}

// The two digits after "!AA" of a mask reply: hex digits of either case, a lower-case digit the
// same value as its upper-case one; anything else is a reply of another shape.
TEST(EnableMask, TheDigitsOfAMaskReply)
{
    struct Case {
        const char* digits;
        const char* channels; // the marks of CH0 to CH7; null: not a mask reply
    } cases[] = {
        {"FF", "11111111"}, {"0F", "11110000"}, {"F0", "00001111"}, {"25", "10100100"},
        {"a5", "10100101"}, {"5a", "01011010"}, {"af", "11110101"}, {"9C", "00111001"},
        {"*#", nullptr},    {"G1", nullptr},    {"1 ", nullptr},    {"1", nullptr},
        {"", nullptr},      {"0FF", nullptr},
    };
    for (const Case& c : cases) {
        std::optional<std::array<bool, 8>> bits = ChannelMaskOfDigits(c.digits);
        ASSERT_EQ(bits.has_value(), c.channels != nullptr) << c.digits;
        if (!bits) continue;
        std::string marks;
        for (bool bit : *bits) marks += bit ? '1' : '0';
        EXPECT_EQ(marks, c.channels) << c.digits;
    }
}
