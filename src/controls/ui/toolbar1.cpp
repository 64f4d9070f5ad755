/*
 * Builds a fixed toolbar of ten items and reports their use through two signals. The constructor
 * calls add() once per item, in display order; add() makes the ToolButton, stores it in its member
 * and connects it to Action and DropDownMenuAction. Spaces are ToolButtons as well, so items() and
 * item() return them, but they paint nothing, pass mouse presses on and are not connected.
 */
#include "controls/ui/toolbar1.h"

#include "app/ui/resources.h"

#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QStyleOptionToolButton>

namespace varo {

namespace {
// A fixed space is as wide as a small tool button; a flexible one takes what is left.
constexpr int kSpaceWidth = 16;
} // namespace

ToolButton::ToolButton(const QString& name, int style, QWidget* parent) : QToolButton(parent), style_(style) {
    setObjectName(name);
    setEnabled(true);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    switch (style) {
    case ToggleButton: setCheckable(true); break;
    // The menu opens at the press, and a choice arrives through triggered, which add() passes on
    // as DropDownMenuAction.
    case DropDownButton: setPopupMode(QToolButton::InstantPopup); break;
    case FlexibleSpace: setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred); break;
    case Space: setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred); break;
    default: break;
    }
}

QSize ToolButton::sizeHint() const {
    // The height of 1 keeps a space from making the toolbar taller.
    if (isSpace()) return {kSpaceWidth, 1};
    return QToolButton::sizeHint();
}

QSize ToolButton::minimumSizeHint() const {
    // A fixed space holds its 16 pixels, while a flexible one may shrink to 0 when room is short.
    if (isSpace()) return {style_ == Space ? kSpaceWidth : 0, 1};
    return QToolButton::minimumSizeHint();
}

void ToolButton::paintEvent(QPaintEvent* event) {
    // A space keeps its caption, as every item does, but shows nothing.
    if (isSpace()) return;
    QToolButton::paintEvent(event);
}

void ToolButton::initStyleOption(QStyleOptionToolButton* option) const {
    QToolButton::initStyleOption(option);
    // Inside a QToolBar the base class fills in the toolbar's icon size, here 32 by 32. Putting
    // the button's own size back lets a wider icon draw at full width.
    option->iconSize = iconSize();
}

void ToolButton::mousePressEvent(QMouseEvent* event) {
    if (isSpace()) {
        // An ignored press goes on to the parent toolbar, as if no button were there.
        event->ignore();
        return;
    }
    QToolButton::mousePressEvent(event);
}

Toolbar1::Toolbar1(QWidget* parent) : QToolBar(parent) {
    setObjectName(QStringLiteral("Toolbar11"));
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setIconSize(QSize(32, 32));

    add(ToolItem2, "ToolItem2", ToolButton::DropDownButton, QStringLiteral("Select Database"), menudbpopup());
    add(ToolItem7, "ToolItem7", ToolButton::Space, QStringLiteral("Untitled"), nullptr);
    add(ToolItem3, "ToolItem3", ToolButton::Space, QStringLiteral("Untitled"), nullptr);
    add(ContentButton, "ContentButton", ToolButton::ToggleButton, QStringLiteral("Content"), contentmenubutton());
    add(CustomQueryButton, "CustomQueryButton", ToolButton::ToggleButton, QStringLiteral("Custom Query"), customquerymenubutton());
    add(StructureButton, "StructureButton", ToolButton::ToggleButton, QStringLiteral("Structure"), structuremenubutton1());
    add(UsersButton, "UsersButton", ToolButton::ToggleButton, QStringLiteral(" Users "), menubuttonUsers());
    add(RelationshipsButton, "RelationshipsButton", ToolButton::ToggleButton, QStringLiteral("Relationships"),
        relationshipsmenubutton());
    add(ToolItem4, "ToolItem4", ToolButton::FlexibleSpace, QStringLiteral("Untitled"), nullptr);
    add(ToolItem5, "ToolItem5", ToolButton::PushButton, QString(), nullptr);
}

ToolButton* Toolbar1::add(ToolButton*& slot, const char* name, int style, const QString& caption, const QImage* icon) {
    // The toolbar is the parent and deletes the button; slot refers to the member that keeps a
    // plain pointer to it.
    auto* button = new ToolButton(QString::fromLatin1(name), style, this);
    slot = button;
    button->setEnabled(true);
    button->setText(caption);
    button->setHelpTag(QString());
    // A picture missing from the Resources folder leaves the button without an icon.
    if (icon && !icon->isNull()) {
        button->setIcon(QIcon(QPixmap::fromImage(*icon)));
        // Each icon shows at its own size (the database button's is wide), so the toolbar's
        // one icon size must not be pressed onto the buttons.
        disconnect(this, &QToolBar::iconSizeChanged, button, nullptr);
        button->setIconSize(icon->size());
    }
    if (!button->isSpace()) {
        // The lambdas capture button by value because they run long after add() has returned.
        connect(button, &QToolButton::clicked, this, [this, button] { emit Action(button); });
        connect(button, &QToolButton::triggered, this, [this, button](QAction* chosen) {
            // The menu is looked up at the time of the choice, so it can be set after add().
            // actions() lists the menu's direct entries, so an entry of a submenu raises nothing
            // here.
            if (chosen && button->menu() && button->menu()->actions().contains(chosen)) emit DropDownMenuAction(button, chosen);
        });
    }
    addWidget(button);
    return button;
}

QList<ToolButton*> Toolbar1::items() const {
    // Same order as the add() calls. An item added in the constructor must be listed here too, or
    // item() cannot find it.
    return {ToolItem2, ToolItem7, ToolItem3, ContentButton, CustomQueryButton,
            StructureButton, UsersButton, RelationshipsButton, ToolItem4, ToolItem5};
}

ToolButton* Toolbar1::item(const QString& name) const {
    // Case is ignored, so "contentbutton" finds ContentButton; an unknown name gives null, which
    // callers must check.
    for (ToolButton* b : items())
        if (b->objectName().compare(name, Qt::CaseInsensitive) == 0) return b;
    return nullptr;
}

} // namespace varo
