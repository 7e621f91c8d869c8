/*
 * Keeps each analog-output channel's panel in step with the module: read-backs fill the ReadBack
 * edits and, when due, the Output edit and slider, while slider releases and typed values become
 * one queued write per channel. Each channel's m_nModuleValueDue flag ties these together: a lost
 * read, a failed or dropped write sets it, and the next value shown for that channel clears it,
 * unless the operator's write is still pending. The configuration helpers build the write-back a
 * setting request carries.
 */
#include "AnalogOutputDlg.h"

#include "AnalogOutputIds.h"
#include "Strings.h"

void CAnalogOutputDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_AO_MODEL, m_strModelText);
}

void CAnalogOutputDlg::TakeModelKind()
{
    // The channel count follows from the kind, so the kind must be taken first.
    m_eKind = AoKindOfModel(m_strModuleName);
    m_nChannelCount = AoChannelCount(m_eKind);
}

CSliderCtrl* CAnalogOutputDlg::Slider(int channel) const
{
    return GetDlgItemAs<CSliderCtrl>(kAoChannels[static_cast<size_t>(channel)].nSlider);
}

void CAnalogOutputDlg::EnableChannel(int channel, bool enable, bool scaleLabels)
{
    const SAoChannelIds& ids = kAoChannels[static_cast<size_t>(channel)];
    for (int id : {ids.nSlider, ids.nUnit, ids.nOutput, ids.nReadBack})
        GetDlgItem(id)->EnableWindow(enable);
    if (scaleLabels) {
        for (int id : ids.labels) GetDlgItem(id)->EnableWindow(enable);
    }
}

void CAnalogOutputDlg::ShowRangeLabels(const SAoRange& range, int channel)
{
    const SAoChannelIds& ids = kAoChannels[static_cast<size_t>(channel)];
    for (size_t i = 0; i < 3; ++i) SetDlgItemText(ids.labels[i], range.labels[i]);
    SetDlgItemText(ids.nUnit, range.pszUnit);
}

void CAnalogOutputDlg::SetSliderRange(const SAoRange& range, int channel, bool pageSize)
{
    CSliderCtrl* slider = Slider(channel);
    slider->SetRange(range.nSliderMin, range.nSliderMax);
    if (pageSize) slider->SetPageSize(kAoPageSize);
}

void CAnalogOutputDlg::ShowReadBack(int channel)
{
    // A known output goes through ShowValue, which decides whether it may also move the Output
    // edit and slider.
    if (std::optional<std::string> value = ModuleOutput(channel)) {
        ShowValue(channel, *value);
        return;
    }
    // Lost or refused, the channel shows as before its first read-back, and takes the module's
    // value once it is read again; an operator's value waiting to go out stays.
    auto k = static_cast<size_t>(channel);
    SetDlgItemText(kAoChannels[k].nReadBack, "");
    // A read that is only late keeps the Output edit; one given up marks the module's value due,
    // unless the operator's value still waits to go out.
    if (!ReadLost(OutputRead(channel)) || WritePending(kCmdWriteCh0 + channel)) return;
    m_bModuleValueDue[k] = true;
    SetDlgItemText(kAoChannels[k].nOutput, "");
}

void CAnalogOutputDlg::ShowValue(int channel, const std::string& text)
{
    SetDlgItemText(kAoChannels[static_cast<size_t>(channel)].nReadBack, text);
    // Channels count as synced in order: with m_nSyncedChannels 0, only channel 0's value counts
    // as first, and the count then moves to 1.
    bool first = m_nSyncedChannels == channel;
    if (first) ++m_nSyncedChannels;
    if (!first && !ModuleValueDue(channel)) return;
    SAoScale scale = OutputScale(channel);
    // A text the data format cannot read puts the slider at the position of output 0.
    int output = AoOutputOfText(text, scale.nDataFormat).value_or(0);
    ShowModuleValue(channel, text, AoPositionOfOutput(output, scale));
}

void CAnalogOutputDlg::ShowModuleValue(int channel, const std::string& text, int position)
{
    // The due flag stays set while a write is pending, so the module's value shows once that write
    // settles.
    if (WritePending(kCmdWriteCh0 + channel)) return;
    m_bModuleValueDue[static_cast<size_t>(channel)] = false;
    SetDlgItemText(kAoChannels[static_cast<size_t>(channel)].nOutput, text);
    Slider(channel)->SetPos(position);
}

bool CAnalogOutputDlg::ReadingGoesOnFirst(EReadAnswer answer, bool readsInTurn) const
{
    return readsInTurn && m_nReadChannel == 0 && answer == EReadAnswer::GoOn && !Refused();
}

EWriteAnswer CAnalogOutputDlg::SettleOutputWrite(int nCommand)
{
    int channel = nCommand - kCmdWriteCh0;
    EWriteAnswer answer = SettleWrite(nCommand);
    // Refused or given up, the channel takes the module's next value; only NotHeard leaves the
    // panel alone, since the write goes out again.
    if (WriteFailed(answer)) m_bModuleValueDue[static_cast<size_t>(channel)] = true;
    if (answer != EWriteAnswer::NotHeard) ShowReadBack(channel);
    return answer;
}

