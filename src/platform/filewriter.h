#pragma once
// The one way the program writes a file: the new bytes go to a hidden file beside the target,
// every write and the last flush are checked, the file is synced, and only then does it take
// the target's name in one step. A write that fails (a full disk, a file size limit) leaves the
// file that was there before byte for byte, and the reason is the system's own text ("No space
// left on device", "File too large"). QSaveFile is not enough: it can report a commit as done
// after its buffered flush failed.
#include <QByteArray>
#include <QByteArrayView>
#include <QFileDevice>
#include <QString>

namespace varo {

class FileWriter {
public:
    explicit FileWriter(QString path);
    ~FileWriter();  // a file never committed is removed
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    // Creates the hidden file. A link as the target is followed (the file it names is
    // replaced, the link stays); a target that is no file, or that is read-only, is refused.
    // The new file gets the permissions of the file it replaces.
    bool open();
    // Appends bytes (held in a buffer of the writer's own, written out as it fills). False once
    // any write has failed; the bytes after a failure are dropped.
    bool write(QByteArrayView bytes);
    // Writes out what the buffer holds.
    bool flush();
    // Writes the rest, syncs the file to disk and puts it in the target's place. False when any
    // of it failed: the hidden file is removed and the target is as it was.
    bool commit();
    // Removes the hidden file; the target stays as it was.
    void discard();
    bool setPermissions(QFileDevice::Permissions permissions);

    bool isOpen() const { return fd_ >= 0; }
    bool failed() const { return failed_; }
    // Why the file could not be created or written, as the system says it.
    const QString& reason() const { return reason_; }
    // The file being written (the target with any link followed).
    const QString& path() const { return path_; }

private:
    bool fail(int error);
    bool writeOut(const char* data, qint64 size);
    void removeTemporary();

    QString path_;
    QString temporary_;
    int fd_ = -1;
    QByteArray buffer_;
    bool failed_ = false;
    bool committed_ = false;
    QString reason_;
    qint64 written_ = 0;  // bytes handed to the system
    qint64 started_ = 0;  // bytes whose writeback to the disk has been started
};

// A file size limit (RLIMIT_FSIZE) kills the process by SIGXFSZ at the write that passes it,
// unless the signal is ignored: then the write fails with "File too large" and the writer says
// so. Sets it ignored when it has the default action; a handler someone installed is kept.
void ignoreFileSizeSignal();

} // namespace varo
