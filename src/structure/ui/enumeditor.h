#pragma once
// The value list editor of an ENUM field of the structure page's field list: the Length cell's
// single-quoted values in a text area. OK checks that the text is a list of quoted values (a value
// may hold commas, parentheses and quotes) and writes it back into the cell, each value quoted by
// the window's connection, marking the row edited; the field list sends it when the row is left.
// It sends nothing itself.
//
// One exists at a time; closing destroys it.
#include "app/ui/tablebrowsermenu.h"

#include <QDialog>
#include <QPlainTextEdit>
#include <QPointer>

#include <functional>

class QLabel;
class QPushButton;

namespace varo {

class TableBrowser;

// The text area: gaining the focus selects the whole text; its key handler may consume a key.
class enumtextarea : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit enumtextarea(QWidget* parent = nullptr);
    std::function<bool(QKeyEvent* event)> KeyDown;
    std::function<void()> GotFocus;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
};

class EnumEditor : public QDialog, public MenuHandlerHost {
    Q_OBJECT
public:
    static constexpr int kWidth = 693;
    static constexpr int kHeight = 228;

    // The open editor, or a new one, which opens at once for the main window in Module1::pwindow.
    static EnumEditor* instance();
    static EnumEditor* existing();
    // What the field list's double click does: pwindow set, the editor made, placed at window's
    // top and centred across it, and shown modally; returns once it has closed.
    static void openfor(TableBrowser& window);

    bool windowopen = false;
    QPointer<TableBrowser> parentwindow;
    bool recordedited = false;

    QPushButton* PushButton1 = nullptr;  // OK
    QPushButton* PushButton2 = nullptr;  // Cancel
    enumtextarea* EditField1 = nullptr;
    QLabel* StaticText1 = nullptr;

    void Event_Open();
    void PushButton1_Action();
    void PushButton2_Action();
    bool EditField1_KeyDown(QKeyEvent* event);
    void EditField1_TextChange();
    void EditField1_GotFocus();
    bool _EditCopy_Action();
    bool _EditCut_Action();
    bool _EditPaste_Action();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    EnumEditor();
    void CreateControls();
    void layoutcontrols();
};

} // namespace varo
