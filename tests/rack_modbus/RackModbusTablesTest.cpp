// The Modbus rack window's tables and rules, without any window: known-answer rows.
#include "rack/RackModbusTables.h"
#include "HexText.h"
#include "RtuCrc.h"

#include <gtest/gtest.h>

// Slot codes are matched exactly as written: the lowercase "0c", the one-digit "7", the empty code
// and "FF" all give "NONE". Which page a slot gets is decided from the name, not from the code.
TEST(RackTables, SlotTypeCodesAndPageKinds)
{
    // Each row holds a code, the name it should give, and whether that name opens the analog page
    // or the digital page. "NONE" opens neither.
    struct Row {
        const char* code;
        const char* name;
        bool analog;
        bool digital;
    } rows[] = {
        {"71", "Vekt-1371", false, true},  {"0F", "Vekt-1325", false, true},
        {"0C", "Vekt-1384H", true, false}, {"11", "Vekt-1328", false, true},
        {"12", "Vekt-1327", false, true},  {"09", "Vekt-1380", true, false},
        {"10", "Vekt-1323", false, true},  {"18", "Vekt-1359", true, false},
        {"05", "Vekt-1386", true, false},  {"0c", "NONE", false, false},
        {"FF", "NONE", false, false},      {"", "NONE", false, false},
        {"7", "NONE", false, false},
    };
    // Each failure message carries the code or name, so a failing row can be told apart from the
    // others.
    for (const Row& row : rows) {
        EXPECT_EQ(SlotModuleName(row.code), row.name) << row.code;
        EXPECT_EQ(IsAnalogPageModule(row.name), row.analog) << row.name;
        EXPECT_EQ(IsDigitalPageModule(row.name), row.digital) << row.name;
    }
    // A name no code gives still has its page.
    EXPECT_TRUE(IsAnalogPageModule("Vekt-1384"));
}

// The types text holds four hex digits per register. Register 10002 ("0105") becomes the firmware
// text "01.05": its first two digits, a dot, then the last two. Registers 10004-10007 hold eight
// two-digit codes, one per slot. Here they are FF FF 71 FF 0C FF FF 05, which fill slots 2, 4 and
// 7.
TEST(RackTables, SlotTableDigitsGiveFirmwareNamesAndAddresses)
{
    //                  10000   10001   10002   10003   10004-10007
    std::string types = "233E"
                        "0000"
                        "0105"
                        "0000"
                        "FFFF71FF0CFFFF05";
    SSlotTypes parsed = ParseSlotTypes(types);
    EXPECT_EQ(parsed.strFirmware, "01.05");
    // strCode keeps each slot's two digits as they arrived, beside the name they give.
    EXPECT_EQ(parsed.strCode[2], "71");
    EXPECT_EQ(parsed.strModule, (SlotTexts{"NONE", "NONE", "Vekt-1371", "NONE", "Vekt-1384H",
                                           "NONE", "NONE", "Vekt-1386"}));

    // Four hex digits per address, with the start and end address alternating for each slot. Each
    // value shows as five decimal digits: 0x0001 is 00001, 0x0010 is 00016, 0x9C59 is 40025 and
    // 0x9C60 is 40032.
    std::string addresses = "00010010"
                            "00110020"
                            "9C599C60"
                            "FFFF0000";
    SSlotAddresses parsed2 = ParseSlotAddresses(addresses);
    EXPECT_EQ(parsed2.strStart[0], "00001");
    EXPECT_EQ(parsed2.strEnd[0], "00016");
    EXPECT_EQ(parsed2.strStart[1], "00017");
    EXPECT_EQ(parsed2.strStart[2], "40025");
    EXPECT_EQ(parsed2.strEnd[2], "40032");
    // FFFF, the largest value four digits can hold, shows as 65535.
    EXPECT_EQ(parsed2.strStart[3], "65535");
    // Beyond a short text: empty pieces, read as 0.
    EXPECT_EQ(parsed2.strStart[4], "00000");
    EXPECT_EQ(parsed2.strEnd[7], "00000");
}

