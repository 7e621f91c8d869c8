#include "M6359p.h"

#include "AoCodes.h"
#include "AsciiCommand.h"
#include "ModelName.h"
#include "ModuleDialogs.h"
#include "OutputDiCodes.h"
#include "OutputDiIds.h"
#include "Resource.h"
#include "Strings.h"

#include <cctype>
#include <utility>

REGISTER_MODULE_DIALOG(CM6359p)

namespace {

// The protocol and checksum of the new data-format byte's high digit: bit 7 is Modbus RTU.
inline constexpr char kAsciiDigits[2] = {'4', '0'};  // checksum on, off
inline constexpr char kModbusDigits[2] = {'C', '8'}; // the same with the RTU flag
inline constexpr int kModbusRow = 1;

const SModuleDescriptor kDescriptor = {
    .nTemplate = IDD_M6359P,
    .pBlock = &CMainFrame::m_strAnalogOutputParams,
    .pChanged = &CMainFrame::m_bAnalogOutputChanged,
    .eLink = ELinkKind::Ascii,
    .boxes = {IDC_ODI_ADDRESS, IDC_ODI_BAUD, IDC_ODI_CHECKSUM, 0, IDC_ODI_FORMAT, IDC_ODI_PROTOCOL},
    .pFormatCodes = &FormatDigitTable,
};

inline constexpr WORD kFirstTimeout = 100;
inline constexpr WORD kTimeout = 200;
// A value text: "+05.000".
inline constexpr size_t kValueLength = 7;
inline constexpr UINT kPeriod = 200;

// The module's digit of its inputs: a character up to "9" as its value, any other as its code
// less 0x37 (so "A" is 10).
int InputBits(char digit)
{
    return digit <= '9' ? digit - '0' : digit - 0x37;
}

bool IsInputsDigit(const std::string& data)
{
    return data.size() == 1 && std::isxdigit(static_cast<unsigned char>(data[0]));
}

} // namespace

BEGIN_MESSAGE_MAP(CM6359p, CModuleDlg)
ON_CBN_SELCHANGE(kOdiRangeIds[0], OnSelchangeRange<0>)
ON_CBN_SELCHANGE(kOdiRangeIds[1], OnSelchangeRange<1>)
ON_CBN_SELCHANGE(kOdiRangeIds[2], OnSelchangeRange<2>)
ON_CBN_SELCHANGE(kOdiRangeIds[3], OnSelchangeRange<3>)
ON_BN_CLICKED(IDC_ODI_REFRESH, OnRefresh)
ON_BN_CLICKED(IDC_ODI_UPDATE, OnUpdate)
ON_BN_CLICKED(IDC_ODI_UPDATE_STARTUP, OnUpdateStartup)
ON_CBN_SELCHANGE(IDC_ODI_CHANNEL, OnSelchangeChannel)
ON_NOTIFY(NM_RELEASEDCAPTURE, IDC_ODI_SLIDER, OnReleasedcaptureSlider)
ON_BN_CLICKED(IDC_ODI_OUTPUT, OnOutput)
ON_BN_CLICKED(IDC_ODI_CANCEL, OnCancel)
END_MESSAGE_MAP()

// The value cycle is the dialog's own: its reads are asked again at its pace. An output carries
// the channel's range and changes its output; a range changes the channel's range; a startup value
// carries the channel's range and the startup value the module reported (the field the operator
// left shows it) and changes it.
CM6359p::CM6359p(CWnd*) : CModuleDlg(kDescriptor)
{
    DeclareCycleReads({kCmdCycleStep0, kCmdCycleStep0 + 1, kCmdCycleStep0 + 2, kCmdCycleStep0 + 3,
                       kCmdCycleStep0 + kInputsStep});
    for (int ch = 0; ch < 4; ++ch) {
        int range = kCmdReadStep0 + ch;
        int startup = kCmdReadStep0 + 4 + ch;
        DeclareWrite(kCmdOutput0 + ch, {range}, {kCmdCycleStep0 + ch});
        DeclareWrite(kCmdRangeWrite0 + ch, {}, {range});
        DeclareWrite(kCmdStartupWrite0 + ch, {range, startup}, {startup});
    }
}

