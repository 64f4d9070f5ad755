/*
 * Reads one table's structure with SHOW statements and shapes it into rows of display text plus
 * the clauses of each column's definition. loadTableStructure drives it: columns go through
 * fieldRow, indexes through indexRow, and the CREATE TABLE text through columnsOfCreateTable and
 * splitColumnDefinition, whose result is joined to the fields by name. The text scanners track
 * quotes and parenthesis depth alike, so commas, blanks and parentheses inside a literal or a name
 * never split anything. A part that cannot be read does not stop the later index and status
 * queries, but the CREATE TABLE text is asked for only once the columns were read.
 */
#include "structure/tablestructure.h"

namespace varo {

namespace {

// Tag in checkTags for an attribute the column's type cannot carry; an empty tag marks one that it
// can.
const QString kInactive = QStringLiteral("inactive");

// True when word is a piece of the run-together type names: "int" is found within "tinyint",
// "text" within "tinytext". The empty word is ruled out first because every string contains it.
bool occursIn(const QString& word, QLatin1StringView runTogether) {
    return !word.isEmpty() && QString(runTogether).contains(word, Qt::CaseInsensitive);
}

// Where the value list of "enum(...)" or "set(...)" that opens at open ends: the parenthesis
// that closes it outside the quoted values, so a value holding ")" or "," stays whole.
qsizetype closingParenthesis(const QString& text, qsizetype open) {
    // The parenthesis at open is counted too, so depth goes to 1 at once and the match is the one
    // that brings it back to 0. For "enum('a)','b')" the ")" after a is skipped as quoted and the
    // last one is returned; an unclosed list gives -1.
    int depth = 0;
    QChar quote;
    for (qsizetype i = open; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!quote.isNull()) {
            // Inside backquotes only a doubled backquote escapes: `a\` is a name ending in a backslash.
            if (c == u'\\' && quote != u'`') ++i;
            else if (c == quote) {
                // A doubled quote is one quote character of the value: step over its second half
                // and stay inside.
                if (i + 1 < text.size() && text.at(i + 1) == quote) ++i;
                else quote = QChar();
            }
            continue;
        }
        if (c == u'\'' || c == u'"' || c == u'`') quote = c;
        else if (c == u'(') ++depth;
        else if (c == u')' && --depth == 0) return i;
    }
    return -1;
}

void removeFirst(QString& text, QLatin1StringView word) {
    const qsizetype at = text.indexOf(word, 0, Qt::CaseInsensitive);
    if (at >= 0) text.remove(at, word.size());
}

// Splits text at blanks outside quotes and parentheses: "int(11)", "enum('a b','c')",
// "current_timestamp()" and "_utf8mb4'x'" are one unit each.
QStringList units(const QString& text) {
    // Quotes and parentheses stay in the units, so joining them with single blanks gives the
    // definition back except for the width of the gaps. "int(11) DEFAULT 'a b'" gives "int(11)",
    // "DEFAULT" and "'a b'".
    QStringList out;
    QString current;
    int depth = 0;
    QChar quote;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!quote.isNull()) {
            current += c;
            // The escaped character is taken together with its backslash, or the quote in 'it\'s'
            // would end the literal early.
            if (c == u'\\' && quote != u'`' && i + 1 < text.size()) current += text.at(++i);
            else if (c == quote) {
                if (i + 1 < text.size() && text.at(i + 1) == quote) current += text.at(++i);
                else quote = QChar();
            }
            continue;
        }
        if (c == u'\'' || c == u'"' || c == u'`') {
            quote = c;
            current += c;
        } else if (c == u'(') {
            ++depth;
            current += c;
        } else if (c == u')') {
            --depth;
            current += c;
        } else if (c.isSpace() && depth <= 0) {
            if (!current.isEmpty()) out << current;
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.isEmpty()) out << current;
    return out;
}

bool is(const QString& unit, QLatin1StringView word) { return unit.compare(word, Qt::CaseInsensitive) == 0; }

