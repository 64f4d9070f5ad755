#pragma once
// The content page's window side: choosing a table, the content load and what its result does to
// the page, the paging commands, Search, the encoding popup and the content query commands. One
// ContentPage is attached to each main window (attachContentPage); the rules it follows live in
// the content logic (contentselect, searchrows, contentloader, contentgrid, contentview).
#include "content/contentquery.h"
#include "content/summaryrow.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QStringList>

#include <functional>
#include <optional>

namespace varo {

class TableBrowser;
struct ContentResult;

class ContentPage : public QObject {
    Q_OBJECT
public:
    explicit ContentPage(TableBrowser& window);

    static ContentPage* of(const TableBrowser& window);

    // The table chooser's change: the frame's reset, then the new table's fields and, with "Load
    // Records Immediately" on, its rows.
    void PopupMenu1_Change();
    // The one road by which rows reach the grid. wheretext is the search's WHERE text (kept
    // with its rows in `search`), ordertext the sort window's keys for this one load.
    void loadrecordset(const ContentSearch& search, const QList<SortKey>& order = {});

    // The commands; each writes back a pending edit of the grid first (and stops when that
    // edit stays pending), except Get, the arrows and refresh, which load at once.
    void PushButton1_Action();   // Search
    void PushButton3_Action();   // Show All
    void PushButton5_Action();   // last N
    void Pushbutton6_Action();   // Get
    void LittleArrows1_Up();
    void LittleArrows1_Down();
    void Canvas52_action();      // refresh with the last search
    void Canvas531_ReceivedPopupSelection(const QString& entry);

    // The commit step before a command that reloads or empties the grid: false when the pending
    // row could not be written and stays pending, so the command must not go on.
    bool commitPendingRow();

    // The search rows: a new last row (refused while no table is chosen), row i removed (row 0
    // only emptied), all rows but row 0 removed, and row 1's AND/OR label toggling every row's.
    void addsearchrow();
    void removesearchrow(int i);
    void clearallsearchrows();
    void toggleconjunction(int row);

    // Row n's value button: the field's values offered in a menu (fewer than 250 of them); the
    // chosen one replaces the row's value text. chooseValue shows the menu and gives the index
    // chosen, nothing when dismissed; tests replace it.
    void offerDistinctValues(int row);
    static std::function<std::optional<int>(QWidget* parent, const QStringList& items)> chooseValue;

    // Total and Average: the summary row under the loaded rows (added once; a second press only
    // scrolls to it), the last row made current.
    void addsummaryrow(SummaryKind kind);

    // A past query back into the page: its table chosen, its search rows and paging fields as they
    // were typed. Nothing loads; the grid stays empty until the user searches or pages.
    void restoreQuery(const ContentQuery& query);

    // "Save Content Query to favorites...": the name asked for (nothing when cancelled; tests
    // replace the question), the favourite stored first in the custom-query favourites.
    void saveQueryToFavorites();
    static std::function<std::optional<QString>(TableBrowser& window)> askQueryName;

    // The search rows as the page shows them now.
    QList<SearchRow> searchRows() const;

    const QList<ContentQuery>& history() const { return history_; }
    const ContentSearch& lastSearch() const { return lastSearch_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend void attachContentPage(TableBrowser& window);
    void loaded(const ContentResult& result);
    void bindSearchRows();
    void bindDistinctValues();
    void bindSummaries();
    void enableLoadControls(bool enabled);
    void resetScrollRange();
    void restoreTableColumnOrder();
    void fitColumns();
    // False when the fields could not be read; the server's message has been shown.
    bool loadnewtablefieldnames(const QString& table);
    // After a switch to another database: nothing of the old database's table stays on the page.
    void forgetDatabase();
    void saveQueryToClipboard();
    void placeQueryIntoSpecialQuery();

    TableBrowser& w_;
    ContentSearch lastSearch_;   // the search of the last load that was asked for
    QString loadingTable_;       // the table of the latest load
    std::optional<QString> database_;  // the connection's database the page last showed
    QList<ContentQuery> history_;
};

// Makes the window's ContentPage and binds its controls and menu commands.
void attachContentPage(TableBrowser& window);

} // namespace varo
