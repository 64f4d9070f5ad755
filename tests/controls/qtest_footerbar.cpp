// The footer-bar item as a window sees it: its events from clicks, toggles, popup menus and
// drags, and how each kind draws itself in each state, down to the pixel where it counts. Also
// that a picture missing from the Resources folder is reported once, not at every paint.
#include "shell/application.h"
#include "app/ui/resources.h"
#include "controls/ui/drawnpicture.h"
#include "controls/ui/footerbarcanvas.h"
#include "platform/ui/messagebox.h"
#include "support/shown.h"
#include "drawnmouse.h"

#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <functional>

using namespace varo;
using namespace varo::test;

namespace {

// Runs step on the popup menu that the press opens, from inside its modal show.
void onMenu(const std::function<void(QMenu*)>& step) {
    QTimer::singleShot(0, [step] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY2(menu, "no popup menu was shown");
        step(menu);
    });
}

// The item drawn into a picture that starts magenta, so what it leaves alone shows.
QImage drawn(const FooterBarCanvas& item, const FooterBarPictures& pictures = FooterBarPictures::fromResources()) {
    QImage out(item.size(), QImage::Format_ARGB32);
    out.fill(Qt::magenta);
    QPainter g(&out);
    paintFooterBar(g, item, pictures);
    return out;
}

QRgb pixel(const QImage& i, int x, int y) { return i.pixel(x, y) | 0xFF000000u; }

// The grey value a pixel of grey g takes under a shade that lets (255 - alpha)/255 through.
int shaded(int g, int alpha) { return g * (255 - alpha) / 255; }

bool near(QRgb actual, QRgb expected, int slack = 2) {
    return std::abs(qRed(actual) - qRed(expected)) <= slack && std::abs(qGreen(actual) - qGreen(expected)) <= slack &&
           std::abs(qBlue(actual) - qBlue(expected)) <= slack;
}

// The darkest grey in a rectangle of the picture.
int darkest(const QImage& i, const QRect& r) {
    int least = 255;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) least = std::min(least, qGray(i.pixel(x, y)));
    return least;
}

void saveGrab(QWidget* w, const QString& name) {
    const QString folder = qEnvironmentVariable("VARO_GRAB_DIR");
    if (!folder.isEmpty()) w->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

QImage solid(QSize size, QColor color) {
    QImage i(size, QImage::Format_ARGB32);
    i.fill(color);
    return i;
}

} // namespace

class FooterBarTest : public QObject {
    Q_OBJECT

private slots:
    void buttonRaisesActionOnceOnRelease() {
        FooterBarCanvas item;
        item.resize(52, 24);
        item.Event_Open();
        QSignalSpy action(&item, &FooterBarCanvas::Action);
        press(&item, {5, 5});
        QVERIFY(item.isPressed());
        QCOMPARE(action.count(), 0);
        // Released far outside the item: the release is still its own.
        release(&item, {500, -40});
        QCOMPARE(action.count(), 1);
        QVERIFY(!item.isPressed());
        // A release without a press of its own raises nothing.
        release(&item, {5, 5});
        QCOMPARE(action.count(), 1);
    }

    void toggleFlipsBeforeTheHandlerRuns() {
        FooterBarCanvas cell;
        cell.type = FooterToggle;
        cell.text = QStringLiteral("0.00");
        cell.resize(60, 24);
        QList<qint32> seen;
        connect(&cell, &FooterBarCanvas::Action, [&] { seen << cell.state; });
        click(&cell);
        click(&cell);
        QCOMPARE(seen, (QList<qint32>{1, 0}));
    }

    void pushRaisesActionAndNothingElse() {
        FooterBarCanvas cell;
        cell.type = FooterToggle;
        QSignalSpy action(&cell, &FooterBarCanvas::Action);
        cell.push();
        QCOMPARE(action.count(), 1);
        QCOMPARE(cell.state, 0);
        QVERIFY(!cell.isPressed());
        FooterBarCanvas popup;
        popup.type = FooterPopup;
        QSignalSpy popupAction(&popup, &FooterBarCanvas::Action);
        popup.push();  // no menu: the test would hang on one
        QCOMPARE(popupAction.count(), 1);
    }

