// Tests of the three neighbour arrays of a demesne over a small drawn map of three clans.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "brennagardlib/core/random.h"
#include "source/characters/borderingclancache.h"
#include "source/map/map.h"
#include "source/map/province.h"
#include "tests/map/mapfolder.h"
#include "tests/support/gameworld.h"

namespace {

// Provinces 1, 2, 3, 5 and 34 drawn so that 1 borders 2 and 34, 2 borders 1, 3, 5 and 34 borders 1 and
// 5: Oda holds 1, his vassal Shibata 2 (clan Oda), Takeda 3 and 5, Uesugi 34. The map has 40 provinces,
// so that Uesugi's lies far from the others in the province table (the lists note the table in runs of
// slots, each compared apart).
class DemesneNeighboursTest : public gametest::GameWorldTest {
protected:
    void SetUp() override {
        GameWorldTest::SetUp();
        m_folder = std::make_unique<maptest::CMapFolder>("demesne_neighbours");
        m_folder->SetCounts(40, 38);
        m_folder->DrawProvinces({"11223", "11223", "YY553", "YY553"}, 40);
        m_map.reset(m_folder->Load());
        m_state->SetProvinces(m_map->GetProvinces());
        m_state->SetGameStarted(true);
        m_state->SetRealmRebuildEnabled(true);

        m_oda = AddCharacter(1, "Oda");
        m_shibata = AddCharacter(2, "Shibata");
        m_takeda = AddCharacter(3, "Takeda");
        m_uesugi = AddCharacter(4, "Uesugi");
        // Honour above 0 (the daily update's third pass makes a character of none commit seppuku) and a
        // seeded generator (an unseeded one draws 0, which the natural-death roll always loses).
        for (CCharacter* c : {m_oda, m_shibata, m_takeda, m_uesugi}) c->SetHonor(CFixedPoint(30));
        SetGameRandomSeed(7);
        ResetGameRandom();
        m_odaClan = AddClan("e_oda", m_oda);
        m_takedaClan = AddClan("e_takeda", m_takeda);
        m_uesugiClan = AddClan("e_uesugi", m_uesugi);
        County("c_1", 1, m_oda);
        County("c_2", 2, m_shibata)->SetDeFactoLiege(m_odaClan);
        County("c_3", 3, m_takeda);
        County("c_5", 5, m_takeda);
        m_uesugiCounty = County("c_34", 34, m_uesugi);
        m_oda->GetDemesne().RebuildRealmVassals();
        m_shibata->GetDemesne().RebuildRealmVassals();
    }
    void TearDown() override {
        m_state->SetProvinces({});
        m_map.reset();
        m_folder.reset();
        GameWorldTest::TearDown();
    }

    CLandedTitle* County(const std::string& key, int32_t province, CCharacter* holder) {
        CLandedTitle* title = GetTitleDatabase()->CreateLandedTitle(key, CLandedTitle::TIER_COUNT);
        m_map->GetProvince(province)->SetCountyTitle(title);
        title->AssignHolder(holder);
        holder->GetDemesne().AddTitle(title);
        return title;
    }

    // The three arrays of the character's demesne, in their order.
    using SArrays = std::vector<std::vector<CCharacter*>>;
    static SArrays ArraysOf(const CCharacter* character) {
        const CDemesne& demesne = character->GetDemesne();
        SArrays arrays;
        for (CCharacter* const* array : {demesne.GetNeighbours(), demesne.GetBorderingClanHolders(),
                                         demesne.GetRealmNeighbourLeaders()}) {
            arrays.emplace_back();
            for (CCharacter* const* entry = array; *entry; ++entry) arrays.back().push_back(*entry);
        }
        return arrays;
    }

    // The title passes from one holder to the other.
    static void MoveTitle(CLandedTitle* title, CCharacter* from, CCharacter* to) {
        from->GetDemesne().RemoveTitle(title);
        title->AssignHolder(to);
        to->GetDemesne().AddTitle(title);
    }