// Splits the body of CREATE TABLE (...) at its commas outside quotes and parentheses.
QStringList topLevelItems(const QString& body) {
    QStringList out;
    QString current;
    int depth = 0;
    QChar quote;
    for (qsizetype i = 0; i < body.size(); ++i) {
        const QChar c = body.at(i);
        if (!quote.isNull()) {
            current += c;
            if (c == u'\\' && quote != u'`' && i + 1 < body.size()) current += body.at(++i);
            else if (c == quote) {
                if (i + 1 < body.size() && body.at(i + 1) == quote) current += body.at(++i);
                else quote = QChar();
            }
            continue;
        }
        if (c == u'\'' || c == u'"' || c == u'`') quote = c;
        else if (c == u'(') ++depth;
        else if (c == u')') --depth;
        // The comma in "decimal(10,2)" is met at depth 1 and stays in its item; only those at
        // depth 0 separate definitions.
        if (c == u',' && depth == 0) {
            out << current.trimmed();
            current.clear();
            continue;
        }
        current += c;
    }
    if (!current.trimmed().isEmpty()) out << current.trimmed();
    return out;
}

} // namespace

TableField fieldRow(const QString& name, const QString& typeText, const QString& null, const QString& key,
                    const std::optional<QString>& defaultValue, const QString& extra) {
    using namespace fieldcolumn;
    TableField f;
    f.name = name;
    QStringList& c = f.cells;
    // Fill every column first: the cells are then assigned by index, and those that do not apply
    // to the type stay empty.
    for (int i = 0; i < Count; ++i) c << QString();
    c[Field] = name;
    const QString& T = typeText;
    QString typeName;
    const qsizetype p = T.indexOf(u'(');
    if (p >= 0) {
        c[Type] = T.left(p);
        // Enum and set values may hold ")", so their list needs the quote-aware search; for other
        // types the first ")" ends the length. "decimal(10,2) unsigned" gives Type "decimal" and
        // Length "10,2". Without a closing parenthesis the rest of the text is the length.
        const bool valueList = is(c[Type].trimmed(), QLatin1StringView("enum")) || is(c[Type].trimmed(), QLatin1StringView("set"));
        qsizetype q = valueList ? closingParenthesis(T, p) : T.indexOf(u')', p + 1);
        if (q < 0) q = T.size();
        c[Length] = T.mid(p + 1, q - p - 1);
        typeName = c[Type];
    } else {
        // Without a length the attributes follow the type directly, so they are cut out to leave
        // the bare name: "double unsigned" becomes "double" once typeName is trimmed below.
        QString s = T;
        removeFirst(s, QLatin1StringView("unsigned"));
        removeFirst(s, QLatin1StringView("zerofill"));
        removeFirst(s, QLatin1StringView("binary"));
        c[Type] = s;
        typeName = s;
    }
    typeName = typeName.trimmed();
    f.checkTags = {kInactive, kInactive, kInactive};
    if (occursIn(typeName, QLatin1StringView("tinyintsmallintmediumintintegerbigintrealfloatdoubledecimalnumeric"))) {
        // The attributes are looked up in the full type text, since typeName no longer has them.
        // The three tags stand for unsigned, zerofill and binary, in that order.
        if (T.contains(QLatin1StringView("unsigned"), Qt::CaseInsensitive)) c[Unsigned] = QStringLiteral("1");
        if (T.contains(QLatin1StringView("zerofill"), Qt::CaseInsensitive)) c[Zerofill] = QStringLiteral("1");
        f.checkTags = {QString(), QString(), kInactive};
    } else if (occursIn(typeName, QLatin1StringView("tinytextmediumtextlongtext"))) {
        if (T.contains(QLatin1StringView("binary"), Qt::CaseInsensitive)) c[Binary] = QStringLiteral("1");
        f.checkTags = {kInactive, kInactive, QString()};
    }
    c[Null] = is(null, QLatin1StringView("YES")) ? QStringLiteral("YES") : QStringLiteral("NO");
    c[Key] = key;
    c[Extra] = extra.isEmpty() ? QStringLiteral("None") : extra;
    // Null and Extra must be filled before this step, which reads both. With no default to show, a
    // nullable or auto_increment column reads NULL, while any other NOT NULL column keeps an empty
    // cell.
    const QString d = defaultValue.value_or(QString());
    if (!d.isEmpty()) c[Default] = d;
    else if (c[Null] != QLatin1StringView("NO") || c[Extra] == QLatin1StringView("auto_increment")) c[Default] = QStringLiteral("NULL");
    return f;
}

