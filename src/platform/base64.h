#pragma once
// Base64 of RFC 4648 (standard alphabet, "=" as the fill character).
#include <QByteArray>
#include <QByteArrayView>
#include <optional>

namespace varo {

// The Base64 form of data. lineLength 0 gives one line; otherwise the text is broken into lines
// of that many characters, joined by the platform's line end (LF), with none after the last.
QByteArray EncodeBase64(QByteArrayView data, int lineLength = 0);

// The bytes that text encodes. Line breaks, blanks and tabs are skipped; the fill characters
// may be missing. Any other character outside the alphabet, or a length that no bytes can
// give, makes the text not Base64: the result is then nothing, never a partial guess.
std::optional<QByteArray> DecodeBase64(QByteArrayView text);

} // namespace varo
