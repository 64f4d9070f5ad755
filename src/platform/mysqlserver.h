#pragma once
// The connection to a MySQL or MariaDB server and the record sets it returns, over
// MariaDB Connector/C.
//
// One connection, many users: it is held by shared ownership, so a worker keeps it alive after
// its window has gone. Statements on one connection run one at a time, in the order they were
// started, whichever thread starts them. Each statement returns its own Outcome; nothing is read
// back from the connection afterwards. Every result is read to its end.
#include "platform/encodings.h"
#include "platform/preparedstatement.h"
#include "platform/recordset.h"
#include "platform/rowstore.h"
#include "platform/sqlquoting.h"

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
    // thread to end. Statements of other threads (workers run long statements on purpose) have
    // no time limit; only cut() ends them early.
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
    // A connection with the same parameters, not yet connected: for a caller that must be able to
    // cut its connect (see cut()) before it begins.
    std::shared_ptr<MySQLCommunityServer> twin() const;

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

    // Cuts the session from any thread, without waiting for a turn: a statement waiting on the
    // server fails at once as on a lost connection, and the session is closed when that call
    // ends (later statements fail with "not connected" until Connect). For a job that the user
    // stopped while its server does not answer; nothing is sent, so the server may still finish
    // what it was doing. A Connect under way fails within a tenth of a second, as on a lost
    // connection. True when it cut.
    bool cut();
    // Whether a call on the session waits for its server now: a call holds (or waits for) its
    // turn, and is not handing a row to its caller.
    bool waitingOnServer() const;
    // A count that moves whenever the session hears from its server (a row, the end of a
    // call), so a watcher can tell a slow answer from none.
    quint64 answers() const;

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

} // namespace varo
