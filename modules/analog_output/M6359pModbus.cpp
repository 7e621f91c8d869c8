#include "M6359pModbus.h"

#include "AoCodes.h"
#include "AsciiCommand.h"
#include "ModuleDialogs.h"
#include "OutputDiCodes.h"
#include "OutputDiIds.h"
#include "Resource.h"
#include "Strings.h"

#include <vector>

REGISTER_MODULE_DIALOG(CM6359pModbus)

namespace {

// The general settings are only shown.
const SModuleDescriptor kDescriptor = {
    .nTemplate = IDD_M6359P_MODBUS,
    .pBlock = &CMainFrame::m_strAnalogOutputParams,
    .eLink = ELinkKind::Rtu,
    .boxes = {IDC_ODI_ADDRESS, IDC_ODI_BAUD, IDC_ODI_CHECKSUM, 0, IDC_ODI_FORMAT, 0},
    .pFormatCodes = &FormatDigitTable,
};

inline constexpr WORD kTimeout = 100;
inline constexpr UINT kPeriod = 200;
inline constexpr int kRegistersText = 16; // four registers of four hex digits
inline constexpr int kCoilsText = 2;      // one coil byte

// A row of the register list: the reference, 7 blanks, the channel, 10 blanks, the value.
std::string ListRow(int reference, int channel, const std::string& value)
{
    return Format("%d", reference) + std::string(7, ' ') + Format("CH%d", channel) +
           std::string(10, ' ') + value;
}

inline constexpr const char* kCodeRefused = "Output code must be a number from 0 to 4095!";

// Registers as hex text with register index's four digits replaced; nothing where the text holds
// no such register.
std::optional<std::string> WithRegister(std::string registers, int index, const std::string& digits)
{
    size_t at = 4 * static_cast<size_t>(index);
    if (registers.size() < at + 4) return std::nullopt;
    registers.replace(at, 4, digits);
    return registers;
}

} // namespace

BEGIN_MESSAGE_MAP(CM6359pModbus, CModuleDlg)
ON_CBN_SELCHANGE(kOdiRangeIds[0], OnSelchangeRange<0>)
ON_CBN_SELCHANGE(kOdiRangeIds[1], OnSelchangeRange<1>)
ON_CBN_SELCHANGE(kOdiRangeIds[2], OnSelchangeRange<2>)
ON_CBN_SELCHANGE(kOdiRangeIds[3], OnSelchangeRange<3>)
ON_CBN_SELCHANGE(IDC_ODI_CHANNEL, OnSelchangeChannel)
ON_NOTIFY(NM_RELEASEDCAPTURE, IDC_ODI_SLIDER_MODBUS, OnReleasedcaptureSlider)
ON_BN_CLICKED(IDC_ODI_OUTPUT, OnSetting)
ON_BN_CLICKED(IDC_ODI_REFRESH, OnRefresh)
ON_BN_CLICKED(IDC_ODI_CANCEL, OnCancel)
END_MESSAGE_MAP()

// The polls are the dialog's own cycle. A range write changes the range read, an output write the
// output codes; each carries only the operator's choice.
CM6359pModbus::CM6359pModbus(CWnd*) : CModuleDlg(kDescriptor)
{
    DeclareCycleReads({kCmdReadOutputs, kCmdReadInputs});
    for (int ch = 0; ch < 4; ++ch) {
        DeclareWrite(kCmdRangeWrite0 + ch, {}, {kCmdReadRanges});
        DeclareWrite(kCmdOutputWrite0 + ch, {}, {kCmdReadOutputs});
    }
}