// Picks the shown cells from a SHOW INDEX row by the server's column positions, counted from 1. A
// position past the end of the row reads like a null, as an empty string, so a server that returns
// fewer columns does no harm.
QStringList indexRow(const QList<std::optional<QString>>& values) {
    auto at = [&values](int position) { return values.value(position - 1).value_or(QString()); };
    auto allOr = [](const QString& v, const QString& instead) {
        // A value of one NUL character counts as empty too. A null key-part length thus reads
        // "All", meaning the whole column is indexed, and a null packing reads "No".
        return v.isEmpty() || (v.size() == 1 && v.at(0) == QChar(0)) ? instead : v;
    };
    // The server's second column is Non_unique, so "0" is what marks a unique index.
    return {at(2) == QLatin1StringView("0") ? QStringLiteral("unique") : QString(),
            at(3),
            at(4),
            at(5),
            at(6),
            at(7),
            allOr(at(8), QStringLiteral("All")),
            allOr(at(9), QStringLiteral("No")),
            at(12)};
}

// Sorts the units of a definition into clauses, left to right. Each unit lands in exactly one
// clause and the order is kept, so joinClauses rebuilds the definition with single blanks.
// "int(11) unsigned NOT NULL DEFAULT 5" gives Type "int(11) unsigned", Null "NOT NULL" and Default
// "DEFAULT 5". An empty definition gives no clauses.
ColumnClauses splitColumnDefinition(const QString& definition) {
    using K = DefinitionClause::Kind;
    const QStringList u = units(definition);
    ColumnClauses out;
    qsizetype i = 0;
    // Moves up to count units into one clause and advances i; a definition that breaks off early
    // gives a shorter clause instead of reading past the end.
    auto take = [&](K kind, qsizetype count) {
        QStringList parts;
        for (qsizetype n = 0; n < count && i < u.size(); ++n) parts << u.at(i++);
        out.append({kind, parts.join(u' ')});
    };
    if (u.isEmpty()) return out;
    {
        // The first unit is taken as the type whatever it is, and the number attributes right
        // behind it belong to the same clause.
        QStringList type{u.at(i++)};
        while (i < u.size() && (is(u.at(i), QLatin1StringView("unsigned")) || is(u.at(i), QLatin1StringView("signed")) ||
                                is(u.at(i), QLatin1StringView("zerofill"))))
            type << u.at(i++);
        out.append({K::Type, type.join(u' ')});
    }
    auto next = [&](qsizetype k, QLatin1StringView word) { return i + k < u.size() && is(u.at(i + k), word); };
    // Every branch consumes at least one unit, which is what ends the loop; a new branch must do
    // so too. Keywords take their values along: in "DEFAULT NULL" the second word would otherwise
    // become a Null clause of its own.
    while (i < u.size()) {
        if (next(0, QLatin1StringView("CHARACTER")) && next(1, QLatin1StringView("SET"))) take(K::Charset, 3);
        else if (next(0, QLatin1StringView("CHARSET"))) take(K::Charset, 2);
        else if (next(0, QLatin1StringView("COLLATE"))) take(K::Collate, 2);
        else if (next(0, QLatin1StringView("NOT")) && next(1, QLatin1StringView("NULL"))) take(K::Null, 2);
        else if (next(0, QLatin1StringView("NULL"))) take(K::Null, 1);
        else if (next(0, QLatin1StringView("DEFAULT"))) take(K::Default, 2);
        else if (next(0, QLatin1StringView("ON")) && next(1, QLatin1StringView("UPDATE"))) take(K::OnUpdate, 3);
        else if (next(0, QLatin1StringView("AUTO_INCREMENT"))) take(K::AutoIncrement, 1);
        else if (next(0, QLatin1StringView("GENERATED")) || next(0, QLatin1StringView("AS"))) {
            // In "GENERATED ALWAYS AS (a + b) STORED" the scan stops at AS, steps over it and the
            // expression, which is one unit thanks to its parentheses, and then takes STORED. The
            // short form that begins with AS stops at once.
            const qsizetype start = i;
            while (i < u.size() && !is(u.at(i), QLatin1StringView("AS"))) ++i;
            // The bound matters when the text ends at or before AS: i would otherwise pass the end
            // of the list.
            i = std::min(i + 2, u.size());  // AS and its expression
            if (i < u.size() && (is(u.at(i), QLatin1StringView("VIRTUAL")) || is(u.at(i), QLatin1StringView("STORED")) ||
                                 is(u.at(i), QLatin1StringView("PERSISTENT"))))
                ++i;
            out.append({K::Generated, u.mid(start, i - start).join(u' ')});
        } else if (next(0, QLatin1StringView("COMMENT"))) take(K::Other, 2);
        else take(K::Other, 1);
    }
    return out;
}

