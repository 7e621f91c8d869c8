// The example dialog of docs/adding-a-module-dialog.md: it compiles, it works against a simulated
// module, and every piece of code the guide shows stands here word for word.
#include "ModuleCodes.h"
#include "ModuleDlg.h"
#include "ModuleFixture.h"
#include "SimAnalogInput.h"
#include "SpoiltLine.h"
#include "analog_input/AnalogInputIds.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

namespace {

// [descriptor]
const CodeTable kRangeCodes = {"08", "09", "0A", "0B", "0C", "0D", "07", "FF"};

const SModuleDescriptor kDescriptor = {
    .nTemplate = IDD_M6384,
    .pBlock = &CMainFrame::m_strAnalogInputParams,  // the family's block
    .pChanged = &CMainFrame::m_bAnalogInputChanged, // its flag (null: the dialog raises none)
    .eLink = ELinkKind::Ascii,                      // or Rtu
    .boxes = {IDC_AI_ADDRESS, IDC_AI_BAUD, IDC_AI_CHECKSUM, IDC_AI_RANGE, IDC_AI_FORMAT,
              IDC_AI_PROTOCOL},        // 0 where the template has none
    .pRangeCodes = &kRangeCodes,       // the Script code of each Input Range row
    .pFormatCodes = &FormatDigitTable, // the Format digit of each Data Format row
    .nFormatMask = 0x3,                // the bits of the Format digit the box shows
    .bSetsDialogClosed = true,         // closing sets g_bDialogClosed
};
// [/descriptor]

// [class]
class CExampleDlg : public CModuleDlg {
public:
    // The write table: the mask write carries the module's mask, as its read reported it, and
    // changes it. The readings are the poll cycle's own read.
    CExampleDlg() : CModuleDlg(kDescriptor)
    {
        DeclareWrite(kCmdWriteMask, {kCmdReadMask}, {kCmdReadMask});
        DeclareCycleReads({kCmdPoll});
    }
    BOOL OnInitDialog() override;
    void PollStep() override;
    void OnSetting();
    void OnChannelBox();

    DECLARE_MESSAGE_MAP()

private:
    // Command(): the request the next tick sends; LastCommand(): whose reply it reads.
    enum : int { kCmdPoll = 0, kCmdConfigure = 1, kCmdWriteMask = 2, kCmdReadMask = 3 };
    enum : int { kLastNone = 0, kLastPoll = 1, kLastConfigure = 2, kLastWrite = 3, kLastMask = 4 };
    void ShowReadings();
    void ReadMask();
    void ShowMask();
    std::string MaskWrite();
    void ShowWriteOutcome();

    BYTE m_nSentMask = 0; // the mask the write in hand carries
};

BEGIN_MESSAGE_MAP(CExampleDlg, CModuleDlg)
ON_BN_CLICKED(IDC_AI_SETTING, OnSetting)
ON_BN_CLICKED(kAiCheckIds[0], OnChannelBox)
END_MESSAGE_MAP()
// [/class]

// [open]
BOOL CExampleDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    InitFromBlock();
    FillSettingsBoxes(true);
    if (!OpenLine(BaudRateOfCode(Entry(kBrate)))) return TRUE;
    SetLastCommand(kLastMask);
    SendAscii(Request('$', "6"), 100);
    SetTimer(m_nTimerId, 500);
    return TRUE;
}
// [/open]

// [tick]
void CExampleDlg::PollStep()
{
    if (LastCommand() == kLastConfigure) {
        // Only "!" and the address the module answers at now acknowledges the setting.
        SettleConfiguration(ConfigurationAnswer() == EWriteAnswer::Heard);
        ShowSettingOutcome(ConfigurationAnswer() == EWriteAnswer::Heard);
        OnCancel();
        return;
    }
    if (LastCommand() == kLastPoll) ShowReadings();
    if (LastCommand() == kLastMask) ReadMask();
    if (LastCommand() == kLastWrite) ShowWriteOutcome();
    ApplyQueuedCommand();
    if (Command() == kCmdConfigure) {
        SetCommand(kCmdPoll);
        SetLastCommand(kLastConfigure);
        SendAscii(ConfigurationGoesOut(), 300);
        return;
    }
    if (Command() == kCmdWriteMask) {
        SetCommand(kCmdPoll);
        SetLastCommand(kLastWrite);
        SendAscii(MaskWrite(), 300);
        return;
    }
    if (Command() == kCmdReadMask) {
        SetCommand(kCmdPoll);
        SetLastCommand(kLastMask);
        SendAscii(Request('$', "6"), 300);
        return;
    }
    SetLastCommand(kLastPoll);
    SendAscii(Request('#', ""), 300);
}

