#pragma once
// The platform's event-driven services (the child process, the secret store) need an
// application object with its event loop; one serves the whole test program.
#include <QCoreApplication>

namespace varo::test {

inline QCoreApplication& coreApp() {
    static int argc = 1;
    static char name[] = "test_platform";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app =
        QCoreApplication::instance() ? QCoreApplication::instance() : new QCoreApplication(argc, argv);
    return *app;
}

} // namespace varo::test
