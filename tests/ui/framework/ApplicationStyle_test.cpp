// The application's style: the desktop's own, whose menu bars still show the style's icon on the
// button for the menus that do not fit, though the icon is only made once it is drawn.
#include "ApplicationStyle.h"
#include <QApplication>
#include <QMenuBar>
#include <QStyleFactory>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {
// Puts the style the application had back, whatever the test did to it.
struct RestoredStyle {
    QString name = QApplication::style()->name();
    ~RestoredStyle() { QApplication::setStyle(QStyleFactory::create(name)); }
};
} // namespace

TEST(ApplicationStyle, WrapsTheStyleTheApplicationHadAndShowsItsOverflowIcon) {
    RestoredStyle restore;
    ApplicationStyle::install();
    ApplicationStyle::install(); // a second call keeps the first
    auto* style = qobject_cast<ApplicationStyle*>(QApplication::style());
    ASSERT_NE(style, nullptr);
    ASSERT_NE(style->baseStyle(), nullptr);
    EXPECT_EQ(style->baseStyle()->name(), restore.name);
    EXPECT_EQ(qobject_cast<ApplicationStyle*>(style->baseStyle()), nullptr);

    QMenuBar bar;
    bar.setNativeMenuBar(false);
    for (const char* title : {"File", "Edit", "Tools", "Window", "Help"})
        bar.addMenu(QString::fromLatin1(title));
    bar.resize(60, bar.sizeHint().height());
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    auto* more = bar.findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
    ASSERT_NE(more, nullptr);
    EXPECT_TRUE(more->isVisible());
    const QIcon shown = more->icon();
    ASSERT_FALSE(shown.isNull());
    const QIcon base =
        style->baseStyle()->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton);
    const QImage expected = base.pixmap(QSize(16, 16)).toImage();
    ASSERT_FALSE(expected.isNull());
    EXPECT_EQ(shown.pixmap(QSize(16, 16)).toImage(), expected);
    EXPECT_EQ(shown.pixmap(QSize(16, 16), 2.0).toImage(),
              base.pixmap(QSize(16, 16), 2.0).toImage());
    EXPECT_EQ(shown.actualSize(QSize(16, 16)), base.actualSize(QSize(16, 16)));
    // Copies (a button keeps one) stand for the same icon.
    const QIcon copy = shown;
    EXPECT_EQ(copy.pixmap(QSize(16, 16)).toImage(), expected);
}
