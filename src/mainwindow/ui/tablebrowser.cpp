#include "mainwindow/ui/tablebrowser.h"

#include "app/prefsmodule.h"
#include "app/ui/resources.h"
#include "connection/connectionmodule.h"
#include "connection/reconnecttimer.h"
#include "connection/shellclass.h"
#include "platform/errors.h"
#include "platform/ui/messagebox.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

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

    buildStandIns();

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

ServerAddress TableBrowser::serveraddress() const {
    ServerAddress a;
    a.host = dbhost;
    a.port = dbport;
    a.user = dbusername;
    a.password = dbpassword;
    // The rest of the way the window's connection reaches its server (a local socket, the
    // character set) comes from that connection itself.
    if (mysqldb) {
        a.socketPath = mysqldb->socketPath;
        a.characterSet = mysqldb->characterSet;
        a.connectTimeoutSeconds = mysqldb->connectTimeoutSeconds;
    }
    return a;
}

ServerPtr TableBrowser::secondconnection(const QString& database) const { return connectTo(serveraddress(), database); }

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

// ==== Stand-ins, until their subsystems are built ================================================

namespace varo {

namespace {
template <typename W>
W* standIn(QWidget* parent, const char* name, int x, int y, int w, int h) {
    auto* widget = new W(parent);
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(x, y, w, h);
    return widget;
}
} // namespace

void TableBrowser::ContentGrid::deleteallrows() {
    setRowCount(0);
    clearSelection();
}

void TableBrowser::buildStandIns() {
    Toolbar11 = new QToolBar(this);
    Toolbar11->setObjectName(QStringLiteral("Toolbar11"));
    Toolbar11->setMovable(false);
    Toolbar11->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    addToolBar(Toolbar11);
    ToolItem2 = new QToolButton(Toolbar11);
    ToolItem2->setObjectName(QStringLiteral("ToolItem2"));
    ToolItem2->setText(QStringLiteral("Select Database"));
    ToolItem2->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ToolItem2->setPopupMode(QToolButton::InstantPopup);
    Toolbar11->addWidget(ToolItem2);
    reDrawMenuDBpopupPic(QString());
    ToolItem5 = Toolbar11->addAction(QString());
    ToolItem5->setObjectName(QStringLiteral("ToolItem5"));

    QWidget* content = page(0);
    PopupMenu1 = standIn<QComboBox>(content, "PopupMenu1", 10, 10, 190, 22);
    PopupMenu1->addItem(QStringLiteral("Table Name"));
    PopupMenu1->setCurrentIndex(0);
    connect(PopupMenu1, &QComboBox::activated, this, [this] { PopupMenu1_Change(); });
    PopupMenu2 << standIn<QComboBox>(content, "PopupMenu2", 10, 41, 190, 18);
    PopupMenu3 << standIn<QComboBox>(content, "PopupMenu3", 211, 41, 121, 18);
    PopupMenu3.first()->addItems({QStringLiteral("="), QStringLiteral("<>"), QStringLiteral(">"), QStringLiteral(">="),
                                  QStringLiteral("<"), QStringLiteral("<="), QStringLiteral("contains"),
                                  QStringLiteral("does not contain"), QStringLiteral("starts with"),
                                  QStringLiteral("ends with")});
    PopupMenu3.first()->insertSeparator(PopupMenu3.first()->count());
    PopupMenu3.first()->addItems({QStringLiteral("is empty"), QStringLiteral("is non empty")});
    EditField1 << standIn<QLineEdit>(content, "EditField1", 340, 41, 200, 20);
    PushButton5 = standIn<QPushButton>(content, "PushButton5", 560, 10, 100, 22);
    PushButton5->setText(QStringLiteral("Last 1000"));
    StaticText24 = standIn<QLabel>(content, "StaticText24", 10, 66, 400, 16);
    StaticText24->setText(QStringLiteral("Limiting Found Set to ..."));
    QFont small = StaticText24->font();
    small.setPixelSize(9);
    StaticText24->setFont(small);
    StaticText24->hide();
    Contentlistbox = standIn<ContentGrid>(content, "Contentlistbox", 10, 86, 830, 420);
    Canvas521 = standIn<QToolButton>(content, "Canvas521", 10, 510, 24, 20);
    Canvas521->setCheckable(true);
    Canvas521->setToolTip(QStringLiteral("Limit columns for recordset"));
    ProgressWheel1->raise();

    QWidget* query = page(1);
    PopupMenu5 = standIn<QComboBox>(query, "PopupMenu5", 10, 10, 329, 22);
    PopupMenu4 = standIn<QComboBox>(query, "PopupMenu4", 350, 10, 329, 22);
    PopupMenu4->addItems({QStringLiteral("Select query from favorites..."), QStringLiteral("Save query to favorites..."),
                          QStringLiteral("Edit favorites...")});
    PopupMenu4->insertSeparator(3);
    PopupMenu4->setCurrentIndex(0);

    QWidget* structure = page(2);
    ListBox3 = standIn<QTableWidget>(structure, "ListBox3", 10, 10, 200, 500);
    ListBox3->setColumnCount(2);
    ListBox3->horizontalHeader()->hide();
    ListBox3->verticalHeader()->hide();
    ListBox3->setColumnWidth(0, 24);
    ListBox3->horizontalHeader()->setStretchLastSection(true);
    ListBox3->verticalHeader()->setDefaultSectionSize(20);
    ListBox3->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListBox3->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListBox3->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListBox3->setShowGrid(false);
    ListBox4 = standIn<FieldList>(structure, "ListBox4", 220, 10, 620, 500);

    QWidget* users = page(3);
    ListBox6 = standIn<QListWidget>(users, "ListBox6", 10, 10, 250, 500);
    ListBox7 = standIn<QListWidget>(users, "ListBox7", 270, 10, 250, 500);

    QWidget* relations = page(4);
    PopupMenu8 = standIn<QComboBox>(relations, "PopupMenu8", 10, 10, 200, 22);
    StaticText25 = standIn<QLabel>(relations, "StaticText25", 220, 10, 300, 22);
    StaticText25->setText(QStringLiteral("No Relationships Table Exists"));
    ListBox1 = standIn<QListWidget>(relations, "ListBox1", 10, 40, 830, 470);
}

void TableBrowser::reDrawMenuDBpopupPic(const QString& name) {
    const QImage* base = menudbpopup();
    const QSize size = base && !base->isNull() ? base->size() : QSize(120, 32);
    QImage pic(size, QImage::Format_ARGB32_Premultiplied);
    pic.fill(Qt::transparent);
    {
        QPainter p(&pic);
        if (base) p.drawImage(0, 0, *base);
        if (const QImage* arrow = toolbarpopuparrow(); arrow && !arrow->isNull())
            p.drawImage(size.width() - arrow->width(), (size.height() - arrow->height()) / 2, *arrow);
        QFont font = p.font();
        font.setPixelSize(12);
        p.setFont(font);
        const QFontMetrics metrics(font);
        QString text = name;
        if (metrics.horizontalAdvance(text) > size.width() - 10)
            while (!text.isEmpty() && metrics.horizontalAdvance(text) > size.width() - 15) text.chop(1);
        const QRect box(0, 0, size.width(), size.height());
        p.setPen(QColor(0xEF, 0xEF, 0xEF));
        p.drawText(box.translated(1, 1), Qt::AlignCenter, text);
        p.setPen(QColor(0x0F, 0x0F, 0x0F));
        p.drawText(box, Qt::AlignCenter, text);
        // The picture's outline: a rounded rectangle over its width and all but its last line.
        QPainterPath outline;
        outline.addRoundedRect(QRectF(0, 0, size.width(), size.height() - 1), 3, 3);
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        p.fillPath(outline, Qt::black);
    }
    menudbpopupPic = pic;
    ToolItem2->setIcon(QIcon(QPixmap::fromImage(pic)));
    ToolItem2->setIconSize(size);
    // The picture may cut a long name short; the full name is one hover away.
    ToolItem2->setToolTip(name.isEmpty() ? ToolItem2->text() : name);
}

void TableBrowser::PopupMenu1_Change() {
    Contentlistbox->lastwhere.clear();
    Contentlistbox->limitingfields = false;
    Canvas521->setChecked(false);
    Contentlistbox->deleteallrows();
    clearsearchrows();
    // Loading the chosen table's fields and rows comes with the content page; "Table Name"
    // loads nothing.
}

void TableBrowser::clearsearchrows() {
    for (qint32 n = parameterub; n >= 1; --n) {
        if (n < PopupMenu2.size()) delete PopupMenu2.takeAt(n);
        if (n < PopupMenu3.size()) delete PopupMenu3.takeAt(n);
        if (n < EditField1.size()) delete EditField1.takeAt(n);
        --parameterub;
    }
    PopupMenu2.first()->setCurrentIndex(-1);
    PopupMenu3.first()->setCurrentIndex(0);
    EditField1.first()->clear();
}

void TableBrowser::showusers() {
    const QString ownUser = mysqlcurrentuser.section(u'@', 0, 0);
    // The users table is read over a second connection to the window's own server.
    ServerPtr users = secondconnection(QStringLiteral("mysql"));
    if (users->isConnected()) {
        canaccessusertable = true;
        Outcome o = users->SQLSelect(QStringLiteral("SELECT * FROM ") + QString::fromUtf8(quoteIdentifier(QStringLiteral("user"))));
        if (!o.records || o.records->RecordCount() == 0) return;
        ListBox6->clear();
        ListBox6->addItems({QStringLiteral("USERS"), QString()});
        RecordSet& rs = *o.records;
        for (rs.MoveFirst(); !rs.isEOF(); rs.MoveNext()) {
            const QString user = rs.Field("User").StringValue();
            auto* row = new QListWidgetItem(user + QLatin1Char('@') + rs.Field("Host").StringValue(), ListBox6);
            if (user == ownUser) {
                QFont bold = row->font();
                bold.setBold(true);
                row->setFont(bold);
            }
        }
        return;
    }
    // Without the users table the page can only show the window's own account.
    QString sql;
    if (versionasreal >= 4.12) sql = QStringLiteral("SHOW GRANTS");
    else if (versionasreal >= 4.024)
        sql = QStringLiteral("SHOW GRANTS FOR ") + QString::fromUtf8(checked(mysqldb)->quoteString(ownUser)) +
              QStringLiteral("@'%'");
    if (sql.isEmpty()) return;
    Outcome o = checked(mysqldb)->SQLSelect(sql);
    if (!o.records || o.records->RecordCount() == 0 || o.records->FieldCount() == 0) return;
    QString account = QString::fromUtf8(o.records->fieldInfo(0).name);
    if (account.startsWith(QLatin1String("Grants for "), Qt::CaseInsensitive)) account = account.mid(11);
    ListBox6->clear();
    ListBox6->addItems({QStringLiteral("USERS"), QString(), account});
}

void TableBrowser::setcurrentuser() {
    if (!canaccessusertable && versionasreal < 4.024) return;
    Outcome o = checked(mysqldb)->SQLSelect(QStringLiteral("SELECT CURRENT_USER()"));
    if (o.records && o.records->RecordCount() > 0) {
        o.records->MoveFirst();
        mysqlcurrentuser = o.records->IdxField(1).StringValue();
    }
}

void TableBrowser::getrelationships() {
    if (!windowopen || !mysqldb) return;
    ListBox1->clear();
    const QString filter = PopupMenu8->currentText();
    const bool all = filter.compare(QLatin1String("View All"), Qt::CaseInsensitive) == 0;
    QString sql = QStringLiteral("SELECT * FROM ") + QString::fromUtf8(quoteIdentifier(QStringLiteral("relationships")));
    if (all) {
        sql += QStringLiteral(" ORDER BY ") + QString::fromUtf8(quoteIdentifier(QStringLiteral("table1"))) + QStringLiteral(", ") +
               QString::fromUtf8(quoteIdentifier(QStringLiteral("field1")));
    } else {
        const QString value = QString::fromUtf8(mysqldb->quoteString(filter));
        sql += QStringLiteral(" WHERE ") + QString::fromUtf8(quoteIdentifier(QStringLiteral("table1"))) + QStringLiteral(" = ") + value +
               QStringLiteral(" OR ") + QString::fromUtf8(quoteIdentifier(QStringLiteral("table2"))) + QStringLiteral(" = ") + value;
    }
    Outcome o = mysqldb->SQLSelect(sql);
    if (!o.records) return;
    StaticText25->hide();
    RecordSet& rs = *o.records;
    for (rs.MoveFirst(); !rs.isEOF(); rs.MoveNext()) {
        QString left = rs.Field("table1").StringValue() + QLatin1Char('.') + rs.Field("field1").StringValue();
        QString right = rs.Field("table2").StringValue() + QLatin1Char('.') + rs.Field("field2").StringValue();
        // Seen from the chosen table, that table's side comes first.
        if (!all && rs.Field("table2").StringValue() == filter) std::swap(left, right);
        ListBox1->addItem(left + QStringLiteral("  ->  ") + right);
    }
}

bool TableBrowser::checkforrelationshipstable() {
    Outcome o = checked(mysqldb)->SQLSelect(QStringLiteral("SHOW TABLES LIKE ") +
                                            QString::fromUtf8(mysqldb->quoteString(QStringLiteral("relationships"))));
    return o.records && o.records->RecordCount() > 0;
}

} // namespace varo
