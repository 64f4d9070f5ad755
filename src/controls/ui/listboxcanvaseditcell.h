#pragma once
// The data grid's single-line edit cell. The grid places it over one cell (editcell); every
// change of its text goes straight into the grid's cell and is raised as the grid's
// CellTextChange, and its focus and key events become the grid's CellGotFocus, CellKeyDown and
// CellLostFocus. Losing the focus writes a text that differs from the cell back, hides the
// field and parks it at (homeleft, hometop) in window coordinates.
//
// Every key goes to CellKeyDown first (Tab, Return and Enter included); a true answer keeps it
// from the text. Command keys (with Ctrl) are the menus' and are not raised. A window that is
// merely deactivated does not take the focus from the field.
#include <QLineEdit>
#include <QPointer>

class QKeyEvent;

namespace varo {

class listboxcanvasClass;

class listboxcanvaseditcell : public QLineEdit {
    Q_OBJECT
public:
    explicit listboxcanvaseditcell(QWidget* parent = nullptr);
    ~listboxcanvaseditcell() override;

    // The content page's settings: hidden at (11, 110), 80 x 18, no frame, the system font at
    // 11 pixels, black on white, parked at (46, 143).
    void setcontentpagelayout();

    qint32 parentcolumn = 0;
    qint32 parentrow = 0;
    QPointer<listboxcanvasClass> parentlistbox;  // not owned
    qint32 homeleft = 0;
    qint32 hometop = 0;

    void Event_GotFocus();
    void Event_TextChange();
    void Event_LostFocus();
    bool Event_KeyDown(const QString& key);

    // Sets the text without counting as an edit (the grid's filling in editcell).
    void filltext(const QString& text);
    // Gives the field the focus for a newly opened cell; when it has the focus already, the new
    // cell's got-focus is raised all the same.
    void takefocus();
    // The focus ring: the platform draws none for this field, so this only records the wish.
    void setUseFocusRing(bool on) { useFocusRing_ = on; }
    bool useFocusRing() const { return useFocusRing_; }

    // The typed key as a one-character text: Tab 9, Return 13, Enter 3, Backspace 8, Escape 27,
    // Delete 127, the arrows 28 to 31; otherwise the key's text (empty for a bare modifier).
    static QString keytext(const QKeyEvent* event);

protected:
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void park();
    bool filling_ = false;
    bool focused_ = false;  // has the focus as far as the grid knows
    bool useFocusRing_ = false;
};

} // namespace varo
