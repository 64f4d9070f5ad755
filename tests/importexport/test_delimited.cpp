// Delimited export and import: the value rules, the whole-table writer and the import against
// the sandbox server, byte by byte and row by row.
#include "importexport/delimitedimport.h"
#include "importexport/delimitedoutput.h"
#include "importexport/delimitedreader.h"
#include "support/loopback.h"
#include "support/smalldisk.h"
#include "support/waits.h"
#include "support/sandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <future>
#include <map>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace varo;
using varo::test::SandboxSettings;
using varo::test::ScratchDatabase;

namespace {

QByteArray value(QByteArrayView v, const char* type, bool escape) {
    QByteArray out;
    appendDelimitedValue(out, v, DelimitedFormat::of(QString::fromLatin1(type)), escape);
    return out;
}

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return "<no file>";
    return f.readAll();
}

void must(const ServerPtr& db, const QByteArray& sql) {
    const Outcome o = db->run(QByteArrayView(sql));
    ASSERT_TRUE(o.ok) << o.errorText.toStdString() << " in " << sql.toStdString();
}

// Every row of a query, cells joined by "|", NULL as \N, for comparing with what should be there.
QList<QByteArray> rowsOf(const ServerPtr& db, const QByteArray& sql) {
    QList<QByteArray> out;
    const Outcome o = db->run(QByteArrayView(sql));
    EXPECT_TRUE(o.ok) << o.errorText.toStdString();
    if (!o.ok || !o.records) return out;
    const RowStore& rows = o.records->rows();
    for (qsizetype r = 0; r < rows.rowCount(); ++r) {
        QByteArray line;
        for (int c = 0; c < rows.fieldCount(); ++c) {
            if (c) line += '|';
            line += rows.isNull(r, c) ? QByteArray("\\N") : rows.cell(r, c).toByteArray();
        }
        out << line;
    }
    return out;
}

struct Read {
    std::vector<std::pair<qint32, QList<QByteArray>>> records;
    QStringList errors;
};

Read readAll(QByteArrayView bytes, char sep = ',', QByteArray escape = "\\", qsizetype step = 0) {
    Read r;
    DelimitedReader reader(sep, escape);
    reader.onRecord = [&](qint32 n, std::vector<QByteArray>& f) { r.records.emplace_back(n, QList<QByteArray>(f.begin(), f.end())); };
    reader.onError = [&](qint32, const QString& line) { r.errors << line; };
    if (step <= 0) {
        reader.feed(bytes.data(), bytes.size());
    } else {
        for (qsizetype i = 0; i < bytes.size(); i += step) reader.feed(bytes.data() + i, std::min(step, bytes.size() - i));
    }
    reader.finish();
    return r;
}

} // namespace

// ---- The value rules ----------------------------------------------------------------------------

