/*
 * Turns the rows of a search form into the WHERE text of a statement. buildWhereText walks the
 * rows in order, maps each comparator text to an enum value through kComparators, has the server
 * object quote the value and lets searchCondition write the condition. Comparator and conjunction
 * texts are matched against known words and not copied into the statement; field names and values
 * get there only after quoting. The functions keep no state between calls.
 */
#include "content/searchrows.h"

namespace varo {

const QStringList& comparatorItems() {
    static const QStringList items{
        QStringLiteral("="), QStringLiteral("<>"), QStringLiteral(">"), QStringLiteral(">="),
        QStringLiteral("<"), QStringLiteral("<="), QStringLiteral("contains"),
        QStringLiteral("does not contain"), QStringLiteral("starts with"), QStringLiteral("ends with"),
        QStringLiteral("-"), QStringLiteral("is empty"), QStringLiteral("is non empty")};
    return items;
}

namespace {

struct ComparatorName {
    Comparator comparator;
    const char* text;
};

// Both lookups read this one table, so a comparator's text and its enum value cannot drift apart.
// The popup's separator has no entry and therefore yields no comparator.
constexpr ComparatorName kComparators[] = {
    {Comparator::Equal, "="},
    {Comparator::NotEqual, "<>"},
    {Comparator::Greater, ">"},
    {Comparator::GreaterOrEqual, ">="},
    {Comparator::Less, "<"},
    {Comparator::LessOrEqual, "<="},
    {Comparator::Contains, "contains"},
    {Comparator::DoesNotContain, "does not contain"},
    {Comparator::StartsWith, "starts with"},
    {Comparator::EndsWith, "ends with"},
    {Comparator::IsEmpty, "is empty"},
    {Comparator::IsNonEmpty, "is non empty"},
};

} // namespace

std::optional<Comparator> comparatorFromText(const QString& text) {
    for (const auto& c : kComparators)
        if (text.compare(QLatin1StringView(c.text), Qt::CaseInsensitive) == 0) return c.comparator;
    return std::nullopt;
}

QString comparatorText(Comparator c) {
    for (const auto& k : kComparators)
        if (k.comparator == c) return QString::fromLatin1(k.text);
    return {};
}

bool comparatorUsesValue(Comparator c) {
    return c != Comparator::IsEmpty && c != Comparator::IsNonEmpty;
}

// The literal must arrive quoted, since only the field name is quoted here. The character count
// matters to the two prefix and suffix cases alone: a typed ab gives left(field,2) = 'ab'.
QByteArray searchCondition(const QString& field, Comparator c, QByteArrayView literal, qsizetype valueCharacters) {
    const QByteArray f = quoteIdentifier(field);
    auto v = [&] { return literal.toByteArray(); };
    switch (c) {
    case Comparator::Equal: return f + " = " + v();
    case Comparator::NotEqual: return f + " <> " + v();
    case Comparator::Greater: return f + " > " + v();
    case Comparator::GreaterOrEqual: return f + " >= " + v();
    case Comparator::Less: return f + " < " + v();
    case Comparator::LessOrEqual: return f + " <= " + v();
    // instr gives the position of the match, counted from 1, or 0 for none. Unlike with LIKE, a
    // percent sign or underscore in the value is an ordinary character.
    case Comparator::Contains: return "instr(" + f + "," + v() + ") <> 0";
    case Comparator::DoesNotContain: return "instr(" + f + "," + v() + ") = 0";
    case Comparator::StartsWith:
        return "left(" + f + "," + QByteArray::number(valueCharacters) + ") = " + v();
    case Comparator::EndsWith:
        return "right(" + f + "," + QByteArray::number(valueCharacters) + ") = " + v();
    case Comparator::IsEmpty: return f + " = ''";
    case Comparator::IsNonEmpty: return f + " <> ''";
    }
    return {};
}

WhereText buildWhereText(const QList<SearchRow>& rows, MySQLCommunityServer& db,
                         const std::optional<TextEncoding>& encoding) {
    WhereText out;
    // No rows give an empty text without an error, so the result tests true and adds no WHERE.
    if (rows.isEmpty()) return out;
    const TextEncoding writing = encoding ? *encoding : *encodingByName(u"UTF8");
    QByteArray text = " where ";
    for (qsizetype n = 0; n < rows.size(); ++n) {
        const SearchRow& row = rows[n];
        // Row 0 always counts; a later row without a field adds nothing, not even its conjunction.
        if (n > 0 && row.field.isEmpty()) continue;
        // The popups offer only their items; an unknown text can only come from outside and is
        // read as the first item, so it can never reach the statement.
        const Comparator c = comparatorFromText(row.comparator).value_or(Comparator::Equal);
        const QByteArray literal = comparatorUsesValue(c) ? db.quoteText(row.value, writing) : QByteArray();
        // The server's left() and right() count characters, so N is the number of characters
        // typed (code points, not UTF-16 units), before escaping.
        const qsizetype characters = row.value.toUcs4().size();
        // The conditions are joined without parentheses, so AND binds tighter: a OR b AND c is
        // read as a OR (b AND c). Any conjunction other than OR is written as AND.
        if (n > 0) {
            text += ' ';
            text += row.conjunction.compare(QLatin1StringView("OR"), Qt::CaseInsensitive) == 0 ? "OR" : "AND";
            text += ' ';
        }
        text += searchCondition(row.field, c, QByteArrayView(literal), characters);
    }
    out.text = text;
    return out;
}

QString toggledConjunction(const QString& current) {
    return current.compare(QLatin1StringView("and"), Qt::CaseInsensitive) == 0 ? QStringLiteral("OR")
                                                                                : QStringLiteral("AND");
}

} // namespace varo
