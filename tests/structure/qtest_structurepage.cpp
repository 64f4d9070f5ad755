// The structure page on the sandbox: a table's fields, indexes and engine loaded into the lists;
// a field changed, added, duplicated, deleted and moved by editing the field list as a user
// does; every command checked by SHOW CREATE TABLE and the table's rows on the server, with a
// hostile table name and hostile field names; the index list and the splitters.
#include "app/prefsmodule.h"
#include "app/ui/module1.h"
#include "content/ui/contentpage.h"
#include "content/contentloader.h"
#include "content/ui/gridediting.h"
#include "controls/ui/listboxcanvas.h"
#include "controls/ui/footerbarcanvas.h"
#include "controls/ui/popuplistbox.h"
#include "controls/ui/framecontrols.h"
#include "mainwindow/ui/tablebrowser.h"
#include "structure/enumlist.h"
#include "structure/fielddefinition.h"
#include "structure/ui/structurepage.h"
#include "support/answers.h"
#include "support/connectedwindow.h"
#include "support/sandboxcheck.h"
#include "support/waits.h"
#include "support/windowtest.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>

using namespace varo;
using varo::test::Window;

namespace {

// The backtick makes every statement that names the table depend on correct quoting, and the
// underscore is a wildcard in a LIKE pattern, so a status lookup by pattern can also match a
// neighbour such as we`ird - taXble.
const QString kTable = QStringLiteral("we`ird - ta_ble");
// Statements in these tests are joined from strings, so a name has to pass through here first; the
// result is expected with its backtick doubled, as in `we``ird - ta_ble`.
QString qi(const QString& name) { return QString::fromUtf8(quoteIdentifier(name)); }

// Dereferences the page without a check, so attachStructurePage must already have run on the
// window.
StructurePage& pageOf(const TableBrowser& w) { return *StructurePage::of(w); }

// Reads the ten cells of a field's row as text. The tests use bare column numbers: 0 is the name,
// 1 the type, 2 the length or value list, 3 is "1" for an unsigned field, 6 tells whether NULL is
// allowed, 7 the key, 8 the default and 9 the extra.
QStringList rowOf(const popuplistbox* list, int r) {
    QStringList out;
    for (int c = 0; c < 10; ++c) out << list->Cell(r, c);
    return out;
}

// Compares exactly, letter case included, and gives the first match or -1. Rows shift after a
// move, an add or a delete, so tests look a field up again rather than keep its number.
int rowNamed(const popuplistbox* list, const QString& name) {
    for (int r = 0; r < list->ListCount(); ++r)
        if (list->Cell(r, 0) == name) return r;
    return -1;
}

// Gives a point in viewport coordinates: the cell's middle, or with fromLeft of 0 or more a point
// that many pixels in from its left edge at mid-height. A row scrolled out of view gives a point
// outside the viewport, so scroll to it first.
QPoint cellCentre(popuplistbox* list, int row, int column, int fromLeft = -1) {
    const QRect r = list->visualRect(list->model()->index(row, column));
    return fromLeft < 0 ? r.center() : QPoint(r.left() + fromLeft, r.center().y());
}

// The event goes to the viewport because an item view receives its mouse input there and
// visualRect is measured from it.
void clickCell(popuplistbox* list, int row, int column, int fromLeft = 8) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cellCentre(list, row, column, fromLeft));
}

// Types text over the cell as a user does: a click, a double click, the text, and a click on
// another row, which leaves the row and so sends it.
void typeIntoCell(TableBrowser& w, int row, int column, const QString& text) {
    popuplistbox* list = pageOf(w).ListBox4();
    // The single click makes this the row being edited; the double click that follows opens the
    // editor on the cell.
    clickCell(list, row, column);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cellCentre(list, row, column, 8));
    rpeditcell* editor = pageOf(w).rpeditcell1();
    // A failed check in a helper like this one records the failure and returns from the helper
    // alone, so the calling test still runs on to its next line.
    QVERIFY(editor->isVisible());
    QCOMPARE(editor->parentrow, row);
    QCOMPARE(editor->parentcolumn, column);
    editor->selectAll();
    // Typing an empty string would send no key and leave the old text standing, so an empty value
    // is made by deleting the selection. On return the text is still only in the editor: the
    // caller has to leave the cell or the row, mostly with clickCell on another row, before it is
    // written and sent.
    if (text.isEmpty()) QTest::keyClick(editor, Qt::Key_Backspace);
    else QTest::keyClicks(editor, text);
}

} // namespace

// Each test builds its tables through scratch, drives the page in a real window, and then asks the
// server through other, a connection apart from the window's. The result therefore does not rest
// on what the page displays or on the window's session settings. The connections, the recorded
// messages in shown and the stored() query come from the base class.
class StructurePageTest : public QObject, test::SandboxWindowTest {
    Q_OBJECT

    QString createTable(const QString& table = kTable) const {
        // Reads the statement over the second connection, so it shows what the server holds and
        // not what the page believes.
        const Outcome o = other->run("SHOW CREATE TABLE " + qi(table));
        // A failure comes back as text holding the server's error instead of stopping the test, so
        // the comparison that follows fails with the reason in its output.
        if (!o.ok || !o.records || o.records->RecordCount() < 1) return "<none: " + o.errorText + ">";
        o.records->MoveFirst();
        // IdxField counts from 1: field 1 of SHOW CREATE TABLE is the table's name and field 2 the
        // statement.
        return o.records->IdxField(2).StringValue();
    }
    // The rows as a sum of their values, whatever the order of the columns.
    QString rowsSum(const QString& columns) const {
        // Takes one CRC32 per row and adds them up, so the order of the rows has no effect, and
        // the row count in front tells apart tables whose sums happen to agree. CONCAT_WS skips a
        // NULL, where CONCAT would make the row's whole value NULL and SUM would then pass over
        // it. The caller names the columns already quoted, and uses the same list before and after
        // a change.
        return stored("SELECT CONCAT(COUNT(*), '/', SUM(CRC32(CONCAT_WS('|', " + columns + ")))) FROM " + qi(kTable));
    }
    // The server's own checksum, for edits that leave the column order and stored values alone,
    // such as a rename, a default or a display length. Tests that move a column or change its type
    // compare rowsSum instead.
    QString checksum(const QString& table = kTable) const {
        const Outcome o = other->run("CHECKSUM TABLE " + qi(table));
        if (!o.ok || !o.records || o.records->RecordCount() < 1) return "<none>";
        o.records->MoveFirst();
        return o.records->IdxField(2).StringValue();
    }
    // The lines of CREATE TABLE that differ, before | after.
    static QStringList changedLines(const QString& before, const QString& after) {
        // Compares whole lines by presence, not by position: a line that only moved is not
        // reported, but a line that gained or lost its trailing comma is. Removed lines come
        // first, then added ones, each in the order of its table, so tests with several changes
        // sort both sides before comparing.
        const QStringList b = before.split('\n');
        const QStringList a = after.split('\n');
        QStringList out;
        for (const QString& line : b)
            if (!a.contains(line)) out << "- " + line.trimmed();
        for (const QString& line : a)
            if (!b.contains(line)) out << "+ " + line.trimmed();
        return out;
    }
    // Opens a window on the scratch database with the structure page in front. The page is
    // attached before it is shown, the fixed size keeps cell positions predictable, and the window
    // must be active because the tests type into the focused editor.
    Window openWindow() {
        Window w = test::connectedWindow(scratch->name());
        attachStructurePage(*w);
        w->resize(TableBrowser::kWidth, TableBrowser::kHeight);
        w->showPage(2);
        test::showActive(*w);
        test::setUpWindow(*w);
        return w;
    }
    void showTable(TableBrowser& w, const QString& table = kTable) {
        Listbox* tables = pageOf(w).ListBox3();
        // Table names are searched from row 2 of the list, in column 1. If the name is absent the
        // selection does not change, and the check that follows reports it.
        for (int r = 2; r < tables->ListCount(); ++r)
            if (tables->Cell(r, 1) == table) tables->setListIndex(r);
        QCOMPARE(pageOf(w).selectedTable(), table);
        // The selection alone is not relied on: the table is loaded by name, and shownTable then
        // confirms which one the lists hold.
        pageOf(w).showtable(table);
        QCOMPARE(pageOf(w).shownTable(), table);
    }

    // A table with what a change must keep: a foreign key, an index, an auto-increment key, a
    // comment, a utf8mb4 collation, ON UPDATE, a generated column, expression defaults and an
    // ENUM whose values hold a comma, a quote and a parenthesis.
    void makeRichTable() {
        // The parent table and its rows have to exist before the foreign key can refer to them and
        // before child rows can point to 1 and 2.
        scratch->exec("CREATE TABLE parent (id INT PRIMARY KEY) ENGINE=InnoDB");
        scratch->exec("INSERT INTO parent VALUES (1), (2)");
        // Gives eight fields: i`d, na"me, pa rent, ts, d, e, g, price, in rows 0 to 7, which
        // several tests address by number. The table's default is latin1, so the utf8mb4 column
        // needs its own clause to keep its character set. The foreign key also brings an index
        // named fk`p, which is why a rename of pa rent touches a KEY line as well.
        scratch->exec("CREATE TABLE " + qi(kTable) +
                      " (`i``d` INT NOT NULL AUTO_INCREMENT,"
                      " `na\"me` VARCHAR(20) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin NOT NULL DEFAULT 'it''s' "
                      "COMMENT 'the name, it''s',"
                      " `pa rent` INT NULL,"
                      " ts TIMESTAMP NOT NULL DEFAULT current_timestamp() ON UPDATE current_timestamp(),"
                      " d DATE DEFAULT curdate(),"
                      " e ENUM('a,b','it''s','x)y') NOT NULL DEFAULT 'x)y',"
                      " g INT GENERATED ALWAYS AS (`i``d` + 1) VIRTUAL,"
                      " price DECIMAL(8,3) UNSIGNED DEFAULT NULL,"
                      " PRIMARY KEY (`i``d`), KEY byname (`na\"me`(10)),"
                      " CONSTRAINT `fk``p` FOREIGN KEY (`pa rent`) REFERENCES parent (id))"
                      " ENGINE=InnoDB DEFAULT CHARSET=latin1 COMMENT='t'");
        // The key, the timestamp, the date and the generated column are left for the server to
        // fill. The rows hold a NULL in pa rent and in price, and each of the three ENUM values
        // once.
        scratch->exec("INSERT INTO " + qi(kTable) + " (`na\"me`, `pa rent`, e, price) VALUES ('a', 1, 'a,b', 1.5), "
                      "('b', 2, 'it''s', NULL), ('c', NULL, 'x)y', 2.25)");
    }

private slots:
    void initTestCase() {
        REQUIRE_SANDBOX();
        startSandbox();
        Prefsmodule.loadrecsimmediately = false;
    }

