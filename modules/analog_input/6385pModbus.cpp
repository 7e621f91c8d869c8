#include "6385pModbus.h"

#include "AiChannelTypes.h"
#include "HexText.h"
#include "ModuleDialogs.h"
#include "Strings.h"

#include <iterator>

REGISTER_MODULE_DIALOG(C6385pModbus)

namespace {

inline constexpr WORD kTimeout = 100;
// The switch to ASCII: taken when echoed, or when nothing comes back, as from a module that has
// switched already; then "Setting OK!" and the dialog closes. Noise, a spoilt echo or an exception
// is no switch, and the dialog has no word for it: it polls on. Nothing is written back.
constexpr SRtuSettingForm kSetting = {
    .pszSwitchOk = "Setting OK!", .pszCaption = nullptr, .nBoxType = MB_OK};
inline constexpr UINT kPeriod = 100;
// Holding register 0x00C8, the input range: its low byte is the range code.
inline constexpr const char* kRangeRead = "0300C80001";
inline constexpr size_t kRangeDigits = 4;
// The poll cycle: the input register, the digital input, the two outputs.
enum : int { kPhaseValue = 0, kPhaseInput = 1, kPhaseOutputs = 2, kPhases = 3 };
const char* const kPollRequests[kPhases] = {"0300000001", "0100000001", "0100100002"};

// The range list is the module's, read from it; the other boxes only show the search's codes.
const SModuleDescriptor kDescriptor = {
    .nTemplate = IDD_6385P_MODBUS,
    .pBlock = &CMainFrame::m_strM6385ModbusParams,
    .eLink = ELinkKind::Rtu,
    .boxes = {IDC_6385_ADDRESS, IDC_6385_BAUD, IDC_6385_CHECKSUM, 0, IDC_6385_FORMAT, 0},
    .pFormatCodes = &FormatDigitTable,
};

// A row of the references list: the reference, 9 blanks, the channel, 13 blanks, the value.
std::string ReferenceRow(const char* reference, const char* channel, const std::string& value)
{
    return reference + std::string(9, ' ') + channel + std::string(13, ' ') + value;
}

} // namespace

BEGIN_MESSAGE_MAP(C6385pModbus, CModuleDlg)
ON_BN_CLICKED(IDC_6385_ASCII, OnAsciiBox)
ON_BN_CLICKED(IDC_6385_UPDATA, OnUpdata)
ON_BN_CLICKED(IDC_6385_REFRESH, OnRefresh)
ON_BN_CLICKED(IDC_6385_CANCEL, OnCancel)
END_MESSAGE_MAP()

C6385pModbus::C6385pModbus(CWnd*) : CModuleDlg(kDescriptor) {}

void C6385pModbus::DoDataExchange(CDataExchange* pDX)
{
    DDX_Check(pDX, IDC_6385_ASCII, m_bAscii);
    DDX_Text(pDX, IDC_6385_RESPOND, m_strRespond);
}

BOOL C6385pModbus::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_nPollPhase = kPhaseValue;
    InitFromBlock();
    GetDlgItem(IDC_6385_RESPOND)->EnableWindow(FALSE);
    // Only the range list has an effect: it chooses the scaling.
    bool addressZero = IsAddressZero();
    GetDlgItem(IDC_6385_BAUD)->EnableWindow(addressZero);
    GetDlgItem(IDC_6385_CHECKSUM)->EnableWindow(addressZero);
    if (!addressZero) {
        GetDlgItem(IDC_6385_FORMAT)->EnableWindow(FALSE);
        GetDlgItem(IDC_6385_RANGE)->EnableWindow(FALSE);
    }
    FillSettingsBoxes();
    m_outputLamps.Attach(*this, {IDC_6385_DIO0_LAMP, IDC_6385_DIO1_LAMP});
    m_inputLamp.Attach(*this, {IDC_6385_INPUT_LAMP});

    // The module is opened without parity, whatever the search used.
    if (!OpenLine(BaudRateOfCode(Entry(kBrate)), 0)) return FALSE;
    SendRtu(m_strAddress + kRangeRead, kTimeout);
    SetCommand(kCmdStart);
    SetLastCommand(kRangeAwaited);
    // The references show from the start; their values come with the polls.
    ShowReferences();
    SetTimer(m_nTimerId, kPeriod);
    return TRUE;
}

void C6385pModbus::PollStep()
{
    if (LastCommand() == kSwitched) {
        SetLastCommand(kNothing);
        if (RtuSettingAccepted(kSetting)) {
            TickMessageBox(kSetting.pszSwitchOk, kSetting.pszCaption, kSetting.nBoxType);
            OnCancel();
            return;
        }
        SetCommand(kCmdPoll);
    }
    CheckReply();
    ApplyQueuedCommand();
    std::string request;
    if (IsCoilWrite(Command())) {
        // Coil 0x0010 + output, on or off as the operator asked.
        int output = Command() - kCmdWriteCoil0;
        request = m_strAddress + "05001" + Format("%d", output) +
                  (m_bOutputOn[static_cast<size_t>(output)] ? "FF00" : "0000");
        SetLastCommand(Command());
        SetCommand(kCmdPoll);
    } else if (Command() == kCmdToAscii) {
        SetLastCommand(kSwitched);
        request = AsciiSwitch();
    } else if (ReadAskedAgain(kCmdReadRange) || Command() == kCmdReadRange) {
        // Asked again, or come back once the module answered after it was given up.
        SetLastCommand(kRangeAwaited);
        SetCommand(kCmdPoll);
        request = m_strAddress + kRangeRead;
    } else {
        SetLastCommand(kPolled);
        request = m_strAddress + NextPollRequest();
    }
    SendRtu(request, kTimeout);
}

