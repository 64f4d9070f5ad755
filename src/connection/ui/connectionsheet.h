#pragma once
#include "connection/connectionmodule.h"

namespace varo {
class TableBrowser;
namespace ConnectionModule {
// Shows the connection sheet over window, waits for it to close, then sets the window up after a
// connect or closes it after Cancel.
void createaconnection(TableBrowser* window);
} // namespace ConnectionModule
} // namespace varo
