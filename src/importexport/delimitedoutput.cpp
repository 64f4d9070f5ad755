#include "importexport/delimitedoutput.h"

#include "platform/cancelwatch.h"
#include "platform/mysqlserver.h"

#include <QFileInfo>

#include <optional>
#include <thread>

namespace varo {

namespace {

constexpr qsizetype kFlushBytes = qsizetype(1) << 20;
constexpr qsizetype kPumpRows = 4096;
const char kLineEnd = '\n';

// Which bytes the value rules touch, per form: the escaping rules look at eight bytes, the
// blanking rules at four. A value without any of them is copied as it stands.
struct SpecialBytes {
    bool escaped[256] = {};
    bool blankedComma[256] = {};
    bool blankedTab[256] = {};
    SpecialBytes() {
        for (unsigned char c : {'\\', '"', '\'', '\r', '\n', '\t', '\0', '%'}) escaped[c] = true;
        for (unsigned char c : {'\r', '\n', '\0'}) blankedComma[c] = blankedTab[c] = true;
        blankedComma[static_cast<unsigned char>(',')] = true;
        blankedTab[static_cast<unsigned char>('\t')] = true;
    }
};
const SpecialBytes kSpecial;

} // namespace

DelimitedFormat DelimitedFormat::of(QStringView outputType) {
    DelimitedFormat f;
    if (outputType.compare(u"tab", Qt::CaseInsensitive) == 0 || outputType.compare(u"excel", Qt::CaseInsensitive) == 0) {
        f.separator = '\t';
        f.enclose = false;
    }
    return f;
}

void appendDelimitedValue(QByteArray& out, QByteArrayView value, const DelimitedFormat& format, bool escapespecials) {
    if (format.enclose) out.append('"');
    const bool* special = escapespecials ? kSpecial.escaped
                          : format.separator == ',' ? kSpecial.blankedComma
                                                    : kSpecial.blankedTab;
    const char* p = value.data();
    const char* end = p + value.size();
    while (p < end) {
        const char* run = p;
        while (p < end && !special[static_cast<unsigned char>(*p)]) ++p;
        if (p > run) out.append(run, p - run);
        if (p == end) break;
        const char c = *p++;
        if (escapespecials) {
            switch (c) {
            case '\0': out.append("\\0", 2); break;
            case '\r': out.append("\\r", 2); break;
            case '\n': out.append("\\n", 2); break;
            case '\t': out.append("\\t", 2); break;
            default:
                out.append('\\');
                out.append(c);
            }
        } else if (c == '\r' || c == format.separator) {
            out.append(' ');
        }
        // Unescaped, a line feed or NUL is dropped.
    }
    if (format.enclose) out.append('"');
}

QByteArray delimitedNamesRecord(const QList<QByteArray>& names, const DelimitedFormat& format, bool escapespecials) {
    QByteArray line;
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (i) line.append(format.separator);
        // A name may hold a backslash, a quote, a separator or a line end as a value may: read
        // back as it stands it would end its field, or the record, somewhere else.
        if (escapespecials) {
            appendDelimitedValue(line, names[i], format, true);
            continue;
        }
        if (format.enclose) line.append('"');
        line.append(names[i]);
        if (format.enclose) line.append('"');
    }
    return line;
}

DelimitedFile::DelimitedFile(QString path, QStringView outputType, DelimitedOptions options)
    : file_(std::move(path)), format_(DelimitedFormat::of(outputType)), options_(options) {}

DelimitedFile::~DelimitedFile() = default;

bool DelimitedFile::open() {
    if (file_.open()) return true;
    error_ = QStringLiteral("The file \"%1\" could not be created: %2").arg(QFileInfo(file_.path()).fileName(), file_.reason());
    return false;
}

void DelimitedFile::fail(const QString& why) {
    if (error_.isEmpty())
        error_ = QStringLiteral("The file \"%1\" could not be written: %2").arg(QFileInfo(file_.path()).fileName(), why);
}

void DelimitedFile::flush() {
    if (!line_.isEmpty() && error_.isEmpty()) {
        if (!file_.write(line_)) fail(file_.reason());
    }
    line_.clear();
}

void stopStatement(const MySQLCommunityServer& db, unsigned long threadId) {
    if (threadId == 0) return;
    if (const ServerPtr other = db.sibling()) (void)other->run(QByteArrayView("KILL QUERY " + QByteArray::number(qulonglong(threadId))));
}

