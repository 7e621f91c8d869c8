// The rack main unit's dialog in ASCII mode: it owns the line, reads the slot table and the unit's
// settings in a six-tick opening sequence, writes the configuration and the communication
// watchdog, and opens the dialog of a slot's module on a double click.
#pragma once

#include "RackDlg.h"
#include "RackSlots.h"

#include <array>
#include <optional>
#include <string>

class CV1333E : public CRackDlg {
public:
    // The steps of Command() and LastCommand().
    enum : int {
        kReadSlots = 1,
        kReadConfiguration = 8,
        kReadParity = 9,
        kReadWdtTimeout = 10,
        kReadWdtEnables = 11,
        kIdle = 12,
        kWriteParity = 13,
        kWriteConfiguration = 14,
        kWriteWdtTimeout = 15,
        kWriteWdtEnables = 16,
    };

    explicit CV1333E(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    void OnUpdate();
    void OnRefresh();
    template <int k> void OnEnableSlotWdt() { ToggleSlotWdt(k); }
    void OnDblclkSlotList();
    void OnSelchangeChecksum() { m_bChecksumChosen = true; }
    void OnSelchangeProtocol() { m_bProtocolChosen = true; }
    void OnSelchangeParity() { m_bParityChosen = true; }

    void FillSlotList(const std::string& reply);
    void BuildWdtMask();

    std::string m_strConfigCommand;
    std::string m_strWdtEnableMask;
    std::array<bool, 8> m_bSlotWdt{};

    DECLARE_MESSAGE_MAP()

protected:
    // A configuration or watchdog write the core dropped before it went out says it failed.
    void WriteDropped(int nCommand) override;

private:
    bool ReadReply(int step) override;
    std::string StepRequest() override;
    // The two characters the "Modbus Only:" list is read by, of a reply to "$AAOU" (">AA", then
    // the parity code, whose last two characters are read); nothing for a reply that is none.
    std::optional<std::string> ParityOfReply() const;
    // An opening read's reply has been read, and what it reports (nothing: it did not fit): the
    // read goes out again, or the sequence goes on (a lost read come back returns to where the
    // dialog was).
    void OpeningReadDone(int step, std::optional<std::string> reported);
    // The time-out write's answer: heard, the enables follow in the same tick; refused or given
    // up, the watchdog write ends; not heard, it goes out again.
    bool ReadWdtTimeoutWrite();
    void EnableConfiguration(bool enable);
    // The lists the configuration and parity reads fill show what the unit reports, those the
    // operator chose as he left them; no row while the unit's word is unknown.
    void ShowConfiguration();
    void ShowParity();
    // The watchdog's time-out and slot enables as the unit reports them (the boxes the operator
    // clicked as he left them), each control disabled and empty while its read is unknown, as the
    // unit's refusal leaves it; Refresh works while both are known.
    void ShowWatchdog();
    void ToggleSlotWdt(int slot);
    void RunSlotDialog(ESlotKind kind, const std::string& module, const std::string& slot);

    bool m_bChecksumChosen = false;
    bool m_bProtocolChosen = false;
    bool m_bParityChosen = false;
    // The slot boxes the operator clicked: they show his choice whatever the unit reports.
    std::array<bool, 8> m_bWdtClicked{};
};
