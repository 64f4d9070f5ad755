// The help window with its topic editor, and the bug report and feature request windows sending
// their rows to a feedback database in the sandbox.
#include "app/ui/resources.h"
#include "help/feedback.h"
#include "help/helptext.h"
#include "help/ui/feedbackwindows.h"
#include "help/ui/helpwindow.h"
#include "controls/ui/splitterclass.h"
#include "controls/ui/framecontrols.h"
#include "support/answers.h"
#include "support/sandboxcheck.h"
#include "support/smalldisk.h"
#include "support/windowtest.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace varo;

namespace {

// One flat colour is enough, since the tests compare picture sizes and never pixels, which JPEG
// does not keep exactly.
QImage picture(int w, int h, QColor colour) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(colour);
    return img;
}

// The JPEG inside a well's text.
QImage decoded(const QByteArray& base64) {
    // replace() changes the array it is called on, so it works on a copy and the well's own text
    // keeps its carriage returns for the later byte comparison.
    QByteArray bytes = QByteArray::fromBase64(QByteArray(base64).replace("\r", ""));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // A picture that cannot be read comes back as a null image of size 0 x 0, so the size
    // comparisons of the callers fail on it.
    return QImageReader(&buffer, "JPG").read();
}

} // namespace

// The test functions run in the order they are declared and share the scratch database, the
// collected messages and the single-instance windows. Each one therefore ends by waiting until
// existing() is null; otherwise the next call of instance() could return a window still filled by
// the test before it.
class HelpFeedbackTest : public QObject, public test::SandboxWindowTest {
    Q_OBJECT

    void useSandboxForFeedback() {
        // Declared above the private slots, so Qt Test does not run it as a test. It writes all
        // five connection settings, which lets a test that spoiled one of them call it again to
        // get a working server back.
        const auto s = test::SandboxSettings::fromEnvironment();
        FeedbackModule.feedbackhost = s.host;
        FeedbackModule.feedbackport = s.port;
        FeedbackModule.feedbackdatabase = scratch->name();
        FeedbackModule.feedbackuser = s.user;
        FeedbackModule.feedbackpassword = s.password;
    }

private slots:
    void initTestCase() {
        REQUIRE_SANDBOX();
        startSandbox();
        // Created once for all tests, so rows stay from one test to the next. The picture test
        // expects exactly one row here, which holds as long as no other test gets a bug report
        // through. The thumbnails are LONGBLOB because their bytes are compared unchanged.
        scratch->exec("CREATE TABLE bugreports (id INT AUTO_INCREMENT PRIMARY KEY, date TEXT, appname TEXT, appversion TEXT,"
                      " whatwindow TEXT, whataction TEXT, whatsequence TEXT, whatresult TEXT, thumbnail1 LONGBLOB,"
                      " thumbnail2 LONGBLOB, thumbnail3 LONGBLOB, email TEXT, status TEXT)");
        scratch->exec("CREATE TABLE featreqs (id INT AUTO_INCREMENT PRIMARY KEY, date TEXT, appname TEXT, appversion TEXT,"
                      " description TEXT, email TEXT, status TEXT)");
        // The rows are expected to carry this as "2.04": the first dot stays and the second one
        // goes.
        QCoreApplication::setApplicationVersion("2.0.4");
    }
    // Runs before each test function, so that a message left by an earlier test cannot enter a
    // comparison with shown.all().
    void init() { shown.clear(); }

