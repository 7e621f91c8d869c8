/*
 * Supplies the code tables behind the millivolt/thermocouple range boxes and maps a code that a
 * module reports back to a row of the range box. Each table pairs display texts with two-digit hex
 * codes by position. MvTcRangeRow first tries the codes that only the per-channel-type model
 * reports, then falls back on the range table.
 */
#include "MvTcRanges.h"

#include "TcChannelTypes.h"

#include <utility>

const SCodedList& MvTcRanges()
{
    // There are twenty texts but eighteen codes, so the two blank rows at the end have no code.
    // Rows 0 to 6 are codes 00 to 06, and T/C J-Type at row 7 is code 0E.
    static const SCodedList list = {
        {"-15 to +15mV",
         "-50 to +50mV",
         "-100 to +100mV",
         "-500 to +500mV",
         "-1 to +1V",
         "-2.5 to +2.5V",
         "-20 to +20mA",
         "T/C J-Type",
         "T/C K-Type",
         "T/C T-Type",
         "T/C E-Type",
         "T/C R-Type",
         "T/C S-Type",
         "T/C B-Type",
         "T/C N-Type",
         "T/C C-Type",
         "T/C W-Type",
         "+-4-20mA",
         "",
         ""},
        {"00", "01", "02", "03", "04", "05", "06", "0E", "0F", "10", "11", "12", "13", "14", "15",
         "16", "17", "18"},
    };
    return list;
}

const SCodedList& TcChannelTypes()
{
    // The nine texts take TcTypeCodes() by position.
    static const SCodedList list = {
        {"-20 to +20mA", "4-20mA", "T/C J-Type", "T/C K-Type", "T/C T-Type", "T/C E-Type",
         "T/C R-Type", "T/C S-Type", "T/C B-Type"},
        TcTypeCodes(),
    };
    return list;
}

namespace {

// Codes only the per-channel-type model reports, and the rows they select there.
const std::pair<const char*, int> kPerChannelReadings[] = {
    {"00", 7}, {"07", 17}, {kPerChannelRangeCode, 18}};

} // namespace

// For the per-channel model, code "07" gives row 17 (+-4-20mA), and "00" gives row 7 (T/C J-Type)
// rather than row 0.
int MvTcRangeRow(const std::string& code, bool perChannelModel)
{
    if (perChannelModel) {
        // A code in lower case is the same code.
        for (const auto& [reported, row] : kPerChannelReadings)
            if (RowOfCode({reported}, code) == 0) return row;
    }
    // Every code from other models, and any code outside the per-channel list, is looked up in the
    // range table.
    return RowOfCode(MvTcRanges().codes, code);
}
