#include "structure/fielddefinition.h"

#include "structure/enumlist.h"

#include <QRegularExpression>

namespace varo {

using namespace fieldcolumn;
using Kind = DefinitionClause::Kind;

namespace {

bool eq(const QString& text, QLatin1StringView word) { return text.compare(word, Qt::CaseInsensitive) == 0; }

bool occursIn(const QString& word, QLatin1StringView runTogether) {
    return !word.isEmpty() && QString(runTogether).contains(word, Qt::CaseInsensitive);
}

bool isTimeClass(const QString& t) {
    return eq(t, QLatin1StringView("time")) || eq(t, QLatin1StringView("datetime")) || eq(t, QLatin1StringView("timestamp"));
}
bool isTextClass(const QString& t) { return occursIn(t, QLatin1StringView("tinyblobmediumbloblongblobtinytextmediumtextlongtext")); }
bool isNumeric(const QString& t) {
    return occursIn(t, QLatin1StringView("tinyintsmallintmediumintintegerbigintrealfloatdoubledecimalnumeric"));
}
bool isFloating(const QString& t) { return occursIn(t, QLatin1StringView("realfloatdouble")); }
bool isFixedPoint(const QString& t) { return occursIn(t, QLatin1StringView("decimalnumeric")); }
bool isValueList(const QString& t) { return eq(t, QLatin1StringView("enum")) || eq(t, QLatin1StringView("set")); }
// Types whose values are text in a character set, so that a CHARACTER SET or COLLATE clause
// belongs to them.
bool takesCharacterSet(const QString& t) {
    static const QStringList kinds{"char", "varchar", "tinytext", "text", "mediumtext", "longtext", "enum", "set"};
    return kinds.contains(t, Qt::CaseInsensitive);
}

bool checked(const QString& cell) { return cell == QLatin1StringView("1"); }

QString qi(const QString& name) { return QString::fromUtf8(quoteIdentifier(name)); }

struct DefaultPieces {
    std::optional<QString> value;     // what follows DEFAULT; none for no DEFAULT clause
    std::optional<QString> onUpdate;  // what follows ON UPDATE
};

// The default that a typed Default cell stands for. A keyword the server reads as an expression
// is written bare, any other text as a string literal; an empty cell is no text at all for the
// types that cannot hold one.
DefaultPieces defaultFromCell(const QString& cell, const QString& type, const StringQuoter& quote) {
    static const QRegularExpression onUpdate(QStringLiteral("^(.*?)\\s*ON\\s+UPDATE\\s+(CURRENT_TIMESTAMP(\\(\\d*\\))?)$"),
                                             QRegularExpression::CaseInsensitiveOption);
    DefaultPieces d;
    if (cell.isEmpty()) {
        if (isNumeric(type)) d.value = QStringLiteral("0");
        else if (!isDateOrTimeType(type)) d.value = quote(QString());
        return d;
    }
    if (eq(cell.trimmed(), QLatin1StringView("NULL"))) {
        d.value = QStringLiteral("NULL");
        return d;
    }
    if (const QRegularExpressionMatch m = onUpdate.match(cell.trimmed());
        m.hasMatch() && (m.captured(1).isEmpty() || isDefaultKeyword(m.captured(1)))) {
        d.onUpdate = m.captured(2);
        if (!m.captured(1).isEmpty()) d.value = m.captured(1);
        return d;
    }
    d.value = isDefaultKeyword(cell) ? cell.trimmed() : quote(cell);
    return d;
}

qsizetype indexOfKind(const ColumnClauses& clauses, Kind kind) {
    for (qsizetype i = 0; i < clauses.size(); ++i)
        if (clauses.at(i).kind == kind) return i;
    return -1;
}

void removeKind(ColumnClauses& clauses, Kind kind) {
    clauses.removeIf([kind](const DefinitionClause& c) { return c.kind == kind; });
}

// Puts the clause of kind in place of the one there is, or else after the last clause of the
// kinds in after (after the type when there is none).
void setClause(ColumnClauses& clauses, Kind kind, const QString& text, std::initializer_list<Kind> after) {
    if (const qsizetype at = indexOfKind(clauses, kind); at >= 0) {
        clauses[at].text = text;
        return;
    }
    qsizetype insertAt = clauses.isEmpty() ? 0 : 1;
    for (qsizetype i = 0; i < clauses.size(); ++i)
        for (Kind k : after)
            if (clauses.at(i).kind == k) insertAt = i + 1;
    clauses.insert(insertAt, {kind, text});
}

// A length piece the server reads as a length: digits, or two numbers separated by a comma, in
// parentheses. Anything more typed into the Length cell would become part of the statement.
bool isPlainLength(const QString& piece) {
    static const QRegularExpression plain(QStringLiteral("^\\(\\s*\\d+\\s*(?:,\\s*\\d+\\s*)?\\)$"));
    return plain.match(piece).hasMatch();
}

// The type with its length piece and attribute words, by the type rules; nullopt, with the
// reason in out.refusedMessage, for a varchar without a length and for a Length cell that would
// put more than a length or a value list into the statement.
std::optional<QString> typePiece(const QStringList& row, DefinitionKind kind, const StringQuoter& quote, FieldDefinition& out) {
    const QString t = row.value(Type).trimmed();
    const QString l = row.value(Length);
    if (eq(t, QLatin1StringView("varchar")) && cellLeadingNumber(l) == 0) {
        out.refusedMessage = QString::fromLatin1(kVarcharLengthMessage);
        return std::nullopt;
    }
    QString length;
    if (isValueList(t)) {
        // The values go as the connection quotes them, whatever quoting was typed.
        const std::optional<QByteArray> list =
            requoteValueList(l.trimmed(), [&](const QString& v) { return quote(v).toUtf8(); });
        if (!list) {
            out.refusedMessage = kValueListMalformed;
            return std::nullopt;
        }
        length = QLatin1Char('(') + QString::fromUtf8(*list) + QLatin1Char(')');
    } else if (cellLeadingNumber(l) != 0) {
        // A time's length is its fractional seconds, which the server keeps.
        length = QLatin1Char('(') + l + QLatin1Char(')');
    }
    // The rules that leave no length empty the Length cell too.
    bool emptiesCell = kind == DefinitionKind::Add && !isTimeClass(t) && !isValueList(t);
    if (isTextClass(t)) {
        length.clear();
        emptiesCell = true;
    } else if (isNumeric(t)) {
        if (isFloating(t)) length.clear();
        else if (isFixedPoint(t)) {
            if (l.contains(u',')) length = l.contains(u'(') || l.contains(u')') ? l : QLatin1Char('(') + l + QLatin1Char(')');
            else length = QStringLiteral("(10,2)");
        }
    } else if (eq(t, QLatin1StringView("date"))) {
        length.clear();
        emptiesCell = true;
    }
    out.emptiedLength = emptiesCell && length.isEmpty() && !l.isEmpty();
    if (!isValueList(t) && !length.isEmpty() && !isPlainLength(length)) {
        out.refusedMessage = QString::fromLatin1(kLengthMalformedMessage);
        return std::nullopt;
    }
    QString attributes;
    const bool u = checked(row.value(Unsigned));
    const bool z = checked(row.value(Zerofill));
    if (u && z) attributes = QStringLiteral(" UNSIGNED ZEROFILL");
    else if (u) attributes = QStringLiteral(" UNSIGNED");
    else if (z) attributes = QStringLiteral(" ZEROFILL");
    else if (checked(row.value(Binary))) attributes = QStringLiteral(" BINARY");
    return t + length + attributes;
}

QString nullPiece(const QStringList& row) {
    return eq(row.value(Null), QLatin1StringView("NO")) ? QStringLiteral("NOT NULL") : QStringLiteral("NULL");
}

// Whether the expression names, in backquotes as the server writes it, a column other than name.
bool namesOtherColumn(const QString& expression, const QString& name) {
    QChar quote;
    for (qsizetype i = 0; i < expression.size(); ++i) {
        const QChar c = expression.at(i);
        if (!quote.isNull()) {
            if (c == u'\\') ++i;
            else if (c == quote) {
                if (i + 1 < expression.size() && expression.at(i + 1) == quote) ++i;
                else quote = QChar();
            }
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'`') {
            QString named;
            for (++i; i < expression.size(); ++i) {
                if (expression.at(i) == u'`') {
                    if (i + 1 < expression.size() && expression.at(i + 1) == u'`') ++i;
                    else break;
                }
                named += expression.at(i);
            }
            if (named.compare(name, Qt::CaseInsensitive) != 0) return true;
        }
    }
    return false;
}

// A copy of a column takes its CHECK only where the check is about the copy: one that names the
// source column would test the source's values on every write to the copy.
void dropChecksOfOtherColumns(ColumnClauses& clauses, const QString& name) {
    for (qsizetype i = 0; i < clauses.size(); ++i) {
        if (clauses.at(i).kind != Kind::Other || !eq(clauses.at(i).text, QLatin1StringView("CHECK"))) continue;
        if (i + 1 >= clauses.size() || !clauses.at(i + 1).text.startsWith(u'(') ||
            !namesOtherColumn(clauses.at(i + 1).text, name))
            continue;
        qsizetype from = i;
        // CONSTRAINT `name` CHECK (…)
        if (from >= 2 && eq(clauses.at(from - 2).text, QLatin1StringView("CONSTRAINT"))) from -= 2;
        clauses.remove(from, i + 2 - from);
        i = from - 1;
    }
}

} // namespace

int cellLeadingNumber(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isDigit() && text.at(i).unicode() < 128) ++i;
    return i == 0 ? 0 : text.left(std::min<qsizetype>(i, 9)).toInt();
}

