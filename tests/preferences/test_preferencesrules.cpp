// The Preferences window's rules without the window: a saved favourite keeps the SSH fields that
// were never shown, duplicates and moves keep passwords with their favourites, and typed numbers
// are taken only as whole numbers within their ranges.
#include "app/connectionfavorite.h"
#include "preferences/preferencesrules.h"

#include <gtest/gtest.h>

using namespace varo;

namespace {

const QStringList kTyped = {"h2", "u2", "pw2", "3307", "db2", "sh2", "su2", "spw2", "2222"};

TEST(PreferencesRules, SshFieldsFromVersion204On) {
    EXPECT_TRUE(sshFieldsShown("2.1.0"));
    EXPECT_TRUE(sshFieldsShown("2.0.4"));
    EXPECT_FALSE(sshFieldsShown("2.0.3"));
    EXPECT_FALSE(sshFieldsShown(""));
}

TEST(PreferencesRules, SavedFavoriteTakesTheFieldsWhereTheyWereShown) {
    // Shown: all ten fields as typed, also for a favourite that had six, and "|" kept in its field.
    EXPECT_EQ(savedFavorite("office|h|u|pw|3306|db", kTyped, true), "office|h2|u2|pw2|3307|db2|sh2|su2|spw2|2222");
    QStringList withBar = kTyped;
    withBar[2] = "a|b";
    EXPECT_EQ(ConnectionFavorite::field(savedFavorite("office|h|u|pw|3306|db", withBar, true), ConnectionFavorite::Password),
              "a|b");
    EXPECT_EQ(ConnectionFavorite::field(savedFavorite("office|h|u|pw|3306|db", withBar, true), ConnectionFavorite::Port),
              "3307");

    // Not shown: the SSH fields stay as the favourite had them, whatever the hidden fields hold.
    const QStringList emptySsh = {"h2", "u2", "pw2", "3307", "db2", "", "", "", ""};
    EXPECT_EQ(savedFavorite("office|h|u|pw|3306|db|sh|su|spw|22", emptySsh, false), "office|h2|u2|pw2|3307|db2|sh|su|spw|22");
    EXPECT_EQ(savedFavorite("office|h|u|pw|3306|db", emptySsh, false), "office|h2|u2|pw2|3307|db2");
    EXPECT_EQ(savedFavorite("office|h", emptySsh, false), "office|h2|u2|pw2|3307|db2");
}

TEST(PreferencesRules, DuplicateKeepsEveryFieldAndBothPasswords) {
    EXPECT_EQ(duplicateFavorite("Office|h|u|pw|3306|db|sh|su|spw|22"), "OfficeCopy|h|u|pw|3306|db|sh|su|spw|22");
    EXPECT_EQ(duplicateFavorite("Office"), "OfficeCopy");
}

TEST(PreferencesRules, MovesAndDeletesByRow) {
    QStringList list{"", "a", "b", "c"};
    EXPECT_TRUE(moveFavorite(list, 0, 2));
    EXPECT_EQ(list, (QStringList{"", "b", "c", "a"}));
    EXPECT_TRUE(moveFavorite(list, 2, 0));
    EXPECT_EQ(list, (QStringList{"", "a", "b", "c"}));
    for (auto [from, to] : {std::pair{-1, 0}, {0, 3}, {3, 0}}) EXPECT_FALSE(moveFavorite(list, from, to));
    EXPECT_FALSE(deleteFavorite(list, 3));
    EXPECT_FALSE(deleteFavorite(list, -1));
    EXPECT_TRUE(deleteFavorite(list, 1));
    EXPECT_EQ(list, (QStringList{"", "a", "c"}));
    QStringList empty{""};
    EXPECT_FALSE(deleteFavorite(empty, 0));
    EXPECT_EQ(empty, QStringList{""});
}

TEST(PreferencesRules, NumbersAreWholeAndOnlyTheQueryLimitAndThePageHaveARange) {
    const struct {
        QString text;
        std::optional<qint32> number;
    } cases[] = {
        {"250", 250},   {" 40 ", 40},  {"+8", 8},      {"0", 0},           {"-5", -5},
        {"", {}},       {"abc", {}},   {"12abc", {}},  {"12.5", {}},       {"1e3", {}},
        {"2147483647", 2147483647},    {"-2147483648", -2147483647 - 1},   {"99999999999", {}},
        {"\u0661\u0662", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(settingNumber(c.text), c.number) << c.text.toStdString();

    // What each setting makes of a number: the query limit and the page take their defaults
    // outside their ranges; the history's size and the dump's quantity keep every number.
    const struct {
        const NumberSetting& setting;
        qint32 number;
        qint32 value;
    } values[] = {
        {kQueryLimit, 0, 1000},       {kQueryLimit, -5, 1000},       {kQueryLimit, 1, 1},
        {kQueryLimit, 2147483647, 2147483647},
        {kDefaultOpenTab, -1, 0},     {kDefaultOpenTab, 7, 0},       {kDefaultOpenTab, 4, 4},
        {kQueriesToStore, 0, 0},      {kQueriesToStore, -3, -3},     {kQueriesToStore, 5000, 5000},
        {kDumpInsertQty, -50, -50},   {kDumpInsertQty, 0, 0},        {kDumpInsertQty, 200000, 200000},
    };
    for (const auto& v : values) EXPECT_EQ(settingValue(v.number, v.setting), v.value) << v.setting.what.toStdString() << " " << v.number;

    EXPECT_EQ(settingNumberRefusal(kQueryLimit),
              "The query result limit must be a whole number from 1 to 2147483647. The value it had is kept.");
    EXPECT_EQ(settingNumberRefusal(kDumpInsertQty), "The dump's row insert quantity must be a whole number. The value it had is kept.");
    EXPECT_EQ(settingNumberReplaced(kQueryLimit, 0),
              "The query result limit must be a whole number from 1 to 2147483647: 1000 is used in place of 0.");
}

} // namespace
