#include "RtdReadings.h"

#include "RtdIds.h"

namespace {

inline constexpr const char* kNoReading = "ERROR!!";

} // namespace

EReadingForm RtdReadingForm(const std::string& data, int read, const std::string& formatDigit)
{
    if (read == kResistanceRead) return EReadingForm::Resistance;
    if (!data.empty() && (data[0] == '+' || data[0] == '-')) return EReadingForm::Decimal;
    return FormOfFormat(formatDigit) == EReadingForm::Resistance ? EReadingForm::Resistance
                                                                 : EReadingForm::Hex;
}

std::vector<std::string> RtdReadingFields(const std::optional<std::string>& data, int channels,
                                          int read, const std::string& formatDigit,
                                          EExtraReadings extra)
{
    std::optional<std::vector<std::string>> fields;
    if (data) {
        EReadingForm form = RtdReadingForm(*data, read, formatDigit);
        fields = ReadingsOfShape(*data, channels, form);
        if (!fields && extra == EExtraReadings::InLastChannel)
            fields = ReadingsRunOn(*data, channels, form);
    }
    return fields ? *fields : std::vector<std::string>(static_cast<size_t>(channels), kNoReading);
}

std::string RtdWholeReading(const std::optional<std::string>& data, int most, int read,
                            const std::string& formatDigit)
{
    if (!data) return kNoReading;
    EReadingForm form = RtdReadingForm(*data, read, formatDigit);
    for (int count = 1; count <= most; ++count) {
        if (ReadingsOfShape(*data, count, form)) return *data;
    }
    return kNoReading;
}
