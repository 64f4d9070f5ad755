// The bulk set: its window (the column list without "serial", the ENUM value popup and the
// window's two heights, the method buttons and the check box, Cancel, a fresh start at every
// opening) and the update it runs over all rows the grid shows or the selected rows, checked on
// the sandbox with hostile values, a row limit, a search, composite keys and rows gone meanwhile.
#include "app/ui/module1.h"
#include "content/ui/contentpage.h"
#include "app/prefsmodule.h"
#include "content/gridgestures.h"
#include "controls/ui/footerbarcanvas.h"
#include "controls/ui/listboxcanvas.h"
#include "mainwindow/ui/tablebrowser.h"
#include "records/bulkset.h"
#include "records/ui/recordcommands.h"
#include "records/ui/setglobalvaluewindow.h"
#include "support/gridwindow.h"
#include "support/sandboxcheck.h"
#include "support/windowtest.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace varo;
using varo::test::SandboxSettings;
using varo::test::ScratchDatabase;
using varo::test::Window;
using varo::test::choose;
using varo::test::col;
using varo::test::waitLoaded;

class BulkSetTest : public QObject, test::SandboxWindowTest {
    Q_OBJECT

    Window openWindow(const QString& table) {
        return test::contentWindow(scratch->name(), {"stock", "pairs", "plain", "empty"}, table, attachRecordCommands);
    }
    // The window as the footer button makes it, without its modal loop.
    static setglobalvaluewindow* window(TableBrowser& w) {
        Module1::pwindow = &w;
        setglobalvaluewindow* dialog = setglobalvaluewindow::instance();
        dialog->show();
        return dialog;
    }
    static QStringList items(const QComboBox* box) {
        QStringList out;
        for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
        return out;
    }
    QString labels() const {
        return stored("SELECT GROUP_CONCAT(IFNULL(label, 'null') ORDER BY `SeRiAl` SEPARATOR '|') FROM stock");
    }
    static QStringList gridColumn(TableBrowser& w, int c) {
        QStringList cells;
        for (int r = 0; r < ContentPage::in(w).Contentlistbox()->listcount(); ++r) cells << ContentPage::in(w).Contentlistbox()->cell(r, c);
        return cells;
    }

private slots:
    void initTestCase() {
        REQUIRE_SANDBOX();
        startSandbox();
        Prefsmodule.loadrecsimmediately = true;
    }

    void init() {
        shown.clear();
        Prefsmodule.limitqueryresult = false;
        for (const char* t : {"stock", "pairs", "plain", "empty"}) scratch->exec(QString("DROP TABLE IF EXISTS ") + t);
        scratch->exec("CREATE TABLE stock (`SeRiAl` INT AUTO_INCREMENT PRIMARY KEY, "
                      "size ENUM('small','it''s big','a,b') DEFAULT 'small', label VARCHAR(60), qty INT)");
        QStringList rows;
        for (int i = 1; i <= 30; ++i) rows << QStringLiteral("(%1,'small','l%1',%1)").arg(i);
        scratch->exec("INSERT INTO stock VALUES " + rows.join(','));
        scratch->exec("UPDATE stock SET label = NULL WHERE `SeRiAl` = 2");
        scratch->exec("CREATE TABLE pairs (a INT, b VARCHAR(10), v VARCHAR(40), PRIMARY KEY (a, b))");
        scratch->exec("INSERT INTO pairs VALUES (1,'x''','one'),(1,'y',NULL),(2,'x''','three'),(3,'z','four')");
        scratch->exec("CREATE TABLE plain (a INT, v VARCHAR(10))");
        scratch->exec("INSERT INTO plain VALUES (1,'p'),(2,'q')");
        scratch->exec("CREATE TABLE empty (id INT PRIMARY KEY, v VARCHAR(10))");
    }

