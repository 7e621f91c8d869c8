// The counter/frequency dialog: the counts (or frequencies) of both channels and the two output
// lamps, the module's settings read by a thirteen-step poll cycle, one request per setting, lamp
// clicks that switch the outputs, and the module's configuration.
#pragma once

#include "AskedOutputs.h"
#include "Lamps.h"
#include "ModuleDlg.h"

#include <array>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

class CM6363 : public CModuleDlg {
public:
    explicit CM6363(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void PollStep() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;

    void OnSetting();
    // The operation buttons: each builds its request and queues it.
    template <int op> void OnOperation() { QueueOperation(op); }

    void ShowChannelValue(int channel, const std::string& text);

    std::string m_strModelText;
    std::array<bool, 2> m_bDoState{};

    // Command(): the poll, the configuration, the resync, the operations by their buttons, and
    // the reads of the poll cycle, each the command that sends it.
    enum : int {
        kCmdPoll = 0,
        kCmdConfigure = 1,
        kCmdResync = 2,
        kOpEnableA0 = 6,
        kOpEnableA1,
        kOpValueA0,
        kOpValueA1,
        kOpAlarmB,
        kOpHighB,
        kOpHighHighB,
        kOpSignalModes1,
        kOpSignalModes0,
        kOpAlarmMode,
        kOpClear0,
        kOpClear1,
        kOpGate,
        kOpLampClick,
        kOpPreset0,
        kOpMax0,
        kOpPreset1,
        kOpMax1,
        kReadCount0 = 30,
        kReadCount1,
        kReadSignalModes,
        kReadGate,
        kReadPreset0,
        kReadDiState, // "@AADI": the alarm digit at place 3, the outputs' digit at place 5
        kReadMax0,
        kReadMax1,
        kReadAlarmMode,
        kReadPreset1,
        kReadAlarmValue0,
        kReadAlarmValue1,
    };

    DECLARE_MESSAGE_MAP()

private:
    enum : int { kLastConfigure = 100 };

    static bool IsOperation(int command) { return command >= kOpEnableA0 && command <= kOpMax1; }
    static bool IsRead(int command)
    {
        return command >= kReadCount0 && command <= kReadAlarmValue1;
    }
    // What an operation sends, and what it writes as its read reports it (the value, or the digit
    // it sets).
    struct SOperationOut {
        std::string strRequest;
        std::string strWritten;
    };
    // Each operation is a write of its own, the request taken from its controls when asked (those
    // that carry what the module reported, when they go out); "!" and the address hear it.
    void QueueOperation(int op);
    // The answer to the operation that went out last settles it; the cycle starts again.
    void SettleOperation();
    // A write the core dropped before it went out again (what it carries is no longer known):
    // done as one given up.
    void NoteDroppedWrites(const std::array<bool, 3>& pendingBefore);
    // The request of an operation from the controls as they stand (and from what the module
    // reported, for those that carry it); nothing when a list it needs has no row, or a value is
    // not one the module takes (after a message).
    std::optional<SOperationOut> OperationRequest(int op);
    std::optional<SOperationOut> ValueRequest(char lead, const std::string& body, int nEdit);
    // Set Signal Mode: the channel's mode as asked, the other's as the module reported it.
    std::optional<SOperationOut> SignalModesRequest(int op) const;
    // What the operation's read reports once the module has heard it, from what it reported
    // before; nothing where that is not known.
    std::optional<std::string> WrittenValue(int op, const std::optional<std::string>& before) const;
    void FinishConfiguration();
    // The request the tick sends: the operator's, the resync, or the cycle's (its read in hand
    // once more when askAgain).
    std::string NextRequest(bool askAgain);
    // The request of a read of the cycle; it is the one whose reply the next tick reads.
    std::string ReadRequest(int read);
    // The cycle's next read, from where it stands.
    std::string NextCycleRead();
    // The reply to the read that went out last, judged by the core; what it reports shows.
    EReadAnswer ReadPollReply(int read);
    // The controls a read feeds show what the module reports to it now: the counts and the lamps
    // always, the settings until the module has once reported them; what it no longer reports
    // shows as before its first answer.
    void ShowRead(int read);
    // A setting read fills its controls until the module has once answered it; those of the
    // alarm mode's own controls wait for the alarm mode. False when it filled nothing.
    bool FillSetting(int read, const std::string& data);
    // The controls a setting read fills, in the alarm layout chosen.
    std::vector<int> ControlsOfRead(int read) const;
    // A setting the module no longer reports: its controls the operator left alone show nothing.
    void ShowUnread(int read);
    void ReadSignalModes(const std::string& data);
    void ReadGate(const std::string& data);
    void ReadAlarmMode(const std::string& data);
    void ReadAlarmEnables(const std::string& data);
    // The outputs as the module reports them to "@AADI" now.
    std::optional<std::array<bool, 2>> ReportedOutputs() const;
    // The lamps: the outputs the operator asked for while their write is pending, else as the
    // module reports them, else as before its first report.
    void ShowReportedLamps();
    // The value a control shows of the module (an edit's text, a list's row as a number): shown
    // unless the operator's write to it is pending or the operator has changed what the control
    // showed.
    void ShowModuleValue(int id, const std::string& value);
    // What the control shows now is the dialog's own, not the operator's.
    void NoteShown(int id);
    // The control shows something else than the dialog last put there: the operator's value.
    bool OperatorChanged(int id) const;
    void ShowModuleRow(int nCombo, int row);
    // An operation heard: what its read reports is what it wrote, and its controls show it.
    void TakeAsModuleValue(int op, const std::optional<std::string>& before);
    // An operation refused: its controls show the module's value again.
    void ShowModuleValues(int op);
    // An operation given up, which the module may have taken: its controls show what the module
    // reports next.
    void AwaitModuleValues(int op);
    bool ControlWritePending(int id) const;
    std::string ControlValue(int id) const;
    void SetControlValue(int id, const std::string& value);
    int Row(int nCombo) const;
    void SetRow(int nCombo, int row);

    CLamps m_lamps;
    std::map<int, SOperationOut> m_operations; // by operation, as last asked
    // The operation that went out last, as it went: what the module holds once it is heard,
    // whatever was asked since.
    SOperationOut m_sentOperation;
    std::map<int, std::string> m_shownValues; // by control: what the dialog last showed
    // The place in the cycle of the read it sends next.
    size_t m_nCycleRead = 0;
    // The setting reads whose values the controls show: each fills them once while it is known.
    std::set<int> m_filledReads;
    // The alarm controls shown, by the alarm mode the module first reported (0 ModeA, 1 ModeB):
    // those of the other mode stay disabled for good.
    std::optional<int> m_nAlarmLayout;
    // The outputs the operator switched by their lamps while the outputs' write is pending.
    CAskedOutputs m_askedOutputs;
    // By channel, the signal mode its Set Signal Mode asked for.
    std::array<int, 2> m_askedModes{};
};
