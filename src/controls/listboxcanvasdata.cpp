/*
 * Holds the grid's cells, selection, headings and column records, and does the row edits, sorting,
 * column moves and position arithmetic on them. A sort goes from sortRecordset to sortoutcome,
 * which yields a row order and marks for equal neighbours; the cells are permuted by it and
 * remembersort keeps the marks. A later sort of the same column can then be answered from those
 * marks instead of the keys, possibly from an outcome a pool thread prepared. That memory is tied
 * to the revision of the cells, so it has to be recorded after the rows are moved.
 */
#include "controls/listboxcanvasdata.h"

#include "controls/gridsort.h"
#include "platform/errors.h"

#include <QStringList>
#include <QThreadPool>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <numeric>
#include <thread>

namespace varo {

namespace {

// Looked up on first use and shared from then on; it is what encoding() falls back to while
// textencoding is unset.
const TextEncoding& utf8() {
    static const TextEncoding encoding = *encodingByName(u"UTF8");
    return encoding;
}

} // namespace

listboxcanvasData::listboxcanvasData() = default;
listboxcanvasData::~listboxcanvasData() = default;

TextEncoding listboxcanvasData::encoding() const { return textencoding ? *textencoding : utf8(); }

// ---- Cells ------------------------------------------------------------------------------------

void listboxcanvasData::setrows(std::shared_ptr<const RowStore> rows, const std::vector<int>& fieldOfColumn) {
    // What a sort left (an order worked out ahead among it) is of rows that go.
    sortmemory_.reset();
    // The -1 is an upper bound, meaning no rows; the column count is kept.
    if (!rows) {
        cells_.redim(-1, columncount);
        return;
    }
    // Read before the call below, because rows is moved from among that call's arguments.
    const int fields = rows->fieldCount();
    cells_.adopt(std::move(rows), fields, fieldOfColumn);
}

// A null value and an empty cell both come back as an empty string; cellisnull tells a null apart.
QString listboxcanvasData::cell(int row, int column) const {
    const CellMatrix::Cell v = cells_.cell(row, column);
    switch (v.kind) {
    case CellMatrix::Kind::Typed: return v.text.toString();
    case CellMatrix::Kind::Server: return v.isnull ? QString() : encoding().decode(v.bytes);
    case CellMatrix::Kind::Empty: break;
    }
    return QString();
}

void listboxcanvasData::setcell(int row, int column, const QString& text) { cells_.setTyped(row, column, text); }

bool listboxcanvasData::cellisnull(int row, int column) const {
    const CellMatrix::Cell v = cells_.cell(row, column);
    return v.kind == CellMatrix::Kind::Server && v.isnull;
}

// Like cell, but meant to avoid the cost of long values: only a leading part of the text or bytes
// is copied or decoded before truncateText applies the limit.
QString listboxcanvasData::showncell(int row, int column, qsizetype maxChars) const {
    const CellMatrix::Cell v = cells_.cell(row, column);
    switch (v.kind) {
    case CellMatrix::Kind::Typed:
    {
        // One unit beyond maxChars is kept, so an overlong text is still longer than the limit
        // when truncateText receives it. A maxChars of 0 or less passes the whole text on.
        QString text = (maxChars > 0 && v.text.size() > maxChars ? v.text.first(maxChars + 1) : v.text).toString();
        truncateText(text, maxChars);
        return text;
    }
    case CellMatrix::Kind::Server: {
        // Asked before the null test, so a shownvalue that is set also decides how nulls look.
        if (shownvalue) return shownvalue(v.bytes, v.isnull, column, maxChars);
        if (v.isnull) return QString();
        QString text = encoding().decode(leadingBytes(v.bytes, maxChars));
        truncateText(text, maxChars);
        return text;
    }
    case CellMatrix::Kind::Empty: break;
    }
    return QString();
}

// Gives write access from a const method because the records are held by pointer; a missing record
// raises an exception instead of being dereferenced.
ColumnClass& listboxcanvasData::columnrecord(int c) const {
    const std::shared_ptr<ColumnClass>& record = column(c);
    if (!record) throw NilObjectException("no column record");
    return *record;
}

// ---- Rows -------------------------------------------------------------------------------------

void listboxcanvasData::deleteallrows() {
    // The remembered sort describes rows that are about to go, so it is dropped along with them. A
    // lastindex of -1 stands for no rows.
    sortmemory_.reset();
    cells_.redim(-1, columncount);
    selected.redim(-1);
    lastindex = -1;
    lastsortcolumn = -1;
}

void listboxcanvasData::addrow(const QString& text) {
    // Rows are filled, not created, here: with lastindex 4 the cells must already have at least 6
    // rows. The checks come before lastindex advances.
    checkIndex(lastindex + 1, cells_.rowcount());
    checkIndex(0, cells_.columncount());
    ++lastindex;
    setcell(lastindex, 0, text);
}

void listboxcanvasData::insertrow(int index, const QString& text) {
    const int n = cells_.rowcount();
    // An index equal to the row count is allowed and appends.
    if (index < 0 || index > n) throw OutOfBoundsException("row out of bounds");
    cells_.redim(n - 1, columncount);
    cells_.insertRow(index);
    selected.redim(n);
    ++lastindex;
    setcell(index, 0, text);
}

void listboxcanvasData::removerow(int index) {
    checkIndex(index, cells_.rowcount());
    // Taken before the removal, so u - 1 is the upper bound for both the cells and the selection
    // afterwards.
    const int u = cells_.rowubound();
    cells_.removeRow(index);
    cells_.redim(u - 1, columncount);
    selected.redim(u - 1);
    --lastindex;
}

// ---- Sorting ----------------------------------------------------------------------------------

void listboxcanvasData::sortRecordsetAsc(int column, bool numeric) { sortRecordset(column, numeric, false); }
void listboxcanvasData::sortRecordsetDesc(int column, bool numeric) { sortRecordset(column, numeric, true); }

// With no rows any column number is accepted, and with one row nothing is moved; both cases still
// refresh.
void listboxcanvasData::sortRecordset(int column, bool numeric, bool descending) {
    const int n = listcount();
    if (n > 0) checkIndex(column, cells_.columncount());
    if (n > 1) {
        // This holds its own reference, so the memory stays alive while remembersort replaces it.
        const std::shared_ptr<const SortMemory> before = sortmemory();
        SortOutcome sorted = sortoutcome(cells_, column, numeric, descending, encoding(), before.get());
        cells_.permuteRows(sorted.order);
        remembersort(column, numeric, descending, std::move(sorted.tied));
    }
    refresh();
}

// An outcome that a thread of the pool fills in once; taken by the one sort that needs it.
class listboxcanvasData::SortAhead {
public:
    void fill(SortOutcome outcome) {
        {
            // The outcome and the flag change under one lock, so no reader can see ready_ without
            // the finished outcome. Waiters are woken after the lock is released.
            const std::lock_guard lock(mutex_);
            outcome_ = std::move(outcome);
            ready_ = true;
        }
        filled_.notify_all();
    }
    bool ready() {
        const std::lock_guard lock(mutex_);
        return ready_ && !taken_;
    }
    // Waits until it is filled (wait) or only takes it when it is; nullopt when it was taken
    // already or, without waiting, is not ready yet.
    std::optional<SortOutcome> take(bool wait = true) {
        std::unique_lock lock(mutex_);
        // ready_ never goes back to false, so a caller arriving after the fill does not wait. One
        // arriving earlier depends on fill being called even when the work fails.
        if (wait) filled_.wait(lock, [this] { return ready_; });
        if (!ready_ || taken_) return std::nullopt;
        // The outcome is moved out, so a second taker must get nullopt rather than emptied
        // vectors.
        taken_ = true;
        return std::move(outcome_);
    }

private:
    std::mutex mutex_;
    std::condition_variable filled_;
    bool ready_ = false, taken_ = false;
    SortOutcome outcome_;
};

// Records what the rows are now sorted by. With workahead it also starts computing the opposite
// direction in the thread pool.
void listboxcanvasData::remembersort(int column, bool numeric, bool descending, std::vector<bool> tied, bool workahead) {
    auto memory = std::make_shared<SortMemory>();
    // Must be read after permuteRows, since sortoutcome trusts the memory only while this number
    // still matches the cells.
    memory->revision = cells_.revision();
    memory->column = column;
    memory->numeric = numeric;
    memory->descending = descending;
    memory->encoding = encoding().charsetName();
    memory->tied = std::move(tied);
    if (workahead && memory->tied.size() > 1) {
        // Working out where equal keys go is most of a reversal's time; done while the user
        // looks at the rows, the next click on the heading has only the rows to move.
        memory->ahead = std::make_shared<SortAhead>();
        // The task shares ownership, so it can finish even if another sort or a row change drops
        // the memory meanwhile. The marks are complete before the task starts and are only read by
        // it.
        std::shared_ptr<const SortMemory> reading = memory;
        QThreadPool::globalInstance()->start([reading] {
            try {
                reading->ahead->fill(reversedoutcome(reading->tied));
            } catch (...) {
                // Filling is needed even on failure, or a waiting take would never return. The
                // empty order fails the size test in sortoutcome, which then falls back to
                // reversedoutcome.
                reading->ahead->fill({});  // no outcome: the click works it out itself
            }
        });
    }
    sortmemory_ = std::move(memory);
}

// Returns the prepared reversal without ever waiting. It answers only for the remembered column,
// kind and encoding in the opposite direction.
std::optional<listboxcanvasData::SortOutcome> listboxcanvasData::readyoutcome(int column, bool numeric, bool descending) {
    const std::shared_ptr<const SortMemory> before = sortmemory();
    if (!before || !before->ahead || before->column != column || before->numeric != numeric ||
        before->descending == descending || before->encoding != encoding().charsetName())
        return std::nullopt;
    // Taking uses the outcome up: the caller should pass it to takesortoutcome, as a later sort
    // would have to work it out again.
    std::optional<SortOutcome> ready = before->ahead->take(false);
    if (ready && ready->order.size() != size_t(listcount())) return std::nullopt;
    return ready;
}

bool listboxcanvasData::sortaheadready() const {
    const std::shared_ptr<const SortMemory> memory = sortmemory();
    return memory && memory->ahead && memory->ahead->ready();
}

// The outcome must belong to the rows as they stand now. After moving them, the next reversal is
// started ahead, so alternating directions keeps finding one prepared.
void listboxcanvasData::takesortoutcome(SortOutcome outcome, int column, bool numeric, bool descending) {
    cells_.permuteRows(outcome.order);
    remembersort(column, numeric, descending, std::move(outcome.tied), true);
    refresh();
}

// Passes no memory, so the order is always worked out from the keys.
std::vector<quint32> listboxcanvasData::sortorder(const CellMatrix& cells, int column, bool numeric, bool descending,
                                                  const TextEncoding& reading) {
    return sortoutcome(cells, column, numeric, descending, reading, nullptr).order;
}

// In the result, order[i] is the present index of the row that goes to place i, and tied[i] tells
// whether its key equals the one at place i - 1; tied[0] is false. The remembered sort is tried
// first, then the keys are read.
listboxcanvasData::SortOutcome listboxcanvasData::sortoutcome(const CellMatrix& cells, int column, bool numeric,
                                                              bool descending, const TextEncoding& reading,
                                                              const SortMemory* before) {
    const int n = cells.rowcount();
    SortOutcome out;
    if (n <= 1) {
        out.order.assign(size_t(std::max(n, 0)), 0u);
        out.tied.assign(size_t(std::max(n, 0)), false);
        return out;
    }
    const size_t rows = size_t(n);
    // Encoding is part of the match because the same bytes can read as different text. When any of
    // these differ, the marks say nothing about the wanted order.
    if (before && before->revision == cells.revision() && before->column == column && before->numeric == numeric &&
        before->tied.size() == rows && before->encoding == reading.charsetName()) {
        if (before->descending == descending) {
            // Sorted already: at every place the row standing there is the first of the smallest.
            out.order.resize(rows);
            std::iota(out.order.begin(), out.order.end(), 0u);
            out.tied = before->tied;
            return out;
        }
        // This take waits for the pool thread if it is still working. An outcome already taken, or
        // one of the wrong size, leads to the direct computation below.
        if (before->ahead)
            if (std::optional<SortOutcome> ahead = before->ahead->take(); ahead && ahead->order.size() == rows)
                return std::move(*ahead);
        return reversedoutcome(before->tied);
    }
    out.tied.assign(rows, false);
    // The keys are read in the store's order, whatever order an earlier sort left the rows in,
    // a long column shared out among a few threads; each key lands at its row's place.
    const int parts = n >= 65536 ? int(std::clamp(std::thread::hardware_concurrency(), 1u, 4u)) : 1;
    if (numeric) {
        // Each key straight as the bits the order is worked out from.
        std::vector<quint64> keys(rows, sortablebits(0.0, descending));
        // With several parts the calls may overlap, so each writes only its own row's element.
        // Nulls and empty cells are skipped and keep the key of 0 set beforehand, which places
        // them among the zeros.
        cells.scanColumnInStoreOrder(column, parts, [&keys, descending](int, int r, const CellMatrix::Cell& v) {
            if (v.kind == CellMatrix::Kind::Typed) keys[size_t(r)] = sortablebits(textvalue(v.text), descending);
            else if (v.kind == CellMatrix::Kind::Server && !v.isnull) keys[size_t(r)] = sortablebits(textvalue(v.bytes), descending);
        });
        // Copied because the sort consumes keys, while marking equal neighbours still needs them.
        // Keys 5, 2, 5 ascending give order 1, 0, 2 and marks false, false, true.
        const std::vector<quint64> bits = keys;
        out.order = selectionsortorderbits(std::move(keys));
        for (size_t i = 1; i < rows; ++i) out.tied[i] = bits[out.order[i]] == bits[out.order[i - 1]];
        return out;
    }
    const PlainAscii plain(reading);
    // Only values that do not read as their own bytes are decoded, once each; a QString keeps
    // its text where it is when its list grows, so the keys' views stay valid. Each key's prefix
    // is made while its text is at hand.
    std::vector<std::vector<QString>> decoded(static_cast<size_t>(parts));
    std::vector<TextKey> keys(rows);
    std::vector<quint64> prefixes(rows, 0);
    cells.scanColumnInStoreOrder(column, parts, [&](int part, int r, const CellMatrix::Cell& v) {
        // A null or empty cell leaves this key at its default, an empty text, so nulls sort as
        // equal to empty strings.
        TextKey& key = keys[size_t(r)];
        if (v.kind == CellMatrix::Kind::Typed) {
            key = TextKey::text(v.text);
        } else if (v.kind == CellMatrix::Kind::Server && !v.isnull) {
            if (plain.plain(v.bytes)) {
                key = TextKey::bytes(v.bytes);
            } else {
                // Each part appends to a list of its own, so parts running together never grow the
                // same vector. The lists live until the function returns, after the last
                // comparison through the keys.
                std::vector<QString>& own = decoded[size_t(part)];
                own.push_back(reading.decode(v.bytes));
                key = TextKey::text(own.back());
            }
        }
        prefixes[size_t(r)] = textprefix(key);
    });
    out.order = textsortorder(keys, prefixes, descending);
    for (size_t i = 1; i < rows; ++i) out.tied[i] = textkeysequal(keys, prefixes, out.order[i - 1], out.order[i]);
    return out;
}

// Needs only the marks of the present order, not the keys, so it can run away from the cells.
listboxcanvasData::SortOutcome listboxcanvasData::reversedoutcome(const std::vector<bool>& tied) {
    const size_t rows = tied.size();
    SortOutcome out;
    out.order.resize(rows);
    // The places read backwards are in key order, which is all the exchanges need, and the
    // groups of equal keys keep their bounds, mirrored.
    for (size_t i = 0; i < rows; ++i) out.order[i] = quint32(rows - 1 - i);
    // Equal keys do not simply reverse. For keys a, b, b, c the backward order is 3, 2, 1, 0, but
    // the exchanges leave 3, 1, 2, 0. Without ties the backward order is already the answer.
    if (std::find(tied.begin(), tied.end(), true) != tied.end())
        out.order = selectionexchanges(out.order, [&tied, rows](size_t i) { return bool(tied[rows - i]); });
    out.tied.assign(rows, false);
    // Mirrors the marks: place i now borders the pair that met at rows - i. Starting at 1 keeps
    // the index inside the vector.
    for (size_t i = 1; i < rows; ++i) out.tied[i] = tied[rows - i];
    return out;
}

// ---- Column moving ----------------------------------------------------------------------------

int listboxcanvasData::movedcolumnnumber(int n, int from, int to) {
    // Moving column 1 to 3 turns 1 into 3, 2 into 1 and 3 into 2; moving 3 to 1 turns 3 into 1, 1
    // into 2 and 2 into 3. Columns outside the span keep their numbers.
    if (n == from) return to;
    if (from < to && n > from && n <= to) return n - 1;
    if (to < from && n >= to && n < from) return n + 1;
    return n;
}

bool listboxcanvasData::reorderthecellarray(int fromcolumn, int tocolumn) {
    // Both columns must exist in every parallel structure before anything is touched, so a false
    // return leaves the schema, cells, headings and records in step.
    if (!myfieldschema) throw NilObjectException("no field schema");
    auto inGrid = [this](int c) {
        return c >= 0 && c < columncount && c < cells_.columncount() && c < heading.size() &&
               c < column.size() && column(c) && myfieldschema->forColumn(c);
    };
    if (!inGrid(fromcolumn) || !inGrid(tocolumn)) return false;
    if (fromcolumn != tocolumn) {
        auto& fields = myfieldschema->idxfield;
        // Column c sits at idxfield[c + 1]. After the erase, inserting at tocolumn + 1 is right
        // for both directions: moving B from column 1 to 3 in A, B, C, D gives A, C, D, B.
        mysqlFieldClass record = std::move(fields[size_t(fromcolumn) + 1]);
        fields.erase(fields.begin() + fromcolumn + 1);
        fields.insert(fields.begin() + tocolumn + 1, std::move(record));

        cells_.moveColumn(fromcolumn, tocolumn);

        const int step = fromcolumn < tocolumn ? 1 : -1;
        const QString keptHeading = heading(fromcolumn);
        // A copy of the values, not of the pointer: the loop assigns contents, so each record
        // object stays at its column and takes on its neighbour's values.
        const ColumnClass keptValues = columnrecord(fromcolumn);
        // Walks from the old place towards the new one, so each neighbour is read before it is
        // overwritten.
        for (int c = fromcolumn; c != tocolumn; c += step) {
            heading(c) = heading(c + step);
            columnrecord(c) = columnrecord(c + step);
        }
        heading(tocolumn) = keptHeading;
        columnrecord(tocolumn) = keptValues;

        for (int i = 1; i <= dirtycols.ubound(); ++i)
            dirtycols(i) = movedcolumnnumber(dirtycols(i), fromcolumn, tocolumn);
    }
    refresh();
    return true;
}

// Keeps the order of the names: "id,name" with those fields in columns 0 and 2 gives "0,2".
QString listboxcanvasData::keycolumnlist(const QString& contentprimkeyname) const {
    if (!myfieldschema) throw NilObjectException("no field schema");
    if (contentprimkeyname.isEmpty()) return QString();
    QStringList columns;
    for (const QString& name : contentprimkeyname.split(QLatin1Char(',')))
        columns << QString::number(myfieldschema->columnOf(name));
    return columns.join(QLatin1Char(','));
}

// ---- Geometry ---------------------------------------------------------------------------------

bool listboxcanvasData::shown(int c) const {
    // A missing schema is an error, but a column without a field in it merely counts as hidden.
    if (!myfieldschema) throw NilObjectException("no field schema");
    const mysqlFieldClass* field = myfieldschema->forColumn(c);
    return field && !field->hide;
}

std::vector<int> listboxcanvasData::columnlayout(int controlWidth) {
    // Collects left edges inside the control and stores each visited column's own left. With width
    // 100 and four columns of 40, the result is 0, 40, 80. The fourth column still gets left 120
    // before the loop stops; later ones keep their old value.
    std::vector<int> lefts{0};
    int x = 0;
    bool overflow = false;
    for (int c = scrollpositionX; c < columncount; ++c) {
        if (!shown(c)) continue;
        ColumnClass& record = columnrecord(c);
        record.left = x;
        x += record.widthactual;
        if (x < controlWidth) lefts.push_back(x);
        else if (!overflow) overflow = true;
        else break;
    }
    return lefts;
}

int listboxcanvasData::visiblerowspan(int controlHeight) const {
    if (defaultrowheight <= 0) return -1;
    // Rounded up so a partly visible row counts. The result is an offset from scrollposition to
    // the last row, capped at lastindex: height 200 and rows of 20 give 10, but lastindex 7 with
    // scrollposition 2 limits it to 5.
    int n = int(std::ceil(double(controlHeight - 16) / double(defaultrowheight)));
    if (n >= lastindex - scrollposition) n = lastindex - scrollposition;
    return n;
}

int listboxcanvasData::lastpaintedcolumn(int controlWidth) {
    int w = 0;
    int c = scrollpositionX;
    for (; c < columncount; ++c) {
        if (!shown(c)) continue;
        w += columnrecord(c).widthactual;
        if (w >= controlWidth) {
            rightwide = true;
            break;
        }
    }
    // No column reached the control's edge, so the last one is taken, even when it is hidden.
    if (c == columncount) c = columncount - 1;
    rightcolumn = c;
    return c;
}

int listboxcanvasData::columnx(int c, int base) const {
    // While a column is dragged, those between its origin and landing place close the gap by its
    // width. Dragging column 1, 80 wide, to 3 draws columns 2 and 3 80 pixels further left; the
    // dragged one keeps base.
    if (!reorderingacol || c == reordercolumn) return base;
    const int width = columnrecord(reordercolumn).widthactual;
    if (c > reordercolumn && c <= reordercollandloc) return base - width;
    if (c < reordercolumn && c >= reordercollandloc) return base + width;
    return base;
}

listboxcanvasData::EditCellPlace listboxcanvasData::editcellplace(int row, int column) const {
    EditCellPlace place{};
    if (scrollpositionX < column) {
        int sum = 0;
        // Hidden columns take no room. A column at or before scrollpositionX skips this sum and
        // starts at 1.
        for (int i = scrollpositionX; i < column; ++i)
            if (shown(i)) sum += columnrecord(i).widthactual;
        place.left = sum;
    } else {
        place.left = 1;
    }
    // Row 5 with scrollposition 2 and rows of 20 gives top 19 + 60 = 79 and height 17.
    place.top = 19 + defaultrowheight * (row - scrollposition);
    place.width = columnrecord(column).widthactual;
    place.height = defaultrowheight - 3;
    return place;
}

} // namespace varo
