/*
 * Answers what a grid's mouse handling needs to know and keeps its row selection and row copies,
 * as free functions without state of their own. The column hit tests add up the widths of the
 * shown columns from the horizontal scroll position, so x counts from the left edge of the first
 * column in view. The selection is held twice in the grid, as a flag per row in selected and as a
 * list in selectedrows whose element 0 is a placeholder, and both must change together.
 * takereversion copies a row cell by cell, and restorecell puts back one cell according to its
 * kind.
 */
#include "content/gridgestures.h"

#include "platform/encodings.h"
#include "platform/errors.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace varo {

int rowunder(const listboxcanvasData& grid, int y) {
    if (grid.defaultrowheight <= 0) throw OutOfBoundsException("no row height");
    // The division is done in floating point so that floor also rounds down above the first row.
    // With rows 20 high and a scrollposition of 5, y = 10 gives floor(-0.3) + 5 = 4; an integer
    // division would give 5.
    return int(std::floor(double(y - kHeadingBand) / double(grid.defaultrowheight))) + grid.scrollposition;
}

ColumnHit columnunder(const listboxcanvasData& grid, int x) {
    int right = 0;
    for (int c = std::max(grid.scrollpositionX, 0); c < grid.columncount; ++c) {
        if (!grid.shown(c)) continue;
        const int w = grid.columnrecord(c).widthactual;
        right += w;
        // Both edges are left out: with widths 100 and 80, x = 100 hits no column and x = 101 hits
        // the second, whose right edge is 180.
        if (right - w < x && x < right) return {c, right};
    }
    return {};
}

HeadingHit headingunder(const listboxcanvasData& grid, int x) {
    int right = 0;
    for (int c = std::max(grid.scrollpositionX, 0); c < grid.columncount; ++c) {
        if (!grid.shown(c)) continue;
        const int w = grid.columnrecord(c).widthactual;
        right += w;
        // The zone reaches into the next column as well, and this column is tried first. With
        // widths 100 and 80, x from 97 to 103 is the first column's divider and 104 is the second
        // column's heading.
        if (std::abs(right - x) <= kDividerZone) return {HeadingHit::Divider, c, right};
        if (right - w < x && x < right) return {HeadingHit::Heading, c, right};
    }
    return {};
}

int resizedwidth(int w, int d) {
    if (d > 0) return w + d;
    // From a width of 100, d = -60 leaves 40 and d = -70 stops at 35. A column already below 35 is
    // raised to 35 unless it is being widened.
    if (w >= kNarrowestColumn && w + d >= kNarrowestColumn + 1) return w + d;
    return kNarrowestColumn;
}

AutoscrollStep autoscrollstep(int y, int height, int rowheight, int scrollposition, int listcount) {
    AutoscrollStep step;
    if (rowheight <= 0) return step;
    int n = 0;
    int sign = 0;
    if (y > height) {
        n = (y - height) / rowheight;
        // With 50 rows of height 20 and the pointer 65 pixels below the grid, n is 3 and the step
        // is given only while scrollposition is under 46.
        if (!(scrollposition < listcount - 1 - n)) return step;
        sign = 1;
    } else if (y < 0) {
        n = (-y) / rowheight;
        if (!(n <= scrollposition)) return step;
        sign = -1;
    } else {
        return step;
    }
    step.outside = true;
    step.near = n <= 3;
    // Less than one row height outside, n is 0: the step is marked outside and near but moves no
    // row. From 8 to 9 row heights the step jumps from 8 rows to 18.
    step.rows = sign * (n >= 9 ? 2 * n : n);
    return step;
}

bool isdoubleclick(qint64 nowTicks, qint64 startclick, int dclickx, int dclicky, int x, int y) {
    return nowTicks - startclick < 30 && std::abs(dclickx - x) < 5 && std::abs(dclicky - y) < 5;
}

bool islongvaluetype(const QString& typeWord) {
    // A substring test, so blob and text need no entry of their own: they occur inside the longer
    // names.
    static const QString list = QStringLiteral("tinyblobmediumbloblongblobtinytextmediumtextlongtext");
    return !typeWord.isEmpty() && list.contains(typeWord, Qt::CaseInsensitive);
}

bool editsinplace(const QString& text, int columnWidth, const QString& typeWord) {
    // Ten characters count as 70 pixels and need a column of at least 71.
    return text.size() * 7 < columnWidth && !islongvaluetype(typeWord);
}

// ---- Selection ----------------------------------------------------------------------------------

