#include "connection/ui/connectionsheet.h"

#include "mainwindow/ui/tablebrowser.h"

namespace varo::ConnectionModule {

void createaconnection(TableBrowser* window) {
    (void)window;
}

} // namespace varo::ConnectionModule
