#pragma once
// The query editor's recent texts, for its Back and Forward buttons: the window's
// customqueryundos (newest at position 0), customqueryundoindex (where Back and Forward walk
// from) and dontaddundo (the next change is one that Back or Forward made, not to be recorded).
// One list serves all query tabs of a window.
#include <QString>
#include <QStringList>

#include <optional>

namespace varo::QueryEditorHistory {

// The list keeps this many texts at most; the oldest goes first.
inline constexpr int kMaxTexts = 31;

// A changed, non-empty text: recorded at the front, unless Back or Forward brought it, in which
// case the mark is cleared instead. The position does not move.
void record(QStringList& undos, bool& dontaddundo, const QString& text);

bool backEnabled(const QStringList& undos, qint32 index);
bool forwardEnabled(qint32 index);

// The next older (Back) or newer (Forward) text with the position moved to it and the mark set,
// or nothing at either end of the list.
std::optional<QString> back(const QStringList& undos, qint32& index, bool& dontaddundo);
std::optional<QString> forward(const QStringList& undos, qint32& index, bool& dontaddundo);

// The editor's text size one step smaller or larger; never below one pixel.
int smallerTextSize(int size);
int largerTextSize(int size);

} // namespace varo::QueryEditorHistory
