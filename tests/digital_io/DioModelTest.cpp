// The digital I/O model tables: what each model name gets from them.
#include "digital_io/DioModel.h"

#include "RtuCrc.h"

#include <gtest/gtest.h>

namespace {

// One expected outcome per model name. The fallbacks the test uses for a missing row (row 0, clear
// -1, disabled 0, statusOnly false) let names that no table lists be checked in the same list as
// listed ones.
struct SExpected {
    const char* model;
    int row; // of the counts; 0: none
    int di, dop;
    int clear;          // -1: the name has no Clear-button row
    const char* doText; // BuildDoHexString(0xA5)
    // Bitmask of kDio flags compared with the Rules row's nDisabled. It is 0 when the name has no
    // Rules row.
    unsigned disabled;
    // Expected false when there is no Rules row, because the test reads it as rules &&
    // bStatusOnly.
    bool statusOnly;
};

// clang-format off
const SExpected kNames[] = {
    {"6373",   1,  4,  4,  4,  "5",    0,                                  false},
    {"4373D",  1,  4,  4,  4,  "5",    0,                                  false},
    {"6373X",  0,  0,  0,  -1, "5",    0,                                  false},
    {"6370",   2,  8,  3,  8,  "5",    0,                                  false},
    {"M6370Z", 2,  8,  3,  8,  "5",    0,                                  false},
    {"4372",   3,  4,  5,  4,  "A5",   0,                                  false},
    {"6399D",  4,  4,  8,  4,  "A5",   0,                                  false},
    {"4324",   5,  12, 4,  12, "5",    0,                                  false},
    {"6323",   6,  7,  8,  7,  "A5",   0,                                  false},
    {"6371D",  7,  0,  8,  0,  "A5",   0,                                  false},
    {"6377",   8,  0,  7,  0,  "A5",   kDioLatch,                          false},
    {"6374X",  8,  0,  7,  -1, "A5",   kDioLatch,                          false},
    {"6395",   9,  0,  13, 0,  "00A5", kDioLatch,                          false},
    {"4390D",  10, 0,  16, 0,  "00A5", kDioLatch,                          false},
    {"6390E",  10, 0,  16, -1, "00A5", kDioLatch,                          false},
    {"6398",   11, 14, 0,  14, "00A5", kDioSafe | kDioPowerOn | kDioLatch, false},
    {"6325D",  12, 8,  0,  8,  "",     kDioSafe | kDioPowerOn | kDioLatch, false},
    {"4320",   13, 16, 0,  16, "",     kDioSafe | kDioPowerOn | kDioLatch, false},
    {"6328",   14, 16, 0,  0,  "",     kDioSafe | kDioPowerOn | kDioLatch, true},
    {"9328",   14, 16, 0,  0,  "",     kDioSafe | kDioPowerOn | kDioLatch, true},
    {"6328D",  0,  0,  0,  -1, "",     kDioSafe | kDioPowerOn | kDioLatch, true},
    {"4328",   14, 16, 0,  0,  "",     kDioSafe | kDioPowerOn | kDioLatch, true},
    {"4328D",  0,  0,  0,  -1, "",     kDioSafe | kDioPowerOn | kDioLatch, true},
    {"4322",   15, 8,  8,  0,  "A5",   kDioPowerOn | kDioLatch,            true},
    {"4371D",  7,  0,  8,  0,  "A5",   0,                                  false},
    {"6322",   15, 8,  8,  0,  "A5",   kDioPowerOn | kDioLatch,            true},
    {"9322",   15, 8,  8,  0,  "A5",   kDioPowerOn | kDioLatch,            true},
    {"6384",   0,  0,  0,  -1, "",     0,                                  false},
};
// clang-format on

} // namespace

