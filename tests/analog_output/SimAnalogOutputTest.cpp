// The simulated analog-output modules as the output dialogs see them, in both protocols.
#include "SimAnalogOutput.h"
#include "SimTestUtil.h"

#include <gtest/gtest.h>

namespace {

// One step of a table: the request text and the reply expected for it.
struct Exchange {
    const char* request;
    std::optional<std::string> reply; // nullopt: silence
};

void ExpectAscii(CSimBus& bus, std::initializer_list<Exchange> exchanges)
{
    for (const Exchange& e : exchanges) EXPECT_EQ(AskAscii(bus, e.request), e.reply) << e.request;
}

// RTU rows always expect a frame, and the CRC is stripped before comparing, so the tables list
// only the address, function and data bytes.
void ExpectRtu(CSimBus& bus, std::initializer_list<Exchange> exchanges)
{
    for (const Exchange& e : exchanges) {
        auto reply = AskRtu(bus, e.request);
        ASSERT_TRUE(reply) << e.request;
        EXPECT_EQ(WithoutCrc(*reply), *e.reply) << e.request;
    }
}

} // namespace

TEST(SimAnalogOutput, OneChannelReadsAndWritesItsValue)
{
    CSimBus bus;
    auto& ao = static_cast<CSimAnalogOutput&>(bus.Add("6358", 1, 9600));
    ao.SetType(0x32);
    // The 0 to 10 V type refuses 10.001, and requests with trailing characters, with no value, or
    // with a channel digit are answered "?01".
    ExpectAscii(bus, {{"$016", "!0100.000\r"},
                      {"#0105.000", ">\r"},
                      {"$016", "!0105.000\r"},
                      {"#01+7.5", ">\r"},
                      {"$016", "!0107.500\r"},
                      {"#0110.001", "?01\r"},
                      {"#01+05.000X", "?01\r"},
                      {"#01", "?01\r"},
                      {"$0160", "?01\r"},
                      {"$0190", "?01\r"},
                      {"$012", "!01320600\r"}});
    // Only the two accepted writes are logged, each as a channel and a value.
    ASSERT_EQ(ao.OutputLog().size(), 2u);
    EXPECT_EQ(ao.OutputLog()[1], (std::pair<int, double>{0, 7.5}));
}

TEST(SimAnalogOutput, TwoChannelsKeepARangeAndSlewRowEach)
{
    CSimBus bus;
    auto& ao = static_cast<CSimAnalogOutput&>(bus.Add("6355", 1, 9600));
    // The channel digit follows the command, so "$0192" and "#01205.000" are refused because the
    // model has no channel 2. "#01111.000" is refused because 11 V is beyond channel 1's 0 to 10 V
    // type.
    ExpectAscii(bus, {{"$012", "!013F0600\r"},
                      {"$0190", "!0100\r"},
                      {"$019113", "!01\r"},
                      {"$0191", "!0113\r"},
                      {"$0191213", "!01\r"},
                      {"$0191", "!012D\r"},
                      {"$019135", "?01\r"},
                      {"$0191216", "?01\r"},
                      {"$01912", "?01\r"},
                      {"$0192", "?01\r"},
                      {"#01105.000", ">\r"},
                      {"#01015.000", ">\r"},
                      {"$0160", "!0115.000\r"},
                      {"$0161", "!0105.000\r"},
                      {"#01111.000", "?01\r"},
                      {"#01205.000", "?01\r"}});
    EXPECT_EQ(ao.SlewIndex(1), 13);
    EXPECT_EQ(ao.ChannelType(1), 0x32);
    // Output(1) holds the 5.000 written by "#01105.000".
    EXPECT_EQ(ao.Output(1), 5.0);
}

TEST(SimAnalogOutput, FourChannelsReadWithTheirSignAndTakeTheConfiguration)
{
    CSimBus bus;
    auto& ao = static_cast<CSimAnalogOutput&>(bus.Add("6359", 1, 9600));
    // Values carry a sign on this model and channel 4 is refused. After the configuration the
    // module answers at address 02, where a configuration naming type 3F is refused.
    ExpectAscii(bus, {{"#012+12.345", ">\r"},
                      {"$0162", "!01+12.345\r"},
                      {"$0164", "?01\r"},
                      {"%0102310614", "!02\r"},
                      {"$022", "!02310614\r"},
                      {"$0262", "!02+12.345\r"},
                      {"%02023F0600", "?02\r"}});
    EXPECT_EQ(ao.SlewIndex(0), 5);
    // With the checksum on, requests and replies carry SimAsciiChecksum before the CR.
    ao.SetChecksum(true);
    EXPECT_EQ(AskAscii(bus, "$0260" + SimAsciiChecksum("$0260")),
              "!02+04.000" + SimAsciiChecksum("!02+04.000") + "\r");
    EXPECT_EQ(AskAscii(bus, "$0260"), std::nullopt); // no checksum: not for this module
}

