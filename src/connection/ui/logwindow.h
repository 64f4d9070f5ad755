#pragma once
// The "Connection Log" window: what the SSH dialogues read from ssh, while the user has
// "Display Connection Log" ticked. One window at most; closing it discards its text.
#include <QWidget>

class QTextEdit;

namespace varo {

class LogWindow : public QWidget {
    Q_OBJECT
public:
    // The log window, created and shown when there is none.
    static LogWindow* instance();
    // The log window if one is open, else null; never creates one.
    static LogWindow* existing();

    QTextEdit* TextArea1() const { return textArea_; }

    // Adds a line end and text at the end of the log, and shows the end.
    void append(const QString& text);

private:
    LogWindow();
    void Layout();
    void CreateControls();

    QTextEdit* textArea_ = nullptr;
};

// Appends text to the log window when "Display Connection Log" is ticked; otherwise nothing.
// Any of secrets (the passwords in play) that appears in text is masked first, so a password
// that some remote program echoed can never be read there.
void logConnectionOutput(const QString& text, const QStringList& secrets = {});

} // namespace varo
