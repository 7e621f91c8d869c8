#include "EnableMaskDlg.h"

#include "Strings.h"

CEnableBoxes::CEnableBoxes(CChannelDlg& dlg, int nWriteCommand, EForgottenMask eForgotten,
                           SMaskBoxes boxes, CEnableMask::Marks start)
    : m_dlg(dlg), m_mask(eForgotten, start), m_boxes(boxes), m_nWriteCommand(nWriteCommand)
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
    m_dlg.QueueWrite(m_nWriteCommand);
}

EWriteAnswer CEnableBoxes::SettleWrite()
{
    EWriteAnswer answer = m_dlg.SettleWrite(m_nWriteCommand);
    if (answer == EWriteAnswer::Heard) {
        m_mask.Heard();
    } else if (WriteFailed(answer) && !m_dlg.WritePending(m_nWriteCommand)) {
        m_mask.Refused();
        m_dlg.UpdateData(FALSE);
    }
    return answer;
}

void CEnableBoxes::ReadAnswer(const std::optional<std::array<bool, 8>>& bits, bool bRefused)
{
    // Silence, or a reply of another shape before the last try: the mask is asked for again. A
    // refusal, or misfits to the last try, leave no mask to mark: the boxes are the operator's.
    if (m_dlg.ReadAnswer(kEnableMaskRead, bits.has_value()) == EReadAnswer::AskAgain && !bRefused) {
        Forget();
        return;
    }
    Show(bits.value_or(std::array<bool, 8>{}));
}

void CEnableBoxes::Show(const std::array<bool, 8>& bits)
{
    m_mask.Read(bits, m_boxes.nChannels);
    m_dlg.UpdateData(FALSE);
    if (m_boxes.nAddressBox)
        m_dlg.SetDlgItemText(m_boxes.nAddressBox,
                             Format("%d", static_cast<int>(StrToLong(m_dlg.m_strAddress, 16))));
    // The boxes are usable now: a refused click's excuse no longer holds.
    if (m_dlg.GetDlgItemText(m_boxes.nStatus) == kMaskNotRead)
        m_dlg.SetDlgItemText(m_boxes.nStatus, "");
}

void CEnableBoxes::Forget()
{
    // A click's write made before the read was lost would change channels nobody touched; the
    // operator's other requests go out as asked.
    bool dropped = m_dlg.WritePending(m_nWriteCommand);
    if (dropped) m_dlg.DropWrite(m_nWriteCommand);
    m_mask.Forget(dropped);
    if (dropped) {
        m_dlg.UpdateData(FALSE);
        m_dlg.SetDlgItemText(m_boxes.nStatus, kMaskNotRead);
    }
}

CEnableMaskDlg::CEnableMaskDlg(const SModuleDescriptor& descriptor, int nWriteCommand,
                               EForgottenMask eForgotten, SMaskBoxes boxes,
                               CEnableMask::Marks start)
    : CChannelDlg(descriptor), m_enableBoxes(*this, nWriteCommand, eForgotten, boxes, start)
{
}

void CEnableMaskDlg::ReadAsciiMaskReply()
{
    std::optional<std::string> digits = ReplyData(Exactly('!', 2));
    ReadMaskAnswer(digits ? ChannelMaskOfDigits(*digits) : std::nullopt, Refused());
}

std::string CEnableMaskDlg::AsciiMaskReadAgain(int nLastCommand)
{
    if (!MaskMissing()) return "";
    SetLastCommand(nLastCommand);
    return Request('$', "6");
}
