// The structure page's table list (choosing, renaming in place, refreshing), its engine popup and
// the two header buttons that show the CREATE statement and the reserved words.
#include "structure/ui/structurepage.h"

#include "app/prefsmodule.h"
#include "app/ui/module1.h"
#include "app/ui/resources.h"
#include "cellviewer/ui/tableviewereditor1.h"
#include "controls/ui/footerbarcanvas.h"
#include "controls/ui/popuplistbox.h"
#include "controls/ui/framecontrols.h"
#include "mainwindow/ui/tablebrowser.h"
#include "platform/ui/messagebox.h"
#include "structure/reservedwords.h"
#include "structure/tablecommands.h"
#include "structure/ui/createindexmodal.h"
#include "structure/ui/enumeditor.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

namespace varo {

namespace {

// The table list's name editor: Return or leaving it ends the edit with the typed name, Escape
// without it.
class TableNameEditor : public QLineEdit {
public:
    explicit TableNameEditor(QWidget* parent) : QLineEdit(parent) {}
    std::function<void(bool commit)> ended;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Escape) {
            end(false);
            return;
        }
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            end(true);
            return;
        }
        QLineEdit::keyPressEvent(event);
    }
    void focusOutEvent(QFocusEvent* event) override {
        QLineEdit::focusOutEvent(event);
        end(true);
    }

private:
    void end(bool commit) {
        if (!isVisible() || !ended) return;
        ended(commit);
    }
};

// The two header buttons draw the picture of their state; both show their inactive look while the
// window is, and their normal one again when it becomes active.
class ActivationRepaint : public QObject {
public:
    ActivationRepaint(QObject* parent, QList<QWidget*> widgets) : QObject(parent), widgets_(std::move(widgets)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate)
            for (QWidget* w : widgets_) w->update();
        return QObject::eventFilter(watched, event);
    }

private:
    QList<QWidget*> widgets_;
};

void bindHeaderButton(ButtonCanvas* button, const TableBrowser& window, const QImage* normal, const QImage* down,
                      const QImage* inactive, std::function<void()> command) {
    // The pictures are drawn by state, so the backdrop made with the button stays out of the way.
    button->Backdrop = QImage();
    const TableBrowser* w = &window;
    button->Paint = [button, w, normal, down, inactive](QPainter& g) {
        const QImage* picture = w->iaminactive ? inactive : button->isPressed() ? down : normal;
        if (picture && !picture->isNull()) g.drawImage(0, 0, *picture);
    };
    button->MouseDown = [button](int, int) {
        button->setPressed(true);
        return true;
    };
    // The command runs wherever the pointer is released.
    button->MouseUp = [button, command](int, int) {
        command();
        button->setPressed(false);
    };
}

} // namespace

qint32 StructurePage::counttables() const {
    qint32 count = 0;
    for (int row = 0; row < ListBox3_->ListCount(); ++row)
        if (ListBox3_->Selected(row)) ++count;
    return count;
}

void StructurePage::ListBox3_Change() {
    const int row = ListBox3_->ListIndex();
    if (row < 0) return;
    if (counttables() > 1) {
        emptyStructure();
        Canvas17_->setEnabled(false);
        Canvas17_->update();
        return;
    }
    if (row > 1) {
        Canvas17_->setEnabled(true);
        Canvas17_->update();
        showtable(ListBox3_->Cell(row, 1));
    }
}

bool StructurePage::selectTableRow(const QString& table) {
    int found = -1;
    // The table of exactly that name, else one that differs in letter case alone.
    for (int row = 2; row < ListBox3_->ListCount() && found < 0; ++row)
        if (ListBox3_->Cell(row, 1) == table) found = row;
    for (int row = 2; row < ListBox3_->ListCount() && found < 0; ++row)
        if (ListBox3_->Cell(row, 1).compare(table, Qt::CaseInsensitive) == 0) found = row;
    if (found < 0) return false;
    ListBox3_->clearSelection();
    ListBox3_->setCurrentCell(found, 1);
    ListBox3_->selectRow(found);
    return true;
}

void StructurePage::ListBox3_DoubleClick() {
    // An edit of the shown table's field goes to the server while the table has its old name.
    commitFieldEdits();
    const int row = ListBox3_->ListIndex();
    // Only a table's name can be edited: not the caption, not the space below the last row.
    if (row < 2 || counttables() != 1) return;
    QLineEdit* editor = tablenameeditor_;
    const QRect cell = ListBox3_->visualRect(ListBox3_->model()->index(row, 1));
    editor->setGeometry(cell);
    editor->setProperty("row", row);
    editor->setText(ListBox3_->Cell(row, 1));
    talbleslistboxoldtablename_ = editor->text();
    editor->show();
    editor->setFocus();
    editor->setSelection(0, int(editor->text().size()));
}

