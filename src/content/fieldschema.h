#pragma once
// The fields of the table shown on the content page, read with one SHOW FIELDS statement, and
// what the page sets up from them: the primary-key lists, the headings and the column widths.
// The records themselves (mysqlFieldClass, FieldSchemaClass) belong to the grid, which sits
// below this page.
#include "controls/columnclass.h"
#include "controls/fieldschema.h"
#include "platform/mysqlserver.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace varo {

// The chooser's first item: no table is chosen.
inline const QString kNoTable = QStringLiteral("Table Name");
bool isNoTable(const QString& chooserText);

// "SHOW FIELDS From " and the table as a quoted identifier.
QByteArray showFieldsStatement(const QString& table);

// The type word, length and attribute flags cut from a Type text, and the numeric and
// right-justified rules derived from the type word.
void cutFieldType(const QString& typeText, mysqlFieldClass& field);
bool isNumericType(const QString& typeWord);
bool isRightJustifiedType(const QString& typeWord);

// One field record from the six texts of a SHOW FIELDS row (a NULL read as the empty text).
mysqlFieldClass fieldFromShowFieldsRow(const QString& field, const QString& type, const QString& null,
                                       const QString& key, const QString& defaultText, const QString& extra);

// What the Extra text of SHOW FIELDS says of a field: left out of "*" (INVISIBLE), or computed
// by the server from other columns (VIRTUAL, STORED or PERSISTENT GENERATED), so never written.
bool isInvisibleField(const mysqlFieldClass& field);
bool isGeneratedField(const mysqlFieldClass& field);

// The select list that gives every field of the schema: "*", or, when the table has a field that
// "*" leaves out, every field by name in the schema's order.
QByteArray selectList(const FieldSchemaClass* schema);

// Every column gets floor(W / n) when W is greater than (n - 1) x 125, else 125.
int fieldColumnWidth(int fieldCount, int gridWidth);

// What a schema load sets up for the content page.
struct FieldSchemaLoad {
    bool ok = false;            // the statement ran (it may still have listed no field)
    QString errorText;          // the server's text when it did not
    std::shared_ptr<FieldSchemaClass> schema = std::make_shared<FieldSchemaClass>();  // the grid's new myfieldschema
    QString contentprimkeyname; // key field names joined by "," in column order
    QString contentprimcolumn;  // their 0-based columns joined by ","
    QStringList heading;        // the field names
    QString columnwidths;       // the width text once per field, joined by ","
    int columnwidth = 0;
    QStringList fieldTypes;     // the type word of each field: the row tags of the field popup
    // The grid's column records, one per field: type, numeric, right-justified, key,
    // auto-increment and width set, index and left 0.
    std::vector<std::shared_ptr<ColumnClass>> columns;

    bool hasFields() const { return schema->fieldcount > 0; }
};

// Reads the fields of `table` on db. The schema takes `table` and the connection's current
// database name. Runs on the calling thread; the connection serialises it behind a running load.
FieldSchemaLoad loadFieldSchema(const ServerPtr& db, const QString& table, int gridWidth);

} // namespace varo
