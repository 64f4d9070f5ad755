#include "mainwindow/ui/tablebrowser.h"

#include "app/prefsmodule.h"
#include "app/ui/resources.h"
#include "connection/connectionmodule.h"
#include "connection/reconnecttimer.h"
#include "connection/shellclass.h"
#include "controls/ui/crossplatpopupwindow.h"
#include "controls/ui/footerbarcanvas.h"
#include "controls/ui/listboxcanvas.h"
#include "controls/ui/listboxcanvaseditcell.h"
#include "controls/ui/popuplistbox.h"
#include "controls/ui/tabcontrolcanvas.h"
#include "controls/ui/toolbar1.h"
#include "platform/errors.h"
#include "platform/systemuser.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/openlink.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPixmapCache>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QUrl>

namespace varo {

namespace {

QList<TableBrowser*>& registry() {
    static QList<TableBrowser*> windows;
    return windows;
}

bool sameText(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// What a text field is to Edit > Cut and Clear (addCutField, addFocusEndingField).
const char* const kFocusRole = "varoFocusRole";
constexpr int kCutField = 1;
constexpr int kFocusEnding = 2;
int focusRole(const QWidget* w) { return w ? w->property(kFocusRole).toInt() : 0; }

// Qt deletes a window's children in ~QWidget, when the members of this class have already gone.
// The controls going then send events (focus, hide) through the event filters and connections
// that the pages and the sheets hung on the window installed, and those read the members. So what
// is attached to the window goes while the window is whole: first the program's own objects
// (the pages and the loader), which takes their filters and connections with them, then the
// windows it owns (sheets and dialogs). The controls and Qt's own parts stay for ~QWidget.
void releaseAttachments(QObject& window) {
    const auto release = [&window](auto&& picked) {
        QList<QPointer<QObject>> found;
        for (QObject* child : window.children())
            if (picked(child)) found.append(child);
        // Deleting one may delete another on the list: a QPointer has let go of it then.
        for (const QPointer<QObject>& child : found) delete child.data();
    };
    release([](const QObject* child) {
        return !child->isWidgetType() && qstrncmp(child->metaObject()->className(), "varo::", 6) == 0;
    });
    release([](const QObject* child) { return child->isWidgetType() && static_cast<const QWidget*>(child)->isWindow(); });
}

// The key of a key press as the window's key handler compares it: Enter is code 3, Return 13.
QString keyCode(const QKeyEvent* event) {
    if (isEnterKey(*event)) return QString(QChar(3));
    switch (event->key()) {
    case Qt::Key_Enter: return QString(QChar(3));
    case Qt::Key_Return: return QString(QChar(13));
    case Qt::Key_Tab: return QString(QChar(9));
    default: return event->text();
    }
}

} // namespace

bool isEnterKey(const QKeyEvent& event) {
    return event.key() == Qt::Key_Enter ||
           (event.key() == Qt::Key_Return && (event.modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier);
}

// The operating-system user names that contain this fragment may open the preferences file from
// the toolbar's last item. Empty: nobody.
QString developerfragment;

TableBrowser::TableBrowser(QWidget* parent) : QMainWindow(parent) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("TableBrowser"));
    // The title comes with the connection.
    setWindowTitle(QString());
    QPalette background = palette();
    background.setColor(QPalette::Window, QColor(0xDE, 0xDE, 0xDE));
    setPalette(background);
    setAutoFillBackground(true);

    // The shared menu bar comes first, before any control.
    setMenuBar(TableBrowserMenu::instance()->buildMenuBar(this));

    content_ = new QWidget(this);
    content_->setObjectName(QStringLiteral("contentArea"));
    content_->resize(kWidth, kHeight);
    setCentralWidget(content_);
    laidOutSize_ = QSize(kWidth, kHeight);

    CreateControls();
    bindFrameEvents();
    AddMenuHandlers();

