// Start-up: the frame's size by screen, the search dialog it opens, its menu and its view.
#include "MainFrm.h"
#include "Ostra.h"
#include "OstraDoc.h"
#include "OstraView.h"
#include "QueryDlg.h"
#include "Resource.h"
#include "ResourceTables.h"
#include "ScopedHome.h"
#include "UiDriver.h"

#include <QImage>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Each Frame sets the screen size before loading, so the frame sizes itself by that screen. The
// boxes recorder is declared before view and frame, and the constructor body runs only after every
// member is built, so the recorder already catches the message box the search dialog shows during
// LoadFrame.
struct Frame {
    explicit Frame(int cx, int cy)
    {
        SetScreenSizeOverride(cx, cy);
        // The result is kept rather than asserted here, so each test can check it with
        // ASSERT_TRUE.
        loaded = frame->LoadFrame(IDR_MAINFRAME, kMainMenu, view, new COstraDoc);
    }
    ~Frame()
    {
        // Zero sizes end the override, and clearing the main window stops a later test from
        // reaching this frame through AfxGetMainWnd.
        SetScreenSizeOverride(0, 0);
        AfxSetMainWnd(nullptr);
    }
    ui::CMessageBoxRecorder boxes; // the search dialog reports a missing settings file
    COstraView* view = new COstraView;
    CMainFrame* frame = new CMainFrame;
    bool loaded = false;
};

// Paints the view into a white image of its size.
QImage Paint(COstraView& view, int cx = 320, int cy = 200)
{
    // The white fill means any pixel that is not white was drawn by OnDraw through the CDC wrapped
    // around the painter.
    QImage image(cx, cy, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    CDC dc(&painter);
    view.OnDraw(&dc);
    return image;
}

bool AllWhite(const QImage& image)
{
    // Returns false at the first pixel that is not pure white.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != qRgb(255, 255, 255)) return false;
        }
    }
    return true;
}

} // namespace

TEST(Startup, FrameSizeAndSearchPlaceFollowTheScreen)
{
    // A cx of 0 means the frame takes three quarters of the screen. For example, 1280x1024 gives
    // 960x768, while the smaller screens get the fixed sizes listed. The recorded screen width is
    // 1024 for the 1280 screen as well.
    struct Case {
        int screenCx, screenCy;
        int cx, cy; // 0: the default size
        int screenWidth, searchX, searchY;
    } cases[] = {
        {1024, 768, 800, 600, 1024, 210, 180},
        {800, 600, 700, 520, 800, 130, 100},
        {640, 480, 620, 450, 640, 30, 30},
        {1280, 1024, 0, 0, 1024, 210, 180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screenCx);
        Frame f(c.screenCx, c.screenCy);
        ASSERT_TRUE(f.loaded);
        QWidget* window = f.frame->GetWidget();
        if (c.cx) {
            EXPECT_EQ(window->size(), QSize(c.cx, c.cy));
        } else {
            // 1280 * 3 / 4 = 960 and 1024 * 3 / 4 = 768.
            EXPECT_EQ(window->size(), QSize(c.screenCx * 3 / 4, c.screenCy * 3 / 4));
        }
        EXPECT_EQ(f.frame->m_nScreenWidth, c.screenWidth);
        // The port and parity are the same for every screen size.
        EXPECT_EQ(f.frame->m_nComPort, 1);
        EXPECT_EQ(f.frame->m_nParity, 0);
        QWidget* search = f.frame->m_pQueryDlg->GetWidget();
        EXPECT_EQ(search->pos(), QPoint(c.searchX, c.searchY));
        // The search dialog keeps this size whatever its position.
        EXPECT_EQ(search->size(), QSize(525, 425));
    }
}

