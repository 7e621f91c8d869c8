#include "M6373.h"

#include "AsciiCommand.h"
#include "Clock.h"
#include "DigitalIoIds.h"
#include "ModuleDialogs.h"
#include "SettingRequest.h"
#include "Strings.h"

#include <algorithm>
#include <array>

REGISTER_MODULE_DIALOG(CM6373)

namespace {

inline constexpr WORD kTimeout = 100;
inline constexpr UINT kPeriod = 100;
inline constexpr DWORD kOpenPause = 100;
inline constexpr DWORD kPause = 150;

// SettingTexts of the safe-value and power-on requests when the module does not acknowledge.
struct SAnswerError {
    int nCommand;
    const char* pszText;
};
const SAnswerError kAnswerErrors[] = {
    {CM6373::kCmdReadPowerOn, "Read PowerOn Value Error!"},
    {CM6373::kCmdReadSafe, "Read Safe Value Error!"},
    {CM6373::kCmdSetPowerOn, "Set PowerOn Value Error!"},
    {CM6373::kCmdSetSafe, "Set Safe Value Error!"},
};

const char* AnswerErrorOf(int command)
{
    for (const SAnswerError& e : kAnswerErrors)
        if (e.nCommand == command) return e.pszText;
    return "";
}

struct SDisabled {
    unsigned nFlag;
    std::vector<int> ids;
};
const SDisabled kDisabledControls[] = {
    {kDioSafe, {IDC_DIO_SET_SAFE, IDC_DIO_READ_SAFE}},
    {kDioPowerOn, {IDC_DIO_SET_POWERON, IDC_DIO_READ_POWERON}},
    {kDioLatch, {IDC_DIO_CLEAR_LATCH, IDC_DIO_LATCH_LOW, IDC_DIO_LATCH_HIGH}},
};

const SModuleDescriptor kDescriptor = {
    .nTemplate = IDD_M6373,
    .pBlock = &CMainFrame::m_strDioParams,
    .pChanged = &CMainFrame::m_bDioChanged,
    .eLink = ELinkKind::Ascii,
    .boxes = {IDC_DIO_ADDRESS, IDC_DIO_BAUD, IDC_DIO_CHECKSUM, 0, 0, IDC_DIO_PROTOCOL},
    .bCheckIsHexDigit = true,
    // The status read "$AA6" is answered "!" and the status, without the address.
    .bAddresslessStatus = true,
};

} // namespace

BEGIN_MESSAGE_MAP(CM6373, CDioDlg)
ON_BN_CLICKED(IDC_DIO_SETTING, OnSetting)
ON_BN_CLICKED(IDC_DIO_CLEAR_LATCH, OnClearLatch)
ON_BN_CLICKED(IDC_DIO_SET_SAFE, OnSetSafe)
ON_BN_CLICKED(IDC_DIO_READ_SAFE, OnReadSafe)
ON_BN_CLICKED(IDC_DIO_SET_POWERON, OnSetPowerOn)
ON_BN_CLICKED(IDC_DIO_READ_POWERON, OnReadPowerOn)
END_MESSAGE_MAP()

// The outputs are written whole: every output as the status reported it, the clicked one
// switched; heard, the module holds them. A clear sets its counter to 0. The idle poll's reads,
// and the safe-value and power-on reads the operator asks for, go out at their own pace: the core
// asks none of them again.
CM6373::CM6373(CWnd*) : CDioDlg(kDescriptor, EDioDialog::Ascii)
{
    DeclareWrite(kCmdWriteOutputs, {kCmdPoll}, {kCmdPoll});
    DeclareCycleReads({kCmdPoll, kCmdReadPowerOn, kCmdReadSafe});
    for (int ch = 0; ch < 16; ++ch) {
        DeclareWrite(kCmdClearCounter0 + ch, {}, {kReadCounter0 + ch});
        DeclareCycleReads({kReadCounter0 + ch});
    }
    SetCommand(kCmdPoll);
    SetLastCommand(kCmdNone);
}

bool CM6373::OwnRequests() const
{
    const SDioModelRow* rules = DioFindRow(m_strModuleName, EDioTest::Rules);
    return rules && rules->bOwnRequests;
}

