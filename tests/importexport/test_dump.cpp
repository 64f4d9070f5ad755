// The program's own dump on the sandbox: cutting SQL into statements by its quoting; a table of
// every column kind with hostile values and a hostile name dumped and imported into a second
// database, compared by HEX whatever the importing session's character set; each option on and
// off; the insert quantity and the byte cap, with a low max_allowed_packet; a failed import
// listing its statements; write errors leaving no file that looks complete; the cancel request.
#include "importexport/dumpimport.h"
#include "importexport/dumpwriter.h"
#include "platform/errors.h"
#include "support/loopback.h"
#include "support/sandbox.h"
#include "support/smalldisk.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <thread>
#include <unistd.h>
#include <sys/resource.h>

using namespace varo;
using varo::test::ScratchDatabase;

namespace {

std::vector<QByteArray> cut(const QList<QByteArray>& lines) {
    std::vector<QByteArray> out;
    StatementCutter c;
    const auto sink = [&](QByteArray& s) { out.push_back(s); };
    for (const QByteArray& l : lines) c.feed(l, sink);
    c.finish(sink);
    return out;
}

QByteArray readall(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

// A connection ready to write a dump.
ServerPtr dumpsession(const ScratchDatabase& db) {
    ServerPtr s = db.connect();
    const Outcome o = preparedumpsession(*s);
    if (!o.ok) throw std::runtime_error(o.errorText.toStdString());
    return s;
}

DumpResult dump(MySQLCommunityServer& db, const QString& file, const QStringList& tables, bool drop, bool create,
                bool contents, qint32 q = 10, qint64 cap = 0) {
    DumpSettings s;
    s.options.tablenames << tables;
    s.options.adddrop = drop;
    s.options.addcreatetable = create;
    s.options.includecontents = contents;
    s.insertqty = q;
    s.host = QStringLiteral("127.0.0.1");
    s.database = QStringLiteral("shop");
    s.file = file;
    s.statementcap = cap;
    JobProgress p;
    return writevarodump(db, s, p);
}

// Every row of table as the HEX of each column, in id order.
QStringList hexrows(MySQLCommunityServer& db, const QString& table, const QStringList& columns) {
    QString sql = QStringLiteral("SELECT ");
    for (const QString& c : columns) sql += QStringLiteral("IFNULL(HEX(%1),'<null>'),").arg(QString::fromUtf8(quoteIdentifier(c)));
    sql.chop(1);
    sql += QStringLiteral(" FROM %1 ORDER BY 1").arg(QString::fromUtf8(quoteIdentifier(table)));
    const Outcome o = db.run(sql);
    if (!o.ok) return {QStringLiteral("failed: ") + o.errorText};
    QStringList rows;
    for (qsizetype r = 0; r < o.records->RecordCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < o.records->FieldCount(); ++c) cells << QString::fromUtf8(o.records->rows().cell(r, c));
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

QByteArray createtext(MySQLCommunityServer& db, const QString& table) {
    const Outcome o = db.run(QByteArrayView("SHOW CREATE TABLE " + quoteIdentifier(table)));
    return o.ok ? o.records->rows().cell(0, 1).toByteArray() : QByteArray("failed");
}

ImportResult import(MySQLCommunityServer& db, const QString& file, double version = 10.11) {
    JobProgress p;
    return importvarodump(db, file, version, p);
}

const QString kHostile = QStringLiteral("t`a'b\"c\\d;e -- f");

} // namespace

TEST(StatementCutter, EndsAStatementOnlyAtASemicolonOutsideQuotesAndComments) {
    struct Case {
        QList<QByteArray> lines;
        std::vector<QByteArray> statements;
    };
    const std::vector<Case> cases = {
        {{"INSERT INTO t VALUES ('a;b');\n", "INSERT INTO t VALUES (\"c;\\\";d\");\n"},
         {"INSERT INTO t VALUES ('a;b')", "INSERT INTO t VALUES (\"c;\\\";d\")"}},
        {{"INSERT INTO `we;ird``;` VALUES ('it''s; fine', 'back\\\\');\n"},
         {"INSERT INTO `we;ird``;` VALUES ('it''s; fine', 'back\\\\')"}},
        // A value over several lines, with an empty line, a "#" line and a ";" at a line's end.
        {{"INSERT INTO t VALUES ('one;\n", "\n", "# not a comment\n", "two');\n"},
         {"INSERT INTO t VALUES ('one;\n\n# not a comment\ntwo')"}},
        // Comments between statements go; inside one they stay; "--" needs a blank after it.
        {{"# header; with a semicolon\n", "-- another; one\n", "/* block; comment */\n", "SELECT 1--1;\n"},
         {"SELECT 1--1"}},
        {{"SELECT 1 /* in; it */ + 2 -- tail;\n", ";\n"}, {"SELECT 1 /* in; it */ + 2 -- tail;"}},
        // An executable comment is a statement.
        {{"/*!40000 ALTER TABLE `t` DISABLE KEYS */;\n"}, {"/*!40000 ALTER TABLE `t` DISABLE KEYS */"}},
        // Empty statements and blanks give nothing; the last statement needs no ";".
        {{";;\n", "  \n", "SET @a = 1; SET @b = ';'\n"}, {"SET @a = 1", "SET @b = ';'"}},
        // Inside an executable comment the server reads quotes and names: their "*/" and ";"
        // end neither the comment nor the statement.
        {{"/*!40000 ALTER TABLE `x*/; DROP TABLE v; /*` DISABLE KEYS */;\n", "SELECT 2;\n"},
         {"/*!40000 ALTER TABLE `x*/; DROP TABLE v; /*` DISABLE KEYS */", "SELECT 2"}},
        {{"/*!50001 SET @a = '*/;' */;\n"}, {"/*!50001 SET @a = '*/;' */"}},
        // Text handed over in pieces that split "--", "/*" and "*/" reads as it does whole.
        {{"SELECT 1;-", "- x;\n", "SELECT 3 /", "* c; */ + 4;", "\n/*!1 `a", "*/`*", "/;"},
         {"SELECT 1", "SELECT 3 /* c; */ + 4", "/*!1 `a*/`*/"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cut(c.lines), c.statements) << c.lines.join().constData();
        // The same text a byte at a time: the file is read in pieces that may split it anywhere.
        QList<QByteArray> bytes;
        for (char b : c.lines.join()) bytes << QByteArray(1, b);
        EXPECT_EQ(cut(bytes), c.statements) << "byte by byte: " << c.lines.join().constData();
    }
}

TEST(DumpImport, ErrorEntryAndOldServerEdit) {
    EXPECT_EQ(dumperrorentry(1, "0123456789", QStringLiteral("bad")), QStringLiteral("Command # 1: '0123456789...'  Detail: bad"));
    EXPECT_EQ(dumperrorentry(7, QByteArray(60, 'x'), QStringLiteral("m")),
              QStringLiteral("Command # 7: '") + QString(48, QLatin1Char('x')) + QStringLiteral("...'  Detail: m"));
    const QByteArray create = "CREATE TABLE t (s timestamp NOT NULL default CURRENT_TIMESTAMP on update CURRENT_TIMESTAMP, "
                              "c varchar(40) DEFAULT 'default CURRENT_TIMESTAMP')";
    EXPECT_EQ(dumpforoldserver(create, 4.027),
              QByteArray("CREATE TABLE t (s timestamp NOT NULL  , c varchar(40) DEFAULT 'default CURRENT_TIMESTAMP')"));
    EXPECT_EQ(dumpforoldserver(create, 4.1), create);
    const QByteArray insert = "INSERT INTO t VALUES ('CREATE TABLE default CURRENT_TIMESTAMP')";
    EXPECT_EQ(dumpforoldserver(insert, 4.027), insert);
    EXPECT_EQ(dumpcharacterset("# zunkvashlund VaroMySQLDump\n# Host: h\n# Character Set: utf8mb4\n# ---\n"), QByteArray("utf8mb4"));
    EXPECT_EQ(dumpcharacterset("# Host: h\nDROP TABLE x;\n# Character Set: latin1\n"), QByteArray());
}

TEST(DumpRoundTrip, EveryColumnKindAndValueComesBackByteForByte) {
    ScratchDatabase from, to;
    const QString t = QString::fromUtf8(quoteIdentifier(kHostile));
    from.exec(QStringLiteral(
        "CREATE TABLE %1 (id INT NOT NULL AUTO_INCREMENT PRIMARY KEY, `we``ird col` VARCHAR(200) CHARACTER SET utf8mb4, "
        "l1 VARCHAR(200) CHARACTER SET latin1, cp TEXT CHARACTER SET cp1251, sj VARCHAR(50) CHARACTER SET sjis, "
        "vb VARBINARY(300), bl LONGBLOB, bt BIT(12), en ENUM('a','b;c','d''e'), st SET('x','y'), "
        "dc DECIMAL(20,6), fl FLOAT, db DOUBLE, bi BIGINT UNSIGNED, ye YEAR, da DATE, ti TIME(3), dt DATETIME(6), "
        "ts TIMESTAMP NULL DEFAULT NULL, js JSON, ch CHAR(5) CHARACTER SET ascii) "
        "DEFAULT CHARSET=latin1 COMMENT='default charset; ''quoted'' comment'").arg(t));
    // Every byte value in the binary columns; text with quotes, backslashes, CR, LF, TAB, NUL, a
    // line that begins with "#", a ";" before a line end, 4-byte UTF-8; NULL and the empty string.
    from.exec(QStringLiteral("INSERT INTO %1 (id, `we``ird col`, l1, cp, sj, vb, bl, bt, en, st, dc, fl, db, bi, ye, da, ti, dt, ts, js, ch) "
                             "VALUES (0, CONCAT('q''\"\\\\ ', CHAR(13), CHAR(10), '# x;', CHAR(10), CHAR(9), CHAR(0), ' ', "
                             "_utf8mb4 X'F09F9880E282AC'), _latin1 X'E9FF80A0', _cp1251 X'CFF0E8E2E5F2', _sjis X'82A082A2', "
                             "X'%2', X'%2', b'101010101010', 'b;c', 'x,y', -12345678901234.123456, 0.1, "
                             "0.30000000000000004, 18446744073709551615, 2155, '1000-01-01', '-838:59:59.999', "
                             "'9999-12-31 23:59:59.999999', '2038-01-19 03:14:07', '{\"a\": \"b;\\\\n\"}', 'ab')")
                  .arg(t, QString::fromLatin1(QByteArray([] {
                           QByteArray all;
                           for (int i = 0; i < 256; ++i) all += char(i);
                           return all;
                       }()).toHex())));
    from.exec(QStringLiteral("INSERT INTO %1 (id, `we``ird col`, l1, vb, bl) VALUES (5, '', '', '', ''), (6, NULL, NULL, NULL, NULL)").arg(t));
    const QStringList columns = {QStringLiteral("id"), QStringLiteral("we`ird col"), QStringLiteral("l1"), QStringLiteral("cp"),
                                 QStringLiteral("sj"), QStringLiteral("vb"), QStringLiteral("bl"), QStringLiteral("bt"),
                                 QStringLiteral("en"), QStringLiteral("st"), QStringLiteral("dc"), QStringLiteral("fl"),
                                 QStringLiteral("db"), QStringLiteral("bi"), QStringLiteral("ye"), QStringLiteral("da"),
                                 QStringLiteral("ti"), QStringLiteral("dt"), QStringLiteral("ts"), QStringLiteral("js"),
                                 QStringLiteral("ch")};
    ServerPtr src = dumpsession(from);
    const QStringList before = hexrows(*src, kHostile, columns);
    ASSERT_EQ(before.size(), 3) << before.join('\n').toStdString();

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("shop.vdf"));
    const DumpResult r = dump(*src, file, {kHostile}, true, true, true);
    ASSERT_TRUE(r.failure.isEmpty()) << r.failure.toStdString();
    EXPECT_EQ(r.records, 3);
    const QByteArray text = readall(file);
    EXPECT_TRUE(text.contains("# Table structure for table `t``a'b\"c\\d;e -- f`\n")) << text.constData();
    EXPECT_TRUE(text.contains("DROP TABLE IF EXISTS `t``a'b\"c\\d;e -- f`;\n"));
    // The CREATE text stands as the server wrote it, its table options included.
    EXPECT_TRUE(text.contains(createtext(*src, kHostile) + ";\n\n"));

    // The importing session speaks latin1, takes no backslash escapes, quotes names with double
    // quotes and lives in another time zone: the import reads the file as it was written, and
    // the session is as it was afterwards.
    ServerPtr dst = to.connect();
    ASSERT_TRUE(dst->setCharacterSet("latin1"));
    ASSERT_TRUE(dst->run(QByteArrayView("SET SESSION sql_mode = 'NO_BACKSLASH_ESCAPES,ANSI_QUOTES', time_zone = '+05:00'")).ok);
    const ImportResult in = import(*dst, file);
    EXPECT_EQ(in.errors, 0) << in.errorlist.toStdString();
    EXPECT_EQ(dst->sessionCharacterSet(), QByteArray("latin1"));
    const Outcome after = dst->run(QByteArrayView("SELECT @@SESSION.sql_mode, @@SESSION.time_zone, @@SESSION.foreign_key_checks"));
    ASSERT_TRUE(after.ok);
    EXPECT_EQ(after.records->rows().cell(0, 0).toByteArray(), QByteArray("ANSI_QUOTES,NO_BACKSLASH_ESCAPES"));
    EXPECT_EQ(after.records->rows().cell(0, 1).toByteArray(), QByteArray("+05:00"));
    EXPECT_EQ(after.records->rows().cell(0, 2).toByteArray(), QByteArray("1"));
    ServerPtr check = to.connect();
    EXPECT_EQ(hexrows(*check, kHostile, columns), before);
    EXPECT_EQ(createtext(*check, kHostile), createtext(*src, kHostile));
}

TEST(DumpRoundTrip, HostileNamesGeneratedInvisibleColumnsAndZeroDatesComeBack) {
    ScratchDatabase from, to;
    // Names that would end a comment line, or the executable comment around the KEYS lines, and
    // run the rest of themselves as statements of the file.
    const QString closer = QStringLiteral("x*/; DROP TABLE victim; /*");
    const QString newline = QStringLiteral("n\nDROP TABLE victim; --");
    const QString qc = QString::fromUtf8(quoteIdentifier(closer)), qn = QString::fromUtf8(quoteIdentifier(newline));
    // A carriage return in a column name is the name's, not a line end of the statement.
    from.exec(QStringLiteral("CREATE TABLE %1 (id INT PRIMARY KEY, %2 VARCHAR(20), `c\rr` INT)").arg(qc, qn));
    from.exec(QStringLiteral("INSERT INTO %1 VALUES (1, 'a', 5), (2, 'b', 6)").arg(qc));
    from.exec(QStringLiteral("CREATE TABLE %1 (id INT PRIMARY KEY)").arg(qn));
    from.exec(QStringLiteral("INSERT INTO %1 VALUES (3)").arg(qn));
    // A generated column takes no value; an invisible one is not in SELECT * but is the table's.
    from.exec(QStringLiteral("CREATE TABLE g (id INT PRIMARY KEY, v INT AS (id * 2) VIRTUAL, s INT AS (id + 1) STORED, "
                             "h INT INVISIBLE DEFAULT 7, d DATE NOT NULL DEFAULT '0000-00-00', "
                             "t DATETIME NOT NULL DEFAULT '0000-00-00 00:00:00')"));
    from.exec(QStringLiteral("INSERT INTO g (id, h, d) VALUES (1, 40, '0000-00-00'), (2, 50, '2024-02-29')"));
    to.exec(QStringLiteral("CREATE TABLE victim (id INT)"));
    ServerPtr src = dumpsession(from);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("h.vdf"));
    for (const qint32 q : {10, 1}) {
        SCOPED_TRACE(q);
        ASSERT_TRUE(dump(*src, file, {closer, newline, QStringLiteral("g")}, true, true, true, q).failure.isEmpty());
        const QByteArray text = readall(file);
        EXPECT_TRUE(text.contains("# Table structure for table `n\\nDROP TABLE victim; --`\n")) << text.constData();
        // The importing session is strict and refuses dates of zeros by default.
        ServerPtr dst = to.connect();
        ASSERT_TRUE(dst->run(QByteArrayView("SET SESSION sql_mode = 'TRADITIONAL'")).ok);
        const ImportResult in = import(*dst, file);
        EXPECT_EQ(in.errors, 0) << in.errorlist.toStdString();
        ServerPtr check = to.connect();
        EXPECT_EQ(hexrows(*check, QStringLiteral("victim"), {QStringLiteral("id")}), QStringList());
        const QStringList cc = {QStringLiteral("id"), newline, QStringLiteral("c\rr")};
        EXPECT_EQ(hexrows(*check, closer, cc), hexrows(*src, closer, cc));
        EXPECT_EQ(createtext(*check, closer), createtext(*src, closer));
        EXPECT_EQ(hexrows(*check, newline, {QStringLiteral("id")}), QStringList({"3"}));
        const QStringList g = {QStringLiteral("id"), QStringLiteral("v"), QStringLiteral("s"), QStringLiteral("h"),
                               QStringLiteral("d"), QStringLiteral("t")};
        EXPECT_EQ(hexrows(*check, QStringLiteral("g"), g), hexrows(*src, QStringLiteral("g"), g));
        EXPECT_EQ(createtext(*check, QStringLiteral("g")), createtext(*src, QStringLiteral("g")));
    }
}

TEST(DumpRoundTrip, ValuesAtTheirTypesLimitsCompareEqualAfterwards) {
    ScratchDatabase from, to;
    from.exec(QStringLiteral(
        "CREATE TABLE k (id INT PRIMARY KEY, dm DECIMAL(65,30), du DECIMAL(10,0) UNSIGNED, fl FLOAT, db DOUBLE, "
        "b1 BIT(1), b64 BIT(64), ti TIME, ye YEAR, dt DATETIME(6), ge GEOMETRY, po POINT, js JSON)"));
    from.exec(QStringLiteral(
        "INSERT INTO k VALUES "
        "(1, 99999999999999999999999999999999999.999999999999999999999999999999, 9999999999, 3.40282e38, 1.7976931348623157e308, "
        "b'1', b'1111111111111111111111111111111111111111111111111111111111111111', '838:59:59', 1901, '0000-00-00 00:00:00', "
        "ST_GeomFromText('POLYGON((0 0,10 0,10 10,0 10,0 0))', 4326), POINT(-1.5e-300, 2.2250738585072014e-308), '[1, \\\"x\\\"]'),"
        "(2, -99999999999999999999999999999999999.999999999999999999999999999999, 0, 1.17549e-38, 4.9e-324, "
        "b'0', b'0', '-838:59:59', 2155, '1000-01-01 00:00:00.000001', ST_GeomFromText('POINT(0.1 0.2)'), POINT(0, 0), '{}'),"
        "(3, 0.000000000000000000000000000001, 1, -0.1, 0.1, NULL, NULL, '00:00:00', 0, NULL, NULL, NULL, NULL)"));
    ServerPtr src = dumpsession(from);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("k.vdf"));
    ASSERT_TRUE(dump(*src, file, {QStringLiteral("k")}, true, true, true).failure.isEmpty());
    ServerPtr dst = to.connect();
    const ImportResult in = import(*dst, file);
    ASSERT_EQ(in.errors, 0) << in.errorlist.toStdString();
    // Each value equals its original as the server compares them (floats by value, geometry by
    // its stored bytes).
    for (const char* column : {"dm", "du", "fl", "db", "b1", "b64", "ti", "ye", "dt", "HEX(ge)", "HEX(po)", "js"}) {
        const QString c = QString::fromLatin1(column);
        const QString a = c.startsWith(QLatin1String("HEX")) ? QStringLiteral("HEX(a.%1)").arg(c.mid(4).chopped(1)) : QStringLiteral("a.") + c;
        const QString b = c.startsWith(QLatin1String("HEX")) ? QStringLiteral("HEX(b.%1)").arg(c.mid(4).chopped(1)) : QStringLiteral("b.") + c;
        const Outcome o = dst->run(QStringLiteral("SELECT COUNT(*) FROM %1.k a JOIN %2.k b ON a.id = b.id AND %3 <=> %4")
                                       .arg(QString::fromUtf8(quoteIdentifier(from.name())), QString::fromUtf8(quoteIdentifier(to.name())), a, b));
        ASSERT_TRUE(o.ok) << o.errorText.toStdString();
        EXPECT_EQ(o.records->rows().cell(0, 0).toByteArray(), QByteArray("3")) << column;
    }
}

