// What both analog-output dialogs share: the model kind, the four channel panels (range labels,
// sliders, Output and ReadBack edits), the writes the sliders and Output edits queue, one per
// channel, and the configuration's write-back, made when the request goes out.
#pragma once

#include "AoCodes.h"
#include "ModuleDlg.h"

#include <array>

class CAnalogOutputDlg : public CModuleDlg {
public:
    using CModuleDlg::CModuleDlg;

    void DoDataExchange(CDataExchange* pDX) override;
    // The Output edits follow the sliders; nothing is sent until a slider is released.
    void OnHScroll(UINT nSBCode, UINT nPos, CWnd* pScrollBar) override;
    template <int k> void OnReleasedcaptureSlider() { QueueSliderWrite(k); }
    template <int k> void OnKillfocusOutput() { QueueTypedWrite(k); }

    // Command() of the write of channel k's output.
    static constexpr int kCmdWriteCh0 = 10;
    static bool IsOutputWrite(int nCommand)
    {
        return nCommand >= kCmdWriteCh0 && nCommand < kCmdWriteCh0 + 4;
    }

    EAoKind m_eKind = EAoKind::Four;
    int m_nChannelCount = 4;
    int m_nReadChannel = 0;
    int m_nSyncedChannels = 0;
    // What the write of each channel sends, in the units of its OutputScale: thousandths of the
    // unit, a share of the range, or a raw code.
    std::array<int, 4> m_nOutputValue{};
    std::string m_strModelText;

protected:
    // The kind and channel count of the block's model.
    void TakeModelKind();
    CSliderCtrl* Slider(int channel) const;
    // Enables or disables a channel's panel; its scale labels too unless scaleLabels is false.
    void EnableChannel(int channel, bool enable, bool scaleLabels = true);
    void ShowRangeLabels(const SAoRange& range, int channel);
    void SetSliderRange(const SAoRange& range, int channel, bool pageSize);
    // The ReadBack edit of the channel shows what the module reports of its output, blank while
    // that is unknown; its first value, and the first after a refused, given-up or dropped write,
    // also set the Output edit and slider.
    virtual void ShowReadBack(int channel);
    // The module's value in the channel's Output edit and slider, unless the operator's write to
    // the channel waits: the controls keep the operator's value until the module hears it.
    void ShowModuleValue(int channel, const std::string& text, int position);
    // The module refused the channel's write, or it was given up: its next value shows in the
    // Output edit and slider.
    bool ModuleValueDue(int channel) const
    {
        return m_bModuleValueDue[static_cast<size_t>(channel)];
    }
    // A write starts the reading at channel 0 again, so on a model that reads its channels in turn
    // a read of m_nReadChannel 0 given up (answer) lets the reading go on to the next channel
    // before what the operator asked for: channel 0 is not asked three times more at once.
    bool ReadingGoesOnFirst(EReadAnswer answer, bool readsInTurn) const;
    // The last exchange's answer to the write of an output (its command) settles it; gives the
    // answer back. Heard, the module's output is unknown until it is read again (the write's
    // declaration), and the ReadBack edit says so.
    EWriteAnswer SettleOutputWrite(int nCommand);
    // An output write that waited too long for its range, or for its read-back to be answered
    // again, ends as a refused one does: the channel shows the module's value again.
    void WriteDropped(int nCommand) override;
    // The configuration outcome from a tick, then the dialog closes.
    void ShowOutcome(const char* text);
    // The write-back of a configuration: the choice with the range code and the new data-format
    // digits, and an empty Description when asked.
    SettingTexts AoRowTexts(const SSettingsChoice& choice, bool clearDescription) const;
    SettingTexts AoParams(const SSettingsChoice& choice, const std::string& rangeCode,
                          const SAoFormatDigits& digits) const;
    // A configuration request with that write-back. A protocol switch goes to the address the
    // module answers to, so the polls and the row keep that address.
    SConfiguration AoConfiguration(std::string request, const SSettingsChoice& choice,
                                   const std::string& rangeCode, const SAoFormatDigits& digits,
                                   bool clearDescription, bool protocolSwitch) const;

    // How the module takes the channel's output: in engineering units over its slider's span,
    // unless the dialog knows of another data format.
    virtual SAoScale OutputScale(int channel) const;
    // The text channel's Output edit shows for a slider position.
    virtual std::string SliderText(int channel, int position) const = 0;
    // The channel's output as the module last reported it (in the form its ReadBack edit shows);
    // nothing while it is unknown.
    virtual std::optional<std::string> ModuleOutput(int channel) const = 0;
    // The read (its command) that brings the channel's output.
    virtual int OutputRead(int channel) const = 0;

private:
    void ShowValue(int channel, const std::string& text);
    void QueueSliderWrite(int k);
    void QueueTypedWrite(int k);
    void QueueOutputWrite(int k);

    bool m_bRefusing = false; // a refused output's message is up
    std::array<bool, 4> m_bModuleValueDue{};
};

// Message-map entries of the four sliders' releases and the four Output edits' focus losses.
#define ON_AO_CHANNEL_CONTROLS()                                                                   \
    ON_NOTIFY(NM_RELEASEDCAPTURE, kAoChannels[0].nSlider, OnReleasedcaptureSlider<0>)              \
    ON_NOTIFY(NM_RELEASEDCAPTURE, kAoChannels[1].nSlider, OnReleasedcaptureSlider<1>)              \
    ON_NOTIFY(NM_RELEASEDCAPTURE, kAoChannels[2].nSlider, OnReleasedcaptureSlider<2>)              \
    ON_NOTIFY(NM_RELEASEDCAPTURE, kAoChannels[3].nSlider, OnReleasedcaptureSlider<3>)              \
    ON_EN_KILLFOCUS(kAoChannels[0].nOutput, OnKillfocusOutput<0>)                                  \
    ON_EN_KILLFOCUS(kAoChannels[1].nOutput, OnKillfocusOutput<1>)                                  \
    ON_EN_KILLFOCUS(kAoChannels[2].nOutput, OnKillfocusOutput<2>)                                  \
    ON_EN_KILLFOCUS(kAoChannels[3].nOutput, OnKillfocusOutput<3>)
