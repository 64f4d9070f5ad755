#include "importexport/dumpwriter.h"

#include "importexport/delimitedoutput.h"
#include "importexport/handoff.h"

#include "platform/cancelwatch.h"
#include "platform/errors.h"
#include "platform/filewriter.h"

#include <QLocale>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>


namespace varo {

namespace {

QByteArray tablelabel(const char* verb, const QString& table, qsizetype i, qsizetype n) {
    return QByteArray(verb) + ' ' + table.toUtf8() + "  (Table " + QByteArray::number(i) + " of " +
           QByteArray::number(n) + ")";
}

// The file being written: everything goes through write(), which remembers the first failure.
class DumpFile {
public:
    explicit DumpFile(const QString& path) : file_(path) {}
    bool open() { return file_.open(); }
    // Why the first write failed, as the system gave it ("No space left on device").
    QString reason() const { return file_.reason(); }
    void write(QByteArrayView bytes) { (void)file_.write(bytes); }
    bool failed() const { return file_.failed(); }
    void discard() { file_.discard(); }
    // Gives the file its name; false when the last bytes could not be written.
    bool commit() { return file_.commit(); }

private:
    FileWriter file_;
};

// Collects a table's rows into INSERT statements: by the insert quantity, and never more bytes
// to a statement than the cap (a single row larger than the cap still goes alone).
class InsertBatcher {
public:
    InsertBatcher(DumpFile& out, QByteArray quotedtable, QByteArray columns, qint32 q, qint64 cap)
        : out_(out), table_(std::move(quotedtable)), columns_(std::move(columns)), q_(q), cap_(cap) {
        head_ = "INSERT INTO " + table_ + ' ' + columns_ + " VALUES ";
        rowsper_ = q_ < 0 ? qint64(-qint64(q_)) : qint64(q_);
        statement_.reserve(qsizetype(std::min<qint64>(cap_, kDumpStatementBytes)) + 1024);
    }
    // The open statement, ready for the next row's tuple (its values in parentheses), which the
    // caller appends to it before it calls end(). Building the row in place saves a copy of
    // every row; the rare row that would pass the cap is moved to a statement of its own.
    QByteArray& begin() {
        if (q_ == 1) {
            statement_ += "INSERT INTO ";
            statement_ += table_;
            statement_ += kDumpEol;
            statement_ += columns_;
            statement_ += "  VALUES ";
        } else {
            if (rows_ > 0 && rowsper_ > 0 && rows_ >= rowsper_) close();
            mark_ = statement_.size();
            if (rows_ == 0) statement_ += head_;
            else statement_ += ',';
        }
        tuple_ = statement_.size();
        return statement_;
    }
    void end() {
        if (q_ == 1) {
            // The two-line form, one row a statement.
            ++rows_;
            close();
            return;
        }
        if (rows_ > 0 && qint64(statement_.size()) + 2 > cap_) {
            const QByteArray tuple = statement_.sliced(tuple_);
            statement_.truncate(mark_);
            close();
            statement_ += head_;
            statement_ += tuple;
        }
        ++rows_;
    }
    void close() {
        if (rows_ == 0) return;
        statement_ += ';';
        statement_ += kDumpEol;
        out_.write(statement_);
        statement_.resize(0);
        rows_ = 0;
    }

private:
    DumpFile& out_;
    QByteArray table_;
    QByteArray columns_;
    QByteArray head_;
    qint32 q_;
    qint64 rowsper_ = 0;
    qint64 cap_;
    QByteArray statement_;
    qsizetype mark_ = 0;   // where the last row's separator begins
    qsizetype tuple_ = 0;  // where the last row's tuple begins
    qint64 rows_ = 0;
};

// A table's rows on their way from the thread that reads them to the one that writes them, in
// blocks: the server's next rows arrive while the ones before are escaped and written, so
// neither the reading nor the writing waits for the other. A few blocks at most are on the way,
// so the memory stays the same however big the table.
class RowPipe {
public:
    struct Block {
        QByteArray bytes;                // the values one after the other
        std::vector<qint64> lengths;     // a length per value, -1 for NULL
        qint64 rows = 0;
    };

