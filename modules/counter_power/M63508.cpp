#include "M63508.h"

#include "AsciiCommand.h"
#include "CounterPowerIds.h"
#include "ModelName.h"
#include "ModuleDialogs.h"
#include "PowerMeterReadings.h"
#include "Strings.h"

#include <algorithm>

REGISTER_MODULE_DIALOG(CM63508)

namespace {

const SModuleDescriptor kDescriptor = {
    .nTemplate = IDD_M63508,
    .pBlock = &CMainFrame::m_strPowerMeterParams,
    .pChanged = &CMainFrame::m_bPowerMeterChanged,
    .eLink = ELinkKind::Ascii,
    .boxes = {.nAddress = IDC_PM_ADDRESS, .nBaud = IDC_PM_BAUD, .nChecksum = IDC_PM_CHECKSUM},
    .bSetsDialogClosed = true,
};

inline constexpr WORD kFirstTimeout = 100;
inline constexpr WORD kPollTimeout = 200;
inline constexpr UINT kPollPeriod = 150;
inline constexpr int kDioStep = 7; // the step whose reply a 6539 shows
inline constexpr size_t kRatioDigits = 4;

inline constexpr const char* kSwitchOk = "Setting Modbus/RTU OK!";
inline constexpr const char* kDioError = "DIO Error!";
inline constexpr const char* kReadError = "Read Error!";
inline constexpr const char* kRatioRefused = "The ratio must be a number from 0 to 65535!";
inline constexpr const char* kDescription = "智能电量模块";

} // namespace

BEGIN_MESSAGE_MAP(CM63508, CPowerMeterDlg)
ON_BN_CLICKED(IDC_PM_SETTING, OnSetting)
ON_BN_CLICKED(IDC_PM_READ_PT, OnReadPt)
ON_BN_CLICKED(IDC_PM_SET_PT, OnSetPt)
ON_BN_CLICKED(IDC_PM_READ_CT, OnReadCt)
ON_BN_CLICKED(IDC_PM_SET_CT, OnSetCt)
END_MESSAGE_MAP()

CM63508::CM63508(CWnd*)
    : CPowerMeterDlg(kDescriptor, kPollTimeout, {{kCmdConfigure, kLastConfigure}})
{
    // The outputs' write carries the output not clicked as the meter reported it, and sets both.
    DeclareWrite(kCmdOutputs, {kReadDio}, {kReadDio});
    // A ratio set, once heard or given up, leaves the ratio read before unknown.
    for (const SRatio& ratio : kRatios) DeclareWrite(ratio.nSet, {}, {ratio.nRead});
}

void CM63508::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_PM_MODEL, m_strModuleName);
    DDX_Check(pDX, IDC_PM_PROTOCOL_SWITCH, m_bModbusRtu);
}

BOOL CM63508::OnInitDialog()
{
    CDialog::OnInitDialog();
    InitFromBlock();
    FillSettingsBoxes();
    DisableCalibrationSteps();
    CheckRadioButton(IDC_PM_COMMAND_ASCII, IDC_PM_COMMAND_MODBUS, IDC_PM_COMMAND_ASCII);
    InitLamps(Is6539());

    // A line that does not open leaves the dialog polling into silence until it is closed.
    OpenLine(BaudRateOfCode(Entry(kBrate)));
    SendAscii(GroupRequest(0), kFirstTimeout);
    SetTimer(m_nTimerId, kPollPeriod);
    return TRUE;
}

const CM63508::SRatio CM63508::kRatios[] = {
    {kCmdReadPt, kLastReadPt, kCmdSetPt, kLastSetPt, IDC_PM_PT_READ, IDC_PM_PT_SET},
    {kCmdReadCt, kLastReadCt, kCmdSetCt, kLastSetCt, IDC_PM_CT_READ, IDC_PM_CT_SET},
};

