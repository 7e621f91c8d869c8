// Every reply the modules' documentation quotes is read as it shows it: each row goes through its
// dialog on the simulated line (QuotedReplies.h), an ASCII one also from a module whose checksum
// is on, with its digits. And every read a dialog needs before it goes on, answered by a reply of
// the right lead and address that no reader takes, is asked three times at most; the dialog then
// goes on, and a write asked meanwhile goes out.
#include "QuotedReplies.h"

#include "AsciiCommand.h"
#include "EveryDialog.h"
#include "ModuleDialogs.h"
#include "QuotedLine.h"
#include "SpoiltLine.h"
#include "WriteFaults.h"

#include <algorithm>
#include <cctype>

namespace {

template <class Row> std::string RowName(const Row& row, const char* form = "")
{
    std::string name = row.dialog + "_" + row.name + form;
    std::erase_if(name,
                  [](char c) { return !std::isalnum(static_cast<unsigned char>(c)) && c != '_'; });
    return name;
}

// The every-dialog row of a family's row, with its own module where it names one.
template <class Row> SDialogRow DialogRowOf(const Row& row)
{
    const std::vector<SDialogRow>& rows = EveryDialogRows();
    auto it = std::find_if(rows.begin(), rows.end(),
                           [&](const SDialogRow& r) { return r.name == row.dialog; });
    EXPECT_NE(it, rows.end()) << row.dialog;
    if (it == rows.end()) return rows.front();
    SDialogRow dialog = *it;
    if (!row.bus.empty()) dialog.bus = row.bus;
    if (!row.model.empty()) {
        if (!dialog.rack[0].empty() && !dialog.pBlock) {
            dialog.rack[kModule] = row.model;
        } else {
            dialog.block[kModule] = row.model;
        }
    }
    return dialog;
}

// ---- the quoted replies

struct SQuotedRun {
    SQuotedReply reply;
    bool bChecksum = false;
    std::string strName;
};

void PrintTo(const SQuotedRun& run, std::ostream* os)
{
    *os << run.strName;
}

std::vector<SQuotedRun> QuotedRuns()
{
    std::vector<SQuotedRun> runs;
    for (auto family :
         {AnalogInputQuotedReplies, PerChannelAndRtdQuotedReplies, AnalogOutputQuotedReplies,
          DioCounterPowerQuotedReplies, RackQuotedReplies}) {
        for (const SQuotedReply& reply : family()) {
            runs.push_back({reply, false, RowName(reply)});
            bool ascii = DialogRowOf(reply).eLink == ELinkKind::Ascii;
            if (ascii && !reply.bNoChecksumForm)
                runs.push_back({reply, true, RowName(reply, "_checksum")});
        }
    }
    return runs;
}

TEST(EveryQuotedReplyTable, NamesEachRowOnce)
{
    std::set<std::string> names;
    for (const SQuotedRun& run : QuotedRuns())
        EXPECT_TRUE(names.insert(run.strName).second) << run.strName;
}

class EveryQuotedReply : public CEveryDialogFixture,
                         public ::testing::WithParamInterface<SQuotedRun> {};

TEST_P(EveryQuotedReply, ShowsAsTheDocumentationShowsIt)
{
    const SQuotedRun& run = GetParam();
    const SQuotedReply& quoted = run.reply;
    SDialogRow row = DialogRowOf(quoted);
    if (!quoted.format.empty()) row.block[kFormat] = quoted.format;
    std::string reply = quoted.reply;
    if (run.bChecksum) {
        row = WithChecksum(row);
        reply += AppendChecksum(reply);
    }
    Prepare(row);
    // In place from the start: an opening read's reply is quoted too.
    CQuotedLine line(quoted.request, reply, quoted.times, quoted.after);
    std::unique_ptr<CDialog> dlg = CreateModuleDialog(row.name);
    ASSERT_NE(dlg, nullptr);
    dlg->Create(row.nTemplate);
    Tick(*dlg, kStartupTicks);
    if (quoted.press) quoted.press(*dlg);
    Tick(*dlg, quoted.ticks);
    EXPECT_GT(line.Given(), 0) << "the request went out and got the reply";
    EXPECT_EQ(quoted.shown(*dlg), quoted.expected);
    if (dlg->IsRunning()) dlg->OnCancel();
}

// Rows come from each family's file; a family may list none yet.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(EveryQuotedReply);
INSTANTIATE_TEST_SUITE_P(, EveryQuotedReply, ::testing::ValuesIn(QuotedRuns()),
                         [](const ::testing::TestParamInfo<SQuotedRun>& info) {
                             return info.param.strName;
                         });

// ---- the reads a dialog needs, answered by misfits

std::vector<SNeededRead> NeededReads()
{
    std::vector<SNeededRead> reads;
    for (auto family : {AnalogInputNeededReads, PerChannelAndRtdNeededReads,
                        AnalogOutputNeededReads, DioCounterPowerNeededReads, RackNeededReads}) {
        for (SNeededRead& read : family()) reads.push_back(std::move(read));
    }
    return reads;
}

TEST(EveryNeededReadTable, NamesEachRowOnce)
{
    std::set<std::string> names;
    for (const SNeededRead& read : NeededReads())
        EXPECT_TRUE(names.insert(RowName(read)).second) << RowName(read);
}

class EveryNeededRead : public CEveryDialogFixture,
                        public ::testing::WithParamInterface<SNeededRead> {};

TEST_P(EveryNeededRead, IsAskedThreeTimesAtMostAndTheDialogGoesOn)
{
    const SNeededRead& read = GetParam();
    SDialogRow row = DialogRowOf(read);
    Prepare(row);
    std::vector<std::string> wire;
    {
        CMisfitLine line(read.request, read.misfit);
        std::unique_ptr<CDialog> dlg = CreateModuleDialog(row.name);
        ASSERT_NE(dlg, nullptr);
        dlg->Create(row.nTemplate);
        Tick(*dlg, kStartupTicks);
        if (read.press) {
            read.press(*dlg);
            Tick(*dlg, 4);
        }
        if (read.write) read.write(*dlg);
        Tick(*dlg, 30);
        wire = TakeRequests();
        if (dlg->IsRunning()) dlg->OnCancel();
    }
    auto isRead = [&](const std::string& r) { return r.starts_with(read.request); };
    auto isNext = [&](const std::string& r) { return r.starts_with(read.next); };
    long sends = std::ranges::count_if(wire, isRead);
    ASSERT_GT(sends, 0) << "the read went out";
    int inRow = 0;
    int most = 0;
    for (const std::string& r : wire) {
        if (isNext(r)) inRow = 0;
        if (isRead(r)) most = std::max(most, ++inRow);
    }
    // Each misfit is met by asking again, up to the bound; a read of the cycle may also wait.
    if (read.bOnce) {
        EXPECT_EQ(sends, kMostSends) << "asked again after each misfit, and no more";
    } else {
        EXPECT_LE(most, kMostSends) << "asked again and again";
    }
    auto lastRead = std::ranges::find_if(wire.rbegin(), wire.rend(), isRead).base();
    EXPECT_TRUE(std::any_of(lastRead, wire.end(), isNext) || !read.bOnce)
        << "the dialog went on after the read";
    EXPECT_TRUE(std::ranges::any_of(wire, isNext)) << "the dialog went on";
    if (read.write) {
        EXPECT_TRUE(std::ranges::any_of(wire, [&](const std::string& r) {
            return r.starts_with(read.writeRequest);
        })) << "the write asked meanwhile went out";
    }
}

GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(EveryNeededRead);
INSTANTIATE_TEST_SUITE_P(, EveryNeededRead, ::testing::ValuesIn(NeededReads()),
                         [](const ::testing::TestParamInfo<SNeededRead>& info) {
                             return RowName(info.param);
                         });

} // namespace
