// What the ASCII analog-input and thermocouple dialogs share: the channel enable mask (read at the
// start, written by the boxes), the channel-type read and write with the "FOLLOW CH0" chain, and
// the single-channel models' alarm group (limits, alarm mode, alarm clear, and two outputs shown as
// lamps that a click switches). Each dialog hands it the controls of its template and the rules in
// which the two dialogs differ.
#pragma once

#include "EnableMaskDlg.h"
#include "Lamps.h"

#include <array>
#include <span>

// What a refused write of the "FOLLOW CH0" chain does to the chain. A write of it the module did
// not hear waits, the chain with it, and goes out again once the module has answered a poll; a
// request the operator slipped in between two writes only delays the chain.
enum class EFollowRefusal {
    // The chain ends.
    Stops,
    // The chain waits at the refused channel: the next channel-type write ("CH CONF") the module
    // hears resumes it there.
    Waits,
};

// How a limit write goes out.
enum class ELimitWrite {
    // One press writes the high limit, then the low one, each a write of its own that is sent
    // again at once while nothing answers, three times at most: "Ready" once both are heard,
    // "Error!" once one was refused or given up.
    BothInTurn,
    // A press writes one limit, its outcome "Ready!" or "Error!"; one the module did not hear goes
    // out again once it has answered a poll.
    EachAlone,
};

// What the reply to the start-up alarm-mode read ("@AADI") does.
enum class EModeRead {
    // It also lights the lamps and shows "Ready!" or "Error!"; it is asked once, and whatever it
    // says ends the start-up reads.
    OnceWithOutputs,
    // Only the mode: it is asked again while tries are left (ReadAnswer); read, refused or given
    // up, it ends the start-up reads.
    UntilAcknowledged,
};

// What the reply to an alarm clear ("@AACA") does.
enum class EClearReply {
    // Shows nothing; after a refusal the low limit is read again.
    RereadsLowLimitOnRefusal,
    // Shows "报警清除成功!" or "报警清除失败!".
    ShowsOutcome,
};

// The controls of a dialog's template and the rules it keeps.
struct SAlarmInputSetup {
    std::span<const int, 8> checkIds; // the channel enable boxes, CH0 first
    int nAddressBox;
    int nMaskStatus; // where a mask write's outcome shows
    int nChannelNumber;
    int nChannelType;
    const CodeTable* pTypeCodes; // the codes of the CH Type rows
    int nHighLimit;
    int nLowLimit;
    int nAlarmMode;
    int nStatus;                  // where the alarm group's outcomes and output replies show
    std::array<int, 2> lampIds;   // the lamps of output 0 and output 1
    bool bChannelWithoutRowIsCh0; // a CH Number text that is no row: CH0, or "-1" as it reads
    EFollowRefusal eFollowRefusal;
    ELimitWrite eLimitWrite;
    EModeRead eModeRead;
    EClearReply eClearReply;
    bool bOtherOutputsDarkenLamps; // an output pair that is none of "00" to "03": both lamps off,
                                   // or the lamps as they are
};

class CAlarmInputDlg : public CEnableMaskDlg {
public:
    // Command(): the requests both dialogs make, which also name their reads asked again
    // (ReadAnswer). A dialog numbers its own requests apart from these and from 100: free are 3 to
    // 6, 10, 13 to 18, 21 to 23, 26, 27, 31, and 33 to 99.
    enum : int {
        kCmdReadMask = -1, // "$AA6", the enable mask
        kCmdPoll = 0,
        kCmdConfigure = 1,
        kCmdBackToPoll = 2,
        kCmdReadHighLimit = 7,
        kCmdReadLowLimit = 8,
        kCmdReadOutputs = 9,
        kCmdWriteHighLimit = 11,
        kCmdWriteLowLimit = 12,
        kCmdWriteOutputs = 19,
        kCmdWriteMask = 20,
        kCmdWriteAlarmMode = 24,
        kCmdClearAlarm = 25,
        kCmdChannelRead = 28,
        kCmdChannelWrite = 29,
        kCmdReadAlarmMode = 30,
        kCmdFollowWrite = 32,
    };
    // LastCommand() beyond the commands themselves.
    enum : int { kLastNone = 0, kLastConfigure = 100 };

    void DoDataExchange(CDataExchange* pDX) override;
    // A click on a lamp switches its output (Shift or Ctrl held: the outputs are sent unchanged);
    // the write carries the other output as the module reported it, and nothing goes out while
    // the outputs are not known.
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    std::optional<std::string> RequestNow(int nRead) const override;

    void OnChannelRead();
    void OnChannelConfigure();
    void OnFollowChannel0();
    // Both limits (ELimitWrite::BothInTurn), or one of them (EachAlone).
    void OnAlarmValueSetting();
    void OnAlarmHighSetting();
    void OnAlarmLowSetting();
    void OnAlarmTypeSetting();
    void OnAlarmClear();

    // Outputs 0 and 1 as the lamps show them: the module's as "@AADI" last reported them (both off
    // while not known), switched by lamp clicks while their write is pending.
    std::array<bool, 2> m_bDoState{};

protected:
    CAlarmInputDlg(const SModuleDescriptor& descriptor, const SAlarmInputSetup& setup);

