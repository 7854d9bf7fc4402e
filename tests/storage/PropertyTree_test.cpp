// The typed tree: bounds, the duplicate guard, cycles and the scalar text forms.
#include "TreeDump.h"
#include "storage/plst_ArrayProperty.h"
#include "storage/plst_BooleanProperty.h"
#include "storage/plst_DataProperty.h"
#include "storage/plst_DateProperty.h"
#include "storage/plst_DictProperty.h"
#include "storage/plst_IntegerProperty.h"
#include "storage/plst_PropertyList.h"
#include "storage/plst_RealProperty.h"
#include "storage/plst_StringProperty.h"
#include "storage/plst_VisitedSet.h"
#include "support/LocalZone.h"
#include <gtest/gtest.h>
#include <optional>
#include <random>

namespace {

// Each value goes through the integer overload of Append, so the array holds nodes of its own.
// Every call builds a new array, which lets one check change it without touching the next.
std::shared_ptr<plst_ArrayProperty> arrayOf(std::initializer_list<int> values) {
    auto array = std::make_shared<plst_ArrayProperty>();
    for (int v : values)
        array->Append(v);
    return array;
}

QString ints(const plst_ArrayProperty& array) {
    QStringList parts;
    // Positions are one-based, so the loop runs from 1 up to and including Count(). GetItem gives
    // null outside that range and the result is dereferenced unchecked, so the bounds here must
    // stay exact.
    for (int i = 1; i <= array.Count(); ++i)
        parts << array.GetItem(i)->GetValueAsString();
    return parts.join(QLatin1Char(','));
}

} // namespace

// Insert puts the value before the item at the position: inserting 9 at 3 into 1,2,3 gives
// 1,2,9,3. Position 4 does not append, so for three items the valid positions are 1 to 3 for
// Insert, Remove and GetItem alike.
TEST(ArrayProperty, PositionsOutsideOneToCountDoNothing) {
    struct Case {
        const char* what;
        int position;
        const char* afterInsert;
        const char* afterRemove;
    } cases[] = {
        {"first", 1, "9,1,2,3", "2,3"},     {"last", 3, "1,2,9,3", "1,2"},
        {"count+1", 4, "1,2,3", "1,2,3"},   {"zero", 0, "1,2,3", "1,2,3"},
        {"negative", -1, "1,2,3", "1,2,3"},
    };
    for (const auto& c : cases) {
        auto inserted = arrayOf({1, 2, 3});
        inserted->Insert(c.position, 9);
        EXPECT_EQ(ints(*inserted), c.afterInsert) << c.what;
        auto removed = arrayOf({1, 2, 3});
        removed->Remove(c.position);
        EXPECT_EQ(ints(*removed), c.afterRemove) << c.what;
        const bool inRange = c.position >= 1 && c.position <= 3;
        // GetItem answers an invalid position with null instead of failing, and an array of 1,2,3
        // has an item exactly at 1, 2 and 3.
        EXPECT_EQ(arrayOf({1, 2, 3})->GetItem(c.position) != nullptr, inRange) << c.what;
    }
}

// With Count() at 0 even position 1 is outside the range, so Insert cannot start an array and only
// Append can. Each overload is called once because a bounds check missing from a single one would
// show up as a count above 0.
TEST(ArrayProperty, EmptyArrayTakesNoInsertOfAnyKind) {
    plst_ArrayProperty array;
    EXPECT_EQ(array.Count(), 0);
    EXPECT_EQ(array.GetItem(1), nullptr);
    array.Insert(1, 5);
    array.Insert(1, QStringLiteral("x"));
    array.Insert(1, 2.5);
    array.Insert(1, true);
    array.Insert(1, platform::Date::now());
    array.Insert(1, std::make_shared<plst_DictProperty>());
    EXPECT_EQ(array.Count(), 0);
}

