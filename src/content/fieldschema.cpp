/*
 * Turns the rows of SHOW FIELDS into field records and derives from them the key lists, headings,
 * widths and column records of a grid. loadFieldSchema drives the work: each row goes through
 * fieldFromShowFieldsRow, which has cutFieldType split the type text, and a second pass sets the
 * widths once the number of fields is known. The walks over idxfield begin at 1, so the first
 * field is expected there and element 0 is no field.
 */
#include "content/fieldschema.h"

#include <QRegularExpression>

namespace varo {

bool isNoTable(const QString& chooserText) {
    // An empty chooser (a database without tables, or one not listed yet) names no table either.
    return chooserText.isEmpty() || chooserText.compare(kNoTable, Qt::CaseInsensitive) == 0;
}

QByteArray showFieldsStatement(const QString& table) {
    return "SHOW FIELDS From " + quoteIdentifier(table);
}

namespace {

// Removes the first occurrence of word (letter case ignored) and tells whether there was one.
bool takeWord(QString& text, QLatin1StringView word) {
    const qsizetype at = text.indexOf(word, 0, Qt::CaseInsensitive);
    if (at < 0) return false;
    text.remove(at, word.size());
    return true;
}

} // namespace

void cutFieldType(const QString& typeText, mysqlFieldClass& field) {
    const qsizetype open = typeText.indexOf(u'(');
    QString word;
    if (open >= 0) {
        // The attribute words are looked for only without "(": int(10) unsigned keeps them false.
        word = typeText.left(open);
        // The first closing parenthesis ends the length, and what follows it is dropped:
        // decimal(10,2) unsigned gives the type decimal and the length 10,2. Without a closing
        // parenthesis the whole rest becomes the length.
        const qsizetype close = typeText.indexOf(u')', open + 1);
        field.length = close < 0 ? typeText.mid(open + 1) : typeText.mid(open + 1, close - open - 1);
    } else {
        // Each attribute word is cut out of a copy, so that only the type word is left: "int
        // unsigned zerofill" shrinks to "int" and some blanks, which the trim takes off.
        QString rest = typeText;
        field.isunsigned = takeWord(rest, QLatin1StringView("unsigned"));
        field.iszerofill = takeWord(rest, QLatin1StringView("zerofill"));
        field.isbinary = takeWord(rest, QLatin1StringView("binary"));
        word = rest.trimmed();
        field.length.clear();
    }
    field.type = word;
    field.isnumeric = isNumericType(word);
    field.rjustified = field.isnumeric && isRightJustifiedType(word);
}

// A plain substring test of the type word in the list, as the grid has always done it: int,
// bigint, decimal, double ... are numeric; bit, year, enum, date and the text types are not.
bool isNumericType(const QString& typeWord) {
    static const QString list = QStringLiteral("tinyintsmallintmediumintintegerbigintrealfloatdoubledecimalnumeric");
    return !typeWord.isEmpty() && list.contains(typeWord, Qt::CaseInsensitive);
}

bool isRightJustifiedType(const QString& typeWord) {
    // Found as a substring like the numeric types, but in a shorter list: double and int are
    // numeric yet not right-justified.
    static const QString list = QStringLiteral("realdecimalnumeric");
    return !typeWord.isEmpty() && list.contains(typeWord, Qt::CaseInsensitive);
}

mysqlFieldClass fieldFromShowFieldsRow(const QString& field, const QString& type, const QString& null,
                                       const QString& key, const QString& defaultText, const QString& extra) {
    mysqlFieldClass f;
    f.name = field;
    cutFieldType(type, f);
    f.canbenull = null.compare(QLatin1StringView("YES"), Qt::CaseInsensitive) == 0;
    f.isprimary = key.contains(QLatin1StringView("PRI"), Qt::CaseInsensitive);
    // A NULL default arrives here as empty text, so a field that can be NULL records the word NULL
    // instead. insertChoice compares a typed text with this value to decide whether the column can
    // be left to the server.
    f.defaultvalue = (f.canbenull && defaultText.isEmpty()) ? QStringLiteral("NULL") : defaultText;
    f.extra = extra;
    f.isautoincrement = extra.compare(QLatin1StringView("auto_increment"), Qt::CaseInsensitive) == 0;
    return f;
}

namespace {

// The Extra text is a comma list of attributes ("VIRTUAL GENERATED, INVISIBLE"); a word is
// matched whole, so MySQL's DEFAULT_GENERATED (an expression default) is not a generated column.
bool extraHas(const QString& extra, const QRegularExpression& pattern) { return pattern.match(extra).hasMatch(); }

} // namespace

bool isInvisibleField(const mysqlFieldClass& field) {
    static const QRegularExpression pattern(QStringLiteral("\\bINVISIBLE\\b"), QRegularExpression::CaseInsensitiveOption);
    return extraHas(field.extra, pattern);
}

bool isGeneratedField(const mysqlFieldClass& field) {
    static const QRegularExpression pattern(QStringLiteral("\\b(VIRTUAL|STORED|PERSISTENT)\\s+GENERATED\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    return extraHas(field.extra, pattern);
}

QByteArray selectList(const FieldSchemaClass* schema) {
    // Without a schema nothing is known of hidden fields, so the star has to do.
    if (!schema) return QByteArrayLiteral("*");
    bool hidden = false;
    for (size_t i = 1; i < schema->idxfield.size() && !hidden; ++i) hidden = isInvisibleField(schema->idxfield[i]);
    if (!hidden) return QByteArrayLiteral("*");
    QByteArray list;
    // Naming the fields in schema order keeps the result's columns in step with the key columns
    // and column records, which are numbered by the same order.
    for (size_t i = 1; i < schema->idxfield.size(); ++i) {
        if (!list.isEmpty()) list += ',';
        list += quoteIdentifier(schema->idxfield[i].name);
    }
    return list;
}

int fieldColumnWidth(int fieldCount, int gridWidth) {
    // Also keeps the division below from meeting a zero.
    if (fieldCount <= 0) return 125;
    // With 5 fields a grid of 700 gives 140 each, and a grid of 450 gives 125 each, wider together
    // than the grid. The test counts one column less than there are, so a grid of 510 gives 102.
    return gridWidth > (fieldCount - 1) * 125 ? gridWidth / fieldCount : 125;
}

FieldSchemaLoad loadFieldSchema(const ServerPtr& db, const QString& table, int gridWidth) {
    FieldSchemaLoad load;
    // Set before the checks, so that a failed load also hands back a schema that names its table.
    load.schema->database = db;
    load.schema->databasename = db ? db->DatabaseName : QString();
    load.schema->table = table;
    if (!db) {
        load.errorText = QStringLiteral("Not connected to a server");
        return load;
    }
    Outcome o = db->run(QByteArrayView(showFieldsStatement(table)));
    // A statement that ran but gave no result set ends here too, with ok still false.
    if (!o.ok || !o.records) {
        load.errorText = o.errorText;
        return load;
    }
    load.ok = true;
    const RowStore& rows = o.records->rows();
    auto text = [&](qsizetype r, int c) {
        // A column the result does not have reads as empty text, so a shorter row still makes a
        // field record.
        return c < rows.fieldCount() ? QString::fromUtf8(rows.cell(r, c)) : QString();
    };
    QStringList keyNames, keyColumns;
    for (qsizetype r = 0; r < rows.rowCount(); ++r) {
        mysqlFieldClass f = fieldFromShowFieldsRow(text(r, 0), text(r, 1), text(r, 2), text(r, 3), text(r, 4), text(r, 5));
        if (f.isprimary) {
            keyNames << f.name;
            // The 0-based row number doubles as the grid column. A key over the first and third
            // field gives "0,2", while the same fields are looked up in idxfield at 1 and 3.
            keyColumns << QString::number(r);
        }
        load.heading << f.name;
        load.fieldTypes << f.type;
        // The record is moved away here, so the lines that read f have to stay above this one.
        load.schema->idxfield.push_back(std::move(f));
    }
    load.schema->fieldcount = qint32(rows.rowCount());
    load.contentprimkeyname = keyNames.join(u',');
    load.contentprimcolumn = keyColumns.join(u',');
    load.columnwidth = fieldColumnWidth(load.schema->fieldcount, gridWidth);
    QStringList widths;
    for (size_t i = 1; i < load.schema->idxfield.size(); ++i) {
        mysqlFieldClass& f = load.schema->idxfield[i];
        f.width = load.columnwidth;
        widths << QString::number(load.columnwidth);
        auto column = std::make_shared<ColumnClass>();
        column->type = f.type;
        column->isnumeric = f.isnumeric;
        column->rjustified = f.rjustified;
        column->isprimarykey = f.isprimary;
        column->isautoincrement = f.isautoincrement;
        column->widthactual = load.columnwidth;
        load.columns.push_back(std::move(column));
    }
    load.columnwidths = widths.join(u',');
    return load;
}

} // namespace varo
