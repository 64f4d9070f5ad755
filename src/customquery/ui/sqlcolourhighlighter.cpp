#include "customquery/ui/sqlcolourhighlighter.h"

#include "customquery/sqlcolour.h"

#include <QPalette>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFragment>
#include <QTextLayout>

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

} // namespace

void SqlHighlighter::highlightBlock(const QString& text) {
    const QTextBlock block = currentBlock();
    // Qt drops a line's shaped glyphs once it is laid out, and shapes the line again to place
    // the cursor after each key and to paint it: a long line keeps them instead.
    if (text.size() > kLongLine) block.layout()->setCacheEnabled(true);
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
    // as much as the colours, so it is laid only where the text is not plain already.
    bool carriesStyles = false;
    for (auto it = block.begin(); !it.atEnd() && !carriesStyles; ++it) {
        const QTextCharFormat f = it.fragment().charFormat();
        carriesStyles = f.fontWeight() > QFont::Normal ||
                        (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().color() != plain_);
    }
    if (carriesStyles) {
        QTextCharFormat plain;
        plain.setForeground(plain_);
        plain.setFontWeight(QFont::Normal);
        setFormat(0, int(line.size()), plain);
    }
    QTextCharFormat formats[5];
    for (SqlColour c : {SqlColour::Keyword, SqlColour::ColumnType, SqlColour::PrimaryKey, SqlColour::Function}) {
        QTextCharFormat& f = formats[int(c)];
        f.setForeground(QColor::fromRgb(QRgb(0xFF000000u | sqlColourRgb(c))));
        f.setFontWeight(QFont::Bold);
    }
    for (const SqlColourRun& run : sqlColourRuns(kept->colours)) setFormat(int(run.start), int(run.length), formats[int(run.colour)]);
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
