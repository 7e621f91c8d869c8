// The simulator's framing and the identity every model shares: checksum, CRC, who hears a request,
// the configuration command and its refusals, INIT, the Modbus probes and exceptions.
#include "SimFramer.h"
#include "SimRegistry.h"
#include "SimTestUtil.h"

#include <gtest/gtest.h>

TEST(SimCodec, ChecksumAndCrcMatchTheProtocolValues)
{
    // Both values are the byte sum of the characters modulo 256, written as two upper-case hex
    // digits: 0x24+0x30+0x30+0x4D = 0xD1 and 0x23+0x30+0x31 = 0x84.
    EXPECT_EQ(SimAsciiChecksum("$00M"), "D1");
    EXPECT_EQ(SimAsciiChecksum("#01"), "84");
    // The Modbus CRC-16 is appended low byte first.
    EXPECT_EQ(SimHexBytes(SimAppendCrc(*SimBytesFromHex("01030000000A"))),
              "01 03 00 00 00 0A C5 CD");
    // Each byte renders as two digits and a space, so offset 27 skips the nine data bytes and
    // leaves the CRC. 0x4B37 is the standard check value for "123456789", sent as 37 4B.
    EXPECT_EQ(SimHexBytes(SimAppendCrc("123456789")).substr(27), "37 4B");
    EXPECT_TRUE(SimCrcValid(SimAppendCrc("\x01\x03")));
    // A CRC taken over other bytes fails here. A single byte is too short to hold a CRC at all.
    EXPECT_FALSE(SimCrcValid("\x01\x03\xC5\xCD"));
    EXPECT_FALSE(SimCrcValid("\x01"));
}

TEST(SimCodec, ModelWordIsTheNameAsNibbles)
{
    // The four digits of the model name become the four nibbles of the word, and a letter suffix,
    // as in 9384P, is dropped. A name that no model answers to yields no module.
    EXPECT_EQ(SimCreateModule("6384")->ModelWord(), 0x6384);
    EXPECT_EQ(SimCreateModule("9384P")->ModelWord(), 0x9384);
    EXPECT_EQ(SimCreateModule("6387")->ModelWord(), 0x6387);
    EXPECT_EQ(SimCreateModule("4384"), nullptr);
}

// A 6384 at address 1, 9600 baud, even parity, ASCII; and its RTU twin at address 2.
class SimHearing : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Parity 1 matches the fixture's line "even", so both modules hear requests sent on it.
        bus.Add("6384", 1, 9600).SetParity(1);
        bus.Add("6384", 2, 9600, ESimProtocol::Rtu).SetParity(1);
    }
    CSimBus bus;
    // The three fields are rate, parity and data bits, in the order the cases below use.
    const SSimLine even{9600, 1, 8};
};

