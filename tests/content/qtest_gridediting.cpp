// The content grid as a user works in it, with the keyboard and the mouse, against the sandbox:
// editing a cell in place, Tab and Return moving on, leaving the row writing it back (and only
// the typed columns), a write-back that cannot be done keeping the edit, a new row inserted,
// deleting the selected rows after the question, the ENUM menu, a heading sort that the row's
// copy follows, and resizing, moving and drag-selecting with the mouse.
#include "app/prefsmodule.h"
#include "content/ui/contentpage.h"
#include "content/contentgrid.h"
#include "content/contentselect.h"
#include "content/fieldschema.h"
#include "content/ui/gridediting.h"
#include "controls/ui/generalapprovalmodal.h"
#include "controls/ui/listboxcanvas.h"
#include "controls/ui/listboxcanvaseditcell.h"
#include "mainwindow/ui/tablebrowser.h"
#include "platform/ui/messagebox.h"
#include "support/gridwindow.h"
#include "support/answers.h"
#include "support/sandboxcheck.h"
#include "support/windowtest.h"

#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace varo;
using varo::test::SandboxSettings;
using varo::test::ScratchDatabase;

namespace {

using test::Window;
using test::answerNextQuestion;
using test::col;
using test::pickFromNextMenu;

} // namespace

class GridEditingTest : public QObject, test::SandboxWindowTest {
    Q_OBJECT

    // A main window with its connection and the grid showing `table` as a content load leaves it.
    Window openWindow(const QString& table) { return test::gridWindow(scratch->name(), table); }
    void load(TableBrowser& w, const QString& table) { test::loadIntoGrid(w, table); }
    static QPoint cellAt(TableBrowser& w, int row, int column) { return test::cellAt(w, row, column); }
    void click(TableBrowser& w, QPoint at, Qt::KeyboardModifiers keys = {}) {
        QTest::mouseClick(ContentPage::in(w).Contentlistbox(), Qt::LeftButton, keys, at);
        // Two clicks of a test come faster than a user's: the next is a first click again.
        test::waitOutDoubleClick(w);
    }
    void doubleClick(TableBrowser& w, QPoint at) {
        QTest::mouseClick(ContentPage::in(w).Contentlistbox(), Qt::LeftButton, {}, at);
        QTest::mouseClick(ContentPage::in(w).Contentlistbox(), Qt::LeftButton, {}, at);
    }
    // Opens the edit cell on a cell with a double click and types over its text.
    void typeInto(TableBrowser& w, int row, int column, const QString& text) {
        click(w, cellAt(w, row, column));
        doubleClick(w, cellAt(w, row, column));
        QVERIFY(ContentPage::in(w).listbox1editcell()->isVisible());
        QCOMPARE(ContentPage::in(w).listbox1editcell()->parentrow, row);
        QCOMPARE(ContentPage::in(w).listbox1editcell()->parentcolumn, column);
        QTest::keyClicks(ContentPage::in(w).listbox1editcell(), text);
    }
    void key(TableBrowser& w, Qt::Key k) { QTest::keyClick(ContentPage::in(w).listbox1editcell(), k); }
    QString rowHex(int id) const {
        return stored(QStringLiteral("SELECT CONCAT_WS('|', HEX(CAST(score AS BINARY)), HEX(CAST(big AS BINARY)), "
                                     "IFNULL(HEX(note), 'NULL'), HEX(name)) FROM people WHERE id = %1").arg(id));
    }
    void resetPeople() {
        scratch->exec("DELETE FROM people");
        scratch->exec("INSERT INTO people VALUES (1,'Ann',3.14159,9007199254740993,NULL),(2,'Bob',1.5,1,'b'),"
                      "(3,'Cy',2,2,NULL),(4,'Dee',7,3,'d'),(5,'Eve',0.1,4,'e')");
    }

private slots:
    void initTestCase() {
        REQUIRE_SANDBOX();
        startSandbox();
        scratch->exec("CREATE TABLE people (id INT PRIMARY KEY, name VARCHAR(40), score DECIMAL(10,5), big BIGINT, note TEXT)");
        scratch->exec("CREATE TABLE items (id INT AUTO_INCREMENT PRIMARY KEY, name VARCHAR(20) NOT NULL, "
                      "added TIMESTAMP NOT NULL DEFAULT current_timestamp(), qty INT NOT NULL, "
                      "size ENUM('small','it''s big','x)y') NOT NULL DEFAULT 'small')");
    }

