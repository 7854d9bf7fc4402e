/*
 * Fills a map, then replaces, removes, re-adds and clears keys, checking after the changes that
 * positions, keys and values still agree.
 */
#include "platform/OrderedMap.h"
#include <gtest/gtest.h>

// Run with few keys (searched in turn) and with many (looked up through the hash index).
TEST(OrderedMap, KeepsInsertionOrderThroughReplaceAndRemove) {
    for (const int n : {5, 40}) {
        platform::OrderedMap<int> map;
        for (int i = 0; i < n; ++i)
            map.insertOrAssign(QString::number(i), i);
        // The result is the key's position, not its value.
        EXPECT_EQ(map.insertOrAssign(QStringLiteral("2"), 200), 2)
            << "a replaced key keeps its place";
        EXPECT_TRUE(map.remove(QStringLiteral("1")));
        EXPECT_FALSE(map.remove(QStringLiteral("absent")));
        ASSERT_EQ(map.size(), n - 1);
        EXPECT_EQ(map.keyAt(0), "0");
        EXPECT_EQ(map.keyAt(1), "2");
        EXPECT_EQ(map.valueAt(1), 200);
        // Removing "1" moves each later key down one place, so "2" is now at 1. Looking up every
        // key by name shows whether the positions behind the lookup moved along.
        for (int i = 0; i < map.size(); ++i)
            EXPECT_EQ(map.indexOf(map.keyAt(i)), i) << n;
        EXPECT_EQ(map.find(QStringLiteral("1")), nullptr);
        ASSERT_NE(map.find(QString::number(n - 1)), nullptr);
        EXPECT_EQ(*map.find(QString::number(n - 1)), n - 1);
        map.insertOrAssign(QStringLiteral("1"), 1);
        EXPECT_EQ(map.keyAt(map.size() - 1), "1") << "a new key goes last";
        // Clearing must empty the lookup as well as the entries, or "0" would still be found.
        map.clear();
        EXPECT_TRUE(map.isEmpty());
        EXPECT_FALSE(map.contains(QStringLiteral("0")));
    }
}
