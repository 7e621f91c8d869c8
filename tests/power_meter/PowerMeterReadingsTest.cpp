// The reading groups, the digital I/O state and the PT/CT ratios as both power-meter dialogs
// decode and write them.
#include "counter_power/PowerMeterReadings.h"
#include "counter_power/CounterPowerIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>

namespace {

using Boxes = std::map<int, std::string>;

// Collects the texts into a map keyed by box id, so the order of writes is lost and a later text
// for the same box replaces an earlier one; the order is checked separately below.
Boxes Parsed(const std::string& group, const std::string& data)
{
    Boxes boxes;
    for (const SPmBoxText& t : ParseReadingGroup(group, data)) boxes[t.nBox] = t.strText;
    return boxes;
}

} // namespace

// Each field has its own scale and sign: 59DE is 23006 and shows as 230.060 in V1, while FFFF
// shows as 655.350 in V3 but 65.535 in I2. In group 1, FFF6 is -10 read as signed and shows as
// -1.000.
TEST(PowerMeterReadings, EachGroupDecodesItsFieldsWithTheirSignAndScale)
{
    struct Case {
        const char* group;
        const char* data;
        Boxes boxes;
    } cases[] = {
        {"0",
         "59DE0000FFFF01F4FFFF03E800C8",
         {{IDC_PM_V1, "230.060"},
          {IDC_PM_V2, "00.000"},
          {IDC_PM_V3, "655.350"},
          {IDC_PM_I1, "00.500"},
          {IDC_PM_I2, "65.535"},
          {IDC_PM_I3, "01.000"},
          {IDC_PM_IN, "00.200"}}},
        {"1",
         "FFF6000A0000FFFFFF9C",
         {{IDC_PM_P1, "-1.000"},
          {IDC_PM_P2, "01.000"},
          {IDC_PM_P3, "00.000"},
          {IDC_PM_P, "-10.000"}}},
        {"2",
         "7FFF800000017FFFFFFF",
         {{IDC_PM_Q1, "3276.700"},
          {IDC_PM_Q2, "-3276.800"},
          {IDC_PM_Q3, "00.100"},
          {IDC_PM_Q, "214748364.700"}}},
        {"3",
         "000a0014001e80000000",
         {{IDC_PM_S1, "01.000"},
          {IDC_PM_S2, "02.000"},
          {IDC_PM_S3, "03.000"},
          {IDC_PM_S, "-214748364.800"}}},
        {"4",
         "2710EC7800001388",
         {{IDC_PM_PF1, "01.000"},
          {IDC_PM_PF2, "-0.500"},
          {IDC_PM_PF3, "00.000"},
          {IDC_PM_F, "50.000"}}},
        {"5",
         "FFFFFF9C0001000000000000000F4240",
         {{IDC_PM_EPI, "4294.967"},
          {IDC_PM_EPO, "00.066"},
          {IDC_PM_EQIND, "00.000"},
          {IDC_PM_EQCAP, "01.000"}}},
        // Only the fields the data carries whole get a text: one cut by the end of the data (the
        // 32-bit total here) or missing gets none, as after silence.
        {"0", "59DE00", {{IDC_PM_V1, "230.060"}}},
        {"1",
         "FFF6000A0000FFFF",
         {{IDC_PM_P1, "-1.000"}, {IDC_PM_P2, "01.000"}, {IDC_PM_P3, "00.000"}}},
        // No data leaves every box as it is; a reading stops at its first non-hex character.
        {"5", "", {}},
        {"4",
         "2G10ZZZZ?401-001",
         {{IDC_PM_PF1, "00.000"},
          {IDC_PM_PF2, "00.000"},
          {IDC_PM_PF3, "00.000"},
          {IDC_PM_F, "00.000"}}},
    };
    // The whole map is compared, so an extra box text fails a case just as a wrong one does.
    for (const Case& c : cases)
        EXPECT_EQ(Parsed(c.group, c.data), c.boxes) << c.group << " " << c.data;
}

TEST(PowerMeterReadings, InIsWrittenBeforeI1AndOtherGroupsWriteNothing)
{
    // Group 0 has seven fields, so seven texts come back for its full data.
    auto texts = ParseReadingGroup("0", "59DE0000FFFF01F4FFFF03E800C8");
    ASSERT_EQ(texts.size(), 7u);
    // IN comes fourth, ahead of I1, so the texts follow a field order rather than the box ids.
    EXPECT_EQ(texts[3].nBox, IDC_PM_IN);
    EXPECT_EQ(texts[4].nBox, IDC_PM_I1);
    // Only the exact names "0" to "5" are groups: "00", "A" and "-1" give no text even with valid
    // data.
    for (const char* group : {"6", "", "00", "A", "-1"})
        EXPECT_TRUE(ParseReadingGroup(group, "59DE0000FFFF01F4FFFF03E800C8").empty()) << group;
}

TEST(PowerMeterReadings, EveryGroupFitsItsRegisterCount)
{
    // The last field of a group ends exactly where the group's registers end.
    const int registers[] = {7, 5, 5, 5, 4, 8};
    // A 16-bit register is four hex digits, so group 0's seven registers end at digit 28. A 32-bit
    // field takes eight digits.
    for (size_t g = 0; g < kPmGroups.size(); ++g) {
        int end = 0;
        for (const SPmField& f : kPmGroups[g].fields) {
            bool wide = f.eRaw == EPmRaw::Signed32 || f.eRaw == EPmRaw::Unsigned32;
            end = std::max(end, f.nAt + (wide ? 8 : 4));
        }
        EXPECT_EQ(end, registers[g] * 4) << g;
        char count[4];
        // From index 8, the group's RTU request holds its register count as two uppercase hex
        // digits, so 7 gives "07".
        std::snprintf(count, sizeof count, "%02X", registers[g]);
        EXPECT_EQ(std::string(kPmGroups[g].pszRtu).substr(8), count);
    }
}

