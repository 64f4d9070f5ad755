// The content page's controls, made in their order of creation (a later control lies above an
// earlier one) through the window's layout, so that the window places, anchors, finds and opens
// them as its own; and what the frame and the connection set-up ask of the page.
#include "content/ui/contentpage.h"

#include "app/prefsmodule.h"
#include "app/ui/tablebrowsermenu.h"
#include "app/ui/resources.h"
#include "content/contentloader.h"
#include "content/ui/gridediting.h"
#include "controls/ui/footerbarcanvas.h"
#include "controls/ui/listboxcanvas.h"
#include "controls/ui/listboxcanvaseditcell.h"
#include "mainwindow/ui/pagelayout.h"
#include "mainwindow/ui/tablebrowser.h"
#include "platform/errors.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>

namespace varo {

using namespace pagelayout;

namespace {

// The constructor stores the page on the window under this key and of reads it back, so both must
// use the same string.
const char* const kPageProperty = "varoContentPage";

// Preference texts are matched with this, so "show all" in the preferences still finds the "Show
// All" button.
bool sameText(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// The comparators of a search row, in their order; "-" is a separator line.
const QStringList& comparators() {
    // Built on the first call and shared by reference afterwards. "=" has to stay first:
    // showRestoredQuery falls back to index 0 when a stored comparator is not in the popup.
    static const QStringList list{QStringLiteral("="), QStringLiteral("<>"), QStringLiteral(">"), QStringLiteral(">="),
                                  QStringLiteral("<"), QStringLiteral("<="), QStringLiteral("contains"),
                                  QStringLiteral("does not contain"), QStringLiteral("starts with"),
                                  QStringLiteral("ends with"), QStringLiteral("-"), QStringLiteral("is empty"),
                                  QStringLiteral("is non empty")};
    return list;
}

void textField(QLineEdit* e, int size, bool border) {
    e->setFont(pixelFont(e->font(), size));
    e->setFrame(border);
    // Turns off the focus ring that macOS draws around a field; the attribute has no effect on
    // other platforms.
    e->setAttribute(Qt::WA_MacShowFocusRect, false);
}

void pushButton(QPushButton* b, const QString& caption, int size) {
    b->setText(caption);
    b->setFont(pixelFont(b->font(), size));
    // Neither flag is left on, so no button claims the Return key for itself; windowOpening picks
    // the default button from the preferences.
    b->setAutoDefault(false);
    b->setDefault(false);
}

// Hands its argument back so that making and setting up a bar fit in one expression. The range of
// 0 to 100 is a starting value: resetScrollRange later derives the vertical maximum from the row
// count, and resetColumnScroll sets the horizontal one to the column count minus one.
QScrollBar* scrollBar(QScrollBar* bar) {
    bar->setRange(0, 100);
    bar->setSingleStep(1);
    bar->setPageStep(20);
    bar->setTracking(true);
    bar->setValue(0);
    return bar;
}


} // namespace

// The window is the QObject parent and so owns the page. Construction makes the controls but
// connects none of the page's button actions; attachContentPage does that afterwards, once per
// page.
ContentPage::ContentPage(TableBrowser& window) : QObject(&window), w_(window) {
    setObjectName(QStringLiteral("ContentPage"));
    // Stored as a plain QObject pointer because of asks the property for exactly that type; a
    // QVariant holding another pointer type might not convert back.
    window.setProperty(kPageProperty, QVariant::fromValue(static_cast<QObject*>(this)));
    contentloader_ = new ContentLoader(this);
    // Has to come before the field registrations below, which pass on EditField3_ and EditField4_
    // as made here. The window is told of the page last, when its controls exist.
    CreateControls();
    // The search value fields are the ones Edit > Cut and Clear act on; the row-range fields
    // end that when they lose the focus.
    EditField1_.bind([&window](QLineEdit* e) { window.addCutField(e); });
    window.addFocusEndingField(EditField3_);
    window.addFocusEndingField(EditField4_);
    window.setContentPage(this);
}

ContentPage::~ContentPage() {
    // The window's pointer is cleared only while it still names this page, so a different page set
    // in the meantime keeps its place.
    if (w_.contentPage() == this) w_.setContentPage(nullptr);
}

// Can be called repeatedly: a window that already has a page gets that one back, which
// attachContentPage relies on. The caller must not delete the result, since the window owns it.
ContentPage& ContentPage::make(TableBrowser& window) {
    if (ContentPage* page = of(window)) return *page;
    return *new ContentPage(window);
}

ContentPage* ContentPage::of(const TableBrowser& window) {
    // A window without a page has no such property; the invalid QVariant then yields a null
    // pointer, and the cast passes null on to the caller.
    return qobject_cast<ContentPage*>(window.property(kPageProperty).value<QObject*>());
}

// For callers that count on a page being there: it gives a reference, passing the pointer through
// checked first, where of leaves the null test to the caller.
ContentPage& ContentPage::in(const TableBrowser& window) {
    ContentPage* page = of(window);
    return *checked(page);
}

ContentlistboxThreadRB* ContentPage::CLPreemptiveTask() const { return contentloader_->CLPreemptiveTask(); }

CONTENTCOMPLETIONTIMER* ContentPage::CLTaskTimer() const { return contentloader_->CLTaskTimer(); }

// True means that the caller may go on. Without an editing object nothing is written and the
// answer is still true, so a window with no editing attached is not kept from closing.
bool ContentPage::updaterecord(qint32 row) {
    ContentGridEditing* editing = ContentGridEditing::of(w_);
    return editing ? editing->updaterecord(row) : true;
}

void ContentPage::CreateControls() {
    QWidget* content = w_.page(0);
    const Anchors RB = Anchors(AnchorR | AnchorB);
    const Anchors LRB = Anchors(AnchorL | AnchorR | AnchorB);

    // Content page: the table chooser, the first search row and the search buttons.
    PopupMenu1_ = w_.popup(content, "PopupMenu1", {13, 18, 191, 18}, AnchorLT, {QStringLiteral("Table Name")});
    // The controls of a search row live in arrays that share one index, and this row is element 0
    // in each of them. searchRows and showRestoredQuery pair field, comparator, value and
    // conjunction by that index, so the arrays must stay in step.
    PopupMenu2_.setElementZero(w_.popup(content, "PopupMenu2", {48, 41, 156, 18}, AnchorLT, {QStringLiteral("Fieldname")}));
    PopupMenu3_.setElementZero(w_.popup(content, "PopupMenu3", {211, 41, 121, 18}, AnchorLT, comparators()));
    PushButton1_ = w_.make<QPushButton>(content, "PushButton1", {616, 41, 80, 20}, AnchorLT);
    pushButton(PushButton1_, QStringLiteral("Search"), 11);
    {
        auto* minus = w_.make<Canvas>(content, "subtractparam", {568, 42, 16, 17}, AnchorLT);
        minus->setBackdrop(subtractparameter());
        subtractparam_.setElementZero(minus);
        auto* plus = w_.make<Canvas>(content, "addparam", {591, 42, 16, 17}, AnchorLT);
        plus->setBackdrop(addparameter());
        addparam_.setElementZero(plus);
        QLabel* andor = w_.label(content, "conjunction", {13, 41, 27, 19}, AnchorLT, QStringLiteral("AND"), 12);
        // The first row has no row before it to be joined to, so its conjunction stays out of
        // sight. It still exists as element 0, which keeps the indexes of the later rows aligned.
        andor->hide();
        conjunction_.setElementZero(andor);
    }
    PushButton3_ = w_.make<QPushButton>(content, "PushButton3", {702, 41, 75, 20}, AnchorLT);
    pushButton(PushButton3_, QStringLiteral("Show All"), 11);
    {
        auto* values = w_.make<Canvas>(content, "parampopup", {542, 41, 19, 19}, AnchorLT);
        values->setBackdrop(comboboxpopup());
        parampopup_.setElementZero(values);
    }
    // The caption is a starting value that showAutoLoading replaces with the limit in force. Code
    // must therefore recognise this button by its pointer and not by its text.
    PushButton5_ = w_.make<QPushButton>(content, "PushButton5", {702, 68, 75, 20}, AnchorLT);
    pushButton(PushButton5_, QStringLiteral("Last 1000"), 11);


    // Content page: the grid and its edit cell, scroll bars and corner pieces, the busy wheel, the
    // auto-load notice and the row-range strip.
    Contentlistbox_ = w_.make<listboxcanvasClass>(content, "Contentlistbox", {0, 100, 836, 435}, AnchorAll);
    Contentlistbox_->setcontentpagelayout();
    w_.setWindowRect(Contentlistbox_, {0, 100, 836, 435});
    Contentlistbox_->change()->elipsiswidth = 15;
    Contentlistbox_->setFocusPolicy(Qt::StrongFocus);
    Contentlistbox_->setAttribute(Qt::WA_MacShowFocusRect, false);
    // -1 stands for no row or column being edited. enableMenuItems tests the row against it, and
    // commitPendingRow returns to it after a write.
    Contentlistbox_->seteditrow(-1);
    Contentlistbox_->seteditcolumn(-1);
    Contentlistbox_->change()->focusrow = -1;
    listbox1editcell_ = w_.make<listboxcanvaseditcell>(Contentlistbox_, "listbox1editcell", {11, 110, 80, 18}, AnchorLT);
    listbox1editcell_->setcontentpagelayout();
    w_.setWindowRect(listbox1editcell_, {11, 110, 80, 18});
    listbox1editcell_->homeleft = 46;
    listbox1editcell_->hometop = 143;
    // Being hidden is also the sign that no cell is being edited: enableMenuItems offers the
    // revert of a cell only while this control is not hidden.
    listbox1editcell_->hide();
    // The grid and its edit cell know each other from the start, so the grid can edit before any
    // handler is attached; it can paint once it holds its scroll bars and the window's inactive
    // flag, just below.
    Contentlistbox_->activecell = listbox1editcell_;
    listbox1editcell_->parentlistbox = Contentlistbox_;

    // The pieces around the grid meet by their numbers: the corner piece covers y 100 to 117, this
    // bar runs from 117 for 417 pixels to 534, and Rectangle1 begins at 534. The bar starts at x
    // 835 while the grid ends at 836, so they share one pixel column, in which the bar, made
    // later, lies on top. Moving one piece means moving its neighbours.
    ScrollBar1_ = scrollBar(w_.make<QScrollBar>(content, "ScrollBar1", {835, 117, 16, 417}, Anchors(AnchorT | AnchorR | AnchorB)));
    ScrollBar1_->setOrientation(Qt::Vertical);
    ScrollBar2_ = scrollBar(w_.make<QScrollBar>(content, "ScrollBar2", {0, 534, 836, 16}, Anchors(AnchorL | AnchorR | AnchorB)));
    ScrollBar2_->setOrientation(Qt::Horizontal);
    Contentlistbox_->setwindowparts(ScrollBar1_, ScrollBar2_, w_.inactiveflag());
    Rectangle1_ = w_.make<Rectangle>(content, "Rectangle1", {835, 534, 16, 16}, Anchors(AnchorR | AnchorB));
    fill(Rectangle1_, 0xF1F1F1, 1, 0xC8C8C8);
    ProgressWheel1_ = w_.make<ProgressWheel>(content, "ProgressWheel1", {574, 63, 32, 32}, AnchorLT);
    // Comes into view through showBusy, or through enableLoadControls, which shows it while the
    // load buttons are disabled.
    ProgressWheel1_->hide();
    StaticText24_ = w_.label(content, "StaticText24", {243, 21, 318, 12}, AnchorLT, QStringLiteral("Limiting Found Set to ..."), 9);
    StaticText24_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setTextColour(StaticText24_, 0x666666);
    StaticText24_->hide();
    RoundRectangle1_ = w_.make<RoundRectangle>(content, "RoundRectangle1", {48, 65, 513, 31}, AnchorLT);
    fill(RoundRectangle1_, 0xEBEBEB, 1, 0x78788A);
    RoundRectangle1_->OvalWidth = 16;
    RoundRectangle1_->OvalHeight = 16;
    // Rectangles of nested controls count from the same origin as those of their parents. This
    // label at 75,71 lies 27 pixels right and 6 down inside the strip at 48,65; taken as relative
    // to the strip, a top of 71 would fall below its height of 31.
    StaticText1_ = w_.label(RoundRectangle1_, "StaticText1", {75, 71, 128, 19}, AnchorLT, QStringLiteral("Limit returned row count:"), 10);
    StaticText1_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);  // level with the fields beside it
    setTextColour(StaticText1_, 0x505050);
    EditField3_ = w_.make<QLineEdit>(RoundRectangle1_, "EditField3", {204, 71, 80, 19}, AnchorLT);
    textField(EditField3_, 12, true);
    // A starting row count. Search and Show All empty this field and the next, while a last-N load
    // writes back the range it asked for.
    EditField3_->setText(QStringLiteral("1000"));
    StaticText2_ = w_.label(RoundRectangle1_, "StaticText2", {290, 72, 55, 17}, AnchorLT, QStringLiteral("Starting at:"), 10);
    StaticText2_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setTextColour(StaticText2_, 0x505050);
    EditField4_ = w_.make<QLineEdit>(RoundRectangle1_, "EditField4", {345, 71, 80, 19}, AnchorLT);
    textField(EditField4_, 12, true);
    Pushbutton6_ = w_.make<QPushButton>(RoundRectangle1_, "Pushbutton6", {482, 70, 60, 20}, AnchorLT);
    pushButton(Pushbutton6_, QStringLiteral("Get"), 11);
    // The arrows only rewrite the start value in EditField4_, worked out from both range fields;
    // no rows are loaded until Get is pressed.
    LittleArrows1_ = w_.make<UpDownArrows>(RoundRectangle1_, "LittleArrows1", {435, 70, 13, 22}, AnchorLT);
    Canvas43_ = w_.make<Canvas>(content, "Canvas43", {835, 100, 16, 17}, Anchors(AnchorT | AnchorR));
    Canvas43_->setBackdrop(cornerrect());
    StaticText27_ = w_.label(content, "StaticText27", {620, 70, 75, 12}, AnchorLT, QStringLiteral("Drawing Speed"), 9);
    StaticText27_->hide();

