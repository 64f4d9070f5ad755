// What a user waits for on the structure page: from the click on a table in the table list to
// the page painted with the table's fields and indexes, on a table of 500 columns and 50 indexes
// made for this run in a database of its own and dropped at the end, against the mariadb client
// running the same SHOW statements (SHOW COLUMNS, SHOW INDEX, SHOW TABLE STATUS, SHOW CREATE
// TABLE) in one run, in batch mode.
//
// Ours is timed inside this process over the window's open connection, from the click to the end
// of the field list's first paint with every row; the client as a whole process (start, connect,
// the four statements, print to /dev/null, exit). Medians of several runs; the ratio is ours /
// client.
//
// The connection settings come from the sandbox's VAROMYSQL_TEST_* variables (through the tests'
// sandbox fixture); the password reaches the client through its MYSQL_PWD variable, never on a
// command line.
#include "app/prefsmodule.h"
#include "benchsupport.h"
#include "controls/ui/popuplistbox.h"
#include "controls/ui/framecontrols.h"
#include "mainwindow/ui/tablebrowser.h"
#include "platform/mysqlserver.h"
#include "platform/ui/messagebox.h"
#include "structure/tablestructure.h"
#include "structure/ui/structurepage.h"
#include "support/sandbox.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace varo;
using varo::test::SandboxSettings;

namespace {

const QString kTable = QStringLiteral("wide`500 - ta_ble");
constexpr int kColumns = 500;
constexpr int kIndexes = 50;
constexpr int kRuns = 7;

using bench::connect;
using bench::fail;
using bench::must;
using bench::seconds;
using bench::settings;

QString qi(const QString& name) { return QString::fromUtf8(quoteIdentifier(name)); }

// Integers, decimals, short texts, dates and ENUMs in turn, with defaults and comments; 50
// indexes of one to three columns.
void makeTable(MySQLCommunityServer& db) {
    QStringList parts;
    for (int i = 0; i < kColumns; ++i) {
        const QString name = QStringLiteral("c%1 `x").arg(i);
        switch (i % 5) {
        case 0: parts << qi(name) + " INT NOT NULL DEFAULT 0 COMMENT 'number " + QString::number(i) + "'"; break;
        case 1: parts << qi(name) + " DECIMAL(10,2) UNSIGNED NULL"; break;
        case 2: parts << qi(name) + " VARCHAR(5) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin DEFAULT 'v'"; break;
        case 3: parts << qi(name) + " DATETIME NULL DEFAULT current_timestamp()"; break;
        default: parts << qi(name) + " ENUM('a,b','it''s','x)y') NOT NULL DEFAULT 'a,b'"; break;
        }
    }
    for (int k = 0; k < kIndexes; ++k) {
        QStringList columns;
        for (int j = 0; j <= k % 3; ++j) columns << qi(QStringLiteral("c%1 `x").arg((k * 7 + j * 5) % kColumns));
        parts << QStringLiteral("KEY %1 (%2)").arg(qi(QStringLiteral("k%1").arg(k)), columns.join(", "));
    }
    must(db, "CREATE TABLE " + qi(kTable) + " (" + parts.join(", ") + ") ENGINE=InnoDB DEFAULT CHARSET=latin1");
    must(db, "CREATE TABLE small (id INT PRIMARY KEY)");
}

// The mariadb client running the same SHOW statements as the page.
double clientSeconds(const QString& database) {
    ServerPtr quoting = connect(database);
    return bench::clientSeconds(database, showColumnsStatement(kTable) + "; " + showIndexStatement(kTable) + "; " +
                                              showStatusStatement(*quoting, kTable) + "; " + showCreateStatement(kTable));
}

void settle(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// The click on the table's row in the table list, to the end of the field list's first paint
// that shows every field.
double ourSeconds(TableBrowser& w, StructurePage& page, int tableRow) {
    Listbox* tables = page.ListBox3();
    popuplistbox* fields = page.ListBox4();
    tables->setListIndex(-1);
    page.showtable(QStringLiteral("small"));
    settle(200);

    bool painted = false;
    struct Watch : QObject {
        std::function<bool()> ready;
        bool* painted = nullptr;
        bool seen = false;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint && !seen && ready()) {
                seen = true;
                QTimer::singleShot(0, this, [this] { *painted = true; });
            }
            return false;
        }
    } watch;
    watch.ready = [fields] { return fields->ListCount() == kColumns; };
    watch.painted = &painted;
    fields->viewport()->installEventFilter(&watch);

    QElapsedTimer clock;
    clock.start();
    const QRect row = tables->visualRect(tables->model()->index(tableRow, 1));
    QMouseEvent press(QEvent::MouseButtonPress, row.center(), tables->viewport()->mapToGlobal(row.center()), Qt::LeftButton,
                      Qt::LeftButton, {});
    QApplication::sendEvent(tables->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, row.center(), tables->viewport()->mapToGlobal(row.center()), Qt::LeftButton,
                        Qt::NoButton, {});
    QApplication::sendEvent(tables->viewport(), &release);
    // Without a table list handler of its own the page is told of the choice as the list tells it.
    if (page.shownTable() != kTable) page.showtable(page.selectedTable());
    while (!painted && clock.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const double took = seconds(clock);
    fields->viewport()->removeEventFilter(&watch);
    if (!painted || page.structure().indexRows.size() < kIndexes) fail("the structure was not shown");
    (void)w;
    return took;
}

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    varo::test::TempHome home;
    Presenter quiet;
    quiet.messageBox = [](const QString& m, QWidget*) { std::fprintf(stderr, "structure_bench: message: %s\n", qPrintable(m)); };
    quiet.beep = [] {};
    setPresenter(quiet);
    Prefsmodule.loadrecsimmediately = false;

    bench::tool() = "structure_bench";
    bench::BenchDatabase database;
    ServerPtr db = connect(database.name());
    makeTable(*db);

    const SandboxSettings s = settings();
    auto* w = new TableBrowser;
    ServerPtr session = MySQLCommunityServer::create();
    session->Host = w->dbhost = s.host;
    session->Port = w->dbport = s.port;
    session->UserName = w->dbusername = s.user;
    session->Password = w->dbpassword = s.password;
    session->DatabaseName = w->dbname = database.name();
    if (!session->Connect()) fail("cannot connect: " + session->ErrorMessage());
    w->mysqldb = session;
    w->netconnected = true;
    w->windowopen = true;
    attachStructurePage(*w);
    StructurePage& page = *StructurePage::of(*w);
    w->resize(TableBrowser::kWidth, TableBrowser::kHeight);
    w->show();
    w->showPage(2);
    w->propagatetablenames();
    settle(300);
    int tableRow = -1;
    for (int r = 2; r < page.ListBox3()->ListCount(); ++r)
        if (page.ListBox3()->Cell(r, 1) == kTable) tableRow = r;
    if (tableRow < 0) fail("the table is not listed");

    std::vector<double> ratios;
    for (int run = 0; run < kRuns; ++run) {
        const double ours = ourSeconds(*w, page, tableRow);
        const double client = clientSeconds(database.name());
        if (client <= 0) return 0;
        std::fprintf(stderr, "  structure run %d: click to painted %.3f s, client %.3f s\n", run + 1, ours, client);
        ratios.push_back(ours / client);
    }
    bench::verdict("structure_500_columns_50_indexes_click_to_painted_over_mariadb_client", bench::median(ratios), "x", 2.0);
    delete w;
    return 0;
}
