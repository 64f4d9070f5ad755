// The query page's controls, made in their order of creation (a later control lies above an
// earlier one) through the window's layout, so that the window places, anchors, finds and opens
// them as its own; and what the frame, the set-up, the content page, the server tools and the
// exports ask of the page.
#include "customquery/ui/querypage.h"

#include "app/prefsmodule.h"
#include "app/ui/resources.h"
#include "controls/ui/footerbarcanvas.h"
#include "controls/ui/tabcontrolcanvas.h"
#include "customquery/queryhistory.h"
#include "mainwindow/ui/pagelayout.h"
#include "controls/ui/resultlistbox.h"
#include "mainwindow/ui/tablebrowser.h"
#include "platform/errors.h"

#include <QComboBox>
#include <QLabel>
#include <QTextEdit>

#include <algorithm>

namespace varo {

using namespace pagelayout;

namespace {

// The window property that ties a page to its window: the constructor writes it and of() reads it.
const char* const kPageProperty = "varoQueryPage";

// The favourites popup's first row that holds a favourite.
constexpr int kFirstFavoriteRow = 4;

} // namespace

// The window is the parent and so owns the page. The property is set before the controls are made,
// so of() finds the page from then on, and setQueryPage() comes last, when the controls exist.
QueryPage::QueryPage(TableBrowser& window) : QObject(&window), w_(window) {
    setObjectName(QStringLiteral("QueryPage"));
    // Stored as a plain QObject pointer, the type of() asks the variant for before it casts back.
    window.setProperty(kPageProperty, QVariant::fromValue(static_cast<QObject*>(this)));
    CreateControls();
    // Edit > Cut and Clear act on the editor's whole text while it has the focus.
    window.addCutField(EditField2_);
    window.setQueryPage(this);
}

QueryPage::~QueryPage() {
    // Withdraws the page only if the window still names this one, so another page's registration
    // is left alone.
    if (w_.queryPage() == this) w_.setQueryPage(nullptr);
}

// Gives a window one page at most: a second call returns the first page. The window deletes it, so
// the caller must not.
QueryPage& QueryPage::make(TableBrowser& window) {
    if (QueryPage* page = of(window)) return *page;
    return *new QueryPage(window);
}

// A window without the property yields an empty variant, hence a null pointer, which qobject_cast
// passes on as null.
QueryPage* QueryPage::of(const TableBrowser& window) {
    return qobject_cast<QueryPage*>(window.property(kPageProperty).value<QObject*>());
}

// For callers that can't go on without the page; those that can ask of() and test for null.
QueryPage& QueryPage::in(const TableBrowser& window) {
    QueryPage* page = of(window);
    return *checked(page);
}

void QueryPage::CreateControls() {
    QWidget* query = w_.page(1);
    const Anchors TR = Anchors(AnchorT | AnchorR);
    const Anchors RB = Anchors(AnchorR | AnchorB);
    const Anchors LRB = Anchors(AnchorL | AnchorR | AnchorB);
    const Anchors LTR = Anchors(AnchorL | AnchorT | AnchorR);

    // The server tool strip, the favourites and history popups, the editor, the result list and
    // the status line.
    Canvas22_ = w_.make<Canvas>(query, "Canvas22", {15, 17, 28, 25}, AnchorLT);
    Canvas22_->setBackdrop(VARIABLES());
    Canvas22_->setToolTip(QStringLiteral("Show server side variables"));
    StaticText13_ = w_.label(query, "StaticText13", {6, 44, 50, 12}, AnchorLT, QStringLiteral("Variables"), 10);
    StaticText13_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Canvas23_ = w_.make<Canvas>(query, "Canvas23", {92, 17, 25, 25}, AnchorLT);
    Canvas23_->setBackdrop(optimize());
    Canvas23_->setToolTip(QStringLiteral("Optimize a table"));
    StaticText17_ = w_.label(query, "StaticText17", {65, 44, 91, 12}, AnchorLT, QStringLiteral("Table Performance"), 10);
    StaticText17_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    ChasingArrows2_ = w_.make<ProgressWheel>(query, "ChasingArrows2", {391, 17, 32, 32}, AnchorLT);
    // Stays hidden until showBusy() turns it on.
    ChasingArrows2_->hide();
    Canvas38_ = w_.make<Canvas>(query, "Canvas38", {619, 17, 25, 25}, TR);
    Canvas38_->setBackdrop(showprivileges());
    Canvas38_->setToolTip(QStringLiteral("Show the server's privileges"));
    // This button and its label StaticText20_ start hidden and are shown together by
    // showPrivilegesTool().
    Canvas38_->hide();
    StaticText20_ = w_.label(query, "StaticText20", {601, 44, 65, 12}, TR, QStringLiteral("Privileges"), 10);
    StaticText20_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    StaticText20_->hide();
    Canvas20_ = w_.make<Canvas>(query, "Canvas20", {696, 17, 25, 25}, TR);
    Canvas20_->setBackdrop(killprocess());
    Canvas20_->setToolTip(QStringLiteral("Kill the highlighted thread"));
    StaticText19_ = w_.label(query, "StaticText19", {678, 44, 65, 12}, TR, QStringLiteral("Kill Thread"), 10);
    StaticText19_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Canvas21_ = w_.make<Canvas>(query, "Canvas21", {774, 17, 28, 25}, TR);
    Canvas21_->setBackdrop(processes());
    Canvas21_->setToolTip(QStringLiteral("Show all threads to the server"));
    StaticText18_ = w_.label(query, "StaticText18", {750, 44, 80, 12}, TR, QStringLiteral("Show Threads"), 10);
    StaticText18_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // These four rows are fixed: 0 is the prompt, 1 saves, 2 opens the editor and 3 is the
    // separator. kFirstFavoriteRow and the row numbers used by the popup's handler and the
    // favourites window count on them, so a row added here has to be added there too.
    PopupMenu4_ = w_.popup(query, "PopupMenu4", {11, 60, 329, 20}, AnchorLT,
                           {QStringLiteral("Select query from favorites..."), QStringLiteral("Save query to favorites..."),
                            QStringLiteral("Edit favorites..."), QStringLiteral("-")});
    // The prompt keeps row 0, which the popup's handler ignores; recordqueryhistory() puts a new
    // statement at row 1, right behind it.
    PopupMenu5_ = w_.popup(query, "PopupMenu5", {352, 60, 487, 20}, LTR, {QStringLiteral("Select query from history...")});
    EditField2_ = w_.make<QTextEdit>(query, "EditField2", {0, 115, 851, 81}, LTR);
    EditField2_->setAcceptRichText(true);
    EditField2_->setFont(pixelFont(EditField2_->font(), 12));
    EditField2_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    EditField2_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    EditField2_->setLineWrapMode(QTextEdit::WidgetWidth);
    // Tab leaves the editor for the next control, so it can't be typed into a query.
    EditField2_->setTabChangesFocus(true);
    EditField2_->setAttribute(Qt::WA_MacShowFocusRect, false);
    {
        QPalette p = EditField2_->palette();
        p.setColor(QPalette::Text, QColor(0x51, 0x51, 0x51));
        p.setColor(QPalette::Base, QColor(0xFF, 0xFF, 0xFF));
        EditField2_->setPalette(p);
        // The palette colours text that has no colour of its own, while this sets the format for
        // what is typed next.
        EditField2_->setTextColor(QColor(0x51, 0x51, 0x51));
    }
    ListBox2_ = w_.make<ResultListbox>(query, "ListBox2", {0, 218, 850, 318}, AnchorAll);
    ListBox2_->setColumnCount(1);
    ListBox2_->setHasHeading(true);
    ListBox2_->setInitialValue(QStringLiteral(" \t \t \t \t \t"));
    listSettings(ListBox2_, 18, 11, Qt::ScrollBarAsNeeded, Qt::ScrollBarAsNeeded, QAbstractItemView::ExtendedSelection);
    StaticText4_ = w_.label(query, "StaticText4", {11, 543, 828, 29}, LRB, QStringLiteral("Last Error Message"), 11);
    StaticText4_->setFont(pixelFont(StaticText4_->font(), 11, true));
    StaticText4_->setWordWrap(true);

    // The footer and the bar under the editor.
    Canvas55_ = w_.footer(query, "Canvas55", {0, 578, 575, 24}, LRB, FooterBar);
    // The footer's parts join without a gap: 575 + 42 = 617, then 659 and 701, and 701 + 149 =
    // 850. Canvas55_ is held left and right and takes up a change of width; the others keep their
    // width and follow the right edge. A new width for one part means moving its neighbours.
    Canvas551_ = w_.footer(query, "Canvas551", {575, 578, 42, 24}, RB, FooterToggle);
    Canvas551_->text = QStringLiteral("0.00");
    Canvas551_->textsize = 10;
    Canvas552_ = w_.footer(query, "Canvas552", {617, 578, 42, 24}, RB, FooterButton, footerresizecolumns(),
                           QStringLiteral("Resize columns"));
    Canvas553_ = w_.footer(query, "Canvas553", {659, 578, 42, 24}, RB, FooterButton, footersummation(), QStringLiteral("Sum columns"));
    Canvas553_->text = QStringLiteral("0");
    Canvas554_ = w_.footer(query, "Canvas554", {701, 578, 149, 24}, RB, FooterBar);
    Canvas554_->text = QStringLiteral("Affected Rows");
    RunQuerybutton_ = w_.footer(query, "RunQuerybutton", {733, 195, 118, 24}, AnchorR, FooterButton);
    RunQuerybutton_->text = QStringLiteral("Run Query");
    // Fills the bar under the editor between the buttons on its left, which end at 32 + 110 = 142,
    // and those on its right, which begin at 142 + 423 = 565. Held at both sides, it is the part
    // that stretches with the window.
    Canvas56_ = w_.footer(query, "Canvas56", {142, 195, 423, 24}, Anchors(AnchorL | AnchorR), FooterSplitterUpDown);
    // The same 115 as the top of EditField2_, so the two numbers belong together when the editor
    // is placed elsewhere.
    Canvas56_->mintop = 115;
    Canvas56_->maxtop = 319;

    Canvas71_ = w_.make<Canvas>(query, "Canvas71", {189, 17, 25, 25}, AnchorLT);
    Canvas71_->setBackdrop(flush());
    StaticText30_ = w_.label(query, "StaticText30", {176, 44, 50, 12}, AnchorLT, QStringLiteral("Flush"), 10);
    StaticText30_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setTextColour(StaticText30_, 0x000000);

    // Its 30 pixels from y 85 end at 115, exactly where the editor begins.
    TabControlCanvas1_ = w_.make<TabControlCanvas>(query, "TabControlCanvas1", {0, 85, 850, 30}, LTR);
    TabControlCanvas1_->textfont = QStringLiteral("Tahoma");
    TabControlCanvas1_->textsize = 11;
    TabControlCanvas1_->CSVTitles = QStringLiteral("Tab 1,Tab 2,Tab 3");
    TabControlCanvas1_->tabheight = 20;

    Canvas39_ = w_.footer(query, "Canvas39", {0, 195, 32, 24}, AnchorLT, FooterButton, footeraddrecord(),
                          QStringLiteral("Add another custom query tab."));
    Canvas391_ = w_.footer(query, "Canvas391", {32, 195, 110, 24}, AnchorLT, FooterButton, nullptr,
                           QStringLiteral("Clear text from all tabs."));
    Canvas391_->text = QStringLiteral("Clear All");
    Canvas681_ = w_.footer(query, "Canvas681", {565, 195, 42, 24}, AnchorR, FooterButton, footerundo(), QStringLiteral("Back"));
    Canvas671_ = w_.footer(query, "Canvas671", {607, 195, 42, 24}, AnchorR, FooterButton, footerredo(), QStringLiteral("Forward"));
    Canvas661_ = w_.footer(query, "Canvas661", {649, 195, 42, 24}, AnchorR, FooterButton);
    Canvas661_->text = QStringLiteral("A");
    Canvas651_ = w_.footer(query, "Canvas651", {691, 195, 42, 24}, AnchorR, FooterButton);
    Canvas651_->text = QStringLiteral("A");
    // The larger letter tells this button from Canvas661_, which has the same caption.
    Canvas651_->textsize = 16;
}

// ---- What the frame, the set-up and the content page ask --------------------------------------------

void QueryPage::runQuery() { RunQuerybutton_->push(); }

// The button and its label change together, so neither is left standing without the other.
void QueryPage::showPrivilegesTool(bool shown) {
    Canvas38_->setVisible(shown);
    StaticText20_->setVisible(shown);
}

void QueryPage::loadlast20() {
    // Element 0 is no query and is skipped, and the popup has its prompt in row 0, so in a fresh
    // popup element 1 lands in row 1. The rows are appended without clearing, so a second call
    // would list them twice.
    for (qsizetype i = 1; i < Prefsmodule.last20queries.size(); ++i) PopupMenu5_->addItem(Prefsmodule.last20queries.at(i));
}

// In a fresh popup element 1 lands in row 4, behind the fixed rows. Nothing is cleared first, so a
// second call would repeat the names.
void QueryPage::loadqueryfavorites() {
    // A query favourite is its name, "|", its query text (a "|" inside the name stays in it).
    for (qsizetype i = 1; i < Prefsmodule.customqueryfavs.size(); ++i)
        PopupMenu4_->addItem(queryFavoriteName(Prefsmodule.customqueryfavs.at(i)));
}

// Replaces the editor's whole text, and with it the editor's own undo steps.
void QueryPage::placeQuery(const QString& text) { EditField2_->setPlainText(text); }

// Puts the name in front of the other favourites, which matches a favourite inserted at element 1
// of the stored list. The popup alone changes here, so the caller has to store the favourite
// itself. The smaller of the two numbers keeps the place valid in a popup with fewer than four
// rows.
void QueryPage::addFavorite(const QString& name) {
    PopupMenu4_->insertItem(std::min(kFirstFavoriteRow, PopupMenu4_->count()), name);
}

// A selection made by the program raises no activated signal, so the popup's handler does not run
// and the result list is not cleared.
void QueryPage::resetFavoritesPopup() { PopupMenu4_->setCurrentIndex(0); }

// ---- What the server tools and the exports ask ------------------------------------------------------

void QueryPage::onTool(ServerTool tool, std::function<void()> handler) {
    Canvas* button = nullptr;
    switch (tool) {
    case ServerTool::Variables: button = Canvas22_; break;
    case ServerTool::TablePerformance: button = Canvas23_; break;
    case ServerTool::Flush: button = Canvas71_; break;
    case ServerTool::Privileges: button = Canvas38_; break;
    case ServerTool::KillThread: button = Canvas20_; break;
    case ServerTool::ShowThreads: button = Canvas21_; break;
    }
    // A value that matches no case leaves the pointer null, and the call then does nothing.
    if (!button) return;
    button->MouseDown = [](int, int) { return true; };
    // The handler runs on release and is kept by the button, so whatever it captures must live as
    // long as the button does. Setting a handler for the same tool again replaces the earlier one.
    // It must not be empty, since calling an empty std::function throws.
    button->MouseUp = [handler = std::move(handler)](int, int) { handler(); };
}

void QueryPage::showBusy(bool busy) {
    ChasingArrows2_->setVisible(busy);
    // Paints at once instead of waiting for the event loop, which may not run again until the work
    // that follows is over.
    ChasingArrows2_->repaint();
}

// The list allows several selected rows; the topmost one counts. With no row selected the result
// is nullopt, which a caller can tell from a selected cell that is empty.
std::optional<QString> QueryPage::selectedResultCell(int column) const {
    for (int r = 0; r < ListBox2_->ListCount(); ++r)
        if (ListBox2_->Selected(r)) return ListBox2_->Cell(r, column);
    return std::nullopt;
}

const CellMatrix& QueryPage::resultCells() const { return ListBox2_->cells(); }

QStringList QueryPage::resultHeadings() const { return ListBox2_->Heading(); }

int QueryPage::resultRowCount() const { return ListBox2_->ListCount(); }

} // namespace varo
