/*
 * Strips unwanted control codes, and in latin1 columns characters above 255, from text a table
 * already stores. textColumnCharsets maps the text columns to their character sets; cleanRecordSet
 * needs that map, walks the rows, passes each decoded field through removeGremlins and updates
 * only the rows that changed.
 */
#include "servertools/gremlins.h"

#include <QStringDecoder>

namespace varo {

QString ZapGremlins(const QString& text, qint32 lower, qint32 upper) {
    QString out;
    out.reserve(text.size());
    const QList<uint> codes = text.toUcs4();
    for (uint code : codes) {
        // The 64-bit casts keep the comparison signed; comparing uint with a negative bound
        // directly would turn the bound into a huge number.
        const bool kept = code == 9 || code == 10 || code == 13 ||
                          (qint64(code) >= lower && qint64(code) <= upper);
        if (!kept) continue;
        const char32_t c = char32_t(code);
        out.append(QString::fromUcs4(&c, 1));
    }
    return out;
}

QString removeGremlins(const QString& text, QByteArrayView charset) {
    constexpr qint32 kLastCodePoint = 0x10FFFF;
    const bool latin1 = charset.compare("latin1", Qt::CaseInsensitive) == 0;
    // For example, é (233) stays in every set, while the euro sign (8364) goes from latin1 and
    // stays elsewhere.
    return ZapGremlins(text, 32, latin1 ? 255 : kLastCodePoint);
}

ColumnCharsets textColumnCharsets(MySQLCommunityServer& db, const QString& table) {
    const QByteArray sql = "SELECT COLUMN_NAME, CHARACTER_SET_NAME FROM information_schema.COLUMNS "
                           "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = " + db.quoteString(table) +
                           " AND CHARACTER_SET_NAME IS NOT NULL";
    ColumnCharsets charsets;
    const Outcome o = db.run(QByteArrayView(sql));
    // An empty map makes cleanRecordSet skip every field, so a failed lookup changes no data.
    if (!o.records) return charsets;
    RecordSet& rows = *o.records;
    for (rows.MoveFirst(); !rows.isEOF(); rows.MoveNext())
        charsets.insert(rows.IdxField(1).StringValue().toLower(), rows.IdxField(2).value);
    return charsets;
}

namespace {

// The field's text, when its bytes are text at all.
std::optional<QString> textOf(const FieldInfo& info, const DatabaseField& field) {
    if (field.isNull || info.isBinary()) return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(field.value);
    // Invalid bytes decode to replacement characters; writing those back would destroy the stored
    // value.
    if (utf8.hasError()) return std::nullopt;
    return text;
}

} // namespace

int cleanRecordSet(RecordSet& records, const ColumnCharsets& charsets,
                   const std::function<void(qsizetype done)>& afterRow) {
    // Each field's column and its character set, found once for all rows.
    std::vector<std::optional<QByteArray>> charsetOf;
    for (int i = 0; i < records.FieldCount(); ++i) {
        const FieldInfo& info = records.fieldInfo(i);
        // The column's own name is preferred, because name may be an alias that the map does not
        // hold.
        const QByteArray& column = info.orgName.isEmpty() ? info.name : info.orgName;
        const auto found = charsets.constFind(QString::fromUtf8(column).toLower());
        charsetOf.push_back(found == charsets.cend() ? std::nullopt : std::optional<QByteArray>(*found));
    }
    int failed = 0;
    qsizetype done = 0;
    for (records.MoveFirst(); !records.isEOF(); records.MoveNext()) {
        std::vector<std::pair<int, QString>> changed;
        for (int i = 1; i <= records.FieldCount(); ++i) {
            const std::optional<QByteArray>& charset = charsetOf[size_t(i - 1)];
            if (!charset) continue;
            // fieldInfo counts from 0 and IdxField from 1, hence the i - 1 here and in changed.
            const std::optional<QString> text = textOf(records.fieldInfo(i - 1), records.IdxField(i));
            if (!text) continue;
            QString cleaned = removeGremlins(*text, *charset);
            if (cleaned != *text) changed.emplace_back(i - 1, std::move(cleaned));
        }
        if (!changed.empty()) {
            records.Edit();
            for (const auto& [index, text] : changed) records.setField(records.fieldInfo(index).name, text.toUtf8());
            // A failed update is only counted, and the remaining rows are still cleaned.
            if (!records.Update()) ++failed;
        }
        ++done;
        if (afterRow) afterRow(done);
    }
    return failed;
}

} // namespace varo
