#include "mainwindow/ui/tablebrowser.h"

#include "app/prefsmodule.h"
#include "connection/connectionmodule.h"
#include "connection/reconnecttimer.h"
#include "connection/shellclass.h"
#include "platform/errors.h"
#include "platform/ui/messagebox.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScreen>
#include <QStackedWidget>
#include <QTextEdit>
#include <QTimer>

namespace varo {

namespace {
QList<TableBrowser*>& registry() {
    static QList<TableBrowser*> windows;
    return windows;
}

// Text of a cut/clear field, and emptying it.
QString fieldText(QWidget* w) {
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    if (auto* e = qobject_cast<QPlainTextEdit*>(w)) return e->toPlainText();
    if (auto* e = qobject_cast<QTextEdit*>(w)) return e->toPlainText();
    return {};
}
void emptyField(QWidget* w) {
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->clear();
    else if (auto* e = qobject_cast<QPlainTextEdit*>(w)) e->clear();
    else if (auto* e = qobject_cast<QTextEdit*>(w)) e->clear();
}
} // namespace

TableBrowser::TableBrowser(QWidget* parent) : QMainWindow(parent) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("TableBrowser"));
    setWindowTitle(QStringLiteral("VaroMySQL"));
    resize(kWidth, kHeight);
    setMenuBar(TableBrowserMenu::instance()->buildMenuBar(this));

    TabPanel1 = new QStackedWidget(this);
    TabPanel1->setObjectName(QStringLiteral("TabPanel1"));
    for (int i = 0; i < 5; ++i) {
        auto* p = new QWidget(TabPanel1);
        p->setObjectName(QStringLiteral("TabPanel1_page%1").arg(i));
        TabPanel1->addWidget(p);
    }
    setCentralWidget(TabPanel1);

    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(30000);
    ReconnectSSHTimer = new ReConnectTimer(this);
    ReconnectSSHTimer->setObjectName(QStringLiteral("ReconnectSSHTimer"));
    ReconnectSSHTimer->setInterval(200);

    Canvas531.entries = {QStringLiteral("UTF8"), QStringLiteral("-"), QStringLiteral("Win Arabic"),
                         QStringLiteral("Win Baltic Rim"), QStringLiteral("Win Cyrillic"), QStringLiteral("Win Greek"),
                         QStringLiteral("Win Latin 1"), QStringLiteral("Win Latin 2"), QStringLiteral("Win Vietnamese"),
                         QStringLiteral("-"), QStringLiteral("K018-R"), QStringLiteral("-"), QStringLiteral("Shift-JIS"),
                         QStringLiteral("-"), QStringLiteral("ISO Arabic"), QStringLiteral("ISO Cyrillic"),
                         QStringLiteral("ISO Greek"), QStringLiteral("ISO Hebrew"), QStringLiteral("ISO Latin 1"),
                         QStringLiteral("ISO Latin 2")};
    Canvas531.ListIndex = 0;
    Canvas531.text = Canvas531.entries.first();

    auto* wheel = new QProgressBar(page(0));
    wheel->setObjectName(QStringLiteral("ProgressWheel1"));
    wheel->setRange(0, 0);
    wheel->setTextVisible(false);
    wheel->setGeometry(0, 0, 32, 32);
    wheel->hide();
    ProgressWheel1 = wheel;

    auto& h = menuHandlers();
    h.add(QStringLiteral("TabContent"), [this] { showPage(0); });
    h.add(QStringLiteral("TabQuery"), [this] { showPage(1); });
    h.add(QStringLiteral("TabStructure"), [this] { showPage(2); });
    h.add(QStringLiteral("TabUsers"), [this] { showPage(3); });
    h.add(QStringLiteral("EditCut"), [this] { _EditCut_Action(); });
    h.add(QStringLiteral("EditClear"), [this] { _EditClear_Action(); });

    registry().append(this);
}

TableBrowser::~TableBrowser() {
    registry().removeAll(this);
    if (!closed_) Event_Close();
}

QList<TableBrowser*> TableBrowser::all() { return registry(); }

QWidget* TableBrowser::page(int index) const { return TabPanel1->widget(index); }

void TableBrowser::showPage(int index) {
    if (index < 0 || index >= TabPanel1->count()) return;
    TabPanel1->setCurrentIndex(index);
    lasttabnumber = index;
}

void TableBrowser::Event_Open() {
    guarded(QStringLiteral("window1open"), [this] {
        // A lone window is centred on the main screen.
        bool alone = true;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != this && w->isVisible() && w->isWindow() && !(w->windowFlags() & Qt::Popup)) alone = false;
        if (alone) {
            if (QScreen* screen = QGuiApplication::primaryScreen()) {
                QRect s = screen->geometry();
                move((s.width() - width()) / 2, (s.height() - height()) / 2);
            }
        }
        for (const auto& hook : openHooks) hook();
        showPage(Prefsmodule.defaultopentab >= 0 && Prefsmodule.defaultopentab <= 4 ? Prefsmodule.defaultopentab : 0);
        ConnectionModule::windowtoconnect = this;
        ConnectionModule::needaconnection = true;
        windowopen = true;
    });
}

void TableBrowser::enableMenuItems() {
    for (const auto& hook : enablingHooks) hook();
}

void TableBrowser::_EditCut_Action() {
    QWidget* f = focusWidget();
    for (const auto& field : cutClearFields) {
        if (field && field == f) {
            QApplication::clipboard()->setText(fieldText(f));
            emptyField(f);
            return;
        }
    }
}

void TableBrowser::_EditClear_Action() {
    QWidget* f = focusWidget();
    for (const auto& field : cutClearFields)
        if (field && field == f) emptyField(f);
}

void TableBrowser::Event_Close() {
    closed_ = true;
    for (const auto& hook : closeHooks) hook();
    Timer2->stop();
    ReconnectSSHTimer->stop();
    // A worker still running on the connection keeps it alive until it ends; its result is
    // then dropped, because nothing of this window is left to receive it.
    if (mysqldb) mysqldb->Close();
    mysqldb.reset();
    SSHShell.reset();
}

void TableBrowser::closeEvent(QCloseEvent* event) {
    if (!closed_) Event_Close();
    registry().removeAll(this);
    QMainWindow::closeEvent(event);
    TableBrowserMenu::instance()->scheduleUpdate();
}

bool TableBrowser::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) TableBrowserMenu::instance()->scheduleUpdate();
    return QMainWindow::event(event);
}

} // namespace varo
