#include "platform/filewriter.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace varo {

namespace {

constexpr qsizetype kBufferBytes = qsizetype(1) << 20;
constexpr qint64 kWritebackBytes = qint64(8) << 20;

QString systemText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

mode_t modeOf(QFileDevice::Permissions p) {
    mode_t m = 0;
    if (p & QFileDevice::ReadOwner) m |= S_IRUSR;
    if (p & QFileDevice::WriteOwner) m |= S_IWUSR;
    if (p & QFileDevice::ExeOwner) m |= S_IXUSR;
    if (p & QFileDevice::ReadGroup) m |= S_IRGRP;
    if (p & QFileDevice::WriteGroup) m |= S_IWGRP;
    if (p & QFileDevice::ExeGroup) m |= S_IXGRP;
    if (p & QFileDevice::ReadOther) m |= S_IROTH;
    if (p & QFileDevice::WriteOther) m |= S_IWOTH;
    if (p & QFileDevice::ExeOther) m |= S_IXOTH;
    return m;
}

} // namespace

void ignoreFileSizeSignal() {
    struct sigaction now {};
    if (::sigaction(SIGXFSZ, nullptr, &now) != 0) return;
    if (!(now.sa_flags & SA_SIGINFO) && now.sa_handler == SIG_DFL) ::signal(SIGXFSZ, SIG_IGN);
}

FileWriter::FileWriter(QString path) : path_(std::move(path)) {}

FileWriter::~FileWriter() {
    if (!committed_) removeTemporary();
}

bool FileWriter::open() {
    if (isOpen()) return false;
    if (path_.isEmpty()) return fail(ENOENT);
    ignoreFileSizeSignal();
    QFileInfo target(path_);
    if (target.isSymLink() && !target.symLinkTarget().isEmpty()) {
        path_ = target.symLinkTarget();
        target = QFileInfo(path_);
    }
    // Renaming over a file replaces it whatever its own permissions say; a file its owner made
    // read-only stays as it is, as writing it in place would have left it.
    if (target.exists() && (!target.isFile() || !target.isWritable())) {
        failed_ = true;
        reason_ = target.isFile() ? QStringLiteral("it is read-only")
                  : target.isDir()  ? systemText(EISDIR)
                                    : QStringLiteral("it is not a file");
        return false;
    }
    struct stat old {};
    const bool replaces = ::stat(QFile::encodeName(path_).constData(), &old) == 0;
    // A name of our own beside the target: rename() then replaces the target in one step.
    for (int attempt = 0; attempt < 20; ++attempt) {
        temporary_ = target.absolutePath() + QStringLiteral("/.") + target.fileName() + QLatin1Char('.') +
                     QString::number(QRandomGenerator::global()->generate(), 16) + QStringLiteral(".part");
        fd_ = ::open(QFile::encodeName(temporary_).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0) break;
        if (errno != EEXIST) break;
    }
    if (fd_ < 0) {
        const int error = errno;
        temporary_.clear();
        return fail(error);
    }
    // The file that takes the old one's place keeps who may read it.
    if (replaces) (void)::fchmod(fd_, old.st_mode & 07777);
    buffer_.reserve(kBufferBytes);
    return true;
}

bool FileWriter::setPermissions(QFileDevice::Permissions permissions) {
    if (!isOpen()) return false;
    if (::fchmod(fd_, modeOf(permissions)) == 0) return true;
    return fail(errno);
}

bool FileWriter::fail(int error) {
    if (!failed_) reason_ = systemText(error);
    failed_ = true;
    return false;
}

bool FileWriter::writeOut(const char* data, qint64 size) {
    while (size > 0) {
        const ssize_t n = ::write(fd_, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(errno);
        }
        // A short write is followed by another, which gives the reason when the disk is full.
        data += n;
        size -= n;
        written_ += n;
    }
    // The file is synced before it takes its name; starting the disk's writes as the file grows
    // lets them run while the next bytes are made, so that last sync has little left to do.
    if (written_ - started_ >= kWritebackBytes) {
        ::sync_file_range(fd_, started_, written_ - started_, SYNC_FILE_RANGE_WRITE);
        started_ = written_;
    }
    return true;
}

bool FileWriter::write(QByteArrayView bytes) {
    if (failed_ || !isOpen()) return false;
    if (buffer_.size() + bytes.size() <= kBufferBytes) {
        buffer_.append(bytes.data(), bytes.size());
        return true;
    }
    if (!flush()) return false;
    // Big pieces go out as they are, without a copy into the buffer.
    if (bytes.size() >= kBufferBytes / 2) return writeOut(bytes.data(), bytes.size());
    buffer_.append(bytes.data(), bytes.size());
    return true;
}

bool FileWriter::flush() {
    if (failed_ || !isOpen()) return false;
    const bool ok = writeOut(buffer_.constData(), buffer_.size());
    buffer_.resize(0);
    return ok;
}

bool FileWriter::commit() {
    if (!isOpen()) return false;
    // A disk that fills up may say so only at the sync (on a file system that allocates late)
    // or at the close (on a network one).
    bool ok = flush();
    if (ok && ::fsync(fd_) != 0 && errno != EINVAL) ok = fail(errno);
    const int closed = ::close(fd_);
    fd_ = -1;
    if (ok && closed != 0) ok = fail(errno);
    if (ok && std::rename(QFile::encodeName(temporary_).constData(), QFile::encodeName(path_).constData()) != 0)
        ok = fail(errno);
    if (!ok) {
        removeTemporary();
        return false;
    }
    committed_ = true;
    temporary_.clear();
    return true;
}

void FileWriter::discard() { removeTemporary(); }

void FileWriter::removeTemporary() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temporary_.isEmpty()) {
        ::unlink(QFile::encodeName(temporary_).constData());
        temporary_.clear();
    }
    buffer_.clear();
}

} // namespace varo
