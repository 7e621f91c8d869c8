/*
 * Implements the MFC-style control wrappers over Qt widgets. Each wrapper casts its m_pWidget to
 * the Qt class it expects, and does nothing or returns a failure or empty value when the widget is
 * missing or of another class. Boxes carrying the "sorted" property insert rows at their
 * case-insensitive place. List, slider and tab changes made through the wrappers block the
 * widget's signals, so connected handlers do not run. Icons are remembered as an iconId property,
 * so GetIcon returns the handle set last.
 */
#include "Controls.h"

#include "Resources.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabBar>
#include <QTreeWidget>

namespace {

// Null when w is null or not a T; every wrapper tests this before acting.
template <class T> T* As(QWidget* w)
{
    return qobject_cast<T*>(w);
}

QString Q(const std::string& text)
{
    // Converts from UTF-8.
    return QString::fromStdString(text);
}

// Sorted boxes insert a row at its place in the order, as the original's sorted style does.
int SortedPosition(const QStringList& rows, const QString& text)
{
    // upper_bound places the new row after any equal ones, ignoring case: adding "b" to
    // {"A","B","c"} returns 2.
    auto it =
        std::upper_bound(rows.begin(), rows.end(), text, [](const QString& a, const QString& b) {
            return QString::compare(a, b, Qt::CaseInsensitive) < 0;
        });
    return static_cast<int>(it - rows.begin());
}

bool IsSorted(const QWidget* w)
{
    // A widget without the property counts as unsorted.
    return w->property("sorted").toBool();
}

QStringList ComboRows(const QComboBox* combo)
{
    QStringList rows;
    for (int i = 0; i < combo->count(); ++i) rows << combo->itemText(i);
    return rows;
}

QStringList ListRows(const QListWidget* list)
{
    QStringList rows;
    for (int i = 0; i < list->count(); ++i) rows << list->item(i)->text();
    return rows;
}

// A view lays its rows out on a zero-time timer of its own and paints none until then. A window
// timer whose tick outlasts its period is due again by then and runs in the same pass, after that
// layout and before any paint: a list it refills on every tick would never be seen. The rows are
// laid out as they change.
void LayOutRows(QListWidget* list)
{
    list->doItemsLayout();
}

} // namespace

// ---- CEdit

void CEdit::SetReadOnly(BOOL bReadOnly)
{
    // Both edit kinds are tried, so single-line and multi-line edits are both served; other
    // widgets are left alone.
    if (auto* e = As<QLineEdit>(m_pWidget)) e->setReadOnly(bReadOnly);
    if (auto* e = As<QPlainTextEdit>(m_pWidget)) e->setReadOnly(bReadOnly);
}

void CEdit::SetLimitText(UINT nMax)
{
    // Only a single-line edit takes a length limit.
    if (auto* e = As<QLineEdit>(m_pWidget)) e->setMaxLength(static_cast<int>(nMax));
}

void CEdit::SetSel(int nStart, int nEnd)
{
    if (auto* e = As<QLineEdit>(m_pWidget)) {
        // A start of -1 removes the selection, and a negative end selects to the end of the text:
        // SetSel(2, -1) on "abcdef" selects "cdef".
        if (nStart == -1)
            e->deselect();
        else
            e->setSelection(nStart, (nEnd < 0 ? e->text().size() : nEnd) - nStart);
    } else if (auto* t = As<QPlainTextEdit>(m_pWidget)) {
        QTextCursor c = t->textCursor();
        // A multi-line edit only moves its cursor, to the end when either bound is negative and to
        // the start otherwise; nothing is selected.
        c.movePosition(nStart < 0 || nEnd < 0 ? QTextCursor::End : QTextCursor::Start);
        t->setTextCursor(c);
    }
}

