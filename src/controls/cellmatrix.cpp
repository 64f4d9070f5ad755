/*
 * Holds the grid's cells as two lists of ids, rows_ and cols_, laid over a shared read-only store.
 * Ids below baseRows_ and baseFields_ address the store directly, higher ones belong to rows and
 * columns the grid added. A read looks for an override under the id pair first, then in the store,
 * and otherwise gives an empty cell. Sorting, inserting and moving therefore only rearrange ids,
 * and overrides and marks follow without being touched. Emptying the matrix or adopting a new
 * store restarts the row ids under a new generation, which makes older row identities invalid.
 */
#include "controls/cellmatrix.h"

#include "platform/errors.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <numeric>
#include <thread>
#include <unordered_set>

namespace varo {

namespace {

// Freeing a result of millions of rows gives back a gigabyte of pages, which takes a tenth of
// a second and more; a window that replaced or closed its grid would not answer meanwhile. One
// thread frees what the grids let go of, in the order they let go of it. At the process's end
// it frees what is still queued before it ends, so nothing is left behind and nothing is freed
// after the allocator's own end.
class Freeing {
public:
    struct Held {
        std::shared_ptr<const RowStore> store;
        std::vector<quint32> rows;
    };

    // Nothing once the process's end has taken the thread away: the caller frees it itself.
    static Freeing* instance() {
        // ended_ is tested before the static object is touched, since that object may already be
        // destroyed. The second test catches an end that came in between.
        if (ended_.load()) return nullptr;
        static Freeing freeing;
        return ended_.load() ? nullptr : &freeing;
    }

    void hand(Held held) {
        {
            const std::lock_guard lock(mutex_);
            // Only the queueing happens under the lock, so a grid letting go of its rows waits for
            // a list operation at most, not for the freeing.
            queue_.push_back(std::move(held));
        }
        wake_.notify_one();
    }

private:
    Freeing() : thread_([this] { run(); }) {}
    ~Freeing() {
        // Set first, so that matrices destroyed later free their stores themselves instead of
        // queueing them for a thread that is ending.
        ended_ = true;
        {
            const std::lock_guard lock(mutex_);
            // Changed under the mutex: otherwise run() could test its condition, miss the
            // notification and sleep on, and join() would never return.
            stop_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }

    void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
            if (queue_.empty()) return;  // stopping, and all is freed
            Held held = std::move(queue_.front());
            queue_.pop_front();
            // The freeing runs unlocked, so hand() is not held up by it.
            lock.unlock();
            // No one else holds the store (it was the last grid's), so it may be emptied here.
            if (held.store && held.store.use_count() == 1) const_cast<RowStore&>(*held.store).giveBackSlowly();
            // Releases the store and row list while still unlocked; left to the end of the loop
            // body, that would happen with the mutex held.
            held = Held{};
            lock.lock();
        }
    }

    static inline std::atomic<bool> ended_{false};
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Held> queue_;
    bool stop_ = false;
    // Declared last, because members are built in order of declaration and run() uses the mutex,
    // the condition and the queue as soon as the thread starts.
    std::thread thread_;
};

// Below this, freeing takes less than a millisecond and is done where it falls.
constexpr qsizetype kFreeAsideBytes = qsizetype(4) << 20;

} // namespace

CellMatrix::~CellMatrix() { letGoOfRows(); }

void CellMatrix::letGoOfRows() {
    // Copies of a matrix share its store. Unless this is the last holder, letting go just drops a
    // reference, and there is nothing worth handing over.
    const bool large = base_ && base_.use_count() == 1 && base_->memoryBytes() >= kFreeAsideBytes;
    Freeing* freeing = large ? Freeing::instance() : nullptr;
    if (freeing) {
        freeing->hand({std::move(base_), std::move(rows_)});
    } else {
        base_.reset();
    }
    // Needed on both paths: after the move the vector's content is unspecified. baseRows_ and
    // baseFields_ are left as they were, so a caller that goes on using the matrix must set them,
    // or low ids would still be looked up in a store that is gone.
    rows_ = {};
}

