/*
 * Works out, from plain values alone, how a list of popup, check-box and text cells reads its
 * settings, reacts to clicks and keys, and looks. The column kinds that parseColumnSettings
 * derives are the ones editedFace decides by, and the tag rule in takesKeys feeds editedFace too.
 * Settings parsing, row fills and pixel widths share leadingNumber, so a change there shifts how
 * numbers are read in all three. For the value window, highlightUp and highlightDown move the
 * highlight, scrollToShow makes the scroll follow it, and keepInView does the reverse after a
 * scroll. No function keeps state between calls, so they need no particular order.
 */
#include "controls/popuplistlogic.h"

#include <algorithm>
#include <cmath>

namespace varo::popuplist {

namespace {

// A split in which the empty text has no parts at all.
QStringList parts(const QString& text, QChar separator) {
    // Splitting an empty QString yields one empty part, which leadingNumber would read as 0; an
    // empty popupcols would then turn column 0 into a popup column.
    if (text.isEmpty()) return {};
    return text.split(separator);
}

} // namespace

int leadingNumber(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && (text.at(i) == QLatin1Char(' ') || text.at(i) == QLatin1Char('\t'))) ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    long long value = 0;
    while (i < text.size() && text.at(i).isDigit() && text.at(i).unicode() < 128) {
        value = value * 10 + (text.at(i).unicode() - '0');
        // Capping after each digit keeps the next multiplication within long long, however many
        // digits follow. Too large a number ends at 2147483647, or -2147483647 with a minus sign.
        if (value > 0x7fffffff) { value = 0x7fffffff; }
        ++i;
    }
    return static_cast<int>(negative ? -value : value);
}

ColumnSettings parseColumnSettings(const QString& popupcols, const QString& checkboxcols,
                                   const QString& valuelists, int columnCount) {
    ColumnSettings s;
    const QStringList popupParts = parts(popupcols, QLatin1Char(','));
    const QStringList checkParts = parts(checkboxcols, QLatin1Char(','));
    for (const QString& p : popupParts) s.pcolindexes << leadingNumber(p);
    for (const QString& p : checkParts) s.cboxcolindexes << leadingNumber(p);
    // An empty group still adds an empty list, so later lists keep their positions: "a,b||c" puts
    // a,b at 1, nothing at 2 and c at 3.
    for (const QString& group : parts(valuelists, QLatin1Char('|'))) s.popupvlists << parts(group, QLatin1Char(','));

    s.rpcolumntype = QList<int>(std::max(columnCount, 0), 0);
    auto mark = [&s](const QStringList& named, int kind) {
        for (const QString& p : named) {
            const int column = leadingNumber(p);
            // A column outside the grid gets no kind here, yet its number stays in pcolindexes or
            // cboxcolindexes, so those lists can hold indexes that rpcolumntype lacks.
            if (column >= 0 && column < s.rpcolumntype.size()) s.rpcolumntype[column] = kind;
        }
    };
    mark(popupParts, PopupColumn);
    // Check boxes are marked last, so a column named in both settings ends up as a check box.
    mark(checkParts, CheckBoxColumn);
    for (int& kind : s.rpcolumntype)
        if (kind == 0) kind = TextColumn;
    return s;
}

// With usemixed the clicks cycle "1", "-1", "0" and back to "1"; without it "1" and "0" alternate,
// and a "-1" already in the cell goes to "0".
std::optional<QString> clickToggle(const QString& text, bool usemixed) {
    if (text == QLatin1String("1")) return usemixed ? QStringLiteral("-1") : QStringLiteral("0");
    if (text == QLatin1String("0") || text.isEmpty()) return QStringLiteral("1");
    if (text == QLatin1String("-1")) return QStringLiteral("0");
    return std::nullopt;
}

QString keyToggle(const QString& text) {
    return text == QLatin1String("1") ? QStringLiteral("0") : QStringLiteral("1");
}

// For a column 100 wide the middle is 50, so x from 43 to 57 and y from 3 to 17 hit, both ends
// included.
bool checkboxHit(int columnWidth, int x, int y) {
    const int m = columnWidth / 2;
    return m - 7 <= x && x <= m + 7 && 3 <= y && y <= 17;
}

bool opensPopup(bool useminiarrows, int columnWidth, int x) { return !useminiarrows || x >= columnWidth - 13; }

bool takesClick(const QString& tag) { return tag.isEmpty(); }

bool takesKeys(const QString& tag) { return tag.compare(QLatin1String("inactive"), Qt::CaseInsensitive) != 0; }