    // The window is as large as its content area at creation plus what the menu bar and the
    // toolbar take above it.
    if (layout()) layout()->activate();
    const QSize chrome(0, menuBar()->sizeHint().height() + Toolbar11->sizeHint().height());
    setMinimumSize(kMinWidth + chrome.width(), kMinHeight + chrome.height());
    setMaximumSize(32000, 32000);
    resize(kWidth + chrome.width(), kHeight + chrome.height());
    content_->installEventFilter(this);

    registry().append(this);
}

TableBrowser::~TableBrowser() {
    // The focus moves while the widgets go; the window's members have gone by then.
    disconnect(focusConnection_);
    registry().removeAll(this);
    if (!closed_) Event_Close();
    releaseAttachments(*this);
    // The style keeps the pictures it drew for the window's controls in the application's pixmap
    // cache, under keys that name each control's own palette: no later window can use them, yet
    // they would stay until the cache was full, some 130 KB a window. The windows left draw theirs
    // again once.
    QPixmapCache::clear();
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

// ---- Layout --------------------------------------------------------------------------------------

QWidget* TableBrowser::page(int index) const { return TabPanel1 ? TabPanel1->widget(index) : nullptr; }

int TableBrowser::currentPage() const { return TabPanel1->currentIndex(); }

QRect TableBrowser::windowRect(const QWidget* control) const {
    if (!control) return {};
    const QWidget* parent = control->parentWidget();
    QPoint origin(0, 0);
    if (parent && parent != content_) origin = parent->mapTo(content_, QPoint(0, 0));
    return QRect(origin + control->pos(), control->size());
}

void TableBrowser::setWindowRect(QWidget* control, const QRect& rect) {
    QWidget* parent = control->parentWidget();
    QPoint origin(0, 0);
    if (parent && parent != content_) origin = parent->mapTo(content_, QPoint(0, 0));
    control->setGeometry(QRect(rect.topLeft() - origin, rect.size()));
}

QWidget* TableBrowser::control(const QString& name) const {
    if (Toolbar11 && sameText(name, Toolbar11->objectName())) return Toolbar11;
    if (TabPanel1 && sameText(name, TabPanel1->objectName())) return TabPanel1;
    for (const Placed& p : placed_)
        if (p.widget && p.widget->objectName() == name) return p.widget;
    return nullptr;
}

QStringList TableBrowser::controlNames() const {
    QStringList names{Toolbar11->objectName(), TabPanel1->objectName()};
    for (const Placed& p : placed_)
        if (p.widget) names << p.widget->objectName();
    return names;
}

Anchors TableBrowser::anchorsOf(const QWidget* control) const {
    if (control == TabPanel1) return AnchorAll;
    for (const Placed& p : placed_)
        if (p.widget == control) return p.anchors;
    return AnchorLT;
}

void TableBrowser::applyAnchors(QSize from, QSize to) {
    const int dw = to.width() - from.width();
    const int dh = to.height() - from.height();
    if (dw == 0 && dh == 0) return;
    // Every control's place before any moves (a contained control's window place depends on its
    // container's), then each anchored control moves or stretches with the edges it holds to.
    QList<QRect> before;
    before.reserve(placed_.size());
    for (const Placed& p : placed_) before << windowRect(p.widget);
    for (qsizetype i = 0; i < placed_.size(); ++i) {
        QWidget* w = placed_.at(i).widget;
        if (!w) continue;
        const int a = placed_.at(i).anchors;
        QRect r = before.at(i);
        if ((a & AnchorR) && (a & AnchorL)) r.setWidth(r.width() + dw);
        else if (a & AnchorR) r.translate(dw, 0);
        if ((a & AnchorB) && (a & AnchorT)) r.setHeight(r.height() + dh);
        else if (a & AnchorB) r.translate(0, dh);
        setWindowRect(w, r);
    }
}

bool TableBrowser::eventFilter(QObject* watched, QEvent* event) {
    if (watched == content_ && event->type() == QEvent::Resize) {
        const QSize now = content_->size();
        TabPanel1->setGeometry(QRect(QPoint(0, 0), now));
        for (int i = 0; i < TabPanel1->count(); ++i) TabPanel1->widget(i)->resize(now);
        applyAnchors(laidOutSize_, now);
        laidOutSize_ = now;
    }
    // The window's Cut acts on the whole text of the focused search value or SQL editor, so the
    // field must not take the shortcut for its own cut of the selection.
    if (event->type() == QEvent::ShortcutOverride && watched == isfocus_.data()) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Cut) && hasMenuHandler(QStringLiteral("EditCut"))) {
            event->ignore();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---- Binding the frame's own events --------------------------------------------------------------

void TableBrowser::bindFrameEvents() {
    connect(Toolbar11, &Toolbar1::Action, this, [this](ToolButton* item) { Toolbar11_Action(item); });
    // The database menu's choices reach Toolbar11_DropDownMenuAction from the menu itself (the
    // connection subsystem connects each menu it builds), also when an entry is triggered from
    // code.
    connect(TabPanel1, &QStackedWidget::currentChanged, this, [this] { TabPanel1_Change(); });
    Line1->Open = [this] { Line1_Open(); };
    focusConnection_ =
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) { trackFocus(old, now); });

