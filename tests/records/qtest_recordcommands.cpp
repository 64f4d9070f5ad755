// The record commands as a user drives them in a main window against the sandbox: adding a row
// of defaults that the write-back inserts, duplicating the current row, deleting the selected
// rows and all rows, copying a dragged block, Select All, the two reverts and the press outside
// the grid; each checked on the server.
#include "app/module1core.h"
#include "content/ui/contentpage.h"
#include "app/prefsmodule.h"
#include "content/gridgestures.h"
#include "controls/ui/footerbarcanvas.h"
#include "controls/ui/generalapprovalmodal.h"
#include "controls/ui/listboxcanvas.h"
#include "controls/ui/listboxcanvaseditcell.h"
#include "mainwindow/ui/tablebrowser.h"
#include "records/ui/recordcommands.h"
#include "support/answers.h"
#include "support/gridwindow.h"
#include "support/sandboxcheck.h"
#include "support/windowtest.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace varo;
using varo::test::SandboxSettings;
using varo::test::ScratchDatabase;
using varo::test::Window;
using varo::test::choose;
using varo::test::col;
using varo::test::waitLoaded;

using varo::test::Question;
using varo::test::answerNextQuestion;

class RecordCommandsTest : public QObject, test::SandboxWindowTest {
    Q_OBJECT

    Window openWindow(const QString& table) {
        return test::contentWindow(scratch->name(), {"people", "keyed", "plain", "pairs", "parent"}, table, attachRecordCommands);
    }
    static QPoint cellAt(TableBrowser& w, int row, int column) { return test::cellAt(w, row, column); }
    void click(TableBrowser& w, QPoint at) {
        QTest::mouseClick(ContentPage::in(w).Contentlistbox(), Qt::LeftButton, {}, at);
        test::waitOutDoubleClick(w);  // two clicks of a test come faster than a user's
    }
    // Opens the edit cell on a cell with a double click and types over its text.
    void typeInto(TableBrowser& w, int row, int column, const QString& text) {
        click(w, cellAt(w, row, column));
        QTest::mouseClick(ContentPage::in(w).Contentlistbox(), Qt::LeftButton, {}, cellAt(w, row, column));
        QTest::mouseClick(ContentPage::in(w).Contentlistbox(), Qt::LeftButton, {}, cellAt(w, row, column));
        QVERIFY(ContentPage::in(w).listbox1editcell()->isVisible());
        QTest::keyClicks(ContentPage::in(w).listbox1editcell(), text);
    }
    // A press on the content page's surface, away from the grid.
    static void pressOutside(TableBrowser& w) { QTest::mousePress(w.page(0), Qt::LeftButton, {}, QPoint(700, 10)); }
    static std::vector<int> selection(const listboxcanvasClass* g) {
        std::vector<int> rows;
        for (int i = 1; i <= g->data().selectedrows.ubound(); ++i) rows.push_back(g->data().selectedrows(i));
        return rows;
    }

private slots:
    void initTestCase() {
        REQUIRE_SANDBOX();
        startSandbox();
        Prefsmodule.loadrecsimmediately = true;
    }

    void init() {
        shown.clear();
        for (const char* t : {"child", "parent", "people", "keyed", "plain", "pairs"}) scratch->exec(QString("DROP TABLE IF EXISTS ") + t);
        scratch->exec("CREATE TABLE people (id INT AUTO_INCREMENT PRIMARY KEY, name VARCHAR(12), note TEXT, "
                      "qty INT NOT NULL DEFAULT 5)");
        scratch->exec("INSERT INTO people VALUES (1,'Ann',NULL,1),(2,'O''Brien \\\\',NULL,2),(3,'Cy','c',3)");
        scratch->exec("CREATE TABLE keyed (id INT PRIMARY KEY, v VARCHAR(20))");
        scratch->exec("INSERT INTO keyed VALUES (0,'a'),(1,'b'),(2,'it''s'),(3,'d'),(4,'e'),(5,'back\\\\slash'),(6,'g'),"
                      "(7,'h'),(8,'i'),(9,'j')");
        scratch->exec("CREATE TABLE plain (a INT, b VARCHAR(10))");
        scratch->exec("INSERT INTO plain VALUES (1,'x'),(2,'y')");
        scratch->exec("CREATE TABLE pairs (a INT, b VARCHAR(10), v VARCHAR(10), PRIMARY KEY (a, b))");
        scratch->exec("INSERT INTO pairs VALUES (1,'x''','one'),(1,'y','two'),(2,'x''','three')");
        scratch->exec("CREATE TABLE parent (id INT PRIMARY KEY) ENGINE=InnoDB");
        scratch->exec("INSERT INTO parent VALUES (1),(2),(3)");
        scratch->exec("CREATE TABLE child (p INT, FOREIGN KEY (p) REFERENCES parent (id)) ENGINE=InnoDB");
        scratch->exec("INSERT INTO child VALUES (2)");
    }