BOOL CM6359pModbus::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_bReadInputs = false;
    GetDlgItem(IDC_ODI_RESPOND)->EnableWindow(FALSE);
    InitFromBlock();
    GetDlgItem(IDC_ODI_BAUD)->EnableWindow(IsAddressZero());
    GetDlgItem(IDC_ODI_CHECKSUM)->EnableWindow(IsAddressZero());
    if (!IsAddressZero()) GetDlgItem(IDC_ODI_FORMAT)->EnableWindow(FALSE);
    for (int id : kOdiCheckIds) GetDlgItem(id)->EnableWindow(FALSE);
    GetDlgItem(IDC_ODI_OUTPUT)->EnableWindow(FALSE);
    FillSettingsBoxes();
    SetDlgItemText(IDC_ODI_CODE, "0");
    m_lamps.Attach(*this, {kOdiLampIds[0], kOdiLampIds[1], kOdiLampIds[2], kOdiLampIds[3]});
    ShowUnreadLamps();
    if (!OpenLine(BaudRateOfCode(Entry(kBrate)), GetMainFrame()->m_nParity)) return TRUE;
    SendRtu(RangesRead(), kTimeout);
    SetCommand(kCmdFirstReply);
    SetLastCommand(kCmdReadRanges);
    SetTimer(m_nTimerId, kPeriod);
    return TRUE;
}

std::string CM6359pModbus::RangesRead() const
{
    return m_strAddress + "0300C80004";
}

int CM6359pModbus::ChannelRow(int channel) const
{
    return GetDlgItemAs<CComboBox>(kOdiRangeIds[channel])->GetCurSel();
}

void CM6359pModbus::QueueRangeWrite(int channel)
{
    int row = ChannelRow(channel);
    if (CodeOfRow(kAoRangeCodes, row).empty()) return;
    m_nRangeRow[static_cast<size_t>(channel)] = row;
    QueueWrite(kCmdRangeWrite0 + channel);
}

void CM6359pModbus::OnSelchangeChannel()
{
    int channel = GetDlgItemAs<CComboBox>(IDC_ODI_CHANNEL)->GetCurSel();
    if (channel < 0) return;
    m_nSliderSpan = OutputDiSliderSpan(ChannelRow(channel));
    GetDlgItemAs<CSliderCtrl>(IDC_ODI_SLIDER_MODBUS)->SetRange(0, m_nSliderSpan);
    GetDlgItem(IDC_ODI_OUTPUT)->EnableWindow(TRUE);
}

void CM6359pModbus::OnReleasedcaptureSlider()
{
    int position = GetDlgItemAs<CSliderCtrl>(IDC_ODI_SLIDER_MODBUS)->GetPos();
    SetDlgItemText(IDC_ODI_CODE, Format("%d", OutputDiCodeOfPosition(position, m_nSliderSpan)));
}

void CM6359pModbus::OnSetting()
{
    int channel = GetDlgItemAs<CComboBox>(IDC_ODI_CHANNEL)->GetCurSel();
    if (channel < 0) return;
    // The module takes a 12-bit code: anything else would put a malformed frame on the bus.
    std::optional<int> code = ParseOutputDiCode(Trim(GetDlgItemText(IDC_ODI_CODE)));
    if (!code) {
        MessageBox(kCodeRefused, "", MB_ICONEXCLAMATION);
        return;
    }
    m_nOutputCode[static_cast<size_t>(channel)] = *code;
    QueueWrite(kCmdOutputWrite0 + channel);
}

// Refresh takes the place of the writes that have not gone out: their controls show the module's
// values again.
void CM6359pModbus::OnRefresh()
{
    std::vector<int> waiting;
    for (int ch = 0; ch < 4; ++ch) {
        for (int command : {kCmdRangeWrite0 + ch, kCmdOutputWrite0 + ch})
            if (WritePending(command)) waiting.push_back(command);
    }
    DropQueuedCommand();
    for (int command : waiting)
        if (!WritePending(command)) ShowModuleValue(command);
}

