#pragma once
// The help text: lines that begin "MAIN TOPIC:", "SUBTOPIC:" or "DETAIL:", topics and details
// paired by their position in the file. The help window reads it into its topic model; the topic
// editor writes the model back in the same layout.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace varo {

struct HelpTopics {
    // One element per row of the topic list; a subtopic's title starts with three blanks.
    QStringList topics;
    // The details in file order, their line breaks carriage returns.
    QStringList contents;
};

// A title that begins with three blanks is a subtopic wherever the model is used.
bool isSubtopic(const QString& title);

// Reads the topics and details of a help text. The text is cut at each line feed; prefixes are
// matched at the very start of a line whatever their letter case, and the character after a
// prefix's colon is always dropped. Bytes are read as UTF-8.
HelpTopics readHelpTopics(const QByteArray& text);

// The help text file for a topic model: per topic a "MAIN TOPIC: " or "SUBTOPIC: " line and a
// "DETAIL: " line (carriage returns as "|"), joined by line feeds, no line end after the last.
// Empty when a topic has no detail (badTopic then gives its row), so no half file is written.
QByteArray writeHelpText(const HelpTopics& model, int* badTopic = nullptr);

// The developer user-name fragment: eight lower-case letters matched anywhere in the user's
// login name, letter case ignored. A user whose name holds it sees the topic editor's buttons.
inline constexpr const char* kHelpEditorUserFragment = "varoedit";
bool revealsHelpEditor(const QString& userName, const QString& fragment = QString::fromLatin1(kHelpEditorUserFragment));

} // namespace varo
