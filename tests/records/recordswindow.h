#pragma once
// The record commands' window tests share these: a shown main window on a sandbox database
// with the grid editing, the content page and the record commands attached, the scratch tables
// in its chooser and one of them loaded the way the chooser loads it; and a read through another
// session.
#include "content/contentloader.h"
#include "content/ui/contentpage.h"
#include "content/ui/gridediting.h"
#include "controls/ui/listboxcanvas.h"
#include "mainwindow/ui/tablebrowser.h"
#include "records/ui/recordcommands.h"
#include "support/connectedwindow.h"
#include "support/gridwindow.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QTest>

namespace varo::test {

// Waits for the window's latest content load to deliver.
inline void waitLoaded(TableBrowser& w) {
    if (!QTest::qWaitFor([&] { return !w.contentloader->isLoading(); }, 10000)) qFatal("the load did not end");
}

// Chooses table in the chooser, which loads it, and waits for its rows.
inline void choose(TableBrowser& w, const QString& table) {
    w.PopupMenu1->setCurrentIndex(w.PopupMenu1->findText(table));
    waitLoaded(w);
}

inline Window recordsWindow(const QString& database, const QStringList& tables, const QString& table) {
    Window w = connectedWindow(database);
    attachGridEditing(*w);
    attachContentPage(*w);
    attachRecordCommands(*w);
    w->show();
    w->activateWindow();
    if (!QTest::qWaitForWindowActive(w.get())) qWarning("the window did not become active");
    {
        const QSignalBlocker quiet(w->PopupMenu1);
        w->PopupMenu1->addItems(tables);
    }
    choose(*w, table);
    return w;
}

// The grid column of a field.
inline int col(TableBrowser& w, const QString& name) { return w.Contentlistbox->myfieldschema->columnOf(name); }

} // namespace varo::test
