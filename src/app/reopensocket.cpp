/*
 * Works out the re-open socket's path and prepares its folder, without creating the socket. The
 * runtime folder is tried first and left unchanged; the fallback in the cache may be created or
 * narrowed. An empty string from either step means no path, and nothing is remembered, so every
 * call checks the disk again.
 */
#include "app/reopensocket.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace varo {

namespace {
const QString kSocketName = QStringLiteral("VaroMySQL.socket");
const QString kOwnFolderName = QStringLiteral("VaroMySQL-runtime");
} // namespace

bool privateFolder(const QString& path, bool create) {
    if (path.isEmpty()) return false;
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    // lstat describes a link itself, so a link to a folder fails the S_ISDIR test below.
    if (::lstat(native.constData(), &st) != 0) {
        if (!create || errno != ENOENT) return false;
        if (::mkdir(native.constData(), 0700) != 0) return false;
        if (::lstat(native.constData(), &st) != 0) return false;
    }
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return false;
    // Mode 0750 leaves 050 here, so the folder is refused unless create allows narrowing it to
    // 0700.
    if ((st.st_mode & 077) == 0) return true;
    return create && ::chmod(native.constData(), 0700) == 0;
}

QString privateRuntimeFolder() {
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (privateFolder(runtime, false)) return runtime;
    // Only the last folder has to be the user's alone: nobody else can enter it, whoever may
    // read the folders above it.
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty() || !QDir().mkpath(cache)) return {};
    const QString own = cache + u'/' + kOwnFolderName;
    return privateFolder(own, true) ? own : QString();
}

QString reopenSocketPath() {
    const QString folder = privateRuntimeFolder();
    return folder.isEmpty() ? QString() : folder + u'/' + kSocketName;
}

} // namespace varo
