// The Modbus RTU dialog of the four-channel output module with digital inputs (4359A): the four
// output codes as engineering values, the inputs as lamps, the registers and coils as a list,
// each channel's range and one channel's output code. It changes no configuration and writes
// nothing back.
#pragma once

#include "Lamps.h"
#include "ModuleDlg.h"

#include <array>
#include <optional>
#include <string>

class CM6359pModbus : public CModuleDlg {
public:
    explicit CM6359pModbus(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void PollStep() override;

    template <int ch> void OnSelchangeRange() { QueueRangeWrite(ch); }
    void OnSelchangeChannel();
    void OnReleasedcaptureSlider();
    void OnSetting();
    void OnRefresh();

    bool m_bReadInputs = false;
    int m_nSliderSpan = 20000;

    DECLARE_MESSAGE_MAP()

private:
    // The dialog's steps: what the next tick sends (Command()), and whose reply it reads
    // (LastCommand()).
    enum : int {
        kCmdFirstReply = -1,
        kCmdPoll = 0,
        kCmdRangeWrite0 = 10,  // 10 to 13: the range of CH0 to CH3
        kCmdOutputWrite0 = 20, // 20 to 23: the output code of CH0 to CH3
        // The reads, each its own LastCommand(): the four ranges, then the polls of the four output
        // codes and of the four inputs.
        kCmdReadRanges = 40,
        kCmdReadOutputs = 41,
        kCmdReadInputs = 42,
        kLastNone = 0,
        kLastWrite = 3,
    };
    static bool IsPoll(int nCommand)
    {
        return nCommand == kCmdReadOutputs || nCommand == kCmdReadInputs;
    }

    void QueueRangeWrite(int channel);
    std::string RangesRead() const;
    void TakeRanges();
    void TakePoll(int nRead);
    void ShowReadings();
    void ShowUnreadLamps();
    // What the module reported: the range row and the output code of a channel, the inputs' bits;
    // nothing (a row of -1) while the read is unknown.
    int ModuleRange(int channel) const;
    std::optional<int> ModuleCode(int channel) const;
    std::optional<int> ModuleInputs() const;
    // The request that follows one of that kind.
    std::string NextRequest(int nLast);
    int ChannelRow(int channel) const;
    // The request of a channel's write (its command), which keeps the value it sends.
    std::string WriteRequest(int nCommand);
    // The echo of the write in flight (the last exchange) settles it.
    void SettleChannelWrite();
    // The module's value in the control of a write (its command).
    void ShowModuleValue(int nCommand);
    // After a failed output write the module's code shows as soon as it is known.
    void ShowDueCode(int channel);

    CLamps m_lamps;
    // Per channel, what its last write asks for: the range row, the output code.
    std::array<int, 4> m_nRangeRow{};
    std::array<int, 4> m_nOutputCode{};
    // The value of the write in flight (its command: WriteSent).
    int m_nWriteValue = 0;
    // A channel's output write failed: its code field waits to show the module's code.
    std::array<bool, 4> m_bCodeDue{};
};
