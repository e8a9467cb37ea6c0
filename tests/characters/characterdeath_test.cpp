// Tests of a character's death: what it detaches, the human player's heir or elimination, the sound, the
// court office and the retinue that pass on.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/core/soundsystem.h"
#include "brennagardlib/session/chronicle.h"
#include "source/application/playerinfo.h"
#include "source/characters/charactermanager.h"
#include "source/characters/opinionmodifierentrylist.h"
#include "source/military/army.h"
#include "source/military/subunit.h"
#include "source/military/unit.h"
#include "source/titles/jobtitle.h"
#include "tests/characters/demesneworld.h"

namespace {

// Counts the sound effects played; "character_death" counts as playing once played when asked to.
class CRecordingSoundSystem : public CSoundSystem {
public:
    void PlayEffect(const std::string& name) override { m_played.push_back(name); }
    // Only the name played last counts as playing, and only while m_busy is set. The empty test
    // comes first because back() on an empty vector is undefined.
    bool IsEffectPlaying(const std::string& name) const override {
        return m_busy && !m_played.empty() && m_played.back() == name;
    }
    std::vector<std::string> m_played;
    bool m_busy = false;
};

// Each test starts with a lord who holds one county and with the recording sound system installed.
// The tests build courtiers and rivals around him, call Die and compare the lists, links and log
// entries left behind.
class CharacterDeathTest : public demesnetest::DemesneWorldTest {
protected:
    void SetUp() override {
        DemesneWorldTest::SetUp();
        // The fixture hands the object to CSoundSystem and keeps the pointer only to read m_played
        // and set m_busy. It does not delete the object itself.
        m_sound = new CRecordingSoundSystem;
        CSoundSystem::SetInstance(m_sound);
        m_lord = Person(1, "1550.1.1", nullptr);
        m_county = Title("c_one", 2, 1);
        Give(m_county, m_lord);
        m_lord->SetPlayable(true);
    }
    void TearDown() override {
        // The recorder is replaced before the world is taken down, so m_sound must not be used
        // after this line.
        CSoundSystem::SetInstance(new CSilentSoundSystem);
        DemesneWorldTest::TearDown();
    }
    // A landless character serving the employer at the host's court (the employer's when null).
    CCharacter* Courtier(uint32_t id, CCharacter* employer, CCharacter* host = nullptr, bool female = false) {
        CCharacter* character = Person(id, "1580.1.1", nullptr, female);
        character->SetEmployer(employer);
        // The host is set to the employer first and moved afterwards, so a courtier with another
        // host leaves the employer's court for the other one. That path puts him among the
        // employer's people abroad, which a test below asserts before it relies on it.
        character->SetHost(employer);
        if (host) character->SetHost(host);
        return character;
    }
    bool IsDead(const CCharacter* character) const {
        const std::vector<CCharacter*>& dead = m_state->GetCharacterManager().GetDeadCharacters();
        return std::find(dead.begin(), dead.end(), character) != dead.end();
    }

