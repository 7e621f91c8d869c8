/*
 * Builds Qt dialogs from dialog templates and runs them through the CDialog API. BuildFromTemplate
 * creates a CDialogWidget, converts template dialog units to pixels using the dialog's font, makes
 * one Qt widget per control, wraps each in a CWnd stored in m_controls by id, and connects the
 * widget's signals to notification codes. Keys, mouse input, close requests and notifications pass
 * from the widget through its owner pointer into CDialog handlers such as OnNotify, OnOK, OnCancel
 * and OnHScroll, and are dropped once the dialog is no longer running. DoModal or Create builds
 * the dialog and calls OnInitDialog; EndDialog marks the end, and Teardown releases child pages,
 * attached members and wrappers. The DDX_ functions copy values between controls and program
 * variables in the direction given by m_bSaveAndValidate.
 */
#include "Dialog.h"

#include "DialogLook.h"
#include "DialogWidget.h"
#include "Frame.h"
#include "Resources.h"
#include "WidgetText.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyleOptionFrame>
#include <QTabBar>
#include <QTreeWidget>
#include <QValidator>

#include <algorithm>
#include <functional>
#include <utility>

namespace {

// Set through SetModalHook. When it is set, DoModal calls it in place of QDialog::exec and then
// cancels the dialog if the hook returns with it still running.
CDialog::ModalHook g_modalHook;

// Edits with the upper-case style turn what the operator types into capitals.
class CUpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    // Rewrites the input in place and always reports Acceptable, so no input is refused; it is
    // only converted.
    State validate(QString& input, int&) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
};

// A single-line edit refuses the typed characters its style does not take: anything but digits
// (number style), or what would not fit in view (no horizontal auto-scroll).
class CEditBox : public QLineEdit {
public:
    // style holds the template's CS_ flags and is kept in m_nStyle for Refuses to check on each
    // key.
    CEditBox(const QString& text, unsigned style, QWidget* parent)
        : QLineEdit(text, parent), m_nStyle(style)
    {
        setFrame(!(style & CS_NOBORDER));
        // The validator is parented to the edit, so Qt deletes it together with the edit.
        if (style & CS_UPPERCASE) setValidator(new CUpperCaseValidator(this));
        // The program's text shows from its start, however long it is.
        if (style & CS_NOAUTOHSCROLL) {
            // textChanged fires for text set by the program and for typed text alike. m_bTyping
            // tells them apart, so only program-set text moves the cursor back to 0, and typing
            // leaves the cursor where the operator put it.
            connect(this, &QLineEdit::textChanged, this, [this] {
                if (!m_bTyping) setCursorPosition(0);
            });
        }
    }

protected:
    // A refused key is accepted and not passed to the base class, so it neither edits the text nor
    // propagates to the parent.
    void keyPressEvent(QKeyEvent* event) override
    {
        if (Refuses(event->text())) {
            event->accept();
            return;
        }
        // The flag is raised only around the base handler, which is where typed text emits
        // textChanged.
        m_bTyping = true;
        QLineEdit::keyPressEvent(event);
        m_bTyping = false;
    }

private:
    bool Refuses(const QString& typed) const
    {
        // Keys with empty text, such as arrows, or with a non-printable first character, such as
        // Backspace or Enter, are never refused. Nothing is refused in a read-only edit either, so
        // navigation and editing keys keep working.
        if (typed.isEmpty() || !typed.front().isPrint() || isReadOnly()) return false;
        // One non-digit refuses the whole typed string: "7" passes, "-" and "7a" do not.
        if ((m_nStyle & CS_NUMBER) && !std::all_of(typed.begin(), typed.end(),
                                                   [](QChar c) { return c >= u'0' && c <= u'9'; }))
            return true;
        return (m_nStyle & CS_NOAUTOHSCROLL) && !Fits(WithTyped(typed));
    }
    // The text as it would be with the typed characters in place of the selection.
    QString WithTyped(const QString& typed) const
    {
        QString after = text();
        int from = hasSelectedText() ? selectionStart() : cursorPosition();
        // With no selection, selectedText is empty, so the typed text is inserted at the cursor.
        // Example: "abc" with the cursor at 1 and "X" typed gives "aXbc"; with "b" selected it
        // gives "aXc".
        return after.replace(from, static_cast<int>(selectedText().size()), typed);
    }
    bool Fits(const QString& candidate) const
    {
        QStyleOptionFrame option;
        initStyleOption(&option);
        // The room is the frame style's contents rectangle, minus the text margins and then
        // kTextMargin on each side. Example: a 100-pixel contents width lets candidates up to 96
        // pixels wide fit.
        QRect room = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
        room = room.marginsRemoved(textMargins());
        return fontMetrics().horizontalAdvance(candidate) <= room.width() - 2 * kTextMargin;
    }

    static constexpr int kTextMargin = 2; // Qt's line edit keeps this much room on each side
    unsigned m_nStyle;
    // True only while the base key handler runs.
    bool m_bTyping = false;
};

