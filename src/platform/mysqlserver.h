#pragma once
// The connection to a MySQL or MariaDB server and the record sets it returns, over
// MariaDB Connector/C.
//
// One connection, many users: it is held by shared ownership, so a worker keeps it alive after
// its window has gone. Statements on one connection run one at a time, in the order they were
// started, whichever thread starts them. Each statement returns its own Outcome; nothing is read
// back from the connection afterwards. Every result is read to its end.
#include "platform/encodings.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace varo {

class MySQLCommunityServer;
class PreparedStatement;

// What the server said about one column of a result.
struct FieldInfo {
    QByteArray name;      // the column's name in the result (its alias)
    QByteArray orgName;   // the table column it comes from, if any
    QByteArray table;     // the table's alias in the statement
    QByteArray orgTable;  // the real table
    QByteArray database;
    int type = 0;         // enum_field_types of Connector/C
    unsigned flags = 0;   // NOT_NULL_FLAG, PRI_KEY_FLAG, ...
    unsigned long length = 0;
    unsigned charsetnr = 0;
    unsigned decimals = 0;

    bool isPrimaryKey() const;
    bool isNotNull() const;
    bool isNumeric() const;
    bool isUnsigned() const;
    bool isZerofill() const;
    bool isBinary() const;  // binary character set: bytes, not text
    bool isBlob() const;
    // The MySQL character set the field's bytes are in ("latin1", "utf8mb4", "binary"): the
    // session's for a converted result, the column's own for one read as stored bytes. Empty
    // for a number the client library does not know.
    QByteArray characterSet() const;
};

// All rows of one result, stored compactly: the bytes of a row side by side with their lengths
// and NULL flags, not one heap object a cell. Rows are filled once, then only read (or a cell
// replaced), so the grid can take the store over without a copy.
class RowStore {
public:
    explicit RowStore(int fieldCount = 0);
    RowStore(const RowStore&) = delete;
    RowStore& operator=(const RowStore&) = delete;
    RowStore(RowStore&&) noexcept = default;
    RowStore& operator=(RowStore&&) noexcept = default;

    int fieldCount() const { return fieldCount_; }
    qsizetype rowCount() const { return qsizetype(rowStart_.size()); }

    QByteArrayView cell(qsizetype row, int column) const;
    bool isNull(qsizetype row, int column) const;

    // Appends one row; values[i] may be null for a NULL cell.
    void appendRow(const char* const* values, const unsigned long* lengths);
    // Appends one row of byte arrays; nullopt is NULL.
    void appendRow(const std::vector<std::optional<QByteArray>>& values);
    // Replaces one cell (kept in the store's side area; the row's other cells are untouched).
    void setCell(qsizetype row, int column, std::optional<QByteArray> value);
    // Removes one row; later rows move up.
    void removeRow(qsizetype row);
    // Inserts one row before `row` (row == rowCount() appends).
    void insertRow(qsizetype row, const std::vector<std::optional<QByteArray>>& values);
    // Reorders the rows: row i of the result is old row order[i].
    void permute(const std::vector<qsizetype>& order);

    // Gives the rows' memory back a piece at a time, with a short pause between pieces, and
    // leaves the store empty: a gigabyte given back at once holds up every thread of the
    // process that touches a new page meanwhile. For a store that is going anyway.
    void giveBackSlowly();

    // Bytes held for cell contents (not counting bookkeeping).
    qsizetype contentBytes() const { return contentBytes_; }
    // Bytes held in all, bookkeeping included.
    qsizetype memoryBytes() const;

private:
    char* allocate(size_t bytes);
    quint32 endOf(qsizetype row, int column) const {
        const size_t i = size_t(row) * size_t(fieldCount_) + size_t(column);
        return wide_ ? ends_[i] & ~kNullBit : quint32(narrow_[i] & ~kNarrowNullBit);
    }
    bool nullAt(size_t i) const { return wide_ ? (ends_[i] & kNullBit) != 0 : (narrow_[i] & kNarrowNullBit) != 0; }
    // The cells' ends go to 32 bits each once a row is too long for 16.
    void widen();
    // f(the ends in use), whichever width they have.
    template <typename F>
    void withEnds(F f) {
        if (wide_) f(ends_);
        else f(narrow_);
    }
    static constexpr quint32 kNullBit = 0x80000000u;
    static constexpr quint16 kNarrowNullBit = 0x8000u;