TEST(DumpImport, AFileThatIsNoDumpSaysSoAndRunsNothingItCannotFinish) {
    ScratchDatabase to;
    to.exec(QStringLiteral("CREATE TABLE keep (id INT)"));
    to.exec(QStringLiteral("INSERT INTO keep VALUES (1)"));
    QTemporaryDir dir;
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    ServerPtr dst = to.connect();
    // A client's DELIMITER line: the routine's body would otherwise run statement by statement.
    const ImportResult routine = import(*dst, write(QStringLiteral("r.sql"),
        "CREATE TABLE made (id INT);\nDELIMITER ;;\nCREATE PROCEDURE p() BEGIN SELECT 1;\nDELETE FROM keep;\nEND ;;\n"
        "DELIMITER ;\nDELETE FROM keep;\n"));
    EXPECT_TRUE(routine.stopped);
    EXPECT_EQ(routine.statements, 2);
    EXPECT_EQ(routine.errors, 1);
    EXPECT_TRUE(routine.errorlist.startsWith(QStringLiteral("Command # 2: 'DELIMITER...'  Detail: The file changes the statement delimiter")))
        << routine.errorlist.toStdString();
    EXPECT_EQ(hexrows(*dst, QStringLiteral("keep"), {QStringLiteral("id")}), QStringList({"1"}));

    // A statement the server would refuse for its size is listed unsent, and the ones after it run;
    // bytes without any ";" or line end are held no longer than that either.
    const qint64 packet = dst->run(QByteArrayView("SELECT @@max_allowed_packet")).records->rows().cell(0, 0).toByteArray().toLongLong();
    {
        QFile f(dir.filePath(QStringLiteral("long.sql")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("INSERT INTO keep VALUES (2);\nINSERT INTO keep VALUES ('");
        const QByteArray block(1 << 20, 'x');
        for (qint64 w = 0; w <= packet; w += block.size()) f.write(block);
        f.write("');\nINSERT INTO keep VALUES (3);\n");
    }
    const ImportResult toolong = import(*dst, dir.filePath(QStringLiteral("long.sql")));
    EXPECT_EQ(toolong.statements, 3);
    EXPECT_EQ(toolong.errors, 1);
    EXPECT_TRUE(toolong.errorlist.startsWith(QStringLiteral("Command # 2: 'INSERT INTO keep VALUES ('") + QString(22, QLatin1Char('x')) +
                                             QStringLiteral("...'  Detail: The statement is longer than the server accepts")))
        << toolong.errorlist.left(300).toStdString();
    EXPECT_EQ(hexrows(*dst, QStringLiteral("keep"), {QStringLiteral("id")}), QStringList({"1", "2", "3"}));
    EXPECT_TRUE(dst->ping());

    // Random bytes: every piece the server refuses is listed; an empty file runs nothing.
    QByteArray noise;
    for (int i = 0; i < 5000; ++i) noise += char((i * 7919 + 13) % 256);
    const ImportResult random = import(*dst, write(QStringLiteral("noise.bin"), noise));
    EXPECT_GT(random.errors, 0);
    EXPECT_EQ(random.errors, random.statements);
    const ImportResult empty = import(*dst, write(QStringLiteral("empty.vdf"), QByteArray()));
    EXPECT_TRUE(empty.opened);
    EXPECT_EQ(empty.statements, 0);
    EXPECT_EQ(empty.errors, 0);
    EXPECT_EQ(hexrows(*dst, QStringLiteral("keep"), {QStringLiteral("id")}), QStringList({"1", "2", "3"}));
}

TEST(DumpRoundTrip, OptionsShapeTheFileAndWhatTheImportMakes) {
    ScratchDatabase from;
    from.exec(QStringLiteral("CREATE TABLE a (id INT PRIMARY KEY, v VARCHAR(10))"));
    from.exec(QStringLiteral("CREATE TABLE b (id INT PRIMARY KEY)"));
    from.exec(QStringLiteral("INSERT INTO a VALUES (1,'x'),(2,'y'),(3,NULL)"));
    from.exec(QStringLiteral("CREATE VIEW va AS SELECT * FROM a"));
    // A view listed before the table it reads.
    from.exec(QStringLiteral("CREATE VIEW `0v` AS SELECT id FROM b"));
    ServerPtr src = dumpsession(from);
    QTemporaryDir dir;
    {
        // A view comes back as a view, after its table, and its rows are not inserted twice.
        const QString file = dir.filePath(QStringLiteral("v.vdf"));
        ASSERT_TRUE(dump(*src, file, {QStringLiteral("0v"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("va")}, true,
                         true, true)
                        .failure.isEmpty());
        const QByteArray text = readall(file);
        EXPECT_TRUE(text.contains("DROP VIEW IF EXISTS `va`;\n"));
        EXPECT_LT(text.indexOf("CREATE TABLE `b`"), text.indexOf("DROP VIEW IF EXISTS `0v`"));
        EXPECT_EQ(text.count("INSERT INTO"), 1);
        ScratchDatabase to;
        ServerPtr dst = to.connect();
        const ImportResult in = import(*dst, file);
        EXPECT_EQ(in.errors, 0) << in.errorlist.toStdString();
        EXPECT_EQ(hexrows(*dst, QStringLiteral("va"), {QStringLiteral("id")}), QStringList({"1", "2", "3"}));
    }
    struct Case {
        bool drop, create, contents;
    };
    for (const Case c : {Case{true, true, true}, Case{false, true, true}, Case{true, true, false}, Case{false, false, true},
                         Case{false, false, false}}) {
        SCOPED_TRACE(testing::Message() << c.drop << c.create << c.contents);
        const QString file = dir.filePath(QStringLiteral("o.vdf"));
        ASSERT_TRUE(dump(*src, file, {QStringLiteral("a"), QStringLiteral("b")}, c.drop, c.create, c.contents).failure.isEmpty());
        const QByteArray text = readall(file);
        EXPECT_EQ(text.count("DROP TABLE IF EXISTS"), c.drop ? 2 : 0);
        EXPECT_EQ(text.count("CREATE TABLE"), c.create ? 2 : 0);
        EXPECT_EQ(text.count("# Dumping data for table"), c.contents ? 2 : 0);
        // b has no rows: no KEYS lines, no INSERT for it.
        EXPECT_EQ(text.count("DISABLE KEYS"), c.contents ? 1 : 0);
        EXPECT_EQ(text.count("INSERT INTO `a` (`id`,`v`) VALUES ('1','x'),('2','y'),('3',NULL);\n"), c.contents ? 1 : 0);
        EXPECT_TRUE(text.startsWith("# zunkvashlund VaroMySQLDump\n# Host: 127.0.0.1\n# Generation Time: "));
        EXPECT_TRUE(text.contains("\n# Database: shop\n# Character Set: utf8mb4\n# " + QByteArray(50, '-') +
                                  "\n#\n# Table structure for table `a`\n#\n\n"));

        ScratchDatabase to;
        if (!c.create) to.exec(QStringLiteral("CREATE TABLE a (id INT PRIMARY KEY, v VARCHAR(10))"));
        if (!c.create) to.exec(QStringLiteral("CREATE TABLE b (id INT PRIMARY KEY)"));
        ServerPtr dst = to.connect();
        const ImportResult in = import(*dst, file);
        EXPECT_EQ(in.errors, 0) << in.errorlist.toStdString();
        EXPECT_EQ(hexrows(*dst, QStringLiteral("a"), {QStringLiteral("id"), QStringLiteral("v")}).size(), c.contents ? 3 : 0);
        EXPECT_EQ(hexrows(*dst, QStringLiteral("b"), {QStringLiteral("id")}).size(), 0);
    }
}

TEST(DumpRoundTrip, InsertQuantityAndByteCapKeepTheRowsInOrder) {
    ScratchDatabase from;
    from.exec(QStringLiteral("CREATE TABLE r (id INT PRIMARY KEY, v VARCHAR(100))"));
    from.exec(QStringLiteral("INSERT INTO r SELECT seq, REPEAT(CHAR(65 + seq % 26), 40) FROM seq_1_to_25"));
    ServerPtr src = dumpsession(from);
    const QStringList before = hexrows(*src, QStringLiteral("r"), {QStringLiteral("id"), QStringLiteral("v")});
    QTemporaryDir dir;
    struct Case {
        qint32 q;
        qint64 cap;
        int statements;
    };
    // 25 rows of about 50 bytes; a cap of 400 bytes holds 7 of them after the statement's head.
    for (const Case c : {Case{10, 0, 3}, Case{25, 0, 1}, Case{0, 0, 1}, Case{-4, 0, 7}, Case{0, 400, 4}, Case{5, 400, 5}}) {
        SCOPED_TRACE(testing::Message() << "q " << c.q << " cap " << c.cap);
        const QString file = dir.filePath(QStringLiteral("q.vdf"));
        ASSERT_TRUE(dump(*src, file, {QStringLiteral("r")}, true, true, true, c.q, c.cap).failure.isEmpty());
        const QByteArray text = readall(file);
        EXPECT_EQ(text.count("INSERT INTO `r` (`id`,`v`) VALUES ("), c.statements);
        if (c.cap) {
            for (const QByteArray& line : text.split('\n')) {
                if (line.startsWith("INSERT")) {
                    EXPECT_LE(line.size() + 1, c.cap);
                }
            }
        }
        ScratchDatabase to;
        ServerPtr dst = to.connect();
        EXPECT_EQ(import(*dst, file).errors, 0);
        EXPECT_EQ(hexrows(*dst, QStringLiteral("r"), {QStringLiteral("id"), QStringLiteral("v")}), before);
    }
    // One row a statement in the two-line form.
    const QString file = dir.filePath(QStringLiteral("one.vdf"));
    ASSERT_TRUE(dump(*src, file, {QStringLiteral("r")}, false, false, true, 1).failure.isEmpty());
    const QByteArray text = readall(file);
    EXPECT_EQ(text.count("INSERT INTO `r`\n(`id`,`v`)  VALUES ('"), 25);
    EXPECT_TRUE(text.contains("INSERT INTO `r`\n(`id`,`v`)  VALUES ('1','BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB');\n"));
}

TEST(DumpRoundTrip, ADumpLargerThanALowMaxAllowedPacketImportsWhole) {
    ScratchDatabase from, to;
    from.exec(QStringLiteral("CREATE TABLE big (id INT PRIMARY KEY, v VARCHAR(200))"));
    from.exec(QStringLiteral("INSERT INTO big SELECT seq, RPAD(MD5(seq), 200, 'x') FROM seq_1_to_3000"));
    // The setting is the server's alone; sessions take it when they connect, so it is low only
    // for the two made here and put back at once.
    ServerPtr admin = from.connect();
    const QByteArray was = admin->run(QByteArrayView("SELECT @@GLOBAL.max_allowed_packet")).records->rows().cell(0, 0).toByteArray();
    ASSERT_TRUE(admin->run(QByteArrayView("SET GLOBAL max_allowed_packet = 16384")).ok);
    ServerPtr src, dst;
    try {
        src = dumpsession(from);
        dst = to.connect();
    } catch (...) {
    }
    ASSERT_TRUE(admin->run(QByteArrayView("SET GLOBAL max_allowed_packet = " + was)).ok);
    ASSERT_TRUE(src && dst);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("big.vdf"));
    ASSERT_TRUE(dump(*src, file, {QStringLiteral("big")}, true, true, true, 0).failure.isEmpty());
    EXPECT_GT(QFileInfo(file).size(), 3000 * 200);
    const ImportResult in = import(*dst, file);
    EXPECT_EQ(in.errors, 0) << in.errorlist.left(500).toStdString();
    EXPECT_EQ(hexrows(*dst, QStringLiteral("big"), {QStringLiteral("id"), QStringLiteral("v")}),
              hexrows(*src, QStringLiteral("big"), {QStringLiteral("id"), QStringLiteral("v")}));
}

TEST(DumpImport, AFailedImportListsItsFailedStatementsWithTheServersText) {
    ScratchDatabase to;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bad.vdf"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("# a dump\nCREATE TABLE k (id INT PRIMARY KEY);\nINSERT INTO k VALUES (1);\nINSERT INTO k VALUES (1);\n"
            "INSERT INTO missing VALUES ('x;y');\nINSERT INTO k VALUES (2);\n");
    f.close();
    ServerPtr dst = to.connect();
    const ImportResult in = import(*dst, file);
    EXPECT_EQ(in.statements, 5);
    EXPECT_EQ(in.errors, 2);
    const QStringList entries = in.errorlist.split('\n');
    ASSERT_EQ(entries.size(), 2);
    EXPECT_TRUE(entries[0].startsWith(QStringLiteral("Command # 3: 'INSERT INTO k VALUES (1)...'  Detail: Duplicate entry '1'")))
        << entries[0].toStdString();
    EXPECT_TRUE(entries[1].startsWith(QStringLiteral("Command # 4: 'INSERT INTO missing VALUES ('x;y')...'  Detail: Table ")))
        << entries[1].toStdString();
    EXPECT_TRUE(entries[1].contains(QStringLiteral("doesn't exist")));
    EXPECT_EQ(hexrows(*dst, QStringLiteral("k"), {QStringLiteral("id")}), QStringList({"1", "2"}));

    // A cancel asked for before the first statement runs none of them.
    ScratchDatabase other;
    ServerPtr fresh = other.connect();
    JobProgress cancelled;
    cancelled.requestCancel();
    const ImportResult stopped = importvarodump(*fresh, file, 10.11, cancelled);
    EXPECT_TRUE(stopped.cancelled);
    EXPECT_EQ(stopped.statements, 0);
    EXPECT_EQ(fresh->run(QByteArrayView("SHOW TABLES")).records->RecordCount(), 0);

    // A connection that cannot be made runs nothing and gives the connection's text.
    ServerPtr gone = MySQLCommunityServer::create();
    gone->Host = QStringLiteral("bad=host");
    const ImportResult refused = import(*gone, file);
    EXPECT_TRUE(refused.opened);
    EXPECT_FALSE(refused.connectfailure.isEmpty());
    EXPECT_EQ(refused.statements, 0);

    // A file that cannot be read runs nothing and says why.
    const ImportResult none = import(*dst, dir.filePath(QStringLiteral("missing.vdf")));
    EXPECT_FALSE(none.opened);
    EXPECT_TRUE(none.openfailure.startsWith(QStringLiteral("Could not read the file "))) << none.openfailure.toStdString();
    EXPECT_EQ(none.statements, 0);
}

TEST(DumpWriter, AWriteErrorStopsTheDumpAndLeavesNoFileThatLooksComplete) {
    ScratchDatabase from;
    from.exec(QStringLiteral("CREATE TABLE w (id INT PRIMARY KEY, v VARCHAR(200))"));
    // More rows than are ever on their way from the reading to the writing, so the reading is
    // stopped while it waits for room.
    from.exec(QStringLiteral("INSERT INTO w SELECT seq, RPAD('v', 200, 'x') FROM seq_1_to_40000"));
    ServerPtr src = dumpsession(from);
    QTemporaryDir dir;

    const DumpResult nofolder = dump(*src, dir.filePath(QStringLiteral("no/such/folder/x.vdf")), {QStringLiteral("w")}, true, true, true);
    EXPECT_TRUE(nofolder.failure.startsWith(QStringLiteral("Could not create a dump file."))) << nofolder.failure.toStdString();

    // A disk that fills up after 64 KB: the earlier file of that name stays as it was.
    const QString file = dir.filePath(QStringLiteral("full.vdf"));
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("the earlier dump\n");
    old.close();
    DumpResult full;
    {
        const varo::test::FileSizeLimit limit(64 * 1024);
        ASSERT_TRUE(limit.set());
        full = dump(*src, file, {QStringLiteral("w")}, true, true, true);
    }
    EXPECT_EQ(full.failure, QStringLiteral("Could not write the dump file (File too large). No file was saved."));
    EXPECT_EQ(readall(file), QByteArray("the earlier dump\n"));
    // Nor is the hidden file it was written in left behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({QStringLiteral("full.vdf")}));

    // A table gone since the list was made: the CREATE TABLE cannot be read.
    EXPECT_THROW(dump(*src, dir.filePath(QStringLiteral("gone.vdf")), {QStringLiteral("gone")}, true, true, true), NilObjectException);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("gone.vdf"))));
}