TEST(RackTables, AShortTableGivesEmptyPiecesNeverAFault)
{
    // Eleven digits leave register 10002 with only "010". The firmware keeps the digits that exist
    // around its dot, and every missing code reads "NONE". Empty text gives just the dot.
    SSlotTypes parsed = ParseSlotTypes("233E0000010");
    EXPECT_EQ(parsed.strFirmware, "01.0");
    for (const std::string& name : parsed.strModule) EXPECT_EQ(name, "NONE");
    EXPECT_EQ(ParseSlotTypes("").strFirmware, ".");
    EXPECT_EQ(ParseSlotAddresses("").strStart[0], "00000");
}

namespace {

using Bytes = std::vector<std::uint8_t>;

// Appends the CRC of the bytes so far, low byte first and then high byte, which is the order the
// reply checks below expect. The frame is taken by value, so each call builds a new frame.
Bytes WithCrc(Bytes frame)
{
    RtuCrc crc = CalcRtuCrc(frame.data(), frame.size());
    frame.push_back(crc.m_nLow);
    frame.push_back(crc.m_nHigh);
    return frame;
}

} // namespace

// The one rule of what answers a Modbus request, which the rack's pages use too.
TEST(RackTables, OnlyAReplyOfTheRequestsFunctionSizeAndCrcAnswersIt)
{
    // Each request is slave 1, a function, a start address and a quantity. readCoils asks for 16
    // coils from 0x0020, so its reply must carry 2 data bytes. readTable asks for 0x26 = 38
    // registers from 0x2710 = 10000, so its reply must carry 76. writeCoil expects its own frame
    // echoed back.
    const Bytes readCoils = {0x01, 0x01, 0x00, 0x20, 0x00, 0x10};
    const Bytes readTable = {0x01, 0x03, 0x27, 0x10, 0x00, 0x26};
    const Bytes writeCoil = {0x01, 0x05, 0x00, 0x2A, 0xFF, 0x00};
    // A full table reply is 3 header bytes plus 76 data bytes, then 2 CRC bytes: 81 bytes in all.
    Bytes table(3 + 76, 0);
    table[0] = 0x01;
    table[1] = 0x03;
    table[2] = 76;
    table = WithCrc(table);
    // request is a reference; the three request vectors it points to outlive the rows array.
    struct Row {
        const Bytes& request;
        Bytes reply;
        bool answers;
    } rows[] = {
        {readCoils, WithCrc({0x01, 0x01, 0x02, 0x05, 0x80}), true},
        {readCoils, {0x01, 0x01, 0x02, 0x05, 0x80, 0x12, 0x34}, false},    // CRC
        {readCoils, {0x01, 0x81, 0x02, 0xC1, 0x91}, false},                // exception
        {readCoils, WithCrc({0x01, 0x01, 0x03, 0x05, 0x80, 0x00}), false}, // count
        {readCoils, WithCrc({0x01, 0x01, 0x02, 0x05}), false},             // cut short
        {readCoils, WithCrc({0x02, 0x01, 0x02, 0x05, 0x80}), false},       // another slave
        {readTable, table, true},
        {readTable, Bytes(table.begin(), table.end() - 1), false},
        {writeCoil, WithCrc({0x01, 0x05, 0x00, 0x2A, 0xFF, 0x00}), true},
        {writeCoil, {0x01, 0x05, 0x00, 0x2A, 0xFF, 0x00, 0x12, 0x34}, false}, // CRC
        {writeCoil, {0x01, 0x85, 0x02, 0x00, 0x00}, false},
        {writeCoil, {0x01, 0x05, 0x00, 0x2A, 0x00, 0x00, 0x12, 0x34}, false},
        {readCoils, {}, false},
    };
    // A reply answers only if it has the slave, function, byte count and CRC of a proper reply to
    // its request. For a write, the echoed value must also match: 0000 does not answer a write of
    // FF00. An empty reply answers nothing.
    for (const Row& row : rows)
        EXPECT_EQ(RtuReplyAnswers(row.request, row.reply), row.answers)
            << "reply of " << row.reply.size() << " bytes";
}

