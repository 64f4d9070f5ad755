#include "content/ui/gridediting.h"

#include "content/ui/contentpage.h"

#include "content/contentview.h"
#include "content/fieldschema.h"
#include "controls/ui/listboxcanvas.h"
#include "controls/ui/listboxcanvaseditcell.h"
#include "mainwindow/ui/tablebrowser.h"
#include "platform/encodings.h"
#include "platform/errors.h"
#include "platform/ui/messagebox.h"

#include <QApplication>
#include <QComboBox>
#include <QScrollBar>

#include <climits>

namespace varo {

ContentGridEditing::ContentGridEditing(TableBrowser& window) : QObject(&window), w_(window) {
    setObjectName(QStringLiteral("ContentGridEditing"));
    autoscroll_.setInterval(100);
    connect(&autoscroll_, &QTimer::timeout, this, &ContentGridEditing::autoscrolltick);
}

ContentGridEditing::~ContentGridEditing() = default;

ContentGridEditing* ContentGridEditing::of(const TableBrowser& window) {
    return window.findChild<ContentGridEditing*>(QString(), Qt::FindDirectChildrenOnly);
}

listboxcanvasClass* ContentGridEditing::grid() const {
    if (!ContentPage::in(w_).Contentlistbox()) throw NilObjectException("no content grid");
    return ContentPage::in(w_).Contentlistbox();
}

listboxcanvaseditcell* ContentGridEditing::editfield() const {
    if (!ContentPage::in(w_).listbox1editcell()) throw NilObjectException("no edit cell");
    return ContentPage::in(w_).listbox1editcell();
}

QString ContentGridEditing::tablename() const { return ContentPage::in(w_).PopupMenu1() ? ContentPage::in(w_).PopupMenu1()->currentText() : QString(); }

void ContentGridEditing::showbusy(bool on) {
    if (!ContentPage::in(w_).ProgressWheel1()) return;
    ContentPage::in(w_).ProgressWheel1()->setVisible(on);
    ContentPage::in(w_).ProgressWheel1()->repaint();
}

void ContentGridEditing::clearfocus() {
    // The window's focused control loses the focus at once; an open edit cell writes its text
    // into its cell and hides.
    if (QWidget* focused = w_.focusWidget()) focused->clearFocus();
}

// ---- Edited-row state ------------------------------------------------------------------------------

void ContentGridEditing::capturekeys(int row) {
    listboxcanvasClass* g = grid();
    // An entered row with unsaved edits keeps the key it had before them: an edited key cell
    // must still find the row by the value the table holds.
    if (row == g->editrow() && g->data().recordwasedited && !ContentPage::in(w_).addingarecord()) return;
    const CapturedKey captured = capturekey(g->data(), row, ContentPage::in(w_).contentprimkeyname(), ContentPage::in(w_).contentprimcolumn());
    rowkey_ = captured.key;
    if (!captured.ok) rowkey_.values.clear();  // not a key that could find the row
    enteredrow_ = g->rowidentity(row);
    setpkeytexts(row);
}

void ContentGridEditing::setpkeytexts(int row) {
    listboxcanvasClass* g = grid();
    ContentPage::in(w_).pkeys().clear();
    if (ContentPage::in(w_).contentprimkeyname().isEmpty()) return;
    for (int c : keyColumns(ContentPage::in(w_).contentprimcolumn())) ContentPage::in(w_).pkeys() << g->cell(row, c);
}

void ContentGridEditing::takecopy(int row) {
    reversion_ = row >= 0 ? takereversion(grid()->data(), row) : ReversionRow{};
    writtenfields_.clear();
}

bool ContentGridEditing::revertcell(int column) {
    listboxcanvasClass* g = grid();
    if (reversion_.empty() || column < 0 || size_t(column) >= reversion_.cells.size()) return false;
    const int row = g->rowwithidentity(reversion_.row);
    if (row < 0) return false;
    restorecell(*g->change(), row, column, reversion_.cells[size_t(column)]);
    const int at = g->data().dirtycols.indexOf(column, 1);
    if (column < g->data().heading.size() && writtenfields_.contains(g->data().heading(column), Qt::CaseInsensitive)) {
        // The table has the newer value: the old one has to be written back.
        if (at < 0) g->change()->dirtycols.append(column);
        g->change()->recordwasedited = true;
    } else if (at >= 0) {
        // The table still holds the value put back: nothing to write for it.
        g->change()->dirtycols.remove(at);
    }
    listboxcanvaseditcell* field = editfield();
    if (field->isVisible() && field->parentrow == row && field->parentcolumn == column) {
        field->filltext(g->cell(row, column));
        field->selectAll();
    }
    return true;
}

bool ContentGridEditing::revertrow() {
    listboxcanvasClass* g = grid();
    if (reversion_.empty()) return false;
    const int row = g->rowwithidentity(reversion_.row);
    if (row < 0) return false;
    g->change()->dirtycols.redim(0);
    g->change()->recordwasedited = false;
    for (size_t c = 0; c < reversion_.cells.size() && int(c) <= g->cellcolumnubound(); ++c) {
        restorecell(*g->change(), row, int(c), reversion_.cells[c]);
        if (int(c) < g->data().heading.size() && writtenfields_.contains(g->data().heading(int(c)), Qt::CaseInsensitive)) {
            g->change()->dirtycols.append(int(c));
            g->change()->recordwasedited = true;
        }
    }
    return true;
}

// ---- Opening ---------------------------------------------------------------------------------------

void ContentGridEditing::listbox1editcell_Open() {
    listboxcanvaseditcell* field = editfield();
    field->parentlistbox = grid();
    // A one-line field cuts its text at 32767 characters unless told otherwise; a cut text
    // would be written back as the cell's value.
    field->setMaxLength(INT_MAX);
}

void ContentGridEditing::Contentlistbox_Open() {
    listboxcanvasClass* g = grid();
    g->activecell = editfield();
    g->seteditrow(-1);
    g->seteditcolumn(-1);
    g->change()->focusrow = -1;
    g->change()->lastsortcolumn = -1;
    g->measuretheelipsis();
}

// ---- The edit cell's events ------------------------------------------------------------------------

void ContentGridEditing::guardeditfield(int row, int column) {
    listboxcanvasClass* g = grid();
    // The field may change a cell's text only where what it shows is the whole value: not in the
    // summary row, not over line breaks (a one-line field hides them) and not over bytes that do
    // not go back as they are when the text is typed (bytes that do not read as text in the
    // chosen encoding, or text of another character set than the column's: typing would change
    // the characters never touched).
    bool faithful = !g->issummaryrow(row);
    const QString text = g->cell(row, column);
    if (faithful && (text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')))) faithful = false;
    if (faithful) faithful = typingkeepsbytes(g->data(), row, column);
    editfield()->setReadOnly(!faithful);
}

void ContentGridEditing::Contentlistbox_CellGotFocus(int row, int column) {
    guarded(QStringLiteral("tablebrowsercellgotfocus"), [&] {
        listboxcanvasClass* g = grid();
        listboxcanvaseditcell* field = editfield();
        field->setSelection(0, int(field->text().size()));
        if (row != g->data().focusrow) capturekeys(row);
        g->seteditrow(row);
        g->seteditcolumn(column);
        g->change()->focusrow = row;
        enteredrow_ = g->rowidentity(row);
        guardeditfield(row, column);
    }, &w_);
}

void ContentGridEditing::Contentlistbox_CellTextChange(int, int column) {
    listboxcanvasClass* g = grid();
    g->change()->recordwasedited = true;
    if (g->data().dirtycols.indexOf(column, 1) < 0) g->change()->dirtycols.append(column);
}

void ContentGridEditing::Contentlistbox_CellLostFocus(int, int) {
    grid()->change()->focusrow = -1;
    if (ContentPage::in(w_).listbox1editcell()) ContentPage::in(w_).listbox1editcell()->setReadOnly(false);
}

bool ContentGridEditing::Contentlistbox_CellKeyDown(int row, int column, const QString& key) {
    bool consumed = false;
    guarded(QStringLiteral("tablebrowserkeydown"), [&] {
        listboxcanvasClass* g = grid();
        const QChar k = key.isEmpty() ? QChar() : key.at(0);
        if (k == QChar(9)) {
            consumed = true;
            int next = -1;
            for (int c = column + 1; c < g->data().columncount; ++c)
                if (g->data().shown(c)) {
                    next = c;
                    break;
                }
            if (next >= 0) {
                g->editcell(row, next);
                if (g->data().rightcolumn <= next && g->data().rightwide && ContentPage::in(w_).ScrollBar2()) {
                    ContentPage::in(w_).ScrollBar2()->setValue(ContentPage::in(w_).ScrollBar2()->value() + 1);
                    g->editcell(row, next);
                }
                return;
            }
            // Tab on the last column leaves the row.
            g->setlistindex(-1);
            clearfocus();
            if (!commitrow(row)) {
                g->editcell(row, column);  // the edit stays pending: back into the cell
                return;
            }
            if (ContentPage::in(w_).ScrollBar2()) ContentPage::in(w_).ScrollBar2()->setValue(0);
            return;
        }
        if (k == QChar(3)) {
            consumed = true;
            g->setlistindex(-1);
            clearfocus();
            if (!commitrow(g->editrow())) {
                g->editcell(row, column);
                return;
            }
            g->seteditrow(-1);
            g->seteditcolumn(-1);
            g->change()->focusrow = -1;
            return;
        }
        if (k == QChar(13)) {
            consumed = true;
            clearfocus();
            if (!commitrow(g->editrow())) {
                g->editcell(row, column);
                return;
            }
            if (row < g->listcount() - 1 && !g->issummaryrow(row + 1)) {
                QScrollBar* bar = ContentPage::in(w_).ScrollBar1();
                if (bar && g->height() - 18 < (g->editrow() - g->data().scrollposition + 1) * g->data().defaultrowheight + kHeadingBand &&
                    bar->value() < bar->maximum())
                    bar->setValue(bar->value() + 1);
                clearselection(*g->change());
                selectrow(*g->change(), row + 1);
                g->seteditrow(row);
                g->seteditcolumn(column);
                takecopy(row + 1);
                g->editcell(row + 1, column);
            }
            return;
        }
        // Any other key counts as an edit of the row; only the columns whose text changed are
        // written.
        g->change()->recordwasedited = true;
    }, &w_);
    return consumed;
}

bool ContentGridEditing::commitrow(qint32 row) {
    listboxcanvasClass* g = grid();
    if (g->data().recordwasedited) {
        if (!updaterecord(row)) return false;
        g->change()->recordwasedited = false;
    }
    g->change()->dirtycols.redim(0);
    return true;
}

bool ContentGridEditing::commitpendingrow() { return commitrow(grid()->editrow()); }

// ---- Keys of the grid itself -----------------------------------------------------------------------

bool ContentGridEditing::Contentlistbox_KeyDown(const QString& key) {
    if (key == QString(QChar(8))) deleteselectedrows();
    recalibratescrollbar(grid()->listcount());
    return false;
}

// ---- Scroll bars -----------------------------------------------------------------------------------

void ContentGridEditing::ScrollBar1_ValueChanged() {
    listboxcanvasClass* g = grid();
    g->change()->scrollposition = ContentPage::in(w_).ScrollBar1()->value();
}

void ContentGridEditing::ScrollBar2_ValueChanged() {
    listboxcanvasClass* g = grid();
    g->change()->scrollpositionX = ContentPage::in(w_).ScrollBar2()->value();
}

void ContentGridEditing::recalibratescrollbar(int rowcount) {
    listboxcanvasClass* g = grid();
    if (!ContentPage::in(w_).ScrollBar1() || g->data().defaultrowheight <= 0) return;
    // The bar keeps its value within its range: a value beyond the new maximum comes back to it,
    // and its change handler moves the grid.
    ContentPage::in(w_).ScrollBar1()->setMaximum(scrollMaximum(g->height(), g->data().defaultrowheight, rowcount));
}

// ---- Rows that move --------------------------------------------------------------------------------

ContentGridEditing::RowPlaces ContentGridEditing::rememberplaces() const {
    listboxcanvasClass* g = grid();
    RowPlaces places;
    const int n = g->listcount();
    if (g->editrow() >= 0 && g->editrow() < n) places.edit = g->rowidentity(g->editrow());
    if (g->listindex() >= 0 && g->listindex() < n) places.current = g->rowidentity(g->listindex());
    for (int i = 1; i <= g->data().selectedrows.ubound(); ++i) {
        const int r = g->data().selectedrows(i);
        if (r >= 0 && r < n) places.selection.push_back(g->rowidentity(r));
    }
    return places;
}

void ContentGridEditing::restoreplaces(const RowPlaces& places) {
    listboxcanvasClass* g = grid();
    if (places.edit.generation != 0) {
        g->seteditrow(g->rowwithidentity(places.edit));
        if (g->editrow() < 0) {
            g->seteditcolumn(-1);
            takecopy(-1);
        }
    }
    if (places.current.generation != 0) g->setlistindex(g->rowwithidentity(places.current));
    clearselection(*g->change());
    for (const CellMatrix::RowIdentity& id : places.selection) {
        const int r = g->rowwithidentity(id);
        if (r >= 0) selectrow(*g->change(), r);
    }
}

// ---- Attaching -------------------------------------------------------------------------------------

void attachGridEditing(TableBrowser& window) {
    if (ContentGridEditing::of(window)) return;
    ContentPage& page = ContentPage::make(window);
    auto* e = new ContentGridEditing(window);
    listboxcanvasClass* grid = page.Contentlistbox();
    grid->CellGotFocus = [e](listboxcanvasClass*, int row, int column) { e->Contentlistbox_CellGotFocus(row, column); };
    grid->CellTextChange = [e](listboxcanvasClass*, int row, int column) { e->Contentlistbox_CellTextChange(row, column); };
    grid->CellKeyDown = [e](listboxcanvasClass*, int row, int column, const QString& key) {
        return e->Contentlistbox_CellKeyDown(row, column, key);
    };
    grid->CellLostFocus = [e](listboxcanvasClass*, int row, int column) { e->Contentlistbox_CellLostFocus(row, column); };
    grid->MouseDown = [e](int x, int y) { return e->Contentlistbox_MouseDown(x, y); };
    grid->MouseDrag = [e](int x, int y) { e->Contentlistbox_MouseDrag(x, y); };
    grid->MouseUp = [e](int x, int y) { e->Contentlistbox_MouseUp(x, y); };
    grid->MouseMove = [e](int x, int y) { e->Contentlistbox_MouseMove(x, y); };
    grid->MouseEnter = [e] { e->Contentlistbox_MouseEnter(); };
    grid->MouseExit = [e] { e->Contentlistbox_MouseExit(); };
    grid->KeyDown = [e](const QString& key) { return e->Contentlistbox_KeyDown(key); };
    grid->Open = [e] { e->Contentlistbox_Open(); };
    if (page.ScrollBar1())
        QObject::connect(page.ScrollBar1(), &QScrollBar::valueChanged, e, [e] { e->ScrollBar1_ValueChanged(); });
    if (page.ScrollBar2())
        QObject::connect(page.ScrollBar2(), &QScrollBar::valueChanged, e, [e] { e->ScrollBar2_ValueChanged(); });
    // A press on the window outside its controls leaves the edited row.
    window.mouseDownHooks.push_back([e](int, int) { e->commitpendingrow(); });
    e->listbox1editcell_Open();
}

} // namespace varo
