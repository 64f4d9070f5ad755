#pragma once
// Waits for a condition in place of fixed sleeps: a test on a busy machine (or under the
// sanitizers) must neither fail because a sleep was too short nor pass because one was long.
#include "platform/mysqlserver.h"
#include "platform/ticks.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QString>
#include <QTest>

#include <unistd.h>

namespace varo::test {

// The generous limit of every wait: reached only when the awaited thing never comes.
inline constexpr int kPatienceMs = 30000;

// Delivers what the event loop holds now (posted events, queued calls and signals, zero-time
// timers, deferred deletes) and what those post in turn, so that work already handed to the
// loop is known done, without waiting for anything that has yet to happen.
inline void handlePendingEvents() {
    for (int round = 0; round < 10; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

// Whether a session of the server runs sql right now, as another session sees it.
inline bool serverRuns(MySQLCommunityServer& observer, const QString& sql) {
    const Outcome o = observer.run("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE INFO = " +
                                   QString::fromUtf8(observer.quoteString(sql)));
    return o.ok && o.records && o.records->RecordCount() > 0 && o.records->rows().cell(0, 0) != "0";
}

// Spins the event loop until the server runs sql (true) or the patience runs out (false).
inline bool waitUntilServerRuns(MySQLCommunityServer& observer, const QString& sql) {
    return QTest::qWaitFor([&] { return serverRuns(observer, sql); }, kPatienceMs);
}

// Whether a process this one started is still alive (one that has ended and waits to be reaped
// counts as ended): what it would have done, it has done.
inline bool childProcessAlive() {
    const QByteArray self = QByteArray::number(qint64(::getpid()));
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly)) continue;
        const QByteArray line = stat.readAll();
        // "pid (name) state ppid ...": the name may hold blanks and brackets, so read from the last ')'.
        const QList<QByteArray> rest = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (rest.size() > 1 && rest.at(1) == self && rest.at(0) != "Z") return true;
    }
    return false;
}

// Whether the server still has the session of this connection id.
inline bool sessionLives(MySQLCommunityServer& observer, unsigned long id) {
    const Outcome o = observer.run(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = %1").arg(id));
    return !o.ok || !o.records || o.records->RecordCount() == 0 || o.records->rows().cell(0, 0) != "0";
}

// Spins the event loop until the program's clock has moved on by more than ticks since from:
// what a gesture timed by that clock (a click that is no second click, a heading held before it
// moves) needs, however slowly the machine runs.
inline void waitTicksPast(qint64 from, qint64 ticks) {
    (void)QTest::qWaitFor([&] { return Ticks() - from > ticks; }, kPatienceMs);
}

} // namespace varo::test
