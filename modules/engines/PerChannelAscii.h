// The ASCII dialog of a module with one input type per channel. It reads the enable mask or each
// channel's type, one a tick (a read lost or refused comes back by itself once the module answers
// again; meanwhile what it fed shows as before its first answer),
// polls the readings with #AA, writes the enable mask ($AA5VV, only once the module's mask is
// known) and one channel's type ($AA7CiRrr) at a time, and sends the general setting as one "%"
// command, after which it closes. A dialog class is its setup: template, family's block, type list
// and flag, type codes, channel count, the words of its setting and its timing.
#pragma once

#include "EnableMaskDlg.h"
#include "PerChannelTypes.h"
#include "SettingRequest.h"

// How a dialog words the general setting: "%" + old address + new address + type + baud code +
// checksum and format digits, or the switch to Modbus RTU, sent to address 00.
struct SConfigForm {
    const char* pszType = "FF";
    SModbusSwitchForm modbus = {false, "FF", "04"};
    // A module answering at 00 over ASCII gets this type and these format digits instead (none:
    // the usual form).
    const char* pszInitType = nullptr;
    const char* pszInitFormat = nullptr;
};

// How the dialog learns its channels at the start: the enable mask ("$AA6", only enabled channels
// show readings), or each channel's type, one "$AA8Ci" a tick (every channel shows its reading).
enum class EChannelStart { EnableMask, TypeRead };

struct SPerChannelAsciiSetup {
    UINT nTemplate;
    ModuleParamBlock CMainFrame::*pBlock;
    // The codes the search read, one per channel; an acknowledged change is stored back. Null
    // when the dialog reads the types itself.
    ChannelTypeList CMainFrame::*pTypes;
    // Raised when the module acknowledges the general setting.
    bool CMainFrame::*pChanged;
    CodeTable typeCodes; // by row of the type lists
    SChannelRows rows;
    SConfigForm config = {};
    UINT nPeriod = 500;
    WORD nFirstTimeout = 100;
    EChannelStart eStart = EChannelStart::EnableMask;
    // The Format digit "4" to "7" shows Modbus RTU in the Protocol list and bits 0 and 1 in the
    // Data Format list; otherwise the Protocol list starts on ASCII and only "0" to "3" have a row.
    bool bFormatSelectsProtocol = true;
    // At address 0 (INIT) the line runs without checksum digits, and at this rate when one is
    // given (0: the block's).
    bool bChecksumOffAtZero = true;
    DWORD dwBaudAtZero = 0;
    // The Protocol list can be used at any address, not only at 0.
    bool bProtocolAlwaysEnabled = false;
    // The outcome box of the general setting shows while the timer polls on behind it (else the
    // timer stops first); the flag goes up once the box is dismissed.
    bool bBoxBehindPolling = false;
    // The write-back empties the row's description.
    bool bClearsDescription = false;
};

class CPerChannelAsciiDlg : public CEnableMaskDlg {
public:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void PollStep() override;

    void OnUpdate();
    void OnRefresh();
    template <int k> void OnSelchangeType() { m_types.QueueWrite(k); }

    std::string m_strRespond; // bound to the Respond field

    DECLARE_MESSAGE_MAP()

protected:
    // The engine's steps (PerChannelSteps.h).
    using enum per_channel::ECommand;
    using enum per_channel::EAwaited;

    explicit CPerChannelAsciiDlg(const SPerChannelAsciiSetup& setup);

private:
    int Channels() const { return m_setup.rows.nChannels; }
    void ShowChannelValue(int channel, const std::string& text);
    // False when the reply closed the dialog.
    bool ReplyLetsTickGoOn();
    // The outcome of the write whose reply the tick holds: its success or failure text once it is
    // heard, refused or given up; no text while it is still pending.
    void ShowWriteOutcome(EWriteAnswer answer, const char* pszHeard, const char* pszFailed);
    void SettleTypeWrite();
    // The code of the type the module measures the channel in: what the read of its type
    // reported, or the search's, where the dialog reads none.
    std::optional<std::string> ModuleType(int channel) const;
    // The read of the channel's type, its reply awaited.
    std::string TypeRead(int channel);
    // The channel whose type read alone the command is; -1 for any other command.
    int TypeReadChannel(int nCommand) const;
    void StoreTypeRead();
    void ShowConfigurationOutcome(bool ack);
    std::string NextRequest();
    void ShowReadings();
    // The configuration of a choice: the "%" request with the form's type, or the form's switch to
    // Modbus RTU.
    SConfiguration ConfigurationOf(const SSettingsChoice& choice) const;
    bool ReadsTypes() const { return m_setup.eStart == EChannelStart::TypeRead; }
    // The start and "&Refresh": read the types again (from where a read was left), or poll.
    int RefreshCommand() const;

    SPerChannelAsciiSetup m_setup;
    CTypeLists m_types;
    // The channel the next of the reads of every channel's type asks for, and whether those reads
    // are under way (a write between them ends them); the channel of the type read whose reply is
    // awaited.
    int m_nTypeReadChannel = 0;
    bool m_bReadingAllTypes = false;
    int m_nTypeReadAwaited = 0;
};