    // The first search row's value field.
    {
        auto* value = w_.make<QLineEdit>(content, "EditField1", {340, 41, 203, 19}, AnchorLT);
        textField(value, 11, true);
        EditField1_.setElementZero(value);
    }

    // The content page's status line and the first items of its footer bar.
    Rectangle2_ = w_.make<Rectangle>(content, "Rectangle2", {-1, 549, 851, 28}, Anchors(AnchorL | AnchorR | AnchorB));
    fill(Rectangle2_, 0xDEDEDE, 1, 0xA2A2A2);
    // The label also serves as the store of the statement: the clipboard, special-query and
    // favorites commands read its text back. Whatever is written here is what they pass on, so a
    // full statement must not be shortened for display.
    qstringstatic_ = w_.label(Rectangle2_, "qstringstatic", {7, 551, 835, 24}, Anchors(AnchorL | AnchorR | AnchorB), QStringLiteral("..."), 9);
    qstringstatic_->setWordWrap(true);
    qstringstatic_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The footer items join without gaps, each starting where its left neighbour ends: this one
    // covers 0 to 52 and Canvas53 begins at 52. A changed width shifts everything beside it.
    Canvas52_ = w_.footer(content, "Canvas52", {0, 577, 52, 24}, Anchors(AnchorL | AnchorB), FooterButton, footerrefresh(),
                      QStringLiteral("Refresh last query."));
    Canvas53_ = w_.footer(content, "Canvas53", {52, 577, 139, 24}, Anchors(AnchorL | AnchorB), FooterBar);
    // Carries the row count: "Rows" when no table is loaded, "..." while a load runs, and the
    // counted text once the rows are in.
    StaticText3_ = w_.label(Canvas53_, "StaticText3", {64, 580, 115, 20}, Anchors(AnchorL | AnchorB), QStringLiteral("Rows"), 10);
    StaticText3_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);  // in the middle of its footer bar
    Canvas531_ = w_.footer(content, "Canvas531", {191, 577, 179, 24}, Anchors(AnchorL | AnchorB), FooterPopup, nullptr,
                       QStringLiteral("Set displayed text encoding"));
    // A picked name is looked up with encodingByName, and a choice unknown there is dropped
    // without a message. An entry added or respelt here must be known to that function as well.
    Canvas531_->popupitems = QStringLiteral(
        "UTF8,-,Win Arabic,Win Baltic Rim,Win Cyrillic,Win Greek,Win Latin 1,Win Latin 2,Win Vietnamese,-,K018-R,-,"
        "Shift-JIS,-,ISO Arabic,ISO Cyrillic,ISO Greek,ISO Hebrew,ISO Latin 1,ISO Latin 2");
    Canvas531_->listindex = 0;
    // The text, not the index, is what the rest of the page reads: encodingName returns it, each
    // load passes it on, and attachContentPage derives the grid's first encoding from it. Index
    // and text must be changed together.
    Canvas531_->text = QStringLiteral("UTF8");
    Canvas522_ = w_.footer(content, "Canvas522", {402, 577, 32, 24}, Anchors(AnchorL | AnchorB), FooterButton,
                       footershowallcols(), QStringLiteral("Show all columns"));
    Canvas521_ = w_.footer(content, "Canvas521", {370, 577, 32, 24}, Anchors(AnchorL | AnchorB), FooterButton,
                       footerlimitcols(), QStringLiteral("Limit columns for recordset"));
    Canvas5216_ = w_.footer(content, "Canvas5216", {434, 577, 32, 24}, Anchors(AnchorL | AnchorB), FooterButton, footersort());
    Canvas5215_ = w_.footer(content, "Canvas5215", {466, 577, 32, 24}, Anchors(AnchorL | AnchorB), FooterButton,
                        footerglobal(), QStringLiteral("Set global value"));
    Canvas5214_ = w_.footer(content, "Canvas5214", {581, 577, 32, 24}, Anchors(AnchorR | AnchorB), FooterButton,
                        footerclipboard(), QStringLiteral("Copy selected cells.  Use click and drag to select cells."));
    Canvas5211_ = w_.footer(content, "Canvas5211", {818, 577, 32, 24}, Anchors(AnchorR | AnchorB), FooterButton,
                        footeraddrecord(), QStringLiteral("Add a record."));
    Canvas5222_ = w_.footer(content, "Canvas5222", {786, 577, 32, 24}, Anchors(AnchorR | AnchorB), FooterButton,
                        footerdeleterecord(), QStringLiteral("Delete selected records."));
    Canvas5212_ = w_.footer(content, "Canvas5212", {754, 577, 32, 24}, Anchors(AnchorR | AnchorB), FooterButton,
                        footeremptytable(), QStringLiteral("Delete all records from the showing table."));
    Canvas5223_ = w_.footer(content, "Canvas5223", {722, 577, 32, 24}, Anchors(AnchorR | AnchorB), FooterButton,
                        footerduplicate(), QStringLiteral("Duplicate a record."));


