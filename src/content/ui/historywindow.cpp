/*
 * Shows the served window's past content queries in a sheet and puts a chosen one back into that
 * window's content page. open() finds or builds the single sheet, serve() hangs it from the asking
 * window, and LoadQueries() then fills it from that window's page. A double click goes through
 * restore(), which hands the stored query to the page and closes the sheet. The open sheet is
 * remembered in openSheet, which is cleared when the dialog finishes.
 */
#include "content/ui/historywindow.h"

#include "app/ui/module1.h"
#include "content/ui/contentpage.h"
#include "controls/ui/framecontrols.h"
#include "mainwindow/ui/tablebrowser.h"
#include "platform/ui/interfacelook.h"
#include "platform/ui/messagebox.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSizeGrip>

#include <algorithm>

namespace varo {

namespace {

// Also turns null by itself when the sheet is deleted along with its parent window.
QPointer<ContentQueryHistory> openSheet;

constexpr int kRowHeight = 20;

} // namespace

ContentQueryHistory::ContentQueryHistory(TableBrowser& window)
    // A sheet: no title bar, hung from its window's top; its own handle resizes it.
    : QDialog(&window, Qt::Dialog | Qt::FramelessWindowHint), parentwindow_(&window) {
    setObjectName(QStringLiteral("ContentQueryHistory"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    resize(800, 400);
    Label1 = new QLabel(QStringLiteral("Double-click a query to reload it..."), this);
    Label1->setTextFormat(Qt::PlainText);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(20, 14, 455, 20);
    PushButton1 = new QPushButton(QStringLiteral("Close"), this);
    PushButton1->setObjectName(QStringLiteral("PushButton1"));
    PushButton1->setGeometry(676, 14, 104, 20);
    // Otherwise Enter in the dialog would press Close.
    PushButton1->setAutoDefault(false);
    Listbox1 = new Listbox(this);
    Listbox1->setObjectName(QStringLiteral("Listbox1"));
    Listbox1->setGeometry(-2, 46, 802, 354);
    Listbox1->setColumnCount(1);
    Listbox1->setHasHeading(true);
    Listbox1->setHeading({QStringLiteral("Query")});
    Listbox1->setColumnWidths(QStringLiteral("*"));
    Listbox1->setDefaultRowHeight(kRowHeight);
    Listbox1->setTextSize(11);
    Listbox1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Listbox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Listbox1->CellBackgroundPaint = [this](QPainter& g, int row, int column) {
        return Listbox1_CellBackgroundPaint(g, row, column);
    };
    Listbox1->DoubleClick = [this] { restore(Listbox1->ListIndex()); };
    grip_ = new QSizeGrip(this);
    connect(PushButton1, &QPushButton::clicked, this, &QDialog::close);
    // Closed is gone: the next command builds a fresh sheet, even before this one is deleted.
    connect(this, &QDialog::finished, this, [this] {
        // Compared first, so an old sheet that finishes late does not clear the pointer to a newer
        // one.
        if (openSheet == this) openSheet = nullptr;
    });
}

ContentQueryHistory* ContentQueryHistory::existing() { return openSheet.data(); }

TableBrowser* ContentQueryHistory::parentwindow() const { return parentwindow_.data(); }

// Qt holds back the resize event of a hidden widget until it is shown, so the constructor's resize
// does not get here while Listbox1 and grip_ are still null.
void ContentQueryHistory::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // Starting at -2 with a width of 802 in an 800 wide sheet, the list ends exactly at the right
    // edge. It covers the bottom corner too, hence the raise of the grip below.
    Listbox1->setGeometry(-2, 46, width() + 2, height() - 46);
    const QSize grip = grip_->sizeHint();
    grip_->setGeometry(width() - grip.width(), height() - grip.height(), grip.width(), grip.height());
    grip_->raise();
}

void ContentQueryHistory::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    paintSheetEdge(*this);
}

// Selection wins over the striping: an unselected row 0, 2 or 4 gets the bar colour, an odd one
// the palette's base. Rows past the last are left unpainted.
bool ContentQueryHistory::Listbox1_CellBackgroundPaint(QPainter& g, int row, int) const {
    if (row >= Listbox1->ListCount()) return false;
    const QRect cell(QPoint(0, 0), QSize(Listbox1->columnWidth(0), Listbox1->rowHeight(row)));
    if (Listbox1->Selected(row)) g.fillRect(cell, QColor::fromRgb(0x3875D7));
    else if (row % 2 == 0) g.fillRect(cell, QColor::fromRgb(kGreenBarFill));
    else g.fillRect(cell, Listbox1->palette().base());
    return true;
}

ContentQueryHistory* ContentQueryHistory::open(TableBrowser& window) {
    ContentPage* page = ContentPage::of(window);
    if (!page || page->history().isEmpty()) {
        Beep();
        MsgBox(QStringLiteral("There is no query history."), &window);
        return nullptr;
    }
    ContentQueryHistory* sheet = existing();
    if (!sheet) {
        sheet = new ContentQueryHistory(window);
        openSheet = sheet;
    }
    // Ten queries ask for 20 * 10 + 64 = 264 pixels; a long history stops at the window's height.
    sheet->resize(sheet->width(), std::min(kRowHeight * int(page->history().size()) + 64, window.height()));
    // Must come before LoadQueries, which reads the history through parentwindow_.
    sheet->serve(window);
    sheet->LoadQueries();
    return sheet;
}

void ContentQueryHistory::serve(TableBrowser& window) {
    // A sheet hangs from the window it serves: asked for by another window, it moves there.
    if (parentWidget() != &window) {
        // Passed back to setParent, whose one-argument form would drop the window flags and embed
        // the sheet as a plain child. The sheet is hidden first because a modality change has no
        // effect on a visible window.
        const Qt::WindowFlags flags = windowFlags();
        hide();
        setParent(&window, flags);
        setWindowModality(Qt::WindowModal);
    }
    parentwindow_ = &window;
    Module1::placedialog(this, &window);
    show();
    raise();
    activateWindow();
}

void ContentQueryHistory::LoadQueries() {
    ContentPage* page = parentwindow_ ? ContentPage::of(*parentwindow_) : nullptr;
    if (!page) return;
    for (const ContentQuery& q : page->history()) {
        // Appended in step with the list, so a row's number is also its index in queries_; restore
        // relies on this.
        queries_.append(q);
        Listbox1->AddRow({q.text()});
    }
}

void ContentQueryHistory::restore(int row) {
    ContentPage* page = parentwindow_ ? ContentPage::of(*parentwindow_) : nullptr;
    // A row out of range, such as -1, restores nothing, but the sheet still closes.
    if (page && row >= 0 && row < queries_.size()) page->restoreQuery(queries_.at(row));
    close();
}

} // namespace varo
