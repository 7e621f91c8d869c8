// The eight-channel analog-input dialog over Modbus RTU: raw register readings, channel enable
// (written only once the module's mask has been read), and the module's slave address or the
// switch back to ASCII.
#pragma once

#include "EnableMaskDlg.h"

#include <array>

class CM6384Modbus : public CEnableMaskDlg {
public:
    explicit CM6384Modbus(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void PollStep() override;

    void OnSetting();
    void ShowChannelValue(int channel, int row, const std::string& text);

    std::string m_strModelText;

    DECLARE_MESSAGE_MAP()

private:
    // The dialog's steps: Command() values, and LastCommand(), whose reply the next tick reads.
    enum : int {
        kCmdPoll = 0,
        kCmdConfigure = 1,
        kCmdBackToPoll = 2,
        kCmdWriteMask = 20,
        kCmdReadMask = 21,
        kLastNone = 0,
        kLastMask = kCmdWriteMask,
        kLastMaskRead = kCmdReadMask,
        kLastConfigure = 100,
    };

    void ShowReadings();
    // The module's mask: read, refused, or asked again while tries are left.
    void ReadMask();
    std::string Poll() const;
    std::string MaskRead();
};
