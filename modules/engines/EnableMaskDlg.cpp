#include "EnableMaskDlg.h"

#include "Strings.h"

CEnableBoxes::CEnableBoxes(CChannelDlg& dlg, int nWriteCommand, SMaskBoxes boxes,
                           CEnableMask::Marks start)
    : m_dlg(dlg), m_core(dlg), m_mask(start), m_boxes(boxes), m_nWriteCommand(nWriteCommand)
{
    // The write carries the mask the read reported, where the dialog reads it.
    if (m_boxes.nReadCommand) m_core.DeclareWrite(m_nWriteCommand, m_boxes.nReadCommand);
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

std::string CEnableBoxes::WriteGoesOut()
{
    // The module's mask as its read reported it (the core sends the write only while it is known);
    // a dialog that does not read the mask goes from its boxes' start.
    CEnableMask::Marks module = m_mask.Module();
    if (m_boxes.nReadCommand)
        module = ChannelMaskOfDigits(m_core.Reported(m_boxes.nReadCommand).value_or(""))
                     .value_or(module);
    return m_mask.Send(module);
}

EWriteAnswer CEnableBoxes::SettleWrite()
{
    EWriteAnswer answer = m_core.SettleWrite(m_nWriteCommand);
    if (answer == EWriteAnswer::Heard) {
        m_mask.Heard();
        if (m_boxes.nReadCommand)
            m_core.Report(m_boxes.nReadCommand, ChannelMaskText(m_mask.Sent()));
    } else if (WriteFailed(answer) && !m_core.WritePending(m_nWriteCommand)) {
        m_mask.Refused();
        m_dlg.UpdateData(FALSE);
    }
    return answer;
}

EReadAnswer CEnableBoxes::ReadAnswer(const std::optional<std::string>& digits)
{
    std::optional<CEnableMask::Marks> bits = digits ? ChannelMaskOfDigits(*digits) : std::nullopt;
    // The core keeps the module's whole mask, channels the dialog has no box for included.
    EReadAnswer answer = m_core.ReadAnswer(
        m_boxes.nReadCommand, bits ? std::optional(ChannelMaskText(*bits)) : std::nullopt);
    if (answer == EReadAnswer::Fits) {
        m_mask.Read(*bits, m_boxes.nChannels);
        ShowKnown();
    }
    return answer;
}

EReadAnswer CEnableBoxes::ReadRtuAnswer()
{
    std::optional<std::string> data = m_core.RtuData();
    return ReadAnswer(data && data->size() == 4 ? std::optional(Mid(*data, 2, 2)) : std::nullopt);
}

void CEnableBoxes::ShowKnown()
{
    m_dlg.UpdateData(FALSE);
    if (m_boxes.nAddressBox)
        m_dlg.SetDlgItemText(m_boxes.nAddressBox,
                             Format("%d", static_cast<int>(StrToLong(m_core.Address(), 16))));
    // The boxes are usable now: a refused click's excuse no longer holds.
    if (m_dlg.GetDlgItemText(m_boxes.nStatus) == kMaskNotRead)
        m_dlg.SetDlgItemText(m_boxes.nStatus, "");
}

CEnableMaskDlg::CEnableMaskDlg(const SModuleDescriptor& descriptor, int nWriteCommand,
                               SMaskBoxes boxes, CEnableMask::Marks start)
    : CChannelDlg(descriptor), m_enableBoxes(*this, nWriteCommand, boxes, start)
{
}

EReadAnswer CEnableMaskDlg::ReadAsciiMaskReply()
{
    return m_enableBoxes.ReadAnswer(ReplyData(MaskDigits()));
}
