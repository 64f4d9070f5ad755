#pragma once
// What the cell value window's text stands for, and how it goes back into the content grid.
//
// The window shows a value as text, but a value is bytes: a cell holds the server's bytes (or
// NULL), and a Base64 decoding gives bytes that need not be text at all. As long as the user
// has not changed the text, the value is those bytes, not a re-encoding of what is shown, so
// reading a value and pressing OK never changes it (a NULL stays NULL, bytes that do not read as
// text stay as they are, line ends stay as stored). Once the text is changed, it is the value,
// with the line ends of the value it replaced.
#include "controls/cellmatrix.h"
#include "controls/listboxcanvasdata.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

namespace varo {

class ViewerValue {
public:
    enum class Origin {
        Text,   // a text given to the window, typed, or produced by a conversion
        Cell,   // the content grid's cell as the window opened: left as it is while unchanged
        Bytes,  // bytes that do not read as UTF-8 text (a Base64 decoding)
    };

    ViewerValue() = default;
    // given: the text as it came; shown: the same text read back from the text area, which
    // turns every line end into a line feed.
    static ViewerValue text(QString given, QString shown);
    // The grid's cell (row, column) as given and shown; its bytes when the server sent them.
    static ViewerValue cell(const listboxcanvasData& grid, int row, int column, QString shown);
    static ViewerValue bytes(QByteArray bytes, QString given, QString shown);

    Origin origin() const { return origin_; }
    bool unchanged(const QString& current) const { return current == shown_; }
    // The value as text: what was given while the text is unchanged, else the current text with
    // the given value's line ends.
    QString valuetext(const QString& current) const;
    // The value as bytes: the exact bytes while unchanged (the server's, or a decoding's), else
    // the UTF-8 form of valuetext.
    QByteArray valuebytes(const QString& current) const;

private:
    Origin origin_ = Origin::Text;
    QString given_;
    QString shown_;
    std::optional<QByteArray> bytes_;  // exact bytes of the given value, when it had any
};

// current written with the line ends of original, when original used one kind throughout
// ("\r\n" or "\r"): a text area knows only line feeds, and an edited value should not change
// every line end it did not touch. Otherwise current as it is.
QString restorelineends(const QString& original, const QString& current);

// ---- Base64 and pictures -------------------------------------------------------------------------

// The Base64 form of bytes, on one line.
QString encodebase64text(QByteArrayView bytes);
// The bytes that a Base64 text encodes, and their reading as UTF-8; nothing when the text is not
// Base64 (a character outside the alphabet other than line breaks, blanks and tabs, or a length
// that no bytes give).
struct DecodedBase64 {
    QByteArray bytes;
    QString text;         // the bytes as UTF-8, a sequence that is not UTF-8 read as U+FFFD
    bool istext = false;  // the text gives back exactly these bytes
};
std::optional<DecodedBase64> decodebase64text(QStringView text);
// The bytes begin as a JPEG/JFIF image does (start-of-image marker, then a segment marker).
bool isjpeg(QByteArrayView bytes);

// ---- Back into the grid ----------------------------------------------------------------------------

// The cell the window edits: the grid's edit cell as the window opened, its row by the row's
// identity, which no other row ever takes, also after the grid was emptied or loaded again.
struct GridTarget {
    CellMatrix::RowIdentity row;
    int column = -1;
};
// The grid's edit cell (editrow, editcolumn); OutOfBoundsException when there is none.
GridTarget edittarget(const listboxcanvasData& grid);

// The cell reads as the whole value: the window may let the text be typed over. Not so for
// server bytes that do not read as text in the grid's encoding, whose text shows only a part of
// what the cell holds, nor for text of another character set than the column's, which typing
// would change where the user never touched it (TextEncoding::storesAs).
bool readsastext(const listboxcanvasData& grid, int row, int column);

// OK: the value goes into the target cell, the row is marked edited and the column listed in
// dirtycols once; the row write-back sends it later. Only while the target is still the grid's
// edit cell: when the grid was loaded again, or another row or column is being edited, nothing
// is written (Moved), so the value never lands in a row it did not come from.
enum class HandBack { Written, Moved };
HandBack handback(listboxcanvasData& grid, const GridTarget& target, const ViewerValue& value, const QString& current);

} // namespace varo