    void theWindowOffersTheColumnsAndTheEnumValues() {
        Window w = openWindow("stock");
        auto* d = window(*w);
        QCOMPARE(d->windowTitle(), QString("Set Global Value"));
        QCOMPARE(items(d->PopupMenu1), QStringList({"size", "label", "qty"}));  // no "serial", in any case
        // The first column is an ENUM: its values, none chosen, and the window 260 high.
        QCOMPARE(d->height(), 260);
        QVERIFY(d->PopupMenu2->isVisible() && !d->EditField1->isVisible());
        QCOMPARE(items(d->PopupMenu2), QStringList({"small", "it's big", "a,b"}));
        QCOMPARE(d->PopupMenu2->currentIndex(), -1);
        // The bottom controls keep their distance to the bottom edge.
        QCOMPARE(d->PushButton1->geometry(), QRect(229, 229, 106, 20));
        QVERIFY(d->RadioButton1->isChecked() && d->RadioButton3->isChecked());
        QVERIFY(!d->CheckBox1->isEnabled() && !d->CheckBox1->isChecked());
        QVERIFY(!d->ProgressBar1->isVisible());
        QVERIFY(d->PushButton1->isDefault());

        // Another column: the text field, 320 high; back and forth keeps the text typed.
        d->PopupMenu1->setCurrentIndex(1);
        QCOMPARE(d->height(), 320);
        QVERIFY(d->EditField1->isVisible() && !d->PopupMenu2->isVisible());
        QCOMPARE(d->PushButton1->geometry(), QRect(229, 289, 106, 20));
        d->EditField1->setPlainText("typed");
        d->PopupMenu1->setCurrentIndex(0);
        QCOMPARE(d->height(), 260);
        d->PopupMenu1->setCurrentIndex(2);
        QCOMPARE(d->EditField1->toPlainText(), QString("typed"));

        // The method buttons switch the check box on and off; its tick stays.
        d->RadioButton4->click();
        QVERIFY(d->CheckBox1->isEnabled());
        d->CheckBox1->setChecked(true);
        d->RadioButton3->click();
        QVERIFY(!d->CheckBox1->isEnabled() && d->CheckBox1->isChecked());
        d->RadioButton5->click();
        QVERIFY(d->CheckBox1->isEnabled() && d->CheckBox1->isChecked());

        // Escape does not close it; Cancel does, and sends nothing.
        QTest::keyClick(d, Qt::Key_Escape);
        QVERIFY(d->isVisible());
        const QString before = labels();
        d->PushButton2->click();
        QVERIFY(!setglobalvaluewindow::current());
        QCOMPARE(labels(), before);

        // The next opening starts afresh.
        auto* again = window(*w);
        QCOMPARE(again->PopupMenu1->currentIndex(), 0);
        QVERIFY(again->RadioButton1->isChecked() && again->RadioButton3->isChecked());
        QVERIFY(!again->CheckBox1->isChecked() && !again->CheckBox1->isEnabled());
        QVERIFY(again->EditField1->toPlainText().isEmpty());
        again->PushButton2->click();

        // With no table chosen an ENUM column's values are not looked up.
        {
            const QSignalBlocker quiet(ContentPage::in(*w).PopupMenu1());
            ContentPage::in(*w).PopupMenu1()->setCurrentIndex(0);
        }
        auto* none = window(*w);
        QCOMPARE(none->PopupMenu2->count(), 0);
        none->PushButton2->click();
    }

