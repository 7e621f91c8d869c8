// The range and type lists of the RTD and thermistor Modbus dialogs: codes behind the rows and an
// input register scaled by each row ("%f" of the single-precision value).
#include "rtd/RtdModbusTables.h"
#include "RawScaling.h"

#include <gtest/gtest.h>

namespace {

// Expected "%f" texts of one row: what raw 0 and raw 65535 scale to.
struct SSpan {
    const char* low;
    const char* top;
};

// Raw 0 shows the low end of every row's range and 65535 its top.
void ExpectSpans(const RawScaleTable& table, const std::vector<SSpan>& spans)
{
    // The row counts must match first, or the loop would index spans past its end or leave table
    // rows unchecked; ASSERT ends the helper at a mismatch.
    ASSERT_EQ(table.size(), spans.size());
    for (size_t row = 0; row < spans.size(); ++row) {
        SCOPED_TRACE(row);
        // The row goes in as int so that rows outside the list, -1 and one past the end below, can
        // be passed as well.
        EXPECT_EQ(EngineeringText(RawToEngineering(0, static_cast<int>(row), table)),
                  spans[row].low);
        EXPECT_EQ(EngineeringText(RawToEngineering(65535, static_cast<int>(row), table)),
                  spans[row].top);
    }
    // A list without a row has nothing to scale by.
    EXPECT_EQ(EngineeringText(RawToEngineering(100, -1, table)), "");
    // size() is the first index past the last row, the upper edge of the list.
    EXPECT_EQ(EngineeringText(RawToEngineering(100, static_cast<int>(spans.size()), table)), "");
}

} // namespace

TEST(RtdModbusTables, TheModuleRangesOfTheRtdDialogs)
{
    // The rows and codes lists run in parallel: the index a code is found at also indexes its
    // text.
    ASSERT_EQ(Rtd6307Ranges().rows.size(), Rtd6307Ranges().codes.size());
    // Code "2D" sits at row 10, and row 10 of the scales spans -200 to 650, the range its text
    // names.
    EXPECT_EQ(RowOfCode(Rtd6307Ranges().codes, "2D"), 10);
    EXPECT_EQ(Rtd6307Ranges().rows[10], "BA1 -200-650C");
    // A code the list does not hold gives -1, not a nearby row.
    EXPECT_EQ(RowOfCode(Rtd6307Ranges().codes, "28"), -1);
    EXPECT_EQ(RowOfCode(Rtd6307Ranges().codes, "2d"), 10) << "a hex digit of either case";
    ExpectSpans(kRtdModbusRangeScales, {{"-100.000000", "100.000000"},
                                        {"0.000000", "100.000000"},
                                        {"0.000000", "200.000000"},
                                        {"0.000000", "600.000000"},
                                        {"-100.000000", "100.000000"},
                                        {"0.000000", "100.000000"},
                                        {"0.000000", "200.000000"},
                                        {"0.000000", "600.000000"},
                                        {"-50.000000", "150.000000"},
                                        {"-50.000000", "150.000000"},
                                        {"-200.000000", "650.000000"},
                                        {"-200.000000", "650.000000"},
                                        {"-50.000000", "150.000000"}});
    // A mid value: row 1 runs from 0 to 100, and 100 × 32768 / 65535 = 50.000763, the text of a
    // straight-line scale over 65535 steps.
    EXPECT_EQ(EngineeringText(RawToEngineering(32768, 1, kRtdModbusRangeScales)), "50.000763");
}

TEST(RtdModbusTables, TheChannelTypesOfTheSixChannelDialogs)
{
    // Each code is "2" followed by the row's hex digit, so row 11 is "2B". The digit string has
    // sixteen entries, so the loop only fits lists of up to 16 codes.
    for (size_t row = 0; row < Rtd6382ModbusTypes().codes.size(); ++row) {
        EXPECT_EQ(Rtd6382ModbusTypes().codes[row], "2" + std::string(1, "0123456789ABCDEF"[row]));
    }
    // Row 11's text names -30 to 120, which matches row 11 of the spans below.
    EXPECT_EQ(Rtd6382ModbusTypes().rows[11], "BALCO 500  -30℃ to 120℃");
    ExpectSpans(kSixRtdTypeScales, {{"-50.000000", "150.000000"},
                                    {"0.000000", "100.000000"},
                                    {"0.000000", "200.000000"},
                                    {"0.000000", "400.000000"},
                                    {"-200.000000", "200.000000"},
                                    {"-50.000000", "150.000000"},
                                    {"0.000000", "100.000000"},
                                    {"0.000000", "200.000000"},
                                    {"0.000000", "400.000000"},
                                    {"-200.000000", "200.000000"},
                                    {"-40.000000", "160.000000"},
                                    {"-30.000000", "120.000000"},
                                    {"-80.000000", "100.000000"},
                                    {"0.000000", "100.000000"}});
    // The thermistor list has just two codes, and both rows span 0 to 100.
    EXPECT_EQ(Thermistor6382TTypes().codes, (CodeTable{"30", "31"}));
    EXPECT_EQ(Thermistor6382TTypes().rows[1], "Thermi.  10K  0℃ to 100℃");
    ExpectSpans(kThermistorTypeScales, {{"0.000000", "100.000000"}, {"0.000000", "100.000000"}});
}
