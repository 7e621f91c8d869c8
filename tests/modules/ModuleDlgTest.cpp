// What the module-dialog base gives every dialog: the settings boxes from the block and back, the
// rule for a list with no row chosen, start-up reads that an early press does not displace, and a
// box asked for by a tick with the polling going on behind it.
#include "ModuleDlg.h"
#include "ModuleFixture.h"
#include "analog_input/AnalogInputIds.h"

#include "QuotedLine.h"
#include "SimAnalogInput.h"
#include "SpoiltLine.h"

#include <algorithm>
#include <functional>
#include <map>
#include <optional>

namespace {

const CodeTable kRanges = {"08", "09", "0A"};

const SModuleDescriptor kDescriptor = {
    .nTemplate = IDD_M6384,
    .pBlock = &CMainFrame::m_strAnalogInputParams,
    .pChanged = &CMainFrame::m_bAnalogInputChanged,
    .eLink = ELinkKind::Ascii,
    .boxes = {IDC_AI_ADDRESS, IDC_AI_BAUD, IDC_AI_CHECKSUM, IDC_AI_RANGE, IDC_AI_FORMAT,
              IDC_AI_PROTOCOL},
    .pRangeCodes = &kRanges,
    .pFormatCodes = &FormatDigitTable,
    .bSetsDialogClosed = true,
};

// A dialog that polls "#AA" and does what a test asks at a given tick.
class CProbeDlg : public CModuleDlg {
public:
    explicit CProbeDlg(const SModuleDescriptor& descriptor = kDescriptor) : CModuleDlg(descriptor)
    {
        DeclareCycleReads({0, 1});
    }
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        InitFromBlock();
        FillSettingsBoxes();
        OpenLine(BaudRateOfCode(Entry(kBrate)));
        SetTimer(m_nTimerId, 100);
        return TRUE;
    }
    void PollStep() override
    {
        if (m_nSent) ReadAnswer(*m_nSent, ReplyData(AnyReply()));
        ++m_nTicks;
        if (m_onTick) m_onTick(*this);
        ApplyQueuedCommand();
        m_nSent = Command();
        SendAscii(Command() == 1 ? Request('$', "2") : Request('#', ""), 100);
        SetCommand(0);
    }
    void OnCancel() override
    {
        ++m_nCloses;
        CModuleDlg::OnCancel();
    }

    using CModuleDlg::Entry;
    using CModuleDlg::FillSettingsBoxes;
    using CModuleDlg::QueueCommand;
    using CModuleDlg::ReadSettings;
    using CModuleDlg::SendAscii;
    using CModuleDlg::SetCommand;
    using CModuleDlg::SetStartup;
    using CModuleDlg::SettingOf;
    using CModuleDlg::ShowSettingOutcome;
    using CModuleDlg::TickMessageBox;
    using CModuleDlg::UseRangeBox;

    std::function<void(CProbeDlg&)> m_onTick;
    std::optional<int> m_nSent; // the request in flight
    int m_nTicks = 0;
    int m_nCloses = 0;
};

class ModuleBase : public CModuleFixture {
protected:
    void Open(const ModuleParamBlock& block)
    {
        m_frame.m_strAnalogInputParams = block;
        m_dlg.Create(IDD_M6384);
    }
    CProbeDlg m_dlg;
};

} // namespace

TEST_F(ModuleBase, TheBoxesShowTheBlockAndAListWithNoRowKeepsTheBlocksCode)
{
    m_bus.Add("6384", 1, 9600);
    Open({"01", "06", "4", "09", "2", "4384"});
    EXPECT_EQ(m_dlg.GetDlgItemText(IDC_AI_ADDRESS), "1");
    EXPECT_EQ(m_dlg.GetDlgItemAs<CComboBox>(IDC_AI_BAUD)->GetCurSel(), 3);
    EXPECT_EQ(m_dlg.GetDlgItemAs<CComboBox>(IDC_AI_CHECKSUM)->GetCurSel(), 0);
    EXPECT_EQ(m_dlg.GetDlgItemAs<CComboBox>(IDC_AI_RANGE)->GetCurSel(), 1);
    EXPECT_EQ(m_dlg.GetDlgItemAs<CComboBox>(IDC_AI_FORMAT)->GetCurSel(), 2);

    for (int box : {IDC_AI_BAUD, IDC_AI_RANGE, IDC_AI_FORMAT})
        m_dlg.GetDlgItemAs<CComboBox>(box)->SetCurSel(-1);
    std::optional<SSettingsChoice> choice = m_dlg.ReadSettings({});
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->strBaudCode, "06");
    EXPECT_EQ(choice->strBaudText, "9600");
    EXPECT_EQ(choice->strRangeCode, "09");
    EXPECT_EQ(choice->strFormatDigit, "2");
    EXPECT_TRUE(choice->bChecksumOn);
    EXPECT_TRUE(m_boxes.m_boxes.empty());
}

