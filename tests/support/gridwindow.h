#pragma once
// Window tests of the content grid share these: a main window on a sandbox database whose grid
// shows a table as a content load leaves it (with grid editing attached), the same with the
// content page loading it, a field's grid column and the pixel middle of a cell.
#include "content/contentgrid.h"
#include "content/contentloader.h"
#include "content/gridgestures.h"
#include "content/contentselect.h"
#include "content/fieldschema.h"
#include "content/ui/contentpage.h"
#include "content/ui/gridediting.h"
#include "controls/ui/listboxcanvas.h"
#include "mainwindow/ui/tablebrowser.h"
#include "support/connectedwindow.h"
#include "support/waits.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QTest>

#include <functional>

namespace varo::test {

// Fills w's grid with table's fields and rows, as a content load does.
inline void loadIntoGrid(TableBrowser& w, const QString& table) {
    const FieldSchemaLoad schema = loadFieldSchema(w.mysqldb, table, 836);
    if (!schema.ok) qFatal("no schema: %s", qPrintable(schema.errorText));
    listboxcanvasClass* g = ContentPage::in(w).Contentlistbox();
    setUpGridColumns(*g->change(), schema);
    ContentPage::in(w).setcontentprimkey(schema.contentprimkeyname, schema.contentprimcolumn);
    // As the content load reads them: the bytes the table stores.
    const Outcome o =
        w.mysqldb->runStoredBytes(QByteArrayView(contentSelect(table, {}, {}, {}, QByteArrayView(selectList(schema.schema.get())))));
    ContentResult result;
    result.ok = o.ok;
    result.fields = o.records->fields();
    result.rows = o.records->shareRows();
    fillGrid(*g->change(), result);
    ContentGridEditing::of(w)->recalibratescrollbar(g->listcount());
}

// A shown, active main window on database with grid editing (and whatever attach adds) attached
// and table chosen and loaded into the grid.
inline Window gridWindow(const QString& database, const QString& table,
                         const std::function<void(TableBrowser&)>& attach = {}) {
    Window w = connectedWindow(database);
    attachGridEditing(*w);
    if (attach) attach(*w);
    showActive(*w);
    {
        const QSignalBlocker quiet(ContentPage::in(*w).PopupMenu1());
        ContentPage::in(*w).PopupMenu1()->addItem(table);
        ContentPage::in(*w).PopupMenu1()->setCurrentIndex(ContentPage::in(*w).PopupMenu1()->count() - 1);
    }
    loadIntoGrid(*w, table);
    return w;
}

// Waits for the window's latest content load to deliver; false when it did not end.
inline bool waitLoaded(TableBrowser& w) {
    return QTest::qWaitFor([&] { return !ContentPage::in(w).contentloader()->isLoading(); }, kPatienceMs);
}

// Waits until every worker thread has ended and what they handed to the event loop has been
// delivered: a load given up on has then had every chance to reach the page it must not reach.
inline bool waitWorkersEnded() {
    const bool ended = QTest::qWaitFor([] { return PreemptiveThreadRB::runningCount() == 0; }, kPatienceMs);
    handlePendingEvents();
    return ended;
}

// Waits until a click on w's grid is a first click again, not the second of a double click, by
// the grid's own rule and clock (a test's clicks come faster than a user's).
inline void waitOutDoubleClick(TableBrowser& w) {
    const listboxcanvasData& d = ContentPage::in(w).Contentlistbox()->data();
    (void)QTest::qWaitFor([&] { return !isdoubleclick(Ticks(), d.startclick, d.dclickx, d.dclicky, d.dclickx, d.dclicky); },
                          kPatienceMs);
}

// Chooses table in the chooser, which loads it, and waits for its rows.
inline void choose(TableBrowser& w, const QString& table) {
    ContentPage::in(w).PopupMenu1()->setCurrentIndex(ContentPage::in(w).PopupMenu1()->findText(table));
    if (!waitLoaded(w)) qFatal("the load did not end");
}

// A shown, active main window on database with the grid editing and the content page (and
// whatever attach adds) attached, tables in its chooser and table chosen there, loaded as the
// chooser loads it.
inline Window contentWindow(const QString& database, const QStringList& tables, const QString& table,
                            const std::function<void(TableBrowser&)>& attach = {}) {
    Window w = connectedWindow(database);
    attachGridEditing(*w);
    attachContentPage(*w);
    if (attach) attach(*w);
    showActive(*w);
    {
        const QSignalBlocker quiet(ContentPage::in(*w).PopupMenu1());
        ContentPage::in(*w).PopupMenu1()->addItems(tables);
    }
    choose(*w, table);
    return w;
}

// The grid column of a field.
inline int col(TableBrowser& w, const QString& name) { return ContentPage::in(w).Contentlistbox()->data().myfieldschema->columnOf(name); }

// The middle of a cell in the grid's pixels.
inline QPoint cellAt(TableBrowser& w, int row, int column) {
    listboxcanvasClass* g = ContentPage::in(w).Contentlistbox();
    int x = 0;
    for (int c = g->data().scrollpositionX; c < column; ++c)
        if (g->data().shown(c)) x += g->columnrecord(c).widthactual;
    return {x + g->columnrecord(column).widthactual / 2, 16 + (row - g->data().scrollposition) * 18 + 9};
}

} // namespace varo::test
