#pragma once
// A connection favourite is one string of up to ten fields joined by "|":
//   name|host|user|password|port|database|SSH host|SSH user|SSH password|SSH port
// (the four SSH fields may be missing). This is the one place that takes such a string apart
// and puts it together; everything that reads or builds a favourite goes through it.
//
// A "|" inside a field would otherwise shift every later field (a password holding "|" is
// common enough), so join() and setField() store it as a unit-separator character and field()
// and split() give the "|" back. A favourite whose fields hold no "|" keeps exactly the plain
// joined form.
#include <QString>
#include <QStringList>

namespace varo::ConnectionFavorite {

// Field numbers, counted from 1.
inline constexpr int Name = 1;
inline constexpr int Host = 2;
inline constexpr int User = 3;
inline constexpr int Password = 4;
inline constexpr int Port = 5;
inline constexpr int Database = 6;
inline constexpr int SSHHost = 7;
inline constexpr int SSHUser = 8;
inline constexpr int SSHPassword = 9;
inline constexpr int SSHPort = 10;

// The number of "|" fields; an empty string has one (empty) field.
int fieldCount(const QString& favorite);

// Field n (from 1), with any "|" it holds given back; empty when the favourite has fewer fields.
QString field(const QString& favorite, int n);

// The favourite with field n (from 1) replaced by value; missing fields up to n are added empty.
QString setField(const QString& favorite, int n, const QString& value);

// All fields in order (index 0 is field 1), with any "|" they hold given back.
QStringList split(const QString& favorite);

// The favourite made of these fields; a "|" inside a field is kept inside that field.
QString join(const QStringList& fields);

// The favourite with its password (field 4) and, when it has nine or more fields, its SSH
// password (field 9) emptied; every other field and separator stays where it was.
QString withoutPasswords(const QString& favorite);

} // namespace varo::ConnectionFavorite
