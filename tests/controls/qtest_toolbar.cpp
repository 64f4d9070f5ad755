// The main window's toolbar: its ten items in order, what each carries, how they sit, and the
// signals the window handles.
#include "controls/ui/toolbar1.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

using namespace varo;

// Qt Test runs the private slots one after another, and each builds its own toolbar, so clicks,
// menus and checked buttons do not carry over between tests.
class ToolbarTest : public QObject {
    Q_OBJECT

private slots:
    void tenItemsInOrder() {
        Toolbar1 bar;
        const struct {
            const char* name;
            int style;
            const char* caption;
            bool icon;
        } expected[] = {
            {"ToolItem2", 3, "Select Database", true},  {"ToolItem7", 5, "Untitled", false},
            {"ToolItem3", 5, "Untitled", false},        {"ContentButton", 2, "Content", true},
            {"CustomQueryButton", 2, "Custom Query", true}, {"StructureButton", 2, "Structure", true},
            {"UsersButton", 2, " Users ", true},        {"RelationshipsButton", 2, "Relationships", true},
            {"ToolItem4", 6, "Untitled", false},        {"ToolItem5", 0, "", false},
        };
        const QList<ToolButton*> items = bar.items();
        // QCOMPARE leaves the slot when it fails, so the loop below indexes the lists only when
        // both hold ten entries.
        QCOMPARE(items.size(), 10);
        // The toolbar holds them in this order too.
        QList<QWidget*> inBar;
        for (QAction* a : bar.actions()) inBar << bar.widgetForAction(a);
        QCOMPARE(inBar.size(), 10);
        for (int i = 0; i < 10; ++i) {
            const auto& e = expected[i];
            ToolButton* item = items[i];
            // Compares pointers, so the bar must hold the very object that items() lists at that
            // place, not another with the same name.
            QCOMPARE(inBar[i], item);
            QCOMPARE(item->objectName(), QString::fromLatin1(e.name));
            QCOMPARE(item->style(), e.style);
            QCOMPARE(item->text(), QString::fromLatin1(e.caption));
            QVERIFY(item->isEnabled());
            QVERIFY(item->helpTag().isEmpty());
            QCOMPARE(!item->icon().isNull(), e.icon);
            // ToolItem2, style 3, has an icon but must not be checkable; the style 2 rows must be.
            QCOMPARE(item->isCheckable(), e.style == 2);
        }
        // The lookup ignores case, and a name that matches no item gives null.
        QCOMPARE(bar.item(QStringLiteral("contentbutton")), bar.ContentButton);
        QCOMPARE(bar.item(QStringLiteral("TOOLITEM5")), bar.ToolItem5);
        QVERIFY(!bar.item(QStringLiteral("nothing")));
    }

    void pageButtonsSitTogetherAndTheBlankButtonAtTheFarEnd() {
        QMainWindow window;
        window.resize(850, 300);
        auto* bar = new Toolbar1(&window);
        window.addToolBar(bar);
        window.show();
        // Positions mean something only once the window is shown and laid out, so this wait comes
        // before the first comparison.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // QRect::right() is x + width - 1: an item at 0 and 100 wide ends at 99, so a neighbour
        // starting at 100 passes the strict comparison.
        const auto right = [](QWidget* w) { return w->geometry().right(); };
        QVERIFY(right(bar->ToolItem2) < bar->ContentButton->x());
        const QList<ToolButton*> pages{bar->ContentButton, bar->CustomQueryButton, bar->StructureButton, bar->UsersButton,
                                       bar->RelationshipsButton};
        for (int i = 1; i < pages.size(); ++i) QVERIFY(pages[i]->x() > pages[i - 1]->x());
        QVERIFY(bar->ToolItem4->width() > 100);  // the flexible space takes the rest
        QVERIFY(bar->ToolItem5->x() > right(bar->RelationshipsButton) + 100);
        QVERIFY(bar->width() - right(bar->ToolItem5) < 30);
        // Icons keep their own size: the database button's picture is wide.
        QCOMPARE(bar->ToolItem2->iconSize(), QSize(150, 32));
        QCOMPARE(bar->ContentButton->iconSize(), QSize(32, 32));
        const QString folder = qEnvironmentVariable("VARO_GRAB_DIR");
        if (!folder.isEmpty()) window.grab(QRect(0, 0, 850, 90)).save(folder + QStringLiteral("/toolbar.png"));
    }

    void clicksAndMenuChoicesReachTheWindow() {
        Toolbar1 bar;
        QList<QString> clicked;
        connect(&bar, &Toolbar1::Action, [&](ToolButton* item) { clicked << item->objectName(); });
        bar.StructureButton->click();
        bar.ToolItem5->click();
        QTest::mouseClick(bar.ToolItem7, Qt::LeftButton);  // a space: nothing
        // The whole list is compared, so a click reported twice, out of order or by the space
        // fails here.
        QCOMPARE(clicked, (QList<QString>{QStringLiteral("StructureButton"), QStringLiteral("ToolItem5")}));
        QVERIFY(bar.StructureButton->isChecked());  // a page button stays pushed

        // The database menu, filled by the window.
        auto* menu = new QMenu(bar.ToolItem2);
        menu->addAction(QStringLiteral("information_schema"));
        QAction* shop = menu->addAction(QStringLiteral("shop"));
        // The button is the menu's parent, so the menu is deleted along with it.
        bar.ToolItem2->setMenu(menu);
        QSignalSpy chosen(&bar, &Toolbar1::DropDownMenuAction);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        // showMenu() does not return until the menu closes, so the key presses must be queued
        // before it; the timer then fires inside the menu's own event loop. A failing QVERIFY2
        // leaves only the lambda, not the test.
        QTimer::singleShot(0, [] {
            auto* open = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY2(open, "the database menu did not open");
            // The first Down lands on information_schema, the second on shop, and Return picks it.
            QTest::keyClick(open, Qt::Key_Down);
            QTest::keyClick(open, Qt::Key_Down);
            QTest::keyClick(open, Qt::Key_Return);
        });
        bar.ToolItem2->showMenu();
        QCOMPARE(chosen.count(), 1);
        QCOMPARE(chosen.first().at(0).value<ToolButton*>(), bar.ToolItem2);
        QCOMPARE(chosen.first().at(1).value<QAction*>(), shop);
    }
};

// Makes the QApplication that widgets need, then runs the slots.
QTEST_MAIN(ToolbarTest)
#include "qtest_toolbar.moc"