TEST(DuplicateGuard, RefusesExactlyNodesAlreadyBelowTheContainer) {
    // The same node is offered through several routes below. The guard goes by node identity, so
    // the test has to keep this one pointer and not build equal strings.
    auto shared = std::make_shared<plst_StringProperty>(QStringLiteral("s"));
    auto inner = std::make_shared<plst_DictProperty>();
    inner->Add(QStringLiteral("deep"), shared);

    plst_ArrayProperty array;
    array.Append(inner);
    array.Append(shared); // two levels down already
    EXPECT_EQ(array.Count(), 1);
    array.Append(inner); // a direct child already
    EXPECT_EQ(array.Count(), 1);
    // Position 1 is valid while the array holds one item, so only the duplicate guard can be what
    // refuses this Insert.
    array.Insert(1, shared);
    EXPECT_EQ(array.Count(), 1);

    // Scalars by value always make new nodes.
    array.Append(7);
    array.Append(7);
    // One container from before plus two separate nodes for the two sevens makes 3; equal values
    // do not count as duplicates.
    EXPECT_EQ(array.Count(), 3);

    // A node held elsewhere is still new to another array.
    plst_ArrayProperty other;
    // The guard looks only below the container that receives the node, so being held by inner does
    // not matter to an unrelated array.
    other.Append(shared);
    EXPECT_EQ(other.Count(), 1);

    plst_DictProperty dict;
    dict.Add(QStringLiteral("a"), shared);
    // A different key does not get round the guard: the node is already a child under "a". The
    // refused Add must not leave "b" behind as a key without a value.
    dict.Add(QStringLiteral("b"), shared);
    EXPECT_FALSE(dict.HasKey(QStringLiteral("b")));
    EXPECT_EQ(dict.Count(), 1);
}

TEST(DuplicateGuard, AcceptsTheContainerItselfAndSearchesEndOnCycles) {
    auto array = std::make_shared<plst_ArrayProperty>();
    array->Append(1);
    // The search covers what lies below the array and not the array itself, so the first
    // self-append finds nothing and is accepted. Afterwards the array is its own child, and
    // Contains reports it.
    array->Append(array);
    EXPECT_EQ(array->Count(), 2);
    EXPECT_TRUE(array->Contains(array));
    // This has the same value as the integer already in the array, so a false answer shows that
    // nodes are compared by identity. The search also has to end here although the array leads
    // back to itself.
    auto stranger = std::make_shared<plst_IntegerProperty>(1);
    EXPECT_FALSE(array->Contains(stranger));
    // The cycle cannot be refcounted away; break it so the test leaks nothing.
    array->Clear();

    auto a = std::make_shared<plst_DictProperty>();
    auto b = std::make_shared<plst_DictProperty>();
    a->Add(QStringLiteral("b"), b);
    // Nothing lies below b yet, so a is accepted and the two dicts now hold each other. From
    // either one, a can be reached, which is why both Contains calls that follow are true.
    b->Add(QStringLiteral("a"), a); // a descendant taking its ancestor
    EXPECT_TRUE(b->Contains(a));
    EXPECT_TRUE(a->Contains(a));
    a->Add(QStringLiteral("b2"), b); // b is already below a
    EXPECT_FALSE(a->HasKey(QStringLiteral("b2")));
    // Dropping b's reference to a is enough to break the cycle; a still holds b, and both go when
    // the local pointers do.
    b->Clear();
}

// A scalar has no children, so nothing can be below it. The overload with an explicit set needs a
// real one: with null it answers false even for a direct child that the plain overload finds.
TEST(DuplicateGuard, ContainsOfScalarsAndWithoutAVisitedSetIsFalse) {
    auto node = std::make_shared<plst_IntegerProperty>(3);
    plst_StringProperty scalar(QStringLiteral("x"));
    EXPECT_FALSE(scalar.Contains(node));
    plst_ArrayProperty array;
    array.Append(node);
    EXPECT_TRUE(array.Contains(node));
    EXPECT_FALSE(array.Contains(node, nullptr));
}

// Run once with the set marking nodes and once, with another set alive, keeping a table.
TEST(DuplicateGuard, VisitedSetHoldsEveryChildMetButNotTheStart) {
    for (const bool nested : {false, true}) {
        // The outer set is declared before the nodes and the inner set, so it lives through the
        // whole search and is destroyed last.
        std::optional<plst_VisitedSet> outer;
        if (nested)
            outer.emplace();
        auto leaf = std::make_shared<plst_IntegerProperty>(1);
        auto inner = std::make_shared<plst_ArrayProperty>();
        inner->Append(leaf);
        plst_DictProperty top;
        top.Add(QStringLiteral("inner"), inner);
        top.Add(QStringLiteral("again"), std::make_shared<plst_BooleanProperty>(true));
        plst_VisitedSet visited;
        // Searching for a node that is not in the tree makes the walk visit everything, so the set
        // can be checked in full afterwards.
        auto absent = std::make_shared<plst_IntegerProperty>(2);
        EXPECT_FALSE(top.Contains(absent.get(), &visited));
        // The three are inner, leaf and the boolean. The start, top, is left out, which is what
        // lets a container that reaches itself through a cycle still be found.
        EXPECT_EQ(visited.size(), 3u);
        EXPECT_TRUE(visited.contains(leaf.get()));
        EXPECT_TRUE(visited.contains(inner.get()));
        EXPECT_FALSE(visited.contains(&top));
        if (outer) {
            // A search fills only the set it was given. Were marks shared between sets, the outer
            // one would report nodes it never met.
            EXPECT_EQ(outer->size(), 0u);
            EXPECT_FALSE(outer->contains(leaf.get()));
        }
    }
}

