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
#include <QPointer>
#include <QGuiApplication>
#include <QMenu>
#include <QScrollBar>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>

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
        } else if (y > kHeadingBand && y < (g->listcount() - g->data().scrollposition) * g->data().defaultrowheight + kHeadingBand &&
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
    const int r = rowunder(g->data(), y);
    const Qt::KeyboardModifiers keys = QGuiApplication::keyboardModifiers();
    if (keys & Qt::ShiftModifier) {
        if (editfield()->isVisible()) {
            Beep();
            return false;
        }
        // Without an entered row of the grid there is no anchor: the pressed row alone.
        const int anchor = g->editrow() >= 0 && g->editrow() < g->listcount() ? g->editrow() : r;
        clearselection(*g->change());
        selectrange(*g->change(), anchor, r);
        return false;
    }
    if (keys & (Qt::ControlModifier | Qt::MetaModifier)) {
        if (editfield()->isVisible()) {
            Beep();
            return false;
        }
        if (r <= g->data().selected.ubound() && g->data().selected(r)) unselectrow(*g->change(), r);
        else selectrow(*g->change(), r);
        return false;
    }

    g->change()->DRAGGINGTOSELECT = true;
    const bool leaving = r != g->editrow();
    // Leaving the entered row writes it back first; while that fails the row stays entered.
    if (leaving && !commitpendingrow()) {
        return false;
    }
    clearselection(*g->change());
    verystartx = x;
    startx = x;
    starty = y;
    g->change()->draggedtorow = -1;
    g->change()->draggedtocolumn = -1;
    g->change()->justdragged = false;
    if (leaving) {
        g->change()->dirtycols.redim(0);
        g->seteditrow(r);
        takecopy(r);
    }
    selectrow(*g->change(), r);
    capturekeys(r);
    dragging_ = true;

    const ColumnHit hit = columnunder(g->data(), x);
    if (hit.column >= 0) {
        g->seteditcolumn(hit.column);
        if (isEnumColumn(*g, hit.column)) {
            if (hit.right - 11 < x && x < hit.right) {
                lastpress_ = {x, y};
                enummenu(g->editrow(), g->editcolumn());
            }
        }
    }
    return true;
}

void ContentGridEditing::pressbelowrows() {
    listboxcanvasClass* g = grid();
    clearfocus();
    if (!commitpendingrow()) {
        return;
    }
    clearselection(*g->change());
    g->change()->dirtycols.redim(0);
    g->seteditrow(-1);
    g->seteditcolumn(-1);
    g->change()->draggedtorow = -1;
    g->change()->draggedtocolumn = -1;
    takecopy(-1);
    g->change()->justdragged = false;
}

bool ContentGridEditing::pressonheading(int x, int y) {
    listboxcanvasClass* g = grid();
    g->change()->reordercollandloc = -1;
    ContentPage::in(w_).setmousedownclicks(qint32(Ticks()));
    const HeadingHit hit = headingunder(g->data(), x);
    if (hit.kind == HeadingHit::Divider) {
        startx = x;
        starty = y;
        g->change()->oncolumndivider = true;
        g->change()->resizecolumn = hit.column;
        return true;
    }
    if (hit.kind == HeadingHit::Heading) {
        if (g->IsContextualClick()) {
            lastpress_ = {x, y};
            hidecolumnmenu(hit.column);
            return false;
        }
        verystartx = x;
        startx = x;
        starty = y;
        g->seteditcolumn(hit.column);
        g->change()->resizecolumn = hit.column;
        g->change()->oncolumnheader = true;
        return true;
    }
    return false;
}

void ContentGridEditing::enummenu(int row, int column) {
    listboxcanvasClass* g = grid();
    if (!g->data().myfieldschema) throw NilObjectException("no field schema");
    const mysqlFieldClass* field = g->data().myfieldschema->forColumn(column);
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
    if (g->data().dirtycols.indexOf(column, 1) < 0) g->change()->dirtycols.append(column);
    g->change()->recordwasedited = true;
    // The chosen value is written at once, with any other edit of the row.
    if (updaterecord(row)) {
        g->change()->recordwasedited = false;
        g->change()->dirtycols.redim(0);
    }
}

