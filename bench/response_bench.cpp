// How long a user waits for the program to answer what they do, in figures the tests no longer
// hold it to (a test on a busy machine cannot tell a slow program from a slow machine):
//   - the SQL editor of the query page: 20 keys typed, one real key event each, at the end of a
//     200 KB statement on one line and of a 200 KB text of short lines, in milliseconds a key,
//     and the one line against the same editor with its colouring taken off;
//   - closing a shell whose process ends on the first signal (no wait for the forced end);
//   - a second launch's check of a socket that takes its request and never answers (it must give
//     up and start on its own).
// Medians of several runs. Needs no server: it runs in a home folder of its own.
#include "cellviewer/ui/tableviewereditor1.h"
#include "customquery/ui/querypage.h"
#include "customquery/ui/sqlcolourhighlighter.h"
#include "customquery/ui/sqleditor.h"
#include "mainwindow/ui/tablebrowser.h"
#include "platform/shell.h"
#include "app/reopensocket.h"
#include "shell/application.h"
#include "benchsupport.h"
#include "support/sandbox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

using namespace varo;
using bench::median;
using bench::verdict;

namespace {

constexpr int kKeys = 20;
constexpr int kRuns = 5;

// Milliseconds a key for kKeys letters typed at the end of text in a fresh query page's editor,
// coloured as ever or, for the floor, with its colouring taken off (Qt's own editor laying out
// the same text).
double typingMsPerKey(const QString& text, bool coloured = true) {
    auto* w = new TableBrowser;
    attachCellViewer(*w);
    attachQueryEditor(*w);
    w->Event_Open();
    w->showPage(1);
    w->show();
    if (!QTest::qWaitForWindowExposed(w)) bench::fail(QStringLiteral("the window was not shown"));
    QTextEdit* e = QueryPage::in(*w).EditField2();
    if (!coloured) QueryEditor::of(*w)->highlighter()->setDocument(nullptr);
    e->setPlainText(text);
    e->setFocus();
    e->moveCursor(QTextCursor::End);
    QCoreApplication::processEvents();
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < kKeys; ++i) QTest::keyClick(e, Qt::Key_A);
    const double ms = double(clock.nsecsElapsed()) / 1e6 / kKeys;
    if (e->toPlainText().size() != text.size() + kKeys) bench::fail(QStringLiteral("the keys did not reach the editor"));
    delete w;
    QCoreApplication::processEvents();
    return ms;
}

void benchTyping() {
    QString oneLine = QStringLiteral("INSERT INTO t VALUES ");
    while (oneLine.size() < 200 * 1024) oneLine += QStringLiteral("(1, 'a', MAX(b), 'SELECT x'), ");
    QString shortLines;
    while (shortLines.size() < 200 * 1024)
        shortLines += QStringLiteral("INSERT INTO t (id, name) VALUES (1, 'a'), (2, MAX(b)), (3, 'SELECT x') \n");
    std::vector<double> single, lines, overFloor;
    for (int run = 0; run < kRuns; ++run) {
        single.push_back(typingMsPerKey(oneLine));
        overFloor.push_back(single.back() / typingMsPerKey(oneLine, false));
        lines.push_back(typingMsPerKey(shortLines));
    }
    verdict("editor_typing_at_the_end_of_a_200kb_single_line", median(single), "ms/key", 50.0);
    // Qt lays the whole line out again for every key, and the more coloured stretches the line
    // has, the longer that takes: this is what the colouring adds to Qt's own editor (which
    // shapes the whole line, where the coloured one sets the Latin of a long line glyph by glyph).
    verdict("editor_typing_at_the_end_of_a_200kb_single_line_over_uncoloured", median(overFloor), "x", 2.0);
    verdict("editor_typing_at_the_end_of_200kb_of_short_lines", median(lines), "ms/key", 16.0);
}

void benchShellClose() {
    std::vector<double> ms;
    for (int run = 0; run < kRuns; ++run) {
        Shell shell;
        if (!shell.start(QStringLiteral("sleep"), {QStringLiteral("60")})) bench::fail(QStringLiteral("sleep did not start"));
        QElapsedTimer clock;
        clock.start();
        shell.close();
        ms.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    verdict("shell_close_of_a_child_that_ends_on_the_first_signal", median(ms), "ms", 400.0);
}

void benchSilentSocket() {
    // The program's socket path lives in the runtime folder: one of this run's own.
    QTemporaryDir runtime;
    if (!runtime.isValid()) bench::fail(QStringLiteral("no temporary folder"));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    const QString path = reopenSocketPath();
    QLocalServer::removeServer(path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    if (fd < 0 || native.size() >= qsizetype(sizeof address.sun_path)) bench::fail(QStringLiteral("no socket"));
    std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 16) != 0)
        bench::fail(QStringLiteral("the socket does not listen"));
    std::vector<double> ms;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer clock;
        clock.start();
        if (App::sendReopen()) bench::fail(QStringLiteral("a silent socket answered"));
        ms.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    ::close(fd);
    verdict("second_launch_gives_up_on_a_socket_that_never_answers", median(ms), "ms", 5000.0);
}

} // namespace

int main(int argc, char** argv) {
    bench::tool() = "response_bench";
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const test::TempHome home;
    QApplication app(argc, argv);
    benchTyping();
    benchShellClose();
    benchSilentSocket();
    return 0;
}
