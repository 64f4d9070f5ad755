#include "platform/mysqlserver.h"

#include "platform/mysqlsession.h"

#include "platform/errors.h"
#include "platform/valuetext.h"

#include <QCoreApplication>
#include <QThread>

#include <errmsg.h>
#include <mysql.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace varo {

using namespace session;

namespace {

std::once_flag libraryOnce;

void initLibrary() {
    std::call_once(libraryOnce, [] { mysql_library_init(0, nullptr, nullptr); });
}

// Whether a statement is an UPDATE: its first word, after blanks and comments.
bool isUpdateStatement(QByteArrayView sql) {
    qsizetype i = 0;
    const qsizetype n = sql.size();
    for (;;) {
        while (i < n && (sql[i] == ' ' || sql[i] == '\t' || sql[i] == '\n' || sql[i] == '\r')) ++i;
        if (i + 1 < n && sql[i] == '/' && sql[i + 1] == '*') {
            const qsizetype end = QByteArrayView(sql).indexOf("*/", i + 2);
            if (end < 0) return false;
            i = end + 2;
        } else if (i < n && (sql[i] == '#' || (i + 2 < n && sql[i] == '-' && sql[i + 1] == '-' &&
                                              (sql[i + 2] == ' ' || sql[i + 2] == '\t')))) {
            while (i < n && sql[i] != '\n') ++i;
        } else {
            break;
        }
    }
    const QByteArrayView word = sql.sliced(i).first(std::min<qsizetype>(6, n - i));
    if (word.compare("UPDATE", Qt::CaseInsensitive) != 0) return false;
    if (i + 6 == n) return true;
    const char next = sql[i + 6];
    return !(std::isalnum(static_cast<unsigned char>(next)) || next == '_' || next == '$');
}

// The rows a statement changed. The connection counts the rows an UPDATE found, so for one the
// server's info line tells the changed ones: "Rows matched: 3  Changed: 0  Warnings: 0", its
// words in the server's language, its numbers always in that order. Other statements change
// what they affect.
quint64 changedRows(QByteArrayView sql, const char* info, quint64 affected) {
    if (!info || !isUpdateStatement(sql)) return affected;
    int number = 0;
    for (const char* p = info; *p;) {
        if (*p < '0' || *p > '9') {
            ++p;
            continue;
        }
        quint64 value = 0;
        for (; *p >= '0' && *p <= '9'; ++p) value = value * 10 + quint64(*p - '0');
        if (++number == 2) return value;
    }
    return affected;
}

// Room for the connector's own stack while it connects in steps: the handshake, TLS and an
// authentication plugin run on it.
constexpr size_t kConnectStackBytes = size_t(256) << 10;

// mysql_real_connect on d.mysql (set up for steps), which a cut() from another thread ends
// within a tenth of a second: the connecting thread then shuts the socket down itself and
// answers every further wait at once, so the connector fails as on a lost connection and cleans
// up after itself. Until then each wait is the connector's own, its connect timeout included.
bool connectCuttable(MySQLCommunityServer::Impl& d, const char* host, const char* user, const char* pass,
                     const char* db, unsigned port, const char* socket, unsigned long flags) {
    constexpr int kLookMs = 100;
    MYSQL* m = d.mysql;
    MYSQL* ret = nullptr;
    int status = mysql_real_connect_start(&ret, m, host, user, pass, db, port, socket, flags);
    bool givenUp = false;
    while (status != 0) {
        int ready = 0;
        if (givenUp) {
            ready = status;
        } else {
            const int fd = int(mysql_get_socket(m));
            const bool timed = status & MYSQL_WAIT_TIMEOUT;
            const Clock::time_point until = Clock::now() + std::chrono::milliseconds(timed ? mysql_get_timeout_value_ms(m) : 0);
            short events = 0;
            if (status & MYSQL_WAIT_READ) events |= POLLIN;
            if (status & MYSQL_WAIT_WRITE) events |= POLLOUT;
            if (status & MYSQL_WAIT_EXCEPT) events |= POLLPRI;
            for (;;) {
                if (d.cutDone) {
                    if (fd >= 0) ::shutdown(fd, SHUT_RDWR);
                    givenUp = true;
                    ready = status;
                    break;
                }
                int wait = kLookMs;
                if (timed) {
                    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now()).count();
                    if (left <= 0) {
                        ready = MYSQL_WAIT_TIMEOUT;
                        break;
                    }
                    wait = int(std::min<long long>(wait, left));
                }
                pollfd p{fd, events, 0};
                const int n = fd >= 0 && events ? ::poll(&p, 1, wait) : ::poll(nullptr, 0, wait);
                if (n < 0 && errno != EINTR) {
                    ready = status;
                    break;
                }
                if (n <= 0) continue;
                if (p.revents & POLLIN) ready |= MYSQL_WAIT_READ;
                if (p.revents & POLLOUT) ready |= MYSQL_WAIT_WRITE;
                if (p.revents & POLLPRI) ready |= MYSQL_WAIT_EXCEPT;
                if (p.revents & (POLLERR | POLLHUP | POLLNVAL)) ready |= status & (MYSQL_WAIT_READ | MYSQL_WAIT_WRITE);
                d.heard();
                break;
            }
        }
        status = mysql_real_connect_cont(&ret, m, ready);
    }
    return ret != nullptr;
}

} // namespace

