// The analog output slot dialog for the 1359: per channel its range, the value to send (typed or
// set with a slider) and the value read back; the chosen channel's slew rate, start-up value and
// the 4 mA and 20 mA trims. Configuration reads, then read-backs one channel a tick.
#pragma once

#include "RackDlg.h"
#include "SlotAo.h"

#include <array>

class CV1359 : public CRackDlg {
public:
    // The steps of Command() and LastCommand().
    enum : int {
        kConfiguration0 = 1, // to 4: the configuration of channels 0 to 3
        kReadBack0 = 5,      // to 8: the output of channels 0 to 3
        // No request of its own: the configuration read of the channel chosen in "Change CH:".
        kChosenConfiguration = 9,
        kUpdateGeneral = 10,
        kUpdateChannel0 = 11, // to 14
        kSendAsInitial = 15,
        kDrive4mA = 17,
        kDrive20mA = 18,
        kSendOutput0 = 20, // to 23: the output value of channels 0 to 3, one control a channel
    };

    explicit CV1359(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void OnTimerEnded(UINT_PTR nIDEvent) override;
    void OnHScroll(UINT nSBCode, UINT nPos, CWnd* pScrollBar) override;

    void OnSelchangeChannel();
    void OnUpdateGeneral();
    template <int n> void OnUpdateChannel() { UpdateChannel(n); }
    template <int n> void OnSendAsInitial() { SendAsInitial(n); }
    template <int n> void OnSend() { SendOutput(n); }
    void OnTrim4mA();
    void OnTrim20mA();

    std::string m_strChannel = "0";
    std::string m_strNewSlewCode;
    std::string m_strSendChannel;
    int m_nOutputFills = 0;
    std::array<float, 4> m_fSliderPos{};
    std::array<std::string, 4> m_strOutValue;
    std::array<std::string, 4> m_strSliderText;
    std::array<float, 4> m_fOutValue{};

    DECLARE_MESSAGE_MAP()

protected:
    // The general Update's configuration read is the chosen channel's.
    std::optional<std::string> RequestNow(int nRead) const override;
    // A write the core dropped before it went out again ends as one given up, with its text.
    void WriteDropped(int nCommand) override;

private:
    bool ReadReply(int step) override;
    // A channel's configuration as the module reports it now: its range row, units and slider
    // range, the slew list for the chosen channel, and its Update and Send, which work only while
    // it is known. Its output as the module reports it.
    void ShowConfiguration(int channel);
    void ReadBack(int channel);
    // The configuration the module reports for a channel after "!AA" ("3", the range digit, the
    // slew code); its range digit and slew code, empty while it is unknown.
    std::optional<std::string> Configuration(int channel) const;
    std::string RangeDigit(int channel) const;
    std::string SlewCode(int channel) const;
    int ChosenChannel() const;
    // The channel's output edit, value and slider take a value the module reports.
    void ShowOutput(int channel, const std::string& text);
    void ShowOutcome(int step, bool accepted);
    static bool IsSend(int step) { return step >= kSendOutput0 && step < kSendOutput0 + 4; }
    // A Send heard shows its success and the values sent; refused, its error and the channel's
    // output as the module reports it; not heard, it stays pending and shows nothing.
    void SettleSend(int step);
    // A setting's, a start-up value's or a drive's answer: heard or failed, its outcome; not
    // heard, it waits for the module to answer a read-back.
    void SettleSetting(int step);
    void HandOverToTrim(const STrimVariant& variant);
    std::string StepRequest() override;
    void UpdateChannel(int channel);
    void SendAsInitial(int channel);
    void SendOutput(int channel);
    int RangeRow(int channel) const;
    void MoveSlider(int channel, float value);
    CSliderCtrl* Slider(int channel) const;

    const STrimVariant* m_pPendingTrim = nullptr;
    // The channel the setting in flight went to and the configuration it wrote there: the module
    // holds it once it heard it.
    int m_nSentChannel = 0;
    std::string m_strSentConfiguration;
    // Per channel: a refused Send left the output showing a read-back that may be older than the
    // refusal, or the module's output became unknown; the next read-back shows the module's value.
    std::array<bool, 4> m_bModuleValueDue{};
};
