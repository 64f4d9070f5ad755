/*
 * Keeps the status text behind a mutex, because a QString cannot be an atomic like the other
 * progress values, and turns a command word into the sheet's title and first status line.
 */
#include "importexport/runnerjob.h"

#include <QFileInfo>

namespace varo {

void JobProgress::setStatus(const QString& text) {
    std::lock_guard lock(m_);
    status_ = text;
}

QString JobProgress::status() const {
    std::lock_guard lock(m_);
    return status_;
}

ImportExportJob::~ImportExportJob() = default;

QString runnertitle(const ImportExportHandOff& h) {
    const QString& c = h.ImpExCommand;
    // Case must not count here: the import command hands over "ImportVarodump", which has to match
    // "importvarodump" below.
    const auto is = [&c](const char* word) { return c.compare(QLatin1String(word), Qt::CaseInsensitive) == 0; };
    if (is("exportspecialquery")) return QStringLiteral("Export Special Query Result");
    if (is("exportvarodump")) return QStringLiteral("Export VaroMySQL Dump");
    // Table orders with type csv gives: Export Table 'orders' as csv.
    if (is("exporttable")) return QStringLiteral("Export Table '") + h.ImpExTable + QStringLiteral("' as ") + h.impexoutputtype;
    if (is("exportcontent")) return QStringLiteral("Export Content Result as ") + h.impexoutputtype;
    if (is("importvarodump")) return QStringLiteral("Import VaroMySQL Dump: ") + QFileInfo(h.ImpExFile).fileName();
    return {};
}

QString runnerstartstatus(const QString& command) {
    if (command.compare(QLatin1String("exportspecialquery"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Creating File...");
    return {};
}

} // namespace varo