    void init() {
        shown.clear();
        resetPeople();
    }

    void tabMovesAlongAndReturnWritesTheRowAndMovesDown() {
        Window w = openWindow("people");
        listboxcanvasClass* g = ContentPage::in(*w).Contentlistbox();
        const QString before = rowHex(1);
        typeInto(*w, 0, col(*w, "name"), "Anna");
        QCOMPARE(g->cell(0, col(*w, "name")), QString("Anna"));
        QVERIFY(g->data().recordwasedited);
        QCOMPARE(ContentPage::in(*w).pkeys(), QStringList{"1"});

        // Tab goes to the next column of the row and writes nothing.
        key(*w, Qt::Key_Tab);
        QVERIFY(ContentPage::in(*w).listbox1editcell()->isVisible());
        QCOMPARE(ContentPage::in(*w).listbox1editcell()->parentcolumn, col(*w, "score"));
        QCOMPARE(ContentPage::in(*w).listbox1editcell()->text(), QString("3.14159"));  // the server's value, not the shown 3.1416
        QCOMPARE(stored("SELECT name FROM people WHERE id = 1"), QString("Ann"));

        // Return writes the row back, then edits the same column of the next row.
        key(*w, Qt::Key_Return);
        QVERIFY2(shown.messages.isEmpty(), qPrintable(shown.messages.join('\n')));
        QCOMPARE(stored("SELECT name FROM people WHERE id = 1"), QString("Anna"));
        QCOMPARE(rowHex(1).section('|', 0, 2), before.section('|', 0, 2));  // the untouched columns keep their bytes
        QVERIFY(ContentPage::in(*w).listbox1editcell()->isVisible());
        QCOMPARE(ContentPage::in(*w).listbox1editcell()->parentrow, 1);
        QCOMPARE(ContentPage::in(*w).listbox1editcell()->parentcolumn, col(*w, "score"));
        QCOMPARE(ContentPage::in(*w).pkeys(), QStringList{"2"});
        QVERIFY(g->data().selected(1) && !g->data().selected(0));
        QCOMPARE(ContentGridEditing::of(*w)->reversionrow().texts(g->data()).at(1), QString("Bob"));

        // Enter writes this row and ends the editing.
        QTest::keyClicks(ContentPage::in(*w).listbox1editcell(), "2.5");
        key(*w, Qt::Key_Enter);
        QCOMPARE(stored("SELECT score FROM people WHERE id = 2"), QString("2.50000"));
        QVERIFY(!ContentPage::in(*w).listbox1editcell()->isVisible());
        QCOMPARE(g->editrow(), -1);
        QVERIFY(!g->data().recordwasedited);
        QCOMPARE(g->data().dirtycols.size(), 1);
        QCOMPARE(stored("SELECT name FROM people WHERE id = 2"), QString("Bob"));
    }

