#pragma once
// The deferred-connect hand-off: a new main window leaves its request here, and the application
// timer serves it on its next tick, outside the window's own Open handler.
#include <QObject>
#include <QPointer>

namespace varo::ConnectionModule {

// The window that asked last; kept after it has been served, replaced by the next request.
inline QPointer<QObject> windowtoconnect;
// A request is waiting.
inline bool needaconnection = false;

} // namespace varo::ConnectionModule
