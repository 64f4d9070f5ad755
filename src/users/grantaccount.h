#pragma once
// Grant, as the add/edit user window runs it on the main window's connection: the account made
// (or, when it exists already, changed only once the user says so), given its privileges at one
// scope, its password set, the privileges flushed; an account made for a grant that gave nothing
// is dropped again. The question is handed in and every message comes back in the outcome, so
// this runs without a window; the window gathers the input and shows the outcome.
#include "users/accounts.h"
#include "users/grantstatements.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace varo {

class MySQLCommunityServer;

namespace grants {

// What the window's controls hold when Grant is pressed.
struct GrantRequest {
    QString user;
    QString password;
    Scope scope = Scope::Server;
    Privileges privileges;
    QString database;    // the chosen database (database, table and column scope)
    QString table;       // the chosen table (column scope)
    QStringList chosen;  // the chosen database, tables or columns, in the order chosen
    AccountName self;    // the account the connection is logged in as
};

// Asks the user whether an account that exists already is to be changed; true goes on.
using Ask = std::function<bool(const QString& question)>;

struct GrantOutcome {
    // What to show, in this order. No message holds the password.
    QStringList messages;
    // The privileges were flushed, so the account list is worth reading again.
    bool flushed = false;
    // Every statement succeeded: the window says so and closes.
    bool granted = false;
    // The connected account itself took the typed password: the window's later connections must
    // log in with it.
    bool ownPasswordChanged = false;
};

GrantOutcome grantAccount(MySQLCommunityServer& db, const GrantRequest& request, const Ask& ask);

// "Privileges successfully granted".
extern const QString kGrantedMessage;

} // namespace grants
} // namespace varo
