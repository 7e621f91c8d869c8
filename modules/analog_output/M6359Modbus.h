// The one-, two- and four-channel analog-output dialog over Modbus RTU: the output registers as
// the module reports them, outputs set with a slider (or typed on CH1 of the two-channel models),
// and one configuration change: a new slave address or the switch to ASCII.
#pragma once

#include "AnalogOutputDlg.h"

class CM6359Modbus : public CAnalogOutputDlg {
public:
    explicit CM6359Modbus(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void PollStep() override;

    void OnSetting();

    // What the next tick sends (Command()) and whose reply it reads (LastCommand()); writes are
    // the base's kCmdWriteCh0 + channel (10 to 13), their echo read on the next tick whatever
    // LastCommand() says. Each read is its own LastCommand().
    enum : int {
        kCmdRead = 0,
        kCmdConfigure = 1,
        kCmdReadRange = 20,    // the range at opening (register 0x00C8)
        kCmdReadCh1Range = 21, // CH1's range (two-channel models)
        // 30 to 33: the value of channel 0 to 3; on the four-channel models channel 0's stands
        // for the read of all four
        kCmdReadValueCh0 = 30,
        kLastRegisters = 2, // the two-channel models' 64 registers from 0x00C8 (not used)
        kLastConfigure = 100,
    };

    int m_nOutputKind = -1; // not set until a range code is read

    DECLARE_MESSAGE_MAP()

protected:
    std::string SliderText(int channel, int position) const override;
    std::optional<std::string> ModuleOutput(int channel) const override;
    void ShowReadBack(int channel) override;

private:
    // A range code for the range lists and the output kind, and (but on the four-channel models)
    // every channel's labels and the given sliders; other codes change nothing.
    void ApplyRangeCode(const std::string& code, int sliders);
    void ApplyCh1Range(const SAoRange& range);
    const SAoRange* Ch1Range() const;
    void RawSetUp();
    std::string RangeRead();
    std::string Ch1RangeRead();
    std::optional<std::string> FirstRegisterCode() const;
    std::string SecondRead();
    // The value read of a channel (all four on the four-channel models), whose reply the next
    // tick reads.
    std::string ValueRead(int channel);
    void ShowFourValues();
    std::string AfterRead();
    std::string AfterRangeRead();
    std::string AfterCh1RangeRead();
    std::string AfterValueRead();
    std::string QueuedRequest();
    // What follows a write, by the answer it had.
    std::string AfterWrite(EWriteAnswer answer);
    std::string OutputWrite(int channel) const;
    // The echo of the output write that went out last settles it; nothing when none did.
    std::optional<EWriteAnswer> SettleLastWrite();
    // The end of a setting, by the answer its write had.
    bool EndSetting();
    void Send(const std::string& request);
};
