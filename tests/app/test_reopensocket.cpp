// The folder of the re-open socket: only a real folder of the user's own that nobody else may
// enter will do.
#include "app/reopensocket.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace varo;

namespace {

// Uses lstat, so a link is reported as itself and not as the folder it points to. A path that
// can't be looked at gives 0, the same as an entry with no permission bits.
mode_t modeOf(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

} // namespace

TEST(ReopenSocket, OnlyAFolderOfTheUsersOwnIsPrivate) {
    struct Case {
        const char* name;
        // Builds the entry to be judged at path; aside is a second place beside it, needed only
        // for the target of a link.
        std::function<void(const QString& path, const QString& aside)> make;
        bool create;
        bool accepted;
        mode_t modeAfter;  // 0: not looked at
    };
    auto folder = [](mode_t mode) {
        return [mode](const QString& path, const QString&) {
            // The mode is set by a separate chmod because the one given at creation is cut down by
            // the process's umask.
            ASSERT_TRUE(QDir().mkdir(path));
            ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
        };
    };
    const std::vector<Case> cases = {
        {"missing, made", [](const QString&, const QString&) {}, true, true, 0700},
        {"missing, only looked at", [](const QString&, const QString&) {}, false, false, 0},
        {"the user's own, 0700", folder(0700), false, true, 0700},
        {"the user's own, open to others, narrowed", folder(0755), true, true, 0700},
        {"the user's own, open to others, only looked at", folder(0755), false, false, 0755},
        {"another account's", [](const QString& path, const QString&) {
             ASSERT_TRUE(QDir().mkdir(path));
             ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
             // The mode is the accepted one, so the owner is the only reason left for refusing.
             ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0700), 0);
         }, true, false, 0700},
        {"a link to a folder of the user's own", [](const QString& path, const QString& aside) {
             ASSERT_TRUE(QDir().mkdir(aside));
             // The target would pass by itself, so the refusal comes from the link.
             ASSERT_EQ(::chmod(QFile::encodeName(aside).constData(), 0700), 0);
             ASSERT_TRUE(QFile::link(aside, path));
         }, true, false, 0},
        {"a file", [](const QString& path, const QString&) {
             QFile f(path);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         }, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.path() + "/run", aside = dir.path() + "/elsewhere";
        c.make(path, aside);
        EXPECT_EQ(privateFolder(path, c.create), c.accepted);
        // Refused folders are looked at too: 0755 must still be 0755 when create is false.
        if (c.modeAfter) { EXPECT_EQ(modeOf(path) & 0777, c.modeAfter); }
    }
    // An empty path is refused even when making the folder is allowed.
    EXPECT_FALSE(privateFolder(QString(), true));
}
