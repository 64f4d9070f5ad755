// The relationships page and its editor on the sandbox: the table made in its exact form, the
// label "No Relationships Table Exists", the list under its filters, create, edit and delete
// checked on the server with hostile names and texts, the editor's refusals, and its Edit menu.
#include "app/prefsmodule.h"
#include "content/ui/contentpage.h"
#include "app/ui/module1.h"
#include "app/ui/tablebrowsermenu.h"
#include "controls/ui/footerbarcanvas.h"
#include "controls/ui/popuplistbox.h"
#include "importexport/ui/dumpcommands.h"
#include "mainwindow/ui/tablebrowser.h"
#include "relationships/relationshipstable.h"
#include "relationships/ui/createrelationship.h"
#include "relationships/ui/relationshipspage.h"
#include "structure/ui/structurepage.h"
#include "support/gridwindow.h"
#include "support/connectedwindow.h"
#include "support/sandboxcheck.h"
#include "support/windowtest.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>

using namespace varo;
using varo::test::ScratchDatabase;
using varo::test::Window;

namespace {

// The window's relationships page.
RelationshipsPage& pageOf(const TableBrowser& w) { return *RelationshipsPage::of(w); }

// The hostile names: a backquote, a quote, a backslash and a blank.
const QString kOrders = QStringLiteral("or`d'ers");
const QString kCustomers = QStringLiteral("cu\\st omers");

// Runs body on the editor once the command under test has shown it; true when it did.
bool driveEditor(const std::function<void()>& command, const std::function<void(CreateRelationship&)>& body) {
    bool seen = false;
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, &seen, body] {
        CreateRelationship* e = CreateRelationship::existing();
        if (!e || !e->isVisible()) return;
        seen = true;
        QVERIFY(QApplication::activeModalWidget() == e);
        body(*e);
        timer->deleteLater();
    });
    timer->start();
    command();
    // A command that opened no editor leaves the timer running: stop it here.
    if (!seen) delete timer;
    return seen;
}

QStringList items(const QComboBox* box) {
    QStringList out;
    for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
    return out;
}

QStringList row(const popuplistbox* list, int r) {
    QStringList out;
    for (int c = 0; c < 8; ++c) out << list->Cell(r, c);
    return out;
}

void chooseFilter(TableBrowser& w, const QString& text) {
    QComboBox* filter = pageOf(w).PopupMenu8();
    const int i = filter->findText(text);
    filter->setCurrentIndex(i);
    emit filter->activated(i);
}

} // namespace

class RelationshipsTest : public QObject, test::SandboxWindowTest {
    Q_OBJECT

    // The first cell of what sql gives on the other session, read as a text; the server's error
    // text when there is none.
    QString stored(const QString& sql) const {
        const Outcome o = other->run(sql);
        if (!o.ok || !o.records || o.records->RecordCount() < 1) return QStringLiteral("<none: %1>").arg(o.errorText);
        o.records->MoveFirst();
        return o.records->IdxField(1).StringValue();
    }
    QString allRows() const {
        return stored("SELECT GROUP_CONCAT(CONCAT_WS('|', table1, field1, isprimekey1, table2, field2, isprimekey2, "
                      "description, netdown) ORDER BY serial SEPARATOR '#') FROM relationships");
    }
    // With more, the pages and commands that keep lists of the tables too.
    Window openWindow(bool more = false) {
        Window w = test::connectedWindow(scratch->name());
        attachRelationships(*w);
        if (more) {
            attachContentPage(*w);
            attachStructurePage(*w);
            attachDump(*w);
        }
        w->resize(TableBrowser::kWidth, TableBrowser::kHeight);
        w->showPage(4);
        test::showActive(*w);
        test::setUpWindow(*w);
        return w;
    }
    void addRelationship(const QString& t1, const QString& f1, int k1, const QString& t2, const QString& f2, int k2,
                         const QString& d) {
        auto q = [this](const QString& v) { return QString::fromUtf8(other->quoteString(v)); };
        scratch->exec(QStringLiteral("INSERT INTO relationships (table1, field1, isprimekey1, table2, field2, isprimekey2, "
                                     "description, netdown) VALUES (%1, %2, %3, %4, %5, %6, %7, '')")
                          .arg(q(t1), q(f1), QString::number(k1), q(t2), q(f2), QString::number(k2), q(d)));
    }
    void makeRelationshipsTable() { scratch->exec(createRelationshipsTableStatement()); }

private slots:
    void initTestCase() {
        REQUIRE_SANDBOX();
        startSandbox();
        Prefsmodule.loadrecsimmediately = false;
    }