    void popupChoiceIsReportedAndNothingElseChanges() {
        FooterBarCanvas engine;
        engine.type = FooterPopup;
        engine.popupitems = QStringLiteral("MyISAM,ISAM,InnoDB,BDB");
        engine.listindex = 0;
        engine.text = QStringLiteral("MyISAM");
        engine.resize(120, 24);
        QSignalSpy opened(&engine, &FooterBarCanvas::Open);
        engine.Event_Open();
        QCOMPARE(opened.count(), 1);
        QCOMPARE(engine.listcount(), 4);
        QSignalSpy chosen(&engine, &FooterBarCanvas::ReceivedPopupSelection);
        QSignalSpy action(&engine, &FooterBarCanvas::Action);

        QStringList entries;
        onMenu([&](QMenu* menu) {
            for (QAction* a : menu->actions()) entries << a->text();
            QVERIFY(engine.isPressed());  // pressed while the menu is up
            QTest::keyClick(menu, Qt::Key_Down);
            QTest::keyClick(menu, Qt::Key_Down);
            QTest::keyClick(menu, Qt::Key_Return);
        });
        press(&engine, {10, 10});
        release(&engine, {10, 10});
        QCOMPARE(entries, (QStringList{QStringLiteral("MyISAM"), QStringLiteral("ISAM"), QStringLiteral("InnoDB"), QStringLiteral("BDB")}));
        QCOMPARE(chosen.count(), 1);
        QCOMPARE(chosen.first().first().toString(), QStringLiteral("ISAM"));
        QCOMPARE(action.count(), 0);
        QVERIFY(!engine.isPressed());
        QCOMPARE(engine.listindex, 0);
        QCOMPARE(engine.text, QStringLiteral("MyISAM"));

        // Dismissed: no event at all.
        onMenu([](QMenu* menu) { QTest::keyClick(menu, Qt::Key_Escape); });
        press(&engine, {10, 10});
        release(&engine, {10, 10});
        QCOMPARE(chosen.count(), 1);
        QCOMPARE(action.count(), 0);
        QVERIFY(!engine.isPressed());
    }

    void popupSeparatorsAndAmpersands() {
        FooterBarCanvas popup;
        popup.type = FooterPopup;
        popup.popupitems = QStringLiteral("UTF8,-,R&D");
        popup.Event_Open();
        QSignalSpy chosen(&popup, &FooterBarCanvas::ReceivedPopupSelection);
        int separators = 0;
        onMenu([&](QMenu* menu) {
            for (QAction* a : menu->actions()) separators += a->isSeparator() ? 1 : 0;
            QTest::keyClick(menu, Qt::Key_Up);  // wraps to the last entry
            QTest::keyClick(menu, Qt::Key_Return);
        });
        press(&popup, {3, 3});
        QCOMPARE(separators, 1);
        QCOMPARE(chosen.count(), 1);
        QCOMPARE(chosen.first().first().toString(), QStringLiteral("R&D"));
    }

    void popupWithoutEntriesShowsNoMenu() {
        FooterBarCanvas popup;
        popup.type = FooterPopup;
        popup.Event_Open();
        QSignalSpy chosen(&popup, &FooterBarCanvas::ReceivedPopupSelection);
        QSignalSpy action(&popup, &FooterBarCanvas::Action);
        click(&popup);
        QVERIFY(!QApplication::activePopupWidget());
        QVERIFY(!popup.isPressed());
        QCOMPARE(chosen.count() + action.count(), 0);
    }

