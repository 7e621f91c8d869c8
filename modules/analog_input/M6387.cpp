#include "M6387.h"

#include "AnalogInputIds.h"
#include "AsciiCommand.h"
#include "ModuleDialogs.h"
#include "Resource.h"
#include "Strings.h"

REGISTER_MODULE_DIALOG(CM6387)

namespace {

// Range rows "+/-15mV" to "+/-20mA".
const CodeTable kRangeCodes = {"00", "01", "02", "03", "04", "05", "06"};

const SModuleDescriptor kDescriptor = {
    .nTemplate = IDD_M6387,
    .pBlock = &CMainFrame::m_strBridgeInputParams,
    .pChanged = &CMainFrame::m_bBridgeInputChanged,
    .eLink = ELinkKind::Ascii,
    .boxes = {IDC_AI_ADDRESS, IDC_AI_BAUD, IDC_AI_CHECKSUM, IDC_AI_RANGE, IDC_AI_FORMAT, 0},
    .pRangeCodes = &kRangeCodes,
    .pFormatCodes = &FormatDigitTable,
    .bSetsDialogClosed = true,
};

const int kCalibrationIds[] = {IDC_BRIDGE_CALIBRATION, IDC_BRIDGE_ZERO,      IDC_BRIDGE_SPAN,
                               IDC_BRIDGE_VOLT_ZERO,   IDC_BRIDGE_VOLT_SPAN, IDC_BRIDGE_VOLT_TRIM};

inline constexpr WORD kFirstTimeout = 100;
inline constexpr WORD kTimeout = 200;
inline constexpr UINT kPeriod = 200;
inline constexpr int kExcitationMax = 10000; // millivolts

// The dialog's steps: Command() values, and what LastCommand() holds beyond the writes.
enum : int {
    kPoll = 0,
    kLastNone = 0, // no write or configuration awaits its answer
    kConfigure = 1,
    kAfterOneShot = 2,
    kWriteBank0 = 30, // + bank: each bank of two outputs is written on its own
    kSelectChannel = 32,
    kSetExcitation = 34,
    kConfigurationWrite = 100,
    kReadDio = 101,   // the cycle's "@AADI": the outputs it reports, which a bank write carries
    kReadValue = 102, // the cycle's "#AA": the input
    kReadExcitation = 103, // the cycle's "$AA6": the excitation
};

bool IsBankWrite(int command)
{
    return command == kWriteBank0 || command == kWriteBank0 + 1;
}

bool IsWrite(int command)
{
    return IsBankWrite(command) || command == kSelectChannel || command == kSetExcitation;
}

// m_nPollPhase: whose reply the next poll tick reads.
enum : int { kPhaseValue = 0, kPhaseExcitation = 1, kPhaseDio = 2, kPhases = 3 };

inline constexpr const char* kChooseChannel = "Number must be CH0 or CH1!";
// What a field shows for a reply that gave it nothing.
inline constexpr const char* kFailure = "ERROR!";

// The @AADI data, read at its places: the DO digit at 2 and the DI character at 4, among five hex
// digits. The reply has no fixed length.
inline constexpr const char* kDioPlaces = "HHHHH";
inline constexpr int kDoAt = 2;
inline constexpr int kDiAt = 4;
// What the core keeps of it: the DO digit, then the DI character.
inline constexpr size_t kDioDo = 0;
inline constexpr size_t kDioDi = 1;

} // namespace

BEGIN_MESSAGE_MAP(CM6387, CModuleDlg)
ON_BN_CLICKED(IDC_AI_SETTING, OnSetting)
ON_BN_CLICKED(IDC_BRIDGE_SELECT, OnSelect)
ON_BN_CLICKED(IDC_BRIDGE_CANCEL, OnCancel)
ON_NOTIFY(NM_RELEASEDCAPTURE, IDC_BRIDGE_SLIDER, OnSliderReleased)
END_MESSAGE_MAP()

// The cycle reads the input, the excitation and "@AADI" at its pace; what "@AADI" reported is
// unknown once the module refuses it or misses it three times in a row. A bank write carries the
// other output of its bank as the module reported it, and changes the outputs.
CM6387::CM6387(CWnd*) : CModuleDlg(kDescriptor)
{
    DeclareCycleReads({kReadValue, kReadExcitation, kReadDio});
    for (int bank = 0; bank < 2; ++bank) DeclareWrite(kWriteBank0 + bank, {kReadDio}, {kReadDio});
}

void CM6387::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_BRIDGE_MODEL, m_strModuleName);
}