    CRecordingSoundSystem* m_sound = nullptr;
    CCharacter* m_lord = nullptr;
    CLandedTitle* m_county = nullptr;
};

TEST_F(CharacterDeathTest, DyingDetachesHimFromCourtsFamilyOpinionsAndLevies) {
    CCharacter* wife = Courtier(2, m_lord, nullptr, true);
    CCharacter* husband = Courtier(3, m_lord);
    // A marriage is two one-sided links here, so both calls are needed for each to know the other
    // as spouse.
    wife->AddSpouse(husband);
    husband->AddSpouse(wife);
    CCharacter* other = Person(4, "1550.1.1", nullptr);
    Give(Title("c_two", 2, 2), other);
    // A guest at another court, betrothed, held in opinion and raiser of a levy.
    wife->SetHost(other);
    CCharacter* suitor = Courtier(5, other);
    wife->SetBetrothal(suitor);
    // The modifier is defined before the two entries below refer to it by its key.
    GetOpinionModifierDatabase()->ReadOpinionModifiersFile(*TextParser("grudge = { opinion = -10 }\n"));
    other->AddOpinionModifier(wife, "grudge");
    wife->AddOpinionModifier(other, "grudge");
    // Without this guard the checks for empty lists after the death could pass although no entry
    // had ever been added.
    ASSERT_FALSE(other->GetOpinionModifiers().empty());
    // The control starts a year before the death, so the controller date expected below, 1600.1.1,
    // can only be the day the castle was handed back.
    m_provinces[3]->GetCastle().SetController(wife, CDate("1599.1.1"));
    wife->SetWealth(CFixedPoint(40));
    // The husband's modifiers are brought up to date before the death, so that the dirty mark
    // expected afterwards comes from losing his wife and not from the marriage set up above.
    husband->RecalculateModifiers();

    wife->Die(CCharacter::DEATH_NATURAL, CCharacter::DEATH_INHERIT, "test");

    EXPECT_TRUE(IsDead(wife));
    EXPECT_EQ(wife->GetDeathDate(), CDate("1600.1.1"));
    EXPECT_FALSE(other->GetDemesne().GetCourtiers().Contains(wife));
    EXPECT_FALSE(m_lord->GetDemesne().GetCourtiers().Contains(wife));
    EXPECT_FALSE(m_lord->GetDemesne().GetAbroad().Contains(wife));
    // The link to the host falls back from the guest court to her employer, yet his court list no
    // longer holds her. After a death the link and the list are therefore not expected to agree.
    EXPECT_EQ(wife->GetHost(), m_lord);
    EXPECT_FALSE(suitor->GetBetrothed()->IsValid());
    EXPECT_TRUE(other->GetOpinionModifiers().empty());
    EXPECT_TRUE(wife->GetOpinionModifiers().empty());
    EXPECT_EQ(m_provinces[3]->GetCastle().GetControllerCharacter(), nullptr);
    EXPECT_EQ(m_provinces[3]->GetCastle().GetControllerDate(), CDate("1600.1.1"));
    // No heir took the money: it is gone.
    EXPECT_EQ(wife->GetWealth(), CFixedPoint());
    EXPECT_TRUE(husband->AreModifiersDirty());
    EXPECT_TRUE(m_lord->GetDemesne().AreTitlesDirty());
    EXPECT_TRUE(Logged("Death of"));

    // Dying again detaches him again but keeps his death date and his place among the dead, and is no
    // second death of the year's chronicle.
    CChronicle chronicle;
    // The chronicle is installed only now, so its count covers the second call to Die alone. It
    // lives on the stack and is taken out again right after that call.
    SetChronicle(&chronicle);
    // The date moves on a year so that a death date written a second time would show as 1601.1.1.
    m_state->SetDate(CDate("1601.1.1"));
    wife->Die(CCharacter::DEATH_NATURAL, CCharacter::DEATH_INHERIT, "test");
    SetChronicle(nullptr);
    EXPECT_EQ(wife->GetDeathDate(), CDate("1600.1.1"));
    EXPECT_EQ(m_state->GetCharacterManager().GetDeadCharacters().size(), 1u);
    EXPECT_EQ(chronicle.Get(CChronicle::DEATHS), 0);
}

TEST_F(CharacterDeathTest, ARulersCourtAndEmployeesAbroadAreSentHome) {
    CCharacter* other = Person(4, "1550.1.1", nullptr);
    Give(Title("c_two", 2, 2), other);
    // The envoy is employed by the lord but lives at the other ruler's court; the guest below is
    // the reverse. One death thus covers both the lord's people abroad and strangers at his court.
    CCharacter* envoy = Courtier(2, m_lord, other);
    ASSERT_TRUE(m_lord->GetDemesne().GetAbroad().Contains(envoy));
    CCharacter* guest = Courtier(3, other, m_lord);

    m_lord->Die(CCharacter::DEATH_NATURAL, CCharacter::DeathOptions(), "test");

    // The envoy is sent back to his employer's court even though the employer is the one who died.
    EXPECT_EQ(envoy->GetHost(), m_lord);
    EXPECT_FALSE(other->GetDemesne().GetCourtiers().Contains(envoy));
    // A guest who is no hostage is not sent anywhere; the dead man's court lists are emptied.
    EXPECT_EQ(guest->GetHost(), m_lord);
    // Both envoy and guest still name the dead lord as host, but his own list of courtiers is
    // empty.
    EXPECT_TRUE(m_lord->GetDemesne().GetCourtiers().IsEmpty());
}

TEST_F(CharacterDeathTest, TheSoundAndMessageReachOnlyTheHostOrEmployersPlayer) {
    CCharacter* courtier = Courtier(2, m_lord);
    CCharacter* stranger = Person(3, "1550.1.1", nullptr);
    Give(Title("c_two", 2, 2), stranger);
    struct Case {
        CCharacter* player;
        bool notify;
        bool heard;
    };
    // Neighbouring cases differ in one point: first a player who is neither host nor employer,
    // with the notice asked for; then the right player without it; then the right player with it,
    // the only one who hears and reads of the death.
    const Case cases[] = {{stranger, true, false}, {m_lord, false, false}, {m_lord, true, true}};
    uint32_t id = 10;
    for (const Case& c : cases) {
        m_sound->m_played.clear();
        m_log.clear();
        // Every case needs a fresh victim, numbered 11, 12 and 13. The courtier made at the top is
        // kept for the last part of the test.
        CCharacter* dying = Courtier(++id, m_lord);
        // The local player is set before the death, because Die has to find out whether he is the
        // one to be told.
        m_state->SetController(CObjectRef(c.player), CONTROLLER_LOCAL_PLAYER);
        dying->Die(CCharacter::DEATH_NATURAL,
                   CCharacter::DeathOptions().With(CCharacter::DEATH_NOTIFY, c.notify), "test");
        EXPECT_EQ(m_sound->m_played.size(), c.heard ? 1u : 0u) << id;
        EXPECT_EQ(Logged("CHAR_DEATH"), c.heard) << id;
    }
    // A sound already playing is not started again.
    m_sound->m_busy = true;
    // With m_busy set, this preset entry makes IsEffectPlaying answer true for the death sound.
    // The lord is still the local player from the last case and the notice is asked for, so only
    // the playing sound holds back a second entry, and the size stays 1.
    m_sound->m_played = {"character_death"};
    courtier->Die(CCharacter::DEATH_NATURAL, CCharacter::DEATH_NOTIFY, "test");
    EXPECT_EQ(m_sound->m_played.size(), 1u);
}

TEST_F(CharacterDeathTest, AHumanPlayerGoesOnWithTheCachedHeirUnlessDishonoured) {
    struct Case {
        CCharacter::EDeathReason reason;
        bool withHeir;
        bool continues;
    };
    // The second case has a cached heir and still ends the game, because of the reason of death.
    // The third ruler also has a son, but he was never set as heir, so being a child of the dead
    // man is not enough to go on.
    const Case cases[] = {{CCharacter::DEATH_NATURAL, true, true},
                          {CCharacter::DEATH_DISHONORED, true, false},
                          {CCharacter::DEATH_SEPPUKU, false, false}};
    uint32_t id = 10;
    // The screen's succession handler: who died, who goes on and the titles the dead man held.
    std::vector<std::pair<CCharacter*, CCharacter*>> shown;
    std::vector<size_t> titleCounts;
    // The handler captures the local vectors by reference, so it may only be installed while they
    // exist.
    SetPlayerSuccessionHandler(
        [&](CCharacter* dead, const std::vector<CLandedTitle*>& titles, CCharacter* heir, int32_t) {
            shown.emplace_back(dead, heir);
            titleCounts.push_back(titles.size());
        });
    for (const Case& c : cases) {
        m_log.clear();
        shown.clear();
        CCharacter* ruler = Person(++id, "1550.1.1", nullptr);
        ruler->SetPlayable(true);
        CCharacter* son = Person(++id, "1580.1.1", ruler);
        // Only this call makes the son the cached heir; creating him with the ruler as father does
        // not stand in for it.
        if (c.withHeir) ruler->SetHeir(son);
        m_state->SetController(CObjectRef(ruler), CONTROLLER_LOCAL_PLAYER);

        ruler->Die(c.reason, CCharacter::DeathOptions(), "test");

        // The dead ruler loses his human status and passes to the AI in every case, whether or not
        // the player goes on with the son.
        EXPECT_FALSE(ruler->IsHuman()) << id;
        EXPECT_TRUE(m_state->IsAIControlled(ruler)) << id;
        EXPECT_TRUE(Logged("RPC: Removing human status")) << id;
        EXPECT_EQ(m_state->GetPlayerCharacter() == son, c.continues) << id;
        EXPECT_EQ(son->IsHuman(), c.continues) << id;
        // The size is asserted before shown[0] is read below. When the game ends for the player,
        // the succession handler must not be called at all.
        ASSERT_EQ(shown.size(), c.continues ? 1u : 0u) << id;
        if (c.continues) {
            EXPECT_EQ(shown[0], std::make_pair(ruler, son)) << id;
        }
        EXPECT_EQ(Logged("End screen"), !c.continues) << id;
    }
    // The handler refers to this test's local vectors, so it is removed before they go out of
    // scope.
    SetPlayerSuccessionHandler(nullptr);
}

TEST_F(CharacterDeathTest, AnotherMachinesEliminatedPlayerGetsAChatLine) {
    CCharacter* ruler = Person(2, "1550.1.1", nullptr);
    CPlayerInfo remote("Hiro", 5);
    // The player record is tied to the ruler, so that his death can be traced to the name that the
    // chat line must contain.
    remote.SetCharacter(ruler);
    m_state->AddPlayer(remote);
    m_state->SetController(CObjectRef(ruler), CONTROLLER_REMOTE_PLAYER);

    ruler->Die(CCharacter::DEATH_NATURAL, CCharacter::DeathOptions(), "test");

    EXPECT_TRUE(Logged("chat ---"));
    EXPECT_TRUE(Logged("Hiro"));
    // The end screen belongs to the machine whose own player is out; here the ruler is played from
    // another one.
    EXPECT_FALSE(Logged("End screen"));
}

TEST_F(CharacterDeathTest, InheritedHonourFollowsTheReasonsShare) {
    // A raw value that is no multiple of 1000 makes the rounding visible. With a share of raw 500,
    // for example, 7777 * 500 / 1000 gives 3888, the half being cut off.
    const CFixedPoint honor = CFixedPoint::FromRaw(7777);
    struct Case {
        // The reason is a plain integer rather than the enum, so that the table can also hold 9, a
        // number outside the reasons, which must pass on nothing.
        int32_t reason;
        CFixedPoint share;
    };
    const Case cases[] = {{CCharacter::DEATH_DISHONORED, CFixedPoint()},
                          {CCharacter::DEATH_NATURAL, NDefines::NCharacter::NORMAL_DEATH_HONOR_FACTION},
                          {CCharacter::DEATH_SEPPUKU, NDefines::NCharacter::SEPPUKU_DEATH_HONOR_FACTION},
                          {CCharacter::DEATH_IN_BATTLE, NDefines::NCharacter::BATTLE_DEATH_HONOR_FACTION},
                          {CCharacter::DEATH_MONASTERY, NDefines::NCharacter::NORMAL_DEATH_HONOR_FACTION},
                          {9, CFixedPoint()}};
    for (const Case& c : cases) {
        // The product of two raw values carries the scale of 1000 twice, so one division brings it
        // back. The 64-bit operand keeps the product from overflowing before that.
        const int64_t expected = int64_t{7777} * c.share.GetRaw() / 1000;
        EXPECT_EQ(GetInheritedHonor(honor, c.reason).GetRaw(), expected) << c.reason;
    }
    // Negative honour is inherited too, and integer division cuts towards zero: with a share of
    // raw 500, -999 would become -499 and not -500.
    EXPECT_EQ(GetInheritedHonor(CFixedPoint::FromRaw(-999), CCharacter::DEATH_IN_BATTLE).GetRaw(),
              -999 * NDefines::NCharacter::BATTLE_DEATH_HONOR_FACTION.GetRaw() / 1000);
    // A retreat to a monastery has a key of its own (the succession text names the reason); a number
    // outside the reasons has none.
    EXPECT_STREQ(GetDeathReasonKey(CCharacter::DEATH_MONASTERY), "MONASTERY_DEATH");
    EXPECT_FALSE(GetDeathReasonText(CCharacter::DEATH_MONASTERY).empty());
    EXPECT_EQ(GetDeathReasonKey(9), nullptr);
    EXPECT_TRUE(GetDeathReasonText(9).empty());
    EXPECT_FALSE(GetDeathReasonText(CCharacter::DEATH_SEPPUKU).empty());
}

class OfficeTest : public CharacterDeathTest {
protected:
    void SetUp() override {
        CharacterDeathTest::SetUp();
        // The office is defined here from a text of one entry, after the base set-up has built the
        // world and the lord who will employ its holder.
        GetTitleDatabase()->ReadJobTitles(*TextParser("job_marshal = { attribute = martial }\n"));
        m_marshal = GetTitleDatabase()->GetJobTitle("job_marshal");
    }
    CCharacter* OfficeHolder(uint32_t id, const char* born) {
        CCharacter* holder = Person(id, born, nullptr);
        holder->SetEmployer(m_lord);
        holder->SetHost(m_lord);
        holder->SetJobTitle(m_marshal);
        // The age is brought in line with the birth date, since the age of a successor is reckoned
        // from that of the holder.
        holder->UpdateAge();
        return holder;
    }
    CJobTitle* m_marshal = nullptr;
};

TEST_F(OfficeTest, AnOldWidowerLeavesTheOfficeToANewSonOfAge) {
    // Aged 80: at most the adult age + 1 + 9 + 29 years are taken off, so a son of age always comes.
    CCharacter* marshal = OfficeHolder(2, "1520.1.1");
    // The count is taken after the marshal is created, so one death and one birth must leave it
    // unchanged.
    const int32_t living = m_state->GetCharacterManager().GetLivingCount();

    marshal->Die(CCharacter::DEATH_NATURAL, CCharacter::DEATH_INHERIT, "test");

    EXPECT_FALSE(marshal->GetJobTitle()->IsValid());
    ASSERT_EQ(m_state->GetCharacterManager().GetLivingCount(), living);  // one died, one was born
    // This must hold before the next line reads the head of the list, which an empty list would
    // not have.
    ASSERT_EQ(marshal->GetChildren().GetCount(), 1);
    CCharacter* son = marshal->GetChildren().GetHead()->GetValue();
    EXPECT_EQ(son->GetFather(), marshal);
    EXPECT_FALSE(son->IsFemale());
    EXPECT_EQ(son->GetEmployer(), m_lord);
    EXPECT_EQ(son->GetJobTitle(), m_marshal);
    EXPECT_TRUE(m_lord->GetDemesne().GetCouncillors().Contains(son));
    EXPECT_FALSE(m_lord->GetDemesne().GetCouncillors().Contains(marshal));
    // The bounds are the father's 80 years less the adult age and 1, and less at most another 9 +
    // 29. With an adult age of 15, for example, the son would be between 26 and 64.
    EXPECT_GE(son->GetAge(), 80 - CCharacter::GetAdultAge() - 1 - 9 - 29);
    EXPECT_LE(son->GetAge(), 80 - CCharacter::GetAdultAge() - 1);
    // Martial is the attribute named by the office in the set-up, and the new holder must have at
    // least 2 in it.
    EXPECT_GE(son->GetAttributes().GetBase(CAttributes::MARTIAL), 2);
}

TEST_F(OfficeTest, NoSonTakesTheOfficeWhenTooYoungMarriedOrServingNoRuler) {
    CCharacter* young = OfficeHolder(2, "1575.1.1");  // 25: at most 9 years left, under age
    CCharacter* married = OfficeHolder(3, "1520.1.1");
    // The wife outlives the marshal, so he does not die a widower. He is as old as the marshal of
    // the test above, which leaves the marriage as the reason why no son appears.
    CCharacter* wife = Courtier(4, m_lord, nullptr, true);
    married->AddSpouse(wife);
    wife->AddSpouse(married);
    for (CCharacter* holder : {young, married}) {
        holder->Die(CCharacter::DEATH_NATURAL, CCharacter::DEATH_INHERIT, "test");
        EXPECT_FALSE(holder->GetJobTitle()->IsValid()) << holder->GetId().GetId();
        EXPECT_TRUE(holder->GetChildren().IsEmpty()) << holder->GetId().GetId();
    }
    EXPECT_TRUE(m_lord->GetDemesne().GetCouncillors().IsEmpty());
}

class RetinueTest : public CharacterDeathTest {
protected:
    // The lord's adult son at his court.
    CCharacter* Son() {
        // Courtier creates him without a father, so the link is made from both sides here. Born in
        // 1580, he is 20 at the world's date of 1600 and old enough to lead.
        CCharacter* son = Courtier(2, m_lord);
        son->SetFather(m_lord);
        m_lord->AddChild(son);
        son->UpdateAge();
        return son;
    }
    // An army of the owner with two retinue regiments.
    std::vector<CSubUnit*> Retinue(CCharacter* owner, std::unique_ptr<CUnit>& unit) {
        // The army is handed back through the caller's unique_ptr and must outlive the use of the
        // regiments, which are returned as plain pointers in the order they were added.
        unit = std::make_unique<CArmy>();
        // The unit borrows the number of its owner, so the armies of father and son in one test
        // get different ids.
        unit->SetId(CId(ID_TYPE_UNIT, static_cast<uint32_t>(owner->GetId().GetId())));
        std::vector<CSubUnit*> regiments;
        for (int i = 0; i < 2; ++i) {
            CSubUnit* regiment = new CSubUnit();
            regiment->SetOwner(owner);
            unit->AddSubUnit(regiment);
            owner->AddHeldRegiment(regiment);
            regiments.push_back(regiment);
        }
        return regiments;
    }
};

TEST_F(RetinueTest, AnHeirWhoCanLeadTakesTheRetinueAndTheArmies) {
    CCharacter* son = Son();
    std::unique_ptr<CUnit> army;
    const std::vector<CSubUnit*> regiments = Retinue(m_lord, army);
    // Only this test lists the army in the lord's demesne, because it also checks that the army
    // itself moves to the heir's.
    m_lord->GetDemesne().AddUnit(army.get());

    TransferRetinue(m_lord, son);

    EXPECT_TRUE(m_lord->GetHeldRegiments().empty());
    // The vectors are compared whole, so the heir must receive the same regiments in the same
    // order.
    EXPECT_EQ(son->GetHeldRegiments(), regiments);
    // The heir lists them as his own and is recorded as their holder: a load lists them by that record.
    EXPECT_EQ(son->GetOwnedRegiments(), regiments);
    for (CSubUnit* regiment : regiments) {
        EXPECT_EQ(regiment->GetOwner(), son);
        EXPECT_EQ(regiment->GetHolder(), son);
    }
    EXPECT_EQ(army->GetOwner(), son);
    EXPECT_TRUE(son->GetDemesne().GetUnits().Contains(army.get()));
    EXPECT_EQ(son->GetUnit(), army.get());
    // The army is destroyed with the local unique_ptr at the end of this test, while the son lives
    // on until the fixture is taken down. It is taken off his list first, so that no dangling
    // pointer stays there.
    son->GetDemesne().RemoveUnit(army.get());
}

TEST_F(RetinueTest, AnHeirWithARetinueOfHisOwnGetsANewCaptain) {
    CCharacter* son = Son();
    std::unique_ptr<CUnit> ownArmy;
    std::unique_ptr<CUnit> army;
    // This retinue is the only difference in the heir's position from the test above: he already
    // leads regiments, so his father's must go to somebody else.
    Retinue(son, ownArmy);
    const std::vector<CSubUnit*> regiments = Retinue(m_lord, army);
    const int32_t living = m_state->GetCharacterManager().GetLivingCount();

    TransferRetinue(m_lord, son);

    // The last living character is taken for the captain below, which is right only if exactly one
    // has been added.
    ASSERT_EQ(m_state->GetCharacterManager().GetLivingCount(), living + 1);
    CCharacter* captain = m_state->GetCharacterManager().GetLivingCharacters().back();
    EXPECT_EQ(captain->GetEmployer(), son);
    EXPECT_EQ(captain->GetHost(), son);
    EXPECT_EQ(captain->GetDynasty(), son->GetDynasty());
    // The captain's age follows from the heir's and lies between 25 and 39. A son of 20 gives 20 %
    // 15 + 25 = 30.
    EXPECT_EQ(captain->GetAge(), son->GetAge() % 15 + 25);
    EXPECT_EQ(captain->GetHeldRegiments(), regiments);
    for (CSubUnit* regiment : regiments) EXPECT_EQ(regiment->GetHolder(), captain);
    // The heir keeps his own two regiments and gains none of his father's.
    EXPECT_EQ(son->GetHeldRegiments().size(), 2u);
    EXPECT_TRUE(m_lord->GetHeldRegiments().empty());
}

}  // namespace

