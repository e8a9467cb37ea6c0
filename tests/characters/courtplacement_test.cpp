// Courts kept populated and balanced: the filling of a court, the surplus courtier sent away, the landless
// placed when a new game starts, and the months a treasury covers.
#include "source/characters/courtplacement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "brennagardlib/core/luadefines.h"
#include "source/characters/charactermanager.h"
#include "source/military/army.h"
#include "source/military/subunit.h"
#include "source/titles/dynasty.h"
#include "source/titles/jobtitle.h"
#include "source/world/worldcontext.h"
#include "tests/characters/demesneworld.h"

namespace {

class CourtPlacementTest : public demesnetest::DemesneWorldTest {
protected:
    void SetUp() override {
        DemesneWorldTest::SetUp();
        m_house = new CDynasty("Kiriya", nullptr, false);
        m_other = new CDynasty("Other", nullptr, false);
    }
    void TearDown() override {
        DemesneWorldTest::TearDown();
        delete m_house;
        delete m_other;
    }

    // A playable ruler of the house holding the county of the province.
    CCharacter* Ruler(uint32_t id, int32_t province, CDynasty* house = nullptr) {
        CCharacter* ruler = Person(id, "1550.1.1", nullptr);
        ruler->SetDynasty(house ? house : m_house, CId());
        ruler->UpdateAge();
        Give(Title("c_" + std::to_string(id), CLandedTitle::TIER_COUNT, province), ruler);
        ruler->SetPlayable(true);
        return ruler;
    }
    // A man (a woman) of the house, child of the father (when given).
    CCharacter* Kin(uint32_t id, const char* born, CCharacter* father, bool female = false) {
        CCharacter* kin = Person(id, born, father, female);
        kin->SetDynasty(m_house, CId());
        return kin;
    }
    // Unmarried grown men at the employer's court, ids from the first on.
    void Household(CCharacter* employer, uint32_t first, int32_t count) {
        for (int32_t i = 0; i < count; ++i) Member(first + static_cast<uint32_t>(i), employer, "1570.1.1");
    }
    // The birth date of one aged so many whole years on the test's date, 1600.1.1.
    static std::string BornAged(int32_t age) { return std::to_string(1600 - age) + ".1.1"; }
    CCharacterManager& Manager() { return m_state->GetCharacterManager(); }
    // The living characters made after the first ones of the test.
    std::vector<CCharacter*> Created(size_t before) {
        const std::vector<CCharacter*>& living = Manager().GetLivingCharacters();
        return std::vector<CCharacter*>(living.begin() + static_cast<std::ptrdiff_t>(before), living.end());
    }