// The description of each column of a result, as the connector gives it.
std::vector<FieldInfo> session::fieldInfos(MYSQL_RES* res) {
    const unsigned n = mysql_num_fields(res);
    MYSQL_FIELD* f = mysql_fetch_fields(res);
    std::vector<FieldInfo> fields;
    fields.reserve(n);
    for (unsigned i = 0; i < n; ++i) {
        FieldInfo fi;
        fi.name = QByteArray(f[i].name, int(f[i].name_length));
        fi.orgName = QByteArray(f[i].org_name, int(f[i].org_name_length));
        fi.table = QByteArray(f[i].table, int(f[i].table_length));
        fi.orgTable = QByteArray(f[i].org_table, int(f[i].org_table_length));
        fi.database = QByteArray(f[i].db, int(f[i].db_length));
        fi.type = int(f[i].type);
        fi.flags = f[i].flags;
        fi.length = f[i].length;
        fi.charsetnr = f[i].charsetnr;
        fi.decimals = f[i].decimals;
        fields.push_back(std::move(fi));
    }
    return fields;
}

MySQLCommunityServer::MySQLCommunityServer() : d(std::make_unique<Impl>()) {
    initLibrary();
    d->escaper = mysql_init(nullptr);
    if (d->escaper) d->escaper->charset = mariadb_get_charset_by_name("utf8mb4");
}

MySQLCommunityServer::~MySQLCommunityServer() {
    d->closeNow();
    if (d->escaper) mysql_close(d->escaper);
}

std::shared_ptr<MySQLCommunityServer> MySQLCommunityServer::create() {
    return std::shared_ptr<MySQLCommunityServer>(new MySQLCommunityServer());
}

QString connectRefusal(const QString& host, int port, const QString& user, const QString& password,
                       const QString& database, const QString& socketPath) {
    for (QChar ch : host) {
        if (ch == u'=' || ch == u';' || ch == u'/' || ch.isSpace() || ch.category() == QChar::Other_Control)
            return QStringLiteral("The host is not a host name or address: it may hold no \"=\", \";\", \"/\", "
                                  "blank or control character.");
    }
    if (port < 1 || port > 65535) return QStringLiteral("The port must be a number from 1 to 65535.");
    const std::pair<const QString*, const char*> texts[] = {
        {&user, "user name"}, {&password, "password"}, {&database, "database name"}, {&socketPath, "socket path"}};
    for (const auto& [text, what] : texts)
        if (text->contains(QChar(0)))
            return QStringLiteral("The %1 may not hold a NUL character.").arg(QLatin1String(what));
    return {};
}