TEST_F(ModuleBase, ACheckEntryReadAsAHexDigitTakesBit2OfItsValue)
{
    m_bus.Add("6384", 1, 9600);
    SModuleDescriptor hexDigit = kDescriptor;
    hexDigit.bCheckIsHexDigit = true;
    struct Case {
        const SModuleDescriptor* descriptor;
        const char* check;
        bool on;
    } cases[] = {{&hexDigit, "C", true},   {&hexDigit, "8", false}, {&hexDigit, "4", true},
                 {&hexDigit, "A", false},  {&hexDigit, "x", false}, {&kDescriptor, "C", false},
                 {&kDescriptor, "4", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.check) + (c.descriptor == &hexDigit ? " hex" : " code"));
        CProbeDlg dlg(*c.descriptor);
        m_frame.m_strAnalogInputParams = {"01", "06", c.check, "09", "2", "4384"};
        dlg.Create(IDD_M6384);
        EXPECT_EQ(dlg.GetDlgItemAs<CComboBox>(IDC_AI_CHECKSUM)->GetCurSel(), c.on ? 0 : 1);
        std::optional<SSettingsChoice> choice = dlg.ReadSettings({});
        ASSERT_TRUE(choice);
        EXPECT_EQ(choice->bChecksumOn, c.on);
    }
}

TEST_F(ModuleBase, ABaudCodeNoRowStandsForGivesTheDialogsFallbackRate)
{
    m_bus.Add("6384", 1, 9600);
    Open({"01", "07", "0", "09", "0", "4384"});
    EXPECT_EQ(BaudRateOfCode(m_dlg.Entry(kBrate), 9600), 19200u);
    m_frame.m_strAnalogInputParams[kBrate] = "0B";
    EXPECT_EQ(BaudRateOfCode(m_dlg.Entry(kBrate)), 0u);
    EXPECT_EQ(BaudRateOfCode(m_dlg.Entry(kBrate), 9600), 9600u);
}

TEST_F(ModuleBase, AListWithNoRowAndNoCodeInTheBlockRefusesWithAMessage)
{
    struct Case {
        ModuleParamBlock block;
        const char* message;
    } cases[] = {
        {{"01", "0B", "0", "09", "0", "4384"}, "Choose the Baudrate!"},
        {{"01", "06", "0", "", "0", "4384"}, "Choose the Input Range!"},
        {{"01", "06", "0", "09", "x", "4384"}, "Choose the Data Format!"},
    };
    m_bus.Add("6384", 1, 9600);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        m_boxes.m_boxes.clear();
        m_frame.m_strAnalogInputParams = c.block;
        CProbeDlg dlg;
        dlg.Create(IDD_M6384);
        m_boxes.m_boxes.clear();
        EXPECT_FALSE(dlg.ReadSettings({}));
        EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{c.message});
    }
}

TEST_F(ModuleBase, ARangeBoxTheModelChoosesStandsInForTheDescriptors)
{
    m_bus.Add("6384", 1, 9600);
    Open({"01", "06", "0", "09", "0", "4384"});
    m_dlg.UseRangeBox(IDC_AI_CH_TYPE, &kRanges);
    ASSERT_TRUE(ui::ChooseRow(m_dlg, IDC_AI_CH_TYPE, 2));
    std::optional<SSettingsChoice> choice = m_dlg.ReadSettings({});
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->strRangeCode, "0A");
    EXPECT_EQ(choice->strRangeText, "+/-5V");
    m_dlg.GetDlgItemAs<CComboBox>(IDC_AI_CH_TYPE)->SetCurSel(-1);
    choice = m_dlg.ReadSettings({});
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->strRangeCode, "09"); // no row: the block's code
}

TEST_F(ModuleBase, AddressZeroFollowsTheDialogsRule)
{
    m_bus.Add("6384", 1, 9600);
    Open({"01", "06", "0", "09", "0", "4384"});
    ui::Type(m_dlg, IDC_AI_ADDRESS, "0");
    EXPECT_TRUE(m_dlg.ReadSettings({}));
    EXPECT_TRUE(m_boxes.m_boxes.empty());
    EXPECT_FALSE(
        m_dlg.ReadSettings({.bRefuse = true, .pszText = "地址不能为0!", .pszCaption = "X"}));
    ASSERT_EQ(m_boxes.m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes.m_boxes[0].text, "地址不能为0!");
    EXPECT_EQ(m_boxes.m_boxes[0].caption, "X");
    EXPECT_TRUE(m_dlg.IsRunning());
    EXPECT_FALSE(m_dlg.ReadSettings({.bRefuse = true, .bCloseAfter = true}));
    EXPECT_FALSE(m_dlg.IsRunning());
}

TEST_F(ModuleBase, ARuleForTheTextZeroOnlyLetsDoubleZeroThrough)
{
    m_bus.Add("6384", 1, 9600);
    Open({"01", "06", "0", "09", "0", "4384"});
    const SAddressZeroRule rule = {.bRefuse = true, .bTextZeroOnly = true};
    ui::Type(m_dlg, IDC_AI_ADDRESS, "00");
    std::optional<SSettingsChoice> choice = m_dlg.ReadSettings(rule);
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->strAddress, "00");
    ui::Type(m_dlg, IDC_AI_ADDRESS, "0");
    EXPECT_FALSE(m_dlg.ReadSettings(rule));
    EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{"重新设置时地址不能为0!"});
}