    void addingARowOfDefaultsThatLeavingInserts() {
        Window w = openWindow("people");
        listboxcanvasClass* g = ContentPage::in(*w).Contentlistbox();
        // A search first: adding forgets its WHERE text.
        ContentPage::in(*w).PopupMenu2()(0)->setCurrentIndex(col(*w, "qty"));
        ContentPage::in(*w).PopupMenu3()(0)->setCurrentIndex(ContentPage::in(*w).PopupMenu3()(0)->findText(">"));
        ContentPage::in(*w).EditField1()(0)->setText("1");
        ContentPage::in(*w).PushButton1()->click();
        QVERIFY(waitLoaded(*w));
        QCOMPARE(g->listcount(), 2);
        QVERIFY(!g->data().lastwhere.isEmpty());
        selectrow(*g->change(), 0);

        ContentPage::in(*w).Canvas5211()->push();
        QVERIFY2(shown.messages.isEmpty(), qPrintable(shown.all()));
        QCOMPARE(g->listcount(), 3);
        QCOMPARE(g->cell(2, col(*w, "id")), QString(""));
        QCOMPARE(g->cell(2, col(*w, "name")), QString("NULL"));
        QCOMPARE(g->cell(2, col(*w, "note")), QString("NULL"));
        QCOMPARE(g->cell(2, col(*w, "qty")), QString("5"));
        QCOMPARE(selection(g), std::vector<int>{2});
        QCOMPARE(g->editrow(), 2);
        QCOMPARE(g->listindex(), 2);
        QVERIFY(ContentPage::in(*w).addingarecord() && g->data().recordwasedited);
        QVERIFY(g->data().lastwhere.isEmpty());
        QCOMPARE(g->data().dirtycols.size(), 1 + g->data().columncount);
        QVERIFY(ContentPage::in(*w).listbox1editcell()->isVisible());
        QCOMPARE(ContentPage::in(*w).listbox1editcell()->parentrow, 2);
        QCOMPARE(ContentPage::in(*w).listbox1editcell()->parentcolumn, 0);
        QCOMPARE(stored("SELECT COUNT(*) FROM people"), QString("3"));  // nothing sent yet

        // Tab to the name, type it, and a press outside the grid inserts the row.
        QTest::keyClick(ContentPage::in(*w).listbox1editcell(), Qt::Key_Tab);
        QTest::keyClicks(ContentPage::in(*w).listbox1editcell(), "Zed's");
        pressOutside(*w);
        QVERIFY2(shown.messages.isEmpty(), qPrintable(shown.all()));
        QCOMPARE(stored("SELECT CONCAT_WS('|', id, IFNULL(note, 'null'), qty) FROM people WHERE name = 'Zed''s'"),
                 QString("4|null|5"));
        QVERIFY(!ContentPage::in(*w).addingarecord() && !g->data().recordwasedited);
        QCOMPARE(g->editrow(), -1);
        QVERIFY(selection(g).empty());
        QCOMPARE(g->cell(2, col(*w, "id")), QString("4"));  // read back from the server

        // A mark that the table's structure changed stays for the next load.
        g->change()->lastwhere = "danger";
        ContentPage::in(*w).Canvas5211()->push();
        QCOMPARE(g->data().lastwhere, QString("danger"));

        // No table chosen: said, and nothing changes.
        shown.clear();
        ContentPage::in(*w).setaddingarecord(false);
        g->change()->recordwasedited = false;
        ContentPage::in(*w).PopupMenu1()->setCurrentIndex(0);
        ContentPage::in(*w).Canvas5211()->push();
        QCOMPARE(shown.messages, QStringList{"No table has been selected."});
        QCOMPARE(g->listcount(), 0);
    }

