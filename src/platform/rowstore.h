#pragma once
// The columns and rows of one result as the server sent them.
#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

#include <future>
#include <memory>
#include <optional>
#include <vector>

namespace varo {

// What the server said about one column of a result.
struct FieldInfo {
    QByteArray name;      // the column's name in the result (its alias)
    QByteArray orgName;   // the table column it comes from, if any
    QByteArray table;     // the table's alias in the statement
    QByteArray orgTable;  // the real table
    QByteArray database;
    int type = 0;         // enum_field_types of Connector/C
    unsigned flags = 0;   // NOT_NULL_FLAG, PRI_KEY_FLAG, ...
    unsigned long length = 0;
    unsigned charsetnr = 0;
    unsigned decimals = 0;

    bool isPrimaryKey() const;
    bool isNotNull() const;
    bool isNumeric() const;
    bool isUnsigned() const;
    bool isZerofill() const;
    bool isBinary() const;  // binary character set: bytes, not text
    bool isBlob() const;
    // The MySQL character set the field's bytes are in ("latin1", "utf8mb4", "binary"): the
    // session's for a converted result, the column's own for one read as stored bytes. Empty
    // for a number the client library does not know.
    QByteArray characterSet() const;
};

// All rows of one result, stored compactly: the bytes of a row side by side with their lengths
// and NULL flags, not one heap object a cell. Rows are filled once, then only read (or a cell
// replaced), so the grid can take the store over without a copy.
class RowStore {
public:
    explicit RowStore(int fieldCount = 0);
    RowStore(const RowStore&) = delete;
    RowStore& operator=(const RowStore&) = delete;
    RowStore(RowStore&&) noexcept = default;
    RowStore& operator=(RowStore&&) noexcept = default;

    int fieldCount() const { return fieldCount_; }
    qsizetype rowCount() const { return qsizetype(rowStart_.size()); }

    QByteArrayView cell(qsizetype row, int column) const;
    bool isNull(qsizetype row, int column) const;

    // Appends one row; values[i] may be null for a NULL cell.
    void appendRow(const char* const* values, const unsigned long* lengths);
    // Appends one row of byte arrays; nullopt is NULL.
    void appendRow(const std::vector<std::optional<QByteArray>>& values);
    // Replaces one cell (kept in the store's side area; the row's other cells are untouched).
    void setCell(qsizetype row, int column, std::optional<QByteArray> value);
    // Removes one row; later rows move up.
    void removeRow(qsizetype row);
    // Inserts one row before `row` (row == rowCount() appends).
    void insertRow(qsizetype row, const std::vector<std::optional<QByteArray>>& values);
    // Reorders the rows: row i of the result is old row order[i].
    void permute(const std::vector<qsizetype>& order);

    // Gives the rows' memory back a piece at a time, with a short pause between pieces, and
    // leaves the store empty: a gigabyte given back at once holds up every thread of the
    // process that touches a new page meanwhile. For a store that is going anyway.
    void giveBackSlowly();

    // Bytes held for cell contents (not counting bookkeeping).
    qsizetype contentBytes() const { return contentBytes_; }
    // Bytes held in all, bookkeeping included.
    qsizetype memoryBytes() const;

private:
    char* allocate(size_t bytes);
    quint32 endOf(qsizetype row, int column) const {
        const size_t i = size_t(row) * size_t(fieldCount_) + size_t(column);
        return wide_ ? ends_[i] & ~kNullBit : quint32(narrow_[i] & ~kNarrowNullBit);
    }
    bool nullAt(size_t i) const { return wide_ ? (ends_[i] & kNullBit) != 0 : (narrow_[i] & kNarrowNullBit) != 0; }
    // The cells' ends go to 32 bits each once a row is too long for 16.
    void widen();
    // f(the ends in use), whichever width they have.
    template <typename F>
    void withEnds(F f) {
        if (wide_) f(ends_);
        else f(narrow_);
    }
    static constexpr quint32 kNullBit = 0x80000000u;
    static constexpr quint16 kNarrowNullBit = 0x8000u;

    int fieldCount_ = 0;
    // Rows live in large chunks, so filling a million rows never reallocates and copies them.
    std::vector<std::unique_ptr<char[]>> chunks_;
    // Once a result is large, the next chunk is made ready (its pages taken from the system) on
    // another thread while this one fills: taking them is a quarter of the reading thread's
    // work, and that thread is what a server sending a large result waits for.
    std::future<std::unique_ptr<char[]>> nextChunk_;
    size_t chunkUsed_ = 0;
    size_t chunkSize_ = 0;
    std::vector<const char*> rowStart_;  // per row: where its bytes begin
    // Per cell: its end offset within its row, the top bit set for NULL. Rows of short values
    // (most tables) keep them in 16 bits a cell, a table of five integers half its bookkeeping;
    // the first row of 32 KB or more turns them to 32 bits.
    std::vector<quint16> narrow_;
    std::vector<quint32> ends_;
    bool wide_ = false;
    qsizetype contentBytes_ = 0;
    qsizetype allocatedBytes_ = 0;
};

} // namespace varo
