/*
 * Collects the kind, name and column of a new key and runs one statement for it over the main
 * window's connection. openfor() sets Module1::pwindow, instance() builds the dialog and fills it
 * through Event_Open(), and exec() then blocks until it closes. The dialog is gone by then, so the
 * outcome travels through Module1::modalresponse. A field still waiting in the structure page's
 * list takes another path: the page adds it itself, together with its primary key.
 */
#include "structure/ui/createindexmodal.h"

#include "app/prefsmodule.h"
#include "app/ui/module1.h"
#include "app/ui/resources.h"
#include "controls/ui/popuplistbox.h"
#include "mainwindow/ui/tablebrowser.h"
#include "platform/ui/messagebox.h"
#include "structure/indexstatements.h"
#include "structure/ui/structurepage.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace varo {

namespace {

// The QPointer turns null when the dialog is destroyed, so existing() never hands out a closed one
// and the next instance() builds afresh.
QPointer<createindexmodal>& openDialog() {
    static QPointer<createindexmodal> dialog;
    return dialog;
}

QFont sized(int pixels) {
    QFont font = QApplication::font();
    font.setPixelSize(pixels);
    return font;
}

} // namespace

// The parent is read from Module1::pwindow here, so pwindow must be set before the first
// instance() call.
createindexmodal::createindexmodal() : QDialog(Module1::pwindow.data(), Qt::Dialog) {
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);
    setWindowTitle(QStringLiteral("Create Index"));
    setFixedSize(kWidth, kHeight);
    CreateControls();
}

createindexmodal* createindexmodal::existing() { return openDialog().data(); }

// Event_Open() runs only for a new dialog; one already open comes back with its column list and
// the user's input untouched.
createindexmodal* createindexmodal::instance() {
    if (createindexmodal* open = existing()) return open;
    auto* dialog = new createindexmodal;
    openDialog() = dialog;
    dialog->Event_Open();
    return dialog;
}

bool createindexmodal::openfor(TableBrowser& window, const QString& column, bool forwaitingfield) {
    Module1::pwindow = &window;
    createindexmodal* dialog = instance();
    dialog->forwaitingfield = forwaitingfield;
    // This must follow instance(), because Event_Open() empties the column box.
    if (!column.isEmpty()) dialog->ComboBox1()->setEditText(column);
    Module1::placedialog(dialog, &window);
    // WA_DeleteOnClose destroys the dialog as exec() ends, so the pointer must not be used below
    // this line.
    dialog->exec();
    if (!Module1::modalresponse) return false;
    Module1::modalresponse = false;
    return true;
}

