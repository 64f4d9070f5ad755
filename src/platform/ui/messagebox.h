#pragma once
// Message box and beep. Both go through a replaceable presenter, so tests see what would be
// shown instead of a modal box blocking them.
#include <QString>
#include <functional>

class QWidget;

namespace varo {

struct Presenter {
    std::function<void(const QString& message, QWidget* parent)> messageBox;
    std::function<void()> beep;
};

// Shows message in a modal message box with an OK button (the program's MsgBox) and returns once
// it is closed. Given a parent, the box is window-modal over the parent's window (a sheet).
// Called from another thread, it is shown on the main thread and returns at once.
void MsgBox(const QString& message, QWidget* parent = nullptr);
// Sounds the system beep.
void Beep();

// Runs body; a RuntimeError (errors.h) that it throws is shown as "<tag> <kind text>", for example
// "openapp Nil Object", and swallowed. Returns false when an error was caught. Other exceptions
// pass on to the application's last-resort report.
bool guarded(const QString& tag, const std::function<void()>& body, QWidget* parent = nullptr);

// Replaces the presenter; returns the one it replaced. A default-constructed member keeps the
// standard behaviour for that member.
Presenter setPresenter(Presenter presenter);

} // namespace varo
