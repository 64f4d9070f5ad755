#pragma once
// The content query history sheet: a main window's content SELECTs in the order they ran; a double
// click puts one back into the content page of the main window it now serves (its table, search
// rows and paging fields, from what the query was built of) and loads nothing.
//
// The program has one at a time. Asked for by another main window while it is open, it moves to
// that window and lists that window's queries below the ones it shows.
#include "content/contentquery.h"

#include <QDialog>
#include <QList>
#include <QPointer>

class QLabel;
class QPushButton;

namespace varo {

class Listbox;
class TableBrowser;

class ContentQueryHistory : public QDialog {
    Q_OBJECT
public:
    // "Content Query History...": beeps and says so when there is none, else shows the sheet.
    static ContentQueryHistory* open(TableBrowser& window);
    // The open sheet, or null.
    static ContentQueryHistory* existing();

    // The main window served: its content page is the one a double click changes.
    TableBrowser* parentwindow() const;

    // Appends the served window's queries to the rows already listed.
    void LoadQueries();
    // Restores the query of list row `row` into the served window's page and closes the sheet.
    void restore(int row);

    QLabel* Label1 = nullptr;
    QPushButton* PushButton1 = nullptr;
    Listbox* Listbox1 = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    explicit ContentQueryHistory(TableBrowser& window);
    void serve(TableBrowser& window);
    bool Listbox1_CellBackgroundPaint(QPainter& g, int row, int column) const;

    QWidget* grip_ = nullptr;
    QPointer<TableBrowser> parentwindow_;
    // The query of each row, whichever window ran it.
    QList<ContentQuery> queries_;
};

} // namespace varo