// A cancel while the first of two tables is dumped: its rows are written whole and the file ends
// before the second table's DROP line, so a restore over a filled copy empties no table; the
// import says the file is incomplete.
TEST(DumpWriter, ACancelledDumpRestoredOverAFilledCopyEmptiesNoTable) {
    ScratchDatabase from;
    from.exec(QStringLiteral("CREATE TABLE big (id INT PRIMARY KEY, v VARCHAR(20))"));
    from.exec(QStringLiteral("INSERT INTO big SELECT seq, 'dumped' FROM seq_1_to_5000"));
    from.exec(QStringLiteral("CREATE TABLE hz (id INT PRIMARY KEY)"));
    from.exec(QStringLiteral("INSERT INTO hz SELECT seq FROM seq_1_to_3"));
    ServerPtr src = dumpsession(from);
    // The rows of big wait for this lock, so the cancel comes while big is being dumped.
    ServerPtr locker = from.connect();
    ASSERT_TRUE(locker->run(QByteArrayView("LOCK TABLES big WRITE")).ok);
    QTemporaryDir dir;
    DumpSettings s;
    s.options.tablenames << QStringLiteral("big") << QStringLiteral("hz");
    s.options.adddrop = s.options.addcreatetable = s.options.includecontents = true;
    s.file = dir.filePath(QStringLiteral("c.vdf"));
    JobProgress p;
    DumpResult r;
    std::thread run([&] { r = writevarodump(*src, s, p); });
    for (int waited = 0; waited < 30000 && !p.status().contains(QStringLiteral("(Table 1 of 2)")); waited += 10) ::usleep(10000);
    p.requestCancel();
    ASSERT_TRUE(locker->run(QByteArrayView("UNLOCK TABLES")).ok);
    run.join();
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(r.tables, 2);
    EXPECT_EQ(r.records, 5000);
    const QByteArray text = readall(s.file);
    EXPECT_TRUE(text.endsWith("ENABLE KEYS */;\n# The dump was cancelled here: `hz` and the tables after it are not in this file.\n"))
        << text.right(300).constData();
    EXPECT_FALSE(text.contains("DROP TABLE IF EXISTS `hz`"));

    ScratchDatabase to;
    to.exec(QStringLiteral("CREATE TABLE big (id INT PRIMARY KEY, v VARCHAR(20))"));
    to.exec(QStringLiteral("INSERT INTO big VALUES (1, 'old')"));
    to.exec(QStringLiteral("CREATE TABLE hz (id INT PRIMARY KEY)"));
    to.exec(QStringLiteral("INSERT INTO hz SELECT seq FROM seq_1_to_20"));
    ServerPtr dst = to.connect();
    const ImportResult back = import(*dst, s.file);
    EXPECT_EQ(back.errors, 0) << back.errorlist.toStdString();
    EXPECT_TRUE(back.cancelleddump);
    const Outcome hz = dst->run(QByteArrayView("SELECT COUNT(*) FROM hz"));
    ASSERT_TRUE(hz.ok);
    EXPECT_EQ(hz.records->rows().cell(0, 0), QByteArrayView("20"));
    const Outcome big = dst->run(QByteArrayView("SELECT COUNT(*), MIN(v), MAX(v) FROM big"));
    ASSERT_TRUE(big.ok);
    EXPECT_EQ(big.records->rows().cell(0, 0), QByteArrayView("5000"));
    EXPECT_EQ(big.records->rows().cell(0, 1), QByteArrayView("dumped"));
    // A whole dump carries no such mark.
    JobProgress whole;
    ASSERT_TRUE(writevarodump(*src, s, whole).failure.isEmpty());
    EXPECT_FALSE(import(*dst, s.file).cancelleddump);
    EXPECT_EQ(dumpsummary(2, 1234567), QStringLiteral("Total Tables: 2\nTotal Records: ") + QLocale::system().toString(1234567));
}

