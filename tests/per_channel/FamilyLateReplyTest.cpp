// The dialogs of the per-channel engines and of the RTD and thermocouple families when every reply
// of their module comes after its time-out, from 1.2 to 2.9 time-outs after its request went out
// (a short opening time-out first where the dialog has one): the line waits out each miss, so no
// reply is taken by a request it does not answer, and the dialog shows and sends exactly what it
// does while the module is silent, from the opening on and after the module's values changed.
#include "EveryDialog.h"

#include "LateLine.h"
#include "ModuleDialogs.h"
#include "ScreenTexts.h"

#include <set>

namespace {

const std::set<std::string> kFamily = {
    "CM6307p",
    "CM6307pModbus",
    "CM6300Modbus",
    "CM6309x",
    "CM6380",
    "CM63828p",
    "CM6382p",
    "CM6382pModbus",
    "CM6382TModbus",
    "CM6381p",
    "CM6386",
    "CM6386Modbus",
    "CM6386P",
    "CM6386PModbus",
    // The analog-input dialogs built on the per-channel engines.
    "CM6384P",
    "CM6384pModbus",
};

// The family's rows, and those of its dialogs' other models.
std::vector<SDialogRow> FamilyRows()
{
    std::vector<SDialogRow> rows;
    for (const SDialogRow& row : EveryDialogRows()) {
        if (kFamily.contains(row.name)) rows.push_back(row);
    }
    for (const SDialogRow& row : OtherChannelCountRows()) {
        if (kFamily.contains(row.name)) rows.push_back(row);
    }
    return rows;
}

const double kLatenesses[] = {1.2, 1.9, 2.0, 2.1, 2.5, 2.9};

struct SRun {
    std::vector<std::string> screen;
    std::vector<std::string> requests;
};

class FamilyLateReply : public CEveryDialogTest {
protected:
    // The dialog runs; the module answers every request late (lateness), or not at all (none),
    // from the opening on, or only once the dialog ran well and the module's values changed.
    SRun Run(std::optional<double> lateness, bool fromOpening)
    {
        m_bus = CSimBus{};
        RestartClock();
        m_boxes.m_boxes.clear();
        CLateLine line(lateness.value_or(kLateness));
        auto answerSo = [&] {
            if (lateness) line.SetLate(true);
            for (size_t i = 0; !lateness && i < m_bus.Count(); ++i)
                m_bus.Module(i).Faults().nSilentAfter = 0;
        };
        Prepare(GetParam());
        if (fromOpening) answerSo();
        std::unique_ptr<CDialog> dlg = CreateModuleDialog(GetParam().name);
        dlg->Create(GetParam().nTemplate);
        Tick(*dlg, 8);
        if (!fromOpening) {
            ChangeModuleValues();
            answerSo();
        }
        TakeRequests();
        Tick(*dlg, 20);
        SRun run{ScreenTexts(*dlg), TakeRequests()};
        for (const std::string& box : m_boxes.Texts()) run.screen.push_back("box: " + box);
        if (dlg->IsRunning()) dlg->OnCancel();
        CloseLine();
        return run;
    }
};

TEST_P(FamilyLateReply, ShowsAndSendsWhatSilenceDoes)
{
    for (bool fromOpening : {true, false}) {
        SCOPED_TRACE(fromOpening ? "late from the opening" : "late after a good start");
        SRun silent = Run(std::nullopt, fromOpening);
        for (double lateness : kLatenesses) {
            SCOPED_TRACE(lateness);
            SRun late = Run(lateness, fromOpening);
            EXPECT_EQ(late.screen, silent.screen) << "a reply was taken after its time-out";
            EXPECT_EQ(late.requests, silent.requests)
                << "a reply after its time-out changed a request";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(, FamilyLateReply, ::testing::ValuesIn(FamilyRows()), DialogRowModelName);

} // namespace
