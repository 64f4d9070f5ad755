// The structure page's table list, engine popup, header buttons, index footer, ENUM editor and
// table footer on the sandbox, driven as a user drives them, each command checked by the table's
// state on the server (SHOW CREATE TABLE, CHECKSUM TABLE) with the table name `we``ird - ta_ble`.
#include "app/ui/module1.h"
#include "cellviewer/ui/tableviewereditor1.h"
#include "content/ui/contentpage.h"
#include "controls/ui/footerbarcanvas.h"
#include "controls/ui/generalapprovalmodal.h"
#include "controls/ui/inputcheckboxmodal.h"
#include "controls/ui/popuplistbox.h"
#include "controls/ui/framecontrols.h"
#include "mainwindow/ui/tablebrowser.h"
#include "structure/enumlist.h"
#include "structure/reservedwords.h"
#include "structure/tablecommands.h"
#include "structure/ui/createindexmodal.h"
#include "structure/ui/enumeditor.h"
#include "structure/ui/structurepage.h"
#include "support/answers.h"
#include "support/connectedwindow.h"
#include "support/sandboxcheck.h"
#include "support/windowtest.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace varo;
using varo::test::Window;

namespace {

const QString kTable = QStringLiteral("we`ird - ta_ble");
QString qi(const QString& name) { return QString::fromUtf8(quoteIdentifier(name)); }
StructurePage& pageOf(const TableBrowser& w) { return *StructurePage::of(w); }

QStringList listedTables(const TableBrowser& w) {
    QStringList names;
    Listbox* list = pageOf(w).ListBox3();
    for (int r = 2; r < list->ListCount(); ++r) names << list->Cell(r, 1);
    return names;
}

QStringList chooserTables(const TableBrowser& w) {
    QStringList names;
    QComboBox* chooser = ContentPage::in(w).PopupMenu1();
    for (int i = 1; i < chooser->count(); ++i) names << chooser->itemText(i);
    return names;
}

int tableRow(const TableBrowser& w, const QString& table) {
    Listbox* list = pageOf(w).ListBox3();
    for (int r = 2; r < list->ListCount(); ++r)
        if (list->Cell(r, 1) == table) return r;
    return -1;
}

// What the table-name dialog showed.
struct NameAsked {
    bool asked = false;
    QString prompt;
    QString proposed;
    bool checkboxShown = false;
};

// Answers the next table-name dialog: typed and Okay (rows ticked or not), or Cancel without typed.
void answerTableName(std::optional<QString> typed, bool withRows, NameAsked* seen) {
    test::whenShown([typed, withRows, seen] {
        auto* d = qobject_cast<InputCheckboxModal*>(QApplication::activeModalWidget());
        if (!d || !d->isVisible()) return false;
        *seen = {true, d->StaticText1()->text(), d->EditField1()->text(), d->CheckBox1()->isVisible()};
        if (typed) {
            d->EditField1()->setText(*typed);
            d->CheckBox1()->setChecked(withRows);
            d->PushButton1_Action();
        } else {
            d->PushButton2_Action();
        }
        return true;
    });
}

} // namespace

class TableCommandsTest : public QObject, test::SandboxWindowTest {
    Q_OBJECT

    QString createText(const QString& table = kTable) const { return createTableText(table); }
    QString checksum(const QString& table = kTable) const { return tableChecksum(table); }
    QString engine(const QString& table = kTable) const {
        return stored("SELECT ENGINE FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = " +
                      QString::fromUtf8(other->quoteString(table)));
    }
    QStringList serverTables() const { return other->TableSchema(); }

