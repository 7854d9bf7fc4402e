// Fonts the layouts name: kept when this system has them, else the desktop's sans font at the
// same pixel size.
#include "ControlFont.h"
#include <QFontDatabase>
#include <gtest/gtest.h>

TEST(ControlFont, MissingFamiliesFallBackToTheDesktopFontAtTheSameSize) {
    // Asked at run time, because the desktop's font differs from one system to another.
    const QString desktop = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    struct Case {
        QString family;
        bool installed;
    };
    // For real families the font database decides the expectation, so the test holds whether or
    // not they are installed. "System" and the empty name must fall back everywhere.
    const Case cases[] = {
        {"Lucida Grande", QFontDatabase::hasFamily("Lucida Grande")},
        {"No Such Family 12345", false},
        {"System", false},
        {"", false},
        {"DejaVu Sans Mono", QFontDatabase::hasFamily("DejaVu Sans Mono")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family.toStdString());
        const QFont f = ControlFont::make(c.family, 13, true, true, true);
        EXPECT_EQ(f.family(), c.installed ? c.family : desktop);
        EXPECT_EQ(f.pixelSize(), 13);
        EXPECT_TRUE(f.bold());
        EXPECT_TRUE(f.italic());
        EXPECT_TRUE(f.underline());
    }
}

TEST(ControlFont, NoSizeMeansTheDesktopSize) {
    const QFont desktop = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    const QFont f = ControlFont::make("System", 0);
    // A QFont is sized in points or in pixels and answers -1 for the unit not in use. Comparing
    // both shows that size 0 keeps the desktop's unit as well as its number.
    EXPECT_EQ(f.pointSizeF(), desktop.pointSizeF());
    EXPECT_EQ(f.pixelSize(), desktop.pixelSize());
    EXPECT_FALSE(f.bold());
}