// A unit that keeps fewer registers than the table read asks for answers it in part: whole
// registers, at least one, no more than asked, with a CRC that fits.
TEST(RackTables, AReplyOfFewerRegistersAnswersAReadInPart)
{
    // Builds a read reply of the given function with `bytes` data bytes of 0x12 and a valid CRC.
    // The byte count has to fit in one byte.
    auto reply = [&](std::uint8_t function, size_t bytes) {
        Bytes frame = {0x01, function, static_cast<std::uint8_t>(bytes)};
        frame.resize(3 + bytes, 0x12);
        return WithCrc(frame);
    };
    // With 38 registers (76 bytes) asked, a partial answer is any even count from 2 to 76. So 32
    // bytes (16 registers) and 2 bytes pass, while 0, the odd 31 and the 78 of 39 registers fail.
    const Bytes readTable = {0x01, 0x03, 0x27, 0x10, 0x00, 0x26};
    const Bytes readCoils = {0x01, 0x01, 0x00, 0x20, 0x00, 0x10};
    // Flipping every bit of the last CRC byte keeps the size right but breaks the check.
    Bytes spoilt = reply(0x03, 32);
    spoilt.back() ^= 0xFF;
    struct Row {
        const Bytes& request;
        Bytes reply;
        bool answers;
    } rows[] = {
        {readTable, reply(0x03, 76), true},  {readTable, reply(0x03, 32), true},
        {readTable, reply(0x03, 2), true},   {readTable, reply(0x03, 0), false}, // no register
        {readTable, reply(0x03, 31), false},                                     // half a register
        {readTable, reply(0x03, 78), false},                                     // more than asked
        {readTable, reply(0x04, 32), false},                                     // another function
        {readTable, spoilt, false},          {readTable, WithCrc({0x01, 0x83, 0x02}), false},
        {readCoils, reply(0x01, 2), false}, // bits are no registers
    };
    // The partial rule covers register reads only. A coil reply of exactly the asked 2 bytes still
    // fails it.
    for (const Row& row : rows)
        EXPECT_EQ(RtuReplyAnswersInPart(row.request, row.reply), row.answers)
            << "reply of " << row.reply.size() << " bytes";
}

// CoilStates reads the hex text as data bytes. Bit j of byte i, lowest bit first, is channel 8i+j.
// So 0x05 lights channels 0 and 2, and 0x80 in the second byte lights 8+7 = 15.
TEST(RackTables, CoilNibblesAndModelRules)
{
    // Data bytes 0x05 and 0x80: channels 0, 2 and 15.
    auto states = CoilStates("0580");
    for (int ch = 0; ch < 16; ++ch)
        EXPECT_EQ(states[static_cast<size_t>(ch)], ch == 0 || ch == 2 || ch == 15) << ch;
    // A single byte fills channels 0-7 only, and channels 8-15 stay off. Non-hex characters light
    // nothing.
    states = CoilStates("F0");
    for (int ch = 0; ch < 16; ++ch) EXPECT_EQ(states[static_cast<size_t>(ch)], ch >= 4 && ch < 8);
    states = CoilStates("G?");
    for (bool on : states) EXPECT_FALSE(on);

    // Each body holds the function and its fields, without the slave address or CRC. Slot 3's
    // coils start at 16×3 = 48 = 0x0030, and 0x0010 = 16 coils are read.
    EXPECT_EQ(CoilReadBody(3), "0100300010");
    // The coil is 16×slot + channel: 2,10 gives 42 = 0x002A and 7,15 gives 127 = 0x007F. FF00
    // turns a coil on and 0000 turns it off.
    EXPECT_EQ(CoilWriteBody(2, 10, true), "05002AFF00");
    EXPECT_EQ(CoilWriteBody(7, 15, false), "05007F0000");

    struct Row {
        const char* name;
        int flags;
        bool writes;
    } rows[] = {{"Vekt-1371", 8, true},
                {"Vekt-1323", 16, true},
                {"Vekt-1327", 16, true},
                {"Vekt-1328", 16, false},
                {"Vekt-1325", 16, false}};
    for (const Row& row : rows) {
        // Only digital module names have a model. Its flag-channel count and its write permission
        // are checked against each row.
        const SDigitalModel* model = FindDigitalModel(row.name);
        // ASSERT stops the row before a null model would be dereferenced.
        ASSERT_NE(model, nullptr) << row.name;
        EXPECT_EQ(model->nFlagChannels, row.flags);
        EXPECT_EQ(model->bWrites, row.writes);
    }
    EXPECT_EQ(FindDigitalModel("Vekt-1384H"), nullptr);
}

