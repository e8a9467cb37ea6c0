// Ternary search tree: lookups, case folding, replacement, staging and median-first building, clearing
// and the owning form's deletion order.
#include "brennagardlib/core/ternarytree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Records the keys that reach the tree, in order.
class CRecordingTree : public CTernaryTree<int> {
public:
    void Insert(const std::string& key, int* value) override {
        if (!IsStaging()) {
            m_inserted.push_back(key);
        }
        CTernaryTree<int>::Insert(key, value);
    }
    const SNode* GetRoot() const { return m_root; }
    std::vector<std::string> m_inserted;
};

// Appends its name to a shared log when deleted.
struct SLogged {
    SLogged(std::vector<std::string>* log, std::string name) : m_log(log), m_name(std::move(name)) {}
    ~SLogged() { m_log->push_back(m_name); }
    std::vector<std::string>* m_log;
    std::string m_name;
};

// The height of a tree level structure, counting every link.
template <class Node>
int Height(const Node* node) {
    if (!node) {
        return 0;
    }
    return 1 + std::max({Height(node->m_lower), Height(node->m_higher), Height(node->m_equal)});
}

}  // namespace

TEST(TernaryTreeTest, FindIgnoresAsciiCaseOnly) {
    CTernaryTree<int> tree;
    int a = 1, b = 2, c = 3, d = 4;
    tree.Insert("alpha", &a);
    tree.Insert("Alp", &b);
    tree.Insert("be_ta2", &c);
    tree.Insert("\xC9t\xE9", &d);
    EXPECT_EQ(tree.Find("ALPHA"), &a);
    EXPECT_EQ(tree.Find(std::string("aLpHa")), &a);
    EXPECT_EQ(tree.Find("alp"), &b);
    EXPECT_EQ(tree.Find("BE_TA2"), &c);
    EXPECT_EQ(tree.Find("\xC9T\xE9"), &d);
    // Only ASCII letters fold.
    EXPECT_EQ(tree.Find("\xE9t\xE9"), nullptr);
    // A proper prefix that was not inserted, a longer key, an absent key, an empty key.
    EXPECT_EQ(tree.Find("al"), nullptr);
    EXPECT_EQ(tree.Find("alphas"), nullptr);
    EXPECT_EQ(tree.Find("gamma"), nullptr);
    EXPECT_EQ(tree.Find(""), nullptr);
    EXPECT_EQ(tree.Find(static_cast<const char*>(nullptr)), nullptr);
    // The bounded lookup reads only its length.
    const char buffer[] = "alphabet";
    EXPECT_EQ(tree.FindKey(buffer, 5), &a);
    EXPECT_EQ(tree.FindKey(buffer, 3), &b);
    EXPECT_EQ(tree.FindKey(buffer, 4), nullptr);
    EXPECT_EQ(tree.FindKey(buffer, 0), nullptr);
    EXPECT_EQ(tree.FindKey("alp\0ha", 6), &b);
    EXPECT_EQ(tree.GetInsertionCount(), 4);
}

TEST(TernaryTreeTest, SignedByteOrderingOfCharacters) {
    // Bytes above 0x7F are negative and sort below ASCII; every key stays findable.
    CTernaryTree<int> tree;
    std::vector<std::unique_ptr<int>> values;
    std::vector<std::string> keys;
    for (int i = 1; i < 256; ++i) {
        keys.push_back(std::string(1, static_cast<char>(i)) + "x");
    }
    for (const std::string& key : keys) {
        values.push_back(std::make_unique<int>(static_cast<int>(values.size())));
        tree.Insert(key, values.back().get());
    }
    for (size_t i = 0; i < keys.size(); ++i) {
        const unsigned char first = static_cast<unsigned char>(keys[i][0]);
        if (first >= 'A' && first <= 'Z') {
            // Folded onto the lower-case key inserted later.
            EXPECT_EQ(tree.Find(keys[i]), values[i + 32].get()) << i;
        } else {
            EXPECT_EQ(tree.Find(keys[i]), values[i].get()) << i;
        }
    }
    // In-order visiting gives the signed order of the lower-cased keys: 0x80..0xFF, then 0x01..0x7F.
    std::vector<int> order;
    tree.ForEach([&order](int* value) { order.push_back(*value); });
    ASSERT_EQ(order.size(), 255u - 26u);
    EXPECT_EQ(order.front(), 127);  // the key "\x80x"
    EXPECT_EQ(order.back(), 126);   // the key "\x7Fx"
}