void CExampleDlg::ShowReadings()
{
    // Eight readings after ">", or a missed exchange: shown as silence is. The reply goes to the
    // core, as every read's does.
    std::optional<std::string> data = ReplyData(Lead('>'));
    std::optional<std::vector<std::string>> readings =
        data ? ReadingsOfShape(*data, 8, EReadingForm::AsData) : std::nullopt;
    ReadAnswer(kCmdPoll, readings ? data : std::nullopt);
    for (size_t k = 0; k < 8; ++k)
        SetDlgItemText(kAiValueIds[k], readings ? (*readings)[k] : "ERROR!!");
}
// [/tick]

// [setting]
void CExampleDlg::OnSetting()
{
    UpdateData(TRUE);
    std::optional<SSettingsChoice> choice =
        ReadSettings({.bRefuse = true}, EModbusRow::SwitchesByDollar);
    if (!choice) return; // refused with the dialog's box; nothing is sent
    QueueConfiguration(kCmdConfigure, SettingOf(*choice, choice->bModbus));
}
// [/setting]

// [read]
// The module's mask, "!AA" and two hex digits, kept by the core: asked again at once after a miss,
// two times at most; once given up, the core asks for it again (as kCmdReadMask) when the module
// answers again.
void CExampleDlg::ReadMask()
{
    std::optional<std::string> digits = ReplyData(MaskDigits());
    if (ReadAnswer(kCmdReadMask, digits) == EReadAnswer::AskAgain) SetCommand(kCmdReadMask);
    ShowMask();
}

void CExampleDlg::ShowMask()
{
    std::optional<std::string> mask = Reported(kCmdReadMask);
    CheckDlgButton(kAiCheckIds[0], mask && (HexPairAt(*mask, 0) & 1) ? 1 : 0);
}
// [/read]

// [write]
// A click asks for the write; the tick sends it. "!" and the address alone acknowledges it. Until
// the module's mask is known the core refuses the write (it would change channels nobody touched)
// and the box goes back.
void CExampleDlg::OnChannelBox()
{
    if (!QueueWrite(kCmdWriteMask, EWriteRepeat::OncePerAnsweredPoll, Ack())) ShowMask();
}

// The module's mask with the clicked channel as its box shows it. The core sends the write only
// while the mask is known.
std::string CExampleDlg::MaskWrite()
{
    auto mask = static_cast<BYTE>(HexPairAt(*Reported(kCmdReadMask), 0));
    m_nSentMask = static_cast<BYTE>((mask & ~1) | (IsDlgButtonChecked(kAiCheckIds[0]) ? 1 : 0));
    return Request('$', "5" + ByteToHexPair(m_nSentMask));
}

// The tick after the write went out: the core judges the reply by the acknowledgement declared.
// Heard, the module holds the mask written. Refused, the box shows the module's mask again; given
// up, the module may have taken it or not, and its mask is read again.
void CExampleDlg::ShowWriteOutcome()
{
    EWriteAnswer answer = SettleWrite(kCmdWriteMask);
    if (answer == EWriteAnswer::Heard) Report(kCmdReadMask, ByteToHexPair(m_nSentMask));
    if (answer == EWriteAnswer::GivenUp) QueueCommand(kCmdReadMask);
    if (WriteFailed(answer)) ShowMask();
    switch (answer) {
    case EWriteAnswer::Heard:
        SetDlgItemText(IDC_AI_STATUS, "Ready!");
        break;
    case EWriteAnswer::Refused:
        SetDlgItemText(IDC_AI_STATUS, "Refused!");
        break;
    case EWriteAnswer::GivenUp:
        SetDlgItemText(IDC_AI_STATUS, "No answer!");
        break;
    case EWriteAnswer::NotHeard:
        break; // it goes out again once the module has answered a poll
    }
}
// [/write]

class GuideExample : public CModuleFixture {
protected:
    void Open()
    {
        m_bus.Add("6384", 1, 9600);
        m_frame.m_strAnalogInputParams = {"01", "06", "0", "08", "0", "4384"};
        m_dlg.Create(IDD_M6384);
    }
    std::string Value(int k) const { return m_dlg.GetDlgItemText(kAiValueIds[k]); }

    CExampleDlg m_dlg;
};

TEST_F(GuideExample, ShowsReadingsAndAReplyOfAnotherShapeAsSilence)
{
    Open();
    Tick(m_dlg, 2);
    EXPECT_EQ(Value(0).front(), '+');
    {
        CSpoiltLine cut(ESpoil::Cut, "#01", 100);
        Tick(m_dlg, 2);
        for (int k = 0; k < 8; ++k) EXPECT_EQ(Value(k), "ERROR!!") << k;
    }
    EXPECT_EQ(TakeRequests(), (std::vector<std::string>{"$016", "#01", "#01", "#01", "#01"}));
}

TEST_F(GuideExample, ASettingGoesOutAndIsJudgedByTheAcknowledgement)
{
    Open();
    Tick(m_dlg);
    ui::Type(m_dlg, IDC_AI_ADDRESS, "5");
    ui::Click(m_dlg, IDC_AI_SETTING);
    TakeRequests();
    Tick(m_dlg, 2);
    EXPECT_EQ(TakeRequests(), std::vector<std::string>{"%0105080600"});
    EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{kConfigurationOk});
    EXPECT_EQ(m_frame.m_strNewParams[kAddress], "05");
    EXPECT_FALSE(m_dlg.IsRunning());
}

