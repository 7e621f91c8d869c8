/*
 * Each CChannelCore method forwards to the dialog it was built with, reaching members that
 * CChannelDlg's friendship opens. A channel part thus keeps its writes, reads and reported values
 * in that dialog's own queue and bookkeeping rather than its own.
 */
#include "ChannelDlg.h"

#include <utility>

bool CChannelCore::QueueWrite(int nCommand) const
{
    return m_dlg.QueueWrite(nCommand);
}

void CChannelCore::DeclareWrite(int nWrite, std::initializer_list<int> reads,
                                std::initializer_list<int> changes) const
{
    m_dlg.DeclareWrite(nWrite, reads, changes);
}

EWriteAnswer CChannelCore::SettleWrite(int nCommand) const
{
    return m_dlg.SettleWrite(nCommand);
}

bool CChannelCore::WritePending(int nCommand) const
{
    return m_dlg.WritePending(nCommand);
}

// The reported text is moved on, so each call hands over its own copy.
EReadAnswer CChannelCore::ReadAnswer(int nRead, std::optional<std::string> reported) const
{
    return m_dlg.ReadAnswer(nRead, std::move(reported));
}

std::optional<std::string> CChannelCore::Reported(int nRead) const
{
    return m_dlg.Reported(nRead);
}

void CChannelCore::Report(int nRead, std::string value) const
{
    m_dlg.Report(nRead, std::move(value));
}

void CChannelCore::QueueCommand(int nCommand) const
{
    m_dlg.QueueCommand(nCommand);
}

std::optional<std::string> CChannelCore::RtuData() const
{
    return m_dlg.RtuData();
}

// A reference into the dialog: it stays valid only while the dialog lives.
const std::string& CChannelCore::Address() const
{
    return m_dlg.m_strAddress;
}
