/*
 * Builds the sort dialog and turns its clicks into an ordered list of keys, keys_, which the Sort
 * button passes to the content page's load. Row i of ListBox2 stands for keys_[i]: the add and
 * remove handlers change keys_ first and then redraw the list through showKeys. A drag goes the
 * other way, with the list moving first and keys_ being rebuilt from it. The radio buttons both
 * show and set the direction of the current key. Sorting leaves the window open, so the keys can
 * be changed and applied again.
 */
#include "content/ui/sortwindow.h"

#include "content/ui/contentpage.h"
#include "controls/ui/listboxcanvas.h"
#include "mainwindow/ui/tablebrowser.h"
#include "platform/ui/messagebox.h"

#include <QButtonGroup>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace varo {

namespace {
// Widgets sit at fixed pixel rectangles with a 12 pixel font, and no layout moves them later. The
// parent owns the result.
template <typename W>
W* place(QWidget* parent, QRect rect, const QString& text = {}) {
    auto* w = new W(parent);
    w->setGeometry(rect);
    QFont f = w->font();
    f.setPixelSize(12);
    w->setFont(f);
    // QListWidget has no setText, so the test at compile time lets one helper serve lists as well
    // as labels and buttons.
    if constexpr (requires { w->setText(text); }) w->setText(text);
    return w;
}
} // namespace

// An ordinary titled window with close, minimise and zoom boxes.
SortRecords::SortRecords(TableBrowser& window)
    : QDialog(&window, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint),
      parentwindow_(window) {
    setWindowTitle(QStringLiteral("Sort Records"));
    setModal(true);
    setFixedWidth(495);
    setMinimumHeight(275);
    resize(495, 275);
    place<QLabel>(this, {20, 16, 171, 20}, QStringLiteral("Database Fields"))->setTextFormat(Qt::PlainText);
    ListBox1 = place<QListWidget>(this, {20, 43, 171, 163});
    place<QLabel>(this, {304, 16, 100, 20}, QStringLiteral("Sort Order"))->setTextFormat(Qt::PlainText);
    ListBox2 = place<QListWidget>(this, {304, 43, 171, 163});
    ListBox2->setDragDropMode(QAbstractItemView::InternalMove);
    PushButton1 = place<QPushButton>(this, {202, 46, 90, 20}, QStringLiteral("Clear All"));
    PushButton5 = place<QPushButton>(this, {203, 76, 90, 20}, QStringLiteral("Clear"));
    PushButton2 = place<QPushButton>(this, {203, 105, 90, 20}, QStringLiteral("> Move >"));
    PushButton3 = place<QPushButton>(this, {203, 137, 90, 20}, QStringLiteral("Sort"));
    PushButton3->setDefault(true);
    PushButton4 = place<QPushButton>(this, {203, 184, 90, 20}, QStringLiteral("Done"));
    RadioButton1 = place<QRadioButton>(this, {32, 218, 152, 20}, QStringLiteral("Ascending order (A-Z)"));
    RadioButton2 = place<QRadioButton>(this, {32, 243, 169, 20}, QStringLiteral("Descending order (Z-A)"));
    RadioButton1->setChecked(true);
    auto* group = new QButtonGroup(this);
    group->addButton(RadioButton1);
    group->addButton(RadioButton2);

    connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this] { PushButton2_Action(); });
    connect(PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Action(); });
    connect(PushButton5, &QPushButton::clicked, this, [this] { PushButton5_Action(); });
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
    connect(PushButton3, &QPushButton::clicked, this, [this] { PushButton3_Action(); });
    connect(PushButton4, &QPushButton::clicked, this, &QDialog::close);
    // clicked comes from the user only; the setChecked calls made when a key row is selected do
    // not emit it. Showing a key's direction therefore never writes back to keys_.
    connect(RadioButton1, &QRadioButton::clicked, this, [this] { setDirection(false); });
    connect(RadioButton2, &QRadioButton::clicked, this, [this] { setDirection(true); });
    // The row is -1 when the list loses its current item, for example while showKeys clears it,
    // hence the range test.
    connect(ListBox2, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row < keys_.size()) (keys_.at(row).descending ? RadioButton2 : RadioButton1)->setChecked(true);
    });
    // A drag reorders the keys' precedence.
    connect(ListBox2->model(), &QAbstractItemModel::rowsMoved, this, [this] {
        // The list already has the new order here, so the keys are collected by name in that
        // order, each bringing its direction along. Keys a, b (descending) with b dragged to the
        // top become b (descending), a. This relies on field names being unique among the keys.
        QList<SortKey> moved;
        for (int i = 0; i < ListBox2->count(); ++i) {
            const QString name = ListBox2->item(i)->text();
            for (const SortKey& k : keys_)
                if (k.field == name) moved << k;
        }
        keys_ = moved;
    });
    propagatefieldnames();
}

