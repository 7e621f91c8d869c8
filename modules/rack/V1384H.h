// The speed input slot dialog for the 1384H: the data format (written only with the main unit at
// address 00), each channel's range (written as soon as it is chosen), value and unit, the enable
// mask, and the alarm group. After reading format, mask, ranges and the alarm channel's alarms it
// polls value and lamps channel by channel.
#pragma once

#include "AnalogSlotDlg.h"

class CV1384H : public CAnalogSlotDlg {
public:
    // The steps of Command() and LastCommand().
    enum : int {
        kMaskEdited = -1, // an edited enable mask waits for "Update": nothing is sent
        kReadConfiguration = 1,
        kReadMask = 2,
        kReadRange0 = 3, // to 10: the ranges of channels 0 to 7
        kValue0 = 11,    // value of channel i: 11 + 2i; its lamps 12 + 2i
        kStatus0 = 12,
        kReadHighType = 27,
        kReadHighLimit = 28,
        kReadLowType = 29,
        kReadLowLimit = 30,
        kWait = 31,
        kClearHigh = 32,
        kClearLow = 33,
        kWriteFormat = 34,
        kWriteMask = 35,
        kEnableHigh = 36,
        kSetHighType = 37,
        kEnableLow = 38,
        kSetLowType = 39,
        kSetHighLimit = 40,
        kSetLowLimit = 41,
        kWriteRange0 = 42, // to 49
    };

    explicit CV1384H(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;

    template <int k> void OnRangeChange() { RangeChange(k); }
    void OnUpdateSetting();
    void OnUpdateEnable();

    int m_nTypeReads = 0;

    DECLARE_MESSAGE_MAP()

protected:
    // The format write dropped by the core ends as one given up; a range write dropped has the
    // channel's range read again.
    void WriteDropped(int nCommand) override;

private:
    bool ReadReply(int step) override;
    std::string StepRequest() override;
    int NextAfterStatus(int channel) override;
    void RangeChange(int channel);
    // A channel's range as the module reports it now, in its list and unit.
    void ShowRange(int channel);
    int RangeRow(int channel) const;
    // The step after a configuration or range read: the same read asked again, or the next.
    int NextRead(int step, EReadAnswer answer);
    // The format list shows the format the module reports: no row while it is unknown.
    void ShowFormatRead();
    // The format write's answer: its outcome, after which the dialog waits; not heard, the values
    // are read until the module answers one, and it goes out again.
    bool ReadFormatWrite();
};
