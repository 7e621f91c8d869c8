// What every dialog shows once a read its module answered is refused for good, or goes unanswered
// for good: what the read fed shows what it shows when the read was never answered (lamps in their
// unread look, fields blank or failed), never the value from before; and once the module answers
// the read again, it comes back and shows.
#include "EveryDialog.h"

#include "ModuleDialogs.h"
#include "ScreenTexts.h"
#include "SpoiltLine.h"

#include <climits>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <vector>

namespace {

// Ticks of a dialog's life before a read is lost, and after.
constexpr int kBefore = 16;
constexpr int kAfter = 24;

class EveryLostRead : public CEveryDialogTest {
protected:
    struct SRun {
        std::vector<std::string> screen;
        std::vector<std::string> requests; // after the first kBefore ticks
        std::vector<std::string> back;     // the screen once the module answers again
        std::vector<std::string> backRequests;
    };
    // The dialog runs kBefore + kAfter ticks, its modules' values standing still; the read is
    // spoilt with spoil from the tick given on (never: -1), and answered again after.
    SRun Run(const std::string& read, ESpoil spoil, int from)
    {
        m_bus = CSimBus{};
        RestartClock();
        m_bus.HoldTime(GetTickCount());
        m_boxes.m_boxes.clear();
        SRun run;
        std::unique_ptr<CDialog> dlg;
        {
            std::optional<CSpoiltLine> line;
            auto spoilFrom = [&](int tick) {
                if (tick == from) line.emplace(spoil, read, INT_MAX);
            };
            spoilFrom(0);
            dlg = Open(GetParam());
            for (int tick = 0; tick < kBefore + kAfter; ++tick) {
                if (tick == kBefore) TakeRequests();
                if (tick > 0) spoilFrom(tick);
                Tick(*dlg);
            }
            run.screen = ScreenByWidget(*dlg);
            run.requests = TakeRequests();
        }
        // The module answers the read again: within six seconds it is asked and shows.
        int period = static_cast<int>(dlg->TimerPeriod(kPollTimer));
        if (period > 0) Tick(*dlg, 6000 / period);
        run.back = ScreenByWidget(*dlg);
        run.backRequests = TakeRequests();
        if (dlg->IsRunning()) dlg->OnCancel();
        CloseLine();
        return run;
    }
};

std::string Fields(const std::set<size_t>& fields, const std::vector<std::string>& screen)
{
    std::ostringstream text;
    for (size_t i : fields) text << " [" << i << "] \"" << screen[i] << "\"";
    return text.str();
}

// Every read the dialog asks again while it runs, refused for good, then silent for good, after
// the module answered it: the fields it feeds (those that differ between a run where it is
// answered and one where it never is) show what they show when it never was. Once the module
// answers it again, it goes out and its fields show what a run that answers shows.
TEST_P(EveryLostRead, ShowsWhatANeverAnsweredReadShowsUntilItIsAnsweredAgain)
{
    SRun good = Run("", ESpoil::Silent, -1);
    std::set<std::string> reads(good.requests.begin(), good.requests.end());
    ASSERT_FALSE(reads.empty()) << "the dialog asks nothing while it runs";
    for (ESpoil spoil : {ESpoil::Refused, ESpoil::Silent}) {
        for (const std::string& read : reads) {
            SCOPED_TRACE(std::string(SpoilName(spoil)) + " \"" + read + "\"");
            SRun never = Run(read, spoil, 0);
            std::set<size_t> fed;
            for (size_t i = 0; i < good.screen.size(); ++i) {
                if (good.screen[i] != never.screen[i]) fed.insert(i);
            }
            SRun lost = Run(read, spoil, kBefore);
            ASSERT_EQ(lost.screen.size(), good.screen.size());
            std::set<size_t> kept;
            for (size_t i : fed) {
                if (lost.screen[i] != never.screen[i]) kept.insert(i);
            }
            EXPECT_TRUE(kept.empty())
                << "still shown after the read was lost:" << Fields(kept, lost.screen)
                << "; never answered:" << Fields(kept, never.screen);
            std::set<size_t> missing;
            for (size_t i : fed) {
                if (lost.back[i] != good.back[i]) missing.insert(i);
            }
            EXPECT_TRUE(missing.empty())
                << "not back once the module answers:" << Fields(missing, lost.back)
                << "; answered:" << Fields(missing, good.back);
        }
    }
}

// The dialogs where a read never answered keeps other reads' fields from showing at all, where
// once answered and then lost it does not: the values of those other reads still stand (the module
// never took them back). The 4359's reading starts again at channel 0 after a miss, so a channel
// lost keeps the channels after it from being read; the 4363's first alarm mode reported decides
// which alarm controls are in use for good. Their own tests show each read's fields.
const std::set<std::string> kReadsThatHideOthers = {"CM6359", "CM6363"};

// Every dialog that reads while it runs (the rack's main units read only as they open).
std::vector<SDialogRow> RunningRows()
{
    std::vector<SDialogRow> rows = EveryDialogRows();
    std::erase_if(rows, [](const SDialogRow& row) {
        return ReadsOnlyAtOpening(row) || kReadsThatHideOthers.contains(row.name);
    });
    return rows;
}

INSTANTIATE_TEST_SUITE_P(, EveryLostRead, ::testing::ValuesIn(RunningRows()), DialogRowName);

} // namespace
