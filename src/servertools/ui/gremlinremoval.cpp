/*
 * Rewrites the text of a table's rows through cleanRecordSet and shows how far it has got. Both
 * menu actions end in CleanUPADBFile, where an empty table name selects the whole schema. The work
 * runs on the main thread over the window's own connection, so the progress dialog is drawn by
 * hand between steps. Failed row counts are added up and reported once, after that dialog has
 * closed.
 */
#include "servertools/ui/gremlinremoval.h"

#include "mainwindow/ui/tablebrowser.h"
#include "platform/ui/messagebox.h"
#include "servertools/gremlins.h"
#include "servertools/ui/popupchoice.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>

namespace varo {

namespace {

// The QPointer empties itself when the dialog is deleted, so existing() then gives null rather
// than a dangling pointer.
QPointer<TableRepair>& theWindow() {
    static QPointer<TableRepair> window;
    return window;
}

// The window's progress is drawn as it changes: the run holds the main thread.
void show(QWidget* w) {
    // Repainting draws the widget at once; user input is held back so that a click cannot start
    // another command in mid-run.
    w->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// One table's rows cleaned, the row bar following; the rows whose update failed are counted.
int cleanTable(TableBrowser& window, TableRepair& progress, const QString& table) {
    const Outcome o = window.mysqldb->SQLSelect(QStringLiteral("Select * from ") + QString::fromUtf8(quoteIdentifier(table)));
    // Leaving before setMaximum matters for an empty table: a range of 0 to 0 would turn the bar
    // into a busy indicator.
    if (!o.records || o.records->RecordCount() == 0) return 0;
    progress.ProgressBar2->setMaximum(int(o.records->RecordCount()));
    progress.ProgressBar2->setValue(0);
    show(progress.ProgressBar2);
    // The rule for a column follows its own character set, not the session's it was read in.
    const ColumnCharsets charsets = textColumnCharsets(*window.mysqldb, table);
    // The bar's value follows each call, but events are processed only at multiples of 200: at 200
    // and 400, say, not at 450.
    return cleanRecordSet(*o.records, charsets, [&progress](qsizetype done) {
        progress.ProgressBar2->setValue(int(done));
        if (done % 200 == 0) show(progress.ProgressBar2);
    });
}

void reportFailures(TableBrowser& window, int failed) {
    // A row the server would not update keeps its gremlins; the user is told rather than left
    // to think the data is clean.
    if (failed > 0)
        MsgBox(QStringLiteral("Gremlins could not be removed from %1 rows (a table needs a primary key for it).").arg(failed),
               &window);
}

} // namespace

TableRepair::TableRepair(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("TableRepair"));
    setWindowTitle(QString());
    setModal(true);
    setFixedSize(463, 120);
    auto label = [this](const char* name, const QString& text, QRect at) {
        auto* l = new QLabel(text, this);
        l->setTextFormat(Qt::PlainText);
        l->setTextFormat(Qt::PlainText);
        l->setObjectName(QLatin1String(name));
        l->setGeometry(at);
        return l;
    };
    auto bar = [this](const char* name, QRect at) {
        auto* b = new QProgressBar(this);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(at);
        b->setRange(0, 100);
        b->setValue(0);
        b->setTextVisible(false);
        return b;
    };
    Label1 = label("Label1", QStringLiteral("Table:"), {20, 11, 42, 20});
    tablelabel = label("tablelabel", QString(), {65, 11, 241, 20});
    ProgressBar1 = bar("ProgressBar1", {20, 34, 423, 20});
    Label2 = label("Label2", QStringLiteral("Progress:"), {20, 58, 91, 20});
    ProgressBar2 = bar("ProgressBar2", {20, 80, 423, 20});
}

TableRepair* TableRepair::existing() { return theWindow().data(); }

TableRepair* TableRepair::instance(QWidget* parent) {
    if (TableRepair* open = existing()) return open;
    auto* w = new TableRepair(parent);
    // Closing deletes the dialog, which empties theWindow(), so a later run starts with a new one.
    w->setAttribute(Qt::WA_DeleteOnClose);
    theWindow() = w;
    w->show();
    return w;
}

void CleanUPADBFile(TableBrowser& window, const QString& table) {
    ServerPtr db = window.mysqldb;
    // Connecting again would start a new session; only a connection that has gone is reopened.
    if (!db || (!db->isConnected() && !db->Connect())) {
        Beep();
        MsgBox(QStringLiteral("The database couldn't be opened."), &window);
        return;
    }
    int failed = 0;
    if (!table.isEmpty()) {
        TableRepair* progress = TableRepair::instance(&window);
        progress->tablelabel->setText(table);
        show(progress->tablelabel);
        // A single table gives nothing to count, so the zero maximum makes this bar show activity
        // only.
        progress->ProgressBar1->setMaximum(0);
        failed = cleanTable(window, *progress, table);
        progress->close();
    } else {
        const QStringList tables = db->TableSchema();
        // Checked before the dialog is made, so a database without tables opens no window.
        if (tables.isEmpty()) return;
        TableRepair* progress = TableRepair::instance(&window);
        progress->ProgressBar1->setMaximum(int(tables.size()));
        for (int i = 0; i < tables.size(); ++i) {
            progress->tablelabel->setText(tables.at(i));
            show(progress->tablelabel);
            // Counts the table being started: with 4 tables the bar shows 1 of 4 during the first
            // and is full during the last.
            progress->ProgressBar1->setValue(i + 1);
            // Clears the previous table's progress, as cleanTable leaves this bar alone when there
            // are no rows.
            progress->ProgressBar2->setValue(0);
            failed += cleanTable(window, *progress, tables.at(i));
        }
        progress->close();
    }
    reportFailures(window, failed);
}

bool _RemoveGremlinsFromDataEntireDatabase_Action(TableBrowser& window) {
    CleanUPADBFile(window, QString());
    return true;
}

bool _RemoveGremlinsFromDataTAble_Action(TableBrowser& window) {
    // Needed here because TableSchema is called before CleanUPADBFile makes its own check.
    if (!window.mysqldb) return true;
    const QStringList tables = window.mysqldb->TableSchema();
    if (tables.isEmpty()) return true;
    const std::optional<int> chosen = chooseFromPopup(window, tables);
    if (chosen && *chosen >= 0 && *chosen < tables.size()) CleanUPADBFile(window, tables.at(*chosen));
    return true;
}

} // namespace varo
