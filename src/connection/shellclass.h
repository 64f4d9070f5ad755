#pragma once
// The child process of one SSH tunnel, held by its main window. Its output goes to the program's
// SSH output slot and restarts the countdown of the timer that drives the tunnel's dialogue, so
// the dialogue runs one period after the latest output.
#include "platform/shell.h"

#include <QPointer>
#include <QTimer>

namespace varo {

class ShellClass : public Shell {
    Q_OBJECT
public:
    explicit ShellClass(QObject* parent = nullptr);
    ~ShellClass() override;

    bool havepassedthepassword = false;
    bool wentfortheconnect = false;
    QPointer<QTimer> mytimer;

    // The ssh arguments of a tunnel from localPort to port 3306 of the SSH server's localhost.
    // Each is one argument that no shell reads; the destination comes after "--", so a user or
    // host that begins with "-" can never be taken for an option.
    static QStringList tunnelArguments(const QString& sshPort, int localPort, const QString& sshUser,
                                       const QString& sshHost);
    // The same tunnel as one line of text, as the user would type it.
    static QString tunnelCommandLine(const QString& sshPort, int localPort, const QString& sshUser,
                                     const QString& sshHost);

private:
    void Event_DataAvailable();
};

} // namespace varo