void CEdit::ReplaceSel(const std::string& text)
{
    if (auto* e = As<QLineEdit>(m_pWidget)) e->insert(Q(text));
    // In a multi-line edit, CR-LF pairs become single newlines; a single-line edit inserts the
    // text unchanged.
    if (auto* t = As<QPlainTextEdit>(m_pWidget)) t->insertPlainText(Q(text).replace("\r\n", "\n"));
}

int CEdit::GetLineCount() const
{
    if (auto* t = As<QPlainTextEdit>(m_pWidget)) return t->document()->blockCount();
    // A single-line edit counts as one line; a missing widget counts as none.
    return m_pWidget ? 1 : 0;
}

// ---- CButton

int CButton::GetCheck() const
{
    auto* b = As<QAbstractButton>(m_pWidget);
    // Only two states are ever returned; a missing button reads as unchecked.
    return b && b->isChecked() ? BST_CHECKED : BST_UNCHECKED;
}

void CButton::SetCheck(int nCheck)
{
    // Any value other than BST_CHECKED clears the button.
    if (auto* b = As<QAbstractButton>(m_pWidget)) b->setChecked(nCheck == BST_CHECKED);
}

HICON CButton::SetIcon(HICON hIcon)
{
    auto* b = As<QAbstractButton>(m_pWidget);
    if (!b) return 0;
    // The previous handle comes from the stored property, not from the widget's icon.
    HICON old = GetIcon();
    b->setProperty("iconId", hIcon);
    b->setIcon(IconFor(hIcon));
    // The icon is sized to the button's shorter side less 4 pixels, and at least 1: a 24x30 button
    // gets a 20x20 icon.
    int side = std::max(1, std::min(b->width(), b->height()) - 4);
    b->setIconSize(QSize(side, side));
    return old;
}

HICON CButton::GetIcon() const
{
    return m_pWidget ? m_pWidget->property("iconId").toInt() : 0;
}

// ---- CStatic

HICON CStatic::SetIcon(HICON hIcon)
{
    auto* label = As<QLabel>(m_pWidget);
    if (!label) return 0;
    HICON old = GetIcon();
    label->setProperty("iconId", hIcon);
    // The pixmap is rendered at the label's size at the time of the call.
    label->setPixmap(IconFor(hIcon).pixmap(label->size()));
    return old;
}

HICON CStatic::GetIcon() const
{
    return m_pWidget ? m_pWidget->property("iconId").toInt() : 0;
}

// ---- CComboBox

int CComboBox::GetCount() const
{
    auto* c = As<QComboBox>(m_pWidget);
    return c ? c->count() : CB_ERR;
}

int CComboBox::GetCurSel() const
{
    auto* c = As<QComboBox>(m_pWidget);
    return c ? c->currentIndex() : CB_ERR;
}

int CComboBox::SetCurSel(int nSelect)
{
    auto* c = As<QComboBox>(m_pWidget);
    if (!c) return CB_ERR;
    bool valid = nSelect >= 0 && nSelect < c->count();
    // An index out of range clears the selection and returns CB_ERR, so SetCurSel(-1) selects
    // nothing.
    c->setCurrentIndex(valid ? nSelect : -1);
    return valid ? nSelect : CB_ERR;
}

int CComboBox::AddString(const std::string& text)
{
    auto* c = As<QComboBox>(m_pWidget);
    if (!c) return CB_ERR;
    // An unsorted box appends the row.
    int at = IsSorted(c) ? SortedPosition(ComboRows(c), Q(text)) : c->count();
    return InsertString(at, text);
}

int CComboBox::InsertString(int nIndex, const std::string& text)
{
    auto* c = As<QComboBox>(m_pWidget);
    if (!c) return CB_ERR;
    // An index below 0 or past the end appends: with 3 rows, InsertString(7, t) returns 3.
    int at = nIndex < 0 || nIndex > c->count() ? c->count() : nIndex;
    // The selection is read before the insert, because inserting into an empty, non-editable
    // QComboBox makes it select the new row.
    int selected = c->currentIndex();
    c->insertItem(at, Q(text));
    // A new row never selects itself; an editable box keeps its typed text too.
    if (selected < 0) c->setCurrentIndex(-1);
    return at;
}

