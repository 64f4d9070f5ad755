// The cell value window against the sandbox: opened by a double click on a long content cell,
// edited, OK putting the text into that cell and the row write-back sending it (the server's
// bytes kept where the text was left alone), Cancel changing nothing, a grid loaded again meanwhile
// keeping the text out; the query result read-only, an opener's text, the height rules, the
// resize handle, the Base64 buttons, the picture view, and Cut, Copy and Paste.
#include "app/prefsmodule.h"
#include "content/ui/contentpage.h"
#include "app/ui/tablebrowsermenu.h"
#include "cellviewer/ui/tableviewereditor1.h"
#include "cellviewer/ui/viewercanvas.h"
#include "content/contentgrid.h"
#include "content/contentselect.h"
#include "content/fieldschema.h"
#include "content/ui/gridediting.h"
#include "controls/ui/listboxcanvas.h"
#include "mainwindow/ui/tablebrowser.h"
#include "support/gridwindow.h"
#include "support/sandboxcheck.h"
#include "support/windowtest.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include <memory>

using namespace varo;
using varo::test::SandboxSettings;
using varo::test::ScratchDatabase;

namespace {

using test::Window;
using test::col;

QString jpegBase64(QSize size, QColor colour) {
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPEG", 95);
    return QString::fromLatin1(bytes.toBase64());
}

// The colour channels agree within what JPEG keeps of them.
bool near(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) < 12 && std::abs(a.green() - b.green()) < 12 && std::abs(a.blue() - b.blue()) < 12;
}

} // namespace

class CellViewerTest : public QObject, test::SandboxWindowTest {
    Q_OBJECT

    Window openWindow(const QString& table) { return test::gridWindow(scratch->name(), table, [](TableBrowser& w) { attachCellViewer(w); }); }
    void load(TableBrowser& w, const QString& table) { test::loadIntoGrid(w, table); }
    static QPoint cellAt(TableBrowser& w, int row, int column) { return test::cellAt(w, row, column); }
    // A user's double click on a grid cell: the row entered by a first click, then two clicks.
    tableviewereditor1* doubleClickCell(TableBrowser& w, int row, int column) {
        const QPoint at = cellAt(w, row, column);
        QTest::mouseClick(ContentPage::in(w).Contentlistbox(), Qt::LeftButton, {}, at);
        test::waitOutDoubleClick(w);
        QTest::mouseClick(ContentPage::in(w).Contentlistbox(), Qt::LeftButton, {}, at);
        QTest::mouseClick(ContentPage::in(w).Contentlistbox(), Qt::LeftButton, {}, at);
        return tableviewereditor1::existing();
    }
    QString rowHex(int id) const {
        return stored(QStringLiteral("SELECT CONCAT_WS('|', HEX(body), IFNULL(HEX(note), 'NULL'), IFNULL(HEX(data), 'NULL')) "
                                     "FROM notes WHERE id = %1").arg(id));
    }
    // Lets a closed window go.
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    static void typeOver(tableviewereditor1* v, const QString& text) {
        v->EditField1->setFocus();
        v->EditField1->selectAll();
        QTest::keyClicks(v->EditField1, text);
    }

private slots:
    void initTestCase() {
        REQUIRE_SANDBOX();
        startSandbox();
        scratch->exec("CREATE TABLE notes (id INT PRIMARY KEY, body TEXT, note TEXT NULL, data BLOB) DEFAULT CHARSET=utf8mb4");
    }

    void init() {
        shown.clear();
        scratch->exec("DELETE FROM notes");
        scratch->exec("INSERT INTO notes VALUES (1, 'A long story', NULL, NULL), "
                      "(2, 'first\\r\\nsecond', NULL, UNHEX('FF00D8C3')), (3, 'third', 'n', NULL)");
    }

    void cleanup() {
        if (tableviewereditor1* v = tableviewereditor1::existing()) v->PushButton2_Action();
        settle();
    }

