// The help text's reading and writing, and the rows feedback sends, with their submission to a
// server of the sandbox.
#include "help/feedback.h"
#include "help/helptext.h"
#include "platform/secretstore.h"
#include "support/sandbox.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace varo;

// The reader collects titles and texts in two separate lists, so the n-th DETAIL belongs to the
// n-th topic wherever it stands, and the lists may differ in length. "MAIN TOPIC:Tight" loses its
// T because one character after the colon is dropped without being looked at.
TEST(HelpText, ReadsTopicsAndPairsTextsByPosition) {
    struct Case {
        const char* text;
        QStringList topics;
        QStringList contents;
    } cases[] = {
        {"MAIN TOPIC: Connecting\nDETAIL: One.|Two.\nSUBTOPIC: Favorites\nDETAIL: Sub text",
         {"Connecting", "   Favorites"}, {"One.\rTwo.", "Sub text"}},
        // Any letter case; a line beginning with a blank is nothing; the character after the
        // colon always goes.
        {"main topic: Lower\n MAIN TOPIC: Indented\nMAIN TOPIC:Tight\nDETAIL:", {"Lower", "ight"}, {""}},
        // CR LF line ends stay on the titles and texts.
        {"MAIN TOPIC: A\r\nDETAIL: x\r\n", {"A\r"}, {"x\r"}},
        // A detail before the first topic is the first topic's text.
        {"DETAIL: early\nMAIN TOPIC: A\nMAIN TOPIC: B\nDETAIL: late", {"A", "B"}, {"early", "late"}},
        {"", {}, {}},
        {"MAIN TOPIC:\nSUBTOPIC:", {"", "   "}, {}},
    };
    for (const Case& c : cases) {
        // The case's text is added to each failure message, as the loop gives no other hint which
        // row failed.
        const HelpTopics model = readHelpTopics(QByteArray(c.text));
        EXPECT_EQ(model.topics, c.topics) << c.text;
        EXPECT_EQ(model.contents, c.contents) << c.text;
    }
}

TEST(HelpText, WritesWhatReadsBackAndRefusesATopicWithoutText) {
    // Any leading blanks make a subtopic. Titles are trimmed when written and get exactly three
    // blanks when read, so "     Tables  " comes back as "   Tables".
    HelpTopics model{{"Main", "     Tables  ", "   Sub"}, {"a\rb", "", "pipe"}};
    const QByteArray text = writeHelpText(model);
    // Line feeds stand between the lines and none follows the last. An empty text still writes its
    // DETAIL line, which keeps the later texts paired with their topics.
    EXPECT_EQ(text, QByteArray("MAIN TOPIC: Main\nDETAIL: a|b\nSUBTOPIC: Tables\nDETAIL: \nSUBTOPIC: Sub\nDETAIL: pipe"));
    const HelpTopics back = readHelpTopics(text);
    EXPECT_EQ(back.topics, QStringList({"Main", "   Tables", "   Sub"}));
    EXPECT_EQ(back.contents, model.contents);
    // No topics and a refusal both give empty bytes; only the second argument tells them apart.
    EXPECT_EQ(writeHelpText({}), QByteArray());

    // Starts at an index no topic can have, so the 1 must come from the call: counting from 0, "B"
    // is the topic without a text.
    int bad = -1;
    EXPECT_EQ(writeHelpText({{"A", "B"}, {"only one"}}, &bad), QByteArray());
    EXPECT_EQ(bad, 1);
    // Non-ASCII text survives the round trip.
    const HelpTopics accents{{"Über"}, {"naïve ✓"}};
    EXPECT_EQ(readHelpTopics(writeHelpText(accents)).contents, accents.contents);
}

// The typed text has to contain the whole fragment. "varo" is only part of it and reveals nothing.
TEST(HelpText, EditorFragmentMatchesAnywhereIgnoringCase) {
    EXPECT_TRUE(revealsHelpEditor("xVAROEDITx"));
    EXPECT_TRUE(revealsHelpEditor("varoedit"));
    EXPECT_FALSE(revealsHelpEditor("varo"));
    EXPECT_FALSE(revealsHelpEditor(""));
}

TEST(Feedback, VersionTextAndBase64Lines) {
    // Only the first dot stays, so 1.10.3 becomes 1.103; a version without a dot gets ".00".
    EXPECT_EQ(feedbackVersionText("2.0.4"), "2.04");
    EXPECT_EQ(feedbackVersionText("1.10.3"), "1.103");
    EXPECT_EQ(feedbackVersionText("3"), "3.00");
    // 54 bytes give exactly 72 characters: a carriage return follows even the last line.
    const QByteArray exact = reportBase64(QByteArray(54, 'x'));
    EXPECT_EQ(exact.size(), 73);
    EXPECT_EQ(exact.back(), '\r');
    // 100 bytes make 34 groups of four, 136 characters: a full line of 72 and a rest of 64. Only
    // the full line is followed by a carriage return.
    const QByteArray longer = reportBase64(QByteArray(100, '\xff'));
    EXPECT_EQ(longer.count('\r'), 1);
    EXPECT_EQ(longer.indexOf('\r'), 72);
    EXPECT_EQ(QByteArray::fromBase64(QByteArray(longer).replace("\r", "")), QByteArray(100, '\xff'));
}

