#include "relationships/ui/relationshipspage.h"

#include "app/ui/module1.h"
#include "app/ui/resources.h"
#include "controls/ui/footerbarcanvas.h"
#include "controls/ui/popuplistbox.h"
#include "controls/ui/framecontrols.h"
#include "mainwindow/ui/pagelayout.h"
#include "mainwindow/ui/tablebrowser.h"
#include "platform/errors.h"
#include "platform/ui/interfacelook.h"
#include "platform/ui/messagebox.h"
#include "relationships/relationshipstable.h"
#include "relationships/ui/createrelationship.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>

namespace varo {

using namespace pagelayout;

namespace {

QuoteValue quoting(MySQLCommunityServer& db) {
    return [&db](QByteArrayView v) { return db.quoteString(v); };
}

} // namespace

RelationshipsPage::RelationshipsPage(TableBrowser& window) : QObject(&window), w_(window) {
    setObjectName(QStringLiteral("RelationshipsPage"));
    CreateControls();
}

RelationshipsPage* RelationshipsPage::of(const TableBrowser& window) {
    return window.findChild<RelationshipsPage*>(QStringLiteral("RelationshipsPage"), Qt::FindDirectChildrenOnly);
}

void RelationshipsPage::CreateControls() {
    QWidget* relations = w_.page(4);
    const Anchors LB = Anchors(AnchorL | AnchorB);
    const Anchors RB = Anchors(AnchorR | AnchorB);
    const Anchors LRB = Anchors(AnchorL | AnchorR | AnchorB);

    // The table filter.
    PopupMenu8_ = w_.popup(relations, "PopupMenu8", {13, 42, 180, 20}, AnchorLT, {QString(), QStringLiteral("View All")});

    // The list and the notice for a database without the relationships table.
    ListBox1_ = w_.make<popuplistbox>(relations, "ListBox1", {0, 66, 850, 513}, AnchorAll);
    ListBox1_->setColumnCount(7);
    ListBox1_->setHasHeading(true);
    ListBox1_->setInitialValue(QStringLiteral("Table1\tField1\tPrimKey\tTable2\tField2\tPrimKey\tDescription"));
    ListBox1_->setColumnWidths(QStringLiteral("3*,3*,55,3*,3*,55,6*"));
    listSettings(ListBox1_, 18, 11, Qt::ScrollBarAlwaysOn, Qt::ScrollBarAlwaysOff, QAbstractItemView::SingleSelection);
    ListBox1_->popupcols.clear();
    ListBox1_->valuelists.clear();
    ListBox1_->checkboxcols.clear();
    ListBox1_->usemixedcheckbox = false;
    ListBox1_->useminiarrowsforpopup = true;
    ListBox1_->popuparrowcolor = QColor(0, 0, 0);
    ListBox1_->dontdrawinactivecbox = false;
    ListBox1_->usegreenbar = true;
    ListBox1_->greenbarcolor = QColor::fromRgb(kGreenBarFill);
    ListBox1_->nogreenbarcolorrows.clear();
    ListBox1_->gbarcolorisdark = false;
    ListBox1_->recordwasedited = false;
    ListBox1_->iamopen = false;
    ListBox1_->windowinactive = w_.inactiveflag();
    StaticText25_ = w_.make<QLabel>(relations, "StaticText25", {236, 41, 343, 20}, AnchorLT);
    StaticText25_->setTextFormat(Qt::PlainText);
    StaticText25_->setText(QStringLiteral("No Relationships Table Exists"));
    StaticText25_->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    setTextColour(StaticText25_, 0x000000);

    // The footer: refresh, the count, create and delete.
    Canvas66_ = w_.footer(relations, "Canvas66", {0, 577, 42, 24}, LB, FooterButton, footerrefresh());
    Canvas68_ = w_.footer(relations, "Canvas68", {808, 577, 42, 24}, RB, FooterButton, footeraddrecord());
    Canvas69_ = w_.footer(relations, "Canvas69", {766, 577, 42, 24}, RB, FooterButton, footerdeleterecord());
    Canvas70_ = w_.footer(relations, "Canvas70", {215, 577, 551, 24}, LRB, FooterBar);
    Canvas67_ = w_.footer(relations, "Canvas67", {42, 577, 173, 24}, LB, FooterBar);
    StaticText26_ = w_.label(Canvas67_, "StaticText26", {57, 579, 136, 20}, LB, QStringLiteral("Count:"), 11);
    StaticText26_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);  // in the middle of its footer bar
    setTextColour(StaticText26_, 0x000000);
}

// ---- The list and the check for the table --------------------------------------------------------

