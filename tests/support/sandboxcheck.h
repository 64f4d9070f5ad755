#pragma once
// Window tests that need the sandbox fail at once, with the reason, when its settings are missing.
#include "support/sandbox.h"

#include <QString>
#include <QTest>

namespace varo::test {

// Empty when the sandbox's settings are there, else why not.
inline QString sandboxMissing() {
    try {
        SandboxSettings::fromEnvironment();
        return {};
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
}

} // namespace varo::test

#define REQUIRE_SANDBOX()                                          \
    do {                                                           \
        const QString why = varo::test::sandboxMissing();          \
        if (!why.isEmpty()) QFAIL(qPrintable(why));                \
    } while (false)
