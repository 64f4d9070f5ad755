// The popup-cell list on a structure-page field list: its opening, clicks on popup and
// check-box cells, the walk through a row with Tab, the keys it hands to the value window, the
// edit cell, and what it paints.
#include "controls/ui/crossplatpopupwindow.h"
#include "controls/ui/popuplistbox.h"
#include "platform/ui/interfacelook.h"
#include "platform/ui/messagebox.h"
#include "support/shown.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

using namespace varo;

namespace {

const QString kValueLists = QStringLiteral(
    "tinyint,smallint,mediumint,int,bigint,float,real,double,numeric,decimal,-----,date,timestamp,time,datetime,-----,"
    "char,varchar,binary,varbinary,tinyblob,blob,mediumblob,longblob,-----,tinytext,text,mediumtext,longtext,enum|YES,NO|"
    "None,auto_increment");

// A main window's stand-in with the inactive flag the painting reads.
class MainWindowStandIn : public QWidget {
    Q_OBJECT
public:
    bool iaminactive = false;
};

// A field list as the structure page lays it out, with fixed column widths, and its edit cell;
// the owner's MovedToEditableCell handler edits Field, Length and Default and skips the rest.
struct FieldList {
    MainWindowStandIn window;
    popuplistbox* list = nullptr;
    rpeditcell* edit = nullptr;
    QList<QList<QVariant>> moved;

    FieldList(bool open = true) {
        window.resize(900, 500);
        list = new popuplistbox(&window);
        list->setGeometry(10, 10, 860, 300);
        list->setColumnCount(10);
        list->setHasHeading(true);
        list->setInitialValue(QStringLiteral("Field\tType\tLength\tUnsigned\tZerofill\tBinary\tNull\tKey\tDefault\tExtra"));
        list->setColumnWidths(QStringLiteral("100,100,60,40,40,40,100,40,100,100"));
        list->setDefaultRowHeight(20);
        list->setTextSize(11);
        list->popupcols = QStringLiteral("1,6,9");
        list->valuelists = kValueLists;
        list->checkboxcols = QStringLiteral("3,4,5");
        list->useminiarrowsforpopup = true;
        list->popuparrowcolor = QColor(0x58, 0x58, 0x70);
        list->dontdrawinactivecbox = true;
        list->usegreenbar = true;
        list->greenbarcolor = QColor(0xED, 0xF3, 0xFE);
        for (const char* name : {"id", "name", "price", "stock", "note"})
            list->AddRow({QString::fromLatin1(name), QStringLiteral("int"), QStringLiteral("11"), QStringLiteral("0"),
                          QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("YES"), QString(), QString(),
                          QStringLiteral("None"), QStringLiteral("hidden")});
        edit = new rpeditcell(&window);
        edit->hide();
        edit->parentlistbox = list;
        QObject::connect(list, &popuplistbox::Open, list, [this] {
            list->editrow = -1;
            list->editcol = -1;
            list->myparentwindow = &window;
            list->windowinactive = [this] { return window.iaminactive; };
        });
        QObject::connect(list, &popuplistbox::MovedToEditableCell, list, [this](int row, int column) {
            moved.append({row, column, list->editcol});
            if (list->editcol == 0 || list->editcol == 2 || list->editcol == 8) useeditcell(list->editrow, list->editcol);
            else list->movetonextcell(row, column);
        });
        if (open) {
            window.show();
            QApplication::setActiveWindow(&window);
        }
    }
    ~FieldList() { crossplatpopupwindow::closeall(); }

    void useeditcell(int row, int column) {
        edit->parentrow = row;
        edit->parentcolumn = column;
        edit->setText(list->Cell(row, column));
        edit->show();
        edit->setFocus();
    }

    QPoint at(int row, int column, int x, int y) const {
        return list->visualRect(list->model()->index(row, column)).topLeft() + QPoint(x, y);
    }
    void click(int row, int column, int x = 5, int y = 10) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at(row, column, x, y));
        QCoreApplication::processEvents();
    }
    void key(QWidget* target, Qt::Key k) { QTest::keyClick(target, k); }
};

