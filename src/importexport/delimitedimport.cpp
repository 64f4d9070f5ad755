#include "importexport/delimitedimport.h"

#include "importexport/delimitedoutput.h"
#include "importexport/delimitedreader.h"
#include "importexport/handoff.h"
#include "platform/cancelwatch.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <exception>
#include <thread>

namespace varo {

const QString kMapYes = QStringLiteral("->");
const QString kMapNo = QStringLiteral("*");
const QString kMapClear = QString(QChar(0x2022));

void loadFileFields(ImportMappingLists& lists, const QList<QByteArray>& fields) {
    lists.fileFields.clear();
    for (const QByteArray& f : fields) lists.fileFields << QString::fromUtf8(f);
    lists.realFileFields = lists.fileFields.size();
}

void deriveColumns(ImportMappingLists& lists, const QStringList& tableColumns) {
    lists.columns.clear();
    lists.markers.clear();
    qsizetype c = 0;
    if (!tableColumns.isEmpty()) {
        c = lists.fileFields.size();
        lists.columns = tableColumns;
    }
    const qsizetype n = std::max(c, lists.columns.size());
    for (qsizetype i = 0; i < n; ++i) lists.markers << kMapNo;
    while (lists.fileFields.size() - 1 < n) lists.fileFields << QString();
    while (lists.columns.size() - 1 < n) lists.columns << QString();
}

void mapAll(ImportMappingLists& lists) {
    for (qsizetype i = 0; i < lists.markers.size(); ++i) {
        // File fields stay in their rows, so the first realFileFields rows are the file's; columns
        // move, and a filler row is the one without a name.
        const bool pair = i < lists.realFileFields && i < lists.fileFields.size() && i < lists.columns.size() &&
                          !lists.columns[i].isEmpty();
        lists.markers[i] = pair ? kMapYes : kMapNo;
    }
}

void clearMap(ImportMappingLists& lists) {
    for (QString& m : lists.markers) m = kMapClear;
}

ImportMapping collectMapping(const ImportMappingLists& lists) {
    ImportMapping m;
    for (qsizetype i = 0; i < lists.markers.size(); ++i) {
        if (lists.markers[i].compare(kMapYes, Qt::CaseInsensitive) != 0) continue;
        m.fileField.push_back(int(i + 1));
        m.column.push_back(i < lists.columns.size() ? lists.columns[i].toUtf8() : QByteArray());
    }
    return m;
}

bool tableColumns(MySQLCommunityServer& server, const QString& table, QStringList& columns, QString& error) {
    columns.clear();
    const Outcome o = server.run(QByteArrayView("SHOW COLUMNS FROM " + quoteIdentifier(table)));
    if (!o.ok || !o.records) {
        error = o.errorText;
        return false;
    }
    const RowStore& rows = o.records->rows();
    for (qsizetype r = 0; r < rows.rowCount(); ++r) columns << QString::fromUtf8(rows.cell(r, 0).toByteArray());
    return true;
}

void ImportCounts::addError(const QString& line) {
    std::lock_guard lock(m_);
    if (!errlog_.isEmpty()) errlog_ += u'\n';
    errlog_ += line;
    ++errors;
}

QString ImportCounts::errlog() const {
    std::lock_guard lock(m_);
    return errlog_;
}

// ---- RecordInserter -------------------------------------------------------------------------------

struct RecordInserter::Statement {
    std::unique_ptr<PreparedStatement> prepared;
    Outcome refusal;  // why it could not be prepared
};

RecordInserter::RecordInserter(ServerPtr server, QString table, ImportMapping mapping, ImportCounts& counts)
    : server_(std::move(server)), table_(std::move(table)), mapping_(std::move(mapping)), counts_(counts) {
    // The mapping's pairs sorted by file field, so a short record uses a prefix of them.
    std::vector<size_t> order(mapping_.fileField.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return mapping_.fileField[a] < mapping_.fileField[b]; });
    ImportMapping sorted;
    for (size_t i : order) {
        sorted.fileField.push_back(mapping_.fileField[i]);
        sorted.column.push_back(mapping_.column[i]);
    }
    mapping_ = std::move(sorted);
    statements_.resize(mapping_.fileField.size() + 1);

