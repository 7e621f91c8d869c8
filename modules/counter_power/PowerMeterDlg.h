// What the two power-meter dialogs share: the polling tick (the reading cycle, which goes on past a
// group left unanswered, and the operator's requests as the core's queue gives them), the reading
// boxes filled from a reading group, the 6539's lamps, the disabled calibration steps, and Enter
// taking the close path.
#pragma once

#include "AskedOutputs.h"
#include "Lamps.h"
#include "ModuleDlg.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

// A request that carries a Setting: its Command() value, and the LastCommand() value that marks
// its reply.
struct SPmSettingCommand {
    int nCommand;
    int nLastCommand;
};

class CPowerMeterDlg : public CModuleDlg {
public:
    // pollTimeout: of each polling tick's exchange, over the descriptor's link.
    CPowerMeterDlg(const SModuleDescriptor& descriptor, WORD pollTimeout,
                   std::vector<SPmSettingCommand> settings);

    // The reply to a Setting ends the tick with its verdict. Otherwise a tick reads the reply to
    // the request in hand and sends what is queued, or the cycle's next request.
    void PollStep() override;
    // Writes the boxes of a reading group ("0" to "5"; anything else writes nothing) from the
    // register digits of its reply: the boxes of the fields it carries whole; the others keep
    // what they show, as after silence.
    void ShowReadingGroup(const std::string& group, const std::string& data);
    // The input lamp, the output lamps and the output bits from the data "io" of a "!AAio" reply
    // (nothing: the meter no longer reports them, and the lamps are grey as before its first
    // report); a pending write of the outputs shows the operator's bits.
    void ShowDioState(const std::optional<std::string>& data);

    // Output bit 0 (lamp 1208) and bit 1 (lamp 1207).
    std::array<bool, 2> m_bDoState{};
    int m_nPollStep = 0; // the step of the reading cycle whose reply comes next

protected:
    // Command() values both dialogs use: the next step of the cycle, and the cycle from group 0.
    enum : int { kCmdCycle = 0, kCmdRestartCycle = 2 };
    // LastCommand() while the reply in hand is the cycle's.
    enum : int { kLastCycle = 0 };
    // The reads of the cycle, by their step: groups "0" to "5", then the digital I/O reads.
    enum : int { kReadCycle0 = 40, kCycleSteps = 8 };
    static constexpr int kLastGroup = 5;

    // The model with digital I/O.
    bool Is6539() const;
    // The steps of the calibration group stay disabled; the template disables the rest.
    void DisableCalibrationSteps();
    // Lamps that show the digital I/O start grey and their outputs take clicks; otherwise all
    // four are disabled.
    void InitLamps(bool bDigitalIo);
    // Red for each output bit that is 1, white for 0.
    void ShowOutputLamps();
    virtual bool OutputsPending() const { return false; }
    // A write of the outputs the core dropped before it went out again: what it carries is no
    // longer known.
    virtual void OutputsDropped() {}

    // The request of a reading group in the descriptor's protocol.
    std::string GroupRequest(int group) const;
    // The restart step: the cycle goes on from group 0.
    std::string RestartCycle();
    void SendPoll(const std::string& request);

    // The verdict on a Setting from its reply (LastCommand() tells which Setting it was).
    virtual void ReadSettingReply() = 0;
    // The read of the cycle's step (each request of the cycle is a read of its own).
    virtual int CycleRead(int step) const { return kReadCycle0 + step; }
    // What the reply in hand reports to the read of the cycle's step (m_nPollStep): its data
    // where it has the shape the step asked for, else nothing.
    virtual std::optional<std::string> CycleReplyData() const = 0;
    // Shows what the meter reports to the step's read now: a group in its boxes, blank once the
    // meter no longer reports it.
    virtual void ShowCycleRead(int step);
    // The answer to a read outside the cycle that went out last settles it, whether a reply came
    // or not; false when the last request was no such read. By default there are none.
    virtual bool ReadLastReply() { return false; }
    // The answer to a write that went out last settles it, whether a reply came or not; false
    // when the last request was no write. By default there are none.
    virtual bool SettleLastWrite() { return false; }
    // The request of a command that is neither a Setting nor the restart; by default the next
    // step of the reading cycle.
    virtual std::string RunOtherCommand() { return NextCycleRequest(); }
    // The request of the cycle's next step, which becomes the step in hand.
    virtual std::string NextCycleRequest() = 0;
    // The outputs the operator asked for: those switched by a click while their write is
    // pending, the others as the meter reports them.
    CAskedOutputs m_askedOutputs;

    CLamps m_outputLamps; // 1208 (bit 0), 1207 (bit 1)

private:
    std::string RunCommand();
    // The reply in hand to the cycle's step, judged by the core; what it reports shows.
    void ReadCycleReply();
    // The cycle from group 0, whatever command is in hand.
    std::string CycleFromStart();
    const SPmSettingCommand* SettingCommandOf(int nCommand) const;
    bool AwaitsSettingReply() const;

    bool m_bRtu; // the meter speaks Modbus RTU, not ASCII
    WORD m_nPollTimeout;
    std::vector<SPmSettingCommand> m_settings;
};
