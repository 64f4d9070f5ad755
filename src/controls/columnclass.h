#pragma once
// The grid's display record of one column. The table loader makes one per field; a column move
// carries every value to the column's new place while the record objects stay where they are.
#include <QString>

namespace varo {

class ColumnClass {
public:
    qint32 widthactual = 0;        // pixels
    qint32 left = 0;               // x of the left edge in the last painting pass
    bool isautoincrement = false;
    bool isprimarykey = false;
    QString type;                  // the field's type word; "enum" draws the value-list marker
    bool isnumeric = false;
    bool rjustified = false;       // texts are painted right-aligned
};

} // namespace varo
