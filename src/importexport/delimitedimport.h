#pragma once
// The insertion of delimited records into a table, and the mapping of file fields to columns
// that the import wizard's three lists hold.
#include "platform/mysqlserver.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

namespace varo {

class CancelWatch;

// ---- The field mapping ------------------------------------------------------------------------

// The wizard's three lists, row by row: file fields, markers ("->" imports the pair, "*" and
// "•" do not) and table columns. The lists end with filler rows that hold no field or column.
struct ImportMappingLists {
    QStringList fileFields;
    QStringList markers;
    QStringList columns;
    qsizetype realFileFields = 0;  // the first rows of fileFields that are fields of the file
};

extern const QString kMapYes;    // "->"
extern const QString kMapNo;     // "*"
extern const QString kMapClear;  // "•"

// The file-field list from a first line's fields.
void loadFileFields(ImportMappingLists& lists, const QList<QByteArray>& fields);
// The column and marker lists from the table's columns (none when the schema could not be
// read): n = the larger of the file-field rows and the columns, n markers "*", and the two other
// lists filled up to n + 1 rows.
void deriveColumns(ImportMappingLists& lists, const QStringList& tableColumns);
// "Map All": every row that pairs a field of the file (an empty one too) with a column is marked
// "->"; filler rows stay unmapped.
void mapAll(ImportMappingLists& lists);
// "Clear Map": every marker becomes "•".
void clearMap(ImportMappingLists& lists);

// The pairs marked "->": the 1-based file field number and the column that receives it.
struct ImportMapping {
    std::vector<int> fileField;
    std::vector<QByteArray> column;
    bool empty() const { return fileField.empty(); }
};
ImportMapping collectMapping(const ImportMappingLists& lists);

// The column names of a table, read for the table's own name; false with error set when the
// server refuses.
bool tableColumns(MySQLCommunityServer& server, const QString& table, QStringList& columns, QString& error);

// ---- Insertion ----------------------------------------------------------------------------------

// What a run counts; read on the main thread while the run goes on elsewhere.
struct ImportCounts {
    std::atomic<qint64> inserted{0};
    std::atomic<qint64> errors{0};
    std::atomic<qint64> bytesRead{0};
    std::atomic<bool> cancel{false};
    // The error list, one line per error in the order they happened.
    void addError(const QString& line);
    QString errlog() const;

private:
    mutable std::mutex m_;
    QString errlog_;
};

// Inserts records into a table, one row per record and each record counted alone: a record the
// server refuses fails by itself and its error is listed, the others go in. Records are sent
// through one prepared statement, many rows to an exchange and a few thousand to a transaction
// where the table's engine has transactions; a refused exchange is taken back to its savepoint
// and sent again a record at a time, so that only the bad records fail. Every value reaches the
// column as the file's bytes; an empty field is an empty text, never NULL.
class RecordInserter {
public:
    RecordInserter(ServerPtr server, QString table, ImportMapping mapping, ImportCounts& counts);
    ~RecordInserter();

    // The record numbered `record` with its fields; the columns of fields it lacks are left out.
    void add(qint32 record, std::vector<QByteArray>& fields);
    // Sends what is held and commits.
    void finish();
    // The connection to the server was lost (or could not be had again): nothing more is sent,
    // and the records of the transaction it ended are not counted as inserted.
    bool lost() const { return lost_; }
    const QString& lostText() const { return lostText_; }
    // The number of the last record known to be in the table, 0 when none is.
    qint32 lastStored() const { return lastStored_; }
    // The server's limit of one exchange, which no record can pass.
    qint64 maxPacket() const { return maxPacket_; }

    static constexpr int kChunkRows = 1000;
    static constexpr int kTransactionRows = 5000;
    // The records of an open transaction are held for a replay: wide records end it sooner.
    static constexpr qint64 kTransactionBytes = qint64(64) << 20;

private:
    struct Held {
        qint32 record;
        std::vector<QByteArray> values;
    };
    struct Statement;
    Statement* statementFor(int columns);
    void flushChunk();
    void sendOneByOne(std::vector<Held>& rows, Statement& st);
    void fail(qint32 record, const QString& why);
    void beginTransaction();
    void commit();
    void replayTransaction();
    bool lose(const Outcome& o);

    ServerPtr server_;
    QString table_;
    ImportMapping mapping_;
    ImportCounts& counts_;
    bool transactional_ = false;
    bool inTransaction_ = false;
    std::vector<std::unique_ptr<Statement>> statements_;  // by the number of mapped columns used
    int chunkColumns_ = -1;
    int sinceCommit_ = 0;
    // The server's limit of one exchange: a bigger one makes it drop the session, and every
    // record after it would fail.
    qint64 maxPacket_ = qint64(4) << 20;
    qint64 chunkBytes_ = 0;
    qint64 transactionBytes_ = 0;
    std::vector<Held> chunk_;
    // The records done in the open transaction, for a server that rolls it back whole.
    std::vector<std::pair<int, Held>> done_;
    bool lost_ = false;
    QString lostText_;
    qint32 lastStored_ = 0;
};

// One whole run: the file read in blocks, records cut by the reader, record 1 left out unless
// importFirstLine, every other record handed to the inserter. False with error set when the
// file cannot be opened or read (nothing is then counted as done for the part not read), and
// when the connection is lost or, after a cancel, the server does not answer (CancelWatch), and
// when the user cancelled: the record being read then is not stored, and error names the last
// record read whole.
struct ImportRunSettings {
    QString path;
    QString table;
    char separator = ',';
    QByteArray escape = "\\";
    bool importFirstLine = true;
    ImportMapping mapping;
};
bool runDelimitedImport(const ServerPtr& server, const ImportRunSettings& settings, ImportCounts& counts, QString& error);
// The wizard's whole job: its own session opened beside window's (openImportSession), then
// runDelimitedImport on it. A cancel while the server does not answer ends it from the first
// statement on, the connect included.
bool importDelimited(MySQLCommunityServer& window, const ImportRunSettings& settings, ImportCounts& counts, QString& error);

// The session an import runs on: a second one with the window's parameters, on the database the
// window's session is using now. The import's transactions then neither commit nor join one the
// user has left open on the window's session, and the window's own statements don't wait for
// the run. Null with error set when it cannot be opened.
// With a watch, it watches the statements and the connect (see openSideSession).
ServerPtr openImportSession(MySQLCommunityServer& window, QString& error, CancelWatch* watch = nullptr);

} // namespace varo
