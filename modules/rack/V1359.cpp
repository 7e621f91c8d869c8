#include "V1359.h"

#include "AsciiCommand.h"
#include "ModuleDialogs.h"
#include "RackIds.h"
#include "SlotAi.h"
#include "Strings.h"
#include "Trim.h"

#include <algorithm>
#include <cmath>
#include <utility>

REGISTER_MODULE_DIALOG(CV1359)

namespace {

constexpr UINT kPollPeriod = 100;
constexpr int kChannels = 4;
constexpr int kSlewStep = 4;
// The furthest a slider is ever moved; keeps a typed value of any size a valid position.
constexpr float kSliderLimit = 1000.0f;
// What a channel's configuration carries after "!AA" ("3" and the type code's range digit, then
// the slew code), whatever follows it: the range digit and the slew code are read, each a hex
// digit, so a read-back's reply ("04.000") is none.
constexpr size_t kRangeAt = 1;
constexpr size_t kSlewAt = 2;
constexpr const char* kConfigurationPlaces = "?HHH";

const char* const kUpdateChannelTexts[kChannels][2] = {
    {"Update Channel0 Succeeded!", "Update Channel0 Error!"},
    {"Update Channel1 Succeeded!", "Update Channel1 Error!"},
    {"Update Channel2 Succeeded!", "Update Channel2 Error!"},
    {"Update Channel3 Succeeded!", "Update Channel3 Error!"},
};

inline constexpr const char* kOutputRange = "Output Range";

std::string ChannelDigit(int channel)
{
    return Format("%d", channel);
}

} // namespace

BEGIN_MESSAGE_MAP(CV1359, CRackDlg)
ON_CBN_SELCHANGE(rack_ao::IDC_CHANNEL, OnSelchangeChannel)
ON_BN_CLICKED(rack_ao::IDC_UPDATE, OnUpdateGeneral)
ON_BN_CLICKED(rack_ao::kChannelIds[0].nUpdate, OnUpdateChannel<0>)
ON_BN_CLICKED(rack_ao::kChannelIds[1].nUpdate, OnUpdateChannel<1>)
ON_BN_CLICKED(rack_ao::kChannelIds[2].nUpdate, OnUpdateChannel<2>)
ON_BN_CLICKED(rack_ao::kChannelIds[3].nUpdate, OnUpdateChannel<3>)
ON_BN_CLICKED(rack_ao::kChannelIds[0].nInitial, OnSendAsInitial<0>)
ON_BN_CLICKED(rack_ao::kChannelIds[1].nInitial, OnSendAsInitial<1>)
ON_BN_CLICKED(rack_ao::kChannelIds[2].nInitial, OnSendAsInitial<2>)
ON_BN_CLICKED(rack_ao::kChannelIds[3].nInitial, OnSendAsInitial<3>)
ON_BN_CLICKED(rack_ao::kChannelIds[0].nSend, OnSend<0>)
ON_BN_CLICKED(rack_ao::kChannelIds[1].nSend, OnSend<1>)
ON_BN_CLICKED(rack_ao::kChannelIds[2].nSend, OnSend<2>)
ON_BN_CLICKED(rack_ao::kChannelIds[3].nSend, OnSend<3>)
ON_BN_CLICKED(rack_ao::IDC_TRIM4, OnTrim4mA)
ON_BN_CLICKED(rack_ao::IDC_TRIM20, OnTrim20mA)
END_MESSAGE_MAP()

CV1359::CV1359(CWnd*) : CRackDlg(IDD_RACK_AO, &CMainFrame::m_strSlotAoParams)
{
    // The read-backs go round at the cycle's pace. A channel's Update carries the slew the module
    // reported, and the general Update the chosen channel's range: each changes the configuration
    // it writes. A Send is checked against the range the module reported.
    DeclareCycleReads({kReadBack0, kReadBack0 + 1, kReadBack0 + 2, kReadBack0 + 3});
    for (int ch = 0; ch < kChannels; ++ch) {
        DeclareWrite(kUpdateChannel0 + ch, {kConfiguration0 + ch}, {kConfiguration0 + ch});
        DeclareWrite(kSendOutput0 + ch, {kConfiguration0 + ch});
    }
    DeclareWrite(kUpdateGeneral, {kChosenConfiguration}, {kChosenConfiguration});
}