// Counterpart of splitColumnDefinition: the clauses' texts in list order.
QString joinClauses(const ColumnClauses& clauses) {
    QStringList parts;
    for (const DefinitionClause& c : clauses) parts << c.text;
    return parts.join(u' ');
}

// Gives each column's name, without its backquotes, and its clauses, in table order. The result is
// empty when the text is not a CREATE TABLE or its body is not closed.
QList<QPair<QString, ColumnClauses>> columnsOfCreateTable(const QString& createStatement) {
    QList<QPair<QString, ColumnClauses>> out;
    // A view's statement holds a query, not column definitions.
    if (!createStatement.trimmed().startsWith(QLatin1StringView("CREATE TABLE"), Qt::CaseInsensitive)) return out;
    // The body lies between the parenthesis after the table's name and the one closing it; the
    // name is in backquotes and may itself hold parentheses.
    qsizetype open = -1;
    QChar quote;
    for (qsizetype i = 0; i < createStatement.size(); ++i) {
        const QChar c = createStatement.at(i);
        if (!quote.isNull()) {
            if (c == quote) {
                if (i + 1 < createStatement.size() && createStatement.at(i + 1) == quote) ++i;
                else quote = QChar();
            }
            continue;
        }
        if (c == u'`' || c == u'"') quote = c;
        else if (c == u'(') {
            open = i;
            break;
        }
    }
    if (open < 0) return out;
    const qsizetype close = closingParenthesis(createStatement, open);
    if (close < 0) return out;
    // The outer parentheses are left out, so the commas between definitions lie at depth 0, as
    // topLevelItems expects.
    for (const QString& item : topLevelItems(createStatement.mid(open + 1, close - open - 1))) {
        if (!item.startsWith(u'`')) continue;  // keys and constraints
        QString name;
        qsizetype i = 1;
        for (; i < item.size(); ++i) {
            // Undoes the doubling of backquotes: `a``b` yields the name a`b. The loop stops with i
            // on the closing backquote, and the definition starts one past it. The name must be in
            // plain form because it is compared with the Field value of SHOW COLUMNS.
            if (item.at(i) == u'`') {
                if (i + 1 < item.size() && item.at(i + 1) == u'`') {
                    name += u'`';
                    ++i;
                    continue;
                }
                break;
            }
            name += item.at(i);
        }
        out.append({name, splitColumnDefinition(item.mid(i + 1))});
    }
    return out;
}

// Makes LIKE take the name literally: my_table becomes my\_table, where a bare "_" would match
// myxtable as well. This escapes for the pattern only; quoting the result as a string literal is a
// separate step that comes after it.
QString likePatternFor(const QString& name) {
    QString out;
    for (const QChar c : name) {
        if (c == u'\\' || c == u'_' || c == u'%') out += u'\\';
        out += c;
    }
    return out;
}

