// The main window's controls: each made, named, placed in content-area coordinates, anchored and
// set up, in the order of their creation (a later control lies above an earlier one).
#include "app/ui/resources.h"
#include "connection/reconnecttimer.h"
#include "controls/ui/footerbarcanvas.h"
#include "controls/ui/popuplistbox.h"
#include "controls/ui/tabcontrolcanvas.h"
#include "controls/ui/toolbar1.h"
#include "mainwindow/ui/pagelayout.h"
#include "mainwindow/ui/tablebrowser.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QStackedWidget>
#include <QTextEdit>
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
    _CreateControls3();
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

    QWidget* query = page(1);

    (void)query;
}

void TableBrowser::_CreateControls1() {
    QWidget* query = page(1);

    // Custom query page: the server tool strip, the favourites and history popups, the editor,
    // the result list and the status line.
    Canvas22 = make<Canvas>(query, "Canvas22", {15, 17, 28, 25}, AnchorLT);
    Canvas22->setBackdrop(VARIABLES());
    Canvas22->setToolTip(QStringLiteral("Show server side variables"));
    StaticText13 = label(query, "StaticText13", {6, 44, 50, 12}, AnchorLT, QStringLiteral("Variables"), 10);
    StaticText13->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Canvas23 = make<Canvas>(query, "Canvas23", {92, 17, 25, 25}, AnchorLT);
    Canvas23->setBackdrop(optimize());
    Canvas23->setToolTip(QStringLiteral("Optimize a table"));
    StaticText17 = label(query, "StaticText17", {65, 44, 91, 12}, AnchorLT, QStringLiteral("Table Performance"), 10);
    StaticText17->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    ChasingArrows2 = make<ProgressWheel>(query, "ChasingArrows2", {391, 17, 32, 32}, AnchorLT);
    ChasingArrows2->hide();
    Canvas38 = make<Canvas>(query, "Canvas38", {619, 17, 25, 25}, Anchors(AnchorT | AnchorR));
    Canvas38->setBackdrop(showprivileges());
    Canvas38->setToolTip(QStringLiteral("Show the server's privileges"));
    Canvas38->hide();
    StaticText20 = label(query, "StaticText20", {601, 44, 65, 12}, Anchors(AnchorT | AnchorR), QStringLiteral("Privileges"), 10);
    StaticText20->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    StaticText20->hide();
    Canvas20 = make<Canvas>(query, "Canvas20", {696, 17, 25, 25}, Anchors(AnchorT | AnchorR));
    Canvas20->setBackdrop(killprocess());
    Canvas20->setToolTip(QStringLiteral("Kill the highlighted thread"));
    StaticText19 = label(query, "StaticText19", {678, 44, 65, 12}, Anchors(AnchorT | AnchorR), QStringLiteral("Kill Thread"), 10);
    StaticText19->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Canvas21 = make<Canvas>(query, "Canvas21", {774, 17, 28, 25}, Anchors(AnchorT | AnchorR));
    Canvas21->setBackdrop(processes());
    Canvas21->setToolTip(QStringLiteral("Show all threads to the server"));
    StaticText18 = label(query, "StaticText18", {750, 44, 80, 12}, Anchors(AnchorT | AnchorR), QStringLiteral("Show Threads"), 10);
    StaticText18->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    PopupMenu4 = popup(query, "PopupMenu4", {11, 60, 329, 20}, AnchorLT,
                       {QStringLiteral("Select query from favorites..."), QStringLiteral("Save query to favorites..."),
                        QStringLiteral("Edit favorites..."), QStringLiteral("-")});
    PopupMenu5 = popup(query, "PopupMenu5", {352, 60, 487, 20}, Anchors(AnchorL | AnchorT | AnchorR),
                       {QStringLiteral("Select query from history...")});
    EditField2 = make<QTextEdit>(query, "EditField2", {0, 115, 851, 81}, Anchors(AnchorL | AnchorT | AnchorR));
    EditField2->setAcceptRichText(true);
    EditField2->setFont(pixelFont(EditField2->font(), 12));
    EditField2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    EditField2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    EditField2->setLineWrapMode(QTextEdit::WidgetWidth);
    EditField2->setTabChangesFocus(true);
    EditField2->setAttribute(Qt::WA_MacShowFocusRect, false);
    {
        QPalette p = EditField2->palette();
        p.setColor(QPalette::Text, QColor(0x51, 0x51, 0x51));
        p.setColor(QPalette::Base, QColor(0xFF, 0xFF, 0xFF));
        EditField2->setPalette(p);
        EditField2->setTextColor(QColor(0x51, 0x51, 0x51));
    }
    ListBox2 = make<ResultListbox>(query, "ListBox2", {0, 218, 850, 318}, AnchorAll);
    ListBox2->setColumnCount(1);
    ListBox2->setHasHeading(true);
    ListBox2->setInitialValue(QStringLiteral(" \t \t \t \t \t"));
    listSettings(ListBox2, 18, 11, Qt::ScrollBarAsNeeded, Qt::ScrollBarAsNeeded, QAbstractItemView::ExtendedSelection);
    StaticText4 = label(query, "StaticText4", {11, 543, 828, 29}, Anchors(AnchorL | AnchorR | AnchorB),
                        QStringLiteral("Last Error Message"), 11);
    StaticText4->setFont(pixelFont(StaticText4->font(), 11, true));
    StaticText4->setWordWrap(true);
}

