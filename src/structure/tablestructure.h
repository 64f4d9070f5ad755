#pragma once
// What the structure page reads of one table: its fields as rows of the field list (ten cells
// and the tags of the three check cells), each with the definition the server gives it in
// SHOW CREATE TABLE split into its clauses, its index rows and its engine.
//
// The field list shows only part of a column's definition. The clauses are what a change is
// measured against: a change rewrites the clauses of the cells that changed and keeps every other
// one as the server wrote it (character set, collation, comment, ON UPDATE, a generated column's
// expression, an expression default, an ENUM or SET list with its quotes).
#include "platform/mysqlserver.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace varo {

// The columns of a field-list row.
namespace fieldcolumn {
constexpr int Field = 0, Type = 1, Length = 2, Unsigned = 3, Zerofill = 4, Binary = 5, Null = 6, Key = 7,
              Default = 8, Extra = 9, Count = 10;
}

// One clause of a column definition, as the server wrote it.
struct DefinitionClause {
    enum Kind { Type, Charset, Collate, Null, Default, OnUpdate, AutoIncrement, Generated, Other };
    Kind kind = Other;
    QString text;
    bool operator==(const DefinitionClause&) const = default;
};
using ColumnClauses = QList<DefinitionClause>;

struct TableField {
    QString name;            // as the server names it
    QStringList cells;       // the field-list row as loaded (fieldcolumn::Count cells)
    QStringList checkTags;   // the tags of Unsigned, Zerofill and Binary: "" or "inactive"
    ColumnClauses clauses;   // its definition; empty when SHOW CREATE TABLE gave none
    // A table's column whose definition could not be read from SHOW CREATE TABLE: a change
    // built from the cells alone would drop what they do not show, so none is built.
    bool definitionUnread = false;
};

struct TableStructure {
    QList<TableField> fields;
    bool fieldsRead = false;            // SHOW COLUMNS answered
    unsigned fieldsError = 0;           // else the server's error code and text
    QString fieldsErrorText;
    QList<QStringList> indexRows;       // the index list's rows, nine cells each
    bool indexesRead = false;           // SHOW INDEX answered
    std::optional<QString> engine;      // from the table's status, when it was read
};

// The field row of one column of SHOW COLUMNS (Field, Type, Null, Key, Default, Extra); a NULL
// default is nullopt.
TableField fieldRow(const QString& name, const QString& typeText, const QString& null, const QString& key,
                    const std::optional<QString>& defaultValue, const QString& extra);

// The index row of one row of SHOW INDEX, its values by position from 1 (nullopt for NULL).
QStringList indexRow(const QList<std::optional<QString>>& values);

// The clauses of a column definition: the text after the column's name.
ColumnClauses splitColumnDefinition(const QString& definition);
QString joinClauses(const ColumnClauses& clauses);

// The column definitions of a CREATE TABLE statement, by column name, in the table's order.
QList<QPair<QString, ColumnClauses>> columnsOfCreateTable(const QString& createStatement);

// A LIKE pattern that matches name alone: its \, _ and % escaped with a backslash.
QString likePatternFor(const QString& name);

// The statements the loading sends, each naming table safely.
QByteArray showColumnsStatement(const QString& table);
QByteArray showIndexStatement(const QString& table);
QByteArray showStatusStatement(MySQLCommunityServer& db, const QString& table);
QByteArray showCreateStatement(const QString& table);

// Reads the table's structure over db: SHOW COLUMNS, SHOW INDEX, SHOW TABLE STATUS and SHOW
// CREATE TABLE. What a failed statement would have given stays empty.
TableStructure loadTableStructure(MySQLCommunityServer& db, const QString& table);

} // namespace varo