void ContentGridEditing::hidecolumnmenu(int column) {
    listboxcanvasClass* g = grid();
    QMenu menu(g);
    QAction* hide = menu.addAction(QStringLiteral("Hide Column"));
    if (menu.exec(g->mapToGlobal(lastpress_)) != hide) return;
    if (!g->data().myfieldschema) throw NilObjectException("no field schema");
    mysqlFieldClass* field = g->change()->myfieldschema->forColumn(column);
    if (!field) throw OutOfBoundsException("no field for the column");
    field->hide = true;
}

// ---- Drag ------------------------------------------------------------------------------------------

void ContentGridEditing::Contentlistbox_MouseDrag(int x, int y) {
    guarded(QStringLiteral("contentlistboxmousedrag"), [&] {
        listboxcanvasClass* g = grid();
        if (g->data().oncolumndivider) {
            resizing_ = true;
            const auto d = g->change();
            ColumnClass& record = d->columnrecord(d->resizecolumn);
            record.widthactual = resizedwidth(record.widthactual, x - startx);
            startx = x;
            return;
        }
        if (g->data().oncolumnheader) {
            if (Ticks() - ContentPage::in(w_).mousedownclicks() <= 20) return;
            g->change()->reorderingacol = true;
            g->change()->reordercolumn = g->data().resizecolumn;
            g->change()->reordercoldelta = x - startx;
            const ColumnHit hit = columnunder(g->data(), x);
            if (hit.column >= 0) g->change()->reordercollandloc = hit.column;
            g->setCursor(Qt::ClosedHandCursor);
            return;
        }
        if (g->data().DRAGGINGTOSELECT) dragselect(x, y);
    }, &w_);
}

void ContentGridEditing::dragselect(int x, int y) {
    listboxcanvasClass* g = grid();
    lastdrag_ = {x, y};
    if (!(std::abs(x - startx) > 5 && std::abs(y - starty) > 5 && Ticks() - ContentPage::in(w_).mousedownclicks() > 20)) return;
    g->change()->justdragged = true;
    // The block's far corner stays on the grid's rows, so its readers never meet a row that
    // does not exist.
    const int n = g->listcount();
    g->change()->draggedtorow = n > 0 ? std::clamp(rowunder(g->data(), y), 0, n - 1) : -1;
    const ColumnHit hit = columnunder(g->data(), x);
    if (hit.column >= 0) g->change()->draggedtocolumn = hit.column;
    const AutoscrollStep step = autoscrollstep(y, g->height(), g->data().defaultrowheight, g->data().scrollposition, n);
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
    if (g->data().column.empty() || g->data().scrollpositionX < 0) return;
    // Over a divider the pointer shows that the column can be resized.
    if (headingunder(g->data(), x).kind == HeadingHit::Divider) g->setCursor(Qt::SplitHCursor);
    else g->unsetCursor();
}

// ---- Release ---------------------------------------------------------------------------------------