quint32 CellMatrix::freshRowId() {
    // Throws rather than wrapping to 0, where a new row would take the id of a store row and show
    // its cells.
    if (nextRowId_ == 0xFFFFFFFFu) throw OutOfBoundsException("too many rows");
    return nextRowId_++;
}

quint32 CellMatrix::freshColId() {
    if (nextColId_ == 0xFFFFFFFFu) throw OutOfBoundsException("too many columns");
    return nextColId_++;
}

quint64 CellMatrix::nextGeneration() {
    // One counter for the whole process, starting at 1 because 0 stands for no row. A copied
    // matrix keeps the generation of its source, so identities taken from one also fit the other
    // until either is emptied or refilled.
    static std::atomic<quint64> next{1};
    return next++;
}

CellMatrix::RowIdentity CellMatrix::rowIdentity(int row) const {
    checkIndex(row, qsizetype(rows_.size()));
    return {generation_, rows_[size_t(row)]};
}

int CellMatrix::rowOf(const RowIdentity& identity) const {
    if (identity.generation != generation_) return -1;
    // A linear search, since the ids are in no order once the rows were sorted.
    auto it = std::find(rows_.begin(), rows_.end(), identity.id);
    return it == rows_.end() ? -1 : int(it - rows_.begin());
}

void CellMatrix::setRowMark(int row, bool marked) {
    checkIndex(row, qsizetype(rows_.size()));
    // Marks are stored by row id, so a sort needs no update here. Marking does not raise
    // revision_, as no cell changes.
    const quint32 id = rows_[size_t(row)];
    auto it = std::find(marked_.begin(), marked_.end(), id);
    if (marked && it == marked_.end()) marked_.push_back(id);
    else if (!marked && it != marked_.end()) marked_.erase(it);
}

bool CellMatrix::rowMark(int row) const {
    checkIndex(row, qsizetype(rows_.size()));
    return !marked_.empty() && std::find(marked_.begin(), marked_.end(), rows_[size_t(row)]) != marked_.end();
}

void CellMatrix::forgetRow(quint32 rowId) {
    if (!marked_.empty()) marked_.erase(std::remove(marked_.begin(), marked_.end(), rowId), marked_.end());
    if (overrides_.empty()) return;
    // Going through the live columns finds every override of the row, because those of dropped
    // columns were erased when the columns went.
    for (quint32 col : cols_) overrides_.erase(key(rowId, col));
}

void CellMatrix::forgetDroppedColumns() {
    if (overrides_.empty()) return;
    std::unordered_set<quint32> live(cols_.begin(), cols_.end());
    for (auto it = overrides_.begin(); it != overrides_.end();) {
        // The low 32 bits of a key are the column id: the key of row id 2 and column id 5 gives 5.
        if (!live.count(quint32(it->first & 0xFFFFFFFFu))) it = overrides_.erase(it);
        else ++it;
    }
}

void CellMatrix::redim(int rowUpperBound, int columnUpperBound) {
    ++revision_;
    const size_t rows = size_t(std::max(rowUpperBound + 1, 0));
    const size_t cols = size_t(std::max(columnUpperBound + 1, 0));
    if (rows == 0) {
        // No rows left: the store is let go, and with it every cell that lay over it.
        letGoOfRows();
        // The columns outlive the rows. With both limits at 0 their ids no longer point into a
        // store, and nextColId_ is not reset, so new columns cannot clash with them.
        baseRows_ = baseFields_ = 0;
        overrides_.clear();
        marked_.clear();
        nextRowId_ = 0;
        generation_ = nextGeneration();
    } else if (rows < rows_.size()) {
        // Runs before the resize, which would discard the ids that forgetRow needs.
        for (size_t r = rows; r < rows_.size(); ++r) forgetRow(rows_[r]);
        rows_.resize(rows);
    } else {
        // Growing gives fresh ids and never revives old ones. A store of 100 rows cut to 90 and
        // grown to 95 gets ids 100 to 104, so the new rows are empty rather than showing store
        // rows 90 to 94.
        rows_.reserve(rows);
        while (rows_.size() < rows) rows_.push_back(freshRowId());
    }
    if (cols < cols_.size()) {
        // The list is cut first because forgetDroppedColumns takes what is left in cols_ as the
        // live columns.
        cols_.resize(cols);
        forgetDroppedColumns();
    } else {
        while (cols_.size() < cols) cols_.push_back(freshColId());
    }
}