TEST_F(SimHearing, AModuleAnswersOnlyAtItsAddressRateParityAndProtocol)
{
    struct Case {
        const char* what;
        std::string_view request;
        SSimLine line;
        bool answered;
    } cases[] = {
        {"own settings", "$01M", {9600, 1, 8}, true},
        {"parity unknown to the transport", "$01M", {9600, -1, 8}, true},
        {"other address", "$03M", {9600, 1, 8}, false},
        {"other rate", "$01M", {19200, 1, 8}, false},
        {"other parity", "$01M", {9600, 0, 8}, false},
        {"seven data bits", "$01M", {9600, 1, 7}, false},
        {"the RTU module's address in ASCII", "$02M", {9600, 1, 8}, false},
        {"no lead character", "01M", {9600, 1, 8}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AskAscii(bus, c.request, c.line).has_value(), c.answered) << c.what;
    EXPECT_EQ(AskAscii(bus, "$01M", even), "!016384\r");
    // RTU requests are given as hex without their CRC, while the expected replies include theirs.
    EXPECT_TRUE(AskRtu(bus, "0203000D0001", even));
    EXPECT_FALSE(AskRtu(bus, "0103000D0001", even)) << "the ASCII module ignores RTU";
    EXPECT_FALSE(AskRtu(bus, "0203000D0001", {19200, 1, 8}));
}

TEST_F(SimHearing, ChecksumOnGuardsRequestsAndSignsReplies)
{
    bus.Module(0).SetChecksum(true);
    // With checksum on, a request without correct upper-case digits gets silence, not a refusal.
    EXPECT_EQ(AskAscii(bus, "$01M", even), std::nullopt) << "digits missing";
    EXPECT_EQ(AskAscii(bus, "$01M00", even), std::nullopt) << "digits wrong";
    EXPECT_EQ(AskAscii(bus, "$01Mb9", even), std::nullopt) << "digits in lower case";
    std::string reply = "!016384";
    EXPECT_EQ(AskAscii(bus, "$01M" + SimAsciiChecksum("$01M"), even),
              reply + SimAsciiChecksum(reply) + "\r");
    // Bit 6 is 0x40, so format 00 reads as 40 while checksum is on.
    EXPECT_EQ(AskAscii(bus, "$012" + SimAsciiChecksum("$012"), even),
              "!01080640" + SimAsciiChecksum("!01080640") + "\r")
        << "bit 6 of the format byte shows the checksum";
    // An unknown command is still refused with "?01", and the refusal carries digits too.
    EXPECT_EQ(AskAscii(bus, "$01X" + SimAsciiChecksum("$01X"), even),
              "?01" + SimAsciiChecksum("?01") + "\r");
}

TEST_F(SimHearing, ConfigurationChangesAddressTypeAndFormat)
{
    // The fields are current address 01, new address 11, type 0A, baud code 06 and format 02. The
    // reply already comes from the new address.
    EXPECT_EQ(AskAscii(bus, "%01110A0602", even), "!11\r");
    CSimModule& m = bus.Module(0);
    EXPECT_EQ(m.Address(), 0x11);
    EXPECT_EQ(m.Type(), 0x0A);
    EXPECT_EQ(m.Format(), 0x02);
    // After the address change the old address is no longer heard.
    EXPECT_EQ(AskAscii(bus, "$01M", even), std::nullopt);
    EXPECT_EQ(AskAscii(bus, "$112", even), "!110A0602\r");
}

TEST_F(SimHearing, ConfigurationRefusals)
{
    struct Case {
        const char* what;
        std::string_view command;
    } cases[] = {
        {"new baud rate outside INIT", "%0101080700"},
        {"checksum on outside INIT", "%0101080640"},
        {"type the model does not have", "%0101200600"},
        {"per-channel type on a one-range model", "%0101FF0600"},
        {"baud code outside the table", "%01010B0B00"},
        {"data format 3", "%0101080603"},
        {"non-hex field", "%01010G0600"},
        {"short", "%01010806"},
    };
    for (const Case& c : cases) {
        // A refusal must leave the module as it was, so the status read after each one must still
        // give type 08, baud code 06 and format 00.
        EXPECT_EQ(AskAscii(bus, c.command, even), "?01\r") << c.what;
        EXPECT_EQ(AskAscii(bus, "$012", even), "!01080600\r") << c.what << " changed nothing";
    }
}

TEST_F(SimHearing, InitStateAnswersAtAddress00And9600AndTakesBaudAndChecksum)
{
    CSimModule& m = bus.Module(0);
    m.SetChecksum(true);
    m.SetBaud(19200);
    // In INIT the module listens at address 00, at 9600 baud and parity 0, whatever its settings,
    // and expects no checksum digits.
    m.SetInit(true);
    const SSimLine init{9600, 0, 8};
    EXPECT_EQ(AskAscii(bus, "$01M", even), std::nullopt);
    EXPECT_EQ(AskAscii(bus, "$00M", init), "!006384\r") << "no checksum digits in INIT";
    // 07 is the baud code of the configured 19200, and 40 is the checksum bit.
    EXPECT_EQ(AskAscii(bus, "$002", init), "!00080740\r") << "the configured rate and checksum";
    // The new address 05, baud code 08 and format 00 take effect when INIT ends, giving 38400 baud
    // with checksum off.
    EXPECT_EQ(AskAscii(bus, "%0005080800", init), "!05\r");
    m.SetInit(false);
    EXPECT_EQ(m.Baud(), 38400u);
    EXPECT_FALSE(m.Checksum());
    EXPECT_EQ(AskAscii(bus, "$05M", {38400, 1, 8}), "!056384\r");
}

TEST_F(SimHearing, ModbusProbesReportTheModelNumber)
{
    // Register 0x2710 yields two registers: the model word 0x6384 and zero.
    EXPECT_EQ(AskRtu(bus, "020327100002", even), "02 03 04 63 84 00 00 97 5E");
    EXPECT_EQ(WithoutCrc(*AskRtu(bus, "020300D20002", even)), "02 03 04 63 84 00 00");
    // Once kSimProbe00D2 is set, the 0x2710 probe gets exception 02 while 0x00D2 still answers.
    bus.Module(1).SetProbeRegisters(kSimProbe00D2);
    EXPECT_EQ(WithoutCrc(*AskRtu(bus, "020327100002", even)), "02 83 02");
    EXPECT_EQ(WithoutCrc(*AskRtu(bus, "020300D20002", even)), "02 03 04 63 84 00 00");
}

TEST_F(SimHearing, ModbusExceptionsAndSilence)
{
    struct Case {
        const char* what;
        std::string_view request;
        std::optional<std::string> reply;
    } cases[] = {
        {"unknown register", "020301000001", "02 83 02"},
        {"read running into an unknown register", "020300060004", "02 83 02"},
        {"count 0", "020300000000", "02 83 03"},
        {"count above 125", "02030000007E", "02 83 03"},
        {"unknown function", "021000000001", "02 90 01"},
        {"write to a probe register", "020627100001", "02 86 02"},
        {"protocol value 2", "0206080D0002", "02 86 03"},
        {"slave address 0", "020608120000", "02 86 03"},
        {"short frame", "0203000000", "02 83 03"},
        {"other address", "030300000001", std::nullopt},
        {"broadcast", "000300000001", std::nullopt},
    };
    // An exception reply has the function code with bit 7 set, then a code. Code 02 marks an
    // address outside the map, 03 a bad value, count or length, and 01 an unknown function. A
    // count of 0x7E (126) is over the limit of 125. Another address and broadcast reads get no
    // reply.
    for (const Case& c : cases) {
        auto reply = AskRtu(bus, c.request, even);
        EXPECT_EQ(reply ? std::optional(WithoutCrc(*reply)) : std::nullopt, c.reply) << c.what;
    }
    std::string bad = SimAppendCrc(*SimBytesFromHex("020300000001"));
    // Flipping the low bit of the last byte keeps the length but breaks the CRC, and such a frame
    // is dropped without a reply.
    bad.back() ^= 1;
    EXPECT_FALSE(bus.Exchange(ESimProtocol::Rtu, even, bad, 0)) << "bad CRC";
}

TEST_F(SimHearing, ABroadcastWriteIsCarriedOutUnanswered)
{
    // A broadcast write stores 0x000F in register 0x00DC of the module at address 2 without
    // replying, as the read after it shows.
    EXPECT_FALSE(AskRtu(bus, "000600DC000F", even));
    EXPECT_EQ(WithoutCrc(*AskRtu(bus, "020300DC0001", even)), "02 03 02 00 0F");
}

TEST_F(SimHearing, CollidingRepliesGarbleEachOther)
{
    // A second module at address 1 answers the same request, and the overlapping replies come back
    // as neither module's own.
    bus.Add("6387", 1, 9600).SetParity(1);
    auto reply = AskAscii(bus, "$012", even);
    ASSERT_TRUE(reply);
    EXPECT_NE(*reply, "!01080600\r");
    EXPECT_NE(*reply, "!01010600\r");
}

TEST(SimFaults, EachFaultChangesWhatGoesOnTheLine)
{
    CSimBus bus;
    CSimModule& m = bus.Add("6384", 1, 9600);
    // Each fault is tried alone. Assigning {} clears them all before the next one is set.
    m.Faults().nCutTo = 4;
    // The reply is cut after four characters and loses its carriage return.
    EXPECT_EQ(AskAscii(bus, "$01M"), "!016");
    m.Faults() = {};
    m.Faults().nLongTo = 250;
    auto longReply = AskAscii(bus, "$01M");
    // The reply is padded to 250 characters plus the carriage return, with the real reply at its
    // head.
    EXPECT_EQ(longReply->size(), 251u);
    EXPECT_EQ(longReply->substr(0, 7), "!016384");
    EXPECT_EQ(longReply->back(), '\r');
    m.Faults() = {};
    m.Faults().nGarbage = 20;
    auto garbage = AskAscii(bus, "$01M");
    EXPECT_EQ(garbage->size(), 21u);
    // The reply is twenty garbage characters and then the carriage return.
    EXPECT_EQ(garbage->find('\r'), 20u);
    m.Faults() = {};
    m.Faults().dwDelayMs = 300;
    // The delay is reported in the dwDelayMs field of the Exchange result.
    EXPECT_EQ(bus.Exchange(ESimProtocol::Ascii, {}, "$01M", 0)->dwDelayMs, 300u);
    m.Faults() = {};
    // The module gives two answers, then silence from the third request on.
    m.Faults().nSilentAfter = 2;
    EXPECT_TRUE(AskAscii(bus, "$01M"));
    EXPECT_TRUE(AskAscii(bus, "$01M"));
    EXPECT_FALSE(AskAscii(bus, "$01M"));
    m.Faults() = {};
    m.Faults().bBlank = true;
    EXPECT_EQ(AskAscii(bus, "$01M"), "\r") << "the carriage return alone";
    CSimModule& rtu = bus.Add("6384", 2, 9600, ESimProtocol::Rtu);
    rtu.Faults().bBlank = true;
    // The RTU reply is present but empty, which differs from silence.
    EXPECT_EQ(AskRtu(bus, "020327100002"), "") << "an RTU reply is lost";
    m.Faults() = {};
    m.Faults().bHangUp = true;
    // The hang-up is triggered only by requests addressed to the faulty module.
    EXPECT_FALSE(bus.Exchange(ESimProtocol::Ascii, {}, "$02M", 0)) << "only its own requests";
    EXPECT_TRUE(bus.Exchange(ESimProtocol::Ascii, {}, "$01M", 0)->bHangUp);
}

TEST(SimFramer, CutsAsciiAndRtuRequestsAtSilence)
{
    CSimFramer framer;
    // The two pieces arrive with no silence between them, so "#0" and "1\r" join into one command.
    framer.Add("$01M\r#0");
    framer.Add("1\r$02");
    std::string dropped;
    auto requests = framer.Flush(&dropped);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].strBytes, "$01M\r");
    EXPECT_EQ(requests[1].strBytes, "#01\r");
    EXPECT_EQ(requests[1].eProtocol, ESimProtocol::Ascii);
    EXPECT_EQ(dropped, "$02") << "a command without its CR is dropped at the silence";
    EXPECT_TRUE(framer.Empty());

    // An RTU frame to address 0x24 ("$") reading register 0x000D (a CR byte) is still one frame.
    std::string frame = SimAppendCrc(*SimBytesFromHex("2403000D0001"));
    // The frame starts with '$' and holds a CR byte, yet its valid CRC keeps it whole as one RTU
    // frame.
    framer.Add(frame);
    requests = framer.Flush();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].eProtocol, ESimProtocol::Rtu);
    EXPECT_EQ(requests[0].strBytes, frame);
}

