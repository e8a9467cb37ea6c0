// A castle's levy: its maximum from the modifiers, the first fill, the monthly growth, losses, raising
// into an army, disbanding with retention and its save record.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/log.h"
#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/tokenregistry.h"
#include "brennagardlib/script/writer.h"
#include "source/characters/character.h"
#include "source/map/culturedatabase.h"
#include "source/map/modifier.h"
#include "source/map/modifiertype.h"
#include "source/map/province.h"
#include "source/military/settlementlevy.h"
#include "source/military/subunit.h"
#include "source/military/subunittypedatabase.h"
#include "source/military/unit.h"
#include "tests/support/recordinglogsink.h"
#include "tests/support/scriptmemoryio.h"
#include "tests/support/testworldservices.h"

namespace {

CFixedPoint Fp(double value) { return CFixedPoint(value); }

// A modifier set with a levy size and infantry and cavalry shares.
CModifier LevyModifiers(double size, double infantry, double cavalry) {
    // No artillery share is set, so a levy filled from this set alone has a third maximum of 0.
    CModifier modifiers;
    modifiers.SetValue(MODIFIER_LEVY_SIZE, Fp(size));
    modifiers.SetValue(MODIFIER_INFANTRY_LEVY, Fp(infantry));
    modifiers.SetValue(MODIFIER_CAVALRY_LEVY, Fp(cavalry));
    return modifiers;
}

class SettlementLevyTest : public ::testing::Test {
protected:
    void SetUp() override {
        CTokenRegistry::EnsureBuilt();
        InitIdRegistry(0, 0);
        SetLogSink(new CLineSink(&m_lines));
        CModifierType::CreateAll();
        // The define is global to the whole test program, so its value is kept and put back in
        // TearDown. With 1 in its place a maximum is just share times size.
        m_troopAmount = NDefines::NMilitary::TROOPAMOUNT_PER_LEVY_SIZE;
        NDefines::NMilitary::TROOPAMOUNT_PER_LEVY_SIZE = CFixedPoint(1);
        CSubUnitTypeDatabase::GetInstance()->Load(
            *TextParser("ashigaru = { type = infantry }\ncavalry = { type = cavalry }\n"
                        "archers = { type = artillery }\n"));
        // These pointers lead into the type database and are good only until TearDown destroys it.
        m_infantry = CSubUnitTypeDatabase::GetInstance()->FindType("ashigaru");
        m_cavalry = CSubUnitTypeDatabase::GetInstance()->FindType("cavalry");
        m_leader.CreateId(CId(ID_TYPE_CHARACTER, 90001));
    }
    // This runs while the fixture's members still stand. A raised army has regiments that point at
    // the types destroyed here, so a test that still has an army at its end deletes it itself.
    void TearDown() override {
        NDefines::NMilitary::TROOPAMOUNT_PER_LEVY_SIZE = m_troopAmount;
        CSubUnitTypeDatabase::Destroy();
        CCultureDatabase::DestroyInstance();
        CModifierType::DestroyAll();
        SetLogSink(nullptr);
    }

    // Kind 0 is infantry, 1 cavalry and 2 arquebusiers. The maximum of 10 leaves room above the
    // troops, so growth and returning men are not cut unless a test lowers it.
    void SetTroops(CSettlementLevy& levy, double infantry, double cavalry, double arquebusiers) {
        const double values[] = {infantry, cavalry, arquebusiers};
        for (int32_t kind = 0; kind < 3; ++kind) {
            levy.SetMaximum(kind, CFixedPoint(10));
            levy.SetCurrent(kind, Fp(values[kind]));
        }
    }
    // Owner and clan leader are the same character here. Only an infantry and a cavalry type are
    // given, and arquebusiers stay behind in the levy when it is raised.
    CSettlementLevy::SRaise Raise() {
        CSettlementLevy::SRaise raise;
        raise.m_province = &m_province;
        raise.m_owner = &m_leader;
        raise.m_clanLeader = &m_leader;
        raise.m_infantryType = m_infantry;
        raise.m_cavalryType = m_cavalry;
        return raise;
    }
    static std::vector<CFixedPoint> Current(const CSettlementLevy& levy) {
        return {levy.GetCurrent(0), levy.GetCurrent(1), levy.GetCurrent(2)};
    }

