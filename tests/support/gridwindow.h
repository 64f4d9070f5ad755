#pragma once
// Window tests of the content grid share these: a main window on a sandbox database whose grid
// shows a table as a content load leaves it (with grid editing attached), the pixel middle of a
// cell, and a read through another session.
#include "content/contentgrid.h"
#include "content/contentselect.h"
#include "content/fieldschema.h"
#include "content/ui/gridediting.h"
#include "controls/ui/listboxcanvas.h"
#include "mainwindow/ui/tablebrowser.h"
#include "support/connectedwindow.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QTest>

#include <functional>

namespace varo::test {

// Fills w's grid with table's fields and rows, as a content load does.
inline void loadIntoGrid(TableBrowser& w, const QString& table) {
    const FieldSchemaLoad schema = loadFieldSchema(w.mysqldb, table, 836);
    if (!schema.ok) qFatal("no schema: %s", qPrintable(schema.errorText));
    listboxcanvasClass* g = w.Contentlistbox;
    setUpGridColumns(*g, schema);
    w.contentprimkeyname = schema.contentprimkeyname;
    w.contentprimcolumn = schema.contentprimcolumn;
    // As the content load reads them: the bytes the table stores.
    const Outcome o = w.mysqldb->runStoredBytes(QByteArrayView(contentSelect(table, {}, {}, {})));
    ContentResult result;
    result.ok = o.ok;
    result.fields = o.records->fields();
    result.rows = o.records->shareRows();
    fillGrid(*g, result);
    ContentGridEditing::of(w)->recalibratescrollbar(g->listcount());
    g->update();
}

// A shown, active main window on database with grid editing (and whatever attach adds) attached
// and table chosen and loaded into the grid.
inline Window gridWindow(const QString& database, const QString& table,
                         const std::function<void(TableBrowser&)>& attach = {}) {
    Window w = connectedWindow(database);
    attachGridEditing(*w);
    if (attach) attach(*w);
    w->show();
    w->activateWindow();
    if (!QTest::qWaitForWindowActive(w.get())) qWarning("the window did not become active");
    {
        const QSignalBlocker quiet(w->PopupMenu1);
        w->PopupMenu1->addItem(table);
        w->PopupMenu1->setCurrentIndex(w->PopupMenu1->count() - 1);
    }
    loadIntoGrid(*w, table);
    return w;
}

// The middle of a cell in the grid's pixels.
inline QPoint cellAt(TableBrowser& w, int row, int column) {
    listboxcanvasClass* g = w.Contentlistbox;
    int x = 0;
    for (int c = g->scrollpositionX; c < column; ++c)
        if (g->shown(c)) x += g->columnrecord(c).widthactual;
    return {x + g->columnrecord(column).widthactual / 2, 16 + (row - g->scrollposition) * 18 + 9};
}

// The first cell of what sql gives on session, "<null>" for NULL, "<none>" without a row.
inline QString storedValue(MySQLCommunityServer& session, const QString& sql) {
    const Outcome o = session.run(sql);
    if (!o.ok || !o.records || o.records->RecordCount() == 0) return QStringLiteral("<none>");
    return o.records->rows().isNull(0, 0) ? QStringLiteral("<null>") : QString::fromUtf8(o.records->rows().cell(0, 0));
}

} // namespace varo::test
