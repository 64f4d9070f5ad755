/*
 * Runs the help window: it lays the controls out by hand, fills the topic list from the help text,
 * and lets the topics be edited and saved. The model is two parallel lists, topics and contents,
 * whose index is the row in the list box, so adding, moving and renaming rows has to keep all
 * three in step. A click or keyboard move loads a text into the text area, and typing there writes
 * back to the current row. Two flags break the signal loops: filling_ while code changes the list,
 * and dontupdatecontents while code changes the text area.
 */
#include "help/ui/helpwindow.h"

#include "app/ui/resources.h"
#include "controls/ui/inputapprovalmodal.h"
#include "app/module1core.h"
#include "controls/ui/splitterclass.h"
#include "controls/ui/framecontrols.h"
#include "mainwindow/ui/tablebrowser.h"
#include "platform/filewriter.h"
#include "platform/systemuser.h"
#include "platform/ui/messagebox.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>

namespace varo {

namespace {

// A QPointer turns null by itself when the window is destroyed, and the window deletes itself on
// close. That is how existing() comes to return null after a close and instance() to build a fresh
// window instead of using a dead pointer.
QPointer<HelpWindow>& theWindow() {
    static QPointer<HelpWindow> window;
    return window;
}

// Even rows striped, the selected row's text white and every other row's blue; the selection
// itself is drawn as the list draws it.
class TopicDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        if (index.row() % 2 == 0) p->fillRect(option.rect, QColor(0xEC, 0xF5, 0xFF));
        QStyleOptionViewItem o = option;
        const QColor text = (option.state & QStyle::State_Selected) ? QColor(0xFF, 0xFF, 0xFF) : QColor(0, 46, 255);
        o.palette.setColor(QPalette::Text, text);
        // Both roles get the colour because styles usually draw a selected row with
        // HighlightedText and other rows with Text. The stripe is filled before the base class
        // paints, so the text and the selection land on top of it.
        o.palette.setColor(QPalette::HighlightedText, text);
        QStyledItemDelegate::paint(p, o, index);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        // Fixes the row height at 16 pixels whatever the font or style suggests; the width stays
        // the style's.
        s.setHeight(16);
        return s;
    }
};

constexpr int kWidth = 535;
constexpr int kHeight = 451;

} // namespace

// The button belongs to parent, which deletes it, so callers may keep a plain pointer for as long
// as the parent lives.
QPushButton* helpButton(QWidget* parent, const char* name, const QString& text, QRect at) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    QFont f = b->font();
    f.setPixelSize(12);
    b->setFont(f);
    b->setGeometry(at);
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

HelpWindow* HelpWindow::existing() { return theWindow().data(); }

HelpWindow* HelpWindow::instance() {
    if (HelpWindow* open = existing()) return open;
    auto* w = new HelpWindow;
    theWindow() = w;
    return w;
}

HelpWindow::~HelpWindow() = default;

