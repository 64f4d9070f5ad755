#include "content/contentquery.h"

#include "app/connectionfavorite.h"
#include "platform/encodings.h"

namespace varo {

QString ContentQuery::text() const {
    // Names and the values' literals are written in the session's character set, UTF-8;
    // a value in another set goes as hexadecimal.
    return QString::fromUtf8(statement);
}

ContentQuery makeContentQuery(const QByteArray& statement, const QString& encodingName, const QString& table,
                              const QList<SearchRow>& search, const QList<SortKey>& order,
                              const LimitChoice& limit, const PagingFields& fieldsAfterLoad) {
    ContentQuery q;
    q.statement = statement;
    q.encodingName = encodingName;
    q.table = table;
    q.order = order;
    for (qsizetype n = 0; n < search.size(); ++n)
        if (n == 0 || !search[n].field.isEmpty()) q.search << search[n];
    if (!limit.clause.isEmpty()) {
        if (limit.rule == LimitChoice::Rule::LastN) {
            q.paging = fieldsAfterLoad;
        } else {
            // The range rule: R rows from S, with S written as the start even where the clause
            // left it out.
            const qint64 s = readsAsNumber(fieldsAfterLoad.start);
            q.paging = PagingFields{QString::number(readsAsNumber(fieldsAfterLoad.rowCount)),
                                    QString::number(s > 0 ? s : 0)};
        }
    }
    return q;
}

RestoredQuery restoreContentQuery(const ContentQuery& query) {
    RestoredQuery r;
    r.table = query.table;
    r.rows = query.search;
    for (qsizetype n = 1; n < r.rows.size(); ++n) {
        if (r.rows[n].conjunction.compare(QLatin1StringView("OR"), Qt::CaseInsensitive) == 0) {
            r.conjunction = QStringLiteral("OR");
            break;
        }
    }
    for (SearchRow& row : r.rows) row.conjunction = r.conjunction;
    r.paging = query.paging;
    return r;
}

QString contentQueryFavorite(const QString& name, const QString& query) {
    QString q = query;
    q.replace(QChar(13), QChar(u' '));
    q.remove(QChar(10));
    return ConnectionFavorite::join({name, q});
}

} // namespace varo
