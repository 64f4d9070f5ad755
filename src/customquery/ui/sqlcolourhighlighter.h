#pragma once
// SQL colouring on a text area. The colours are laid over the text by a highlighter, so they
// never enter the area's undo history or its change signal, and a change recolours only the
// lines it touches (a line is coloured knowing whether a line end stands before and after it,
// which gives what colouring the whole text at once gives), and of a long line only what lies
// within reach of the change.
#include <QColor>
#include <QSyntaxHighlighter>

class QTextEdit;

namespace varo {

class SqlHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    // Colours document from now on; plain text shows in plainColour, not bold.
    SqlHighlighter(QTextDocument* document, QColor plainColour);

    QColor plainColour() const { return plain_; }

protected:
    void highlightBlock(const QString& text) override;

private:
    QColor plain_;
};

// The highlighter of area's text, or null.
SqlHighlighter* sqlHighlighterOf(const QTextEdit& area);

// Restyles the whole text of area as SQL (bold off and the area's own text colour for all of it,
// then the four passes) and keeps it coloured as it changes from then on, so a later call has
// nothing left to do. Neither the text, the selection nor the scroll position changes.
void stylizetext(QTextEdit& area);

} // namespace varo