    void helpShowsTheTopicsOfTheHelpText() {
        // The expected topics come from the same help text and reader the window uses, so a change
        // of the help text needs no change here.
        const HelpTopics expected = readHelpTopics(helpfile());
        // Rows 1 and 2 are used below, and an empty help text would otherwise let the count
        // comparison pass with nothing in the list.
        QVERIFY(expected.topics.size() > 3);
        HelpWindow* help = HelpWindow::instance();
        help->show();
        QVERIFY(QTest::qWaitForWindowExposed(help));
        QCOMPARE(HelpWindow::instance(), help);
        QCOMPARE(help->ListBox1()->count(), expected.topics.size());
        QCOMPARE(help->windowTitle(), QString("Help"));
        // A new window is for reading: no text until a topic is chosen, and the editing buttons
        // stay hidden until Canvas1_MouseUp(), as the next test shows.
        QVERIFY(help->EditField1()->isReadOnly());
        QVERIFY(help->EditField1()->toPlainText().isEmpty());
        QVERIFY(!help->PushButton1()->isVisible());
        // A click shows the row's own text, its bars as line breaks.
        const QRect second = help->ListBox1()->visualItemRect(help->ListBox1()->item(1));
        // visualItemRect() is measured in the viewport, and the viewport is what receives the
        // mouse, so the click goes there and not to the list itself.
        QTest::mouseClick(help->ListBox1()->viewport(), Qt::LeftButton, {}, second.center());
        QCOMPARE(help->clickedrow, 1);
        // The topics keep a carriage return as their line break while the text control hands back
        // line feeds, hence the replacement on a copy.
        QCOMPARE(help->EditField1()->toPlainText(), QString(expected.contents[1]).replace('\r', '\n'));
        // The keyboard moves the text along with the selection.
        QTest::keyClick(help->ListBox1(), Qt::Key_Down);
        QCOMPARE(help->EditField1()->toPlainText(), QString(expected.contents[2]).replace('\r', '\n'));
        // The splitter's ends.
        for (auto [left, listWidth, textLeft] : {std::tuple{214, 192, 224}, std::tuple{300, 278, 310}}) {
            // The list ends 22 pixels before the splitter's left edge and the text starts 10 after
            // it: 214 gives 192 and 224, 300 gives 278 and 310.
            help->Canvas2()->move(left, help->Canvas2()->y());
            // A move made by code is no drag by the user, so the handler that lays out the list
            // and the text is called by hand.
            help->Canvas2_movedsplitter();
            QCOMPARE(help->ListBox1()->width(), listWidth);
            QCOMPARE(help->EditField1()->x(), textLeft);
            // QRect::right() is left + width - 1, so the added 1 gives the true edge. It stays 20
            // pixels from the window's right side wherever the splitter stands.
            QCOMPARE(help->EditField1()->geometry().right() + 1, help->width() - 20);
        }
        help->PushButton2_Action();
        QTRY_VERIFY_WITH_TIMEOUT(!HelpWindow::existing(), 30000);
    }

