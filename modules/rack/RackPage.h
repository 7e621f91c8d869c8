// What the two slot pages of the Modbus rack window share: one exchange per tick with the rack
// main unit over the line the window holds open, and ticks that work only while the selected
// slot's module is one the page serves.
#pragma once

#include "MainFrm.h"
#include "PollingDlg.h"

#include <string>

class CRackPage : public CPollingDlg {
public:
    explicit CRackPage(UINT nIDTemplate) : CPollingDlg(nIDTemplate, ELinkKind::Rtu) {}

    // Works only while the selected slot holds a module this page serves.
    void OnTimer(UINT_PTR nIDEvent) override;

protected:
    virtual bool Serves(const std::string& module) const = 0;
    // The frame, the main unit's address and the port, the first request and the timer.
    void InitPage(UINT nPeriodMs, int nFirstCommand);
    // Sends m_strAddress + body, a read or an operator's write; the next tick reads its reply
    // (RtuData) or judges the write by it (SettleWrite).
    void Exchange(const std::string& body);
    // Picks the operator's next write, unless the last request was a write: a read of the module
    // follows every write.
    void ApplyWriteAfterRead(bool bLastWasWrite);
};