    void enteringAndLeavingACellWritesNothing() {
        Window w = openWindow("people");
        const QString before = rowHex(1);
        click(*w, cellAt(*w, 0, col(*w, "score")));
        doubleClick(*w, cellAt(*w, 0, col(*w, "score")));
        key(*w, Qt::Key_Tab);
        key(*w, Qt::Key_Tab);
        key(*w, Qt::Key_Right);  // a key that changes nothing still marks the row
        click(*w, cellAt(*w, 2, 0));
        QVERIFY2(shown.messages.isEmpty(), qPrintable(shown.messages.join('\n')));
        QCOMPARE(rowHex(1), before);
        QCOMPARE(ContentPage::in(*w).Contentlistbox()->editrow(), 2);

        // A one-line field cannot show a line break: over such a value it takes no typing.
        QVERIFY(other->run(QByteArrayView("UPDATE people SET name = 'two\nlines' WHERE id = 4")));
        load(*w, "people");
        typeInto(*w, 3, col(*w, "name"), "x");
        QVERIFY(ContentPage::in(*w).listbox1editcell()->isReadOnly());
        key(*w, Qt::Key_Enter);
        QCOMPARE(stored("SELECT HEX(name) FROM people WHERE id = 4"), QString("74776F0A6C696E6573"));
    }

    void leavingTheRowWithTheMouseWritesItOnce() {
        Window w = openWindow("people");
        listboxcanvasClass* g = ContentPage::in(*w).Contentlistbox();
        typeInto(*w, 2, col(*w, "note"), "new note");
        // A press on another row writes the left row back before anything else.
        click(*w, cellAt(*w, 4, 0));
        QCOMPARE(stored("SELECT note FROM people WHERE id = 3"), QString("new note"));
        QCOMPARE(g->editrow(), 4);
        QVERIFY(g->data().selected(4));
        QCOMPARE(selectedrowlist(g->data()), std::vector<int>{4});
        QVERIFY(!g->data().recordwasedited);
        // The cell now holds what the server stored, as its bytes.
        QCOMPARE(g->cellvalue(2, col(*w, "note")).kind, CellMatrix::Kind::Server);
        // A press below the rows leaves the row without writing anything more.
        QVERIFY(other->run(QByteArrayView("UPDATE people SET note = 'changed elsewhere' WHERE id = 3")));
        click(*w, QPoint(50, 16 + 6 * 18 + 20));
        QCOMPARE(g->editrow(), -1);
        QCOMPARE(stored("SELECT note FROM people WHERE id = 3"), QString("changed elsewhere"));
    }

    void aWriteBackThatCannotBeDoneKeepsTheEdit() {
        Window w = openWindow("people");
        listboxcanvasClass* g = ContentPage::in(*w).Contentlistbox();
        typeInto(*w, 0, col(*w, "name"), "Typed");
        QVERIFY(other->run(QByteArrayView("DELETE FROM people WHERE id = 1")));
        click(*w, cellAt(*w, 1, 0));
        QCOMPARE(shown.messages.size(), 1);
        QVERIFY(shown.messages.at(0).contains("could not be found"));
        // The row is still the entered one, its edit pending, the text there.
        QCOMPARE(g->editrow(), 0);
        QVERIFY(g->data().recordwasedited);
        QCOMPARE(g->cell(0, col(*w, "name")), QString("Typed"));
        QCOMPARE(stored("SELECT name FROM people WHERE id = 2"), QString("Bob"));

        // The row is back on the server: the next attempt writes it.
        shown.messages.clear();
        QVERIFY(other->run(QByteArrayView("INSERT INTO people VALUES (1, 'Ann', 3.14159, 9007199254740993, NULL)")));
        click(*w, cellAt(*w, 1, 0));
        QVERIFY2(shown.messages.isEmpty(), qPrintable(shown.messages.join('\n')));
        QCOMPARE(stored("SELECT name FROM people WHERE id = 1"), QString("Typed"));
        QCOMPARE(g->editrow(), 1);

        // A value the server refuses: its own message, and Enter leaves the cell open on it.
        shown.messages.clear();
        typeInto(*w, 1, col(*w, "big"), "lots");
        key(*w, Qt::Key_Enter);
        QCOMPARE(shown.messages.size(), 1);
        QVERIFY(shown.messages.at(0).contains("Incorrect integer value"));
        QVERIFY(ContentPage::in(*w).listbox1editcell()->isVisible());
        QCOMPARE(g->editrow(), 1);
        QVERIFY(g->data().recordwasedited);
        QCOMPARE(stored("SELECT big FROM people WHERE id = 2"), QString("1"));
    }

