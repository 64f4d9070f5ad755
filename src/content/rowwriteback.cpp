/*
 * Builds the SQL that writes grid rows back to their table and works out the key by which a
 * written row can be found again; it runs no statement itself. The select, update and delete
 * builders share keyCondition and return an empty statement when it yields nothing, so none of
 * them is ever made without a WHERE. For a new row insertChoice decides cell by cell,
 * insertRowStatement records the choices it wrote, and insertedRowKey reads that record together
 * with the server's insert id. enumValues stands apart and parses the value list of an ENUM.
 */
#include "content/rowwriteback.h"

#include "content/fieldschema.h"

#include "platform/mysqlserver.h"

#include <QRegularExpression>

namespace varo {

namespace {

const mysqlFieldClass* fieldNamed(const FieldSchemaClass* schema, const QString& name) {
    // Callers take a null field as an unknown type, and sqlLiteral then quotes the value.
    if (!schema) return nullptr;
    return schema->forColumn(schema->columnOf(name));
}

// Compared as a whole word, unlike isNumericType. The answer decides whether an emptied cell of a
// required field is written as an empty string; for a type not listed, such as int or enum, the
// column is left out.
bool isTextType(const QString& typeWord) {
    static const QStringList types = {
        QStringLiteral("char"),     QStringLiteral("varchar"),    QStringLiteral("tinytext"),
        QStringLiteral("text"),     QStringLiteral("mediumtext"), QStringLiteral("longtext"),
        QStringLiteral("binary"),   QStringLiteral("varbinary"),  QStringLiteral("tinyblob"),
        QStringLiteral("blob"),     QStringLiteral("mediumblob"), QStringLiteral("longblob"),
    };
    return types.contains(typeWord.trimmed(), Qt::CaseInsensitive);
}

bool isAutoIncrement(const mysqlFieldClass* field) {
    // The flag is set only when the Extra text is exactly auto_increment; the second test also
    // finds the word among other attributes.
    return field && (field->isautoincrement || field->extra.contains(QLatin1StringView("auto_increment"), Qt::CaseInsensitive));
}

bool isBitType(const QString& typeWord) { return typeWord.trimmed().compare(QLatin1StringView("bit"), Qt::CaseInsensitive) == 0; }

bool isNull(const QString& text) { return text.compare(QLatin1StringView("NULL"), Qt::CaseInsensitive) == 0; }

} // namespace

QStringList keyNames(const QString& contentprimkeyname) {
    // Splitting an empty text would give a list with one empty name, which would pass for a key.
    if (contentprimkeyname.isEmpty()) return {};
    return contentprimkeyname.split(QLatin1Char(','));
}

std::vector<int> keyColumns(const QString& contentprimcolumn) {
    std::vector<int> columns;
    if (contentprimcolumn.isEmpty()) return columns;
    for (const QString& item : contentprimcolumn.split(QLatin1Char(','))) {
        bool ok = false;
        const int c = item.trimmed().toInt(&ok);
        // An item that is no number becomes -1 instead of being dropped, so the columns stay in
        // step with keyNames: "0,x,2" gives 0, -1, 2.
        columns.push_back(ok ? c : -1);
    }
    return columns;
}

// Tells whether the whole text is a decimal number: -1.5e3, .5 and 5. pass, while an empty text, a
// lone point, 1e, 0x10 and a number with a blank beside it do not. sqlLiteral puts an accepted
// text into the statement without quotes, so whatever is let through here becomes part of the SQL
// as it stands.
bool isPlainNumber(QByteArrayView text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    if (i < n && (text[i] == '-' || text[i] == '+')) ++i;
    qsizetype digits = 0;
    while (i < n && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
    }
    // Digits on either side of the point count together, so one side may be empty but not both.
    if (digits == 0) return false;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '-' || text[i] == '+')) ++i;
        qsizetype exponent = 0;
        while (i < n && text[i] >= '0' && text[i] <= '9') ++i, ++exponent;
        if (exponent == 0) return false;
    }
    return i == n;
}

QByteArray sqlLiteral(const QuoteString& quote, const CellValue& value, const mysqlFieldClass* field) {
    if (!value) return QByteArrayLiteral("NULL");
    // Both tests are needed: digits in a text field stay quoted, and so does a text in a numeric
    // field that is no number, which leaves the verdict to the server.
    if (field && field->isnumeric && isPlainNumber(*value)) return *value;
    return quote(*value, value.charset);
}