    // The one footer item held at both left and right, so it takes up the change when the window
    // gets wider. At the starting size it fills 498 to 581, between the items that keep to the
    // left and those that keep to the right.
    Canvas5311_ = w_.footer(content, "Canvas5311", {498, 577, 83, 24}, LRB, FooterBar, nullptr, QStringLiteral("Set displayed text encoding"));
    Canvas5311_->listindex = 0;
    Canvas53111_ = w_.footer(content, "Canvas53111", {645, 577, 32, 24}, RB, FooterButton, footeraverage(),
                         QStringLiteral("Average numerical columns"));
    Canvas53111_->listindex = 0;
    Canvas5224_ = w_.footer(content, "Canvas5224", {613, 577, 32, 24}, RB, FooterButton, footersummation(),
                        QStringLiteral("Sum numeric columns."));


    Canvas531111_ = w_.footer(content, "Canvas531111", {677, 577, 45, 24}, RB, FooterBar, nullptr, QStringLiteral("Set displayed text encoding"));
    Canvas531111_->listindex = 0;
}

// ---- The frame's events ----------------------------------------------------------------------------

void ContentPage::windowOpening() {
    // The default content button: the one the Return key presses on the content page.
    const QString button = Prefsmodule.defaultcontentbutton;
    // Stays null when the preference matches none of the names, and the default button is then
    // left as it was. "Last XXX" is a fixed name for PushButton5_, whose caption varies with the
    // limit.
    QPushButton* chosen = nullptr;
    if (sameText(button, QStringLiteral("Search"))) chosen = PushButton1_;
    else if (sameText(button, QStringLiteral("Show All"))) chosen = PushButton3_;
    else if (sameText(button, QStringLiteral("Last XXX"))) chosen = PushButton5_;
    if (chosen) w_.setdefaultbutton(chosen);

    // The default comparator of the first search row; without a match "=" stays.
    if (!Prefsmodule.defaultcomparator.isEmpty()) {
        QComboBox* comparator = present(PopupMenu3_(0));
        for (int i = 0; i < comparator->count(); ++i) {
            // The first match wins and case is ignored: a preference of "Contains" selects
            // "contains", which is entry 6 of the list counted from 0.
            if (sameText(comparator->itemText(i), Prefsmodule.defaultcomparator)) {
                comparator->setCurrentIndex(i);
                break;
            }
        }
    }
}

