/*
 * Loads the stored favourites into list rows, lets the user change them there, and carries the
 * changes back to Prefsmodule.customqueryfavs and to the main window's popup. A row carries its
 * query and the name the popup shows for it, while elementOf() ties the row to its stored element,
 * so rows and elements have to stay in the same order. Renames, updates, moves and deletions
 * change the stored list directly; PushButton1_Action() rebuilds it from the rows.
 * Module1::pwindow must name the main window before instance() makes a window, because both the
 * constructor and Event_Open() read it.
 */
#include "customquery/ui/favoriteseditor.h"

#include "app/prefsmodule.h"
#include "app/ui/module1.h"
#include "app/ui/resources.h"
#include "controls/ui/splitterclass.h"
#include "customquery/favoriteseditor.h"
#include "customquery/queryhistory.h"
#include "customquery/querysecrets.h"
#include "customquery/ui/querypage.h"
#include "customquery/ui/queryrunner.h"
#include "customquery/ui/sqlcolourhighlighter.h"
#include "controls/ui/framecontrols.h"
#include "mainwindow/ui/programprefshost.h"
#include "mainwindow/ui/tablebrowser.h"
#include "platform/ui/interfacelook.h"
#include "platform/ui/messagebox.h"

#include <QCloseEvent>
#include <algorithm>
#include <QComboBox>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTextEdit>

namespace varo {

namespace {

// The favourites popup of the window the editor serves, or null.
QComboBox* favoritesPopup(const TableBrowser* window) {
    const QueryPage* page = window ? QueryPage::of(*window) : nullptr;
    return page ? page->PopupMenu4() : nullptr;
}

// Returned by reference so that instance() can fill it and closeEvent() can empty it. Being a
// QPointer, it also turns null by itself when the window is destroyed together with its main
// window.
QPointer<EditFavorites>& openwindow() {
    static QPointer<EditFavorites> window;
    return window;
}

// The popup's fixed rows before the first favourite.
constexpr int kFixedPopupRows = 4;

QFont pixelFont(QFont font, int size) {
    font.setPixelSize(size);
    return font;
}

class FavoritesDelegate : public QStyledItemDelegate {
public:
    explicit FavoritesDelegate(FavoritesList* list) : QStyledItemDelegate(list), list_(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The even rows' band; the selection is drawn over it.
        if (index.row() % 2 == 0) painter->fillRect(option.rect, QColor::fromRgb(kGreenBarFill));
        QStyledItemDelegate::paint(painter, option, index);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The width stays the style's own, but the height is fixed at 20 whatever the font asks
        // for.
        return {QStyledItemDelegate::sizeHint(option, index).width(), 20};
    }

private:
    FavoritesList* list_;
};

} // namespace

// ---- The list ------------------------------------------------------------------------------------

FavoritesList::FavoritesList(QWidget* parent) : QListWidget(parent) {
    setItemDelegate(new FavoritesDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragDropMode(QAbstractItemView::InternalMove);
    setDefaultDropAction(Qt::MoveAction);
    // No click or key opens a name editor by itself. Editing starts through
    // ListBox1_DoubleClick(), which notes the row in editingRow_ first; an editor opened another
    // way would have no row to be stored under.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setUniformItemSizes(true);
    setAttribute(Qt::WA_MacShowFocusRect, false);
}

void FavoritesList::mousePressEvent(QMouseEvent* event) {
    // Below the last row indexAt() gives an invalid index whose row is -1, so a press there leaves
    // the query text as it is.
    const int row = indexAt(event->position().toPoint()).row();
    if (row >= 0 && event->button() == Qt::LeftButton && CellClick) CellClick(row);
    QListWidget::mousePressEvent(event);
}

// Looks for the open editor among the direct children of the viewport, where the view puts its
// editors, and takes the first visible one.
bool FavoritesList::finishEditing() {
    if (state() != QAbstractItemView::EditingState) return false;
    for (QWidget* editor : viewport()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!editor->isVisible()) continue;
        // The text must go into the model before the editor is closed, or the typed name would be
        // lost.
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
        return true;
    }
    return false;
}

void FavoritesList::mouseDoubleClickEvent(QMouseEvent* event) {
    QListWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton && DoubleClick) DoubleClick();
}

// ---- The window ----------------------------------------------------------------------------------

EditFavorites* EditFavorites::existing() { return openwindow().data(); }