// Writes each byte as eight digits, highest bit first and in the order of the bytes: the single
// byte 5 gives b'00000101'. The reserve counts the b, the two quotes and the digits.
QByteArray bitLiteral(QByteArrayView bytes) {
    QByteArray literal = "b'";
    literal.reserve(3 + bytes.size() * 8);
    for (char c : bytes)
        for (int bit = 7; bit >= 0; --bit) literal += (quint8(c) >> bit) & 1 ? '1' : '0';
    return literal + '\'';
}

QByteArray keyCondition(const QuoteString& quote, const RowKey& key, const FieldSchemaClass* schema) {
    // An incomplete key must not narrow to the parts that are there, since the condition could
    // then match other rows.
    if (!key.complete()) return {};
    QByteArray condition;
    for (qsizetype i = 0; i < key.names.size(); ++i) {
        if (i > 0) condition += " AND ";
        condition += quoteIdentifier(key.names[i]);
        const CellValue& value = key.values[size_t(i)];
        const mysqlFieldClass* field = fieldNamed(schema, key.names[i]);
        // In SQL a comparison with = NULL is true for no row, so a NULL needs its own form. A key
        // of id 7 and a NULL code gives id = 7 AND code IS NULL, with the names quoted. A bit
        // field holds raw bytes, which are written as bit digits.
        if (!value) condition += " IS NULL";
        else if (field && isBitType(field->type)) condition += " = " + bitLiteral(*value);
        else condition += " = " + sqlLiteral(quote, value, field);
    }
    return condition;
}

QByteArray selectRowStatement(const QuoteString& quote, const QString& table, const RowKey& key,
                              const FieldSchemaClass* schema) {
    const QByteArray condition = keyCondition(quote, key, schema);
    if (condition.isEmpty()) return {};
    return "SELECT " + selectList(schema) + " FROM " + quoteIdentifier(table) + " WHERE " + condition + " LIMIT 1";
}

QByteArray updateRowStatement(const QuoteString& quote, const QString& table, const std::vector<ColumnChange>& changes,
                              const RowKey& key, const FieldSchemaClass* schema) {
    // The row is looked up by the key passed in, even when changes also writes a key column;
    // keyAfterUpdate gives the key that finds it afterwards.
    const QByteArray condition = keyCondition(quote, key, schema);
    // Without changes the SET list would be empty, which is no valid SQL.
    if (condition.isEmpty() || changes.empty()) return {};
    QByteArray sql = "UPDATE " + quoteIdentifier(table) + " SET ";
    bool first = true;
    for (const ColumnChange& change : changes) {
        if (!first) sql += ", ";
        first = false;
        sql += quoteIdentifier(change.name) + " = " + sqlLiteral(quote, change.value, fieldNamed(schema, change.name));
    }
    return sql + " WHERE " + condition + " LIMIT 1";
}

// Carries the written values over into the key: a row with id 7 whose id was changed to 9 is found
// by 9 from then on. The values are those sent, not read back from the server. When a column
// occurs twice in changes, the last one counts.
RowKey keyAfterUpdate(const RowKey& key, const std::vector<ColumnChange>& changes) {
    RowKey after = key;
    for (qsizetype i = 0; i < after.names.size() && size_t(i) < after.values.size(); ++i)
        for (const ColumnChange& change : changes)
            if (change.name.compare(after.names[i], Qt::CaseInsensitive) == 0) after.values[size_t(i)] = change.value;
    return after;
}

QByteArray deleteRowStatement(const QuoteString& quote, const QString& table, const RowKey& key,
                              const FieldSchemaClass* schema) {
    const QByteArray condition = keyCondition(quote, key, schema);
    if (condition.isEmpty()) return {};
    // The LIMIT keeps the loss to one row should the condition match several.
    return "DELETE FROM " + quoteIdentifier(table) + " WHERE " + condition + " LIMIT 1";
}

// ---- A new row ----------------------------------------------------------------------------------

bool isTemporalType(const QString& typeWord) {
    static const QStringList types = {QStringLiteral("date"), QStringLiteral("datetime"), QStringLiteral("timestamp"),
                                      QStringLiteral("time"), QStringLiteral("year")};
    return types.contains(typeWord.trimmed(), Qt::CaseInsensitive);
}