bool ContentPage::windowClosing() {
    // False tells the window not to close, because the edited row could not be written. This comes
    // before the load is given up, so a refused close leaves a running load undisturbed. A row
    // without edits is not written at all.
    if (Contentlistbox_->data().recordwasedited && !updaterecord(Contentlistbox_->editrow())) return false;
    // A content load still running ends on its own; its rows are never delivered to this window.
    contentloader_->forget();
    return true;
}

void ContentPage::windowDeactivated() {
    // update queues a repaint for the event loop. The grid needs one only while its page is the
    // one showing.
    if (w_.currentPage() == 0) Contentlistbox_->update();
    // The search rows' value buttons show the inactive look.
    for (Canvas* c : parampopup_.elements())
        if (c) c->update();
}

// The point is in window coordinates, as is the rectangle it is tested against. On other pages the
// answer is false even for a point that would lie over the grid.
bool ContentPage::keepsPopupsAt(QPoint at) const {
    // The value-list popup belongs to a cell of the grid.
    return w_.currentPage() == 0 && w_.windowRect(Contentlistbox_).contains(at);
}

void ContentPage::enableMenuItems() {
    auto enable = [this](const QString& name, bool on) {
        // A command needs both its condition and a registered handler to be enabled, and a name
        // the menu does not hold is passed over.
        if (QAction* item = TableBrowserMenu::instance()->item(name)) item->setEnabled(on && w_.hasMenuHandler(name));
    };
    // Leaves before touching any item, so the state set for another page's commands is not
    // overwritten from here.
    if (w_.currentPage() != 0) return;
    // isHidden reports the cell's own state, where isVisible would also be false whenever a parent
    // is out of sight.
    enable(QStringLiteral("EditRevertCurrentCell"), Contentlistbox_->activecell && !Contentlistbox_->activecell->isHidden());
    enable(QStringLiteral("EditRevertCurrentRow"), Contentlistbox_->editrow() != -1);
    // Unlike the two revert commands above, these are only ever switched on here; with an empty
    // query line their state is left as it was found.
    if (!qstringstatic_->text().isEmpty()) {
        enable(QStringLiteral("FileSaveContentQuerytoclipboard"), true);
        enable(QStringLiteral("FilePlaceContentQueryIntoSpecialQuery"), true);
    }
}

