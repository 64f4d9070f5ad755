#include "content/ui/historywindow.h"

#include "content/ui/contentpage.h"
#include "mainwindow/ui/tablebrowser.h"
#include "platform/ui/messagebox.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace varo {

ContentQueryHistory::ContentQueryHistory(TableBrowser& window) : QDialog(&window), parentwindow_(window) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    setMinimumSize(64, 64);
    resize(800, 400);
    Label1 = new QLabel(QStringLiteral("Double-click a query to reload it..."), this);
    Label1->setTextFormat(Qt::PlainText);
    Label1->setGeometry(20, 14, 455, 20);
    PushButton1 = new QPushButton(QStringLiteral("Close"), this);
    PushButton1->setGeometry(676, 14, 104, 20);
    PushButton1->setAutoDefault(false);
    Listbox1 = new QListWidget(this);
    Listbox1->setGeometry(-2, 46, 802, 354);
    Listbox1->setAlternatingRowColors(true);
    Listbox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont f = Listbox1->font();
    f.setPixelSize(11);
    Listbox1->setFont(f);
    connect(PushButton1, &QPushButton::clicked, this, &QDialog::close);
    connect(Listbox1, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) { restore(Listbox1->row(item)); });
}

void ContentQueryHistory::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    Listbox1->setGeometry(-2, 46, width() + 2, height() - 46);
}

ContentQueryHistory* ContentQueryHistory::open(TableBrowser& window) {
    ContentPage* page = ContentPage::of(window);
    if (!page || page->history().isEmpty()) {
        Beep();
        MsgBox(QStringLiteral("There is no query history."), &window);
        return nullptr;
    }
    auto* sheet = window.findChild<ContentQueryHistory*>(QString(), Qt::FindDirectChildrenOnly);
    if (!sheet) sheet = new ContentQueryHistory(window);
    const int rowHeight = 20;
    sheet->resize(sheet->width(), std::min(rowHeight * int(page->history().size()) + 64, window.height()));
    sheet->show();
    sheet->LoadQueries();
    return sheet;
}

void ContentQueryHistory::LoadQueries() {
    ContentPage* page = ContentPage::of(parentwindow_);
    if (!page) return;
    for (const ContentQuery& q : page->history()) Listbox1->addItem(q.text());
}

void ContentQueryHistory::restore(int row) {
    ContentPage* page = ContentPage::of(parentwindow_);
    if (page && row >= 0 && row < page->history().size()) page->restoreQuery(page->history().at(row));
    close();
}

} // namespace varo