// Each type maps raw counts onto its range. Some types span 0-65535, so type 0 runs from -100 at 0
// to 100 at 65535. Others span 0-4096: type 17 is 4 + raw×16/4096, so 2048 gives 12. Type 29 is
// 2.5×raw/4096, so 1024 gives 0.625. kNoType and type 30 give 0.
TEST(RackTables, RawToEngineeringPerType)
{
    struct Row {
        int type;
        unsigned raw;
        float value;
    } rows[] = {
        {0, 0, -100.0f},    {0, 65535, 100.0f},    {3, 65535, 600.0f},   {4, 0, -80.0f},
        {9, 65535, 2.5f},   {15, 0, 500.0f},       {16, 65535, 1800.0f}, {17, 0, 4.0f},
        {17, 4096, 20.0f},  {17, 2048, 12.0f},     {18, 0, -10.0f},      {22, 4096, 500.0f},
        {24, 4096, 20.0f},  {27, 2048, 0.0f},      {28, 1024, 5.0f},     {29, 4096, 2.5f},
        {29, 1024, 0.625f}, {kNoType, 1234, 0.0f}, {30, 1234, 0.0f},
    };
    for (const Row& row : rows)
        EXPECT_FLOAT_EQ(RawToEngineering(row.type, row.raw), row.value)
            << "type " << row.type << " raw " << row.raw;
}

// Counts are 0-4095 and the result is cut, not rounded. Under type 17, 12 mA gives (12-4)/16×4095
// = 2047.5, which becomes 2047. Under type 28, 10 gives 2047 the same way.
TEST(RackTables, EngineeringToCountAndOutputRanges)
{
    struct Row {
        float value;
        int type;
        unsigned count;
    } rows[] = {
        {20.0f, 17, 4095}, {12.0f, 17, 2047}, {4.0f, 17, 0}, {10.0f, 19, 4095},  {0.0f, 19, 0},
        {10.0f, 28, 2047}, {20.0f, 28, 4095}, {5.0f, 18, 0}, {5.0f, kNoType, 0},
    };
    for (const Row& row : rows)
        EXPECT_EQ(EngineeringToCount(row.value, row.type), row.count)
            << row.value << " under type " << row.type;
    // OutputRange yields the low and high ends of an output type, and nothing for type 24.
    ASSERT_TRUE(OutputRange(17));
    EXPECT_EQ(OutputRange(17)->fLow, 4.0f);
    EXPECT_EQ(OutputRange(28)->fHigh, 20.0f);
    EXPECT_FALSE(OutputRange(24));
}

