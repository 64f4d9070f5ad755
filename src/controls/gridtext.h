#pragma once
// How the data grid fits texts into its columns. Widths come from a measure of the font in use
// (the caller's graphics), so these rules run without a window. Every measured or computed
// position becomes whole pixels by one rule, wholepixels: the fraction is dropped (towards minus
// infinity).
//
// The cuts look for the longest part that fits by halving, which gives the same part as trying
// one character after the other because a longer text is never narrower.
#include <QString>

#include <functional>

namespace varo {

using TextWidth = std::function<double(const QString&)>;

inline const QString kEllipsis = QStringLiteral("...");

int wholepixels(double value);

// A heading in a column columnWidth wide: whole while it is at most columnWidth - elipsisWidth
// wide, else the longest beginning that is, followed by "..." (just "..." in a column too narrow
// for any character).
QString headingcut(const QString& text, int columnWidth, int elipsisWidth, const TextWidth& width);

// A right-aligned cell text: whole while it is at most columnWidth - 3 wide; else "..." followed
// by the longest tail for which "..." and the tail are at most columnWidth - elipsisWidth wide.
QString righttextcut(const QString& text, int columnWidth, int elipsisWidth, const TextWidth& width);

// A left-aligned cell text before the column's own fitting: cut before its first carriage
// return (followed by "..." when the first line and its return are narrower than
// columnWidth - 5), then, beyond 100 characters, its first 100 followed by "...". Line feeds are
// not looked for.
QString lefttextcut(const QString& text, int columnWidth, const TextWidth& width);
inline constexpr int kLeftTextLimit = 100;

// A cell of the column being dragged: unless the text is blank (or holds only the character 0),
// it is cut before its first carriage return or line feed with "..." after it, and then, when it
// is wider than columnWidth - elipsisWidth, it becomes the shortest beginning whose width with
// "..." exceeds that room, followed by "..." ("..." alone when the room is negative).
QString movedcelltext(const QString& text, int columnWidth, int elipsisWidth, const TextWidth& width);

} // namespace varo
