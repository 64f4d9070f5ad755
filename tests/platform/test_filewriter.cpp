// The one writer of the program's files, on a disk that fills up part-way through a file: the
// failure is the system's text, the file that was there keeps every byte, and nothing hidden is
// left beside it; a whole file takes the old one's place with its permissions.
#include "platform/filewriter.h"
#include "support/smalldisk.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace varo;

namespace {

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

} // namespace

TEST(FileWriter, ADiskThatFillsUpPartWayKeepsTheOldFile) {
    varo::test::SmallDisk disk;
    if (!disk.mounted()) GTEST_SKIP() << "no tmpfs could be mounted: " << disk.whyNot().toStdString();
    const QString path = disk.filePath("kept.txt");
    {
        FileWriter first(path);
        ASSERT_TRUE(first.open());
        ASSERT_TRUE(first.write("the old text\n"));
        ASSERT_TRUE(first.commit()) << first.reason().toStdString();
    }
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
    // Small writes stay in the buffer; the disk (1 MB) runs out while it is written out.
    for (int size : {100, 300 * 1024}) {
        SCOPED_TRACE(size);
        FileWriter w(path);
        ASSERT_TRUE(w.open());
        const QByteArray piece(size, 'x');
        bool wrote = true;
        for (int i = 0; i < (2 << 20) / size && wrote; ++i) wrote = w.write(piece);
        EXPECT_FALSE(w.commit());
        EXPECT_EQ(w.reason(), QStringLiteral("No space left on device"));
        EXPECT_EQ(bytesOf(path), QByteArray("the old text\n"));
        EXPECT_EQ(QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden), QStringList{"kept.txt"});
    }
    FileWriter again(path);
    ASSERT_TRUE(again.open());
    ASSERT_TRUE(again.write("new\n"));
    ASSERT_TRUE(again.commit()) << again.reason().toStdString();
    EXPECT_EQ(bytesOf(path), QByteArray("new\n"));
    EXPECT_EQ(QFile::permissions(path), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                            QFileDevice::ReadUser | QFileDevice::WriteUser);
}
