#pragma once
// Small rules of the content page's view: the grid's scroll range and column fitting, the
// encoding popup's items, the column chooser's key fields.
#include <QString>
#include <QStringList>

namespace varo {

// The maximum of the grid's vertical scroll bar for rowCount rows: rows that fit under the
// 16-pixel heading band give 0, else rowCount - visible + 1 with the fraction cut off.
int scrollMaximum(int gridHeight, int rowHeight, qsizetype rowCount);

// Whether a column of this type is fitted to its texts: blob and text types keep their width.
bool isFittedColumnType(const QString& type);
// The fitted width: the widest of heading and cells, plus 21 when no cell is wider than the
// heading, else 15.
int fittedColumnWidth(int headingWidth, int widestCellWidth);
// The content load fits the columns only for this many rows or fewer.
inline constexpr qsizetype kFitRowLimit = 1000;

// The encoding popup's items ("-" a separator line): sixteen of the encoding names.
const QStringList& encodingPopupItems();
// The index of the item equal to name (letter case ignored), or -1 for a name that is none of
// them (the empty name, "Win Korean", a separator).
int encodingPopupIndex(const QString& name);

// Whether a field is one of the primary-key fields in contentprimkeyname (the names joined by
// ","), compared whole and without regard to letter case.
bool isKeyField(const QString& name, const QString& contentprimkeyname);

} // namespace varo
