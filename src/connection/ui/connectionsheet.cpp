#include "connection/ui/connectionsheet.h"

#include "app/module1core.h"
#include "app/prefsmodule.h"
#include "connection/ui/connectionattach.h"
#include "connection/ui/connectionswindow.h"
#include "controls/ui/footerbarcanvas.h"
#include "mainwindow/ui/tablebrowser.h"
#include "platform/errors.h"
#include "platform/ui/messagebox.h"

#include <QList>
#include <QPointer>
#include <QTimer>

namespace varo::ConnectionModule {

namespace {

// Windows whose turn comes when the sheet, now busy with another opener, has gone.
QList<QPointer<TableBrowser>>& waiting() {
    static QList<QPointer<TableBrowser>> list;
    return list;
}

void serveNextWaiting() {
    while (!waiting().isEmpty()) {
        QPointer<TableBrowser> next = waiting().takeFirst();
        if (next) {
            createaconnection(next);
            return;
        }
    }
}

void waitForSheet(connectionswindow* busy, TableBrowser* window) {
    if (!waiting().contains(window)) waiting().append(window);
    // Called once per busy sheet: each sheet, when it goes, hands over to the next window.
    if (!busy->property("varoServesWaiting").toBool()) {
        busy->setProperty("varoServesWaiting", true);
        QObject::connect(busy, &QObject::destroyed, [] { QTimer::singleShot(0, [] { serveNextWaiting(); }); });
    }
}

// The set-up after the sheet has closed with a connection.
void setUpConnectedWindow(TableBrowser& window) {
    Module1::modalresponse = false;
    window.netconnected = true;
    window.opentheconnection();
    if (QueryPageInterface* query = window.queryPage()) {
        query->loadlast20();
        query->loadqueryfavorites();
    }
    ContentPageInterface* content = window.contentPage();
    if (content) content->chooseEncoding(Prefsmodule.defaultencoding);
    window.windowopen = true;
    if (content) content->showBusy(false);
}

} // namespace

void createaconnection(TableBrowser* window) {
    if (!window) return;
    // One sheet for the whole program: while it serves another opener, this window waits for it.
    if (connectionswindow* busy = connectionswindow::existing()) {
        waitForSheet(busy, window);
        return;
    }
    QPointer<TableBrowser> target(window);
    guarded(QStringLiteral("presenttheconnectionswindow"), [&] {
        attachWindow(*window);
        connectionswindow* sheet = connectionswindow::instance();
        sheet->parentwindow = window;
        // The sheet's answer is read the moment it closes; the window is set up (or closed) once
        // control is back in the event loop, outside the sheet's own handlers.
        QObject::connect(sheet, &QDialog::finished, window, [target] {
            const bool connected = Module1::modalresponse;
            QTimer::singleShot(0, target.data(), [target, connected] {
                if (!target) return;
                if (!connected) {
                    target->close();
                    return;
                }
                guarded(QStringLiteral("presenttheconnectionswindow"), [&] { setUpConnectedWindow(*target); });
            });
        });
        sheet->showAsSheetOf(window);
    });
}

} // namespace varo::ConnectionModule