// ---- The set-up after connecting -------------------------------------------------------------------

void ContentPage::showBusy(bool shown) {
    ProgressWheel1_->setVisible(shown);
    // repaint draws at once, where update would wait for the event loop, so the wheel changes on
    // screen even if the caller goes straight on to work that blocks the thread.
    ProgressWheel1_->repaint();
}

void ContentPage::paintBusy() { ProgressWheel1_->repaint(); }

void ContentPage::listTables(const QStringList& tables) {
    {
        // The chooser's change handling runs once, below, as for a user's choice; the rebuild
        // itself must not trigger it on every row.
        const QSignalBlocker chooserQuiet(PopupMenu1_);
        listNames(PopupMenu1_, QStringLiteral("Table Name"), tables);
        // With no tables the function ends here, so neither the grid nor the search rows are
        // reset.
        if (tables.isEmpty()) return;
        // Entry 0 is the "Table Name" heading, so no table is chosen after the list has been
        // rebuilt.
        PopupMenu1_->setCurrentIndex(0);
    }
    resetForTable();
}

void ContentPage::addTable(const QString& table) { addName(PopupMenu1_, QStringLiteral("Table Name"), table); }

QStringList ContentPage::tableNames() const {
    QStringList names;
    // Starts at 1 to leave out the "Table Name" heading; a chooser holding nothing else gives an
    // empty list.
    for (int i = 1; i < PopupMenu1_->count(); ++i) names << PopupMenu1_->itemText(i);
    return names;
}

