#include "platform/filewriter.h"
#include "shell/application.h"

int main(int argc, char** argv) {
    // A file size limit makes a write fail with its reason rather than end the program.
    varo::ignoreFileSizeSignal();
    varo::App app(argc, argv);
    // A second launch while one runs is the system's re-open request to the first.
    if (varo::App::sendReopen()) return 0;
    app.listenForReopen();
    app._Startup();
    return app.exec();
}