EditFavorites* EditFavorites::instance() {
    if (EditFavorites* open = existing()) return open;
    auto* window = new EditFavorites(Module1::pwindowAs<TableBrowser>());
    // Stored before Event_Open() runs, so existing() already finds this window while it loads its
    // rows.
    openwindow() = window;
    // Comes before the centring, because it gives the window the width of its main window.
    window->Event_Open();
    // As wide as its main window, it opens over that window rather than in a corner of the screen.
    Module1::centreover(window, window->parentwindow.data());
    return window;
}

EditFavorites* EditFavorites::open(TableBrowser& window) {
    // Must be set before instance(), which takes the parent of a new window from it. A window that
    // is already open keeps the parent it has.
    Module1::pwindow = &window;
    EditFavorites* editor = instance();
    editor->show();
    editor->raise();
    editor->activateWindow();
    return editor;
}

EditFavorites::EditFavorites(TableBrowser* parent) : QMainWindow(parent, Qt::Window) {
    // Closing destroys the window, so the next one reads its rows afresh from the preferences.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("EditFavorites"));
    setWindowTitle(QStringLiteral("Edit Favorites"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);

    content_ = new QWidget(this);
    content_->setObjectName(QStringLiteral("contentArea"));
    content_->resize(kWidth, kHeight);
    setCentralWidget(content_);
    // The size that the rectangles in createControls() are written for. followEdges() works with
    // differences, so it needs this as its starting point.
    laidOutSize_ = QSize(kWidth, kHeight);
    createControls();
    // Installed before the layout is activated and the window resized, so that a first change of
    // the content's size already moves the controls.
    content_->installEventFilter(this);

    if (layout()) layout()->activate();
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    resize(kWidth, kHeight);
}

void EditFavorites::createControls() {
    // Sets a control at its place in the 850 by 384 area and notes the edges it holds to. A
    // control made without it would stay put when the window is resized, since no layout manages
    // the content area.
    auto place = [this](QWidget* w, const char* name, QRect rect, int edges) {
        w->setObjectName(QString::fromLatin1(name));
        w->setGeometry(rect);
        placed_.append({w, edges});
    };
    const int L = AnchorL, T = AnchorT, R = AnchorR, B = AnchorB;

    ListBox1 = new FavoritesList(content_);
    place(ListBox1, "ListBox1", {20, 19, 250, 313}, L | T | B);
    ListBox1->setFont(pixelFont(ListBox1->font(), 11));
    ListBox1->CellClick = [this](int row) { ListBox1_CellClick(row); };
    ListBox1->DoubleClick = [this] { ListBox1_DoubleClick(); };
    // Reached when an edit ends by Return, by loss of focus or by Escape. After Escape nothing was
    // committed, so the old name is written once more. The row is taken out of editingRow_ first,
    // so that closeEvent() does not store the same edit again.
    connect(ListBox1->itemDelegate(), &QAbstractItemDelegate::closeEditor, this, [this] {
        const int row = editingRow_;
        editingRow_ = -1;
        if (row >= 0) ListBox1_CellLostFocus(row);
    });
    // With three rows, dragging row 0 to the end reports start 0 and destination 3, which becomes
    // row 2. Dragging row 2 to the front reports destination 0, which is passed on as it is.
    connect(ListBox1->model(), &QAbstractItemModel::rowsMoved, this,
            [this](const QModelIndex&, int start, int, const QModelIndex&, int destination) {
                // destination is the row the moved row went in front of, counted before the move.
                ListBox1_DragReorderRows(start, destination > start ? destination - 1 : destination);
            });

    Canvas3 = new splitterClass(content_);
    place(Canvas3, "Canvas3", {271, 19, 6, 312}, L | T);
    Canvas3->isvert = false;
    Canvas3->minleft = 207;
    Canvas3->maxleft = 407;
    connect(Canvas3, &splitterClass::movedsplitter, this, [this](qint32 d) { Canvas3_movedsplitter(d); });

    Rectangle1 = new Rectangle(content_);
    place(Rectangle1, "Rectangle1", {279, 19, 551, 313}, L | T | R | B);
    Rectangle1->FillColor = QColor(0xFF, 0xFF, 0xFF);
    Rectangle1->BorderColor = QColor(0xB2, 0xB2, 0xB2);
    Rectangle1->BorderWidth = 1;

    // One pixel inside its rectangle, as the splitter places it, so the border shows all round.
    EditField1 = new QTextEdit(content_);
    place(EditField1, "EditField1", {280, 20, 549, 311}, L | T | R | B);
    EditField1->setFrameShape(QFrame::NoFrame);
    EditField1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    EditField1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    EditField1->setLineWrapMode(QTextEdit::WidgetWidth);
    // Pasted text loses its own formatting, so the colours in the field are those of the SQL
    // colouring.
    EditField1->setAcceptRichText(false);
    EditField1->setTabChangesFocus(true);
    EditField1->setAttribute(Qt::WA_MacShowFocusRect, false);
    EditField1->setFont(pixelFont(EditField1->font(), 12));
    {
        QPalette p = EditField1->palette();
        p.setColor(QPalette::Text, QColor(0x4A, 0x4A, 0x4A));
        p.setColor(QPalette::Base, QColor(0xFF, 0xFF, 0xFF));
        EditField1->setPalette(p);
    }
    // Every change of the text, typed, pasted or loaded, is coloured as SQL.
    stylizetext(*EditField1);

    auto button = [&](QPushButton*& b, const char* name, const QString& caption, QRect rect) {
        b = new QPushButton(caption, content_);
        place(b, name, rect, L | B);
        b->setFont(pixelFont(b->font(), 12));
        b->setAutoDefault(false);
        b->setDefault(false);
    };
    button(PushButton1, "PushButton1", QStringLiteral("Close"), {20, 344, 90, 20});
    button(PushButton2, "PushButton2", QStringLiteral("Update"), {279, 344, 112, 20});
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
    connect(PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Action(); });

    Canvas1 = new Canvas(content_);
    place(Canvas1, "Canvas1", {773, 344, 24, 26}, R | B);
    Canvas1->setToolTip(QStringLiteral("Delete query"));
    Canvas1->MouseDown = [this](int, int) { return Canvas1_MouseDown(); };
    Canvas1->MouseUp = [this](int, int) { Canvas1_MouseUp(); };
    Canvas1->Paint = [this](QPainter& g) {
        // A round minus sign, grey while there is nothing selected to delete.
        g.setRenderHint(QPainter::Antialiasing);
        const QRectF disc(3, 4, 18, 18);
        g.setPen(Qt::NoPen);
        g.setBrush(selectedRow() >= 0 ? QColor(0xB0, 0x3A, 0x2E) : QColor(0xB2, 0xB2, 0xB2));
        g.drawEllipse(disc);
        g.setBrush(Qt::white);
        // The bar is centred in the disc: it runs from x 7 to 17 and from y 11.5 to 14.5, around
        // the disc's centre at y 13.
        g.drawRect(QRectF(disc.left() + 4, disc.center().y() - 1.5, disc.width() - 8, 3));
    };
    // Paint picks the disc's colour from selectedRow(), so a changed selection has to ask for a
    // repaint.
    connect(ListBox1, &QListWidget::itemSelectionChanged, Canvas1, [this] { Canvas1->update(); });

    // Without this chain Tab would follow the order of creation, with the list before the text.
    setTabOrder(EditField1, ListBox1);
    setTabOrder(ListBox1, PushButton1);
    setTabOrder(PushButton1, PushButton2);
}