TEST(TernaryTreeTest, ReplacingAValueCountsAsAnInsertion) {
    CTernaryTree<int> tree;
    int first = 1, second = 2;
    tree.Insert("key", &first);
    tree.Insert("KEY", &second);
    EXPECT_EQ(tree.Find("key"), &second);
    EXPECT_EQ(tree.GetInsertionCount(), 2);
    // An empty key is ignored.
    tree.Insert("", &first);
    EXPECT_EQ(tree.GetInsertionCount(), 2);
}

TEST(TernaryTreeTest, StagedEntriesAreInvisibleUntilBuild) {
    CTernaryTree<int> tree;
    int a = 1, b = 2;
    tree.Insert("direct", &a);
    tree.BeginStaging();
    EXPECT_TRUE(tree.IsStaging());
    tree.Insert("staged", &b);
    EXPECT_EQ(tree.Find("staged"), nullptr);
    EXPECT_EQ(tree.Find("direct"), &a);
    EXPECT_EQ(tree.GetStagedCount(), 1u);
    EXPECT_EQ(tree.GetInsertionCount(), 1);
    tree.Build();
    EXPECT_FALSE(tree.IsStaging());
    EXPECT_EQ(tree.GetStagedCount(), 0u);
    EXPECT_EQ(tree.Find("STAGED"), &b);
    EXPECT_EQ(tree.GetInsertionCount(), 2);
    // Build without staged entries only clears the flag.
    tree.BeginStaging();
    tree.Build();
    EXPECT_FALSE(tree.IsStaging());
    EXPECT_EQ(tree.GetInsertionCount(), 2);
}

TEST(TernaryTreeTest, BuildInsertsMedianFirst) {
    const struct {
        int count;
        std::vector<int> order;
    } cases[] = {
        {7, {3, 1, 5, 0, 2, 4, 6}},           {1, {0}}, {2, {1, 0}}, {3, {1, 0, 2}},
        {10, {5, 2, 8, 1, 3, 7, 9, 0, 4, 6}},
    };
    for (const auto& c : cases) {
        CRecordingTree tree;
        std::vector<int> values(static_cast<size_t>(c.count));
        // Staged out of order: the staging list sorts them byte-wise, so the upper-case
        // letter (0x4B) sorts before the lower-case ones.
        const std::string keys = "bKcdefghij";
        tree.BeginStaging();
        for (int i = c.count - 1; i >= 0; --i) {
            tree.Insert(std::string(1, keys[static_cast<size_t>(i)]), &values[static_cast<size_t>(i)]);
        }
        std::string sorted = keys.substr(0, static_cast<size_t>(c.count));
        std::sort(sorted.begin(), sorted.end());
        tree.Build();
        std::vector<std::string> expected;
        for (int index : c.order) {
            expected.push_back(std::string(1, sorted[static_cast<size_t>(index)]));
        }
        EXPECT_EQ(tree.m_inserted, expected) << c.count;
        EXPECT_EQ(tree.GetInsertionCount(), c.count);
    }
}

TEST(TernaryTreeTest, EqualStagedKeysKeepTheirOrderSoTheLastWins) {
    CTernaryTree<int> tree;
    int first = 1, second = 2, other = 3;
    tree.BeginStaging();
    tree.Insert("same", &first);
    tree.Insert("aaa", &other);
    tree.Insert("same", &second);
    tree.Build();
    EXPECT_EQ(tree.Find("same"), &second);
    EXPECT_EQ(tree.GetInsertionCount(), 3);
}

