/*
 * Holds the analog-input models as data, with the rules built on them: finding a model by its
 * text, reading the range row from a configuration reply, choosing the channel unit and forming
 * the configuration body. Each list is a function-local static built on first call, so a template
 * filled while the program starts reads finished tables. The 1384H lists, alarm-type codes and
 * value checks stand apart from the model table.
 */
#include "SlotAi.h"

#include "AsciiCommand.h"
#include "ModelName.h"
#include "ReadingFields.h"
#include "Strings.h"

#include <algorithm>

namespace {

// The models with their ranges, codes and units; a template reads them while the program starts.
const std::vector<SAiSlotModel>& Models()
{
    static const std::vector<std::string> kRtdRanges = {
        "Pt.00385 -100~100'C", "Pt.00385 0~100'C",  "Pt.00385 0~200'C",  "Pt.00385 0~600'C",
        "Pt.00392 +/-100'C",   "Pt.00392  0~100'C", "Pt.00392  0~200'C", "Pt.00392  0~600'C",
        "Ni -80~100'C",        "Ni 0~100'C"};
    // The second characters 0-9 differ from each other, which lets the 1300 match a reply on that
    // character alone.
    static const CodeTable kRtdCodes = {"20", "21", "22", "23", "24", "25", "26", "27", "28", "29"};

    static const std::vector<std::string> kVoltageRanges = {
        "+/- 10V", "+/- 5V", "+/- 1V", "+/- 500mV", "+/- 150mV", "+/- 20mA", "4~20mA"};
    static const CodeTable kVoltageCodes = {"08", "09", "0A", "0B", "0C", "0D", "07"};

    static const std::vector<std::string> kThermocoupleRanges = {
        "+/- 15 mV",           "+/- 50 mV",           "+/- 100 mV",        "+/- 500 mV",
        "+/-  1  V",           "+/-   2.5 V",         "+/-   20  mA",      "J  Type  0~760'C",
        "K  Type  0~1370'C",   "T  Type  -100~400'C", "E  Type  0~1000'C", "R  Type  500~1750'C",
        "S  Type  500~1750'C", "B  Type  500~1800'C"};
    static const CodeTable kThermocoupleCodes = {"00", "01", "02", "03", "04", "05", "06",
                                                 "0E", "0F", "10", "11", "12", "13", "14"};

    // Units by range row (by format row for the 1300).
    static const std::vector<std::string> kVoltageUnits = {"V", "V", "V", "mV", "mV", "mA", "mA"};
    static const std::vector<std::string> kThermocoupleUnits = {
        "mV", "mV", "mV", "mV", "V", "V", "mA", "'C", "'C", "'C", "'C", "'C", "'C", "'C"};
    static const std::vector<std::string> kRtdUnits = {"'C", "Ohms"};

    // AiSlotModel takes the first entry that ModelHas finds in the model text, so this order is
    // the search order. The 1300 matches on one code character, writes its format row and greys
    // its spare rows; the 1386 matches both characters and shows "mV" before a range is chosen.
    static const std::vector<SAiSlotModel> models = {
        {"1300", 3, &kRtdRanges, &kRtdCodes, 1, true, &kRtdUnits, nullptr, ESpareRows::Disabled,
         false},
        {"1386", 7, &kThermocoupleRanges, &kThermocoupleCodes, 2, false, &kThermocoupleUnits, "mV",
         ESpareRows::Hidden, true},
        {"1384", 8, &kVoltageRanges, &kVoltageCodes, 1, false, &kVoltageUnits, nullptr,
         ESpareRows::Hidden, false},
    };
    return models;
}

// The code follows the "!AA" prefix, at characters 3 and 4.
constexpr int kCodeAt = 3;

std::optional<std::string> UnitOfRow(const std::vector<std::string>& units, int row)
{
    // Rows out of range, -1 included, give nothing, so the unit edits keep their text.
    if (row < 0 || row >= static_cast<int>(units.size())) return std::nullopt;
    return units[static_cast<size_t>(row)];
}

} // namespace