HelpWindow::HelpWindow() : QWidget(nullptr, Qt::Window) {
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Help"));
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumSize(64, 64);
    resize(kWidth, kHeight);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    ListBox1_ = new QListWidget(this);
    ListBox1_->setObjectName(QStringLiteral("ListBox1"));
    ListBox1_->setGeometry(20, 51, 201, 352);
    QFont listFont = ListBox1_->font();
    listFont.setPixelSize(11);
    ListBox1_->setFont(listFont);
    // The view does not take ownership of a delegate, so the list is made its parent to have it
    // deleted along with the list.
    ListBox1_->setItemDelegate(new TopicDelegate(ListBox1_));
    ListBox1_->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBox1_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ListBox1_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ListBox1_->setAttribute(Qt::WA_MacShowFocusRect, false);
    // No mouse or key gesture starts an edit on its own; renaming begins only where the
    // double-click handler below calls editItem().
    ListBox1_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListBox1_->setDragDropMode(QAbstractItemView::NoDragDrop);

    Canvas1_ = new Canvas(this);
    Canvas1_->setObjectName(QStringLiteral("Canvas1"));
    Canvas1_->setGeometry(235, 3, 280, 46);
    Canvas1_->setFocusPolicy(Qt::NoFocus);
    Canvas1_->setBackdrop(helpbanner());
    Canvas1_->MouseDown = [](int, int) { return true; };
    Canvas1_->MouseUp = [this](int, int) { Canvas1_MouseUp(); };

    EditField1_ = new QPlainTextEdit(this);
    EditField1_->setObjectName(QStringLiteral("EditField1"));
    EditField1_->setGeometry(233, 51, 282, 352);
    QFont textFont = EditField1_->font();
    textFont.setPixelSize(11);
    EditField1_->setFont(textFont);
    // Stays read-only until Canvas1_MouseUp() unlocks it.
    EditField1_->setReadOnly(true);
    // Tab moves on to the next control, as in every other field; the help text holds no tabs.
    EditField1_->setTabChangesFocus(true);
    EditField1_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette tp = EditField1_->palette();
    tp.setColor(QPalette::Text, Qt::black);
    tp.setColor(QPalette::Base, Qt::white);
    EditField1_->setPalette(tp);

    StaticText1_ = new QLabel(QStringLiteral("VaroMySQL"), this);
    StaticText1_->setTextFormat(Qt::PlainText);
    StaticText1_->setObjectName(QStringLiteral("StaticText1"));
    QFont title = StaticText1_->font();
    // 36 on the window's own scale, where a point is a pixel.
    title.setPixelSize(36);
    title.setBold(true);
    title.setItalic(true);
    StaticText1_->setFont(title);
    QPalette lp = StaticText1_->palette();
    lp.setColor(QPalette::WindowText, QColor(0x66, 0x66, 0x66));
    StaticText1_->setPalette(lp);
    StaticText1_->setGeometry(20, 0, 210, 51);

    // The x works out as 535 - 20 - 80 = 435, so the button ends at 515, in line with the right
    // edge of the text area (233 + 282).
    PushButton2_ = helpButton(this, "PushButton2", QStringLiteral("Close"), {kWidth - 20 - 80, 415, 80, 24});
    PushButton1_ = helpButton(this, "PushButton1", QStringLiteral("New"), {20, 415, 70, 24});
    PushButton3_ = helpButton(this, "PushButton3", QStringLiteral("Save"), {176, 415, 70, 24});
    PushButton4_ = helpButton(this, "PushButton4", QStringLiteral("New Sub"), {96, 415, 74, 24});

    Canvas2_ = new splitterClass(this);
    Canvas2_->setObjectName(QStringLiteral("Canvas2"));
    Canvas2_->setGeometry(224, 51, 7, 352);
    Canvas2_->isvert = false;
    Canvas2_->minleft = 214;
    Canvas2_->maxleft = 300;
    Canvas2_->mintop = 0;
    Canvas2_->maxtop = 0;
    Canvas2_->mintopfromwintop = 0;
    Canvas2_->maxtopfromwinheight = 0;
    Canvas2_->topsbyformula = false;
    Canvas2_->Event_Open();
    connect(Canvas2_, &splitterClass::movedsplitter, this, [this](qint32) { Canvas2_movedsplitter(); });

    // Tab order as the window lists its controls.
    setTabOrder(ListBox1_, EditField1_);
    setTabOrder(EditField1_, PushButton2_);
    setTabOrder(PushButton2_, PushButton1_);
    setTabOrder(PushButton1_, PushButton3_);
    setTabOrder(PushButton3_, PushButton4_);

    // itemClicked also comes for the row that is already current, so clicking a topic again
    // reloads its text.
    connect(ListBox1_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { ListBox1_CellClick(ListBox1_->row(item)); });
    // A selection moved with the keyboard shows its topic too, so that what is typed in the text
    // area always goes to the topic it shows.
    connect(ListBox1_, &QListWidget::currentRowChanged, this, [this](int row) {
        // filling_ keeps selections made by code from loading a topic. Row -1 means no current row
        // and is passed over, since ListBox1_CellClick() would answer it with its out of bounds
        // message.
        if (!filling_ && row >= 0 && row != clickedrow) ListBox1_CellClick(row);
    });
    connect(ListBox1_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) {
        QListWidgetItem* selected = ListBox1_->currentItem();
        if (selected && selected->isSelected()) ListBox1_->editItem(selected);
    });
    connect(ListBox1_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        // itemChanged also fires when code sets an item's flags, hence the filling_ check. A
        // finished rename arrives here too and is copied into topics.
        if (!filling_) renamed(ListBox1_->row(item));
    });
    connect(ListBox1_->model(), &QAbstractItemModel::rowsMoved, this,
            [this](const QModelIndex&, int start, int, const QModelIndex&, int destination) {
                // Qt gives the destination as the row to insert before, counted while the moved
                // row is still in place. Moving row 1 to just before row 4 gives destination 4,
                // but once row 1 is taken out the place is 3; moving row 3 up to before row 1
                // gives 1, which needs no correction. The end of the moved range is ignored
                // because single selection moves one row at a time.
                rowMoved(start, destination > start ? destination - 1 : destination);
            });
    connect(EditField1_, &QPlainTextEdit::textChanged, this, [this] { EditField1_TextChange(); });
    connect(PushButton1_, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
    connect(PushButton4_, &QPushButton::clicked, this, [this] { PushButton4_Action(); });
    connect(PushButton3_, &QPushButton::clicked, this, [this] { PushButton3_Action(); });
    connect(PushButton2_, &QPushButton::clicked, this, [this] { PushButton2_Action(); });

    // Opening: the three editor buttons show themselves for the developer; the window is centred
    // and reads its topics.
    const bool developer = revealsHelpEditor(SystemUserName());
    // Only the buttons depend on the user's name; editing the text and dragging rows still wait
    // for a click on the banner.
    for (QPushButton* b : {PushButton1_, PushButton3_, PushButton4_}) b->setVisible(developer);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect s = screen->geometry();
        // For a 1920 by 1080 screen and the 535 by 451 window this gives 692, 314, the halves cut
        // off.
        move(int(s.width() / 2.0 - width() / 2.0), int(s.height() / 2.0 - height() / 2.0));
    }
    // From here on resizeEvent() moves the controls, measuring each change from this size.
    laidOutFor_ = size();
    propagatetopics();
}

