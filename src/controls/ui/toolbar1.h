#pragma once
// The toolbar of every main window: the database button with its drop-down menu of the server's
// databases, two spaces, the five page buttons, a flexible space and a blank button at the far
// end. The class only builds the items; the main window handles their clicks (Action, told
// apart by the item's name without regard to case) and fills the database menu.
#include <QList>
#include <QToolBar>
#include <QToolButton>

class QAction;

namespace varo {

// A tool button of the toolbar. Its style code says what it is: 0 a push button, 2 a button that
// stays pushed, 3 a button with a drop-down menu, 5 a space, 6 a flexible space. The name is the
// object name, the help tag the tool tip, pushed the checked state.
class ToolButton : public QToolButton {
    Q_OBJECT
public:
    enum Style { PushButton = 0, ToggleButton = 2, DropDownButton = 3, Space = 5, FlexibleSpace = 6 };

    ToolButton(const QString& name, int style, QWidget* parent = nullptr);

    int style() const { return style_; }
    bool isSpace() const { return style_ == Space || style_ == FlexibleSpace; }
    QString helpTag() const { return toolTip(); }
    void setHelpTag(const QString& tag) { setToolTip(tag); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // A tool button in a toolbar is drawn at the toolbar's icon size; these keep their own.
    void initStyleOption(QStyleOptionToolButton* option) const override;

private:
    int style_;
};

class Toolbar1 : public QToolBar {
    Q_OBJECT
public:
    explicit Toolbar1(QWidget* parent = nullptr);

    ToolButton* ToolItem2 = nullptr;  // "Select Database", drop-down
    ToolButton* ToolItem7 = nullptr;  // space
    ToolButton* ToolItem3 = nullptr;  // space
    ToolButton* ContentButton = nullptr;
    ToolButton* CustomQueryButton = nullptr;
    ToolButton* StructureButton = nullptr;
    ToolButton* UsersButton = nullptr;
    ToolButton* RelationshipsButton = nullptr;
    ToolButton* ToolItem4 = nullptr;  // flexible space
    ToolButton* ToolItem5 = nullptr;  // blank push button

    // The ten items, left to right.
    QList<ToolButton*> items() const;
    // The item of this name, compared without regard to case; null when there is none.
    ToolButton* item(const QString& name) const;

signals:
    // An item other than a space was clicked (a drop-down button opens its menu instead).
    void Action(varo::ToolButton* item);
    // An entry of an item's drop-down menu was chosen.
    void DropDownMenuAction(varo::ToolButton* item, QAction* menuitem);

private:
    ToolButton* add(ToolButton*& slot, const char* name, int style, const QString& caption, const QImage* icon);
};

} // namespace varo
