// The digital slot dialog against the digital slot modules of a simulated rack.
#include "rack/V1327.h"
#include "RackFixture.h"
#include "rack/RackIds.h"

#include "Resource.h"
#include "SpoiltLine.h"
#include "UiDriver.h"

#include <algorithm>
#include <climits>

namespace {

// Lamp row as the operator sees it, channel 15 first: r on, w off, g grey.
std::string Lamps(CDialog& dlg, const int (&ids)[16])
{
    std::string row;
    for (int ch = 15; ch >= 0; --ch) {
        HICON icon = dlg.GetDlgItemAs<CStatic>(ids[ch])->GetIcon();
        row += icon == IDI_LAMP_ON ? 'r' : icon == IDI_LAMP_OFF ? 'w' : 'g';
    }
    return row;
}

// The watchdog boxes, channel 15 first: shown (v) or hidden (-); ticked (x) or not (.).
std::string Boxes(CDialog& dlg, bool visibility)
{
    std::string row;
    for (int ch = 15; ch >= 0; --ch) {
        if (visibility)
            row += dlg.GetDlgItem(rack_dio::kWdtBoxIds[ch])->IsWindowVisible() ? 'v' : '-';
        else
            row += dlg.IsDlgButtonChecked(rack_dio::kWdtBoxIds[ch]) ? 'x' : '.';
    }
    return row;
}

// Slots: 0 1327, 1 1359, 2 1323, 3 1371, 4 1328, 5 1325.
class V1327 : public CRackFixture {
protected:
    V1327() { OpenLine(); }
    void Open(CV1327& dlg, const char* slot, const char* model)
    {
        m_frame.m_strSlotDioParams = {"50", "", slot, "", "", model};
        dlg.Create(IDD_RACK_DIO);
    }
    // Opens on the 1327 in slot 0 and runs the start-up reads and the first poll.
    void OpenPolling()
    {
        Open(m_dlg, "0", "1327");
        Tick(m_dlg, 4);
        TakeRequests();
    }
    CSimDigitalSlot& Module(int slot) { return m_pRack->SlotAs<CSimDigitalSlot>(slot); }
    void ClickLamp(CDialog& dlg, int channel, int modifiers = 0)
    {
        ui::ClickAt(dlg, ui::CentreOf(dlg, rack_dio::kOutputLampIds[channel]), modifiers);
    }

    CV1327 m_dlg;
};

} // namespace

