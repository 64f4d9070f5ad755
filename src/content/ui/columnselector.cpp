/*
 * Lets the user choose which grid columns are drawn and in what order. Canvas521_action sets
 * Module1::pwindow, gets the single chooser through instance and hands it the grid; the
 * constructor has by then filled the list from the field schema in Open. Dragging a row moves the
 * grid's column at once, which keeps list row n and grid column n the same field, while the boxes
 * reach the fields' hide flags only in PushButton1_Action. A press on a row goes to CellClick
 * first, which records clickedrow for a later drag and refuses key rows. Canvas522_action undoes
 * the hiding.
 */
#include "content/ui/columnselector.h"
#include "content/ui/contentpage.h"

#include "app/ui/module1.h"
#include "content/ui/gridediting.h"
#include "controls/ui/footerbarcanvas.h"
#include "controls/ui/listboxcanvas.h"
#include "mainwindow/ui/tablebrowser.h"
#include "platform/errors.h"
#include "platform/ui/interfacelook.h"
#include "platform/ui/messagebox.h"

#include <QApplication>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyledItemDelegate>

#include <algorithm>

namespace varo {

namespace {

// Column numbers of a list row. The last two are hidden, but their cells still carry the field's
// type and the key mark.
constexpr int kShow = 0;
constexpr int kName = 1;
constexpr int kType = 2;
constexpr int kPrimary = 3;

const QString kPrimaryMark = QStringLiteral("primary");

// Row looks that depend on where a row stands, not on which field it is, so they are worked out
// as each cell is painted: every second row on the green bar, and a "serial" name in the first
// row greyed.
class RowPainter : public QStyledItemDelegate {
public:
    RowPainter(QColor greenbar, QObject* parent) : QStyledItemDelegate(parent), greenbar_(greenbar) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(18);
        return size;
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.row() % 2 == 0) option->backgroundBrush = greenbar_;
        if (index.row() == 0 && index.column() == kName &&
            index.data().toString().compare(QLatin1String("serial"), Qt::CaseInsensitive) == 0)
            option->palette.setColor(QPalette::Text, QColor(120, 120, 120));
    }

private:
    QColor greenbar_;
};

// A canvas that draws nothing: only its release is reported, wherever the pointer then is.
class ClickArea : public QWidget {
public:
    ClickArea(QWidget* parent, std::function<void()> released) : QWidget(parent), released_(std::move(released)) {}

protected:
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override {
        event->accept();
        if (released_) released_();
    }

private:
    std::function<void()> released_;
};

// The pointer clears itself once the closed dialog is destroyed, so instance does not hand out a
// dangling one.
QPointer<ColumnSelector>& theChooser() {
    static QPointer<ColumnSelector> chooser;
    return chooser;
}

QFont pixelFont(const QFont& base, int pixels) {
    QFont f = base;
    f.setPixelSize(pixels);
    return f;
}

} // namespace

// ---- The list --------------------------------------------------------------------------------------

ColumnSelectorList::ColumnSelectorList(QWidget* parent) : QTreeWidget(parent) {
    setColumnCount(4);
    setHeaderLabels({QStringLiteral("Show"), QStringLiteral("Column"), QString(), QString()});
    hideColumn(kType);
    hideColumn(kPrimary);
    setRootIsDecorated(false);
    setIndentation(0);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    // Row order stands for column order, so the list must not sort itself.
    setSortingEnabled(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::InternalMove);
    setDefaultDropAction(Qt::MoveAction);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QHeaderView* h = header();
    h->setSectionsMovable(false);
    h->setSectionsClickable(false);
    h->setStretchLastSection(false);
    h->setSectionResizeMode(kShow, QHeaderView::Fixed);
    h->resizeSection(kShow, 45);
    h->setSectionResizeMode(kName, QHeaderView::Stretch);
    setFont(pixelFont(QApplication::font(), 11));
}

// Sets refused_ on a claimed press, so that the moves and the release that follow are swallowed
// too. A press outside the rows, or with no handler set, stays with the list.
bool ColumnSelectorList::claimed(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    const QModelIndex index = indexAt(at);
    if (!index.isValid() || !CellClick) return false;
    const QRect cell = visualRect(index);
    if (!CellClick(index.row(), index.column(), at.x() - cell.left(), at.y() - cell.top())) return false;
    refused_ = true;
    event->accept();
    return true;
}