bool isDateOrTimeType(const QString& type) { return isTimeClass(type.trimmed()) || eq(type.trimmed(), QLatin1StringView("date")); }

bool isDefaultKeyword(const QString& text) {
    static const QRegularExpression keyword(
        QStringLiteral("^(?:(?:current_timestamp|localtime|localtimestamp|current_time|current_date|utc_timestamp|utc_time|"
                       "utc_date)(?:\\(\\d*\\))?|(?:now|curdate|curtime|sysdate|unix_timestamp|uuid)\\(\\d*\\))$"),
        QRegularExpression::CaseInsensitiveOption);
    return keyword.match(text.trimmed()).hasMatch();
}

FieldDefinition fielddefinition(const QStringList& row, const TableField* base, DefinitionKind kind,
                                const StringQuoter& quote, bool addprimarykey) {
    FieldDefinition out;
    if (base && base->definitionUnread) {
        out.refused = true;
        out.definitionUnread = true;
        out.refusedMessage = QString::fromLatin1(kDefinitionUnreadMessage);
        return out;
    }
    const bool measured = base && !base->clauses.isEmpty();
    const QStringList loaded = measured ? base->cells : QStringList();
    auto changed = [&](int column) { return row.value(column) != loaded.value(column); };
    auto checkChanged = [&](int column) { return checked(row.value(column)) != checked(loaded.value(column)); };
    const bool typeChanged =
        changed(Type) || changed(Length) || checkChanged(Unsigned) || checkChanged(Zerofill) || checkChanged(Binary);
    const std::optional<QString> type = typePiece(row, kind, quote, out);
    // A type left as loaded keeps the server's own clause, so only a type the user changed can be refused.
    if (!type && (!measured || typeChanged)) {
        out.refused = true;
        return out;
    }
    out.refusedMessage.clear();
    const QString t = row.value(Type).trimmed();
    const QString x = row.value(Extra).trimmed();
    const bool autoIncrement = eq(x, QLatin1StringView("auto_increment"));
    const bool noExtra = x.isEmpty() || eq(x, QLatin1StringView("None"));

    if (measured) {
        // SHOW CREATE TABLE writes a backslash in a literal as \\ whatever the sql_mode, so its
        // literals go back as the connection quotes their values.
        ColumnClauses clauses = base->clauses;
        for (DefinitionClause& c : clauses)
            c.text = requoteServerLiterals(c.text, [&](const QString& v) { return quote(v).toUtf8(); });
        if (typeChanged) {
            setClause(clauses, Kind::Type, *type, {});
            if (!takesCharacterSet(t)) {
                removeKind(clauses, Kind::Charset);
                removeKind(clauses, Kind::Collate);
            }
        } else {
            out.emptiedLength = false;
        }
        const std::initializer_list<Kind> afterType{Kind::Type, Kind::Charset, Kind::Collate, Kind::Generated};
        if (row.value(Null).compare(loaded.value(Null), Qt::CaseInsensitive) != 0)
            setClause(clauses, Kind::Null, nullPiece(row), afterType);
        if (changed(Default)) {
            const DefaultPieces d = defaultFromCell(row.value(Default), t, quote);
            removeKind(clauses, Kind::Default);
            if (d.onUpdate) removeKind(clauses, Kind::OnUpdate);
            if (d.value)
                setClause(clauses, Kind::Default, QStringLiteral("DEFAULT ") + *d.value,
                          {Kind::Type, Kind::Charset, Kind::Collate, Kind::Generated, Kind::Null});
            if (d.onUpdate)
                setClause(clauses, Kind::OnUpdate, QStringLiteral("ON UPDATE ") + *d.onUpdate,
                          {Kind::Type, Kind::Charset, Kind::Collate, Kind::Null, Kind::Default});
        }
        if (x.compare(loaded.value(Extra).trimmed(), Qt::CaseInsensitive) != 0) {
            if (autoIncrement) {
                // An auto-increment column takes no default.
                removeKind(clauses, Kind::Default);
                setClause(clauses, Kind::AutoIncrement, QStringLiteral("AUTO_INCREMENT"),
                          {Kind::Type, Kind::Charset, Kind::Collate, Kind::Null, Kind::OnUpdate});
            } else if (noExtra) {
                removeKind(clauses, Kind::AutoIncrement);
                removeKind(clauses, Kind::OnUpdate);
            }
        }
        if (kind == DefinitionKind::Add) dropChecksOfOtherColumns(clauses, row.value(Field));
        if (addprimarykey) clauses.append({Kind::Other, QStringLiteral("PRIMARY KEY")});
        out.text = joinClauses(clauses);
        return out;
    }

    QStringList pieces{*type};
    const bool autoNumber = isNumeric(t) && autoIncrement;
    if (!autoNumber) pieces << nullPiece(row);
    std::optional<QString> defaultValue;
    std::optional<QString> onUpdate;
    if (isTextClass(t)) {
        defaultValue = quote(QString());
        out.emptiedDefault = !row.value(Default).isEmpty();
    } else if (!autoNumber) {
        if (kind == DefinitionKind::Add && eq(t, QLatin1StringView("date"))) {
            out.emptiedDefault = !row.value(Default).isEmpty();
        } else {
            const DefaultPieces d = defaultFromCell(row.value(Default), t, quote);
            defaultValue = d.value;
            onUpdate = d.onUpdate;
            // A time that may be NULL is NULL by default without saying so.
            if (isTimeClass(t) && defaultValue == QLatin1StringView("NULL") && pieces.last() == QLatin1StringView("NULL"))
                defaultValue.reset();
        }
    }
    if (defaultValue) pieces << QStringLiteral("DEFAULT ") + *defaultValue;
    if (onUpdate) pieces << QStringLiteral("ON UPDATE ") + *onUpdate;
    if (autoIncrement) pieces << QStringLiteral("AUTO_INCREMENT");
    else if (!noExtra) pieces << x;
    if (addprimarykey) pieces << QStringLiteral("PRIMARY KEY");
    out.text = pieces.join(u' ');
    return out;
}

