// The Edit menu's commands on the content grid (Copy, Select All, the two reverts), the footer's
// copy button, and the end of a row edit on a press outside the grid.
#include "records/ui/recordcommands.h"
#include "content/ui/contentpage.h"

#include "app/ui/module1.h"
#include "content/gridgestures.h"
#include "content/ui/gridediting.h"
#include "controls/ui/generalapprovalmodal.h"
#include "controls/ui/listboxcanvas.h"
#include "mainwindow/ui/tablebrowser.h"
#include "records/recordrows.h"
#include "records/ui/recordcommandsinternal.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>

namespace varo {

namespace {

// What the platform does with Copy or Select All when the window's command does not act: the
// focused text field copies its selection or selects its text.
void standardEditCommand(QWidget* window, bool copy) {
    QWidget* focused = QApplication::focusWidget();
    if (!focused || focused->window() != window) return;
    if (auto* e = qobject_cast<QLineEdit*>(focused)) {
        if (copy) e->copy();
        else e->selectAll();
    } else if (auto* e = qobject_cast<QTextEdit*>(focused)) {
        if (copy) e->copy();
        else e->selectAll();
    } else if (auto* e = qobject_cast<QPlainTextEdit*>(focused)) {
        if (copy) e->copy();
        else e->selectAll();
    }
}

} // namespace

// ---- Copying cells ------------------------------------------------------------------------------------

bool RecordCommands::copycells() {
    listboxcanvasClass* g = grid();
    if (!draggedBlock(g->data())) return false;
    Module1::pwindow = &w_;
    GeneralApprovalModal* question = GeneralApprovalModal::instance();
    question->StaticText1()->setText(QStringLiteral("Would you like to grab the headers?"));
    question->PushButton2()->setText(QStringLiteral("No"));
    Module1::placedialog(question, &w_);
    question->exec();
    const bool headings = Module1::modalresponse;
    if (headings) Module1::modalresponse = false;
    // A content load may have replaced the rows while the question was open.
    const std::optional<CellBlock> block = draggedBlock(g->data());
    if (!block) return true;
    QApplication::clipboard()->setText(copiedCellsText(g->data(), *block, headings));
    return true;
}

void RecordCommands::Canvas5214_action() { copycells(); }

bool RecordCommands::_EditCopy_Action() {
    const bool acted = w_.currentPage() == 0 && copycells();
    if (!acted) standardEditCommand(&w_, true);
    return acted;
}

// ---- Selecting all rows -------------------------------------------------------------------------------

bool RecordCommands::_EditSelectAll_Action() {
    if (w_.currentPage() != 0 || w_.isfocus()) {
        standardEditCommand(&w_, false);
        return false;
    }
    listboxcanvasClass* g = grid();
    const int n = g->listcount();
    const auto d = g->change();
    d->selectedrows.redim(0);
    if (d->selected.ubound() < n - 1) d->selected.redim(n - 1);
    for (int r = 0; r < n; ++r) {
        d->selected(r) = true;
        d->selectedrows.append(r);
    }
    return true;
}

// ---- Reverting --------------------------------------------------------------------------------------

namespace {

// The copy taken when the entered row's editing began, when it is that row's: a row the add
// command appended has none of its own, and a copy of a row that has gone (another load) is
// nobody's.
const ReversionRow* copyOfEnteredRow(TableBrowser& w, ContentGridEditing*& editing) {
    editing = ContentGridEditing::of(w);
    listboxcanvasClass* g = ContentPage::in(w).rowsGrid();
    if (!editing || !g || g->editrow() == -1) return nullptr;
    const ReversionRow& copy = editing->reversionrow();
    if (copy.empty() || g->rowwithidentity(copy.row) != g->editrow()) return nullptr;
    return &copy;
}

} // namespace

bool RecordCommands::_EditRevertCurrentRow_Action() {
    listboxcanvasClass* g = grid();
    ContentGridEditing* editing = nullptr;
    if (!copyOfEnteredRow(w_, editing)) return false;
    if (!g->data().recordwasedited) return false;
    if (g->data().columncount > 0) {
        clearfocus();
        editing->revertrow();
    }
    return true;
}

bool RecordCommands::_EditRevertCurrentCell_Action() {
    listboxcanvasClass* g = grid();
    ContentGridEditing* editing = nullptr;
    const ReversionRow* copy = copyOfEnteredRow(w_, editing);
    if (!copy) return false;
    const int c = g->editcolumn();
    if (c < 0 || size_t(c) >= copy->cells.size()) return false;
    const int row = g->editrow();
    editing->revertcell(c);
    ContentPage::in(w_).editFieldCaretToEnd(row, c);
    return true;
}

// ---- A press outside the grid -----------------------------------------------------------------------

bool RecordCommands::Event_MouseDown(int x, int y) {
    listboxcanvasClass* g = grid();
    const QRect r = w_.windowRect(g);
    const int L = r.x(), T = r.y(), W = r.width(), H = r.height();
    if (!(x < L || x > L + W || y < T || y > T + H)) return false;
    // (The frame has already closed the value-list windows on this press.)
    // An edit cell left open would go on taking keys for a row that is no longer entered.
    const bool fieldopen = ContentPage::in(w_).editFieldRow().has_value();
    if (fieldopen) clearfocus();
    {
        const auto d = g->change();
        d->selected.redim(g->listcount() - 1);
        for (int i = 0; i < g->listcount(); ++i) d->selected(i) = false;
        d->selectedrows.redim(0);
    }
    if (g->data().recordwasedited) {
        // The grid editing has tried this press's write-back already; an edit still pending
        // there is one the server refused, and it stays, with its row entered. Only a text the
        // closing edit cell has just stored is written here.
        const bool triedAlready = ContentGridEditing::of(w_) != nullptr && !fieldopen;
        if (triedAlready || !commitpending()) {
            return false;
        }
    }
    g->change()->dirtycols.redim(0);
    g->seteditrow(-1);
    g->seteditcolumn(-1);
    g->change()->focusrow = -1;
    return false;
}

} // namespace varo
