// The power meters as both power-meter dialogs see them: the reading groups over ASCII and as
// holding registers, PT and CT ratios, the 6539's digital I/O and the protocol switches.
#include "SimPowerMeter.h"
#include "SimTestUtil.h"

#include <gtest/gtest.h>

namespace {

// A 6539 at 0x40 and a 6530 at 0x41, with readings that exercise the edges of each raw form.
class SimPowerMeterTest : public ::testing::Test {
protected:
    // Both meters start at 9600 baud in ASCII, and the 6539 is module 0.
    void SetUp() override
    {
        bus.Add("6539", 0x40, 9600);
        bus.Add("6530", 0x41, 9600);
        struct {
            int quantity;
            double value;
        } readings[] = {
            {kSimV1, 230.06},    {kSimV2, 0.0},    {kSimV3, 655.35},     {kSimI1, 0.5},
            {kSimI2, 65.535},    {kSimI3, 1.0},    {kSimIn, 0.2},        {kSimP1, -1.0},
            {kSimP2, 1.0},       {kSimP3, 0.0},    {kSimP, -10.0},       {kSimQ1, 3276.7},
            {kSimQ2, -3276.8},   {kSimQ3, 0.1},    {kSimQ, 214748364.7}, {kSimS1, 1.0},
            {kSimS2, 2.0},       {kSimS3, 3.0},    {kSimS, 6.0},         {kSimPF1, 1.0},
            {kSimPF2, -0.5},     {kSimPF3, 0.0},   {kSimF, 50.0},        {kSimEpi, 4294.967196},
            {kSimEpo, 0.065536}, {kSimEQind, 0.0}, {kSimEQcap, 1.0},
        };
        // Every reading is set on each of the two meters.
        for (auto& m : {&Meter(0), &Meter(1)})
            for (auto r : readings) m->SetInput(r.quantity, r.value);
    }
    // Gives module i of the bus as a power meter.
    CSimPowerMeter& Meter(size_t i) { return bus.ModuleAs<CSimPowerMeter>(i); }
    CSimBus bus;
};

} // namespace

TEST_F(SimPowerMeterTest, AsciiGroupsAndRegistersCarryTheSameRawValues)
{
    // Each raw form has its own scale. Voltages count hundredths, so 230.06 becomes 0x59DE = 23006
    // and 655.35 the top value 0xFFFF, and currents count thousandths, so 0.5 becomes 0x01F4. P1
    // of -1.0 becomes 0xFFF6, which is -10 tenths, and the total P of -10.0 fills two registers as
    // 0xFFFFFF9C.
    struct Case {
        const char* ascii;
        const char* rtu;
        const char* data;
    } cases[] = {
        {"#40A", "400303000007", "59DE0000FFFF01F4FFFF03E800C8"},
        {"#40B", "400303070005", "FFF6000A0000FFFFFF9C"},
        {"#40C", "4003030C0005", "7FFF80000001 7FFFFFFF"},
        {"#40D", "400303110005", "000A0014001E0000003C"},
        {"#40E", "400303160004", "2710EC7800001388"},
        {"#40F", "4003031A0008", "FFFFFF9C0001000000000000000F4240"},
    };
    // Each group also sits in holding registers from 0x0300 on: A at 0x0300 for 7 registers, B at
    // 0x0307 for 5, and so on to F at 0x031A for 8.
    for (const Case& c : cases) {
        std::string data = c.data;
        // The spaces in the table only separate fields and are removed before the comparison.
        data.erase(std::remove(data.begin(), data.end(), ' '), data.end());
        EXPECT_EQ(AskAscii(bus, c.ascii), ">" + data + "\r") << c.ascii;
    }
    // Only meter 0 switches to RTU, after the ASCII loop has run.
    Meter(0).SetProtocol(ESimProtocol::Rtu);
    for (const Case& c : cases) {
        std::string data = c.data;
        data.erase(std::remove(data.begin(), data.end(), ' '), data.end());
        std::string bytes = *SimBytesFromHex(data);
        // The expected reply is address 0x40, function 3, the byte count and then the same raw
        // words.
        EXPECT_EQ(WithoutCrc(*AskRtu(bus, c.rtu)),
                  SimHexBytes(std::string("\x40\x03", 2) + static_cast<char>(bytes.size()) + bytes))
            << c.rtu;
    }
    // The whole block at once, and nothing outside it.
    EXPECT_EQ(AskRtu(bus, "400303000022")->substr(0, 8), "40 03 44");
    EXPECT_EQ(WithoutCrc(*AskRtu(bus, "400303000023")), "40 83 02");
    EXPECT_EQ(WithoutCrc(*AskRtu(bus, "400300000003")), "40 83 02");
}

