/*
 * Compares SystemUserName() with the output of id -un, then again while USER and LOGNAME in turn
 * hold a false name.
 */
#include "platform/systemuser.h"

#include <gtest/gtest.h>

#include <QProcess>

using namespace varo;

TEST(SystemUser, IsTheAccountNotTheEnvironment) {
    const QString name = SystemUserName();
    // Cross-check with the system's own answer for the effective user.
    QProcess id;
    id.start(QStringLiteral("id"), {QStringLiteral("-un")});
    ASSERT_TRUE(id.waitForFinished(5000));
    // The output ends in a newline: "ann\n" must become "ann" to match.
    const QString expected = QString::fromLocal8Bit(id.readAllStandardOutput()).trimmed();
    if (expected.isEmpty())
        GTEST_SKIP() << "this account has no name in the user database";
    EXPECT_EQ(name, expected);

    // A different $USER or $LOGNAME changes nothing.
    for (const char* variable : {"USER", "LOGNAME"}) {
        // qgetenv returns an empty array for unset and empty alike; this flag tells them apart
        // when restoring.
        const bool had = qEnvironmentVariableIsSet(variable);
        const QByteArray old = qgetenv(variable);
        qputenv(variable, "somebody-else");
        // EXPECT, unlike ASSERT, does not return on failure, so the variable is still restored.
        EXPECT_EQ(SystemUserName(), expected) << variable;
        if (had)
            qputenv(variable, old);
        else
            qunsetenv(variable);
    }
}