TEST(Startup, EachStartOpensASearchDialogWithItsOwnColumns)
{
    Frame f(1024, 768);
    CQueryDlg* first = f.frame->m_pQueryDlg;
    // Starting a search again replaces m_pQueryDlg with a new dialog, while the first one keeps
    // running.
    f.frame->RouteCommand(ID_QUERY_START);
    CQueryDlg* second = f.frame->m_pQueryDlg;
    ASSERT_NE(first, second);
    EXPECT_TRUE(first->IsRunning());
    EXPECT_EQ(second->GetWindowText(), "SEARCH");
    const char* headings[] = {"Module",      "Address(HEX)", "Baudrate", "Alarm", "Checksum",
                              "Description", "DataFormat",   "Address",  "Brate", "Check",
                              "Script",      "Format",       "Protocol"};
    // Six columns have visible widths, and the seven after Description are each 1 wide.
    const int widths[] = {80, 100, 80, 70, 80, 150, 1, 1, 1, 1, 1, 1, 1};
    // Both dialogs are checked, so the second must build its own thirteen columns.
    for (CQueryDlg* dlg : {first, second}) {
        auto* list = dlg->GetDlgItemAs<CListCtrl>(IDC_RESULT_LIST);
        ASSERT_EQ(list->GetColumnCount(), 13);
        for (int i = 0; i < 13; ++i) {
            EXPECT_EQ(list->GetColumnHeading(i), headings[i]);
            EXPECT_EQ(list->GetColumnWidth(i), widths[i]);
        }
    }
}

TEST(Startup, MenuCommandsAndHelp)
{
    Frame f(1024, 768);
    QMenuBar* bar = f.frame->GetMainWindow()->menuBar();
    QStringList titles;
    for (QAction* a : bar->actions()) titles << a->text();
    // The top-level menus must appear in exactly this order.
    EXPECT_EQ(titles, (QStringList{"QUERY", "RUN", "ABOUT"}));
    // The help file is expected in the scoped home folder, and the desktop must be asked to open
    // it exactly once.
    CScopedHome home;
    ui::CShellOpenRecorder shell;
    EXPECT_TRUE(f.frame->RouteCommand(ID_ABOUT_HELP));
    ASSERT_EQ(shell.m_paths.size(), 1u);
    EXPECT_EQ(shell.m_paths[0], home.Path("help.chm").string());
    // A command with no handler reports false, and the menu then shows it disabled.
    EXPECT_FALSE(f.frame->IsCommandHandled(ID_EDIT_CUT)); // no handler: shown disabled
    EXPECT_TRUE(f.frame->IsCommandHandled(ID_FILE_PRINT));
}

// The run script names the program folder relative to where it runs: the desktop still gets the
// help file's whole path, which its opener can resolve.
TEST(Startup, HelpGoesToTheDesktopByItsWholePath)
{
    Frame f(1024, 768);
    CScopedHome home;
    fs::path cwd = fs::current_path();
    // Running inside the home folder with a relative OSTRA_HOME means the expected path is
    // home/relative-home/help.chm, resolved against the folder current when the command runs.
    fs::current_path(home.Path(""));
    setenv("OSTRA_HOME", "relative-home", 1);
    ui::CShellOpenRecorder shell;
    f.frame->RouteCommand(ID_ABOUT_HELP);
    // The working folder is restored before the ASSERT, which would otherwise return early and
    // leave later tests in the wrong folder.
    fs::current_path(cwd);
    ASSERT_EQ(shell.m_paths.size(), 1u);
    EXPECT_EQ(shell.m_paths[0], (home.Path("relative-home") / "help.chm").string());
}

TEST(Startup, TheViewPaintsThePictureAndSurvivesABadOne)
{
    CScopedHome home;
    COstraView view;
    // With no picture file in the home folder, nothing is drawn.
    EXPECT_TRUE(AllWhite(Paint(view))); // no picture yet: nothing painted

    // A file that does not decode as an image also leaves the view blank.
    std::ofstream(home.Path("talvik.bmp")) << "not a picture";
    EXPECT_TRUE(AllWhite(Paint(view)));

    // A 40x30 red picture is drawn at its natural size from (0,0), so (39,29) is red and (40,30)
    // is still white.
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(QString::fromStdString(home.Path("talvik.bmp").string()), "BMP"));
    QImage painted = Paint(view);
    EXPECT_EQ(painted.pixel(0, 0), qRgb(255, 0, 0)); // natural size at the top-left corner
    EXPECT_EQ(painted.pixel(39, 29), qRgb(255, 0, 0));
    EXPECT_EQ(painted.pixel(40, 30), qRgb(255, 255, 255));

    // The file goes missing: the last picture that loaded stays.
    fs::remove(home.Path("talvik.bmp"));
    // Once a picture has loaded, a missing file does not clear it.
    EXPECT_EQ(Paint(view).pixel(5, 5), qRgb(255, 0, 0));
}