bool MySQLCommunityServer::Connect() {
    Turn turn(*d, mainThreadDeadline(mainThreadLimitSeconds));
    if (!turn.held()) {
        d->connectError = 0;
        d->connectMessage = busyText();
        return false;
    }
    {
        std::lock_guard lock(d->m);
        d->closeRequested = false;
    }
    d->closeNow();
    const QString refusal = connectRefusal(Host, Port, UserName, Password, DatabaseName, socketPath);
    if (!refusal.isEmpty()) {
        d->connectError = CR_CONNECTION_ERROR;
        d->connectMessage = refusal;
        return false;
    }
    d->mysql = mysql_init(nullptr);
    if (!d->mysql) {
        d->connectError = CR_OUT_OF_MEMORY;
        d->connectMessage = QStringLiteral("Out of memory");
        return false;
    }
    unsigned timeout = connectTimeoutSeconds;
    mysql_options(d->mysql, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
    mysql_options(d->mysql, MYSQL_SET_CHARSET_NAME, characterSet.constData());
    // The program never asks the server to read files from this machine.
    my_bool localInfile = 0;
    mysql_options(d->mysql, MYSQL_OPT_LOCAL_INFILE, &localInfile);
    // Plugins (the authentication methods a server may ask for) come only from the connector's own
    // folder: no setting of the environment moves it. No default authentication plugin is set, so
    // the server's choice is taken from that folder too.
    mysql_options(d->mysql, MYSQL_PLUGIN_DIR, MARIADB_PLUGINDIR);
    if (tlsWhenOffered) mysql_ssl_set(d->mysql, nullptr, nullptr, nullptr, nullptr, nullptr);
    // The connect runs in steps, so that a cut can end it while the server says nothing (see
    // connectCuttable). Later calls block as they would without it.
    size_t connectStack = kConnectStackBytes;
    mysql_options(d->mysql, MYSQL_OPT_NONBLOCK, &connectStack);

    QByteArray host = Host.toUtf8();
    QByteArray user = UserName.toUtf8();
    QByteArray pass = Password.toUtf8();
    QByteArray db = DatabaseName.toUtf8();
    QByteArray sock = socketPath.toUtf8();
    // Found rows instead of changed rows: an UPDATE that matched its row but changed nothing
    // still counts as done, and one that matched nothing is told apart from it.
    unsigned long flags = CLIENT_FOUND_ROWS | CLIENT_MULTI_RESULTS;
    {
        std::lock_guard lock(d->cutMutex);
        d->cutDone = false;
        d->connecting = true;
    }
    const bool ok = connectCuttable(*d, host.isEmpty() ? nullptr : host.constData(), user.constData(), pass.constData(),
                                    db.isEmpty() ? nullptr : db.constData(), unsigned(Port),
                                    sock.isEmpty() ? nullptr : sock.constData(), flags);
    {
        std::lock_guard lock(d->cutMutex);
        d->connecting = false;
    }
    if (!ok || d->cutDone) {
        if (d->cutDone) {
            d->connectError = CR_SERVER_LOST;
            d->connectMessage = QStringLiteral("The connection was cut before the server answered.");
        } else {
            d->connectError = int(mysql_errno(d->mysql));
            d->connectMessage = QString::fromUtf8(mysql_error(d->mysql));
        }
        d->closeNow();
        return false;
    }
    d->connected = true;
    {
        std::lock_guard lock(d->cutMutex);
        d->cutSocket = int(mysql_get_socket(d->mysql));
        struct stat st {};
        d->cutInode = d->cutSocket >= 0 && ::fstat(d->cutSocket, &st) == 0 ? st.st_ino : 0;
    }
    ++d->session;
    d->connectError = 0;
    d->connectMessage.clear();
    d->syncEscaper();
    return true;
}

void MySQLCommunityServer::Close() {
    std::unique_lock lock(d->m);
    if (d->serving != d->nextTicket) {
        // A statement is running: it keeps the session until it ends, then the last turn closes.
        d->closeRequested = true;
        return;
    }
    d->closeNow();
}

bool MySQLCommunityServer::isConnected() const {
    std::lock_guard lock(d->m);
    return d->connected && !d->closeRequested;
}

std::shared_ptr<MySQLCommunityServer> MySQLCommunityServer::sibling() const {
    auto other = twin();
    if (!other->Connect()) return nullptr;
    return other;
}

std::shared_ptr<MySQLCommunityServer> MySQLCommunityServer::twin() const {
    auto other = create();
    other->Host = Host;
    other->Port = Port;
    other->UserName = UserName;
    other->Password = Password;
    other->DatabaseName = DatabaseName;
    other->socketPath = socketPath;
    other->characterSet = characterSet;
    other->connectTimeoutSeconds = connectTimeoutSeconds;
    other->tlsWhenOffered = tlsWhenOffered;
    other->mainThreadLimitSeconds = mainThreadLimitSeconds;
    return other;
}

int MySQLCommunityServer::ErrorCode() const { return d->connectError; }
QString MySQLCommunityServer::ErrorMessage() const { return d->connectMessage; }

namespace {

using OnFields = std::function<void(const std::vector<FieldInfo>&)>;
using OnRow = std::function<bool(const char* const* values, const unsigned long* lengths)>;

// One statement's exchange with the server, in its caller's turn. Every result is read to its
// end, so the session is never left out of sync. The first result's columns go to onFields and
// its rows to onRow, which returns false to stop taking them (the rest are read and dropped);
// onFirstRead follows once that result has been read whole without an error. Rows of later
// results are dropped. A call whose deadline passed is ended by its watch, and says so.
Outcome exchange(MySQLCommunityServer::Impl& d, const Deadline& deadline, unsigned limitSeconds, QByteArrayView sql,
                 const OnFields& onFields, const OnRow& onRow, const std::function<void()>& onFirstRead) {
    MYSQL* m = d.mysql;
    Outcome out;
    Watch watch(d, deadline);
    const auto takeError = [&] {
        out.ok = false;
        out.errorCode = mysql_errno(m);
        out.errorText = QString::fromUtf8(mysql_error(m));
    };
    if (mysql_real_query(m, sql.data(), static_cast<unsigned long>(sql.size())) != 0) {
        takeError();
    } else {
        out.ok = true;
        bool first = true;
        for (;;) {
            if (mysql_field_count(m) > 0) {
                MYSQL_RES* res = mysql_use_result(m);
                if (!res) {
                    takeError();
                } else {
                    bool wanted = first;
                    if (first && onFields) onFields(fieldInfos(res));
                    while (MYSQL_ROW row = mysql_fetch_row(res)) {
                        if (!wanted) {
                            d.heard();
                            continue;
                        }
                        if (!d.hand(onRow, row, mysql_fetch_lengths(res))) wanted = false;
                    }
                    if (mysql_errno(m)) takeError();
                    mysql_free_result(res);
                    if (first && out.ok && onFirstRead) onFirstRead();
                }
            } else if (first) {
                out.affectedRows = mysql_affected_rows(m);
                out.changedRows = changedRows(sql, mysql_info(m), out.affectedRows);
                out.insertId = mysql_insert_id(m);
            }
            if (first) out.warnings = mysql_warning_count(m);
            first = false;
            const int next = mysql_next_result(m);
            if (next > 0) {
                if (out.ok) takeError();
                break;
            }
            if (next < 0) break;
        }
    }
    // What the connector says about a socket shut under it is replaced by the reason.
    if (watch.ended()) return failure(CR_SERVER_LOST, noAnswerText(limitSeconds));
    d.syncEscaper();
    return out;
}

} // namespace

Outcome MySQLCommunityServer::run(QByteArrayView sql) {
    const Deadline deadline = mainThreadDeadline(mainThreadLimitSeconds);
    Turn turn(*d, deadline);
    if (!turn.held()) return failure(0, busyText());
    if (!d->connected || !d->mysql || turn.closing())
        return failure(kNotConnected, QStringLiteral("Not connected to a server"));
    std::vector<FieldInfo> fields;
    std::optional<RowStore> store;
    std::shared_ptr<RecordSet> records;
    Outcome out = exchange(
        *d, deadline, mainThreadLimitSeconds, sql,
        [&](const std::vector<FieldInfo>& f) {
            fields = f;
            store.emplace(int(f.size()));
        },
        [&](const char* const* values, const unsigned long* lengths) {
            store->appendRow(values, lengths);
            return true;
        },
        [&] { records = std::make_shared<RecordSet>(std::move(fields), std::move(*store), weak_from_this()); });
    out.records = std::move(records);
    return out;
}

Outcome MySQLCommunityServer::runStoredBytes(QByteArrayView sql) {
    // One turn for the three statements: no other statement on the session ever reads
    // unconverted rows.
    Turn turn(*d, mainThreadDeadline(mainThreadLimitSeconds));
    if (!turn.held()) return failure(0, busyText());
    Outcome off = run(QByteArrayView("SET character_set_results = NULL"));
    if (!off.ok) return off;
    Outcome out = run(sql);
    const QByteArray restore = "SET character_set_results = " + sessionCharacterSet();
    // It can fail only with the session gone, and the setting with it; the next statement says so.
    (void)run(QByteArrayView(restore));
    return out;
}

QStringList MySQLCommunityServer::TableSchema() {
    QStringList names;
    Outcome o = run(QByteArrayView("SHOW TABLES"));
    if (!o.ok || !o.records) return names;
    const RowStore& rows = o.records->rows();
    for (qsizetype r = 0; r < rows.rowCount(); ++r)
        names << QString::fromUtf8(rows.cell(r, 0).toByteArray());
    return names;
}

Outcome MySQLCommunityServer::InsertRecord(const QString& table, const DatabaseRecord& record) {
    QByteArray sql = "INSERT INTO " + quoteIdentifier(table) + " (";
    QByteArray values;
    bool firstColumn = true;
    for (const auto& [name, value] : record.columns()) {
        if (!firstColumn) {
            sql += ", ";
            values += ", ";
        }
        firstColumn = false;
        sql += quoteIdentifier(QByteArrayView(name));
        values += quoteValue(value);
    }
    sql += ") VALUES (" + values + ")";
    return run(QByteArrayView(sql));
}

Outcome MySQLCommunityServer::runEachRow(QByteArrayView sql, const OnFields& onFields, const OnRow& onRow,
                                         bool storedBytes) {
    const Deadline deadline = mainThreadDeadline(mainThreadLimitSeconds);
    Turn turn(*d, deadline);
    if (!turn.held()) return failure(0, busyText());
    if (storedBytes) {
        Outcome off = run(QByteArrayView("SET character_set_results = NULL"));
        if (!off.ok) return off;
    }
    const Outcome out = !d->connected || !d->mysql || turn.closing()
                            ? failure(kNotConnected, QStringLiteral("Not connected to a server"))
                            : exchange(*d, deadline, mainThreadLimitSeconds, sql, onFields, onRow, nullptr);
    if (storedBytes) {
        const QByteArray restore = "SET character_set_results = " + sessionCharacterSet();
        // It can fail only with the session gone, and the setting with it; the next statement says so.
        (void)run(QByteArrayView(restore));
    }
    return out;
}

Outcome MySQLCommunityServer::runEachRowBinary(QByteArrayView sql,
                                               const std::function<void(const std::vector<FieldInfo>&)>& onFields,
                                               const std::function<bool(const char* const*, const unsigned long*)>& onRow) {
    constexpr unsigned kUnsupportedInPrepare = 1295;  // ER_UNSUPPORTED_PS
    constexpr unsigned kUndeclaredDecimals = 31;      // a DOUBLE column's decimals when it declares none
    const Deadline deadline = mainThreadDeadline(mainThreadLimitSeconds);
    bool asText = false;
    Outcome out = [&]() -> Outcome {
        Turn turn(*d, deadline);
        if (!turn.held()) return failure(0, busyText());
        if (!d->connected || !d->mysql || turn.closing())
            return failure(kNotConnected, QStringLiteral("Not connected to a server"));
        MYSQL_STMT* stmt = mysql_stmt_init(d->mysql);
        if (!stmt) return failure(CR_OUT_OF_MEMORY, QStringLiteral("Out of memory"));
        const std::unique_ptr<MYSQL_STMT, decltype(&mysql_stmt_close)> closer(stmt, &mysql_stmt_close);
        Watch watch(*d, deadline);
        auto stmtFailure = [&] {
            if (watch.ended()) return failure(CR_SERVER_LOST, noAnswerText(mainThreadLimitSeconds));
            // A session lost while rows are read may leave its reason on the connection only.
            if (mysql_stmt_errno(stmt) == 0 && mysql_errno(d->mysql) != 0)
                return failure(mysql_errno(d->mysql), QString::fromUtf8(mysql_error(d->mysql)));
            if (mysql_stmt_errno(stmt) == 0) return failure(CR_SERVER_LOST, QStringLiteral("Lost connection to the server while reading the rows"));
            return failure(mysql_stmt_errno(stmt), QString::fromUtf8(mysql_stmt_error(stmt)));
        };
        if (mysql_stmt_prepare(stmt, sql.data(), static_cast<unsigned long>(sql.size())) != 0) {
            asText = mysql_stmt_errno(stmt) == kUnsupportedInPrepare;
            return stmtFailure();
        }
        if (mysql_stmt_execute(stmt) != 0) return stmtFailure();
        Outcome o;
        o.ok = true;
        const std::unique_ptr<MYSQL_RES, decltype(&mysql_free_result)> meta(mysql_stmt_result_metadata(stmt), &mysql_free_result);
        if (!meta) {
            o.affectedRows = mysql_stmt_affected_rows(stmt);
            o.insertId = mysql_stmt_insert_id(stmt);
            o.warnings = mysql_warning_count(d->mysql);
            d->syncEscaper();
            return o;
        }
        if (onFields) onFields(fieldInfos(meta.get()));
        const unsigned n = mysql_num_fields(meta.get());
        const MYSQL_FIELD* fields = mysql_fetch_fields(meta.get());

        // Integers (but ZEROFILL ones), DOUBLEs without declared decimals and dates come as
        // values and get their text here; every other kind comes as the connector's text.
        enum class Kind { Text, Signed, Unsigned, Double, Date, DateTime };
        std::vector<Kind> kinds(n, Kind::Text);
        std::vector<MYSQL_BIND> binds(n);
        std::vector<QByteArray> texts(n);
        std::vector<unsigned long> length(n);
        std::vector<my_bool> isnull(n), truncated(n);
        std::vector<long long> integers(n);
        std::vector<double> doubles(n);
        std::vector<MYSQL_TIME> times(n);
        for (unsigned c = 0; c < n; ++c) {
            MYSQL_BIND& b = binds[c];
            std::memset(&b, 0, sizeof b);
            b.length = &length[c];
            b.is_null = &isnull[c];
            b.error = &truncated[c];
            const MYSQL_FIELD& f = fields[c];
            switch (f.type) {
            case MYSQL_TYPE_TINY:
            case MYSQL_TYPE_SHORT:
            case MYSQL_TYPE_INT24:
            case MYSQL_TYPE_LONG:
            case MYSQL_TYPE_LONGLONG:
                if (f.flags & ZEROFILL_FLAG) break;
                kinds[c] = (f.flags & UNSIGNED_FLAG) ? Kind::Unsigned : Kind::Signed;
                b.buffer_type = MYSQL_TYPE_LONGLONG;
                b.buffer = &integers[c];
                b.is_unsigned = (f.flags & UNSIGNED_FLAG) != 0;
                break;
            case MYSQL_TYPE_DOUBLE:
                if (f.decimals < kUndeclaredDecimals) break;
                kinds[c] = Kind::Double;
                b.buffer_type = MYSQL_TYPE_DOUBLE;
                b.buffer = &doubles[c];
                break;
            case MYSQL_TYPE_DATE:
                kinds[c] = Kind::Date;
                b.buffer_type = MYSQL_TYPE_DATE;
                b.buffer = &times[c];
                break;
            case MYSQL_TYPE_DATETIME:
            case MYSQL_TYPE_TIMESTAMP:
                kinds[c] = Kind::DateTime;
                b.buffer_type = MYSQL_TYPE_DATETIME;
                b.buffer = &times[c];
                break;
            default:
                break;
            }
            if (kinds[c] == Kind::Text) {
                texts[c].resize(256);
                b.buffer_type = MYSQL_TYPE_STRING;
                b.buffer = texts[c].data();
                b.buffer_length = static_cast<unsigned long>(texts[c].size());
            }
        }
        if (mysql_stmt_bind_result(stmt, binds.data()) != 0) return stmtFailure();

        std::vector<char> scratch(size_t(n) * kValueTextRoom);
        std::vector<const char*> values(n);
        std::vector<unsigned long> lengths(n);
        bool wanted = true;
        for (;;) {
            const int rc = mysql_stmt_fetch(stmt);
            if (rc == MYSQL_NO_DATA) break;
            if (rc == 1) {
                o = stmtFailure();
                break;
            }
            d->heard();
            // Rows after a stop are still read, so the session stays in step.
            if (!wanted) continue;
            bool grown = false;
            for (unsigned c = 0; c < n; ++c) {
                if (isnull[c]) {
                    values[c] = nullptr;
                    lengths[c] = 0;
                    continue;
                }
                char* s = scratch.data() + size_t(c) * kValueTextRoom;
                const MYSQL_TIME& t = times[c];
                int made = 0;
                switch (kinds[c]) {
                case Kind::Text:
                    if (length[c] > binds[c].buffer_length) {
                        // A value longer than any before it: the rest of it, then room for it from now on.
                        texts[c].resize(qsizetype(length[c]));
                        MYSQL_BIND whole = binds[c];
                        whole.buffer = texts[c].data();
                        whole.buffer_length = length[c];
                        if (mysql_stmt_fetch_column(stmt, &whole, c, 0) != 0) {
                            o = stmtFailure();
                            wanted = false;
                        }
                        binds[c].buffer = texts[c].data();
                        binds[c].buffer_length = length[c];
                        grown = true;
                    }
                    values[c] = texts[c].constData();
                    lengths[c] = length[c];
                    continue;
                case Kind::Signed: made = integerText(integers[c], s); break;
                case Kind::Unsigned: made = unsignedText(static_cast<unsigned long long>(integers[c]), s); break;
                case Kind::Double: made = doubleText(doubles[c], s); break;
                case Kind::Date: made = dateText(t.year, t.month, t.day, s); break;
                case Kind::DateTime:
                    made = dateTimeText(t.year, t.month, t.day, t.hour, t.minute, t.second, t.second_part, fields[c].decimals, s);
                    break;
                }
                values[c] = s;
                lengths[c] = static_cast<unsigned long>(made);
            }
            if (grown && mysql_stmt_bind_result(stmt, binds.data()) != 0) {
                o = stmtFailure();
                wanted = false;
            }
            if (wanted && !d->hand(onRow, values.data(), lengths.data())) wanted = false;
        }
        if (watch.ended()) return failure(CR_SERVER_LOST, noAnswerText(mainThreadLimitSeconds));
        o.warnings = mysql_warning_count(d->mysql);
        d->syncEscaper();
        return o;
    }();
    if (asText) return runEachRow(sql, onFields, onRow);
    return out;
}

bool MySQLCommunityServer::inTransaction() {
    Turn turn(*d, mainThreadDeadline(mainThreadLimitSeconds));
    if (!turn.held() || !d->connected || !d->mysql) return false;
    return d->mysql->server_status & SERVER_STATUS_IN_TRANS;
}

QByteArray MySQLCommunityServer::sessionCharacterSet() {
    std::lock_guard lock(d->escapeMutex);
    if (d->escaper && d->escaper->charset && d->escaper->charset->csname) return QByteArray(d->escaper->charset->csname);
    return characterSet;
}

QString MySQLCommunityServer::serverVersion() {
    Turn turn(*d, mainThreadDeadline(mainThreadLimitSeconds));
    if (!turn.held() || !d->connected || !d->mysql) return {};
    return QString::fromUtf8(mysql_get_server_info(d->mysql));
}

bool MySQLCommunityServer::ping() {
    const Deadline deadline = mainThreadDeadline(mainThreadLimitSeconds);
    Turn turn(*d, deadline);
    if (!turn.held() || !d->connected || !d->mysql || turn.closing()) return false;
    Watch watch(*d, deadline);
    const bool answered = mysql_ping(d->mysql) == 0;
    return !watch.ended() && answered;
}

unsigned long MySQLCommunityServer::threadId() {
    Turn turn(*d, mainThreadDeadline(mainThreadLimitSeconds));
    if (!turn.held() || !d->connected || !d->mysql) return 0;
    return mysql_thread_id(d->mysql);
}

bool MySQLCommunityServer::cut() {
    std::lock_guard lock(d->cutMutex);
    if (d->connecting) {
        // The connecting thread ends its connect itself at its next look.
        d->cutDone = true;
        return true;
    }
    if (d->cutSocket < 0) return false;
    struct stat st {};
    if (::fstat(d->cutSocket, &st) != 0 || !S_ISSOCK(st.st_mode) || st.st_ino != d->cutInode) return false;
    // Marked first: the call that the shutdown wakes must find its session cut when it ends.
    d->cutDone = true;
    ::shutdown(d->cutSocket, SHUT_RDWR);
    return true;
}

bool MySQLCommunityServer::waitingOnServer() const {
    if (d->handing.load(std::memory_order_relaxed)) return false;
    std::lock_guard lock(d->m);
    return d->serving != d->nextTicket;
}

quint64 MySQLCommunityServer::answers() const { return d->answers.load(std::memory_order_relaxed); }

bool MySQLCommunityServer::setCharacterSet(const QByteArray& name) {
    const Deadline deadline = mainThreadDeadline(mainThreadLimitSeconds);
    Turn turn(*d, deadline);
    if (!turn.held()) return false;
    characterSet = name;
    if (!d->connected || !d->mysql) return true;
    Watch watch(*d, deadline);
    bool ok = mysql_set_character_set(d->mysql, name.constData()) == 0;
    if (watch.ended()) return false;
    d->syncEscaper();
    return ok;
}

} // namespace varo