TEST(RackTables, InputTypesPerModule)
{
    SAnalogTypes types;
    // 1384H: each register carries its even channel in the low byte.
    ParseInputTypes("Vekt-1384H",
                    "0A01"
                    "0302"
                    "FF0B"
                    "0500",
                    types);
    EXPECT_EQ(types.strRange[0], "0~10V");
    EXPECT_EQ(types.strUnit[0], "V");
    EXPECT_EQ(types.strRange[1], "4~20mA");
    EXPECT_EQ(types.strUnit[1], "mA");
    EXPECT_EQ(types.nType[1], 17);
    EXPECT_EQ(types.strRange[2], "+/-5V");
    EXPECT_EQ(types.strRange[4], "0~20mA");
    EXPECT_EQ(types.strRange[5], ""); // FF is no code: nothing changes
    EXPECT_EQ(types.nType[5], kNoType);
    EXPECT_EQ(types.strRange[6], "+/-10V");
    EXPECT_EQ(types.strRange[7], "0~2.5V");
    EXPECT_EQ(types.nType[7], 29);

    // A code the table lacks keeps what the previous slot set.
    ParseInputTypes("Vekt-1384", "FFFFFFFFFFFFFFFF", types);
    EXPECT_EQ(types.strRange[0], "0~10V");

    SAnalogTypes rtd;
    // For this module the first three rows take the range and "'C" unit, and row 3 stays empty.
    ParseInputTypes("Vekt-1380", "2500000000000000", rtd);
    for (size_t row = 0; row < 3; ++row) {
        EXPECT_EQ(rtd.strRange[row], "Pt.00392  0~100'C");
        EXPECT_EQ(rtd.strUnit[row], "'C");
        EXPECT_EQ(rtd.nType[row], 1);
    }
    EXPECT_EQ(rtd.strRange[3], "");

    SAnalogTypes tc;
    // One "00" fills seven rows with +/-15mV; row 7 stays empty.
    ParseInputTypes("Vekt-1386", "00", tc);
    for (size_t row = 0; row < 7; ++row) {
        EXPECT_EQ(tc.strRange[row], "+/-15mV");
        EXPECT_EQ(tc.strUnit[row], "mV");
    }
    EXPECT_EQ(tc.strRange[7], "");
    EXPECT_EQ(tc.strUnit[7], "");

    SAnalogTypes out;
    ParseInputTypes("Vekt-1359", "30313200", out);
    EXPECT_EQ(out.strRange[0], "4~20mA"); // code 1
    EXPECT_EQ(out.strRange[1], "0~20mA"); // code 0
    EXPECT_EQ(out.strRange[2], "");       // code 3 "00" is none of table D
    EXPECT_EQ(out.strRange[3], "0~10V");  // code 2
    EXPECT_EQ(out.strOutputUnit[0], "mA");
    EXPECT_EQ(out.strOutputUnit[3], "V");
    // Type 19 is the 0~10V output range that EngineeringToCount maps onto 0-4095.
    EXPECT_EQ(out.nType[3], 19);
}

TEST(RackTables, UnitsFromRangeTexts)
{
    struct Row {
        const char* text;
        const char* unit;
    } rows[] = {{"+/-20mA", "mA"},    {"+/-500mV", "mV"}, {"0~10V", "V"},
                {"Ni 0~100'C", "'C"}, {"", ""},           {"Type K 0~1370'C", "'C"}};
    // In every row the unit is the text after the last digit, and an empty text gives an empty
    // unit.
    for (const Row& row : rows) EXPECT_EQ(UnitOf(row.text), row.unit) << row.text;
}

TEST(RackTables, ShownValuesInEngineeringUnitsOrHex)
{
    SAnalogTypes types;
    ParseInputTypes("Vekt-1384H", "0A0A0A0A0A0A0A0A", types); // 4~20mA everywhere
    std::string digits = "0FFF"
                         "FFFF"
                         "0000"
                         "0800"
                         "0000"
                         "0000"
                         "0000"
                         "0000";
    // Each channel shows its four digits as a 4~20mA value with three decimals. 0x0FFF gives 4 +
    // 4095×16/4096 = 19.996. 0x0800 gives 12.000. 0xFFFF gives 259.996, since nothing is clamped.
    auto values = ChannelValueTexts("Vekt-1384H", digits, types, false);
    EXPECT_EQ(values[0], "19.996");
    EXPECT_EQ(values[1], "259.996"); // nothing is clamped
    EXPECT_EQ(values[2], "4.000");
    EXPECT_EQ(values[3], "12.000");
    // In hex mode the raw four digits are shown instead.
    EXPECT_EQ(ChannelValueTexts("Vekt-1384H", digits, types, true)[1], "FFFF");

    SAnalogTypes none;
    // This module shows three rows with four decimals. Missing digits read as zero, and the rows
    // beyond the third are empty.
    auto rtd = ChannelValueTexts("Vekt-1380", "", none, false);
    EXPECT_EQ(rtd[0], "0.0000");
    EXPECT_EQ(rtd[3], "");
    SAnalogTypes pt;
    ParseInputTypes("Vekt-1380", "20", pt);
    // Under the type that code "20" sets, a raw 0 shows -100.0000.
    EXPECT_EQ(ChannelValueTexts("Vekt-1380", "0000", pt, false)[0], "-100.0000");
    // This module shows seven rows with three decimals, and the eighth row is empty.
    EXPECT_EQ(ChannelValueTexts("Vekt-1386", "", none, false)[6], "0.000");
    EXPECT_EQ(ChannelValueTexts("Vekt-1386", "", none, false)[7], "");
}