// Drops the position without writing a pending edit or clearing the focus row. A caller that must
// keep the edit has to call commitPendingRow first.
void ContentPage::forgetEditPosition() {
    Contentlistbox_->seteditrow(-1);
    Contentlistbox_->seteditcolumn(-1);
}

// The old database's rows go first, then the positions that pointed into them. Nothing is written
// back here, so a pending row has to be dealt with before the call.
void ContentPage::databaseSwitched() {
    resetForTable();
    listboxcanvasClass& g = *Contentlistbox_;
    g.seteditrow(-1);
    g.seteditcolumn(-1);
    g.change()->focusrow = -1;
}

void ContentPage::showAutoLoading(const QString& limit) {
    // A limit of "1000" gives "Auto-loading (up to 1000 records)" here and "Last 1000" on the
    // button, so notice and button name the same number.
    StaticText24_->setText(QStringLiteral("Auto-loading (up to ") + limit + QStringLiteral(" records)"));
    StaticText24_->show();
    PushButton5_->setText(QStringLiteral("Last ") + limit);
}

void ContentPage::chooseEncoding(const QString& name) {
    FooterBarCanvas& popup = *Canvas531_;
    // The search below runs over popuplist, so the popup's opening event is run first if it has
    // not been yet.
    if (!popup.isOpened()) popup.Event_Open();
    for (int i = 0; i < popup.popuplist.size(); ++i) {
        // A name that is not in the list leaves the popup as it was. This sets only the popup: the
        // grid's own encoding changes through Canvas531_ReceivedPopupSelection.
        if (popup.popuplist.at(i).compare(name, Qt::CaseInsensitive) == 0) {
            popup.listindex = i;
            popup.text = popup.popuplist.at(i);
            popup.update();
            break;
        }
    }
}

QString ContentPage::encodingName() const { return Canvas531_->text; }

void ContentPage::resetForTable() {
    listboxcanvasClass& g = *Contentlistbox_;
    // This also wipes the "danger" mark of a changed table structure. PopupMenu1_Change can afford
    // that because it reads the chosen table's fields afresh afterwards; a reset that keeps the
    // same table would lose the reminder to do so.
    g.change()->lastwhere.clear();
    g.change()->limitingfields = false;
    // The button's pressed look mirrors limitingfields, so the two are reset together.
    Canvas521_->setPressed(false);
    g.deleteallrows();
    clearallsearchrows();
}

} // namespace varo
