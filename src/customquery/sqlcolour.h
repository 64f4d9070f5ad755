#pragma once
// The SQL colouring of the query editor, the favourites window and the cell value window, as a
// function of the text alone: which characters are bold and in which group's colour.
//
// Four passes run over the text in this order, a later one overwriting the colour of an earlier:
// keywords, column types, " PRIMARY KEY" and "AUTO_INCREMENT", function names. Each pass finds
// every occurrence of each of its words, ignoring case and overlapping ones included, and keeps
// the hits whose neighbours are boundary characters of that pass. A blank is the space alone and
// a line end is a carriage return; quotes, backquotes and comments mean nothing to the colouring.
//
// The word lists live in RichTextModule and are built from fixed texts, so every rebuild gives
// the same lists.
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace varo {

namespace RichTextModule {

// The three word lists, split at every "," from their built-in texts, nothing trimmed.
extern QStringList keywords;
extern QStringList datatypes;
extern QStringList mysqlfxns;

// Each replaces its list with a fresh split of its built-in text.
void Createkeylist();
void Createfieldtypes();
void Createfunctions();

// The built-in texts.
QString keywordText();
QString datatypeText();
QString functionText();

// The third pass's two fixed texts.
inline const QString kPrimaryKey = QStringLiteral(" PRIMARY KEY");
inline const QString kAutoIncrement = QStringLiteral("AUTO_INCREMENT");

} // namespace RichTextModule

// The colour group a character ends in; every group but Plain is bold.
enum class SqlColour : quint8 { Plain = 0, Keyword, ColumnType, PrimaryKey, Function };

// The colour of each group as 0xRRGGBB (Plain has none: the area's own text colour).
quint32 sqlColourRgb(SqlColour colour);

struct SqlColourRun {
    qsizetype start = 0;   // from 0
    qsizetype length = 0;
    SqlColour colour = SqlColour::Plain;
    bool operator==(const SqlColourRun&) const = default;
};

// Where a stretch of text stands in the whole: one that does not start the text has a line end
// (carriage return) before it, one that does not end it a line end after it. The editor colours
// line by line this way, with the same outcome as colouring its whole text.
struct SqlColourSpan {
    bool startsText = true;
    bool endsText = true;
};

// The bold, coloured stretches of text, in order and not overlapping; every character outside
// them is plain. Adjacent characters of one colour form one run.
QList<SqlColourRun> sqlColourRuns(QStringView text, SqlColourSpan span = {});

// The same as one colour per character.
QList<SqlColour> sqlColours(QStringView text, SqlColourSpan span = {});

// The runs of one colour per character, as sqlColourRuns gives them.
QList<SqlColourRun> sqlColourRuns(const QList<SqlColour>& colours);

// sqlColours(text, span) for a text that was `before`, coloured `coloursBefore` with the same
// span, until a change: a character's colour depends on the characters no further from it than
// the longest word, so only those within that reach of what changed are coloured again. What a
// key does to a long line then costs little more than comparing the line with what it was.
QList<SqlColour> sqlColoursAfterChange(QStringView before, const QList<SqlColour>& coloursBefore, QStringView text,
                                       SqlColourSpan span = {});

} // namespace varo
