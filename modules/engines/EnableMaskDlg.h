// The channel enable boxes bound to the module's enable mask: the read of the module's mask, a
// click's write of the mask and its answer. The mask the read reported is the core's, and the
// write carries it and changes it: until a read of the mask is answered (or once it is refused or
// given up, or a write of it given up) the boxes show their unread look and a click writes
// nothing; a write is the module's reported mask with the clicked channels changed, never bits the
// module did not report. The dialog chooses when its requests go out; the mask's bookkeeping is
// here alone. CEnableBoxes is the part a dialog holds; CEnableMaskDlg, a dialog that always has
// the boxes.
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
    int nStatus = 0;               // where a click refused while the mask is not known says so
    int nAddressBox = 0;           // the Address box, which a redraw of the boxes resets
    // The command that sends the read of the module's mask: the name the read is answered by,
    // which the core queues again while the read is lost, and which keeps what it reported.
    int nReadCommand = 0;
};

class CEnableBoxes {
public:
    // nWriteCommand: the command the dialog sends the mask write as. unread: the boxes while the
    // module's mask is not known.
    CEnableBoxes(CChannelDlg& dlg, int nWriteCommand, SMaskBoxes boxes,
                 CEnableMask::Marks unread = {});

    // A click on channel k's box queues the mask write; while the module's mask is not known the
    // box shows the module's last known mark and the status field says why.
    void Toggle(int k);
    // The boxes' part of the data exchange.
    void Exchange(CDataExchange* pDX);
    bool Enabled(int channel) const { return m_mask.m_bBoxes[static_cast<size_t>(channel)]; }

    // The mask write goes out: the module's reported mask with the channels clicked as their
    // boxes stand now, as its two hex digits.
    std::string WriteGoesOut();
    // Settles the mask write that went out last by the last exchange: heard, the module's mask is
    // the one written; refused, the boxes show the module's mask again; given up, the module may
    // hold either, so the mask is unknown and its read goes out again; not heard, it stays
    // pending. Gives the answer back.
    EWriteAnswer SettleWrite();

    // The answer to the mask read (digits: the mask's two hex digits the reply carries; nothing
    // for a reply of any other shape), as the core judges it by the read's command: the module's
    // mask, which the core keeps and the boxes show. A refusal reports no mask, as silence does:
    // the mask is unknown, the boxes show their unread look and a click writes nothing. AskAgain:
    // the dialog sends the read again.
    EReadAnswer ReadAnswer(const std::optional<std::string>& digits);
    // The same of the Modbus RTU read of the mask's register (0x00DC): one register, whose low
    // byte is the mask.
    EReadAnswer ReadRtuAnswer();

private:
    // The module's mask as the core keeps it; nothing while it is unknown.
    std::optional<CEnableMask::Marks> ModuleMask() const;
    // The boxes show the module's mask, or their unread look; once it is known, a click refused
    // earlier no longer needs its excuse.
    void ShowModuleMask();

    CDialog& m_dlg;
    CChannelCore m_core;
    CEnableMask m_mask;
    SMaskBoxes m_boxes;
    int m_nWriteCommand;
};

class CEnableMaskDlg : public CChannelDlg {
public:
    template <int k> void OnToggleChannel() { m_enableBoxes.Toggle(k); }

protected:
    CEnableMaskDlg(const SModuleDescriptor& descriptor, int nWriteCommand, SMaskBoxes boxes,
                   CEnableMask::Marks unread = {});

    void ExchangeMaskBoxes(CDataExchange* pDX) { m_enableBoxes.Exchange(pDX); }
    bool ChannelEnabled(int channel) const { return m_enableBoxes.Enabled(channel); }
    std::string MaskWriteGoesOut() { return m_enableBoxes.WriteGoesOut(); }
    EWriteAnswer SettleMaskWrite() { return m_enableBoxes.SettleWrite(); }
    // The answer to a "$AA6": "!AA" and the mask's two hex digits, of either case; a reply of any
    // other shape carries no mask.
    EReadAnswer ReadAsciiMaskReply();
    // The answer to the Modbus RTU read of the mask's register.
    EReadAnswer ReadRtuMaskReply() { return m_enableBoxes.ReadRtuAnswer(); }

private:
    CEnableBoxes m_enableBoxes;
};