    void splittersMoveThemselvesWithinTheirLimits() {
        QWidget page;
        page.resize(850, 600);
        auto* grip = new FooterBarCanvas(&page);
        grip->type = FooterSplitterUpDown;
        grip->mintop = 115;
        grip->maxtop = 319;
        grip->setGeometry(400, 195, 40, 24);
        QList<qint32> moved;
        connect(grip, &FooterBarCanvas::MovedSplitter, [&](qint32 d) { moved << d; });
        QSignalSpy action(grip, &FooterBarCanvas::Action);
        press(grip, {20, 12});
        drag(grip, {20, -88});  // 100 up in one step
        QCOMPARE(grip->y(), 115);
        drag(grip, {20, 22});  // the grab point moved with the item: 10 down
        QCOMPARE(grip->y(), 125);
        drag(grip, {20, 22 - 10});  // the press point: no step
        release(grip, {20, 12});
        QCOMPARE(moved, (QList<qint32>{0, 10}));
        QCOMPARE(action.count(), 1);  // the release after a drag is still an Action
        QCOMPARE(grip->x(), 400);

        auto* sideways = new FooterBarCanvas(&page);
        sideways->type = FooterSplitterSideways;
        sideways->minleft = 162;
        sideways->maxleft = 262;
        sideways->setGeometry(162, 500, 15, 24);
        QSignalSpy sideMoved(sideways, &FooterBarCanvas::MovedSplitter);
        press(sideways, {7, 12});
        drag(sideways, {-30, 12});
        QCOMPARE(sideways->x(), 162);
        QCOMPARE(sideMoved.count(), 0);
        drag(sideways, {157, 40});
        QCOMPARE(sideways->x(), 262);
        QCOMPARE(sideMoved.last().first().toInt(), 150);
        QCOMPARE(sideways->y(), 500);
        release(sideways, {0, 0});

        // Drags without a press of the item's own change nothing.
        auto* loose = new FooterBarCanvas(&page);
        loose->type = FooterSplitterSideways;
        loose->maxleft = 800;
        loose->setGeometry(100, 0, 15, 24);
        drag(loose, {60, 0});
        QCOMPARE(loose->x(), 100);
    }

    void formulaLimitsFollowTheWindowHeight() {
        QWidget window;
        window.resize(850, 621);
        auto* grip = new FooterBarCanvas(&window);
        grip->type = FooterSplitterUpDown;
        grip->topsbyformula = true;
        grip->mintopfromwintop = 400;
        grip->maxtopfromwinheight = 44;
        grip->setGeometry(0, 300, 20, 24);
        press(grip, {5, 5});
        drag(grip, {5, -500});
        QCOMPARE(grip->y(), 221);
        drag(grip, {5, 900});
        QCOMPARE(grip->y(), 577);
        release(grip, {5, 5});

        // In a page that starts 50 pixels down the window the limits keep their distance from
        // the window's bottom edge.
        auto* page = new QWidget(&window);
        page->setGeometry(0, 50, 850, 571);
        grip->setParent(page);
        grip->move(0, 300);
        press(grip, {5, 5});
        drag(grip, {5, 900});
        QCOMPARE(grip->y(), 527);
        QCOMPARE(grip->mapTo(&window, QPoint(0, 0)).y(), 577);
    }

    void rightEndItemsDoNotDrag() {
        QWidget page;
        auto* grip = new FooterBarCanvas(&page);
        grip->type = FooterSplitterSideways;
        grip->isrightend = true;
        grip->maxleft = 500;
        grip->setGeometry(100, 0, 15, 24);
        QSignalSpy moved(grip, &FooterBarCanvas::MovedSplitter);
        press(grip, {5, 5});
        drag(grip, {60, 5});
        release(grip, {60, 5});
        QCOMPARE(grip->x(), 100);
        QCOMPARE(moved.count(), 0);
    }

    // ---- Drawing -----------------------------------------------------------------------------

    void buttonDividersAndPressedShade() {
        const QImage* divider = footerdivider();
        const QImage* bg = footerbarbg();
        QVERIFY2(divider && bg, "the footer pictures are missing from the Resources folder");
        const QRgb dividerColour = divider->pixel(0, 12) | 0xFF000000u;

        FooterBarCanvas button;
        button.resize(40, 24);
        QImage plain = drawn(button);
        QCOMPARE(pixel(plain, 39, 12), dividerColour);
        QVERIFY(pixel(plain, 0, 12) != dividerColour || pixel(plain, 20, 12) == dividerColour);
        const QRgb inside = pixel(plain, 20, 12);

        button.isrightend = true;
        QCOMPARE(pixel(drawn(button), 39, 12), inside);

        // Pressed: the left divider appears and the whole item, right edge included, darkens
        // by 97/255.
        button.isrightend = false;
        button.setPressed(true);
        const QImage pressed = drawn(button);
        QVERIFY(near(pixel(pressed, 20, 12), qRgb(shaded(qRed(inside), 97), shaded(qGreen(inside), 97), shaded(qBlue(inside), 97))));
        const int d = qRed(dividerColour);
        QVERIFY(near(pixel(pressed, 39, 12), qRgb(shaded(d, 97), shaded(d, 97), shaded(d, 97))));
        QVERIFY(near(pixel(pressed, 0, 12), qRgb(shaded(d, 97), shaded(d, 97), shaded(d, 97))));

        // A disabled item that is pressed still shows the pressed look.
        button.setEnabled(false);
        QCOMPARE(pixel(drawn(button), 20, 12), pixel(pressed, 20, 12));
    }

