#include "servertools/ui/databasecommands.h"

#include "app/prefsmodule.h"
#include "app/ui/module1.h"
#include "app/ui/resources.h"
#include "app/ui/tablebrowsermenu.h"
#include "controls/ui/generalapprovalmodal.h"
#include "controls/ui/inputapprovalmodal.h"
#include "mainwindow/ui/tablebrowser.h"
#include "platform/ui/messagebox.h"
#include "servertools/databasecommands.h"
#include "servertools/ui/gremlinremoval.h"
#include "structure/ui/structurepage.h"
#include "servertools/ui/servertoolbuttons.h"

#include <QLabel>

namespace varo {

namespace {

// A window that has never been connected has an empty address; a connection made from it would
// reach whatever server answers on this machine's default socket, which is not the window's.
bool hasServer(const TableBrowser& window) { return bool(window.mysqldb); }

// The server's refusal, one message, and nothing else changes.
void showFailure(TableBrowser& window, DatabaseCommand command, const Outcome& outcome) {
    MsgBox(databaseFailureMessage(command, outcome.errorText), &window);
}

} // namespace

bool _DatabasesAddDatabase_Action(TableBrowser& window) {
    if (!hasServer(window)) return true;
    // The connection comes first, so a server that cannot be reached asks no question in vain.
    ServerPtr server = window.secondconnection();
    if (!server->isConnected()) return true;

    Module1::pwindow = &window;
    InputApprovalModal* dialog = InputApprovalModal::instance();
    dialog->parentwindow = &window;
    dialog->StaticText1()->setText(kNewDatabasePrompt);
    Module1::placedialog(dialog, &window);
    dialog->exec();
    if (!Module1::modalresponse) return true;
    Module1::modalresponse = false;
    const QString name = Module1::dialoguetext;

    const Outcome created = server->run(QByteArrayView(createDatabaseStatement(name)));
    if (!created) {
        showFailure(window, DatabaseCommand::Add, created);
        return true;
    }
    playDing(Prefsmodule.dontding);
    window.loaddatabases();
    window.connecttodatabase(name);
    return true;
}

bool _DatabasesDeleteSelectedDatabase_Action(TableBrowser& window) {
    if (!hasServer(window)) return true;
    const QString name = window.mysqldb->DatabaseName;

    Module1::pwindow = &window;
    GeneralApprovalModal* question = GeneralApprovalModal::instance();
    // The user confirms this very name, so it shows as written, never read as markup.
    question->StaticText1()->setTextFormat(Qt::PlainText);
    question->StaticText1()->setText(deleteDatabaseQuestion(name));
    Module1::placedialog(question, &window);
    question->exec();
    if (!Module1::modalresponse) return true;
    Module1::modalresponse = false;

    ServerPtr server = window.secondconnection();
    if (!server->isConnected()) return true;
    const Outcome dropped = server->run(QByteArrayView(dropDatabaseStatement(name)));
    if (!dropped) {
        showFailure(window, DatabaseCommand::Delete, dropped);
        return true;
    }
    playDing(Prefsmodule.dontding);
    if (StructurePage* structure = StructurePage::of(window)) structure->emptyTableList();
    window.loaddatabases();
    return true;
}

void attachServerTools(TableBrowser& window) {
    TableBrowser* w = &window;
    window.menuHandlers().add(QStringLiteral("DatabasesAddDatabase"), [w] { _DatabasesAddDatabase_Action(*w); });
    window.menuHandlers().add(QStringLiteral("DatabasesDeleteSelectedDatabase"),
                              [w] { _DatabasesDeleteSelectedDatabase_Action(*w); });
    window.menuHandlers().add(QStringLiteral("RemoveGremlinsFromDataEntireDatabase"),
                              [w] { _RemoveGremlinsFromDataEntireDatabase_Action(*w); });
    window.menuHandlers().add(QStringLiteral("RemoveGremlinsFromDataTAble"), [w] { _RemoveGremlinsFromDataTAble_Action(*w); });
    bindServerToolButtons(window);
    TableBrowserMenu::instance()->scheduleUpdate();
}

} // namespace varo