void CellMatrix::adopt(std::shared_ptr<const RowStore> rows, int columnUpperBound,
                       const std::vector<int>& fieldOfColumn) {
    ++revision_;
    overrides_.clear();
    marked_.clear();
    generation_ = nextGeneration();
    // The parameter holds a reference of its own, so adopting the store already in use does not
    // hand it to the freeing thread.
    letGoOfRows();
    base_ = std::move(rows);
    const qsizetype count = base_ ? base_->rowCount() : 0;
    if (count >= qsizetype(0xFFFFFFFFu)) throw OutOfBoundsException("too many rows");
    baseRows_ = quint32(count);
    baseFields_ = base_ ? quint32(base_->fieldCount()) : 0u;
    rows_.assign(size_t(count), 0);
    std::iota(rows_.begin(), rows_.end(), 0u);
    // New ids continue after the store's, which is what makes the comparison with baseRows_ or
    // baseFields_ enough to tell where a cell comes from.
    nextRowId_ = baseRows_;
    nextColId_ = baseFields_;
    cols_.clear();
    const int columns = std::max(columnUpperBound + 1, 0);
    // Column ids must be unique: two columns with one id would share their overrides, and typing
    // in one would change the other.
    std::vector<bool> used(baseFields_, false);
    for (int c = 0; c < columns; ++c) {
        // With 3 fields, the list {2, 0, 2} and an upper bound of 3, the ids become 2, 0, 3, 4:
        // the third column repeats field 2 and the fourth lies beyond the list, so both get fresh
        // ids and are empty.
        int field = fieldOfColumn.empty() ? c : (size_t(c) < fieldOfColumn.size() ? fieldOfColumn[size_t(c)] : -1);
        if (field >= 0 && quint32(field) < baseFields_ && !used[size_t(field)]) {
            used[size_t(field)] = true;
            cols_.push_back(quint32(field));
        } else {
            cols_.push_back(freshColId());
        }
    }
}

CellMatrix::Cell CellMatrix::cell(int row, int column) const {
    checkIndex(row, qsizetype(rows_.size()));
    checkIndex(column, qsizetype(cols_.size()));
    const quint32 rowId = rows_[size_t(row)];
    const quint32 colId = cols_[size_t(column)];
    Cell out;
    // An override wins over the store, even one of kind Empty, which is how a cleared store cell
    // stays blank.
    if (!overrides_.empty()) {
        auto it = overrides_.find(key(rowId, colId));
        if (it != overrides_.end()) {
            const Override& o = it->second;
            out.kind = o.kind;
            out.isnull = o.isnull;
            out.bytes = o.bytes;
            out.text = o.text;
            return out;
        }
    }
    if (rowId < baseRows_ && colId < baseFields_) {
        out.kind = Kind::Server;
        out.isnull = base_->isNull(rowId, int(colId));
        out.bytes = base_->cell(rowId, int(colId));
    }
    return out;
}

// Creates the entry if there is none. Callers must set all four of its members, as an existing
// entry may still hold a value of another kind.
CellMatrix::Override& CellMatrix::overrideFor(int row, int column) {
    checkIndex(row, qsizetype(rows_.size()));
    checkIndex(column, qsizetype(cols_.size()));
    return overrides_[key(rows_[size_t(row)], cols_[size_t(column)])];
}

void CellMatrix::setTyped(int row, int column, const QString& text) {
    ++revision_;
    Override& o = overrideFor(row, column);
    o.kind = Kind::Typed;
    o.isnull = false;
    o.bytes.clear();
    o.text = text;
}

void CellMatrix::setServer(int row, int column, std::optional<QByteArray> bytes) {
    ++revision_;
    Override& o = overrideFor(row, column);
    o.kind = Kind::Server;
    // NULL and an empty value stay distinct: nullopt sets isnull, while an empty byte array leaves
    // it false.
    o.isnull = !bytes.has_value();
    o.bytes = bytes ? std::move(*bytes) : QByteArray();
    o.text.clear();
}