// Only the first character counts. Control codes are matched before the letter test, and accented
// letters come out as Other.
Key classifyKey(const QString& key) {
    if (key.isEmpty()) return Key::Other;
    const QChar c = key.at(0);
    switch (c.unicode()) {
    case 9: return Key::Tab;
    case 28: return Key::Left;
    case 29: return Key::Right;
    case 3: return Key::Enter;
    case 13: return Key::Return;
    case 30: return Key::Up;
    case 31: return Key::Down;
    default: break;
    }
    const char16_t lower = c.toLower().unicode();
    return (lower >= u'a' && lower <= u'z') ? Key::Letter : Key::Other;
}

int highlightUp(int listindex, int count) {
    if (count <= 0) return -1;
    // The min brings a highlight beyond the end back to the last item: index 9 of 5 items gives 4.
    return listindex > 0 ? std::min(listindex - 1, count - 1) : count - 1;
}

int highlightDown(int listindex, int count) {
    if (count <= 0) return -1;
    return (listindex >= 0 && listindex < count - 1) ? listindex + 1 : 0;
}

// The search starts at the top each time, not after current, so repeating a phrase finds the same
// item again.
int searchPhrase(const QStringList& items, const QString& phrase, int current) {
    if (phrase.isEmpty()) return current;
    for (int i = 0; i < items.size(); ++i)
        if (items.at(i).size() >= phrase.size() && items.at(i).startsWith(phrase, Qt::CaseInsensitive)) return i;
    return current;
}

QString chosenValue(const QString& item) {
    return item.compare(QLatin1String("None"), Qt::CaseInsensitive) == 0 ? QString() : item;
}

// The limit is compared with the width cut to a whole number, so 100.6 passes a limit of 100. The
// dots are not measured, so bound must already leave room for them; a text wider than limit but
// within bound gets them without losing a character.
QString shortenText(const QString& text, int limit, int bound, const std::function<double(const QString&)>& width) {
    QString t = text;
    const int w = static_cast<int>(width(t));
    if (!(limit < w)) return t;
    while (!t.isEmpty() && bound < width(t)) t.chop(1);
    return t + QStringLiteral("...");
}

// Selection wins over both striping modes, and the row list is consulted only when usegreenbar is
// off.
RowFill rowFill(bool selected, bool usegreenbar, const QString& nogreenbarcolorrows, int row) {
    if (selected) return RowFill::Selection;
    if (usegreenbar) return row % 2 == 0 ? RowFill::Greenbar : RowFill::None;
    if (nogreenbarcolorrows.isEmpty()) return RowFill::White;
    for (const QString& part : nogreenbarcolorrows.split(QLatin1Char(',')))
        if (leadingNumber(part) == row) return RowFill::Greenbar;
    return RowFill::None;
}

bool editedFace(bool selected, bool editedCell, int kind, const QString& tag) {
    if (!selected || !editedCell) return false;
    return kind == PopupColumn || (kind == CheckBoxColumn && takesKeys(tag));
}

// An inactive window is tested before the tag, so a tagged cell that shows no face in an active
// window still shows one for "1", "0" or empty text. The mixed face ignores the window state.
Face checkboxFace(const QString& text, const QString& tag, bool windowInactive, bool enabled) {
    const bool untagged = tag.isEmpty();
    if (text == QLatin1String("1")) {
        if (windowInactive) return Face::CheckmarkDisabled;
        if (!untagged) return Face::None;
        return enabled ? Face::Checkmark : Face::CheckmarkDisabled;
    }
    if (text == QLatin1String("0") || text.isEmpty()) {
        if (windowInactive || untagged) return Face::UnCheckmark;
        return Face::None;
    }
    if (text == QLatin1String("-1")) {
        if (!untagged) return Face::None;
        return enabled ? Face::Mixed : Face::MixedDisabled;
    }
    return Face::None;
}

QRgb arrowColour(const CellState& cell, QRgb popuparrowcolor) {
    if (cell.selected) return cell.editedCell ? popuparrowcolor : 0xFFFFFF;
    return cell.windowInactive ? kInactiveText : popuparrowcolor;
}

QRgb miniArrowTextColour(const CellState& cell) {
    if (!cell.enabled) return kDisabledText;
    // The edited cell's face is white, so its text must be black while the rest of the selected
    // row has white text.
    if (cell.selected) return cell.editedCell ? 0x000000 : 0xFFFFFF;
    // This comes before the inactive-window test, so text on a dark stripe stays white instead of
    // turning grey.
    if (cell.row % 2 == 0 && cell.gbarcolorisdark) return 0xFFFFFF;
    if (cell.windowInactive) return kInactiveText;
    return 0x000000;
}

QRgb pictureButtonTextColour(const CellState& cell) {
    if (!cell.enabled) return kDisabledText;
    if (cell.selected) return cell.editedCell ? 0x000000 : 0xFFFFFF;
    if (cell.windowInactive) return kInactiveText;
    return 0x000000;
}

