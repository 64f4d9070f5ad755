// The preferences file: its two formats, the fixed lines read by place, the trailing lists,
// passwords kept out of the file, and saves that fail without losing the previous file.
#include "app/connectionfavorite.h"
#include "app/prefsmodule.h"
#include "platform/errors.h"
#include "platform/secretstore.h"
#include "support/sandbox.h"
#include "support/refusingstore.h"
#include "support/smalldisk.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <csignal>
#include <functional>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace varo;
namespace CF = varo::ConnectionFavorite;

namespace {

// Google Test builds a new fixture for each test, so the temporary home, the secret store in
// memory and the two records start out empty. The usual path through a test is to fill a
// Preferences, save it to path(), look at the raw lines and read them back with loaded(), while
// host notes in ticks and messages what the settings asked of the windows.
class PrefsTest : public ::testing::Test {
protected:
    // Replacing the store hands back the former one, which the destructor puts in place again. A
    // test may therefore swap the store itself without the next test seeing it.
    PrefsTest() : oldStore_(SecretStore::replace(makeMemorySecretStore())) {}
    ~PrefsTest() override { SecretStore::replace(std::move(oldStore_)); }

    QString path() const { return home_.configDir() + "/VaroMySQL.prefs"; }

    Preferences fresh() { return Preferences(); }
    // The object is new on each call, so what it holds afterwards came from the file, the secret
    // store or the defaults and not from the object that was saved.
    Preferences loaded() {
        Preferences p = fresh();
        p.loadpreferences108(path(), host);
        return p;
    }
    // Writes the bytes directly, past savepreferences, so a test can set up files the program
    // itself would not write. Opening for writing empties an earlier file. A failed ASSERT here
    // leaves this helper but not the test that called it.
    void writeFile(const QStringList& lines) {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write((lines.join('\n') + '\n').toUtf8());
    }
    // Gives a null string when there is nothing to open as a file, such as a missing file or a
    // folder. Comparisons before and after a failed save therefore also work where no file
    // existed.
    QString fileText() const {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // Dropping empty parts removes the one behind the last line feed. It would also drop blank
    // lines, so an index equals the line's place only in a file without them.
    QStringList fileLines() const { return fileText().split('\n', Qt::SkipEmptyParts); }

    // A current-format file with every fixed line; tests replace single lines of it.
    static QStringList currentFile() {
        // The index in this list is the place of the line, 0 to 14, and tests rely on it: 4 is the
        // query limit and 14 the dump quantity. Several values differ from the defaults, such as
        // 500 against 1000 and 30 against 20, so a line that was not read shows up.
        return {"Version: 1.3.6",
                "Winpos: 40|60",
                "Encoding: UTF-8",
                "Default Tab: 2",
                "Query limit: 500",
                "Use small popup arrows: No",
                "Load Records Immediately: Yes",
                "Limit Query Result: No",
                "Queries to Save: 30",
                "Situate window: No",
                "Default Connection: home",
                "Ding: Yes",
                "Default Content Button: Show All",
                "Default Comparator: LIKE",
                "Dump Insert Qty: 25"};
    }

    test::TempHome home_;
    // One entry for each call of setDontDingTick, in order. An empty vector means the host was not
    // told at all, which is different from being told false.
    std::vector<bool> ticks;
    QStringList messages;

    // The windows' side as the tests see it: it keeps what the settings ask of it.
    class RecordingHost : public PrefsHost {
    public:
        // The interface's methods are const, so the records live in the fixture and are reached
        // through this reference; the host can add to them without changing itself.
        explicit RecordingHost(PrefsTest& test) : test_(test) {}
        // Empty stands for no window in front, and a save then writes the position 100|100.
        std::optional<QPoint> front;
        void setDontDingTick(bool ticked) const override { test_.ticks.push_back(ticked); }
        std::optional<QPoint> frontWindowPosition() const override { return front; }
        void showMessage(const QString& message) const override { test_.messages << message; }
        // A fixed version keeps the expected file text independent of the build that runs the
        // test.
        QString versionText() const override { return QStringLiteral("1.3.6"); }

    private:
        PrefsTest& test_;
    };
    // Declared after ticks and messages, the host is destroyed before the records it points to.
    RecordingHost host{*this};

private:
    std::unique_ptr<SecretStore> oldStore_;
};

// A missing file gives working defaults, not the zeros of a new object. The first save is special
// as well: while no file exists, two lines are written with fixed values whatever the object
// holds, and from the second save on they carry the settings.
TEST_F(PrefsTest, NoFileGivesTheStartDefaultsAndFirstSaveWritesYesAnd20) {
    Preferences p = loaded();
    EXPECT_TRUE(p.openwindowtolast);
    EXPECT_EQ(p.numberofqueriestostore, 20);
    EXPECT_TRUE(p.limitqueryresult);
    EXPECT_EQ(p.querylimit, 1000);
    EXPECT_EQ(p.dumpinsertqty, 0);
    EXPECT_TRUE(p.defaultcontentbutton.isEmpty());
    EXPECT_TRUE(p.defaultcomparator.isEmpty());
    EXPECT_FALSE(p.usesmallpopuparrows);
    EXPECT_TRUE(p.prefsfile.isEmpty());
    // Each list starts with one empty entry, so the real favourites and queries count from index
    // 1. That entry is not written to the file.
    EXPECT_EQ(p.connections, QStringList{QString()});
    EXPECT_EQ(p.customqueryfavs, QStringList{QString()});
    EXPECT_EQ(p.last20queries, QStringList{QString()});

    // Zero makes the two sources differ: the 20 found in the file cannot have come from the
    // setting. The arrows behave the same way, with false in the object and Yes in the file.
    p.numberofqueriestostore = 0;
    p.savepreferences(path(), host);
    EXPECT_TRUE(fileLines().contains("Use small popup arrows: Yes"));
    EXPECT_TRUE(fileLines().contains("Queries to Save: 20"));
    // The file exists by now, so this 5 must reach it, and the arrows line turns to No.
    p.numberofqueriestostore = 5;

    p.savepreferences(path(), host);
    EXPECT_TRUE(fileLines().contains("Use small popup arrows: No"));
    EXPECT_TRUE(fileLines().contains("Queries to Save: 5"));
}

// Sets the fields one by one, compares the whole file line by line, then reads it into another
// object. A change to the order, a label or the wording of a value breaks the first half; a reader
// that no longer agrees with the writer breaks the second.
TEST_F(PrefsTest, CurrentFormatIsWrittenLineByLineAndReadsBack) {
    writeFile({"Version: 1.0"});  // an existing file, so lines 6 and 9 carry the settings
    Preferences p = fresh();
    host.front = QPoint(12, -3);
    p.defaultencoding = "ISO Latin 1";
    p.defaultopentab = 3;
    p.querylimit = 7;
    p.usesmallpopuparrows = false;
    p.loadrecsimmediately = true;
    p.limitqueryresult = true;
    p.numberofqueriestostore = 40;
    p.openwindowtolast = true;
    p.defaultconnection = "work";
    // The flag has no line of its own. It is added to the name of the default connection, which
    // gives "work|YES"; without the flag the line holds the name alone.
    p.openfirstwindowtofavorite = true;
    // The file stores the opposite sense: dontding true is written as "Ding: No".
    p.dontding = true;
    p.defaultcontentbutton = "Show All";
    p.defaultcomparator = "!=";
    p.dumpinsertqty = 50;
    p.connections << "work|db.example|me|pw|3306|shop";
    p.customqueryfavs << "count|SELECT COUNT(*) FROM t";
    p.last20queries << "SELECT 1" << "SELECT 2";
    p.savepreferences(path(), host);

    EXPECT_EQ(fileLines(), (QStringList{"Version: 1.3.6",
                                        "Winpos: 12|-3",
                                        "Encoding: ISO Latin 1",
                                        "Default Tab: 3",
                                        "Query limit: 7",
                                        "Use small popup arrows: No",
                                        "Load Records Immediately: Yes",
                                        "Limit Query Result: Yes",
                                        "Queries to Save: 40",
                                        "Situate window: Yes",
                                        "Default Connection: work|YES",
                                        "Ding: No",
                                        "Default Content Button: Show All",
                                        "Default Comparator: !=",
                                        "Dump Insert Qty: 50",
                                        "Connection: work|db.example|me||3306|shop",
                                        "Custom Query: count|SELECT COUNT(*) FROM t",
                                        "Last 20 Query: SELECT 1",
                                        "Last 20 Query: SELECT 2"}));
    // A save also passes the setting to the host, so the tick in the menu follows the value that
    // was saved.
    EXPECT_EQ(ticks.back(), true);

    // Emptied so that the single entry expected further down can only come from the load.
    ticks.clear();
    Preferences r = loaded();
    // The dots are dropped and the digits read as one number: 1.3.6 becomes 136. The checks for
    // older files compare this number.
    EXPECT_EQ(r.prefsversion, 136);
    EXPECT_EQ(r.winleft, 12);
    EXPECT_EQ(r.wintop, -3);
    EXPECT_EQ(r.defaultencoding, p.defaultencoding);
    EXPECT_EQ(r.defaultopentab, 3);
    EXPECT_EQ(r.querylimit, 7);
    EXPECT_FALSE(r.usesmallpopuparrows);
    EXPECT_TRUE(r.loadrecsimmediately);
    EXPECT_TRUE(r.limitqueryresult);
    EXPECT_EQ(r.numberofqueriestostore, 40);
    EXPECT_TRUE(r.openwindowtolast);
    EXPECT_EQ(r.defaultconnection, "work");
    EXPECT_TRUE(r.openfirstwindowtofavorite);
    EXPECT_TRUE(r.dontding);
    EXPECT_EQ(ticks, std::vector<bool>{true});
    EXPECT_EQ(r.defaultcontentbutton, "Show All");
    EXPECT_EQ(r.defaultcomparator, "!=");
    EXPECT_EQ(r.dumpinsertqty, 50);
    // The file's line has no password, so equality with the saved list shows that "pw" came back
    // from the secret store.
    EXPECT_EQ(r.connections, p.connections);
    EXPECT_EQ(r.customqueryfavs, p.customqueryfavs);
    EXPECT_EQ(r.last20queries, p.last20queries);
    EXPECT_EQ(r.prefsfile, path());
}

// Without a front window both saves must fall back to 100|100. Both also report the tick as false,
// so a save tells the host about the setting even when nothing changed.
TEST_F(PrefsTest, SaveWithoutWindowWritesDefaultPositionAndSetsTheTick) {
    Preferences p = fresh();
    p.savepreferences(path(), host);
    EXPECT_EQ(fileLines().value(1), "Winpos: 100|100");
    host.front.reset();
    p.dontding = false;
    p.savepreferences(path(), host);
    EXPECT_EQ(fileLines().value(1), "Winpos: 100|100");
    EXPECT_EQ(ticks, (std::vector<bool>{false, false}));
}

TEST_F(PrefsTest, DefaultVersionTextComesFromTheBuild) {
    Preferences p;
    // A plain PrefsHost is used here instead of the recording one, so the version text is the
    // program's own. The pattern asks for at least two groups of digits joined by dots, as in
    // 1.3.6.
    p.savepreferences(path(), PrefsHost());
    const QString first = fileLines().value(0);
    EXPECT_TRUE(QRegularExpression("^Version: \\d+(\\.\\d+)+$").match(first).hasMatch()) << first.toStdString();
    Preferences r;
    r.loadpreferences108(path(), PrefsHost());
    EXPECT_GE(r.prefsversion, 136);
}

// A file whose first line is not a version line is in the earlier format: "Winpos" comes first and
// eleven fixed lines are followed by the lists. Content button and comparator have no line there
// and get "search" and "=", while the dump quantity stays 0. The next save writes all fifteen
// lines of the current format.
TEST_F(PrefsTest, EarlierFormatReadsAndIsRewrittenInTheCurrentOne) {
    writeFile({"Winpos: 5|6", "Encoding: MacRoman", "Default Tab: 1", "Query limit: 200",
               "Use small popup arrows: yes", "Load Records Immediately: No",
               "Limit Query Result: Yes", "Queries to Save: 15", "Situate window: Yes",
               "Default Connection: old|YES", "Ding: Yes", "Connection: old|h|u||3306|d",
               "Last 20 Query: SELECT now()"});
    Preferences p = loaded();
    EXPECT_EQ(p.prefsversion, 0);
    EXPECT_EQ(p.winleft, 5);
    EXPECT_EQ(p.wintop, 6);
    EXPECT_EQ(p.defaultencoding, "MacRoman");
    EXPECT_EQ(p.defaultopentab, 1);
    EXPECT_EQ(p.querylimit, 200);
    // The line says "yes" in small letters, so the comparison takes no account of case.
    EXPECT_TRUE(p.usesmallpopuparrows);
    EXPECT_TRUE(p.limitqueryresult);
    EXPECT_EQ(p.numberofqueriestostore, 15);
    EXPECT_TRUE(p.openwindowtolast);
    EXPECT_EQ(p.defaultconnection, "old");
    EXPECT_TRUE(p.openfirstwindowtofavorite);
    EXPECT_FALSE(p.dontding);
    EXPECT_EQ(p.defaultcontentbutton, "search");
    EXPECT_EQ(p.defaultcomparator, "=");
    EXPECT_EQ(p.dumpinsertqty, 0);
    EXPECT_EQ(p.connections, (QStringList{"", "old|h|u||3306|d"}));
    EXPECT_EQ(p.last20queries, (QStringList{"", "SELECT now()"}));

    p.savepreferences(path(), host);
    EXPECT_EQ(fileLines().value(0), "Version: 1.3.6");
    // A value that came from a default of the earlier format is now an ordinary line, so later
    // loads take it from the file.
    EXPECT_EQ(fileLines().value(12), "Default Content Button: search");
    EXPECT_EQ(fileLines().value(14), "Dump Insert Qty: 0");
}

// Version 1.3.5 reads as 135, below the first version with a dump quantity, so the setting becomes
// 10 although the file has a line with 25. That line is passed over as one of the trailing lines
// and must not stop the connection behind it from being read.
TEST_F(PrefsTest, VersionBelow136SetsDumpQtyAndSkipsItsLine) {
    QStringList lines = currentFile();
    lines[0] = "Version: 1.3.5";
    lines << "Connection: a|h|u||3306|d";
    writeFile(lines);
    Preferences p = loaded();
    EXPECT_EQ(p.prefsversion, 135);
    EXPECT_EQ(p.dumpinsertqty, 10);
    EXPECT_EQ(p.defaultcomparator, "LIKE");
    EXPECT_EQ(p.connections, (QStringList{"", "a|h|u||3306|d"}));
}

// Each case replaces one line of currentFile() and checks the setting of that place.
TEST_F(PrefsTest, FixedLineValues) {
    struct Case {
        int line;
        QString text;
        // Gets the loaded settings and the host's ticks, since some lines must also tell the
        // windows or must leave them alone.
        std::function<void(const Preferences&, const std::vector<bool>& ticks)> check;
    };
    // Numbers are read from the front: "12abc" gives 12, and "2.0.1b3" gives version 201. Text
    // without a number counts as 0 and a value too large is held at 2147483647. Range rules come
    // after that, so "abc" as a query limit becomes 0 and then 1000, while as the number of
    // queries it stays 0. A line without a value is a separate case and gives the default of no
    // file.
    const std::vector<Case> cases = {
        {0, "Version: 2.0.1b3", [](auto& p, auto&) { EXPECT_EQ(p.prefsversion, 201); }},
        {0, "VERSION 1.3.6", [](auto& p, auto&) {  // no colon: current format, version 0
             EXPECT_EQ(p.prefsversion, 0);
             EXPECT_EQ(p.dumpinsertqty, 10);
             // "LIKE" shows that the line still marks the current format; read as an earlier file,
             // the comparator would have been "=".
             EXPECT_EQ(p.defaultcomparator, "LIKE");
         }},
        {3, "Default Tab: 7", [](auto& p, auto&) { EXPECT_EQ(p.defaultopentab, 0); }},
        // A page outside the five and a limit below 1 give the defaults.
        {3, "Default Tab: -1", [](auto& p, auto&) { EXPECT_EQ(p.defaultopentab, 0); }},
        {3, "Default Tab: ", [](auto& p, auto&) { EXPECT_EQ(p.defaultopentab, 0); }},
        {3, "Default Tab: 4", [](auto& p, auto&) { EXPECT_EQ(p.defaultopentab, 4); }},
        {4, "Query limit: 12abc", [](auto& p, auto&) { EXPECT_EQ(p.querylimit, 12); }},
        {4, "Query limit: abc", [](auto& p, auto&) { EXPECT_EQ(p.querylimit, 1000); }},
        {4, "Query limit: ", [](auto& p, auto&) { EXPECT_EQ(p.querylimit, 1000); }},
        {4, "Query limit: +8", [](auto& p, auto&) { EXPECT_EQ(p.querylimit, 8); }},
        {4, "Query limit: -5", [](auto& p, auto&) { EXPECT_EQ(p.querylimit, 1000); }},
        {4, "Query limit: 0", [](auto& p, auto&) { EXPECT_EQ(p.querylimit, 1000); }},
        {4, "Query limit: 1", [](auto& p, auto&) { EXPECT_EQ(p.querylimit, 1); }},
        {4, "Query limit: 99999999999", [](auto& p, auto&) { EXPECT_EQ(p.querylimit, 2147483647); }},
        {4, "Query limit: -99999999999", [](auto& p, auto&) { EXPECT_EQ(p.querylimit, 1000); }},
        // The history's size and the dump's quantity keep every number; without a value each
        // line gives what the setting holds without a file.
        {8, "Queries to Save: 0", [](auto& p, auto&) { EXPECT_EQ(p.numberofqueriestostore, 0); }},
        {8, "Queries to Save: 1001", [](auto& p, auto&) { EXPECT_EQ(p.numberofqueriestostore, 1001); }},
        {8, "Queries to Save: abc", [](auto& p, auto&) { EXPECT_EQ(p.numberofqueriestostore, 0); }},
        {8, "Queries to Save: ", [](auto& p, auto&) { EXPECT_EQ(p.numberofqueriestostore, 20); }},
        {8, "Queries to Save", [](auto& p, auto&) { EXPECT_EQ(p.numberofqueriestostore, 20); }},
        {14, "Dump Insert Qty: -3", [](auto& p, auto&) { EXPECT_EQ(p.dumpinsertqty, -3); }},
        {14, "Dump Insert Qty: 100001", [](auto& p, auto&) { EXPECT_EQ(p.dumpinsertqty, 100001); }},
        {14, "Dump Insert Qty: ", [](auto& p, auto&) { EXPECT_EQ(p.dumpinsertqty, 0); }},
        {7, "Limit Query Result: YES", [](auto& p, auto&) { EXPECT_TRUE(p.limitqueryresult); }},
        {7, "Limit Query Result: y", [](auto& p, auto&) { EXPECT_FALSE(p.limitqueryresult); }},
        {7, "Limit Query Result: No ", [](auto& p, auto&) { EXPECT_FALSE(p.limitqueryresult); }},
        {7, "Limit Query Result: ", [](auto& p, auto&) { EXPECT_TRUE(p.limitqueryresult); }},
        {9, "Situate window: ", [](auto& p, auto&) { EXPECT_TRUE(p.openwindowtolast); }},
        {10, "Default Connection: home|yes", [](auto& p, auto&) {
             // The flag is cut from the name and compared without regard to case, so "yes" works
             // like the "YES" that a save writes.
             EXPECT_EQ(p.defaultconnection, "home");
             EXPECT_TRUE(p.openfirstwindowtofavorite);
         }},
        {10, "Default Connection: home|no", [](auto& p, auto&) {
             EXPECT_EQ(p.defaultconnection, "home");
             EXPECT_FALSE(p.openfirstwindowtofavorite);
         }},
        // Blanks ahead of a value go; those at its end are the value's own.
        {10, "Default Connection:   my home  ", [](auto& p, auto&) {
             // The blanks at the end belong to the name. Trimming them would leave a default
             // connection that no longer matches its favourite.
             EXPECT_EQ(p.defaultconnection, "my home  ");
             EXPECT_FALSE(p.openfirstwindowtofavorite);
         }},
        {10, "Default Connection: n \r", [](auto& p, auto&) { EXPECT_EQ(p.defaultconnection, "n "); }},
        {10, "Default Connection: n |YES ", [](auto& p, auto&) {
             // Both rules meet here: the blank before the bar is part of the name and stays, the
             // one behind the flag is ignored.
             EXPECT_EQ(p.defaultconnection, "n ");
             EXPECT_TRUE(p.openfirstwindowtofavorite);
         }},
        {11, "Ding: no ", [](auto& p, auto&) { EXPECT_TRUE(p.dontding); }},
        {11, "Ding: NO", [](auto& p, auto& t) {
             EXPECT_TRUE(p.dontding);
             EXPECT_EQ(t, std::vector<bool>{true});
         }},
        {11, "Ding: maybe", [](auto& p, auto& t) {
             // Neither yes nor no: the setting stays as it was and the host is not called.
             EXPECT_FALSE(p.dontding);
             EXPECT_TRUE(t.empty());
         }},
        // No blank behind the colon: the value loses its first character.
        {11, "Ding:no", [](auto& p, auto&) { EXPECT_FALSE(p.dontding); }},
        {12, "Default Content Button:xsearch", [](auto& p, auto&) { EXPECT_EQ(p.defaultcontentbutton, "search"); }},
        // A line without a colon is used up and leaves its setting alone; the next lines stay put.
        {2, "Encoding UTF-8", [](auto& p, auto&) {
             EXPECT_TRUE(p.defaultencoding.isEmpty());
             // The following line still lands in its own place, so one damaged line costs one
             // setting and not all those after it.
             EXPECT_EQ(p.defaultopentab, 2);
         }},
        // Labels are not compared: the value of the place is taken whatever the line says.
        {4, "Something else: 77", [](auto& p, auto&) { EXPECT_EQ(p.querylimit, 77); }},
    };
    // Each pass starts from a full copy of the lines. The ticks are emptied because the whole loop
    // shares one fixture, and a call from an earlier case would be counted in this one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        QStringList lines = currentFile();
        lines[c.line] = c.text;
        writeFile(lines);
        ticks.clear();
        Preferences p = loaded();
        c.check(p, ticks);
    }
}

// Lines are read by place, so one missing line moves all later values up by one: the tab's "2"
// becomes the encoding, and the limit's 500 is taken as a tab, which is out of range and gives 0.
// A file that simply ends early does no such harm, as the places not reached keep their defaults.
TEST_F(PrefsTest, MissingLinesShiftAndAnEarlyEndGivesTheSettingsOfNoFile) {
    QStringList lines = currentFile();
    lines.removeAt(2);  // no "Encoding: " line
    writeFile(lines);
    Preferences shifted = loaded();
    EXPECT_EQ(shifted.defaultencoding, "2");
    EXPECT_EQ(shifted.defaultopentab, 0);  // "500" is above 4
    EXPECT_EQ(shifted.dumpinsertqty, 0);   // its line was taken as the comparator

    // Keeps places 0 to 4, version to query limit. The 500 is read, and what follows must equal
    // the settings of a start without a file.
    writeFile(currentFile().mid(0, 5));
    Preferences early = loaded();
    EXPECT_EQ(early.querylimit, 500);
    EXPECT_TRUE(early.limitqueryresult);
    EXPECT_TRUE(early.openwindowtolast);
    EXPECT_EQ(early.numberofqueriestostore, 20);
    EXPECT_TRUE(early.defaultcomparator.isEmpty());
    EXPECT_EQ(early.dumpinsertqty, 0);
}

// A file that holds none of the settings' lines reads as no file; the favourites and queries it
// holds are still read, and what the next save writes reads back the same.
TEST_F(PrefsTest, AFileWithoutAnySettingsLineStartsOnTheDefaults) {
    // An empty file, one with blank lines alone and one with nothing but list lines. None has a
    // value for a fixed place, so the lists must not be taken for settings.
    const std::vector<QByteArray> files = {QByteArray(), QByteArray("\n\n"),
                                           QByteArray("Connection: a|h|u||3306|d\nLast 20 Query: SELECT 1\n")};
    for (const QByteArray& bytes : files) {
        SCOPED_TRACE(bytes.toStdString());
        {
            // The block ends the QFile's life here, which closes it and puts the bytes on disk
            // before the load reads them.
            QFile f(path());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytes);
        }
        Preferences p = loaded();
        EXPECT_EQ(p.querylimit, 1000);
        EXPECT_TRUE(p.limitqueryresult);
        EXPECT_EQ(p.numberofqueriestostore, 20);
        EXPECT_TRUE(p.openwindowtolast);
        EXPECT_EQ(p.dumpinsertqty, 0);
        EXPECT_EQ(p.defaultopentab, 0);
        EXPECT_TRUE(p.defaultcontentbutton.isEmpty());
        EXPECT_TRUE(p.defaultcomparator.isEmpty());
        // The path is kept because a file was there and could be read; with no file at all it
        // stays empty.
        EXPECT_EQ(p.prefsfile, path());
        // Tells the third input from the other two, which must leave just the empty first entry in
        // both lists.
        const bool lists = bytes.startsWith("Connection");
        EXPECT_EQ(p.connections, lists ? QStringList({"", "a|h|u||3306|d"}) : QStringList{QString()});
        EXPECT_EQ(p.last20queries, lists ? QStringList({"", "SELECT 1"}) : QStringList{QString()});

        // Saving and loading again must change nothing: values that came from defaults are now
        // written out and have to read back as themselves.
        ASSERT_TRUE(p.savepreferences(path(), host));
        const Preferences r = loaded();
        EXPECT_EQ(r.querylimit, 1000);
        EXPECT_TRUE(r.limitqueryresult);
        EXPECT_EQ(r.numberofqueriestostore, 20);
        EXPECT_EQ(r.connections, p.connections);
        EXPECT_EQ(r.last20queries, p.last20queries);
    }
}