    void init() {
        shown.clear();
        Module1::modalresponse = false;
        for (const QString& t : {QStringLiteral("relationships"), kOrders, kCustomers, QStringLiteral("invoices")})
            scratch->exec("DROP TABLE IF EXISTS " + QString::fromUtf8(quoteIdentifier(t)));
        scratch->exec("CREATE TABLE " + QString::fromUtf8(quoteIdentifier(kOrders)) +
                      " (`i``d` INT, `cu'st` INT, note TEXT, PRIMARY KEY (`i``d`, `cu'st`))");
        scratch->exec("CREATE TABLE " + QString::fromUtf8(quoteIdentifier(kCustomers)) + " (id INT PRIMARY KEY, name TEXT)");
        scratch->exec("CREATE TABLE invoices (id INT PRIMARY KEY, order_id INT)");
    }

    void firstCreateMakesTheTableAndStoresTheRelationship() {
        Window w = openWindow();
        // No table yet: nothing listed and the label shows.
        QVERIFY(pageOf(*w).StaticText25()->isVisible());
        QCOMPARE(pageOf(*w).ListBox1()->ListCount(), 0);
        QVERIFY(!pageOf(*w).checkforrelationshipstable());

        const QString description = QStringLiteral("it's a \"link\" \\ with\nline ends; DROP TABLE x; --");
        QStringList offered, fromFields;
        QString markAfterKey, markAfterTable;
        const bool opened = driveEditor([&] { pageOf(*w).Canvas68()->push(); }, [&](CreateRelationship& e) {
            QCOMPARE(e.windowTitle(), QString("Create Relationship"));
            QCOMPARE(e.contentArea()->size(), QSize(306, 419));
            // Centred over the main window, its top on the main window's top.
            QCOMPARE(e.geometry().top(), w->geometry().top());
            QVERIFY(qAbs(e.geometry().center().x() - w->geometry().center().x()) <= 1);
            offered = items(e.PopupMenu1);
            QCOMPARE(items(e.PopupMenu4), offered);
            QCOMPARE(e.PopupMenu1->currentIndex(), -1);
            QCOMPARE(e.StaticText11->text(), QString("No"));
            e.PopupMenu1->setCurrentIndex(e.PopupMenu1->findText(kOrders));
            fromFields = items(e.PopupMenu2);
            QCOMPARE(e.PopupMenu2->currentIndex(), -1);
            e.PopupMenu2->setCurrentIndex(1);  // cu'st, the key's second field
            markAfterKey = e.StaticText11->text();
            // Another table: its fields, none chosen, and the mark as it was.
            e.PopupMenu1->setCurrentIndex(e.PopupMenu1->findText("invoices"));
            markAfterTable = e.StaticText11->text();
            e.PopupMenu1->setCurrentIndex(e.PopupMenu1->findText(kOrders));
            e.PopupMenu2->setCurrentIndex(2);  // note
            e.PopupMenu4->setCurrentIndex(e.PopupMenu4->findText(kCustomers));
            e.PopupMenu5->setCurrentIndex(0);  // id
            e.EditField1->setPlainText(description);
            // Escape presses nothing.
            QTest::keyClick(&e, Qt::Key_Escape);
            QVERIFY(e.isVisible());
            e.PushButton1->click();
        });
        QVERIFY(opened);
        QVERIFY2(shown.messages.isEmpty(), qPrintable(shown.all()));
        QVERIFY(offered.contains(kOrders) && offered.contains(kCustomers) && !offered.contains("Table Name"));
        QCOMPARE(fromFields, QStringList({"i`d", "cu'st", "note"}));
        QCOMPARE(markAfterKey, QString("Yes"));
        QCOMPARE(markAfterTable, QString("Yes"));

        // The table in its exact form.
        const Outcome shape = other->run(QStringLiteral("SHOW CREATE TABLE relationships"));
        QVERIFY(shape.ok);
        shape.records->MoveFirst();
        const QString create = shape.records->IdxField(2).StringValue();
        for (const char* part : {"`serial` int(11) NOT NULL AUTO_INCREMENT", "`table1` varchar(48) NOT NULL DEFAULT ''",
                                 "`field1` varchar(48) NOT NULL DEFAULT ''", "`isprimekey1` tinyint(6) NOT NULL DEFAULT 0",
                                 "`table2` varchar(48) NOT NULL DEFAULT ''", "`field2` varchar(48) NOT NULL DEFAULT ''",
                                 "`isprimekey2` tinyint(6) NOT NULL DEFAULT 0", "`description` tinytext NOT NULL",
                                 "`netdown` tinytext NOT NULL", "PRIMARY KEY (`serial`)", "ENGINE=MyISAM"})
            QVERIFY2(create.contains(QLatin1String(part)), qPrintable(create));
        QCOMPARE(create.count(QLatin1String(" NOT NULL")), 9);

        // What reached the server; the list reloaded with no table chosen in the filter (only
        // the rows that name an empty table, so none) and the label gone. "View All" shows it.
        QCOMPARE(allRows(), kOrders + "|note|0|" + kCustomers + "|id|1|" + description + "|");
        QCOMPARE(pageOf(*w).ListBox1()->ListCount(), 0);
        QVERIFY(!pageOf(*w).StaticText25()->isVisible());
        QVERIFY(!Module1::modalresponse);
        QVERIFY(pageOf(*w).checkforrelationshipstable());
        // The new table is listed at once, with the window's other tables.
        QVERIFY(items(pageOf(*w).PopupMenu8()).contains("relationships"));
        QVERIFY(ContentPage::in(*w).tableNames().contains("relationships"));

        // A second create: the table is there, so the editor opens at once; Cancel writes nothing.
        QVERIFY(driveEditor([&] { pageOf(*w).Canvas68()->push(); }, [](CreateRelationship& e) {
            QVERIFY(items(e.PopupMenu1).contains("relationships"));
            e.PopupMenu1->setCurrentIndex(0);
            e.PushButton2->click();
        }));
        QVERIFY(!Module1::modalresponse);
        QCOMPARE(stored("SELECT COUNT(*) FROM relationships"), QString("1"));
        chooseFilter(*w, "View All");
        QCOMPARE(pageOf(*w).ListBox1()->ListCount(), 1);
        QCOMPARE(row(pageOf(*w).ListBox1(), 0).mid(0, 7),
                 QStringList({kOrders, "note", "", kCustomers, "id", "Yes", description}));
    }

