#pragma once
// The program's own table `relationships`: its row, the statement that makes it, and the
// statements that list, find and delete its rows. Plain text in, statement bytes out; every name
// goes through quoteIdentifier and every value through the connection's quoting.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

namespace varo {

// One row of `relationships`.
struct RelationshipRecord {
    qint32 serial = 0;
    QString table1;
    QString field1;
    qint16 isprimekey1 = 0;
    QString table2;
    QString field2;
    qint16 isprimekey2 = 0;
    QString description;
    QString netdown;
};

// The connection's string-literal quoting.
using QuoteValue = std::function<QByteArray(QByteArrayView)>;

// The table's name, as the program creates and finds it.
inline constexpr char kRelationshipsTable[] = "relationships";

// The CREATE TABLE statement: twelve lines joined by LF, no closing semicolon.
QString createRelationshipsTableStatement();
// A row when the current database holds the table under that very name, none otherwise.
QByteArray relationshipsTableCheckStatement(const QuoteValue& quote);
// Every relationship ordered by first table and field ("View All", in any letter case), else the
// rows in which the table named filter takes part, in the server's order. With no table chosen
// (an empty filter, right after the popup is filled) that is the rows that name an empty table.
QByteArray relationshipsListStatement(const QString& filter, const QuoteValue& quote);
// Whether filter lists every relationship.
bool isViewAll(const QString& filter);
// The one row whose serial is serial.
QByteArray selectRelationshipStatement(qint64 serial, const QuoteValue& quote);
// Deletes the row whose serial is the text serial (as the list keeps it).
QByteArray deleteRelationshipStatement(const QString& serial, const QuoteValue& quote);

// How a stored row is listed under a filter.
enum class ListedAs { Normal, Swapped, Omitted };
// Normal for "View All" and when table1 is the filter table; swapped when only table2 is; else
// left out. Names compare without regard to letter case, as the program compares text.
ListedAs listedAs(const QString& filter, const QString& table1, const QString& table2);

// The list row's cells 0 to 7, each the column it is read from and whether it shows a key mark.
struct ListCell {
    const char* column;
    bool mark;
};
std::array<ListCell, 8> listCells(bool swapped);
// "Yes" for a key column holding "1", else empty.
QString keyMark(const QString& value);
// The text a list row shows for rec.
QStringList listRow(const RelationshipRecord& rec, bool swapped);

// The key column's value for a key mark: "1" for "yes" in any letter case, else "0".
QString keyColumnValue(const QString& mark);

} // namespace varo
