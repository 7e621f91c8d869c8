// The ASCII dialog of the four-channel output module with four digital inputs (4359A): each
// channel's range, current value and startup value, the inputs as lamps, one output written from
// the slider or the value edit, the startup values written in turn, and the configuration.
#pragma once

#include "AoCodes.h"
#include "Lamps.h"
#include "ModuleDlg.h"

#include <array>

class CM6359p : public CModuleDlg {
public:
    explicit CM6359p(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void PollStep() override;

    template <int ch> void OnSelchangeRange() { QueueRangeWrite(ch); }
    void OnRefresh();
    void OnUpdate();
    void OnUpdateStartup();
    void OnSelchangeChannel();
    void OnReleasedcaptureSlider();
    void OnOutput();

    int m_nStep = 0;
    std::array<std::string, 10> m_strReadBack;
    // Per channel, what its last write asks for: the output value, the range code, the startup
    // value.
    std::array<std::string, 4> m_strValue;
    std::array<std::string, 4> m_strRangeCode;
    std::array<std::string, 4> m_strStartupValue;

    DECLARE_MESSAGE_MAP()

private:
    // The dialog's steps: what the next tick sends (Command()), and whose reply it reads
    // (LastCommand()).
    enum : int {
        kCmdRangeRead = -1,
        kCmdValueCycle = 0,
        kCmdFirstValue = 2,
        kCmdConfigure = 3,
        kCmdOutput0 = 4, // 4 to 7: the output of CH0 to CH3
        kCmdFirstRange = 12,
        kCmdRangeWrite0 = 20,   // 20 to 23: the range of CH0 to CH3
        kCmdStartupWrite0 = 30, // 30 to 33: the startup value of CH0 to CH3
        // 40 to 47: each read of the range read, by its step: the range of CH0 to CH3 ("$AA8Ci"),
        // then their startup values ("$AADCi")
        kCmdReadStep0 = 40,
        kLastNone = 0,
        kLastWrite = 2, // Command() tells which
        kLastConfigure = 3,
        kLastRangesRead = 4,
        kLastValuesRead = 5,
        kLastOpening = 6, // the opening request: the first step of the range read, sent once more
    };
    // The range read: four ranges, then four startup values; the value cycle: four values, then
    // the inputs.
    enum : int { kRangeSteps = 8, kValueSteps = 5, kInputsStep = 4 };

    void QueueRangeWrite(int channel);
    void ReadReply();
    // The reading the reply to a read of the range read or the value cycle brings, taken before
    // an operator's request may interrupt the sequence: a module that answers a read lets a write
    // it did not hear go out again.
    void TakeStepReading();
    std::string NextRequest();
    // "!AA+05.000": a value read's value text; nothing for any other reply.
    std::optional<std::string> ValueOfReply() const;
    // The range code of channel's "!AACiRrr" reply; nothing for any other reply.
    std::optional<std::string> RangeOfReply(int channel) const;
    // The reading of the step in hand, or nothing.
    void TakeRangeReading(const std::optional<std::string>& reading);
    // The request of a step of the range read, and the reading its reply brings.
    std::string StepRequest(int step) const;
    std::optional<std::string> StepReading(int step) const;
    // A read of the range read given up, come back on its own: its reading shows at once.
    void TakeLostStep(int step);
    // A step's reading (range code or startup value) in its control, unless a write to that
    // control waits; an empty reading changes nothing.
    void ShowRangeEntry(int step, const std::string& reading);
    // Output and the startup Update send values in a channel's range: they are enabled only while
    // the module's range of the channel (of every channel for Update) is known.
    void EnableRangeWrites();
    void TakeCycleReading(const std::optional<std::string>& reading);
    // The end of the range read or the value cycle: its entries are shown next.
    void EndSequence(int nLastCommand);
    std::string RangeReadStep();
    std::string ValueCycleStep();
    void ShowRanges();
    void ShowValues();
    int ChannelRow(int channel) const;
    int SelectedChannel() const;

    // The request of a channel's write (its command), which keeps what it sends.
    std::string WriteRequest(int nCommand);
    void SettleChannelWrite(int nCommand);
    void SettleOutputWrite(int channel);
    void SettleRangeWrite(int channel);
    void SettleStartupWrite(int channel);
    bool StartupWritePending() const;
    void ShowModuleRange(int channel);

    CLamps m_lamps;
    std::string m_strSent; // what the write in flight sends
    // What the module holds, as far as the dialog knows: read, or written and heard.
    std::array<std::string, 4> m_strModuleValue;
    std::array<int, 4> m_nModuleRange{-1, -1, -1, -1};
    std::array<std::string, 4> m_strModuleStartup;
    // The startup values of the last Update: underway until all four are settled, and which
    // of them the module has heard.
    bool m_bStartupUnderway = false;
    int m_nStartupHeard = 0;
};
