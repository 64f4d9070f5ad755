/*
 * Ties an editable text to the value it stands for, so that an untouched value can go back as it
 * was. The factories record the given text, the text as shown, an origin and, where there are any,
 * the raw bytes; valuetext and valuebytes go by these while the text is unchanged and by the
 * edited text afterwards. edittarget notes the edited cell at opening, and handback refuses to
 * write when the grid has moved on since.
 */
#include "cellviewer/viewervalue.h"

#include "platform/base64.h"
#include "platform/encodings.h"
#include "platform/errors.h"

namespace varo {

// ---- ViewerValue -------------------------------------------------------------------------------------

ViewerValue ViewerValue::text(QString given, QString shown) {
    ViewerValue v;
    v.origin_ = Origin::Text;
    v.given_ = std::move(given);
    v.shown_ = std::move(shown);
    return v;
}

ViewerValue ViewerValue::cell(const listboxcanvasData& grid, int row, int column, QString shown) {
    ViewerValue v;
    v.origin_ = Origin::Cell;
    v.given_ = grid.cell(row, column);
    v.shown_ = std::move(shown);
    const CellMatrix::Cell c = grid.cellvalue(row, column);
    // For a cell of another kind bytes_ stays unset, and valuebytes falls back to the text in
    // UTF-8. A NULL counts as empty bytes here, though handback leaves an untouched NULL in the
    // cell.
    if (c.kind == CellMatrix::Kind::Server) v.bytes_ = c.isnull ? QByteArray() : c.bytes.toByteArray();
    return v;
}

ViewerValue ViewerValue::bytes(QByteArray bytes, QString given, QString shown) {
    ViewerValue v;
    v.origin_ = Origin::Bytes;
    v.given_ = std::move(given);
    v.shown_ = std::move(shown);
    v.bytes_ = std::move(bytes);
    return v;
}

QString ViewerValue::valuetext(const QString& current) const {
    return unchanged(current) ? given_ : restorelineends(given_, current);
}

QByteArray ViewerValue::valuebytes(const QString& current) const {
    if (unchanged(current) && bytes_) return *bytes_;
    return valuetext(current).toUtf8();
}

QString restorelineends(const QString& original, const QString& current) {
    const qsizetype crlf = original.count(QStringLiteral("\r\n"));
    const qsizetype cr = original.count(QLatin1Char('\r'));
    const qsizetype lf = original.count(QLatin1Char('\n'));
    QString out = current;
    // The counts agree only when every line end is a CR LF: "a\r\nb\r\nc" gives 2, 2 and 2. Mixed
    // ends such as "a\r\nb\nc" give 1, 1 and 2, and the edited text then keeps its line feeds.
    if (crlf > 0 && crlf == cr && crlf == lf) {
        // Folded to line feeds first, so that a CR LF already present does not end up as CR CR LF.
        out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        out.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    } else if (cr > 0 && lf == 0) {
        out.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    }
    return out;
}

// ---- Base64 and pictures -------------------------------------------------------------------------

QString encodebase64text(QByteArrayView bytes) { return QString::fromLatin1(EncodeBase64(bytes, 0)); }

std::optional<DecodedBase64> decodebase64text(QStringView text) {
    // A character outside ASCII stays outside the alphabet in its UTF-8 form, so it is refused.
    std::optional<QByteArray> bytes = DecodeBase64(text.toUtf8());
    if (!bytes) return std::nullopt;
    DecodedBase64 out;
    out.bytes = std::move(*bytes);
    out.text = QString::fromUtf8(out.bytes);
    // fromUtf8 puts a replacement character in place of invalid bytes, so they do not survive the
    // way back: a lone FF returns as EF BF BD, and istext is false.
    out.istext = out.text.toUtf8() == out.bytes;
    return out;
}

bool isjpeg(QByteArrayView bytes) {
    return bytes.size() >= 4 && quint8(bytes[0]) == 0xFF && quint8(bytes[1]) == 0xD8 && quint8(bytes[2]) == 0xFF;
}

// ---- Back into the grid ----------------------------------------------------------------------------

GridTarget edittarget(const listboxcanvasData& grid) {
    checkIndex(grid.editcolumn, grid.cellcolumnubound() + 1);
    GridTarget t;
    t.row = grid.rowidentity(grid.editrow);
    t.column = grid.editcolumn;
    return t;
}

bool readsastext(const listboxcanvasData& grid, int row, int column) {
    const CellMatrix::Cell value = grid.cellvalue(row, column);
    // Only bytes from the server can fail to read as text; a NULL or a value of another kind
    // counts as readable.
    if (value.kind != CellMatrix::Kind::Server || value.isnull) return true;
    const TextEncoding reading = grid.textencoding ? *grid.textencoding : *encodingByName(u"UTF8");
    const mysqlFieldClass* field = grid.myfieldschema ? grid.myfieldschema->forColumn(column) : nullptr;
    return reading.storesAs(grid.cell(row, column), value.bytes, field ? field->charset : QByteArray());
}

HandBack handback(listboxcanvasData& grid, const GridTarget& target, const ViewerValue& value, const QString& current) {
    const int row = grid.rowwithidentity(target.row);
    // The row is looked up by identity because its index may have changed. It must still exist and
    // still be the one being edited, in the same column.
    if (row < 0 || row != grid.editrow || target.column != grid.editcolumn) return HandBack::Moved;
    const int column = target.column;
    // An untouched text of Text origin is written too: after a conversion it is no longer what the
    // cell holds.
    if (!value.unchanged(current) || value.origin() == ViewerValue::Origin::Text)
        grid.setcell(row, column, value.valuetext(current));
    else if (value.origin() == ViewerValue::Origin::Bytes)
        grid.setcellvalue(row, column, value.valuebytes(current));
    // An unchanged cell keeps what it holds: the server's bytes, or NULL.
    grid.recordwasedited = true;
    if (grid.dirtycols.indexOf(column, 1) < 0) grid.dirtycols.append(column);
    return HandBack::Written;
}

} // namespace varo
