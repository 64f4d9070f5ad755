#pragma once
// Deleting selected rows of the content grid on the server, each by the values the server sent
// for its key: the one loop behind the grid's Backspace and the footer's delete button. Nothing
// here shows anything; the window says what the result holds.
#include "content/rowwriter.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace varo {

// What becomes of a selected row whose DELETE found no row of the table (it was changed or
// deleted on the server since it was loaded).
enum class GoneRow {
    Kept,     // it stays in the grid and counts as not deleted, with the reason
    Removed,  // it leaves the grid: the table has no such row either way
};

struct RowDeletion {
    int kept = 0;          // selected rows left in the grid because their DELETE did not go through
    QStringList problems;  // why, each reason once
    bool nokey = false;    // the table has no primary key: nothing was sent
    // What the window says afterwards; empty when all went.
    QString message() const;
};

// Deletes the grid's rows `rows` (ascending) from table, from the last up: removing a row moves
// only the rows after it, so the indexes still to do keep naming the rows selected. A summary row
// is passed over; the new row not yet inserted (addingarecord, at the grid's editrow) only leaves
// the grid, and the adding and the row's edit end. A table without a primary key stops the loop
// at its first row. afterRow runs after each statement.
RowDeletion deletegridrows(MySQLCommunityServer& db, listboxcanvasData& grid, const std::vector<int>& rows,
                           const QString& table, const QString& contentprimkeyname, const QString& contentprimcolumn,
                           bool& addingarecord, GoneRow gone, const std::function<void()>& afterRow = {});

} // namespace varo