BOOL CM6359p::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_nStep = 0;
    InitFromBlock();
    for (int id : {IDC_ODI_BAUD, IDC_ODI_CHECKSUM, IDC_ODI_PROTOCOL})
        GetDlgItem(id)->EnableWindow(IsAddressZero());
    SetDlgItemText(IDC_ODI_VALUE, "+00.000");
    // A module at address 0 (INIT) answers at 9600 without checksum.
    FillSettingsBoxes(true);
    DWORD baud = IsAddressZero() ? 9600 : BaudRateOfCode(Entry(kBrate));
    if (ModelHas(m_strModuleName, "4359A")) {
        bool modbus = HexDigitOrZero(CharAt(Entry(kScript), 0)) & 0x8;
        GetDlgItemAs<CComboBox>(IDC_ODI_PROTOCOL)->SetCurSel(modbus ? kModbusRow : 0);
    }
    m_lamps.Attach(*this, {kOdiLampIds[0], kOdiLampIds[1], kOdiLampIds[2], kOdiLampIds[3]});
    ShowUnreadLamps();
    EnableRangeWrites();
    OpenLine(baud);
    // Names without the module's own numbers get no opening request; the range read follows.
    std::string first = ModelHasAny(m_strModuleName, {"9359", "6359"}) ? Request('$', "8C0") : "";
    SendAscii(first, kFirstTimeout);
    if (!first.empty()) SetLastCommand(kLastOpening);
    SetTimer(m_nTimerId, kPeriod);
    SetCommand(kCmdFirstRange);
    return TRUE;
}

int CM6359p::ChannelRow(int channel) const
{
    return GetDlgItemAs<CComboBox>(kOdiRangeIds[channel])->GetCurSel();
}

int CM6359p::SelectedChannel() const
{
    return GetDlgItemAs<CComboBox>(IDC_ODI_CHANNEL)->GetCurSel();
}

// ---- handlers ----

void CM6359p::QueueRangeWrite(int channel)
{
    std::string code = CodeOfRow(kAoRangeCodes, ChannelRow(channel));
    if (code.empty()) return;
    m_strRangeCode[static_cast<size_t>(channel)] = code;
    QueueWrite(kCmdRangeWrite0 + channel);
}

// The range read starts again from its first step when its request goes out: the reply in flight
// is read as the answer to the step it was sent for.
void CM6359p::OnRefresh()
{
    QueueCommand(kCmdFirstRange);
}

void CM6359p::OnSelchangeChannel()
{
    EnableRangeWrites();
    int channel = SelectedChannel();
    const SOutputDiRange* range = channel < 0 ? nullptr : OutputDiRangeOfRow(ChannelRow(channel));
    if (!range) return;
    GetDlgItemAs<CSliderCtrl>(IDC_ODI_SLIDER)->SetRange(range->nSliderMin, range->nSliderMax);
    SetDlgItemText(IDC_ODI_SCALE, range->pszScale);
}

void CM6359p::EnableRangeWrites()
{
    int channel = SelectedChannel();
    GetDlgItem(IDC_ODI_OUTPUT)->EnableWindow(channel >= 0 && WriteGrounded(kCmdOutput0 + channel));
    bool startup = true;
    for (int ch = 0; ch < 4; ++ch) startup = startup && WriteGrounded(kCmdStartupWrite0 + ch);
    GetDlgItem(IDC_ODI_UPDATE_STARTUP)->EnableWindow(startup);
}

void CM6359p::OnReleasedcaptureSlider()
{
    int channel = SelectedChannel();
    if (channel < 0) return; // no channel, no value
    int position = GetDlgItemAs<CSliderCtrl>(IDC_ODI_SLIDER)->GetPos();
    SetDlgItemText(IDC_ODI_VALUE,
                   SignedOutputValue(OutputDiSliderValue(ChannelRow(channel), position)));
}

