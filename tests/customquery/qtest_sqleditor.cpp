// The SQL editor and the query tabs of a main window: every change recorded for Back and Forward
// (newest first, at most 31, nothing empty), the Back/Forward walk and its buttons, the Enter key
// running the query, the text size buttons, the colours laid over the text line by line, and the
// tabs keeping their own texts through switches, new tabs and "Clear All".
#include "app/prefsmodule.h"
#include "cellviewer/ui/tableviewereditor1.h"
#include "controls/ui/footerbarcanvas.h"
#include "controls/ui/tabcontrolcanvas.h"
#include "customquery/sqlcolour.h"
#include "customquery/ui/sqlcolourhighlighter.h"
#include "customquery/ui/sqleditor.h"
#include "customquery/ui/querypage.h"
#include "customquery/ui/queryrunner.h"
#include "mainwindow/ui/tablebrowser.h"
#include "support/connectedwindow.h"
#include "support/sandbox.h"

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QAbstractTextDocumentLayout>
#include <QGlyphRun>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>

#include <algorithm>
#include <limits>
#include <memory>

using namespace varo;
using varo::test::Window;

namespace {

Window queryWindow() {
    Window w(new TableBrowser);
    attachCellViewer(*w);
    attachQueryEditor(*w);
    w->Event_Open();
    w->showPage(1);
    w->show();
    if (!QTest::qWaitForWindowExposed(w.get())) qWarning("window not exposed");
    return w;
}

// The colour group that the editor shows character i of block b in (Plain where the highlighter
// laid nothing bold there).
QString shownColour(QTextEdit* e, int b, int i) {
    const QTextBlock block = e->document()->findBlockByNumber(b);
    for (const QTextLayout::FormatRange& r : block.layout()->formats()) {
        if (i < r.start || i >= r.start + r.length) continue;
        if (r.format.fontWeight() != QFont::Bold) continue;
        const quint32 rgb = r.format.foreground().color().rgb() & 0xFFFFFF;
        if (rgb == sqlColourRgb(SqlColour::Keyword)) return "k";
        if (rgb == sqlColourRgb(SqlColour::ColumnType)) return "t";
        if (rgb == sqlColourRgb(SqlColour::PrimaryKey)) return "p";
        if (rgb == sqlColourRgb(SqlColour::Function)) return "f";
        return "?";
    }
    return ".";
}

QString shownLine(QTextEdit* e, int b) {
    QString s;
    const int n = e->document()->findBlockByNumber(b).length() - 1;
    for (int i = 0; i < n; ++i) s += shownColour(e, b, i);
    return s;
}

// The bold, coloured stretches the editor shows on block b, one run for each stretch of one colour.
QList<SqlColourRun> shownRuns(QTextEdit* e, int b) {
    const QTextBlock block = e->document()->findBlockByNumber(b);
    QList<SqlColour> colours(block.length() - 1, SqlColour::Plain);
    for (const QTextLayout::FormatRange& r : block.layout()->formats()) {
        if (r.format.fontWeight() != QFont::Bold) continue;
        const quint32 rgb = r.format.foreground().color().rgb() & 0xFFFFFF;
        SqlColour c = SqlColour::Plain;
        for (SqlColour k : {SqlColour::Keyword, SqlColour::ColumnType, SqlColour::PrimaryKey, SqlColour::Function})
            if (rgb == sqlColourRgb(k)) c = k;
        for (int i = r.start; i < r.start + r.length && i < colours.size(); ++i) colours[i] = c;
    }
    return sqlColourRuns(colours);
}

// What colouring block b's line alone gives, knowing the lines around it.
QList<SqlColourRun> expectedRuns(QTextEdit* e, int b) {
    const QTextBlock block = e->document()->findBlockByNumber(b);
    return sqlColourRuns(block.text(), {!block.previous().isValid(), !block.next().isValid()});
}

void clickTab(TabControlCanvas* strip, int tab) {
    // A click this soon after the last one would count as its second click.
    strip->startclick = std::numeric_limits<qint32>::min();
    QTest::mouseClick(strip, Qt::LeftButton, {}, QPoint(strip->tabLeft(tab) + strip->tabWidths.at(tab) / 2, 12));
}

} // namespace

class SqlEditorTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempHome> home;

private slots:
    void initTestCase() { home = std::make_unique<test::TempHome>(); }

    void typedTextsWalkBackAndForward() {
        Window w = queryWindow();
        QTextEdit* e = QueryPage::in(*w).EditField2();
        QVERIFY(QueryPage::in(*w).Canvas681()->isEnabled());
        QVERIFY(QueryPage::in(*w).Canvas671()->isEnabled());
        e->setFocus();
        QTest::keyClicks(e, "abc");
        QCOMPARE(QueryPage::in(*w).customqueryundos(), (QStringList{"abc", "ab", "a"}));
        QCOMPARE(QueryPage::in(*w).customqueryundoindex(), 0);
        QVERIFY(QueryPage::in(*w).Canvas681()->isEnabled());
        QVERIFY(!QueryPage::in(*w).Canvas671()->isEnabled());

        QueryPage::in(*w).Canvas681()->push();
        QCOMPARE(e->toPlainText(), QString("ab"));
        QCOMPARE(QueryPage::in(*w).customqueryundoindex(), 1);
        QueryPage::in(*w).Canvas681()->push();
        QCOMPARE(e->toPlainText(), QString("a"));
        QCOMPARE(QueryPage::in(*w).customqueryundoindex(), 2);
        QVERIFY(!QueryPage::in(*w).Canvas681()->isEnabled());
        QVERIFY(QueryPage::in(*w).Canvas671()->isEnabled());
        QueryPage::in(*w).Canvas681()->push();  // at the oldest: nothing
        QCOMPARE(e->toPlainText(), QString("a"));
        QCOMPARE(QueryPage::in(*w).customqueryundoindex(), 2);

        QueryPage::in(*w).Canvas671()->push();
        QCOMPARE(e->toPlainText(), QString("ab"));
        QueryPage::in(*w).Canvas671()->push();
        QCOMPARE(e->toPlainText(), QString("abc"));
        QVERIFY(!QueryPage::in(*w).Canvas671()->isEnabled());
        QCOMPARE(QueryPage::in(*w).customqueryundos(), (QStringList{"abc", "ab", "a"}));  // the walk recorded nothing
        QVERIFY(!QueryPage::in(*w).dontaddundo());
        QCOMPARE(QueryPage::in(*w).TabControlCanvas1()->QueryStrings.at(0), QString("abc"));
    }

    void typingAfterBackRecordsAtTheFrontWithoutMoving() {
        Window w = queryWindow();
        QTextEdit* e = QueryPage::in(*w).EditField2();
        e->setFocus();
        QTest::keyClicks(e, "abc");
        QueryPage::in(*w).Canvas681()->push();
        QueryPage::in(*w).Canvas681()->push();
        QCOMPARE(e->toPlainText(), QString("a"));
        e->moveCursor(QTextCursor::End);
        QTest::keyClicks(e, "x");
        QCOMPARE(QueryPage::in(*w).customqueryundos(), (QStringList{"ax", "abc", "ab", "a"}));
        QCOMPARE(QueryPage::in(*w).customqueryundoindex(), 2);
        QVERIFY(QueryPage::in(*w).Canvas681()->isEnabled());
        QVERIFY(QueryPage::in(*w).Canvas671()->isEnabled());
        QueryPage::in(*w).Canvas671()->push();
        QCOMPARE(e->toPlainText(), QString("abc"));
        QCOMPARE(QueryPage::in(*w).TabControlCanvas1()->QueryStrings.at(0), QString("abc"));
    }

    void theListKeepsThe31Newest() {
        Window w = queryWindow();
        for (int i = 1; i <= 40; ++i) QueryPage::in(*w).EditField2()->setPlainText(QString("select %1").arg(i));
        QCOMPARE(QueryPage::in(*w).customqueryundos().size(), 31);
        QCOMPARE(QueryPage::in(*w).customqueryundos().first(), QString("select 40"));
        QCOMPARE(QueryPage::in(*w).customqueryundos().last(), QString("select 10"));
    }

    void backBringingTheShownTextDoesNotSwallowTheNextChange() {
        Window w = queryWindow();
        QueryPage::in(*w).EditField2()->setPlainText("a");
        QueryPage::in(*w).EditField2()->clear();
        QueryPage::in(*w).EditField2()->setPlainText("a");
        QCOMPARE(QueryPage::in(*w).customqueryundos(), (QStringList{"a", "a"}));
        QueryPage::in(*w).Canvas681()->push();
        QCOMPARE(QueryPage::in(*w).customqueryundoindex(), 1);
        QVERIFY(!QueryPage::in(*w).dontaddundo());
        QVERIFY(!QueryPage::in(*w).Canvas681()->isEnabled());
        QueryPage::in(*w).EditField2()->setPlainText("b");
        QCOMPARE(QueryPage::in(*w).customqueryundos().first(), QString("b"));
    }

    void emptyingRecordsNothingAndEmptiesTheTab() {
        Window w = queryWindow();
        QTextEdit* e = QueryPage::in(*w).EditField2();
        e->setPlainText("select 1");
        e->setPlainText("select 12");
        const QStringList before = QueryPage::in(*w).customqueryundos();
        const bool back = QueryPage::in(*w).Canvas681()->isEnabled(), forward = QueryPage::in(*w).Canvas671()->isEnabled();

        test::showActive(*w);
        e->setFocus();
        QTRY_COMPARE_WITH_TIMEOUT(w->isfocus(), static_cast<QWidget*>(e), 30000);
        w->_EditCut_Action();
        QCOMPARE(QApplication::clipboard()->text(), QString("select 12"));
        QCOMPARE(e->toPlainText(), QString());
        QCOMPARE(QueryPage::in(*w).customqueryundos(), before);
        QCOMPARE(QueryPage::in(*w).Canvas681()->isEnabled(), back);
        QCOMPARE(QueryPage::in(*w).Canvas671()->isEnabled(), forward);
        QCOMPARE(QueryPage::in(*w).TabControlCanvas1()->QueryStrings.at(0), QString());

        e->setPlainText("select 3");
        w->_EditClear_Action();
        QCOMPARE(e->toPlainText(), QString());
        QCOMPARE(QueryPage::in(*w).customqueryundos().size(), before.size() + 1);
        QVERIFY(!QueryPage::in(*w).customqueryundos().contains(QString()));
    }

    void enterRunsTheQueryAndReturnStartsALine() {
        Window w = queryWindow();
        QTextEdit* e = QueryPage::in(*w).EditField2();
        QSignalSpy runs(QueryPage::in(*w).RunQuerybutton(), &FooterBarCanvas::Action);
        e->setFocus();
        QTest::keyClicks(e, "select 1");
        QTest::keyClick(e, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(runs.count(), 1);
        QCOMPARE(e->toPlainText(), QString("select 1"));
        // A keyboard without a keypad has its Enter in Ctrl+Return.
        QTest::keyClick(e, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(runs.count(), 2);
        QCOMPARE(e->toPlainText(), QString("select 1"));
        QTest::keyClick(e, Qt::Key_Return);
        QCOMPARE(runs.count(), 2);
        QCOMPARE(e->toPlainText(), QString("select 1\n"));
        QTest::keyClick(e, Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(runs.count(), 2);
    }

    void textSizeStepsByOnePixel() {
        Window w = queryWindow();
        QueryEditor* q = QueryEditor::of(*w);
        QVERIFY(q);
        QCOMPARE(q->textSize(), 12);
        for (int expected : {11, 10, 9}) {
            QueryPage::in(*w).Canvas661()->push();
            QCOMPARE(q->textSize(), expected);
        }
        QueryPage::in(*w).Canvas651()->push();
        QueryPage::in(*w).Canvas651()->push();
        QCOMPARE(q->textSize(), 11);
        for (int i = 0; i < 20; ++i) QueryPage::in(*w).Canvas661()->push();
        QCOMPARE(q->textSize(), 1);
    }

    void theTextIsColouredLineByLineAsTheWholeWouldBe() {
        Window w = queryWindow();
        QTextEdit* e = QueryPage::in(*w).EditField2();
        QVERIFY(sqlHighlighterOf(*e));
        e->setPlainText("SELECT a, MAX(b)\nFROM t");
        QCOMPARE(shownLine(e, 0), QString("kkkkkk....fff..."));
        QCOMPARE(shownLine(e, 1), QString("kkkk.."));  // a line end stands before FROM
        e->setPlainText("SELECT a\nFROM");
        QCOMPARE(shownLine(e, 0), QString("kkkkkk.."));
        QCOMPARE(shownLine(e, 1), QString("...."));  // the last word of the text waits
        QTextCursor c(e->document());
        c.movePosition(QTextCursor::End);
        c.insertText(" ");
        QCOMPARE(shownLine(e, 1), QString("kkkk."));
        // A new line behind a word gives it the line end it was waiting for.
        e->setPlainText("x int");
        QCOMPARE(shownLine(e, 0), QString("....."));
        c = QTextCursor(e->document());
        c.movePosition(QTextCursor::End);
        c.insertText("\n");
        QCOMPARE(shownLine(e, 0), QString(".tttt"));
        // A line that comes to start the text loses what only a line end before it allowed.
        e->setPlainText("x\nMAX(a)");
        QCOMPARE(shownLine(e, 1), QString("fff..."));
        c = QTextCursor(e->document());
        c.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
        c.removeSelectedText();
        QCOMPARE(e->toPlainText(), QString("MAX(a)"));
        QCOMPARE(shownLine(e, 0), QString("......"));
        // Bold or a colour carried by the text itself gives way to the plain look.
        e->clear();
        QTextCharFormat loud;
        loud.setFontWeight(QFont::Bold);
        loud.setForeground(Qt::red);
        QTextCursor(e->document()).insertText("abc DESC", loud);
        QCOMPARE(shownLine(e, 0), QString("........"));
        QCOMPARE(e->document()->findBlockByNumber(0).layout()->formats().first().format.foreground().color(),
                 e->palette().color(QPalette::Text));
        // The text itself is never changed.
        e->setPlainText("x int\n");
        QCOMPARE(e->toPlainText(), QString("x int\n"));
        // The window's cell value window colours with the same lists.
        QVERIFY(CellViewerAttachment::of(*w)->stylizetext);
    }

    // Keys typed and erased in long texts (on many lines and on one line) leave what colouring
    // each whole line afresh gives, wherever in the line they land; how quickly is the editor
    // benchmark's figure.
    void editsInALongTextColourAsTheWholeWould() {
        QFETCH(bool, oneLine);
        Window w = queryWindow();
        QTextEdit* e = QueryPage::in(*w).EditField2();
        QString text = "INSERT INTO t VALUES ";
        while (text.size() < 200 * 1024) text += oneLine ? "(1, 'a', MAX(b), 'SELECT x'), " : "(1, 'a', MAX(b), 'SELECT x'),\n";
        e->setPlainText(text);
        e->setFocus();
        const int b = e->document()->blockCount() / 2;  // the one line, or one in the middle
        const auto line = [&] { return e->document()->findBlockByNumber(b); };
        const auto putCursor = [&](int offset, int anchor = -1) {
            QTextCursor c = e->textCursor();
            c.setPosition(line().position() + (anchor < 0 ? offset : anchor));
            if (anchor >= 0) c.setPosition(line().position() + offset, QTextCursor::KeepAnchor);
            e->setTextCursor(c);
        };
        QCOMPARE(shownRuns(e, b), expectedRuns(e, b));
        // At its end: a word that becomes a keyword, then stops being one, then is again.
        putCursor(line().length() - 1);
        QTest::keyClicks(e, " select");
        QCOMPARE(shownRuns(e, b), expectedRuns(e, b));
        QTest::keyClick(e, Qt::Key_S);
        QCOMPARE(shownRuns(e, b), expectedRuns(e, b));
        QTest::keyClick(e, Qt::Key_Backspace);
        QCOMPARE(shownRuns(e, b), expectedRuns(e, b));
        // In its middle: a function name made, split by a blank and joined again.
        putCursor(line().length() / 2);
        QTest::keyClicks(e, " MAX(");
        QCOMPARE(shownRuns(e, b), expectedRuns(e, b));
        QTest::keyClick(e, Qt::Key_Left);
        QTest::keyClick(e, Qt::Key_Space);
        QCOMPARE(shownRuns(e, b), expectedRuns(e, b));
        QTest::keyClick(e, Qt::Key_Backspace);
        QCOMPARE(shownRuns(e, b), expectedRuns(e, b));
        // At its start, where the neighbour before the line counts.
        putCursor(0);
        QTest::keyClicks(e, "SELECT ");
        QCOMPARE(shownRuns(e, b), expectedRuns(e, b));
        QTest::keyClick(e, Qt::Key_Backspace);
        QCOMPARE(shownRuns(e, b), expectedRuns(e, b));
        // Most of the line selected and typed over in one change, then brought back.
        putCursor(line().length() - 4, 3);
        QTest::keyClick(e, Qt::Key_Space);
        QCOMPARE(shownRuns(e, b), expectedRuns(e, b));
        QTest::keyClick(e, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(shownRuns(e, b), expectedRuns(e, b));
        // The lines around it kept theirs.
        if (b > 0) QCOMPARE(shownRuns(e, b - 1), expectedRuns(e, b - 1));
        if (b + 1 < e->document()->blockCount()) QCOMPARE(shownRuns(e, b + 1), expectedRuns(e, b + 1));
        // The text and the tab's copy of it follow every key.
        QCOMPARE(QueryPage::in(*w).TabControlCanvas1()->QueryStrings.at(0), queryEditorText(*e));
    }
    void editsInALongTextColourAsTheWholeWould_data() {
        QTest::addColumn<bool>("oneLine");
        QTest::newRow("200 KB of short lines") << false;
        QTest::newRow("200 KB on one line") << true;
    }

    // A long line is set glyph by glyph where shaping changes nothing, so that typing in a long
    // statement stays quick, yet a joined script and a letter with a combining accent in it come
    // out exactly as in a short line.
    void aLongLineWritesJoinedScriptsAndAccentsAsAShortLineDoes() {
        QFETCH(QString, word);
        Window w = queryWindow();
        QTextEdit* e = QueryPage::in(*w).EditField2();
        // The glyphs the editor shows for the word starting at character at of the one line, from
        // left to right, each placed from the leftmost.
        const auto glyphs = [&](int at) {
            const QTextBlock block = e->document()->firstBlock();
            e->document()->documentLayout()->blockBoundingRect(block);
            QList<QPair<QPointF, quint32>> out;
            for (const QGlyphRun& run : block.layout()->glyphRuns(at, int(word.size()))) {
                const QList<quint32> indexes = run.glyphIndexes();
                const QList<QPointF> places = run.positions();
                for (qsizetype i = 0; i < indexes.size(); ++i) out.push_back({places.at(i), indexes.at(i)});
            }
            std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first.x() < b.first.x(); });
            const QPointF leftmost = out.isEmpty() ? QPointF() : out.first().first;
            for (auto& glyph : out) glyph.first -= leftmost;
            return out;
        };
        e->setPlainText("SELECT " + word);
        const auto inShortLine = glyphs(7);
        QVERIFY(!inShortLine.isEmpty());
        // The machine's fonts can write the word (glyph 0 is a font's box for a missing one).
        for (const auto& glyph : inShortLine) QVERIFY(glyph.second != 0);
        QString longLine = "SELECT ";
        while (longLine.size() < 20000) longLine += "MAX(a), 'x', ";
        const int at = int(longLine.size());
        e->setPlainText(longLine + word + ", 'y'");
        QCOMPARE(glyphs(at), inShortLine);
        // Typed into, the line stays so.
        e->setFocus();
        e->moveCursor(QTextCursor::End);
        QTest::keyClicks(e, " b");
        QCOMPARE(glyphs(at), inShortLine);
    }
    void aLongLineWritesJoinedScriptsAndAccentsAsAShortLineDoes_data() {
        QTest::addColumn<QString>("word");
        QTest::newRow("Arabic") << QString::fromUtf8("'\u0645\u0631\u062D\u0628\u0627'");
        QTest::newRow("an accent that combines") << QString::fromUtf8("'cafe\u0301'");
    }

    void eachTabKeepsItsText() {
        Window w = queryWindow();
        QTextEdit* e = QueryPage::in(*w).EditField2();
        TabControlCanvas* strip = QueryPage::in(*w).TabControlCanvas1();
        QCOMPARE(strip->TabTitles, (QStringList{"Tab 1", "Tab 2", "Tab 3"}));
        e->setPlainText("select 1");
        const int recorded = int(QueryPage::in(*w).customqueryundos().size());
        clickTab(strip, 1);
        QCOMPARE(strip->value(), 1);
        QCOMPARE(e->toPlainText(), QString());
        QCOMPARE(int(QueryPage::in(*w).customqueryundos().size()), recorded);  // an empty tab records nothing
        const QString second = QString::fromUtf8("select 'a\u00a0b'\nfrom t");
        e->setPlainText(second);
        clickTab(strip, 0);
        QCOMPARE(e->toPlainText(), QString("select 1"));
        QCOMPARE(shownLine(e, 0), QString("kkkkkk.."));
        clickTab(strip, 1);
        QCOMPARE(e->document()->toRawText().replace(QChar::ParagraphSeparator, u'\n'), second);
        QCOMPARE(strip->QueryStrings, (QStringList{"select 1", second, ""}));
        // A click on the tab already selected changes nothing.
        QSignalSpy changes(strip, &TabControlCanvas::Change);
        clickTab(strip, 1);
        QCOMPARE(changes.count(), 0);
    }

    void addingTabsAppendsNumberedUnselectedTabs() {
        Window w = queryWindow();
        TabControlCanvas* strip = QueryPage::in(*w).TabControlCanvas1();
        QueryPage::in(*w).EditField2()->setPlainText("select 1");
        QueryPage::in(*w).Canvas39()->push();
        QCOMPARE(strip->TabTitles.last(), QString("Tab 4"));
        QCOMPARE(strip->value(), 0);
        QCOMPARE(strip->QueryStrings.size(), 4);
        QCOMPARE(strip->selected.size(), 4);
        QCOMPARE(strip->tabWidths.size(), 4);
        QCOMPARE(strip->tabWidths.last(), int(TabControlCanvas::titleWidth("Tab 4")) + 30);
        int sum = 0;
        for (int width : strip->tabWidths) sum += width;
        QCOMPARE(strip->totaltabswidth, sum);
        QCOMPARE(QueryPage::in(*w).EditField2()->toPlainText(), QString("select 1"));
        strip->TabTitles[3] = "Tab 5";  // as a rename leaves it
        QueryPage::in(*w).Canvas39()->push();
        QCOMPARE(strip->TabTitles.mid(3), (QStringList{"Tab 5", "Tab 5"}));
        clickTab(strip, 4);
        QCOMPARE(QueryPage::in(*w).EditField2()->toPlainText(), QString());
    }

    void clearAllEmptiesEveryTabAndKeepsTheRecordedTexts() {
        Window w = queryWindow();
        TabControlCanvas* strip = QueryPage::in(*w).TabControlCanvas1();
        QueryPage::in(*w).EditField2()->setPlainText("select 1");
        clickTab(strip, 2);
        QueryPage::in(*w).EditField2()->setPlainText("select 2");
        QueryPage::in(*w).Canvas391()->push();
        QCOMPARE(QueryPage::in(*w).EditField2()->toPlainText(), QString());
        QCOMPARE(strip->QueryStrings, (QStringList{"", "", ""}));
        QCOMPARE(strip->TabTitles, (QStringList{"Tab 1", "Tab 2", "Tab 3"}));
        QCOMPARE(strip->value(), 2);
        QCOMPARE(QueryPage::in(*w).customqueryundoindex(), 0);
        QueryPage::in(*w).Canvas681()->push();
        QCOMPARE(QueryPage::in(*w).EditField2()->toPlainText(), QString("select 1"));
        QCOMPARE(strip->QueryStrings.at(2), QString("select 1"));
        QueryPage::in(*w).Canvas671()->push();
        QCOMPARE(QueryPage::in(*w).EditField2()->toPlainText(), QString("select 2"));
    }
};

QTEST_MAIN(SqlEditorTest)
#include "qtest_sqleditor.moc"
