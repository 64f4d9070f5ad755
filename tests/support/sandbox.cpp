/*
 * Connects tests to the sandbox server named by environment variables and gives them a database or
 * home folder of their own. The connecting functions share sandboxSession(), which only attempts
 * the login; connectSandbox() turns a failure into an exception and loginSandbox() into null.
 * ScratchDatabase and TempHome set things up in their constructors and undo them in their
 * destructors.
 */
#include "support/sandbox.h"

#include <QCoreApplication>
#include <QDir>
#include <QUuid>

#include <stdexcept>

namespace varo::test {

SandboxSettings SandboxSettings::fromEnvironment() {
    SandboxSettings s;
    s.host = qEnvironmentVariable("VAROMYSQL_TEST_HOST");
    s.port = qEnvironmentVariableIntValue("VAROMYSQL_TEST_PORT");
    s.socket = qEnvironmentVariable("VAROMYSQL_TEST_SOCKET");
    s.user = qEnvironmentVariable("VAROMYSQL_TEST_USER");
    s.password = qEnvironmentVariable("VAROMYSQL_TEST_PASSWORD");
    // An unset or non-numeric port reads as 0, so this catches both. The socket and password may
    // be empty.
    if (s.host.isEmpty() || s.port == 0 || s.user.isEmpty())
        throw std::runtime_error(
            "no sandbox server settings (VAROMYSQL_TEST_*): start it with scripts/sandbox start and "
            "eval its output, or run scripts/test");
    return s;
}

namespace {

// A connection to the sandbox over TCP as user, connect attempted.
ServerPtr sandboxSession(const QString& user, const QString& password, const QString& database) {
    // Just the host and port come from the settings here; the account is the caller's.
    SandboxSettings s = SandboxSettings::fromEnvironment();
    ServerPtr db = MySQLCommunityServer::create();
    db->Host = s.host;
    db->Port = s.port;
    db->UserName = user;
    db->Password = password;
    db->DatabaseName = database;
    (void)db->Connect();  // the callers look at isConnected()
    return db;
}

} // namespace

ServerPtr connectSandbox(const QString& database) {
    SandboxSettings s = SandboxSettings::fromEnvironment();
    ServerPtr db = sandboxSession(s.user, s.password, database);
    if (!db->isConnected())
        throw std::runtime_error(("cannot connect to the sandbox: " + db->ErrorMessage()).toStdString());
    return db;
}

ServerPtr loginSandbox(const QString& user, const QString& password, const QString& database) {
    ServerPtr db = sandboxSession(user, password, database);
    return db->isConnected() ? db : nullptr;
}

ScratchDatabase::ScratchDatabase() {
    // Id128 gives hex digits without braces or dashes, so the name is "varo_t_" and 12 of them, 19
    // characters in all.
    name_ = QStringLiteral("varo_t_%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
    // Stays open for the object's life, as the destructor drops the database through it.
    admin_ = connectSandbox();
    Outcome o = admin_->run("CREATE DATABASE " + QString::fromUtf8(quoteIdentifier(name_)) +
                            " CHARACTER SET utf8mb4");
    if (!o.ok) throw std::runtime_error(("cannot create a scratch database: " + o.errorText).toStdString());
}

ScratchDatabase::~ScratchDatabase() {
    // Tidying only: a database left behind has a name no other test uses.
    if (admin_) (void)admin_->run("DROP DATABASE IF EXISTS " + QString::fromUtf8(quoteIdentifier(name_)));
}

void ScratchDatabase::exec(const QString& sql) const {
    // A new connection for each call, so session variables, temporary tables or an open
    // transaction don't carry over to the next.
    ServerPtr db = connect();
    Outcome o = db->run(sql);
    if (!o.ok) throw std::runtime_error(("statement failed: " + o.errorText + " in " + sql).toStdString());
}

TempHome::TempHome() {
    // qgetenv() returns an empty array for an unset variable as well as an empty one, so being set
    // is remembered separately. All four reads must come before the first qputenv().
    hadHome_ = qEnvironmentVariableIsSet("HOME");
    hadConfig_ = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    oldHome_ = qgetenv("HOME");
    oldConfig_ = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", dir_.path().toUtf8());
    QDir(dir_.path()).mkpath(".config");
    qputenv("XDG_CONFIG_HOME", configDir().toUtf8());
}

TempHome::~TempHome() {
    // Runs before dir_ is destroyed, so the variables no longer name the folder when it is
    // removed.
    if (hadHome_) qputenv("HOME", oldHome_); else qunsetenv("HOME");
    if (hadConfig_) qputenv("XDG_CONFIG_HOME", oldConfig_); else qunsetenv("XDG_CONFIG_HOME");
}

QString TempHome::configDir() const { return dir_.path() + "/.config"; }

} // namespace varo::test
