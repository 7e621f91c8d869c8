#include "6385pModbus.h"

#include "AiChannelTypes.h"
#include "AsciiCommand.h"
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
constexpr SRtuSettingForm kSetting = {.bSwitchWritesBack = false,
                                      .pszSwitchOk = "Setting OK!",
                                      .pszCaption = nullptr,
                                      .nBoxType = MB_OK};
inline constexpr UINT kPeriod = 100;
// Holding register 0x00C8, the input range: its low byte is the range code.
inline constexpr const char* kRangeRead = "0300C80001";
inline constexpr size_t kRangeDigits = 4;
// The poll cycle: the input register, the digital input, the two outputs.
inline constexpr int kPhases = 3;
const char* const kPollRequests[kPhases] = {"0300000001", "0100000001", "0100100002"};
// What each reply's data holds: one register, four hex digits; one byte of coils, two.
inline constexpr size_t kRegisterDigits = 4;
inline constexpr size_t kCoilDigits = 2;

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

// The cycle's reads are asked again at its pace; what one reported is unknown once the module
// refuses it or misses it three times in a row. An output's write is the switched state of the
// output as the module reported it, and changes the outputs.
C6385pModbus::C6385pModbus(CWnd*) : CModuleDlg(kDescriptor)
{
    DeclareCycleReads({kCmdReadValue, kCmdReadInput, kCmdReadOutputs});
    for (int output = 0; output < 2; ++output)
        DeclareWrite(kCmdWriteCoil0 + output, {kCmdReadOutputs}, {kCmdReadOutputs});
}

void C6385pModbus::DoDataExchange(CDataExchange* pDX)
{
    DDX_Check(pDX, IDC_6385_ASCII, m_bAscii);
    DDX_Text(pDX, IDC_6385_RESPOND, m_strRespond);
}

BOOL C6385pModbus::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_nPollPhase = 0;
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
        bool accepted = RtuSettingAccepted(kSetting);
        SettleConfiguration(accepted);
        if (accepted) {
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
        bool on = m_bOutputOn[static_cast<size_t>(output)];
        m_bOutputSent[static_cast<size_t>(output)] = on;
        request = m_strAddress + "05001" + Format("%d", output) + (on ? "FF00" : "0000");
        SetLastCommand(Command());
        SetCommand(kCmdPoll);
    } else if (Command() == kCmdToAscii) {
        SetLastCommand(kSwitched);
        request = ConfigurationGoesOut();
    } else if (ReadAskedAgain(kCmdReadRange) || Command() == kCmdReadRange) {
        // Asked again, or come back once the module answered after it was given up.
        SetLastCommand(kRangeAwaited);
        SetCommand(kCmdPoll);
        request = m_strAddress + kRangeRead;
    } else {
        SetLastCommand(kCmdReadValue + m_nPollPhase);
        request = m_strAddress + kPollRequests[m_nPollPhase];
        m_nPollPhase = (m_nPollPhase + 1) % kPhases;
    }
    SendRtu(request, kTimeout);
}

void C6385pModbus::CheckReply()
{
    std::optional<std::string> data = RtuData();
    // The data of a reply of the size a read asks for: the register, or the byte of coils.
    auto sized = [&data](size_t digits) {
        return data && data->size() == digits ? data : std::nullopt;
    };
    int last = LastCommand();
    switch (last) {
    case kRangeAwaited: {
        // Asked again before the next poll until its third send in a row; refused or given up,
        // the range list stays as it is. The low byte of register 0x00C8 is the range's code.
        std::optional<std::string> range = sized(kRangeDigits);
        ReadAnswer(kCmdReadRange, range ? std::optional(Mid(*range, 2, 2)) : std::nullopt);
        int row = RowOfCode(kAiRangeCodes, Reported(kCmdReadRange).value_or(""));
        if (row >= 0) GetDlgItemAs<CComboBox>(IDC_6385_RANGE)->SetCurSel(row);
        SetCommand(kCmdPoll);
        break;
    }
    case kCmdReadValue:
    case kCmdReadInput:
    case kCmdReadOutputs:
        // An exception, silence or a reply of another size carries no value: what is shown
        // stays until the module refuses the read or misses it for the third time.
        ReadAnswer(last, sized(last == kCmdReadValue ? kRegisterDigits : kCoilDigits));
        ShowPolled();
        break;
    default:
        if (IsCoilWrite(last)) ReadCoilWrite(last - kCmdWriteCoil0);
        break;
    }
    SetLastCommand(kNothing);
}

