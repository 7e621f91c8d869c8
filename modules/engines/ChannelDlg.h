// A module dialog whose channels may have parts: enable boxes bound to the module's enable mask
// (CEnableBoxes, EnableMaskDlg.h) and type lists whose rows stand for type codes (CTypeLists,
// PerChannelTypes.h). A dialog holds the parts its template has, and only those; a part keeps its
// writes and reads in the dialog's own queue and bookkeeping, through CChannelCore.
#pragma once

#include "ModuleDlg.h"

#include <initializer_list>
#include <optional>
#include <string>

class CChannelDlg;

// What a channel part uses of its dialog's core, and nothing more: its own writes, the reads they
// carry values of and those they change, the answer to its read, what the module reported to it
// and the read's going out again, the last reply's data and the address the module answers at.
class CChannelCore {
public:
    explicit CChannelCore(CChannelDlg& dlg) : m_dlg(dlg) {}

    bool QueueWrite(int nCommand) const;
    void DeclareWrite(int nWrite, std::initializer_list<int> reads,
                      std::initializer_list<int> changes) const;
    EWriteAnswer SettleWrite(int nCommand) const;
    bool WritePending(int nCommand) const;
    EReadAnswer ReadAnswer(int nRead, std::optional<std::string> reported) const;
    std::optional<std::string> Reported(int nRead) const;
    void Report(int nRead, std::string value) const;
    void QueueCommand(int nCommand) const;
    std::optional<std::string> RtuData() const;
    const std::string& Address() const;

private:
    CChannelDlg& m_dlg;
};

class CChannelDlg : public CModuleDlg {
protected:
    using CModuleDlg::CModuleDlg;

private:
    friend class CChannelCore;
};