// The numbers a user may set, through a file the program saved: the query limit below 1 and a
// page outside the five read as their defaults, every other number as it was written.
TEST_F(PrefsTest, SavedNumbersReadBackAsWrittenButTheTwoThatWouldBreak) {
    // A pointer to a member names the setting, so one loop body can set and check a different
    // field for each row.
    struct Case {
        const char* line;
        qint32 written;
        qint32 read;
        qint32 Preferences::*setting;
    };
    const Case cases[] = {
        {"Queries to Save", 0, 0, &Preferences::numberofqueriestostore},
        {"Queries to Save", -3, -3, &Preferences::numberofqueriestostore},
        {"Queries to Save", 5000, 5000, &Preferences::numberofqueriestostore},
        {"Dump Insert Qty", -50, -50, &Preferences::dumpinsertqty},
        {"Dump Insert Qty", 0, 0, &Preferences::dumpinsertqty},
        {"Dump Insert Qty", 200000, 200000, &Preferences::dumpinsertqty},
        {"Query limit", 0, 1000, &Preferences::querylimit},
        {"Query limit", -5, 1000, &Preferences::querylimit},
        {"Default Tab", -1, 0, &Preferences::defaultopentab},
        {"Default Tab", 7, 0, &Preferences::defaultopentab},
    };
    writeFile({"Version: 1.3.6"});  // an existing file, so every line carries its setting
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.line << " " << c.written);
        Preferences p = fresh();
        // A new object has a limit of 0, which reads back as 1000, so a valid one is set first.
        // The order matters: for the rows about the limit, the next line must replace this 700.
        p.querylimit = 700;
        p.*c.setting = c.written;
        ASSERT_TRUE(p.savepreferences(path(), host));
        // The number goes into the file unchanged and is corrected while reading. A limit of 0 is
        // written as "Query limit: 0" and comes back as 1000.
        EXPECT_TRUE(fileLines().contains(QStringLiteral("%1: %2").arg(c.line).arg(c.written)));
        EXPECT_EQ(loaded().*c.setting, c.read);
    }
}