TEST_F(V1327, EachModelShowsItsLampsAndWatchdogBoxes)
{
    Module(0).SetWatchdogPattern(0x8001);
    Module(0).SetInputs(0xFFFF); // a 1327 has no inputs: its input lamps stay grey
    Module(3).SetWatchdogPattern(0x0081);
    Module(4).SetInputs(0xC003);
    Module(5).SetInputs(0xFF81);
    struct Case {
        const char* slot;
        const char* model;
        const char* di;
        const char* out;
        const char* shown;
        const char* ticked;
    } cases[] = {
        {"0", "1327", "gggggggggggggggg", "wwwwwwwwwwwwwwww", "vvvvvvvvvvvvvvvv",
         "x..............x"},
        {"3", "1371", "gggggggggggggggg", "ggggggggwwwwwwww", "--------vvvvvvvv",
         "........x......x"},
        {"4", "1328", "rrwwwwwwwwwwwwrr", "gggggggggggggggg", "----------------",
         "................"},
        {"5", "1325", "ggggggggrwwwwwwr", "gggggggggggggggg", "----------------",
         "................"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        TakeRequests();
        CV1327 dlg;
        Open(dlg, c.slot, c.model);
        EXPECT_EQ(dlg.GetDlgItemText(rack_dio::IDC_MODEL), c.model);
        EXPECT_EQ(Lamps(dlg, rack_dio::kOutputLampIds), "wwwwwwwwwwwwwwww");
        Tick(dlg, 4);
        std::string s = c.slot;
        EXPECT_EQ(TakeRequests(),
                  (std::vector<std::string>{"$50S" + s + "M", "$50XS" + s, "$50S" + s + "6"}));
        EXPECT_EQ(Lamps(dlg, rack_dio::kInputLampIds), c.di);
        EXPECT_EQ(Lamps(dlg, rack_dio::kOutputLampIds), c.out);
        EXPECT_EQ(Boxes(dlg, true), c.shown);
        EXPECT_EQ(Boxes(dlg, false), c.ticked);
        dlg.OnCancel();
        EXPECT_TRUE(m_link.IsAsciiOpen()); // the main unit's line stays open
    }
}

// The 1323's directions go out first, three times at most while nothing answers; the dialog then
// goes on without them, and once the module answers another request they are asked again.
TEST_F(V1327, The1323ReadsItsDirectionsFirstThriceThenGoesOnAndAsksAgain)
{
    Module(2).SetDirections(0x0005); // channels 0 and 2 are inputs
    Module(2).SetInputs(0x0001);
    m_pRack->Faults().nSilentAfter = 0;
    Open(m_dlg, "2", "1323");
    Tick(m_dlg, 4);
    EXPECT_EQ(TakeRequests(), (std::vector<std::string>{"$50S27", "$50S27", "$50S27"}));
    m_pRack->Faults().nSilentAfter = -1;
    Tick(m_dlg, 7);
    EXPECT_EQ(TakeRequests(), (std::vector<std::string>{"$50XS2", "$50S27", "$50S26"}));
    EXPECT_EQ(Lamps(m_dlg, rack_dio::kInputLampIds), "gggggggggggggwgr");
    EXPECT_EQ(Lamps(m_dlg, rack_dio::kOutputLampIds), "wwwwwwwwwwwwwgwg");
    EXPECT_EQ(Boxes(m_dlg, true), "--------vvvvvvvv");
    // A click on a channel that is an input switches nothing.
    ClickLamp(m_dlg, 2);
    Tick(m_dlg);
    EXPECT_EQ(TakeRequests(), std::vector<std::string>{"$50S26"});
    ClickLamp(m_dlg, 1);
    Tick(m_dlg, 2); // the acknowledged switch is followed by the poll in the same tick
    EXPECT_EQ(TakeRequests(), (std::vector<std::string>{"#50S21101", "$50S26"}));
    EXPECT_EQ(Module(2).Outputs(), 0x0002);
}

TEST_F(V1327, StatusDigitsLightOutputsAndHiddenEditsShowTheBytes)
{
    OpenPolling();
    Module(0).SetInputs(0);
    ASSERT_NO_FATAL_FAILURE({
        for (int ch : {0, 15}) {
            ClickLamp(m_dlg, ch);
            Tick(m_dlg, 2);
        }
    });
    TakeRequests();
    Tick(m_dlg, 2);
    EXPECT_EQ(Module(0).Outputs(), 0x8001);
    EXPECT_EQ(Lamps(m_dlg, rack_dio::kOutputLampIds), "rwwwwwwwwwwwwwwr");
    EXPECT_EQ(m_dlg.GetDlgItemText(rack_dio::IDC_HIGH_BYTE), "0x80");
    EXPECT_EQ(m_dlg.GetDlgItemText(rack_dio::IDC_LOW_BYTE), "0x01");
    // A click on a lit output switches it off.
    ClickLamp(m_dlg, 15);
    Tick(m_dlg, 2);
    EXPECT_EQ(TakeRequests(), (std::vector<std::string>{"$50S06", "#50S01F00", "$50S06"}));
}

TEST_F(V1327, ARefusedSwitchIsSentAgainEverySecondTickWithoutPolling)
{
    OpenPolling();
    m_pRack->Faults().nSilentAfter = 0;
    ClickLamp(m_dlg, 3);
    Tick(m_dlg, 4);
    EXPECT_EQ(TakeRequests(), (std::vector<std::string>{"#50S01301", "#50S01301"}));
    m_pRack->Faults().nSilentAfter = -1;
    Tick(m_dlg, 2);
    EXPECT_EQ(TakeRequests(), (std::vector<std::string>{"#50S01301", "$50S06"}));
    EXPECT_EQ(Module(0).Outputs(), 0x0008);
}

TEST_F(V1327, ShiftClicksAndClicksBesideLampsSwitchNothingAndThePollGoesOutAtOnce)
{
    OpenPolling();
    Tick(m_dlg); // a poll awaits its evaluation
    TakeRequests();
    ClickLamp(m_dlg, 3, Qt::ShiftModifier);
    Tick(m_dlg); // the poll in flight is read, and the next one goes out in the same tick
    EXPECT_EQ(TakeRequests(), std::vector<std::string>{"$50S06"});
    ui::ClickAt(m_dlg, {2, 2});
    Tick(m_dlg);
    EXPECT_EQ(TakeRequests(), std::vector<std::string>{"$50S06"});
    EXPECT_EQ(Module(0).Outputs(), 0);
}

TEST_F(V1327, InputOnlyModelsTakeNoClickOnTheirGreyLamps)
{
    for (const char* slot : {"4", "5"}) {
        SCOPED_TRACE(slot);
        CV1327 dlg;
        Open(dlg, slot, slot[0] == '4' ? "1328" : "1325");
        Tick(dlg, 4);
        TakeRequests();
        for (int ch : {0, 7, 15}) ClickLamp(dlg, ch);
        Tick(dlg, 4);
        for (const std::string& request : TakeRequests()) EXPECT_NE(request[0], '#') << request;
        dlg.OnCancel();
    }
}

TEST_F(V1327, UpdataWritesThePatternEvenWithAPollInFlightAndEnds)
{
    Module(0).SetWatchdogPattern(0x0100);
    OpenPolling();
    ui::Click(m_dlg, rack_dio::kWdtBoxIds[0]);
    ui::Click(m_dlg, rack_dio::kWdtBoxIds[15]);
    Tick(m_dlg); // the poll goes out
    TakeRequests();
    ui::Click(m_dlg, rack_dio::IDC_UPDATA);
    Tick(m_dlg);
    EXPECT_EQ(TakeRequests(), std::vector<std::string>{"$50XS0D8101"});
    Tick(m_dlg);
    EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{"Update WDT Setting OK!"});
    EXPECT_EQ(m_boxes.m_boxes[0].caption, "Setting");
    EXPECT_FALSE(m_dlg.IsRunning());
    EXPECT_TRUE(TakeRequests().empty());
    EXPECT_TRUE(m_link.IsAsciiOpen());
    EXPECT_EQ(Module(0).WatchdogPattern(), 0x8101);
}

