// What the pages that work the content page's rows ask of it: the grid and its rows, the chosen
// table and its key, the footer's row commands, the scroll bars and the edit field.
#include "content/ui/contentpage.h"

#include "content/contentview.h"
#include "content/gridgestures.h"
#include "controls/ui/footerbarcanvas.h"
#include "controls/ui/listboxcanvas.h"
#include "controls/ui/listboxcanvaseditcell.h"

#include <QComboBox>
#include <QScrollBar>

namespace varo {

// The grid must already exist here: a reference has no null to return, so unlike its neighbours
// this one makes no test.
const listboxcanvasData& ContentPage::shownRows() const { return Contentlistbox_->data(); }

QString ContentPage::chosenTable() const { return PopupMenu1_ ? PopupMenu1_->currentText() : QString(); }

// Search row 0 stands for all rows, because removing it only empties it. Without its chooser the
// list comes back empty.
QList<ContentPage::SearchField> ContentPage::searchFields() const {
    QList<SearchField> fields;
    if (QComboBox* popup = PopupMenu2_(0))
        for (int i = 0; i < popup->count(); ++i) fields.append({popup->itemText(i), popup->itemData(i)});
    return fields;
}

// Connections add up, so binding the same command twice runs both actions on one press. Destroying
// context ends its connection.
void ContentPage::onRowCommand(RowCommand command, QObject* context, std::function<void()> action) {
    FooterBarCanvas* button = nullptr;
    switch (command) {
    case RowCommand::Add: button = Canvas5211_; break;
    case RowCommand::Duplicate: button = Canvas5223_; break;
    case RowCommand::DeleteSelected: button = Canvas5222_; break;
    case RowCommand::DeleteAll: button = Canvas5212_; break;
    case RowCommand::CopyCells: button = Canvas5214_; break;
    case RowCommand::BulkSet: button = Canvas5215_; break;
    }
    if (button) QObject::connect(button, &FooterBarCanvas::Action, context, std::move(action));
}

void ContentPage::fitScrollRange() {
    listboxcanvasClass* g = Contentlistbox_;
    // A row height of zero or less would make the row arithmetic meaningless.
    if (!ScrollBar1_ || !g || g->data().defaultrowheight <= 0) return;
    ScrollBar1_->setMaximum(scrollMaximum(g->height(), g->data().defaultrowheight, g->listcount()));
}

// Call fitScrollRange first, since the jump goes to the bar's present maximum.
void ContentPage::bringNewRowIntoView(int row) {
    listboxcanvasClass* g = Contentlistbox_;
    if (!ScrollBar1_ || !g || g->data().defaultrowheight <= 0) return;
    // Integer division leaves out a partly shown last row. With 200 pixels under the heading and
    // rows of 18, 11 fit; scrolled to 5, rows 5 to 15 count as in view and row 16 scrolls.
    const int fullRows = (g->height() - kHeadingBand) / g->data().defaultrowheight;
    if (row < g->data().scrollposition || row >= g->data().scrollposition + fullRows) ScrollBar1_->setValue(ScrollBar1_->maximum());
}

void ContentPage::scrollToFirstColumn() {
    if (ScrollBar2_) ScrollBar2_->setValue(0);
}

std::optional<int> ContentPage::editFieldRow() const {
    // A hidden field may still hold the row of its last use, so visibility decides.
    if (!listbox1editcell_ || !listbox1editcell_->isVisible()) return std::nullopt;
    return listbox1editcell_->parentrow;
}

void ContentPage::refillEditField(int row, int column) {
    listboxcanvaseditcell* field = listbox1editcell_;
    // Both coordinates must match, or text being typed in another cell would be overwritten.
    if (field && field->isVisible() && field->parentrow == row && field->parentcolumn == column)
        field->filltext(Contentlistbox_->cell(row, column));
}

void ContentPage::editFieldCaretToEnd(int row, int column) {
    listboxcanvaseditcell* field = listbox1editcell_;
    if (field && field->isVisible() && field->parentrow == row && field->parentcolumn == column) {
        field->setCursorPosition(int(field->text().size()));
        field->update();
    }
}

void ContentPage::markGridStale() {
    // The marker replaces the grid's lastwhere only; lastSearch_ stays, so reloadLastSearch can
    // still repeat it.
    if (Contentlistbox_) Contentlistbox_->change()->lastwhere = QStringLiteral("danger");
}

void ContentPage::reloadLastSearch() {
    // Painted at once, because an ordinary repaint would wait for the event loop and the press
    // might never show.
    if (Canvas52_) Canvas52_->setPressed(true, FooterBarCanvas::Paint::Now);
    // No sort keys are passed, so an order chosen for the earlier load is not repeated.
    loadrecordset(lastSearch_);
    if (Canvas52_) Canvas52_->setPressed(false, FooterBarCanvas::Paint::Now);
}

} // namespace varo
