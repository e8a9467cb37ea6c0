// Ronin bands and retinue recruitments over a small map: where a band moves and how long it stays, the
// price and the queue, the manager's save block and the bands of a save naming what the world lacks.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/core/random.h"
#include "brennagardlib/script/tokenregistry.h"
#include "brennagardlib/script/writer.h"
#include "source/characters/character.h"
#include "source/map/adjacency.h"
#include "source/map/map.h"
#include "source/map/modifiertype.h"
#include "source/map/province.h"
#include "source/map/provincetemplate.h"
#include "source/military/retinue.h"
#include "source/military/retinuemanager.h"
#include "source/military/retinuerecruit.h"
#include "tests/map/mapfolder.h"
#include "tests/support/recordinglogsink.h"
#include "tests/support/scriptmemoryio.h"
#include "tests/support/testworldservices.h"

namespace {

// Provinces 1..5 are land in a row, 6 and 7 sea: 1-2, 2-3, 3-4, 4-5 by land, 5-6 and 6-7 by sea.
class RetinueTest : public ::testing::Test {
protected:
    // The log sink goes in last, so whatever is logged while the map loads does not reach m_lines
    // and the tests see only their own messages.
    void SetUp() override {
        CTokenRegistry::EnsureBuilt();
        InitIdRegistry(0, 0);
        CModifierType::CreateAll();
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        m_folder = std::make_unique<maptest::CMapFolder>("retinue_" + name);
        m_folder->DrawProvinces({"1234567"}, 8);
        m_folder->SetCounts(8, 6);
        m_map.reset(m_folder->Load());
        // The borders the map was loaded with are dropped, so a band can cross only where Link
        // says so. A template entry may be null and is passed over.
        for (CProvinceTemplate* area : m_map->GetTemplates()) {
            if (area) area->ClearAdjacencies();
        }
        for (int32_t id = 1; id < 5; ++id) Link(id, id + 1, CAdjacency::TYPE_LAND);
        Link(5, 6, CAdjacency::TYPE_SEA);
        Link(6, 7, CAdjacency::TYPE_SEA);
        m_services = std::make_unique<CTestWorldServices>();
        m_services->SetProvinces(m_map->GetProvinces());
        SetGameRandomSeed(11);
        ResetGameRandom();
        SetLogSink(new CLineSink(&m_lines));
    }
    // The services hold the map's provinces, so they go before the map. The current map is cleared
    // as well, or a later test could reach the deleted one through it.
    void TearDown() override {
        m_services.reset();
        m_map.reset();
        CMap::SetCurrent(nullptr);
        m_folder.reset();
        CModifierType::DestroyAll();
        SetLogSink(nullptr);
    }
    // The border is entered on both templates, each naming the other as its target, so it can be
    // crossed either way.
    void Link(int32_t a, int32_t b, int32_t type) {
        m_map->GetProvinceTemplate(a)->AddAdjacency(CAdjacency(type, b, 0));
        m_map->GetProvinceTemplate(b)->AddAdjacency(CAdjacency(type, a, 0));
    }
    CProvince* P(int32_t id) const { return m_map->GetProvince(id); }

