// The bridge-input dialog: the input reading, the excitation output set with a slider, four
// digital-output lamps written in two banks of two and one live digital-input lamp.
#pragma once

#include "AnalogInputIds.h"
#include "Lamps.h"
#include "ModuleDlg.h"

#include <array>
#include <string>

class CM6387 : public CModuleDlg {
public:
    explicit CM6387(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void PollStep() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnHScroll(UINT nSBCode, UINT nPos, CWnd* pScrollBar) override;

    void OnSetting();
    void OnSelect();
    void OnSliderReleased();

    // The "Input" field, the one value field (channel 0).
    void ShowChannelValue(const std::string& text);
    // Lamps as "@AADI" last reported them: DO lamps from the bits of the DO digit, DI lamp CH1
    // from bit 0 of the DI character's code; all off while it is not known. A bank whose write is
    // pending keeps the operator's states.
    void ShowDioLamps();
    // Millivolts as volts with two integer digits and three decimals ("05.000").
    static std::string FormatVolts(int n);

    int m_nPollPhase = 0; // which poll reply the next tick reads: #AA, $AA6, @AADI
    // The DO lamps' states as shown: the module's as last reported; a bank whose write is pending
    // keeps the operator's.
    std::array<bool, 4> m_bDoState{};
    std::string m_strDoValue;     // bank digit and state digit of the last @AADO
    bool m_bSliderActive = false; // from a slider scroll until the slider is released
    std::string m_strExcitation;
    std::string m_strSetPoint; // the excitation field's text when the slider was released
    int m_nSelectedChannel = 0;

    DECLARE_MESSAGE_MAP()

private:
    CComboBox* Combo(int nID) const { return GetDlgItemAs<CComboBox>(nID); }
    // The answer to the write that went out last settles it; false when none did.
    bool SettleLastWrite();
    // The configuration's answer: its outcome, and the dialog closes.
    void EndConfiguration();
    std::string NextRequest();
    // The data of the poll reply the phase reads, when it has the shape that phase reads.
    std::optional<std::string> PollReplyData() const;
    // Shows the reply to the cycle's read of the phase, and moves the cycle to its next read.
    void ReadPollReply();
    // The cycle's read of the phase.
    std::string PollRequest() const;

    CLamps m_doLamps;
    CLamps m_diLamps;
};
