// What the connection set-up needs of the content page before that page is built: choosing
// "Table Name" and emptying the search rows. The page's own code replaces them when it comes.
#include "controls/ui/footerbarcanvas.h"
#include "controls/ui/listboxcanvas.h"
#include "mainwindow/ui/tablebrowser.h"
#include "platform/errors.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace varo {

void TableBrowser::PopupMenu1_Change() {
    Contentlistbox->lastwhere.clear();
    Contentlistbox->limitingfields = false;
    Canvas521->pressed = false;
    Canvas521->update();
    Contentlistbox->deleteallrows();
    Contentlistbox->update();
    clearsearchrows();
    // Loading the chosen table's fields and rows comes with the content page; "Table Name"
    // loads nothing.
}

void TableBrowser::clearsearchrows() {
    if (clearSearchRows) {
        clearSearchRows();
        return;
    }
    for (qint32 n = parameterub; n >= 1; --n) {
        conjunction.close(n);
        PopupMenu2.close(n);
        PopupMenu3.close(n);
        EditField1.close(n);
        parampopup.close(n);
        subtractparam.close(n);
    }
    parameterub = 0;
    present(PopupMenu2(0))->setCurrentIndex(-1);
    present(PopupMenu3(0))->setCurrentIndex(0);
    present(EditField1(0))->clear();
}

} // namespace varo
