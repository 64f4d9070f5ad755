/*
 * Connects the menu's dump and import commands to the jobs that do the work. A command asks for
 * the file, puts it and the command word in the window's hand-off and runs the sheet, which calls
 * makedump or makeimport on the main thread. These collect address, database and settings from the
 * window, so that the job on its own thread needs nothing of the window. Job and finished callback
 * share one result object, which the job fills before the callback shows it. The window's table
 * list is kept up to date by hooks.
 */
#include "importexport/ui/dumpcommands.h"

#include "app/datemodule.h"
#include "app/prefsmodule.h"
#include "app/ui/module1.h"
#include "cellviewer/ui/tableviewereditor1.h"
#include "connection/serverinfo.h"
#include "controls/ui/generalapprovalmodal.h"
#include "importexport/dumpimport.h"
#include "importexport/dumpwriter.h"
#include "importexport/ui/dumpoptionssheet.h"
#include "importexport/ui/runnersheet.h"
#include "controls/ui/framecontrols.h"
#include "mainwindow/ui/tablebrowser.h"
#include "platform/ui/messagebox.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

namespace varo {

namespace {

// The tables the window's lists show, kept per window.
class DumpTables : public QObject {
public:
    // The window is the parent and so deletes this object with itself; tablesof finds it again by
    // the object name.
    explicit DumpTables(TableBrowser& window) : QObject(&window) { setObjectName(QStringLiteral("DumpTables")); }
    QStringList tables;
};

// Null until attachDump has run for the window.
DumpTables* tablesof(TableBrowser& window) {
    return window.findChild<DumpTables*>(QStringLiteral("DumpTables"), Qt::FindDirectChildrenOnly);
}

// The dump is written on a connection of its own to the window's server and database: its rows
// stream for as long as a table lasts, which must not hold up the window's own statements, and
// its session is set for the file without touching the window's.
class DumpJob : public ImportExportJob {
public:
    DumpJob(ServerAddress address, DumpSettings settings, std::shared_ptr<DumpResult> result)
        : address_(std::move(address)), settings_(std::move(settings)), result_(std::move(result)) {}
    void run(JobProgress& progress) override {
        // Only the session object is made here; dumpthrough connects, prepares and closes it.
        db_ = sessionTo(address_, settings_.database);
        *result_ = dumpthrough(*db_, settings_, progress);
    }

private:
    ServerAddress address_;
    ServerPtr db_;
    DumpSettings settings_;
    // Shared with the finished callback, so the result does not depend on how long the job lives.
    std::shared_ptr<DumpResult> result_;
};

// The import, too, runs on a connection of its own, to the database the window's session is on:
// its session is set for the file (character set, modes, time zone) for the whole run, and the
// window's own connection stays free for the window, whose connection monitor may re-open it
// at any moment, which would put a session with its defaults under the rest of the import.
class ImportJob : public ImportExportJob {
public:
    ImportJob(ServerAddress address, QString database, QString file, double version, std::shared_ptr<ImportResult> result)
        : address_(std::move(address)), database_(std::move(database)), file_(std::move(file)), version_(version),
          result_(std::move(result)) {}
    void run(JobProgress& progress) override {
        // The import connects it, where a cancel reaches the connect too.
        db_ = sessionTo(address_, database_);
        *result_ = importvarodump(*db_, file_, version_, progress);
        // The import's session is closed here, whereas the dump's is closed inside dumpthrough.
        db_->Close();
    }

private:
    ServerAddress address_;
    QString database_;
    ServerPtr db_;
    QString file_;
    double version_;
    std::shared_ptr<ImportResult> result_;
};

// The database the window's session is on now, whose tables its lists show: a USE typed in a
// query moves the session off the connection's DatabaseName.
QString sessiondatabase(TableBrowser& window) {
    // The server is asked first: on a connection set up for shop, a typed USE archive makes this
    // return archive. DatabaseName serves when the statement fails or gives NULL, which is the
    // answer when no database is selected. The window must have a connection, which both callers
    // test.
    const Outcome current = window.mysqldb->run(QByteArrayView("SELECT DATABASE()"));
    if (current.ok && current.records && current.records->RecordCount() == 1 && !current.records->rows().isNull(0, 0))
        return QString::fromUtf8(current.records->rows().cell(0, 0));
    return window.mysqldb->DatabaseName;
}

RunnerCommand makedump(TableBrowser& window) {
    const ImportExportHandOff& h = ImportExportModule::in(window).handoff;
    RunnerCommand c;
    c.errortag = QStringLiteral("Varomysqldump");
    DumpSettings s;
    // A copy, so a later change of the hand-off's record does not reach the running dump.
    if (h.currentexport) s.options = *h.currentexport;
    s.insertqty = Prefsmodule.dumpinsertqty;
    s.host = window.dbhost;
    s.database = window.mysqldb ? sessiondatabase(window) : QString();
    s.file = h.ImpExFile;
    auto result = std::make_shared<DumpResult>();
    // This and the table count are read before s is moved into the job, after which its options
    // can no longer be relied on.
    const bool summary = s.options.showsummary;
    // The first element of tablenames is an empty placeholder: 4 elements mean 3 tables.
    const qint32 tables = qint32(s.options.tablenames.size() - 1);
    if (window.mysqldb) c.job = std::make_unique<DumpJob>(window.serveraddress(), std::move(s), result);
    else result->failure = QStringLiteral("Could not create a dump file.");
    c.finished = [result, summary, tables](ImportExportSheet&) {
        if (!result->failure.isEmpty()) MsgBox(result->failure);
        if (summary) MsgBox(dumpsummary(tables, result->records));
    };
    return c;
}

RunnerCommand makeimport(TableBrowser& window) {
    const ImportExportHandOff& h = ImportExportModule::in(window).handoff;
    RunnerCommand c;
    auto result = std::make_shared<ImportResult>();
    if (window.mysqldb) {
        c.job = std::make_unique<ImportJob>(window.serveraddress(), sessiondatabase(window), h.ImpExFile, window.versionasreal,
                                            result);
    }
    // The window may be destroyed before the callback runs; the QPointer is then null and the
    // callback does nothing.
    QPointer<TableBrowser> w(&window);
    c.finished = [result, w](ImportExportSheet&) {
        if (!w) return;
        if (!result->connectfailure.isEmpty() || !result->opened) {
            // When the file was opened, the failure must have been the connect; otherwise the text
            // about opening the file is shown.
            MsgBox(result->opened ? result->connectfailure : result->openfailure);
            return;
        }
        // Comes before the question about errors, since an import with errors may still have
        // created tables that the lists should show.
        if (result->opened) w->propagatetablenames();
        if (result->cancelleddump)
            MsgBox(QStringLiteral("The file is incomplete: the dump that wrote it was cancelled, so the tables after the last "
                                  "one in it are not in the file. What the file holds was imported."));
        if (result->errors == 0) return;
        Module1::pwindow = w.data();
        GeneralApprovalModal* ask = GeneralApprovalModal::instance();
        ask->StaticText1()->setText(QStringLiteral("There were errors during import."));
        ask->PushButton1()->setText(QStringLiteral("View Errors"));
        ask->parentwindow = w.data();
        Module1::placedialog(ask, w.data());
        ask->exec();
        // w is tested again because exec runs an event loop, in which the window can be destroyed.
        if (!Module1::modalresponse || !w) return;
        Module1::modalresponse = false;
        if (tableviewereditor1* viewer = tableviewereditor1::open(*w, 0)) viewer->puttext(result->errorlist);
    };
    return c;
}

} // namespace

QStringList dumptablesof(TableBrowser& window) {
    DumpTables* t = tablesof(window);
    return t ? t->tables : QStringList();
}

// For database shop at 14:05 the name is shop, the date as datetoworddate writes it, then
// 1405.vdf. Two dumps begun in the same minute are offered the same name.
QString dumpfilename(const QString& database, const QDateTime& moment) {
    return database + DateModule::datetoworddate(moment.date()) + moment.time().toString(QStringLiteral("HHmm")) +
           QStringLiteral(".vdf");
}

void attachDump(TableBrowser& window) {
    auto* tables = new DumpTables(window);
    // A new listing replaces the whole list, while a single added table goes in at the place
    // namePlace gives for it.
    window.tablesListedHooks.push_back([tables](const QStringList& names) { tables->tables = names; });
    window.tableAddedHooks.push_back([tables](const QString& name) { tables->tables.insert(namePlace(tables->tables, name), name); });
    TableBrowser* w = &window;
    window.menuHandlers().add(QStringLiteral("ExportVaroMysqlDump"), [w] { _ExportVaroMysqlDump_Action(*w); });
    window.menuHandlers().add(QStringLiteral("ImportVaroMysqlDump"), [w] { _ImportVaroMysqlDump_Action(*w); });
    ImportExportModule& module = ImportExportModule::in(window);
    module.addCommand(QStringLiteral("exportvarodump"), [w](ImportExportSheet&) { return makedump(*w); });
    module.addCommand(QStringLiteral("importvarodump"), [w](ImportExportSheet&) { return makeimport(*w); });
}

void _ExportVaroMysqlDump_Action(TableBrowser& window) {
    if (!window.mysqldb || window.mysqldb->DatabaseName.isEmpty()) return;
    Module1::pwindow = &window;
    ExportVaroDump* sheet = ExportVaroDump::instance();
    Module1::placedialog(sheet, &window);
    sheet->exec();
    if (!Module1::modalresponse) return;
    Module1::modalresponse = false;
    const std::shared_ptr<ExportClass>& record = ImportExportModule::in(window).handoff.currentexport;
    // A size of 1 is the empty placeholder alone, so no table was chosen and no file is asked for.
    if (record && record->tablenames.size() > 1) exportvarodumpnew(window);
}

void exportvarodumpnew(TableBrowser& window) {
    guarded(QStringLiteral("Varomysqldump"), [&] {
        ImportExportModule& module = ImportExportModule::in(window);
        const QString name = dumpfilename(window.mysqldb ? window.mysqldb->DatabaseName : QString(), QDateTime::currentDateTime());
        // An unset save function and an empty answer both end in the message below, before the
        // hand-off is changed.
        const QString file = module.files.save ? module.files.save(&window, QStringLiteral("Varofile"), name) : QString();
        if (file.isEmpty()) {
            MsgBox(QStringLiteral("Could not create a dump file."));
            return;
        }
        module.handoff.ImpExCommand = QStringLiteral("exportvarodump");
        module.handoff.ImpExFile = file;
        // The flag covers just the sheet's run and is cleared when that returns.
        module.runningadump = true;
        ImportExportSheet::run(window);
        module.runningadump = false;
    });
}

void _ImportVaroMysqlDump_Action(TableBrowser& window) {
    MySQLCommunityServer* db = window.mysqldb.get();
    // An open connection is tested with a ping, and one that is closed or does not answer gets a
    // single attempt to connect. The message appears only when that fails too, or when the window
    // has no server object.
    if (!db || ((!db->isConnected() || !db->ping()) && !db->Connect())) {
        Beep();
        MsgBox(QStringLiteral("You must be connected to a database to import a file."));
        return;
    }
    ImportExportModule& module = ImportExportModule::in(window);
    const QString file = module.files.open ? module.files.open(&window, QStringLiteral("Varofile")) : QString();
    // The chosen path must be an existing file; a folder or a missing path ends the command
    // without a message.
    if (file.isEmpty() || !QFileInfo(file).isFile()) return;
    importvarodumpnew(window, file);
}

void importvarodumpnew(TableBrowser& window, const QString& file) {
    Module1::pwindow = &window;
    ImportExportModule& module = ImportExportModule::in(window);
    // The capitals differ from the word registered in attachDump, which works because command
    // words are compared without regard to case.
    module.handoff.ImpExCommand = QStringLiteral("ImportVarodump");
    module.handoff.ImpExFile = file;
    module.runningadump = true;
    ImportExportSheet::run(window);
    module.runningadump = false;
}

} // namespace varo
