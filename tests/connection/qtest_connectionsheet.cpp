// The connection sheet driven as a user drives it, against the sandbox server: its layout, the
// favourites chooser, Connect, Cancel, the automatic connect, Add and Update, the one shared
// sheet, "Save Connection to Favorites...", "Active reconnect" and the connection log.
#include "sheetdriver.h"
#include "content/ui/contentpage.h"

#include "app/connectionfavorite.h"
#include "connection/connectionrules.h"
#include "connection/shellclass.h"
#include "connection/ui/connectionattach.h"
#include "connection/ui/logwindow.h"
#include "controls/ui/footerbarcanvas.h"
#include "platform/secretstore.h"
#include "support/sandbox.h"
#include "support/waits.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>

using namespace varo;
using namespace varo::test;

namespace {

// Runs a one-column query on the window's own connection and gives the first row's value as text.
// Fields are counted from 1 here. An error, a missing record set or an empty result comes back as
// a "<failed: ...>" string, so a comparison in a test fails with the server's text in its output
// instead of stopping on a null record set.
QString selectOne(TableBrowser& w, const QString& sql) {
    Outcome o = w.mysqldb->SQLSelect(sql);
    if (!o.ok || !o.records || o.records->RecordCount() < 1) return QStringLiteral("<failed: %1>").arg(o.errorText);
    o.records->MoveFirst();
    return o.records->IdxField(1).StringValue();
}

} // namespace

// Qt Test runs the private slots in the order they are declared, with init before and cleanup
// after each of them. A slot whose name ends in _data supplies the rows for the slot named without
// it. The tests share the scratch database and its table t, so a test that needs other tables
// creates a database of its own.
class ConnectionSheetTest : public QObject {
    Q_OBJECT
    TempHome home;
    // Collects the messages the program would put on screen. A test reads them here, which also
    // proves that nothing was said when the list is empty.
    Shown shown;
    // Holds usable parameters only after initTestCase has read them from the environment.
    SandboxSettings sandbox;
    // A pointer, because the database can be created only once the sandbox is known to answer, and
    // because cleanupTestCase has to release it at a chosen moment.
    std::unique_ptr<ScratchDatabase> scratch;
    // Holds the marker library as "evil.so": it writes "ran" here if the connector ever loads it.
    QTemporaryDir plugins;

    // Types the sandbox's parameters into the sheet.
    void fillSandbox(connectionswindow* sheet, const QString& host = {}) {
        // An empty host means the sandbox's own; a test passes another to try a different spelling
        // or a refused one. The SSH fields are left alone, so the connection stays direct unless
        // the test fills them.
        fill(sheet->EditField1, host.isEmpty() ? sandbox.host : host);
        fill(sheet->EditField2, sandbox.user);
        fill(sheet->EditField3, sandbox.password);
        fill(sheet->EditField4, QString::number(sandbox.port));
        fill(sheet->EditField5, scratch->name());
    }
    // Joins six parts only, name to database, with no SSH part. Choosing such a favourite empties
    // the SSH fields, which keeps the connection direct.
    QString sandboxFavorite(const QString& name) const {
        return ConnectionFavorite::join({name, sandbox.host, sandbox.user, sandbox.password,
                                         QString::number(sandbox.port), scratch->name()});
    }
    // A window connected through its sheet.
    TableBrowser* connectedWindow() {
        // Gives null when the window is not connected within 30 seconds. The Qt Test macros return
        // without a value and so cannot be used in a function with a result; callers have to check
        // the pointer themselves.
        TableBrowser* w = nullptr;
        connectionswindow* sheet = windowWithSheet(w);
        fillSandbox(sheet);
        sheet->PushButton1->click();
        // The click returns before the window is ready, so the event loop has to run until both
        // flags are set. Testing one of them alone could hand out a window that is only half set
        // up.
        if (!QTest::qWaitFor([&] { return w->windowopen && w->netconnected; }, 30000)) return nullptr;
        return w;
    }

private slots:
    void initTestCase() {
        // An exception that left a slot would end the whole program. Caught here, it becomes a
        // failure with its own text, and Qt Test then skips the tests that depend on the sandbox.
        try {
            sandbox = SandboxSettings::fromEnvironment();
            scratch = std::make_unique<ScratchDatabase>();
            scratch->exec("CREATE TABLE t (id INT PRIMARY KEY, v VARCHAR(20))");
            scratch->exec("INSERT INTO t VALUES (1, 'one')");
        } catch (const std::exception& e) {
            QFAIL(e.what());
        }
        // Must come before any test saves a favourite: from here on passwords go to a store in
        // memory, and the one belonging to the user running the tests is not touched.
        SecretStore::replace(makeMemorySecretStore());
        QVERIFY(QFile::copy(QStringLiteral(VARO_MARKER_PLUGIN), plugins.filePath("evil.so")));
        shown.install();
    }
    void init() {
        resetConnectionSettings();
        shown.clear();
        shown.install();
    }
    // Qt Test calls this after a failed test too, so windows left open by an early return do not
    // reach the next test.
    void cleanup() { closeEverything(); }
    void cleanupTestCase() { scratch.reset(); }