void ContentGridEditing::Contentlistbox_MouseUp(int x, int y) {
    autoscroll_.stop();
    dragging_ = false;
    guarded(QStringLiteral("tablebrowsermouseup"), [&] {
        listboxcanvasClass* g = grid();
        if (starty <= kHeadingBand) {
            // Only a press on a heading sorts; the end of a divider drag never does.
            if (g->data().oncolumnheader && std::abs(verystartx - x) < 3) headingclick();
            else if (g->data().reorderingacol) endcolumnmove();
        } else if (isdoubleclick(Ticks(), g->data().startclick, g->data().dclickx, g->data().dclicky, x, y)) {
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
    g->change()->reorderingacol = false;
    g->change()->oncolumnheader = false;
    g->change()->oncolumndivider = false;
    g->unsetCursor();
}

void ContentGridEditing::headingclick() {
    listboxcanvasClass* g = grid();
    // One sort at a time: a click while the rows are being sorted is not taken.
    if (g->sorting()) return;
    // A sort moves the rows; an edit still pending would not know its row any more.
    if (!commitpendingrow()) return;
    g->change()->reorderingacol = false;
    const int c = g->data().resizecolumn;
    if (!g->data().myfieldschema) throw NilObjectException("no field schema");
    const mysqlFieldClass* field = g->data().myfieldschema->forColumn(c);
    if (!field) throw OutOfBoundsException("no field for the column");
    bool descending = false;
    if (c == g->data().lastsortcolumn) {
        descending = g->data().lastsortdirection.compare(QLatin1StringView("A"), Qt::CaseInsensitive) == 0;
        g->change()->lastsortdirection = descending ? QStringLiteral("D") : QStringLiteral("A");
    } else {
        g->change()->lastsortcolumn = c;
        g->change()->lastsortdirection = QStringLiteral("A");
    }
    showbusy(true);
    // The entered row, the current row and the selection stay with their rows: taken as they
    // are when the rows move (a long sort leaves the window in use meanwhile).
    // A sort whose order went stale moves no row, so there is nothing to restore.
    auto places = std::make_shared<std::optional<RowPlaces>>();
    const QPointer<ContentGridEditing> self(this);
    g->sortrows(c, field->isnumeric, descending, [self, places] { if (self) *places = self->rememberplaces(); },
                [self, places] {
                    if (!self) return;
                    if (*places) self->restoreplaces(**places);
                    self->showbusy(false);
                });
}

void ContentGridEditing::endcolumnmove() {
    listboxcanvasClass* g = grid();
    g->change()->reorderingacol = false;
    if (g->data().reordercollandloc < 0) return;
    const int from = g->data().reordercolumn;
    const int to = g->data().reordercollandloc;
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
    if (g->editcolumn() >= 0) g->seteditcolumn(listboxcanvasData::movedcolumnnumber(g->editcolumn(), from, to));
    movereversioncolumn(reversion_, from, to);
    ContentPage::in(w_).setcontentlistboxwasreordered(true);
    g->change()->lastsortcolumn = -1;
}

void ContentGridEditing::doubleclick() {
    listboxcanvasClass* g = grid();
    if (g->editrow() == -1 || g->editcolumn() == -1) return;
    // The summary row is no row of the table.
    if (g->issummaryrow(g->editrow())) return;
    const QString text = g->cell(g->editrow(), g->editcolumn());
    const int width = g->columnrecord(g->editcolumn()).widthactual;
    const mysqlFieldClass* field = g->data().myfieldschema ? g->data().myfieldschema->forColumn(g->editcolumn()) : nullptr;
    if (editsinplace(text, width, field ? field->type : QString())) {
        g->editcell(g->editrow(), g->editcolumn());
        editfield()->setUseFocusRing(false);
        return;
    }
    capturekeys(g->editrow());
    Module1::pwindow = &w_;
    if (openCellValueWindow) {
        openCellValueWindow();
    } else if (!text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r'))) {
        g->editcell(g->editrow(), g->editcolumn());
        editfield()->setUseFocusRing(false);
    } else {
        Beep();
    }
}

bool ContentGridEditing::singleclick(int x, int y) {
    listboxcanvasClass* g = grid();
    const int r = rowunder(g->data(), y);
    if (r > g->listcount() - 1) {
        g->setlistindex(-1);
        clearfocus();
        return false;
    }
    g->setFocus(Qt::MouseFocusReason);
    g->change()->startclick = qint32(Ticks());
    g->change()->dclickx = x;
    g->change()->dclicky = y;
    if (!g->data().justdragged) {
        clearfocus();
        g->setFocus(Qt::MouseFocusReason);
        g->setlistindex(g->editrow());
    }
    return true;
}

} // namespace varo
