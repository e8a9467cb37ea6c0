// Tests of the named registry and its hash table: lookups by name, repeated names, colliding names,
// clearing, and ownership of the registered objects.
#include "brennagardlib/core/namedregistry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/stringutils.h"
#include "brennagardlib/script/persistent.h"

namespace {

// A definition that records its deletion in a shared list.
class CDefinition : public CPersistent {
public:
    // The list is held by pointer and has to outlive the definition; null means the deletion is
    // not recorded.
    CDefinition(const std::string& name, std::vector<std::string>* deleted)
        : m_name(name), m_deleted(deleted) {}
    ~CDefinition() override {
        // Names are appended as the objects die, so the list also shows the order of deletion.
        if (m_deleted) m_deleted->push_back(m_name);
    }
    const std::string& GetName() const { return m_name; }

private:
    std::string m_name;
    std::vector<std::string>* m_deleted;
};

// The layout whose name follows a further member.
class CKeyedDefinition : public CPersistent {
public:
    explicit CKeyedDefinition(const std::string& name) : m_name(name) {}
    std::string GetName() const { return m_name; }
    int32_t GetIndex() const { return m_index; }

private:
    int32_t m_index = 0;
    std::string m_name;
};

// Two different names with the same bucket.
std::pair<std::string, std::string> CollidingNames() {
    // 511 has to equal the registry's bucket count, or the names found here would not collide in
    // it; SecondLayoutAndBucketCount checks that number.
    const uint32_t bucket = HashString(std::string("culture_0")) % 511u;
    // The loop has no upper limit and ends at the first number whose name falls into the bucket of
    // "culture_0".
    for (int i = 1;; ++i) {
        const std::string name = "culture_" + std::to_string(i);
        if (HashString(name) % 511u == bucket) return {"culture_0", name};
    }
}

TEST(NamedRegistryTest, RepeatedNameFindsTheLastAndKeepsAll) {
    std::vector<std::string> deleted;
    {
        // The inner scope destroys the registry while the list of deleted names is still alive to
        // be compared.
        CNamedRegistry<CDefinition> registry;
        // Register takes ownership and hands back a plain pointer, which is valid only as long as
        // the registry keeps the object.
        CDefinition* a1 = registry.Register(std::make_unique<CDefinition>("a", &deleted));
        CDefinition* b = registry.Register(std::make_unique<CDefinition>("b", &deleted));
        CDefinition* a2 = registry.Register(std::make_unique<CDefinition>("a", &deleted));
        // The later "a" hides the earlier one from Find, but the earlier one is not deleted and
        // stays reachable by its index.
        EXPECT_EQ(a2, registry.Find("a"));
        EXPECT_EQ(b, registry.Find("b"));
        ASSERT_EQ(3u, registry.GetCount());
        EXPECT_EQ(a1, registry.GetAt(0));
        EXPECT_EQ(b, registry.GetAt(1));
        EXPECT_EQ(a2, registry.GetAt(2));
        // An index equal to the count gives null.
        EXPECT_EQ(nullptr, registry.GetAt(3));
        EXPECT_EQ(3, registry.GetTable().GetCount());
        // A null object is not stored: the answer is null and the count stays 3.
        EXPECT_EQ(nullptr, registry.Register(nullptr));
        EXPECT_EQ(3u, registry.GetCount());
        EXPECT_TRUE(deleted.empty());
    }
    // The registry owns its objects, in load order.
    EXPECT_EQ(std::vector<std::string>({"a", "b", "a"}), deleted);
}

TEST(NamedRegistryTest, MissingEmptyAndCaseDifferingNames) {
    CNamedRegistry<CDefinition> registry;
    EXPECT_EQ(nullptr, registry.Find("norse"));
    registry.Register(std::make_unique<CDefinition>("norse", nullptr));
    EXPECT_EQ(nullptr, registry.Find(""));
    // Names are compared exactly: case counts, and neither a shorter nor a longer name matches.
    EXPECT_EQ(nullptr, registry.Find("Norse"));
    EXPECT_EQ(nullptr, registry.Find("nors"));
    EXPECT_EQ(nullptr, registry.Find("norsee"));
    EXPECT_NE(nullptr, registry.Find("norse"));
    // A name with an embedded zero byte is not the name before it.
    EXPECT_EQ(nullptr, registry.Find(std::string("norse\0x", 7)));
}

TEST(NamedRegistryTest, CollidingNamesAreBothFound) {
    const auto names = CollidingNames();
    // The names were picked with HashString, so this confirms that HashRegistryName puts them into
    // one bucket too. Without it the test could pass with no collision at all.
    ASSERT_EQ(HashRegistryName(names.first) % 511u, HashRegistryName(names.second) % 511u);
    CNamedRegistry<CDefinition> registry;
    CDefinition* first = registry.Register(std::make_unique<CDefinition>(names.first, nullptr));
    CDefinition* second = registry.Register(std::make_unique<CDefinition>(names.second, nullptr));
    // Both objects share a chain, so the right one can be told only by comparing the full name.
    EXPECT_EQ(first, registry.Find(names.first));
    EXPECT_EQ(second, registry.Find(names.second));
}

TEST(NamedRegistryTest, ClearBucketsLeavesTheObjects) {
    std::vector<std::string> deleted;
    CNamedRegistry<CDefinition> registry;
    registry.Register(std::make_unique<CDefinition>("x", &deleted));
    registry.Register(std::make_unique<CDefinition>("y", &deleted));
    // Only the lookup table is emptied. The registry still owns both objects, so GetCount stays 2
    // while Find no longer sees them.
    CNamedRegistry<CDefinition>::ClearBuckets(registry.GetTable());
    EXPECT_EQ(0, registry.GetTable().GetCount());
    for (uint32_t bucket = 0; bucket < registry.GetTable().GetBucketCount(); ++bucket) {
        ASSERT_EQ(nullptr, registry.GetTable().GetChain(bucket));
    }
    EXPECT_EQ(nullptr, registry.Find("x"));
    EXPECT_TRUE(deleted.empty());
    EXPECT_EQ(2u, registry.GetCount());
    // Reset deletes them and leaves the registry ready for another load.
    registry.Reset();
    // The objects are deleted in load order, here x before y.
    EXPECT_EQ(std::vector<std::string>({"x", "y"}), deleted);
    EXPECT_EQ(0u, registry.GetCount());
    registry.Register(std::make_unique<CDefinition>("x", nullptr));
    EXPECT_NE(nullptr, registry.Find("x"));
}

TEST(NamedRegistryTest, SecondLayoutAndBucketCount) {
    // This class returns its name by value and stores it after another member, while CDefinition
    // returns a reference, so the registry may depend on neither.
    CNamedRegistry<CKeyedDefinition> registry;
    EXPECT_EQ(511u, registry.GetTable().GetBucketCount());
    CKeyedDefinition* onAction = registry.Register(std::make_unique<CKeyedDefinition>("on_birth"));
    EXPECT_EQ(onAction, registry.Find("on_birth"));
}

TEST(HashTableTest, PushRemoveAndBuckets) {
    int a = 0;
    int b = 0;
    int c = 0;
    CHashTable<int> table(7);
    EXPECT_EQ(7u, table.GetBucketCount());
    // The bucket is the hash modulo 7: 3 and 10 both give 3, and 4 gives 4. The newest entry heads
    // its chain, so b comes before a.
    table.PushFront(3, &a);
    table.PushFront(10, &b);  // the same bucket
    table.PushFront(4, &c);
    EXPECT_EQ(3, table.GetCount());
    ASSERT_NE(nullptr, table.GetChain(3));
    EXPECT_EQ(&b, table.GetChain(3)->m_object);
    EXPECT_EQ(&a, table.GetChain(3)->m_next->m_object);
    // Remove looks for the object's address within the bucket. Taking b off the head leaves a as
    // the new head, and a second attempt finds nothing and leaves the count at 2.
    EXPECT_TRUE(table.Remove(3, &b));
    EXPECT_FALSE(table.Remove(3, &b));
    EXPECT_EQ(&a, table.GetChain(3)->m_object);
    EXPECT_EQ(2, table.GetCount());
    // The objects are local variables, so the table must free only its own links and never what
    // they point to.
    table.ClearBuckets();
    EXPECT_EQ(0, table.GetCount());
    EXPECT_EQ(nullptr, table.GetChain(4));
    // A table is never without buckets.
    CHashTable<int> empty(0);
    // A size of 0 cannot be used for the modulo. With a single bucket 12345 and 99 both reduce to
    // 0, so the object shows up under either.
    empty.PushFront(12345, &a);
    EXPECT_EQ(&a, empty.GetChain(99)->m_object);
}

}  // namespace