    // Compares a newly made sheet, not yet shown and without a window, with fixed pixel positions
    // and start texts. A change to the layout has to be made in this table as well.
    void layoutAsDesigned() {
        connectionswindow* sheet = connectionswindow::instance();
        QCOMPARE(sheet->windowTitle(), QString("Connections"));
        QCOMPARE(sheet->size(), QSize(311, 357));
        struct Control {
            QWidget* widget;
            QRect place;
            QString text;
        };
        // EditField6 and PopupMenu1 lie on almost the same place, 175 by 20 and 174 by 18 pixels
        // from the same corner: only one of them is meant to be seen at a time. The two port
        // fields are the only inputs that start with a text.
        const QList<Control> controls = {
            {sheet->EditField6, {116, 15, 175, 20}, ""},
            {sheet->EditField1, {115, 45, 175, 20}, ""},
            {sheet->EditField2, {116, 74, 175, 20}, ""},
            {sheet->EditField3, {116, 102, 175, 20}, ""},
            {sheet->EditField4, {116, 129, 175, 20}, "3306"},
            {sheet->EditField5, {116, 156, 175, 20}, ""},
            {sheet->EditField7, {116, 197, 175, 20}, ""},
            {sheet->EditField8, {116, 226, 175, 20}, ""},
            {sheet->EditField9, {116, 254, 175, 20}, ""},
            {sheet->EditField10, {116, 281, 175, 20}, "22"},
            {sheet->StaticText1, {43, 44, 64, 21}, "Host:"},
            {sheet->StaticText2, {43, 14, 64, 21}, "Saved:"},
            {sheet->StaticText9, {20, 253, 87, 21}, "SSH  Password:"},
            {sheet->StaticText10, {43, 280, 64, 21}, "SSH Port:"},
            {sheet->PushButton1, {191, 317, 100, 20}, "Connect"},
            {sheet->PushButton2, {99, 317, 80, 20}, "Cancel"},
            {sheet->PopupMenu1, {116, 15, 174, 18}, "Connections"},
            {sheet->ProgressWheel1, {20, 311, 32, 32}, ""},
        };
        // The text is read according to the kind of widget. The progress wheel is none of the
        // four, so its text stays a null string, which compares equal to the empty one in the
        // table.
        for (const Control& c : controls) {
            QCOMPARE(c.widget->geometry(), c.place);
            QString text;
            if (auto* e = qobject_cast<QLineEdit*>(c.widget)) text = e->text();
            else if (auto* l = qobject_cast<QLabel*>(c.widget)) text = l->text();
            else if (auto* b = qobject_cast<QPushButton*>(c.widget)) text = b->text();
            else if (auto* p = qobject_cast<QComboBox*>(c.widget)) text = p->currentText();
            QCOMPARE(text, c.text);
        }
        QCOMPARE(sheet->EditField3->echoMode(), QLineEdit::Password);
        QCOMPARE(sheet->EditField9->echoMode(), QLineEdit::Password);
        QCOMPARE(sheet->EditField1->font().pixelSize(), 10);
        QVERIFY(sheet->StaticText4->font().bold());
        // The alignment also carries vertical flags, so only the horizontal part is compared.
        QCOMPARE(sheet->StaticText4->alignment() & Qt::AlignRight, Qt::AlignRight);
        QCOMPARE(sheet->PopupMenu1->font().pixelSize(), 11);
        QCOMPARE(sheet->PushButton1->font().pixelSize(), 12);
        // With no favourites saved the chooser has its title, the saving row and a separator.
        // Favourites follow from row 3 on, so element 1 of the connections list is row 3.
        QCOMPARE(sheet->PopupMenu1->count(), 3);
        QCOMPARE(sheet->PopupMenu1->itemText(1), QString("Save to favorites"));
        QCOMPARE(sheet->PopupMenu1->itemText(2), QString("-----"));
        // The chooser belongs to the sheet, so hiding the name field leaves it shown.
        QCOMPARE(sheet->PopupMenu1->parentWidget(), static_cast<QWidget*>(sheet));
        // The sheet itself is still hidden, and isVisible would be false for all its children.
        // isVisibleTo asks whether the child would show once the sheet does.
        QVERIFY(!sheet->EditField6->isVisibleTo(sheet));
        QVERIFY(sheet->PopupMenu1->isVisibleTo(sheet));
        QVERIFY(!sheet->ProgressWheel1->isVisibleTo(sheet));
        QVERIFY(sheet->PushButton1->isDefault());
        // In a dialog, an auto-default button takes over Return while it has the focus. With that
        // off for Cancel, Return keeps meaning Connect.
        QVERIFY(!sheet->PushButton2->autoDefault());
        // This timer is already running when the sheet is handed out and fires once after 200 ms.
        // It brings the automatic press, and the tests of that press wait for it to become
        // inactive.
        QVERIFY(sheet->Timer1->isActive() && sheet->Timer1->isSingleShot());
        QCOMPARE(sheet->Timer1->interval(), 200);
        QVERIFY(!sheet->SSHTimer->isActive());
        QCOMPARE(sheet->SSHTimer->interval(), 200);
        // One sheet: the accessor hands out the same one.
        QCOMPARE(connectionswindow::instance(), sheet);

        // A dialog normally closes on Escape. This one has to stay, because leaving it also means
        // closing the window that waits for it, which is the Cancel button's work.
        sheet->showAsSheetOf(nullptr);
        QTest::keyClick(sheet, Qt::Key_Escape);
        QVERIFY(sheet->isVisible());
    }

