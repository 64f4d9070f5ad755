#include "content/ui/contentpage.h"

#include "app/prefsmodule.h"
#include "content/cellformat.h"
#include "content/contentgrid.h"
#include "content/contentloader.h"
#include "content/contentview.h"
#include "content/fieldschema.h"
#include "content/searchrows.h"
#include "content/ui/columnselector.h"
#include "content/ui/gridediting.h"
#include "content/ui/historywindow.h"
#include "content/ui/sortwindow.h"
#include "app/module1core.h"
#include "controls/ui/footerbarcanvas.h"
#include "controls/ui/inputapprovalmodal.h"
#include "controls/ui/listboxcanvas.h"
#include "mainwindow/ui/programprefshost.h"
#include "mainwindow/ui/tablebrowser.h"
#include "platform/encodings.h"
#include "platform/ui/messagebox.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTimer>

#include <memory>
#include <utility>

namespace varo {

bool ContentPage::commitPendingRow() {
    // Ends a cell edit still being typed, so its text is stored before the test below.
    if (QWidget* f = QApplication::focusWidget(); f && f->window() == &w_) f->clearFocus();
    listboxcanvasClass& g = *Contentlistbox_;
    if (g.data().recordwasedited) {
        if (ContentGridEditing* e = ContentGridEditing::of(w_)) {
            if (!e->commitpendingrow()) return false;
        } else {
            updaterecord(g.editrow());
            g.change()->recordwasedited = false;
        }
    }
    {
        const auto d = g.change();
        d->selected.redim(g.listcount() - 1);
        for (int r = 0; r < g.listcount(); ++r) d->selected(r) = false;
        d->selectedrows.redim(0);
        d->dirtycols.redim(0);
        d->focusrow = -1;
    }
    g.seteditcolumn(-1);
    g.seteditrow(-1);
    return true;
}

bool ContentPage::loadnewtablefieldnames(const QString& table) {
    if (isNoTable(table) || !w_.mysqldb) return true;
    database_ = w_.mysqldb->DatabaseName;
    return showFieldSchema(loadFieldSchema(w_.mysqldb, table, Contentlistbox_->width()));
}

bool ContentPage::showFieldSchema(const FieldSchemaLoad& load) {
    listboxcanvasClass& g = *Contentlistbox_;
    if (!load.ok) MsgBox(load.errorText, &w_);
    setUpGridColumns(*g.change(), load);
    resetColumnScroll();
    contentprimkeyname_ = load.contentprimkeyname;
    contentprimcolumn_ = load.contentprimcolumn;
    newtableloadedheading_ = load.heading;
    newtableloadedcolumns_ = load.columnwidths;
    newtablecontentprimkeyname_ = load.contentprimkeyname;
    newtablecontentprimkeycolumn_ = load.contentprimcolumn;
    contentlistboxwasreordered_ = false;
    // Every search row's field popup lists the new table's fields, the type word as the tag; a
    // row that had a field chosen keeps it while the table still has it (a search typed before
    // a change of the table's structure stays as typed).
    for (QComboBox* fields : PopupMenu2_.elements()) {
        if (!fields) continue;
        const QSignalBlocker quiet(fields);
        const QString chosen = fields->currentIndex() >= 0 ? fields->currentText() : QString();
        fields->clear();
        for (int i = 0; i < load.heading.size(); ++i)
            fields->addItem(load.heading.at(i), i < load.fieldTypes.size() ? load.fieldTypes.at(i) : QString());
        if (const int again = chosen.isEmpty() ? -1 : fields->findText(chosen); again >= 0) fields->setCurrentIndex(again);
    }
    return load.ok;
}

void ContentPage::forgetDatabase() {
    if (contentloader_) contentloader_->forget();
    tableisbeingloaded_ = false;
    enableLoadControls(true);
    lastSearch_ = {};
    loadingTable_.clear();
    listboxcanvasClass& g = *Contentlistbox_;
    setUpGridColumns(*g.change(), FieldSchemaLoad{});
    resetColumnScroll();
    contentprimkeyname_.clear();
    contentprimcolumn_.clear();
    newtableloadedheading_.clear();
    newtableloadedcolumns_.clear();
    newtablecontentprimkeyname_.clear();
    newtablecontentprimkeycolumn_.clear();
    contentlistboxwasreordered_ = false;
    // The search rows' field lists go back to the window's first look.
    for (QComboBox* fields : PopupMenu2_.elements()) {
        if (!fields) continue;
        const QSignalBlocker quiet(fields);
        fields->clear();
        fields->addItem(kNoField);
        fields->setCurrentIndex(fields == PopupMenu2_(0) ? 0 : -1);  // row 0 shows its placeholder
    }
    resetScrollRange();
    qstringstatic_->setText(QStringLiteral("..."));
    StaticText3_->setText(QStringLiteral("Rows"));
}

void ContentPage::PopupMenu1_Change() {
    // A load still running belongs to the table that was shown; its rows must not arrive.
    if (contentloader_) contentloader_->forget();
    enableLoadControls(true);
    lastSearch_ = {};
    clearallsearchrows();    // the rows go with the controls under them moving back up
    resetForTable();  // the frame's reset: no search, all columns, no rows, one search row
    // The count spoke of the rows that just went.
    StaticText3_->setText(QStringLiteral("Rows"));
    const QString table = PopupMenu1_->currentText();
    // A query put back from the history wants its search rows, not the table's rows.
    const std::optional<RestoredQuery> restore = std::exchange(restoring_, std::nullopt);
    const bool loadRows = !restore && Prefsmodule.loadrecsimmediately;
    if (isNoTable(table) || !w_.mysqldb || !contentloader_) {
        tableFieldsShown(true, loadRows, std::nullopt);
        return;
    }
    // The fields are read off the main thread, as the rows are: a server that stops answering
    // leaves the window answering, and another choice gives the read up.
    database_ = w_.mysqldb->DatabaseName;
    enableLoadControls(false);
    const ServerPtr db = w_.mysqldb;
    const int width = Contentlistbox_->width();
    auto load = std::make_shared<FieldSchemaLoad>();
    contentloader_->startRead(
        db, [db, table, width, load] { *load = loadFieldSchema(db, table, width); },
        [this, load, loadRows, restore] {
            enableLoadControls(true);
            tableFieldsShown(showFieldSchema(*load), loadRows, restore);
        });
}

void ContentPage::tableFieldsShown(bool fieldsRead, bool loadRows, const std::optional<RestoredQuery>& restore) {
    if (QComboBox* field0 = PopupMenu2_(0); field0 && field0->count() > 0) field0->setCurrentIndex(0);
    resetScrollRange();
    if (restore) {
        showRestoredQuery(*restore);
        return;
    }
    // A table whose fields the server would not give has no rows to load either: the reason has
    // been said once, and a second statement would only say it again in other words.
    if (fieldsRead && loadRows) loadrecordset({});
}

void ContentPage::loadrecordset(const ContentSearch& search, const QList<SortKey>& order) {
    const QString table = PopupMenu1_->currentText();
    if (isNoTable(table) || !w_.mysqldb || !contentloader_) return;
    listboxcanvasClass& g = *Contentlistbox_;
    if (g.data().lastwhere == QLatin1String("danger")) {
        // The structure page changed this table: its fields are read again before its rows. The
        // search of this load (a Search's, typed for the table as it is now) is kept.
        const bool fieldsRead = loadnewtablefieldnames(table);
        g.change()->lastwhere.clear();
        if (!fieldsRead) return;
    }
    ++fit_;  // the rows it measures go
    g.deleteallrows();
    if (contentlistboxwasreordered_) restoreTableColumnOrder();
    resetScrollRange();

    PagingFlags flags{gettingall_, gettinglastk_, limitingrows_};
    const PagingFields fields{EditField3_->text(), EditField4_->text()};
    enableLoadControls(false);
    tableisbeingloaded_ = true;
    loadingTable_ = table;
    database_ = w_.mysqldb->DatabaseName;
    StaticText3_->setText(QStringLiteral("..."));
    contentloader_->startContentSelect(w_.mysqldb, table, search, order, flags, fields, RowLimit::fromPreferences(),
                                       Canvas531_->text, selectList(g.data().myfieldschema.get()));
    gettingall_ = flags.gettingall;
    gettinglastk_ = flags.gettinglastk;
    limitingrows_ = flags.limitingrows;
    lastSearch_ = search;
    g.change()->lastwhere = QString::fromUtf8(search.where);
    // The query line names the rows on screen: nothing while they are on their way, and the
    // statement only once it has given them.
    qstringstatic_->clear();
}

void ContentPage::restoreTableColumnOrder() {
    // Moved columns go back to the table's order, with the widths and key lists the table's
    // fields were loaded with; each column keeps its own record and field (and so a column
    // chooser's choice) on the way.
    contentlistboxwasreordered_ = false;
    listboxcanvasClass& g = *Contentlistbox_;
    const QStringList& order = newtableloadedheading_;
    for (int target = 0; target < order.size() && target < g.data().columncount; ++target) {
        int current = -1;
        for (int c = target; c < g.data().columncount && c < g.data().heading.size(); ++c) {
            if (g.data().heading(c).compare(order.at(target), Qt::CaseInsensitive) == 0) {
                current = c;
                break;
            }
        }
        if (current > target) g.reorderthecellarray(current, target);
    }
    const auto d = g.change();
    d->heading.redim(int(order.size()) - 1);
    for (int c = 0; c < order.size(); ++c) d->heading(c) = order.at(c);
    d->columnwidths = newtableloadedcolumns_;
    const QStringList widths = newtableloadedcolumns_.split(QLatin1Char(','));
    for (int c = 0; c < widths.size() && c < d->columncount; ++c)
        if (c < d->column.size() && d->column(c)) d->column(c)->widthactual = widths.at(c).trimmed().toInt();
    contentprimkeyname_ = newtablecontentprimkeyname_;
    contentprimcolumn_ = newtablecontentprimkeycolumn_;
}

void ContentPage::loaded(const ContentResult& result) {
    tableisbeingloaded_ = false;
    // Whatever a fill throws on its way out, the page is not left busy with its commands off.
    const auto ready = qScopeGuard([this] { enableLoadControls(true); });
    listboxcanvasClass& g = *Contentlistbox_;
    // The last-N rule's fields describe the rows it asked for, which the table's count gave.
    if (result.pagingFields && result.query.table == PopupMenu1_->currentText()) {
        EditField3_->setText(result.pagingFields->rowCount);
        EditField4_->setText(result.pagingFields->start);
    }
    if (!result.ok) {
        enableLoadControls(true);
        resetScrollRange();
        MsgBox(result.errorText, &w_);
        return;
    }
    if (result.query.table != PopupMenu1_->currentText()) {
        // The chooser moved on without a reload; these rows belong to no table on screen.
        enableLoadControls(true);
        return;
    }
    fillGrid(*g.change(), result);
    StaticText3_->setText(rowCountText(result.rowCount()));
    qstringstatic_->setText(result.query.text());
    history_.append(result.query);
    QueryHistoryItems_.append(result.query.text());
    if (result.rowCount() <= kFitRowLimit) fitColumns();
    enableLoadControls(true);
    resetScrollRange();
}

void ContentPage::enableLoadControls(bool enabled) {
    for (QWidget* c : std::initializer_list<QWidget*>{PushButton1_, PushButton3_, PushButton5_, Pushbutton6_,
                                                      Canvas5211_})
        if (c) c->setEnabled(enabled);
    if (ProgressWheel1_) ProgressWheel1_->setVisible(!enabled);
}

void ContentPage::resetScrollRange() {
    listboxcanvasClass& g = *Contentlistbox_;
    if (!ScrollBar1_) return;
    const int rowHeight = g.data().defaultrowheight > 0 ? g.data().defaultrowheight : 18;
    ScrollBar1_->setValue(0);
    ScrollBar1_->setMaximum(scrollMaximum(g.height(), rowHeight, g.listcount()));
}

void ContentPage::resetColumnScroll() {
    // One step per column, so the last column can be scrolled to the left edge, and a narrower
    // table never opens scrolled past its own columns.
    if (!ScrollBar2_) return;
    ScrollBar2_->setMaximum(std::max(0, Contentlistbox_->data().columncount - 1));
    ScrollBar2_->setValue(0);
}

void ContentPage::fitColumns() {
    fitRevision_ = Contentlistbox_->data().matrix().revision();
    fitSlice(++fit_, 0);
}

void ContentPage::fitSlice(quint64 fit, int column) {
    listboxcanvasClass& g = *Contentlistbox_;
    // A newer load or fit has the grid, or its cells or columns changed: these widths would
    // belong to nothing.
    if (fit != fit_ || g.data().matrix().revision() != fitRevision_) return;
    const QFontMetrics fm(g.gridfont());
    // Each cell is laid out to be measured, a few microseconds each: a table of a thousand
    // columns has a million of them. A fit of many cells measures a few thousand at a time, then
    // the window answers again and the fit goes on from the event loop; the rows show meanwhile.
    // A smaller one is done at once.
    constexpr qint64 kCellsAtOnce = 20000, kCellsASlice = 2000;
    const qint64 rows = g.listcount();
    const bool sliced = rows * qint64(g.data().columncount) > kCellsAtOnce;
    qint64 measured = 0;
    int c = column;
    for (; c < g.data().columncount; ++c) {
        if (sliced && measured >= kCellsASlice) break;
        measured += rows;
        const std::shared_ptr<ColumnClass> col = c < g.data().column.size() ? g.data().column.at(c) : nullptr;
        if (!col || !isFittedColumnType(col->type)) continue;
        int widest = 0;
        for (int r = 0; r < g.listcount(); ++r) widest = std::max(widest, fm.horizontalAdvance(g.showncell(r, c)));
        const QString heading = c < g.data().heading.size() ? g.data().heading.at(c) : QString();
        col->widthactual = fittedColumnWidth(fm.horizontalAdvance(heading), widest);
    }
    if (c < g.data().columncount) {
        QTimer::singleShot(0, this, [this, fit, c] { fitSlice(fit, c); });
        return;
    }
    if (column > 0) g.update();  // the widths of a fit that went on from the event loop
}

QList<SearchRow> ContentPage::searchRows() const {
    QList<SearchRow> rows;
    for (int n = 0; n <= parameterub_; ++n) {
        SearchRow row;
        if (QComboBox* f = PopupMenu2_(n); f && f->currentIndex() >= 0) row.field = f->currentText();
        if (QComboBox* c = PopupMenu3_(n)) row.comparator = c->currentText();
        if (QLineEdit* v = EditField1_(n)) row.value = v->text();
        if (QLabel* a = conjunction_(n)) row.conjunction = a->text();
        rows.append(row);
    }
    return rows;
}

void ContentPage::PushButton1_Action() {
    if (!commitPendingRow() || !w_.mysqldb) return;
    ContentSearch search;
    search.rows = searchRows();
    const WhereText where = buildWhereText(search.rows, *w_.mysqldb, Contentlistbox_->data().textencoding);
    if (!where) {
        Beep();
        MsgBox(where.error, &w_);
        return;
    }
    search.where = where.text;
    // A search loads every matching row: the range of an earlier Get does not apply to it.
    EditField3_->clear();
    EditField4_->clear();
    loadrecordset(search);
}

void ContentPage::forgetSearch() {
    // A changed structure stays marked, so the load reads the table's fields again before its rows.
    if (Contentlistbox_->data().lastwhere != QLatin1String("danger")) Contentlistbox_->change()->lastwhere.clear();
}

void ContentPage::PushButton3_Action() {
    if (!commitPendingRow()) return;
    EditField3_->clear();
    EditField4_->clear();
    forgetSearch();
    gettingall_ = true;
    loadrecordset({});
}

void ContentPage::PushButton5_Action() {
    if (!commitPendingRow()) return;
    forgetSearch();
    gettinglastk_ = true;
    loadrecordset({});
}

void ContentPage::Pushbutton6_Action() {
    const std::optional<PagingFields> range = getRange({EditField3_->text(), EditField4_->text()});
    if (!range) {
        Beep();
        MsgBox(kNoRowCountMessage, &w_);
        return;
    }
    // The rows on screen are replaced; an edit still pending must not be lost with them.
    if (!commitPendingRow()) return;
    EditField4_->setText(range->start);
    limitingrows_ = true;
    // The range applies to the whole table; the last search stays for a later refresh, unless
    // the table's structure changed (the load then reads the fields again).
    const bool danger = Contentlistbox_->data().lastwhere == QLatin1String("danger");
    const ContentSearch keep = lastSearch_;
    loadrecordset({});
    if (!danger) lastSearch_ = keep;
}

void ContentPage::LittleArrows1_Up() {
    EditField4_->setText(pagingUp({EditField3_->text(), EditField4_->text()}).start);
}

void ContentPage::LittleArrows1_Down() {
    EditField4_->setText(pagingDown({EditField3_->text(), EditField4_->text()}).start);
}

void ContentPage::Canvas52_action() {
    if (Contentlistbox_->data().lastwhere == QLatin1String("danger")) {
        Beep();
        return;
    }
    if (!commitPendingRow()) return;
    loadrecordset(lastSearch_);
}

void ContentPage::Canvas531_ReceivedPopupSelection(const QString& entry) {
    const int index = encodingPopupIndex(entry);
    const std::optional<TextEncoding> encoding = encodingByName(entry);
    if (index < 0 || !encoding) return;
    Canvas531_->text = entry;
    Canvas531_->listindex = index;
    Canvas531_->update();
    // Only what is shown changes: the store keeps the server's bytes, no statement is sent.
    Contentlistbox_->change()->textencoding = encoding;
}

void ContentPage::saveQueryToClipboard() { QApplication::clipboard()->setText(qstringstatic_->text()); }

void ContentPage::placeQueryIntoSpecialQuery() {
    // The editor's own change handling treats it as typed; the page shown stays as it is.
    if (QueryPageInterface* query = w_.queryPage()) query->placeQuery(qstringstatic_->text());
}

std::optional<QString> ContentPage::askQueryName(TableBrowser& window) {
    InputApprovalModal* dialog = InputApprovalModal::instance();
    dialog->StaticText1()->setText(QStringLiteral("What would you like to name this query?"));
    dialog->parentwindow = &window;
    dialog->move(window.x() + window.width() / 2 - dialog->width() / 2, window.y());
    dialog->exec();
    if (!Module1::modalresponse) return std::nullopt;
    Module1::modalresponse = false;
    return Module1::dialoguetext;
}

void ContentPage::saveQueryToFavorites() {
    const QString query = qstringstatic_->text();
    if (query.isEmpty()) {
        MsgBox(QStringLiteral("There is no query to save..."), &w_);
        return;
    }
    if (const std::optional<QString> name = askQueryName(w_)) {
        if (QueryPageInterface* query = w_.queryPage()) query->addFavorite(*name);
        Prefsmodule.customqueryfavs.insert(std::min<qsizetype>(1, Prefsmodule.customqueryfavs.size()),
                                           contentQueryFavorite(*name, query));
        Prefsmodule.savepreferences(programPrefsHost());
    }
    if (QueryPageInterface* query = w_.queryPage()) query->resetFavoritesPopup();
}

void ContentPage::restoreQuery(const ContentQuery& query) {
    RestoredQuery back = restoreContentQuery(query);
    // Choosing the table resets the page as a choice by the user does, but loads nothing; the
    // search rows come back once its fields are in. A table no longer listed gets none.
    const int index = PopupMenu1_->findText(back.table);
    if (index < 0) back = RestoredQuery{};
    restoring_ = back;
    if (index >= 0 && index != PopupMenu1_->currentIndex()) PopupMenu1_->setCurrentIndex(index);
    else PopupMenu1_Change();
    restoring_.reset();
}

void ContentPage::showRestoredQuery(const RestoredQuery& back) {
    if (back.table.isEmpty() || back.table != PopupMenu1_->currentText()) return;
    for (int n = 0; n < back.rows.size(); ++n) {
        if (n > 0) addsearchrow();
        const SearchRow& r = back.rows.at(n);
        if (QComboBox* f = PopupMenu2_(n)) f->setCurrentIndex(f->findText(r.field));
        if (QComboBox* c = PopupMenu3_(n)) c->setCurrentIndex(std::max(0, c->findText(r.comparator, Qt::MatchFixedString)));
        if (QLineEdit* v = EditField1_(n)) v->setText(r.value);
    }
    for (int n = 1; n <= parameterub_; ++n)
        if (QLabel* l = conjunction_(n)) l->setText(back.conjunction);
    if (back.paging) {
        EditField3_->setText(back.paging->rowCount);
        EditField4_->setText(back.paging->start);
    }
}

void attachContentPage(TableBrowser& window) {
    ContentPage* page = &ContentPage::make(window);
    if (page->attached_) return;
    page->attached_ = true;
    TableBrowser* w = &window;
    listboxcanvasClass& g = *page->Contentlistbox_;
    g.change()->shownvalue = contentShownValue(g.data());
    if (!g.data().textencoding) g.change()->textencoding = encodingByName(page->Canvas531_->text);

    QObject::connect(page->contentloader_, &ContentLoader::loaded, page,
                     [page](const ContentResult& r) { page->loaded(r); });
    // A press on the chooser writes back a pending row first; a choice made by code does not.
    page->PopupMenu1_->installEventFilter(page);
    QObject::connect(page->PopupMenu1_, &QComboBox::currentIndexChanged, page, [page] { page->PopupMenu1_Change(); });
    QObject::connect(page->PushButton1_, &QPushButton::clicked, page, [page] { page->PushButton1_Action(); });
    QObject::connect(page->PushButton3_, &QPushButton::clicked, page, [page] { page->PushButton3_Action(); });
    QObject::connect(page->PushButton5_, &QPushButton::clicked, page, [page] { page->PushButton5_Action(); });
    QObject::connect(page->Pushbutton6_, &QPushButton::clicked, page, [page] { page->Pushbutton6_Action(); });
    page->LittleArrows1_->Up = [page] { page->LittleArrows1_Up(); };
    page->LittleArrows1_->Down = [page] { page->LittleArrows1_Down(); };
    QObject::connect(page->Canvas52_, &FooterBarCanvas::Action, page, [page] { page->Canvas52_action(); });
    QObject::connect(page->Canvas531_, &FooterBarCanvas::ReceivedPopupSelection, page,
                     [page](const QString& e) { page->Canvas531_ReceivedPopupSelection(e); });

    // Only the commands that work are offered; the menu disables the rest.
    window.menuHandlers().add(QStringLiteral("FileSaveContentQuerytoclipboard"), [page] { page->saveQueryToClipboard(); });
    window.menuHandlers().add(QStringLiteral("FilePlaceContentQueryIntoSpecialQuery"),
                              [page] { page->placeQueryIntoSpecialQuery(); });
    page->bindSearchRows();
    page->bindDistinctValues();
    page->bindSummaries();
    // A switch of database leaves nothing of the old one's table on the page; the set-up after
    // connecting only makes the page note its database.
    window.connectedHooks.push_back([page, w] {
        const QString database = w->mysqldb ? w->mysqldb->DatabaseName : QString();
        if (page->database_ && page->database_->compare(database, Qt::CaseInsensitive) != 0) page->forgetDatabase();
        page->database_ = database;
    });
    window.menuHandlers().add(QStringLiteral("FileSavecontentQuerytofavorites"), [page] { page->saveQueryToFavorites(); });
    window.menuHandlers().add(QStringLiteral("FileContentQueryHistory"), [w] { ContentQueryHistory::open(*w); });
    QObject::connect(page->Canvas5216_, &FooterBarCanvas::Action, page, [w] { SortRecords::open(*w); });
    bindColumnChooser(window);
    (void)w;
}

bool ContentPage::eventFilter(QObject* watched, QEvent* event) {
    const bool rangeField = watched == EditField3_ || watched == EditField4_;
    if (event->type() == QEvent::FocusIn && (rangeField || EditField1_.indexOf(watched) >= 0)) {
        static_cast<QLineEdit*>(watched)->selectAll();
    } else if (rangeField && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
        return true;
    } else if (rangeField && event->type() == QEvent::MouseButtonRelease) {
        static_cast<QLineEdit*>(watched)->setFocus(Qt::MouseFocusReason);
        return true;
    } else if (event->type() == QEvent::MouseButtonPress) {
        const bool commits = watched == PopupMenu1_ || PopupMenu2_.indexOf(watched) >= 0 ||
                             PopupMenu3_.indexOf(watched) >= 0;
        if (commits && !commitPendingRow()) return true;
        if (conjunction_.indexOf(watched) >= 0) return true;
    } else if (event->type() == QEvent::MouseButtonRelease) {
        if (const int row = conjunction_.indexOf(watched); row >= 0) {
            toggleconjunction(row);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace varo
