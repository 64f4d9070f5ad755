#pragma once
// The child process of one SSH tunnel, held by its main window. What it writes stays with this
// shell until the shell's own dialogue takes it, and each piece restarts the countdown of the
// timer that drives that dialogue, so the dialogue runs one period after the latest output.
// Another window's tunnel never sees this one's output or answers it.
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

    // What the process has written since the dialogue last took it, and whether there is any.
    // Pieces that arrive before the dialogue runs are kept one after the other, so a question
    // that comes in two pieces reaches the user whole.
    QString SSHtext;
    bool SSHresponse = false;
    // Hands the waiting output over and clears it.
    QString takeOutput();

    // The ssh arguments of a tunnel from localPort to port 3306 of the SSH server's localhost.
    // Each is one argument that no shell reads; the destination comes after "--", so a user or
    // host that begins with "-" can never be taken for an option.
    static QStringList tunnelArguments(const QString& sshPort, int localPort, const QString& sshUser,
                                       const QString& sshHost);
    // The same tunnel as one line of text, as the user would type it.
    static QString tunnelCommandLine(const QString& sshPort, int localPort, const QString& sshUser,
                                     const QString& sshHost);

signals:
    // A run-time error caught while the output was taken in, as "Shell DataAvailable Nil
    // Object". The shell cannot show a message box from this floor; whoever starts it for a
    // window shows it.
    void caughtError(const QString& message);

private:
    void Event_DataAvailable();
    void Event_Completed();
};

} // namespace varo