    void theFooterButtonOpensItModallyOverTheWindow() {
        Window w = openWindow("empty");
        // An empty grid: a beep and no window.
        ContentPage::in(*w).Canvas5215()->push();
        QCOMPARE(shown.beeps, 1);
        QVERIFY(!setglobalvaluewindow::current());

        choose(*w, "stock");
        struct Seen {
            bool open = false, modal = false;
            QPoint at;
        } seen;
        auto* timer = new QTimer;
        timer->setInterval(20);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, &seen] {
            setglobalvaluewindow* d = setglobalvaluewindow::current();
            if (!d || !d->isVisible()) return;
            seen = {true, QApplication::activeModalWidget() == d, d->geometry().topLeft()};
            d->PopupMenu1->setCurrentIndex(1);  // label
            d->EditField1->setPlainText("all of them");
            d->PushButton1->click();
            timer->deleteLater();
        });
        timer->start();
        ContentPage::in(*w).Canvas5215()->push();
        QVERIFY(seen.open && seen.modal);
        const QRect main = w->geometry();
        QCOMPARE(seen.at.y(), main.y());
        QVERIFY(qAbs(seen.at.x() - (main.x() + main.width() / 2 - setglobalvaluewindow::kWidth / 2)) <= 1);
        QVERIFY(!setglobalvaluewindow::current());
        QCOMPARE(stored("SELECT COUNT(*) FROM stock WHERE label = 'all of them'"), QString("30"));
        QVERIFY2(shown.messages.isEmpty(), qPrintable(shown.all()));
    }

    void allRowsChangesOnlyTheRowsTheGridShows() {
        // A row limit: the grid shows ten of the thirty rows.
        Prefsmodule.limitqueryresult = true;
        Prefsmodule.querylimit = 10;
        Window w = openWindow("stock");
        listboxcanvasClass* g = ContentPage::in(*w).Contentlistbox();
        QCOMPARE(g->listcount(), 10);
        QStringList shownKeys = gridColumn(*w, 0);
        std::sort(shownKeys.begin(), shownKeys.end(), [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
        RecordCommands* commands = RecordCommands::of(*w);
        const QString hostile = "x' OR '1'='1 \\";
        commands->setglobalvalue("LABEL", hostile, true, "replace", true);
        QVERIFY2(shown.messages.isEmpty(), qPrintable(shown.all()));
        const QString changed = stored("SELECT GROUP_CONCAT(`SeRiAl` ORDER BY `SeRiAl`) FROM stock WHERE label = " +
                                       QString::fromUtf8(other->quoteString(hostile)));
        QCOMPARE(changed, shownKeys.join(','));
        // The other twenty are as they were.
        QCOMPARE(stored("SELECT COUNT(*) FROM stock WHERE label = CONCAT('l', `SeRiAl`) OR (`SeRiAl` = 2 AND label IS NULL)"),
                 QString("20"));
        QCOMPARE(gridColumn(*w, col(*w, "label")), QStringList(10, hostile));

        // After a search: only its rows; the present text is the grid's, NULL counting as empty.
        Prefsmodule.limitqueryresult = false;
        QVERIFY(other->run(QByteArrayView("UPDATE stock SET label = IF(`SeRiAl` = 2, NULL, 'one') WHERE `SeRiAl` < 4")));
        ContentPage::in(*w).PopupMenu2()(0)->setCurrentIndex(col(*w, "qty"));
        ContentPage::in(*w).PopupMenu3()(0)->setCurrentIndex(ContentPage::in(*w).PopupMenu3()(0)->findText("<"));
        ContentPage::in(*w).EditField1()(0)->setText("3");
        ContentPage::in(*w).PushButton1()->click();
        QVERIFY(waitLoaded(*w));
        QCOMPARE(g->listcount(), 2);
        commands->setglobalvalue("label", "end", true, "AppendEnd", true);
        QCOMPARE(gridColumn(*w, col(*w, "label")), QStringList({"one\r\nend", "\r\nend"}));
        QCOMPARE(stored("SELECT HEX(label) FROM stock WHERE `SeRiAl` = 2"), QString("0D0A656E64"));
        commands->setglobalvalue("label", "", true, "appendstart", false);
        QCOMPARE(stored("SELECT label FROM stock WHERE `SeRiAl` = 2"), QString(" \r\nend"));
        QCOMPARE(stored("SELECT label FROM stock WHERE `SeRiAl` = 3"), QString("one"));

        // Nothing while the table's structure has changed, or for a column that is not there.
        const QString before = labels();
        g->change()->lastwhere = "danger";
        commands->setglobalvalue("label", "no", true, "replace", false);
        g->change()->lastwhere.clear();
        commands->setglobalvalue("nosuch", "no", true, "replace", false);
        QCOMPARE(labels(), before);
        QVERIFY(shown.messages.isEmpty());

        // A refused statement is said; the grid keeps its cells.
        commands->setglobalvalue("qty", "many", true, "replace", false);
        QCOMPARE(shown.messages.size(), 1);
        QVERIFY(shown.all().contains("Incorrect integer value"));
        QCOMPARE(g->cell(0, col(*w, "qty")), QString("1"));
    }

    // A table without a primary key has no names for its rows: one UPDATE takes the last
    // search's condition (a search with a quote in its value, then none at all), and the grid
    // reads the search again.
    void allRowsOfATableWithoutAKeyAreTheSearchsRows() {
        scratch->exec("INSERT INTO plain VALUES (3,'it''s'),(4,'r')");
        Window w = openWindow("plain");
        ContentPage& page = ContentPage::in(*w);
        listboxcanvasClass* g = page.Contentlistbox();
        RecordCommands* commands = RecordCommands::of(*w);
        page.PopupMenu2()(0)->setCurrentIndex(col(*w, "v"));
        page.PopupMenu3()(0)->setCurrentIndex(page.PopupMenu3()(0)->findText("starts with"));
        page.EditField1()(0)->setText("it's");
        page.PushButton1()->click();
        QVERIFY(waitLoaded(*w));
        QCOMPARE(g->listcount(), 1);
        commands->setglobalvalue("v", "\\ 'x", true, "appendend", false);
        // The search is read again, so the cells show what the table stores.
        QVERIFY(waitLoaded(*w));
        QVERIFY2(shown.messages.isEmpty(), qPrintable(shown.all()));
        QCOMPARE(stored("SELECT GROUP_CONCAT(v ORDER BY a SEPARATOR '|') FROM plain"), QString("p|q|it's \\ 'x|r"));
        QCOMPARE(gridColumn(*w, col(*w, "v")), QStringList{"it's \\ 'x"});

        // A refused value is said, and nothing changes.
        commands->setglobalvalue("a", "many", true, "replace", false);
        QVERIFY(shown.all().contains("Incorrect integer value"));
        QCOMPARE(gridColumn(*w, col(*w, "a")), QStringList{"3"});
        shown.clear();

        // A load without a search: every row of the table, the ones a row limit left out too.
        Prefsmodule.limitqueryresult = true;
        Prefsmodule.querylimit = 2;
        choose(*w, "empty");
        choose(*w, "plain");
        QCOMPARE(g->listcount(), 2);
        commands->setglobalvalue("v", "all", true, "replace", false);
        QVERIFY(waitLoaded(*w));
        QVERIFY2(shown.messages.isEmpty(), qPrintable(shown.all()));
        QCOMPARE(stored("SELECT GROUP_CONCAT(v ORDER BY a) FROM plain"), QString("all,all,all,all"));
        QCOMPARE(gridColumn(*w, col(*w, "v")), QStringList({"all", "all"}));
    }

    void selectedRowsOneByOneWithTheirCount() {
        Window w = openWindow("pairs");
        listboxcanvasClass* g = ContentPage::in(*w).Contentlistbox();
        auto* d = window(*w);
        QVERIFY(d->RadioButton1->isChecked());  // nothing selected
        d->PushButton2->click();
        for (int r : {3, 0, 1}) selectrow(*g->change(), r);
        // Changed and deleted on the server since the load: the server's text is the present one,
        // and the row gone is passed over.
        QVERIFY(other->run(QByteArrayView("UPDATE pairs SET v = 'server' WHERE a = 1 AND b = 'x'''")));
        QVERIFY(other->run(QByteArrayView("DELETE FROM pairs WHERE a = 3")));
        d = window(*w);
        d->PopupMenu1->setCurrentIndex(2);  // v
        d->RadioButton2->click();
        d->RadioButton5->click();
        d->EditField1->setPlainText("it's \\ new");
        QProgressBar* bar = d->ProgressBar1;
        int barMaximum = -1, barValue = -1;
        QObject::connect(bar, &QProgressBar::valueChanged, [&](int v) {
            barMaximum = bar->maximum();
            barValue = v;
        });
        d->PushButton1->click();
        QCOMPARE(shown.messages, QStringList{"2 records were updated."});
        QCOMPARE(barMaximum, 3);
        QCOMPARE(barValue, 3);
        QCOMPARE(stored("SELECT v FROM pairs WHERE a = 1 AND b = 'x'''"), QString("server it's \\ new"));
        QCOMPARE(stored("SELECT v FROM pairs WHERE a = 1 AND b = 'y'"), QString(" it's \\ new"));
        QCOMPARE(stored("SELECT v FROM pairs WHERE a = 2"), QString("three"));
        QCOMPARE(g->cell(0, 2), QString("server it's \\ new"));
        QCOMPARE(g->cell(3, 2), QString("four"));
        QCOMPARE(selectedrowlist(g->data()), std::vector<int>({0, 1, 3}));  // the selection stays

        // No row selected: nothing sent, and the count 0.
        shown.clear();
        clearselection(*g->change());
        RecordCommands::of(*w)->setglobalvalue("v", "x", false, "replace", false);
        QCOMPARE(shown.messages, QStringList{"0 records were updated."});
        // Without a primary key: 0 as well.
        shown.clear();
        choose(*w, "plain");
        selectrow(*g->change(), 0);
        RecordCommands::of(*w)->setglobalvalue("v", "x", false, "replace", false);
        QCOMPARE(shown.messages, QStringList{"0 records were updated."});
        QCOMPARE(stored("SELECT v FROM plain WHERE a = 1"), QString("p"));
    }

    void anEnumValuePickedFromTheList() {
        Window w = openWindow("stock");
        listboxcanvasClass* g = ContentPage::in(*w).Contentlistbox();
        selectrow(*g->change(), 4);
        auto* d = window(*w);
        d->RadioButton2->click();
        d->PopupMenu2->setCurrentIndex(1);
        d->PushButton1->click();
        QCOMPARE(shown.messages, QStringList{"1 records were updated."});
        QCOMPARE(stored("SELECT size FROM stock WHERE `SeRiAl` = 5"), QString("it's big"));
        QCOMPARE(g->cell(4, col(*w, "size")), QString("it's big"));
        QCOMPARE(stored("SELECT COUNT(*) FROM stock WHERE size = 'small'"), QString("29"));
        // Okay without a value chosen passes the empty text: the server refuses it for an ENUM in
        // strict mode, nothing is counted, and the server's text says why.
        shown.clear();
        d = window(*w);
        d->RadioButton2->click();
        d->PushButton1->click();
        QCOMPARE(shown.messages.size(), 1);
        QVERIFY2(shown.messages.first().startsWith("0 of 1 records were updated. The rest were not: ") &&
                     shown.messages.first().contains("size"),
                 qPrintable(shown.all()));
    }

    // The server goes away after the third of ten selected rows: the message says how far the set
    // came and the server's text; the three stay changed, the other seven are as they were.
    void theServerGoneMidwaySaysHowFarTheSetCame() {
        Window w = openWindow("stock");
        listboxcanvasClass* g = ContentPage::in(*w).Contentlistbox();
        for (int r = 0; r < 10; ++r) selectrow(*g->change(), r);
        const QStringList keys = gridColumn(*w, 0);
        const QString id = test::storedValue(*w->mysqldb, "SELECT CONNECTION_ID()");
        auto* d = window(*w);
        d->PopupMenu1->setCurrentIndex(1);  // label
        d->RadioButton2->click();
        d->EditField1->setPlainText("cut");
        QObject::connect(d->ProgressBar1, &QProgressBar::valueChanged, [&](int v) {
            if (v == 3) QVERIFY(other->run(QByteArrayView("KILL CONNECTION " + id.toUtf8())).ok);
        });
        d->PushButton1->click();
        QCOMPARE(shown.messages.size(), 1);
        const QString message = shown.messages.first();
        QVERIFY2(message.startsWith("3 of 10 records were updated. The rest were not: ") &&
                     (message.contains("gone away", Qt::CaseInsensitive) || message.contains("Lost connection", Qt::CaseInsensitive)),
                 qPrintable(message));
        QCOMPARE(stored("SELECT GROUP_CONCAT(`SeRiAl` ORDER BY `SeRiAl`) FROM stock WHERE label = 'cut'"),
                 QStringList(keys.mid(0, 3)).join(','));
        QCOMPARE(gridColumn(*w, col(*w, "label")).mid(0, 4), (QStringList{"cut", "cut", "cut", "l" + keys.at(3)}));
    }

    // Over all rows the rows go in batches: the server gone after the first batch leaves those
    // rows changed, and the message says how many of how many.
    void theServerGoneBetweenBatchesSaysHowManyChanged() {
        scratch->exec("DROP TABLE IF EXISTS many");
        scratch->exec("CREATE TABLE many (id INT PRIMARY KEY, v VARCHAR(10))");
        scratch->exec("INSERT INTO many SELECT seq, 'old' FROM seq_1_to_700");
        Window w = test::contentWindow(scratch->name(), {"many"}, "many", attachRecordCommands);
        QCOMPARE(ContentPage::in(*w).Contentlistbox()->listcount(), 700);
        const QString id = test::storedValue(*w->mysqldb, "SELECT CONNECTION_ID()");
        auto* d = window(*w);
        d->PopupMenu1->setCurrentIndex(1);  // v
        d->EditField1->setPlainText("new");
        QObject::connect(d->ProgressBar1, &QProgressBar::valueChanged, [&](int v) {
            if (v == kBulkBatchRows) QVERIFY(other->run(QByteArrayView("KILL CONNECTION " + id.toUtf8())).ok);
        });
        d->PushButton1->click();
        QCOMPARE(shown.messages.size(), 1);
        QVERIFY2(shown.messages.first().startsWith(QStringLiteral("%1 of 700 records were updated. The rest were not: ").arg(kBulkBatchRows)),
                 qPrintable(shown.all()));
        QCOMPARE(stored("SELECT COUNT(*) FROM many WHERE v = 'new'"), QString::number(kBulkBatchRows));
    }

    // The server stores what it makes of the value, which may differ from what was typed: the
    // changed cells show the server's value, over the selected rows and all rows of a table with
    // a key (read back by the key) and of one without (its search read again).
    void theCellsShowWhatTheServerStored_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("decimal rounded") << "DECIMAL(10,2)" << "1.239" << "1.24";
        QTest::newRow("date written out") << "DATE" << "2024-1-5" << "2024-01-05";
        QTest::newRow("enum in its own case") << "ENUM('a','b')" << "B" << "b";
        QTest::newRow("char without its blanks") << "CHAR(5)" << "ab  " << "ab";
    }
    void theCellsShowWhatTheServerStored() {
        QFETCH(QString, type);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        scratch->exec("DROP TABLE IF EXISTS st");
        scratch->exec("DROP TABLE IF EXISTS stk");
        // A key of two fields, one with a quote and a backslash in it, finds the rows again.
        scratch->exec("CREATE TABLE st (id INT, k VARCHAR(5), v " + type + ", PRIMARY KEY (id, k))");
        scratch->exec("INSERT INTO st VALUES (1, 'x''', NULL), (2, 'y\\\\', NULL), (3, 'z', NULL)");
        scratch->exec("CREATE TABLE stk (n INT, v " + type + ")");
        scratch->exec("INSERT INTO stk VALUES (1, NULL), (2, NULL)");
        Window w = test::contentWindow(scratch->name(), {"st", "stk"}, "st", attachRecordCommands);
        listboxcanvasClass* g = ContentPage::in(*w).Contentlistbox();
        RecordCommands* commands = RecordCommands::of(*w);
        const int v = col(*w, "v");

        selectrow(*g->change(), 1);
        commands->setglobalvalue("v", typed, false, "replace", false);
        QCOMPARE(shown.messages, QStringList{"1 records were updated."});
        QCOMPARE(stored("SELECT v FROM st WHERE id = 2"), kept);
        QCOMPARE(g->cell(1, v), kept);
        shown.clear();

        commands->setglobalvalue("v", typed, true, "replace", false);
        QVERIFY2(shown.messages.isEmpty(), qPrintable(shown.all()));
        QCOMPARE(stored("SELECT GROUP_CONCAT(v ORDER BY id SEPARATOR '|') FROM st"), QStringList(3, kept).join('|'));
        QCOMPARE(gridColumn(*w, v), QStringList(3, kept));

        choose(*w, "stk");
        commands->setglobalvalue("v", typed, true, "replace", false);
        QVERIFY(waitLoaded(*w));
        QVERIFY2(shown.messages.isEmpty(), qPrintable(shown.all()));
        QCOMPARE(stored("SELECT GROUP_CONCAT(v SEPARATOR '|') FROM stk"), QStringList(2, kept).join('|'));
        QCOMPARE(gridColumn(*w, col(*w, "v")), QStringList(2, kept));
    }

    // The value is the text typed, stored in the column's own character set whatever the text
    // encoding, over all rows and over the selected ones; the cells take the bytes the column
    // then holds.
    void aValueIsStoredAsItsTextInTheColumnsSet() {
        scratch->exec("DROP TABLE IF EXISTS lat");
        scratch->exec("CREATE TABLE lat (id INT PRIMARY KEY, label VARCHAR(30) CHARACTER SET latin1)");
        scratch->exec("INSERT INTO lat VALUES (1, X'636166E9'), (2, 'x'), (3, X'E9')");
        Window w = test::contentWindow(scratch->name(), {"lat"}, "lat", attachRecordCommands);
        listboxcanvasClass* g = ContentPage::in(*w).Contentlistbox();
        RecordCommands* commands = RecordCommands::of(*w);
        const int label = col(*w, "label");
        auto hexes = [&] { return stored("SELECT GROUP_CONCAT(HEX(label) ORDER BY id) FROM lat"); };
        auto cells = [&] {
            QStringList out;
            for (int r = 0; r < g->listcount(); ++r) out << QString::fromLatin1(g->cellvalue(r, label).bytes.toByteArray().toHex().toUpper());
            return out.join(',');
        };

        // Under UTF8 and under ISO Latin 1, over all rows.
        commands->setglobalvalue("label", QString::fromUtf8("th\xc3\xa9"), true, "AppendEnd", false);
        QVERIFY2(shown.messages.isEmpty(), qPrintable(shown.all()));
        QCOMPARE(hexes(), QString("636166E9207468E9,78207468E9,E9207468E9"));
        QCOMPARE(cells(), hexes());
        emit ContentPage::in(*w).Canvas531()->ReceivedPopupSelection("ISO Latin 1");
        commands->setglobalvalue("label", QString::fromUtf8("\xc3\xbc"), true, "replace", false);
        QVERIFY2(shown.messages.isEmpty(), qPrintable(shown.all()));
        QCOMPARE(hexes(), QString("FC,FC,FC"));
        QCOMPARE(cells(), hexes());

        // Over the selected rows, one by one through the row read from the server.
        scratch->exec("UPDATE lat SET label = X'636166E9' WHERE id = 3");
        selectrow(*g->change(), 2);
        commands->setglobalvalue("label", QString::fromUtf8("\xc3\xa9"), false, "AppendStart", false);
        QCOMPARE(shown.messages, QStringList{"1 records were updated."});
        QCOMPARE(hexes(), QString("FC,FC,E920636166E9"));
        QCOMPARE(cells(), hexes());
        QCOMPARE(g->showncell(2, label), QString::fromUtf8("\xc3\xa9 caf\xc3\xa9"));
        shown.clear();
        emit ContentPage::in(*w).Canvas531()->ReceivedPopupSelection("UTF8");
        commands->setglobalvalue("label", QString::fromUtf8("\xe2\x82\xac"), false, "AppendEnd", false);
        QCOMPARE(shown.messages, QStringList{"1 records were updated."});
        QCOMPARE(hexes(), QString("FC,FC,E920636166E92080"));
        QCOMPARE(cells(), hexes());
    }
};

QTEST_MAIN(BulkSetTest)
#include "qtest_bulkset.moc"
