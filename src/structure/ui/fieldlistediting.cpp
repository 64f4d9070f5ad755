// The structure page's field list: the field commands of its footer (add, duplicate, delete,
// reorder), and the in-place editing of its cells (the edit cell, the popup cells, the keys and
// clicks that move between them), each change sent as the ALTER TABLE its row now asks for.
#include "structure/ui/structurepage.h"

#include "app/prefsmodule.h"
#include "app/ui/module1.h"
#include "app/ui/resources.h"
#include "controls/ui/crossplatpopupwindow.h"
#include "controls/ui/footerbarcanvas.h"
#include "controls/ui/generalapprovalmodal.h"
#include "controls/ui/popuplistbox.h"
#include "mainwindow/ui/tablebrowser.h"
#include "platform/ui/messagebox.h"

#include <QComboBox>
#include <QLabel>

namespace varo {

// ---- Field commands -------------------------------------------------------------------------

void StructurePage::holdRow(int row) {
    popuplistbox* list = ListBox4_;
    holdRow_ = row;
    QTimer::singleShot(0, this, [this] { holdRow_ = -1; });
    list->setListIndex(row);
    list->editrow = row;
}

bool StructurePage::commitPending() {
    popuplistbox* list = ListBox4_;
    if (structaddingrow_) {
        addcolumntotable(false);
        markContentStale();
        return !structaddingrow_;
    }
    if (!list->recordwasedited) return true;
    const int row = list->editrow;
    const TableField* field = loadedField(row);
    if (!field) {
        list->recordwasedited = false;
        return true;
    }
    const std::optional<QString> definition = definitionOrRefuse(row, DefinitionKind::Change);
    if (!definition) return false;
    const QString sql = changeFieldStatement(shownTable_, field->name, list->Cell(row, fieldcolumn::Field), *definition);
    if (!execute(sql.toUtf8(), true)) {
        // The edit stays in its row, pending, for the user to mend; the table is as it was.
        holdRow(row);
        return false;
    }
    playDing(Prefsmodule.dontding);
    markContentStale();
    list->recordwasedited = false;
    reloadKeepingPlace();
    return true;
}

void StructurePage::ListBox4_Change() {
    popuplistbox* list = ListBox4_;
    if (holdRow_ >= 0) {
        if (list->ListIndex() != holdRow_) list->setListIndex(holdRow_);
        list->editrow = holdRow_;
        return;
    }
    hidetherpeditcell();
    const int selected = list->ListIndex();
    if (list->editrow != -1 && list->editrow != selected && !tableisbeingloaded_ && !commitPending()) return;
    list->editrow = list->ListIndex();
    markContentStale();
}

void StructurePage::addcolumntotable(bool addprimarykey) {
    popuplistbox* list = ListBox4_;
    const int row = list->ListCount() - 1;
    if (row < 0 || shownTable_.isEmpty()) return;
    const std::optional<QString> definition = definitionOrRefuse(row, DefinitionKind::Add, addprimarykey);
    if (!definition) return;
    const QString sql = addFieldStatement(shownTable_, list->Cell(row, fieldcolumn::Field), *definition);
    if (!execute(sql.toUtf8(), true)) {
        // The new field keeps waiting as typed, for the user to mend or delete.
        holdRow(row);
        return;
    }
    playDing(Prefsmodule.dontding);
    structaddingrow_ = false;
    duplicateSource_.reset();
    list->recordwasedited = false;
    reloadKeepingPlace();
    markContentStale();
}

void StructurePage::AddfieldButton_Action() {
    popuplistbox* list = ListBox4_;
    if (shownTable_.isEmpty()) return;
    if (structaddingrow_) {
        if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
        addcolumntotable(false);
        markContentStale();
        // A waiting field the server refused stays the one new row.
        if (structaddingrow_) return;
    }
    const QString name = newFieldName(fieldNames());
    list->AddRow({name, QStringLiteral("int"), QStringLiteral("11"), QString(), QString(), QString(), QStringLiteral("NO"),
                  QString(), QStringLiteral("0"), QStringLiteral("None")});
    const int row = list->ListCount() - 1;
    list->scrollToBottom();
    useeditcell(row, fieldcolumn::Field);
    list->editrow = row;
    list->editcol = fieldcolumn::Field;
    structaddingrow_ = true;
}

void StructurePage::DupFieldButton_Action() {
    popuplistbox* list = ListBox4_;
    const int source = list->ListIndex();
    if (structaddingrow_ && source >= 0) {
        // Only one new field waits at a time: the one typed goes first, as for the add button,
        // and the selected field is copied from the list as it is reloaded (the added field is
        // the last row still, the others keep their places).
        if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
        addcolumntotable(false);
        markContentStale();
        if (structaddingrow_) return;
    }
    tableisbeingloaded_ = true;
    guarded(QStringLiteral("duplicaterow"), [&] {
        if (source < 0 || source >= list->ListCount()) return;
        QStringList cells;
        for (int c = 0; c < fieldcolumn::Count; ++c) cells << list->Cell(source, c);
        // The names of the list's rows and those the server has, whatever was typed over them.
        QStringList taken;
        for (int r = 0; r < list->ListCount(); ++r) taken << list->Cell(r, fieldcolumn::Field);
        for (const TableField& f : structure_.fields) taken << f.name;
        cells[fieldcolumn::Field] = duplicateFieldName(cells.at(fieldcolumn::Field), taken);
        // The copy is measured against its source as the server has it, so it keeps what the
        // list does not show (comment, character set, ...).
        if (const TableField* f = loadedField(source)) duplicateSource_ = *f;
        else duplicateSource_.reset();
        list->AddRow(cells);
        const int row = list->ListCount() - 1;
        list->scrollToBottom();
        useeditcell(row, fieldcolumn::Field);
        list->editrow = row;
        structaddingrow_ = true;
    }, &w_);
    tableisbeingloaded_ = false;
}

void StructurePage::DeleteFieldButton_Action() {
    popuplistbox* list = ListBox4_;
    const int row = list->ListIndex();
    if (row < 0) return;
    // The field goes by the name the server knows it by, whatever was typed over its cell.
    const TableField* field = loadedField(row);
    const QString name = field ? field->name : list->Cell(row, fieldcolumn::Field);
    Module1::pwindow = &w_;
    GeneralApprovalModal* question = GeneralApprovalModal::instance();
    question->StaticText1()->setTextFormat(Qt::PlainText);
    question->StaticText1()->setText(QStringLiteral("Permanently remove the field: ") + name + u'?');
    Module1::placedialog(question, &w_);
    question->exec();
    if (!Module1::modalresponse) return;
    Module1::modalresponse = false;
    if (!field) {
        // A new field the table does not have yet: only its row goes.
        if (row == list->ListCount() - 1) structaddingrow_ = false;
        list->RemoveRow(row);
        list->editrow = -1;
        return;
    }
    if (!execute(dropFieldStatement(shownTable_, name).toUtf8(), true)) return;
    // What was typed over the dropped field's cells has nowhere to go.
    list->recordwasedited = false;
    playDing(Prefsmodule.dontding);
    reloadKeepingPlace();
}

bool StructurePage::ListBox4_DragReorderRows(int position) {
    popuplistbox* list = ListBox4_;
    if (structaddingrow_) {
        // The waiting field goes to the server first, as leaving its row sends it.
        addcolumntotable(false);
        return true;
    }
    const int row = list->editrow;
    const TableField* field = loadedField(row);
    if (!field) return true;
    const qsizetype loaded = structure_.fields.size();
    position = std::clamp<int>(position, 0, int(loaded));
    // Dropped on its own place: nothing moves.
    if (position == row || position == row + 1) return true;
    const std::optional<QString> definition = definitionOrRefuse(row, DefinitionKind::Move);
    if (!definition) return false;
    const QString after = position == 0 ? QString() : structure_.fields.at(position - 1).name;
    if (!execute(moveFieldStatement(shownTable_, field->name, *definition, after).toUtf8(), true)) return true;
    playDing(Prefsmodule.dontding);
    list->recordwasedited = false;
    reloadKeepingPlace();
    return true;
}

void StructurePage::Canvas12_action() {
    if (ListBox3_->ListIndex() < 0) {
        MsgBox(QStringLiteral("Please select a table."), &w_);
        return;
    }
    showtable(selectedTable());
}

// ---- The field list's in-place editing ------------------------------------------------------

void StructurePage::bindFieldList() {
    popuplistbox* list = ListBox4_;
    connect(list, &popuplistbox::Open, this, [list, this] {
        list->setColumnAlignment(fieldcolumn::Length, Qt::AlignHCenter);
        list->setColumnAlignment(fieldcolumn::Key, Qt::AlignHCenter);
        list->setColumnAlignment(fieldcolumn::Default, Qt::AlignHCenter);
        list->editrow = -1;
        list->editcol = -1;
        list->myparentwindow = &w_;
        list->windowinactive = w_.inactiveflag();
    });
    connect(list, &popuplistbox::CellClick, this, &StructurePage::ListBox4_CellClick);
    connect(list, &popuplistbox::popupchanged, this, &StructurePage::ListBox4_popupchanged);
    connect(list, &popuplistbox::checkboxchanged, this, [list] { list->recordwasedited = true; });
    connect(list, &popuplistbox::MovedToEditableCell, this, &StructurePage::ListBox4_MovedToEditableCell);
    connect(list, &QAbstractItemView::doubleClicked, this, [this] { ListBox4_DoubleClick(); });
    connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { ListBox4_Change(); });
    list->viewport()->installEventFilter(this);
    dropLine_ = new QWidget(list->viewport());
    dropLine_->setAutoFillBackground(true);
    dropLine_->setAttribute(Qt::WA_TransparentForMouseEvents);
    {
        QPalette p = dropLine_->palette();
        p.setColor(QPalette::Window, QColor(0x38, 0x75, 0xD7));
        dropLine_->setPalette(p);
    }
    dropLine_->hide();

