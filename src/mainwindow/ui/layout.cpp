// The main window's controls: each made, named, placed in content-area coordinates, anchored and
// set up, in the order of their creation (a later control lies above an earlier one).
#include "app/ui/resources.h"
#include "connection/reconnecttimer.h"
#include "controls/ui/footerbarcanvas.h"
#include "controls/ui/listboxcanvas.h"
#include "controls/ui/listboxcanvaseditcell.h"
#include "controls/ui/popuplistbox.h"
#include "controls/ui/tabcontrolcanvas.h"
#include "controls/ui/toolbar1.h"
#include "mainwindow/ui/pagelayout.h"
#include "mainwindow/ui/tablebrowser.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTextEdit>
#include <QTimer>

namespace varo {

using namespace pagelayout;

namespace {

// The comparators of a search row, in their order; "-" is a separator line.
const QStringList& comparators() {
    static const QStringList list{QStringLiteral("="), QStringLiteral("<>"), QStringLiteral(">"), QStringLiteral(">="),
                                  QStringLiteral("<"), QStringLiteral("<="), QStringLiteral("contains"),
                                  QStringLiteral("does not contain"), QStringLiteral("starts with"),
                                  QStringLiteral("ends with"), QStringLiteral("-"), QStringLiteral("is empty"),
                                  QStringLiteral("is non empty")};
    return list;
}

void addItems(QComboBox* box, const QStringList& items) {
    for (const QString& item : items) {
        if (item == QLatin1String("-")) box->insertSeparator(box->count());
        else box->addItem(item);
    }
}

void textField(QLineEdit* e, int size, bool border) {
    e->setFont(pixelFont(e->font(), size));
    e->setFrame(border);
    e->setAttribute(Qt::WA_MacShowFocusRect, false);
}

void pushButton(QPushButton* b, const QString& caption, int size) {
    b->setText(caption);
    b->setFont(pixelFont(b->font(), size));
    b->setAutoDefault(false);
    b->setDefault(false);
}

QScrollBar* scrollBar(QScrollBar* bar) {
    bar->setRange(0, 100);
    bar->setSingleStep(1);
    bar->setPageStep(20);
    bar->setTracking(true);
    bar->setValue(0);
    return bar;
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
    _CreateControls2();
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

    QWidget* content = page(0);
    QWidget* query = page(1);
    QWidget* structure = page(2);

    // Content page: the table chooser, the first search row and the search buttons.
    PopupMenu1 = popup(content, "PopupMenu1", {13, 18, 191, 18}, AnchorLT, {QStringLiteral("Table Name")});
    PopupMenu2.setElementZero(popup(content, "PopupMenu2", {48, 41, 156, 18}, AnchorLT, {QStringLiteral("Fieldname")}));
    PopupMenu3.setElementZero(popup(content, "PopupMenu3", {211, 41, 121, 18}, AnchorLT, comparators()));
    PushButton1 = make<QPushButton>(content, "PushButton1", {616, 41, 80, 20}, AnchorLT);
    pushButton(PushButton1, QStringLiteral("Search"), 11);
    {
        auto* minus = make<Canvas>(content, "subtractparam", {568, 42, 16, 17}, AnchorLT);
        minus->setBackdrop(subtractparameter());
        subtractparam.setElementZero(minus);
        auto* plus = make<Canvas>(content, "addparam", {591, 42, 16, 17}, AnchorLT);
        plus->setBackdrop(addparameter());
        addparam.setElementZero(plus);
        QLabel* andor = label(content, "conjunction", {13, 41, 27, 19}, AnchorLT, QStringLiteral("AND"), 12);
        andor->hide();
        conjunction.setElementZero(andor);
    }
    PushButton3 = make<QPushButton>(content, "PushButton3", {702, 41, 75, 20}, AnchorLT);
    pushButton(PushButton3, QStringLiteral("Show All"), 11);
    {
        auto* values = make<Canvas>(content, "parampopup", {542, 41, 19, 19}, AnchorLT);
        values->setBackdrop(comboboxpopup());
        parampopup.setElementZero(values);
    }
    PushButton5 = make<QPushButton>(content, "PushButton5", {702, 68, 75, 20}, AnchorLT);
    pushButton(PushButton5, QStringLiteral("Last 1000"), 11);

    // Structure page: the field list and the index list come with the first controls.
    ListBox4 = make<popuplistbox>(structure, "ListBox4", {175, 41, 675, 389}, AnchorAll);
    ListBox4->setColumnCount(10);
    ListBox4->setHasHeading(true);
    ListBox4->setInitialValue(QStringLiteral("Field\tType\tLength\tUnsigned\tZerofill\tBinary\tNull\tKey\tDefault\tExtra"));
    ListBox4->setColumnWidths(QStringLiteral("*,*,.6*,.6*,.6*,.6*,.5*,.4*,.6*,*"));
    listSettings(ListBox4, 20, 11, Qt::ScrollBarAlwaysOn, Qt::ScrollBarAlwaysOff, QAbstractItemView::SingleSelection);
    ListBox4->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    ListBox4->popupcols = QStringLiteral("1,6,9");
    ListBox4->valuelists = QStringLiteral(
        "tinyint,smallint,mediumint,int,bigint,float,real,double,numeric,decimal,-----,date,timestamp,time,datetime,-----,"
        "char,varchar,binary,varbinary,tinyblob,blob,mediumblob,longblob,-----,tinytext,text,mediumtext,longtext,enum|"
        "YES,NO|None,auto_increment");
    ListBox4->checkboxcols = QStringLiteral("3,4,5");
    ListBox4->usemixedcheckbox = false;
    ListBox4->useminiarrowsforpopup = true;
    ListBox4->popuparrowcolor = QColor(0x58, 0x58, 0x70);
    ListBox4->dontdrawinactivecbox = true;
    ListBox4->usegreenbar = true;
    ListBox4->greenbarcolor = QColor(0xED, 0xF3, 0xFE);
    ListBox4->nogreenbarcolorrows.clear();
    ListBox4->gbarcolorisdark = false;
    ListBox4->recordwasedited = false;
    ListBox4->iamopen = false;
    // The lists paint their inactive look from this window from the start.
    ListBox4->parentwindow = this;
    ListBox4->myparentwindow = this;

    ListBox5 = make<Listbox>(structure, "ListBox5", {175, 485, 675, 93}, Anchors(AnchorL | AnchorR | AnchorB));
    ListBox5->setColumnCount(9);
    ListBox5->setHasHeading(true);
    ListBox5->setInitialValue(QStringLiteral(
        "Non_unique\tKey_name\tSeq_in_index\tColumn_name\tCollation\tCardinality\tSub_part\tPacked\tComment"));
    listSettings(ListBox5, 18, 11, Qt::ScrollBarAlwaysOn, Qt::ScrollBarAlwaysOff, QAbstractItemView::SingleSelection);

    (void)query;
}

void TableBrowser::_CreateControls1() {
    QWidget* content = page(0);
    QWidget* query = page(1);
    QWidget* structure = page(2);
    QWidget* relations = page(4);

    // Content page: the grid and its edit cell, scroll bars and corner pieces, the busy wheel, the
    // auto-load notice and the row-range strip.
    Contentlistbox = make<listboxcanvasClass>(content, "Contentlistbox", {0, 100, 836, 435}, AnchorAll);
    Contentlistbox->setcontentpagelayout();
    setWindowRect(Contentlistbox, {0, 100, 836, 435});
    Contentlistbox->elipsiswidth = 15;
    Contentlistbox->parentwindow = this;
    Contentlistbox->setFocusPolicy(Qt::StrongFocus);
    Contentlistbox->setAttribute(Qt::WA_MacShowFocusRect, false);
    Contentlistbox->editrow = -1;
    Contentlistbox->editcolumn = -1;
    Contentlistbox->focusrow = -1;
    listbox1editcell = make<listboxcanvaseditcell>(Contentlistbox, "listbox1editcell", {11, 110, 80, 18}, AnchorLT);
    listbox1editcell->setcontentpagelayout();
    setWindowRect(listbox1editcell, {11, 110, 80, 18});
    listbox1editcell->homeleft = 46;
    listbox1editcell->hometop = 143;
    listbox1editcell->hide();
    // The grid and its edit cell know each other from the start, so the grid can paint (it asks
    // its window for the inactive look) and edit before any handler is attached.
    Contentlistbox->activecell = listbox1editcell;
    listbox1editcell->parentlistbox = Contentlistbox;

    ScrollBar1 = scrollBar(make<QScrollBar>(content, "ScrollBar1", {835, 117, 16, 417}, Anchors(AnchorT | AnchorR | AnchorB)));
    ScrollBar1->setOrientation(Qt::Vertical);
    ScrollBar2 = scrollBar(make<QScrollBar>(content, "ScrollBar2", {0, 534, 836, 16}, Anchors(AnchorL | AnchorR | AnchorB)));
    ScrollBar2->setOrientation(Qt::Horizontal);
    Rectangle1 = make<Rectangle>(content, "Rectangle1", {835, 534, 16, 16}, Anchors(AnchorR | AnchorB));
    fill(Rectangle1, 0xF1F1F1, 1, 0xC8C8C8);
    ProgressWheel1 = make<ProgressWheel>(content, "ProgressWheel1", {574, 63, 32, 32}, AnchorLT);
    ProgressWheel1->hide();
    StaticText24 = label(content, "StaticText24", {243, 21, 318, 12}, AnchorLT, QStringLiteral("Limiting Found Set to ..."), 9);
    StaticText24->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setTextColour(StaticText24, 0x666666);
    StaticText24->hide();
    RoundRectangle1 = make<RoundRectangle>(content, "RoundRectangle1", {48, 65, 513, 31}, AnchorLT);
    fill(RoundRectangle1, 0xEBEBEB, 1, 0x78788A);
    RoundRectangle1->OvalWidth = 16;
    RoundRectangle1->OvalHeight = 16;
    StaticText1 = label(RoundRectangle1, "StaticText1", {75, 71, 128, 19}, AnchorLT, QStringLiteral("Limit returned row count:"), 10);
    setTextColour(StaticText1, 0x505050);
    EditField3 = make<QLineEdit>(RoundRectangle1, "EditField3", {204, 71, 80, 19}, AnchorLT);
    textField(EditField3, 12, true);
    EditField3->setText(QStringLiteral("1000"));
    StaticText2 = label(RoundRectangle1, "StaticText2", {290, 72, 55, 17}, AnchorLT, QStringLiteral("Starting at:"), 10);
    setTextColour(StaticText2, 0x505050);
    EditField4 = make<QLineEdit>(RoundRectangle1, "EditField4", {345, 71, 80, 19}, AnchorLT);
    textField(EditField4, 12, true);
    Pushbutton6 = make<QPushButton>(RoundRectangle1, "Pushbutton6", {482, 70, 60, 20}, AnchorLT);
    pushButton(Pushbutton6, QStringLiteral("Get"), 11);
    LittleArrows1 = make<UpDownArrows>(RoundRectangle1, "LittleArrows1", {435, 70, 13, 22}, AnchorLT);
    Canvas43 = make<Canvas>(content, "Canvas43", {835, 100, 16, 17}, Anchors(AnchorT | AnchorR));
    Canvas43->setBackdrop(cornerrect());
    StaticText27 = label(content, "StaticText27", {620, 70, 75, 12}, AnchorLT, QStringLiteral("Drawing Speed"), 9);
    StaticText27->hide();

    // The first search row's value field.
    {
        auto* value = make<QLineEdit>(content, "EditField1", {340, 41, 203, 19}, AnchorLT);
        textField(value, 11, true);
        EditField1.setElementZero(value);
    }

    // The content page's status line and the first items of its footer bar.
    Rectangle2 = make<Rectangle>(content, "Rectangle2", {-1, 549, 851, 28}, Anchors(AnchorL | AnchorR | AnchorB));
    fill(Rectangle2, 0xDEDEDE, 1, 0xA2A2A2);
    qstringstatic = label(Rectangle2, "qstringstatic", {7, 551, 835, 24}, Anchors(AnchorL | AnchorR | AnchorB), QStringLiteral("..."), 9);
    qstringstatic->setWordWrap(true);
    qstringstatic->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Canvas52 = footer(content, "Canvas52", {0, 577, 52, 24}, Anchors(AnchorL | AnchorB), FooterButton, footerrefresh(),
                      QStringLiteral("Refresh last query."));
    Canvas53 = footer(content, "Canvas53", {52, 577, 139, 24}, Anchors(AnchorL | AnchorB), FooterBar);
    StaticText3 = label(Canvas53, "StaticText3", {64, 580, 115, 20}, Anchors(AnchorL | AnchorB), QStringLiteral("Rows"), 10);
    Canvas531 = footer(content, "Canvas531", {191, 577, 179, 24}, Anchors(AnchorL | AnchorB), FooterPopup, nullptr,
                       QStringLiteral("Set displayed text encoding"));
    Canvas531->popupitems = QStringLiteral(
        "UTF8,-,Win Arabic,Win Baltic Rim,Win Cyrillic,Win Greek,Win Latin 1,Win Latin 2,Win Vietnamese,-,K018-R,-,"
        "Shift-JIS,-,ISO Arabic,ISO Cyrillic,ISO Greek,ISO Hebrew,ISO Latin 1,ISO Latin 2");
    Canvas531->listindex = 0;
    Canvas531->text = QStringLiteral("UTF8");
    Canvas522 = footer(content, "Canvas522", {402, 577, 32, 24}, Anchors(AnchorL | AnchorB), FooterButton,
                       footershowallcols(), QStringLiteral("Show all columns"));
    Canvas521 = footer(content, "Canvas521", {370, 577, 32, 24}, Anchors(AnchorL | AnchorB), FooterButton,
                       footerlimitcols(), QStringLiteral("Limit columns for recordset"));
    Canvas5216 = footer(content, "Canvas5216", {434, 577, 32, 24}, Anchors(AnchorL | AnchorB), FooterButton, footersort());
    Canvas5215 = footer(content, "Canvas5215", {466, 577, 32, 24}, Anchors(AnchorL | AnchorB), FooterButton,
                        footerglobal(), QStringLiteral("Set global value"));
    Canvas5214 = footer(content, "Canvas5214", {581, 577, 32, 24}, Anchors(AnchorR | AnchorB), FooterButton,
                        footerclipboard(), QStringLiteral("Copy selected cells.  Use click and drag to select cells."));
    Canvas5211 = footer(content, "Canvas5211", {818, 577, 32, 24}, Anchors(AnchorR | AnchorB), FooterButton,
                        footeraddrecord(), QStringLiteral("Add a record."));
    Canvas5222 = footer(content, "Canvas5222", {786, 577, 32, 24}, Anchors(AnchorR | AnchorB), FooterButton,
                        footerdeleterecord(), QStringLiteral("Delete selected records."));
    Canvas5212 = footer(content, "Canvas5212", {754, 577, 32, 24}, Anchors(AnchorR | AnchorB), FooterButton,
                        footeremptytable(), QStringLiteral("Delete all records from the showing table."));
    Canvas5223 = footer(content, "Canvas5223", {722, 577, 32, 24}, Anchors(AnchorR | AnchorB), FooterButton,
                        footerduplicate(), QStringLiteral("Duplicate a record."));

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

    // Structure page: the in-place edit cell of the field list.
    rpeditcell1 = make<rpeditcell>(structure, "rpeditcell1", {293, 550, 80, 18}, AnchorLT);
    rpeditcell1->setFrame(false);
    rpeditcell1->setAttribute(Qt::WA_MacShowFocusRect, false);
    rpeditcell1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    rpeditcell1->setFont(pixelFont(rpeditcell1->font(), 11));
    {
        QPalette p = rpeditcell1->palette();
        p.setColor(QPalette::Text, Qt::black);
        p.setColor(QPalette::Base, Qt::white);
        rpeditcell1->setPalette(p);
    }
    rpeditcell1->hide();

    // Relationships page: the table filter.
    PopupMenu8 = popup(relations, "PopupMenu8", {13, 42, 180, 20}, AnchorLT, {QString(), QStringLiteral("View All")});
}

void TableBrowser::_CreateControls2() {
    QWidget* structure = page(2);
    QWidget* relations = page(4);

    ListBox1 = make<popuplistbox>(relations, "ListBox1", {0, 66, 850, 513}, AnchorAll);
    ListBox1->setColumnCount(7);
    ListBox1->setHasHeading(true);
    ListBox1->setInitialValue(QStringLiteral("Table1\tField1\tPrimKey\tTable2\tField2\tPrimKey\tDescription"));
    ListBox1->setColumnWidths(QStringLiteral("3*,3*,55,3*,3*,55,6*"));
    listSettings(ListBox1, 18, 11, Qt::ScrollBarAlwaysOn, Qt::ScrollBarAlwaysOff, QAbstractItemView::SingleSelection);
    ListBox1->popupcols.clear();
    ListBox1->valuelists.clear();
    ListBox1->checkboxcols.clear();
    ListBox1->usemixedcheckbox = false;
    ListBox1->useminiarrowsforpopup = true;
    ListBox1->popuparrowcolor = QColor(0, 0, 0);
    ListBox1->dontdrawinactivecbox = false;
    ListBox1->usegreenbar = true;
    ListBox1->greenbarcolor = QColor(0xED, 0xF3, 0xFE);
    ListBox1->nogreenbarcolorrows.clear();
    ListBox1->gbarcolorisdark = false;
    ListBox1->recordwasedited = false;
    ListBox1->iamopen = false;
    ListBox1->parentwindow = this;
    StaticText25 = make<QLabel>(relations, "StaticText25", {236, 41, 343, 20}, AnchorLT);
    StaticText25->setText(QStringLiteral("No Relationships Table Exists"));
    StaticText25->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    setTextColour(StaticText25, 0x000000);

    // Structure page: the header bars with their captions and buttons, the default-value popup, the
    // table list, the splitter bar and the add-index button.
    Rectangle3 = make<Rectangle>(structure, "Rectangle3", {175, 0, 674, 41}, Anchors(AnchorL | AnchorT | AnchorR));
    fill(Rectangle3, 0xDADEE8, 0);
    StaticText14 = label(Rectangle3, "StaticText14", {179, 9, 70, 25}, AnchorLT, QStringLiteral("FIELDS (0)"), 12);
    StaticText14->setFont(pixelFont(StaticText14->font(), 12, true));
    setTextColour(StaticText14, 0x3F3F3F);
    Canvas35 = make<ButtonCanvas>(Rectangle3, "Canvas35", {321, 9, 25, 25}, AnchorLT);
    Canvas35->setBackdrop(showcreatetable());
    Canvas35->setToolTip(QStringLiteral("Show Create Table"));
    Canvas49 = make<ButtonCanvas>(Rectangle3, "Canvas49", {358, 9, 25, 25}, AnchorLT);
    Canvas49->setBackdrop(reservedwords());
    Canvas49->setToolTip(QStringLiteral("View reserved words"));
    ProgressWheel2 = make<ProgressWheel>(Rectangle3, "ProgressWheel2", {560, 5, 32, 32}, AnchorLT);
    ProgressWheel2->setEnabled(false);
    ProgressWheel2->hide();
    PopupMenu9 = popup(Rectangle3, "PopupMenu9", {633, 9, 197, 16}, Anchors(AnchorT | AnchorR),
                       {QStringLiteral("Select Default Value"), QStringLiteral("NULL"), QStringLiteral("-"),
                        QStringLiteral("CURRENT_TIMESTAMP"), QStringLiteral("ON UPDATE CURRENT_TIMESTAMP"),
                        QStringLiteral("CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP"), QStringLiteral("-"),
                        QStringLiteral("CURRENT_TIME"), QStringLiteral("-"), QStringLiteral("CURRENT_DATE")});
    PopupMenu9->hide();
    Rectangle4 = make<Rectangle>(structure, "Rectangle4", {175, 453, 674, 35}, Anchors(AnchorL | AnchorR | AnchorB));
    fill(Rectangle4, 0xDADEE8, 0);
    StaticText15 = label(Rectangle4, "StaticText15", {184, 459, 100, 24}, Anchors(AnchorL | AnchorB), QStringLiteral("INDEXES (0)"), 12);
    StaticText15->setFont(pixelFont(StaticText15->font(), 12, true));
    setTextColour(StaticText15, 0x3F3F3F);
    // The switch of the index list's headings sits at the right end of their header bar, where a
    // click reaches it.
    Canvas42 = make<Canvas>(Rectangle4, "Canvas42", {826, 462, 16, 16}, Anchors(AnchorR | AnchorB));
    Canvas42->setToolTip(QStringLiteral("Switch the index headings"));
    // The index list starts three pixels above its header bar's bottom; it lies above the bar.
    ListBox5->raise();
    ListBox3 = make<Listbox>(structure, "ListBox3", {0, 0, 176, 578}, Anchors(AnchorL | AnchorT | AnchorB));
    ListBox3->setColumnCount(2);
    ListBox3->setColumnWidths(QStringLiteral("24,*"));
    ListBox3->setFrameShape(QFrame::NoFrame);
    listSettings(ListBox3, 20, 11, Qt::ScrollBarAlwaysOn, Qt::ScrollBarAlwaysOff, QAbstractItemView::ExtendedSelection);
    structuresplitter1 = footer(structure, "structuresplitter1", {293, 428, 431, 24}, Anchors(AnchorL | AnchorR | AnchorB),
                                FooterSplitterUpDown);
    structuresplitter1->topsbyformula = true;
    structuresplitter1->mintopfromwintop = 400;
    structuresplitter1->maxtopfromwinheight = 44;
    structuresplitter1->mintop = 300;
    structuresplitter1->maxtop = 558;
    Canvas25 = footer(structure, "Canvas25", {808, 577, 42, 24}, Anchors(AnchorR | AnchorB), FooterButton,
                      footeraddrecord(), QStringLiteral("Add an index."));
    Canvas25->isrightend = true;
}

void TableBrowser::_CreateControls3() {
    QWidget* content = page(0);
    QWidget* query = page(1);
    QWidget* structure = page(2);
    const Anchors LB = Anchors(AnchorL | AnchorB);
    const Anchors RB = Anchors(AnchorR | AnchorB);
    const Anchors LRB = Anchors(AnchorL | AnchorR | AnchorB);

    Canvas24 = footer(structure, "Canvas24", {766, 577, 42, 24}, RB, FooterButton, footerdeleterecord(),
                      QStringLiteral("Drop the selected index."));
    Canvas17 = footer(structure, "Canvas17", {66, 577, 32, 24}, AnchorB, FooterButton, footerduplicate(),
                      QStringLiteral("Duplicate a table."));
    Canvas19 = footer(structure, "Canvas19", {130, 577, 32, 24}, AnchorB, FooterButton, footeraddrecord(),
                      QStringLiteral("Create a new table."));
    Canvas18 = footer(structure, "Canvas18", {98, 577, 32, 24}, AnchorB, FooterButton, footerdeleterecord(),
                      QStringLiteral("Drop Table"));
    Canvas16 = footer(structure, "Canvas16", {0, 577, 32, 24}, LB, FooterButton, footerrefresh(), QStringLiteral("Refresh tables."));
    Canvas12 = footer(structure, "Canvas12", {177, 577, 32, 24}, LB, FooterButton, footerrefresh(), QStringLiteral("Refresh indexes"));

    Canvas5311 = footer(content, "Canvas5311", {498, 577, 83, 24}, LRB, FooterBar, nullptr, QStringLiteral("Set displayed text encoding"));
    Canvas5311->listindex = 0;
    Canvas53111 = footer(content, "Canvas53111", {645, 577, 32, 24}, RB, FooterButton, footeraverage(),
                         QStringLiteral("Average numerical columns"));
    Canvas53111->listindex = 0;
    Canvas5224 = footer(content, "Canvas5224", {613, 577, 32, 24}, RB, FooterButton, footersummation(),
                        QStringLiteral("Sum numeric columns."));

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

    TableTypePopup = footer(structure, "TableTypePopup", {176, 428, 117, 24}, LB, FooterPopup);
    TableTypePopup->popupitems = QStringLiteral("MyISAM,ISAM,InnoDB,BDB");
    TableTypePopup->listindex = 0;
    TableTypePopup->text = QStringLiteral("MyISAM");
    DupFieldButton = footer(structure, "DupFieldButton", {724, 428, 42, 24}, RB, FooterButton, footerduplicate());
    DeleteFieldButton = footer(structure, "DeleteFieldButton", {766, 428, 42, 24}, RB, FooterButton, footerdeleterecord());
    AddfieldButton = footer(structure, "AddfieldButton", {808, 428, 42, 24}, RB, FooterButton, footeraddrecord());
    Canvas58 = footer(structure, "Canvas58", {32, 577, 34, 24}, LB, FooterBar);
    Canvas581 = footer(structure, "Canvas581", {162, 577, 15, 24}, LB, FooterSplitterSideways);
    Canvas581->minleft = 162;
    Canvas581->maxleft = 262;
    Canvas59 = footer(structure, "Canvas59", {209, 577, 557, 24}, LRB, FooterBar);
}

void TableBrowser::_CreateControls4() {
    QWidget* content = page(0);
    QWidget* query = page(1);
    QWidget* relations = page(4);
    const Anchors LB = Anchors(AnchorL | AnchorB);
    const Anchors RB = Anchors(AnchorR | AnchorB);
    const Anchors LRB = Anchors(AnchorL | AnchorR | AnchorB);


    Canvas66 = footer(relations, "Canvas66", {0, 577, 42, 24}, LB, FooterButton, footerrefresh());
    Canvas68 = footer(relations, "Canvas68", {808, 577, 42, 24}, RB, FooterButton, footeraddrecord());
    Canvas69 = footer(relations, "Canvas69", {766, 577, 42, 24}, RB, FooterButton, footerdeleterecord());
    Canvas70 = footer(relations, "Canvas70", {215, 577, 551, 24}, LRB, FooterBar);
    Canvas67 = footer(relations, "Canvas67", {42, 577, 173, 24}, LB, FooterBar);
    StaticText26 = label(Canvas67, "StaticText26", {57, 579, 136, 20}, LB, QStringLiteral("Count:"), 11);
    setTextColour(StaticText26, 0x000000);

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

    Canvas531111 = footer(content, "Canvas531111", {677, 577, 45, 24}, RB, FooterBar, nullptr, QStringLiteral("Set displayed text encoding"));
    Canvas531111->listindex = 0;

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
