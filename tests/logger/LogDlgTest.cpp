// The data logger against the simulated bus: the commands a script puts on the wire, the list,
// the report file byte for byte, the counter, and how a run refuses bad input.
#include "LogDlg.h"
#include "Clock.h"
#include "MainFrm.h"
#include "Resource.h"
#include "ScopedHome.h"
#include "SimLink.h"
#include "SimModule.h"
#include "UiDriver.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QTreeWidget>
#include <QWidget>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using D = CLogDlg;
using Strings = std::vector<std::string>;

// Module 1 answers "$012" with "!01080600" and "$01M" with "!016384"; module 2 has its
// checksum on and answers "$022B8" with "!02080640" and its checksum digits "B5".
const std::string kMatch = "1,9600,0,$012,0,0,!01080600,";
const std::string kMismatch = "1,9600,0,$01M,0,0,!019999,";
const std::string kSilent = "1,9600,0,$09M,0,0,!096384,";
// Fields of a script line, in order: port, baud, checksum flag, command, characters cut from the
// reply's front, characters cut from its end, and the reference. For module 2, "$022" goes out as
// "$022B8". The reply "!02080640B5" loses three characters in front ("!02") and two at the end
// ("B5"), which leaves "080640", and that matches the reference. kMismatch's reference differs
// from the module's "!016384". kSilent names address 09, which has no module on the bus.
const std::string kChecksum = "1,9600,1,$022,3,2,080640,";
// The text the list shows for a step that got no reply; the run also uses it for every step of a
// line that never opened.
const std::string kNoReply = "命令没有响应";
// The bytes the report file holds where the list shows kNoReply. The list and the file hold
// different bytes, so report lines are compared against this and never against kNoReply.
const std::string kNoReplyGbk = "\xC3\xFC\xC1\xEE\xC3\xBB\xD3\xD0\xCF\xEC\xD3\xA6";

// Binary mode keeps each CR LF as two bytes. A file that does not exist reads as an empty string,
// not as an error.
std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The temporary stream truncates the file and closes it at the end of the statement, so the bytes
// are on disk before the dialog reads them. Binary mode keeps "\r\n" exactly as given.
void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Whether the process holds a descriptor on the file.
bool IsOpenHere(const std::string& path)
{
    // Each call takes the error_code overload, so a path that cannot be resolved or a descriptor
    // that vanishes during the walk never throws.
    std::error_code error;
    fs::path target = fs::canonical(path, error);
    // Each entry under /proc/self/fd is a symbolic link to the file that descriptor holds. A link
    // equal to the canonical path means the dialog still has the report open.
    for (const auto& entry : fs::directory_iterator("/proc/self/fd", error)) {
        if (fs::read_symlink(entry.path(), error) == target) return true;
    }
    return false;
}

// Report lines: the time stamp (year-month-day hour:minute:second, no leading zeros) is checked
// by pattern and cut off; what follows it must match byte for byte.
Strings ReportLines(const std::string& bytes)
{
    // Example: the line "2025-1-1 1:1:1     old\t\t" matches "2025-1-1 1:1:1", and the suffix kept
    // is "     old\t\t". A stamp written with leading zeros, such as "01", fails the pattern.
    static const std::regex stamp("^[1-9][0-9]{3}-([1-9]|1[0-2])-([1-9]|[12][0-9]|3[01]) "
                                  "([0-9]|1[0-9]|2[0-3]):([0-9]|[1-5][0-9]):([0-9]|[1-5][0-9])");
    Strings lines;
    size_t from = 0;
    // from moves past the two bytes of each CR LF. A last line without CR LF is never collected,
    // and the check after the loop then reports it.
    for (size_t end; (end = bytes.find("\r\n", from)) != std::string::npos; from = end + 2) {
        std::string line = bytes.substr(from, end - from);
        std::smatch match;
        EXPECT_TRUE(std::regex_search(line, match, stamp)) << line;
        lines.push_back(match.suffix());
    }
    EXPECT_EQ(from, bytes.size()) << "every line ends in CR LF";
    return lines;
}

// Builds a report line as the tests expect it after the stamp: the blanks, then each field
// followed by two tabs. Line("     ", {"1", "9600"}) gives "     1\t\t9600\t\t". In the expected
// lines, five blanks lead a step that matched and six lead one that failed.
std::string Line(const std::string& blanks, Strings fields)
{
    std::string line = blanks;
    for (const std::string& field : fields) line += field + "\t\t";
    return line;
}

