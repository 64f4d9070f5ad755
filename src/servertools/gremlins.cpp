#include "servertools/gremlins.h"

#include <QStringDecoder>

namespace varo {

QString ZapGremlins(const QString& text, qint32 lower, qint32 upper) {
    QString out;
    out.reserve(text.size());
    const QList<uint> codes = text.toUcs4();
    for (uint code : codes) {
        const bool kept = code == 9 || code == 10 || code == 13 ||
                          (qint64(code) >= lower && qint64(code) <= upper);
        if (!kept) continue;
        const char32_t c = char32_t(code);
        out.append(QString::fromUcs4(&c, 1));
    }
    return out;
}

namespace {

// The field's text, when its bytes are text at all.
std::optional<QString> textOf(const FieldInfo& info, const DatabaseField& field) {
    if (field.isNull || info.isBinary()) return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(field.value);
    if (utf8.hasError()) return std::nullopt;
    return text;
}

} // namespace

int cleanRecordSet(RecordSet& records, const std::function<void(qsizetype done)>& afterRow) {
    int failed = 0;
    qsizetype done = 0;
    for (records.MoveFirst(); !records.isEOF(); records.MoveNext()) {
        std::vector<std::pair<int, QString>> changed;
        for (int i = 1; i <= records.FieldCount(); ++i) {
            const std::optional<QString> text = textOf(records.fieldInfo(i - 1), records.IdxField(i));
            if (!text) continue;
            QString cleaned = ZapGremlins(*text, 32, 255);
            if (cleaned != *text) changed.emplace_back(i - 1, std::move(cleaned));
        }
        if (!changed.empty()) {
            records.Edit();
            for (const auto& [index, text] : changed) records.setField(records.fieldInfo(index).name, text.toUtf8());
            if (!records.Update()) ++failed;
        }
        ++done;
        if (afterRow) afterRow(done);
    }
    return failed;
}

} // namespace varo