    // The table the create command makes joins every list of the window's tables in its place,
    // and the content page keeps its table, its rows and the value typed in its search.
    void theNewTableJoinsTheListsAndTheContentPageStays() {
        scratch->exec("INSERT INTO invoices VALUES (1,10),(2,20),(3,30),(4,40),(5,50)");
        Window w = openWindow(true);
        ContentPage& content = ContentPage::in(*w);
        Prefsmodule.loadrecsimmediately = true;
        content.PopupMenu1()->setCurrentIndex(content.PopupMenu1()->findText("invoices"));
        Prefsmodule.loadrecsimmediately = false;
        QTRY_COMPARE_WITH_TIMEOUT(content.Contentlistbox()->listcount(), 5, test::kPatienceMs);
        QVERIFY(test::waitLoaded(*w));
        QCOMPARE(content.StaticText3()->text(), QString("5 Rows returned"));
        content.EditField1()(0)->setText("4'0");
        const QStringList before = content.tableNames();
        QVERIFY(!before.contains("relationships"));

        QVERIFY(driveEditor([&] { pageOf(*w).Canvas68()->push(); }, [](CreateRelationship& e) { e.PushButton2->click(); }));
        QVERIFY(pageOf(*w).checkforrelationshipstable());
        QCOMPARE(content.PopupMenu1()->currentText(), QString("invoices"));
        QCOMPARE(content.Contentlistbox()->listcount(), 5);
        QCOMPARE(content.EditField1()(0)->text(), QString("4'0"));
        QCOMPARE(content.StaticText3()->text(), QString("5 Rows returned"));
        // In its place by name, as the server lists the tables.
        QStringList expected = before;
        expected << "relationships";
        std::sort(expected.begin(), expected.end());
        QCOMPARE(content.tableNames(), expected);
        QCOMPARE(items(pageOf(*w).PopupMenu8()), QStringList{"View All"} + expected);
        QCOMPARE(pageOf(*w).PopupMenu8()->currentIndex(), -1);
        QCOMPARE(dumptablesof(*w), expected);
        Listbox* tables = StructurePage::of(*w)->ListBox3();
        QStringList listed;
        for (int r = 2; r < tables->ListCount(); ++r) listed << tables->Cell(r, 1);
        QCOMPARE(listed, expected);
        QCOMPARE(tables->Cell(0, 0), QString("TABLES (%1)").arg(expected.size()));
        // The same as a fresh read of them gives.
        w->propagatetablenames();
        QCOMPARE(dumptablesof(*w), expected);
    }