void DelimitedFile::writeNames(const QList<QByteArray>& names) {
    line_.append(delimitedNamesRecord(names, format_, options_.escapespecials));
    line_.append(kLineEnd);
    first_ = true;
}

void DelimitedFile::endRecord() {
    line_.append(kLineEnd);
    first_ = true;
    ++records_;
    if (line_.size() >= kFlushBytes) flush();
}

bool DelimitedFile::commit() {
    flush();
    if (!file_.isOpen()) return false;
    if (error_.isEmpty() && !file_.commit()) fail(file_.reason());
    if (!error_.isEmpty()) {
        file_.discard();
        return false;
    }
    return true;
}

DelimitedExportResult writeDelimitedRows(const QString& path, QStringView outputType, DelimitedOptions options,
                                         const QList<QByteArray>& names, qsizetype rowCount,
                                         const std::function<void(qsizetype row, DelimitedFile& file)>& writeRow,
                                         ExportProgress& progress) {
    DelimitedExportResult result;
    DelimitedFile file(path, outputType, options);
    if (!file.open()) {
        result.error = file.error();
        return result;
    }
    progress.total = rowCount;
    progress.done = 0;
    progress.phase = ExportProgress::Writing;
    if (options.includefieldnames) file.writeNames(names);
    for (qsizetype row = 0; row < rowCount; ++row) {
        if (progress.cancelled()) break;
        writeRow(row, file);
        file.endRecord();
        progress.done.store(row + 1, std::memory_order_relaxed);
        if (progress.pump && (row + 1) % kPumpRows == 0) progress.pump();
        if (!file.error().isEmpty()) break;
    }
    progress.phase = ExportProgress::Done;
    result.written = file.commit();
    result.error = file.error();
    return result;
}

ServerPtr openSideSession(MySQLCommunityServer& window, QString& error, CancelWatch* watch) {
    // What the user may have set on the window's session (a looser sql_mode, no foreign key
    // checks, a time zone for TIMESTAMP values) holds on the second session too. The window's
    // session is the job's only for this statement.
    const ServerPtr own = watch ? window.shared_from_this() : nullptr;
    if (watch) watch->watch(own);
    const Outcome current = window.run(QByteArrayView(
        "SELECT DATABASE(), @@SESSION.sql_mode, @@SESSION.time_zone, @@SESSION.foreign_key_checks, @@SESSION.unique_checks"));
    if (watch) watch->unwatch(own);
    if (!current.ok || !current.records || current.records->RecordCount() != 1) {
        error = current.errorText;
        return nullptr;
    }
    ServerPtr session = window.twin();
    if (watch) watch->watch(session);
    if (!session->Connect()) {
        if (watch) watch->unwatch(session);
        return nullptr;
    }
    if (!current.records->rows().isNull(0, 0)) {
        const Outcome use = session->run(QByteArrayView("USE " + quoteIdentifier(current.records->rows().cell(0, 0))));
        if (!use.ok) {
            error = use.errorText;
            return nullptr;
        }
    }
    const RowStore& row = current.records->rows();
    const Outcome set = session->run(QByteArrayView(
        "SET SESSION sql_mode = " + session->quoteString(QByteArrayView(row.cell(0, 1).toByteArray())) +
        ", time_zone = " + session->quoteString(QByteArrayView(row.cell(0, 2).toByteArray())) +
        ", foreign_key_checks = " + QByteArray(row.cell(0, 3).toByteArray() == "0" ? "0" : "1") +
        ", unique_checks = " + QByteArray(row.cell(0, 4).toByteArray() == "0" ? "0" : "1")));
    if (!set.ok) {
        error = set.errorText;
        return nullptr;
    }
    return session;
}

