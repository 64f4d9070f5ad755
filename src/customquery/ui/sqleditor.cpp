#include "customquery/ui/sqleditor.h"

#include "cellviewer/ui/tableviewereditor1.h"
#include "controls/ui/footerbarcanvas.h"
#include "controls/ui/tabcontrolcanvas.h"
#include "customquery/querytabs.h"
#include "customquery/sqlcolour.h"
#include "customquery/sqleditor.h"
#include "customquery/ui/querypage.h"
#include "customquery/ui/querytabs.h"
#include "customquery/ui/queryrunner.h"
#include "customquery/ui/sqlcolourhighlighter.h"
#include "mainwindow/ui/tablebrowser.h"

#include <QFontInfo>
#include <QKeyEvent>
#include <QPalette>
#include <QTextEdit>

namespace varo {

namespace {
const char* const kObjectName = "QueryEditor";
} // namespace

QueryEditor::QueryEditor(TableBrowser& window) : QObject(&window), window_(window), page_(QueryPage::make(window)) {
    setObjectName(QString::fromLatin1(kObjectName));
    QTextEdit* editor = page_.EditField2();
    // The editor's styles are the colouring's alone: pasted text comes in plain, so no foreign
    // font or size stays in it that the text size buttons could not change.
    editor->setAcceptRichText(false);
    highlighter_ = new SqlHighlighter(editor->document(), editor->palette().color(QPalette::Text));
    seen_ = queryEditorText(*editor);

    editor->installEventFilter(this);
    connect(editor, &QTextEdit::textChanged, this, [this] { EditField2_TextChange(); });
    connect(page_.Canvas681(), &FooterBarCanvas::Action, this, [this] { Canvas681_Action(); });
    connect(page_.Canvas671(), &FooterBarCanvas::Action, this, [this] { Canvas671_Action(); });
    connect(page_.Canvas661(), &FooterBarCanvas::Action, this, [this] { Canvas661_Action(); });
    connect(page_.Canvas651(), &FooterBarCanvas::Action, this, [this] { Canvas651_Action(); });
}

QueryEditor* QueryEditor::of(const TableBrowser& window) {
    return window.findChild<QueryEditor*>(QString::fromLatin1(kObjectName), Qt::FindDirectChildrenOnly);
}

bool QueryEditor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == page_.EditField2() && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (isEnterKey(*key) && EditField2_KeyDown(QString(QChar(3)))) return true;
    }
    return QObject::eventFilter(watched, event);
}

bool QueryEditor::EditField2_KeyDown(const QString& key) {
    if (key != QString(QChar(3))) return false;
    page_.RunQuerybutton()->push();
    return true;
}

void QueryEditor::EditField2_TextChange() {
    QueryPage& w = page_;
    // The text as it stands, non-breaking spaces included, so a tab gives back exactly what it
    // was given.
    const QString text = queryEditorText(*w.EditField2());
    if (text == seen_) return;
    seen_ = text;
    if (!text.isEmpty()) {
        // The highlighter has already coloured the lines this change touched.
        QueryEditorHistory::record(w.customqueryundos_, w.dontaddundo_, text);
        setBackForward();
    }
    QueryTabs::storeSelectedText(*w.TabControlCanvas1(), text);
}

void QueryEditor::setBackForward() {
    QueryPage& w = page_;
    w.Canvas681()->setEnabled(QueryEditorHistory::backEnabled(w.customqueryundos_, w.customqueryundoindex_));
    w.Canvas671()->setEnabled(QueryEditorHistory::forwardEnabled(w.customqueryundoindex_));
    w.Canvas681()->update();
    w.Canvas671()->update();
}

void QueryEditor::setText(const QString& text) { page_.EditField2()->setPlainText(text); }

void QueryEditor::bringBack(const QString& text) {
    setText(text);
    // Bringing back the text the editor already shows is no change, so no change handling took
    // the mark; it must not swallow the next real change.
    if (page_.dontaddundo_) {
        page_.dontaddundo_ = false;
        setBackForward();
    }
}

void QueryEditor::Canvas681_Action() {
    QueryPage& w = page_;
    if (auto text = QueryEditorHistory::back(w.customqueryundos_, w.customqueryundoindex_, w.dontaddundo_)) bringBack(*text);
}

void QueryEditor::Canvas671_Action() {
    QueryPage& w = page_;
    if (auto text = QueryEditorHistory::forward(w.customqueryundos_, w.customqueryundoindex_, w.dontaddundo_))
        bringBack(*text);
}

int QueryEditor::textSize() const {
    const QFont f = page_.EditField2()->font();
    return f.pixelSize() > 0 ? f.pixelSize() : QFontInfo(f).pixelSize();
}

void QueryEditor::Canvas661_Action() {
    QFont f = page_.EditField2()->font();
    f.setPixelSize(QueryEditorHistory::smallerTextSize(textSize()));
    page_.EditField2()->setFont(f);
}

void QueryEditor::Canvas651_Action() {
    QFont f = page_.EditField2()->font();
    f.setPixelSize(QueryEditorHistory::largerTextSize(textSize()));
    page_.EditField2()->setFont(f);
}

void attachQueryEditor(TableBrowser& window) {
    if (QueryEditor::of(window)) return;
    new QueryEditor(window);
    attachQueryTabs(window);
    // The word lists are built afresh each time a window opens (they are the same every time).
    window.openHooks.push_back([] {
        RichTextModule::Createkeylist();
        RichTextModule::Createfieldtypes();
        RichTextModule::Createfunctions();
    });
    // The cell value window colours SQL on the structure page with the same word lists.
    if (CellViewerAttachment* viewer = CellViewerAttachment::of(window))
        viewer->stylizetext = [](QTextEdit& area) { stylizetext(area); };
}

} // namespace varo