    // Closing the window writes the pending row; when that fails the window stays open with it.
    void closingKeepsTheWindowWhenItsEditCannotBeWritten() {
        Window w = openWindow("people");
        w->setAttribute(Qt::WA_DeleteOnClose, false);  // the test owns the window
        listboxcanvasClass* g = ContentPage::in(*w).Contentlistbox();
        typeInto(*w, 0, col(*w, "name"), "Typed");
        QVERIFY(other->run(QByteArrayView("DELETE FROM people WHERE id = 1")));
        QVERIFY(!w->close());
        QCOMPARE(shown.messages.size(), 1);
        QVERIFY(shown.messages.at(0).contains("could not be found"));
        QVERIFY(w->isVisible());
        QVERIFY(g->data().recordwasedited);
        QCOMPARE(g->cell(0, col(*w, "name")), QString("Typed"));

        shown.messages.clear();
        QVERIFY(other->run(QByteArrayView("INSERT INTO people VALUES (1, 'Ann', 3.14159, 9007199254740993, NULL)")));
        QVERIFY(w->close());
        QVERIFY2(shown.messages.isEmpty(), qPrintable(shown.messages.join('\n')));
        QCOMPARE(stored("SELECT name FROM people WHERE id = 1"), QString("Typed"));
    }

    void aReloadUnderAPendingEditNeverWritesItIntoAnotherRow() {
        Window w = openWindow("people");
        typeInto(*w, 0, col(*w, "name"), "Lost");
        ContentPage::in(*w).Contentlistbox()->setFocus();
        // A load that does not write the edit first (the sort window's) brings the rows in
        // another order: row 0 is now another row, and Ann's row is still there.
        QVERIFY(other->run(QByteArrayView("INSERT INTO people VALUES (0, 'Zero', 0, 0, NULL)")));
        load(*w, "people");
        QCOMPARE(ContentPage::in(*w).Contentlistbox()->cell(0, 1), QString("Zero"));
        click(*w, cellAt(*w, 2, 0));
        QCOMPARE(stored("SELECT GROUP_CONCAT(name ORDER BY id) FROM people"), QString("Zero,Ann,Bob,Cy,Dee,Eve"));
        QVERIFY(shown.messages.isEmpty());
    }

    void deletesTheSelectedRowsAfterTheQuestion() {
        Window w = openWindow("people");
        listboxcanvasClass* g = ContentPage::in(*w).Contentlistbox();
        click(*w, cellAt(*w, 1, 0));
        click(*w, cellAt(*w, 3, 0), Qt::ShiftModifier);
        QCOMPARE(selectedrowlist(g->data()), (std::vector<int>{1, 2, 3}));
        click(*w, cellAt(*w, 2, 0), Qt::ControlModifier);
        QCOMPARE(selectedrowlist(g->data()), (std::vector<int>{1, 3}));

        // Cancel deletes nothing.
        answerNextQuestion(false);
        QTest::keyClick(g, Qt::Key_Backspace);
        QCOMPARE(stored("SELECT COUNT(*) FROM people"), QString("5"));
        QCOMPARE(selectedrowlist(g->data()), (std::vector<int>{1, 3}));

        // One of the two has gone meanwhile: the other is deleted, the gone one stays and is said.
        QVERIFY(other->run(QByteArrayView("DELETE FROM people WHERE id = 4")));
        answerNextQuestion(true);
        QTest::keyClick(g, Qt::Key_Backspace);
        QCOMPARE(stored("SELECT GROUP_CONCAT(id ORDER BY id) FROM people"), QString("1,3,5"));
        QCOMPARE(shown.messages.size(), 1);
        QVERIFY(shown.messages.at(0).startsWith("1 selected row was not deleted."));
        QCOMPARE(g->listcount(), 4);
        QCOMPARE(g->cell(1, 0), QString("3"));
        QCOMPARE(g->cell(2, 0), QString("4"));  // the row the server did not have stays
        QVERIFY(selectedrowlist(g->data()).empty());
        // The entered row (id 2) was deleted: no row is entered any more.
        QCOMPARE(g->editrow(), -1);
    }

