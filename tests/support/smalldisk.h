#pragma once
// A folder on a tmpfs of its own, 1 MB large, so that writes in it fail as on a full disk, with
// "No space left on device". Mounting needs root (or the right to mount in this namespace): a
// test uses it only when mounted() is true, and says why not otherwise.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>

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

private:
    QTemporaryDir dir_;
    bool mounted_ = false;
    QString why_;
};

} // namespace varo::test
