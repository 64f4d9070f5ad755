#include "connection/shellclass.h"

#include "app/module1core.h"
#include "platform/errors.h"

#include <utility>

namespace varo {

namespace {
// A shell that talks for hours (a remote shell left open) keeps only its latest output.
constexpr qsizetype kKeptOutput = 64 * 1024;
} // namespace

ShellClass::ShellClass(QObject* parent) : Shell(parent) {
    connect(this, &Shell::dataAvailable, this, &ShellClass::Event_DataAvailable);
    connect(this, &Shell::completed, this, &ShellClass::Event_Completed);
}

ShellClass::~ShellClass() = default;

QString ShellClass::takeOutput() {
    SSHresponse = false;
    return std::exchange(SSHtext, QString());
}

void ShellClass::Event_DataAvailable() {
    try {
        SSHresponse = true;
        const QString piece = QString::fromUtf8(readAll());
        SSHtext += piece;
        if (SSHtext.size() > kKeptOutput) SSHtext.remove(0, SSHtext.size() - kKeptOutput);
        // The program-wide slot still shows the latest piece of any shell, for code that
        // only wants to know that some tunnel spoke.
        Module1::SSHresponse = true;
        Module1::SSHtext = piece;
        if (mytimer) mytimer->start();  // restarts the countdown, or arms a timer that was off
    } catch (const RuntimeError& e) {
        emit caughtError(QStringLiteral("Shell DataAvailable ") + e.kindText());
    }
}

void ShellClass::Event_Completed() {
    // The dialogue learns of the end on its next run: ssh may have ended without a last word.
    if (mytimer) mytimer->start();
}

QStringList ShellClass::tunnelArguments(const QString& sshPort, int localPort, const QString& sshUser,
                                        const QString& sshHost) {
    return {QStringLiteral("-p"), sshPort, QStringLiteral("-L"),
            QString::number(localPort) + QStringLiteral(":localhost:3306"), QStringLiteral("--"),
            sshUser + QLatin1Char('@') + sshHost};
}

QString ShellClass::tunnelCommandLine(const QString& sshPort, int localPort, const QString& sshUser,
                                      const QString& sshHost) {
    return QStringLiteral("ssh -p ") + sshPort + QStringLiteral(" -L ") + QString::number(localPort) +
           QStringLiteral(":localhost:3306 ") + sshUser + QLatin1Char('@') + sshHost;
}

} // namespace varo
