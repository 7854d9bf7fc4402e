// Long UTF-8 texts decoded in parts: the same text, and the same verdict on bad bytes, as one
// decoder over the whole.
#include "platform/Utf8Text.h"
#include <QStringDecoder>
#include <gtest/gtest.h>
#include <random>

namespace {

// The reference that the decoding in parts is compared with. Stateless makes a character cut off
// at the end an error instead of something kept for a next call. The decoding happens when the
// result becomes a QString, so hasError may only be asked afterwards.
std::optional<QString> inOneGo(const QByteArray& bytes) {
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// Decodes the bytes once per number of parts and wants the reference's verdict and text each time.
// Several texts are shorter than 16 bytes, so more parts than bytes must work too. A failed ASSERT
// skips the remaining cuts of this text, but the caller goes on to the next.
void expectSameAsOneGo(const QByteArray& bytes, const char* what,
                       std::initializer_list<int> cuts = {2, 3, 5, 16}) {
    const std::optional<QString> expected = inOneGo(bytes);
    for (const int parts : cuts) {
        const std::optional<QString> got = platform::decodeUtf8(bytes, parts, 0);
        ASSERT_EQ(got.has_value(), expected.has_value()) << what << ", " << parts << " parts";
        if (expected) {
            EXPECT_TRUE(*got == *expected) << what << ", " << parts << " parts";
        }
    }
}

// The texts put trouble where a cut may fall. The one of only long characters has 63 bytes, and
// its middle, byte 31, is the last byte of a four-byte character, so an even cut would split it. A
// decoder drops a byte-order mark at its start, so a part that happens to begin with an inner mark
// must still keep it.
TEST(Utf8Text, PartsDecodeAsOneDecoderDoes) {
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"empty", ""},
        {"ASCII", "<key>type</key>\n\t<string>Minor 7</string>\n"},
        {"two, three and four bytes", "caf\xC3\xA9 \xE2\x99\xAD\xE2\x99\xAF \xF0\x9D\x84\x9E end"},
        {"only long characters", QByteArray("\xF0\x9F\x8E\xB9\xE2\x82\xAC").repeated(9)},
        {"a leading byte-order mark", "\xEF\xBB\xBFtext"},
        {"two byte-order marks", "\xEF\xBB\xBF\xEF\xBB\xBFtext"},
        {"a byte-order mark inside", "te\xEF\xBB\xBFxt"},
        {"noncharacters", "a\xEF\xBF\xBE\xEF\xBF\xBF\xF4\x8F\xBF\xBF"},
        {"a lone continuation byte", "abc\x80xyz"},
        {"continuation bytes in a row", "ab\x80\x80\x80\x80\x80\x80yz"},
        {"a cut-off character at the end", "abcdef\xE2\x99"},
        {"a cut-off character inside", "abc\xE2\x99xyz"},
        {"an overlong form", "ab\xC0\x80yz"},
        {"an overlong three-byte form", "ab\xE0\x80\xAFyz"},
        {"an encoded surrogate", "ab\xED\xA0\x80yz"},
        {"past U+10FFFF", "ab\xF4\x90\x80\x80yz"},
        {"a byte never used", "ab\xFFyz"},
        {"a five-byte lead", "ab\xF8\x88\x80\x80\x80yz"},
    };
    for (const auto& c : cases)
        expectSameAsOneGo(c.bytes, c.what);
}

TEST(Utf8Text, RandomTextsDecodeAsOneDecoderDoes) {
    const QByteArray pieces[] = {"a",
                                 "<dict>\n",
                                 "\t",
                                 "\xC3\xA9",
                                 "\xE2\x99\xAD",
                                 "\xF0\x9D\x84\x9E",
                                 "\xEF\xBB\xBF",
                                 "0123456789abcdef"};
    const QByteArray bad[] = {"\x80", "\xC3", "\xE2\x99", "\xED\xB0\x80", "\xF5", "\xC1\xBF"};
    // The fixed seed gives the same texts on every run, so a failing round can be repeated.
    std::mt19937 random(11);
    for (int round = 0; round < 500; ++round) {
        QByteArray bytes;
        const int length = static_cast<int>(random() % 200);
        for (int i = 0; i < length; ++i)
            bytes += pieces[random() % std::size(pieces)];
        // Every third round gets one broken sequence at any byte, possibly in the middle of a
        // character. The size is checked first because the remainder by zero is undefined. Nothing
        // assumes that the result is bad: the reference decides.
        if (round % 3 == 0 && !bytes.isEmpty())
            bytes.insert(qsizetype(random() % bytes.size()), bad[random() % std::size(bad)]);
        expectSameAsOneGo(bytes, bytes.constData(), {3, 7});
    }
}

TEST(Utf8Text, ShortTextsAreDecodedInOneGo) {
    // Below the length a text is cut at, the decoder's own verdict stands.
    EXPECT_EQ(platform::decodeUtf8("plain"), QStringLiteral("plain"));
    EXPECT_FALSE(platform::decodeUtf8("bad \xFF").has_value());
}

} // namespace
