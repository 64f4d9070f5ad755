#pragma once
// What the frame and the connection set-up ask of a window's content page. The content page
// lives above the frame, so the frame knows it only through this; the page gives its window one
// when it is made (TableBrowser::setContentPage) and takes it back when it goes.
#include <QPoint>
#include <QString>
#include <QStringList>

namespace varo {

class ContentPageInterface {
public:
    virtual ~ContentPageInterface() = default;

    // ---- The frame's own events ------------------------------------------------------------------
    // At Open, before the start page is shown: the default content button and the first search
    // row's comparator from the preferences.
    virtual void windowOpening() = 0;
    // At CancelClose and at Close: the grid's edited row goes to the server and a content load
    // still running is forgotten. False when the row could not be written and stays pending.
    virtual bool windowClosing() = 0;
    // The window became inactive: the grid and the value buttons take the inactive look.
    virtual void windowDeactivated() = 0;
    // A press on the window at (content-area coordinates) leaves the value-list popups open.
    virtual bool keepsPopupsAt(QPoint at) const = 0;
    // The window's menu-enabling step: the content page's own items.
    virtual void enableMenuItems() = 0;

    // ---- The set-up after connecting ---------------------------------------------------------------
    // The busy wheel; paintBusy paints it at once, as the set-up holds the main thread.
    virtual void showBusy(bool shown) = 0;
    virtual void paintBusy() = 0;
    // The database's tables for the table chooser, "Table Name" first (nothing at all for none);
    // the page then starts as for a choice of "Table Name".
    virtual void listTables(const QStringList& tables) = 0;
    // The tables the chooser lists, without "Table Name".
    virtual QStringList tableNames() const = 0;
    // A table made since the chooser was filled joins it in its place; what is chosen, loaded
    // and typed stays.
    virtual void addTable(const QString& table) = 0;
    // The grid has no edit position.
    virtual void forgetEditPosition() = 0;
    // Another database is now the connection's: no search, no rows, no edit position.
    virtual void databaseSwitched() = 0;
    // With auto-loading on: the notice of up to limit records and the last-rows button's caption.
    virtual void showAutoLoading(const QString& limit) = 0;
    // The encoding popup shows this encoding when it is one of its entries.
    virtual void chooseEncoding(const QString& name) = 0;
    // The encoding the grid shows text in, as the popup names it.
    virtual QString encodingName() const = 0;
};

} // namespace varo
