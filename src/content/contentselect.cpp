/*
 * Builds the text of a content SELECT and settles which rows it asks for. chooseLimit picks the
 * rule and clears the flag it used; the range rule has its clause at once, while the last-N rule
 * waits until applyRowCount is given the table's count. contentSelect then joins the parts.
 * buildContentSelect runs these steps in one go on the calling thread, the count included.
 */
#include "content/contentselect.h"

#include "app/prefsmodule.h"

#include <limits>

namespace varo {

RowLimit RowLimit::fromPreferences() {
    return RowLimit{Prefsmodule.limitqueryresult, Prefsmodule.querylimit};
}

qint64 readsAsNumber(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    qint64 value = 0;
    // Only ASCII digits count, as the arithmetic subtracts '0'; isDigit alone would also accept
    // digits of other scripts.
    for (; i < text.size() && text[i].isDigit() && text[i].unicode() < 128; ++i) {
        // Stops with the digits read so far rather than the largest value: nineteen nines read as
        // eighteen nines.
        if (value > (std::numeric_limits<qint64>::max() - 9) / 10) break;  // saturate, never wrap
        value = value * 10 + (text[i].unicode() - u'0');
    }
    return negative ? -value : value;
}

PagingFields pagingUp(const PagingFields& fields) {
    PagingFields f = fields;
    f.start = QString::number(readsAsNumber(fields.start) + readsAsNumber(fields.rowCount));
    return f;
}

PagingFields pagingDown(const PagingFields& fields) {
    PagingFields f = fields;
    const qint64 d = readsAsNumber(fields.start) - readsAsNumber(fields.rowCount);
    // From start 500 with 1000 rows the difference is -500 and the start stays 500; from 1000 it
    // becomes 0.
    if (d >= 0) f.start = QString::number(d);
    return f;
}

std::optional<PagingFields> getRange(const PagingFields& fields) {
    if (readsAsNumber(fields.rowCount) == 0) return std::nullopt;
    PagingFields f = fields;
    // An empty text, letters or "00" read as 0 and become "0"; a negative start is kept, and
    // rangeClause leaves it out.
    if (readsAsNumber(f.start) == 0 && f.start != QLatin1StringView("0")) f.start = QStringLiteral("0");
    return f;
}

QByteArray rowCountStatement(const QString& table) {
    return "Select count(*) from " + quoteIdentifier(table);
}

LimitChoice chooseLimit(bool hasWhere, PagingFlags& flags, const PagingFields& fields, const RowLimit& limit) {
    LimitChoice choice;
    // A search returns before the flags are looked at, so a pending request stays set for a later
    // load.
    if (hasWhere) return choice;
    if (flags.gettingall) {
        flags.gettingall = false;
        return choice;
    }
    if (flags.gettinglastk) {
        flags.gettinglastk = false;
        choice.rule = LimitChoice::Rule::LastN;
        choice.needsCount = true;
        choice.n = limit.lastN();
        return choice;
    }
    if (flags.limitingrows) {
        flags.limitingrows = false;
        choice.rule = LimitChoice::Rule::Range;
        choice.clause = rangeClause(fields);
        return choice;
    }
    if (limit.limitqueryresult) {
        choice.rule = LimitChoice::Rule::LastN;
        choice.needsCount = true;
        choice.n = limit.querylimit;
    }
    return choice;
}

void applyRowCount(LimitChoice& choice, std::optional<qint64> count) {
    if (choice.rule != LimitChoice::Rule::LastN) return;
    choice.needsCount = false;
    if (!count) {
        choice.clause.clear();
        choice.writeFields.reset();
        return;
    }
    // With N 1000, 2500 rows give LIMIT 1500,1000 and 300 rows give LIMIT 0,1000.
    const qint64 start = *count > choice.n ? *count - choice.n : 0;
    choice.clause = " LIMIT " + QByteArray::number(start) + "," + QByteArray::number(choice.n);
    choice.writeFields = PagingFields{QString::number(choice.n), QString::number(start)};
}

QByteArray rangeClause(const PagingFields& fields) {
    const qint64 r = readsAsNumber(fields.rowCount);
    const qint64 s = readsAsNumber(fields.start);
    if (r == 0) return {};
    // A start of 0 or below is left out: 20 rows from 50 give LIMIT 50,20, from 0 LIMIT 20.
    if (s > 0) return " LIMIT " + QByteArray::number(s) + "," + QByteArray::number(r);
    return " LIMIT " + QByteArray::number(r);
}

QByteArray contentSelect(const QString& table, QByteArrayView wheretext, QByteArrayView ordertext,
                         QByteArrayView limitClause, QByteArrayView selectlist) {
    QByteArray sql = "Select " + selectlist.toByteArray() + " from " + quoteIdentifier(table);
    // The parts are joined as they come, so each must bring its own leading blank and be finished
    // SQL; only the table name is quoted here.
    sql += wheretext;
    sql += ordertext;
    sql += limitClause;
    return sql;
}

std::optional<qint64> tableRowCount(MySQLCommunityServer& db, const QString& table) {
    Outcome o = db.run(QByteArrayView(rowCountStatement(table)));
    if (!o.ok || !o.records || o.records->RecordCount() < 1 || o.records->FieldCount() < 1) return std::nullopt;
    return readsAsNumber(QString::fromLatin1(o.records->rows().cell(0, 0)));
}

ContentSelect buildContentSelect(MySQLCommunityServer& db, const QString& table, QByteArrayView wheretext,
                                 QByteArrayView ordertext, PagingFlags& flags, const PagingFields& fields,
                                 const RowLimit& limit) {
    ContentSelect out;
    out.fields = fields;
    out.limit = chooseLimit(!wheretext.isEmpty(), flags, fields, limit);
    if (out.limit.needsCount) applyRowCount(out.limit, tableRowCount(db, table));
    if (out.limit.writeFields) out.fields = *out.limit.writeFields;
    out.statement = contentSelect(table, wheretext, ordertext, QByteArrayView(out.limit.clause));
    return out;
}

} // namespace varo
