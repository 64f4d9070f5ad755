/*
 * Shows the bug report and feature request forms and sends what they hold to the feedback server.
 * A picture dropped on a screenshotwell is decoded, shown as a small preview and kept as Base64
 * text, which the bug report collects from its three wells at Submit. Each form packs its fields
 * into a record and passes it to submitFeedback(); success closes the form, failure shows a
 * message and leaves it open with the answers intact. One weak pointer per form keeps a second
 * copy from opening, and the window deletes itself on close.
 */
#include "help/ui/feedbackwindows.h"

#include "app/filetypes.h"
#include "app/prefsmodule.h"
#include "app/ui/resources.h"
#include "help/feedback.h"
#include "help/ui/helpwindow.h"
#include "platform/ui/messagebox.h"

#include <QBuffer>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QUrl>

namespace varo {

namespace {

QLabel* label(QWidget* parent, const char* name, const QString& text, QRect at, int pixels = 12) {
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setObjectName(QLatin1String(name));
    QFont f = l->font();
    f.setPixelSize(pixels);
    l->setFont(f);
    l->setGeometry(at);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
}

// Works for widgets that draw with the Text and Base palette roles, such as QLineEdit and
// QPlainTextEdit. A pixels value of 0 leaves the widget's default font size, since setPixelSize()
// accepts only sizes above zero.
template <typename Field>
Field* field(QWidget* parent, const char* name, QRect at, QColor text = QColor(0x5E, 0x5E, 0x5E), int pixels = 11) {
    auto* f = new Field(parent);
    f->setObjectName(QLatin1String(name));
    QFont font = f->font();
    if (pixels > 0) font.setPixelSize(pixels);
    f->setFont(font);
    f->setGeometry(at);
    QPalette p = f->palette();
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Base, Qt::white);
    f->setPalette(p);
    return f;
}

QPlainTextEdit* area(QWidget* parent, const char* name, QRect at) {
    auto* a = field<QPlainTextEdit>(parent, name, at);
    a->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Without this the Tab key would type a tab into the text and the focus could not move on
    // along the form's tab order.
    a->setTabChangesFocus(true);
    return a;
}

// Needs the window's final size, so the constructors call it last. A 490 by 446 window on a 1920
// by 1080 screen lands at 715, 317. With no screen the window stays where it is.
void centre(QWidget* w) {
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect s = screen->geometry();
        w->move(int(s.width() / 2.0 - w->width() / 2.0), int(s.height() / 2.0 - w->height() / 2.0));
    }
}

// The files a well takes: those of the picture and PDF document types.
bool isPictureFile(const QString& path) {
    // suffix() takes what follows the last dot, and lower case lets "Shot.PNG" match an entry
    // "png". Only the name is judged here; the content is tested when the drop is decoded.
    const QString suffix = QFileInfo(path).suffix().toLower();
    for (const auto* type : {FileTypes::pApplicationPdf.get(), FileTypes::pImageJpeg.get(), FileTypes::pImageTiff.get(),
                             FileTypes::pImagePict.get(), FileTypes::pImageBmp.get(), FileTypes::pImagePng.get()})
        if (type && type->extensionList().contains(suffix)) return true;
    return false;
}

// Looks at the first URL alone: when several files are dropped the others are ignored, and a web
// address in first place gives an empty path.
QString firstLocalFile(const QMimeData* data) {
    if (!data || !data->hasUrls()) return {};
    const QList<QUrl> urls = data->urls();
    return urls.isEmpty() || !urls.first().isLocalFile() ? QString() : urls.first().toLocalFile();
}

void showFeedbackFailure(FeedbackResult result, QWidget* parent) {
    switch (result) {
    case FeedbackResult::NoConnection: MsgBox(QStringLiteral("Could not connect to the server."), parent); break;
    case FeedbackResult::TooLarge:
        MsgBox(QStringLiteral("The screen shots are too large for the feedback server to accept. Drop smaller pictures "
                              "and submit again."),
               parent);
        break;
    case FeedbackResult::Refused: MsgBox(QStringLiteral("Failed to submit this report."), parent); break;
    case FeedbackResult::Sent: break;
    }
}

// Closing deletes the form and empties this pointer, so the next command starts with a blank form.
QPointer<bugreport>& theBugReport() {
    static QPointer<bugreport> window;
    return window;
}
QPointer<FeatureRequest>& theFeatureRequest() {
    static QPointer<FeatureRequest> window;
    return window;
}

} // namespace