std::optional<std::string> CV1359::RequestNow(int nRead) const
{
    if (nRead != kChosenConfiguration) return std::nullopt;
    return SlotRequest('$', "C" + m_strChannel + "B");
}

void CV1359::WriteDropped(int nCommand)
{
    // A drive shows nothing of a failure: no trim dialog opens.
    if (nCommand == kDrive4mA || nCommand == kDrive20mA) return;
    ShowOutcome(nCommand, false);
    // The module may have taken a setting that went out unheard: the configurations are read
    // again, and the slew list shows the module's meanwhile.
    if (nCommand == kUpdateGeneral || (nCommand >= kUpdateChannel0 && nCommand < kSendAsInitial)) {
        QueueCommand(kConfiguration0);
        ShowConfiguration(ChosenChannel());
    }
}

int CV1359::ChosenChannel() const
{
    return std::clamp(static_cast<int>(StrToLong(m_strChannel, 10)), 0, kChannels - 1);
}

std::optional<std::string> CV1359::Configuration(int channel) const
{
    return Reported(kConfiguration0 + channel);
}

std::string CV1359::RangeDigit(int channel) const
{
    return Mid(Configuration(channel).value_or(""), kRangeAt, 1);
}

std::string CV1359::SlewCode(int channel) const
{
    // A slew code in lower-case hex is the same code: it is written back as the module's others
    // are written.
    return MakeUpper(Mid(Configuration(channel).value_or(""), kSlewAt, 2));
}

CSliderCtrl* CV1359::Slider(int channel) const
{
    return GetDlgItemAs<CSliderCtrl>(rack_ao::kChannelIds[channel].nSlider);
}

int CV1359::RangeRow(int channel) const
{
    return GetDlgItemAs<CComboBox>(rack_ao::kChannelIds[channel].nRange)->GetCurSel();
}

BOOL CV1359::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_strChannel = "0";
    InitRackContext();
    GetDlgItemAs<CComboBox>(rack_ao::IDC_CHANNEL)->SetCurSel(0);
    SetDlgItemText(rack_ao::IDC_FORMAT, "Engineering Units");
    for (int ch = 0; ch < kChannels; ++ch) {
        Slider(ch)->SetPageSize(1);
        // A channel's Update writes its slew as the module reported it, and a Send is checked
        // against its range: not before it has reported them.
        GetDlgItem(rack_ao::kChannelIds[ch].nUpdate)->EnableWindow(FALSE);
        GetDlgItem(rack_ao::kChannelIds[ch].nSend)->EnableWindow(FALSE);
    }
    SetCommand(kConfiguration0);
    SetLastCommand(kConfiguration0);
    SendAscii(SlotRequest('$', "C0B"), kOpenTimeout);
    SetTimer(m_nTimerId, kPollPeriod);
    return TRUE;
}

void CV1359::OnTimerEnded(UINT_PTR nIDEvent)
{
    CRackDlg::OnTimerEnded(nIDEvent);
    // The trim dialog runs once the tick has ended, so this dialog's ticks go on behind it and the
    // two dialogs take turns on the line.
    if (const STrimVariant* variant = std::exchange(m_pPendingTrim, nullptr)) {
        CTrim trim(*variant);
        trim.DoModal();
    }
}

bool CV1359::ReadReply(int step)
{
    if (IsSend(step)) {
        SettleSend(step);
        return true;
    }
    // Step numbers past the read-backs and before the updates belong to no step.
    bool noStep = step >= kReadBack0 + kChannels && step < kUpdateGeneral;
    if (step < kConfiguration0 || step > kDrive20mA || noStep) return true;
    if (step < kReadBack0) {
        // Asked again until the module gives it, within the core's bound; then the next channel's.
        std::optional<std::string> configuration = DataHolding('!', kConfigurationPlaces);
        int next = step == kConfiguration0 + kChannels - 1 ? kReadBack0 : step + 1;
        SetCommand(StepAfterRead(step, ReadAnswer(step, configuration), next));
        ShowConfiguration(step - kConfiguration0);
    } else if (step < kReadBack0 + kChannels) {
        // An output of whatever width, with its point: a configuration's reply is no value.
        ReadAnswer(step, ReplyData(Shaped('!', IsSlotValue)));
        ReadBack(step - kReadBack0);
        SetCommand(step == kReadBack0 + kChannels - 1 ? kReadBack0 : step + 1);
    } else {
        SettleSetting(step);
    }
    return true;
}

