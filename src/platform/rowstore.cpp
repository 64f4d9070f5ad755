/*
 * Holds the rows of a result compactly and describes its columns. The cells of a row lie end to
 * end in large chunks of memory, rowStart_ points to the start of each row, and a flat array keeps
 * the end offset of each cell with a mark for NULL. The offsets are 16-bit until a row is too long
 * for them, then 32-bit for the whole store. Inserting, removing and reordering rows change the
 * pointers and offsets, while bytes already written stay where they are.
 */
#include "platform/rowstore.h"

#include "platform/errors.h"

#include <mysql.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <new>
#include <system_error>
#include <thread>
#include <type_traits>

namespace varo {

// ---------------------------------------------------------------------------------------------
// FieldInfo

bool FieldInfo::isPrimaryKey() const { return flags & PRI_KEY_FLAG; }
bool FieldInfo::isNotNull() const { return flags & NOT_NULL_FLAG; }
bool FieldInfo::isUnsigned() const { return flags & UNSIGNED_FLAG; }
bool FieldInfo::isZerofill() const { return flags & ZEROFILL_FLAG; }
bool FieldInfo::isBinary() const { return charsetnr == 63; }
bool FieldInfo::isBlob() const { return flags & BLOB_FLAG; }

QByteArray FieldInfo::characterSet() const {
    // MySQL's JSON is text in utf8mb4 that its metadata calls binary; a binary literal for it is
    // refused.
    if (type == MYSQL_TYPE_JSON) return QByteArrayLiteral("utf8mb4");
    const MARIADB_CHARSET_INFO* cs = mariadb_get_charset_by_nr(charsetnr);
    return cs && cs->csname ? QByteArray(cs->csname) : QByteArray();
}

// YEAR counts as a number here; BIT and the other date and time types do not.
bool FieldInfo::isNumeric() const {
    switch (type) {
    case MYSQL_TYPE_DECIMAL: case MYSQL_TYPE_NEWDECIMAL: case MYSQL_TYPE_TINY:
    case MYSQL_TYPE_SHORT: case MYSQL_TYPE_LONG: case MYSQL_TYPE_FLOAT: case MYSQL_TYPE_DOUBLE:
    case MYSQL_TYPE_LONGLONG: case MYSQL_TYPE_INT24: case MYSQL_TYPE_YEAR:
        return true;
    default:
        return false;
    }
}

// ---------------------------------------------------------------------------------------------
// RowStore

namespace {
constexpr size_t kChunkBytes = size_t(1) << 20;
// A result this large is likely to go on; smaller ones never pay for a chunk made ahead.
constexpr size_t kReadyAheadFrom = size_t(8) << 20;
constexpr size_t kPageBytes = 4096;
}

RowStore::RowStore(int fieldCount) : fieldCount_(fieldCount) {}

// Hands out the next free bytes of the last chunk. A row is not split: if it does not fit, the
// rest of the chunk is left unused and a new one begins. A row over 1 MiB gets a chunk of exactly
// its own size. Chunks do not move when chunks_ grows, so row pointers stay valid.
char* RowStore::allocate(size_t bytes) {
    if (bytes == 0) bytes = 1;  // every row needs a distinct start, even one of empty cells
    if (chunks_.empty() || chunkUsed_ + bytes > chunkSize_) {
        const size_t size = std::max(kChunkBytes, bytes);
        if (size == kChunkBytes && nextChunk_.valid()) {
            // Waits if the other thread is still at work. get also leaves the future invalid,
            // which lets the code below order the following chunk.
            chunks_.push_back(nextChunk_.get());
        } else {
            // Not zeroed: every byte is written before it is read, and a zeroed megabyte would
            // be held at once, also for a result of one short row.
            chunks_.push_back(std::make_unique_for_overwrite<char[]>(size));
        }
        // allocatedBytes_ does not yet include the current chunk. With ordinary rows the ninth
        // chunk finds 8 MiB allocated and orders the tenth.
        if (allocatedBytes_ >= qsizetype(kReadyAheadFrom) && !nextChunk_.valid()) {
            try {
                nextChunk_ = std::async(std::launch::async, [] {
                    auto chunk = std::make_unique_for_overwrite<char[]>(kChunkBytes);
                    // Writing one byte in each page makes the system supply the memory on this
                    // thread, so the reading thread does not wait for it later.
                    for (size_t at = 0; at < kChunkBytes; at += kPageBytes) chunk[at] = 0;
                    return chunk;
                });
            } catch (const std::system_error&) {
                // No thread to be had (a process limit): the rows are read without one.
            }
        }
        chunkSize_ = size;
        chunkUsed_ = 0;
        allocatedBytes_ += qsizetype(size);
    }
    char* p = chunks_.back().get() + chunkUsed_;
    chunkUsed_ += bytes;
    return p;
}

// A cell begins where the one before it ends. For "ab", NULL, "c" the ends are 2, 2 and 3, so the
// last cell is the byte from 2 to 3. A NULL cell has no bytes, just like an empty one; isNull
// tells them apart.
QByteArrayView RowStore::cell(qsizetype row, int column) const {
    checkIndex(row, rowCount());
    checkIndex(column, fieldCount_);
    quint32 begin = column == 0 ? 0 : endOf(row, column - 1);
    quint32 end = endOf(row, column);
    return QByteArrayView(rowStart_[size_t(row)] + begin, qsizetype(end - begin));
}

bool RowStore::isNull(qsizetype row, int column) const {
    checkIndex(row, rowCount());
    checkIndex(column, fieldCount_);
    return nullAt(size_t(row) * size_t(fieldCount_) + size_t(column));
}

// Copies the offsets to 32 bits and moves the NULL mark to its new bit. wide_ is set last, when
// ends_ is complete, and the store does not go back to narrow offsets.
void RowStore::widen() {
    ends_.reserve(narrow_.capacity());
    for (const quint16 e : narrow_) ends_.push_back(quint32(e & ~kNarrowNullBit) | ((e & kNarrowNullBit) ? kNullBit : 0u));
    std::vector<quint16>().swap(narrow_);
    wide_ = true;
}

void RowStore::appendRow(const char* const* values, const unsigned long* lengths) {
    // The whole length is checked before anything is stored, so a refused row leaves the store as
    // it was. An offset must stay below the NULL bit, or it would be read as a mark.
    size_t total = 0;
    for (int c = 0; c < fieldCount_; ++c)
        if (values[c]) total += lengths[c];
    if (total >= kNullBit) throw OutOfBoundsException("row too large");
    if (!wide_ && total >= kNarrowNullBit) widen();
    char* dst = allocate(total);
    rowStart_.push_back(dst);
    quint32 offset = 0;
    for (int c = 0; c < fieldCount_; ++c) {
        if (values[c]) {
            std::memcpy(dst + offset, values[c], lengths[c]);
            offset += quint32(lengths[c]);
        }
        if (wide_) ends_.push_back(values[c] ? offset : offset | kNullBit);
        else narrow_.push_back(quint16(values[c] ? offset : offset | kNarrowNullBit));
    }
    contentBytes_ += qsizetype(total);
}

void RowStore::appendRow(const std::vector<std::optional<QByteArray>>& values) {
    if (int(values.size()) != fieldCount_) throw OutOfBoundsException("wrong number of cells");
    std::vector<const char*> ptrs(static_cast<size_t>(fieldCount_));
    std::vector<unsigned long> lengths(static_cast<size_t>(fieldCount_));
    for (int c = 0; c < fieldCount_; ++c) {
        const auto& v = values[size_t(c)];
        // An empty value needs a pointer that is not null, because appendRow takes a null pointer
        // for NULL.
        ptrs[size_t(c)] = v ? (v->isEmpty() ? "" : v->constData()) : nullptr;
        lengths[size_t(c)] = v ? static_cast<unsigned long>(v->size()) : 0;
    }
    appendRow(ptrs.data(), lengths.data());
}

namespace {
std::vector<std::optional<QByteArray>> rowValues(const RowStore& store, qsizetype row) {
    std::vector<std::optional<QByteArray>> values;
    values.reserve(size_t(store.fieldCount()));
    for (int c = 0; c < store.fieldCount(); ++c) {
        if (store.isNull(row, c)) values.emplace_back(std::nullopt);
        else values.emplace_back(store.cell(row, c).toByteArray());
    }
    return values;
}
} // namespace

void RowStore::setCell(qsizetype row, int column, std::optional<QByteArray> value) {
    checkIndex(row, rowCount());
    checkIndex(column, fieldCount_);
    // The values are copied out first because removeRow drops the offsets needed to find them.
    auto values = rowValues(*this, row);
    values[size_t(column)] = std::move(value);
    // The row is written again at the end of the chunks; the old bytes stay until the store goes.
    removeRow(row);
    insertRow(row, values);
}

void RowStore::removeRow(qsizetype row) {
    checkIndex(row, rowCount());
    // Offsets of all rows share one array: with 3 columns, row 2 owns entries 6 to 8.
    size_t first = size_t(row) * size_t(fieldCount_);
    for (int c = 0; c < fieldCount_; ++c) {
        quint32 begin = c == 0 ? 0 : endOf(row, c - 1);
        contentBytes_ -= qsizetype(endOf(row, c) - begin);
    }
    rowStart_.erase(rowStart_.begin() + row);
    withEnds([&](auto& ends) { ends.erase(ends.begin() + qsizetype(first), ends.begin() + qsizetype(first) + fieldCount_); });
}

void RowStore::insertRow(qsizetype row, const std::vector<std::optional<QByteArray>>& values) {
    if (row < 0 || row > rowCount()) throw OutOfBoundsException("row out of bounds");
    // Appending first may widen the offsets, so the array is picked by withEnds afterwards. A row
    // equal to the old row count is allowed and simply stays at the end.
    appendRow(values);
    if (row == rowCount() - 1) return;
    const char* start = rowStart_.back();
    rowStart_.pop_back();
    rowStart_.insert(rowStart_.begin() + row, start);
    withEnds([&](auto& all) {
        // Copied before the resize, since a vector cannot insert a range of its own elements.
        const std::decay_t<decltype(all)> ends(all.end() - fieldCount_, all.end());
        all.resize(all.size() - size_t(fieldCount_));
        all.insert(all.begin() + qsizetype(size_t(row) * size_t(fieldCount_)), ends.begin(), ends.end());
    });
}

// order[i] is the old row that comes to place i: {2, 0, 1} puts the last of three rows first. Only
// the range of the numbers is checked, so the caller must name each row once; a repeated one would
// show twice and push another out.
void RowStore::permute(const std::vector<qsizetype>& order) {
    if (qsizetype(order.size()) != rowCount()) throw OutOfBoundsException("wrong permutation size");
    for (const qsizetype from : order) checkIndex(from, rowCount());
    std::vector<const char*> starts(order.size());
    for (size_t i = 0; i < order.size(); ++i) starts[i] = rowStart_[size_t(order[i])];
    withEnds([&](auto& all) {
        std::decay_t<decltype(all)> ends(all.size());
        const size_t each = size_t(fieldCount_) * sizeof(all[0]);
        for (size_t i = 0; i < order.size(); ++i)
            if (each) std::memcpy(&ends[i * size_t(fieldCount_)], &all[size_t(order[i]) * size_t(fieldCount_)], each);
        all.swap(ends);
    });
    rowStart_.swap(starts);
}

void RowStore::giveBackSlowly() {
    std::vector<const char*>().swap(rowStart_);
    std::vector<quint16>().swap(narrow_);
    std::vector<quint32>().swap(ends_);
    // Waits for a chunk still being made, so that its memory is released here too.
    if (nextChunk_.valid()) {
        try {
            nextChunk_.get();
        } catch (const std::bad_alloc&) {
            // The chunk made ahead was never had; there is nothing of it to give back.
        }
    }
    // Pauses for a millisecond after every sixteenth chunk, which spreads the release of a large
    // result over time: 100 chunks take 6 pauses.
    for (size_t given = 0; !chunks_.empty(); ++given) {
        chunks_.pop_back();
        if (given % 16 == 15) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    chunks_.shrink_to_fit();
    chunkUsed_ = chunkSize_ = 0;
    contentBytes_ = allocatedBytes_ = 0;
}

// Counts reserved memory, not content: unused chunk space and bytes of removed rows are included.
// A chunk made ahead counts once a row has taken it.
qsizetype RowStore::memoryBytes() const {
    return allocatedBytes_ + qsizetype(rowStart_.capacity() * sizeof(const char*)) +
           qsizetype(ends_.capacity() * sizeof(quint32)) + qsizetype(narrow_.capacity() * sizeof(quint16)) +
           qsizetype(chunks_.capacity() * sizeof(std::unique_ptr<char[]>));
}

} // namespace varo