    void init() {
        // Qt Test runs this before each test and each data row. Many tests compare the exact
        // number of messages, so those of the previous one must be gone; the modal response is
        // static and would carry over too.
        shown.clear();
        Module1::modalresponse = false;
        // The tables of the test before, children and parents alike.
        QVERIFY(other->run(QByteArrayView("SET FOREIGN_KEY_CHECKS=0")).ok);
        // The tables are dropped in the order the server lists them, so a parent can come before
        // its child; with the key checks off that is no error. FULL adds the type as field 2,
        // needed because a view takes DROP VIEW and a table DROP TABLE.
        const Outcome tables = other->run(QByteArrayView("SHOW FULL TABLES"));
        if (tables.ok && tables.records)
            for (tables.records->MoveFirst(); !tables.records->isEOF(); tables.records->MoveNext())
                QVERIFY(other->run((tables.records->IdxField(2).StringValue() == "VIEW" ? "DROP VIEW " : "DROP TABLE ") +
                                   qi(tables.records->IdxField(1).StringValue()))
                            .ok);
        // The switch belongs to the session, and the same connection serves the coming tests, so
        // it has to be turned on again.
        QVERIFY(other->run(QByteArrayView("SET FOREIGN_KEY_CHECKS=1")).ok);
    }

    // ---- Loading ---------------------------------------------------------------------------

    void loadingFillsTheRowsIndexesAndEngine() {
        makeRichTable();
        // A table whose name the status pattern would also match, with another engine.
        scratch->exec("CREATE TABLE " + qi("we`ird - taXble") + " (x INT) ENGINE=Aria");
        Window w = openWindow();
        showTable(*w);
        StructurePage& page = pageOf(*w);
        popuplistbox* list = page.ListBox4();
        QCOMPARE(list->ListCount(), 8);
        QCOMPARE(page.StaticText14()->text(), QString("FIELDS (8)"));
        // The default of a NOT NULL key reads "NULL" in the list, and an int without a stated
        // length shows the server's 11.
        QCOMPARE(rowOf(list, 0), (QStringList{"i`d", "int", "11", "", "", "", "NO", "PRI", "NULL", "auto_increment"}));
        // A default is shown unquoted, it's rather than 'it''s', whereas an ENUM's Length cell
        // below keeps its quotes, because that text goes back into the statement as a list.
        QCOMPARE(rowOf(list, 1), (QStringList{"na\"me", "varchar", "20", "", "", "", "NO", "MUL", "it's", "None"}));
        // The value list stays whole, its comma, quote and parenthesis included.
        QCOMPARE(list->Cell(5, 2), QString("'a,b','it''s','x)y'"));
        QCOMPARE(rowOf(list, 7), (QStringList{"price", "decimal", "8,3", "1", "", "", "YES", "", "NULL", "None"}));
        // An empty tag means that the cell applies to the type, "inactive" that it does not:
        // column 3 is open for the int in row 0 and closed for the varchar in row 1.
        QCOMPARE(list->CellTag(0, 3), QString());
        QCOMPARE(list->CellTag(0, 5), QString("inactive"));
        QCOMPARE(list->CellTag(1, 3), QString("inactive"));
        // Loading leaves no row selected and none being edited; a leftover editrow would make the
        // next click look like leaving a changed row.
        QCOMPARE(list->editrow, -1);
        QCOMPARE(list->ListIndex(), -1);
        QVERIFY(!page.tableisbeingloaded());

        Listbox* indexes = page.ListBox5();
        QCOMPARE(page.StaticText15()->text(), QString("INDEXES (%1)").arg(indexes->ListCount()));
        QStringList names;
        // For each index row, column 1 is the index, 3 the field and 6 the length of the indexed
        // prefix, "All" when the whole field is indexed. KEY byname (`na"me`(10)) therefore reads
        // byname/na"me/10.
        for (int r = 0; r < indexes->ListCount(); ++r) names << indexes->Cell(r, 1) + "/" + indexes->Cell(r, 3) + "/" + indexes->Cell(r, 6);
        QVERIFY2(names.contains("PRIMARY/i`d/All"), qPrintable(names.join(',')));
        QVERIFY2(names.contains("byname/na\"me/10"), qPrintable(names.join(',')));
        QCOMPARE(indexes->Cell(0, 0), QString("unique"));
        // The engine of this table, not of the one the pattern would also have matched.
        QCOMPARE(page.TableTypePopup()->text, QString("InnoDB"));
        // Both tables are shown in turn, so a lookup that took the first row of a wildcard match
        // would give the wrong engine for one of them.
        showTable(*w, "we`ird - taXble");
        QCOMPARE(page.TableTypePopup()->text, QString("Aria"));
        showTable(*w);
        QCOMPARE(page.TableTypePopup()->text, QString("InnoDB"));
        QVERIFY2(shown.messages.isEmpty(), qPrintable(shown.all()));
    }

    void aMissingTableLeavesTheListsEmpty() {
        Window w = openWindow();
        // Called directly, since a name missing from the table list cannot be selected. A table
        // that does not exist counts as an empty result and raises no message, unlike a lost
        // connection in the next test.
        pageOf(*w).showtable("gone");
        QCOMPARE(pageOf(*w).ListBox4()->ListCount(), 0);
        QCOMPARE(pageOf(*w).StaticText14()->text(), QString("FIELDS (0)"));
        QVERIFY(shown.messages.isEmpty());
    }

    // After a switch of database the page shows no table, and its captions say so; when the
    // server stops answering, loading a table says why rather than showing an empty table.
    void theCaptionsAndMessagesFollowTheServer() {
        makeRichTable();
        Window w = openWindow();
        showTable(*w);
        StructurePage& page = pageOf(*w);
        QCOMPARE(page.StaticText14()->text(), QString("FIELDS (8)"));
        test::ScratchDatabase elsewhere;
        w->connecttodatabase(elsewhere.name());
        QCOMPARE(w->mysqldb->DatabaseName, elsewhere.name());
        QCOMPARE(page.ListBox4()->ListCount(), 0);
        QCOMPARE(page.ListBox5()->ListCount(), 0);
        QCOMPARE(page.StaticText14()->text(), QString("FIELDS (0)"));
        QCOMPARE(page.StaticText15()->text(), QString("INDEXES (0)"));
        // No entry at all is expected here, rather than the engine of the table shown before.
        QCOMPARE(page.TableTypePopup()->shownEntry(), std::optional<QString>());
        QVERIFY2(shown.messages.isEmpty(), qPrintable(shown.all()));

        w->connecttodatabase(scratch->name());
        // The names arrive after the switch itself has returned, and showTable searches the list
        // for one, so the test waits up to 30 seconds for them.
        QTRY_VERIFY_WITH_TIMEOUT(!w->tableNamesPending(), 30000);
        showTable(*w);
        QCOMPARE(page.StaticText15()->text(), QString("INDEXES (%1)").arg(page.ListBox5()->ListCount()));
        // Nothing answers there any more, for the window's connection or a new one.
        const QString id = test::storedValue(*w->mysqldb, "SELECT CONNECTION_ID()");
        // The port is changed both in the window and in its connection, so that reconnecting by
        // either route fails after the kill. The kill itself goes through the second connection,
        // which stays up.
        w->dbport = 1;
        w->mysqldb->Port = 1;
        QVERIFY(other->run("KILL CONNECTION " + id).ok);
        page.showtable(kTable);
        // Exactly one message: losing the server is told once, not again for the fields, the
        // indexes and the engine.
        QCOMPARE(shown.messages.size(), 1);
        QVERIFY2(!shown.messages.first().isEmpty(), qPrintable(shown.all()));
        QCOMPARE(page.ListBox4()->ListCount(), 0);
        QCOMPARE(page.StaticText14()->text(), QString("FIELDS (0)"));
        QCOMPARE(page.StaticText15()->text(), QString("INDEXES (0)"));
    }

    // ---- Changing a field ------------------------------------------------------------------

