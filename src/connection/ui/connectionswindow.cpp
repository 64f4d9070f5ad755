/*
 * Builds and runs the one live connection sheet, from creation to closing. The constructor lays
 * out the controls, then picks the default favourite, which fills the fields through the chooser's
 * change signal, and starts a timer that may press Connect by itself. showAsSheetOf() ties the
 * sheet to a window and keeps it at that window's top edge. Both accept() and reject() end in
 * done(), which silences the timers and gives up the shared pointer behind instance() before
 * finished() is emitted, so a new sheet can follow at once.
 */
#include "connection/ui/connectionswindow.h"

#include "app/connectionfavorite.h"
#include "app/module1core.h"
#include "app/prefsmodule.h"
#include "connection/connectionrules.h"
#include "mainwindow/ui/programprefshost.h"
#include "platform/ui/interfacelook.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace varo {

namespace {

// A non-owning pointer, empty before the first sheet and again once a sheet has closed or been
// destroyed.
QPointer<connectionswindow>& current() {
    static QPointer<connectionswindow> sheet;
    return sheet;
}

// Sized in pixels, like the fixed geometry in buildLayout(), so the text keeps its proportion to
// the controls whatever the screen's font resolution.
QFont pixelFont(int pixels, bool bold = false) {
    QFont f;
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

// The application names its version as it starts; without it (a window test) it is empty.
QString applicationVersion() { return QCoreApplication::applicationVersion(); }

} // namespace

// The new sheet has no parent and is not shown yet; showAsSheetOf() does both. The pointer is good
// only until the sheet closes, so keep it in a QPointer if it must outlive a call.
connectionswindow* connectionswindow::instance() {
    if (!current()) current() = new connectionswindow();
    return current();
}

connectionswindow* connectionswindow::existing() { return current(); }

connectionswindow::connectionswindow()
    // A sheet: hung from its window without the window manager's frame, so no box closes,
    // minimises or zooms it; its buttons close it.
    : QDialog(nullptr, Qt::Dialog | Qt::FramelessWindowHint) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("connectionswindow"));
    setWindowTitle(QStringLiteral("Connections"));
    resize(kWidth, kHeight);
    setMinimumSize(64, 64);
    // The order matters: Event_Open() needs the chooser and its connected signal, and Timer1 needs
    // the fields that Event_Open() may fill.
    buildLayout();
    drawAsSheet(*this, true);
    Event_Open();
    Timer1->start();
}

// A sheet destroyed along with its window never passes through done(). After done() a newer sheet
// may already be current, hence the comparison, which leaves that one in place.
connectionswindow::~connectionswindow() {
    if (current() == this) current() = nullptr;
}