void CM6373::DisableControls(unsigned flags)
{
    for (const SDisabled& d : kDisabledControls) {
        if (!(flags & d.nFlag)) continue;
        for (int id : d.ids) GetDlgItem(id)->EnableWindow(FALSE);
    }
}

BOOL CM6373::OnInitDialog()
{
    CDialog::OnInitDialog();
    InitFromBlock();
    bool addressZero = IsAddressZero();
    if (DioSwitchesByConfiguration(m_strModuleName))
        GetDlgItem(IDC_DIO_PROTOCOL)->EnableWindow(addressZero);
    GetDlgItemAs<CComboBox>(IDC_DIO_PROTOCOL)->SetCurSel(0);
    const SDioModelRow* rules = DioFindRow(m_strModuleName, EDioTest::Rules);
    if (rules) DisableControls(rules->nDisabled);
    FillSettingsBoxes(true);
    InitModel();
    // The own form's Set Safe writes the module's outputs as its safe value.
    if (OwnRequests()) DeclareWrite(kCmdSetSafe, {kCmdPoll});
    // The rows of outputs only have no input latch, by their counts as well.
    const SDioModelRow* counts = DioFindRow(m_strModuleName, EDioTest::Counts);
    if (counts && counts->nRow >= 8 && counts->nRow <= 10) {
        DisableControls(kDioLatch);
        m_nLatchLevel = kLatchKept;
    }

    Sleep(kOpenPause);
    // The INIT state answers at 9600 without checksum.
    DWORD baud = addressZero ? 9600 : BaudRateOfCode(Entry(kBrate));
    // Without a line there is nothing to poll: no request, no timer.
    m_bLineOpen = OpenLine(baud);
    if (!m_bLineOpen) return TRUE;
    SendAscii(Request('$', "6"), kTimeout);
    SetLastCommand(kCmdPoll);
    SetTimer(m_nTimerId, kPeriod);
    return TRUE;
}

void CM6373::OnMouseMove(UINT, CPoint)
{
    // A poll already under way (its exchange or its message box) is not entered again.
    if (m_bLineOpen && IsRunning() && !m_bPolling) PollStep();
}

void CM6373::PollStep()
{
    m_bPolling = true;
    if (ReadLastReply()) {
        bool safeWaits = WritePending(kCmdSetSafe);
        ApplyQueuedCommand();
        // The status a waiting Set Safe carries was lost before it went out again: it never will.
        if (safeWaits && !WritePending(kCmdSetSafe))
            SetDlgItemText(IDC_DIO_ANSWER, AnswerErrorOf(kCmdSetSafe));
        ShowLamps();
        SendAscii(NextRequest(), kTimeout);
        // Every step but the idle poll goes out once; the core knows a write by the step that
        // sent it.
        SetCommand(kCmdPoll);
        Sleep(kPause);
    }
    m_bPolling = false;
}

bool CM6373::ReadLastReply()
{
    switch (LastCommand()) {
    case kCmdPoll:
        ReadIdleReply();
        return true;
    case kCmdReadPowerOn:
    case kCmdReadSafe:
    case kCmdSetPowerOn:
    case kCmdSetSafe:
        ShowValueAnswer();
        return true;
    case kCmdConfigure:
        ReadConfigurationAnswer();
        return false;
    case kCmdWriteOutputs:
        SettleOutputWrite();
        return true;
    default:
        if (LastCommand() == kCmdClearLatch) SettleWrite(kCmdClearLatch);
        if (IsClearCounter(LastCommand())) SettleClear(LastCommand());
        return true;
    }
}

void CM6373::SettleOutputWrite()
{
    // Heard, the module holds the outputs that went out, and the inputs it last reported.
    WORD inputs = DioChannelsOn(ReportedLamps().di);
    EWriteAnswer answer = SettleWrite(kCmdWriteOutputs);
    if (answer == EWriteAnswer::GivenUp) KeepAskedUntilRead(0xFFFF);
    if (answer != EWriteAnswer::Heard) return;
    std::optional<WORD> status =
        DioComposeStatus(m_strModuleName, inputs, m_nDoValue, EDioDialog::Ascii);
    if (status) Report(kCmdPoll, Format("%04X", *status));
}

void CM6373::SettleClear(int command)
{
    int channel = command - kCmdClearCounter0;
    if (SettleWrite(command) == EWriteAnswer::Heard) Report(kReadCounter0 + channel, "00000");
    ShowCounter(channel);
}