    void doubleClickEditsTheCellAndOkHandsItToTheWriteBack() {
        Window w = openWindow("notes");
        listboxcanvasClass* g = ContentPage::in(*w).Contentlistbox();
        const int body = col(*w, "body");
        tableviewereditor1* v = doubleClickCell(*w, 0, body);
        QVERIFY(v);
        QVERIFY(v->isVisible());
        QCOMPARE(v->parentwindow.data(), w.get());
        QCOMPARE(v->parentWidget(), w.get());
        QCOMPARE(v->windowModality(), Qt::WindowModal);
        QCOMPARE(v->editlistbox, 1);
        QCOMPARE(v->EditField1->text(), QString("A long story"));
        QVERIFY(!v->EditField1->isReadOnly());
        QVERIFY(!v->StaticText1->isVisible());
        QCOMPARE(v->height(), tableviewereditor1::kHeight);

        typeOver(v, "L");
        v->EditField1->insertPlainText(QString::fromUtf8("ängere"));  // typed through an input method
        QTest::keyClicks(v->EditField1, " Geschichte");
        QTest::keyClick(v->EditField1, Qt::Key_Return);
        QTest::keyClicks(v->EditField1, "zwei");
        QVERIFY(!g->data().recordwasedited);  // nothing reaches the grid before OK
        QTest::mouseClick(v->PushButton1, Qt::LeftButton);
        settle();
        QVERIFY(!tableviewereditor1::existing());
        QCOMPARE(g->cell(0, body), QString::fromUtf8("Längere Geschichte\nzwei"));
        QVERIFY(g->data().recordwasedited);
        QCOMPARE(g->change()->dirtycols.items(), (std::vector<qint32>{0, body}));
        QCOMPARE(stored("SELECT body FROM notes WHERE id = 1"), QString("A long story"));

        // The same cell again, OK without a change: the column stays listed once.
        v = doubleClickCell(*w, 0, body);
        QVERIFY(v);
        QCOMPARE(v->EditField1->text(), QString::fromUtf8("Längere Geschichte\nzwei"));
        v->PushButton1_Action();
        settle();
        QCOMPARE(g->change()->dirtycols.items(), (std::vector<qint32>{0, body}));

        QVERIFY(ContentGridEditing::of(*w)->commitpendingrow());
        QCOMPARE(stored("SELECT body FROM notes WHERE id = 1"), QString::fromUtf8("Längere Geschichte\nzwei"));
        QCOMPARE(shown.all(), QString());
    }

    void cancelChangesNothing() {
        Window w = openWindow("notes");
        listboxcanvasClass* g = ContentPage::in(*w).Contentlistbox();
        const int body = col(*w, "body");
        tableviewereditor1* v = doubleClickCell(*w, 2, body);
        QVERIFY(v);
        typeOver(v, "gone");
        v->PushButton6_Action();
        QTest::keyClick(v, Qt::Key_Escape);  // no button answers the cancel key
        QVERIFY(tableviewereditor1::existing());
        QTest::mouseClick(v->PushButton2, Qt::LeftButton);
        settle();
        QVERIFY(!tableviewereditor1::existing());
        QCOMPARE(g->cell(2, body), QString("third"));
        QVERIFY(!g->data().recordwasedited);
        QCOMPARE(g->change()->dirtycols.items(), std::vector<qint32>{0});
    }

