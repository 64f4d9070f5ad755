// The write-back of an edited or new content row, and the deletion of the selected rows.
#include "content/fieldschema.h"
#include "content/ui/contentpage.h"
#include "content/rowdeletion.h"
#include "content/ui/gridediting.h"

#include "app/prefsmodule.h"
#include "app/ui/module1.h"
#include "app/ui/resources.h"
#include "controls/ui/footerbarcanvas.h"
#include "controls/ui/generalapprovalmodal.h"
#include "controls/ui/listboxcanvas.h"
#include "controls/ui/listboxcanvaseditcell.h"
#include "mainwindow/ui/tablebrowser.h"
#include "platform/errors.h"
#include "platform/ui/messagebox.h"

#include <QLabel>
#include <QScrollBar>

#include <algorithm>

namespace varo {

bool ContentGridEditing::updaterecord(qint32 row) {
    if (row == -1) return true;
    bool done = false;
    showbusy(true);
    struct Hide {
        ContentGridEditing* e;
        ~Hide() { e->showbusy(false); }
    } hide{this};
    const bool ran = guarded(QStringLiteral("updaterecintablebrowser"), [&] {
        listboxcanvasClass* g = grid();
        // The grid was loaded again since the row was entered: what stands at its place now is
        // another row, and the edit went with the old rows.
        if (!ContentPage::in(w_).addingarecord() && enteredrow_.generation != 0 &&
            (g->listcount() == 0 || g->rowidentity(0).generation != enteredrow_.generation)) {
            done = true;
            return;
        }
        checkIndex(row, g->listcount());
        if (!w_.mysqldb) throw NilObjectException("no connection");
        if (isNoTable(tablename())) {
            done = true;
            return;
        }
        // The edit cell writes what it shows into its cell before the row is written, so the
        // cell's value after the write is the server's and not the field's.
        if (editfield()->isVisible() && editfield()->parentrow == row) clearfocus();
        done = ContentPage::in(w_).addingarecord() ? insertnew(row) : updateexisting(row);
    }, &w_);
    if (!ran) {
        // An error of the program's own, not of the server: the edit is given up, as after the
        // message nothing could write it.
        ContentPage::in(w_).setaddingarecord(false);
        done = true;
    }
    return done;
}

bool ContentGridEditing::updateexisting(qint32 row) {
    listboxcanvasClass* g = grid();
    RowKey key = rowkey_;
    const QStringList names = keyNames(ContentPage::in(w_).contentprimkeyname());
    if (names.isEmpty()) key = RowKey{};
    else if (key.names != names) key = RowKey{names, {}};  // no key was taken for this table
    QStringList fields;
    for (int i = 1; i <= g->data().dirtycols.ubound(); ++i)
        if (g->data().dirtycols(i) >= 0 && g->data().dirtycols(i) < g->data().heading.size()) fields << g->data().heading(g->data().dirtycols(i));
    const RowWriteOutcome outcome = updatecontentrow(*w_.mysqldb, *g->change(), row, tablename(), key);
    switch (outcome.status) {
    case RowWriteOutcome::NothingToWrite: return true;
    case RowWriteOutcome::NoPrimaryKey:
        // Nothing can ever write this edit; it is said once and the row is left as typed.
        MsgBox(outcome.message, &w_);
        return true;
    case RowWriteOutcome::Written:
        if (row == g->editrow()) writtenfields_ << fields;
        settlekey(row, outcome);
        playDing(Prefsmodule.dontding);
        return true;
    case RowWriteOutcome::NotFound:
    case RowWriteOutcome::Refused: break;
    }
    MsgBox(outcome.message, &w_);
    return false;
}

bool ContentGridEditing::insertnew(qint32 row) {
    listboxcanvasClass* g = grid();
    const bool danger = g->data().lastwhere.compare(QLatin1StringView("danger"), Qt::CaseInsensitive) == 0;
    if (!danger && ContentPage::in(w_).Canvas52()) ContentPage::in(w_).Canvas52()->setPressed(true, FooterBarCanvas::Paint::Now);
    RowWriteOutcome outcome;
    try {
        outcome = insertcontentrow(*w_.mysqldb, *g->change(), row, tablename(), ContentPage::in(w_).contentprimkeyname(), !danger);
    } catch (...) {
        if (!danger && ContentPage::in(w_).Canvas52()) ContentPage::in(w_).Canvas52()->setPressed(false);
        throw;
    }
    if (!danger && ContentPage::in(w_).Canvas52()) ContentPage::in(w_).Canvas52()->setPressed(false, FooterBarCanvas::Paint::Now);
    if (!outcome.done()) {
        // The row stays a new row: committed again, it is inserted again.
        MsgBox(outcome.message, &w_);
        return false;
    }
    ContentPage::in(w_).setaddingarecord(false);
    if (outcome.status == RowWriteOutcome::Written) {
        if (!outcome.message.isEmpty()) MsgBox(outcome.message, &w_);
        settlekey(row, outcome);
        if (!danger) playDing(Prefsmodule.dontding);
        if (ContentPage::in(w_).ScrollBar1()) ContentPage::in(w_).ScrollBar1()->setValue(ContentPage::in(w_).ScrollBar1()->maximum());
    }
    return true;
}

void ContentGridEditing::settlekey(int row, const RowWriteOutcome& outcome) {
    listboxcanvasClass* g = grid();
    if (row != g->editrow()) return;
    // From now on the row is found by what the table holds: the values read back, or those
    // written.
    if (outcome.reread) {
        const CapturedKey captured = capturekey(g->data(), row, ContentPage::in(w_).contentprimkeyname(), ContentPage::in(w_).contentprimcolumn());
        rowkey_ = captured.key;
        if (!captured.ok) rowkey_.values.clear();
    } else {
        rowkey_ = outcome.key;
    }
    enteredrow_ = g->rowidentity(row);
    setpkeytexts(row);
}

// ---- Deleting the selected rows ---------------------------------------------------------------------

void ContentGridEditing::deleteselectedrows() {
    listboxcanvasClass* g = grid();
    if (!w_.mysqldb) throw NilObjectException("no connection");
    if (!commitpendingrow()) return;
    Module1::pwindow = &w_;
    GeneralApprovalModal* question = GeneralApprovalModal::instance();
    question->StaticText1()->setText(QStringLiteral("Do you want to delete all selected rows?"));
    Module1::placedialog(question, &w_);
    question->exec();
    if (!Module1::modalresponse) return;
    showbusy(true);
    Module1::modalresponse = false;

    const RowPlaces places = rememberplaces();
    if (ContentPage::in(w_).contentprimkeyname().isEmpty()) {
        MsgBox(kNoPrimaryKeyMessage, &w_);
    } else {
        // A row the server no longer finds stays, and is said: its key may only differ from what
        // the table holds now.
        ContentPage& page = ContentPage::in(w_);
        bool adding = page.addingarecord();
        const RowDeletion deletion =
            deletegridrows(*w_.mysqldb, *g->change(), selectedrowlist(g->data()), tablename(), page.contentprimkeyname(),
                           page.contentprimcolumn(), adding, GoneRow::Kept, [&page] { page.paintBusy(); });
        page.setaddingarecord(adding);
        if (!deletion.message().isEmpty()) MsgBox(deletion.message(), &w_);
    }
    // The entered row and the current row follow their rows; a deleted one is no longer entered.
    RowPlaces after = places;
    after.selection.clear();
    restoreplaces(after);
    if (g->editrow() < 0) g->change()->focusrow = -1;
    clearselection(*g->change());
    showbusy(false);
}

} // namespace varo
