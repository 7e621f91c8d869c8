// The analog-output family's tables and value texts.
#include "analog_output/AoCodes.h"

#include <gtest/gtest.h>

// Every range code names one shared table entry, the same pointer its row returns. Slider limits
// are in thousandths of the unit, so the "4" mA label goes with a minimum of 4000.
TEST(AoCodes, RangeTableRows)
{
    struct Case {
        const char* code;
        int row;
        const char* low;
        const char* mid;
        const char* high;
        const char* unit;
        int min;
        int max;
        int kind;
    } cases[] = {
        {"30", 0, "0", "10", "20", "mA", 0, 20000, kAoCurrent},
        {"31", 1, "4", "12", "20", "mA", 4000, 20000, kAoCurrent},
        {"32", 2, "0", "5", "10", "V", 0, 10000, kAoVoltage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const SAoRange* r = AoRangeOfCode(c.code);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r, AoRangeOfRow(c.row));
        EXPECT_STREQ(r->labels[0], c.low);
        EXPECT_STREQ(r->labels[1], c.mid);
        EXPECT_STREQ(r->labels[2], c.high);
        EXPECT_STREQ(r->pszUnit, c.unit);
        EXPECT_EQ(r->nSliderMin, c.min);
        EXPECT_EQ(r->nSliderMax, c.max);
        EXPECT_EQ(r->nOutputKind, c.kind);
    }
    // A code must match an entry in full. "3" is not accepted as a prefix of "30", and empty text,
    // an unknown code and rows outside 0 to 2 all give nullptr.
    for (const char* other : {"3F", "33", "", "3"}) EXPECT_EQ(AoRangeOfCode(other), nullptr);
    EXPECT_EQ(AoRangeOfRow(-1), nullptr);
    EXPECT_EQ(AoRangeOfRow(3), nullptr);
    // The span runs from the lowest minimum to the highest maximum over all rows, so 0 from rows 0
    // and 2 and 20000 from the mA rows.
    EXPECT_EQ(AoSpanOfEveryRange().nMin, 0);
    EXPECT_EQ(AoSpanOfEveryRange().nMax, 20000);
}

// A letter after the digits, as in "4358D", still gives that model's channel kind.
TEST(AoCodes, ModelKinds)
{
    EXPECT_EQ(AoKindOfModel("6358"), EAoKind::One);
    EXPECT_EQ(AoKindOfModel("4358D"), EAoKind::One);
    EXPECT_EQ(AoKindOfModel("6355"), EAoKind::Two);
    EXPECT_EQ(AoKindOfModel("6359"), EAoKind::Four);
}

// The position is in thousandths. The sign goes before the zero padding, and the integer part is
// at least two digits but may be wider, so 100000 gives "100.000".
TEST(AoCodes, FormatOutputValueCutsToThreeDecimalsAndTwoIntegerDigits)
{
    struct Case {
        int position;
        const char* text;
    } cases[] = {{0, "00.000"},       {4000, "04.000"},   {12345, "12.345"}, {20000, "20.000"},
                 {5000, "05.000"},    {7, "00.007"},      {65535, "65.535"}, {-5000, "-05.000"},
                 {-12345, "-12.345"}, {100000, "100.000"}};
    for (const Case& c : cases) EXPECT_EQ(FormatOutputValue(c.position), c.text) << c.position;
}

