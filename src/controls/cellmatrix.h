#pragma once
// The data grid's cell matrix. A content load hands over the rows it read (a RowStore, shared,
// never copied); the matrix keeps them as they came and lays over them only what changes:
// a row order, a column order, rows added by the grid, and cells that were typed or read again.
// So a cell always knows whether it holds the server's bytes (and whether they were NULL) or a
// text the user typed, and the grid derives the text it shows from that when it paints.
//
// Rows and columns are resized by setting their upper bounds: cells whose indexes stay within the
// new bounds keep their places and values, new cells are empty texts, -1 means none. Rows and
// columns added later never see what an earlier row or column at their index held.
#include "platform/mysqlserver.h"

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <memory>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

namespace varo {

class CellMatrix {
public:
    enum class Kind : quint8 {
        Empty,   // an empty text (a new row or column, or a cell cleared)
        Server,  // bytes as a server sent them, or NULL
        Typed,   // a text set by the program or typed by the user
    };
    // What a cell holds. The views stay valid until the matrix is next changed.
    struct Cell {
        Kind kind = Kind::Empty;
        bool isnull = false;     // Server only
        QByteArrayView bytes;    // Server only
        QStringView text;        // Typed only
    };

    CellMatrix() = default;
    CellMatrix(const CellMatrix&) = default;
    CellMatrix& operator=(const CellMatrix&) = default;
    CellMatrix(CellMatrix&&) = default;
    CellMatrix& operator=(CellMatrix&&) = default;
    // A large store the matrix was the last to hold is freed on a thread of its own.
    ~CellMatrix();

    int rowubound() const { return int(rows_.size()) - 1; }
    int columnubound() const { return int(cols_.size()) - 1; }
    int rowcount() const { return int(rows_.size()); }
    int columncount() const { return int(cols_.size()); }

    // Sets both upper bounds.
    void redim(int rowUpperBound, int columnUpperBound);

    // Takes rows over without a copy: the matrix becomes the store's rows, with columns 0 to
    // columnUpperBound. Grid column c shows field fieldOfColumn[c] of the store; without a list,
    // column c shows field c. Columns without a field (beyond the list or the store, -1, or a
    // field already shown) are empty.
    void adopt(std::shared_ptr<const RowStore> rows, int columnUpperBound,
               const std::vector<int>& fieldOfColumn = {});
    const std::shared_ptr<const RowStore>& store() const { return base_; }

    // Throws OutOfBoundsException outside the matrix.
    Cell cell(int row, int column) const;
    // Calls f(row, cell) for every row of one column, top down: the quick way through a million.
    template <typename F>
    void scanColumn(int column, F f) const;
    // The same calls in the order the store holds its rows, then the rows the grid added: after a
    // sort, grid order is a random walk through the store, this is a straight read of it.
    template <typename F>
    void scanColumnInStoreOrder(int column, F f) const;
    // The same read shared out: the store's rows in `parts` consecutive ranges, each read on a
    // thread of its own, and f(part, row, cell) called for each (then the rows the grid added,
    // in part 0). f must bear calls from several threads at once for different rows.
    template <typename F>
    void scanColumnInStoreOrder(int column, int parts, F f) const;
    void setTyped(int row, int column, const QString& text);
    // A value as the server gives it; nullopt is NULL.
    void setServer(int row, int column, std::optional<QByteArray> bytes);
    void setEmpty(int row, int column);
    // Gives cell (toRow, toColumn) what cell (fromRow, fromColumn) holds, server bytes as bytes.
    void copyCell(int fromRow, int fromColumn, int toRow, int toColumn);

    // A new row of empty cells before `row` (row == rowcount() appends).
    void insertRow(int row);
    void removeRow(int row);
    // Row i becomes what row order[i] was. order must be a permutation of the rows.
    void permuteRows(const std::vector<quint32>& order);
    // Column from leaves its place, the columns between close up, and it lands at to.
    void moveColumn(int from, int to);

    // A row's identity: it stays with the row's cells through sorts and through rows added or
    // removed elsewhere, and is never given to another row of this matrix, also after the
    // matrix was emptied or took new rows over. What a window keys to a row (the row being
    // edited, a row that is no table row) follows the row by it.
    struct RowIdentity {
        quint64 generation = 0;  // 0: no row
        quint32 id = 0;
        bool operator==(const RowIdentity&) const = default;
    };
    // Throws OutOfBoundsException outside the matrix.
    RowIdentity rowIdentity(int row) const;
    // Where the row stands now, or -1 when it has gone.
    int rowOf(const RowIdentity& identity) const;
    // A mark kept with the row (it moves and goes with the row).
    void setRowMark(int row, bool marked);
    bool rowMark(int row) const;