// A meter may answer a group short: its first registers, each whole, and nothing more.
TEST(PowerMeterReadings, GroupDataInPartIsTheFirstOfItsRegistersEachWhole)
{
    // This is group 0's full data: 28 hex digits for its seven registers.
    const std::string seven = "59DE0000FFFF01F4FFFF03E800C8";
    for (size_t registers = 1; registers <= 7; ++registers)
        EXPECT_TRUE(IsGroupDataInPart(0, seven.substr(0, 4 * registers))) << registers;
    // Lowercase hex is accepted.
    EXPECT_TRUE(IsGroupDataInPart(0, "59de"));
    EXPECT_FALSE(IsGroupDataInPart(0, ""));
    // A partial register is refused: 3 digits here, and 13 digits below.
    EXPECT_FALSE(IsGroupDataInPart(0, "59D"));
    EXPECT_FALSE(IsGroupDataInPart(0, seven.substr(0, 13)));
    // Data longer than the group is refused. The same 32 digits are accepted for group 5, which
    // has eight registers.
    EXPECT_FALSE(IsGroupDataInPart(0, seven + "0000"));
    EXPECT_FALSE(IsGroupDataInPart(0, "59DG"));
    // Group 4 has four registers, so 20 digits are too many.
    EXPECT_FALSE(IsGroupDataInPart(4, seven.substr(0, 20)));
    EXPECT_TRUE(IsGroupDataInPart(5, seven + "0000"));
    // Indices outside 0 to 5 are refused.
    EXPECT_FALSE(IsGroupDataInPart(6, "0000"));
    EXPECT_FALSE(IsGroupDataInPart(-1, "0000"));
}

TEST(PowerMeterReadings, ReadingTextIsZeroPaddedToSixCharacters)
{
    // The behaviour matches a minimum width of six with zero fill. For example, 0.5 becomes
    // "0.500" and is padded to "00.500", while "-0.500" already has six characters and gets no
    // padding.
    EXPECT_EQ(ReadingText(230.05), "230.050");
    EXPECT_EQ(ReadingText(0.5), "00.500");
    EXPECT_EQ(ReadingText(0), "00.000");
    EXPECT_EQ(ReadingText(-12.5), "-12.500");
    EXPECT_EQ(ReadingText(-0.5), "-0.500");
}

TEST(PowerMeterDioState, InputAndOutputDigitsOfTheReplyData)
{
    struct Case {
        const char* data;
        std::optional<bool> input;
        std::optional<std::array<bool, 2>> outputs;
    } cases[] = {
        {"00", true, std::array<bool, 2>{false, false}},
        {"12", false, std::array<bool, 2>{false, true}},
        {"01", true, std::array<bool, 2>{true, false}},
        {"13", false, std::array<bool, 2>{true, true}},
        {"24", std::nullopt, std::nullopt},
        {"x3", std::nullopt, std::array<bool, 2>{true, true}},
        {"1", false, std::nullopt},
        {"", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        // The first digit is the input: '0' is lit, '1' is unlit, and anything else is unknown.
        // The second digit holds the outputs as bits, bit 0 in the first element, and 4 is
        // unknown. A missing digit leaves its part unknown.
        SPmDioState state = DecodeDioState(c.data);
        EXPECT_EQ(state.bInputLit, c.input) << c.data;
        EXPECT_EQ(state.outputs, c.outputs) << c.data;
    }
    // OutputDigit inverts the output decoding, so {true, false} gives '1'.
    EXPECT_EQ(OutputDigit({false, false}), '0');
    EXPECT_EQ(OutputDigit({true, false}), '1');
    EXPECT_EQ(OutputDigit({false, true}), '2');
    EXPECT_EQ(OutputDigit({true, true}), '3');
}

TEST(PowerMeterRatios, TypedRatiosOutside16BitsOrNotNumbersAreRefused)
{
    struct Case {
        const char* typed;
        std::optional<std::string> digits;
    } cases[] = {
        {"100", "0064"}, {"0", "0000"}, {"65535", "ffff"},  {"00100", "0064"},
        {"65536", {}},   {"-1", {}},    {"abc", {}},        {"", {}},
        {"12a", {}},     {" 12", {}},   {"4294967396", {}}, {"100000", {}},
    };
    // Accepted values are 0 to 65535 in decimal, given as four lowercase hex digits, and leading
    // zeros are allowed. 4294967396 is 100 more than 2^32; it is refused rather than wrapping to
    // 0064.
    for (const Case& c : cases) EXPECT_EQ(RatioDigits(c.typed), c.digits) << c.typed;
}

TEST(PowerMeterRatios, TheReplyDataReadsAsDecimal)
{
    struct Case {
        const char* data;
        std::optional<std::string> ratio;
    } cases[] = {
        {"0064", "100"}, {"FFFF", "65535"}, {"0000", "0"}, {"ffff", "65535"},
        {"006", {}},     {"", {}},          {"00G4", {}},  {"006412", "100"},
    };
    // The first four hex digits are read as a decimal ratio and any digits after them are ignored,
    // so "006412" gives "100". Fewer than four digits, or a non-hex digit among them, gives no
    // ratio.
    for (const Case& c : cases) EXPECT_EQ(RatioFromData(c.data), c.ratio) << c.data;
}
