/*
 * Prepares a statement on the server's connection and runs it with values bound as raw bytes, once
 * or for many rows in one exchange. prepare builds the object and notes the session it belongs to;
 * execute and executeBulk lay out the bind arrays and pass them to runBound, which talks to the
 * server. prepare, runBound and the destructor each take a Turn before they use the connection.
 */
#include "platform/preparedstatement.h"

#include "platform/mysqlsession.h"

#include <cstring>

namespace varo {

using namespace session;

// Gives null on failure. The caller may pass a null error; otherwise it is filled on both paths,
// with ok set on success.
std::unique_ptr<PreparedStatement> MySQLCommunityServer::prepare(QByteArrayView sql, Outcome* error) {
    const Deadline deadline = mainThreadDeadline(mainThreadLimitSeconds);
    Turn turn(*d, deadline);
    auto refuse = [&](Outcome o) -> std::unique_ptr<PreparedStatement> {
        if (error) *error = std::move(o);
        return nullptr;
    };
    if (!turn.held()) return refuse(failure(0, busyText()));
    if (!d->connected || !d->mysql || turn.closing())
        return refuse(failure(kNotConnected, QStringLiteral("Not connected to a server")));
    MYSQL_STMT* stmt = mysql_stmt_init(d->mysql);
    if (!stmt) return refuse(failure(CR_OUT_OF_MEMORY, QStringLiteral("Out of memory")));
    Watch watch(*d, deadline);
    if (mysql_stmt_prepare(stmt, sql.data(), static_cast<unsigned long>(sql.size())) != 0) {
        // The error is copied out before the close, which frees the statement it is read from.
        Outcome o = failure(mysql_stmt_errno(stmt), QString::fromUtf8(mysql_stmt_error(stmt)));
        mysql_stmt_close(stmt);
        if (watch.ended()) o = failure(CR_SERVER_LOST, noAnswerText(mainThreadLimitSeconds));
        return refuse(std::move(o));
    }
    // A prepare that reported success is still given up if the watch has ended. The handle is
    // closed by hand because no PreparedStatement owns it yet.
    if (watch.ended()) {
        mysql_stmt_close(stmt);
        return refuse(failure(CR_SERVER_LOST, noAnswerText(mainThreadLimitSeconds)));
    }
    std::unique_ptr<PreparedStatement> p(new PreparedStatement());
    // Shared ownership keeps the server object alive for the later runs and for the destructor.
    p->server_ = shared_from_this();
    p->stmt_ = stmt;
    // runBound compares this with the current session to notice a reconnect, after which stmt_
    // belongs to a connection that is gone.
    p->session_ = d->session;
    p->params_ = int(mysql_stmt_param_count(stmt));
    unsigned long caps = 0;
    // The library reports the upper 32 bits of the 64-bit capability flags, so the mask is shifted
    // to match.
    p->bulk_ = mariadb_get_infov(d->mysql, MARIADB_CONNECTION_EXTENDED_SERVER_CAPABILITIES, &caps) == 0 &&
               (caps & (MARIADB_CLIENT_STMT_BULK_OPERATIONS >> 32));
    if (error) {
        *error = Outcome();
        error->ok = true;
    }
    return p;
}

PreparedStatement::~PreparedStatement() {
    if (!stmt_) return;
    auto* stmt = static_cast<MYSQL_STMT*>(stmt_);
    // A statement of a session that has ended was cut loose from it; closing only frees it.
    Turn turn(*server_->d);
    mysql_stmt_close(stmt);
}

Outcome PreparedStatement::execute(const std::vector<std::optional<QByteArrayView>>& values) {
    if (int(values.size()) != params_) return failure(0, QStringLiteral("Wrong number of values for the statement"));
    std::vector<MYSQL_BIND> binds(values.size());
    // Sized in full beforehand because the binds keep pointers into it; growing it later would
    // leave them dangling.
    std::vector<unsigned long> lengths(values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        MYSQL_BIND& b = binds[i];
        std::memset(&b, 0, sizeof b);
        if (!values[i]) {
            b.buffer_type = MYSQL_TYPE_NULL;
            continue;
        }
        b.buffer_type = MYSQL_TYPE_BLOB;
        b.buffer = const_cast<char*>(values[i]->isNull() ? "" : values[i]->data());
        lengths[i] = static_cast<unsigned long>(values[i]->size());
        b.buffer_length = lengths[i];
        b.length = &lengths[i];
    }
    return runBound(binds.data(), 0);
}

Outcome PreparedStatement::executeBulk(qsizetype rows, const std::vector<std::optional<QByteArrayView>>& values) {
    if (!bulk_ || params_ == 0 || rows <= 0 || qsizetype(values.size()) != rows * params_)
        return failure(0, QStringLiteral("Wrong values for a bulk run of the statement"));
    const size_t n = size_t(params_);
    std::vector<MYSQL_BIND> binds(n);
    // Column-wise: per parameter an array of pointers, of lengths and of NULL marks.
    std::vector<const char*> pointers(size_t(rows) * n);
    std::vector<unsigned long> lengths(size_t(rows) * n);
    std::vector<char> indicators(size_t(rows) * n);
    for (size_t i = 0; i < n; ++i) {
        for (qsizetype r = 0; r < rows; ++r) {
            const auto& v = values[size_t(r) * n + i];
            // Turns row order into column order. With 2 parameters and 3 rows, parameter 1 of row
            // 1 is read from values[3] and stored at 1 * 3 + 1 = 4.
            const size_t at = i * size_t(rows) + size_t(r);
            if (!v) {
                pointers[at] = "";
                indicators[at] = STMT_INDICATOR_NULL;
            } else {
                pointers[at] = v->isNull() ? "" : v->data();
                lengths[at] = static_cast<unsigned long>(v->size());
                indicators[at] = STMT_INDICATOR_NONE;
            }
        }
        MYSQL_BIND& b = binds[i];
        std::memset(&b, 0, sizeof b);
        b.buffer_type = MYSQL_TYPE_BLOB;
        b.buffer = &pointers[i * size_t(rows)];
        b.length = &lengths[i * size_t(rows)];
        b.u.indicator = &indicators[i * size_t(rows)];
    }
    return runBound(binds.data(), rows);
}

Outcome PreparedStatement::runBound(void* bindsArg, qsizetype rows) {
    auto* stmt = static_cast<MYSQL_STMT*>(stmt_);
    auto& d = *server_->d;
    const Deadline deadline = mainThreadDeadline(server_->mainThreadLimitSeconds);
    Turn turn(d, deadline);
    if (!turn.held()) return failure(0, busyText());
    if (!d.connected || !d.mysql || turn.closing() || d.session != session_)
        return failure(kNotConnected, QStringLiteral("Not connected to a server"));
    // The array size stays set on the statement between runs, so it is written each time. The 0
    // from execute puts a statement last used in bulk back to a single run.
    unsigned int arraySize = static_cast<unsigned int>(rows);
    mysql_stmt_attr_set(stmt, STMT_ATTR_ARRAY_SIZE, &arraySize);
    auto* binds = static_cast<MYSQL_BIND*>(bindsArg);
    if (params_ > 0 && mysql_stmt_bind_param(stmt, binds) != 0)
        return failure(mysql_stmt_errno(stmt), QString::fromUtf8(mysql_stmt_error(stmt)));
    Watch watch(d, deadline);
    Outcome out;
    if (mysql_stmt_execute(stmt) != 0) {
        out = failure(mysql_stmt_errno(stmt), QString::fromUtf8(mysql_stmt_error(stmt)));
    } else {
        out.ok = true;
        out.affectedRows = mysql_stmt_affected_rows(stmt);
        out.insertId = mysql_stmt_insert_id(stmt);
        out.warnings = mysql_warning_count(d.mysql);
        // A statement that returns rows has them read and dropped, so the session stays in step.
        if (mysql_stmt_field_count(stmt) > 0) {
            while (mysql_stmt_fetch(stmt) == 0) {}
        }
    }
    mysql_stmt_free_result(stmt);
    // This outranks what the library returned, so a run the watch ended is reported as failed even
    // if the execute succeeded.
    if (watch.ended()) return failure(CR_SERVER_LOST, noAnswerText(server_->mainThreadLimitSeconds));
    d.syncEscaper();
    return out;
}

} // namespace varo
