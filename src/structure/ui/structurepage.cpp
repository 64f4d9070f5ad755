#include "structure/ui/structurepage.h"

#include "app/ui/resources.h"
#include "controls/ui/footerbarcanvas.h"
#include "controls/ui/popuplistbox.h"
#include "mainwindow/ui/framecontrols.h"
#include "mainwindow/ui/pagelayout.h"
#include "mainwindow/ui/tablebrowser.h"
#include "structure/serverengines.h"
#include "structure/ui/tablelist.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>

#include <algorithm>

namespace varo {

using namespace pagelayout;

StructurePage::StructurePage(TableBrowser& window) : QObject(&window), w_(window) {
    setObjectName(QStringLiteral("StructurePage"));
    CreateControls();
}

StructurePage* StructurePage::of(const TableBrowser& window) {
    return window.findChild<StructurePage*>(QStringLiteral("StructurePage"), Qt::FindDirectChildrenOnly);
}

void StructurePage::CreateControls() {
    QWidget* structure = w_.page(2);
    const Anchors LB = Anchors(AnchorL | AnchorB);
    const Anchors RB = Anchors(AnchorR | AnchorB);
    const Anchors LRB = Anchors(AnchorL | AnchorR | AnchorB);

    // The field list and the index list.
    ListBox4_ = w_.make<popuplistbox>(structure, "ListBox4", {175, 41, 675, 389}, AnchorAll);
    ListBox4_->setColumnCount(10);
    ListBox4_->setHasHeading(true);
    ListBox4_->setInitialValue(QStringLiteral("Field\tType\tLength\tUnsigned\tZerofill\tBinary\tNull\tKey\tDefault\tExtra"));
    ListBox4_->setColumnWidths(QStringLiteral("*,*,.6*,.6*,.6*,.6*,.5*,.4*,.6*,*"));
    listSettings(ListBox4_, 20, 11, Qt::ScrollBarAlwaysOn, Qt::ScrollBarAlwaysOff, QAbstractItemView::SingleSelection);
    ListBox4_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    ListBox4_->popupcols = QStringLiteral("1,6,9");
    ListBox4_->valuelists = QStringLiteral(
        "tinyint,smallint,mediumint,int,bigint,float,real,double,numeric,decimal,-----,date,timestamp,time,datetime,-----,"
        "char,varchar,binary,varbinary,tinyblob,blob,mediumblob,longblob,-----,tinytext,text,mediumtext,longtext,enum|"
        "YES,NO|None,auto_increment");
    ListBox4_->checkboxcols = QStringLiteral("3,4,5");
    ListBox4_->usemixedcheckbox = false;
    ListBox4_->useminiarrowsforpopup = true;
    ListBox4_->popuparrowcolor = QColor(0x58, 0x58, 0x70);
    ListBox4_->dontdrawinactivecbox = true;
    ListBox4_->usegreenbar = true;
    ListBox4_->greenbarcolor = QColor(0xED, 0xF3, 0xFE);
    ListBox4_->nogreenbarcolorrows.clear();
    ListBox4_->gbarcolorisdark = false;
    ListBox4_->recordwasedited = false;
    ListBox4_->iamopen = false;
    // The lists paint their inactive look from the window from the start.
    ListBox4_->parentwindow = &w_;
    ListBox4_->myparentwindow = &w_;

    ListBox5_ = w_.make<Listbox>(structure, "ListBox5", {175, 485, 675, 93}, Anchors(AnchorL | AnchorR | AnchorB));
    ListBox5_->setColumnCount(9);
    ListBox5_->setHasHeading(true);
    ListBox5_->setInitialValue(QStringLiteral(
        "Non_unique\tKey_name\tSeq_in_index\tColumn_name\tCollation\tCardinality\tSub_part\tPacked\tComment"));
    listSettings(ListBox5_, 18, 11, Qt::ScrollBarAlwaysOn, Qt::ScrollBarAlwaysOff, QAbstractItemView::SingleSelection);


    // The in-place edit cell of the field list.
    rpeditcell1_ = w_.make<rpeditcell>(structure, "rpeditcell1", {293, 550, 80, 18}, AnchorLT);
    rpeditcell1_->setFrame(false);
    rpeditcell1_->setAttribute(Qt::WA_MacShowFocusRect, false);
    rpeditcell1_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    rpeditcell1_->setFont(pixelFont(rpeditcell1_->font(), 11));
    {
        QPalette p = rpeditcell1_->palette();
        p.setColor(QPalette::Text, Qt::black);
        p.setColor(QPalette::Base, Qt::white);
        rpeditcell1_->setPalette(p);
    }
    rpeditcell1_->hide();


    // The header bars with their captions and buttons, the default-value popup, the table list,
    // the splitter bar and the add-index button.
    Rectangle3_ = w_.make<Rectangle>(structure, "Rectangle3", {175, 0, 674, 41}, Anchors(AnchorL | AnchorT | AnchorR));
    fill(Rectangle3_, 0xDADEE8, 0);
    StaticText14_ = w_.label(Rectangle3_, "StaticText14", {179, 9, 70, 25}, AnchorLT, QStringLiteral("FIELDS (0)"), 12);
    StaticText14_->setFont(pixelFont(StaticText14_->font(), 12, true));
    setTextColour(StaticText14_, 0x3F3F3F);
    Canvas35_ = w_.make<ButtonCanvas>(Rectangle3_, "Canvas35", {321, 9, 25, 25}, AnchorLT);
    Canvas35_->setBackdrop(showcreatetable());
    Canvas35_->setToolTip(QStringLiteral("Show Create Table"));
    Canvas49_ = w_.make<ButtonCanvas>(Rectangle3_, "Canvas49", {358, 9, 25, 25}, AnchorLT);
    Canvas49_->setBackdrop(reservedwords());
    Canvas49_->setToolTip(QStringLiteral("View reserved words"));
    ProgressWheel2_ = w_.make<ProgressWheel>(Rectangle3_, "ProgressWheel2", {560, 5, 32, 32}, AnchorLT);
    ProgressWheel2_->setEnabled(false);
    ProgressWheel2_->hide();
    PopupMenu9_ = w_.popup(Rectangle3_, "PopupMenu9", {633, 9, 197, 16}, Anchors(AnchorT | AnchorR),
                           {QStringLiteral("Select Default Value"), QStringLiteral("NULL"), QStringLiteral("-"),
                            QStringLiteral("CURRENT_TIMESTAMP"), QStringLiteral("ON UPDATE CURRENT_TIMESTAMP"),
                            QStringLiteral("CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP"), QStringLiteral("-"),
                            QStringLiteral("CURRENT_TIME"), QStringLiteral("-"), QStringLiteral("CURRENT_DATE")});
    PopupMenu9_->hide();
    Rectangle4_ = w_.make<Rectangle>(structure, "Rectangle4", {175, 453, 674, 35}, Anchors(AnchorL | AnchorR | AnchorB));
    fill(Rectangle4_, 0xDADEE8, 0);
    StaticText15_ = w_.label(Rectangle4_, "StaticText15", {184, 459, 100, 24}, Anchors(AnchorL | AnchorB),
                             QStringLiteral("INDEXES (0)"), 12);
    StaticText15_->setFont(pixelFont(StaticText15_->font(), 12, true));
    setTextColour(StaticText15_, 0x3F3F3F);
    // The switch of the index list's headings sits at the right end of their header bar, where a
    // click reaches it.
    Canvas42_ = w_.make<Canvas>(Rectangle4_, "Canvas42", {826, 462, 16, 16}, Anchors(AnchorR | AnchorB));
    Canvas42_->setToolTip(QStringLiteral("Switch the index headings"));
    // The index list starts three pixels above its header bar's bottom; it lies above the bar.
    ListBox5_->raise();
    ListBox3_ = w_.make<Listbox>(structure, "ListBox3", {0, 0, 176, 578}, Anchors(AnchorL | AnchorT | AnchorB));
    ListBox3_->setColumnCount(2);
    ListBox3_->setColumnWidths(QStringLiteral("24,*"));
    ListBox3_->setFrameShape(QFrame::NoFrame);
    listSettings(ListBox3_, 20, 11, Qt::ScrollBarAlwaysOn, Qt::ScrollBarAlwaysOff, QAbstractItemView::ExtendedSelection);
    structuresplitter1_ = w_.footer(structure, "structuresplitter1", {293, 428, 431, 24}, LRB, FooterSplitterUpDown);
    structuresplitter1_->topsbyformula = true;
    structuresplitter1_->mintopfromwintop = 400;
    structuresplitter1_->maxtopfromwinheight = 44;
    structuresplitter1_->mintop = 300;
    structuresplitter1_->maxtop = 558;
    Canvas25_ = w_.footer(structure, "Canvas25", {808, 577, 42, 24}, RB, FooterButton, footeraddrecord(),
                          QStringLiteral("Add an index."));
    Canvas25_->isrightend = true;


    // The footers' commands, the engine popup and the splitter of the table list.
    Canvas24_ = w_.footer(structure, "Canvas24", {766, 577, 42, 24}, RB, FooterButton, footerdeleterecord(),
                          QStringLiteral("Drop the selected index."));
    Canvas17_ = w_.footer(structure, "Canvas17", {66, 577, 32, 24}, AnchorB, FooterButton, footerduplicate(),
                          QStringLiteral("Duplicate a table."));
    Canvas19_ = w_.footer(structure, "Canvas19", {130, 577, 32, 24}, AnchorB, FooterButton, footeraddrecord(),
                          QStringLiteral("Create a new table."));
    Canvas18_ = w_.footer(structure, "Canvas18", {98, 577, 32, 24}, AnchorB, FooterButton, footerdeleterecord(),
                          QStringLiteral("Drop Table"));
    Canvas16_ = w_.footer(structure, "Canvas16", {0, 577, 32, 24}, LB, FooterButton, footerrefresh(),
                          QStringLiteral("Refresh tables."));
    Canvas12_ = w_.footer(structure, "Canvas12", {177, 577, 32, 24}, LB, FooterButton, footerrefresh(),
                          QStringLiteral("Refresh indexes"));

    TableTypePopup_ = w_.footer(structure, "TableTypePopup", {176, 428, 117, 24}, LB, FooterPopup);
    TableTypePopup_->popupitems = QStringLiteral("MyISAM,ISAM,InnoDB,BDB");
    TableTypePopup_->listindex = 0;
    TableTypePopup_->text = QStringLiteral("MyISAM");
    DupFieldButton_ = w_.footer(structure, "DupFieldButton", {724, 428, 42, 24}, RB, FooterButton, footerduplicate());
    DeleteFieldButton_ =
        w_.footer(structure, "DeleteFieldButton", {766, 428, 42, 24}, RB, FooterButton, footerdeleterecord());
    AddfieldButton_ = w_.footer(structure, "AddfieldButton", {808, 428, 42, 24}, RB, FooterButton, footeraddrecord());
    Canvas58_ = w_.footer(structure, "Canvas58", {32, 577, 34, 24}, LB, FooterBar);
    Canvas581_ = w_.footer(structure, "Canvas581", {162, 577, 15, 24}, LB, FooterSplitterSideways);
    Canvas581_->minleft = 162;
    Canvas581_->maxleft = 262;
    Canvas59_ = w_.footer(structure, "Canvas59", {209, 577, 557, 24}, LRB, FooterBar);

}

void StructurePage::emptyTableList() { ListBox3_->DeleteAllRows(); }

void StructurePage::listTables(const QStringList& tables) {
    Listbox* list = ListBox3_;
    list->clearContents();
    list->setRowCount(0);
    auto setCell = [list](int row, int column, const QString& text) {
        list->setItem(row, column, new QTableWidgetItem(text));
    };
    list->setRowCount(2);
    setCell(0, 0, QStringLiteral("TABLES"));
    setCell(1, 0, QString());
    if (tables.isEmpty()) return;
    for (const QString& name : tables) {
        const int row = list->rowCount();
        list->insertRow(row);
        setCell(row, 0, QString());
        setCell(row, 1, name);
    }
    setCell(0, 0, QStringLiteral("TABLES (%1)").arg(list->rowCount() - 2));
}

void StructurePage::fillEnginePopup() {
    if (!w_.mysqldb) return;
    const std::optional<EngineList> engines = serverEngines(*w_.mysqldb);
    // Without an answer the popup keeps what it offered.
    if (!engines || engines->names.isEmpty()) return;
    FooterBarCanvas* popup = TableTypePopup_;
    const QString shown = popup->shownEntry().value_or(QString());
    popup->popupitems = engines->names.join(u',');
    popup->popuplist = engines->names;
    int index = -1;
    for (int i = 0; i < engines->names.size(); ++i)
        if (engines->names.at(i).compare(shown, Qt::CaseInsensitive) == 0) index = i;
    if (index < 0) index = std::max<qsizetype>(0, engines->names.indexOf(engines->defaultEngine));
    popup->listindex = index;
    popup->text = engines->names.at(index);
    popup->update();
}

void attachStructurePage(TableBrowser& window) {
    if (StructurePage::of(window)) return;
    auto* page = new StructurePage(window);
    bindTableListPainting(*page->ListBox3_, window);
    window.tablesListedHooks.push_back([page](const QStringList& tables) { page->listTables(tables); });
    // No field of another database's table is being edited after connecting.
    window.setUpHooks.push_back([page] {
        page->ListBox4_->editrow = -1;
        page->ListBox4_->editcol = -1;
    });
    window.connectedHooks.push_back([page] { page->fillEnginePopup(); });
}

} // namespace varo