    rpeditcell1_->parentlistbox = list;
    rpeditcell1_->installEventFilter(this);
    connect(PopupMenu9_, &QComboBox::currentIndexChanged, this, [this] { PopupMenu9_Change(); });
    // Choosing a default must leave the keyboard with the edit cell it fills.
    PopupMenu9_->setFocusPolicy(Qt::NoFocus);

    connect(AddfieldButton_, &FooterBarCanvas::Action, this, &StructurePage::AddfieldButton_Action);
    connect(DupFieldButton_, &FooterBarCanvas::Action, this, &StructurePage::DupFieldButton_Action);
    connect(DeleteFieldButton_, &FooterBarCanvas::Action, this, &StructurePage::DeleteFieldButton_Action);
}

bool StructurePage::eventFilter(QObject* watched, QEvent* event) {
    popuplistbox* list = ListBox4_;
    if (watched == rpeditcell1_ && event->type() == QEvent::FocusOut) {
        // A menu or popup opened over the edit cell does not end its editing.
        if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) rpeditcell1_LostFocus();
        return false;
    }
    if (watched != list->viewport()) return QObject::eventFilter(watched, event);
    auto gapAt = [list](int y) {
        const int row = list->rowAt(y);
        if (row < 0) return y < 0 ? 0 : list->ListCount();
        return y < list->rowViewportPosition(row) + list->rowHeight(row) / 2 ? row : row + 1;
    };
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton) break;
        const QPoint at = mouse->position().toPoint();
        const int row = list->rowAt(at.y());
        ListBox4_MouseDown(at.x(), at.y());
        dragRow_ = row;
        dragFrom_ = at;
        dragging_ = false;
        break;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (dragRow_ < 0 || !(mouse->buttons() & Qt::LeftButton)) break;
        const QPoint at = mouse->position().toPoint();
        if (!dragging_ && (at - dragFrom_).manhattanLength() < QApplication::startDragDistance()) break;
        dragging_ = true;
        const int gap = gapAt(at.y());
        const int y = gap < list->ListCount() ? list->rowViewportPosition(gap)
                                               : list->rowViewportPosition(list->ListCount() - 1) + list->rowHeight(0);
        dropLine_->setGeometry(0, std::max(0, y - 1), list->viewport()->width(), 2);
        dropLine_->show();
        dropLine_->raise();
        return true;  // the selection stays on the dragged row
    }
    case QEvent::MouseButtonRelease: {
        const bool dropped = dragging_;
        const int y = static_cast<QMouseEvent*>(event)->position().toPoint().y();
        dragging_ = false;
        dragRow_ = -1;
        dropLine_->hide();
        if (!dropped) break;
        (void)ListBox4_DragReorderRows(gapAt(y));
        break;  // the list ends its press as after any other
    }
    default: break;
    }
    return QObject::eventFilter(watched, event);
}

