#pragma once
// The column definition that a field-list row becomes in ALTER TABLE ... CHANGE, ADD and MODIFY,
// and the statements around it.
//
// A row of a field the table has is measured against that field as it was loaded: the clauses
// of the cells the user changed are built from the cells by the type rules, every other clause
// stays as the server wrote it, its string literals quoted again by the connection (so that they
// mean the same under NO_BACKSLASH_ESCAPES). A row with nothing to measure against (a new field)
// is built from its cells alone; a copy of a field leaves out a CHECK that names another column.
#include "structure/tablestructure.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace varo {

enum class DefinitionKind { Change, Add, Move };

// A string literal of the connection's own quoting.
using StringQuoter = std::function<QString(const QString&)>;

struct FieldDefinition {
    // A varchar without a length, a length that is no number, or a value list that is no list of
    // quoted values is refused: nothing may be sent, and refusedMessage says why.
    bool refused = false;
    QString refusedMessage;
    // Refused because the field's definition on the server is not known (TableField::definitionUnread).
    bool definitionUnread = false;
    QString text;
    // The rules emptied the row's Length or Default cell.
    bool emptiedLength = false;
    bool emptiedDefault = false;
};

inline constexpr const char* kVarcharLengthMessage = "You need to specify a length of characters for this type of field";
inline constexpr const char* kDefinitionUnreadMessage =
    "This field's definition could not be read from the server, so it cannot be changed without losing its "
    "character set, collation or comment. Refresh the table and try again.";
inline constexpr const char* kLengthMalformedMessage = "The length must be a number, or two numbers separated by a comma.";

// The number a cell text starts with, 0 when it starts with none.
int cellLeadingNumber(const QString& text);
// A Type cell that names a date or a time.
bool isDateOrTimeType(const QString& type);
// A default typed into the Default cell that the server reads as an expression, not a text.
bool isDefaultKeyword(const QString& text);

// The definition of row (fieldcolumn::Count cells). base is the field as loaded when the row
// is one of the table's, or the source of a duplicated row; null for a new field.
FieldDefinition fielddefinition(const QStringList& row, const TableField* base, DefinitionKind kind,
                                const StringQuoter& quote, bool addprimarykey = false);

// The statements, every name quoted as an identifier.
QString changeFieldStatement(const QString& table, const QString& oldName, const QString& newName, const QString& definition);
QString addFieldStatement(const QString& table, const QString& name, const QString& definition);
// Moves name to the top (after empty) or after the field named after.
QString moveFieldStatement(const QString& table, const QString& name, const QString& definition, const QString& after);
QString dropFieldStatement(const QString& table, const QString& name);

// The name of a new field: "newfield", else the first of "newfield1", "newfield2" ... that no
// name in existing has, in any letter case.
QString newFieldName(const QStringList& existing);
// The name of a field's copy: "id" gives "idCopy", "idCopy" "idCopy1", "idcopy7" "idCopy8"; one
// that taken holds, in any letter case, is derived again ("b" with "bCopy" taken gives "bCopy1").
QString duplicateFieldName(const QString& name, const QStringList& taken = {});

} // namespace varo
