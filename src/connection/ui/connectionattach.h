#pragma once
// What the connection subsystem adds to each main window: the handlers of File > "Active
// reconnect" and File > "Save Connection to Favorites...", and the actions of the window's
// connection monitor (Timer2) and reconnect dialogue (ReconnectSSHTimer).
namespace varo {

class TableBrowser;

// "Active reconnect": brings the window's connection back, through a new ssh for a tunnel.
void _FileActivereconnect_Action(TableBrowser& window);
// The reconnect dialogue with a restarted tunnel's ssh, every 200 ms while it runs.
void ReconnectSSHTimer_Action(TableBrowser& window);
// The connection monitor, every 30 s.
void Timer2_Action(TableBrowser& window);
// "Save Connection to Favorites...": the live connection as a new favourite. Always handled.
bool _FileSaveConnectiontoFavorites_Action(TableBrowser& window);

namespace ConnectionModule {
// Registers the two menu handlers and the two timer actions on window; a second call does
// nothing. The deferred connect calls it for every window it serves; the application may call
// it when it creates a window (App::addWindowAttacher), so the items exist from the start.
void attachWindow(TableBrowser& window);
} // namespace ConnectionModule

} // namespace varo