bool StructurePage::ListBox4_MouseDown(int, int y) {
    popuplistbox* list = ListBox4_;
    // A press below the last row ends the editing of a cell and closes the value list.
    const int lastBottom = list->ListCount() == 0 ? 0
                                                  : list->rowViewportPosition(list->ListCount() - 1) + list->rowHeight(0);
    if (y > lastBottom) {
        if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
        crossplatpopupwindow::closeall();
    }
    return false;
}

void StructurePage::ListBox4_CellClick(int row, int column) {
    popuplistbox* list = ListBox4_;
    // A click on the row that is selected while another one is being edited (a new field added
    // from there) leaves that row with no change of selection to say so: it is left here, or its
    // edit would wait unsent and this click would take its place.
    if (list->ListIndex() == row && list->editrow != row && list->editrow != -1 && holdRow_ < 0) ListBox4_Change();
    if (list->ListIndex() != row) list->setListIndex(row);
    if (holdRow_ >= 0) return;  // the row left was refused and stays
    if (!list->recordwasedited) list->oldfieldname = list->Cell(row, fieldcolumn::Field);
    list->editrow = row;
    list->editcol = column;
    hidetherpeditcell();
}

void StructurePage::ListBox4_DoubleClick() {
    popuplistbox* list = ListBox4_;
    const int row = list->editrow;
    const int column = list->editcol;
    if (row < 0 || row >= list->ListCount()) return;
    if (column == fieldcolumn::Field || column == fieldcolumn::Default) {
        useeditcell(row, column);
    } else if (column == fieldcolumn::Length) {
        if (list->Cell(row, fieldcolumn::Type).trimmed().compare(QLatin1StringView("enum"), Qt::CaseInsensitive) == 0 &&
            openEnumEditor) {
            Module1::pwindow = &w_;
            openEnumEditor(row, column);
        } else {
            useeditcell(row, column);
        }
    }
}

