// The channel enable boxes bound to the module's enable mask: a click's write of the mask and its
// answer, the read of the module's mask, and while that read is lost, the read asked for again.
// The dialog chooses when its requests go out; the mask's bookkeeping is here alone. CEnableBoxes
// is the part a dialog holds; CEnableMaskDlg, a dialog that always has the boxes.
#pragma once

#include "ChannelDlg.h"
#include "EnableMask.h"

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

class CEnableBoxes {
public:
    // nWriteCommand: the command the dialog sends the mask write as. What a forgotten mask
    // restores, and the boxes at the start (the module's mask until a read tells it).
    CEnableBoxes(CChannelDlg& dlg, int nWriteCommand, EForgottenMask eForgotten, SMaskBoxes boxes,
                 CEnableMask::Marks start = {});

    // A click on channel k's box queues the mask write; while the module's mask is missing the box
    // stays as it was and the status field says why.
    void Toggle(int k);
    // The boxes' part of the data exchange.
    void Exchange(CDataExchange* pDX);
    bool Enabled(int channel) const { return m_mask.m_bBoxes[static_cast<size_t>(channel)]; }
    // Every box as given, before the dialog shows (the module's mask stays as it was).
    void SetAll(bool bEnabled) { m_mask.m_bBoxes.fill(bEnabled); }

    // The mask write goes out: the marks as they stand now, as its two hex digits.
    std::string WriteGoesOut() { return m_mask.Send(); }
    // Settles the mask write that went out last by the last exchange: heard, the module's mask is
    // the one written; refused or given up, the boxes show the module's mask again; not heard, it
    // stays pending. Gives the answer back.
    EWriteAnswer SettleWrite();

    // The read of the module's mask goes out: the marks before it are what a forgotten mask
    // restores (EForgottenMask::MarksBeforeRead).
    void Await() { m_mask.Await(); }
    // The answer to a mask read: the module's mask, whose channels are marked (none is unmarked);
    // its refusal, which marks no channel and leaves the boxes to the operator (a click then
    // writes the mask); or neither (silence, a reply of another shape): the read was lost. A box
    // ticked while it was awaited is then put back as the EForgottenMask says and its write
    // dropped (the operator's other requests stay), and until a later read is answered a click
    // writes nothing and says so. A read answered by misfits up to its last try is taken as a
    // refusal: the dialog goes on without the mask.
    void ReadAnswer(const std::optional<std::array<bool, 8>>& bits, bool bRefused);
    // The mask is missing: it is asked for again between the polls until a read is answered.
    bool Missing() const { return m_mask.Missing(); }

private:
    // The mask read, as ReadAnswer names it.
    enum : int { kEnableMaskRead = -6 };

    void Show(const std::array<bool, 8>& bits);
    void Forget();

    CChannelDlg& m_dlg;
    CEnableMask m_mask;
    SMaskBoxes m_boxes;
    int m_nWriteCommand;
};

class CEnableMaskDlg : public CChannelDlg {
public:
    template <int k> void OnToggleChannel() { m_enableBoxes.Toggle(k); }

protected:
    CEnableMaskDlg(const SModuleDescriptor& descriptor, int nWriteCommand,
                   EForgottenMask eForgotten, SMaskBoxes boxes, CEnableMask::Marks start = {});

    void ExchangeMaskBoxes(CDataExchange* pDX) { m_enableBoxes.Exchange(pDX); }
    bool ChannelEnabled(int channel) const { return m_enableBoxes.Enabled(channel); }
    void SetAllBoxes(bool bEnabled) { m_enableBoxes.SetAll(bEnabled); }
    std::string MaskWriteGoesOut() { return m_enableBoxes.WriteGoesOut(); }
    EWriteAnswer SettleMaskWrite() { return m_enableBoxes.SettleWrite(); }
    void AwaitMask() { m_enableBoxes.Await(); }
    void ReadMaskAnswer(const std::optional<std::array<bool, 8>>& bits, bool bRefused)
    {
        m_enableBoxes.ReadAnswer(bits, bRefused);
    }
    // The answer to a "$AA6": "!AA" and the mask's two digits (ChannelMaskOfDigits), or "?AA".
    void ReadAsciiMaskReply();
    bool MaskMissing() const { return m_enableBoxes.Missing(); }
    // While the mask is missing, the "$AA6" that asks for it again, its reply due as
    // nLastCommand; empty once the module answered a read of it.
    std::string AsciiMaskReadAgain(int nLastCommand);

private:
    CEnableBoxes m_enableBoxes;
};