bool EditFavorites::eventFilter(QObject* watched, QEvent* event) {
    if (watched == content_ && event->type() == QEvent::Resize) {
        // The old size has to be used before it is overwritten on the next line, as the controls
        // move by the difference. The event itself is passed on, not consumed.
        followEdges(laidOutSize_, content_->size());
        laidOutSize_ = content_->size();
    }
    return QMainWindow::eventFilter(watched, event);
}

// Works from the present geometry rather than from the first rectangles, so a position the user
// gave the splitter survives a resize. Growing from 850 by 384 to 1000 by 400 gives dw 150 and dh
// 16: EditField1, held at all four edges, grows from 549 by 311 to 699 by 327, while Canvas1, held
// right and bottom, moves from 773, 344 to 923, 360.
void EditFavorites::followEdges(QSize from, QSize to) {
    const int dw = to.width() - from.width();
    const int dh = to.height() - from.height();
    if (dw == 0 && dh == 0) return;
    for (const Placed& p : placed_) {
        QRect r = p.widget->geometry();
        if ((p.edges & AnchorL) && (p.edges & AnchorR)) r.setWidth(r.width() + dw);
        else if (p.edges & AnchorR) r.translate(dw, 0);
        if ((p.edges & AnchorT) && (p.edges & AnchorB)) r.setHeight(r.height() + dh);
        else if (p.edges & AnchorB) r.translate(0, dh);
        p.widget->setGeometry(r);
    }
}

QString EditFavorites::rowName(int row) const {
    // item() is null for a row outside the list, -1 included, and the name is then empty.
    const QListWidgetItem* item = ListBox1->item(row);
    return item ? item->text() : QString();
}