    // The reading side. False once the writing side has stopped.
    bool add(const char* const* values, const unsigned long* lengths, int count) {
        if (!filling_) filling_ = spare();
        for (int c = 0; c < count; ++c) {
            if (!values[c]) {
                filling_->lengths.push_back(-1);
                continue;
            }
            filling_->lengths.push_back(qint64(lengths[c]));
            filling_->bytes.append(values[c], qsizetype(lengths[c]));
        }
        ++filling_->rows;
        if (filling_->bytes.size() < kBlockBytes && filling_->rows < kBlockRows) return true;
        return full_.give(std::move(filling_));
    }
    void finish() {
        if (filling_ && filling_->rows) (void)full_.give(std::move(filling_));  // dropped when stopped
        full_.end();
    }

    // The writing side: the next block, null when the reading has finished and every block is taken.
    std::unique_ptr<Block> next() { return full_.take().value_or(nullptr); }
    void giveBack(std::unique_ptr<Block> b) {
        // A block that grew for a value of many megabytes does not keep that room.
        if (b->bytes.capacity() > 4 * kBlockBytes) b->bytes = QByteArray();
        b->bytes.resize(0);
        b->lengths.clear();
        b->rows = 0;
        std::lock_guard lock(spareMutex_);
        spare_.push_back(std::move(b));
    }
    // The rest of the rows are not wanted: the reading side drops them.
    void stop() { full_.stop(); }

private:
    static constexpr qsizetype kBlockBytes = 1 << 20;
    static constexpr qint64 kBlockRows = 8192;

    std::unique_ptr<Block> spare() {
        {
            std::lock_guard lock(spareMutex_);
            if (!spare_.empty()) {
                std::unique_ptr<Block> b = std::move(spare_.back());
                spare_.pop_back();
                return b;
            }
        }
        auto b = std::make_unique<Block>();
        b->bytes.reserve(kBlockBytes + (kBlockBytes >> 2));
        return b;
    }

