#include "M6373Modbus.h"

#include "AsciiCommand.h"
#include "DigitalIoIds.h"
#include "HexText.h"
#include "ModuleDialogs.h"
#include "Strings.h"

REGISTER_MODULE_DIALOG(CM6373Modbus)

namespace {

inline constexpr WORD kTimeout = 100;
inline constexpr UINT kPeriod = 100;

// Counters, latch, safe and power-on values have no Modbus requests; baud rate and checksum are
// not changed over Modbus.
const int kDisabledControls[] = {IDC_DIO_SET_SAFE,     IDC_DIO_SET_POWERON, IDC_DIO_READ_SAFE,
                                 IDC_DIO_READ_POWERON, IDC_DIO_ANSWER,      IDC_DIO_LATCH_LOW,
                                 IDC_DIO_LATCH_HIGH,   IDC_DIO_CLEAR_LATCH, IDC_DIO_BAUD,
                                 IDC_DIO_CHECKSUM};

// The Protocol box's rows are "Modbus RTU" and "Vekt ASCII": the dialog reads it itself.
const SModuleDescriptor kDescriptor = {
    .nTemplate = IDD_M6373_MODBUS,
    .pBlock = &CMainFrame::m_strDioParams,
    .pChanged = &CMainFrame::m_bDioChanged,
    .eLink = ELinkKind::Rtu,
    .boxes = {IDC_DIO_ADDRESS, IDC_DIO_BAUD, IDC_DIO_CHECKSUM, 0, 0, 0},
    .bCheckIsHexDigit = true,
    .bSetsDialogClosed = true,
};

// A module that takes its new address answers there, so silence takes the address write too, and so
// does whatever else comes back but the module's refusal (an echo spoilt on the line, a late reply
// of the poll before): it may follow a write the module took. The switch leaves the row as it is.
// A refused address says so, as a failed setting does; a refused switch has no word, and the poll
// goes on where the module was.
constexpr SRtuSettingForm kSetting = {.bSwitchWritesBack = false,
                                      .eAddressVerdict = ERtuVerdict::EchoOrUnrefusedMove,
                                      .eSwitchVerdict = ERtuVerdict::EchoOrUnrefusedMove,
                                      .pszAddressOk = "Setting  OK!",
                                      .pszSwitchOk = "Setting ASCII OK!",
                                      .pszSwitchRefused = nullptr};

} // namespace

BEGIN_MESSAGE_MAP(CM6373Modbus, CDioDlg)
ON_BN_CLICKED(IDC_DIO_SETTING, OnSetting)
END_MESSAGE_MAP()

// Each output's coil write carries the state the module reported for it (a click switches it), and
// sets it. The poll asks its coil reads again at its own pace.
CM6373Modbus::CM6373Modbus(CWnd*) : CDioDlg(kDescriptor, EDioDialog::Modbus)
{
    for (int ch = 0; ch < 16; ++ch)
        DeclareWrite(kCmdWriteCoil0 + ch, {kCmdReadOutputs}, {kCmdReadOutputs});
    DeclareCycleReads({kCmdReadInputs, kCmdReadOutputs});
    SetCommand(kCmdPoll);
    SetLastCommand(kCmdNone);
}

BOOL CM6373Modbus::OnInitDialog()
{
    CDialog::OnInitDialog();
    InitFromBlock();
    if (m_strSettingAddress.size() == 1) m_strSettingAddress = "0" + m_strSettingAddress;
    GetDlgItemAs<CComboBox>(IDC_DIO_PROTOCOL)->SetCurSel(0);
    for (int id : kDisabledControls) GetDlgItem(id)->EnableWindow(FALSE);
    if (DioSwitchesByConfiguration(m_strModuleName))
        GetDlgItem(IDC_DIO_SETTING)->EnableWindow(FALSE);
    FillSettingsBoxes();
    InitModel();
    const SDioModelRow* counts = DioFindRow(m_strModuleName, EDioTest::Counts, m_eDialog);
    if (counts && (counts->nRow == 8 || counts->nRow == 9)) m_nLatchLevel = kLatchKept;
    m_pRead = DioFindCoilRead(m_strModuleName);

    if (!OpenLine(BaudRateOfCode(Entry(kBrate)), GetMainFrame()->m_nParity)) return TRUE;
    // The opening read, read back as any: the poll then starts on the inputs' read. A model
    // without a read sends nothing (a request of the address alone is not sent).
    if (m_pRead) {
        SetLastCommand(ReadOf(m_pRead->bOutputsFirst));
        SendRtu(m_strAddress + RequestOf(LastCommand()), kTimeout);
    }
    SetTimer(m_nTimerId, kPeriod);
    return TRUE;
}