TEST_F(V1327, RefusedPatternWriteShowsTheFailureAndEnds)
{
    OpenPolling();
    m_pRack->Faults().nGarbage = 5;
    ui::Click(m_dlg, rack_dio::IDC_UPDATA);
    Tick(m_dlg, 2);
    EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{"Update WDT Setting Fail!"});
    EXPECT_FALSE(m_dlg.IsRunning());
}

// The pattern reply carries checksum digits after its four: they are set aside, the boxes show the
// module's pattern, and "Updata" writes it with the operator's change only.
TEST_F(V1327, WithTheChecksumOnRequestsCarryItAndTheBoxesShowTheModulesPattern)
{
    ChecksumOn();
    Module(0).SetWatchdogPattern(0x0003);
    Open(m_dlg, "0", "1327");
    Tick(m_dlg, 4);
    EXPECT_EQ(TakeRequests(), Wire({"$50S0M", "$50XS0", "$50S06"}));
    EXPECT_EQ(Boxes(m_dlg, false), "..............xx");
    ClickLamp(m_dlg, 10);
    Tick(m_dlg, 2);
    EXPECT_EQ(TakeRequests(), Wire({"#50S01A01", "$50S06"}));
    ui::Click(m_dlg, rack_dio::kWdtBoxIds[15]);
    ui::Click(m_dlg, rack_dio::IDC_UPDATA);
    Tick(m_dlg, 2);
    EXPECT_EQ(Module(0).WatchdogPattern(), 0x8003);
    EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{"Update WDT Setting OK!"});
}

