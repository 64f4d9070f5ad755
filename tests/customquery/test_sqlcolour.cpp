// The SQL colouring rules: the word lists as built, a table of texts with the colour each
// character ends in, the colouring compared with a word-by-word search written straight from the
// rules on many generated texts, and line-by-line colouring agreeing with whole-text colouring.
#include "customquery/sqlcolour.h"

#include <gtest/gtest.h>

#include <random>

using namespace varo;

namespace {

// One letter per character: . plain, k keyword, t column type, p PRIMARY KEY / AUTO_INCREMENT,
// f function.
std::string shape(const QList<SqlColour>& colours) {
    // The letter is picked by the enumerator's value, so the string must keep the order Plain,
    // Keyword, ColumnType, PrimaryKey, Function.
    std::string s;
    for (SqlColour c : colours) s += ".ktpf"[int(c)];
    return s;
}

std::string shapeOf(const QString& text) { return shape(sqlColours(text)); }

// The rules as written: each word searched from the first character, again from one character
// after each hit, the neighbours tested, later passes overwriting earlier ones.
QList<SqlColour> byWordSearch(const QString& text) {
    QList<SqlColour> out(text.size(), SqlColour::Plain);
    // A position before the first or past the last character gives -1, so the tests below can tell
    // the text's edge from a real neighbour.
    auto at = [&](qsizetype i) { return i < 0 || i >= text.size() ? -1 : int(text.at(i).unicode()); };
    // "none" is the answer at the text's edge. The limit of 128 keeps strchr from cutting a wide
    // character down to a byte, where U+0120 would pass for a blank (0x20). A null needs its own
    // test because strchr also finds the string's terminator.
    auto oneOf = [](int c, const char* set, bool none) { return c < 0 ? none : c < 128 && std::strchr(set, c) && c != 0; };
    struct P {
        QStringList words;
        SqlColour colour;
        std::function<bool(int)> before, after;
    };
    // Keywords may open the text but need a boundary behind them, while functions need a neighbour
    // on both sides. Column types take anything in front, since the blank before them is part of
    // the word itself. The order of the passes decides the outcome.
    const std::vector<P> passes = {
        {RichTextModule::keywords, SqlColour::Keyword, [&](int c) { return oneOf(c, " \r", true); },
         [&](int c) { return oneOf(c, ")( ,\r", false); }},
        {RichTextModule::datatypes, SqlColour::ColumnType, [](int) { return true; },
         [&](int c) { return oneOf(c, ")( ,\r", false); }},
        {{RichTextModule::kPrimaryKey, RichTextModule::kAutoIncrement}, SqlColour::PrimaryKey, [](int) { return true; },
         [](int) { return true; }},
        {RichTextModule::mysqlfxns, SqlColour::Function, [&](int c) { return oneOf(c, " \r,", false); },
         [&](int c) { return oneOf(c, "( \r", false); }},
    };
    // In "x char(" the keyword pass paints 2 to 5, the column type pass repaints 1 to 5 with its
    // blank, and the function pass takes 2 to 5 again, leaving ".tffff.".
    for (const P& pass : passes) {
        for (const QString& w : pass.words) {
            if (w.isEmpty()) continue;
            for (qsizetype p = text.indexOf(w, 0, Qt::CaseInsensitive); p >= 0; p = text.indexOf(w, p + 1, Qt::CaseInsensitive)) {
                // A refused hit does not end the search: in "AS ASC " the AS at 0 is accepted, the
                // one at 3 is refused for the C behind it.
                if (!pass.before(at(p - 1)) || !pass.after(at(p + w.size()))) continue;
                for (qsizetype k = p; k < p + w.size(); ++k) out[k] = pass.colour;
            }
        }
    }
    return out;
}

// The text depends on the generator's state and the word lists alone. Plain remainders of rng()
// are used, as the standard distributions may give different values on different libraries.
QString generatedText(std::mt19937& rng, int bitsWanted) {
    // Filled at the first call, so a later rebuild of the lists does not reach it. The long s at
    // the end equals an s when case is ignored, though it lies outside ASCII.
    static const QStringList bits = [] {
        QStringList b = RichTextModule::keywords.mid(0, 60) + RichTextModule::datatypes + RichTextModule::mysqlfxns.mid(0, 40);
        b << RichTextModule::kPrimaryKey << RichTextModule::kAutoIncrement << "JOIN" << "WHEN" << "not like" << "binary"
          << "current_timestamp" << "x" << "id" << "`t`" << "'s'" << "-- " << "/*" << "*/" << "=" << ";" << "é" << "\u017f";
        return b;
    }();
    // Boundaries and characters that are none are mixed here. The empty gap glues two words
    // together, so that words also turn up inside longer ones.
    static const QStringList gaps{" ", " ", " ", "(", ")", ",", "\r", "\n", "\t", "", "  ", ";", "`", "'"};
    QString s;
    for (int i = 0; i < bitsWanted; ++i) {
        QString bit = bits.at(int(rng() % bits.size()));
        switch (rng() % 3) {
        case 0: bit = bit.toLower(); break;
        case 1: bit = bit.toUpper(); break;
        default: break;
        }
        s += bit + gaps.at(int(rng() % gaps.size()));
    }
    return s;
}

} // namespace