const std::vector<std::string>& AiIntegrationTexts()
{
    static const std::vector<std::string> texts = {"50ms(60Hz)", "60ms(50Hz)"};
    return texts;
}
const CodeTable kAiIntegrationDigits = {"0", "8"};
const std::vector<std::string>& AiFormatTexts()
{
    static const std::vector<std::string> texts = {"Engineer Unit", "Ohms"};
    return texts;
}
const CodeTable kAiFormatDigits = {"0", "3"};

const std::vector<std::string>& SpeedRangeTexts()
{
    static const std::vector<std::string> texts = {"+/-10V",   "0~10V",   "+/-5V",  "0~5V",
                                                   "+/-2.5V",  "0~2.5V",  "+/-1V",  "0~1V",
                                                   "+/-500mV", "0~500mV", "0~20mA", "4~20mA"};
    return texts;
}
const std::vector<std::string>& SpeedFormatTexts()
{
    static const std::vector<std::string> texts = {"Engineer Unit", "Two's Complement"};
    return texts;
}
const CodeTable kSpeedFormatReadDigits = {"0", "2"};
const CodeTable kSpeedFormatWriteCodes = {"00", "02"};

const std::vector<std::string>& AlarmTypeTexts()
{
    static const std::vector<std::string> texts = {"Momentary", "Latch", "Disable"};
    return texts;
}
// Rows line up with AlarmTypeTexts: "Disable" is set with "ED" but read back as "D".
const CodeTable kAlarmTypeSetCodes = {"M", "L", "ED"};
const CodeTable kAlarmTypeReadLetters = {"M", "L", "D"};

const SAiSlotModel* AiSlotModel(const std::string& model)
{
    for (const SAiSlotModel& entry : Models())
        if (ModelHas(model, entry.pszModel)) return &entry;
    return nullptr;
}

int AiRangeRowOfReply(const SAiSlotModel& model, const std::string& reply)
{
    std::string code = Mid(reply, kCodeAt, 2);
    if (code.size() < 2) return -1;
    const CodeTable& codes = *model.pRangeCodes;
    if (model.nCodeChars == 2) return RowOfCode(codes, code);
    // The row follows from the code's second character alone.
    CodeTable seconds;
    for (const std::string& each : codes) seconds.push_back(each.substr(1));
    return RowOfCode(seconds, code.substr(1));
}

std::optional<std::string> AiUnit(const SAiSlotModel& model, int rangeRow, int formatRow)
{
    int row = model.bFormat ? formatRow : rangeRow;
    // Example: the 1386 with no range row gives "mV"; the 1300 with format row 1 gives "Ohms"
    // whatever its range row.
    if (row < 0 && model.pszUnitWithoutRow) return model.pszUnitWithoutRow;
    return UnitOfRow(*model.pUnits, row);
}

std::optional<std::string> AiConfigurationBody(const SAiSlotModel& model, int rangeRow,
                                               int integrationRow, int formatRow)
{
    std::string range = CodeOfRow(*model.pRangeCodes, rangeRow);
    std::string integration = CodeOfRow(kAiIntegrationDigits, integrationRow);
    // Models without a format list always write "0", so formatRow is ignored for them.
    std::string format = model.bFormat ? CodeOfRow(kAiFormatDigits, formatRow) : "0";
    if (range.empty() || integration.empty() || format.empty()) return std::nullopt;
    // Example: the 1384 with range row 0 ("08") and integration row 1 ("8") gives "A0880".
    return "A" + range + integration + format;
}

std::string SpeedUnit(int rangeRow)
{
    // Rows 8 and 9 are the mV ranges; 10 and 11, the mA ranges, and -1 also give "mV".
    return rangeRow >= 0 && rangeRow <= 7 ? "V" : "mV";
}

bool IsAlarmLimit(const std::string& text)
{
    return IsDecimalNumber(text);
}

bool IsSlotValue(const std::string& text)
{
    // The point is required: "04.000" passes, "04" does not.
    return text.size() <= kSlotValueMaxChars && IsDecimalNumber(text) &&
           text.find('.') != std::string::npos;
}

bool IsSlotReading(const std::string& text)
{
    // Any all-hex text of up to ten characters passes too, so "1234" counts as a reading though
    // IsSlotValue refuses it.
    return IsSlotValue(text) || (!text.empty() && text.size() <= kSlotValueMaxChars &&
                                 std::ranges::all_of(text, IsHexDigit));
}
