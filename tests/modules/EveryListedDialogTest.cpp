// Every dialog the search can open, opened as the operator does: what the row's module answers to
// the search (over ASCII its "$AAM" and "$AA2" replies, over Modbus RTU its model probe) made into
// a result row by BuildResultRow, and that row double-clicked. The row lists the model under its
// listed name ("4" and the model's name without its first character: 6363 as 4363), so a family
// whose name test does not take that name opens nothing, and the test names the dialog.
// The bus the run script serves has a module of each of these dialogs.
// The rack's slot dialogs own no line and no row of the list: the rack's main unit opens them.
#include "EveryDialog.h"

#include "AsciiCommand.h"
#include "Clock.h"
#include "HexText.h"
#include "ModelProbe.h"
#include "ModuleDialogs.h"
#include "SearchWindow.h"
#include "SimLink.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <typeindex>

namespace {

// A Modbus search knows a model only by its probe word, digits alone: the per-channel models are
// found by their 93xx numbers (a 6384P reports 6384, and is listed with the one-type models).
// These rows' modules are those the search finds as the dialog's model.
const std::map<std::string, const char*> kFoundAs = {
    {"CM6384pModbus", "9384P"},
    {"CM6386PModbus", "9386P"},
};

// No probe word is listed as 6382T (a letter never comes out of the probe), so no Modbus search
// opens this dialog: its own tests open it.
const std::set<std::string> kNeverListed = {"CM6382TModbus"};

// The rows whose dialog a result row opens (those that own their line), with the module the search
// finds as the dialog's model.
std::vector<SDialogRow> ListedRows()
{
    std::vector<SDialogRow> rows;
    for (SDialogRow row : EveryDialogRows()) {
        if (row.eLine != ELineOwnership::Own || kNeverListed.contains(row.name)) continue;
        if (auto model = kFoundAs.find(row.name); model != kFoundAs.end())
            row.bus = model->second + row.bus.substr(row.bus.find(' '));
        rows.push_back(row);
    }
    return rows;
}

// The search over one module: what it finds, made into a result row, and that row double-clicked.
class SearchRow : public ::testing::Test {
protected:
    // The module's reply to an ASCII request, on a line opened at its rate.
    std::string AsciiReply(const std::string& request) const
    {
        char reply[200] = {};
        WORD length = 0;
        EXPECT_EQ(Link().Send_Receive_Ascii(1, request.c_str(), reply, 100, 0, &length), 0)
            << request << " unanswered";
        return reply;
    }

    // What the search hands its result list for the module.
    SFoundModule Found(const CSimModule& module)
    {
        BYTE address = module.Address();
        std::string baud = std::to_string(module.Baud());
        if (module.Protocol() == ESimProtocol::Ascii) {
            EXPECT_EQ(Link().Open_ComAscii(1, module.Baud(), 8, 0, 0), 0);
            std::string head = "$" + ByteToHexPair(address);
            SFoundModule found{AsciiReply(head + "M"), AsciiReply(head + "2"), baud};
            Link().Close_ComAscii(1);
            return found;
        }
        EXPECT_EQ(Link().Open_ComRtu(1, 100, module.Baud(), 8, 0, 1), 1);
        std::vector<BYTE> reply;
        ExchangeRtu(1, ModelProbeRequest(address, kProbeRegisterFirst), 100, reply);
        Link().Close_ComRtu(1);
        std::optional<WORD> word = ModelProbeWord(reply, address);
        EXPECT_TRUE(word) << "no answer to the model probe";
        return {word ? ModelProbeName(*word) : "", std::to_string(address), baud, true};
    }

    struct SOpened {
        ResultRow listed;
        std::vector<std::type_index> dialogs;
        std::vector<std::string> captions;
    };
    // The module's row in the result list, double-clicked.
    SOpened OpenRow(const CSimModule& module)
    {
        SOpened opened{BuildResultRow(Found(module))};
        ui::CModalDriver driver([&](CDialog& dlg) {
            opened.dialogs.emplace_back(typeid(dlg));
            opened.captions.push_back(dlg.GetWindowText());
        });
        int item = m_window.AddRow(opened.listed);
        EXPECT_TRUE(ui::DoubleClickRow(m_window.Dlg(), IDC_RESULT_LIST, item));
        return opened;
    }

    CScopedVirtualClock m_clock;
    CSimBus m_bus;
    CScopedSimLink m_link{m_bus};
    search_test::CSearchWindow m_window{search_test::SettingsText('0', "00010000", '0', '0')};
};

class EveryListedDialog : public SearchRow, public ::testing::WithParamInterface<SDialogRow> {};

TEST_P(EveryListedDialog, OpensFromItsSearchRow)
{
    const SDialogRow& row = GetParam();
    m_bus.Load(row.bus);
    std::unique_ptr<CDialog> expected = CreateModuleDialog(row.name);
    ASSERT_NE(expected, nullptr);
    SOpened opened = OpenRow(m_bus.Module(0));
    EXPECT_EQ(opened.dialogs, std::vector<std::type_index>{typeid(*expected)})
        << row.name << " listed as " << opened.listed[kColModule] << " over "
        << opened.listed[kColProtocol] << " opened " << opened.captions.size() << " dialog(s)"
        << (opened.captions.empty() ? "" : ", the first captioned " + opened.captions.front());
}

INSTANTIATE_TEST_SUITE_P(, EveryListedDialog, ::testing::ValuesIn(ListedRows()), DialogRowName);

// The bus the run script serves holds a module of every dialog a search can open, so each can be
// tried without hardware.
class TheRunScriptsBus : public SearchRow {};

TEST_F(TheRunScriptsBus, OpensEveryListedDialog)
{
    std::map<std::type_index, std::string> names;
    std::set<std::string> listed;
    for (const SDialogRow& row : ListedRows()) {
        std::unique_ptr<CDialog> dlg = CreateModuleDialog(row.name);
        names.emplace(typeid(*dlg), row.name);
        listed.insert(row.name);
    }

    m_bus.LoadFile(OSTRA_SIM_DIR "/default_bus.txt");
    std::set<std::string> opened;
    for (size_t i = 0; i < m_bus.Count(); ++i) {
        const CSimModule& module = m_bus.Module(i);
        for (std::type_index type : OpenRow(module).dialogs) {
            auto name = names.find(type);
            EXPECT_TRUE(name != names.end())
                << module.Model() << " opened a dialog no search lists";
            if (name != names.end()) opened.insert(name->second);
        }
    }
    std::vector<std::string> missing;
    std::ranges::set_difference(listed, opened, std::back_inserter(missing));
    EXPECT_EQ(missing, std::vector<std::string>{}) << "no module on the bus opens these";
}

} // namespace