    void iconReplacesTheCaptionAndMovesWhenPressed() {
        FooterBarCanvas button;
        button.resize(32, 24);
        button.icon = solid(QSize(16, 16), Qt::red);
        button.text = QStringLiteral("Never");
        QImage img = drawn(button);
        QCOMPARE(pixel(img, 8, 4), qRgb(255, 0, 0));
        QCOMPARE(pixel(img, 23, 19), qRgb(255, 0, 0));
        QVERIFY(pixel(img, 7, 4) != qRgb(255, 0, 0));
        // Nothing but the icon is dark: the caption is not drawn.
        QVERIFY(darkest(img, QRect(0, 0, 8, 24)) > 0x80);
        button.setPressed(true);
        img = drawn(button);
        QVERIFY(near(pixel(img, 9, 5), qRgb(shaded(255, 97), 0, 0)));
        QVERIFY(!near(pixel(img, 8, 4), qRgb(shaded(255, 97), 0, 0)));

        // A popup with an icon draws as a button with it: no field, no entry.
        FooterBarCanvas popup;
        popup.type = FooterPopup;
        popup.resize(32, 24);
        popup.icon = button.icon;
        popup.popuplist = {QStringLiteral("UTF8")};
        popup.listindex = 0;
        FooterBarCanvas iconButton;
        iconButton.resize(32, 24);
        iconButton.icon = button.icon;
        QCOMPARE(drawn(popup), drawn(iconButton));
    }

    void captionColoursByKindAndEnabledState() {
        // A large "H" has stems wide enough to show its colour unblended.
        const struct {
            qint32 type;
            bool enabled;
            int grey;
        } cases[] = {
            {FooterButton, true, 0x00}, {FooterButton, false, 0x94}, {FooterBar, true, 0x00},
            {FooterBar, false, 0x76},   {FooterToggle, false, 0x76},
        };
        for (const auto& c : cases) {
            FooterBarCanvas item;
            item.type = c.type;
            item.text = QStringLiteral("HH");
            item.textsize = 22;
            item.resize(80, 24);
            item.setEnabled(c.enabled);
            QCOMPARE(darkest(drawn(item), QRect(2, 2, 76, 20)), c.grey);
        }
        // The button's light copy lies one pixel below its caption.
        FooterBarCanvas button;
        button.text = QStringLiteral("HH");
        button.textsize = 11;
        button.resize(80, 24);
        const QImage img = drawn(button);
        // Below the caption's lowest row lies a row of its light copy, lighter than the bar.
        int lowestDark = -1, lowestLight = -1;
        for (int y = 3; y < 23; ++y)
            for (int x = 2; x < 78; ++x) {
                if (qGray(img.pixel(x, y)) < 0x40) lowestDark = y;
                if (qGray(img.pixel(x, y)) < 0x40 && qGray(img.pixel(x, y + 1)) >= qGray(img.pixel(1, y + 1)) + 0x10)
                    lowestLight = std::max(lowestLight, y + 1);
            }
        QCOMPARE(lowestLight, lowestDark + 1);
        QVERIFY(lowestDark <= 14);  // the caption stands on its baseline at 15
    }

