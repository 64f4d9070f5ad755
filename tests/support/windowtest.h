#pragma once
// What the window tests on the sandbox share: preferences in a home of their own, messages and
// beeps recorded instead of shown, the success sound off, a scratch database, and a second
// session on it to read what reached the server. A test class derives from SandboxWindowTest
// after QObject and calls startSandbox() in initTestCase, after REQUIRE_SANDBOX().
#include "app/prefsmodule.h"
#include "platform/mysqlserver.h"
#include "support/sandbox.h"
#include "support/shown.h"

#include <QString>

#include <memory>

namespace varo::test {

// The first cell of what sql gives on session, "<null>" for NULL, "<none>" without a row.
inline QString storedValue(MySQLCommunityServer& session, const QString& sql) {
    const Outcome o = session.run(sql);
    if (!o.ok || !o.records || o.records->RecordCount() == 0) return QStringLiteral("<none>");
    return o.records->rows().isNull(0, 0) ? QStringLiteral("<null>") : QString::fromUtf8(o.records->rows().cell(0, 0));
}

class SandboxWindowTest {
protected:
    void startSandbox() {
        home = std::make_unique<TempHome>();
        shown.install();
        Prefsmodule.dontding = true;
        scratch = std::make_unique<ScratchDatabase>();
        other = scratch->connect();
    }
    // The first cell of what sql gives on the other session (storedValue).
    QString stored(const QString& sql) const { return storedValue(*other, sql); }
    // A table's state on the server as the other session reads it: its CREATE TABLE text
    // ("<none: why>" when it cannot be read) and the CHECKSUM TABLE sum of its rows ("<none>").
    QString createTableText(const QString& table) const {
        const Outcome o = other->run("SHOW CREATE TABLE " + QString::fromUtf8(quoteIdentifier(table)));
        if (!o.ok || !o.records || o.records->RecordCount() < 1) return "<none: " + o.errorText + ">";
        o.records->MoveFirst();
        return o.records->IdxField(2).StringValue();
    }
    QString tableChecksum(const QString& table) const {
        const Outcome o = other->run("CHECKSUM TABLE " + QString::fromUtf8(quoteIdentifier(table)));
        if (!o.ok || !o.records || o.records->RecordCount() < 1) return QStringLiteral("<none>");
        o.records->MoveFirst();
        return o.records->IdxField(2).StringValue();
    }

    std::unique_ptr<TempHome> home;
    std::unique_ptr<ScratchDatabase> scratch;
    ServerPtr other;  // another session on the scratch database
    Shown shown;
};

} // namespace varo::test
