#pragma once
// The custom query page's object: it makes the page's controls through the window's layout (so
// the window places, anchors, finds and opens them as its own) and holds them and the page's
// state. The editor (sqleditor.h), the tabs (querytabs.h), the runs and the result list
// (queryrunner.h) and the popups (querymenus.h) act on them; the frame, the connection set-up
// and the content page reach the page through QueryPageInterface, the server tools and the
// exports through the few functions at the end. The control accessors are for this folder and
// the tests.
#include "platform/statementworker.h"
#include "mainwindow/ui/querypageinterface.h"
#include "controls/ui/resultlistbox.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QTextEdit;

namespace varo {

class TableBrowser;
class Canvas;
class ProgressWheel;
class FooterBarCanvas;
class TabControlCanvas;

class QueryPage : public QObject, public QueryPageInterface {
    Q_OBJECT
public:
    // The window's query page with its controls, made when the window has none yet.
    static QueryPage& make(TableBrowser& window);
    // The window's page, or null before it is made; in() for a window known to have one.
    static QueryPage* of(const TableBrowser& window);
    static QueryPage& in(const TableBrowser& window);
    ~QueryPage() override;

    TableBrowser& window() const { return w_; }

    // ---- State ------------------------------------------------------------------------------------
    // The editor's texts for Back and Forward, newest first, and the place Back and Forward
    // stand at; dontaddundo: the next change of the editor is one they made, not a new text.
    const QStringList& customqueryundos() const { return customqueryundos_; }
    qint32 customqueryundoindex() const { return customqueryundoindex_; }
    bool dontaddundo() const { return dontaddundo_; }
    // The latest run's worker and its completion; null once they are gone.
    CompletionTimerThreadRB* SQPTaskTimer() const { return SQPTaskTimer_.data(); }
    PreemptiveThreadRB* SQPreemptiveTask() const { return SQPreemptiveTask_.data(); }
    // The result cell last clicked.
    qint32 l2editrow() const { return l2editrow_; }
    qint32 l2editcol() const { return l2editcol_; }

    // ---- Controls ---------------------------------------------------------------------------------
    // The server tool strip: variables, table performance, flush, the busy wheel, privileges,
    // kill thread, show threads, each tool with its caption.
    Canvas* Canvas22() const { return Canvas22_; }
    QLabel* StaticText13() const { return StaticText13_; }
    Canvas* Canvas23() const { return Canvas23_; }
    QLabel* StaticText17() const { return StaticText17_; }
    Canvas* Canvas71() const { return Canvas71_; }
    QLabel* StaticText30() const { return StaticText30_; }
    ProgressWheel* ChasingArrows2() const { return ChasingArrows2_; }
    Canvas* Canvas38() const { return Canvas38_; }
    QLabel* StaticText20() const { return StaticText20_; }
    Canvas* Canvas20() const { return Canvas20_; }
    QLabel* StaticText19() const { return StaticText19_; }
    Canvas* Canvas21() const { return Canvas21_; }
    QLabel* StaticText18() const { return StaticText18_; }
    QComboBox* PopupMenu4() const { return PopupMenu4_; }  // favourites
    QComboBox* PopupMenu5() const { return PopupMenu5_; }  // history
    TabControlCanvas* TabControlCanvas1() const { return TabControlCanvas1_; }
    QTextEdit* EditField2() const { return EditField2_; }  // the SQL editor
    // The bar under the editor: add tab, "Clear All", the splitter, Back, Forward, smaller and
    // larger text, "Run Query".
    FooterBarCanvas* Canvas39() const { return Canvas39_; }
    FooterBarCanvas* Canvas391() const { return Canvas391_; }
    FooterBarCanvas* Canvas56() const { return Canvas56_; }
    FooterBarCanvas* Canvas681() const { return Canvas681_; }
    FooterBarCanvas* Canvas671() const { return Canvas671_; }
    FooterBarCanvas* Canvas661() const { return Canvas661_; }
    FooterBarCanvas* Canvas651() const { return Canvas651_; }
    FooterBarCanvas* RunQuerybutton() const { return RunQuerybutton_; }
    ResultListbox* ListBox2() const { return ListBox2_; }
    QLabel* StaticText4() const { return StaticText4_; }  // the last error message
    // The footer: its bar, the two-decimals switch, resize columns, sum columns, affected rows.
    FooterBarCanvas* Canvas55() const { return Canvas55_; }
    FooterBarCanvas* Canvas551() const { return Canvas551_; }
    FooterBarCanvas* Canvas552() const { return Canvas552_; }
    FooterBarCanvas* Canvas553() const { return Canvas553_; }
    FooterBarCanvas* Canvas554() const { return Canvas554_; }

