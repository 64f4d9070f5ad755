#include "relationships/ui/relationshipspage.h"

#include "app/ui/module1.h"
#include "app/ui/resources.h"
#include "controls/ui/footerbarcanvas.h"
#include "controls/ui/popuplistbox.h"
#include "mainwindow/ui/tablebrowser.h"
#include "platform/errors.h"
#include "platform/ui/messagebox.h"
#include "relationships/relationshipstable.h"
#include "relationships/ui/createrelationship.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>

namespace varo {

namespace {

QuoteValue quoting(MySQLCommunityServer& db) {
    return [&db](QByteArrayView v) { return db.quoteString(v); };
}

} // namespace

// ---- The list and the check for the table (the window's own operations) -------------------------

void TableBrowser::getrelationships() {
    if (!windowopen || !mysqldb) return;
    ListBox1->DeleteAllRows();
    const QString filter = PopupMenu8->currentText();
    MySQLCommunityServer& db = *mysqldb;
    const Outcome o = db.run(QByteArrayView(relationshipsListStatement(filter, quoting(db))));
    // A failed listing (no such table, a lost connection) leaves the list empty and says nothing.
    if (!o.ok || !o.records) return;
    StaticText25->hide();
    RecordSet& rs = *o.records;
    for (rs.MoveFirst(); !rs.isEOF(); rs.MoveNext()) {
        // A table of that name without these columns stops the reload with a nil-object error.
        const ListedAs as = listedAs(filter, rs.Field("table1").StringValue(), rs.Field("table2").StringValue());
        if (as == ListedAs::Omitted) continue;
        const auto cells = listCells(as == ListedAs::Swapped);
        auto text = [&rs](const ListCell& cell) {
            const QString v = rs.Field(cell.column).StringValue();
            return cell.mark ? keyMark(v) : v;
        };
        ListBox1->AddRow({text(cells[0])});
        const int row = ListBox1->ListCount() - 1;
        // Cell 7, the serial, is kept with the row beyond the shown columns.
        for (int c = 1; c < int(cells.size()); ++c) ListBox1->setCell(row, c, text(cells[size_t(c)]));
    }
}

bool TableBrowser::checkforrelationshipstable() {
    MySQLCommunityServer& db = *checked(mysqldb);
    const Outcome o = db.run(QByteArrayView(relationshipsTableCheckStatement(quoting(db))));
    return o.ok && o.records && o.records->RecordCount() > 0;
}

// ---- The page ------------------------------------------------------------------------------------

RelationshipsPage::RelationshipsPage(TableBrowser& window) : QObject(&window), w_(window) {
    setObjectName(QStringLiteral("RelationshipsPage"));
}

RelationshipsPage* RelationshipsPage::of(TableBrowser& window) {
    return window.findChild<RelationshipsPage*>(QStringLiteral("RelationshipsPage"), Qt::FindDirectChildrenOnly);
}

void RelationshipsPage::PopupMenu8_Change() {
    w_.getrelationships();
    w_.StaticText26->setText(QStringLiteral("Count: ") + QString::number(w_.ListBox1->ListCount()));
}

void RelationshipsPage::ListBox1_Open() { w_.ListBox1->parentwindow = &w_; }

void RelationshipsPage::Canvas66_Action() { w_.getrelationships(); }

void RelationshipsPage::Canvas69_Action() {
    popuplistbox* list = w_.ListBox1;
    for (int row = list->ListCount() - 1; row >= 0; --row) {
        if (!list->Selected(row)) continue;
        if (!w_.mysqldb) return;
        MySQLCommunityServer& db = *w_.mysqldb;
        const Outcome o = db.run(QByteArrayView(deleteRelationshipStatement(list->Cell(row, 7), quoting(db))));
        if (!o.ok) continue;
        // The chime sounds whatever "Don't Ding" says.
        playDing(false);
        list->RemoveRow(row);
    }
}

void RelationshipsPage::Canvas68_Action() {
    // Is the window's connection there? A live session answers the ping; only a lost one is
    // connected afresh, so the session (and a statement running on it) is not torn down.
    const ServerPtr db = w_.mysqldb;
    if (!db || !(db->ping() || db->Connect())) {
        MsgBox(QStringLiteral("Please select a database before creating relationships for it."), &w_);
        return;
    }
    const QStringList tables = w_.contentPage() ? w_.contentPage()->tableNames() : QStringList();
    if (tables.isEmpty()) {
        MsgBox(QStringLiteral("No tables exist for which to create relationships. Create your tables first."), &w_);
        return;
    }
    bool found = false;
    for (const QString& table : tables)
        found = found || table.compare(QLatin1String(kRelationshipsTable), Qt::CaseInsensitive) == 0;
    if (!found) {
        const Outcome made = db->SQLExecute(createRelationshipsTableStatement());
        if (!made.ok) return;
    }
    openEditor(QStringLiteral("create"));
    if (Module1::modalresponse) {
        Module1::modalresponse = false;
        w_.getrelationships();
    }
}

void RelationshipsPage::databaseChanged() {
    w_.getrelationships();
    w_.StaticText25->setVisible(!w_.checkforrelationshipstable());
    // As after connecting: the list is read under no filter yet, and the count waits for one.
    w_.StaticText26->setText(QStringLiteral("Count:"));
}

void RelationshipsPage::ListBox1_DoubleClick() { openEditor(QStringLiteral("edit")); }

void RelationshipsPage::openEditor(const QString& task) {
    Module1::pwindow = &w_;
    w_.relationshiptask = task;
    CreateRelationship* editor = CreateRelationship::instance();
    editor->exec();
}

bool RelationshipsPage::eventFilter(QObject* watched, QEvent* event) {
    // A double click anywhere in the list, also below its rows, edits the selected relationship.
    if (watched == w_.ListBox1->viewport() && event->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        ListBox1_DoubleClick();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void attachRelationships(TableBrowser& window) {
    if (RelationshipsPage::of(window)) return;
    auto* page = new RelationshipsPage(window);
    // The user's choice only: the refill of the popup with the table names chooses nothing and
    // must not reload the list.
    QObject::connect(window.PopupMenu8, &QComboBox::activated, page, [page] { page->PopupMenu8_Change(); });
    QObject::connect(window.Canvas66, &FooterBarCanvas::Action, page, [page] { page->Canvas66_Action(); });
    QObject::connect(window.Canvas69, &FooterBarCanvas::Action, page, [page] { page->Canvas69_Action(); });
    QObject::connect(window.Canvas68, &FooterBarCanvas::Action, page, [page] { page->Canvas68_Action(); });
    QObject::connect(window.ListBox1, &popuplistbox::Open, page, [page] { page->ListBox1_Open(); });
    if (window.ListBox1->iamopen) page->ListBox1_Open();
    // The list, and the notice when the database has no relationships table, come with the
    // window's set-up after connecting.
    window.setUpHooks.push_back([&window] {
        window.getrelationships();
        if (!window.checkforrelationshipstable()) window.StaticText25->show();
    });
    // The set-up after connecting lists the relationships itself; a later switch of database
    // must not leave the old database's rows on the page.
    TableBrowser* w = &window;
    window.connectedHooks.push_back([page, w] {
        const QString database = w->mysqldb ? w->mysqldb->DatabaseName : QString();
        if (page->database_ && page->database_->compare(database, Qt::CaseInsensitive) != 0) page->databaseChanged();
        page->database_ = database;
    });
    window.ListBox1->viewport()->installEventFilter(page);
}

} // namespace varo
