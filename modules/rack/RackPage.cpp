/*
 * Carries out the rack pages' shared steps: ticks reach the polling base only while the selected
 * module is one the page serves, and every request goes out behind the address InitPage stores.
 */
#include "RackPage.h"

#include "RackState.h"

namespace {

constexpr WORD kTimeoutMs = 100;

} // namespace

void CRackPage::OnTimer(UINT_PTR nIDEvent)
{
    if (Serves(RackState().CurrentModule())) CPollingDlg::OnTimer(nIDEvent);
}

void CRackPage::InitPage(UINT nPeriodMs, int nFirstCommand)
{
    m_strAddress = GetMainFrame()->m_strRackParams[kAddress];
    SetCommand(nFirstCommand);
    SetTimer(m_nTimerId, nPeriodMs);
}

void CRackPage::Exchange(const std::string& body)
{
    SendRtu(m_strAddress + body, kTimeoutMs);
}

void CRackPage::ApplyWriteAfterRead(bool bLastWasWrite)
{
    if (!bLastWasWrite) ApplyQueuedCommand();
}