// The ratio requests go without the checksum; a meter whose checksum is on takes them so (or with
// the digits) and ends its replies in its digits ("!0100644C", "!0182").
TEST_F(SimPowerMeterTest, ChecksumFramesTheGroupsAndTheRatioRequestsGoWithoutIt)
{
    Meter(0).SetChecksum(true);
    std::string request = "#40A" + SimAsciiChecksum("#40A");
    std::string reply = ">59DE0000FFFF01F4FFFF03E800C8";
    EXPECT_EQ(AskAscii(bus, request), reply + SimAsciiChecksum(reply) + "\r");
    // With checksum on, a group request without digits gets silence.
    EXPECT_EQ(AskAscii(bus, "#40A"), std::nullopt);
    // Ratio reads and writes are taken without digits, yet their replies still end in digits.
    EXPECT_EQ(AskAscii(bus, "$403"), "!400001" + SimAsciiChecksum("!400001") + "\r");
    EXPECT_EQ(AskAscii(bus, "$4050064"), "!40" + SimAsciiChecksum("!40") + "\r");
    EXPECT_EQ(Meter(0).PtRatio(), 100);
    EXPECT_EQ(AskAscii(bus, "$404" + SimAsciiChecksum("$404")),
              "!400001" + SimAsciiChecksum("!400001") + "\r");
    EXPECT_EQ(AskAscii(bus, "$40500C8" + SimAsciiChecksum("$40500C8")),
              "!40" + SimAsciiChecksum("!40") + "\r");
    // 0x00C8 from the signed write gives 200.
    EXPECT_EQ(Meter(0).PtRatio(), 200);
    // A plain request of another shape is no ratio request: it needs its digits.
    EXPECT_EQ(AskAscii(bus, "$4050"), std::nullopt);
}

TEST_F(SimPowerMeterTest, PtAndCtRatiosAreReadAndSetInFourHexDigitsOfEitherCase)
{
    struct Case {
        const char* request;
        const char* reply;
    } cases[] = {
        {"$403", "!400001"}, {"$404", "!400001"}, {"$4050064", "!40"}, {"$403", "!400064"},
        {"$406ffff", "!40"}, {"$404", "!40FFFF"}, {"$4050", "?40"},    {"$40510000", "?40"},
        {"$4050G00", "?40"}, {"$40500-1", "?40"}, {"$4033", "?40"},    {"$403", "!400064"},
        {"$4150005", "!41"}, {"$413", "!410005"},
    };
    // "$403" reads PT, "$404" reads CT, "$405" sets PT and "$406" sets CT, each from exactly four
    // hex digits. Lower case is accepted, so "ffff" sets CT to 0xFFFF. A short, five-digit,
    // non-hex or signed value is refused, as is "$4033".
    for (const Case& c : cases)
        EXPECT_EQ(AskAscii(bus, c.request), std::string(c.reply) + "\r") << c.request;
    EXPECT_EQ(Meter(0).CtRatio(), 0xFFFF);
}

TEST_F(SimPowerMeterTest, TheDigitalIoOfThe6539)
{
    struct Case {
        const char* request;
        const char* reply;
    } cases[] = {
        {"@40S", "!4010"}, {"@40O1", "!40"}, {"@40S", "!4011"}, {"@40O3", "!40"}, {"@40S", "!4013"},
        {"@40O4", "?40"},  {"@40O", "?40"},  {"@40S", "!4013"}, {"@41S", "?41"},  {"@41O1", "?41"},
    };
    // The second digit of the status follows the outputs as they become 1 and 3. O4 and a bare O
    // are refused, and the 6530 at 0x41 has no digital I/O at all.
    for (const Case& c : cases)
        EXPECT_EQ(AskAscii(bus, c.request), std::string(c.reply) + "\r") << c.request;
    Meter(0).SetDigitalInput(0, true);
    // Setting input 0 turns the first digit from 1 to 0, while the outputs stay at 3.
    EXPECT_EQ(AskAscii(bus, "@40S"), "!4003\r");
    EXPECT_EQ(Meter(0).Outputs(), 3);
}

