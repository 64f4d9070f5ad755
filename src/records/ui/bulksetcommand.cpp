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

    if (allrows && key.names.isEmpty()) {
        // No key names the rows one by one: the table's rows that the last search matched, as
        // the search itself found them.
        const QByteArray sql = bulkUpdateSearchStatement(quote, table, g->data().heading(gridcolumn), *how, typed.bytes,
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
            const QByteArray sql = bulkUpdateStatement(quote, table, g->data().heading(gridcolumn), *how, typed.bytes, newline,
                                                       keys, schema, typed.charset);
            const Outcome o = db.run(QByteArrayView(sql));
            if (!o.ok) {
                // The rows before stay changed (on the server and in the grid); these and the
                // rest are not.
                MsgBox(o.errorText, &w_);
                return;
            }
            for (size_t i = from; i < to; ++i) {
                const int r = targets[i].row;
                const CellValue present = cellbytes(g->data(), r, gridcolumn);
                g->setcellvalue(r, gridcolumn, bulkNewValue(*how, stored, present, newline));
            }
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
    for (int r : rows) {
        const std::vector<TargetRow> target = targetRows(g->data(), {r}, key.names, key.columns, newrow);
        if (!target.empty()) {
            const QByteArray sql = selectRowStatement(quote, table, target.front().key, schema);
            // As stored: the record set writes the value back in the column's own set.
            const Outcome found = db.runStoredBytes(QByteArrayView(sql));
            RecordSet* rs = found.ok && found.records ? found.records.get() : nullptr;
            if (rs && rs->RecordCount() > 0 && rs->fieldIndex(field) >= 0) {
                rs->MoveFirst();
                rs->Edit();
                const DatabaseField now = rs->Field(field);
                const std::optional<QByteArray> present =
                    now.isNull ? std::nullopt : std::optional<QByteArray>(now.value);
                const QByteArray next = bulkNewValue(*how, stored, present, newline);
                rs->setField(field, next);
                if (rs->Update().ok) {
                    g->setcellvalue(r, gridcolumn, next);
                    ++count;
                }
            }
        }
        advance(bar, 1);
    }
    MsgBox(bulkSetCountMessage(count), &w_);
}

} // namespace varo