    void aChangeKeepsEverythingElse_data() {
        // Each row types one text into one cell of the rich table and names the lines of CREATE
        // TABLE that must differ. An empty list means the statement must come out the same as
        // before.
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("expected");  // the changed lines of SHOW CREATE TABLE
        QTest::newRow("length of a collated, commented varchar")
            << "na\"me" << 2 << "40"
            << QStringList{"- `na\"me` varchar(20) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin NOT NULL DEFAULT 'it''s' COMMENT 'the name, it''s',",
                           "+ `na\"me` varchar(40) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin NOT NULL DEFAULT 'it''s' COMMENT 'the name, it''s',"};
        // The typed name holds a backtick, a quote, and a backslash followed by n. Inside
        // backquotes only the backtick is doubled; the backslash and the quote must arrive
        // unchanged. The column, its index and its foreign key each name the field, which makes
        // three lines removed and three added.
        QTest::newRow("a hostile rename of the foreign key's column")
            << "pa rent" << 0 << "pa`r'e\\nt"
            << QStringList{"- `pa rent` int(11) DEFAULT NULL,", "+ `pa``r'e\\nt` int(11) DEFAULT NULL,",
                           "- KEY `fk``p` (`pa rent`),", "+ KEY `fk``p` (`pa``r'e\\nt`),",
                           "- CONSTRAINT `fk``p` FOREIGN KEY (`pa rent`) REFERENCES `parent` (`id`)",
                           "+ CONSTRAINT `fk``p` FOREIGN KEY (`pa``r'e\\nt`) REFERENCES `parent` (`id`)"};
        // Column names are compared without regard to case, so old and new name are the same to
        // the server; the change must still be sent, and the generated column's expression follows
        // it.
        QTest::newRow("a case-only rename") << "i`d" << 0 << "I`D"
            << QStringList{"- `i``d` int(11) NOT NULL AUTO_INCREMENT,", "+ `I``D` int(11) NOT NULL AUTO_INCREMENT,",
                           "- `g` int(11) GENERATED ALWAYS AS (`i``d` + 1) VIRTUAL,",
                           "+ `g` int(11) GENERATED ALWAYS AS (`I``D` + 1) VIRTUAL,",
                           "- PRIMARY KEY (`i``d`),", "+ PRIMARY KEY (`I``D`),"};
        // The word has to be sent as the string 'ON', not as bare text taken for part of an ON
        // UPDATE clause.
        QTest::newRow("a literal default that reads like a keyword fragment")
            << "na\"me" << 8 << "ON"
            << QStringList{"- `na\"me` varchar(20) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin NOT NULL DEFAULT 'it''s' COMMENT 'the name, it''s',",
                           "+ `na\"me` varchar(20) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin NOT NULL DEFAULT 'ON' COMMENT 'the name, it''s',"};
        // Sent bare: as a string it would be no date at all.
        QTest::newRow("an expression default typed") << "d" << 8 << "current_date" << QStringList{};
        // NULL typed in small letters over an existing NULL must be read as the keyword; sent as
        // the string 'null' it would be no valid decimal default.
        QTest::newRow("a NULL default typed over one") << "price" << 8 << "null" << QStringList{};
        QTest::newRow("a rename of the ON UPDATE timestamp") << "ts" << 0 << "ts2"
            << QStringList{"- `ts` timestamp NOT NULL DEFAULT current_timestamp() ON UPDATE current_timestamp(),",
                           "+ `ts2` timestamp NOT NULL DEFAULT current_timestamp() ON UPDATE current_timestamp(),"};
        QTest::newRow("the ENUM's default") << "e" << 8 << "a,b"
            << QStringList{"- `e` enum('a,b','it''s','x)y') NOT NULL DEFAULT 'x)y',",
                           "+ `e` enum('a,b','it''s','x)y') NOT NULL DEFAULT 'a,b',"};
        // The default must travel as the expression curdate(), not as a quoted string or as a date
        // already worked out.
        QTest::newRow("the date's expression default renamed") << "d" << 0 << "day"
            << QStringList{"- `d` date DEFAULT curdate(),", "+ `day` date DEFAULT curdate(),"};
        QTest::newRow("the generated column renamed") << "g" << 0 << "g2"
            << QStringList{"- `g` int(11) GENERATED ALWAYS AS (`i``d` + 1) VIRTUAL,",
                           "+ `g2` int(11) GENERATED ALWAYS AS (`i``d` + 1) VIRTUAL,"};
    }
    void aChangeKeepsEverythingElse() {
        QFETCH(QString, field);
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(QStringList, expected);
        makeRichTable();
        const QString before = createTable();
        const QString sum = checksum();
        Window w = openWindow();
        showTable(*w);
        popuplistbox* list = pageOf(*w).ListBox4();
        const int row = rowNamed(list, field);
        QVERIFY(row >= 0);
        typeIntoCell(*w, row, column, typed);
        // Sending depends on leaving the row, so the click has to land on another one: row 1 when
        // row 0 was edited, otherwise row 0.
        clickCell(list, row == 0 ? 1 : 0, 0);
        QVERIFY2(shown.messages.isEmpty(), qPrintable(shown.all()));
        const QString after = createTable();
        QStringList changed = changedLines(before, after);
        // The expectations are written in before and after pairs, while changedLines lists all
        // removals first; sorting both makes them comparable.
        changed.sort();
        expected.sort();
        QCOMPARE(changed, expected);
        // No row changed, and the list shows what the server now has.
        QCOMPARE(checksum(), sum);
        // A cleared flag means that nothing is pending, so leaving this row again would not send
        // the change a second time.
        QVERIFY(!list->recordwasedited);
    }

    // A backslash ending a backquoted name does not hide the columns after it.
    void aChangeNextToABackslashedNameKeepsCharsetAndComment() {
        // The first name is a followed by one backslash. Within backquotes a backslash escapes
        // nothing, so the name ends at the very next backquote; reading past it would swallow the
        // definition of b, with its character set and comment.
        scratch->exec("CREATE TABLE bs3 (`a\\` int COMMENT \"first\", `b` varchar(5) CHARACTER SET latin1 COMMENT \"keep me\")");
        const QString before = createTable("bs3");
        Window w = openWindow();
        showTable(*w, "bs3");
        popuplistbox* list = pageOf(*w).ListBox4();
        typeIntoCell(*w, 1, 2, "6");
        clickCell(list, 0, 0);
        QVERIFY2(shown.messages.isEmpty(), qPrintable(shown.all()));
        QCOMPARE(changedLines(before, createTable("bs3")),
                 (QStringList{"- `b` varchar(5) CHARACTER SET latin1 COLLATE latin1_swedish_ci DEFAULT NULL COMMENT 'keep me'",
                              "+ `b` varchar(6) CHARACTER SET latin1 COLLATE latin1_swedish_ci DEFAULT NULL COMMENT 'keep me'"}));
    }

    // An account that may read a table's columns but not its CREATE statement: a change built
    // from the cells alone would drop the character set and the comment, so none is sent.
    void aFieldWhoseDefinitionCannotBeReadIsNotRebuilt() {
        scratch->exec("CREATE TABLE bs4 (a INT, b VARCHAR(5) CHARACTER SET latin1 COMMENT 'keep me')");
        const QString account = "`varo_i28_cols`@`%`";
        (void)other->run("DROP USER IF EXISTS " + account);
        scratch->exec("CREATE USER " + account + " IDENTIFIED BY 'c1'");
        // An account belongs to the server and not to the scratch database, so init() would not
        // remove it. The guard runs on every way out, including the early return of a failed
        // check.
        const auto dropped = qScopeGuard([this, account] { (void)other->run("DROP USER IF EXISTS " + account); });
        // Rights on single columns are enough to list the fields but not for SHOW CREATE TABLE,
        // which puts the page in the state under test.
        scratch->exec("GRANT SELECT (a, b), UPDATE (b) ON " + qi(scratch->name()) + ".bs4 TO " + account);
        const QString before = createTable("bs4");
        Window w = test::connectedWindow(scratch->name());
        ServerPtr db = test::loginSandbox("varo_i28_cols", "c1", scratch->name());
        QVERIFY(db);
        // The window opens with the usual account and is then handed the limited one, together
        // with its name and password, so a reconnect would not bring back the wider rights. This
        // precedes attaching the page, which is why openWindow is not used.
        w->mysqldb = db;
        w->dbusername = "varo_i28_cols";
        w->dbpassword = "c1";
        attachStructurePage(*w);
        w->resize(TableBrowser::kWidth, TableBrowser::kHeight);
        w->showPage(2);
        test::showActive(*w);
        test::setUpWindow(*w);
        showTable(*w, "bs4");
        popuplistbox* list = pageOf(*w).ListBox4();
        QCOMPARE(list->ListCount(), 2);
        typeIntoCell(*w, 1, 2, "6");
        clickCell(list, 0, 0);
        QCOMPARE(shown.messages, QStringList{QString::fromLatin1(kDefinitionUnreadMessage)});
        // Read with the full account: the table is untouched, so the change was held back and not
        // sent in a reduced form.
        QCOMPARE(createTable("bs4"), before);
        // The edit is dropped: the list shows the table as the server has it.
        QCOMPARE(list->Cell(1, 2), QString("5"));
        QVERIFY(!list->recordwasedited);
    }

    void aChangeOfTypeKeepsTheKeysAndRows() {
        makeRichTable();
        const QString before = createTable();
        const QString columns = "`i``d`, `na\"me`, `pa rent`, ts, d, e, g, price";
        // The type change may alter how the server computes CHECKSUM TABLE, so the rows are
        // compared by the text of their values.
        const QString sum = rowsSum(columns);
        Window w = openWindow();
        showTable(*w);
        popuplistbox* list = pageOf(*w).ListBox4();
        // int -> bigint on the auto-increment primary key: the popup's value as the list writes it.
        list->setCell(0, 1, "bigint");
        emit list->popupchanged(0, 1, "bigint");
        QVERIFY(list->recordwasedited);
        // No click has put row 0 into editing here, since the popup's choice is imitated by
        // setting the cell and emitting its signal. Without this line the click on row 2 would not
        // count as leaving row 0.
        list->editrow = 0;
        clickCell(list, 2, 0);
        QVERIFY2(shown.messages.isEmpty(), qPrintable(shown.all()));
        // The length 11 stays in its cell, so the statement reads bigint(11), and NOT NULL and
        // AUTO_INCREMENT are kept.
        QCOMPARE(changedLines(before, createTable()),
                 (QStringList{"- `i``d` int(11) NOT NULL AUTO_INCREMENT,", "+ `i``d` bigint(11) NOT NULL AUTO_INCREMENT,"}));
        QCOMPARE(rowsSum(columns), sum);
        // The content page reads the table's fields again before its next load.
        QCOMPARE(ContentPage::in(*w).Contentlistbox()->data().lastwhere, QString("danger"));
    }