// Behind the fixed lines the beginning of a line decides its list, in any case and in any order.
// Words inside a query do not count, so a query that mentions "Custom Query: x" stays in the
// history. Lines with no known beginning or without a colon are ignored.
TEST_F(PrefsTest, TrailingLinesGoToTheirListsByPrefix) {
    QStringList lines = currentFile();
    lines << "CONNECTION: a|h|u||3306|d"
          << "Last 20 Query:    SELECT 'connection'   "
          << "custom query: fav|SELECT 'custom query'"
          << "last 20 query: SELECT 'Custom Query: x'"
          << "Connection without a colon"
          << "Unknown: line"
          << "Dump Insert Qty: 99"
          << ""
          << "connection:x|y";
    writeFile(lines);
    Preferences p = loaded();
    // The last entry shows the fixed cut behind the label: in "connection:x|y" the x stands where
    // the blank should be and is lost, which leaves "|y".
    EXPECT_EQ(p.connections, (QStringList{"", "a|h|u||3306|d", "|y"}));
    EXPECT_EQ(p.customqueryfavs, (QStringList{"", "fav|SELECT 'custom query'"}));
    EXPECT_EQ(p.last20queries, (QStringList{"", "SELECT 'connection'", "SELECT 'Custom Query: x'"}));
    // A second quantity line among the lists does not override the 25 read at its fixed place.
    EXPECT_EQ(p.dumpinsertqty, 25);
}

