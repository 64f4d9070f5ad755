#include "servertools/toolstatements.h"

#include "platform/mysqlserver.h"

namespace varo {

namespace {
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

bool actsOnEveryTable(const QString& item) { return item.contains(QLatin1String("All"), Qt::CaseInsensitive); }

QByteArray oneTableStatement(const QString& item, const QString& table) {
    QString command = item;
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

QString bulkOutcomeMessage(const QString& item, const QStringList& failed) {
    const QString names = failed.join(QLatin1Char(','));
    if (item == kOptimizeAll)
        return failed.isEmpty() ? QStringLiteral("All tables were successfully optimized.")
                                : QStringLiteral("There were errors optimizing: ") + names;
    if (item == kRepairAll)
        return failed.isEmpty() ? QStringLiteral("All tables were successfully repaired.")
                                : QStringLiteral("There were errors repairing: ") + names;
    return failed.isEmpty() ? QStringLiteral("Charset was successfully converted on all tables.")
                            : QStringLiteral("There were errors converting the charset of: ") + names;
}

std::optional<QByteArray> killStatement(const QString& threadId) {
    bool ok = false;
    const qulonglong id = threadId.trimmed().toULongLong(&ok);
    if (!ok) return std::nullopt;
    return "KILL " + QByteArray::number(id);
}

} // namespace varo
