#pragma once
// Filling the query page's result list from a record set, and fitting its columns.
#include "customquery/queryresult.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <vector>

namespace varo {

class ResultListbox;
class RecordSet;
class TableBrowser;

// One fit of the list's columns: each column as wide as its widest text + 13, where the heading
// always counts and the cells count up to 500 pixels and only up to the first cell wider than
// that; only the first kFitRowLimit rows are read, as the content page's fit does. Texts are
// measured from the list's cells, the server's bytes
// where they show as they are, not read back as strings through the list.
class ColumnFit : public QObject {
    Q_OBJECT
public:
    ColumnFit(ResultListbox& list, ResultCellRule rule);

    // Measures a first slice now and the rest from the event loop; done comes once, also when
    // the rows changed under the fit (the widths then stay as they were).
    void start();

signals:
    void done();

private:
    void slice();
    int cellWidth(int row, int column);

    QPointer<ResultListbox> list_;
    ResultCellRule rule_;
    quint64 generation_;
    int column_ = 0;
    int row_ = 0;
    int best_ = 0;
    std::vector<int> widths_;
    class Measure;
    std::shared_ptr<Measure> measure_;
};

// Fits every column of the result list to its heading and cell texts; does nothing while the
// list has no rows. The widths stay when the window is resized. A long list is measured a slice
// at a time from the event loop, so the window keeps going; a fit under way when the rows change
// stops. Returns the fit while it still runs, else null.
ColumnFit* resetlistbox2columns(TableBrowser& window);

// One record set into the result list: columns, widths and headings, then the rows at once (the
// record set's store, shared), then the column fit. Deleting the fill stops it where it is.
class ResultListFill : public QObject {
    Q_OBJECT
public:
    ResultListFill(ResultListbox& list, std::shared_ptr<RecordSet> rs, ResultCellRule rule, QObject* parent);

    // Sets up the columns and the first rows now; the rest of a long result joins the list a
    // step at a time from the event loop, and the fit follows once every row is there.
    // finished comes once, when the fit has ended (at once for no rows).
    void start();
    qsizetype rowsAdded() const { return rows_; }

signals:
    void finished(qsizetype rows);

private:
    void showMore();
    void fit();

    ResultListbox& list_;
    std::shared_ptr<RecordSet> rs_;
    ResultCellRule rule_;
    qsizetype rows_ = 0;
};

} // namespace varo