// Every control is a child of the sheet at a fixed position; no layout manager moves them. The
// signals are connected last, so filling the chooser here does not run PopupMenu1_Change().
void connectionswindow::buildLayout() {
    auto field = [this](const char* name, int x, int y, int w, int h, const QString& text = {}) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setGeometry(x, y, w, h);
        e->setFont(pixelFont(10));
        e->setText(text);
        return e;
    };
    auto label = [this](const char* name, int x, int y, int w, int h, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setTextFormat(Qt::PlainText);
        l->setObjectName(QLatin1String(name));
        l->setGeometry(x, y, w, h);
        l->setFont(pixelFont(10, true));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };

    EditField6 = field("EditField6", 116, 15, 175, 20);
    EditField6->hide();
    PopupMenu1 = new QComboBox(EditField6);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->setFont(pixelFont(11));
    PopupMenu1->addItems({QStringLiteral("Connections"), QStringLiteral("Save to favorites"), QStringLiteral("-----")});
    PopupMenu1->setCurrentIndex(0);
    PopupMenu1_Open();
    // Reparenting in PopupMenu1_Open() hides the chooser and changes what its coordinates are
    // relative to, so its place is set and it is shown only afterwards. It is raised to lie above
    // the name field, which has the same corner.
    PopupMenu1->setGeometry(116, 15, 174, 18);
    PopupMenu1->show();
    PopupMenu1->raise();
    EditField1 = field("EditField1", 115, 45, 175, 20);
    EditField2 = field("EditField2", 116, 74, 175, 20);
    EditField3 = field("EditField3", 116, 102, 175, 20);
    EditField3->setEchoMode(QLineEdit::Password);
    EditField4 = field("EditField4", 116, 129, 175, 20, QStringLiteral("3306"));
    EditField5 = field("EditField5", 116, 156, 175, 20);
    StaticText1 = label("StaticText1", 43, 44, 64, 21, QStringLiteral("Host:"));
    StaticText3 = label("StaticText3", 43, 73, 64, 21, QStringLiteral("User:"));
    StaticText4 = label("StaticText4", 43, 101, 64, 21, QStringLiteral("Password:"));
    StaticText5 = label("StaticText5", 43, 128, 64, 21, QStringLiteral("Port:"));
    StaticText6 = label("StaticText6", 43, 155, 64, 21, QStringLiteral("Database:"));

    PushButton1 = new QPushButton(QStringLiteral("Connect"), this);
    PushButton1->setObjectName(QStringLiteral("PushButton1"));
    PushButton1->setGeometry(191, 317, 100, 20);
    PushButton1->setFont(pixelFont(12));
    PushButton1->setAutoDefault(true);
    PushButton1->setDefault(true);
    PushButton2 = new QPushButton(QStringLiteral("Cancel"), this);
    PushButton2->setObjectName(QStringLiteral("PushButton2"));
    PushButton2->setGeometry(99, 317, 80, 20);
    PushButton2->setFont(pixelFont(12));
    // Without auto-default, Cancel does not take over the Enter key when it has the focus; Connect
    // stays the default button.
    PushButton2->setAutoDefault(false);
    StaticText2 = label("StaticText2", 43, 14, 64, 21, QStringLiteral("Saved:"));

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(200);
    // Single shot: one automatic attempt for each sheet.
    Timer1->setSingleShot(true);

    EditField7 = field("EditField7", 116, 197, 175, 20);
    EditField8 = field("EditField8", 116, 226, 175, 20);
    EditField9 = field("EditField9", 116, 254, 175, 20);
    EditField9->setEchoMode(QLineEdit::Password);
    EditField10 = field("EditField10", 116, 281, 175, 20, QStringLiteral("22"));
    StaticText7 = label("StaticText7", 43, 196, 64, 21, QStringLiteral("SSH Host:"));
    StaticText8 = label("StaticText8", 43, 225, 64, 21, QStringLiteral("SSH User:"));
    StaticText9 = label("StaticText9", 20, 253, 87, 21, QStringLiteral("SSH  Password:"));
    StaticText10 = label("StaticText10", 43, 280, 64, 21, QStringLiteral("SSH Port:"));

    SSHTimer = new QTimer(this);
    SSHTimer->setObjectName(QStringLiteral("SSHTimer"));
    SSHTimer->setInterval(200);
    SSHTimer->setSingleShot(true);

    auto* wheel = new QProgressBar(this);
    wheel->setObjectName(QStringLiteral("ProgressWheel1"));
    // An empty range makes the bar a busy indicator without a percentage.
    wheel->setRange(0, 0);
    wheel->setTextVisible(false);
    wheel->setGeometry(20, 311, 32, 32);
    wheel->hide();
    ProgressWheel1 = wheel;

    waitLimit_ = new QTimer(this);
    waitLimit_->setSingleShot(true);

    // Each call places its second widget right after its first, so the chain has to be built from
    // front to back. The buttons come before the SSH fields.
    setTabOrder(PopupMenu1, EditField6);
    setTabOrder(EditField6, EditField1);
    setTabOrder(EditField1, EditField2);
    setTabOrder(EditField2, EditField3);
    setTabOrder(EditField3, EditField4);
    setTabOrder(EditField4, EditField5);
    setTabOrder(EditField5, PushButton1);
    setTabOrder(PushButton1, PushButton2);
    setTabOrder(PushButton2, EditField7);
    setTabOrder(EditField7, EditField8);
    setTabOrder(EditField8, EditField9);
    setTabOrder(EditField9, EditField10);

    connect(PopupMenu1, &QComboBox::currentIndexChanged, this, [this] { PopupMenu1_Change(); });
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
    connect(PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Action(); });
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Action(); });
    connect(SSHTimer, &QTimer::timeout, this, [this] { SSHTimer_Action(); });
    connect(waitLimit_, &QTimer::timeout, this, [this] { waitExpired(); });
}