// Each name is looked up three times, once for each EDioTest kind, so one name can have a Counts
// row but no Lamps row. For example, "6374X" has counts row 8 but clear -1. BuildDoHexString still
// gives text for names with no rows at all, as "6373X" yields "5".
TEST(DioModelTable, EveryRowGivesItsCountsClearButtonsDoTextAndRules)
{
    for (const SExpected& e : kNames) {
        // Tags every failure in the loop with the model name, since one test covers all rows.
        SCOPED_TRACE(e.model);
        const SDioModelRow* counts = DioFindRow(e.model, EDioTest::Counts);
        // The ternaries keep a missing row from being dereferenced and turn it into the expected
        // 0.
        EXPECT_EQ(counts ? counts->nRow : 0, e.row);
        EXPECT_EQ(counts ? counts->nDi : 0, e.di);
        EXPECT_EQ(counts ? counts->nDo : 0, e.dop);
        const SDioModelRow* lamps = DioFindRow(e.model, EDioTest::Lamps);
        EXPECT_EQ(lamps ? lamps->nClearButtons : -1, e.clear);
        // With 0xA5 the text length follows the row's digit count. One digit keeps only "5", two
        // give "A5", four pad to "00A5", and output-less rows give "".
        EXPECT_EQ(BuildDoHexString(e.model, 0xA5), e.doText);
        const SDioModelRow* rules = DioFindRow(e.model, EDioTest::Rules);
        EXPECT_EQ(rules ? rules->nDisabled : 0u, e.disabled);
        EXPECT_EQ(rules && rules->bStatusOnly, e.statusOnly);
    }
}

// The Rules rows of these names are dereferenced without a null check, so each must exist. 6322D
// has no row in kNames but still has a Rules row here.
TEST(DioModelTable, OwnRequestsAndTheProtocolRuleFollowTheirNumbers)
{
    for (const char* model : {"6322", "9322", "6322D"})
        EXPECT_TRUE(DioFindRow(model, EDioTest::Rules)->bOwnRequests) << model;
    EXPECT_FALSE(DioFindRow("6328", EDioTest::Rules)->bOwnRequests);
    // This flag does not follow the Rules rows. 9328 shares counts row 14 with 6328D's family, yet
    // gets false while 6328D gets true.
    EXPECT_TRUE(DioSwitchesByConfiguration("6328D"));
    EXPECT_TRUE(DioSwitchesByConfiguration("6322"));
    EXPECT_FALSE(DioSwitchesByConfiguration("9328"));
    EXPECT_FALSE(DioSwitchesByConfiguration("9322"));
}

// Passing EDioDialog::Modbus selects a different table. "6371D" and "4371D" have counts row 7 in
// the default table but none here, while "6376D" reaches row 7 only here.
TEST(DioModelTable, TheModbusDialogKnowsNeither6371NorThe93xxNames)
{
    for (const char* model : {"6371", "6371D", "9328", "9322", "4371"}) {
        EXPECT_EQ(DioFindRow(model, EDioTest::Counts, EDioDialog::Modbus), nullptr) << model;
        EXPECT_EQ(DioFindRow(model, EDioTest::Lamps, EDioDialog::Modbus), nullptr) << model;
    }
    // The listed names of 6328 and 6322 (shared with 9328 and 9322) keep their rows.
    EXPECT_EQ(DioFindRow("4328", EDioTest::Counts, EDioDialog::Modbus)->nRow, 14);
    // Dereferenced directly, so the Modbus Lamps table must hold a row for "4322".
    EXPECT_EQ(DioFindRow("4322", EDioTest::Lamps, EDioDialog::Modbus)->nRow, 15);
    // DioFindCoilRead takes no dialog argument; "4322" gets 8 output coils, matching its 8 DO in
    // kNames.
    EXPECT_EQ(DioFindCoilRead("4322")->nOutputCoils, 8);
    EXPECT_EQ(DioFindRow("6376D", EDioTest::Counts, EDioDialog::Modbus)->nRow, 7);
    EXPECT_EQ(DioFindRow("6322", EDioTest::Counts, EDioDialog::Modbus)->nDo, 8);
}