// Accepts one function call and nothing around it: NOW(), now(6) and a bare CURRENT_TIMESTAMP
// pass, while NOW, NOW(7) and NOW() + 1 do not. insertRowStatement sends an accepted text
// unquoted, so a wider pattern would widen what reaches the server as SQL.
bool isTemporalFunction(const QString& text) {
    static const QRegularExpression pattern(
        QStringLiteral("^(CURRENT_DATE|CURRENT_TIME|CURRENT_TIMESTAMP|LOCALTIME|LOCALTIMESTAMP|NOW|CURDATE|CURTIME|"
                       "SYSDATE|UTC_DATE|UTC_TIME|UTC_TIMESTAMP)(\\(\\s*[0-6]?\\s*\\))?$"),
        QRegularExpression::CaseInsensitiveOption);
    // NOW, CURDATE, CURTIME, SYSDATE and the UTC ones are functions only with their parentheses.
    static const QRegularExpression bareKeyword(
        QStringLiteral("^(CURRENT_DATE|CURRENT_TIME|CURRENT_TIMESTAMP|LOCALTIME|LOCALTIMESTAMP)$"),
        QRegularExpression::CaseInsensitiveOption);
    if (!pattern.match(text).hasMatch()) return false;
    return text.contains(QLatin1Char('(')) || bareKeyword.match(text).hasMatch();
}

// Decides how a cell of a new row enters the INSERT; Omit leaves the column to the server. The
// order of the tests matters, as each one relies on the cases before it having been dealt with.
InsertChoice insertChoice(const NewRowCell& cell) {
    const mysqlFieldClass* field = cell.field;
    // The server computes it, and refuses any value for it in strict mode.
    if (field && isGeneratedField(*field)) return InsertChoice::Omit;
    const bool autoIncrement = isAutoIncrement(field);
    if (!cell.typed) {
        if (autoIncrement) return InsertChoice::Omit;  // a copied row's number would clash
        // A NULL that was not typed is written out and not omitted, so that the column's default
        // does not take its place.
        return cell.bytes ? InsertChoice::Value : InsertChoice::Null;
    }
    const QString& text = cell.text;
    if (autoIncrement) {
        // An empty cell, the word NULL and an unchanged default all ask for the next number; a
        // typed 12 is sent as 12.
        if (text.isEmpty() || isNull(text) || (field && text == field->defaultvalue)) return InsertChoice::Omit;
        return InsertChoice::Value;
    }
    // Leaving the column out makes the server apply its default itself, so a default that is an
    // expression is evaluated and not stored as text. In a field whose default is recorded as
    // NULL, a typed NULL ends here as well, with the same result.
    if (field && !text.isEmpty() && text == field->defaultvalue) return InsertChoice::Omit;
    if (text.isEmpty()) {
        // A required text field without a default gets the empty string, because a server in
        // strict mode refuses a row that leaves such a column out.
        if (field && !field->canbenull && field->defaultvalue.isEmpty() && isTextType(field->type))
            return InsertChoice::Value;
        return InsertChoice::Omit;
    }
    if (isNull(text)) return InsertChoice::Null;
    // In a date or time field NOW() is sent as a call; in a varchar field the same five characters
    // are stored as typed.
    if (field && isTemporalType(field->type) && isTemporalFunction(text)) return InsertChoice::Expression;
    return InsertChoice::Value;
}

InsertStatement insertRowStatement(const QuoteString& quote, const QString& table, const std::vector<NewRowCell>& cells) {
    InsertStatement out;
    QByteArray names;
    QByteArray values;
    for (const NewRowCell& cell : cells) {
        const InsertChoice choice = insertChoice(cell);
        if (choice == InsertChoice::Omit) continue;
        QByteArray literal;
        CellValue written;
        switch (choice) {
        case InsertChoice::Null: literal = "NULL"; break;
        case InsertChoice::Expression:
            // Checked by isTemporalFunction: letters, an underscore, parentheses and a digit.
            literal = cell.text.toLatin1();
            written = literal;
            break;
        case InsertChoice::Value:
            // The bytes are sent, not cell.text, so for a typed cell they must already hold the
            // text in the encoding to write. A cell without bytes is written as an empty string,
            // as for an emptied required text field.
            written = cell.bytes ? cell.bytes : CellValue(QByteArray());
            literal = sqlLiteral(quote, written, cell.field);
            break;
        case InsertChoice::Omit: break;
        }
        if (!names.isEmpty()) {
            names += ',';
            values += ',';
        }
        names += quoteIdentifier(cell.name);
        values += literal;
        // An omitted column gets no entry, which is how insertedRowKey sees that the server chose
        // its value.
        out.written.push_back({cell.name, choice, written});
    }
    // When every cell is omitted both lists are empty, and MySQL takes "() VALUES ()" as a row
    // made of defaults.
    out.sql = "INSERT INTO " + quoteIdentifier(table) + " \n(" + names + ") VALUES (" + values + ")";
    return out;
}

