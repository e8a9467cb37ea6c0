// Tests of the move of a character to another court: family, money, office, court lists, the arrival line.
#include <gtest/gtest.h>

#include "source/characters/charactermanager.h"
#include "source/titles/jobtitle.h"
#include "tests/characters/demesneworld.h"

namespace {

// Every test starts with two playable landed rulers: m_old, whose court is left, and m_new, whose
// court is entered. They take ids 1 and 2, so the other people of a test are numbered from 3 up.
class MoveToCourtTest : public demesnetest::DemesneWorldTest {
protected:
    // The base class runs first because the rulers are made in its world. Both titles are read
    // here because the tests look them up by key.
    void SetUp() override {
        DemesneWorldTest::SetUp();
        GetTitleDatabase()->ReadJobTitles(*TextParser("job_marshal = { attribute = martial }\n"));
        GetTitleDatabase()->ReadMinorTitles(*TextParser("title_hatamoto = { }\n"));
        m_old = Ruler(1, 1);
        m_new = Ruler(2, 2);
    }
    // The title key is built from the id, so Ruler(9, 3) holds c_9; two rulers in one test need
    // different ids and provinces.
    CCharacter* Ruler(uint32_t id, int32_t province) {
        CCharacter* ruler = Person(id, "1550.1.1", nullptr);
        Give(Title("c_" + std::to_string(id), 2, province), ruler);
        ruler->SetPlayable(true);
        return ruler;
    }
    CCharacterManager& Manager() { return m_state->GetCharacterManager(); }

