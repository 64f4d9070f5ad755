#pragma once
// The rules of the popup-cell list and its value-list popup that need no widget: the parsing of
// the column settings, the check-box toggles and hit test, the keys, the look of a cell, the
// shortening of a popup text, the type-ahead search and the placement of the value window.
#include <QList>
#include <QRgb>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace varo::popuplist {

// The kind of a column: rpcolumntype's values.
enum ColumnKind { PopupColumn = 1, CheckBoxColumn = 2, TextColumn = 3 };

// The number at the start of text, as the settings read it: leading blanks skipped, a sign and
// digits taken, a fraction dropped; 0 when text does not begin with a number.
int leadingNumber(const QString& text);

// The three column settings, parsed. The index lists keep an unused element 0 in front, as
// the rest of the program counts them from 1.
struct ColumnSettings {
    QList<int> pcolindexes{0};
    QList<QStringList> popupvlists{QStringList{QString()}};
    QList<int> cboxcolindexes{0};
    QList<int> rpcolumntype;
};
ColumnSettings parseColumnSettings(const QString& popupcols, const QString& checkboxcols,
                                   const QString& valuelists, int columnCount);

// A click on a check box: the cell's new text, or nothing when the text is not a check-box
// value ("1", "0", empty, "-1"). With usemixed a checked box becomes mixed.
std::optional<QString> clickToggle(const QString& text, bool usemixed);
// The left and right arrows on a check box: "1" becomes "0", anything else "1".
QString keyToggle(const QString& text);
// Whether a click at (x, y) from the cell's corner hits the box of a column this wide: a 15 by
// 15 square centred on the column's middle, 10 pixels below the cell's top.
bool checkboxHit(int columnWidth, int x, int y);
// Whether a click at x opens a popup cell's values: anywhere, or with the small arrows only in
// the 13 pixels at the column's right edge.
bool opensPopup(bool useminiarrows, int columnWidth, int x);
// Whether a cell with this tag takes input: from a click only without any tag, from the
// keyboard unless the tag is "inactive".
bool takesClick(const QString& tag);
bool takesKeys(const QString& tag);

// The keys, by the character codes of the typed key.
enum class Key { Tab, Left, Right, Enter, Return, Up, Down, Letter, Other };
Key classifyKey(const QString& key);
inline const QString kTabKey = QString(QChar(9));
inline const QString kEnterKey = QString(QChar(3));
inline const QString kReturnKey = QString(QChar(13));
inline const QString kLeftKey = QString(QChar(28));
inline const QString kRightKey = QString(QChar(29));
inline const QString kUpKey = QString(QChar(30));
inline const QString kDownKey = QString(QChar(31));

// Moving a highlight over count items, wrapping at either end; from no highlight (-1) Up goes
// to the last item and Down to the first. -1 for an empty list.
int highlightUp(int listindex, int count);
int highlightDown(int listindex, int count);
// The index of the first item that begins with phrase, letter case aside; current when none
// does or the phrase is empty.
int searchPhrase(const QStringList& items, const QString& phrase, int current);
// What a chosen value writes into its cell: "None", in any case, stands for the empty text.
QString chosenValue(const QString& item);

// Shortens a popup cell's text that is wider than limit: characters come off its end while the
// text is wider than bound, then "..." is appended. The loop stops at the empty text, so a
// bound that no text can meet (a very narrow cell) still ends, with "...".
QString shortenText(const QString& text, int limit, int bound, const std::function<double(const QString&)>& width);

// ---- The look of a cell.

enum class RowFill { None, Selection, White, Greenbar };
RowFill rowFill(bool selected, bool usegreenbar, const QString& nogreenbarcolorrows, int row);
// The edited cell of a selected row shows a white face in a frame: a popup cell, or a check box
// not tagged "inactive".
bool editedFace(bool selected, bool editedCell, int kind, const QString& tag);

enum class Face { None, Checkmark, UnCheckmark, CheckmarkDisabled, Mixed, MixedDisabled };
Face checkboxFace(const QString& text, const QString& tag, bool windowInactive, bool enabled);

// What a cell's colours depend on.
struct CellState {
    bool enabled = true;
    bool selected = false;
    bool editedCell = false;
    int row = 0;
    bool gbarcolorisdark = false;
    bool windowInactive = false;
};
inline constexpr QRgb kInactiveText = 0x848484;
inline constexpr QRgb kDisabledText = 0x787878;
// The small arrows of a popup cell.
QRgb arrowColour(const CellState& cell, QRgb popuparrowcolor);
// The text of a popup cell with small arrows, and of one drawn as a button from pictures.
QRgb miniArrowTextColour(const CellState& cell);
QRgb pictureButtonTextColour(const CellState& cell);
// The text of a text cell.
QRgb textCellColour(const CellState& cell);
// The 16 lines of the middle of the popup button drawn from pictures, top to bottom.
const QList<QRgb>& popupButtonLines();

// ---- Column widths.

// The actual widths of columnCount columns sharing width by a width list: a bare number is
// pixels, "*" one share of what the pixel columns leave, "n*" n shares; no list shares equally.
QList<int> columnWidths(const QString& widthList, int columnCount, int width);

// ---- The value window.

inline constexpr int kValueRowHeight = 15;

// Where the value window goes, on the screen, for count values whose widest is widest pixels,
// in a column columnWidth wide: below the edited row when it fits below the pointer, above it
// (covering the row) when it fits above, else at the top of the screen, shortened and scrolled
// when even that is too little.
struct ValueWindowPlace {
    int top = 0;
    int height = 0;
    int width = 0;
    bool scrollbar = false;
    int scrollmaximum = 0;
};
ValueWindowPlace placeValueWindow(int widest, int columnWidth, int count, int screenHeight, int pointerY,
                                  int rowBottom);

// The first item shown once the highlighted item must be in view: unchanged when it already is.
int scrollToShow(int listindex, int scrollposition, int rows, int count);
// The highlighted item after the list scrolled to scrollposition: kept on the rows in view, so
// that what Return takes is what the window shows highlighted.
int keepInView(int listindex, int scrollposition, int rows, int count);

} // namespace varo::popuplist