QByteArray showColumnsStatement(const QString& table) { return "Show columns from " + quoteIdentifier(table); }
QByteArray showIndexStatement(const QString& table) { return "Show INDEX from " + quoteIdentifier(table); }
// The name is a string here, not an identifier, so the connection quotes it.
QByteArray showStatusStatement(MySQLCommunityServer& db, const QString& table) {
    return "Show TABLE STATUS like " + db.quoteString(likePatternFor(table));
}
QByteArray showCreateStatement(const QString& table) { return "SHOW CREATE TABLE " + quoteIdentifier(table); }

TableStructure loadTableStructure(MySQLCommunityServer& db, const QString& table) {
    TableStructure s;
    // Reads a column by its position, counted from 1, and keeps null apart from an empty string.
    auto text = [](const RecordSet& rs, int column1) {
        const DatabaseField f = rs.IdxField(column1);
        return f.isNull ? std::optional<QString>() : std::optional<QString>(f.StringValue());
    };
    // A failure here is kept with its code and text, and fieldsRead is not set. The index and
    // status queries still run.
    if (Outcome o = db.run(QByteArrayView(showColumnsStatement(table))); !o.ok || !o.records) {
        s.fieldsError = o.errorCode;
        s.fieldsErrorText = o.errorText;
    } else {
        RecordSet& rs = *o.records;
        s.fieldsRead = true;
        for (rs.MoveFirst(); !rs.isEOF(); rs.MoveNext())
            s.fields.append(fieldRow(text(rs, 1).value_or(QString()), text(rs, 2).value_or(QString()),
                                     text(rs, 3).value_or(QString()), text(rs, 4).value_or(QString()), text(rs, 5),
                                     text(rs, 6).value_or(QString())));
    }
    if (Outcome o = db.run(QByteArrayView(showIndexStatement(table))); o.ok && o.records) {
        RecordSet& rs = *o.records;
        s.indexesRead = true;
        for (rs.MoveFirst(); !rs.isEOF(); rs.MoveNext()) {
            QList<std::optional<QString>> values;
            for (int i = 1; i <= rs.FieldCount(); ++i) values << text(rs, i);
            s.indexRows.append(indexRow(values));
        }
    }
    if (Outcome o = db.run(QByteArrayView(showStatusStatement(db, table))); o.ok && o.records && o.records->RecordCount() > 0) {
        RecordSet& rs = *o.records;
        // The pattern matches the name alone, in any letter case; the row of the exact name wins.
        rs.MoveFirst();
        // Take the first row's engine as a fallback for when no row has the exact name, for
        // instance where the server stores table names in lower case.
        s.engine = text(rs, 2).value_or(QString());
        for (; !rs.isEOF(); rs.MoveNext())
            if (text(rs, 1).value_or(QString()) == table) {
                s.engine = text(rs, 2).value_or(QString());
                break;
            }
    }
    // SHOW COLUMNS does not give the full definitions, so the clauses come from the CREATE TABLE
    // text. If that statement fails, create stays empty, no column matches, and the loop below
    // marks every field as unread.
    if (s.fieldsRead) {
        const Outcome o = db.run(QByteArrayView(showCreateStatement(table)));
        QString create;
        if (o.ok && o.records && o.records->RecordCount() > 0) {
            o.records->MoveFirst();
            create = text(*o.records, 2).value_or(QString());
        }
        // A view's statement holds no column definitions: its fields are left for the server to refuse.
        const bool view = create.trimmed().startsWith(QLatin1StringView("CREATE"), Qt::CaseInsensitive) &&
                          !create.trimmed().startsWith(QLatin1StringView("CREATE TABLE"), Qt::CaseInsensitive);
        const QList<QPair<QString, ColumnClauses>> columns = columnsOfCreateTable(create);
        for (TableField& f : s.fields) {
            for (const auto& [name, clauses] : columns)
                if (name == f.name) {
                    f.clauses = clauses;
                    break;
                }
            // Set when no clauses were found for a field that is not a view's, so the caller can
            // tell an unread definition from a view, whose fields lack clauses by nature.
            f.definitionUnread = !view && f.clauses.isEmpty();
        }
    }
    return s;
}

} // namespace varo