void TableBrowser::_CreateControls3() {
    QWidget* query = page(1);
    const Anchors RB = Anchors(AnchorR | AnchorB);
    const Anchors LRB = Anchors(AnchorL | AnchorR | AnchorB);

    Canvas55 = footer(query, "Canvas55", {0, 578, 575, 24}, LRB, FooterBar);
    Canvas551 = footer(query, "Canvas551", {575, 578, 42, 24}, RB, FooterToggle);
    Canvas551->text = QStringLiteral("0.00");
    Canvas551->textsize = 10;
    Canvas552 = footer(query, "Canvas552", {617, 578, 42, 24}, RB, FooterButton, footerresizecolumns(), QStringLiteral("Resize columns"));
    Canvas553 = footer(query, "Canvas553", {659, 578, 42, 24}, RB, FooterButton, footersummation(), QStringLiteral("Sum columns"));
    Canvas553->text = QStringLiteral("0");
    Canvas554 = footer(query, "Canvas554", {701, 578, 149, 24}, RB, FooterBar);
    Canvas554->text = QStringLiteral("Affected Rows");
    RunQuerybutton = footer(query, "RunQuerybutton", {733, 195, 118, 24}, AnchorR, FooterButton);
    RunQuerybutton->text = QStringLiteral("Run Query");
    Canvas56 = footer(query, "Canvas56", {142, 195, 423, 24}, Anchors(AnchorL | AnchorR), FooterSplitterUpDown);
    Canvas56->mintop = 115;
    Canvas56->maxtop = 319;

}

void TableBrowser::_CreateControls4() {
    QWidget* query = page(1);


    Canvas71 = make<Canvas>(query, "Canvas71", {189, 17, 25, 25}, AnchorLT);
    Canvas71->setBackdrop(flush());
    StaticText30 = label(query, "StaticText30", {176, 44, 50, 12}, AnchorLT, QStringLiteral("Flush"), 10);
    StaticText30->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setTextColour(StaticText30, 0x000000);

    TabControlCanvas1 = make<TabControlCanvas>(query, "TabControlCanvas1", {0, 85, 850, 30}, Anchors(AnchorL | AnchorT | AnchorR));
    TabControlCanvas1->textfont = QStringLiteral("Tahoma");
    TabControlCanvas1->textsize = 11;
    TabControlCanvas1->CSVTitles = QStringLiteral("Tab 1,Tab 2,Tab 3");
    TabControlCanvas1->tabheight = 20;

    Canvas39 = footer(query, "Canvas39", {0, 195, 32, 24}, AnchorLT, FooterButton, footeraddrecord(),
                      QStringLiteral("Add another custom query tab."));
    Canvas391 = footer(query, "Canvas391", {32, 195, 110, 24}, AnchorLT, FooterButton, nullptr, QStringLiteral("Clear text from all tabs."));
    Canvas391->text = QStringLiteral("Clear All");
    Canvas681 = footer(query, "Canvas681", {565, 195, 42, 24}, AnchorR, FooterButton, footerundo(), QStringLiteral("Back"));
    Canvas671 = footer(query, "Canvas671", {607, 195, 42, 24}, AnchorR, FooterButton, footerredo(), QStringLiteral("Forward"));
    Canvas661 = footer(query, "Canvas661", {649, 195, 42, 24}, AnchorR, FooterButton);
    Canvas661->text = QStringLiteral("A");
    Canvas651 = footer(query, "Canvas651", {691, 195, 42, 24}, AnchorR, FooterButton);
    Canvas651->text = QStringLiteral("A");
    Canvas651->textsize = 16;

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