    // Goes up with every change of the cells, their rows or columns: an order worked out from a
    // copy of the matrix still fits it while the revisions agree.
    quint64 revision() const { return revision_; }

    // Cells that differ from the rows taken over.
    size_t overrideCount() const { return overrides_.size(); }
    // Bytes held by the matrix itself (the shared store not counted).
    size_t ownBytes() const;

private:
    struct Override {
        Kind kind = Kind::Empty;
        bool isnull = false;
        QByteArray bytes;
        QString text;
    };
    static quint64 key(quint32 rowId, quint32 colId) { return (quint64(rowId) << 32) | colId; }
    // Lets go of the store and the row list; a large store that no one else holds is handed to
    // the freeing thread, so the caller does not wait while its pages go back to the system.
    void letGoOfRows();
    quint32 freshRowId();
    quint32 freshColId();
    void forgetRow(quint32 rowId);
    void forgetDroppedColumns();
    Override& overrideFor(int row, int column);

    std::shared_ptr<const RowStore> base_;
    quint32 baseRows_ = 0;    // row ids below this are rows of the store
    quint32 baseFields_ = 0;  // column ids below this are fields of the store
    std::vector<quint32> rows_;  // per row: its id
    std::vector<quint32> cols_;  // per column: its id
    quint32 nextRowId_ = 0;
    quint32 nextColId_ = 0;
    std::unordered_map<quint64, Override> overrides_;
    // Row ids restart when the rows are replaced; the generation tells them apart.
    quint64 generation_ = nextGeneration();
    static quint64 nextGeneration();
    std::vector<quint32> marked_;  // ids of marked rows
    quint64 revision_ = 0;
};

template <typename F>
void CellMatrix::scanColumn(int column, F f) const {
    if (rows_.empty()) return;
    const Cell probe = cell(0, column);  // checks the column
    (void)probe;
    const quint32 colId = cols_[size_t(column)];
    const bool inStore = colId < baseFields_;
    for (size_t r = 0; r < rows_.size(); ++r) {
        const quint32 rowId = rows_[r];
        if (!overrides_.empty() && overrides_.count(key(rowId, colId))) {
            f(int(r), cell(int(r), column));
            continue;
        }
        Cell out;
        if (inStore && rowId < baseRows_) {
            out.kind = Kind::Server;
            out.isnull = base_->isNull(rowId, int(colId));
            out.bytes = base_->cell(rowId, int(colId));
        }
        f(int(r), out);
    }
}

template <typename F>
void CellMatrix::scanColumnInStoreOrder(int column, F f) const {
    scanColumnInStoreOrder(column, 1, [&f](int, int row, const Cell& cell) { f(row, cell); });
}

template <typename F>
void CellMatrix::scanColumnInStoreOrder(int column, int parts, F f) const {
    if (rows_.empty()) return;
    const Cell probe = cell(0, column);  // checks the column
    (void)probe;
    const quint32 colId = cols_[size_t(column)];
    if (colId >= baseFields_ || baseRows_ == 0) {
        scanColumn(column, [&f](int row, const Cell& cell) { f(0, row, cell); });
        return;
    }
    constexpr quint32 kGone = 0xFFFFFFFFu;
    std::vector<quint32> placeOf(baseRows_, kGone);
    bool added = false;
    for (size_t r = 0; r < rows_.size(); ++r) {
        if (rows_[r] < baseRows_) placeOf[rows_[r]] = quint32(r);
        else added = true;
    }
    const RowStore& store = *base_;
    auto readPart = [&](int part) {
        const quint32 first = quint32(quint64(baseRows_) * quint64(part) / quint64(parts));
        const quint32 end = quint32(quint64(baseRows_) * quint64(part + 1) / quint64(parts));
        for (quint32 id = first; id < end; ++id) {
            const quint32 r = placeOf[id];
            if (r == kGone) continue;
            if (!overrides_.empty() && overrides_.count(key(id, colId))) {
                f(part, int(r), cell(int(r), column));
                continue;
            }
            Cell out;
            out.kind = Kind::Server;
            out.isnull = store.isNull(id, int(colId));
            out.bytes = store.cell(id, int(colId));
            f(part, int(r), out);
        }
    };
    parts = std::max(1, std::min(parts, int(baseRows_)));
    std::vector<std::thread> threads;
    for (int part = 1; part < parts; ++part) threads.emplace_back(readPart, part);
    readPart(0);
    for (std::thread& t : threads) t.join();
    if (!added) return;
    for (size_t r = 0; r < rows_.size(); ++r)
        if (rows_[r] >= baseRows_) f(0, int(r), cell(int(r), column));
}

} // namespace varo