void clearselection(listboxcanvasData& grid) {
    const int n = grid.listcount();
    // redim takes the highest index, not a count; the 0 given to selectedrows below therefore
    // leaves its placeholder in place.
    grid.selected.redim(n - 1);
    std::fill(grid.selected.items().begin(), grid.selected.items().end(), false);
    grid.selectedrows.redim(0);
}

void selectrow(listboxcanvasData& grid, int row) {
    checkIndex(row, grid.listcount());
    if (grid.selected.ubound() < grid.listcount() - 1) grid.selected.redim(grid.listcount() - 1);
    grid.selected(row) = true;
    // A row already listed is not added again, so selecting overlapping ranges leaves one entry
    // per row.
    for (int i = 1; i <= grid.selectedrows.ubound(); ++i)
        if (grid.selectedrows(i) == row) return;
    grid.selectedrows.append(row);
}

void unselectrow(listboxcanvasData& grid, int row) {
    if (row >= 0 && row <= grid.selected.ubound()) grid.selected(row) = false;
    // Walks downwards because a removal moves the later elements, and ends at 1 to spare the
    // placeholder.
    for (int i = grid.selectedrows.ubound(); i >= 1; --i)
        if (grid.selectedrows(i) == row) grid.selectedrows.remove(i);
}

void selectrange(listboxcanvasData& grid, int from, int to) {
    if (from > to) std::swap(from, to);
    for (int r = from; r <= to; ++r) selectrow(grid, r);
}

std::vector<int> selectedrowlist(const listboxcanvasData& grid) {
    std::vector<int> rows;
    for (int i = 1; i <= grid.selectedrows.ubound(); ++i) {
        const int r = grid.selectedrows(i);
        if (r >= 0 && r < grid.listcount()) rows.push_back(r);
    }
    std::sort(rows.begin(), rows.end());
    // std::unique drops only equal neighbours, so the sort has to come first.
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

// ---- The copy of the entered row -----------------------------------------------------------------

CellSnapshot snapshotcell(const listboxcanvasData& grid, int row, int column) {
    const CellMatrix::Cell cell = grid.cellvalue(row, column);
    CellSnapshot s;
    s.kind = cell.kind;
    s.isnull = cell.isnull;
    // The contents are copied out of the cell, so the snapshot keeps them when the cell is edited
    // later.
    if (cell.kind == CellMatrix::Kind::Server) s.bytes = cell.bytes.toByteArray();
    if (cell.kind == CellMatrix::Kind::Typed) s.text = cell.text.toString();
    return s;
}

void restorecell(listboxcanvasData& grid, int row, int column, const CellSnapshot& snapshot) {
    switch (snapshot.kind) {
    case CellMatrix::Kind::Server:
        // NULL goes back as no value at all, which keeps it apart from an empty string.
        grid.setcellvalue(row, column, snapshot.isnull ? std::nullopt : std::optional<QByteArray>(snapshot.bytes));
        break;
    case CellMatrix::Kind::Typed: grid.setcell(row, column, snapshot.text); break;
    case CellMatrix::Kind::Empty: grid.setcell(row, column, QString()); break;
    }
}

QStringList ReversionRow::texts(const listboxcanvasData& grid) const {
    const TextEncoding reading = grid.textencoding ? *grid.textencoding : *encodingByName(u"UTF8");
    QStringList out;
    for (const CellSnapshot& s : cells) {
        if (s.kind == CellMatrix::Kind::Typed) out << s.text;
        else if (s.kind == CellMatrix::Kind::Server && !s.isnull) out << reading.decode(s.bytes);
        else out << QString();
    }
    return out;
}

ReversionRow takereversion(const listboxcanvasData& grid, int row) {
    ReversionRow copy;
    copy.row = grid.rowidentity(row);
    const int n = std::min(grid.columncount, grid.cellcolumnubound() + 1);
    // A negative count would turn into a huge size_t, hence the floor of 0.
    copy.cells.reserve(size_t(std::max(n, 0)));
    for (int c = 0; c < n; ++c) copy.cells.push_back(snapshotcell(grid, row, c));
    return copy;
}

void movereversioncolumn(ReversionRow& copy, int from, int to) {
    const int n = int(copy.cells.size());
    if (from < 0 || to < 0 || from >= n || to >= n || from == to) return;
    auto first = copy.cells.begin();
    // Rotating the stretch between the two places shifts the cells in between by one. Cells A B C
    // D moved from 0 to 2 become B C A D, and from 2 to 0 they become C A B D.
    if (from < to) std::rotate(first + from, first + from + 1, first + to + 1);
    else std::rotate(first + to, first + from, first + from + 1);
}

} // namespace varo
