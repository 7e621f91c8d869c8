/*
 * Implements the window base class over a QWidget pointer, with nearly every call a no-op while
 * the window has no widget. Timers run in one of two modes: real QTimers owned by m_timers, or,
 * under manual timers, bare periods in m_manualTimers that the caller fires through FireTimer;
 * both paths end in OnTimer. Posted messages travel through the Qt queue to one shared pump, which
 * drops them if the window or its widget has gone and otherwise hands them to SendMessage.
 * SendMessage and OnNotify both search the message-map chain from the derived class down to this
 * class's empty map. ReleaseWidget stops timers and unregisters from the pump before clearing the
 * widget pointer.
 */
#include "Wnd.h"

#include "Clock.h"
#include "Shell.h"
#include "WidgetText.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace {

bool g_bManualTimers = false;

// A user message travelling through the Qt event queue to its window.
class CUserMessageEvent : public QEvent {
public:
    static QEvent::Type TypeId()
    {
        // Registered once per process, on the first call.
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }
    CUserMessageEvent(CWnd* target, UINT message, WPARAM wParam, LPARAM lParam)
        : QEvent(TypeId()), m_pTarget(target), m_nMessage(message), m_wParam(wParam),
          m_lParam(lParam)
    {
    }
    CWnd* m_pTarget;
    UINT m_nMessage;
    WPARAM m_wParam;
    LPARAM m_lParam;
};

// Receives posted user messages for windows; dropped when the window has gone meanwhile.
class CMessagePump : public QObject {
public:
    bool event(QEvent* e) override
    {
        if (e->type() != CUserMessageEvent::TypeId()) return QObject::event(e);
        auto* m = static_cast<CUserMessageEvent*>(e);
        // m_live holds only windows that have posted since they last let go of their widget; the
        // QPointer turns null when the widget itself was destroyed.
        auto found = m_live.find(m->m_pTarget);
        if (found != m_live.end() && found->second)
            m->m_pTarget->SendMessage(m->m_nMessage, m->m_wParam, m->m_lParam);
        // The event is consumed even when dropped, so it never reaches QObject's handling.
        return true;
    }
    std::map<CWnd*, QPointer<QWidget>> m_live;
};

CMessagePump& Pump()
{
    // Never deleted, so window destructors that run late still find it.
    static CMessagePump* pump = new CMessagePump;
    return *pump;
}

} // namespace

CWnd::CWnd() = default;

CWnd::~CWnd()
{
    Pump().m_live.erase(this);
}

BOOL CWnd::EnableWindow(BOOL bEnable)
{
    if (!m_pWidget) return FALSE;
    BOOL wasDisabled = !m_pWidget->isEnabled();
    m_pWidget->setEnabled(bEnable != FALSE);
    // Returns TRUE when the window was disabled before the call, not whether the call changed
    // anything.
    return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const
{
    return m_pWidget && m_pWidget->isEnabled();
}

namespace {

// Shows a window once its owner is on screen: an owned window shown before its owner would not
// be stacked above it (nor painted) by the window manager.
class CShowWithOwner : public QObject {
public:
    // Parented to the owner, so it goes away with the owner if no show ever comes.
    CShowWithOwner(QWidget* window, QWidget* owner) : QObject(owner), m_pWindow(window)
    {
        owner->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            // The owner is mapped once its show event has been handled: show just after that.
            QPointer<QWidget> window = m_pWindow;
            QTimer::singleShot(0, [window] {
                if (!window) return;
                // A later ShowWindow(SW_HIDE) clears showWithOwner, so a hide that came while
                // waiting wins over the pending show.
                window->setProperty("waitsForOwner", false);
                if (window->property("showWithOwner").toBool()) window->show();
            });
            // Only the first show of the owner matters; deleting the filter object also removes
            // the filter.
            deleteLater();
        }
        // Returning false lets the owner's own show handling go on.
        return false;
    }

private:
    QPointer<QWidget> m_pWindow;
};

} // namespace

BOOL CWnd::ShowWindow(int nCmdShow)
{
    if (!m_pWidget) return FALSE;
    BOOL wasVisible = !m_pWidget->isHidden();
    bool show = nCmdShow != SW_HIDE;
    // Only top-level windows wait for an owner; child widgets are shown directly.
    QWidget* owner = m_pWidget->isWindow() ? m_pWidget->parentWidget() : nullptr;
    m_pWidget->setProperty("showWithOwner", show);
    if (show && owner && !owner->isVisible()) {
        // waitsForOwner stops repeated calls from stacking more than one waiter on the same owner.
        if (!m_pWidget->property("waitsForOwner").toBool())
            new CShowWithOwner(m_pWidget, owner->window());
        m_pWidget->setProperty("waitsForOwner", true);
        return wasVisible;
    }
    m_pWidget->setVisible(show);
    return wasVisible;
}