void CV1359::SettleSend(int step)
{
    SetCommand(kReadBack0);
    EWriteAnswer answer = SettleWrite(step);
    // A newer Send of the channel waits: it tells its own outcome.
    if (answer == EWriteAnswer::NotHeard || WritePending(step)) return;
    ShowOutcome(step, answer == EWriteAnswer::Heard);
}

void CV1359::SettleSetting(int step)
{
    bool drive = step == kDrive4mA || step == kDrive20mA;
    EWriteAnswer answer = SettleWrite(step);
    // Not heard, the write waits for the next read-back the module answers, and goes out again.
    SetCommand(kReadBack0);
    if (answer == EWriteAnswer::NotHeard) return;
    bool heard = answer == EWriteAnswer::Heard;
    // The module holds the configuration it heard: a slew Update after a range Update writes the
    // new range, not the one read before.
    bool setting = step == kUpdateGeneral || (step >= kUpdateChannel0 && step < kSendAsInitial);
    if (heard && setting) Report(kConfiguration0 + m_nSentChannel, m_strSentConfiguration);
    if (drive) {
        if (heard) HandOverToTrim(step == kDrive4mA ? kTrim4mA : kTrim20mA);
        return;
    }
    // The general Update returns to the read-backs; the others read the configurations again, and
    // so does one given up: the module may hold it or not.
    if (step != kUpdateGeneral || answer == EWriteAnswer::GivenUp) SetCommand(kConfiguration0);
    ShowOutcome(step, heard);
    // The slew list shows the slew the module holds: the one it took, or its own again.
    if (step == kUpdateGeneral) ShowConfiguration(ChosenChannel());
}

void CV1359::ShowConfiguration(int channel)
{
    const rack_ao::SChannelIds& ids = rack_ao::kChannelIds[channel];
    std::optional<std::string> configuration = Configuration(channel);
    std::string digit = RangeDigit(channel);
    if (configuration) {
        SetDlgItemText(ids.nOutputUnit, "mA");
        SetDlgItemText(ids.nReadBackUnit, "mA");
    }
    const SAoSlotRange* range = AoRangeOfDigit(digit);
    // While the operator's range waits to be written, the list keeps it; a digit of no row leaves
    // it as it was.
    if (!WritePending(kUpdateChannel0 + channel) && (range || !configuration))
        GetDlgItemAs<CComboBox>(ids.nRange)
            ->SetCurSel(range ? RowOfCode(kAoRangeDigits, digit) : -1);
    if (range) {
        Slider(channel)->SetRangeMin(range->nMin);
        Slider(channel)->SetRangeMax(range->nMax);
        SetDlgItemText(ids.nOutputUnit, range->pszUnit);
        SetDlgItemText(ids.nReadBackUnit, range->pszUnit);
    }
    if (channel == ChosenChannel() && !WritePending(kUpdateGeneral)) {
        auto* combo = GetDlgItemAs<CComboBox>(rack_ao::IDC_SLEW);
        combo->ResetContent();
        if (configuration)
            for (const std::string& row : AoSlewRows(digit)) combo->AddString(row);
        combo->SetCurSel(RowOfCode(kAoSlewCodes, SlewCode(channel)));
        bool trims = digit == "1" && m_strAddress == "00";
        GetDlgItem(rack_ao::IDC_TRIM4)->EnableWindow(trims);
        GetDlgItem(rack_ao::IDC_TRIM20)->EnableWindow(trims);
    }
    // A channel's Update writes its slew as the module reported it, and a Send is checked against
    // its range: they work while the module's word is known.
    GetDlgItem(ids.nUpdate)->EnableWindow(configuration.has_value());
    GetDlgItem(ids.nSend)->EnableWindow(configuration.has_value());
}

