#include "ChannelDlg.h"

void CChannelCore::QueueWrite(int nCommand) const
{
    m_dlg.QueueWrite(nCommand);
}

EWriteAnswer CChannelCore::SettleWrite(int nCommand) const
{
    return m_dlg.SettleWrite(nCommand);
}

bool CChannelCore::WritePending(int nCommand) const
{
    return m_dlg.WritePending(nCommand);
}

EReadAnswer CChannelCore::ReadAnswer(int nRead, bool bFits) const
{
    return m_dlg.ReadAnswer(nRead, bFits);
}

bool CChannelCore::Refused() const
{
    return m_dlg.Refused();
}

std::optional<std::string> CChannelCore::RtuData() const
{
    return m_dlg.RtuData();
}

const std::string& CChannelCore::Address() const
{
    return m_dlg.m_strAddress;
}