TEST_F(ModuleBase, ARangeBoxChosenByModelIsFilledAndReadBack)
{
    m_bus.Add("6384", 1, 9600);
    Open({"01", "06", "0", "0A", "0", "4384"});
    static const CodeTable otherCodes = {"0A", "0B"};
    m_dlg.UseRangeBox(IDC_AI_CH_TYPE, &otherCodes);
    m_dlg.FillSettingsBoxes();
    EXPECT_EQ(m_dlg.GetDlgItemAs<CComboBox>(IDC_AI_CH_TYPE)->GetCurSel(), 0);
    m_dlg.GetDlgItemAs<CComboBox>(IDC_AI_CH_TYPE)->SetCurSel(1);
    std::optional<SSettingsChoice> choice = m_dlg.ReadSettings({});
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->strRangeCode, "0B");
}

TEST_F(ModuleBase, ASettingIsTheConfigurationWithItsWriteBackOrASwitchThatKeepsTheRow)
{
    m_bus.Add("6384", 1, 9600);
    Open({"01", "06", "0", "09", "2", "4384"});
    ui::Type(m_dlg, IDC_AI_ADDRESS, "18");
    std::optional<SSettingsChoice> choice = m_dlg.ReadSettings({});
    ASSERT_TRUE(choice);

    SConfiguration sw = m_dlg.SettingOf(*choice, true);
    EXPECT_EQ(sw.strRequest, "$01R1\r") << "sent where the module answers now";
    EXPECT_EQ(sw.strNewAddress, "01") << "the switch leaves the module at its address";
    EXPECT_TRUE(sw.params.empty()) << "and the row as it is";

    SConfiguration configuration = m_dlg.SettingOf(*choice, false);
    EXPECT_EQ(configuration.strRequest, "%0112090602\r");
    EXPECT_EQ(configuration.strNewAddress, "12");
    EXPECT_EQ(configuration.params[0], "12");
    EXPECT_EQ(configuration.params[3], "09");
    EXPECT_FALSE(m_frame.m_bAnalogInputChanged) << "nothing is written back before it goes out";
}

TEST_F(ModuleBase, ASettingOutcomeBoxStopsTheTimerAndNamesItsOutcome)
{
    struct Case {
        ESettingOutcome outcome;
        const char* text;
    } cases[] = {
        {ESettingOutcome::Accepted, "Setting Configuration OK!"},
        {ESettingOutcome::SwitchedToModbus, "Setting Modbus/RTU OK!"},
        {ESettingOutcome::Refused,
         "Setting Configuration Error! \r\n Please Connect Init* to GND!"},
    };
    m_bus.Add("6384", 1, 9600);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        m_frame.m_strAnalogInputParams = {"01", "06", "0", "09", "0", "4384"};
        CProbeDlg dlg;
        dlg.Create(IDD_M6384);
        m_boxes.m_boxes.clear();
        WatchTimerAtBoxes(dlg);
        m_bTimerRanUnderBox = false;
        dlg.ShowSettingOutcome(c.outcome, "Setting Modbus/RTU OK!");
        EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{c.text});
        EXPECT_EQ(m_boxes.m_boxes[0].caption, "Setting");
        EXPECT_FALSE(m_bTimerRanUnderBox);
        dlg.OnCancel();
    }
}

TEST_F(ModuleBase, AnOperatorsRequestWaitsForTheStartUpReads)
{
    m_bus.Add("6384", 1, 9600);
    Open({"01", "06", "0", "09", "0", "4384"});
    m_dlg.SetStartup(true);
    m_dlg.QueueCommand(1);
    Tick(m_dlg, 2);
    EXPECT_EQ(TakeRequests(), (std::vector<std::string>{"#01", "#01"}));
    m_dlg.SetStartup(false);
    Tick(m_dlg, 2);
    EXPECT_EQ(TakeRequests(), (std::vector<std::string>{"$012", "#01"}));
}

TEST_F(ModuleBase, ABoxBehindPollingShowsAfterTheTickWithTheTimerRunningAndClosesOnce)
{
    m_bus.Add("6384", 1, 9600);
    Open({"01", "06", "0", "09", "0", "4384"});
    m_dlg.m_onTick = [](CProbeDlg& dlg) {
        if (dlg.m_nTicks != 2) return;
        dlg.TickMessageBox("Change Successful", "", MB_OK, ETickBox::BehindPolling,
                           [&dlg] { dlg.OnCancel(); });
    };
    int ticksUnderBox = 0;
    m_boxes.m_onBox = [&](const MessageBoxRequest&) {
        EXPECT_TRUE(m_dlg.IsTimerActive(kPollTimer));
        // Ticks of the running timer are ticks of their own, not inside the one that asked.
        for (int i = 0; i < 3; ++i) {
            int before = m_dlg.m_nTicks;
            m_dlg.FireTimer(kPollTimer);
            ticksUnderBox += m_dlg.m_nTicks - before;
        }
        // Another way of closing while the box is up: the close path still runs once.
        ui::PressKey(m_dlg, Qt::Key_Escape);
        return IDOK;
    };
    Tick(m_dlg, 2);
    EXPECT_EQ(ticksUnderBox, 3);
    EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{"Change Successful"});
    EXPECT_EQ(m_boxes.m_boxes[0].caption, "");
    EXPECT_EQ(TakeRequests().size(), 5u); // the wire kept polling behind the box
    EXPECT_FALSE(m_dlg.IsRunning());
    EXPECT_FALSE(m_link.IsAsciiOpen());
    EXPECT_EQ(m_dlg.m_nCloses, 2); // asked twice, done once
    EXPECT_EQ(g_bDialogClosed, 1);
}