// The file holds one entry per line, so a raw line end inside an entry would split it in two and
// shift or lose what follows. Favourites, history, connection names and the default connection all
// have to survive this.
TEST_F(PrefsTest, LineBreaksInEntriesRoundTrip) {
    Preferences p = fresh();
    p.customqueryfavs << "lf|SELECT 1\nFROM t\n"         // typed on this platform
                      << "cr|SELECT 1\rFROM t"           // kept by an older version
                      << "crlf|a\r\nb"
                      << "plain|SELECT 'a|b'";
    p.last20queries << "SELECT 1\nUNION SELECT 2";
    p.connections << "multi\nline|h|u|pw|3306|d";
    p.defaultconnection = "multi\nline";
    p.defaultcomparator = "LIKE";
    p.querylimit = 1000;  // a number the file reads back as it is
    p.savepreferences(path(), host);

    const QStringList lines = fileLines();
    // Fifteen fixed lines, one connection, four favourites and one query; a line end that was
    // written as it is would raise the count.
    ASSERT_EQ(lines.size(), 15 + 1 + 4 + 1);
    EXPECT_EQ(lines.value(13), "Default Comparator: LIKE");
    // Every line end of a favourite is the file's mark, whatever its kind.
    EXPECT_EQ(lines.mid(16, 4), (QStringList{"Custom Query: lf|SELECT 1***FROM t***", "Custom Query: cr|SELECT 1***FROM t",
                                             "Custom Query: crlf|a***b", "Custom Query: plain|SELECT 'a|b'"}));

    Preferences r = loaded();
    // The kind of line end is not kept: CR and CR LF both come back as one LF, so these entries
    // differ from those that were saved.
    EXPECT_EQ(r.customqueryfavs,
              (QStringList{"", "lf|SELECT 1\nFROM t\n", "cr|SELECT 1\nFROM t", "crlf|a\nb", "plain|SELECT 'a|b'"}));
    EXPECT_EQ(r.last20queries, p.last20queries);
    EXPECT_EQ(r.connections, p.connections);
    EXPECT_EQ(r.defaultconnection, "multi\nline");
    EXPECT_EQ(r.defaultcomparator, "LIKE");

    // Saved again, the file is the same.
    const QString first = fileText();
    // After one round the entries are in their final form, so saving again must give the same
    // text. Without this, each start of the program could change the file a little more.
    r.savepreferences(path(), host);
    EXPECT_EQ(fileText(), first);
}

