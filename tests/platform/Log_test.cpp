#include "platform/Log.h"
#include <QLoggingCategory>
#include <gtest/gtest.h>

// Qt's own logging rules switch the debug log on and off; the program's switch turns it on
// whatever the rules say.
TEST(DebugLog, FollowsTheLoggingRulesAndTheProgramsSwitch) {
    platform::setDebugLogEnabled(false);
    EXPECT_FALSE(platform::debugLogEnabled()) << "off by default";

    QLoggingCategory::setFilterRules(QStringLiteral("orvella.debug=true"));
    EXPECT_TRUE(platform::debugLogEnabled());
    QLoggingCategory::setFilterRules(QStringLiteral("orvella.debug=false"));
    EXPECT_FALSE(platform::debugLogEnabled());
    QLoggingCategory::setFilterRules(QStringLiteral("other.debug=true"));
    EXPECT_FALSE(platform::debugLogEnabled());

    platform::setDebugLogEnabled(true);
    EXPECT_TRUE(platform::debugLogEnabled());
    platform::setDebugLogEnabled(false);
    EXPECT_FALSE(platform::debugLogEnabled());
    QLoggingCategory::setFilterRules(QString());
}
