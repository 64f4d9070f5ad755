// The drawn slider in a window: dragging its knob with the mouse, placing it from a value, and
// its track, caps and knob on the screen.
#include "app/ui/resources.h"
#include "controls/ui/slidercanvas.h"

#include "drawnmouse.h"

#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

using namespace varo;

namespace {

// The Preferences window's slider: 120 x 14, 1 to 1000, value 0 as laid out.
struct PrefsSlider {
    QWidget window;
    slidercanvas* slider;
    PrefsSlider() {
        window.resize(400, 200);
        slider = new slidercanvas(&window);
        slider->setGeometry(230, 93, 120, 14);
        slider->minimum = 1;
        slider->maximum = 1000;
        slider->value = 0;
    }
};

} // namespace

class SliderTest : public QObject {
    Q_OBJECT

private slots:
    void dragTheKnobAcross() {
        PrefsSlider p;
        slidercanvas& s = *p.slider;
        QSignalSpy changed(&s, &slidercanvas::changed);
        QList<qint32> values;
        connect(&s, &slidercanvas::changed, [&] { values << s.value; });
        test::press(&s, {5, 7});
        QVERIFY(s.dontresetme);
        // Ten steps of 10 pixels, the eleventh stops the knob at the right end.
        for (int x = 15; x <= 115; x += 10) test::drag(&s, {x, 7});
        QCOMPARE(s.slidevalue, 109);
        QCOMPARE(s.value, 1000);
        QCOMPARE(changed.count(), 11);
        // The grab point stayed at the last free step, which no longer lies over the knob: the
        // knob stays at the end for the rest of this drag.
        test::drag(&s, {60, 7});
        QCOMPARE(s.slidevalue, 109);
        QCOMPARE(changed.count(), 11);
        QVERIFY(std::is_sorted(values.begin(), values.end()));
        test::release(&s, {60, 7});
        QVERIFY(!s.dontresetme);

        // Back past the left end.
        test::press(&s, {114, 7});
        test::drag(&s, {-50, 30});
        QCOMPARE(s.slidevalue, 0);
        QCOMPARE(s.value, 1);
        test::release(&s, {-50, 30});
    }

    void pressBesideTheKnobMovesNothing() {
        PrefsSlider p;
        slidercanvas& s = *p.slider;
        QSignalSpy changed(&s, &slidercanvas::changed);
        test::press(&s, {60, 7});
        test::drag(&s, {80, 7});
        test::release(&s, {80, 7});
        QCOMPARE(s.slidevalue, 0);
        QCOMPARE(changed.count(), 0);
        // A drag without a press of its own does nothing either.
        test::drag(&s, {5, 7});
        QCOMPARE(changed.count(), 0);
        // On the knob, a step back to the press point still reports.
        test::press(&s, {5, 7});
        test::drag(&s, {5, 7});
        QCOMPARE(changed.count(), 1);
        QCOMPARE(s.slidevalue, 0);
    }

    void drawsTrackCapsAndKnobWhereTheValuePutsIt() {
        PrefsSlider p;
        slidercanvas& s = *p.slider;
        QPalette pal = p.window.palette();
        pal.setColor(QPalette::Window, QColor(0xDE, 0xDE, 0xDE));
        p.window.setPalette(pal);
        p.window.setAutoFillBackground(true);
        s.value = 505;
        s.setslidevalue();
        QCOMPARE(s.slidevalue, 54);
        p.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&p.window));
        const QImage img = s.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRgb rows[5] = {qRgb(0xC3, 0xC3, 0xC3), qRgb(0x4E, 0x4E, 0x4E), qRgb(0x82, 0x82, 0x82),
                              qRgb(0x9E, 0x9E, 0x9E), qRgb(0xD2, 0xD2, 0xD2)};
        for (int r = 0; r < 5; ++r) {
            QCOMPARE(img.pixel(20, 3 + r), rows[r]);
            QCOMPARE(img.pixel(3, 3 + r), rows[r]);
            QCOMPARE(img.pixel(116, 3 + r), rows[r]);
        }
        // The knob, at its own size, with its top-left corner at (slidevalue, 0).
        const QImage* knob = sliderknob();
        QVERIFY2(knob, "the slider's pictures are missing from the Resources folder");
        QImage expected(knob->size(), QImage::Format_RGB32);
        expected.fill(img.pixel(20, 12));
        {
            QPainter g(&expected);
            for (int r = 0; r < 5; ++r) g.fillRect(0, 3 + r, knob->width(), 1, QColor(rows[r]));
            g.drawImage(0, 0, *knob);
        }
        QCOMPARE(img.copy(QRect(QPoint(54, 0), knob->size())), expected);
        const QString folder = qEnvironmentVariable("VARO_GRAB_DIR");
        if (!folder.isEmpty()) img.save(folder + QStringLiteral("/slider.png"));
    }
};

QTEST_MAIN(SliderTest)
#include "qtest_slider.moc"
