/*
 * Hooks a window up to the connection handlers: two go into its menu handler table and two onto
 * its own timers, with a dynamic property on the window marking the work as done.
 */
#include "connection/ui/connectionattach.h"

#include "app/ui/tablebrowsermenu.h"
#include "connection/reconnecttimer.h"
#include "mainwindow/ui/tablebrowser.h"

#include <QTimer>

namespace varo::ConnectionModule {

void attachWindow(TableBrowser& window) {
    if (window.property("varoConnectionAttached").toBool()) return;
    window.setProperty("varoConnectionAttached", true);
    TableBrowser* w = &window;
    window.menuHandlers().add(QStringLiteral("FileActivereconnect"), [w] { _FileActivereconnect_Action(*w); });
    window.menuHandlers().add(QStringLiteral("FileSaveConnectiontoFavorites"),
                              [w] { _FileSaveConnectiontoFavorites_Action(*w); });
    // With w as context object, the connection ends when the window is destroyed.
    QObject::connect(window.Timer2, &QTimer::timeout, w, [w] { Timer2_Action(*w); });
    QObject::connect(window.ReconnectSSHTimer, &QTimer::timeout, w, [w] { ReconnectSSHTimer_Action(*w); });
    TableBrowserMenu::instance()->scheduleUpdate();
}

} // namespace varo::ConnectionModule
