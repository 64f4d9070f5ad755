#pragma once
// The connection's quoting without a connection: enough to read a statement's shape. A value's
// character set, when it is not the session's utf8mb4, shows as an introducer.
#include <QByteArray>
#include <QByteArrayView>

namespace varo::test {

inline QByteArray fakeQuote(QByteArrayView v, QByteArrayView charset) {
    QByteArray out = charset.isEmpty() || charset == "utf8mb4" ? QByteArray("'") : "_" + charset.toByteArray() + "'";
    for (char c : v) {
        if (c == '\'' || c == '\\') out += '\\';
        out += c;
    }
    return out + "'";
}

}  // namespace varo::test