// A file that begins with a UTF-8 byte-order mark, as some editors save it: the mark is no part
// of the first statement, and the character set line after it is still read.
TEST(DumpImport, AByteOrderMarkBeforeTheFirstStatementIsPassedOver) {
    ScratchDatabase to;
    ServerPtr dst = to.connect();
    ASSERT_TRUE(dst->setCharacterSet("latin1"));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bom.vdf"));
    for (const QByteArray& start : {QByteArray("CREATE TABLE"), QByteArray("# Character Set: utf8mb4\nCREATE TABLE")}) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("\xEF\xBB\xBF" + start + " b (v VARCHAR(10) CHARACTER SET utf8mb4);\nINSERT INTO b VALUES ('\xC3\xA9');\n");
        f.close();
        ASSERT_TRUE(dst->run(QByteArrayView("DROP TABLE IF EXISTS b")).ok);
        const ImportResult r = import(*dst, file);
        EXPECT_EQ(r.errors, 0) << r.errorlist.toStdString();
        EXPECT_EQ(r.statements, 2);
    }
    // Read as utf8mb4, as the file says, the two bytes are one character.
    EXPECT_EQ(hexrows(*dst, QStringLiteral("b"), {QStringLiteral("v")}), QStringList{QStringLiteral("C3A9")});
}

