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
    // LastCommand() says.
    enum : int {
        kCmdRead = 0,
        kCmdConfigure = 1,
        kLastNone = 0, // the four-channel values; on the two-channel models the 64 registers
        kLastCycle = 1,
        kLastCh1Range = 3,
        kLastRange = 4, // the range read at opening
        kLastConfigure = 100,
    };

    int m_nOutputKind = -1; // not set until a range code is read

    DECLARE_MESSAGE_MAP()

protected:
    std::string SliderText(int position) const override;

private:
    // The reads asked again until their reply fits: the range at opening, CH1's range, and each
    // channel's value.
    enum : int { kReadRange = 0, kReadCh1Range = 1, kReadValueCh0 = 2 };

    // A range code for the range lists and the output kind, and (but on the four-channel models)
    // every channel's labels and the given sliders; other codes change nothing.
    void ApplyRangeCode(const std::string& code, int sliders);
    void RawSetUp();
    std::string RangeRead() const;
    std::optional<std::string> FirstRegisterCode() const;
    std::string SecondRead();
    std::string ValueRead() const;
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
    void Send(const std::string& request);

    int m_nWriteSent = 0; // the output write whose echo the next tick reads
};