int CM6373Modbus::ReadOf(bool outputs) const
{
    if (m_pRead->nOutputCoils == 0) return kCmdReadInputs;
    if (m_pRead->nInputCoils == 0) return kCmdReadOutputs;
    return outputs ? kCmdReadOutputs : kCmdReadInputs;
}

int CM6373Modbus::NextRead()
{
    if (!m_pRead) return kCmdPoll;
    // A coil write waits whose outputs were lost: their read goes first, or the module's answer
    // to the inputs' read would have the core drop the write (its ground unknown). The poll's
    // turn stays where it stands.
    for (int ch = 0; ch < 16; ++ch) {
        int write = kCmdWriteCoil0 + ch;
        if (WritePending(write) && !WriteGrounded(write)) return ReadOf(true);
    }
    int read = ReadOf(m_bReadOutputs);
    // Rows with two reads alternate them.
    if (m_pRead->nInputCoils > 0 && m_pRead->nOutputCoils > 0) m_bReadOutputs = !m_bReadOutputs;
    return read;
}

void CM6373Modbus::PollStep()
{
    switch (LastCommand()) {
    case kCmdReadInputs:
    case kCmdReadOutputs:
        ReadCoils(LastCommand());
        break;
    case kCmdToAscii:
    case kCmdChangeAddress:
        if (EndRtuSetting(kSetting)) return;
        break; // refused, and no word for it: the poll goes on
    default:
        // A coil write is heard by its echo (every step sends its own request, so the last
        // exchange is the write's).
        if (IsCoilWrite(LastCommand())) SettleCoilWrite(LastCommand());
        break;
    }
    ApplyQueuedCommand();
    ShowStatus();
    int step = Command();
    if (step == kCmdPoll) step = NextRead();
    SetLastCommand(step);
    if (step == kCmdChangeAddress || step == kCmdToAscii)
        SendRtu(ConfigurationGoesOut(), kTimeout);
    else
        SendRtu(m_strAddress + RequestOf(step), kTimeout);
    // Every other step goes out once; the core knows a write by the step that sent it.
    SetCommand(kCmdPoll);
}

bool CM6373Modbus::OutputPending(int channel) const
{
    return WritePending(kCmdWriteCoil0 + channel);
}

void CM6373Modbus::ReadCoils(int read)
{
    int count = read == kCmdReadOutputs ? m_pRead->nOutputCoils : m_pRead->nInputCoils;
    std::optional<std::string> data = RtuData();
    std::optional<WORD> coils = data ? DioCoilBits(HexTextToBytes(*data), count) : std::nullopt;
    ReadAnswer(read, coils ? std::optional(Format("%04X", *coils)) : std::nullopt);
}

std::optional<WORD> CM6373Modbus::ReportedCoils(int read) const
{
    // A model without the read has no such channel: nothing of it is unknown.
    bool outputs = read == kCmdReadOutputs;
    if (m_pRead && (outputs ? m_pRead->nOutputCoils : m_pRead->nInputCoils) == 0) return 0;
    // The core keeps the coils as four hex digits.
    std::optional<std::string> coils = Reported(read);
    return coils ? DioParseStatus(*coils) : std::nullopt;
}

