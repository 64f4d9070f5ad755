// The value button of a search row: the values its field takes in the chosen table, offered in a
// menu when there are few enough; the chosen one goes into the row's value field as plain text,
// so the search quotes it like any typed value.
#include "content/contentloader.h"
#include "content/distinctvalues.h"
#include "content/ui/contentpage.h"
#include "controls/ui/listboxcanvas.h"
#include "controls/ui/framecontrols.h"
#include "mainwindow/ui/tablebrowser.h"

#include <QComboBox>
#include <QCursor>
#include <QLineEdit>
#include <QMenu>

namespace varo {

namespace {

// The index of the value chosen from the menu, nothing when it was dismissed.
std::optional<int> chooseValue(QWidget* parent, const QStringList& items) {
    QMenu menu(parent);
    for (int i = 0; i < items.size(); ++i) menu.addAction(items.at(i))->setData(i);
    if (QAction* chosen = menu.exec(QCursor::pos())) return chosen->data().toInt();
    return std::nullopt;
}

} // namespace

void ContentPage::offerDistinctValues(int row) {
    QComboBox* fieldPopup = PopupMenu2_(row);
    QLineEdit* value = EditField1_(row);
    if (!fieldPopup || !value || !w_.mysqldb) return;
    const QString field = fieldPopup->currentIndex() >= 0 ? fieldPopup->currentText() : QString();
    ProgressWheel1_->show();
    ProgressWheel1_->repaint();
    const DistinctValues offer =
        fetchDistinctValues(*w_.mysqldb, PopupMenu1_->currentText(), field, Contentlistbox_->data().textencoding);
    ProgressWheel1_->setVisible(contentloader_ && contentloader_->isLoading());
    if (!offer.offered) return;
    QStringList items;
    for (const DistinctValue& v : offer.values) items << v.text;
    if (const std::optional<int> chosen = chooseValue(&w_, items); chosen && *chosen >= 0 && *chosen < items.size())
        value->setText(items.at(*chosen));
}

void ContentPage::bindDistinctValues() {
    parampopup_.bind([this](Canvas* button) {
        button->MouseDown = [this](int, int) {
            commitPendingRow();
            return true;
        };
        button->MouseUp = [this, button](int, int) { offerDistinctValues(parampopup_.indexOf(button)); };
    });
}

} // namespace varo