class LogDlgTest : public ::testing::Test {
protected:
    // Two modules at 9600 baud on addresses 1 and 2, both given the same type. Only module 2 has
    // its checksum on, which is why its command gains two checksum digits on the wire.
    LogDlgTest()
    {
        bus.Add("6384", 1, 9600).SetType(0x08);
        CSimModule& withChecksum = bus.Add("6384", 2, 9600);
        withChecksum.SetType(0x08);
        withChecksum.SetChecksum(true);
    }
    // Destroys the window while the line, clock and bus members are still alive. Member
    // destruction only begins after this body.
    ~LogDlgTest() override { dlg.DestroyWindow(); }

    // Every script starts with kHeaderLines header lines, which the logger skips. eol lets one
    // test write LF-only scripts.
    void WriteScript(const Strings& lines, const std::string& eol = "\r\n")
    {
        std::string text;
        for (int i = 1; i <= D::kHeaderLines; ++i) text += "header line " + std::to_string(i) + eol;
        for (const std::string& line : lines) text += line + eol;
        WriteFile(script, text);
    }
    void Open() { ASSERT_TRUE(dlg.Create(IDD_LOG)); }
    void Mode(int nID) { ASSERT_TRUE(ui::Click(dlg, nID)); }
    void Run() { ASSERT_TRUE(ui::Click(dlg, IDOK)); }
    // Each step advances the virtual clock by one step interval before firing timer 1000, so the
    // dialog sees the time it expects between steps. A failed ASSERT here leaves only this helper,
    // and the test goes on.
    void Step(int n)
    {
        for (int i = 0; i < n; ++i) {
            clock.Advance(D::kStepMs);
            ASSERT_TRUE(dlg.FireTimer(1000));
        }
    }
    bool Enabled(int nID) const { return dlg.GetDlgItem(nID)->IsWindowEnabled(); }
    // Idle: Run and Cancel usable, Stop not, no timer and no line.
    void ExpectIdle()
    {
        EXPECT_TRUE(Enabled(IDOK));
        EXPECT_TRUE(Enabled(IDCANCEL));
        EXPECT_FALSE(Enabled(D::IDC_STOP));
        EXPECT_FALSE(dlg.IsTimerActive(1000));
        EXPECT_FALSE(link.IsAsciiOpen());
    }
    CListCtrl& List() { return *dlg.GetDlgItemAs<CListCtrl>(D::IDC_LOG_LIST); }
    // The six columns are read in heading order: Com, Baudrate, CheckSum, Command, CompareRef.,
    // Response.
    Strings Row(int row)
    {
        Strings texts;
        for (int column = 0; column < 6; ++column) texts.push_back(List().GetItemText(row, column));
        return texts;
    }
    Strings Responses()
    {
        // Column 5 holds the reply after its cut, or kNoReply when nothing came back.
        Strings texts;
        for (int row = 0; row < List().GetItemCount(); ++row)
            texts.push_back(List().GetItemText(row, 5));
        return texts;
    }
    std::string Counter() const { return dlg.GetDlgItemText(D::IDC_COUNTER_VALUE); }

    // home has to be declared before script and report, because their paths come from it; bus has
    // to come before link for the same reason. Message boxes answer IDNO unless a test changes
    // m_nAnswer.
    CScopedHome home;
    const std::string script = home.Path("default.log");
    const std::string report = home.Path("report.log");
    CScopedVirtualClock clock;
    CSimBus bus;
    CScopedSimLink link{bus};
    ui::CMessageBoxRecorder boxes{IDNO};
    CLogDlg dlg;
};

