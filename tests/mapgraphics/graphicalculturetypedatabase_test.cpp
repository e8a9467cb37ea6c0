// Tests of the graphical culture types: the registry read from a word file, its lookups, and the
// culture reader finding its look through it.
#include "source/mapgraphics/graphicalculturetypedatabase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brennagardlib/script/tokenregistry.h"
#include "source/map/culture.h"
#include "source/map/culturedatabase.h"
#include "tests/support/scriptmemoryio.h"

namespace {

// Each test gets a fresh registry of graphical culture types, and the culture database that looks
// types up in it is destroyed along with it.
class GraphicalCultureTypeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The token registry must be built before any file is read, because parsing and the types'
        // name tokens depend on it.
        CTokenRegistry::EnsureBuilt();
        m_database = CGraphicalCultureTypeDatabase::GetInstance();
    }
    void TearDown() override {
        // Cultures go first, as they hold pointers to the graphical types.
        CCultureDatabase::DestroyInstance();
        CGraphicalCultureTypeDatabase::DestroyInstance();
    }
    void Read(const std::string& text) { m_database->Read(*TextParser(text)); }
    // Joins name and number, as in "a#1", so one comparison checks the order, the names and the
    // ids together.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const CGraphicalCultureType* type : m_database->GetObjects()) {
            names.push_back(type->GetName() + "#" + std::to_string(type->GetId()));
        }
        return names;
    }

    // Borrowed from the singleton, so it must not be used once DestroyInstance has run.
    CGraphicalCultureTypeDatabase* m_database = nullptr;
};

TEST_F(GraphicalCultureTypeTest, EveryWordIsATypeNumberedAfterTheDefault) {
    const struct {
        const char* text;
        std::vector<std::string> names;
    } cases[] = {
        {"", {"noCultureType#0"}},
        {"a b c", {"noCultureType#0", "a#1", "b#2", "c#3"}},
        {"# a comment\njapanesegfx\n\"westerngfx\"\n", {"noCultureType#0", "japanesegfx#1", "westerngfx#2"}},
        // Punctuation becomes a name as well: the file is trusted to hold bare words.
        {"a = { b }", {"noCultureType#0", "a#1", "=#2", "{#3", "b#4", "}#5"}},
    };
    // The cases share one database, so they also show that Read replaces the earlier types: after
    // "a b c" the next case starts again at #1.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Read(c.text);
        EXPECT_EQ(c.names, Names());
        // The default type takes number 0 in the list but does not count as a valid look.
        EXPECT_FALSE(CGraphicalCultureTypeDatabase::GetDefaultType()->IsValid());
    }
}

TEST_F(GraphicalCultureTypeTest, FindGivesTheTypeReadLastOrNull) {
    // A repeated word is not merged: the three words get the ids 1, 2 and 3, and Find gives the
    // second "a", with id 3.
    Read("a b a");
    const CGraphicalCultureType* a = m_database->Find("a");
    ASSERT_NE(nullptr, a);
    EXPECT_EQ(3, a->GetId());
    EXPECT_TRUE(a->IsValid());
    EXPECT_EQ(CTokenRegistry::GetTokenId("a"), a->GetNameToken());
    // Names are matched with their case.
    EXPECT_EQ(nullptr, m_database->Find("A"));
    EXPECT_EQ(nullptr, m_database->Find("nosuchgfx"));
}

TEST_F(GraphicalCultureTypeTest, CulturesFindTheirLookWhileTheRegistryExists) {
    // The types must be read before the cultures, which look theirs up while they are being read.
    Read("japanesegfx westerngfx");
    CCultureDatabase* cultures = CCultureDatabase::GetInstance();
    cultures->Read(
        *TextParser("g = { plain = { } west = { graphical_culture = westerngfx }"
                    " odd = { graphical_culture = nosuchgfx } }"));
    const CGraphicalCultureType* japanese = m_database->Find("japanesegfx");
    const CGraphicalCultureType* western = m_database->Find("westerngfx");
    // "plain" names no look and gets the default, "japanesegfx".
    EXPECT_EQ(japanese, cultures->FindCulture("plain")->GetGraphicalCulture());
    EXPECT_EQ(western, cultures->FindCulture("west")->GetGraphicalCulture());
    EXPECT_EQ("westerngfx", cultures->FindCulture("west")->GetGraphicalCultureName());
    // A name no type has leaves the default look.
    EXPECT_EQ(japanese, cultures->FindCulture("odd")->GetGraphicalCulture());

    // Once the registry is gone no culture can point into it.
    CGraphicalCultureTypeDatabase::DestroyInstance();
    // From here on japanese, western and m_database point at destroyed objects and must not be
    // used.
    cultures->Read(*TextParser("g = { west = { graphical_culture = westerngfx } }"));
    EXPECT_EQ(nullptr, cultures->FindCulture("west")->GetGraphicalCulture());
    // The name is taken over only together with a type that was found, so "west" keeps the default
    // name although its script says "westerngfx".
    EXPECT_EQ("japanesegfx", cultures->FindCulture("west")->GetGraphicalCultureName());
}

}  // namespace