// A busy server may read several requests before the line falls silent: each whole request with a
// valid CRC is one, whatever follows it.
TEST(SimFramer, CutsEveryWholeRequestOfOneBurst)
{
    auto frame = [](const char* hex) { return SimAppendCrc(*SimBytesFromHex(hex)); };
    // How a request is taken: "rtu" and its bytes, or the ASCII command.
    auto rtu = [](const std::string& bytes) { return "rtu " + SimHexBytes(bytes); };
    auto ascii = [](const std::string& text) { return "ascii " + text; };
    const std::string read = frame("020327100002");
    // Function 0x01 reads four coils at address 0x31.
    const std::string coils = frame("310100000004");
    const std::string carriageReturn = frame("2403000D0001"); // reads register 0x000D, a CR byte
    // A multiple write carries a byte count, so its length can be told from inside the burst.
    const std::string write = frame("0110000000010200FF");
    const std::string other = frame("022710"); // a function of no fixed length: only when alone
    struct Case {
        const char* what;
        std::string burst;
        std::vector<std::string> requests;
        std::string dropped;
    } cases[] = {
        {"two reads", read + coils, {rtu(read), rtu(coils)}, ""},
        {"a read holding a CR byte and a multiple write",
         carriageReturn + write,
         {rtu(carriageReturn), rtu(write)},
         ""},
        {"a read and a command", read + "$01M\r", {rtu(read), ascii("$01M\r")}, ""},
        {"a command and a read", "$01M\r" + read, {ascii("$01M\r"), rtu(read)}, ""},
        {"another function alone", other, {rtu(other)}, ""},
        {"a read and a cut command", read + "$01", {rtu(read)}, "$01"},
    };
    // A fresh framer is used for each case, so bytes left from one case cannot reach the next.
    for (const Case& c : cases) {
        CSimFramer framer;
        framer.Add(c.burst);
        std::string dropped;
        std::vector<std::string> requests;
        for (const SSimRequest& request : framer.Flush(&dropped)) {
            bool isRtu = request.eProtocol == ESimProtocol::Rtu;
            requests.push_back(isRtu ? rtu(request.strBytes) : ascii(request.strBytes));
        }
        EXPECT_EQ(requests, c.requests) << c.what;
        EXPECT_EQ(dropped, c.dropped) << c.what;
        // Flush leaves the framer empty, whether it returned the bytes as requests or dropped
        // them.
        EXPECT_TRUE(framer.Empty()) << c.what;
    }
}

TEST(SimFramer, GapIsThreeAndAHalfCharacters)
{
    // The gaps are whole milliseconds and grow as the rate falls: 5 ms at 9600 and 33 ms at 1200.
    // At 115200 the gap is still 2 ms, although 3.5 characters take well under a millisecond
    // there.
    EXPECT_EQ(SimFrameGapMs(9600), 5);
    EXPECT_EQ(SimFrameGapMs(1200), 33);
    EXPECT_EQ(SimFrameGapMs(115200), 2);
}
