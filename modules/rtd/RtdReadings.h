// The readings of one poll of the ASCII RTD dialogs, one field per channel. No Qt.
#pragma once

#include "ReadingFields.h"

#include <optional>
#include <string>
#include <vector>

// What input values with more readings than channels are.
enum class EExtraReadings {
    Misfit,        // a reply of another module: a missed exchange
    InLastChannel, // the last channel's field runs on to the end of the data (ReadingsRunOn)
};

// The form of the readings of a poll's reply data (ERtdRead read). Resistances carry no sign.
// Input values take the form the reply opens with, whatever data format the module was listed
// with: decimal readings lead with a sign, the others are four hex digits each; only a module
// listed in ohms (formatDigit "3") writes input values as resistances, so for any other a reply
// of that form is the other poll's.
EReadingForm RtdReadingForm(const std::string& data, int read, const std::string& formatDigit);

// What a reading's field shows after a missed exchange: no reply, or one of another shape.
inline constexpr const char* kRtdNoReading = "ERROR!!";

// The channels' readings of a poll's reply data (after ">", without checksum digits; none when
// the reply has another lead or none came), read (ERtdRead) in the form RtdReadingForm gives: one
// reading a channel, a single channel's too. Nothing for a reply of any other shape, a missed
// exchange, as when no reply came; input values with more readings than channels are read as
// extra says.
std::optional<std::vector<std::string>> RtdReadings(const std::optional<std::string>& data,
                                                    int channels, int read,
                                                    const std::string& formatDigit,
                                                    EExtraReadings extra = EExtraReadings::Misfit);

// A poll's reply data as one field shows it: the whole data, where it is one to most readings of
// the form RtdReadingForm gives (a module may send one value, or one for each of its channels);
// nothing for data of any other shape or none.
std::optional<std::string> RtdWholeReading(const std::optional<std::string>& data, int most,
                                           int read, const std::string& formatDigit);
