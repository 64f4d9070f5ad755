/*
 * Keeps the walk through recent editor texts: back() and forward() step the index and set the flag
 * that makes the next record() drop the text they brought.
 */
#include "customquery/sqleditor.h"

#include <algorithm>

namespace varo::QueryEditorHistory {

void record(QStringList& undos, bool& dontaddundo, const QString& text) {
    if (dontaddundo) {
        dontaddundo = false;
        return;
    }
    undos.prepend(text);
    while (undos.size() > kMaxTexts) undos.removeLast();
}

// With three texts, index 2 is the oldest and gives false; an empty list compares with -1.
bool backEnabled(const QStringList& undos, qint32 index) { return index < undos.size() - 1; }

bool forwardEnabled(qint32 index) { return index > 0; }

std::optional<QString> back(const QStringList& undos, qint32& index, bool& dontaddundo) {
    if (index < 0 || !backEnabled(undos, index)) return std::nullopt;
    ++index;
    dontaddundo = true;
    return undos.at(index);
}

std::optional<QString> forward(const QStringList& undos, qint32& index, bool& dontaddundo) {
    // After the list shrinks, the index can lie past its end: two texts and index 5 give nothing.
    if (!forwardEnabled(index) || index - 1 >= undos.size()) return std::nullopt;
    --index;
    dontaddundo = true;
    return undos.at(index);
}

int smallerTextSize(int size) { return std::max(1, size - 1); }

int largerTextSize(int size) { return size + 1; }

} // namespace varo::QueryEditorHistory