// A trackbar takes the mouse capture on any left press on it, the groove included (a groove click
// moves it one page), and reports the release of the capture when the button comes up. Qt reports
// only the end of a thumb drag (sliderReleased); this reports the end of every other press.
class CTrackBar : public QSlider {
public:
    using QSlider::QSlider;
    // ConnectNotifications sets this to the same handler it connects to sliderReleased. It runs
    // when a left press that did not hold the thumb is released.
    std::function<void()> m_fnPressEnded;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        // The base handler runs first, so Qt's own page step or thumb grab happens before the
        // capture is recorded.
        QSlider::mousePressEvent(event);
        if (event->button() != Qt::LeftButton) return;
        m_bCaptured = true;
        event->accept(); // the capture stays here even where Qt's slider ignores the press
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Read before the base release, which clears the slider-down state. A thumb drag makes Qt
        // emit sliderReleased itself, so the callback is skipped to avoid reporting the end twice.
        bool thumb = isSliderDown();
        QSlider::mouseReleaseEvent(event);
        // exchange clears the flag and tests it in one step, so a release without a matching
        // captured press reports nothing.
        if (event->button() != Qt::LeftButton || !std::exchange(m_bCaptured, false)) return;
        if (!thumb && m_fnPressEnded) m_fnPressEnded();
    }

private:
    bool m_bCaptured = false;
};

// Dialog units to pixels for the font the dialog actually got, as the original scales its
// templates: a horizontal unit is a quarter of the average letter width, a vertical one an eighth
// of the line height.
struct CDialogUnits {
    explicit CDialogUnits(const QFont& font)
    {
        QFontMetrics fm(font);
        static const QString sample = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
        // The sample covers 52 letters, so (w / 26 + 1) / 2 is w / 52 rounded. Example: an advance
        // of 364 gives 364 / 26 = 14 and (14 + 1) / 2 = 7. Both bases are at least 1, so a
        // degenerate font still gives nonzero units.
        m_nBaseX = std::max(1, (fm.horizontalAdvance(sample) / 26 + 1) / 2);
        m_nBaseY = std::max(1, fm.height());
    }
    // Rounds to the nearest pixel. With a base of 7, X(50) = (350 + 2) / 4 = 88.
    int X(int dlu) const { return (dlu * m_nBaseX + 2) / 4; }
    // With a base of 16, Y(14) = (224 + 4) / 8 = 28.
    int Y(int dlu) const { return (dlu * m_nBaseY + 4) / 8; }
    int m_nBaseX;
    int m_nBaseY;
};

// Picks the wrapper class that GetDlgItemAs later casts to. Kinds that share behaviour share a
// wrapper: every button-like kind becomes a CButton, and both combo kinds become a CComboBox. A
// value outside these cases gets a plain CWnd.
std::unique_ptr<CWnd> MakeWrapper(CtlKind kind)
{
    switch (kind) {
    case CtlKind::Static:
    case CtlKind::Icon:
        return std::make_unique<CStatic>();
    case CtlKind::Edit:
        return std::make_unique<CEdit>();
    case CtlKind::Button:
    case CtlKind::CheckBox:
    case CtlKind::AutoCheckBox:
    case CtlKind::Radio:
    case CtlKind::GroupBox:
        return std::make_unique<CButton>();
    case CtlKind::DropList:
    case CtlKind::DropDown:
        return std::make_unique<CComboBox>();
    case CtlKind::ListBox:
        return std::make_unique<CListBox>();
    case CtlKind::ListCtrl:
        return std::make_unique<CListCtrl>();
    case CtlKind::Progress:
        return std::make_unique<CProgressCtrl>();
    case CtlKind::Slider:
        return std::make_unique<CSliderCtrl>();
    case CtlKind::Tab:
        return std::make_unique<CTabCtrl>();
    }
    return std::make_unique<CWnd>();
}

// The sort is case-insensitive and stable, so items that differ only by case keep their template
// order: ["b", "A", "a"] becomes ["A", "a", "b"].
QStringList Rows(const ControlTemplate& ctl)
{
    QStringList rows;
    for (const std::string& item : ctl.items) rows << QString::fromStdString(item);
    if (ctl.style & CS_SORT) {
        std::stable_sort(rows.begin(), rows.end(), [](const QString& a, const QString& b) {
            return QString::compare(a, b, Qt::CaseInsensitive) < 0;
        });
    }
    return rows;
}