// The guard skips its search for a node no container holds; this checks on random trees with
// sharing, replacement, removal and cycles that it still answers what the full search answers.
TEST(DuplicateGuard, ShortcutAgreesWithTheFullSearchOnRandomTrees) {
    // The fixed seed gives the same sequence on every run, so a failing step can be repeated.
    std::mt19937 random(12345);
    for (int round = 0; round < 40; ++round) {
        // The pool owns a reference to each of its 24 nodes for the whole round, so removing a
        // node from a container never destroys it and holderCount() can still be read at the end.
        std::vector<plst_Node> pool;
        std::vector<std::shared_ptr<plst_ArrayProperty>> arrays;
        std::vector<std::shared_ptr<plst_DictProperty>> dicts;
        for (int i = 0; i < 8; ++i) {
            arrays.push_back(std::make_shared<plst_ArrayProperty>());
            dicts.push_back(std::make_shared<plst_DictProperty>());
            pool.push_back(arrays.back());
            pool.push_back(dicts.back());
            pool.push_back(std::make_shared<plst_IntegerProperty>(i));
        }
        for (int step = 0; step < 300; ++step) {
            const plst_Node& node = pool[random() % pool.size()];
            if (random() % 2 == 0) {
                auto& target = arrays[random() % arrays.size()];
                if (random() % 5 == 0 && target->Count() > 0) {
                    // The remainder runs from 0 to Count() - 1, so adding 1 gives a valid
                    // one-based position. The check for a non-empty array above also keeps the
                    // modulo from dividing by zero.
                    target->Remove(1 + static_cast<int>(random() % target->Count()));
                    continue;
                }
                // The full search has to run before Append, since once the node is in, Contains
                // would be true in any case. The node may be the target itself, which is how
                // cycles arise.
                const bool refused = target->Contains(node);
                const int before = target->Count();
                target->Append(node);
                ASSERT_EQ(target->Count(), before + (refused ? 0 : 1));
            } else {
                auto& target = dicts[random() % dicts.size()];
                // Only four keys, k0 to k3, so that Add often meets a key in use and the replaced
                // node has to be released.
                const QString key = QStringLiteral("k%1").arg(random() % 4);
                if (random() % 5 == 0) {
                    target->Remove(key);
                    continue;
                }
                const bool refused = target->Contains(node);
                // A copy of the pointer, null when the key is absent. A refused Add must leave
                // exactly this under the key, so it is taken before the call.
                const plst_Node before = target->GetItem(key);
                target->Add(key, node); // replaces what the key held
                ASSERT_EQ(target->GetItem(key), refused ? before : node);
            }
        }
        // Clearing every container also breaks the cycles built during the steps; without it the
        // nodes in them would keep each other alive after the pool is gone.
        for (auto& array : arrays)
            array->Clear();
        for (auto& dict : dicts)
            dict->Clear();
        // Every slot given back: no node is left looking held, which would cost searches.
        for (const plst_Node& node : pool)
            ASSERT_EQ(node->holderCount(), 0);
    }
}

