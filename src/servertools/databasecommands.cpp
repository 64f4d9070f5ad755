/*
 * Builds the wording for adding and deleting a database, as SQL, as the question before a delete
 * and as the message after a refusal; it keeps no state and sends nothing itself.
 */
#include "servertools/databasecommands.h"

#include "platform/mysqlserver.h"

namespace varo {

QByteArray createDatabaseStatement(const QString& name) {
    return QByteArrayLiteral("CREATE DATABASE IF NOT EXISTS ") + quoteIdentifier(name);
}

QByteArray dropDatabaseStatement(const QString& name) {
    return QByteArrayLiteral("DROP DATABASE IF EXISTS ") + quoteIdentifier(name);
}

QString deleteDatabaseQuestion(const QString& name) {
    return QStringLiteral("Are you sure you want to delete database '") + name + u'\'';
}

QString databaseFailureMessage(DatabaseCommand command, const QString& serverText) {
    // The search is for English words, so a refusal worded otherwise comes back unchanged.
    if (!serverText.contains(QLatin1String("access denied"), Qt::CaseInsensitive)) return serverText;
    return command == DatabaseCommand::Add
               ? QStringLiteral("You do not have the necessary privileges to create a database on this server.")
               : QStringLiteral("You do not have the necessary privileges to delete a database on this server.");
}

} // namespace varo