    void pendingEditIsWrittenBeforeTheQuestion() {
        Window w = openWindow("people");
        typeInto(*w, 4, col(*w, "name"), "Evelyn");
        click(*w, cellAt(*w, 0, 0));
        typeInto(*w, 0, col(*w, "name"), "First");
        ContentPage::in(*w).Contentlistbox()->setFocus();  // the edit cell closes; the edit is pending
        QVERIFY(ContentPage::in(*w).Contentlistbox()->data().recordwasedited);
        answerNextQuestion(false);
        QTest::keyClick(ContentPage::in(*w).Contentlistbox(), Qt::Key_Backspace);
        QCOMPARE(stored("SELECT name FROM people WHERE id = 1"), QString("First"));
        QCOMPARE(stored("SELECT name FROM people WHERE id = 5"), QString("Evelyn"));
    }

    void newRowIsInsertedAndShowsWhatTheServerStored() {
        scratch->exec("DELETE FROM items");
        Window w = openWindow("items");
        listboxcanvasClass* g = ContentPage::in(*w).Contentlistbox();
        // What the add-record command does: a row of defaults, entered, marked new and edited.
        const int row = g->listcount();
        g->redimcell(row, g->data().columncount);
        g->setlastindex(row - 1);
        g->addrow(g->data().myfieldschema->idxfield[1].defaultvalue);
        for (int c = 1; c < g->data().columncount; ++c) g->setcell(row, c, g->data().myfieldschema->idxfield[size_t(c) + 1].defaultvalue);
        clearselection(*g->change());
        g->seteditrow(row);
        ContentPage::in(*w).setaddingarecord(true);
        g->change()->recordwasedited = true;
        g->editcell(row, 0);
        key(*w, Qt::Key_Tab);
        QTest::keyClicks(ContentPage::in(*w).listbox1editcell(), "bolt");
        key(*w, Qt::Key_Tab);
        key(*w, Qt::Key_Tab);
        // qty is left empty: the server refuses, and the row stays a new row.
        key(*w, Qt::Key_Enter);
        QCOMPARE(shown.messages.size(), 1);
        QVERIFY(shown.messages.at(0).contains("qty"));
        QVERIFY(ContentPage::in(*w).addingarecord());
        QCOMPARE(stored("SELECT COUNT(*) FROM items"), QString("0"));
        QCOMPARE(ContentPage::in(*w).listbox1editcell()->parentcolumn, col(*w, "qty"));
        QTest::keyClicks(ContentPage::in(*w).listbox1editcell(), "12");
        key(*w, Qt::Key_Enter);
        QCOMPARE(shown.messages.size(), 1);
        QVERIFY(!ContentPage::in(*w).addingarecord());
        QCOMPARE(stored("SELECT CONCAT_WS(',', name, qty, size) FROM items"), QString("bolt,12,small"));
        const QString id = stored("SELECT id FROM items");
        QCOMPARE(g->cell(row, 0), id);
        QVERIFY(!g->cell(row, col(*w, "added")).isEmpty());
        QVERIFY(g->cell(row, col(*w, "added")) != QString("current_timestamp()"));
        // From now on it is an ordinary row: an edit updates it.
        typeInto(*w, row, col(*w, "qty"), "13");
        key(*w, Qt::Key_Enter);
        QCOMPARE(stored("SELECT GROUP_CONCAT(qty) FROM items"), QString("13"));
    }

