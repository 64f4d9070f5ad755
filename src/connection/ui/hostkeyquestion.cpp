/*
 * Makes ssh's output readable and puts its host key question in the shared approval dialog. The
 * verdict travels through Module1::modalresponse, which is cleared before the dialog opens and
 * read when it finishes.
 */
#include "connection/ui/hostkeyquestion.h"

#include "app/ui/module1.h"
#include "controls/ui/generalapprovalmodal.h"

#include <QLabel>

namespace varo {

QString shownSshOutput(const QString& output) {
    QString s = output;
    // Pairs go first: replacing lone CRs before them would turn each CR LF into two line ends.
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s.trimmed();
}

void askAboutHostKey(QWidget* mainWindow, const QString& question, QObject* context,
                     std::function<void(bool accepted)> answered) {
    Module1::pwindow = mainWindow;
    Module1::modalresponse = false;
    GeneralApprovalModal* dialog = GeneralApprovalModal::instance();
    // The whole question, so that the user sees the host and its key's fingerprint.
    dialog->StaticText1()->setText(shownSshOutput(question));
    dialog->growformessage();
    Module1::placedialog(dialog, mainWindow);
    QObject::connect(dialog, &QDialog::finished, context,
                     [answered = std::move(answered)] { answered(Module1::modalresponse); });
    dialog->open();
}

} // namespace varo