    void cancelLeavesTheNewTableAndTheLabel() {
        Window w = openWindow();
        QVERIFY(driveEditor([&] { pageOf(*w).Canvas68()->push(); }, [](CreateRelationship& e) { e.PushButton2->click(); }));
        QCOMPARE(stored("SELECT COUNT(*) FROM relationships"), QString("0"));
        QVERIFY(pageOf(*w).StaticText25()->isVisible());
    }

    void createIsRefusedWithoutTablesOrConnection() {
        Window w = openWindow();
        {
            const QSignalBlocker quiet(ContentPage::in(*w).PopupMenu1());
            ContentPage::in(*w).PopupMenu1()->clear();
            ContentPage::in(*w).PopupMenu1()->addItem("Table Name");
        }
        pageOf(*w).Canvas68()->push();
        QCOMPARE(shown.all(), QString("No tables exist for which to create relationships. Create your tables first."));
        shown.clear();
        w->mysqldb.reset();
        pageOf(*w).Canvas68()->push();
        QCOMPARE(shown.all(), QString("Please select a database before creating relationships for it."));
        QCOMPARE(stored("SHOW TABLES LIKE 'relationships'").left(6), QString("<none:"));
    }

    void theFilterListsNormalAndSwappedRows() {
        makeRelationshipsTable();
        addRelationship("orders", "customer_id", 0, "customers", "id", 1, "first");
        addRelationship("invoices", "order_id", 0, "orders", "id", 1, "second");
        addRelationship("orders", "parent_id", 0, "orders", "id", 1, "third");
        addRelationship("alpha", "z", 1, "beta", "y", 0, "fourth");
        addRelationship("zeta", "g", 0, "", "", 0, "unfinished");
        scratch->exec("CREATE TABLE orders (id INT)");
        Window w = openWindow();
        // The set-up's reload ran with no table chosen: only the row that names an empty table,
        // listed with the empty name on the left, and the label hidden.
        QVERIFY(!pageOf(*w).StaticText25()->isVisible());
        QCOMPARE(pageOf(*w).ListBox1()->ListCount(), 1);
        QCOMPARE(row(pageOf(*w).ListBox1(), 0).mid(0, 7), QStringList({"", "", "", "zeta", "g", "", "unfinished"}));
        QCOMPARE(pageOf(*w).StaticText26()->text(), QString("Count:"));

        chooseFilter(*w, "View All");
        QCOMPARE(pageOf(*w).StaticText26()->text(), QString("Count: 5"));
        QCOMPARE(pageOf(*w).ListBox1()->Cell(0, 0), QString("alpha"));  // ordered by table1, field1
        QCOMPARE(pageOf(*w).ListBox1()->Cell(3, 1), QString("parent_id"));
        QCOMPARE(pageOf(*w).ListBox1()->Cell(4, 0), QString("zeta"));
        QCOMPARE(pageOf(*w).ListBox1()->ListIndex(), -1);

        chooseFilter(*w, "orders");
        QCOMPARE(pageOf(*w).StaticText26()->text(), QString("Count: 3"));
        QStringList seen;
        for (int r = 0; r < 3; ++r) seen << row(pageOf(*w).ListBox1(), r).mid(0, 7).join('|');
        seen.sort();
        QCOMPARE(seen, QStringList({"orders|customer_id||customers|id|Yes|first", "orders|id|Yes|invoices|order_id||second",
                                    "orders|parent_id||orders|id|Yes|third"}));
        // The refresh reloads but leaves the count.
        addRelationship("x", "a", 0, "orders", "b", 0, "fifth");
        pageOf(*w).Canvas66()->push();
        QCOMPARE(pageOf(*w).ListBox1()->ListCount(), 4);
        QCOMPARE(pageOf(*w).StaticText26()->text(), QString("Count: 3"));

        // Without the table: the list is emptied, nothing shown, the label as it was.
        scratch->exec("DROP TABLE relationships");
        pageOf(*w).Canvas66()->push();
        QCOMPARE(pageOf(*w).ListBox1()->ListCount(), 0);
        QVERIFY(!pageOf(*w).StaticText25()->isVisible());
        QVERIFY(shown.messages.isEmpty());
        scratch->exec("DROP TABLE orders");
    }