    std::vector<SLogLine> m_lines;
    CFixedPoint m_troopAmount;
    CProvince m_province{4};
    CCharacter m_leader;
    // Declared after the province and the leader, so it is destroyed before them, while whatever
    // it still holds can refer to both.
    CTestWorldServices m_context;
    const CSubUnitType* m_infantry = nullptr;
    const CSubUnitType* m_cavalry = nullptr;
};

TEST_F(SettlementLevyTest, MaximumIsTheWholePartOfShareTimesSizeOverAllSets) {
    struct SCase {
        double size, infantry, cavalry, troopAmount;
        std::vector<CFixedPoint> expected;
    };
    // Each maximum is share times size times troop amount, cut to a whole number: 1.7 x 2 x 2 =
    // 6.8 gives 6, and 0.999 gives 0, as nothing is rounded up.
    const SCase cases[] = {
        {2.0, 1.5, 0.0, 1.0, {Fp(3), Fp(0), Fp(0)}},
        // 3.400 is cut to whole regiments.
        {2.0, 1.7, 0.0, 1.0, {Fp(3), Fp(0), Fp(0)}},
        {2.0, 1.7, 0.5, 2.0, {Fp(6), Fp(2), Fp(0)}},
        {1.0, 0.999, 0.0, 1.0, {Fp(0), Fp(0), Fp(0)}},
        {0.0, 5.0, 5.0, 1.0, {Fp(0), Fp(0), Fp(0)}},
        // A levy shrunk below nothing has no troops, not negative ones.
        {-1.0, 1.5, 0.5, 1.0, {Fp(0), Fp(0), Fp(0)}},
    };
    for (const SCase& c : cases) {
        NDefines::NMilitary::TROOPAMOUNT_PER_LEVY_SIZE = Fp(c.troopAmount);
        // The size and the shares come from different sets: the sums count.
        const CModifier sizeSet = LevyModifiers(c.size, 0, 0);
        CModifier shareSet = LevyModifiers(0, c.infantry, c.cavalry);
        // The artillery share is the same in every case, and its expected maximum is worked out
        // below: 0.9 x 2 x 2 = 3.6 gives 3. For a size of -1 the cast cuts -0.9 toward zero, which
        // agrees with the floor of 0.
        shareSet.SetValue(MODIFIER_ARTILLERY_LEVY, Fp(0.9));
        CSettlementLevy levy;
        // A null entry in the list is passed over, so a caller may hand in a set that does not
        // exist.
        levy.SetMaximumFrom({&sizeSet, &shareSet, nullptr});
        EXPECT_EQ(std::vector<CFixedPoint>({levy.GetMaximum(0), levy.GetMaximum(1), levy.GetMaximum(2)}),
                  std::vector<CFixedPoint>(
                      {c.expected[0], c.expected[1], Fp(static_cast<int>(0.9 * c.size * c.troopAmount))}))
            << "size " << c.size << " infantry " << c.infantry;
    }
}

TEST_F(SettlementLevyTest, RefreshFillsOnceThenOnlyClampsAndASavedLevyKeepsItsTroops) {
    CModifier modifiers = LevyModifiers(4, 1, 0.5);
    CSettlementLevy levy;
    levy.Refresh(modifiers);
    EXPECT_TRUE(levy.IsFilled());
    EXPECT_EQ(Current(levy), std::vector<CFixedPoint>({Fp(4), Fp(2), Fp(0)}));
    // The loss of 3 out of 6 takes half of each kind, leaving 2 and 1. The next Refresh must not
    // fill them up to 4 and 2 again, or every refresh would undo the losses.
    levy.TakeLosses(Fp(3));
    levy.Refresh(modifiers);
    EXPECT_EQ(Current(levy), std::vector<CFixedPoint>({Fp(2), Fp(1), Fp(0)}));
    // A lower maximum cuts the troops down.
    modifiers.SetValue(MODIFIER_LEVY_SIZE, Fp(1));
    // With size 1 the maxima are 1 and 0, since the cavalry's 0.5 is cut to nothing. The troops
    // follow from 2 to 1 and from 1 to 0.
    levy.Refresh(modifiers);
    EXPECT_EQ(Current(levy), std::vector<CFixedPoint>({Fp(1), Fp(0), Fp(0)}));

    CSettlementLevy saved;
    // Reading a record marks the levy as filled. Without that mark the Refresh below would take it
    // for a new levy and raise the saved 1.5 and 0.25 to 4 and 2.
    saved.Read(*TextParser("troops = { 1.5 0.25 0 } maxValue = { 4 2 0 }"));
    modifiers.SetValue(MODIFIER_LEVY_SIZE, Fp(4));
    saved.Refresh(modifiers);
    EXPECT_EQ(Current(saved), std::vector<CFixedPoint>({Fp(1.5), Fp(0.25), Fp(0)}));
}

TEST_F(SettlementLevyTest, MonthlyReinforcementGrowsEachKindUpToTheMaximumExceptUnderSiege) {
    NDefines::NMilitary::BASE_LEVY_INF_REINFORCE = Fp(0.1);
    NDefines::NMilitary::BASE_LEVY_CAV_REINFORCE = Fp(0.2);
    CModifier province, owner;
    // The speeds of province and owner are added to 1 before they multiply the base rate: 1 + 0.5
    // + 0.5 = 2.
    province.SetValue(MODIFIER_LEVY_REINFORCE_SPEED, Fp(0.5));
    owner.SetValue(MODIFIER_GLOBAL_LEVY_REINFORCE_SPEED, Fp(0.5));

    CSettlementLevy levy;
    SetTroops(levy, 1, 1, 1);
    levy.SetMaximum(2, Fp(1.1));
    // The last argument says that the castle is under siege, and then no kind grows at all.
    levy.Reinforce(province, &owner, true);
    EXPECT_EQ(Current(levy), std::vector<CFixedPoint>({Fp(1), Fp(1), Fp(1)}));
    levy.Reinforce(province, &owner, false);
    // Rates x2: infantry 0.2, cavalry and arquebusiers 0.4 (the latter cut at its maximum 1.1).
    EXPECT_EQ(Current(levy), std::vector<CFixedPoint>({Fp(1.2), Fp(1.4), Fp(1.1)}));
    // Without an owner only the province's speed counts, so the factor is 1.5: infantry gains 0.15
    // and cavalry 0.3, while the arquebusiers already stand at their maximum.
    levy.Reinforce(province, nullptr, false);
    EXPECT_EQ(Current(levy), std::vector<CFixedPoint>({Fp(1.35), Fp(1.7), Fp(1.1)}));

    std::string tooltip;
    // True asks for the cavalry rate, 0.2 x 2 = 0.4. The tooltip shows the base rate in
    // thousandths, so 0.2 appears as 200.
    EXPECT_EQ(CSettlementLevy::GetReinforceRate(true, province, &owner, &tooltip), Fp(0.4));
    EXPECT_EQ(tooltip.find("REIN_MONTHLY"), 0u);
    EXPECT_NE(tooltip.find("BASE: \xA7Y200\xA7W\n"), std::string::npos) << tooltip;
    // TearDown puts back only the troop amount, so the large rates are replaced here to keep them
    // from reaching later tests.
    NDefines::NMilitary::BASE_LEVY_INF_REINFORCE = Fp(0.001);
    NDefines::NMilitary::BASE_LEVY_CAV_REINFORCE = Fp(0.001);
}

TEST_F(SettlementLevyTest, LossesAreSharedInProportionAndNeverGoBelowZero) {
    struct SCase {
        double amount;
        std::vector<CFixedPoint> before, after;
    };
    // The share lost is the amount over the sum of all kinds, at most 1: 1.5 of 3 takes half of
    // each, and 9 of 6 takes everything. An empty levy has a sum of 0 and must come through
    // without a division by it.
    const SCase cases[] = {
        {3.0, {Fp(2), Fp(1), Fp(0)}, {Fp(0), Fp(0), Fp(0)}},
        {1.5, {Fp(2), Fp(1), Fp(0)}, {Fp(1), Fp(0.5), Fp(0)}},
        {9.0, {Fp(2), Fp(1), Fp(3)}, {Fp(0), Fp(0), Fp(0)}},
        {1.0, {Fp(0), Fp(0), Fp(0)}, {Fp(0), Fp(0), Fp(0)}},
        // 1/3 truncated to 0.333: each kind keeps a little more than two thirds.
        {1.0, {Fp(1), Fp(1), Fp(1)}, {Fp(0.667), Fp(0.667), Fp(0.667)}},
    };
    for (const SCase& c : cases) {
        CSettlementLevy levy;
        for (int32_t kind = 0; kind < 3; ++kind) levy.SetCurrent(kind, c.before[kind]);
        levy.TakeLosses(Fp(c.amount));
        EXPECT_EQ(Current(levy), c.after) << "amount " << c.amount;
    }
}

TEST_F(SettlementLevyTest, RaiseTakesWholeRegimentsInfantryFirstIntoOneArmyOfTheClanLeader) {
    CSettlementLevy levy;
    // Of 2.5 infantry two whole regiments go and 0.5 stays. The single cavalry regiment goes, and
    // all 5 arquebusiers stay.
    SetTroops(levy, 2.5, 1.0, 5.0);
    ASSERT_TRUE(levy.CanRaiseLevy(true, false, nullptr));

    CUnit* army = levy.RaiseLevy(Raise());
    // A raise that fails returns the placeholder unit and not null, so callers have to compare
    // against it.
    ASSERT_NE(army, CUnit::GetPlaceholderUnit());
    std::vector<std::string> names;
    std::vector<const CSubUnitType*> types;
    for (const CSubUnit* regiment : army->GetRegiments()) {
        names.push_back(regiment->GetName());
        types.push_back(regiment->GetType());
        EXPECT_EQ(regiment->GetHome(), &m_province);
        EXPECT_EQ(regiment->GetOwner(), &m_leader);
        EXPECT_EQ(regiment->GetId().GetType(), ID_TYPE_REGIMENT);
    }
    EXPECT_EQ(types, std::vector<const CSubUnitType*>({m_infantry, m_infantry, m_cavalry}));
    EXPECT_EQ(names, std::vector<std::string>({"_ashigaru", "_ashigaru", "cavalry"}));
    EXPECT_EQ(Current(levy), std::vector<CFixedPoint>({Fp(0.5), Fp(0), Fp(5)}));
    EXPECT_EQ(army->GetName(), "LEVY_OF ");
    // The test services number units from 50001 on. The first regiment gets 50001 too, and only
    // the type part of the id keeps the two apart.
    EXPECT_EQ(army->GetId(), CId(ID_TYPE_UNIT, 50001));
    EXPECT_EQ(army->GetLocation(), &m_province);
    EXPECT_TRUE(m_province.GetUnits().Contains(army));
    EXPECT_TRUE(m_leader.GetDemesne().GetUnits().Contains(army));
    // Raising asks the world once whether the new army meets an enemy where it appears.
    ASSERT_EQ(m_context.m_battleChecks.size(), 1u);
    EXPECT_EQ(m_context.m_battleChecks[0].first, army);

    EXPECT_TRUE(levy.IsRaised());
    EXPECT_EQ(levy.GetLevyState(true), 1);
    EXPECT_EQ(levy.GetLevyRegimentCount(), Fp(3));
    EXPECT_EQ(levy.GetLevyStrength(), Fp(3));
    EXPECT_EQ(levy.GetRaisedStrength(REGIMENT_CAVALRY), Fp(1));
    // A second raise while raised creates nothing.
    EXPECT_EQ(levy.RaiseLevy(Raise()), CUnit::GetPlaceholderUnit());
    m_context.DeleteUnit(army);
}

TEST_F(SettlementLevyTest, ForcedRaiseOfALevyWithoutAWholeRegimentLeavesNoEmptyArmy) {
    CSettlementLevy levy;
    SetTroops(levy, 0.9, 0.9, 5.0);
    std::string reason;
    // Neither 0.9 makes a whole regiment, and the 5 arquebusiers do not count toward the decision.
    EXPECT_FALSE(levy.CanRaiseLevy(true, false, &reason));
    EXPECT_EQ(reason, "LEVY_TOO_SMALL");
    // Force passes over the size check, so RaiseLevy has to find out for itself that there is
    // nothing to raise.
    EXPECT_TRUE(levy.CanRaiseLevy(true, true, nullptr));

    EXPECT_EQ(levy.RaiseLevy(Raise()), CUnit::GetPlaceholderUnit());
    // The unit counter has not moved, so no army was created and then deleted again; the raise
    // stopped before making one.
    EXPECT_EQ(m_context.m_nextUnitId, 50000);
    EXPECT_TRUE(m_province.GetUnits().IsEmpty());
    EXPECT_TRUE(m_leader.GetDemesne().GetUnits().IsEmpty());
    EXPECT_FALSE(levy.IsRaised());
}

TEST_F(SettlementLevyTest, OnlyTheClanLeaderMayRaiseAndNotTwice) {
    CSettlementLevy levy;
    SetTroops(levy, 2, 0, 0);
    CUnit* army = levy.RaiseLevy(Raise());
    struct SCase {
        bool leader, force, withReason, allowed;
        const char* reason;
    };
    const SCase cases[] = {
        // The clan-leader refusal wins even while the levy is raised.
        {false, false, true, false, "LEVY_ONLY_CLAN_LEADER_RAISE"},
        {false, true, true, false, "LEVY_ONLY_CLAN_LEADER_RAISE"},
        {true, false, true, false, "LEVY_ALLREADY_RAISED"},
        {true, false, false, false, ""},
        {true, true, true, true, ""},
    };
    // The leader check comes first and force cannot override it, while force does override the
    // refusal for a levy already raised. The reason is written only where a string is passed and
    // stays empty when raising is allowed.
    for (const SCase& c : cases) {
        std::string reason;
        EXPECT_EQ(levy.CanRaiseLevy(c.leader, c.force, c.withReason ? &reason : nullptr), c.allowed);
        EXPECT_EQ(reason, c.reason);
    }
    // The same raised levy reports 1 when asked with true, as in the raise test, but 2 when asked
    // with false.
    EXPECT_EQ(levy.GetLevyState(false), 2);
    m_context.DeleteUnit(army);
}

TEST_F(SettlementLevyTest, DisbandReturnsStrengthTimesRetentionAndDeletesTheEmptiedArmy) {
    const CModifier modifiers = LevyModifiers(10, 1, 1);
    CSettlementLevy levy;
    levy.Refresh(modifiers);
    SetTroops(levy, 2, 1, 0);
    CUnit* army = levy.RaiseLevy(Raise());
    ASSERT_EQ(army->GetRegimentCount(), 3);
    // The head of the list is an infantry regiment, because infantry is raised first. At half
    // strength it makes the levy 0.5 + 1 + 1 = 2.5.
    army->GetRegiments().GetHead()->GetValue()->SetStrength(Fp(0.5));
    EXPECT_EQ(levy.GetLevyStrength(), Fp(2.5));

    // The army stands in a neutral clan's land: 0.7 of each regiment comes back.
    std::vector<const CProvince*> asked;
    levy.DisbandLevy(
        [&](const CProvince* where) {
            asked.push_back(where);
            return CSettlementLevy::GetRetention(false, false);
        },
        modifiers);
    // The retention is asked once for each of the three regiments, with the province where the
    // army stands and not the regiment's home as such.
    EXPECT_EQ(asked, std::vector<const CProvince*>(3, &m_province));
    // Infantry gets back 0.5 x 0.7 = 0.35 from the weakened regiment and 0.7 from the full one,
    // 1.05 in all. The cavalry gets 0.7. Fractions stay in the levy and count toward a later whole
    // regiment.
    EXPECT_EQ(Current(levy), std::vector<CFixedPoint>({Fp(0.35 + 0.7), Fp(0.7), Fp(0)}));
    EXPECT_FALSE(levy.IsRaised());
    EXPECT_EQ(m_context.m_deleted, 1);
    EXPECT_TRUE(m_province.GetUnits().IsEmpty());
    EXPECT_TRUE(m_leader.GetDemesne().GetUnits().IsEmpty());

    // When both flags are set the first one decides and everything comes back. The second flag
    // alone leaves only 0.2, less than the 0.7 for neither.
    EXPECT_EQ(CSettlementLevy::GetRetention(true, true), Fp(1));
    EXPECT_EQ(CSettlementLevy::GetRetention(false, true), Fp(0.2));
}

TEST_F(SettlementLevyTest, DisbandKeepsAnArmyThatStillCarriesOtherRegiments) {
    CSettlementLevy levy;
    SetTroops(levy, 1, 0, 0);
    CUnit* army = levy.RaiseLevy(Raise());
    CSubUnit* other = new CSubUnit(m_cavalry);
    army->AddSubUnit(other);
    // A null retention function is accepted. Only the levy's own regiment leaves the army, which
    // is deleted only if nothing remains in it.
    levy.DisbandLevy(nullptr, CModifier());
    EXPECT_EQ(m_context.m_deleted, 0);
    EXPECT_EQ(army->GetRegimentCount(), 1);
    EXPECT_EQ(army->GetRegiments().GetHead()->GetValue(), other);
    m_context.DeleteUnit(army);
}

TEST_F(SettlementLevyTest, RaisedRegimentsRoundTripAsUnitIdsAndIdsOfNothingAreSkipped) {
    CSettlementLevy levy;
    SetTroops(levy, 2, 0, 0);
    CUnit* army = levy.RaiseLevy(Raise());
    // The added statement names an id that nothing was registered under, standing in a well-formed
    // record like the real ones.
    const std::string text = WriteText([&](CWriter& writer) { levy.WriteRaisedRegiments(writer); }) +
                             "unit = { id = 77777 type = 42 }\n";
    CSettlementLevy read;
    std::unique_ptr<CParser> parser = TextParser(text);
    while (parser->NextTopLevelStatement()) read.ReadRaisedRegiment(*parser);
    // The ids are checked once the whole save is read: an id of nothing is logged and dropped then.
    read.DropMissingRaisedRegiments("levy.txt", 3);
    std::vector<CId> ids;
    for (const CId& id : read.GetRaisedRegiments()) ids.push_back(id);
    EXPECT_EQ(ids, std::vector<CId>({CId(ID_TYPE_REGIMENT, 50001), CId(ID_TYPE_REGIMENT, 50002)}));
    // The read levy stores ids only and looks the regiments up when asked, so it finds the same
    // two that the first levy raised.
    EXPECT_EQ(read.GetLevyStrength(), Fp(2));
    // Deleting the army leaves both ids in the lists, but they no longer lead to a regiment, and
    // the strength must allow for that.
    m_context.DeleteUnit(army);
    // Once the regiments are gone the raised levy counts none of them.
    EXPECT_EQ(read.GetRaisedStrength(REGIMENT_CATEGORY_COUNT), Fp(0));
}

TEST_F(SettlementLevyTest, RecordRoundTripsInTextAndBinaryAndLogsAnOverlongList) {
    CSettlementLevy levy;
    levy.SetCurrent(0, Fp(1.25));
    levy.SetCurrent(1, Fp(0.5));
    levy.SetMaximum(0, Fp(3));
    levy.SetMaximum(2, Fp(2));
    for (bool binary : {false, true}) {
        // Both formats go through the same field code, and the values never set are written as
        // zeros, because a list's position is what names its kind.
        const CByteBuffer bytes = WriteToMemory(binary, [&](CWriter& writer) { levy.WriteFields(writer); });
        CSettlementLevy read;
        read.Read(*ParserOver(bytes, binary));
        for (int32_t kind = 0; kind < 3; ++kind) {
            EXPECT_EQ(read.GetCurrent(kind), levy.GetCurrent(kind)) << binary;
            EXPECT_EQ(read.GetMaximum(kind), levy.GetMaximum(kind)) << binary;
        }
        EXPECT_TRUE(read.IsFilled());
    }
    EXPECT_EQ(WriteText([&](CWriter& writer) { levy.WriteFields(writer); }),
              "troops=\n{\n1.250 0.500 0.000 \n}\nmaxValue=\n{\n3.000 0.000 2.000 \n}\n");

    m_lines.clear();
    CSettlementLevy bad;
    // The first three troops are kept and the fourth is dropped with one message that names its
    // line. The maxima are read before the troops here, the reverse of the order in which they are
    // written.
    bad.Read(*TextParser("maxValue = { 5 6 7 }\ntroops = { 1 2 3 4 }\n"));
    EXPECT_EQ(Current(bad), std::vector<CFixedPoint>({Fp(1), Fp(2), Fp(3)}));
    EXPECT_EQ(bad.GetMaximum(2), Fp(7));
    std::vector<std::string> errors;
    for (const SLogLine& line : m_lines) errors.push_back(line.m_text);
    // The count is asserted, not just expected, since errors[0] below would read past the end of
    // an empty list.
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
    EXPECT_NE(errors[0].find("near line: 2"), std::string::npos) << errors[0];
}

}  // namespace
