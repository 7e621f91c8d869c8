/*
 * Implements the desktop requests on top of Qt: message boxes, file dialogs, opening files with
 * their default application, fault reports, screen size and the program folder. Message boxes,
 * file dialogs, shell opens and fault reports each check their global hook first; when one is
 * installed it gets the request and the Qt path never runs. Hooks and the screen-size override
 * live in file-level globals that the Set functions swap, each setter returning the previous value
 * so a caller can put it back. Windows without an owner fall back to the main window.
 */
#include "Shell.h"

#include "Frame.h"
#include "WidgetText.h"
#include "Wnd.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QUrl>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <utility>

namespace {

MessageBoxHook g_messageBoxHook;
FileDialogHook g_fileDialogHook;
ShellOpenHook g_shellOpenHook;
ProgramFaultHook g_programFaultHook;
int g_nScreenCx = 0;
int g_nScreenCy = 0;

// A window with no widget counts as no owner, so the box or dialog goes over the main window's
// widget, or has no parent when there is no main window.
QWidget* OwnerWidget(CWnd* owner)
{
    if (owner && owner->GetWidget()) return owner->GetWidget();
    return AfxGetMainWnd() ? AfxGetMainWnd()->GetWidget() : nullptr;
}

int RealMessageBox(QWidget* owner, const MessageBoxRequest& request)
{
    QMessageBox box(owner);
    SetWindowCaption(&box, request.caption);
    box.setText(QString::fromStdString(request.text));
    // The high nibble picks the icon and the low nibble the buttons, so MB_YESNO | MB_ICONQUESTION
    // (0x24) gives a question icon with Yes and No.
    switch (request.nType & 0xF0) {
    case MB_ICONHAND:
        box.setIcon(QMessageBox::Critical);
        break;
    case MB_ICONQUESTION:
        box.setIcon(QMessageBox::Question);
        break;
    case MB_ICONEXCLAMATION:
        box.setIcon(QMessageBox::Warning);
        break;
    case MB_ICONINFORMATION:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        break;
    }
    struct Choice {
        QMessageBox::StandardButton button;
        int result;
    };
    static const std::vector<Choice> ok = {{QMessageBox::Ok, IDOK}};
    static const std::vector<Choice> okCancel = {{QMessageBox::Ok, IDOK},
                                                 {QMessageBox::Cancel, IDCANCEL}};
    static const std::vector<Choice> yesNo = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
    static const std::vector<Choice> yesNoCancel = {
        {QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
    const std::vector<Choice>* choices = &ok;
    // MB_OK and any unlisted button code both fall to the single Ok button.
    switch (request.nType & 0x0F) {
    case MB_OKCANCEL:
        choices = &okCancel;
        break;
    case MB_YESNO:
        choices = &yesNo;
        break;
    case MB_YESNOCANCEL:
        choices = &yesNoCancel;
        break;
    default:
        break;
    }
    for (const Choice& c : *choices) box.addButton(c.button);
    int pressed = box.exec();
    // exec returns the pressed standard button, which is matched back to its
    // IDOK/IDCANCEL/IDYES/IDNO result.
    for (const Choice& c : *choices) {
        if (pressed == c.button) return c.result;
    }
    return choices->back().result; // closed without a choice: the box's escape answer
}

// "Text (*.log)|*.log|All (*.*)|*.*||" to Qt's "Text (*.log);;All (*.*)".
QString QtFilter(const std::string& filter)
{
    // Parts alternate label and patterns; a trailing odd part is dropped. "Text
    // (*.log)|*.log|All|*.*;*.x||" gives "Text (*.log);;All (*.* *.x)": a label without '(' gets
    // its patterns appended, with ';' turned into Qt's space separator.
    QStringList parts = QString::fromStdString(filter).split('|', Qt::SkipEmptyParts);
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(';', ' ');
        out << (parts[i].contains('(') ? parts[i] : parts[i] + " (" + patterns + ")");
    }
    return out.join(";;");
}

} // namespace

MessageBoxHook SetMessageBoxHook(MessageBoxHook hook)
{
    return std::exchange(g_messageBoxHook, std::move(hook));
}

int ShowMessageBox(CWnd* owner, const std::string& text, const char* caption, UINT nType)
{
    // The hook sees the request before any owner lookup, so tests never need a widget.
    MessageBoxRequest request{text, caption ? std::string(caption) : AfxGetAppName(), nType};
    if (g_messageBoxHook) return g_messageBoxHook(request);
    return RealMessageBox(OwnerWidget(owner), request);
}

int AfxMessageBox(const std::string& text, UINT nType)
{
    return ShowMessageBox(nullptr, text, nullptr, nType);
}

FileDialogHook SetFileDialogHook(FileDialogHook hook)
{
    return std::exchange(g_fileDialogHook, std::move(hook));
}

std::string WithDefaultExtension(const std::string& path, const std::string& ext)
{
    if (ext.empty()) return path;
    // find_last_of returns npos for a bare name and npos + 1 wraps to 0, so the whole string is
    // the name. "dir/report" with "log" gives "dir/report.log"; "dir/a.txt", "dir/.rc" and "dir/"
    // stay as they are.
    const size_t nameStart = path.find_last_of('/') + 1;
    if (nameStart == path.size() || path.find('.', nameStart) != std::string::npos) return path;
    return path + "." + ext;
}

CFileDialog::CFileDialog(BOOL bOpenFileDialog, const char* defExt, const char* fileName,
                         DWORD flags, const char* filter, CWnd* pParentWnd)
    : m_request{bOpenFileDialog != FALSE, defExt ? defExt : "", fileName ? fileName : "", flags,
                filter ? filter : ""},
      m_pParentWnd(pParentWnd)
{
}

namespace {

std::optional<std::string> RealFileDialog(QWidget* owner, const FileDialogRequest& request)
{
    QFileDialog dialog(owner, QString(), QString::fromStdString(request.fileName),
                       QtFilter(request.filter));
    dialog.setAcceptMode(request.bOpen ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(request.bOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QString::fromStdString(request.defExt));
    // Qt confirms overwrites by default, so the option is switched off unless the caller asked for
    // the prompt.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !(request.flags & OFN_OVERWRITEPROMPT));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().first().toStdString();
}

} // namespace

INT_PTR CFileDialog::DoModal()
{
    std::optional<std::string> chosen = g_fileDialogHook
                                            ? g_fileDialogHook(m_request)
                                            : RealFileDialog(OwnerWidget(m_pParentWnd), m_request);
    // A cancelled or empty answer leaves m_strPath as it was before this call.
    if (!chosen || chosen->empty()) return IDCANCEL;
    m_strPath = WithDefaultExtension(*chosen, m_request.defExt);
    return IDOK;
}

std::string CFileDialog::GetFileName() const
{
    return QFileInfo(QString::fromStdString(m_strPath)).fileName().toStdString();
}

ProgramFaultHook SetProgramFaultHook(ProgramFaultHook hook)
{
    return std::exchange(g_programFaultHook, std::move(hook));
}

void ReportProgramFault(const std::string& what)
{
    // Without a hook the fault is only printed; the program carries on.
    if (g_programFaultHook)
        g_programFaultHook(what);
    else
        std::fprintf(stderr, "ostra: %s\n", what.c_str());
}

ShellOpenHook SetShellOpenHook(ShellOpenHook hook)
{
    return std::exchange(g_shellOpenHook, std::move(hook));
}

bool ShellOpen(const std::string& path)
{
    // A desktop's opener resolves no relative file URL: a path relative to the working folder (a
    // typed one, or the program folder as the run script gives it) goes to it whole.
    std::string whole =
        path.empty() ? path
                     : QFileInfo(QString::fromStdString(path)).absoluteFilePath().toStdString();
    // An empty path is passed on empty, not turned into the working folder.
    if (g_shellOpenHook) return g_shellOpenHook(whole);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(whole)));
}

int GetSystemMetrics(int nIndex)
{
    // The override wins once its width is positive; any index other than SM_CXSCREEN reads as the
    // height.
    if (g_nScreenCx > 0) return nIndex == SM_CXSCREEN ? g_nScreenCx : g_nScreenCy;
    QScreen* screen = QGuiApplication::primaryScreen();
    // No primary screen (no GUI application yet) reports 0 for both sizes.
    if (!screen) return 0;
    return nIndex == SM_CXSCREEN ? screen->geometry().width() : screen->geometry().height();
}

void SetScreenSizeOverride(int cx, int cy)
{
    g_nScreenCx = cx;
    g_nScreenCy = cy;
}

std::string GetProgramFolder()
{
    std::string folder;
    if (const char* home = std::getenv("OSTRA_HOME"); home && *home) {
        folder = home;
    } else {
        char exe[PATH_MAX] = {};
        // readlink does not terminate the buffer, so only n bytes are used; "/a/b/prog" becomes
        // "/a/b/". On failure the folder stays empty and no '/' is added.
        ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
        folder = n > 0 ? std::string(exe, static_cast<size_t>(n)) : std::string();
        folder = folder.substr(0, folder.find_last_of('/') + 1);
    }
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}
