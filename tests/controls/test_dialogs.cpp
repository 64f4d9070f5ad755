// The one-question dialogs' rules that need no window.
#include "controls/dialoginput.h"

#include <gtest/gtest.h>

using namespace varo;

TEST(DialogRules, ReservedTableName) {
    // Case does not matter to the match.
    for (const char* reserved : {"relationships", "RELATIONSHIPS", "Relationships", "relationShips"})
        EXPECT_TRUE(isReservedTableName(QString::fromLatin1(reserved))) << reserved;
    // The whole text must match: a blank at either end or a prefix before the word makes it
    // another name.
    for (const char* other : {" relationships", "relationships ", "relationship", "", "my`relationships"})
        EXPECT_FALSE(isReservedTableName(QString::fromLatin1(other))) << other;
}

TEST(DialogRules, PasswordLimit) {
    EXPECT_EQ(kPasswordLimit, 16);
    EXPECT_EQ(limitedText(QStringLiteral("abcdefghijklmnopqrst"), 16), QStringLiteral("abcdefghijklmnop"));
    EXPECT_EQ(limitedText(QStringLiteral("short"), 16), QStringLiteral("short"));
    // A negative limit cuts nothing.
    EXPECT_EQ(limitedText(QStringLiteral("abc"), -1), QStringLiteral("abc"));
    // A character outside the basic plane is not cut in half at the limit.
    const QString wide = QString(15, QLatin1Char('a')) + QString::fromUcs4(U"\U0001F600");
    // 15 letters and a surrogate pair make 17 UTF-16 units; a cut at 16 would split the pair, so
    // the whole character goes and 15 remain.
    EXPECT_EQ(limitedText(wide, 16), QString(15, QLatin1Char('a')));
}

TEST(DialogRules, WipeLeavesOtherCopies) {
    QString secret = QStringLiteral("hunter2");
    const QString handedOver = secret;
    // Both strings share one buffer at this point, so the wipe must not write into it.
    wipeText(secret);
    EXPECT_TRUE(secret.isEmpty());
    EXPECT_EQ(handedOver, QStringLiteral("hunter2"));
}
