#pragma once
// The relationship editor "Create Relationship": a From table and field, a To table and field,
// whether each field is a primary-key field, and a description. In create mode Okay inserts a
// row into `relationships`; in edit mode it rewrites the row of the relationships list's selected
// row (found by its serial) and reloads the list. Modal; one at a time; closing destroys it, so
// every opening starts afresh. While it is in front, Cut, Copy, Paste, Clear and Select All of
// the shared menu act on the description while that has the keyboard focus: through their keys
// and the description's context menu, since the editor draws no menu bar.
#include "app/ui/tablebrowsermenu.h"

#include <QDialog>
#include <QPlainTextEdit>
#include <QPointer>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace varo {

class TableBrowser;

// The description area: the standard editing keys go to the menu's Edit commands, as the menu's
// shortcuts would, so keys and menu do the same.
class RelationshipDescription : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit RelationshipDescription(QWidget* parent = nullptr);
    std::function<void()> GotFocus;
    std::function<void()> LostFocus;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
};

class CreateRelationship : public QDialog, public MenuHandlerHost {
    Q_OBJECT
public:
    // The layout's size; the editor draws no menu bar of its own.
    static constexpr int kWidth = 306;
    static constexpr int kHeight = 419;

    // The open editor; otherwise a new one for the main window in Module1::pwindow, opened.
    static CreateRelationship* instance();
    // The open editor, or null.
    static CreateRelationship* existing();

    QPointer<TableBrowser> parentwindow;
    // The description while it has the keyboard focus, else null.
    QPointer<QWidget> isfocus;

    QGroupBox* GroupBox2 = nullptr;
    QLabel* StaticText4 = nullptr;
    QComboBox* PopupMenu4 = nullptr;
    QLabel* StaticText5 = nullptr;
    QComboBox* PopupMenu5 = nullptr;
    QLabel* StaticText6 = nullptr;
    QLabel* StaticText12 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QLabel* StaticText1 = nullptr;
    QComboBox* PopupMenu1 = nullptr;
    QLabel* StaticText2 = nullptr;
    QComboBox* PopupMenu2 = nullptr;
    QLabel* StaticText3 = nullptr;
    QLabel* StaticText11 = nullptr;
    QLabel* StaticText10 = nullptr;
    QPushButton* PushButton1 = nullptr;  // Okay
    QPushButton* PushButton2 = nullptr;  // Cancel
    QGroupBox* GroupBox3 = nullptr;
    RelationshipDescription* EditField1 = nullptr;

    // The area the layout's coordinates refer to.
    QWidget* contentArea() const { return content_; }

    void PopupMenu4_Change();
    void PopupMenu5_Change();
    void PopupMenu1_Change();
    void PopupMenu2_Change();
    void PushButton1_Action();
    void PushButton2_Action();
    void AddMenuHandlers();
    void Event_Open();
    // True when the command is handled and goes no further.
    bool _EditClear_Action();
    bool _EditCopy_Action();
    bool _EditCut_Action();
    bool _EditPaste_Action();
    bool _EditSelectAll_Action();
    void loadtablenames();
    void loadfieldnames1(const QString& tablename);
    void loadfieldnames2(const QString& tablename);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

private:
    CreateRelationship();
    void CreateControls();
    void loadfieldnames(QComboBox* popup, const QString& tablename);
    static void choose(QComboBox* popup, const QString& text);
    QWidget* content_ = nullptr;
};

} // namespace varo