void CM6373::ShowCounter(int channel)
{
    SetDlgItemText(DioChannelControls[static_cast<size_t>(channel)].nCounter,
                   Reported(kReadCounter0 + channel).value_or(""));
}

CDioDlg::SReported CM6373::ReportedStatus() const
{
    // The core keeps the status as its four hex digits.
    std::optional<std::string> text = Reported(kCmdPoll);
    std::optional<WORD> status = text ? DioParseStatus(*text) : std::nullopt;
    if (!status) return {};
    return {.nStatus = *status, .bInputs = true, .bOutputs = true};
}

void CM6373::ShowValueAnswer()
{
    // A read shows the module's reply as it came, whatever follows "!" and the address; a set is
    // heard by "!" and the address alone. A set not heard shows nothing while it goes out again
    // once the module answers a poll, and its error once refused or given up.
    std::optional<std::string> reply = ReplyData(Whole('!'));
    const char* error = AnswerErrorOf(LastCommand());
    if (LastCommand() == kCmdReadPowerOn || LastCommand() == kCmdReadSafe) {
        ReadAnswer(LastCommand(), reply);
        SetDlgItemText(IDC_DIO_ANSWER, reply ? *reply : error);
    } else {
        EWriteAnswer answer = SettleWrite(LastCommand());
        if (answer == EWriteAnswer::Heard) SetDlgItemText(IDC_DIO_ANSWER, reply.value_or(""));
        if (answer == EWriteAnswer::NotHeard) SetDlgItemText(IDC_DIO_ANSWER, "");
        if (WriteFailed(answer)) SetDlgItemText(IDC_DIO_ANSWER, error);
    }
    SetCommand(kCmdPollAfterAnswer);
}

void CM6373::ReadIdleReply()
{
    // The core keeps what the module reports: a failed exchange changes nothing until the read has
    // missed three times in a row, a refusal makes it unknown at once.
    int channel = m_poll.ReplyChannel();
    if (channel < 0) {
        // The status follows the "!" with no address. A model without a lamp row has no layout
        // to read it by: it reports nothing.
        std::optional<std::string> data = ReplyData(At(Lead('!'), ""));
        std::optional<WORD> status = data ? DioParseStatus(*data) : std::nullopt;
        bool laidOut = DioFindRow(m_strModuleName, EDioTest::Lamps, m_eDialog) != nullptr;
        ReadAnswer(kCmdPoll,
                   status && laidOut ? std::optional(Format("%04X", *status)) : std::nullopt);
        return;
    }
    std::optional<std::string> data = ReplyData(Lead('!'));
    ReadAnswer(kReadCounter0 + channel, data ? DioParseCounter(*data) : std::nullopt);
    ShowCounter(channel);
}

std::string CM6373::IdleRequest(bool afterAnswer)
{
    // A write waits whose status was lost: the status goes first, or the module's answer to a
    // counter's read would have the core drop the write (its ground unknown).
    bool statusAwaited = std::ranges::any_of(std::array{kCmdWriteOutputs, kCmdSetSafe}, [&](int w) {
        return WritePending(w) && !WriteGrounded(w);
    });
    auto form = CDioIdlePoll::FormOf(m_strModuleName, m_bChecksum, afterAnswer);
    int channel = statusAwaited ? m_poll.Status() : m_poll.Next(form, m_nDiCount);
    return channel < 0 ? Request('$', "6") : Request('#', ValueToHexChar(channel));
}

std::string CM6373::DoText(int value) const
{
    return BuildDoHexString(m_strModuleName, value);
}

std::string CM6373::NextRequest()
{
    int step = Command();
    SetLastCommand(step);
    bool own = OwnRequests();
    if (IsClearCounter(step)) return Request('$', "C" + ValueToHexChar(step - kCmdClearCounter0));
    switch (step) {
    case kCmdPollAfterAnswer:
        SetLastCommand(kCmdPoll);
        return IdleRequest(true);
    case kCmdWriteOutputs:
        // The core sends it only while the module's outputs are known.
        m_nDoValue = OutputsAsked();
        return own ? Request('#', "00" + DoText(m_nDoValue)) : Request('@', DoText(m_nDoValue));
    case kCmdConfigure:
        return ConfigurationGoesOut();
    case kCmdClearLatch:
        return m_strLatchCommand;
    case kCmdReadPowerOn:
        return Request('~', "4P");
    case kCmdReadSafe:
        return own ? Request('$', "X1") : Request('~', "4S");
    case kCmdSetPowerOn:
        return Request('~', "5P");
    case kCmdSetSafe:
        return own ? Request('$', "X00000" + DoText(ReportedOutputs())) : Request('~', "5S");
    default:
        // Any other step is the idle poll, whose reply says what it read.
        SetLastCommand(kCmdPoll);
        return IdleRequest(false);
    }
}