    void popupFieldShowsOnlyAnEntryThatFits() {
        FooterBarCanvas popup;
        popup.type = FooterPopup;
        popup.resize(179, 24);
        popup.popuplist = {QStringLiteral("UTF8"), QString(60, QLatin1Char('W'))};
        const QRect textArea(15, 5, 130, 14);
        popup.listindex = -1;
        const int empty = darkest(drawn(popup), textArea);
        QVERIFY(empty > 0x90);
        popup.listindex = 0;
        QVERIFY(darkest(drawn(popup), textArea) < 0x40);
        popup.listindex = 1;  // far too wide: left out, not cut
        QCOMPARE(darkest(drawn(popup), textArea), empty);
        popup.listindex = 2;  // past the end
        QCOMPARE(darkest(drawn(popup), textArea), empty);
        // The field's corners are cut round: its top-left pixel shows the bar behind it.
        popup.listindex = 0;
        const QImage img = drawn(popup);
        FooterBarCanvas bar;
        bar.type = FooterBar;
        bar.resize(179, 24);
        QCOMPARE(pixel(img, 5, 3), pixel(drawn(bar), 5, 3));
        // Disabled, the entry stays black.
        popup.setEnabled(false);
        QVERIFY(darkest(drawn(popup), textArea) < 0x40);
        // Pressed, only the field darkens; the bar beside it does not.
        popup.setEnabled(true);
        popup.setPressed(true);
        const QImage pressed = drawn(popup);
        QCOMPARE(pixel(pressed, 2, 12), pixel(img, 2, 12));
        QVERIFY(qGray(pressed.pixel(90, 12)) < qGray(img.pixel(90, 12)) - 40);
    }

    void splitterGripsAndToggleLooks() {
        FooterBarCanvas upDown;
        upDown.type = FooterSplitterUpDown;
        upDown.resize(423, 24);
        QImage img = drawn(upDown);
        for (int y : {9, 12, 15}) {
            QCOMPARE(pixel(img, 206, y), qRgb(0x5E, 0x5E, 0x5E));
            QCOMPARE(pixel(img, 216, y), qRgb(0x5E, 0x5E, 0x5E));
            QVERIFY(pixel(img, 205, y) != qRgb(0x5E, 0x5E, 0x5E));
            QVERIFY(pixel(img, 217, y) != qRgb(0x5E, 0x5E, 0x5E));
        }
        upDown.setPressed(true);
        QCOMPARE(drawn(upDown), img);  // pressed changes nothing

        FooterBarCanvas sideways;
        sideways.type = FooterSplitterSideways;
        sideways.resize(15, 24);
        img = drawn(sideways);
        for (int x : {5, 7, 9}) {
            QCOMPARE(pixel(img, x, 8), qRgb(0x63, 0x63, 0x63));
            QCOMPARE(pixel(img, x, 16), qRgb(0x63, 0x63, 0x63));
            QVERIFY(pixel(img, x, 17) != qRgb(0x63, 0x63, 0x63));
        }

        // A toggle cell that is on: sunken edges under the on shade (60/255), the right divider
        // over it all.
        FooterBarCanvas cell;
        cell.type = FooterToggle;
        cell.resize(60, 24);
        const QImage off = drawn(cell);
        cell.state = 1;
        img = drawn(cell);
        QVERIFY(near(pixel(img, 0, 12), qRgb(shaded(0x75, 60), shaded(0x75, 60), shaded(0x75, 60))));
        QVERIFY(near(pixel(img, 20, 23), qRgb(shaded(0xA2, 60), shaded(0xA2, 60), shaded(0xA2, 60))));
        QCOMPARE(pixel(img, 59, 12), pixel(off, 59, 12));
        // Pressed while on: the pressed look alone.
        cell.setPressed(true);
        const QImage pressedOn = drawn(cell);
        cell.state = 0;
        QCOMPARE(drawn(cell), pressedOn);

        // A type outside 0 to 5 draws nothing.
        FooterBarCanvas odd;
        odd.type = 9;
        odd.resize(30, 24);
        const QImage none = drawn(odd);
        QCOMPARE(pixel(none, 15, 12), qRgb(255, 0, 255));
    }