    int fieldCount_ = 0;
    // Rows live in large chunks, so filling a million rows never reallocates and copies them.
    std::vector<std::unique_ptr<char[]>> chunks_;
    size_t chunkUsed_ = 0;
    size_t chunkSize_ = 0;
    std::vector<const char*> rowStart_;  // per row: where its bytes begin
    // Per cell: its end offset within its row, the top bit set for NULL. Rows of short values
    // (most tables) keep them in 16 bits a cell, a table of five integers half its bookkeeping;
    // the first row of 32 KB or more turns them to 32 bits.
    std::vector<quint16> narrow_;
    std::vector<quint32> ends_;
    bool wide_ = false;
    qsizetype contentBytes_ = 0;
    qsizetype allocatedBytes_ = 0;
};

// The value of one field of the current record of a RecordSet.
struct DatabaseField {
    QByteArray name;
    QByteArray value;   // the bytes the server sent
    bool isNull = true;

    QString StringValue() const;   // UTF-8 text of the bytes; empty for NULL
    qint64 IntegerValue() const;
    double DoubleValue() const;
    bool BooleanValue() const;
};

// A record to insert: column names with their values (nullopt is NULL).
class DatabaseRecord {
public:
    void Column(const QByteArray& name, const QByteArray& value);
    void ColumnNull(const QByteArray& name);
    const std::vector<std::pair<QByteArray, std::optional<QByteArray>>>& columns() const { return columns_; }

private:
    std::vector<std::pair<QByteArray, std::optional<QByteArray>>> columns_;
};

struct Outcome;

// The rows of one SELECT, all read at once, so the record count is known.
class RecordSet {
public:
    RecordSet(std::vector<FieldInfo> fields, RowStore rows, std::weak_ptr<MySQLCommunityServer> server);

    // BOF/EOF of the record set (EOF itself is the C library's macro).
    bool isBOF() const { return position_ < 0; }
    bool isEOF() const { return position_ >= rows_->rowCount(); }
    qsizetype RecordCount() const { return rows_->rowCount(); }
    int FieldCount() const { return int(fields_.size()); }
    qsizetype position() const { return position_; }

    void MoveFirst() { position_ = 0; }
    void MoveNext() { if (position_ < rows_->rowCount()) ++position_; }
    void MovePrevious() { if (position_ >= 0) --position_; }
    void MoveLast() { position_ = rows_->rowCount() - 1; }
    void moveTo(qsizetype row) { position_ = row; }

    const std::vector<FieldInfo>& fields() const { return fields_; }
    const FieldInfo& fieldInfo(int index0) const;
    // The column index of a field name (case-insensitive), or -1.
    int fieldIndex(QByteArrayView name) const;

    // The current record's field, by name (case-insensitive) or by 1-based index.
    // Throws NilObjectException for an unknown name, OutOfBoundsException off the rows.
    DatabaseField Field(QByteArrayView name) const;
    DatabaseField IdxField(int index1) const;

    const RowStore& rows() const { return *rows_; }
    // Hands the rows to a new owner (the grid) without a copy; the record set keeps a view.
    std::shared_ptr<RowStore> shareRows() const { return rows_; }

    // Editing the current record: Edit, then set fields, then Update. Update writes an UPDATE of
    // the changed columns that names the row by its primary key (the values as they were read),
    // every name and value quoted. It fails when the result has no primary key or comes from
    // more than one table, and when no row matched.
    void Edit();
    void setField(QByteArrayView name, std::optional<QByteArray> value);
    Outcome Update();

private:
    std::vector<FieldInfo> fields_;
    std::shared_ptr<RowStore> rows_;
    std::weak_ptr<MySQLCommunityServer> server_;
    qsizetype position_ = 0;
    bool editing_ = false;
    std::vector<std::pair<int, std::optional<QByteArray>>> pending_;
};

// The outcome of one statement: its rows (for a statement that returns rows), its error, the
// rows it changed and the id it inserted. A caller that drops one loses a failure, so it may only
// do so by casting to void with the reason.
struct [[nodiscard]] Outcome {
    bool ok = false;
    unsigned errorCode = 0;
    QString errorText;
    // The rows the server reports: for an UPDATE those it matched, changed or not (the connection
    // counts found rows, which the write-back relies on); changedRows is what it changed.
    quint64 affectedRows = 0;
    quint64 changedRows = 0;
    quint64 insertId = 0;
    unsigned warnings = 0;
    std::shared_ptr<RecordSet> records;   // set when the statement returned a result set

    explicit operator bool() const { return ok; }
};

