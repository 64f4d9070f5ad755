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
#include <QScrollBar>
#include <QTextEdit>

namespace varo {

namespace {
const char* const kPageProperty = "varoContentPage";
} // namespace

ContentPage::ContentPage(TableBrowser& window) : QObject(&window), w_(window) {
    window.setProperty(kPageProperty, QVariant::fromValue(static_cast<QObject*>(this)));
}

ContentPage* ContentPage::of(const TableBrowser& window) {
    return qobject_cast<ContentPage*>(window.property(kPageProperty).value<QObject*>());
}

bool ContentPage::commitPendingRow() {
    // Ends a cell edit still being typed, so its text is stored before the test below.
    if (QWidget* f = QApplication::focusWidget(); f && f->window() == &w_) f->clearFocus();
    listboxcanvasClass& g = *w_.Contentlistbox;
    if (g.recordwasedited) {
        if (ContentGridEditing* e = ContentGridEditing::of(w_)) {
            if (!e->commitpendingrow()) return false;
        } else {
            w_.updaterecord(g.editrow);
            g.recordwasedited = false;
        }
    }
    g.selected.redim(g.listcount() - 1);
    for (int r = 0; r < g.listcount(); ++r) g.selected(r) = false;
    g.selectedrows.redim(0);
    g.dirtycols.redim(0);
    g.editrow = g.editcolumn = g.focusrow = -1;
    return true;
}

bool ContentPage::loadnewtablefieldnames(const QString& table) {
    if (isNoTable(table) || !w_.mysqldb) return true;
    database_ = w_.mysqldb->DatabaseName;
    listboxcanvasClass& g = *w_.Contentlistbox;
    const FieldSchemaLoad load = loadFieldSchema(w_.mysqldb, table, g.width());
    if (!load.ok) MsgBox(load.errorText, &w_);
    setUpGridColumns(g, load);
    w_.contentprimkeyname = load.contentprimkeyname;
    w_.contentprimcolumn = load.contentprimcolumn;
    w_.newtableloadedheading = load.heading;
    w_.newtableloadedcolumns = load.columnwidths;
    w_.newtablecontentprimkeyname = load.contentprimkeyname;
    w_.newtablecontentprimkeycolumn = load.contentprimcolumn;
    w_.contentlistboxwasreordered = false;
    // Every search row's field popup lists the new table's fields, the type word as the tag.
    for (QComboBox* fields : w_.PopupMenu2.elements()) {
        if (!fields) continue;
        const QSignalBlocker quiet(fields);
        fields->clear();
        for (int i = 0; i < load.heading.size(); ++i)
            fields->addItem(load.heading.at(i), i < load.fieldTypes.size() ? load.fieldTypes.at(i) : QString());
    }
    g.update();
    return load.ok;
}

void ContentPage::forgetDatabase() {
    if (w_.contentloader) w_.contentloader->forget();
    w_.tableisbeingloaded = false;
    enableLoadControls(true);
    lastSearch_ = {};
    loadingTable_.clear();
    listboxcanvasClass& g = *w_.Contentlistbox;
    setUpGridColumns(g, FieldSchemaLoad{});
    w_.contentprimkeyname.clear();
    w_.contentprimcolumn.clear();
    w_.newtableloadedheading.clear();
    w_.newtableloadedcolumns.clear();
    w_.newtablecontentprimkeyname.clear();
    w_.newtablecontentprimkeycolumn.clear();
    w_.contentlistboxwasreordered = false;
    // The search rows' field lists go back to the window's first look.
    for (QComboBox* fields : w_.PopupMenu2.elements()) {
        if (!fields) continue;
        const QSignalBlocker quiet(fields);
        fields->clear();
        fields->addItem(kNoField);
        fields->setCurrentIndex(fields == w_.PopupMenu2(0) ? 0 : -1);  // row 0 shows its placeholder
    }
    resetScrollRange();
    w_.qstringstatic->setText(QStringLiteral("..."));
    w_.StaticText3->setText(QStringLiteral("Rows"));
    g.update();
}

void ContentPage::PopupMenu1_Change() {
    // A load still running belongs to the table that was shown; its rows must not arrive.
    if (w_.contentloader) w_.contentloader->forget();
    enableLoadControls(true);
    lastSearch_ = {};
    clearallsearchrows();    // the rows go with the controls under them moving back up
    w_.PopupMenu1_Change();  // the frame's reset: no search, all columns, no rows, one search row
    // The count spoke of the rows that just went.
    w_.StaticText3->setText(QStringLiteral("Rows"));
    const QString table = w_.PopupMenu1->currentText();
    const bool fieldsRead = loadnewtablefieldnames(table);
    if (QComboBox* field0 = w_.PopupMenu2(0); field0 && field0->count() > 0) field0->setCurrentIndex(0);
    resetScrollRange();
    // A table whose fields the server would not give has no rows to load either: the reason has
    // been said once, and a second statement would only say it again in other words.
    if (fieldsRead && Prefsmodule.loadrecsimmediately) loadrecordset({});
}

void ContentPage::loadrecordset(const ContentSearch& search, const QList<SortKey>& order) {
    const QString table = w_.PopupMenu1->currentText();
    if (isNoTable(table) || !w_.mysqldb || !w_.contentloader) return;
    listboxcanvasClass& g = *w_.Contentlistbox;
    ContentSearch effective = search;
    if (g.lastwhere == QLatin1String("danger")) {
        // The structure page changed this table: its fields are read again and the old search,
        // built for the old fields, is dropped.
        const bool fieldsRead = loadnewtablefieldnames(table);
        g.lastwhere.clear();
        effective = {};
        if (!fieldsRead) return;
    }
    g.deleteallrows();
    if (w_.contentlistboxwasreordered) restoreTableColumnOrder();
    g.update();
    resetScrollRange();

    PagingFlags flags{w_.gettingall, w_.gettinglastk, w_.limitingrows};
    const PagingFields fields{w_.EditField3->text(), w_.EditField4->text()};
    enableLoadControls(false);
    w_.tableisbeingloaded = true;
    loadingTable_ = table;
    database_ = w_.mysqldb->DatabaseName;
    w_.StaticText3->setText(QStringLiteral("..."));
    const ContentLoader::Started started = w_.contentloader->startContentSelect(
        w_.mysqldb, table, effective, order, flags, fields, RowLimit::fromPreferences(), w_.Canvas531->text);
    w_.gettingall = flags.gettingall;
    w_.gettinglastk = flags.gettinglastk;
    w_.limitingrows = flags.limitingrows;
    if (started.fields.rowCount != fields.rowCount) w_.EditField3->setText(started.fields.rowCount);
    if (started.fields.start != fields.start) w_.EditField4->setText(started.fields.start);
    lastSearch_ = effective;
    g.lastwhere = QString::fromUtf8(effective.where);
    w_.qstringstatic->setText(QString::fromUtf8(started.statement));
}

void ContentPage::restoreTableColumnOrder() {
    // Moved columns go back to the table's order, with the widths and key lists the table's
    // fields were loaded with; each column keeps its own record and field (and so a column
    // chooser's choice) on the way.
    w_.contentlistboxwasreordered = false;
    listboxcanvasClass& g = *w_.Contentlistbox;
    const QStringList& order = w_.newtableloadedheading;
    for (int target = 0; target < order.size() && target < g.columncount; ++target) {
        int current = -1;
        for (int c = target; c < g.columncount && c < g.heading.size(); ++c) {
            if (g.heading(c).compare(order.at(target), Qt::CaseInsensitive) == 0) {
                current = c;
                break;
            }
        }
        if (current > target) g.reorderthecellarray(current, target);
    }
    g.heading.redim(int(order.size()) - 1);
    for (int c = 0; c < order.size(); ++c) g.heading(c) = order.at(c);
    g.columnwidths = w_.newtableloadedcolumns;
    const QStringList widths = w_.newtableloadedcolumns.split(QLatin1Char(','));
    for (int c = 0; c < widths.size() && c < g.columncount; ++c)
        if (c < g.column.size() && g.column(c)) g.column(c)->widthactual = widths.at(c).trimmed().toInt();
    w_.contentprimkeyname = w_.newtablecontentprimkeyname;
    w_.contentprimcolumn = w_.newtablecontentprimkeycolumn;
}

void ContentPage::loaded(const ContentResult& result) {
    w_.tableisbeingloaded = false;
    listboxcanvasClass& g = *w_.Contentlistbox;
    if (!result.ok) {
        enableLoadControls(true);
        resetScrollRange();
        MsgBox(result.errorText, &w_);
        return;
    }
    if (result.query.table != w_.PopupMenu1->currentText()) {
        // The chooser moved on without a reload; these rows belong to no table on screen.
        enableLoadControls(true);
        return;
    }
    fillGrid(g, result);
    w_.StaticText3->setText(rowCountText(result.rowCount()));
    history_.append(result.query);
    w_.QueryHistoryItems.append(result.query.text());
    if (result.rowCount() <= kFitRowLimit) fitColumns();
    enableLoadControls(true);
    resetScrollRange();
    g.update();
}

void ContentPage::enableLoadControls(bool enabled) {
    for (QWidget* c : std::initializer_list<QWidget*>{w_.PushButton1, w_.PushButton3, w_.PushButton5, w_.Pushbutton6,
                                                      w_.Canvas5211})
        if (c) c->setEnabled(enabled);
    if (w_.ProgressWheel1) w_.ProgressWheel1->setVisible(!enabled);
}

void ContentPage::resetScrollRange() {
    listboxcanvasClass& g = *w_.Contentlistbox;
    if (!w_.ScrollBar1) return;
    const int rowHeight = g.defaultrowheight > 0 ? g.defaultrowheight : 18;
    w_.ScrollBar1->setValue(0);
    w_.ScrollBar1->setMaximum(scrollMaximum(g.height(), rowHeight, g.listcount()));
}

void ContentPage::fitColumns() {
    listboxcanvasClass& g = *w_.Contentlistbox;
    const QFontMetrics fm(g.gridfont());
    for (int c = 0; c < g.columncount; ++c) {
        const std::shared_ptr<ColumnClass> col = c < g.column.size() ? g.column.at(c) : nullptr;
        if (!col || !isFittedColumnType(col->type)) continue;
        int widest = 0;
        for (int r = 0; r < g.listcount(); ++r) widest = std::max(widest, fm.horizontalAdvance(g.showncell(r, c)));
        const QString heading = c < g.heading.size() ? g.heading.at(c) : QString();
        col->widthactual = fittedColumnWidth(fm.horizontalAdvance(heading), widest);
    }
}

QList<SearchRow> ContentPage::searchRows() const {
    QList<SearchRow> rows;
    for (int n = 0; n <= w_.parameterub; ++n) {
        SearchRow row;
        if (QComboBox* f = w_.PopupMenu2(n); f && f->currentIndex() >= 0) row.field = f->currentText();
        if (QComboBox* c = w_.PopupMenu3(n)) row.comparator = c->currentText();
        if (QLineEdit* v = w_.EditField1(n)) row.value = v->text();
        if (QLabel* a = w_.conjunction(n)) row.conjunction = a->text();
        rows.append(row);
    }
    return rows;
}

void ContentPage::PushButton1_Action() {
    if (!commitPendingRow() || !w_.mysqldb) return;
    ContentSearch search;
    search.rows = searchRows();
    const WhereText where = buildWhereText(search.rows, *w_.mysqldb, w_.Contentlistbox->textencoding);
    if (!where) {
        Beep();
        MsgBox(where.error, &w_);
        return;
    }
    search.where = where.text;
    loadrecordset(search);
}

void ContentPage::PushButton3_Action() {
    if (!commitPendingRow()) return;
    w_.EditField3->clear();
    w_.EditField4->clear();
    w_.Contentlistbox->lastwhere.clear();
    w_.gettingall = true;
    loadrecordset({});
}

void ContentPage::PushButton5_Action() {
    if (!commitPendingRow()) return;
    w_.Contentlistbox->lastwhere.clear();
    w_.gettinglastk = true;
    loadrecordset({});
}

void ContentPage::Pushbutton6_Action() {
    const std::optional<PagingFields> range = getRange({w_.EditField3->text(), w_.EditField4->text()});
    if (!range) {
        Beep();
        MsgBox(kNoRowCountMessage, &w_);
        return;
    }
    // The rows on screen are replaced; an edit still pending must not be lost with them.
    if (!commitPendingRow()) return;
    w_.EditField4->setText(range->start);
    w_.limitingrows = true;
    // The range applies to the whole table; the last search stays for a later refresh, unless
    // the table's structure changed (the load then reads the fields again).
    const bool danger = w_.Contentlistbox->lastwhere == QLatin1String("danger");
    const ContentSearch keep = lastSearch_;
    loadrecordset({});
    if (!danger) lastSearch_ = keep;
}

void ContentPage::LittleArrows1_Up() {
    w_.EditField4->setText(pagingUp({w_.EditField3->text(), w_.EditField4->text()}).start);
}

void ContentPage::LittleArrows1_Down() {
    w_.EditField4->setText(pagingDown({w_.EditField3->text(), w_.EditField4->text()}).start);
}

void ContentPage::Canvas52_action() {
    if (w_.Contentlistbox->lastwhere == QLatin1String("danger")) {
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
    w_.Canvas531->text = entry;
    w_.Canvas531->listindex = index;
    w_.Canvas531->update();
    // Only what is shown changes: the store keeps the server's bytes, no statement is sent.
    w_.Contentlistbox->textencoding = encoding;
    w_.Contentlistbox->update();
}

void ContentPage::saveQueryToClipboard() { QApplication::clipboard()->setText(w_.qstringstatic->text()); }

void ContentPage::placeQueryIntoSpecialQuery() {
    // The editor's own change handling treats it as typed; the page shown stays as it is.
    if (w_.EditField2) w_.EditField2->setPlainText(w_.qstringstatic->text());
}

std::function<std::optional<QString>(TableBrowser&)> ContentPage::askQueryName = [](TableBrowser& window)
    -> std::optional<QString> {
    InputApprovalModal* dialog = InputApprovalModal::instance();
    dialog->StaticText1()->setText(QStringLiteral("What would you like to name this query?"));
    dialog->parentwindow = &window;
    dialog->move(window.x() + window.width() / 2 - dialog->width() / 2, window.y());
    dialog->exec();
    if (!Module1::modalresponse) return std::nullopt;
    Module1::modalresponse = false;
    return Module1::dialoguetext;
};

void ContentPage::saveQueryToFavorites() {
    const QString query = w_.qstringstatic->text();
    if (query.isEmpty()) {
        MsgBox(QStringLiteral("There is no query to save..."), &w_);
        return;
    }
    if (const std::optional<QString> name = askQueryName(w_)) {
        if (w_.PopupMenu4) w_.PopupMenu4->insertItem(std::min(4, w_.PopupMenu4->count()), *name);
        Prefsmodule.customqueryfavs.insert(std::min<qsizetype>(1, Prefsmodule.customqueryfavs.size()),
                                           contentQueryFavorite(*name, query));
        Prefsmodule.savepreferences();
    }
    if (w_.PopupMenu4) w_.PopupMenu4->setCurrentIndex(0);
}

void ContentPage::restoreQuery(const ContentQuery& query) {
    const RestoredQuery back = restoreContentQuery(query);
    // Choosing the table resets the page as a choice by the user does, but loads nothing.
    const bool immediately = Prefsmodule.loadrecsimmediately;
    Prefsmodule.loadrecsimmediately = false;
    const int index = w_.PopupMenu1->findText(back.table);
    if (index >= 0 && index != w_.PopupMenu1->currentIndex()) w_.PopupMenu1->setCurrentIndex(index);
    else PopupMenu1_Change();
    Prefsmodule.loadrecsimmediately = immediately;
    if (index < 0) return;
    for (int n = 0; n < back.rows.size(); ++n) {
        if (n > 0) addsearchrow();
        const SearchRow& r = back.rows.at(n);
        if (QComboBox* f = w_.PopupMenu2(n)) f->setCurrentIndex(f->findText(r.field));
        if (QComboBox* c = w_.PopupMenu3(n)) c->setCurrentIndex(std::max(0, c->findText(r.comparator, Qt::MatchFixedString)));
        if (QLineEdit* v = w_.EditField1(n)) v->setText(r.value);
    }
    for (int n = 1; n <= w_.parameterub; ++n)
        if (QLabel* l = w_.conjunction(n)) l->setText(back.conjunction);
    if (back.paging) {
        w_.EditField3->setText(back.paging->rowCount);
        w_.EditField4->setText(back.paging->start);
    }
}

void attachContentPage(TableBrowser& window) {
    auto* page = new ContentPage(window);
    TableBrowser* w = &window;
    listboxcanvasClass& g = *window.Contentlistbox;
    g.shownvalue = contentShownValue(g);
    if (!g.textencoding) g.textencoding = encodingByName(window.Canvas531->text);

    QObject::connect(window.contentloader, &ContentLoader::loaded, page,
                     [page](const ContentResult& r) { page->loaded(r); });
    // A press on the chooser writes back a pending row first; a choice made by code does not.
    window.PopupMenu1->installEventFilter(page);
    QObject::connect(window.PopupMenu1, &QComboBox::currentIndexChanged, page, [page] { page->PopupMenu1_Change(); });
    QObject::connect(window.PushButton1, &QPushButton::clicked, page, [page] { page->PushButton1_Action(); });
    QObject::connect(window.PushButton3, &QPushButton::clicked, page, [page] { page->PushButton3_Action(); });
    QObject::connect(window.PushButton5, &QPushButton::clicked, page, [page] { page->PushButton5_Action(); });
    QObject::connect(window.Pushbutton6, &QPushButton::clicked, page, [page] { page->Pushbutton6_Action(); });
    window.LittleArrows1->Up = [page] { page->LittleArrows1_Up(); };
    window.LittleArrows1->Down = [page] { page->LittleArrows1_Down(); };
    QObject::connect(window.Canvas52, &FooterBarCanvas::Action, page, [page] { page->Canvas52_action(); });
    QObject::connect(window.Canvas531, &FooterBarCanvas::ReceivedPopupSelection, page,
                     [page](const QString& e) { page->Canvas531_ReceivedPopupSelection(e); });

    // Only the commands that work are offered; the menu disables the rest.
    window.menuHandlers().add(QStringLiteral("FileSaveContentQuerytoclipboard"), [page] { page->saveQueryToClipboard(); });
    window.menuHandlers().add(QStringLiteral("FilePlaceContentQueryIntoSpecialQuery"),
                              [page] { page->placeQueryIntoSpecialQuery(); });
    page->bindSearchRows();
    window.clearSearchRows = [page] { page->clearallsearchrows(); };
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
    QObject::connect(window.Canvas5216, &FooterBarCanvas::Action, page, [w] { SortRecords::open(*w); });
    bindColumnChooser(window);
    (void)w;
}

bool ContentPage::eventFilter(QObject* watched, QEvent* event) {
    const bool rangeField = watched == w_.EditField3 || watched == w_.EditField4;
    if (event->type() == QEvent::FocusIn && (rangeField || w_.EditField1.indexOf(watched) >= 0)) {
        static_cast<QLineEdit*>(watched)->selectAll();
    } else if (rangeField && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
        return true;
    } else if (rangeField && event->type() == QEvent::MouseButtonRelease) {
        static_cast<QLineEdit*>(watched)->setFocus(Qt::MouseFocusReason);
        return true;
    } else if (event->type() == QEvent::MouseButtonPress) {
        const bool commits = watched == w_.PopupMenu1 || w_.PopupMenu2.indexOf(watched) >= 0 ||
                             w_.PopupMenu3.indexOf(watched) >= 0;
        if (commits && !commitPendingRow()) return true;
        if (w_.conjunction.indexOf(watched) >= 0) return true;
    } else if (event->type() == QEvent::MouseButtonRelease) {
        if (const int row = w_.conjunction.indexOf(watched); row >= 0) {
            toggleconjunction(row);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace varo
