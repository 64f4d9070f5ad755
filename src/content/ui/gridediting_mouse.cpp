// The grid's mouse gestures: the press (selection, leaving the entered row, the pop-up menus),
// the drag (column resize, column move, block selection with autoscroll) and the release (heading
// sort, column move, double click, single click).
#include "content/ui/gridediting.h"
#include "content/ui/contentpage.h"

#include "app/ui/module1.h"
#include "controls/ui/listboxcanvas.h"
#include "controls/ui/listboxcanvaseditcell.h"
#include "mainwindow/ui/tablebrowser.h"
#include "platform/errors.h"
#include "platform/ticks.h"
#include "platform/ui/messagebox.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QMenu>
#include <QScrollBar>

#include <algorithm>
#include <cstdlib>

namespace varo {

namespace {

bool isEnumColumn(const listboxcanvasClass& grid, int column) {
    return grid.columnrecord(column).type.compare(QLatin1StringView("enum"), Qt::CaseInsensitive) == 0;
}

// A menu item shows its caption as given: "&" is no shortcut marker here.
QString caption(const QString& text) {
    QString out = text;
    return out.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

// ---- Press -----------------------------------------------------------------------------------------

bool ContentGridEditing::Contentlistbox_MouseDown(int x, int y) {
    bool answer = false;
    guarded(QStringLiteral("tablebrowsermousedown"), [&] {
        listboxcanvasClass* g = grid();
        if (y < kHeadingBand) {
            answer = pressonheading(x, y);
        } else if (y > kHeadingBand && y < (g->listcount() - g->scrollposition) * g->defaultrowheight + kHeadingBand &&
                   x < g->width()) {
            answer = pressonrows(x, y);
        } else {
            pressbelowrows();
        }
    }, &w_);
    return answer;
}

bool ContentGridEditing::pressonrows(int x, int y) {
    listboxcanvasClass* g = grid();
    const int r = rowunder(*g, y);
    const Qt::KeyboardModifiers keys = QGuiApplication::keyboardModifiers();
    if (keys & Qt::ShiftModifier) {
        if (editfield()->isVisible()) {
            Beep();
            return false;
        }
        // Without an entered row of the grid there is no anchor: the pressed row alone.
        const int anchor = g->editrow >= 0 && g->editrow < g->listcount() ? g->editrow : r;
        clearselection(*g);
        selectrange(*g, anchor, r);
        g->update();
        return false;
    }
    if (keys & (Qt::ControlModifier | Qt::MetaModifier)) {
        if (editfield()->isVisible()) {
            Beep();
            return false;
        }
        if (r <= g->selected.ubound() && g->selected(r)) unselectrow(*g, r);
        else selectrow(*g, r);
        g->update();
        return false;
    }

    g->DRAGGINGTOSELECT = true;
    const bool leaving = r != g->editrow;
    // Leaving the entered row writes it back first; while that fails the row stays entered.
    if (leaving && !commitpendingrow()) {
        g->update();
        return false;
    }
    clearselection(*g);
    w_.verystartx = x;
    w_.startx = x;
    w_.starty = y;
    g->draggedtorow = -1;
    g->draggedtocolumn = -1;
    g->justdragged = false;
    if (leaving) {
        g->dirtycols.redim(0);
        g->editrow = r;
        takecopy(r);
    }
    selectrow(*g, r);
    capturekeys(r);
    dragging_ = true;

    const ColumnHit hit = columnunder(*g, x);
    if (hit.column >= 0) {
        g->editcolumn = hit.column;
        if (isEnumColumn(*g, hit.column)) {
            g->update();
            if (hit.right - 11 < x && x < hit.right) {
                lastpress_ = {x, y};
                enummenu(g->editrow, g->editcolumn);
            }
        }
    }
    g->update();
    return true;
}

void ContentGridEditing::pressbelowrows() {
    listboxcanvasClass* g = grid();
    clearfocus();
    if (!commitpendingrow()) {
        g->update();
        return;
    }
    clearselection(*g);
    g->dirtycols.redim(0);
    g->editrow = -1;
    g->editcolumn = -1;
    g->draggedtorow = -1;
    g->draggedtocolumn = -1;
    takecopy(-1);
    g->justdragged = false;
    g->update();
}

bool ContentGridEditing::pressonheading(int x, int y) {
    listboxcanvasClass* g = grid();
    g->reordercollandloc = -1;
    ContentPage::in(w_).setmousedownclicks(qint32(Ticks()));
    const HeadingHit hit = headingunder(*g, x);
    if (hit.kind == HeadingHit::Divider) {
        w_.startx = x;
        w_.starty = y;
        g->oncolumndivider = true;
        g->resizecolumn = hit.column;
        return true;
    }
    if (hit.kind == HeadingHit::Heading) {
        if (g->IsContextualClick()) {
            lastpress_ = {x, y};
            hidecolumnmenu(hit.column);
            return false;
        }
        w_.verystartx = x;
        w_.startx = x;
        w_.starty = y;
        g->editcolumn = hit.column;
        g->resizecolumn = hit.column;
        g->oncolumnheader = true;
        return true;
    }
    return false;
}

void ContentGridEditing::enummenu(int row, int column) {
    listboxcanvasClass* g = grid();
    if (!g->myfieldschema) throw NilObjectException("no field schema");
    const mysqlFieldClass* field = g->myfieldschema->forColumn(column);
    if (!field) throw OutOfBoundsException("no field for the column");
    std::optional<QStringList> values = enumValues(field->length);
    if (!values && w_.mysqldb) {
        // The field record's list ends at the first ")", which a value may hold: the whole type
        // is read again.
        const QByteArray sql = "SHOW FIELDS FROM " + quoteIdentifier(tablename()) +
                               " WHERE `Field` = " + w_.mysqldb->quoteString(field->name);
        const Outcome o = w_.mysqldb->run(QByteArrayView(sql));
        if (o.ok && o.records && o.records->RecordCount() > 0 && o.records->FieldCount() > 1)
            values = enumValues(QString::fromUtf8(o.records->rows().cell(0, 1)));
    }
    if (!values || values->isEmpty()) return;
    QMenu menu(g);
    for (const QString& value : *values) menu.addAction(caption(value))->setData(value);
    QAction* chosen = menu.exec(g->mapToGlobal(lastpress_));
    if (!chosen) return;
    g->setcell(row, column, chosen->data().toString());
    if (g->dirtycols.indexOf(column, 1) < 0) g->dirtycols.append(column);
    g->recordwasedited = true;
    g->update();
    // The chosen value is written at once, with any other edit of the row.
    if (updaterecord(row)) {
        g->recordwasedited = false;
        g->dirtycols.redim(0);
    }
}

void ContentGridEditing::hidecolumnmenu(int column) {
    listboxcanvasClass* g = grid();
    QMenu menu(g);
    QAction* hide = menu.addAction(QStringLiteral("Hide Column"));
    if (menu.exec(g->mapToGlobal(lastpress_)) != hide) return;
    if (!g->myfieldschema) throw NilObjectException("no field schema");
    mysqlFieldClass* field = g->myfieldschema->forColumn(column);
    if (!field) throw OutOfBoundsException("no field for the column");
    field->hide = true;
    g->update();
}

// ---- Drag ------------------------------------------------------------------------------------------

void ContentGridEditing::Contentlistbox_MouseDrag(int x, int y) {
    guarded(QStringLiteral("contentlistboxmousedrag"), [&] {
        listboxcanvasClass* g = grid();
        if (g->oncolumndivider) {
            resizing_ = true;
            ColumnClass& record = g->columnrecord(g->resizecolumn);
            record.widthactual = resizedwidth(record.widthactual, x - w_.startx);
            g->update();
            w_.startx = x;
            return;
        }
        if (g->oncolumnheader) {
            if (Ticks() - ContentPage::in(w_).mousedownclicks() <= 20) return;
            g->reorderingacol = true;
            g->reordercolumn = g->resizecolumn;
            g->reordercoldelta = x - w_.startx;
            const ColumnHit hit = columnunder(*g, x);
            if (hit.column >= 0) g->reordercollandloc = hit.column;
            g->setCursor(Qt::ClosedHandCursor);
            g->update();
            return;
        }
        if (g->DRAGGINGTOSELECT) dragselect(x, y);
    }, &w_);
}

void ContentGridEditing::dragselect(int x, int y) {
    listboxcanvasClass* g = grid();
    lastdrag_ = {x, y};
    if (!(std::abs(x - w_.startx) > 5 && std::abs(y - w_.starty) > 5 && Ticks() - ContentPage::in(w_).mousedownclicks() > 20)) return;
    g->justdragged = true;
    // The block's far corner stays on the grid's rows, so its readers never meet a row that
    // does not exist.
    const int n = g->listcount();
    g->draggedtorow = n > 0 ? std::clamp(rowunder(*g, y), 0, n - 1) : -1;
    const ColumnHit hit = columnunder(*g, x);
    if (hit.column >= 0) g->draggedtocolumn = hit.column;
    const AutoscrollStep step = autoscrollstep(y, g->height(), g->defaultrowheight, g->scrollposition, n);
    if (step.outside) {
        // Near the grid the rows move at most five steps a second.
        const qint64 now = Ticks();
        if ((!step.near || now - lastpacedstep_ >= 12) && step.rows != 0 && ContentPage::in(w_).ScrollBar1())
            ContentPage::in(w_).ScrollBar1()->setValue(ContentPage::in(w_).ScrollBar1()->value() + step.rows);
        if (step.near) lastpacedstep_ = now;
        // The pointer resting outside the grid keeps the rows moving.
        if (dragging_ && !autoscroll_.isActive()) autoscroll_.start();
    } else {
        autoscroll_.stop();
    }
    g->update();
}

void ContentGridEditing::autoscrolltick() {
    if (!dragging_ || !(QGuiApplication::mouseButtons() & Qt::LeftButton)) {
        autoscroll_.stop();
        return;
    }
    guarded(QStringLiteral("contentlistboxmousedrag"), [&] { dragselect(lastdrag_.x(), lastdrag_.y()); }, &w_);
}

void ContentGridEditing::Contentlistbox_MouseMove(int x, int y) {
    listboxcanvasClass* g = grid();
    if (y >= kHeadingBand) {
        g->unsetCursor();
        return;
    }
    if (g->column.empty() || g->scrollpositionX < 0) return;
    // Over a divider the pointer shows that the column can be resized.
    if (headingunder(*g, x).kind == HeadingHit::Divider) g->setCursor(Qt::SplitHCursor);
    else g->unsetCursor();
}

// ---- Release ---------------------------------------------------------------------------------------

void ContentGridEditing::Contentlistbox_MouseUp(int x, int y) {
    autoscroll_.stop();
    dragging_ = false;
    guarded(QStringLiteral("tablebrowsermouseup"), [&] {
        listboxcanvasClass* g = grid();
        if (w_.starty <= kHeadingBand) {
            // Only a press on a heading sorts; the end of a divider drag never does.
            if (g->oncolumnheader && std::abs(w_.verystartx - x) < 3) headingclick();
            else if (g->reorderingacol) endcolumnmove();
        } else if (isdoubleclick(Ticks(), g->startclick, g->dclickx, g->dclicky, x, y)) {
            doubleclick();
        } else if (!singleclick(x, y)) {
            return;
        }
        commonend();
    }, &w_);
}

void ContentGridEditing::commonend() {
    listboxcanvasClass* g = grid();
    resizing_ = false;
    g->reorderingacol = false;
    g->oncolumnheader = false;
    g->oncolumndivider = false;
    g->unsetCursor();
}

void ContentGridEditing::headingclick() {
    listboxcanvasClass* g = grid();
    // A sort moves the rows; an edit still pending would not know its row any more.
    if (!commitpendingrow()) return;
    showbusy(true);
    g->reorderingacol = false;
    const int c = g->resizecolumn;
    if (!g->myfieldschema) throw NilObjectException("no field schema");
    const mysqlFieldClass* field = g->myfieldschema->forColumn(c);
    if (!field) throw OutOfBoundsException("no field for the column");
    const RowPlaces places = rememberplaces();
    if (c == g->lastsortcolumn) {
        if (g->lastsortdirection.compare(QLatin1StringView("A"), Qt::CaseInsensitive) == 0) {
            g->lastsortdirection = QStringLiteral("D");
            g->sortRecordsetDesc(c, field->isnumeric);
        } else {
            g->lastsortdirection = QStringLiteral("A");
            g->sortRecordsetAsc(c, field->isnumeric);
        }
    } else {
        g->lastsortcolumn = c;
        g->lastsortdirection = QStringLiteral("A");
        g->sortRecordsetAsc(c, field->isnumeric);
    }
    // The entered row, the current row and the selection stay with their rows.
    restoreplaces(places);
    showbusy(false);
}

void ContentGridEditing::endcolumnmove() {
    listboxcanvasClass* g = grid();
    g->reorderingacol = false;
    if (g->reordercollandloc < 0) return;
    const int from = g->reordercolumn;
    const int to = g->reordercollandloc;
    if (!g->reorderthecellarray(from, to)) return;
    if (from == to) return;
    columnmoved(from, to);
}

void ContentGridEditing::columnmoved(int from, int to) {
    listboxcanvasClass* g = grid();
    QStringList columns;
    for (int k : keyColumns(ContentPage::in(w_).contentprimcolumn())) columns << QString::number(listboxcanvasData::movedcolumnnumber(k, from, to));
    ContentPage& page = ContentPage::in(w_);
    if (!page.contentprimcolumn().isEmpty()) page.setcontentprimkey(page.contentprimkeyname(), columns.join(QLatin1Char(',')));
    // A pending edit keeps its cells: the grid moves dirtycols with them, and the entered cell
    // and the row's copy follow too.
    if (g->editcolumn >= 0) g->editcolumn = listboxcanvasData::movedcolumnnumber(g->editcolumn, from, to);
    movereversioncolumn(reversion_, from, to);
    ContentPage::in(w_).setcontentlistboxwasreordered(true);
    g->lastsortcolumn = -1;
}

void ContentGridEditing::doubleclick() {
    listboxcanvasClass* g = grid();
    if (g->editrow == -1 || g->editcolumn == -1) return;
    // The summary row is no row of the table.
    if (g->issummaryrow(g->editrow)) return;
    const QString text = g->cell(g->editrow, g->editcolumn);
    const int width = g->columnrecord(g->editcolumn).widthactual;
    const mysqlFieldClass* field = g->myfieldschema ? g->myfieldschema->forColumn(g->editcolumn) : nullptr;
    if (editsinplace(text, width, field ? field->type : QString())) {
        g->editcell(g->editrow, g->editcolumn);
        editfield()->setUseFocusRing(false);
        return;
    }
    capturekeys(g->editrow);
    Module1::pwindow = &w_;
    if (openCellValueWindow) {
        openCellValueWindow();
    } else if (!text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r'))) {
        g->editcell(g->editrow, g->editcolumn);
        editfield()->setUseFocusRing(false);
    } else {
        Beep();
    }
}

bool ContentGridEditing::singleclick(int x, int y) {
    listboxcanvasClass* g = grid();
    const int r = rowunder(*g, y);
    if (r > g->listcount() - 1) {
        g->listindex = -1;
        clearfocus();
        return false;
    }
    g->setFocus(Qt::MouseFocusReason);
    g->startclick = qint32(Ticks());
    g->dclickx = x;
    g->dclicky = y;
    if (!g->justdragged) {
        clearfocus();
        g->setFocus(Qt::MouseFocusReason);
        g->listindex = g->editrow;
    }
    return true;
}

} // namespace varo