TEST_F(ModuleBase, ABoxHoldingTicksKeepsThePollStillUntilItIsDismissed)
{
    m_bus.Add("6384", 1, 9600);
    Open({"01", "06", "0", "09", "0", "4384"});
    m_dlg.m_onTick = [](CProbeDlg& dlg) {
        if (dlg.m_nTicks == 2)
            dlg.TickMessageBox("Fail!", "Setting", MB_OK, ETickBox::HoldingTicks,
                               [&dlg] { dlg.SetCommand(1); });
    };
    int ticksUnderBox = 0;
    m_boxes.m_onBox = [&](const MessageBoxRequest&) {
        EXPECT_TRUE(m_dlg.IsTimerActive(kPollTimer));
        int before = m_dlg.m_nTicks;
        for (int i = 0; i < 3; ++i) m_dlg.FireTimer(kPollTimer);
        ticksUnderBox += m_dlg.m_nTicks - before;
        return IDOK;
    };
    Tick(m_dlg, 2);
    EXPECT_EQ(ticksUnderBox, 0);
    TakeRequests();
    // The step chosen once the box is gone goes out next, and the ticks run again.
    Tick(m_dlg, 2);
    EXPECT_EQ(TakeRequests(), (std::vector<std::string>{"$012", "#01"}));
    EXPECT_TRUE(m_dlg.IsRunning());
}

TEST_F(ModuleBase, AnEmptyRequestSendsNothing)
{
    m_bus.Add("6384", 1, 9600);
    Open({"01", "06", "0", "09", "0", "4384"});
    TakeRequests();
    EXPECT_FALSE(m_dlg.SendAscii("", 100));
    EXPECT_TRUE(TakeRequests().empty());
}

// A template whose address box shows the address in hex: it shows the block's two digits and takes
// one or two hex digits back.
TEST_F(ModuleBase, AHexAddressBoxShowsAndTakesHexDigits)
{
    SModuleDescriptor hex = kDescriptor;
    hex.boxes.bHexAddress = true;
    m_bus.Add("6384", 0x1A, 9600);
    m_frame.m_strAnalogInputParams = {"1A", "06", "0", "09", "0", "6384"};
    CProbeDlg dlg(hex);
    dlg.Create(IDD_M6384);
    EXPECT_EQ(dlg.GetDlgItemText(IDC_AI_ADDRESS), "1A");
    struct Case {
        const char* typed;
        const char* address;
    } cases[] = {{"1A", "1A"}, {"0b", "0B"}, {"F", "0F"}, {"ff", "FF"}, {"00", "00"}};
    for (const Case& c : cases) {
        dlg.SetDlgItemText(IDC_AI_ADDRESS, c.typed);
        std::optional<SSettingsChoice> choice = dlg.ReadSettings({});
        ASSERT_TRUE(choice) << c.typed;
        EXPECT_EQ(choice->strAddress, c.address);
    }
    for (const char* typed : {"1G", "100", "", "-1", "1 2"}) {
        m_boxes.m_boxes.clear();
        dlg.SetDlgItemText(IDC_AI_ADDRESS, typed);
        EXPECT_FALSE(dlg.ReadSettings({})) << typed;
        EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{"Address must be 0 to 255!"});
    }
    dlg.OnCancel();
}

namespace {

// A dialog that polls "#01" and writes the enable mask from two controls (kWriteA, kWriteB), each
// judged by the module's "!01".
class CWriteProbeDlg : public CModuleDlg {
public:
    enum { kPoll, kWriteA = 10, kWriteB };

    CWriteProbeDlg() : CModuleDlg(kDescriptor) { DeclareCycleReads({kPoll}); }
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        InitFromBlock();
        OpenLine(BaudRateOfCode(Entry(kBrate)));
        SetTimer(m_nTimerId, 100);
        return TRUE;
    }
    // It reads nothing of a poll's reply: whether the module answered a poll is the core's to say.
    void PollStep() override
    {
        if (LastCommand() == kPoll) ReadAnswer(kPoll, ReplyData(Lead('>')));
        if (LastCommand() != kPoll) m_answers.push_back(SettleWrite(LastCommand()));
        SetCommand(kPoll);
        ApplyQueuedCommand();
        SetLastCommand(Command());
        SendAscii(Command() == kPoll ? Request('#', "") : Request('$', "5" + m_masks[Command()]),
                  100);
    }
    void Write(int control, const std::string& mask,
               EWriteRepeat repeat = EWriteRepeat::OncePerAnsweredPoll)
    {
        m_masks[control] = mask;
        QueueWrite(control, repeat);
    }
    using CPollingDlg::DropWrite;
    using CPollingDlg::WritePending;

