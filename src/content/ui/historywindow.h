#pragma once
// The content query history sheet: the window's content SELECTs in the order they ran; a double
// click puts one back into the content page (its table, search rows and paging fields, from what
// the query was built of) and loads nothing.
#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

namespace varo {

class TableBrowser;

class ContentQueryHistory : public QDialog {
    Q_OBJECT
public:
    explicit ContentQueryHistory(TableBrowser& window);

    // "Content Query History...": beeps and says so when there is none, else shows the sheet.
    static ContentQueryHistory* open(TableBrowser& window);

    void LoadQueries();
    // Restores the query of list row `row` into the page and closes the sheet.
    void restore(int row);

    QLabel* Label1 = nullptr;
    QPushButton* PushButton1 = nullptr;
    QListWidget* Listbox1 = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    TableBrowser& parentwindow_;
};

} // namespace varo
