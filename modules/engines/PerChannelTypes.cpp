/*
 * Keeps each channel's type list in step with the core's write of that channel's type. A change of
 * a list queues the write, WriteGoesOut records the channel and code as the request leaves, and
 * SettleWrite settles that recorded write. A failed answer puts the module's type back in the
 * list.
 */
#include "PerChannelTypes.h"

CTypeLists::CTypeLists(CChannelDlg& dlg, int nChannels, CodeTable typeCodes,
                       ModuleTypeOf moduleType)
    : m_dlg(dlg), m_core(dlg), m_nChannels(nChannels), m_typeCodes(std::move(typeCodes)),
      m_moduleType(std::move(moduleType))
{
}

int CTypeLists::WriteChannel(int nCommand) const
{
    // With 8 channels, command 17 names channel 7, while 18 or 9 give -1.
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
    // A list showing no row has an empty code, so nothing is queued.
    if (channel >= m_nChannels || Code(channel).empty()) return;
    m_core.QueueWrite(WriteCommand(channel));
}

const std::string& CTypeLists::WriteGoesOut(int channel)
{
    m_nWrittenChannel = channel;
    // Kept so WrittenCode still names what went out after the operator picks another row.
    m_strWrittenCode = Code(channel);
    return m_strWrittenCode;
}

EWriteAnswer CTypeLists::SettleWrite()
{
    EWriteAnswer answer = m_core.SettleWrite(WriteCommand(m_nWrittenChannel));
    if (WriteFailed(answer)) ShowModuleType(m_nWrittenChannel);
    return answer;
}

int CTypeLists::ModuleTypeRow(int channel) const
{
    std::optional<std::string> code = m_moduleType(channel);
    return code ? RowOfCode(m_typeCodes, *code) : -1;
}

void CTypeLists::ShowModuleType(int channel)
{
    if (!WritePending(channel)) SelectRow(channel, ModuleTypeRow(channel));
}