void StructurePage::useeditcell(int row, int column) {
    popuplistbox* list = ListBox4_;
    rpeditcell* editor = rpeditcell1_;
    PopupMenu9_->setVisible(column == fieldcolumn::Default && isDateOrTimeType(list->Cell(row, fieldcolumn::Type)));
    list->scrollTo(list->model()->index(row, column));
    const QRect cell = list->visualRect(list->model()->index(row, column));
    const QPoint corner = list->viewport()->mapTo(editor->parentWidget(), cell.topLeft());
    editor->setGeometry(corner.x() + 2, corner.y() + 2, std::max(0, cell.width() - 2), std::max(0, cell.height() - 2));
    editor->parentrow = row;
    editor->parentcolumn = column;
    editor->setText(list->Cell(row, column));
    editor->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    editor->selectAll();
    editor->show();
    editor->raise();
    editor->setFocus();
}

void StructurePage::hidetherpeditcell() {
    rpeditcell* editor = rpeditcell1_;
    // What is typed reaches the cell before the edit cell goes, whoever hides it.
    if (editor->isVisible() && editor->hasFocus()) rpeditcell1_LostFocus();
    hidingEditor_ = true;
    editor->setText(QString());
    editor->hide();
    editor->move(0, 0);
    hidingEditor_ = false;
    PopupMenu9_->hide();
    PopupMenu9_->setCurrentIndex(0);
}

void StructurePage::rpeditcell1_LostFocus() {
    if (hidingEditor_) return;
    popuplistbox* list = ListBox4_;
    rpeditcell* editor = rpeditcell1_;
    const int row = editor->parentrow;
    const int column = editor->parentcolumn;
    if (!editor->isVisible() || row < 0 || row >= list->ListCount()) return;
    // A change of letter case is a change: a field renamed from id to ID is renamed.
    if (editor->text() != list->Cell(row, column)) {
        list->setCell(row, column, editor->text());
        list->recordwasedited = true;
    }
}

void StructurePage::PopupMenu9_Change() {
    const QString item = PopupMenu9_->currentText();
    if (item.compare(QLatin1StringView("select default value"), Qt::CaseInsensitive) == 0 || item == QLatin1StringView("-"))
        return;
    rpeditcell1_->setText(item);
    rpeditcell1_->setCursorPosition(int(item.size()));
}

void StructurePage::ListBox4_MovedToEditableCell(int row, int column) {
    popuplistbox* list = ListBox4_;
    const int c = list->editcol;
    if (c == fieldcolumn::Field || c == fieldcolumn::Length || c == fieldcolumn::Default) useeditcell(list->editrow, c);
    else list->movetonextcell(row, column);
}

void StructurePage::ListBox4_popupchanged(int row, int column, const QString& value) {
    popuplistbox* list = ListBox4_;
    Module1::pwindow = &w_;
    if (column == fieldcolumn::Type && isDateOrTimeType(value)) {
        list->setCell(row, fieldcolumn::Null, QStringLiteral("YES"));
        list->setCell(row, fieldcolumn::Default, QStringLiteral("NULL"));
    } else if (column == fieldcolumn::Extra && value.compare(QLatin1StringView("auto_increment"), Qt::CaseInsensitive) == 0 &&
               openCreateIndex) {
        Module1::modalresponse = false;
        if (openCreateIndex(list->Cell(row, fieldcolumn::Field))) {
            list->setCell(row, fieldcolumn::Extra, value);
            list->setCell(row, fieldcolumn::Null, QStringLiteral("YES"));
            list->setCell(row, fieldcolumn::Default, QStringLiteral("NULL"));
        }
    }
    list->recordwasedited = true;
}

} // namespace varo