TEST(DumpWriter, QuotedValuesReadBackTheSameUnderEitherEscapeMode) {
    // The writer quotes millions of values; the plain-ASCII ones take a short road, which must
    // agree with the connector's for every special byte, with and without backslash escapes.
    ScratchDatabase db;
    ServerPtr s = db.connect();
    QByteArray specials;
    for (int c = 0; c < 128; ++c) specials += char(c);
    const QList<QByteArray> values = {specials, "it's \"quoted\" \\ back\\slash", QByteArray(), "\x1a\r\n\t",
                                      "caf\xc3\xa9 '\\'"};
    for (const char* mode : {"", "NO_BACKSLASH_ESCAPES"}) {
        ASSERT_TRUE(s->run(QByteArrayView(QByteArray("SET SESSION sql_mode = '") + mode + "'")).ok);
        for (const QByteArray& v : values) {
            QByteArray literal = "SELECT HEX(";
            s->appendQuotedString(literal, v);
            literal += ")";
            const Outcome o = s->run(QByteArrayView(literal));
            ASSERT_TRUE(o.ok) << o.errorText.toStdString();
            EXPECT_EQ(o.records->rows().cell(0, 0).toByteArray(), v.toHex().toUpper()) << mode;
            EXPECT_EQ(s->quoteString(QByteArrayView(v)), literal.sliced(11).chopped(1));
        }
    }
}

