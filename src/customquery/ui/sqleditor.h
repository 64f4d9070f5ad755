#pragma once
// The SQL editor of the custom query page (the window's EditField2) with the bar under it: the
// text is coloured as SQL, every change of it (typed or put there by a command) is recorded for
// Back and Forward and stored as the selected query tab's text, the Enter key runs the query,
// and two buttons make the text smaller and larger. The query tabs (querytabs.h) are attached
// with it.
#include <QObject>
#include <QString>

namespace varo {

class TableBrowser;
class QueryPage;
class SqlHighlighter;

class QueryEditor : public QObject {
    Q_OBJECT
public:
    explicit QueryEditor(TableBrowser& window);

    // The editor of window; null before attachQueryEditor.
    static QueryEditor* of(const TableBrowser& window);

    TableBrowser& window() const { return window_; }
    SqlHighlighter* highlighter() const { return highlighter_; }

    // ==== Handlers ============================================================================
    // The Enter key (code 3) pushes the run button and is consumed; every other key is the
    // editor's.
    bool EditField2_KeyDown(const QString& key);
    void EditField2_TextChange();
    void Canvas681_Action();  // Back
    void Canvas671_Action();  // Forward
    void Canvas661_Action();  // smaller text
    void Canvas651_Action();  // larger text

    // Replaces the editor's whole text; the change handling follows.
    void setText(const QString& text);
    // The editor's text size in pixels.
    int textSize() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setBackForward();
    // Back and Forward: show text and make sure their mark does not outlive this step.
    void bringBack(const QString& text);

    TableBrowser& window_;
    QueryPage& page_;
    SqlHighlighter* highlighter_ = nullptr;
    // The text the change handling last saw: a change signal that leaves it as it was (a change
    // of the colours only, or the same text put in again) is no change of the text.
    QString seen_;
};

// Attaches the SQL editor, its bar buttons and the query tabs to a new main window, builds the
// colouring's word lists when it opens, and gives the window's cell value window (attached
// before it) its SQL colouring.
void attachQueryEditor(TableBrowser& window);

} // namespace varo
