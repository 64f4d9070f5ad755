#pragma once
#include "platform/recordset.h"

#include <QByteArrayView>

#include <memory>
#include <optional>
#include <vector>

namespace varo {

class MySQLCommunityServer;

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

} // namespace varo
