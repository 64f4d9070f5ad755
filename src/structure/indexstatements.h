#pragma once
// The statements that add a key on one column and drop an index, every name a quoted identifier.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace varo {

enum class KeyKind { Primary, Unique, Index, FullText };

// The create-index dialog's kinds, in the order it offers them.
const QStringList& keyKindNames();  // "PRIMARY KEY", "UNIQUE", "INDEX", "FULL TEXT"
// The kind a name of that list stands for (ignoring case); nullopt for any other text.
std::optional<KeyKind> keyKindFromName(const QString& name);

// ALTER TABLE t ADD PRIMARY KEY / UNIQUE / INDEX / FULLTEXT [name] (column). A primary key takes
// no name; an empty name lets the server choose one.
QByteArray createIndexStatement(KeyKind kind, const QString& table, const QString& name, const QString& column);
// ALTER TABLE t DROP INDEX name; the primary key is the index named PRIMARY.
QByteArray dropIndexStatement(const QString& table, const QString& keyName);

} // namespace varo