BOOL CWnd::IsWindowVisible() const
{
    // Walks up to the top-level window; only a hidden widget below it gives FALSE, and the
    // top-level window's own hidden state is not tested.
    for (QWidget* w = m_pWidget; w; w = w->parentWidget()) {
        if (w->isHidden() && !w->isWindow()) return FALSE;
        if (w->isWindow()) break;
    }
    return m_pWidget != nullptr;
}

void CWnd::SetWindowText(const std::string& text)
{
    if (m_pWidget) SetWidgetText(m_pWidget, text);
}

std::string CWnd::GetWindowText() const
{
    return m_pWidget ? WidgetText(m_pWidget) : std::string();
}

int CWnd::GetDlgCtrlID() const
{
    // The control id lives in the widget's "ctrlId" property; a widget without one gives 0.
    return m_pWidget ? m_pWidget->property("ctrlId").toInt() : 0;
}

void CWnd::GetClientRect(CRect* rect) const
{
    *rect = {};
    if (m_pWidget) *rect = {0, 0, m_pWidget->width(), m_pWidget->height()};
}

void CWnd::GetWindowRect(CRect* rect) const
{
    *rect = {};
    if (!m_pWidget) return;
    // The rectangle is in screen coordinates and covers the widget itself, without any window
    // frame.
    QPoint origin = m_pWidget->mapToGlobal(QPoint(0, 0));
    *rect = {origin.x(), origin.y(), origin.x() + m_pWidget->width(),
             origin.y() + m_pWidget->height()};
}

void CWnd::ScreenToClient(CPoint* point) const
{
    if (!m_pWidget) return;
    QPoint p = m_pWidget->mapFromGlobal(QPoint(point->x, point->y));
    *point = {p.x(), p.y()};
}

void CWnd::ScreenToClient(CRect* rect) const
{
    CPoint topLeft{rect->left, rect->top};
    CPoint bottomRight{rect->right, rect->bottom};
    ScreenToClient(&topLeft);
    ScreenToClient(&bottomRight);
    *rect = {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

void CWnd::MoveWindow(int x, int y, int cx, int cy, BOOL)
{
    if (!m_pWidget) return;
    if (m_pWidget->isWindow()) {
        // Dialogs keep the size they are given; the operator does not resize them.
        m_pWidget->setFixedSize(cx, cy);
        m_pWidget->move(x, y);
    } else {
        m_pWidget->setGeometry(x, y, cx, cy);
    }
}

void CWnd::SetFocus()
{
    if (m_pWidget) m_pWidget->setFocus();
}

void CWnd::Invalidate(BOOL)
{
    if (m_pWidget) m_pWidget->update();
}

void CWnd::UpdateWindow()
{
    if (m_pWidget) m_pWidget->repaint();
}

void CWnd::CenterWindow()
{
    if (!m_pWidget) return;
    QWidget* over = m_pWidget->parentWidget();
    // A window with a parent centres over the parent's geometry; otherwise over the primary
    // screen's area less task bars.
    QRect area = over ? over->geometry() : QGuiApplication::primaryScreen()->availableGeometry();
    QRect frame = m_pWidget->frameGeometry();
    frame.moveCenter(area.center());
    m_pWidget->move(frame.topLeft());
}

int CWnd::MessageBox(const std::string& text, const char* caption, UINT nType)
{
    return ShowMessageBox(this, text, caption, nType);
}

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, void*)
{
    if (!m_pWidget) return 0;
    // Killing first makes a repeated SetTimer with the same id replace the old timer rather than
    // add one.
    KillTimer(nIDEvent);
    if (g_bManualTimers) {
        // In manual mode nothing ticks on its own; only the period is recorded for TimerPeriod and
        // for callers of FireTimer.
        m_manualTimers[nIDEvent] = nElapse;
        return nIDEvent;
    }
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(static_cast<int>(nElapse));
    // The timer is owned by m_timers, so erasing its entry destroys it and no timeout can call
    // back into a window that dropped it.
    QObject::connect(timer.get(), &QTimer::timeout, [this, nIDEvent] { FireTimer(nIDEvent); });
    timer->start();
    m_timers[nIDEvent] = std::move(timer);
    return nIDEvent;
}

BOOL CWnd::KillTimer(UINT_PTR nIDEvent)
{
    // TRUE when either map held the id.
    return (m_timers.erase(nIDEvent) + m_manualTimers.erase(nIDEvent)) > 0;
}

bool CWnd::IsTimerActive(UINT_PTR nIDEvent) const
{
    return m_timers.count(nIDEvent) > 0 || m_manualTimers.count(nIDEvent) > 0;
}

UINT CWnd::TimerPeriod(UINT_PTR nIDEvent) const
{
    // Manual entries are looked up first; an unknown id gives 0.
    if (auto manual = m_manualTimers.find(nIDEvent); manual != m_manualTimers.end())
        return manual->second;
    auto timer = m_timers.find(nIDEvent);
    return timer == m_timers.end() ? 0 : static_cast<UINT>(timer->second->interval());
}

bool CWnd::FireTimer(UINT_PTR nIDEvent)
{
    if (!IsTimerActive(nIDEvent)) return false;
    // A tick that arrives while OnTimer is still running, for instance from the event loop in
    // PauseWithWindowsLive, is swallowed but still reported as fired.
    if (m_nTimerDepth > 0) return true; // merged into the tick that is still running
    ++m_nTimerDepth;
    OnTimer(nIDEvent);
    --m_nTimerDepth;
    // Runs after the depth is back to 0, and even when OnTimer killed this timer.
    OnTimerEnded(nIDEvent);
    return true;
}

void CWnd::SetManualTimers(bool manual)
{
    // Only timers set afterwards are affected; QTimers already running keep running.
    g_bManualTimers = manual;
}

void CWnd::PauseWithWindowsLive(DWORD ms)
{
    if (g_bManualTimers || !QCoreApplication::instance()) {
        Sleep(ms);
        return;
    }
    // A local event loop keeps windows painting and timers firing during the wait, which is why
    // FireTimer guards against reentry.
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(ms), &loop, &QEventLoop::quit);
    loop.exec();
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!m_pWidget) return FALSE;
    // Each post records the current widget, so a message posted before a widget swap is checked
    // against the newest one.
    Pump().m_live[this] = m_pWidget;
    QCoreApplication::postEvent(&Pump(), new CUserMessageEvent(this, message, wParam, lParam));
    return TRUE;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // An unhandled message yields 0.
    LRESULT result = 0;
    HandleMessage(message, wParam, lParam, &result);
    return result;
}