// Answers the next menu shown: records its entries and picks the entry pick, or dismisses the
// menu when pick is empty.
struct MenuAnswer {
    bool shown = false;
    QStringList entries;
};
void answerNextMenu(MenuAnswer* answer, const QString& pick) {
    QTimer::singleShot(0, qApp, [answer, pick] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        answer->shown = true;
        for (QAction* action : menu->actions()) answer->entries << action->text();
        if (pick.isEmpty()) {
            menu->close();
            return;
        }
        for (QAction* action : menu->actions())
            if (action->text() == pick) {
                menu->setActiveAction(action);
                QTest::keyClick(menu, Qt::Key_Return);
                return;
            }
        menu->close();
    });
}

QRgb pixel(const QImage& image, QPoint p) { return image.pixel(p) & 0xFFFFFF; }

} // namespace

class PopupListBoxTest : public QObject {
    Q_OBJECT
private slots:
    void openingParsesBeforeTheOwnerRuns() {
        FieldList f(false);
        bool seen = false;
        QObject::connect(f.list, &popuplistbox::Open, f.list, [&] {
            seen = true;
            QVERIFY(f.list->iamopen);
            QCOMPARE(f.list->rpcolumntype, (QList<int>{3, 1, 3, 2, 2, 2, 1, 3, 3, 1}));
            QCOMPARE(f.list->pcolindexes, (QList<int>{0, 1, 6, 9}));
            QCOMPARE(f.list->popupvlists.at(2).valueitems, (QStringList{QStringLiteral("YES"), QStringLiteral("NO")}));
        });
        QVERIFY(!f.list->iamopen);
        f.window.show();
        QVERIFY(seen);
        // Later changes of the settings change nothing.
        f.list->popupcols = QStringLiteral("2");
        f.list->Event_Open();
        QCOMPARE(f.list->pcolindexes, (QList<int>{0, 1, 6, 9}));
        // Hidden cells stay with their row.
        QCOMPARE(f.list->Cell(0, 10), QStringLiteral("hidden"));
        QCOMPARE(f.list->Heading().at(9), QStringLiteral("Extra"));
    }