void CV1359::ReadBack(int channel)
{
    const rack_ao::SChannelIds& ids = rack_ao::kChannelIds[channel];
    // Missed, the read-back keeps what it showed until the module's output is unknown.
    std::optional<std::string> value = Reported(kReadBack0 + channel);
    SetDlgItemText(ids.nReadBack, value.value_or(""));
    auto i = static_cast<size_t>(channel);
    if (!value) {
        // The output to send showed the module's: it shows nothing until the module reports its
        // output again, and then that.
        if (!WritePending(kSendOutput0 + channel) && !m_bModuleValueDue[i]) {
            ShowOutput(channel, "");
            m_bModuleValueDue[i] = true;
        }
        return;
    }
    const std::string& text = *value;
    if (std::exchange(m_bModuleValueDue[i], false) && !WritePending(kSendOutput0 + channel))
        ShowOutput(channel, text);
    if (m_nOutputFills > channel) return;
    // A channel whose Send is pending keeps the operator's value.
    if (!WritePending(kSendOutput0 + channel)) ShowOutput(channel, text);
    ++m_nOutputFills;
}

void CV1359::ShowOutput(int channel, const std::string& text)
{
    auto i = static_cast<size_t>(channel);
    int output = rack_ao::kChannelIds[channel].nOutput;
    SetDlgItemText(output, text);
    m_strOutValue[i] = GetDlgItemText(output);
    m_fOutValue[i] = LeadingNumber(m_strOutValue[i]);
    MoveSlider(channel, m_fOutValue[i]);
}

void CV1359::MoveSlider(int channel, float value)
{
    float bounded = std::clamp(value, -kSliderLimit, kSliderLimit);
    Slider(channel)->SetPos(static_cast<int>(std::trunc(bounded)));
}

void CV1359::ShowOutcome(int step, bool accepted)
{
    std::string text;
    if (step == kUpdateGeneral) {
        text = accepted ? "Update Setting Succeeded!" : "Update Setting Error!";
    } else if (step == kSendAsInitial) {
        text = accepted ? "Startup Calibration Succeeded!" : "Startup Calibration Error!";
    } else if (IsSend(step)) {
        text = accepted ? "Update Output Value Succeeded!" : "Update Output Value Error!";
    } else {
        text = kUpdateChannelTexts[step - kUpdateChannel0][accepted ? 0 : 1];
    }
    TickMessageBox(text, "Setting", MB_ICONEXCLAMATION, ETickBox::BehindPolling);
    if (!IsSend(step)) return;
    // A value the module did not take leaves its channel showing the value read back.
    if (!accepted) {
        int channel = step - kSendOutput0;
        ShowOutput(channel, GetDlgItemText(rack_ao::kChannelIds[channel].nReadBack));
        m_bModuleValueDue[static_cast<size_t>(channel)] = true;
    } else {
        for (int ch = 0; ch < kChannels; ++ch)
            SetDlgItemText(rack_ao::kChannelIds[ch].nOutput,
                           m_strOutValue[static_cast<size_t>(ch)]);
    }
}

void CV1359::HandOverToTrim(const STrimVariant& variant)
{
    GetMainFrame()->m_strSlotAoParams[kSlotModule] = m_strChannel;
    m_pPendingTrim = &variant;
}

std::string CV1359::StepRequest()
{
    if (Command() >= kConfiguration0 && Command() < kReadBack0)
        return SlotRequest('$', "C" + ChannelDigit(Command() - kConfiguration0) + "B");
    if (Command() >= kReadBack0 && Command() < kUpdateGeneral)
        return SlotRequest('$', "C" + ChannelDigit(Command() - kReadBack0) + "6");
    if (Command() >= kUpdateChannel0 && Command() < kSendAsInitial) {
        int channel = Command() - kUpdateChannel0;
        int row = RangeRow(channel);
        if (row < 0) return {};
        m_nSentChannel = channel;
        m_strSentConfiguration = "3" + ChannelDigit(row) + SlewCode(channel);
        return SlotRequest('$', "C" + ChannelDigit(channel) + "A" + m_strSentConfiguration);
    }
    switch (Command()) {
    case kUpdateGeneral:
        m_nSentChannel = ChosenChannel();
        m_strSentConfiguration = "3" + RangeDigit(m_nSentChannel) + m_strNewSlewCode;
        return SlotRequest('$', "C" + m_strChannel + "A" + m_strSentConfiguration);
    case kSendAsInitial:
        return SlotRequest('$', "C" + m_strSendChannel + "4");
    case kDrive4mA:
        return SlotRequest('#', "C" + m_strChannel + "04.000");
    case kDrive20mA:
        return SlotRequest('#', "C" + m_strChannel + "20.000");
    default:
        break;
    }
    if (!IsSend(Command())) return {};
    int channel = Command() - kSendOutput0;
    return SlotRequest('#',
                       "C" + ChannelDigit(channel) + m_strOutValue[static_cast<size_t>(channel)]);
}

