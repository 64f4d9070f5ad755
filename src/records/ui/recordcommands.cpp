// The footer's record commands: adding, duplicating and deleting records, and the attachment of
// every record command to a main window.
#include "records/ui/recordcommands.h"

#include "app/ui/module1.h"
#include "content/fieldschema.h"
#include "content/gridgestures.h"
#include "content/rowdeletion.h"
#include "content/rowwriter.h"
#include "content/ui/contentpage.h"
#include "content/ui/gridediting.h"
#include "controls/ui/footerbarcanvas.h"
#include "controls/ui/generalapprovalmodal.h"
#include "controls/ui/listboxcanvas.h"
#include "controls/ui/framecontrols.h"
#include "mainwindow/ui/tablebrowser.h"
#include "platform/errors.h"
#include "platform/ticks.h"
#include "platform/ui/messagebox.h"
#include "records/recordrows.h"
#include "records/ui/recordcommandsinternal.h"

#include <QApplication>
#include <QLabel>

namespace varo {

RecordCommands::RecordCommands(TableBrowser& window) : QObject(&window), w_(window) {
    setObjectName(QStringLiteral("RecordCommands"));
}

RecordCommands* RecordCommands::of(const TableBrowser& window) {
    return window.findChild<RecordCommands*>(QString(), Qt::FindDirectChildrenOnly);
}

listboxcanvasClass* RecordCommands::grid() const {
    if (!ContentPage::in(w_).rowsGrid()) throw NilObjectException("no content grid");
    return ContentPage::in(w_).rowsGrid();
}

QString RecordCommands::tablename() const { return ContentPage::in(w_).chosenTable(); }

void RecordCommands::showbusy(bool on) { ContentPage::in(w_).showBusy(on); }

void RecordCommands::clearfocus() {
    // An open edit cell stores its text into its cell and hides as it loses the focus.
    if (QWidget* focused = w_.focusWidget()) focused->clearFocus();
}

bool RecordCommands::commitpending() {
    listboxcanvasClass* g = grid();
    if (!g->data().recordwasedited) return true;
    if (ContentGridEditing* editing = ContentGridEditing::of(w_)) return editing->commitpendingrow();
    const bool done = ContentPage::in(w_).updaterecord(g->editrow());
    if (done) g->change()->recordwasedited = false;
    return done;
}

namespace records {

bool isDanger(const QString& lastwhere) { return lastwhere.compare(QLatin1StringView("danger"), Qt::CaseInsensitive) == 0; }

RowPlaces rememberPlaces(const listboxcanvasData& g) {
    RowPlaces places;
    const int n = g.listcount();
    if (g.editrow >= 0 && g.editrow < n) places.edit = g.rowidentity(g.editrow);
    if (g.listindex >= 0 && g.listindex < n) places.current = g.rowidentity(g.listindex);
    if (g.focusrow >= 0 && g.focusrow < n) places.focus = g.rowidentity(g.focusrow);
    return places;
}

void restorePlaces(listboxcanvasData& g, const RowPlaces& places) {
    auto follow = [&](qint32& row, const CellMatrix::RowIdentity& id) {
        if (id.generation != 0) row = g.rowwithidentity(id);
    };
    follow(g.editrow, places.edit);
    follow(g.listindex, places.current);
    follow(g.focusrow, places.focus);
    if (g.editrow < 0) {
        // The entered row has gone, and its edit with it.
        g.editcolumn = -1;
        g.recordwasedited = false;
        g.dirtycols.redim(0);
    }
}

} // namespace records

using namespace records;

// ---- Adding a record --------------------------------------------------------------------------------

void RecordCommands::Canvas5211_action() {
    listboxcanvasClass* g = grid();
    clearfocus();
    if (isNoTable(tablename()) || tablename().isEmpty()) {
        MsgBox(QStringLiteral("No table has been selected."), &w_);
        return;
    }
    // Without the table's fields there are no defaults to fill in (the schema load failed).
    if (!g->data().myfieldschema || g->data().columncount < 1) {
        Beep();
        return;
    }
    ContentPage::in(w_).scrollToFirstColumn();
    // The mark that the table's structure changed stays: the next load must still read the
    // fields again.
    if (!isDanger(g->data().lastwhere)) g->change()->lastwhere.clear();
    if (g->data().recordwasedited) {
        // The row being edited goes to the server first; while it cannot, no new row starts.
        if (!commitpending()) return;
        g->change()->startclick = qint32(Ticks());
    }

    // The new row goes below the loaded rows, above a row of totals or averages.
    const int u = g->cellrowubound();
    int r = u + 1;
    if (u >= 0 && g->issummaryrow(u)) {
        r = u;
        g->insertrow(r, QString());
    } else {
        g->setlastindex(u);
        g->redimcell(u + 1, std::max(g->cellcolumnubound(), g->data().columncount - 1));
        g->addrow(QString());
    }
    for (int c = 0; c < g->data().columncount; ++c) {
        const mysqlFieldClass* field = g->data().myfieldschema->forColumn(c);
        g->setcell(r, c, field ? field->defaultvalue : QString());
        if (g->data().dirtycols.indexOf(c, 1) < 0) g->change()->dirtycols.append(c);
    }
    g->seteditrow(r);
    g->setlistindex(r);
    clearselection(*g->change());
    selectrow(*g->change(), r);
    ContentPage::in(w_).setNewRowPending(true);

    // The new row is scrolled into view, so the edit cell opens over it.
    ContentPage::in(w_).fitScrollRange();
    ContentPage::in(w_).bringNewRowIntoView(r);
    int first = 0;
    for (int c = 0; c < g->data().columncount; ++c)
        if (g->data().shown(c)) {
            first = c;
            break;
        }
    g->editcell(r, first);
    g->change()->recordwasedited = true;
}

// ---- Duplicating a record ---------------------------------------------------------------------------

void RecordCommands::Canvas5223_action() {
    listboxcanvasClass* g = grid();
    auto current = [g] {
        const int k = g->listindex();
        return k >= 0 && k < g->listcount() && !g->issummaryrow(k) ? k : -1;
    };
    if (current() < 0) return;
    if (!w_.mysqldb) throw NilObjectException("no connection");
    if (ContentPage::in(w_).newRowPending()) {
        // A new row is inserted before anything is copied; while it cannot be, nothing is.
        if (!ContentPage::in(w_).updaterecord(g->editrow())) return;
        g->change()->recordwasedited = false;
        g->change()->dirtycols.redim(0);
    }
    const int k = current();
    if (k < 0) return;
    // An edit cell open below the current row would be left over the wrong row.
    if (const std::optional<int> fieldrow = ContentPage::in(w_).editFieldRow(); fieldrow && *fieldrow > k) clearfocus();

    const QString table = tablename();
    MySQLCommunityServer& db = *w_.mysqldb;
    const DuplicateInsert duplicate = duplicateRowInsert(quoterOf(db), g->data(), k, table);
    const Outcome o = db.run(QByteArrayView(duplicate.insert.sql));
    if (!o.ok) MsgBox(o.errorText, &w_);
    if (o.ok) {
        const RowPlaces places = rememberPlaces(g->data());
        g->insertrow(k + 1, g->cell(k, 0));
        for (int c = 0; c < g->data().columncount && c <= g->cellcolumnubound(); ++c) g->copycell(k, c, k + 1, c);
        restorePlaces(*g->change(), places);
        // The copy shows what the table now holds: the row read back by its key, or at least the
        // number the server gave its auto-increment column.
        const std::optional<RowKey> key =
            insertedRowKey(keyNames(ContentPage::in(w_).primaryKey().names), duplicate.insert, g->data().myfieldschema.get(), o.insertId);
        const bool reread = key && rereadcontentrow(db, *g->change(), k + 1, table, *key);
        if (!reread && o.insertId != 0)
            for (int c = 0; c < g->data().columncount && c < g->data().column.size(); ++c)
                if (g->columnrecord(c).isautoincrement) g->setcellvalue(k + 1, c, QByteArray::number(o.insertId));
        ContentPage::in(w_).fitScrollRange();
        g->setlistindex(k + 1);
        clearselection(*g->change());
        selectrow(*g->change(), k + 1);
    }
    // The copy stands out of any sorted order.
    g->change()->lastsortcolumn = -1;
}

// ---- Deleting the selected records ------------------------------------------------------------------

void RecordCommands::Canvas5222_action() {
    listboxcanvasClass* g = grid();
    clearfocus();
    if (g->data().recordwasedited && !commitpending()) return;
    const std::vector<int> rows = selectedrowlist(g->data());
    const bool many = rows.size() >= 2;
    if (!rows.empty()) {
        if (!w_.mysqldb) throw NilObjectException("no connection");
        if (many) showbusy(true);
        const QString table = tablename();
        const RowPlaces places = rememberPlaces(g->data());
        // No record has the key of a row the server no longer finds: it has gone from the table
        // either way, and leaves the grid.
        ContentPage& page = ContentPage::in(w_);
        bool adding = page.newRowPending();
        const ContentPage::PrimaryKey key = page.primaryKey();
        const RowDeletion deletion =
            deletegridrows(*w_.mysqldb, *g->change(), rows, table, key.names, key.columns, adding,
                           GoneRow::Removed, [&page, many] {
                               if (many) page.paintBusy();
                           });
        page.setNewRowPending(adding);
        restorePlaces(*g->change(), places);
        clearselection(*g->change());
        if (!deletion.message().isEmpty()) MsgBox(deletion.message(), &w_);
    }
    ContentPage::in(w_).fitScrollRange();
    showbusy(false);
}

// ---- Deleting all records ---------------------------------------------------------------------------

void RecordCommands::Canvas5212_action() {
    listboxcanvasClass* g = grid();
    const QString table = tablename();
    if (table.isEmpty() || isNoTable(table)) {
        Beep();
        return;
    }
    GeneralApprovalModal* question = GeneralApprovalModal::instance();
    question->StaticText1()->setText(QStringLiteral("Really delete all records from ") + table + QStringLiteral("?"));
    Module1::placedialog(question, &w_);
    question->exec();
    if (!Module1::modalresponse) return;
    Module1::modalresponse = false;
    if (!w_.mysqldb) throw NilObjectException("no connection");

    showbusy(true);
    const Outcome o = w_.mysqldb->run(QByteArrayView(deleteAllStatement(table)));
    clearselection(*g->change());
    if (!o.ok) {
        showbusy(false);
        MsgBox(o.errorText, &w_);
        return;
    }
    if (isDanger(g->data().lastwhere)) {
        Beep();
    } else if (ContentPage* page = ContentPage::of(w_)) {
        // The rows on screen have gone from the table, and an edit pending on one of them, or a
        // new row not yet inserted, goes with them.
        clearfocus();
        page->setNewRowPending(false);
        g->change()->recordwasedited = false;
        g->change()->dirtycols.redim(0);
        g->change()->focusrow = -1;
        g->seteditcolumn(-1);
        g->seteditrow(-1);
        page->reloadLastSearch();
    }
    showbusy(false);
}

// ---- The bulk set window ----------------------------------------------------------------------------

void RecordCommands::Canvas5215_action() {
    if (grid()->listcount() <= 0) {
        Beep();
        return;
    }
    // An edit cell left open behind the window would later put its old text over the cell the
    // bulk set changes; it stores its text now (nothing is written back) and closes.
    clearfocus();
    openBulkSetWindow(w_);
}

// ---- Attaching --------------------------------------------------------------------------------------

void attachRecordCommands(TableBrowser& window) {
    if (RecordCommands::of(window)) return;
    auto* commands = new RecordCommands(window);
    auto bind = [&](ContentPage::RowCommand command, void (RecordCommands::*action)()) {
        ContentPage::in(window).onRowCommand(command, commands, [commands, action] { (commands->*action)(); });
    };
    using Command = ContentPage::RowCommand;
    bind(Command::Add, &RecordCommands::Canvas5211_action);
    bind(Command::Duplicate, &RecordCommands::Canvas5223_action);
    bind(Command::DeleteSelected, &RecordCommands::Canvas5222_action);
    bind(Command::DeleteAll, &RecordCommands::Canvas5212_action);
    bind(Command::CopyCells, &RecordCommands::Canvas5214_action);
    bind(Command::BulkSet, &RecordCommands::Canvas5215_action);
    MenuHandlers& menu = window.menuHandlers();
    menu.add(QStringLiteral("EditCopy"), [commands] { commands->_EditCopy_Action(); });
    menu.add(QStringLiteral("EditSelectAll"), [commands] { commands->_EditSelectAll_Action(); });
    menu.add(QStringLiteral("EditRevertCurrentRow"), [commands] { commands->_EditRevertCurrentRow_Action(); });
    menu.add(QStringLiteral("EditRevertCurrentCell"), [commands] { commands->_EditRevertCurrentCell_Action(); });
    // After the grid editing's own commit on such a press (attached before this one).
    window.mouseDownHooks.push_back([commands](int x, int y) { commands->Event_MouseDown(x, y); });
}

} // namespace varo
