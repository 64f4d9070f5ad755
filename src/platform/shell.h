#pragma once
// A child process on a pseudo-terminal, so that a program that asks on its terminal (ssh's
// host-key question and password prompt) can be read and answered. The program and its
// arguments go straight to execvp, never through a shell, so no argument is ever interpreted.
//
// The child leads a session of its own with the terminal as its controlling terminal; ending the
// Shell ends that whole process group, so no ssh outlives its window.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <sys/types.h>

class QSocketNotifier;
class QTimer;

namespace varo {

class Shell : public QObject {
    Q_OBJECT
public:
    explicit Shell(QObject* parent = nullptr);
    ~Shell() override;  // closes

    // Starts program (looked up on the PATH when it holds no "/") with arguments, each one
    // argument of the program as it stands. Returns false, with errorCode() 127 and errorText()
    // saying why, when it could not be started. A Shell runs one process at a time: while one
    // runs, start returns false and leaves it alone; after it has ended, start runs the next.
    bool start(const QString& program, const QStringList& arguments);

    bool isRunning() const { return running_; }
    // 0 while the process runs; afterwards its exit status, or 128 + the signal that ended it.
    int errorCode() const { return exitCode_; }
    QString errorText() const { return errorText_; }
    pid_t processId() const { return pid_; }

    // Everything the process has written to its terminal since the last readAll.
    QByteArray readAll();
    // Sends data to the process as if typed on its terminal. The terminal does not echo it back,
    // so a password written here never reappears in the output. False when the process has gone.
    bool write(const QByteArray& data);
    // Takes in pending output and notices the end of the process now, without waiting for the
    // event loop; raises the same signals.
    void Poll();
    // Ends the process and its process group: SIGTERM, then SIGKILL after a short wait. Raises no
    // signal. Harmless when nothing runs.
    void close();

signals:
    // New output has arrived; readAll() takes it.
    void dataAvailable();
    // The process has ended by itself, with its errorCode(). All its output came before.
    void completed(int errorCode);

private:
    bool drain();  // moves what the terminal holds into buffer_; true when something came
    void onReadable();
    void checkExit();
    void release();

    int master_ = -1;
    pid_t pid_ = -1;
    bool running_ = false;
    bool eof_ = false;
    int exitCode_ = 0;
    QString errorText_;
    QByteArray buffer_;
    QSocketNotifier* notifier_ = nullptr;
    QTimer* reaper_ = nullptr;
};

} // namespace varo
