#pragma once
// What the record commands' sources share among themselves.
#include "controls/cellmatrix.h"

#include <QString>

namespace varo {

class TableBrowser;
class listboxcanvasData;

namespace records {

// The grid's lastwhere marks a table whose structure changed since the last load.
bool isDanger(const QString& lastwhere);

// The entered, the current and the focused row, kept by the rows themselves, so they follow
// their rows when rows are inserted or removed above them. A row that has gone is none (-1), and
// the entered row's pending edit goes with it.
struct RowPlaces {
    CellMatrix::RowIdentity edit, current, focus;
};
RowPlaces rememberPlaces(const listboxcanvasData& grid);
void restorePlaces(listboxcanvasData& grid, const RowPlaces& places);

// Opens the bulk set window over window, modal, and returns once it has closed.
void openBulkSetWindow(TableBrowser& window);

} // namespace records
} // namespace varo
