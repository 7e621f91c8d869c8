// The per-channel-type ASCII dialogs as one table: what each is opened on and what sets it apart,
// and a fixture that opens any of them against a simulated module on COM1.
#pragma once

#include "ModuleFixture.h"

#include "AsciiCommand.h"
#include "ModuleDialogs.h"
#include "PerChannelIds.h"
#include "SimAnalogInput.h"
#include "SimCodec.h"
#include "SimPerChannelTemp.h"
#include "Strings.h"
#include "analog_input/AnalogInputIds.h"
#include "rtd/RtdIds.h"
#include "thermocouple/ThermocoupleIds.h"

#include <memory>
#include <stdexcept>

namespace per_channel_test {

// A type picked on one channel: row is the row of the dialog's type list and code is the type code
// that row stands for. For example, {7, 8, "14"} for the CM6386P sets channel 7 to row 8, which
// the 6386P list gives for "14".
struct STypeChange {
    int channel;
    int row;
    const char* code;
};

// One dialog as the tests open it. pBlock, pTypes and pChanged are pointers to CMainFrame members,
// so one fixture can fill whichever frame fields a given dialog reads. typeRows runs parallel to
// types, and -1 marks a code that selects no row.
struct SDialogCase {
    const char* cls;
    UINT idd;
    const char* caption;
    const char* sim;    // the simulated model
    const char* listed; // the model name as the result list shows it
    ModuleParamBlock CMainFrame::*pBlock;
    // Null only for the CM6307p, whose types and typeRows are empty and whose readsTypes is true.
    ChannelTypeList CMainFrame::*pTypes; // null: the dialog reads the types itself
    bool CMainFrame::*pChanged;
    int channels;
    UINT period;
    DWORD firstTimeout;
    ChannelTypeList types;     // as the search read them
    std::vector<int> typeRows; // the rows they select
    STypeChange change;
    const char* asciiType;  // the setting's type field
    const char* modbusForm; // after "%00" + "05": the switch to Modbus RTU at 9600 baud
    bool boxBehindPolling;
    bool readsTypes;
    bool clearsDescription;
    const char* row0Code; // the code of every type list's first row
};

// Six cases. CM6382p and CM63828p share the same frame members. Their types include a code outside
// their list, and the CM63828p also has an empty one, so the tests also cover a channel with no
// row.
inline const SDialogCase kCases[] = {
    {
        .cls = "CM6384P",
        .idd = IDD_M6384P,
        .caption = "Vekt-6384P",
        .sim = "6384P",
        .listed = "4384P",
        .pBlock = &CMainFrame::m_strAnalogInputParams,
        .pTypes = &CMainFrame::m_strChannelTypes6384P,
        .pChanged = &CMainFrame::m_bAnalogInputChanged,
        .channels = 8,
        .period = 500,
        .firstTimeout = 100,
        .types = {"07", "08", "09", "0A", "0B", "0C", "0D", "07"},
        .typeRows = {0, 1, 2, 3, 4, 5, 6, 0},
        .change = {3, 2, "09"},
        .asciiType = "FF",
        .modbusForm = "FF0604",
        .boxBehindPolling = false,
        .readsTypes = false,
        .clearsDescription = false,
        .row0Code = "07",
    },
    {
        .cls = "CM6386P",
        .idd = IDD_M6386P,
        .caption = "V-6386P ASCII",
        .sim = "6386P",
        .listed = "4386P",
        .pBlock = &CMainFrame::m_strThermocoupleInputParams,
        .pTypes = &CMainFrame::m_strChannelTypes6386P,
        .pChanged = &CMainFrame::m_bThermocoupleInputChanged,
        .channels = 8,
        .period = 500,
        .firstTimeout = 100,
        .types = {"06", "07", "0E", "0F", "10", "11", "12", "0e"},
        .typeRows = {0, 1, 2, 3, 4, 5, 6, 2}, // a lower-case hex digit is that digit
        .change = {7, 8, "14"},
        .asciiType = "FF",
        .modbusForm = "FF0604",
        .boxBehindPolling = true,
        .readsTypes = false,
        .clearsDescription = false,
        .row0Code = "06",
    },
    {
        .cls = "CM6381p",
        .idd = IDD_M6381P,
        .caption = "V-6381",
        .sim = "6381",
        .listed = "4381",
        .pBlock = &CMainFrame::m_strUniversalInputParams,
        .pTypes = &CMainFrame::m_strChannelTypes6381,
        .pChanged = &CMainFrame::m_bUniversalInputChanged,
        .channels = 8,
        .period = 600,
        .firstTimeout = 100,
        .types = {"02", "03", "04", "05", "07", "08", "06", "0D"},
        .typeRows = {0, 1, 2, 3, 4, 5, -1, 7},
        .change = {6, 14, "14"},
        .asciiType = "00",
        .modbusForm = "FF0680",
        .boxBehindPolling = true,
        .readsTypes = false,
        .clearsDescription = false,
        .row0Code = "02",
    },
    {
        .cls = "CM6382p",
        .idd = IDD_M6382P,
        .caption = "4382A",
        .sim = "6382",
        .listed = "4382A",
        .pBlock = &CMainFrame::m_strSixChannelTempParams,
        .pTypes = &CMainFrame::m_strChannelTypes6382,
        .pChanged = &CMainFrame::m_bSixChannelTempChanged,
        .channels = 6,
        .period = 400,
        .firstTimeout = 200,
        .types = {"20", "21", "22", "2A", "2D", "30"},
        .typeRows = {0, 1, 2, 10, 13, -1},
        .change = {5, 10, "2A"},
        .asciiType = "FF",
        .modbusForm = "000604",
        .boxBehindPolling = true,
        .readsTypes = false,
        .clearsDescription = false,
        .row0Code = "20",
    },
    {
        .cls = "CM63828p",
        .idd = IDD_M63828P,
        .caption = "V-6382T",
        .sim = "6382T",
        .listed = "4382T",
        .pBlock = &CMainFrame::m_strSixChannelTempParams,
        .pTypes = &CMainFrame::m_strChannelTypes6382,
        .pChanged = &CMainFrame::m_bSixChannelTempChanged,
        .channels = 6,
        .period = 500,
        .firstTimeout = 100,
        .types = {"30", "31", "30", "31", "20", ""},
        .typeRows = {0, 1, 0, 1, -1, -1},
        .change = {2, 1, "31"},
        .asciiType = "FF",
        .modbusForm = "000604",
        .boxBehindPolling = true,
        .readsTypes = false,
        .clearsDescription = false,
        .row0Code = "30",
    },
    {
        .cls = "CM6307p",
        .idd = IDD_M6307P,
        .caption = "V-6307P",
        .sim = "6307A",
        .listed = "4307A",
        .pBlock = &CMainFrame::m_strRtdInputParams,
        .pTypes = nullptr,
        .pChanged = &CMainFrame::m_bRtdInputChanged,
        .channels = 6,
        .period = 200,
        .firstTimeout = 100,
        .types = {},
        .typeRows = {},
        .change = {5, 12, "2F"},
        .asciiType = "20",
        .modbusForm = "FF0604",
        .boxBehindPolling = true,
        .readsTypes = true,
        .clearsDescription = true,
        .row0Code = "20",
    },
};

// The case of a dialog class.
inline const SDialogCase& Case(const char* cls)
{
    // A linear search that compares the class name as a string.
    for (const SDialogCase& c : kCases) {
        if (std::string(cls) == c.cls) return c;
    }
    // A class name that is not in the table throws with that name as the message, so a misspelt
    // case fails the test instead of reading past the table.
    throw std::invalid_argument(cls);
}

inline std::string Framed(const std::string& text, bool checksum)
{
    // Appends AppendChecksum's result only when checksum is set; otherwise the text is returned as
    // given.
    return checksum ? text + AppendChecksum(text) : text;
}

// Opens any case's dialog on COM1. Module must run first so the dialog finds the simulated module;
// Open, Tick and the readers follow.
class PerChannelAscii : public CModuleFixture {
protected:
    // The link goes back to the fixture's own bus before a case's bus goes.
    ~PerChannelAscii() override { m_link.Attach(1, m_bus); }
    // A fresh bus on COM1 with the case's module on it.
    CSimModule& Module(const SDialogCase& c, int address = 1, DWORD baud = 9600)
    {
        // Each call builds a new bus that replaces any earlier case bus, so the module, at address
        // 1 and 9600 baud unless given, is alone on COM1.
        m_caseBus = std::make_unique<CSimBus>();
        CSimModule& module = m_caseBus->Add(c.sim, address, baud);
        m_link.Attach(1, *m_caseBus);
        return module;
    }
    // Ticks until the dialog polls and has shown the first readings.
    static void StartPolling(CDialog& dlg, const SDialogCase& c)
    {
        // A dialog that reads its channel types itself gets 8 ticks rather than 2, to cover those
        // requests before it polls.
        Tick(dlg, c.readsTypes ? 8 : 2);
    }
    static ModuleParamBlock Block(const SDialogCase& c, const char* check = "0",
                                  const std::string& format = "0")
    {
        // The parameter block the search would leave: the checksum flag and data format passed in
        // (both "0" by default) between fixed fields, ending in the listed model name, e.g.
        // "4386P" for the CM6386P.
        return {"01", "06", check, "FF", format, c.listed};
    }
    std::unique_ptr<CDialog> Open(const SDialogCase& c, const ModuleParamBlock& block)
    {
        // Written before Create so the dialog sees them when it opens; the types are written only
        // when the case names a frame member for them.
        m_frame.*c.pBlock = block;
        if (c.pTypes) m_frame.*c.pTypes = c.types;
        std::unique_ptr<CDialog> dlg = CreateModuleDialog(c.cls);
        dlg->Create(c.idd);
        return dlg;
    }
    static void Close(CDialog& dlg)
    {
        // Clicks cancel only while the dialog runs, so a dialog that already closed is left alone.
        if (dlg.IsRunning()) ui::Click(dlg, IDC_PC_CANCEL);
    }
    static std::vector<std::string> Values(CDialog& dlg, const SDialogCase& c)
    {
        std::vector<std::string> values;
        // Relies on the value controls' ids following IDC_PC_VALUE0 one per channel; the result
        // holds 6 or 8 texts, depending on the case.
        for (int ch = 0; ch < c.channels; ++ch)
            values.push_back(dlg.GetDlgItemText(IDC_PC_VALUE0 + ch));
        return values;
    }
    static std::string Checked(CDialog& dlg, const SDialogCase& c)
    {
        std::string marks;
        for (int ch = 0; ch < c.channels; ++ch)
            marks += dlg.IsDlgButtonChecked(kPcCheckIds[static_cast<size_t>(ch)]) ? '1' : '0';
        return marks;
    }
    static int TypeRow(CDialog& dlg, int channel)
    {
        // The combo box's current row, which MFC gives as CB_ERR (-1) when none is selected,
        // matching the -1 entries of typeRows.
        return dlg.GetDlgItemAs<CComboBox>(IDC_PC_TYPE0 + channel)->GetCurSel();
    }
    static std::string Respond(CDialog& dlg) { return dlg.GetDlgItemText(IDC_PC_RESPOND); }
    static void SetMask(CSimModule& module, BYTE mask)
    {
        // The reference dynamic_cast throws std::bad_cast unless the module is a CSimAnalogInput8,
        // so this helper is only for those simulated models.
        dynamic_cast<CSimAnalogInput8&>(module).SetEnableMask(mask);
    }

    // Null until Module is first called. Members are destroyed after the destructor body has
    // attached the link back to m_bus, so COM1 never refers to this bus once it is gone.
    std::unique_ptr<CSimBus> m_caseBus;
};

} // namespace per_channel_test
