// The Modbus RTU dialog of a multi-channel input module. It makes the module's start-up reads once
// (enable mask at 0x00DC, channel types from 0x00C8, burn-out coils from 0x00C8, or the module's
// one range at 0x00C8; each goes out again at once until it has gone out three times in a row
// without its reply, and one given up or refused comes back between the polls once the module
// answers), then polls the input registers from 0x0000 and shows each as its raw value in a list
// and scaled by its channel's type (or the module's range) in the channel's field. What the reads
// reported is the core's: while one is unknown, what it feeds shows as before its first answer. A
// type list or "follow CH0" writes type registers, an enable box the mask, and a setting handler
// the module's slave address or protocol. A dialog class gives it its template, block, type codes,
// the scaling of each type and the parameters below.
#pragma once

#include "EnableMaskDlg.h"
#include "PerChannelSteps.h"
#include "PerChannelTypes.h"
#include "RawScaling.h"

#include <optional>
#include <vector>

// The reads a dialog makes once, in its order, before it polls; each is the command that sends it.
enum class EStartRead : int {
    Mask = per_channel::kCmdReadMaskRegister,
    Types = per_channel::kCmdReadTypeRegisters,
    BurnOut = per_channel::kCmdReadBurnOutCoils,
    Range = per_channel::kCmdReadRangeRegister,
};

// The engine's controls in a dialog's template; 0 where it has none. Its buttons are bound in the
// dialog's own message map: Refresh to OnRefresh, FOLLOW CH0 to OnFollowCh0, Cancel to OnCancel.
struct SPerChannelModbusIds {
    int nList = 0;     // the references with their raw values
    int nProtocol = 0; // a Protocol list, which shows Modbus RTU
    int nRespond = 0;  // the Respond field, never enabled
};
// Those of the per-channel-type templates that have all three.
inline constexpr SPerChannelModbusIds kPcModbusIds = {IDC_PC_LIST, IDC_PC_PROTOCOL, IDC_PC_RESPOND};

// The settings of the engine a dialog chooses.
struct SPerChannelModbusSetup {
    SModuleDescriptor descriptor;
    CodeTable typeCodes;  // by row of the type lists (or of the range list)
    RawScaleTable scales; // by row of the type lists (or of the range list)
    SChannelRows rows;
    SPerChannelModbusIds ids;
    std::vector<EStartRead> startReads = {EStartRead::Mask, EStartRead::Types};
    UINT nPeriod = 200;
    // The pause after every answered exchange of a tick.
    DWORD dwSleepAfterAnswer = 0;
    // The reply data (hex digits) the type read and the readings need; 0: 4 × channels − 2.
    int nMinData = 0;
    // Blanks after the reference number and after the channel in a row of the list.
    int nBlanksAfterReference = 6;
    int nBlanksAfterChannel = 9;
    // One range list scales every channel (its rows are typeCodes); 0: each channel's type list.
    int nRangeBox = 0;
    // A poll without readings to show leaves the list and fields as the last readings left them,
    // rather than empty, until the module refuses the poll or misses it three times in a row.
    bool bKeepOverMiss = false;
    // A register read answered with fewer registers than asked is the module's answer all the same:
    // the channels it carries show theirs.
    bool bReadingsInPart = false;
    // Every enable box starts ticked (the module's mask is not read).
    bool bAllEnabledAtStart = false;
    // Where the outcome of an enable-mask write is shown; 0: nowhere.
    int nMaskStatusField = 0;
    // The setting handler's writes (sent to the address the module answers to now) and their
    // outcome.
    SRtuSettingForm setting;
};

// The dialog holds enable boxes only where its rows have them (a start-up read of the mask needs
// them), and type lists only where it has type codes and no range list: a dialog of one range and
// value fields alone has neither part.
class CPerChannelModbusDlg : public CChannelDlg {
public:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void PollStep() override;

    void OnRefresh();
    // Gives every channel CH0's type: CH5 is written first, then CH0 to CH7 in turn.
    void OnFollowCh0();
    template <int k> void OnToggleChannel()
    {
        if (m_enableBoxes) m_enableBoxes->Toggle(k);
    }
    template <int k> void OnSelchangeType()
    {
        if (m_types) m_types->QueueWrite(k);
    }

    // The engineering value of a register by the channel's type row; nothing without a type.
    std::optional<float> RawToEngineering(int raw, int row) const;

    SSequence m_follow;       // its step: the next of the nine writes of "follow CH0"
    std::string m_strRespond; // bound to the Respond field

    DECLARE_MESSAGE_MAP()

protected:
    explicit CPerChannelModbusDlg(const SPerChannelModbusSetup& setup);

    // The engine's steps (PerChannelSteps.h).
    using enum per_channel::ECommand;
    using enum per_channel::EAwaited;

    int Channels() const { return m_setup.rows.nChannels; }
    void ShowChannelValue(int channel, const std::string& text);
    // A channel's value is shown when its box is ticked, or always where it has no box.
    bool ChannelShown(int channel) const;
    // The register value of channel k in a poll's data, as four hex digits; the data is long
    // enough for every channel when Complete.
    static std::string RegisterText(const std::string& data, int channel);
    bool Complete(const std::string& data) const;
    // What a tick of polling shows of a poll's reply: its data, nothing for silence, noise or a
    // refusal.
    virtual void ShowReadings(const std::optional<std::string>& readings);
    // The request of a polling tick after the readings were shown; empty sends nothing.
    virtual std::string PollRequest() const;
    // The settings boxes' enabling at start; by default only a module at address 0 offers baud
    // rate and checksum.
    virtual void EnableSettingsBoxes();
    // The setting handler's write (RtuSettingOf) goes out on the next tick.
    void QueueSetting(bool bToAscii, const std::string& newAddress, SettingTexts rowTexts,
                      SettingTexts params);

private:
    bool ReplyEndsTick();
    // Settles the type or mask write whose reply is in hand, whatever came; not heard, it waits
    // for an answered poll.
    void SettleWriteInHand();
    void SettleTypeWrite();
    // The reply to a start-up read, in the opening chain or come back between the polls: the core
    // keeps what it brought, which shows (refused or given up, it is unknown), and the next request
    // is the read again, the next read of the chain, or the poll.
    void ReadStart(EStartRead read);
    // What the reply in hand reports to a start-up read other than the mask's (a code of no row
    // included); nothing for a reply that does not fit it.
    std::optional<std::string> StartReadValue(EStartRead read) const;
    void ShowStartRead(EStartRead read);
    // The data of the poll reply in hand, when it brings the readings; nothing else.
    std::optional<std::string> PollReadings() const;
    // The poll whose reply is in hand, judged by the core as a read of the cycle, shows.
    void ShowPoll();
    // The code of the type the module measures the channel in, and of its one range, as their
    // reads reported them; the channels the module reported burnt out. Nothing, or none, while
    // unknown.
    std::optional<std::string> ModuleType(int channel) const;
    int ModuleRangeRow() const;
    int BurnOutMask() const;
    void NextFollowWrite();
    std::string NextRequest();
    // The register read of the readings, whose reply the next tick shows.
    std::string Poll();
    bool Exchange(const std::string& request);
    std::string StartRequest(EStartRead read) const;
    int ScaleRow(int channel) const;

    SPerChannelModbusSetup m_setup;
    std::optional<CEnableBoxes> m_enableBoxes;
    std::optional<CTypeLists> m_types;
    size_t m_nStartRead = 0; // the start-up read of the opening chain now out
};