    CCharacter* m_old = nullptr;
    CCharacter* m_new = nullptr;
};

TEST_F(MoveToCourtTest, AManTakesHisWivesAndMinorChildrenButAWomanNeverHerHusband) {
    CCharacter* husband = Member(3, m_old, "1570.1.1");
    CCharacter* wife = Member(4, m_old, "1575.1.1", true);
    CCharacter* elsewhere = Member(5, m_new, "1576.1.1", true);  // a wife serving another employer
    Wed(husband, wife);
    Wed(husband, elsewhere);
    CCharacter* minor = Member(6, m_new, "1595.1.1", false, husband);
    CCharacter* adult = Member(7, m_new, "1580.1.1", false, husband);
    CCharacter* minorAtOldCourt = Member(8, m_old, "1595.1.1", true, husband);
    // Both sons serve m_new but live at the old court, so only their age separates them: born in
    // 1595 and 1580, they fall on either side of the age limit.
    minor->SetHost(m_old);
    adult->SetHost(m_old);

    Manager().MoveToCourt(husband, m_new, m_new, COURT_MOVE_WITH_FAMILY);

    EXPECT_EQ(husband->GetEmployer(), m_new);
    EXPECT_EQ(wife->GetEmployer(), m_new);
    EXPECT_EQ(wife->GetHost(), m_new);
    // A move has to change both sides of the link: the employer stored with the character and the
    // courtier lists of the two rulers.
    EXPECT_TRUE(m_new->GetDemesne().GetCourtiers().Contains(wife));
    EXPECT_FALSE(m_old->GetDemesne().GetCourtiers().Contains(wife));
    EXPECT_FALSE(m_old->GetDemesne().GetCourtiers().Contains(husband));
    // Only the minor child who already serves the new employer comes along (and stays there once).
    EXPECT_EQ(minorAtOldCourt->GetEmployer(), m_old);
    EXPECT_EQ(minor->GetHost(), m_new);
    EXPECT_EQ(adult->GetHost(), m_old);

    // The other way round: the wife moves, the husband stays.
    CCharacter* third = Ruler(9, 3);
    // The flag that brought the wife along is given again, so her husband staying behind is due to
    // the rule and not to a missing option.
    Manager().MoveToCourt(wife, third, third, COURT_MOVE_WITH_FAMILY);
    EXPECT_EQ(wife->GetEmployer(), third);
    EXPECT_EQ(husband->GetEmployer(), m_new);
}

TEST_F(MoveToCourtTest, AWidowTakesOnlyTheChildrenWhoseFatherIsDead) {
    CCharacter* widow = Member(3, m_old, "1575.1.1", true);
    CCharacter* deadHusband = Member(4, m_old, "1560.1.1");
    // No marriage is set up in this test; what separates the two children is the death date of the
    // father each was created with.
    deadHusband->SetDeathDate(CDate("1599.1.1"));
    CCharacter* livingFather = Member(5, m_old, "1560.1.1");
    CCharacter* orphan = Member(6, m_new, "1595.1.1", false, deadHusband);
    CCharacter* fathered = Member(7, m_new, "1596.1.1", false, livingFather);
    // Member was given only the father, so the mother's side has to be linked by hand for the
    // children to count as hers.
    widow->AddChild(orphan);
    widow->AddChild(fathered);
    orphan->SetHost(m_old);
    fathered->SetHost(m_old);

    Manager().MoveToCourt(widow, m_new, m_new, COURT_MOVE_WITH_FAMILY);

    EXPECT_EQ(orphan->GetHost(), m_new);
    EXPECT_EQ(fathered->GetHost(), m_old);
}

TEST_F(MoveToCourtTest, OfficeMinorTitlesAndMoneyLeaveWithHim) {
    CCharacter* marshal = Member(3, m_old, "1570.1.1");
    marshal->SetJobTitle(GetTitleDatabase()->GetJobTitle("job_marshal"));
    marshal->AddMinorTitle(GetTitleDatabase()->GetMinorTitle("title_hatamoto"));
    marshal->SetWealth(CFixedPoint(30));
    // The receiver starts with 5, so the expected 35 shows that the 30 are added to his money and
    // do not replace it.
    m_new->SetWealth(CFixedPoint(5));

    Manager().MoveToCourt(marshal, m_new, m_new, COURT_MOVE_GIVE_WEALTH);

    EXPECT_FALSE(marshal->GetJobTitle()->IsValid());
    EXPECT_FALSE(m_old->GetDemesne().GetCouncillors().Contains(marshal));
    EXPECT_TRUE(marshal->GetMinorTitles().empty());
    EXPECT_EQ(marshal->GetWealth(), CFixedPoint());
    EXPECT_EQ(m_new->GetWealth(), CFixedPoint(35));
    EXPECT_EQ(marshal->GetClan(), m_new->FindClan());
}

TEST_F(MoveToCourtTest, AnInvalidEmployerChangesNothingAndHimselfKeepsHisLand) {
    CCharacter* courtier = Member(3, m_old, "1570.1.1");
    courtier->SetWealth(CFixedPoint(30));
    courtier->SetJobTitle(GetTitleDatabase()->GetJobTitle("job_marshal"));
    // With a valid receiver and nearly everything asked for, unchanged money, office and employer
    // show that the invalid employer stops the move before its first step.
    Manager().MoveToCourt(courtier, GetNullCharacter(), m_new,
                          COURT_MOVE_GIVE_WEALTH | COURT_MOVE_TITLES_TO_RECEIVER | COURT_MOVE_WITH_FAMILY);
    EXPECT_EQ(courtier->GetEmployer(), m_old);
    EXPECT_EQ(courtier->GetWealth(), CFixedPoint(30));
    EXPECT_TRUE(courtier->GetJobTitle()->IsValid());

    // Moved to himself, a ruler keeps his county but loses his office.
    m_old->SetJobTitle(GetTitleDatabase()->GetJobTitle("job_marshal"));
    Manager().MoveToCourt(m_old, m_old, m_old, COURT_MOVE_TITLES_TO_RECEIVER);
    EXPECT_TRUE(m_old->HoldsTitles());
    EXPECT_FALSE(m_old->GetJobTitle()->IsValid());
    EXPECT_EQ(m_old->GetEmployer(), m_old);
    // A ruler is his own employer but does not stand among his own courtiers, and a move to
    // himself must not put him there.
    EXPECT_FALSE(m_old->GetDemesne().GetCourtiers().Contains(m_old));
}

TEST_F(MoveToCourtTest, AGuestTakenIntoServiceWhereHeLivesStaysInTheCourtOnce) {
    CCharacter* guest = Member(3, m_old, "1570.1.1");
    guest->SetHost(m_new);
    // The case depends on this start: a guest of m_new who is still listed as abroad by m_old.
    ASSERT_TRUE(m_old->GetDemesne().GetAbroad().Contains(guest));

    Manager().MoveToCourt(guest, m_new, m_new, CourtMoveOptions());

    int32_t count = 0;
    // Contains would also be true for a double entry, so the entries are counted; each match adds
    // one.
    for (CCharacter* courtier : m_new->GetDemesne().GetCourtiers()) count += courtier == guest;
    EXPECT_EQ(count, 1);
    EXPECT_EQ(guest->GetEmployer(), m_new);
    // Mended: the employer he left does not keep him abroad.
    EXPECT_FALSE(m_old->GetDemesne().GetAbroad().Contains(guest));
}

TEST_F(MoveToCourtTest, TheArrivalLineIsOnlyForTheLocalPlayersCourtAndTheLiving) {
    CCharacter* living = Member(3, m_old, "1570.1.1");
    CCharacter* dead = Member(4, m_old, "1570.1.1");
    dead->SetDeathDate(CDate("1599.1.1"));
    CCharacter* other = Member(5, m_old, "1570.1.1");
    m_state->SetController(CObjectRef(m_new), CONTROLLER_LOCAL_PLAYER);

    struct Case {
        CCharacter* character;
        CCharacter* employer;
        bool logged;
    };
    // Each of the first two cases breaks one condition: a dead man entering the player's court,
    // and a living one entering another ruler's. The third meets both.
    const Case cases[] = {{dead, m_new, false}, {other, Ruler(6, 3), false}, {living, m_new, true}};
    for (const Case& c : cases) {
        // The log is emptied for each case, so a line from an earlier move cannot answer for a
        // later one.
        m_log.clear();
        Manager().MoveToCourt(c.character, c.employer, c.employer, CourtMoveOptions());
        EXPECT_EQ(Logged("CHARARRIVEUS"), c.logged) << c.character->GetId().GetId();
    }
}

}  // namespace
