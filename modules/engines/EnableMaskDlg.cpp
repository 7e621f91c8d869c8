#include "EnableMaskDlg.h"

#include "Strings.h"

CEnableBoxes::CEnableBoxes(CChannelDlg& dlg, int nWriteCommand, SMaskBoxes boxes,
                           CEnableMask::Marks start)
    : m_dlg(dlg), m_core(dlg), m_mask(start), m_boxes(boxes), m_nWriteCommand(nWriteCommand)
{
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
    // Without the module's own mask, a write would change channels nobody touched.
    if (!m_mask.Toggle(k)) {
        auto i = static_cast<size_t>(k);
        m_dlg.CheckDlgButton(m_boxes.checkIds[i], m_mask.m_bBoxes[i] ? 1U : 0U);
        m_dlg.SetDlgItemText(m_boxes.nStatus, kMaskNotRead);
        return;
    }
    m_core.QueueWrite(m_nWriteCommand);
}

EWriteAnswer CEnableBoxes::SettleWrite()
{
    EWriteAnswer answer = m_core.SettleWrite(m_nWriteCommand);
    if (answer == EWriteAnswer::Heard) {
        m_mask.Heard();
    } else if (WriteFailed(answer) && !m_core.WritePending(m_nWriteCommand)) {
        m_mask.Refused();
        m_dlg.UpdateData(FALSE);
    }
    return answer;
}

EReadAnswer CEnableBoxes::ReadAnswer(const std::optional<std::array<bool, 8>>& bits)
{
    EReadAnswer answer = m_core.ReadAnswer(m_boxes.nReadCommand, bits.has_value());
    if (answer == EReadAnswer::Fits) {
        m_mask.Read(*bits, m_boxes.nChannels);
        ShowKnown();
    } else if (m_core.Refused()) {
        m_mask.ReadRefused();
        ShowKnown();
    }
    return answer;
}

EReadAnswer CEnableBoxes::ReadRtuAnswer()
{
    std::optional<std::string> data = m_core.RtuData();
    std::optional<std::array<bool, 8>> bits;
    if (data && data->size() == 4) bits = ChannelMaskOfDigits(Mid(*data, 2, 2));
    return ReadAnswer(bits);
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
    std::optional<std::string> digits = ReplyData(MaskDigits());
    return ReadMaskAnswer(digits ? ChannelMaskOfDigits(*digits) : std::nullopt);
}
