// "Remove Gremlins From Data..." on a window connected to the sandbox: every table or one chosen
// table cleaned with the progress window following, nothing shown for a database without tables,
// rows that cannot be written back and a connection that cannot be opened said.
#include "mainwindow/ui/tablebrowser.h"
#include "servertools/ui/databasecommands.h"
#include "servertools/ui/gremlinremoval.h"
#include "support/answers.h"
#include "support/connectedwindow.h"
#include "support/sandbox.h"
#include "support/sandboxcheck.h"
#include "support/shown.h"

#include <QApplication>
#include <QProgressBar>
#include <QLabel>
#include <QPointer>
#include <QTest>

#include <memory>

using namespace varo;
using varo::test::ScratchDatabase;

class GremlinsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempHome> home;
    test::Shown shown;
    struct Seen {
        QString table;
        int tablesDone = 0, tablesMax = 0, rowsDone = 0, rowsMax = 0;
    };
    QList<Seen> seen;  // one entry per row cleaned
    QPointer<TableRepair> watched;

protected:
    // The progress window as it shows each row cleaned: when a row's count reaches its row bar.
    bool eventFilter(QObject* object, QEvent* event) override {
        auto* w = qobject_cast<TableRepair*>(object);
        if (!w || event->type() != QEvent::Show || w == watched) return false;
        watched = w;
        connect(w->ProgressBar2, &QProgressBar::valueChanged, this, [this, w](int rows) {
            if (rows <= 0) return;  // the bar set back for the next table
            QVERIFY(w->isVisible());
            seen.append({w->tablelabel->text(), w->ProgressBar1->value(), w->ProgressBar1->maximum(),
                         w->ProgressBar2->value(), w->ProgressBar2->maximum()});
        });
        return false;
    }