TEST_F(SimPowerMeterTest, ConfigurationKeepsAsciiWithType01AndSwitchesToRtuSilentlyWith02)
{
    // The adjacent literals join into "%4042010600": address 40 to 42, type 01, baud code 06,
    // format 00. With type 01 the meter stays on ASCII.
    EXPECT_EQ(AskAscii(bus, "%40420106"
                            "00"),
              "!42\r");
    EXPECT_EQ(Meter(0).Address(), 0x42);
    // A new baud rate or checksum needs INIT*, with either type.
    EXPECT_EQ(AskAscii(bus, "%4242010740"), "?42\r");
    EXPECT_EQ(AskAscii(bus, "%4242020640"), "?42\r");
    EXPECT_EQ(AskAscii(bus, "%4242030600"), "?42\r");
    EXPECT_EQ(Meter(0).Protocol(), ESimProtocol::Ascii);
    // Type 02 switches to RTU at the new address 43 without an ASCII reply, and the stored type
    // stays 01.
    EXPECT_EQ(AskAscii(bus, "%4243020600"), std::nullopt);
    EXPECT_EQ(Meter(0).Protocol(), ESimProtocol::Rtu);
    EXPECT_EQ(Meter(0).Address(), 0x43);
    EXPECT_EQ(Meter(0).Type(), 0x01);
    // Over RTU: a new address, then back to ASCII through 0x080D.
    EXPECT_EQ(WithoutCrc(*AskRtu(bus, "430608120044")), "43 06 08 12 00 44");
    // Writing address 0 to register 0x0812 is refused with exception 03.
    EXPECT_EQ(WithoutCrc(*AskRtu(bus, "440608120000")), "44 86 03");
    // Writing 1 to register 0x080D returns the meter to ASCII, where it then answers at 0x44.
    EXPECT_EQ(WithoutCrc(*AskRtu(bus, "4406080D0001")), "44 06 08 0D 00 01");
    EXPECT_EQ(AskAscii(bus, "$442"), "!44010600\r");
}

TEST(SimPowerMeterBus, TheDefaultBusHasA6539At0x40)
{
    CSimBus bus;
    bus.LoadFile(OSTRA_SIM_DIR "/default_bus.txt");
    EXPECT_EQ(AskAscii(bus, "$40M"), "!406539\r");
    EXPECT_EQ(AskAscii(bus, "$402"), "!40010600\r");
    // The reply is ">" plus the seven 4-digit words of group A plus the carriage return.
    EXPECT_EQ(AskAscii(bus, "#40A")->size(), 1u + 7 * 4 + 1);
    EXPECT_EQ(AskAscii(bus, "@40S"), "!4010\r");
}

TEST(SimPowerMeterBus, TheBusFileSetsTheOutputsOfThe6539)
{
    CSimBus bus;
    bus.Load("6539 1 9600 ascii outputs=2\n");
    EXPECT_EQ(bus.ModuleAs<CSimPowerMeter>(0).Outputs(), 2);
    // outputs=2 shows up in the second status digit.
    EXPECT_EQ(AskAscii(bus, "@01S"), "!0112\r");
    // Both 4 and -1 are refused as output values.
    for (const char* line : {"6539 1 9600 ascii outputs=4\n", "6539 1 9600 ascii outputs=-1\n"}) {
        CSimBus other;
        EXPECT_THROW(other.Load(line), std::runtime_error) << line;
    }
}

TEST(SimPowerMeterBus, TheBusFileSetsTheRatios)
{
    CSimBus bus;
    bus.Load("6530 1 9600 ascii pt=1234 ct=0\n");
    EXPECT_EQ(bus.ModuleAs<CSimPowerMeter>(0).PtRatio(), 1234);
    EXPECT_EQ(bus.ModuleAs<CSimPowerMeter>(0).CtRatio(), 0);
    // Loading fails for a value above 16 bits, a non-number, an empty value, and a ratio given to
    // a model that is not a power meter.
    for (const char* line : {"6530 1 9600 ascii pt=65536\n", "6530 1 9600 ascii ct=x\n",
                             "6530 1 9600 ascii pt=\n", "6384 1 9600 ascii pt=1\n"}) {
        CSimBus other;
        EXPECT_THROW(other.Load(line), std::runtime_error) << line;
    }
}