void ColumnSelectorList::mousePressEvent(QMouseEvent* event) {
    refused_ = false;
    if (!claimed(event)) QTreeWidget::mousePressEvent(event);
}

void ColumnSelectorList::mouseMoveEvent(QMouseEvent* event) {
    // A claimed press starts no drag and no selection.
    if (refused_) {
        event->accept();
        return;
    }
    QTreeWidget::mouseMoveEvent(event);
}

void ColumnSelectorList::mouseReleaseEvent(QMouseEvent* event) {
    if (refused_) {
        refused_ = false;
        event->accept();
        return;
    }
    QTreeWidget::mouseReleaseEvent(event);
}

void ColumnSelectorList::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double click is a click as well; the list's own double click would
    // toggle a box the handler has refused.
    if (!claimed(event)) QTreeWidget::mouseDoubleClickEvent(event);
}

void ColumnSelectorList::dropEvent(QDropEvent* event) {
    if (event->source() != this) {
        event->ignore();
        return;
    }
    const QTreeWidgetItem* dragged = currentItem();
    const int from = dragged ? indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(dragged)) : -1;
    const QModelIndex over = indexAt(event->position().toPoint());
    // before is the gap the row goes into, counted in the list as it still stands. A drop on empty
    // space below the rows means the end.
    int before = rowcount();
    if (over.isValid()) {
        switch (dropIndicatorPosition()) {
        case QAbstractItemView::BelowItem: before = over.row() + 1; break;
        case QAbstractItemView::OnViewport: before = rowcount(); break;
        default: before = over.row(); break;
        }
    }
    // The row is moved here and not by the drag, so the drag must not remove it afterwards.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    // The base handler is not called, so the end of the drag state and of scrolling is brought
    // about here.
    stopAutoScroll();
    setState(NoState);
    viewport()->update();
    // Taking the row out shifts the later ones up by one. Among rows A B C D, dropping B (1) below
    // C gives before 3 and position 2, so A C B D; dropping D (3) above B gives 1 unchanged.
    if (from >= 0) droprow(from, before > from ? before - 1 : before);
}

void ColumnSelectorList::droprow(int from, int newPosition) {
    if (from < 0 || from >= rowcount()) return;
    newPosition = std::clamp(newPosition, 0, rowcount() - 1);
    // The handler is asked before the list changes, also for a row dropped on its own place, so a
    // refused move leaves the list in its old order.
    if (DragReorderRows && DragReorderRows(newPosition, -1)) return;
    if (from == newPosition) return;
    // The item keeps its texts and box as it is taken out and put back, and the list owns it again
    // after the insert. Taking it out can make another row current, so it is made current again.
    QTreeWidgetItem* item = takeTopLevelItem(from);
    insertTopLevelItem(newPosition, item);
    setCurrentItem(item);
}

// ---- The window ------------------------------------------------------------------------------------

ColumnSelector::ColumnSelector(TableBrowser& window) : QDialog(&window), parentwindow_(window) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Choose Columns"));
    setModal(true);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    resize(261, 379);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);

    ListBox1 = new ColumnSelectorList(this);
    ListBox1->setItemDelegate(new RowPainter(QColor::fromRgb(kGreenBarFill), ListBox1));
    ListBox1->CellClick = [this](int row, int column, int x, int y) { return ListBox1_CellClick(row, column, x, y); };
    ListBox1->DragReorderRows = [this](int position, int parent) { return ListBox1_DragReorderRows(position, parent); };
    Canvas1 = new ClickArea(this, [this] { Canvas1_MouseUp(); });
    Canvas2 = new ClickArea(this, [this] { Canvas2_MouseUp(); });
    PushButton2 = new QPushButton(QStringLiteral("Cancel"), this);
    PushButton2->setFont(pixelFont(PushButton2->font(), 12));
    PushButton2->setAutoDefault(false);
    PushButton1 = new QPushButton(QStringLiteral("Okay"), this);
    PushButton1->setFont(pixelFont(PushButton1->font(), 12));
    PushButton1->setDefault(true);
    Canvas1->setGeometry(9, 348, 24, 26);
    Canvas2->setGeometry(38, 348, 24, 26);
    // The child widgets exist only now, so this first layout is called by hand, with no event for
    // the base class.
    resizeEvent(nullptr);
    ListBox1->setFocus();

    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
    connect(PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Action(); });
    // The footer button stands pressed while a choice is in force, however the chooser closes:
    // the click that opened it let the button go long before.
    connect(this, &QDialog::finished, this, [this] {
        // A grid that is gone counts as no choice. PushButton1_Action sets limitingfields before
        // it accepts, so the new value is already in place here; a cancel finds the earlier one.
        if (!ContentPage::in(parentwindow_).Canvas521()) return;
        ContentPage::in(parentwindow_).Canvas521()->setPressed(parentlistbox && parentlistbox->data().limitingfields);
    });
    // Runs before parentlistbox is set, which is why Open takes its grid from the content page.
    Open();
}