    // The database buttons do what the Databases menu does, and show disabled while nothing
    // would serve the command.
    struct DatabaseButton {
        Canvas* canvas;
        const char* command;
        const QImage* (*picture)();
        const QImage* (*pressedPicture)();
    };
    const DatabaseButton buttons[] = {
        {Canvas26, "DatabasesRefreshDatabases", &refreshdbs, &refreshdbsdown},
        {Canvas27, "DatabasesDeleteSelectedDatabase", &footerdeleterecord, nullptr},
        {Canvas28, "DatabasesAddDatabase", &footeraddrecord, nullptr},
    };
    for (const DatabaseButton& b : buttons) {
        Canvas* c = b.canvas;
        const QString command = QString::fromLatin1(b.command);
        c->MouseDown = [this, c, command](int, int) {
            if (!hasMenuHandler(command)) return false;
            c->setProperty("pressed", true);
            c->update();
            return true;
        };
        c->MouseUp = [this, c, command](int x, int y) {
            c->setProperty("pressed", false);
            c->update();
            if (c->rect().contains(x, y) && hasMenuHandler(command)) runMenuHandler(command);
        };
        auto picture = b.picture;
        auto pressedPicture = b.pressedPicture;
        c->Paint = [this, c, command, picture, pressedPicture](QPainter& g) {
            const bool pressed = c->property("pressed").toBool();
            const QImage* pic = pressed && pressedPicture ? pressedPicture() : picture();
            if (!hasMenuHandler(command)) g.setOpacity(0.35);
            if (pic && !pic->isNull()) {
                const QSize size = pic->size().scaled(c->size(), Qt::KeepAspectRatio).boundedTo(pic->size());
                const QRect at(QPoint((c->width() - size.width()) / 2, (c->height() - size.height()) / 2), size);
                g.drawImage(at, *pic);
            }
            if (pressed && !pressedPicture) g.fillRect(c->rect(), QColor(0, 0, 0, 60));
        };
    }
    // The go-to-content button draws the table picture; its handler comes with the content page.
    Canvas30->Paint = [this](QPainter& g) {
        if (!Canvas30->MouseUp) g.setOpacity(0.35);
        if (const QImage* pic = tableicon(); pic && !pic->isNull())
            g.drawImage((Canvas30->width() - pic->width()) / 2, (Canvas30->height() - pic->height()) / 2, *pic);
    };
}

void TableBrowser::openControls() {
    // The controls' own Open handlers run before the window's, in the order of their creation.
    for (const Placed& p : placed_) {
        QWidget* w = p.widget;
        if (!w) continue;
        if (auto* f = qobject_cast<FooterBarCanvas*>(w)) {
            if (!f->isOpened()) f->Event_Open();
        } else if (auto* t = qobject_cast<TabControlCanvas*>(w)) {
            if (!t->isOpened()) t->Event_Open();
        } else if (auto* pl = qobject_cast<popuplistbox*>(w)) {
            if (!pl->iamopen) pl->Event_Open();
        } else if (auto* l = qobject_cast<Listbox*>(w)) {
            l->Event_Open();
        } else if (auto* c = qobject_cast<Canvas*>(w)) {
            c->Event_Open();
        } else if (auto* line = qobject_cast<Line*>(w)) {
            line->Event_Open();
        } else if (auto* grid = qobject_cast<listboxcanvasClass*>(w)) {
            grid->Event_Open();
        }
    }
}