BOOL CM6387::OnInitDialog()
{
    CDialog::OnInitDialog();
    InitFromBlock();
    for (int id : kCalibrationIds) GetDlgItem(id)->EnableWindow(FALSE);
    SetDlgItemText(IDC_BRIDGE_TRIM, "00"); // nothing reads it

    FillSettingsBoxes();

    m_doLamps.Attach(*this, {kBridgeDoLampIds[0], kBridgeDoLampIds[1], kBridgeDoLampIds[2],
                             kBridgeDoLampIds[3]});
    m_diLamps.Attach(*this, {kBridgeDiLampIds[0], kBridgeDiLampIds[1], kBridgeDiLampIds[2],
                             kBridgeDiLampIds[3]});
    for (int k = 1; k < m_diLamps.Count(); ++k) m_diLamps.ShowIcon(k, IDI_LAMP_UNUSED);
    Combo(IDC_BRIDGE_NUMBER)->SelectString(-1, "CH0");
    m_bDoState.fill(false);
    auto* slider = GetDlgItemAs<CSliderCtrl>(IDC_BRIDGE_SLIDER);
    slider->SetRange(0, kExcitationMax);
    slider->SetPos(0);
    slider->SetTicFreq(1000); // a tick a volt, under the 0, 5 and 10V labels

    // An unknown baud code opens at no rate, which the link refuses: "Open Com Error!".
    OpenLine(BaudRateOfCode(Entry(kBrate)));
    SendAscii(Request('#', ""), kFirstTimeout);
    SetCommand(kPoll);
    SetTimer(m_nTimerId, kPeriod);
    return TRUE;
}

void CM6387::ShowChannelValue(const std::string& text)
{
    SetDlgItemText(IDC_BRIDGE_INPUT, text);
}

void CM6387::ShowDioLamps()
{
    // Not known, the lamps look as before the first read: off.
    std::string reported = Reported(kReadDio).value_or("");
    int outputs = HexDigitOrZero(CharAt(reported, kDioDo));
    for (int i = 0; i < m_doLamps.Count(); ++i) {
        auto k = static_cast<size_t>(i);
        if (!WritePending(kWriteBank0 + i / 2)) m_bDoState[k] = ((outputs >> i) & 1) != 0;
        m_doLamps.Show(i, m_bDoState[k]);
    }
    m_diLamps.Show(0, (static_cast<unsigned char>(CharAt(reported, kDioDi)) & 1) != 0);
}

std::string CM6387::FormatVolts(int n)
{
    // Two integer digits after any sign: 5000 gives 05.000, -500 gives -00.500.
    return Format(n >= 0 ? "%06.3f" : "%07.3f", n / 1000.0);
}

void CM6387::OnSetting()
{
    UpdateData(TRUE);
    std::optional<SSettingsChoice> choice = ReadSettings({});
    if (!choice) return;
    // Framed as the module checks it now, before a checksum switch takes effect; the polls stay
    // on the address the module answers to until the configuration goes out.
    QueueConfiguration(kConfigure, SettingOf(*choice, false));
}

void CM6387::OnSelect()
{
    // The row the box shows, also when the operator typed its text.
    int row = Combo(IDC_BRIDGE_NUMBER)->FindStringExact(-1, GetDlgItemText(IDC_BRIDGE_NUMBER));
    if (row < 0) {
        MessageBox(kChooseChannel, "", MB_ICONEXCLAMATION);
        return;
    }
    m_nSelectedChannel = row;
    QueueWrite(kSelectChannel);
}

void CM6387::OnLButtonDown(UINT nFlags, CPoint point)
{
    // Only a lamp writes the outputs: a click elsewhere must not switch anything. The write
    // carries both outputs of the lamp's bank, from the state as last read and toggled: while the
    // module does not report them, the core keeps it from going out and the lamps stay as they are.
    int lamp = m_doLamps.HitTest(point);
    if (lamp < 0) return;
    auto k = static_cast<size_t>(lamp);
    if (nFlags == MK_LBUTTON) m_bDoState[k] = !m_bDoState[k];
    if (!QueueWrite(kWriteBank0 + lamp / 2)) ShowDioLamps();
}

void CM6387::OnHScroll(UINT nSBCode, UINT nPos, CWnd* pScrollBar)
{
    CModuleDlg::OnHScroll(nSBCode, nPos, pScrollBar);
    auto* slider = GetDlgItemAs<CSliderCtrl>(IDC_BRIDGE_SLIDER);
    if (pScrollBar != slider) return;
    m_strExcitation = FormatVolts(slider->GetPos());
    SetDlgItemText(IDC_BRIDGE_EXCITATION, "+" + m_strExcitation);
    m_bSliderActive = true;
}

void CM6387::OnSliderReleased()
{
    // Taken now: a failure shown before the request goes out must not become the set-point.
    m_strSetPoint = GetDlgItemText(IDC_BRIDGE_EXCITATION);
    m_bSliderActive = false;
    QueueWrite(kSetExcitation);
}

