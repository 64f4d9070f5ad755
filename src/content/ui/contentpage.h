#pragma once
// The content page's window side: choosing a table, the content load and what its result does to
// the page, the paging commands, Search, the encoding popup and the content query commands. One
// ContentPage is attached to each main window (attachContentPage); the rules it follows live in
// the content logic (contentselect, searchrows, contentloader, contentgrid, contentview).
#include "content/contentquery.h"
#include "content/summaryrow.h"
#include "mainwindow/ui/contentpageinterface.h"
#include "controls/ui/framecontrols.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariant>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

#include <functional>
#include <optional>

namespace varo {

class TableBrowser;
class ContentLoader;
class ContentlistboxThreadRB;
class CONTENTCOMPLETIONTIMER;
class FooterBarCanvas;
class listboxcanvasClass;
class listboxcanvasData;
class listboxcanvaseditcell;
struct ContentResult;
struct FieldSchemaLoad;

class ContentPage : public QObject, public ContentPageInterface {
    Q_OBJECT
public:
    // The window's content page with its controls, made when the window has none yet. Its
    // commands and handlers are bound by attachContentPage.
    static ContentPage& make(TableBrowser& window);
    // The window's page, or null before it is made; in() for a window known to have one.
    static ContentPage* of(const TableBrowser& window);
    static ContentPage& in(const TableBrowser& window);
    ~ContentPage() override;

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

    // Row n's value button: the field's values offered in a menu at the pointer (fewer than 250
    // of them); the chosen one replaces the row's value text.
    void offerDistinctValues(int row);

    // Total and Average: the summary row under the loaded rows (added once; a second press only
    // scrolls to it), the last row made current.
    void addsummaryrow(SummaryKind kind);

    // A past query back into the page: its table chosen, its search rows and paging fields as they
    // were typed. Nothing loads; the grid stays empty until the user searches or pages.
    void restoreQuery(const ContentQuery& query);

    // "Save Content Query to favorites...": the name asked for, the favourite stored first in
    // the custom-query favourites.
    void saveQueryToFavorites();
    // The question "What would you like to name this query?" over window: the name typed, or
    // nothing when cancelled. The custom query's own favourites ask it too.
    static std::optional<QString> askQueryName(TableBrowser& window);

    // The search rows as the page shows them now.
    QList<SearchRow> searchRows() const;

    const QList<ContentQuery>& history() const { return history_; }
    const ContentSearch& lastSearch() const { return lastSearch_; }

    // Writes the grid's row back through grid editing; true when its edit is done (and when no
    // grid editing is attached). Closing the window calls it when the grid holds an edited row,
    // and the window stays open when it fails, so the edit is not lost.
    bool updaterecord(qint32 row);

    // ---- What the pages that work the shown rows use ------------------------------------------------
    // The record commands, the cell viewer, the structure page and the export reach the page
    // through these, never through its controls.
    //
    // The grid of the shown table's rows, which the row commands and the cell viewer edit.
    listboxcanvasClass* rowsGrid() const { return Contentlistbox_; }
    // The same rows for reading only (with their headings and text encoding), as an export copies them.
    const listboxcanvasData& shownRows() const;
    // The table the chooser shows ("Table Name" when none is chosen; empty without tables).
    QString chosenTable() const;
    // The shown table's primary key: its field names and their grid columns, comma-joined.
    struct PrimaryKey {
        QString names;
        QString columns;
    };
    PrimaryKey primaryKey() const { return {contentprimkeyname_, contentprimcolumn_}; }
    // The grid's edited row is a new one, not yet in the table.
    bool newRowPending() const { return addingarecord_; }
    void setNewRowPending(bool pending) { addingarecord_ = pending; }
    // The fields the search rows offer, each with its type word as the tag (the placeholder,
    // untagged, while no table's fields are read).
    struct SearchField {
        QString name;
        QVariant type;
    };
    QList<SearchField> searchFields() const;
    // The footer's row commands: action runs, while context lives, when the command's button is
    // pressed.
    enum class RowCommand { Add, Duplicate, DeleteSelected, DeleteAll, CopyCells, BulkSet };
    void onRowCommand(RowCommand command, QObject* context, std::function<void()> action);
    // The vertical scroll bar's range fitted to the grid's rows; a value beyond it comes back.
    void fitScrollRange();
    // A new row at the grid's end: when it is out of view, the grid scrolls to its end.
    void bringNewRowIntoView(int row);
    // The grid scrolled back to its first column.
    void scrollToFirstColumn();
    // The grid row the edit field is open over; none while it is closed.
    std::optional<int> editFieldRow() const;
    // When the edit field is open over cell (row, column): it shows the cell's text again, or
    // its caret goes to the end of its text.
    void refillEditField(int row, int column);
    void editFieldCaretToEnd(int row, int column);
    // The shown table's structure changed: the next load reads its fields again, and refresh
    // beeps until then.
    void markGridStale();
    // The last search loaded again, with the refresh button pressed while it loads; unlike
    // refresh, nothing pending is written first.
    void reloadLastSearch();

