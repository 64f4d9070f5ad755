/*
 * Builds the About window from fixed-position labels over a painted backdrop, and registers the
 * menu commands for it, the help window and the feedback forms. One weak pointer, shared by
 * existing(), instance() and showModalOver(), makes both ways of opening reuse a window that is
 * still open. The main window's command blocks until the window closes, while the application's
 * returns at once. Presses on the two links are caught by an event filter before they can reach
 * the surface, whose press handler closes the window.
 */
#include "help/ui/aboutwindow.h"

#include "app/ui/resources.h"
#include "app/ui/tablebrowsermenu.h"
#include "help/aboutversion.h"
#include "help/ui/feedbackwindows.h"
#include "help/ui/helpwindow.h"
#include "controls/ui/framecontrols.h"
#include "mainwindow/ui/tablebrowser.h"
#include "platform/ui/openlink.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QUrl>

namespace varo {

AboutLinks AboutVaroMySQL::links;

namespace {

// The window deletes itself when closed and the QPointer then reads as null, so nothing has to
// reset it and the next command builds a fresh window.
QPointer<AboutVaroMySQL>& theWindow() {
    static QPointer<AboutVaroMySQL> window;
    return window;
}

enum Look { Plain, Bold, Centred, BoldCentred, Link };

QLabel* label(QWidget* parent, const char* name, QRect at, const QString& text, Look look, int points = 11) {
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setObjectName(QLatin1String(name));
    QFont f = l->font();
    f.setPixelSize(points);
    f.setBold(look == Bold || look == BoldCentred);
    f.setUnderline(look == Link);
    l->setFont(f);
    l->setGeometry(at);
    l->setText(text);
    l->setTextFormat(Qt::PlainText);
    l->setAlignment((look == Centred || look == BoldCentred || look == Link) ? Qt::AlignHCenter | Qt::AlignTop
                                                                           : Qt::AlignLeft | Qt::AlignTop);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, look == Link ? QColor(21, 35, 177) : QColor(0, 0, 0));
    l->setPalette(p);
    l->setAttribute(Qt::WA_TranslucentBackground);
    return l;
}

} // namespace

