// The regrouping of a character's armies: an army whose regiments he all controls comes to him whole and
// without its leader; one that also carries another's regiments is split, his regiments leaving for a
// new army at its place.
#include "source/military/armyreassignment.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/script/internationalizedtext.h"
#include "source/map/province.h"
#include "source/map/settlement.h"
#include "source/military/army.h"
#include "source/military/settlementlevy.h"
#include "source/military/subunit.h"
#include "tests/support/gameworld.h"

namespace {

// Puts armies together by hand, runs ReassignCharacterArmies on them and compares owners, regiment
// order and demesne counts afterwards. The fixture holds one province and two characters;
// regiments made by Regiment go into a unit made by Army, which is entered in its owner's demesne
// and placed in the province. The lord's regiments march in the rival's army, alone or mixed with
// the rival's own, and in the last test the rival's levy passes to the lord.
class ArmyReassignmentTest : public gametest::GameWorldTest {
protected:
    void SetUp() override {
        GameWorldTest::SetUp();
        m_province = std::make_unique<CProvince>(1);
        // The null fills slot 0, so the province built with 1 sits at index 1.
        m_state->SetProvinces({nullptr, m_province.get()});
        m_lord = AddCharacter(5, "Nobunaga");
        m_rival = AddCharacter(6, "Shingen");
    }
    void TearDown() override {
        // The head is fetched anew each round because deleting a unit takes it off this list.
        // Going through the province also reaches the army a split creates, which stands here too.
        while (!m_province->GetUnits().IsEmpty())
            m_state->DeleteUnit(m_province->GetUnits().GetHead()->GetValue());
        // The state holds a plain pointer to the province, so its list is emptied before the
        // province is destroyed at the end.
        m_state->SetProvinces({});
        GameWorldTest::TearDown();
        m_province.reset();
    }
    // A retinue regiment of the owner, held by the holder.
    CSubUnit* Regiment(CCharacter* owner, CCharacter* holder) {
        auto* regiment = new CSubUnit();
        regiment->SetId(CId(ID_TYPE_REGIMENT, static_cast<uint32_t>(m_state->TakeNextRegimentId())));
        regiment->SetOwner(owner);
        regiment->SetHolder(holder);
        return regiment;
    }
    // An army of the owner, led by him, carrying the regiments.
    CUnit* Army(CCharacter* owner, const std::vector<CSubUnit*>& regiments) {
        CUnit* army = new CArmy();
        army->SetId(CId(ID_TYPE_UNIT, static_cast<uint32_t>(m_state->TakeNextUnitId())));
        army->SetOwner(owner);
        owner->GetDemesne().AddUnit(army);
        army->SetLocation(m_province.get());
        for (CSubUnit* regiment : regiments) army->AddSubUnit(regiment);
        return army;
    }
    static std::vector<CSubUnit*> RegimentsOf(const CUnit* army) {
        std::vector<CSubUnit*> regiments;
        for (CSubUnit* regiment : army->GetRegiments()) regiments.push_back(regiment);
        return regiments;
    }

    std::unique_ptr<CProvince> m_province;
    CCharacter* m_lord = nullptr;
    CCharacter* m_rival = nullptr;
};

TEST_F(ArmyReassignmentTest, AnArmyOfHisOwnRegimentsComesToHimWhole) {
    CSubUnit* first = Regiment(m_lord, m_lord);
    CSubUnit* second = Regiment(m_lord, m_lord);
    CUnit* army = Army(m_rival, {first, second});
    ReassignCharacterArmies(m_lord);
    EXPECT_EQ(army->GetOwner(), m_lord);
    // An army without a leader gives a character that is not valid, not a null pointer, so the
    // call can go through the arrow.
    EXPECT_FALSE(army->GetLeader()->IsValid());
    EXPECT_EQ(RegimentsOf(army), (std::vector<CSubUnit*>{first, second}));
    EXPECT_EQ(m_lord->GetDemesne().GetUnits().GetCount(), 1);
    EXPECT_EQ(m_rival->GetDemesne().GetUnits().GetCount(), 0);
    // Nothing more happens on the next call.
    ReassignCharacterArmies(m_lord);
    EXPECT_EQ(m_lord->GetDemesne().GetUnits().GetCount(), 1);
}

// The rival's regiment stands between the lord's two, so the split has to pick from both ends: the
// old army keeps only theirs, the new one gets mine and mineToo in their old order.
TEST_F(ArmyReassignmentTest, AnArmyWithAnothersRegimentIsSplitAndTheOtherRegimentStays) {
    CSubUnit* mine = Regiment(m_lord, m_lord);
    CSubUnit* theirs = Regiment(m_rival, m_rival);
    CSubUnit* mineToo = Regiment(m_lord, m_lord);
    CUnit* army = Army(m_rival, {mine, theirs, mineToo});
    ReassignCharacterArmies(m_lord);
    EXPECT_EQ(army->GetOwner(), m_rival);
    EXPECT_EQ(RegimentsOf(army), std::vector<CSubUnit*>{theirs});
    ASSERT_EQ(m_lord->GetDemesne().GetUnits().GetCount(), 1);
    const CUnit* split = m_lord->GetDemesne().GetUnits().GetHead()->GetValue();
    EXPECT_EQ(RegimentsOf(split), (std::vector<CSubUnit*>{mine, mineToo}));
    EXPECT_EQ(split->GetLocation(), m_province.get());
    EXPECT_EQ(split->GetName(),
              LocalizeKeyWithArgs("SPLIT_ARMY_OF", "CHARACTER", m_lord->GetFullName(), "", ""));
    EXPECT_NE(split->GetId(), army->GetId());
}

// The regrouping is called for the rival, yet the army goes to the lord: the rival belongs to the
// clan the lord heads, and the regiments are levies of the rival's own province.
TEST_F(ArmyReassignmentTest, AVassalsRaisedLevyGoesToTheHeadOfHisClan) {
    CLandedTitle* clan = AddClan("e_oda", m_lord);
    CLandedTitle* county = AddClan("c_owari", m_rival, 2);
    m_rival->SetClan(clan);
    m_province->SetCountyTitle(county);
    m_rival->GetDemesne().AddProvince(m_province.get());
    CSubUnit* first = Regiment(m_rival, m_rival);
    CSubUnit* second = Regiment(m_rival, m_rival);
    // Levies: their home is his province and no one holds them.
    for (CSubUnit* levy : {first, second}) {
        levy->SetHome(m_province.get());
        levy->SetHolder(nullptr);
    }
    CUnit* army = Army(m_rival, {first, second});
    std::unique_ptr<CParser> raised = TextParser("unit = { id = " + std::to_string(first->GetId().GetId()) +
                                                 " type = " + std::to_string(ID_TYPE_REGIMENT) + " }\n");
    // The parser has to stand on the unit entry before the levy can read the regiment's id from
    // it.
    ASSERT_TRUE(raised->Next());
    m_province->GetCastle().GetLevy().ReadRaisedRegiment(*raised);
    ASSERT_FALSE(m_province->GetCastle().GetLevy().GetRaisedRegiments().IsEmpty());

    ReassignCharacterArmies(m_rival);
    EXPECT_EQ(army->GetOwner(), m_lord);
    EXPECT_EQ(m_lord->GetDemesne().GetUnits().GetCount(), 1);
    EXPECT_EQ(m_rival->GetDemesne().GetUnits().GetCount(), 0);
}

}  // namespace