// With the status poll unanswered (silent, or refused) from the opening, a click has no output
// state to turn over: nothing is switched, and the lamp stays as it was.
// The 1327, and the 1323 whose directions the module told (channels 8 to 15 are outputs).
TEST_F(V1327, AClickSwitchesNothingWhileTheStatusIsUnknown)
{
    struct Case {
        const char* slot;
        const char* model;
        int channel;
    } cases[] = {{"0", "1327", 0}, {"2", "1323", 8}};
    for (const Case& c : cases) {
        for (ESpoil spoil : {ESpoil::Silent, ESpoil::Refused}) {
            SCOPED_TRACE(std::string(c.model) + " " + SpoilName(spoil));
            CSpoiltLine line(spoil, std::string("$50S") + c.slot + "6", INT_MAX);
            CV1327 dlg;
            Open(dlg, c.slot, c.model);
            Tick(dlg, 12);
            ClickLamp(dlg, c.channel);
            Tick(dlg, 6);
            for (const std::string& request : TakeRequests()) EXPECT_NE(request[0], '#') << request;
            EXPECT_EQ(Module(std::stoi(c.slot)).Outputs(), 0);
            EXPECT_EQ(Lamps(dlg, rack_dio::kOutputLampIds), "wwwwwwwwwwwwwwww");
            EXPECT_GT(line.Spoilt(), 3);
            dlg.OnCancel();
        }
    }
}

// The 1323 whose directions were never told: no channel is drawn as an output (nor as an input),
// and a click switches nothing.
TEST_F(V1327, The1323WithoutItsDirectionsDrawsNoOutputAndSwitchesNothing)
{
    Module(2).SetDirections(0x0005); // channels 0 and 2 are inputs
    Module(2).SetInputs(0x0001);
    CSpoiltLine line(ESpoil::Silent, "$50S27", INT_MAX);
    Open(m_dlg, "2", "1323");
    Tick(m_dlg, 12);
    EXPECT_EQ(Lamps(m_dlg, rack_dio::kOutputLampIds), "gggggggggggggggg");
    EXPECT_EQ(Lamps(m_dlg, rack_dio::kInputLampIds), "gggggggggggggggg");
    TakeRequests();
    for (int ch : {0, 1}) ClickLamp(m_dlg, ch);
    Tick(m_dlg, 6);
    for (const std::string& request : TakeRequests()) EXPECT_NE(request[0], '#') << request;
    EXPECT_EQ(Module(2).Outputs(), 0);
}

TEST_F(V1327, AnUnansweredFirstRequestIsReportedAndPollingGoesOn)
{
    m_pRack->Faults().nSilentAfter = 0;
    Open(m_dlg, "0", "1327");
    EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{"Reading Alarm Mask Setting Error!"});
    m_pRack->Faults().nSilentAfter = -1;
    Tick(m_dlg, 4);
    EXPECT_EQ(TakeRequests(), (std::vector<std::string>{"$50S0M", "$50XS0", "$50S06"}));
    EXPECT_TRUE(m_dlg.IsTimerActive(kPollTimer));
}