    void addingWritesAPendingEditFirstAndStopsWhenItCannot() {
        Window w = openWindow("people");
        listboxcanvasClass* g = ContentPage::in(*w).Contentlistbox();
        typeInto(*w, 0, col(*w, "name"), "Anna");
        ContentPage::in(*w).Canvas5211()->push();
        QCOMPARE(stored("SELECT name FROM people WHERE id = 1"), QString("Anna"));
        QCOMPARE(g->listcount(), 4);
        QVERIFY(ContentPage::in(*w).addingarecord());

        // Pressed again in the adding state: the pending new row is inserted first.
        ContentPage::in(*w).Canvas5211()->push();
        QCOMPARE(stored("SELECT COUNT(*) FROM people"), QString("4"));
        QCOMPARE(g->listcount(), 5);

        // An edit the server refuses stays pending, and no new row starts under it.
        ContentPage::in(*w).Canvas5211()->push();  // the second new row goes in
        shown.clear();
        typeInto(*w, 1, col(*w, "name"), "a name far too long for twelve");
        const int rows = g->listcount();
        ContentPage::in(*w).Canvas5211()->push();
        QCOMPARE(shown.messages.size(), 1);
        QVERIFY(shown.all().contains("Data too long"));
        QCOMPARE(g->listcount(), rows);
        QVERIFY(g->data().recordwasedited);
        QCOMPARE(g->editrow(), 1);
        QVERIFY(!ContentPage::in(*w).addingarecord());
    }

    void duplicatingTheCurrentRow() {
        Window w = openWindow("people");
        listboxcanvasClass* g = ContentPage::in(*w).Contentlistbox();
        click(*w, cellAt(*w, 1, 0));
        selectrow(*g->change(), 2);  // several rows selected: only the current one is copied
        QCOMPARE(g->listindex(), 1);
        g->change()->lastsortcolumn = 1;
        ContentPage::in(*w).Canvas5223()->push();
        QVERIFY2(shown.messages.isEmpty(), qPrintable(shown.all()));
        QCOMPARE(stored("SELECT HEX(name) FROM people WHERE id = 4"), QString("4F27427269656E205C"));
        QCOMPARE(stored("SELECT CONCAT_WS('|', IFNULL(note, 'null'), qty) FROM people WHERE id = 4"), QString("null|2"));
        QCOMPARE(g->listcount(), 4);
        QCOMPARE(g->cell(2, col(*w, "id")), QString("4"));
        QCOMPARE(g->cell(2, col(*w, "name")), QString("O'Brien \\"));
        QVERIFY(g->cellisnull(2, col(*w, "note")));
        QCOMPARE(g->cell(3, col(*w, "name")), QString("Cy"));
        QCOMPARE(selection(g), std::vector<int>{2});
        QCOMPARE(g->listindex(), 2);
        QCOMPARE(g->data().lastsortcolumn, -1);

        // A pending edit stays pending; the copy carries the typed text.
        typeInto(*w, 0, col(*w, "name"), "Typed");
        ContentPage::in(*w).Canvas5223()->push();
        QCOMPARE(stored("SELECT name FROM people WHERE id = 5"), QString("Typed"));
        QCOMPARE(stored("SELECT name FROM people WHERE id = 1"), QString("Ann"));
        QVERIFY(g->data().recordwasedited);
        QCOMPARE(g->editrow(), 0);
        pressOutside(*w);
        QCOMPARE(stored("SELECT name FROM people WHERE id = 1"), QString("Typed"));

        // No current row: nothing at all.
        g->setlistindex(-1);
        ContentPage::in(*w).Canvas5223()->push();
        QCOMPARE(stored("SELECT COUNT(*) FROM people"), QString("5"));
        QVERIFY(shown.messages.isEmpty());
    }