TEST(DictProperty, KeysValuesAndIndexesStayInStep) {
    plst_DictProperty dict;
    dict.Add(QStringLiteral("k"), 1);
    // Adding under a key in use replaces the node, type included, and adds no second entry.
    dict.Add(QStringLiteral("k"), QStringLiteral("x"));
    EXPECT_EQ(dict.Count(), 1);
    EXPECT_EQ(dict.GetItem(QStringLiteral("k"))->GetTypeAsString(), "string");
    EXPECT_EQ(dict.GetItemAsString(QStringLiteral("k")), "x");

    for (int i = 0; i < 40; ++i) // past the size at which the map keeps a hash index
        dict.Add(QStringLiteral("key%1").arg(i), i);
    dict.Remove(QStringLiteral("key3"));
    dict.Remove(QStringLiteral("absent"));
    // The first key plus key0 to key39 makes 41, and removing key3 leaves 40. Removing an absent
    // key changes nothing.
    EXPECT_EQ(dict.Count(), 40);
    for (int i = 1; i <= dict.Count(); ++i)
        EXPECT_EQ(dict.GetItem(i), dict.GetItem(dict.GetKey(i))) << i;
    // Outside 1 to Count() the text getters answer with an empty string and GetItem with null.
    EXPECT_EQ(dict.GetKey(0), "");
    EXPECT_EQ(dict.GetKey(dict.Count() + 1), "");
    EXPECT_EQ(dict.GetItem(0), nullptr);
    EXPECT_EQ(dict.GetItemAsString(41), "");
    EXPECT_FALSE(dict.HasKey(QStringLiteral("key3")));
    EXPECT_EQ(dict.GetItemAsString(QStringLiteral("key4")), "4");

    dict.Add(QStringLiteral("array"), std::make_shared<plst_ArrayProperty>());
    // An array has no text of its own, so the answer is the same as for an absent key; only HasKey
    // or GetItem tells the two apart.
    EXPECT_EQ(dict.GetItemAsString(QStringLiteral("array")), "");
    EXPECT_EQ(dict.GetItem(QStringLiteral("absent")), nullptr);
    EXPECT_EQ(dict.GetItemAsString(QStringLiteral("absent")), "");
}

TEST(ScalarProperty, TypeWordsAndValueTexts) {
    // Month, day, hour, minute and second are single digits, so the expected text also checks the
    // padding with zeros.
    auto date = std::make_shared<platform::Date>(platform::Date{2008, 3, 1, 9, 5, 7});
    struct Case {
        plst_Node node;
        const char* type;
        const char* value;
    } cases[] = {
        {std::make_shared<plst_BooleanProperty>(true), "boolean", "true"},
        {std::make_shared<plst_BooleanProperty>(false), "boolean", "false"},
        {std::make_shared<plst_IntegerProperty>(-12), "integer", "-12"},
        {std::make_shared<plst_RealProperty>(2.5), "real", "2.5"},
        {std::make_shared<plst_RealProperty>(3.0), "real", "3"},
        {std::make_shared<plst_StringProperty>(QStringLiteral(" as is ")), "string", " as is "},
        {std::make_shared<plst_DateProperty>(date), "date", "2008-03-01 09:05:07"},
        {std::make_shared<plst_DateProperty>(platform::DateRef()), "date", ""},
        {std::make_shared<plst_DataProperty>(QStringLiteral("QUJD"), true), "data", "QUJD"},
        {std::make_shared<plst_ArrayProperty>(), "array", ""},
        {std::make_shared<plst_DictProperty>(), "dict", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.node->GetTypeAsString(), c.type) << c.type;
        EXPECT_EQ(c.node->GetValueAsString(), c.value) << c.type;
    }
}

TEST(DateProperty, ReadsThePropertyListAndSqlForms) {
    // Local time is UTC here: both forms give the fields of their text.
    const LocalZone utc("UTC");
    struct Case {
        const char* text;
        bool ok;
        const char* sql;
    } cases[] = {
        {"2008-03-01T09:05:07Z", true, "2008-03-01 09:05:07"},
        {"2008-03-01 09:05:07", true, "2008-03-01 09:05:07"},
        {"0999-12-31T23:59:59Z", true, "0999-12-31 23:59:59"},
        {"2008-03-01", true, "2008-03-01 00:00:00"},
        {"2008-02-30T00:00:00Z", false, nullptr},
        {"2008-13-01T00:00:00Z", false, nullptr},
        {"yesterday", false, nullptr},
        {"", false, nullptr},
        {"2008-03-01T25:00:00Z", false, nullptr},
    };
    for (const auto& c : cases) {
        // The node starts without a date, so a non-null GetValue() after SetValue must come from
        // that call, even when it returned false. The braces are needed: with parentheses the line
        // would declare a function.
        plst_DateProperty node{platform::DateRef()};
        EXPECT_EQ(node.SetValue(QString::fromLatin1(c.text)), c.ok) << c.text;
        ASSERT_NE(node.GetValue(), nullptr) << c.text; // a date in every case
        if (c.sql) {
            EXPECT_EQ(node.GetValueAsString(), c.sql) << c.text;
        }
    }
}

