// The splitter bar in a window: dragged sideways and up and down within its limits, its pointer
// and its grip.
#include "app/ui/resources.h"
#include "controls/ui/splitterclass.h"

#include "drawnmouse.h"

#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

using namespace varo;

namespace {

// Drags splitter bars with simulated mouse events and checks where they stop, what movedsplitter
// reports and how they look. bar() builds a sideways bar with its limits set before Event_Open.
// Drag points are relative to the bar's current position, so after a move the same point means a
// new place in the window. The position is held within the limits, while the distance reported for
// a sideways drag is the pointer's own, not cut to them.
splitterClass* bar(QWidget* window, QRect geometry, int minleft, int maxleft) {
    auto* b = new splitterClass(window);
    b->setGeometry(geometry);
    b->minleft = minleft;
    b->maxleft = maxleft;
    b->Event_Open();
    return b;
}

} // namespace

class SplitterTest : public QObject {
    Q_OBJECT

private slots:
    void favouritesBarMovesSidewaysWithinItsLimits() {
        QWidget window;
        window.resize(700, 350);
        splitterClass* canvas3 = bar(&window, {271, 19, 6, 312}, 207, 407);
        QList<qint32> moved;
        connect(canvas3, &splitterClass::movedsplitter, [&](qint32 d) { moved << d; });
        test::press(canvas3, {3, 100});
        test::drag(canvas3, {103, 140});  // y plays no part
        QCOMPARE(canvas3->x(), 371);
        // 153 - 3 = 150 from the grab point would put the bar at 371 + 150 = 521; maxleft stops it
        // at 407, yet 150 is reported.
        test::drag(canvas3, {153, 100});  // the grab point moved with the bar
        QCOMPARE(canvas3->x(), 407);
        test::drag(canvas3, {3 - 80, 100});
        QCOMPARE(canvas3->x(), 327);
        test::drag(canvas3, {3, 100});  // no distance: nothing
        test::release(canvas3, {3, 100});
        QCOMPARE(moved, (QList<qint32>{100, 150, -80}));
        QCOMPARE(canvas3->y(), 19);
    }

    void helpBarStopsAtItsLeftLimit() {
        QWidget window;
        window.resize(700, 420);
        splitterClass* canvas2 = bar(&window, {224, 51, 7, 352}, 214, 300);
        QSignalSpy moved(canvas2, &splitterClass::movedsplitter);
        test::press(canvas2, {3, 10});
        test::drag(canvas2, {-27, 10});
        QCOMPARE(canvas2->x(), 214);
        // 224 - 30 = 194 is below the limit, so the bar moves only 10 pixels while the signal
        // carries -30.
        QCOMPARE(moved.last().first().toInt(), -30);
        test::drag(canvas2, {-20, 10});
        // A bar already at its limit and pulled further out does not move and reports nothing.
        QCOMPARE(moved.count(), 1);
        QCOMPARE(canvas2->x(), 214);
    }

    void upAndDownByItsOwnLimitsOrTheWindowHeight() {
        QWidget window;
        window.resize(400, 621);
        auto* b = new splitterClass(&window);
        // bar() would call Event_Open before isvert could be set, so this one is built by hand.
        b->isvert = true;
        b->mintop = 100;
        b->maxtop = 300;
        b->setGeometry(0, 110, 400, 6);
        QSignalSpy opened(b, &splitterClass::Open);
        b->Event_Open();
        QCOMPARE(opened.count(), 1);
        // resizervert() may return null; the standard Qt pointer is then expected.
        QCOMPARE(b->cursor().shape(), resizervert() ? resizervert()->shape() : Qt::SizeVerCursor);
        QSignalSpy moved(b, &splitterClass::movedsplitter);
        test::press(b, {50, 3});
        test::drag(b, {50, -17});
        QCOMPARE(b->y(), 100);
        // The bar went up from 110 to 100, yet the argument is 0: a listener cannot take the
        // vertical distance from it.
        QCOMPARE(moved.last().first().toInt(), 0);
        test::release(b, {50, -17});

        // From the height of parentwindow; without one, of the bar's own window.
        b->topsbyformula = true;
        // Both numbers are subtracted from the window's height, so the lowest position here is 621
        // - 44 = 577.
        b->mintopfromwintop = 400;
        b->maxtopfromwinheight = 44;
        test::press(b, {50, 3});
        test::drag(b, {50, 900});
        QCOMPARE(b->y(), 577);
        QWidget other;
        other.resize(100, 500);
        b->parentwindow = &other;
        // The limits follow parentwindow even in the middle of a drag: with a height of 500 the
        // top one is 500 - 400 = 100.
        test::drag(b, {50, -900});
        QCOMPARE(b->y(), 100);
        test::release(b, {50, 0});

        // A sideways bar shows the sideways pointer.
        splitterClass* sideways = bar(&window, {10, 10, 6, 100}, 0, 100);
        QCOMPARE(sideways->cursor().shape(), resizerhor() ? resizerhor()->shape() : Qt::SizeHorCursor);
    }

    void gripSitsInTheMiddle() {
        QWidget window;
        window.resize(100, 400);
        QPalette pal = window.palette();
        pal.setColor(QPalette::Window, QColor(0xDE, 0xDE, 0xDE));
        window.setPalette(pal);
        window.setAutoFillBackground(true);
        splitterClass* b = bar(&window, {40, 10, 6, 312}, 0, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QImage* dimplePicture = dimple();
        QVERIFY2(dimplePicture, "the grip picture is missing from the Resources folder");
        // Both pictures are in RGB32, so the comparison is between like formats.
        const QImage img = b->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QImage expected(dimplePicture->size(), QImage::Format_RGB32);
        expected.fill(QColor(0xDE, 0xDE, 0xDE));
        {
            // The grip is drawn over the same background colour, so see-through pixels blend as
            // they do in the bar. The block ends the painter before expected is compared.
            QPainter g(&expected);
            g.drawImage(0, 0, *dimplePicture);
        }
        QCOMPARE(img.copy(QRect(QPoint(1, 154), dimplePicture->size())), expected);
        QCOMPARE(img.pixel(1, 10), qRgb(0xDE, 0xDE, 0xDE));  // nothing else is drawn
    }
};

QTEST_MAIN(SplitterTest)
#include "qtest_splitter.moc"