    void clickOnAPopupCell_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("pick");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("cell");
        QTest::newRow("Null: NO") << 6 << "NO" << QStringList{"YES", "NO"} << "NO";
        QTest::newRow("Extra: None is written as it is") << 9 << "None" << QStringList{"None", "auto_increment"} << "None";
        QTest::newRow("Type: a separator is a value") << 1 << "-----" << QStringList{} << "-----";
        QTest::newRow("dismissed") << 6 << "" << QStringList{"YES", "NO"} << "YES";
    }
    void clickOnAPopupCell() {
        QFETCH(int, column);
        QFETCH(QString, pick);
        QFETCH(QStringList, entries);
        QFETCH(QString, cell);
        FieldList f;
        QList<QString> order;
        QObject::connect(f.list, &popuplistbox::popupchanged, f.list,
                         [&](int r, int c, const QString& v) { order << QStringLiteral("popupchanged %1 %2 %3").arg(r).arg(c).arg(v); });
        QObject::connect(f.list, &popuplistbox::CellClick, f.list,
                         [&](int r, int c) { order << QStringLiteral("CellClick %1 %2").arg(r).arg(c); });
        MenuAnswer answer;
        answerNextMenu(&answer, pick);
        // Small arrows: the values open in the 13 pixels at the right edge.
        f.click(2, column, f.list->ColumnWidthActual(column) - 5);
        QVERIFY(answer.shown);
        if (!entries.isEmpty()) QCOMPARE(answer.entries, entries);
        else QCOMPARE(answer.entries.size(), 30);
        QCOMPARE(f.list->Cell(2, column), cell);
        QCOMPARE(f.list->editcol, column);
        QStringList expected;
        if (!pick.isEmpty()) expected << QStringLiteral("popupchanged 2 %1 %2").arg(column).arg(pick);
        expected << QStringLiteral("CellClick 2 %1").arg(column);
        QCOMPARE(QStringList(order), expected);
    }

    void miniArrowZone() {
        FieldList f;
        QSignalSpy clicks(f.list, &popuplistbox::CellClick);
        for (int x : {87, 99}) {
            MenuAnswer answer;
            answerNextMenu(&answer, QString());
            f.click(0, 1, x);
            QVERIFY2(answer.shown, qPrintable(QString::number(x)));
        }
        MenuAnswer none;
        f.list->editcol = -1;
        f.click(0, 1, 86);
        answerNextMenu(&none, QString());
        QCoreApplication::processEvents();
        QVERIFY(!none.shown);
        QCOMPARE(f.list->editcol, 1);
        QCOMPARE(clicks.count(), 3);
        // Without small arrows, anywhere in the cell.
        f.list->useminiarrowsforpopup = false;
        MenuAnswer anywhere;
        answerNextMenu(&anywhere, QString());
        f.click(0, 1, 2);
        QVERIFY(anywhere.shown);
    }

    void clickOnACheckBox() {
        FieldList f;
        QSignalSpy changes(f.list, &popuplistbox::checkboxchanged);
        QSignalSpy clicks(f.list, &popuplistbox::CellClick);
        // Column 3 is 40 wide: its box spans 13 to 27 across and 3 to 17 down.
        f.click(1, 3, 20, 10);
        QCOMPARE(f.list->Cell(1, 3), QStringLiteral("0"));  // the first click in the column only takes it
        f.click(4, 3, 20, 10);  // any row
        QCOMPARE(f.list->Cell(4, 3), QStringLiteral("1"));
        QCOMPARE(changes.count(), 1);
        QCOMPARE(changes.first(), (QList<QVariant>{4, 3, QStringLiteral("1")}));
        f.click(4, 3, 12, 10);  // beside the box
        f.click(4, 3, 20, 18);  // below it
        QCOMPARE(f.list->Cell(4, 3), QStringLiteral("1"));
        f.click(4, 3, 27, 17);
        QCOMPARE(f.list->Cell(4, 3), QStringLiteral("0"));
        // Any tag blocks a click; a word is not a box value.
        f.list->setCellTag(4, 3, QStringLiteral("other"));
        f.click(4, 3, 20, 10);
        QCOMPARE(f.list->Cell(4, 3), QStringLiteral("0"));
        f.list->setCell(3, 3, QStringLiteral("YES"));
        f.click(3, 3, 20, 10);
        QCOMPARE(f.list->Cell(3, 3), QStringLiteral("YES"));
        // Mixed boxes cycle checked, mixed, unchecked.
        f.list->usemixedcheckbox = true;
        f.list->setCell(2, 3, QStringLiteral("1"));
        f.click(2, 3, 20, 10);
        QCOMPARE(f.list->Cell(2, 3), QStringLiteral("-1"));
        f.click(2, 3, 20, 10);
        QCOMPARE(f.list->Cell(2, 3), QStringLiteral("0"));
        QCOMPARE(changes.count(), 4);
        QCOMPARE(clicks.count(), 9);
    }

    void firstClickInColumnZeroToggles() {
        MainWindowStandIn window;
        auto* list = new popuplistbox(&window);
        list->setGeometry(0, 0, 152, 200);
        list->setColumnCount(2);
        list->setColumnWidths(QStringLiteral("24,*"));
        list->setDefaultRowHeight(18);
        list->checkboxcols = QStringLiteral("0");
        list->nogreenbarcolorrows = QStringLiteral("0,7,12");
        list->AddRow({QString(), QStringLiteral("TABLES")});
        list->AddRow({QString(), QStringLiteral("Select"), QStringLiteral("Select_priv")});
        window.show();
        list->setCellTag(0, 0, QStringLiteral("inactive"));
        const QPoint box = list->visualRect(list->model()->index(1, 0)).topLeft() + QPoint(12, 9);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, box);
        QCOMPARE(list->Cell(1, 0), QStringLiteral("1"));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, box - QPoint(0, 18));
        QCOMPARE(list->Cell(0, 0), QString());
    }

    void clickClosesTheValueWindow() {
        FieldList f;
        crossplatpopupwindow* w = crossplatpopupwindow::instance();
        w->show();
        QPointer<crossplatpopupwindow> guard(w);
        f.click(0, 0);
        QVERIFY(guard.isNull() || !guard->isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(guard.isNull());
    }

    void tabWalksThroughARow() {
        FieldList f;
        const int r = 2;
        QSignalSpy boxes(f.list, &popuplistbox::checkboxchanged);
        f.list->setListIndex(r);
        f.list->editrow = r;
        f.list->editcol = 0;
        f.useeditcell(r, 0);
        QVERIFY(f.edit->hasFocus());

        f.key(f.edit, Qt::Key_Tab);  // Field -> Type: the value window opens, the edit cell hides
        QVERIFY(f.edit->isHidden());
        crossplatpopupwindow* w = crossplatpopupwindow::openwindow();
        QVERIFY(w && w->isVisible());
        QCOMPARE(w->list.size(), 30);
        QCOMPARE(w->mydaughterrow, r);
        QCOMPARE(w->mydaughtercolumn, 1);
        QCOMPARE(w->listindex, 0);
        QVERIFY(f.list->hasFocus());  // the keyboard stays with the list
        QCOMPARE(f.list->editcol, 1);

        f.key(f.list, Qt::Key_Tab);  // Type -> Length, handed to the page
        QVERIFY(!crossplatpopupwindow::openwindow());
        QCOMPARE(f.list->Cell(r, 1), QStringLiteral("int"));
        QCOMPARE(f.moved.last(), (QList<QVariant>{r, 1, 2}));
        QVERIFY(f.edit->isVisible());
        QCOMPARE(f.edit->parentcolumn, 2);

        f.key(f.edit, Qt::Key_Tab);  // Length -> Unsigned, a check box
        QCOMPARE(f.list->editcol, 3);
        QVERIFY(f.list->hasFocus());
        f.key(f.list, Qt::Key_Right);
        QCOMPARE(f.list->Cell(r, 3), QStringLiteral("1"));
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.first(), (QList<QVariant>{r, 3, QStringLiteral("1")}));

        f.key(f.list, Qt::Key_Tab);
        QCOMPARE(f.list->editcol, 4);
        f.key(f.list, Qt::Key_Tab);
        QCOMPARE(f.list->editcol, 5);
        f.key(f.list, Qt::Key_Tab);  // Null window
        QCOMPARE(f.list->editcol, 6);
        QVERIFY(crossplatpopupwindow::openwindow());
        QCOMPARE(crossplatpopupwindow::openwindow()->list, (QStringList{QStringLiteral("YES"), QStringLiteral("NO")}));

        f.key(f.list, Qt::Key_Tab);  // Key is skipped by the page, Default edited
        QCOMPARE(f.list->editcol, 8);
        QCOMPARE(f.moved.size(), 3);
        QCOMPARE(f.moved.at(1), (QList<QVariant>{r, 6, 7}));
        QCOMPARE(f.moved.at(2), (QList<QVariant>{r, 6, 8}));  // the arguments travel on unchanged
        QVERIFY(f.edit->isVisible());
        QCOMPARE(f.edit->parentcolumn, 8);

        f.key(f.edit, Qt::Key_Tab);  // Extra window
        QCOMPARE(f.list->editcol, 9);
        QVERIFY(crossplatpopupwindow::openwindow());
        f.key(f.list, Qt::Key_Tab);  // the row ends
        QVERIFY(!crossplatpopupwindow::openwindow());
        QCOMPARE(f.list->editrow, -1);
        QCOMPARE(f.list->editcol, -1);
        QCOMPARE(f.list->ListIndex(), -1);
        QVERIFY(!QApplication::focusWidget());
    }

    void inactiveBoxesAreSkipped() {
        FieldList f;
        for (int c : {3, 4, 5}) f.list->setCellTag(1, c, QStringLiteral("INACTIVE"));
        f.list->editrow = 1;
        f.list->editcol = 2;
        f.list->movetonextcell(1, 2);
        QCOMPARE(f.list->editcol, 6);
        QVERIFY(crossplatpopupwindow::openwindow());
        // The last column inactive too: the row ends.
        FieldList g;
        g.list->setColumnCount(10);
        g.list->editrow = 0;
        g.list->editcol = 4;
        g.list->setCellTag(0, 5, QStringLiteral("inactive"));
        g.list->rpcolumntype = {3, 1, 3, 2, 2, 2, 2, 2, 2, 2};
        for (int c = 6; c < 10; ++c) g.list->setCellTag(0, c, QStringLiteral("inactive"));
        g.list->movetonextcell(0, 4);
        QCOMPARE(g.list->editrow, -1);
        QCOMPARE(g.list->editcol, -1);
    }

    void valueWindowKeysThroughTheList() {
        FieldList f;
        QSignalSpy changes(f.list, &popuplistbox::popupchanged);
        f.list->editrow = 1;
        f.list->editcol = 5;
        f.list->setFocus();
        f.list->movetonextcell(1, 5);  // opens Null
        crossplatpopupwindow* w = crossplatpopupwindow::openwindow();
        QVERIFY(w);
        QVERIFY(f.list->Event_KeyDown(popuplist::kDownKey));
        QCOMPARE(w->listindex, 1);
        f.key(f.list, Qt::Key_Down);
        QCOMPARE(w->listindex, 0);
        f.key(f.list, Qt::Key_Up);
        QCOMPARE(w->listindex, 1);
        // Escape does nothing; Return takes NO and is not consumed.
        f.key(f.list, Qt::Key_Escape);
        QVERIFY(crossplatpopupwindow::openwindow());
        QVERIFY(!f.list->Event_KeyDown(popuplist::kReturnKey));
        QCOMPARE(f.list->Cell(1, 6), QStringLiteral("NO"));
        QCOMPARE(changes.count(), 1);
        QCOMPARE(changes.first(), (QList<QVariant>{1, 6, QStringLiteral("NO")}));
        QVERIFY(!crossplatpopupwindow::openwindow());
        QCOMPARE(f.list->editcol, 6);

        // Extra: Return on "None" writes the empty text.
        f.list->editcol = 8;
        f.list->movetonextcell(1, 8);
        QVERIFY(crossplatpopupwindow::openwindow());
        f.key(f.list, Qt::Key_Enter);
        QCOMPARE(f.list->Cell(1, 9), QString());
        QCOMPARE(changes.last(), (QList<QVariant>{1, 9, QString()}));

        // Type: letters jump; a Tab closes without taking the highlighted value.
        f.list->editcol = 0;
        f.list->movetonextcell(1, 0);
        w = crossplatpopupwindow::openwindow();
        QVERIFY(w);
        QTest::keyClicks(f.list, QStringLiteral("tE"));
        QCOMPARE(w->list.at(w->listindex), QStringLiteral("text"));
        f.key(f.list, Qt::Key_Tab);
        QCOMPARE(f.list->Cell(1, 1), QStringLiteral("int"));
        QCOMPARE(changes.count(), 2);
    }

    void keysWithoutAValueWindow() {
        FieldList f;
        f.list->setFocus();
        f.list->setListIndex(1);
        // A letter is consumed and changes nothing.
        f.list->editrow = 1;
        f.list->editcol = 1;
        QVERIFY(f.list->Event_KeyDown(QStringLiteral("x")));
        QCOMPARE(f.list->ListIndex(), 1);
        // While a cell is edited, Up and Down are consumed: the selection does not move.
        f.key(f.list, Qt::Key_Down);
        QCOMPARE(f.list->ListIndex(), 1);
        // Left and right on a popup or text column change nothing; on an inactive box nothing.
        const QStringList before = {f.list->Cell(1, 1), f.list->Cell(1, 0)};
        f.key(f.list, Qt::Key_Right);
        f.list->editcol = 0;
        f.key(f.list, Qt::Key_Left);
        QCOMPARE((QStringList{f.list->Cell(1, 1), f.list->Cell(1, 0)}), before);
        f.list->editcol = 3;
        f.list->setCellTag(1, 3, QStringLiteral("inactive"));
        f.key(f.list, Qt::Key_Right);
        QCOMPARE(f.list->Cell(1, 3), QStringLiteral("0"));
        f.list->setCellTag(1, 3, QString());
        f.list->setCell(1, 3, QStringLiteral("-1"));
        f.key(f.list, Qt::Key_Left);
        QCOMPARE(f.list->Cell(1, 3), QStringLiteral("1"));
        // Return ends the editing: editrow -1, editcol kept, no row selected.
        QVERIFY(!f.list->Event_KeyDown(popuplist::kReturnKey));
        QCOMPARE(f.list->editrow, -1);
        QCOMPARE(f.list->editcol, 3);
        QCOMPARE(f.list->ListIndex(), -1);
        // No edited cell: Up and Down move the selection, arrows toggle nothing.
        f.list->setFocus();
        f.list->setListIndex(1);
        f.key(f.list, Qt::Key_Down);
        QCOMPARE(f.list->ListIndex(), 2);
        f.key(f.list, Qt::Key_Right);
        // Tab with no edited cell is consumed and keeps the focus on the list.
        f.key(f.list, Qt::Key_Tab);
        QVERIFY(f.list->hasFocus());
    }

    void editCellKeys() {
        FieldList f;
        f.list->setListIndex(0);
        f.list->editrow = 0;
        f.list->editcol = 0;
        f.useeditcell(0, 0);
        QSignalSpy returns(f.edit, &QLineEdit::returnPressed);
        f.key(f.edit, Qt::Key_Return);
        QCOMPARE(returns.count(), 1);  // not consumed: the field's own handling follows
        QCOMPARE(f.list->editrow, -1);
        QCOMPARE(f.list->editcol, -1);
        QCOMPARE(f.list->ListIndex(), -1);
        QVERIFY(!f.edit->hasFocus());
        // Tab with no edited cell only hides the edit cell, and is consumed.
        f.useeditcell(0, 0);
        QVERIFY(f.edit->Event_KeyDown(popuplist::kTabKey));
        QVERIFY(f.edit->isHidden());
        QVERIFY(!crossplatpopupwindow::openwindow());
        // Other keys are typing.
        f.useeditcell(0, 0);
        f.edit->clear();
        QTest::keyClicks(f.edit, QStringLiteral("ab c"));
        QCOMPARE(f.edit->text(), QStringLiteral("ab c"));
    }

    void valueWindowPlacedAtTheCell() {
        FieldList f;
        f.window.move(50, 60);
        QCursor::setPos(400, 100);
        f.list->editrow = 1;
        f.list->editcol = 5;
        f.list->movetonextcell(1, 5);
        crossplatpopupwindow* w = crossplatpopupwindow::openwindow();
        QVERIFY(w);
        const QRect cell = f.list->visualRect(f.list->model()->index(1, 6));
        const QPoint cellOnScreen = f.list->viewport()->mapToGlobal(cell.topLeft());
        QCOMPARE(w->height(), 30);
        QCOMPARE(w->width(), 97);  // the column's 100 pixels less 3
        QCOMPARE(w->x(), cellOnScreen.x() + 2);
        QCOMPARE(w->y(), cellOnScreen.y() + cell.height());  // hanging from the row
        QVERIFY(w->ScrollBar1()->isHidden());
        QVERIFY(w->windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(w->windowFlags() & Qt::WindowDoesNotAcceptFocus);
        QCOMPARE(w->windowType(), Qt::Tool);
        QVERIFY(w->testAttribute(Qt::WA_ShowWithoutActivating));
        // With the pointer at the bottom of the screen it opens above, covering the row.
        crossplatpopupwindow::closeall();
        QCursor::setPos(400, f.list->screen()->geometry().height() - 10);
        f.list->popmypopupwindow(1, 6);
        QVERIFY(crossplatpopupwindow::openwindow());
        QCOMPARE(crossplatpopupwindow::openwindow()->y(), cellOnScreen.y() + cell.height() - 30);
        // A text or check-box column opens nothing.
        crossplatpopupwindow::closeall();
        f.list->popmypopupwindow(1, 3);
        f.list->popmypopupwindow(1, 0);
        QVERIFY(!crossplatpopupwindow::openwindow());
    }

    void ownerSuppliesTheValues() {
        FieldList f;
        f.list->conditionalpopuplistrequested = [&f](int row, int column) {
            if (column != 9) return false;
            f.list->currentconditionallist = {QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("gamma")};
            return row == 1;
        };
        f.list->popmypopupwindow(1, 9);
        QVERIFY(crossplatpopupwindow::openwindow());
        QCOMPARE(crossplatpopupwindow::openwindow()->list.size(), 3);
        QCOMPARE(crossplatpopupwindow::openwindow()->height(), 45);
        MenuAnswer answer;
        answerNextMenu(&answer, QStringLiteral("beta"));
        f.click(1, 9, 95);
        QCOMPARE(answer.entries, (QStringList{"alpha", "beta", "gamma"}));
        QCOMPARE(f.list->Cell(1, 9), QStringLiteral("beta"));
    }

    void painting() {
        FieldList f;
        f.list->setListIndex(1);
        f.list->editrow = 1;
        f.list->editcol = 6;
        f.list->setCell(0, 3, QStringLiteral("1"));
        QImage shot = f.list->viewport()->grab().toImage();
        if (!qEnvironmentVariableIsEmpty("VARO_GRAB_DIR"))
            f.list->grab().save(qEnvironmentVariable("VARO_GRAB_DIR") + QStringLiteral("/popuplistbox.png"));
        auto cellPoint = [&](int row, int column, int x, int y) { return f.at(row, column, x, y); };
        // Striped rows: 0 and 2 in the alternate colour, 3 white behind; row 1 is selected.
        QCOMPARE(pixel(shot, cellPoint(0, 0, 60, 2)), 0xEDF3FEu);
        QCOMPARE(pixel(shot, cellPoint(2, 7, 20, 2)), 0xEDF3FEu);
        QCOMPARE(pixel(shot, cellPoint(1, 0, 60, 2)), QRgb(kSelectionFill));
        // The edited popup cell of the selected row: a white face in a 1-pixel selection frame,
        // its arrows in the arrow colour; another popup cell of the row has white arrows.
        QCOMPARE(pixel(shot, cellPoint(1, 6, 0, 0)), QRgb(kSelectionFill));
        QCOMPARE(pixel(shot, cellPoint(1, 6, 50, 1)), 0xFFFFFFu);
        QCOMPARE(pixel(shot, cellPoint(1, 6, 92, 7)), 0x585870u);
        QCOMPARE(pixel(shot, cellPoint(1, 9, 92, 7)), 0xFFFFFFu);
        QCOMPARE(pixel(shot, cellPoint(0, 9, 92, 7)), 0x585870u);
        // A checked box shows a face of its own in the middle of the cell.
        QVERIFY(pixel(shot, cellPoint(0, 3, 20, 10)) != 0xEDF3FEu);

        // In an inactive window the arrows of unselected rows turn grey.
        f.window.iaminactive = true;
        shot = f.list->viewport()->grab().toImage();
        QCOMPARE(pixel(shot, cellPoint(0, 9, 92, 7)), 0x848484u);
        QCOMPARE(pixel(shot, cellPoint(1, 6, 92, 7)), 0x585870u);

        // The popup button drawn from pictures: with rows 20 high it starts at top 2, its first
        // line &h7F7F7F and its last &hC6C6C6.
        f.window.iaminactive = false;
        f.list->useminiarrowsforpopup = false;
        shot = f.list->viewport()->grab().toImage();
        if (!qEnvironmentVariableIsEmpty("VARO_GRAB_DIR"))
            f.list->grab().save(qEnvironmentVariable("VARO_GRAB_DIR") + QStringLiteral("/popuplistbox-buttons.png"));
        QCOMPARE(pixel(shot, cellPoint(0, 9, 50, 2)), 0x7F7F7Fu);
        QCOMPARE(pixel(shot, cellPoint(0, 9, 50, 17)), 0xC6C6C6u);
        QCOMPARE(pixel(shot, cellPoint(0, 9, 50, 16)), 0x424242u);
    }

    void paintingBeforeOpeningAndInNarrowCells() {
        FieldList f(false);
        f.window.setAttribute(Qt::WA_DontShowOnScreen);
        QImage before = f.list->viewport()->grab().toImage();
        QVERIFY(!f.list->iamopen);
        QVERIFY(pixel(before, f.at(0, 0, 60, 2)) != 0xEDF3FEu);
        f.window.show();
        // A popup cell narrower than any text paints within itself, with either kind of arrow:
        // its text changes no pixel outside the cell.
        f.list->setColumnWidths(QStringLiteral("100,5,60,40,40,40,100,40,100,8"));
        const QRect narrow = f.list->visualRect(f.list->model()->index(0, 1));
        QCOMPARE(narrow.width(), 5);
        for (const bool mini : {false, true}) {
            f.list->useminiarrowsforpopup = mini;
            f.list->setCell(0, 1, QString());
            const QImage without = f.list->viewport()->grab().toImage();
            f.list->setCell(0, 1, QStringLiteral("mediumtext"));
            const QImage with = f.list->viewport()->grab().toImage();
            QCOMPARE(with.size(), without.size());
            for (int y = 0; y < with.height(); ++y)
                for (int x = 0; x < with.width(); ++x)
                    if (!narrow.contains(x, y) && with.pixel(x, y) != without.pixel(x, y))
                        QFAIL(qPrintable(QStringLiteral("the narrow cell's text reaches (%1, %2), outside %3,%4 %5x%6 (mini arrows: %7)")
                                             .arg(x).arg(y).arg(narrow.x()).arg(narrow.y()).arg(narrow.width()).arg(narrow.height()).arg(mini)));
        }
    }

    void aFaultIsToldOnce() {
        QStringList told;
        const test::PresenterScope telling({[&told](const QString& m, QWidget*) { told << m; }, [] {}});
        for (int i = 0; i < 3; ++i) reportonce(QStringLiteral("test fault"), [] { MsgBox(QStringLiteral("told")); });
        QVERIFY(told.isEmpty());  // not inside the paint that found it
        QCoreApplication::processEvents();
        QCOMPARE(told, QStringList{QStringLiteral("told")});
        reportonce(QStringLiteral("test fault"), [] { MsgBox(QStringLiteral("told")); });
        QCoreApplication::processEvents();
        QCOMPARE(told.size(), 1);
        // Painting a list many times with its pictures in place tells nothing.
        FieldList f;
        for (int i = 0; i < 3; ++i) (void)f.list->viewport()->grab();
        QCoreApplication::processEvents();
        QCOMPARE(told.size(), 1);
    }
};

QTEST_MAIN(PopupListBoxTest)
#include "qtest_popuplistbox.moc"