// A favourite's line ends as files hold them: the mark (also as the older platform wrote it,
// and also where the query itself held three stars), and the record separator of files written
// before the mark stood for a line feed.
TEST_F(PrefsTest, QueryFavoriteLineEndsReadAsLineFeeds) {
    // Each pair is a line as found in the file and the favourite it must become. In the "stars"
    // row the query's own three stars cannot be told from the mark, so they turn into a line feed
    // as well.
    const QList<std::pair<QString, QString>> cases = {
        {"Custom Query: two|SELECT 1***FROM t***WHERE a = 1", "two|SELECT 1\nFROM t\nWHERE a = 1"},
        {"Custom Query: stars|SELECT '***'", "stars|SELECT '\n'"},
        {"Custom Query: old|SELECT 1" + QString(QChar(0x1E)) + "FROM t", "old|SELECT 1\nFROM t"},
        {"Custom Query: mixed|a" + QString(QChar(0x1E)) + "b***c", "mixed|a\nb\nc"},
    };
    for (const auto& [line, favorite] : cases) {
        SCOPED_TRACE(line.toStdString());
        writeFile(currentFile() << line);
        Preferences p = loaded();
        EXPECT_EQ(p.customqueryfavs, (QStringList{"", favorite}));
        p.savepreferences(path(), host);
        // The old separator is read but no longer written, so one save brings such a file up to
        // the present form.
        EXPECT_FALSE(fileText().contains(QChar(0x1E)));
        EXPECT_EQ(loaded().customqueryfavs, p.customqueryfavs);
    }
}