// Creates the widget without a position. BuildFromTemplate then sets its geometry, id, enabled
// state and visibility.
QWidget* MakeWidget(const ControlTemplate& ctl, QWidget* parent)
{
    QString text = QString::fromStdString(ctl.text);
    switch (ctl.kind) {
    case CtlKind::Static: {
        auto* label = new QLabel(text, parent);
        // Plain text keeps template strings from being read as rich text.
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        // CS_CENTER is tested first, so it wins when CS_RIGHT is also set.
        Qt::Alignment h = (ctl.style & CS_CENTER)  ? Qt::AlignHCenter
                          : (ctl.style & CS_RIGHT) ? Qt::AlignRight
                                                   : Qt::AlignLeft;
        label->setAlignment(h | Qt::AlignTop);
        if (ctl.style & CS_BORDER) label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        return label;
    }
    case CtlKind::Icon: {
        auto* label = new QLabel(parent);
        // The text holds a number; non-numeric text gives 0. BuildFromTemplate later passes the
        // same number to the wrapper's SetIcon.
        label->setProperty("iconId", text.toInt());
        return label;
    }
    case CtlKind::Edit: {
        if (ctl.style & CS_MULTILINE) {
            // Multi-line edits are plain text edits, so the digit and fit filtering of CEditBox
            // does not apply to them.
            auto* edit = new QPlainTextEdit(text, parent);
            edit->setReadOnly(ctl.style & CS_READONLY);
            if (ctl.style & CS_NOBORDER) edit->setFrameStyle(QFrame::NoFrame);
            return edit;
        }
        auto* edit = new CEditBox(text, ctl.style, parent);
        edit->setReadOnly(ctl.style & CS_READONLY);
        return edit;
    }
    case CtlKind::Button: {
        auto* button = new QPushButton(text, parent);
        // Without auto-default, focus never makes a button the default. Only the CS_DEFAULT button
        // reports isDefault, which HandleEnter relies on.
        button->setAutoDefault(false);
        button->setDefault(ctl.style & CS_DEFAULT);
        return button;
    }
    case CtlKind::CheckBox:
    case CtlKind::AutoCheckBox:
        return new QCheckBox(text, parent);
    case CtlKind::Radio: {
        auto* radio = new QRadioButton(text, parent);
        radio->setAutoExclusive(false); // groups follow the template, not the widget tree
        return radio;
    }
    case CtlKind::GroupBox:
        return new QGroupBox(text, parent);
    case CtlKind::DropList:
    case CtlKind::DropDown: {
        auto* combo = new QComboBox(parent);
        combo->setEditable(ctl.kind == CtlKind::DropDown);
        // Text typed into an editable combo is never added to its list.
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->addItems(Rows(ctl));
        combo->setCurrentIndex(-1); // no row is chosen until the program or the operator chooses
        // The rows added here are already sorted by Rows; the combo itself does not sort, so the
        // style is only recorded.
        combo->setProperty("sorted", (ctl.style & CS_SORT) != 0);
        return combo;
    }
    case CtlKind::ListBox: {
        auto* list = new QListWidget(parent);
        list->addItems(Rows(ctl));
        list->setProperty("sorted", (ctl.style & CS_SORT) != 0);
        return list;
    }
    case CtlKind::ListCtrl: {
        auto* list = new QTreeWidget(parent);
        // The list starts with no columns; columns are added elsewhere.
        list->setColumnCount(0);
        list->setRootIsDecorated(false);
        list->setUniformRowHeights(true);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        list->header()->setStretchLastSection(false);
        list->header()->setMinimumSectionSize(1); // hidden columns are 1 pixel wide
        return list;
    }
    case CtlKind::Progress: {
        auto* bar = new QProgressBar(parent);
        // The range is fixed at 0 to 100 until the program changes it.
        bar->setRange(0, 100);
        bar->setValue(0);
        bar->setTextVisible(false);
        return bar;
    }
    case CtlKind::Slider: {
        auto* slider =
            new CTrackBar(ctl.style & CS_VERTICAL ? Qt::Vertical : Qt::Horizontal, parent);
        slider->setRange(0, 100);
        return slider;
    }
    case CtlKind::Tab:
        // The tab bar starts with no tabs.
        return new QTabBar(parent);
    }
    return new QWidget(parent);
}

// Combos get their natural height, and the template's cy is not used for them.
bool IsCombo(CtlKind kind)
{
    return kind == CtlKind::DropList || kind == CtlKind::DropDown;
}

// Every kind except these four counts as taking focus, whatever its enabled or hidden state.
bool TakesFocus(CtlKind kind)
{
    static const CtlKind passive[] = {CtlKind::Static, CtlKind::Icon, CtlKind::GroupBox,
                                      CtlKind::Progress};
    return std::find(std::begin(passive), std::end(passive), kind) == std::end(passive);
}

// A static's "&" marks a mnemonic: the letter after it is underlined, "&&" shows one "&", and the
// mnemonic moves the focus to the next control that takes it, as the dialog manager does. Qt reads
// a label's "&" so only when the label has a buddy; a static with no such control after it is its
// own buddy, which shows the mnemonic and moves nothing.
void GiveMnemonicsTheirControls(const DialogTemplate& tmpl, const std::vector<QWidget*>& built)
{
    const std::vector<ControlTemplate>& controls = tmpl.controls;
    for (size_t i = 0; i < controls.size(); ++i) {
        if (controls[i].kind != CtlKind::Static) continue;
        // built runs parallel to controls, so built[i] is the widget made for controls[i].
        auto* label = static_cast<QLabel*>(built[i]);
        auto next =
            std::find_if(controls.begin() + static_cast<std::ptrdiff_t>(i) + 1, controls.end(),
                         [](const ControlTemplate& c) { return TakesFocus(c.kind); });
        // Example: Static "&Name", then a second Static, then an Edit. The first static's buddy is
        // the edit, because the search skips the passive static.
        label->setBuddy(next == controls.end() ? label : built[next - controls.begin()]);
    }
}

} // namespace

// ---- CDialogWidget