void CM6359pModbus::ShowModuleValue(int nCommand)
{
    int selected = GetDlgItemAs<CComboBox>(IDC_ODI_CHANNEL)->GetCurSel();
    if (nCommand >= kCmdOutputWrite0) {
        int channel = nCommand - kCmdOutputWrite0;
        std::optional<int> code = ModuleCode(channel);
        if (!code || selected != channel) return;
        SetDlgItemText(IDC_ODI_CODE, Format("%d", *code));
        GetDlgItemAs<CSliderCtrl>(IDC_ODI_SLIDER_MODBUS)
            ->SetPos(OutputDiPositionOfCode(*code, m_nSliderSpan));
        return;
    }
    int channel = nCommand - kCmdRangeWrite0;
    GetDlgItemAs<CComboBox>(kOdiRangeIds[channel])->SetCurSel(ModuleRange(channel));
    if (selected == channel) OnSelchangeChannel();
}

int CM6359pModbus::ModuleRange(int channel) const
{
    std::optional<std::string> ranges = Reported(kCmdReadRanges);
    return ranges ? OutputDiRowOfCode(Mid(*ranges, 4 * channel + 2, 2)) : -1;
}

std::optional<int> CM6359pModbus::ModuleCode(int channel) const
{
    std::optional<std::string> codes = Reported(kCmdReadOutputs);
    if (!codes) return std::nullopt;
    return static_cast<int>(StrToLong(Mid(*codes, 4 * channel, 4), 16));
}

std::optional<int> CM6359pModbus::ModuleInputs() const
{
    std::optional<std::string> coils = Reported(kCmdReadInputs);
    if (!coils) return std::nullopt;
    return HexDigitOrZero(CharAt(*coils, 1));
}

// The ranges read at opening, asked again between the polls, three sends in a row at most whatever
// the fault; after a refusal, or the last miss, the read is lost and comes back by itself between
// the polls once the module answers them. The lists show the module's ranges, none while they are
// unknown, but where a write of the operator's waits. The first reply, whatever it brought,
// chooses CH0, whose slider then spans its range; a later one keeps the operator's channel.
void CM6359pModbus::TakeRanges()
{
    ReadAnswer(kCmdReadRanges, RtuData());
    for (int ch = 0; ch < 4; ++ch) {
        if (!WritePending(kCmdRangeWrite0 + ch))
            GetDlgItemAs<CComboBox>(kOdiRangeIds[ch])->SetCurSel(ModuleRange(ch));
    }
    if (Command() == kCmdFirstReply) {
        SetCommand(kCmdPoll);
        GetDlgItemAs<CComboBox>(IDC_ODI_CHANNEL)->SelectString(-1, "CH0");
    }
    OnSelchangeChannel();
}

// Four registers, or one coil byte; a reply of another length (or none) is a miss of the poll.
void CM6359pModbus::TakePoll(int nRead)
{
    size_t size = nRead == kCmdReadOutputs ? kRegistersText : kCoilsText;
    std::optional<std::string> data = RtuData();
    bool fits = data && (nRead == kCmdReadOutputs ? data->size() >= size : data->size() == size);
    ReadAnswer(nRead, fits ? std::optional(data->substr(0, size)) : std::nullopt);
    ShowReadings();
}

// The codes scaled by the range the module reported for the channel, not by a range still waiting
// to be written; the inputs' lamps grey while they are unknown.
void CM6359pModbus::ShowReadings()
{
    std::optional<int> inputs = ModuleInputs();
    auto* list = GetDlgItemAs<CListBox>(IDC_ODI_LIST);
    list->ResetContent();
    for (int ch = 0; ch < 4; ++ch) {
        std::optional<int> code = ModuleCode(ch);
        list->AddString(ListRow(40001 + ch, ch, code ? Format("%d", *code) : ""));
        std::optional<float> value =
            code ? OutputDiEngineering(*code, ModuleRange(ch)) : std::nullopt;
        SetDlgItemText(kOdiCurrentIds[ch], value ? Format("%f", static_cast<double>(*value)) : "");
        ShowDueCode(ch);
    }
    for (int ch = 0; ch < 4; ++ch) {
        bool on = inputs && ((*inputs >> ch) & 1);
        list->AddString(ListRow(10001 + ch, ch, inputs ? (on ? "1" : "0") : ""));
        if (inputs) m_lamps.Show(ch, on);
    }
    if (!inputs) ShowUnreadLamps();
}