void connectionswindow::PopupMenu1_Open() {
    // Laid out inside the name field, the chooser is handed to the sheet itself, so hiding the
    // name field (Update mode) leaves it where it is.
    PopupMenu1->setParent(this);
}

void connectionswindow::Event_Open() {
    // Entry 0 is skipped here and in PopupMenu1_Change(). After the three fixed rows, entry i
    // lands in row i + 2: entry 1 is row 3.
    for (qsizetype i = 1; i < Prefsmodule.connections.size(); ++i)
        PopupMenu1->addItem(ConnectionFavorite::field(Prefsmodule.connections[i], ConnectionFavorite::Name));
    // The default favourite is chosen as the user would choose it. The row that saves the
    // fields is no favourite: a default of that name must not add a favourite at every opening.
    for (int row = 0; row < PopupMenu1->count(); ++row) {
        if (row == 1) continue;
        if (PopupMenu1->itemText(row).compare(Prefsmodule.defaultconnection, Qt::CaseInsensitive) == 0) {
            // The change signal runs PopupMenu1_Change(), which fills the fields. When the match
            // is row 0, already current, no signal comes and the fields keep their initial values.
            PopupMenu1->setCurrentIndex(row);
            break;
        }
    }
}

void connectionswindow::PopupMenu1_Change() {
    const QString text = PopupMenu1->currentText();
    if (text.compare(QLatin1String("Save to favorites"), Qt::CaseInsensitive) == 0) {
        // The host doubles as the favourite's name. The entry is stored before its row is
        // selected, because that selection looks it up by name.
        Prefsmodule.connections.append(favoriteFromFields(EditField1->text()));
        Prefsmodule.savepreferences(programPrefsHost());
        PopupMenu1->addItem(EditField1->text());
        // Emits the change signal again and so re-enters this method with the host as the text;
        // this outer call has nothing left to do.
        PopupMenu1->setCurrentIndex(PopupMenu1->count() - 1);
        return;
    }
    // The title row leaves the fields alone. So does the separator row, unless a favourite bears
    // its text.
    if (text.compare(QLatin1String("Connections"), Qt::CaseInsensitive) == 0) return;
    // Looks up by name, ignoring case, not by row number; among equal names the first stored entry
    // is loaded.
    for (qsizetype i = 1; i < Prefsmodule.connections.size(); ++i) {
        const QString& favorite = Prefsmodule.connections[i];
        if (ConnectionFavorite::field(favorite, ConnectionFavorite::Name).compare(text, Qt::CaseInsensitive) != 0)
            continue;
        using namespace ConnectionFavorite;
        EditField1->setText(field(favorite, Host));
        EditField2->setText(field(favorite, User));
        EditField3->setText(field(favorite, Password));
        EditField4->setText(field(favorite, Port));
        EditField5->setText(field(favorite, Database));
        // Below that version the four SSH fields keep what they already show.
        if (applicationVersionNumber(applicationVersion()) >= kFirstVersionWithSSHFields) {
            EditField7->setText(field(favorite, SSHHost));
            EditField8->setText(field(favorite, SSHUser));
            EditField9->setText(field(favorite, SSHPassword));
            EditField10->setText(field(favorite, SSHPort));
        }
        return;
    }
}