TEST(DelimitedOutput, ValueRulesByFormAndEscaping) {
    struct Case {
        const char* in;
        const char* type;
        bool escape;
        const char* out;
    } cases[] = {
        {"a,b", "csv", false, "\"a b\""},
        {"a,b", "csv", true, "\"a,b\""},
        {"a\tb", "tab", false, "a b"},
        {"a\tb", "tab", true, "a\\tb"},
        {"a\tb", "csv", false, "\"a\tb\""},
        {"a,b", "tab", false, "a,b"},
        {"a\r\nb", "csv", false, "\"a b\""},
        {"a\r\nb", "csv", true, "\"a\\r\\nb\""},
        {"say \"hi\"", "csv", false, "\"say \"hi\"\""},
        {"say \"hi\"", "csv", true, "\"say \\\"hi\\\"\""},
        {"\\\"", "tab", true, "\\\\\\\""},
        {"50%", "tab", true, "50\\%"},
        {"50%", "tab", false, "50%"},
        {"it's", "excel", true, "it\\'s"},
        {"it's", "EXCEL", false, "it's"},
        {"", "csv", false, "\"\""},
        {"", "tab", true, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(value(QByteArrayView(c.in), c.type, c.escape), QByteArray(c.out)) << c.in << " " << c.type << " " << c.escape;
    // NUL is escaped as the line ends are; unescaped it is dropped.
    EXPECT_EQ(value(QByteArrayView("a\0b", 3), "tab", true), "a\\0b");
    EXPECT_EQ(value(QByteArrayView("a\0b", 3), "csv", true), "\"a\\0b\"");
    EXPECT_EQ(value(QByteArrayView("a\0b", 3), "tab", false), "ab");
    // Names are enclosed in the comma form; escaped by the value rules when values are.
    EXPECT_EQ(delimitedNamesRecord({"a,b", "say \"x\""}, DelimitedFormat::of(u"csv"), false), "\"a,b\",\"say \"x\"\"");
    EXPECT_EQ(delimitedNamesRecord({"a,b", "g\\"}, DelimitedFormat::of(u"csv"), true), "\"a,b\",\"g\\\\\"");
    EXPECT_EQ(delimitedNamesRecord({"one", "a\tb\nc"}, DelimitedFormat::of(u"tab"), true), "one\ta\\tb\\nc");
    EXPECT_EQ(delimitedNamesRecord({"one"}, DelimitedFormat::of(u"tab"), false), "one");
    EXPECT_EQ(delimitedNamesRecord({}, DelimitedFormat::of(u"tab"), true), "");
}

// ---- The whole-table writer ------------------------------------------------------------------------

class TableExport : public ::testing::Test {
protected:
    void SetUp() override {
        db = scratch.connect();
        must(db, "CREATE TABLE t (id INT PRIMARY KEY, txt VARCHAR(40) CHARACTER SET utf8mb4, "
                 "lat VARCHAR(20) CHARACTER SET latin1, n INT NULL) ENGINE=InnoDB");
        must(db, "INSERT INTO t VALUES (1, 'a,b', 'caf\xC3\xA9', NULL), (2, 'say \"hi\"\tthere', 'x', 7), "
                 "(3, 'line\r\nend\\\\', '', 0), (4, '\xE2\x82\xAC 50%', NULL, -1)");
    }
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    ScratchDatabase scratch;
    ServerPtr db;
    QTemporaryDir dir;
};

TEST_F(TableExport, EachFormIsWrittenByteByByte) {
    struct Case {
        const char* type;
        bool escape, names;
        QByteArray expected;
    } cases[] = {
        {"csv", false, true,
         "\"id\",\"txt\",\"lat\",\"n\"\n"
         "\"1\",\"a b\",\"caf\xE9\",\"\"\n"
         "\"2\",\"say \"hi\"\tthere\",\"x\",\"7\"\n"
         "\"3\",\"line end\\\",\"\",\"0\"\n"
         "\"4\",\"\xE2\x82\xAC 50%\",\"\",\"-1\"\n"},
        {"csv", true, false,
         "\"1\",\"a,b\",\"caf\xE9\",\"\"\n"
         "\"2\",\"say \\\"hi\\\"\\tthere\",\"x\",\"7\"\n"
         "\"3\",\"line\\r\\nend\\\\\",\"\",\"0\"\n"
         "\"4\",\"\xE2\x82\xAC 50\\%\",\"\",\"-1\"\n"},
        {"tab", false, true,
         "id\ttxt\tlat\tn\n"
         "1\ta,b\tcaf\xE9\t\n"
         "2\tsay \"hi\" there\tx\t7\n"
         "3\tline end\\\t\t0\n"
         "4\t\xE2\x82\xAC 50%\t\t-1\n"},
        {"excel", true, true,
         "id\ttxt\tlat\tn\n"
         "1\ta,b\tcaf\xE9\t\n"
         "2\tsay \\\"hi\\\"\\tthere\tx\t7\n"
         "3\tline\\r\\nend\\\\\t\t0\n"
         "4\t\xE2\x82\xAC 50\\%\t\t-1\n"},
    };
    for (const Case& c : cases) {
        // The server returns the rows of this small table in key order.
        ExportProgress progress;
        const QString file = path("out.txt");
        const DelimitedExportResult r =
            exportTableDelimited(*db, "t", file, QString::fromLatin1(c.type), {c.escape, c.names}, progress);
        ASSERT_TRUE(r.written) << r.error.toStdString();
        EXPECT_EQ(fileBytes(file), c.expected) << c.type << " " << c.escape;
        EXPECT_EQ(progress.done.load(), 4);
        EXPECT_EQ(progress.total.load(), 4);
    }
    // Nothing else was left in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST_F(TableExport, NoRowsNoTableOrNoWritingGiveNoFile) {
    must(db, "CREATE TABLE empty (id INT)");
    ExportProgress progress;
    DelimitedExportResult r = exportTableDelimited(*db, "empty", path("e.csv"), u"csv", {}, progress);
    EXPECT_FALSE(r.written);
    EXPECT_TRUE(r.error.isEmpty());
    EXPECT_FALSE(QFile::exists(path("e.csv")));

    r = exportTableDelimited(*db, "nosuch", path("n.csv"), u"csv", {}, progress);
    EXPECT_FALSE(r.written);
    EXPECT_TRUE(r.error.contains("nosuch")) << r.error.toStdString();
    EXPECT_FALSE(QFile::exists(path("n.csv")));

    // A folder that cannot be written: an error, and the file that was there stays as it was.
    QDir(dir.path()).mkdir("ro");
    const QString old = path("ro/t.csv");
    {
        QFile f(old);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    ::chmod(QFile::encodeName(path("ro")).constData(), 0555);
    if (::geteuid() != 0) {
        r = exportTableDelimited(*db, "t", old, u"csv", {}, progress);
        EXPECT_FALSE(r.written);
        EXPECT_FALSE(r.error.isEmpty());
        EXPECT_EQ(fileBytes(old), "old");
    }
    ::chmod(QFile::encodeName(path("ro")).constData(), 0755);

    // A file its owner made read-only is not replaced; one only its owner may read stays so,
    // and one reached through a link is written where the link points, the link kept.
    ::chmod(QFile::encodeName(old).constData(), 0444);
    if (::geteuid() != 0) {
        r = exportTableDelimited(*db, "t", old, u"csv", {}, progress);
        EXPECT_FALSE(r.written);
        EXPECT_TRUE(r.error.contains("read-only")) << r.error.toStdString();
        EXPECT_EQ(fileBytes(old), "old");
    }
    ::chmod(QFile::encodeName(old).constData(), 0600);
    r = exportTableDelimited(*db, "t", old, u"tab", {false, false}, progress);
    ASSERT_TRUE(r.written) << r.error.toStdString();
    EXPECT_EQ(QFileInfo(old).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
    ASSERT_TRUE(QFile::link(old, path("link.tab")));
    r = exportTableDelimited(*db, "t", path("link.tab"), u"tab", {false, true}, progress);
    ASSERT_TRUE(r.written) << r.error.toStdString();
    EXPECT_TRUE(QFileInfo(path("link.tab")).isSymLink());
    EXPECT_TRUE(fileBytes(old).startsWith("id\ttxt")) << fileBytes(old).toStdString();
    QFile::remove(path("link.tab"));
    QDir(path("ro")).removeRecursively();

    // A full disk, as a file size limit shows it: the write fails, the error says so and the
    // file that was there stays as it was.
    const QString kept = path("kept.csv");
    {
        QFile f(kept);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    {
        const varo::test::FileSizeLimit limit(40);
        ASSERT_TRUE(limit.set());
        r = exportTableDelimited(*db, "t", kept, u"csv", {}, progress);
    }
    EXPECT_FALSE(r.written);
    EXPECT_TRUE(r.error.contains("could not be written")) << r.error.toStdString();
    EXPECT_EQ(fileBytes(kept), "old");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// The count runs in the session's current database, also after the user's own USE.
// The rows are read in the time zone the user set on the window's session.
TEST_F(TableExport, CountsInTheCurrentDatabase) {
    ScratchDatabase other;
    other.exec("CREATE TABLE t (v INT, at TIMESTAMP NULL)");
    must(db, "USE " + quoteIdentifier(other.name()));
    must(db, "SET time_zone = '+00:00'");
    must(db, "INSERT INTO t VALUES (7, '2020-01-01 00:00:00')");
    must(db, "SET time_zone = '+05:30'");
    ExportProgress progress;
    const DelimitedExportResult r = exportTableDelimited(*db, "t", path("o.tab"), u"tab", {true, true}, progress);
    ASSERT_TRUE(r.written) << r.error.toStdString();
    EXPECT_EQ(progress.total.load(), 1);
    EXPECT_EQ(fileBytes(path("o.tab")), "v\tat\n7\t2020-01-01 05:30:00\n");
}

// The rows stream on a session of their own, and the count that sizes the bar runs on another:
// while the file is being written, a statement of the window's own connection gets its answer at
// once instead of waiting for the last row or for the count (each takes 2 s here).
TEST_F(TableExport, TheWindowsConnectionStaysFreeWhileTheRowsStream) {
    must(db, "CREATE VIEW slow AS SELECT id FROM t WHERE SLEEP(0.5) = 0");
    ExportProgress progress;
    std::map<int, std::future<bool>> probes;
    std::map<int, bool> answered;
    progress.pump = [&] {
        const int phase = progress.phase.load();
        if ((phase != ExportProgress::Grabbing && phase != ExportProgress::Writing) || probes.count(phase)) return;
        probes[phase] = std::async(std::launch::async, [&] { return db->run(QByteArrayView("SELECT 1")).ok; });
        answered[phase] = probes[phase].wait_for(std::chrono::milliseconds(1000)) == std::future_status::ready &&
                          probes[phase].get();
    };
    const DelimitedExportResult r = exportTableDelimited(*db, "slow", path("free.tab"), u"tab", {false, false}, progress);
    for (auto& [phase, probe] : probes)
        if (probe.valid()) probe.wait();
    ASSERT_TRUE(r.written) << r.error.toStdString();
    EXPECT_TRUE(answered[ExportProgress::Grabbing]) << "during the count";
    EXPECT_TRUE(answered[ExportProgress::Writing]) << "while the rows stream";
    EXPECT_EQ(progress.total.load(), 4);
    EXPECT_EQ(fileBytes(path("free.tab")), "1\n2\n3\n4\n");
}

// A cancel before the first row keeps the file with only its field-name record.
TEST_F(TableExport, CancelKeepsWhatWasWritten) {
    ExportProgress progress;
    progress.cancel = true;
    const DelimitedExportResult r = exportTableDelimited(*db, "t", path("c.tab"), u"tab", {true, true}, progress);
    // No row arrived before the cancel, so no file was begun.
    EXPECT_FALSE(r.written);
    ExportProgress rows;
    rows.cancel = true;
    const DelimitedExportResult w =
        writeDelimitedRows(path("r.tab"), u"tab", {true, true}, {"a", "b"}, 3, [](qsizetype, DelimitedFile& f) {
            f.addValue("1");
            f.addValue("2");
        }, rows);
    EXPECT_TRUE(w.written);
    EXPECT_EQ(fileBytes(path("r.tab")), "a\tb\n");
}

// ---- The reader ------------------------------------------------------------------------------------------

TEST(DelimitedReader, RecordsAndFields) {
    struct Case {
        QByteArray in;
        QList<QList<QByteArray>> records;
    } cases[] = {
        {"a,b,c\n", {{"a", "b", "c"}}},
        {"a,,c\r\nd,e,\r\n", {{"a", "", "c"}, {"d", "e", ""}}},
        {"a\rb\nc\r\nd", {{"a"}, {"b"}, {"c"}, {"d"}}},
        // Blank lines are no records, wherever they stand.
        {"\n\na\n\r\n\rb\n\n", {{"a"}, {"b"}}},
        // The last record is read without a final line end, also when its last field is empty.
        {"a,b", {{"a", "b"}}},
        {"a,b,", {{"a", "b", ""}}},
        {"a,\"\"", {{"a", ""}}},
        {"x\r", {{"x"}}},
        // Quoted fields keep separators, line ends and doubled quotes.
        {"\"a,b\",\"say \"\"hi\"\"\",\"two\r\nlines\"\n", {{"a,b", "say \"hi\"", "two\r\nlines"}}},
        {"\"ab\"cd\"\n", {{"abcd"}}},
        // The escape character: pairs give one, one alone goes; \r, \n and \t are CR, LF, TAB.
        {"a\\\\b,\\n,c\\,\\\\\\\n", {{"a\\b", "\n", "c", "\\"}}},
        {"\\r\\t\\0\\x\\\\n\n", {{QByteArray("\r\t\0x\\n", 6)}}},
        // A quote after a lone backslash is data, quoted or not; after a pair it ends the field.
        {"\"a\\\"b\",c\\\"d,\"e\\\\\",f\n", {{"a\"b", "c\"d", "e\\", "f"}}},
    };
    for (const Case& c : cases) {
        for (qsizetype step : {qsizetype(0), qsizetype(1)}) {
            const Read r = readAll(c.in, ',', "\\", step);
            ASSERT_EQ(r.records.size(), size_t(c.records.size())) << c.in.toStdString() << " step " << step;
            for (size_t i = 0; i < r.records.size(); ++i) {
                EXPECT_EQ(r.records[i].first, qint32(i + 1));
                EXPECT_EQ(r.records[i].second, c.records[qsizetype(i)]) << c.in.toStdString() << " step " << step;
            }
            EXPECT_TRUE(r.errors.isEmpty()) << c.in.toStdString();
        }
    }
    // A semicolon file, and a value holding the placeholder bytes 0 1 0 keeps them.
    const Read semi = readAll("a;b,c\n", ';', "%");
    ASSERT_EQ(semi.records.size(), 1u);
    EXPECT_EQ(semi.records[0].second, (QList<QByteArray>{"a", "b,c"}));
    EXPECT_EQ(unescapeField(QByteArray("x\0\1\0y", 5), "\\"), QByteArray("x\0\1\0y", 5));
}

TEST(DelimitedReader, AStrayQuoteIsAnErrorAndTheOtherFieldsKeepTheirPlaces) {
    const Read r = readAll("1,ab\"c,d\n2, \"x\",y\n3,\"open");
    ASSERT_EQ(r.records.size(), 2u);
    EXPECT_EQ(r.records[0].second, (QList<QByteArray>{"1", "", "d"}));
    EXPECT_EQ(r.records[1].second, (QList<QByteArray>{"2", "", "y"}));
    EXPECT_EQ(r.errors, (QStringList{"Record # 1 An error occured reading field 2 of line 1",
                                     "Record # 2 An error occured reading field 2 of line 2",
                                     "Record # 3 Unterminated quote on line 3 field 2"}));
    // A quote right before the separator ends the bad field there.
    const Read s = readAll("a\",b\n");
    ASSERT_EQ(s.records.size(), 1u);
    EXPECT_EQ(s.records[0].second, (QList<QByteArray>{"", "b"}));
}

// A record longer than the reader keeps (a file without line ends, a quote never closed) is an
// error and is dropped; the records around it are read as ever.
TEST(DelimitedReader, AnOverlongRecordDropsItselfOnly) {
    Read r;
    DelimitedReader reader(',', "\\", 8);
    reader.onRecord = [&](qint32 n, std::vector<QByteArray>& f) { r.records.emplace_back(n, QList<QByteArray>(f.begin(), f.end())); };
    reader.onError = [&](qint32, const QString& line) { r.errors << line; };
    const QByteArray bytes = "1,abc\n2,abcdefghij,z\n3,\"quoted, long\"\n4,x";
    for (char c : bytes) reader.feed(&c, 1);
    reader.finish();
    ASSERT_EQ(r.records.size(), 2u);
    EXPECT_EQ(r.records[0], (std::pair<qint32, QList<QByteArray>>{1, {"1", "abc"}}));
    EXPECT_EQ(r.records[1], (std::pair<qint32, QList<QByteArray>>{4, {"4", "x"}}));
    // The record's fields count together: 1 + 10 + 1 and 1 + 12 bytes.
    const QString tail = QStringLiteral(" Error: The record holds more than 8 bytes, more than the server takes in one statement "
                                        "(max_allowed_packet); it was passed over");
    EXPECT_EQ(r.errors, (QStringList{"Record # 2" + tail, "Record # 3" + tail}));
}

TEST(DelimitedReader, FirstLineFields) {
    EXPECT_EQ(firstLineFields("\"id\",\"name\",\"city\"\r\nx", ","), (QList<QByteArray>{"id", "name", "city"}));
    EXPECT_EQ(firstLineFields("say \"hi\"", ","), (QList<QByteArray>{"say hi"}));
    EXPECT_EQ(firstLineFields("\"a\",\"b\"", "\",\""), (QList<QByteArray>{"a", "b"}));
    EXPECT_EQ(firstLineFields("a,b", "\",\""), (QList<QByteArray>{"a,b"}));
    QByteArray line;
    QString error;
    EXPECT_FALSE(readFirstLine("/nonexistent/file.csv", line, error));
    EXPECT_TRUE(error.contains("could not be opened")) << error.toStdString();
}

// ---- The mapping -------------------------------------------------------------------------------------------

TEST(ImportMapping, ListsFillersAndMapAll) {
    ImportMappingLists lists;
    loadFileFields(lists, {"a", "b", "c", "d", "e"});
    deriveColumns(lists, {"x", "y", "z"});
    EXPECT_EQ(lists.markers.size(), 5);
    EXPECT_EQ(lists.fileFields.size(), 6);
    EXPECT_EQ(lists.columns.size(), 6);
    mapAll(lists);
    EXPECT_EQ(lists.markers, (QStringList{"->", "->", "->", "*", "*"}));
    ImportMapping m = collectMapping(lists);
    EXPECT_EQ(m.fileField, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(m.column, (std::vector<QByteArray>{"x", "y", "z"}));
    clearMap(lists);
    EXPECT_TRUE(collectMapping(lists).empty());

    // An empty field of the file is a field; a column list's filler row moved up is no column.
    ImportMappingLists gap;
    loadFileFields(gap, {"a", "", "c"});
    deriveColumns(gap, {"x", "y"});
    gap.columns.move(3, 0);
    mapAll(gap);
    EXPECT_EQ(gap.markers, (QStringList{"*", "->", "->"}));

    ImportMappingLists two;
    loadFileFields(two, {"a", "b"});
    deriveColumns(two, {"w", "x", "y", "z"});
    EXPECT_EQ(two.markers.size(), 4);
    EXPECT_EQ(two.fileFields.size(), 5);
    EXPECT_EQ(two.columns.size(), 5);
    deriveColumns(two, {});
    EXPECT_TRUE(two.markers.isEmpty());
}

// ---- The import against the server -------------------------------------------------------------------------

class Import : public ::testing::Test {
protected:
    void SetUp() override { db = scratch.connect(); }
    QString write(const char* name, const QByteArray& bytes) {
        const QString p = dir.filePath(QString::fromLatin1(name));
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return p;
    }
    bool run(const QString& path, const QString& table, std::vector<int> fields, std::vector<QByteArray> columns,
             ImportCounts& counts, QString& error, bool firstLine = true, char sep = ',') {
        ImportRunSettings s;
        s.path = path;
        s.table = table;
        s.separator = sep;
        s.importFirstLine = firstLine;
        s.mapping.fileField = std::move(fields);
        s.mapping.column = std::move(columns);
        return runDelimitedImport(db, s, counts, error);
    }

    ScratchDatabase scratch;
    ServerPtr db;
    QTemporaryDir dir;
};

TEST_F(Import, LineEndsQuotesAndABadRecord) {
    must(db, "CREATE TABLE People (id INT PRIMARY KEY, name VARCHAR(30), city VARCHAR(30) CHARACTER SET latin1) ENGINE=InnoDB");
    for (const QByteArray& end : {QByteArray("\r\n"), QByteArray("\n")}) {
        must(db, "DELETE FROM People");
        const QString p = write("people.csv",
                                "id,name,city" + end + "1,\"Smith, Jo\",\"caf\xE9\"" + end + end + "2,\"say \"\"hi\"\"\",x" + end +
                                    "1,dup,y" + end + "3,\"two" + end + "lines\",z" + end + "4,last,w");
        ImportCounts counts;
        QString error;
        ASSERT_TRUE(run(p, "People", {1, 2, 3}, {"id", "name", "city"}, counts, error, false)) << error.toStdString();
        EXPECT_EQ(counts.inserted.load(), 4);
        EXPECT_EQ(counts.errors.load(), 1);
        EXPECT_TRUE(counts.errlog().startsWith("Record # 4 Error: ")) << counts.errlog().toStdString();
        EXPECT_TRUE(counts.errlog().contains("Duplicate")) << counts.errlog().toStdString();
        EXPECT_EQ(rowsOf(db, "SELECT id, name, HEX(city) FROM People ORDER BY id"),
                  (QList<QByteArray>{"1|Smith, Jo|636166E9", "2|say \"hi\"|78", "3|two" + end + "lines|7A", "4|last|77"}));
    }
}

// More records than one exchange holds, with bad records inside: every good record goes in and
// each bad one is listed alone; a short record leaves its missing columns out.
TEST_F(Import, ManyRecordsInExchangesStillFailOneByOne) {
    must(db, "SET SESSION sql_mode = 'STRICT_ALL_TABLES'");
    must(db, "CREATE TABLE t (id INT PRIMARY KEY, v VARCHAR(5) DEFAULT 'dflt') ENGINE=InnoDB");
    QByteArray bytes;
    const int n = 12345;
    for (int i = 1; i <= n; ++i) {
        if (i == 1500) bytes += "1499,dup\n";
        else if (i == 7000) bytes += "7000,toolongvalue\n";
        else if (i == 9000) bytes += "9000\n";
        else bytes += QByteArray::number(i) + ",v" + QByteArray::number(i % 1000) + "\n";
    }
    ImportCounts counts;
    QString error;
    ASSERT_TRUE(run(write("many.csv", bytes), "t", {1, 2}, {"id", "v"}, counts, error)) << error.toStdString();
    EXPECT_EQ(counts.inserted.load(), n - 2);
    EXPECT_EQ(counts.errors.load(), 2);
    const QStringList lines = counts.errlog().split('\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith("Record # 1500 Error: "));
    EXPECT_TRUE(lines[1].startsWith("Record # 7000 Error: "));
    EXPECT_EQ(rowsOf(db, "SELECT COUNT(*), SUM(id) FROM t"),
              (QList<QByteArray>{QByteArray::number(n - 2) + "|" + QByteArray::number(qint64(n) * (n + 1) / 2 - 1500 - 7000)}));
    EXPECT_EQ(rowsOf(db, "SELECT v FROM t WHERE id IN (9000, 12345) ORDER BY id"), (QList<QByteArray>{"dflt", "v345"}));
}

// A table of an engine without transactions gets its records one at a time, bad ones alone.
TEST_F(Import, WithoutTransactions) {
    must(db, "CREATE TABLE m (id INT PRIMARY KEY, v TEXT) ENGINE=MyISAM");
    ImportCounts counts;
    QString error;
    ASSERT_TRUE(run(write("m.tab", "1\ta\n1\tb\n2\tc"), "m", {1, 2}, {"id", "v"}, counts, error, true, '\t'));
    EXPECT_EQ(counts.inserted.load(), 2);
    EXPECT_EQ(counts.errors.load(), 1);
    EXPECT_EQ(rowsOf(db, "SELECT id, v FROM m ORDER BY id"), (QList<QByteArray>{"1|a", "2|c"}));
}

TEST_F(Import, AFileThatCannotBeReadIsAnError) {
    must(db, "CREATE TABLE t (id INT)");
    ImportCounts counts;
    QString error;
    EXPECT_FALSE(run(dir.filePath("missing.csv"), "t", {1}, {"id"}, counts, error));
    EXPECT_TRUE(error.contains("could not be opened")) << error.toStdString();
    // A folder opens but cannot be read as a file.
    EXPECT_FALSE(run(dir.path(), "t", {1}, {"id"}, counts, error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(counts.inserted.load(), 0);
}

// The schema is read for the table's own name, and names are quoted.
TEST_F(Import, TableNamesAreTheirOwn) {
    must(db, "CREATE TABLE `Mixed Case` (`a``b` INT, `Σ` TEXT)");
    must(db, "CREATE TABLE `mixed case` (other INT)");
    QStringList columns;
    QString error;
    ASSERT_TRUE(tableColumns(*db, "Mixed Case", columns, error)) << error.toStdString();
    EXPECT_EQ(columns, (QStringList{"a`b", QString::fromUtf8("Σ")}));
    ImportCounts counts;
    ASSERT_TRUE(run(write("x.csv", "5,\xCE\xA3\n"), "Mixed Case", {1, 2}, {"a`b", "\xCE\xA3"}, counts, error));
    EXPECT_EQ(counts.inserted.load(), 1);
    EXPECT_EQ(rowsOf(db, "SELECT * FROM `Mixed Case`"), (QList<QByteArray>{"5|\xCE\xA3"}));
    EXPECT_FALSE(tableColumns(*db, "nosuch", columns, error));
}

// The import runs on a session of its own in the window session's current database: a
// transaction the user left open on the window's session is neither committed nor joined.
TEST_F(Import, RunsBesideTheUsersOpenTransaction) {
    ScratchDatabase other;
    other.exec("CREATE TABLE t (id INT PRIMARY KEY) ENGINE=InnoDB");
    must(db, "CREATE TABLE mine (v INT) ENGINE=InnoDB");
    must(db, "START TRANSACTION");
    must(db, "INSERT INTO mine VALUES (1)");
    must(db, "USE " + quoteIdentifier(other.name()));
    // What the user set on the window's session for the import holds on the import's too.
    must(db, "SET SESSION sql_mode = 'NO_ENGINE_SUBSTITUTION', time_zone = '+05:30', foreign_key_checks = 0");
    QString error;
    const ServerPtr session = openImportSession(*db, error);
    ASSERT_TRUE(session) << error.toStdString();
    EXPECT_EQ(rowsOf(session, "SELECT @@SESSION.sql_mode, @@SESSION.time_zone, @@SESSION.foreign_key_checks"),
              QList<QByteArray>{"NO_ENGINE_SUBSTITUTION|+05:30|0"});
    ImportRunSettings s;
    s.path = write("ids.csv", "1\n2\n3\n");
    s.table = "t";
    s.mapping.fileField = {1};
    s.mapping.column = {"id"};
    ImportCounts counts;
    ASSERT_TRUE(runDelimitedImport(session, s, counts, error)) << error.toStdString();
    EXPECT_EQ(counts.inserted.load(), 3);
    EXPECT_TRUE(db->inTransaction());
    must(db, "ROLLBACK");
    EXPECT_EQ(rowsOf(db, "SELECT COUNT(*) FROM t"), QList<QByteArray>{"3"});
    EXPECT_EQ(rowsOf(db, "SELECT COUNT(*) FROM " + quoteIdentifier(scratch.name()) + ".mine"), QList<QByteArray>{"0"});
}

// A table with an insert trigger gets each record alone, as the records stand in the file: taking
// back an exchange that a bad record spoiled would not take back what the trigger did outside
// the transaction, and sending the good records again would do it twice.
TEST_F(Import, ATriggeredTableGetsEachRecordOnce) {
    must(db, "CREATE TABLE t (id INT PRIMARY KEY) ENGINE=InnoDB");
    must(db, "CREATE TABLE seen (id INT) ENGINE=MyISAM");
    must(db, "CREATE TRIGGER t_seen AFTER INSERT ON t FOR EACH ROW INSERT INTO seen VALUES (NEW.id)");
    ImportCounts counts;
    QString error;
    ASSERT_TRUE(run(write("trig.csv", "1\n2\n3\n4\n2\n5\n6\n"), "t", {1}, {"id"}, counts, error)) << error.toStdString();
    EXPECT_EQ(counts.inserted.load(), 6);
    EXPECT_EQ(counts.errors.load(), 1);
    EXPECT_TRUE(counts.errlog().startsWith("Record # 5 Error: ")) << counts.errlog().toStdString();
    EXPECT_EQ(rowsOf(db, "SELECT COUNT(*), SUM(id) FROM t"), QList<QByteArray>{"6|21"});
    EXPECT_EQ(rowsOf(db, "SELECT COUNT(*), SUM(id) FROM seen"), QList<QByteArray>{"6|21"});
}

// Wide records: an exchange stays within what the server takes in one statement (a bigger one
// made it drop the session, and every record failed), and a record bigger than that fails alone,
// unsent, with the records around it inserted.
TEST_F(Import, WideRecordsStayWithinTheServersLimit) {
    must(db, "CREATE TABLE t (id INT PRIMARY KEY, v LONGTEXT) ENGINE=InnoDB");
    const qint64 limit = rowsOf(db, "SELECT @@max_allowed_packet").value(0).toLongLong();
    ASSERT_GT(limit, 0);
    const QString p = dir.filePath("wide.csv");
    {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Together more than the limit, each far below it.
        const QByteArray wide(int(limit / 800), 'x');
        for (int i = 1; i <= 1000; ++i) f.write(QByteArray::number(i) + "," + wide + "\n");
        f.write("1001,");
        const QByteArray block(1 << 20, 'y');
        for (qint64 n = 0; n <= limit; n += block.size()) f.write(block);
        f.write("\n1002,last\n");
    }
    ImportCounts counts;
    QString error;
    ASSERT_TRUE(run(p, "t", {1, 2}, {"id", "v"}, counts, error)) << error.toStdString();
    EXPECT_EQ(counts.inserted.load(), 1001);
    EXPECT_EQ(counts.errors.load(), 1);
    EXPECT_TRUE(counts.errlog().startsWith("Record # 1001 Error: ")) << counts.errlog().left(300).toStdString();
    EXPECT_TRUE(counts.errlog().contains("max_allowed_packet")) << counts.errlog().left(300).toStdString();
    EXPECT_EQ(rowsOf(db, "SELECT COUNT(*), SUM(id), MAX(v) FROM t WHERE id > 1000"), QList<QByteArray>{"1|1002|last"});
    EXPECT_EQ(rowsOf(db, "SELECT COUNT(*), SUM(LENGTH(v)) FROM t WHERE id <= 1000"),
              QList<QByteArray>{"1000|" + QByteArray::number(qint64(1000) * (limit / 800))});
}

// A UTF-8 byte-order mark is no part of the first value (a quoted first field stays quoted); a
// UTF-16 file is refused with its reason rather than cut into half characters.
TEST_F(Import, ByteOrderMarks) {
    must(db, "CREATE TABLE t (id INT PRIMARY KEY, name VARCHAR(20)) ENGINE=InnoDB");
    const QString bom = write("bom.csv", "\xEF\xBB\xBF\"1\",\"a\"\r\n2,b\r\n");
    QByteArray line;
    QString error;
    ASSERT_TRUE(readFirstLine(bom, line, error)) << error.toStdString();
    EXPECT_EQ(line, "\"1\",\"a\"");
    ImportCounts counts;
    ASSERT_TRUE(run(bom, "t", {1, 2}, {"id", "name"}, counts, error)) << error.toStdString();
    EXPECT_EQ(counts.errors.load(), 0) << counts.errlog().toStdString();
    EXPECT_EQ(rowsOf(db, "SELECT id, HEX(name) FROM t ORDER BY id"), (QList<QByteArray>{"1|61", "2|62"}));

    for (const QByteArray& mark : {QByteArray("\xFF\xFE"), QByteArray("\xFE\xFF")}) {
        const QString wide = write("wide.csv", mark + QByteArray("3\0,\0c\0\n\0", 8));
        EXPECT_FALSE(readFirstLine(wide, line, error));
        EXPECT_TRUE(error.contains("UTF-16")) << error.toStdString();
        ImportCounts none;
        error.clear();
        EXPECT_FALSE(run(wide, "t", {1, 2}, {"id", "name"}, none, error));
        EXPECT_TRUE(error.contains("UTF-16")) << error.toStdString();
        EXPECT_EQ(none.inserted.load() + none.errors.load(), 0);
    }
    EXPECT_EQ(rowsOf(db, "SELECT COUNT(*) FROM t"), QList<QByteArray>{"2"});
}

// The program's own export read back by the wizard, in both forms with escaping on: every byte
// of a BLOB (NUL too), and column names holding a backslash, a line feed or a TAB, which the
// names line must carry without running on into the first row or splitting.
TEST_F(Import, AnEscapedExportOfHostileNamesAndEveryByteComesBackWhole) {
    QByteArray every;
    for (int c = 0; c < 256; ++c) every += char(c);
    const QByteArray columns = "(id INT PRIMARY KEY, `g\\` VARCHAR(20), `l\nf` VARCHAR(20), `t\tb` VARCHAR(20), b BLOB)";
    must(db, "CREATE TABLE src " + columns);
    must(db, "CREATE TABLE dst " + columns);
    QByteArray insert = "INSERT INTO src VALUES (1, 'g', 'l', 't', " + db->quoteString(QByteArrayView(every)) +
                        "), (2, 'nul', 'x', 'y', " + db->quoteString(QByteArrayView("nul\0inside", 10)) + "), (3, 'a\\\\', '', 'z', 'end')";
    must(db, insert);
    const QByteArray hex = "SELECT id, HEX(`g\\`), HEX(`l\nf`), HEX(`t\tb`), HEX(b) FROM %1 ORDER BY id";
    const QList<QByteArray> expected = rowsOf(db, QByteArray(hex).replace("%1", "src"));
    ASSERT_EQ(expected.size(), 3);
    for (const char* type : {"csv", "tab"}) {
        must(db, "DELETE FROM dst");
        const QString file = dir.filePath(QStringLiteral("every.") + QLatin1String(type));
        ExportProgress progress;
        const DelimitedExportResult r =
            exportTableDelimited(*db, "src", file, QString::fromLatin1(type), {true, true}, progress);
        ASSERT_TRUE(r.written) << r.error.toStdString();
        ImportCounts counts;
        QString error;
        ASSERT_TRUE(run(file, "dst", {1, 2, 3, 4, 5}, {"id", "g\\", "l\nf", "t\tb", "b"}, counts, error, false,
                        DelimitedFormat::of(QString::fromLatin1(type)).separator))
            << error.toStdString();
        EXPECT_EQ(counts.errors.load(), 0) << type << counts.errlog().toStdString();
        EXPECT_EQ(rowsOf(db, QByteArray(hex).replace("%1", "dst")), expected) << type;
    }
}

// A cancel lands in the middle of a record: that record is not stored cut short (nor listed as
// an unterminated quote), and the run says after which record it stopped.
TEST_F(Import, ACancelInTheMiddleOfARecordStoresNoPartOfIt) {
    must(db, "CREATE TABLE notes (id INT PRIMARY KEY, note TEXT) ENGINE=InnoDB");
    // The reading takes the file in pieces of 64 KB; the first piece ends inside a record's note.
    QByteArray head;
    int records = 0;
    while (head.size() < 65536 - 300) head += QByteArray::number(++records) + ",\"" + QByteArray(200, 'n') + "\"\n";
    QByteArray cut = QByteArray::number(records + 1) + ",";
    cut += QByteArray(65536 - head.size() - cut.size(), 'c');
    head += cut;
    ASSERT_EQ(head.size(), 65536);
    // A pipe, so that the cancel comes while that record is being read, not after the file.
    const QString fifo = dir.filePath(QStringLiteral("notes.csv"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ImportCounts counts;
    std::thread feeder([&] {
        QFile out(fifo);
        if (!out.open(QIODevice::WriteOnly)) return;
        out.write(head);
        out.flush();
        for (int waited = 0; waited < varo::test::kPatienceMs && counts.bytesRead.load() < 65536; waited += 10) ::usleep(10000);
        counts.cancel = true;
        // The rest of the note and a record after it would follow, but the cancel came first.
    });
    QString error;
    const bool ok = run(fifo, "notes", {1, 2}, {"id", "note"}, counts, error);
    feeder.join();
    EXPECT_FALSE(ok);
    EXPECT_EQ(error, QStringLiteral("The import was cancelled after record # %1: %1 records were added, and nothing after "
                                    "that record was imported.")
                         .arg(records));
    EXPECT_EQ(counts.errors.load(), 0) << counts.errlog().toStdString();
    // Stored, the record would have held the bytes of its note read up to the cancel.
    EXPECT_EQ(rowsOf(db, "SELECT COUNT(*), MAX(id), MIN(LENGTH(note)) FROM notes"),
              QList<QByteArray>{QByteArray::number(records) + "|" + QByteArray::number(records) + "|200"});
}

// A server killed in the middle of a run: it stops at once with one message that names the last
// record stored, rather than a line for every record after it. With transactions the records of
// the open one go with the session, so the last record stored is the last one committed.
TEST_F(Import, ALostConnectionStopsTheRunAtOnceNamingTheLastRecordStored) {
    const QByteArray file = [] {
        QByteArray f;
        for (int i = 1; i <= 20000; ++i) f += QByteArray::number(i) + (i == 12345 ? ",cut-here\n" : ",value\n");
        return f;
    }();
    const QString p = write("many.csv", file);
    const struct {
        const char* engine;
        const char* lastStored;
    } cases[] = {{"InnoDB", "10000"}, {"MyISAM", "12344"}};
    for (const auto& c : cases) {
        must(db, "DROP TABLE IF EXISTS t");
        must(db, "CREATE TABLE t (id INT PRIMARY KEY, v VARCHAR(40)) ENGINE=" + QByteArray(c.engine));
        const SandboxSettings s = SandboxSettings::fromEnvironment();
        varo::test::FreezingProxy proxy(s.host, s.port);
        ServerPtr through = varo::test::connectThrough(proxy, scratch.name());
        proxy.killWhenClientSends("cut-here");
        ImportRunSettings settings;
        settings.path = p;
        settings.table = QStringLiteral("t");
        settings.mapping.fileField = {1, 2};
        settings.mapping.column = {"id", "v"};
        ImportCounts counts;
        QString error;
        EXPECT_FALSE(runDelimitedImport(through, settings, counts, error)) << c.engine;
        EXPECT_TRUE(proxy.killed());
        EXPECT_TRUE(error.startsWith(QStringLiteral("The connection to the server was lost ("))) << error.toStdString();
        EXPECT_TRUE(error.endsWith(QStringLiteral("The import stopped: record # %1 was the last one stored, and no record after it "
                                                  "was stored.").arg(c.lastStored)))
            << c.engine << ": " << error.toStdString();
        EXPECT_EQ(counts.errors.load(), 0) << counts.errlog().left(300).toStdString();
        EXPECT_EQ(QByteArray::number(counts.inserted.load()), QByteArray(c.lastStored));
        EXPECT_EQ(rowsOf(db, "SELECT COUNT(*), MAX(id) FROM t"), QList<QByteArray>{QByteArray(c.lastStored) + "|" + c.lastStored});
    }
}

// ---- A disk that fills up -------------------------------------------------------------------------

namespace {

// A table far larger than what may be on its way when the writing fails: 40 MB.
constexpr qint64 kBigTableBytes = qint64(200000) * 200;
void makeBigTable(ScratchDatabase& scratch) {
    scratch.exec(QStringLiteral("CREATE TABLE big (id INT PRIMARY KEY, v VARCHAR(200))"));
    scratch.exec(QStringLiteral("INSERT INTO big SELECT seq, RPAD('v', 200, 'x') FROM seq_1_to_200000"));
}

// The export into folder fails with reason, and the server stops sending the rows at once
// rather than after the whole table.
void exportStopsWith(const QString& file, const QString& reason) {
    ScratchDatabase scratch;
    makeBigTable(scratch);
    const SandboxSettings s = SandboxSettings::fromEnvironment();
    varo::test::FreezingProxy proxy(s.host, s.port);
    ServerPtr db = varo::test::connectThrough(proxy, scratch.name());
    ExportProgress progress;
    const DelimitedExportResult r = exportTableDelimited(*db, "big", file, u"csv", {}, progress);
    EXPECT_FALSE(r.written);
    EXPECT_EQ(r.error, QStringLiteral("The file \"%1\" could not be written: %2").arg(QFileInfo(file).fileName(), reason));
    EXPECT_LT(proxy.bytesFromServer(), kBigTableBytes / 2);
    EXPECT_FALSE(QFileInfo::exists(file));
    // The window's session goes on.
    EXPECT_EQ(rowsOf(db, "SELECT COUNT(*) FROM big"), QList<QByteArray>{"200000"});
}

} // namespace

TEST(DelimitedFullDisk, AFileSizeLimitGivesItsReasonAndStopsTheRows) {
    QTemporaryDir dir;
    {
        const varo::test::FileSizeLimit limit(1 << 20);
        ASSERT_TRUE(limit.set());
        exportStopsWith(dir.filePath("big.csv"), QStringLiteral("File too large"));
    }
    // Nor is the hidden file it was written in left behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

TEST(DelimitedFullDisk, AFullDiskGivesItsReasonAndStopsTheRows) {
    varo::test::SmallDisk disk;
    if (!disk.mounted()) GTEST_SKIP() << "no tmpfs could be mounted: " << disk.whyNot().toStdString();
    exportStopsWith(disk.filePath("big.csv"), QStringLiteral("No space left on device"));
}