    std::unique_ptr<maptest::CMapFolder> m_folder;
    std::unique_ptr<CMap> m_map;
    CCharacter* m_oda = nullptr;
    CCharacter* m_shibata = nullptr;
    CCharacter* m_takeda = nullptr;
    CCharacter* m_uesugi = nullptr;
    CLandedTitle* m_odaClan = nullptr;
    CLandedTitle* m_takedaClan = nullptr;
    CLandedTitle* m_uesugiClan = nullptr;
    CLandedTitle* m_uesugiCounty = nullptr;
};

TEST_F(DemesneNeighboursTest, NeighboursFollowTheClanAndRealmLeadersFollowTheVassals) {
    ASSERT_EQ(m_shibata->GetClan(), m_odaClan);
    ASSERT_EQ(m_shibata->GetLiege(), m_oda);
    for (CCharacter* character : {m_oda, m_shibata, m_takeda, m_uesugi})
        character->GetDemesne().UpdateNeighbours();

    struct SCase {
        const char* name;
        CCharacter* self;
        CCharacter* other;
        bool neighbour, borderingHolder, realmLeader;
    };
    const SCase cases[] = {
        // Oda borders Takeda only through his vassal's land.
        {"oda-takeda", m_oda, m_takeda, true, true, true},
        {"oda-uesugi", m_oda, m_uesugi, true, true, true},
        {"oda-shibata", m_oda, m_shibata, false, false, false},
        // Shibata's own liege is of his clan but not his vassal.
        {"shibata-oda", m_shibata, m_oda, false, false, true},
        // Uesugi borders only Oda's own land, which Shibata's realm does not reach.
        {"shibata-uesugi", m_shibata, m_uesugi, true, true, false},
        {"takeda-shibata", m_takeda, m_shibata, true, false, false},
        {"takeda-oda", m_takeda, m_oda, false, true, true},
        {"uesugi-takeda", m_uesugi, m_takeda, true, true, true},
    };
    for (const SCase& c : cases) {
        const CDemesne& demesne = c.self->GetDemesne();
        EXPECT_EQ(demesne.IsNeighbour(c.other), c.neighbour) << c.name;
        EXPECT_EQ(demesne.IsBorderingClanHolder(c.other), c.borderingHolder) << c.name;
        EXPECT_EQ(demesne.IsRealmNeighbourLeader(c.other), c.realmLeader) << c.name;
    }
    EXPECT_TRUE(m_oda->GetDemesne().BordersClan(m_takedaClan));
    EXPECT_FALSE(m_oda->GetDemesne().BordersClan(m_odaClan));
    EXPECT_TRUE(m_uesugi->GetDemesne().BordersClan(m_takedaClan));
    EXPECT_FALSE(m_uesugi->GetDemesne().BordersClan(m_uesugiClan));
}

TEST_F(DemesneNeighboursTest, ALandlessCharacterKeepsHisLastArraysAndOneNeverLandedHasNone) {
    CCharacter* ronin = AddCharacter(9, "Ronin");
    ronin->GetDemesne().UpdateNeighbours();
    EXPECT_EQ(ronin->GetDemesne().GetNeighbours()[0], nullptr);
    EXPECT_FALSE(ronin->GetDemesne().IsNeighbour(m_oda));
    EXPECT_FALSE(ronin->GetDemesne().IsBorderingClanHolder(nullptr));

    // The daily update computes the arrays in its parallel pass.
    m_state->DailyUpdate();
    EXPECT_TRUE(m_uesugi->GetDemesne().IsNeighbour(m_oda));
    m_uesugi->GetDemesne().RemoveTitle(m_uesugiCounty);
    EXPECT_EQ(m_uesugi->GetDemesne().GetProvinceCount(), 0);
    m_uesugi->GetDemesne().UpdateNeighbours();
    EXPECT_TRUE(m_uesugi->GetDemesne().IsNeighbour(m_oda));
}

// A demesne's arrays have room for the lists it last found: when a later scan finds more, they grow and
// hold the whole lists. Takeda first holds the whole map (bordering no one), then gives the land back.
TEST_F(DemesneNeighboursTest, TheArraysGrowWhenTheListsOutgrowThem) {
    const auto ids = [](CCharacter* const* array) {
        std::vector<uint32_t> out;
        for (; *array; ++array) out.push_back((*array)->GetId().GetId());
        return out;
    };
    CDemesne& takeda = m_takeda->GetDemesne();
    const std::pair<const char*, CCharacter*> owned[] = {
        {"c_1", m_oda}, {"c_2", m_shibata}, {"c_34", m_uesugi}};
    for (const auto& [key, holder] : owned)
        MoveTitle(GetTitleDatabase()->GetLandedTitle(key), holder, m_takeda);
    ASSERT_EQ(takeda.GetProvinceCount(), 5);
    takeda.UpdateNeighbours();
    EXPECT_TRUE(ids(takeda.GetNeighbours()).empty());
    EXPECT_TRUE(ids(takeda.GetBorderingClanHolders()).empty());
    EXPECT_TRUE(ids(takeda.GetRealmNeighbourLeaders()).empty());

    for (const auto& [key, holder] : owned)
        MoveTitle(GetTitleDatabase()->GetLandedTitle(key), m_takeda, holder);
    GetTitleDatabase()->GetLandedTitle("c_2")->SetDeFactoLiege(m_odaClan);
    m_oda->GetDemesne().RebuildRealmVassals();
    m_shibata->GetDemesne().RebuildRealmVassals();
    ASSERT_EQ(takeda.GetProvinceCount(), 2);
    takeda.UpdateNeighbours();
    EXPECT_EQ(ids(takeda.GetNeighbours()), (std::vector<uint32_t>{2, 4}));
    EXPECT_EQ(ids(takeda.GetBorderingClanHolders()), (std::vector<uint32_t>{1, 4}));
    EXPECT_EQ(ids(takeda.GetRealmNeighbourLeaders()), (std::vector<uint32_t>{1, 4}));
}

// The daily update copies each clan's bordering clan holders from the day's lists, and its scans read the
// provinces' owners and borders from them: the three arrays, in their order, are those of the scans that
// each demesne makes alone; a clan the lists lack is scanned.
TEST_F(DemesneNeighboursTest, TheDaysListsGiveTheArraysOfTheScanAlone) {
    const std::vector<CCharacter*> characters{m_oda, m_shibata, m_takeda, m_uesugi};
    m_state->DailyUpdate();
    std::vector<SArrays> daily;
    for (CCharacter* character : characters) daily.push_back(ArraysOf(character));
    // In the order of their ids. Shibata's neighbours go through his clan leader's land (Oda's 1 borders
    // Uesugi's 4); his realm has no vassals, so its leaders are those of his own land's borders, his liege
    // among them.
    EXPECT_EQ(daily[0], (SArrays{{m_takeda, m_uesugi}, {m_takeda, m_uesugi}, {m_takeda, m_uesugi}}));
    EXPECT_EQ(daily[1], (SArrays{{m_takeda, m_uesugi}, {m_takeda, m_uesugi}, {m_oda, m_takeda}}));
    size_t i = 0;
    for (CCharacter* character : characters) {
        character->GetDemesne().UpdateNeighbours();
        EXPECT_EQ(ArraysOf(character), daily[i++]) << character->GetName();
    }
    // Lists of Takeda's clan alone: the other clans are scanned, with the same result.
    const CBorderingClanCache lists(std::vector<CCharacter*>{m_takeda});
    EXPECT_EQ(lists.Find(m_odaClan), nullptr);
    ASSERT_NE(lists.Find(m_takedaClan), nullptr);
    i = 0;
    for (CCharacter* character : characters) {
        character->GetDemesne().UpdateNeighbours(&lists);
        EXPECT_EQ(ArraysOf(character), daily[i++]) << character->GetName();
    }
    // Lists of every owner's clan, from the province table alone: a clan that owns no province gets the
    // empty list that its scan finds, where the lists of some clans alone lack it.
    CLandedTitle* landless = AddClan("e_hojo", AddCharacter(5, "Hojo"));
    const CBorderingClanCache every;
    ASSERT_NE(every.Find(landless), nullptr);
    EXPECT_TRUE(every.Find(landless)->empty());
    EXPECT_EQ(lists.Find(landless), nullptr);
    i = 0;
    for (CCharacter* character : characters) {
        character->GetDemesne().UpdateNeighbours(&every);
        EXPECT_EQ(ArraysOf(character), daily[i++]) << character->GetName();
    }
}

// The lists made through a runner that takes the steps in reverse order (as threads may) are those made in
// turn: the owners' clans and each clan's list are made through it.
TEST_F(DemesneNeighboursTest, TheListsMadeThroughARunnerInAnyOrderAreThoseMadeInTurn) {
    CLandedTitle* landless = AddClan("e_hojo", AddCharacter(5, "Hojo"));
    const CBorderingClanCache inTurn;
    size_t steps = 0;
    const CBorderingClanCache reversed([&steps](size_t count, const std::function<void(size_t)>& step) {
        for (size_t i = count; i-- > 0;) step(i);
        steps += count;
    });
    EXPECT_GT(steps, 0u);
    for (const CLandedTitle* clan : {m_odaClan, m_takedaClan, m_uesugiClan, landless}) {
        ASSERT_NE(reversed.Find(clan), nullptr);
        EXPECT_EQ(*reversed.Find(clan), *inTurn.Find(clan));
    }
    // Oda's clan borders Takeda and Uesugi.
    EXPECT_EQ(reversed.Find(m_odaClan)->size(), 2u);
}

// Lists kept and refreshed after each change of the world keep their generation while nothing changed,
// and the arrays that stand on it are those of the scans that each demesne makes alone after every kind of
// change that the lists or the scans read: a county that changes hands, a vassal who changes liege alone,
// a clan that changes holder, a clan that gains a member.
TEST_F(DemesneNeighboursTest, KeptListsGiveTheArraysOfTheScanAloneAfterEachChange) {
    const auto rebuildRealms = [this] {
        for (CCharacter* c : {m_oda, m_shibata, m_takeda, m_uesugi}) c->GetDemesne().RebuildRealmVassals();
    };
    CCharacter* naoe = AddCharacter(6, "Naoe");
    naoe->SetHonor(CFixedPoint(30));
    struct SCase {
        const char* name;
        std::function<void()> change;
    };
    const SCase cases[] = {
        {"nothing", [] {}},
        {"a county changes hands", [&] { MoveTitle(m_uesugiCounty, m_uesugi, m_takeda); }},
        {"a county comes back", [&] { MoveTitle(m_uesugiCounty, m_takeda, m_uesugi); }},
        // His clan is what it was until the realms are rebuilt: his liege alone changed.
        {"a vassal changes liege",
         [&] { GetTitleDatabase()->GetLandedTitle("c_2")->SetDeFactoLiege(m_takedaClan); }},
        {"the realms are rebuilt", rebuildRealms},
        {"a clan changes holder", [&] { MoveTitle(m_uesugiClan, m_uesugi, naoe); }},
        {"a clan gains a member", [&] { m_takeda->SetClan(m_uesugiClan); }},
    };
    // Through a runner, as the daily update on several threads builds them: the province table is then
    // noted in several runs, Uesugi's province in another than the others'.
    const CBorderingClanCache::IndexRunner inTurn = [](size_t count,
                                                       const std::function<void(size_t)>& step) {
        for (size_t i = 0; i < count; ++i) step(i);
    };
    CBorderingClanCache kept(inTurn);
    const std::vector<CCharacter*> characters{m_oda, m_shibata, m_takeda, m_uesugi, naoe};
    for (const SCase& c : cases) {
        // The arrays made from the lists as they stand before the change.
        kept.Refresh(inTurn);
        for (CCharacter* character : characters) character->GetDemesne().UpdateNeighbours(&kept);
        const uint64_t before = kept.GetGeneration();
        c.change();
        kept.Refresh(inTurn);
        EXPECT_EQ(kept.GetGeneration() == before, std::string(c.name) == "nothing") << c.name;
        std::vector<SArrays> fromKept;
        for (CCharacter* character : characters) {
            character->GetDemesne().UpdateNeighbours(&kept);
            fromKept.push_back(ArraysOf(character));
        }
        for (size_t i = 0; i < characters.size(); ++i) {
            characters[i]->GetDemesne().UpdateNeighbours();
            EXPECT_EQ(fromKept[i], ArraysOf(characters[i])) << c.name << ": " << characters[i]->GetName();
        }
    }
}

}  // namespace
