#pragma once
// Text encodings by the names the program uses ("UTF8", "Win Latin 1", "K018-R", ...). The
// bytes a cell holds never change; an encoding only says how they read as text.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>
#include <utility>

class QTextCodec;

namespace varo {

// Text as the server is to read it: bytes and the MySQL character set they are written in.
struct ServerText {
    QByteArray bytes;
    QByteArray charset;
};

class TextEncoding {
public:
    explicit TextEncoding(QTextCodec* codec, QByteArray mysqlCharset = {})
        : codec_(codec), mysqlCharset_(std::move(mysqlCharset)) {}

    QTextCodec* codec() const { return codec_; }
    // The character set's own name, e.g. "KOI8-R" for "K018-R".
    QByteArray charsetName() const;
    // The MySQL character set that writes text as this encoding does ("latin1" for "ISO Latin 1"
    // and "Win Latin 1", "utf8mb4" for "UTF8"), or empty where MySQL has none ("Win Greek").
    const QByteArray& mysqlCharset() const { return mysqlCharset_; }

    // The text the bytes stand for. A sequence the encoding does not define reads as U+FFFD,
    // and a byte-order mark is kept as a character, so nothing of the bytes is hidden.
    QString decode(QByteArrayView bytes) const;
    // The bytes of text in this encoding, or nothing when a character has no form in it (a
    // silent "?" would change the value written back).
    std::optional<QByteArray> encode(QStringView text) const;

    // Typed text as it goes to the server: its bytes in this encoding with the encoding's MySQL
    // character set, so that a column of another set receives the same text, converted by the
    // server. Where MySQL has no set for the encoding, or a character has no form in it, the
    // text goes as UTF-8 (utf8mb4): it is still that text, never a "?".
    ServerText serverText(QStringView text) const;
    // Whether typing `text` (sent as serverText) into a column of the MySQL character set
    // `columnCharset` stores exactly `bytes`, as far as the client can know without the server:
    // in the column's own set, in a binary column, or when all of it is ASCII. Where a cell's
    // shown text would not go back as the bytes it came from, typing into it would change the
    // characters the user never touched. An empty columnCharset is a column of unknown set:
    // the text's own bytes are compared.
    bool storesAs(QStringView text, QByteArrayView bytes, QByteArrayView columnCharset) const;

    bool operator==(const TextEncoding& other) const { return codec_ == other.codec_; }

private:
    QTextCodec* codec_;
    QByteArray mysqlCharset_;
};

// MySQL character sets that write every text they share the same way: a set and itself, and
// utf8mb3 (alias utf8) with utf8mb4. Letter case is ignored.
bool sameTextBytes(QByteArrayView charset, QByteArrayView other);
// A MySQL character set that writes ASCII as ASCII: all but ucs2, utf16, utf16le and utf32.
bool asciiCompatible(QByteArrayView charset);

// The encoding a name stands for, compared without regard to letter case and untrimmed; an
// unknown name, the empty one included, gives nothing.
std::optional<TextEncoding> encodingByName(QStringView name);

// The seventeen names, in the order of the table ("UTF8" first).
const QStringList& encodingNames();

// A long value shown in a cell only as far as a cell can show it: no character of these
// encodings takes more than four bytes, so the first maxChars * 4 bytes hold the first maxChars
// characters, cut where no UTF-8 sequence is split; the rest is never decoded. maxChars <= 0
// keeps every byte.
QByteArrayView leadingBytes(QByteArrayView bytes, qsizetype maxChars);
// The text cut to at most maxChars UTF-16 units, never between the two halves of a character.
void truncateText(QString& text, qsizetype maxChars);

} // namespace varo
