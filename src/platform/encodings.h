#pragma once
// Text encodings by the names the program uses ("UTF8", "Win Latin 1", "K018-R", ...). The
// bytes a cell holds never change; an encoding only says how they read as text.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

class QTextCodec;

namespace varo {

class TextEncoding {
public:
    explicit TextEncoding(QTextCodec* codec) : codec_(codec) {}

    QTextCodec* codec() const { return codec_; }
    // The character set's own name, e.g. "KOI8-R" for "K018-R".
    QByteArray charsetName() const;

    // The text the bytes stand for. A sequence the encoding does not define reads as U+FFFD,
    // and a byte-order mark is kept as a character, so nothing of the bytes is hidden.
    QString decode(QByteArrayView bytes) const;
    // The bytes of text in this encoding, or nothing when a character has no form in it (a
    // silent "?" would change the value written back).
    std::optional<QByteArray> encode(QStringView text) const;

    bool operator==(const TextEncoding& other) const { return codec_ == other.codec_; }

private:
    QTextCodec* codec_;
};

// The encoding a name stands for, compared without regard to letter case and untrimmed; an
// unknown name, the empty one included, gives nothing.
std::optional<TextEncoding> encodingByName(QStringView name);

// The seventeen names, in the order of the table ("UTF8" first).
const QStringList& encodingNames();

} // namespace varo
