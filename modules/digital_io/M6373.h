// The digital I/O dialog over ASCII: the lamps of the module's status, the input counters in
// turn, output switching by clicks, the input latch, safe and power-on values, and the module's
// configuration.
#pragma once

#include "DioDlg.h"
#include "DioIdlePoll.h"

class CM6373 : public CDioDlg {
public:
    // Command(): the request the next tick sends; LastCommand(): whose reply it reads. Of the
    // writes, the outputs and the clears are heard by "!" and the address or by ">" (no reply of
    // theirs is fixed), a safe or power-on set by "!" and the address alone.
    enum : int {
        kCmdNone = -100,          // nothing went out whose reply is to be read
        kCmdPollAfterAnswer = -2, // one idle read without an interleaved status read
        kCmdPoll = -1,            // the idle poll; the status read, as the core knows it
        kCmdWriteOutputs = 0,     // after a click: the outputs, written whole
        kCmdConfigure = 1,
        kCmdClearLatch = 3,
        kCmdReadPowerOn = 4,
        kCmdReadSafe = 5,
        kCmdSetPowerOn = 6,
        kCmdSetSafe = 7,
        kCmdClearCounter0 = 20, // + channel: each Clear button's own write
        kReadCounter0 = 40,     // + channel: each counter's read, as the core knows it
    };

    explicit CM6373(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void PollStep() override;
    // Any plain left click on the dialog's surface writes the outputs at the next tick; a click
    // on an output lamp first toggles that output.
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    // The mouse moving over the dialog polls as a tick does.
    void OnMouseMove(UINT nFlags, CPoint point) override;

    void OnSetting();
    void OnClearLatch();
    void OnSetSafe() { AskValueWrite(kCmdSetSafe); }
    void OnReadSafe() { QueueCommand(kCmdReadSafe); }
    void OnSetPowerOn() { AskValueWrite(kCmdSetPowerOn); }
    void OnReadPowerOn() { QueueCommand(kCmdReadPowerOn); }

    CDioIdlePoll m_poll;
    WORD m_nDoValue = 0; // the outputs the write in hand carries
    int m_nNewChecksum = -1;
    std::string m_strLatchCommand;

    DECLARE_MESSAGE_MAP()

protected:
    SReported ReportedStatus() const override;
    bool OutputPending(int channel) const override;
    void ClearCounter(int channel) override;

private:
    static bool IsClearCounter(int command)
    {
        return command >= kCmdClearCounter0 && command < kCmdClearCounter0 + 16;
    }
    // Disables the controls of the kDio... flags.
    void DisableControls(unsigned flags);
    // A safe-value or power-on set: the answer box says at once when it will not go out.
    void AskValueWrite(int command);
    // The answer to a safe-value or power-on read or set, shown in the answer box.
    void ShowValueAnswer();
    void ReadIdleReply();
    void SettleOutputWrite();
    void SettleClear(int command);
    // The counter box of a channel: the count the module reports, blank while unknown.
    void ShowCounter(int channel);
    // False when the configuration answer closed the dialog.
    bool ReadLastReply();
    void ReadConfigurationAnswer();
    std::string NextRequest();
    std::string IdleRequest(bool afterAnswer);
    std::string DoText(int value) const;
    bool OwnRequests() const;

    bool m_bLineOpen = false;
    bool m_bPolling = false;
};