// The name has a bar of its own, which must not be taken for the one in front of the YES flag.
// Cutting at the first bar would give the name "a".
TEST_F(PrefsTest, DefaultConnectionNameMayHoldTheSeparator) {
    Preferences p = fresh();
    p.defaultconnection = "a|b";
    p.openfirstwindowtofavorite = true;
    p.savepreferences(path(), host);
    Preferences r = loaded();
    EXPECT_EQ(r.defaultconnection, "a|b");
    EXPECT_TRUE(r.openfirstwindowtofavorite);
}

// Both password fields are emptied in the file while the fields behind them stay in place, so the
// tunnel's port 22 is still the tenth. The favourites cover both passwords, one password and none.
TEST_F(PrefsTest, PasswordsStayOutOfTheFileAndComeBackFromTheStore) {
    Preferences p = fresh();
    p.connections << "tunnel|db|me|dbsecret|3306|shop|gate|sshme|sshsecret|22"
                  << "six|h|u|pw6|3306|d"
                  << "nopw|h|u||3306|d";
    p.savepreferences(path(), host);

    const QString text = fileText();
    // The word is part of both "dbsecret" and "sshsecret", so this one check covers the two
    // passwords of the tunnel.
    EXPECT_FALSE(text.contains("secret"));
    EXPECT_FALSE(text.contains("pw6"));
    const QStringList lines = fileLines();
    EXPECT_TRUE(lines.contains("Connection: tunnel|db|me||3306|shop|gate|sshme||22"));
    EXPECT_TRUE(lines.contains("Connection: six|h|u||3306|d"));
    EXPECT_TRUE(lines.contains("Connection: nopw|h|u||3306|d"));

    // The lines just checked have no passwords, so full equality means the store supplied them,
    // and supplied none to "nopw".
    EXPECT_EQ(loaded().connections, p.connections);
}

// The first two favourites differ in nothing but the password, so what the file holds cannot tell
// them apart. Each has to get its own password back, also after another favourite has moved in
// front of them.
TEST_F(PrefsTest, PasswordsFollowTheirFavoritesThroughReorderAndDuplicates) {
    Preferences p = fresh();
    p.connections << "same|h|u|first|3306|d" << "same|h|u|second|3306|d" << "other|h|u|third|3306|d";
    p.savepreferences(path(), host);

    Preferences r = loaded();
    ASSERT_EQ(r.connections, p.connections);
    // Puts "other" first and leaves the two equal ones in their order behind it. Index 0 stays the
    // empty entry that a list starts with.
    r.connections = {"", r.connections[3], r.connections[1], r.connections[2]};
    r.savepreferences(path(), host);

    EXPECT_EQ(loaded().connections,
              (QStringList{"", "other|h|u|third|3306|d", "same|h|u|first|3306|d", "same|h|u|second|3306|d"}));
}

TEST_F(PrefsTest, PasswordOfARemovedOrChangedFavoriteIsForgotten) {
    Preferences p = fresh();
    p.connections << "keep|h|u|k|3306|d" << "gone|h|u|g|3306|d" << "moved|h|u|m|3306|d|sh|su|s|22";
    p.savepreferences(path(), host);
    // One favourite is dropped and another gets a new host, h2 for h. The second save has to
    // forget the passwords of both old forms and keep those of the new one.
    p.connections = {"", "keep|h|u|k|3306|d", "moved|h2|u|m|3306|d|sh|su|s|22"};
    p.savepreferences(path(), host);
    EXPECT_EQ(loaded().connections, p.connections);

    // Were the old entries still in the store, these lines would pick their passwords up again.
    QStringList lines = fileLines();
    // Adds the two old favourites as the file would hold them, without passwords. The load looks
    // for their secrets and must find none.
    lines << "Connection: gone|h|u||3306|d" << "Connection: moved|h|u||3306|d|sh|su||22";
    writeFile(lines);
    const Preferences r = loaded();
    // The lines were added at the end, so they follow the empty entry, "keep" and the changed
    // "moved", at 3 and 4.
    EXPECT_EQ(r.connections.value(3), "gone|h|u||3306|d");
    EXPECT_EQ(r.connections.value(4), "moved|h|u||3306|d|sh|su||22");
}