    Window openWindow() {
        Window w = test::connectedWindow(scratch->name());
        attachStructurePage(*w);
        w->resize(TableBrowser::kWidth, TableBrowser::kHeight);
        w->showPage(2);
        test::showActive(*w);
        test::setUpWindow(*w);
        return w;
    }
    // Clicks the table's row as the user does, which loads it.
    void choose(TableBrowser& w, const QString& table) {
        const int row = tableRow(w, table);
        QVERIFY2(row >= 2, qPrintable(table));
        pageOf(w).ListBox3()->setListIndex(row);
        QCOMPARE(pageOf(w).selectedTable(), table);
        QCOMPARE(pageOf(w).shownTable(), table);
    }

private slots:
    void initTestCase() {
        REQUIRE_SANDBOX();
        startSandbox();
    }
    // Each case starts from a parent table and the hostile table with a foreign key to it, an
    // index, an auto-increment key, a comment, a utf8mb4 collation, an ENUM and rows.
    void init() {
        shown.clear();
        (void)other->run(QStringLiteral("SET FOREIGN_KEY_CHECKS = 0"));
        (void)other->run(QStringLiteral("DROP VIEW IF EXISTS `a view`"));
        for (const QString& t : other->TableSchema()) (void)other->run("DROP TABLE " + qi(t));
        (void)other->run(QStringLiteral("SET FOREIGN_KEY_CHECKS = 1"));
        scratch->exec("CREATE TABLE parent (id INT PRIMARY KEY) ENGINE=InnoDB");
        scratch->exec("INSERT INTO parent VALUES (1), (2)");
        scratch->exec("CREATE TABLE " + qi(kTable) +
                      " (id INT NOT NULL AUTO_INCREMENT,"
                      " v VARCHAR(20) COLLATE utf8mb4_unicode_ci COMMENT 'we`ird - ta_ble',"
                      " e ENUM('small','large') DEFAULT 'small',"
                      " pid INT,"
                      " PRIMARY KEY (id), KEY v (v),"
                      " CONSTRAINT `we``ird - ta_ble_fk` FOREIGN KEY (pid) REFERENCES parent (id)"
                      ") ENGINE=InnoDB COMMENT='CREATE TABLE " + qi(kTable) + "'");
        scratch->exec("INSERT INTO " + qi(kTable) + " (v, e, pid) VALUES ('one', 'large', 1), ('two', 'small', 2), ('x', 'small', NULL)");
    }
    void cleanup() {
        if (QWidget* m = QApplication::activeModalWidget()) m->close();
        if (tableviewereditor1* v = tableviewereditor1::existing()) v->close();
        QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), 30000);
    }

    void engineInnoDBToAriaAndBack() {
        Window w = openWindow();
        choose(*w, kTable);
        FooterBarCanvas* popup = pageOf(*w).TableTypePopup();
        QCOMPARE(popup->text, QString("InnoDB"));
        QVERIFY(popup->popuplist.contains("Aria"));
        QVERIFY(!popup->popuplist.contains("ISAM"));
        // Aria takes no foreign key: the server says so, and the table stays as it was.
        const QString before = createText();
        const QString sum = checksum();
        pageOf(*w).TableTypePopup_ReceivedPopupSelection("Aria");
        QCOMPARE(shown.messages.size(), 1);
        QVERIFY2(!shown.messages.first().isEmpty(), qPrintable(shown.all()));
        QCOMPARE(engine(), QString("InnoDB"));
        QCOMPARE(createText(), before);
        QCOMPARE(popup->text, QString("InnoDB"));
        shown.clear();

        scratch->exec("ALTER TABLE " + qi(kTable) + " DROP FOREIGN KEY `we``ird - ta_ble_fk`");
        const QString withoutKey = createText();
        pageOf(*w).TableTypePopup_ReceivedPopupSelection("Aria");
        QCOMPARE(shown.all(), QString());
        QCOMPARE(engine(), QString("Aria"));
        QCOMPARE(popup->text, QString("Aria"));
        QCOMPARE(checksum(), sum);
        pageOf(*w).TableTypePopup_ReceivedPopupSelection("InnoDB");
        QCOMPARE(engine(), QString("InnoDB"));
        QCOMPARE(checksum(), sum);
        // Aria leaves its page checksum among the table's options; nothing else differs.
        QCOMPARE(createText().remove(" PAGE_CHECKSUM=1").split('\n'), withoutKey.split('\n'));
        QCOMPARE(shown.all(), QString());

        // With no table chosen nothing is sent.
        pageOf(*w).ListBox3()->setListIndex(0);
        pageOf(*w).TableTypePopup_ReceivedPopupSelection("Aria");
        QCOMPARE(engine(), QString("InnoDB"));
        QCOMPARE(shown.all(), QString());
    }

    // A view has no engine and is dropped as a view; the popup names only engines a table can be
    // converted to, and nothing while no table or a view is shown.
    void viewsAndTheEnginePopup() {
        scratch->exec("CREATE VIEW `a view` AS SELECT id FROM parent");
        Window w = openWindow();
        StructurePage& page = pageOf(*w);
        FooterBarCanvas* popup = page.TableTypePopup();
        for (const char* engine : {"SEQUENCE", "PERFORMANCE_SCHEMA", "MRG_MyISAM"})
            QVERIFY2(!popup->popuplist.contains(engine, Qt::CaseInsensitive), engine);
        QVERIFY(popup->popuplist.contains("InnoDB"));
        QCOMPARE(popup->shownEntry(), std::optional<QString>());
        choose(*w, kTable);
        QCOMPARE(popup->shownEntry(), std::optional<QString>("InnoDB"));
        choose(*w, "a view");
        QCOMPARE(page.ListBox4()->ListCount(), 1);
        QCOMPARE(popup->shownEntry(), std::optional<QString>());
        QVERIFY(popup->text.isEmpty());

        // Dropped with its table beside it: each as what it is.
        Listbox* list = page.ListBox3();
        list->clearSelection();
        for (const QString& name : {QStringLiteral("a view"), QStringLiteral("parent")})
            list->setRangeSelected(QTableWidgetSelectionRange(tableRow(*w, name), 0, tableRow(*w, name), 1), true);
        scratch->exec("ALTER TABLE " + qi(kTable) + " DROP FOREIGN KEY `we``ird - ta_ble_fk`");
        test::answerNextQuestion(true);
        page.Canvas18_action();
        QCOMPARE(shown.all(), QString());
        QCOMPARE(serverTables(), (QStringList{kTable}));
        QCOMPARE(listedTables(*w), (QStringList{kTable}));
        QCOMPARE(popup->shownEntry(), std::optional<QString>());
    }

    void renameInPlace() {
        Window w = openWindow();
        choose(*w, kTable);
        const QString sum = checksum();
        StructurePage& page = pageOf(*w);
        page.ListBox3_DoubleClick();
        QLineEdit* editor = page.tablenameeditor();
        QVERIFY(editor->isVisible());
        QCOMPARE(editor->text(), kTable);
        QCOMPARE(editor->selectedText(), kTable);

        // Onto an existing name: the server's refusal, and the row keeps the table's name.
        editor->setText("parent");
        QTest::keyClick(editor, Qt::Key_Return);
        QVERIFY(!editor->isVisible());
        QCOMPARE(shown.messages.size(), 1);
        QCOMPARE(listedTables(*w), (QStringList{"parent", kTable}));
        QCOMPARE(checksum(), sum);
        shown.clear();

        // Escape sends nothing.
        page.ListBox3_DoubleClick();
        editor->setText("never");
        QTest::keyClick(editor, Qt::Key_Escape);
        QCOMPARE(serverTables(), (QStringList{"parent", kTable}));

        // A new name: renamed on the server, listed on every page, and shown.
        const QString renamed = QStringLiteral("re`named - TA_BLE");
        page.ListBox3_DoubleClick();
        editor->setText(renamed);
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(shown.all(), QString());
        QCOMPARE(serverTables(), (QStringList{"parent", renamed}));
        QCOMPARE(checksum(renamed), sum);
        QCOMPARE(listedTables(*w), (QStringList{"parent", renamed}));
        QCOMPARE(chooserTables(*w), (QStringList{"parent", renamed}));
        QCOMPARE(page.selectedTable(), renamed);
        QCOMPARE(page.shownTable(), renamed);

        // Letter case alone is a new name on this server too.
        page.ListBox3_DoubleClick();
        editor->setText("re`named - ta_ble");
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(serverTables(), (QStringList{"parent", "re`named - ta_ble"}));
    }

    void createDuplicateDrop() {
        Window w = openWindow();
        StructurePage& page = pageOf(*w);
        NameAsked seen;

        // Cancel creates nothing.
        answerTableName(std::nullopt, false, &seen);
        page.Canvas19_action();
        QVERIFY(seen.asked);
        QCOMPARE(seen.prompt, QString("What would you like to name the new table?"));
        QCOMPARE(seen.proposed, QString("newtable"));
        QVERIFY(!seen.checkboxShown);
        QCOMPARE(serverTables(), (QStringList{"parent", kTable}));

        // Created with the first table's options, counted from 1000, listed everywhere and shown.
        answerTableName(QStringLiteral("new `table"), false, &seen);
        page.Canvas19_action();
        QCOMPARE(shown.all(), QString());
        QVERIFY(serverTables().contains("new_`table"));
        const QString made = createText("new_`table");
        QVERIFY2(made.contains("`serial` int(11) NOT NULL AUTO_INCREMENT"), qPrintable(made));
        QVERIFY2(made.contains("PRIMARY KEY (`serial`)"), qPrintable(made));
        QVERIFY2(made.contains("AUTO_INCREMENT=1000"), qPrintable(made));
        QCOMPARE(engine("new_`table"), QString("InnoDB"));
        QVERIFY(listedTables(*w).contains("new_`table"));
        QVERIFY(chooserTables(*w).contains("new_`table"));
        QCOMPARE(page.selectedTable(), QString("new_`table"));
        QCOMPARE(page.shownTable(), QString("new_`table"));

        // Duplicated with its rows: the same columns, keys and rows; its foreign key under a name
        // the server gave it.
        choose(*w, kTable);
        answerTableName(QStringLiteral("copy of it"), true, &seen);
        page.Canvas17_action();
        QCOMPARE(seen.proposed, kTable + "Copy");
        QVERIFY(seen.checkboxShown);
        QCOMPARE(shown.all(), QString());
        QCOMPARE(checksum("copy_of_it"), checksum());
        // Only the head names the copy; the comment that quotes the source's head keeps it.
        QStringList source = createText().replace("CONSTRAINT `we``ird - ta_ble_fk`", "CONSTRAINT `FK`").split('\n');
        QStringList copy = createText("copy_of_it").replace("CONSTRAINT `copy_of_it_ibfk_1`", "CONSTRAINT `FK`").split('\n');
        QCOMPARE(source.takeFirst(), "CREATE TABLE " + qi(kTable) + " (");
        QCOMPARE(copy.takeFirst(), QString("CREATE TABLE `copy_of_it` ("));
        QCOMPARE(copy, source);
        QCOMPARE(page.selectedTable(), QString("copy_of_it"));
        QVERIFY(chooserTables(*w).contains("copy_of_it"));

        // A name that is taken: the server's text, nothing changes.
        choose(*w, kTable);
        answerTableName(QStringLiteral("parent"), true, &seen);
        page.Canvas17_action();
        QCOMPARE(shown.messages.size(), 1);
        QCOMPARE(serverTables(), (QStringList{"copy_of_it", "new_`table", "parent", kTable}));
        shown.clear();

        // Dropping asks first; Cancel drops nothing.
        Listbox* list = page.ListBox3();
        list->clearSelection();
        list->setRangeSelected(QTableWidgetSelectionRange(tableRow(*w, "copy_of_it"), 0, tableRow(*w, "copy_of_it"), 1), true);
        list->setRangeSelected(QTableWidgetSelectionRange(tableRow(*w, "parent"), 0, tableRow(*w, "parent"), 1), true);
        list->setRangeSelected(QTableWidgetSelectionRange(0, 0, 0, 1), true);  // the caption is no table
        QCOMPARE(page.counttables(), 3);
        test::Question question;
        test::answerNextQuestion(false, &question);
        page.Canvas18_action();
        QCOMPARE(question.text, QString("Are you sure you want to delete tables: copy_of_it, parent"));
        QCOMPARE(serverTables(), (QStringList{"copy_of_it", "new_`table", "parent", kTable}));

        // Okay: the copy goes; parent, which a foreign key needs, stays with the server's reason.
        test::answerNextQuestion(true, &question);
        page.Canvas18_action();
        QCOMPARE(serverTables(), (QStringList{"new_`table", "parent", kTable}));
        QCOMPARE(shown.messages.size(), 1);
        QVERIFY2(shown.messages.first().startsWith("parent: "), qPrintable(shown.all()));
        QCOMPARE(listedTables(*w), (QStringList{"new_`table", "parent", kTable}));
        QCOMPARE(chooserTables(*w), (QStringList{"new_`table", "parent", kTable}));
        QCOMPARE(page.StaticText14()->text(), QString("FIELDS (0)"));
        QCOMPARE(page.ListBox4()->ListCount(), 0);
        shown.clear();

        // One table: its own question.
        choose(*w, "new_`table");
        test::answerNextQuestion(true, &question);
        page.Canvas18_action();
        QCOMPARE(question.text, QString("Are you sure you want to delete table: new_`table"));
        QCOMPARE(serverTables(), (QStringList{"parent", kTable}));
    }

    // A field edited and not yet sent goes to the server before the table is copied.
    void aDuplicateHasTheEditedField() {
        Window w = openWindow();
        choose(*w, kTable);
        StructurePage& page = pageOf(*w);
        popuplistbox* list = page.ListBox4();
        int row = -1;
        for (int r = 0; r < list->ListCount(); ++r)
            if (list->Cell(r, 0) == "v") row = r;
        QVERIFY(row >= 0);
        list->editrow = row;
        list->editcol = 2;
        list->setCell(row, 2, "30");
        list->recordwasedited = true;
        NameAsked seen;
        answerTableName(QStringLiteral("edited copy"), true, &seen);
        page.Canvas17_action();
        QCOMPARE(shown.all(), QString());
        QVERIFY2(createText().contains("`v` varchar(30)"), qPrintable(createText()));
        QVERIFY2(createText("edited_copy").contains("`v` varchar(30)"), qPrintable(createText("edited_copy")));
        QCOMPARE(checksum("edited_copy"), checksum());
    }

    void createAndDropIndexes() {
        Window w = openWindow();
        choose(*w, kTable);
        StructurePage& page = pageOf(*w);
        const QString sum = checksum();

        // A column that is not there: the server's text, the dialog stays with the choices.
        QStringList offered;
        bool stayed = false;
        test::whenShown([&] {
            auto* d = createindexmodal::existing();
            if (!d || !d->isVisible()) return false;
            for (int i = 0; i < d->ComboBox1()->count(); ++i) offered << d->ComboBox1()->itemText(i);
            d->PopupMenu1()->setCurrentIndex(2);  // INDEX
            d->EditField1()->setText("i`dx");
            d->ComboBox1()->setEditText("nosuch");
            d->PushButton1_Action();
            stayed = d->isVisible() && d->EditField1()->text() == "i`dx";
            d->ComboBox1()->setEditText("v");
            d->PushButton1_Action();
            return true;
        });
        page.Canvas25_action();
        QCOMPARE(offered, page.fieldNames());
        QVERIFY(stayed);
        QCOMPARE(shown.messages.size(), 1);
        QVERIFY2(createText().contains("KEY `i``dx` (`v`)"), qPrintable(createText()));
        QCOMPARE(checksum(), sum);
        QVERIFY(!Module1::modalresponse);
        int row = -1;
        for (int r = 0; r < page.ListBox5()->ListCount(); ++r)
            if (page.ListBox5()->Cell(r, 1) == "i`dx") row = r;
        QVERIFY2(row >= 0, "the reloaded index list shows the new key");

        // The kind's name field: a primary key has none.
        test::whenShown([&] {
            auto* d = createindexmodal::existing();
            if (!d || !d->isVisible()) return false;
            stayed = !d->EditField1()->isEnabled() && d->EditField1()->text() == "PRIMARY KEY";
            d->PopupMenu1()->setCurrentIndex(1);
            stayed = stayed && d->EditField1()->isEnabled() && d->EditField1()->text().isEmpty();
            d->PushButton2_Action();
            return true;
        });
        page.Canvas25_action();
        QVERIFY(stayed);

        // Dropping the selected index.
        shown.clear();
        page.ListBox5()->setListIndex(row);
        page.Canvas24_action();
        QCOMPARE(shown.all(), QString());
        QVERIFY(!createText().contains("`i``dx`"));
        QCOMPARE(checksum(), sum);
    }

    // The add-index button adds a key and nothing else, even while a new field waits; the dialog
    // that the waiting field's auto_increment opens adds that field with its primary key.
    void aWaitingFieldIsAddedOnlyByItsOwnDialog() {
        const QString table = QStringLiteral("no`key - ta_ble");
        scratch->exec("CREATE TABLE " + qi(table) + " (a INT, b INT) ENGINE=InnoDB");
        scratch->exec("INSERT INTO " + qi(table) + " VALUES (1, 2), (3, 4)");
        Window w = openWindow();
        choose(*w, table);
        StructurePage& page = pageOf(*w);
        popuplistbox* list = page.ListBox4();
        page.AddfieldButton_Action();
        QVERIFY(page.structaddingrow());
        const QString waiting = list->Cell(list->ListCount() - 1, 0);

        test::whenShown([&] {
            auto* d = createindexmodal::existing();
            if (!d || !d->isVisible()) return false;
            d->PopupMenu1()->setCurrentIndex(2);  // INDEX
            d->ComboBox1()->setEditText("b");
            d->PushButton1_Action();
            return true;
        });
        page.Canvas25_action();
        QCOMPARE(shown.all(), QString());
        const QString keyed = createText(table);
        QVERIFY2(keyed.contains("KEY `b` (`b`)"), qPrintable(keyed));
        QVERIFY2(!keyed.contains(qi(waiting)), qPrintable(keyed));

        page.AddfieldButton_Action();
        const int last = list->ListCount() - 1;
        const QString name = list->Cell(last, 0);
        list->setCell(last, 9, "auto_increment");
        test::whenShown([&] {
            auto* d = createindexmodal::existing();
            if (!d || !d->isVisible()) return false;
            d->PushButton1_Action();
            return true;
        });
        QVERIFY(page.openCreateIndex);
        page.openCreateIndex(name);
        QCOMPARE(shown.all(), QString());
        const QString added = createText(table);
        QVERIFY2(added.contains("PRIMARY KEY (" + qi(name) + ")"), qPrintable(added));
        QVERIFY2(added.contains(qi(name) + " int(11) NOT NULL AUTO_INCREMENT"), qPrintable(added));
        QCOMPARE(stored("SELECT COUNT(*) FROM " + qi(table)), QString("2"));
    }

    // A new field typed but not sent yet stays through every command that reloads its table, as
    // typed and waiting, and none of them sends it; leaving its row adds it.
    void aWaitingFieldOutlivesReloadsOfItsTable() {
        Window w = openWindow();
        choose(*w, kTable);
        StructurePage& page = pageOf(*w);
        popuplistbox* list = page.ListBox4();
        const int fields = list->ListCount();
        page.AddfieldButton_Action();
        const int last = list->ListCount() - 1;
        QCOMPARE(last, fields);
        // The name is still in the edit cell, not yet in the row; the type chosen in its cells.
        const QString name = QStringLiteral("new `fie'ld");
        QVERIFY(page.rpeditcell1()->isVisible());
        page.rpeditcell1()->setText(name);
        list->setCell(last, 1, "varchar");
        list->setCell(last, 2, "20");
        list->setCell(last, 8, "it's");
        QStringList typed;
        for (int c = 0; c < 10; ++c) typed << (c == 0 ? name : list->Cell(last, c));
        QString table = kTable;
        const QString sum = checksum();
        auto stillWaiting = [&](const char* after) {
            QVERIFY2(page.structaddingrow(), after);
            QCOMPARE(page.shownTable(), table);
            QCOMPARE(list->ListCount(), fields + 1);
            QStringList cells;
            for (int c = 0; c < 10; ++c) cells << list->Cell(fields, c);
            QCOMPARE(cells, typed);
            QCOMPARE(list->ListIndex(), fields);
            QVERIFY2(!createText(table).contains("fie''ld"), after);
            QCOMPARE(checksum(table), sum);
            QCOMPARE(shown.all(), QString());
        };

        // Creating an index.
        test::whenShown([&] {
            auto* d = createindexmodal::existing();
            if (!d || !d->isVisible()) return false;
            d->PopupMenu1()->setCurrentIndex(2);  // INDEX
            d->ComboBox1()->setEditText("e");
            d->PushButton1_Action();
            return true;
        });
        page.Canvas25_action();
        QVERIFY2(createText().contains("KEY `e` (`e`)"), qPrintable(createText()));
        stillWaiting("creating an index");

        // Dropping an index.
        Listbox* indexes = page.ListBox5();
        int keyRow = -1;
        for (int r = 0; r < indexes->ListCount(); ++r)
            if (indexes->Cell(r, 1) == "e") keyRow = r;
        QVERIFY(keyRow >= 0);
        indexes->setListIndex(keyRow);
        page.Canvas24_action();
        QVERIFY2(!createText().contains("KEY `e` (`e`)"), qPrintable(createText()));
        stillWaiting("dropping an index");

        // Both refresh buttons, and an engine change.
        page.Canvas12_action();
        stillWaiting("refreshing the indexes");
        page.Canvas16_action();
        QCOMPARE(page.selectedTable(), kTable);
        stillWaiting("refreshing the tables");
        page.TableTypePopup_ReceivedPopupSelection("InnoDB");
        stillWaiting("the engine change");

        // Duplicating the table: the copy has no such field, the source stays shown with it.
        NameAsked seen;
        answerTableName(QStringLiteral("the copy"), true, &seen);
        page.Canvas17_action();
        QVERIFY(serverTables().contains("the_copy"));
        QVERIFY(!createText("the_copy").contains("fie''ld"));
        stillWaiting("duplicating the table");
        answerTableName(QStringLiteral("a new one"), false, &seen);
        page.Canvas19_action();
        QVERIFY(serverTables().contains("a_new_one"));
        stillWaiting("creating a table");

        // Renaming the table.
        page.ListBox3_DoubleClick();
        page.tablenameeditor()->setText("re`named");
        QTest::keyClick(page.tablenameeditor(), Qt::Key_Return);
        table = QStringLiteral("re`named");
        QCOMPARE(page.selectedTable(), table);
        stillWaiting("renaming the table");

        // Leaving the row adds it, as typed, once.
        list->setListIndex(0);
        QCOMPARE(shown.all(), QString());
        QVERIFY(!page.structaddingrow());
        const QString added = createText(table);
        QVERIFY2(added.contains("`new ``fie'ld` varchar(20) NOT NULL DEFAULT 'it''s'"), qPrintable(added));
        QCOMPARE(added.count("fie'ld"), 1);
        QCOMPARE(list->ListCount(), fields + 1);
        QCOMPARE(stored("SELECT COUNT(*) FROM " + qi(table) + " WHERE `new ``fie'ld` = 'it''s'"), QString("3"));
    }

    // A table of the same name in another database is another table: the waiting field is not
    // carried over to it, and neither table gets it.
    void aWaitingFieldStaysWithItsDatabase() {
        test::ScratchDatabase elsewhere;
        elsewhere.exec("CREATE TABLE " + qi(kTable) + " (id INT)");
        Window w = openWindow();
        choose(*w, kTable);
        StructurePage& page = pageOf(*w);
        page.AddfieldButton_Action();
        page.rpeditcell1()->setText("strayed");
        w->connecttodatabase(elsewhere.name());
        QTRY_VERIFY_WITH_TIMEOUT(!w->tableNamesPending(), 30000);
        QCOMPARE(w->mysqldb->DatabaseName, elsewhere.name());
        choose(*w, kTable);
        QVERIFY(!page.structaddingrow());
        QCOMPARE(page.fieldNames(), QStringList{"id"});
        QVERIFY(!createText().contains("strayed"));
        ServerPtr there = elsewhere.connect();
        QVERIFY(!varo::createTableText(*there, kTable).value_or("strayed").contains("strayed"));
        QCOMPARE(shown.all(), QString());
    }

    // An edit of a field waiting when the window switches database goes to its own table, never
    // to a table of the same name in the database the window is on now.
    void anEditGoesToItsOwnDatabaseAfterASwitch() {
        test::ScratchDatabase elsewhere;
        elsewhere.exec("CREATE TABLE " + qi(kTable) + " (v VARCHAR(20))");
        ServerPtr there = elsewhere.connect();
        const QString thereBefore = varo::createTableText(*there, kTable).value_or("<none>");
        Window w = openWindow();
        choose(*w, kTable);
        StructurePage& page = pageOf(*w);
        popuplistbox* list = page.ListBox4();
        const int row = page.fieldNames().indexOf("v");
        QVERIFY(row >= 0);
        list->setListIndex(row);
        list->setCell(row, 2, "30");
        list->recordwasedited = true;
        w->connecttodatabase(elsewhere.name());
        QTRY_VERIFY_WITH_TIMEOUT(!w->tableNamesPending(), 30000);
        choose(*w, kTable);
        QCOMPARE(shown.all(), QString());
        QCOMPARE(varo::createTableText(*there, kTable).value_or("<none>"), thereBefore);
        QVERIFY2(createText().contains("`v` varchar(30) CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci DEFAULT NULL COMMENT"),
                 qPrintable(createText()));
        QCOMPARE(page.fieldNames(), QStringList{"v"});
    }

    void enumEditorKeepsValuesWhole() {
        Window w = openWindow();
        choose(*w, kTable);
        StructurePage& page = pageOf(*w);
        popuplistbox* list = page.ListBox4();
        int row = -1;
        for (int r = 0; r < list->ListCount(); ++r)
            if (list->Cell(r, 0) == "e") row = r;
        QVERIFY(row >= 0);
        QCOMPARE(list->Cell(row, 2), QString("'small','large'"));
        list->editrow = row;
        list->editcol = 2;
        list->recordwasedited = false;

        // A list that is not one: the message, and the editor stays open as typed.
        bool refusedAndOpen = false;
        test::whenShown([&] {
            EnumEditor* e = EnumEditor::existing();
            if (!e || !e->isVisible()) return false;
            e->EditField1->setPlainText("'a', 'b'");
            e->PushButton1_Action();
            refusedAndOpen = e->isVisible() && e->EditField1->toPlainText() == "'a', 'b'";
            e->PushButton2_Action();
            return true;
        });
        EnumEditor::openfor(*w);
        QVERIFY(refusedAndOpen);
        QCOMPARE(shown.messages, QStringList{kValueListMalformed});
        QCOMPARE(list->Cell(row, 2), QString("'small','large'"));
        QVERIFY(!list->recordwasedited);
        shown.clear();

        QString opened;
        test::whenShown([&] {
            EnumEditor* e = EnumEditor::existing();
            if (!e || !e->isVisible()) return false;
            opened = e->EditField1->toPlainText();
            e->EditField1->setPlainText("'a,b','it''s','x)y','small','large'");
            e->PushButton1_Action();
            return true;
        });
        EnumEditor::openfor(*w);
        QCOMPARE(opened, QString("'small','large'"));
        QCOMPARE(shown.all(), QString());
        QCOMPARE(parseValueList(list->Cell(row, 2)), (QStringList{"a,b", "it's", "x)y", "small", "large"}));
        QVERIFY(list->recordwasedited);

        // Leaving the row sends the field; the server holds the four values whole.
        const int otherRow = row == 0 ? 1 : 0;
        list->selectRow(row);
        list->selectRow(otherRow);
        QTRY_VERIFY2(createText().contains("enum('a,b','it''s','x)y','small','large')"), qPrintable(createText() + shown.all()));
    }

    // In a session without backslash escapes a value with a backslash is sent as the same value.
    void enumEditorWithoutBackslashEscapes() {
        Window w = openWindow();
        QVERIFY(w->mysqldb->run(QByteArrayView("SET SESSION sql_mode = CONCAT(@@sql_mode, ',NO_BACKSLASH_ESCAPES')")).ok);
        choose(*w, kTable);
        popuplistbox* list = pageOf(*w).ListBox4();
        int row = -1;
        for (int r = 0; r < list->ListCount(); ++r)
            if (list->Cell(r, 0) == "e") row = r;
        QVERIFY(row >= 0);
        list->editrow = row;
        list->editcol = 2;
        test::whenShown([&] {
            EnumEditor* e = EnumEditor::existing();
            if (!e || !e->isVisible()) return false;
            e->EditField1->setPlainText("'a\\\\b','it''s','small','large'");
            e->PushButton1_Action();
            return true;
        });
        EnumEditor::openfor(*w);
        QCOMPARE(parseValueList(list->Cell(row, 2)), (QStringList{"a\\b", "it's", "small", "large"}));
        list->selectRow(row);
        list->selectRow(row == 0 ? 1 : 0);
        QTRY_VERIFY2(createText().contains("enum('a\\\\b','it''s','small','large')"), qPrintable(createText() + shown.all()));
    }

    void createStatementAndReservedWords() {
        Window w = openWindow();
        choose(*w, kTable);
        StructurePage& page = pageOf(*w);
        ButtonCanvas* create = page.Canvas35();
        // Released away from the button: the command runs all the same, the button comes up.
        QVERIFY(create->MouseDown(3, 3));
        QVERIFY(create->isPressed());
        create->MouseUp(300, 300);
        QVERIFY(!create->isPressed());
        tableviewereditor1* viewer = tableviewereditor1::existing();
        QVERIFY(viewer);
        QCOMPARE(viewer->EditField1->text(), createText());
        QVERIFY(viewer->EditField1->isReadOnly());
        QVERIFY(viewer->PushButton3->isHidden());
        viewer->PushButton2_Action();
        QTRY_VERIFY_WITH_TIMEOUT(!tableviewereditor1::existing(), 30000);

        // The reserved words open with no table chosen too.
        page.ListBox3()->setListIndex(0);
        page.Canvas49()->MouseDown(1, 1);
        page.Canvas49()->MouseUp(1, 1);
        viewer = tableviewereditor1::existing();
        QVERIFY(viewer);
        const QStringList lines = viewer->EditField1->text().split('\n');
        QCOMPARE(lines.size(), 25);
        QCOMPARE(lines.first(), QString("ADD, ALL, ALTER, ANALYZE, AND, AS, ASC, ASENSITIVE"));
        QCOMPARE(lines.last(), QString("ZEROFILL"));
        QCOMPARE(viewer->StaticText1->text(), kReservedWordsNote);
        QVERIFY(viewer->StaticText1->isVisible());
        QVERIFY(viewer->EditField1->isReadOnly());
        viewer->PushButton2_Action();
        QTRY_VERIFY_WITH_TIMEOUT(!tableviewereditor1::existing(), 30000);

        // A caption row opens nothing.
        create->MouseDown(1, 1);
        create->MouseUp(1, 1);
        QVERIFY(!tableviewereditor1::existing());
    }
};

QTEST_MAIN(TableCommandsTest)
#include "qtest_tablecommands.moc"