TEST(DumpImport, AFileCutShortInsideAStatementIsAnErrorAndItsTailDoesNotRun) {
    ScratchDatabase from;
    from.exec(QStringLiteral("CREATE TABLE r (id INT PRIMARY KEY, v VARCHAR(20))"));
    from.exec(QStringLiteral("INSERT INTO r SELECT seq, CONCAT('row', seq) FROM seq_1_to_50"));
    ServerPtr src = dumpsession(from);
    QTemporaryDir dir;
    const QString whole = dir.filePath(QStringLiteral("whole.vdf"));
    ASSERT_TRUE(dump(*src, whole, {QStringLiteral("r")}, true, true, true, 20).failure.isEmpty());
    const QByteArray bytes = readall(whole);
    // The second INSERT (rows 21 to 40) cut just after a row's ")", and inside a value.
    const qsizetype second = bytes.indexOf("INSERT INTO", bytes.indexOf("INSERT INTO") + 1);
    ASSERT_GT(second, 0);
    struct Case {
        const char* name;
        qsizetype end;
    };
    const Case cases[] = {
        {"after a row", bytes.indexOf("('25','row25')", second) + qsizetype(qstrlen("('25','row25')"))},
        {"inside a value", bytes.indexOf("'row25", second) + 4},
    };
    for (const Case& c : cases) {
        const QString cut = dir.filePath(QStringLiteral("cut.vdf"));
        QFile f(cut);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes.first(c.end));
        f.close();
        ScratchDatabase to;
        ServerPtr dst = to.connect();
        const ImportResult in = import(*dst, cut);
        EXPECT_TRUE(in.stopped) << c.name;
        EXPECT_EQ(in.errors, 1) << c.name;
        // DROP, CREATE, DISABLE KEYS and the first INSERT ran; the cut one is the fifth.
        EXPECT_TRUE(in.errorlist.startsWith(QStringLiteral("Command # 5: 'INSERT INTO `r` (`id`,`v`) VALUES ('21','row21')...'  "
                                                           "Detail: The file is incomplete: it ends inside this statement, "
                                                           "which was not run. 4 statements before it ran")))
            << c.name << ": " << in.errorlist.toStdString();
        EXPECT_EQ(dst->run(QByteArrayView("SELECT COUNT(*) FROM r")).records->rows().cell(0, 0).toByteArray(), QByteArray("20")) << c.name;
    }
}