int CComboBox::DeleteString(int nIndex)
{
    auto* c = As<QComboBox>(m_pWidget);
    if (!c || nIndex < 0 || nIndex >= c->count()) return CB_ERR;
    c->removeItem(nIndex);
    // Returns the number of rows left.
    return c->count();
}

void CComboBox::ResetContent()
{
    // Removes every row and the selection.
    if (auto* c = As<QComboBox>(m_pWidget)) c->clear();
}

std::string CComboBox::GetLBText(int nIndex) const
{
    auto* c = As<QComboBox>(m_pWidget);
    // An index out of range gives an empty text, the same as an empty row.
    return c && nIndex >= 0 && nIndex < c->count() ? c->itemText(nIndex).toStdString()
                                                   : std::string();
}

int CComboBox::FindStringExact(int nStartAfter, const std::string& text) const
{
    auto* c = As<QComboBox>(m_pWidget);
    if (!c) return CB_ERR;
    // An empty box returns CB_ERR before any modulo by zero.
    for (int k = 1; k <= c->count(); ++k) {
        // The search starts after nStartAfter and wraps once over every row. With 4 rows,
        // nStartAfter 2 tries 3, 0, 1, 2; with -1 it starts at row 0.
        int i = (nStartAfter + k + c->count()) % c->count();
        // The whole text must match, case ignored.
        if (QString::compare(c->itemText(i), Q(text), Qt::CaseInsensitive) == 0) return i;
    }
    return CB_ERR;
}

int CComboBox::SelectString(int nStartAfter, const std::string& text)
{
    auto* c = As<QComboBox>(m_pWidget);
    if (!c) return CB_ERR;
    for (int k = 1; k <= c->count(); ++k) {
        int i = (nStartAfter + k + c->count()) % c->count();
        // Here a row matches when it starts with the text, case ignored, and the first match is
        // selected.
        if (c->itemText(i).startsWith(Q(text), Qt::CaseInsensitive)) return SetCurSel(i);
    }
    return CB_ERR;
}

// ---- CListBox

int CListBox::GetCount() const
{
    auto* l = As<QListWidget>(m_pWidget);
    return l ? l->count() : LB_ERR;
}

int CListBox::GetCurSel() const
{
    auto* l = As<QListWidget>(m_pWidget);
    // -1 when no row is current.
    return l ? l->currentRow() : LB_ERR;
}

int CListBox::SetCurSel(int nSelect)
{
    auto* l = As<QListWidget>(m_pWidget);
    if (!l) return LB_ERR;
    // Blocked, so a selection made in code does not emit the list's change signals.
    QSignalBlocker quiet(l);
    bool valid = nSelect >= 0 && nSelect < l->count();
    l->setCurrentRow(valid ? nSelect : -1);
    return valid ? nSelect : LB_ERR;
}

int CListBox::AddString(const std::string& text)
{
    auto* l = As<QListWidget>(m_pWidget);
    if (!l) return LB_ERR;
    int at = IsSorted(l) ? SortedPosition(ListRows(l), Q(text)) : l->count();
    return InsertString(at, text);
}

int CListBox::InsertString(int nIndex, const std::string& text)
{
    auto* l = As<QListWidget>(m_pWidget);
    if (!l) return LB_ERR;
    int at = nIndex < 0 || nIndex > l->count() ? l->count() : nIndex;
    QSignalBlocker quiet(l);
    l->insertItem(at, Q(text));
    // Laid out at once so the new row can be painted even inside a timer pass that refills the
    // list.
    LayOutRows(l);
    return at;
}

int CListBox::DeleteString(int nIndex)
{
    auto* l = As<QListWidget>(m_pWidget);
    if (!l || nIndex < 0 || nIndex >= l->count()) return LB_ERR;
    QSignalBlocker quiet(l);
    // takeItem hands the item over, so it is deleted here.
    delete l->takeItem(nIndex);
    LayOutRows(l);
    return l->count();
}