    // Only an engine with transactions can take an exchange back, so only there are many rows
    // sent at once.
    const Outcome engine = server_->run(QByteArrayView(
        "SELECT e.TRANSACTIONS FROM information_schema.TABLES t JOIN information_schema.ENGINES e ON e.ENGINE = t.ENGINE "
        "WHERE t.TABLE_SCHEMA = DATABASE() AND t.TABLE_NAME = " + server_->quoteString(table_)));
    transactional_ = engine.ok && engine.records && engine.records->RecordCount() > 0 &&
                     engine.records->rows().cell(0, 0).compare("YES", Qt::CaseInsensitive) == 0;
    if (const Outcome packet = server_->run(QByteArrayView("SELECT @@max_allowed_packet"));
        packet.ok && packet.records && packet.records->RecordCount() > 0) {
        const qint64 limit = packet.records->rows().cell(0, 0).toByteArray().toLongLong();
        if (limit > 0) maxPacket_ = limit;
    }
    // What an insert trigger does may lie outside the transaction (a table of another engine, a
    // sequence): an exchange taken back and sent again would do it twice. Such a table gets each
    // record alone, once.
    if (transactional_) {
        const Outcome triggers = server_->run(QByteArrayView(
            "SELECT COUNT(*) FROM information_schema.TRIGGERS WHERE EVENT_OBJECT_SCHEMA = DATABASE() "
            "AND EVENT_MANIPULATION = 'INSERT' AND EVENT_OBJECT_TABLE = " + server_->quoteString(table_)));
        transactional_ = triggers.ok && triggers.records && triggers.records->RecordCount() > 0 &&
                         triggers.records->rows().cell(0, 0).toByteArray() == "0";
    }
}

RecordInserter::~RecordInserter() = default;

RecordInserter::Statement* RecordInserter::statementFor(int columns) {
    auto& slot = statements_[size_t(columns)];
    if (!slot) {
        slot = std::make_unique<Statement>();
        QByteArray sql = "INSERT INTO " + quoteIdentifier(table_) + " (";
        QByteArray marks;
        for (int i = 0; i < columns; ++i) {
            if (i) {
                sql += ", ";
                marks += ", ";
            }
            sql += quoteIdentifier(QByteArrayView(mapping_.column[size_t(i)]));
            marks += '?';
        }
        sql += ") VALUES (" + marks + ")";
        slot->prepared = server_->prepare(QByteArrayView(sql), &slot->refusal);
    }
    return slot.get();
}

bool RecordInserter::lose(const Outcome& o) {
    // Gone away, lost during the exchange, or no session to be had again: every record after
    // this one would fail the same way.
    constexpr unsigned kLost[] = {2002, 2003, 2006, 2013, 2055};
    if (o.ok || std::find(std::begin(kLost), std::end(kLost), o.errorCode) == std::end(kLost)) return false;
    if (!lost_) {
        lost_ = true;
        lostText_ = o.errorText;
        // The open transaction went with the session.
        counts_.inserted -= qint64(done_.size());
        done_.clear();
        inTransaction_ = false;
    }
    return true;
}

void RecordInserter::fail(qint32 record, const QString& why) {
    counts_.addError(QStringLiteral("Record # %1 Error: %2").arg(record).arg(why));
}

void RecordInserter::beginTransaction() {
    if (!transactional_ || inTransaction_) return;
    const Outcome o = server_->run(QByteArrayView("START TRANSACTION"));
    inTransaction_ = o.ok;
}

void RecordInserter::commit() {
    if (!inTransaction_) {
        done_.clear();
        return;
    }
    inTransaction_ = false;
    const Outcome o = server_->run(QByteArrayView("COMMIT"));
    if (lose(o)) return;
    if (o.ok && !done_.empty()) lastStored_ = done_.back().second.record;
    if (!o.ok) {
        // The records of this transaction did not stay after all.
        for (const auto& [columns, held] : done_) {
            --counts_.inserted;
            fail(held.record, o.errorText);
        }
    }
    done_.clear();
}

void RecordInserter::replayTransaction() {
    // The server rolled the whole transaction back (a deadlock): what it had done is sent again.
    std::vector<std::pair<int, Held>> again;
    again.swap(done_);
    counts_.inserted -= qint64(again.size());
    inTransaction_ = false;
    beginTransaction();
    for (auto& [columns, held] : again) {
        std::vector<Held> one;
        one.push_back(std::move(held));
        sendOneByOne(one, *statementFor(columns));
    }
}

void RecordInserter::sendOneByOne(std::vector<Held>& rows, Statement& st) {
    std::vector<std::optional<QByteArrayView>> values;
    for (Held& h : rows) {
        if (lost_) return;
        if (!st.prepared) {
            if (lose(st.refusal)) return;
            fail(h.record, st.refusal.errorText);
            continue;
        }
        values.clear();
        for (const QByteArray& v : h.values) values.emplace_back(QByteArrayView(v));
        const Outcome o = st.prepared->execute(values);
        if (o.ok) {
            ++counts_.inserted;
            if (inTransaction_) done_.emplace_back(int(h.values.size()), std::move(h));
            else lastStored_ = h.record;
            continue;
        }
        if (lose(o)) return;
        fail(h.record, o.errorText);
        if (inTransaction_ && !server_->inTransaction()) replayTransaction();
    }
}

