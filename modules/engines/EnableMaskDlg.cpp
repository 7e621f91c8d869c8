#include "EnableMaskDlg.h"

#include "Strings.h"

CEnableBoxes::CEnableBoxes(CChannelDlg& dlg, int nWriteCommand, SMaskBoxes boxes,
                           CEnableMask::Marks unread)
    : m_dlg(dlg), m_core(dlg), m_mask(unread, boxes.nChannels), m_boxes(boxes),
      m_nWriteCommand(nWriteCommand)
{
    // The write carries the mask the read reported, and changes it.
    m_core.DeclareWrite(m_nWriteCommand, {m_boxes.nReadCommand}, {m_boxes.nReadCommand});
}

void CEnableBoxes::Exchange(CDataExchange* pDX)
{
    for (int k = 0; k < m_boxes.nChannels; ++k) {
        auto i = static_cast<size_t>(k);
        if (m_boxes.checkIds[i]) DDX_Check(pDX, m_boxes.checkIds[i], m_mask.m_bBoxes[i]);
    }
}

void CEnableBoxes::Toggle(int k)
{
    // Without the module's own mask, a write would change channels nobody touched: the core
    // refuses it.
    if (!m_core.QueueWrite(m_nWriteCommand)) {
        auto i = static_cast<size_t>(k);
        m_dlg.CheckDlgButton(m_boxes.checkIds[i], m_mask.m_bBoxes[i] ? 1U : 0U);
        m_dlg.SetDlgItemText(m_boxes.nStatus, kMaskNotRead);
        return;
    }
    m_mask.Toggle(k);
}

std::optional<CEnableMask::Marks> CEnableBoxes::ModuleMask() const
{
    std::optional<std::string> digits = m_core.Reported(m_boxes.nReadCommand);
    return digits ? ChannelMaskOfDigits(*digits) : std::nullopt;
}

std::string CEnableBoxes::WriteGoesOut()
{
    // The core sends the write only while the module's mask is known.
    return m_mask.Send(ModuleMask().value_or(m_mask.m_bBoxes));
}

EWriteAnswer CEnableBoxes::SettleWrite()
{
    EWriteAnswer answer = m_core.SettleWrite(m_nWriteCommand);
    switch (answer) {
    case EWriteAnswer::Heard:
        m_core.Report(m_boxes.nReadCommand, ChannelMaskText(m_mask.Sent()));
        break;
    case EWriteAnswer::GivenUp:
        // The module may have taken it or not: what it holds is read again.
        m_core.QueueCommand(m_boxes.nReadCommand);
        ShowModuleMask();
        break;
    case EWriteAnswer::Refused:
        // A newer click's write keeps the operator's boxes.
        if (!m_core.WritePending(m_nWriteCommand)) ShowModuleMask();
        break;
    case EWriteAnswer::NotHeard:
        break;
    }
    return answer;
}

EReadAnswer CEnableBoxes::ReadAnswer(const std::optional<std::string>& digits)
{
    std::optional<CEnableMask::Marks> bits = digits ? ChannelMaskOfDigits(*digits) : std::nullopt;
    // The core keeps the module's whole mask, channels the dialog has no box for included.
    EReadAnswer answer = m_core.ReadAnswer(
        m_boxes.nReadCommand, bits ? std::optional(ChannelMaskText(*bits)) : std::nullopt);
    // Answered, the boxes show the mask; refused or given up, it is unknown again.
    if (answer != EReadAnswer::AskAgain) ShowModuleMask();
    return answer;
}

EReadAnswer CEnableBoxes::ReadRtuAnswer()
{
    std::optional<std::string> data = m_core.RtuData();
    return ReadAnswer(data && data->size() == 4 ? std::optional(Mid(*data, 2, 2)) : std::nullopt);
}

void CEnableBoxes::ShowModuleMask()
{
    std::optional<CEnableMask::Marks> module = ModuleMask();
    CEnableMask::Marks shown = m_mask.m_bBoxes;
    m_mask.Show(module);
    // Boxes that show what they showed need no redraw (which resets the address box).
    if (module || m_mask.m_bBoxes != shown) {
        for (int k = 0; k < m_boxes.nChannels; ++k) {
            auto i = static_cast<size_t>(k);
            if (m_boxes.checkIds[i])
                m_dlg.CheckDlgButton(m_boxes.checkIds[i], m_mask.m_bBoxes[i] ? 1U : 0U);
        }
        if (m_boxes.nAddressBox)
            m_dlg.SetDlgItemText(m_boxes.nAddressBox,
                                 Format("%d", static_cast<int>(StrToLong(m_core.Address(), 16))));
    }
    // The boxes are usable now: a refused click's excuse no longer holds.
    if (module && m_dlg.GetDlgItemText(m_boxes.nStatus) == kMaskNotRead)
        m_dlg.SetDlgItemText(m_boxes.nStatus, "");
}

CEnableMaskDlg::CEnableMaskDlg(const SModuleDescriptor& descriptor, int nWriteCommand,
                               SMaskBoxes boxes, CEnableMask::Marks unread)
    : CChannelDlg(descriptor), m_enableBoxes(*this, nWriteCommand, boxes, unread)
{
}

EReadAnswer CEnableMaskDlg::ReadAsciiMaskReply()
{
    return m_enableBoxes.ReadAnswer(ReplyData(MaskDigits()));
}