// Only this program's own dump is known to end every statement with ";": in any other file the
// last statement runs without one, as the command-line client runs it.
TEST(DumpImport, ALastStatementWithoutItsSemicolonRunsUnlessTheFileIsADumpOfOurs) {
    const struct {
        const char* head;
        bool ours;
    } heads[] = {
        {"# zunkvashlund VaroMySQLDump\n# Host: h\n", true},
        {"# zunkvashlund VaroMySQLDump\r\n", true},
        {"\xEF\xBB\xBF# zunkvashlund VaroMySQLDump\n", true},
        {"# zunkvashlund VaroMySQLDump", true},
        {"# zunkvashlund VaroMySQLDumps\n", false},
        {"\n# zunkvashlund VaroMySQLDump\n", false},
        {"-- MariaDB dump 10.19\n", false},
        {"", false},
    };
    for (const auto& h : heads) EXPECT_EQ(dumpwrittenhere(h.head), h.ours) << h.head;

    QTemporaryDir dir;
    const auto write = [&](const QByteArray& bytes) {
        QFile f(dir.filePath(QStringLiteral("f.sql")));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return f.fileName();
    };
    const struct {
        const char* name;
        QByteArray text;
        bool runs;
    } files[] = {
        {"hand-written", "CREATE TABLE h (id INT);\nINSERT INTO h VALUES (1),(2)", true},
        {"another tool's, a comment after it", "-- MariaDB dump\nCREATE TABLE h (id INT);\nINSERT INTO h VALUES (1),(2)\n-- end\n", true},
        {"ours", "# zunkvashlund VaroMySQLDump\nCREATE TABLE h (id INT);\nINSERT INTO h VALUES (1),(2)\n", false},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        ScratchDatabase to;
        ServerPtr dst = to.connect();
        const ImportResult in = import(*dst, write(f.text));
        EXPECT_EQ(in.statements, 2);
        EXPECT_EQ(in.stopped, !f.runs);
        EXPECT_EQ(in.errors, f.runs ? 0 : 1) << in.errorlist.toStdString();
        if (!f.runs) {
            EXPECT_TRUE(in.errorlist.contains(QStringLiteral("The file is incomplete: it ends inside this statement")))
                << in.errorlist.toStdString();
        }
        EXPECT_EQ(hexrows(*dst, QStringLiteral("h"), {QStringLiteral("id")}), f.runs ? QStringList({"1", "2"}) : QStringList());
    }
}