// A statement prepared on a connection, run again and again with new parameter values. Each value
// is bound as bytes that the server takes as they are, with no conversion from the session's
// character set: a text column receives exactly the bytes it was given, a number or date column
// reads them as its text. It must not outlive a session: once its connection has closed or
// connected again, every run fails with "not connected".
class PreparedStatement {
public:
    ~PreparedStatement();
    PreparedStatement(const PreparedStatement&) = delete;
    PreparedStatement& operator=(const PreparedStatement&) = delete;

    int paramCount() const { return params_; }
    // Runs the statement once; values[i] is parameter i (nullopt: NULL).
    Outcome execute(const std::vector<std::optional<QByteArrayView>>& values);
    // Runs it for `rows` rows of parameters in one exchange (the server's bulk execution);
    // values holds rows * paramCount() values, row after row. The outcome is that of the whole:
    // on a failure rows before the failing one may have been done, so a caller that must know
    // runs it inside a savepoint. Only where supportsBulk() and paramCount() > 0.
    Outcome executeBulk(qsizetype rows, const std::vector<std::optional<QByteArrayView>>& values);
    // Whether the server runs many rows of parameters in one exchange (MariaDB 10.2 and later).
    bool supportsBulk() const { return bulk_; }

private:
    friend class MySQLCommunityServer;
    PreparedStatement() = default;
    Outcome runBound(void* binds, qsizetype rows);

    std::shared_ptr<MySQLCommunityServer> server_;
    void* stmt_ = nullptr;  // MYSQL_STMT*
    quint64 session_ = 0;
    int params_ = 0;
    bool bulk_ = false;
};

// How long a statement of the main thread may take, by default: long enough for the structure
// changes and bulk updates that the windows run there on tables of a good size, short enough that
// a server that stopped answering leaves the window usable soon.
inline constexpr unsigned kMainThreadLimitSeconds = 30;

class MySQLCommunityServer : public std::enable_shared_from_this<MySQLCommunityServer> {
public:
    static std::shared_ptr<MySQLCommunityServer> create();
    ~MySQLCommunityServer();
    MySQLCommunityServer(const MySQLCommunityServer&) = delete;
    MySQLCommunityServer& operator=(const MySQLCommunityServer&) = delete;

    // Connection parameters, read by Connect.
    QString Host;
    int Port = 3306;
    QString UserName;
    QString Password;
    QString DatabaseName;
    QString socketPath;                 // a local socket instead of TCP, when set
    QByteArray characterSet = "utf8mb4";
    unsigned connectTimeoutSeconds = 15;
    // Encrypts the session when the server offers TLS, and goes on in the clear when it does not
    // (the server's certificate is not checked).
    bool tlsWhenOffered = false;
    // A statement that the main thread runs gives up after this many seconds (0: never), so that
    // a frozen server cannot freeze the windows; so does its wait for a statement of another
    // thread to end. Statements of other threads (workers run long statements on purpose) are
    // never cut short.
    unsigned mainThreadLimitSeconds = kMainThreadLimitSeconds;

    // Opens the connection with the parameters above; on failure ErrorCode and ErrorMessage
    // hold the reason. Connecting again closes the previous session first. Parameters that the
    // connector would read as something other than what they are (see connectRefusal) are
    // refused before anything reaches the network.
    bool Connect();
    // Ends the session. A statement that is running keeps the session until it ends; its
    // caller still gets its outcome, later statements fail with "not connected".
    void Close();
    bool isConnected() const;
    // A new connection to the same server with the same parameters, for a statement that must run
    // beside one of this connection's; null when it cannot connect.
    std::shared_ptr<MySQLCommunityServer> sibling() const;

    // The error of the last Connect.
    int ErrorCode() const;
    QString ErrorMessage() const;

    // Runs one statement; a result set is read whole into Outcome::records.
    Outcome run(QByteArrayView sql);
    Outcome run(const QString& sql) { return run(QByteArrayView(sql.toUtf8())); }
    // Runs one statement whose rows come as the tables store them: the server converts no text
    // into the session's character set, and each field's charsetnr names its column's own set.
    // The session's results are converted again for the next statement, whoever sends it.
    Outcome runStoredBytes(QByteArrayView sql);
    // SQLSelect and SQLExecute: run, named as the callers think of them.
    Outcome SQLSelect(const QString& sql) { return run(sql); }
    Outcome SQLExecute(const QString& sql) { return run(sql); }

