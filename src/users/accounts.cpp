/*
 * Builds the SQL text that names, drops or gives a new password to an account, and masks the
 * password in messages that come back. Both statements name the account through accountLiteral,
 * which quotes user and host apart and joins them with a bare @. changePasswordStatement picks its
 * syntax by asking passwordSetByAlterUser about the version text. Nothing is run here: the caller
 * sends the statement and passes the error text through withoutSecret before showing it.
 */
#include "users/accounts.h"

#include "platform/mysqlserver.h"

#include <QRegularExpression>

namespace varo {

AccountName splitAccountText(const QString& text) {
    // a@b@localhost gives user a@b and host localhost. Text without an @ is all user name, with an
    // empty host.
    const qsizetype at = text.lastIndexOf(u'@');
    if (at < 0) return {text, {}};
    return {text.left(at), text.mid(at + 1)};
}

QByteArray accountLiteral(MySQLCommunityServer& server, const QString& user, const QString& host) {
    return server.quoteString(user) + '@' + server.quoteString(host);
}

bool passwordSetByAlterUser(const QString& versionText) {
    // The third number may be missing. It then reads as 0, so 5.7 counts as 5.7.0 and gets SET
    // PASSWORD.
    static const QRegularExpression number(QStringLiteral("^(\\d+)\\.(\\d+)\\.?(\\d*)"));
    const QRegularExpressionMatch m = number.match(versionText.trimmed());
    // Must come before the number tests: a MariaDB 10.11 would otherwise pass as a major version
    // above 5.
    if (versionText.contains(QLatin1String("mariadb"), Qt::CaseInsensitive)) return false;
    if (!m.hasMatch()) return true;  // an unknown server is taken as a current one
    const int major = m.captured(1).toInt(), minor = m.captured(2).toInt(), patch = m.captured(3).toInt();
    if (major != 5) return major > 5;
    // 5.7.5 gives false, 5.7.6 gives true.
    return minor > 7 || (minor == 7 && patch >= 6);
}

QByteArray changePasswordStatement(MySQLCommunityServer& server, const QString& versionText, const QString& user,
                                   const QString& host, const QString& password) {
    const QByteArray account = accountLiteral(server, user, host);
    if (passwordSetByAlterUser(versionText)) return "ALTER USER " + account + " IDENTIFIED BY " + server.quoteString(password);
    return "SET PASSWORD FOR " + account + " = PASSWORD(" + server.quoteString(password) + ")";
}

QByteArray dropUserStatement(MySQLCommunityServer& server, const QString& user, const QString& host) {
    return "DROP USER " + accountLiteral(server, user, host);
}

QString withoutSecret(const QString& message, const QString& secret) {
    // An empty search text matches at every position, so replacing it would scatter masks through
    // the whole message.
    if (secret.isEmpty()) return message;
    QString text = message;
    // The server quotes the statement near a fault as it was sent: escaped as the connector
    // escapes a string, or with doubled quotes where the session takes no backslash escapes.
    QString escaped;
    for (const QChar c : secret) {
        switch (c.unicode()) {
        case 0: escaped += QLatin1String("\\0"); break;
        case '\n': escaped += QLatin1String("\\n"); break;
        case '\r': escaped += QLatin1String("\\r"); break;
        case 26: escaped += QLatin1String("\\Z"); break;
        case '\\': case '\'': case '"': escaped += u'\\'; escaped += c; break;
        default: escaped += c;
        }
    }
    const QString doubled = QString(secret).replace(QLatin1String("'"), QLatin1String("''"));
    // The plain form goes last because it can sit inside the other two. For the secret 'x the
    // escaped form is \'x, and masking the plain one first would leave the backslash showing.
    for (const QString& form : {escaped, doubled, secret}) text.replace(form, QStringLiteral("********"));
    return text;
}

} // namespace varo