    // ---- What the frame, the set-up and the content page ask (QueryPageInterface) ------------------
    void runQuery() override;
    void showPrivilegesTool(bool shown) override;
    void loadlast20() override;
    void loadqueryfavorites() override;
    void placeQuery(const QString& text) override;
    void addFavorite(const QString& name) override;
    void resetFavoritesPopup() override;

    // ---- What the server tools and the exports ask -------------------------------------------------
    // The tools on the strip. A tool's handler runs on the release of its button; the press only
    // claims the release, so the handler runs wherever the button is let go.
    enum class ServerTool { Variables, TablePerformance, Flush, Privileges, KillThread, ShowThreads };
    void onTool(ServerTool tool, std::function<void()> handler);
    // The busy wheel by the tools, shown or hidden and painted at once.
    void showBusy(bool busy);
    // The text in column of the first selected result row; none while no row is selected.
    std::optional<QString> selectedResultCell(int column) const;
    // The result as the list holds it: its rows of cells, its headings, its number of rows.
    const CellMatrix& resultCells() const;
    QStringList resultHeadings() const;
    int resultRowCount() const;

private:
    // The editor keeps the Back and Forward texts, the runner the runs and the clicked cell.
    friend class QueryEditor;
    friend class QueryRunner;

    explicit QueryPage(TableBrowser& window);
    void CreateControls();

    TableBrowser& w_;
    QStringList customqueryundos_;
    qint32 customqueryundoindex_ = 0;
    bool dontaddundo_ = false;
    QPointer<CompletionTimerThreadRB> SQPTaskTimer_;
    QPointer<PreemptiveThreadRB> SQPreemptiveTask_;
    qint32 l2editrow_ = 0;
    qint32 l2editcol_ = 0;

    Canvas* Canvas22_ = nullptr;
    QLabel* StaticText13_ = nullptr;
    Canvas* Canvas23_ = nullptr;
    QLabel* StaticText17_ = nullptr;
    Canvas* Canvas71_ = nullptr;
    QLabel* StaticText30_ = nullptr;
    ProgressWheel* ChasingArrows2_ = nullptr;
    Canvas* Canvas38_ = nullptr;
    QLabel* StaticText20_ = nullptr;
    Canvas* Canvas20_ = nullptr;
    QLabel* StaticText19_ = nullptr;
    Canvas* Canvas21_ = nullptr;
    QLabel* StaticText18_ = nullptr;
    QComboBox* PopupMenu4_ = nullptr;
    QComboBox* PopupMenu5_ = nullptr;
    TabControlCanvas* TabControlCanvas1_ = nullptr;
    QTextEdit* EditField2_ = nullptr;
    FooterBarCanvas* Canvas39_ = nullptr;
    FooterBarCanvas* Canvas391_ = nullptr;
    FooterBarCanvas* Canvas56_ = nullptr;
    FooterBarCanvas* Canvas681_ = nullptr;
    FooterBarCanvas* Canvas671_ = nullptr;
    FooterBarCanvas* Canvas661_ = nullptr;
    FooterBarCanvas* Canvas651_ = nullptr;
    FooterBarCanvas* RunQuerybutton_ = nullptr;
    ResultListbox* ListBox2_ = nullptr;
    QLabel* StaticText4_ = nullptr;
    FooterBarCanvas* Canvas55_ = nullptr;
    FooterBarCanvas* Canvas551_ = nullptr;
    FooterBarCanvas* Canvas552_ = nullptr;
    FooterBarCanvas* Canvas553_ = nullptr;
    FooterBarCanvas* Canvas554_ = nullptr;
};

} // namespace varo