// The digit count comes from the row, not the value. "6377" pads 5 to "05", "6398" pads 0 to
// "0000", and "6373" keeps one digit, so 0x1F drops its high bits and gives "F".
TEST(DioModelTable, DoTextKeepsTheRowsLastDigits)
{
    EXPECT_EQ(BuildDoHexString("6377", 5), "05");
    EXPECT_EQ(BuildDoHexString("6398", 0), "0000");
    EXPECT_EQ(BuildDoHexString("6322", 128), "80");
    EXPECT_EQ(BuildDoHexString("6390", 0xFFFF), "FFFF");
    EXPECT_EQ(BuildDoHexString("6373", 0x1F), "F");
}

namespace {

// Turns 16 lamp states into one letter each, channel 0 first. Any EDioLamp other than On, Off or
// Absent becomes '-'.
std::string Lamps(const std::array<EDioLamp, 16>& lamps)
{
    std::string text;
    for (EDioLamp lamp : lamps)
        text += lamp == EDioLamp::On       ? 'R'
                : lamp == EDioLamp::Off    ? 'W'
                : lamp == EDioLamp::Absent ? 'G'
                                           : '-';
    return text;
}

} // namespace

// The status word is split per row. Inputs can come from the low byte ("6373": 0x05 gives "RWRW")
// or the high byte ("6325D": 0xA5 gives "RWRWWRWR"). Lamps past the row's channel count turn grey.
// "6328D" and "6322D" leave every lamp unchanged.
TEST(DioLampMap, EachRowDrivesItsLampsFromItsBits)
{
    struct Case {
        const char* model;
        WORD status;
        const char* di; // channel 0 first: R red, W white, G grey, - unchanged
        const char* dout;
    } cases[] = {
        {"6373", 0x0F05, "RWRWGGGGGGGGGGGG", "RRRRGGGGGGGGGGGG"},
        {"6325D", 0xA500, "RWRWWRWRGGGGGGGG", "GGGGGGGGGGGGGGGG"},
        {"6390", 0x8001, "GGGGGGGGGGGGGGGG", "RWWWWWWWWWWWWWWR"},
        {"6370", 0x0501, "RWWWWWWWGGGGGGGG", "RWRGGGGGGGGGGGGG"},
        {"6372", 0x1F00, "WWWWGGGGGGGGGGGG", "RRRRRGGGGGGGGGGG"},
        {"6399", 0x8001, "RWWWGGGGGGGGGGGG", "WWWWWWWRGGGGGGGG"},
        {"6324", 0x9801, "RWWWWWWWWWWRGGGG", "RWWRGGGGGGGGGGGG"},
        {"6323", 0x01C0, "WWWWWWRGGGGGGGGG", "RWWWWWWWGGGGGGGG"},
        {"6376", 0x8000, "GGGGGGGGGGGGGGGG", "WWWWWWWRGGGGGGGG"},
        {"6377", 0xC000, "GGGGGGGGGGGGGGGG", "WWWWWWRGGGGGGGGG"},
        {"6395", 0x1001, "GGGGGGGGGGGGGGGG", "RWWWWWWWWWWWRGGG"},
        {"6398", 0xE001, "RWWWWWWWWWWWWRGG", "GGGGGGGGGGGGGGGG"},
        {"6320", 0x8001, "RWWWWWWWWWWWWWWR", "GGGGGGGGGGGGGGGG"},
        {"9328", 0x0002, "WRWWWWWWWWWWWWWW", "GGGGGGGGGGGGGGGG"},
        {"6322", 0x8001, "RWWWWWWWGGGGGGGG", "WWWWWWWRGGGGGGGG"},
        {"6328D", 0xFFFF, "----------------", "----------------"},
        {"6322D", 0xFFFF, "----------------", "----------------"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        SDioLampStates states = DioLampStates(c.model, c.status);
        EXPECT_EQ(Lamps(states.di), c.di);
        EXPECT_EQ(Lamps(states.dout), c.dout);
    }
}

// A status is four hex digits, optionally followed by "00". "0F0501" and the seven-character
// "0100012" are rejected, so a counter reply arriving on a status read cannot pass.
TEST(DioLampMap, OnlyAFullStatusReplyGivesAStatus)
{
    // The data after "!": the status reply carries no address.
    EXPECT_EQ(DioParseStatus("0F0500"), 0x0F05);
    // Four digits alone are enough; the trailing "00" is not required.
    EXPECT_EQ(DioParseStatus("ABCD"), 0xABCD);
    // A module that writes its digits in lower case means the same status.
    EXPECT_EQ(DioParseStatus("0a0500"), 0x0A05);
    // Parsing ignores case, but a non-hex letter such as 'g' or 'G' rejects the whole reply.
    EXPECT_EQ(DioParseStatus("abcd"), 0xABCD);
    // A counter's reply ("!AA" and five digits) that comes late to a status read is no status.
    for (const char* data :
         {"RROR", "0F0", "", "0g05", "0G05", "0F 5", "0 a ", "0100012", "0F0501"})
        EXPECT_EQ(DioParseStatus(data), std::nullopt) << data;
    // The data after "!" and the address.
    EXPECT_EQ(DioParseCounter("00012"), "00012");
    // A counter must be exactly five decimal digits. A hex letter ("000A2"), six digits or a
    // status-shaped reply are all rejected.
    for (const char* data : {"RROR", "000", "000A2", "0F0500", "000125", ""})
        EXPECT_EQ(DioParseCounter(data), std::nullopt) << data;
}

// A count of zero means that side is never read, so it is compared with "". Each text ends in its
// count in hex, as 14 inputs end in "0E" and 13 outputs in "0D". bOutputsFirst fixes which read is
// sent first when a row has both.
TEST(DioCoilReadTable, EveryRowReadsItsCoils)
{
    struct Case {
        const char* model;
        const char* inputs; // "" no read
        const char* outputs;
        bool outputsFirst;
    } cases[] = {
        {"6328", "0100000010", "", false},
        {"4320", "0100000010", "", false},
        {"6398D", "010000000E", "", false},
        {"6325", "0100000008", "", false},
        {"4395", "", "010010000D", true},
        {"6390", "", "0100100010", true},
        {"6376D", "", "0100100008", true},
        {"6373", "0100000004", "0100100004", false},
        {"4372", "0100000004", "0100100005", false},
        {"6399", "0100000004", "0100100008", false},
        {"6324", "010000000C", "0100100008", false},
        {"6323", "0100000007", "0100100008", true},
        {"6322", "0100000008", "0100100008", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        const SDioCoilRead* read = DioFindCoilRead(c.model);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->nInputCoils ? DioCoilReadText(false, read->nInputCoils) : "", c.inputs);
        EXPECT_EQ(read->nOutputCoils ? DioCoilReadText(true, read->nOutputCoils) : "", c.outputs);
        EXPECT_EQ(read->bOutputsFirst, c.outputsFirst);
    }
    // Names with no coil-read row, including "6370" and "6377", which do have counts rows, get
    // nullptr.
    for (const char* model : {"6370", "6377", "9328", "9322", "6371"})
        EXPECT_EQ(DioFindCoilRead(model), nullptr) << model;
}

// Bytes are taken low byte first and masked to the coil count. For example, {0x34, 0x12} with 16
// gives 0x1234, and {0xFF, 0xFF} with 12 gives 0x0FFF. The byte count must fit the coil count
// exactly, so two bytes for 4 coils, or none, yield nullopt.
TEST(DioCoilReadTable, CoilBitsComeOnlyFromTheDataOfARead)
{
    EXPECT_EQ(DioCoilBits({0x05}, 4), 0x5);
    EXPECT_EQ(DioCoilBits({0x34, 0x12}, 16), 0x1234);
    EXPECT_EQ(DioCoilBits({0xFF, 0xFF}, 12), 0x0FFF);
    // The data of another read's count, or none.
    for (const std::vector<BYTE>& data : {std::vector<BYTE>{0x05, 0x00}, std::vector<BYTE>{}})
        EXPECT_EQ(DioCoilBits(data, 4), std::nullopt);
}

// Each row places inputs and outputs where DioLampStates expects them. "6325" shifts inputs to the
// high byte (0xA5 to 0xA500). "6376" does the same with outputs. "6373" puts outputs high and
// inputs low.
TEST(DioCoilReadTable, StatusPutsInputsAndOutputsOnTheLampBits)
{
    struct Case {
        const char* model;
        WORD inputs;
        WORD outputs;
        WORD status;
    } cases[] = {
        {"6373", 0x0A, 0x05, 0x050A},
        {"6320", 0x1234, 0, 0x1234},
        {"6325", 0xA5, 0, 0xA500},
        {"6376", 0, 0x81, 0x8100},
        {"6390", 0, 0xBEEF, 0xBEEF},
        {"6323", 0x7F, 0xFF, 0xFF7F},
        // All twelve inputs, and the four outputs on bits 12-15 of the lamp map.
        {"6324", 0xABC, 0xF9, 0x9ABC},
    };
    // For "6324" only the low four output bits are kept, so 0xF9 contributes 9 on bits 12-15 and
    // gives 0x9ABC.
    for (const Case& c : cases)
        EXPECT_EQ(DioComposeStatus(c.model, c.inputs, c.outputs), c.status) << c.model;
    // A name with no coil-read row composes no status.
    EXPECT_EQ(DioComposeStatus("9322", 1, 1), std::nullopt);
    // Round trip: input bit 11 lights DI lamp 11, and output bit 0, placed on status bit 12,
    // lights DO lamp 0 under the Modbus lamp map.
    SDioLampStates states =
        DioLampStates("6324", *DioComposeStatus("6324", 0x800, 0x1), EDioDialog::Modbus);
    EXPECT_EQ(Lamps(states.di), "WWWWWWWWWWWRGGGG");
    EXPECT_EQ(Lamps(states.dout), "RWWWGGGGGGGGGGGG");
}

TEST(DioListRows, ReferenceChannelAndValueInTheirFields)
{
    // The reference field is 14 characters wide. The first argument moves it by 16, so true with
    // channel 15 gives 10001 + 16 + 15 = 10032.
    EXPECT_EQ(DioListRow(false, 0, true, 17), "10001         CH0              1");
    EXPECT_EQ(DioListRow(true, 15, false, 17), "10032         CH15             0");
    // The last argument sets the channel field's width. "CH0" is padded to 16 characters here,
    // against 17 in the rows above.
    EXPECT_EQ(DioListRow(true, 0, true, 16), "10017         CH0             1");
    EXPECT_EQ(DioListFieldWidth(4), 16);
    EXPECT_EQ(DioListFieldWidth(1), 17);
    EXPECT_EQ(DioListFieldWidth(15), 0);
}

TEST(DioChannelControls, SixteenChannelsOfFourDistinctControls)
{
    EXPECT_EQ(DioChannelControls[0].nClear, 1078);
    EXPECT_EQ(DioChannelControls[8].nDoLamp, 1109);
    EXPECT_EQ(DioChannelControls[15].nCounter, 1100);
    // Gathers all 64 ids (four per channel). After sorting, adjacent_find returning end proves
    // that no two ids are equal.
    std::vector<int> ids;
    for (const SDioChannelControls& c : DioChannelControls)
        for (int id : {c.nDiLamp, c.nCounter, c.nClear, c.nDoLamp}) ids.push_back(id);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
}
