#pragma once
// Every web link and file that the program hands to the desktop goes through here, so that a
// desktop without a browser (or a viewer for the file) tells the user, with the address to use.
#include <QString>

class QUrl;
class QWidget;

namespace varo {

// Opens address (a web address, or a local file's URL) in the desktop's browser or viewer. When
// none can be opened, shows a message that says so and gives the address; returns whether it
// opened.
bool openLink(const QUrl& address, QWidget* parent = nullptr);
bool openLink(const QString& address, QWidget* parent = nullptr);

// The message shown when address could not be opened.
QString linkNotOpenedMessage(const QUrl& address);

} // namespace varo
