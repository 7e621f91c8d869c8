#include "EnableMaskDlg.h"

CEnableMaskDlg::CEnableMaskDlg(const SModuleDescriptor& descriptor, int nWriteCommand,
                               EForgottenMask eForgotten, SMaskBoxes boxes,
                               CEnableMask::Marks start)
    : CModuleDlg(descriptor), m_mask(eForgotten, start), m_boxes(boxes),
      m_nWriteCommand(nWriteCommand)
{
}

void CEnableMaskDlg::ExchangeMaskBoxes(CDataExchange* pDX)
{
    for (int k = 0; k < m_boxes.nChannels; ++k) {
        auto i = static_cast<size_t>(k);
        if (m_boxes.checkIds[i]) DDX_Check(pDX, m_boxes.checkIds[i], m_mask.m_bBoxes[i]);
    }
}

void CEnableMaskDlg::ToggleChannel(int k)
{
    // Without the module's own mask, a write would change channels nobody touched.
    if (!m_mask.Toggle(k)) {
        auto i = static_cast<size_t>(k);
        CheckDlgButton(m_boxes.checkIds[i], m_mask.m_bBoxes[i] ? 1U : 0U);
        SetDlgItemText(m_boxes.nStatus, kMaskNotRead);
        return;
    }
    QueueWrite(m_nWriteCommand);
}

std::string CEnableMaskDlg::MaskWriteGoesOut()
{
    return m_mask.Send();
}

EWriteAnswer CEnableMaskDlg::SettleMaskWrite(EWriteAnswer answer)
{
    answer = SettleWrite(m_nWriteCommand, answer);
    if (answer == EWriteAnswer::Heard) {
        m_mask.Heard();
    } else if (WriteFailed(answer) && !WritePending(m_nWriteCommand)) {
        m_mask.Refused();
        UpdateData(FALSE);
    }
    return answer;
}

void CEnableMaskDlg::ReadMaskAnswer(const std::optional<std::array<bool, 8>>& bits, bool bRefused)
{
    // Silence, or a reply of another shape before the last try: the mask is asked for again. A
    // refusal, or misfits to the last try, leave no mask to mark: the boxes are the operator's.
    if (ReadAnswer(kEnableMaskRead, bits.has_value()) == EReadAnswer::AskAgain && !bRefused) {
        ForgetEnableMask();
        return;
    }
    ShowEnableMask(bits.value_or(std::array<bool, 8>{}));
}

void CEnableMaskDlg::ReadAsciiMaskReply()
{
    std::optional<std::string> digits = ReplyData(Exactly('!', 2));
    ReadMaskAnswer(digits ? ChannelMaskOfDigits(*digits) : std::nullopt, Refused());
}

std::string CEnableMaskDlg::AsciiMaskReadAgain(int nLastCommand)
{
    if (!m_mask.Missing()) return "";
    SetLastCommand(nLastCommand);
    return Request('$', "6");
}

void CEnableMaskDlg::ShowEnableMask(const std::array<bool, 8>& bits)
{
    m_mask.Read(bits, m_boxes.nChannels);
    UpdateData(FALSE);
    if (m_boxes.nAddressBox) SetDlgItemText(m_boxes.nAddressBox, m_strAddressDecimal);
    // The boxes are usable now: a refused click's excuse no longer holds.
    if (GetDlgItemText(m_boxes.nStatus) == kMaskNotRead) SetDlgItemText(m_boxes.nStatus, "");
}

void CEnableMaskDlg::ForgetEnableMask()
{
    // A click's write made before the read was lost would change channels nobody touched; the
    // operator's other requests go out as asked.
    bool dropped = WritePending(m_nWriteCommand);
    if (dropped) DropWrite(m_nWriteCommand);
    m_mask.Forget(dropped);
    if (dropped) {
        UpdateData(FALSE);
        SetDlgItemText(m_boxes.nStatus, kMaskNotRead);
    }
}
