// The label modes' groups over a small drawn map: keys of the four modes, connected groups (two pieces of
// one clan make two groups), provinces without a key, and the player realms of human players only.
#include "source/mapgraphics/mapgrouplabels.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "source/application/playerinfo.h"
#include "source/characters/character.h"
#include "source/map/map.h"
#include "source/map/province.h"
#include "tests/map/mapfolder.h"
#include "tests/support/gameworld.h"

namespace {

// Provinces 1..5 drawn so that 1 borders 2 and 4, 2 borders 1, 3 and 5, 3 borders 2 and 5, 4 borders 1
// and 5. Oda holds 1 and 3 (two pieces); Takeda holds 2 and 5; Uesugi, his vassal of his clan, holds 4. De
// jure: 1 and 2 under d_east, 3, 4 and 5 under d_west.
class MapGroupLabelsTest : public gametest::GameWorldTest {
protected:
    void SetUp() override {
        GameWorldTest::SetUp();
        m_folder = std::make_unique<maptest::CMapFolder>("map_group_labels");
        m_folder->DrawProvinces({"11223", "11223", "44553", "44553"}, 8);
        m_map.reset(m_folder->Load());
        m_state->SetProvinces(m_map->GetProvinces());
        m_oda = AddCharacter(1, "Oda");
        m_takeda = AddCharacter(3, "Takeda");
        m_uesugi = AddCharacter(4, "Uesugi");
        m_odaClan = AddClan("e_oda", m_oda);
        m_takedaClan = AddClan("e_takeda", m_takeda);
        CLandedTitle* east = GetTitleDatabase()->CreateLandedTitle("d_east", 3);
        CLandedTitle* west = GetTitleDatabase()->CreateLandedTitle("d_west", 3);
        east->AddDeJureVassal(County("c_1", 1, m_oda));
        east->AddDeJureVassal(County("c_2", 2, m_takeda));
        west->AddDeJureVassal(County("c_3", 3, m_oda));
        CLandedTitle* c4 = County("c_4", 4, m_uesugi);
        c4->SetDeFactoLiege(m_takedaClan);
        m_uesugi->SetClan(m_takedaClan);
        west->AddDeJureVassal(c4);
        west->AddDeJureVassal(County("c_5", 5, m_takeda));
        m_takeda->GetDemesne().RebuildRealmVassals();
        m_uesugi->GetDemesne().RebuildRealmVassals();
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
    // The groups of the mode as "key:text:ids" strings, in entry order.
    std::vector<std::string> Groups(int32_t mode) {
        std::vector<CMapNameEntry> entries;
        std::deque<std::string> texts;
        CollectMapGroupLabels(*m_map, mode, entries, texts);
        std::vector<std::string> groups;
        int32_t key = 0;
        for (const CMapNameEntry& entry : entries) {
            EXPECT_EQ(1, entry.m_allowWater);
            EXPECT_EQ(0, entry.m_allowNonLand);
            if (entry.m_key != key) {
                groups.push_back(std::to_string(entry.m_key) + ":" + *entry.m_text + ":");
                key = entry.m_key;
            }
            groups.back() += std::to_string(entry.m_province->GetId());
        }
        return groups;
    }

    std::unique_ptr<maptest::CMapFolder> m_folder;
    std::unique_ptr<CMap> m_map;
    CCharacter* m_oda = nullptr;
    CCharacter* m_takeda = nullptr;
    CCharacter* m_uesugi = nullptr;
    CLandedTitle* m_odaClan = nullptr;
    CLandedTitle* m_takedaClan = nullptr;
};

TEST_F(MapGroupLabelsTest, KeysOfTheFourModes) {
    const CProvince* p1 = m_map->GetProvince(1);
    const CProvince* p4 = m_map->GetProvince(4);
    EXPECT_EQ(1, GetClanKey(p1));
    ASSERT_EQ(m_takeda, m_uesugi->GetLiege());
    EXPECT_EQ(3, GetClanKey(p4));
    EXPECT_EQ(GetDeJureLiegeKey(m_map->GetProvince(3)), GetDeJureLiegeKey(p4));
    EXPECT_NE(GetDeJureLiegeKey(p1), GetDeJureLiegeKey(p4));
    // No player: the realm is its top liege's.
    EXPECT_EQ(3, GetPlayerRealmKey(p4));
    m_uesugi->SetHuman(true);
    EXPECT_EQ(4, GetPlayerRealmKey(p4));
    // Province 0 and a province without an owner have no key in any mode.
    for (MapGroupKeyFunction key : {GetClanKey, GetDeJureLiegeKey, GetDynastyKey, GetPlayerRealmKey}) {
        EXPECT_EQ(-1, key(m_map->GetProvince(0)));
        EXPECT_EQ(-1, key(m_map->GetProvince(6)));
    }
}

// The clan's two pieces get two groups with the same text; the flood stops at other keys; the de jure
// lieges group 1 with 2 and 3 with 4 and 5.
TEST_F(MapGroupLabelsTest, ConnectedProvincesOfOneKeyFormAGroup) {
    const std::string oda = m_odaClan->GetName(), takeda = m_takedaClan->GetName();
    const std::vector<std::string> clans = Groups(MAP_LABEL_CLAN);
    ASSERT_EQ(3u, clans.size());
    EXPECT_EQ("1:" + oda + ":1", clans[0]);
    EXPECT_EQ("2:" + takeda + ":254", clans[1]);
    EXPECT_EQ("3:" + oda + ":3", clans[2]);

    const std::vector<std::string> lieges = Groups(MAP_LABEL_DE_JURE_LIEGE);
    ASSERT_EQ(2u, lieges.size());
    EXPECT_EQ("12", lieges[0].substr(lieges[0].size() - 2));
    EXPECT_EQ("354", lieges[1].substr(lieges[1].size() - 3));

    std::vector<const CProvince*> members;
    EXPECT_EQ(0, CollectConnectedProvinces(m_map->GetProvince(6), *m_map, GetClanKey, members));
    EXPECT_TRUE(Groups(MAP_LABEL_NONE).empty());
    EXPECT_TRUE(Groups(7).empty());
}

// Without human players mode 3 has no labels; a human player's realm takes his vassals' land.
TEST_F(MapGroupLabelsTest, PlayerRealmsShowHumanPlayersOnly) {
    EXPECT_TRUE(Groups(MAP_LABEL_PLAYER_REALM).empty());
    m_takeda->SetHuman(true);
    // Human but held by no player record: still nothing.
    EXPECT_TRUE(Groups(MAP_LABEL_PLAYER_REALM).empty());
    CPlayerInfo player("Shingen", 1);
    player.SetCharacter(m_takeda);
    m_state->AddPlayer(player);
    const std::vector<std::string> realms = Groups(MAP_LABEL_PLAYER_REALM);
    ASSERT_EQ(1u, realms.size());
    EXPECT_EQ("1:Shingen:254", realms[0]);
}

}  // namespace
