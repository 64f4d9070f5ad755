// The connection layer against the real sandbox server.
#include "support/coreapp.h"
#include "platform/errors.h"
#include "platform/mysqlserver.h"
#include "support/loopback.h"
#include "support/sandbox.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextCodec>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using namespace varo;
using varo::test::ScratchDatabase;

namespace {

QByteArray q(const QString& s) { return quoteIdentifier(s); }

// The single value of a one-row, one-column result, or nullopt for NULL.
std::optional<QByteArray> scalar(const ServerPtr& db, const QByteArray& sql) {
    Outcome o = db->run(QByteArrayView(sql));
    EXPECT_TRUE(o.ok) << o.errorText.toStdString() << " in " << sql.toStdString();
    if (!o.ok || !o.records || o.records->RecordCount() != 1) return QByteArray("<no row>");
    if (o.records->rows().isNull(0, 0)) return std::nullopt;
    return o.records->rows().cell(0, 0).toByteArray();
}

// A folder holding the marker library as "evil.so", the name a hostile text asks the connector to
// load; the library writes "ran" into the folder if it is ever loaded.
struct MarkerPluginFolder {
    QTemporaryDir dir;
    MarkerPluginFolder() { EXPECT_TRUE(QFile::copy(QStringLiteral(VARO_MARKER_PLUGIN), dir.filePath("evil.so"))); }
    QString path() const { return dir.path(); }
    bool loaded() const { return QFile::exists(dir.filePath("ran")); }
};

// The connector also takes its plugin folder from the environment; the tests point it at the
// marker, so only a folder the program sets itself keeps the marker out.
struct PluginFolderInEnvironment {
    explicit PluginFolderInEnvironment(const QString& path) { qputenv("MARIADB_PLUGIN_DIR", path.toUtf8()); }
    ~PluginFolderInEnvironment() { qunsetenv("MARIADB_PLUGIN_DIR"); }
};

} // namespace

// Texts that the connector would read as something else than a host, a port, a user name, a
// password, a database or a socket path are refused with a message before anything connects; the
// same connection then connects with sound parameters.
TEST(MySQLServer, ConnectParametersReachTheConnectorOnlyAsWhatTheyAre) {
    const auto s = varo::test::SandboxSettings::fromEnvironment();
    MarkerPluginFolder plugins;
    PluginFolderInEnvironment environment(plugins.path());
    const QString options = ";plugin_dir=" + plugins.path() + ";default_auth=evil";
    const QString nul(QChar(0));
    struct Case {
        const char* label;
        QString host;
        int port;
        QString user, password, database, socket;
        const char* said;
    };
    const Case cases[] = {
        {"options for a host", "host=" + s.host + ";port=" + QString::number(s.port) + options, s.port, s.user,
         s.password, {}, {}, "host name or address"},
        {"options after a host", s.host + options, s.port, s.user, s.password, {}, {}, "host name or address"},
        {"a plugin named before the host", "evil://" + s.host, s.port, s.user, s.password, {}, {}, "host name or address"},
        {"a blank after the host", s.host + " ", s.port, s.user, s.password, {}, {}, "host name or address"},
        {"a tab before the host", "\t" + s.host, s.port, s.user, s.password, {}, {}, "host name or address"},
        {"a line feed in the host", s.host + "\nx", s.port, s.user, s.password, {}, {}, "host name or address"},
        {"port 0", s.host, 0, s.user, s.password, {}, {}, "from 1 to 65535"},
        {"port 70000", s.host, 70000, s.user, s.password, {}, {}, "from 1 to 65535"},
        {"a negative port", s.host, -3306, s.user, s.password, {}, {}, "from 1 to 65535"},
        {"a NUL cutting the password short", s.host, s.port, s.user, s.password + nul + "anything", {}, {}, "password"},
        {"a NUL in the user name", s.host, s.port, s.user + nul + "x", s.password, {}, {}, "user name"},
        {"a NUL in the database", s.host, s.port, s.user, s.password, "mysql" + nul + "x", {}, "database name"},
        {"a NUL in the socket path", s.host, s.port, s.user, s.password, {}, s.socket + nul + "x", "socket path"},
    };
    ServerPtr db = MySQLCommunityServer::create();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        db->Host = c.host;
        db->Port = c.port;
        db->UserName = c.user;
        db->Password = c.password;
        db->DatabaseName = c.database;
        db->socketPath = c.socket;
        EXPECT_FALSE(db->Connect());
        EXPECT_FALSE(db->isConnected());
        EXPECT_TRUE(db->ErrorMessage().contains(QLatin1String(c.said))) << db->ErrorMessage().toStdString();
        EXPECT_FALSE(plugins.loaded()) << "the connector loaded a library named by the text";
    }
    db->Host = s.host;
    db->Port = s.port;
    db->UserName = s.user;
    db->Password = s.password;
    db->DatabaseName.clear();
    db->socketPath.clear();
    ASSERT_TRUE(db->Connect()) << db->ErrorMessage().toStdString();
    EXPECT_EQ(scalar(db, "SELECT 6 * 7"), QByteArray("42"));
    EXPECT_FALSE(plugins.loaded());
}