// ---- Window events -------------------------------------------------------------------------------

void TableBrowser::Event_Open() {
    guarded(QStringLiteral("window1open"), [this] {
        openControls();

        // A lone window is centred on the main screen; others keep the place their creator gave.
        bool alone = true;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w == this || !w->isVisible() || !w->isWindow()) continue;
            const Qt::WindowType type = w->windowType();
            if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::Tool) continue;
            alone = false;
        }
        if (alone) {
            if (QScreen* screen = QGuiApplication::primaryScreen()) {
                const QRect s = screen->geometry();
                move(int(s.width() / 2.0 - width() / 2.0), int(s.height() / 2.0 - height() / 2.0));
            }
        }

        // The content page's default button and first comparator.
        if (contentPage_) contentPage_->windowOpening();

        // The start page, its toolbar button pressed.
        const int start = Prefsmodule.defaultopentab >= 0 && Prefsmodule.defaultopentab <= 4 ? Prefsmodule.defaultopentab : 0;
        TabPanel1->setCurrentIndex(start);
        if (ToolButton* b = Toolbar11->item(QStringList{QStringLiteral("ContentButton"), QStringLiteral("CustomQueryButton"),
                                                         QStringLiteral("StructureButton"), QStringLiteral("UsersButton"),
                                                         QStringLiteral("RelationshipsButton")}
                                                 .at(start)))
            b->setChecked(true);

        // The subsystems' own opening (the SQL colouring's word lists among them).
        for (const auto& hook : openHooks) hook();

        // Every window asks for its connection; the application timer starts the connection
        // sheet on its next tick.
        ConnectionModule::windowtoconnect = this;
        ConnectionModule::needaconnection = true;

        ToolItem2->setText(QStringLiteral("Selected Database"));
        reDrawMenuDBpopupPic(QString());
        windowopen = true;
    });
}

bool TableBrowser::Event_CancelClose(bool) {
    // A pending edited row goes to the server first; when that fails (the server's message has
    // been shown) the window stays open with the edit, rather than losing it.
    // A content load still running ends on its own; its rows are never delivered to this window.
    return contentPage_ && !contentPage_->windowClosing();
}

void TableBrowser::Event_Close() {
    closed_ = true;
    // A pending edited row goes to the server before the connection closes (a close that did not
    // come through CancelClose). The write-back is synchronous, so no pause is needed after it.
    if (contentPage_) (void)contentPage_->windowClosing();  // closing goes on whatever it answers
    crossplatpopupwindow::closeall();
    for (const auto& hook : closeHooks) hook();
    if (Timer2) Timer2->stop();
    if (ReconnectSSHTimer) ReconnectSSHTimer->stop();
    // A worker still running on the connection keeps it until its statement ends; the
    // connection then closes behind it.
    if (mysqldb) mysqldb->Close();
    mysqldb.reset();
    SSHShell.reset();
}

void TableBrowser::redrawAll() {
    update();
    for (QWidget* w : findChildren<QWidget*>()) w->update();
}

void TableBrowser::Event_Activate() {
    crossplatpopupwindow::closeall();
    iaminactive = false;
    redrawAll();
}

void TableBrowser::Event_Deactivate() {
    iaminactive = true;
    if (contentPage_) contentPage_->windowDeactivated();
}

void TableBrowser::setdefaultbutton(QPushButton* button) {
    if (defaultbutton_ && defaultbutton_ != button) defaultbutton_->setDefault(false);
    if (button) button->setDefault(true);
    defaultbutton_ = button;
}