    void enumMenuWritesTheValueChosen() {
        scratch->exec("DELETE FROM items");
        scratch->exec("INSERT INTO items (id, name, qty) VALUES (1, 'nut', 1), (2, 'cog', 2)");
        Window w = openWindow("items");
        listboxcanvasClass* g = ContentPage::in(*w).Contentlistbox();
        const int c = col(*w, "size");
        const QPoint cellCentre = cellAt(*w, 1, c);
        const int right = cellCentre.x() + g->columnrecord(c).widthactual / 2;
        // A press left of the marker only enters the row.
        click(*w, QPoint(right - 20, cellCentre.y()));
        QCOMPARE(g->editrow(), 1);
        QCOMPARE(stored("SELECT size FROM items WHERE id = 2"), QString("small"));
        // The marker opens the values, a quote and a ")" in them as they are; the choice is written.
        pickFromNextMenu(1);
        click(*w, QPoint(right - 5, cellCentre.y()));
        QVERIFY2(shown.messages.isEmpty(), qPrintable(shown.messages.join('\n')));
        QCOMPARE(stored("SELECT size FROM items WHERE id = 2"), QString("it's big"));
        pickFromNextMenu(2);
        click(*w, QPoint(right - 5, cellCentre.y()));
        QCOMPARE(stored("SELECT size FROM items WHERE id = 2"), QString("x)y"));
        QCOMPARE(stored("SELECT size FROM items WHERE id = 1"), QString("small"));
        // Dismissed, it changes nothing.
        pickFromNextMenu(-1);
        click(*w, QPoint(right - 5, cellCentre.y()));
        QCOMPARE(stored("SELECT size FROM items WHERE id = 2"), QString("x)y"));
        QVERIFY(!g->data().recordwasedited);
    }

    void headingSortKeepsTheEnteredRowAndItsCopy() {
        Window w = openWindow("people");
        listboxcanvasClass* g = ContentPage::in(*w).Contentlistbox();
        ContentGridEditing* editing = ContentGridEditing::of(*w);
        const int name = col(*w, "name");
        // Enter Bob's row (row 1) and change his name; the heading click writes it first.
        typeInto(*w, 1, name, "Zed");
        const QPoint heading(cellAt(*w, 0, name).x(), 8);
        click(*w, heading);
        QCOMPARE(stored("SELECT name FROM people WHERE id = 2"), QString("Zed"));
        QCOMPARE(g->data().lastsortcolumn, name);
        // Ann, Cy, Dee, Eve, Zed: Bob's row is now the last, and still the entered one.
        QCOMPARE(g->cell(4, 0), QString("2"));
        QCOMPARE(g->editrow(), 4);
        QVERIFY(g->data().selected(4) && !g->data().selected(1));
        // Reverting the cell puts Bob's old name back into Bob's row, not into row 1 (Cy now).
        QVERIFY(editing->revertcell(name));
        QCOMPARE(g->cell(4, name), QString("Bob"));
        QCOMPARE(g->cell(1, name), QString("Cy"));
        // A second click sorts the other way.
        click(*w, heading);
        QCOMPARE(g->data().lastsortdirection, QString("D"));
        QCOMPARE(g->cell(0, 0), QString("5"));
        // The name the table had was written over by the edit; the reverted one went back to it.
        QCOMPARE(stored("SELECT name FROM people WHERE id = 2"), QString("Bob"));
    }

