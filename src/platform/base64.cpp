/*
 * Qt converts both ways; this code adds the line breaks when encoding and, when decoding, drops
 * white space and refuses malformed text.
 */
#include "platform/base64.h"

namespace varo {

QByteArray EncodeBase64(QByteArrayView data, int lineLength) {
    const QByteArray flat = data.toByteArray().toBase64();
    if (lineLength <= 0 || flat.size() <= lineLength)
        return flat;
    QByteArray out;
    // Ten bytes give 16 characters; at lineLength 6 these split into 6, 6 and 4, and 16 / 6 = 2
    // covers both breaks.
    out.reserve(flat.size() + flat.size() / lineLength);
    for (qsizetype at = 0; at < flat.size(); at += lineLength) {
        if (at > 0)
            out += '\n';
        out += flat.mid(at, lineLength);
    }
    return out;
}

std::optional<QByteArray> DecodeBase64(QByteArrayView text) {
    QByteArray packed;
    packed.reserve(text.size());
    for (char c : text) {
        // Dropped here because the strict decoding below would fail on them.
        if (c == '\n' || c == '\r' || c == ' ' || c == '\t')
            continue;
        packed += c;
    }
    // One character left over after the groups of four carries only six bits: no byte.
    qsizetype significant = packed.size();
    while (significant > 0 && packed[significant - 1] == '=')
        --significant;
    // "QUI=" counts three and goes on; "QUJDR" counts five, 5 % 4 = 1, and is refused.
    if (significant % 4 == 1)
        return std::nullopt;
    auto result = QByteArray::fromBase64Encoding(packed, QByteArray::AbortOnBase64DecodingErrors);
    if (result.decodingStatus != QByteArray::Base64DecodingStatus::Ok)
        return std::nullopt;
    return std::move(result.decoded);
}

} // namespace varo