// Limits are inclusive: "4.000" passes at a minimum of 4000 and "3.999" fails. Only a leading '+'
// is allowed, with at most three decimals. Whitespace, a trailing CR, hex, exponents and values
// that overflow the range are refused.
TEST(AoCodes, TypedOutputsAreNumbersInsideTheRange)
{
    struct Case {
        const char* text;
        int min;
        int max;
        std::optional<int> value;
    } cases[] = {
        {"+7.5", 0, 10000, 7500},     {"7.5", 0, 10000, 7500},    {"05.000", 0, 20000, 5000},
        {"+05.000", 0, 20000, 5000},  {"20", 4000, 20000, 20000}, {".5", 0, 10000, 500},
        {"4.000", 4000, 20000, 4000}, {"3.999", 4000, 20000, {}}, {"20.001", 0, 20000, {}},
        {"-1", 0, 10000, {}},         {"abc", 0, 10000, {}},      {"", 0, 10000, {}},
        {"+", 0, 10000, {}},          {".", 0, 10000, {}},        {"1.2345", 0, 10000, {}},
        {"1.2.3", 0, 10000, {}},      {" 5", 0, 10000, {}},       {"5 ", 0, 10000, {}},
        {"0x5", 0, 10000, {}},        {"1e1", 0, 20000, {}},      {"9999999", 0, 20000, {}},
        {"+05.000\r", 0, 20000, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseOutputValue(c.text, c.min, c.max), c.value) << c.text;
    // A whole number of units drops its decimals: 4000 gives "4".
    EXPECT_EQ(OutputLimitText(4000), "4");
    EXPECT_EQ(OutputLimitText(20000), "20");
    EXPECT_EQ(OutputPositionOfText("+12.345"), 12345);
    // A leading '+' is read past, and text that is not a number gives position 0.
    EXPECT_EQ(OutputPositionOfText("?01"), 0);
}

// A typed output in each data format, over a 4 to 20 mA channel: engineering units inside the
// range, a percent of the range (two decimals at most), four hex digits at most; then the text
// the module takes, and the slider position it stands for.
TEST(AoCodes, OutputsInEachDataFormat)
{
    struct Case {
        int format;
        const char* typed;
        std::optional<int> output;
        const char* text; // signed
        int position;
    } cases[] = {
        {kAoEngineering, "7.5", 7500, "+07.500", 7500},
        {kAoEngineering, "25", {}, "", 0},
        {kAoPercent, "25", 2500, "+025.00", 8000},
        {kAoPercent, "+050.00", 5000, "+050.00", 12000},
        {kAoPercent, "100", 10000, "+100.00", 20000},
        {kAoPercent, "0", 0, "+000.00", 4000},
        {kAoPercent, "100.01", {}, "", 0},
        {kAoPercent, "-1", {}, "", 0},
        {kAoPercent, "12.345", {}, "", 0},
        {kAoPercent, "7FFF", {}, "", 0},
        {kAoHex, "7fff", 0x7FFF, "7FFF", 12000},
        {kAoHex, "FFFF", 0xFFFF, "FFFF", 20000},
        {kAoHex, "0", 0, "0000", 4000},
        {kAoHex, "10000", {}, "", 0},
        {kAoHex, "+1", {}, "", 0},
        {kAoHex, "5.0", {}, "", 0},
        {kAoHex, "", {}, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " in format " + std::to_string(c.format));
        // The scale's low and high ends are slider positions. Percent 25 is held as 2500
        // hundredths and sits at 4000 + 0.25 × 16000 = 8000. Hex 0x7FFF gives 4000 + 32767 / 65535
        // × 16000 ≈ 11999.8, which rounds to 12000.
        SAoScale scale = {c.format, 4000, 20000};
        std::optional<int> output = ParseAoOutput(c.typed, scale);
        EXPECT_EQ(output, c.output);
        // Refused input has no text or position to check.
        if (!output) continue;
        // Signed texts are "+" with two integer digits and three decimals in engineering units, or
        // with three integer digits and two decimals in percent. Hex is four upper-case digits
        // without a sign.
        EXPECT_EQ(AoOutputText(*output, c.format, true), c.text);
        EXPECT_EQ(AoPositionOfOutput(*output, scale), c.position);
        // A slider position is coarser than a hex code: only the other formats come back whole.
        if (c.format != kAoHex) {
            EXPECT_EQ(AoOutputOfPosition(c.position, scale), *output);
        }
    }
    // Unsigned texts, and positions between the codes.
    EXPECT_EQ(AoOutputText(2500, kAoPercent, false), "025.00");
    EXPECT_EQ(AoOutputText(7500, kAoEngineering, false), "07.500");
    // Position 10000 over 0 to 20000 is 32767.5 in hex units and rounds up to 0x8000.
    EXPECT_EQ(AoOutputOfPosition(10000, {kAoHex, 0, 20000}), 0x8000);
    EXPECT_EQ(AoOutputOfPosition(10000, {kAoPercent, 0, 20000}), 5000);
    EXPECT_EQ(AoOutputOfText("+050.00", kAoPercent), 5000);
    // Text that is not hex gives no output rather than zero.
    EXPECT_EQ(AoOutputOfText("?01", kAoHex), std::nullopt);
    // A scale without a span takes its low end.
    EXPECT_EQ(AoPositionOfOutput(5000, {kAoPercent, 3000, 3000}), 3000);
    EXPECT_EQ(AoOutputOfPosition(3000, {kAoHex, 3000, 3000}), 0);
    // Limits are given in the format's own units: engineering limits follow the scale, while
    // percent and hex limits are fixed.
    EXPECT_EQ(AoOutputLimits({kAoEngineering, 4000, 20000}),
              (std::array<std::string, 2>{"4", "20"}));
    EXPECT_EQ(AoOutputLimits({kAoPercent, 4000, 20000}), (std::array<std::string, 2>{"0", "100"}));
    EXPECT_EQ(AoOutputLimits({kAoHex, 4000, 20000}), (std::array<std::string, 2>{"0000", "FFFF"}));
}

// Going by these rows, the slew is four bits: the check digit's low two bits on top and the format
// digit's bits 2 and 3 below. The data format is the format digit's low two bits. Empty digits
// give 0 and 0.
TEST(AoCodes, FormatByteDigits)
{
    // Check and Format of the block: the slew index and the data format.
    struct Block {
        const char* check;
        const char* format;
        int slew;
        int dataFormat;
    } blocks[] = {{"0", "0", 0, 0}, {"4", "2", 0, 2}, {"0", "D", 3, 1},
                  {"1", "4", 5, 0}, {"C", "F", 3, 3}, {"", "", 0, 0}};
    for (const Block& b : blocks) {
        SAoFormat f = AoFormatOfBlock(b.check, b.format);
        EXPECT_EQ(f.nSlew, b.slew) << b.check << b.format;
        EXPECT_EQ(f.nDataFormat, b.dataFormat) << b.check << b.format;
    }
    // The new digits: checksum row, slew row and format row; bit 7 (bit 3 of the high digit)
    // carried over, CRC keeps the old digit.
    struct Digits {
        const char* oldCheck;
        std::optional<bool> checksumOn;
        int slew;
        int format;
        const char* high;
        const char* low;
    } digits[] = {
        {"0", true, 0, 0, "4", "0"},   {"4", false, 0, 2, "0", "2"},
        {"8", true, 15, 1, "F", "D"},  {"C", false, 5, 0, "9", "4"},
        {"0", false, 12, 2, "3", "2"}, {"4", std::nullopt, 0, 1, "4", "1"},
        {"G", true, 0, 0, "4", "0"},
    };
    for (const Digits& d : digits) {
        SAoFormatDigits got = AoFormatDigits(d.oldCheck, d.checksumOn, d.slew, d.format);
        EXPECT_EQ(got.strHigh, d.high) << d.oldCheck << " " << d.slew;
        EXPECT_EQ(got.strLow, d.low) << d.oldCheck << " " << d.slew;
    }
}

// Four hex digits are read as a register value in thousandths: 0x1388 = 5000 gives "+05.000". Any
// other length, or a digit that is not hex, gives empty text.
TEST(AoCodes, RegisterValueTexts)
{
    EXPECT_EQ(AoRegisterValueText("1388"), "+05.000");
    EXPECT_EQ(AoRegisterValueText("0000"), "+00.000");
    EXPECT_EQ(AoRegisterValueText("FFFF"), "+65.535");
    EXPECT_EQ(AoRegisterValueText(""), "");
    EXPECT_EQ(AoRegisterValueText("13880000"), "");
    EXPECT_EQ(AoRegisterValueText("13G8"), "");
}
