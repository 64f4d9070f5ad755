#include "platform/encodings.h"

#include <QTextCodec>

#include <array>
#include <cerrno>
#include <iconv.h>
#include <vector>

namespace varo {
namespace {

struct Row {
    const char* name;     // the program's name, as the preferences file stores it
    const char* charset;  // the published character set it stands for
    const char* mysql;    // the MySQL character set that writes text the same way, if any
};

// Tested in this order; the first equal name decides. MySQL's latin1 is windows-1252, which
// writes every character of ISO-8859-1 as ISO-8859-1 does; the C1 control characters, which
// only ISO-8859-1 has, are caught where text is written (serverText).
constexpr std::array<Row, 17> table{{
    {"UTF8", "UTF-8", "utf8mb4"},
    {"Win Arabic", "windows-1256", "cp1256"},
    {"Win Baltic Rim", "windows-1257", "cp1257"},
    {"Win Cyrillic", "windows-1251", "cp1251"},
    {"Win Greek", "windows-1253", nullptr},
    {"Win Korean", "Johab", nullptr},
    {"Win Latin 1", "windows-1252", "latin1"},
    {"Win Latin 2", "windows-1250", "cp1250"},
    {"Win Vietnamese", "windows-1258", nullptr},
    {"K018-R", "KOI8-R", "koi8r"},  // digits zero, one, eight: the stored spelling
    {"Shift-JIS", "Shift_JIS", "sjis"},
    {"ISO Arabic", "ISO-8859-6", nullptr},
    {"ISO Cyrillic", "ISO-8859-5", nullptr},
    {"ISO Greek", "ISO-8859-7", "greek"},
    {"ISO Hebrew", "ISO-8859-8", "hebrew"},
    {"ISO Latin 1", "ISO-8859-1", "latin1"},
    {"ISO Latin 2", "ISO-8859-2", "latin2"},
}};

// Johab (Windows code page 1361) is missing from Qt's and ICU's tables; the C library's
// converter has it.
class JohabCodec final : public QTextCodec {
public:
    static bool available() {
        iconv_t cd = iconv_open("WCHAR_T", "JOHAB");
        if (cd == reinterpret_cast<iconv_t>(-1))
            return false;
        iconv_close(cd);
        return true;
    }