void RelationshipsPage::getrelationships() {
    if (!w_.windowopen || !w_.mysqldb) return;
    ListBox1_->DeleteAllRows();
    const QString filter = PopupMenu8_->currentText();
    MySQLCommunityServer& db = *w_.mysqldb;
    const Outcome o = db.run(QByteArrayView(relationshipsListStatement(filter, quoting(db))));
    // A failed listing (no such table, a lost connection) leaves the list empty and says nothing.
    if (!o.ok || !o.records) return;
    StaticText25_->hide();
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
        ListBox1_->AddRow({text(cells[0])});
        const int row = ListBox1_->ListCount() - 1;
        // Cell 7, the serial, is kept with the row beyond the shown columns.
        for (int c = 1; c < int(cells.size()); ++c) ListBox1_->setCell(row, c, text(cells[size_t(c)]));
    }
}

bool RelationshipsPage::checkforrelationshipstable() {
    MySQLCommunityServer& db = *checked(w_.mysqldb);
    const Outcome o = db.run(QByteArrayView(relationshipsTableCheckStatement(quoting(db))));
    return o.ok && o.records && o.records->RecordCount() > 0;
}

void RelationshipsPage::listTables(const QStringList& tables) {
    listNames(PopupMenu8_, QStringLiteral("View All"), tables);
    PopupMenu8_->setCurrentIndex(-1);
}

// ---- The page's commands -------------------------------------------------------------------------

void RelationshipsPage::PopupMenu8_Change() {
    getrelationships();
    StaticText26_->setText(QStringLiteral("Count: ") + QString::number(ListBox1_->ListCount()));
}

void RelationshipsPage::ListBox1_Open() { ListBox1_->windowinactive = w_.inactiveflag(); }

void RelationshipsPage::Canvas66_Action() { getrelationships(); }

void RelationshipsPage::Canvas69_Action() {
    popuplistbox* list = ListBox1_;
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
        // The new table is one of the database's from now on: every list of its tables (the
        // chooser, the structure page, the dump) names it, and nothing the pages show changes.
        w_.addtablename(QString::fromLatin1(kRelationshipsTable));
    }
    openEditor(QStringLiteral("create"));
    if (Module1::modalresponse) {
        Module1::modalresponse = false;
        getrelationships();
    }
}

void RelationshipsPage::databaseChanged() {
    getrelationships();
    StaticText25_->setVisible(!checkforrelationshipstable());
    // As after connecting: the list is read under no filter yet, and the count waits for one.
    StaticText26_->setText(QStringLiteral("Count:"));
}

void RelationshipsPage::ListBox1_DoubleClick() { openEditor(QStringLiteral("edit")); }

void RelationshipsPage::openEditor(const QString& task) {
    Module1::pwindow = &w_;
    relationshiptask_ = task;
    CreateRelationship* editor = CreateRelationship::instance();
    editor->exec();
}

bool RelationshipsPage::eventFilter(QObject* watched, QEvent* event) {
    // A double click anywhere in the list, also below its rows, edits the selected relationship.
    if (watched == ListBox1_->viewport() && event->type() == QEvent::MouseButtonDblClick &&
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
    QObject::connect(page->PopupMenu8_, &QComboBox::activated, page, [page] { page->PopupMenu8_Change(); });
    QObject::connect(page->Canvas66_, &FooterBarCanvas::Action, page, [page] { page->Canvas66_Action(); });
    QObject::connect(page->Canvas69_, &FooterBarCanvas::Action, page, [page] { page->Canvas69_Action(); });
    QObject::connect(page->Canvas68_, &FooterBarCanvas::Action, page, [page] { page->Canvas68_Action(); });
    QObject::connect(page->ListBox1_, &popuplistbox::Open, page, [page] { page->ListBox1_Open(); });
    if (page->ListBox1_->iamopen) page->ListBox1_Open();
    TableBrowser* w = &window;
    window.tablesListedHooks.push_back([page](const QStringList& tables) { page->listTables(tables); });
    window.tableAddedHooks.push_back([page](const QString& table) { addName(page->PopupMenu8(), QStringLiteral("View All"), table); });
    // The list, and the notice when the database has no relationships table, come with the
    // window's set-up after connecting.
    window.setUpHooks.push_back([page] {
        page->getrelationships();
        if (!page->checkforrelationshipstable()) page->StaticText25_->show();
    });
    // The set-up after connecting lists the relationships itself; a later switch of database
    // must not leave the old database's rows on the page.
    window.connectedHooks.push_back([page, w] {
        const QString database = w->mysqldb ? w->mysqldb->DatabaseName : QString();
        if (page->database_ && page->database_->compare(database, Qt::CaseInsensitive) != 0) page->databaseChanged();
        page->database_ = database;
    });
    page->ListBox1_->viewport()->installEventFilter(page);
}

} // namespace varo
