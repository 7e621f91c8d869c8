// The digital I/O dialog over Modbus RTU: the module's input and output coils as lamps and as rows
// of a list, output switching by clicks on the output lamps, and the change of the module's
// address or its switch to ASCII.
#pragma once

#include "DioDlg.h"

class CM6373Modbus : public CDioDlg {
public:
    // Command(): the request the next tick sends; LastCommand(): whose reply it reads.
    enum : int {
        kCmdNone = -100,        // nothing went out whose reply is to be read
        kCmdReadInputs = -3,    // the read of the input coils
        kCmdReadOutputs = -2,   // the read of the output coils
        kCmdPoll = -1,          // the idle read: the model's next coil read, if it has one
        kCmdToAscii = 1,        // register 0x080D := 1
        kCmdClearCounter = 2,   // a Clear button: there is no Modbus request for it
        kCmdChangeAddress = 10, // register 0x0812 := the new address
        kCmdWriteCoil0 = 20,    // + channel: each output's coil is written on its own
    };

    explicit CM6373Modbus(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void PollStep() override;
    // A plain left click on an output lamp switches that output.
    void OnLButtonDown(UINT nFlags, CPoint point) override;

    void OnSetting();

    bool m_bReadOutputs = false; // two-read rows: whether the next read is the outputs'
    int m_nCoilChannel = -1;     // the output of the last lamp hit
    bool m_bCoilOn = false;      // the state the coil write in hand carries

    DECLARE_MESSAGE_MAP()

protected:
    SReported ReportedStatus() const override;
    bool OutputPending(int channel) const override;
    void ClearCounter(int) override { QueueCommand(kCmdClearCounter); }

private:
    static bool IsCoilWrite(int command)
    {
        return command >= kCmdWriteCoil0 && command < kCmdWriteCoil0 + 16;
    }
    // The coils a read reports, to the core.
    void ReadCoils(int read);
    // The coils the module reports to a read, channel k in bit k; nothing while unknown.
    std::optional<WORD> ReportedCoils(int read) const;
    void SettleCoilWrite(int command);
    // The lamps, and the list's rows of every channel whose state the module reports.
    void ShowStatus();
    // The read of the inputs or the outputs, or the one read of a model that has only one.
    int ReadOf(bool outputs) const;
    // The read the idle poll sends next (kCmdPoll: none).
    int NextRead();
    std::string RequestOf(int step);

    const SDioCoilRead* m_pRead = nullptr;
};
