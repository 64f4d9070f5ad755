// The About window: its version line, one window at a time, the links opening their addresses
// without closing it, a press on its surface closing it, and the menu's About command.
#include "app/ui/tablebrowsermenu.h"
#include "help/aboutversion.h"
#include "help/ui/aboutwindow.h"
#include "platform/ui/openlink.h"
#include "support/sandbox.h"
#include "support/scoped.h"
#include "support/shown.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QTest>
#include <QUrl>

using namespace varo;

// Links of the test's own, so what a click opens is checked against what the window was given.
const AboutLinks testLinks{QStringLiteral("first link"), QStringLiteral("https://first.invalid/a?b=1"),
                           QStringLiteral("second link"), QStringLiteral("https://second.invalid/")};

// Stands in for the desktop's web browser.
class Browser : public QObject {
    Q_OBJECT
public:
    QStringList opened;
public slots:
    void open(const QUrl& address) { opened << address.toString(); }
};

class AboutTest : public QObject {
    Q_OBJECT
    Browser browser;
    QStringList& opened = browser.opened;
    varo::test::Shown shown;

private slots:
    void initTestCase() {
        shown.install();
        QDesktopServices::setUrlHandler("https", &browser, "open");
    }

    void versionLine() {
        QCOMPARE(aboutVersionLine("3.0.12"), QString("version: 3.0.12"));
        QCOMPARE(aboutVersionLine("2.10"), QString("version: 2.10.0"));
        QCOMPARE(aboutVersionLine("02.01.00"), QString("version: 2.1.0"));
    }

    void oneWindowLinksAndClosing() {
        varo::test::ScopedValue links(AboutVaroMySQL::links, testLinks);
        QCoreApplication::setApplicationVersion("2.1.0");
        AboutVaroMySQL* about = AboutVaroMySQL::instance();
        QVERIFY(QTest::qWaitForWindowExposed(about));
        QCOMPARE(about->StaticText8->text(), QString("version: 2.1.0"));
        QCOMPARE(AboutVaroMySQL::instance(), about);
        QCOMPARE(about->StaticText9->text(), testLinks.firstCaption);
        QCOMPARE(about->StaticText12->text(), testLinks.secondCaption);
        // A link opens its address once, released anywhere, and the window stays.
        QTest::mousePress(about->StaticText9, Qt::LeftButton);
        QTest::mouseRelease(about->StaticText9, Qt::LeftButton, {}, QPoint(-50, -50));
        QTest::mouseClick(about->StaticText12, Qt::LeftButton);
        QCOMPARE(opened, QStringList({"https://first.invalid/a?b=1", "https://second.invalid/"}));
        QVERIFY(about->isVisible());
        // A press on the surface closes it; the next one is new.
        QTest::mouseClick(about, Qt::LeftButton, {}, QPoint(5, 100));
        QTRY_VERIFY_WITH_TIMEOUT(!AboutVaroMySQL::existing(), 30000);
        QCoreApplication::setApplicationVersion("3.0.12");
        AboutVaroMySQL* again = AboutVaroMySQL::instance();
        QCOMPARE(again->StaticText8->text(), QString("version: 3.0.12"));
        again->close();
        QTRY_VERIFY_WITH_TIMEOUT(!AboutVaroMySQL::existing(), 30000);
    }

    // With no browser to open, a link says so and gives its address; the window stays.
    void aLinkWithNoBrowser() {
        varo::test::ScopedValue links(AboutVaroMySQL::links, testLinks);
        QDesktopServices::unsetUrlHandler("https");
        shown.clear();
        AboutVaroMySQL* about = AboutVaroMySQL::instance();
        QVERIFY(QTest::qWaitForWindowExposed(about));
        QTest::mouseClick(about->StaticText9, Qt::LeftButton);
        QCOMPARE(shown.messages,
                 QStringList({"No web browser could be opened. The address is:\nhttps://first.invalid/a?b=1"}));
        QVERIFY(about->isVisible());
        about->close();
        QTRY_VERIFY_WITH_TIMEOUT(!AboutVaroMySQL::existing(), 30000);
        // A local file names its path.
        QCOMPARE(linkNotOpenedMessage(QUrl::fromLocalFile("/home/u/VaroMySQL.prefs")),
                 QString("No program could be opened to show this file. It is:\n/home/u/VaroMySQL.prefs"));
        QDesktopServices::setUrlHandler("https", &browser, "open");
        shown.clear();
        QVERIFY(openLink(QString("https://example.invalid/a b")));
        QVERIFY(shown.messages.isEmpty());
        QCOMPARE(opened.last(), QString("https://example.invalid/a b"));
    }

    void theApplicationsCommand() {
        addApplicationAboutCommand();
        QVERIFY(TableBrowserMenu::instance()->isHandled("HelpAboutVaroMySQL"));
        TableBrowserMenu::instance()->choose("HelpAboutVaroMySQL");
        QTRY_VERIFY_WITH_TIMEOUT(AboutVaroMySQL::existing() && AboutVaroMySQL::existing()->isVisible(), 30000);
        AboutVaroMySQL::existing()->close();
    }
};

QTEST_MAIN(AboutTest)
#include "qtest_about.moc"