QString changeFieldStatement(const QString& table, const QString& oldName, const QString& newName, const QString& definition) {
    return QStringLiteral("ALTER TABLE ") + qi(table) + QStringLiteral(" CHANGE ") + qi(oldName) + u' ' + qi(newName) + u' ' +
           definition;
}

QString addFieldStatement(const QString& table, const QString& name, const QString& definition) {
    return QStringLiteral("ALTER TABLE ") + qi(table) + QStringLiteral(" ADD ") + qi(name) + u' ' + definition;
}

QString moveFieldStatement(const QString& table, const QString& name, const QString& definition, const QString& after) {
    return QStringLiteral("ALTER TABLE ") + qi(table) + QStringLiteral(" MODIFY ") + qi(name) + u' ' + definition +
           (after.isEmpty() ? QStringLiteral(" FIRST") : QStringLiteral(" AFTER ") + qi(after));
}

QString dropFieldStatement(const QString& table, const QString& name) {
    return QStringLiteral("ALTER TABLE ") + qi(table) + QStringLiteral(" DROP ") + qi(name);
}

QString newFieldName(const QStringList& existing) {
    QString name = QStringLiteral("newfield");
    for (int counter = 0;;) {
        if (!existing.contains(name, Qt::CaseInsensitive)) return name;
        name = QStringLiteral("newfield") + QString::number(++counter);
    }
}

QString duplicateFieldName(const QString& name, const QStringList& taken) {
    auto next = [](const QString& from) {
        const qsizetype at = from.indexOf(QLatin1StringView("Copy"), 0, Qt::CaseInsensitive);
        if (at < 0) return from + QStringLiteral("Copy");
        return from.left(at) + QStringLiteral("Copy") + QString::number(cellLeadingNumber(from.mid(at + 4)) + 1);
    };
    // A name the table has would be refused at every change of the row until the user renames it.
    QString copy = next(name);
    for (qsizetype guard = 0; taken.contains(copy, Qt::CaseInsensitive) && guard <= taken.size(); ++guard) copy = next(copy);
    return copy;
}

} // namespace varo
