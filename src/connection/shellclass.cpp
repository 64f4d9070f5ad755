#include "connection/shellclass.h"

#include "app/module1core.h"
#include "platform/errors.h"

namespace varo {

ShellClass::ShellClass(QObject* parent) : Shell(parent) {
    connect(this, &Shell::dataAvailable, this, &ShellClass::Event_DataAvailable);
}

ShellClass::~ShellClass() = default;

void ShellClass::Event_DataAvailable() {
    try {
        Module1::SSHresponse = true;
        Module1::SSHtext = QString::fromUtf8(readAll());
        if (mytimer) mytimer->start();  // restarts the countdown, or arms a timer that was off
    } catch (const RuntimeError& e) {
        reportCaught(QStringLiteral("Shell DataAvailable"), e);
    }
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