    // Row 1 is left out because choosing it saves a favourite instead of filling the fields.
    void chooserFillsTheFields_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("expected");  // host, user, password, port, db, 4 SSH fields
        // What the fields hold before a row is chosen: the two texts the test types and the two
        // default ports.
        const QStringList untouched = {"typed", "", "", "3306", "", "sshtyped", "", "", "22"};
        QTest::newRow("Connections changes nothing") << 0 << untouched;
        QTest::newRow("----- changes nothing") << 2 << untouched;
        // Names alike but for case: the first of them, wherever the row chosen is.
        QTest::newRow("first of alike names") << 3
                                              << QStringList{"h1", "u1", "p1", "1", "d1", "sh1", "su1", "sp1", "2201"};
        QTest::newRow("second alike row gives the first") << 4
                                                          << QStringList{"h1", "u1", "p1", "1", "d1", "sh1", "su1", "sp1", "2201"};
        // A six-field favourite empties the SSH fields.
        QTest::newRow("six fields") << 5 << QStringList{"h3", "u3", "p|3", "3", "d3", "", "", "", ""};
    }
    void chooserFillsTheFields() {
        QFETCH(int, row);
        QFETCH(QStringList, expected);
        // Set before the sheet is asked for, since the chooser is filled when the sheet is made.
        // Element 0 is an empty placeholder, so three favourites and the three fixed rows give
        // six. The password of the last one contains the separator character and has to come back
        // whole, which shows that joining and splitting protect it.
        Prefsmodule.connections = {QString(),
                                   ConnectionFavorite::join({"Work", "h1", "u1", "p1", "1", "d1", "sh1", "su1", "sp1", "2201"}),
                                   ConnectionFavorite::join({"work", "h2", "u2", "p2", "2", "d2", "sh2", "su2", "sp2", "2202"}),
                                   ConnectionFavorite::join({"Plain", "h3", "u3", "p|3", "3", "d3"})};
        connectionswindow* sheet = connectionswindow::instance();
        QCOMPARE(sheet->PopupMenu1->count(), 6);
        QCOMPARE(sheet->PopupMenu1->itemText(5), QString("Plain"));
        sheet->EditField1->setText("typed");
        sheet->EditField7->setText("sshtyped");
        // Row 0 is the current row already, so Qt reports no change for it; the other rows go
        // through the sheet's handler.
        sheet->PopupMenu1->setCurrentIndex(row);
        const QList<QLineEdit*> fields = {sheet->EditField1, sheet->EditField2, sheet->EditField3,
                                          sheet->EditField4, sheet->EditField5, sheet->EditField7,
                                          sheet->EditField8, sheet->EditField9, sheet->EditField10};
        QStringList got;
        for (QLineEdit* f : fields) got << f->text();
        QCOMPARE(got, expected);
        // The favourite's name is not copied into the name field. Saving afterwards therefore does
        // not silently reuse it.
        QVERIFY(sheet->EditField6->text().isEmpty());
    }

    void theDefaultFavouriteIsChosenWhenTheSheetOpens() {
        Prefsmodule.connections = {QString(), sandboxFavorite("Other"), sandboxFavorite("Sandbox")};
        // Written in other letters than the saved name, to show that case does not matter when the
        // default is looked up.
        Prefsmodule.defaultconnection = "SANDBOX";
        connectionswindow* sheet = connectionswindow::instance();
        QCOMPARE(sheet->PopupMenu1->currentText(), QString("Sandbox"));
        QCOMPARE(sheet->EditField5->text(), scratch->name());
        QCOMPARE(sheet->EditField3->text(), sandbox.password);
        // The sheet has to be gone before the next call, or instance would hand out the same one
        // and the new default would not be read.
        sheet->reject();
        settle();
        // A default that names the saving row must not save a favourite at every opening.
        Prefsmodule.defaultconnection = "save to favorites";
        sheet = connectionswindow::instance();
        QCOMPARE(sheet->PopupMenu1->currentIndex(), 0);
        // Still the placeholder and two favourites: the saving row was neither chosen nor carried
        // out.
        QCOMPARE(Prefsmodule.connections.size(), 3);
    }

    // "Save to favorites" stores the fields; the passwords reach the secret store, not the file,
    // and come back with the favourite on the next start.
    void savedFavouriteRoundTripsThroughThePreferencesFile() {
        connectionswindow* sheet = connectionswindow::instance();
        fill(sheet->EditField1, "db.example.org");
        fill(sheet->EditField2, "alice");
        fill(sheet->EditField3, "s3cret-mysql");
        fill(sheet->EditField5, "shop");
        fill(sheet->EditField7, "gate.example.org");
        fill(sheet->EditField8, "bob");
        fill(sheet->EditField9, "s3cret-ssh");
        // Choosing the saving row is the whole action; there is no further button to press. The
        // port fields were not filled, so their defaults are saved with the rest.
        sheet->PopupMenu1->setCurrentIndex(1);
        QCOMPARE(Prefsmodule.connections.size(), 2);
        // The name field is empty, so the host serves as the name and appears twice: first as the
        // name, then as the host. All ten parts are written, the SSH ones included.
        QCOMPARE(Prefsmodule.connections[1],
                 QString("db.example.org|db.example.org|alice|s3cret-mysql|3306|shop|gate.example.org|bob|s3cret-ssh|22"));
        QCOMPARE(sheet->PopupMenu1->count(), 4);
        // The chooser was filled again, three fixed rows and one favourite, and the new favourite
        // is selected in it.
        QCOMPARE(sheet->PopupMenu1->currentText(), QString("db.example.org"));

        QFile file(Preferences::standardPrefsPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray content = file.readAll();
        QVERIFY(content.contains("gate.example.org"));
        // Both passwords begin with the same letters, so one search of the file covers the two of
        // them.
        QVERIFY(!content.contains("s3cret"));

        // A separate object that knows only what the file holds. As the passwords are not in the
        // file, their presence in the reread favourite shows that they were fetched from the
        // secret store.
        Preferences reread;
        reread.loadpreferences108(Preferences::standardPrefsPath(), PrefsHost());
        QCOMPARE(reread.connections.size(), 2);
        QCOMPARE(reread.connections[1], Prefsmodule.connections[1]);

        // The reread favourite fills a new sheet, passwords included.
        sheet->reject();
        settle();
        Prefsmodule.connections = reread.connections;
        Prefsmodule.defaultconnection = "db.example.org";
        sheet = connectionswindow::instance();
        QCOMPARE(sheet->EditField3->text(), QString("s3cret-mysql"));
        QCOMPARE(sheet->EditField9->text(), QString("s3cret-ssh"));
    }

    void connectDirectlyThroughTheSheet() {
        // Spelled in other case than the name the window shows later, so the test also covers how
        // the encoding's name is looked up.
        Prefsmodule.defaultencoding = "iso LATIN 1";
        TableBrowser* w = nullptr;
        // Guarded, because the sheet may be deleted as soon as the connect succeeds; the checks
        // after the click allow for both a hidden sheet and one that is gone.
        QPointer<connectionswindow> sheet = windowWithSheet(w);
        QVERIFY(sheet && sheet->isVisible());
        QCOMPARE(sheet->parentwindow.data(), w);
        QCOMPARE(sheet->parentWidget(), static_cast<QWidget*>(w));
        QCOMPARE(sheet->windowModality(), Qt::WindowModal);
        QVERIFY(!w->windowopen || !w->netconnected);
        // When the sandbox is on this machine the sheet gets "LocalHost", and the window is later
        // expected to hold 127.0.0.1. That covers the replacement of the name in any case. MySQL
        // clients on Unix treat localhost as a request for the socket file, which would ignore the
        // port.
        fillSandbox(sheet, sandbox.host == "127.0.0.1" ? "LocalHost" : sandbox.host);
        // Some SSH fields but not all: the connection is direct.
        fill(sheet->EditField7, "gate.example.org");
        fill(sheet->EditField8, "bob");
        fill(sheet->EditField9, "x");
        // The fourth SSH field starts with a default, so it has to be cleared to make the set
        // incomplete.
        sheet->EditField10->clear();
        QTest::mouseClick(sheet->PushButton1, Qt::LeftButton);
        // The sheet has closed, and its passwords went with it.
        QVERIFY(!sheet || !sheet->isVisible());
        if (sheet) {
            QVERIFY(sheet->EditField3->text().isEmpty());
            QVERIFY(sheet->EditField9->text().isEmpty());
        }
        // The sheet closes first and the window finishes its setup in the event loop, so these
        // flags cannot be tested straight after the click.
        QTRY_VERIFY_WITH_TIMEOUT(w->windowopen && w->netconnected, test::kPatienceMs);
        QCOMPARE(shown.all(), QString());
        QVERIFY(w->mysqldb && w->mysqldb->isConnected());
        QCOMPARE(w->dbhost, sandbox.host);
        QCOMPARE(w->dbport, sandbox.port);
        QCOMPARE(w->dbname, scratch->name());
        // No local port, no shell and no tunnel flag: three signs that the partly filled SSH
        // fields were ignored.
        QCOMPARE(w->SSH_Localport, 0);
        QVERIFY(!w->SSHShell);
        QVERIFY(!w->connectedoverSSHtunnel);
        if (sandbox.host == "127.0.0.1") QVERIFY(w->windowTitle().startsWith(sandbox.user + "@"));
        QCOMPARE(ContentPage::in(*w).Canvas531()->text, QString("ISO Latin 1"));
        QVERIFY(!ContentPage::in(*w).ProgressWheel1()->isVisible());
        QVERIFY(w->Timer2->isActive());
        QCOMPARE(selectOne(*w, "SELECT v FROM t WHERE id = 1"), QString("one"));
        QCOMPARE(Module1::modalresponse, false);
        QVERIFY(!connectionswindow::existing());
    }

    // Return on the sheet connects, and that is all it does: held down, it repeats into the
    // window once the sheet has gone, and a database without tables leaves the table chooser
    // empty; neither starts a content search.
    void returnOnTheSheetOnlyConnects() {
        // Has no tables, so the table chooser has nothing to select. It is local to this test and
        // leaves the shared scratch database as it was.
        ScratchDatabase empty;
        // Return on the content page presses Search.
        Prefsmodule.defaultcontentbutton = QStringLiteral("Search");
        TableBrowser* w = nullptr;
        QPointer<connectionswindow> sheet = windowWithSheet(w);
        QVERIFY(sheet);
        fillSandbox(sheet);
        fill(sheet->EditField5, empty.name());
        // The key has to arrive in a text field, as it does for a user who has just typed the
        // password; from there it reaches the sheet's default button.
        sheet->EditField3->setFocus();
        QTest::keyClick(sheet->EditField3, Qt::Key_Return);
        QVERIFY(!sheet || !sheet->isVisible());
        // Builds the event by hand because keyClick sends fresh presses only; the last argument
        // marks this one as a repeat of a held key. It goes to the widget with the focus, or to
        // the window when none has it.
        auto repeatReturn = [w] {
            QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true);
            QApplication::sendEvent(w->focusWidget() ? w->focusWidget() : static_cast<QWidget*>(w), &repeat);
        };
        // The first repeat comes while the window is still connecting, the second further down
        // once it is ready. The two moments are handled in different states of the window.
        repeatReturn();
        QTRY_VERIFY_WITH_TIMEOUT(w->windowopen && w->netconnected, test::kPatienceMs);
        QCOMPARE(ContentPage::in(*w).PopupMenu1()->currentText(), QString());
        // A search starts at once: its row count reads "..." while its rows are on their way.
        const QString count = ContentPage::in(*w).StaticText3()->text();
        QVERIFY(count != "...");
        repeatReturn();
        QCOMPARE(ContentPage::in(*w).StaticText3()->text(), count);
        // Even a Return pressed in the window itself finds no table to search.
        QTest::keyClick(w, Qt::Key_Return);
        QCOMPARE(ContentPage::in(*w).StaticText3()->text(), count);
        QCOMPARE(shown.all(), QString());
        QVERIFY(ContentPage::of(*w)->history().empty());
    }

    void aFailedConnectShowsTheServersTextAndKeepsTheSheet() {
        TableBrowser* w = nullptr;
        connectionswindow* sheet = windowWithSheet(w);
        fillSandbox(sheet);
        // Everything else is right, so the refusal comes from the server itself and not from a
        // check of the fields.
        fill(sheet->EditField3, "wrong password");
        sheet->PushButton1->click();
        // The message is there as soon as click returns: a failed connect is dealt with inside the
        // press.
        QCOMPARE(shown.messages.size(), 1);
        QVERIFY2(shown.messages[0].contains("Access denied"), qPrintable(shown.messages[0]));
        QVERIFY(sheet->isVisible());
        QCOMPARE(connectionswindow::existing(), sheet);
        QVERIFY(!sheet->ProgressWheel1->isVisible());
        // The server object was made and stays with the window, unconnected. The next press has to
        // cope with finding it there.
        QVERIFY(w->mysqldb && !w->mysqldb->isConnected());
        QCOMPARE(w->SSH_Localport, 0);
        QVERIFY(!w->netconnected);
        // Corrected, the same sheet connects.
        fill(sheet->EditField3, sandbox.password);
        sheet->PushButton1->click();
        QTRY_VERIFY_WITH_TIMEOUT(w->windowopen && w->netconnected, test::kPatienceMs);
    }

    // A host that the connector would read as its own options (here: load the marker library
    // as a plugin), a host with a blank, and a port field with no port in it are refused with a
    // message before anything connects; the window is left as it was and the sheet stays open.
    void fieldsThatAreNotWhatTheyClaimAreRefused_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("port");
        // A piece of the expected message, not always the whole of it.
        QTest::addColumn<QString>("said");
        const QString port = QString::number(sandbox.port);
        // Written the way a connection string separates its options. It is tried as part of a full
        // string and behind a good host, so a check of the beginning alone would not pass.
        const QString options = ";plugin_dir=" + plugins.path() + ";default_auth=evil";
        const QString hostRefused = "host name or address";
        const QString portRefused = "The port must be a number from 1 to 65535.";
        QTest::newRow("options for a host") << "host=" + sandbox.host + ";port=" + port + options << port << hostRefused;
        QTest::newRow("options after a host") << sandbox.host + options << port << hostRefused;
        QTest::newRow("a blank before localhost") << " localhost" << port << hostRefused;
        QTest::newRow("no number") << sandbox.host << "abc" << portRefused;
        // 0 and 65536 are the nearest values outside the range 1 to 65535, so these rows catch a
        // limit that is off by one.
        QTest::newRow("zero") << sandbox.host << "0" << portRefused;
        QTest::newRow("negative") << sandbox.host << "-3306" << portRefused;
        QTest::newRow("beyond the ports") << sandbox.host << "65536" << portRefused;
    }
    void fieldsThatAreNotWhatTheyClaimAreRefused() {
        QFETCH(QString, host);
        QFETCH(QString, port);
        QFETCH(QString, said);
        // An earlier row may have left the file. Removed here, its absence at the end speaks for
        // this row alone.
        QFile::remove(plugins.filePath("ran"));
        TableBrowser* w = nullptr;
        connectionswindow* sheet = windowWithSheet(w);
        fillSandbox(sheet, host);
        fill(sheet->EditField4, port);
        sheet->PushButton1->click();
        QCOMPARE(shown.messages.size(), 1);
        QVERIFY2(shown.messages[0].contains(said), qPrintable(shown.messages[0]));
        QVERIFY(sheet->isVisible());
        QVERIFY(!sheet->ProgressWheel1->isVisible());
        // Either state will do: the fields may be refused before a server object exists.
        QVERIFY(!w->mysqldb || !w->mysqldb->isConnected());
        // The host and port are stored in the window only after the check; a refused value must
        // not be left there for a later reconnect.
        QVERIFY(w->dbhost.isEmpty());
        QCOMPARE(w->dbport, 0);
        QVERIFY(!w->netconnected);
        test::handlePendingEvents();  // nothing left for later connects after all
        QVERIFY(!w->netconnected);
        QVERIFY2(!QFile::exists(plugins.filePath("ran")), "the connector loaded a library named in the host");
    }

    // The port is the field's leading number: letters after it change nothing.
    void aPortWithLettersAfterItsNumberConnects() {
        TableBrowser* w = nullptr;
        connectionswindow* sheet = windowWithSheet(w);
        fillSandbox(sheet);
        // With port 3306 the field would read "3306abc" and give 3306. The refused "abc" in the
        // test above has no leading digits and so no number.
        fill(sheet->EditField4, QString::number(sandbox.port) + "abc");
        sheet->PushButton1->click();
        QTRY_VERIFY_WITH_TIMEOUT(w->windowopen && w->netconnected, test::kPatienceMs);
        QCOMPARE(shown.all(), QString());
        QCOMPARE(w->dbport, sandbox.port);
    }

    void cancelClosesTheWindow() {
        TableBrowser* w = nullptr;
        connectionswindow* sheet = windowWithSheet(w);
        QPointer<TableBrowser> window(w);
        // Set to true first, so that the false expected below can only come from Cancel.
        Module1::modalresponse = true;
        fill(sheet->EditField3, "typed secret");
        QTest::mouseClick(sheet->PushButton2, Qt::LeftButton);
        QVERIFY(sheet->EditField3->text().isEmpty());
        QCOMPARE(Module1::modalresponse, false);
        QTRY_VERIFY_WITH_TIMEOUT(!window || !window->isVisible(), test::kPatienceMs);
        settle();
        QVERIFY(!window);
        // Compares addresses only. The window has been deleted by now, and w must not be
        // dereferenced.
        QVERIFY(!TableBrowser::all().contains(w));
    }

    void theDefaultFavouriteConnectsByItselfOncePerRun() {
        Prefsmodule.connections = {QString(), sandboxFavorite("Sandbox")};
        Prefsmodule.defaultconnection = "Sandbox";
        // Together with a default favourite this lets the sheet press its own button when its
        // timer fires. No test code clicks Connect here.
        Prefsmodule.openfirstwindowtofavorite = true;
        TableBrowser* first = nullptr;
        windowWithSheet(first);
        QTRY_VERIFY_WITH_TIMEOUT(first->windowopen && first->netconnected, test::kPatienceMs);
        // This flag limits the automatic connect to one per run. It is what keeps the second sheet
        // waiting, although its timer fires in the same way.
        QVERIFY(Module1::openedfavoritewindow);
        QVERIFY(!connectionswindow::existing());

        TableBrowser* second = nullptr;
        connectionswindow* sheet = windowWithSheet(second);
        QTRY_VERIFY_WITH_TIMEOUT(!sheet->Timer1->isActive(), test::kPatienceMs);  // its automatic press came
        test::handlePendingEvents();
        QVERIFY(sheet->isVisible());
        QVERIFY(!second->netconnected);
        // The default favourite still fills the second sheet; only the press is left out.
        QCOMPARE(sheet->EditField5->text(), scratch->name());
    }

    // The automatic press connects; it never adds a favourite on its own.
    void aSheetOpenedToAddAFavouriteIsNotPressedByItself() {
        Prefsmodule.connections = {QString(), sandboxFavorite("Sandbox")};
        Prefsmodule.defaultconnection = "Sandbox";
        Prefsmodule.openfirstwindowtofavorite = true;
        connectionswindow* sheet = connectionswindow::instance();
        // The button's text decides what a press does: Connect, Add or Update. It has to be
        // changed before the timer fires, and no events are handled between making the sheet and
        // this line.
        sheet->PushButton1->setText("Add");
        sheet->showAsSheetOf(nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(!sheet->Timer1->isActive(), test::kPatienceMs);
        test::handlePendingEvents();
        QVERIFY(sheet->isVisible());
        QCOMPARE(Prefsmodule.connections.size(), 2);
    }

    void anIncompleteDefaultFavouriteWaitsForTheUser() {
        // The empty fourth part is the password, which makes the favourite incomplete.
        Prefsmodule.connections = {QString(), ConnectionFavorite::join({"Sandbox", sandbox.host, sandbox.user, "",
                                                                        QString::number(sandbox.port), "db"})};
        Prefsmodule.defaultconnection = "Sandbox";
        Prefsmodule.openfirstwindowtofavorite = true;
        TableBrowser* w = nullptr;
        connectionswindow* sheet = windowWithSheet(w);
        QTRY_VERIFY_WITH_TIMEOUT(!sheet->Timer1->isActive(), test::kPatienceMs);
        test::handlePendingEvents();
        QVERIFY(sheet->isVisible());
        // No server object at all, so no attempt was made. The flag below stays false too, which
        // leaves the one automatic connect of the run unused.
        QVERIFY(!w->mysqldb);
        QVERIFY(!Module1::openedfavoritewindow);
    }

    // One sheet for the program: a window that asks while it is in use gets it afterwards.
    void aSecondOpenerWaitsForTheSheet() {
        TableBrowser* first = nullptr;
        connectionswindow* sheet = windowWithSheet(first);
        TableBrowser* second = openWindow();
        // Returns without a sheet for the second window. The request is remembered and served when
        // the first window lets the sheet go.
        ConnectionModule::createaconnection(second);
        QCOMPARE(connectionswindow::existing(), sheet);
        QCOMPARE(sheet->parentwindow.data(), first);
        sheet->PushButton2->click();
        QTRY_VERIFY_WITH_TIMEOUT(connectionswindow::existing() && connectionswindow::existing()->parentwindow == second,
                                 test::kPatienceMs);
        // Asked for again, because the sheet the second window gets need not be the object the
        // first one had.
        connectionswindow* next = connectionswindow::existing();
        QVERIFY(next->isVisible());
        fillSandbox(next);
        next->PushButton1->click();
        QTRY_VERIFY_WITH_TIMEOUT(second->windowopen && second->netconnected, test::kPatienceMs);
    }

    void addAndUpdateModesForThePreferencesWindow() {
        int refills = 0;
        connectionswindow* sheet = connectionswindow::instance();
        // Stands in for the preferences window, which fills its list again after each change. The
        // count shows that one press leads to one refill.
        sheet->preferencesLoadcontrols = [&] { ++refills; };
        sheet->PushButton1->setText("Add");
        // With the default ports removed all ten parts are empty, so the saved favourite is
        // nothing but its nine separators. An Add does not ask for any field to be filled.
        for (QLineEdit* f : {sheet->EditField4, sheet->EditField10}) f->clear();
        sheet->PushButton1->click();
        QCOMPARE(Prefsmodule.connections.size(), 2);
        QCOMPARE(Prefsmodule.connections[1], QString("|||||||||"));
        QCOMPARE(refills, 1);
        QVERIFY(!connectionswindow::existing());
        QVERIFY(QFile::exists(Preferences::standardPrefsPath()));
        settle();

        sheet = connectionswindow::instance();
        sheet->preferencesLoadcontrols = [&] { ++refills; };
        // Rows of the preferences list start at 0, while element 0 of the connections is the
        // placeholder: row 0 is therefore connections[1]. The update replaces that element and the
        // size stays 2.
        sheet->preferencesSelectedRow = [] { return 0; };
        sheet->PushButton1->setText("Update");
        sheet->EditField6->show();
        fill(sheet->EditField6, "Renamed");
        fill(sheet->EditField1, "h");
        sheet->PushButton1->click();
        QCOMPARE(Prefsmodule.connections.size(), 2);
        QCOMPARE(Prefsmodule.connections[1], QString("Renamed|h||||||||"));
        QCOMPARE(refills, 2);
        settle();

        // Nothing chosen to update: an error, and the list's empty first element stays.
        sheet = connectionswindow::instance();
        // By the same counting, row -1 would lead to element 0, which is a valid index. The
        // missing choice has to be caught from the row itself, or the placeholder would be
        // overwritten.
        sheet->preferencesSelectedRow = [] { return -1; };
        sheet->PushButton1->setText("Update");
        sheet->PushButton1->click();
        QCOMPARE(shown.messages, QStringList{"Connect Button Out Of Bounds"});
        QCOMPARE(Prefsmodule.connections[0], QString());
        QVERIFY(connectionswindow::existing());
    }

    // A sheet asked for directly has no window to connect. The press has to end in a message and
    // not in the use of a null pointer.
    void connectWithoutAMainWindowIsANilObject() {
        connectionswindow* sheet = connectionswindow::instance();
        sheet->PushButton1->click();
        QCOMPARE(shown.messages, QStringList{"Connect Button Nil Object"});
    }

    void anSshNameThatLooksLikeAnOptionIsRefused() {
        TableBrowser* w = nullptr;
        connectionswindow* sheet = windowWithSheet(w);
        const QString marker = home.path() + "/ran";
        // The ssh program reads an argument that begins with "-" as an option, and this one would
        // run a command that creates the marker file. With the default SSH port all four SSH
        // fields are filled, so the press takes the tunnel's path.
        fill(sheet->EditField7, "-oProxyCommand=touch " + marker);
        fill(sheet->EditField8, "bob");
        fill(sheet->EditField9, "pw");
        sheet->PushButton1->click();
        QCOMPARE(shown.messages.size(), 1);
        QVERIFY(shown.messages[0].contains("\"-\""));
        QVERIFY(!w->SSHShell);
        QVERIFY(sheet->isVisible());
        // Had anything been started, it would have run its course by now.
        QTRY_VERIFY_WITH_TIMEOUT(!test::childProcessAlive(), test::kPatienceMs);
        QVERIFY(!QFile::exists(marker));
    }

    void saveConnectionToFavorites() {
        TableBrowser* w = connectedWindow();
        QVERIFY(w);
        QVERIFY(w->hasMenuHandler("FileSaveConnectiontoFavorites"));
        const qsizetype before = Prefsmodule.connections.size();
        w->runMenuHandler("FileSaveConnectiontoFavorites");
        QCOMPARE(Prefsmodule.connections.size(), before + 1);
        // The database's name becomes the favourite's name, and so stands first and last. A direct
        // connection is saved with six parts and no SSH ones.
        QCOMPARE(Prefsmodule.connections.last(),
                 scratch->name() + "|" + sandbox.host + "|" + sandbox.user + "|" + sandbox.password + "|" +
                     QString::number(sandbox.port) + "|" + scratch->name());
        QFile file(Preferences::standardPrefsPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!file.readAll().contains(sandbox.password.toUtf8()));
        // A window that has not connected has nothing to save.
        TableBrowser* fresh = openWindow();
        // Gives the window its menu handlers without connecting it, so the command can be run and
        // has to do nothing.
        ConnectionModule::attachWindow(*fresh);
        fresh->runMenuHandler("FileSaveConnectiontoFavorites");
        QCOMPARE(Prefsmodule.connections.size(), before + 1);
    }

    // A connection killed from another session comes back on the database the window is on now.
    void activeReconnectRestoresTheCurrentDatabase() {
        // A second database with a table the first one lacks. Were the reconnect to return to the
        // database named in the sheet, the query on u would fail.
        ScratchDatabase other;
        other.exec("CREATE TABLE u (v VARCHAR(20))");
        other.exec("INSERT INTO u VALUES ('other')");
        TableBrowser* w = connectedWindow();
        QVERIFY(w);
        w->connecttodatabase(other.name());
        QCOMPARE(selectOne(*w, "SELECT DATABASE()"), other.name());

        // A session of its own, since the window's connection is the one to be killed. The thread
        // id is read before the kill, while that connection still answers.
        ServerPtr admin = connectSandbox();
        const unsigned long killed = w->mysqldb->threadId();
        QVERIFY(admin->run("KILL " + QString::number(killed)).ok);
        // KILL only marks the session and returns; the server ends it a little later. Without the
        // wait the next statement might still succeed.
        QTRY_VERIFY_WITH_TIMEOUT(!test::sessionLives(*admin, killed), test::kPatienceMs);
        // Shows that the connection is really dead and does not come back by itself, so the
        // success below belongs to the menu command.
        QVERIFY(!w->mysqldb->run(QStringLiteral("SELECT 1")).ok);

        QVERIFY(w->hasMenuHandler("FileActivereconnect"));
        w->runMenuHandler("FileActivereconnect");
        QCOMPARE(shown.messages, QStringList{"We are connected to the database."});
        QCOMPARE(selectOne(*w, "SELECT DATABASE()"), other.name());
        QCOMPARE(selectOne(*w, "SELECT v FROM u"), QString("other"));
        // The monitor leaves a connection to this machine alone.
        const qint32 count = w->persistenttimercount;
        // Called directly instead of waiting for the timer, which makes the comparison of the two
        // counts exact.
        Timer2_Action(*w);
        QCOMPARE(w->persistenttimercount, count);
    }

    void theConnectionLog() {
        // The log window is shared by the whole program, so one left from an earlier test would
        // spoil the check that none is opened while the setting is off.
        if (LogWindow* old = LogWindow::existing()) old->close();
        settle();
        logConnectionOutput("unticked");
        QVERIFY(!LogWindow::existing());

        Prefsmodule.DisplayConnectionLog = true;
        // The second argument lists the words to be hidden in this piece. They are passed with
        // each call.
        logConnectionOutput("first piece\r\n", {"hunter2"});
        LogWindow* log = LogWindow::existing();
        QVERIFY(log);
        QVERIFY(log->isVisible());
        QCOMPARE(log->windowTitle(), QString("Connection Log"));
        QCOMPARE(log->size(), QSize(600, 400));
        logConnectionOutput("echo hunter2 came back", {"hunter2"});
        // Each piece is put on a new line. The first adds a line break, its text and its own CR
        // LF, read back as one break; the second adds another break, hence the empty line between
        // them. The hidden word has seven letters and the mask eight characters, so its length
        // does not show.
        QCOMPARE(log->TextArea1()->toPlainText(), QString("\nfirst piece\n\necho ******** came back"));

        // Closing discards the text; the next piece opens a new, empty log.
        log->close();
        settle();
        QVERIFY(!LogWindow::existing());
        logConnectionOutput("second");
        QCOMPARE(LogWindow::existing()->TextArea1()->toPlainText(), QString("\nsecond"));
        LogWindow::existing()->close();
    }
};

int main(int argc, char** argv) {
    // Has to be set before the application object is made, because Qt chooses its platform plugin
    // there. With it the tests run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    App app(argc, argv);
    // Made after the application and so destroyed before it, as widgets and timers need a living
    // application. The result of qExec, the number of failures, becomes the exit code.
    ConnectionSheetTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "qtest_connectionsheet.moc"