void CListBox::ResetContent()
{
    auto* l = As<QListWidget>(m_pWidget);
    if (!l) return;
    QSignalBlocker quiet(l);
    l->clear();
    LayOutRows(l);
}

std::string CListBox::GetText(int nIndex) const
{
    auto* l = As<QListWidget>(m_pWidget);
    return l && nIndex >= 0 && nIndex < l->count() ? l->item(nIndex)->text().toStdString()
                                                   : std::string();
}

int CListBox::SetTopIndex(int nIndex)
{
    auto* l = As<QListWidget>(m_pWidget);
    // Returns 0 on success and LB_ERR for a row out of range.
    if (!l || nIndex < 0 || nIndex >= l->count()) return LB_ERR;
    // Scrolls so the row is at the top of the view.
    l->scrollToItem(l->item(nIndex), QAbstractItemView::PositionAtTop);
    return 0;
}

// ---- CListCtrl

int CListCtrl::InsertColumn(int nCol, const std::string& heading, int, int nWidth)
{
    auto* t = As<QTreeWidget>(m_pWidget);
    if (!t) return -1;
    QStringList headings;
    // The headings are rebuilt: the existing ones are read, the new one is inserted and all are
    // set again, which shifts later columns right.
    for (int i = 0; i < t->columnCount(); ++i) headings << t->headerItem()->text(i);
    // A position out of range appends the column.
    int at = nCol < 0 || nCol > headings.size() ? static_cast<int>(headings.size()) : nCol;
    headings.insert(at, Q(heading));
    t->setColumnCount(static_cast<int>(headings.size()));
    t->setHeaderLabels(headings);
    // A negative width keeps the default width.
    if (nWidth >= 0) t->setColumnWidth(at, nWidth);
    return at;
}

int CListCtrl::GetColumnCount() const
{
    auto* t = As<QTreeWidget>(m_pWidget);
    return t ? t->columnCount() : 0;
}

int CListCtrl::GetColumnWidth(int nCol) const
{
    auto* t = As<QTreeWidget>(m_pWidget);
    return t ? t->columnWidth(nCol) : 0;
}

std::string CListCtrl::GetColumnHeading(int nCol) const
{
    auto* t = As<QTreeWidget>(m_pWidget);
    return t ? t->headerItem()->text(nCol).toStdString() : std::string();
}

int CListCtrl::InsertItem(int nItem, const std::string& text)
{
    auto* t = As<QTreeWidget>(m_pWidget);
    if (!t) return -1;
    // A row index out of range appends the row.
    int at = nItem < 0 || nItem > t->topLevelItemCount() ? t->topLevelItemCount() : nItem;
    // Once inserted, the item is owned by the tree.
    auto* item = new QTreeWidgetItem;
    item->setText(0, Q(text));
    t->insertTopLevelItem(at, item);
    return at;
}

BOOL CListCtrl::SetItemText(int nItem, int nSubItem, const std::string& text)
{
    auto* t = As<QTreeWidget>(m_pWidget);
    // Both the row and the column must already exist, so text never creates a column.
    if (!t || nItem < 0 || nItem >= t->topLevelItemCount() || nSubItem < 0 ||
        nSubItem >= t->columnCount()) {
        return FALSE;
    }
    t->topLevelItem(nItem)->setText(nSubItem, Q(text));
    return TRUE;
}

std::string CListCtrl::GetItemText(int nItem, int nSubItem) const
{
    auto* t = As<QTreeWidget>(m_pWidget);
    if (!t || nItem < 0 || nItem >= t->topLevelItemCount()) return {};
    // Only the row is checked here, unlike SetItemText.
    return t->topLevelItem(nItem)->text(nSubItem).toStdString();
}

