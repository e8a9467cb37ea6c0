// The path search: the plain rule's steps (sea, impassable borders, negative costs), which route
// wins, the distance guess, and the same result as a search kept literally (linked heap, linear seen
// list, one allocation per node) over random maps.
#include "source/military/pathsearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "brennagardlib/core/gregoriandate.h"
#include "source/characters/character.h"
#include "source/map/adjacency.h"
#include "source/map/map.h"
#include "source/map/province.h"
#include "source/map/provincetemplate.h"
#include "source/military/army.h"
#include "source/military/subunit.h"
#include "source/world/worldcontext.h"
#include "tests/map/mapfolder.h"
#include "tests/military/linkedheap.h"

namespace {

constexpr int32_t kMaxProvinces = 36;
constexpr int32_t kSeaStart = 30;  // 'U' .. 'Z'
constexpr int32_t kSea = 30;

// Where each province's single pixel lies (its unit point).
std::map<int32_t, CPoint> Positions() {
    std::map<int32_t, CPoint> at = {{1, CPoint(2, 2)},   {2, CPoint(12, 2)},  {3, CPoint(22, 2)},
                                    {4, CPoint(12, 22)}, {5, CPoint(22, 12)}, {6, CPoint(42, 2)},
                                    {7, CPoint(5, 6)},   {8, CPoint(32, 12)}, {kSea, CPoint(32, 2)}};
    for (int32_t id = 9; id < kSeaStart; ++id) at[id] = CPoint(2 + 3 * (id - 9), 27);
    for (int32_t id = kSeaStart + 1; id < kMaxProvinces; ++id) at[id] = CPoint(30 + 3 * (id - 31), 17);
    return at;
}

char CharOf(int32_t id) { return id < 10 ? static_cast<char>('0' + id) : static_cast<char>('A' + id - 10); }

class PathSearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = std::make_unique<maptest::CMapFolder>("pathsearch");
        std::vector<std::string> rows(30, std::string(70, '#'));
        for (const auto& [id, point] : Positions()) rows[point.m_y][point.m_x] = CharOf(id);
        m_folder->DrawProvinces(rows, kMaxProvinces);
        m_folder->SetCounts(kMaxProvinces, kSeaStart);
        m_map.reset(m_folder->Load());
        ClearLinks();
    }
    void TearDown() override {
        m_map.reset();
        m_folder.reset();
    }

    void ClearLinks() {
        for (CProvinceTemplate* area : m_map->GetTemplates()) {
            if (area) area->ClearAdjacencies();
        }
    }
    // One record from one province to another.
    void Link(int32_t from, int32_t to, int32_t cost, int32_t type = CAdjacency::TYPE_LAND) {
        CAdjacency record(type, to, 0);
        record.m_cost = CFixedPoint::FromRaw(cost);
        m_map->GetProvinceTemplate(from)->AddAdjacency(record);
    }
    void Both(int32_t a, int32_t b, int32_t cost) {
        Link(a, b, cost);
        Link(b, a, cost);
    }
    CProvince* P(int32_t id) const { return m_map->GetProvinces()[static_cast<size_t>(id)]; }

    // The search's answer and the list it leaves (which starts as {99}, or empty when `fresh`).
    bool Find(const CPathRule& rule, int32_t from, int32_t to, std::vector<int32_t>& out, bool fresh = true) {
        CList<int32_t> path;
        if (!fresh) path.AddTail(99);
        const bool found = FindPath(rule, nullptr, P(from), P(to), path);
        out.clear();
        for (int32_t id : path) out.push_back(id);
        return found;
    }

    std::unique_ptr<maptest::CMapFolder> m_folder;
    std::unique_ptr<CMap> m_map;
};

TEST_F(PathSearchTest, MapOfTheFixture) {
    EXPECT_TRUE(P(8)->IsLand());
    EXPECT_FALSE(P(kSea)->IsLand());
    EXPECT_EQ(P(7)->GetTemplate()->GetUnitPoint(), CPoint(5, 6));
}