void CM6359pModbus::ShowUnreadLamps()
{
    for (int k = 0; k < m_lamps.Count(); ++k) m_lamps.ShowIcon(k, IDI_LAMP_UNUSED);
}

void CM6359pModbus::PollStep()
{
    int last = LastCommand();
    SetLastCommand(kLastNone);
    if (last == kLastWrite) {
        // A write's reply is its echo, no reading.
        SettleChannelWrite();
        SetCommand(kCmdPoll);
    } else if (last == kCmdReadRanges) {
        TakeRanges();
    } else if (IsPoll(last)) {
        TakePoll(last);
    }
    ApplyQueuedCommand();
    SendRtu(NextRequest(last), kTimeout);
}

std::string CM6359pModbus::NextRequest(int nLast)
{
    bool lostRangesBack = Command() == kCmdReadRanges;
    if (Command() != kCmdPoll && !lostRangesBack) {
        SetLastCommand(kLastWrite);
        return WriteRequest(Command());
    }
    SetCommand(kCmdPoll);
    if (lostRangesBack || (ReadAskedAgain(kCmdReadRanges) && IsPoll(nLast))) {
        SetLastCommand(kCmdReadRanges);
        return RangesRead();
    }
    int read = m_bReadInputs ? kCmdReadInputs : kCmdReadOutputs;
    SetLastCommand(read);
    m_bReadInputs = !m_bReadInputs;
    return m_strAddress + (read == kCmdReadInputs ? "0100000004" : "0300000004");
}

// A range into register 0x00C8 + channel (its code, for example 0x0031), an output code into
// register 0x0000 + channel.
std::string CM6359pModbus::WriteRequest(int nCommand)
{
    if (nCommand >= kCmdOutputWrite0) {
        int channel = nCommand - kCmdOutputWrite0;
        m_nWriteValue = m_nOutputCode[static_cast<size_t>(channel)];
        return m_strAddress + Format("06000%d%04X", channel, m_nWriteValue);
    }
    int channel = nCommand - kCmdRangeWrite0;
    m_nWriteValue = m_nRangeRow[static_cast<size_t>(channel)];
    return m_strAddress + "0600C" + ValueToHexChar(0x8 + channel) + "00" +
           CodeOfRow(kAoRangeCodes, m_nWriteValue);
}

// Heard, the module holds the value: what it reported holds with it. Refused, the control shows
// the module's value again (the dialog has no text for it). Given up, the module may hold either:
// a range is read again, a code with the next poll, and the control shows it once it is known.
// Not heard, the write waits to go out again.
void CM6359pModbus::SettleChannelWrite()
{
    std::optional<int> sent = WriteSent();
    if (!sent) return;
    int command = *sent;
    bool output = command >= kCmdOutputWrite0;
    int channel = command - (output ? kCmdOutputWrite0 : kCmdRangeWrite0);
    int read = output ? kCmdReadOutputs : kCmdReadRanges;
    std::optional<std::string> before = Reported(read);
    EWriteAnswer answer = SettleWrite(command);
    if (answer == EWriteAnswer::Heard) {
        std::string digits =
            output ? Format("%04X", m_nWriteValue) : "00" + CodeOfRow(kAoRangeCodes, m_nWriteValue);
        if (std::optional<std::string> now =
                before ? WithRegister(*before, channel, digits) : std::nullopt)
            Report(read, *now);
        return;
    }
    if (!WriteFailed(answer) || WritePending(command)) return;
    if (!output) {
        if (answer == EWriteAnswer::GivenUp) QueueCommand(kCmdReadRanges);
        ShowModuleValue(command);
        return;
    }
    m_bCodeDue[static_cast<size_t>(channel)] = true;
    ShowDueCode(channel);
}

void CM6359pModbus::ShowDueCode(int channel)
{
    auto k = static_cast<size_t>(channel);
    if (!m_bCodeDue[k] || !ModuleCode(channel)) return;
    m_bCodeDue[k] = false;
    ShowModuleValue(kCmdOutputWrite0 + channel);
}
