#include "PerChannelTypes.h"

CTypeLists::CTypeLists(CChannelDlg& dlg, int nChannels, CodeTable typeCodes)
    : m_dlg(dlg), m_core(dlg), m_nChannels(nChannels), m_typeCodes(std::move(typeCodes))
{
}

int CTypeLists::WriteChannel(int nCommand) const
{
    int channel = nCommand - per_channel::kCmdWriteType;
    return channel >= 0 && channel < m_nChannels ? channel : -1;
}

int CTypeLists::Row(int channel) const
{
    return m_dlg.GetDlgItemAs<CComboBox>(IDC_PC_TYPE0 + channel)->GetCurSel();
}

std::string CTypeLists::Code(int channel) const
{
    return CodeOfRow(m_typeCodes, Row(channel));
}

void CTypeLists::SelectRow(int channel, int row)
{
    m_dlg.GetDlgItemAs<CComboBox>(IDC_PC_TYPE0 + channel)->SetCurSel(row);
}

void CTypeLists::QueueWrite(int channel)
{
    if (channel >= m_nChannels || Code(channel).empty()) return;
    m_core.QueueWrite(WriteCommand(channel));
}

const std::string& CTypeLists::WriteGoesOut(int channel)
{
    m_nWrittenChannel = channel;
    m_strWrittenCode = Code(channel);
    return m_strWrittenCode;
}

EWriteAnswer CTypeLists::SettleWrite()
{
    int channel = m_nWrittenChannel;
    EWriteAnswer answer = m_core.SettleWrite(WriteCommand(channel));
    if (answer == EWriteAnswer::Heard)
        m_nModuleTypeRow[static_cast<size_t>(channel)] = RowOfCode(m_typeCodes, m_strWrittenCode);
    else if (WriteFailed(answer) && !WritePending(channel))
        SelectRow(channel, ModuleTypeRow(channel));
    return answer;
}

void CTypeLists::ShowModuleType(int channel, const std::string& code)
{
    int row = RowOfCode(m_typeCodes, code);
    m_nModuleTypeRow[static_cast<size_t>(channel)] = row;
    if (row >= 0 && !WritePending(channel)) SelectRow(channel, row);
}
