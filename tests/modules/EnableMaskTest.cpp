// The enable boxes' marks through clicks, the module's mask shown or unknown, and what a write
// carries: the module's reported mask with the dialog's channels as the operator left their boxes.
#include "EnableMask.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// One event: a click on channel n (T), the module's mask n shown (B), the module's mask unknown
// (U), the write going out over the module's reported mask n (S).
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

// The events' write, where one went out.
std::optional<std::string> Apply(CEnableMask& mask, const std::vector<SEvent>& events)
{
    std::optional<std::string> sent;
    for (const SEvent& event : events) {
        switch (event.cOp) {
        case 'T':
            mask.Toggle(event.n);
            break;
        case 'B':
            mask.Show(Bits(event.n));
            break;
        case 'U':
            mask.Show(std::nullopt);
            break;
        case 'S':
            sent = mask.Send(Bits(event.n));
            EXPECT_EQ(ChannelMaskText(mask.Sent()), *sent);
            break;
        default:
            ADD_FAILURE() << event.cOp;
        }
    }
    return sent;
}

} // namespace

TEST(EnableMask, TheBoxesFollowTheClicksAndTheModulesMask)
{
    const CEnableMask::Marks kAll = {1, 1, 1, 1, 1, 1, 1, 1};
    struct Case {
        const char* name;
        CEnableMask::Marks unread;
        int channels;
        std::vector<SEvent> events;
        const char* boxes; // the boxes' two digits, CH4-CH7 first
    } cases[] = {
        // clang-format off
        {"the unread look at the start", kAll, 8, {}, "FF"},
        {"a click shows at once", {}, 8, {{'T', 0}, {'T', 5}}, "21"},
        {"a click undone", {}, 8, {{'T', 2}, {'T', 2}}, "00"},
        {"the module's mask, clear bits too", kAll, 8, {{'B', 0x81}}, "81"},
        {"the dialog's channels only", {}, 6, {{'B', 0xC1}}, "01"},
        {"shown again: the clicks count from it", {}, 8, {{'T', 0}, {'B', 0x10}, {'T', 0}}, "11"},
        {"unknown again: the unread look", {}, 8, {{'B', 0xFF}, {'T', 3}, {'U'}}, "00"},
        {"unknown again, all ticked unread", kAll, 8, {{'B', 0x01}, {'U'}}, "FF"},
        // clang-format on
    };
    for (const Case& c : cases) {
        CEnableMask mask(c.unread, c.channels);
        Apply(mask, c.events);
        EXPECT_EQ(ChannelMaskText(mask.m_bBoxes), c.boxes) << c.name;
    }
}

// What was never read is never written: the write is the module's reported mask with the clicked
// channels changed, the bits of channels the dialog has no box for as the module reported them.
TEST(EnableMask, TheWriteIsTheModulesMaskWithTheClickedChannels)
{
    struct Case {
        const char* name;
        int channels;
        std::vector<SEvent> events;
        const char* sent;
    } cases[] = {
        // clang-format off
        {"one click", 8, {{'B', 0xA5}, {'T', 1}, {'S', 0xA5}}, "A7"},
        {"after a heard write, the mask it set", 8,
            {{'B', 0xA5}, {'T', 1}, {'S', 0xA5}, {'T', 7}, {'S', 0xA7}}, "27"},
        {"six boxes: CH6 and CH7 as reported", 6, {{'B', 0xC1}, {'T', 2}, {'S', 0xC1}}, "C5"},
        {"a click undone writes the module's mask", 8,
            {{'B', 0x3C}, {'T', 4}, {'T', 4}, {'S', 0x3C}}, "3C"},
        // clang-format on
    };
    for (const Case& c : cases) {
        CEnableMask mask({}, c.channels);
        EXPECT_EQ(Apply(mask, c.events), c.sent) << c.name;
    }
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