CDialogWidget::CDialogWidget(CDialog* owner, QWidget* parent) : QDialog(parent), m_pOwner(owner)
{
    // Tracking makes mouseMoveEvent arrive with no button held, so OnMouseMove also sees plain
    // hovering.
    setMouseTracking(true);
    // The caption is exactly the template's: no context-help button, nothing appended.
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

void CDialogWidget::WatchFocus(QWidget* control)
{
    // From now on eventFilter sees this control's events, which is how its focus loss becomes
    // EN_KILLFOCUS.
    control->installEventFilter(this);
}

void CDialogWidget::keyPressEvent(QKeyEvent* event)
{
    // With no owner, the dialog does nothing with keys.
    if (!m_pOwner) return;
    // A page's keys belong to the window it lies in.
    if (!isWindow()) {
        // Ignoring the event passes it up to the parent window's dialog widget.
        event->ignore();
        return;
    }
    // Escape, Return and Enter go to the owner and are accepted. This bypasses QDialog's own
    // handling of them, which would otherwise close the dialog or click a button directly.
    switch (event->key()) {
    case Qt::Key_Escape:
        m_pOwner->HandleEscape();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        m_pOwner->HandleEnter();
        break;
    default:
        // Returns so that QDialog decides whether this key is accepted.
        QDialog::keyPressEvent(event);
        return;
    }
    event->accept();
}

void CDialogWidget::closeEvent(QCloseEvent* event)
{
    // Only the dialog's own close handling ends it.
    event->ignore();
    // Ignoring the event keeps the window open. The owner ends it only if OnClose goes on to
    // cancel.
    if (m_pOwner) m_pOwner->HandleCloseBox();
}

namespace {

// The key flags of a mouse message: the buttons held and Shift and Ctrl.
UINT KeyFlags(const QMouseEvent* event)
{
    // Only the left and right buttons, Shift and Ctrl are mapped; the middle button and Alt are
    // not reported.
    UINT flags = 0;
    if (event->buttons() & Qt::LeftButton) flags |= MK_LBUTTON;
    if (event->buttons() & Qt::RightButton) flags |= MK_RBUTTON;
    if (event->modifiers() & Qt::ShiftModifier) flags |= MK_SHIFT;
    if (event->modifiers() & Qt::ControlModifier) flags |= MK_CONTROL;
    return flags;
}

} // namespace

void CDialogWidget::mousePressEvent(QMouseEvent* event)
{
    // Only left-button presses reach the owner, at the point in this widget's coordinates.
    if (m_pOwner && event->button() == Qt::LeftButton) {
        QPoint p = event->position().toPoint();
        m_pOwner->OnLButtonDown(KeyFlags(event), CPoint{p.x(), p.y()});
    }
}

void CDialogWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_pOwner && event->button() == Qt::LeftButton) {
        QPoint p = event->position().toPoint();
        m_pOwner->OnLButtonUp(KeyFlags(event), CPoint{p.x(), p.y()});
    }
}

// Every move is reported, whether or not a button is held.
void CDialogWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (m_pOwner) {
        QPoint p = event->position().toPoint();
        m_pOwner->OnMouseMove(KeyFlags(event), CPoint{p.x(), p.y()});
    }
}

bool CDialogWidget::eventFilter(QObject* watched, QEvent* event)
{
    // Only watched edits are filtered here. ctrlId is the id BuildFromTemplate stored on each
    // control. The notification goes straight to OnNotify, not through RouteNotify.
    if (event->type() == QEvent::FocusOut && m_pOwner && m_pOwner->IsRunning()) {
        m_pOwner->OnNotify(EN_KILLFOCUS, watched->property("ctrlId").toUInt());
    }
    // The base filter still runs, so focus handling continues as usual.
    return QDialog::eventFilter(watched, event);
}

// Qt calls reject for its own close paths. Routing it to HandleEscape applies the Cancel rules
// instead of closing the window at once.
void CDialogWidget::reject()
{
    if (m_pOwner) m_pOwner->HandleEscape();
}

// ---- data exchange

namespace {

// Returns null when the dialog has no control with this id.
QWidget* Control(CDataExchange* pDX, int nIDC)
{
    CWnd* item = pDX->m_pDlgWnd->GetDlgItem(nIDC);
    return item ? item->GetWidget() : nullptr;
}

} // namespace

// If there is no control, the variable is left unchanged in both directions.
void DDX_Text(CDataExchange* pDX, int nIDC, std::string& value)
{
    QWidget* w = Control(pDX, nIDC);
    if (!w) return;
    if (pDX->m_bSaveAndValidate)
        value = WidgetText(w);
    else
        SetWidgetText(w, value);
}

void DDX_Check(CDataExchange* pDX, int nIDC, bool& value)
{
    // qobject_cast returns null for a missing control or one that is not a button, so the value is
    // left alone.
    auto* b = qobject_cast<QAbstractButton*>(Control(pDX, nIDC));
    if (!b) return;
    if (pDX->m_bSaveAndValidate)
        value = b->isChecked();
    else
        b->setChecked(value);
}