    // ---- State ------------------------------------------------------------------------------------
    // The shown table's primary key (its field names, comma-joined) and their grid columns.
    const QString& contentprimkeyname() const { return contentprimkeyname_; }
    const QString& contentprimcolumn() const { return contentprimcolumn_; }
    void setcontentprimkey(const QString& name, const QString& column) {
        contentprimkeyname_ = name;
        contentprimcolumn_ = column;
    }
    // The key values of the row being edited, as it was before its edit.
    QStringList& pkeys() { return pkeys_; }
    // The grid's edited row is a new one, not yet in the table.
    bool addingarecord() const { return addingarecord_; }
    void setaddingarecord(bool adding) { addingarecord_ = adding; }
    // The grid's columns were moved from the table's order.
    bool contentlistboxwasreordered() const { return contentlistboxwasreordered_; }
    void setcontentlistboxwasreordered(bool moved) { contentlistboxwasreordered_ = moved; }
    // The presses of a multiple click on the grid so far.
    qint32 mousedownclicks() const { return mousedownclicks_; }
    void setmousedownclicks(qint32 clicks) { mousedownclicks_ = clicks; }
    // The number of the last search row.
    qint32 parameterub() const { return parameterub_; }
    const QStringList& newtableloadedheading() const { return newtableloadedheading_; }
    // The content loads of this window. Its latest worker and completion are CLPreemptiveTask and
    // CLTaskTimer; closing the window forgets them, so a load still running finishes on its own
    // and its rows are dropped.
    ContentLoader* contentloader() const { return contentloader_; }
    ContentlistboxThreadRB* CLPreemptiveTask() const;
    CONTENTCOMPLETIONTIMER* CLTaskTimer() const;

