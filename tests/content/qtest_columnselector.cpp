// The column chooser and "Show all columns" over a table loaded from the sandbox: which columns
// the grid draws after "Okay", the key rows that refuse clicks, check all and uncheck all, a row
// dragged to a new place moving the grid's column at once, and what "Cancel" keeps.
#include "app/prefsmodule.h"
#include "app/ui/module1.h"
#include "content/contentloader.h"
#include "content/ui/columnselector.h"
#include "content/ui/contentpage.h"
#include "content/ui/gridediting.h"
#include "controls/ui/footerbarcanvas.h"
#include "controls/ui/listboxcanvas.h"
#include "mainwindow/ui/tablebrowser.h"
#include "platform/ui/interfacelook.h"
#include "platform/ui/messagebox.h"
#include "support/connectedwindow.h"
#include "support/sandbox.h"
#include "support/sandboxcheck.h"
#include "support/shown.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>

#include <memory>

using namespace varo;
using varo::test::SandboxSettings;
using varo::test::ScratchDatabase;
using varo::test::Window;

namespace {

// The chooser's name column, top to bottom.
QStringList names(const ColumnSelector& c) {
    QStringList out;
    for (int r = 0; r < c.ListBox1->rowcount(); ++r) out << c.ListBox1->row(r)->text(1);
    return out;
}
QList<bool> boxes(const ColumnSelector& c) {
    QList<bool> out;
    for (int r = 0; r < c.ListBox1->rowcount(); ++r) out << c.checked(r);
    return out;
}
// Which grid columns are drawn, as the painting pass decides.
QList<bool> drawn(const listboxcanvasClass& g) {
    QList<bool> out;
    for (int c = 0; c < g.data().columncount; ++c) out << g.data().shown(c);
    return out;
}
QStringList cells(const listboxcanvasClass& g, int column) {
    QStringList out;
    for (int r = 0; r < g.listcount(); ++r) out << g.cell(r, column);
    return out;
}

// The middle of row r's check box, where the style puts it.
QPoint checkBoxOf(ColumnSelectorList* list, int r) {
    const QModelIndex index = list->model()->index(r, 0);
    QStyleOptionViewItem option;
    option.initFrom(list->viewport());
    option.rect = list->visualRect(index);
    option.features = QStyleOptionViewItem::HasCheckIndicator;
    option.checkState = Qt::CheckState(index.data(Qt::CheckStateRole).toInt());
    return list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list).center();
}
QPoint nameOf(ColumnSelectorList* list, int r) { return list->visualRect(list->model()->index(r, 1)).center(); }

// The darkest grey of a cell's pixels: its text colour, as anti-aliasing only lightens it.
int darkest(const QImage& image, QRect cell) {
    int least = 255;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x) least = std::min(least, qGray(image.pixel(x, y)));
    return least;
}

} // namespace

class ColumnSelectorTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempHome> home;
    std::unique_ptr<ScratchDatabase> scratch;
    test::Shown shown;

    // A connected main window with its content page, showing `table`'s rows (or only its fields).
    Window openWindow(const QString& table, bool rows = true) {
        Window w = test::connectedWindow(scratch->name());
        attachGridEditing(*w);
        attachContentPage(*w);
        w->show();
        Prefsmodule.loadrecsimmediately = rows;
        {
            const QSignalBlocker quiet(ContentPage::in(*w).PopupMenu1());
            ContentPage::in(*w).PopupMenu1()->addItem(table);
        }
        ContentPage::in(*w).PopupMenu1()->setCurrentIndex(ContentPage::in(*w).PopupMenu1()->findText(table));
        if (!QTest::qWaitFor([&] { return !ContentPage::in(*w).contentloader()->isLoading(); }, 30000)) qFatal("the load did not end");
        return w;
    }
    // The chooser as the footer button opens it.
    static ColumnSelector* openChooser(TableBrowser& w) {
        ContentPage::in(w).Canvas521()->push();
        return w.findChild<ColumnSelector*>();
    }