    // A switch of database leaves none of the old database's relationships on the page, and the
    // notice follows the new database's table.
    void switchingDatabasesReplacesTheList() {
        makeRelationshipsTable();
        addRelationship("orders", "customer_id", 0, "customers", "id", 1, "first");
        Window w = openWindow();
        chooseFilter(*w, "View All");
        QCOMPARE(pageOf(*w).ListBox1()->ListCount(), 1);
        QCOMPARE(pageOf(*w).StaticText26()->text(), QString("Count: 1"));
        QVERIFY(!pageOf(*w).StaticText25()->isVisible());

        ScratchDatabase elsewhere;
        elsewhere.exec("CREATE TABLE t (id INT)");
        w->connecttodatabase(elsewhere.name());
        QTRY_VERIFY_WITH_TIMEOUT(!w->tableNamesPending(), 30000);
        QCOMPARE(w->mysqldb->DatabaseName, elsewhere.name());
        QCOMPARE(pageOf(*w).ListBox1()->ListCount(), 0);
        QCOMPARE(pageOf(*w).StaticText26()->text(), QString("Count:"));
        QVERIFY(pageOf(*w).StaticText25()->isVisible());

        // Back again: the table is there, its notice hidden, its rows listed under a filter.
        w->connecttodatabase(scratch->name());
        QTRY_VERIFY_WITH_TIMEOUT(!w->tableNamesPending(), 30000);
        QVERIFY(!pageOf(*w).StaticText25()->isVisible());
        chooseFilter(*w, "View All");
        QCOMPARE(pageOf(*w).ListBox1()->ListCount(), 1);
        QVERIFY(shown.messages.isEmpty());
    }

