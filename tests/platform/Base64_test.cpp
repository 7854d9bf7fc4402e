/*
 * Encodes a block of bytes, checks the line lengths and decodes it again, also with extra blanks
 * at the line breaks.
 */
#include "platform/Base64.h"
#include <QStringList>
#include <gtest/gtest.h>

TEST(Base64, EncodesInLinesOfSeventySixAndDecodesAcrossBlanks) {
    QByteArray bytes;
    // Covers every byte value, wrapping after 255; 300 bytes make 400 characters, so several
    // lines.
    for (int i = 0; i < 300; ++i)
        bytes.append(static_cast<char>(i));
    const QString text = platform::base64Encode(bytes);
    const QStringList lines = text.split(QLatin1Char('\n'));
    ASSERT_GT(lines.size(), 1);
    // The last line is left out, as it may be shorter.
    for (int i = 0; i + 1 < lines.size(); ++i)
        EXPECT_EQ(lines[i].size(), 76) << i;
    EXPECT_EQ(platform::base64Decode(text), bytes);
    QString spread = text;
    spread.replace(QLatin1Char('\n'), QStringLiteral("\r\n\t  "));
    EXPECT_EQ(platform::base64Decode(spread), bytes);
    EXPECT_EQ(platform::base64Encode(QByteArray()), "");
    EXPECT_EQ(platform::base64Decode(QStringLiteral("QUJD")), "ABC");
}
