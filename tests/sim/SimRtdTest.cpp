// The RTD-input modules' poll replies: the three-channel calibrating models answer with channel
// 0's value alone, or with one for each channel, as the bus file or a test chooses.
#include "SimRtd.h"
#include "SimTestUtil.h"

#include <gtest/gtest.h>

TEST(SimRtdPollReplies, ACalibratingModelAnswersWithChannelZerosValueOrWithEveryChannels)
{
    CSimBus bus;
    bus.Load("6380 0x17 9600 ascii type=2C input0=25 input1=50 input2=75\n"
             "4380 0x18 9600 ascii type=2C input0=25 input1=50 input2=75 values=3\n"
             "6300 0x19 9600 ascii type=2C input0=25 input1=50 input2=75\n");
    EXPECT_EQ(AskAscii(bus, "#17"), ">+025.00\r");
    EXPECT_EQ(AskAscii(bus, "$17A"), ">0055.35\r");
    EXPECT_EQ(AskAscii(bus, "#18"), ">+025.00+050.00+075.00\r");
    EXPECT_EQ(AskAscii(bus, "$18A"), ">0055.350060.700066.05\r");
    bus.ModuleAs<CSimRtd>(0).SetEveryChannelInReply(true);
    EXPECT_EQ(AskAscii(bus, "#17"), ">+025.00+050.00+075.00\r");
    bus.ModuleAs<CSimRtd>(0).SetEveryChannelInReply(false);
    EXPECT_EQ(AskAscii(bus, "#17"), ">+025.00\r");
    // Models without the calibration answer with every channel's value anyway.
    EXPECT_EQ(AskAscii(bus, "#19"), ">+0025.00+0050.00+0075.00\r");
}

TEST(SimRtdPollReplies, TheBusFileTakesOneValueOrEveryChannelsOnACalibratingModelOnly)
{
    CSimBus ok;
    ok.Load("6380 0x17 9600 ascii values=1\n");
    EXPECT_EQ(AskAscii(ok, "#17")->find('+', 2), std::string::npos);
    for (const char* line : {"6380 1 9600 ascii values=2\n", "6380 1 9600 ascii values=\n",
                             "6300 1 9600 ascii values=3\n"}) {
        CSimBus bus;
        EXPECT_THROW(bus.Load(line), std::runtime_error) << line;
    }
}