    // A copy holds the very bytes of the row in each column's own set, also a byte that has no
    // character in the session's (0x98 in cp1251, which it would read as "?").
    void duplicatingKeepsTheBytesOfEveryCharacterSet() {
        scratch->exec("DROP TABLE IF EXISTS sets");
        scratch->exec("CREATE TABLE sets (id INT AUTO_INCREMENT PRIMARY KEY, cy VARCHAR(10) CHARACTER SET cp1251, "
                      "la VARCHAR(10) CHARACTER SET latin1, u8 VARCHAR(10) CHARACTER SET utf8mb4, bi VARBINARY(10))");
        scratch->exec("INSERT INTO sets VALUES (1, X'C698', X'636166E9', X'F09F9880', X'00FF27')");
        Window w = test::contentWindow(scratch->name(), {"sets"}, "sets", attachRecordCommands);
        listboxcanvasClass* g = ContentPage::in(*w).Contentlistbox();
        g->setlistindex(0);
        ContentPage::in(*w).Canvas5223()->push();
        QVERIFY2(shown.messages.isEmpty(), qPrintable(shown.all()));
        QCOMPARE(stored("SELECT CONCAT_WS('|', HEX(cy), HEX(la), HEX(u8), HEX(bi)) FROM sets WHERE id = 2"),
                 QString("C698|636166E9|F09F9880|00FF27"));
        QCOMPARE(g->listcount(), 2);
        QCOMPARE(g->cellvalue(1, col(*w, "id")).bytes, QByteArrayView("2"));
        QCOMPARE(g->cellvalue(1, col(*w, "cy")).bytes, QByteArrayView("\xc6\x98"));
    }

    void invisibleColumnsAreShownAndKeptAndGeneratedOnesNeverWritten() {
        // "*" leaves invisible columns out; the grid still has them under their headings.
        scratch->exec("DROP TABLE IF EXISTS invs");
        scratch->exec("CREATE TABLE invs (id INT AUTO_INCREMENT PRIMARY KEY, name VARCHAR(10), "
                      "secret VARCHAR(20) INVISIBLE DEFAULT 'dflt', n INT INVISIBLE, "
                      "g VARCHAR(12) AS (CONCAT(name, '!')) VIRTUAL, s INT AS (LENGTH(name)) STORED, "
                      "ig VARCHAR(12) AS (CONCAT(name, '?')) VIRTUAL INVISIBLE)");
        scratch->exec("INSERT INTO invs (name, secret, n) VALUES ('a', 'keep-me-a', 7), ('b', 'keep-me-b', 8)");
        const auto dropped = qScopeGuard([this] { scratch->exec("DROP TABLE IF EXISTS invs"); });
        Window w = test::contentWindow(scratch->name(), {"invs"}, "invs", attachRecordCommands);
        listboxcanvasClass* g = ContentPage::in(*w).Contentlistbox();
        ContentPage::in(*w).PushButton3()->click();  // Show All
        QVERIFY(waitLoaded(*w));
        QCOMPARE(g->listcount(), 2);
        const auto row = [&](int r) {
            QStringList cells;
            for (const char* name : {"name", "secret", "n", "g", "s", "ig"}) cells << g->cell(r, col(*w, name));
            return cells.join('|');
        };
        QCOMPARE(row(0), QString("a|keep-me-a|7|a!|1|a?"));
        QCOMPARE(row(1), QString("b|keep-me-b|8|b!|1|b?"));

        // Duplicate: the invisible values copied, the generated ones left to the server.
        g->setlistindex(0);
        ContentPage::in(*w).Canvas5223()->push();
        QVERIFY2(shown.messages.isEmpty(), qPrintable(shown.all()));
        QCOMPARE(stored("SELECT CONCAT_WS('|', name, secret, n, g, s, ig) FROM invs WHERE id = 3"),
                 QString("a|keep-me-a|7|a!|1|a?"));
        const auto rowWithId = [&](const char* id) {
            for (int r = 0; r < g->listcount(); ++r)
                if (g->cell(r, col(*w, "id")) == QLatin1String(id)) return r;
            return -1;
        };
        QCOMPARE(row(rowWithId("3")), QString("a|keep-me-a|7|a!|1|a?"));

        // An edit: the row read back has the invisible columns too.
        typeInto(*w, rowWithId("2"), col(*w, "name"), "bb");
        pressOutside(*w);
        QVERIFY2(shown.messages.isEmpty(), qPrintable(shown.all()));
        QCOMPARE(stored("SELECT CONCAT_WS('|', name, secret, n, ig) FROM invs WHERE id = 2"), QString("bb|keep-me-b|8|bb?"));
        QCOMPARE(row(rowWithId("2")), QString("bb|keep-me-b|8|bb!|2|bb?"));

        // A new row with the generated cells as the add command fills them: none is written.
        ContentPage::in(*w).Canvas5211()->push();
        QTest::keyClick(ContentPage::in(*w).listbox1editcell(), Qt::Key_Tab);
        QTest::keyClicks(ContentPage::in(*w).listbox1editcell(), "c");
        for (const char* generated : {"g", "s", "ig"}) g->change()->setcell(g->editrow(), col(*w, generated), "typed");
        pressOutside(*w);
        QVERIFY2(shown.messages.isEmpty(), qPrintable(shown.all()));
        QCOMPARE(stored("SELECT CONCAT_WS('|', name, secret, IFNULL(n, 'null'), g, s, ig) FROM invs WHERE id = 4"),
                 QString("c|dflt|null|c!|1|c?"));
    }