// ---- screenshotwell ---------------------------------------------------------------------------

screenshotwell::screenshotwell(int index, QWidget* parent) : QLabel(parent), index_(index) {
    setObjectName(QStringLiteral("IWell%1").arg(index));
    setTextFormat(Qt::PlainText);
    // takePicture() sizes the preview from size(), so this fixed square also sets the preview's
    // dimensions.
    setFixedSize(64, 64);
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    setAcceptDrops(true);
    setFocusPolicy(Qt::TabFocus);
}

// A quick check that decides whether the pointer shows the drop as possible. It can pass a file
// that the drop then rejects: a PDF has an accepted suffix, yet it is taken only if an installed
// Qt image plugin can decode it.
void screenshotwell::dragEnterEvent(QDragEnterEvent* event) {
    const QMimeData* data = event->mimeData();
    if (data->hasImage() || isPictureFile(firstLocalFile(data))) event->acceptProposedAction();
}

void screenshotwell::dropEvent(QDropEvent* event) {
    if (IWell_DropObject(event->mimeData())) event->acceptProposedAction();
}

// Image data in the drag wins over a file, so a drag carrying both is not read from disk. An
// unreadable file brings a message, while unusable image data is turned down silently. On either
// failure takePicture() is not reached, so the preview and the Base64 text of an earlier drop stay
// as they were.
bool screenshotwell::IWell_DropObject(const QMimeData* data) {
    if (!data) return false;
    if (data->hasImage()) {
        bugreppic = qvariant_cast<QImage>(data->imageData());
        if (bugreppic.isNull()) return false;
    } else if (const QString path = firstLocalFile(data); !path.isEmpty()) {
        QImageReader reader(path);
        bugreppic = reader.read();
        if (bugreppic.isNull()) {
            MsgBox(QStringLiteral("Could not capture the picture.  Make sure it is of type tiff, pict, bmp, jpeg or ping"), this);
            return false;
        }
    } else {
        return false;
    }
    takePicture(bugreppic);
    return true;
}

