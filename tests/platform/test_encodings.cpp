#include "platform/encodings.h"

#include <gtest/gtest.h>

#include <QTextCodec>

using namespace varo;

namespace {

struct Sample {
    const char* name;
    const char* charset;  // Qt's name of the character set the name stands for
    QByteArray bytes;
    QString text;  // what the bytes read as in that character set
};

// One characteristic letter (or two) of each: a wrong table row reads them differently.
const Sample samples[] = {
    {"UTF8", "UTF-8", "\xc3\xa9\xe2\x82\xac", QStringLiteral("é€")},
    {"Win Arabic", "windows-1256", "\xc7", QStringLiteral("ا")},
    {"Win Baltic Rim", "windows-1257", "\xe0", QStringLiteral("ą")},
    {"Win Cyrillic", "windows-1251", "\xc6", QStringLiteral("Ж")},
    {"Win Greek", "windows-1253", "\xd9", QStringLiteral("Ω")},
    {"Win Korean", "Johab", "\x88\x61", QStringLiteral("가")},
    {"Win Latin 1", "windows-1252", "\x80\xe9", QStringLiteral("€é")},
    {"Win Latin 2", "windows-1250", "\x8a", QStringLiteral("Š")},
    {"Win Vietnamese", "windows-1258", "\xd5", QStringLiteral("Ơ")},
    {"K018-R", "KOI8-R", "\xc1", QStringLiteral("а")},
    {"Shift-JIS", "Shift_JIS", "\x82\xa0", QStringLiteral("あ")},
    {"ISO Arabic", "ISO-8859-6", "\xc7", QStringLiteral("ا")},
    {"ISO Cyrillic", "ISO-8859-5", "\xb6", QStringLiteral("Ж")},
    {"ISO Greek", "ISO-8859-7", "\xd9", QStringLiteral("Ω")},
    {"ISO Hebrew", "ISO-8859-8", "\xe0", QStringLiteral("א")},
    {"ISO Latin 1", "ISO-8859-1", "\xe9\xa4", QStringLiteral("é¤")},
    {"ISO Latin 2", "ISO-8859-2", "\xa9", QStringLiteral("Š")},
};

} // namespace

TEST(Encodings, EveryNameGivesItsCharacterSet) {
    ASSERT_EQ(encodingNames().size(), static_cast<qsizetype>(std::size(samples)));
    for (size_t i = 0; i < std::size(samples); ++i) {
        const Sample& s = samples[i];
        SCOPED_TRACE(s.name);
        EXPECT_EQ(encodingNames()[static_cast<qsizetype>(i)], QString::fromLatin1(s.name));
        const auto enc = encodingByName(QString::fromLatin1(s.name));
        ASSERT_TRUE(enc.has_value());
        EXPECT_EQ(enc->charsetName(), QByteArray(s.charset));
        EXPECT_EQ(enc->decode(s.bytes), s.text);
        EXPECT_EQ(enc->encode(s.text), s.bytes);
    }
}

TEST(Encodings, NamesAreExactButIgnoreLetterCase) {
    const struct { const char* name; const char* charset; } cases[] = {
        {"iso latin 1", "ISO-8859-1"},
        {"ISO LATIN 1", "ISO-8859-1"},
        {"utf8", "UTF-8"},
        {"k018-r", "KOI8-R"},
        {"shift-jis", "Shift_JIS"},
        {"KOI8-R", nullptr},  // the character set's own spelling is not one of the names
        {"", nullptr},
        {" ISO Latin 1", nullptr},
        {"ISO Latin 1 ", nullptr},
        {"ISO Latin1", nullptr},
        {"UTF-8", nullptr},
        {"Mac Roman", nullptr},
        {"Win Latin 3", nullptr},
    };
    for (const auto& c : cases) {
        const auto enc = encodingByName(QString::fromUtf8(c.name));
        if (c.charset) {
            ASSERT_TRUE(enc.has_value()) << c.name;
            EXPECT_EQ(enc->charsetName(), QByteArray(c.charset)) << c.name;
        } else {
            EXPECT_FALSE(enc.has_value()) << c.name;
        }
    }
}

