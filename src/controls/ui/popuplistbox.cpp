/*
 * Shows a table whose columns hold plain text, a value chosen from a list, or a check box. The
 * first show runs Event_Open, which parses the column settings into the types and lists that
 * painting, clicks and keys then read. Mouse presses and keys go to Event_CellClick and
 * Event_KeyDown first, and on to QTableView unless those take them. The edited cell is held in
 * editrow and editcol, with -1 for none; Tab walks it to the right and opens the value window on
 * popup columns. A chosen value or toggled box goes into the model through setCell before the
 * owner's signal is emitted.
 */
#include "controls/ui/popuplistbox.h"

#include "app/ui/resources.h"
#include "controls/ui/crossplatpopupwindow.h"
#include "controls/ui/popuplistmodel.h"
#include "platform/errors.h"
#include "platform/ui/interfacelook.h"
#include "platform/ui/messagebox.h"

#include <QApplication>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QScreen>
#include <QScrollBar>
#include <QSet>
#include <QTimer>

#include <cmath>

namespace varo {

using namespace popuplist;

// ---- Helpers ------------------------------------------------------------------------------------

void reportonce(const QString& key, std::function<void()> report) {
    // The key is remembered for the rest of the process, so a second report under it is dropped.
    // The report itself runs from the event loop, not from the caller, which may be in the middle
    // of painting and must not open a message box there.
    static QSet<QString> told;
    if (told.contains(key)) return;
    told.insert(key);
    QTimer::singleShot(0, qApp, std::move(report));
}

void clearKeyboardFocus() {
    // The focus is taken from whichever widget of the application has it, not just from this list.
    // Its focus-out handler runs inside the call, so an edit field can commit its text, and change
    // the list's state, before the next line of the caller.
    if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
}

// Gives at most one character per key, even where the input produced a longer text. Backtab gives
// an empty text, so that it is not mistaken for the Tab that moves the edited cell forward.
QString keyText(const QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Tab: return kTabKey;
    case Qt::Key_Return: return kReturnKey;
    case Qt::Key_Enter: return kEnterKey;
    case Qt::Key_Left: return kLeftKey;
    case Qt::Key_Right: return kRightKey;
    case Qt::Key_Up: return kUpKey;
    case Qt::Key_Down: return kDownKey;
    case Qt::Key_Escape: return QString(QChar(27));
    case Qt::Key_Backtab: return {};
    default: return event->text().left(1);
    }
}

namespace {

// A picture that the painting needs and the Resources folder lacks is the same broken install
// on every repaint: it is told once, as the run-time error it is, and the rest of the cell is
// painted all the same.
const QImage* needPicture(const QImage* picture) {
    if (!picture)
        reportonce(QStringLiteral("popuplistbox missing picture"), [] {
            Beep();
            MsgBox(QStringLiteral("There has been a nil object exception"));
        });
    return picture;
}

// The popup pictures drawn with their white pixels transparent. The store keeps each picture
// for the life of the process, so its address names it.
const QImage* whiteTransparent(const QImage* picture) {
    if (!picture) return nullptr;
    static QHash<const QImage*, QImage> copies;
    auto it = copies.find(picture);
    if (it == copies.end()) {
        QImage copy = picture->convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < copy.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(copy.scanLine(y));
            // The mask drops the alpha byte, so pure white matches whatever its alpha was and
            // becomes fully transparent. A near-white such as 0xFEFEFE keeps its colour. The
            // conversion to ARGB32 above is what allows each pixel to be read as one QRgb.
            for (int x = 0; x < copy.width(); ++x)
                if ((line[x] & 0xFFFFFF) == 0xFFFFFF) line[x] = 0;
        }
        it = copies.insert(picture, copy);
    }
    return &it.value();
}

// Takes colours written as 0xRRGGBB and gives an opaque colour.
QColor rgb(QRgb value) { return QColor::fromRgb(value | 0xFF000000u); }

// The parsed column lists count from 1: slot 0 names no column, so a match there must not count.
// The loops over pcolindexes and cboxcolindexes further down start at 1 for the same reason.
bool inFrom1(const QList<int>& list, int value) {
    for (int i = 1; i < list.size(); ++i)
        if (list.at(i) == value) return true;
    return false;
}