// In a zone an hour ahead of UTC in winter and two in summer: the element text is the date's
// instant in UTC and reads back as the same local time, and a text read and written again stays
// as it was, also in the hour that comes twice as the clocks go back.
TEST(DateProperty, TheElementTextIsUniversalTime) {
    LocalZone berlin("Europe/Berlin");
    struct Case {
        platform::Date local;
        const char* text;
    } cases[] = {
        {{2026, 12, 25, 7, 6, 15}, "2026-12-25T06:06:15Z"},
        {{2026, 7, 1, 8, 6, 15}, "2026-07-01T06:06:15Z"},
        {{2027, 1, 1, 0, 30, 0}, "2026-12-31T23:30:00Z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(plst_DateProperty(std::make_shared<platform::Date>(c.local)).xmlText(), c.text);
        const plst_DateProperty read{QString::fromLatin1(c.text)};
        EXPECT_EQ(read.GetValueAsString(), c.local.sqlText());
        EXPECT_EQ(read.xmlText(), c.text);
    }
    // Both instants fall on 02:30 local time, the first still in summer time and the second after
    // the change. The local fields alone cannot tell them apart, so the node must keep more than
    // those to write each text back unchanged.
    for (const char* text : {"2024-10-27T00:30:00Z", "2024-10-27T01:30:00Z"}) {
        const plst_DateProperty read{QString::fromLatin1(text)};
        EXPECT_EQ(read.GetValueAsString(), "2024-10-27 02:30:00") << text;
        EXPECT_EQ(read.xmlText(), text);
    }
    // The SQL form carries no mark of UTC: it is local time.
    EXPECT_EQ(plst_DateProperty(QStringLiteral("2026-12-25 07:06:15")).xmlText(),
              "2026-12-25T06:06:15Z");
}

TEST(DateProperty, KeepsTheVeryDateObjectItIsGiven) {
    auto date = std::make_shared<platform::Date>(platform::Date{2009, 3, 5, 7, 4, 9});
    plst_DateProperty node(date);
    EXPECT_EQ(node.GetValue(), date);
    // The node shares the caller's date object and makes its text from it on request, so a change
    // made through the caller's pointer shows up in the node.
    date->year = 2010;
    EXPECT_EQ(node.GetValueAsString(), "2010-03-05 07:04:09");
}

TEST(DataProperty, RemovesOnlyLineBreaksTabsAndBlanks) {
    // With true the text is taken as already encoded and only stripped. The no-break space at the
    // end stays, so a general test for white space would remove too much.
    plst_DataProperty data(QStringLiteral("QU\nJD\r\n\tRE VG\u00a0"), true);
    EXPECT_EQ(data.GetValueAsString(), QStringLiteral("QUJDREVG\u00a0"));
    // With false the text is raw and gets encoded: 100 bytes become 136 characters of Base64,
    // broken after the first 76, while decoding gives the 100 bytes back.
    plst_DataProperty raw(QString(100, QLatin1Char('x')), false);
    EXPECT_EQ(raw.GetDecodedValueAsString(), QByteArray(100, 'x'));
    EXPECT_EQ(raw.GetValueAsString().indexOf(QLatin1Char('\n')), 76);
}

TEST(PropertyList, ClearLetsGoOfTheOldRoot) {
    plst_PropertyList list;
    EXPECT_EQ(list.Count(), 0);
    EXPECT_FALSE(list.HasKey(QStringLiteral("x")));
    auto inner = std::make_shared<plst_DictProperty>();
    auto deep = std::make_shared<plst_IntegerProperty>(5);
    inner->Add(QStringLiteral("deep"), deep);
    list.Add(QStringLiteral("inner"), inner);
    EXPECT_TRUE(list.Contains(deep));
    list.Add(QStringLiteral("again"), deep); // already two levels down
    EXPECT_FALSE(list.HasKey(QStringLiteral("again")));
    list.Clear();
    // Clear gives the list a fresh root and leaves the old tree as it was, so inner still has its
    // child for whoever else holds it.
    EXPECT_EQ(inner->Count(), 1);
    EXPECT_FALSE(list.Contains(deep));
    EXPECT_EQ(list.Count(), 0);
}

TEST(PropertyList, TextOverloadsStoreStringsNotBooleans) {
    plst_PropertyList list;
    // A string literal converts to bool by a built-in conversion, which C++ prefers over the one
    // to QString. Without an overload for character pointers this call would store a boolean.
    list.Add(QStringLiteral("literal"), "text");
    EXPECT_EQ(list.GetItem(QStringLiteral("literal"))->GetTypeAsString(), "string");
    plst_ArrayProperty array;
    array.Append("text");
    EXPECT_EQ(array.GetItem(1)->GetTypeAsString(), "string");
}