    void theTopicEditorEditsAndSaves() {
        HelpWindow* help = HelpWindow::instance();
        help->show();
        QVERIFY(QTest::qWaitForWindowExposed(help));
        QTemporaryDir folder;
        // Sends the save into the temporary folder, where it writes helpfile.txt.
        help->saveFolder = folder.path();
        help->Canvas1_MouseUp();
        QVERIFY(help->PushButton1()->isVisible() && help->PushButton3()->isVisible() && help->PushButton4()->isVisible());
        QVERIFY(!help->EditField1()->isReadOnly());
        // Typing goes to the topic shown.
        help->ListBox1_CellClick(0);
        help->ListBox1()->setCurrentRow(0);
        // The line feed is stored as a carriage return, but the bar stays a bar in memory. It
        // changes only by way of the file, as the reading back below shows.
        help->EditField1()->setPlainText("first line\nsecond | line");
        QCOMPARE(help->contents[0], QString("first line\rsecond | line"));
        // Tab leaves the text for the next control and types nothing.
        help->EditField1()->setFocus();
        // Without this check the test of the Tab key would also pass if the text had never had the
        // focus.
        QCOMPARE(help->focusWidget(), help->EditField1());
        QTest::keyClick(help->EditField1(), Qt::Key_Tab);
        QVERIFY(help->focusWidget() != help->EditField1());
        QCOMPARE(help->contents[0], QString("first line\rsecond | line"));
        // A new subtopic at the end, with an empty text.
        {
            // The answer has to be ready beforehand, because PushButton4_Action() asks for the
            // name while it runs.
            test::InputAnswers answers(QString("Tables"));
            help->PushButton4_Action();
            QCOMPARE(answers.prompts, QStringList({"What would you like to name this subtopic?"}));
        }
        // Three leading blanks are what makes a title a subtopic; the user types only the name.
        QCOMPARE(help->topics.last(), QString("   Tables"));
        // Texts belong to topics by position alone, so a topic added without its text would shift
        // or block the save.
        QCOMPARE(help->contents.size(), help->topics.size());
        help->EditField1()->setPlainText("table text");
        QCOMPARE(help->contents.last(), QString("table text"));
        // Moving a row takes its text with it.
        const QString movedTitle = help->topics[0];
        const QString movedText = help->contents[0];
        // Qt counts the destination before the row is taken out: "in front of row 3" puts row 0 at
        // index 2 once the rows above have closed up.
        QVERIFY(help->ListBox1()->model()->moveRow({}, 0, {}, 3));
        QCOMPARE(help->topics[2], movedTitle);
        QCOMPARE(help->contents[2], movedText);
        QCOMPARE(help->ListBox1()->item(2)->text(), movedTitle);
        // Renaming in place.
        help->ListBox1()->item(1)->setText("Renamed");
        QCOMPARE(help->topics[1], QString("Renamed"));

        QVERIFY(help->savehelpfile());
        QFile saved(QDir(folder.path()).filePath("helpfile.txt"));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray bytes = saved.readAll();
        QCOMPARE(bytes, writeHelpText({help->topics, help->contents}));
        const HelpTopics back = readHelpTopics(bytes);
        QCOMPARE(back.topics, help->topics);
        // The file writes a line break as a bar, so a bar the user typed reads back as a line
        // break too. The text is at index 2 since the move.
        QCOMPARE(back.contents[2], QString("first line\rsecond \r line"));

        // A folder that cannot be written: the user is told, and the edits stay for another try.
        const QStringList before = help->topics;
        // The parent folder does not exist either, so the save fails even for a user whom no file
        // permission would stop.
        help->saveFolder = folder.path() + "/missing/deeper";
        QVERIFY(!help->savehelpfile());
        QVERIFY2(shown.all().startsWith("Failed to create the new help file"), qPrintable(shown.all()));
        QCOMPARE(help->topics, before);
        QVERIFY(help->isVisible());
        help->close();
        QTRY_VERIFY_WITH_TIMEOUT(!HelpWindow::existing(), 30000);
    }

