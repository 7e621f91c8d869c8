// Writes of the two digital I/O dialogs that the every-write table does not show: two coil writes
// asked before one tick leave every lamp as the module holds it, a newer click on the outputs
// replaces a write that waits, either acknowledgement takes a write whose reply nothing tests, and
// a lamp shows the click while its write waits.
#include "DioFixture.h"
#include "Presses.h"
#include "QuotedLine.h"
#include "digital_io/M6373.h"
#include "digital_io/M6373Modbus.h"

#include <algorithm>
#include <functional>
#include <memory>

namespace {

class M6373Writes : public CDioFixture {};

} // namespace

// Two coils written before one tick both reach the module, and the lamps show the module's
// outputs, the one between them dark.
TEST_F(M6373Writes, TwoCoilsWrittenInOneTickShowTheModulesOutputs)
{
    CSimDigitalIo& coils = FreshModule("6373", ESimProtocol::Rtu);
    CM6373Modbus rtu;
    Block("01", "6373");
    rtu.Create(IDD_M6373_MODBUS);
    Tick(rtu, 3);
    ClickDoLamp(rtu, 0);
    ClickDoLamp(rtu, 2);
    Tick(rtu, 6);
    EXPECT_EQ(coils.Outputs(), 0x5);
    EXPECT_EQ(Lamps(rtu, true).substr(0, 3), "RWR");
    rtu.OnCancel();
}

// A newer click on the outputs replaces a write that waits: only the latest state goes out.
TEST_F(M6373Writes, ANewerClickReplacesTheWaitingWriteOfTheOutputs)
{
    CSimDigitalIo& module = FreshModule("6373");
    CM6373 dlg;
    Block("01", "6373");
    dlg.Create(IDD_M6373);
    Tick(dlg, 2);
    TakeRequests();
    ClickDoLamp(dlg, 0);
    ClickDoLamp(dlg, 1);
    Tick(dlg, 3);
    std::vector<std::string> wire = TakeRequests();
    EXPECT_EQ(std::ranges::count(wire, "@011"), 0);
    EXPECT_EQ(std::ranges::count(wire, "@013"), 1);
    EXPECT_EQ(module.Outputs(), 0x3);
    dlg.OnCancel();
}

// Where nothing tests a write's reply, "!" and the address and ">" both take it: the write goes out
// once, whichever of the two the module answers.
TEST_F(M6373Writes, AWriteWhoseReplyNothingTestsIsTakenByEitherAcknowledgement)
{
    auto lamp0 = [](CDialog& dlg) { ClickDoLamp(dlg, 0); };
    struct Case {
        const char* what;
        const char* model;
        std::function<void(CDialog&)> ask;
        const char* write;
    } cases[] = {
        {"outputs", "6373", lamp0, "@011"},
        {"outputs in the 6322's form", "6322", lamp0, "#010001"},
        {"counter clear", "6373", Clicks(DioChannelControls[1].nClear), "$01C1"},
        {"latch clear", "6373", Clicks(IDC_DIO_CLEAR_LATCH), "$01C"},
    };
    for (const Case& c : cases) {
        for (const char* reply : {">", "!01"}) {
            SCOPED_TRACE(std::string(c.what) + " answered " + reply);
            FreshModule(c.model);
            CQuotedLine line(c.write, reply, 1000);
            CM6373 dlg;
            Block("01", c.model);
            dlg.Create(IDD_M6373);
            Tick(dlg, 2);
            TakeRequests();
            c.ask(dlg);
            Tick(dlg, 8);
            EXPECT_EQ(std::ranges::count(TakeRequests(), c.write), 1);
            dlg.OnCancel();
        }
    }
}

// While a write of the outputs waits for a module that does not answer, the lamp shows the state
// the click asked for, and still once the module has taken it: the operator has no cause to click
// again (a second click would switch the output back off).
TEST_F(M6373Writes, ALampShowsTheClickWhileItsWriteWaits)
{
    for (ESimProtocol protocol : {ESimProtocol::Ascii, ESimProtocol::Rtu}) {
        bool rtu = protocol == ESimProtocol::Rtu;
        SCOPED_TRACE(rtu ? "Modbus RTU" : "ASCII");
        CSimDigitalIo& module = FreshModule("6373", protocol);
        Block("01", "6373");
        std::unique_ptr<CDialog> dlg;
        if (rtu)
            dlg = std::make_unique<CM6373Modbus>();
        else
            dlg = std::make_unique<CM6373>();
        dlg->Create(rtu ? IDD_M6373_MODBUS : IDD_M6373);
        Tick(*dlg, 3);
        ASSERT_EQ(Lamps(*dlg, true).substr(0, 5), "WWWWG");
        module.Faults().nSilentAfter = 0;
        ClickDoLamp(*dlg, 0);
        EXPECT_EQ(Lamps(*dlg, true).substr(0, 5), "RWWWG");
        Tick(*dlg, 4);
        EXPECT_EQ(Lamps(*dlg, true).substr(0, 5), "RWWWG");
        module.Faults() = {};
        Tick(*dlg, 6);
        EXPECT_EQ(module.Outputs(), 0x1);
        EXPECT_EQ(Lamps(*dlg, true).substr(0, 5), "RWWWG");
        dlg->OnCancel();
    }
}