void CM6359p::OnOutput()
{
    int channel = SelectedChannel();
    if (channel < 0) return;
    std::optional<int> value =
        ParseOutputDiValue(GetDlgItemText(IDC_ODI_VALUE), ChannelRow(channel));
    if (!value) {
        MessageBox("Please Input Valid Value!", "", MB_ICONEXCLAMATION);
        return;
    }
    m_strValue[static_cast<size_t>(channel)] = SignedOutputValue(*value);
    // The module's answer to an output value is not fixed: "!AA" or ">" hears it.
    QueueWrite(kCmdOutput0 + channel, EWriteRepeat::OncePerAnsweredPoll, AckOrPrompt());
}

// The four values go out only together: none while one of them carries what is unknown.
void CM6359p::OnUpdateStartup()
{
    for (int ch = 0; ch < 4; ++ch) {
        if (!WriteGrounded(kCmdStartupWrite0 + ch)) return;
    }
    std::array<std::string, 4> values;
    for (int ch = 0; ch < 4; ++ch) {
        std::optional<int> value =
            ParseOutputDiValue(GetDlgItemText(kOdiStartupIds[ch]), ChannelRow(ch));
        if (!value) {
            MessageBox("Please Input Valid Value!", "", MB_ICONEXCLAMATION);
            return;
        }
        values[static_cast<size_t>(ch)] = SignedOutputValue(*value);
    }
    m_strStartupValue = values;
    SetDlgItemText(IDC_ODI_RESPOND, "");
    m_bStartupUnderway = true;
    m_nStartupHeard = 0;
    for (int ch = 0; ch < 4; ++ch) QueueWrite(kCmdStartupWrite0 + ch);
}

void CM6359p::OnUpdate()
{
    UpdateData(TRUE);
    std::optional<SSettingsChoice> choice = ReadSettings(kAddressZeroNotAllowed);
    if (!choice) return;
    bool modbus = ModelHas(m_strModuleName, "4359A") && choice->bModbus;
    char high = (modbus ? kModbusDigits : kAsciiDigits)[choice->bChecksumOn ? 0 : 1];
    std::string format =
        ModelHas(m_strModuleName, "4359A") ? Entry(kFormat) : choice->strFormatDigit;
    // "%AANN00CCFF": type 00, and the protocol and checksum in the high digit of the format.
    SConfigurationFields fields = ConfigurationFieldsOf(m_strSettingAddress, *choice);
    fields.strType = "00";
    fields.strCheck = std::string(1, high);
    fields.strFormat = format;
    SConfiguration configuration = SettingOf(*choice, fields);
    // Polls stay on the module's address until the configuration goes out; the row is written
    // back only when the module acknowledges.
    configuration.bNewChecksum = m_bChecksum;
    configuration.rowTexts[kDescriptionText] = std::nullopt;
    configuration.params[kScript] = std::nullopt;
    configuration.params[kFormat] = format;
    configuration.eWriteBack = EWriteBack::OnAcknowledge;
    QueueConfiguration(kCmdConfigure, std::move(configuration));
}

// ---- the tick ----

void CM6359p::PollStep()
{
    // The opening request is the first step of the range read, sent once more as the read
    // starts: a reply to it that brings no range counts toward that step's tries.
    if (LastCommand() == kLastOpening) {
        ReadAnswer(kCmdReadStep0, RangeOfReply(0));
        SetLastCommand(kLastNone);
    }
    int last = LastCommand();
    ReadReply();
    if (!IsRunning()) return;
    // The reply of a step of the sequence under way (the range read, the value cycle).
    if (last == kLastNone) TakeStepReading();
    // After a write a read goes out before what is queued.
    if (last != kLastWrite) ApplyQueuedCommand();
    SendAscii(NextRequest(), kTimeout);
    EnableRangeWrites();
}