    // The tables of the current database, in the server's order.
    QStringList TableSchema();
    // Inserts a record; every name and value quoted.
    Outcome InsertRecord(const QString& table, const DatabaseRecord& record);

    // Runs one statement and hands its rows over one at a time as the server sends them, keeping
    // none: for reading a table too big to hold. onFields gets the columns before the first row;
    // onRow gets each row's values (null for NULL) and lengths and returns false to stop early
    // (the rest of the result is then read and dropped). With storedBytes the rows come as the
    // tables store them (see runStoredBytes). The outcome holds no records.
    Outcome runEachRow(QByteArrayView sql, const std::function<void(const std::vector<FieldInfo>&)>& onFields,
                       const std::function<bool(const char* const* values, const unsigned long* lengths)>& onRow,
                       bool storedBytes = false);
    // runEachRow through the binary protocol, for reading whole tables fast: the server sends
    // numbers and dates as it keeps them and this side writes their text, the same bytes as
    // runEachRow hands over, which leaves the server less work per row. A statement the server
    // cannot prepare runs as runEachRow.
    Outcome runEachRowBinary(QByteArrayView sql, const std::function<void(const std::vector<FieldInfo>&)>& onFields,
                             const std::function<bool(const char* const* values, const unsigned long* lengths)>& onRow);
    // Prepares a statement with ? placeholders; null with error set when the server refuses it.
    std::unique_ptr<PreparedStatement> prepare(QByteArrayView sql, Outcome* error = nullptr);
    // Whether the session is inside a transaction now (as the server said after the last
    // statement): after a failure, false means the server rolled the whole transaction back.
    bool inTransaction();

    // A string literal for this connection: quotes around the value escaped by the connection
    // itself, right for its character set and under NO_BACKSLASH_ESCAPES.
    QByteArray quoteString(QByteArrayView value);
    QByteArray quoteString(const QString& value) { return quoteString(QByteArrayView(value.toUtf8())); }
    // quoteString(value) appended to out: for a writer that puts millions of values into long
    // statements, without a string of its own for each.
    void appendQuotedString(QByteArray& out, QByteArrayView value);
    // A row's values as a tuple, "('a',NULL,'b')", appended to out: each value as
    // appendQuotedString would give it, null for NULL.
    void appendQuotedRow(QByteArray& out, const char* const* values, const unsigned long* lengths, int count);
    // NULL for nullopt, else quoteString.
    QByteArray quoteValue(const std::optional<QByteArray>& value);
    // A literal for bytes in a MySQL character set, meaning their text whatever the session's
    // set is: quoteString where the bytes read the same in the session's set (they are in it, or
    // they are ASCII), else an introducer and the bytes in hexadecimal (_latin1 X'636166E9'),
    // which the server converts into a column's own set, or stores as they are in a binary one.
    // An empty charset is the session's own.
    QByteArray quoteBytes(QByteArrayView bytes, QByteArrayView charset);
    // A literal for text typed in an encoding: quoteBytes of its serverText.
    QByteArray quoteText(QStringView text, const TextEncoding& encoding);
    // The session's character set ("utf8mb4"), in which statements and converted results are.
    QByteArray sessionCharacterSet();

    QString serverVersion();
    // Checks the session, reconnecting if the library's reconnect finds it gone.
    bool ping();
    unsigned long threadId();
    bool setCharacterSet(const QByteArray& name);

    struct Impl;

private:
    friend class PreparedStatement;
    MySQLCommunityServer();
    std::unique_ptr<Impl> d;
};

using ServerPtr = std::shared_ptr<MySQLCommunityServer>;

// Why a connection with these parameters must not be attempted, or empty when it may. Connector/C
// reads a host holding "=" as a list of its own options (a plugin folder and a plugin to load
// among them) and one holding "://" as the name of a plugin, so a host may hold no "=", ";", "/",
// blank or control character. The other texts reach the connector as C strings: a NUL inside one
// would cut it short (a password "right\0anything" would log in), so none may hold a NUL. A port
// outside 1 to 65535 would make the connector choose a port of its own.
QString connectRefusal(const QString& host, int port, const QString& user, const QString& password,
                       const QString& database, const QString& socketPath);

// An identifier in backquotes, an inner backquote doubled. Used for every name the program
// puts into a statement.
QByteArray quoteIdentifier(QByteArrayView name);
inline QByteArray quoteIdentifier(const QString& name) { return quoteIdentifier(QByteArrayView(name.toUtf8())); }

} // namespace varo