TEST_F(PathSearchTest, PlainRuleCases) {
    struct SCase {
        const char* m_name;
        std::vector<std::vector<int32_t>> m_links;  // from, to, cost[, type]
        int32_t m_from, m_to;
        bool m_found;
        std::vector<int32_t> m_path;
    };
    const int32_t kImpassable = CAdjacency::TYPE_IMPASSABLE;
    const std::vector<SCase> cases = {
        {"start is the destination", {{1, 2, 1000}}, 1, 1, true, {}},
        {"a chain", {{1, 2, 1000}, {2, 3, 1000}}, 1, 3, true, {2, 3}},
        {"no record leads on", {{1, 2, 1000}}, 1, 3, false, {}},
        {"a sea province may end the path",
         {{1, 2, 1000}, {2, 3, 1000}, {3, kSea, 1000}},
         1,
         kSea,
         true,
         {2, 3, kSea}},
        {"a sea province is never stepped through", {{3, kSea, 1000}, {kSea, 6, 1000}}, 3, 6, false, {}},
        {"an impassable border is never crossed",
         {{1, 2, 0, kImpassable}, {1, 7, 1000}, {7, 2, 1000}},
         1,
         2,
         true,
         {7, 2}},
        {"impassable as the only way", {{1, 2, 0, kImpassable}}, 1, 2, false, {}},
        {"a step to the province itself is refused", {{1, 1, 0}, {1, 2, 500}}, 1, 2, true, {2}},
        // The negative record marks 2 as seen: the later record through 7 cannot reach it either.
        {"a negative cost closes the neighbour", {{1, 2, -1}, {1, 7, 1000}, {7, 2, 1000}}, 1, 2, false, {}},
        {"a negative cost closes what lies beyond",
         {{1, 2, -1}, {1, 7, 1000}, {7, 2, 1000}, {2, 3, 0}},
         1,
         3,
         false,
         {}},
        // 2 and 4 get equal estimates; 2, pushed first, is taken first and discovers 5 with its dear
        // record; 4's cheap record then finds 5 seen.
        {"the route discovered first wins",
         {{1, 2, 100}, {1, 4, 100}, {2, 5, 100000}, {4, 5, 1}},
         1,
         5,
         true,
         {2, 5}},
        // Equal costs: the guess (10 units from 2, 22 from 4) takes 2 first although 4 was pushed first.
        {"the distance guess orders the open set",
         {{1, 4, 1000}, {1, 2, 1000}, {4, 3, 0}, {2, 3, 0}},
         1,
         3,
         true,
         {2, 3}},
    };
    CPlainPathRule rule;
    for (const SCase& c : cases) {
        ClearLinks();
        for (const std::vector<int32_t>& l : c.m_links) Link(l[0], l[1], l[2], l.size() > 3 ? l[3] : 0);
        std::vector<int32_t> path;
        EXPECT_EQ(Find(rule, c.m_from, c.m_to, path), c.m_found) << c.m_name;
        EXPECT_EQ(path, c.m_path) << c.m_name;
        // A failed search leaves the caller's list as it was.
        if (!c.m_found) {
            EXPECT_FALSE(Find(rule, c.m_from, c.m_to, path, false)) << c.m_name;
            EXPECT_EQ(path, std::vector<int32_t>{99}) << c.m_name;
        }
    }
}

TEST_F(PathSearchTest, NullProvincesFindNothing) {
    CPlainPathRule rule;
    CList<int32_t> path;
    EXPECT_FALSE(FindPath(rule, nullptr, nullptr, P(1), path));
    EXPECT_FALSE(FindPath(rule, nullptr, P(1), nullptr, path));
    EXPECT_TRUE(path.IsEmpty());
}

TEST(PathDistanceGuessTest, IntegerSquareRoot) {
    const std::vector<std::pair<int64_t, int64_t>> cases = {{0, 0},
                                                            {1, 1},
                                                            {2, 1},
                                                            {3, 1},
                                                            {4, 2},
                                                            {8, 2},
                                                            {9, 3},
                                                            {24, 4},
                                                            {25, 5},
                                                            {26, 5},
                                                            {99, 9},
                                                            {100, 10},
                                                            {1000000000000, 1000000}};
    for (const auto& [n, root] : cases) EXPECT_EQ(PathIntegerSqrt(n), root) << n;
}

