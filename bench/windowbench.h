#pragma once
// What the benchmarks of whole windows share: the application as the program starts it, its
// preferences in a folder of their own, its messages recorded rather than shown, its passwords
// kept in memory and no sound.
#include "app/prefsmodule.h"
#include "benchsupport.h"
#include "platform/secretstore.h"
#include "shell/application.h"
#include "support/sandbox.h"
#include "support/shown.h"

namespace varo::bench {

class WindowBench {
public:
    WindowBench(const char* name, int& argc, char** argv) : app_((setUp(name), argc), argv) {
        shown_.install();
        SecretStore::replace(makeMemorySecretStore());
        Prefsmodule.dontding = true;
    }
    // Reports on stderr what the windows would have said.
    ~WindowBench() {
        if (!shown_.all().isEmpty()) std::fprintf(stderr, "%s: the windows said: %s\n", tool(), qPrintable(shown_.all()));
    }

private:
    static void setUp(const char* name) {
        tool() = name;
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    }

    test::TempHome home_;
    App app_;
    test::Shown shown_;
};

} // namespace varo::bench