TEST(TernaryTreeTest, SortedBulkLoadStaysBalanced) {
    CRecordingTree staged;
    CRecordingTree direct;
    std::vector<int> values(1023);
    // Distinct two-character keys over an alphabet of 32 lower-case characters, in ascending order.
    const std::string alphabet = "0123456789abcdefghijklmnopqrstuv";
    auto keyOf = [&alphabet](int i) {
        return std::string{alphabet[static_cast<size_t>(i / 32)], alphabet[static_cast<size_t>(i % 32)]};
    };
    staged.BeginStaging();
    for (int i = 0; i < 1023; ++i) {
        staged.Insert(keyOf(i), &values[static_cast<size_t>(i)]);
        direct.Insert(keyOf(i), &values[static_cast<size_t>(i)]);
    }
    staged.Build();
    for (int i = 0; i < 1023; ++i) {
        ASSERT_EQ(staged.Find(keyOf(i)), &values[static_cast<size_t>(i)]) << i;
    }
    // A degenerate chain for the one-at-a-time tree, a shallow tree for the bulk load.
    EXPECT_GE(Height(direct.GetRoot()), 60);
    EXPECT_LE(Height(staged.GetRoot()), 14);
}

TEST(TernaryTreeTest, ClearEmptiesTreeAndStaging) {
    CTernaryTree<int> tree;
    int a = 1, b = 2;
    tree.Insert("one", &a);
    tree.BeginStaging();
    tree.Insert("two", &b);
    tree.Clear();
    EXPECT_EQ(tree.Find("one"), nullptr);
    EXPECT_TRUE(tree.IsEmpty());
    EXPECT_EQ(tree.GetInsertionCount(), 0);
    EXPECT_EQ(tree.GetStagedCount(), 0u);
    // The staging flag belongs to BeginStaging and Build only.
    EXPECT_TRUE(tree.IsStaging());
    tree.Build();
    EXPECT_EQ(tree.Find("two"), nullptr);
    tree.Insert("three", &a);
    EXPECT_EQ(tree.Find("three"), &a);
    EXPECT_EQ(tree.GetInsertionCount(), 1);
}

TEST(TernaryTreeTest, OwningTreeDeletesValuesInTreeOrder) {
    std::vector<std::string> log;
    {
        COwningTernaryTree<SLogged> tree;
        for (const char* key : {"m", "c", "x", "ca", "a", "cb", "Z"}) {
            tree.Insert(key, new SLogged(&log, key));
        }
        tree.BeginStaging();
        tree.Insert("staged", new SLogged(&log, "staged"));
        EXPECT_TRUE(log.empty());
    }
    // Lower subtree, own value, equal subtree, higher subtree: the lower-cased keys in ascending order.
    EXPECT_EQ(log, (std::vector<std::string>{"a", "c", "ca", "cb", "m", "x", "Z", "staged"}));
}

TEST(TernaryTreeTest, OwningTreeDeleteAll) {
    std::vector<std::string> log;
    COwningTernaryTree<SLogged> tree;
    tree.Insert("k", new SLogged(&log, "k"));
    tree.DeleteAll();
    EXPECT_EQ(log, std::vector<std::string>{"k"});
    EXPECT_EQ(tree.Find("k"), nullptr);
    tree.Insert("k", new SLogged(&log, "k2"));
    EXPECT_EQ(tree.Find("K")->m_name, "k2");
}

TEST(TernaryTreeTest, LongKeysAndDeepLevels) {
    // Keys of several thousand characters and a level of 120 siblings built one at a time in descending
    // order (a chain of lower links); bytes 0x88..0xFF, so that no two keys fold together.
    CTernaryTree<int> tree;
    int value = 7;
    const std::string longKey(5000, 'q');
    tree.Insert(longKey, &value);
    EXPECT_EQ(tree.Find(longKey), &value);
    EXPECT_EQ(tree.Find(longKey.substr(0, 4999)), nullptr);
    std::vector<int> values(120);
    for (int i = 0; i < 120; ++i) {
        tree.Insert(std::string(1, static_cast<char>(255 - i)) + "k", &values[static_cast<size_t>(i)]);
    }
    for (int i = 0; i < 120; ++i) {
        EXPECT_EQ(tree.Find(std::string(1, static_cast<char>(255 - i)) + "K"),
                  &values[static_cast<size_t>(i)]);
    }
}
