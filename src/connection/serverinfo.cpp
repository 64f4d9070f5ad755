/*
 * Opens sessions to a server and turns its answers into plain values. sessionTo fills in a new
 * session and connectTo also connects it; the reading functions then send one statement each and
 * hand the Outcome to versionFromAnswer or firstColumnNames. A failed statement becomes 0 for the
 * version but nullopt for a list, so an empty list still means that the server answered.
 */
#include "connection/serverinfo.h"

namespace varo {

double versionNumber(const QString& versionText) {
    qsizetype end = 0;
    while (end < versionText.size()) {
        const char16_t c = versionText.at(end).unicode();
        if (!((c >= u'0' && c <= u'9') || c == u'.')) break;
        ++end;
    }
    QString number = versionText.left(end);
    const qsizetype point = number.indexOf(u'.');
    // For "5.0.77-log" the loop stops at "-", leaving "5.0.77"; the first point stays and the rest
    // "0.77" becomes "077", giving "5.077". A lone "." fails the conversion and gives 0.
    if (point >= 0) number = number.left(point + 1) + number.mid(point + 1).remove(u'.');
    // QString::toDouble reads the C locale's decimal point whatever the user's locale is.
    bool ok = false;
    const double value = number.toDouble(&ok);
    return ok ? value : 0.0;
}

double versionFromAnswer(const Outcome& answer) {
    if (!answer.ok || !answer.records) return 0.0;
    RecordSet& rs = *answer.records;
    // IdxField counts from 1: field 1 is the variable's name and field 2 its value, so an answer
    // with fewer than two fields is turned away before either is read.
    if (rs.RecordCount() == 0 || rs.FieldCount() < 2) return 0.0;
    rs.MoveFirst();
    if (!rs.IdxField(1).StringValue().contains(QLatin1String("version"), Qt::CaseInsensitive)) return 0.0;
    return versionNumber(rs.IdxField(2).StringValue());
}

double readServerVersion(MySQLCommunityServer* server) {
    if (!server) return 0.0;
    return versionFromAnswer(server->SQLSelect("SHOW VARIABLES LIKE " + QString::fromUtf8(server->quoteString(QStringLiteral("version")))));
}

std::optional<QStringList> firstColumnNames(const Outcome& o) {
    if (!o.ok || !o.records) return std::nullopt;
    QStringList names;
    const RowStore& rows = o.records->rows();
    names.reserve(rows.rowCount());
    // Columns of the row store count from 0, unlike IdxField. The rows are read by index, with no
    // MoveFirst needed.
    for (qsizetype r = 0; r < rows.rowCount(); ++r) names << QString::fromUtf8(rows.cell(r, 0).toByteArray());
    return names;
}

std::optional<QStringList> tableNames(MySQLCommunityServer& server) {
    return firstColumnNames(server.SQLSelect(QStringLiteral("SHOW TABLES")));
}

std::optional<QStringList> databaseNames(MySQLCommunityServer& server) {
    return firstColumnNames(server.SQLSelect(QStringLiteral("SHOW DATABASES")));
}

ServerPtr connectTo(const ServerAddress& address, const QString& database) {
    ServerPtr db = sessionTo(address, database);
    // The result is not looked at here: a failed connect still returns the session, which carries
    // the error text.
    db->Connect();
    return db;
}

ServerPtr sessionTo(const ServerAddress& address, const QString& database) {
    ServerPtr db = MySQLCommunityServer::create();
    db->Host = address.host;
    db->Port = address.port;
    db->UserName = address.user;
    db->Password = address.password;
    db->socketPath = address.socketPath;
    db->characterSet = address.characterSet;
    db->connectTimeoutSeconds = address.connectTimeoutSeconds;
    db->DatabaseName = database;
    return db;
}

QString connectedTitle(const QString& user, const QString& host, const QString& database) {
    return user + QLatin1String("  Host: ") + host + QLatin1String(" db: ") + database;
}

QString switchedTitle(const QString& user, const QString& host, const QString& database) {
    return QLatin1String("User: ") + connectedTitle(user, host, database);
}

} // namespace varo