AboutVaroMySQL::AboutVaroMySQL() : QDialog(nullptr, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("AboutVaroMySQL"));
    setWindowTitle(QStringLiteral("About VaroMySQL"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(300, 300);

    label(this, "StaticText1", {34, 146, 87, 14}, QStringLiteral("The project team"), Plain);
    label(this, "StaticText2", {18, 129, 87, 14}, QStringLiteral("Developer"), Bold);
    label(this, "StaticText3", {34, 191, 77, 16}, QStringLiteral("Every user"), Plain);
    label(this, "StaticText4", {18, 172, 118, 14}, QStringLiteral("Destructive Testing"), Bold);
    label(this, "StaticText5", {34, 249, 87, 14}, QStringLiteral("Database admins"), Plain);
    label(this, "StaticText6", {18, 232, 87, 14}, QStringLiteral("Inspiration"), Bold);
    StaticText7 = label(this, "StaticText7", {78, 15, 144, 21}, QStringLiteral("VaroMySQL"), BoldCentred, 16);
    Canvas1 = new Canvas(this);
    Canvas1->setObjectName(QStringLiteral("Canvas1"));
    Canvas1->setGeometry(148, 56, 128, 128);
    Canvas1->setFocusPolicy(Qt::NoFocus);
    if (const QImage* logo = logo128(); logo && !logo->isNull()) Canvas1->setBackdrop(logo);
    StaticText8 = label(this, "StaticText8", {101, 38, 98, 14}, QStringLiteral("..."), BoldCentred);
    // Captions are copied from links here, but the addresses are read at the click. Changing links
    // while the window is open therefore alters where a link leads and not what it shows.
    StaticText9 = label(this, "StaticText9", {53, 277, 194, 14}, links.firstCaption, Link);
    label(this, "StaticText10", {195, 249, 81, 14}, QStringLiteral("Qt and MariaDB"), Centred);
    label(this, "StaticText11", {34, 207, 77, 20}, QStringLiteral("The test suite"), Plain);
    StaticText12 = label(this, "StaticText12", {195, 210, 81, 14}, links.secondCaption, Link);
    label(this, "StaticText13", {134, 207, 64, 20}, QStringLiteral("Developer:"), Plain);
    label(this, "StaticText14", {134, 189, 128, 20}, QStringLiteral("The sandbox server"), Plain);
    label(this, "StaticText15", {134, 246, 64, 20}, QStringLiteral("Developer:"), Plain);

    // The controls' opening: the version line, the links' hand pointer.
    StaticText8->setText(aboutVersionLine(QCoreApplication::applicationVersion()));
    for (QLabel* link : {StaticText9, StaticText12}) {
        if (const QCursor* hand = handpointer()) link->setCursor(*hand);
        else link->setCursor(Qt::PointingHandCursor);
        link->installEventFilter(this);
    }
}

AboutVaroMySQL* AboutVaroMySQL::existing() { return theWindow().data(); }

AboutVaroMySQL* AboutVaroMySQL::instance() {
    AboutVaroMySQL* w = existing();
    if (!w) {
        w = new AboutVaroMySQL;
        theWindow() = w;
    }
    w->show();
    w->raise();
    return w;
}

// The flags are passed again along with the new parent because setParent() without them would
// strip the dialog of its window type and embed it in the opener as a child widget.
void AboutVaroMySQL::showModalOver(QWidget& opener) {
    AboutVaroMySQL* w = existing();
    if (!w) {
        w = new AboutVaroMySQL;
        theWindow() = w;
    }
    // Its opener is its parent, so the window manager keeps it over that window and Qt centres
    // it there; without one it would belong to no window and a click on the main window would
    // bury it. A window shown without waiting takes its modality only when shown anew.
    if (w->parentWidget() != opener.window()) w->setParent(opener.window(), w->windowFlags());
    if (w->isVisible()) w->hide();
    w->setWindowModality(Qt::ApplicationModal);
    // exec() runs its own event loop and, because of WA_DeleteOnClose, deletes the dialog before
    // it returns, so w must not be used after this line.
    w->exec();
}

void AboutVaroMySQL::paintEvent(QPaintEvent*) {
    QPainter g(this);
    // The backdrop is drawn unscaled from the top left corner; without a usable image the surface
    // is filled with the palette's window colour.
    if (const QImage* back = aboutback(); back && !back->isNull()) g.drawImage(0, 0, *back);
    else g.fillRect(rect(), palette().window());
}

void AboutVaroMySQL::mousePressEvent(QMouseEvent* event) {
    // Only the window's own surface closes it; the labels pass their presses on to it too, but
    // the links claim theirs.
    event->accept();
    close();
}

// A plain QLabel ignores a mouse press, and Qt then passes it to the parent, where
// mousePressEvent() would close the window before the link could open. The press is therefore
// swallowed here and the address opens on the release. Other events of the links, such as
// painting, go on to the base class.
bool AboutVaroMySQL::eventFilter(QObject* watched, QEvent* event) {
    const bool first = watched == StaticText9;
    if (first || watched == StaticText12) {
        if (event->type() == QEvent::MouseButtonPress) return true;  // claimed: the window stays
        if (event->type() == QEvent::MouseButtonRelease) {
            openLink(first ? links.firstAddress : links.secondAddress, this);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool _HelpAboutVaroMySQL_Action(TableBrowser& window) {
    AboutVaroMySQL::showModalOver(window);
    return false;
}

void attachHelp(TableBrowser& window) {
    // The handlers keep this bare pointer, so they may run only while the window lives; they are
    // stored with that same window's menu handlers.
    TableBrowser* w = &window;
    window.menuHandlers().add(QStringLiteral("HelpAboutVaroMySQL"), [w] { _HelpAboutVaroMySQL_Action(*w); });
    window.menuHandlers().add(QStringLiteral("HelpOpenHelp"), [w] { _HelpOpenHelp_Action(*w); });
}

// With no main window to act as opener, this command uses the non-modal instance().
void addApplicationAboutCommand() {
    TableBrowserMenu::instance()->addAppHandler(QStringLiteral("HelpAboutVaroMySQL"), [] { AboutVaroMySQL::instance(); });
}

} // namespace varo

namespace varo {

// These handlers capture nothing: each action finds or creates its own form, so they do not depend
// on a main window being open.
void addApplicationFeedbackCommands() {
    TableBrowserMenu* menu = TableBrowserMenu::instance();
    menu->addAppHandler(QStringLiteral("FeedbackFileBugReport"), [] { _FeedbackFileBugReport_Action(); });
    menu->addAppHandler(QStringLiteral("FeedbackFileFeatureRequest"), [] { _FeedbackFileFeatureRequest_Action(); });
}

} // namespace varo