    std::vector<SLogLine> m_lines;
    std::unique_ptr<maptest::CMapFolder> m_folder;
    std::unique_ptr<CMap> m_map;
    std::unique_ptr<CTestWorldServices> m_services;
};

TEST_F(RetinueTest, AMoveWeighsAttractionBorderAndHowLatelyTheBandStoodThere) {
    CRetinue band;
    // PlaceAt fills the ring's current slot without advancing it. Each MoveTo advances by one, so
    // the band ends at index 2.
    band.PlaceAt(P(2));
    band.MoveTo(P(3));
    band.MoveTo(P(2));
    // Ring: 2 at index 0, 3 at index 1, 2 at index 2 now. A province twice in the ring counts from its
    // first entry.
    struct SCase {
        int32_t province;
        int32_t kind;
        // The weights are written as sums to keep their parts visible: 39, 18, 17, 8 and 0. The
        // part of 20 is given only to a province that is not in the ring. One that is in it loses
        // a point per move since its first entry instead.
        int32_t weight;
    } cases[] = {
        {1, CAdjacency::TYPE_LAND, 1 + 10 + 8 + 20},  // never visited
        {3, CAdjacency::TYPE_LAND, 1 + 10 + 8 - 1},   // one move ago
        {2, CAdjacency::TYPE_LAND, 1 + 10 + 8 - 2},   // where it stands, and two moves ago
        {3, CAdjacency::TYPE_SEA, 1 + 8 - 1},         // over the water: no border bonus
        {6, CAdjacency::TYPE_SEA, 0},                 // the sea itself
    };
    for (const SCase& c : cases) EXPECT_EQ(band.GetMoveWeight(P(c.province), c.kind), c.weight) << c.province;
    EXPECT_EQ(band.GetMoveWeight(nullptr, CAdjacency::TYPE_LAND), 0);
}

TEST_F(RetinueTest, AMoveAdvancesTheRingAndWaitsTheMoveTimePlusAVariance) {
    CRetinue band;
    band.PlaceAt(P(1));
    for (int32_t step = 0; step < 20; ++step) {
        // The index is compared modulo the ring's length, so the check also holds on the move that
        // wraps from the last slot back to 0 and overwrites the oldest entry.
        const int32_t before = band.GetRingIndex();
        band.ChooseNextProvince();
        EXPECT_EQ(band.GetRingIndex(), (before + 1) % CRetinue::HISTORY_LENGTH);
        ASSERT_NE(band.GetProvince(), nullptr);
        // The walk can reach province 5, which borders sea province 6. A sea province weighs 0 and
        // so must not be picked, whatever the generator gives.
        EXPECT_TRUE(band.GetProvince()->IsLand());
        EXPECT_GE(band.GetDays(), NDefines::NMilitary::RETINUE_MOVE);
        // The upper bound is excluded: with a move time of 30 and a variance of 10 the wait would
        // be 30 to 39 days.
        EXPECT_LT(band.GetDays(),
                  NDefines::NMilitary::RETINUE_MOVE + NDefines::NMilitary::RETINUE_MOVE_VARIANCE);
    }
}

TEST_F(RetinueTest, ABandAtSeaLandsOnALandProvinceAndAWorldWithoutLandLeavesItWhereItIs) {
    CRetinue band;
    band.PlaceAt(P(6));
    band.ChooseNextProvince();
    ASSERT_NE(band.GetProvince(), nullptr);
    EXPECT_TRUE(band.GetProvince()->IsLand());

    // A table of sea provinces only: no draw can find land, and the band stays instead of drawing for
    // ever.
    std::vector<CProvince*> sea = {m_map->GetProvince(0), P(6), P(7)};
    // Province 7 borders only sea province 6, so neither its neighbours nor this table offer land.
    m_services->SetProvinces(sea);
    CRetinue adrift;
    adrift.PlaceAt(P(7));
    // The draw count is compared before and after, which shows that the lack of land is found
    // without touching the shared generator. A draw here would shift every later random result.
    const int32_t draws = GetGameRandomCount();
    adrift.ChooseNextProvince();
    EXPECT_EQ(adrift.GetProvince(), P(7));
    EXPECT_EQ(adrift.GetRingIndex(), 0);
    EXPECT_EQ(GetGameRandomCount(), draws);

    // The answer kept for a walk over many bands is the one each band finds alone, in either world.
    int8_t anyLand = -1;
    // The caller keeps the answer: -1 means not looked up yet, and the call replaces it with 0 for
    // a table without land or 1 for one with land. The second call starts from the stored 0 and
    // must act the same.
    adrift.ChooseNextProvince(&anyLand);
    EXPECT_EQ(anyLand, 0);
    adrift.ChooseNextProvince(&anyLand);
    EXPECT_EQ(adrift.GetProvince(), P(7));
    EXPECT_EQ(GetGameRandomCount(), draws);
    m_services->SetProvinces(m_map->GetProvinces());
    // The kept answer holds for one province table only, so it goes back to -1 once the table is
    // swapped.
    anyLand = -1;
    for (int i = 0; i < 2; ++i) {
        CRetinue landing;
        landing.PlaceAt(P(6));
        landing.ChooseNextProvince(&anyLand);
        EXPECT_EQ(anyLand, 1);
        ASSERT_NE(landing.GetProvince(), nullptr);
        EXPECT_TRUE(landing.GetProvince()->IsLand());
    }
}

TEST_F(RetinueTest, ThePriceCountsEachCategoryAndTheBase) {
    CRetinue band;
    // The order here is infantry, cavalry, arquebus, so the price is twice the infantry cost, one
    // cavalry, one arquebus and a fixed 1 that is added once per band.
    band.SetCounts(2, 1, 1);
    EXPECT_EQ(band.GetCost(), CFixedPoint(2) * NDefines::NMilitary::INFANTRY_COST +
                                  NDefines::NMilitary::CAVALRY_COST + NDefines::NMilitary::ARQUEBUS_COST +
                                  CFixedPoint(1));
}

TEST_F(RetinueTest, CancellingStrikesQueuedItemsOffFromTheEnd) {
    struct SCase {
        std::vector<int32_t> queue;
        // The queue codes are 0 for infantry, 1 for cavalry and 2 for arquebus, while the counts
        // are passed with cavalry first. In the first case one 1 and one 0 are struck off from the
        // back, which leaves 0, 1, 2. The second asks for five of three infantry and simply
        // empties the queue. The last asks for infantry where only cavalry is queued, so nothing
        // goes.
        int32_t cavalry, infantry, arquebus;
        std::vector<int32_t> left;
    } cases[] = {
        {{0, 1, 0, 2, 1}, 1, 1, 0, {0, 1, 2}},
        {{0, 0, 0}, 0, 5, 0, {}},
        {{1, 0, 2}, 0, 0, 1, {1, 0}},
        {{1, 1}, 0, 2, 0, {1, 1}},
    };
    for (const SCase& c : cases) {
        CRetinueRecruit recruit;
        for (int32_t item : c.queue) recruit.Queue(item);
        recruit.RemoveQueued(c.cavalry, c.infantry, c.arquebus);
        EXPECT_EQ(recruit.GetQueue(), c.left);
    }
    CRetinueRecruit counted;
    for (int32_t item : {0, 1, 0, 2}) counted.Queue(item);
    EXPECT_EQ(counted.CountQueued(0), 2);
    EXPECT_EQ(counted.CountQueued(2), 1);
}

TEST_F(RetinueTest, TheManagerRoundTripsAndSkipsBandsNamingWhatTheWorldLacks) {
    // The leader is declared before both managers and so outlives them, as their bands point to
    // him. His id must be registered, because reading finds him again by that id.
    CCharacter leader;
    leader.CreateId(CId(ID_TYPE_CHARACTER, 91001));
    CRetinueManager manager;
    CRetinue* band = manager.AddRetinue(&leader, P(3), 2, 1, 0, nullptr);
    ASSERT_NE(band, nullptr);
    EXPECT_TRUE(leader.IsRonin());
    // One move puts province 3 in slot 0 and province 4 in the current slot, so the round trip has
    // to restore the history and the ring's position, not just one province.
    band->MoveTo(P(4));
    const std::string text = WriteText([&](CWriter& writer) { manager.WriteFields(writer); });

    CRetinueManager read;
    read.Read(*TextParser(text));
    ASSERT_EQ(read.GetBands().size(), 1u);
    const CRetinue& again = *read.GetBands().front();
    EXPECT_EQ(again.GetLeader(), &leader);
    EXPECT_EQ(again.GetProvince(), P(4));
    EXPECT_EQ(again.GetHistoryEntry(0), P(3));
    EXPECT_EQ(again.GetDays(), band->GetDays());
    EXPECT_EQ(again.GetInfantry(), 2);
    EXPECT_EQ(again.GetCavalry(), 1);
    EXPECT_EQ(read.GetTotal(), manager.GetTotal());
    // The counter has to come back with the bands, or a band added after loading could get an id
    // that is already in use.
    EXPECT_EQ(read.GetIdCounter(), manager.GetIdCounter());
    // Writing the read manager again must give the same text, which also covers saved fields that
    // have no check of their own above.
    EXPECT_EQ(WriteText([&](CWriter& writer) { read.WriteFields(writer); }), text);

    // A band whose leader or province the world does not know is logged with its line and skipped; the
    // band after it is read.
    m_lines.clear();
    CRetinueManager bad;
    // Band 4 names a leader who was never registered. Band 5 has a known leader, but 999 in its
    // history is no province of this map, and one bad entry drops the whole band. Band 6 has no
    // history at all and is still read. The recruitment names an unknown owner and is dropped too,
    // which makes three messages.
    bad.Read(
        *TextParser("retinue = { id = 4 leader = { id = 5 type = 45 } }\n"
                    "retinue = { id = 5 leader = { id = 91001 type = 45 } history = { 1 2 3 4 5 999 0 0 } }\n"
                    "retinue = { id = 6 leader = { id = 91001 type = 45 } }\n"
                    "recruit = { id = 7 owner = { id = 6 type = 45 } infantry = yes }\n"));
    ASSERT_EQ(bad.GetBands().size(), 1u);
    EXPECT_EQ(bad.GetBands().front()->GetId(), 6);
    EXPECT_TRUE(bad.GetRecruits().empty());
    int32_t logged = 0;
    for (const SLogLine& line : m_lines) {
        if (line.m_text.find("skipped") != std::string::npos) ++logged;
    }
    EXPECT_EQ(logged, 3);
}

}  // namespace