namespace {

ServerPtr dumpThroughProxy(const varo::test::FreezingProxy& proxy, const QString& database) {
    ServerPtr db = varo::test::connectThrough(proxy, database);
    const Outcome o = preparedumpsession(*db);
    if (!o.ok) throw std::runtime_error(o.errorText.toStdString());
    return db;
}

// 40 MB of rows, far more than may be on their way when the writing fails.
constexpr qint64 kBigTableBytes = qint64(200000) * 200;

// The dump into file fails with reason, and the server stops sending the rows at once rather
// than after the whole table.
void dumpStopsWith(const QString& file, const QString& reason) {
    ScratchDatabase from;
    from.exec(QStringLiteral("CREATE TABLE big (id INT PRIMARY KEY, v VARCHAR(200))"));
    from.exec(QStringLiteral("INSERT INTO big SELECT seq, RPAD('v', 200, 'x') FROM seq_1_to_200000"));
    const varo::test::SandboxSettings s = varo::test::SandboxSettings::fromEnvironment();
    varo::test::FreezingProxy proxy(s.host, s.port);
    ServerPtr src = dumpThroughProxy(proxy, from.name());
    const DumpResult r = dump(*src, file, {QStringLiteral("big")}, true, true, true);
    EXPECT_EQ(r.failure, QStringLiteral("Could not write the dump file (%1). No file was saved.").arg(reason));
    EXPECT_LT(proxy.bytesFromServer(), kBigTableBytes / 2);
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_TRUE(src->ping());
}

} // namespace

TEST(DumpFullDisk, AFileSizeLimitGivesItsReasonAndStopsTheRows) {
    QTemporaryDir dir;
    {
        const varo::test::FileSizeLimit limit(1 << 20);
        ASSERT_TRUE(limit.set());
        dumpStopsWith(dir.filePath(QStringLiteral("big.vdf")), QStringLiteral("File too large"));
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

TEST(DumpFullDisk, AFullDiskGivesItsReasonAndStopsTheRows) {
    varo::test::SmallDisk disk;
    if (!disk.mounted()) GTEST_SKIP() << "no tmpfs could be mounted: " << disk.whyNot().toStdString();
    dumpStopsWith(disk.filePath(QStringLiteral("big.vdf")), QStringLiteral("No space left on device"));
}

// A server that dies while the rows come: the connection's own reason follows the colon.
TEST(DumpWriter, AServerKilledWhileTheRowsComeGivesTheConnectionsReason) {
    ScratchDatabase from;
    from.exec(QStringLiteral("CREATE TABLE t (id INT PRIMARY KEY, v VARCHAR(40))"));
    from.exec(QStringLiteral("INSERT INTO t SELECT seq, IF(seq = 30000, 'cut-here', 'value') FROM seq_1_to_60000"));
    const varo::test::SandboxSettings s = varo::test::SandboxSettings::fromEnvironment();
    varo::test::FreezingProxy proxy(s.host, s.port);
    ServerPtr src = dumpThroughProxy(proxy, from.name());
    proxy.killWhenServerSends("cut-here");
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("t.vdf"));
    const DumpResult r = dump(*src, file, {QStringLiteral("t")}, true, true, true);
    EXPECT_TRUE(proxy.killed());
    const QString head = QStringLiteral("Could not read the rows of the table t: ");
    EXPECT_TRUE(r.failure.startsWith(head)) << r.failure.toStdString();
    EXPECT_GT(r.failure.size(), head.size() + 5) << r.failure.toStdString();
    EXPECT_TRUE(r.failure.contains(QStringLiteral("server"), Qt::CaseInsensitive)) << r.failure.toStdString();
    EXPECT_FALSE(QFileInfo::exists(file));
}