TEST(Encodings, BytesReadBackUnchanged) {
    // A byte-order mark is a character of the value, not a header to drop.
    const QByteArray withBom("\xef\xbb\xbf" "abc");
    const auto utf8 = encodingByName(u"UTF8");
    EXPECT_EQ(utf8->decode(withBom), QString(QChar(0xfeff)) + QStringLiteral("abc"));
    EXPECT_EQ(utf8->encode(utf8->decode(withBom)), withBom);
    EXPECT_EQ(utf8->encode(QStringLiteral("abc")), QByteArray("abc"));  // and none is added

    // Every byte of a fully defined single-byte set makes the round trip.
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    for (const char* name : {"ISO Latin 1", "K018-R", "ISO Cyrillic"}) {
        const auto enc = encodingByName(QString::fromLatin1(name));
        EXPECT_EQ(enc->encode(enc->decode(all)), all) << name;
    }

    // Reading the same bytes in another encoding and back again changes nothing.
    const QByteArray bytes("caf\xc3\xa9");
    const auto latin1 = encodingByName(u"ISO Latin 1");
    EXPECT_EQ(latin1->decode(bytes), QStringLiteral("cafÃ©"));
    EXPECT_EQ(latin1->encode(latin1->decode(bytes)), bytes);
    EXPECT_EQ(utf8->decode(bytes), QStringLiteral("café"));
}

TEST(Encodings, UndefinedBytesShowAndUnwritableTextFails) {
    const auto utf8 = encodingByName(u"UTF8");
    EXPECT_EQ(utf8->decode("a\xff" "b"), QStringLiteral("a\uFFFDb"));
    EXPECT_EQ(utf8->decode("a\xc3"), QStringLiteral("a\uFFFD"));  // cut inside a character
    const auto sjis = encodingByName(u"Shift-JIS");
    EXPECT_EQ(sjis->decode("a\x82"), QStringLiteral("a\uFFFD"));
    EXPECT_EQ(sjis->decode("a\n"), QStringLiteral("a\n"));  // a line end of its own stays
    const auto johab = encodingByName(u"Win Korean");
    EXPECT_EQ(johab->decode("a\x88"), QStringLiteral("a\uFFFD"));

    // A character the encoding has no byte for is refused, not written as "?".
    for (const char* name : {"ISO Latin 1", "Win Cyrillic", "K018-R", "Win Korean", "Shift-JIS"}) {
        EXPECT_FALSE(encodingByName(QString::fromLatin1(name))->encode(QStringLiteral("aא")).has_value())
            << name;
    }
    EXPECT_FALSE(encodingByName(u"ISO Latin 1")->encode(QStringLiteral("€")).has_value());
    EXPECT_FALSE(utf8->encode(QString(QChar(0xd800))).has_value());  // a lone surrogate
    EXPECT_EQ(encodingByName(u"ISO Latin 1")->encode(QStringLiteral("?")), QByteArray("?"));
}

TEST(Encodings, JohabIsAlsoAFrameworkCodec) {
    // Registered once, so whoever asks Qt for Johab gets the same converter.
    const auto johab = encodingByName(u"Win Korean");
    ASSERT_TRUE(johab.has_value());
    EXPECT_EQ(QTextCodec::codecForName("Johab"), johab->codec());
    EXPECT_EQ(encodingByName(u"WIN KOREAN"), johab);
    // Chunked decoding carries a lead byte over to the next chunk.
    QTextDecoder* decoder = johab->codec()->makeDecoder();
    QString text = decoder->toUnicode("a\x88", 2);
    text += decoder->toUnicode("\x61" "b", 2);
    delete decoder;
    EXPECT_EQ(text, QStringLiteral("a가b"));
}

// The MySQL character set each name writes text in, where MySQL has one, and how typed text then
// goes to the server.
TEST(Encodings, MySQLCharacterSetsAndTheTextSent) {
    const struct { const char* name; const char* mysql; } sets[] = {
        {"UTF8", "utf8mb4"}, {"Win Arabic", "cp1256"}, {"Win Baltic Rim", "cp1257"}, {"Win Cyrillic", "cp1251"},
        {"Win Greek", ""}, {"Win Korean", ""}, {"Win Latin 1", "latin1"}, {"Win Latin 2", "cp1250"},
        {"Win Vietnamese", ""}, {"K018-R", "koi8r"}, {"Shift-JIS", "sjis"}, {"ISO Arabic", ""},
        {"ISO Cyrillic", ""}, {"ISO Greek", "greek"}, {"ISO Hebrew", "hebrew"}, {"ISO Latin 1", "latin1"},
        {"ISO Latin 2", "latin2"},
    };
    ASSERT_EQ(std::size(sets), size_t(encodingNames().size()));
    for (const auto& s : sets)
        EXPECT_EQ(encodingByName(QString::fromLatin1(s.name))->mysqlCharset(), QByteArray(s.mysql)) << s.name;

    const struct {
        const char* name;
        QString text;
        QByteArray bytes, charset;
    } sent[] = {
        {"ISO Latin 1", QStringLiteral("thé"), "th\xe9", "latin1"},
        {"UTF8", QStringLiteral("thé"), "th\xc3\xa9", "utf8mb4"},
        {"ISO Latin 1", QStringLiteral("€"), "\xe2\x82\xac", "utf8mb4"},        // no byte for it: UTF-8
        {"ISO Latin 1", QString(QChar(0x85)), "\xc2\x85", "utf8mb4"},            // latin1 reads 0x85 as "…"
        {"Win Latin 1", QStringLiteral("€"), "\x80", "latin1"},
        {"Win Greek", QStringLiteral("Ω"), "\xce\xa9", "utf8mb4"},               // MySQL has no windows-1253
        {"Shift-JIS", QStringLiteral("ソ"), "\x83\x5c", "sjis"},
    };
    for (const auto& s : sent) {
        const ServerText t = encodingByName(QString::fromLatin1(s.name))->serverText(s.text);
        EXPECT_EQ(t.bytes, s.bytes) << s.name;
        EXPECT_EQ(t.charset, s.charset) << s.name;
    }
}