private slots:
    void initTestCase() {
        REQUIRE_SANDBOX();
        home = std::make_unique<test::TempHome>();
        shown.install();
        scratch = std::make_unique<ScratchDatabase>();
        scratch->exec("CREATE TABLE people (id INT PRIMARY KEY, name VARCHAR(40), city VARCHAR(20), score INT)");
        scratch->exec("INSERT INTO people VALUES (1,'Ann','Oslo',5),(2,'Bob','Rome',7),(3,'Cy','Lima',9)");
        // Every name but the last one is a part of the key's name, in some letter case.
        scratch->exec("CREATE TABLE orders (orderid INT PRIMARY KEY, `Order` VARCHAR(10), `ID` INT, note VARCHAR(10))");
        scratch->exec("INSERT INTO orders VALUES (1,'a',10,'x'),(2,'b',20,'y')");
        scratch->exec("CREATE TABLE tagged (serial INT, tag INT PRIMARY KEY, label VARCHAR(10))");
        scratch->exec("INSERT INTO tagged VALUES (100,1,'one'),(200,2,'two')");
    }

    void init() {
        shown.beeps = 0;
        shown.messages.clear();
    }
    void cleanup() { QVERIFY2(shown.messages.isEmpty(), qPrintable(shown.messages.join('\n'))); }

    void anEmptyGridOnlyBeeps() {
        Window w = openWindow("people", false);
        listboxcanvasClass& g = *ContentPage::in(*w).Contentlistbox();
        QCOMPARE(g.listcount(), 0);
        QCOMPARE(g.data().columncount, 4);
        ContentPage::in(*w).Canvas521()->push();
        QCOMPARE(shown.beeps, 1);
        QVERIFY(!w->findChild<ColumnSelector*>());
        // "Show all columns" still draws every column again.
        g.change()->myfieldschema->forColumn(2)->hide = true;
        g.change()->limitingfields = true;
        ContentPage::in(*w).Canvas522()->push();
        QCOMPARE(drawn(g), QList<bool>({true, true, true, true}));
        QVERIFY(!g.data().limitingfields);
    }

    void okayHidesTheUncheckedColumns() {
        Window w = openWindow("people");
        listboxcanvasClass& g = *ContentPage::in(*w).Contentlistbox();
        ColumnSelector* c = openChooser(*w);
        QVERIFY(c && c->isVisible() && c->isModal());
        QCOMPARE(c->size(), QSize(261, 379));
        QCOMPARE(c->geometry().top(), w->geometry().top());
        QVERIFY(std::abs(c->geometry().center().x() - w->geometry().center().x()) <= 1);
        QCOMPARE(c->parentlistbox.data(), &g);
        QCOMPARE(names(*c), QStringList({"id", "name", "city", "score"}));
        QCOMPARE(c->ListBox1->row(1)->text(2), QString("varchar"));
        QCOMPARE(boxes(*c), QList<bool>({true, true, true, true}));

        // Unchecked by clicking the boxes.
        QTest::mouseClick(c->ListBox1->viewport(), Qt::LeftButton, {}, checkBoxOf(c->ListBox1, 1));
        QTest::mouseClick(c->ListBox1->viewport(), Qt::LeftButton, {}, checkBoxOf(c->ListBox1, 3));
        QCOMPARE(boxes(*c), QList<bool>({true, false, true, false}));
        QTest::mouseClick(c->PushButton1, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!w->findChild<ColumnSelector*>(), 30000);
        QCOMPARE(drawn(g), QList<bool>({true, false, true, false}));
        QVERIFY(g.data().limitingfields);
        QVERIFY(ContentPage::in(*w).Canvas521()->isPressed());
        QCOMPARE(g.listcount(), 3);  // nothing was loaded again
        QCOMPARE(shown.beeps, 0);

        // Reopened, it shows the choice; Cancel leaves it in force.
        c = openChooser(*w);
        QVERIFY(c);
        QCOMPARE(boxes(*c), QList<bool>({true, false, true, false}));
        c->setchecked(1, true);
        QTest::mouseClick(c->PushButton2, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!w->findChild<ColumnSelector*>(), 30000);
        QCOMPARE(drawn(g), QList<bool>({true, false, true, false}));
        QVERIFY(ContentPage::in(*w).Canvas521()->isPressed());

        // The choice lasts through a reload of the same table.
        QTest::mouseClick(ContentPage::in(*w).PushButton3(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return !ContentPage::in(*w).contentloader()->isLoading(); }, 30000));
        QCOMPARE(drawn(g), QList<bool>({true, false, true, false}));

        ContentPage::in(*w).Canvas522()->push();
        QCOMPARE(drawn(g), QList<bool>({true, true, true, true}));
        QVERIFY(!g.data().limitingfields);
        QVERIFY(!ContentPage::in(*w).Canvas521()->isPressed());
        c = openChooser(*w);
        QVERIFY(c);
        QCOMPARE(boxes(*c), QList<bool>({true, true, true, true}));

        // Okay with every box checked hides nothing, but the choice is in force.
        c->PushButton1_Action();
        QTRY_VERIFY_WITH_TIMEOUT(!w->findChild<ColumnSelector*>(), 30000);
        QCOMPARE(drawn(g), QList<bool>({true, true, true, true}));
        QVERIFY(g.data().limitingfields);
    }

    void keyRowsRefuseClicks() {
        Window w = openWindow("orders");
        QCOMPARE(ContentPage::in(*w).contentprimkeyname(), QString("orderid"));
        ColumnSelector* c = openChooser(*w);
        QVERIFY(c);
        ColumnSelectorList* list = c->ListBox1;
        QCOMPARE(names(*c), QStringList({"orderid", "Order", "ID", "note"}));
        QStringList marks;
        for (int r = 0; r < list->rowcount(); ++r) marks << list->row(r)->text(3);
        QCOMPARE(marks, QStringList({"primary", "primary", "primary", ""}));

        // A key row's box stays as it is, whether clicked, double-clicked or spaced; the click
        // shown.beeps and does not even select the row.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, checkBoxOf(list, 2));
        QCOMPARE(shown.beeps, 1);
        QCOMPARE(c->clickedrow, 2);
        QVERIFY(c->checked(2));
        QVERIFY(!list->row(2)->isSelected());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, checkBoxOf(list, 1));
        QVERIFY(c->checked(1));
        list->setCurrentItem(list->row(1));
        QTest::keyClick(list, Qt::Key_Space);
        QVERIFY(c->checked(1));
        // Any other row takes the click.
        shown.beeps = 0;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, checkBoxOf(list, 3));
        QCOMPARE(shown.beeps, 0);
        QVERIFY(!c->checked(3));

        // Uncheck all spares only the first row, keys or not; check all checks them again.
        QTest::mouseClick(c->Canvas2, Qt::LeftButton);
        QCOMPARE(boxes(*c), QList<bool>({true, false, false, false}));
        QTest::mouseClick(c->Canvas1, Qt::LeftButton);
        QCOMPARE(boxes(*c), QList<bool>({true, true, true, true}));
        QTest::mouseClick(c->Canvas2, Qt::LeftButton);
        c->PushButton1_Action();
        QTRY_VERIFY_WITH_TIMEOUT(!w->findChild<ColumnSelector*>(), 30000);
        QCOMPARE(drawn(*ContentPage::in(*w).Contentlistbox()), QList<bool>({true, false, false, false}));
    }

    void aDraggedRowMovesTheGridColumn() {
        Window w = openWindow("people");
        listboxcanvasClass& g = *ContentPage::in(*w).Contentlistbox();
        g.change()->lastsortcolumn = 1;  // a sort marker on "name"
        ColumnSelector* c = openChooser(*w);
        QVERIFY(c);
        c->setchecked(1, false);
        // The third row is pressed and dropped at the top.
        QTest::mouseClick(c->ListBox1->viewport(), Qt::LeftButton, {}, nameOf(c->ListBox1, 2));
        QCOMPARE(c->clickedrow, 2);
        c->ListBox1->droprow(2, 0);
        QCOMPARE(names(*c), QStringList({"city", "id", "name", "score"}));
        QCOMPARE(boxes(*c), QList<bool>({true, true, false, true}));  // the boxes went with their rows
        QCOMPARE(g.data().heading.at(0), QString("city"));
        QCOMPARE(g.data().myfieldschema->forColumn(0)->name, QString("city"));
        QCOMPARE(cells(g, 0), QStringList({"Oslo", "Rome", "Lima"}));
        QCOMPARE(cells(g, 1), QStringList({"1", "2", "3"}));
        QVERIFY(ContentPage::in(*w).contentlistboxwasreordered());
        QCOMPARE(g.data().lastsortcolumn, -1);
        // The key is read from where its column now stands.
        QCOMPARE(ContentPage::in(*w).contentprimcolumn(), g.data().keycolumnlist(ContentPage::in(*w).contentprimkeyname()));
        QCOMPARE(ContentPage::in(*w).contentprimcolumn(), QString("1"));

        // Cancel keeps the order and drops the box.
        c->PushButton2_Action();
        QTRY_VERIFY_WITH_TIMEOUT(!w->findChild<ColumnSelector*>(), 30000);
        QCOMPARE(g.data().heading.at(0), QString("city"));
        QCOMPARE(drawn(g), QList<bool>({true, true, true, true}));
        QVERIFY(!g.data().limitingfields);
        QVERIFY(!ContentPage::in(*w).Canvas521()->isPressed());

        // A drop where the row was moves nothing and keeps the marker.
        g.change()->lastsortcolumn = 2;
        ContentPage::in(*w).setcontentlistboxwasreordered(false);
        c = openChooser(*w);
        QVERIFY(c);
        c->clickedrow = 1;
        c->ListBox1->droprow(1, 1);
        QCOMPARE(names(*c), QStringList({"city", "id", "name", "score"}));
        QCOMPARE(g.data().lastsortcolumn, 2);
        QVERIFY(!ContentPage::in(*w).contentlistboxwasreordered());
        c->PushButton2_Action();

        // The next load puts the table's order back, with its key list, and each
        // column keeps its own field: a hidden column stays hidden.
        c = openChooser(*w);
        QVERIFY(c);
        c->clickedrow = 0;
        c->ListBox1->droprow(0, 3);  // city to the end: id, name, score, city
        c->setchecked(2, false);     // score hidden
        c->PushButton1_Action();
        QTRY_VERIFY_WITH_TIMEOUT(!w->findChild<ColumnSelector*>(), 30000);
        QCOMPARE(g.data().heading.at(3), QString("city"));
        QTest::mouseClick(ContentPage::in(*w).PushButton3(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return !ContentPage::in(*w).contentloader()->isLoading(); }, 30000));
        QStringList headings;
        for (int col = 0; col < g.data().columncount; ++col) headings << g.data().heading.at(col);
        QCOMPARE(headings, QStringList({"id", "name", "city", "score"}));
        QCOMPARE(g.data().myfieldschema->forColumn(2)->name, QString("city"));
        QCOMPARE(cells(g, 2), QStringList({"Oslo", "Rome", "Lima"}));
        QCOMPARE(cells(g, 0), QStringList({"1", "2", "3"}));
        QCOMPARE(ContentPage::in(*w).contentprimcolumn(), QString("0"));
        QVERIFY(!ContentPage::in(*w).contentlistboxwasreordered());
        QCOMPARE(drawn(g), QList<bool>({true, true, true, false}));
    }

    void rowLooks() {
        Window w = openWindow("tagged");
        ColumnSelector* c = openChooser(*w);
        QVERIFY(c);
        QVERIFY(QTest::qWaitForWindowExposed(c));
        ColumnSelectorList* list = c->ListBox1;
        list->clearSelection();
        list->setCurrentItem(nullptr);
        auto nameCell = [&](int r) { return list->visualRect(list->model()->index(r, 1)).adjusted(1, 1, -1, -1); };
        auto background = [&](const QImage& image, int r) {
            const QRect cell = nameCell(r);
            return QColor(image.pixel(cell.right() - 2, cell.center().y()));
        };
        QImage image = list->viewport()->grab().toImage();
        QCOMPARE(background(image, 0), QColor::fromRgb(kGreenBarFill));
        QCOMPARE(background(image, 1), list->palette().color(QPalette::Base));
        QCOMPARE(background(image, 2), QColor::fromRgb(kGreenBarFill));
        QVERIFY2(darkest(image, nameCell(0)) >= 100, "the first row's serial is grey");
        QVERIFY2(darkest(image, nameCell(1)) < 80, "other names keep the list's colour");

        // The grey belongs to the first row, not to the field.
        c->clickedrow = 0;
        list->droprow(0, 2);
        list->clearSelection();
        list->setCurrentItem(nullptr);
        QCOMPARE(names(*c), QStringList({"tag", "label", "serial"}));
        image = list->viewport()->grab().toImage();
        QVERIFY(darkest(image, nameCell(0)) < 80);
        QVERIFY(darkest(image, nameCell(2)) < 80);
        c->PushButton2_Action();
    }
};

QTEST_MAIN(ColumnSelectorTest)
#include "qtest_columnselector.moc"
