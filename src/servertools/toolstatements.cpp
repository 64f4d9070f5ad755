/*
 * Supplies the menu items for flushing and table maintenance, turns a chosen item into SQL, and
 * words the result. A bulk item goes through bulkTableStatement table by table; maintenanceFailure
 * reads each outcome, and the reasons it finds fit the BulkFailure entries that bulkOutcomeMessage
 * joins into one closing text. The item text itself is the key throughout, so the menu and the
 * comparisons share the same constants.
 */
#include "servertools/toolstatements.h"

#include "platform/mysqlserver.h"

namespace varo {

namespace {
// These texts are both shown in the menu and compared exactly in the bulk functions.
const QString kOptimizeAll = QStringLiteral("Optimize All");
const QString kRepairAll = QStringLiteral("Repair All");
const QString kConvertAll = QStringLiteral("Convert Charset All to utf8");
} // namespace

QStringList flushItems() {
    return {QStringLiteral("Flush Hosts"), QStringLiteral("Flush Logs"), QStringLiteral("Flush Privileges"),
            QStringLiteral("Flush Query Cache"), QStringLiteral("Flush Status")};
}

QStringList maintenanceItems() {
    return {kOptimizeAll, QStringLiteral("Optimize..."), QStringLiteral("Analyze"), QStringLiteral("Check"),
            kRepairAll, QStringLiteral("Repair..."), kConvertAll};
}

// The letters "all" count anywhere in the item, even inside a word, so a one-table item must not
// contain them.
bool actsOnEveryTable(const QString& item) { return item.contains(QLatin1String("All"), Qt::CaseInsensitive); }

QByteArray oneTableStatement(const QString& item, const QString& table) {
    QString command = item;
    // "Optimize..." and table t give "Optimize table `t`"; an item without dots passes through
    // whole.
    if (const qsizetype dots = command.indexOf(QLatin1String("...")); dots >= 0) command.remove(dots, 3);
    return command.toUtf8() + " table " + quoteIdentifier(table);
}

std::optional<QByteArray> bulkTableStatement(const QString& item, const QString& table) {
    const QByteArray t = quoteIdentifier(table);
    if (item == kOptimizeAll) return "Optimize table " + t;
    if (item == kRepairAll) return "Repair table " + t;
    // utf8mb4: the three-byte "utf8" of today's servers cannot hold every character, and a
    // conversion to it would lose those a table already holds.
    if (item == kConvertAll) return "ALTER table " + t + " CONVERT TO CHARACTER SET utf8mb4";
    return std::nullopt;
}

std::optional<QString> maintenanceFailure(const Outcome& outcome) {
    // The text may be empty and still means failure: callers must test whether the optional holds
    // a value, not whether the string has content.
    if (!outcome.ok) return outcome.errorText;
    if (!outcome.records) return std::nullopt;
    RecordSet& rows = *outcome.records;
    const int type = rows.fieldIndex("Msg_type");
    const int text = rows.fieldIndex("Msg_text");
    // A result without these two columns is not a maintenance report, so it counts as success.
    if (type < 0 || text < 0) return std::nullopt;
    QStringList errors, unsupported;
    for (rows.MoveFirst(); !rows.isEOF(); rows.MoveNext()) {
        // fieldIndex counts from 0 with a negative value for a missing column, while IdxField
        // counts from 1.
        const QString kind = rows.IdxField(type + 1).StringValue();
        const QString message = rows.IdxField(text + 1).StringValue();
        if (kind.compare(QLatin1String("error"), Qt::CaseInsensitive) == 0) {
            errors << message;
        } else if (kind.compare(QLatin1String("note"), Qt::CaseInsensitive) == 0 &&
                   (message.contains(QLatin1String("doesn't support"), Qt::CaseInsensitive) ||
                    message.contains(QLatin1String("does not support"), Qt::CaseInsensitive))) {
            unsupported << message;
        } else if (kind.compare(QLatin1String("status"), Qt::CaseInsensitive) == 0 &&
                   message.compare(QLatin1String("OK"), Qt::CaseInsensitive) == 0) {
            // Only the notes read so far are dropped; errors stay. A "doesn't support" note
            // followed by status OK gives no failure, but an error row followed by status OK is
            // still reported.
            unsupported.clear();  // the server did the work another way
        }
    }
    const QStringList reasons = errors + unsupported;
    if (reasons.isEmpty()) return std::nullopt;
    return reasons.join(QLatin1String("; "));
}

QString bulkOutcomeMessage(const QString& item, const QList<BulkFailure>& failed) {
    QStringList entries;
    // A failure without a reason is listed by its name alone, so no empty brackets appear: "a
    // (locked),b".
    for (const BulkFailure& f : failed)
        entries << (f.reason.isEmpty() ? f.table : f.table + QStringLiteral(" (") + f.reason + QLatin1Char(')'));
    const QString names = entries.join(QLatin1Char(','));
    if (item == kOptimizeAll)
        return failed.isEmpty() ? QStringLiteral("All tables were successfully optimized.")
                                : QStringLiteral("There were errors optimizing: ") + names;
    if (item == kRepairAll)
        return failed.isEmpty() ? QStringLiteral("All tables were successfully repaired.")
                                : QStringLiteral("There were errors repairing: ") + names;
    // Any item other than the two above gets the conversion wording, so a new bulk command needs
    // its own branch before this.
    return failed.isEmpty() ? QStringLiteral("Charset was successfully converted on all tables.")
                            : QStringLiteral("There were errors converting the charset of: ") + names;
}

std::optional<QByteArray> killStatement(const QString& threadId) {
    bool ok = false;
    // The number is parsed and printed again, so only digits reach the statement: " 42 " gives
    // "KILL 42", while "4x" or an empty text gives nothing.
    const qulonglong id = threadId.trimmed().toULongLong(&ok);
    if (!ok) return std::nullopt;
    return "KILL " + QByteArray::number(id);
}

} // namespace varo