// A write's three outcomes, each shown through the dialog on the simulated line: the write changes
// only the clicked channel of the module's mask, and after a refusal or once given up the box shows
// the module's mask again.
TEST_F(GuideExample, AWriteIsHeardRefusedOrGivenUp)
{
    struct SCase {
        const char* name;
        std::optional<ESpoil> spoil;
        const char* shown;
        size_t sends;
        BYTE module; // the simulated module's mask after it
        UINT box;    // CH0's box after it
    } cases[] = {
        {"heard", std::nullopt, "Ready!", 1, 0xA4, 0},
        {"refused", ESpoil::Declined, "Refused!", 1, 0xA5, 1},
        {"never heard", ESpoil::Unheard, "No answer!", 3, 0xA5, 1},
    };
    m_bus.Add("6384", 1, 9600);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_bus.ModuleAs<CSimAnalogInput8>(0).SetEnableMask(0xA5);
        CExampleDlg dlg;
        m_frame.m_strAnalogInputParams = {"01", "06", "0", "08", "0", "4384"};
        dlg.Create(IDD_M6384);
        std::optional<CSpoiltLine> spoilt;
        if (c.spoil) {
            spoilt.emplace(*c.spoil, "$015", 100);
            spoilt->HideFrom(m_bus);
        }
        Tick(dlg);
        ASSERT_EQ(dlg.IsDlgButtonChecked(kAiCheckIds[0]), 1U) << "the module's mask is read";
        ui::Click(dlg, kAiCheckIds[0]);
        TakeRequests();
        Tick(dlg, 8);
        std::vector<std::string> wire = TakeRequests();
        EXPECT_EQ(static_cast<size_t>(std::ranges::count(wire, "$015A4")), c.sends);
        EXPECT_EQ(dlg.GetDlgItemText(IDC_AI_STATUS), c.shown);
        EXPECT_EQ(m_bus.ModuleAs<CSimAnalogInput8>(0).EnableMask(), c.module);
        EXPECT_EQ(dlg.IsDlgButtonChecked(kAiCheckIds[0]), c.box);
        dlg.OnCancel();
    }
}

// What was never read is never written: while the module leaves the mask read unanswered a click
// sends nothing; once it answers again, the mask comes back by itself and a click writes it.
TEST_F(GuideExample, AMaskNeverReadIsNeverWritten)
{
    m_bus.Add("6384", 1, 9600);
    m_bus.ModuleAs<CSimAnalogInput8>(0).SetEnableMask(0xF0);
    m_frame.m_strAnalogInputParams = {"01", "06", "0", "08", "0", "4384"};
    {
        CSpoiltLine silent(ESpoil::Silent, "$016", 100);
        m_dlg.Create(IDD_M6384);
        Tick(m_dlg, 6);
        ui::Click(m_dlg, kAiCheckIds[0]);
        Tick(m_dlg, 4);
        EXPECT_EQ(m_dlg.IsDlgButtonChecked(kAiCheckIds[0]), 0U);
        std::vector<std::string> wire = TakeRequests();
        EXPECT_EQ(std::ranges::count_if(wire, [](auto& r) { return r.starts_with("$015"); }), 0);
        EXPECT_EQ(std::ranges::count(wire, "$016"), 4) << "three in a row, once more after a poll";
    }
    EXPECT_EQ(m_bus.ModuleAs<CSimAnalogInput8>(0).EnableMask(), 0xF0);
    // 500 ms ticks: the lost read comes back within 5 s.
    Tick(m_dlg, 11);
    ui::Click(m_dlg, kAiCheckIds[0]);
    Tick(m_dlg, 2);
    EXPECT_EQ(m_bus.ModuleAs<CSimAnalogInput8>(0).EnableMask(), 0xF1);
    EXPECT_EQ(m_dlg.IsDlgButtonChecked(kAiCheckIds[0]), 1U);
}

// Every code block of the guide is a piece of this file, so the guide shows code that compiles.
TEST(Guide, QuotesOnlyCodeThatCompiles)
{
    auto read = [](const char* path) {
        std::ifstream file(path);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    };
    const std::string guide = read(OSTRA_DOCS_DIR "/adding-a-module-dialog.md");
    const std::string source = read(OSTRA_GUIDE_SOURCE);
    static const std::regex block("```cpp\n([^`]*)```");
    int blocks = 0;
    for (auto it = std::sregex_iterator(guide.begin(), guide.end(), block);
         it != std::sregex_iterator(); ++it, ++blocks) {
        EXPECT_NE(source.find((*it)[1].str()), std::string::npos) << (*it)[1].str();
    }
    EXPECT_GT(blocks, 0);
}

} // namespace
