/*
 * Sorts ssh's output by what it calls for. Questions are looked for only in the unfinished last
 * line, which openLine cuts out, while the two failures are searched in the whole output, since a
 * line end may already follow them.
 */
#include "connection/sshoutput.h"

#include <QRegularExpression>

namespace varo {

QString openLine(const QString& output) {
    qsizetype end = output.size();
    while (end > 0 && (output[end - 1] == QLatin1Char(' ') || output[end - 1] == QLatin1Char('\t'))) --end;
    qsizetype start = end;
    while (start > 0 && output[start - 1] != QLatin1Char('\n') && output[start - 1] != QLatin1Char('\r')) --start;
    return output.mid(start, end - start);
}

SshOutput classifySshOutput(const QString& output) {
    static const QRegularExpression hostKey(
        QStringLiteral(R"(\(\s*yes\s*[/,]\s*no\s*(/\s*\[\s*fingerprint\s*\]\s*)?\)\s*\?$)"),
        QRegularExpression::CaseInsensitiveOption);
    const QString line = openLine(output);
    if (hostKey.match(line).hasMatch()) return SshOutput::HostKeyQuestion;
    if (line.endsWith(QLatin1String("password:"), Qt::CaseInsensitive)) return SshOutput::PasswordPrompt;
    if (output.contains(QLatin1String("Address already in use"), Qt::CaseInsensitive)) return SshOutput::AddressInUse;
    // The bracket matters: "Permission denied, please try again." does not match, and a new
    // password prompt after it has already been recognised above.
    if (output.contains(QLatin1String("Permission denied ("), Qt::CaseInsensitive)) return SshOutput::AuthRefused;
    return SshOutput::Other;
}

} // namespace varo