    void valuesLeftAloneKeepTheServersBytes() {
        Window w = openWindow("notes");
        listboxcanvasClass* g = ContentPage::in(*w).Contentlistbox();
        const QString before = rowHex(2);
        QVERIFY2(before.contains("FF00D8C3") && before.contains("0D0A"), qPrintable(before));

        // CR LF text and a NULL: OK without a change writes them back as they are.
        tableviewereditor1* v = doubleClickCell(*w, 1, col(*w, "body"));
        QVERIFY(v);
        QCOMPARE(v->EditField1->text(), QString("first\nsecond"));
        v->PushButton1_Action();
        settle();
        v = doubleClickCell(*w, 1, col(*w, "note"));
        QVERIFY(v);
        v->PushButton1_Action();
        settle();

        // Bytes that are no text cannot be typed over, but go through Base64 and back exactly.
        v = doubleClickCell(*w, 1, col(*w, "data"));
        QVERIFY(v);
        QVERIFY(v->EditField1->isReadOnly());
        QVERIFY(v->StaticText1->isVisible());
        QTest::keyClicks(v->EditField1, "typed");
        QVERIFY(!v->EditField1->text().contains("typed"));
        v->PushButton6_Action();
        QCOMPARE(v->EditField1->text(), QString("/wDYww=="));
        v->PushButton5_Action();
        v->PushButton1_Action();
        settle();
        QVERIFY(g->data().recordwasedited);
        QCOMPARE(g->data().dirtycols.size(), 4);

        QVERIFY(ContentGridEditing::of(*w)->commitpendingrow());
        QCOMPARE(rowHex(2), before);
        QCOMPARE(shown.all(), QString());

        // An edited CR LF text keeps its line ends.
        v = doubleClickCell(*w, 1, col(*w, "body"));
        QVERIFY(v);
        v->EditField1->moveCursor(QTextCursor::End);
        QTest::keyClick(v->EditField1, Qt::Key_Return);
        QTest::keyClicks(v->EditField1, "third");
        v->PushButton1_Action();
        settle();
        QVERIFY(ContentGridEditing::of(*w)->commitpendingrow());
        QCOMPARE(stored("SELECT HEX(body) FROM notes WHERE id = 2"), QString(QByteArray("first\r\nsecond\r\nthird").toHex().toUpper()));
    }

    void gridLoadedAgainKeepsTheTextOut() {
        Window w = openWindow("notes");
        listboxcanvasClass* g = ContentPage::in(*w).Contentlistbox();
        const int body = col(*w, "body");
        tableviewereditor1* v = doubleClickCell(*w, 0, body);
        QVERIFY(v);
        // Meanwhile another session changes the table and the grid is loaded again in another
        // order: row 0 is now another record.
        scratch->exec("INSERT INTO notes VALUES (0, 'zero', NULL, NULL)");
        load(*w, "notes");
        g->seteditrow(0);
        g->seteditcolumn(body);
        QCOMPARE(g->cell(0, body), QString("zero"));
        typeOver(v, "meant for record 1");
        v->PushButton1_Action();
        settle();
        QCOMPARE(tableviewereditor1::existing(), v);  // still open: the text is not lost
        QCOMPARE(shown.messages.size(), 1);
        QVERIFY(shown.messages.at(0).contains("was not put into the grid"));
        QCOMPARE(g->cell(0, body), QString("zero"));
        QVERIFY(!g->data().recordwasedited);
        QCOMPARE(g->change()->dirtycols.items(), std::vector<qint32>{0});
        v->PushButton2_Action();
        settle();
        QCOMPARE(stored("SELECT body FROM notes WHERE id = 1"), QString("A long story"));
    }

    void queryResultIsReadOnly() {
        Window w = openWindow("notes");
        // The query page hands over the text of its result cell; a content cell being edited
        // meanwhile takes nothing from it.
        listboxcanvasClass* g = ContentPage::in(*w).Contentlistbox();
        g->seteditrow(0);
        g->seteditcolumn(col(*w, "body"));
        const QString before = g->cell(0, g->editcolumn());
        tableviewereditor1* v = tableviewereditor1::openReadOnly(*w, "a query value");
        QCOMPARE(v->editlistbox, 2);
        QCOMPARE(v->EditField1->text(), QString("a query value"));
        QVERIFY(v->EditField1->isReadOnly());
        QVERIFY(v->StaticText1->isVisible());
        QCOMPARE(v->StaticText1->text(), QString("Read-Only"));
        QTest::keyClicks(v->EditField1, "typed");
        QCOMPARE(v->EditField1->text(), QString("a query value"));

        // The menu commands still work on it.
        QTextCursor c = v->EditField1->textCursor();
        c.setPosition(0);
        c.setPosition(2, QTextCursor::KeepAnchor);
        v->EditField1->setTextCursor(c);
        v->_EditCut_Action();
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("a "));
        QCOMPARE(v->EditField1->text(), QString("query value"));
        QCOMPARE(v->EditField1->textCursor().position(), 0);
        v->_EditPaste_Action();
        QCOMPARE(v->EditField1->text(), QString("a query value"));
        QCOMPARE(v->EditField1->textCursor().position(), 2);

