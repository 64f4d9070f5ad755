// The main window's controls: each made, named, placed in content-area coordinates, anchored and
// set up, in the order of their creation (a later control lies above an earlier one).
#include "app/ui/resources.h"
#include "connection/reconnecttimer.h"
#include "controls/ui/footerbarcanvas.h"
#include "controls/ui/popuplistbox.h"
#include "controls/ui/toolbar1.h"
#include "mainwindow/ui/pagelayout.h"
#include "mainwindow/ui/tablebrowser.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QStackedWidget>
#include <QTimer>

namespace varo {

using namespace pagelayout;

namespace {

void addItems(QComboBox* box, const QStringList& items) {
    for (const QString& item : items) {
        if (item == QLatin1String("-")) box->insertSeparator(box->count());
        else box->addItem(item);
    }
}

} // namespace

// ---- Placing -------------------------------------------------------------------------------------

void TableBrowser::place(QWidget* control, const char* name, QRect rect, Anchors anchors) {
    control->setObjectName(QString::fromLatin1(name));
    setWindowRect(control, rect);
    placed_.append(Placed{control, anchors});
}

FooterBarCanvas* TableBrowser::footer(QWidget* parent, const char* name, QRect rect, Anchors anchors, qint32 type,
                                      const QImage* picture, const QString& tip) {
    auto* item = make<FooterBarCanvas>(parent, name, rect, anchors);
    item->name = item->objectName();
    item->parentwindow = this;
    item->type = type;
    // A picture missing from the Resources folder leaves the item without an icon; it still
    // raises its events.
    if (picture && !picture->isNull()) item->icon = *picture;
    item->setToolTip(tip);
    return item;
}

QLabel* TableBrowser::label(QWidget* parent, const char* name, QRect rect, Anchors anchors, const QString& text, int size) {
    auto* l = make<QLabel>(parent, name, rect, anchors);
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    l->setFont(pixelFont(l->font(), size));
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    l->setAutoFillBackground(false);
    l->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    return l;
}

QComboBox* TableBrowser::popup(QWidget* parent, const char* name, QRect rect, Anchors anchors, const QStringList& items) {
    auto* box = make<QComboBox>(parent, name, rect, anchors);
    box->setFont(pixelFont(box->font(), 11));
    addItems(box, items);
    box->setCurrentIndex(0);
    return box;
}

// ---- Creation order ------------------------------------------------------------------------------

void TableBrowser::CreateControls() {
    _CreateControls0();
    _CreateControls1();
    _CreateControls4();
}

void TableBrowser::_CreateControls0() {
    // The toolbar belongs to the window's frame, above the content area.
    Toolbar11 = new Toolbar1(this);
    Toolbar11->setObjectName(QStringLiteral("Toolbar11"));
    addToolBar(Toolbar11);
    ToolItem2 = Toolbar11->ToolItem2;
    ToolItem5 = Toolbar11->ToolItem5;

    // The database commands and the go-to-content button lie below the content area and keep
    // their distance under its bottom edge at every size, so they are never seen or clicked:
    // a stray click must not reach the red button that deletes the current database. The
    // Databases menu holds the commands.
    Canvas28 = make<Canvas>(content_, "Canvas28", QRect(150, 680, 24, 24), Anchors(AnchorL | AnchorB));
    Canvas27 = make<Canvas>(content_, "Canvas27", QRect(121, 680, 24, 24), Anchors(AnchorL | AnchorB));
    Canvas26 = make<Canvas>(content_, "Canvas26", QRect(11, 680, 24, 24), Anchors(AnchorL | AnchorB));
    Canvas30 = make<Canvas>(content_, "Canvas30", QRect(204, 680, 28, 22), Anchors(AnchorL | AnchorB));
    Canvas30->setToolTip(QStringLiteral("Go to content of showing table"));
    Canvas26->setToolTip(QStringLiteral("Refresh Databases"));
    Canvas27->setToolTip(QStringLiteral("Delete Selected Database"));
    Canvas28->setToolTip(QStringLiteral("Add Database..."));

    TabPanel1 = new QStackedWidget(content_);
    TabPanel1->setObjectName(QStringLiteral("TabPanel1"));
    TabPanel1->setGeometry(0, 0, kWidth, kHeight);
    for (int i = 0; i < 5; ++i) {
        auto* p = new QWidget(TabPanel1);
        p->setObjectName(QStringLiteral("TabPanel1_page%1").arg(i));
        p->setGeometry(0, 0, kWidth, kHeight);
        TabPanel1->addWidget(p);
    }
    TabPanel1->setCurrentIndex(0);
}

void TableBrowser::_CreateControls1() {
}

void TableBrowser::_CreateControls4() {

    ReconnectSSHTimer = new ReConnectTimer(this);
    ReconnectSSHTimer->setObjectName(QStringLiteral("ReconnectSSHTimer"));
    ReconnectSSHTimer->setInterval(200);
    ReconnectSSHTimer->isTurnedOff = false;
    Line1 = make<Line>(content_, "Line1", {0, 1, 850, 1}, Anchors(AnchorL | AnchorT | AnchorR));
    Line1->LineColor = QColor(0x7E, 0x7E, 0x7E);
    Line1->LineWidth = 1;
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(30000);
}

} // namespace varo