    void aLongHeadingSortLeavesTheRowsUntilItsOrderIsReady() {
        // Sorted beside the window: the rows and the selection stay as they are, the busy sign
        // shows, and a click on a heading meanwhile is not taken; then the selection follows
        // its row.
        Window w = openWindow("people");
        listboxcanvasClass* g = ContentPage::in(*w).Contentlistbox();
        g->backgroundsortrows = 2;
        const int name = col(*w, "name"), score = col(*w, "score");
        click(*w, cellAt(*w, 3, name));  // Dee's row
        QVERIFY(g->data().selected(3));
        QTest::mouseClick(g, Qt::LeftButton, {}, QPoint(cellAt(*w, 0, score).x(), 8));
        QVERIFY(g->sorting());
        QVERIFY(ContentPage::in(*w).ProgressWheel1()->isVisible());
        QCOMPARE(g->cell(0, name), QString("Ann"));
        QTest::mouseClick(g, Qt::LeftButton, {}, QPoint(cellAt(*w, 0, name).x(), 8));
        QCOMPARE(g->data().lastsortcolumn, score);
        QTRY_VERIFY_WITH_TIMEOUT(!g->sorting(), 30000);
        QCOMPARE(g->data().lastsortcolumn, score);
        QCOMPARE(g->data().lastsortdirection, QString("A"));
        QStringList names;
        for (int r = 0; r < g->listcount(); ++r) names << g->cell(r, name);
        QCOMPARE(names, QStringList({"Eve", "Bob", "Cy", "Ann", "Dee"}));
        QVERIFY(g->data().selected(4) && !g->data().selected(3));
        QVERIFY(!ContentPage::in(*w).ProgressWheel1()->isVisible());
    }

    void hideColumnFromItsHeadingMenu() {
        Window w = openWindow("people");
        listboxcanvasClass* g = ContentPage::in(*w).Contentlistbox();
        const int name = col(*w, "name");
        const QPoint heading(cellAt(*w, 0, name).x(), 8);
        pickFromNextMenu(-1);
        QTest::mouseClick(g, Qt::RightButton, {}, heading);
        QVERIFY(!g->data().myfieldschema->forColumn(name)->hide);
        pickFromNextMenu(0);
        QTest::mouseClick(g, Qt::RightButton, {}, heading);
        QVERIFY(g->data().myfieldschema->forColumn(name)->hide);
        // The place is the next column's now; the hidden column still serves the write-back.
        test::waitOutDoubleClick(*w);
        click(*w, heading);
        QCOMPARE(g->data().lastsortcolumn, col(*w, "score"));
        QVERIFY(shown.messages.isEmpty());
    }

    void dividerResizesAndHeadingMovesTheColumn() {
        Window w = openWindow("people");
        listboxcanvasClass* g = ContentPage::in(*w).Contentlistbox();
        const int w0 = g->columnrecord(0).widthactual;
        QTest::mousePress(g, Qt::LeftButton, {}, QPoint(w0, 8));
        QTest::mouseMove(g, QPoint(w0 + 30, 8));
        QTest::mouseRelease(g, Qt::LeftButton, {}, QPoint(w0 + 30, 8));
        QCOMPARE(g->columnrecord(0).widthactual, w0 + 30);
        QCOMPARE(g->data().lastsortcolumn, -1);  // a resize does not sort
        QTest::mousePress(g, Qt::LeftButton, {}, QPoint(w0 + 30, 8));
        QTest::mouseMove(g, QPoint(5, 8));
        QTest::mouseRelease(g, Qt::LeftButton, {}, QPoint(5, 8));
        QCOMPARE(g->columnrecord(0).widthactual, 35);
        test::waitOutDoubleClick(*w);

        // A pending edit, then the name column dragged onto the first place.
        typeInto(*w, 0, col(*w, "name"), "Moved");
        g->setFocus();
        const int nameColumn = col(*w, "name");
        const QPoint from(cellAt(*w, 0, nameColumn).x(), 8);
        QTest::mousePress(g, Qt::LeftButton, {}, from);
        test::waitTicksPast(ContentPage::in(*w).mousedownclicks(), 20);  // held a moment before it moves
        QTest::mouseMove(g, QPoint(from.x() - 40, 8));
        QTest::mouseMove(g, QPoint(10, 8));
        QVERIFY(g->data().reorderingacol);
        QTest::mouseRelease(g, Qt::LeftButton, {}, QPoint(10, 8));
        QCOMPARE(g->data().heading(0), QString("name"));
        QCOMPARE(g->data().heading(1), QString("id"));
        QCOMPARE(ContentPage::in(*w).contentprimcolumn(), QString("1"));
        QVERIFY(ContentPage::in(*w).contentlistboxwasreordered());
        // The edit follows its cells: leaving the row writes the name, found by the id.
        click(*w, cellAt(*w, 2, 1));
        QCOMPARE(stored("SELECT name FROM people WHERE id = 1"), QString("Moved"));
        QCOMPARE(stored("SELECT COUNT(*) FROM people WHERE name = 'Moved'"), QString("1"));
    }