void createindexmodal::CreateControls() {
    PopupMenu1_ = new QComboBox(this);
    PopupMenu1_->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1_->setGeometry(123, 10, 164, 18);
    PopupMenu1_->setFont(sized(11));
    PopupMenu1_->addItems(keyKindNames());

    EditField1_ = new QLineEdit(this);
    EditField1_->setObjectName(QStringLiteral("EditField1"));
    EditField1_->setGeometry(123, 38, 164, 20);
    EditField1_->setFont(sized(11));

    ComboBox1_ = new QComboBox(this);
    ComboBox1_->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1_->setGeometry(123, 69, 164, 21);
    ComboBox1_->setFont(sized(11));
    ComboBox1_->setEditable(true);
    // Without a completer, a typed name is not completed to a similar one in the list, and
    // NoInsert keeps Enter from adding it as an item.
    ComboBox1_->setCompleter(nullptr);
    ComboBox1_->setInsertPolicy(QComboBox::NoInsert);

    PushButton2_ = new QPushButton(QStringLiteral("Cancel"), this);
    PushButton2_->setObjectName(QStringLiteral("PushButton2"));
    PushButton2_->setGeometry(106, 102, 69, 20);
    PushButton2_->setFont(sized(12));
    PushButton2_->setAutoDefault(false);

    PushButton1_ = new QPushButton(QStringLiteral("Create"), this);
    PushButton1_->setObjectName(QStringLiteral("PushButton1"));
    PushButton1_->setGeometry(193, 102, 94, 20);
    PushButton1_->setFont(sized(12));
    PushButton1_->setDefault(true);

    auto label = [this](const char* name, const QString& text, int top) {
        auto* l = new QLabel(text, this);
        l->setTextFormat(Qt::PlainText);
        l->setObjectName(QString::fromLatin1(name));
        l->setGeometry(11, top, 100, 20);
        l->setFont(sized(10));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    StaticText1_ = label("StaticText1", QStringLiteral("Key Type:"), 9);
    StaticText2_ = label("StaticText2", QStringLiteral("Key Name:"), 39);
    StaticText3_ = label("StaticText3", QStringLiteral("Indexed Column:"), 70);

    setTabOrder(PopupMenu1_, EditField1_);
    setTabOrder(EditField1_, PushButton1_);
    setTabOrder(PushButton1_, PushButton2_);
    setTabOrder(PushButton2_, ComboBox1_);

    // Connected after addItems(), so filling the box does not call the handler; Event_Open() makes
    // the first call itself.
    connect(PopupMenu1_, &QComboBox::currentIndexChanged, this, [this] { PopupMenu1_Change(); });
    connect(PushButton1_, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
    connect(PushButton2_, &QPushButton::clicked, this, [this] { PushButton2_Action(); });
}

void createindexmodal::Event_Open() {
    parentwindow = Module1::pwindowAs<TableBrowser>();
    if (parentwindow)
        if (StructurePage* page = StructurePage::of(*parentwindow)) {
            popuplistbox* fields = page->ListBox4();
            // The names come from the list's cells, not from the server, so a row still waiting to
            // be added is offered too.
            for (int row = 0; row < fields->ListCount(); ++row) ComboBox1_->addItem(fields->Cell(row, 0));
        }
    // Adding the first item to an empty box selects it. Clearing index and text makes the user
    // name a column, as Create does nothing while the box is empty.
    ComboBox1_->setCurrentIndex(-1);
    ComboBox1_->setEditText(QString());
    // The first kind is the primary key, which takes no name: the field shows so from the start.
    PopupMenu1_Change();
}

// The enabled state set here matters later: Create passes the name on only while the field is
// enabled. Going to the primary key and back loses a typed name.
void createindexmodal::PopupMenu1_Change() {
    if (PopupMenu1_->currentText().compare(QLatin1String("PRIMARY KEY"), Qt::CaseInsensitive) == 0) {
        EditField1_->setText(QStringLiteral("PRIMARY KEY"));
        EditField1_->setEnabled(false);
    } else {
        EditField1_->clear();
        EditField1_->setEnabled(true);
    }
}

void createindexmodal::PushButton1_Action() {
    if (!parentwindow) return;
    StructurePage* page = StructurePage::of(*parentwindow);
    if (!page) return;
    // Both must hold: opened for a waiting field, and that field still waiting. modalresponse is
    // not set on this path, so the opener is not told of a key; if the server refuses the field,
    // its row goes on waiting in the list.
    if (forwaitingfield && page->structaddingrow()) {
        page->addcolumntotable(true);
        close();
        return;
    }
    const QString column = ComboBox1_->currentText();
    if (column.isEmpty()) return;
    const QString table = page->selectedTable();
    if (table.isEmpty()) {
        MsgBox(QStringLiteral("Please select a table."), this);
        return;
    }
    const std::optional<KeyKind> kind = keyKindFromName(PopupMenu1_->currentText());
    if (!kind || !parentwindow->mysqldb) return;
    // A disabled name field shows PRIMARY KEY but is sent as an empty name. The view does not own
    // the statement's bytes, so the statement is built inside the call and lives until run()
    // returns.
    const Outcome o = parentwindow->mysqldb->run(QByteArrayView(
        createIndexStatement(*kind, table, EditField1_->isEnabled() ? EditField1_->text() : QString(), column)));
    if (!o) {
        // The dialog stays with the user's choices, to be changed or cancelled.
        MsgBox(o.errorText, this);
        return;
    }
    playDing(Prefsmodule.dontding);
    // Set only once the server has accepted the statement; openfor() reads it after exec() and
    // resets it.
    Module1::modalresponse = true;
    close();
}

void createindexmodal::PushButton2_Action() { close(); }

// QDialog would reject the dialog on Escape, so the key stops here; other keys, such as Enter for
// the default button, go on to it.
void createindexmodal::keyPressEvent(QKeyEvent* event) {
    // No button answers Escape.
    if (event->key() == Qt::Key_Escape) return;
    QDialog::keyPressEvent(event);
}

} // namespace varo
