// modsim on a pseudo-terminal, spoken to through the real link libraries as the program does.
#include "Modsim.h"
#include "Portix_rtu.h"
#include "PtyPair.h"
#include "SimCodec.h"
#include "uart.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Each exchange waits at most this many milliseconds for a reply, both in the link calls and in
// the raw poll loop of the last test.
constexpr WORD kTimeoutMs = 2000;

} // namespace

TEST(SimEndToEnd, AModuleAt9600AnswersThroughUartAndIsSilentAt19200)
{
    // The bus text has one 6384 at address 1, at 9600 baud, in ASCII, with type 08 and format 00.
    // These settings come back in the "$012" reply "!01080600", where 06 is the baud code for
    // 9600.
    CModsim sim("# one module\n6384 1 9600 ascii type=08 format=00\n", OSTRA_BIN_DIR);
    // An empty slave path means the simulator gave no pseudo-terminal, so nothing below could
    // reach it.
    ASSERT_FALSE(sim.Slave().empty());
    CScopedComPort com(1, sim.Slave());
    char reply[200] = {};
    WORD length = 0;

    ASSERT_EQ(Open_ComAscii(1, 9600, 8, 0, 0), UART_OK);
    EXPECT_EQ(Send_Receive_Ascii(1, "$01M", reply, kTimeoutMs, 0, &length), UART_OK);
    EXPECT_STREQ(reply, "!016384");
    EXPECT_EQ(Send_Receive_Ascii(1, "$012", reply, kTimeoutMs, 0, &length), UART_OK);
    EXPECT_STREQ(reply, "!01080600");
    Close_ComAscii(1);

    ASSERT_EQ(Open_ComAscii(1, 19200, 8, 0, 0), UART_OK);
    // The module hears only its own rate, so at 19200 the request is logged but never answered.
    // The 100 ms wait keeps this expected silence short.
    EXPECT_EQ(Send_Receive_Ascii(1, "$01M", reply, 100, 0, &length), UART_NO_REPLY);
    Close_ComAscii(1);

    // The program closes and reopens the port again and again; modsim keeps serving.
    ASSERT_EQ(Open_ComAscii(1, 9600, 8, 0, 0), UART_OK);
    // The sixth argument 1 appends checksum digits, so the line carries "$01MD2", since
    // 0x24+0x30+0x31+0x4D = 0xD2. The module has checksum off and answers "?01".
    EXPECT_EQ(Send_Receive_Ascii(1, "$01M", reply, kTimeoutMs, 1, &length), UART_OK)
        << "with checksum digits the module (checksum off) refuses";
    EXPECT_STREQ(reply, "?01");
    Close_ComAscii(1);

    EXPECT_EQ(sim.Stop(), 0) << "SIGTERM ends it cleanly";
    std::string log = sim.Log();
    // Each log entry begins with the line rate and shows the carriage return escaped as a
    // backslash and r, so each search pins both the rate and the exact bytes.
    EXPECT_NE(log.find(" 9600 req ascii \"$01M\\r\"\n"), std::string::npos) << log;
    EXPECT_NE(log.find(" 9600 rep ascii \"!016384\\r\"\n"), std::string::npos) << log;
    EXPECT_NE(log.find(" 9600 rep ascii \"!01080600\\r\"\n"), std::string::npos) << log;
    EXPECT_NE(log.find(" 19200 req ascii \"$01M\\r\"\n"), std::string::npos) << log;
    // No reply entry of any kind may appear at 19200.
    EXPECT_EQ(log.find(" 19200 rep "), std::string::npos) << log;
    EXPECT_NE(log.find(" 9600 req ascii \"$01MD2\\r\"\n"), std::string::npos) << log;
}

