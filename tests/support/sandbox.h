#pragma once
// The test fixture for the private MariaDB server that scripts/test starts.
#include "platform/mysqlserver.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace varo::test {

struct SandboxSettings {
    QString host;
    int port = 0;
    QString socket;
    QString user;
    QString password;
    // Read from VAROMYSQL_TEST_*; throws std::runtime_error telling to run the sandbox when they
    // are missing, so a test that needs the server never passes silently without one.
    static SandboxSettings fromEnvironment();
};

// A new connection to the sandbox over TCP, on `database` when given. Throws when it fails.
ServerPtr connectSandbox(const QString& database = {});
// A connection to the sandbox over TCP as user with password (an account a test made), or null
// when the server refuses the login.
ServerPtr loginSandbox(const QString& user, const QString& password, const QString& database = {});

// A database of the test's own, dropped when the object goes.
class ScratchDatabase {
public:
    ScratchDatabase();
    ~ScratchDatabase();
    ScratchDatabase(const ScratchDatabase&) = delete;
    ScratchDatabase& operator=(const ScratchDatabase&) = delete;

    const QString& name() const { return name_; }
    // A connection whose current database is this one.
    ServerPtr connect() const { return connectSandbox(name_); }
    // Runs sql on a connection of its own and throws with the server's text on failure.
    void exec(const QString& sql) const;

private:
    QString name_;
    ServerPtr admin_;
};

// Points HOME and XDG_CONFIG_HOME at a fresh temporary folder for the object's life.
class TempHome {
public:
    TempHome();
    ~TempHome();
    QString path() const { return dir_.path(); }
    QString configDir() const;

private:
    QTemporaryDir dir_;
    QByteArray oldHome_, oldConfig_;
    bool hadHome_, hadConfig_;
};

} // namespace varo::test