// A refused read comes back like a lost one, once the module has answered another request and then
// every five seconds: the watchdog pattern (its boxes, and "Updata", work once it is answered) and
// the 1323's directions (its lamps are grey until they are answered, then drawn by them).
TEST_F(V1327, ARefusedPatternOrDirectionsReadComesBackAndShowsOnceAnswered)
{
    Module(0).SetWatchdogPattern(0x0101);
    {
        CSpoiltLine refused(ESpoil::Refused, "$50XS0");
        Open(m_dlg, "0", "1327");
        Tick(m_dlg, 2);
        EXPECT_FALSE(m_dlg.GetDlgItem(rack_dio::IDC_UPDATA)->IsWindowEnabled());
        EXPECT_EQ(Boxes(m_dlg, false), "................");
        Tick(m_dlg, 4);
    }
    EXPECT_EQ(TakeRequests(), (std::vector<std::string>{"$50S0M", "$50XS0", "$50S06", "$50XS0"}));
    EXPECT_TRUE(m_dlg.GetDlgItem(rack_dio::IDC_UPDATA)->IsWindowEnabled());
    EXPECT_EQ(Boxes(m_dlg, false), ".......x.......x");
    m_dlg.OnCancel();

    Module(2).SetDirections(0x0005); // channels 0 and 2 are inputs
    Module(2).SetInputs(0x0001);
    CV1327 dlg;
    {
        CSpoiltLine refused(ESpoil::Refused, "$50S27", INT_MAX);
        Open(dlg, "2", "1323");
        Tick(dlg, 10);
        EXPECT_EQ(Lamps(dlg, rack_dio::kInputLampIds), "gggggggggggggggg");
        EXPECT_EQ(Lamps(dlg, rack_dio::kOutputLampIds), "gggggggggggggggg");
    }
    Tick(dlg, 60); // the directions come back within five seconds
    EXPECT_GE(std::ranges::count(TakeRequests(), "$50S27"), 3);
    EXPECT_EQ(Lamps(dlg, rack_dio::kInputLampIds), "gggggggggggggwgr");
    EXPECT_EQ(Lamps(dlg, rack_dio::kOutputLampIds), "wwwwwwwwwwwwwgwg");
    dlg.OnCancel();
}

// A status answered and then refused, or missed three times in a row, is unknown: the lamps go
// back to how the dialog opened and a click switches nothing, until the module answers again.
TEST_F(V1327, AStatusRefusedOrLostAfterItsAnswerShowsNothingAndSwitchesNothing)
{
    for (ESpoil spoil : {ESpoil::Refused, ESpoil::Silent}) {
        SCOPED_TRACE(SpoilName(spoil));
        Module(0).SetOutputs(0x8001);
        CV1327 dlg;
        Open(dlg, "0", "1327");
        Tick(dlg, 4);
        ASSERT_EQ(Lamps(dlg, rack_dio::kOutputLampIds), "rwwwwwwwwwwwwwwr");
        {
            CSpoiltLine line(spoil, "$50S06", INT_MAX);
            Tick(dlg, 6);
            EXPECT_EQ(Lamps(dlg, rack_dio::kOutputLampIds), "wwwwwwwwwwwwwwww");
            EXPECT_EQ(dlg.GetDlgItemText(rack_dio::IDC_HIGH_BYTE), "");
            TakeRequests();
            ClickLamp(dlg, 0);
            Tick(dlg, 4);
            for (const std::string& request : TakeRequests()) EXPECT_NE(request[0], '#') << request;
            EXPECT_EQ(Module(0).Outputs(), 0x8001);
        }
        Tick(dlg, 2);
        EXPECT_EQ(Lamps(dlg, rack_dio::kOutputLampIds), "rwwwwwwwwwwwwwwr");
        dlg.OnCancel();
    }
}

// "Updata" carries the module's pattern: reached while the pattern is unknown (its button is then
// disabled), it sends nothing and says it did not take.
TEST_F(V1327, UpdataSendsNothingWhileThePatternIsUnknown)
{
    CSpoiltLine refused(ESpoil::Refused, "$50XS0", INT_MAX);
    OpenPolling();
    m_dlg.OnUpdata();
    EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{"Update WDT Setting Fail!"});
    Tick(m_dlg, 4);
    for (const std::string& r : TakeRequests()) EXPECT_FALSE(r.starts_with("$50XS0D")) << r;
    EXPECT_TRUE(m_dlg.IsRunning());
}