    // A disk that fills up: the save says why, and the help file keeps every byte it had.
    void aSaveOntoAFullDiskKeepsTheHelpFile() {
        test::SmallDisk disk;
        // Mounting needs rights the machine may not grant, so the test is skipped with the reason
        // and does not fail.
        if (!disk.mounted()) QSKIP(qPrintable("no tmpfs could be mounted: " + disk.whyNot()));
        HelpWindow* help = HelpWindow::instance();
        help->show();
        QVERIFY(QTest::qWaitForWindowExposed(help));
        help->saveFolder = QFileInfo(disk.filePath("helpfile.txt")).path();
        // The first save, with room to spare, produces the file that has to survive the second.
        QVERIFY(help->savehelpfile());
        QFile file(disk.filePath("helpfile.txt"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();
        QVERIFY(before.size() > 1000);
        QVERIFY(disk.fill());
        // The text has to differ from the saved one; otherwise a save that did overwrite the file
        // would go unnoticed in the byte comparison.
        help->contents[0] += " and a little more";
        shown.clear();
        QVERIFY(!help->savehelpfile());
        QVERIFY2(shown.all().startsWith("Failed to create the new help file"), qPrintable(shown.all()));
        QVERIFY2(shown.all().contains("No space left on device"), qPrintable(shown.all()));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
        // Hidden files are listed as well, so a half-written temporary file under a dotted name
        // would show up beside the two expected names.
        QStringList left = QDir(help->saveFolder).entryList(QDir::Files | QDir::Hidden);
        left.sort();
        QCOMPARE(left, QStringList({"filler", "helpfile.txt"}));
        help->close();
        QTRY_VERIFY_WITH_TIMEOUT(!HelpWindow::existing(), 30000);
    }

    void aBugReportArrivesWithItsPictures() {
        useSandboxForFeedback();
        bugreport* report = bugreport::instance();
        report->show();
        QVERIFY(QTest::qWaitForWindowExposed(report));
        QCOMPARE(report->EditField4->toPlainText(), QString(bugreport::kHint));
        // The hint is not the user's text: it goes when the field gets the focus. Focus events
        // come through the event loop, so the test waits for the field to empty.
        report->EditField4->setFocus();
        QTRY_VERIFY_WITH_TIMEOUT(report->EditField4->toPlainText().isEmpty(), 30000);
        report->EditField1->setText("Structure");
        // The quotes, the backslash and the check mark would show a fault in the SQL quoting or in
        // the UTF-8 encoding.
        report->EditField2->setPlainText("it's \"quoted\" \\ and ✓");
        report->EditField3->setPlainText("one\ntwo");
        report->EditField4->setPlainText("crash");
        report->EditField5->setText("me@example.org");

        QMimeData screen;
        screen.setImageData(picture(640, 480, Qt::red));
        QVERIFY(report->IWell(0)->IWell_DropObject(&screen));
        // The well shows a 64 x 64 thumbnail while picasbase64 holds the picture in its full size,
        // which is what is sent.
        QCOMPARE(report->IWell(0)->pixmap().size(), QSize(64, 64));
        QCOMPARE(decoded(report->IWell(0)->picasbase64).size(), QSize(640, 480));
        // A picture larger than a report can carry is scaled down, keeping its proportions.
        report->IWell(1)->takePicture(picture(4000, 3000, Qt::blue));
        // Both sides are multiplied by 0.64: 4000 becomes 2560 and 3000 becomes 1920.
        QCOMPARE(decoded(report->IWell(1)->picasbase64).size(), QSize(2560, 1920));
        // A file the picture reader cannot read: told, and the well keeps what it had.
        QTemporaryDir dir;
        const QString bad = dir.filePath("broken.png");
        QFile f(bad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The name promises a PNG, so the refusal has to come from reading the contents and not
        // from the file's ending.
        f.write("not a picture");
        f.close();
        const QByteArray kept = report->IWell(0)->picasbase64;
        QMimeData file;
        file.setUrls({QUrl::fromLocalFile(bad)});
        QVERIFY(!report->IWell(0)->IWell_DropObject(&file));
        QCOMPARE(shown.all(), QString("Could not capture the picture.  Make sure it is of type tiff, pict, bmp, jpeg or ping"));
        QCOMPARE(report->IWell(0)->picasbase64, kept);
        const QString good = dir.filePath("good.png");
        QVERIFY(picture(30, 20, Qt::green).save(good));
        // With two files in one drop, the readable first one is enough for the drop to be
        // accepted, and it is the one the well then holds.
        file.setUrls({QUrl::fromLocalFile(good), QUrl::fromLocalFile(bad)});
        QVERIFY(report->IWell(2)->IWell_DropObject(&file));
        QCOMPARE(decoded(report->IWell(2)->picasbase64).size(), QSize(30, 20));
        shown.clear();
        // Copied before sending, because the wells go away with the window.
        const QByteArray sent[] = {report->IWell(0)->picasbase64, report->IWell(1)->picasbase64,
                                   report->IWell(2)->picasbase64};

        report->PushButton1_Action();
        QCOMPARE(shown.all(), QString("Thank you.  Always learning and growing."));
        QTRY_VERIFY_WITH_TIMEOUT(!bugreport::existing(), 30000);
        // The order of the columns here fixes the cell numbers below; the three thumbnails are
        // cells 7 to 9.
        const Outcome row = other->run(QByteArrayView("SELECT date, appname, appversion, whatwindow, whataction, whatsequence,"
                                                      " whatresult, thumbnail1, thumbnail2, thumbnail3, email, status FROM bugreports"));
        QVERIFY(row.ok && row.records);
        QCOMPARE(row.records->RecordCount(), 1);
        const RowStore& r = row.records->rows();
        QCOMPARE(QString::fromUtf8(r.cell(0, 0)), QDate::currentDate().toString("yyyyMMdd"));
        QCOMPARE(QString::fromUtf8(r.cell(0, 2)), QString("2.04"));
        QCOMPARE(QString::fromUtf8(r.cell(0, 3)), QString("Structure"));
        QCOMPARE(QString::fromUtf8(r.cell(0, 4)), QString("it's \"quoted\" \\ and ✓"));
        QCOMPARE(QString::fromUtf8(r.cell(0, 5)), QString("one\ntwo"));
        QCOMPARE(QString::fromUtf8(r.cell(0, 6)), QString("crash"));
        QCOMPARE(decoded(r.cell(0, 7).toByteArray()).size(), QSize(640, 480));
        QCOMPARE(decoded(r.cell(0, 8).toByteArray()).size(), QSize(2560, 1920));
        QCOMPARE(decoded(r.cell(0, 9).toByteArray()).size(), QSize(30, 20));
        // Each picture arrives byte for byte as its well holds it, line breaks included.
        for (int i = 0; i < 3; ++i) QCOMPARE(r.cell(0, 7 + i).toByteArray(), sent[i]);
        QCOMPARE(QString::fromUtf8(r.cell(0, 10)), QString("me@example.org"));
        QCOMPARE(QString::fromUtf8(r.cell(0, 11)), QString("pending"));
    }

    void anUnreachableServerKeepsWhatWasWritten() {
        useSandboxForFeedback();
        // Set after useSandboxForFeedback(), which would put the working port back. No server is
        // expected on port 1, so the connection fails.
        FeedbackModule.feedbackport = 1;
        bugreport* report = bugreport::instance();
        report->show();
        report->EditField2->setPlainText("keep me");
        report->PushButton1_Action();
        QCOMPARE(shown.all(), QString("Could not connect to the server."));
        QVERIFY(report->isVisible());
        QCOMPARE(report->EditField2->toPlainText(), QString("keep me"));
        // The message names neither the feedback host nor its account.
        QVERIFY(!shown.all().contains(FeedbackModule.feedbackuser));
        report->PushButton2_Action();
        QTRY_VERIFY_WITH_TIMEOUT(!bugreport::existing(), 30000);

        FeatureRequest* request = FeatureRequest::instance();
        request->show();
        request->EditField1->setPlainText("more colours");
        shown.clear();
        // In this window PushButton2 sends; in the bug report above PushButton1 sends and
        // PushButton2 closes without sending.
        request->PushButton2_Action();
        QCOMPARE(shown.all(), QString("Could not connect to the server."));
        QCOMPARE(FeatureRequest::instance(), request);
        QCOMPARE(request->EditField1->toPlainText(), QString("more colours"));

        // Once the server is there, the same window sends what it kept, silently, and closes.
        useSandboxForFeedback();
        request->EditField2->setText("a'b@example.org");
        shown.clear();
        request->PushButton2_Action();
        QCOMPARE(shown.all(), QString());
        QTRY_VERIFY_WITH_TIMEOUT(!FeatureRequest::existing(), 30000);
        // The row is read as one text. MySQL's CONCAT gives NULL as soon as one part is NULL, so
        // an unfilled column would fail the comparison too.
        QCOMPARE(stored("SELECT CONCAT(description, '|', email, '|', appversion, '|', status) FROM featreqs"),
                 QString("more colours|a'b@example.org|2.04|pending"));
    }
};

// Supplies main() and the application object the windows need. The moc output is included below it
// because the Q_OBJECT class stands in a .cpp.
QTEST_MAIN(HelpFeedbackTest)
#include "qtest_helpfeedback.moc"
