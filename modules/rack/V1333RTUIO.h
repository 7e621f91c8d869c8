// The digital slot page of the Modbus rack window: the sixteen coils of the selected slot as
// lamps, read on every tick, and one output switched per lamp press.
#pragma once

#include "RackModbusTables.h"
#include "RackPage.h"

#include <array>

class CV1333RTUIO : public CRackPage {
public:
    // A slot's coil read is kCmdReadCoils0 + slot; a coil write is one control a coil:
    // kCmdWriteCoil0 + 16 x slot + channel.
    enum : int { kCmdReadCoils0 = 1, kCmdWriteCoil0 = 0x100 };
    static constexpr int kCoils = kRackSlots * kDigitalChannels;

    explicit CV1333RTUIO(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void PollStep() override;

    template <int c> void OnToggleDo() { ToggleDo(c); }
    void OnViewMode();

    std::array<bool, kDigitalChannels> m_bOutputOn{};
    bool m_bChannelView = false;
    CButton m_btnViewMode;
    std::array<CButton, kDigitalChannels> m_btnChannel;
    std::array<std::string, kDigitalChannels> m_strLabel;

    DECLARE_MESSAGE_MAP()

protected:
    bool Serves(const std::string& module) const override;
    // A coil write the core dropped shows the slot's coils as the module reports them again.
    void WriteDropped(int nCommand) override;

private:
    void ToggleDo(int channel);
    void ShowLabels();
    static bool IsCoilRead(int nCommand)
    {
        return nCommand >= kCmdReadCoils0 && nCommand < kCmdReadCoils0 + kRackSlots;
    }
    static bool IsCoilWrite(int nCommand)
    {
        return nCommand >= kCmdWriteCoil0 && nCommand < kCmdWriteCoil0 + kCoils;
    }
    // A write heard or failed; refused or given up, its lamp and flag show the module's state
    // again.
    void SettleCoilWrite(int nCommand);
    // Lamp and flag of a channel of the shown slot.
    void ShowChannel(int channel, bool on);
    // The lamps of the shown slot as the module reports its coils now; while they are unknown,
    // every lamp dark as the page opened. A lamp whose write is pending keeps the operator's state.
    void ShowCoils();

    // Per coil: the state the operator asked for.
    std::array<bool, kCoils> m_bCoilAsked{};
};