TEST(Feedback, SettingsComeFromTheirFileAndThePasswordFromTheStore) {
    // Kept in memory, so the test neither reads nor changes the secrets of the user running it.
    auto store = makeMemorySecretStore();
    // Without a file or a stored password the defaults stand.
    FeedbackSettings none = readFeedbackSettings("/nonexistent/VaroMySQL-feedback.conf", *store);
    EXPECT_EQ(none.feedbackhost, "");
    EXPECT_EQ(none.feedbackport, 3306);
    EXPECT_EQ(none.feedbackdatabase, "zunkvas_KXSite");
    EXPECT_EQ(none.feedbackuser, "kxakdgpoa");
    EXPECT_EQ(none.feedbackpassword, "");

    QTemporaryDir dir;
    const QString path = dir.filePath("VaroMySQL-feedback.conf");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The comment line and the blanks around "=" have to be tolerated. 70000 is above 65535, the
    // highest port, so the default stays; the database is not named and keeps its default as well.
    file.write("# the feedback server\nhost = feedback.example.org\nport=70000\nuser=reporter\npassword=ignored\n");
    file.close();
    ASSERT_TRUE(store->write("feedback.password", "s3cret"));
    const FeedbackSettings set = readFeedbackSettings(path, *store);
    EXPECT_EQ(set.feedbackhost, "feedback.example.org");
    EXPECT_EQ(set.feedbackport, 3306);  // no port: out of range
    EXPECT_EQ(set.feedbackdatabase, "zunkvas_KXSite");
    EXPECT_EQ(set.feedbackuser, "reporter");
    EXPECT_EQ(set.feedbackpassword, "s3cret");  // from the store, never the file
}

// Google Test builds a new fixture for each test, so each starts with its own database and with
// settings that reach it. The members exist before SetUp() runs, which is why db can be used
// there.
class FeedbackServer : public ::testing::Test {
protected:
    void SetUp() override {
        const auto s = test::SandboxSettings::fromEnvironment();
        settings.feedbackhost = s.host;
        settings.feedbackport = s.port;
        settings.feedbackdatabase = db.name();
        settings.feedbackuser = s.user;
        settings.feedbackpassword = s.password;
        db.exec("CREATE TABLE featreqs (id INT AUTO_INCREMENT PRIMARY KEY, date TEXT, appname TEXT, appversion TEXT,"
                " description TEXT, email TEXT, status TEXT)");
    }
    test::ScratchDatabase db;
    FeedbackSettings settings;
};

TEST_F(FeedbackServer, ARowArrivesAsWrittenAndFailuresAreTold) {
    // Text that would end the string or start a statement if it were pasted into the SQL unquoted.
    // It has to arrive as plain text, with the table still there.
    const QString hostile = QString::fromUtf8("it's a \"quote\", a \\ backslash; DROP TABLE featreqs; -- ✓\r\n");
    ASSERT_EQ(submitFeedback("featreqs", featureRequestRecord(hostile, "me@example.org", QDate(2026, 3, 5), "2.0.4"), settings),
              FeedbackResult::Sent);
    // submitFeedback() connects from the settings, so reading over this separate connection shows
    // that the row is really stored.
    ServerPtr check = db.connect();
    const Outcome row = check->run(QByteArrayView("SELECT date, appname, appversion, description, email, status FROM featreqs"));
    ASSERT_TRUE(row.ok && row.records && row.records->RecordCount() == 1);
    const RowStore& r = row.records->rows();
    EXPECT_EQ(r.cell(0, 0), "20260305");
    EXPECT_EQ(r.cell(0, 1), "VaroMySQL");
    EXPECT_EQ(r.cell(0, 2), "2.04");
    EXPECT_EQ(QString::fromUtf8(r.cell(0, 3)), hostile);
    EXPECT_EQ(r.cell(0, 5), "pending");

    // A row over the server's packet limit is not sent.
    const Outcome packet = check->run(QByteArrayView("SELECT @@max_allowed_packet"));
    ASSERT_TRUE(packet.ok && packet.records);
    const qint64 limit = packet.records->rows().cell(0, 0).toByteArray().toLongLong();
    // Half the limit plus one character would fit as plain text, so the size is reckoned higher
    // than that. With a limit of 16777216 the text has 8388609 characters, and two bytes for each
    // make 16777218.
    EXPECT_EQ(submitFeedback("featreqs", featureRequestRecord(QString(limit / 2 + 1, 'x'), "", QDate(2026, 1, 1), "1.0.0"), settings),
              FeedbackResult::TooLarge);
    // The server's refusal (no such table) and a server that is not there.
    EXPECT_EQ(submitFeedback("nosuchtable", featureRequestRecord("x", "", QDate(2026, 1, 1), "1.0.0"), settings),
              FeedbackResult::Refused);
    FeedbackSettings nowhere = settings;
    nowhere.feedbackport = 1;
    EXPECT_EQ(submitFeedback("featreqs", featureRequestRecord("x", "", QDate(2026, 1, 1), "1.0.0"), nowhere),
              FeedbackResult::NoConnection);
    // Starts again from the good settings, so that the empty host is the only thing wrong.
    nowhere = settings;
    nowhere.feedbackhost.clear();
    EXPECT_EQ(submitFeedback("featreqs", featureRequestRecord("x", "", QDate(2026, 1, 1), "1.0.0"), nowhere),
              FeedbackResult::NoConnection);
    const Outcome count = check->run(QByteArrayView("SELECT COUNT(*) FROM featreqs"));
    ASSERT_TRUE(count.ok && count.records);
    // Only the first row is there: none of the failed submissions left anything behind.
    EXPECT_EQ(count.records->rows().cell(0, 0), "1");
}