QString HelpWindow::helpFileFolder() {
    return QDir::cleanPath(QFileInfo(applicationResourcesFolder()).absolutePath());
}

// Appends to both lists and to the list box without clearing them, so it expects them empty, as
// they are when the constructor calls it. No row is left current, so the text area starts without
// a topic to write to.
void HelpWindow::propagatetopics() {
    const HelpTopics model = readHelpTopics(helpfile());
    filling_ = true;
    for (const QString& title : model.topics) {
        topics.append(title);
        auto* item = new QListWidgetItem(title, ListBox1_);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
    contents.append(model.contents);
    ListBox1_->setCurrentRow(-1);
    ListBox1_->clearSelection();
    filling_ = false;
}

void HelpWindow::ListBox1_CellClick(int row) {
    clickedrow = row;
    // setPlainText() emits textChanged before it returns; with the flag up,
    // EditField1_TextChange() ignores it and does not store the loaded text as if the user had
    // typed it.
    dontupdatecontents = true;
    if (row < 0 || row >= contents.size()) {
        // The text area keeps its text, and stores nothing until a click shows a topic's text.
        MsgBox(QStringLiteral("showhelptopic Out Of Bounds"), this);
        return;
    }
    EditField1_->setPlainText(QString(contents[row]).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    dontupdatecontents = false;
}

void HelpWindow::EditField1_TextChange() {
    if (dontupdatecontents) return;
    const int row = ListBox1_->currentRow();
    // A current row that is not selected does not count as the shown topic, so typing then changes
    // nothing in the model.
    if (row < 0 || !ListBox1_->currentItem() || !ListBox1_->currentItem()->isSelected()) return;
    // The text area's line breaks are the model's carriage returns.
    QString text = EditField1_->toPlainText();
    text.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    while (contents.size() <= row) contents.append(QString());
    // The padding above makes the index valid: with 3 texts and row 4, two empty ones are added
    // first.
    contents[row] = text;
}

// Unlocks editing for the life of this window; nothing here locks it again, and a newly made
// window starts locked.
void HelpWindow::Canvas1_MouseUp() {
    for (QPushButton* b : {PushButton1_, PushButton3_, PushButton4_}) b->setVisible(true);
    EditField1_->setReadOnly(false);
    ListBox1_->setDragEnabled(true);
    ListBox1_->setDragDropMode(QAbstractItemView::InternalMove);
    ListBox1_->setDefaultDropAction(Qt::MoveAction);
    revealed_ = true;
}

// Mirrors in the model a move the list box has already made. Title and text travel together; a
// topic without a text gets an empty one.
void HelpWindow::rowMoved(int from, int to) {
    if (from < 0 || from >= topics.size()) return;
    const QString title = topics.takeAt(from);
    const QString text = from < contents.size() ? contents.takeAt(from) : QString();
    // The limit is taken after the removal, so a value equal to the new size means the end of the
    // list.
    to = std::clamp<int>(to, 0, int(topics.size()));
    topics.insert(to, title);
    contents.insert(std::min<int>(to, int(contents.size())), text);
    clickedrow = to;
}

void HelpWindow::renamed(int row) {
    if (row < 0 || row >= topics.size()) return;
    topics[row] = ListBox1_->item(row)->text();
}

// Asks for a title in a modal dialog and adds an empty topic at the end of the list, wherever the
// selection is. The answer comes back through Module1: modalresponse says whether to go on,
// dialoguetext holds the title.
void HelpWindow::newTopic(const QString& prompt, const QString& indent) {
    InputApprovalModal* dialog = InputApprovalModal::instance();
    dialog->StaticText1()->setText(prompt);
    dialog->move(x() + width() / 2 - dialog->width() / 2, y());
    dialog->exec();
    if (!Module1::modalresponse) return;
    // Lowered once read, so that this answer is not taken for the answer to a later dialog.
    Module1::modalresponse = false;
    const QString title = indent + Module1::dialoguetext;
    filling_ = true;
    auto* item = new QListWidgetItem(title, ListBox1_);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    topics.append(title);
    contents.append(QString());
    // The new row must be current before the text area is cleared: clear() emits textChanged,
    // which stores the empty text under the current row and would otherwise wipe the topic shown
    // before.
    ListBox1_->setCurrentRow(ListBox1_->count() - 1);
    filling_ = false;
    // A click that was out of bounds may have left the flag up; lowered here, what is typed next
    // is stored in the new topic.
    dontupdatecontents = false;
    EditField1_->clear();
}

void HelpWindow::PushButton1_Action() { newTopic(QStringLiteral("What would you like to name this topic?"), QString()); }

void HelpWindow::PushButton4_Action() {
    // A subtopic differs from a topic only by the three spaces in front of its title, which become
    // part of the stored title.
    newTopic(QStringLiteral("What would you like to name this subtopic?"), QStringLiteral("   "));
}

// The result can be dropped because savehelpfile() has already told the user of a failure.
void HelpWindow::PushButton3_Action() { (void)savehelpfile(); }

bool HelpWindow::savehelpfile() {
    int bad = -1;
    const QByteArray text = writeHelpText({topics, contents}, &bad);
    // Checked before any file is opened, so a model that cannot be written leaves the help file on
    // disk untouched.
    if (bad >= 0) {
        MsgBox(QStringLiteral("savehelpfile Out Of Bounds"), this);
        return false;
    }
    const QString folder = saveFolder.isEmpty() ? helpFileFolder() : saveFolder;
    const QString path = QDir(folder).filePath(QStringLiteral("helpfile.txt"));
    // Written whole beside the old file and then put in its place, so a save that fails keeps
    // the earlier help file; the topics stay in the window to be saved again.
    FileWriter file(path);
    // The steps stop at the first failure, and reason() is then shown with the path.
    if (!file.open() || !file.write(text) || !file.commit()) {
        MsgBox(QStringLiteral("Failed to create the new help file") + QStringLiteral("\n\n") + QDir::toNativeSeparators(path) +
                   QStringLiteral(": ") + file.reason(),
               this);
        return false;
    }
    return true;
}

void HelpWindow::PushButton2_Action() { close(); }

// Fits both panes to the splitter. At x 250 in a 535 wide window the list becomes 228 wide and
// ends at 248, 2 pixels short of the splitter; the text area starts at 260 and is 255 wide,
// keeping the 20 pixel margin on the right.
void HelpWindow::Canvas2_movedsplitter() {
    const int s = Canvas2_->x();
    const int w = width();
    ListBox1_->resize(s - 22, ListBox1_->height());
    EditField1_->setGeometry(s + 10, EditField1_->y(), w - s - 30, EditField1_->height());
}

// Applies the change in size rather than fixed positions, so a splitter the user has moved stays
// where it is. Growing from 535 by 451 to 635 by 501 makes the text area 100 wider and 50 higher
// and moves "Close" from 435, 415 to 535, 465, while the list only gains height.
void HelpWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The size is invalid until the constructor has finished its layout; before that the controls
    // may not exist yet.
    if (!laidOutFor_.isValid()) return;
    const int dw = width() - laidOutFor_.width();
    const int dh = height() - laidOutFor_.height();
    laidOutFor_ = size();
    if (!dw && !dh) return;
    ListBox1_->resize(ListBox1_->width(), ListBox1_->height() + dh);
    Canvas2_->resize(Canvas2_->width(), Canvas2_->height() + dh);
    EditField1_->resize(EditField1_->width() + dw, EditField1_->height() + dh);
    PushButton2_->move(PushButton2_->x() + dw, PushButton2_->y() + dh);
    for (QPushButton* b : {PushButton1_, PushButton3_, PushButton4_}) b->move(b->x(), b->y() + dh);
}

// raise() and activateWindow() matter when the window is already open behind others, where show()
// alone would change nothing.
void _HelpOpenHelp_Action(TableBrowser&) {
    HelpWindow* help = HelpWindow::instance();
    help->show();
    help->raise();
    help->activateWindow();
}

} // namespace varo