// Gives the key of the row just inserted, or nothing when some part of it is known only to the
// server. With the key id, lang, an omitted auto-increment id, the value en and an insert id of
// 42, the result is id 42 and lang en. A key column filled by NOW() gives no key.
std::optional<RowKey> insertedRowKey(const QStringList& keyNames, const InsertStatement& insert,
                                     const FieldSchemaClass* schema, quint64 insertId) {
    auto writtenAs = [&](const QString& name) -> const InsertStatement::Written* {
        for (const auto& w : insert.written)
            if (w.name.compare(name, Qt::CaseInsensitive) == 0) return &w;
        return nullptr;
    };
    RowKey key;
    if (keyNames.isEmpty()) {
        // Without a primary key the auto-increment field can still name the row, but only if the
        // server reported a number for it.
        if (!schema || insertId == 0) return std::nullopt;
        for (size_t i = 1; i < schema->idxfield.size(); ++i) {
            if (!isAutoIncrement(&schema->idxfield[i])) continue;
            key.names << schema->idxfield[i].name;
            key.values.push_back(QByteArray::number(insertId));
            return key;
        }
        return std::nullopt;
    }
    for (const QString& name : keyNames) {
        const mysqlFieldClass* field = fieldNamed(schema, name);
        const InsertStatement::Written* w = writtenAs(name);
        CellValue value;
        // A written value comes before the insert id, so a number typed into an auto-increment
        // field is the one used.
        if (w && w->choice == InsertChoice::Value) value = w->value;
        else if (w && w->choice == InsertChoice::Null) value = std::nullopt;
        else if (isAutoIncrement(field) && insertId != 0) value = QByteArray::number(insertId);
        else return std::nullopt;  // the server chose it
        key.names << name;
        key.values.push_back(value);
    }
    return key;
}

// ---- ENUM values -------------------------------------------------------------------------------

std::optional<QStringList> enumValues(const QString& typeOrList) {
    QStringView text(typeOrList);
    text = text.trimmed();
    bool typeForm = false;
    if (!text.startsWith(u'\'')) {
        const qsizetype open = text.indexOf(u'(');
        if (open < 0) return std::nullopt;
        text = text.mid(open + 1);
        typeForm = true;
    }
    QStringList values;
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto skipBlanks = [&] {
        while (i < n && text[i].isSpace()) ++i;
    };
    for (;;) {
        skipBlanks();
        if (i >= n || text[i] != u'\'') return std::nullopt;
        ++i;
        QString value;
        bool closed = false;
        while (i < n) {
            const QChar c = text[i];
            if (c == u'\'') {
                // A doubled quote stands for one within the value, so 'it''s' gives it's. This has
                // to be tested before the quote is taken as the closing one.
                if (i + 1 < n && text[i + 1] == u'\'') {
                    value += u'\'';
                    i += 2;
                    continue;
                }
                ++i;
                closed = true;
                break;
            }
            // The character after a backslash is taken as it is: an escaped quote does not close
            // the value, and a backslash followed by n gives the letter n, not a line break.
            if (c == u'\\' && i + 1 < n) {
                value += text[i + 1];
                i += 2;
                continue;
            }
            value += c;
            ++i;
        }
        if (!closed) return std::nullopt;
        values << value;
        skipBlanks();
        // After a comma the loop starts over and demands another quoted value.
        if (i < n && text[i] == u',') {
            ++i;
            continue;
        }
        if (typeForm) {
            if (i >= n || text[i] != u')') return std::nullopt;
            ++i;
            skipBlanks();
        }
        return i == n ? std::optional<QStringList>(values) : std::nullopt;
    }
}

} // namespace varo