void StructurePage::ListBox3_CellLostFocus(bool commit) {
    QLineEdit* editor = tablenameeditor_;
    if (!editor->isVisible()) return;
    editor->hide();
    const QString typed = editor->text();
    const QString old = talbleslistboxoldtablename_;
    // A change of letter case alone is a new name too: the server keeps tables apart by case.
    if (!commit || typed == old || !w_.mysqldb) return;
    const Outcome renamed = w_.mysqldb->run(QByteArrayView(renameTableStatement(old, typed)));
    if (!renamed) {
        // The row keeps the name the table still has.
        MsgBox(renamed.errorText, &w_);
        return;
    }
    playDing(false);
    // The shown table is the same table under its new name, so a field waiting for it stays.
    if (shownTable_ == old) shownTable_ = typed;
    // Every page lists the table under its new name.
    w_.propagatetablenames();
    if (!selectTableRow(typed)) showtable(typed);
}

void StructurePage::Canvas16_action() {
    // A new field typed but not sent keeps its table shown, so the field outlives the refresh.
    const QString waitingFor = structaddingrow() ? shownTable_ : QString();
    if (waitingFor.isEmpty()) emptyStructure();
    else commitFieldEdits();
    if (w_.mysqldb) w_.propagatetablenames();
    if (!waitingFor.isEmpty() && !selectTableRow(waitingFor)) emptyStructure();
}

void StructurePage::TableTypePopup_ReceivedPopupSelection(const QString& engine) {
    if (tableisbeingloaded()) return;
    // The first selected table; a caption row names none.
    QString table;
    for (int row = 2; row < ListBox3_->ListCount() && table.isEmpty(); ++row)
        if (ListBox3_->Selected(row)) table = ListBox3_->Cell(row, 1);
    if (table.isEmpty() || !w_.mysqldb) return;
    const Outcome changed = w_.mysqldb->run(QByteArrayView(engineStatement(table, engine)));
    if (!changed) {
        MsgBox(changed.errorText, &w_);
        return;
    }
    playDing(Prefsmodule.dontding);
    // The popup names the engine the table now has.
    FooterBarCanvas* popup = TableTypePopup_;
    const qsizetype index = popup->popuplist.indexOf(engine);
    if (index >= 0) popup->listindex = qint32(index);
    popup->text = engine;
    popup->update();
}

void StructurePage::Canvas35_MouseUp() {
    const QString table = selectedTable();
    if (table.isEmpty() || !w_.mysqldb) return;
    Outcome failure;
    const std::optional<QString> text = createTableText(*w_.mysqldb, table, &failure);
    if (!text) {
        if (!failure.ok && !failure.errorText.isEmpty()) MsgBox(failure.errorText, &w_);
        return;
    }
    tableviewereditor1* viewer = tableviewereditor1::openReadOnly(w_, *text);
    viewer->PushButton3->hide();
    viewer->PushButton4->hide();
    viewer->resetwindowheight();
}

void StructurePage::Canvas49_MouseUp() {
    tableviewereditor1* viewer = tableviewereditor1::openReadOnly(w_, reservedWordsText());
    viewer->PushButton3->hide();
    viewer->PushButton4->hide();
    viewer->StaticText1->setText(kReservedWordsNote);
    viewer->StaticText1->show();
    viewer->resetwindowheight();
}

void StructurePage::bindTableCommands() {
    ListBox3_->Change = [this] { ListBox3_Change(); };
    ListBox3_->DoubleClick = [this] { ListBox3_DoubleClick(); };
    auto* editor = new TableNameEditor(ListBox3_->viewport());
    editor->setObjectName(QStringLiteral("tablenameeditor"));
    editor->setFont(ListBox3_->font());
    editor->hide();
    editor->ended = [this](bool commit) { ListBox3_CellLostFocus(commit); };
    tablenameeditor_ = editor;

    // The table buttons form one group, the duplicate button its left end.
    Canvas17_->isleftend = true;
    connect(Canvas16_, &FooterBarCanvas::Action, this, [this] { Canvas16_action(); });
    connect(TableTypePopup_, &FooterBarCanvas::ReceivedPopupSelection, this,
            [this](const QString& engine) { TableTypePopup_ReceivedPopupSelection(engine); });
    connect(Canvas25_, &FooterBarCanvas::Action, this, [this] { Canvas25_action(); });
    connect(Canvas24_, &FooterBarCanvas::Action, this, [this] { Canvas24_action(); });
    connect(Canvas17_, &FooterBarCanvas::Action, this, [this] { Canvas17_action(); });
    connect(Canvas18_, &FooterBarCanvas::Action, this, [this] { Canvas18_action(); });
    connect(Canvas19_, &FooterBarCanvas::Action, this, [this] { Canvas19_action(); });

    bindHeaderButton(Canvas35_, w_, showcreatetable(), showcreatetabledown(), showcreatetableinactive(),
                     [this] { Canvas35_MouseUp(); });
    bindHeaderButton(Canvas49_, w_, reservedwords(), reservedwordsdown(), reservedwordsinactive(),
                     [this] { Canvas49_MouseUp(); });
    w_.installEventFilter(new ActivationRepaint(this, {Canvas35_, Canvas49_}));

    // The dialogs of the field list.
    openEnumEditor = [this](int, int) { EnumEditor::openfor(w_); };
    openCreateIndex = [this](const QString& field) {
        // The waiting new field is the list's last row: Create adds it with its key.
        const int last = ListBox4_->ListCount() - 1;
        const bool waiting = structaddingrow() && last >= 0 && ListBox4_->Cell(last, 0) == field;
        return createindexmodal::openfor(w_, field, waiting);
    };
}

} // namespace varo