    void duplicatingWithoutAutoIncrement() {
        // A primary key without auto_increment: the server refuses and says why.
        Window w = openWindow("keyed");
        listboxcanvasClass* g = ContentPage::in(*w).Contentlistbox();
        g->setlistindex(2);
        ContentPage::in(*w).Canvas5223()->push();
        QCOMPARE(shown.messages.size(), 1);
        QVERIFY(shown.all().contains("Duplicate entry"));
        QCOMPARE(g->listcount(), 10);
        // No primary key: a second, identical row.
        shown.clear();
        choose(*w, "plain");
        g->setlistindex(1);
        ContentPage::in(*w).Canvas5223()->push();
        QVERIFY(shown.messages.isEmpty());
        QCOMPARE(stored("SELECT COUNT(*) FROM plain WHERE a = 2 AND b = 'y'"), QString("2"));
        QCOMPARE(g->cell(2, 1), QString("y"));
    }

    void deletingTheSelectedRowsByTheirKeys() {
        Window w = openWindow("keyed");
        listboxcanvasClass* g = ContentPage::in(*w).Contentlistbox();
        for (int r : {5, 2, 9}) selectrow(*g->change(), r);
        ContentPage::in(*w).Canvas5222()->push();
        QVERIFY2(shown.messages.isEmpty(), qPrintable(shown.all()));
        QCOMPARE(stored("SELECT GROUP_CONCAT(id ORDER BY id) FROM keyed"), QString("0,1,3,4,6,7,8"));
        QCOMPARE(g->listcount(), 7);
        QCOMPARE(g->cell(2, 1), QString("d"));
        QVERIFY(selection(g).empty());
        QCOMPARE(g->data().selected.size(), 7);
        QCOMPARE(ContentPage::in(*w).StaticText3()->text(), QString("10 Rows returned"));  // the last load's count

        // Nothing selected: nothing is sent.
        ContentPage::in(*w).Canvas5222()->push();
        QCOMPARE(stored("SELECT COUNT(*) FROM keyed"), QString("7"));

        // A pending edit of a row not selected is written first; the entered row follows its row.
        typeInto(*w, 0, 1, "first");
        clearselection(*g->change());
        selectrow(*g->change(), 1);
        ContentPage::in(*w).Canvas5222()->push();
        QCOMPARE(stored("SELECT v FROM keyed WHERE id = 0"), QString("first"));
        QCOMPARE(stored("SELECT COUNT(*) FROM keyed WHERE id = 1"), QString("0"));
        QCOMPARE(g->editrow(), 0);

        // A key of two fields, one holding a quote.
        choose(*w, "pairs");
        selectrow(*g->change(), 0);
        selectrow(*g->change(), 2);
        ContentPage::in(*w).Canvas5222()->push();
        QCOMPARE(stored("SELECT GROUP_CONCAT(v) FROM pairs"), QString("two"));
        QCOMPARE(g->listcount(), 1);
    }