QString EditFavorites::rowQuery(int row) const {
    const QListWidgetItem* item = ListBox1->item(row);
    return item ? item->data(kQueryRole).toString() : QString();
}

// Goes by the selection and not by the current row, since a list can have a current row while
// nothing is selected.
int EditFavorites::selectedRow() const {
    const QList<QListWidgetItem*> items = ListBox1->selectedItems();
    return items.isEmpty() ? -1 : ListBox1->row(items.first());
}

void EditFavorites::Event_Open() {
    parentwindow = Module1::pwindowAs<TableBrowser>();
    propagatequeries();
    // Without a main window the width from the constructor stays.
    if (parentwindow) resize(parentwindow->width(), height());
}

void EditFavorites::propagatequeries() {
    // Element 0 holds no favourite, so loading starts at 1 and row 0 stands for element 1 at
    // first.
    for (qsizetype i = 1; i < Prefsmodule.customqueryfavs.size(); ++i) {
        const QString& favorite = Prefsmodule.customqueryfavs.at(i);
        auto* item = new QListWidgetItem(queryFavoriteName(favorite));
        item->setData(kQueryRole, queryFavoriteQuery(favorite));
        // Kept apart from the item's text, which a rename changes, so that Canvas1_MouseUp() can
        // still find the row in the popup.
        item->setData(kPopupNameRole, item->text());
        item->setFlags(item->flags() | Qt::ItemIsEditable | Qt::ItemIsDragEnabled);
        ListBox1->addItem(item);
    }
    // Nothing is selected at the start, so the delete area is grey and "Update" asks for a
    // selection until a row is clicked.
    ListBox1->clearSelection();
    ListBox1->setCurrentRow(-1);
}

void EditFavorites::ListBox1_CellClick(int row) {
    // A favourite kept by an older version may end its lines with carriage returns; the text
    // area shows each as a line.
    QString query = rowQuery(row);
    // Changes a copy for display; the query kept in the row stays as it was.
    query.replace(u'\r', u'\n');
    EditField1->setPlainText(query);
}

void EditFavorites::ListBox1_DoubleClick() {
    // With no row selected there is no name to edit.
    const int row = selectedRow();
    if (row < 0) return;
    // Noted before the editor opens, because the closeEditor signal does not tell the row and the
    // handler relies on this field.
    editingRow_ = row;
    ListBox1->editItem(ListBox1->item(row));
}

// The row count goes along because a favourite saved from a main window is inserted at element 1
// and pushes the list's own favourites back; row + 1 would then point at the wrong element.
qsizetype EditFavorites::elementOf(int row) const {
    return QueryFavorite::elementOf(Prefsmodule.customqueryfavs, ListBox1->count(), row);
}

void EditFavorites::ListBox1_CellLostFocus(int row) {
    const qsizetype element = elementOf(row);
    if (element < 0) return;
    // The query comes from the row, not from EditField1, so a rename does not store text that was
    // typed but not yet updated. Name and query form one stored string and are written together.
    Prefsmodule.customqueryfavs[element] = makeQueryFavorite(rowName(row), rowQuery(row));
    Prefsmodule.savepreferences(programPrefsHost());
}

// Runs after the list has moved its row and brings the stored order into line, without which
// elementOf() would give the wrong favourite. It changes the list in memory and leaves writing the
// preferences to a later save.
void EditFavorites::ListBox1_DragReorderRows(int from, int to) {
    QueryFavorite::moveFavorite(Prefsmodule.customqueryfavs, ListBox1->count(), from, to);
}

void EditFavorites::PushButton2_Action() {
    const int row = selectedRow();
    if (row < 0) {
        MsgBox(QStringLiteral("You must have a query selected."), this);
        return;
    }
    // Passwords are hidden before the text reaches either the row or the preferences, so neither
    // holds what was typed.
    const QString text = QueryFavorite::withLineFeeds(hidePasswords(queryEditorText(*EditField1)));
    // The row needs the new text as well as the stored element, since "Close" rebuilds the
    // favourites from the rows.
    ListBox1->item(row)->setData(kQueryRole, text);
    if (const qsizetype element = elementOf(row); element >= 0)
        Prefsmodule.customqueryfavs[element] = makeQueryFavorite(rowName(row), text);
    Prefsmodule.savepreferences(programPrefsHost());
    playDing(false);
}

// Accepts the press even with nothing selected; the check for a row is made on release.
bool EditFavorites::Canvas1_MouseDown() { return true; }