TEST(SimAnalogOutput, RegistersOfEachModel)
{
    CSimBus bus;
    auto& four = static_cast<CSimAnalogOutput&>(bus.Add("6359", 1, 9600, ESimProtocol::Rtu));
    auto& two = static_cast<CSimAnalogOutput&>(bus.Add("6355", 2, 9600, ESimProtocol::Rtu));
    bus.Add("6358", 3, 9600, ESimProtocol::Rtu);
    four.SetType(0x31);
    two.SetChannelType(1, 0x32);
    // Writes (function 06) echo the request. Register 4 is past the four-channel model's outputs
    // and gets exception 02. Registers from 0x00C8 hold each channel's type, and a value outside
    // the channel's range gets exception 03.
    ExpectRtu(bus, {
                       {"010600004E20", "01 06 00 00 4E 20"},
                       {"010300000004", "01 03 08 4E 20 00 00 00 00 00 00"},
                       {"010300C80001", "01 03 02 00 31"},
                       {"010300040001", "01 83 02"},
                       {"020600011388", "02 06 00 01 13 88"},
                       {"020300000002", "02 03 04 00 00 13 88"},
                       {"020300C90001", "02 03 02 00 32"},
                       {"0206000127D8", "02 86 03"}, // 10.200 V is beyond 0 to 10 V
                       {"020300C80002", "02 03 04 00 30 00 32"},
                       {"030300010001", "03 83 02"},
                       {"0306080D0000", "03 06 08 0D 00 00"},
                   });
    // Register 0 holds the output as 0 to 65535 across 4 to 20 mA, so 0x4E20 = 20000 gives 4 +
    // 20000*16/65535, about 8.883.
    EXPECT_NEAR(four.Output(0), 4.0 + 0x4E20 * 16.0 / 65535.0, 1e-9);
    // 0x1388 = 5000 thousandths gives 5.0 V.
    EXPECT_EQ(two.Output(1), 5.0);
    // The 64-register read from CH1's range register reaches 0x0108.
    auto reply = AskRtu(bus, "0203 00C9 0040");
    ASSERT_TRUE(reply);
    // 0x80 is the 128-byte count of 64 registers; the substring covers the header and the first
    // two registers.
    EXPECT_EQ(reply->substr(0, 20), "02 03 80 00 32 00 00");
    // 65 registers run past 0x0108, so the read gets exception 02.
    EXPECT_EQ(WithoutCrc(*AskRtu(bus, "020300C90041")), "02 83 02");
}

TEST(SimAnalogOutput, FaultsAndTheDefaultBus)
{
    CSimBus bus;
    bus.LoadFile(OSTRA_SIM_DIR "/default_bus.txt");
    EXPECT_EQ(AskAscii(bus, "$20M"), "!206359\r");
    EXPECT_EQ(AskAscii(bus, "$2061"), "!20+05.000\r");
    for (size_t i = 0; i < bus.Count(); ++i) {
        // A silent-after count of zero makes the module drop every request from then on.
        if (bus.Module(i).Address() == 0x20) bus.Module(i).Faults().nSilentAfter = 0;
    }
    EXPECT_EQ(AskAscii(bus, "$2061"), std::nullopt);
}

// Outputs are written and read back in the data format of the module's configuration: percent of
// the range, or four hex digits from the range's low end (0000) to its top (FFFF).
TEST(SimAnalogOutput, ValuesFollowTheDataFormat)
{
    CSimBus bus;
    auto& four = static_cast<CSimAnalogOutput&>(bus.Add("6359", 1, 9600));
    four.SetType(0x31);
    four.SetFormat(0x01);
    // In percent format, +025.00 of the 4 to 20 mA type is 8 mA and a bare "100" is the top, 20
    // mA. Anything over 100.00% or with trailing characters is refused.
    ExpectAscii(bus, {{"#010+025.00", ">\r"},
                      {"$0160", "!01+025.00\r"},
                      {"#010100", ">\r"},
                      {"#010+100.01", "?01\r"},
                      {"#010+08.000X", "?01\r"}});
    EXPECT_DOUBLE_EQ(four.Output(0), 20.0);
    auto& one = static_cast<CSimAnalogOutput&>(bus.Add("6358", 2, 9600));
    one.SetType(0x32);
    one.SetFormat(0x02);
    // In hex format only four hex digits are taken, so three digits or an engineering value are
    // refused. 0000 puts the 0 to 10 V type at 0.0.
    ExpectAscii(bus, {{"#02FFFF", ">\r"},
                      {"$026", "!02FFFF\r"},
                      {"#020000", ">\r"},
                      {"$026", "!020000\r"},
                      {"#027FF", "?02\r"},
                      {"#02+05.000", "?02\r"}});
    EXPECT_DOUBLE_EQ(one.Output(0), 0.0);
}