// An empty family, or "system" in any case, keeps the application's own family. A size of zero or
// less keeps the application's size, since a pixel size has to be positive.
QFont familyFont(const QString& family, int pixelSize) {
    QFont font = QApplication::font();
    if (!family.isEmpty() && family.compare(QLatin1String("system"), Qt::CaseInsensitive) != 0) font.setFamily(family);
    if (pixelSize > 0) font.setPixelSize(pixelSize);
    return font;
}

} // namespace

// ---- popuplistbox: the list box ------------------------------------------------------------------

popuplistbox::popuplistbox(QWidget* parent) : QTableView(parent), model_(new PopupListModel(this)) {
    setModel(model_);
    setItemDelegate(new PopupListDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab belongs to the list's own movement from cell to cell.
    setTabKeyNavigation(false);
    setShowGrid(false);
    setWordWrap(false);
    setFocusPolicy(Qt::StrongFocus);
    verticalHeader()->hide();
    // A minimum of 1 here and on the horizontal header keeps the style's larger minimum from
    // applying to low rows and narrow columns.
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(defaultRowHeight_);
    horizontalHeader()->setFixedHeight(16);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->hide();
    horizontalHeader()->setStretchLastSection(false);
}

popuplistbox::~popuplistbox() = default;

int popuplistbox::ColumnCount() const { return model_->columns; }

void popuplistbox::setColumnCount(int count) {
    model_->setColumns(count);
    // The widths depend on the number of columns as well as on the width list and the viewport, so
    // they are worked out again here, in setColumnWidths and on each resize.
    applyColumnWidths();
}

int popuplistbox::ListCount() const { return static_cast<int>(model_->rows.size()); }

void popuplistbox::AddRow(const QStringList& cells) { model_->insert(ListCount(), cells); }

void popuplistbox::InsertRow(int row, const QStringList& cells) {
    // One more than the row count is allowed as the limit, so that a row can be inserted after the
    // last one; RemoveRow accepts existing rows only.
    checkIndex(row, ListCount() + 1);
    model_->insert(row, cells);
}

void popuplistbox::RemoveRow(int row) {
    checkIndex(row, ListCount());
    model_->remove(row);
}

void popuplistbox::DeleteAllRows() { model_->clear(); }

// Splits the text into lines and each line at its tabs, after bringing CR LF and LF to a single
// CR. HasHeading decides what the text is for, so setHasHeading has to come first: with headings
// shown, the first line becomes the headings and the rows stay as they are. Without them the rows
// are replaced; "a, tab, b, CR, c" gives two rows, the first with two cells. An empty text gives
// no rows, not one empty row.
void popuplistbox::setInitialValue(const QString& value) {
    QString text = value;
    text.replace(QLatin1String("\r\n"), QLatin1String("\r"));
    text.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    const QStringList lines = text.isEmpty() ? QStringList() : text.split(QLatin1Char('\r'));
    if (HasHeading()) {
        setHeading(lines.isEmpty() ? QStringList() : lines.first().split(QLatin1Char('\t')));
        return;
    }
    DeleteAllRows();
    for (const QString& line : lines) AddRow(line.split(QLatin1Char('\t')));
}

void popuplistbox::setHeading(const QStringList& headings) {
    model_->headings = headings;
    // With no columns the last section would be -1; the lower bound keeps the range at 0 to 0.
    emit model_->headerDataChanged(Qt::Horizontal, 0, std::max(0, model_->columns - 1));
}

QStringList popuplistbox::Heading() const { return model_->headings; }

void popuplistbox::setHasHeading(bool on) { horizontalHeader()->setVisible(on); }

// Asks for the explicit hidden state, because isVisible would also be false while the list itself
// has not been shown yet.
bool popuplistbox::HasHeading() const { return !horizontalHeader()->isHidden(); }

// Reading is forgiving where setCell is strict: a row or column outside the list, or a column
// beyond the cells the row holds, gives an empty text.
QString popuplistbox::Cell(int row, int column) const {
    if (row < 0 || row >= ListCount() || column < 0) return {};
    return model_->rows.at(row).cells.value(column);
}

void popuplistbox::setCell(int row, int column, const QString& text) {
    checkIndex(row, ListCount());
    if (column < 0) throw OutOfBoundsException("negative column");
    // A row may hold fewer cells than there are columns, so it is filled with empty texts up to
    // the one written. Setting column 3 in a row with one cell leaves it with four.
    QStringList& cells = model_->rows[row].cells;
    while (cells.size() <= column) cells.append(QString());
    cells[column] = text;
    model_->changed(row, column);
}

QString popuplistbox::CellTag(int row, int column) const {
    if (row < 0 || row >= ListCount()) return {};
    return model_->rows.at(row).tags.value(column);
}

void popuplistbox::setCellTag(int row, int column, const QString& tag) {
    checkIndex(row, ListCount());
    // Tags and the bold marks are stored by column number, so unlike the texts they need no
    // filling up of the columns before.
    model_->rows[row].tags.insert(column, tag);
    model_->changed(row, column);
}

bool popuplistbox::CellBold(int row, int column) const {
    return row >= 0 && row < ListCount() && model_->rows.at(row).bold.contains(column);
}

void popuplistbox::setCellBold(int row, int column, bool bold) {
    checkIndex(row, ListCount());
    if (bold) model_->rows[row].bold.insert(column);
    else model_->rows[row].bold.remove(column);
    model_->changed(row, column);
}

void popuplistbox::setColumnAlignment(int column, Qt::Alignment alignment) {
    model_->alignments.insert(column, alignment);
    // An alignment concerns a whole column, so the whole viewport is repainted instead of one
    // cell.
    viewport()->update();
}

Qt::Alignment popuplistbox::ColumnAlignment(int column) const {
    return model_->alignments.value(column, Qt::AlignLeft);
}

void popuplistbox::InvalidateCell(int row, int column) {
    const QModelIndex at = model_->index(row, column);
    if (at.isValid()) viewport()->update(visualRect(at));
}

void popuplistbox::setColumnWidths(const QString& widthList) {
    columnWidths_ = widthList;
    applyColumnWidths();
}

int popuplistbox::ColumnWidthActual(int column) const {
    return column >= 0 && column < ColumnCount() ? columnWidth(column) : 0;
}

void popuplistbox::applyColumnWidths() {
    const QList<int> widths = columnWidths(columnWidths_, ColumnCount(), viewport()->width());
    for (int i = 0; i < widths.size(); ++i) setColumnWidth(i, widths.at(i));
}

void popuplistbox::setDefaultRowHeight(int height) {
    // At least one pixel, so that a height of zero or less cannot make the rows vanish.
    defaultRowHeight_ = std::max(height, 1);
    verticalHeader()->setDefaultSectionSize(defaultRowHeight_);
}

void popuplistbox::setTextFont(const QString& family) {
    textFont_ = family;
    // The font is rebuilt from both the stored family and the stored size, so setTextFont and
    // setTextSize may be called in either order.
    setListFont(familyFont(textFont_, textSize_));
}

void popuplistbox::setTextSize(int pixels) {
    textSize_ = pixels;
    setListFont(familyFont(textFont_, textSize_));
}

void popuplistbox::setListFont(const QFont& font) {
    setFont(font);
    // The headings are a pixel smaller than the rows, as a list's headings are on the desktop the
    // layouts were drawn for, so that they fit their columns. A heading row whose sections were
    // made before the font was set keeps the font it had then, so it is given its font itself.
    horizontalHeader()->setFont(listHeadingFont(font));
}

QFont popuplistbox::cellFont(int row, int column) const {
    QFont font = familyFont(textFont_, textSize_);
    if (CellBold(row, column)) font.setBold(true);
    return font;
}

int popuplistbox::ListIndex() const {
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

// A row outside the list, -1 included, means no selection. The current index is cleared as well,
// for otherwise the keyboard would go on from the old row; NoUpdate keeps that step from touching
// the selection.
void popuplistbox::setListIndex(int row) {
    if (row < 0 || row >= ListCount()) {
        clearSelection();
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        return;
    }
    selectRow(row);
}

bool popuplistbox::Selected(int row) const { return selectionModel()->isRowSelected(row, QModelIndex()); }

int popuplistbox::ScrollPosition() const {
    // rowAt gives -1 when no row lies at the top edge, as in an empty list; that is reported as
    // position 0.
    const int first = rowAt(0);
    return first < 0 ? 0 : first;
}

void popuplistbox::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    applyColumnWidths();
}

void popuplistbox::showEvent(QShowEvent* event) {
    // Runs before the base class so that the column types are known by the time of the first
    // painting; until iamopen is set, the cell painting below declines its work.
    if (!iamopen) Event_Open();
    QTableView::showEvent(event);
}

// ---- Opening and the owner's events ---------------------------------------------------------

void popuplistbox::Event_Open() {
    if (iamopen) return;
    const ColumnSettings parsed = parseColumnSettings(popupcols, checkboxcols, valuelists, ColumnCount());
    pcolindexes = parsed.pcolindexes;
    cboxcolindexes = parsed.cboxcolindexes;
    popupvlists.clear();
    for (const QStringList& values : parsed.popupvlists) {
        popupvlist list;
        list.valueitems = values;
        popupvlists.append(list);
    }
    rpcolumntype = parsed.rpcolumntype;
    // Set before the signal, so a handler of Open works with an opened list and a nested call
    // returns at once.
    iamopen = true;
    viewport()->update();
    emit Open();
}

void popuplistbox::renderpopupchange(int row, int column, const QString& value) { emit popupchanged(row, column, value); }

void popuplistbox::rendercheckboxchange(int row, int column, const QString& value) { emit checkboxchanged(row, column, value); }

bool popuplistbox::conditionallist(int row, int column) {
    // After a true answer the callers read currentconditionallist in place of the column's fixed
    // values, so the owner must have filled it before returning. With no callback set, the fixed
    // values are used.
    return conditionalpopuplistrequested ? conditionalpopuplistrequested(row, column) : false;
}

void popuplistbox::passalongcellclick(int row, int column) { emit CellClick(row, column); }

void popuplistbox::passalongcellbgpaint(QPainter& g, int row, int column) { emit CellBackgroundPaint(&g, row, column); }

void popuplistbox::paintwin32smallarrows(QPainter&) {}

// ---- Clicks ---------------------------------------------------------------------------------------

bool popuplistbox::Event_CellClick(int row, int column, int x, int y) {
    // A value window still open belongs to an earlier cell, and the click goes ahead without it.
    crossplatpopupwindow::closeall();

    for (int n = 1; n < pcolindexes.size(); ++n) {
        if (pcolindexes.at(n) != column) continue;
        editcol = column;
        // editcol is set even when the press misses the part of the cell that opens the menu; the
        // click is then treated like one in any other cell.
        if (!opensPopup(useminiarrowsforpopup, ColumnWidthActual(column), x)) continue;
        QStringList values;
        if (conditionallist(row, column)) {
            values = currentconditionallist;
        } else {
            checkIndex(n, popupvlists.size());
            values = popupvlists.at(n).valueitems;
        }
        QMenu menu(this);
        for (const QString& value : values) menu.addAction(value);
        // exec runs its own event loop and returns null when the menu is dismissed; the cell then
        // stays unchanged and no signal is sent.
        if (QAction* chosen = menu.exec(QCursor::pos())) {
            const QString text = chosen->text();
            setCell(row, column, text);
            emit popupchanged(row, column, text);
        }
        break;
    }

    // The first click in a column just records the cell. A check box is looked at when the column
    // is the one already recorded: with column 2 recorded, a click in column 3 records 3, and the
    // next click in column 3 can toggle.
    if (cellclickcolumn != column) {
        cellclickrow = row;
        cellclickcolumn = column;
    } else if (cboxcolindexes.size() > 1 && takesClick(CellTag(row, column))) {
        for (int n = 1; n < cboxcolindexes.size(); ++n) {
            if (cboxcolindexes.at(n) != column) continue;
            if (checkboxHit(ColumnWidthActual(column), x, y)) {
                // clickToggle may give no value, and then the cell is left alone and the owner
                // hears nothing.
                if (const auto toggled = clickToggle(Cell(row, column), usemixedcheckbox)) {
                    setCell(row, column, *toggled);
                    InvalidateCell(row, column);
                    rendercheckboxchange(row, column, *toggled);
                }
            }
            break;
        }
    }

    passalongcellclick(row, column);
    // False lets mousePressEvent go on to QTableView, which does the selecting. Handlers of
    // CellClick therefore still see the selection as it was before this press.
    return false;
}

void popuplistbox::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    const QModelIndex index = indexAt(at);
    if (event->button() == Qt::LeftButton && index.isValid()) {
        const QRect cell = visualRect(index);
        // The click can run a menu's event loop and the owner's handlers, either of which may
        // delete the list; the guard keeps the base class from being called on it afterwards.
        QPointer<popuplistbox> self(this);
        // The position is handed on relative to the cell: a press at x 131 in a cell starting at
        // 120 arrives as 11.
        if (Event_CellClick(index.row(), index.column(), at.x() - cell.x(), at.y() - cell.y())) return;
        if (!self) return;
    }
    QTableView::mousePressEvent(event);
}