void EditFavorites::Canvas1_MouseUp() {
    const int s = selectedRow();
    if (s < 0) return;
    // Removed while the row is still in the list: elementOf() counts the rows, so taking the row
    // out first would shift the result.
    if (const qsizetype element = elementOf(s); element >= 0) Prefsmodule.customqueryfavs.removeAt(element);
    if (QComboBox* popup = favoritesPopup(parentwindow)) {
        // The popup row of this favourite: normally row s + 4, behind any saved meanwhile; but
        // the popup keeps its names and order until "Close", so after a rename or a move the
        // row is the one that still shows the name the popup was given.
        const QString shown = ListBox1->item(s)->data(kPopupNameRole).toString();
        // A popup of 9 rows with 3 rows in this list gives 9 - 4 - 3 = 2 saved meanwhile, so row 1
        // is looked for at 1 + 4 + 2 = 7. The lower limit of 0 covers a popup with fewer rows than
        // expected.
        const int meanwhile = std::max(0, popup->count() - kFixedPopupRows - ListBox1->count());
        int at = s + kFixedPopupRows + meanwhile;
        if (at >= popup->count() || popup->itemText(at) != shown) {
            at = -1;
            for (int r = kFixedPopupRows; r < popup->count() && at < 0; ++r)
                if (popup->itemText(r) == shown) at = r;
        }
        // When no row shows the name, at is still -1 and the popup is left alone; the fixed rows
        // can't be removed either.
        if (at >= kFixedPopupRows) popup->removeItem(at);
    }
    // takeItem() hands the item to the caller, who has to delete it. It comes last because the
    // steps above still need the row's name and the old row count.
    delete ListBox1->takeItem(s);
    EditField1->clear();
    Prefsmodule.savepreferences(programPrefsHost());
}

void EditFavorites::PushButton1_Action() {
    // Favourites saved from a main window while this one was open stand in front of the list's;
    // they stay there.
    const int rows = ListBox1->count();
    // Copied out before the next line empties the stored list. With 2 saved meanwhile, these are
    // elements 1 and 2.
    const QStringList added = Prefsmodule.customqueryfavs.mid(1, QueryFavorite::savedMeanwhile(Prefsmodule.customqueryfavs, rows));
    // The blank element 0 has to be put back, because the loops that read favourites start at 1.
    Prefsmodule.customqueryfavs = QStringList{QString()};
    QComboBox* popup = favoritesPopup(parentwindow);
    // Removes at the same index again and again, since the later rows move up; the four fixed rows
    // remain.
    if (popup)
        while (popup->count() > kFixedPopupRows) popup->removeItem(kFixedPopupRows);
    for (const QString& favorite : added) {
        Prefsmodule.customqueryfavs.append(favorite);
        if (popup) popup->addItem(queryFavoriteName(favorite));
    }
    // Appends to the stored list and the popup in step, so element 1 ends up in popup row 4,
    // element 2 in row 5, and so on.
    for (int r = 0; r < rows; ++r) {
        Prefsmodule.customqueryfavs.append(makeQueryFavorite(rowName(r), rowQuery(r)));
        if (popup) popup->addItem(rowName(r));
        // The popup now shows this name, so the row's note of it follows.
        ListBox1->item(r)->setData(kPopupNameRole, rowName(r));
    }
    Prefsmodule.savepreferences(programPrefsHost());
    close();
}

// Ignores the distance and works from where the splitter now stands. At x 300 in a content 850
// wide, the list gets width 280, the rectangle starts at 306 with width 525, and the text at 307
// with width 523, one pixel inside at either side.
void EditFavorites::Canvas3_movedsplitter(qint32) {
    const int L = Canvas3->x();
    const int W = content_->width();
    ListBox1->resize(L - 20, ListBox1->height());
    Rectangle1->setGeometry(L + 6, Rectangle1->y(), W - L - 25, Rectangle1->height());
    EditField1->setGeometry(L + 7, EditField1->y(), W - L - 27, EditField1->height());
}

void EditFavorites::closeEvent(QCloseEvent* event) {
    // A name still being edited is stored as it would be when its cell lost the focus.
    if (ListBox1->finishEditing() && editingRow_ >= 0) {
        const int row = editingRow_;
        editingRow_ = -1;
        ListBox1_CellLostFocus(row);
    }
    // The window object outlives this call, as its deletion is deferred. Forgetting it here makes
    // instance() build a new window instead of returning one that is closing.
    if (openwindow() == this) openwindow() = nullptr;
    QMainWindow::closeEvent(event);
}

} // namespace varo
