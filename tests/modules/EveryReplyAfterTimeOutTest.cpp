// What every dialog does when its module's replies come after their time-out, each arriving 1.2 to
// 2.9 time-outs after its request went out (with jitter, with bytes that take their time, or cut
// at the time-out with the rest late), when the dialog's next request may be out already: no
// reply is taken by a request it does not answer, so the dialog shows and sends exactly what it
// does while the module is silent, from the opening on (a short opening time-out first) and after
// a good start. And a read the module leaves unanswered for good keeps no other read's values
// from showing.
#include "EveryDialog.h"

#include "LateLine.h"
#include "ModuleDialogs.h"
#include "ScreenTexts.h"
#include "SpoiltLine.h"
#include "Strings.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>

namespace {

// How the modules answer once their values have changed.
enum class EReplies {
    InTime,
    None, // they are silent
    Late, // every reply comes lateness time-outs after its request
};

// How late the replies come: when each starts to arrive and how long its bytes take, from its
// request's time-out.
struct SLateness {
    std::string strName = "1.5";
    CLateReplies<std::string>::Delay delay = Times(kLateness);
    CLateReplies<std::string>::Delay spread = {};

    static CLateReplies<std::string>::Delay Times(double lateness)
    {
        return [lateness](WORD timeoutMs) { return static_cast<DWORD>(lateness * timeoutMs); };
    }
};

std::vector<SLateness> Latenesses()
{
    std::vector<SLateness> all;
    for (double lateness : {1.2, 1.5, 1.9, 2.0, 2.1, 2.5, 2.9})
        all.push_back({Format("%.1f", lateness), SLateness::Times(lateness)});
    all.push_back({"1.9 to 2.9, each its own", [n = 0](WORD timeoutMs) mutable {
                       return static_cast<DWORD>((1.9 + 0.25 * (n++ % 5)) * timeoutMs);
                   }});
    all.push_back({"2.9, its bytes over 20 ms", SLateness::Times(2.9), [](WORD) { return 20u; }});
    all.push_back(
        {"cut at the time-out, the rest by 2.2", SLateness::Times(0.8), SLateness::Times(1.4)});
    return all;
}

// What a run showed (fields, lists, boxes) and sent from the change on.
struct SRun {
    std::vector<std::string> screen;
    std::vector<std::string> requests;
};

class EveryReplyAfterTimeOut : public CEveryDialogTest {
protected:
    // The dialog runs well for a while; then the modules' values change, and from then on they
    // answer so. Or they answer so from the opening on, where a short opening time-out comes first.
    SRun Run(EReplies replies, bool fromOpening, const SLateness& lateness = {})
    {
        m_bus = CSimBus{};
        RestartClock();
        m_boxes.m_boxes.clear();
        CLateLine line(lateness.delay, lateness.spread);
        auto answerSo = [&] {
            if (replies == EReplies::Late) line.SetLate(true);
            for (size_t i = 0; replies == EReplies::None && i < m_bus.Count(); ++i)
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
        Tick(*dlg, 16);
        SRun run{ScreenTexts(*dlg), TakeRequests()};
        for (const std::string& box : m_boxes.Texts()) run.screen.push_back("box: " + box);
        if (dlg->IsRunning()) dlg->OnCancel();
        CloseLine();
        return run;
    }
};

// The late reply of one request, taken by the next, shows its value in another's field (one
// channel's read-back in the next channel's) or makes the dialog send what silence does not: each
// tells from silence, whatever the dialog's pause after an exchange.
TEST_P(EveryReplyAfterTimeOut, ShowsAndSendsWhatSilenceDoes)
{
    // A dialog that reads only as it opens has no good start to change from.
    std::vector<bool> starts = {true};
    if (!ReadsOnlyAtOpening(GetParam())) starts.insert(starts.begin(), false);
    for (bool fromOpening : starts) {
        SCOPED_TRACE(fromOpening ? "from the opening" : "after a good start");
        SRun silent = Run(EReplies::None, fromOpening);
        if (fromOpening == starts.front())
            ExpectGoodRepliesShowOtherThanSilence(Run(EReplies::InTime, fromOpening).screen,
                                                  silent.screen);
        for (const SLateness& lateness : Latenesses()) {
            SCOPED_TRACE(lateness.strName);
            SRun late = Run(EReplies::Late, fromOpening, lateness);
            EXPECT_EQ(late.screen, silent.screen) << "a reply was taken after its time-out";
            EXPECT_EQ(late.requests, silent.requests)
                << "a reply after its time-out changed a request";
        }
    }
}

// Every dialog, and the models of another channel count.
std::vector<SDialogRow> LateReplyRows()
{
    std::vector<SDialogRow> rows = EveryDialogRows();
    std::ranges::copy(OtherChannelCountRows(), std::back_inserter(rows));
    return rows;
}

INSTANTIATE_TEST_SUITE_P(, EveryReplyAfterTimeOut, ::testing::ValuesIn(LateReplyRows()),
                         DialogRowModelName);

// ---- one read unanswered for good

// What a run showed before and after the modules' values changed, and the requests it sent after.
struct SChange {
    std::vector<std::string> before;
    std::vector<std::string> after;
    std::vector<std::string> requests;
};

class EveryUnansweredRead : public CEveryDialogTest {
protected:
    // The dialog runs for a while with the request unanswered (none: every request answered),
    // then the modules' values change and it runs on.
    SChange Run(const std::optional<std::string>& unanswered)
    {
        m_bus = CSimBus{};
        RestartClock();
        std::optional<CSpoiltLine> line;
        if (unanswered) line.emplace(ESpoil::Silent, *unanswered, INT_MAX);
        std::unique_ptr<CDialog> dlg = Open(GetParam());
        Tick(*dlg, 16);
        SChange change{.before = ScreenByWidget(*dlg)};
        ChangeModuleValues();
        TakeRequests();
        Tick(*dlg, 32);
        change.after = ScreenByWidget(*dlg);
        change.requests = TakeRequests();
        if (dlg->IsRunning()) dlg->OnCancel();
        CloseLine();
        return change;
    }
};

// The fields that show no new value after the change: they keep what they showed, or go blank.
std::set<size_t> StillFields(const SChange& change)
{
    std::set<size_t> still;
    for (size_t i = 0; i < change.after.size(); ++i) {
        if (change.after[i] == change.before[i] || change.after[i].empty()) still.insert(i);
    }
    return still;
}

// Each field that shows the modules' new values is fed by its own read. Left unanswered, that read
// keeps its own fields still, and no other: a field that stays still whichever of two reads goes
// unanswered is one that the silence of another read hides (a power meter's group after one never
// answered, the 4359A's channels and inputs after its first value read).
TEST_P(EveryUnansweredRead, KeepsNoOtherReadsValuesFromShowing)
{
    SChange good = Run(std::nullopt);
    std::set<size_t> shown;
    for (size_t i = 0; i < good.after.size(); ++i) {
        if (good.after[i] != good.before[i] && !good.after[i].empty()) shown.insert(i);
    }
    std::set<std::string> reads(good.requests.begin(), good.requests.end());
    ASSERT_FALSE(shown.empty()) << "no field shows the modules' new values";
    std::map<size_t, std::vector<std::string>> stillBy; // each field, by the reads that hide it
    for (const std::string& read : reads) {
        SChange run = Run(read);
        ASSERT_EQ(run.after.size(), good.after.size());
        for (size_t i : StillFields(run)) {
            if (shown.contains(i)) stillBy[i].push_back(read);
        }
    }
    for (const auto& [field, hiders] : stillBy) {
        std::ostringstream names;
        for (const std::string& read : hiders) names << " \"" << read << "\"";
        EXPECT_LE(hiders.size(), 1u)
            << "field " << field << " (\"" << good.after[field]
            << "\") shows nothing new while any of" << names.str() << " goes unanswered";
    }
}

// The rows the rule applies to: every dialog that polls (the rack's main units read only as they
// open).
std::vector<SDialogRow> PollingRows()
{
    std::vector<SDialogRow> rows;
    for (const SDialogRow& row : EveryDialogRows()) {
        if (!ReadsOnlyAtOpening(row)) rows.push_back(row);
    }
    return rows;
}

INSTANTIATE_TEST_SUITE_P(, EveryUnansweredRead, ::testing::ValuesIn(PollingRows()), DialogRowName);

} // namespace
