// The table list's footer: creating, duplicating and dropping whole tables. After each, every
// page's table list is read again from the server.
#include "structure/ui/structurepage.h"

#include "app/ui/module1.h"
#include "controls/ui/footerbarcanvas.h"
#include "controls/ui/generalapprovalmodal.h"
#include "controls/ui/inputcheckboxmodal.h"
#include "controls/ui/popuplistbox.h"
#include "controls/ui/framecontrols.h"
#include "mainwindow/ui/tablebrowser.h"
#include "platform/ui/messagebox.h"
#include "structure/tablecommands.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

namespace varo {

namespace {

const QString kNewTablePrompt = QStringLiteral("What would you like to name the new table?");

// Asks for a table's name, with the check box for the rows when withRows; nullopt when cancelled.
std::optional<QString> askTableName(TableBrowser& window, const QString& proposed, bool withRows) {
    Module1::pwindow = &window;
    InputCheckboxModal* dialog = InputCheckboxModal::instance();
    dialog->StaticText1()->setText(kNewTablePrompt);
    dialog->CheckBox1()->setVisible(withRows);
    dialog->CheckBox1()->setChecked(false);
    dialog->EditField1()->setText(proposed);
    dialog->EditField1()->selectAll();
    Module1::placedialog(dialog, &window);
    dialog->exec();
    if (!Module1::modalresponse) return std::nullopt;
    Module1::modalresponse = false;
    Module1::dialoguetext = newTableName(Module1::dialoguetext);
    return Module1::dialoguetext;
}

} // namespace

void StructurePage::Canvas19_action() {
    if (!w_.mysqldb) return;
    // The shown table's edited field goes first: the new table's row is chosen afterwards.
    commitFieldEdits();
    const std::optional<QString> name = askTableName(w_, QStringLiteral("newtable"), false);
    if (!name) return;
    const QString firstTable = ListBox3_->ListCount() > 2 ? ListBox3_->Cell(2, 1) : QString();
    const Outcome created = createTable(*w_.mysqldb, *name, firstTable, TableTypePopup_->text);
    if (!created) {
        MsgBox(created.errorText, &w_);
        return;
    }
    w_.propagatetablenames();
    // While a new field typed for the shown table waits unsent, that table stays shown with it.
    const QString waitingFor = structaddingrow() ? shownTable_ : QString();
    if (waitingFor.isEmpty() || !selectTableRow(waitingFor)) selectTableRow(*name);
}

void StructurePage::Canvas17_action() {
    const QString source = selectedTable();
    if (source.isEmpty() || !w_.mysqldb) return;
    // The copy is made of the table as the user has edited it.
    commitFieldEdits();
    const std::optional<QString> name = askTableName(w_, source + QStringLiteral("Copy"), true);
    if (!name) return;
    const Outcome copied = duplicateTable(*w_.mysqldb, source, *name, Module1::dialoguecheckbox);
    if (!copied) {
        MsgBox(copied.errorText, &w_);
        return;
    }
    w_.propagatetablenames();
    // While a new field typed for the source waits unsent, the source stays shown with it.
    selectTableRow(structaddingrow() && shownTable_ == source ? source : *name);
}

void StructurePage::Canvas18_action() {
    if (!w_.mysqldb) return;
    // The tables chosen, top down; a caption row is no table.
    QStringList names;
    for (int row = 2; row < ListBox3_->ListCount(); ++row)
        if (ListBox3_->Selected(row)) names << ListBox3_->Cell(row, 1);
    if (names.isEmpty()) return;
    commitFieldEdits();

    Module1::pwindow = &w_;
    GeneralApprovalModal* question = GeneralApprovalModal::instance();
    // The user confirms these very names, so they show as written, never read as markup.
    question->StaticText1()->setTextFormat(Qt::PlainText);
    question->StaticText1()->setText(dropTablesQuestion(names));
    if (names.size() > 1) question->growformessage();
    Module1::placedialog(question, &w_);
    question->exec();
    if (!Module1::modalresponse) return;
    Module1::modalresponse = false;

    QStringList refusals;
    const QStringList views = viewsOfDatabase(*w_.mysqldb);
    for (qsizetype i = names.size() - 1; i >= 0; --i) {
        const bool view = views.contains(names.at(i));
        const Outcome dropped = w_.mysqldb->run(QByteArrayView(dropTableStatement(names.at(i), view)));
        if (!dropped) refusals.prepend(names.at(i) + QStringLiteral(": ") + dropped.errorText);
    }
    // Every page lists what is left; the structure page shows no table.
    w_.propagatetablenames();
    emptyStructure();
    if (!refusals.isEmpty()) MsgBox(refusals.join(u'\n'), &w_);
}

} // namespace varo