void CM6359p::ReadReply()
{
    int last = LastCommand();
    if (last == kLastNone) return;
    int sent = Command();
    SetLastCommand(kLastNone);
    SetCommand(kCmdFirstValue);
    switch (last) {
    case kLastWrite:
        SettleChannelWrite(sent);
        break;
    case kLastConfigure:
        // A late reply to a poll confirms nothing.
        SettleConfiguration(ConfigurationAnswer() == EWriteAnswer::Heard);
        ShowSettingOutcome(ConfigurationAnswer() == EWriteAnswer::Heard);
        OnCancel();
        break;
    case kLastRangesRead:
        ShowRanges();
        break;
    case kLastValuesRead:
        ShowValues();
        break;
    default: {
        // A read of the range read lost, come back; where it took the place of a step of the
        // range read, the range read goes on.
        TakeLostStep(last - kCmdReadStep0);
        std::optional<int> interrupted = StepDisplacedByLostRead();
        if (interrupted == kCmdRangeRead || interrupted == kCmdFirstRange) SetCommand(*interrupted);
        break;
    }
    }
}

// ---- the writes of a channel ----

std::string CM6359p::WriteRequest(int nCommand)
{
    if (nCommand >= kCmdStartupWrite0) {
        int channel = nCommand - kCmdStartupWrite0;
        m_strSent = m_strStartupValue[static_cast<size_t>(channel)];
        return Request('#', Format("SC%d", channel) + m_strSent);
    }
    if (nCommand >= kCmdRangeWrite0) {
        int channel = nCommand - kCmdRangeWrite0;
        m_strSent = m_strRangeCode[static_cast<size_t>(channel)];
        return Request('$', Format("7C%dR", channel) + m_strSent);
    }
    int channel = nCommand - kCmdOutput0;
    m_strSent = m_strValue[static_cast<size_t>(channel)];
    return Request('#', Format("C%d", channel) + m_strSent);
}

void CM6359p::SettleChannelWrite(int nCommand)
{
    if (nCommand >= kCmdStartupWrite0)
        SettleStartupWrite(nCommand - kCmdStartupWrite0);
    else if (nCommand >= kCmdRangeWrite0)
        SettleRangeWrite(nCommand - kCmdRangeWrite0);
    else
        SettleOutputWrite(nCommand - kCmdOutput0);
}

// Heard, the module's output is what went out. Refused or given up, the value field and the
// slider show the channel's output again, once it is known, while the channel is the one chosen.
void CM6359p::SettleOutputWrite(int channel)
{
    int command = kCmdOutput0 + channel;
    EWriteAnswer answer = SettleWrite(command);
    if (answer == EWriteAnswer::Heard) {
        Report(kCmdCycleStep0 + channel, m_strSent);
    } else if (WriteFailed(answer) && !WritePending(command)) {
        m_bOutputDue[static_cast<size_t>(channel)] = true;
        ShowDueOutput(channel);
    }
}

// The module's output, once known, in the value field and the slider while the channel is the one
// chosen.
void CM6359p::ShowDueOutput(int channel)
{
    auto k = static_cast<size_t>(channel);
    std::optional<std::string> output = Reported(kCmdCycleStep0 + channel);
    if (!m_bOutputDue[k] || !output) return;
    m_bOutputDue[k] = false;
    if (SelectedChannel() != channel) return;
    SetDlgItemText(IDC_ODI_VALUE, *output);
    int position = OutputDiSliderPosition(ChannelRow(channel), OutputPositionOfText(*output));
    GetDlgItemAs<CSliderCtrl>(IDC_ODI_SLIDER)->SetPos(position);
}

