#pragma once
// A folder on a tmpfs of its own, 1 MB large, so that writes in it fail as on a full disk, with
// "No space left on device". Mounting needs root (or the right to mount in this namespace): a
// test uses it only when mounted() is true, and says why not otherwise. And a file size limit
// for the process, under which a write past the limit fails with "File too large".
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

namespace varo::test {

class SmallDisk {
public:
    SmallDisk() {
        if (!dir_.isValid()) {
            why_ = QStringLiteral("no temporary folder");
            return;
        }
        const QByteArray at = QFile::encodeName(dir_.path());
        mounted_ = ::mount("tmpfs", at.constData(), "tmpfs", 0, "size=1m") == 0;
        if (!mounted_) why_ = QString::fromLocal8Bit(std::strerror(errno));
    }
    ~SmallDisk() {
        if (mounted_) ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    const QString& whyNot() const { return why_; }
    QString filePath(const QString& name) const { return dir_.filePath(name); }
    // Takes up every free byte with a file of its own, so the next write fails; true when the
    // disk said it was full.
    bool fill() const {
        const int fd = ::open(QFile::encodeName(dir_.filePath(QStringLiteral("filler"))).constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (fd < 0) return false;
        const QByteArray block(4096, 'f');
        int error = 0;
        for (;;) {
            const ssize_t n = ::write(fd, block.constData(), size_t(block.size()));
            if (n < 0) {
                error = errno;
                break;
            }
        }
        ::close(fd);
        return error == ENOSPC;
    }

private:
    QTemporaryDir dir_;
    bool mounted_ = false;
    QString why_;
};

// RLIMIT_FSIZE at bytes for the object's life, with SIGXFSZ at its default action as in a
// program that changed nothing, so a write past the limit kills the process unless the code
// under test sees to it; both come back afterwards.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        struct sigaction dfl {};
        dfl.sa_handler = SIG_DFL;
        ::sigaction(SIGXFSZ, &dfl, &oldAction_);
        ::getrlimit(RLIMIT_FSIZE, &old_);
        rlimit low = old_;
        low.rlim_cur = bytes;
        set_ = ::setrlimit(RLIMIT_FSIZE, &low) == 0;
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        ::sigaction(SIGXFSZ, &oldAction_, nullptr);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool set() const { return set_; }

private:
    rlimit old_{};
    struct sigaction oldAction_ {};
    bool set_ = false;
};

} // namespace varo::test
