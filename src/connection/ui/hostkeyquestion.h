#pragma once
// Puts ssh's question about a host key it has not seen to the user, in the approval dialog over
// a main window. The dialog does not block: answered runs once the user has chosen.
#include <QString>

#include <functional>

class QObject;
class QWidget;

namespace varo {

// ssh's output in shown form: its terminal line ends made the platform's, blanks trimmed.
QString shownSshOutput(const QString& output);

// context ends the question's hand-back when it goes.
void askAboutHostKey(QWidget* mainWindow, const QString& question, QObject* context,
                     std::function<void(bool accepted)> answered);

} // namespace varo