TEST_F(LogDlgTest, StartsIdleWithThePathsInTheProgramFolder)
{
    // Set first so the test shows that opening the dialog clears it.
    g_bDialogClosed = 1;
    Open();
    EXPECT_EQ(g_bDialogClosed, 0);
    EXPECT_EQ(dlg.GetWidget()->windowTitle().toStdString(), "Log");
    EXPECT_EQ(dlg.GetDlgItemText(D::IDC_SCRIPT_PATH), script);
    EXPECT_EQ(dlg.GetDlgItemText(D::IDC_REPORT_PATH), report);
    EXPECT_EQ(dlg.GetCheckedRadioButton(D::IDC_MODE_ERROR, D::IDC_MODE_NONE), D::IDC_MODE_NONE);
    EXPECT_EQ(Counter(), "0");
    ExpectIdle();
    const Strings headings = {"Com", "Baudrate", "CheckSum", "Command", "CompareRef.", "Response"};
    const int widths[] = {50, 80, 80, 60, 80, 80};
    ASSERT_EQ(List().GetColumnCount(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(List().GetColumnHeading(i), headings[static_cast<size_t>(i)]);
        EXPECT_EQ(List().GetColumnWidth(i), widths[i]);
    }
}

TEST_F(LogDlgTest, EveryColumnHeadingFitsItsColumn)
{
    Open();
    auto* tree = qobject_cast<QTreeWidget*>(List().GetWidget());
    ASSERT_NE(tree, nullptr);
    QHeaderView* header = tree->header();
    QFontMetrics fm(header->font());
    // The header margin counts once on each side of a heading, so it is doubled.
    const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    for (int column = 0; column < tree->columnCount(); ++column) {
        QString heading = tree->headerItem()->text(column);
        EXPECT_LE(fm.horizontalAdvance(heading) + margins, header->sectionSize(column))
            << heading.toStdString();
    }
}

TEST_F(LogDlgTest, TheMenuCommandRunsTheLoggerModally)
{
    CMainFrame frame;
    int nShown = 0;
    // The driver runs once the modal dialog is shown and closes it with Cancel, so the call below
    // returns.
    ui::CModalDriver driver([&](CDialog& d) {
        ++nShown;
        EXPECT_EQ(d.GetTemplateID(), IDD_LOG);
        ui::Click(d, IDCANCEL);
    });
    frame.OnRunDataLogger();
    EXPECT_EQ(nShown, 1);
    EXPECT_EQ(g_bDialogClosed, 1);
}

TEST_F(LogDlgTest, ReplaysTheScriptPassAfterPassAndListsEachStep)
{
    // The empty line ends the pass after two steps.
    WriteScript({kMatch, kChecksum, ""});
    Open();
    Run();
    EXPECT_FALSE(Enabled(IDOK));
    EXPECT_FALSE(Enabled(IDCANCEL));
    EXPECT_TRUE(Enabled(D::IDC_STOP));
    EXPECT_TRUE(link.IsAsciiOpen());
    // Three steps put four commands on the wire, as the requests below show.
    Step(2);
    EXPECT_EQ(Row(0), (Strings{"1", "9600", "0", "$012", "!01080600", "!01080600"}));
    EXPECT_EQ(Row(1), (Strings{"1", "9600", "1", "$022", "080640", "080640"}));
    Step(1);
    EXPECT_EQ(List().GetItemCount(), 1) << "the list starts again with the first line";
    // Module 2's command goes out with its checksum digits; the script holds only "$022".
    EXPECT_EQ(link.Requests(), (Strings{"$012", "$022B8", "$012", "$022B8"}));
    for (const SSimExchange& exchange : link.Traffic()) {
        EXPECT_EQ(exchange.nPort, 1);
        EXPECT_EQ(exchange.line.dwBaud, 9600u);
        EXPECT_EQ(exchange.line.nParity, 0);
        EXPECT_TRUE(exchange.bAnswered);
    }
    EXPECT_EQ(boxes.m_boxes.size(), 0u);
    EXPECT_FALSE(fs::exists(report)) << "a run in mode None has no report file";
    ASSERT_TRUE(ui::Click(dlg, D::IDC_STOP));
    ExpectIdle();
    EXPECT_EQ(List().GetItemCount(), 1) << "the list stays";
}

// The script the run script ships with the simulated bus: every step of it matches its module on
// the bus the run script serves.
TEST(LogDlgShippedScript, EveryStepMatchesTheSimulatedBus)
{
    // Built without the fixture: this bus comes from the shipped bus file, not from the two
    // modules the fixture adds.
    CScopedHome home;
    fs::copy_file(OSTRA_SIM_DIR "/default.log", home.Path("default.log"));
    CScopedVirtualClock clock;
    CSimBus bus;
    bus.LoadFile(OSTRA_SIM_DIR "/default_bus.txt");
    CScopedSimLink link{bus};
    ui::CMessageBoxRecorder boxes{IDNO};
    CLogDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_LOG));
    ASSERT_TRUE(ui::Click(dlg, IDOK));
    for (int i = 0; i < 2; ++i) {
        clock.Advance(D::kStepMs);
        ASSERT_TRUE(dlg.FireTimer(1000));
    }
    auto& list = *dlg.GetDlgItemAs<CListCtrl>(D::IDC_LOG_LIST);
    ASSERT_EQ(list.GetItemCount(), 2);
    // Column 5, the response, has to equal column 4, the reference, in both rows.
    for (int row = 0; row < 2; ++row) EXPECT_EQ(list.GetItemText(row, 5), list.GetItemText(row, 4));
    EXPECT_EQ(boxes.m_boxes.size(), 0u);
    ASSERT_TRUE(ui::Click(dlg, D::IDC_STOP));
    dlg.DestroyWindow();
}

