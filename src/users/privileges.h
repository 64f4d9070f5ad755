#pragma once
// The privilege list: the 24 rows that the users page shows and the grant window grants, each
// privilege with the word shown, the column of the grant tables that stores it, its scope marks
// and the word the server takes in GRANT and writes in SHOW GRANTS. Code finds rows by their
// index, so the order is part of the interface.
#include <QList>
#include <QString>
#include <QStringList>

namespace varo {

struct PrivilegeRow {
    QString label;       // cell 1: the word shown; a section row's title
    QString column;      // cell 2: the grant-table column ("Select_priv"); empty on a section row
    QString dbMark;      // cell 3: "db" or empty
    QString colMark;     // cell 4: "col" or empty
    // What GRANT takes and SHOW GRANTS writes ("CREATE TEMPORARY TABLES", "GRANT OPTION");
    // empty on a section row.
    QString serverWord;

    bool isSection() const { return column.isEmpty(); }
};

// The two lists hold the same rows but for 10 and 11: the users page has "Grant" at row 10, the
// grant window "References".
enum class PrivilegeListOrder { UsersPage, GrantWindow };

inline constexpr int kPrivilegeRowCount = 24;
bool isPrivilegeSectionRow(int row);  // rows 0, 7 and 12

const QList<PrivilegeRow>& privilegeRows(PrivilegeListOrder order);

// A row's five cells as a list holds them, with check as cell 0.
QStringList privilegeCells(const PrivilegeRow& row, const QString& check);

// The server's word for a label ("Create Temp Tables" gives "CREATE TEMPORARY TABLES"), the
// label compared ignoring case; empty for a section title or an unknown label.
QString privilegeServerWord(const QString& label);

// Whether a privilege word of a SHOW GRANTS line (as parseGrantLine gives it: upper case, one
// blank between words) stands for this row. Besides the row's own word it takes the names today's
// servers write for the same privilege (MariaDB writes BINLOG MONITOR for REPLICATION CLIENT).
bool privilegeWordMatches(const PrivilegeRow& row, const QString& serverWord);

// The privilege words of labels joined for a GRANT statement ("SELECT, CREATE TEMPORARY
// TABLES"); labels that are no privilege are left out. None gives "USAGE".
QString grantPrivilegeText(const QStringList& labels);

} // namespace varo