// Heard, the channel's range is what went out. A range the module refuses shows in its list no
// longer: the list shows the module's range. Given up, the module may hold either: the range is
// read again.
void CM6359p::SettleRangeWrite(int channel)
{
    int command = kCmdRangeWrite0 + channel;
    EWriteAnswer answer = SettleWrite(command);
    if (answer == EWriteAnswer::NotHeard) return;
    bool heard = answer == EWriteAnswer::Heard;
    SetDlgItemText(IDC_ODI_RESPOND, heard ? "Change Successful" : "Change UnSuccessful");
    if (heard) {
        Report(kCmdReadStep0 + channel, m_strSent);
        return;
    }
    if (answer == EWriteAnswer::GivenUp) QueueCommand(kCmdReadStep0 + channel);
    if (!WritePending(command)) ShowStep(channel);
}

// Each startup value is its own write. Once all four of an Update are settled the range read
// starts again (the edits then show what the module holds), behind the success box when the
// module heard all four.
void CM6359p::SettleStartupWrite(int channel)
{
    int command = kCmdStartupWrite0 + channel;
    EWriteAnswer answer = SettleWrite(command);
    bool latest = !WritePending(command);
    if (answer == EWriteAnswer::Heard) {
        Report(kCmdReadStep0 + 4 + channel, m_strSent);
        if (latest) m_nStartupHeard |= 1 << channel;
    } else if (WriteFailed(answer) && latest) {
        FailStartupWrite(channel);
    }
    EndStartupUpdate();
}

void CM6359p::FailStartupWrite(int channel)
{
    m_nStartupHeard &= ~(1 << channel);
    SetDlgItemText(kOdiStartupIds[channel], Reported(kCmdReadStep0 + 4 + channel).value_or(""));
}

void CM6359p::EndStartupUpdate()
{
    if (!m_bStartupUnderway || StartupWritePending()) return;
    m_bStartupUnderway = false;
    if (m_nStartupHeard == 0xF)
        TickMessageBox("Update Channel Setup Succeeded", nullptr, MB_OK, ETickBox::BehindPolling);
    m_nStep = 0;
    SetCommand(kCmdFirstRange);
}

bool CM6359p::StartupWritePending() const
{
    for (int ch = 0; ch < 4; ++ch) {
        if (WritePending(kCmdStartupWrite0 + ch)) return true;
    }
    return false;
}

void CM6359p::WriteDropped(int nCommand)
{
    for (int ch = 0; ch < 4; ++ch) {
        if (nCommand == kCmdOutput0 + ch) {
            m_bOutputDue[static_cast<size_t>(ch)] = true;
            ShowDueOutput(ch);
        } else if (nCommand == kCmdStartupWrite0 + ch) {
            FailStartupWrite(ch);
            EndStartupUpdate();
        }
    }
}

// ---- what the reads show ----

void CM6359p::ShowRanges()
{
    for (int step = 0; step < kRangeSteps; ++step) ShowStep(step);
    GetDlgItemAs<CComboBox>(IDC_ODI_CHANNEL)->SelectString(-1, "CH0");
    OnSelchangeChannel();
}

void CM6359p::ShowStep(int step)
{
    int ch = step % 4;
    std::optional<std::string> reading = Reported(kCmdReadStep0 + step);
    if (step >= 4) {
        if (!WritePending(kCmdStartupWrite0 + ch))
            SetDlgItemText(kOdiStartupIds[ch], reading.value_or(""));
        return;
    }
    if (!WritePending(kCmdRangeWrite0 + ch))
        GetDlgItemAs<CComboBox>(kOdiRangeIds[ch])
            ->SetCurSel(reading ? OutputDiRowOfCode(*reading) : -1);
    if (SelectedChannel() == ch) OnSelchangeChannel();
}

// Asked again where it missed and tries are left; else what it reported, or that it is unknown,
// shows.
void CM6359p::TakeLostStep(int step)
{
    if (ReadAnswer(kCmdReadStep0 + step, StepReading(step)) == EReadAnswer::AskAgain) {
        QueueCommand(kCmdReadStep0 + step);
        return;
    }
    ShowStep(step);
}