// nIDC names the first radio of a group. The group runs over the consecutive Radio entries after
// it until the next CS_GROUP radio or a control of another kind. The value is an index within the
// group: for radios 10, 11 and 12 with 11 checked it is 1, and with none checked it is -1.
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value)
{
    std::vector<QAbstractButton*> group;
    CDialog* dlg = pDX->m_pDlgWnd;
    const DialogTemplate* tmpl = FindDialogTemplate(static_cast<int>(dlg->GetTemplateID()));
    if (!tmpl) return;
    // An id not in the template leaves first at end, so the group is empty: loading checks nothing
    // and saving gives -1.
    auto first = std::find_if(tmpl->controls.begin(), tmpl->controls.end(),
                              [nIDC](const ControlTemplate& c) { return c.nID == nIDC; });
    for (auto it = first; it != tmpl->controls.end() && it->kind == CtlKind::Radio; ++it) {
        if (it != first && (it->style & CS_GROUP)) break;
        if (CWnd* item = dlg->GetDlgItem(it->nID)) {
            group.push_back(qobject_cast<QAbstractButton*>(item->GetWidget()));
        }
    }
    if (pDX->m_bSaveAndValidate) {
        auto checked =
            std::find_if(group.begin(), group.end(), [](auto* b) { return b->isChecked(); });
        value = checked == group.end() ? -1 : static_cast<int>(checked - group.begin());
    } else {
        // A value outside the group unchecks every radio in it.
        for (size_t i = 0; i < group.size(); ++i)
            group[i]->setChecked(static_cast<int>(i) == value);
    }
}

void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& value)
{
    auto* c = qobject_cast<QComboBox*>(Control(pDX, nIDC));
    if (!c) return;
    if (pDX->m_bSaveAndValidate)
        value = c->currentIndex();
    else
        c->setCurrentIndex(value >= 0 && value < c->count() ? value : -1);
}

void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& value)
{
    auto* l = qobject_cast<QListWidget*>(Control(pDX, nIDC));
    if (!l) return;
    if (pDX->m_bSaveAndValidate) {
        value = l->currentRow();
    } else {
        // Blocking signals keeps the program's own load from raising LBN_SELCHANGE through
        // currentRowChanged.
        QSignalBlocker quiet(l);
        l->setCurrentRow(value);
    }
}

void DDX_Slider(CDataExchange* pDX, int nIDC, int& value)
{
    auto* s = qobject_cast<QSlider*>(Control(pDX, nIDC));
    if (!s) return;
    if (pDX->m_bSaveAndValidate) {
        // sliderPosition is where the thumb is, even in the middle of a drag.
        value = s->sliderPosition();
    } else {
        // While the value is set, no signal from the slider reaches its listeners.
        QSignalBlocker quiet(s);
        s->setValue(value);
    }
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& control)
{
    // Binds the program's member wrapper to the control's widget and records it, so reflected
    // notifications and the detach in Teardown reach it.
    if (QWidget* w = Control(pDX, nIDC)) pDX->m_pDlgWnd->AttachMember(control, w);
}

// ---- CDialog

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd)
{
}

CDialog::~CDialog()
{
    // The derived class's member controls are gone by now: only forget them.
    m_attached.clear();
    // This runs in the base destructor, so the OnDestroy that Teardown calls is CDialog's own and
    // not an override.
    Teardown();
}

CDialog::ModalHook CDialog::SetModalHook(ModalHook hook)
{
    // Returns the previous hook so that the caller can put it back.
    return std::exchange(g_modalHook, std::move(hook));
}

bool CDialog::BuildFromTemplate(CWnd* pParentWnd)
{
    const DialogTemplate* tmpl = FindDialogTemplate(static_cast<int>(m_nIDTemplate));
    if (!tmpl) return false;
    // The parent is the given window, otherwise the main window, otherwise none.
    QWidget* parent = pParentWnd ? pParentWnd->GetWidget() : nullptr;
    if (!parent && AfxGetMainWnd()) parent = AfxGetMainWnd()->GetWidget();
    auto* widget = new CDialogWidget(this, parent);
    // A page lives inside its parent window instead of being a window of its own.
    if (tmpl->bChild) widget->setWindowFlags(Qt::Widget);
    m_pWidget = widget;
    SetWindowCaption(widget, tmpl->caption);
    widget->setFont(DialogFont());
    widget->setStyle(DialogStyle());
    // Font and style are set first, so the units come from the font the widget actually got.
    CDialogUnits units(widget->font());
    if (tmpl->bChild) {
        // Its window moves and sizes it; it stays hidden until shown.
        widget->resize(units.X(tmpl->cx), units.Y(tmpl->cy));
        widget->hide();
    } else {
        // A top-level dialog cannot be resized away from its template size.
        widget->setFixedSize(units.X(tmpl->cx), units.Y(tmpl->cy));
    }

    // Radios are numbered into groups. A new group starts at a radio that follows a control of
    // another kind, or at a CS_GROUP radio. Example: Radio, Radio(CS_GROUP), Radio gives groups 1,
    // 2 and 2.
    int radioGroup = 0;
    CtlKind previous = CtlKind::Static;
    std::vector<QWidget*> built;
    for (const ControlTemplate& ctl : tmpl->controls) {
        QWidget* w = MakeWidget(ctl, widget);
        built.push_back(w);
        // A widget's style reaches none of its parts: give it to each.
        w->setStyle(DialogStyle());
        for (QWidget* part : w->findChildren<QWidget*>()) part->setStyle(DialogStyle());
        int height = IsCombo(ctl.kind) ? w->sizeHint().height() : units.Y(ctl.cy);
        w->setGeometry(units.X(ctl.x), units.Y(ctl.y), units.X(ctl.cx), height);
        w->setProperty("ctrlId", ctl.nID);
        // Example: control 1001 is named "ctl1001".
        w->setObjectName(QString("ctl%1").arg(ctl.nID));
        w->setEnabled(!(ctl.style & CS_DISABLED));
        w->setVisible(!(ctl.style & CS_HIDDEN));
        // Lowering the group box keeps the controls inside it drawn above it and reachable by
        // clicks.
        if (ctl.kind == CtlKind::GroupBox) w->lower();
        if (ctl.kind == CtlKind::Radio) {
            if (previous != CtlKind::Radio || (ctl.style & CS_GROUP)) ++radioGroup;
            w->setProperty("radioGroup", radioGroup);
        }
        previous = ctl.kind;
        auto wrapper = MakeWrapper(ctl.kind);
        wrapper->Attach(w);
        // A later control with the same id replaces the earlier one's wrapper in the map.
        m_controls[ctl.nID] = std::move(wrapper);
        // Connected last, after the ctrlId property is in place.
        ConnectNotifications(ctl, w);
    }
    GiveMnemonicsTheirControls(*tmpl, built);
    // Icons are sized to their statics only once the statics have their geometry.
    for (const ControlTemplate& ctl : tmpl->controls) {
        if (ctl.kind == CtlKind::Icon) {
            // MakeWrapper made a CStatic for Icon, which is what this cast expects. Empty text is
            // treated as icon 0.
            auto* icon = GetDlgItemAs<CStatic>(ctl.nID);
            icon->SetIcon(std::stoi(ctl.text.empty() ? "0" : ctl.text));
        }
    }
    return true;
}