    void editRewritesTheRowOfTheSelectedSerial() {
        makeRelationshipsTable();
        addRelationship(kOrders, "note", 0, kCustomers, "id", 1, "old");
        addRelationship("invoices", "order_id", 0, kOrders, "cu'st", 1, "other");
        Window w = openWindow();
        chooseFilter(*w, kOrders);
        QCOMPARE(pageOf(*w).ListBox1()->ListCount(), 2);
        // The swapped row: the filter's table on the left.
        int r = pageOf(*w).ListBox1()->Cell(0, 6) == "other" ? 0 : 1;
        QCOMPARE(row(pageOf(*w).ListBox1(), r).mid(0, 6), QStringList({kOrders, "cu'st", "Yes", "invoices", "order_id", ""}));
        pageOf(*w).ListBox1()->setListIndex(r);
        const QString hostile = QStringLiteral("new 'one' \\ `x`");
        QString fromField, selected;
        QVERIFY(driveEditor([&] { QTest::mouseDClick(pageOf(*w).ListBox1()->viewport(), Qt::LeftButton, {}, QPoint(5, 200)); },
                            [&](CreateRelationship& e) {
                                fromField = e.PopupMenu1->currentText() + "." + e.PopupMenu2->currentText() + " " +
                                            e.StaticText11->text() + " " + e.PopupMenu4->currentText() + "." +
                                            e.PopupMenu5->currentText() + " [" + e.StaticText12->text() + "]";
                                selected = e.EditField1->textCursor().selectedText();
                                e.EditField1->setPlainText(hostile);
                                e.PushButton1->click();
                            }));
        QCOMPARE(fromField, kOrders + ".cu'st Yes invoices.order_id []");
        QCOMPARE(selected, QString("other"));
        QVERIFY(shown.messages.isEmpty());
        // Stored in the order shown, the filter's table becoming table1; the other row untouched.
        QCOMPARE(allRows(), kOrders + "|note|0|" + kCustomers + "|id|1|old|#" + kOrders + "|cu'st|1|invoices|order_id|0|" +
                                hostile + "|");
        QCOMPARE(pageOf(*w).ListBox1()->ListIndex(), r);
        QVERIFY(Module1::modalresponse);

        // A row gone from the table meanwhile: nothing written, nothing shown.
        scratch->exec("DELETE FROM relationships WHERE description = 'old'");
        pageOf(*w).ListBox1()->setListIndex(pageOf(*w).ListBox1()->Cell(0, 6) == "old" ? 0 : 1);
        Module1::modalresponse = false;
        QVERIFY(driveEditor([&] { RelationshipsPage::of(*w)->ListBox1_DoubleClick(); }, [](CreateRelationship& e) {
            e.EditField1->setPlainText("changed");
            e.PushButton1->click();
        }));
        QVERIFY(shown.messages.isEmpty());
        QVERIFY(Module1::modalresponse);
        QCOMPARE(stored("SELECT COUNT(*) FROM relationships WHERE description = 'changed'"), QString("0"));
    }

    void deleteRemovesTheSelectedRelationship() {
        makeRelationshipsTable();
        addRelationship("a", "x", 0, "b", "y", 0, "one");
        addRelationship("a", "x", 0, "c", "y", 0, "two");
        addRelationship("a", "x", 0, "d", "y", 0, "three");
        Window w = openWindow();
        chooseFilter(*w, "View All");
        // Nothing selected: nothing happens.
        pageOf(*w).Canvas69()->push();
        QCOMPARE(pageOf(*w).ListBox1()->ListCount(), 3);
        pageOf(*w).ListBox1()->setListIndex(1);
        const QString serial = pageOf(*w).ListBox1()->Cell(1, 7);
        pageOf(*w).Canvas69()->push();
        QCOMPARE(pageOf(*w).ListBox1()->ListCount(), 2);
        QCOMPARE(pageOf(*w).ListBox1()->Cell(0, 6) + "," + pageOf(*w).ListBox1()->Cell(1, 6), QString("one,three"));
        QCOMPARE(stored("SELECT COUNT(*) FROM relationships WHERE serial = " + serial), QString("0"));
        QCOMPARE(stored("SELECT COUNT(*) FROM relationships"), QString("2"));
        QCOMPARE(pageOf(*w).StaticText26()->text(), QString("Count: 3"));
        // A refused delete keeps the row.
        scratch->exec("DROP TABLE relationships");
        pageOf(*w).ListBox1()->setListIndex(0);
        pageOf(*w).Canvas69()->push();
        QCOMPARE(pageOf(*w).ListBox1()->ListCount(), 2);
        QVERIFY(shown.messages.isEmpty());
    }