// A server may ask for any authentication plugin by name; the connector then loads it from its
// plugin folder, which the program fixes to the connector's own.
TEST(MySQLServer, APluginAServerAsksForComesFromTheConnectorsOwnFolder) {
    MarkerPluginFolder plugins;
    PluginFolderInEnvironment environment(plugins.path());
    varo::test::GreetingServer hostile("evil");
    ServerPtr db = MySQLCommunityServer::create();
    db->Host = "127.0.0.1";
    db->Port = hostile.port();
    db->UserName = "anyone";
    db->connectTimeoutSeconds = 5;
    EXPECT_FALSE(db->Connect());
    EXPECT_FALSE(plugins.loaded()) << "a plugin came from a folder the program did not choose";
}

namespace {

// A sandbox connection through a proxy that can freeze, whose main-thread statements give up
// after `limit` seconds. The proxy thaws by itself after a while, so that a statement that does
// not give up fails its test rather than hanging it.
struct FrozenServerFixture {
    varo::test::FreezingProxy proxy;
    ServerPtr db = MySQLCommunityServer::create();
    std::thread safety;
    std::atomic<bool> done{false};

    explicit FrozenServerFixture(unsigned limit)
        : proxy(varo::test::SandboxSettings::fromEnvironment().host, varo::test::SandboxSettings::fromEnvironment().port) {
        varo::test::coreApp();  // the main thread is the application's
        const auto s = varo::test::SandboxSettings::fromEnvironment();
        db->Host = "127.0.0.1";
        db->Port = proxy.port();
        db->UserName = s.user;
        db->Password = s.password;
        db->connectTimeoutSeconds = 2;
        db->mainThreadLimitSeconds = limit;
        EXPECT_TRUE(db->Connect()) << db->ErrorMessage().toStdString();
    }
    void freeze() {
        proxy.freeze();
        if (safety.joinable()) return;
        safety = std::thread([this] {
            for (int i = 0; i < 150 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
            proxy.thaw();
        });
    }
    ~FrozenServerFixture() {
        done = true;
        if (safety.joinable()) safety.join();
    }
};

} // namespace

// With the server frozen, a statement of the main thread returns after the limit with a message
// saying so, and the connection is closed; once the server answers again, it connects again.
TEST(MySQLServer, AMainThreadStatementGivesUpOnAFrozenServer) {
    // Should a wait not give up, the fixture's server answers again after 15 s, and the statements
    // that must fail here succeed.
    FrozenServerFixture f(2);
    EXPECT_EQ(scalar(f.db, "SELECT 1"), QByteArray("1"));
    f.freeze();
    QElapsedTimer clock;
    clock.start();
    Outcome o = f.db->run(QStringLiteral("SHOW FIELDS FROM mysql.user"));
    const qint64 took = clock.elapsed();
    EXPECT_FALSE(o.ok);
    EXPECT_TRUE(o.errorText.contains("did not answer within 2 seconds")) << o.errorText.toStdString();
    EXPECT_GE(took, 1900) << "gave up before its limit";
    EXPECT_FALSE(f.db->isConnected());
    // A closed connection does not wait again: it refuses at once, without reaching the server.
    const Outcome closed = f.db->run(QStringLiteral("SELECT 2"));
    EXPECT_FALSE(closed.ok);
    EXPECT_EQ(closed.errorText, QStringLiteral("Not connected to a server"));
    EXPECT_FALSE(f.db->ping());
    // Connecting to the frozen server ends with the connect time-out.
    EXPECT_FALSE(f.db->Connect());

    f.proxy.thaw();
    ASSERT_TRUE(f.db->Connect()) << f.db->ErrorMessage().toStdString();
    EXPECT_EQ(scalar(f.db, "SELECT 3"), QByteArray("3"));
    // The connection check gives up the same way.
    f.proxy.freeze();
    EXPECT_FALSE(f.db->ping());
    f.proxy.thaw();
    ASSERT_TRUE(f.db->Connect());
    EXPECT_EQ(scalar(f.db, "SELECT 4"), QByteArray("4"));
}

// A worker's statement has no limit: it waits out a frozen server and gets its rows. The main
// thread meanwhile is not kept waiting for its turn without end: it is told the connection is busy,
// the worker's statement goes on, and the connection serves the main thread again afterwards.
TEST(MySQLServer, AWorkerStatementHasNoLimitAndTheMainThreadIsToldItIsBusy) {
    FrozenServerFixture f(1);
    f.freeze();
    Outcome workerResult;
    std::atomic<bool> workerDone{false};
    std::thread worker([&] {
        workerResult = f.db->run(QStringLiteral("SELECT 5"));
        workerDone = true;
    });
    // The worker holds the connection once its statement waits in the frozen server.
    for (int i = 0; i < 3000 && f.proxy.heldBytes() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GT(f.proxy.heldBytes(), 0) << "the worker's statement never reached the server";
    QElapsedTimer clock;
    clock.start();
    Outcome busy = f.db->run(QStringLiteral("SELECT 6"));
    EXPECT_FALSE(busy.ok);
    EXPECT_TRUE(busy.errorText.contains("busy")) << busy.errorText.toStdString();
    EXPECT_GE(clock.elapsed(), 900) << "the main thread gave up before its limit";
    // The main thread's limit has passed, and the worker still waits for its answer.
    EXPECT_FALSE(workerDone);
    f.proxy.thaw();
    worker.join();
    ASSERT_TRUE(workerResult.ok) << workerResult.errorText.toStdString();
    EXPECT_EQ(workerResult.records->rows().cell(0, 0), "5");
    EXPECT_TRUE(f.db->isConnected());
    EXPECT_EQ(scalar(f.db, "SELECT 7"), QByteArray("7"));
}

TEST(MySQLServer, ConnectFailureKeepsTheServerText) {
    auto s = varo::test::SandboxSettings::fromEnvironment();
    ServerPtr db = MySQLCommunityServer::create();
    db->Host = s.host;
    db->Port = s.port;
    db->UserName = s.user;
    db->Password = "wrong-" + s.password;
    EXPECT_FALSE(db->Connect());
    EXPECT_EQ(db->ErrorCode(), 1045);
    EXPECT_TRUE(db->ErrorMessage().contains("Access denied")) << db->ErrorMessage().toStdString();
    Outcome o = db->run(QStringLiteral("SELECT 1"));
    EXPECT_FALSE(o.ok);
    EXPECT_FALSE(o.errorText.isEmpty());
}

TEST(MySQLServer, EachStatementHasItsOwnOutcome) {
    ScratchDatabase scratch;
    ServerPtr db = scratch.connect();
    Outcome bad = db->run(QStringLiteral("SELEC nonsense"));
    EXPECT_FALSE(bad.ok);
    EXPECT_EQ(bad.errorCode, 1064u);
    EXPECT_TRUE(bad.errorText.contains("SQL syntax"));

    ASSERT_TRUE(db->run(QStringLiteral("CREATE TABLE t (id INT AUTO_INCREMENT PRIMARY KEY, v TEXT NULL)")).ok);
    Outcome ins = db->run(QStringLiteral("INSERT INTO t (v) VALUES ('a'), ('b')"));
    ASSERT_TRUE(ins.ok) << ins.errorText.toStdString();
    EXPECT_EQ(ins.affectedRows, 2u);
    EXPECT_EQ(ins.insertId, 1u);
    Outcome upd = db->run(QStringLiteral("UPDATE t SET v = v WHERE id = 1"));
    EXPECT_EQ(upd.affectedRows, 1u) << "an update that matched its row counts, changed or not";
    EXPECT_EQ(upd.changedRows, 0u);
    EXPECT_EQ(ins.changedRows, 2u);

    // A procedure returns several results; all are read, so the next statement is in sync.
    ASSERT_TRUE(db->run(QStringLiteral("CREATE PROCEDURE two() BEGIN SELECT 1; SELECT 2; END")).ok);
    Outcome call = db->run(QStringLiteral("CALL two()"));
    ASSERT_TRUE(call.ok) << call.errorText.toStdString();
    EXPECT_EQ(call.records->rows().cell(0, 0), "1");
    EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM t"), QByteArray("2"));

    Outcome rs = db->run(QStringLiteral("SELECT id, v FROM t ORDER BY id"));
    ASSERT_TRUE(rs.records);
    EXPECT_EQ(rs.records->RecordCount(), 2);
    EXPECT_EQ(rs.records->FieldCount(), 2);
    EXPECT_TRUE(rs.records->fieldInfo(0).isPrimaryKey());
    EXPECT_TRUE(rs.records->fieldInfo(0).isNumeric());
    EXPECT_EQ(rs.records->Field("V").StringValue(), "a");
    rs.records->MoveNext();
    EXPECT_EQ(rs.records->IdxField(1).IntegerValue(), 2);
    rs.records->MoveNext();
    EXPECT_TRUE(rs.records->isEOF());
    EXPECT_THROW(rs.records->IdxField(1), OutOfBoundsException);
    EXPECT_THROW(rs.records->Field("nope"), NilObjectException);
    EXPECT_EQ(db->TableSchema(), QStringList{"t"});
}

TEST(MySQLServer, NullIsNotTheEmptyText) {
    ScratchDatabase scratch;
    ServerPtr db = scratch.connect();
    Outcome o = db->run(QStringLiteral("SELECT NULL, '', 'x'"));
    ASSERT_TRUE(o.ok);
    const RowStore& rows = o.records->rows();
    EXPECT_TRUE(rows.isNull(0, 0));
    EXPECT_FALSE(rows.isNull(0, 1));
    EXPECT_TRUE(rows.cell(0, 1).isEmpty());
    EXPECT_FALSE(rows.isNull(0, 2));
    EXPECT_TRUE(o.records->Field("NULL").isNull);
    EXPECT_FALSE(o.records->IdxField(2).isNull);
}

// Hostile names and values reach the server as data, in the ordinary session, under
// NO_BACKSLASH_ESCAPES, and in a Shift-JIS session whose multibyte characters end in a backslash.
TEST(MySQLServer, QuotingKeepsNamesAndValuesData) {
    ScratchDatabase scratch;
    ServerPtr db = scratch.connect();
    const QStringList names = {"we`ird", "it's", "back\\slash", "with blank", "select"};
    QByteArray create = "CREATE TABLE " + q("tab`le 'x'") + " (id INT PRIMARY KEY";
    for (const QString& n : names) create += ", " + q(n) + " VARBINARY(200) NULL";
    create += ")";
    ASSERT_TRUE(db->run(QByteArrayView(create)).ok) << create.toStdString();

    const QList<QByteArray> values = {
        QByteArray("\\' OR 1=1 -- "), QByteArray("''\"\""), QByteArray("\\\\\\"),
        QByteArray("nul\0inside", 10), QString::fromUtf8("日本語 ✓ 'ü'").toUtf8(), QByteArray("`; DROP TABLE x; --"),
    };
    QTextCodec* sjis = QTextCodec::codecForName("Shift_JIS");
    ASSERT_TRUE(sjis);
    const QByteArray sjisValue = sjis->fromUnicode(QString::fromUtf8("ソ表' OR 1=1 -- ソ"));
    ASSERT_TRUE(sjisValue.contains('\\')) << "the sample must hold a 0x5C trail byte";

    struct Session {
        const char* label;
        QByteArray setup;
        QByteArray charset;
    };
    const Session sessions[] = {
        {"default", "", ""},
        {"no backslash escapes", "SET SESSION sql_mode = CONCAT(@@sql_mode, ',NO_BACKSLASH_ESCAPES')", ""},
        {"shift-jis", "", "sjis"},
    };
    int id = 0;
    for (const Session& s : sessions) {
        SCOPED_TRACE(s.label);
        ServerPtr c = scratch.connect();
        if (!s.setup.isEmpty()) {
            ASSERT_TRUE(c->run(QByteArrayView(s.setup)).ok);
        }
        if (!s.charset.isEmpty()) {
            ASSERT_TRUE(c->setCharacterSet(s.charset));
        }
        // A lone lead byte before a quote: escaped without regard to the character set, the quote's
        // backslash would become the lead byte's partner and the quote would end the literal.
        QList<QByteArray> sample = values;
        if (!s.charset.isEmpty()) sample = {sjisValue, QByteArray("\x83' OR 1=1 -- ")};
        for (const QByteArray& v : sample) {
            ++id;
            // The row as the dump writes it: every value quoted, the key's too.
            const QByteArray key = QByteArray::number(id);
            std::vector<const char*> row{key.constData()};
            std::vector<unsigned long> lengths{static_cast<unsigned long>(key.size())};
            for (int i = 0; i < names.size(); ++i) {
                row.push_back(v.constData());
                lengths.push_back(static_cast<unsigned long>(v.size()));
            }
            QByteArray sql = "INSERT INTO " + q("tab`le 'x'") + " VALUES ";
            c->appendQuotedRow(sql, row.data(), lengths.data(), int(row.size()));
            Outcome o = c->run(QByteArrayView(sql));
            EXPECT_TRUE(o.ok) << o.errorText.toStdString();
            for (const QString& n : names) {
                auto back = scalar(c, "SELECT " + q(n) + " FROM " + q("tab`le 'x'") + " WHERE id = " + QByteArray::number(id));
                EXPECT_EQ(back, v) << n.toStdString();
            }
            // The value also finds its row when used in a WHERE.
            EXPECT_EQ(scalar(c, "SELECT COUNT(*) FROM " + q("tab`le 'x'") + " WHERE id = " + QByteArray::number(id) +
                                    " AND " + q("select") + " = " +
                                    c->quoteString(QByteArrayView(v))),
                      QByteArray("1"));
        }
    }
    EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM " + q("tab`le 'x'") + " WHERE id > " + QByteArray::number(id)), QByteArray("0"))
        << "no statement wrote a row it did not name";
}

// A value read and written back unchanged is byte-identical, in utf8mb4 and latin1 columns.
TEST(MySQLServer, ReadAndWrittenBackIsByteIdentical) {
    ScratchDatabase scratch;
    ServerPtr db = scratch.connect();
    ASSERT_TRUE(db->run(QStringLiteral(
        "CREATE TABLE u (id INT PRIMARY KEY, a VARCHAR(100) CHARACTER SET utf8mb4, "
        "b VARCHAR(100) CHARACTER SET latin1, n INT NULL) ")).ok);
    ASSERT_TRUE(db->run(QStringLiteral("INSERT INTO u VALUES (1, 'Zoë 😀 日本', 'Café crème ÿ', NULL)")).ok);
    auto hexBefore = scalar(db, "SELECT CONCAT(HEX(a), '/', HEX(b)) FROM u");

    Outcome o = db->run(QStringLiteral("SELECT * FROM u"));
    ASSERT_TRUE(o.records);
    RecordSet& rs = *o.records;
    rs.Edit();
    rs.setField("a", rs.Field("a").value);
    rs.setField("b", rs.Field("b").value);
    rs.setField("n", std::nullopt);
    Outcome up = rs.Update();
    ASSERT_TRUE(up.ok) << up.errorText.toStdString();
    EXPECT_EQ(scalar(db, "SELECT CONCAT(HEX(a), '/', HEX(b)) FROM u"), hexBefore);
    EXPECT_EQ(scalar(db, "SELECT n FROM u"), std::nullopt);

    rs.Edit();
    rs.setField("b", QString::fromUtf8("Größe").toUtf8());
    ASSERT_TRUE(rs.Update().ok);
    EXPECT_EQ(scalar(db, "SELECT HEX(b) FROM u"), QByteArray("4772F6DF65")) << "stored as latin1 on the server";
    EXPECT_EQ(rs.Field("b").StringValue(), QString::fromUtf8("Größe")) << "the record set shows what was written";
}

TEST(MySQLServer, UpdateThatMatchesNoRowFails) {
    ScratchDatabase scratch;
    ServerPtr db = scratch.connect();
    ASSERT_TRUE(db->run(QStringLiteral("CREATE TABLE k (id INT PRIMARY KEY, v TEXT)")).ok);
    ASSERT_TRUE(db->run(QStringLiteral("CREATE TABLE nokey (v TEXT)")).ok);
    ASSERT_TRUE(db->run(QStringLiteral("INSERT INTO k VALUES (1, 'one'), (2, 'two')")).ok);
    ASSERT_TRUE(db->run(QStringLiteral("INSERT INTO nokey VALUES ('x')")).ok);

    Outcome o = db->run(QStringLiteral("SELECT * FROM k ORDER BY id"));
    ASSERT_TRUE(scratch.connect()->run(QStringLiteral("DELETE FROM k WHERE id = 1")).ok);
    o.records->Edit();
    o.records->setField("v", QByteArray("changed"));
    Outcome up = o.records->Update();
    EXPECT_FALSE(up.ok);
    EXPECT_FALSE(up.errorText.isEmpty());
    EXPECT_EQ(o.records->Field("v").StringValue(), "one") << "a failed update leaves the record as read";
    EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM k WHERE v = 'changed'"), QByteArray("0"));

    // The second row is still found by its key.
    o.records->MoveNext();
    o.records->Edit();
    o.records->setField("v", QByteArray("deux"));
    EXPECT_TRUE(o.records->Update().ok);
    EXPECT_EQ(scalar(db, "SELECT v FROM k WHERE id = 2"), QByteArray("deux"));

    Outcome nk = db->run(QStringLiteral("SELECT * FROM nokey"));
    nk.records->Edit();
    nk.records->setField("v", QByteArray("y"));
    EXPECT_FALSE(nk.records->Update().ok) << "no primary key: no guess at which row";
    EXPECT_EQ(scalar(db, "SELECT v FROM nokey"), QByteArray("x"));
}

TEST(MySQLServer, InsertRecordQuotesEverything) {
    ScratchDatabase scratch;
    ServerPtr db = scratch.connect();
    ASSERT_TRUE(db->run(QStringLiteral("CREATE TABLE `i``t` (id INT AUTO_INCREMENT PRIMARY KEY, `o'k` TEXT NULL)")).ok);
    DatabaseRecord rec;
    rec.Column("o'k", "it's \\ fine");
    Outcome o = db->InsertRecord("i`t", rec);
    ASSERT_TRUE(o.ok) << o.errorText.toStdString();
    EXPECT_EQ(o.insertId, 1u);
    DatabaseRecord nul;
    nul.ColumnNull("o'k");
    ASSERT_TRUE(db->InsertRecord("i`t", nul).ok);
    EXPECT_EQ(scalar(db, "SELECT `o'k` FROM `i``t` WHERE id = 1"), QByteArray("it's \\ fine"));
    EXPECT_EQ(scalar(db, "SELECT `o'k` FROM `i``t` WHERE id = 2"), std::nullopt);
}

// Two threads share one connection: every statement gets its own result, in order, and the
// session never falls out of sync.
TEST(MySQLServer, TwoThreadsInterleaveSafely) {
    ScratchDatabase scratch;
    ServerPtr db = scratch.connect();
    ASSERT_TRUE(db->run(QStringLiteral("CREATE TABLE log (id INT AUTO_INCREMENT PRIMARY KEY, who CHAR(1), n INT)")).ok);
    std::atomic<int> failures{0};
    auto work = [&](char who) {
        for (int i = 0; i < 1000; ++i) {
            if (i % 2 == 0) {
                Outcome o = db->run(QString("SELECT %1, '%2'").arg(i).arg(who));
                if (!o.ok || !o.records || o.records->rows().cell(0, 0) != QByteArray::number(i) ||
                    o.records->rows().cell(0, 1) != QByteArray(1, who))
                    ++failures;
            } else {
                Outcome o = db->run(QString("INSERT INTO log (who, n) VALUES ('%1', %2)").arg(who).arg(i));
                if (!o.ok || o.affectedRows != 1 || o.insertId == 0) {
                    ++failures;
                    continue;
                }
                Outcome back = db->run(QString("SELECT who, n FROM log WHERE id = %1").arg(o.insertId));
                if (!back.ok || back.records->rows().cell(0, 0) != QByteArray(1, who) ||
                    back.records->rows().cell(0, 1) != QByteArray::number(i))
                    ++failures;
            }
        }
    };
    std::thread a(work, 'a');
    work('b');
    a.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM log"), QByteArray("1000"));
}

// The window goes while its worker's statement runs: the worker finishes with its own outcome,
// nothing crashes, and the closed connection refuses further statements.
TEST(MySQLServer, CloseWhileAStatementRuns) {
    ServerPtr db = varo::test::connectSandbox();
    std::weak_ptr<MySQLCommunityServer> weak = db;
    Outcome workerResult;
    std::atomic<bool> started{false};
    std::thread worker([conn = db, &workerResult, &started]() mutable {
        started = true;
        workerResult = conn->run(QStringLiteral("SELECT SLEEP(2), 7"));
        conn.reset();
    });
    while (!started) std::this_thread::yield();
    // Closed once the server runs the statement.
    ServerPtr watcher = varo::test::connectSandbox();
    const char* running = "SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE INFO = 'SELECT SLEEP(2), 7'";
    for (int i = 0; i < 3000 && scalar(watcher, running) != "1"; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(scalar(watcher, running), QByteArray("1")) << "the statement never ran";
    db->Close();
    EXPECT_FALSE(db->isConnected());
    Outcome after = db->run(QStringLiteral("SELECT 1"));
    EXPECT_FALSE(after.ok);
    db.reset();
    worker.join();
    ASSERT_TRUE(workerResult.ok) << workerResult.errorText.toStdString();
    EXPECT_EQ(workerResult.records->rows().cell(0, 1), "7");
    EXPECT_TRUE(weak.expired());
}

TEST(RowStore, KeepsCellsCompactlyAndEditsInPlace) {
    RowStore store(3);
    store.appendRow({QByteArray("a"), std::nullopt, QByteArray("")});
    store.appendRow({QByteArray("bb"), QByteArray("x"), QByteArray("yyy")});
    store.insertRow(0, {QByteArray("first"), QByteArray(), std::nullopt});
    ASSERT_EQ(store.rowCount(), 3);
    EXPECT_EQ(store.cell(0, 0), "first");
    EXPECT_TRUE(store.isNull(0, 2));
    EXPECT_FALSE(store.isNull(0, 1));
    EXPECT_TRUE(store.isNull(1, 1));
    EXPECT_EQ(store.cell(2, 2), "yyy");
    store.setCell(2, 1, QByteArray("changed"));
    EXPECT_EQ(store.cell(2, 0), "bb");
    EXPECT_EQ(store.cell(2, 1), "changed");
    EXPECT_EQ(store.cell(2, 2), "yyy");
    store.setCell(2, 0, std::nullopt);
    EXPECT_TRUE(store.isNull(2, 0));
    store.permute({2, 0, 1});
    EXPECT_EQ(store.cell(0, 1), "changed");
    EXPECT_EQ(store.cell(1, 0), "first");
    store.removeRow(1);
    EXPECT_EQ(store.rowCount(), 2);
    EXPECT_EQ(store.cell(1, 0), "a");
    EXPECT_THROW(store.cell(2, 0), OutOfBoundsException);
    EXPECT_THROW(store.cell(0, 3), OutOfBoundsException);
}

TEST(RowStore, ALargeResultKeepsEveryCellAcrossItsChunks) {
    // Past the first megabytes the chunks are made ready on another thread: rows of every size
    // (one larger than a chunk among them) land across them as they came, and a store moved or
    // given back while a chunk is being made ready keeps or frees its rows whole.
    RowStore store(2);
    const QByteArray huge(3 << 20, 'h');
    constexpr int kRows = 60000;
    auto value = [](int r) { return QByteArray(r % 700, char('a' + r % 26)) + QByteArray::number(r); };
    for (int r = 0; r < kRows; ++r) {
        store.appendRow({value(r), r == 40000 ? std::optional<QByteArray>(huge) : std::optional<QByteArray>(QByteArray::number(-r))});
    }
    ASSERT_GT(store.contentBytes(), qsizetype(16) << 20);
    RowStore moved = std::move(store);
    moved.appendRow({QByteArray("last"), std::nullopt});
    for (int r = 0; r < kRows; ++r) {
        ASSERT_EQ(moved.cell(r, 0), value(r)) << r;
        ASSERT_EQ(moved.cell(r, 1), r == 40000 ? huge : QByteArray::number(-r)) << r;
    }
    EXPECT_EQ(moved.cell(kRows, 0), "last");
    EXPECT_TRUE(moved.isNull(kRows, 1));
    moved.giveBackSlowly();
    EXPECT_EQ(moved.rowCount(), 0);
    EXPECT_EQ(moved.memoryBytes(), 0);
}

TEST(RowStore, ShortRowsKeepLittleBookkeepingAndALongRowKeepsEveryCell) {
    // Five short values a row: the bookkeeping (cell ends and row starts, with the room their
    // lists keep for growing, and the last chunk's unused end) stays small beside the values, as
    // a table of integers needs.
    RowStore narrow(5);
    constexpr int kRows = 300000;
    for (int r = 0; r < kRows; ++r)
        narrow.appendRow({QByteArray::number(r % 1000), std::nullopt, QByteArray("7"), QByteArray(), QByteArray::number(r)});
    const qsizetype bookkeeping = narrow.memoryBytes() - narrow.contentBytes();
    EXPECT_LT(bookkeeping, qsizetype(kRows) * (8 + 5 * 2) * 2 + (qsizetype(1) << 20)) << bookkeeping;

    // Rows of any length, before and after one too long for short ends: every cell and NULL
    // stays as it came, through the edits too.
    RowStore store(3);
    const QByteArray longest(40000, 'L');
    const QByteArray edge(32767 - 2, 'e');
    store.appendRow({QByteArray("a"), std::nullopt, QByteArray("")});
    store.appendRow({edge, QByteArray("x"), std::nullopt});
    store.appendRow({QByteArray("b"), longest, QByteArray("c")});
    store.appendRow({std::nullopt, QByteArray("after"), longest});
    store.insertRow(1, {QByteArray("ins"), std::nullopt, QByteArray("z")});
    struct Cell {
        int row, column;
        std::optional<QByteArray> value;
    };
    const std::vector<Cell> cells = {{0, 0, "a"},    {0, 1, std::nullopt}, {0, 2, ""},       {1, 0, "ins"},
                                     {1, 1, std::nullopt}, {1, 2, "z"},   {2, 0, edge},     {2, 1, "x"},
                                     {2, 2, std::nullopt}, {3, 0, "b"},   {3, 1, longest},  {3, 2, "c"},
                                     {4, 0, std::nullopt}, {4, 1, "after"}, {4, 2, longest}};
    for (const Cell& c : cells) {
        EXPECT_EQ(store.isNull(c.row, c.column), !c.value) << c.row << "," << c.column;
        if (c.value) {
            EXPECT_EQ(store.cell(c.row, c.column), *c.value) << c.row << "," << c.column;
        }
    }
    store.permute({4, 3, 2, 1, 0});
    EXPECT_EQ(store.cell(0, 2), longest);
    EXPECT_EQ(store.cell(2, 0), edge);
    EXPECT_TRUE(store.isNull(2, 2));
    store.removeRow(0);
    EXPECT_EQ(store.cell(0, 1), longest);
    EXPECT_EQ(store.cell(3, 0), "a");
    EXPECT_TRUE(store.isNull(3, 1));
    // A store that is going gives its memory back and is left empty.
    store.giveBackSlowly();
    EXPECT_EQ(store.rowCount(), 0);
    EXPECT_EQ(store.memoryBytes(), 0);
    EXPECT_EQ(store.contentBytes(), 0);
}