// The reply to a ratio read: the ratio once it fits; asked again after silence or a reply that
// does not fit, but only twice after such a reply; "Read Error!" after a refusal or the last one,
// and the box empty until the read, asked again, is answered.
bool CM63508::ReadLastReply()
{
    const SRatio* ratio = std::ranges::find(kRatios, LastCommand(), &SRatio::nLastRead);
    if (ratio == std::end(kRatios)) return false;
    bool& readBack = m_bReadBack[static_cast<size_t>(ratio - kRatios)];
    std::optional<std::string> value;
    if (std::optional<std::string> data = ReplyData(Exactly('!', kRatioDigits)))
        value = RatioFromData(*data);
    EReadAnswer answer = ReadAnswer(ratio->nRead, value);
    ShowRatio(*ratio);
    switch (answer) {
    case EReadAnswer::Fits:
        // Read back after a set that failed: the set box shows the meter's ratio again.
        if (readBack) SetDlgItemText(ratio->nSetBox, *value);
        readBack = false;
        break;
    case EReadAnswer::AskAgain:
        QueueCommand(ratio->nRead);
        break;
    case EReadAnswer::GoOn:
        readBack = false;
        SetStatus(kReadError);
        break;
    }
    return true;
}

void CM63508::ShowRatio(const SRatio& ratio)
{
    SetDlgItemText(ratio.nReadBox, Reported(ratio.nRead).value_or(""));
}

bool CM63508::SettleLastWrite()
{
    if (LastCommand() == kLastOutputs) {
        // "!" and the address take the outputs: the meter reports what went out. Refused or
        // given up, the write says "DIO Error!"; not heard yet, it goes out again once the meter
        // has answered a poll, and says nothing meanwhile. Refused, the lamps show the outputs as
        // the meter reports them; given up, the meter may have taken it: they keep what they
        // show until its next report.
        std::optional<std::string> before = Reported(kReadDio);
        EWriteAnswer answer = SettleWrite(kCmdOutputs);
        if (answer == EWriteAnswer::Heard && before && before->size() == 2)
            Report(kReadDio, before->substr(0, 1) + m_cOutputsSent);
        if (!OutputsPending()) m_askedOutputs.Clear();
        if (WriteFailed(answer)) {
            SetStatus(kDioError);
            if (answer == EWriteAnswer::Refused) ShowDioState(Reported(kReadDio));
        } else if (answer == EWriteAnswer::Heard && GetDlgItemText(IDC_PM_STATUS) == kDioError) {
            SetStatus(""); // the outputs are as asked now: a failure said before no longer holds
        }
        return true;
    }
    const SRatio* ratio = std::ranges::find(kRatios, LastCommand(), &SRatio::nLastSet);
    if (ratio == std::end(kRatios)) return false;
    // Refused or given up, the ratio is read back into the set box.
    if (WriteFailed(SettleWrite(ratio->nSet))) {
        m_bReadBack[static_cast<size_t>(ratio - kRatios)] = true;
        QueueCommand(ratio->nRead);
    }
    ShowRatio(*ratio);
    return true;
}

void CM63508::OutputsDropped()
{
    m_askedOutputs.Clear();
    SetStatus(kDioError);
}

std::string CM63508::RunOtherCommand()
{
    switch (Command()) {
    case kCmdOutputs: {
        // The write goes out only while the meter's outputs are known.
        std::optional<std::array<bool, 2>> reported =
            DecodeDioState(Reported(kReadDio).value_or("")).outputs;
        m_bDoState = m_askedOutputs.Over(reported.value_or(m_bDoState));
        ShowOutputLamps();
        SetLastCommand(kLastOutputs);
        m_cOutputsSent = OutputDigit(m_bDoState);
        return Request('@', std::string("O") + m_cOutputsSent);
    }
    // The ratio requests carry no checksum, whatever the module's setting.
    case kCmdReadPt:
        SetLastCommand(kLastReadPt);
        return Request('$', "3", false);
    case kCmdSetPt:
        SetLastCommand(kLastSetPt);
        return Request('$', "5" + m_strPtDigits, false);
    case kCmdReadCt:
        SetLastCommand(kLastReadCt);
        return Request('$', "4", false);
    case kCmdSetCt:
        SetLastCommand(kLastSetCt);
        return Request('$', "6" + m_strCtDigits, false);
    default:
        return NextCycleRequest();
    }
}

int CM63508::CycleRead(int step) const
{
    return step > kLastGroup ? kReadDio : CPowerMeterDlg::CycleRead(step);
}

std::optional<std::string> CM63508::CycleReplyData() const
{
    if (m_nPollStep > kLastGroup) return ReplyData(Shaped('!', IsDioData));
    std::optional<std::string> data = ReplyData(Lead('>'));
    if (data && IsGroupDataInPart(m_nPollStep, *data)) return data;
    return std::nullopt;
}