bool CWnd::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // User messages are mapped as CN_MESSAGE entries keyed by the message number in place of a
    // control id.
    const AFX_MSGMAP_ENTRY* entry = FindEntry(CN_MESSAGE, message);
    if (!entry) return false;
    *result = (this->*(entry->pfnMessage))(wParam, lParam);
    return true;
}

const AFX_MSGMAP_ENTRY* CWnd::FindEntry(UINT nCode, UINT nID) const
{
    // The derived map is searched before its bases, so the first match lets a derived class
    // override a base handler.
    for (const AFX_MSGMAP* map = GetMessageMap(); map;
         map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        // Each entry list ends at an entry with neither handler set.
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e && (e->pfn || e->pfnMessage); ++e) {
            if (e->nCode == nCode && e->nID == nID) return e;
        }
    }
    return nullptr;
}

bool CWnd::OnNotify(UINT nCode, UINT nID)
{
    const AFX_MSGMAP_ENTRY* entry = FindEntry(nCode, nID);
    // An entry with only a message handler does not count as handling a notification.
    if (!entry || !entry->pfn) return false;
    (this->*(entry->pfn))();
    return true;
}

const AFX_MSGMAP* CWnd::GetThisMessageMap()
{
    // The bare base map: no entries and no base, which ends every chain walk.
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, nullptr, nullptr}};
    static const AFX_MSGMAP map = {nullptr, entries};
    return &map;
}

const AFX_MSGMAP* CWnd::GetMessageMap() const
{
    return GetThisMessageMap();
}

void CWnd::StopAllTimers()
{
    m_timers.clear();
    m_manualTimers.clear();
}

void CWnd::ReleaseWidget()
{
    StopAllTimers();
    // Pending posted messages for this window are dropped once it lets go of its widget.
    Pump().m_live.erase(this);
    m_pWidget = nullptr;
}

// Hooks for derived classes; the base class does nothing for any of them.
void CWnd::OnTimerEnded(UINT_PTR) {}

void CWnd::OnTimer(UINT_PTR) {}
void CWnd::OnLButtonDown(UINT, CPoint) {}
void CWnd::OnLButtonUp(UINT, CPoint) {}
void CWnd::OnMouseMove(UINT, CPoint) {}
void CWnd::OnHScroll(UINT, UINT, CWnd*) {}
void CWnd::OnVScroll(UINT, UINT, CWnd*) {}
void CWnd::OnClose() {}
void CWnd::OnDestroy() {}
