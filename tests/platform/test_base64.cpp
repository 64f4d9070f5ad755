/*
 * Checks Base64 in both directions on raw bytes: known pairs, optional line breaks, and which
 * irregular input the decoder accepts or refuses. Refused text comes back as an empty optional,
 * distinct from the empty array that empty text gives.
 */
#include "platform/base64.h"

#include <gtest/gtest.h>

#include <QList>
#include <QString>

using namespace varo;

TEST(Base64, EncodesTheStandardAlphabetWithFill) {
    struct Case { QByteArray data, text; };
    const Case cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foobar", "Zm9vYmFy"},
        {QByteArray("\xfb\xff\xfe", 3), "+//+"},  // the two last letters of the alphabet
        {QByteArray("\0\0", 2), "AAA="},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EncodeBase64(c.data), c.text) << c.data.toHex().constData();
        auto back = DecodeBase64(c.text);
        // Stops here on failure, since the next line dereferences the optional.
        ASSERT_TRUE(back.has_value()) << c.text.constData();
        EXPECT_EQ(*back, c.data);
    }
}

TEST(Base64, BreaksLinesOnlyWhenAsked) {
    const QByteArray data(100, 'x');
    const QByteArray flat = EncodeBase64(data);
    EXPECT_FALSE(flat.contains('\n'));
    // 100 bytes make 34 groups of four letters, 136 in all: one line of 76 and one of 60.
    const QByteArray wrapped = EncodeBase64(data, 76);
    const QList<QByteArray> lines = wrapped.split('\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].size(), 76);
    EXPECT_EQ(lines[0] + lines[1], flat);
    EXPECT_FALSE(wrapped.endsWith('\n'));
    // A text exactly one line long gets no line end.
    EXPECT_EQ(EncodeBase64(QByteArray(57, 'x'), 76), EncodeBase64(QByteArray(57, 'x')));
    EXPECT_EQ(*DecodeBase64(wrapped), data);
}

TEST(Base64, UnicodeTextSurvivesTheRoundTrip) {
    const QByteArray utf8 = QStringLiteral("Grüße, Ωμέγα, 日本語 🙂").toUtf8();
    EXPECT_EQ(QString::fromUtf8(*DecodeBase64(EncodeBase64(utf8))).toUtf8(), utf8);
}

TEST(Base64, DecodingSkipsLineBreaksAndToleratesMissingFill) {
    EXPECT_EQ(DecodeBase64("Zm9v\r\nYmFy\n"), QByteArray("foobar"));
    EXPECT_EQ(DecodeBase64(" Zm 9v\tYg== "), QByteArray("foob"));
    // Three letters carry 18 bits: two whole bytes, with two bits left over.
    EXPECT_EQ(DecodeBase64("Zm8"), QByteArray("fo"));
    EXPECT_EQ(DecodeBase64("Zg"), QByteArray("f"));
}

TEST(Base64, TextThatIsNotBase64GivesNothing) {
    // In turn: a foreign character at the end, one after a skipped blank, a lone letter (6 bits,
    // less than a byte), a lone letter after a full group, data after fill, fill without data, and
    // the URL-safe alphabet's two letters.
    for (const char* text : {"Zm9v!", "Zm9v YmFy*", "Z", "Zm9vY", "Zg=Zg", "====", "Zm-_"}) {
        EXPECT_FALSE(DecodeBase64(QByteArray(text)).has_value()) << text;
    }
}