void CM6359p::ShowValues()
{
    for (int ch = 0; ch < 4; ++ch) {
        SetDlgItemText(kOdiCurrentIds[ch], Reported(kCmdCycleStep0 + ch).value_or(""));
        ShowDueOutput(ch);
    }
    std::optional<std::string> digit = Reported(kCmdCycleStep0 + kInputsStep);
    if (!digit) {
        ShowUnreadLamps();
        return;
    }
    int bits = InputBits(CharAt(*digit, 0));
    for (int k = 0; k < 4; ++k) m_lamps.Show(k, (bits >> k) & 1);
}

void CM6359p::ShowUnreadLamps()
{
    for (int k = 0; k < m_lamps.Count(); ++k) m_lamps.ShowIcon(k, IDI_LAMP_UNUSED);
}

std::optional<std::string> CM6359p::ValueOfReply() const
{
    return ReplyData(Reading('!', kValueLength, EReadingSign::Signed));
}

std::optional<std::string> CM6359p::RangeOfReply(int channel) const
{
    std::optional<std::string> data = ReplyData(Lead('!'));
    return data ? ChannelCodeOfReplyData(*data, channel) : std::nullopt;
}

// "!AACiRrr" gives the range after its "R"; "!AA+05.000" the startup value.
std::optional<std::string> CM6359p::StepReading(int step) const
{
    return step < 4 ? RangeOfReply(step) : ValueOfReply();
}

// A value, then "!AA" and one hex digit of the inputs.
std::optional<std::string> CM6359p::CycleReading(int step) const
{
    return step < kInputsStep ? ValueOfReply() : ReplyData(Shaped('!', IsInputsDigit));
}

std::string CM6359p::StepRequest(int step) const
{
    return step < 4 ? Request('$', Format("8C%d", step)) : Request('$', Format("DC%d", step - 4));
}

// A step of the range read is asked again, three sends in a row at most whatever the fault; after
// a refusal, or the last miss, the read goes on without it (a step lost comes back by itself once
// the module has answered another request). A step of the value cycle is asked once a cycle; what
// it reported holds until the module refuses it or misses it three times in a row.
void CM6359p::TakeStepReading()
{
    if (Command() == kCmdRangeRead && m_nStep < kRangeSteps) {
        if (ReadAnswer(kCmdReadStep0 + m_nStep, StepReading(m_nStep)) != EReadAnswer::AskAgain)
            ++m_nStep;
    } else if (Command() == kCmdValueCycle && m_nStep < kValueSteps) {
        ReadAnswer(kCmdCycleStep0 + m_nStep, CycleReading(m_nStep));
        ++m_nStep;
    }
}

void CM6359p::EndSequence(int nLastCommand)
{
    m_nStep = 0;
    SetLastCommand(nLastCommand);
}

std::string CM6359p::RangeReadStep()
{
    if (m_nStep == kRangeSteps) {
        EndSequence(kLastRangesRead);
        return {};
    }
    return StepRequest(m_nStep);
}

std::string CM6359p::ValueCycleStep()
{
    if (m_nStep == kValueSteps) {
        EndSequence(kLastValuesRead);
        return {};
    }
    return m_nStep < kInputsStep ? Request('$', Format("6C%d", m_nStep)) : Request('$', "I");
}

std::string CM6359p::NextRequest()
{
    switch (Command()) {
    case kCmdFirstRange:
        SetCommand(kCmdRangeRead);
        m_nStep = 0;
        return StepRequest(0);
    case kCmdRangeRead:
        return RangeReadStep();
    case kCmdFirstValue:
        // The cycle starts over, so each value lands in its own channel's field.
        SetCommand(kCmdValueCycle);
        m_nStep = 0;
        return Request('$', "6C0");
    case kCmdValueCycle:
        return ValueCycleStep();
    case kCmdConfigure:
        SetLastCommand(kLastConfigure);
        return ConfigurationGoesOut();
    default:
        break;
    }
    if (IsRangeStep(Command())) {
        SetLastCommand(Command());
        return StepRequest(Command() - kCmdReadStep0);
    }
    SetLastCommand(kLastWrite);
    return WriteRequest(Command());
}
