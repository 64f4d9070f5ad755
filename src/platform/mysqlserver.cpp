/*
 * Sends SQL to one MySQL session through the MariaDB connector and turns the answers into rows,
 * records and outcomes. A call that talks to the server first takes a Turn, which queues threads
 * by ticket, then checks the session, and on the application's main thread puts a Watch over the
 * exchange so that it ends by a deadline. Rows go into a RowStore inside a RecordSet, or straight
 * to a caller's callback. Quoting takes no turn: it uses a second handle, which mirrors the
 * session's character set after statements. A RecordSet writes edits back through run() and
 * changes its own rows only after the server accepted them.
 */
#include "platform/mysqlserver.h"

#include "platform/errors.h"
#include "platform/valuetext.h"

#include <QCoreApplication>
#include <QThread>

#include <errmsg.h>
#include <mysql.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>

#include <condition_variable>
#include <type_traits>
#include <cstring>
#include <mutex>
#include <thread>

namespace varo {

// ---------------------------------------------------------------------------------------------
// FieldInfo

bool FieldInfo::isPrimaryKey() const { return flags & PRI_KEY_FLAG; }
bool FieldInfo::isNotNull() const { return flags & NOT_NULL_FLAG; }
bool FieldInfo::isUnsigned() const { return flags & UNSIGNED_FLAG; }
bool FieldInfo::isZerofill() const { return flags & ZEROFILL_FLAG; }
bool FieldInfo::isBinary() const { return charsetnr == 63; }
bool FieldInfo::isBlob() const { return flags & BLOB_FLAG; }

// An empty result means the connector knows no set for the number. Update() passes the name on to
// quoteBytes(), which takes an empty name as text in the session's own set.
QByteArray FieldInfo::characterSet() const {
    // MySQL's JSON is text in utf8mb4 that its metadata calls binary; a binary literal for it is
    // refused.
    if (type == MYSQL_TYPE_JSON) return QByteArrayLiteral("utf8mb4");
    const MARIADB_CHARSET_INFO* cs = mariadb_get_charset_by_nr(charsetnr);
    return cs && cs->csname ? QByteArray(cs->csname) : QByteArray();
}

// The type alone decides, whatever the flags say. YEAR counts as a number, while BIT falls to the
// default and does not.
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
// The usual size of a chunk, 1 MiB. A row lies within one chunk, so a longer row gets a chunk of
// exactly its own size.
constexpr size_t kChunkBytes = size_t(1) << 20;
}

RowStore::RowStore(int fieldCount) : fieldCount_(fieldCount) {}

// Hands out room at the end of the last chunk. With 1048000 of 1048576 bytes used, a row of 1000
// bytes does not fit, so a new chunk starts and the 576 bytes left over stay unused. Growing
// chunks_ moves the owning pointers but not the arrays, so the row starts kept in rowStart_ stay
// valid.
char* RowStore::allocate(size_t bytes) {
    if (bytes == 0) bytes = 1;  // every row needs a distinct start, even one of empty cells
    if (chunks_.empty() || chunkUsed_ + bytes > chunkSize_) {
        size_t size = std::max(kChunkBytes, bytes);
        chunks_.push_back(std::make_unique<char[]>(size));
        chunkSize_ = size;
        chunkUsed_ = 0;
        allocatedBytes_ += qsizetype(size);
    }
    char* p = chunks_.back().get() + chunkUsed_;
    chunkUsed_ += bytes;
    return p;
}

// A row stores where each cell ends, counted from the row's start, and a cell begins where the one
// before it ends. For "ab", NULL, "cde" the ends are 2, 2 and 5, so column 2 is bytes 2 to 5. A
// NULL cell reads as an empty view, and isNull() tells it from an empty string. The view points
// into the chunk and lasts no longer than the store.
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
    // The marks of all rows lie in one flat array. The factors are widened to size_t before the
    // multiplication, so a large row number times the column count does not overflow an int.
    return nullAt(size_t(row) * size_t(fieldCount_) + size_t(column));
}

// Moves every stored end from 16 to 32 bits when a row comes whose length no longer fits beside
// the narrow NULL mark. The mark has to be taken off and set again at its wide position; a plain
// cast would turn it into part of the offset. The old vector is swapped away to free its memory.
void RowStore::widen() {
    ends_.reserve(narrow_.capacity());
    for (const quint16 e : narrow_) ends_.push_back(quint32(e & ~kNarrowNullBit) | ((e & kNarrowNullBit) ? kNullBit : 0u));
    std::vector<quint16>().swap(narrow_);
    wide_ = true;
}