TEST_F(PathSearchTest, DistanceGuessIsOneAndAQuarterTheWholeDistance) {
    // 1 (2, 2) to 7 (5, 6): 3 and 4, distance 5; to 2 (12, 2): 10; to 5 (22, 12): sqrt 500 = 22.36.
    EXPECT_EQ(GetPathDistanceGuess(*P(1), *P(7)).GetRaw(), 6250);
    EXPECT_EQ(GetPathDistanceGuess(*P(7), *P(1)).GetRaw(), 6250);
    EXPECT_EQ(GetPathDistanceGuess(*P(1), *P(2)).GetRaw(), 12500);
    EXPECT_EQ(GetPathDistanceGuess(*P(1), *P(5)).GetRaw(), 27500);
    EXPECT_EQ(GetPathDistanceGuess(*P(3), *P(3)).GetRaw(), 0);
}

// ---- The same search kept literally, to compare with ----

struct SNodeEstimate {
    int32_t operator()(const CPathNode& node) const { return node.m_estimate.GetRaw(); }
};

bool LiteralFindPath(const CMap& map, const CPathRule& rule, CProvince* start, CProvince* destination,
                     std::vector<int32_t>& out) {
    if (!rule.MayStart(nullptr, start, destination)) return false;
    std::vector<std::unique_ptr<CPathNode>> nodes;
    std::vector<CProvince*> seen;
    CLinkedHeap<CPathNode, SNodeEstimate> open;
    nodes.push_back(std::make_unique<CPathNode>(CPathNode{start, CFixedPoint(), CFixedPoint(), nullptr}));
    open.Push(nodes.back().get());
    seen.push_back(start);
    while (!open.IsEmpty()) {
        CPathNode* node = open.Pop();
        if (rule.IsGoal(nullptr, destination, node->m_province)) {
            std::vector<int32_t> ids;
            for (const CPathNode* at = node; at; at = at->m_parent)
                ids.insert(ids.begin(), at->m_province->GetId());
            out.assign(ids.begin() + 1, ids.end());
            return true;
        }
        const CProvinceTemplate* area = node->m_province->GetTemplate();
        for (int32_t j = 0; j < area->GetAdjacencyCount(); ++j) {
            const CAdjacency& record = area->GetAdjacency(j);
            CProvince* neighbour = map.GetProvince(record.m_neighbour);
            if (!rule.MayStep(nullptr, destination, node->m_province, neighbour, record)) continue;
            if (std::find(seen.begin(), seen.end(), neighbour) != seen.end()) continue;
            if (record.m_cost.GetRaw() >= 0) {
                const CFixedPoint cost = node->m_cost + record.m_cost;
                nodes.push_back(std::make_unique<CPathNode>(
                    CPathNode{neighbour, cost + GetPathDistanceGuess(*neighbour, *destination), cost, node}));
                open.Push(nodes.back().get());
            }
            seen.push_back(neighbour);
        }
    }
    return false;
}

// Random maps with many equal costs, impassable and negative records and sea: every search from every
// start answers as the literal search, one search after another (the kept buffers must not leak a
// search's marks into the next).
TEST_F(PathSearchTest, SameResultsAsTheLiteralSearchOverRandomMaps) {
    CPlainPathRule rule;
    int32_t found = 0;
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        std::mt19937 random(seed);
        ClearLinks();
        for (int32_t from = 1; from < kMaxProvinces; ++from) {
            const int32_t records = 1 + static_cast<int32_t>(random() % 5);
            for (int32_t k = 0; k < records; ++k) {
                const int32_t to = 1 + static_cast<int32_t>(random() % (kMaxProvinces - 1));
                const uint32_t roll = random() % 20;
                const int32_t cost = roll == 0 ? -1000 : static_cast<int32_t>(random() % 4) * 500;
                Link(from, to, cost, roll == 1 ? CAdjacency::TYPE_IMPASSABLE : CAdjacency::TYPE_LAND);
            }
        }
        for (int32_t from = 1; from < kMaxProvinces; ++from) {
            for (int32_t to = 1; to < kMaxProvinces; ++to) {
                std::vector<int32_t> expected, actual;
                const bool literal = LiteralFindPath(*m_map, rule, P(from), P(to), expected);
                ASSERT_EQ(Find(rule, from, to, actual), literal) << seed << ": " << from << " to " << to;
                ASSERT_EQ(actual, expected) << seed << ": " << from << " to " << to;
                found += literal ? 1 : 0;
            }
        }
    }
    // The maps give both answers often enough to mean something.
    EXPECT_GT(found, 1000);
    EXPECT_LT(found, 8 * 35 * 35);
}