    void aRefusedChangeShowsTheServersTextAndKeepsTheEdit() {
        makeRichTable();
        const QString before = createTable();
        Window w = openWindow();
        showTable(*w);
        popuplistbox* list = pageOf(*w).ListBox4();
        typeIntoCell(*w, 2, 8, "not a number");
        clickCell(list, 0, 0);
        QCOMPARE(shown.messages.size(), 1);
        QVERIFY2(shown.messages.first().contains("Invalid default value", Qt::CaseInsensitive), qPrintable(shown.all()));
        QCOMPARE(createTable(), before);
        // The edit stays in its row, selected and pending, until it is mended.
        QCOMPARE(list->Cell(2, 8), QString("not a number"));
        // The click went to row 0, but the refusal brings the selection back to row 2, so a second
        // row cannot be edited while this one is pending.
        QCOMPARE(list->ListIndex(), 2);
        QVERIFY(list->recordwasedited);
        test::handlePendingEvents();  // the refusal has let go of the row
        typeIntoCell(*w, 2, 8, "2");
        clickCell(list, 0, 0);
        // Still the one message from before: the mended default is accepted without another. It is
        // also written as a bare number, as the next check shows.
        QCOMPARE(shown.messages.size(), 1);
        QVERIFY2(createTable().contains("`pa rent` int(11) DEFAULT 2,"), qPrintable(createTable()));
    }

    void anEditIsSentBeforeAnotherTableIsShown() {
        makeRichTable();
        Window w = openWindow();
        showTable(*w);
        typeIntoCell(*w, 7, 0, "cost");
        // No row is clicked in between, so the rename of price, row 7, can only have been sent by
        // the switch itself. The old table must still be the target at that moment, or the change
        // would go to parent.
        showTable(*w, "parent");
        QVERIFY2(shown.messages.isEmpty(), qPrintable(shown.all()));
        QVERIFY2(createTable().contains("`cost` decimal(8,3) unsigned DEFAULT NULL"), qPrintable(createTable()));
        QCOMPARE(pageOf(*w).ListBox4()->ListCount(), 1);
    }

    void aVarcharWithoutLengthIsRefusedAndStaysPending() {
        makeRichTable();
        const QString before = createTable();
        Window w = openWindow();
        showTable(*w);
        popuplistbox* list = pageOf(*w).ListBox4();
        // Clears the Length cell of the varchar. The page refuses this before any statement is
        // sent, so both the message and the unchanged table are checked.
        typeIntoCell(*w, 1, 2, "");
        clickCell(list, 0, 0);
        QCOMPARE(shown.messages, QStringList{"You need to specify a length of characters for this type of field"});
        QCOMPARE(createTable(), before);
        QVERIFY(list->recordwasedited);
        QCOMPARE(list->editrow, 1);
        QCOMPARE(list->ListIndex(), 1);
        QVERIFY(pageOf(*w).rpeditcell1()->isVisible());
        // The editor is open again on the cell that needs mending, row 1 column 2, so the user can
        // type without finding it first.
        QCOMPARE(pageOf(*w).rpeditcell1()->parentcolumn, 2);
        // Once the press has been handled, leaving the row tries it again; a length lets it through.
        test::handlePendingEvents();  // the refusal has let go of the row
        // Typed straight into the editor that the refusal reopened; it is empty, so there is
        // nothing to select or delete.
        QTest::keyClicks(pageOf(*w).rpeditcell1(), "33");
        clickCell(list, 0, 0);
        QCOMPARE(shown.messages.size(), 1);
        QVERIFY2(createTable().contains("`na\"me` varchar(33) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin NOT NULL"),
                 qPrintable(createTable()));
    }

