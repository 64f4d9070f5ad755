#pragma once
// The cell value window: one long value or text in a large text area, as a sheet over the main
// window that opened it. Its source is its editlistbox, which the opener chooses:
//   1  the content grid's cell being edited; editable, and OK puts the text into that cell and
//      marks the row edited (the row write-back sends it when the user leaves the row);
//   2  a text the opener hands over read-only (openReadOnly: the custom query's result cell);
//   0  a text the opener puts in (puttext).
// It also shows Base64 JPEG data as a picture and converts its text to and from Base64.
//
// At most one exists at a time; closing destroys it, so every opening starts from the layout.
// It serves Cut, Copy and Paste of the shared menu itself, on its text whether or not that can be
// typed in; every other menu item keeps the application's handling. Like every sheet and dialog it
// draws no menu bar: the editing keys reach those three items.
//
// The text is the value while the user leaves it alone: OK on an unchanged text leaves the cell's
// bytes (a NULL too) as they are, and the Base64 encoding of an unchanged text encodes the
// bytes it stands for (ViewerValue).
#include "app/ui/tablebrowsermenu.h"
#include "cellviewer/viewervalue.h"

#include <QDialog>
#include <QPointer>
#include <QTextEdit>

#include <functional>

class QLabel;
class QPushButton;

namespace varo {

class Canvas;
class TableBrowser;
class viewercanvas;

// The text area: Tab moves the focus; Ctrl+A selects the whole text; Cut, Copy and Paste go to
// the menu's items, so they act the same on a read-only text; gaining the focus selects all.
class viewertextarea : public QTextEdit {
    Q_OBJECT
public:
    explicit viewertextarea(QWidget* parent = nullptr);
    // The text as the value: every line end a line feed, nothing else translated (no-break
    // spaces stay what they are).
    QString text() const;

    // The window's handlers; a key handler's true consumes the key.
    std::function<bool(QKeyEvent* event)> KeyDown;
    std::function<void()> GotFocus;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
};

class tableviewereditor1 : public QDialog, public MenuHandlerHost {
    Q_OBJECT
public:
    // The layout's size and the declared minimum.
    static constexpr int kWidth = 693;
    static constexpr int kHeight = 241;
    static constexpr int kMinWidth = 532;
    static constexpr int kMinHeight = 148;

    // The window, created when none exists for source mode (text: the read-only text of mode 2);
    // creating it runs the opening step (Event_Open), for the main window in Module1::pwindow.
    // A failing opening leaves no window behind.
    static tableviewereditor1* instance(qint32 mode = 0, const QString& text = {});
    // The open window, or null.
    static tableviewereditor1* existing();
    // What an opener does: pwindow set to window, the window asked for with source mode (0 or 1)
    // and shown as its sheet. Returns the window. When the window is already open as the sheet of
    // another main window, that one is brought forward with a beep and returned as it is.
    static tableviewereditor1* open(TableBrowser& window, qint32 mode);
    // The same for text shown read-only (mode 2).
    static tableviewereditor1* openReadOnly(TableBrowser& window, const QString& text);

    ~tableviewereditor1() override;

    // ---- State ---------------------------------------------------------------------------------
    QPointer<TableBrowser> parentwindow;
    // The source, as its opener chose it (see above).
    qint32 editlistbox = 0;
    qint32 startx = 0;
    qint32 starty = 0;

    // ---- Controls ------------------------------------------------------------------------------
    QLabel* StaticText1 = nullptr;
    viewertextarea* EditField1 = nullptr;
    viewercanvas* Canvas2 = nullptr;
    QPushButton* PushButton3 = nullptr;  // View Base64 as Jpeg
    QPushButton* PushButton6 = nullptr;  // EncodeBase64
    QPushButton* PushButton5 = nullptr;  // DecodeBase64
    QPushButton* PushButton4 = nullptr;  // View as Text
    QPushButton* PushButton2 = nullptr;  // Cancel
    QPushButton* PushButton1 = nullptr;  // OK
    Canvas* Canvas1 = nullptr;           // the resize handle

    // ---- Operations ----------------------------------------------------------------------------
    // Shows the window as a sheet of parentwindow: hanging from its top, centred across it,
    // modal to it alone. Returns at once.
    void showassheet();
    // A text of an opener's own (mode 0), replacing the text area's.
    void puttext(const QString& text);
    // Fits the height to the text. NilObjectException when no main window was handed over.
    void resetwindowheight();
    void showcanvas();
    void showeditfield();
    // The height of the text wrapped at the text area's width, in the text area's font.
    int textheight() const;

    // ---- Handlers ------------------------------------------------------------------------------
    void Event_Open();
    void PushButton1_Action();
    void PushButton2_Action();
    void PushButton3_Action();
    void PushButton4_Action();
    void PushButton5_Action();
    void PushButton6_Action();
    bool EditField1_KeyDown(QKeyEvent* event);
    void EditField1_TextChange();
    void EditField1_GotFocus();
    // The resize handle, in screen coordinates.
    bool Canvas1_MouseDown(int screenx, int screeny);
    void Canvas1_MouseDrag(int screenx, int screeny);
    void _EditCut_Action();
    void _EditCopy_Action();
    void _EditPaste_Action();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    explicit tableviewereditor1(QWidget* parent);
    static tableviewereditor1* open(TableBrowser& window, qint32 mode, const QString& text);
    void layoutcontrols();
    // Puts text into the text area as the value `value` stands for (built from what the area
    // then holds).
    void filltext(const QString& text, const std::function<ViewerValue(const QString& shown)>& value);

    ViewerValue value_;
    GridTarget target_;
    QString readonlytext_;  // mode 2's text
    bool colouring_ = false;
    QPoint parentpos_;
    // The window whose moves the sheet follows, as a widget: its events also come while it is
    // being destroyed, when it is no TableBrowser any more and parentwindow may not be read.
    QPointer<QWidget> followed_;
};

// The cell value window's part of one main window (attachCellViewer makes it): what the
// subsystems above the cell viewer lend it for that window.
class CellViewerAttachment : public QObject {
    Q_OBJECT
public:
    explicit CellViewerAttachment(TableBrowser& window);
    // The one attached to window, or null.
    static CellViewerAttachment* of(const TableBrowser& window);

    // Recolours the SQL of a text area by the custom query's word lists; the custom-query page
    // sets it when it attaches. While it is not set, the text keeps its plain look on the
    // structure page too.
    std::function<void(QTextEdit& area)> stylizetext;
};

// Attaches the cell value window to a new main window, after the grid editing: the content
// grid's double click on a long value opens it.
void attachCellViewer(TableBrowser& window);

} // namespace varo