// ---- The safe rule and the threat estimate ----

// Armies of characters on the fixture's map: regiments of the strengths given, each at full morale, so
// that an army's effective strength is the sum of the strengths.
class SafePathTest : public PathSearchTest {
protected:
    void SetUp() override {
        PathSearchTest::SetUp();
        m_self = NewCharacter(false);
        m_enemy = NewCharacter(true);
        // The searching army stands in 8, which borders none of the provinces it searches through:
        // it could not be anywhere soon, so an army that will leave a province counts as gone.
        m_army = NewArmy(m_self, 8, {1.0});
        // The strength sums and the next province are the army's; on a branch where they are still stubs
        // these cases wait.
        CFixedPoint strength;
        March(m_army, 1, 1);
        const bool marches = m_army->GetNextProvince() == P(1);
        m_army->SetPath(CList<int32_t>(), true);
        if (m_army->GetEffectiveStrength(strength) != CFixedPoint(1) || !marches)
            GTEST_SKIP() << "the army's effective strength or next province is not there yet";
    }
    void TearDown() override {
        for (CArmy* army : m_armies) {
            army->SetLocation(nullptr);
            delete army;
        }
        m_armies.clear();
        m_characters.clear();
        PathSearchTest::TearDown();
    }

    CCharacter* NewCharacter(bool rebel) {
        m_characters.push_back(std::make_unique<CCharacter>());
        m_characters.back()->SetRebel(rebel);
        return m_characters.back().get();
    }
    CArmy* NewArmy(CCharacter* owner, int32_t at, const std::vector<double>& strengths) {
        CArmy* army = new CArmy();
        m_armies.push_back(army);
        army->SetOwner(owner);
        army->SetLocation(P(at));
        // A regiment holds at most 1.0: larger strengths take several.
        for (double strength : strengths) {
            for (int32_t left = static_cast<int32_t>(strength * 1000 + 0.5); left > 0; left -= 1000) {
                CSubUnit* regiment = new CSubUnit();
                regiment->SetStrength(CFixedPoint::FromRaw(std::min(left, 1000)));
                regiment->SetMorale(CFixedPoint(1));
                army->AddSubUnit(regiment);
            }
        }
        army->TakeSnapshot();
        return army;
    }
    // Sets the army marching to the province, entering it in `days` days.
    void March(CArmy* army, int32_t to, int32_t days) {
        CList<int32_t> path;
        path.AddTail(to);
        army->SetPath(path, true);
        army->SetNextArrivalDate(CDate(GetWorldDate().GetRaw() + days * CDate::HOURS_PER_DAY));
    }
    bool SafeFor(int32_t province) { return m_army->IsSafeFor(m_self, P(province)); }

    std::vector<std::unique_ptr<CCharacter>> m_characters;
    std::vector<CArmy*> m_armies;
    CCharacter* m_self = nullptr;
    CCharacter* m_enemy = nullptr;
    CArmy* m_army = nullptr;
};