void CDialog::ConnectNotifications(const ControlTemplate& ctl, QWidget* w)
{
    // m_pWidget is the CDialogWidget created in BuildFromTemplate.
    auto* dlg = static_cast<CDialogWidget*>(m_pWidget);
    UINT id = static_cast<UINT>(ctl.nID);
    // Every notification goes through the widget, which forgets its owner when the dialog ends.
    auto notify = [dlg, id](UINT code) {
        if (CDialog* owner = dlg->Owner(); owner && owner->IsRunning())
            owner->RouteNotify(code, id);
    };
    switch (ctl.kind) {
    case CtlKind::Button:
        QObject::connect(static_cast<QAbstractButton*>(w), &QAbstractButton::clicked, dlg,
                         [dlg, id] {
                             CDialog* owner = dlg->Owner();
                             // If OnNotify handles the click, OnOK and OnCancel are not called.
                             // Otherwise, and only for IDOK and IDCANCEL, the default ending runs.
                             if (!owner || !owner->IsRunning() || owner->OnNotify(BN_CLICKED, id))
                                 return;
                             if (id == IDOK)
                                 owner->OnOK();
                             else if (id == IDCANCEL)
                                 owner->OnCancel();
                         });
        break;
    case CtlKind::CheckBox: {
        auto* box = static_cast<QAbstractButton*>(w);
        // This kind changes only when the program sets it.
        QObject::connect(box, &QAbstractButton::clicked, dlg, [box, notify](bool checked) {
            // Qt has already toggled the box before clicked fires. Its previous state is restored
            // with signals blocked, and the program decides the new state in its BN_CLICKED
            // handler.
            QSignalBlocker quiet(box);
            box->setChecked(!checked);
            notify(BN_CLICKED);
        });
        break;
    }
    case CtlKind::AutoCheckBox:
        QObject::connect(static_cast<QAbstractButton*>(w), &QAbstractButton::clicked, dlg,
                         [notify] { notify(BN_CLICKED); });
        break;
    case CtlKind::Radio: {
        auto* radio = static_cast<QAbstractButton*>(w);
        QObject::connect(radio, &QAbstractButton::clicked, dlg, [dlg, radio, notify] {
            // With auto-exclusivity off, exclusivity is done by hand. Every radio in the dialog
            // widget with the same group number is unchecked except the clicked one, which stays
            // checked even if clicked again.
            int group = radio->property("radioGroup").toInt();
            for (auto* other : dlg->findChildren<QRadioButton*>()) {
                if (other->property("radioGroup").toInt() == group)
                    other->setChecked(other == radio);
            }
            notify(BN_CLICKED);
        });
        break;
    }
    case CtlKind::DropList:
    case CtlKind::DropDown: {
        auto* combo = static_cast<QComboBox*>(w);
        // Only the operator's choice is a selection change; the program's own changes are not.
        QObject::connect(combo, &QComboBox::activated, dlg, [notify] { notify(CBN_SELCHANGE); });
        if (combo->lineEdit()) {
            // textEdited fires only for typing, not for text set by the program.
            QObject::connect(combo->lineEdit(), &QLineEdit::textEdited, dlg,
                             [notify] { notify(CBN_EDITCHANGE); });
        }
        break;
    }
    case CtlKind::Edit:
        if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            // textChanged also fires for changes made by the program. Each change sends EN_UPDATE
            // first and then EN_CHANGE.
            QObject::connect(edit, &QLineEdit::textChanged, dlg, [notify] {
                notify(EN_UPDATE);
                notify(EN_CHANGE);
            });
        } else {
            QObject::connect(static_cast<QPlainTextEdit*>(w), &QPlainTextEdit::textChanged, dlg,
                             [notify] {
                                 notify(EN_UPDATE);
                                 notify(EN_CHANGE);
                             });
        }
        // Only edits report focus loss.
        dlg->WatchFocus(w);
        break;
    case CtlKind::ListBox: {
        auto* list = static_cast<QListWidget*>(w);
        // currentRowChanged also fires for the program's own row changes, except the load in
        // DDX_LBIndex, which blocks signals.
        QObject::connect(list, &QListWidget::currentRowChanged, dlg,
                         [notify] { notify(LBN_SELCHANGE); });
        QObject::connect(list, &QListWidget::itemDoubleClicked, dlg,
                         [notify] { notify(LBN_DBLCLK); });
        break;
    }
    case CtlKind::ListCtrl: {
        auto* list = static_cast<QTreeWidget*>(w);
        QObject::connect(list, &QTreeWidget::itemClicked, dlg, [notify] { notify(NM_CLICK); });
        QObject::connect(list, &QTreeWidget::itemDoubleClicked, dlg,
                         [notify] { notify(NM_DBLCLK); });
        break;
    }
    case CtlKind::Slider: {
        auto* slider = static_cast<CTrackBar*>(w);
        bool vertical = ctl.style & CS_VERTICAL;
        // Reports the thumb position to OnVScroll or OnHScroll by orientation, passing the
        // slider's wrapper as the bar.
        auto scroll = [dlg, id, vertical, slider](UINT code) {
            CDialog* owner = dlg->Owner();
            if (!owner || !owner->IsRunning()) return;
            CWnd* bar = owner->GetDlgItem(static_cast<int>(id));
            UINT pos = static_cast<UINT>(slider->sliderPosition());
            if (vertical)
                owner->OnVScroll(code, pos, bar);
            else
                owner->OnHScroll(code, pos, bar);
        };
        // Every action, whether a step, a page or a drag move, is reported as SB_THUMBTRACK.
        QObject::connect(slider, &QSlider::actionTriggered, dlg,
                         [scroll] { scroll(SB_THUMBTRACK); });
        // The same end sequence serves a thumb drag through sliderReleased and a groove press
        // through m_fnPressEnded. The end of scrolling is reported before the release of the
        // capture.
        auto released = [scroll, notify] {
            scroll(SB_ENDSCROLL);
            notify(NM_RELEASEDCAPTURE);
        };
        QObject::connect(slider, &QSlider::sliderReleased, dlg, released);
        slider->m_fnPressEnded = released;
        break;
    }
    case CtlKind::Tab:
        // currentChanged also fires when the program changes the tab, or when the first tab is
        // added.
        QObject::connect(static_cast<QTabBar*>(w), &QTabBar::currentChanged, dlg,
                         [notify] { notify(TCN_SELCHANGE); });
        break;
    case CtlKind::Static:
    case CtlKind::Icon:
    case CtlKind::GroupBox:
    case CtlKind::Progress:
        break;
    }
}

