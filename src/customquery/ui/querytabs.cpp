#include "customquery/ui/querytabs.h"

#include "controls/ui/footerbarcanvas.h"
#include "controls/ui/tabcontrolcanvas.h"
#include "customquery/querytabs.h"
#include "customquery/ui/querypage.h"
#include "mainwindow/ui/tablebrowser.h"

#include <QPointer>
#include <QTextEdit>

namespace varo {

void TabControlCanvas1_Change(TableBrowser& window) {
    // Nothing is saved here: every change of the editor has already stored its text in the tab
    // that was left.
    QueryPage& page = QueryPage::in(window);
    page.EditField2()->setPlainText(QueryTabs::selectedText(*page.TabControlCanvas1()));
}

void Canvas39_Action(TableBrowser& window) {
    TabControlCanvas* strip = QueryPage::in(window).TabControlCanvas1();
    // Measured as the strip measures every other title, so the new tab is laid out like them.
    QueryTabs::addTab(*strip, &TabControlCanvas::titleWidth);
    strip->update();
}

void Canvas391_Action(TableBrowser& window) {
    QueryPage& page = QueryPage::in(window);
    QueryTabs::clearTexts(*page.TabControlCanvas1());
    // Emptying the editor stores the empty text into the selected tab as any change does.
    page.EditField2()->clear();
    page.EditField2()->update();
}

void attachQueryTabs(TableBrowser& window) {
    QPointer<TableBrowser> w(&window);
    QueryPage& page = QueryPage::make(window);
    QObject::connect(page.TabControlCanvas1(), &TabControlCanvas::Change, &window, [w] {
        if (w) TabControlCanvas1_Change(*w);
    });
    QObject::connect(page.Canvas39(), &FooterBarCanvas::Action, &window, [w] {
        if (w) Canvas39_Action(*w);
    });
    QObject::connect(page.Canvas391(), &FooterBarCanvas::Action, &window, [w] {
        if (w) Canvas391_Action(*w);
    });
}

} // namespace varo