void CellMatrix::setEmpty(int row, int column) {
    ++revision_;
    checkIndex(row, qsizetype(rows_.size()));
    checkIndex(column, qsizetype(cols_.size()));
    const quint32 rowId = rows_[size_t(row)];
    const quint32 colId = cols_[size_t(column)];
    // A store cell needs an explicit Empty override to hide the server's value. Elsewhere a
    // missing override already reads as empty, so the entry is erased.
    if (rowId < baseRows_ && colId < baseFields_) {
        Override& o = overrides_[key(rowId, colId)];
        o = Override{};
    } else {
        overrides_.erase(key(rowId, colId));
    }
}

void CellMatrix::copyCell(int fromRow, int fromColumn, int toRow, int toColumn) {
    ++revision_;
    // Holds views into this matrix. The setters below receive deep copies made before they run, so
    // copying a cell onto itself does not clear its own source. The revision rises twice for one
    // copy; only its equality has a meaning, not the size of the step.
    const Cell from = cell(fromRow, fromColumn);
    checkIndex(toRow, qsizetype(rows_.size()));
    checkIndex(toColumn, qsizetype(cols_.size()));
    switch (from.kind) {
    case Kind::Empty: setEmpty(toRow, toColumn); break;
    case Kind::Server:
        setServer(toRow, toColumn, from.isnull ? std::nullopt : std::optional<QByteArray>(from.bytes.toByteArray()));
        break;
    case Kind::Typed: setTyped(toRow, toColumn, from.text.toString()); break;
    }
}

void CellMatrix::insertRow(int row) {
    ++revision_;
    if (row < 0 || size_t(row) > rows_.size()) throw OutOfBoundsException("row out of bounds");
    // The fresh id has no overrides and lies outside the store, so the row starts empty and no
    // other row's data has to move.
    rows_.insert(rows_.begin() + row, freshRowId());
}

void CellMatrix::removeRow(int row) {
    ++revision_;
    checkIndex(row, qsizetype(rows_.size()));
    forgetRow(rows_[size_t(row)]);
    rows_.erase(rows_.begin() + row);
    // Removing the last row goes through redim so that the store is released and a new generation
    // begins; the columns stay.
    if (rows_.empty()) redim(-1, columnubound());
}

void CellMatrix::permuteRows(const std::vector<quint32>& order) {
    ++revision_;
    if (order.size() != rows_.size()) throw OutOfBoundsException("wrong permutation size");
    const size_t n = rows_.size();
    // Ids {10, 11, 12} with order {2, 0, 1} give {12, 10, 11}. Working in a second list leaves
    // rows_ untouched if an index is out of range. Each index must occur once, since two rows with
    // one id would share overrides and marks.
    std::vector<quint32> rows(n);
    for (size_t i = 0; i < n; ++i) {
        if (order[i] >= n) throw OutOfBoundsException("permutation out of bounds");
        rows[i] = rows_[order[i]];
    }
    rows_.swap(rows);
}

void CellMatrix::moveColumn(int from, int to) {
    ++revision_;
    checkIndex(from, qsizetype(cols_.size()));
    checkIndex(to, qsizetype(cols_.size()));
    auto first = cols_.begin();
    // For columns a b c d, moving 1 to 3 gives a c d b, and moving 3 to 1 gives a d b c. Equal
    // positions change nothing but the revision.
    if (from < to) std::rotate(first + from, first + from + 1, first + to + 1);
    else if (to < from) std::rotate(first + to, first + from, first + from + 1);
}

size_t CellMatrix::ownBytes() const {
    size_t bytes = rows_.capacity() * sizeof(quint32) + cols_.capacity() * sizeof(quint32);
    // An estimate: two pointers per entry stand for the hash table's links, and text counts two
    // bytes per UTF-16 unit. The bucket array and the marks are left out.
    for (const auto& [k, o] : overrides_)
        bytes += sizeof(k) + sizeof(o) + 2 * sizeof(void*) + size_t(o.bytes.capacity()) + size_t(o.text.capacity()) * 2;
    return bytes;
}

} // namespace varo