// Earlier files hold passwords in plain text. The load must take them from the line, as the store
// knows nothing of them yet, and the first save moves them: gone from the file, still there after
// the next load.
TEST_F(PrefsTest, PasswordFromAnEarlierVersionMovesIntoTheStore) {
    QStringList lines = currentFile();
    lines << "Connection: old|h|u|inthefile|3306|d|sh|su|sshfile|22";
    writeFile(lines);
    Preferences p = loaded();
    EXPECT_EQ(CF::field(p.connections.value(1), CF::Password), "inthefile");
    EXPECT_EQ(CF::field(p.connections.value(1), CF::SSHPassword), "sshfile");

    p.savepreferences(path(), host);
    EXPECT_FALSE(fileText().contains("inthefile"));
    EXPECT_FALSE(fileText().contains("sshfile"));
    EXPECT_EQ(loaded().connections, p.connections);
}

// The first save succeeds, so the passwords are known to one store before a refusing one takes its
// place. A refusal must not lead to a password in the file, neither for an object that has saved
// before nor for a new one, and the save itself still counts as done.
TEST_F(PrefsTest, RefusingStoreLeavesPasswordsEmptyAndNeverInTheFile) {
    Preferences p = fresh();
    p.connections << "a|h|u|pw|3306|d|sh|su|sshpw|22";
    p.savepreferences(path(), host);  // fills the memory store of the fixture
    auto memory = SecretStore::replace(std::make_unique<test::RefusingStore>());

    p.savepreferences(path(), host);
    Preferences q = fresh();  // one that has never reached the store
    q.connections = p.connections;
    EXPECT_TRUE(q.savepreferences(path(), host));
    // With a bar behind it the text matches the end of both "pw" and "sshpw", so neither may be in
    // the file.
    EXPECT_FALSE(fileText().contains("pw|"));
    // The load cannot ask the store either, so both fields stay empty and the rest of the
    // favourite is still usable.
    EXPECT_EQ(loaded().connections.value(1), "a|h|u||3306|d|sh|su||22");
    SecretStore::replace(std::move(memory));
}

// Follows one object through a session: no message while no password is at stake, one when the
// first is refused, silence after that. The passwords stay in memory, which is why a later save
// can still hand them to a store that works.
TEST_F(PrefsTest, RefusingStoreIsToldOnceAndThePasswordsLastThisRun) {
    auto memory = SecretStore::replace(std::make_unique<test::RefusingStore>());
    Preferences p = fresh();
    p.connections << "nopw|h|u||3306|d";
    p.savepreferences(path(), host);
    EXPECT_EQ(messages, QStringList());  // nothing to keep, nothing lost

    p.connections << "home|h|u|pw|3306|d";
    EXPECT_TRUE(p.savepreferences(path(), host));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().startsWith("Your passwords could not be kept in the desktop's secret store "
                                            "(No keychain service available)."))
        << messages.first().toStdString();
    EXPECT_TRUE(messages.first().contains("never written to the preferences file"));
    p.connections << "other|h|u|pw2|3306|d";
    p.savepreferences(path(), host);
    EXPECT_EQ(messages.size(), 1);  // once a session
    EXPECT_EQ(p.connections, (QStringList{"", "nopw|h|u||3306|d", "home|h|u|pw|3306|d", "other|h|u|pw2|3306|d"}));
    // The bar in front matters: it matches a password field that starts with "pw" but not the name
    // "nopw", which is rightly in the file.
    EXPECT_FALSE(fileText().contains("|pw"));

    // Once the store takes them again, the next save keeps them.
    SecretStore::replace(std::move(memory));
    // Both refused passwords go into the store with this save, though neither was entered again,
    // and no further message is shown.
    p.savepreferences(path(), host);
    EXPECT_EQ(loaded().connections, p.connections);
    EXPECT_EQ(messages.size(), 1);
}

// The file must end up readable and writable by its owner alone, whether it is new or takes the
// place of one that others could read.
TEST_F(PrefsTest, FileIsTheOwnersAlone) {
    for (bool existed : {false, true}) {
        SCOPED_TRACE(existed ? "replacing a 0644 file" : "new file");
        QFile::remove(path());
        if (existed) {
            writeFile(currentFile());
            // Set explicitly, so the starting rights do not depend on the umask of the account
            // that runs the test.
            ASSERT_EQ(::chmod(QFile::encodeName(path()).constData(), 0644), 0);
        }
        fresh().savepreferences(path(), host);
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(path()).constData(), &st), 0);
        // The mask removes the bits for the kind of file and leaves the permission bits to
        // compare.
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
}

// Root may write anywhere, so the saves are made to fail in ways that hold for root too: a folder
// where the file or its folder should be, and a file-size limit below the new file's size.
TEST_F(PrefsTest, FailedSaveSaysWhichFileAndWhyAndKeepsThePreviousFile) {
    struct Case {
        const char* name;
        // Called inside the loop after the clean-up, not when the table is built, because the
        // clean-up would remove what it prepares.
        std::function<QString()> target;  // prepares the failure, gives the file to save to
        QString reason;
        bool limitSize = false;
    };
    // A plain file that a path then uses as if it were a folder. It is not in the configuration
    // folder, so the loop removes it separately.
    const QString blocker = home_.path() + "/plainfile";
    const std::vector<Case> cases = {
        {"a folder in the file's place", [&] {
             EXPECT_TRUE(QDir().mkpath(path()));
             return path();
         }, "Is a directory"},
        {"a file in the folder's place", [&] {
             QFile f(blocker);
             EXPECT_TRUE(f.open(QIODevice::WriteOnly));
             return blocker + "/VaroMySQL.prefs";
         }, "Not a directory"},
        {"every write of the new file fails", [&] {
             // A good save first, so there is a previous file that could be lost; this makes it
             // the one case with something to preserve.
             Preferences before = fresh();
             before.querylimit = 123;
             EXPECT_TRUE(before.savepreferences(path(), host));
             return path();
         }, "File too large", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(home_.configDir()).removeRecursively();
        QDir().mkpath(home_.configDir());
        QFile::remove(blocker);
        const QString target = c.target();
        // Taken before the saves: with a file in place the message also speaks of the last save,
        // and in the two other cases it must not.
        const bool existed = QFileInfo(target).isFile();
        const QString before = fileText();
        messages.clear();

        Preferences p = fresh();
        p.querylimit = 456;
        for (int i = 0; i < 20; ++i) p.last20queries << QString("SELECT %1").arg(i);
        // The optional confines the limit to the two saves. It is lifted before the checks, since
        // it holds for the whole process and could also stop the test's own output from being
        // written.
        std::optional<varo::test::FileSizeLimit> limit;
        if (c.limitSize) limit.emplace(64);
        const bool saved = p.savepreferences(target, host);
        const bool savedAgain = p.savepreferences(target, host);
        limit.reset();

        EXPECT_FALSE(saved);
        EXPECT_FALSE(savedAgain);
        // Said once, however often the same save fails.
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages.first().startsWith(QString("The preferences file \"%1\" could not be written: %2.")
                                                    .arg(target, c.reason)))
            << messages.first().toStdString();
        EXPECT_EQ(messages.first().contains("last save"), existed);
        EXPECT_EQ(fileText(), before);
        // A failed save leaves the settings in memory as they are, so the user can go on working
        // with them.
        EXPECT_EQ(p.querylimit, 456);
        if (existed) {
            // The unfinished new file must be gone too, hidden ones included; the previous file is
            // the single one left.
            EXPECT_EQ(QDir(home_.configDir()).entryList(QDir::Files | QDir::Hidden), QStringList{"VaroMySQL.prefs"});
        }
    }

    // A save that succeeds ends the failure; the next failure is told again.
    QDir(home_.configDir()).removeRecursively();
    Preferences p = fresh();
    EXPECT_TRUE(p.savepreferences(path(), host));
    // Puts a folder in the file's place, which makes the next save fail without relying on
    // permissions.
    ASSERT_TRUE(QFile::remove(path()) && QDir().mkpath(path()));
    messages.clear();
    EXPECT_FALSE(p.savepreferences(path(), host));
    EXPECT_FALSE(p.savepreferences(path(), host));
    ASSERT_TRUE(QDir(path()).removeRecursively());
    EXPECT_TRUE(p.savepreferences(path(), host));
    ASSERT_TRUE(QFile::remove(path()) && QDir().mkpath(path()));
    EXPECT_FALSE(p.savepreferences(path(), host));
    // Five saves give two messages: the first failure is told and its repeat is not, a success
    // ends the silence, and the failure after it is told again.
    EXPECT_EQ(messages.size(), 2);
}

