// The caches' table: growth past its reservation, first entry kept, clear, and keys that differ
// only in length, case or their last byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ViewMap.h"

namespace Talvex {
namespace {

// Keys of every length from 0 to 40, each in a few spellings close to one another.
std::vector<std::string> NearKeys() {
    std::vector<std::string> keys;
    for (std::size_t length = 0; length <= 40; ++length) {
        std::string base;
        for (std::size_t i = 0; i < length; ++i) base.push_back(static_cast<char>('a' + i % 26));
        keys.push_back(base);
        if (length == 0) continue;
        std::string last = base;
        last.back() = 'Z';
        keys.push_back(last);
        std::string first = base;
        first.front() = 'A';
        keys.push_back(first);
        std::string middle = base;
        middle[length / 2] = '#';
        if (middle != base && middle != last && middle != first) keys.push_back(middle);
    }
    return keys;
}

TEST(ViewMap, FindsEveryKeyItHoldsAndNoOther) {
    std::vector<std::string> keys = NearKeys();
    for (int i = 0; i < 3000; ++i) keys.push_back("feature-" + std::to_string(i) + "-x" + std::to_string(i % 7));
    ViewMap<int> map;  // no reservation: it grows many times
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const auto [value, added] = map.try_emplace(keys[i], static_cast<int>(i));
        ASSERT_TRUE(added) << keys[i];
        EXPECT_EQ(*value, static_cast<int>(i));
    }
    EXPECT_EQ(map.size(), keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const int* value = map.find(keys[i]);
        ASSERT_NE(value, nullptr) << "'" << keys[i] << "'";
        EXPECT_EQ(*value, static_cast<int>(i)) << keys[i];
    }
    for (const std::string miss : {"feature-3000-x4", "feature-1-x2", "FEATURE-1-x1", "abcdefghijklmnopqrstuvwxyzabcdefghijklmno"}) {
        EXPECT_FALSE(map.contains(miss)) << miss;
    }
}

TEST(ViewMap, FirstEntryOfAKeyStaysAndClearEmptiesIt) {
    const std::string a = "color-c01", again = "color-c01", b = "color-c02";
    ViewMap<std::string_view> map;
    map.reserve(4);
    EXPECT_TRUE(map.try_emplace(a, "first").second);
    const auto [kept, added] = map.try_emplace(again, "second");
    EXPECT_FALSE(added);
    EXPECT_EQ(*kept, "first");
    map.try_emplace(b, "other");
    EXPECT_EQ(map.size(), 2u);

    map.clear();
    EXPECT_TRUE(map.empty());
    EXPECT_EQ(map.find(a), nullptr);
    EXPECT_EQ(map.find(b), nullptr);
    EXPECT_TRUE(map.try_emplace(b, "after").second);
    EXPECT_EQ(*map.find(b), "after");
    EXPECT_EQ(map.find(a), nullptr);
}

// Keys copied into a KeyText stay where they are while more are added (past a block, and one
// longer than a block) and after the holder moves: the map over them still finds each one.
TEST(ViewMap, KeysKeptInAKeyTextStayValid) {
    std::vector<std::string> keys;
    for (int i = 0; i < 3000; ++i) keys.push_back("feature-" + std::to_string(i) + "-with-a-longer-id");
    keys.insert(keys.begin() + 1500, std::string(40000, 'x'));
    KeyText text;
    ViewMap<std::size_t> map;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        std::string copy = keys[i];  // gone after this step: the map sees only the KeyText's copy
        EXPECT_TRUE(map.try_emplace(text.Add(copy), i).second);
    }
    const KeyText moved = std::move(text);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const std::size_t* found = map.find(keys[i]);
        ASSERT_NE(found, nullptr) << i;
        EXPECT_EQ(*found, i);
    }
}

}  // namespace
}  // namespace Talvex