    // ---- Controls ---------------------------------------------------------------------------------
    QComboBox* PopupMenu1() const { return PopupMenu1_; }  // the table chooser
    // The search rows, element n of each for row n.
    const ControlArray<QLabel>& conjunction() const { return conjunction_; }
    const ControlArray<QComboBox>& PopupMenu2() const { return PopupMenu2_; }
    const ControlArray<QComboBox>& PopupMenu3() const { return PopupMenu3_; }
    const ControlArray<QLineEdit>& EditField1() const { return EditField1_; }
    const ControlArray<Canvas>& parampopup() const { return parampopup_; }
    const ControlArray<Canvas>& subtractparam() const { return subtractparam_; }
    const ControlArray<Canvas>& addparam() const { return addparam_; }
    QPushButton* PushButton1() const { return PushButton1_; }  // Search
    QPushButton* PushButton3() const { return PushButton3_; }  // Show All
    QPushButton* PushButton5() const { return PushButton5_; }  // the last rows
    QLabel* StaticText24() const { return StaticText24_; }
    QLabel* StaticText27() const { return StaticText27_; }
    ProgressWheel* ProgressWheel1() const { return ProgressWheel1_; }
    RoundRectangle* RoundRectangle1() const { return RoundRectangle1_; }
    QLabel* StaticText1() const { return StaticText1_; }
    QLineEdit* EditField3() const { return EditField3_; }
    QLabel* StaticText2() const { return StaticText2_; }
    QLineEdit* EditField4() const { return EditField4_; }
    UpDownArrows* LittleArrows1() const { return LittleArrows1_; }
    QPushButton* Pushbutton6() const { return Pushbutton6_; }
    listboxcanvasClass* Contentlistbox() const { return Contentlistbox_; }
    listboxcanvaseditcell* listbox1editcell() const { return listbox1editcell_; }
    QScrollBar* ScrollBar1() const { return ScrollBar1_; }
    QScrollBar* ScrollBar2() const { return ScrollBar2_; }
    Rectangle* Rectangle1() const { return Rectangle1_; }
    Canvas* Canvas43() const { return Canvas43_; }
    Rectangle* Rectangle2() const { return Rectangle2_; }
    QLabel* qstringstatic() const { return qstringstatic_; }
    FooterBarCanvas* Canvas52() const { return Canvas52_; }
    FooterBarCanvas* Canvas53() const { return Canvas53_; }
    QLabel* StaticText3() const { return StaticText3_; }
    FooterBarCanvas* Canvas531() const { return Canvas531_; }
    FooterBarCanvas* Canvas521() const { return Canvas521_; }
    FooterBarCanvas* Canvas522() const { return Canvas522_; }
    FooterBarCanvas* Canvas5216() const { return Canvas5216_; }
    FooterBarCanvas* Canvas5215() const { return Canvas5215_; }
    FooterBarCanvas* Canvas5311() const { return Canvas5311_; }
    FooterBarCanvas* Canvas5214() const { return Canvas5214_; }
    FooterBarCanvas* Canvas5224() const { return Canvas5224_; }
    FooterBarCanvas* Canvas53111() const { return Canvas53111_; }
    FooterBarCanvas* Canvas531111() const { return Canvas531111_; }
    FooterBarCanvas* Canvas5223() const { return Canvas5223_; }
    FooterBarCanvas* Canvas5212() const { return Canvas5212_; }
    FooterBarCanvas* Canvas5222() const { return Canvas5222_; }
    FooterBarCanvas* Canvas5211() const { return Canvas5211_; }

    // ---- What the frame and the connection set-up ask (ContentPageInterface) -----------------------
    void windowOpening() override;
    bool windowClosing() override;
    void windowDeactivated() override;
    bool keepsPopupsAt(QPoint at) const override;
    void enableMenuItems() override;
    void showBusy(bool shown) override;
    void paintBusy() override;
    void listTables(const QStringList& tables) override;
    QStringList tableNames() const override;
    void addTable(const QString& table) override;
    void forgetEditPosition() override;
    void databaseSwitched() override;
    void showAutoLoading(const QString& limit) override;
    void chooseEncoding(const QString& name) override;
    QString encodingName() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend void attachContentPage(TableBrowser& window);
    explicit ContentPage(TableBrowser& window);
    void CreateControls();
    // The reset for a table just chosen: no search, all columns, no rows, one search row.
    void resetForTable();
    void loaded(const ContentResult& result);
    void bindSearchRows();
    void bindDistinctValues();
    void bindSummaries();
    void enableLoadControls(bool enabled);
    // Show All and the last-N button forget the last search.
    void forgetSearch();
    void resetScrollRange();
    // The column scroll bar's range fitted to the grid's columns, scrolled to the first.
    void resetColumnScroll();
    void restoreTableColumnOrder();
    void fitColumns();
    // The fit's next slice of columns, while fit is still this page's latest.
    void fitSlice(quint64 fit, int column);
    // False when the fields could not be read; the server's message has been shown.
    bool loadnewtablefieldnames(const QString& table);
    bool showFieldSchema(const FieldSchemaLoad& load);
    // The rest of a choice of table once its fields are shown: the first field in search row 0,
    // then the table's rows (loadRows) or the search rows of a query put back.
    void tableFieldsShown(bool fieldsRead, bool loadRows, const std::optional<RestoredQuery>& restore);
    void showRestoredQuery(const RestoredQuery& back);
    // After a switch to another database: nothing of the old database's table stays on the page.
    void forgetDatabase();
    void saveQueryToClipboard();
    void placeQueryIntoSpecialQuery();

