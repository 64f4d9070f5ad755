/*
 * Deletes chosen grid rows on the server, one statement per stored row, and takes those that went
 * out of the grid. deletegridrows hands each row to deletecontentrow and sorts the outcome into
 * removed or kept. The count of kept rows and their reasons gather in a RowDeletion, from which
 * message makes the closing text.
 */
#include "content/rowdeletion.h"

namespace varo {

QString RowDeletion::message() const {
    if (nokey) return kNoPrimaryKeyMessage;
    if (kept == 0) return {};
    const QString count = kept == 1 ? QStringLiteral("1 selected row was not deleted.")
                                    : QStringLiteral("%1 selected rows were not deleted.").arg(kept);
    return count + QStringLiteral("\n\n") + problems.join(QStringLiteral("\n\n"));
}

RowDeletion deletegridrows(MySQLCommunityServer& db, listboxcanvasData& grid, const std::vector<int>& rows,
                           const QString& table, const QString& contentprimkeyname, const QString& contentprimcolumn,
                           bool& addingarecord, GoneRow gone, const std::function<void()>& afterRow) {
    RowDeletion out;
    auto keep = [&out](const RowWriteOutcome& outcome) {
        ++out.kept;
        // Three rows refused for the same reason raise kept by 3 but add one problem.
        if (!outcome.message.isEmpty() && !out.problems.contains(outcome.message)) out.problems << outcome.message;
    };
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        const int row = *it;
        if (grid.issummaryrow(row)) continue;
        // The row being added exists only in the grid, so no statement is sent and afterRow is not
        // called. The flag is the caller's own variable, so clearing it ends the adding there too.
        if (addingarecord && row == grid.editrow) {
            grid.removerow(row);
            addingarecord = false;
            grid.recordwasedited = false;
            grid.dirtycols.redim(0);
            continue;
        }
        const RowWriteOutcome outcome = deletecontentrow(db, grid, row, table, contentprimkeyname, contentprimcolumn);
        switch (outcome.status) {
        case RowWriteOutcome::Written: grid.removerow(row); break;
        case RowWriteOutcome::NotFound:
            if (gone == GoneRow::Removed) grid.removerow(row);
            else keep(outcome);
            break;
        case RowWriteOutcome::NoPrimaryKey: out.nokey = true; return out;
        case RowWriteOutcome::NothingToWrite:
        case RowWriteOutcome::Refused: keep(outcome); break;
        }
        if (afterRow) afterRow();
    }
    return out;
}

} // namespace varo
