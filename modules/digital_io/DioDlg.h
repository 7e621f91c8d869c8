// What the two digital I/O dialogs share: the model's counts from the model table, the lamps of
// what the module reports and of the outputs the operator switched, the Clear buttons and the input
// latch, and the settings read from the family's block.
#pragma once

#include "DioModel.h"
#include "Lamps.h"
#include "ModuleDlg.h"

#include <optional>

class CDioDlg : public CModuleDlg {
public:
    // The input latch level a configuration writes into the Check digit's bit 3.
    enum : int {
        kLatchKept = 0, // the models without a latch keep the bit as it is
        kLatchLow = 1,
        kLatchHigh = 2,
    };

    CDioDlg(const SModuleDescriptor& descriptor, EDioDialog dialog);

    template <int k> void OnClearCounter() { ClearCounter(k); }
    void OnLatchLow() { m_nLatchLevel = kLatchLow; }
    void OnLatchHigh() { m_nLatchLevel = kLatchHigh; }

    int m_nDiCount = 0;
    int m_nDoCount = 0;
    int m_nLatchLevel = kLatchKept;

    DECLARE_MESSAGE_MAP()

protected:
    // What the module last reported, in the status layout of the model's lamp row, and which of
    // its parts it still reports (a part the model has no read of counts as reported).
    struct SReported {
        WORD nStatus = 0;
        bool bInputs = false;
        bool bOutputs = false;
    };
    virtual SReported ReportedStatus() const = 0;
    // A write to this output waits, awaits its answer or waits to go out again.
    virtual bool OutputPending(int channel) const = 0;

    // The lamps of the status as the module reported it: a channel whose part is not reported is
    // unknown. All unchanged for a name without a lamp row.
    SDioLampStates ReportedLamps() const;
    // The outputs the module reported on, channel k in bit k (none while they are unknown).
    WORD ReportedOutputs() const { return DioChannelsOn(ReportedLamps().dout); }
    // The state of an output as its lamp shows it: the operator's while its write is pending, else
    // the module's; nothing while unknown.
    std::optional<bool> OutputShown(int channel) const;
    // The operator switched an output: its lamp shows his state until its write is settled.
    void AskOutput(int channel, bool on);
    // The outputs the module reported, with those the operator switched as he asked.
    WORD OutputsAsked() const;
    // A write of these outputs was given up: the module may have taken it, so their lamps keep
    // the operator's states until the module reports its outputs again.
    void KeepAskedUntilRead(WORD channels) { m_nKeptMask |= channels & m_nAskedMask; }
    // Shows every lamp: the inputs and outputs as the module reports them (grey while unknown, as
    // before the first answer), an output whose write is pending as the operator asked, the
    // channels the model lacks grey. A name without a lamp row leaves them as they are.
    void ShowLamps();
    // The output channel whose lamp a plain left click at point hits; -1 for none.
    int HitOutputLamp(UINT nFlags, CPoint point) const;
    // The opening steps both dialogs share, after InitFromBlock and FillSettingsBoxes: the model
    // text, the latch level from the block, the Clear buttons, the lamp rectangles and the counts.
    void InitModel();
    // The write-back of a configuration: the Description column keeps the model name; the Check
    // digit takes bit 3 from the latch level (kept for level 0), type "40" and format "0".
    SettingTexts DioRowTexts(const SSettingsChoice& choice) const;
    SettingTexts DioParams(const SSettingsChoice& choice) const;
    std::string CheckDigitWithLatch(const SSettingsChoice& choice) const;

    EDioDialog m_eDialog;

    // A Clear button, as each dialog sends it.
    virtual void ClearCounter(int channel) = 0;

private:
    void EnableCounterClearButtons();

    // The outputs the operator switched whose writes are not settled yet, and his states of them.
    WORD m_nAskedMask = 0;
    WORD m_nAskedStates = 0;
    WORD m_nKeptMask = 0; // KeepAskedUntilRead
    CLamps m_doLamps;
    CLamps m_diLamps;
};

// Message-map entries of the sixteen Clear buttons of DioChannelControls.
#define ON_DIO_CLEAR_BUTTON(k)                                                                     \
    ON_BN_CLICKED(static_cast<UINT>(DioChannelControls[k].nClear), OnClearCounter<k>)