    HandOff<std::unique_ptr<Block>> full_{4};
    std::mutex spareMutex_;
    std::vector<std::unique_ptr<Block>> spare_;
    std::unique_ptr<Block> filling_;  // the reading side's own
};

// Text for a comment line: a line end in a name or the host would end the comment and make
// the rest of the name a statement of the file.
QByteArray commenttext(QByteArray text) {
    text.replace('\n', "\\n");
    text.replace('\r', "\\r");
    return text;
}

// The columns to dump, quoted and joined by commas, in the table's order: a generated column
// takes no value (an INSERT that gives it one fails), and an invisible one is left out of
// "SELECT *" though its values are the table's. Empty when the server cannot say.
QByteArray dumpcolumns(MySQLCommunityServer& db, const QString& table) {
    const Outcome o = db.run(QByteArrayView(
        "SELECT COLUMN_NAME, EXTRA FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = " +
        db.quoteString(table) + " ORDER BY ORDINAL_POSITION"));
    if (!o.ok || !o.records) return {};
    QByteArray list;
    for (qsizetype r = 0; r < o.records->RecordCount(); ++r) {
        const QByteArray extra = o.records->rows().cell(r, 1).toByteArray().toUpper();
        // MySQL also writes DEFAULT_GENERATED for a column whose default is an expression.
        if (extra.contains("VIRTUAL") || extra.contains("STORED") || extra.contains("PERSISTENT")) continue;
        if (!list.isEmpty()) list += ',';
        list += quoteIdentifier(o.records->rows().cell(r, 0));
    }
    return list;
}

qint64 firstnumber(const Outcome& o) {
    if (!o.ok || !o.records || o.records->RecordCount() == 0 || o.records->rows().isNull(0, 0)) return -1;
    return o.records->rows().cell(0, 0).toByteArray().toLongLong();
}

} // namespace

Outcome preparedumpsession(MySQLCommunityServer& db) {
    if (!db.setCharacterSet(kDumpCharacterSet)) {
        Outcome o;
        o.errorText = QStringLiteral("The server does not know the character set utf8mb4.");
        return o;
    }
    // No ANSI_QUOTES (SHOW CREATE TABLE quotes with backquotes), no NO_BACKSLASH_ESCAPES (the
    // values' escapes are backslashes), nothing that leaves options out of SHOW CREATE TABLE.
    return db.run(QByteArrayView("SET SESSION sql_mode = 'NO_AUTO_VALUE_ON_ZERO', SESSION time_zone = '+00:00'"));
}

QByteArray dumpheader(const DumpSettings& s) {
    const QLocale locale = QLocale::system();
    QByteArray h;
    h += kDumpFirstLine;
    h += kDumpEol;
    h += "# Host: " + commenttext(s.host.toUtf8()) + kDumpEol;
    h += "# Generation Time: " + locale.toString(s.start.date(), QLocale::ShortFormat).toUtf8() + ' ' +
         locale.toString(s.start.time(), QLocale::LongFormat).toUtf8() + kDumpEol;
    h += "# Database: " + commenttext(s.database.toUtf8()) + kDumpEol;
    h += "# Character Set: " + QByteArray(kDumpCharacterSet) + kDumpEol;
    h += "# " + QByteArray(50, '-') + kDumpEol;
    return h;
}

QByteArray dumpstructurecomment(QByteArrayView quotedtable) {
    return QByteArray("#\n# Table structure for table ") + commenttext(quotedtable.toByteArray()) + "\n#\n\n";
}

QByteArray dumpdatacomment(QByteArrayView quotedtable) {
    return QByteArray("#\n# Dumping data for table ") + commenttext(quotedtable.toByteArray()) + "\n#\n\n\n";
}

QByteArray dumpcreatetext(QByteArrayView showcreate) {
    // Only the statement's own line ends: a carriage return inside a quoted name is the name's.
    QByteArray text;
    text.reserve(showcreate.size());
    char quote = 0;
    bool escaped = false;
    for (qsizetype i = 0; i < showcreate.size(); ++i) {
        const char c = showcreate.at(i);
        if (quote) {
            if (escaped) escaped = false;
            else if (c == '\\' && quote != '`') escaped = true;
            else if (c == quote) quote = 0;
            text += c;
            continue;
        }
        if (c == '`' || c == '\'' || c == '"') quote = c;
        if (c == '\r') {
            text += kDumpEol;
            if (i + 1 < showcreate.size() && showcreate.at(i + 1) == '\n') ++i;
            continue;
        }
        text += c;
    }
    return text;
}

QString dumpsummary(qint32 tables, qint64 records) {
    QLocale locale = QLocale::system();
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return QStringLiteral("Total Tables: ") + QString::number(tables) + QLatin1Char(kDumpEol) +
           QStringLiteral("Total Records: ") + locale.toString(qlonglong(records));
}

namespace {

QString unansweredtext() {
    return CancelWatch::stoppedText(QStringLiteral("dump")) + QStringLiteral(" No file was saved.");
}

// The dump through db, which watch watches.
DumpResult writewatched(MySQLCommunityServer& db, const DumpSettings& s, JobProgress& progress, CancelWatch& watch) {
    DumpResult result;
    const ExportClass& o = s.options;
    const qsizetype n = o.tablenames.size() - 1;
    result.tables = qint32(n);

    DumpFile out(s.file);
    if (s.file.isEmpty() || !out.open()) {
        result.failure = QStringLiteral("Could not create a dump file.  Make sure the Data Dump folder exists inside "
                                        "the solution folder.");
        if (!s.file.isEmpty()) result.failure += QLatin1Char('\n') + out.reason();
        progress.setValue(0);
        progress.setBarVisible(false);
        return result;
    }

    // The file is not kept once the watch cut the session, as the table being read may be part-way.
    const auto unanswered = [&] {
        out.discard();
        result.cancelled = true;
        result.failure = unansweredtext();
        return result;
    };

    qint64 cap = s.statementcap > 0 ? s.statementcap : kDumpStatementBytes;
    if (s.statementcap <= 0) {
        // What the server accepts, less room for the packet's own bytes.
        const qint64 packet = firstnumber(db.run(QByteArrayView("SELECT @@max_allowed_packet")));
        if (packet > 0) cap = std::min(cap, std::max<qint64>(packet - 1024, 512));
    }

    // Views after the tables, each group in the list's order: a view is made only once the
    // tables it reads exist.
    QStringList order = o.tablenames;
    const Outcome views = db.run(QByteArrayView(
        "SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() AND TABLE_TYPE = 'VIEW'"));
    if (views.ok && views.records && views.records->RecordCount() > 0) {
        QSet<QString> isview;
        for (qsizetype r = 0; r < views.records->RecordCount(); ++r)
            isview.insert(QString::fromUtf8(views.records->rows().cell(r, 0)));
        std::stable_partition(order.begin() + 1, order.end(), [&](const QString& t) { return !isview.contains(t); });
    }

    out.write(dumpheader(s));
    progress.setBarVisible(true);
    progress.setValue(0);
    progress.setMaximum(0);

    for (qsizetype i = 1; i <= n && !out.failed(); ++i) {
        const QString& t = order.at(i);
        const QByteArray quoted = quoteIdentifier(t);
        // Before the table's DROP line, so that the file ends after the last whole table: a
        // restore never drops a table that it does not fill again. Once begun, a table's rows
        // are written whole. What was written stays, but the file must not pass for a whole dump.
        if (progress.cancelRequested()) {
            result.cancelled = true;
            out.write(QByteArray(kDumpCancelledLine) + ' ' + commenttext(quoted) + " and the tables after it are not in this file." +
                      kDumpEol);
            break;
        }
        progress.setValue(0);
        progress.setMaximum(0);
        progress.setStatus(QString::fromUtf8(tablelabel("Reading", t, i, n)));

        // The server's own count of the rows, to size the bar: COUNT(*) would read the whole
        // table once more, and the bar ends at its maximum anyway. A view has no rows of its own.
        const Outcome kind = db.run(QByteArrayView(
            "SELECT TABLE_ROWS, TABLE_TYPE FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() AND "
            "TABLE_NAME = " + db.quoteString(t)));
        const bool view = kind.ok && kind.records && kind.records->RecordCount() == 1 &&
                          kind.records->rows().cell(0, 1) == QByteArrayView("VIEW");
        if (o.includecontents && !view) {
            const qint64 count = firstnumber(kind);
            if (count >= 0) {
                progress.setMaximum(count);
                progress.setStatus(QString::fromUtf8(tablelabel("Dumping", t, i, n)));
            }
        }

        out.write(dumpstructurecomment(quoted));
        if (o.adddrop) out.write(QByteArray(view ? "DROP VIEW IF EXISTS " : "DROP TABLE IF EXISTS ") + quoted + ';' + kDumpEol);
        if (o.addcreatetable) {
            const Outcome create = db.run(QByteArrayView(QByteArray("SHOW CREATE TABLE ") + quoted));
            if (!create.ok && watch.fired()) return unanswered();
            if (!create.ok || !create.records || create.records->RecordCount() == 0 || create.records->FieldCount() < 2)
                throw NilObjectException("the table's CREATE TABLE could not be read");
            out.write(dumpcreatetext(create.records->rows().cell(0, 1)) + ';' + kDumpEol + kDumpEol);
        }

        if (!o.includecontents) continue;

        out.write(dumpdatacomment(quoted));
        // Its rows are those of its tables, which the dump holds already: inserted through the
        // view they would be there twice.
        if (view) continue;
        QByteArray columns;
        std::optional<InsertBatcher> batcher;
        int fieldcount = 0;
        const QByteArray selected = dumpcolumns(db, t);
        RowPipe pipe;
        Outcome rows;
        const unsigned long session = db.threadId();
        std::thread reader([&] {
            rows = db.runEachRowBinary(
                "SELECT " + (selected.isEmpty() ? QByteArray("*") : selected) + " FROM " + quoted,
                [&](const std::vector<FieldInfo>& fields) {
                    fieldcount = int(fields.size());
                    columns = "(";
                    for (const FieldInfo& f : fields) columns += quoteIdentifier(QByteArrayView(f.name)) + ',';
                    columns.chop(1);
                    columns += ')';
                },
                [&](const char* const* values, const unsigned long* lengths) { return pipe.add(values, lengths, fieldcount); });
            pipe.finish();
        });
        // fieldcount and columns are set on the reading thread before it sends its first block.
        std::vector<const char*> values;
        std::vector<unsigned long> lengths;
        while (std::unique_ptr<RowPipe::Block> block = pipe.next()) {
            if (!batcher) {
                out.write(QByteArray("/*!40000 ALTER TABLE ") + quoted + " DISABLE KEYS */;" + kDumpEol);
                batcher.emplace(out, quoted, columns, s.insertqty, cap);
                values.resize(size_t(fieldcount));
                lengths.resize(size_t(fieldcount));
            }
            const char* at = block->bytes.constData();
            size_t v = 0;
            for (qint64 r = 0; r < block->rows; ++r) {
                for (int c = 0; c < fieldcount; ++c, ++v) {
                    const qint64 length = block->lengths[v];
                    values[size_t(c)] = length < 0 ? nullptr : at;
                    lengths[size_t(c)] = length < 0 ? 0 : static_cast<unsigned long>(length);
                    if (length > 0) at += length;
                }
                db.appendQuotedRow(batcher->begin(), values.data(), lengths.data(), fieldcount);
                batcher->end();
            }
            result.records += block->rows;
            progress.addValue(block->rows);
            pipe.giveBack(std::move(block));
            if (out.failed()) {
                pipe.stop();
                // The rest of the table would still come, all of it, before the failure is told.
                stopStatement(db, session);
                break;
            }
        }
        reader.join();
        if (batcher) {
            batcher->close();
            out.write(QByteArray("/*!40000 ALTER TABLE ") + quoted + " ENABLE KEYS */;" + kDumpEol);
        }
        if (!rows.ok && watch.fired()) return unanswered();
        if (!rows.ok && !out.failed()) {
            // A table whose rows could not be read whole is no part of a dump that reads back the same.
            result.failure = QStringLiteral("Could not read the rows of the table %1: %2").arg(t, rows.errorText);
            out.discard();
            return result;
        }
        progress.setValue(progress.maximum());
    }

    if (watch.fired()) return unanswered();
    if (out.failed() || !out.commit()) {
        result.failure = QStringLiteral("Could not write the dump file (%1). No file was saved.").arg(out.reason());
        return result;
    }
    progress.setValue(0);
    progress.setBarVisible(false);
    return result;
}

} // namespace

DumpResult writevarodump(MySQLCommunityServer& db, const DumpSettings& s, JobProgress& progress) {
    // A server that stops answering holds the statements where no cancel test reaches them: the
    // watch cuts the session then.
    CancelWatch watch([&progress] { return progress.cancelRequested(); });
    watch.watch(db.shared_from_this());
    return writewatched(db, s, progress, watch);
}

DumpResult dumpthrough(MySQLCommunityServer& db, const DumpSettings& s, JobProgress& progress) {
    CancelWatch watch([&progress] { return progress.cancelRequested(); });
    watch.watch(db.shared_from_this());
    DumpResult result;
    const auto failed = [&](const QString& why) {
        if (watch.fired()) {
            result.cancelled = true;
            result.failure = unansweredtext();
        } else {
            result.failure = why;
        }
        return result;
    };
    if (!db.Connect()) return failed(QStringLiteral("Could not connect to the server for the dump: ") + db.ErrorMessage());
    const Outcome prepared = preparedumpsession(db);
    if (!prepared.ok) return failed(QStringLiteral("Could not prepare the dump: ") + prepared.errorText);
    result = writewatched(db, s, progress, watch);
    db.Close();
    return result;
}

} // namespace varo
