/*
 * Swaps message handlers in and out to check that setting one hands back the one it replaces, and
 * that a message reaches only the handler set at that moment.
 */
#include "platform/MessageHook.h"
#include <QStringList>
#include <gtest/gtest.h>

TEST(MessageHook, TheInstalledHandlerShowsAndThePreviousComesBack) {
    QStringList shown;
    auto previous = platform::setMessageBoxHandler([&](const QString& m) { shown << m; });
    platform::showMessageBox(QStringLiteral("one"));
    auto mine = platform::setMessageBoxHandler(nullptr);
    platform::showMessageBox(QStringLiteral("unseen")); // without a handler: logged only
    // The test's handler refers to the local `shown`, so it must not stay installed after the test
    // ends.
    platform::setMessageBoxHandler(previous);
    EXPECT_EQ(shown, QStringList{"one"});
    ASSERT_TRUE(static_cast<bool>(mine));
}
