// The query tab strip in a window: opening, selecting with a click, renaming with a second click
// through the input sheet, and its drawing from the built-in artwork.
#include "app/ui/module1.h"
#include "controls/ui/inputsheetmodal.h"
#include "controls/ui/tabcontrolcanvas.h"
#include "platform/ticks.h"
#include "drawnmouse.h"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <functional>

using namespace varo;
using varo::test::click;

namespace {

const QColor kWindowBackground(0xDE, 0xDE, 0xDE);

// Makes the last selecting click lie further back than the second-click window.
void letTimePass(TabControlCanvas& strip) { strip.startclick = Ticks() - TabStripModel::kSecondClickTicks - 1; }

// A strip in a window of the main window's background, opened as the window builds it.
struct StripWindow {
    QWidget window;
    TabControlCanvas* strip;
    explicit StripWindow(const QString& csv = QStringLiteral("Tab 1,Tab 2,Tab 3")) {
        window.resize(850, 60);
        QPalette p = window.palette();
        p.setColor(QPalette::Window, kWindowBackground);
        window.setPalette(p);
        window.setAutoFillBackground(true);
        strip = new TabControlCanvas(&window);
        strip->setGeometry(0, 20, 850, 30);
        strip->CSVTitles = csv;
        strip->Event_Open();
    }
    QImage image() { return strip->grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

// Runs step on the rename sheet from inside its modal show; returns the prompt it showed.
QString renameWith(TabControlCanvas* strip, QPoint at, const std::function<void(InputSheetModal*)>& step,
                   bool* windowModal = nullptr) {
    QString prompt;
    QTimer::singleShot(0, [&] {
        auto* sheet = qobject_cast<InputSheetModal*>(QApplication::activeModalWidget());
        QVERIFY2(sheet, "the rename sheet did not open");
        prompt = sheet->StaticText1()->text();
        if (windowModal) *windowModal = sheet->windowModality() == Qt::WindowModal && sheet->parentWidget() == strip->window();
        step(sheet);
    });
    letTimePass(*strip);
    click(strip, at);  // selects
    click(strip, at);  // the second click renames
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return prompt;
}

int grey(const QImage& i, int x, int y) { return qGray(i.pixel(x, y)); }

// The darkest grey in a rectangle.
int darkest(const QImage& i, const QRect& r) {
    int least = 255;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) least = std::min(least, qGray(i.pixel(x, y)));
    return least;
}

void save(const QImage& image, const QString& name) {
    const QString folder = qEnvironmentVariable("VARO_GRAB_DIR");
    if (!folder.isEmpty()) image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace

class TabStripTest : public QObject {
    Q_OBJECT

private slots:
    void opensWithTabsWidthsAndArtwork() {
        StripWindow w;
        TabControlCanvas& strip = *w.strip;
        QCOMPARE(strip.TabTitles, (QStringList{QStringLiteral("Tab 1"), QStringLiteral("Tab 2"), QStringLiteral("Tab 3")}));
        QCOMPARE(strip.value(), 0);
        QCOMPARE(strip.QueryStrings.size(), 3);
        const qint32 w1 = qint32(TabControlCanvas::titleWidth(QStringLiteral("Tab 1"))) + 30;
        QCOMPARE(strip.tabWidths, (QList<qint32>{w1, w1, w1}));
        QCOMPARE(strip.totaltabswidth, 3 * w1);
        QCOMPARE(strip.RailHeight(), 9);
        const struct {
            const QImage& picture;
            QSize size;
        } sizes[] = {
            {strip.darktabbackground, {1, 36}}, {strip.darktabdivider, {3, 36}}, {strip.darktableft, {6, 36}},
            {strip.darktabright, {6, 36}},      {strip.interiorgradient, {22, 22}}, {strip.railleft, {5, 7}},
            {strip.railleftmask, {5, 7}},       {strip.railpic, {1, 9}},           {strip.railright, {6, 7}},
            {strip.railrightmask, {6, 7}},      {strip.whitetabback, {1, 32}},     {strip.whitetableft, {6, 32}},
            {strip.whitetableftmask, {6, 32}},  {strip.whitetabright, {6, 32}},    {strip.whitetabrightmask, {6, 32}},
        };
        for (const auto& s : sizes) QCOMPARE(s.picture.size(), s.size);
        // The greys the artwork is made of.
        QCOMPARE(strip.railpic.pixel(0, 0), qRgb(0xB0, 0xB0, 0xB0));
        QCOMPARE(strip.railpic.pixel(0, 1), qRgb(0xFA, 0xFA, 0xFA));
        QCOMPARE(strip.railpic.pixel(0, 8), qRgb(0xD5, 0xD5, 0xD5));
        QCOMPARE(strip.darktabbackground.pixel(0, 0), qRgb(0x87, 0x87, 0x87));
        QCOMPARE(strip.whitetabback.pixel(0, 26), qRgb(0xD3, 0xD3, 0xD3));
        QCOMPARE(strip.whitetabback.pixel(0, 20), qRgb(0xD5, 0xD5, 0xD5));
        QCOMPARE(strip.whitetabright.pixel(5, 21) & 0xFFFFFF, 0xCFCFD0u);
        // The masked pictures are transparent in their rounded corner and opaque below it.
        QCOMPARE(qAlpha(strip.whitetableft.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(strip.whitetableft.pixel(0, 10)), 255);
        QCOMPARE(qAlpha(strip.darktableft.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(strip.darktableft.pixel(0, 34)), 255);  // below the mask: opaque
        QCOMPARE(qAlpha(strip.railright.pixel(5, 0)), 0);

        // The widths do not follow textfont or textsize.
        strip.textsize = 20;
        strip.textfont = QStringLiteral("Courier");
        strip.SetTabWidths();
        QCOMPARE(strip.tabWidths.first(), w1);
    }

    void loadImageReadsTheTextForm() {
        QImage red = TabControlCanvas::LoadImage(QStringLiteral("1|1|255000000"));
        QCOMPARE(red.size(), QSize(1, 1));
        QCOMPARE(red.pixel(0, 0), qRgb(255, 0, 0));
        const QImage two = TabControlCanvas::LoadImage(QStringLiteral("2|1|000128255,010020030,999999999"));
        QCOMPARE(two.pixel(0, 0), qRgb(0, 128, 255));
        QCOMPARE(two.pixel(1, 0), qRgb(10, 20, 30));
        // A short text leaves the rest black; a text without a size makes no picture.
        const QImage shortText = TabControlCanvas::LoadImage(QStringLiteral("2|2|255255255"));
        QCOMPARE(shortText.pixel(0, 0), qRgb(255, 255, 255));
        QCOMPARE(shortText.pixel(1, 1), qRgb(0, 0, 0));
        QVERIFY(TabControlCanvas::LoadImage(QStringLiteral("x|2|1")).isNull());
        QVERIFY(TabControlCanvas::LoadImage(QStringLiteral("0|2|")).isNull());
        QVERIFY(TabControlCanvas::LoadImage(QString()).isNull());
    }

    void masksHideWhereWhite() {
        QImage picture(3, 2, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        QImage mask(3, 1, QImage::Format_RGB32);
        mask.setPixel(0, 0, qRgb(255, 255, 255));
        mask.setPixel(1, 0, qRgb(0, 0, 0));
        mask.setPixel(2, 0, qRgb(0x9E, 0x9E, 0x9E));
        const QImage masked = withMask(picture, mask);
        QCOMPARE(qAlpha(masked.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(masked.pixel(1, 0)), 255);
        QCOMPARE(qAlpha(masked.pixel(2, 0)), 97);
        QCOMPARE(qAlpha(masked.pixel(0, 1)), 255);  // outside the mask
    }

    void clickSelectsAnotherTabAndRaisesChangeOnce() {
        StripWindow w;
        TabControlCanvas& strip = *w.strip;
        QList<qint32> changes;
        connect(&strip, &TabControlCanvas::Change, [&] { changes << strip.value(); });
        const int mid1 = strip.tabLeft(1) + strip.tabWidths[1] / 2;
        letTimePass(strip);
        click(&strip, {mid1, 10});
        QCOMPARE(changes, QList<qint32>{1});
        QCOMPARE(strip.selected, (QList<bool>{false, true, false}));
        // The selected tab again: nothing.
        letTimePass(strip);
        click(&strip, {mid1, 25});  // y plays no part
        QCOMPARE(changes.size(), 1);
        // Boundaries, the left edge and beyond the last tab select nothing, but do start a new
        // second-click window.
        for (int x : {0, strip.tabLeft(2), strip.totaltabswidth, strip.totaltabswidth + 100}) {
            letTimePass(strip);
            const qint64 before = Ticks();
            click(&strip, {x, 10});
            QVERIFY(strip.startclick >= before);
        }
        QCOMPARE(changes.size(), 1);

        // SetTab repaints but raises nothing.
        strip.SetTab(2);
        QCOMPARE(strip.value(), 2);
        QCOMPARE(changes.size(), 1);
    }

    void secondClickRenames() {
        StripWindow w;
        TabControlCanvas& strip = *w.strip;
        QSignalSpy changes(&strip, &TabControlCanvas::Change);
        const int x2 = strip.tabLeft(2) + 10;
        const int oldThird = strip.tabWidths[2];
        strip.QueryStrings[1] = QStringLiteral("select 1");
        bool windowModal = false;
        const QString longer = QStringLiteral("A much longer title, with commas");
        const QString prompt = renameWith(
            &strip, {strip.tabLeft(1) + 10, 10},
            [&](InputSheetModal* sheet) {
                QVERIFY(sheet->EditField1()->text().isEmpty());
                QTest::keyClicks(sheet->EditField1(), longer);
                sheet->PushButton3()->click();
            },
            &windowModal);
        QCOMPARE(prompt, QStringLiteral("Name this tab..."));
        QVERIFY(windowModal);
        QCOMPARE(strip.TabTitles[1], longer);
        QCOMPARE(strip.tabWidths[1], qint32(TabControlCanvas::titleWidth(longer)) + 30);
        QCOMPARE(strip.tabWidths[2], oldThird);
        QVERIFY(strip.tabLeft(2) > x2);  // the tab to its right moved over
        QCOMPARE(strip.totaltabswidth, strip.tabWidths[0] + strip.tabWidths[1] + strip.tabWidths[2]);
        QCOMPARE(changes.count(), 1);  // from the first, selecting click only
        QCOMPARE(strip.QueryStrings[1], QStringLiteral("select 1"));
        QVERIFY(Module1::modalresponse);  // left as the sheet set it

        // Cancel changes nothing.
        const QStringList before = strip.TabTitles;
        const QList<qint32> widths = strip.tabWidths;
        renameWith(&strip, {strip.tabLeft(0) + 10, 10}, [](InputSheetModal* sheet) {
            QTest::keyClicks(sheet->EditField1(), QStringLiteral("ignored"));
            sheet->PushButton4()->click();
        });
        QCOMPARE(strip.TabTitles, before);
        QCOMPARE(strip.tabWidths, widths);

        // An empty title leaves a tab of the margin alone.
        renameWith(&strip, {strip.tabLeft(2) + 10, 10}, [](InputSheetModal* sheet) { sheet->PushButton3()->click(); });
        QCOMPARE(strip.TabTitles[2], QString());
        QCOMPARE(strip.tabWidths[2], 30);
    }

    void secondClickElsewhereDoesNothing() {
        StripWindow w;
        TabControlCanvas& strip = *w.strip;
        QSignalSpy changes(&strip, &TabControlCanvas::Change);
        const int x = strip.tabLeft(1) + 10;
        letTimePass(strip);
        click(&strip, {x, 10});
        const qint64 window = strip.startclick;
        click(&strip, {x + 4, 10});  // 4 pixels off: no rename (no sheet), no selection
        click(&strip, {strip.tabLeft(2) + 10, 10});
        QCOMPARE(changes.count(), 1);
        QCOMPARE(strip.value(), 1);
        QCOMPARE(strip.startclick, window);
        QVERIFY(!QApplication::activeModalWidget());
    }

    void drawsTheSelectedTabIntoTheBody() {
        StripWindow w;
        TabControlCanvas& strip = *w.strip;
        w.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        QImage first = w.image();
        save(first, QStringLiteral("tabstrip-first"));
        const int T = strip.tabheight;
        const int bg = qGray(kWindowBackground.rgb());

        // The rounded corner of the first tab shows the background.
        QCOMPARE(grey(first, 0, 0), bg);
        // The dark row ends at the last tab; to its right, above the body, the background shows.
        QCOMPARE(grey(first, strip.totaltabswidth + 5, 5), bg);
        QVERIFY(grey(first, strip.tabLeft(1) + 5, 10) < bg - 20);
        // With the first tab selected the rail's left end is not drawn: the tab runs on into
        // the body, where otherwise the rail's top line is.
        QVERIFY(grey(first, 3, T) > 0xC8);
        // One divider, between tabs 1 and 2; none beside the selected tab.
        const int divider = qGray(strip.darktabdivider.pixel(1, 10));
        QCOMPARE(grey(first, strip.tabLeft(2), 10), divider);
        QVERIFY(grey(first, strip.tabLeft(1), 10) != divider);
        // The rail's right end sits on the window's background colour.
        QCOMPARE(grey(first, 849, T), 0xDE);
        // The selected title is black, the others &h1C1C1C.
        QVERIFY(darkest(first, QRect(15, 3, strip.tabWidths[0] - 30, 13)) < 0x10);
        QVERIFY(darkest(first, QRect(strip.tabLeft(1) + 15, 3, strip.tabWidths[1] - 30, 13)) >= 0x1C);

        // The middle tab selected: the left end of the rail and its fill, and no dividers.
        strip.SetTab(1);
        const QImage middle = w.image();
        save(middle, QStringLiteral("tabstrip-middle"));
        QVERIFY(grey(middle, strip.tabLeft(2), 10) != divider);
        QVERIFY(grey(middle, strip.tabLeft(1) + 2 * strip.tabWidths[1] + 1, 10) != divider);
        QCOMPARE(grey(middle, 3, T), 0xB0);  // the rail's left end

        // A different textfont and textsize change only the unselected titles.
        strip.textsize = 16;
        const QImage bigger = w.image();
        const QRect selectedTab(strip.tabLeft(1), 0, strip.tabWidths[1], T);
        QCOMPARE(bigger.copy(selectedTab), middle.copy(selectedTab));
        QVERIFY(bigger.copy(QRect(0, 0, strip.tabWidths[0], T)) != middle.copy(QRect(0, 0, strip.tabWidths[0], T)));

    }

    void listsThatDriftApartDrawWithoutFault() {
        StripWindow w;
        w.strip->TabTitles << QStringLiteral("Tab 4");  // a tab added without its other lists
        w.strip->selected.clear();
        w.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        (void)w.image();
        click(w.strip, {w.strip->totaltabswidth - 10, 10});
        TabControlCanvas unopened;
        unopened.resize(100, 30);
        (void)unopened.grab();  // nothing to draw from yet
    }

    void gallery() {
        QWidget window;
        window.resize(850, 96);
        QPalette p = window.palette();
        p.setColor(QPalette::Window, kWindowBackground);
        window.setPalette(p);
        window.setAutoFillBackground(true);
        for (int i = 0; i < 3; ++i) {
            auto* strip = new TabControlCanvas(&window);
            strip->setGeometry(0, i * 32, 850, 30);
            strip->CSVTitles = QStringLiteral("Tab 1,Tab 2,Tab 3,Customers by region");
            strip->InitialTab = i;
            strip->Event_Open();
        }
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        save(window.grab().toImage(), QStringLiteral("tabstrip"));
    }
};

QTEST_MAIN(TabStripTest)
#include "qtest_tabstrip.moc"