    void missingPicturesAreStoodInForAndReportedOnce() {
        QCoreApplication::processEvents();  // reports due from earlier paints
        ShownInScope shown;
        FooterBarCanvas button;
        button.text = QStringLiteral("Add");
        button.resize(40, 24);
        FooterBarPictures none;  // every picture missing
        for (int i = 0; i < 3; ++i) {
            const QImage img = drawn(button, none);
            QVERIFY(pixel(img, 20, 3) != qRgb(255, 0, 255));  // a stand-in background
        }
        FooterBarCanvas popup;
        popup.type = FooterPopup;
        popup.popuplist = {QStringLiteral("UTF8")};
        popup.listindex = 0;
        popup.resize(120, 24);
        QVERIFY(darkest(drawn(popup, none), QRect(15, 5, 60, 14)) < 0x40);

        // The first call for a name reports, from the event loop after the paint; later calls and
        // later paints stay silent.
        for (int i = 0; i < 5; ++i) QVERIFY(!needPicture(nullptr, "a picture nobody drew"));
        QCOMPARE(shown.messages.size(), 0);
        QCoreApplication::processEvents();
        QCOMPARE(shown.messages, QStringList{QStringLiteral("There has been a nil object exception")});
        QCOMPARE(shown.beeps, 1);
        needPicture(nullptr, "a picture nobody drew");
        QCoreApplication::processEvents();
        QCOMPARE(shown.messages.size(), 1);
        const QImage here = solid(QSize(2, 2), Qt::red);
        QCOMPARE(needPicture(&here, "present"), &here);
    }

    void gallery() {
        // Every kind side by side in a strip, the way a footer shows them; saved for a look when
        // VARO_GRAB_DIR is set.
        QWidget strip;
        strip.resize(620, 24 * 3);
        int x = 0;
        const auto add = [&](int row, qint32 type, int width, const QString& text, auto&& setup) {
            auto* item = new FooterBarCanvas(&strip);
            item->type = type;
            item->text = text;
            item->setGeometry(x, row * 24, width, 24);
            setup(*item);
            item->Event_Open();
            x += width;
            return item;
        };
        const auto nothing = [](FooterBarCanvas&) {};
        add(0, FooterButton, 60, QStringLiteral("Run Query"), nothing);
        add(0, FooterButton, 32, QString(), [](FooterBarCanvas& i) { i.icon = footeraddrecord() ? *footeraddrecord() : QImage(); });
        add(0, FooterButton, 32, QString(), [](FooterBarCanvas& i) {
            i.icon = footerdeleterecord() ? *footerdeleterecord() : QImage();
            i.setPressed(true);
        });
        add(0, FooterPopup, 179, QString(), [](FooterBarCanvas& i) {
            i.popupitems = QStringLiteral("UTF8,-,Win Latin 1");
            i.listindex = 0;
        });
        add(0, FooterBar, 120, QStringLiteral("Affected Rows"), nothing);
        add(0, FooterToggle, 50, QStringLiteral("0.00"), [](FooterBarCanvas& i) {
            i.state = 1;
            i.textsize = 10;
        });
        add(0, FooterSplitterSideways, 15, QString(), nothing);
        add(0, FooterBar, 620 - x, QString(), [](FooterBarCanvas& i) { i.isrightend = true; });
        x = 0;
        add(1, FooterButton, 60, QStringLiteral("Pressed"), [](FooterBarCanvas& i) { i.setPressed(true); });
        add(1, FooterButton, 60, QStringLiteral("Disabled"), [](FooterBarCanvas& i) { i.setEnabled(false); });
        add(1, FooterPopup, 179, QString(), [](FooterBarCanvas& i) {
            i.popupitems = QStringLiteral("MyISAM,ISAM");
            i.listindex = 0;
            i.setPressed(true);
        });
        add(1, FooterToggle, 50, QStringLiteral("0.00"), [](FooterBarCanvas& i) { i.textsize = 10; });
        add(1, FooterSplitterUpDown, 620 - x, QString(), [](FooterBarCanvas& i) { i.isrightend = true; });
        strip.show();
        QVERIFY(QTest::qWaitForWindowExposed(&strip));
        saveGrab(&strip, QStringLiteral("footerbar"));
    }
};

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The program's own application object, so that an error raised from the event loop reaches
    // its report of unhandled errors, as it does in the program.
    App app(argc, argv);
    FooterBarTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "qtest_footerbar.moc"
