#include "structure/tablecommands.h"

#include "structure/enumlist.h"
#include "structure/tablestructure.h"

namespace varo {

QByteArray renameTableStatement(const QString& from, const QString& to) {
    return "RENAME TABLE " + quoteIdentifier(from) + " TO " + quoteIdentifier(to);
}

QByteArray engineStatement(const QString& table, const QString& engine) {
    return "ALTER TABLE " + quoteIdentifier(table) + " ENGINE = " + quoteIdentifier(engine);
}

QString newTableName(const QString& typed) {
    QString name = typed;
    name.replace(u' ', u'_');
    return name;
}

QString closingLineOf(const QString& createText) {
    const QStringList lines = createText.split(u'\n');
    for (qsizetype i = lines.size() - 1; i >= 0; --i)
        if (lines.at(i).startsWith(u')')) return lines.at(i);
    return {};
}

QString closingLineForEngine(const QString& engine) {
    if (engine.isEmpty()) return QStringLiteral(")");
    return QStringLiteral(") ENGINE=") + QString::fromUtf8(quoteIdentifier(engine));
}

QByteArray createTableStatement(const QString& name, const QString& closingLine) {
    return "CREATE TABLE " + quoteIdentifier(name) +
           " (\n"
           "`serial` int(11) NOT NULL auto_increment,\n"
           "PRIMARY KEY  (`serial`)\n" +
           closingLine.toUtf8();
}

QByteArray firstAutoIncrementStatement(const QString& name) {
    return "Alter TABLE " + quoteIdentifier(name) + " AUTO_INCREMENT = 1000";
}

namespace {

// The end of the backquoted identifier that starts at i (a doubled backquote stays inside), or -1.
qsizetype identifierEnd(const QString& t, qsizetype i) {
    for (qsizetype j = i + 1; j < t.size(); ++j) {
        if (t[j] != u'`') continue;
        if (j + 1 < t.size() && t[j + 1] == u'`') {
            ++j;
            continue;
        }
        return j + 1;
    }
    return -1;
}

// The end of the string literal that starts at i with quote q, or -1.
qsizetype literalEnd(const QString& t, qsizetype i) {
    const QChar q = t[i];
    for (qsizetype j = i + 1; j < t.size(); ++j) {
        if (t[j] == u'\\') {
            ++j;
            continue;
        }
        if (t[j] != q) continue;
        if (j + 1 < t.size() && t[j + 1] == q) {
            ++j;
            continue;
        }
        return j + 1;
    }
    return -1;
}

qsizetype skipBlanks(const QString& t, qsizetype i) {
    while (i < t.size() && t[i].isSpace()) ++i;
    return i;
}

bool wordAt(const QString& t, qsizetype i, QLatin1StringView word) {
    if (i + word.size() > t.size()) return false;
    if (QStringView(t).mid(i, word.size()).compare(word, Qt::CaseInsensitive) != 0) return false;
    const qsizetype after = i + word.size();
    return after == t.size() || !(t[after].isLetterOrNumber() || t[after] == u'_');
}

// The end of the name (backquoted or bare) that starts at i, or -1.
qsizetype nameEnd(const QString& t, qsizetype i) {
    if (i >= t.size()) return -1;
    if (t[i] == u'`') return identifierEnd(t, i);
    qsizetype j = i;
    while (j < t.size() && !t[j].isSpace() && t[j] != u'(') ++j;
    return j > i ? j : -1;
}

// Text of SHOW CREATE TABLE with its literals quoted as db's session reads them: that statement
// writes a backslash as two whatever the sql_mode.
QString serverLiteralsForSession(MySQLCommunityServer& db, const QString& text) {
    return requoteServerLiterals(text, [&db](const QString& value) { return db.quoteString(value); });
}

} // namespace

std::optional<QString> duplicateDefinition(const QString& createText, const QString& newName) {
    static const QLatin1StringView head("CREATE TABLE ");
    if (!createText.startsWith(head, Qt::CaseInsensitive)) return std::nullopt;
    const qsizetype nameStart = skipBlanks(createText, head.size());
    const qsizetype afterName = nameEnd(createText, nameStart);
    if (afterName < 0) return std::nullopt;

    const QString quotedNew = QString::fromUtf8(quoteIdentifier(newName));
    const QStringView sourceName = QStringView(createText).mid(nameStart, afterName - nameStart);
    QString out = createText.left(head.size()) + quotedNew;
    // The definitions list: at depth 1, each definition starts after "(" or ",". A foreign key's
    // "CONSTRAINT name" is left out; quotes and backquotes hide what they hold. A foreign key that
    // references the table itself references the copy (the server writes that name as in the head;
    // one of another database is written with its database first and stays).
    int depth = 0;
    bool atDefinitionStart = false;
    bool inForeignKey = false;
    qsizetype i = afterName;
    while (i < createText.size()) {
        const QChar c = createText[i];
        if (inForeignKey && depth == 1 && wordAt(createText, i, QLatin1StringView("REFERENCES")) &&
            !(createText[i - 1].isLetterOrNumber() || createText[i - 1] == u'_')) {
            const qsizetype nameAt = skipBlanks(createText, i + 10);
            const qsizetype e = nameEnd(createText, nameAt);
            if (e < 0) return std::nullopt;
            const bool qualified = e < createText.size() && createText[e] == u'.';
            const QStringView referenced = QStringView(createText).mid(nameAt, e - nameAt);
            out += QStringView(createText).mid(i, nameAt - i);
            if (!qualified && referenced == sourceName) out += quotedNew;
            else out += referenced;
            i = e;
            inForeignKey = false;
            continue;
        }
        if (atDefinitionStart && !c.isSpace()) {
            atDefinitionStart = false;
            inForeignKey = wordAt(createText, i, QLatin1StringView("FOREIGN"));
            if (wordAt(createText, i, QLatin1StringView("CONSTRAINT"))) {
                qsizetype j = skipBlanks(createText, i + 10);
                qsizetype k = j;
                if (!wordAt(createText, j, QLatin1StringView("FOREIGN"))) {
                    const qsizetype e = nameEnd(createText, j);
                    k = e < 0 ? j : skipBlanks(createText, e);
                }
                if (wordAt(createText, k, QLatin1StringView("FOREIGN"))) {
                    inForeignKey = true;
                    i = k;
                    continue;
                }
            }
        }
        if (c == u'`' || c == u'\'' || c == u'"') {
            const qsizetype e = c == u'`' ? identifierEnd(createText, i) : literalEnd(createText, i);
            if (e < 0) return std::nullopt;
            out += QStringView(createText).mid(i, e - i);
            i = e;
            continue;
        }
        if (c == u'(') {
            ++depth;
            if (depth == 1) atDefinitionStart = true;
        } else if (c == u')') {
            --depth;
        } else if (c == u',' && depth == 1) {
            atDefinitionStart = true;
        }
        out += c;
        ++i;
    }
    return out;
}

QByteArray copyRowsStatement(const QString& to, const QString& from, const QStringList& columns) {
    QByteArray list;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (i) list += ", ";
        list += quoteIdentifier(columns.at(i));
    }
    return "INSERT INTO " + quoteIdentifier(to) + " (" + list + ") SELECT " + list + " FROM " + quoteIdentifier(from);
}