// ---- Keys -------------------------------------------------------------------------------------------

bool popuplistbox::event(QEvent* event) {
    // Tab moves the edited cell; it must reach the key handler instead of moving the focus.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier))) {
            keyPressEvent(key);
            return true;
        }
    }
    return QTableView::event(event);
}

void popuplistbox::keyPressEvent(QKeyEvent* event) {
    if (Event_KeyDown(keyText(event))) {
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

// A true answer keeps the key from QTableView, a false one lets the table act on it too. Editing
// needs both editrow and editcol; endEditing resets just the row, and that is enough to end it.
bool popuplistbox::Event_KeyDown(const QString& key) {
    crossplatpopupwindow* window = crossplatpopupwindow::openwindow();
    const bool editing = editrow != -1 && editcol != -1;
    switch (classifyKey(key)) {
    case Key::Tab:
        // Tab is taken even when no cell is edited; movetonextcell then closes the value window
        // and does nothing more.
        movetonextcell(editrow, editcol);
        return true;
    case Key::Left:
    case Key::Right:
        if (editing && editrow < ListCount() && rpcolumntype.value(editcol) == CheckBoxColumn &&
            takesKeys(CellTag(editrow, editcol))) {
            const QString toggled = keyToggle(Cell(editrow, editcol));
            setCell(editrow, editcol, toggled);
            InvalidateCell(editrow, editcol);
            // The owner hears of a box changed from the keyboard as of one changed by a click.
            rendercheckboxchange(editrow, editcol, toggled);
        }
        // False whether or not a box was toggled, so the table's own handling of the arrow
        // follows.
        return false;
    case Key::Enter:
    case Key::Return:
        if (window) takeHighlightedValue(window);
        else endEditing();
        return false;
    case Key::Up:
    case Key::Down:
        // During editing the arrows belong to the value window and are swallowed even when none is
        // open, so the selected row cannot slip away from the edited cell. Otherwise the table
        // moves its selection as usual.
        if (!editing) return false;
        if (window) {
            const int count = static_cast<int>(window->list.size());
            window->sethighlight(classifyKey(key) == Key::Up ? highlightUp(window->listindex, count)
                                                             : highlightDown(window->listindex, count));
        }
        return true;
    case Key::Letter:
        // Letters collect in keyphrase, and each one searches again with the longer phrase.
        // Without a window they are still taken, which keeps the table's own type-ahead search
        // from moving the selection.
        if (window) {
            window->keyphrase += key;
            window->searchformyphrase();
        }
        return true;
    case Key::Other: break;
    }
    return false;
}

void popuplistbox::takeHighlightedValue(crossplatpopupwindow* window) {
    const int k = window->listindex;
    // With nothing highlighted there is nothing to take; the window stays for a choice.
    if (k < 0 || k >= window->list.size()) return;
    const QString v = chosenValue(window->list.at(k));
    // Rows may have been removed while the window stood open, so the edited row is checked again.
    // If it is gone, the value is dropped and the window still closes.
    if (editrow >= 0 && editrow < ListCount() && editcol >= 0) {
        setCell(editrow, editcol, v);
        InvalidateCell(editrow, editcol);
        renderpopupchange(editrow, editcol, v);
    }
    crossplatpopupwindow::closeall();
}

void popuplistbox::endEditing() {
    // The focus goes first, so that the focus handlers run while editrow still names the row being
    // edited.
    clearKeyboardFocus();
    setListIndex(-1);
    editrow = -1;
}

// Steps from the edited cell in editrow and editcol, one column to the right. Leaving the last
// column ends the edit and does not wrap to the next row: with five columns, Tab in column 4
// clears both fields and the selection.
void popuplistbox::movetonextcell(int row, int column) {
    crossplatpopupwindow::closeall();
    if (editrow == -1 || editcol == -1) return;
    if (editcol >= ColumnCount() - 1) {
        clearKeyboardFocus();
        setListIndex(-1);
        editrow = -1;
        editcol = -1;
        return;
    }
    ++editcol;
    const int r = editrow;
    const int c = editcol;
    switch (rpcolumntype.value(c, TextColumn)) {
    case PopupColumn:
        clearKeyboardFocus();
        setFocus();
        // The focus change has run the owner's focus handlers (the edit cell's commit); the
        // edited cell is set again after them.
        editrow = r;
        editcol = c;
        popmypopupwindow(r, c);
        break;
    case CheckBoxColumn:
        if (!takesKeys(CellTag(r, c))) {
            // A box whose tag refuses keys is passed over by stepping again from it. With editcol
            // 1, such a box in column 2 and a popup in column 3, one Tab ends with editcol 3 and
            // its value window open. editcol grows with each step, so the last column ends the
            // recursion.
            movetonextcell(r, c);
            break;
        }
        clearKeyboardFocus();
        setFocus();
        editrow = r;
        editcol = c;
        break;
    default:
        emit MovedToEditableCell(row, column);
        break;
    }
}

// ---- The value window ------------------------------------------------------------------------

void popuplistbox::popmypopupwindow(int row, int column) {
    // Finds the entry n that belongs to the column, since the same n picks its values from
    // popupvlists. A column without an entry is no popup column, and nothing opens.
    int n = -1;
    for (int i = 1; i < pcolindexes.size(); ++i)
        if (pcolindexes.at(i) == column) {
            n = i;
            break;
        }
    if (n < 0) return;

    QStringList values;
    if (conditionallist(row, column)) {
        values = currentconditionallist;
    } else {
        checkIndex(n, popupvlists.size());
        values = popupvlists.at(n).valueitems;
    }
    // A value list without values has nothing to offer: no window opens.
    if (values.isEmpty()) return;

    // Passing the window's own flags to setParent keeps it a separate window instead of a child
    // inside the list's. setParent also hides it, so show is needed at the end even if it was open
    // before.
    crossplatpopupwindow* w = crossplatpopupwindow::instance();
    // Carried with the list's window, so it stays in front of it and goes with it.
    w->setParent(window(), w->windowFlags());
    w->mylistbox = this;
    w->mydaughterrow = row;
    w->mydaughtercolumn = column;
    w->list = values;

    // The widest value is measured in the application's font at 11 pixels, not in the list's own
    // text font.
    const QFontMetrics metrics(familyFont(QString(), 11));
    int widest = 0;
    for (const QString& value : values) widest = std::max(widest, metrics.horizontalAdvance(value));

    // The list's own place on the screen: the bottom edge of the edited row and the column's
    // left edge, wherever the list sits within its window.
    const int rowTop = rowViewportPosition(row) >= 0 ? rowViewportPosition(row)
                                                     : (row - ScrollPosition()) * DefaultRowHeight();
    // For a row scrolled above the viewport's top edge, rowTop is counted from the first visible
    // row: row 7 with row 5 on top and 16-pixel rows gives 32. Adding the row's height gives its
    // bottom edge, here 48 for a height of 16, which is then turned into screen coordinates.
    const QPoint rowBottomLeft = viewport()->mapToGlobal(QPoint(columnViewportPosition(column), rowTop + rowHeight(std::max(row, 0))));
    const QScreen* shownOn = screen() ? screen() : QGuiApplication::primaryScreen();
    const int screenHeight = shownOn ? shownOn->geometry().height() : 768;
    const ValueWindowPlace place = placeValueWindow(widest, ColumnWidthActual(column), static_cast<int>(values.size()),
                                                    screenHeight, QCursor::pos().y(), rowBottomLeft.y());
    w->setGeometry(rowBottomLeft.x() + 2, place.top, place.width, place.height);
    w->ScrollBar1()->setVisible(place.scrollbar);
    if (place.scrollbar) w->ScrollBar1()->setMaximum(place.scrollmaximum);
    w->show();
    w->update();
}

// ---- Painting -----------------------------------------------------------------------------------

bool popuplistbox::windowInactive() const {
    // With no callback set, the window counts as active.
    return windowinactive && windowinactive();
}

CellState popuplistbox::cellState(int row, int column) const {
    CellState s;
    s.enabled = isEnabled();
    s.selected = Selected(row);
    s.editedCell = row == editrow && column == editcol;
    s.row = row;
    s.gbarcolorisdark = gbarcolorisdark;
    s.windowInactive = windowInactive();
    return s;
}

void popuplistbox::paintDefaultBackground(QPainter& g, const QSize& cell, int row) {
    if (Selected(row)) g.fillRect(QRect(QPoint(0, 0), cell), palette().color(QPalette::Highlight));
}

void popuplistbox::paintDefaultText(QPainter& g, const QSize& cell, int row, int column) {
    const QFont font = cellFont(row, column);
    g.setFont(font);
    // Three pixels stay free on either side, so an 80-pixel cell leaves 74 for the text. A cell
    // narrower than 6 gets a width of 0 instead of a negative one.
    const QRect area(3, 0, std::max(0, cell.width() - 6), cell.height());
    const QString text = QFontMetrics(font).elidedText(Cell(row, column), Qt::ElideRight, area.width());
    g.drawText(area, static_cast<int>(ColumnAlignment(column) | Qt::AlignVCenter) | Qt::TextSingleLine, text);
}

// Paints in layers, each over the one before: the row's fill, the white face of an edited cell,
// then the button or check box. Coordinates count from the cell's own corner. False means that
// nothing was drawn, because the list is not open yet or the cell lies outside it.
bool popuplistbox::Event_CellBackgroundPaint(QPainter& g, const QSize& cell, int row, int column) {
    if (!iamopen) return false;
    if (row > ListCount() - 1 || column > ColumnCount() - 1 || row < 0 || column < 0) return false;
    const bool selected = Selected(row);
    const QRect whole(QPoint(0, 0), cell);
    switch (rowFill(selected, usegreenbar, nogreenbarcolorrows, row)) {
    case RowFill::Selection: g.fillRect(whole, rgb(kSelectionFill)); break;
    case RowFill::White: g.fillRect(whole, rgb(0xFFFFFF)); break;
    case RowFill::Greenbar: g.fillRect(whole, greenbarcolor); break;
    case RowFill::None: break;
    }
    // The white face drawn for an edited cell is one pixel smaller on each side, so the row's fill
    // stays visible as a frame: 78 by 18 inside a cell of 80 by 20.
    const int kind = rpcolumntype.value(column, TextColumn);
    if (editedFace(selected, row == editrow && column == editcol, kind, CellTag(row, column)))
        g.fillRect(QRect(1, 1, cell.width() - 2, cell.height() - 2), rgb(0xFFFFFF));
    if (kind == PopupColumn) paintPopupCell(g, cell, row, column, selected);
    else if (kind == CheckBoxColumn) paintCheckboxCell(g, cell, row, column);
    return true;
}

void popuplistbox::paintPopupCell(QPainter& g, const QSize& cellSize, int row, int column, bool) {
    const int W = cellSize.width();
    const int H = cellSize.height();
    QString t = Cell(row, column);
    const int s = textSize_ > 0 ? textSize_ : 10;
    QFont font = familyFont(textFont_, s);
    if (CellBold(row, column)) font.setBold(true);
    g.setFont(font);
    const QFontMetricsF metrics(font);
    auto width = [&metrics](const QString& text) { return metrics.horizontalAdvance(text); };
    // The text's baseline, counted from the top of the button picture. A cell height of 20 and a
    // text size of 11 give 9 + 5.5 - 2 = 12.5, cut to 12; with rows of 20 the picture starts at 2
    // and the text stands at 14.
    const int b = static_cast<int>((H - 2) / 2.0 + s / 2.0 - 2);
    const CellState state = cellState(row, column);
    const int R = DefaultRowHeight();

    if (useminiarrowsforpopup) {
        const QColor arrows = rgb(arrowColour(state, popuparrowcolor.rgb()));
        g.setPen(arrows);
        g.setBrush(arrows);
        // Two triangles, point up and point down, lie around the middle of the cell. In a cell 100
        // wide and 20 high both span x 89 to 95; the upper runs from y 9 to its tip at 5, the
        // lower from 11 to 15.
        const double m = H / 2.0;
        g.drawPolygon(QPolygon({QPoint(W - 11, static_cast<int>(m - 1)), QPoint(W - 8, static_cast<int>(m - 5)),
                                QPoint(W - 5, static_cast<int>(m - 1))}));
        g.drawPolygon(QPolygon({QPoint(W - 11, static_cast<int>(m + 1)), QPoint(W - 8, static_cast<int>(m + 5)),
                                QPoint(W - 5, static_cast<int>(m + 1))}));
        g.setBrush(Qt::NoBrush);
        g.setPen(rgb(miniArrowTextColour(state)));
        // Both limits leave room for the arrows: at a width of 100 they are 82 and 77, and text
        // starting at 3 ends by 85, short of the arrows at 89.
        t = shortenText(t, W - 18, W - 23, width);
        g.drawText(3, static_cast<int>(textSize_ + (R - textSize_) / 2.0 - 1), t);
        return;
    }

    const QImage* left = whiteTransparent(needPicture(macpopupleft16()));
    const QImage* arrow = whiteTransparent(needPicture(macpopuparrow16()));
    const int leftWidth = left ? left->width() : 0;
    const int arrowWidth = arrow ? arrow->width() : 0;
    const int top = static_cast<int>((R - 16) / 2.0);
    if (left) g.drawImage(1, top, *left);
    if (arrow) g.drawImage(W - arrowWidth - 5, top, *arrow);
    const QList<QRgb>& lines = popupButtonLines();
    for (int i = 0; i < lines.size(); ++i) {
        g.setPen(rgb(lines.at(i)));
        g.drawLine(leftWidth - 1, top + i, W - arrowWidth - 4, top + i);
    }
    g.setPen(rgb(pictureButtonTextColour(state)));
    t = shortenText(t, W - arrowWidth - 12, W - arrowWidth - 17, width);
    g.drawText(3, top + b, t);
}

void popuplistbox::paintCheckboxCell(QPainter& g, const QSize& cell, int row, int column) {
    const Face face = checkboxFace(Cell(row, column), CellTag(row, column), windowInactive(), isEnabled());
    const QImage* picture = nullptr;
    switch (face) {
    // A cell without a box leaves before needPicture, so it is not reported as a missing picture.
    case Face::None: return;
    case Face::Checkmark: picture = greenCheckmark(); break;
    case Face::UnCheckmark: picture = greenUnCheckmark(); break;
    case Face::CheckmarkDisabled: picture = greenCheckmarkdisabled(); break;
    case Face::Mixed: picture = mixedcheckbox(); break;
    case Face::MixedDisabled: picture = mixedcheckboxdisabled(); break;
    }
    if (!needPicture(picture)) return;
    // Centred in both directions: a 16 by 16 picture in a cell of 50 by 20 is drawn at (17, 2).
    g.drawImage(static_cast<int>(cell.width() / 2.0 - picture->width() / 2.0),
                static_cast<int>(cell.height() / 2.0 - picture->height() / 2.0), *picture);
}

bool popuplistbox::Event_CellTextPaint(QPainter& g, int row, int column, int, int) {
    if (!iamopen) return false;
    // True says that the text needs no further drawing, since popup and check box cells are
    // completed by the background painting. For the other columns just the pen is set, and false
    // leaves the text to be drawn with it.
    if (inFrom1(pcolindexes, column) || inFrom1(cboxcolindexes, column)) return true;
    g.setPen(rgb(textCellColour(cellState(row, column))));
    return false;
}

} // namespace varo