ColumnSelector* ColumnSelector::instance() {
    auto* window = Module1::pwindowAs<TableBrowser>();
    QPointer<ColumnSelector>& chooser = theChooser();
    // A chooser is reused only for the window it was made for, with its list as it stands; Open
    // does not run again.
    if (chooser && window && &chooser->parentwindow_ == window) return chooser;
    if (!window) throw NilObjectException("no main window for the column chooser");
    // A chooser for another window is cancelled first, which also lets its finished handler settle
    // that window's footer button.
    if (chooser) chooser->reject();
    chooser = new ColumnSelector(*window);
    return chooser;
}

TableBrowser* ColumnSelector::parentwindow() const { return &parentwindow_; }

bool ColumnSelector::checked(int row) const {
    const QTreeWidgetItem* item = ListBox1->row(row);
    if (!item) throw OutOfBoundsException("no such row in the column list");
    return item->checkState(kShow) == Qt::Checked;
}

// Sets the box whatever the item's flags, so a key row changes here though a click on it is
// refused.
void ColumnSelector::setchecked(int row, bool on) {
    QTreeWidgetItem* item = ListBox1->row(row);
    if (!item) throw OutOfBoundsException("no such row in the column list");
    item->setCheckState(kShow, on ? Qt::Checked : Qt::Unchecked);
}

void ColumnSelector::resizeEvent(QResizeEvent* event) {
    if (event) QDialog::resizeEvent(event);
    // At 261 by 379 the list ends above a strip of 38 pixels, with Cancel from 94 to 163 and Okay
    // from 170 to 250, both measured from the right edge.
    const int w = width();
    const int h = height();
    ListBox1->setGeometry(-1, -1, w + 2, h - 37);
    PushButton2->setGeometry(w - 167, h - 29, 69, 20);
    PushButton1->setGeometry(w - 91, h - 29, 80, 20);
}

void ColumnSelector::keyPressEvent(QKeyEvent* event) {
    // "Cancel" is not the window's cancel button, so Escape does not stand in for it.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ColumnSelector::Open() {
    listboxcanvasClass* grid = ContentPage::in(parentwindow_).Contentlistbox();
    if (!grid || !grid->data().myfieldschema) throw NilObjectException("no field schema for the column chooser");
    ListBox1->clear();
    const std::vector<mysqlFieldClass>& fields = grid->data().myfieldschema->idxfield;
    // Element 0 of idxfield is passed over, so list row r shows element r + 1.
    for (size_t i = 1; i < fields.size(); ++i) {
        const mysqlFieldClass& field = fields[i];
        auto* item = new QTreeWidgetItem;
        item->setText(kName, field.name);
        item->setText(kType, field.type);
        // A name that is only part of a key's name counts as a key too.
        const bool key = ContentPage::in(parentwindow_).contentprimkeyname().contains(field.name, Qt::CaseInsensitive);
        if (key) item->setText(kPrimary, kPrimaryMark);
        // Without ItemIsDropEnabled a row cannot take another row as its child, so the list stays
        // flat.
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
        // A key's box is changed by neither a click nor the space bar, only by the two canvases.
        if (!key) flags |= Qt::ItemIsUserCheckable;
        item->setFlags(flags);
        item->setCheckState(kShow, field.hide ? Qt::Unchecked : Qt::Checked);
        ListBox1->addTopLevelItem(item);
    }
}

bool ColumnSelector::ListBox1_CellClick(int row, int column, int x, int y) {
    (void)column;
    (void)x;
    (void)y;
    // Recorded before the key check, as the drop handler takes its source row from here. A claimed
    // press on a key row starts no drag, so by dragging a key moves only when other rows pass it.
    clickedrow = row;
    const QTreeWidgetItem* item = ListBox1->row(row);
    if (item && item->text(kPrimary) == kPrimaryMark) {
        Beep();
        return true;
    }
    return false;
}

