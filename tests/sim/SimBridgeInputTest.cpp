// The bridge-input module's outputs as the bus file sets them.
#include "SimBridgeInput.h"
#include "SimTestUtil.h"

#include <gtest/gtest.h>

// A bus line gives the model, address, baud rate and protocol, followed by options. Here outputs=5
// appears as the digit 5 in the DI reply.
TEST(SimBridgeBusFile, TheBusFileSetsTheOutputs)
{
    CSimBus bus;
    bus.Load("6387 6 9600 ascii outputs=5\n");
    EXPECT_EQ(bus.ModuleAs<CSimBridgeInput>(0).Outputs(), 0x5);
    EXPECT_EQ(AskAscii(bus, "@06DI"), "!0600500\r");
    // Out-of-range, non-numeric, fractional and empty outputs values each make Load throw.
    for (const char* line : {"6387 6 9600 ascii outputs=16\n", "6387 6 9600 ascii outputs=x\n",
                             "6387 6 9600 ascii outputs=1.5\n", "6387 6 9600 ascii outputs=\n"}) {
        CSimBus other;
        EXPECT_THROW(other.Load(line), std::runtime_error) << line;
    }
}