// A disk that fills up: the save says why, and the file of the last save stays byte for byte.
TEST_F(PrefsTest, ASaveOntoAFullDiskKeepsTheLastSavedFile) {
    varo::test::SmallDisk disk;
    // Mounting needs rights that a test run may not have, so the test is skipped with the reason
    // instead of failing.
    if (!disk.mounted()) GTEST_SKIP() << "no tmpfs could be mounted: " << disk.whyNot().toStdString();
    const QString file = disk.filePath("VaroMySQL.prefs");
    Preferences p = fresh();
    // Saved while there is still room; this is the file that must survive.
    ASSERT_TRUE(p.savepreferences(file, host));
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray before = saved.readAll();
    saved.close();
    ASSERT_TRUE(disk.fill());
    // Makes the next file longer than the saved one, so room for the old contents would not be
    // enough for the new.
    for (int i = 0; i < 20; ++i) p.last20queries << QString("SELECT %1 FROM a_table_with_a_long_name").arg(i);
    messages.clear();
    EXPECT_FALSE(p.savepreferences(file, host));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().startsWith(QString("The preferences file \"%1\" could not be written: No space left on device.")
                                                .arg(file)))
        << messages.first().toStdString();
    // Opened again by name after the failed save, so the check reads whatever stands at that path
    // now.
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), before);
    QStringList left = QDir(QFileInfo(file).path()).entryList(QDir::Files | QDir::Hidden);
    left.sort();
    // No part of the unfinished file may remain. The sort compares by character code, which puts
    // the capital V before the small f.
    EXPECT_EQ(left, (QStringList{"VaroMySQL.prefs", "filler"}));
}

// A file that cannot be read: the defaults of no file, a message naming it and why, and no
// save of the run writes over it.
TEST_F(PrefsTest, FileThatCannotBeReadGivesTheDefaultsSaysWhyAndIsNeverWritten) {
    ASSERT_TRUE(QDir().mkpath(path()));  // a folder where the file should be
    // This object loads before it saves, and the load remembers that the file could not be read.
    Preferences p = fresh();
    p.loadpreferences108(path(), host);
    EXPECT_EQ(messages, QStringList{"The settings file \"" + path() + "\" could not be read (it is a folder). The program "
                                    "starts with the default settings and leaves that file as it is: changes to the "
                                    "settings are not saved until the next start."});
    EXPECT_EQ(p.querylimit, 1000);
    EXPECT_TRUE(p.limitqueryresult);
    EXPECT_EQ(p.numberofqueriestostore, 20);
    EXPECT_TRUE(p.prefsfile.isEmpty());
    p.querylimit = 5;
    // Refused without a further message, as the load has already said that changes are not saved.
    // An object that had not loaded first would report a failed write here.
    EXPECT_FALSE(p.savepreferences(path(), host));
    EXPECT_TRUE(QFileInfo(path()).isDir());
    EXPECT_EQ(QDir(path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden), QStringList());
    EXPECT_EQ(messages.size(), 1);
}

// An empty path means there is no place for a file at all, which is not the same as a missing
// file: the defaults are not set and the values stay at 0 and false. The save reports it once more
// and returns before it tells the host about the tick.
TEST_F(PrefsTest, NoFileToBeHadShowsTheMessageAndKeepsZeroValues) {
    Preferences p = fresh();
    p.loadpreferences108(QString(), host);
    EXPECT_EQ(messages, QStringList{"Failed to create your prefs file."});
    EXPECT_EQ(p.querylimit, 0);
    EXPECT_FALSE(p.limitqueryresult);
    p.savepreferences(QString(), host);
    EXPECT_EQ(messages.size(), 2);
    EXPECT_TRUE(ticks.empty());
}

// The overloads without a path must use the standard one. The folder is removed first, so the save
// has to create it before it can write the file, and the second object then finds the file in the
// same place.
TEST_F(PrefsTest, StandardLocationIsTheConfigurationFolder) {
    ASSERT_TRUE(QDir(home_.configDir()).removeRecursively());  // a fresh account has none yet
    EXPECT_EQ(Preferences::standardPrefsPath(), path());
    Preferences p = fresh();
    p.querylimit = 77;
    p.savepreferences(host);
    ASSERT_TRUE(QFileInfo::exists(path()));
    Preferences r = fresh();
    r.loadpreferences108(host);
    EXPECT_EQ(r.querylimit, 77);
    EXPECT_EQ(r.prefsfile, path());
}

} // namespace