INT_PTR CDialog::DoModal()
{
    // Returns -1 if the dialog is already built or its template is missing.
    if (m_pWidget || !BuildFromTemplate(m_pParentWnd)) return -1;
    m_bModal = true;
    m_bEnded = false;
    OnInitDialog();
    // OnInitDialog may end the dialog itself, in which case no loop runs.
    if (!m_bEnded) {
        if (g_modalHook) {
            g_modalHook(*this);
            // After the hook, the dialog is cancelled normally. If OnCancel leaves it running,
            // EndDialog forces IDCANCEL, so a result is always set.
            if (IsRunning()) OnCancel();
            if (IsRunning()) EndDialog(IDCANCEL);
        } else {
            // exec blocks until EndDialog calls done.
            static_cast<QDialog*>(m_pWidget)->exec();
        }
    }
    int result = m_nEndResult;
    // Teardown runs before returning, so the result is read first.
    Teardown();
    return result;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd)
{
    m_nIDTemplate = nIDTemplate;
    m_pParentWnd = pParentWnd;
    if (m_pWidget || !BuildFromTemplate(pParentWnd)) return FALSE;
    m_bModal = false;
    m_bEnded = false;
    OnInitDialog();
    // The template is looked up again only to check bChild. A page stays hidden for its parent
    // window to show, and no dialog is shown if OnInitDialog already ended it.
    const DialogTemplate* tmpl = FindDialogTemplate(static_cast<int>(nIDTemplate));
    if (IsRunning() && !(tmpl && tmpl->bChild)) ShowWindow(SW_SHOW);
    return TRUE;
}

void CDialog::DestroyWindow()
{
    if (!m_pWidget) return;
    // Marks the dialog ended without setting an end result, then tears it down.
    m_bEnded = true;
    Teardown();
}

void CDialog::EndDialog(int nResult)
{
    // Only the first call counts; later calls keep the first result.
    if (!m_pWidget || m_bEnded) return;
    m_bEnded = true;
    m_nEndResult = nResult;
    // A dialog that has ended polls no more.
    StopAllTimers();
    // done ends the exec loop with nResult. A modeless dialog is only hidden, and its widget stays
    // until DestroyWindow.
    if (m_bModal)
        static_cast<QDialog*>(m_pWidget)->done(nResult);
    else
        m_pWidget->hide();
}