    // A Length cell puts a length, or a list of values as the connection quotes them, into the
    // statement and nothing more: other text is refused and the row waits as typed.
    void aLengthCellIsALengthOrAValueList_data() {
        // The cell's text is placed between the parentheses of the type, so a closing parenthesis
        // outside a quoted value would end the type early and turn the rest into further clauses.
        // Such text must be refused, while the same characters inside a quoted value are ordinary
        // data.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");       // empty: sent
        QTest::addColumn<QStringList>("expected");  // the changed lines of SHOW CREATE TABLE
        const QString badList = kValueListMalformed;
        const QString badLength = kLengthMalformedMessage;
        QTest::newRow("a statement after the value list") << "e" << "'a','b'); DROP TABLE parent; --" << badList << QStringList{};
        QTest::newRow("more clauses after the value list")
            << "e" << "'a,b','it''s','x)y') NOT NULL, DROP COLUMN g, ADD z enum('x)y'" << badList << QStringList{};
        QTest::newRow("values holding a quote, a parenthesis, a comma and a backslash")
            << "e" << "'a,b','it''s','x)y','new\\\\one','say \"hi\"'" << QString()
            << QStringList{"- `e` enum('a,b','it''s','x)y') NOT NULL DEFAULT 'x)y',",
                           "+ `e` enum('a,b','it''s','x)y','new\\\\one','say \"hi\"') NOT NULL DEFAULT 'x)y',"};
        // A quote escaped with a backslash and a doubled quote name the same value, so the list is
        // accepted and the table's statement stays the same.
        QTest::newRow("a quote written with a backslash") << "e" << "'a,b','it\\'s','x)y'" << QString() << QStringList{};
        QTest::newRow("more clauses after an int's length")
            << "pa rent" << "11) NULL, DROP COLUMN g, ADD z int(1" << badLength << QStringList{};
        QTest::newRow("more clauses after a decimal's precision")
            << "price" << "(8,3) UNSIGNED, DROP COLUMN g, ADD z decimal(1,1)" << badLength << QStringList{};
        // The outer parentheses and the blanks are tolerated: this is sent as 8,3, which the field
        // already has, so no line differs.
        QTest::newRow("a decimal's precision and scale with blanks") << "price" << "( 8, 3 )" << QString() << QStringList{};
        QTest::newRow("an int's length") << "pa rent" << "9" << QString()
            << QStringList{"- `pa rent` int(11) DEFAULT NULL,", "+ `pa rent` int(9) DEFAULT NULL,"};
    }
    void aLengthCellIsALengthOrAValueList() {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QStringList, expected);
        makeRichTable();
        const QString before = createTable();
        const QString parentBefore = createTable("parent");
        const QString sum = checksum();
        Window w = openWindow();
        showTable(*w);
        popuplistbox* list = pageOf(*w).ListBox4();
        const int row = rowNamed(list, field);
        // Row 0 is the one clicked to leave the edit, so the field under test must not be in it.
        QVERIFY(row > 0);
        // Reached with Tab from the Field cell, as an ENUM's double click opens the value editor.
        typeIntoCell(*w, row, 0, field);
        rpeditcell* editor = pageOf(*w).rpeditcell1();
        // The first Tab moves from the name to the type, which has no text editor, so the second
        // key has to go to the list; that one opens the Length cell, column 2.
        QTest::keyClick(editor, Qt::Key_Tab);
        QTest::keyClick(list, Qt::Key_Tab);
        QVERIFY(editor->isVisible());
        QCOMPARE(editor->parentcolumn, 2);
        editor->selectAll();
        QTest::keyClicks(editor, typed);
        clickCell(list, 0, 0);
        // The parent is compared separately because a DROP TABLE added to the text would not show
        // in the edited table's own statement.
        QCOMPARE(createTable("parent"), parentBefore);
        QStringList changed = changedLines(before, createTable());
        changed.sort();
        expected.sort();
        QCOMPARE(changed, expected);
        QCOMPARE(checksum(), sum);
        // An empty message marks a row whose edit must go through; the checks below this branch
        // are for refusals.
        if (message.isEmpty()) {
            QVERIFY2(shown.messages.isEmpty(), qPrintable(shown.all()));
            QVERIFY(!list->recordwasedited);
            return;
        }
        QCOMPARE(shown.messages, QStringList{message});
        // The row waits as typed, its Length cell open for mending.
        QCOMPARE(list->Cell(row, 2), typed);
        QVERIFY(list->recordwasedited);
        QCOMPARE(list->ListIndex(), row);
        QVERIFY(pageOf(*w).rpeditcell1()->isVisible());
        QCOMPARE(pageOf(*w).rpeditcell1()->parentcolumn, 2);
    }

    // An invisible column, CHECK constraints, a SET, partitions and a trigger: each edit changes
    // its own line of the table alone, and a view's fields cannot be changed at all.
    void otherShapesOfTableKeepWhatTheyHave() {
        // No foreign key here, as a partitioned table cannot have one. The CHECK on b belongs to
        // its column and c1 to the table, so they reach the page in different places of the
        // statement.
        scratch->exec("CREATE TABLE " + qi(kTable) +
                      " (id INT PRIMARY KEY, a INT INVISIBLE DEFAULT 3, b INT CHECK (b > 0),"
                      " s SET('x)y','it''s') DEFAULT 'x)y', CONSTRAINT c1 CHECK (a < 100))"
                      " PARTITION BY HASH(id) PARTITIONS 2");
        scratch->exec("CREATE TRIGGER tr BEFORE INSERT ON " + qi(kTable) + " FOR EACH ROW SET NEW.b = NEW.b + 1");
        // The trigger is in place by now and raises b on insert, so the stored values are 2, 3 and
        // NULL; the sum is taken afterwards.
        scratch->exec("INSERT INTO " + qi(kTable) + " (id, a, b, s) VALUES (1, 1, 1, 'x)y'), (2, 2, 2, 'it''s,x)y'), (3, NULL, NULL, '')");
        scratch->exec("CREATE VIEW v AS SELECT id, b FROM " + qi(kTable));
        const QString columns = "id, a, b, s";
        const QString sum = rowsSum(columns);
        Window w = openWindow();
        showTable(*w);
        popuplistbox* list = pageOf(*w).ListBox4();
        struct Edit {
            QString field;
            int column;
            QString typed;
            QStringList expected;
        };
        const Edit edits[] = {
            {"b", 2, "9", {"- `b` int(11) DEFAULT NULL CHECK (`b` > 0),", "+ `b` int(9) DEFAULT NULL CHECK (`b` > 0),"}},
            {"a", 8, "5", {"- `a` int(11) INVISIBLE DEFAULT 3,", "+ `a` int(11) INVISIBLE DEFAULT 5,"}},
            {"s", 2, "'x)y','it''s','n''ew'",
             {"- `s` set('x)y','it''s') DEFAULT 'x)y',", "+ `s` set('x)y','it''s','n''ew') DEFAULT 'x)y',"}},
        };
        for (const Edit& e : edits) {
            // Read afresh on each pass, since the edits build on one another and each must change
            // its own line alone.
            const QString before = createTable();
            const int row = rowNamed(list, e.field);
            QVERIFY(row > 0);
            typeIntoCell(*w, row, e.column, e.typed);
            clickCell(list, 0, 0);
            QVERIFY2(shown.messages.isEmpty(), qPrintable(shown.all()));
            QStringList changed = changedLines(before, createTable());
            QStringList expected = e.expected;
            changed.sort();
            expected.sort();
            QCOMPARE(changed, expected);
            test::handlePendingEvents();  // the page is done with the row
        }
        // Moved to the top: the same lines in another order.
        const QString beforeMove = createTable();
        clickCell(list, rowNamed(list, "s"), 0);
        // The argument is a gap between rows, 0 being above the first; the row that moves is the
        // selected one, hence the click on s before it.
        QVERIFY(pageOf(*w).ListBox4_DragReorderRows(0));
        QVERIFY2(shown.messages.isEmpty(), qPrintable(shown.all()));
        QCOMPARE(list->Cell(0, 0), QString("s"));
        QStringList b = beforeMove.split('\n'), a = createTable().split('\n');
        // A comma belongs to a line's place and not to its field, so it is taken off before
        // sorting; what is left must be the same set of lines.
        for (QString& l : b) l = l.trimmed().remove(QRegularExpression(",$"));
        for (QString& l : a) l = l.trimmed().remove(QRegularExpression(",$"));
        b.sort();
        a.sort();
        QCOMPARE(a, b);
        QCOMPARE(rowsSum(columns), sum);
        // A trigger is lost when its table is dropped and made anew, so its presence shows that
        // the move altered the table in place.
        QCOMPARE(stored("SELECT COUNT(*) FROM information_schema.TRIGGERS WHERE TRIGGER_SCHEMA = DATABASE() AND TRIGGER_NAME = 'tr'"),
                 QString("1"));

        // A view: the server refuses, says why, and the edit waits in its row.
        const QString view = stored("SELECT VIEW_DEFINITION FROM information_schema.VIEWS WHERE TABLE_SCHEMA = DATABASE()");
        showTable(*w, "v");
        QCOMPARE(list->ListCount(), 2);
        typeIntoCell(*w, 1, 0, "c");
        clickCell(list, 0, 0);
        QCOMPARE(shown.messages.size(), 1);
        // The refusal names either the view or the BASE TABLE that was expected, depending on the
        // server's wording, so both are accepted.
        QVERIFY2(shown.messages.first().contains("VIEW", Qt::CaseInsensitive) ||
                     shown.messages.first().contains("BASE TABLE", Qt::CaseInsensitive),
                 qPrintable(shown.all()));
        QCOMPARE(stored("SELECT VIEW_DEFINITION FROM information_schema.VIEWS WHERE TABLE_SCHEMA = DATABASE()"), view);
        QCOMPARE(list->Cell(1, 0), QString("c"));
        QVERIFY(list->recordwasedited);
        QCOMPARE(list->ListIndex(), 1);
    }

    void leavingAnUneditedRowSendsNothing() {
        makeRichTable();
        const QString before = createTable();
        Window w = openWindow();
        showTable(*w);
        popuplistbox* list = pageOf(*w).ListBox4();
        clickCell(list, 1, 0);
        clickCell(list, 2, 0);
        clickCell(list, 2, 1, 2);  // the same row again
        QCOMPARE(createTable(), before);
        // Clicks alone move the edit row along without marking anything as changed, so no
        // statement is due on leaving row 1.
        QCOMPARE(list->editrow, 2);
    }

    void theTableListsCommandsSendAnEditFirst() {
        makeRichTable();
        Window w = openWindow();
        showTable(*w);
        StructurePage& page = pageOf(*w);
        // Before the table's name is edited, while the table still has its old one.
        typeIntoCell(*w, 7, 0, "cost");
        // Opening the editor for the table's name has to send the waiting field first: after a
        // rename, the change would be addressed to a table that no longer exists.
        page.ListBox3_DoubleClick();
        QVERIFY2(createTable().contains("`cost` decimal(8,3)"), qPrintable(createTable()));
        QVERIFY(page.tablenameeditor()->isVisible());
        page.ListBox3_CellLostFocus(false);
        // Before a second table's row empties the lists.
        typeIntoCell(*w, 7, 0, "cost2");
        Listbox* tables = page.ListBox3();
        for (int r = 2; r < tables->ListCount(); ++r)
            if (tables->Cell(r, 1) == "parent")
                tables->selectionModel()->select(tables->model()->index(r, 1),
                                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
        page.ListBox3_Change();
        QVERIFY2(shown.messages.isEmpty(), qPrintable(shown.all()));
        QVERIFY2(createTable().contains("`cost2` decimal(8,3)"), qPrintable(createTable()));
        QCOMPARE(page.ListBox4()->ListCount(), 0);
        QCOMPARE(page.ListBox5()->ListCount(), 0);
        QVERIFY(page.shownTable().isEmpty());
        QVERIFY(!page.ListBox4()->recordwasedited);
    }

    // ---- Adding, duplicating, deleting ---------------------------------------------------

    void anAddedFieldIsSentWhenItsRowIsLeft() {
        // The free name is sought without regard to case: newfield is taken, newfield1 is taken by
        // NEWFIELD1, so the new row is offered newfield2.
        scratch->exec("CREATE TABLE " + qi(kTable) + " (id INT PRIMARY KEY, newfield INT, NEWFIELD1 INT)");
        Window w = openWindow();
        showTable(*w);
        StructurePage& page = pageOf(*w);
        popuplistbox* list = page.ListBox4();
        page.AddfieldButton()->push();
        QVERIFY(page.structaddingrow());
        QCOMPARE(list->ListCount(), 4);
        QCOMPARE(rowOf(list, 3), (QStringList{"newfield2", "int", "11", "", "", "", "NO", "", "0", "None"}));
        rpeditcell* editor = page.rpeditcell1();
        QVERIFY(editor->isVisible() && editor->hasFocus());
        // The proposed name is selected, so the first key typed replaces it.
        QCOMPARE(editor->selectedText(), QString("newfield2"));
        QTest::keyClicks(editor, "n`e'w");
        clickCell(list, 0, 0);
        QVERIFY2(shown.messages.isEmpty(), qPrintable(shown.all()));
        QVERIFY(!page.structaddingrow());
        QVERIFY2(createTable().contains("`n``e'w` int(11) NOT NULL DEFAULT 0"), qPrintable(createTable()));
        QCOMPARE(list->ListCount(), 4);
    }

    // Each field added and left by a click on a row reaches the server at once, also when the
    // row clicked is the one that was selected before the field was added.
    void twentyAddedFieldsEachReachTheServer() {
        scratch->exec("CREATE TABLE " + qi(kTable) + " (id INT PRIMARY KEY, v INT)");
        Window w = openWindow();
        showTable(*w);
        StructurePage& page = pageOf(*w);
        popuplistbox* list = page.ListBox4();
        for (int i = 0; i < 20; ++i) {
            // The row selected before the add alternates between 0 and 1, and the row clicked to
            // leave changes every two passes. For i = 0, 1, 2, 3 the pairs of selected and clicked
            // are 0/0, 1/1, 0/1 and 1/0, so each case comes up five times in twenty.
            const int selected = i % 2;
            // The list keeps its place after each add; the user scrolls back to the top.
            list->scrollToTop();
            clickCell(list, selected, 0);
            QCOMPARE(list->ListIndex(), selected);
            page.AddfieldButton()->push();
            QVERIFY(page.structaddingrow());
            rpeditcell* editor = page.rpeditcell1();
            QVERIFY(editor->isVisible() && editor->hasFocus());
            const QString name = QStringLiteral("f%1").arg(i);
            QTest::keyClicks(editor, name);
            // Left for the selected row, or for the other one.
            list->scrollToTop();
            clickCell(list, i % 4 < 2 ? selected : 1 - selected, 0);
            QVERIFY2(shown.messages.isEmpty(), qPrintable(shown.all()));
            // Checked inside the loop: a field sent only with the next add would be found missing
            // on its own pass.
            QVERIFY2(createTable().contains("`" + name + "` int(11) NOT NULL DEFAULT 0"), qPrintable(name + ": " + createTable()));
            QVERIFY(!page.structaddingrow());
            // The table starts with two fields, so after pass i it has 2 + (i + 1), which is 3 +
            // i.
            QCOMPARE(list->ListCount(), 3 + i);
        }
    }

    void aRefusedAddShowsTheServersText() {
        scratch->exec("CREATE TABLE " + qi(kTable) + " (id INT PRIMARY KEY)");
        const QString before = createTable();
        Window w = openWindow();
        showTable(*w);
        StructurePage& page = pageOf(*w);
        page.AddfieldButton()->push();
        QTest::keyClicks(page.rpeditcell1(), "ID");  // the name the table has, in other letters
        clickCell(page.ListBox4(), 0, 0);
        QCOMPARE(shown.messages.size(), 1);
        QVERIFY2(shown.messages.first().contains("Duplicate column", Qt::CaseInsensitive), qPrintable(shown.all()));
        QCOMPARE(createTable(), before);
        // The new field waits as typed for the user to mend; the add button adds no second one.
        QVERIFY(page.structaddingrow());
        QCOMPARE(page.ListBox4()->ListCount(), 2);
        QCOMPARE(page.ListBox4()->Cell(1, 0), QString("ID"));
        test::handlePendingEvents();  // the refusal has let go of the row
        // With a new field still waiting, the button tries to send that one first. ID is still a
        // duplicate, so a second message appears and the list stays at two rows.
        page.AddfieldButton()->push();
        QCOMPARE(shown.messages.size(), 2);
        QCOMPARE(page.ListBox4()->ListCount(), 2);
        test::handlePendingEvents();  // the refusal has let go of the row
        typeIntoCell(*w, 1, 0, "id2");
        clickCell(page.ListBox4(), 0, 0);
        // The count stays at two: the corrected name passes, and the row stops being a new one.
        QCOMPARE(shown.messages.size(), 2);
        QVERIFY(!page.structaddingrow());
        QVERIFY2(createTable().contains("`id2` int(11) NOT NULL DEFAULT 0"), qPrintable(createTable()));
    }

    void aDuplicateKeepsWhatTheListDoesNotShow() {
        makeRichTable();
        Window w = openWindow();
        showTable(*w);
        StructurePage& page = pageOf(*w);
        popuplistbox* list = page.ListBox4();
        clickCell(list, 1, 0);
        page.DupFieldButton()->push();
        QCOMPARE(list->Cell(8, 0), QString("na\"meCopy"));
        // All cells but the name equal the source's. The character set, collation and comment have
        // no cell in the list, so the copy has to take them from the field's definition on the
        // server.
        QCOMPARE(rowOf(list, 8).mid(1), rowOf(list, 1).mid(1));
        QVERIFY(page.structaddingrow());
        clickCell(list, 0, 0);
        QVERIFY2(shown.messages.isEmpty(), qPrintable(shown.all()));
        QVERIFY2(createTable().contains("`na\"meCopy` varchar(20) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin NOT NULL "
                                        "DEFAULT 'it''s' COMMENT 'the name, it''s'"),
                 qPrintable(createTable()));
    }

    // Under NO_BACKSLASH_ESCAPES in the window's session, a rename keeps every backslash of the
    // value list, the default and the comment that SHOW CREATE TABLE writes doubled.
    void aRenameUnderNoBackslashEscapesKeepsEveryBackslash() {
        scratch->exec(R"(CREATE TABLE nbe (id INT PRIMARY KEY, e ENUM('a', '\\', 'b\\\\c') DEFAULT '\\' COMMENT 'e\\m')"
                      R"(, c VARCHAR(9) DEFAULT 'x\\y' COMMENT 'c\\m'))");
        const QString before = createTable("nbe");
        Window w = openWindow();
        // Set in the window's session alone. There a backslash is an ordinary character, and
        // sending the doubled text back unchanged would store twice as many. Both CREATE texts are
        // read through the other connection, whose mode stays as it was, so they can be compared
        // line by line.
        QVERIFY(w->mysqldb->run(QStringLiteral("SET SESSION sql_mode = CONCAT(@@sql_mode, ',NO_BACKSLASH_ESCAPES')")).ok);
        showTable(*w, "nbe");
        popuplistbox* list = pageOf(*w).ListBox4();
        typeIntoCell(*w, rowNamed(list, "e"), 0, "e2");
        clickCell(list, 0, 0);
        typeIntoCell(*w, rowNamed(list, "c"), 2, "10");
        clickCell(list, 0, 0);
        QVERIFY2(shown.messages.isEmpty(), qPrintable(shown.all()));
        QCOMPARE(changedLines(before, createTable("nbe")),
                 (QStringList{R"(- `e` enum('a','\\','b\\\\c') DEFAULT '\\' COMMENT 'e\\m',)",
                              R"(- `c` varchar(9) DEFAULT 'x\\y' COMMENT 'c\\m',)",
                              R"(+ `e2` enum('a','\\','b\\\\c') DEFAULT '\\' COMMENT 'e\\m',)",
                              R"(+ `c` varchar(10) DEFAULT 'x\\y' COMMENT 'c\\m',)"}));
    }

    // A copy's name is one the table does not have, and the copy leaves out a CHECK that tests
    // its source.
    void aDuplicateTakesAFreeNameAndNoCheckOfItsSource() {
        scratch->exec("CREATE TABLE dup (b INT, bCopy INT, price INT COMMENT 'p' CHECK (price >= 0))");
        Window w = openWindow();
        showTable(*w, "dup");
        StructurePage& page = pageOf(*w);
        popuplistbox* list = page.ListBox4();
        clickCell(list, 0, 0);
        page.DupFieldButton()->push();
        // bCopy already exists in the table, so a number is added. The copy is appended as row 3,
        // after the three fields.
        QCOMPARE(list->Cell(3, 0), QString("bCopy1"));
        clickCell(list, 0, 0);
        QVERIFY2(shown.messages.isEmpty(), qPrintable(shown.all()));
        clickCell(list, rowNamed(list, "price"), 0);
        page.DupFieldButton()->push();
        QCOMPARE(list->Cell(4, 0), QString("priceCopy"));
        clickCell(list, 0, 0);
        QVERIFY2(shown.messages.isEmpty(), qPrintable(shown.all()));
        const QString create = createTable("dup");
        QVERIFY2(create.contains("`bCopy1` int(11) DEFAULT NULL,"), qPrintable(create));
        // The line ends without a comma or a CHECK, as the copy is the last field. A copied CHECK
        // (price >= 0) would test the source and not the copy.
        QVERIFY2(create.contains("`priceCopy` int(11) DEFAULT NULL COMMENT 'p'\n"), qPrintable(create));
        QVERIFY2(create.contains("`price` int(11) DEFAULT NULL COMMENT 'p' CHECK (`price` >= 0),"), qPrintable(create));
    }

    // Duplicating a field while a new one waits: the waiting one is added first, then the copy
    // waits alone; neither is lost.
    void aDuplicateWhileAFieldWaitsAddsThatFieldFirst() {
        makeRichTable();
        Window w = openWindow();
        showTable(*w);
        StructurePage& page = pageOf(*w);
        popuplistbox* list = page.ListBox4();
        clickCell(list, 1, 0);
        const int fields = list->ListCount();
        page.AddfieldButton()->push();
        QTest::keyClicks(page.rpeditcell1(), "wa`it");
        // The copy is of na"me, selected before the add, and not of the waiting row. Sending that
        // row reloads the fields, so the source has to be remembered across it.
        page.DupFieldButton()->push();
        QVERIFY2(shown.messages.isEmpty(), qPrintable(shown.all()));
        QVERIFY2(createTable().contains("`wa``it` int(11) NOT NULL DEFAULT 0"), qPrintable(createTable()));
        // Eight fields, plus the one just added, plus the copy that still waits: ten rows, with
        // the added field in row 8 and the copy in row 9.
        QCOMPARE(list->ListCount(), fields + 2);
        QCOMPARE(list->Cell(fields, 0), QString("wa`it"));
        QCOMPARE(list->Cell(fields + 1, 0), QString("na\"meCopy"));
        QVERIFY(page.structaddingrow());
        clickCell(list, 0, 0);
        QVERIFY2(shown.messages.isEmpty(), qPrintable(shown.all()));
        QVERIFY(!page.structaddingrow());
        QVERIFY2(createTable().contains("`na\"meCopy` varchar(20)"), qPrintable(createTable()));
        QVERIFY2(createTable().contains("`wa``it`"), qPrintable(createTable()));
        QCOMPARE(list->ListCount(), fields + 2);
    }

    void deletingDropsTheFieldByItsServerName() {
        makeRichTable();
        Window w = openWindow();
        showTable(*w);
        StructurePage& page = pageOf(*w);
        popuplistbox* list = page.ListBox4();
        // The name typed over the cell is not sent: the field is the one the server has.
        const int row = rowNamed(list, "price");
        // The typed text is the name of another field, so a drop that went by the edited text
        // would remove d.
        typeIntoCell(*w, row, 0, "d");
        QCOMPARE(list->Cell(row, 0), QString("price"));  // still in the editor
        test::Question asked;
        // The first question is answered with no, which must leave the field in place; the second
        // with yes. The question names price, the name on the server.
        test::answerNextQuestion(false, &asked);
        page.DeleteFieldButton()->push();
        QCOMPARE(asked.text, QString("Permanently remove the field: price?"));
        QVERIFY(createTable().contains("`price`"));
        test::answerNextQuestion(true, &asked);
        page.DeleteFieldButton()->push();
        QVERIFY2(shown.messages.isEmpty(), qPrintable(shown.all()));
        QVERIFY(!createTable().contains("`price`"));
        QVERIFY(createTable().contains("`d` date"));
        QCOMPARE(rowNamed(list, "price"), -1);
    }

    void aRefusedDropIsTold() {
        scratch->exec("CREATE TABLE " + qi(kTable) + " (only_one INT)");
        Window w = openWindow();
        showTable(*w);
        clickCell(pageOf(*w).ListBox4(), 0, 0);
        // The server does not drop a table's last column, so even a confirmed delete fails and its
        // refusal has to be shown.
        test::answerNextQuestion(true);
        pageOf(*w).DeleteFieldButton()->push();
        QCOMPARE(shown.messages.size(), 1);
        QVERIFY(createTable().contains("`only_one`"));
    }

    void theContentGridReadsTheFieldsAgainAfterEachFieldChange() {
        // The two fields deleted later lie between dbl and v. If the grid kept its old field list,
        // v would be read at the wrong position and dbl could be treated as another type.
        scratch->exec("CREATE TABLE types (id INT PRIMARY KEY, dbl DOUBLE, blb BLOB, j JSON, v VARCHAR(10))");
        scratch->exec("INSERT INTO types VALUES (1, 0.1, 'x', '{}', 'a'), (2, 1e-300, 'y', '[]', 'b')");
        Window w = test::connectedWindow(scratch->name());
        // Built by hand instead of with openWindow, since grid editing and the content page must
        // be attached as well.
        attachGridEditing(*w);
        attachContentPage(*w);
        attachStructurePage(*w);
        w->resize(TableBrowser::kWidth, TableBrowser::kHeight);
        test::showActive(*w);
        test::setUpWindow(*w);
        ContentPage& content = ContentPage::in(*w);
        listboxcanvasClass* g = content.Contentlistbox();
        // Clicking only starts a load, so the helper waits for the loader to finish; comparing the
        // grid earlier would read the state of the load before.
        const auto showAll = [&] {
            content.PushButton3()->click();
            QVERIFY(QTest::qWaitFor([&] { return !content.contentloader()->isLoading(); }, test::kPatienceMs));
        };
        const auto headings = [&] {
            QStringList out;
            for (int c = 0; c < g->data().columncount; ++c) out << g->data().heading(c);
            return out;
        };
        // Finds the column by its heading, so the same check works before and after the columns
        // have shifted.
        const auto columnCells = [&](const QString& name) {
            QStringList out;
            const int c = headings().indexOf(name);
            for (int r = 0; r < g->listcount(); ++r) out << g->cell(r, c);
            return out;
        };
        // True once the loading has been wound up: the buttons are enabled again and the wheel is
        // hidden. A load that broke off halfway would leave one of them behind.
        const auto ready = [&] {
            return content.PushButton1()->isEnabled() && content.PushButton3()->isEnabled() &&
                   content.PushButton5()->isEnabled() && content.Pushbutton6()->isEnabled() &&
                   content.ProgressWheel1()->isHidden();
        };
        content.PopupMenu1()->setCurrentIndex(content.PopupMenu1()->findText("types"));
        showAll();
        QCOMPARE(headings(), QStringList({"id", "dbl", "blb", "j", "v"}));

        w->showPage(2);
        showTable(*w, "types");
        StructurePage& page = pageOf(*w);
        for (const char* field : {"blb", "j"}) {
            clickCell(page.ListBox4(), rowNamed(page.ListBox4(), field), 0);
            test::answerNextQuestion(true);
            page.DeleteFieldButton()->push();
        }
        QVERIFY2(shown.messages.isEmpty(), qPrintable(shown.all()));
        w->showPage(0);
        showAll();
        QVERIFY2(shown.messages.isEmpty(), qPrintable(shown.all()));
        QCOMPARE(headings(), QStringList({"id", "dbl", "v"}));
        QCOMPARE(columnCells("dbl"), QStringList({"0.1", "1e-300"}));
        QCOMPARE(columnCells("v"), QStringList({"a", "b"}));
        QVERIFY(ready());

        // A move: the last-N button reads the fields again too.
        w->showPage(2);
        clickCell(page.ListBox4(), rowNamed(page.ListBox4(), "v"), 0);
        QVERIFY(page.ListBox4_DragReorderRows(0));
        QVERIFY2(shown.messages.isEmpty(), qPrintable(shown.all()));
        // The marker left by a change of structure, which makes the next load read the fields
        // again. After that load it must be empty, as checked below.
        QCOMPARE(g->data().lastwhere, QString("danger"));
        w->showPage(0);
        content.PushButton5()->click();
        QVERIFY(QTest::qWaitFor([&] { return !content.contentloader()->isLoading(); }, test::kPatienceMs));
        QVERIFY2(shown.messages.isEmpty(), qPrintable(shown.all()));
        QCOMPARE(headings(), QStringList({"v", "id", "dbl"}));
        QCOMPARE(columnCells("v"), QStringList({"a", "b"}));
        QVERIFY(g->data().lastwhere.isEmpty());
        QVERIFY(ready());
    }

    // ---- Moving ------------------------------------------------------------------------------

    void aMoveKeepsRowsKeysAndAutoIncrement() {
        scratch->exec("CREATE TABLE " + qi(kTable) +
                      " (`i``d` INT NOT NULL AUTO_INCREMENT PRIMARY KEY, a INT NOT NULL, `b'x` VARCHAR(30) "
                      "COLLATE latin1_bin DEFAULT 'q' COMMENT 'c', c DATETIME(3) NULL, UNIQUE KEY ub (`b'x`, a)) ENGINE=InnoDB "
                      "DEFAULT CHARSET=latin1");
        // Rows come from MariaDB's sequence table. With seq in both columns the unique key over
        // b'x and a holds, and 100000 rows would show a move that copied only part of the table.
        scratch->exec("INSERT INTO " + qi(kTable) +
                      " (a, `b'x`, c) SELECT seq, CONCAT('v', seq), NOW(3) FROM seq_1_to_100000");
        const QString before = createTable();
        const QString columns = "`i``d`, a, `b'x`, c";
        const QString sum = rowsSum(columns);
        Window w = openWindow();
        showTable(*w);
        StructurePage& page = pageOf(*w);
        popuplistbox* list = page.ListBox4();
        // b'x to the top, by dragging its row above the first.
        clickCell(list, 2, 0);
        QVERIFY(page.ListBox4_DragReorderRows(0));
        QVERIFY2(shown.messages.isEmpty(), qPrintable(shown.all()));
        QCOMPARE(list->Cell(0, 0), QString("b'x"));
        QString after = createTable();
        // The first mention of a name is its column definition, since the keys follow the columns,
        // so comparing positions gives the column order.
        QVERIFY2(after.indexOf("`b'x`") < after.indexOf("`i``d`"), qPrintable(after));
        QCOMPARE(rowsSum(columns), sum);
        QCOMPARE(stored("SELECT COUNT(*) FROM " + qi(kTable)), QString("100000"));
        // The auto-increment key to the end, with a mouse drag onto the gap below the last row.
        const int from = rowNamed(list, "i`d");
        clickCell(list, from, 0);
        const QPoint start = cellCentre(list, from, 0, 8);
        QTest::mousePress(list->viewport(), Qt::LeftButton, {}, start);
        // The event is built by hand so that it reports the left button as held during the move.
        // Eight pixels below the centre of row 3 is its lower half, which stands for the gap after
        // the last row.
        QMouseEvent move(QEvent::MouseMove, cellCentre(list, 3, 0, 8) + QPoint(0, 8), list->viewport()->mapToGlobal(cellCentre(list, 3, 0, 8) + QPoint(0, 8)),
                         Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(list->viewport(), &move);
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, cellCentre(list, 3, 0, 8) + QPoint(0, 8));
        QVERIFY2(shown.messages.isEmpty(), qPrintable(shown.all()));
        QCOMPARE(list->Cell(3, 0), QString("i`d"));
        after = createTable();
        QStringList sortedBefore = before.split('\n'), sortedAfter = after.split('\n');
        for (QString& l : sortedBefore) l = l.trimmed().remove(QRegularExpression(",$"));
        for (QString& l : sortedAfter) l = l.trimmed().remove(QRegularExpression(",$"));
        sortedBefore.sort();
        sortedAfter.sort();
        // Only the order of the columns changed.
        QCOMPARE(sortedAfter, sortedBefore);
        QCOMPARE(rowsSum(columns), sum);
        // The key still numbers new rows.
        scratch->exec("INSERT INTO " + qi(kTable) + " (a) VALUES (7)");
        // The filled rows hold a 7 in column a too, but with c set, so c IS NULL picks the new
        // one. Its key must lie above the 100000 already used.
        QVERIFY(stored("SELECT `i``d` FROM " + qi(kTable) + " WHERE a = 7 AND c IS NULL").toInt() > 100000);
    }

    void aMoveKeepsGeneratedOnUpdateAndForeignKeyColumns() {
        makeRichTable();
        const QString before = createTable();
        Window w = openWindow();
        showTable(*w);
        StructurePage& page = pageOf(*w);
        popuplistbox* list = page.ListBox4();
        // Gaps count from 0 above the first row to 8 below the last. g goes ahead of i`d, from
        // which it is computed; ts goes to the end; pa rent goes to gap 1, right after g. The
        // result is g, pa rent, i`d, na"me, d, e, price, ts.
        for (const auto& [field, gap] : {std::pair<QString, int>{"g", 0}, {"ts", 8}, {"pa rent", 1}}) {
            clickCell(list, rowNamed(list, field), 0);
            QVERIFY(page.ListBox4_DragReorderRows(gap));
            QVERIFY2(shown.messages.isEmpty(), qPrintable(shown.all()));
        }
        QCOMPARE(list->Cell(0, 0), QString("g"));
        QCOMPARE(list->Cell(1, 0), QString("pa rent"));
        QCOMPARE(list->Cell(7, 0), QString("ts"));
        auto sorted = [](const QString& create) {
            QStringList lines = create.split('\n');
            for (QString& l : lines) l = l.trimmed().remove(QRegularExpression(",$"));
            lines.sort();
            return lines;
        };
        QCOMPARE(sorted(createTable()), sorted(before));
    }

    void aMoveOntoItsOwnPlaceSendsNothing() {
        scratch->exec("CREATE TABLE " + qi(kTable) + " (a INT, b INT, c INT)");
        const QString before = createTable();
        Window w = openWindow();
        showTable(*w);
        clickCell(pageOf(*w).ListBox4(), 1, 0);
        // The gaps above and below row 1 both leave b where it is; each call reports success
        // without altering the table. Gap 3 lies past c and gives a, c, b.
        QVERIFY(pageOf(*w).ListBox4_DragReorderRows(1));
        QVERIFY(pageOf(*w).ListBox4_DragReorderRows(2));
        QCOMPARE(createTable(), before);
        QVERIFY(pageOf(*w).ListBox4_DragReorderRows(3));
        QVERIFY(createTable().indexOf("`b`") > createTable().indexOf("`c`"));
    }

    // ---- Editing in the list -------------------------------------------------------------

    void theOverlayEditorsPlacesAndTheDefaultChooser() {
        makeRichTable();
        Window w = openWindow();
        showTable(*w);
        StructurePage& page = pageOf(*w);
        popuplistbox* list = page.ListBox4();
        rpeditcell* editor = page.rpeditcell1();
        // A single click positions; a double click edits.
        clickCell(list, 1, 0);
        QVERIFY(!editor->isVisible());
        QCOMPARE(list->editrow, 1);
        // The name on the server is kept apart from the cell when the row is entered, because a
        // rename has to state both the old name and the new one.
        QCOMPARE(list->oldfieldname, QString("na\"me"));
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cellCentre(list, 1, 0, 8));
        QVERIFY(editor->isVisible());
        const QRect cell = list->visualRect(list->model()->index(1, 0));
        // The editor is not a child of the viewport, so the cell's corner is mapped into its
        // parent's coordinates; it sits 2 pixels in from that corner.
        QCOMPARE(editor->geometry().topLeft(), list->viewport()->mapTo(editor->parentWidget(), cell.topLeft()) + QPoint(2, 2));
        QCOMPARE(editor->selectedText(), QString("na\"me"));
        QVERIFY(!page.PopupMenu9()->isVisible());
        // The Default cell of a timestamp offers the chooser, whose choice fills the editor.
        const int ts = rowNamed(list, "ts");
        clickCell(list, ts, 8);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cellCentre(list, ts, 8, 8));
        QVERIFY(page.PopupMenu9()->isVisible());
        page.PopupMenu9()->setCurrentIndex(3);
        QCOMPARE(editor->text(), QString("CURRENT_TIMESTAMP"));
        // CURRENT_TIMESTAMP has 17 characters, so the cursor stands at its end and typing goes on
        // from there.
        QCOMPARE(editor->cursorPosition(), 17);
        // Double clicks on a popup or check cell open nothing.
        clickCell(list, 0, 6);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cellCentre(list, 0, 6, 8));
        QVERIFY(!editor->isVisible());
    }

    void choosingATimeTypeMakesTheFieldNullable() {
        makeRichTable();
        Window w = openWindow();
        showTable(*w);
        popuplistbox* list = pageOf(*w).ListBox4();
        list->setCell(1, 1, "datetime");
        emit list->popupchanged(1, 1, "datetime");
        // The row was NOT NULL with the default it's, which is no datetime. Choosing the type sets
        // both cells to values the server can accept.
        QCOMPARE(list->Cell(1, 6), QString("YES"));
        QCOMPARE(list->Cell(1, 8), QString("NULL"));
        QVERIFY(list->recordwasedited);
    }

    void tabFromTheFieldCellWritesTheNameAndMovesOn() {
        makeRichTable();
        Window w = openWindow();
        showTable(*w);
        popuplistbox* list = pageOf(*w).ListBox4();
        typeIntoCell(*w, 2, 0, "parent2");
        QTest::keyClick(pageOf(*w).rpeditcell1(), Qt::Key_Tab);
        // Tab writes the name into the cell and marks the row as edited, but stays in the same
        // row, so nothing has been sent yet.
        QCOMPARE(list->Cell(2, 0), QString("parent2"));
        QVERIFY(list->recordwasedited);
        QCOMPARE(list->editcol, 1);
    }

    void tabPassesOverTheKeyAndEndsAfterTheExtra() {
        makeRichTable();
        Window w = openWindow();
        showTable(*w);
        popuplistbox* list = pageOf(*w).ListBox4();
        rpeditcell* editor = pageOf(*w).rpeditcell1();
        clickCell(list, 2, 6);
        QCOMPARE(list->editcol, 6);
        QTest::keyClick(list, Qt::Key_Tab);
        QVERIFY(editor->isVisible());
        // From column 6 the step goes to 8, because column 7 shows the key and takes no input. Two
        // more Tabs pass through 9 and leave the row with no selection.
        QCOMPARE(editor->parentcolumn, 8);
        QTest::keyClick(editor, Qt::Key_Tab);
        QCOMPARE(list->editcol, 9);
        QTest::keyClick(list, Qt::Key_Tab);
        QCOMPARE(list->editrow, -1);
        QCOMPARE(list->ListIndex(), -1);
        QVERIFY(!list->recordwasedited);
    }

    void aPressBelowTheRowsEndsTheCellsEditing() {
        scratch->exec("CREATE TABLE " + qi(kTable) + " (a INT, b INT)");
        Window w = openWindow();
        showTable(*w);
        popuplistbox* list = pageOf(*w).ListBox4();
        // A click on another cell of the row keeps the row's name on the server while it is edited.
        typeIntoCell(*w, 0, 0, "y");
        clickCell(list, 0, 1, 2);
        QCOMPARE(list->Cell(0, 0), QString("y"));
        QVERIFY(list->recordwasedited);
        // The cell already reads y, yet the server still knows the field as a. If this name
        // followed the cell, the rename sent later would refer to a field that does not exist.
        QCOMPARE(list->oldfieldname, QString("a"));
        // A press below the rows writes the editor's text back and leaves the row, which sends it.
        typeIntoCell(*w, 0, 0, "z");
        // Two rows fill only the top of the list, so a point 5 pixels above its lower edge lies
        // below them and belongs to no cell.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(20, list->viewport()->height() - 5));
        QVERIFY2(shown.messages.isEmpty(), qPrintable(shown.all()));
        QVERIFY2(createTable().contains("`z` int(11)"), qPrintable(createTable()));
        QCOMPARE(list->Cell(0, 0), QString("z"));
    }

    // ---- The index list and the splitters ------------------------------------------------

    void theRefreshButtonAsksForATable() {
        Window w = openWindow();
        // No table has been selected in this window, so the button has nothing to reload and says
        // so.
        pageOf(*w).Canvas12()->push();
        QCOMPARE(shown.messages, QStringList{"Please select a table."});
    }

    void theSplittersLayThePageOut() {
        Window w = openWindow();
        StructurePage& page = pageOf(*w);
        const int H = w->contentArea()->height();
        const int W = w->contentArea()->width();
        QRect bar = w->windowRect(page.structuresplitter1());
        // The splitter is placed first and the handler called afterwards, as the layout is worked
        // out from where the bar now stands.
        bar.moveTop(H - 200);
        w->setWindowRect(page.structuresplitter1(), bar);
        page.structuresplitter1()->movedthesplitter(5);
        QCOMPARE(w->windowRect(page.ListBox4()).height(), H - 200 - 41 + 1);
        QCOMPARE(w->windowRect(page.AddfieldButton()).top(), H - 200);
        // The index list starts 24 + 35 = 59 pixels below the bar's top, at H - 141, and ends at H
        // - 44. Its height is therefore 97, whatever H is.
        QCOMPARE(w->windowRect(page.ListBox5()).top(), H - 200 + 24 + 35);
        QCOMPARE(w->windowRect(page.ListBox5()).height(), H - 44 - (H - 200 + 24 + 35));
        QVERIFY(page.ListBox5()->isVisible());
        // With the bar at H - 149 the index list and its frame are hidden, while at H - 200 they
        // were shown, so the limit lies between these two places.
        bar.moveTop(H - 149);
        w->setWindowRect(page.structuresplitter1(), bar);
        page.structuresplitter1()->movedthesplitter(5);
        QVERIFY(!page.ListBox5()->isVisible());
        QVERIFY(!page.Rectangle4()->isVisible());

        QRect grip = w->windowRect(page.Canvas581());
        grip.moveLeft(262);
        w->setWindowRect(page.Canvas581(), grip);
        page.Canvas581()->movedthesplitter(100);
        // The grip's left edge at 262 gives a table list of 277, 15 pixels more. The field list
        // starts at 277 and takes the rest of the width, so the two stay side by side without a
        // gap.
        QCOMPARE(w->windowRect(page.ListBox3()).width(), 277);
        QCOMPARE(w->windowRect(page.Canvas58()).width(), 134);
        QCOMPARE(w->windowRect(page.ListBox4()).left(), 277);
        QCOMPARE(w->windowRect(page.ListBox4()).width(), W - 277);
        QCOMPARE(w->windowRect(page.Canvas19()).left(), 262 - 32);
    }
};

// Supplies main() with an application object and runs the private slots. The class with Q_OBJECT
// is declared in a .cpp, so its generated moc code has to be included after it.
QTEST_MAIN(StructurePageTest)
#include "qtest_structurepage.moc"
