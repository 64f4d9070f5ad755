/*
 * Builds the SQL text for the table `relationships` and turns its records into the cells of the
 * relationships list. The statement builders return bytes for the caller to run, and the filter
 * text steers two steps that have to agree: relationshipsListStatement picks the rows, then
 * listedAs tells which way round a row is shown. That choice goes to listRow, which walks the
 * order given by listCells, so the order of the cells is settled in one place. No state is kept
 * between calls.
 */
#include "relationships/relationshipstable.h"

#include "platform/mysqlserver.h"

namespace varo {

namespace {

QByteArray id(const char* name) { return quoteIdentifier(QByteArrayView(name)); }

bool sameText(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

} // namespace

QString createRelationshipsTableStatement() {
    // Kept in the form the table has always had, so every database's table is the same one;
    // ENGINE= (not TYPE=) is what today's servers take.
    static const QStringList lines{
        QStringLiteral("CREATE TABLE `relationships` ("),
        QStringLiteral("`serial` int(11) NOT NULL auto_increment,"),
        QStringLiteral("`table1` varchar(48) NOT NULL default '',"),
        QStringLiteral("`field1` varchar(48) NOT NULL default '',"),
        QStringLiteral("`isprimekey1` tinyint(6) NOT NULL default '0',"),
        QStringLiteral("`table2` varchar(48) NOT NULL default '',"),
        QStringLiteral("`field2` varchar(48) NOT NULL default '',"),
        QStringLiteral("`isprimekey2` tinyint(6) NOT NULL default '0',"),
        QStringLiteral("`description` tinytext NOT NULL,"),
        QStringLiteral("`netdown` tinytext NOT NULL,"),
        QStringLiteral("PRIMARY KEY  (`serial`)"),
        QStringLiteral(") ENGINE=MyISAM"),
    };
    return lines.join(QLatin1Char('\n'));
}

QByteArray relationshipsTableCheckStatement(const QuoteValue& quote) {
    // Looked up by name in the catalogue rather than with SHOW TABLES LIKE, which reads the name
    // of every table of the database (a tenth of a second in one of 50,000 tables, at every
    // switch of database); the second comparison keeps letter case apart, as table names are.
    const QByteArray name = quote(QByteArrayView(kRelationshipsTable));
    // With no database selected DATABASE() is NULL, the comparison matches nothing, and the answer
    // is no row rather than an error.
    return "SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = " + name +
           " AND BINARY TABLE_NAME = " + name;
}

bool isViewAll(const QString& filter) { return sameText(filter, QStringLiteral("View All")); }

QByteArray relationshipsListStatement(const QString& filter, const QuoteValue& quote) {
    QByteArray sql = "SELECT * FROM " + id(kRelationshipsTable);
    if (isViewAll(filter)) return sql + " ORDER BY " + id("table1") + ", " + id("field1");
    const QByteArray value = quote(QByteArrayView(filter.toUtf8()));
    // One OR, so a relationship of a table with itself comes back once, not twice.
    return sql + " WHERE " + id("table1") + " = " + value + " OR " + id("table2") + " = " + value;
}

QByteArray selectRelationshipStatement(qint64 serial, const QuoteValue& quote) {
    // The number goes through the quoting too: serial 12 is sent as a string literal, which the
    // server converts to compare it with the int column.
    return "SELECT * FROM " + id(kRelationshipsTable) + " WHERE " + id("serial") + " = " +
           quote(QByteArrayView(QByteArray::number(serial)));
}

QByteArray deleteRelationshipStatement(const QString& serial, const QuoteValue& quote) {
    return "DELETE FROM " + id(kRelationshipsTable) + " WHERE " + id("serial") + " = " +
           quote(QByteArrayView(serial.toUtf8()));
}

// The order of the tests matters: a table related to itself matches both names and stays Normal.
// With the filter "orders", a row from customers to orders is Swapped.
ListedAs listedAs(const QString& filter, const QString& table1, const QString& table2) {
    if (isViewAll(filter) || sameText(table1, filter)) return ListedAs::Normal;
    if (sameText(table2, filter)) return ListedAs::Swapped;
    // Reached when neither name equals the filter here, as when the server's collation matched
    // more loosely than a comparison that ignores only letter case.
    return ListedAs::Omitted;
}

// Swapping exchanges cells 0 to 2 with cells 3 to 5, so the filter's table comes first.
// Description stays in cell 6 and serial in cell 7 either way; the editor reads the cells by these
// numbers.
std::array<ListCell, 8> listCells(bool swapped) {
    if (swapped)
        return {{{"table2", false}, {"field2", false}, {"isprimekey2", true}, {"table1", false},
                 {"field1", false}, {"isprimekey1", true}, {"description", false}, {"serial", false}}};
    return {{{"table1", false}, {"field1", false}, {"isprimekey1", true}, {"table2", false},
             {"field2", false}, {"isprimekey2", true}, {"description", false}, {"serial", false}}};
}

QString keyMark(const QString& value) { return value == QLatin1String("1") ? QStringLiteral("Yes") : QString(); }

QStringList listRow(const RelationshipRecord& rec, bool swapped) {
    auto value = [&rec](const char* column) -> QString {
        const QByteArrayView c(column);
        if (c == "table1") return rec.table1;
        if (c == "field1") return rec.field1;
        if (c == "isprimekey1") return QString::number(rec.isprimekey1);
        if (c == "table2") return rec.table2;
        if (c == "field2") return rec.field2;
        if (c == "isprimekey2") return QString::number(rec.isprimekey2);
        if (c == "description") return rec.description;
        // Any name not tested above reads as the serial, so a column added to listCells needs its
        // own test here.
        return QString::number(rec.serial);
    };
    QStringList cells;
    for (const ListCell& cell : listCells(swapped)) {
        const QString v = value(cell.column);
        // A stored 1 becomes the text "1" and then "Yes"; a stored 0 shows an empty cell.
        cells << (cell.mark ? keyMark(v) : v);
    }
    return cells;
}

// The way back from keyMark: "Yes" gives "1", while both the editor's "No" and the list's empty
// cell give "0".
QString keyColumnValue(const QString& mark) {
    return sameText(mark, QStringLiteral("yes")) ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace varo