void RecordInserter::flushChunk() {
    if (lost_) chunk_.clear();
    if (chunk_.empty()) return;
    Statement& st = *statementFor(chunkColumns_);
    const bool bulk = transactional_ && inTransaction_ && st.prepared && st.prepared->supportsBulk() &&
                      st.prepared->paramCount() > 0 && chunk_.size() > 1;
    if (bulk) {
        std::vector<std::optional<QByteArrayView>> values;
        values.reserve(chunk_.size() * size_t(chunkColumns_));
        for (const Held& h : chunk_)
            for (const QByteArray& v : h.values) values.emplace_back(QByteArrayView(v));
        const Outcome mark = server_->run(QByteArrayView("SAVEPOINT varo_import_chunk"));
        const Outcome o = mark.ok ? st.prepared->executeBulk(qsizetype(chunk_.size()), values) : mark;
        if (o.ok) {
            counts_.inserted += qint64(chunk_.size());
            for (Held& h : chunk_) done_.emplace_back(int(h.values.size()), std::move(h));
            chunk_.clear();
            chunkBytes_ = 0;
            return;
        }
        if (lose(o)) {
            chunk_.clear();
            chunkBytes_ = 0;
            return;
        }
        if (mark.ok && server_->inTransaction()) {
            // Back to before the exchange, then each record alone, so only the bad ones fail.
            const Outcome back = server_->run(QByteArrayView("ROLLBACK TO SAVEPOINT varo_import_chunk"));
            (void)back;  // when it fails the transaction has gone, which the check below sees
        }
        if (!server_->inTransaction()) replayTransaction();
    }
    sendOneByOne(chunk_, st);
    chunk_.clear();
    chunkBytes_ = 0;
}

void RecordInserter::add(qint32 record, std::vector<QByteArray>& fields) {
    if (lost_) return;
    int columns = 0;
    while (columns < int(mapping_.fileField.size()) && mapping_.fileField[size_t(columns)] <= int(fields.size())) ++columns;
    // What the record takes in an exchange: its bytes, a length before each value, a little more.
    qint64 bytes = 64;
    for (int i = 0; i < columns; ++i) bytes += fields[size_t(mapping_.fileField[size_t(i)] - 1)].size() + 16;
    if (bytes > maxPacket_ - 1024) {
        // Sending it would cost the session; it fails alone, after the records before it.
        flushChunk();
        fail(record, QStringLiteral("The record's %1 bytes are more than the server takes in one statement "
                                    "(max_allowed_packet %2)")
                         .arg(bytes)
                         .arg(maxPacket_));
        return;
    }
    if (columns != chunkColumns_ || int(chunk_.size()) >= kChunkRows || chunkBytes_ + bytes > maxPacket_ / 2) {
        flushChunk();
        chunkColumns_ = columns;
    }
    if (++sinceCommit_ > kTransactionRows || transactionBytes_ + bytes > kTransactionBytes) {
        flushChunk();
        commit();
        sinceCommit_ = 1;
        transactionBytes_ = 0;
    }
    chunkBytes_ += bytes;
    transactionBytes_ += bytes;
    beginTransaction();
    Held h;
    h.record = record;
    h.values.reserve(size_t(columns));
    for (int i = 0; i < columns; ++i) h.values.push_back(std::move(fields[size_t(mapping_.fileField[size_t(i)] - 1)]));
    chunk_.push_back(std::move(h));
}

void RecordInserter::finish() {
    flushChunk();
    commit();
}

ServerPtr openImportSession(MySQLCommunityServer& window, QString& error, CancelWatch* watch) {
    error.clear();
    ServerPtr session = openSideSession(window, error, watch);
    if (!session && error.isEmpty()) error = QStringLiteral("Could not connect to the server for the import.");
    return session;
}

// ---- The run ----------------------------------------------------------------------------------------