TEST(SqlColourLists, HoldTheBuiltInItemsOnceAfterEveryRebuild) {
    // Building again must replace the lists: a Create call that only appended would give 444
    // keywords in the second round.
    for (int round = 0; round < 3; ++round) {
        RichTextModule::Createkeylist();
        RichTextModule::Createfieldtypes();
        RichTextModule::Createfunctions();
        EXPECT_EQ(RichTextModule::keywords.size(), 222);
        EXPECT_EQ(RichTextModule::datatypes.size(), 27);
        EXPECT_EQ(RichTextModule::mysqlfxns.size(), 90);
    }
    // contains() minds letter case, so these entries are pinned to the letter. The blank in "JOIN
    // " moves the boundary test one character on, and "BINAR" is always followed by the Y when
    // BINARY is written out.
    EXPECT_TRUE(RichTextModule::keywords.contains("JOIN "));
    EXPECT_TRUE(RichTextModule::keywords.contains("WHEN "));
    EXPECT_TRUE(RichTextModule::keywords.contains("BINAR"));
    EXPECT_FALSE(RichTextModule::keywords.contains("BINARY"));
    EXPECT_EQ(RichTextModule::datatypes.first(), " tinyint");
    EXPECT_EQ(RichTextModule::datatypes.last(), " enum");
    EXPECT_TRUE(RichTextModule::mysqlfxns.contains("not regexp"));
    EXPECT_TRUE(RichTextModule::mysqlfxns.contains("MAX"));
    EXPECT_TRUE(RichTextModule::mysqlfxns.contains("rreplace"));
    // Red, green and blue from the high byte to the low; these are the green, red and purple named
    // in the table of cases below.
    EXPECT_EQ(sqlColourRgb(SqlColour::Keyword), 0x1834FFu);
    EXPECT_EQ(sqlColourRgb(SqlColour::ColumnType), 0x13A04Bu);
    EXPECT_EQ(sqlColourRgb(SqlColour::PrimaryKey), 0xC8180Eu);
    EXPECT_EQ(sqlColourRgb(SqlColour::Function), 0x7115DCu);
}

TEST(SqlColour, EachCharacterEndsInItsGroupsColour) {
    struct Case {
        const char* text;
        const char* shape;
        const char* why;
    };
    // Each shape needs exactly one letter per character of its text, with "\r", "\n" and "\t"
    // counting as one.
    const Case cases[] = {
        {"", "", "an empty text"},
        {"SELECT", "......", "a keyword at the very end waits for a boundary"},
        {"SELECT ", "kkkkkk.", "then it is coloured"},
        {"select(", "kkkkkk.", "in any letter case, before ("},
        {"sElEcT\r", "kkkkkk.", "before a carriage return"},
        {"SELECT\n", ".......", "a line feed is no boundary"},
        {"(SELECT ", "........", "( before a keyword is no boundary"},
        {"x\tSELECT ", ".........", "nor is a tab"},
        {"a=SELECT ", ".........", "nor an equals sign"},
        {"ORDER BY id DESC;", "kkkkk.kk.........", "a semicolon after DESC is no boundary; OR in ORDER is refused"},
        {"AS ASC ", "kk.kkk.", "AS inside ASC is refused, ASC itself coloured"},
        {"a JOIN b", "........", "JOIN holds its blank, so a name after it is no boundary"},
        {"a JOIN (b", "..kkkkk..", "JOIN and its blank before ("},
        {"x BINARY ", ".ttttttt.", "BINAR is never a keyword; binary is a column type with its blank"},
        {"int(", "kkk.", "a column type at the start is only a keyword"},
        {"a int(", ".tttt.", "after a blank it is green, blank included"},
        {"(int ", ".....", "a column type after ( gets no colour"},
        {"x char(", ".tffff.", "char: keyword, column type, then function"},
        {"x LEFT(", "..ffff.", "a keyword that is also a function ends purple"},
        {"x INSERT ", "..ffffff.", "INSERT after a blank is a function"},
        {"INSERT ", "kkkkkk.", "a function at the very start is refused; the keyword stays"},
        {"a PRIMARY KEY,", ".pppppppppppp.", "PRIMARY KEY with its leading blank"},
        {"PRIMARY KEY ", "kkkkkkk.kkk.", "at the start: no red, the keywords stay"},
        {"a PRIMARY  KEY ", "..kkkkkkk..kkk.", "two blanks between the words: no red"},
        {"xAUTO_INCREMENT=5", ".pppppppppppppp..", "AUTO_INCREMENT anywhere, inside a name too"},
        {"MAX(a)", "......", "a function at the start"},
        {" MAX(", ".fff.", "after a blank, before ("},
        {",MAX(", ".fff.", "after a comma"},
        {" MAX)", ".....", ") is no boundary after a function"},
        {"a not like b", "..ffffffff..", "not like over NOT and LIKE"},
        {"CURRENT_TIMESTAMP ", "kkkkkkkkkkkkkkkkk.", "CURRENT_TIME inside CURRENT_TIMESTAMP is refused"},
        {"'a SELECT b'", "...kkkkkk...", "inside a quoted string, between blanks, it is coloured"},
        {"'SELECT' ", ".........", "a quote is no boundary"},
        {"`select` ", ".........", "nor is a backquote"},
        {"-- SELECT x", "...kkkkkk..", "comments mean nothing to the colouring"},
    };
    for (const Case& c : cases) EXPECT_EQ(shapeOf(QString::fromUtf8(c.text)), c.shape) << c.why << ": \"" << c.text << "\"";
}

