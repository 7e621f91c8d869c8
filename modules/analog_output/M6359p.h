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
        // 50 to 54: each read of the value cycle, by its step: the output of CH0 to CH3
        // ("$AA6Ci"), then the inputs ("$AAI")
        kCmdCycleStep0 = 50,
        kLastNone = 0,
        kLastWrite = 2, // Command() tells which
        kLastConfigure = 3,
        kLastRangesRead = 4,
        kLastValuesRead = 5,
        kLastOpening = 6, // the opening request: the first step of the range read, sent once more
    };
    // The range read: four ranges, then four startup values; the value cycle: four values, then
    // the inputs.
    static constexpr int kRangeSteps = 8;
    static constexpr int kValueSteps = 5;
    static constexpr int kInputsStep = 4;
    static bool IsRangeStep(int nCommand)
    {
        return nCommand >= kCmdReadStep0 && nCommand < kCmdReadStep0 + kRangeSteps;
    }

    void QueueRangeWrite(int channel);
    void ReadReply();
    // The reading the reply to a read of the range read or the value cycle brings, handed to the
    // core before an operator's request may interrupt the sequence: a module that answers a read
    // lets a write it did not hear go out again.
    void TakeStepReading();
    std::string NextRequest();
    // "!AA+05.000": a value read's value text; nothing for any other reply.
    std::optional<std::string> ValueOfReply() const;
    // The range code of channel's "!AACiRrr" reply; nothing for any other reply.
    std::optional<std::string> RangeOfReply(int channel) const;
    // The request of a step of the range read, and the reading its reply brings.
    std::string StepRequest(int step) const;
    std::optional<std::string> StepReading(int step) const;
    // The reading of a step of the value cycle.
    std::optional<std::string> CycleReading(int step) const;
    // A read of the range read lost, come back: its reading (or that it is unknown) shows at once.
    void TakeLostStep(int step);
    // What the module reports to a step of the range read, in its control (no row, or a blank
    // field, while it is unknown), unless a write to that control waits.
    void ShowStep(int step);
    // Output and the startup Update send values in a channel's range (and the startup values the
    // module reported, where the operator left them): each is enabled only while what its writes
    // carry is known.
    void EnableRangeWrites();
    // The end of the range read or the value cycle: its entries are shown next.
    void EndSequence(int nLastCommand);
    std::string RangeReadStep();
    std::string ValueCycleStep();
    void ShowRanges();
    // The values and the inputs as the module reported them in the cycle: blank fields and grey
    // lamps while they are unknown.
    void ShowValues();
    void ShowUnreadLamps();
    int ChannelRow(int channel) const;
    int SelectedChannel() const;

    // The request of a channel's write (its command), which keeps what it sends.
    std::string WriteRequest(int nCommand);
    void SettleChannelWrite(int nCommand);
    void SettleOutputWrite(int channel);
    void SettleRangeWrite(int channel);
    void SettleStartupWrite(int channel);
    // A write that waited too long for what it carries to be read again ends as a refused one
    // does.
    void WriteDropped(int nCommand) override;
    // A startup value that failed (refused, given up, dropped): its field shows the module's.
    void FailStartupWrite(int channel);
    // Once every startup value of an Update is settled, the range read starts again.
    void EndStartupUpdate();
    bool StartupWritePending() const;
    // After a failed output the module's output shows as soon as it is known.
    void ShowDueOutput(int channel);

    CLamps m_lamps;
    std::string m_strSent; // what the write in flight sends
    // A channel's output write failed: its value field waits to show the module's output.
    std::array<bool, 4> m_bOutputDue{};
    // The startup values of the last Update: underway until all four are settled, and which
    // of them the module has heard.
    bool m_bStartupUnderway = false;
    int m_nStartupHeard = 0;
};