namespace {

// What the reader hands the inserter: a record, or a reader error in its place in the file.
struct Read {
    qint32 record = 0;
    std::vector<QByteArray> fields;
    QString error;
};

// The run on server, which watch watches.
bool runOn(const ServerPtr& server, const ImportRunSettings& settings, ImportCounts& counts, QString& error,
           CancelWatch& watch) {
    QFile file(settings.path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("The file \"%1\" could not be opened: %2").arg(QFileInfo(settings.path).fileName(), file.errorString());
        return false;
    }
    RecordInserter inserter(server, settings.table, settings.mapping, counts);
    // Batches of records between the reading thread and the inserting one, a few at a time, so the
    // file is cut into records while the server inserts the ones before.
    HandOff<std::vector<Read>> queue(4);
    std::exception_ptr failure;
    std::thread inserting([&] {
        try {
            while (std::optional<std::vector<Read>> batch = queue.take()) {
                for (Read& r : *batch) {
                    if (!r.error.isEmpty()) counts.addError(r.error);
                    else inserter.add(r.record, r.fields);
                    if (inserter.lost()) break;
                }
                if (inserter.lost()) break;
            }
            inserter.finish();
            if (inserter.lost()) queue.stop();
        } catch (...) {
            failure = std::current_exception();
            queue.stop();
        }
    });

    std::vector<Read> batch;
    qint64 batchBytes = 0;
    const auto hand = [&] {
        if (batch.empty()) return;
        queue.give(std::move(batch));
        batch.clear();
        batch.reserve(size_t(RecordInserter::kChunkRows));
        batchBytes = 0;
    };
    // A record the server could not take is not held whole either: a file without line ends
    // costs no more memory than the server's limit.
    DelimitedReader reader(settings.separator, settings.escape, qsizetype(inserter.maxPacket()));
    reader.onError = [&](qint32 record, const QString& line) { batch.push_back(Read{record, {}, line}); };
    reader.onRecord = [&](qint32 record, std::vector<QByteArray>& fields) {
        if (record == 1 && !settings.importFirstLine) return;
        for (const QByteArray& f : fields) batchBytes += f.size();
        batch.push_back(Read{record, std::move(fields), QString()});
        fields.clear();
        // Wide records make smaller batches, so the few waiting between the threads stay small.
        if (batch.size() >= size_t(RecordInserter::kChunkRows) || batchBytes >= (qint64(8) << 20)) hand();
    };
    std::vector<char> buf(size_t(1) << 16);
    bool ok = true;
    bool first = true;
    while (!counts.cancel && !queue.stopped()) {
        const qint64 n = file.read(buf.data(), qint64(buf.size()));
        if (n < 0) {
            error = QStringLiteral("The file \"%1\" could not be read: %2").arg(QFileInfo(settings.path).fileName(), file.errorString());
            ok = false;
            break;
        }
        if (n == 0) break;
        qsizetype skip = 0;
        if (first) {
            first = false;
            skip = byteOrderMark(QByteArrayView(buf.data(), n));
            if (skip < 0) {
                error = utf16Refusal(settings.path);
                ok = false;
                break;
            }
        }
        reader.feed(buf.data() + skip, n - skip);
        counts.bytesRead += n;
    }
    // A read error or a cancel leaves the record in progress unfinished: it is not known to be
    // whole, and stored it would lose its last fields without a word.
    const bool cancelled = counts.cancel;
    if (ok && !cancelled) reader.finish();
    hand();
    queue.end();
    inserting.join();
    if (failure) std::rethrow_exception(failure);
    if (inserter.lost()) {
        // The run stops at once, as at any run-time error: one message rather than a line for
        // every record after it.
        const QString stored = inserter.lastStored() > 0
                                   ? QStringLiteral("record # %1 was the last one stored, and no record after it was stored.")
                                         .arg(inserter.lastStored())
                                   : QStringLiteral("no record was stored.");
        if (watch.fired())
            error = CancelWatch::stoppedText(QStringLiteral("import")) + QLatin1Char(' ') + stored.at(0).toUpper() + stored.mid(1);
        else
            error = QStringLiteral("The connection to the server was lost (%1). The import stopped: %2").arg(inserter.lostText(), stored);
        return false;
    }
    if (ok && cancelled) {
        error = QStringLiteral("The import was cancelled after record # %1: %2 records were added, and nothing after that "
                               "record was imported.")
                    .arg(reader.lastWholeRecord())
                    .arg(counts.inserted.load());
        return false;
    }
    return ok;
}

} // namespace

bool runDelimitedImport(const ServerPtr& server, const ImportRunSettings& settings, ImportCounts& counts, QString& error) {
    // An insert waiting on a server that stopped answering is cut at a cancel.
    CancelWatch watch([&counts] { return counts.cancel.load(); });
    watch.watch(server);
    return runOn(server, settings, counts, error, watch);
}

bool importDelimited(MySQLCommunityServer& window, const ImportRunSettings& settings, ImportCounts& counts, QString& error) {
    // From the first statement on, one that waits on a server gone silent is cut at a cancel.
    CancelWatch watch([&counts] { return counts.cancel.load(); });
    const ServerPtr session = openImportSession(window, error, &watch);
    if (watch.fired()) {
        error = CancelWatch::stoppedText(QStringLiteral("import")) + QStringLiteral(" No record was stored.");
        return false;
    }
    if (!session) return false;
    return runOn(session, settings, counts, error, watch);
}

} // namespace varo
