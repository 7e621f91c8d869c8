// What the dialogs of modules with one input type per channel share: the channel rows (enable box,
// type list, value field) and the type lists' part (CTypeLists): the type codes behind their rows,
// the lists showing the type the module measures in, and each channel's type write.
#pragma once

#include "ChannelDlg.h"
#include "PerChannelIds.h"
#include "PerChannelSteps.h"

#include <array>
#include <functional>
#include <optional>
#include <string>

// The channel rows of a template.
struct SChannelRows {
    int nChannels;               // 3, 6 or 8
    std::array<int, 8> checkIds; // enable boxes, CH0 first; 0 where a template has none
    std::array<int, 8> valueIds = {IDC_PC_VALUE0,     IDC_PC_VALUE0 + 1, IDC_PC_VALUE0 + 2,
                                   IDC_PC_VALUE0 + 3, IDC_PC_VALUE0 + 4, IDC_PC_VALUE0 + 5,
                                   IDC_PC_VALUE0 + 6, IDC_PC_VALUE0 + 7};
};

// The code of the type the module measures channel k in, where the dialog has it from: the
// module's read of it, which the core keeps, or the search's row where the dialog reads none.
// Nothing while it is not known.
using ModuleTypeOf = std::function<std::optional<std::string>(int channel)>;

// The type lists IDC_PC_TYPE0 + k of a dialog's channels. A list's change queues the write of its
// channel's type (per_channel::kCmdWriteType + k), which is pending on its own until the module
// hears or refuses it; the dialog sends it. Otherwise a list shows the module's type.
class CTypeLists {
public:
    CTypeLists(CChannelDlg& dlg, int nChannels, CodeTable typeCodes, ModuleTypeOf moduleType);

    static int WriteCommand(int channel) { return per_channel::kCmdWriteType + channel; }
    // The channel a type write's command names; -1 for any other command.
    int WriteChannel(int nCommand) const;

    int Row(int channel) const;
    void SelectRow(int channel, int row);
    // The write of the type the channel's list shows is queued (not for a list with no row).
    void QueueWrite(int channel);
    // The channel's write goes out with the type its list shows now: its code.
    const std::string& WriteGoesOut(int channel);
    // The channel and code of the write that went out last.
    int WrittenChannel() const { return m_nWrittenChannel; }
    const std::string& WrittenCode() const { return m_strWrittenCode; }
    // Settles the write that went out last by the last exchange: heard, the module measures in the
    // new type (the dialog says so where it keeps it); refused or given up, the list shows the
    // module's type again (unknown after a write given up, where the dialog reads it); not heard,
    // the write stays pending. Gives the answer back.
    EWriteAnswer SettleWrite();
    // The channel's write waits to go out or for its answer: its list keeps the operator's row.
    bool WritePending(int channel) const { return m_core.WritePending(WriteCommand(channel)); }

    // The channel's list shows the type the module measures in: the row of its code, none while
    // it is not known or no row stands for it; a list whose write is pending keeps the
    // operator's row.
    void ShowModuleType(int channel);
    // The row of the type the module measures in; -1: not known, or no row stands for it.
    int ModuleTypeRow(int channel) const;

private:
    // The code of the row the channel's list shows; empty when it shows none.
    std::string Code(int channel) const;

    CDialog& m_dlg;
    CChannelCore m_core;
    int m_nChannels;
    CodeTable m_typeCodes;
    ModuleTypeOf m_moduleType;
    int m_nWrittenChannel = 0;
    std::string m_strWrittenCode;
};

// Message-map entries of the eight type lists: handler<k> runs for a change of channel k's list.
#define ON_TYPE_LISTS(handler)                                                                     \
    ON_CBN_SELCHANGE(IDC_PC_TYPE0 + 0, handler<0>)                                                 \
    ON_CBN_SELCHANGE(IDC_PC_TYPE0 + 1, handler<1>)                                                 \
    ON_CBN_SELCHANGE(IDC_PC_TYPE0 + 2, handler<2>)                                                 \
    ON_CBN_SELCHANGE(IDC_PC_TYPE0 + 3, handler<3>)                                                 \
    ON_CBN_SELCHANGE(IDC_PC_TYPE0 + 4, handler<4>)                                                 \
    ON_CBN_SELCHANGE(IDC_PC_TYPE0 + 5, handler<5>)                                                 \
    ON_CBN_SELCHANGE(IDC_PC_TYPE0 + 6, handler<6>)                                                 \
    ON_CBN_SELCHANGE(IDC_PC_TYPE0 + 7, handler<7>)