TEST(SqlColour, RunsCoverTheColouredStretches) {
    const QList<SqlColourRun> runs = sqlColourRuns(u"a int(x) PRIMARY KEY");
    // Each run is a start, a length and a colour; plain stretches give none. " int" takes 4
    // characters from 1, and " PRIMARY KEY" takes 12 from 8, up to the text's end at 20.
    const QList<SqlColourRun> expected{{1, 4, SqlColour::ColumnType}, {8, 12, SqlColour::PrimaryKey}};
    EXPECT_EQ(runs, expected);
}

TEST(SqlColour, AgreesWithTheWordByWordSearch) {
    // The fixed seed repeats the same texts in every run, so a failure can be reproduced.
    std::mt19937 rng(20261219);
    for (int n = 0; n < 400; ++n) {
        const QString text = generatedText(rng, 1 + int(rng() % 25));
        ASSERT_EQ(shape(sqlColours(text)), shape(byWordSearch(text))) << text.toStdString();
    }
}

TEST(SqlColour, LineByLineGivesTheWholeTextsColours) {
    std::mt19937 rng(7);
    for (int n = 0; n < 200; ++n) {
        const QString text = generatedText(rng, 1 + int(rng() % 30));
        // Lines are parted at the carriage return, the one line break that the rules accept as a
        // boundary.
        const QStringList lines = text.split(u'\r');
        std::string joined;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            // Stands for the carriage return that split() removed, which is plain in the whole
            // text.
            if (i > 0) joined += '.';
            // The flags say whether the line opens and whether it ends the whole text. In
            // "SELECT\rMAX(" the first line's SELECT is coloured because a carriage return
            // follows, and MAX because one precedes; taken as texts of their own, both would stay
            // plain.
            joined += shape(sqlColours(lines.at(i), {i == 0, i == lines.size() - 1}));
        }
        ASSERT_EQ(joined, shapeOf(text)) << text.toStdString();
    }
}

// A change colours again only what lies within reach of it: typed, erased and replaced stretches
// of generated texts, at the start, in the middle and at the end, in a line with or without lines
// around it, give what colouring the changed text afresh gives.
TEST(SqlColour, AChangeColoursAsTheWholeTextAfresh) {
    std::mt19937 rng(2612);
    for (int n = 0; n < 2000; ++n) {
        const QString before = generatedText(rng, 1 + int(rng() % 40));
        // All four combinations occur: a line alone, first, last or between others.
        const SqlColourSpan span{rng() % 2 == 0, rng() % 2 == 0};
        const QList<SqlColour> coloursBefore = sqlColours(before, span);
        // One time in four the change is put at an edge, the start or the very end; otherwise it
        // may fall anywhere, the end included.
        const qsizetype at = rng() % 4 == 0 ? (rng() % 2 ? 0 : before.size()) : qsizetype(rng() % (before.size() + 1));
        // Cut to what is left behind the position, so a change at the very end erases nothing.
        const qsizetype erased = rng() % 3 == 0 ? 0 : std::min<qsizetype>(before.size() - at, rng() % 30);
        // Cutting to at most 20 characters can leave part of a word, which may join up with the
        // text around it.
        const QString typed = rng() % 3 == 0 ? QString() : generatedText(rng, 1 + int(rng() % 3)).left(1 + int(rng() % 20));
        const QString after = before.left(at) + typed + before.mid(at + erased);
        // A change can recolour characters it did not touch: erasing the x from "SELECTx " turns
        // the six letters before it from plain to keyword.
        ASSERT_EQ(shape(sqlColoursAfterChange(before, coloursBefore, after, span)), shape(sqlColours(after, span)))
            << "before: " << before.toStdString() << "\nafter:  " << after.toStdString();
    }
    // No change at all, and colours that do not belong to the text (coloured afresh).
    const QString text = QStringLiteral("select max(a) from t");
    EXPECT_EQ(shape(sqlColoursAfterChange(text, sqlColours(text), text)), shapeOf(text));
    // The two texts share neither their first nor their last character, so everything is replaced.
    EXPECT_EQ(shape(sqlColoursAfterChange(u"x", sqlColours(u"x"), text)), shapeOf(text));
    // The empty list has no entries for the text's 20 characters, so there is nothing to carry
    // over even though the text is unchanged.
    EXPECT_EQ(shape(sqlColoursAfterChange(text, {}, text)), shapeOf(text));
}