        v->PushButton1_Action();
        settle();
        QVERIFY(!g->data().recordwasedited);
        QCOMPARE(g->cell(0, col(*w, "body")), before);
    }

    void openersTextAndItsHeight() {
        Window w = openWindow("notes");
        // The grid has a cell being edited; a text's opener opens in mode 0 all the same.
        ContentPage::in(*w).Contentlistbox()->seteditrow(0);
        ContentPage::in(*w).Contentlistbox()->seteditcolumn(col(*w, "body"));
        tableviewereditor1* v = tableviewereditor1::open(*w, 0);
        QCOMPARE(v->editlistbox, 0);
        QCOMPARE(v->EditField1->text(), QString());
        QVERIFY(!v->EditField1->isReadOnly());

        v->puttext("CREATE TABLE `t` (\n  `id` int\n)");
        v->resetwindowheight();
        QVERIFY(v->textheight() < 166);
        QCOMPARE(v->height(), tableviewereditor1::kHeight);

        QStringList lines;
        while (true) {
            lines << QStringLiteral("line %1").arg(lines.size());
            v->puttext(lines.join('\n'));
            if (v->textheight() >= 166) break;
        }
        const int tall = v->textheight();
        QVERIFY(tall < w->height() - 68);
        v->resetwindowheight();
        QCOMPARE(v->height(), tall + 68);

        for (int i = 0; i < 60; ++i) lines << QStringLiteral("more %1").arg(i);
        v->puttext(lines.join('\n'));
        v->resetwindowheight();
        QCOMPARE(v->height(), w->height());

        // The layout follows: the text area grows, the buttons stay at the bottom.
        QCOMPARE(v->PushButton1->geometry().bottom(), v->height() - 15);
        QCOMPARE(v->EditField1->geometry().bottom(), v->PushButton1->geometry().top() - 10);

        v->PushButton1_Action();
        settle();
        QVERIFY(!ContentPage::in(*w).Contentlistbox()->data().recordwasedited);
        QCOMPARE(ContentPage::in(*w).Contentlistbox()->cell(0, col(*w, "body")), QString("A long story"));
    }

    void handleResizesTheSheetOnBothSides() {
        Window w = openWindow("notes");
        tableviewereditor1* v = tableviewereditor1::open(*w, 0);
        const QRect start = v->geometry();
        QVERIFY(v->Canvas1_MouseDown(500, 400));
        v->Canvas1_MouseDrag(510, 405);
        QCOMPARE(v->geometry(), QRect(start.x() - 10, start.y(), start.width() + 20, start.height() + 5));

        // Too narrow: nothing changes, and the next step is measured from the same point.
        const QRect wide = v->geometry();
        v->Canvas1_MouseDrag(400, 420);
        QCOMPARE(v->geometry(), wide);
        QCOMPARE(v->startx, 510);
        v->Canvas1_MouseDrag(520, 405);
        QCOMPARE(v->geometry().width(), wide.width() + 20);

        // Too low: only the width changes.
        const QRect before = v->geometry();
        v->Canvas1_MouseDrag(530, 405 - before.height());
        QCOMPARE(v->geometry().width(), before.width() + 20);
        QCOMPARE(v->geometry().height(), before.height());

        // A press on the handle starts from the pointer's screen position.
        QTest::mousePress(v->Canvas1, Qt::LeftButton, {}, QPoint(8, 8));
        QCOMPARE(QPoint(v->startx, v->starty), v->Canvas1->mapToGlobal(QPoint(8, 8)));
        QTest::mouseRelease(v->Canvas1, Qt::LeftButton, {}, QPoint(8, 8));
        QCOMPARE(v->Canvas1->geometry().bottomRight(), v->rect().bottomRight());
    }

    void base64ButtonsConvertTheText() {
        Window w = openWindow("notes");
        tableviewereditor1* v = tableviewereditor1::open(*w, 0);
        const QString text = QString::fromUtf8("Grüße, 東京\nzweite Zeile");
        v->puttext(text);
        v->PushButton6_Action();
        QCOMPARE(v->EditField1->text(), QString::fromLatin1(text.toUtf8().toBase64()));
        v->PushButton5_Action();
        QCOMPARE(v->EditField1->text(), text);

        // Not Base64: said, and the text stays.
        v->PushButton5_Action();
        QCOMPARE(v->EditField1->text(), text);
        QCOMPARE(shown.messages, QStringList{"The text is not Base64, so it was left as it is."});

        // Behind the picture view the conversions still work on the text.
        v->showcanvas();
        QVERIFY(v->Canvas2->isVisible());
        v->PushButton6_Action();
        v->PushButton4_Action();
        QVERIFY(v->EditField1->isVisible());
        QCOMPARE(v->EditField1->text(), QString::fromLatin1(text.toUtf8().toBase64()));
    }

    void pictureViewShowsAJpegUnscaled() {
        Window w = openWindow("notes");
        tableviewereditor1* v = tableviewereditor1::open(*w, 0);
        QVERIFY(QTest::qWaitForWindowExposed(v));

        const QString notAPicture = "The text is not a JPEG picture in Base64, so the text stays on view.";
        // An empty text is no picture: said, and the text stays on view.
        v->PushButton3_Action();
        QVERIFY(!v->Canvas2->isVisible());
        QVERIFY(v->EditField1->isVisible());
        QCOMPARE(shown.messages, QStringList{notAPicture});
        shown.clear();

        // Larger than the view: drawn from the top left corner, not scaled.
        const QSize big(1200, 900);
        v->puttext(jpegBase64(big, QColor(200, 30, 40)));
        v->PushButton3_Action();
        QCOMPARE(v->Canvas2->Backdrop.size(), big);
        QCOMPARE(v->Canvas2->geometry(), v->EditField1->geometry());
        const QImage drawn = v->Canvas2->grab().toImage();
        QVERIFY(near(drawn.pixelColor(2, 2), QColor(200, 30, 40)));
        QVERIFY(near(drawn.pixelColor(drawn.width() - 2, drawn.height() - 2), QColor(200, 30, 40)));

        // A small one leaves the rest of the view erased.
        v->PushButton4_Action();
        v->puttext(jpegBase64(QSize(40, 30), QColor(20, 160, 60)));
        v->PushButton3_Action();
        QCOMPARE(v->Canvas2->Backdrop.size(), QSize(40, 30));
        const QImage small = v->Canvas2->grab().toImage();
        QVERIFY(near(small.pixelColor(10, 10), QColor(20, 160, 60)));
        QVERIFY(!near(small.pixelColor(100, 100), QColor(20, 160, 60)));
        QVERIFY(!near(small.pixelColor(100, 100), QColor(200, 30, 40)));

        // No picture: not Base64, or Base64 of another format. Said; the text stays on view and
        // the last picture is kept behind it.
        QImage png(10, 10, QImage::Format_RGB32);
        png.fill(Qt::blue);
        QByteArray pngBytes;
        QBuffer buffer(&pngBytes);
        buffer.open(QIODevice::WriteOnly);
        png.save(&buffer, "PNG");
        for (const QString& text : {QString("no picture at all"), QString::fromLatin1(pngBytes.toBase64())}) {
            v->PushButton4_Action();
            v->puttext(text);
            v->PushButton3_Action();
            QVERIFY(!v->Canvas2->isVisible());
            QVERIFY(v->EditField1->isVisible());
            QCOMPARE(v->EditField1->text(), text);
            QCOMPARE(v->Canvas2->Backdrop.size(), QSize(40, 30));
        }
        QCOMPARE(shown.messages, QStringList({notAPicture, notAPicture}));
    }

    void keysAndMenuCommands() {
        Window w = openWindow("notes");
        tableviewereditor1* v = tableviewereditor1::open(*w, 0);
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), v, 30000);
        QCOMPARE(TableBrowserMenu::frontWindow(), v);
        QVERIFY(v->EditField1->hasFocus());
        // Every item the sheet does not serve keeps the application's handling; the main window's
        // are not reached.
        QVERIFY(TableBrowserMenu::instance()->isHandled("EditCut"));
        QVERIFY(TableBrowserMenu::instance()->isHandled("EditPaste"));
        QVERIFY(!TableBrowserMenu::instance()->isHandled("EditSelectAll"));
        QCOMPARE(v->EditField1->geometry().top(), 19);

        QTest::keyClicks(v->EditField1, "abc");
        QCOMPARE(v->EditField1->text(), QString("abc"));
        QTest::keyClick(v->EditField1, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(v->EditField1->textCursor().selectedText(), QString("abc"));

        // Through the editing keys, which reach the menu's items.
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(v->EditField1, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("abc"));
        QTest::keyClick(v->EditField1, Qt::Key_End);
        QTest::keyClick(v->EditField1, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(v->EditField1->text(), QString("abcabc"));
        TableBrowserMenu::instance()->choose("EditSelectAll");  // disabled: nothing
        QVERIFY(!v->EditField1->textCursor().hasSelection());

        // Without a selection Cut and Copy do nothing, nor Paste without text on the clipboard.
        QGuiApplication::clipboard()->setText("kept");
        TableBrowserMenu::instance()->choose("EditCut");
        TableBrowserMenu::instance()->choose("EditCopy");
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("kept"));
        QCOMPARE(v->EditField1->text(), QString("abcabc"));
        QGuiApplication::clipboard()->clear();
        TableBrowserMenu::instance()->choose("EditPaste");
        QCOMPARE(v->EditField1->text(), QString("abcabc"));

        // The Tab key moves the focus, to OK first; the area selects all when it gets it back.
        QTest::keyClick(v->EditField1, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), v->PushButton1);
        QTest::keyClick(v->PushButton1, Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), v->EditField1);
        QCOMPARE(v->EditField1->textCursor().selectedText(), QString("abcabc"));
    }

    void structurePageColoursTheText() {
        Window w = openWindow("notes");
        int colourings = 0;
        CellViewerAttachment::of(*w)->stylizetext = [&](QTextEdit& area) {
            ++colourings;
            QTextCharFormat bold;
            bold.setFontWeight(QFont::Bold);
            QTextCursor c(area.document());
            c.select(QTextCursor::Document);
            c.mergeCharFormat(bold);
        };
        tableviewereditor1* v = tableviewereditor1::open(*w, 0);
        v->puttext("SELECT 1");
        QCOMPARE(colourings, 0);
        v->PushButton2_Action();
        settle();

        w->showPage(2);
        v = tableviewereditor1::open(*w, 0);
        v->puttext("SELECT 1");
        QCOMPARE(colourings, 1);
        v->PushButton6_Action();
        QCOMPARE(colourings, 2);
        QTest::keyClicks(v->EditField1, "x");
        QCOMPARE(colourings, 3);
    }
};

QTEST_MAIN(CellViewerTest)
#include "qtest_cellviewer.moc"
