/*
 * Cuts the data of an input module's reply into one field per channel and tests each field against
 * the written forms of a reading. The split helpers cut either at the '+' and '-' signs or at
 * equal widths. FieldsOf picks one of them by the form FormOfData resolves, and ReadingsOfShape
 * holds every field to IsReading, so a wrong cut shows up as a field that fails. ReadingsCarried
 * and ReadingsRunOn count the signs first and run ReadingsOfShape with that count.
 */
#include "ReadingFields.h"

#include "AsciiCommand.h"
#include "ModuleCodes.h"
#include "Strings.h"

#include <algorithm>
#include <string_view>

namespace {

bool IsSign(char c)
{
    return c == '+' || c == '-';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool HoldsAt(char c, char kind)
{
    // Pattern places other than '9', 'H', 'A' and '?' match no character, so a pattern holding any
    // other letter makes HoldsAtPlaces fail.
    switch (kind) {
    case '9':
        return IsDigit(c);
    case 'H':
        return IsHexDigit(c);
    case 'A':
        return IsDigit(c) || (c >= 'A' && c <= 'Z');
    default:
        return kind == '?';
    }
}

} // namespace

std::vector<std::string> SplitAtSigns(const std::string& data, int maxFields)
{
    std::vector<std::string> fields(static_cast<size_t>(std::max(maxFields, 0)));
    size_t k = 0;
    bool started = false;
    for (char c : data) {
        // A sign opens a new field only once a sign has already been seen and while a field
        // remains; after that, later signs stay in the last field, and characters before the first
        // sign are dropped. Two fields of "x+1.0+2.0-3.0" give "+1.0" and "+2.0-3.0".
        if (IsSign(c) && started && k + 1 < fields.size()) ++k;
        started = started || IsSign(c);
        if (started) fields[k] += c;
    }
    return fields;
}

std::vector<std::string> SplitEqualWidth(const std::string& data, int count)
{
    std::vector<std::string> fields(static_cast<size_t>(std::max(count, 0)));
    if (fields.empty()) return fields;
    // Rounding down drops the remainder: "ABCDEFG" in 3 fields gives width 2, so "AB", "CD" and
    // "EF", and the "G" is lost; k times the width never passes the length, so substr never starts
    // past the end.
    size_t width = data.size() / fields.size();
    for (size_t k = 0; k < fields.size(); ++k) fields[k] = data.substr(k * width, width);
    return fields;
}

std::vector<std::string> SplitReadings(const std::string& data, int count, int maxSigns)
{
    if (data.empty() || !IsSign(data[0])) return SplitEqualWidth(data, count);
    std::vector<std::string> fields = SplitAtSigns(data, maxSigns);
    fields.resize(static_cast<size_t>(std::max(count, 0)));
    return fields;
}

namespace {

bool IsDigitOrPoint(char c)
{
    return IsDigit(c) || c == '.';
}

bool IsHexDigitOrPoint(char c)
{
    return IsHexDigit(c) || c == '.';
}

// Eight digits: more than any module's conversion resolves.
inline constexpr size_t kMaxReadingDigits = 8;
inline constexpr size_t kHexReadingWidth = 4;

// Digits, a point, digits: a digit on either side of the point, eight digits at most.
bool IsReadingNumber(std::string_view text)
{
    size_t point = text.find('.');
    // No point, a point first or a point last is rejected, so "12." and ".5" fail here though
    // IsDecimalNumber takes them; a second point lands in the fraction and fails its digit test.
    if (point == 0 || point == std::string_view::npos || point + 1 == text.size()) return false;
    std::string_view whole = text.substr(0, point);
    std::string_view fraction = text.substr(point + 1);
    // Size minus one counts the digits, since the point is the only other character: "0138.50" has
    // six and passes, "123456789.0" has ten and fails.
    return text.size() - 1 <= kMaxReadingDigits &&
           std::all_of(whole.begin(), whole.end(), IsDigit) &&
           std::all_of(fraction.begin(), fraction.end(), IsDigit);
}

bool IsHexReading(const std::string& text)
{
    return text.size() == kHexReadingWidth && std::all_of(text.begin(), text.end(), IsHexDigit);
}

EReadingForm FormOfData(const std::string& data, EReadingForm form)
{
    if (form != EReadingForm::AsData) return form;
    if (!data.empty() && IsSign(data[0])) return EReadingForm::Decimal;
    return data.find('.') == std::string::npos ? EReadingForm::Hex : EReadingForm::Resistance;
}

// Fields of one width that together make the data; none when it has another length.
std::optional<std::vector<std::string>> EqualFields(const std::string& data, int count,
                                                    size_t width)
{
    if (width == 0 || data.size() != width * static_cast<size_t>(count)) return std::nullopt;
    return SplitEqualWidth(data, count);
}

std::optional<std::vector<std::string>> FieldsOf(const std::string& data, int count,
                                                 EReadingForm form, size_t width)
{
    switch (form) {
    case EReadingForm::Hex:
        return EqualFields(data, count, kHexReadingWidth);
    case EReadingForm::Decimal:
        // Each reading runs from its sign to the next.
        if (width == 0 && !data.empty() && IsSign(data[0])) return SplitAtSigns(data, count);
        return EqualFields(data, count, width);
    // Resistance readings with width 0 take the data's length over count: "0138.500022.10" in two
    // gives width 7, while a length not divisible by count, or shorter than it, yields nothing.
    default:
        // Without signs only one width tells the readings apart.
        return EqualFields(data, count,
                           width != 0 ? width : data.size() / static_cast<size_t>(count));
    }
}

} // namespace

bool IsValueOfSign(const std::string& text, EReadingSign sign)
{
    bool bSigned = sign == EReadingSign::Signed ||
                   (sign == EReadingSign::AsData && !text.empty() && IsSign(text[0]));
    // A number has one point at most: a field with two runs across the border of two values.
    if (std::count(text.begin(), text.end(), '.') > 1) return false;
    if (bSigned) {
        // A sign alone ("+") fails on size; after the sign only digits and the one point may
        // follow, so hex digits pass only in unsigned values, where a leading sign fails.
        return text.size() > 1 && IsSign(text[0]) &&
               std::all_of(text.begin() + 1, text.end(), IsDigitOrPoint);
    }
    return !text.empty() && std::all_of(text.begin(), text.end(), IsHexDigitOrPoint);
}

EReadingForm FormOfFormat(const std::string& formatDigit)
{
    static constexpr EReadingForm kForms[] = {EReadingForm::Decimal, EReadingForm::Decimal,
                                              EReadingForm::Hex, EReadingForm::Resistance};
    // Masking with 0x3 keeps bits 0 and 1, so the index stays within the four entries whatever the
    // digit: a value of 6 (binary 110) gives 2, Hex.
    return kForms[HexDigitOrZero(CharAt(formatDigit, 0)) & 0x3];
}

bool IsReading(const std::string& text, EReadingForm form)
{
    switch (FormOfData(text, form)) {
    case EReadingForm::Hex:
        return IsHexReading(text);
    case EReadingForm::Decimal:
        return !text.empty() && IsSign(text[0]) &&
               IsReadingNumber(std::string_view(text).substr(1));
    default:
        return IsReadingNumber(text);
    }
}

std::optional<std::vector<std::string>> ReadingsOfShape(const std::string& data, int count,
                                                        EReadingForm form, size_t width)
{
    // count is checked first because FieldsOf may divide by it and the point test below reads the
    // first field.
    if (count <= 0) return std::nullopt;
    form = FormOfData(data, form);
    std::optional<std::vector<std::string>> fields = FieldsOf(data, count, form, width);
    if (!fields) return std::nullopt;
    for (const std::string& field : *fields) {
        if (!IsReading(field, form)) return std::nullopt;
    }
    // Resistances of one range: the point at one place in each.
    if (form == EReadingForm::Resistance) {
        // Fields of one width can still place the point differently, "0138.50" against "138.500";
        // each must match the first field's point position.
        size_t point = fields->front().find('.');
        for (const std::string& field : *fields) {
            if (field.find('.') != point) return std::nullopt;
        }
    }
    return fields;
}

std::optional<std::vector<std::string>> ReadingsCarried(const std::string& data, int count,
                                                        EReadingForm form, size_t width)
{
    if (FormOfData(data, form) != EReadingForm::Decimal) return ReadingsOfShape(data, count, form);
    auto carried = static_cast<int>(std::count_if(data.begin(), data.end(), IsSign));
    // "+1.0+2.0" for four channels carries two readings and yields two fields; no sign, or more
    // signs than count, yields nothing.
    if (carried < 1 || carried > count) return std::nullopt;
    return ReadingsOfShape(data, carried, EReadingForm::Decimal, width);
}

std::optional<std::vector<std::string>> ReadingsRunOn(const std::string& data, int count,
                                                      EReadingForm form)
{
    if (count <= 0 || FormOfData(data, form) != EReadingForm::Decimal) return std::nullopt;
    auto carried = static_cast<int>(std::count_if(data.begin(), data.end(), IsSign));
    // The data must first parse as that many separate readings, so run-on text is cut only once
    // each reading in it is well formed: "+1.0+2.0+3.0" with count 2 gives "+1.0" and "+2.0+3.0".
    if (carried <= count || !ReadingsOfShape(data, carried, EReadingForm::Decimal))
        return std::nullopt;
    return SplitAtSigns(data, count);
}

bool IsDecimalNumber(const std::string& text)
{
    size_t start = !text.empty() && IsSign(text[0]) ? 1 : 0;
    int digits = 0;
    bool point = false;
    for (size_t i = start; i < text.size(); ++i) {
        char c = text[i];
        if (c >= '0' && c <= '9') {
            ++digits;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    // Without a digit the text fails: "+", "." and "+." are false, while "12." and "-.5" are true.
    return digits > 0;
}

bool HoldsAtPlaces(std::string_view text, std::string_view pattern)
{
    if (text.size() < pattern.size()) return false;
    for (size_t i = 0; i < pattern.size(); ++i)
        if (!HoldsAt(text[i], pattern[i])) return false;
    return true;
}
