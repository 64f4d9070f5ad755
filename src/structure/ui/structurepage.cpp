#include "structure/ui/structurepage.h"

#include "app/prefsmodule.h"
#include "app/ui/module1.h"
#include "app/ui/resources.h"
#include "content/ui/contentpage.h"
#include "controls/listboxcanvasdata.h"
#include "controls/ui/crossplatpopupwindow.h"
#include "controls/ui/footerbarcanvas.h"
#include "controls/ui/generalapprovalmodal.h"
#include "controls/ui/popuplistbox.h"
#include "controls/ui/framecontrols.h"
#include "mainwindow/ui/pagelayout.h"
#include "mainwindow/ui/tablebrowser.h"
#include "platform/ui/interfacelook.h"
#include "platform/ui/messagebox.h"
#include "structure/fielddefinition.h"
#include "structure/serverengines.h"
#include "structure/ui/tablelist.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

namespace varo {

using namespace pagelayout;

StructurePage::StructurePage(TableBrowser& window) : QObject(&window), w_(window) {
    setObjectName(QStringLiteral("StructurePage"));
    CreateControls();
    bindFieldList();
    bindIndexList();
    bindSplitters();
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
    ListBox4_->windowinactive = w_.inactiveflag();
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
    StaticText14_ = w_.label(Rectangle3_, "StaticText14", {179, 9, 100, 25}, AnchorLT, QStringLiteral("FIELDS (0)"), 12);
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
    // A database may hold tens of thousands of tables: the rows are made at once and filled
    // unpainted, each table a single cell (column 0 of a table's row is empty, and an empty cell
    // needs no item).
    list->setUpdatesEnabled(false);
    list->clearContents();
    list->setRowCount(0);
    list->setRowCount(int(tables.size()) + 2);
    list->setItem(0, 0, new QTableWidgetItem(tables.isEmpty() ? QStringLiteral("TABLES")
                                                              : QStringLiteral("TABLES (%1)").arg(tables.size())));
    list->setItem(1, 0, new QTableWidgetItem(QString()));
    {
        // Views keep nothing of a cell's text, so the list need not be told of each one: it is
        // painted anew once they are all in.
        const QSignalBlocker quiet(list->model());
        for (int i = 0; i < tables.size(); ++i) list->setItem(i + 2, 1, new QTableWidgetItem(tables.at(i)));
    }
    list->setUpdatesEnabled(true);
    list->viewport()->update();
}

void StructurePage::addTable(const QString& table) {
    Listbox* list = ListBox3_;
    if (list->rowCount() < 2) return listTables({table});
    QStringList names;
    for (int row = 2; row < list->rowCount(); ++row) names << list->Cell(row, 1);
    const QSignalBlocker quiet(list);
    const int row = int(namePlace(names, table)) + 2;
    list->insertRow(row);
    list->setItem(row, 1, new QTableWidgetItem(table));
    if (QTableWidgetItem* heading = list->item(0, 0)) heading->setText(QStringLiteral("TABLES (%1)").arg(names.size() + 1));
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
    for (int i = 0; !shownTable_.isEmpty() && i < engines->names.size(); ++i)
        if (engines->names.at(i).compare(shown, Qt::CaseInsensitive) == 0) index = i;
    showEngine(index);
}

void StructurePage::showEngine(int index) {
    FooterBarCanvas* popup = TableTypePopup_;
    const QStringList items = popup->popuplist.isEmpty() ? popup->popupitems.split(u',') : popup->popuplist;
    // With no table shown, or a view, or an engine no table can be converted to, it names none.
    if (index < 0 || index >= items.size()) {
        popup->listindex = -1;
        popup->text.clear();
    } else {
        popup->listindex = index;
        popup->text = items.at(index);
    }
    popup->update();
}

// ---- The table shown --------------------------------------------------------------------------

QString StructurePage::selectedTable() const {
    const int row = ListBox3_->ListIndex();
    return row >= 2 ? ListBox3_->Cell(row, 1) : QString();
}

QStringList StructurePage::fieldNames() const {
    QStringList names;
    for (int row = 0; row < ListBox4_->ListCount(); ++row) names << ListBox4_->Cell(row, fieldcolumn::Field);
    return names;
}

const TableField* StructurePage::loadedField(int row) const {
    return row >= 0 && row < structure_.fields.size() ? &structure_.fields.at(row) : nullptr;
}

void StructurePage::setScrollPosition(int row) { ListBox4_->verticalScrollBar()->setValue(row); }

void StructurePage::showtable(const QString& table) {
    popuplistbox* list = ListBox4_;
    if (table.isEmpty()) {
        // There is nothing to load; what is told is why the last statement failed, if one did.
        MsgBox(lastError_.isEmpty() ? QStringLiteral("Please select a table.") : lastError_, &w_);
        list->editrow = -1;
        list->editcol = -1;
        return;
    }
    // A new field typed but not sent yet outlives a reload of its own table (after an index,
    // a rename, a refresh): it comes back as the last row, as typed and still waiting. Another
    // table's rows have no place for it.
    struct WaitingField {
        QStringList cells, tags;
        std::optional<TableField> source;
        bool selected = false;
    };
    std::optional<WaitingField> waiting;
    const QString database = w_.mysqldb ? w_.mysqldb->DatabaseName : QString();
    if (const int last = list->ListCount() - 1;
        structaddingrow_ && table == shownTable_ && database == shownDatabase_ && last >= 0) {
        if (rpeditcell1_->isVisible() && rpeditcell1_->parentrow == last) rpeditcell1_LostFocus();
        WaitingField kept;
        for (int c = 0; c < fieldcolumn::Count; ++c) kept.cells << list->Cell(last, c);
        for (int i = 0; i < 3; ++i) kept.tags << list->CellTag(last, fieldcolumn::Unsigned + i);
        kept.source = duplicateSource_;
        kept.selected = list->ListIndex() == last || list->editrow == last;
        waiting = std::move(kept);
    }
    commitFieldEdits();
    holdRow_ = -1;
    tableisbeingloaded_ = true;
    // The rows go, so a field that waited to be added (unless kept above), and any edit not sent,
    // go with them.
    structaddingrow_ = false;
    list->recordwasedited = false;
    duplicateSource_.reset();
    structure_ = w_.mysqldb ? loadTableStructure(*w_.mysqldb, table) : TableStructure();
    shownTable_ = table;
    shownDatabase_ = database;

    // Emptying the selection first runs the change handler as the list's emptying does.
    list->setListIndex(-1);
    list->setUpdatesEnabled(false);
    list->DeleteAllRows();
    for (int row = 0; row < structure_.fields.size(); ++row) {
        const TableField& f = structure_.fields.at(row);
        list->AddRow(f.cells);
        for (int i = 0; i < 3; ++i) list->setCellTag(row, fieldcolumn::Unsigned + i, f.checkTags.value(i));
    }
    StaticText14_->setText(QStringLiteral("FIELDS (%1)").arg(list->ListCount()));
    int waitingRow = -1;
    if (waiting) {
        list->AddRow(waiting->cells);
        waitingRow = list->ListCount() - 1;
        for (int i = 0; i < 3; ++i) list->setCellTag(waitingRow, fieldcolumn::Unsigned + i, waiting->tags.value(i));
        duplicateSource_ = waiting->source;
        structaddingrow_ = true;
        if (waiting->selected) list->setListIndex(waitingRow);
    }
    list->setUpdatesEnabled(true);
    setScrollPosition(0);

    Listbox* indexes = ListBox5_;
    indexes->setUpdatesEnabled(false);
    indexes->DeleteAllRows();
    if (structure_.indexesRead) {
        for (const QStringList& cells : structure_.indexRows) indexes->AddRow(cells);
        // The list keeps its columns' alignment in its rows' cells.
        if (indexes->Open) indexes->Open();
        indexes->scrollToTop();
    }
    // The caption counts what the list holds, also when the server did not answer.
    StaticText15_->setText(QStringLiteral("INDEXES (%1)").arg(indexes->ListCount()));
    indexes->setUpdatesEnabled(true);

    {
        const QStringList items = TableTypePopup_->popuplist.isEmpty() ? TableTypePopup_->popupitems.split(u',')
                                                                       : TableTypePopup_->popuplist;
        int index = -1;
        for (int i = 0; structure_.engine && i < items.size(); ++i)
            if (items.at(i).compare(*structure_.engine, Qt::CaseInsensitive) == 0) index = i;
        showEngine(index);
    }
    tableisbeingloaded_ = false;
    // The waiting field is the row being edited again, so leaving it adds it.
    list->editrow = waiting && waiting->selected ? waitingRow : -1;
    list->editcol = -1;
    // A table dropped meanwhile just shows empty; any other failure (a lost server, a refused
    // privilege) is told, so empty lists are not taken for the table's.
    constexpr unsigned kNoSuchTable = 1146;
    if (!structure_.fieldsRead && structure_.fieldsError != kNoSuchTable && w_.mysqldb)
        MsgBox(structure_.fieldsErrorText, &w_);
}

void StructurePage::commitFieldEdits() {
    // An edit of a field waiting in the rows reaches the server before they go. A new field
    // that waits is added only by leaving its row or by its own create-index dialog, never by
    // a reload that another command (creating an index) ends with: it goes with the rows.
    popuplistbox* list = ListBox4_;
    if (rpeditcell1_->isVisible()) hidetherpeditcell();
    if (!tableisbeingloaded_ && holdRow_ < 0 && !structaddingrow_ && list->recordwasedited && list->editrow >= 0)
        (void)commitPending();  // a refusal has been told; the rows go all the same
}

void StructurePage::emptyStructure() {
    popuplistbox* list = ListBox4_;
    commitFieldEdits();
    tableisbeingloaded_ = true;
    list->setListIndex(-1);
    list->DeleteAllRows();
    ListBox5_->DeleteAllRows();
    structure_ = TableStructure();
    shownTable_.clear();
    showEngine(-1);
    StaticText14_->setText(QStringLiteral("FIELDS (0)"));
    StaticText15_->setText(QStringLiteral("INDEXES (0)"));
    structaddingrow_ = false;
    duplicateSource_.reset();
    holdRow_ = -1;
    list->recordwasedited = false;
    tableisbeingloaded_ = false;
    list->editrow = -1;
    list->editcol = -1;
}

void StructurePage::reloadKeepingPlace() {
    const int place = ListBox4_->ScrollPosition();
    showtable(shownTable_.isEmpty() ? selectedTable() : shownTable_);
    setScrollPosition(place);
}

void StructurePage::markContentStale() {
    if (ContentPage* content = ContentPage::of(w_)) content->markGridStale();
}

bool StructurePage::execute(const QByteArray& sql, bool tellFailure) {
    if (!w_.mysqldb) return false;
    // The field statements name the shown table alone, so they run in its database: after the
    // window switched to another one, an edit still waiting goes over a connection of its own
    // to where its table is, never to a table of that name here.
    ServerPtr db = w_.mysqldb;
    if (!shownDatabase_.isEmpty() && db->DatabaseName != shownDatabase_) db = w_.secondconnection(shownDatabase_);
    const Outcome o = db->run(QByteArrayView(sql));
    lastError_ = o.ok ? QString() : o.errorText;
    if (!o.ok && tellFailure) MsgBox(o.errorText, &w_);
    // Every field change (add, drop, move, change) comes this way: the content grid's columns
    // are the old ones until it reads the fields again.
    if (o.ok) markContentStale();
    return o.ok;
}

std::optional<QString> StructurePage::definitionOrRefuse(int row, DefinitionKind kind, bool addprimarykey) {
    popuplistbox* list = ListBox4_;
    QStringList cells;
    for (int c = 0; c < fieldcolumn::Count; ++c) cells << list->Cell(row, c);
    const TableField* base = kind == DefinitionKind::Add ? (duplicateSource_ ? &*duplicateSource_ : nullptr) : loadedField(row);
    ServerPtr db = w_.mysqldb;
    // Without a connection there is nothing to send a definition to.
    if (!db) return std::nullopt;
    const StringQuoter quote = [db](const QString& text) { return QString::fromUtf8(db->quoteString(text)); };
    const FieldDefinition d = fielddefinition(cells, base, kind, quote, addprimarykey);
    if (d.refused) {
        MsgBox(d.refusedMessage, &w_);
        if (d.definitionUnread && kind != DefinitionKind::Add) {
            // Nothing the user can mend in the row: the edit is dropped and the list shows the server's table.
            list->recordwasedited = false;
            reloadKeepingPlace();
            return std::nullopt;
        }
        holdRow(row);
        if (!d.definitionUnread) useeditcell(row, fieldcolumn::Length);
        return std::nullopt;
    }
    if (d.emptiedLength) list->setCell(row, fieldcolumn::Length, QString());
    if (d.emptiedDefault) list->setCell(row, fieldcolumn::Default, QString());
    return d.text;
}

// ---- The index list -------------------------------------------------------------------------

void StructurePage::bindIndexList() {
    Listbox* list = ListBox5_;
    const TableBrowser* window = &w_;
    list->Open = [list] {
        for (int c : {2, 4, 6, 7}) list->setColumnAlignment(c, Qt::AlignHCenter);
        list->setColumnAlignment(5, Qt::AlignRight);
    };
    list->CellBackgroundPaint = [list, window](QPainter& g, int row, int column) {
        if (row <= list->ListCount() - 1 && row % 2 == 0) {
            const QRect cell = list->visualRect(list->model()->index(row, column));
            g.fillRect(0, 0, cell.width(), cell.height(), QColor::fromRgb(kGreenBarFill));
        }
        return false;
    };
    list->CellTextPaint = [list, window](QPainter& g, int row, int, int, int) {
        if (row > list->ListCount() - 1) return false;
        if (list->Selected(row)) g.setPen(Qt::white);
        else if (window->iaminactive) g.setPen(QColor(132, 132, 132));
        else g.setPen(Qt::black);
        return false;
    };
    connect(Canvas12_, &FooterBarCanvas::Action, this, &StructurePage::Canvas12_action);
}

// ---- The splitters ----------------------------------------------------------------------------

void StructurePage::bindSplitters() {
    connect(structuresplitter1_, &FooterBarCanvas::MovedSplitter, this, &StructurePage::structuresplitter1_MovedSplitter);
    connect(Canvas581_, &FooterBarCanvas::MovedSplitter, this, &StructurePage::Canvas581_MovedSplitter);
}

void StructurePage::structuresplitter1_MovedSplitter() {
    TableBrowser& w = w_;
    const int H = w.contentArea()->height();
    QRect bar = w.windowRect(structuresplitter1_);
    if (bar.top() > H - 44) {
        bar.moveTop(H - 44);
        w.setWindowRect(structuresplitter1_, bar);
    }
    auto setTop = [&w](QWidget* c, int top) {
        QRect r = w.windowRect(c);
        r.moveTop(top);
        w.setWindowRect(c, r);
    };
    auto setHeight = [&w](QWidget* c, int height) {
        QRect r = w.windowRect(c);
        r.setHeight(std::max(0, height));
        w.setWindowRect(c, r);
    };
    setHeight(ListBox4_, bar.top() - w.windowRect(ListBox4_).top() + 1);
    for (QWidget* c : {static_cast<QWidget*>(DupFieldButton_), static_cast<QWidget*>(DeleteFieldButton_),
                       static_cast<QWidget*>(AddfieldButton_), static_cast<QWidget*>(TableTypePopup_)})
        setTop(c, bar.top());
    setTop(Rectangle4_, bar.top() + bar.height());
    setTop(ListBox5_, w.windowRect(Rectangle4_).top() + w.windowRect(Rectangle4_).height());
    setHeight(ListBox5_, H - 20 - 24 - w.windowRect(ListBox5_).top());
    const bool shown = bar.top() <= H - 150;
    for (QWidget* c : {static_cast<QWidget*>(ListBox5_), static_cast<QWidget*>(Canvas12_), static_cast<QWidget*>(Canvas24_),
                       static_cast<QWidget*>(Canvas25_), static_cast<QWidget*>(StaticText15_),
                       static_cast<QWidget*>(Rectangle4_), static_cast<QWidget*>(Canvas59_)})
        c->setVisible(shown);
}

void StructurePage::Canvas581_MovedSplitter() {
    TableBrowser& w = w_;
    const int W = w.contentArea()->width();
    const QRect g = w.windowRect(Canvas581_);
    const int R = g.left() + g.width();
    auto left = [&w](QWidget* c) { return w.windowRect(c).left(); };
    auto width = [&w](QWidget* c) { return w.windowRect(c).width(); };
    auto setLeft = [&w](QWidget* c, int x) {
        QRect r = w.windowRect(c);
        r.moveLeft(x);
        w.setWindowRect(c, r);
    };
    auto setWidth = [&w](QWidget* c, int wide) {
        QRect r = w.windowRect(c);
        r.setWidth(std::max(0, wide));
        w.setWindowRect(c, r);
    };
    setLeft(Canvas19_, g.left() - width(Canvas19_));
    setLeft(Canvas18_, left(Canvas19_) - width(Canvas18_));
    setLeft(Canvas17_, left(Canvas18_) - width(Canvas17_));
    setWidth(Canvas58_, left(Canvas17_) - left(Canvas58_));
    setWidth(ListBox3_, R);
    setLeft(Canvas12_, R);
    setLeft(Canvas59_, left(Canvas12_) + width(Canvas12_));
    setWidth(Canvas59_, left(Canvas24_) - (left(Canvas12_) + width(Canvas12_)));
    setLeft(ListBox5_, R);
    setWidth(ListBox5_, W - R);
    setLeft(Rectangle4_, R);
    setWidth(Rectangle4_, W - R);
    setLeft(TableTypePopup_, R);
    setLeft(structuresplitter1_, left(TableTypePopup_) + width(TableTypePopup_));
    setWidth(structuresplitter1_, left(DupFieldButton_) - (left(TableTypePopup_) + width(TableTypePopup_)));
    setLeft(ListBox4_, R);
    setWidth(ListBox4_, W - R);
    setLeft(Rectangle3_, R);
    setWidth(Rectangle3_, W - R);
}

void attachStructurePage(TableBrowser& window) {
    if (StructurePage::of(window)) return;
    auto* page = new StructurePage(window);
    bindTableListPainting(*page->ListBox3_, window);
    window.tablesListedHooks.push_back([page](const QStringList& tables) { page->listTables(tables); });
    window.tableAddedHooks.push_back([page](const QString& table) { page->addTable(table); });
    // No field of another database's table is being edited after connecting.
    window.setUpHooks.push_back([page] {
        page->ListBox4_->editrow = -1;
        page->ListBox4_->editcol = -1;
    });
    window.connectedHooks.push_back([page, &window] {
        page->fillEnginePopup();
        // Another database's table is not this one's: its lists and captions go.
        if (!page->shownTable_.isEmpty() && window.mysqldb && window.mysqldb->DatabaseName != page->shownDatabase_)
            page->emptyStructure();
    });
    page->bindTableCommands();
}

} // namespace varo