    void deletingRowsTheServerRefusesOrCannotFind() {
        Window w = openWindow("parent");
        listboxcanvasClass* g = ContentPage::in(*w).Contentlistbox();
        for (int r : {0, 1, 2}) selectrow(*g->change(), r);
        ContentPage::in(*w).Canvas5222()->push();
        // The middle row is still referenced: it stays, the other two go, and that is said.
        QCOMPARE(stored("SELECT GROUP_CONCAT(id) FROM parent"), QString("2"));
        QCOMPARE(g->listcount(), 1);
        QCOMPARE(g->cell(0, 0), QString("2"));
        QVERIFY(selection(g).empty());
        QCOMPARE(shown.messages.size(), 1);
        QVERIFY(shown.all().startsWith("1 selected row was not deleted."));
        QVERIFY(shown.all().contains("foreign key"));

        // A row deleted on the server meanwhile leaves the grid without a word.
        shown.clear();
        choose(*w, "keyed");
        QVERIFY(other->run(QByteArrayView("DELETE FROM keyed WHERE id = 4")));
        selectrow(*g->change(), 4);
        ContentPage::in(*w).Canvas5222()->push();
        QVERIFY(shown.messages.isEmpty());
        QCOMPARE(g->listcount(), 9);

        // Without a primary key no row can be named: nothing is deleted, and that is said.
        choose(*w, "plain");
        selectrow(*g->change(), 0);
        ContentPage::in(*w).Canvas5222()->push();
        QCOMPARE(stored("SELECT COUNT(*) FROM plain"), QString("2"));
        QCOMPARE(g->listcount(), 2);
        QCOMPARE(shown.messages.size(), 1);
        QVERIFY(shown.all().contains("does not have a primary key"));
    }

    void deletingAllRecords() {
        Window w = openWindow("keyed");
        listboxcanvasClass* g = ContentPage::in(*w).Contentlistbox();
        // No table: a beep and no question.
        ContentPage::in(*w).PopupMenu1()->setCurrentIndex(0);
        ContentPage::in(*w).Canvas5212()->push();
        QCOMPARE(shown.beeps, 1);

        // A search shown; cancelled, nothing happens.
        choose(*w, "keyed");
        ContentPage::in(*w).PopupMenu2()(0)->setCurrentIndex(0);
        ContentPage::in(*w).PopupMenu3()(0)->setCurrentIndex(ContentPage::in(*w).PopupMenu3()(0)->findText(">"));
        ContentPage::in(*w).EditField1()(0)->setText("6");
        ContentPage::in(*w).PushButton1()->click();
        QVERIFY(waitLoaded(*w));
        QCOMPARE(g->listcount(), 3);
        Question seen;
        answerNextQuestion(false, &seen);
        ContentPage::in(*w).Canvas5212()->push();
        QVERIFY(seen.asked);
        QCOMPARE(seen.text, QString("Really delete all records from keyed?"));
        QCOMPARE(seen.second, QString("Cancel"));
        QCOMPARE(stored("SELECT COUNT(*) FROM keyed"), QString("10"));
        QCOMPARE(shown.beeps, 1);

        // Okay: every record goes, not only those found, and the same search runs again.
        selectrow(*g->change(), 1);
        answerNextQuestion(true);
        ContentPage::in(*w).Canvas5212()->push();
        QCOMPARE(stored("SELECT COUNT(*) FROM keyed"), QString("0"));
        QVERIFY(!ContentPage::in(*w).ProgressWheel1()->isVisible());
        QVERIFY(waitLoaded(*w));
        QCOMPARE(g->listcount(), 0);
        QVERIFY(ContentPage::in(*w).qstringstatic()->text().contains("where", Qt::CaseInsensitive));
        QVERIFY(!Module1::modalresponse);

        // The table's structure changed since the load: the records go, a beep, no reload.
        choose(*w, "people");
        g->change()->lastwhere = "danger";
        selectrow(*g->change(), 0);
        answerNextQuestion(true);
        ContentPage::in(*w).Canvas5212()->push();
        QCOMPARE(stored("SELECT COUNT(*) FROM people"), QString("0"));
        QCOMPARE(shown.beeps, 2);
        QCOMPARE(g->listcount(), 3);
        QVERIFY(selection(g).empty());

        // A statement the server refuses is said, not passed over.
        choose(*w, "parent");
        answerNextQuestion(true);
        ContentPage::in(*w).Canvas5212()->push();
        QVERIFY(shown.all().contains("foreign key"));
        QCOMPARE(stored("SELECT COUNT(*) FROM parent"), QString("3"));
    }