TEST(RackTables, RowLabelsPerModule)
{
    using Labels = std::array<std::string, kAnalogRows>;
    // In the address view, labels count up in plain decimal from the start, one per channel of the
    // module: 1380 has three, 1359 four, 1386 seven and 1384 eight. Unused rows show "00000". The
    // channel view names all eight rows whatever the module.
    EXPECT_EQ(AnalogRowLabels("Vekt-1380", 40017, false),
              (Labels{"40017", "40018", "40019", "00000", "00000", "00000", "00000", "00000"}));
    EXPECT_EQ(AnalogRowLabels("Vekt-1359", 40033, false),
              (Labels{"40033", "40034", "40035", "40036", "00000", "00000", "00000", "00000"}));
    EXPECT_EQ(AnalogRowLabels("Vekt-1386", 0, false),
              (Labels{"0", "1", "2", "3", "4", "5", "6", "00000"}));
    EXPECT_EQ(AnalogRowLabels("Vekt-1384", 9, false)[7], "16");
    EXPECT_EQ(AnalogRowLabels("Vekt-1380", 40017, true),
              (Labels{"CH0", "CH1", "CH2", "CH3", "CH4", "CH5", "CH6", "CH7"}));
}

TEST(RackTables, AlarmLampsFromTheTwoAlarmRegisters)
{
    // Low flags 0x81 (channels 0 and 7), high flags 0x42 (channels 1 and 6).
    SAlarmLamps lamps = ParseStatusReply("00810042");
    for (size_t row = 0; row < kAnalogRows; ++row) {
        EXPECT_EQ(lamps.bLow[row], row == 0 || row == 7) << row;
        EXPECT_EQ(lamps.bHigh[row], row == 1 || row == 6) << row;
    }
    // A short text lights nothing; a non-hex character counts by its character code.
    lamps = ParseStatusReply("0081");
    // With only the first register present, its low lamps still light and every high lamp stays
    // dark.
    EXPECT_TRUE(lamps.bLow[0]);
    EXPECT_FALSE(lamps.bHigh[1]);
    EXPECT_EQ(AlarmNibble("G", 0), 'G');
    // An index past the end of the text gives 0.
    EXPECT_EQ(AlarmNibble("", 3), 0);
}

TEST(RackTables, AnalogRequestBodies)
{
    // Types are read with function 03 from 0x27D8 = 10200, for 0x40 = 64 registers.
    EXPECT_EQ(TypesReadBody(), "0327D80040");
    // A slot's values are 8 registers from 8×slot, so slot 7 starts at 56 = 0x38.
    EXPECT_EQ(ValuesReadBody(0), "0300000008");
    EXPECT_EQ(ValuesReadBody(7), "0300380008");
    // A slot's alarms are 2 registers from 10100 + 2×slot, so slot 7 starts at 0x2782.
    EXPECT_EQ(AlarmsReadBody(0), "0327740002");
    EXPECT_EQ(AlarmsReadBody(7), "0327820002");
    // Function 06 writes a single register, 8×slot + channel. Slot 4, channel 1 gives 33 = 0x0021.
    EXPECT_EQ(OutputWriteBody(4, 1, "0FFF"), "0600210FFF");
}