    QByteArray name() const override { return "Johab"; }
    QList<QByteArray> aliases() const override { return {"windows-1361", "x-Johab"}; }
    int mibEnum() const override { return -1361; }  // Johab has no IANA number

protected:
    QString convertToUnicode(const char* in, int length, ConverterState* state) const override {
        const bool toNull = state && state->flags.testFlag(QStringConverter::Flag::ConvertInvalidToNull);
        const QChar replacement = toNull ? QChar(0) : QChar(QChar::ReplacementCharacter);
        QByteArray input;
        if (state && state->remainingChars > 0)
            input += static_cast<char>(state->state_data[0]);
        input.append(in, length);
        if (state)
            state->remainingChars = 0;

        QString out;
        iconv_t cd = iconv_open("WCHAR_T", "JOHAB");
        if (cd == reinterpret_cast<iconv_t>(-1))
            return out;
        std::vector<wchar_t> buffer(static_cast<size_t>(input.size()) + 1);
        char* src = input.data();
        size_t srcLeft = static_cast<size_t>(input.size());
        while (srcLeft > 0) {
            char* dst = reinterpret_cast<char*>(buffer.data());
            size_t dstLeft = buffer.size() * sizeof(wchar_t);
            const size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
            out += QString::fromWCharArray(buffer.data(),
                                           reinterpret_cast<wchar_t*>(dst) - buffer.data());
            if (rc != static_cast<size_t>(-1))
                break;
            if (errno == E2BIG)
                continue;
            if (errno == EINVAL && state) {  // a lead byte whose partner comes with the next chunk
                state->state_data[0] = static_cast<unsigned char>(*src);
                state->remainingChars = 1;
                break;
            }
            out += replacement;  // undefined sequence, or a lead byte at the very end
            if (state)
                ++state->invalidChars;
            ++src;
            --srcLeft;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
        iconv_close(cd);
        return out;
    }

    QByteArray convertFromUnicode(const QChar* in, int length, ConverterState* state) const override {
        const bool toNull = state && state->flags.testFlag(QStringConverter::Flag::ConvertInvalidToNull);
        std::vector<wchar_t> wide(static_cast<size_t>(length) + 1);
        const int count = QStringView(in, length).toWCharArray(wide.data());
        QByteArray out;
        iconv_t cd = iconv_open("JOHAB", "WCHAR_T");
        if (cd == reinterpret_cast<iconv_t>(-1))
            return out;
        std::array<char, 256> buffer;
        char* src = reinterpret_cast<char*>(wide.data());
        size_t srcLeft = static_cast<size_t>(count) * sizeof(wchar_t);
        while (srcLeft > 0) {
            char* dst = buffer.data();
            size_t dstLeft = buffer.size();
            const size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
            out.append(buffer.data(), dst - buffer.data());
            if (rc != static_cast<size_t>(-1))
                break;
            if (errno == E2BIG)
                continue;
            out += toNull ? '\0' : '?';  // a character Johab cannot write
            if (state)
                ++state->invalidChars;
            src += sizeof(wchar_t);
            srcLeft -= sizeof(wchar_t);
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
        iconv_close(cd);
        return out;
    }
};

struct Resolved {
    std::array<QTextCodec*, table.size()> codecs{};
    QStringList names;
};

const Resolved& resolved() {
    static const Resolved r = [] {
        Resolved r;
        if (!QTextCodec::codecForName("Johab") && JohabCodec::available())
            new JohabCodec;  // registers itself; Qt owns it from here on
        for (size_t i = 0; i < table.size(); ++i) {
            r.codecs[i] = QTextCodec::codecForName(table[i].charset);
            r.names << QString::fromLatin1(table[i].name);
        }
        return r;
    }();
    return r;
}

} // namespace

QByteArray TextEncoding::charsetName() const { return codec_->name(); }

QString TextEncoding::decode(QByteArrayView bytes) const {
    // Some converters hold back a character cut off at the end, waiting for more, and would hide
    // those bytes. A line feed, which every encoding of the table reads as itself and none takes
    // as the second byte of a character, ends the input; it is taken off again afterwards.
    QByteArray input;
    input.reserve(bytes.size() + 1);
    input.append(bytes.data(), bytes.size());
    input += '\n';
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    QString text = codec_->toUnicode(input.constData(), static_cast<int>(input.size()), &state);
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    if (state.remainingChars > 0)
        text += QChar(QChar::ReplacementCharacter);
    return text;
}

std::optional<QByteArray> TextEncoding::encode(QStringView text) const {
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    QByteArray bytes = codec_->fromUnicode(text.data(), static_cast<int>(text.size()), &state);
    if (state.invalidChars > 0 || state.remainingChars > 0)
        return std::nullopt;
    return bytes;
}

ServerText TextEncoding::serverText(QStringView text) const {
    if (!mysqlCharset_.isEmpty()) {
        if (std::optional<QByteArray> bytes = encode(text)) {
            // MySQL's latin1 reads bytes 0x80 to 0x9F as the letters of windows-1252, not as the
            // control characters ISO-8859-1 writes there.
            bool readsAlike = true;
            if (charsetName() == "ISO-8859-1")
                for (char c : *bytes)
                    if (quint8(c) >= 0x80 && quint8(c) <= 0x9F) readsAlike = false;
            if (readsAlike) return {std::move(*bytes), mysqlCharset_};
        }
    }
    return {text.toUtf8(), QByteArrayLiteral("utf8mb4")};
}

namespace {
bool isAscii(QByteArrayView bytes) {
    for (char c : bytes)
        if (quint8(c) >= 0x80) return false;
    return true;
}
} // namespace

bool TextEncoding::storesAs(QStringView text, QByteArrayView bytes, QByteArrayView columnCharset) const {
    const ServerText sent = serverText(text);
    if (columnCharset.isEmpty() || columnCharset.compare("binary", Qt::CaseInsensitive) == 0 ||
        sameTextBytes(columnCharset, sent.charset))
        return sent.bytes == bytes;
    // Elsewhere the server converts; only ASCII is known to stay as it is.
    return asciiCompatible(columnCharset) && isAscii(sent.bytes) && sent.bytes == bytes;
}

bool sameTextBytes(QByteArrayView charset, QByteArrayView other) {
    auto family = [](QByteArrayView c) -> QByteArrayView {
        if (c.compare("utf8", Qt::CaseInsensitive) == 0 || c.compare("utf8mb3", Qt::CaseInsensitive) == 0)
            return "utf8mb4";
        return c;
    };
    return !charset.isEmpty() && family(charset).compare(family(other), Qt::CaseInsensitive) == 0;
}

bool asciiCompatible(QByteArrayView charset) {
    for (const char* wide : {"ucs2", "utf16", "utf16le", "utf32"})
        if (charset.compare(wide, Qt::CaseInsensitive) == 0) return false;
    return true;
}

std::optional<TextEncoding> encodingByName(QStringView name) {
    const Resolved& r = resolved();
    for (size_t i = 0; i < table.size(); ++i) {
        if (name.compare(QLatin1StringView(table[i].name), Qt::CaseInsensitive) == 0) {
            if (!r.codecs[i])
                return std::nullopt;
            return TextEncoding(r.codecs[i], table[i].mysql ? QByteArray(table[i].mysql) : QByteArray());
        }
    }
    return std::nullopt;
}

const QStringList& encodingNames() { return resolved().names; }

QByteArrayView leadingBytes(QByteArrayView bytes, qsizetype maxChars) {
    if (maxChars <= 0 || bytes.size() <= maxChars * 4) return bytes;
    qsizetype end = maxChars * 4;
    // A UTF-8 sequence's later bytes are 10xxxxxx: the cut goes back to where one begins.
    for (int back = 0; back < 3 && end > 0 && (uchar(bytes[end]) & 0xC0) == 0x80; ++back) --end;
    return bytes.first(end);
}

void truncateText(QString& text, qsizetype maxChars) {
    if (maxChars <= 0 || text.size() <= maxChars) return;
    if (text.at(maxChars).isLowSurrogate() && text.at(maxChars - 1).isHighSurrogate()) --maxChars;
    text.truncate(maxChars);
}

} // namespace varo