void CAnalogOutputDlg::WriteDropped(int nCommand)
{
    // Other queued commands have no channel panel to restore.
    if (!IsOutputWrite(nCommand)) return;
    int channel = nCommand - kCmdWriteCh0;
    m_bModuleValueDue[static_cast<size_t>(channel)] = true;
    ShowReadBack(channel);
}

void CAnalogOutputDlg::ShowOutcome(const char* text)
{
    TickMessageBox(text, "Setting", MB_ICONEXCLAMATION);
    OnCancel();
}

SettingTexts CAnalogOutputDlg::AoRowTexts(const SSettingsChoice& choice,
                                          bool clearDescription) const
{
    SettingTexts rowTexts = RowTextsOf(m_strModuleName, choice);
    // Writing an empty string, rather than leaving the slot unset, clears the row's Description.
    if (clearDescription) rowTexts[kDescriptionText] = "";
    return rowTexts;
}

SettingTexts CAnalogOutputDlg::AoParams(const SSettingsChoice& choice, const std::string& rangeCode,
                                        const SAoFormatDigits& digits) const
{
    SettingTexts params = ParamsOf(choice);
    // The check slot carries the high data-format digit and the format slot the low one; the
    // script slot carries the range code.
    params[kCheck] = digits.strHigh;
    params[kScript] = rangeCode;
    params[kFormat] = digits.strLow;
    return params;
}

SConfiguration CAnalogOutputDlg::AoConfiguration(std::string request, const SSettingsChoice& choice,
                                                 const std::string& rangeCode,
                                                 const SAoFormatDigits& digits,
                                                 bool clearDescription, bool protocolSwitch) const
{
    SConfiguration c{std::move(request), protocolSwitch ? m_strAddress : choice.strAddress,
                     choice.bChecksumOn, AoRowTexts(choice, clearDescription),
                     AoParams(choice, rangeCode, digits)};
    c.bSwitchesToModbus = protocolSwitch;
    // With the address slots empty, the write-back leaves the stored address alone, and the polls
    // keep the one the module answers to.
    if (protocolSwitch) {
        c.rowTexts[kAddressText] = std::nullopt;
        c.params[kAddress] = std::nullopt;
    }
    return c;
}

void CAnalogOutputDlg::OnHScroll(UINT nSBCode, UINT nPos, CWnd* pScrollBar)
{
    CModuleDlg::OnHScroll(nSBCode, nPos, pScrollBar);
    // Every channel is refreshed, since the notification does not single out the slider that
    // moved.
    for (int k = 0; k < m_nChannelCount; ++k)
        SetDlgItemText(kAoChannels[static_cast<size_t>(k)].nOutput,
                       SliderText(k, Slider(k)->GetPos()));
}

SAoScale CAnalogOutputDlg::OutputScale(int channel) const
{
    CSliderCtrl* slider = Slider(channel);
    // Slider positions map onto output values directly, in engineering units between the slider's
    // limits.
    return {kAoEngineering, slider->GetRangeMin(), slider->GetRangeMax()};
}

void CAnalogOutputDlg::QueueSliderWrite(int k)
{
    m_nOutputValue[static_cast<size_t>(k)] =
        AoOutputOfPosition(Slider(k)->GetPos(), OutputScale(k));
    QueueOutputWrite(k);
}

// A typed output goes out only as a value of the module's data format inside the channel's range;
// anything else is refused with a message and sends nothing. (The four-channel Modbus models,
// whose outputs are raw codes, keep their Output edits disabled.)
void CAnalogOutputDlg::QueueTypedWrite(int k)
{
    // Without this guard, the focus loss the message box causes would run the check again and
    // raise a second message.
    if (m_bRefusing) return; // the message itself takes the focus from the edit
    SAoScale scale = OutputScale(k);
    std::string text = GetDlgItemText(kAoChannels[static_cast<size_t>(k)].nOutput);
    std::optional<int> value = ParseAoOutput(text, scale);
    if (!value) {
        std::array<std::string, 2> limits = AoOutputLimits(scale);
        m_bRefusing = true;
        MessageBox(
            Format("Output must be a number from %s to %s!", limits[0].c_str(), limits[1].c_str()),
            "", MB_ICONEXCLAMATION);
        m_bRefusing = false;
        return;
    }
    // The slider moves to the accepted value, so both controls show what will be sent.
    Slider(k)->SetPos(AoPositionOfOutput(*value, scale));
    m_nOutputValue[static_cast<size_t>(k)] = *value;
    QueueOutputWrite(k);
}

// The module's answer to an output write over ASCII is not fixed: "!AA" or ">" hears it. (Over
// Modbus its echo does.) While what the write carries is unknown nothing goes out, and the
// channel's Output edit and slider show the module's value again.
void CAnalogOutputDlg::QueueOutputWrite(int k)
{
    int command = kCmdWriteCh0 + k;
    // When the write cannot go out, the operator's value is dropped and the module's last reported
    // output is shown again; an unknown output puts the slider at its low end.
    if (WriteGrounded(command)) {
        QueueWrite(command, EWriteRepeat::OncePerAnsweredPoll, AckOrPrompt());
        return;
    }
    std::string text = ModuleOutput(k).value_or("");
    SAoScale scale = OutputScale(k);
    std::optional<int> output = AoOutputOfText(text, scale.nDataFormat);
    ShowModuleValue(k, text, output ? AoPositionOfOutput(*output, scale) : scale.nLow);
}
