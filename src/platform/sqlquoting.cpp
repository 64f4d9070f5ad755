#include "platform/sqlquoting.h"

#include "platform/mysqlsession.h"

#include <cstring>

namespace varo {

using namespace session;

// ---------------------------------------------------------------------------------------------
// Quoting

QByteArray quoteIdentifier(QByteArrayView name) {
    QByteArray out;
    out.reserve(name.size() + 2);
    out.append('`');
    for (char ch : name) {
        if (ch == '`') out.append('`');
        out.append(ch);
    }
    out.append('`');
    return out;
}

// ---------------------------------------------------------------------------------------------
// Values, through the connection's own escaping

QByteArray MySQLCommunityServer::quoteString(QByteArrayView value) {
    QByteArray out;
    appendQuotedString(out, value);
    return out;
}

namespace {

// For each byte: 0 when it stands as it is, the letter that follows the backslash when it is
// escaped, 1 for a byte above 127 (which may be part of a multibyte character).
constexpr std::array<char, 256> kBackslashEscapes = [] {
    std::array<char, 256> t{};
    for (int i = 0x80; i < 0x100; ++i) t[size_t(i)] = 1;
    t[0] = '0';
    t[size_t('\n')] = 'n';
    t[size_t('\r')] = 'r';
    t[size_t('\\')] = '\\';
    t[size_t('\'')] = '\'';
    t[size_t('"')] = '"';
    t[size_t('\032')] = 'Z';
    return t;
}();

} // namespace

namespace {

// Escapes value into to (room for twice its bytes) and returns the bytes written. Text without
// a byte above 127 holds no part of a multibyte character in any set a session can speak, so it
// escapes the same in all of them: the connector's look at the set, byte by byte, is needed only
// for the rest. This runs for every value of a dump, so the common case escapes in the same pass
// that looks for such a byte. The caller holds the escaper's lock.
unsigned long escapeInto(MYSQL* escaper, char* to, QByteArrayView value) {
    const bool quotesonly = escaper && (escaper->server_status & SERVER_STATUS_NO_BACKSLASH_ESCAPES);
    char* p = to;
    if (quotesonly) {
        bool ascii = true;
        for (char c : value)
            if (quint8(c) >= 0x80) {
                ascii = false;
                break;
            }
        if (ascii) {
            for (char c : value) {
                if (c == '\'') *p++ = '\'';
                *p++ = c;
            }
            return static_cast<unsigned long>(p - to);
        }
    } else {
        bool ascii = true;
        for (char c : value) {
            const char e = kBackslashEscapes[quint8(c)];
            if (!e) {
                *p++ = c;
            } else if (e == 1) {
                ascii = false;
                break;
            } else {
                *p++ = '\\';
                *p++ = e;
            }
        }
        if (ascii) return static_cast<unsigned long>(p - to);
    }
    if (escaper && escaper->charset)
        return mysql_real_escape_string(escaper, to, value.data(), static_cast<unsigned long>(value.size()));
    return mysql_escape_string(to, value.data(), static_cast<unsigned long>(value.size()));
}

} // namespace

void MySQLCommunityServer::appendQuotedString(QByteArray& out, QByteArrayView value) {
    const qsizetype at = out.size();
    out.resize(at + value.size() * 2 + 2);
    char* to = out.data() + at;
    unsigned long n;
    {
        std::lock_guard lock(d->escapeMutex);
        n = escapeInto(d->escaper, to + 1, value);
    }
    to[0] = '\'';
    to[qsizetype(n) + 1] = '\'';
    out.resize(at + qsizetype(n) + 2);
}

void MySQLCommunityServer::appendQuotedRow(QByteArray& out, const char* const* values, const unsigned long* lengths,
                                           int count) {
    qsizetype room = 2;
    for (int c = 0; c < count; ++c) room += values[c] ? qsizetype(lengths[c]) * 2 + 3 : 5;
    const qsizetype at = out.size();
    out.resize(at + room);
    char* p = out.data() + at;
    *p++ = '(';
    {
        std::lock_guard lock(d->escapeMutex);
        for (int c = 0; c < count; ++c) {
            if (c) *p++ = ',';
            if (!values[c]) {
                std::memcpy(p, "NULL", 4);
                p += 4;
                continue;
            }
            *p++ = '\'';
            p += escapeInto(d->escaper, p, QByteArrayView(values[c], qsizetype(lengths[c])));
            *p++ = '\'';
        }
    }
    *p++ = ')';
    out.resize(p - out.constData());
}

QByteArray MySQLCommunityServer::quoteValue(const std::optional<QByteArray>& value) {
    return value ? quoteString(QByteArrayView(*value)) : QByteArray("NULL");
}

namespace {

bool isAsciiBytes(QByteArrayView bytes) {
    for (char c : bytes)
        if (quint8(c) >= 0x80) return false;
    return true;
}

bool isCharsetName(QByteArrayView name) {
    if (name.isEmpty()) return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

} // namespace

QByteArray MySQLCommunityServer::quoteBytes(QByteArrayView bytes, QByteArrayView charset) {
    const QByteArray session = sessionCharacterSet();
    // utf8mb3 text is utf8mb4 text too; the other way round it need not be.
    const bool sessionSet = charset.isEmpty() || charset.compare(session, Qt::CaseInsensitive) == 0 ||
                            (session.compare("utf8mb4", Qt::CaseInsensitive) == 0 && sameTextBytes(charset, session));
    if (sessionSet || (isAsciiBytes(bytes) && asciiCompatible(charset) && asciiCompatible(session)))
        return quoteString(bytes);
    // Hexadecimal needs no escaping, so the bytes reach the server exactly.
    QByteArray out;
    out.reserve(bytes.size() * 2 + charset.size() + 5);
    if (isCharsetName(charset)) out += '_' + charset.toByteArray() + ' ';
    out += "X'" + bytes.toByteArray().toHex().toUpper() + "'";
    return out;
}

QByteArray MySQLCommunityServer::quoteText(QStringView text, const TextEncoding& encoding) {
    const ServerText sent = encoding.serverText(text);
    return quoteBytes(sent.bytes, sent.charset);
}

} // namespace varo
