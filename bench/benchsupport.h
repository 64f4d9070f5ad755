#pragma once
// What the benchmark programs share: a failure that ends the run, the sandbox connection, a
// database of the run's own, the content benchmark's million-row table, the process's memory
// figures, medians and the verdict line that bench/run prints.
#include "platform/mysqlserver.h"
#include "support/sandbox.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace varo::bench {

// The program's name in its messages.
inline const char*& tool() {
    static const char* name = "bench";
    return name;
}

[[noreturn]] inline void fail(const QString& why) {
    std::fprintf(stderr, "%s: %s\n", tool(), qPrintable(why));
    std::exit(2);
}

inline ServerPtr connect(const QString& database) {
    try {
        return test::connectSandbox(database);
    } catch (const std::exception& e) {
        fail(QString::fromUtf8(e.what()));
    }
}

inline test::SandboxSettings settings() {
    try {
        return test::SandboxSettings::fromEnvironment();
    } catch (const std::exception& e) {
        fail(QString::fromUtf8(e.what()));
    }
}

inline void must(MySQLCommunityServer& db, const QString& sql) {
    const Outcome o = db.run(sql);
    if (!o.ok) fail(o.errorText + "\n  in " + sql);
}

// A database under a name no one else uses, dropped when the object goes.
class BenchDatabase {
public:
    BenchDatabase()
        : name_(QStringLiteral("varo_bench_%1_%2").arg(QCoreApplication::applicationPid()).arg(QDateTime::currentMSecsSinceEpoch())) {
        ServerPtr admin = connect({});
        must(*admin, "CREATE DATABASE " + QString::fromUtf8(quoteIdentifier(name_)));
    }
    ~BenchDatabase() {
        ServerPtr admin = connect({});
        // Tidying only: the name carries the process and the time, so no later run meets it.
        (void)admin->run("DROP DATABASE IF EXISTS " + QString::fromUtf8(quoteIdentifier(name_)));
    }
    const QString& name() const { return name_; }

private:
    QString name_;
};

// The content benchmark's table: integers (one with ten rows to every value), big integers,
// decimals, doubles, a short text, a date, a datetime, a 100-character text and a 100-character
// text that is NULL in 30% of the rows; made on the server, a tenth of the rows a statement.
inline void makeContentTable(MySQLCommunityServer& db, const QString& table, int rows) {
    const QString t = QString::fromUtf8(quoteIdentifier(table));
    must(db, "CREATE TABLE " + t + " ("
             "id INT NOT NULL PRIMARY KEY, n INT NOT NULL, big BIGINT NOT NULL, amount DECIMAL(14,4) NOT NULL, "
             "ratio DOUBLE NOT NULL, code VARCHAR(12) NOT NULL, day DATE NOT NULL, stamp DATETIME NOT NULL, "
             "body TEXT NOT NULL, note TEXT NULL) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4");
    const int step = std::max(1, rows / 10);
    for (int from = 1; from <= rows; from += step) {
        const int to = std::min(rows, from + step - 1);
        must(db, QStringLiteral(
            "INSERT INTO %1 SELECT seq, (seq * 7919) % 100000, "
            // Beyond a million rows a smaller step keeps the big integers within BIGINT.
            "CASE WHEN seq <= 1000000 THEN seq * 9007199254741 + 12345 ELSE seq * 2251799813685 + 12345 END, "
            "(CRC32(seq) % 100000000) / 10000, seq / 3.0, CONCAT('c', HEX(seq * 2654435761 % 4294967296)), "
            "DATE('2000-01-01') + INTERVAL (seq % 9000) DAY, "
            "TIMESTAMP('2000-01-01 00:00:00') + INTERVAL (seq * 37) SECOND, "
            "RPAD(CONCAT(MD5(seq), ' ', seq, ' ', SHA1(seq)), 100, '.'), "
            "IF(seq % 10 < 3, NULL, RPAD(CONCAT('Note ', SHA1(seq), ' ', seq), 100, '-')) FROM seq_%2_to_%3")
            .arg(t).arg(from).arg(to));
    }
}

// A figure of /proc/self/status ("VmHWM:", "VmRSS:") in bytes.
inline qint64 statusBytes(const char* key, const char* file = "/proc/self/status") {
    QFile f(QString::fromLatin1(file));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key)) return line.mid(qsizetype(qstrlen(key))).trimmed().split(' ').first().toLongLong() * 1024;
    return 0;
}

inline double seconds(const QElapsedTimer& clock) { return double(clock.nsecsElapsed()) / 1e9; }

// The mariadb client running sql on database in batch mode, timed as a whole process (start,
// connect, the statements, print to /dev/null, exit); -1 when it failed. The password reaches
// it through MYSQL_PWD, never on its command line.
// quick: the client streams the rows as they come (--quick) rather than holding the result.
inline double clientSeconds(const QString& database, const QByteArray& sql, bool quick = false) {
    const test::SandboxSettings s = settings();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MYSQL_PWD"), s.password);
    QProcess peer;
    peer.setProcessEnvironment(env);
    peer.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    QStringList args{QStringLiteral("--no-defaults"), QStringLiteral("-h"), s.host, QStringLiteral("-P"),
                     QString::number(s.port), QStringLiteral("-u"), s.user, QStringLiteral("-D"), database};
    if (quick) args << QStringLiteral("--quick");
    args << QStringLiteral("-B") << QStringLiteral("-N") << QStringLiteral("-e") << QString::fromUtf8(sql);
    peer.start(QStringLiteral("mariadb"), args);
    peer.waitForFinished(-1);
    const double took = seconds(clock);
    if (peer.exitStatus() != QProcess::NormalExit || peer.exitCode() != 0) {
        std::fprintf(stderr, "%s: the client failed: %s\n", tool(), peer.readAllStandardError().constData());
        return -1;
    }
    return took;
}

inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The line bench/run prints for a figure: "name: value unit (bound: bound unit) ok|over".
inline void verdict(const char* name, double value, const char* unit, double bound) {
    std::printf("%s: %.3f %s (bound: %.1f %s) %s\n", name, value, unit, bound, unit, value <= bound ? "ok" : "over");
    std::fflush(stdout);
}

} // namespace varo::bench