QByteArray dropTableStatement(const QString& name, bool view) {
    return (view ? "DROP VIEW " : "DROP TABLE ") + quoteIdentifier(name);
}

QStringList viewsOfDatabase(MySQLCommunityServer& db) {
    QStringList out;
    const Outcome o = db.run(QByteArrayView("SHOW FULL TABLES WHERE Table_type = 'VIEW'"));
    if (!o.ok || !o.records) return out;
    for (o.records->MoveFirst(); !o.records->isEOF(); o.records->MoveNext()) out << o.records->IdxField(1).StringValue();
    return out;
}

QString dropTablesQuestion(const QStringList& names) {
    if (names.size() == 1) return QStringLiteral("Are you sure you want to delete table: ") + names.first();
    return QStringLiteral("Are you sure you want to delete tables: ") + names.join(QStringLiteral(", "));
}

std::optional<QString> createTableText(MySQLCommunityServer& db, const QString& table, Outcome* failure) {
    Outcome o = db.run(QByteArrayView(showCreateStatement(table)));
    if (!o.ok || !o.records || o.records->RecordCount() == 0 || o.records->FieldCount() < 2) {
        if (failure) *failure = o;
        return std::nullopt;
    }
    o.records->MoveFirst();
    return o.records->IdxField(2).StringValue();
}