TEST(Startup, TheApplicationTitlesItsFrameExactly)
{
    // Through InitInstance, a 1024x768 screen gives the same 800x600 frame as the first size case.
    SetScreenSizeOverride(1024, 768);
    ui::CMessageBoxRecorder boxes;
    COstraApp app;
    ASSERT_TRUE(app.InitInstance());
    CFrameWnd* frame = AfxGetMainWnd();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetWidget()->windowTitle().toStdString(), "Talvik_4333_Utility");
    EXPECT_EQ(frame->GetWidget()->size(), QSize(800, 600));
    EXPECT_FALSE(frame->GetWidget()->isHidden());
    // Help and the toolbar's About both open the help file with the desktop.
    ui::CShellOpenRecorder shell;
    frame->RouteCommand(ID_APP_ABOUT);
    ASSERT_EQ(shell.m_paths.size(), 1u);
    // The home folder is not fixed here, so only the last 8 characters, "help.chm", are compared.
    EXPECT_EQ(shell.m_paths[0].substr(shell.m_paths[0].size() - 8), "help.chm");
    EXPECT_EQ(static_cast<CMainFrame*>(frame)->GetMessageText(), "Ready");
    SetScreenSizeOverride(0, 0);
    AfxSetMainWnd(nullptr);
    // The test deletes the frame itself after clearing the main window.
    delete frame;
}

TEST(Startup, TheCommandLinesDocumentIsOpenedAndOneThatCannotBeEndsStartUp)
{
    SetScreenSizeOverride(1024, 768);
    CScopedHome home; // no settings file: the search dialog says so in a box
    ui::CMessageBoxRecorder boxes;
    // An empty file counts as a document that opens, but a folder with the same suffix does not.
    std::ofstream(home.Path("saved.ostra")) << "";
    fs::create_directories(home.Path("folder.ostra"));
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        bool started;
    } cases[] = {
        {"options only", {"--verbose"}, true},
        {"a document", {"--verbose", home.Path("saved.ostra").string()}, true},
        {"a missing document", {home.Path("missing.ostra").string()}, false},
        {"a folder", {home.Path("folder.ostra").string()}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The recorder is cleared for each case, so the box counts belong to that start only.
        boxes.m_boxes.clear();
        COstraApp app;
        app.m_vecArguments = c.arguments;
        EXPECT_EQ(app.InitInstance(), c.started ? TRUE : FALSE);
        CFrameWnd* frame = AfxGetMainWnd();
        if (c.started) {
            ASSERT_NE(frame, nullptr);
            EXPECT_EQ(frame->GetWidget()->windowTitle().toStdString(), "Talvik_4333_Utility");
            // A start that succeeds shows only the settings file's box.
            EXPECT_EQ(boxes.m_boxes.size(), 1u) << "only the settings file's";
            delete frame;
            AfxSetMainWnd(nullptr);
        } else {
            EXPECT_EQ(frame, nullptr) << "the frame is gone";
            ASSERT_EQ(boxes.m_boxes.size(), 2u);
            // The failing cases pass the document as their only argument, so arguments[0] is its
            // path.
            EXPECT_EQ(boxes.m_boxes[1].text, "Failed to open document.\n" + c.arguments[0]);
            EXPECT_EQ(boxes.m_boxes[1].caption, AfxGetAppName());
        }
    }
    SetScreenSizeOverride(0, 0);
}
