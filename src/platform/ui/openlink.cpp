/*
 * Hands addresses to the desktop through QDesktopServices and, when that reports failure, shows a
 * message box with the address so the user can open it by hand.
 */
#include "platform/ui/openlink.h"

#include "platform/ui/messagebox.h"

#include <QDesktopServices>
#include <QUrl>

namespace varo {

QString linkNotOpenedMessage(const QUrl& address) {
    if (address.isLocalFile())
        return QStringLiteral("No program could be opened to show this file. It is:\n") + address.toLocalFile();
    return QStringLiteral("No web browser could be opened. The address is:\n") +
           address.toString();
}

bool openLink(const QUrl& address, QWidget* parent) {
    if (QDesktopServices::openUrl(address)) return true;
    MsgBox(linkNotOpenedMessage(address), parent);
    return false;
}

// Parses the text as a QUrl and takes the same path.
bool openLink(const QString& address, QWidget* parent) { return openLink(QUrl(address), parent); }

} // namespace varo