    // The lamps' rectangles; after the template is built.
    void AttachLamps();
    // The opening read of the enable mask ("$AA6") goes out now, with the time-out given; once it
    // is done (the module's mask, its refusal, or its last try not answered), nNext follows. Until
    // a read of the mask is answered a click on a box writes nothing.
    void SendOpeningMaskRead(WORD timeoutMs, int nNext);
    // The reply to a request of this class, when LastCommand() names one: shown, and the next
    // request chosen. False when the reply is another request's.
    bool ReadSharedReply();
    // The request of this class that Command() names; empty for the dialog's own.
    std::string SharedRequest();
    // After a poll of a single-channel model: its limits once, then its outputs.
    void ChooseAlarmRead() { SetCommand(m_nLimitRead ? m_nLimitRead : kCmdReadOutputs); }
    // The "$AA8Cn" read of the channel the CH Number box shows goes out next.
    void ReadSelectedChannel();
    // The last channel-type read came back without the channel's code and goes out again: it has
    // tries left. Lost, it comes back by itself.
    bool ChannelTypeMissing() const
    {
        return m_nReadChannel >= 0 && ReadAskedAgain(kCmdChannelRead);
    }
    // The readings of the last reply when it answers a "#AA": ">" and count readings, each led by
    // its sign or four hex digits as the reply itself is written, a single channel's too
    // (ReadingsOfShape); nothing for a reply of any other shape.
    std::optional<std::vector<std::string>> PollReadings(int count) const;
    // The reply to the "#AA" poll that went out last goes to the core, whichever tick sent it (the
    // opening one, whose readings are not shown, too): its data when bReadingsFit, else nothing.
    // Called at the start of a tick, before the tick's readers change LastCommand().
    void JudgePoll(bool bReadingsFit);

private:
    // The reply to a "$AA6": the module's mask, or its refusal, which marks no channel. Not
    // answered, it goes out again while tries are left; lost, it comes back by itself.
    void ReadMaskReply();
    int SelectedChannel() const;
    std::string ChannelTypeWrite(int channel, int typeRow) const;
    // The "@AADI" reply after "!AA", read at its places: the status (the alarm mode), the outputs'
    // two digits and the inputs' two; the first length of them, when they are hex digits,
    // whatever follows; nothing for any other reply.
    std::optional<std::string> DioState(size_t length) const;
    // The answer to an "@AADI" (the outputs read, or the alarm-mode read: one request), as the
    // core judges it by nRead: the status digit and the outputs' two, which the core keeps for
    // both reads.
    EReadAnswer ReadDioAnswer(int nRead);
    // The outputs' two digits as "@AADI" last reported them; nothing while they are not known.
    std::optional<std::string> ReportedOutputs() const;
    // The alarm mode of an "@AADI" state's status digit, which the box shows unless a mode write
    // is pending; a state without one changes nothing.
    void ShowModuleMode(const std::optional<std::string>& state);
    void ReadAlarmModeReply();
    void ReadLimitReply(int last);
    void ReadOutputsReply();
    void ReadLimitWrite(int last);
    // "AlarmValue Setting"'s low limit goes out now.
    void QueueLowLimit();
    // One limit's own button: the limit typed goes out.
    void QueueLimitAlone(bool high);
    // The limit's field shows the module's limit as last reported, empty while it is not known,
    // unless the operator's write of it is pending.
    void ShowModuleLimit(bool high);
    void ReadClearReply();
    void ReadChannelType();
    void ReadChannelWrite(int last);
    void ReadOutputWrite(int last);
    void ReadMaskWrite();
    // The lamps show the outputs as last reported, unless the operator's write of them is pending.
    void ShowModuleOutputs();
    // A write's outcome: "Ready!" once heard, "Error!" once refused or given up, nothing while it
    // is pending.
    void ShowOutcome(int nField, EWriteAnswer answer);
    std::string AlarmRequest() const;

    const SAlarmInputSetup& m_setup;
    int m_nAfterOpeningMask = kCmdBackToPoll; // the request after the opening mask read
    // "FOLLOW CH0": CH0's type written to CH0 to CH7 in turn, one write per acknowledged reply.
    SSequence m_follow;
    int m_nFollowTypeRow = 0;
    int m_nReadChannel = 0; // the channel whose type the "$AA8Cn" read asks for
    int m_nFollowSentChannel = 0;
    // The "CH CONF" write: the channel and the row of its type.
    int m_nChannelWriteChannel = 0;
    int m_nChannelWriteRow = 0;
    // The limit read the next alarm read is (0: none, the outputs are read).
    int m_nLimitRead = kCmdReadHighLimit;
    // A limit write of the last "AlarmValue Setting" was refused or given up.
    bool m_bLimitsFailed = false;
    // Where its low limit stands.
    enum class ELowLimit {
        Sent,           // queued or done
        AwaitsHigh,     // waits for the high one
        AfterNextReply, // goes out once the reply to the request after the high one was read
    };
    ELowLimit m_eLowLimit = ELowLimit::Sent;
    // The alarm-mode box takes the next mode "@AADI" reports: none has shown yet, or a mode write
    // failed. Otherwise it keeps the row the operator may be choosing.
    bool m_bModeAwaited = true;
    // Limits, mode and outputs as checked at the click. What the module holds is the core's
    // (Reported).
    std::string m_strHighLimit;
    std::string m_strLowLimit;
    std::string m_strAlarmModeBody;
    std::string m_strOutputBody;
    CLamps m_lamps;
};