std::optional<QStringList> copiedColumns(MySQLCommunityServer& db, const QString& table) {
    Outcome o = db.run(QByteArrayView("SHOW COLUMNS FROM " + quoteIdentifier(table)));
    if (!o.ok || !o.records) return std::nullopt;
    QStringList columns;
    RecordSet& rs = *o.records;
    for (rs.MoveFirst(); !rs.isEOF(); rs.MoveNext()) {
        const QString extra = rs.Field("Extra").StringValue();
        // MariaDB and MySQL say "VIRTUAL GENERATED" or "STORED GENERATED"; older MariaDB said
        // "VIRTUAL" or "PERSISTENT".
        if (extra.contains(QLatin1String("GENERATED"), Qt::CaseInsensitive) ||
            extra.startsWith(QLatin1String("VIRTUAL"), Qt::CaseInsensitive) ||
            extra.startsWith(QLatin1String("PERSISTENT"), Qt::CaseInsensitive))
            continue;
        columns << rs.Field("Field").StringValue();
    }
    return columns;
}

Outcome createTable(MySQLCommunityServer& db, const QString& name, const QString& firstTable, const QString& engine) {
    QString closing;
    if (!firstTable.isEmpty())
        if (const std::optional<QString> text = createTableText(db, firstTable)) closing = closingLineOf(*text);
    // A first table whose options cannot be read (a view, or gone) gives the shown engine's.
    if (closing.isEmpty()) closing = closingLineForEngine(engine);
    else closing = serverLiteralsForSession(db, closing);
    Outcome created = db.run(QByteArrayView(createTableStatement(name, closing)));
    if (!created) return created;
    // The counter's start is a nicety: the table is there and usable without it.
    (void)db.run(QByteArrayView(firstAutoIncrementStatement(name)));
    return created;
}

Outcome duplicateTable(MySQLCommunityServer& db, const QString& source, const QString& target, bool withRows) {
    Outcome failure;
    const std::optional<QString> text = createTableText(db, source, &failure);
    if (!text) return failure;
    const std::optional<QString> definition = duplicateDefinition(*text, target);
    if (!definition) {
        Outcome o;
        o.errorText = QStringLiteral("%1 is not a table and cannot be duplicated.").arg(source);
        return o;
    }
    Outcome created = db.run(serverLiteralsForSession(db, *definition));
    if (!created) return created;
    if (!withRows) {
        // As for a new table, the counter's start is a nicety.
        (void)db.run(QByteArrayView(firstAutoIncrementStatement(target)));
        return created;
    }
    const std::optional<QStringList> columns = copiedColumns(db, source);
    Outcome copied;
    if (columns) {
        // A key of the copy that references the copy itself could refuse a row whose parent row
        // comes later in the copy; the rows are the source's, whose keys hold, so they are copied
        // unchecked and the session's setting is put back.
        Outcome checks = db.run(QByteArrayView("SELECT @@SESSION.foreign_key_checks"));
        QByteArray previous = "1";
        if (checks.ok && checks.records && checks.records->RecordCount() > 0) {
            checks.records->MoveFirst();
            previous = checks.records->IdxField(1).StringValue().toUtf8();
        }
        (void)db.run(QByteArrayView("SET SESSION foreign_key_checks = 0"));
        copied = db.run(QByteArrayView(copyRowsStatement(target, source, *columns)));
        (void)db.run(QByteArrayView("SET SESSION foreign_key_checks = " + (previous == "0" ? QByteArray("0") : QByteArray("1"))));
    } else
        copied.errorText = QStringLiteral("The columns of %1 cannot be read.").arg(source);
    if (!copied) {
        // Half a copy is no copy: the new table goes again, the server's reason stays.
        (void)db.run(QByteArrayView(dropTableStatement(target)));
        return copied;
    }
    return copied;
}

} // namespace varo
