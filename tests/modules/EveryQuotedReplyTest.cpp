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

// ---- the reads a dialog needs, left unanswered

// How a needed read goes unanswered, every time, while every other request is answered. A refusal
// is the module's answer, but it reports nothing: the read comes back like a lost one.
struct SReadFault {
    const char* pszName;
    ESpoil eSpoil; // a lone CR is an ASCII fault: over Modbus RTU it is silence
};

constexpr SReadFault kReadFaults[] = {
    {"misfit", ESpoil::Misfit}, {"silent", ESpoil::Silent},   {"late", ESpoil::Late},
    {"blank", ESpoil::Blank},   {"refused", ESpoil::Refused},
};

struct SNeededReadRun {
    SNeededRead read;
    SReadFault fault;
    std::string strName;
};

void PrintTo(const SNeededReadRun& run, std::ostream* os)
{
    *os << run.strName;
}

std::vector<SNeededReadRun> NeededReadRuns()
{
    std::vector<SNeededReadRun> runs;
    for (auto family : {AnalogInputNeededReads, PerChannelAndRtdNeededReads,
                        AnalogOutputNeededReads, DioCounterPowerNeededReads, RackNeededReads}) {
        for (SNeededRead& read : family()) {
            bool ascii = DialogRowOf(read).eLink == ELinkKind::Ascii;
            for (const SReadFault& fault : kReadFaults) {
                if (fault.eSpoil == ESpoil::Blank && !ascii) continue;
                runs.push_back({read, fault, RowName(read, "_") + fault.pszName});
            }
        }
    }
    return runs;
}

TEST(EveryNeededReadTable, NamesEachRowOnce)
{
    std::set<std::string> names;
    for (const SNeededReadRun& run : NeededReadRuns())
        EXPECT_TRUE(names.insert(run.strName).second) << run.strName;
}

class EveryNeededRead : public CEveryDialogFixture,
                        public ::testing::WithParamInterface<SNeededReadRun> {};

// The fault on the read for the whole run of the line's life.
class CUnansweredRead {
public:
    CUnansweredRead(const SNeededRead& read, ESpoil spoil)
    {
        if (spoil == ESpoil::Misfit)
            m_misfit.emplace(read.request, read.misfit);
        else
            m_spoilt.emplace(spoil, read.request, INT_MAX);
    }

private:
    std::optional<CMisfitLine> m_misfit;
    std::optional<CSpoiltLine> m_spoilt;
};

// A read the dialog needs, left unanswered every time while the module answers the rest, goes out
// three times in a row at most (once, when refused); the dialog goes on, and a write asked
// meanwhile goes out. A read the dialog makes once comes back once the module answers another
// request, then at most once every 5 s. Once the module answers it again, its values are back
// within 6 s.
TEST_P(EveryNeededRead, IsAskedThreeTimesInARowAtMostThenComesBack)
{
    const SNeededRead& read = GetParam().read;
    const SReadFault& fault = GetParam().fault;
    SDialogRow row = DialogRowOf(read);
    Prepare(row);
    auto isRead = [&](const std::string& r) { return r.starts_with(read.request); };
    auto isNext = [&](const std::string& r) { return r.starts_with(read.next); };
    std::unique_ptr<CDialog> dlg = CreateModuleDialog(row.name);
    ASSERT_NE(dlg, nullptr);
    std::vector<std::string> wire;
    int faultTicks = 0;
    int period = 0;
    {
        CUnansweredRead line(read, fault.eSpoil);
        dlg->Create(row.nTemplate);
        Tick(*dlg, kStartupTicks);
        period = static_cast<int>(dlg->TimerPeriod(kPollTimer));
        ASSERT_GT(period, 0);
        // Twelve seconds of ticks, as the timer gives them.
        faultTicks = std::max(40, 12000 / period);
        if (read.press) {
            read.press(*dlg);
            Tick(*dlg, 4);
        }
        if (read.write) read.write(*dlg);
        Tick(*dlg, faultTicks);
        wire = TakeRequests();
    }
    long sends = std::ranges::count_if(wire, isRead);
    ASSERT_GT(sends, 0) << "the read went out";
    int inRow = 0;
    int most = 0;
    // A refusal is an answer: another request after it starts the count again.
    bool refused = fault.eSpoil == ESpoil::Refused;
    for (const std::string& r : wire) {
        if (isNext(r) || (refused && !isRead(r))) inRow = 0;
        if (isRead(r)) most = std::max(most, ++inRow);
    }
    EXPECT_LE(most, kMostSends) << "asked again and again";
    if (read.bOnce) {
        EXPECT_GE(sends, kMostSends) << "asked again after each miss";
        // Three, one more once the module answered another request, then one every 5 s.
        long bound = kMostSends + 2 + static_cast<long>(faultTicks) * period / 5000;
        EXPECT_LE(sends, bound) << "a lost read comes back once every 5 s at most";
    }
    EXPECT_TRUE(std::ranges::any_of(wire, isNext)) << "the dialog went on";
    if (read.write) {
        EXPECT_TRUE(std::ranges::any_of(wire, [&](const std::string& r) {
            return r.starts_with(read.writeRequest);
        })) << "the write asked meanwhile went out";
    }
    // The fault ends: within six seconds of good replies the read is answered again.
    Tick(*dlg, 6000 / period);
    EXPECT_TRUE(std::ranges::any_of(TakeRequests(), isRead)) << "the lost read came back";
    if (read.shown) {
        EXPECT_EQ(read.shown(*dlg), read.expected) << "its values are back";
    }
    if (dlg->IsRunning()) dlg->OnCancel();
}

GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(EveryNeededRead);
INSTANTIATE_TEST_SUITE_P(, EveryNeededRead, ::testing::ValuesIn(NeededReadRuns()),
                         [](const ::testing::TestParamInfo<SNeededReadRun>& info) {
                             return info.param.strName;
                         });

// ---- the writes built from a read, with the read never answered

std::vector<SWriteFromRead> WritesFromReads()
{
    std::vector<SWriteFromRead> writes;
    for (auto family :
         {AnalogInputWritesFromReads, PerChannelAndRtdWritesFromReads, AnalogOutputWritesFromReads,
          DioCounterPowerWritesFromReads, RackWritesFromReads}) {
        for (SWriteFromRead& write : family()) writes.push_back(std::move(write));
    }
    return writes;
}

TEST(EveryWriteFromAReadTable, NamesEachRowOnce)
{
    std::set<std::string> names;
    for (const SWriteFromRead& write : WritesFromReads())
        EXPECT_TRUE(names.insert(RowName(write)).second) << RowName(write);
}

class EveryWriteFromARead : public CEveryDialogFixture,
                            public ::testing::WithParamInterface<SWriteFromRead> {};

// What was never read is never written: the operator's write, asked while the read it is built
// from has never been answered, leaves the module as it was.
TEST_P(EveryWriteFromARead, ChangesNothingTheModuleDidNotReport)
{
    const SWriteFromRead& write = GetParam();
    SDialogRow row = DialogRowOf(write);
    Prepare(row);
    CSpoiltLine silent(ESpoil::Silent, write.read, INT_MAX);
    std::unique_ptr<CDialog> dlg = CreateModuleDialog(row.name);
    ASSERT_NE(dlg, nullptr);
    dlg->Create(row.nTemplate);
    Tick(*dlg, kStartupTicks);
    ASSERT_TRUE(write.unchanged(m_bus.Module(0))) << "the module as it was before the press";
    write.press(*dlg);
    Tick(*dlg, 12);
    EXPECT_GT(silent.Spoilt(), 0) << "the read went out";
    EXPECT_TRUE(write.unchanged(m_bus.Module(0)));
    if (dlg->IsRunning()) dlg->OnCancel();
}

GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(EveryWriteFromARead);
INSTANTIATE_TEST_SUITE_P(, EveryWriteFromARead, ::testing::ValuesIn(WritesFromReads()),
                         [](const ::testing::TestParamInfo<SWriteFromRead>& info) {
                             return RowName(info.param);
                         });

} // namespace
