// The enable mask's state through clicks, writes and reads: what the boxes show, what the module
// is known to hold, and whether its mask is known at all.
#include "EnableMask.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One event: a click on channel n (T), the write going out (S), heard (H) or refused (R), the
// read awaited (A), answered with the bits of n on eight channels (B) or on six (6), or refused
// (X).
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
        mask.Send();
        break;
    case 'H':
        mask.Heard();
        break;
    case 'R':
        mask.Refused();
        break;
    case 'A':
        mask.Await();
        break;
    case 'B':
        mask.Read(Bits(event.n));
        break;
    case '6':
        mask.Read(Bits(event.n), 6);
        break;
    case 'X':
        mask.ReadRefused();
        break;
    default:
        FAIL() << event.cOp;
    }
}

} // namespace

TEST(EnableMask, BoxesModuleAndKnownFollowTheEvents)
{
    const CEnableMask::Marks kAll = {1, 1, 1, 1, 1, 1, 1, 1};
    struct Case {
        const char* name;
        CEnableMask::Marks start;
        std::vector<SEvent> events;
        const char* boxes;  // the boxes' two digits, CH4-CH7 first
        const char* module; // the module's mask
        bool bKnown;
    } cases[] = {
        // clang-format off
        {"a click shows at once", {}, {{'T', 0}, {'T', 5}}, "21", "00", true},
        {"a click undone", {}, {{'T', 2}, {'T', 2}}, "00", "00", true},
        {"heard: the module holds what was sent", {}, {{'T', 0}, {'S'}, {'H'}}, "01", "01", true},
        {"a click after the send is not the module's", {}, {{'T', 0}, {'S'}, {'T', 1}, {'H'}},
            "03", "01", true},
        {"refused: the boxes show the module's mask", kAll, {{'T', 7}, {'S'}, {'R'}}, "FF", "FF",
            true},
        {"refused after a heard write", {}, {{'T', 0}, {'S'}, {'H'}, {'T', 4}, {'S'}, {'R'}},
            "01", "01", true},
        {"awaited: a click changes nothing", {}, {{'A'}, {'T', 0}, {'T', 6}}, "00", "00", false},
        {"awaited: the boxes stay as they start", kAll, {{'A'}, {'T', 0}}, "FF", "FF", false},
        {"a read is the module's mask, clear bits too", kAll, {{'A'}, {'B', 0x81}}, "81", "81",
            true},
        {"a read marks the dialog's channels only", {}, {{'A'}, {'6', 0xC1}}, "01", "01", true},
        {"read: the clicks count again", {}, {{'A'}, {'T', 0}, {'B', 0x10}, {'T', 0}}, "11",
            "10", true},
        {"a refused read leaves the boxes to the operator", {}, {{'A'}, {'X'}, {'T', 3}}, "08",
            "00", true},
        {"a refused read keeps the boxes as they start", kAll, {{'A'}, {'X'}, {'T', 1}}, "FD",
            "FF", true},
        // clang-format on
    };
    for (const Case& c : cases) {
        CEnableMask mask(c.start);
        for (const SEvent& event : c.events) Apply(mask, event);
        EXPECT_EQ(ChannelMaskText(mask.m_bBoxes), c.boxes) << c.name;
        EXPECT_EQ(ChannelMaskText(mask.Module()), c.module) << c.name;
        EXPECT_EQ(mask.Known(), c.bKnown) << c.name;
    }
}

// What was never read is never written: the write is the module's reported mask with the clicked
// channels changed, and nothing at all while the mask is awaited.
TEST(EnableMask, TheWriteIsTheModulesMaskWithTheClickedChannels)
{
    CEnableMask mask;
    mask.Await();
    EXPECT_FALSE(mask.Toggle(1)); // the box is put back by the dialog
    mask.Read(Bits(0xA5));
    EXPECT_TRUE(mask.Toggle(1));
    EXPECT_EQ(mask.Send(), "A7");
    mask.Heard();
    EXPECT_TRUE(mask.Toggle(7));
    EXPECT_EQ(mask.Send(), "27");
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