SortRecords* SortRecords::open(TableBrowser& window) {
    if (ContentPage::in(window).Contentlistbox()->listcount() <= 0) {
        MsgBox(QStringLiteral("There are no records to sort..."), &window);
        return nullptr;
    }
    // Done only hides the dialog, as no delete-on-close attribute is set here. It remains a child
    // of the window, is found again at the next opening and still has its keys.
    auto* sort = window.findChild<SortRecords*>(QString(), Qt::FindDirectChildrenOnly);
    if (!sort) sort = new SortRecords(window);
    // Integer halves: a window at x 100, 1000 wide, puts the 495 wide dialog at 100 + 500 - 247 =
    // 353.
    sort->move(window.x() + window.width() / 2 - sort->width() / 2, window.y());
    sort->show();
    return sort;
}

void SortRecords::propagatefieldnames() {
    ListBox1->clear();
    const listboxcanvasClass& g = *ContentPage::in(parentwindow_).Contentlistbox();
    // Both limits are needed: columncount bounds the columns in use, heading.size() keeps at(c)
    // inside the heading list.
    for (int c = 0; c < g.data().columncount && c < g.data().heading.size(); ++c) ListBox1->addItem(g.data().heading.at(c));
}

// Rebuilds the whole list from keys_. Clearing it also drops the current row, so a caller that
// needs the row must read it beforehand.
void SortRecords::showKeys() {
    ListBox2->clear();
    for (const SortKey& k : keys_) ListBox2->addItem(k.field);
}

void SortRecords::PushButton2_Action() {
    const QListWidgetItem* chosen = ListBox1->currentItem();
    // A refused duplicate returns before the redraw, so ListBox2 keeps its selection.
    if (!chosen || !addSortKey(keys_, chosen->text())) return;
    showKeys();
}

void SortRecords::setDirection(bool descending) {
    const int row = ListBox2->currentRow();
    if (row < 0 || row >= keys_.size()) {
        MsgBox(QStringLiteral("Please select a field before changing the sort order..."), this);
        return;
    }
    keys_[row].descending = descending;
}

void SortRecords::PushButton5_Action() {
    // The row is read before showKeys clears the list. Without a selection the button does nothing
    // and gives no message, unlike setDirection.
    const int row = ListBox2->currentRow();
    if (row < 0 || row >= keys_.size()) return;
    keys_.removeAt(row);
    showKeys();
}

void SortRecords::PushButton1_Action() {
    keys_.clear();
    showKeys();
}

void SortRecords::PushButton3_Action() {
    if (keys_.isEmpty()) return;  // nothing to sort by: no load
    ContentPage* page = ContentPage::of(parentwindow_);
    if (!page) return;
    // The table's structure changed since its rows were loaded: the keys chosen here may name
    // fields it no longer has.
    if (page->rowsGrid() && page->rowsGrid()->data().lastwhere == QLatin1String("danger")) {
        Beep();
        return;
    }
    // Runs before the reload because the load replaces the rows on show; a false result stops the
    // sort and leaves them as they are.
    if (!page->commitPendingRow()) return;
    // The last search is kept; the order applies to this one load.
    page->loadrecordset(page->lastSearch(), keys_);
}

} // namespace varo