void CV1359::OnSelchangeChannel()
{
    m_strChannel = ChannelDigit(GetDlgItemAs<CComboBox>(rack_ao::IDC_CHANNEL)->GetCurSel());
    // What the chosen channel's writes were asked for was the channel left's: they go out no more.
    for (int step : {kUpdateGeneral, kDrive4mA, kDrive20mA}) DropWrite(step);
    // Queued, so a write still pending keeps its turn; the reply in flight is read as it comes.
    QueueCommand(kConfiguration0);
    ShowConfiguration(ChosenChannel());
}

void CV1359::OnUpdateGeneral()
{
    int slewRow = GetDlgItemAs<CComboBox>(rack_ao::IDC_SLEW)->GetCurSel();
    // Without a range read from the module (the write's declared read) or a slew row there is
    // nothing sound to send.
    if (!WriteGrounded(kUpdateGeneral)) {
        RefuseUnchosen(*this, kOutputRange);
        return;
    }
    if (!ListsChosen(*this, {{rack_ao::IDC_SLEW, "Slew Rate"}})) return;
    m_strNewSlewCode = ByteToHexPair(slewRow * kSlewStep);
    AskWrite(kUpdateGeneral);
}

void CV1359::UpdateChannel(int channel)
{
    if (!ListsChosen(*this, {{rack_ao::kChannelIds[channel].nRange, kOutputRange}})) return;
    // It carries the slew the module reported: while that is unknown nothing goes out.
    if (!AskWrite(kUpdateChannel0 + channel)) {
        MessageBox(kUpdateChannelTexts[channel][1], "Setting", MB_ICONEXCLAMATION);
        return;
    }
    m_nOutputFills = 0;
}

void CV1359::SendAsInitial(int channel)
{
    AskWrite(kSendAsInitial);
    m_strSendChannel = ChannelDigit(channel);
}

void CV1359::SendOutput(int channel)
{
    auto i = static_cast<size_t>(channel);
    // Until the module has reported the channel's range there is no range to check the value by.
    if (!WriteGrounded(kSendOutput0 + channel)) return;
    float value = LeadingNumber(GetDlgItemText(rack_ao::kChannelIds[channel].nOutput));
    // A value outside the channel's range is not taken: the slider and the value to send stay as
    // they were.
    if (!AoValueFits(RangeRow(channel), value)) {
        MessageBox("Please Input Valid Value!", "Setting", MB_ICONEXCLAMATION);
        return;
    }
    m_fOutValue[i] = value;
    MoveSlider(channel, value);
    m_strOutValue[i] = AoValueText(value);
    // The module acknowledges a value with ">" alone; "!" and the address alone is its answer too,
    // but the Send has ended, not taken.
    AskWrite(kSendOutput0 + channel, EWriteRepeat::OncePerAnsweredPoll, Prompt(), Ack());
}

void CV1359::OnTrim4mA()
{
    // A drive is a value like a Send's: ">" alone acknowledges it.
    AskWrite(kDrive4mA, EWriteRepeat::OncePerAnsweredPoll, Prompt());
}

void CV1359::OnTrim20mA()
{
    AskWrite(kDrive20mA, EWriteRepeat::OncePerAnsweredPoll, Prompt());
}

void CV1359::OnHScroll(UINT nSBCode, UINT nPos, CWnd* pScrollBar)
{
    CRackDlg::OnHScroll(nSBCode, nPos, pScrollBar);
    for (int ch = 0; ch < kChannels; ++ch) {
        auto i = static_cast<size_t>(ch);
        m_fSliderPos[i] = static_cast<float>(Slider(ch)->GetPos());
        m_strSliderText[i] = AoSliderText(m_fSliderPos[i]);
        SetDlgItemText(rack_ao::kChannelIds[ch].nOutput, m_strSliderText[i]);
    }
}
