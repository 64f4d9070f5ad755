#pragma once
// The content SELECT: "Select * from " and the table, the WHERE text of the search, the ORDER
// BY text of the sort window and the LIMIT clause that the paging command and the row-limit
// preference choose.
#include "platform/mysqlserver.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace varo {

// One-shot requests of the paging commands; the load clears the one it consumes.
struct PagingFlags {
    bool gettingall = false;    // "Show All"
    bool gettinglastk = false;  // the last-N button
    bool limitingrows = false;  // "Get": the range typed into the paging fields
};

// The texts of the paging fields: "Limit returned row count:" and "Starting at:".
struct PagingFields {
    QString rowCount = QStringLiteral("1000");  // EditField3
    QString start;                               // EditField4
};

// The row-limit preferences ("Limit Query Result", "Query limit").
struct RowLimit {
    bool limitqueryresult = true;
    qint32 querylimit = 1000;
    // Taken from Prefsmodule.
    static RowLimit fromPreferences();
    // N of the last-N button: querylimit while the limit is on, else 1000.
    qint32 lastN() const { return limitqueryresult ? querylimit : 1000; }
};

// The number a field's text reads as: leading blanks skipped, an optional sign and the digits
// that follow; a fraction is dropped; a text that does not begin with a number reads as 0.
qint64 readsAsNumber(const QString& text);

// The little arrows beside the paging fields: the start moves by the row count. Up has no upper
// bound; Down leaves the start as it is when it would go below 0. Neither loads rows.
PagingFields pagingUp(const PagingFields& fields);
PagingFields pagingDown(const PagingFields& fields);

// "Get": refused (nothing) when the row count reads as 0, with the message the page shows;
// otherwise the fields to load from, a start that is no number written as "0".
inline const QString kNoRowCountMessage = QStringLiteral("You need to specify a number of rows to return.");
std::optional<PagingFields> getRange(const PagingFields& fields);

// "Select count(*) from " and the table: the row count of the last-N rule.
QByteArray rowCountStatement(const QString& table);

// How a load chose its rows.
struct LimitChoice {
    enum class Rule { None, LastN, Range } rule = Rule::None;
    QByteArray clause;                       // empty, " LIMIT S,N" or " LIMIT R"
    std::optional<PagingFields> writeFields; // the fields the last-N rule writes back
    bool needsCount = false;                 // the last-N rule: the clause waits for the count
    qint64 n = 0;                            // N of the last-N rule
};

// Picks the rule by the first that holds: a WHERE text (no limit), Show All, last N, the range,
// the limit preference (last N), none. The flag of the rule that wins is cleared.
LimitChoice chooseLimit(bool hasWhere, PagingFlags& flags, const PagingFields& fields, const RowLimit& limit);

// The last-N clause for a table of `count` rows (nothing when the count could not be had: the
// whole table loads and the fields stay): start = count - N when count > N, else 0.
void applyRowCount(LimitChoice& choice, std::optional<qint64> count);

// The range rule: R rows from S; R of 0 gives no clause.
QByteArray rangeClause(const PagingFields& fields);

// The whole statement: the parts in this order, with nothing between them. selectlist is "*"
// but for a table with fields that "*" leaves out, which it names one by one.
QByteArray contentSelect(const QString& table, QByteArrayView wheretext, QByteArrayView ordertext,
                         QByteArrayView limitClause, QByteArrayView selectlist = "*");

// The content SELECT of one load, with the paging-field texts it leaves behind.
struct ContentSelect {
    QByteArray statement;
    LimitChoice limit;
    PagingFields fields;  // the fields after the load (written by the last-N rule)
};

// Chooses the limit (running the row count on db, on the calling thread, when the last-N rule
// needs it) and builds the statement. `flags` loses the one-shot flag that was consumed.
ContentSelect buildContentSelect(MySQLCommunityServer& db, const QString& table, QByteArrayView wheretext,
                                 QByteArrayView ordertext, PagingFlags& flags, const PagingFields& fields,
                                 const RowLimit& limit);

// The row count of a table, or nothing when the statement failed or gave no row.
std::optional<qint64> tableRowCount(MySQLCommunityServer& db, const QString& table);

} // namespace varo
