// The query page against the sandbox: a SELECT filling the result list, a command's affected
// rows, a failed statement's server text, the history kept once and capped, the popups putting
// queries into the editor without running them, the KILL re-run, a second run pushed before the
// first ends, a window closed during a run, and the result list's sum row, column fit, painting,
// value window and splitter.
#include "app/connectionfavorite.h"
#include "content/ui/contentpage.h"
#include "app/prefsmodule.h"
#include "app/ui/module1.h"
#include "cellviewer/ui/tableviewereditor1.h"
#include "controls/ui/footerbarcanvas.h"
#include "customquery/queryhistory.h"
#include "customquery/ui/favoriteseditor.h"
#include "customquery/ui/querymenus.h"
#include "customquery/ui/queryrunner.h"
#include "customquery/ui/resultlist.h"
#include "controls/ui/resultlistbox.h"
#include "platform/mysqlserver.h"
#include "customquery/ui/querypage.h"
#include "mainwindow/ui/tablebrowser.h"
#include "support/connectedwindow.h"
#include "support/answers.h"
#include "support/sandbox.h"
#include "support/shown.h"
#include "support/waits.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPaintEngine>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <QTextEdit>

#include <memory>

using namespace varo;
using varo::test::SandboxSettings;
using varo::test::ScratchDatabase;
using test::Window;

namespace {

QStringList rowCells(const ResultListbox& list, int row) {
    QStringList cells;
    for (int c = 0; c < list.ColumnCount(); ++c) cells << list.Cell(row, c);
    return cells;
}

QStringList popupRows(const QComboBox& popup) {
    QStringList rows;
    for (int i = 0; i < popup.count(); ++i) rows << popup.itemText(i);
    return rows;
}

// The user's choice of a popup row.
// A paint device that keeps only the texts drawn on it: the longest of them, in characters.
class DrawnTexts : public QPaintDevice {
public:
    DrawnTexts() : engine_(this) {}
    QPaintEngine* paintEngine() const override { return &engine_; }
    qsizetype longest() const { return engine_.longest; }
    QString sample() const { return engine_.sample; }

protected:
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
        case PdmWidth: return 2000;
        case PdmHeight: return 600;
        case PdmDepth: return 32;
        case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 96;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        default: return 1;
        }
    }

private:
    class Engine : public QPaintEngine {
    public:
        explicit Engine(DrawnTexts*) : QPaintEngine(QPaintEngine::AllFeatures) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawTextItem(const QPointF&, const QTextItem& item) override {
            if (item.text().size() > longest) {
                longest = item.text().size();
                sample = item.text();
            }
        }
        Type type() const override { return QPaintEngine::User; }
        qsizetype longest = 0;
        QString sample;
    };
    mutable Engine engine_;
};

void choose(QComboBox& popup, int row) {
    popup.setCurrentIndex(row);
    emit popup.activated(row);
}

} // namespace

class QueryRunTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempHome> home;
    std::unique_ptr<ScratchDatabase> scratch;
    ServerPtr other;
    test::Shown shown;

    Window openWindow() {
        Window w = test::connectedWindow(scratch->name());
        attachQueryRunner(*w);
        w->show();
        w->showPage(1);
        return w;
    }
    static QueryRunner& runner(TableBrowser& w) { return *QueryRunner::of(w); }
    static bool waitIdle(TableBrowser& w) {
        return QTest::qWaitFor([&] { return !runner(w).isBusy(); }, test::kPatienceMs);
    }
    // Puts sql into the editor and pushes the run button, as every entry does; waits for the end.
    static bool run(TableBrowser& w, const QString& sql) {
        QueryPage::in(w).EditField2()->setPlainText(sql);
        QueryPage::in(w).RunQuerybutton()->push();
        return waitIdle(w);
    }
    static bool idleLook(TableBrowser& w) { return QueryPage::in(w).RunQuerybutton()->isEnabled() && QueryPage::in(w).ChasingArrows2()->isHidden(); }
    QString prefsText() const {
        QFile f(Preferences::standardPrefsPath());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    QString stored(const QString& sql) const {
        const Outcome o = other->run(sql);
        return o.records && o.records->RecordCount() > 0 ? QString::fromUtf8(o.records->rows().cell(0, 0)) : QString();
    }

private slots:
    void initTestCase() {
        try {
            SandboxSettings::fromEnvironment();
        } catch (const std::exception& e) {
            QFAIL(e.what());
        }
        home = std::make_unique<test::TempHome>();
        shown.install();
        Prefsmodule.dontding = true;
        scratch = std::make_unique<ScratchDatabase>();
        other = scratch->connect();
        scratch->exec("CREATE TABLE people (id INT PRIMARY KEY, name VARCHAR(40), score DECIMAL(8,5), code INT(5) ZEROFILL, "
                      "big BIGINT UNSIGNED) DEFAULT CHARSET=utf8mb4");
        scratch->exec("CREATE TABLE skills (id INT PRIMARY KEY, level INT)");
        scratch->exec("CREATE TABLE raw (id INT PRIMARY KEY, bytes VARBINARY(10))");
        scratch->exec("INSERT INTO raw VALUES (1, 0x436166E9)");  // "Café" in Latin 1
    }

    void init() {
        shown.clear();
        scratch->exec("DELETE FROM people");
        scratch->exec("INSERT INTO people VALUES (1,'Ann',1.5,42,9007199254740993),(2,'Bob',2,7,NULL),(3,NULL,-3.25,NULL,1)");
        scratch->exec("DELETE FROM skills");
        scratch->exec("INSERT INTO skills VALUES (1,1),(2,2)");
        Prefsmodule.last20queries = QStringList{QString()};
        Prefsmodule.customqueryfavs = QStringList{QString()};
        Prefsmodule.numberofqueriestostore = 20;
    }

    void cleanup() {
        if (tableviewereditor1* v = tableviewereditor1::existing()) v->PushButton2_Action();
        if (EditFavorites* e = EditFavorites::existing()) e->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // ---- Running -----------------------------------------------------------------------------

    void selectFillsTheListWithItsRowCount() {
        Window w = openWindow();
        const QString sql = "SELECT id, name, score, code, big FROM people ORDER BY id";
        QueryPage::in(*w).EditField2()->setPlainText(sql);
        QueryPage::in(*w).RunQuerybutton()->push();
        // Busy while the statement runs, and the list emptied.
        QVERIFY(!QueryPage::in(*w).RunQuerybutton()->isEnabled());
        QVERIFY(QueryPage::in(*w).ChasingArrows2()->isVisible());
        QCOMPARE(QueryPage::in(*w).Canvas554()->text, QString("Affected Rows"));
        QVERIFY(QueryPage::in(*w).SQPTaskTimer() && QueryPage::in(*w).SQPreemptiveTask());
        QVERIFY(waitIdle(*w));

        const ResultListbox& list = *QueryPage::in(*w).ListBox2();
        QCOMPARE(list.ColumnCount(), 5);
        QCOMPARE(list.Heading(), QStringList({"id", "name", "score", "code", "big"}));
        QCOMPARE(list.ListCount(), 3);
        QCOMPARE(rowCells(list, 0), QStringList({"1", "Ann", "1.50", "42", "9007199254740993"}));
        QCOMPARE(rowCells(list, 1), QStringList({"2", "Bob", "2", "7", ""}));
        QCOMPARE(rowCells(list, 2), QStringList({"3", "", "-3.25", "", "1"}));
        QCOMPARE(QueryPage::in(*w).Canvas554()->text, QString("3 Rows returned"));
        QCOMPARE(QueryPage::in(*w).StaticText4()->text(), QString("There were no errors"));
        QVERIFY(idleLook(*w));
        QCOMPARE(QueryPage::in(*w).PopupMenu5()->itemText(1), sql);
        QCOMPARE(Prefsmodule.last20queries, QStringList({"", sql}));
        QVERIFY(prefsText().contains("Last 20 Query: " + sql));

        // The zero-filled value keeps its text in the first column; the switch "0.00" gives two
        // decimals in every column.
        QueryPage::in(*w).Canvas551()->state = 1;
        QVERIFY(run(*w, "SELECT code, score, score FROM people WHERE id = 2"));
        QCOMPARE(rowCells(list, 0), QStringList({"00007", "2.00", "2.00"}));
        QCOMPARE(QueryPage::in(*w).Canvas554()->text, QString("1 Row returned"));
        QueryPage::in(*w).Canvas551()->state = 0;

        // No rows: the new result's headings, no rows.
        QVERIFY(run(*w, "SELECT name AS who FROM people WHERE id > 100"));
        QCOMPARE(list.ListCount(), 0);
        QCOMPARE(list.Heading(), QStringList({"who"}));
        QCOMPARE(QueryPage::in(*w).Canvas554()->text, QString("0 Rows returned"));
        QCOMPARE(QueryPage::in(*w).StaticText4()->text(), QString("There were no errors"));
    }

    void textShowsInTheChosenEncoding() {
        Window w = openWindow();
        ContentPage::in(*w).Canvas531()->text = "Win Latin 1";
        QVERIFY(run(*w, "SELECT bytes, bytes FROM raw"));
        QCOMPARE(rowCells(*QueryPage::in(*w).ListBox2(), 0), QStringList({QString::fromUtf8("Café"), QString::fromUtf8("Café")}));
    }

    void aLongResultArrivesWhileTheWindowKeepsGoing() {
        Window w = openWindow();
        QVERIFY(run(*w, "SELECT seq, CONCAT('row ', seq) FROM seq_1_to_20000"));
        QCOMPARE(QueryPage::in(*w).ListBox2()->ListCount(), 20000);
        QCOMPARE(QueryPage::in(*w).ListBox2()->Cell(19999, 1), QString("row 20000"));
        QCOMPARE(QueryPage::in(*w).Canvas554()->text, QString("20,000 Rows returned"));
        QVERIFY(idleLook(*w));
        // The list is told of its rows in steps of 65,536: every step arrives, the last row too.
        QVERIFY(run(*w, "SELECT seq, CONCAT('row ', seq) FROM seq_1_to_70000"));
        QCOMPARE(QueryPage::in(*w).ListBox2()->ListCount(), 70000);
        QCOMPARE(QueryPage::in(*w).ListBox2()->Cell(69999, 1), QString("row 70000"));
        QCOMPARE(QueryPage::in(*w).Canvas554()->text, QString("70,000 Rows returned"));
        QVERIFY(idleLook(*w));
    }

    void commandShowsItsAffectedRows() {
        Window w = openWindow();
        // After a query: the command's outcome under no heading of the query's.
        QVERIFY(run(*w, "SELECT id, name FROM people"));
        QCOMPARE(QueryPage::in(*w).ListBox2()->Heading(), QStringList({"id", "name"}));
        const QString sql = "UPDATE people SET score = score + 1 WHERE id <= 2";
        QVERIFY(run(*w, sql));
        QCOMPARE(QueryPage::in(*w).Canvas554()->text, QString("Affected Rows: 2"));
        QCOMPARE(QueryPage::in(*w).StaticText4()->text(), QString("There were no errors"));
        QCOMPARE(QueryPage::in(*w).ListBox2()->ListCount(), 0);
        QCOMPARE(QueryPage::in(*w).ListBox2()->ColumnCount(), 1);
        QCOMPARE(QueryPage::in(*w).ListBox2()->Heading(), QStringList({QString()}));
        QCOMPARE(stored("SELECT score FROM people WHERE id = 2"), QString("3.00000"));
        QCOMPARE(Prefsmodule.last20queries.value(1), sql);
        QVERIFY(idleLook(*w));
        // Not a KILL: the editor keeps the user's statement, though the table is "skills".
        QVERIFY(run(*w, "UPDATE skills SET level = level + 1"));
        QCOMPARE(QueryPage::in(*w).EditField2()->toPlainText(), QString("UPDATE skills SET level = level + 1"));
        QCOMPARE(QueryPage::in(*w).Canvas554()->text, QString("Affected Rows: 2"));
    }

    // The count is what the server changed, not what an UPDATE matched.
    void commandShowsTheRowsTheServerChanged() {
        scratch->exec("CREATE TABLE changes (id INT PRIMARY KEY, v INT)");
        const auto dropped = qScopeGuard([this] { scratch->exec("DROP TABLE changes"); });
        scratch->exec("INSERT INTO changes VALUES (1, 1), (2, 2), (3, 3)");
        Window w = openWindow();
        const std::pair<QString, QString> cases[] = {
            {"UPDATE changes SET v = v", "Affected Rows: 0"},
            {"/* tidy */ update changes SET v = 2 WHERE id >= 2", "Affected Rows: 1"},
            {"UPDATE changes SET v = 2 WHERE id >= 2", "Affected Rows: 0"},
            {"UPDATE changes AS a JOIN changes AS b ON b.id = a.id SET a.v = a.v + 10", "Affected Rows: 3"},
            {"INSERT INTO changes VALUES (4, 4), (5, 5)", "Affected Rows: 2"},
            {"DELETE FROM changes WHERE id >= 4", "Affected Rows: 2"},
        };
        for (const auto& [sql, shown] : cases) {
            QVERIFY(run(*w, sql));
            QCOMPARE(QueryPage::in(*w).StaticText4()->text(), QString("There were no errors"));
            QVERIFY2(QueryPage::in(*w).Canvas554()->text == shown, qPrintable(sql + ": " + QueryPage::in(*w).Canvas554()->text));
        }
        QCOMPARE(stored("SELECT GROUP_CONCAT(v ORDER BY id) FROM changes"), QString("11,12,12"));
    }

    void failedStatementsShowTheServersTextAndStayOutOfTheHistory() {
        Window w = openWindow();
        Prefsmodule.savepreferences(PrefsHost());
        const QString before = prefsText();

        QVERIFY(run(*w, "UPDATE nosuchtable SET a = 1"));
        QCOMPARE(QueryPage::in(*w).StaticText4()->text(),
                 QString("Last Error Message: Table '%1.nosuchtable' doesn't exist").arg(scratch->name()));
        // A failed command affected nothing: the server's count for it, -1, never a 0 that reads
        // as a statement that ran.
        QCOMPARE(QueryPage::in(*w).Canvas554()->text, QString("Affected Rows: -1"));
        QVERIFY(idleLook(*w));
        QVERIFY(run(*w, "UPDTE people SET score = 1"));
        QVERIFY(QueryPage::in(*w).StaticText4()->text().contains("SQL syntax"));
        QCOMPARE(QueryPage::in(*w).Canvas554()->text, QString("Affected Rows: -1"));

        QVERIFY(run(*w, "SELECT * FROM nosuchtable"));
        QCOMPARE(QueryPage::in(*w).StaticText4()->text(), QString("Table '%1.nosuchtable' doesn't exist").arg(scratch->name()));
        QCOMPARE(QueryPage::in(*w).Canvas554()->text, QString());

        // Blanks are not an empty editor: they go to the server, which refuses them.
        QVERIFY(run(*w, "   "));
        QVERIFY(QueryPage::in(*w).StaticText4()->text().startsWith("Last Error Message: "));
        QVERIFY(QueryPage::in(*w).StaticText4()->text().size() > QString("Last Error Message: ").size());

        // Two statements are one text to the server.
        QVERIFY(run(*w, "SELECT 1; SELECT 2"));
        QVERIFY(QueryPage::in(*w).StaticText4()->text().contains("SQL syntax"));

        QCOMPARE(popupRows(*QueryPage::in(*w).PopupMenu5()), QStringList({"Select query from history..."}));
        QCOMPARE(Prefsmodule.last20queries, QStringList{QString()});
        QCOMPARE(prefsText(), before);
        QCOMPARE(shown.messages, QStringList());
    }

    // A failed query or command after a query leaves none of the query's headings behind.
    void noHeadingsOutliveTheirResult() {
        Window w = openWindow();
        const ResultListbox& list = *QueryPage::in(*w).ListBox2();
        for (const QString& sql : {QStringLiteral("SELECT * FROM nosuchtable"), QStringLiteral("UPDTE people SET score = 1")}) {
            QVERIFY(run(*w, "SELECT id, name FROM people"));
            QCOMPARE(list.Heading(), QStringList({"id", "name"}));
            QVERIFY(run(*w, sql));
            QCOMPARE(list.ListCount(), 0);
            QCOMPARE(list.ColumnCount(), 1);
            QVERIFY2(list.Heading() == QStringList({QString()}), qPrintable(sql + ": " + list.Heading().join(',')));
        }
    }

    void anEmptyEditorOnlyBeeps() {
        Window w = openWindow();
        QueryPage::in(*w).EditField2()->clear();
        QueryPage::in(*w).RunQuerybutton()->push();
        QCOMPARE(shown.beeps, 1);
        QVERIFY(!runner(*w).isBusy());
        QVERIFY(!QueryPage::in(*w).SQPTaskTimer());
        QCOMPARE(QueryPage::in(*w).Canvas554()->text, QString("Affected Rows"));
    }

    void historyIsKeptOnceAndCapped() {
        Window w = openWindow();
        Prefsmodule.numberofqueriestostore = 2;
        QVERIFY(run(*w, "SELECT 1"));
        QVERIFY(run(*w, "SELECT 2"));
        QVERIFY(run(*w, "SELECT 3"));
        QCOMPARE(Prefsmodule.last20queries, QStringList({"", "SELECT 3", "SELECT 2"}));
        // The popup keeps every row of this window.
        QCOMPARE(popupRows(*QueryPage::in(*w).PopupMenu5()), QStringList({"Select query from history...", "SELECT 3", "SELECT 2", "SELECT 1"}));
        // Already a row, in another letter case: not again, and nothing saved.
        QFile::remove(Preferences::standardPrefsPath());
        QVERIFY(run(*w, "select 1"));
        QCOMPARE(QueryPage::in(*w).PopupMenu5()->count(), 4);
        QVERIFY(!QFile::exists(Preferences::standardPrefsPath()));

        // A multi-line query: its row as typed, its stored entry on one line.
        QVERIFY(run(*w, "SELECT 4\nFROM DUAL"));
        QCOMPARE(QueryPage::in(*w).PopupMenu5()->itemText(1), QString("SELECT 4\nFROM DUAL"));
        QCOMPARE(Prefsmodule.last20queries.value(1), QString("SELECT 4 FROM DUAL"));

        Prefsmodule.numberofqueriestostore = 0;
        QVERIFY(run(*w, "SELECT 5"));
        QCOMPARE(Prefsmodule.last20queries, QStringList{QString()});
        QCOMPARE(QueryPage::in(*w).PopupMenu5()->itemText(1), QString("SELECT 5"));
    }

    // The history's size as the settings file says it: a large one keeps every stored query, 0
    // keeps none, and the file says the same number afterwards.
    void theStoredSizeOfTheHistoryIsTheFilesNumber() {
        const QString path = Preferences::standardPrefsPath();
        for (const int size : {5000, 0}) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("Version: 1.3.6\nWinpos: 1|1\nEncoding: \nDefault Tab: 0\nQuery limit: 1000\nUse small popup arrows: No\n"
                    "Load Records Immediately: No\nLimit Query Result: Yes\nQueries to Save: " + QByteArray::number(size) +
                    "\nSituate window: No\nDefault Connection: \nDing: No\nDefault Content Button: \nDefault Comparator: \n"
                    "Dump Insert Qty: 10\n");
            for (int q = 1; q <= 30; ++q) f.write("Last 20 Query: SELECT " + QByteArray::number(q) + "\n");
            f.close();
            Preferences read;
            read.loadpreferences108(path, PrefsHost());
            QCOMPARE(read.last20queries.size(), 31);
            Prefsmodule.numberofqueriestostore = read.numberofqueriestostore;
            Prefsmodule.last20queries = read.last20queries;
            Window w = openWindow();
            QVERIFY(run(*w, "SELECT 'new'"));
            const QStringList lines = prefsText().split('\n');
            QCOMPARE(lines.filter(QRegularExpression("^Last 20 Query: ")).size(), size > 0 ? 31 : 0);
            QVERIFY(lines.contains(QStringLiteral("Queries to Save: %1").arg(size)));
            if (size > 0) {
                QCOMPARE(lines.filter(QRegularExpression("^Last 20 Query: ")).first(), QString("Last 20 Query: SELECT 'new'"));
                QVERIFY(lines.contains("Last 20 Query: SELECT 30"));
            }
        }
    }

    void choosingFromTheHistoryPutsTheQueryIntoTheEditorOnly() {
        Prefsmodule.last20queries = QStringList({"", "DELETE FROM people", "SELECT 1"});
        Window w = openWindow();
        QueryPage::in(*w).loadlast20();
        QCOMPARE(popupRows(*QueryPage::in(*w).PopupMenu5()), QStringList({"Select query from history...", "DELETE FROM people", "SELECT 1"}));
        QueryPage::in(*w).EditField2()->setPlainText("typed");
        choose(*QueryPage::in(*w).PopupMenu5(), 0);
        QCOMPARE(QueryPage::in(*w).EditField2()->toPlainText(), QString("typed"));
        QueryPage::in(*w).PopupMenu4()->setCurrentIndex(1);
        choose(*QueryPage::in(*w).PopupMenu5(), 1);
        QCOMPARE(QueryPage::in(*w).EditField2()->toPlainText(), QString("DELETE FROM people"));
        QCOMPARE(QueryPage::in(*w).PopupMenu4()->currentIndex(), 0);
        QCOMPARE(QueryPage::in(*w).PopupMenu5()->currentIndex(), 1);
        test::handlePendingEvents();  // a run, had one started, would be under way now
        QVERIFY(!QueryPage::in(*w).SQPTaskTimer());
        QVERIFY(PreemptiveThreadRB::waitForAll(QDeadlineTimer(test::kPatienceMs)));
        QCOMPARE(stored("SELECT COUNT(*) FROM people"), QString("3"));
        // The next run shows the popup at rest again.
        QVERIFY(run(*w, "SELECT 1"));
        QCOMPARE(QueryPage::in(*w).PopupMenu5()->currentIndex(), 0);
    }

    void favouritesAreChosenSavedAndEdited() {
        Prefsmodule.customqueryfavs = QStringList({"", "Mine|SELECT 1", "mine|SELECT 2",
                                                   makeQueryFavorite("piped", "SELECT 'a|b'\nFROM DUAL"),
                                                   "Save query to favorites...|SELECT 3", makeQueryFavorite("x|y", "SELECT 4")});
        Window w = openWindow();
        QueryPage::in(*w).loadqueryfavorites();
        QCOMPARE(popupRows(*QueryPage::in(*w).PopupMenu4()).mid(4), QStringList({"Mine", "mine", "piped", "Save query to favorites...", "x|y"}));
        QVERIFY(run(*w, "SELECT 9"));
        QCOMPARE(QueryPage::in(*w).ListBox2()->ListCount(), 1);

        // Either of two names that differ in case gives the one nearer the front; nothing runs.
        QueryPage::in(*w).PopupMenu5()->setCurrentIndex(1);
        choose(*QueryPage::in(*w).PopupMenu4(), 5);
        QCOMPARE(QueryPage::in(*w).EditField2()->toPlainText(), QString("SELECT 1"));
        QCOMPARE(QueryPage::in(*w).PopupMenu5()->currentIndex(), 0);
        QCOMPARE(QueryPage::in(*w).ListBox2()->ListCount(), 0);  // whatever the row, the list is emptied
        QVERIFY(!runner(*w).isBusy());
        // A "|" and a line break in the query come back whole.
        choose(*QueryPage::in(*w).PopupMenu4(), 6);
        QCOMPARE(QueryPage::in(*w).EditField2()->toPlainText(), QString("SELECT 'a|b'\nFROM DUAL"));
        // A favourite named like a command is a favourite.
        choose(*QueryPage::in(*w).PopupMenu4(), 7);
        QCOMPARE(QueryPage::in(*w).EditField2()->toPlainText(), QString("SELECT 3"));
        choose(*QueryPage::in(*w).PopupMenu4(), 8);
        QCOMPARE(QueryPage::in(*w).EditField2()->toPlainText(), QString("SELECT 4"));

        // Saving: the editor's text under the typed name, at the front of both lists.
        test::InputAnswers names(QString("Line|breaks"));
        QueryPage::in(*w).EditField2()->setPlainText("SELECT 10\nFROM DUAL");
        choose(*QueryPage::in(*w).PopupMenu4(), 1);
        QCOMPARE(names.prompts, QStringList{"What would you like to name this query?"});
        QCOMPARE(QueryPage::in(*w).PopupMenu4()->itemText(4), QString("Line|breaks"));
        QCOMPARE(QueryPage::in(*w).PopupMenu4()->currentIndex(), 0);
        QCOMPARE(queryFavoriteName(Prefsmodule.customqueryfavs.value(1)), QString("Line|breaks"));
        QCOMPARE(queryFavoriteQuery(Prefsmodule.customqueryfavs.value(1)), QString("SELECT 10\nFROM DUAL"));
        QVERIFY(prefsText().contains("Custom Query: "));
        // ... and it comes back by its whole name.
        QueryPage::in(*w).EditField2()->clear();
        choose(*QueryPage::in(*w).PopupMenu4(), 4);
        QCOMPARE(QueryPage::in(*w).EditField2()->toPlainText(), QString("SELECT 10\nFROM DUAL"));

        // Cancel stores nothing.
        names.typed = std::nullopt;
        const qsizetype count = Prefsmodule.customqueryfavs.size();
        choose(*QueryPage::in(*w).PopupMenu4(), 1);
        QCOMPARE(Prefsmodule.customqueryfavs.size(), count);
        QCOMPARE(QueryPage::in(*w).PopupMenu4()->count(), 4 + 6);
        QCOMPARE(names.prompts.size(), 2);

        // A name no longer stored leaves the editor as it is.
        Prefsmodule.customqueryfavs.removeAt(1);
        choose(*QueryPage::in(*w).PopupMenu4(), 4);
        QCOMPARE(QueryPage::in(*w).EditField2()->toPlainText(), QString("SELECT 10\nFROM DUAL"));

        // The favourites editor opens for this window.
        Module1::pwindow = nullptr;
        choose(*QueryPage::in(*w).PopupMenu4(), 2);
        EditFavorites* editor = EditFavorites::existing();
        QVERIFY(editor);
        QCOMPARE(editor->parentwindow.data(), w.get());
        QCOMPARE(Module1::pwindow.data(), static_cast<QWidget*>(w.get()));
        QCOMPARE(QueryPage::in(*w).PopupMenu4()->currentIndex(), 0);
    }

    // Statements that set a password run as typed, but neither the history popup, the stored
    // history, a saved favourite nor the preferences file keeps the password; chosen again from
    // the history, the statement is refused instead of setting a password.
    void passwordsStayOutOfTheHistoryAndTheFavorites() {
        const QString account = QString("'varo_hist%1'@'127.0.0.1'").arg(QCoreApplication::applicationPid());
        QVERIFY(other->run("DROP USER IF EXISTS " + account));
        // Tidying only, unchecked: the account's name is this run's own.
        const std::shared_ptr<void> dropAccount(nullptr, [&](void*) { (void)other->run("DROP USER IF EXISTS " + account); });
        Window w = openWindow();
        const QStringList statements{
            "CREATE USER " + account + " IDENTIFIED BY 'Fir5t\\'secret'",
            "GRANT SELECT ON `" + scratch->name() + "`.* TO " + account + "\n  identified   by \"Sec0nd''secret\"",
            "set password for " + account + " = PASSWORD('Th1rdsecret')",
        };
        for (const QString& sql : statements) {
            QVERIFY(run(*w, sql));
            QCOMPARE(QueryPage::in(*w).StaticText4()->text(), QString("There were no errors"));
        }
        // A text that speaks of a password keeps none of its literals, the account's name neither.
        const QString hiddenAccount = "<password>@<password>";
        QCOMPARE(popupRows(*QueryPage::in(*w).PopupMenu5()).mid(1),
                 QStringList({"set password for " + hiddenAccount + " = PASSWORD(<password>)",
                              "GRANT SELECT ON `" + scratch->name() + "`.* TO " + hiddenAccount + "\n  identified   by <password>",
                              "CREATE USER " + hiddenAccount + " IDENTIFIED BY <password>"}));
        QCOMPARE(Prefsmodule.last20queries.value(2),
                 "GRANT SELECT ON `" + scratch->name() + "`.* TO " + hiddenAccount + "   identified   by <password>");

        // The statements did what they said: the account connects with the last password.
        {
            const test::SandboxSettings s = test::SandboxSettings::fromEnvironment();
            ServerPtr as = MySQLCommunityServer::create();
            as->Host = s.host;
            as->Port = s.port;
            as->UserName = QString("varo_hist%1").arg(QCoreApplication::applicationPid());
            as->Password = "Th1rdsecret";
            QVERIFY2(as->Connect(), qPrintable(as->ErrorMessage()));
        }

        {
            test::InputAnswers names(QString("new account"));
            QueryPage::in(*w).EditField2()->setPlainText("ALTER USER " + account + " IDENTIFIED BY 'F0urthsecret'");
            choose(*QueryPage::in(*w).PopupMenu4(), 1);
        }
        QCOMPARE(Prefsmodule.customqueryfavs.value(1), makeQueryFavorite("new account", "ALTER USER " + hiddenAccount + " IDENTIFIED BY <password>"));

        const QString file = prefsText();
        QVERIFY(file.contains("Last 20 Query: set password for " + hiddenAccount + " = PASSWORD(<password>)"));
        QVERIFY(file.contains("Custom Query: new account|ALTER USER"));
        QVERIFY(!file.contains("secret"));

        // Run again from the history, the statement is refused and the password stays.
        choose(*QueryPage::in(*w).PopupMenu5(), 1);
        QueryPage::in(*w).RunQuerybutton()->push();
        QVERIFY(waitIdle(*w));
        QVERIFY2(QueryPage::in(*w).StaticText4()->text().contains("SQL syntax"), qPrintable(QueryPage::in(*w).StaticText4()->text()));
        QCOMPARE(stored("SELECT COUNT(*) FROM mysql.user WHERE User = 'varo_hist" +
                        QString::number(QCoreApplication::applicationPid()) + "'"),
                 QString("1"));
        QCOMPARE(shown.messages, QStringList());
    }

    // Statements that carry a password less plainly: built in a variable and run from it, built
    // from pieces (one a hex literal after a character set's introducer), a routine body without
    // BEGIN or in a handler, and a SET of several assignments. Each runs as typed and none leaves
    // its password in the popup or the file.
    void passwordsWrittenLessPlainlyStayOutOfTheHistory() {
        const QString user = QString("varo_hist2_%1").arg(QCoreApplication::applicationPid());
        const QString account = "'" + user + "'@'127.0.0.1'";
        QVERIFY(other->run("DROP USER IF EXISTS " + account));
        const std::shared_ptr<void> dropAccount(nullptr, [&](void*) { (void)other->run("DROP USER IF EXISTS " + account); });
        Window w = openWindow();
        const QStringList statements{
            "CREATE USER " + account + " IDENTIFIED BY 'Pw0secret'",
            // "PwFsecret" in hex, after an introducer
            "EXECUTE IMMEDIATE CONCAT('ALTER USER " + user + "@127.0.0.1 IDENTIFIED BY ''', _latin1 X'507746736563726574', '''')",
            "SET @q = 'ALTER USER " + user + "@127.0.0.1 IDENTIFIED BY ''PwCsecret'''",
            "EXECUTE IMMEDIATE @q",
            "EXECUTE IMMEDIATE CONCAT('ALTER USER " + user + "@127.0.0.1 IDENTIFIED BY ', '''PwAsecret''')",
            "CREATE PROCEDURE varo_pw_b() SET PASSWORD FOR " + account + " = 'PwBsecret'",
            "CREATE PROCEDURE varo_pw_d() BEGIN DECLARE CONTINUE HANDLER FOR SQLEXCEPTION SET PASSWORD FOR " + account +
                " = 'PwDsecret'; SELECT 1; END",
            "SET sql_mode = '', PASSWORD FOR " + account + " = PASSWORD('PwEsecret')",
        };
        for (const QString& sql : statements) {
            QVERIFY(run(*w, sql));
            QVERIFY2(QueryPage::in(*w).StaticText4()->text() == "There were no errors",
                     qPrintable(sql + ": " + QueryPage::in(*w).StaticText4()->text()));
        }
        const QStringList rows = popupRows(*QueryPage::in(*w).PopupMenu5()).mid(1);
        QCOMPARE(rows.size(), statements.size());
        QCOMPARE(rows.value(4), QString("EXECUTE IMMEDIATE @q"));  // no password's word: kept as typed
        QCOMPARE(rows.value(0), QString("SET sql_mode = <password>, PASSWORD FOR <password>@<password> = PASSWORD(<password>)"));
        QCOMPARE(rows.value(5), QString("SET @q = <password>"));
        QCOMPARE(rows.value(6), QString("EXECUTE IMMEDIATE CONCAT(<password>, <password>, <password>)"));
        for (const QString& row : rows) QVERIFY2(!row.contains("secret") && !row.contains("5077"), qPrintable(row));
        const QString file = prefsText();
        QVERIFY(file.contains("Last 20 Query: SET @q = <password>"));
        QVERIFY2(!file.contains("secret") && !file.contains("5077"), qPrintable(file));

        // The statements did what they said: the last password set is the one that logs in.
        const test::SandboxSettings s = test::SandboxSettings::fromEnvironment();
        ServerPtr as = MySQLCommunityServer::create();
        as->Host = s.host;
        as->Port = s.port;
        as->UserName = user;
        as->Password = "PwEsecret";
        QVERIFY2(as->Connect(), qPrintable(as->ErrorMessage()));
        QCOMPARE(shown.messages, QStringList());
    }

    // A preferences file that cannot be written is named with the reason, not reported as an
    // object that is not there; the history in memory still has the run.
    void aSaveThatFailsSaysWhichFileAndWhy() {
        Window w = openWindow();
        const QString path = Preferences::standardPrefsPath();
        QFile::remove(path);
        QVERIFY(QDir().mkpath(path));  // a folder in the file's place fails for root as well
        QVERIFY(run(*w, "SELECT 11"));
        QVERIFY(run(*w, "SELECT 12"));
        QVERIFY(QDir(path).removeRecursively());
        QCOMPARE(shown.messages, QStringList{QString("The preferences file \"%1\" could not be written: Is a "
                                                     "directory. Your settings are kept until VaroMySQL quits.")
                                                 .arg(path)});
        QCOMPARE(Prefsmodule.last20queries.mid(1, 2), QStringList({"SELECT 12", "SELECT 11"}));
    }

    void killShowsTheProcessListAgain() {
        Window w = openWindow();
        ServerPtr victim = scratch->connect();
        const QString sql = QString("KILL %1").arg(victim->threadId());
        QVERIFY(run(*w, sql));
        QCOMPARE(QueryPage::in(*w).EditField2()->toPlainText(), QString("SHOW PROCESSLIST"));
        QCOMPARE(QueryPage::in(*w).ListBox2()->Heading().value(0), QString("Id"));
        QVERIFY(QueryPage::in(*w).ListBox2()->ListCount() >= 1);
        QVERIFY(QueryPage::in(*w).Canvas554()->text.endsWith(" returned"));
        QCOMPARE(QueryPage::in(*w).PopupMenu5()->itemText(1), QString("SHOW PROCESSLIST"));
        QCOMPARE(QueryPage::in(*w).PopupMenu5()->itemText(2), sql);
        QVERIFY(idleLook(*w));

        // A refused KILL shows its error, and the process list's run then replaces it.
        QVERIFY(run(*w, "KILL 999999999"));
        QCOMPARE(QueryPage::in(*w).EditField2()->toPlainText(), QString("SHOW PROCESSLIST"));
        QCOMPARE(QueryPage::in(*w).StaticText4()->text(), QString("There were no errors"));
        QVERIFY(QueryPage::in(*w).ListBox2()->ListCount() >= 1);
    }

    void aSecondRunPushedBeforeTheFirstEnds() {
        Window w = openWindow();
        QueryPage::in(*w).EditField2()->setPlainText("UPDATE skills SET level = 10 + SLEEP(2) WHERE id = 1");
        QueryPage::in(*w).RunQuerybutton()->push();
        QueryPage::in(*w).EditField2()->setPlainText("UPDATE skills SET level = 20 WHERE id = 1");
        QueryPage::in(*w).RunQuerybutton()->push();  // the Enter keys push while the button is disabled
        QueryPage::in(*w).EditField2()->setPlainText("SELECT level AS now FROM skills WHERE id = 1");
        QueryPage::in(*w).RunQuerybutton()->push();
        test::handlePendingEvents();
        QVERIFY(runner(*w).isBusy());  // the first still sleeps on the server
        QVERIFY(!QueryPage::in(*w).RunQuerybutton()->isEnabled());
        QVERIFY(waitIdle(*w));
        // In the order pushed; the list shows the last one's outcome.
        QCOMPARE(stored("SELECT level FROM skills WHERE id = 1"), QString("20"));
        QCOMPARE(QueryPage::in(*w).ListBox2()->Heading(), QStringList({"now"}));
        QCOMPARE(rowCells(*QueryPage::in(*w).ListBox2(), 0), QStringList({"20"}));
        QCOMPARE(QueryPage::in(*w).Canvas554()->text, QString("1 Row returned"));
        QVERIFY(idleLook(*w));
        // Every one of them ran without an error, so every one is in the history, newest first.
        QCOMPARE(popupRows(*QueryPage::in(*w).PopupMenu5()).mid(1),
                 QStringList({"SELECT level AS now FROM skills WHERE id = 1", "UPDATE skills SET level = 20 WHERE id = 1",
                              "UPDATE skills SET level = 10 + SLEEP(2) WHERE id = 1"}));
    }

    void closingTheWindowDuringARun() {
        Window w = openWindow();
        QueryPage::in(*w).EditField2()->setPlainText("SELECT SLEEP(0.5), 'late'");
        QueryPage::in(*w).RunQuerybutton()->push();
        QVERIFY(runner(*w).isBusy());
        w->close();
        w.reset();
        // The statement ends on its own; its outcome goes nowhere.
        QVERIFY(PreemptiveThreadRB::waitForAll(QDeadlineTimer(test::kPatienceMs)));
        test::handlePendingEvents();
        QCOMPARE(Prefsmodule.last20queries, QStringList{QString()});
        QCOMPARE(shown.messages, QStringList());

        // Closed while the rows of a long result still arrive.
        w = openWindow();
        QueryPage::in(*w).EditField2()->setPlainText("SELECT seq, seq FROM seq_1_to_200000");
        QueryPage::in(*w).RunQuerybutton()->push();
        QVERIFY(QTest::qWaitFor([&] { return QueryPage::in(*w).ListBox2()->ListCount() > 0; }, test::kPatienceMs));
        w->close();
        w.reset();
        QVERIFY(PreemptiveThreadRB::waitForAll(QDeadlineTimer(test::kPatienceMs)));
        test::handlePendingEvents();
        QCOMPARE(Prefsmodule.last20queries, QStringList{QString()});
    }

    // ---- The result list ---------------------------------------------------------------------

    void sumRowTotalsAColumnWhenItsCellIsClicked() {
        Window w = openWindow();
        ResultListbox& list = *QueryPage::in(*w).ListBox2();
        QueryPage::in(*w).Canvas553()->push();  // an empty list: nothing
        QCOMPARE(list.ListCount(), 0);
        QVERIFY(run(*w, "SELECT 'a' AS t, 10 AS n, 1.25 AS d UNION ALL SELECT 'b', 5, 1.25 UNION ALL SELECT 'c', -7, 0"));
        QueryPage::in(*w).Canvas553()->push();
        QCOMPARE(list.ListCount(), 4);
        QCOMPARE(rowCells(list, 3), QStringList({"Total", "*", "*"}));
        QCOMPARE(list.ListIndex(), 3);
        QVERIFY(!runner(*w).ListBox2_CellClick(3, 1));
        QCOMPARE(list.Cell(3, 1), QString("8"));
        QCOMPARE(QueryPage::in(*w).l2editrow(), 3);
        QCOMPARE(QueryPage::in(*w).l2editcol(), 1);
        runner(*w).ListBox2_CellClick(3, 2);
        QCOMPARE(list.Cell(3, 2), QString("2.50"));
        runner(*w).ListBox2_CellClick(3, 1);  // no longer "*"
        QCOMPARE(list.Cell(3, 1), QString("8"));
        // A second sum row counts the first one's totals.
        QueryPage::in(*w).Canvas553()->push();
        runner(*w).ListBox2_CellClick(4, 1);
        QCOMPARE(list.Cell(4, 1), QString("16"));
        QCOMPARE(list.Cell(4, 2), QString("*"));
        // A "*" above the last row only records the place.
        runner(*w).ListBox2_CellClick(4, 0);
        QCOMPARE(list.Cell(4, 0), QString("Total"));
        QCOMPARE(QueryPage::in(*w).l2editcol(), 0);

        // A server's "*" in the last row of a one-row result totals to 0.
        QVERIFY(run(*w, "SELECT '*' AS star"));
        runner(*w).ListBox2_CellClick(0, 0);
        QCOMPARE(list.Cell(0, 0), QString("0"));
    }

    void columnsFitTheirTexts() {
        Window w = openWindow();
        ResultListbox& list = *QueryPage::in(*w).ListBox2();
        const QString wide(80, QChar('W'));
        QVERIFY(run(*w, QString("SELECT 'x' AS a, 'a somewhat longer text' AS b, '%1' AS c UNION ALL SELECT 'y', 'z', 'short'").arg(wide)));
        // A text's width in the list's font, kerning aside.
        QFont font = list.font();
        font.setKerning(false);
        const QFontMetrics fm(font);
        QVERIFY(fm.horizontalAdvance(wide) > 500);
        QCOMPARE(list.columnWidth(0), std::max(fm.horizontalAdvance("a"), fm.horizontalAdvance("y")) + 13);
        QCOMPARE(list.columnWidth(1), fm.horizontalAdvance("a somewhat longer text") + 13);
        // The too-wide first cell stops the scan: the heading decides.
        QCOMPARE(list.columnWidth(2), fm.horizontalAdvance("c") + 13);
        // Dragged, then fitted again by the button; a resize of the window keeps the fit.
        list.setColumnWidth(1, 300);
        QueryPage::in(*w).Canvas552()->push();
        QCOMPARE(list.columnWidth(1), fm.horizontalAdvance("a somewhat longer text") + 13);
        const int wider = w->width() + 40;
        w->resize(wider, w->height());
        QTRY_COMPARE_WITH_TIMEOUT(w->width(), wider, test::kPatienceMs);
        test::handlePendingEvents();  // the layout has followed
        QCOMPARE(list.columnWidth(1), fm.horizontalAdvance("a somewhat longer text") + 13);

        // While rows arrive: 4 fields share the list's width less 16.
        QVERIFY(run(*w, "SELECT 1 AS a, 2 AS b, 3 AS c, 4 AS d FROM DUAL WHERE 0"));
        QCOMPARE(list.columnWidth(0), (list.width() - 16) / 4);
        QueryPage::in(*w).Canvas552()->push();  // no rows: nothing changes
        QCOMPARE(list.columnWidth(0), (list.width() - 16) / 4);
    }

    void theListHoldsTheResultsOwnRows() {
        // The list shows the record set's store itself, every cell derived from it; nothing else
        // keeps the result once the list has it, so emptying the list frees it.
        Window w = openWindow();
        QVERIFY(run(*w, "SELECT seq, CONCAT('row ', seq) FROM seq_1_to_20000"));
        const CellMatrix& cells = QueryPage::in(*w).ListBox2()->cells();
        QVERIFY(cells.store());
        QCOMPARE(cells.store()->rowCount(), 20000);
        QCOMPARE(cells.overrideCount(), size_t(0));
        QCOMPARE(cells.store().use_count(), 1L);
        const auto* timer = qobject_cast<const SPECIALQUERYCOMPLETIONTIMER*>(QueryPage::in(*w).SQPTaskTimer());
        QVERIFY(timer && !timer->outcome().records);
        const std::weak_ptr<const RowStore> rows = cells.store();
        runner(*w).clearResultList();
        QVERIFY(rows.expired());
    }

    void columnsFitTheTextsAsShown() {
        // Numbers as the list formats them, text decoded in the chosen encoding, NULL, and the
        // sum row's typed cells: each column as wide as its widest shown text.
        Window w = openWindow();
        ContentPage::in(*w).Canvas531()->text = "Win Latin 1";
        QVERIFY(run(*w, "SELECT id, bytes AS b, 12.5 AS c, NULL AS d, -0.0004 AS e FROM raw "
                        "UNION ALL SELECT 123456, 'plain text', 1, NULL, 99999.5"));
        QueryPage::in(*w).Canvas553()->push();
        runner(*w).ListBox2_CellClick(2, 2);  // a total
        QueryPage::in(*w).Canvas552()->push();
        ResultListbox& list = *QueryPage::in(*w).ListBox2();
        QFont font = list.font();
        font.setKerning(false);
        const QFontMetrics fm(font);
        QCOMPARE(list.Cell(0, 1), QString::fromUtf8("Café"));
        for (int c = 0; c < list.ColumnCount(); ++c) {
            const int expected = fittedColumnWidth(fm.horizontalAdvance(list.Heading().value(c)), list.ListCount(),
                                                   [&](int r) { return fm.horizontalAdvance(list.Cell(r, c)); });
            QCOMPARE(list.columnWidth(c), expected);
        }
    }

    void theFitReadsTheFirstThousandRows() {
        // Rows past the thousandth are not measured, as in the content page's fit; the rows up
        // to it are, the last one included.
        Window w = openWindow();
        QVERIFY(run(*w, "SELECT IF(seq = 1000, 'WWWWWWWW', IF(seq > 1000, REPEAT('W', 40), 'a')) AS t "
                        "FROM seq_1_to_3000"));
        ResultListbox& list = *QueryPage::in(*w).ListBox2();
        QTRY_VERIFY_WITH_TIMEOUT(!runner(*w).isBusy(), 30000);
        QFont font = list.font();
        font.setKerning(false);
        const QFontMetrics fm(font);
        const int widest = std::max(fm.horizontalAdvance(QStringLiteral("t")), fm.horizontalAdvance(QStringLiteral("WWWWWWWW")));
        QCOMPARE(list.columnWidth(0), widest + 13);
    }

    void aLongFitStopsWhenTheRowsGo() {
        // A fit of many rows goes on from the event loop; emptying the list stops it, and the
        // widths it would have set never arrive.
        Window w = openWindow();
        // The fit reads the first thousand rows: enough columns that it takes many slices.
        QString columns = "seq";
        for (int c = 1; c < 400; ++c) columns += QStringLiteral(", seq * %1 AS c%1").arg(c);
        QVERIFY(run(*w, "SELECT " + columns + " FROM seq_1_to_1000"));
        ResultListbox& list = *QueryPage::in(*w).ListBox2();
        list.setColumnWidths("300");
        QPointer<ColumnFit> fit = resetlistbox2columns(*w);
        QVERIFY(fit);  // still measuring
        list.DeleteAllRows();
        QVERIFY(QTest::qWaitFor([&] { return !fit; }, 30000));
        QCOMPARE(list.ColumnWidths(), QString("300"));
        QCOMPARE(list.columnWidth(0), 300);
    }

    void rowsArePaintedStripedAndGreyWhenInactive() {
        Window w = openWindow();
        QVERIFY(run(*w, "SELECT 1 AS n UNION ALL SELECT 2"));
        QueryRunner& r = runner(*w);
        QImage image(200, 18, QImage::Format_RGB32);
        auto paintBackground = [&](int row) {
            image.fill(Qt::white);
            QPainter g(&image);
            return r.ListBox2_CellBackgroundPaint(g, row, 0);
        };
        QVERIFY(!paintBackground(0));
        QCOMPARE(image.pixelColor(5, 5), QColor(0xED, 0xF3, 0xFE));
        QCOMPARE(image.pixelColor(0, 5), QColor(Qt::white));
        paintBackground(1);
        QCOMPARE(image.pixelColor(5, 5), QColor(Qt::white));
        paintBackground(2);  // below the last row
        QCOMPARE(image.pixelColor(5, 5), QColor(Qt::white));

        auto textPen = [&](int row) {
            QPainter g(&image);
            const bool own = r.ListBox2_CellTextPaint(g, row, 0);
            return own ? g.pen().color() : QColor();
        };
        QueryPage::in(*w).ListBox2()->setListIndex(0);
        QCOMPARE(textPen(0), QColor(Qt::white));
        QCOMPARE(textPen(1), QColor(Qt::black));
        w->iaminactive = true;
        QCOMPARE(textPen(1), QColor(0x84, 0x84, 0x84));
        w->iaminactive = false;
    }

    void aHugeCellDrawsOnlyWhatItsColumnCanShow() {
        // Two megabytes of ASCII and a million two-byte characters: the list draws each cell's
        // beginning, as far as its column can show, with no character cut in two; a copy of the
        // cell and the cell viewer still get the whole value.
        Window w = openWindow();
        QVERIFY(run(*w, "SELECT REPEAT('ab', 1000000) AS big, REPEAT(_utf8mb4 0xC3A9, 1000000) AS accents"));
        ResultListbox& list = *QueryPage::in(*w).ListBox2();
        QCOMPARE(list.Cell(0, 0).size(), 2000000);
        QCOMPARE(list.Cell(0, 1), QString(1000000, QChar(0xE9)));
        for (const qsizetype chars : {1, 2, 7, 300}) {
            QCOMPARE(list.ShownCell(0, 0, chars), QString("ab").repeated(150).left(chars));
            QCOMPARE(list.ShownCell(0, 1, chars), QString(chars, QChar(0xE9)));
        }
        list.resize(600, 200);
        DrawnTexts drawn;
        list.render(&drawn);
        QVERIFY(drawn.longest() > 0);
        QVERIFY2(drawn.longest() <= 600, qPrintable(QString::number(drawn.longest())));
        QVERIFY(!drawn.sample().contains(QChar(0xFFFD)));

        runner(*w).ListBox2_CellClick(0, 1);
        runner(*w).ListBox2_DoubleClick();
        tableviewereditor1* v = tableviewereditor1::existing();
        QVERIFY(v);
        QCOMPARE(v->EditField1->toPlainText().size(), 1000000);
        v->PushButton2_Action();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void doubleClickShowsTheCellReadOnly() {
        Window w = openWindow();
        QVERIFY(run(*w, "SELECT 'first' AS a, 'a longer value\nover two lines' AS b"));
        runner(*w).ListBox2_CellClick(0, 1);
        runner(*w).ListBox2_DoubleClick();
        tableviewereditor1* v = tableviewereditor1::existing();
        QVERIFY(v);
        QCOMPARE(v->editlistbox, 2);
        QCOMPARE(Module1::pwindow.data(), static_cast<QWidget*>(w.get()));
        QCOMPARE(v->EditField1->toPlainText(), QString("a longer value\nover two lines"));
        QVERIFY(v->EditField1->isReadOnly());
        v->PushButton2_Action();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // A new run emptied the list: the last clicked cell is gone, nothing opens.
        QVERIFY(run(*w, "SELECT 1 FROM DUAL WHERE 0"));
        QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, runner(*w).ListBox2_DoubleClick());
        QVERIFY(!tableviewereditor1::existing());
    }

    void theSplitterMovesTheEditorBarAndList() {
        Window w = openWindow();
        const int height = w->contentArea()->height();
        for (int top : {319, 115, 200}) {
            QRect s = w->windowRect(QueryPage::in(*w).Canvas56());
            s.moveTop(top);
            w->setWindowRect(QueryPage::in(*w).Canvas56(), s);
            QueryPage::in(*w).Canvas56()->movedthesplitter(0);
            QCOMPARE(w->windowRect(QueryPage::in(*w).EditField2()).top(), 115);
            QCOMPARE(w->windowRect(QueryPage::in(*w).EditField2()).height(), top - 115);
            for (QWidget* item : {static_cast<QWidget*>(QueryPage::in(*w).RunQuerybutton()), static_cast<QWidget*>(QueryPage::in(*w).Canvas39()),
                                  static_cast<QWidget*>(QueryPage::in(*w).Canvas651())})
                QCOMPARE(w->windowRect(item).top(), top);
            QCOMPARE(w->windowRect(QueryPage::in(*w).ListBox2()).top(), top + 24);
            QCOMPARE(w->windowRect(QueryPage::in(*w).ListBox2()).height(), height - 85 - (top + 24));
        }
    }
};

QTEST_MAIN(QueryRunTest)
#include "qtest_queryrun.moc"
