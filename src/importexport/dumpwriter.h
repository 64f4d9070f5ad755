#pragma once
// The writer of the program's own SQL dump (".vdf"): five header comment lines and a line naming
// the character set the file is written in, then for each chosen table a comment block, an
// optional DROP TABLE, the table's CREATE TABLE as the server gives it, and its rows as INSERT
// statements. The rows are read one at a time as the server sends them and written as they come,
// so a table of any size needs no more memory than one statement. The file is written under a
// temporary name and takes its own name only once it is whole (or the user stopped the run), so
// a failed write never leaves a file that looks complete.
#include "importexport/runnerjob.h"
#include "platform/mysqlserver.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace varo {

// The line end of every line the dump holds.
inline constexpr char kDumpEol = '\n';
// The dump's first line, which marks a file as one this program wrote.
inline constexpr char kDumpFirstLine[] = "# zunkvashlund VaroMySQLDump";
// The character set the dump is written in; its line "# Character Set: utf8mb4" tells the reader.
inline constexpr char kDumpCharacterSet[] = "utf8mb4";
// The most bytes one INSERT statement holds (fewer when the server accepts fewer): statements
// of this size read back fast and keep the writer's and the reader's memory small.
inline constexpr qint64 kDumpStatementBytes = 1 << 20;
// The beginning of the comment line that ends a dump the user cancelled, before the name of the
// first table left out; the import tells the user that such a file is incomplete.
inline constexpr char kDumpCancelledLine[] = "# The dump was cancelled here:";

struct DumpSettings {
    ExportClass options;
    // Rows per INSERT statement: 1 one row in the two-line form, 0 one statement per table
    // (both within the byte cap), otherwise |q| rows a statement.
    qint32 insertqty = 0;
    QString host;       // for the header
    QString database;   // for the header
    QString file;       // the file to write
    QDateTime start = QDateTime::currentDateTime();
    // The byte cap of one INSERT; 0: kDumpStatementBytes, or less when the server's
    // max_allowed_packet is smaller.
    qint64 statementcap = 0;
};

struct DumpResult {
    // What went wrong, for the user; empty after a whole run or a cancelled one.
    QString failure;
    bool cancelled = false;
    qint64 records = 0;   // the rows written
    qint32 tables = 0;    // the tables of the list
};

// Prepares db's session for writing a dump: its results in the dump's character set, names
// quoted with backquotes in SHOW CREATE TABLE, backslash escapes in values, times in UTC. db is
// a connection of the writer's own.
Outcome preparedumpsession(MySQLCommunityServer& db);

// Writes the dump of settings.options.tablenames through db (prepared with preparedumpsession).
// Tests the cancel request once per table, before its structure block: the file then ends with
// a line that begins with kDumpCancelledLine. A CREATE TABLE that cannot be read throws
// NilObjectException (the file is then not kept). A cancel while the server does not answer
// ends the run at once, and no file is kept (CancelWatch).
DumpResult writevarodump(MySQLCommunityServer& db, const DumpSettings& settings, JobProgress& progress);
// The dump job on a session of its own: db, its parameters set, is connected, prepared with
// preparedumpsession, the dump written through it (writevarodump), and the session closed. A
// cancel while the server does not answer ends it also in the connect and the preparing.
DumpResult dumpthrough(MySQLCommunityServer& db, const DumpSettings& settings, JobProgress& progress);

// The texts the writer puts in the file, one per rule.
QByteArray dumpheader(const DumpSettings& settings);
QByteArray dumpstructurecomment(QByteArrayView quotedtable);
QByteArray dumpdatacomment(QByteArrayView quotedtable);
// The table's CREATE TABLE text as the server gave it, its line ends made the dump's.
QByteArray dumpcreatetext(QByteArrayView showcreate);
// "Total Tables: n" and "Total Records: r" (digits grouped by three).
QString dumpsummary(qint32 tables, qint64 records);

} // namespace varo
