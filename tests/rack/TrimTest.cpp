// The 4 mA and 20 mA trim dialogs, alone and opened from the analog output slot dialog.
#include "rack/Trim.h"
#include "RackFixture.h"
#include "rack/RackIds.h"
#include "rack/V1359.h"

#include "SpoiltLine.h"
#include "UiDriver.h"
#include "WriteFaults.h"

#include <QApplication>

#include <ostream>

namespace {

class CTrim4mAForTest : public CTrim {
public:
    CTrim4mAForTest() : CTrim(kTrim4mA) {}
};

class Trim : public CRackFixture {
protected:
    Trim() : CRackFixture("27,59,FF,FF,FF,FF,FF,FF")
    {
        OpenLine();
        m_frame.m_strSlotAoParams = {"50", "", "1", "", "", "2"}; // channel 2 in entry 5
    }
    CSimAnalogOutputSlot& Module() { return m_pRack->SlotAs<CSimAnalogOutputSlot>(1); }
};

} // namespace

// A step goes out once per click.
TEST_F(Trim, NothingGoesOutUntilAButtonIsPressedThenEachStepOnce)
{
    CTrim dlg(kTrim4mA);
    dlg.Create(IDD_RACK_TRIM4);
    EXPECT_EQ(dlg.GetWindowText(), "Vektral-1359 4mA Calibration");
    Tick(dlg, 3);
    EXPECT_TRUE(TakeRequests().empty());
    ui::Click(dlg, rack_trim::IDC_DOWN1);
    Tick(dlg, 3);
    ui::Click(dlg, rack_trim::IDC_UP1);
    Tick(dlg, 2);
    ui::Click(dlg, rack_trim::IDC_DOWN10);
    Tick(dlg, 2);
    ui::Click(dlg, rack_trim::IDC_UP10);
    Tick(dlg, 2);
    EXPECT_EQ(TakeRequests(),
              (std::vector<std::string>{"$50S1C2301", "$50S1C23FF", "$50S1C230A", "$50S1C23F6"}));
    EXPECT_EQ(Module().Channel(2).nTrimSteps, 1 - 1 + 10 - 10);
}

// The four step buttons and what each sends after the channel.
struct STrimStep {
    const char* pszName;
    int nButton;
    const char* pszBody;
    int nMove; // what one send moves the output by, as the module counts it
};

const STrimStep kTrimSteps[] = {
    {"Down10", rack_trim::IDC_DOWN10, "30A", 10},
    {"Down1", rack_trim::IDC_DOWN1, "301", 1},
    {"Up1", rack_trim::IDC_UP1, "3FF", -1},
    {"Up10", rack_trim::IDC_UP10, "3F6", -10},
};

void PrintTo(const STrimStep& step, std::ostream* os)
{
    *os << step.pszName;
}

class TrimStep : public Trim, public ::testing::WithParamInterface<STrimStep> {};

// Each step under every fault (the trim is no registered dialog, so the every-write table does not
// reach it: this is its table). Each send moves the output once more, so a step goes out once per
// click whatever comes back (a reply after the time-out included): not acknowledged, the dialog
// says it failed and the operator reads the meter; the output moved at most one step.
TEST_P(TrimStep, GoesOutOncePerClickUnderEveryFault)
{
    const STrimStep& step = GetParam();
    for (const SWriteFault& f : WriteFaults(ELinkKind::Ascii)) {
        if (f.bChecksum) continue; // the rack's checksum is the rack's own setting
        SCOPED_TRACE(f.pszName);
        m_pRack->Faults() = {};
        m_boxes.m_boxes.clear();
        Module().Channel(2).nTrimSteps = 0;
        CTrim dlg(kTrim4mA);
        dlg.Create(IDD_RACK_TRIM4);
        SWriteRun run = RunWrite(dlg, *m_pRack, m_link, f, std::string("$50S1C2") + step.pszBody,
                                 ELinkKind::Ascii,
                                 [&dlg, &step] { ASSERT_TRUE(ui::Click(dlg, step.nButton)); });
        EXPECT_EQ(run.nDuring + run.nAfter, 1) << "one send a click";
        // The step reaches the module unless the line keeps it from it.
        bool reached = f.eKind != EWriteFault::NeverHeard && f.eKind != EWriteFault::Refused &&
                       f.eKind != EWriteFault::Misfit && f.eKind != EWriteFault::LineSilent;
        EXPECT_EQ(Module().Channel(2).nTrimSteps, reached ? step.nMove : 0);
        EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{"4mA Calibration Error!"});
        EXPECT_TRUE(dlg.IsRunning()) << "a step's failure does not end the dialog";
        dlg.OnCancel();
    }
}

