/*
 * Turns the server's answer to SHOW ENGINES into the list of engines to offer. serverEngines runs
 * the statement and collects Engine and Support of each row; enginesFromRows then filters those
 * pairs without touching the connection, so the rules can be exercised with plain data.
 */
#include "structure/serverengines.h"

namespace varo {

EngineList enginesFromRows(const QList<QPair<QString, QString>>& engineAndSupport) {
    EngineList list;
    for (const auto& [engine, support] : engineAndSupport) {
        const QString s = support.trimmed();
        const bool isDefault = s.compare(QLatin1String("DEFAULT"), Qt::CaseInsensitive) == 0;
        // Rows that say neither YES nor DEFAULT, such as NO or DISABLED, drop out here.
        if (!isDefault && s.compare(QLatin1String("YES"), Qt::CaseInsensitive) != 0) continue;
        const QString name = engine.trimmed();
        if (name.isEmpty() || list.names.contains(name, Qt::CaseInsensitive)) continue;
        // Engines that hold no rows of their own, or only the server's: ALTER TABLE … ENGINE to
        // them fails or turns the table into something else.
        static const QStringList notForConversion{QStringLiteral("SEQUENCE"), QStringLiteral("PERFORMANCE_SCHEMA"),
                                                  QStringLiteral("MRG_MyISAM")};
        if (notForConversion.contains(name, Qt::CaseInsensitive)) continue;
        list.names << name;
        // Set only after the filters above, so defaultEngine is either empty or one of names, in
        // the same spelling.
        if (isDefault && list.defaultEngine.isEmpty()) list.defaultEngine = name;
    }
    return list;
}

std::optional<EngineList> serverEngines(MySQLCommunityServer& db) {
    Outcome o = db.run(QByteArrayView("SHOW ENGINES"));
    if (!o.ok || !o.records) return std::nullopt;
    QList<QPair<QString, QString>> rows;
    RecordSet& rs = *o.records;
    for (rs.MoveFirst(); !rs.isEOF(); rs.MoveNext())
        rows.append({rs.Field("Engine").StringValue(), rs.Field("Support").StringValue()});
    return enginesFromRows(rows);
}

} // namespace varo