// A 6539 shows the reply of its second "@AAS"; the lamps turn grey again as soon as the meter no
// longer reports its digital I/O.
void CM63508::ShowCycleRead(int step)
{
    CPowerMeterDlg::ShowCycleRead(step);
    std::optional<std::string> dio = Reported(kReadDio);
    if (step > kLastGroup && Is6539() && (step == kDioStep || !dio)) ShowDioState(dio);
}

// The reading cycle's next group. Names with 539 read the digital I/O after group 5; only a 6539
// shows the second reply.
std::string CM63508::NextCycleRequest()
{
    int step = m_nPollStep;
    bool more = step < kLastGroup || (step == kLastGroup && ModelHas(m_strModuleName, "539")) ||
                (step == kLastGroup + 1 && Is6539());
    if (!more) {
        m_nPollStep = 0;
        return GroupRequest(0);
    }
    m_nPollStep = step + 1;
    return step < kLastGroup ? GroupRequest(step + 1) : Request('@', "S");
}

void CM63508::ReadSettingReply()
{
    ESettingOutcome outcome = ConfigurationOutcome();
    SettleConfiguration(outcome != ESettingOutcome::Refused);
    if (outcome == ESettingOutcome::SwitchedToModbus)
        TickMessageBox(kSwitchOk, "Setting", MB_ICONEXCLAMATION);
    else
        ShowSettingOutcome(outcome == ESettingOutcome::Accepted);
    OnCancel();
}

void CM63508::OnLButtonDown(UINT nFlags, CPoint point)
{
    // The write carries both outputs: before the meter has reported them, a click sends nothing.
    int lamp = m_outputLamps.HitTest(point);
    if (lamp >= 0 && nFlags == MK_LBUTTON) {
        auto i = static_cast<size_t>(lamp);
        if (!OutputsPending()) m_askedOutputs.Clear();
        m_askedOutputs.Switch(i, m_bDoState[i]);
        if (!QueueWrite(kCmdOutputs)) {
            m_askedOutputs.Clear();
            SetStatus(kDioError);
        }
        // The lamps show what the write asks for while it is pending.
        ShowDioState(Reported(kReadDio));
    }
    CPowerMeterDlg::OnLButtonDown(nFlags, point);
}

bool CM63508::TakeRatio(int nBox, std::string& digits)
{
    std::optional<std::string> typed = RatioDigits(GetDlgItemText(nBox));
    if (!typed) {
        MessageBox(kRatioRefused, "", MB_ICONEXCLAMATION);
        return false;
    }
    digits = *typed;
    return true;
}

// Nothing tests the reply to a ratio: "!" and the address or ">" take it.
void CM63508::OnSetPt()
{
    if (TakeRatio(IDC_PM_PT_SET, m_strPtDigits))
        QueueWrite(kCmdSetPt, EWriteRepeat::OncePerAnsweredPoll, AckOrPrompt());
}

void CM63508::OnSetCt()
{
    if (TakeRatio(IDC_PM_CT_SET, m_strCtDigits))
        QueueWrite(kCmdSetCt, EWriteRepeat::OncePerAnsweredPoll, AckOrPrompt());
}

void CM63508::OnSetting()
{
    UpdateData(TRUE);
    std::optional<SSettingsChoice> choice = ReadSettings({});
    if (!choice) return;
    // Type "01" keeps the ASCII command set, "02" switches to Modbus RTU; the format is "0".
    SConfigurationFields fields = ConfigurationFieldsOf(m_strSettingAddress, *choice);
    fields.strType = m_bModbusRtu ? "02" : "01";
    fields.strFormat = "0";
    SConfiguration configuration = SettingOf(*choice, fields);
    configuration.bSwitchesToModbus = m_bModbusRtu;
    // A typed checksum text that is neither row keeps the module's setting, and the row says which.
    configuration.rowTexts[kChecksumText] = choice->bChecksumOn ? "Enable" : "Disable";
    configuration.rowTexts[kDescriptionText] = kDescription;
    // The Script entry stays "01" also for the switch to Modbus RTU.
    configuration.params[kScript] = "01";
    configuration.params[kFormat] = "0";
    QueueConfiguration(kCmdConfigure, std::move(configuration));
}

void CM63508::SetStatus(const std::string& text)
{
    SetDlgItemText(IDC_PM_STATUS, text);
}
