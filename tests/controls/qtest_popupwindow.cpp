// The value-list popup window on its own: one instance, painting, the pointer, clicks, keys,
// type-ahead with its timer, scrolling, and its closers.
#include "controls/ui/crossplatpopupwindow.h"
#include "controls/ui/popuplistbox.h"

#include <QApplication>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

using namespace varo;

namespace {

// Exercises the value-list popup against a real one-cell list. Served opens the shared window over
// that cell; the tests send it pointer moves, clicks and keys, then read back the highlight, the
// scroll position, the pixels or the cell the choice was written to. There is a single window
// instance, so a test has to leave it closed, through Served's destructor or closeall(), or the
// next would start with its state. The scrolling numbers rest on kTypes holding 30 values, indexes
// 0 to 29, separators included.
const QStringList kTypes = QStringLiteral(
    "tinyint,smallint,mediumint,int,bigint,float,real,double,numeric,decimal,-----,date,timestamp,time,datetime,-----,"
    "char,varchar,binary,varbinary,tinyblob,blob,mediumblob,longblob,-----,tinytext,text,mediumtext,longtext,enum").split(',');

// A one-row list whose column 0 is a popup cell, served by a window showing values in rows.
struct Served {
    QWidget host;
    popuplistbox* list = nullptr;
    crossplatpopupwindow* window = nullptr;

    // The list is filled before Event_Open, and the window gets its target cell and values before
    // it is shown. A row is 15 pixels high, so 28 rows make a height of 420. A negative scrollmax
    // hides the bar; otherwise the caller passes the number of values that do not fit, such as 30
    // - 28 = 2.
    Served(const QStringList& values, int rows, int scrollmax = -1) {
        list = new popuplistbox(&host);
        list->setColumnCount(1);
        list->popupcols = QStringLiteral("0");
        list->valuelists = values.join(QLatin1Char(','));
        list->AddRow({QStringLiteral("start")});
        list->Event_Open();
        window = crossplatpopupwindow::instance();
        window->mylistbox = list;
        window->mydaughterrow = 0;
        window->mydaughtercolumn = 0;
        window->list = values;
        window->resize(150, rows * 15);
        window->ScrollBar1()->setVisible(scrollmax >= 0);
        if (scrollmax >= 0) window->ScrollBar1()->setMaximum(scrollmax);
        window->show();
    }
    // Runs before the members are destroyed, so the window is closed while the list it points to
    // still exists; host then deletes the list as its child.
    ~Served() { crossplatpopupwindow::closeall(); }

    // The event goes straight to the window and is handled before the call returns, so listindex
    // can be checked on the next line.
    void move(int x, int y) {
        QMouseEvent event(QEvent::MouseMove, QPointF(x, y), window->mapToGlobal(QPointF(x, y)), Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(window, &event);
    }
    // Carries out deletions that a close leaves to the event loop before looking, so a window on
    // its way out is not taken for an open one.
    bool closed() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return !crossplatpopupwindow::openwindow();
    }
};

// Drops the alpha byte: an opaque black pixel reads 0xFF000000 and would not equal the 0x000000
// the tests compare with.
QRgb pixel(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }

} // namespace

class PopupWindowTest : public QObject {
    Q_OBJECT
private slots:
    void oneInstanceFreshEachTime() {
        crossplatpopupwindow* w = crossplatpopupwindow::instance();
        QCOMPARE(crossplatpopupwindow::instance(), w);
        QVERIFY(!w->isVisible());
        QCOMPARE(w->windowTitle(), QStringLiteral("crossplatpopupwindow"));
        QCOMPARE(w->listindex, 0);
        QCOMPARE(w->scrollposition, 0);
        QCOMPARE(w->Timer1()->interval(), 2000);
        QVERIFY(w->Timer1()->isActive());
        QCOMPARE(w->Timer1()->parentwindow.data(), w);
        // Both fields get values unlike the starting ones, so anything carried over to the next
        // window would show.
        w->keyphrase = QStringLiteral("ab");
        w->listindex = 3;
        crossplatpopupwindow::closeall();
        crossplatpopupwindow* next = crossplatpopupwindow::instance();
        QCOMPARE(next->listindex, 0);
        QCOMPARE(next->keyphrase, QString());
        crossplatpopupwindow::closeall();
    }

    void closersFindItByTitle() {
        // Any window with the title counts as a value window for the closers.
        auto* stranger = new QWidget;
        // Without this attribute a close would only hide the widget, and guard would not turn
        // null.
        stranger->setAttribute(Qt::WA_DeleteOnClose);
        stranger->setWindowTitle(QStringLiteral("crossplatpopupwindow"));
        stranger->show();
        QPointer<QWidget> guard(stranger);
        crossplatpopupwindow::instance()->show();
        crossplatpopupwindow::closeall();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(guard.isNull());
        QVERIFY(!crossplatpopupwindow::openwindow());
    }