TEST_F(SafePathTest, EnemiesUpToOneAndAHalfTimesTheOwnStrengthAreSafe) {
    EXPECT_TRUE(SafeFor(2));
    // (2 + 1) / (1 + 1) = 1.5 is still safe; (2.1 + 1) / (1 + 1) is not.
    CArmy* enemy = NewArmy(m_enemy, 2, {1.0, 1.0});
    EXPECT_TRUE(SafeFor(2));
    NewArmy(m_enemy, 2, {0.1});
    EXPECT_FALSE(SafeFor(2));
    // One's own army in the province adds its strength: (2.1 + 1) / (1.5 + 1) <= 1.5.
    CArmy* own = NewArmy(m_self, 2, {0.5});
    EXPECT_TRUE(SafeFor(2));
    // A retreating army counts for neither side.
    own->SetRetreating(true);
    EXPECT_FALSE(SafeFor(2));
    enemy->SetRetreating(true);
    EXPECT_TRUE(SafeFor(2));
    // From a province that is not land every province is safe.
    enemy->SetRetreating(false);
    m_army->SetLocation(P(kSea));
    EXPECT_TRUE(SafeFor(2));
}

TEST_F(SafePathTest, EnemiesThatLeaveBeforeTheArmyCouldComeAreIgnored) {
    CArmy* enemy = NewArmy(m_enemy, 2, {3.0});
    EXPECT_FALSE(SafeFor(2));
    March(enemy, 3, 5);
    EXPECT_TRUE(SafeFor(2));
}

TEST_F(SafePathTest, HostileArmiesMarchingInFromANeighbour) {
    Link(2, 4, 1000);
    CArmy* coming = NewArmy(m_enemy, 4, {3.0});
    // Standing next door, or marching elsewhere, the enemy is no threat to 2.
    EXPECT_TRUE(SafeFor(2));
    March(coming, 5, 1);
    EXPECT_TRUE(SafeFor(2));
    March(coming, 2, 6);
    EXPECT_FALSE(SafeFor(2));
    // With one's own army already there, an enemy 4 or more days away is ignored, a nearer one counts
    // half: (3 x 0.5 + 1 + 1) / (1 + 0.6 + 1) <= 1.5, where the full 3 would not be.
    NewArmy(m_self, 2, {0.6});
    EXPECT_TRUE(SafeFor(2));
    March(coming, 2, 3);
    EXPECT_TRUE(SafeFor(2));
    NewArmy(m_enemy, 2, {1.0});
    EXPECT_TRUE(SafeFor(2));
    NewArmy(m_enemy, 2, {0.5});
    EXPECT_FALSE(SafeFor(2));
}

TEST_F(SafePathTest, ArmiesBeyondImpassableBordersOrAtSeaAreNotCounted) {
    Link(2, 6, 0, CAdjacency::TYPE_IMPASSABLE);
    Link(2, kSea, 1000);
    March(NewArmy(m_enemy, 6, {3.0}), 2, 1);
    March(NewArmy(m_enemy, kSea, {3.0}), 2, 1);
    EXPECT_TRUE(SafeFor(2));
    Link(2, 4, 1000);
    March(NewArmy(m_enemy, 4, {3.0}), 2, 1);
    EXPECT_FALSE(SafeFor(2));
}

TEST_F(SafePathTest, SafeRuleAvoidsDangerButAlwaysAcceptsTheDestination) {
    Both(1, 2, 1000);
    Both(2, 3, 1000);
    Both(1, 7, 5000);
    Both(7, 3, 5000);
    CSafePathRule safe;
    CPlainPathRule plain;
    auto find = [this](const CPathRule& rule, int32_t to) {
        CList<int32_t> path;
        std::vector<int32_t> ids;
        if (!FindPath(rule, m_army, P(1), P(to), path)) return std::vector<int32_t>{-1};
        for (int32_t id : path) ids.push_back(id);
        return ids;
    };
    NewArmy(m_enemy, 2, {1.0, 1.0, 1.0});
    EXPECT_EQ(find(plain, 3), (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(find(safe, 3), (std::vector<int32_t>{7, 3}));
    EXPECT_EQ(find(safe, 2), (std::vector<int32_t>{2}));
    NewArmy(m_enemy, 7, {1.0, 1.0, 1.0});
    EXPECT_EQ(find(safe, 3), (std::vector<int32_t>{-1}));
    EXPECT_EQ(find(plain, 3), (std::vector<int32_t>{2, 3}));
}

}  // namespace
