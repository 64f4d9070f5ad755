// The content page as a user drives it: choosing a table fills the grid, a search with a hostile
// value, the paging commands, a load replaced by a newer one or by a change of table, a failed
// load, and switching the shown text encoding.
#include "app/prefsmodule.h"
#include "content/contentloader.h"
#include "content/contentquery.h"
#include "content/ui/contentpage.h"
#include "content/ui/gridediting.h"
#include "content/ui/historywindow.h"
#include "content/ui/sortwindow.h"
#include "controls/ui/footerbarcanvas.h"
#include "app/ui/resources.h"
#include "controls/ui/listboxcanvas.h"
#include "controls/ui/listboxcanvaseditcell.h"
#include "controls/ui/framecontrols.h"
#include "mainwindow/ui/tablebrowser.h"
#include "platform/errors.h"
#include "support/answers.h"
#include "support/gridwindow.h"
#include "support/sandbox.h"
#include "support/sandboxcheck.h"
#include "support/shown.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QPainter>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace varo;
using varo::test::ScratchDatabase;

namespace {

using test::Window;
using test::cellAt;
using test::waitLoaded;

// A window given its connection as the connect action gives it, with the content page attached
// and the scratch database's tables in the chooser.
Window connectedWindow(const ScratchDatabase& scratch, const QStringList& tables) {
    Window w = test::connectedWindow(scratch.name());
    attachGridEditing(*w);
    attachContentPage(*w);
    w->show();
    const QSignalBlocker quiet(ContentPage::in(*w).PopupMenu1());
    ContentPage::in(*w).PopupMenu1()->addItems(tables);
    return w;
}

QStringList column(TableBrowser& w, int c) {
    QStringList cells;
    for (int r = 0; r < ContentPage::in(w).Contentlistbox()->listcount(); ++r) cells << ContentPage::in(w).Contentlistbox()->showncell(r, c);
    return cells;
}

bool loadButtonsEnabled(TableBrowser& w) {
    return ContentPage::in(w).PushButton1()->isEnabled() && ContentPage::in(w).PushButton3()->isEnabled() && ContentPage::in(w).PushButton5()->isEnabled() &&
           ContentPage::in(w).Pushbutton6()->isEnabled();
}

void choose(TableBrowser& w, const QString& table) {
    ContentPage::in(w).PopupMenu1()->setCurrentIndex(ContentPage::in(w).PopupMenu1()->findText(table));
}

// The row whose cell in column c holds these bytes as the server sent them, or -1.
int rowHolding(TableBrowser& w, int c, const QByteArray& bytes) {
    listboxcanvasClass* g = ContentPage::in(w).Contentlistbox();
    for (int r = 0; r < g->listcount(); ++r) {
        const CellMatrix::Cell v = g->cellvalue(r, c);
        if (v.kind == CellMatrix::Kind::Server && !v.isnull && v.bytes == bytes) return r;
    }
    return -1;
}

// Opens the edit cell over a cell as the user does, with a click and a double click.
void openEditCell(TableBrowser& w, int row, int column) {
    QTest::mouseClick(ContentPage::in(w).Contentlistbox(), Qt::LeftButton, {}, cellAt(w, row, column));
    test::waitOutDoubleClick(w);
    QTest::mouseClick(ContentPage::in(w).Contentlistbox(), Qt::LeftButton, {}, cellAt(w, row, column));
    QTest::mouseClick(ContentPage::in(w).Contentlistbox(), Qt::LeftButton, {}, cellAt(w, row, column));
}

// Types text into a widget key by key; letters beyond ASCII come as key events with their text.
void typeText(QWidget* widget, const QString& text) {
    for (QChar c : text) {
        if (c.unicode() < 128) QTest::keyClick(widget, char(c.unicode()));
        else QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Searches the table for rows whose field equals the value, with the page's own search row.
void searchFor(TableBrowser& w, const QString& field, const QString& value) {
    ContentPage::in(w).PopupMenu2()(0)->setCurrentIndex(ContentPage::in(w).PopupMenu2()(0)->findText(field));
    ContentPage::in(w).PopupMenu3()(0)->setCurrentIndex(ContentPage::in(w).PopupMenu3()(0)->findText("="));
    ContentPage::in(w).EditField1()(0)->setText(value);
    QTest::mouseClick(ContentPage::in(w).PushButton1(), Qt::LeftButton);
}

} // namespace

class ContentPageTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempHome> home;
    std::unique_ptr<ScratchDatabase> scratch;
    test::Shown shown;
    QStringList& messages = shown.messages;

private slots:
    void initTestCase() {
        REQUIRE_SANDBOX();
        home = std::make_unique<test::TempHome>();
        shown.install();
        scratch = std::make_unique<ScratchDatabase>();
        scratch->exec("CREATE TABLE people (id INT PRIMARY KEY, name VARCHAR(40), score DECIMAL(8,5))");
        scratch->exec("INSERT INTO people VALUES (1,'Ann',1.5),(2,'O''Brien',3.14159),(3,'Carl',NULL),"
                      "(4,'Dora',2),(5,'Eve',7)");
        scratch->exec("CREATE TABLE pets (tag INT PRIMARY KEY, kind VARCHAR(10))");
        scratch->exec("INSERT INTO pets VALUES (10,'cat'),(11,'dog')");
        scratch->exec("CREATE TABLE raw (id INT PRIMARY KEY, bytes VARBINARY(10))");
        scratch->exec("INSERT INTO raw VALUES (1, 0x436166E9)");  // "Café" in Latin 1
        scratch->exec("CREATE TABLE notes (id INT PRIMARY KEY, title VARCHAR(60), body TEXT)");
        scratch->exec("INSERT INTO notes VALUES (1,'a fairly long title for measuring','short'),(2,'',NULL)");
    }

    void init() {
        messages.clear();
        Prefsmodule.loadrecsimmediately = true;
        Prefsmodule.limitqueryresult = true;
        Prefsmodule.querylimit = 1000;
    }

    void choosingATableFillsTheGrid() {
        Window w = connectedWindow(*scratch, {"people", "pets"});
        choose(*w, "people");
        QVERIFY(waitLoaded(*w));
        QCOMPARE(column(*w, 0), QStringList({"1", "2", "3", "4", "5"}));
        QCOMPARE(column(*w, 1), QStringList({"Ann", "O'Brien", "Carl", "Dora", "Eve"}));
        // Number formats touch only what is shown; the store keeps the server's value.
        QCOMPARE(ContentPage::in(*w).Contentlistbox()->showncell(1, 2), QString("3.1416"));
        QCOMPARE(ContentPage::in(*w).Contentlistbox()->cell(1, 2), QString("3.14159"));
        QCOMPARE(ContentPage::in(*w).StaticText3()->text(), QString("5 Rows returned"));
        QCOMPARE(ContentPage::in(*w).contentprimkeyname(), QString("id"));
        QCOMPARE(ContentPage::in(*w).PopupMenu2()(0)->currentText(), QString("id"));
        QVERIFY(loadButtonsEnabled(*w));
        QCOMPARE(ContentPage::of(*w)->history().size(), 1);
        QVERIFY(messages.isEmpty());

        // Without "Load Records Immediately" only the headings come.
        Prefsmodule.loadrecsimmediately = false;
        choose(*w, "pets");
        QVERIFY(waitLoaded(*w));  // the table's fields, read off the main thread
        QCOMPARE(ContentPage::in(*w).Contentlistbox()->listcount(), 0);
        QCOMPARE(ContentPage::in(*w).Contentlistbox()->data().heading.at(0), QString("tag"));
        QVERIFY(!ContentPage::in(*w).contentloader()->isLoading());
    }

    void searchQuotesTheValue_data() {
        QTest::addColumn<QString>("comparator");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("quote inside") << "=" << "O'Brien" << QStringList{"2"};
        QTest::newRow("injection") << "=" << "x' OR '1'='1" << QStringList{};
        QTest::newRow("backslash") << "contains" << "\\' OR 1=1 -- " << QStringList{};
        QTest::newRow("contains") << "contains" << "r" << QStringList{"2", "3", "4"};
    }
    void searchQuotesTheValue() {
        QFETCH(QString, comparator);
        QFETCH(QString, value);
        QFETCH(QStringList, ids);
        Window w = connectedWindow(*scratch, {"people"});
        choose(*w, "people");
        QVERIFY(waitLoaded(*w));
        ContentPage::in(*w).PopupMenu2()(0)->setCurrentIndex(ContentPage::in(*w).PopupMenu2()(0)->findText("name"));
        ContentPage::in(*w).PopupMenu3()(0)->setCurrentIndex(ContentPage::in(*w).PopupMenu3()(0)->findText(comparator));
        ContentPage::in(*w).EditField1()(0)->setText(value);
        QTest::mouseClick(ContentPage::in(*w).PushButton1(), Qt::LeftButton);
        QVERIFY(waitLoaded(*w));
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join('\n')));
        QCOMPARE(column(*w, 0), ids);
        QVERIFY(!ContentPage::in(*w).Contentlistbox()->data().lastwhere.isEmpty());
        // The people table is still all there.
        QCOMPARE(w->mysqldb->SQLSelect("SELECT COUNT(*) FROM people").records->IdxField(1).StringValue(), QString("5"));
    }

    void searchRowsAddRemoveAndOr() {
        Window w = connectedWindow(*scratch, {"people", "pets"});
        // No table chosen: the row is refused.
        ContentPage* page = ContentPage::of(*w);
        QCOMPARE(ContentPage::in(*w).PopupMenu2()(0)->currentText(), QString("Fieldname"));
        page->addsearchrow();
        QCOMPARE(messages, QStringList{"Please select a table first."});
        QCOMPARE(ContentPage::in(*w).parameterub(), 0);
        messages.clear();
        choose(*w, "people");
        QVERIFY(waitLoaded(*w));
        const QRect gridAt = w->windowRect(ContentPage::in(*w).Contentlistbox());
        page->addsearchrow();
        page->addsearchrow();
        QCOMPARE(ContentPage::in(*w).parameterub(), 2);
        QCOMPARE(w->windowRect(ContentPage::in(*w).Contentlistbox()), gridAt.adjusted(0, 46, 0, 0));
        QCOMPARE(w->windowRect(ContentPage::in(*w).PopupMenu2()(2)).top(), w->windowRect(ContentPage::in(*w).PopupMenu2()(0)).top() + 46);
        QCOMPARE(ContentPage::in(*w).PopupMenu2()(2)->count(), 3);
        // A new row's comparators read as row 0's: "-" is a separator line there, not an item.
        auto shownItems = [](QComboBox* box) {
            QStringList items;
            for (int i = 0; i < box->count(); ++i)
                items << (box->itemData(i, Qt::AccessibleDescriptionRole).toString() == "separator" ? "<line>" : box->itemText(i));
            return items;
        };
        QCOMPARE(shownItems(ContentPage::in(*w).PopupMenu3()(2)), shownItems(ContentPage::in(*w).PopupMenu3()(0)));
        QCOMPARE(shownItems(ContentPage::in(*w).PopupMenu3()(2)).count("<line>"), 1);
        QVERIFY(!shownItems(ContentPage::in(*w).PopupMenu3()(2)).contains("-"));
        auto row = [&](int n, const QString& field, const QString& cmp, const QString& value) {
            ContentPage::in(*w).PopupMenu2()(n)->setCurrentIndex(ContentPage::in(*w).PopupMenu2()(n)->findText(field));
            ContentPage::in(*w).PopupMenu3()(n)->setCurrentIndex(ContentPage::in(*w).PopupMenu3()(n)->findText(cmp));
            ContentPage::in(*w).EditField1()(n)->setText(value);
        };
        row(0, "name", "=", "Ann");
        row(1, "name", "=", "Eve");
        row(2, "score", "is empty", "");
        QVERIFY(!ContentPage::in(*w).EditField1()(2)->isEnabled());
        row(2, "name", "starts with", "C");
        QVERIFY(ContentPage::in(*w).EditField1()(2)->isEnabled());
        // Row 1's label switches every row to OR.
        QTest::mouseClick(ContentPage::in(*w).conjunction()(1), Qt::LeftButton);
        QCOMPARE(ContentPage::in(*w).conjunction()(2)->text(), QString("OR"));
        QTest::mouseClick(ContentPage::in(*w).PushButton1(), Qt::LeftButton);
        QVERIFY(waitLoaded(*w));
        QCOMPARE(column(*w, 0), QStringList({"1", "3", "5"}));
        // Removing row 1 moves row 2 up into its place.
        QComboBox* third = ContentPage::in(*w).PopupMenu2()(2);
        page->removesearchrow(1);
        QCOMPARE(ContentPage::in(*w).parameterub(), 1);
        QCOMPARE(ContentPage::in(*w).PopupMenu2()(1), third);
        QCOMPARE(w->windowRect(third).top(), w->windowRect(ContentPage::in(*w).PopupMenu2()(0)).top() + 23);
        // Choosing another table leaves row 0 alone, everything back in its place.
        choose(*w, "pets");
        QVERIFY(waitLoaded(*w));
        QCOMPARE(ContentPage::in(*w).parameterub(), 0);
        QCOMPARE(w->windowRect(ContentPage::in(*w).Contentlistbox()), gridAt);
        QCOMPARE(ContentPage::in(*w).EditField1()(0)->text(), QString());
        QVERIFY(messages.isEmpty());
    }

    void distinctValueGoesInAsPlainText() {
        Window w = connectedWindow(*scratch, {"people"});
        choose(*w, "people");
        QVERIFY(waitLoaded(*w));
        test::MenuAnswers menus({4});  // O'Brien
        ContentPage::in(*w).PopupMenu2()(0)->setCurrentIndex(ContentPage::in(*w).PopupMenu2()(0)->findText("name"));
        ContentPage::of(*w)->offerDistinctValues(0);
        QCOMPARE(menus.menus, QList<QStringList>{QStringList({"Ann", "Carl", "Dora", "Eve", "O'Brien"})});
        QCOMPARE(ContentPage::in(*w).EditField1()(0)->text(), QString("O'Brien"));
        QTest::mouseClick(ContentPage::in(*w).PushButton1(), Qt::LeftButton);
        QVERIFY(waitLoaded(*w));
        QCOMPARE(column(*w, 0), QStringList{"2"});
        // The placeholder field offers nothing.
        ContentPage::in(*w).PopupMenu2()(0)->setCurrentIndex(-1);
        ContentPage::of(*w)->offerDistinctValues(0);
        QCOMPARE(menus.menus.size(), 1);
        QVERIFY(messages.isEmpty());
    }

    void totalAndAverageRows() {
        Window w = connectedWindow(*scratch, {"people"});
        choose(*w, "people");
        QVERIFY(waitLoaded(*w));
        const qint64 before = w->mysqldb->SQLSelect("SHOW SESSION STATUS LIKE 'Questions'").records->IdxField(2).StringValue().toLongLong();
        ContentPage::in(*w).Canvas5224()->push();
        QCOMPARE(ContentPage::in(*w).Contentlistbox()->listcount(), 6);
        // id is numeric and takes the label's place; score: 1.5 + 3.14159 + NULL + 2 + 7.
        QCOMPARE(ContentPage::in(*w).Contentlistbox()->cell(5, 0), QString("15"));
        QCOMPARE(ContentPage::in(*w).Contentlistbox()->cell(5, 1), QString());
        QCOMPARE(ContentPage::in(*w).Contentlistbox()->cell(5, 2), QString("13.64"));
        QCOMPARE(ContentPage::in(*w).Contentlistbox()->listindex(), 5);
        const qint64 after = w->mysqldb->SQLSelect("SHOW SESSION STATUS LIKE 'Questions'").records->IdxField(2).StringValue().toLongLong();
        QCOMPARE(after, before + 1);
        // Average after Total averages the five rows, not the totals with them; a Total after
        // that counts neither summary row.
        ContentPage::in(*w).Canvas53111()->push();
        QCOMPARE(ContentPage::in(*w).Contentlistbox()->listcount(), 7);
        QCOMPARE(ContentPage::in(*w).Contentlistbox()->cell(6, 0), QString("3"));
        QCOMPARE(ContentPage::in(*w).Contentlistbox()->cell(6, 2), QString("2.73"));
        ContentPage::in(*w).Canvas5224()->push();
        QCOMPARE(ContentPage::in(*w).Contentlistbox()->listcount(), 8);
        QCOMPARE(ContentPage::in(*w).Contentlistbox()->cell(7, 0), QString("15"));
        QCOMPARE(ContentPage::in(*w).Contentlistbox()->cell(7, 2), QString("13.64"));
        // Average on a fresh load divides by the five rows; the NULL counts as 0.
        ContentPage::in(*w).Canvas52()->push();
        QVERIFY(waitLoaded(*w));
        QCOMPARE(ContentPage::in(*w).Contentlistbox()->listcount(), 5);
        ContentPage::in(*w).Canvas53111()->push();
        QCOMPARE(ContentPage::in(*w).Contentlistbox()->cell(5, 2), QString("2.73"));
        QCOMPARE(ContentPage::in(*w).Contentlistbox()->cell(5, 0), QString("3"));
    }

    void sortWindowKeepsTheSearch() {
        Window w = connectedWindow(*scratch, {"people"});
        Prefsmodule.loadrecsimmediately = false;
        choose(*w, "people");
        QVERIFY(waitLoaded(*w));  // the table's fields, read off the main thread
        QVERIFY(!SortRecords::open(*w));
        QCOMPARE(messages, QStringList{"There are no records to sort..."});
        messages.clear();
        ContentPage::in(*w).PopupMenu2()(0)->setCurrentIndex(ContentPage::in(*w).PopupMenu2()(0)->findText("id"));
        ContentPage::in(*w).PopupMenu3()(0)->setCurrentIndex(ContentPage::in(*w).PopupMenu3()(0)->findText("<>"));
        ContentPage::in(*w).EditField1()(0)->setText("2");
        QTest::mouseClick(ContentPage::in(*w).PushButton1(), Qt::LeftButton);
        QVERIFY(waitLoaded(*w));
        ContentPage::in(*w).Canvas5216()->push();
        auto* sort = w->findChild<SortRecords*>();
        QVERIFY(sort && sort->isVisible());
        QCOMPARE(sort->ListBox1->count(), 3);
        // With no key, Sort loads nothing; a direction wants a key chosen first.
        sort->PushButton3->click();
        QVERIFY(!ContentPage::in(*w).contentloader()->isLoading());
        QTest::mouseClick(sort->RadioButton2, Qt::LeftButton);
        QCOMPARE(messages, QStringList{"Please select a field before changing the sort order..."});
        messages.clear();
        sort->RadioButton1->setChecked(true);
        sort->ListBox1->setCurrentRow(2);  // score
        sort->PushButton2_Action();
        sort->PushButton2_Action();        // once only
        QCOMPARE(sort->keys().size(), 1);
        sort->ListBox2->setCurrentRow(0);
        sort->setDirection(true);
        sort->PushButton3_Action();
        QVERIFY(waitLoaded(*w));
        QCOMPARE(column(*w, 0), QStringList({"5", "4", "1", "3"}));
        QVERIFY(ContentPage::in(*w).qstringstatic()->text().contains("ORDER by"));
        QVERIFY(messages.isEmpty());
    }

    void historyPutsAQueryBackWithoutLoading() {
        Window w = connectedWindow(*scratch, {"people", "pets"});
        QVERIFY(!ContentQueryHistory::open(*w));
        QCOMPARE(messages, QStringList{"There is no query history."});
        messages.clear();
        choose(*w, "people");
        QVERIFY(waitLoaded(*w));
        ContentPage* page = ContentPage::of(*w);
        page->addsearchrow();
        ContentPage::in(*w).PopupMenu2()(0)->setCurrentIndex(ContentPage::in(*w).PopupMenu2()(0)->findText("name"));
        ContentPage::in(*w).EditField1()(0)->setText("O'Brien");
        ContentPage::in(*w).PopupMenu2()(1)->setCurrentIndex(ContentPage::in(*w).PopupMenu2()(1)->findText("id"));
        ContentPage::in(*w).PopupMenu3()(1)->setCurrentIndex(ContentPage::in(*w).PopupMenu3()(1)->findText(">"));
        ContentPage::in(*w).EditField1()(1)->setText("4");
        QTest::mouseClick(ContentPage::in(*w).conjunction()(1), Qt::LeftButton);  // OR
        QTest::mouseClick(ContentPage::in(*w).PushButton1(), Qt::LeftButton);
        QVERIFY(waitLoaded(*w));
        QCOMPARE(column(*w, 0), QStringList({"2", "5"}));
        choose(*w, "pets");
        QVERIFY(waitLoaded(*w));

        ContentQueryHistory* sheet = ContentQueryHistory::open(*w);
        QVERIFY(sheet);
        QCOMPARE(sheet->Listbox1->ListCount(), 3);
        QSignalSpy delivered(ContentPage::in(*w).contentloader(), &ContentLoader::loaded);
        sheet->restore(1);
        QCOMPARE(ContentPage::in(*w).PopupMenu1()->currentText(), QString("people"));
        QVERIFY(waitLoaded(*w));  // the table's fields, and no rows
        QVERIFY(test::waitWorkersEnded());
        QCOMPARE(delivered.size(), 0);
        QCOMPARE(ContentPage::in(*w).Contentlistbox()->listcount(), 0);
        QCOMPARE(ContentPage::in(*w).parameterub(), 1);
        QCOMPARE(ContentPage::in(*w).EditField1()(0)->text(), QString("O'Brien"));
        QCOMPARE(ContentPage::in(*w).PopupMenu3()(1)->currentText(), QString(">"));
        QCOMPARE(ContentPage::in(*w).conjunction()(1)->text(), QString("OR"));
        // Searching again quotes the restored value afresh.
        QTest::mouseClick(ContentPage::in(*w).PushButton1(), Qt::LeftButton);
        QVERIFY(waitLoaded(*w));
        QCOMPARE(column(*w, 0), QStringList({"2", "5"}));
        QVERIFY(messages.isEmpty());
    }

    void contentQueryCommands() {
        Window w = connectedWindow(*scratch, {"people"});
        ContentPage::in(*w).qstringstatic()->clear();
        ContentPage* page = ContentPage::of(*w);
        test::InputAnswers names(QString("a|b"));
        page->saveQueryToFavorites();
        QCOMPARE(messages, QStringList{"There is no query to save..."});
        QVERIFY(names.prompts.isEmpty());
        messages.clear();
        choose(*w, "people");
        QVERIFY(waitLoaded(*w));
        const QString shown = ContentPage::in(*w).qstringstatic()->text();
        QVERIFY(shown.startsWith("Select * from "));
        QVERIFY(w->menuHandlers().contains("FileSaveContentQuerytoclipboard"));
        const qsizetype before = Prefsmodule.customqueryfavs.size();
        page->saveQueryToFavorites();
        QCOMPARE(names.prompts, QStringList{"What would you like to name this query?"});
        QCOMPARE(Prefsmodule.customqueryfavs.size(), before + 1);
        QCOMPARE(Prefsmodule.customqueryfavs.at(1), contentQueryFavorite("a|b", shown));
        QVERIFY(messages.isEmpty());
    }

    void pagingCommands() {
        Window w = connectedWindow(*scratch, {"people"});
        choose(*w, "people");
        QVERIFY(waitLoaded(*w));

        // Get: two rows from the second.
        ContentPage::in(*w).EditField3()->setText("2");
        ContentPage::in(*w).EditField4()->setText("1");
        QTest::mouseClick(ContentPage::in(*w).Pushbutton6(), Qt::LeftButton);
        QVERIFY(waitLoaded(*w));
        QCOMPARE(column(*w, 0), QStringList({"2", "3"}));
        QVERIFY(ContentPage::in(*w).qstringstatic()->text().endsWith(" LIMIT 1,2"));

        // The arrows move the start by the count, never below 0, and load nothing.
        const quint64 token = ContentPage::in(*w).contentloader()->latestToken();
        ContentPage::in(*w).LittleArrows1()->Up();
        QCOMPARE(ContentPage::in(*w).EditField4()->text(), QString("3"));
        ContentPage::in(*w).EditField4()->setText("1");
        ContentPage::in(*w).LittleArrows1()->Down();
        QCOMPARE(ContentPage::in(*w).EditField4()->text(), QString("1"));
        QCOMPARE(ContentPage::in(*w).contentloader()->latestToken(), token);

        // Get without a row count: the message and nothing else.
        ContentPage::in(*w).EditField3()->setText("abc");
        QTest::mouseClick(ContentPage::in(*w).Pushbutton6(), Qt::LeftButton);
        QCOMPARE(messages, QStringList{"You need to specify a number of rows to return."});
        QCOMPARE(ContentPage::in(*w).contentloader()->latestToken(), token);
        messages.clear();

        // Last N with N of 2: the last two rows, the fields describe them.
        Prefsmodule.querylimit = 2;
        QTest::mouseClick(ContentPage::in(*w).PushButton5(), Qt::LeftButton);
        QVERIFY(waitLoaded(*w));
        QCOMPARE(column(*w, 0), QStringList({"4", "5"}));
        QCOMPARE(ContentPage::in(*w).EditField3()->text(), QString("2"));
        QCOMPARE(ContentPage::in(*w).EditField4()->text(), QString("3"));

        // Show All: every row, both fields emptied.
        QTest::mouseClick(ContentPage::in(*w).PushButton3(), Qt::LeftButton);
        QVERIFY(waitLoaded(*w));
        QCOMPARE(ContentPage::in(*w).Contentlistbox()->listcount(), 5);
        QVERIFY(ContentPage::in(*w).EditField3()->text().isEmpty() && ContentPage::in(*w).EditField4()->text().isEmpty());

        // Refresh repeats the last search.
        ContentPage::in(*w).PopupMenu2()(0)->setCurrentIndex(ContentPage::in(*w).PopupMenu2()(0)->findText("id"));
        ContentPage::in(*w).PopupMenu3()(0)->setCurrentIndex(ContentPage::in(*w).PopupMenu3()(0)->findText(">"));
        ContentPage::in(*w).EditField1()(0)->setText("3");
        QTest::mouseClick(ContentPage::in(*w).PushButton1(), Qt::LeftButton);
        QVERIFY(waitLoaded(*w));
        ContentPage::in(*w).EditField1()(0)->setText("0");  // typed but not searched
        ContentPage::in(*w).Canvas52()->push();
        QVERIFY(waitLoaded(*w));
        QCOMPARE(column(*w, 0), QStringList({"4", "5"}));
        QVERIFY(messages.isEmpty());
    }

    void newerLoadReplacesTheEarlier() {
        Window w = connectedWindow(*scratch, {"people", "pets"});
        Prefsmodule.loadrecsimmediately = false;
        choose(*w, "people");
        QVERIFY(waitLoaded(*w));  // the table's fields, read off the main thread
        QSignalSpy delivered(ContentPage::in(*w).contentloader(), &ContentLoader::loaded);
        // A slow first load, then a second before it ends: only the second fills the grid.
        ContentSearch slow;
        slow.where = " where sleep(0.3) = 0";  // 1.5 s over the five rows
        ContentPage::of(*w)->loadrecordset(slow);
        ContentPage::in(*w).EditField3()->setText("1");
        ContentPage::in(*w).EditField4()->setText("0");
        // The buttons are disabled while a load runs; the command itself is what a second load is.
        QVERIFY(!ContentPage::in(*w).Pushbutton6()->isEnabled());
        ContentPage::of(*w)->Pushbutton6_Action();
        QVERIFY(waitLoaded(*w));
        QVERIFY(test::waitWorkersEnded());  // the first load has ended too
        QCOMPARE(delivered.size(), 1);
        QCOMPARE(column(*w, 0), QStringList{"1"});

        // A load whose table the user changed meanwhile never fills the grid.
        ContentPage::of(*w)->loadrecordset(slow);
        choose(*w, "pets");
        QVERIFY(waitLoaded(*w));  // the new table's fields, read after the slow load has ended
        QVERIFY(test::waitWorkersEnded());
        QCOMPARE(ContentPage::in(*w).Contentlistbox()->listcount(), 0);
        QCOMPARE(ContentPage::in(*w).Contentlistbox()->data().heading.at(0), QString("tag"));
        QVERIFY(loadButtonsEnabled(*w));
    }

    void failedLoadShowsTheServersText() {
        scratch->exec("CREATE TABLE doomed (id INT PRIMARY KEY)");
        scratch->exec("INSERT INTO doomed VALUES (1),(2)");
        Window w = connectedWindow(*scratch, {"doomed"});
        choose(*w, "doomed");
        QVERIFY(waitLoaded(*w));
        QCOMPARE(ContentPage::in(*w).Contentlistbox()->listcount(), 2);
        scratch->exec("DROP TABLE doomed");
        QTest::mouseClick(ContentPage::in(*w).PushButton3(), Qt::LeftButton);
        QVERIFY(!loadButtonsEnabled(*w));
        QVERIFY(waitLoaded(*w));
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().contains("doesn't exist"), qPrintable(messages.first()));
        QVERIFY(loadButtonsEnabled(*w));
        QVERIFY(ContentPage::in(*w).ProgressWheel1()->isHidden());
        QCOMPARE(ContentPage::in(*w).Contentlistbox()->listcount(), 0);
        QCOMPARE(ContentPage::in(*w).ScrollBar1()->maximum(), 0);
        QCOMPARE(ContentPage::in(*w).ScrollBar1()->value(), 0);
    }

    // After a switch of database nothing of the old database's table stays on the page: not its
    // headings, its statement, its row count, nor the rows of a load still running for it.
    void switchingDatabasesForgetsTheTableShown() {
        ScratchDatabase other;
        other.exec("CREATE TABLE elsewhere (id INT)");
        Window w = connectedWindow(*scratch, {"people", "pets"});
        choose(*w, "people");
        QVERIFY(waitLoaded(*w));
        QCOMPARE(ContentPage::in(*w).StaticText3()->text(), QString("5 Rows returned"));
        QVERIFY(ContentPage::in(*w).qstringstatic()->text().contains("people"));
        ContentSearch slow;
        slow.where = " where sleep(0.3) = 0";
        ContentPage::of(*w)->loadrecordset(slow);
        QVERIFY(!loadButtonsEnabled(*w));

        w->connecttodatabase(other.name());
        QCOMPARE(w->mysqldb->DatabaseName, other.name());
        QCOMPARE(ContentPage::in(*w).StaticText3()->text(), QString("Rows"));
        QCOMPARE(ContentPage::in(*w).qstringstatic()->text(), QString("..."));
        QCOMPARE(ContentPage::in(*w).Contentlistbox()->data().columncount, 0);
        QCOMPARE(ContentPage::in(*w).Contentlistbox()->data().heading.size(), 0);
        QCOMPARE(ContentPage::in(*w).PopupMenu2()(0)->findText("score"), -1);
        QVERIFY(loadButtonsEnabled(*w));
        QVERIFY(ContentPage::in(*w).ProgressWheel1()->isHidden());
        QVERIFY(test::waitWorkersEnded());  // the old database's load has ended
        QCOMPARE(ContentPage::in(*w).Contentlistbox()->listcount(), 0);
        QCOMPARE(ContentPage::in(*w).StaticText3()->text(), QString("Rows"));
        QVERIFY(messages.isEmpty());
        // The new database's tables load as ever.
        choose(*w, "elsewhere");
        QVERIFY(waitLoaded(*w));
        QCOMPARE(ContentPage::in(*w).StaticText3()->text(), QString("0 Rows returned"));
        QCOMPARE(ContentPage::in(*w).Contentlistbox()->data().heading.at(0), QString("id"));
    }

    // A session the server has ended: choosing a table says so once, and the old row count goes.
    void aLostSessionIsSaidOnce() {
        Window w = connectedWindow(*scratch, {"people", "pets"});
        choose(*w, "people");
        QVERIFY(waitLoaded(*w));
        QCOMPARE(ContentPage::in(*w).StaticText3()->text(), QString("5 Rows returned"));
        // Ended from a second connection, as a server restart or an administrator would.
        ServerPtr admin = scratch->connect();
        QVERIFY(admin->run("KILL " + QString::number(w->mysqldb->threadId())).ok);
        choose(*w, "pets");
        QVERIFY(waitLoaded(*w));
        QVERIFY(test::waitWorkersEnded());
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().contains("connection", Qt::CaseInsensitive) ||
                     messages.first().contains("gone away", Qt::CaseInsensitive),
                 qPrintable(messages.first()));
        QCOMPARE(ContentPage::in(*w).StaticText3()->text(), QString("Rows"));
        QCOMPARE(ContentPage::in(*w).Contentlistbox()->listcount(), 0);
        QVERIFY(loadButtonsEnabled(*w));
        QVERIFY(ContentPage::in(*w).ProgressWheel1()->isHidden());
    }

    void encodingSwitchRereadsShownText() {
        Window w = connectedWindow(*scratch, {"raw"});
        choose(*w, "raw");
        QVERIFY(waitLoaded(*w));
        QVERIFY(ContentPage::in(*w).Contentlistbox()->showncell(0, 1) != QString::fromUtf8("Café"));
        auto questions = [&] {
            return w->mysqldb->SQLSelect("SHOW SESSION STATUS LIKE 'Questions'").records->IdxField(2).StringValue().toLongLong();
        };
        const qint64 before = questions();
        const quint64 token = ContentPage::in(*w).contentloader()->latestToken();
        emit ContentPage::in(*w).Canvas531()->ReceivedPopupSelection("ISO Latin 1");
        QCOMPARE(ContentPage::in(*w).Contentlistbox()->showncell(0, 1), QString::fromUtf8("Café"));
        QCOMPARE(ContentPage::in(*w).Canvas531()->text, QString("ISO Latin 1"));
        QCOMPARE(questions(), before + 1);  // only the status query itself
        QCOMPARE(ContentPage::in(*w).contentloader()->latestToken(), token);
        // A separator or an unknown name changes nothing.
        emit ContentPage::in(*w).Canvas531()->ReceivedPopupSelection("-");
        QCOMPARE(ContentPage::in(*w).Canvas531()->text, QString("ISO Latin 1"));
    }

    // The encoding popup over a latin1 table and a utf8mb4 one, as the user works with them: the
    // cells read the stored bytes in the chosen encoding, a typed value is stored as that text in
    // the column's own set, a search finds the row under either encoding, a row is found by its
    // latin1 key, and the cells nobody typed into keep their bytes, also under a wrong choice.
    void encodingPopupReadsAndWritesTheStoredText() {
        scratch->exec("CREATE TABLE lat (k VARCHAR(10) CHARACTER SET latin1 PRIMARY KEY, "
                      "v VARCHAR(20) CHARACTER SET latin1, keep VARCHAR(20) CHARACTER SET latin1)");
        scratch->exec("INSERT INTO lat VALUES (X'636166E9', 'x', X'E920686572'), ('plain', 'y', 'z')");
        scratch->exec("CREATE TABLE uni (k VARCHAR(20) CHARACTER SET utf8mb4 PRIMARY KEY, "
                      "v VARCHAR(20) CHARACTER SET utf8mb4, keep VARCHAR(20) CHARACTER SET utf8mb4)");
        scratch->exec(QString::fromUtf8("INSERT INTO uni VALUES ('\xf0\x9f\x98\x80 na\xc3\xafve', 'x', '\xc3\xa9 \xf0\x9f\x98\x80'), "
                                        "('caf\xc3\xa9', 'y', 'z')"));
        ServerPtr other = scratch->connect();
        auto hex = [&](const QString& table, const QString& column, const QString& keyHex) {
            return other->SQLSelect("SELECT HEX(" + column + ") FROM " + table + " WHERE HEX(k) = '" + keyHex + "'")
                .records->IdxField(1)
                .StringValue();
        };
        const QString cafe = QString::fromUtf8("caf\xc3\xa9");
        Window w = connectedWindow(*scratch, {"lat", "uni"});
        listboxcanvasClass* g = ContentPage::in(*w).Contentlistbox();

        // latin1 bytes under UTF8 read as what they are there; under ISO Latin 1 as the text.
        choose(*w, "lat");
        QVERIFY(waitLoaded(*w));
        int r = rowHolding(*w, 0, "caf\xe9");
        QVERIFY(r >= 0);
        QCOMPARE(g->showncell(r, 0), QString::fromUtf8("caf\xef\xbf\xbd"));
        emit ContentPage::in(*w).Canvas531()->ReceivedPopupSelection("ISO Latin 1");
        QCOMPARE(g->showncell(r, 0), cafe);
        QCOMPARE(g->showncell(r, 2), QString::fromUtf8("\xc3\xa9 her"));

        // Typed into the row whose key is a latin1 text with é: stored as latin1, the row found.
        openEditCell(*w, r, 1);
        QVERIFY(ContentPage::in(*w).listbox1editcell()->isVisible());
        QVERIFY(!ContentPage::in(*w).listbox1editcell()->isReadOnly());
        typeText(ContentPage::in(*w).listbox1editcell(), QString::fromUtf8("th\xc3\xa9"));
        QTest::keyClick(ContentPage::in(*w).listbox1editcell(), Qt::Key_Return);
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join('\n')));
        QCOMPARE(hex("lat", "v", "636166E9"), QString("7468E9"));
        QCOMPARE(hex("lat", "keep", "636166E9"), QString("E920686572"));
        QCOMPARE(hex("lat", "v", "706C61696E"), QString("79"));
        QCOMPARE(g->showncell(rowHolding(*w, 0, "caf\xe9"), 1), QString::fromUtf8("th\xc3\xa9"));

        // The search finds it under either encoding.
        searchFor(*w, "k", cafe);
        QVERIFY(waitLoaded(*w));
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join('\n')));
        QCOMPARE(g->listcount(), 1);
        QCOMPARE(g->showncell(0, 0), cafe);
        emit ContentPage::in(*w).Canvas531()->ReceivedPopupSelection("UTF8");
        searchFor(*w, "k", cafe);
        QVERIFY(waitLoaded(*w));
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join('\n')));
        QCOMPARE(g->listcount(), 1);
        QCOMPARE(g->cellvalue(0, 0).bytes, QByteArrayView("caf\xe9"));

        // utf8mb4 under UTF8: the text.
        choose(*w, "uni");
        QVERIFY(waitLoaded(*w));
        const QByteArray smiley = "\xf0\x9f\x98\x80 na\xc3\xafve";
        const QString smileyHex = QString::fromLatin1(smiley.toHex().toUpper());
        r = rowHolding(*w, 0, smiley);
        QVERIFY(r >= 0);
        QCOMPARE(g->showncell(r, 0), QString::fromUtf8(smiley));

        // A wrong choice shows other letters and changes no byte: a cell whose letters are not the
        // column's own cannot be typed over, and writing the row's other column, found by that
        // key, leaves them as they are.
        emit ContentPage::in(*w).Canvas531()->ReceivedPopupSelection("ISO Latin 1");
        QCOMPARE(g->showncell(r, 0), QString::fromUtf16(u"\u00f0\u009f\u0098\u0080 na\u00c3\u00afve"));
        openEditCell(*w, r, 2);
        QVERIFY(ContentPage::in(*w).listbox1editcell()->isVisible());
        QVERIFY(ContentPage::in(*w).listbox1editcell()->isReadOnly());
        openEditCell(*w, r, 1);
        QVERIFY(!ContentPage::in(*w).listbox1editcell()->isReadOnly());  // ASCII reads alike
        QTest::keyClicks(ContentPage::in(*w).listbox1editcell(), "ok");
        QTest::keyClick(ContentPage::in(*w).listbox1editcell(), Qt::Key_Return);
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join('\n')));
        QCOMPARE(hex("uni", "v", smileyHex), QString("6F6B"));
        QCOMPARE(hex("uni", "keep", smileyHex), QString("C3A920F09F9880"));

        // Typed under UTF8: stored as utf8mb4.
        emit ContentPage::in(*w).Canvas531()->ReceivedPopupSelection("UTF8");
        r = rowHolding(*w, 0, smiley);
        openEditCell(*w, r, 1);
        typeText(ContentPage::in(*w).listbox1editcell(), QString::fromUtf8("th\xc3\xa9"));
        QTest::keyClick(ContentPage::in(*w).listbox1editcell(), Qt::Key_Return);
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join('\n')));
        QCOMPARE(hex("uni", "v", smileyHex), QString("7468C3A9"));
        QCOMPARE(hex("uni", "keep", smileyHex), QString("C3A920F09F9880"));
        QCOMPARE(hex("uni", "k", smileyHex), smileyHex);

        emit ContentPage::in(*w).Canvas531()->ReceivedPopupSelection("ISO Latin 1");
        searchFor(*w, "k", cafe);
        QVERIFY(waitLoaded(*w));
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join('\n')));
        QCOMPARE(g->listcount(), 1);
        QCOMPARE(g->cellvalue(0, 0).bytes, QByteArrayView("caf\xc3\xa9"));
    }

    void searchRowFocusAndDefaultButton() {
        Prefsmodule.defaultcontentbutton = "get";  // none of the three is the default at first
        Window w = connectedWindow(*scratch, {"people"});
        QApplication::setActiveWindow(w.get());
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        Prefsmodule.defaultcontentbutton.clear();
        choose(*w, "people");
        QVERIFY(waitLoaded(*w));
        QLineEdit* value = ContentPage::in(*w).EditField1()(0);
        QVERIFY(!ContentPage::in(*w).PushButton1()->isDefault() && !ContentPage::in(*w).PushButton3()->isDefault() && !ContentPage::in(*w).PushButton5()->isDefault());
        // A field chosen puts the typing into its value, the old text selected.
        value->setText("old");
        w->setFocus();
        ContentPage::in(*w).PopupMenu2()(0)->setCurrentIndex(ContentPage::in(*w).PopupMenu2()(0)->findText("name"));
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), static_cast<QWidget*>(value), 30000);
        QCOMPARE(value->selectedText(), QString("old"));
        QCOMPARE(w->isfocus(), static_cast<QWidget*>(value));
        // "is empty" disables it and keeps the text; "=" gives it back, selected.
        ContentPage::in(*w).PopupMenu3()(0)->setCurrentIndex(ContentPage::in(*w).PopupMenu3()(0)->findText("is empty"));
        QVERIFY(!value->isEnabled());
        QCOMPARE(value->text(), QString("old"));
        ContentPage::in(*w).PopupMenu3()(0)->setCurrentIndex(ContentPage::in(*w).PopupMenu3()(0)->findText("="));
        QVERIFY(value->isEnabled());
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), static_cast<QWidget*>(value), 30000);
        QCOMPARE(value->selectedText(), QString("old"));
        // A typed value made Search the default; emptying it again leaves it so.
        ContentPage::of(*w)->addsearchrow();
        value->clear();
        ContentPage::in(*w).EditField1()(1)->setText("x");
        QVERIFY(ContentPage::in(*w).PushButton1()->isDefault() && !ContentPage::in(*w).PushButton3()->isDefault() && !ContentPage::in(*w).PushButton5()->isDefault());
        QCOMPARE(w->defaultbutton(), ContentPage::in(*w).PushButton1());
        ContentPage::in(*w).EditField1()(1)->clear();
        QCOMPARE(w->defaultbutton(), ContentPage::in(*w).PushButton1());
        // A row-range field takes the focus on release, its text selected; losing it clears isfocus.
        ContentPage::in(*w).EditField3()->setText("1000");
        QTest::mousePress(ContentPage::in(*w).EditField3(), Qt::LeftButton);
        QVERIFY(QApplication::focusWidget() != ContentPage::in(*w).EditField3());
        QTest::mouseRelease(ContentPage::in(*w).EditField3(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), static_cast<QWidget*>(ContentPage::in(*w).EditField3()), 30000);
        QCOMPARE(ContentPage::in(*w).EditField3()->selectedText(), QString("1000"));
        QVERIFY(!w->isfocus());
        // The frame's clearing of the search rows (a database switch) moves the controls back up.
        const QRect gridAt = w->windowRect(ContentPage::in(*w).Contentlistbox());
        ContentPage::of(*w)->addsearchrow();
        ContentPage::in(*w).clearallsearchrows();
        QCOMPARE(ContentPage::in(*w).parameterub(), 0);
        QCOMPARE(w->windowRect(ContentPage::in(*w).Contentlistbox()), gridAt.adjusted(0, -23, 0, 0));
        QVERIFY(messages.isEmpty());
    }

    // What the content page sends, read back from the server's general log: the row count and
    // the content SELECT of a plain load, a search, and a sort on top of it, with a hostile
    // table name, hostile field names and a hostile value.
    void statementsReachTheServerInTheirForms() {
        scratch->exec("CREATE TABLE `we``ird tab` (id INT PRIMARY KEY, `na``me` VARCHAR(20), `select` INT)");
        scratch->exec("INSERT INTO `we``ird tab` VALUES (1,'O''B\\\\xy',11),(2,'Ann',1),(3,'O''B\\\\x',2)");
        ServerPtr admin = test::connectSandbox();
        const QString oldOutput = admin->SQLSelect("SELECT @@GLOBAL.log_output").records->IdxField(1).StringValue();
        const QString oldLog = admin->SQLSelect("SELECT @@GLOBAL.general_log").records->IdxField(1).StringValue();
        QVERIFY(admin->run(QByteArrayView("SET GLOBAL log_output = 'TABLE'")));
        QVERIFY(admin->run(QByteArrayView("SET GLOBAL general_log = 1")));
        auto restore = qScopeGuard([&] {
            if (!admin->run(QByteArrayView(QByteArray("SET GLOBAL general_log = ") + (oldLog == "1" ? "1" : "0"))) ||
                !admin->run(QByteArrayView("SET GLOBAL log_output = " + admin->quoteString(oldOutput))))
                qWarning("the server's general log settings were not restored");
        });
        Window w = connectedWindow(*scratch, {"we`ird tab"});
        const QString session = w->mysqldb->SQLSelect("SELECT CONNECTION_ID()").records->IdxField(1).StringValue();
        auto sent = [&] {
            QStringList statements;
            Outcome o = admin->SQLSelect("SELECT CONVERT(argument USING utf8mb4) FROM mysql.general_log WHERE thread_id = " +
                                         session.toUtf8() + " AND command_type = 'Query' ORDER BY event_time");
            for (o.records->MoveFirst(); !o.records->isEOF(); o.records->MoveNext())
                statements << o.records->IdxField(1).StringValue();
            return statements;
        };

        choose(*w, "we`ird tab");
        QVERIFY(waitLoaded(*w));
        // Search: name starts with a value holding a quote and a backslash, AND select contains 1.
        ContentPage::of(*w)->addsearchrow();
        ContentPage::in(*w).PopupMenu2()(0)->setCurrentIndex(ContentPage::in(*w).PopupMenu2()(0)->findText("na`me"));
        ContentPage::in(*w).PopupMenu3()(0)->setCurrentIndex(ContentPage::in(*w).PopupMenu3()(0)->findText("starts with"));
        ContentPage::in(*w).EditField1()(0)->setText("O'B\\x");
        ContentPage::in(*w).PopupMenu2()(1)->setCurrentIndex(ContentPage::in(*w).PopupMenu2()(1)->findText("select"));
        ContentPage::in(*w).PopupMenu3()(1)->setCurrentIndex(ContentPage::in(*w).PopupMenu3()(1)->findText("contains"));
        ContentPage::in(*w).EditField1()(1)->setText("1");
        QTest::mouseClick(ContentPage::in(*w).PushButton1(), Qt::LeftButton);
        QVERIFY(waitLoaded(*w));
        QCOMPARE(column(*w, 0), QStringList({"1"}));
        // Sort: select descending, then the name ascending, on top of the search.
        ContentPage::in(*w).Canvas5216()->push();
        auto* sort = w->findChild<SortRecords*>();
        QVERIFY(sort);
        sort->ListBox1->setCurrentRow(2);  // select
        sort->PushButton2_Action();
        sort->ListBox2->setCurrentRow(0);
        sort->setDirection(true);
        sort->ListBox1->setCurrentRow(1);  // na`me
        sort->PushButton2_Action();
        sort->PushButton3_Action();
        QVERIFY(waitLoaded(*w));
        sort->close();
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join('\n')));

        const QString where = " where left(`na``me`,5) = 'O\\'B\\\\x' AND instr(`select`,'1') <> 0";
        const QStringList expected{
            "Select count(*) from `we``ird tab`",
            "Select * from `we``ird tab` LIMIT 0,1000",
            "Select * from `we``ird tab`" + where,
            "Select * from `we``ird tab`" + where + " ORDER by  `select` DESC,`na``me`",
        };
        const QStringList log = sent();
        qsizetype from = 0;
        for (const QString& statement : expected) {
            const qsizetype at = log.indexOf(statement, from);
            QVERIFY2(at >= 0, qPrintable("not sent, or not in order: " + statement + "\nsent:\n" + log.join('\n')));
            from = at + 1;
            // The rows come as the table stores them; the session's results are converted again
            // right after, before any other statement.
            if (statement.startsWith("Select * ")) {
                QCOMPARE(log.value(at - 1), QString("SET character_set_results = NULL"));
                QCOMPARE(log.value(at + 1), QString("SET character_set_results = utf8mb4"));
            }
        }
    }

    void valueButtonShowsTheInactiveLook() {
        Window w = connectedWindow(*scratch, {"people"});
        Canvas* button = ContentPage::in(*w).parampopup()(0);
        auto look = [&] {
            QImage shot(button->size(), QImage::Format_ARGB32);
            shot.fill(Qt::transparent);
            button->render(&shot);
            return shot;
        };
        w->iaminactive = false;
        const QImage active = look();
        w->iaminactive = true;
        const QImage inactive = look();
        QVERIFY(active != inactive);
        QImage expected(button->size(), QImage::Format_ARGB32);
        expected.fill(Qt::transparent);
        {
            QPainter p(&expected);
            p.drawImage(0, 0, *comboboxpopup());
            p.drawImage(0, 0, *comboboxpopupdisabled());
        }
        QCOMPARE(inactive.pixel(button->width() / 2, button->height() / 2),
                 expected.pixel(button->width() / 2, button->height() / 2));
    }

    void columnsFitTheirTextsButNotTextColumns() {
        Window w = connectedWindow(*scratch, {"notes"});
        choose(*w, "notes");
        QVERIFY(waitLoaded(*w));
        listboxcanvasClass& g = *ContentPage::in(*w).Contentlistbox();
        QCOMPARE(g.data().columncount, 3);
        const QFontMetrics fm(g.gridfont());
        // The title's widest cell is wider than its heading: cell + 15. The id's heading is the
        // widest: heading + 21. The TEXT column keeps the width the load gave it.
        QCOMPARE(g.data().column.at(1)->widthactual, fm.horizontalAdvance("a fairly long title for measuring") + 15);
        QCOMPARE(g.data().column.at(0)->widthactual, std::max(fm.horizontalAdvance("id"), fm.horizontalAdvance("2")) ==
                                                      fm.horizontalAdvance("id")
                                                  ? fm.horizontalAdvance("id") + 21
                                                  : fm.horizontalAdvance("2") + 15);
        const int bodyWidth = g.data().column.at(2)->widthactual;
        ContentPage::in(*w).Canvas52()->push();
        QVERIFY(waitLoaded(*w));
        QCOMPARE(g.data().column.at(2)->widthactual, bodyWidth);
        QVERIFY(bodyWidth != fm.horizontalAdvance("body") + 21);
        QVERIFY(ContentPage::in(*w).ProgressWheel1()->isHidden());
    }

    // After the table's structure changed under the page, a Search loads what its rows say (with
    // the table's fields read again), while the sort window, whose keys name the old fields, only
    // beeps.
    void aSearchAfterAStructureChangeKeepsItsConditions() {
        scratch->exec("CREATE TABLE nokey (a INT, b VARCHAR(10))");
        scratch->exec("INSERT INTO nokey VALUES (1,'x'),(2,'y'),(3,'z')");
        Window w = connectedWindow(*scratch, {"nokey"});
        choose(*w, "nokey");
        QVERIFY(waitLoaded(*w));
        ContentPage& page = ContentPage::in(*w);
        // What the structure page does when it duplicates field b.
        scratch->exec("ALTER TABLE nokey ADD COLUMN b_copy VARCHAR(10) AFTER b");
        page.markGridStale();
        page.PopupMenu2()(0)->setCurrentIndex(page.PopupMenu2()(0)->findText("a"));
        page.PopupMenu3()(0)->setCurrentIndex(page.PopupMenu3()(0)->findText("="));
        page.EditField1()(0)->setText("1");
        QTest::mouseClick(page.PushButton1(), Qt::LeftButton);
        QVERIFY(waitLoaded(*w));
        QCOMPARE(page.qstringstatic()->text(), QString("Select * from `nokey` where `a` = '1'"));
        QCOMPARE(column(*w, 0), QStringList{"1"});
        QCOMPARE(page.Contentlistbox()->data().heading.size(), 3);
        QCOMPARE(page.PopupMenu2()(0)->currentText(), QString("a"));
        QCOMPARE(page.EditField1()(0)->text(), QString("1"));
        QCOMPARE(page.Contentlistbox()->data().lastwhere, QString(" where `a` = '1'"));
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join('\n')));

        scratch->exec("ALTER TABLE nokey DROP COLUMN b_copy");
        page.markGridStale();
        page.Canvas5216()->push();
        auto* sort = w->findChild<SortRecords*>();
        QVERIFY(sort && sort->isVisible());
        sort->ListBox1->setCurrentRow(2);  // b_copy, gone from the table
        sort->PushButton2_Action();
        const quint64 token = page.contentloader()->latestToken();
        shown.clear();
        sort->PushButton3_Action();
        QCOMPARE(shown.beeps, 1);
        QCOMPARE(page.contentloader()->latestToken(), token);
        QCOMPARE(column(*w, 0), QStringList{"1"});
        QVERIFY(sort->isVisible());
        sort->close();
        QVERIFY(messages.isEmpty());
    }

    void theColumnScrollBarSpansTheTableShown() {
        QStringList columns;
        for (int c = 0; c <= 1000; ++c) columns << QString("c%1 INT DEFAULT %2").arg(c, 4, 10, QChar('0')).arg(c);
        scratch->exec("CREATE TABLE wide (" + columns.join(", ") + ")");
        scratch->exec("INSERT INTO wide () VALUES ()");
        const auto dropped = qScopeGuard([this] { scratch->exec("DROP TABLE IF EXISTS wide"); });
        Window w = connectedWindow(*scratch, {"wide", "pets"});
        ContentPage& page = ContentPage::in(*w);
        listboxcanvasClass* g = page.Contentlistbox();
        choose(*w, "wide");
        QVERIFY(waitLoaded(*w));
        QCOMPARE(page.ScrollBar2()->maximum(), 1000);
        QCOMPARE(page.ScrollBar2()->value(), 0);
        // The last column can be brought to the left edge.
        page.ScrollBar2()->setValue(page.ScrollBar2()->maximum());
        QCOMPARE(g->data().scrollpositionX, 1000);
        QCOMPARE(g->data().heading(g->data().scrollpositionX), QString("c1000"));
        QCOMPARE(g->showncell(0, g->data().scrollpositionX), QString("1000"));
        // A narrower table opens at its first column, with a range of its own.
        choose(*w, "pets");
        QVERIFY(waitLoaded(*w));
        QCOMPARE(page.ScrollBar2()->maximum(), 1);
        QCOMPARE(page.ScrollBar2()->value(), 0);
        QCOMPARE(g->data().scrollpositionX, 0);
        page.ScrollBar2()->setValue(50);
        QCOMPARE(g->data().scrollpositionX, 1);
        QVERIFY(messages.isEmpty());
    }

    void aFillThatThrowsLeavesThePageReady() {
        // Rows with fewer fields than the grid has columns, as when another client dropped fields
        // since they were read: the fill's column fit reads past the rows. The application
        // reports the error and goes on, and the page must not stay busy.
        Window w = connectedWindow(*scratch, {"people"});
        choose(*w, "people");
        QVERIFY(waitLoaded(*w));
        ContentPage& page = ContentPage::in(*w);
        page.PushButton3()->click();
        QVERIFY(!loadButtonsEnabled(*w));
        page.contentloader()->forget();
        const Outcome o = w->mysqldb->runStoredBytes("SELECT id FROM people");
        QVERIFY(o.ok && o.records);
        ContentResult result;
        result.ok = true;
        result.query.table = "people";
        result.fields = o.records->fields();
        result.rows = o.records->shareRows();
        QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, emit page.contentloader()->loaded(result));
        QVERIFY(loadButtonsEnabled(*w));
        QVERIFY(page.ProgressWheel1()->isHidden());
    }

    // A table whose name looks like markup is shown as it is spelt, in the statement line too.
    void aNameThatLooksLikeMarkupIsShownAsSpelt() {
        const QString name = "<b>BOLD</b><img src=x>";
        scratch->exec("CREATE TABLE `" + name + "` (id INT PRIMARY KEY)");
        Window w = connectedWindow(*scratch, {name});
        choose(*w, name);
        QVERIFY(waitLoaded(*w));
        QCOMPARE(ContentPage::in(*w).qstringstatic()->text(), "Select * from `" + name + "` LIMIT 0,1000");
        for (const QLabel* l : w->findChildren<QLabel*>())
            QVERIFY2(l->textFormat() == Qt::PlainText, qPrintable(l->objectName() + ": " + l->text()));
    }

    // A Search loads every matching row and leaves the range fields empty, so a Get after it asks
    // for a row count; the query line is empty while a load runs and after a failed one.
    void searchEmptiesTheRangeAndTheQueryLineFollowsTheLoad() {
        Window w = connectedWindow(*scratch, {"people"});
        choose(*w, "people");
        QVERIFY(waitLoaded(*w));
        ContentPage& page = ContentPage::in(*w);
        page.EditField3()->setText("2");
        page.EditField4()->setText("1");
        QTest::mouseClick(page.Pushbutton6(), Qt::LeftButton);
        QVERIFY(waitLoaded(*w));
        QCOMPARE(page.Contentlistbox()->listcount(), 2);

        searchFor(*w, "name", "Ann");
        QVERIFY(page.EditField3()->text().isEmpty() && page.EditField4()->text().isEmpty());
        QVERIFY(waitLoaded(*w));
        QCOMPARE(page.qstringstatic()->text(), QString("Select * from `people` where `name` = 'Ann'"));
        const quint64 token = page.contentloader()->latestToken();
        QTest::mouseClick(page.Pushbutton6(), Qt::LeftButton);
        QCOMPARE(messages, QStringList{"You need to specify a number of rows to return."});
        QCOMPARE(page.contentloader()->latestToken(), token);
        messages.clear();

        // While a load runs the line is empty; once its rows are in, it names them.
        ContentSearch slow;
        slow.where = " where sleep(0.1) = 0";
        page.loadrecordset(slow);
        QVERIFY(page.contentloader()->isLoading());
        QCOMPARE(page.qstringstatic()->text(), QString());
        QVERIFY(waitLoaded(*w));
        QCOMPARE(page.qstringstatic()->text(), QString("Select * from `people` where sleep(0.1) = 0"));

        // A row count the server refuses: its message, and the line stays empty.
        page.EditField3()->setText("-5");
        page.EditField4()->setText("0");
        QTest::mouseClick(page.Pushbutton6(), Qt::LeftButton);
        QVERIFY(waitLoaded(*w));
        QCOMPARE(messages.size(), 1);
        QCOMPARE(page.qstringstatic()->text(), QString());
        QCOMPARE(page.Contentlistbox()->listcount(), 0);
    }
};

QTEST_MAIN(ContentPageTest)
#include "qtest_contentpage.moc"