bool ColumnSelector::ListBox1_DragReorderRows(int newPosition, int parentRow) {
    (void)parentRow;
    listboxcanvasClass* g = parentlistbox;
    if (!g) throw NilObjectException("no grid for the column chooser");
    const int from = clickedrow;
    const int to = newPosition;
    // A place the grid does not have moves nothing there, so the list does not move either.
    if (!g->reorderthecellarray(from, to)) return true;
    if (from == to) return false;
    // The key columns, the edited cell and the revert copy follow their column, as after a
    // drag in the grid, so a later write-back still names its row by the key's own cells.
    if (ContentGridEditing* editing = ContentGridEditing::of(parentwindow_)) editing->columnmoved(from, to);
    else {
        // Without an editing object the page is told directly, and lastsortcolumn is dropped
        // because column numbers have changed.
        ContentPage::in(parentwindow_).setcontentlistboxwasreordered(true);
        g->change()->lastsortcolumn = -1;
    }
    return false;
}

void ColumnSelector::Canvas1_MouseUp() {
    // Starts at row 1, so the first row keeps its box as it is. With one row or none nothing
    // happens.
    for (int row = 1; row < ListBox1->rowcount(); ++row) setchecked(row, true);
}

void ColumnSelector::Canvas2_MouseUp() {
    for (int row = 1; row < ListBox1->rowcount(); ++row) setchecked(row, false);
}

void ColumnSelector::PushButton1_Action() {
    listboxcanvasClass* g = parentlistbox;
    if (!g) throw NilObjectException("no grid for the column chooser");
    if (!g->data().myfieldschema) throw NilObjectException("no field schema for the column chooser");
    g->change()->limitingfields = true;
    for (int row = ListBox1->rowcount() - 1; row >= 0; --row) {
        // Row and column numbers agree because each accepted drag moved both. With row 2
        // unchecked, the field of column 2 gets hide set to true.
        mysqlFieldClass* field = g->change()->myfieldschema->forColumn(row);
        if (!field) throw OutOfBoundsException("no field for a row of the column chooser");
        field->hide = !checked(row);
    }
    accept();  // the footer button goes pressed as the chooser closes
}

// The boxes are not written to the hide flags before Okay, so cancelling keeps those flags;
// columns already dragged stay where they are.
void ColumnSelector::PushButton2_Action() { reject(); }

// ---- The footer buttons ----------------------------------------------------------------------------

ColumnSelector* Canvas521_action(TableBrowser& window) {
    listboxcanvasClass* g = ContentPage::in(window).Contentlistbox();
    if (!g) throw NilObjectException("no content grid");
    // Only over loaded rows, even when the table's fields are known.
    if (g->listcount() <= 0) {
        Beep();
        return nullptr;
    }
    // instance reads this window, so it must be set first.
    Module1::pwindow = &window;
    ColumnSelector* chooser = ColumnSelector::instance();
    Module1::placedialog(chooser, &window);
    // The handlers throw without a grid, so it is handed over before the chooser can take input.
    chooser->parentlistbox = g;
    chooser->show();
    return chooser;
}

void Canvas522_action(TableBrowser& window) {
    listboxcanvasClass* g = ContentPage::in(window).Contentlistbox();
    if (!g) throw NilObjectException("no content grid");
    g->change()->limitingfields = false;
    if (g->data().columncount > 0 && !g->data().myfieldschema) throw NilObjectException("no field schema");
    for (int c = 0; c < g->data().columncount; ++c) {
        mysqlFieldClass* field = g->change()->myfieldschema->forColumn(c);
        if (!field) throw OutOfBoundsException("no field for a grid column");
        field->hide = false;
    }
    if (ContentPage::in(window).Canvas521()) ContentPage::in(window).Canvas521()->setPressed(false);
}

// Call once per window, since a second call would connect again and run each command twice per
// click. The window as context ends the connections when it is destroyed.
void bindColumnChooser(TableBrowser& window) {
    TableBrowser* w = &window;
    QObject::connect(ContentPage::in(window).Canvas521(), &FooterBarCanvas::Action, &window, [w] { Canvas521_action(*w); });
    QObject::connect(ContentPage::in(window).Canvas522(), &FooterBarCanvas::Action, &window, [w] { Canvas522_action(*w); });
}

} // namespace varo