    std::map<int, std::string> m_masks;
    std::vector<EWriteAnswer> m_answers;
};

class WriteRule : public CModuleFixture {
protected:
    void SetUp() override
    {
        m_bus.Add("6384", 1, 9600);
        m_frame.m_strAnalogInputParams = {"01", "06", "0", "09", "0", "4384"};
        m_dlg.Create(IDD_M6384);
        Tick(m_dlg, 2);
        TakeRequests();
    }
    void TearDown() override { m_dlg.OnCancel(); }
    CSimAnalogInput8& Module() { return m_bus.ModuleAs<CSimAnalogInput8>(0); }
    // How many of the requests on the wire since the last call are this write.
    int WritesOut(const std::string& write)
    {
        return static_cast<int>(std::ranges::count(TakeRequests(), write));
    }
    CWriteProbeDlg m_dlg;
};

} // namespace

// A write the module did not hear goes out again only after the module has answered a poll, once
// per such answer, and the polls go on meanwhile; a write it heard or refused goes out no more.
TEST_F(WriteRule, AWriteNotHeardGoesOutOncePerAnsweredPollUntilHeardOrRefused)
{
    struct Case {
        const char* name;
        std::function<void(CSimModule&, bool on)> fault;
        int nDuring; // writes on the wire while the fault lasts (eight ticks)
    } cases[] = {
        {"silent", [](CSimModule& m, bool on) { m.Faults().nSilentAfter = on ? 0 : -1; }, 1},
        {"noise", [](CSimModule& m, bool on) { m.Faults().nGarbage = on ? 6 : 0; }, 1},
        {"blank", [](CSimModule& m, bool on) { m.Faults().bBlank = on; }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Module().SetEnableMask(0xFF);
        c.fault(Module(), true);
        m_dlg.Write(CWriteProbeDlg::kWriteA, "0F");
        Tick(m_dlg, 8);
        EXPECT_EQ(WritesOut("$0150F"), c.nDuring);
        EXPECT_TRUE(m_dlg.WritePending(CWriteProbeDlg::kWriteA));
        c.fault(Module(), false);
        Tick(m_dlg, 6);
        EXPECT_EQ(WritesOut("$0150F"), 1);
        EXPECT_FALSE(m_dlg.WritePending(CWriteProbeDlg::kWriteA));
        EXPECT_EQ(Module().EnableMask(), 0x0F);
    }
}

TEST_F(WriteRule, AModuleThatMissesTheWriteGetsItAgainAfterEachAnsweredPoll)
{
    for (ESpoil spoil : {ESpoil::Silent, ESpoil::Garbled, ESpoil::OtherAddress, ESpoil::Bare,
                         ESpoil::Stale, ESpoil::Late}) {
        SCOPED_TRACE(SpoilName(spoil));
        Module().SetEnableMask(0xFF);
        m_dlg.m_answers.clear();
        {
            CSpoiltLine line(spoil, "$0150F", 2);
            m_dlg.Write(CWriteProbeDlg::kWriteA, "0F");
            Tick(m_dlg, 10);
        }
        std::vector<std::string> wire = TakeRequests();
        EXPECT_EQ(std::ranges::count(wire, "$0150F"), 3);
        // Never two writes in a row: a poll the module answered stands between them.
        for (size_t i = 1; i < wire.size(); ++i)
            EXPECT_FALSE(wire[i] == "$0150F" && wire[i - 1] == "$0150F");
        EXPECT_EQ(m_dlg.m_answers,
                  (std::vector<EWriteAnswer>{EWriteAnswer::NotHeard, EWriteAnswer::NotHeard,
                                             EWriteAnswer::Heard}));
        EXPECT_FALSE(m_dlg.WritePending(CWriteProbeDlg::kWriteA));
        Tick(m_dlg, 4);
        EXPECT_EQ(WritesOut("$0150F"), 0);
    }
}

// Only the module's own reply to a poll lets a write it missed go out again: its data after ">"
// or after "!" and its address. An acknowledgement alone (a write's, or a late one), another
// module's reply, a refusal or noise is none.
TEST_F(WriteRule, OnlyThePollsOwnReplyCountsAsAnswered)
{
    struct Case {
        const char* reply;
        bool bAnswers;
    } cases[] = {{">+01.000+02.000", true}, {"!01FF", true}, {"!01", false}, {">", false},
                 {"!02FF", false},          {"?01", false},  {"!", false},   {"x7", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        {
            CSpoiltLine missed(ESpoil::Silent, "$0150F", 1);
            m_dlg.Write(CWriteProbeDlg::kWriteA, "0F");
            Tick(m_dlg, 1);
        }
        {
            CQuotedLine polls("#01", c.reply, 4);
            Tick(m_dlg, 4);
        }
        EXPECT_EQ(WritesOut("$0150F"), c.bAnswers ? 2 : 1);
        m_dlg.DropWrite(CWriteProbeDlg::kWriteA);
        TakeRequests();
    }
}

TEST_F(WriteRule, ARefusedWriteGoesOutOnce)
{
    m_dlg.Write(CWriteProbeDlg::kWriteA, "ZZ");
    Tick(m_dlg, 8);
    EXPECT_EQ(WritesOut("$015ZZ"), 1);
    EXPECT_EQ(m_dlg.m_answers, std::vector<EWriteAnswer>{EWriteAnswer::Refused});
    EXPECT_FALSE(m_dlg.WritePending(CWriteProbeDlg::kWriteA));
}

TEST_F(WriteRule, WritesToTwoControlsBothGoOutAndANewerOneReplacesItsControlsWrite)
{
    m_dlg.Write(CWriteProbeDlg::kWriteA, "01");
    m_dlg.Write(CWriteProbeDlg::kWriteB, "03");
    m_dlg.Write(CWriteProbeDlg::kWriteA, "07");
    Tick(m_dlg, 4);
    std::vector<std::string> wire = TakeRequests();
    EXPECT_EQ(std::ranges::count(wire, "$01501"), 0);
    EXPECT_EQ(std::ranges::count(wire, "$01507"), 1);
    EXPECT_EQ(std::ranges::count(wire, "$01503"), 1);
    EXPECT_FALSE(m_dlg.WritePending(CWriteProbeDlg::kWriteA));
    EXPECT_FALSE(m_dlg.WritePending(CWriteProbeDlg::kWriteB));
}

TEST_F(WriteRule, AWriteNotHeardIsKeptWhenAnotherControlIsWritten)
{
    {
        CSpoiltLine line(ESpoil::Silent, "$01501", 1);
        m_dlg.Write(CWriteProbeDlg::kWriteA, "01");
        Tick(m_dlg, 1);
        m_dlg.Write(CWriteProbeDlg::kWriteB, "03");
        Tick(m_dlg, 8);
    }
    std::vector<std::string> wire = TakeRequests();
    EXPECT_EQ(std::ranges::count(wire, "$01501"), 2);
    EXPECT_EQ(std::ranges::count(wire, "$01503"), 1);
    EXPECT_FALSE(m_dlg.WritePending(CWriteProbeDlg::kWriteA));
}

// A write whose every send is answered by a reply that does not acknowledge it goes out three
// times, once per answered poll, and is then given up: no longer pending, never sent again. A newer
// write to the same control has three sends of its own.
TEST_F(WriteRule, AWriteNeverHeardIsGivenUpAfterItsThirdSend)
{
    for (ESpoil spoil : {ESpoil::Misfit, ESpoil::Garbled, ESpoil::Silent}) {
        SCOPED_TRACE(SpoilName(spoil));
        m_dlg.m_answers.clear();
        {
            CSpoiltLine line(spoil, "$0150F", INT_MAX);
            m_dlg.Write(CWriteProbeDlg::kWriteA, "0F");
            Tick(m_dlg, 12);
            EXPECT_EQ(WritesOut("$0150F"), 3);
            EXPECT_EQ(m_dlg.m_answers,
                      (std::vector<EWriteAnswer>{EWriteAnswer::NotHeard, EWriteAnswer::NotHeard,
                                                 EWriteAnswer::GivenUp}));
            EXPECT_FALSE(m_dlg.WritePending(CWriteProbeDlg::kWriteA));
            m_dlg.Write(CWriteProbeDlg::kWriteA, "0F");
            Tick(m_dlg, 12);
            EXPECT_EQ(WritesOut("$0150F"), 3) << "a new write, new tries";
        }
        Tick(m_dlg, 4);
        EXPECT_EQ(WritesOut("$0150F"), 0);
    }
}

// A write the module repeats until it is acknowledged goes out again at once, poll or no poll, and
// three times at most whatever the fault, silence included; a refusal ends it after one.
TEST_F(WriteRule, ARepeatUntilAcknowledgedEndsOnARefusalOrItsThirdMiss)
{
    const auto repeat = EWriteRepeat::UntilAcknowledged;
    {
        CSpoiltLine line(ESpoil::Silent, "$0150F", 2);
        m_dlg.Write(CWriteProbeDlg::kWriteA, "0F", repeat);
        Tick(m_dlg, 2);
        EXPECT_EQ(WritesOut("$0150F"), 2) << "silence: again at once";
        Tick(m_dlg, 4);
        EXPECT_EQ(WritesOut("$0150F"), 1) << "heard at its third send";
    }
    EXPECT_EQ(Module().EnableMask(), 0x0F);
    struct Case {
        ESpoil spoil;
        int nSends;
        EWriteAnswer last;
    } cases[] = {{ESpoil::Refused, 1, EWriteAnswer::Refused},
                 {ESpoil::Misfit, 3, EWriteAnswer::GivenUp},
                 {ESpoil::OtherAddress, 3, EWriteAnswer::GivenUp},
                 {ESpoil::Silent, 3, EWriteAnswer::GivenUp},
                 {ESpoil::Late, 3, EWriteAnswer::GivenUp},
                 {ESpoil::Blank, 3, EWriteAnswer::GivenUp}};
    for (const Case& c : cases) {
        SCOPED_TRACE(SpoilName(c.spoil));
        m_dlg.m_answers.clear();
        CSpoiltLine line(c.spoil, "$01507", INT_MAX);
        m_dlg.Write(CWriteProbeDlg::kWriteB, "07", repeat);
        Tick(m_dlg, 12);
        EXPECT_EQ(WritesOut("$01507"), c.nSends);
        ASSERT_FALSE(m_dlg.m_answers.empty());
        EXPECT_EQ(m_dlg.m_answers.back(), c.last);
        EXPECT_FALSE(m_dlg.WritePending(CWriteProbeDlg::kWriteB));
    }
}

namespace {

// A dialog whose one read ("$012") it needs before it polls: asked again as the rule says, and
// asked again through the queue once given up.
class CReadProbeDlg : public CModuleDlg {
public:
    enum { kNone, kRead, kPoll, kWrite };

    // The write carries the first two digits the read reported, and changes them.
    CReadProbeDlg() : CModuleDlg(kDescriptor)
    {
        DeclareWrite(kWrite, {kRead}, {kRead});
        DeclareCycleReads({kPoll});
    }
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        InitFromBlock();
        OpenLine(BaudRateOfCode(Entry(kBrate)));
        SetCommand(kRead);
        SetTimer(m_nTimerId, 100);
        return TRUE;
    }
    void PollStep() override
    {
        if (LastCommand() != kNone) SetCommand(kPoll);
        if (LastCommand() == kPoll) ReadAnswer(kPoll, ReplyData(Lead('>')));
        if (LastCommand() == kRead) {
            m_answers.push_back(ReadAnswer(kRead, ReplyData(Exactly('!', 6))));
            if (m_answers.back() == EReadAnswer::AskAgain) SetCommand(kRead);
        }
        if (LastCommand() == kWrite) m_writeAnswers.push_back(SettleWrite(kWrite));
        ApplyQueuedCommand();
        SetLastCommand(Command());
        if (Command() == kWrite) {
            // Never sent unknown: "??" on the wire would show the core let it through.
            SendAscii(Request('$', "5" + Reported(kRead).value_or("??").substr(0, 2)), 100);
            return;
        }
        SendAscii(Command() == kRead ? Request('$', "2") : Request('#', ""), 100);
    }
    using CPollingDlg::Known;
    using CPollingDlg::QueueCommand;
    using CPollingDlg::QueueWrite;
    std::vector<EReadAnswer> m_answers;
    std::vector<EWriteAnswer> m_writeAnswers;
};

} // namespace

// A read the dialog needs goes out three times in a row at most, whatever the fault, and once
// after a refusal: the dialog then goes on. A read given up or refused comes back, one send, once
// the module has answered another request, then once every 5 s until it is answered.
TEST_F(ModuleBase, ANeededReadIsAskedThreeTimesAtMostAndComesBackOnceLost)
{
    using A = EReadAnswer;
    struct Case {
        ESpoil spoil;
        int nSpoilt;
        std::vector<A> answers;
    } cases[] = {
        {ESpoil::Silent, 2, {A::AskAgain, A::AskAgain, A::Fits}},
        {ESpoil::Misfit, 2, {A::AskAgain, A::AskAgain, A::Fits}},
        {ESpoil::Silent, 5, {A::AskAgain, A::AskAgain, A::GoOn, A::GoOn, A::GoOn, A::Fits}},
        {ESpoil::Late, 5, {A::AskAgain, A::AskAgain, A::GoOn, A::GoOn, A::GoOn, A::Fits}},
        {ESpoil::Blank, 5, {A::AskAgain, A::AskAgain, A::GoOn, A::GoOn, A::GoOn, A::Fits}},
        {ESpoil::Misfit, 5, {A::AskAgain, A::AskAgain, A::GoOn, A::GoOn, A::GoOn, A::Fits}},
        {ESpoil::Garbled, 5, {A::AskAgain, A::AskAgain, A::GoOn, A::GoOn, A::GoOn, A::Fits}},
        {ESpoil::Refused, 3, {A::GoOn, A::GoOn, A::GoOn, A::Fits}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(SpoilName(c.spoil)) + " " + std::to_string(c.nSpoilt));
        m_bus = CSimBus{};
        m_bus.Add("6384", 1, 9600);
        m_frame.m_strAnalogInputParams = {"01", "06", "0", "09", "0", "4384"};
        CSpoiltLine line(c.spoil, "$012", c.nSpoilt);
        CReadProbeDlg dlg;
        dlg.Create(IDD_M6384);
        // Each tick takes 100 ms: 5 s are 50 ticks.
        std::vector<int> sentAt;
        for (int tick = 0; tick < 130; ++tick) {
            Tick(dlg);
            for (const std::string& r : TakeRequests())
                if (r == "$012") sentAt.push_back(tick);
        }
        EXPECT_EQ(dlg.m_answers, c.answers);
        // Given up after three sends in a row, or refused at once, then back.
        size_t given = c.spoil == ESpoil::Refused ? 1 : 3;
        if (c.answers.size() == given + 3) {
            ASSERT_EQ(sentAt.size(), given + 3);
            EXPECT_EQ(sentAt[given - 1], static_cast<int>(given) - 1) << "in a row";
            EXPECT_EQ(sentAt[given], static_cast<int>(given) + 1)
                << "back after the next answered poll";
            EXPECT_GE(sentAt[given + 1] - sentAt[given], 50) << "then once every 5 s";
            EXPECT_LE(sentAt[given + 1] - sentAt[given], 52);
            EXPECT_GE(sentAt[given + 2] - sentAt[given + 1], 50);
        }
        dlg.OnCancel();
    }
}

// While the module answers nothing at all, a lost read waits: the polls go on, one request a tick.
TEST_F(ModuleBase, ALostReadWaitsWhileTheModuleAnswersNothing)
{
    m_bus.Add("6384", 1, 9600);
    m_frame.m_strAnalogInputParams = {"01", "06", "0", "09", "0", "4384"};
    m_bus.Module(0).Faults().nSilentAfter = 0;
    CReadProbeDlg dlg;
    dlg.Create(IDD_M6384);
    Tick(dlg, 80);
    std::vector<std::string> wire = TakeRequests();
    EXPECT_EQ(std::ranges::count(wire, "$012"), 3);
    EXPECT_EQ(wire.size(), 80U);
    m_bus.Module(0).Faults() = {};
    Tick(dlg, 4);
    EXPECT_EQ(TakeRequests(), (std::vector<std::string>{"#01", "$012", "#01", "#01"}))
        << "asked again once the module answers";
    EXPECT_EQ(dlg.m_answers.back(), EReadAnswer::Fits);
    dlg.OnCancel();
}

// What the module never reported is never written: a write that carries a read's value is refused
// while the read was never answered, or refused, and goes out with what the module reported once
// it is; once the module heard it, what it carried is unknown until it is read again; a read lost
// again drops the write that waits for its answered poll.
TEST_F(ModuleBase, AWriteCarriesOnlyWhatItsReadReported)
{
    m_bus.Add("6384", 1, 9600);
    m_frame.m_strAnalogInputParams = {"01", "06", "0", "09", "0", "4384"};
    auto writes = [this] {
        return std::ranges::count_if(TakeRequests(), [](auto& r) { return r.starts_with("$015"); });
    };
    for (ESpoil spoil : {ESpoil::Silent, ESpoil::Refused}) {
        SCOPED_TRACE(SpoilName(spoil));
        CSpoiltLine line(spoil, "$012", 3);
        CReadProbeDlg dlg;
        dlg.Create(IDD_M6384);
        Tick(dlg, 4);
        EXPECT_FALSE(dlg.Known(CReadProbeDlg::kRead));
        EXPECT_FALSE(dlg.QueueWrite(CReadProbeDlg::kWrite));
        Tick(dlg, 4);
        EXPECT_EQ(writes(), 0);
        dlg.OnCancel();
    }
    CReadProbeDlg dlg;
    dlg.Create(IDD_M6384);
    Tick(dlg, 2);
    ASSERT_TRUE(dlg.QueueWrite(CReadProbeDlg::kWrite));
    Tick(dlg, 2);
    EXPECT_EQ(m_bus.ModuleAs<CSimAnalogInput8>(0).EnableMask(), 0x08) << "the reported digits";
    EXPECT_FALSE(dlg.Known(CReadProbeDlg::kRead)) << "the write changed it";
    EXPECT_FALSE(dlg.QueueWrite(CReadProbeDlg::kWrite));
    dlg.QueueCommand(CReadProbeDlg::kRead);
    Tick(dlg, 2);
    EXPECT_TRUE(dlg.Known(CReadProbeDlg::kRead));
    // The module hears nothing now: the write waits for an answered poll, its read is asked
    // again and lost, and the write goes no more.
    m_bus.Module(0).Faults().nSilentAfter = 0;
    ASSERT_TRUE(dlg.QueueWrite(CReadProbeDlg::kWrite));
    dlg.QueueCommand(CReadProbeDlg::kRead);
    Tick(dlg, 8);
    EXPECT_FALSE(dlg.Known(CReadProbeDlg::kRead));
    // The polls are answered again, the read is not.
    CSpoiltLine unread(ESpoil::Silent, "$012", INT_MAX);
    m_bus.Module(0).Faults() = {};
    TakeRequests();
    Tick(dlg, 8);
    EXPECT_EQ(writes(), 0);
    dlg.OnCancel();
}

// A write whose effect adds up goes out once per click: not heard, it is given up at once.
TEST_F(WriteRule, AStepGoesOutOncePerClick)
{
    struct Case {
        std::optional<ESpoil> spoil;
        EWriteAnswer answer;
    } cases[] = {{std::nullopt, EWriteAnswer::Heard},
                 {ESpoil::Silent, EWriteAnswer::GivenUp},
                 {ESpoil::Late, EWriteAnswer::GivenUp},
                 {ESpoil::Refused, EWriteAnswer::Refused}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spoil ? SpoilName(*c.spoil) : "answered");
        std::optional<CSpoiltLine> line;
        if (c.spoil) line.emplace(*c.spoil, "$01503", INT_MAX);
        m_dlg.m_answers.clear();
        m_dlg.Write(CWriteProbeDlg::kWriteA, "03", EWriteRepeat::Once);
        Tick(m_dlg, 10);
        EXPECT_EQ(WritesOut("$01503"), 1);
        EXPECT_EQ(m_dlg.m_answers, std::vector<EWriteAnswer>{c.answer});
    }
}
