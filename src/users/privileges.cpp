/*
 * Holds the privilege rows in their two orders and translates between a row's label and the word
 * the server uses for it. makeRows writes the table, privilegeRows keeps one built copy per order,
 * and privilegeServerWord scans the users page copy, which has the same rows as the other.
 * grantPrivilegeText builds on that lookup for text going to the server, while
 * privilegeWordMatches serves the way back, from a word the server wrote to a row. Section titles
 * sit among the rows, and both directions have to pass over them.
 */
#include "users/privileges.h"

namespace varo {

namespace {

QList<PrivilegeRow> makeRows(PrivilegeListOrder order) {
    // Each entry gives label, column, dbMark, colMark and serverWord in that order. A title fills
    // the label alone, since isSection tests for an empty column. Adding or moving a row shifts
    // the indexes, so the swap below, isPrivilegeSectionRow and kPrivilegeRowCount have to be kept
    // in step.
    QList<PrivilegeRow> rows = {
        {QStringLiteral("TABLES"), {}, {}, {}, {}},
        {QStringLiteral("Select"), QStringLiteral("Select_priv"), QStringLiteral("db"), QStringLiteral("col"), QStringLiteral("SELECT")},
        {QStringLiteral("Insert"), QStringLiteral("Insert_priv"), QStringLiteral("db"), QStringLiteral("col"), QStringLiteral("INSERT")},
        {QStringLiteral("Update"), QStringLiteral("Update_priv"), QStringLiteral("db"), QStringLiteral("col"), QStringLiteral("UPDATE")},
        {QStringLiteral("Alter"), QStringLiteral("Alter_priv"), QStringLiteral("db"), {}, QStringLiteral("ALTER")},
        {QStringLiteral("Delete"), QStringLiteral("Delete_priv"), QStringLiteral("db"), {}, QStringLiteral("DELETE")},
        {QStringLiteral("Index"), QStringLiteral("Index_priv"), QStringLiteral("db"), {}, QStringLiteral("INDEX")},
        {QStringLiteral("DBS & TABLES"), {}, {}, {}, {}},
        {QStringLiteral("Create"), QStringLiteral("Create_priv"), QStringLiteral("db"), {}, QStringLiteral("CREATE")},
        {QStringLiteral("Drop"), QStringLiteral("Drop_priv"), QStringLiteral("db"), {}, QStringLiteral("DROP")},
        {QStringLiteral("Grant"), QStringLiteral("Grant_priv"), QStringLiteral("db"), {}, QStringLiteral("GRANT OPTION")},
        {QStringLiteral("References"), QStringLiteral("References_priv"), QStringLiteral("db"), QStringLiteral("col"), QStringLiteral("REFERENCES")},
        {QStringLiteral("SERVER ADMIN"), {}, {}, {}, {}},
        {QStringLiteral("File"), QStringLiteral("File_priv"), {}, {}, QStringLiteral("FILE")},
        {QStringLiteral("Create Temp Tables"), QStringLiteral("Create_tmp_table_priv"), QStringLiteral("db"), {}, QStringLiteral("CREATE TEMPORARY TABLES")},
        {QStringLiteral("Lock Tables"), QStringLiteral("Lock_tables_priv"), QStringLiteral("db"), {}, QStringLiteral("LOCK TABLES")},
        {QStringLiteral("Execute"), QStringLiteral("Execute_priv"), {}, {}, QStringLiteral("EXECUTE")},
        {QStringLiteral("Process"), QStringLiteral("Process_priv"), {}, {}, QStringLiteral("PROCESS")},
        {QStringLiteral("Reload"), QStringLiteral("Reload_priv"), {}, {}, QStringLiteral("RELOAD")},
        {QStringLiteral("Replicate Client"), QStringLiteral("Repl_client_priv"), {}, {}, QStringLiteral("REPLICATION CLIENT")},
        {QStringLiteral("Replicate Slave"), QStringLiteral("Repl_slave_priv"), {}, {}, QStringLiteral("REPLICATION SLAVE")},
        {QStringLiteral("Show Database"), QStringLiteral("Show_db_priv"), {}, {}, QStringLiteral("SHOW DATABASES")},
        {QStringLiteral("Shutdown"), QStringLiteral("Shutdown_priv"), {}, {}, QStringLiteral("SHUTDOWN")},
        {QStringLiteral("Super"), QStringLiteral("Super_priv"), {}, {}, QStringLiteral("SUPER")},
    };
    // The indexes count the titles too: TABLES is 0 and DBS & TABLES is 7, so Grant stands at 10
    // and References at 11 until this swap.
    if (order == PrivilegeListOrder::GrantWindow) rows.swapItemsAt(10, 11);
    return rows;
}

} // namespace

// These numbers hold for both orders, because the swap touches rows 10 and 11 and neither is a
// title.
bool isPrivilegeSectionRow(int row) { return row == 0 || row == 7 || row == 12; }

const QList<PrivilegeRow>& privilegeRows(PrivilegeListOrder order) {
    // Both lists are built on the first call, whichever order it asks for, and live until the
    // program ends, so a caller may hold on to the reference.
    static const QList<PrivilegeRow> users = makeRows(PrivilegeListOrder::UsersPage);
    static const QList<PrivilegeRow> grant = makeRows(PrivilegeListOrder::GrantWindow);
    return order == PrivilegeListOrder::UsersPage ? users : grant;
}

QStringList privilegeCells(const PrivilegeRow& row, const QString& check) {
    return {check, row.label, row.column, row.dbMark, row.colMark};
}

QString privilegeServerWord(const QString& label) {
    for (const PrivilegeRow& row : privilegeRows(PrivilegeListOrder::UsersPage))
        if (!row.isSection() && row.label.compare(label.trimmed(), Qt::CaseInsensitive) == 0) return row.serverWord;
    return {};
}

bool privilegeWordMatches(const PrivilegeRow& row, const QString& serverWord) {
    // A title has an empty serverWord, so without this test an empty word would match it in the
    // comparison below.
    if (row.isSection()) return false;
    if (row.serverWord.compare(serverWord, Qt::CaseInsensitive) == 0) return true;
    // MariaDB from 10.5 renamed REPLICATION CLIENT and writes the new name back.
    return row.column == QLatin1String("Repl_client_priv") &&
           serverWord.compare(QLatin1String("BINLOG MONITOR"), Qt::CaseInsensitive) == 0;
}

QString grantPrivilegeText(const QStringList& labels) {
    QStringList words;
    for (const QString& label : labels) {
        const QString word = privilegeServerWord(label);
        // Unknown labels and titles come back empty and are dropped, and a repeated word is kept
        // once: "Select", "TABLES", "select " gives "SELECT".
        if (!word.isEmpty() && !words.contains(word)) words << word;
    }
    return words.isEmpty() ? QStringLiteral("USAGE") : words.join(QStringLiteral(", "));
}

} // namespace varo