    CDynasty* m_house = nullptr;
    CDynasty* m_other = nullptr;
};

TEST_F(CourtPlacementTest, FillCourtMakesTheMenTheOfficesLackThenTwoWomen) {
    // Five offices (six entries with the null job title), three councillors, sons of 20 and M - 2 at
    // court (one of M - 3 is no grown man, M the age of majority), a landed vassal living at his own court: 6
    // - 3 + 1 - 2 - 1 = 1 man.
    GetTitleDatabase()->ReadJobTitles(
        *TextParser("job_a = { }\njob_b = { }\njob_c = { }\njob_d = { }\njob_e = { }\n"));
    CCharacter* lord = Ruler(1, 1);
    const char* offices[] = {"job_a", "job_b", "job_c"};
    for (uint32_t i = 0; i < 3; ++i)
        Member(10 + i, lord, "1560.1.1")->SetJobTitle(GetTitleDatabase()->GetJobTitle(offices[i]));
    const int32_t adult = CCharacter::GetAdultAge();
    for (int32_t age : {20, adult - 2, adult - 3})
        Member(static_cast<uint32_t>(20 + age), lord, BornAged(age).c_str(), false, lord);
    CCharacter* vassal = Ruler(30, 2);
    lord->GetDemesne().AddVassal(vassal);
    const size_t before = Manager().GetLivingCharacters().size();
    EXPECT_TRUE(lord->FillCourt());
    const std::vector<CCharacter*> created = Created(before);
    ASSERT_EQ(created.size(), 3u);
    EXPECT_FALSE(created[0]->IsFemale());
    EXPECT_TRUE(created[1]->IsFemale());
    EXPECT_TRUE(created[2]->IsFemale());
    for (CCharacter* courtier : created) {
        EXPECT_EQ(courtier->GetEmployer(), lord);
        EXPECT_EQ(courtier->GetDynasty(), m_house);
        EXPECT_EQ(courtier->GetProvinceId(), 1);
    }
    EXPECT_TRUE(Logged("COURT_FILLED"));
    // Now full: nothing more is made.
    EXPECT_FALSE(lord->FillCourt());
    EXPECT_EQ(Manager().GetLivingCharacters().size(), before + 3);
}

TEST_F(CourtPlacementTest, FillCourtWithoutAProvinceLogsAndMakesNobody) {
    CCharacter* lord = Person(1, "1550.1.1", nullptr);
    AddClan("e_lord", lord);
    const size_t before = Manager().GetLivingCharacters().size();
    EXPECT_FALSE(lord->FillCourt());
    EXPECT_TRUE(Logged("Playable characters should have land!? for character 1"));
    EXPECT_EQ(Manager().GetLivingCharacters().size(), before);
}

TEST_F(CourtPlacementTest, ASurplusCourtierGoesToTheFirstSmallerHousehold) {
    CCharacter* lord = Ruler(1, 1);
    // Passed over: his son, a married man, a boy, an office holder; the first unmarried adult leaves.
    Member(10, lord, "1575.1.1", false, lord);
    CCharacter* married = Member(11, lord, "1570.1.1");
    Wed(married, Member(12, lord, "1572.1.1", true));
    Member(13, lord, "1595.1.1");
    CCharacter* leaving = Member(14, lord, "1570.1.1");
    Household(lord, 15, 1);
    // Household 6, without the leaver 5: a vassal with 5 is not chosen, the first with 4 is.
    CCharacter* equal = Ruler(30, 2);
    Household(equal, 31, 5);
    CCharacter* smaller = Ruler(40, 3);
    Household(smaller, 41, 4);
    CCharacter* later = Ruler(50, 4);
    Household(later, 51, 4);
    for (CCharacter* vassal : {equal, smaller, later}) lord->GetDemesne().AddVassal(vassal);
    ASSERT_EQ(CountHousehold(lord), 6);
    EXPECT_TRUE(RelocateSurplusCourtier(lord));
    EXPECT_EQ(leaving->GetEmployer(), smaller);
    EXPECT_EQ(leaving->GetHost(), smaller);
    EXPECT_EQ(CountHousehold(lord), 5);
    EXPECT_TRUE(Logged("COURTIER_RELOCATED"));
}

TEST_F(CourtPlacementTest, WithoutASmallerVassalTheLiegesCourtTakesHimUnlessItIsBig) {
    CCharacter* lord = Ruler(1, 1);
    CCharacter* liege = Ruler(2, 2);
    CLandedTitle* duchy = Title("d_liege", CLandedTitle::TIER_DUKE);
    Give(duchy, liege);
    lord->GetDemesne().GetPrimaryTitle()->SetDeFactoLiege(duchy);
    ASSERT_EQ(lord->GetLiege(), liege);
    Household(lord, 10, 3);
    // The liege's household equals the lord's without the leaver: nobody moves.
    Household(liege, 20, 2);
    EXPECT_FALSE(RelocateSurplusCourtier(lord));
    EXPECT_EQ(CountHousehold(lord), 3);
    // With a BIG_COURT of 2 the liege's household of 2 is already big.
    const int32_t big = NDefines::NCharacter::BIG_COURT;
    Household(lord, 13, 2);
    NDefines::NCharacter::BIG_COURT = 2;
    EXPECT_FALSE(RelocateSurplusCourtier(lord));
    NDefines::NCharacter::BIG_COURT = big;
    EXPECT_TRUE(RelocateSurplusCourtier(lord));
    EXPECT_EQ(CountHousehold(liege), 3);
}

TEST_F(CourtPlacementTest, TheLandlessFindAPatronInTheirFamilyFirst) {
    CCharacter* father = Ruler(1, 1);
    // A landless son at his own court goes to his father; one employed elsewhere moves to his employer.
    CCharacter* son = Kin(2, "1575.1.1", father);
    CCharacter* employer = Ruler(3, 2);
    CCharacter* guest = Kin(4, "1575.1.1", nullptr);
    guest->SetEmployer(employer);
    son->SettleAtGameStart(true);
    EXPECT_EQ(son->GetEmployer(), son) << "a loaded game places nobody";
    son->SettleAtGameStart(false);
    guest->SettleAtGameStart(false);
    EXPECT_EQ(son->GetEmployer(), father);
    EXPECT_EQ(son->GetHost(), father);
    EXPECT_EQ(guest->GetHost(), employer);
    // A grandson whose father is landless and whose uncle rules goes to the uncle.
    CCharacter* uncle = Kin(5, "1552.1.1", nullptr);
    CCharacter* grandfather = Person(6, "1520.1.1", nullptr);
    for (CCharacter* child : {father, uncle}) {
        child->SetFather(grandfather);
        grandfather->InsertChildByBirthDate(child);
    }
    CCharacter* landless = Kin(7, "1552.1.1", grandfather);
    CCharacter* grandson = Kin(8, "1580.1.1", landless);
    grandson->SettleAtGameStart(false);
    EXPECT_EQ(grandson->GetEmployer(), father);
}

TEST_F(CourtPlacementTest, APatronByScoreWeighsTheReferenceAndTheCandidatesOwnTier) {
    // Candidates 18 (a clan, tier 5) and 19 (a county, tier 2) of another house. A married woman whose
    // parents are unknown scores from her husband 21: 18 has (18 + 21) mod 10 + 5 = 14, 19 has 0 + 2.
    CCharacter* eighteen = Ruler(18, 1, m_other);
    AddClan("e_eighteen", eighteen);
    CCharacter* nineteen = Ruler(19, 2, m_other);
    CCharacter* wife = Kin(20, "1570.1.1", nullptr, true);
    CCharacter* husband = Kin(21, "1565.1.1", nullptr);
    Wed(wife, husband);
    wife->SettleAtGameStart(false);
    EXPECT_EQ(wife->GetEmployer(), eighteen);
    EXPECT_EQ(wife->GetHost(), eighteen);

    // A man scores from himself, 30: 18 has 8 + 5 = 13, 19 has 9 + 2 = 11. Each candidate's own tier
    // counts; the reference's tier (0 for him) would make 19 win.
    CCharacter* man = Kin(30, "1570.1.1", nullptr);
    man->SettleAtGameStart(false);
    EXPECT_EQ(man->GetEmployer(), eighteen);
    // The reference's house adds 1000: a candidate of the man's house wins.
    nineteen->SetDynasty(m_house, CId());
    CCharacter* cousin = Kin(40, "1570.1.1", nullptr);
    cousin->SettleAtGameStart(false);
    EXPECT_EQ(cousin->GetEmployer(), nineteen);
}

TEST_F(CourtPlacementTest, ReserveMonthsDivideTheWealthByTheYearlyShortfall) {
    using namespace NDefines;
    const CFixedPoint saved[] = {NMilitary::INFANTRY_COST, NMilitary::CAVALRY_COST,
                                 NCharacter::LEVY_MAINTENANCE_FACTOR};
    NMilitary::INFANTRY_COST = CFixedPoint(20);
    NMilitary::CAVALRY_COST = CFixedPoint(60);
    NCharacter::LEVY_MAINTENANCE_FACTOR = CFixedPoint(1);
    CCharacter* lord = Ruler(1, 1);
    AddClan("e_lord", lord);
    // No troops and no tax: no shortfall, 120 months.
    EXPECT_EQ(EstimateReserveMonths(lord), 120);
    // Three troops: two of foot and one of horse, 2 x 20 + 60 = 100 a year.
    CArmy army;
    for (int i = 0; i < 3; ++i) army.AddSubUnit(new CSubUnit());
    lord->GetDemesne().AddUnit(&army);
    struct SCase {
        int32_t tax, wealth, months;
    } cases[] = {{0, 50, 6},    {0, 0, 0},     {0, 5000, 120}, {0, -50, -6},
                 {99, 50, 120}, {98, 50, 120}, {90, 1, 1}};
    for (const SCase& c : cases) {
        m_provinces[1]->SetBaseTax(CFixedPoint(c.tax));
        lord->SetWealth(CFixedPoint(c.wealth));
        EXPECT_EQ(EstimateReserveMonths(lord), std::min(c.months, 120)) << c.tax << " " << c.wealth;
    }
    lord->GetDemesne().RemoveUnit(&army);
    NMilitary::INFANTRY_COST = saved[0];
    NMilitary::CAVALRY_COST = saved[1];
    NCharacter::LEVY_MAINTENANCE_FACTOR = saved[2];
}

// A household counted ahead of the monthly step holds while its court's count of changes stays: every
// move that changes a ruler's household count must change that count too.
TEST_F(CourtPlacementTest, EveryMoveThatChangesAHouseholdIsCountedAsACourtChange) {
    CCharacter* first = Ruler(1, 1);
    CCharacter* second = Ruler(2, 2);
    CCharacter* courtier = Member(10, first, "1570.1.1");
    Member(11, first, "1570.1.1");
    const std::vector<CCharacter*> rulers = {first, second};
    const std::vector<std::pair<const char*, std::function<void()>>> moves = {
        {"a stay abroad", [&] { courtier->SetHost(second); }},
        {"the return", [&] { courtier->SetHost(first); }},
        {"another employer", [&] { courtier->SetEmployer(second); }},
        {"moving to him", [&] { courtier->SetHost(second); }},
        {"leaving the list", [&] { second->GetDemesne().RemoveCourtier(courtier); }},
        {"joining it again", [&] { second->GetDemesne().AddCourtier(courtier); }},
        {"death", [&] { courtier->Die(CCharacter::DEATH_NATURAL, CCharacter::DeathOptions(), "test"); }},
    };
    for (const auto& move : moves) {
        SCOPED_TRACE(move.first);
        std::vector<int32_t> counts;
        std::vector<uint32_t> changes;
        for (const CCharacter* ruler : rulers) {
            counts.push_back(CountHousehold(ruler));
            changes.push_back(ruler->GetDemesne().GetCourtChanges());
        }
        move.second();
        bool any = false;
        for (size_t r = 0; r < rulers.size(); ++r) {
            if (CountHousehold(rulers[r]) == counts[r]) continue;
            any = true;
            EXPECT_NE(rulers[r]->GetDemesne().GetCourtChanges(), changes[r]) << "ruler " << r;
        }
        EXPECT_TRUE(any) << "the move changes a household";
    }
}

// The household counted ahead of one month's step stands in the next month's while the court is the same,
// and a move between the two is counted: the step never weighs a household that has since changed.
TEST_F(CourtPlacementTest, AHouseholdCountedAheadStandsOnlyUntilTheCourtChanges) {
    CCharacter* first = Ruler(1, 1);
    CCharacter* second = Ruler(2, 2);
    CCharacter* courtier = Member(10, first, "1570.1.1");
    Member(11, first, "1570.1.1");
    // His monthly step is left undone, so that a count ahead is due on any day.
    first->SetMonthlyStepDone(false);
    const auto countAhead = [&](const char* date) {
        first->CountHouseholdAhead(
            CDayContext(CDate(date), true, 2, std::vector<int32_t>(DAILY_DRAW_COUNT, 0)));
        return first->GetMonthlyHousehold();
    };
    const int32_t full = CountHousehold(first);
    EXPECT_EQ(countAhead("1600.1.1"), full);
    EXPECT_EQ(countAhead("1600.2.1"), full);
    courtier->SetHost(second);
    EXPECT_EQ(first->GetMonthlyHousehold(), full - 1) << "a move after the count, before the next";
    EXPECT_EQ(countAhead("1600.3.1"), full - 1);
    courtier->SetHost(first);
    EXPECT_EQ(countAhead("1600.4.1"), full);
}

}  // namespace