void CM6373::OnLButtonDown(UINT nFlags, CPoint point)
{
    // The outputs go out whole, as the module reported them with the clicked one switched: the
    // core refuses the write while they are unknown. The lamp shows the click while it is pending.
    int channel = HitOutputLamp(nFlags, point);
    std::optional<bool> shown = channel >= 0 ? OutputShown(channel) : std::nullopt;
    if (!QueueWrite(kCmdWriteOutputs, EWriteRepeat::OncePerAnsweredPoll, AckOrPrompt())) return;
    if (channel >= 0) AskOutput(channel, !shown.value_or(false));
    ShowLamps();
}

bool CM6373::OutputPending(int) const
{
    // The outputs are written whole: a pending write holds every one.
    return WritePending(kCmdWriteOutputs);
}

void CM6373::ClearCounter(int channel)
{
    QueueWrite(kCmdClearCounter0 + channel, EWriteRepeat::OncePerAnsweredPoll, AckOrPrompt());
}

void CM6373::AskValueWrite(int command)
{
    if (!QueueWrite(command)) SetDlgItemText(IDC_DIO_ANSWER, AnswerErrorOf(command));
}

void CM6373::OnClearLatch()
{
    m_strLatchCommand = Request('$', "C");
    QueueWrite(kCmdClearLatch, EWriteRepeat::OncePerAnsweredPoll, AckOrPrompt());
}

void CM6373::OnSetting()
{
    UpdateData(TRUE);
    std::optional<SSettingsChoice> choice = ReadSettings(kAddressZeroNotAllowed);
    if (!choice) return;
    m_nNewChecksum = choice->bChecksumOn ? 1 : 0;
    // "%AANN40CCFF": the latch level in the Check digit, format "0".
    SConfigurationFields fields = ConfigurationFieldsOf(m_strSettingAddress, *choice);
    fields.strType = "40";
    fields.strCheck = CheckDigitWithLatch(*choice);
    fields.strFormat = "0";
    SConfiguration configuration = SettingOf(*choice, fields);
    // The models that keep their protocol in the format byte switch by a "%" request to 00.
    bool byConfiguration = DioSwitchesByConfiguration(m_strModuleName);
    SModbusSwitchForm form =
        byConfiguration ? SModbusSwitchForm{false, "00", "04"} : kSwitchDollarR1;
    if (choice->bModbus)
        configuration.strRequest = FrameAsciiCommand(ModbusSwitchText(form, fields), m_bChecksum);
    // Written back once the module has acknowledged. The "$" switch leaves the module at its
    // address, and the row with it.
    configuration.bNewChecksum = m_bChecksum;
    configuration.rowTexts = DioRowTexts(*choice);
    configuration.params = DioParams(*choice);
    configuration.eWriteBack = EWriteBack::OnAcknowledge;
    if (choice->bModbus && !byConfiguration) {
        configuration.strNewAddress = m_strAddress;
        configuration.rowTexts[kAddressText] = std::nullopt;
        configuration.params[kAddress] = std::nullopt;
    }
    QueueConfiguration(kCmdConfigure, std::move(configuration));
}

void CM6373::ReadConfigurationAnswer()
{
    if (m_nNewChecksum == 0 || m_nNewChecksum == 1) m_bChecksum = m_nNewChecksum == 1;
    // Only the module's acknowledgement confirms it; a switch to Modbus RTU not confirmed says
    // nothing.
    bool accepted = ConfigurationAnswer() == EWriteAnswer::Heard;
    SettleConfiguration(accepted);
    if (accepted || !SwitchWentOut()) ShowSettingOutcome(accepted);
    OnCancel();
}
