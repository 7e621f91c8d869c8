// Every dialog the search can open, opened as the operator does: what the row's module answers to
// the search (over ASCII its "$AAM" and "$AA2" replies, over Modbus RTU its model probe) made into
// a result row by BuildResultRow, and that row double-clicked. The row lists the model under its
// listed name ("4" and the model's name without its first character: 6363 as 4363), so a family
// whose name test does not take that name opens nothing, and the test names the dialog.
// The rack's slot dialogs own no line and no row of the list: the rack's main unit opens them.
#include "EveryDialog.h"

#include "AsciiCommand.h"
#include "Clock.h"
#include "HexText.h"
#include "ModelProbe.h"
#include "ModuleDialogs.h"
#include "SearchWindow.h"
#include "SimLink.h"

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

class EveryListedDialog : public ::testing::TestWithParam<SDialogRow> {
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

    // What the search hands its result list for the row's module.
    SFoundModule Found()
    {
        CSimModule& module = m_bus.Module(0);
        BYTE address = module.Address();
        std::string baud = std::to_string(module.Baud());
        if (GetParam().eLink == ELinkKind::Ascii) {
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

    CScopedVirtualClock m_clock;
    CSimBus m_bus;
    CScopedSimLink m_link{m_bus};
    search_test::CSearchWindow m_window{search_test::SettingsText('0', "00010000", '0', '0')};
};

TEST_P(EveryListedDialog, OpensFromItsSearchRow)
{
    const SDialogRow& row = GetParam();
    m_bus.Load(row.bus);
    ResultRow listed = BuildResultRow(Found());
    std::unique_ptr<CDialog> expected = CreateModuleDialog(row.name);
    ASSERT_NE(expected, nullptr);
    std::vector<std::type_index> opened;
    std::vector<std::string> captions;
    ui::CModalDriver driver([&](CDialog& dlg) {
        opened.emplace_back(typeid(dlg));
        captions.push_back(dlg.GetWindowText());
    });
    int item = m_window.AddRow(listed);
    ASSERT_TRUE(ui::DoubleClickRow(m_window.Dlg(), IDC_RESULT_LIST, item));
    EXPECT_EQ(opened, std::vector<std::type_index>{typeid(*expected)})
        << row.name << " listed as " << listed[kColModule] << " over " << listed[kColProtocol]
        << " opened " << captions.size() << " dialog(s)"
        << (captions.empty() ? "" : ", the first captioned " + captions.front());
}

INSTANTIATE_TEST_SUITE_P(, EveryListedDialog, ::testing::ValuesIn(ListedRows()), DialogRowName);

} // namespace
