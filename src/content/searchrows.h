#pragma once
// The search rows of the content page turned into the WHERE text of the content SELECT.
// Every field name goes in as a quoted identifier and every value as the connection's literal of
// its text, so no typed text can change the statement.
#include "platform/encodings.h"
#include "platform/mysqlserver.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace varo {

// The items of every comparator popup, in order; "-" is a separator line.
const QStringList& comparatorItems();

enum class Comparator {
    Equal, NotEqual, Greater, GreaterOrEqual, Less, LessOrEqual,
    Contains, DoesNotContain, StartsWith, EndsWith, IsEmpty, IsNonEmpty
};
// The comparator of an item text (letter case ignored); nothing for "-" or an unknown text.
std::optional<Comparator> comparatorFromText(const QString& text);
QString comparatorText(Comparator c);
// "is empty" and "is non empty" do not use the value; their rows' value fields are disabled.
bool comparatorUsesValue(Comparator c);

// The placeholder of row 0's field popup before any table has been chosen.
inline const QString kNoField = QStringLiteral("Fieldname");

// One search row as the page shows it.
struct SearchRow {
    QString field;        // empty when the row's field popup has no selection
    QString comparator;   // the comparator popup's text
    QString value;        // as typed
    QString conjunction;  // "AND" or "OR"; row 0's is not read
};

// What a search turns into: the WHERE text, or why it cannot be built.
struct WhereText {
    QByteArray text;       // " where " and the conditions; empty when error is set
    QString error;
    explicit operator bool() const { return error.isEmpty(); }
};

// " where " and row 0's condition, then for each later row that has a field a blank, its
// conjunction, a blank and its condition. Values are the typed text as `encoding` (the one the
// grid reads the table in; UTF-8 when none) writes it, with that encoding's character set
// (MySQLCommunityServer::quoteText), so the server compares the text with a column of any set.
WhereText buildWhereText(const QList<SearchRow>& rows, MySQLCommunityServer& db,
                         const std::optional<TextEncoding>& encoding);

// One row's condition, given its value already as a literal.
QByteArray searchCondition(const QString& field, Comparator c, QByteArrayView literal, qsizetype valueCharacters);

// The conjunction label's text that a click on row 1's label gives: "OR" after "and" (letter
// case ignored), "AND" after anything else.
QString toggledConjunction(const QString& current);

} // namespace varo