std::string C6385pModbus::AsciiSwitch() const
{
    return RtuAsciiSwitchText(m_strAddress, kSetting.nAsciiValue);
}

void C6385pModbus::CheckReply()
{
    std::optional<std::string> data = RtuData();
    switch (LastCommand()) {
    case kRangeAwaited: {
        // Asked again before the next poll until its third send in a row; refused or given up,
        // the range list stays as it is.
        bool fits = data && data->size() == kRangeDigits;
        if (fits) ReadRange(*data);
        ReadAnswer(kCmdReadRange, fits);
        SetCommand(kCmdPoll);
        break;
    }
    case kPolled:
        // An exception carries no value: what is shown stays, as under silence.
        if (data) ReadPollReply(*data);
        ShowReferences();
        SetDlgItemText(IDC_6385_VALUE, m_strValue);
        break;
    default:
        // A coil write, the last exchange, is heard by its echo; refused or given up, the lamp
        // shows the module's state again.
        if (IsCoilWrite(LastCommand()) && WriteFailed(SettleWrite(LastCommand())) &&
            !WritePending(LastCommand()))
            ShowReportedOutput(LastCommand() - kCmdWriteCoil0);
        break;
    }
    SetLastCommand(kNothing);
}

void C6385pModbus::ReadRange(const std::string& data)
{
    // The low byte of register 0x00C8; a code of no range leaves the list as it is.
    int row = RowOfCode(kAiRangeCodes, Mid(data, 2, 2));
    if (row >= 0) GetDlgItemAs<CComboBox>(IDC_6385_RANGE)->SetCurSel(row);
}

std::string C6385pModbus::NextPollRequest()
{
    const char* request = kPollRequests[m_nPollPhase];
    m_nPollPhase = (m_nPollPhase + 1) % kPhases;
    return request;
}

void C6385pModbus::ReadPollReply(const std::string& data)
{
    // The phase has moved on: it tells which request the reply answers.
    if (data.size() >= 4) {
        int raw = static_cast<int>(StrToLong(Left(data, 4), 16));
        m_strRawValue = Format("%d", raw);
        int rangeRow = GetDlgItemAs<CComboBox>(IDC_6385_RANGE)->GetCurSel();
        m_strValue = EngineeringText(RawToEngineering(raw, rangeRow));
        return;
    }
    if (data.size() != 2) return;
    int coils = HexDigitOrZero(CharAt(data, 1));
    int answered = (m_nPollPhase + kPhases - 1) % kPhases;
    if (answered == kPhaseInput) {
        bool on = coils & 0x1;
        m_inputLamp.Show(0, on);
        m_strInputState = on ? "1" : "0";
    } else if (answered == kPhaseOutputs) {
        for (int s = 0; s < 2; ++s) {
            auto k = static_cast<size_t>(s);
            m_strOutputState[k] = (coils >> s) & 0x1 ? "1" : "0";
            // A pending write's lamp keeps the operator's state.
            if (WritePending(kCmdWriteCoil0 + s))
                m_outputLamps.Show(s, m_bOutputOn[k]);
            else
                ShowReportedOutput(s);
        }
    }
}

void C6385pModbus::ShowReportedOutput(int output)
{
    auto k = static_cast<size_t>(output);
    if (m_strOutputState[k].empty()) return; // not read yet
    m_bOutputOn[k] = m_strOutputState[k] == "1";
    m_outputLamps.Show(output, m_bOutputOn[k]);
}

void C6385pModbus::ShowReferences()
{
    auto* list = GetDlgItemAs<CListBox>(IDC_6385_LIST);
    list->ResetContent();
    list->AddString(ReferenceRow("40001", "CH0", m_strRawValue));
    list->AddString(ReferenceRow("10001", "CH3", m_strInputState));
    list->AddString(ReferenceRow("10017", "CH0", m_strOutputState[0]));
    list->AddString(ReferenceRow("10018", "CH3", m_strOutputState[1]));
}

std::optional<float> C6385pModbus::RawToEngineering(int raw, int row) const
{
    // The ranges are the analog-input types of the same codes.
    return ::RawToEngineering(raw, RowOfCode(kAiTypeCodes, CodeOfRow(kAiRangeCodes, row)),
                              kAiTypeScales);
}

void C6385pModbus::OnLButtonDown(UINT nFlags, CPoint point)
{
    int lamp = m_outputLamps.HitTest(point);
    // The left button alone: no other button, no Shift or Ctrl. An output the module has not
    // reported yet has no state to switch from: the click writes nothing.
    if (nFlags == MK_LBUTTON && lamp >= 0 && !m_strOutputState[static_cast<size_t>(lamp)].empty()) {
        bool& on = m_bOutputOn[static_cast<size_t>(lamp)];
        on = !on;
        // The lamp shows the operator's state while the write waits, so a second click means to
        // switch it back.
        m_outputLamps.Show(lamp, on);
        QueueWrite(kCmdWriteCoil0 + lamp);
    }
    CModuleDlg::OnLButtonDown(nFlags, point);
}

void C6385pModbus::OnAsciiBox()
{
    m_bAscii = !m_bAscii;
}

void C6385pModbus::OnUpdata()
{
    if (m_bAscii) QueueCommand(kCmdToAscii);
}

void C6385pModbus::OnRefresh()
{
    // A write that has not gone out yet is cancelled; one the module did not hear stays pending.
    DropQueuedCommand();
    QueueCommand(kCmdPoll);
}
