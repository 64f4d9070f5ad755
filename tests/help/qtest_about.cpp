// The About window: its version line, one window at a time, the links opening their addresses
// without closing it, a press on its surface closing it, and the menu's About command.
#include "app/ui/tablebrowsermenu.h"
#include "help/aboutversion.h"
#include "help/ui/aboutwindow.h"
#include "support/sandbox.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

using namespace varo;

class AboutTest : public QObject {
    Q_OBJECT
    QStringList opened;

private slots:
    void initTestCase() {
        AboutVaroMySQL::openAddress = [this](const QString& a) { opened << a; };
    }

    void versionLine() {
        QCOMPARE(aboutVersionLine("3.0.12"), QString("version: 3.0.12"));
        QCOMPARE(aboutVersionLine("2.10"), QString("version: 2.10.0"));
        QCOMPARE(aboutVersionLine("02.01.00"), QString("version: 2.1.0"));
    }

    void oneWindowLinksAndClosing() {
        QCoreApplication::setApplicationVersion("2.1.0");
        AboutVaroMySQL* about = AboutVaroMySQL::instance();
        QVERIFY(QTest::qWaitForWindowExposed(about));
        QCOMPARE(about->StaticText8->text(), QString("version: 2.1.0"));
        QCOMPARE(AboutVaroMySQL::instance(), about);
        // A link opens its address once, released anywhere, and the window stays.
        QTest::mousePress(about->StaticText9, Qt::LeftButton);
        QTest::mouseRelease(about->StaticText9, Qt::LeftButton, {}, QPoint(-50, -50));
        QTest::mouseClick(about->StaticText12, Qt::LeftButton);
        QCOMPARE(opened, QStringList({AboutVaroMySQL::links.firstAddress, AboutVaroMySQL::links.secondAddress}));
        QVERIFY(about->isVisible());
        // A press on the surface closes it; the next one is new.
        QTest::mouseClick(about, Qt::LeftButton, {}, QPoint(5, 100));
        QTRY_VERIFY(!AboutVaroMySQL::existing());
        QCoreApplication::setApplicationVersion("3.0.12");
        AboutVaroMySQL* again = AboutVaroMySQL::instance();
        QCOMPARE(again->StaticText8->text(), QString("version: 3.0.12"));
        again->close();
        QTRY_VERIFY(!AboutVaroMySQL::existing());
    }

    void theApplicationsCommand() {
        addApplicationAboutCommand();
        QVERIFY(TableBrowserMenu::instance()->isHandled("HelpAboutVaroMySQL"));
        TableBrowserMenu::instance()->choose("HelpAboutVaroMySQL");
        QTRY_VERIFY(AboutVaroMySQL::existing() && AboutVaroMySQL::existing()->isVisible());
        AboutVaroMySQL::existing()->close();
    }
};

QTEST_MAIN(AboutTest)
#include "qtest_about.moc"