    TableBrowser& w_;
    bool attached_ = false;
    ContentLoader* contentloader_ = nullptr;
    QString contentprimkeyname_;
    QString contentprimcolumn_;
    bool tableisbeingloaded_ = false;
    quint64 fit_ = 0;  // the latest column fit; a load or another fit makes an older one stop
    quint64 fitRevision_ = 0;  // the grid's cells when it began
    QStringList pkeys_;
    bool addingarecord_ = false;
    bool contentlistboxwasreordered_ = false;
    QStringList newtableloadedheading_{QString()};
    QString newtableloadedcolumns_;
    QString newtablecontentprimkeyname_;
    QString newtablecontentprimkeycolumn_;
    bool gettinglastk_ = false;
    bool limitingrows_ = false;
    bool gettingall_ = false;
    qint32 mousedownclicks_ = 0;
    qint32 parameterub_ = 0;
    QStringList QueryHistoryItems_;

    QComboBox* PopupMenu1_ = nullptr;
    ControlArray<QLabel> conjunction_;
    ControlArray<QComboBox> PopupMenu2_;
    ControlArray<QComboBox> PopupMenu3_;
    ControlArray<QLineEdit> EditField1_;
    ControlArray<Canvas> parampopup_;
    ControlArray<Canvas> subtractparam_;
    ControlArray<Canvas> addparam_;
    QPushButton* PushButton1_ = nullptr;
    QPushButton* PushButton3_ = nullptr;
    QPushButton* PushButton5_ = nullptr;
    QLabel* StaticText24_ = nullptr;
    QLabel* StaticText27_ = nullptr;
    ProgressWheel* ProgressWheel1_ = nullptr;
    RoundRectangle* RoundRectangle1_ = nullptr;
    QLabel* StaticText1_ = nullptr;
    QLineEdit* EditField3_ = nullptr;
    QLabel* StaticText2_ = nullptr;
    QLineEdit* EditField4_ = nullptr;
    UpDownArrows* LittleArrows1_ = nullptr;
    QPushButton* Pushbutton6_ = nullptr;
    listboxcanvasClass* Contentlistbox_ = nullptr;
    listboxcanvaseditcell* listbox1editcell_ = nullptr;
    QScrollBar* ScrollBar1_ = nullptr;
    QScrollBar* ScrollBar2_ = nullptr;
    Rectangle* Rectangle1_ = nullptr;
    Canvas* Canvas43_ = nullptr;
    Rectangle* Rectangle2_ = nullptr;
    QLabel* qstringstatic_ = nullptr;
    FooterBarCanvas* Canvas52_ = nullptr;
    FooterBarCanvas* Canvas53_ = nullptr;
    QLabel* StaticText3_ = nullptr;
    FooterBarCanvas* Canvas531_ = nullptr;
    FooterBarCanvas* Canvas521_ = nullptr;
    FooterBarCanvas* Canvas522_ = nullptr;
    FooterBarCanvas* Canvas5216_ = nullptr;
    FooterBarCanvas* Canvas5215_ = nullptr;
    FooterBarCanvas* Canvas5311_ = nullptr;
    FooterBarCanvas* Canvas5214_ = nullptr;
    FooterBarCanvas* Canvas5224_ = nullptr;
    FooterBarCanvas* Canvas53111_ = nullptr;
    FooterBarCanvas* Canvas531111_ = nullptr;
    FooterBarCanvas* Canvas5223_ = nullptr;
    FooterBarCanvas* Canvas5212_ = nullptr;
    FooterBarCanvas* Canvas5222_ = nullptr;
    FooterBarCanvas* Canvas5211_ = nullptr;

    ContentSearch lastSearch_;   // the search of the last load that was asked for
    std::optional<RestoredQuery> restoring_;  // the query the table being chosen puts back
    QString loadingTable_;       // the table of the latest load
    std::optional<QString> database_;  // the connection's database the page last showed
    QList<ContentQuery> history_;
};

// Makes the window's ContentPage and binds its controls and menu commands.
void attachContentPage(TableBrowser& window);

} // namespace varo
