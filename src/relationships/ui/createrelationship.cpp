/*
 * Runs the modal sheet in which one relationship is entered or changed. Opening fills the table
 * popups from the main window and, for an edit, the remaining controls from the selected list row;
 * after that a chosen table loads its fields, and a chosen field sets the key label beside it.
 * Okay gathers the controls into one set of column values and inserts or updates with it. The open
 * window is kept in openEditor from before its opening code runs until done. Editing keys and the
 * context menu go through the shared menu to the handlers at the end, which act on the description
 * while isfocus points to it.
 */
#include "relationships/ui/createrelationship.h"

#include "app/ui/module1.h"
#include "app/ui/resources.h"
#include "content/fieldschema.h"
#include "controls/ui/popuplistbox.h"
#include "mainwindow/ui/tablebrowser.h"
#include "platform/mysqlserver.h"
#include "platform/ui/messagebox.h"
#include "connection/connectionrules.h"
#include "relationships/relationshipstable.h"
#include "relationships/ui/relationshipspage.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextCursor>

namespace varo {

namespace {

// Becomes null by itself when the window is deleted by some other route than done, such as along
// with its parent.
QPointer<CreateRelationship> openEditor;

bool sameText(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Item data under this role is "primary" for a field of the primary key and unset for the others.
constexpr int kPrimaryRole = Qt::UserRole;

// Places w at rect (layout coordinates); size 0 keeps the system font.
template <typename W>
W* make(QWidget* parent, const char* name, QRect rect, int pixelSize) {
    auto* w = new W(parent);
    // The name is more than a label: isDescription recognises the description area by it.
    w->setObjectName(QLatin1String(name));
    w->setGeometry(rect);
    if (pixelSize > 0) {
        QFont f = QApplication::font();
        // Set in pixels, the unit of the layout's rectangles, so that a text of 11 keeps its
        // proportion to a row 20 high.
        f.setPixelSize(pixelSize);
        w->setFont(f);
    }
    return w;
}

QLabel* label(QWidget* parent, const char* name, QRect rect, int pixelSize, const QString& text) {
    auto* l = make<QLabel>(parent, name, rect, pixelSize);
    // Key marks copied from the list are shown here as well; as plain text, nothing in them is
    // read as markup.
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    return l;
}

} // namespace

// ---- The description area ---------------------------------------------------------------------

RelationshipDescription::RelationshipDescription(QWidget* parent) : QPlainTextEdit(parent) {}

void RelationshipDescription::contextMenuEvent(QContextMenuEvent* event) {
    // The editor draws no menu bar, so the Edit menu's five commands are offered here, Clear (which
    // has no key) among them; they are the shared items, so they do what the menu's would.
    TableBrowserMenu* menu = TableBrowserMenu::instance();
    menu->updateMenus();
    // Lives only for this call, as exec waits until the menu closes. addAction takes no ownership,
    // so the shared items outlast it, and a name the menu does not have is passed over.
    QMenu popup(this);
    for (const char* name : {"EditCut", "EditCopy", "EditPaste", "EditClear", "EditSelectAll"})
        if (QAction* item = menu->item(QLatin1String(name))) popup.addAction(item);
    popup.exec(event->globalPos());
}

void RelationshipDescription::keyPressEvent(QKeyEvent* event) {
    // matches follows the platform's own key bindings. Keys for other commands, such as Undo, give
    // null and get the editor's usual handling below.
    const char* item = event->matches(QKeySequence::Cut)         ? "EditCut"
                       : event->matches(QKeySequence::Copy)      ? "EditCopy"
                       : event->matches(QKeySequence::Paste)     ? "EditPaste"
                       : event->matches(QKeySequence::SelectAll) ? "EditSelectAll"
                                                                 : nullptr;
    if (item) {
        // Returning before the base class is called keeps the built-in command from running as
        // well; a paste would otherwise go in twice.
        TableBrowserMenu::instance()->choose(QLatin1String(item));
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void RelationshipDescription::focusInEvent(QFocusEvent* event) {
    QPlainTextEdit::focusInEvent(event);
    // Calling an empty std::function throws, hence the test; the area can be built without
    // callbacks.
    if (GotFocus) GotFocus();
}

void RelationshipDescription::focusOutEvent(QFocusEvent* event) {
    QPlainTextEdit::focusOutEvent(event);
    // A popup (the context menu) borrows the focus and hands it back: the Edit commands chosen
    // there are meant for this area.
    if (event->reason() == Qt::PopupFocusReason) return;
    // Any other loss, such as Tab moving on, ends the area's claim on the Edit commands.
    if (LostFocus) LostFocus();
}

// ---- The window -------------------------------------------------------------------------------

CreateRelationship* CreateRelationship::existing() { return openEditor.data(); }

CreateRelationship* CreateRelationship::instance() {
    if (openEditor) return openEditor;
    auto* editor = new CreateRelationship();
    // Set before Event_Open, so a reference made while the window is still opening finds this one
    // and builds no second. Module1::pwindow has to be set before instance is called: it gives
    // both the parent and, in Event_Open, the window served.
    openEditor = editor;
    editor->Event_Open();
    return editor;
}

// Without a main window the cast gives null and the dialog has no parent; Event_Open then leaves
// the popups empty and Okay reports that there is no connection.
CreateRelationship::CreateRelationship()
    // A sheet's frame: a title, and no box to close, minimise or zoom it; its buttons close it.
    : QDialog(qobject_cast<QWidget*>(Module1::pwindow.data()), Qt::Sheet | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("CreateRelationship"));
    setWindowTitle(QStringLiteral("Create Relationship"));
    setModal(true);
    content_ = new QWidget(this);
    content_->setObjectName(QStringLiteral("content"));
    content_->setGeometry(0, 0, kWidth, kHeight);
    // The controls sit at absolute positions with no layout to move them, so the size is fixed.
    setFixedSize(kWidth, kHeight);
    CreateControls();
    AddMenuHandlers();
}

void CreateRelationship::CreateControls() {
    // Everything is a child of the content area: positions count from its corner, and Qt deletes
    // the controls with the window. A control has to fit within 306 x 419; Okay, for one, ends at
    // 191 + 98 = 289 across and 379 + 20 = 399 down.
    QWidget* c = content_;
    // The To group first, as the keyboard visits it first.
    GroupBox2 = make<QGroupBox>(c, "GroupBox2", {9, 150, 284, 97}, 0);
    GroupBox2->setTitle(QStringLiteral("To:"));
    StaticText4 = label(c, "StaticText4", {18, 176, 80, 20}, 11, QStringLiteral("Table:"));
    PopupMenu4 = make<QComboBox>(c, "PopupMenu4", {110, 176, 168, 20}, 11);
    StaticText5 = label(c, "StaticText5", {18, 202, 80, 20}, 11, QStringLiteral("Field:"));
    PopupMenu5 = make<QComboBox>(c, "PopupMenu5", {110, 202, 168, 20}, 11);
    StaticText6 = label(c, "StaticText6", {18, 224, 87, 20}, 11, QStringLiteral("Is Primary Key:"));
    // This text is also the stored state: Okay derives isprimekey2 from it. It starts at "No"
    // because no field is chosen yet; StaticText11 does the same for isprimekey1.
    StaticText12 = label(c, "StaticText12", {110, 224, 80, 20}, 11, QStringLiteral("No"));

    GroupBox1 = make<QGroupBox>(c, "GroupBox1", {9, 41, 284, 97}, 0);
    GroupBox1->setTitle(QStringLiteral("From:"));
    StaticText1 = label(c, "StaticText1", {20, 67, 80, 20}, 11, QStringLiteral("Table:"));
    PopupMenu1 = make<QComboBox>(c, "PopupMenu1", {112, 67, 168, 20}, 11);
    StaticText2 = label(c, "StaticText2", {20, 93, 80, 20}, 11, QStringLiteral("Field:"));
    PopupMenu2 = make<QComboBox>(c, "PopupMenu2", {112, 93, 168, 20}, 11);
    StaticText3 = label(c, "StaticText3", {20, 115, 87, 20}, 11, QStringLiteral("Is Primary Key:"));
    StaticText11 = label(c, "StaticText11", {112, 115, 80, 20}, 11, QStringLiteral("No"));

    StaticText10 = label(c, "StaticText10", {67, 9, 170, 20}, 0, QStringLiteral("Record New Relationship"));
    StaticText10->setAlignment(Qt::AlignCenter);
    {
        QFont f = StaticText10->font();
        f.setUnderline(true);
        StaticText10->setFont(f);
    }

    PushButton1 = make<QPushButton>(c, "PushButton1", {191, 379, 98, 20}, 0);
    PushButton1->setText(QStringLiteral("Okay"));
    PushButton1->setDefault(true);
    PushButton2 = make<QPushButton>(c, "PushButton2", {88, 379, 90, 20}, 0);
    PushButton2->setText(QStringLiteral("Cancel"));
    // Cancel does not take over as default when it gets the focus, so Return there still presses
    // Okay; Space presses Cancel.
    PushButton2->setAutoDefault(false);

    GroupBox3 = make<QGroupBox>(c, "GroupBox3", {9, 260, 284, 107}, 0);
    GroupBox3->setTitle(QStringLiteral("Description:"));
    EditField1 = make<RelationshipDescription>(c, "EditField1", {21, 285, 262, 74}, 11);
    EditField1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    EditField1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab moves on to the next control instead of typing a tab character into the description.
    EditField1->setTabChangesFocus(true);

    // The group boxes are frames behind the controls they hold.
    GroupBox1->lower();
    GroupBox2->lower();
    GroupBox3->lower();

    // Each call puts its second control right after its first, so the calls run in the order of
    // the chain: To, From, the buttons, then the description.
    setTabOrder(PopupMenu4, PopupMenu5);
    setTabOrder(PopupMenu5, PopupMenu1);
    setTabOrder(PopupMenu1, PopupMenu2);
    setTabOrder(PopupMenu2, PushButton1);
    setTabOrder(PushButton1, PushButton2);
    setTabOrder(PushButton2, EditField1);

    // currentIndexChanged also fires when code changes the choice, not just the user. Code that
    // fills or sets a popup therefore blocks its signals, or these handlers would query the server
    // and overwrite key marks.
    connect(PopupMenu4, &QComboBox::currentIndexChanged, this, [this] { PopupMenu4_Change(); });
    connect(PopupMenu5, &QComboBox::currentIndexChanged, this, [this] { PopupMenu5_Change(); });
    connect(PopupMenu1, &QComboBox::currentIndexChanged, this, [this] { PopupMenu1_Change(); });
    connect(PopupMenu2, &QComboBox::currentIndexChanged, this, [this] { PopupMenu2_Change(); });
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
    connect(PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Action(); });
    // These two keep isfocus in step with the keyboard focus; the Edit handlers test it before
    // they touch the text.
    EditField1->GotFocus = [this] { isfocus = EditField1; };
    EditField1->LostFocus = [this] { isfocus = nullptr; };
}

void CreateRelationship::AddMenuHandlers() {
    // The names have to be those that the description's key handling and context menu ask the
    // shared menu for.
    MenuHandlers& menu = menuHandlers();
    menu.add(QStringLiteral("EditClear"), [this] { _EditClear_Action(); });
    menu.add(QStringLiteral("EditCopy"), [this] { _EditCopy_Action(); });
    menu.add(QStringLiteral("EditCut"), [this] { _EditCut_Action(); });
    menu.add(QStringLiteral("EditPaste"), [this] { _EditPaste_Action(); });
    menu.add(QStringLiteral("EditSelectAll"), [this] { _EditSelectAll_Action(); });
}

void CreateRelationship::keyPressEvent(QKeyEvent* event) {
    // Neither button is a cancel button: Escape presses nothing.
    if (event->key() == Qt::Key_Escape) {
        // QDialog answers Escape with reject, which would close the window; the event stops here
        // instead.
        event->accept();
        return;
    }
    // The rest is left to QDialog, where Return presses the default button.
    QDialog::keyPressEvent(event);
}

void CreateRelationship::done(int result) {
    // Closed is gone: the next reference builds a fresh editor, even before this one is deleted.
    if (openEditor == this) openEditor = nullptr;
    // Deletion comes later than closing, so an Edit command arriving in between must find no
    // description to act on.
    isfocus = nullptr;
    QDialog::done(result);
}

// ---- Opening ----------------------------------------------------------------------------------

void CreateRelationship::choose(QComboBox* popup, const QString& text) {
    // Silent, because the change handlers would reload the fields or replace the stored key mark
    // with a computed one.
    const QSignalBlocker quiet(popup);
    // Cleared first, so a text that is not among the items leaves nothing chosen rather than the
    // previous item.
    popup->setCurrentIndex(-1);
    for (int i = 0; i < popup->count(); ++i) {
        if (sameText(popup->itemText(i), text)) {
            popup->setCurrentIndex(i);
            return;
        }
    }
}

void CreateRelationship::Event_Open() {
    parentwindow = Module1::pwindowAs<TableBrowser>();
    if (!parentwindow) return;
    Module1::placedialog(this, parentwindow);
    // Comes before the choices below, as choose can only pick an item that is already in the
    // popup.
    loadtablenames();
    const RelationshipsPage* page = RelationshipsPage::of(*parentwindow);
    // Create mode ends here, with no table or field chosen and both key labels at "No".
    if (!page || !sameText(page->relationshiptask(), QStringLiteral("edit"))) return;
    // With no row selected every cell reads empty: the editor shows nothing and Okay writes
    // nothing, as no serial names a row.
    const popuplistbox* list = page->ListBox1();
    const int r = list->ListIndex();
    // The cell numbers are those of listCells: 0 to 2 fill the From side, 3 to 5 the To side, 6
    // the description.
    QString t = list->Cell(r, 0);
    choose(PopupMenu1, t);
    // Loaded by hand because choose keeps PopupMenu1_Change from running, and before the field is
    // chosen, since the field popup is still empty.
    if (!t.isEmpty()) loadfieldnames1(t);
    choose(PopupMenu2, list->Cell(r, 1));
    // Taken from the list as stored, not worked out from the field. A field that is no key has an
    // empty cell, so the label goes blank; Okay writes "0" for that just as for "No".
    StaticText11->setText(list->Cell(r, 2));
    t = list->Cell(r, 3);
    choose(PopupMenu4, t);
    if (!t.isEmpty()) loadfieldnames2(t);
    choose(PopupMenu5, list->Cell(r, 4));
    StaticText12->setText(list->Cell(r, 5));
    const QString description = list->Cell(r, 6);
    EditField1->setPlainText(description);
    if (!description.isEmpty()) {
        QTextCursor cursor = EditField1->textCursor();
        // The anchor stays at 0 while the caret goes to the end, so the whole description is
        // selected and typing replaces it.
        cursor.setPosition(0);
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        EditField1->setTextCursor(cursor);
    }
}

void CreateRelationship::loadtablenames() {
    const ContentPageInterface* content = parentwindow ? parentwindow->contentPage() : nullptr;
    const QStringList tables = content ? content->tableNames() : QStringList();
    if (tables.isEmpty()) return;
    // The first item added to an empty combo box becomes the current one. Unblocked, that would
    // load the fields of a table nobody chose.
    const QSignalBlocker quiet1(PopupMenu1);
    const QSignalBlocker quiet4(PopupMenu4);
    for (const QString& table : tables) {
        PopupMenu1->addItem(table);
        PopupMenu4->addItem(table);
    }
    // Undoes that automatic choice while the blockers are still in force.
    PopupMenu1->setCurrentIndex(-1);
    PopupMenu4->setCurrentIndex(-1);
}

void CreateRelationship::loadfieldnames1(const QString& tablename) { loadfieldnames(PopupMenu2, tablename); }
void CreateRelationship::loadfieldnames2(const QString& tablename) { loadfieldnames(PopupMenu5, tablename); }

void CreateRelationship::loadfieldnames(QComboBox* popup, const QString& tablename) {
    // An empty name arrives when a table popup has no choice; the field popup is then left alone.
    if (tablename.isEmpty() || !parentwindow || !parentwindow->mysqldb) return;
    const Outcome o = parentwindow->mysqldb->run(QByteArrayView(showFieldsStatement(tablename)));
    // A listing that fails or finds no field leaves the popup as it was.
    if (!o.ok || !o.records || o.records->RecordCount() < 1) return;
    RecordSet& rs = *o.records;
    // Filled with no field chosen: the key mark keeps its text until the user picks one.
    const QSignalBlocker quiet(popup);
    // Emptied only now that the new listing is in hand.
    popup->clear();
    for (rs.MoveFirst(); !rs.isEOF(); rs.MoveNext()) {
        popup->addItem(rs.IdxField(1).StringValue());
        // Fields count from 1: the first is the name, the fourth the key, where MySQL puts PRI. In
        // a primary key of two fields both rows say PRI and both items are tagged.
        if (rs.FieldCount() >= 4 && rs.IdxField(4).StringValue().contains(QLatin1String("PRI"), Qt::CaseInsensitive))
            popup->setItemData(popup->count() - 1, QStringLiteral("primary"), kPrimaryRole);
    }
    popup->setCurrentIndex(-1);
}

// ---- Choices ----------------------------------------------------------------------------------

void CreateRelationship::PopupMenu1_Change() { loadfieldnames1(PopupMenu1->currentText()); }
// Runs for a choice made by the user, as the filling code is silent. The reload is silent as well,
// so PopupMenu5_Change does not follow and StaticText12 keeps its text.
void CreateRelationship::PopupMenu4_Change() { loadfieldnames2(PopupMenu4->currentText()); }

void CreateRelationship::PopupMenu2_Change() {
    // A popup emptied under its choice reports no item: no tag to read, the mark stays.
    if (PopupMenu2->currentIndex() < 0) return;
    // An item without the tag gives an invalid variant, whose text is empty, hence "No". For a
    // field listed with PRI the path is "primary", then "Yes", then "1" in the row Okay writes.
    const bool primary = sameText(PopupMenu2->currentData(kPrimaryRole).toString(), QStringLiteral("primary"));
    StaticText11->setText(primary ? QStringLiteral("Yes") : QStringLiteral("No"));
}

void CreateRelationship::PopupMenu5_Change() {
    // As on the From side, an index of -1 means no item and leaves the label alone.
    if (PopupMenu5->currentIndex() < 0) return;
    const bool primary = sameText(PopupMenu5->currentData(kPrimaryRole).toString(), QStringLiteral("primary"));
    StaticText12->setText(primary ? QStringLiteral("Yes") : QStringLiteral("No"));
}

// ---- Okay and Cancel --------------------------------------------------------------------------

void CreateRelationship::PushButton1_Action() {
    // parentwindow turns null by itself if the main window is destroyed while this one is open.
    if (!parentwindow || !parentwindow->mysqldb) {
        MsgBox(QStringLiteral("We are not connected to a database."), this);
        done(QDialog::Rejected);
        return;
    }
    TableBrowser& w = *parentwindow;
    MySQLCommunityServer& db = *w.mysqldb;
    // Read once for both modes, so an insert and an update write the same seven columns.
    const std::array<std::pair<const char*, QString>, 7> values{{
        {"table1", PopupMenu1->currentText()},
        {"field1", PopupMenu2->currentText()},
        {"isprimekey1", keyColumnValue(StaticText11->text())},
        {"table2", PopupMenu4->currentText()},
        {"field2", PopupMenu5->currentText()},
        {"isprimekey2", keyColumnValue(StaticText12->text())},
        {"description", EditField1->toPlainText()},
    }};
    RelationshipsPage* page = RelationshipsPage::of(w);
    // Without a page the task is empty and neither branch runs. This is also why the edit branch
    // can use page without testing it.
    const QString task = page ? page->relationshiptask() : QString();
    if (sameText(task, QStringLiteral("create"))) {
        DatabaseRecord record;
        // serial is left out, so the server's auto_increment numbers the new row.
        for (const auto& [column, value] : values) record.Column(column, value.toUtf8());
        // netdown carries nothing, but it is NOT NULL without a default: left out, a server in
        // strict mode (today's default) would refuse every insert.
        record.Column("netdown", QByteArray(""));
        const Outcome o = db.InsertRecord(QLatin1String(kRelationshipsTable), record);
        if (!o.ok) MsgBox(QStringLiteral("Failed to create the relationship."), this);
        else playDing(false);
    } else if (sameText(task, QStringLiteral("edit"))) {
        popuplistbox* list = page->ListBox1();
        // Scroll position and selection are noted before the write, because the reload further
        // down fills the list again.
        const int s = list->ScrollPosition();
        const int r = list->ListIndex();
        // Cell 7 holds the serial. auto_increment numbers start at 1, so 0 can stand for no row.
        const qint64 k = leadingNumber(list->Cell(r, 7));
        if (k != 0) {
            const Outcome found =
                db.run(QByteArrayView(selectRelationshipStatement(k, [&db](QByteArrayView v) { return db.quoteString(v); })));
            // A row deleted since the list was read gives no record, and nothing is written.
            if (found.ok && found.records && found.records->RecordCount() > 0) {
                RecordSet& rs = *found.records;
                rs.MoveFirst();
                // The order is fixed: stand on the record, open it for editing, set the columns,
                // then send them with Update. serial and netdown are not among the values and are
                // not set.
                rs.Edit();
                for (const auto& [column, value] : values) rs.setField(column, value.toUtf8());
                const Outcome o = rs.Update();
                if (!o.ok) {
                    MsgBox(QStringLiteral("Failed to create the relationship."), this);
                } else {
                    playDing(false);
                    page->getrelationships();
                    // The reloaded list can be shorter than before, so the old top row is used
                    // only if it still exists. Both scroll position and selection come back by row
                    // number, not by serial.
                    if (s >= 0 && s < list->ListCount())
                        list->scrollTo(list->model()->index(s, 0), QAbstractItemView::PositionAtTop);
                    list->setListIndex(r);
                }
            }
        }
    }
    // Set before done, so the answer is in place by the time the window has closed.
    Module1::modalresponse = true;
    done(QDialog::Accepted);
}

void CreateRelationship::PushButton2_Action() {
    Module1::modalresponse = false;
    done(QDialog::Rejected);
}

// ---- The Edit menu ----------------------------------------------------------------------------

namespace {
// Letter case is ignored, so the name "EditField1" set in CreateControls matches. Null, meaning no
// focus, is not the description.
bool isDescription(const QWidget* w) {
    return w && w->objectName().compare(QLatin1String("editfield1"), Qt::CaseInsensitive) == 0;
}
} // namespace

bool CreateRelationship::_EditCut_Action() {
    if (!isDescription(isfocus)) return true;
    // The whole description, whatever is selected.
    QGuiApplication::clipboard()->setText(EditField1->toPlainText());
    // Comes after the copy to the clipboard, which reads the same text. setPlainText also drops
    // the undo history, so Undo does not bring the text back.
    EditField1->setPlainText(QString());
    return true;
}

bool CreateRelationship::_EditCopy_Action() {
    if (!isDescription(isfocus)) return false;
    const QTextCursor cursor = EditField1->textCursor();
    // Without a selection the clipboard keeps what it had.
    if (!cursor.hasSelection()) return false;
    const QString text = EditField1->toPlainText();
    const int start = cursor.selectionStart();
    // Cursor positions and indexes into toPlainText agree, as a line break counts as one character
    // in both. In "one two" with the last word selected, mid(4, 7 - 4) gives "two".
    QGuiApplication::clipboard()->setText(text.mid(start, cursor.selectionEnd() - start));
    return false;
}

bool CreateRelationship::_EditPaste_Action() {
    if (!isDescription(isfocus)) return false;
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // A clipboard that holds no text, such as an image alone, changes nothing.
    if (!data || !data->hasText()) return true;
    const QString pasted = data->text();
    const QString text = EditField1->toPlainText();
    const QTextCursor cursor = EditField1->textCursor();
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    const QString head = text.left(start);
    // The pasted text takes the place of the selection; with none, start equals end and it is
    // inserted. Pasting "XY" over positions 2 to 4 of "abcdef" gives "ab" + "XY" + "ef".
    EditField1->setPlainText(head + pasted + text.mid(end));
    // The cursor is fetched anew because setPlainText puts the caret back at the start; it belongs
    // behind the pasted text, at 2 + 2 = 4 in the example.
    QTextCursor after = EditField1->textCursor();
    after.setPosition(int(head.size() + pasted.size()));
    EditField1->setTextCursor(after);
    return true;
}

bool CreateRelationship::_EditClear_Action() {
    if (!isDescription(isfocus)) return false;
    // Takes the whole text, selected or not, and unlike Cut leaves the clipboard as it is.
    EditField1->setPlainText(QString());
    return false;
}

bool CreateRelationship::_EditSelectAll_Action() {
    if (isfocus != EditField1) return false;
    EditField1->selectAll();
    return false;
}

} // namespace varo
