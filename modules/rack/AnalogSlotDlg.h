// What the two analog slot dialogs (the analog input slot and the speed input slot) share: the
// channel rows (enable box, value, unit, alarm lamps), the channel enable mask, and the "Alarm
// Setting" group with its reads, its update chain, its latch clears and the lamp refresh. Each
// dialog numbers these steps and decides what follows them by its own SAlarmSteps.
#pragma once

#include "RackDlg.h"

#include <array>
#include <optional>

// The two alarms of a channel, as indexes.
inline constexpr size_t kHighAlarm = 0;
inline constexpr size_t kLowAlarm = 1;

struct SAlarmSteps {
    enum class ERead { HighType, HighLimit, LowType, LowLimit };
    int nReadMask;              // the enable mask's read
    std::array<int, 4> nRead;   // the links of the alarm read, in the dialog's order
    std::array<ERead, 4> eRead; // what each link reads
    int nAfterRead;             // the first value read of the poll loop
    int nRestart;               // where the update chain restarts the dialog's poll
    int nWait;                  // the step without request after a type change
    int nEnableHigh, nSetHighType, nEnableLow, nSetLowType, nSetHighLimit, nSetLowLimit;
    int nClearHigh, nClearLow;
    int nAfterClear;                 // the step after a latch clear
    int nAfterMaskEdit;              // the step a click on a channel box asks for in an idle dialog
    int nWriteMask;                  // the enable mask's write
    bool bCloseAfterAlarmOk;         // "Setting Alarm OK!" closes the dialog
    int nFirstStatus, nStatusStride; // the lamp step of channel i: first + stride * i
};

class CAnalogSlotDlg : public CRackDlg {
public:
    CAnalogSlotDlg(UINT nIDTemplate, const SAlarmSteps& steps);

    void DoDataExchange(CDataExchange* pDX) override;

    template <int k> void OnChannelCheck() { ToggleChannel(k); }
    void OnSelchangeAlarmChannel();
    void OnSelchangeHighAlarmType();
    void OnSelchangeLowAlarmType();
    void OnAlarmUpdate();
    void OnClearHighLatch();
    void OnClearLowLatch();

    std::array<bool, 8> m_bChannel{};
    std::string m_strModule;
    int m_nChannelCount = 8;
    int m_nAlarmChannel = 0;
    std::string m_strLowAlarmCode;
    std::string m_strHighAlarmCode;
    std::string m_strHighAlarmMark;
    std::string m_strLowAlarmMark;
    bool m_bHighTypeChanged = false;
    bool m_bLowTypeChanged = false;

    DECLARE_MESSAGE_MAP()

protected:
    // The rack context, the model text shown, and one alarm channel row a channel, row 0 chosen.
    // The mask write carries the mask the module reported, and each link of the alarm Update
    // the type or limit it reported for the alarm channel.
    void InitAnalogSlot(int channels);
    // The step a click on a channel box asks for in an idle dialog.
    void BuildEnableMask();
    // A mask reply ("!AA" and two hex digits) handed to the core; the boxes show the mask the
    // module reports now. The answer as the core judges it.
    EReadAnswer ReadEnableMask();
    // The mask write's body: "5" and the module's mask with the boxes the operator clicked as
    // they show.
    std::string MaskWrite() const;
    // The alarm reads read whichever channel the alarm group has chosen.
    std::optional<std::string> RequestNow(int nRead) const override;
    // A link of the alarm Update, or a latch clear, the core dropped before it went out again
    // ends as one given up, with its failure text; the Update goes no further.
    void WriteDropped(int nCommand) override;
    // A value reply (the cycle's value read step): its reading after ">", of whatever width (at
    // most maxChars of it; -1: all), when the channel is enabled, nothing when it is not. Any
    // other reply leaves the edit blank, as silence does.
    void ShowValue(int step, int channel, int maxChars = -1);
    void SetUnit(int channel, const std::string& unit);