// A step the module acknowledges says nothing; the next click sends it once more.
TEST_F(Trim, AnAcknowledgedStepSaysNothingAndEachClickSendsItOnce)
{
    CTrim dlg(kTrim20mA);
    dlg.Create(IDD_RACK_TRIM20);
    for (int click = 0; click < 2; ++click) {
        ui::Click(dlg, rack_trim::IDC_UP1);
        Tick(dlg, 4);
    }
    EXPECT_EQ(TakeRequests(), (std::vector<std::string>{"$50S1C23FF", "$50S1C23FF"}));
    EXPECT_EQ(Module().Channel(2).nTrimSteps, -2);
    EXPECT_TRUE(m_boxes.Texts().empty());
}

INSTANTIATE_TEST_SUITE_P(, TrimStep, ::testing::ValuesIn(kTrimSteps),
                         [](const ::testing::TestParamInfo<STrimStep>& info) {
                             return std::string(info.param.pszName);
                         });

TEST_F(Trim, SaveGoesOutOnceThenReportsAndEndsForEitherVariant)
{
    struct Case {
        const STrimVariant* variant;
        bool answered;
        const char* request;
        const char* text;
    } cases[] = {
        {&kTrim4mA, true, "$50S1C20", "4mA Calibration Succeeded!"},
        {&kTrim20mA, true, "$50S1C21", "20mA Calibration Succeeded!"},
        {&kTrim4mA, false, "$50S1C20", "4mA Calibration Error!"},
        {&kTrim20mA, false, "$50S1C21", "20mA Calibration Error!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        m_boxes.m_boxes.clear();
        TakeRequests();
        CTrim dlg(*c.variant);
        dlg.Create(c.variant->nTemplate);
        ui::Click(dlg, rack_trim::IDC_DOWN10); // "<<" steps up by 10
        Tick(dlg);
        m_pRack->Faults().nSilentAfter = c.answered ? -1 : 0;
        ui::Click(dlg, rack_trim::IDC_SAVE);
        Tick(dlg, 3);
        EXPECT_EQ(TakeRequests(), (std::vector<std::string>{"$50S1C230A", c.request}));
        EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{c.text});
        EXPECT_EQ(m_boxes.m_boxes[0].caption, "Setting");
        EXPECT_FALSE(dlg.IsRunning());
        EXPECT_TRUE(m_link.IsAsciiOpen());
        m_pRack->Faults().nSilentAfter = -1;
    }
    EXPECT_EQ(Module().Channel(2).nTrim4mA, 10);
    EXPECT_EQ(Module().Channel(2).nTrim20mA, 10);
}

// The save takes only "!" and the unit's address: a bare "!", another address or the unit's
// refusal confirms nothing.
TEST_F(Trim, OnlyTheUnitsOwnAcknowledgementConfirmsTheSave)
{
    for (ESpoil spoil : {ESpoil::Bare, ESpoil::OtherAddress, ESpoil::Refused}) {
        SCOPED_TRACE(SpoilName(spoil));
        m_boxes.m_boxes.clear();
        CTrim dlg(kTrim4mA);
        dlg.Create(IDD_RACK_TRIM4);
        CSpoiltLine line(spoil, "$50S1C20");
        ui::Click(dlg, rack_trim::IDC_SAVE);
        Tick(dlg, 3);
        EXPECT_EQ(line.Spoilt(), 1);
        EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{"4mA Calibration Error!"});
    }
}

TEST_F(Trim, ExitEndsAtOnceWithoutTrafficAndChecksumDigitsFollowEveryBody)
{
    CTrim dlg(kTrim20mA);
    dlg.Create(IDD_RACK_TRIM20);
    ui::Click(dlg, IDCANCEL);
    EXPECT_FALSE(dlg.IsRunning());
    EXPECT_TRUE(TakeRequests().empty());
    EXPECT_TRUE(m_link.IsAsciiOpen());

    ChecksumOn();
    CTrim sums(kTrim4mA);
    sums.Create(IDD_RACK_TRIM4);
    ui::Click(sums, rack_trim::IDC_DOWN10);
    Tick(sums);
    EXPECT_EQ(TakeRequests(), Wire({"$50S1C230A"}));
}

class TrimFromV1359 : public CRackFixture {
protected:
    TrimFromV1359() : CRackFixture("27,59,FF,FF,FF,FF,FF,FF", "00")
    {
        OpenLine();
        m_frame.m_strSlotAoParams = {"00", "", "1", "", "", "1359"};
    }
};