// One script body and what three steps of it put on the wire and in the list.
struct PassCase {
    const char* name;
    std::string body; // the script after its header
    Strings sent;     // the first four commands
    int nRows;        // rows after three steps
};

// gtest prints a parameter through PrintTo, so a failure names the case.
void PrintTo(const PassCase& c, std::ostream* os)
{
    *os << c.name;
}

class LogDlgPass : public LogDlgTest, public ::testing::WithParamInterface<PassCase> {};

TEST_P(LogDlgPass, AnEmptyLineEndsThePassAndALastLineRepeats)
{
    std::string header;
    // The header is written here directly because WriteScript would add a line end to every line,
    // and one case needs a last line without one.
    for (int i = 0; i < D::kHeaderLines; ++i) header += "header\r\n";
    WriteFile(script, header + GetParam().body);
    Open();
    Run();
    Step(3);
    EXPECT_EQ(link.Requests(), GetParam().sent);
    EXPECT_EQ(List().GetItemCount(), GetParam().nRows);
}

// With the empty line, the third step starts the pass again, so the list holds one row. Without
// it, kChecksum is the last line and is sent on each step that follows, so three rows build up.
INSTANTIATE_TEST_SUITE_P(
    Cases, LogDlgPass,
    ::testing::Values(
        PassCase{"EmptyLine",
                 kMatch + "\r\n" + kChecksum + "\r\n\r\n",
                 {"$012", "$022B8", "$012", "$022B8"},
                 1},
        PassCase{"NoEmptyLine",
                 kMatch + "\r\n" + kChecksum + "\r\n",
                 {"$012", "$022B8", "$022B8", "$022B8"},
                 3},
        // A last line without a line end is never sent; the line before it is sent again.
        PassCase{"NoLineEnd", kMatch + "\r\n" + kChecksum, {"$012", "$012", "$012", "$012"}, 3}));

// A report mode and the report lines its run writes.
struct ModeCase {
    int nModeId;
    Strings lines; // the report after three steps, time stamps cut off
};

void PrintTo(const ModeCase& c, std::ostream* os)
{
    *os << (c.nModeId == D::IDC_MODE_ALL     ? "All"
            : c.nModeId == D::IDC_MODE_ERROR ? "Error"
                                             : "None");
}

