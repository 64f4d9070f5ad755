#include "users/grantaccount.h"

#include "platform/mysqlserver.h"

namespace varo::grants {

const QString kGrantedMessage = QStringLiteral("Privileges successfully granted");

namespace {

bool sameText(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// What each of grantStatements' statements grants on, in their order, as a statement names it.
QStringList grantTargets(const GrantRequest& r) {
    const QString database = QString::fromUtf8(quoteIdentifier(r.database));
    switch (r.scope) {
    case Scope::Server: return {QStringLiteral("*.*")};
    case Scope::Database: return {database + QStringLiteral(".*")};
    case Scope::Table: {
        QStringList out;
        for (const QString& table : r.chosen) out << database + u'.' + QString::fromUtf8(quoteIdentifier(table));
        return out;
    }
    case Scope::Column: {
        QStringList columns;
        for (const QString& column : r.chosen) columns << QString::fromUtf8(quoteIdentifier(column));
        return {QStringLiteral("%1 of %2.%3").arg(columns.join(u','), database, QString::fromUtf8(quoteIdentifier(r.table)))};
    }
    }
    return {};
}

// The privileges a statement gives, as the user would read them.
QString privilegeText(const Privileges& p) {
    QString text = p.words.isEmpty() ? QStringLiteral("USAGE") : p.words.join(QStringLiteral(", "));
    if (p.grantOption) text += QStringLiteral(" WITH GRANT OPTION");
    return text;
}

// After a grant that went only part of the way: the account, and what it holds now. Privileges on
// earlier tables are not taken back (a server that went away could not be asked to, and a user
// may well want them), so the message is all that tells of them.
QString partialMessage(const GrantRequest& r, bool created, bool newPassword, bool passwordSet,
                       const QStringList& granted, const QStringList& notGranted) {
    const QString who = r.user + QStringLiteral("@%");
    QString text = !created               ? QStringLiteral("The account %1 now also holds %2 on %3")
                   : r.password.isEmpty() ? QStringLiteral("The account %1 was made without a password. It holds %2 on %3")
                                          : QStringLiteral("The account %1 was made with the password typed here. It holds %2 on %3");
    text = text.arg(who, privilegeText(r.privileges), granted.join(QStringLiteral(", ")));
    if (!notGranted.isEmpty()) text += QStringLiteral(", but not on %1, where the grant failed").arg(notGranted.join(QStringLiteral(", ")));
    text += u'.';
    if (newPassword) text += passwordSet ? QStringLiteral(" It has the password typed here.") : QStringLiteral(" It keeps its old password.");
    return text;
}

} // namespace

GrantOutcome grantAccount(MySQLCommunityServer& db, const GrantRequest& request, const Ask& ask) {
    GrantOutcome out;
    const QString& user = request.user;
    const QString& password = request.password;
    const auto say = [&out](const QString& text) { out.messages << text; };
    // A server's text about a statement that carried the password, with the password masked.
    const auto sayServer = [&](const Outcome& o) { say(withoutSecret(o.errorText, password)); };

    if (sameText(db.DatabaseName, QStringLiteral("Database"))) {
        say(QStringLiteral("Please connect to a database before adding any new users."));
        return out;
    }
    if (request.scope == Scope::Column || request.scope == Scope::Table) {
        // A table scope backed up to the databases still holds tables, but no database to name.
        if (request.database.isEmpty()) {
            say(QStringLiteral("No database has been selected"));
            return out;
        }
        if (request.scope == Scope::Column && request.table.isEmpty()) {
            say(QStringLiteral("No table has been selected"));
            return out;
        }
    }
    const Quote quote = [&db](QByteArrayView v) { return db.quoteString(v); };
    const QByteArray account = accountLiteral(db, user, QStringLiteral("%"));
    const QList<QByteArray> statements =
        grantStatements(request.scope, request.privileges, request.database, request.table, request.chosen, account);
    if (statements.isEmpty()) return out;
    if (user.isEmpty()) {
        // An empty name makes the anonymous account, which any user name from any host matches.
        say(QStringLiteral("Please type a user name."));
        return out;
    }

    // A new account is made first; one that exists is changed only when the user says so.
    bool created = false;
    bool newPassword = false;
    const Outcome made = db.run(QByteArrayView(createUser(account, password, quote)));
    if (made.ok) {
        created = true;
    } else if (made.errorCode == kAccountExists ||
               (made.errorCode == kNoCreateUserPrivilege && db.run(QByteArrayView("SHOW GRANTS FOR " + account)).ok)) {
        const QString who = user + QStringLiteral("@%");
        const QString question =
            password.isEmpty()
                ? QStringLiteral("The account ") + who +
                      QStringLiteral(" exists already. Add the chosen privileges to those it has? Its password stays as it is.")
                : QStringLiteral("The account ") + who +
                      QStringLiteral(" exists already. Add the chosen privileges to those it has and give it the password typed here?");
        if (!ask(question)) return out;
        newPassword = !password.isEmpty();
    } else {
        sayServer(made);
        return out;
    }

    const QStringList targets = grantTargets(request);
    QStringList granted, notGranted;
    int failed = 0;
    for (qsizetype i = 0; i < statements.size(); ++i) {
        const Outcome o = db.run(QByteArrayView(statements.at(i)));
        if (o.ok) {
            granted << targets.value(i);
            continue;
        }
        sayServer(o);
        notGranted << targets.value(i);
        ++failed;
        // Each table is tried; in the other scopes the one statement failed.
        if (request.scope != Scope::Table) break;
    }
    if (failed == statements.size()) {
        // Nothing was granted: an account made for this grant goes again, so nothing changed.
        if (created) {
            const Outcome dropped = db.run(QByteArrayView(dropUserStatement(db, user, QStringLiteral("%"))));
            // The server gone between the two, say: an account with a password and no
            // privileges stays behind, and only this message tells of it.
            if (!dropped.ok)
                say(QStringLiteral("The account %1 was made, but it could not be removed again after the privileges "
                                   "failed (%2). It has the password typed here and no privileges: remove it on the "
                                   "Users page once the server can be reached.")
                        .arg(user + QStringLiteral("@%"), withoutSecret(dropped.errorText, password)));
        }
        return out;
    }
    bool passwordSet = false;
    if (newPassword) {
        const Outcome changed = db.run(QByteArrayView(changePasswordStatement(db, db.serverVersion(), user, QStringLiteral("%"), password)));
        passwordSet = changed.ok;
        if (!changed.ok) sayServer(changed);
        // User names are compared as the server compares them, host names without letter case.
        out.ownPasswordChanged = passwordSet && user == request.self.user && sameText(request.self.host, QStringLiteral("%"));
    }
    const Outcome flushed = db.run(QByteArrayView("FLUSH PRIVILEGES"));
    if (!flushed.ok) sayServer(flushed);
    if (failed > 0 || (newPassword && !passwordSet))
        say(partialMessage(request, created, newPassword, passwordSet, granted, notGranted));
    if (!flushed.ok) return out;
    out.flushed = true;
    out.granted = failed == 0 && (passwordSet || !newPassword);
    return out;
}

} // namespace varo::grants
