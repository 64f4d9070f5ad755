#pragma once
// Names in statements. (A string value is quoted by its connection, which knows the session's
// character set and whether backslashes escape: MySQLCommunityServer::quoteString.)
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace varo {

// An identifier in backquotes, an inner backquote doubled. Used for every name the program
// puts into a statement.
QByteArray quoteIdentifier(QByteArrayView name);
inline QByteArray quoteIdentifier(const QString& name) { return quoteIdentifier(QByteArrayView(name.toUtf8())); }

} // namespace varo
