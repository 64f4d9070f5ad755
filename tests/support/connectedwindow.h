#pragma once
// Main windows for the window tests: owned by the test, and given their sandbox connection as the
// connect action gives it. Header-only, since only the programs that link the windows use it.
#include "content/ui/contentpage.h"
#include "mainwindow/ui/tablebrowser.h"
#include "support/sandbox.h"

#include <QTest>

#include <memory>

namespace varo::test {

struct WindowDeleter {
    void operator()(TableBrowser* w) const { delete w; }
};
using Window = std::unique_ptr<TableBrowser, WindowDeleter>;

// Gives w a connection to database on the sandbox s, as the connect action gives it; the
// connector's text when it cannot connect, else empty.
inline QString connectToSandbox(TableBrowser& w, const QString& database, const SandboxSettings& s) {
    ServerPtr db = MySQLCommunityServer::create();
    db->Host = w.dbhost = s.host;
    db->Port = w.dbport = s.port;
    db->UserName = w.dbusername = s.user;
    db->Password = w.dbpassword = s.password;
    db->DatabaseName = w.dbname = database;
    if (!db->Connect()) return db->ErrorMessage();
    w.mysqldb = db;
    w.SSH_Localport = 0;
    w.mysqlcurrentuser = s.user + "@" + s.host;
    w.netconnected = true;
    return {};
}

// A window given its connection as the connect action gives it, before the set-up runs.
inline Window connectedWindow(const QString& database) {
    Window w(new TableBrowser);
    // The content page's controls come with the window, as the application attaches them.
    ContentPage::make(*w);
    const QString refused = connectToSandbox(*w, database, SandboxSettings::fromEnvironment());
    if (!refused.isEmpty()) qFatal("cannot connect to the sandbox: %s", qPrintable(refused));
    w->windowopen = true;
    return w;
}

// The set-up after connecting, and the wait for the table names it reads off the main thread.
inline void setUpWindow(TableBrowser& w) {
    w.opentheconnection();
    if (!QTest::qWaitFor([&w] { return !w.tableNamesPending(); }, 30000)) qWarning("the table names never came");
}

// Shows w and makes it the active window, as the user's window is.
inline void showActive(TableBrowser& w) {
    w.show();
    w.activateWindow();
    if (!QTest::qWaitForWindowActive(&w)) qWarning("the window did not become active");
}

} // namespace varo::test
