// The panels' questions to a game world: how a province's owner stands to the player for the fog of
// war, whose armies reveal their surroundings, and which clans the go-to box offers.
#include <gtest/gtest.h>

#include <string>

#include "source/characters/character.h"
#include "source/characters/demesne.h"
#include "source/ingame/fogofwar.h"
#include "source/ingame/gotoprovincebox.h"
#include "source/map/province.h"
#include "source/military/diplomaticrelation.h"
#include "tests/support/gameworld.h"

namespace {

class HudWorldTest : public gametest::GameWorldTest {
protected:
    // The player's clan, an ally's, a war partner's, a stranger's, and a clanless man.
    void MakeClans() {
        m_player = AddCharacter(1, "Nobuhide");
        AddClan("c_asahara", m_player);
        m_ally = AddCharacter(2, "Yoshikage");
        AddClan("c_kiriya", m_ally);
        m_partner = AddCharacter(3, "Tadamasa");
        AddClan("c_mizuno", m_partner);
        m_stranger = AddCharacter(4, "Harunobu");
        AddClan("c_ogawa", m_stranger);
        m_clanless = AddCharacter(5, "Goro");
        m_player->GetOrCreateRelationWith(m_ally)->SetAlliance(true);
        m_player->GetOrCreateRelationWith(m_partner)->SetFightingWarTogether(true);
    }

    CCharacter* m_player = nullptr;
    CCharacter* m_ally = nullptr;
    CCharacter* m_partner = nullptr;
    CCharacter* m_stranger = nullptr;
    CCharacter* m_clanless = nullptr;
    // Declared before the world goes (the fixture's members outlive its TearDown).
    CProvince m_seat{7};
};

TEST_F(HudWorldTest, OwnersStandToThePlayerByClanAllianceAndWar) {
    MakeClans();
    const struct {
        const char* who;
        CCharacter* owner;
        EFogOwner standing;
        bool armies;
    } cases[] = {
        {"himself", m_player, EFogOwner::PLAYER, true},
        {"an ally", m_ally, EFogOwner::FRIEND, true},
        // A war partner's provinces are seen, his armies reveal nothing.
        {"a war partner", m_partner, EFogOwner::FRIEND, false},
        {"a stranger", m_stranger, EFogOwner::HIDDEN, false},
        {"nobody", nullptr, EFogOwner::HIDDEN, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ClassifyFogOwner(c.owner, m_player), c.standing) << c.who;
        EXPECT_EQ(RevealsArmiesTo(c.owner, m_player), c.armies) << c.who;
    }
}

TEST_F(HudWorldTest, TwoClanlessMenAreNoClanOfOne) {
    MakeClans();
    CCharacter* other = AddCharacter(6, "Jiro");
    other->SetPlayable(true);
    // Both clan leaders are the null character: that is no shared clan.
    EXPECT_EQ(ClassifyFogOwner(other, m_clanless), EFogOwner::HIDDEN);
    EXPECT_FALSE(RevealsArmiesTo(other, m_clanless));
}

TEST_F(HudWorldTest, TheGotoBoxOffersOnlyClansWhoseHeadHoldsAProvince) {
    MakeClans();
    // The holders are born on the first day of 1560: living half a year later.
    CurrentWorld().SetDate(CDate("1560.6.1"));
    m_player->GetDemesne().AddProvince(&m_seat);
    const SGotoCandidates candidates = CGotoProvinceBox::CollectCandidates();
    ASSERT_EQ(candidates.clans.size(), 1u);
    EXPECT_EQ(candidates.clans[0].province, 7);
    m_player->GetDemesne().RemoveProvince(&m_seat);
}

}  // namespace