    void painting() {
        Served s({QStringLiteral("YES"), QStringLiteral("NO")}, 2);
        QImage shot = s.window->grab().toImage();
        // The picture is kept only when the variable names a folder; no check depends on it.
        if (!qEnvironmentVariableIsEmpty("VARO_GRAB_DIR")) shot.save(qEnvironmentVariable("VARO_GRAB_DIR") + QStringLiteral("/popupwindow.png"));
        const QRgb highlight = s.window->palette().color(QPalette::Active, QPalette::Highlight).rgb() & 0xFFFFFF;
        QCOMPARE(pixel(shot, 0, 0), 0x000000u);      // the frame
        // The last pixel of the 150 x 30 window, so the frame is seen to reach the far corner.
        QCOMPARE(pixel(shot, 149, 29), 0x000000u);
        QCOMPARE(pixel(shot, 100, 5), highlight);    // row 0 highlighted from the start
        QCOMPARE(pixel(shot, 100, 20), 0xFFFFFFu);
        s.move(10, 20);
        QCOMPARE(s.window->listindex, 1);
        shot = s.window->grab().toImage();
        QCOMPARE(pixel(shot, 100, 5), 0xFFFFFFu);
        QCOMPARE(pixel(shot, 100, 20), highlight);
        // No items: only the frame and the highlight bar.
        s.window->list.clear();
        // The move above left the highlight on row 1, while the pixel checked next lies in row 0.
        s.window->listindex = 0;
        shot = s.window->grab().toImage();
        QCOMPARE(pixel(shot, 100, 5), highlight);
    }

