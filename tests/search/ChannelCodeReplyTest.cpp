// The reader of a channel's type or range reply, which the search and the module dialogs share:
// which replies to "$AA8Cn" give a code, and which code.
#include "AsciiReply.h"
#include "ReadingFields.h"

#include <gtest/gtest.h>

TEST(ChannelCodeReply, OnlyTheWholeReplyOfTheAddressAndChannelAskedGivesTheCode)
{
    // A reply gives a code only when it is exactly the lead '!', the address asked, 'C', the
    // channel asked, 'R' and two hex digits: eight characters in all. Each failing case breaks one
    // of these parts.
    struct Case {
        const char* what;
        const char* reply; // without checksum digits
        const char* address;
        int channel;
        // The code expected, in upper case, or nullopt when the reply gives none.
        std::optional<std::string> code;
    } cases[] = {
        {"a thermocouple type", "!01C3R0F", "01", 3, "0F"},
        {"an input range", "!01C0R07", "01", 0, "07"},
        {"an RTD type with letters", "!1CC5R2B", "1C", 5, "2B"},
        {"the last of eight channels", "!FFC7R0D", "FF", 7, "0D"},
        {"an output range", "!20C1R31", "20", 1, "31"},
        {"a code in lower case", "!01C0R0e", "01", 0, "0E"},
        {"the channel before's reply, come late", "!01C2R0F", "01", 3, std::nullopt},
        {"another module's reply", "!02C3R0F", "01", 3, std::nullopt},
        {"cut by one character", "!01C3R0", "01", 3, std::nullopt},
        {"cut after the channel", "!01C3R", "01", 3, std::nullopt},
        {"one character more", "!01C3R0F0", "01", 3, std::nullopt},
        {"padded", "!01C3R0F567890123456789", "01", 3, std::nullopt},
        {"not a hex code", "!01C3R0G", "01", 3, std::nullopt},
        {"a value in place of the code", "!01C3R+5", "01", 3, std::nullopt},
        {"a data lead", ">01C3R0F", "01", 3, std::nullopt},
        {"a refusal", "?01", "01", 3, std::nullopt},
        {"a bare acknowledgement", "!01", "01", 3, std::nullopt},
        {"a configuration reply", "!01FF0600", "01", 3, std::nullopt},
        {"a name reply", "!019384P", "01", 3, std::nullopt},
        {"nothing", "", "01", 3, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The code comes back upper-cased, so "0e" in a reply gives "0E".
        EXPECT_EQ(ChannelCodeOfAsciiReply(c.reply, c.address, c.channel), c.code);
    }
}

TEST(ChannelCodeReply, TheLeadAndAddressAreReadBeforeTheData)
{
    // AsciiReplyData checks the lead and the address given, and returns what follows them.
    EXPECT_EQ(AsciiReplyData("!01C3R0F", '!', "01"), "C3R0F");
    // A reply of lead and address alone gives empty data. This differs from nullopt, which is what
    // a reply that does not match gives.
    EXPECT_EQ(AsciiReplyData("!01", '!', "01"), "");
    EXPECT_EQ(AsciiReplyData("?01", '?', "01"), "");
    EXPECT_EQ(AsciiReplyData(">+012.34", '>', "01"), "+012.34") << "a data reply has no address";
    // A wrong address or a wrong lead gives nullopt, as does "!0", which is shorter than lead and
    // address.
    EXPECT_EQ(AsciiReplyData("!02C3R0F", '!', "01"), std::nullopt);
    EXPECT_EQ(AsciiReplyData("?01", '!', "01"), std::nullopt);
    EXPECT_EQ(AsciiReplyData("!0", '!', "01"), std::nullopt);
}

// The reader of fixed places (a two-channel output's range and slew rows after "!AA"): the places
// whatever follows them, as long as each holds a hex digit.
TEST(ReplyPlaces, TheFirstPlacesWhateverFollows)
{
    // One piece of data, the number of places asked, and whether they hold. places is compared
    // only through has_value, never by its text.
    struct Case {
        const char* what;
        const char* data;
        size_t count;
        std::optional<std::string> places;
    } cases[] = {
        {"exactly the places", "21", 2, "21"},
        {"a hex digit in the second place", "0F", 2, "0F"},
        {"a character more", "012", 2, "01"},
        {"padded", "01*#0123456789", 2, "01"},
        {"one place short", "0", 2, std::nullopt},
        {"nothing", "", 2, std::nullopt},
        {"a character that is no digit", "*#", 2, std::nullopt},
        {"a lower-case hex digit", "0f", 2, "0f"},
        {"a letter that is no hex digit", "0g", 2, std::nullopt},
        {"a sign in the first place", "+05.000", 2, std::nullopt},
        {"no place asked", "", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The pattern is count 'H's, and each place must hold a hex digit of either case.
        // Characters past the pattern are not looked at. With count 0 the empty pattern holds on
        // empty data.
        EXPECT_EQ(HoldsAtPlaces(c.data, std::string(c.count, 'H')), c.places.has_value());
    }
}