int CListCtrl::GetItemCount() const
{
    auto* t = As<QTreeWidget>(m_pWidget);
    return t ? t->topLevelItemCount() : 0;
}

BOOL CListCtrl::DeleteItem(int nItem)
{
    auto* t = As<QTreeWidget>(m_pWidget);
    if (!t || nItem < 0 || nItem >= t->topLevelItemCount()) return FALSE;
    delete t->takeTopLevelItem(nItem);
    return TRUE;
}

BOOL CListCtrl::DeleteAllItems()
{
    auto* t = As<QTreeWidget>(m_pWidget);
    if (!t) return FALSE;
    // Removes the rows only; the columns and headings stay.
    t->clear();
    return TRUE;
}

int CListCtrl::GetNextSelectedItem() const
{
    auto* t = As<QTreeWidget>(m_pWidget);
    if (!t) return -1;
    // Always searches from the top, so repeated calls return the same first selected row, or -1
    // when none is selected.
    for (int i = 0; i < t->topLevelItemCount(); ++i) {
        if (t->topLevelItem(i)->isSelected()) return i;
    }
    return -1;
}

BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask)
{
    auto* t = As<QTreeWidget>(m_pWidget);
    if (!t || nItem < 0 || nItem >= t->topLevelItemCount()) return FALSE;
    QTreeWidgetItem* item = t->topLevelItem(nItem);
    // Selection follows nState when the mask includes it. Focus can only be set; a cleared focus
    // bit changes nothing.
    if (nMask & LVIS_SELECTED) item->setSelected((nState & LVIS_SELECTED) != 0);
    if ((nMask & LVIS_FOCUSED) && (nState & LVIS_FOCUSED)) t->setCurrentItem(item);
    return TRUE;
}

BOOL CListCtrl::EnsureVisible(int nItem, BOOL)
{
    auto* t = As<QTreeWidget>(m_pWidget);
    if (!t || nItem < 0 || nItem >= t->topLevelItemCount()) return FALSE;
    t->scrollToItem(t->topLevelItem(nItem));
    return TRUE;
}

// ---- CProgressCtrl

void CProgressCtrl::SetRange(short nLower, short nUpper)
{
    // The short bounds widen to int.
    SetRange32(nLower, nUpper);
}

void CProgressCtrl::SetRange32(int nLower, int nUpper)
{
    if (auto* p = As<QProgressBar>(m_pWidget)) p->setRange(nLower, nUpper);
}

int CProgressCtrl::SetPos(int nPos)
{
    auto* p = As<QProgressBar>(m_pWidget);
    if (!p) return 0;
    int old = GetPos();
    // Positions are clamped into the range: with range 0..100, SetPos(150) shows 100.
    p->setValue(std::clamp(nPos, p->minimum(), p->maximum()));
    return old;
}

int CProgressCtrl::GetPos() const
{
    auto* p = As<QProgressBar>(m_pWidget);
    // A reset bar holds one below its minimum; that is reported as the minimum.
    return p ? std::max(p->value(), p->minimum()) : 0;
}

int CProgressCtrl::SetStep(int nStep)
{
    // Only stored here; StepIt uses it.
    int old = m_nStep;
    m_nStep = nStep;
    return old;
}

int CProgressCtrl::StepIt()
{
    auto* p = As<QProgressBar>(m_pWidget);
    if (!p) return 0;
    int old = GetPos();
    // Stepping past the top wraps round to the bottom, as the original's bar does.
    int next = old + m_nStep;
    // Going past the top wraps by the overshoot: with range 0..100, position 95 and step 10, next
    // is 105, shown as 5. Going below the minimum is clamped.
    if (next > p->maximum()) next = p->minimum() + (next - p->maximum());
    p->setValue(std::clamp(next, p->minimum(), p->maximum()));
    return old;
}

void CProgressCtrl::GetRange(int& nLower, int& nUpper) const
{
    auto* p = As<QProgressBar>(m_pWidget);
    nLower = p ? p->minimum() : 0;
    nUpper = p ? p->maximum() : 0;
}