namespace {

// The castles of the dead man are found by their controller whoever owns their provinces by then, and
// only his: a castle another controls keeps its controller, and once no castle has one, a death finds
// nothing to hand back.
TEST_F(CharacterDeathTest, TheCastlesHeControlledGoBackWhoeverOwnsTheirProvinces) {
    CCharacter* captain = Courtier(2, m_lord);
    CCharacter* rival = Person(3, "1550.1.1", nullptr);
    CLandedTitle* second = Title("c_two", 2, 2);
    Give(second, m_lord);
    // The captain holds two castles and the rival one, each with a different date before the
    // death, so a castle that is wrongly reset or left alone can be told apart.
    m_provinces[1]->GetCastle().SetController(captain, CDate("1599.1.1"));
    m_provinces[2]->GetCastle().SetController(captain, CDate("1599.2.1"));
    m_provinces[3]->GetCastle().SetController(rival, CDate("1599.3.1"));
    // The second province changes hands after he took its castle.
    m_lord->GetDemesne().RemoveTitle(second);
    // The first province now stays with the lord and the second belongs to the rival, so a search
    // through the provinces of the captain's employer alone would miss the second castle.
    Give(second, rival);
    ASSERT_TRUE(CSettlement::IsAnyControlled());

    captain->Die(CCharacter::DEATH_NATURAL, CCharacter::DEATH_INHERIT, "test");
    for (int32_t id : {1, 2}) {
        EXPECT_EQ(m_provinces[id]->GetCastle().GetControllerCharacter(), nullptr) << id;
        EXPECT_EQ(m_provinces[id]->GetCastle().GetControllerDate(), CDate("1600.1.1")) << id;
    }
    EXPECT_EQ(m_provinces[3]->GetCastle().GetControllerCharacter(), rival);
    // The rival's castle still has a controller, so the answer for all settlements together must
    // stay true after the captain's death.
    EXPECT_TRUE(CSettlement::IsAnyControlled());

    rival->Die(CCharacter::DEATH_NATURAL, CCharacter::DEATH_INHERIT, "test");
    EXPECT_EQ(m_provinces[3]->GetCastle().GetControllerCharacter(), nullptr);
    // The third castle was the last one under control. The answer turns false only if each castle
    // handed back has been taken off the reckoning.
    EXPECT_FALSE(CSettlement::IsAnyControlled());
}

}  // namespace
