// What every dialog shows when its module's replies go wrong after the dialog opened: a reply to
// a reading poll that is cut short, padded, of another lead, from another address or the reply of
// another request (of another form than the poll's own), a Modbus exception to a read, and (with
// the checksum on) a reply whose checksum digits are missing or wrong are each a missed exchange,
// shown exactly as silence is shown. The modules' values change as the spoiling starts, so a
// dialog that took a spoilt reply cannot show what silence shows by chance.
#include "EveryDialog.h"

#include "ModuleDialogs.h"
#include "ScreenTexts.h"
#include "SpoiltLine.h"
#include "WireRequests.h"

#include <map>
#include <optional>
#include <set>
#include <sstream>

namespace {

using Prefixes = std::vector<std::string>;

// The reading polls of every ASCII dialog, by the start of their requests (none: the dialog reads
// only when asked). The rack's main units read only as they open (ReadsOnlyAtOpening): their
// opening reads stand for them.
const std::map<std::string, Prefixes>& AsciiPolls()
{
    static const std::map<std::string, Prefixes> polls = {
        {"CM63508", {"#01"}},
        {"CM6363", {"#0A", "$0A", "@0A", "~0A"}},
        {"CM6380", {"#17", "$17A"}},
        {"CM6309x", {"#13", "$13A"}},
        {"CM6307p", {"#01"}},
        {"CM6382p", {"#01"}},
        {"CM63828p", {"#01"}},
        {"CM6384", {"#01"}},
        {"CM6387", {"#06", "$066", "@06DI"}},
        {"CM6384P", {"#01"}},
        {"CM6386", {"#10"}},
        {"CM6386P", {"#01"}},
        {"CM6381p", {"#01"}},
        {"CM6359", {"$016"}},
        {"CM6359p", {"$076C", "$07I"}},
        {"CM6373", {"$016", "#01"}},
        {"CV1333E", {"$50"}},
        {"CV1327", {"$50S06"}},
        {"CV1359", {"$50S1C06", "$50S1C16", "$50S1C26", "$50S1C36"}},
        {"CV1300", {"#50S1C"}},
        {"CV1384H", {"#50S3"}},
    };
    return polls;
}

bool IsPoll(const std::string& request, const Prefixes& prefixes)
{
    for (const std::string& p : prefixes) {
        if (request.starts_with(p)) return true;
    }
    return false;
}

std::vector<SDialogRow> RowsOfLink(ELinkKind link)
{
    std::vector<SDialogRow> rows;
    for (const SDialogRow& row : EveryDialogRows()) {
        if (row.eLink == link) rows.push_back(row);
    }
    return rows;
}

TEST(EveryPollReplyDialog, EveryAsciiDialogNamesItsPolls)
{
    std::vector<std::string> missing;
    for (const SDialogRow& row : RowsOfLink(ELinkKind::Ascii)) {
        if (!AsciiPolls().contains(row.name)) missing.push_back(row.name);
    }
    EXPECT_EQ(missing, std::vector<std::string>{}) << "dialogs without an entry in AsciiPolls";
}

class CSpoiltReplyFixture : public CEveryDialogTest {
protected:
    // The screen and message boxes after the dialog ran well for a while, then the chosen
    // requests' replies were spoilt so (none: left as the module gives them) for some ticks (from
    // the start where it reads only then). The modules' values change as the spoiling starts, so
    // a dialog that takes a spoilt reply shows other values than one that keeps what it had;
    // where the spoiling starts with the opening, no value came before it.
    std::vector<std::string> ScreenWith(const SDialogRow& row, std::optional<ESpoil> spoil,
                                        const CSpoiltLine::Choice& choice)
    {
        m_bus = CSimBus{};
        RestartClock();
        m_boxes.m_boxes.clear();
        std::optional<CSpoiltLine> line;
        auto startSpoiling = [&] {
            if (spoil) line.emplace(*spoil, choice);
        };
        const bool fromOpening = ReadsOnlyAtOpening(row);
        if (fromOpening) startSpoiling();
        std::unique_ptr<CDialog> dlg = Open(row);
        Tick(*dlg, 8);
        if (!fromOpening) {
            ChangeModuleValues();
            startSpoiling();
        }
        Tick(*dlg, 10);
        std::vector<std::string> screen = ScreenTexts(*dlg);
        if (line) {
            EXPECT_GT(line->Spoilt(), 0) << "no request was spoilt";
        }
        line.reset();
        for (const std::string& box : m_boxes.Texts()) screen.push_back("box: " + box);
        if (dlg->IsRunning()) dlg->OnCancel();
        CloseLine();
        return screen;
    }
    void ExpectEachAsSilence(const SDialogRow& row, const std::vector<ESpoil>& spoils,
                             const CSpoiltLine::Choice& choice)
    {
        std::vector<std::string> silent = ScreenWith(row, ESpoil::Silent, choice);
        ExpectGoodRepliesShowOtherThanSilence(ScreenWith(row, std::nullopt, choice), silent);
        for (ESpoil spoil : spoils) {
            SCOPED_TRACE(SpoilName(spoil));
            EXPECT_EQ(ScreenWith(row, spoil, choice), silent);
        }
    }
};

// ---- readings: ASCII polls

class EveryPollReply : public CSpoiltReplyFixture {};

// The dialogs whose polls take a reply that carries only the first of the registers asked for:
// the reply of a read of fewer registers has the form of such a reply.
const std::set<std::string> kTakesRepliesInPart = {"CM63508"};

// The polls whose module's reply may take a form the table spoils, so that it is the poll's own:
// the 4387's "@AADI" has no fixed length (padding follows the places read), and the 6373 answers
// its status without its address (another module's reply reads as its own).
struct STakenForm {
    const char* pszPoll;
    ESpoil eSpoil;
};
const std::map<std::string, STakenForm> kFormsTaken = {
    {"CM6387", {"@06DI", ESpoil::Padded}},
    {"CM6373", {"$016", ESpoil::OtherAddress}},
};

// A stale reply (the reply to the last request of another text) comes in time: a dialog can tell
// it from a poll's own only by its form. Where it has the poll's own form (the same read of another
// channel, or another read of the same shape), nothing tells it apart, and the poll gets none.
TEST_P(EveryPollReply, AReplyOfAnotherShapeShowsAsSilence)
{
    const Prefixes& polls = EntryOf(AsciiPolls(), "AsciiPolls", GetParam().name);
    auto isPoll = [&polls](const std::string& r) { return IsPoll(r, polls); };
    std::vector<ESpoil> spoils = {ESpoil::Cut, ESpoil::Padded, ESpoil::OtherLead,
                                  ESpoil::OtherAddress};
    if (!kTakesRepliesInPart.contains(GetParam().name))
        spoils.push_back(ESpoil::StaleOfAnotherForm);
    auto taken = kFormsTaken.find(GetParam().name);
    if (taken == kFormsTaken.end()) {
        ExpectEachAsSilence(GetParam(), spoils, isPoll);
        return;
    }
    std::erase(spoils, taken->second.eSpoil);
    ExpectEachAsSilence(GetParam(), spoils, isPoll);
    std::string taker = taken->second.pszPoll;
    ExpectEachAsSilence(GetParam(), {taken->second.eSpoil},
                        [&](const std::string& r) { return isPoll(r) && !r.starts_with(taker); });
}

INSTANTIATE_TEST_SUITE_P(, EveryPollReply,
                         ::testing::ValuesIn(RowsWhere(
                             AsciiPolls(), [](const Prefixes& polls) { return !polls.empty(); })),
                         DialogRowName);
// The dialogs' other channel counts, the one-channel models among them.
INSTANTIATE_TEST_SUITE_P(ChannelCounts, EveryPollReply,
                         ::testing::ValuesIn(OtherChannelCountRows()), DialogRowModelName);

// ---- Modbus exceptions

class EveryModbusException : public CSpoiltReplyFixture {};

TEST_P(EveryModbusException, AnExceptionToEveryReadShowsAsSilence)
{
    ExpectEachAsSilence(GetParam(), {ESpoil::Refused}, IsRtuReadRequest);
}

// The dialogs whose exception the modules' documentation tells apart from silence, each shown by
// its own test: a refused register read empties the 4386's and the 4384's fields, and the power
// meter's group boxes, where silence keeps them until the read is given up (the module said it
// has no value to give); the rack window's refused slot table read is the unit's answer, and no
// "Initialize Error!" follows it.
const std::set<std::string> kExceptionIsAnAnswer = {"CM6384Modbus", "CM6386Modbus", "CV1333M",
                                                    "CM6530rtu"};

std::vector<SDialogRow> ExceptionRows()
{
    std::vector<SDialogRow> rows = RowsOfLink(ELinkKind::Rtu);
    std::erase_if(rows,
                  [](const SDialogRow& row) { return kExceptionIsAnAnswer.contains(row.name); });
    return rows;
}

INSTANTIATE_TEST_SUITE_P(, EveryModbusException, ::testing::ValuesIn(ExceptionRows()),
                         DialogRowName);

// ---- the checksum

std::vector<SDialogRow> ChecksumRows()
{
    std::vector<SDialogRow> rows;
    for (const SDialogRow& row : RowsOfLink(ELinkKind::Ascii)) rows.push_back(WithChecksum(row));
    return rows;
}

class EveryChecksumReply : public CSpoiltReplyFixture {};

TEST_P(EveryChecksumReply, AReplyWithoutItsDigitsOrWithWrongOnesShowsAsSilence)
{
    auto every = [](const std::string&) { return true; };
    ExpectEachAsSilence(GetParam(), {ESpoil::NoDigits, ESpoil::WrongDigits}, every);
}

INSTANTIATE_TEST_SUITE_P(, EveryChecksumReply, ::testing::ValuesIn(ChecksumRows()), DialogRowName);

} // namespace