// Copies one row, with values and lengths holding fieldCount_ entries and a null pointer meaning
// NULL. For "ab", NULL, "", "cde" five bytes are stored and the ends are 2, 2 with the NULL mark,
// 2 and 5. The length given beside a null pointer is not used.
void RowStore::appendRow(const char* const* values, const unsigned long* lengths) {
    size_t total = 0;
    for (int c = 0; c < fieldCount_; ++c)
        if (values[c]) total += lengths[c];
    // The highest bit of an end is the NULL mark, and the last end equals the total, so the total
    // must stay below that bit. The test comes before anything is stored, so a refused row leaves
    // the store as it was.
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

// Turns the optional values into the pointer form of the other appendRow(). An empty value is
// pointed at "" because a null pointer there would make it NULL. The bytes are copied before the
// call returns.
void RowStore::appendRow(const std::vector<std::optional<QByteArray>>& values) {
    if (int(values.size()) != fieldCount_) throw OutOfBoundsException("wrong number of cells");
    std::vector<const char*> ptrs(static_cast<size_t>(fieldCount_));
    std::vector<unsigned long> lengths(static_cast<size_t>(fieldCount_));
    for (int c = 0; c < fieldCount_; ++c) {
        const auto& v = values[size_t(c)];
        ptrs[size_t(c)] = v ? (v->isEmpty() ? "" : v->constData()) : nullptr;
        lengths[size_t(c)] = v ? static_cast<unsigned long>(v->size()) : 0;
    }
    appendRow(ptrs.data(), lengths.data());
}

namespace {
// Copies a whole row out of the store, NULL as nullopt. The copies are independent of the store,
// so setCell() can take the row out and write it again from them.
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
    auto values = rowValues(*this, row);
    values[size_t(column)] = std::move(value);
    // The row is written again at the end of the chunks; the old bytes stay until the store goes.
    removeRow(row);
    // removeRow() has just lowered the row count by one, so for the last row this index equals the
    // count; insertRow() accepts that and appends.
    insertRow(row, values);
}

// Takes out the row's start and its ends, but not its bytes: contentBytes_ falls while
// allocatedBytes_ stays. The content is counted before the ends are erased, since the cell lengths
// are read from them.
void RowStore::removeRow(qsizetype row) {
    checkIndex(row, rowCount());
    size_t first = size_t(row) * size_t(fieldCount_);
    for (int c = 0; c < fieldCount_; ++c) {
        quint32 begin = c == 0 ? 0 : endOf(row, c - 1);
        contentBytes_ -= qsizetype(endOf(row, c) - begin);
    }
    rowStart_.erase(rowStart_.begin() + row);
    withEnds([&](auto& ends) { ends.erase(ends.begin() + qsizetype(first), ends.begin() + qsizetype(first) + fieldCount_); });
}

// Appends the row first and then moves its start and its ends to the wanted place; the bytes
// themselves stay at the end of the chunks. The index is tested before the append, so a bad one
// changes nothing. Rows from that index on move down by one.
void RowStore::insertRow(qsizetype row, const std::vector<std::optional<QByteArray>>& values) {
    if (row < 0 || row > rowCount()) throw OutOfBoundsException("row out of bounds");
    appendRow(values);
    // The count already includes the appended row, so this holds when the row was meant for the
    // end and nothing has to move.
    if (row == rowCount() - 1) return;
    const char* start = rowStart_.back();
    rowStart_.pop_back();
    rowStart_.insert(rowStart_.begin() + row, start);
    // appendRow() may have widened the table a moment ago, so the vector in use is looked up only
    // here. The new row's ends are copied out before the resize that drops them from the tail.
    withEnds([&](auto& all) {
        const std::decay_t<decltype(all)> ends(all.end() - fieldCount_, all.end());
        all.resize(all.size() - size_t(fieldCount_));
        all.insert(all.begin() + qsizetype(size_t(row) * size_t(fieldCount_)), ends.begin(), ends.end());
    });
}

// Puts the rows in a new order, where order[i] is the present index of the row that becomes row i:
// rows A, B, C with the order 2, 0, 1 become C, A, B. The caller has to name each row once. Only
// starts and ends are rearranged, so the cost does not depend on how long the cells are.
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

// Frees the chunks one by one and sleeps a millisecond after every sixteenth, so 1024 chunks take
// 64 pauses; the calling thread is held up for that time. The row index goes first, so no start is
// left pointing into freed memory. Afterwards the store has no rows.
void RowStore::giveBackSlowly() {
    std::vector<const char*>().swap(rowStart_);
    std::vector<quint16>().swap(narrow_);
    std::vector<quint32>().swap(ends_);
    for (size_t given = 0; !chunks_.empty(); ++given) {
        chunks_.pop_back();
        if (given % 16 == 15) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    chunks_.shrink_to_fit();
    chunkUsed_ = chunkSize_ = 0;
    contentBytes_ = allocatedBytes_ = 0;
}

// Counts what is reserved rather than what is filled: whole chunks, and the capacity of each index
// vector. After edits it can be well above contentBytes_, as replaced rows keep their bytes.
qsizetype RowStore::memoryBytes() const {
    return allocatedBytes_ + qsizetype(rowStart_.capacity() * sizeof(const char*)) +
           qsizetype(ends_.capacity() * sizeof(quint32)) + qsizetype(narrow_.capacity() * sizeof(quint16)) +
           qsizetype(chunks_.capacity() * sizeof(std::unique_ptr<char[]>));
}

// ---------------------------------------------------------------------------------------------
// DatabaseField, DatabaseRecord

QString DatabaseField::StringValue() const { return isNull ? QString() : QString::fromUtf8(value); }
// Text that is not wholly an integer gives 0, as NULL does: " 12 " is 12, but "12.5" and "12abc"
// are 0. A caller that must tell these from a real zero has to look at isNull and value.
qint64 DatabaseField::IntegerValue() const { return isNull ? 0 : value.trimmed().toLongLong(); }
double DatabaseField::DoubleValue() const { return isNull ? 0.0 : value.trimmed().toDouble(); }
// True for the word "true" in any letter case and for an integer other than 0. "2" and "-1" are
// true; NULL, an empty value, "0" and a word such as "yes" are false, since the word does not
// convert to a number.
bool DatabaseField::BooleanValue() const {
    if (isNull) return false;
    QByteArray v = value.trimmed().toLower();
    return v == "true" || (!v.isEmpty() && v != "false" && v.toLongLong() != 0);
}

void DatabaseRecord::Column(const QByteArray& name, const QByteArray& value) { columns_.emplace_back(name, value); }
void DatabaseRecord::ColumnNull(const QByteArray& name) { columns_.emplace_back(name, std::nullopt); }

// ---------------------------------------------------------------------------------------------
// Quoting

QByteArray quoteIdentifier(QByteArrayView name) {
    // A backtick within the name is doubled, so that it cannot end the quoted name: a`b becomes
    // `a``b`. Going byte by byte is right for UTF-8, where no byte of a longer character has the
    // value of a backtick.
    QByteArray out;
    out.reserve(name.size() + 2);
    out.append('`');
    for (char ch : name) {
        if (ch == '`') out.append('`');
        out.append(ch);
    }
    out.append('`');
    return out;
}

// ---------------------------------------------------------------------------------------------
// MySQLCommunityServer

namespace {

std::once_flag libraryOnce;

// The connector's start-up must not run in two threads at once. call_once makes a second caller
// wait until the first has finished, and the constructor calls this before its first mysql_init().
void initLibrary() {
    std::call_once(libraryOnce, [] { mysql_library_init(0, nullptr, nullptr); });
}

// Whether a statement is an UPDATE: its first word, after blanks and comments.
bool isUpdateStatement(QByteArrayView sql) {
    qsizetype i = 0;
    const qsizetype n = sql.size();
    for (;;) {
        while (i < n && (sql[i] == ' ' || sql[i] == '\t' || sql[i] == '\n' || sql[i] == '\r')) ++i;
        if (i + 1 < n && sql[i] == '/' && sql[i + 1] == '*') {
            const qsizetype end = QByteArrayView(sql).indexOf("*/", i + 2);
            if (end < 0) return false;
            i = end + 2;
        } else if (i < n && (sql[i] == '#' || (i + 2 < n && sql[i] == '-' && sql[i + 1] == '-' &&
                                              (sql[i + 2] == ' ' || sql[i + 2] == '\t')))) {
            while (i < n && sql[i] != '\n') ++i;
        } else {
            break;
        }
    }
    const QByteArrayView word = sql.sliced(i).first(std::min<qsizetype>(6, n - i));
    if (word.compare("UPDATE", Qt::CaseInsensitive) != 0) return false;
    if (i + 6 == n) return true;
    const char next = sql[i + 6];
    // The word must end here. "UPDATE`t`" is an UPDATE, while "UPDATED" and "UPDATE_LOG" are
    // longer words that merely begin the same way.
    return !(std::isalnum(static_cast<unsigned char>(next)) || next == '_' || next == '$');
}

// The rows a statement changed. The connection counts the rows an UPDATE found, so for one the
// server's info line tells the changed ones: "Rows matched: 3  Changed: 0  Warnings: 0", its
// words in the server's language, its numbers always in that order. Other statements change
// what they affect.
quint64 changedRows(QByteArrayView sql, const char* info, quint64 affected) {
    if (!info || !isUpdateStatement(sql)) return affected;
    int number = 0;
    for (const char* p = info; *p;) {
        if (*p < '0' || *p > '9') {
            ++p;
            continue;
        }
        quint64 value = 0;
        for (; *p >= '0' && *p <= '9'; ++p) value = value * 10 + quint64(*p - '0');
        // The second number is the one for changed rows. In the line quoted above, 3 is counted
        // and passed by, and 0 is returned, even when the connection reported 3 rows as affected.
        // A line with fewer than two numbers falls through to the affected count.
        if (++number == 2) return value;
    }
    return affected;
}

// Builds the outcome of a call that failed. Code 0 marks a refusal made by the program itself,
// such as a busy connection or a wrong number of values, where neither server nor connector gave a
// code.
Outcome failure(unsigned code, const QString& text) {
    Outcome o;
    o.ok = false;
    o.errorCode = code;
    o.errorText = text;
    return o;
}

const unsigned kNotConnected = CR_SERVER_GONE_ERROR;

using Clock = std::chrono::steady_clock;
using Deadline = std::optional<Clock::time_point>;

// When a call of the calling thread gives up: never on a thread other than the application's
// main one, which paints the windows.
Deadline mainThreadDeadline(unsigned seconds) {
    // The result is one point in time, shared by the wait for the turn and the exchange that
    // follows: with a limit of 30 seconds, 10 spent waiting leave 20 for the server. A limit of 0
    // means no limit, and so does a program without an application object.
    const QCoreApplication* app = QCoreApplication::instance();
    if (seconds == 0 || !app || QThread::currentThread() != app->thread()) return std::nullopt;
    return Clock::now() + std::chrono::seconds(seconds);
}

QString busyText() {
    return QStringLiteral("The connection is busy with another statement. Try again when it has finished.");
}

QString noAnswerText(unsigned seconds) {
    return QStringLiteral("The server did not answer within %1 seconds, so the program stopped waiting and closed "
                          "the connection (the statement may still finish on the server). Choose \"Active "
                          "reconnect\" to connect again.")
        .arg(seconds);
}

// Shuts down the socket of a session whose statement outlives its deadline: the connector's
// blocked read then returns with an error. The connector itself is never called from here; the
// socket is shut under the lock that disarm() takes, so no socket is shut once its statement ended.
class Watchdog {
public:
    // quit_ is set under the lock, so the thread cannot miss it between testing it and going to
    // sleep. The thread uses this object's members, so it is joined before they go.
    ~Watchdog() {
        {
            std::lock_guard lock(m_);
            quit_ = true;
        }
        cv_.notify_all();
        if (thread_.joinable()) thread_.join();
    }
    // Starts the watch over one exchange. There is room for a single socket, which is enough
    // because turns let one statement run at a time. The thread is made at the first call and kept
    // for later ones; the notification makes it take up the new deadline.
    void arm(int socket, Clock::time_point deadline) {
        std::lock_guard lock(m_);
        socket_ = socket;
        deadline_ = deadline;
        fired_ = false;
        if (!thread_.joinable()) thread_ = std::thread([this] { watch(); });
        cv_.notify_all();
    }
    // Ends the watch; true when the deadline came first and the socket was shut down.
    bool disarm() {
        // The thread is not woken here. It may sleep on until the old deadline, finds no socket
        // then and waits for the next arm().
        std::lock_guard lock(m_);
        socket_ = -1;
        return fired_;
    }

private:
    // Each wake-up, a spurious one included, goes through the tests again, so the state under the
    // lock decides and not the reason for waking. After a shutdown the socket is forgotten, so it
    // is shut once and the thread goes back to waiting.
    void watch() {
        std::unique_lock lock(m_);
        while (!quit_) {
            if (socket_ < 0) {
                cv_.wait(lock);
            } else if (Clock::now() >= deadline_) {
                ::shutdown(socket_, SHUT_RDWR);
                fired_ = true;
                socket_ = -1;
            } else {
                cv_.wait_until(lock, deadline_);
            }
        }
    }

    // Guards the socket, the deadline and both flags, which the watching thread and the calling
    // one share.
    std::mutex m_;
    std::condition_variable cv_;
    std::thread thread_;
    bool quit_ = false;
    int socket_ = -1;
    Clock::time_point deadline_;
    bool fired_ = false;
};

} // namespace

namespace {

// The description of each column of a result, as the connector gives it.
std::vector<FieldInfo> fieldInfos(MYSQL_RES* res) {
    // Copies each description, since the connector's own belong to the result and are gone once it
    // is freed. It has to be called before mysql_free_result().
    const unsigned n = mysql_num_fields(res);
    MYSQL_FIELD* f = mysql_fetch_fields(res);
    std::vector<FieldInfo> fields;
    fields.reserve(n);
    for (unsigned i = 0; i < n; ++i) {
        FieldInfo fi;
        fi.name = QByteArray(f[i].name, int(f[i].name_length));
        fi.orgName = QByteArray(f[i].org_name, int(f[i].org_name_length));
        fi.table = QByteArray(f[i].table, int(f[i].table_length));
        fi.orgTable = QByteArray(f[i].org_table, int(f[i].org_table_length));
        fi.database = QByteArray(f[i].db, int(f[i].db_length));
        fi.type = int(f[i].type);
        fi.flags = f[i].flags;
        fi.length = f[i].length;
        fi.charsetnr = f[i].charsetnr;
        fi.decimals = f[i].decimals;
        fields.push_back(std::move(fi));
    }
    return fields;
}

} // namespace

struct MySQLCommunityServer::Impl {
    // Used by the thread whose turn it is. Close() may free it without a turn, but only under the
    // lock and when no ticket is outstanding. It is null when there is no session.
    MYSQL* mysql = nullptr;
    bool connected = false;
    // Counts the sessions opened, so a prepared statement knows the session it belongs to.
    quint64 session = 0;
    // Set by Connect() alone, for ErrorCode() and ErrorMessage(). Statements report their errors
    // in their Outcome and leave these two as they are.
    int connectError = 0;
    QString connectMessage;

    // Turns: statements run one at a time, in the order they asked, whichever thread asks.
    std::mutex m;
    std::condition_variable cv;
    // The next ticket to hand out, while serving is the one whose turn it is. With serving at 3
    // and nextTicket at 5, ticket 3 runs and ticket 4 waits; equal numbers mean that the
    // connection is idle.
    quint64 nextTicket = 0;
    quint64 serving = 0;
    bool closeRequested = false;
    std::vector<quint64> abandoned;  // tickets whose callers stopped waiting for their turn
    // The thread whose turn it is: a statement it runs within its turn (runStoredBytes) takes no
    // second one.
    std::thread::id holder;

    // Escaping must not wait for a long statement of another thread, so it runs on a handle of
    // its own that never connects and only mirrors the session's character set and its
    // NO_BACKSLASH_ESCAPES state, taken after each statement.
    std::mutex escapeMutex;
    MYSQL* escaper = nullptr;

    Watchdog watchdog;

    // Called by the thread that has the turn, as it reads the session's handle. Without a session
    // it changes nothing, so quoting goes on with the set and the state seen last.
    void syncEscaper() {
        std::lock_guard lock(escapeMutex);
        if (!escaper || !mysql) return;
        escaper->charset = mysql->charset;
        escaper->server_status = mysql->server_status;
    }

    // May be called again without harm, as the pointer is cleared. It takes no lock: the caller
    // either has the turn or holds the lock while the connection is idle. The session number stays
    // until the next successful Connect().
    void closeNow() {
        if (mysql) mysql_close(mysql);
        mysql = nullptr;
        connected = false;
    }
};

namespace {

// One statement's turn on a connection.
class Turn {
public:
    // With a deadline the wait is given up at that time (held() is then false); the turn is
    // passed over when it comes.
    explicit Turn(MySQLCommunityServer::Impl& d, Deadline deadline = std::nullopt) : d_(d) {
        std::unique_lock lock(d_.m);
        // A thread that already has the turn goes on within it; waiting for a second ticket would
        // be waiting for itself. The inner object leaves the counters alone, and the outer one
        // ends the turn.
        if (d_.holder == std::this_thread::get_id()) {
            nested_ = true;
            return;
        }
        quint64 ticket = d_.nextTicket++;
        const auto mine = [&] { return d_.serving == ticket; };
        if (!deadline) {
            d_.cv.wait(lock, mine);
        } else if (!d_.cv.wait_until(lock, *deadline, mine)) {
            // A ticket cannot be taken back, because serving counts through every number. It is
            // noted here instead, so that the turn before it can skip it; otherwise the queue
            // would stop at a ticket nobody waits for.
            d_.abandoned.push_back(ticket);
            givenUp_ = true;
            return;
        }
        d_.holder = std::this_thread::get_id();
    }
    ~Turn() {
        if (nested_ || givenUp_) return;
        std::lock_guard lock(d_.m);
        d_.holder = std::thread::id();
        // The turn goes to the next number whose caller is still waiting. With 4 just ended and 5
        // and 6 abandoned, serving goes to 5, then 6, then 7, and both numbers leave the list.
        ++d_.serving;
        for (auto at = std::find(d_.abandoned.begin(), d_.abandoned.end(), d_.serving); at != d_.abandoned.end();
             at = std::find(d_.abandoned.begin(), d_.abandoned.end(), d_.serving)) {
            d_.abandoned.erase(at);
            ++d_.serving;
        }
        // A Close that came while statements ran is carried out by the last of them.
        if (d_.closeRequested && d_.serving == d_.nextTicket) {
            d_.closeNow();
            d_.closeRequested = false;
        }
        // Every waiter has to be woken, since each of them tests for its own ticket and a single
        // wake-up could reach the wrong one.
        d_.cv.notify_all();
    }
    // True once Close() was called while statements were running or waiting. The calls that test
    // it after getting their turn are then refused instead of starting new work on a session about
    // to end.
    bool closing() {
        std::lock_guard lock(d_.m);
        return d_.closeRequested;
    }
    bool held() const { return !givenUp_; }

private:
    MySQLCommunityServer::Impl& d_;
    bool nested_ = false;
    bool givenUp_ = false;
};

// The watch over one call's exchange with the server, for a call with a deadline.
class Watch {
public:
    // Has to be made within a turn and to end before it, as it may close the session. Without a
    // deadline, a session or a socket it stays unarmed, and ended() then gives false.
    Watch(MySQLCommunityServer::Impl& d, Deadline deadline) : d_(d) {
        if (!deadline || !d_.mysql) return;
        const my_socket socket = mysql_get_socket(d_.mysql);
        if (int(socket) < 0) return;
        d_.watchdog.arm(int(socket), *deadline);
        armed_ = true;
    }
    ~Watch() { ended(); }
    // Ends the watch; true when the deadline came first: the session is then closed, as it can no
    // longer be used.
    bool ended() {
        // Only the first call can give true, so its answer must not be dropped. After true the
        // session's handle has been freed, and a copy of the pointer taken earlier may no longer
        // be used. The destructor covers the paths that return without asking.
        if (!armed_) return false;
        armed_ = false;
        if (!d_.watchdog.disarm()) return false;
        d_.closeNow();
        return true;
    }

private:
    MySQLCommunityServer::Impl& d_;
    bool armed_ = false;
};

} // namespace

// The escaping handle starts with utf8mb4, so values can be quoted before there is a session. If
// it cannot be made, escapeInto() falls back to the connector's escaping without a handle.
MySQLCommunityServer::MySQLCommunityServer() : d(std::make_unique<Impl>()) {
    initLibrary();
    d->escaper = mysql_init(nullptr);
    if (d->escaper) d->escaper->charset = mariadb_get_charset_by_name("utf8mb4");
}

MySQLCommunityServer::~MySQLCommunityServer() {
    // No turn is needed here. Prepared statements own a reference to the server and record sets
    // only a weak one, so nothing else uses the connection once the last owner lets go.
    d->closeNow();
    if (d->escaper) mysql_close(d->escaper);
}

// The object must be owned by a shared_ptr from the start: run() gives a weak reference to its
// record sets, and prepare() a strong one to its statement.
std::shared_ptr<MySQLCommunityServer> MySQLCommunityServer::create() {
    return std::shared_ptr<MySQLCommunityServer>(new MySQLCommunityServer());
}

QString connectRefusal(const QString& host, int port, const QString& user, const QString& password,
                       const QString& database, const QString& socketPath) {
    for (QChar ch : host) {
        if (ch == u'=' || ch == u';' || ch == u'/' || ch.isSpace() || ch.category() == QChar::Other_Control)
            return QStringLiteral("The host is not a host name or address: it may hold no \"=\", \";\", \"/\", "
                                  "blank or control character.");
    }
    // The port is tested even when a socket path is given. An empty host passes, and Connect()
    // then hands the connector a null pointer for it.
    if (port < 1 || port > 65535) return QStringLiteral("The port must be a number from 1 to 65535.");
    const std::pair<const QString*, const char*> texts[] = {
        {&user, "user name"}, {&password, "password"}, {&database, "database name"}, {&socketPath, "socket path"}};
    // The connector takes these as C strings, which end at the first NUL: a name of "root", a NUL
    // and "x" would be sent as "root".
    for (const auto& [text, what] : texts)
        if (text->contains(QChar(0)))
            return QStringLiteral("The %1 may not hold a NUL character.").arg(QLatin1String(what));
    return {};
}

// Replaces the session with a new one made from the public settings. If the turn does not come in
// time, the old session stays; from then on it is closed first, so a refused or failed attempt
// leaves no session. The reason is kept for ErrorMessage().
bool MySQLCommunityServer::Connect() {
    Turn turn(*d, mainThreadDeadline(mainThreadLimitSeconds));
    if (!turn.held()) {
        d->connectError = 0;
        d->connectMessage = busyText();
        return false;
    }
    {
        // A Close() still pending was meant for the session that is closed below. Left standing,
        // it would end the new session as soon as this turn is over.
        std::lock_guard lock(d->m);
        d->closeRequested = false;
    }
    d->closeNow();
    const QString refusal = connectRefusal(Host, Port, UserName, Password, DatabaseName, socketPath);
    if (!refusal.isEmpty()) {
        d->connectError = CR_CONNECTION_ERROR;
        d->connectMessage = refusal;
        return false;
    }
    d->mysql = mysql_init(nullptr);
    if (!d->mysql) {
        d->connectError = CR_OUT_OF_MEMORY;
        d->connectMessage = QStringLiteral("Out of memory");
        return false;
    }
    unsigned timeout = connectTimeoutSeconds;
    mysql_options(d->mysql, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
    mysql_options(d->mysql, MYSQL_SET_CHARSET_NAME, characterSet.constData());
    // The program never asks the server to read files from this machine.
    my_bool localInfile = 0;
    mysql_options(d->mysql, MYSQL_OPT_LOCAL_INFILE, &localInfile);
    // Plugins (the authentication methods a server may ask for) come only from the connector's own
    // folder: no setting of the environment moves it. No default authentication plugin is set, so
    // the server's choice is taken from that folder too.
    mysql_options(d->mysql, MYSQL_PLUGIN_DIR, MARIADB_PLUGINDIR);
    if (tlsWhenOffered) mysql_ssl_set(d->mysql, nullptr, nullptr, nullptr, nullptr, nullptr);

    // These arrays have to live until mysql_real_connect() has returned, as it is given pointers
    // into them.
    QByteArray host = Host.toUtf8();
    QByteArray user = UserName.toUtf8();
    QByteArray pass = Password.toUtf8();
    QByteArray db = DatabaseName.toUtf8();
    QByteArray sock = socketPath.toUtf8();
    // Found rows instead of changed rows: an UPDATE that matched its row but changed nothing
    // still counts as done, and one that matched nothing is told apart from it.
    unsigned long flags = CLIENT_FOUND_ROWS | CLIENT_MULTI_RESULTS;
    MYSQL* ok = mysql_real_connect(d->mysql, host.isEmpty() ? nullptr : host.constData(),
                                   user.constData(), pass.constData(),
                                   db.isEmpty() ? nullptr : db.constData(), unsigned(Port),
                                   sock.isEmpty() ? nullptr : sock.constData(), flags);
    // Code and text are read before closeNow(), because they lie in the handle it frees.
    if (!ok) {
        d->connectError = int(mysql_errno(d->mysql));
        d->connectMessage = QString::fromUtf8(mysql_error(d->mysql));
        d->closeNow();
        return false;
    }
    d->connected = true;
    // The new number makes runBound() refuse statements prepared on an earlier session, whose
    // handles mean nothing to this one.
    ++d->session;
    d->connectError = 0;
    d->connectMessage.clear();
    d->syncEscaper();
    return true;
}

// Returns without waiting. When called from within a turn, by the thread that runs a statement,
// the session also lives until that turn ends. isConnected() gives false from here on in either
// case.
void MySQLCommunityServer::Close() {
    std::unique_lock lock(d->m);
    if (d->serving != d->nextTicket) {
        // A statement is running: it keeps the session until it ends, then the last turn closes.
        d->closeRequested = true;
        return;
    }
    d->closeNow();
}

// Tells what the program knows and does not ask the server, so a session the server has dropped
// still counts until a call closes it; ping() asks.
bool MySQLCommunityServer::isConnected() const {
    std::lock_guard lock(d->m);
    return d->connected && !d->closeRequested;
}

// Opens a second session with the same settings and a queue of its own, so its statements do not
// wait for those of this one. Transactions, temporary tables and session variables are not shared.
// On failure the reason goes with the new object, and the caller gets null.
std::shared_ptr<MySQLCommunityServer> MySQLCommunityServer::sibling() const {
    auto other = create();
    other->Host = Host;
    other->Port = Port;
    other->UserName = UserName;
    other->Password = Password;
    other->DatabaseName = DatabaseName;
    other->socketPath = socketPath;
    other->characterSet = characterSet;
    other->connectTimeoutSeconds = connectTimeoutSeconds;
    other->tlsWhenOffered = tlsWhenOffered;
    other->mainThreadLimitSeconds = mainThreadLimitSeconds;
    if (!other->Connect()) return nullptr;
    return other;
}

int MySQLCommunityServer::ErrorCode() const { return d->connectError; }
QString MySQLCommunityServer::ErrorMessage() const { return d->connectMessage; }

// Runs one statement and keeps its first result, as a record set or as counts. A CALL can bring
// several results: the later ones are read and dropped, but an error in one of them still makes
// the outcome a failure. The turn comes before the test of the session, as another thread may
// close it until then.
Outcome MySQLCommunityServer::run(QByteArrayView sql) {
    const Deadline deadline = mainThreadDeadline(mainThreadLimitSeconds);
    Turn turn(*d, deadline);
    if (!turn.held()) return failure(0, busyText());
    if (!d->connected || !d->mysql || turn.closing())
        return failure(kNotConnected, QStringLiteral("Not connected to a server"));
    MYSQL* m = d->mysql;
    Outcome out;
    Watch watch(*d, deadline);
    // What the connector says about a socket shut under it is replaced by the reason.
    const auto ended = [&] {
        // A deadline that passed replaces whatever was gathered, a record set included. In that
        // case the handle is gone and nothing is mirrored from it.
        if (watch.ended()) out = failure(CR_SERVER_LOST, noAnswerText(mainThreadLimitSeconds));
        else d->syncEscaper();
        return out;
    };
    auto takeError = [&] {
        out.ok = false;
        out.errorCode = mysql_errno(m);
        out.errorText = QString::fromUtf8(mysql_error(m));
    };
    // The length goes along, so the text may hold NUL bytes and needs no terminator.
    if (mysql_real_query(m, sql.data(), static_cast<unsigned long>(sql.size())) != 0) {
        takeError();
        return ended();
    }
    out.ok = true;
    bool first = true;
    // Every result is read to its end, so the session is never left out of sync.
    for (;;) {
        if (mysql_field_count(m) > 0) {
            // Rows are taken from the network one at a time and copied into the store, so a large
            // result is not held twice. In return, no other statement can run on the session until
            // the last row has been read.
            MYSQL_RES* res = mysql_use_result(m);
            if (!res) {
                takeError();
            } else {
                unsigned n = mysql_num_fields(res);
                std::vector<FieldInfo> fields;
                if (first) fields = fieldInfos(res);
                RowStore store(static_cast<int>(n));
                while (MYSQL_ROW row = mysql_fetch_row(res)) {
                    if (first) store.appendRow(row, mysql_fetch_lengths(res));
                }
                // A null row means either the end or a lost connection, and the error number tells
                // which. Without this test a result cut short would pass as complete.
                if (mysql_errno(m)) takeError();
                mysql_free_result(res);
                if (first && out.ok)
                    out.records = std::make_shared<RecordSet>(std::move(fields), std::move(store), weak_from_this());
            }
        } else if (first) {
            // These counts belong to the current result and have to be read before
            // mysql_next_result() moves on.
            out.affectedRows = mysql_affected_rows(m);
            out.changedRows = changedRows(sql, mysql_info(m), out.affectedRows);
            out.insertId = mysql_insert_id(m);
        }
        if (first) out.warnings = mysql_warning_count(m);
        first = false;
        // 0 means another result follows, -1 that there is none, and a larger number an error. An
        // error already noted is kept, as the first one is nearer the cause.
        int next = mysql_next_result(m);
        if (next > 0) {
            if (out.ok) takeError();
            break;
        }
        if (next < 0) break;
    }
    return ended();
}

Outcome MySQLCommunityServer::runStoredBytes(QByteArrayView sql) {
    // One turn for the three statements: no other statement on the session ever reads
    // unconverted rows.
    Turn turn(*d, mainThreadDeadline(mainThreadLimitSeconds));
    if (!turn.held()) return failure(0, busyText());
    Outcome off = run(QByteArrayView("SET character_set_results = NULL"));
    if (!off.ok) return off;
    // The inner run() finds that this thread has the turn and takes no other. Each of the three
    // statements counts its own deadline on the main thread.
    Outcome out = run(sql);
    const QByteArray restore = "SET character_set_results = " + sessionCharacterSet();
    // It can fail only with the session gone, and the setting with it; the next statement says so.
    (void)run(QByteArrayView(restore));
    return out;
}

QStringList MySQLCommunityServer::TableSchema() {
    QStringList names;
    Outcome o = run(QByteArrayView("SHOW TABLES"));
    // A failed statement gives the same empty list as a database without tables.
    if (!o.ok || !o.records) return names;
    const RowStore& rows = o.records->rows();
    for (qsizetype r = 0; r < rows.rowCount(); ++r)
        names << QString::fromUtf8(rows.cell(r, 0).toByteArray());
    return names;
}

// Columns appear in the order they were added: a as "x" and b as NULL in table t give INSERT INTO
// `t` (`a`, `b`) VALUES ('x', NULL). A record without columns gives empty lists, which MySQL reads
// as a row of defaults.
Outcome MySQLCommunityServer::InsertRecord(const QString& table, const DatabaseRecord& record) {
    QByteArray sql = "INSERT INTO " + quoteIdentifier(table) + " (";
    QByteArray values;
    bool firstColumn = true;
    for (const auto& [name, value] : record.columns()) {
        if (!firstColumn) {
            sql += ", ";
            values += ", ";
        }
        firstColumn = false;
        sql += quoteIdentifier(QByteArrayView(name));
        values += quoteValue(value);
    }
    sql += ") VALUES (" + values + ")";
    return run(QByteArrayView(sql));
}

// Hands the rows over as they arrive instead of storing them. The pointers given to onRow hold
// until the next row is fetched, so what is to be kept must be copied. The callbacks run within
// the turn and in the middle of a result, so they must not run statements on this connection.
Outcome MySQLCommunityServer::runEachRow(QByteArrayView sql,
                                         const std::function<void(const std::vector<FieldInfo>&)>& onFields,
                                         const std::function<bool(const char* const*, const unsigned long*)>& onRow,
                                         bool storedBytes) {
    const Deadline deadline = mainThreadDeadline(mainThreadLimitSeconds);
    Turn turn(*d, deadline);
    if (!turn.held()) return failure(0, busyText());
    if (storedBytes) {
        Outcome off = run(QByteArrayView("SET character_set_results = NULL"));
        if (!off.ok) return off;
    }
    // The body is a function of its own so that each of its returns leads to the restoring
    // statement below, and so that its Watch has ended before that statement starts one.
    Outcome out = [&]() -> Outcome {
        if (!d->connected || !d->mysql || turn.closing())
            return failure(kNotConnected, QStringLiteral("Not connected to a server"));
        MYSQL* m = d->mysql;
        Outcome o;
        Watch watch(*d, deadline);
        auto takeError = [&] {
            o.ok = false;
            o.errorCode = mysql_errno(m);
            o.errorText = QString::fromUtf8(mysql_error(m));
        };
        if (mysql_real_query(m, sql.data(), static_cast<unsigned long>(sql.size())) != 0) {
            takeError();
        } else {
            o.ok = true;
            bool first = true;
            for (;;) {
                if (mysql_field_count(m) > 0) {
                    MYSQL_RES* res = mysql_use_result(m);
                    if (!res) {
                        takeError();
                    } else {
                        // Results after the first are read without being handed over, and onFields
                        // is called for the first alone. It is called before the rows, and also
                        // when there are none.
                        bool wanted = first;
                        if (first) {
                            if (onFields) onFields(fieldInfos(res));
                        }
                        // Rows after a stop are still read, so the session stays in step.
                        while (MYSQL_ROW row = mysql_fetch_row(res))
                            if (wanted && !onRow(row, mysql_fetch_lengths(res))) wanted = false;
                        if (mysql_errno(m)) takeError();
                        mysql_free_result(res);
                    }
                } else if (first) {
                    o.affectedRows = mysql_affected_rows(m);
                    o.insertId = mysql_insert_id(m);
                }
                if (first) o.warnings = mysql_warning_count(m);
                first = false;
                const int next = mysql_next_result(m);
                if (next > 0) {
                    if (o.ok) takeError();
                    break;
                }
                if (next < 0) break;
            }
        }
        // Asked after the last row, since the deadline can pass while the callbacks work. Rows
        // handed over by then stay handed over, so the caller has to look at the outcome before
        // relying on them.
        if (watch.ended()) return failure(CR_SERVER_LOST, noAnswerText(mainThreadLimitSeconds));
        d->syncEscaper();
        return o;
    }();
    if (storedBytes) {
        const QByteArray restore = "SET character_set_results = " + sessionCharacterSet();
        // It can fail only with the session gone, and the setting with it; the next statement says so.
        (void)run(QByteArrayView(restore));
    }
    return out;
}

// Does what runEachRow() does, but over a prepared statement, where numbers and dates arrive as
// values and become text on this side. NULL is a null pointer with length 0, as there, so the same
// callback serves both.
Outcome MySQLCommunityServer::runEachRowBinary(QByteArrayView sql,
                                               const std::function<void(const std::vector<FieldInfo>&)>& onFields,
                                               const std::function<bool(const char* const*, const unsigned long*)>& onRow) {
    constexpr unsigned kUnsupportedInPrepare = 1295;  // ER_UNSUPPORTED_PS
    constexpr unsigned kUndeclaredDecimals = 31;      // a DOUBLE column's decimals when it declares none
    const Deadline deadline = mainThreadDeadline(mainThreadLimitSeconds);
    // Set inside the block and acted on after it, when its turn has ended. The refusal comes at
    // the preparing, before anything was executed or a callback called, so running the statement
    // again as text does nothing twice.
    bool asText = false;
    Outcome out = [&]() -> Outcome {
        Turn turn(*d, deadline);
        if (!turn.held()) return failure(0, busyText());
        if (!d->connected || !d->mysql || turn.closing())
            return failure(kNotConnected, QStringLiteral("Not connected to a server"));
        MYSQL_STMT* stmt = mysql_stmt_init(d->mysql);
        if (!stmt) return failure(CR_OUT_OF_MEMORY, QStringLiteral("Out of memory"));
        // The order of these objects matters, as they end in reverse: the watch first, then the
        // statement is closed, and the turn last, so the closing still happens within the turn.
        const std::unique_ptr<MYSQL_STMT, decltype(&mysql_stmt_close)> closer(stmt, &mysql_stmt_close);
        Watch watch(*d, deadline);
        auto stmtFailure = [&] {
            if (watch.ended()) return failure(CR_SERVER_LOST, noAnswerText(mainThreadLimitSeconds));
            // A session lost while rows are read may leave its reason on the connection only.
            if (mysql_stmt_errno(stmt) == 0 && mysql_errno(d->mysql) != 0)
                return failure(mysql_errno(d->mysql), QString::fromUtf8(mysql_error(d->mysql)));
            if (mysql_stmt_errno(stmt) == 0) return failure(CR_SERVER_LOST, QStringLiteral("Lost connection to the server while reading the rows"));
            return failure(mysql_stmt_errno(stmt), QString::fromUtf8(mysql_stmt_error(stmt)));
        };
        if (mysql_stmt_prepare(stmt, sql.data(), static_cast<unsigned long>(sql.size())) != 0) {
            asText = mysql_stmt_errno(stmt) == kUnsupportedInPrepare;
            return stmtFailure();
        }
        if (mysql_stmt_execute(stmt) != 0) return stmtFailure();
        Outcome o;
        o.ok = true;
        // No description means a statement without a result set, such as an INSERT, so only its
        // counts are taken.
        const std::unique_ptr<MYSQL_RES, decltype(&mysql_free_result)> meta(mysql_stmt_result_metadata(stmt), &mysql_free_result);
        if (!meta) {
            o.affectedRows = mysql_stmt_affected_rows(stmt);
            o.insertId = mysql_stmt_insert_id(stmt);
            o.warnings = mysql_warning_count(d->mysql);
            d->syncEscaper();
            return o;
        }
        if (onFields) onFields(fieldInfos(meta.get()));
        const unsigned n = mysql_num_fields(meta.get());
        const MYSQL_FIELD* fields = mysql_fetch_fields(meta.get());

        // Integers (but ZEROFILL ones), DOUBLEs without declared decimals and dates come as
        // values and get their text here; every other kind comes as the connector's text.
        enum class Kind { Text, Signed, Unsigned, Double, Date, DateTime };
        std::vector<Kind> kinds(n, Kind::Text);
        // Each bind holds pointers to elements of the vectors below. They get their full size here
        // and must not be resized, or the connector would write to freed memory.
        std::vector<MYSQL_BIND> binds(n);
        std::vector<QByteArray> texts(n);
        std::vector<unsigned long> length(n);
        std::vector<my_bool> isnull(n), truncated(n);
        std::vector<long long> integers(n);
        std::vector<double> doubles(n);
        std::vector<MYSQL_TIME> times(n);
        for (unsigned c = 0; c < n; ++c) {
            MYSQL_BIND& b = binds[c];
            std::memset(&b, 0, sizeof b);
            b.length = &length[c];
            b.is_null = &isnull[c];
            b.error = &truncated[c];
            const MYSQL_FIELD& f = fields[c];
            switch (f.type) {
            case MYSQL_TYPE_TINY:
            case MYSQL_TYPE_SHORT:
            case MYSQL_TYPE_INT24:
            case MYSQL_TYPE_LONG:
            case MYSQL_TYPE_LONGLONG:
                // integerText() is given the number but no width, so the leading zeros would be
                // lost: 42 in an INT(5) ZEROFILL column has to read 00042.
                if (f.flags & ZEROFILL_FLAG) break;
                // Signed and unsigned values share the same 64-bit slots. The largest unsigned
                // value lies there as -1 and is cast back before its text is made.
                kinds[c] = (f.flags & UNSIGNED_FLAG) ? Kind::Unsigned : Kind::Signed;
                b.buffer_type = MYSQL_TYPE_LONGLONG;
                b.buffer = &integers[c];
                b.is_unsigned = (f.flags & UNSIGNED_FLAG) != 0;
                break;
            case MYSQL_TYPE_DOUBLE:
                // A column declared DOUBLE(10,2) has 2 decimals and stays text, so that it keeps
                // its fixed number of digits; one without a declaration goes on as a value.
                if (f.decimals < kUndeclaredDecimals) break;
                kinds[c] = Kind::Double;
                b.buffer_type = MYSQL_TYPE_DOUBLE;
                b.buffer = &doubles[c];
                break;
            case MYSQL_TYPE_DATE:
                kinds[c] = Kind::Date;
                b.buffer_type = MYSQL_TYPE_DATE;
                b.buffer = &times[c];
                break;
            case MYSQL_TYPE_DATETIME:
            case MYSQL_TYPE_TIMESTAMP:
                kinds[c] = Kind::DateTime;
                b.buffer_type = MYSQL_TYPE_DATETIME;
                b.buffer = &times[c];
                break;
            default:
                break;
            }
            if (kinds[c] == Kind::Text) {
                texts[c].resize(256);
                b.buffer_type = MYSQL_TYPE_STRING;
                b.buffer = texts[c].data();
                b.buffer_length = static_cast<unsigned long>(texts[c].size());
            }
        }
        if (mysql_stmt_bind_result(stmt, binds.data()) != 0) return stmtFailure();

        // Each column writes into a slot of its own, so the texts of one row stand side by side
        // until onRow has seen them. No text made below may be longer than kValueTextRoom.
        std::vector<char> scratch(size_t(n) * kValueTextRoom);
        std::vector<const char*> values(n);
        std::vector<unsigned long> lengths(n);
        bool wanted = true;
        for (;;) {
            // A truncated value has a return code of its own and is not treated as an error here.
            // The comparison of lengths below finds it and fetches it in full.
            const int rc = mysql_stmt_fetch(stmt);
            if (rc == MYSQL_NO_DATA) break;
            if (rc == 1) {
                o = stmtFailure();
                break;
            }
            // Rows after a stop are still read, so the session stays in step.
            if (!wanted) continue;
            bool grown = false;
            for (unsigned c = 0; c < n; ++c) {
                if (isnull[c]) {
                    values[c] = nullptr;
                    lengths[c] = 0;
                    continue;
                }
                char* s = scratch.data() + size_t(c) * kValueTextRoom;
                const MYSQL_TIME& t = times[c];
                int made = 0;
                switch (kinds[c]) {
                case Kind::Text:
                    // With room for 256 bytes and a value of 1000, the buffer grows to 1000 and
                    // the column is fetched again from its first byte. A value of exactly 256
                    // bytes fits, as no terminator is needed.
                    if (length[c] > binds[c].buffer_length) {
                        // A value longer than any before it: the rest of it, then room for it from now on.
                        texts[c].resize(qsizetype(length[c]));
                        MYSQL_BIND whole = binds[c];
                        whole.buffer = texts[c].data();
                        whole.buffer_length = length[c];
                        if (mysql_stmt_fetch_column(stmt, &whole, c, 0) != 0) {
                            o = stmtFailure();
                            wanted = false;
                        }
                        // The resize may have moved the buffer, so the bind gets the new address
                        // along with the new size.
                        binds[c].buffer = texts[c].data();
                        binds[c].buffer_length = length[c];
                        grown = true;
                    }
                    values[c] = texts[c].constData();
                    lengths[c] = length[c];
                    continue;
                case Kind::Signed: made = integerText(integers[c], s); break;
                case Kind::Unsigned: made = unsignedText(static_cast<unsigned long long>(integers[c]), s); break;
                case Kind::Double: made = doubleText(doubles[c], s); break;
                case Kind::Date: made = dateText(t.year, t.month, t.day, s); break;
                case Kind::DateTime:
                    made = dateTimeText(t.year, t.month, t.day, t.hour, t.minute, t.second, t.second_part, fields[c].decimals, s);
                    break;
                }
                values[c] = s;
                lengths[c] = static_cast<unsigned long>(made);
            }
            // The connector works from its own copy of the binds, so changed addresses count only
            // after binding again. It has to happen before the next fetch, which would otherwise
            // write to the old buffer.
            if (grown && mysql_stmt_bind_result(stmt, binds.data()) != 0) {
                o = stmtFailure();
                wanted = false;
            }
            if (wanted && !onRow(values.data(), lengths.data())) wanted = false;
        }
        if (watch.ended()) return failure(CR_SERVER_LOST, noAnswerText(mainThreadLimitSeconds));
        o.warnings = mysql_warning_count(d->mysql);
        d->syncEscaper();
        return o;
    }();
    if (asText) return runEachRow(sql, onFields, onRow);
    return out;
}

// Reads the status the server sent with its last answer, without asking again. False also stands
// for a missing session and for a turn that did not come in time.
bool MySQLCommunityServer::inTransaction() {
    Turn turn(*d, mainThreadDeadline(mainThreadLimitSeconds));
    if (!turn.held() || !d->connected || !d->mysql) return false;
    return d->mysql->server_status & SERVER_STATUS_IN_TRANS;
}

// Prepares a statement that can be run many times with different values. On failure it gives null
// and, when error is set, the reason there; on success error is set to an outcome that is ok.
std::unique_ptr<PreparedStatement> MySQLCommunityServer::prepare(QByteArrayView sql, Outcome* error) {
    const Deadline deadline = mainThreadDeadline(mainThreadLimitSeconds);
    Turn turn(*d, deadline);
    auto refuse = [&](Outcome o) -> std::unique_ptr<PreparedStatement> {
        if (error) *error = std::move(o);
        return nullptr;
    };
    if (!turn.held()) return refuse(failure(0, busyText()));
    if (!d->connected || !d->mysql || turn.closing())
        return refuse(failure(kNotConnected, QStringLiteral("Not connected to a server")));
    MYSQL_STMT* stmt = mysql_stmt_init(d->mysql);
    if (!stmt) return refuse(failure(CR_OUT_OF_MEMORY, QStringLiteral("Out of memory")));
    Watch watch(*d, deadline);
    if (mysql_stmt_prepare(stmt, sql.data(), static_cast<unsigned long>(sql.size())) != 0) {
        // Taken before the statement is closed, as its error text is freed with it. If the
        // deadline was the cause, this outcome is replaced below.
        Outcome o = failure(mysql_stmt_errno(stmt), QString::fromUtf8(mysql_stmt_error(stmt)));
        mysql_stmt_close(stmt);
        if (watch.ended()) o = failure(CR_SERVER_LOST, noAnswerText(mainThreadLimitSeconds));
        return refuse(std::move(o));
    }
    // The preparing may succeed just as the deadline passes. The session is closed by then, so the
    // statement cannot be used and is given up too.
    if (watch.ended()) {
        mysql_stmt_close(stmt);
        return refuse(failure(CR_SERVER_LOST, noAnswerText(mainThreadLimitSeconds)));
    }
    std::unique_ptr<PreparedStatement> p(new PreparedStatement());
    // The statement keeps the server object alive, so its destructor can still take a turn on it.
    // This does not keep the session open.
    p->server_ = shared_from_this();
    p->stmt_ = stmt;
    p->session_ = d->session;
    p->params_ = int(mysql_stmt_param_count(stmt));
    unsigned long caps = 0;
    // The connector reports the upper half of the 64-bit capabilities as a number of its own, so
    // the flag is shifted down by 32 bits to match. A server that does not name the capability
    // gets bulk_ false, and executeBulk() then refuses.
    p->bulk_ = mariadb_get_infov(d->mysql, MARIADB_CONNECTION_EXTENDED_SERVER_CAPABILITIES, &caps) == 0 &&
               (caps & (MARIADB_CLIENT_STMT_BULK_OPERATIONS >> 32));
    if (error) {
        *error = Outcome();
        error->ok = true;
    }
    return p;
}

PreparedStatement::~PreparedStatement() {
    if (!stmt_) return;
    auto* stmt = static_cast<MYSQL_STMT*>(stmt_);
    // A statement of a session that has ended was cut loose from it; closing only frees it.
    Turn turn(*server_->d);
    // The turn above has no deadline, unlike those of the other calls: closing sends a message on
    // the session and must not come between the packets of another statement, so it waits as long
    // as it takes.
    mysql_stmt_close(stmt);
}

// Runs the statement with one value for each parameter. The values go as bytes beside the
// statement, so they need no quoting. The views must stay valid until the call returns, as the
// binds point at their bytes.
Outcome PreparedStatement::execute(const std::vector<std::optional<QByteArrayView>>& values) {
    if (int(values.size()) != params_) return failure(0, QStringLiteral("Wrong number of values for the statement"));
    std::vector<MYSQL_BIND> binds(values.size());
    std::vector<unsigned long> lengths(values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        MYSQL_BIND& b = binds[i];
        std::memset(&b, 0, sizeof b);
        if (!values[i]) {
            b.buffer_type = MYSQL_TYPE_NULL;
            continue;
        }
        b.buffer_type = MYSQL_TYPE_BLOB;
        // A view without data stands for an empty value here. It is pointed at "" and not sent as
        // NULL, which is what nullopt means.
        b.buffer = const_cast<char*>(values[i]->isNull() ? "" : values[i]->data());
        lengths[i] = static_cast<unsigned long>(values[i]->size());
        b.buffer_length = lengths[i];
        b.length = &lengths[i];
    }
    return runBound(binds.data(), 0);
}

// Sends many rows in one exchange. The values come row by row and their number must be exactly
// rows times parameters. Without the server's support it refuses, so a caller has to be ready to
// use execute() instead.
Outcome PreparedStatement::executeBulk(qsizetype rows, const std::vector<std::optional<QByteArrayView>>& values) {
    if (!bulk_ || params_ == 0 || rows <= 0 || qsizetype(values.size()) != rows * params_)
        return failure(0, QStringLiteral("Wrong values for a bulk run of the statement"));
    const size_t n = size_t(params_);
    std::vector<MYSQL_BIND> binds(n);
    // Column-wise: per parameter an array of pointers, of lengths and of NULL marks.
    std::vector<const char*> pointers(size_t(rows) * n);
    std::vector<unsigned long> lengths(size_t(rows) * n);
    std::vector<char> indicators(size_t(rows) * n);
    for (size_t i = 0; i < n; ++i) {
        for (qsizetype r = 0; r < rows; ++r) {
            const auto& v = values[size_t(r) * n + i];
            // Turns rows into columns. With 2 parameters and 3 rows, the second parameter of the
            // second row is values[3] and goes to place 1 * 3 + 1 = 4.
            const size_t at = i * size_t(rows) + size_t(r);
            if (!v) {
                pointers[at] = "";
                indicators[at] = STMT_INDICATOR_NULL;
            } else {
                pointers[at] = v->isNull() ? "" : v->data();
                lengths[at] = static_cast<unsigned long>(v->size());
                indicators[at] = STMT_INDICATOR_NONE;
            }
        }
        MYSQL_BIND& b = binds[i];
        std::memset(&b, 0, sizeof b);
        b.buffer_type = MYSQL_TYPE_BLOB;
        // The bind points at the first entry of this parameter's run of rows, and the connector
        // goes on from there for as many rows as the array size says.
        b.buffer = &pointers[i * size_t(rows)];
        b.length = &lengths[i * size_t(rows)];
        b.u.indicator = &indicators[i * size_t(rows)];
    }
    return runBound(binds.data(), rows);
}

// The common end of both ways to run: bindsArg is an array of MYSQL_BIND, one for each parameter,
// and rows is 0 for a single run. The session number is compared within the turn, since a
// Connect() may have replaced the session since the preparing.
Outcome PreparedStatement::runBound(void* bindsArg, qsizetype rows) {
    auto* stmt = static_cast<MYSQL_STMT*>(stmt_);
    auto& d = *server_->d;
    const Deadline deadline = mainThreadDeadline(server_->mainThreadLimitSeconds);
    Turn turn(d, deadline);
    if (!turn.held()) return failure(0, busyText());
    if (!d.connected || !d.mysql || turn.closing() || d.session != session_)
        return failure(kNotConnected, QStringLiteral("Not connected to a server"));
    unsigned int arraySize = static_cast<unsigned int>(rows);
    // The size stays with the statement, so it is set at each run; a single run after a bulk one
    // would otherwise still be taken for an array.
    mysql_stmt_attr_set(stmt, STMT_ATTR_ARRAY_SIZE, &arraySize);
    auto* binds = static_cast<MYSQL_BIND*>(bindsArg);
    if (params_ > 0 && mysql_stmt_bind_param(stmt, binds) != 0)
        return failure(mysql_stmt_errno(stmt), QString::fromUtf8(mysql_stmt_error(stmt)));
    Watch watch(d, deadline);
    Outcome out;
    if (mysql_stmt_execute(stmt) != 0) {
        out = failure(mysql_stmt_errno(stmt), QString::fromUtf8(mysql_stmt_error(stmt)));
    } else {
        out.ok = true;
        out.affectedRows = mysql_stmt_affected_rows(stmt);
        out.insertId = mysql_stmt_insert_id(stmt);
        out.warnings = mysql_warning_count(d.mysql);
        // A statement that returns rows has them read and dropped, so the session stays in step.
        if (mysql_stmt_field_count(stmt) > 0) {
            while (mysql_stmt_fetch(stmt) == 0) {}
        }
    }
    // Drops what the loop above may have left unread and makes the statement ready for its next
    // run. It comes before the watch ends, as it may still read from the server.
    mysql_stmt_free_result(stmt);
    if (watch.ended()) return failure(CR_SERVER_LOST, noAnswerText(server_->mainThreadLimitSeconds));
    d.syncEscaper();
    return out;
}

QByteArray MySQLCommunityServer::quoteString(QByteArrayView value) {
    QByteArray out;
    appendQuotedString(out, value);
    return out;
}

namespace {

// For each byte: 0 when it stands as it is, the letter that follows the backslash when it is
// escaped, 1 for a byte above 127 (which may be part of a multibyte character).
constexpr std::array<char, 256> kBackslashEscapes = [] {
    std::array<char, 256> t{};
    // The mark 1 is no letter that could follow a backslash, so it cannot be mistaken for an
    // escape. Every byte from 128 up gets it, whatever the character set.
    for (int i = 0x80; i < 0x100; ++i) t[size_t(i)] = 1;
    t[0] = '0';
    t[size_t('\n')] = 'n';
    t[size_t('\r')] = 'r';
    t[size_t('\\')] = '\\';
    t[size_t('\'')] = '\'';
    t[size_t('"')] = '"';
    t[size_t('\032')] = 'Z';
    return t;
}();

} // namespace

namespace {

// Escapes value into to (room for twice its bytes) and returns the bytes written. Text without
// a byte above 127 holds no part of a multibyte character in any set a session can speak, so it
// escapes the same in all of them: the connector's look at the set, byte by byte, is needed only
// for the rest. This runs for every value of a dump, so the common case escapes in the same pass
// that looks for such a byte. The caller holds the escaper's lock.
unsigned long escapeInto(MYSQL* escaper, char* to, QByteArrayView value) {
    // In this mode a backslash is an ordinary character for the server, and doubling the quote is
    // the one way to write it. A backslash escape would then change the value or end the string
    // early.
    const bool quotesonly = escaper && (escaper->server_status & SERVER_STATUS_NO_BACKSLASH_ESCAPES);
    char* p = to;
    if (quotesonly) {
        bool ascii = true;
        for (char c : value)
            if (quint8(c) >= 0x80) {
                ascii = false;
                break;
            }
        if (ascii) {
            for (char c : value) {
                if (c == '\'') *p++ = '\'';
                *p++ = c;
            }
            return static_cast<unsigned long>(p - to);
        }
    } else {
        // Escapes and looks for a high byte in the same pass. When one is found, what was written
        // so far is given up, and the connector writes the whole value again from the start of the
        // buffer.
        bool ascii = true;
        for (char c : value) {
            const char e = kBackslashEscapes[quint8(c)];
            if (!e) {
                *p++ = c;
            } else if (e == 1) {
                ascii = false;
                break;
            } else {
                *p++ = '\\';
                *p++ = e;
            }
        }
        if (ascii) return static_cast<unsigned long>(p - to);
    }
    // In a set such as gbk the second byte of a character can have the value of a backslash. The
    // connector knows the set and keeps such pairs together, which a byte-by-byte pass would
    // break.
    if (escaper && escaper->charset)
        return mysql_real_escape_string(escaper, to, value.data(), static_cast<unsigned long>(value.size()));
    return mysql_escape_string(to, value.data(), static_cast<unsigned long>(value.size()));
}

} // namespace

// Makes room for the longest form and cuts it down afterwards: for a'b it takes 8 bytes, writes 6
// and returns the other 2. The value must not be a view into out, since the resize can move its
// bytes.
void MySQLCommunityServer::appendQuotedString(QByteArray& out, QByteArrayView value) {
    const qsizetype at = out.size();
    out.resize(at + value.size() * 2 + 2);
    char* to = out.data() + at;
    unsigned long n;
    {
        std::lock_guard lock(d->escapeMutex);
        n = escapeInto(d->escaper, to + 1, value);
    }
    to[0] = '\'';
    // The connector ends its text with a NUL, which falls on this place; the closing quote
    // overwrites it. The 2 added to the room above pay for both quotes, and so for the NUL as
    // well.
    to[qsizetype(n) + 1] = '\'';
    out.resize(at + qsizetype(n) + 2);
}

void MySQLCommunityServer::appendQuotedRow(QByteArray& out, const char* const* values, const unsigned long* lengths,
                                           int count) {
    qsizetype room = 2;
    // The most a cell can need: twice its bytes, two quotes and a comma, or a comma and NULL. For
    // "ab" and NULL that makes 2 + 7 + 5 = 14 bytes, of which ('ab',NULL) fills 11.
    for (int c = 0; c < count; ++c) room += values[c] ? qsizetype(lengths[c]) * 2 + 3 : 5;
    const qsizetype at = out.size();
    out.resize(at + room);
    char* p = out.data() + at;
    *p++ = '(';
    {
        // The lock is held for the whole row, so it is taken once and not for each cell, and every
        // cell is escaped under the same character set.
        std::lock_guard lock(d->escapeMutex);
        for (int c = 0; c < count; ++c) {
            if (c) *p++ = ',';
            if (!values[c]) {
                std::memcpy(p, "NULL", 4);
                p += 4;
                continue;
            }
            *p++ = '\'';
            p += escapeInto(d->escaper, p, QByteArrayView(values[c], qsizetype(lengths[c])));
            *p++ = '\'';
        }
    }
    *p++ = ')';
    out.resize(p - out.constData());
}

// NULL is written without quotes, while an empty value becomes two quotes with nothing between
// them.
QByteArray MySQLCommunityServer::quoteValue(const std::optional<QByteArray>& value) {
    return value ? quoteString(QByteArrayView(*value)) : QByteArray("NULL");
}

namespace {

bool isAsciiBytes(QByteArrayView bytes) {
    for (char c : bytes)
        if (quint8(c) >= 0x80) return false;
    return true;
}

// The name goes into the statement as it is, without quotes, so nothing but letters, digits and
// underscores may pass.
bool isCharsetName(QByteArrayView name) {
    if (name.isEmpty()) return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

} // namespace

// Writes bytes of a given character set so that the server reads them in that set. In a utf8mb4
// session, latin1 bytes "abc" are written as 'abc', since ASCII is the same in both, but the
// single byte E9 becomes _latin1 X'E9'. Quoted plainly, it would be read as broken UTF-8.
QByteArray MySQLCommunityServer::quoteBytes(QByteArrayView bytes, QByteArrayView charset) {
    const QByteArray session = sessionCharacterSet();
    // utf8mb3 text is utf8mb4 text too; the other way round it need not be.
    const bool sessionSet = charset.isEmpty() || charset.compare(session, Qt::CaseInsensitive) == 0 ||
                            (session.compare("utf8mb4", Qt::CaseInsensitive) == 0 && sameTextBytes(charset, session));
    if (sessionSet || (isAsciiBytes(bytes) && asciiCompatible(charset) && asciiCompatible(session)))
        return quoteString(bytes);
    // Hexadecimal needs no escaping, so the bytes reach the server exactly.
    QByteArray out;
    out.reserve(bytes.size() * 2 + charset.size() + 5);
    // Without a usable name the literal goes without a set in front, and the server takes it as a
    // binary string.
    if (isCharsetName(charset)) out += '_' + charset.toByteArray() + ' ';
    out += "X'" + bytes.toByteArray().toHex().toUpper() + "'";
    return out;
}

QByteArray MySQLCommunityServer::quoteText(QStringView text, const TextEncoding& encoding) {
    const ServerText sent = encoding.serverText(text);
    return quoteBytes(sent.bytes, sent.charset);
}

// Gives the set the connector is using, which can differ from the characterSet setting, and does
// so without waiting for a running statement. The setting is the answer only when the escaping
// handle has no named set.
QByteArray MySQLCommunityServer::sessionCharacterSet() {
    std::lock_guard lock(d->escapeMutex);
    if (d->escaper && d->escaper->charset && d->escaper->charset->csname) return QByteArray(d->escaper->charset->csname);
    return characterSet;
}

QString MySQLCommunityServer::serverVersion() {
    Turn turn(*d, mainThreadDeadline(mainThreadLimitSeconds));
    if (!turn.held() || !d->connected || !d->mysql) return {};
    return QString::fromUtf8(mysql_get_server_info(d->mysql));
}

bool MySQLCommunityServer::ping() {
    const Deadline deadline = mainThreadDeadline(mainThreadLimitSeconds);
    Turn turn(*d, deadline);
    if (!turn.held() || !d->connected || !d->mysql || turn.closing()) return false;
    Watch watch(*d, deadline);
    // The answer is kept until the watch has been asked, so a reply that comes together with the
    // deadline counts as none: the session is closed by then. False can also mean that the
    // connection was too busy for the turn to come.
    const bool answered = mysql_ping(d->mysql) == 0;
    return !watch.ended() && answered;
}

unsigned long MySQLCommunityServer::threadId() {
    Turn turn(*d, mainThreadDeadline(mainThreadLimitSeconds));
    if (!turn.held() || !d->connected || !d->mysql) return 0;
    return mysql_thread_id(d->mysql);
}

bool MySQLCommunityServer::setCharacterSet(const QByteArray& name) {
    const Deadline deadline = mainThreadDeadline(mainThreadLimitSeconds);
    Turn turn(*d, deadline);
    if (!turn.held()) return false;
    // Changed within the turn, as Connect() reads it in its own. Without a session the name is
    // just kept for the next Connect(), and the call counts as done.
    characterSet = name;
    if (!d->connected || !d->mysql) return true;
    Watch watch(*d, deadline);
    // This call also changes the set in the connector, which a SET NAMES sent as a statement need
    // not do; the escaping depends on that set, so it is mirrored right after.
    bool ok = mysql_set_character_set(d->mysql, name.constData()) == 0;
    if (watch.ended()) return false;
    d->syncEscaper();
    return ok;
}

// ---------------------------------------------------------------------------------------------
// RecordSet

RecordSet::RecordSet(std::vector<FieldInfo> fields, RowStore rows, std::weak_ptr<MySQLCommunityServer> server)
    : fields_(std::move(fields)), rows_(std::make_shared<RowStore>(std::move(rows))), server_(std::move(server)) {}

const FieldInfo& RecordSet::fieldInfo(int index0) const {
    checkIndex(index0, qsizetype(fields_.size()));
    return fields_[size_t(index0)];
}

// Letter case is ignored, and the first match wins when a join returns two columns of the same
// name. -1 means there is no such field.
int RecordSet::fieldIndex(QByteArrayView name) const {
    for (size_t i = 0; i < fields_.size(); ++i)
        if (QByteArrayView(fields_[i].name).compare(name, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

DatabaseField RecordSet::Field(QByteArrayView name) const {
    int index = fieldIndex(name);
    if (index < 0) throw NilObjectException("no such field");
    return IdxField(index + 1);
}

// Fields are numbered from 1 here and from 0 in the vectors. The position must be on a row, so an
// empty record set throws even for a valid field. The value is a copy and does not follow later
// edits.
DatabaseField RecordSet::IdxField(int index1) const {
    checkIndex(index1 - 1, FieldCount());
    checkIndex(position_, rows_->rowCount());
    DatabaseField f;
    f.name = fields_[size_t(index1 - 1)].name;
    f.isNull = rows_->isNull(position_, index1 - 1);
    if (!f.isNull) f.value = rows_->cell(position_, index1 - 1).toByteArray();
    return f;
}

// Starts a new edit of the current row and forgets values set before it that Update() has not
// sent.
void RecordSet::Edit() {
    checkIndex(position_, rows_->rowCount());
    editing_ = true;
    pending_.clear();
}

void RecordSet::setField(QByteArrayView name, std::optional<QByteArray> value) {
    int index = fieldIndex(name);
    if (index < 0) throw NilObjectException("no such field");
    // Setting a field twice replaces the first value, so each column appears once in the UPDATE.
    // The rows are not touched yet, and reading the field still gives the old value.
    for (auto& p : pending_)
        if (p.first == index) {
            p.second = std::move(value);
            return;
        }
    pending_.emplace_back(index, std::move(value));
}

// Writes the pending values back by the primary key, for instance UPDATE `shop`.`item` SET `name`
// = 'x' WHERE `id` = '7'. The edit is over whatever comes of it, so after a failure the caller
// starts again with Edit().
Outcome RecordSet::Update() {
    if (!editing_) return failure(0, QStringLiteral("The record is not being edited"));
    editing_ = false;
    auto server = server_.lock();
    if (!server) return failure(kNotConnected, QStringLiteral("Not connected to a server"));
    if (pending_.empty()) {
        Outcome o;
        o.ok = true;
        return o;
    }
    QByteArray table, database;
    std::vector<int> keys;
    for (size_t i = 0; i < fields_.size(); ++i) {
        const FieldInfo& f = fields_[i];
        // A column that is an expression belongs to no table and is passed by. The others must
        // agree on table and database, since one UPDATE is built for one table.
        if (f.orgTable.isEmpty()) continue;
        if (table.isEmpty()) {
            table = f.orgTable;
            database = f.database;
        } else if (f.orgTable != table || f.database != database) {
            return failure(0, QStringLiteral("The record comes from more than one table and cannot be updated"));
        }
        if (f.isPrimaryKey()) keys.push_back(int(i));
    }
    if (table.isEmpty() || keys.empty())
        return failure(0, QStringLiteral("The record has no primary key and cannot be updated"));

    QByteArray sql = "UPDATE ";
    if (!database.isEmpty()) sql += quoteIdentifier(QByteArrayView(database)) + ".";
    sql += quoteIdentifier(QByteArrayView(table)) + " SET ";
    for (size_t i = 0; i < pending_.size(); ++i) {
        const FieldInfo& f = fields_[size_t(pending_[i].first)];
        if (f.orgName.isEmpty())
            return failure(0, QStringLiteral("The field %1 is not a table column").arg(QString::fromUtf8(f.name)));
        if (i) sql += ", ";
        // The values are in the field's own character set, as the record set read them.
        const std::optional<QByteArray>& value = pending_[i].second;
        sql += quoteIdentifier(QByteArrayView(f.orgName)) + " = " +
               (value ? server->quoteBytes(QByteArrayView(*value), f.characterSet()) : QByteArray("NULL"));
    }
    sql += " WHERE ";
    for (size_t i = 0; i < keys.size(); ++i) {
        int k = keys[i];
        if (i) sql += " AND ";
        sql += quoteIdentifier(QByteArrayView(fields_[size_t(k)].orgName));
        // A comparison with = NULL is not true for any row, so a NULL key needs its own form. The
        // keys come from the stored row and not from the pending values, which lets an edit change
        // the key itself.
        if (rows_->isNull(position_, k)) sql += " IS NULL";
        else sql += " = " + server->quoteBytes(rows_->cell(position_, k), fields_[size_t(k)].characterSet());
    }
    Outcome o = server->run(QByteArrayView(sql));
    // This relies on the found-rows flag set in Connect(): a row that already holds the new values
    // still counts as 1, so 0 means that no row has this key any more.
    if (o.ok && o.affectedRows == 0) {
        o.ok = false;
        o.errorText = QStringLiteral("The record to update was not found");
    }
    // The stored row changes only after the server took the statement. It gets the values as they
    // were sent; they are not read back, so a conversion made by the column does not show here.
    if (o.ok)
        for (auto& [index, value] : pending_) rows_->setCell(position_, index, value);
    pending_.clear();
    return o;
}

} // namespace varo
