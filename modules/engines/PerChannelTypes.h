// What the dialogs of modules with one input type per channel share: the channel rows (enable box,
// type list, value field), the enable mask as the modules read and write it (two hex digits, the
// high one for CH4 to CH7), and the type codes behind the rows of the type lists.
#pragma once

#include "EnableMaskDlg.h"
#include "PerChannelIds.h"

#include <array>
#include <optional>

// The channel rows of a template.
struct SChannelRows {
    int nChannels;               // 3, 6 or 8
    std::array<int, 8> checkIds; // enable boxes, CH0 first; 0 where a template has none
    std::array<int, 8> valueIds = {IDC_PC_VALUE0,     IDC_PC_VALUE0 + 1, IDC_PC_VALUE0 + 2,
                                   IDC_PC_VALUE0 + 3, IDC_PC_VALUE0 + 4, IDC_PC_VALUE0 + 5,
                                   IDC_PC_VALUE0 + 6, IDC_PC_VALUE0 + 7};
};

class CPerChannelTypeDlg : public CEnableMaskDlg {
public:
    void DoDataExchange(CDataExchange* pDX) override;

    template <int k> void OnSelchangeType() { QueueTypeWrite(k); }

    // Marks the channels whose bits are set in the mask digits (never unmarks one) and shows the
    // marks in the boxes; a digit that is no hex digit marks none.
    void ParseEnableMask(char low, char high);
    // Row 0 (the only one the dialogs pass) puts the text into the channel's value field.
    void ShowChannelValue(int channel, int row, const std::string& text);

    std::string m_strRespond; // bound to the Respond field

    DECLARE_MESSAGE_MAP()

protected:
    // Command() values both protocols use.
    enum : int { kCmdPoll = 0, kCmdWriteMask = 1, kCmdBackToPoll = 2, kCmdWriteType = 10 };

    CPerChannelTypeDlg(const SModuleDescriptor& descriptor, SChannelRows rows, CodeTable typeCodes);

    int Channels() const { return m_rows.nChannels; }
    // A channel's value is shown when its box is ticked, or always where it has no box.
    bool ChannelShown(int channel) const;
    int TypeRow(int channel) const;
    // The code of the row the channel's list shows; empty when it shows none.
    std::string TypeCode(int channel) const;
    void SelectTypeRow(int channel, int row);
    // The channel and code of the next type write.
    void PrepareTypeWrite(int channel);
    // Each channel's type write is pending on its own, until the module hears or refuses it.
    static int TypeWriteCommand(int channel) { return kCmdWriteType + channel; }
    // The channel a type write's command names; -1 for any other command.
    int TypeWriteChannel(int nCommand) const;
    // The type the module measures in, as a read or a heard write told it: the row its list shows
    // unless the channel's write is pending; a code no row stands for leaves the list as it is.
    void ShowModuleType(int channel, const std::string& code);
    // The row of the type the module was last known to measure in; -1: not known.
    int ModuleTypeRow(int channel) const { return m_nModuleTypeRow[static_cast<size_t>(channel)]; }
    // The answer to the type write that went out last (PrepareTypeWrite): heard, the module
    // measures in the new type; refused or given up, the list shows the module's type again; not
    // heard, the write stays pending. Gives the answer back.
    EWriteAnswer SettleTypeWrite(EWriteAnswer answer);
    // A type list's change queues the write of its channel's type.
    void QueueTypeWrite(int channel);

    int m_nTypeChannel = 0;
    std::string m_strTypeCode;

private:
    SChannelRows m_rows;
    CodeTable m_typeCodes;
    std::array<int, 8> m_nModuleTypeRow = {-1, -1, -1, -1, -1, -1, -1, -1};
};
