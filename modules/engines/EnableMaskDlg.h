// What the dialogs with channel enable boxes share: the boxes bound to the module's enable mask, a
// click's write of the mask and its answer, the read of the module's mask, and while that read is
// lost, the read asked for again. The dialog chooses when its requests go out; the mask's
// bookkeeping is here alone.
#pragma once

#include "EnableMask.h"
#include "ModuleDlg.h"

#include <array>
#include <optional>
#include <string>

// The enable boxes of a template.
struct SMaskBoxes {
    std::array<int, 8> checkIds{}; // CH0 first; 0 where the template has none
    int nChannels = 8;             // the channels a mask read may mark
    int nStatus = 0;               // where a click refused while the mask is missing says so
    int nAddressBox = 0;           // the Address box, which a redraw of the boxes resets
};

class CEnableMaskDlg : public CModuleDlg {
public:
    template <int k> void OnToggleChannel() { ToggleChannel(k); }

protected:
    // nWriteCommand: the command the dialog sends the mask write as. What a forgotten mask
    // restores, and the boxes at the start (the module's mask until a read tells it).
    CEnableMaskDlg(const SModuleDescriptor& descriptor, int nWriteCommand,
                   EForgottenMask eForgotten, SMaskBoxes boxes, CEnableMask::Marks start = {});

    // The boxes' part of the data exchange.
    void ExchangeMaskBoxes(CDataExchange* pDX);
    bool ChannelEnabled(int channel) const { return m_mask.m_bBoxes[static_cast<size_t>(channel)]; }
    // Every box as given, before the dialog shows (the module's mask stays as it was).
    void SetAllBoxes(bool bEnabled) { m_mask.m_bBoxes.fill(bEnabled); }
    // The marks as they stand are the module's mask (no read tells it).
    void TakeMarksAsModuleMask() { m_mask.TakeBoxesAsModule(); }

    // The mask write goes out: the marks as they stand now, as its two hex digits.
    std::string MaskWriteGoesOut();
    // The answer to the mask write that went out last: heard, the module's mask is the one
    // written; refused or given up, the boxes show the module's mask again; not heard, it stays
    // pending. Gives the answer back.
    EWriteAnswer SettleMaskWrite(EWriteAnswer answer);

    // The read of the module's mask goes out: the marks before it are what a forgotten mask
    // restores (EForgottenMask::MarksBeforeRead).
    void AwaitMask() { m_mask.Await(); }
    // The answer to a mask read: the module's mask, whose channels are marked (none is unmarked);
    // its refusal, which marks no channel and leaves the boxes to the operator (a click then
    // writes the mask); or neither (silence, a reply of another shape): the read was lost. A box
    // ticked while it was awaited is then put back as the dialog's EForgottenMask says and its
    // write dropped (the operator's other requests stay), and until a later read is answered a
    // click writes nothing and says so. A read answered by misfits up to its last try is taken
    // as a refusal: the dialog goes on without the mask.
    void ReadMaskAnswer(const std::optional<std::array<bool, 8>>& bits, bool bRefused);
    // The same for the reply to a "$AA6": "!AA" and the mask's two digits (ChannelMaskOfDigits),
    // or "?AA".
    void ReadAsciiMaskReply();
    // The mask is missing: it is asked for again between the polls until a read is answered.
    bool MaskMissing() const { return m_mask.Missing(); }
    // While the mask is missing, the "$AA6" that asks for it again, its reply due as
    // nLastCommand; empty once the module answered a read of it.
    std::string AsciiMaskReadAgain(int nLastCommand);

    // The field where a click refused while the mask is missing says so.
    void SetMaskStatusField(int nStatus) { m_boxes.nStatus = nStatus; }

private:
    // The mask read, as ReadAnswer names it.
    enum : int { kEnableMaskRead = -6 };

    void ToggleChannel(int k);
    void ShowEnableMask(const std::array<bool, 8>& bits);
    void ForgetEnableMask();

    CEnableMask m_mask;
    SMaskBoxes m_boxes;
    int m_nWriteCommand;
};