DelimitedExportResult exportTableDelimited(MySQLCommunityServer& server, const QString& table, const QString& path,
                                           QStringView outputType, DelimitedOptions options, ExportProgress& progress) {
    DelimitedExportResult result;
    const QByteArray name = quoteIdentifier(table);
    progress.phase = ExportProgress::Counting;
    progress.done = 0;

    // The rows are read on a second connection in the session's current database when one can be
    // made: they stream for as long as the table lasts, and the window's own statements must not
    // wait for them. The count only sizes the progress bar, yet on a big table it takes a good part
    // of the time that reading the rows does (and on a huge one long enough for the window to give
    // up waiting), so it runs on a third one beside the data statement then, and before it on this
    // one otherwise. Either way a count that fails leaves no file.
    const QByteArray countSql = "Select COUNT(*) from " + name;
    // A statement or a connect of the export's own sessions that waits on a server gone silent
    // is cut at a cancel; the window's session while the export's statements run on it.
    CancelWatch watch([&progress] { return progress.cancelled(); });
    QString sideError;
    const ServerPtr side = openSideSession(server, sideError, &watch);
    const ServerPtr countSide = side && !watch.fired() ? openSideSession(server, sideError, &watch) : nullptr;
    if (watch.fired()) {
        result.error = CancelWatch::stoppedText(QStringLiteral("export")) + QStringLiteral(" No file was saved.");
        return result;
    }
    MySQLCommunityServer& reader = side ? *side : server;
    MySQLCommunityServer& countOn = countSide ? *countSide : server;
    if (!side) watch.watch(server.shared_from_this());
    std::optional<Outcome> count;
    std::atomic<bool> countFailed{false};
    const auto takeCount = [&](Outcome o) {
        if (o.ok && o.records && o.records->RecordCount() > 0)
            progress.total = o.records->rows().cell(0, 0).toByteArray().toLongLong();
        else
            countFailed = true;
        count = std::move(o);
    };
    std::thread counter;
    if (side) {
        counter = std::thread([&] { takeCount(countOn.run(QByteArrayView(countSql))); });
    } else {
        takeCount(server.run(QByteArrayView(countSql)));
        if (countFailed) {
            result.error = count->errorText;
            return result;
        }
    }
    struct Join {
        std::thread& t;
        ~Join() {
            if (t.joinable()) t.join();
        }
    } join{counter};
    progress.phase = ExportProgress::Grabbing;
    if (progress.pump) progress.pump();

    // The file is made when the first row arrives: a table without rows gives none.
    std::unique_ptr<DelimitedFile> file;
    const unsigned long session = reader.threadId();
    QList<QByteArray> names;
    int columns = 0;
    qint64 written = 0;
    bool stopped = false;
    const Outcome data = reader.runEachRow(
        QByteArrayView("Select * from " + name),
        [&](const std::vector<FieldInfo>& fields) {
            columns = int(fields.size());
            for (const FieldInfo& f : fields) names << f.name;
        },
        [&](const char* const* values, const unsigned long* lengths) {
            if (progress.cancelled()) {
                stopped = true;
                // The rest of the table must not come: the server would send all of it first. A
                // session of the export's own is closed at once; the window's is asked to stop.
                if (side) {
                    side->cut();
                    if (countSide) countSide->cut();
                } else {
                    stopStatement(reader, session);
                }
                return false;
            }
            if (countFailed) return false;
            if (!file) {
                file = std::make_unique<DelimitedFile>(path, outputType, options);
                if (!file->open()) {
                    stopStatement(reader, session);
                    return false;
                }
                progress.phase = ExportProgress::Writing;
                if (progress.pump) progress.pump();
                if (options.includefieldnames) file->writeNames(names);
            }
            for (int c = 0; c < columns; ++c)
                file->addValue(values[c] ? QByteArrayView(values[c], qsizetype(lengths[c])) : QByteArrayView());
            file->endRecord();
            ++written;
            progress.done.store(written, std::memory_order_relaxed);
            if (progress.pump && written % kPumpRows == 0) progress.pump();
            if (file->error().isEmpty()) return true;
            // The rest of the table would still come, all of it, before the failure is told.
            stopStatement(reader, session);
            return false;
        },
        true);
    if (counter.joinable()) counter.join();
    progress.phase = ExportProgress::Done;
    if (progress.pump) progress.pump();
    const bool unanswered = watch.fired();
    if (countFailed && !stopped && !unanswered) {
        result.error = count ? count->errorText : QString();
        return result;
    }
    if (!file) {
        if (unanswered) result.error = CancelWatch::stoppedText(QStringLiteral("export")) + QStringLiteral(" No file was saved.");
        else if (!data.ok && !stopped) result.error = data.errorText;
        return result;
    }
    if (!file->error().isEmpty()) {
        result.error = file->error();
        return result;
    }
    // A statement that broke off halfway (the server gone) leaves no file that looks complete.
    if (!data.ok && !stopped && !unanswered) {
        result.error = data.errorText;
        return result;
    }
    // After a cancel what was written stays, whole rows only, also when the server had stopped
    // answering.
    result.written = file->commit();
    result.error = file->error();
    if (unanswered && result.error.isEmpty())
        result.error = CancelWatch::stoppedText(QStringLiteral("export")) +
                       QStringLiteral(" The file holds the %1 rows written before.").arg(written);
    return result;
}

} // namespace varo
