#include "connection/ui/logwindow.h"

#include "app/prefsmodule.h"

#include <QPointer>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

namespace varo {

namespace {
QPointer<LogWindow>& theLog() {
    static QPointer<LogWindow> log;
    return log;
}
} // namespace

LogWindow* LogWindow::instance() {
    if (!theLog()) {
        theLog() = new LogWindow();
        theLog()->show();
    }
    return theLog();
}

LogWindow* LogWindow::existing() { return theLog(); }

// A floating window with a close box and a minimise box, and no zoom box.
LogWindow::LogWindow()
    : QWidget(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::WindowMinimizeButtonHint) {
    Layout();
    CreateControls();
}

void LogWindow::Layout() {
    setAttribute(Qt::WA_DeleteOnClose);
    // A floating window all the same: the log of a connection that failed is still there to read
    // when its main window has gone, and the program ends only once it is closed too.
    setAttribute(Qt::WA_QuitOnClose, true);
    setObjectName(QStringLiteral("LogWindow"));
    setWindowTitle(QStringLiteral("Connection Log"));
    resize(600, 400);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
}

void LogWindow::CreateControls() {
    textArea_ = new QTextEdit(this);
    textArea_->setObjectName(QStringLiteral("TextArea1"));
    // Anchored to all four edges: it follows the window's size.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(textArea_);
    textArea_->setAcceptRichText(false);
    textArea_->setTabChangesFocus(true);
    textArea_->setLineWrapMode(QTextEdit::WidgetWidth);
    textArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    textArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    textArea_->setStyleSheet(QStringLiteral("QTextEdit { color: #000000; background: #FFFFFF; }"));
}

void LogWindow::append(const QString& text) {
    // The terminal's line ends come as CR LF; the log keeps the platform's LF.
    QString piece = text;
    piece.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QTextCursor cursor(textArea_->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral("\n") + piece);
    textArea_->verticalScrollBar()->setValue(textArea_->verticalScrollBar()->maximum());
}

void logConnectionOutput(const QString& text, const QStringList& secrets) {
    if (!Prefsmodule.DisplayConnectionLog) return;
    QString shown = text;
    for (const QString& secret : secrets)
        if (secret.size() >= 3) shown.replace(secret, QStringLiteral("********"));
    LogWindow::instance()->append(shown);
}

} // namespace varo