// ---- CSliderCtrl

void CSliderCtrl::SetRange(int nMin, int nMax, BOOL)
{
    if (auto* s = As<QSlider>(m_pWidget)) {
        QSignalBlocker quiet(s);
        // With signals blocked, a range change that moves the value reports nothing.
        s->setRange(nMin, nMax);
    }
}

void CSliderCtrl::SetRangeMin(int nMin, BOOL b)
{
    // Each setter keeps the other bound as it stands.
    SetRange(nMin, GetRangeMax(), b);
}
void CSliderCtrl::SetRangeMax(int nMax, BOOL b)
{
    SetRange(GetRangeMin(), nMax, b);
}

int CSliderCtrl::GetRangeMin() const
{
    auto* s = As<QSlider>(m_pWidget);
    return s ? s->minimum() : 0;
}

int CSliderCtrl::GetRangeMax() const
{
    auto* s = As<QSlider>(m_pWidget);
    return s ? s->maximum() : 0;
}

void CSliderCtrl::SetPos(int nPos)
{
    if (auto* s = As<QSlider>(m_pWidget)) {
        QSignalBlocker quiet(s);
        s->setValue(nPos);
    }
}

int CSliderCtrl::GetPos() const
{
    // While the operator drags, the thumb is ahead of the committed value.
    auto* s = As<QSlider>(m_pWidget);
    return s ? s->sliderPosition() : 0;
}

void CSliderCtrl::SetTicFreq(int nFreq)
{
    if (auto* s = As<QSlider>(m_pWidget)) {
        s->setTickInterval(nFreq);
        // Setting a frequency also turns on ticks below the slider.
        s->setTickPosition(QSlider::TicksBelow);
    }
}

int CSliderCtrl::SetPageSize(int nSize)
{
    auto* s = As<QSlider>(m_pWidget);
    if (!s) return 0;
    // Returns the previous page step.
    int old = s->pageStep();
    s->setPageStep(nSize);
    return old;
}

int CSliderCtrl::SetLineSize(int nSize)
{
    auto* s = As<QSlider>(m_pWidget);
    if (!s) return 0;
    int old = s->singleStep();
    s->setSingleStep(nSize);
    return old;
}

// ---- CTabCtrl

int CTabCtrl::InsertItem(int nItem, const std::string& text)
{
    auto* t = As<QTabBar>(m_pWidget);
    if (!t) return -1;
    // Blocked, because the first tab inserted becomes current and would otherwise signal that
    // change.
    QSignalBlocker quiet(t);
    // An index out of range appends the tab; the index actually used is returned.
    return t->insertTab(nItem, Q(text));
}

int CTabCtrl::GetCurSel() const
{
    auto* t = As<QTabBar>(m_pWidget);
    return t ? t->currentIndex() : -1;
}

int CTabCtrl::SetCurSel(int nItem)
{
    auto* t = As<QTabBar>(m_pWidget);
    // An index out of range returns -1 and leaves the selection as it is; otherwise the previous
    // index is returned.
    if (!t || nItem < 0 || nItem >= t->count()) return -1;
    QSignalBlocker quiet(t);
    int old = t->currentIndex();
    t->setCurrentIndex(nItem);
    return old;
}

int CTabCtrl::GetItemCount() const
{
    auto* t = As<QTabBar>(m_pWidget);
    return t ? t->count() : 0;
}

BOOL CTabCtrl::DeleteAllItems()
{
    auto* t = As<QTabBar>(m_pWidget);
    if (!t) return FALSE;
    QSignalBlocker quiet(t);
    while (t->count() > 0) t->removeTab(0);
    return TRUE;
}

std::string CTabCtrl::GetItemText(int nItem) const
{
    auto* t = As<QTabBar>(m_pWidget);
    // An index out of range gives an empty text.
    return t ? t->tabText(nItem).toStdString() : std::string();
}
