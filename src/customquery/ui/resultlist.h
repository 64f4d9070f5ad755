#pragma once
// Filling the query page's result list from a record set, and fitting its columns.
#include "customquery/queryresult.h"

#include <QObject>

#include <memory>

namespace varo {

class Listbox;
class RecordSet;
class TableBrowser;

// Fits every column of the result list to its heading and cell texts (cells up to 500 pixels);
// does nothing while the list has no rows. The widths stay when the window is resized.
void resetlistbox2columns(TableBrowser& window);

// One record set into the result list: columns, widths and headings at once, then the rows a
// slice at a time, so the window keeps painting and answering while a long result goes in.
// Deleting the fill stops it where it is.
class ResultListFill : public QObject {
    Q_OBJECT
public:
    ResultListFill(Listbox& list, std::shared_ptr<RecordSet> rs, ResultCellRule rule, QObject* parent);

    // Sets up the columns and adds the first slice of rows now; the rest follow from the event
    // loop. finished comes once, possibly before start returns.
    void start();
    qsizetype rowsAdded() const { return row_; }

signals:
    void finished(qsizetype rows);

private:
    void slice();

    Listbox& list_;
    std::shared_ptr<RecordSet> rs_;
    ResultCellRule rule_;
    qsizetype row_ = 0;
};

} // namespace varo