// A coil write, the last exchange, is heard by its echo: the output is what it wrote. Refused or
// given up, the lamp shows the module's state again.
void C6385pModbus::ReadCoilWrite(int output)
{
    std::optional<std::string> outputs = Reported(kCmdReadOutputs);
    EWriteAnswer answer = SettleWrite(kCmdWriteCoil0 + output);
    if (answer == EWriteAnswer::Heard && outputs) {
        int bits = HexDigitOrZero(CharAt(*outputs, 1)) & ~(1 << output);
        if (m_bOutputSent[static_cast<size_t>(output)]) bits |= 1 << output;
        Report(kCmdReadOutputs, ByteToHexPair(static_cast<BYTE>(bits)));
    }
    if (WriteFailed(answer) && !WritePending(kCmdWriteCoil0 + output)) ShowPolled();
}

std::optional<int> C6385pModbus::ReportedCoils(int nRead) const
{
    std::optional<std::string> coils = Reported(nRead);
    if (!coils) return std::nullopt;
    return HexDigitOrZero(CharAt(*coils, 1));
}

void C6385pModbus::ShowPolled()
{
    // Not known, the lamps look as before the first read: off.
    std::optional<int> input = ReportedCoils(kCmdReadInput);
    m_inputLamp.Show(0, input && (*input & 0x1));
    std::optional<int> outputs = ReportedCoils(kCmdReadOutputs);
    for (int s = 0; s < 2; ++s) {
        // A pending write's lamp keeps the operator's state.
        auto k = static_cast<size_t>(s);
        if (!WritePending(kCmdWriteCoil0 + s)) m_bOutputOn[k] = outputs && ((*outputs >> s) & 1);
        m_outputLamps.Show(s, m_bOutputOn[k]);
    }
    ShowReferences();
    std::optional<int> raw = RawValue();
    int rangeRow = GetDlgItemAs<CComboBox>(IDC_6385_RANGE)->GetCurSel();
    SetDlgItemText(IDC_6385_VALUE, raw ? EngineeringText(RawToEngineering(*raw, rangeRow)) : "");
}

std::optional<int> C6385pModbus::RawValue() const
{
    std::optional<std::string> reg = Reported(kCmdReadValue);
    if (!reg) return std::nullopt;
    return static_cast<int>(StrToLong(*reg, 16));
}

void C6385pModbus::ShowReferences()
{
    // Each reference's value as the module last reported it; empty while it is not known.
    auto coil = [this](int nRead, int bit) {
        std::optional<int> coils = ReportedCoils(nRead);
        return coils ? std::string((*coils >> bit) & 1 ? "1" : "0") : std::string();
    };
    std::optional<int> raw = RawValue();
    auto* list = GetDlgItemAs<CListBox>(IDC_6385_LIST);
    list->ResetContent();
    list->AddString(ReferenceRow("40001", "CH0", raw ? Format("%d", *raw) : std::string()));
    list->AddString(ReferenceRow("10001", "CH3", coil(kCmdReadInput, 0)));
    list->AddString(ReferenceRow("10017", "CH0", coil(kCmdReadOutputs, 0)));
    list->AddString(ReferenceRow("10018", "CH3", coil(kCmdReadOutputs, 1)));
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
    // The left button alone: no other button, no Shift or Ctrl. The write switches the output
    // from its state as the module reported it: while it is not known, the core keeps the write
    // from going out and the lamp stays as it is.
    if (nFlags == MK_LBUTTON && lamp >= 0) {
        bool& on = m_bOutputOn[static_cast<size_t>(lamp)];
        on = !on;
        // The lamp shows the operator's state while the write waits, so a second click means to
        // switch it back.
        if (QueueWrite(kCmdWriteCoil0 + lamp))
            m_outputLamps.Show(lamp, on);
        else
            on = !on;
    }
    CModuleDlg::OnLButtonDown(nFlags, point);
}

void C6385pModbus::OnAsciiBox()
{
    m_bAscii = !m_bAscii;
}

void C6385pModbus::OnUpdata()
{
    // The switch goes out as the dialog's one configuration: no read awaits its reply.
    if (m_bAscii)
        QueueConfiguration(kCmdToAscii, SettingOf(kSetting, m_strAddress, true, "", {}, {}));
}

void C6385pModbus::OnRefresh()
{
    // A write that has not gone out yet is cancelled; one the module did not hear stays pending.
    DropQueuedCommand();
    QueueCommand(kCmdPoll);
}
