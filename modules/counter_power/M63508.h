// The power-meter dialog over the meter's ASCII command set: six reading groups in a cycle, the
// 6539's digital I/O, the PT and CT ratios, and the configuration with one "%" command.
#pragma once

#include "PowerMeterDlg.h"

class CM63508 : public CPowerMeterDlg {
public:
    explicit CM63508(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;

    void OnSetting();
    void OnReadPt() { QueueCommand(kCmdReadPt); }
    void OnSetPt();
    void OnReadCt() { QueueCommand(kCmdReadCt); }
    void OnSetCt();

    bool m_bModbusRtu = false; // the "MODBUS/RTU" box: Setting switches the meter to Modbus RTU
    std::string m_strPtDigits;
    std::string m_strCtDigits;

    DECLARE_MESSAGE_MAP()

private:
    // Command(): what the next tick sends, besides the cycle and its restart.
    enum : int {
        kCmdConfigure = 1,
        kCmdOutputs = 30,
        kCmdReadPt = 31,
        kCmdSetPt = 32,
        kCmdReadCt = 33,
        kCmdSetCt = 34,
    };
    // The "@AAS" read, at both steps of the cycle that send it.
    enum : int { kReadDio = kReadCycle0 + kLastGroup + 1 };
    // LastCommand(): whose reply the next tick reads.
    enum : int {
        kLastOutputs = 30,
        kLastReadPt = 50,
        kLastSetPt = 51,
        kLastReadCt = 52,
        kLastSetCt = 53,
        kLastConfigure = 100,
    };

    // Each ratio: its read and set, their reply marks, the box a read shows it in and the box the
    // operator types a new one into.
    struct SRatio {
        int nRead;
        int nLastRead;
        int nSet;
        int nLastSet;
        int nReadBox;
        int nSetBox;
    };
    static const SRatio kRatios[2]; // PT, CT

    void ReadSettingReply() override;
    bool SettleLastWrite() override;
    bool OutputsPending() const override { return WritePending(kCmdOutputs); }
    void OutputsDropped() override;
    // Both digital I/O reads are the one "@AAS" read.
    int CycleRead(int step) const override;
    // A group's register digits, all or the first of them, and nothing more; the two digits of
    // the digital I/O.
    std::optional<std::string> CycleReplyData() const override;
    void ShowCycleRead(int step) override;
    bool ReadLastReply() override;
    std::string RunOtherCommand() override;
    std::string NextCycleRequest() override;
    // The ratio box shows what the meter reports to its read now.
    void ShowRatio(const SRatio& ratio);
    // The typed ratio of a box as its request's digits; false after the refusal.
    bool TakeRatio(int nBox, std::string& digits);
    void SetStatus(const std::string& text);

    // A ratio read that reads back what a set that failed left in its set box (PT, CT).
    std::array<bool, 2> m_bReadBack{};
    // The outputs' digit of the write that went out last: what the meter holds once it is heard,
    // whatever was clicked since.
    char m_cOutputsSent = '0';
};
