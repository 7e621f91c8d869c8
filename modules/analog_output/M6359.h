// The one-, two- and four-channel analog-output dialog over ASCII: read-back of every channel in
// turn, outputs set with a slider or typed, range and slew rate per channel on the two-channel
// models, and one configuration change ("%" or the switch to Modbus RTU).
#pragma once

#include "AnalogOutputDlg.h"

class CM6359 : public CAnalogOutputDlg {
public:
    explicit CM6359(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void PollStep() override;
    // Enter keeps the dialog open and moves the focus to Cancel.
    void OnOK() override;

    void OnSetting();
    void OnCh0();
    void OnCh1();

    // What the next tick sends (Command()) and whose reply it reads (LastCommand()); output
    // writes are the base's kCmdWriteCh0 + channel (10 to 13), and are their own LastCommand(), as
    // are the range commands and the reads.
    enum : int {
        kCmdReadBack = 0, // the reading goes on with the next channel
        kCmdConfigure = 1,
        kCmdFirstRead = 2,
        kCmdReadBackCh0 = 20, // 20 to 23: the read-back of channel 0 to 3
        kCmdRangeCh0 = 30,
        kCmdRangeCh1 = 31,
        kCmdReadRangeCh0 = 40, // 40, 41: the range and slew rows of CH0, CH1 (two-channel models)
        kLastNone = 0,
        kLastConfigure = 100,
    };

    int m_nOutputKind = kAoCurrent;

    DECLARE_MESSAGE_MAP()

protected:
    SAoScale OutputScale(int channel) const override;
    std::string SliderText(int channel, int position) const override;
    std::optional<std::string> ModuleOutput(int channel) const override;

private:
    // A two-channel model's range and slew rows of one channel.
    struct SRangeRows {
        int nRange = -1;
        int nSlew = -1;
    };

    void ApplyModuleRange(const std::string& code, bool pageSize);
    // The range read of a two-channel model's channel at opening, asked again to the bound.
    void ReadChannelRange(int channel);
    std::string RangeRead(int channel);
    // The range and slew rows of a "$AA9i" reply: the two characters after "!AA".
    std::optional<std::string> RangeRows() const;
    static bool IsRangeRead(int nCommand)
    {
        return nCommand == kCmdReadRangeCh0 || nCommand == kCmdReadRangeCh0 + 1;
    }
    void ShowChannelRange(int channel);
    // The rows the module reported for the channel (or took from a range command it heard);
    // none while its range read is unknown.
    SRangeRows ModuleRows(int channel) const;
    void ApplyChannelRange(int channel, int row);
    void QueueRangeCommand(int channel, int rangeBox, int slewBox);
    void ShowRangeRows(int channel, const SRangeRows& rows);
    // The read-back of a channel, whose reply the next tick reads.
    std::string ReadBackRequest(int channel);
    // The value of a read-back's reply: "!AA" and one value of the model's shape.
    std::optional<std::string> ReadBackValue() const;
    std::string AfterReadBack();
    // A range read lost at opening, come back in the middle of the reading.
    std::string AfterRangeRead();
    std::string OutputWrite(int channel) const;
    // The reply to an output write or a range command settles it; false when the last request
    // was none.
    bool SettleLastWrite();
    void SettleRangeCommand(int channel);
    // The configuration's outcome closes the dialog.
    void EndConfiguration();
    std::string NextRequest();

    // The data format of the module's configuration: what typed outputs and read-backs are.
    int m_nDataFormat = kAoEngineering;
    // Per channel (CH0, CH1): the rows of the last click and those of the range command in
    // flight.
    std::array<SRangeRows, 2> m_askedRows;
    std::array<SRangeRows, 2> m_sentRows;
};