bool TableBrowser::Event_KeyDown(const QString& key) {
    if (currentPage() == 1 && key == QString(QChar(3)) && queryPage_) queryPage_->runQuery();
    return false;
}

void TableBrowser::Line1_Open() { Line1->hide(); }

void TableBrowser::closeEvent(QCloseEvent* event) {
    if (!closed_) {
        if (Event_CancelClose(false)) {
            event->ignore();
            return;
        }
        Event_Close();
    }
    registry().removeAll(this);
    QMainWindow::closeEvent(event);
    TableBrowserMenu::instance()->scheduleUpdate();
}

bool TableBrowser::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::WindowActivate:
        Event_Activate();
        TableBrowserMenu::instance()->scheduleUpdate();
        break;
    case QEvent::WindowDeactivate:
        keysDownHere_.clear();
        Event_Deactivate();
        break;
    default:
        break;
    }
    return QMainWindow::event(event);
}

void TableBrowser::keyPressEvent(QKeyEvent* event) {
    // A key held down on a sheet (Return on the connection sheet while it connects) goes on
    // repeating into this window once the sheet has closed: only a key pressed here acts here.
    if (event->isAutoRepeat() && !keysDownHere_.contains(event->key())) {
        event->accept();
        return;
    }
    if (!event->isAutoRepeat()) keysDownHere_.insert(event->key());
    const QString key = keyCode(event);
    QWidget* focused = focusWidget();
    if (!focused || focused == this) Event_KeyDown(key);
    // The Return key presses the content page's default button, from wherever it was typed
    // (a field that does not use it hands it on to its window).
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentPage() == 0 && defaultbutton_ &&
        defaultbutton_->isVisible() && defaultbutton_->isEnabled()) {
        defaultbutton_->click();
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void TableBrowser::keyReleaseEvent(QKeyEvent* event) {
    if (!event->isAutoRepeat()) keysDownHere_.remove(event->key());
    QMainWindow::keyReleaseEvent(event);
}

void TableBrowser::mousePressEvent(QMouseEvent* event) {
    const QPoint at = content_->mapFrom(this, event->position().toPoint());
    // A press anywhere but on the content grid closes the value-list popup.
    if (!(contentPage_ && contentPage_->keepsPopupsAt(at))) crossplatpopupwindow::closeall();
    for (const auto& hook : mouseDownHooks) hook(at.x(), at.y());
    QMainWindow::mousePressEvent(event);
}

// ---- Pages and toolbar ---------------------------------------------------------------------------

void TableBrowser::showPage(int index) {
    if (index < 0 || index >= TabPanel1->count()) return;
    TabPanel1->setCurrentIndex(index);
}

void TableBrowser::TabPanel1_Change() {
    // No control keeps the focus across a page change; an edit cell that loses it stores its
    // text into its grid as it always does.
    if (QWidget* focused = QApplication::focusWidget(); focused && focused->window() == this) focused->clearFocus();
    isfocus_ = nullptr;
    lasttabnumber = TabPanel1->currentIndex();
    // The toolbar shows the page, whoever changed it.
    const QList<ToolButton*> buttons{Toolbar11->ContentButton, Toolbar11->CustomQueryButton, Toolbar11->StructureButton,
                                     Toolbar11->UsersButton, Toolbar11->RelationshipsButton};
    for (int i = 0; i < buttons.size(); ++i) buttons.at(i)->setChecked(i == lasttabnumber);
}

void TableBrowser::Toolbar11_Action(ToolButton* item) {
    if (!item) return;
    const QString name = item->objectName();
    static const QStringList pageButtons{QStringLiteral("contentbutton"), QStringLiteral("customquerybutton"),
                                         QStringLiteral("structurebutton"), QStringLiteral("usersbutton"),
                                         QStringLiteral("relationshipsbutton")};
    for (int n = 0; n < pageButtons.size(); ++n) {
        if (!sameText(name, pageButtons.at(n))) continue;
        if (TabPanel1->currentIndex() == n) {
            // The click released the button of the page already shown.
            item->setChecked(true);
            return;
        }
        TabPanel1->setCurrentIndex(n);
        for (ToolButton* other : {Toolbar11->ContentButton, Toolbar11->CustomQueryButton, Toolbar11->StructureButton,
                                  Toolbar11->UsersButton, Toolbar11->RelationshipsButton})
            if (other != item) other->setChecked(false);
        return;
    }
    if (sameText(name, QStringLiteral("toolitem5"))) {
        // A developer opens the preferences file in the application the desktop gives it.
        if (!developerfragment.isEmpty() && SystemUserName().contains(developerfragment, Qt::CaseInsensitive) &&
            !Prefsmodule.prefsfile.isEmpty())
            openLink(QUrl::fromLocalFile(Prefsmodule.prefsfile), this);
    }
}

void TableBrowser::reDrawMenuDBpopupPic(const QString& name) {
    const QImage* base = present(menudbpopup());
    const int W = base->width();
    const int H = base->height();
    QImage pic(W, H, QImage::Format_ARGB32_Premultiplied);
    pic.fill(Qt::transparent);
    {
        QPainter p(&pic);
        p.drawImage(0, 0, *base);
        const QImage* arrow = present(toolbarpopuparrow());
        p.drawImage(W - arrow->width(), int(H / 2.0 - arrow->height() / 2.0), *arrow);
        QFont font = p.font();
        font.setPixelSize(12);
        font.setBold(false);
        font.setItalic(false);
        p.setFont(font);
        const QFontMetrics metrics(font);
        QString text = name;
        int w = metrics.horizontalAdvance(text);
        if (w > W - 10) {
            while (!text.isEmpty() && w > W - 15) {
                text.chop(1);
                w = metrics.horizontalAdvance(text);
            }
        }
        // Only the button's rounded shape, less its bottom row of pixels, shows.
        QPainterPath outline;
        outline.addRoundedRect(QRectF(0, 0, W, H - 1), 3, 3);
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        p.fillPath(outline, Qt::black);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        const double baseline = H / 2.0 + 12 / 2.0 - 2;
        const double left = W / 2.0 - w / 2.0;
        p.setPen(QColor(0xEF, 0xEF, 0xEF));
        p.drawText(QPointF(int(left + 1), int(baseline + 1)), text);
        p.setPen(QColor(0x0F, 0x0F, 0x0F));
        p.drawText(QPointF(int(left), int(baseline)), text);
    }
    menudbpopupPic = pic;
    ToolItem2->setIcon(QIcon(QPixmap::fromImage(pic)));
    ToolItem2->setIconSize(pic.size());
    // The picture may cut a long name short; the full name is one hover away.
    // A tool tip takes a text that looks like markup for markup; a database's name is shown as
    // it is spelt.
    const QString tip = name.isEmpty() ? ToolItem2->text() : name;
    ToolItem2->setToolTip(Qt::mightBeRichText(tip) ? QStringLiteral("<p style='white-space:pre'>") + tip.toHtmlEscaped() +
                                                         QStringLiteral("</p>")
                                                   : tip);
}

// ---- Menus ---------------------------------------------------------------------------------------

void TableBrowser::AddMenuHandlers() {
    MenuHandlers& h = menuHandlers();
    h.add(QStringLiteral("EditCut"), [this] { _EditCut_Action(); });
    h.add(QStringLiteral("EditClear"), [this] { _EditClear_Action(); });
    h.add(QStringLiteral("EditPaste"), [this] { _EditPaste_Action(); });
    h.add(QStringLiteral("TabContent"), [this] { _TabContent_Action(); });
    h.add(QStringLiteral("TabQuery"), [this] { _TabQuery_Action(); });
    h.add(QStringLiteral("TabStructure"), [this] { _TabStructure_Action(); });
    h.add(QStringLiteral("TabUsers"), [this] { _TabUsers_Action(); });
}

QAction* TableBrowser::EditRevertCurrentCell() const { return TableBrowserMenu::instance()->item(QStringLiteral("EditRevertCurrentCell")); }
QAction* TableBrowser::EditRevertCurrentRow() const { return TableBrowserMenu::instance()->item(QStringLiteral("EditRevertCurrentRow")); }
QAction* TableBrowser::FileSaveContentQuerytoclipboard() const {
    return TableBrowserMenu::instance()->item(QStringLiteral("FileSaveContentQuerytoclipboard"));
}
QAction* TableBrowser::FilePlaceContentQueryIntoSpecialQuery() const {
    return TableBrowserMenu::instance()->item(QStringLiteral("FilePlaceContentQueryIntoSpecialQuery"));
}

void TableBrowser::Event_EnableMenuItems() {
    if (contentPage_) contentPage_->enableMenuItems();
    for (const auto& hook : enablingHooks) hook();
    for (Canvas* c : {Canvas26, Canvas27, Canvas28, Canvas30}) c->update();
}

void TableBrowser::trackFocus(QWidget* old, QWidget* now) {
    auto isCutField = [](QWidget* w) { return focusRole(w) == kCutField; };
    if (isCutField(now)) {
        isfocus_ = now;
        return;
    }
    // The SQL editor, a search value field or a row-range field losing the focus empties it.
    if (old && (isCutField(old) || focusRole(old) == kFocusEnding)) isfocus_ = nullptr;
}

void TableBrowser::addCutField(QWidget* field) {
    field->setProperty(kFocusRole, kCutField);
    field->installEventFilter(this);
}

void TableBrowser::addFocusEndingField(QWidget* field) { field->setProperty(kFocusRole, kFocusEnding); }

namespace {
QString wholeText(QWidget* w) {
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    if (auto* e = qobject_cast<QTextEdit*>(w)) return e->toPlainText();
    return {};
}
void emptyText(QWidget* w) {
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->clear();
    else if (auto* e = qobject_cast<QTextEdit*>(w)) e->clear();
}
} // namespace

void TableBrowser::_EditCut_Action() {
    QWidget* target = isfocus_.data();
    if (!target) return;
    if (focusRole(target) != kCutField) return;
    QApplication::clipboard()->setText(wholeText(target));
    emptyText(target);
}

void TableBrowser::_EditPaste_Action() {
    // The focused text control's own paste, as its Cmd+V would do.
    QWidget* focused = QApplication::focusWidget();
    if (!focused || focused->window() != this) return;
    if (auto* e = qobject_cast<QLineEdit*>(focused)) {
        if (!e->isReadOnly()) e->paste();
    } else if (auto* e = qobject_cast<QTextEdit*>(focused)) {
        if (!e->isReadOnly()) e->paste();
    } else if (auto* e = qobject_cast<QPlainTextEdit*>(focused)) {
        if (!e->isReadOnly()) e->paste();
    }
}

void TableBrowser::_EditClear_Action() {
    QWidget* target = isfocus_.data();
    if (target && focusRole(target) == kCutField) {
        emptyText(target);
        return;
    }
    // Not the window's: the focused text control clears its selection, as it would by itself.
    QWidget* focused = QApplication::focusWidget();
    if (!focused || focused->window() != this) return;
    if (auto* e = qobject_cast<QLineEdit*>(focused)) e->del();
    else if (auto* e = qobject_cast<QTextEdit*>(focused)) e->textCursor().removeSelectedText();
}

// ---- After connecting ----------------------------------------------------------------------------

void TableBrowser::connectionchanged() {
    showPrivilegesTool();
    for (const auto& hook : connectedHooks) hook();
    for (Canvas* c : {Canvas26, Canvas27, Canvas28}) c->update();
}

void TableBrowser::showPrivilegesTool() {
    // SHOW PRIVILEGES exists from 4.1 on; the version is known only once connected.
    const bool known = mysqldb && versionasreal > 0;
    const bool show = known && versionasreal >= 4.1;
    if (queryPage_) queryPage_->showPrivilegesTool(show);
}

} // namespace varo
