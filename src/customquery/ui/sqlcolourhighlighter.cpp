#include "customquery/ui/sqlcolourhighlighter.h"

#include "customquery/sqlcolour.h"

#include <QPalette>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFragment>
#include <QTextLayout>

#include <algorithm>

namespace varo {

SqlHighlighter::SqlHighlighter(QTextDocument* document, QColor plainColour)
    : QSyntaxHighlighter(document), plain_(plainColour) {
    setObjectName(QStringLiteral("SqlHighlighter"));
}

namespace {

// A line this long (in characters) costs enough to lay out that doing it twice a key shows.
constexpr qsizetype kLongLine = 4096;

// What a line was last coloured from and with, so that a change of a long line colours again
// only what lies within reach of the change.
struct LineColours : QTextBlockUserData {
    QString line;
    SqlColourSpan span;
    QList<SqlColour> colours;
};

struct Stretch {
    qsizetype start = 0;
    qsizetype end = 0;  // one past the last
};

// Where line holds characters that are written wrongly unless shaped: every character from the
// combining accents on (joined scripts such as Arabic and Indic ones, marks, pairs of halves),
// with the character before each, which a mark sits on.
QList<Stretch> stretchesNeedingShaping(const QString& line) {
    QList<Stretch> out;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line.at(i).unicode() < 0x0300) continue;
        const qsizetype start = i > 0 ? i - 1 : 0;
        if (!out.isEmpty() && out.back().end >= start) out.back().end = i + 1;
        else out.push_back({start, i + 1});
    }
    return out;
}

// Calls fn(from, length, needsShaping) for the pieces that [start, start + length) falls into.
template <typename Fn>
void forEachPiece(const QList<Stretch>& shaped, qsizetype start, qsizetype length, Fn fn) {
    const qsizetype end = start + length;
    auto it = std::lower_bound(shaped.begin(), shaped.end(), start,
                               [](const Stretch& s, qsizetype at) { return s.end <= at; });
    for (qsizetype at = start; at < end;) {
        if (it == shaped.end() || it->start >= end) return fn(at, end - at, false);
        if (it->start > at) {
            fn(at, it->start - at, false);
            at = it->start;
        }
        const qsizetype stop = std::min(it->end, end);
        fn(at, stop - at, true);
        at = stop;
        ++it;
    }
}

} // namespace

void SqlHighlighter::highlightBlock(const QString& text) {
    const QTextBlock block = currentBlock();
    // Qt drops a line's shaped glyphs once it is laid out, and shapes the line again to place
    // the cursor after each key and to paint it: a long line keeps them instead.
    const bool longLine = text.size() > kLongLine;
    if (longLine) block.layout()->setCacheEnabled(true);
    // A line break typed inside a paragraph (Shift+Return) ends a line as much as Return does.
    QString line = text;
    line.replace(QChar::LineSeparator, u'\r');
    const SqlColourSpan span{!block.previous().isValid(), !block.next().isValid()};
    auto* kept = static_cast<LineColours*>(currentBlockUserData());
    if (!kept) setCurrentBlockUserData(kept = new LineColours);
    // A line coloured before with the same neighbours is coloured again only near what changed.
    const bool sameSpan = kept->span.startsText == span.startsText && kept->span.endsText == span.endsText;
    kept->colours = sameSpan ? sqlColoursAfterChange(kept->line, kept->colours, line, span) : sqlColours(line, span);
    kept->line = line;
    kept->span = span;

    // Bold and colours that the text itself carries (pasted or set by a command) are replaced;
    // size, italic and underline are not touched. Laying a plain format over a long line costs
    // as much as the colours, so it is laid only where the text is not plain already, or where
    // the line is long.
    bool carriesStyles = false;
    for (auto it = block.begin(); !it.atEnd() && !carriesStyles; ++it) {
        const QTextCharFormat f = it.fragment().charFormat();
        carriesStyles = f.fontWeight() > QFont::Normal ||
                        (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().color() != plain_);
    }
    // Qt lays a line out whole again for every key, shaping each stretch of one colour apart (a
    // long statement of values has thousands): the Latin stretches of a long line are set glyph
    // by glyph instead, which costs a fraction of that and loses only the kerning of letter pairs.
    const QList<Stretch> shaped = longLine ? stretchesNeedingShaping(line) : QList<Stretch>{};
    const auto lay = [&](qsizetype start, qsizetype length, QTextCharFormat f) {
        if (!longLine) return setFormat(int(start), int(length), f);
        f.setFontStyleStrategy(QFont::PreferNoShaping);
        QTextCharFormat withShaping = f;
        withShaping.setFontStyleStrategy(QFont::PreferDefault);
        forEachPiece(shaped, start, length, [&](qsizetype from, qsizetype n, bool needsShaping) {
            setFormat(int(from), int(n), needsShaping ? withShaping : f);
        });
    };
    if (carriesStyles || longLine) {
        QTextCharFormat plain;
        if (carriesStyles) {
            plain.setForeground(plain_);
            plain.setFontWeight(QFont::Normal);
        }
        lay(0, line.size(), plain);
    }
    QTextCharFormat formats[5];
    for (SqlColour c : {SqlColour::Keyword, SqlColour::ColumnType, SqlColour::PrimaryKey, SqlColour::Function}) {
        QTextCharFormat& f = formats[int(c)];
        f.setForeground(QColor::fromRgb(QRgb(0xFF000000u | sqlColourRgb(c))));
        f.setFontWeight(QFont::Bold);
    }
    for (const SqlColourRun& run : sqlColourRuns(kept->colours)) lay(run.start, run.length, formats[int(run.colour)]);
}

SqlHighlighter* sqlHighlighterOf(const QTextEdit& area) {
    if (!area.document()) return nullptr;
    return area.document()->findChild<SqlHighlighter*>(QString(), Qt::FindDirectChildrenOnly);
}

void stylizetext(QTextEdit& area) {
    // An area that has its highlighter is coloured already: the highlighter recoloured every line
    // its last change touched, which gives what restyling the whole text would.
    if (sqlHighlighterOf(area)) return;
    // Colour at once rather than when the highlighter's own deferred first pass comes round.
    (new SqlHighlighter(area.document(), area.palette().color(QPalette::Text)))->rehighlight();
}

} // namespace varo