    void choosingWritesTheCell_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("value");
        QTest::newRow("click") << "click" << "NO";
        QTest::newRow("Return") << "return" << "NO";
        // None is matched without regard to case, since the list spells it nOnE, and it writes an
        // empty text.
        QTest::newRow("Enter on None") << "enter-none" << "";
        QTest::newRow("a separator as it is") << "click-separator" << "-----";
    }
    void choosingWritesTheCell() {
        QFETCH(QString, how);
        QFETCH(QString, value);
        Served s({QStringLiteral("YES"), QStringLiteral("NO"), QStringLiteral("nOnE"), QStringLiteral("-----")}, 4);
        QSignalSpy changes(s.list, &popuplistbox::popupchanged);
        // Row 1, as 20 / 15 = 1. With the bar hidden, x 140 belongs to the row, although a visible
        // bar would cover 134 to 148.
        if (how == "click") QTest::mouseClick(s.window, Qt::LeftButton, {}, QPoint(140, 20));
        else if (how == "click-separator") QTest::mouseClick(s.window, Qt::LeftButton, {}, QPoint(3, 50));
        else if (how == "return") {
            s.window->listindex = 1;
            QTest::keyClick(s.window, Qt::Key_Return);
        } else {
            s.window->listindex = 2;
            // Key_Enter is the keypad's key and has a code other than Key_Return, so each needs
            // its own case.
            QTest::keyClick(s.window, Qt::Key_Enter);
        }
        QCOMPARE(s.list->Cell(0, 0), value);
        QCOMPARE(changes.count(), 1);
        // The two zeros are the cell's position; the value is the one written, so for None the
        // signal carries the empty text.
        QCOMPARE(changes.first(), (QList<QVariant>{0, 0, value}));
        QVERIFY(s.closed());
    }

    void ownKeys() {
        Served s({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, 3);
        QSignalSpy changes(s.list, &popuplistbox::popupchanged);
        // The highlight wraps at both ends: up from 0 gives 2, the last of three, and down from 2
        // gives 0.
        QTest::keyClick(s.window, Qt::Key_Up);
        QCOMPARE(s.window->listindex, 2);
        QTest::keyClick(s.window, Qt::Key_Down);
        QCOMPARE(s.window->listindex, 0);
        // With nothing highlighted, Up enters the list at its last value and Down at its first.
        s.window->listindex = -1;
        QTest::keyClick(s.window, Qt::Key_Up);
        QCOMPARE(s.window->listindex, 2);
        s.window->listindex = -1;
        QTest::keyClick(s.window, Qt::Key_Down);
        QCOMPARE(s.window->listindex, 0);
        // Escape and letters do nothing here; Return with nothing highlighted writes nothing.
        QTest::keyClick(s.window, Qt::Key_Escape);
        QTest::keyClick(s.window, Qt::Key_B);
        // Still 0, so the B key did not jump to the value b: type-ahead runs through keyphrase and
        // searchformyphrase(), not through this window's own keys.
        QCOMPARE(s.window->listindex, 0);
        s.window->listindex = -1;
        QTest::keyClick(s.window, Qt::Key_Return);
        // The window must survive this Return, because the Tab below is sent to the same object.
        QVERIFY(!s.closed());
        QCOMPARE(s.list->Cell(0, 0), QStringLiteral("start"));
        // Tab closes without a choice.
        QTest::keyClick(s.window, Qt::Key_Tab);
        QVERIFY(s.closed());
        QCOMPARE(s.list->Cell(0, 0), QStringLiteral("start"));
        QCOMPARE(changes.count(), 0);
    }

    void typeAheadAndItsTimer() {
        Served s(kTypes, 30);
        s.window->keyphrase = QStringLiteral("t");
        s.window->searchformyphrase();
        QCOMPARE(s.window->listindex, 0);
        s.window->keyphrase += QStringLiteral("E");
        // The phrase is now tE. Case is ignored and only the start of a value counts: date at
        // index 11 contains te but is passed over for text at index 26.
        s.window->searchformyphrase();
        QCOMPARE(s.window->list.at(s.window->listindex), QStringLiteral("text"));
        s.window->keyphrase = QStringLiteral("zz");
        s.window->searchformyphrase();
        // A phrase that matches nothing leaves the highlight where it was.
        QCOMPARE(s.window->list.at(s.window->listindex), QStringLiteral("text"));
        // A tick empties the phrase: the next letter starts a new one.
        s.window->Timer1()->Event_Action();
        QCOMPARE(s.window->keyphrase, QString());
        s.window->keyphrase = QStringLiteral("d");
        // This time the running timer has to clear the phrase. Its interval is 2000 ms; the 30
        // seconds are only an upper bound for a slow machine, as the wait ends once the phrase is
        // empty.
        QTRY_COMPARE_WITH_TIMEOUT(s.window->keyphrase, QString(), 30000);
    }

    void pointerOverTheScrollBar() {
        Served s(kTypes, 28, 2);
        s.move(10, 40);
        QCOMPARE(s.window->listindex, 2);
        // x is 140, inside the bar's 134 to 148, so the highlight is dropped instead of following
        // the pointer to row 2.
        s.move(s.window->width() - 10, 40);
        QCOMPARE(s.window->listindex, -1);
        // Nothing highlighted is drawn either.
        const QImage shot = s.window->grab().toImage();
        // Row 2 covers y 30 to 44 and was highlighted before; x 120 keeps clear of the bar.
        QCOMPARE(pixel(shot, 120, 35), 0xFFFFFFu);
        s.move(10, 5);
        QCOMPARE(s.window->listindex, 0);
    }

    void scrolledListKeepsTheHighlightInView() {
        // 30 types in 28 rows: the scroll bar shows, its maximum 2.
        Served s(kTypes, 28, 2);
        QSignalSpy changes(s.list, &popuplistbox::popupchanged);
        // The bar stays inside the one-pixel frame: x 134 to 148 leaves column 149 free, and the
        // height is 420 - 2 = 418.
        QCOMPARE(s.window->ScrollBar1()->geometry(), QRect(150 - 16, 1, 15, 28 * 15 - 2));
        // Scrolled by the bar, the highlight stays on the top row: what Return takes is shown.
        s.window->ScrollBar1()->setValue(2);
        QCOMPARE(s.window->scrollposition, 2);
        QCOMPARE(s.window->listindex, 2);
        // A click chooses the value under the pointer, counted from the first shown.
        s.move(10, 20);
        // Row 1 under the pointer plus a scroll position of 2 gives index 3.
        QCOMPARE(s.window->listindex, 3);
        QTest::keyClick(s.window, Qt::Key_Return);
        QCOMPARE(s.list->Cell(0, 0), kTypes.at(3));
        QCOMPARE(changes.count(), 1);
        // Has to hold before t is built, since both would otherwise share the one window.
        QVERIFY(s.closed());

        // Up from the first value goes to the last, scrolling it into view.
        Served t(kTypes, 28, 2);
        QTest::keyClick(t.window, Qt::Key_Up);
        QCOMPARE(t.window->listindex, 29);
        // Index 29 on the last of 28 rows puts 29 - 27 = 2 at the top.
        QCOMPARE(t.window->scrollposition, 2);
        const QImage shot = t.window->grab().toImage();
        const QRgb highlight = t.window->palette().color(QPalette::Active, QPalette::Highlight).rgb() & 0xFFFFFF;
        QCOMPARE(pixel(shot, 60, 27 * 15 + 5), highlight);
        // The type-ahead brings its value into view too.
        t.window->keyphrase = QStringLiteral("ti");
        t.window->searchformyphrase();
        QCOMPARE(t.window->listindex, 0);
        // Showing index 0 takes the list back from 2 to the top, so the click below in row 27
        // chooses index 27 with no offset.
        QCOMPARE(t.window->scrollposition, 0);
        QTest::mouseClick(t.window, Qt::LeftButton, {}, QPoint(10, 27 * 15 + 3));
        QCOMPARE(t.list->Cell(0, 0), kTypes.at(27));
    }
};

// The moc file is included below because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(PopupWindowTest)
#include "qtest_popupwindow.moc"