    void theEditMenuActsOnTheDescriptionWhileItHasTheFocus() {
        Window w = openWindow();
        Module1::pwindow = w.get();
        // A page that has opened no editor yet has no "edit" task: the editor opens as for a new
        // relationship.
        CreateRelationship* e = CreateRelationship::instance();
        e->show();
        e->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(e));
        // The menu serves the front window: the editor.
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), static_cast<QWidget*>(e), 30000);
        TableBrowserMenu* menu = TableBrowserMenu::instance();
        QClipboard* clip = QGuiApplication::clipboard();
        auto select = [e](int start, int length) {
            QTextCursor c = e->EditField1->textCursor();
            c.setPosition(start);
            c.setPosition(start + length, QTextCursor::KeepAnchor);
            e->EditField1->setTextCursor(c);
        };
        e->EditField1->setPlainText("hello world");
        // Without the focus nothing changes.
        e->PopupMenu1->setFocus();
        clip->setText("clip");
        for (const char* item : {"EditCut", "EditCopy", "EditPaste", "EditClear", "EditSelectAll"}) menu->choose(item);
        QCOMPARE(e->EditField1->toPlainText(), QString("hello world"));
        QCOMPARE(clip->text(), QString("clip"));

        e->EditField1->setFocus();
        QTRY_VERIFY_WITH_TIMEOUT(e->isfocus == e->EditField1, 30000);
        select(6, 3);
        menu->choose("EditCopy");
        QCOMPARE(clip->text(), QString("wor"));
        select(2, 0);
        menu->choose("EditCopy");
        QCOMPARE(clip->text(), QString("wor"));
        select(6, 5);
        clip->setText("a\rb\nc");
        menu->choose("EditPaste");
        QCOMPARE(e->EditField1->toPlainText().size(), 11);
        QCOMPARE(e->EditField1->textCursor().position(), 11);
        select(0, 0);
        clip->setText(">");
        menu->choose("EditPaste");
        QVERIFY(e->EditField1->toPlainText().startsWith(">hello "));
        QCOMPARE(e->EditField1->textCursor().position(), 1);
        menu->choose("EditSelectAll");
        QCOMPARE(e->EditField1->textCursor().selectedText().size(), e->EditField1->toPlainText().size());
        // Cut takes the whole text, whatever is selected.
        e->EditField1->setPlainText("abc def");
        select(1, 1);
        menu->choose("EditCut");
        QCOMPARE(clip->text(), QString("abc def"));
        QVERIFY(e->EditField1->toPlainText().isEmpty());
        e->EditField1->setPlainText("abc");
        select(1, 1);
        menu->choose("EditClear");
        QVERIFY(e->EditField1->toPlainText().isEmpty());
        menu->choose("EditSelectAll");
        QCOMPARE(e->EditField1->textCursor().selectedText(), QString());
        // The keys do what the menu does.
        e->EditField1->setPlainText("keys");
        QTest::keyClick(e->EditField1, Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(clip->text(), QString("keys"));
        QVERIFY(e->EditField1->toPlainText().isEmpty());
        e->PushButton2->click();
        QVERIFY(!CreateRelationship::existing());
    }
};

QTEST_MAIN(RelationshipsTest)
#include "qtest_relationships.moc"