class LogDlgReport : public LogDlgTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(LogDlgReport, WritesTheReportLinesOfItsMode)
{
    // Steps: one that matches, one whose reply differs from the reference, and one whose address
    // has no module. The empty line ends the pass after three steps.
    WriteScript({kMatch, kMismatch, kSilent, ""});
    Open();
    Mode(GetParam().nModeId);
    Run();
    Step(3);
    EXPECT_EQ(Responses(), (Strings{"!01080600", "!016384", kNoReply}))
        << "the list takes every step";
    ASSERT_TRUE(ui::Click(dlg, D::IDC_STOP));
    if (GetParam().nModeId == D::IDC_MODE_NONE) {
        EXPECT_FALSE(fs::exists(report));
    } else {
        EXPECT_EQ(ReportLines(ReadFile(report)), GetParam().lines);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, LogDlgReport,
    ::testing::Values(
        ModeCase{D::IDC_MODE_ALL,
                 {Line("     ", {"1", "9600", "0", "$012", "!01080600", "!01080600"}),
                  Line("     ", {"1", "9600", "0", "$01M", "!019999", "!016384"}),
                  Line("      ", {"1", "9600", "0", "$09M", "!096384", kNoReplyGbk})}},
        ModeCase{D::IDC_MODE_ERROR,
                 {Line("      ", {"1", "9600", "0", "$01M", "!019999", "!016384"}),
                  Line("      ", {"1", "9600", "0", "$09M", "!096384", kNoReplyGbk})}},
        ModeCase{D::IDC_MODE_NONE, {}}));

TEST_F(LogDlgTest, TheResponseIsTheReplyBetweenSkipAndDrop)
{
    // A cut of 30 from the front, or of 20 from the end, runs past the whole reply, and the
    // response is empty instead of an error.
    WriteScript({kChecksum, "1,9600,0,$012,30,0,x,", "1,9600,0,$012,0,20,x,",
                 // Without the comma after it the reference reads as empty.
                 "1,9600,0,$012,0,0,!01080600", ""});
    Open();
    Run();
    Step(4);
    EXPECT_EQ(Responses(), (Strings{"080640", "", "", "!01080600"}));
    EXPECT_EQ(List().GetItemText(3, 4), "");
}

// Whether a report exists before the run, the answer given to the box, and whether the old bytes
// survive.
struct OverwriteCase {
    const char* name;
    bool bExists;
    int nAnswer;
    bool bKeepsOld;
};

void PrintTo(const OverwriteCase& c, std::ostream* os)
{
    *os << c.name;
}

class LogDlgOverwrite : public LogDlgTest, public ::testing::WithParamInterface<OverwriteCase> {};

TEST_P(LogDlgOverwrite, AsksBeforeEmptyingAnExistingReportAndCreatesAMissingOne)
{
    const OverwriteCase& c = GetParam();
    // A line the report itself could have written, so ReportLines accepts it if it is kept.
    const std::string old = "2025-1-1 1:1:1     old\t\t\r\n";
    if (c.bExists) WriteFile(report, old);
    boxes.m_nAnswer = c.nAnswer;
    WriteScript({kMatch, ""});
    Open();
    Mode(D::IDC_MODE_ALL);
    Run();
    Step(1);
    ASSERT_TRUE(ui::Click(dlg, D::IDC_STOP));

    if (c.bExists) {
        ASSERT_EQ(boxes.m_boxes.size(), 1u);
        EXPECT_EQ(boxes.m_boxes[0].text, "Overwrite the File?");
        EXPECT_EQ(boxes.m_boxes[0].caption, "Note");
        EXPECT_EQ(boxes.m_boxes[0].nType, MB_YESNO | MB_ICONEXCLAMATION);
    } else {
        EXPECT_TRUE(boxes.m_boxes.empty());
    }
    // With No, the old line stays in front and the run appends after it. With Yes, or with a
    // missing file, the report holds only the run's line.
    std::string bytes = ReadFile(report);
    const std::string oldPart = c.bKeepsOld ? old : "";
    ASSERT_EQ(bytes.substr(0, oldPart.size()), oldPart);
    EXPECT_EQ(ReportLines(bytes.substr(oldPart.size())),
              Strings{Line("     ", {"1", "9600", "0", "$012", "!01080600", "!01080600"})});
}

INSTANTIATE_TEST_SUITE_P(Cases, LogDlgOverwrite,
                         ::testing::Values(OverwriteCase{"Yes", true, IDYES, false},
                                           OverwriteCase{"No", true, IDNO, true},
                                           OverwriteCase{"Missing", false, IDNO, false}));

TEST_F(LogDlgTest, StopClosesTheReportAndALaterRunNeverWritesThroughIt)
{
    WriteScript({kMatch, ""});
    Open();
    Mode(D::IDC_MODE_ALL);
    Run();
    Step(1);
    // The report stays open for the whole run, and Stop closes it.
    EXPECT_TRUE(IsOpenHere(report));
    ASSERT_TRUE(ui::Click(dlg, D::IDC_STOP));
    EXPECT_FALSE(IsOpenHere(report));
    const std::string afterFirstRun = ReadFile(report);

    // A run started in mode None writes nothing, even when ALL is chosen during it.
    Mode(D::IDC_MODE_NONE);
    Run();
    Mode(D::IDC_MODE_ALL);
    Step(2);
    ASSERT_TRUE(ui::Click(dlg, D::IDC_STOP));
    EXPECT_EQ(ReadFile(report), afterFirstRun);

    Mode(D::IDC_MODE_ALL);
    Run();
    Step(1);
    // Cancel is disabled while a run goes on, so the click is refused until Stop.
    EXPECT_FALSE(ui::Click(dlg, IDCANCEL)) << "Cancel waits for Stop";
    ASSERT_TRUE(ui::Click(dlg, D::IDC_STOP));
    ASSERT_TRUE(ui::Click(dlg, IDCANCEL));
    EXPECT_FALSE(IsOpenHere(report));
    EXPECT_FALSE(link.IsAsciiOpen());
    EXPECT_EQ(g_bDialogClosed, 1);
}

TEST_F(LogDlgTest, CancelClosesTheLineAndTheReport)
{
    WriteScript({kMatch, ""});
    Open();
    Mode(D::IDC_MODE_ALL);
    Run();
    Step(1);
    // Only the program ends a run this way (the button is disabled while it runs).
    dlg.OnCancel();
    // OnCancel also stops the run; it does not only close the window.
    EXPECT_FALSE(dlg.IsRunning());
    EXPECT_FALSE(IsOpenHere(report));
    EXPECT_FALSE(link.IsAsciiOpen());
}

struct LineEndCase {
    const char* name;
    const char* eol;
};

void PrintTo(const LineEndCase& c, std::ostream* os)
{
    *os << c.name;
}

class LogDlgLineEnds : public LogDlgTest, public ::testing::WithParamInterface<LineEndCase> {};

TEST_P(LogDlgLineEnds, ScriptsWithEitherLineEndReadAlike)
{
    // Error mode over steps that all match, so the report gains no line.
    WriteScript({kMatch, kChecksum, ""}, GetParam().eol);
    Open();
    Mode(D::IDC_MODE_ERROR);
    Run();
    Step(3);
    EXPECT_EQ(link.Requests(), (Strings{"$012", "$022B8", "$012", "$022B8"}));
    EXPECT_EQ(Row(0), (Strings{"1", "9600", "0", "$012", "!01080600", "!01080600"}));
    ASSERT_TRUE(ui::Click(dlg, D::IDC_STOP));
    EXPECT_EQ(ReadFile(report), "") << "no step failed";
}

INSTANTIATE_TEST_SUITE_P(Cases, LogDlgLineEnds,
                         ::testing::Values(LineEndCase{"CrLf", "\r\n"}, LineEndCase{"Lf", "\n"}));

// Describes a run that has to be refused, and the box it must raise.
struct RefusalCase {
    const char* name;
    std::optional<Strings> script; // nothing: no script file
    bool bEmptyScriptPath;
    const char* message;
    const char* reason; // after the script's path on the next line; null: the message alone
};

void PrintTo(const RefusalCase& c, std::ostream* os)
{
    *os << c.name;
}

class LogDlgRefusal : public LogDlgTest, public ::testing::WithParamInterface<RefusalCase> {
protected:
    // The one box shown: its first line is the message, the next names the file and the reason.
    void ExpectRefusal(const char* message, const std::string& path, const char* reason)
    {
        ASSERT_EQ(boxes.m_boxes.size(), 1u);
        const std::string& text = boxes.m_boxes[0].text;
        // A message with no reason has to be the whole text of the box, trailing blanks included.
        if (!reason) {
            EXPECT_EQ(text, message);
            return;
        }
        // Example: "Read Script File Error!" on the first line, then a line holding "<script
        // path>: No such file or directory".
        EXPECT_EQ(text.substr(0, text.find('\n')), message);
        EXPECT_NE(text.find("\n" + path + ": " + reason), std::string::npos) << text;
    }
};

TEST_P(LogDlgRefusal, ARunWithoutACommandToSendIsRefused)
{
    const RefusalCase& c = GetParam();
    if (c.script) WriteScript(*c.script);
    Open();
    Mode(D::IDC_MODE_ALL);
    if (c.bEmptyScriptPath) {
        ASSERT_TRUE(ui::Type(dlg, D::IDC_SCRIPT_PATH, ""));
    }
    Run();
    // A refused run has to leave nothing behind: no traffic, no report file, no rows, and the
    // dialog idle.
    ExpectRefusal(c.message, script, c.reason);
    ExpectIdle();
    EXPECT_TRUE(link.Traffic().empty());
    EXPECT_FALSE(fs::exists(report));
    EXPECT_EQ(List().GetItemCount(), 0);
}

constexpr char kNoCommand[] = "No Command in the First Line of the Script!";
constexpr char kWhereTheCommandsStart[] =
    "the first command line is line 9, after the 8 header lines; it holds seven fields, each "
    "ended by a comma, and its third field is 0 or 1.";

// The EmptyPath message carries trailing blanks, which have to match exactly. A first command line
// that is empty, has a checksum field of 2, or does not exist at all gives the same refusal.
INSTANTIATE_TEST_SUITE_P(
    Cases, LogDlgRefusal,
    ::testing::Values(
        RefusalCase{"EmptyPath", Strings{kMatch}, true, "Please Select the File!         ",
                    nullptr},
        RefusalCase{"NoScript", std::nullopt, false, "Read Script File Error!",
                    "No such file or directory"},
        RefusalCase{"EmptyFirstLine", Strings{"", kMatch}, false, kNoCommand,
                    kWhereTheCommandsStart},
        RefusalCase{"ChecksumFieldNeither0Nor1", Strings{"1,9600,2,$012,0,0,!01080600,", kMatch},
                    false, kNoCommand, kWhereTheCommandsStart},
        RefusalCase{"HeaderOnly", Strings{}, false, kNoCommand, kWhereTheCommandsStart}));

TEST_F(LogDlgRefusal, AScriptFolderIsRefusedLikeAMissingScript)
{
    // The script's path names a folder, so reading it fails even though the path exists.
    fs::create_directory(script);
    Open();
    Run();
    ExpectRefusal("Read Script File Error!", script, "this is a folder");
    ExpectIdle();
}

// The report is opened before anything is sent. A folder that does not exist refuses the run
// before the line opens.
TEST_F(LogDlgRefusal, AReportThatCannotBeOpenedRefusesTheRun)
{
    WriteScript({kMatch, ""});
    Open();
    Mode(D::IDC_MODE_ERROR);
    const std::string path = home.Path("no-such-folder/report.log");
    ASSERT_TRUE(ui::Type(dlg, D::IDC_REPORT_PATH, path));
    Run();
    ExpectRefusal("Open Report File Error!", path, "No such file or directory");
    ExpectIdle();
    EXPECT_TRUE(link.Traffic().empty());
}

class LogDlgOpenError : public LogDlgTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(LogDlgOpenError, ALineThatDoesNotOpenLogsEveryStepUnanswered)
{
    // The line's port field is the parameter; the rest of the line is kMatch.
    WriteScript({std::string(GetParam()) + ",9600,0,$012,0,0,!01080600,", ""});
    Open();
    Run();
    // The failure to open shows one box, but the run does not stop: each step is still listed,
    // with no reply.
    EXPECT_EQ(boxes.Texts(), Strings{"Open Com Error!"});
    EXPECT_TRUE(Enabled(D::IDC_STOP)) << "the run goes on";
    Step(2);
    EXPECT_EQ(Responses(), Strings{kNoReply});
    EXPECT_TRUE(link.Traffic().empty());
    ASSERT_TRUE(ui::Click(dlg, D::IDC_STOP));
}

// COM2 has no device; "COM1" reads as port 0.
INSTANTIATE_TEST_SUITE_P(Cases, LogDlgOpenError, ::testing::Values("2", "COM1"));

// A report mode and the counter it shows after each of three steps.
struct CounterCase {
    const char* name;
    int nModeId;
    Strings shown; // after each of three steps
};

void PrintTo(const CounterCase& c, std::ostream* os)
{
    *os << c.name;
}

class LogDlgCounter : public LogDlgTest, public ::testing::WithParamInterface<CounterCase> {};

TEST_P(LogDlgCounter, CountsStepsOrErrorsWhileChecked)
{
    WriteScript({kMatch, kSilent, ""});
    Open();
    Mode(GetParam().nModeId);
    // The counter only counts while its box is checked.
    ASSERT_TRUE(ui::Click(dlg, D::IDC_COUNTER));
    for (int pass = 0; pass < 2; ++pass) {
        Run();
        EXPECT_EQ(Counter(), "0");
        Strings shown;
        for (int i = 0; i < 3; ++i) {
            Step(1);
            shown.push_back(Counter());
        }
        EXPECT_EQ(shown, GetParam().shown) << "Stop starts the counts again";
        ASSERT_TRUE(ui::Click(dlg, D::IDC_STOP));
        // Stop keeps the last count on screen. The next Run puts it back to 0.
        EXPECT_EQ(Counter(), shown.back());
    }
    // None switches the counter off.
    Run();
    Mode(D::IDC_MODE_NONE);
    EXPECT_FALSE(dlg.IsDlgButtonChecked(D::IDC_COUNTER));
    Step(2);
    EXPECT_EQ(Counter(), "0");
}

// All counts every step: 1, 2, 3. Error counts failures only: kMatch gives 0, kSilent gives 1, and
// the third step is kMatch again after the empty line ends the pass, so the count stays 1.
INSTANTIATE_TEST_SUITE_P(Cases, LogDlgCounter,
                         ::testing::Values(CounterCase{"All", D::IDC_MODE_ALL, {"1", "2", "3"}},
                                           CounterCase{
                                               "Error", D::IDC_MODE_ERROR, {"0", "1", "1"}}));

TEST_F(LogDlgTest, PicksAndShowsTheFilesWithTheDesktop)
{
    // Records each path handed to the desktop to open, instead of opening it.
    ui::CShellOpenRecorder shell;
    Open();
    ASSERT_TRUE(ui::Type(dlg, D::IDC_REPORT_PATH, "/typed/report.log"));
    {
        ui::CFileDialogRecorder files(std::string("/chosen/script.log"));
        ASSERT_TRUE(ui::Click(dlg, D::IDC_PICK_SCRIPT));
        ASSERT_EQ(files.m_requests.size(), 1u);
        EXPECT_TRUE(files.m_requests[0].bOpen) << "a script to replay exists";
        EXPECT_EQ(files.m_requests[0].defExt, "log");
        EXPECT_EQ(files.m_requests[0].fileName, "");
        EXPECT_EQ(files.m_requests[0].filter, "日志文件(*.log)|*.log||");
    }
    EXPECT_EQ(dlg.GetDlgItemText(D::IDC_SCRIPT_PATH), "/chosen/script.log");
    EXPECT_EQ(dlg.GetDlgItemText(D::IDC_REPORT_PATH), "/typed/report.log") << "kept";
    // Picking a script also opens it on the desktop, so its contents can be seen.
    EXPECT_EQ(shell.m_paths, Strings{"/chosen/script.log"});
    {
        ui::CFileDialogRecorder files(std::string("/chosen/report.log"));
        ASSERT_TRUE(ui::Click(dlg, D::IDC_PICK_REPORT));
    }
    EXPECT_EQ(dlg.GetDlgItemText(D::IDC_REPORT_PATH), "/chosen/report.log");
    {
        // A cancelled picker returns no path, so both boxes keep the paths chosen before.
        ui::CFileDialogRecorder cancelled(std::nullopt);
        ASSERT_TRUE(ui::Click(dlg, D::IDC_PICK_SCRIPT));
        ASSERT_TRUE(ui::Click(dlg, D::IDC_PICK_REPORT));
    }
    EXPECT_EQ(dlg.GetDlgItemText(D::IDC_SCRIPT_PATH), "/chosen/script.log");
    EXPECT_EQ(shell.m_paths.size(), 1u) << "picking the report opens nothing";

    ASSERT_TRUE(ui::Type(dlg, D::IDC_SCRIPT_PATH, "/typed/script.log"));
    ASSERT_TRUE(ui::Click(dlg, D::IDC_VIEW_SCRIPT));
    ASSERT_TRUE(ui::Click(dlg, D::IDC_VIEW_REPORT));
    // The view buttons open what each box holds now, whether it was typed or picked.
    EXPECT_EQ(shell.m_paths,
              (Strings{"/chosen/script.log", "/typed/script.log", "/chosen/report.log"}));

    // A typed relative path reaches the desktop whole: its opener resolves no relative URL.
    ASSERT_TRUE(ui::Type(dlg, D::IDC_REPORT_PATH, "logs/report.log"));
    ASSERT_TRUE(ui::Click(dlg, D::IDC_VIEW_REPORT));
    EXPECT_EQ(shell.m_paths.back(), (std::filesystem::current_path() / "logs/report.log").string());
}

// A name typed into the report picker and the path the dialog keeps from it.
struct NewReportCase {
    const char* name;
    const char* typed; // in the program folder
    const char* chosen;
};

void PrintTo(const NewReportCase& c, std::ostream* os)
{
    *os << c.name;
}

class LogDlgNewReport : public LogDlgTest, public ::testing::WithParamInterface<NewReportCase> {};

TEST_P(LogDlgNewReport, TheReportPickerTakesANewNameAndALaterRunCreatesIt)
{
    const NewReportCase& c = GetParam();
    WriteScript({kMatch, ""});
    Open();
    {
        ui::CFileDialogRecorder files(home.Path(c.typed).string());
        ASSERT_TRUE(ui::Click(dlg, D::IDC_PICK_REPORT));
        ASSERT_EQ(files.m_requests.size(), 1u);
        const FileDialogRequest& request = files.m_requests[0];
        // A report can be new, so the picker is a save dialog, unlike the open dialog the script
        // picker uses.
        EXPECT_FALSE(request.bOpen) << "a save dialog takes a name that does not exist yet";
        EXPECT_EQ(request.defExt, "log");
        EXPECT_FALSE(request.flags & OFN_OVERWRITEPROMPT) << "Run asks that question";
        EXPECT_EQ(request.filter, "日志文件(*.log)|*.log||");
    }
    const std::string chosen = home.Path(c.chosen);
    EXPECT_EQ(dlg.GetDlgItemText(D::IDC_REPORT_PATH), chosen);
    Mode(D::IDC_MODE_ALL);
    Run();
    Step(1);
    ASSERT_TRUE(ui::Click(dlg, D::IDC_STOP));
    // The chosen file did not exist, so Run creates it without asking to overwrite.
    EXPECT_TRUE(boxes.m_boxes.empty());
    EXPECT_EQ(ReportLines(ReadFile(chosen)).size(), 1u);
}

// A bare name gains the default ".log"; a name that already has its own extension is kept as
// typed.
INSTANTIATE_TEST_SUITE_P(Cases, LogDlgNewReport,
                         ::testing::Values(NewReportCase{"BareName", "monday", "monday.log"},
                                           NewReportCase{"OwnExtension", "monday.txt",
                                                         "monday.txt"}));

} // namespace