// The order of the values must agree with the field positions that PopupMenu1_Change() reads back:
// name, the five direct parameters, then the four SSH ones.
QString connectionswindow::favoriteFromFields(const QString& name) const {
    return ConnectionFavorite::join({name, EditField1->text(), EditField2->text(), EditField3->text(),
                                     EditField4->text(), EditField5->text(), EditField7->text(),
                                     EditField8->text(), EditField9->text(), EditField10->text()});
}

// Runs from the event loop, so whoever created the sheet has had time to change the button's
// caption.
void connectionswindow::Timer1_Action() {
    if (!Prefsmodule.openfirstwindowtofavorite || Module1::openedfavoritewindow) return;
    // It connects: a sheet that the Preferences window opened to add or edit a favourite is left
    // to the user, so no favourite is stored that nobody asked for.
    if (PushButton1->text() != QLatin1String("Connect")) return;
    // All five direct fields must be filled: a favourite without a database, for instance, waits
    // for the user. The SSH fields do not count.
    for (QLineEdit* f : {EditField1, EditField2, EditField3, EditField4, EditField5})
        if (f->text().isEmpty()) return;
    PushButton1->click();
    // Set whatever comes of the click, so later sheets in this run do not connect by themselves.
    Module1::openedfavoritewindow = true;
}

void connectionswindow::PushButton2_Action() { reject(); }

void connectionswindow::showAsSheetOf(QWidget* owner) {
    if (owner && parentWidget() != owner) {
        if (parentWidget()) parentWidget()->removeEventFilter(this);
        // The flags are passed on because setParent() without them would turn the dialog into an
        // ordinary child widget inside the window. The owner now also deletes the sheet if it goes
        // first.
        setParent(owner, windowFlags());
        // It goes with its window: moved, resized, or placed anew once the window manager has
        // framed a window that has only just opened.
        owner->installEventFilter(this);
    }
    setWindowModality(Qt::WindowModal);
    hang();
    open();
}

// For a window at x = 100 that is 911 wide, the 311 wide sheet goes to 100 + 600 / 2 = 400. Over a
// narrower window the offset is negative and the sheet sticks out on both sides.
void connectionswindow::hang() {
    if (!parentWidget()) return;
    const QRect g = parentWidget()->geometry();
    move(g.x() + (g.width() - width()) / 2, g.y());
}

// Only watches: the event still goes to the base class, so the window handles its own moves and
// resizes.
bool connectionswindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) hang();
    return QDialog::eventFilter(watched, event);
}

// Leaves Module1::modalresponse as it stands, unlike reject(). createaconnection() reads that
// flag, not the dialog's result, so it must be true before this call for a connect to count.
void connectionswindow::accept() { QDialog::accept(); }

void connectionswindow::reject() {
    // Must come first: QDialog::reject() emits finished(), whose handler reads the flag at once.
    Module1::modalresponse = false;
    QDialog::reject();
}

void connectionswindow::keyPressEvent(QKeyEvent* event) {
    // Escape does nothing on this sheet; only Cancel cancels.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Accepting the event keeps it from travelling on to the parent.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void connectionswindow::done(int result) {
    // The object lives on until the event loop deletes it, so a timer left running could still
    // fire on a closed sheet.
    Timer1->stop();
    SSHTimer->stop();
    stopWait();
    expecting_ = false;
    // The passwords have been handed over: none stays behind in a field of the closed sheet.
    EditField3->clear();
    EditField9->clear();
    // Before QDialog::done(), which emits finished(): a handler that asks for instance() then gets
    // a new sheet, not this one.
    if (current() == this) current() = nullptr;
    QDialog::done(result);
    // Deferred, so that the handler which closed the sheet can still return into it; a repeated
    // request does no harm.
    deleteLater();
}

} // namespace varo
