#pragma once
// The reader of the program's own dump: it reads the file a line at a time, cuts the text into
// statements by SQL's own rules and runs each statement as it is complete, so a file of any size
// needs no more memory than its longest statement.
#include "importexport/runnerjob.h"
#include "platform/mysqlserver.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace varo {

// Cuts SQL text into statements: a statement ends at a ";" outside a string ('...' or "...",
// with backslash escapes and doubled quotes), a quoted name (`...`) and a comment (# and "-- " to
// the line's end, /* ... */). Comments and blanks between statements are dropped; an executable
// comment (/*! ... */) is a statement's text. A statement is handed over without its ";".
class StatementCutter {
public:
    using Sink = std::function<void(QByteArray& statement)>;
    // Takes the next bytes of the text; hands every statement they complete to sink.
    void feed(QByteArrayView bytes, const Sink& sink);
    // The end of the text: hands over the last statement when it holds anything; unterminated()
    // tells the sink that no ";" ended it.
    void finish(const Sink& sink);
    bool unterminated() const { return unterminated_; }
    // A statement longer than bytes is kept only by its beginning, so a text without a ";" needs
    // no more memory than that; toolong() tells the sink so.
    void setlimit(qsizetype bytes) { limit_ = bytes; }
    bool toolong() const { return toolong_; }

private:
    enum class State { Normal, Single, Double, Name, LineComment, BlockComment };
    void run(QByteArrayView bytes, const Sink& sink, bool last);
    void handover(const Sink& sink);
    void keep(const char* from, qsizetype bytes);
    QByteArray statement_;
    State state_ = State::Normal;
    bool escaped_ = false;      // the previous byte was a backslash inside a string
    bool star_ = false;         // the previous byte was "*" inside a block comment
    bool keepcomment_ = false;  // the comment being read belongs to the statement's text
    bool content_ = false;      // the statement holds something besides blanks and comments
    bool executable_ = false;   // inside /*! ... */, whose text is SQL with its own quotes
    QByteArray pending_;        // "-", "--", "/" or "*" whose meaning the next bytes decide
    qsizetype limit_ = 0;
    bool toolong_ = false;
    bool unterminated_ = false;
};

// The failed statement's entry in the import's error list.
QString dumperrorentry(qint64 number, QByteArrayView statement, const QString& message);

// For servers before 4.1, which know neither clause: a CREATE TABLE statement without its first
// "default CURRENT_TIMESTAMP" and its first "on update CURRENT_TIMESTAMP" (outside strings and
// quoted names). Any other statement, and any statement for a newer server, stays as it is.
QByteArray dumpforoldserver(QByteArray statement, double versionasreal);

// Whether the text begins with the first line of this program's own dump.
bool dumpwrittenhere(QByteArrayView head);

// The character set a dump says it is written in ("# Character Set: utf8mb4" before its first
// statement), or empty.
QByteArray dumpcharacterset(QByteArrayView head);

struct ImportResult {
    bool opened = false;        // the file could be read
    QString openfailure;        // why not
    QString connectfailure;     // the connection's text when it could not be used
    qint64 statements = 0;      // statements run, failed ones included
    qint32 errors = 0;
    QString errorlist;          // one entry a failed statement, one a line
    bool cancelled = false;
    // The file could not be read to its end, it is a dump of this program's that ends inside a
    // statement, it changes the statement delimiter, or the server went away and could not be
    // reached again: nothing after that point ran, and the error list says why.
    bool stopped = false;
    // The file ends with the mark of a dump that was cancelled: the tables after its last one
    // are not in it.
    bool cancelleddump = false;
};

// Imports file through db (a connection of the import's own, connected here when it is not), on
// a thread other than the main one. For the import the session reads the file's character set, takes backslash escapes,
// keeps a 0 given to an AUTO_INCREMENT column, checks no foreign keys and, for a file of this
// program, has the writer's sql_mode and reads times in UTC; all of it is put back afterwards.
// Tests the cancel request at each line and before each statement; what ran stays. A DELIMITER
// line, a read error or a dump of this program's that ends inside a statement stops it
// (stopped); any other file's last statement runs without its ";". A statement longer than the
// server takes is listed unsent. A cancel while the server does not answer ends the run at once
// (CancelWatch); so does a server gone for good: either way one entry says where.
ImportResult importvarodump(MySQLCommunityServer& db, const QString& file, double versionasreal, JobProgress& progress);

} // namespace varo