bool CM6387::SettleLastWrite()
{
    if (!IsWrite(LastCommand())) return false;
    // Refusals are not reported: a write refused or given up shows the module's state again, the
    // lamps at once and the excitation field with its next read. Not heard yet, it goes out again
    // once the module has answered a poll. Heard, a bank's outputs are what it wrote, beside the
    // other bank's as last reported.
    std::optional<std::string> state = Reported(kReadDio);
    EWriteAnswer answer = SettleWrite(LastCommand());
    if (answer == EWriteAnswer::Heard && state && IsBankWrite(LastCommand())) {
        int bank = LastCommand() - kWriteBank0;
        int written = HexDigitOrZero(CharAt(m_strDoValue, 1)) << (2 * bank);
        int kept = HexDigitOrZero(CharAt(*state, kDioDo)) & ~(3 << (2 * bank));
        Report(kReadDio, ValueToHexChar(kept | written) + state->substr(kDioDi, 1));
    }
    if (answer != EWriteAnswer::NotHeard) ShowDioLamps();
    SetLastCommand(kLastNone);
    return true;
}

void CM6387::EndConfiguration()
{
    // A late reply to a poll confirms nothing.
    SettleConfiguration(ConfigurationAnswer() == EWriteAnswer::Heard);
    ShowSettingOutcome(ConfigurationAnswer() == EWriteAnswer::Heard);
    OnCancel();
}

std::optional<std::string> CM6387::PollReplyData() const
{
    std::optional<std::string> data = ReplyData(Lead(m_nPollPhase == kPhaseValue ? '>' : '!'));
    if (!data) return std::nullopt;
    switch (m_nPollPhase) {
    case kPhaseValue:
        // The input in whichever form the module writes it; the excitation in volts.
        if (!IsReading(*data, EReadingForm::AsData)) return std::nullopt;
        break;
    case kPhaseExcitation:
        if (!IsReading(*data, EReadingForm::Decimal)) return std::nullopt;
        break;
    default:
        // Hex digits at its places, whatever follows them.
        if (!HoldsAtPlaces(*data, kDioPlaces)) return std::nullopt;
        break;
    }
    return data;
}

void CM6387::ReadPollReply()
{
    // A reply that does not fit its read (silence, a refusal, one of another shape or request)
    // gives that read's own field what silence gives it; the fields of the other reads keep their
    // replies, and the cycle goes on to its next read all the same. Each read's reply has a shape
    // of its own, so the late reply of one read never passes for the next one's.
    std::optional<std::string> data = PollReplyData();
    switch (m_nPollPhase) {
    case kPhaseValue:
        ReadAnswer(kReadValue, data);
        ShowChannelValue(data.value_or(kFailure));
        break;
    case kPhaseExcitation:
        ReadAnswer(kReadExcitation, data);
        // The operator's set-point stays while the slider is held or its write is pending.
        if (!m_bSliderActive && !WritePending(kSetExcitation))
            SetDlgItemText(IDC_BRIDGE_EXCITATION, data.value_or(kFailure));
        break;
    default:
        // The DO digit and the DI character, which the core keeps: unanswered, the lamps keep what
        // the module last reported until the read is refused or misses for the third time.
        ReadAnswer(kReadDio,
                   data ? std::optional(std::string{CharAt(*data, kDoAt), CharAt(*data, kDiAt)})
                        : std::nullopt);
        ShowDioLamps();
        break;
    }
    m_nPollPhase = (m_nPollPhase + 1) % kPhases;
}

std::string CM6387::PollRequest() const
{
    switch (m_nPollPhase) {
    case kPhaseValue:
        return Request('#', "");
    case kPhaseExcitation:
        return Request('$', "6");
    default:
        return Request('@', "DI");
    }
}

std::string CM6387::NextRequest()
{
    switch (Command()) {
    case kConfigure:
        SetLastCommand(kConfigurationWrite);
        SetCommand(kAfterOneShot);
        return ConfigurationGoesOut();
    case kAfterOneShot:
        // The cycle starts again: the reply that comes next is read as the input's.
        SetCommand(kPoll);
        m_nPollPhase = kPhaseValue;
        return PollRequest();
    case kWriteBank0:
    case kWriteBank0 + 1: {
        // The bank digit, then the states of its two lamps as the operator asked.
        int bank = Command() - kWriteBank0;
        auto first = static_cast<size_t>(bank * 2);
        m_strDoValue = Format("%d%d", bank, m_bDoState[first] + 2 * m_bDoState[first + 1]);
        SetLastCommand(Command());
        return Request('@', "DO" + m_strDoValue);
    }
    case kSelectChannel:
        SetLastCommand(kSelectChannel);
        return Request('$', "3" + ValueToHexChar(m_nSelectedChannel));
    case kSetExcitation:
        SetLastCommand(kSetExcitation);
        return Request('$', "7" + m_strSetPoint);
    default:
        return PollRequest();
    }
}

void CM6387::PollStep()
{
    // The configuration's answer, whatever came: not heard, it is reported, not sent again.
    if (LastCommand() == kConfigurationWrite) {
        EndConfiguration();
        return;
    }
    // A write is settled by its own answer, and the cycle starts again after it.
    if (SettleLastWrite())
        SetCommand(kAfterOneShot);
    else if (Command() == kPoll)
        ReadPollReply();
    // A request the operator queued meanwhile goes out before the read the cycle would send.
    ApplyQueuedCommand();
    SendAscii(NextRequest(), kTimeout);
}
