// The two Range lists of the RTD dialogs.
#include "rtd/RtdRanges.h"

#include <gtest/gtest.h>

TEST(RtdRanges, ThirteenAndSixRangeListsMapTheirCodesExactly)
{
    // One expected entry: the list, a code in it, the row it sits at and that row's text.
    struct Case {
        const SCodedList* list;
        const char* code;
        int row;
        const char* text;
    } cases[] = {
        {&RtdRanges13(), "20", 0, "Pt100 a=0.00385 -100-100C"},
        {&RtdRanges13(), "23", 3, "Pt100 a=0.00385 0-600C"},
        {&RtdRanges13(), "24", 4, "Pt100 a=0.003916  -100-100C"},
        {&RtdRanges13(), "27", 7, "Pt100 a=0.003916  0-600C"},
        {&RtdRanges13(), "2B", 8, "Cu100 -50-150C"},
        {&RtdRanges13(), "2F", 12, "G53 -50-150C"},
        {&RtdRanges6(), "20", 0, "Pt100 -200-400C"},
        {&RtdRanges6(), "23", 3, "BA1 -200-650C"},
        {&RtdRanges6(), "25", 5, "G53 -50-150C"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RowOfCode(c.list->codes, c.code), c.row) << c.code;
        // CodeOfRow gives the code back spelt as the case spells it, in upper case, so code and
        // row map both ways.
        EXPECT_EQ(CodeOfRow(c.list->codes, c.row), c.code);
        EXPECT_EQ(c.list->rows.at(static_cast<size_t>(c.row)), c.text);
    }
    // The thirteen-row list jumps from "27" at row 7 to "2B" at row 8, so "28" and "2A" have no
    // row. An empty code has none either.
    for (const char* code : {"28", "2A", "30", ""})
        EXPECT_EQ(RowOfCode(RtdRanges13().codes, code), -1) << code;
    EXPECT_EQ(RowOfCode(RtdRanges13().codes, "2b"), 8) << "a code in lower case is the same code";
    // The six-row list ends at "25", and "1F" lies below its first code.
    for (const char* code : {"26", "2B", "1F"})
        EXPECT_EQ(RowOfCode(RtdRanges6().codes, code), -1) << code;
    // Each list has exactly one text per code.
    EXPECT_EQ(RtdRanges13().rows.size(), RtdRanges13().codes.size());
    EXPECT_EQ(RtdRanges6().rows.size(), RtdRanges6().codes.size());
}