private slots:
    void initTestCase() {
        REQUIRE_SANDBOX();
        home = std::make_unique<test::TempHome>();
        shown.install();
        qApp->installEventFilter(this);
    }
    void init() {
        shown.clear();
        seen.clear();
    }

    void entireDatabase() {
        ScratchDatabase db;
        test::Window w = test::connectedWindow(db.name());
        attachServerTools(*w);
        // No tables: no window, nothing said.
        w->runMenuHandler("RemoveGremlinsFromDataEntireDatabase");
        QVERIFY(seen.isEmpty());
        QVERIFY(shown.messages.isEmpty());

        db.exec("CREATE TABLE `order` (id INT PRIMARY KEY, t VARCHAR(20))");
        db.exec("INSERT INTO `order` VALUES (1, CONCAT('a', CHAR(8), 'b')), (2, 'plain')");
        db.exec("CREATE TABLE `two words` (id INT PRIMARY KEY, t TEXT)");
        db.exec("INSERT INTO `two words` VALUES (1, CONCAT('x', CHAR(31))), (2, 'y'), (3, CONCAT(CHAR(9), 'z'))");
        w->runMenuHandler("RemoveGremlinsFromDataEntireDatabase");
        QCOMPARE(seen.size(), 5);
        QCOMPARE(seen.at(1).table, QString("order"));
        QCOMPARE(seen.at(1).tablesDone, 1);
        QCOMPARE(seen.at(1).rowsDone, 2);
        QCOMPARE(seen.at(1).rowsMax, 2);
        QCOMPARE(seen.last().table, QString("two words"));
        QCOMPARE(seen.last().tablesDone, 2);
        QCOMPARE(seen.last().tablesMax, 2);
        QCOMPARE(seen.last().rowsDone, 3);
        QTRY_VERIFY_WITH_TIMEOUT(!TableRepair::existing(), 30000);
        ServerPtr s = db.connect();
        QCOMPARE(s->SQLSelect("SELECT GROUP_CONCAT(t ORDER BY id SEPARATOR '|') FROM `order`").records->IdxField(1).StringValue(),
                 QString("ab|plain"));
        QCOMPARE(s->SQLSelect("SELECT GROUP_CONCAT(t ORDER BY id SEPARATOR '|') FROM `two words`").records->IdxField(1).StringValue(),
                 QString("x|y|\tz"));
        QVERIFY(shown.messages.isEmpty());
    }

    // Non-Latin text in a Unicode column is text, not gremlins; Windows' specials in a latin1
    // column are what the command removes.
    void unicodeTextStaysLatin1SpecialsGo() {
        ScratchDatabase db;
        db.exec("CREATE TABLE notes (id INT PRIMARY KEY, u VARCHAR(40) CHARACTER SET utf8mb4, "
                "l VARCHAR(40) CHARACTER SET latin1)");
        // u: "Ünïcødé ✓ 日本語 ✓ok" and a bell; l: “quoted” and a bell.
        db.exec("INSERT INTO notes VALUES (1, CONCAT(_utf8mb4 0xC39C6EC3AF63C3B864C3A920E29C9320E697A5E69CACE8AA9E20E29C936F6B, "
                "CHAR(7)), CONCAT(_latin1 0x9371756F74656494, CHAR(7)))");
        test::Window w = test::connectedWindow(db.name());
        attachServerTools(*w);
        w->runMenuHandler("RemoveGremlinsFromDataEntireDatabase");
        QCOMPARE(seen.size(), 1);
        ServerPtr s = db.connect();
        QCOMPARE(s->SQLSelect("SELECT CONCAT(HEX(u), '|', HEX(l)) FROM notes").records->IdxField(1).StringValue(),
                 QString("C39C6EC3AF63C3B864C3A920E29C9320E697A5E69CACE8AA9E20E29C936F6B|71756F746564"));
        QVERIFY(shown.messages.isEmpty());
    }

    void oneChosenTable() {
        ScratchDatabase db;
        db.exec("CREATE TABLE keep (id INT PRIMARY KEY, t VARCHAR(20))");
        db.exec("INSERT INTO keep VALUES (1, CONCAT('k', CHAR(1)))");
        db.exec("CREATE TABLE loose (t VARCHAR(20))");
        db.exec("INSERT INTO loose VALUES (CONCAT('l', CHAR(2))), ('fine')");
        db.exec("CREATE TABLE nothing (id INT PRIMARY KEY)");
        test::Window w = test::connectedWindow(db.name());
        attachServerTools(*w);
        test::MenuAnswers menus({std::nullopt, 2, 1});
        // Dismissed: nothing happens.
        w->runMenuHandler("RemoveGremlinsFromDataTAble");
        QCOMPARE(menus.menus, QList<QStringList>{QStringList({"keep", "loose", "nothing"})});
        QVERIFY(seen.isEmpty());
        // A table without rows: nothing cleaned, the window gone again.
        w->runMenuHandler("RemoveGremlinsFromDataTAble");
        QVERIFY(seen.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(!TableRepair::existing(), 30000);
        // A table without a primary key: its rows cannot be named, and that is said.
        w->runMenuHandler("RemoveGremlinsFromDataTAble");
        QCOMPARE(seen.size(), 2);
        QCOMPARE(seen.last().tablesMax, 0);
        QCOMPARE(shown.messages.size(), 1);
        QVERIFY(shown.messages.first().startsWith("Gremlins could not be removed from 1 rows"));
        ServerPtr s = db.connect();
        QCOMPARE(s->SQLSelect("SELECT HEX(t) FROM keep").records->IdxField(1).StringValue(), QString("6B01"));
        // A connection that cannot be opened again.
        shown.clear();
        w->mysqldb->Close();
        w->mysqldb->Password = "not the password";
        CleanUPADBFile(*w, "keep");
        QCOMPARE(shown.messages, QStringList{"The database couldn't be opened."});
        QCOMPARE(shown.beeps, 1);
        QCOMPARE(s->SQLSelect("SELECT HEX(t) FROM keep").records->IdxField(1).StringValue(), QString("6B01"));
    }
};

QTEST_MAIN(GremlinsTest)
#include "qtest_gremlins.moc"