    void copyingADraggedBlock() {
        Window w = openWindow("people");
        listboxcanvasClass* g = ContentPage::in(*w).Contentlistbox();
        QClipboard* clipboard = QApplication::clipboard();
        clipboard->setText("kept");
        // A press without a drag leaves no block: nothing is asked or copied.
        click(*w, cellAt(*w, 1, 1));
        ContentPage::in(*w).Canvas5214()->push();
        QCOMPARE(clipboard->text(), QString("kept"));

        // Dragged from (2, 2) up to (1, 0): the headings on "Okay".
        g->change()->justdragged = true;
        g->seteditrow(2), g->seteditcolumn(2), g->change()->draggedtorow = 1, g->change()->draggedtocolumn = 0;
        Question seen;
        answerNextQuestion(true, &seen);
        ContentPage::in(*w).Canvas5214()->push();
        QCOMPARE(seen.text, QString("Would you like to grab the headers?"));
        QCOMPARE(seen.second, QString("No"));
        QCOMPARE(clipboard->text(), QString("id\tname\tnote\n2\tO'Brien \\\t\n3\tCy\tc"));
        QVERIFY(!Module1::modalresponse);
        // One cell, "No": its text alone. Edit > Copy does the same on the content page.
        g->seteditrow(2), g->seteditcolumn(1), g->change()->draggedtorow = 2, g->change()->draggedtocolumn = 1;
        answerNextQuestion(false);
        w->runMenuHandler("EditCopy");
        QCOMPARE(clipboard->text(), QString("Cy"));

        // Edit > Copy with another page shown does nothing; so does a block after a press
        // outside the grid (no row entered).
        clipboard->setText("kept");
        w->showPage(1);
        w->runMenuHandler("EditCopy");
        QCOMPARE(clipboard->text(), QString("kept"));
        w->showPage(0);
        pressOutside(*w);
        QVERIFY(g->data().justdragged);
        ContentPage::in(*w).Canvas5214()->push();
        QCOMPARE(clipboard->text(), QString("kept"));
    }