// Typing over a cell's shown text keeps the bytes the user did not touch only where the text
// goes back as those very bytes: read in the column's own set, or ASCII.
TEST(Encodings, TypingOverAShownTextStoresItsBytesOnlyInTheColumnsOwnSet) {
    const auto latin1 = encodingByName(u"ISO Latin 1");
    const auto utf8 = encodingByName(u"UTF8");
    const struct {
        const std::optional<TextEncoding>& encoding;
        QByteArray bytes, column;
        bool keeps;
    } cases[] = {
        {latin1, "caf\xe9", "latin1", true},
        {latin1, "caf\xc3\xa9", "utf8mb4", false},  // shows "cafÃ©"; typed, it would become four letters
        {utf8, "caf\xe9", "latin1", false},         // shows "caf\uFFFD"
        {utf8, "caf\xc3\xa9", "utf8mb4", true},
        {utf8, "caf\xc3\xa9", "utf8mb3", true},
        {utf8, "plain", "latin1", true},            // ASCII reads alike
        {utf8, QByteArray("\0p", 2), "ucs2", false},
        {latin1, "\xe9", "binary", true},
        {latin1, "\xe9", "", true},
        {encodingByName(u"Win Greek"), "\xd9", "greek", false},  // goes as UTF-8: the server's conversion decides
    };
    for (const auto& c : cases) {
        const QString shown = c.encoding->decode(c.bytes);
        EXPECT_EQ(c.encoding->storesAs(shown, c.bytes, c.column), c.keeps) << c.bytes.toHex().toStdString() << " " << c.column.toStdString();
    }
}

// A long value's shown beginning: at most four bytes a character are read, cut where no UTF-8
// sequence is split, and the text cut where no character is split in two.
TEST(Encodings, ALongValuesBeginningSplitsNoCharacter) {
    const TextEncoding utf8 = *encodingByName(u"UTF8");
    struct Case {
        QByteArray value;
        qsizetype maxChars;
        QString shown;
    };
    const QByteArray euros = QString(10, QChar(0x20AC)).toUtf8();     // three bytes each
    const QByteArray faces = QString::fromUtf8("\xF0\x9F\x98\x80").repeated(4).toUtf8();  // four bytes, two halves each
    const std::vector<Case> cases = {
        {"abcdefghij", 2, "ab"},
        {"abcdefghij", 0, "abcdefghij"},
        {"abc", 5, "abc"},
        {euros, 1, QString(1, QChar(0x20AC))},
        {euros, 2, QString(2, QChar(0x20AC))},
        {euros, 5, QString(5, QChar(0x20AC))},
        {"a" + euros, 3, "a" + QString(2, QChar(0x20AC))},
        {faces, 1, QString()},
        {faces, 2, QString::fromUtf8("\xF0\x9F\x98\x80")},
        {faces, 3, QString::fromUtf8("\xF0\x9F\x98\x80")},
        {"x" + faces, 2, "x"},
    };
    for (const Case& c : cases) {
        const QByteArrayView bytes = leadingBytes(c.value, c.maxChars);
        EXPECT_TRUE(c.value.startsWith(bytes));
        QString text = utf8.decode(bytes);
        EXPECT_FALSE(text.contains(QChar(0xFFFD))) << c.value.toStdString() << " " << c.maxChars;
        truncateText(text, c.maxChars);
        EXPECT_EQ(text, c.shown) << c.value.toStdString() << " " << c.maxChars;
    }
}