CDioDlg::SReported CM6373Modbus::ReportedStatus() const
{
    if (!m_pRead) return {};
    std::optional<WORD> inputs = ReportedCoils(kCmdReadInputs);
    std::optional<WORD> outputs = ReportedCoils(kCmdReadOutputs);
    std::optional<WORD> status =
        DioComposeStatus(m_strModuleName, inputs.value_or(0), outputs.value_or(0), m_eDialog);
    return {.nStatus = status.value_or(0),
            .bInputs = inputs.has_value(),
            .bOutputs = outputs.has_value()};
}

void CM6373Modbus::SettleCoilWrite(int command)
{
    // Heard, the module holds the coil as it went out.
    std::optional<WORD> outputs = ReportedCoils(kCmdReadOutputs);
    EWriteAnswer answer = SettleWrite(command);
    auto bit = static_cast<WORD>(1u << (command - kCmdWriteCoil0));
    if (answer == EWriteAnswer::GivenUp) KeepAskedUntilRead(bit);
    if (answer != EWriteAnswer::Heard || !outputs) return;
    Report(kCmdReadOutputs,
           Format("%04X", m_bCoilOn ? *outputs | bit : *outputs & static_cast<WORD>(~bit)));
}

void CM6373Modbus::ShowStatus()
{
    ShowLamps();
    const SDioModelRow* row = DioFindRow(m_strModuleName, EDioTest::Lamps, m_eDialog);
    if (!row) return;
    auto* list = GetDlgItemAs<CListBox>(IDC_DIO_LIST);
    list->ResetContent();
    int width = DioListFieldWidth(row->nRow);
    if (width == 0) return;
    SDioLampStates states = ReportedLamps();
    for (int ch = 0; ch < 16; ++ch) {
        auto i = static_cast<size_t>(ch);
        for (bool output : {false, true}) {
            EDioLamp lamp = output ? states.dout[i] : states.di[i];
            if (lamp == EDioLamp::On || lamp == EDioLamp::Off)
                list->AddString(DioListRow(output, ch, lamp == EDioLamp::On, width));
        }
    }
}

std::string CM6373Modbus::RequestOf(int step)
{
    if (IsCoilWrite(step)) {
        // Coil 0x0010 + channel, on or off as the operator asked.
        int channel = step - kCmdWriteCoil0;
        m_bCoilOn = OutputShown(channel).value_or(false);
        return "05001" + ValueToHexChar(channel) + (m_bCoilOn ? "FF00" : "0000");
    }
    if (step == kCmdReadInputs || step == kCmdReadOutputs) {
        bool outputs = step == kCmdReadOutputs;
        return DioCoilReadText(outputs, outputs ? m_pRead->nOutputCoils : m_pRead->nInputCoils);
    }
    return ""; // a counter clear has no Modbus request, nor a model without a read
}

void CM6373Modbus::OnLButtonDown(UINT nFlags, CPoint point)
{
    // A lamp hit switches its output from the state it shows; a click beside the lamps writes the
    // last switched output again as it shows (before any lamp was hit there is nothing to write).
    // The core refuses the write while the module's outputs are unknown.
    int hit = HitOutputLamp(nFlags, point);
    int channel = hit >= 0 ? hit : m_nCoilChannel;
    if (channel >= 0) {
        std::optional<bool> shown = OutputShown(channel);
        if (QueueWrite(kCmdWriteCoil0 + channel)) {
            AskOutput(channel, hit >= 0 ? !shown.value_or(false) : shown.value_or(false));
            m_nCoilChannel = channel;
        }
        ShowLamps();
    }
    CDioDlg::OnLButtonDown(nFlags, point);
}

void CM6373Modbus::OnSetting()
{
    UpdateData(TRUE);
    std::optional<SSettingsChoice> choice = ReadSettings({});
    if (!choice) return;
    // Both go to the address the module answers to now.
    bool toAscii = GetDlgItemAs<CComboBox>(IDC_DIO_PROTOCOL)->GetCurSel() == 1;
    QueueConfiguration(toAscii ? kCmdToAscii : kCmdChangeAddress,
                       SettingOf(kSetting, toAscii ? m_strAddress : m_strSettingAddress, toAscii,
                                 choice->strAddress, DioRowTexts(*choice), DioParams(*choice)));
}
