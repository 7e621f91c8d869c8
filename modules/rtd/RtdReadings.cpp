/*
 * Turns a poll's reply data into readings for the ASCII RTD dialogs: RtdReadingForm picks the
 * form, and both readers give nothing for missing data or data that fits no shape.
 */
#include "RtdReadings.h"

#include "RtdIds.h"

EReadingForm RtdReadingForm(const std::string& data, int read, const std::string& formatDigit)
{
    if (read == kResistanceRead) return EReadingForm::Resistance;
    // A leading sign alone makes the data decimal; empty data falls through to the format digit.
    if (!data.empty() && (data[0] == '+' || data[0] == '-')) return EReadingForm::Decimal;
    return FormOfFormat(formatDigit) == EReadingForm::Resistance ? EReadingForm::Resistance
                                                                 : EReadingForm::Hex;
}

std::optional<std::vector<std::string>> RtdReadings(const std::optional<std::string>& data,
                                                    int channels, int read,
                                                    const std::string& formatDigit,
                                                    EExtraReadings extra)
{
    if (!data) return std::nullopt;
    EReadingForm form = RtdReadingForm(*data, read, formatDigit);
    std::optional<std::vector<std::string>> readings = ReadingsOfShape(*data, channels, form);
    // When the exact shape fails and extra is InLastChannel, ReadingsRunOn keeps the surplus in
    // the last field.
    if (!readings && extra == EExtraReadings::InLastChannel)
        readings = ReadingsRunOn(*data, channels, form);
    return readings;
}

std::optional<std::string> RtdWholeReading(const std::optional<std::string>& data, int most,
                                           int read, const std::string& formatDigit)
{
    if (!data) return std::nullopt;
    EReadingForm form = RtdReadingForm(*data, read, formatDigit);
    // With most 3, data of one, two or three readings passes and comes back unsplit.
    for (int count = 1; count <= most; ++count) {
        if (ReadingsOfShape(*data, count, form)) return data;
    }
    return std::nullopt;
}