QRgb textCellColour(const CellState& cell) {
    if (!cell.enabled) return kDisabledText;
    if (cell.selected) return 0xFFFFFF;
    if (cell.row % 2 == 0 && cell.gbarcolorisdark) return 0xFFFFFF;
    if (cell.windowInactive) return kInactiveText;
    return 0x000000;
}

const QList<QRgb>& popupButtonLines() {
    static const QList<QRgb> lines = {0x7F7F7F, 0xFFFFFF, 0xF3F3F3, 0xEEEEEE, 0xEDEDED, 0xEDEDED,
                                      0xEEEEEE, 0xE3E3E3, 0xE5E5E5, 0xEAEAEA, 0xF0F0F0, 0xF4F4F4,
                                      0xF8F8F8, 0xFFFFFF, 0x424242, 0xC6C6C6};
    return lines;
}

// With "100,*,2*" in a width of 400, the pixel column takes 100 and the remaining 300 splits into
// 100 and 200.
QList<int> columnWidths(const QString& widthList, int columnCount, int width) {
    QList<int> result(std::max(columnCount, 0), 0);
    if (columnCount <= 0) return result;
    const QStringList entries = parts(widthList, QLatin1Char(','));
    QList<double> shares(columnCount, 0.0);
    int fixed = 0;
    for (int i = 0; i < columnCount; ++i) {
        // Columns beyond the end of the list count as "*", whereas an empty entry inside it reads
        // as 0 pixels.
        const QString entry = i < entries.size() ? entries.at(i).trimmed() : QStringLiteral("*");
        if (entry.endsWith(QLatin1Char('*'))) {
            const QString count = entry.chopped(1);
            bool ok = true;
            const double share = count.isEmpty() ? 1.0 : count.toDouble(&ok);
            shares[i] = ok && share > 0 ? share : 1.0;
        } else {
            result[i] = std::max(0, leadingNumber(entry));
            fixed += result[i];
        }
    }
    double totalShares = 0;
    for (double s : shares) totalShares += s;
    if (totalShares > 0) {
        const double left = std::max(0, width - fixed);
        // Pixel columns kept a share of 0 and are passed over. Fractions are dropped, so three
        // equal columns in 100 get 33 each and one pixel stays unused.
        for (int i = 0; i < columnCount; ++i)
            if (shares[i] > 0) result[i] = static_cast<int>(left * shares[i] / totalShares);
    }
    return result;
}

ValueWindowPlace placeValueWindow(int widest, int columnWidth, int count, int screenHeight, int pointerY,
                                  int rowBottom) {
    int w = std::max(widest, 0);
    // Widens a narrow list to match its column: widest 50 in a column of 100 gives w 91 and a
    // window width of 97.
    if (w + 9 < columnWidth) w = columnWidth - 9;
    const int n = std::max(count, 0);
    int h = kValueRowHeight * n;
    ValueWindowPlace place;
    place.width = w + 6;
    if (h < screenHeight - pointerY) {
        place.top = rowBottom;
    } else if (h < pointerY) {
        place.top = rowBottom - h;
    } else if (h < screenHeight - 80) {
        place.top = 40;
    } else {
        // At least one row stays, however small the screen.
        while (h > screenHeight - 80 && h > kValueRowHeight) h -= kValueRowHeight;
        place.top = 40;
        place.width = w + 22;
        place.scrollbar = true;
        // 100 values on a screen 600 high, fitting neither below nor above the pointer, shrink
        // from 1500 to 510 pixels, which is 34 rows, so the scroll maximum is 66.
        place.scrollmaximum = n - h / kValueRowHeight;
    }
    place.height = h;
    return place;
}

// With 5 rows from position 0, item 7 moves the top to 3, so it becomes the last row in view. The
// final clamp applies even without a highlight.
int scrollToShow(int listindex, int scrollposition, int rows, int count) {
    const int maximum = std::max(0, count - std::max(rows, 1));
    int top = scrollposition;
    if (listindex >= 0) {
        if (listindex < top) top = listindex;
        else if (rows > 0 && listindex >= top + rows) top = listindex - rows + 1;
    }
    return std::clamp(top, 0, maximum);
}

int keepInView(int listindex, int scrollposition, int rows, int count) {
    if (listindex < 0 || count <= 0) return listindex < 0 ? -1 : listindex;
    const int last = std::min(scrollposition + std::max(rows, 1) - 1, count - 1);
    // The inner min keeps the lower bound from exceeding the upper one, which std::clamp requires,
    // when scrollposition lies past the last item. With position 4 and 5 rows of 20 items, 2
    // becomes 4 and 12 becomes 8.
    return std::clamp(listindex, std::min(scrollposition, last), last);
}

} // namespace varo::popuplist