// Makes two separate renderings of one picture: a stretched preview for the well and a JPEG for
// the report. The JPEG is reduced to fit kLongestSide with its proportions kept, so a picture
// twice as wide as the limit ends at half its width and half its height; a smaller one is not
// enlarged.
void screenshotwell::takePicture(const QImage& picture) {
    if (picture.isNull() || picture.width() < 1 || picture.height() < 1) return;
    QImage full = picture;
    if (full.width() > kLongestSide || full.height() > kLongestSide)
        full = full.scaled(kLongestSide, kLongestSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // Transparent parts become white: a JPEG has no transparency.
    QImage copy(full.size(), QImage::Format_RGB32);
    // A new QImage has undefined pixels, so the fill must come before drawing; otherwise stray
    // colours would show through transparent parts.
    copy.fill(Qt::white);
    {
        // The inner block ends the painter before the image is read again, since an image should
        // not be saved or converted while a painter is active on it.
        QPainter p(&copy);
        p.drawImage(0, 0, full);
    }
    QImage shown(size(), QImage::Format_ARGB32);
    shown.fill(Qt::transparent);
    {
        QPainter p(&shown);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // The preview is drawn from the original picture and fills the whole square whatever its
        // proportions, so a 640 by 320 picture looks twice as narrow as it is. The report's copy
        // is not affected.
        p.drawImage(QRect(QPoint(0, 0), size()), picture);
    }
    setPixmap(QPixmap::fromImage(shown));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (!copy.save(&buffer, "JPG", 90)) return;
    // Base64 turns 3 bytes into 4 characters, so 540 bytes of JPEG become 720 characters plus 10
    // carriage returns. This growth counts towards the row size that submitFeedback() can turn
    // down as TooLarge.
    picasbase64 = reportBase64(jpeg);
}

// ---- bugreport --------------------------------------------------------------------------------

bugreport* bugreport::existing() { return theBugReport().data(); }

// Returns the form without showing it; the menu action does that. A form still open comes back
// with the answers already typed.
bugreport* bugreport::instance() {
    if (bugreport* open = existing()) return open;
    auto* w = new bugreport;
    theBugReport() = w;
    return w;
}

bugreport::bugreport() : QWidget(nullptr, Qt::Window) {
    setObjectName(QStringLiteral("bugreport"));
    setWindowTitle(QStringLiteral("Bug Report"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(490, 446);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);

    PopupMenu1 = new QComboBox(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addItems({QStringLiteral("In a window (give window name)"), QStringLiteral("Called a menuitem (give item name)"),
                          QStringLiteral("Other")});
    QFont pf = PopupMenu1->font();
    pf.setPixelSize(10);
    PopupMenu1->setFont(pf);
    PopupMenu1->setGeometry(20, 42, 215, 22);
    PopupMenu1->setCurrentIndex(0);
    StaticText1 = label(this, "StaticText1", QStringLiteral("What were you doing when you got an error or incorrect performance?"),
                        {20, 14, 450, 20});
    StaticText2 = label(this, "StaticText2", QStringLiteral("What were you trying to do?"), {20, 76, 215, 20});
    EditField1 = field<QLineEdit>(this, "EditField1", {255, 42, 215, 22});
    EditField2 = area(this, "EditField2", {255, 74, 215, 68});
    StaticText3 = label(this, "StaticText3", QStringLiteral("What were your last few mouse or keyboard actions leading up to the error?"),
                        {20, 154, 215, 50});
    EditField3 = area(this, "EditField3", {255, 152, 215, 68});
    StaticText4 = label(this, "StaticText4", QStringLiteral("What was the result?"), {20, 232, 215, 20});
    EditField4 = area(this, "EditField4", {255, 230, 215, 68});
    // The hint is real text in the field and not a placeholder, so it has to be removed when the
    // user enters the field; the event filter installed next does that.
    EditField4->setPlainText(QString::fromLatin1(kHint));
    EditField4->installEventFilter(this);
    PushButton1 = helpButton(this, "PushButton1", QStringLiteral("Submit"), {390, 410, 80, 24});
    PushButton2 = helpButton(this, "PushButton2", QStringLiteral("Cancel"), {300, 410, 80, 24});
    for (int i = 0; i < 3; ++i) {
        wells_[i] = new screenshotwell(i, this);
        // The wells start at x 255, 330 and 405. Each is 64 wide, which leaves gaps of 11 and ends
        // the last at 469, in line with the fields above, which end at 470.
        wells_[i]->move(255 + 75 * i, 306);
    }
    StaticText5 = label(this, "StaticText5", QStringLiteral("Screen shots:"), {20, 328, 215, 20});
    StaticText6 = label(this, "StaticText6", QStringLiteral("Email address*:"), {20, 380, 215, 20});
    EditField5 = field<QLineEdit>(this, "EditField5", {255, 378, 215, 22});
    StaticText7 = label(this, "StaticText7", QStringLiteral("*Include email if you want a response."), {20, 420, 250, 16}, 9);

    QWidget* order[] = {PopupMenu1, EditField1, EditField2, EditField3, EditField4, PushButton1, PushButton2,
                        wells_[0], wells_[1], wells_[2], EditField5};
    // Chains neighbouring pairs, so the array alone sets the order: after the last answer come
    // Submit and Cancel, then the wells, and the email field last. A new control has to be added
    // to the array to get its place.
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
    connect(PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Action(); });
    centre(this);
}

// An index outside 0 to 2 gives null, so callers must check the result.
screenshotwell* bugreport::IWell(int index) const { return index >= 0 && index < 3 ? wells_[index] : nullptr; }

// Watches the focus without consuming the event; returning true here would keep the field from
// handling its own focus change.
bool bugreport::eventFilter(QObject* watched, QEvent* event) {
    if (watched == EditField4 && event->type() == QEvent::FocusIn) EditField4_GotFocus();
    return QWidget::eventFilter(watched, event);
}

void bugreport::EditField4_GotFocus() {
    // Clears the field only while its whole text is still the hint, letter case aside, so coming
    // back to an answer already typed does not erase it.
    if (EditField4->toPlainText().compare(QString::fromLatin1(kHint), Qt::CaseInsensitive) == 0) EditField4->clear();
}

// The date is taken at the press and not when the form opened. After a failure the method returns
// before close(), so the user can correct the form, for instance with smaller pictures, and press
// Submit again.
void bugreport::PushButton1_Action() {
    const QDate today = QDate::currentDate();
    BugReportAnswers answers;
    answers.whatwindow = EditField1->text();
    answers.whataction = EditField2->toPlainText();
    answers.whatsequence = EditField3->toPlainText();
    answers.whatresult = EditField4->toPlainText();
    answers.thumbnail1 = wells_[0]->picasbase64;
    answers.thumbnail2 = wells_[1]->picasbase64;
    answers.thumbnail3 = wells_[2]->picasbase64;
    answers.email = EditField5->text();
    const FeedbackResult result =
        submitFeedback(QStringLiteral("bugreports"), bugReportRecord(answers, today, QCoreApplication::applicationVersion()), FeedbackModule);
    if (result != FeedbackResult::Sent) {
        showFeedbackFailure(result, this);
        return;
    }
    playDing(Prefsmodule.dontding);
    MsgBox(QStringLiteral("Thank you.  Always learning and growing."), this);
    // Comes last because closing schedules the form's deletion; the thank-you message before it
    // still uses the form as its parent.
    close();
}

void bugreport::PushButton2_Action() { close(); }

// ---- FeatureRequest ---------------------------------------------------------------------------

FeatureRequest* FeatureRequest::existing() { return theFeatureRequest().data(); }

// This form has a pointer of its own, so it can be open next to a bug report.
FeatureRequest* FeatureRequest::instance() {
    if (FeatureRequest* open = existing()) return open;
    auto* w = new FeatureRequest;
    theFeatureRequest() = w;
    return w;
}

FeatureRequest::FeatureRequest() : QWidget(nullptr, Qt::Window | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint) {
    setObjectName(QStringLiteral("FeatureRequest"));
    setWindowTitle(QStringLiteral("Feature Request"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(492, 284);
    StaticText1 = label(this, "StaticText1", QStringLiteral("Please describe your request..."), {20, 12, 452, 20});
    PushButton1 = helpButton(this, "PushButton1", QStringLiteral("Cancel"), {302, 248, 80, 24});
    EditField1 = area(this, "EditField1", {20, 34, 452, 168});
    // Passes 0 to keep the default font size, and black in place of the grey used by the other
    // fields.
    EditField2 = field<QLineEdit>(this, "EditField2", {132, 212, 340, 22}, Qt::black, 0);
    PushButton2 = helpButton(this, "PushButton2", QStringLiteral("Submit"), {392, 248, 80, 24});
    StaticText2 = label(this, "StaticText2", QStringLiteral("Email address*:"), {20, 214, 110, 20});
    StaticText3 = label(this, "StaticText3", QStringLiteral("*Include email if you want a response."), {20, 256, 250, 16}, 9);
    // Cancel comes first in the tab order, followed by the description, the email address and
    // Submit.
    setTabOrder(PushButton1, EditField1);
    setTabOrder(EditField1, EditField2);
    setTabOrder(EditField2, PushButton2);
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
    connect(PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Action(); });
    // A window that belongs to no main window and is never moved would open wherever the window
    // system starts new windows, a corner of the screen under some; it opens where the bug
    // report does.
    centre(this);
}

// The button numbers run opposite to the bug report's: here PushButton1 cancels and PushButton2
// submits.
void FeatureRequest::PushButton1_Action() { close(); }

// Follows the same steps as the bug report's submission, but success is marked by the sound alone,
// with no message before the form closes.
void FeatureRequest::PushButton2_Action() {
    const QDate today = QDate::currentDate();
    const FeedbackResult result =
        submitFeedback(QStringLiteral("featreqs"),
                       featureRequestRecord(EditField1->toPlainText(), EditField2->text(), today, QCoreApplication::applicationVersion()),
                       FeedbackModule);
    if (result != FeedbackResult::Sent) {
        showFeedbackFailure(result, this);
        return;
    }
    playDing(Prefsmodule.dontding);
    close();
}

// The form may already be open behind other windows, so show() is not enough: raise() brings it to
// the front and activateWindow() asks for the keyboard focus.
void _FeedbackFileBugReport_Action() {
    bugreport* w = bugreport::instance();
    w->show();
    w->raise();
    w->activateWindow();
}

void _FeedbackFileFeatureRequest_Action() {
    FeatureRequest* w = FeatureRequest::instance();
    w->show();
    w->raise();
    w->activateWindow();
}

} // namespace varo