    void dragSelectsABlockAndScrollsTheRows() {
        scratch->exec("CREATE TABLE IF NOT EXISTS many (id INT PRIMARY KEY, v INT)");
        scratch->exec("DELETE FROM many");
        QStringList values;
        for (int i = 0; i < 200; ++i) values << QStringLiteral("(%1,%1)").arg(i);
        scratch->exec("INSERT INTO many VALUES " + values.join(','));
        Window w = openWindow("many");
        listboxcanvasClass* g = ContentPage::in(*w).Contentlistbox();
        QVERIFY(ContentPage::in(*w).ScrollBar1()->maximum() > 150);
        // The scroll bars steer the grid.
        ContentPage::in(*w).ScrollBar1()->setValue(10);
        QCOMPARE(g->data().scrollposition, 10);
        ContentPage::in(*w).ScrollBar2()->setValue(1);
        QCOMPARE(g->data().scrollpositionX, 1);
        ContentPage::in(*w).ScrollBar2()->setValue(0);
        ContentPage::in(*w).ScrollBar1()->setValue(0);

        const QPoint start = cellAt(*w, 1, 0);
        QTest::mousePress(g, Qt::LeftButton, {}, start);
        QTest::mouseMove(g, start + QPoint(3, 60));
        QVERIFY2(!g->data().justdragged, "less than 6 pixels sideways is no block");
        QTest::mouseMove(g, cellAt(*w, 4, 1));
        QVERIFY(g->data().justdragged);
        QCOMPARE(g->editrow(), 1);
        QCOMPARE(g->data().draggedtorow, 4);
        QCOMPARE(g->data().draggedtocolumn, 1);
        // Far below the grid the rows scroll, and the block stays on rows of the grid.
        QTest::mouseMove(g, QPoint(start.x() + 150, g->height() + 200));
        QVERIFY(ContentPage::in(*w).ScrollBar1()->value() > 0);
        QCOMPARE(g->data().scrollposition, ContentPage::in(*w).ScrollBar1()->value());
        QTest::mouseRelease(g, Qt::LeftButton, {}, QPoint(start.x() + 150, g->height() + 200));
        QVERIFY(g->data().draggedtorow >= 0 && g->data().draggedtorow < g->listcount());
        QVERIFY(g->data().justdragged);
        QCOMPARE(g->editrow(), 1);
        QVERIFY2(!g->data().recordwasedited, "a drag writes and edits nothing");
    }

    void summaryRowIsNeverWrittenOrDeleted() {
        Window w = openWindow("people");
        listboxcanvasClass* g = ContentPage::in(*w).Contentlistbox();
        const int sum = g->listcount();
        g->redimcell(sum, g->data().columncount);
        g->setlastindex(sum - 1);
        g->addrow("Total");
        g->setcell(sum, 0, "1");
        g->setsummaryrow(sum);
        // Double click on it opens nothing; selected and deleted, it stays, and so does row 1.
        click(*w, cellAt(*w, sum, 1));
        doubleClick(*w, cellAt(*w, sum, 1));
        QVERIFY(!ContentPage::in(*w).listbox1editcell()->isVisible());
        answerNextQuestion(true);
        QTest::keyClick(g, Qt::Key_Backspace);
        QCOMPARE(stored("SELECT COUNT(*) FROM people"), QString("5"));
        QCOMPARE(g->listcount(), sum + 1);
    }

    void cleanupTestCase() {
        other.reset();
        scratch.reset();
    }
};

QTEST_MAIN(GridEditingTest)
#include "qtest_gridediting.moc"