    // The request of an alarm, latch or lamp step; nothing for the dialog's other steps.
    std::optional<std::string> AlarmRequest();
    // The rule of an alarm, latch or lamp step (the result as ReadReply's); nothing for others.
    std::optional<bool> ReadAlarmReply(int step);
    // The step after channel's lamp step.
    virtual int NextAfterStatus(int channel) = 0;
    // A link of the alarm Update waits to go out again or awaits its answer: what it carries
    // holds, and the alarms are not read meanwhile.
    bool AlarmChainPending() const;

private:
    // The boxes show the module's mask, those the operator clicked as he left them; while the
    // mask is unknown, the others clear and all of them disabled, as before it was first read.
    void ShowMask();
    void ToggleChannel(int channel);
    bool ChannelOn(int channel) const;
    CComboBox* Combo(int id) const;
    // The alarm channel or a type changed: the group's writes are dropped and step follows.
    void AskAlarmStep(int step);
    std::string AlarmBody(const std::string& tail) const;
    // The step that reads it, and what an alarm read's reply reports: a type's letter, a limit in
    // its whole form; nothing for a reply of another form.
    int AlarmRead(SAlarmSteps::ERead read) const;
    std::optional<std::string> AlarmReported(SAlarmSteps::ERead read) const;
    // The group's control of that read shows what the module reports for the alarm channel: a
    // type's row (disabling the limit of a disabled alarm), a limit; nothing while it is unknown.
    // One whose write is under way keeps the operator's value.
    void ShowAlarmRead(SAlarmSteps::ERead read);
    void ShowAlarmReads();
    void ShowLamps(int step, int channel);
    // The first step of setting a type: enabling the alarm first where the module reported it
    // disabled and the operator changed it, else setting the type.
    int TypeLink(bool high) const;

public:
    struct SChainLink {
        int SAlarmSteps::*pStep;
        int SAlarmSteps::*pNext;
        const char* pszFailure;
        int SAlarmSteps::*pAfterFailure;
        size_t nAlarm; // kHighAlarm or kLowAlarm
        bool bLimit;   // the link writes the limit (else the type)
        bool bEnable;  // the link enables the alarm: it carries a fixed code
    };

private:
    // The limit a limit edit holds at Update; nothing when it holds none.
    std::optional<std::string> LimitIn(int id) const;
    // Whether Update is refused for that limit: the operator can change its edit and it holds none.
    bool Refused(int id, const std::optional<std::string>& limit) const;
    // The read whose value a link carries and changes; none for an enable, which sends a fixed
    // code.
    std::optional<SAlarmSteps::ERead> ReadOfLink(const SChainLink& link) const;
    // Every link the chain will send can go out: the core holds what each carries.
    bool ChainGrounded() const;
    // The chain's step of a link, past the limits it leaves out; kNone when the chain is done.
    int ChainStep(int SAlarmSteps::*link) const;
    // A write of that alarm's type (or limit) waits to go out or awaits its answer.
    bool AlarmWritePending(size_t alarm, bool limit) const;
    // A link's outcome for its control: heard, the module holds what it sent; refused or given
    // up, the control shows what the module holds again.
    void LinkAnswered(const SChainLink& link, EWriteAnswer answer);
    bool ReadChainReply(const SChainLink& link, EWriteAnswer answer);

    const SAlarmSteps& m_steps;
    // The limits the update chain sends, as checked when it was started; nothing for a limit it
    // leaves out.
    std::optional<std::string> m_strHighLimit;
    std::optional<std::string> m_strLowLimit;
    // The channel boxes the operator clicked: they show his choice whatever the module reports.
    std::array<bool, 8> m_bClicked{};
    // The operator has chosen the alarm's type (high, low) since the alarm channel was chosen,
    // and not sent it yet: the list keeps his choice whatever the module reports.
    std::array<bool, 2> m_bTypeChosen{};
    // The alarm channel the alarm read in flight went out for.
    int m_nReadChannel = 0;
};