TEST(SimEndToEnd, ModbusProbeThroughPortixRtu)
{
    CModsim sim("6384 2 9600 rtu\n", OSTRA_BIN_DIR);
    ASSERT_FALSE(sim.Slave().empty());
    CScopedComPort com(1, sim.Slave());
    // Open_ComRtu reports success with 1, not with UART_OK.
    ASSERT_EQ(Open_ComRtu(1, 100, 9600, 8, 0, 1), 1);
    const BYTE probe[] = {0x02, 0x03, 0x27, 0x10, 0x00, 0x02};
    BYTE frame[8];
    // frame receives the six probe bytes followed by their two CRC bytes, which the simulator logs
    // as CF 49.
    GetRtuStrCRC(probe, sizeof probe, frame);
    // Static storage keeps the kRtuReplyBufferSize bytes off the stack.
    static BYTE reply[kRtuReplyBufferSize];
    WORD length = 0;
    EXPECT_EQ(Send_Receive_Rtu(1, frame, sizeof frame, reply, 1000, 0, &length), 1);
    // The reply is address 2, function 3 and byte count 4, then the registers 0x6384 and 0x0000,
    // then the reply's CRC.
    EXPECT_EQ(SimHexBytes(std::string(reinterpret_cast<char*>(reply), length)),
              "02 03 04 63 84 00 00 97 5E");
    Close_ComRtu(1);
    EXPECT_EQ(sim.Stop(), 0);
    EXPECT_NE(sim.Log().find(" 9600 req rtu 02 03 27 10 00 02 CF 49\n"), std::string::npos)
        << sim.Log();
}

TEST(SimEndToEnd, HangUpFaultClosesTheLine)
{
    CModsim sim("6384 1 9600 ascii hangup=on\n", OSTRA_BIN_DIR);
    ASSERT_FALSE(sim.Slave().empty());
    CScopedComPort com(1, sim.Slave());
    char reply[200] = {};
    WORD length = 0;
    ASSERT_EQ(Open_ComAscii(1, 9600, 8, 0, 0), UART_OK);
    // With hangup=on the module drops the line instead of answering, and the link reports this as
    // UART_LINE_LOST.
    EXPECT_EQ(Send_Receive_Ascii(1, "$01M", reply, kTimeoutMs, 0, &length), UART_LINE_LOST);
    Close_ComAscii(1);
    EXPECT_EQ(sim.Stop(5000), 0) << "modsim ends by itself once the line is gone";
    EXPECT_NE(sim.Log().find("line closed"), std::string::npos) << sim.Log();
}

// A Modbus master that sends its next request before modsim has read the last: two requests come
// in one read, and each is answered, in order.
TEST(SimEndToEnd, TwoRequestsInOneWriteAreBothAnswered)
{
    // Two modules share the line, so in the second case the ASCII command reaches the 6384 at
    // address 1 while the Modbus frames go to the RTU module at address 2.
    CModsim sim("6384 1 9600 ascii type=08 format=00\n6384 2 9600 rtu\n", OSTRA_BIN_DIR);
    ASSERT_FALSE(sim.Slave().empty());
    const std::string probe = SimAppendCrc(*SimBytesFromHex("020327100002"));
    const std::string probeReply = SimAppendCrc(*SimBytesFromHex("02030463840000"));
    // This reads register 0x0812 of address 2, and its reply carries the value 0x0002.
    const std::string address = SimAppendCrc(*SimBytesFromHex("020308120001"));
    const std::string addressReply = SimAppendCrc(*SimBytesFromHex("0203020002"));
    struct Case {
        const char* what;
        std::string burst;
        std::string replies;
    } cases[] = {
        {"two Modbus requests", probe + address, probeReply + addressReply},
        {"a Modbus request and an ASCII command", probe + "$01M\r", probeReply + "!016384\r"},
    };
    // The slave is opened directly, not through the link libraries, so that a whole burst can go
    // out in a single write.
    int fd = open(sim.Slave().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    termios tio{};
    tcgetattr(fd, &tio);
    // Raw mode stops the terminal driver from translating carriage returns and other control bytes
    // in the binary frames. The speed is 9600 because the modules answer only at their own rate.
    cfmakeraw(&tio);
    cfsetispeed(&tio, B9600);
    cfsetospeed(&tio, B9600);
    tcsetattr(fd, TCSANOW, &tio);
    for (const Case& c : cases) {
        ASSERT_EQ(write(fd, c.burst.data(), c.burst.size()), static_cast<ssize_t>(c.burst.size()));
        std::string received;
        char buffer[64];
        pollfd p{fd, POLLIN, 0};
        // Reading stops once as many bytes as expected have arrived or the line stays quiet for
        // kTimeoutMs. A short or overlong result then shows up in the comparison.
        while (received.size() < c.replies.size() && poll(&p, 1, kTimeoutMs) > 0) {
            ssize_t n = read(fd, buffer, sizeof buffer);
            if (n <= 0) break;
            received.append(buffer, static_cast<size_t>(n));
        }
        // Comparing hex renderings keeps binary bytes readable in a failure message.
        EXPECT_EQ(SimHexBytes(received), SimHexBytes(c.replies)) << c.what;
    }
    close(fd);
    EXPECT_EQ(sim.Stop(), 0);
}
