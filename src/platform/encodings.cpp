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
};

// Tested in this order; the first equal name decides.
constexpr std::array<Row, 17> table{{
    {"UTF8", "UTF-8"},
    {"Win Arabic", "windows-1256"},
    {"Win Baltic Rim", "windows-1257"},
    {"Win Cyrillic", "windows-1251"},
    {"Win Greek", "windows-1253"},
    {"Win Korean", "Johab"},
    {"Win Latin 1", "windows-1252"},
    {"Win Latin 2", "windows-1250"},
    {"Win Vietnamese", "windows-1258"},
    {"K018-R", "KOI8-R"},  // digits zero, one, eight: the stored spelling
    {"Shift-JIS", "Shift_JIS"},
    {"ISO Arabic", "ISO-8859-6"},
    {"ISO Cyrillic", "ISO-8859-5"},
    {"ISO Greek", "ISO-8859-7"},
    {"ISO Hebrew", "ISO-8859-8"},
    {"ISO Latin 1", "ISO-8859-1"},
    {"ISO Latin 2", "ISO-8859-2"},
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

std::optional<TextEncoding> encodingByName(QStringView name) {
    const Resolved& r = resolved();
    for (size_t i = 0; i < table.size(); ++i) {
        if (name.compare(QLatin1StringView(table[i].name), Qt::CaseInsensitive) == 0) {
            if (!r.codecs[i])
                return std::nullopt;
            return TextEncoding(r.codecs[i]);
        }
    }
    return std::nullopt;
}

const QStringList& encodingNames() { return resolved().names; }

} // namespace varo