// The order matters. OnDestroy runs while the controls still exist, child pages go before the
// parent, and member wrappers are detached before the wrappers are dropped.
void CDialog::Teardown()
{
    if (!m_pWidget) return;
    OnDestroy();
    auto* widget = static_cast<CDialogWidget*>(m_pWidget);
    // Child windows go with their parent, before it: their timers stop and their handles drop.
    for (auto* child : widget->findChildren<QDialog*>()) {
        // The cast is dynamic because a QDialog child need not be a CDialogWidget; only pages that
        // still have an owner are destroyed.
        auto* page = dynamic_cast<CDialogWidget*>(child);
        if (page && page->Owner()) page->Owner()->DestroyWindow();
    }
    widget->Release();
    for (CWnd* member : m_attached) member->Attach(nullptr);
    m_attached.clear();
    m_controls.clear();
    ReleaseWidget();
    widget->hide();
    // Deletion is deferred because Teardown can run inside one of this widget's own signal
    // handlers, for example a button click that ends the dialog.
    widget->deleteLater();
}

BOOL CDialog::OnInitDialog()
{
    // By default, controls are loaded from the variables.
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    // The dialog ends only when UpdateData succeeds; here that fails only when there is no widget.
    if (UpdateData(TRUE)) EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CDialog::AttachMember(CWnd& control, QWidget* widget)
{
    control.Attach(widget);
    if (std::find(m_attached.begin(), m_attached.end(), &control) == m_attached.end()) {
        m_attached.push_back(&control);
    }
}

bool CDialog::RouteNotify(UINT nCode, UINT nID)
{
    for (CWnd* member : m_attached) {
        if (static_cast<UINT>(member->GetDlgCtrlID()) == nID &&
            member->HasHandler(nCode, AFX_REFLECTED_ID))
            return member->OnNotify(nCode, AFX_REFLECTED_ID);
    }
    return OnNotify(nCode, nID);
}

void CDialog::OnClose()
{
    // The close box is refused while the Cancel button is disabled.
    if (CancelAllowed()) OnCancel();
}

void CDialog::DoDataExchange(CDataExchange*) {}

// TRUE copies controls into variables; FALSE copies variables into controls. It returns FALSE only
// when the dialog has no widget.
BOOL CDialog::UpdateData(BOOL bSaveAndValidate)
{
    if (!m_pWidget) return FALSE;
    CDataExchange dx(this, bSaveAndValidate);
    DoDataExchange(&dx);
    return TRUE;
}

CWnd* CDialog::GetDlgItem(int nID) const
{
    auto found = m_controls.find(nID);
    return found == m_controls.end() ? nullptr : found->second.get();
}

void CDialog::SetDlgItemText(int nID, const std::string& text)
{
    if (CWnd* item = GetDlgItem(nID)) item->SetWindowText(text);
}

std::string CDialog::GetDlgItemText(int nID) const
{
    CWnd* item = GetDlgItem(nID);
    return item ? item->GetWindowText() : std::string();
}

void CDialog::CheckDlgButton(int nID, UINT nCheck)
{
    // A missing control, or one that is not a button, is skipped.
    if (auto* b = GetDlgItemAs<CButton>(nID)) b->SetCheck(static_cast<int>(nCheck));
}

UINT CDialog::IsDlgButtonChecked(int nID) const
{
    auto* b = GetDlgItemAs<CButton>(nID);
    return b ? static_cast<UINT>(b->GetCheck()) : 0;
}

void CDialog::CheckRadioButton(int nIDFirst, int nIDLast, int nIDCheck)
{
    // Every id from nIDFirst to nIDLast inclusive is set, checked only when it equals nIDCheck.
    // Example: 100 to 102 with 101 gives 100 off, 101 on and 102 off. Ids with no button are
    // skipped.
    for (int id = nIDFirst; id <= nIDLast; ++id) CheckDlgButton(id, id == nIDCheck);
}

int CDialog::GetCheckedRadioButton(int nIDFirst, int nIDLast) const
{
    // Returns the first checked id in the range, or 0 when none is checked.
    for (int id = nIDFirst; id <= nIDLast; ++id) {
        if (IsDlgButtonChecked(id)) return id;
    }
    return 0;
}

bool CDialog::CancelAllowed() const
{
    CWnd* cancel = GetDlgItem(IDCANCEL);
    // With no Cancel control, cancelling is allowed.
    return !cancel || cancel->IsWindowEnabled();
}

void CDialog::HandleEscape()
{
    if (!IsRunning() || !CancelAllowed()) return;
    // A handler in OnNotify takes the place of OnCancel.
    if (!OnNotify(BN_CLICKED, IDCANCEL)) OnCancel();
}

void CDialog::HandleEnter()
{
    if (!IsRunning()) return;
    QWidget* focus = QApplication::focusWidget();
    auto* focused = qobject_cast<QPushButton*>(focus);
    // A focused, enabled push button in this dialog's window gets the key, and its click runs the
    // same Button handler as a mouse click.
    if (focused && focused->window() == m_pWidget && focused->isEnabled()) {
        focused->click();
        return;
    }
    // As the Windows dialog manager does, Enter sends the default button's command also when the
    // template hides that button, nothing while it is disabled, and with no default button the
    // OK command, which the dialog's map or OnOK takes.
    for (auto* button : m_pWidget->findChildren<QPushButton*>()) {
        // The search covers every push button under the dialog and stops at the first default one
        // found.
        if (button->isDefault()) {
            if (button->isEnabled()) button->click();
            return;
        }
    }
    if (!OnNotify(BN_CLICKED, IDOK)) OnOK();
}

void CDialog::HandleCloseBox()
{
    // The close box does nothing once the dialog has ended.
    if (IsRunning()) OnClose();
}
