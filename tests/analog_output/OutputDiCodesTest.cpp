// The four-channel output module's ranges as the two dialogs use them.
#include "analog_output/OutputDiCodes.h"
#include "analog_output/AoCodes.h"

#include "Strings.h"

#include <gtest/gtest.h>

// Each case is a range row, a 12-bit code and the expected text. Row 0 spans 0 to 20, row 1 spans
// 4 to 20 and row 2 spans -10 to 10, so code 2048 gives 2048*20/4095 = 10.002442, then 4 +
// 2048*16/4095 = 12.001954, then -10 + 10.002442 = 0.002442.
TEST(OutputDiCodes, CodesScaleByTheRangeRowAndTheSliderSpansItsRange)
{
    struct Case {
        int row;
        int code;
        const char* value; // "%f" of the single-precision value
    } cases[] = {
        {0, 0, "0.000000"},   {0, 4095, "20.000000"}, {0, 2048, "10.002442"},
        {1, 0, "4.000000"},   {1, 4095, "20.000000"}, {1, 2048, "12.001954"},
        {2, 0, "-10.000000"}, {2, 4095, "10.000000"}, {2, 2048, "0.002442"},
    };
    for (const Case& c : cases) {
        std::optional<float> value = OutputDiEngineering(c.code, c.row);
        ASSERT_TRUE(value) << c.row;
        // Comparing the "%f" text checks the float to six decimals rather than for exact equality.
        EXPECT_EQ(Format("%f", static_cast<double>(*value)), c.value) << c.row << " " << c.code;
    }
    EXPECT_FALSE(OutputDiEngineering(100, -1)); // no row, no scaling
    // Spans are the range widths in thousandths: 20 for rows 0 and 2, 16 for the 4 to 20 row.
    EXPECT_EQ(OutputDiSliderSpan(0), 20000);
    EXPECT_EQ(OutputDiSliderSpan(1), 16000);
    EXPECT_EQ(OutputDiSliderSpan(2), 20000);
    // 8000*4095/16000 = 2047.5, which drops to 2047.
    EXPECT_EQ(OutputDiCodeOfPosition(8000, 16000), 2047); // truncated
    EXPECT_EQ(OutputDiCodeOfPosition(20000, 20000), 4095);
    for (int span : {16000, 20000}) {
        for (int code : {0, 1, 100, 2047, 4094, 4095})
            EXPECT_EQ(OutputDiCodeOfPosition(OutputDiPositionOfCode(code, span), span), code);
    }
    // 7999 is the least position that gives back code 2047: 7999*4095/16000 = 2047.24, while 7998
    // gives 2046.99.
    EXPECT_EQ(OutputDiPositionOfCode(2047, 16000), 7999);
}

TEST(OutputDiCodes, ValueTextsSliderValuesAndTypedInput)
{
    // Values are thousandths, shown with a sign, two integer digits and three decimals.
    EXPECT_EQ(SignedOutputValue(5000), "+05.000");
    EXPECT_EQ(SignedOutputValue(-5000), "-05.000");
    EXPECT_EQ(SignedOutputValue(12500), "+12.500");
    EXPECT_EQ(SignedOutputValue(-10000), "-10.000");
    EXPECT_EQ(OutputDiSliderValue(2, 5000), -5000); // +/-10 V starts at -10 V
    EXPECT_EQ(OutputDiSliderValue(0, 5000), 5000);
    EXPECT_EQ(OutputDiSliderValue(1, 12000), 12000); // the 4-20 mA slider starts at 4 mA
    EXPECT_EQ(OutputDiRowOfCode("31"), 1);
    EXPECT_EQ(OutputDiRowOfCode("33"), -1);
    // Parsed values come back in thousandths and must lie within the given row's range.
    EXPECT_EQ(ParseOutputDiValue("3.5", 1), std::nullopt); // below 4 mA
    EXPECT_EQ(ParseOutputDiValue("-7.25", 2), -7250);
    // A range not known: any value one of the ranges takes.
    EXPECT_EQ(ParseOutputDiValue("-10", -1), -10000);
    EXPECT_EQ(ParseOutputDiValue("20", -1), 20000);
    EXPECT_EQ(ParseOutputDiValue("20.001", -1), std::nullopt);
    EXPECT_EQ(ParseOutputDiValue("-10.001", -1), std::nullopt);
    for (int row : {0, 1, 2}) {
        for (int position : {0, 5000, 20000})
            EXPECT_EQ(OutputDiSliderPosition(row, OutputDiSliderValue(row, position)), position);
    }
    EXPECT_EQ(ParseOutputDiCode("4095"), 4095);
    // Only one to four decimal digits worth at most 4095 pass, so the five-character "00001" fails
    // even though its value is 1.
    for (const char* bad : {"4096", "-1", "12a", "", "00001"})
        EXPECT_EQ(ParseOutputDiCode(bad), std::nullopt) << bad;
}
