#pragma once
// Delimited text output: the comma, tab and Excel forms of an export file, the value rules that
// turn a value into its text there, and the file itself, which appears under its name only once
// every byte of it has been written.
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>

#include "platform/filewriter.h"

#include <atomic>
#include <functional>
#include <memory>

namespace varo {

class MySQLCommunityServer;
class CancelWatch;

// The form of an export by its output type ("csv", "tab", "excel", any case): "tab" and "excel"
// separate with TAB and enclose nothing, every other type is comma-separated and encloses every
// name and value in double quotes. The Excel form is the tab form's bytes under another name.
struct DelimitedFormat {
    char separator = ',';
    bool enclose = true;
    static DelimitedFormat of(QStringView outputType);
};

// The two options of the export dialog.
struct DelimitedOptions {
    bool escapespecials = true;     // escape special characters with a backslash (else blank them)
    bool includefieldnames = true;  // the first record holds the field names
};

// Appends one value after the value rules and, in the comma form, the enclosing.
void appendDelimitedValue(QByteArray& out, QByteArrayView value, const DelimitedFormat& format, bool escapespecials);
// The field-name record without its line end: with escapespecials the names by the value
// rules, otherwise as they are (enclosed in the comma form).
QByteArray delimitedNamesRecord(const QList<QByteArray>& names, const DelimitedFormat& format, bool escapespecials);

// One export file. It is written under a temporary name in the same folder and renamed into
// place by commit(), so an export that cannot write (no permission, a full disk) leaves no file
// that looks complete; the file it would replace stays as it was.
class DelimitedFile {
public:
    DelimitedFile(QString path, QStringView outputType, DelimitedOptions options);
    ~DelimitedFile();  // an uncommitted file is removed
    DelimitedFile(const DelimitedFile&) = delete;
    DelimitedFile& operator=(const DelimitedFile&) = delete;

    // Creates the temporary file; false when it cannot (error() says why).
    bool open();
    // The field-name record, when the options ask for it.
    void writeNames(const QList<QByteArray>& names);
    // One data record: the values in column order, then endRecord().
    void addValue(QByteArrayView value) {
        if (!first_) line_.append(format_.separator);
        first_ = false;
        appendDelimitedValue(line_, value, format_, options_.escapespecials);
    }
    void endRecord();
    // Writes the rest and puts the file in place; false when any write failed (error() says why).
    bool commit();
    // Why the file could not be written, or empty.
    const QString& error() const { return error_; }
    qint64 records() const { return records_; }
    const QString& path() const { return file_.path(); }

private:
    void flush();
    void fail(const QString& why);

    FileWriter file_;
    DelimitedFormat format_;
    DelimitedOptions options_;
    QByteArray line_;
    bool first_ = true;
    qint64 records_ = 0;
    QString error_;
};

// What the sheet follows of a run: the rows written and the rows expected (0 while unknown),
// the phase of a whole-table export, and the user's cancel request, which the writer tests
// before every record. A writer may run on another thread; these are read on the main thread.
struct ExportProgress {
    enum Phase { Counting, Grabbing, Writing, Done };
    std::atomic<qint64> done{0};
    std::atomic<qint64> total{0};
    std::atomic<int> phase{Counting};
    std::atomic<bool> cancel{false};
    // Called now and then from the writer's own thread (every few thousand rows), when set.
    std::function<void()> pump;
    // A cancel request from elsewhere (the runner sheet's), asked before every record, when set.
    std::function<bool()> cancelRequested;
    bool cancelled() const { return cancel.load(std::memory_order_relaxed) || (cancelRequested && cancelRequested()); }
};

// How a run ended.
struct DelimitedExportResult {
    bool written = false;  // a file was put in place (complete, or cut short by a cancel)
    QString error;         // why there is no file, when something failed; empty when nothing did
};

// Writes rows that the caller holds: names (one per column), then rowCount records, each made
// by writeRow(row, file) through file.addValue once per column. Every row is written unless the
// user cancels; the field-name record comes first when the options ask for it.
DelimitedExportResult writeDelimitedRows(const QString& path, QStringView outputType, DelimitedOptions options,
                                         const QList<QByteArray>& names, qsizetype rowCount,
                                         const std::function<void(qsizetype row, DelimitedFile& file)>& writeRow,
                                         ExportProgress& progress);

// Writes a whole table of the connection's current database, read from the server row by row as
// the file is written (never held whole): first "Select COUNT(*)" for the progress, then
// "Select *", its values as the table stores them, NULL as an empty value. A table without rows
// gives no file; a failed statement gives no file and the server's text. A cancel keeps the rows
// written and stops the server's rows at once; while the server does not answer it ends the run
// at once too (CancelWatch), from the statement that reads the window's settings and the second
// sessions' connects on, and the error says so.
// A second session beside the window's, with its parameters, on the database the window's
// session is using now and with the session settings the user may have changed there (sql_mode,
// time zone, foreign key and unique checks). Null when it cannot be opened (error then holds the
// server's text when there is one). With a watch, the window's session is watched for the
// statement that reads its settings, and the new one from before its connect on.
std::shared_ptr<MySQLCommunityServer> openSideSession(MySQLCommunityServer& window, QString& error,
                                                      CancelWatch* watch = nullptr);

// Ends the statement that db's session `threadId` is running, from a session of its own: a
// reader that gave up on a result (its file cannot be written) then gets no more of its rows,
// where reading them to their end would take as long as the table. Without an id, nothing.
void stopStatement(const MySQLCommunityServer& db, unsigned long threadId);

DelimitedExportResult exportTableDelimited(MySQLCommunityServer& server, const QString& table, const QString& path,
                                           QStringView outputType, DelimitedOptions options, ExportProgress& progress);

} // namespace varo
