#pragma once
// What the connection sheet's window tests share: the messages that would have been shown, new
// main windows the way the application makes them, and the sheet they get.
#include "app/module1core.h"
#include "app/prefsmodule.h"
#include "shell/application.h"
#include "connection/ui/connectionsheet.h"
#include "connection/ui/connectionswindow.h"
#include "connection/ui/logwindow.h"
#include "controls/ui/generalapprovalmodal.h"
#include "mainwindow/ui/tablebrowser.h"
#include "platform/ui/messagebox.h"
#include "support/shown.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

namespace varo::test {

inline void settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

inline void closeEverything() {
    if (connectionswindow* sheet = connectionswindow::existing()) sheet->reject();
    for (TableBrowser* w : TableBrowser::all()) w->close();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<GeneralApprovalModal*>(w)) d->close();
    if (LogWindow* log = LogWindow::existing()) log->close();
    settle();
    settle();
}

// A new main window with its Open handler run and shown, as New Window makes it.
inline TableBrowser* openWindow() {
    TableBrowser* w = App::instance()->newWindow();
    w->show();
    return w;
}

// A new main window handed to the connection subsystem; returns its sheet.
inline connectionswindow* windowWithSheet(TableBrowser*& window) {
    window = openWindow();
    ConnectionModule::needaconnection = false;
    ConnectionModule::createaconnection(window);
    return connectionswindow::existing();
}

inline void fill(QLineEdit* field, const QString& text) {
    field->clear();
    QTest::keyClicks(field, text);
}

// The approval dialog while it is shown, else null; never creates one.
inline GeneralApprovalModal* shownApproval() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<GeneralApprovalModal*>(w); d && d->isVisible()) return d;
    return nullptr;
}

inline void resetConnectionSettings() {
    Prefsmodule.connections = QStringList{QString()};
    Prefsmodule.defaultconnection.clear();
    Prefsmodule.openfirstwindowtofavorite = false;
    Prefsmodule.defaultencoding.clear();
    Prefsmodule.DisplayConnectionLog = false;
    Module1::openedfavoritewindow = false;
    Module1::modalresponse = false;
}

} // namespace varo::test