TEST_F(TrimFromV1359, DrivingTheChannelOpensTheTrimWhileReadBacksTakeTurnsOnTheLine)
{
    CV1359 dlg;
    dlg.Create(IDD_RACK_AO);
    Tick(dlg, 8);
    ui::ChooseRow(dlg, rack_ao::IDC_CHANNEL, 0);
    Tick(dlg, 4);
    TakeRequests();
    std::vector<std::string> underTrim;
    std::string channelEntry;
    ui::CModalDriver driver([&](CDialog& trim) {
        EXPECT_EQ(trim.GetTemplateID(), static_cast<UINT>(IDD_RACK_TRIM20));
        channelEntry = m_frame.m_strSlotAoParams[kSlotModule];
        ui::Click(trim, rack_trim::IDC_DOWN1);
        for (int i = 0; i < 2; ++i) {
            trim.FireTimer(kPollTimer);
            dlg.FireTimer(kPollTimer);
        }
        ui::Click(trim, rack_trim::IDC_SAVE);
        trim.FireTimer(kPollTimer);
        dlg.FireTimer(kPollTimer);
        trim.FireTimer(kPollTimer);
        underTrim = TakeRequests();
    });
    ASSERT_TRUE(ui::Click(dlg, rack_ao::IDC_TRIM20));
    Tick(dlg, 2);
    EXPECT_EQ(channelEntry, "0");
    EXPECT_EQ(underTrim,
              (std::vector<std::string>{"#00S1C020.000", "$00S1C06", "$00S1C0301", "$00S1C16",
                                        "$00S1C26", "$00S1C01", "$00S1C36"}));
    EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{"20mA Calibration Succeeded!"});
    EXPECT_TRUE(dlg.IsRunning());
    EXPECT_TRUE(dlg.IsTimerActive(kPollTimer));
    Tick(dlg);
    EXPECT_EQ(TakeRequests(), std::vector<std::string>{"$00S1C06"});
}

TEST_F(TrimFromV1359, ARefusedDriveOpensNoTrim)
{
    CV1359 dlg;
    dlg.Create(IDD_RACK_AO);
    Tick(dlg, 8);
    bool opened = false;
    ui::CModalDriver driver([&](CDialog&) { opened = true; });
    m_pRack->SlotAs<CSimAnalogOutputSlot>(1).Channel(0).cRange = '2'; // 20 is out of 0 ~ 10 V
    ui::Click(dlg, rack_ao::IDC_TRIM20);
    Tick(dlg, 2);
    EXPECT_FALSE(opened);
    EXPECT_EQ(m_frame.m_strSlotAoParams[kSlotModule], "1359");
    EXPECT_TRUE(m_boxes.Texts().empty());
}

// Esc, the close box and Cancel each stop the timer and end the dialog; the rack's line stays open.
TEST_F(Trim, EveryWayToCloseEndsItAndLeavesTheLineOpen)
{
    enum Way { Escape, CloseBox, CancelButton };
    for (Way way : {Escape, CloseBox, CancelButton}) {
        SCOPED_TRACE(way);
        CTrim4mAForTest dlg;
        dlg.Create(IDD_RACK_TRIM4);
        ASSERT_TRUE(m_link.IsAsciiOpen());
        switch (way) {
        case Escape:
            ui::PressKey(dlg, Qt::Key_Escape);
            break;
        case CloseBox:
            ui::CloseBox(dlg);
            break;
        case CancelButton:
            ui::Click(dlg, IDCANCEL);
            break;
        }
        EXPECT_FALSE(dlg.IsRunning());
        EXPECT_FALSE(dlg.IsTimerActive(kPollTimer));
        EXPECT_TRUE(m_link.IsAsciiOpen());
    }
}

// A Return carries out no step, nor saves, nor ends the dialog: right after it opened, after a
// click on a step button, and after the operator tabbed through the buttons. Steps go by a click
// on their buttons.
TEST_F(Trim, AReturnCarriesOutNoStep)
{
    CTrim dlg(kTrim4mA);
    dlg.Create(IDD_RACK_TRIM4);
    // The window active, as the operator's is: a click or a Tab gives the focus where a button
    // takes it.
    QApplication::setActiveWindow(dlg.GetWidget());
    auto pressReturn = [&] {
        ui::PressKey(dlg, Qt::Key_Return);
        Tick(dlg, 2);
        EXPECT_EQ(TakeRequests(), std::vector<std::string>{});
        EXPECT_TRUE(dlg.IsRunning());
    };
    pressReturn();
    ui::ClickAt(dlg, ui::CentreOf(dlg, rack_trim::IDC_DOWN10));
    Tick(dlg, 2);
    EXPECT_EQ(TakeRequests(), std::vector<std::string>{"$50S1C230A"});
    pressReturn();
    for (int tab = 0; tab < 6; ++tab) {
        ui::PressKey(dlg, Qt::Key_Tab);
        pressReturn();
    }
    EXPECT_EQ(Module().Channel(2).nTrimSteps, 10);
    EXPECT_TRUE(m_boxes.Texts().empty());
}
