// The query favourites window: opened for its main window (once at a time), a click showing a
// favourite's query coloured, "Update" storing it with carriage returns, renaming in place,
// reordering, the delete area, "Close" rewriting the favourites and the main window's popup in
// the list's order, favourites saved meanwhile kept, and the splitter's limits; every save read
// back from the preferences file of a temporary home.
#include "app/prefsmodule.h"
#include "app/ui/module1.h"
#include "controls/ui/splitterclass.h"
#include "customquery/queryhistory.h"
#include "customquery/ui/favoriteseditor.h"
#include "customquery/ui/queryrunner.h"
#include "customquery/ui/sqlcolourhighlighter.h"
#include "customquery/ui/sqleditor.h"
#include "controls/ui/framecontrols.h"
#include "customquery/ui/querypage.h"
#include "mainwindow/ui/tablebrowser.h"
#include "support/connectedwindow.h"
#include "support/sandbox.h"
#include "support/shown.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>

#include <memory>

using namespace varo;
using varo::test::Window;

namespace {

// The tests drive the favourites editor through its widgets and handlers, then compare up to four
// places that must agree or deliberately differ: the list's rows, the stored list in memory, the
// main window's popup and the lines of the preferences file. Their indexes are offset: the stored
// list begins with an empty entry, so row 0 is entry 1, and the popup's favourites begin at row 4.
// Before each test the stored list, file, window and popup are set up afresh. Windows are deleted
// by posted events, so a test that closes one must deliver those events before it looks again.
QStringList popupRows(const QComboBox* popup) {
    QStringList rows;
    for (int i = 0; i < popup->count(); ++i) rows << popup->itemText(i);
    return rows;
}

// A file that cannot be opened reads as empty text, so a missing file looks the same as one
// without favourites.
QString prefsFile() {
    QFile f(Preferences::standardPrefsPath());
    if (!f.open(QIODevice::ReadOnly)) return QString();
    return QString::fromUtf8(f.readAll());
}

QStringList favoriteLines() {
    QStringList lines;
    for (const QString& line : prefsFile().split(u'\n'))
        if (line.startsWith("Custom Query: ")) lines << line.mid(14);
    return lines;
}

// The event goes straight to the widget without hit testing, so the point may lie far outside it,
// as in a drag. "buttons" is the state after the event: a release passes NoButton.
void send(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    QMouseEvent e(type, at, w->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

} // namespace

class FavoritesEditorTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempHome> home;
    // Collects the messages shown to the user; cleared before each test so that one can compare
    // the whole list with its own.
    test::Shown shown;
    // Replaced for each test. Members are destroyed in reverse order, so a window still held goes
    // before the temporary home.
    Window w;

    // The wait lets the list be laid out before clickRow takes a click point from a row's
    // rectangle. A timeout only warns, and the test goes on.
    EditFavorites* openEditor() {
        EditFavorites* e = EditFavorites::open(*w);
        if (!QTest::qWaitForWindowExposed(e)) qWarning("editor not exposed");
        return e;
    }
    // A real click, not setCurrentRow, because only a click loads the row's query into the text
    // field. visualItemRect is in viewport coordinates, so the viewport receives the click.
    static void clickRow(EditFavorites* e, int row) {
        QWidget* vp = e->ListBox1->viewport();
        QTest::mouseClick(vp, Qt::LeftButton, {}, e->ListBox1->visualItemRect(e->ListBox1->item(row)).center());
    }
    static QStringList rowNames(EditFavorites* e) {
        QStringList names;
        for (int r = 0; r < e->ListBox1->count(); ++r) names << e->rowName(r);
        return names;
    }
    // Names a row through the edit field a double click opens.
    static void rename(EditFavorites* e, int row, const QString& name) {
        // The double click handler edits the selected row, so the row has to be selected first.
        clickRow(e, row);
        e->ListBox1_DoubleClick();
        QLineEdit* field = nullptr;
        // The edit field is a child of the viewport. One from an earlier rename may still be there
        // hidden, so the visible one is taken.
        for (QLineEdit* f : e->ListBox1->viewport()->findChildren<QLineEdit*>())
            if (f->isVisible()) field = f;
        // On failure this returns from the helper only: the test is marked as failed, but its
        // caller carries on.
        QVERIFY(field);
        field->selectAll();
        // Typing an empty string sends no keys and would leave the old name, so the selected text
        // is deleted instead.
        if (name.isEmpty()) QTest::keyClick(field, Qt::Key_Delete);
        else QTest::keyClicks(field, name);
        QTest::keyClick(field, Qt::Key_Return);
        QCoreApplication::processEvents();  // the list ends the editing once the key is handled
    }
    // deleteLater waits for a return to the event loop, which does not happen inside a test
    // function. This delivers the pending deletions for every object at once.
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

private slots:
    void initTestCase() {
        home = std::make_unique<test::TempHome>();
        shown.install();
    }

    // Runs before each test. The favourites are saved before the window opens, so memory and file
    // start out equal, and the popup is filled from the same list.
    void init() {
        shown.clear();
        Prefsmodule.dontding = true;
        // Each entry is "name|query" behind the empty one. The second query holds a carriage
        // return, so tests can see where it is kept and where it changes.
        Prefsmodule.customqueryfavs = QStringList{QString(), "first|select 1", "second|select *\rfrom t",
                                                  "third|show tables", "fourth|select now()"};
        Prefsmodule.savepreferences(PrefsHost());
        w.reset(new TableBrowser);
        attachQueryEditor(*w);
        attachQueryRunner(*w);
        w->Event_Open();
        w->showPage(1);
        QueryPage::in(*w).loadqueryfavorites();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    }

    // Runs after failed tests too. The editor is closed and deleted first, while the main window
    // it belongs to still exists.
    void cleanup() {
        if (EditFavorites* e = EditFavorites::existing()) e->close();
        settle();
        w.reset();
        settle();
    }

    void opensFilledForItsMainWindowOnceAtATime() {
        EditFavorites* e = openEditor();
        QCOMPARE(e->windowTitle(), QString("Edit Favorites"));
        QCOMPARE(e->parentwindow.data(), w.get());
        QCOMPARE(rowNames(e), (QStringList{"first", "second", "third", "fourth"}));
        QCOMPARE(e->rowQuery(1), QString("select *\rfrom t"));
        QCOMPARE(e->selectedRow(), -1);
        QVERIFY(e->EditField1->toPlainText().isEmpty());
        QCOMPARE(e->width(), w->width());
        QCOMPARE(e->contentArea()->height(), EditFavorites::kHeight);
        QVERIFY(e->findChildren<QMenuBar*>().isEmpty());  // only main windows carry one
        // Asked for again while open: the same window with the same rows.
        Prefsmodule.customqueryfavs.append("fifth|select 5");
        QCOMPARE(EditFavorites::open(*w), e);
        // The fifth favourite does not appear: opening again brings back the window without
        // reloading its rows.
        QCOMPARE(e->ListBox1->count(), 4);
        Prefsmodule.customqueryfavs.removeLast();
    }

    void theFavouritesPopupOpensIt() {
        QueryPage::in(*w).PopupMenu4()->setCurrentIndex(2);
        // Setting the index in code does not emit activated, so the signal of a user's choice is
        // sent by hand.
        emit QueryPage::in(*w).PopupMenu4()->activated(2);
        EditFavorites* e = EditFavorites::existing();
        QVERIFY(e);
        QVERIFY(e->isVisible());
        QCOMPARE(e->parentwindow.data(), w.get());
        QCOMPARE(QueryPage::in(*w).PopupMenu4()->currentIndex(), 0);
    }

    void aClickShowsTheQueryColoured() {
        EditFavorites* e = openEditor();
        clickRow(e, 1);
        QCOMPARE(e->selectedRow(), 1);
        // The carriage return in the stored query becomes a block break, which toPlainText gives
        // back as a line feed.
        QCOMPARE(e->EditField1->document()->blockCount(), 2);
        QCOMPARE(e->EditField1->toPlainText(), QString("select *\nfrom t"));
        QVERIFY(sqlHighlighterOf(*e->EditField1));
        // A syntax highlighter puts its formats on the block's layout, not in the text. The first
        // one has to cover "select": start 0, length 6.
        const auto formats = e->EditField1->document()->findBlockByNumber(0).layout()->formats();
        QVERIFY(!formats.isEmpty());
        QCOMPARE(formats.first().start, 0);
        QCOMPARE(formats.first().length, 6);
        QCOMPARE(formats.first().format.fontWeight(), int(QFont::Bold));
        // A selection moved without a click leaves the text where it was.
        e->ListBox1->setCurrentRow(2);
        QCOMPARE(e->EditField1->toPlainText(), QString("select *\nfrom t"));
    }

    void updateStoresTheTextWithLineFeeds() {
        EditFavorites* e = openEditor();
        e->PushButton2_Action();
        QCOMPARE(shown.messages, QStringList{"You must have a query selected."});
        // Still the empty entry and four favourites: without a selection nothing is stored.
        QCOMPARE(Prefsmodule.customqueryfavs.size(), 5);

        clickRow(e, 0);
        e->EditField1->setPlainText("select 1\r\nfrom t\nwhere x");
        e->PushButton2_Action();
        QCOMPARE(Prefsmodule.customqueryfavs.at(1), QString("first|select 1\nfrom t\nwhere x"));
        QCOMPARE(e->rowQuery(0), QString("select 1\nfrom t\nwhere x"));
        // In the file each line break is written as "***", which keeps a favourite on one line.
        QCOMPARE(favoriteLines().first(), QString("first|select 1***from t***where x"));

        e->EditField1->clear();
        e->PushButton2_Action();
        // An empty text is accepted: the name stays and the query after the bar is empty.
        QCOMPARE(Prefsmodule.customqueryfavs.at(1), QString("first|"));

        // The selection moved by the keyboard: the text shown goes to the newly selected row.
        clickRow(e, 2);
        e->ListBox1->setCurrentRow(3);
        e->PushButton2_Action();
        // Row 3 is entry 4. It keeps its own name and takes the text loaded from row 2.
        QCOMPARE(Prefsmodule.customqueryfavs.at(4), QString("fourth|show tables"));
        // The popup shows names only, which Update does not change.
        QCOMPARE(popupRows(QueryPage::in(*w).PopupMenu4()).mid(4), (QStringList{"first", "second", "third", "fourth"}));
    }

    void aQueryWithABarStaysWhole() {
        EditFavorites* e = openEditor();
        clickRow(e, 2);
        e->EditField1->setPlainText("select 'a|b' | 1");
        e->PushButton2_Action();
        // A fresh object reads the file, so the check covers both writing and parsing, not just
        // the list in memory.
        Preferences read;
        read.loadpreferences108(Preferences::standardPrefsPath(), PrefsHost());
        QCOMPARE(queryFavoriteName(read.customqueryfavs.at(3)), QString("third"));
        QCOMPARE(queryFavoriteQuery(read.customqueryfavs.at(3)), QString("select 'a|b' | 1"));
    }

    void renamingInPlaceStoresAndSaves() {
        EditFavorites* e = openEditor();
        rename(e, 1, "renamed");
        QCOMPARE(e->rowName(1), QString("renamed"));
        QCOMPARE(Prefsmodule.customqueryfavs.at(2), QString("renamed|select *\rfrom t"));
        // Four stars: the query's own "*" followed by the "***" of its carriage return. In memory
        // the carriage return stays.
        QCOMPARE(favoriteLines().at(1), QString("renamed|select ****from t"));
        QCOMPARE(QueryPage::in(*w).PopupMenu4()->itemText(5), QString("second"));  // until Close

        rename(e, 2, "");
        // An empty name is allowed, and the entry then starts with the bar.
        QCOMPARE(Prefsmodule.customqueryfavs.at(3), QString("|show tables"));

        rename(e, 0, "my|name");
        Preferences read;
        read.loadpreferences108(Preferences::standardPrefsPath(), PrefsHost());
        // A bar in the name must not be taken for the one that separates name and query, so both
        // parts are read through the helper functions.
        QCOMPARE(queryFavoriteName(read.customqueryfavs.at(1)), QString("my|name"));
        QCOMPARE(queryFavoriteQuery(read.customqueryfavs.at(1)), QString("select 1"));

        // A name still being edited when the window closes is stored as well.
        clickRow(e, 3);
        e->ListBox1_DoubleClick();
        for (QLineEdit* f : e->ListBox1->viewport()->findChildren<QLineEdit*>())
            if (f->isVisible()) f->setText("last");
        // No Return was pressed, so it is the closing that has to commit the open edit field.
        e->close();
        settle();
        QCOMPARE(Prefsmodule.customqueryfavs.at(4), QString("last|select now()"));
        QCOMPARE(favoriteLines().at(3), QString("last|select now()"));
        // The closed window has been deleted by now and the old pointer is dangling, so a new one
        // is needed.
        e = openEditor();

        // A double click with nothing selected edits nothing.
        e->ListBox1->clearSelection();
        e->ListBox1_DoubleClick();
        for (QLineEdit* f : e->ListBox1->viewport()->findChildren<QLineEdit*>()) QVERIFY(!f->isVisible());
    }

    void reorderingMovesTheFavouriteWithoutSaving() {
        EditFavorites* e = openEditor();
        const QString before = prefsFile();
        // Moves the row through the model, as a drag would. The last argument is the row to insert
        // before: row 3 goes to the front.
        QVERIFY(e->ListBox1->model()->moveRow(QModelIndex(), 3, QModelIndex(), 0));
        QCOMPARE(rowNames(e), (QStringList{"fourth", "first", "second", "third"}));
        QCOMPARE(Prefsmodule.customqueryfavs.mid(1), (QStringList{"fourth|select now()", "first|select 1",
                                                                  "second|select *\rfrom t", "third|show tables"}));
        // The target counts the rows before the move, so moving row 0 in front of row 3 leaves it
        // at row 2, which is entry 3.
        QVERIFY(e->ListBox1->model()->moveRow(QModelIndex(), 0, QModelIndex(), 3));
        QCOMPARE(rowNames(e), (QStringList{"first", "second", "fourth", "third"}));
        QCOMPARE(queryFavoriteName(Prefsmodule.customqueryfavs.at(3)), QString("fourth"));
        // A move changes the list in memory at once, but the file waits for the next save.
        QCOMPARE(prefsFile(), before);
        QCOMPARE(popupRows(QueryPage::in(*w).PopupMenu4()).mid(4), (QStringList{"first", "second", "third", "fourth"}));
    }

    void theDeleteAreaRemovesTheSelectedFavouriteEverywhere() {
        EditFavorites* e = openEditor();
        // Nothing selected: nothing happens.
        send(e->Canvas1, QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton);
        send(e->Canvas1, QEvent::MouseButtonRelease, {10, 10}, Qt::NoButton);
        QCOMPARE(e->ListBox1->count(), 4);

        // After a move the popup still has its own order; the right name goes from it.
        QVERIFY(e->ListBox1->model()->moveRow(QModelIndex(), 3, QModelIndex(), 0));
        clickRow(e, 2);
        QCOMPARE(e->rowName(2), QString("second"));
        QVERIFY(!e->EditField1->toPlainText().isEmpty());
        // Released away from the area, it deletes all the same.
        send(e->Canvas1, QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton);
        send(e->Canvas1, QEvent::MouseButtonRelease, {-300, -200}, Qt::NoButton);
        QCOMPARE(rowNames(e), (QStringList{"fourth", "first", "third"}));
        QCOMPARE(Prefsmodule.customqueryfavs.mid(1),
                 (QStringList{"fourth|select now()", "first|select 1", "third|show tables"}));
        // Row 2 of the popup's favourites is "third", so removing by the list's row number would
        // take the wrong one.
        QCOMPARE(popupRows(QueryPage::in(*w).PopupMenu4()).mid(4), (QStringList{"first", "third", "fourth"}));
        QVERIFY(e->EditField1->toPlainText().isEmpty());
        // Deleting saves at once, and the earlier move reaches the file with it.
        QCOMPARE(favoriteLines(), (QStringList{"fourth|select now()", "first|select 1", "third|show tables"}));
    }

    void closeRewritesTheFavouritesAndThePopupInTheListsOrder() {
        EditFavorites* e = openEditor();
        QVERIFY(e->ListBox1->model()->moveRow(QModelIndex(), 3, QModelIndex(), 0));
        rename(e, 2, "two");
        // A favourite saved from the main window meanwhile goes in front of them.
        Prefsmodule.customqueryfavs.insert(1, "saved|select 9");
        QueryPage::in(*w).PopupMenu4()->insertItem(4, "saved");
        rename(e, 1, "one");
        // Row 1 would normally be entry 2. The favourite inserted in front shifts it to 3, and the
        // rename must still find it.
        QCOMPARE(Prefsmodule.customqueryfavs.at(3), QString("one|select 1"));
        e->PushButton1->click();
        settle();
        QVERIFY(!EditFavorites::existing());
        // The favourite saved meanwhile stays in front, followed by the editor's rows in their
        // moved order with their new names.
        const QStringList expected{"saved|select 9", "fourth|select now()", "one|select 1", "two|select *\rfrom t",
                                   "third|show tables"};
        QCOMPARE(Prefsmodule.customqueryfavs.mid(1), expected);
        QCOMPARE(popupRows(QueryPage::in(*w).PopupMenu4()).mid(0, 3),
                 (QStringList{"Select query from favorites...", "Save query to favorites...", "Edit favorites..."}));
        QCOMPARE(popupRows(QueryPage::in(*w).PopupMenu4()).mid(4), (QStringList{"saved", "fourth", "one", "two", "third"}));
        QCOMPARE(favoriteLines().size(), 5);
        QCOMPARE(favoriteLines().at(3), QString("two|select ****from t"));
    }

    void withNoFavouritesNothingIsThereToChange() {
        // Only the empty entry is left. The popup was filled before the test, so its favourites
        // are removed as well, always at row 4 because the rest move up.
        Prefsmodule.customqueryfavs = QStringList{QString()};
        while (QueryPage::in(*w).PopupMenu4()->count() > 4) QueryPage::in(*w).PopupMenu4()->removeItem(4);
        EditFavorites* e = openEditor();
        QCOMPARE(e->ListBox1->count(), 0);
        e->PushButton2_Action();
        QCOMPARE(shown.messages, QStringList{"You must have a query selected."});
        send(e->Canvas1, QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton);
        send(e->Canvas1, QEvent::MouseButtonRelease, {10, 10}, Qt::NoButton);
        e->PushButton1_Action();
        // Closing with no rows keeps the empty entry, so the offset between rows and entries still
        // holds afterwards.
        QCOMPARE(Prefsmodule.customqueryfavs, QStringList{QString()});
        QCOMPARE(QueryPage::in(*w).PopupMenu4()->count(), 4);
        QVERIFY(favoriteLines().isEmpty());
    }

    void theSplitterStopsAtItsLimits() {
        EditFavorites* e = openEditor();
        splitterClass* bar = e->Canvas3;
        // The editor takes its width from the main window, so the right-hand edges are expected
        // relative to W.
        const int W = e->contentArea()->width();
        send(bar, QEvent::MouseButtonPress, {3, 100}, Qt::LeftButton);
        send(bar, QEvent::MouseMove, {-300, 100}, Qt::LeftButton);
        send(bar, QEvent::MouseButtonRelease, {-300, 100}, Qt::NoButton);
        // The drag asks for a place far to the left and the bar stops at 207. The list starts at
        // 20, hence its width of 187.
        QCOMPARE(bar->x(), 207);
        QCOMPARE(e->ListBox1->width(), 187);
        // The frame starts 6 to the right of the bar and ends at W - 19: 213 + (W - 232). The text
        // field lies one pixel inside it on both sides.
        QCOMPARE(e->Rectangle1->geometry(), QRect(213, 19, W - 207 - 25, 313));
        QCOMPARE(e->EditField1->x(), 214);
        QCOMPARE(e->EditField1->x() + e->EditField1->width(), W - 20);
        send(bar, QEvent::MouseButtonPress, {3, 100}, Qt::LeftButton);
        send(bar, QEvent::MouseMove, {600, 100}, Qt::LeftButton);
        send(bar, QEvent::MouseButtonRelease, {600, 100}, Qt::NoButton);
        // The drag to the right overshoots as well and stops at 407, giving the list 407 - 20 =
        // 387. The frame's right edge has not moved.
        QCOMPARE(bar->x(), 407);
        QCOMPARE(e->ListBox1->width(), 387);
        QCOMPARE(e->Rectangle1->x() + e->Rectangle1->width(), W - 19);
    }
};

// Generates main with a QApplication. The moc output is included below it because the Q_OBJECT
// class is defined in this source file.
QTEST_MAIN(FavoritesEditorTest)
#include "qtest_favoriteseditor.moc"
