// The bulk set: one column of many rows given a value, prefixed or suffixed with it.
#include "records/ui/recordcommands.h"
#include "content/ui/contentpage.h"

#include "app/ui/module1.h"
#include "content/fieldschema.h"
#include "content/gridgestures.h"
#include "content/rowwriter.h"
#include "controls/ui/listboxcanvas.h"
#include "mainwindow/ui/tablebrowser.h"
#include "platform/encodings.h"
#include "platform/errors.h"
#include "platform/ui/messagebox.h"
#include "records/bulkset.h"
#include "records/recordrows.h"
#include "records/ui/recordcommandsinternal.h"
#include "records/ui/setglobalvaluewindow.h"

#include <QComboBox>
#include <QProgressBar>

#include <numeric>

namespace varo {

namespace records {

void openBulkSetWindow(TableBrowser& window) {
    Module1::pwindow = &window;
    setglobalvaluewindow* dialog = setglobalvaluewindow::instance();
    Module1::placedialog(dialog, &window);
    dialog->exec();
}

} // namespace records

namespace {

// The open bulk set window's bar, when there is one.
QProgressBar* progressbar() {
    setglobalvaluewindow* window = setglobalvaluewindow::current();
    return window ? window->ProgressBar1 : nullptr;
}

void advance(QProgressBar* bar, int by) {
    if (!bar) return;
    bar->setValue(bar->value() + by);
    bar->repaint();
}

} // namespace

void RecordCommands::setglobalvalue(const QString& column, const QString& value, bool allrows, const QString& method,
                                    bool newline) {
    listboxcanvasClass* g = grid();
    if (g->data().columncount < 1 || g->listcount() < 1) return;
    int gridcolumn = -1;
    for (int c = 0; c < g->data().columncount && c < g->data().heading.size(); ++c)
        if (g->data().heading(c).compare(column, Qt::CaseInsensitive) == 0) gridcolumn = c;
    const QString table = tablename();
    if (table.isEmpty() || isNoTable(table)) return;
    const std::optional<BulkMethod> how = bulkMethod(method);
    if (!how || gridcolumn < 0) return;
    if (!w_.mysqldb) throw NilObjectException("no connection");
    if (allrows && records::isDanger(g->data().lastwhere)) return;

    // The value goes to the table as a typed cell does: the text as the grid's text encoding
    // writes it, which the server converts into the column's own character set. The cells take
    // what the column then holds, in that set, as the rows read from the server are.
    const TextEncoding encoding = g->data().textencoding ? *g->data().textencoding : *encodingByName(u"UTF8");
    const ServerText typed = encoding.serverText(value);
    MySQLCommunityServer& db = *w_.mysqldb;
    const QuoteString quote = quoterOf(db);
    const FieldSchemaClass* schema = g->data().myfieldschema.get();
    const mysqlFieldClass* record = schema ? schema->forColumn(gridcolumn) : nullptr;
    const QByteArray stored =
        storedbytes(db, CellValue(typed.bytes, typed.charset), record ? record->charset : QByteArray()).value_or(typed.bytes);
    // A new row the table has not got yet is no row to change there.
    const int newrow = ContentPage::in(w_).newRowPending() ? g->editrow() : -1;
    const ContentPage::PrimaryKey key = ContentPage::in(w_).primaryKey();
    QProgressBar* bar = progressbar();
    const QString heading = g->data().heading(gridcolumn);
    // The changed cells as the table stores them, read back by their keys. A key column that the
    // set changed no longer finds its row by the old key: its cells keep the value sent.
    const bool setsKey = keyNames(key.names).contains(heading, Qt::CaseInsensitive);
    const auto showStored = [&](const std::vector<TargetRow>& changed) {
        if (setsKey || changed.empty()) return;
        std::vector<RowKey> keys;
        for (const TargetRow& t : changed) keys.push_back(t.key);
        const std::vector<StoredCell> now = storedColumnValues(db, table, heading, keys, schema);
        for (size_t i = 0; i < changed.size() && i < now.size(); ++i)
            if (now[i].found) g->setcellvalue(changed[i].row, gridcolumn, now[i].bytes);
    };

    if (allrows && key.names.isEmpty()) {
        // No key names the rows one by one: the table's rows that the last search matched, as
        // the search itself found them.
        const QByteArray sql = bulkUpdateSearchStatement(quote, table, heading, *how, typed.bytes,
                                                         newline, g->data().lastwhere.toUtf8(), schema, typed.charset);
        const Outcome o = db.run(QByteArrayView(sql));
        if (!o.ok) {
            MsgBox(o.errorText, &w_);
            return;
        }
        for (int r = 0; r < g->listcount(); ++r) {
            if (r == newrow) continue;
            g->setcellvalue(r, gridcolumn, bulkNewValue(*how, stored, cellbytes(g->data(), r, gridcolumn), newline));
        }
        // The server may have stored something else than was sent, and no key finds these rows
        // again one by one: the search is read again, unless that would drop an edit not yet
        // written.
        if (newrow < 0 && !g->data().recordwasedited) ContentPage::in(w_).reloadLastSearch();
        return;
    }
    if (allrows) {
        // Every row the grid shows, each named by its key: rows that a row limit or the paging
        // left out of the grid stay as they are.
        std::vector<int> rows(size_t(g->listcount()));
        std::iota(rows.begin(), rows.end(), 0);
        const std::vector<TargetRow> targets = targetRows(g->data(), rows, key.names, key.columns, newrow);
        if (targets.empty()) return;
        if (bar) bar->setMaximum(int(targets.size()));
        for (size_t from = 0; from < targets.size(); from += kBulkBatchRows) {
            const size_t to = std::min(targets.size(), from + size_t(kBulkBatchRows));
            std::vector<RowKey> keys;
            for (size_t i = from; i < to; ++i) keys.push_back(targets[i].key);
            const QByteArray sql = bulkUpdateStatement(quote, table, heading, *how, typed.bytes, newline,
                                                       keys, schema, typed.charset);
            const Outcome o = db.run(QByteArrayView(sql));
            if (!o.ok) {
                // The rows before stay changed (on the server and in the grid); these and the
                // rest are not, and once some have changed the message says how many.
                MsgBox(from == 0 ? o.errorText : bulkSetFailedMessage(int(from), int(targets.size()), o.errorText), &w_);
                return;
            }
            for (size_t i = from; i < to; ++i) {
                const int r = targets[i].row;
                const CellValue present = cellbytes(g->data(), r, gridcolumn);
                g->setcellvalue(r, gridcolumn, bulkNewValue(*how, stored, present, newline));
            }
            showStored(std::vector<TargetRow>(targets.begin() + from, targets.begin() + to));
            advance(bar, int(to - from));
        }
        return;
    }

    // The selected rows, one by one: the row read from the server, its value changed from what
    // the server holds, and written back through the record set.
    const std::vector<int> rows = selectedrowlist(g->data());
    if (bar) bar->setMaximum(int(rows.size()));
    const QByteArray field = column.toUtf8();
    int count = 0;
    // The server's text of the first statement that failed: a row deleted meanwhile is only
    // passed over, but a refusal or a server gone is said, with how far the set came.
    QString failure;
    std::vector<TargetRow> changed;
    for (int r : rows) {
        const std::vector<TargetRow> target = targetRows(g->data(), {r}, key.names, key.columns, newrow);
        if (!target.empty()) {
            const QByteArray sql = selectRowStatement(quote, table, target.front().key, schema);
            // As stored: the record set writes the value back in the column's own set.
            const Outcome found = db.runStoredBytes(QByteArrayView(sql));
            if (!found.ok && failure.isEmpty()) failure = found.errorText;
            RecordSet* rs = found.ok && found.records ? found.records.get() : nullptr;
            if (rs && rs->RecordCount() > 0 && rs->fieldIndex(field) >= 0) {
                rs->MoveFirst();
                rs->Edit();
                const DatabaseField now = rs->Field(field);
                const std::optional<QByteArray> present =
                    now.isNull ? std::nullopt : std::optional<QByteArray>(now.value);
                const QByteArray next = bulkNewValue(*how, stored, present, newline);
                rs->setField(field, next);
                const Outcome updated = rs->Update();
                if (updated.ok) {
                    g->setcellvalue(r, gridcolumn, next);
                    changed.push_back(target.front());
                    ++count;
                } else if (failure.isEmpty()) {
                    failure = updated.errorText;
                }
            }
        }
        advance(bar, 1);
    }
    for (size_t from = 0; from < changed.size(); from += kBulkBatchRows)
        showStored(std::vector<TargetRow>(changed.begin() + from, changed.begin() + std::min(changed.size(), from + size_t(kBulkBatchRows))));
    MsgBox(failure.isEmpty() ? bulkSetCountMessage(count) : bulkSetFailedMessage(count, int(rows.size()), failure), &w_);
}

} // namespace varo
