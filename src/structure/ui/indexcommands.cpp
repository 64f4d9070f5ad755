// The index section's footer: adding a key through the create-index dialog and dropping the
// selected index.
#include "structure/ui/structurepage.h"

#include "app/prefsmodule.h"
#include "app/ui/resources.h"
#include "controls/ui/framecontrols.h"
#include "mainwindow/ui/tablebrowser.h"
#include "platform/ui/messagebox.h"
#include "structure/indexstatements.h"
#include "structure/ui/createindexmodal.h"

namespace varo {

namespace {
const QString kSelectATable = QStringLiteral("Please select a table.");
}

void StructurePage::Canvas25_action() {
    const QString table = selectedTable();
    if (table.isEmpty()) {
        MsgBox(kSelectATable, &w_);
        return;
    }
    // An edited field goes first, so the dialog offers the fields as the server has them; a
    // field waiting to be added stays waiting: this adds a key, nothing else.
    commitFieldEdits();
    if (createindexmodal::openfor(w_, QString(), false)) showtable(table);
}

void StructurePage::Canvas24_action() {
    const QString table = selectedTable();
    if (table.isEmpty()) {
        MsgBox(kSelectATable, &w_);
        return;
    }
    const int row = ListBox5_->ListIndex();
    if (row < 0 || !w_.mysqldb) return;
    // The reload that follows would drop an edited field's row: it goes first.
    commitFieldEdits();
    const Outcome dropped = w_.mysqldb->run(QByteArrayView(dropIndexStatement(table, ListBox5_->Cell(row, 1))));
    if (!dropped) {
        MsgBox(dropped.errorText, &w_);
        return;
    }
    playDing(Prefsmodule.dontding);
    showtable(table);
}

} // namespace varo