    void selectingAllRows() {
        Window w = openWindow("keyed");
        listboxcanvasClass* g = ContentPage::in(*w).Contentlistbox();
        selectrow(*g->change(), 7);
        selectrow(*g->change(), 3);
        w->runMenuHandler("EditSelectAll");
        QCOMPARE(selection(g), std::vector<int>({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
        for (int r = 0; r < 10; ++r) QVERIFY(g->data().selected(r));
        // Not while a search field has the focus, nor on another page.
        clearselection(*g->change());
        QLineEdit* field = ContentPage::in(*w).EditField1()(0);
        field->setFocus();
        QTRY_COMPARE_WITH_TIMEOUT(w->isfocus(), static_cast<QWidget*>(field), 30000);
        w->runMenuHandler("EditSelectAll");
        QVERIFY(selection(g).empty());
        field->clearFocus();
        QTRY_VERIFY_WITH_TIMEOUT(!w->isfocus(), 30000);
        w->showPage(1);
        w->runMenuHandler("EditSelectAll");
        QVERIFY(selection(g).empty());
        w->showPage(0);
        // An empty grid selects nothing.
        QVERIFY(other->run(QByteArrayView("DELETE FROM keyed")));
        ContentPage::in(*w).Canvas52()->push();
        QVERIFY(waitLoaded(*w));
        w->runMenuHandler("EditSelectAll");
        QVERIFY(selection(g).empty());
    }

    void revertingARowAndACell() {
        Window w = openWindow("people");
        listboxcanvasClass* g = ContentPage::in(*w).Contentlistbox();
        const int name = col(*w, "name");
        // Nothing is edited: both do nothing.
        w->runMenuHandler("EditRevertCurrentRow");
        w->runMenuHandler("EditRevertCurrentCell");
        QVERIFY(shown.messages.isEmpty() && shown.beeps == 0);

        typeInto(*w, 0, name, "Changed");
        QTest::keyClick(ContentPage::in(*w).listbox1editcell(), Qt::Key_Tab);
        QTest::keyClicks(ContentPage::in(*w).listbox1editcell(), "a note");
        w->runMenuHandler("EditRevertCurrentRow");
        QCOMPARE(g->cell(0, name), QString("Ann"));
        QVERIFY(g->cellisnull(0, col(*w, "note")));
        QVERIFY(!g->data().recordwasedited);
        QVERIFY(!ContentPage::in(*w).listbox1editcell()->isVisible());
        QCOMPARE(g->editrow(), 0);
        // Nothing of the row is sent when it is left.
        QVERIFY(other->run(QByteArrayView("UPDATE people SET note = 'elsewhere' WHERE id = 1")));
        pressOutside(*w);
        QCOMPARE(stored("SELECT CONCAT_WS('|', name, note) FROM people WHERE id = 1"), QString("Ann|elsewhere"));

        // The cell: the edit cell gets the text back, the insertion point at its end.
        typeInto(*w, 1, name, "Other");
        w->runMenuHandler("EditRevertCurrentCell");
        QCOMPARE(ContentPage::in(*w).listbox1editcell()->text(), QString("O'Brien \\"));
        QCOMPARE(ContentPage::in(*w).listbox1editcell()->cursorPosition(), 9);
        QVERIFY(!ContentPage::in(*w).listbox1editcell()->hasSelectedText());
        QCOMPARE(g->cell(1, name), QString("O'Brien \\"));
        pressOutside(*w);
        QVERIFY2(shown.messages.isEmpty(), qPrintable(shown.all()));
        QCOMPARE(stored("SELECT HEX(name) FROM people WHERE id = 2"), QString("4F27427269656E205C"));

        // A new row has no captured texts of its own: the reverts leave every row alone.
        typeInto(*w, 2, name, "Cyd");
        pressOutside(*w);
        ContentPage::in(*w).Canvas5211()->push();
        QTest::keyClicks(ContentPage::in(*w).listbox1editcell(), "9");
        w->runMenuHandler("EditRevertCurrentRow");
        w->runMenuHandler("EditRevertCurrentCell");
        QCOMPARE(g->cell(3, 0), QString("9"));
        QCOMPARE(g->cell(2, name), QString("Cyd"));
        QVERIFY(g->data().recordwasedited && ContentPage::in(*w).addingarecord());
    }

    void aPressOutsideTheGridEndsTheEdit() {
        Window w = openWindow("people");
        listboxcanvasClass* g = ContentPage::in(*w).Contentlistbox();
        RecordCommands* commands = RecordCommands::of(*w);
        typeInto(*w, 1, col(*w, "name"), "Bo");
        selectrow(*g->change(), 2);
        // One pixel past the grid's last column or row still counts as inside.
        const QRect r = w->windowRect(g);
        commands->Event_MouseDown(r.x() + r.width(), r.y() + r.height());
        QVERIFY(g->data().recordwasedited);
        QCOMPARE(selection(g), std::vector<int>({1, 2}));

        pressOutside(*w);
        QCOMPARE(stored("SELECT name FROM people WHERE id = 2"), QString("Bo"));
        QVERIFY(!g->data().recordwasedited);
        QCOMPARE(g->editrow(), -1);
        QCOMPARE(g->editcolumn(), -1);
        QCOMPARE(g->data().focusrow, -1);
        QCOMPARE(g->data().dirtycols.size(), 1);
        QVERIFY(selection(g).empty());
        QVERIFY(!g->data().selected(1) && !g->data().selected(2));

        // The edit cell open without a change: it closes, and typing no longer goes anywhere.
        click(*w, cellAt(*w, 0, 1));
        QTest::mouseClick(g, Qt::LeftButton, {}, cellAt(*w, 0, 1));
        QTest::mouseClick(g, Qt::LeftButton, {}, cellAt(*w, 0, 1));
        QVERIFY(ContentPage::in(*w).listbox1editcell()->isVisible());
        pressOutside(*w);
        QVERIFY(!ContentPage::in(*w).listbox1editcell()->isVisible());
        QCOMPARE(g->editrow(), -1);

        // A write-back the server refuses keeps the row entered with its edit.
        typeInto(*w, 0, col(*w, "name"), "a name far too long for twelve");
        shown.clear();
        pressOutside(*w);
        QCOMPARE(shown.messages.size(), 1);
        QVERIFY(g->data().recordwasedited);
        QCOMPARE(g->editrow(), 0);
        QCOMPARE(stored("SELECT name FROM people WHERE id = 1"), QString("Ann"));
    }
};

QTEST_MAIN(RecordCommandsTest)
#include "qtest_recordcommands.moc"
