// Tests of the regency and the message interest: who is chosen to govern for a lord who cannot, when the
// regency ends, and which characters concern the player.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/session/messagehandler.h"
#include "brennagardlib/session/messagevalue.h"
#include "source/characters/messageinterest.h"
#include "source/titles/dynastydatabase.h"
#include "source/titles/landedtitle.h"
#include "source/titles/minortitle.h"
#include "source/titles/titledatabase.h"
#include "source/titles/traitdatabase.h"
#include "source/world/worldcontext.h"
#include "tests/support/testworldservices.h"
#include "tests/support/worldfixture.h"

namespace {

class CharacterRegencyTest : public worldtest::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        GetTraitDatabase()->ReadTraitsFile(*TextParser("incapable = { incapacitating = yes }\n"));
        GetTitleDatabase()->ReadMinorTitles(*TextParser("title_regent = { regent = yes }\n"));
        m_lord = AddCharacter(1, "Kagemaru");
        AddClan("e_kurogane", m_lord);
        m_lord->SetEmployer(m_lord);
        m_lord->SetHost(m_lord);
        // A boy of six.
        m_lord->SetBirthDate(CDate("1594.1.1"));
        m_lord->UpdateAge();
    }

    // An adult courtier of the lord with the attributes.
    CCharacter* Courtier(uint32_t id, int32_t diplomacy, int32_t intrigue) {
        CCharacter* courtier = AddCharacter(id, "Courtier" + std::to_string(id));
        courtier->SetEmployer(m_lord);
        courtier->SetHost(m_lord);
        courtier->UpdateAge();
        courtier->SetAttribute(CAttributes::DIPLOMACY, diplomacy);
        courtier->SetAttribute(CAttributes::INTRIGUE, intrigue);
        courtier->SetAttribute(CAttributes::MARTIAL, 0);
        return courtier;
    }

    CCharacter* m_lord = nullptr;
};

TEST_F(CharacterRegencyTest, TheBestCourtierGovernsTheEarlierWinsATieAndTheRegencyEndsWhenHeIsOfAge) {
    Courtier(2, 3, 1);                         // 3 * 1 + 3 = 6
    CCharacter* second = Courtier(3, 0, 2);    // 6, later: loses the tie
    CCharacter* mother = Courtier(4, 1, 0);    // 1 + 100 as his mother
    CCharacter* outsider = Courtier(5, 9, 9);  // another's vassal staying at the court
    CCharacter* liege = AddCharacter(6, "Other");
    AddClan("e_other", liege);
    outsider->SetEmployer(liege);
    m_lord->SetMother(mother);
    ASSERT_NE(outsider->GetLiege(), m_lord);

    EXPECT_TRUE(m_lord->IsRegencyStepDue());
    EXPECT_TRUE(m_lord->UpdateRegency());
    EXPECT_EQ(m_lord->GetRegent(), mother);
    EXPECT_TRUE(mother->HasRegentTitle());
    EXPECT_TRUE(Logged("Regent appointed: "));

    // Without the mother the first of two equal scores wins.
    m_lord->UpdateRegency();
    m_lord->SetMother(GetNullCharacter());
    mother->SetDeathDate(CDate("1599.6.1"));
    EXPECT_TRUE(m_lord->UpdateRegency());
    EXPECT_EQ(m_lord->GetRegent()->GetId().GetId(), 2u);
    EXPECT_FALSE(mother->HasRegentTitle());
    EXPECT_FALSE(second->HasRegentTitle());

    // Of age, he governs himself: the regent steps down and keeps no regent title.
    CCharacter* regent = m_lord->GetRegent();
    m_lord->SetBirthDate(CDate("1580.1.1"));
    m_lord->UpdateAge();
    EXPECT_TRUE(m_lord->UpdateRegency());
    EXPECT_EQ(m_lord->GetRegent(), GetNullCharacter());
    EXPECT_FALSE(regent->HasRegentTitle());
    EXPECT_FALSE(m_lord->IsRegencyStepDue());
}

TEST_F(CharacterRegencyTest, ASpouseScoresByTheWardsSexAndAnAdultAwayFromCourtGetsARegent) {
    // An adult lord held at another court is not able to govern.
    m_lord->SetBirthDate(CDate("1570.1.1"));
    m_lord->UpdateAge();
    CCharacter* jailer = AddCharacter(6, "Jailer");
    m_lord->Imprison(jailer);
    EXPECT_FALSE(m_lord->IsAbleToGovern());
    const struct {
        bool femaleWard;
        int32_t rivalIntrigue;  // the spouse has 0: 100 or 500 for the marriage against the rival's 3 * x
        bool spouseWins;
    } cases[] = {{false, 33, true}, {false, 34, false}, {true, 166, true}, {true, 167, false}};
    uint32_t id = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rivalIntrigue);
        m_lord->SetFemale(c.femaleWard);
        Courtier(id++, 0, c.rivalIntrigue);
        CCharacter* spouse = Courtier(id++, 0, 0);
        m_lord->AddSpouse(spouse);
        spouse->AddSpouse(m_lord);
        m_lord->UpdateRegency();
        EXPECT_EQ(m_lord->GetRegent() == spouse, c.spouseWins);
        // Free and home again: the regency ends.
        m_lord->ReleaseFromPrison();
        EXPECT_TRUE(m_lord->UpdateRegency());
        EXPECT_EQ(m_lord->GetRegent(), GetNullCharacter());
        m_lord->Imprison(jailer);
        m_lord->RemoveSpouse(spouse);
        spouse->RemoveSpouse(m_lord);
        spouse->SetDeathDate(CDate("1599.1.1"));
        for (uint32_t dead = id - 2; dead < id; ++dead)
            GetCharacterById(dead)->SetDeathDate(CDate("1599.1.1"));
    }
}

TEST_F(CharacterRegencyTest, AWardWithoutSuitableCourtiersOrLandKeepsNoRegent) {
    CCharacter* child = Courtier(2, 5, 5);
    child->SetBirthDate(CDate("1595.1.1"));
    child->UpdateAge();
    CCharacter* incapable = Courtier(3, 5, 5);
    incapable->AddTrait(GetTraitDatabase()->GetTrait("incapable"), true);
    EXPECT_FALSE(m_lord->UpdateRegency());
    EXPECT_EQ(m_lord->GetRegent(), GetNullCharacter());

    // A regent of a lord who lost his land steps down the next day.
    CCharacter* adult = Courtier(4, 1, 1);
    m_lord->UpdateRegency();
    ASSERT_EQ(m_lord->GetRegent(), adult);
    m_lord->SetPlayable(false);
    EXPECT_TRUE(m_lord->UpdateRegency());
    EXPECT_EQ(m_lord->GetRegent(), GetNullCharacter());
    EXPECT_FALSE(adult->HasRegentTitle());
}

TEST_F(CharacterRegencyTest, FollowedAndIgnoredCharactersOverrideTheInterestLevels) {
    CCharacter* son = Courtier(2, 0, 0);
    son->SetFather(m_lord);
    m_lord->AddChild(son);
    CCharacter* stranger = AddCharacter(3, "Stranger");
    CCharacter* vassal = AddCharacter(4, "Vassal");
    for (CCharacter* c : {stranger, vassal}) c->SetEmployer(c);
    CTestLocalPlayer player(m_state->GetServices(), m_lord);
    CMessageHandler* handler = CMessageHandler::GetInstance();
    handler->SetInterestLevel(CMessageHandler::INTEREST_DYNASTY, 0);
    handler->SetInterestLevel(CMessageHandler::INTEREST_VASSALS, 1);
    handler->SetInterestLevel(CMessageHandler::INTEREST_INDEPENDENT_RULERS, 0);
    EXPECT_TRUE(son->IsKnownToPlayer());
    EXPECT_FALSE(stranger->IsKnownToPlayer());

    m_lord->AddMessageInterest(stranger);
    m_lord->RemoveMessageInterest(son);
    EXPECT_TRUE(stranger->IsKnownToPlayer());
    EXPECT_FALSE(son->IsKnownToPlayer());
    // A toggle moves him from one list to the other; each list holds him once.
    m_lord->AddMessageInterest(son);
    m_lord->AddMessageInterest(son);
    EXPECT_TRUE(son->IsKnownToPlayer());
    ASSERT_NE(m_lord->GetMessageInterest(), nullptr);
    EXPECT_EQ(m_lord->GetMessageInterest()->GetFollowed().size(), 2u);
    EXPECT_TRUE(m_lord->GetMessageInterest()->GetIgnored().empty());
    EXPECT_FALSE(GetNullCharacter()->IsKnownToPlayer());

    // Every independent ruler at level 2.
    EXPECT_FALSE(vassal->IsKnownToPlayer());
    AddClan("e_vassal", vassal);
    handler->SetInterestLevel(CMessageHandler::INTEREST_INDEPENDENT_RULERS, 2);
    EXPECT_TRUE(vassal->IsKnownToPlayer());
    handler->SetInterestLevel(CMessageHandler::INTEREST_INDEPENDENT_RULERS, 0);
    CMessageHandler::DestroyInstance();
}

// His close family concerns the player at every dynasty level, also a mother of another clan and house;
// a courtier of his clan who is not his kin only from level 1. A viewer set in his place is asked instead.
TEST_F(CharacterRegencyTest, CloseKinConcernThePlayerAtEveryDynastyLevel) {
    CCharacter* mother = AddCharacter(2, "Mother");
    mother->SetEmployer(mother);
    AddClan("e_mothers_clan", mother);
    m_lord->SetMother(mother);
    CCharacter* courtier = Courtier(3, 0, 0);
    CTestLocalPlayer player(m_state->GetServices(), m_lord);
    CMessageHandler* handler = CMessageHandler::GetInstance();
    handler->SetInterestLevel(CMessageHandler::INTEREST_VASSALS, 0);
    struct SCase {
        int32_t level;
        bool courtierConcerns;
    };
    for (const SCase& c : {SCase{0, false}, SCase{1, true}}) {
        handler->SetInterestLevel(CMessageHandler::INTEREST_DYNASTY, c.level);
        EXPECT_TRUE(mother->IsKnownToPlayer()) << c.level;
        EXPECT_TRUE(m_lord->IsKnownToPlayer()) << c.level;
        EXPECT_EQ(courtier->IsKnownToPlayer(), c.courtierConcerns) << c.level;
    }
    handler->SetInterestLevel(CMessageHandler::INTEREST_DYNASTY, 2);
    EXPECT_TRUE(mother->IsKnownToPlayer());
    EXPECT_TRUE(mother->IsKnownTo(mother));
    EXPECT_FALSE(mother->IsKnownTo(nullptr));
    CMessageHandler::DestroyInstance();
}

class CKeepingReceiver : public CMessageReceiver {
public:
    void OnMessagePosted(std::unique_ptr<CMessageValue> message) override {
        m_messages.push_back(std::move(message));
    }
    std::vector<std::unique_ptr<CMessageValue>> m_messages;
};

// The installed test lets a message through when one subject concerns the player, whichever of the two.
TEST_F(CharacterRegencyTest, AMessageReachesThePlayerOnlyWhenOneOfItsSubjectsConcernsHim) {
    CCharacter* son = Courtier(2, 0, 0);
    son->SetFather(m_lord);
    m_lord->AddChild(son);
    CCharacter* stranger = AddCharacter(3, "Stranger");
    stranger->SetEmployer(stranger);
    CTestLocalPlayer player(m_state->GetServices(), m_lord);
    CMessageHandler* handler = CMessageHandler::GetInstance();
    handler->SetInterestLevel(CMessageHandler::INTEREST_DYNASTY, 0);
    handler->SetInterestLevel(CMessageHandler::INTEREST_VASSALS, 0);
    CCharacter::InstallMessageSubjectTest();
    CKeepingReceiver receiver;
    handler->SetReceiver(&receiver);
    const CMessageType* type = handler->AddMessageType("NEWBORN");
    auto post = [&](const CCharacter* first, const CCharacter* second) {
        handler->PostMessage(std::make_unique<CMessageValue>(type, CTextParameterList(), first->GetId(), 0,
                                                             second->GetId(), CId()));
    };
    post(stranger, son);
    post(son, GetNullCharacter());
    post(stranger, GetNullCharacter());
    ASSERT_EQ(receiver.m_messages.size(), 2u);
    // Ignoring his son keeps the son's messages from him.
    m_lord->RemoveMessageInterest(son);
    post(stranger, son);
    EXPECT_EQ(receiver.m_messages.size(), 2u);
    handler->SetReceiver(nullptr);
    CMessageHandler::DestroyInstance();
}

// A standing regency goes on as it is only while the ward holds land and cannot govern and his regent
// serves him, holds the regent title and can serve: then pass 3's regency step is not due (its forecast
// may pass him by) and would change nothing. Any of these otherwise, the step is due, and changes the
// regency (a regent who lost the title is appointed again) but where the regent serves another lord.
TEST_F(CharacterRegencyTest, AStandingRegencyIsDueOnlyWhenItsStepMayChangeIt) {
    const struct {
        const char* name;
        bool due;
        bool changes;
    } cases[] = {{"standing", false, false},         {"regent serves another", true, false},
                 {"regent title taken", true, true}, {"regent dead", true, true},
                 {"regent incapable", true, true},   {"ward of age", true, true},
                 {"ward landless", true, true}};
    uint32_t id = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CCharacter* regent = Courtier(id++, 1, 1);
        ASSERT_TRUE(m_lord->UpdateRegency());
        ASSERT_EQ(m_lord->GetRegent(), regent);
        ASSERT_TRUE(regent->HasRegentTitle());
        const std::string name = c.name;
        if (name == "regent serves another") {
            regent->SetEmployer(AddCharacter(id++, "Other"));
        } else if (name == "regent title taken") {
            regent->RemoveMinorTitle(GetTitleDatabase()->GetRegentTitle(), false);
        } else if (name == "regent dead") {
            regent->SetDeathDate(CDate("1599.1.1"));
        } else if (name == "regent incapable") {
            regent->AddTrait(GetTraitDatabase()->GetTrait("incapable"), true);
        } else if (name == "ward of age") {
            m_lord->SetBirthDate(CDate("1580.1.1"));
            m_lord->UpdateAge();
        } else if (name == "ward landless") {
            m_lord->SetPlayable(false);
        }
        EXPECT_EQ(m_lord->IsRegencyStepDue(), c.due);
        EXPECT_EQ(m_lord->UpdateRegency(), c.changes);
        if (!c.due) {
            EXPECT_EQ(m_lord->GetRegent(), regent);
            EXPECT_TRUE(regent->HasRegentTitle());
        }
        // The next case begins with a boy of six, landed and without a regent.
        regent->SetDeathDate(CDate("1599.1.1"));
        m_lord->SetBirthDate(CDate("1594.1.1"));
        m_lord->UpdateAge();
        m_lord->SetPlayable(true);
        m_lord->UpdateRegency();
        ASSERT_EQ(m_lord->GetRegent(), GetNullCharacter());
    }
}

// Pass 3 does not make the forecasts of the positions after a ward again when his regency begins or ends:
// no other character's forecast may read what changes (the regent's minor titles, both men's marks). With
// an automatic regent title every forecast is busy, whatever anyone holds.
TEST_F(CharacterRegencyTest, ARegencyThatBeginsOrEndsChangesNoOtherCharactersForecast) {
    for (const bool automatic : {false, true}) {
        SCOPED_TRACE(automatic);
        GetTitleDatabase()->ReadMinorTitles(*TextParser(automatic
                                                            ? "title_regent = { regent = yes auto = yes }\n"
                                                            : "title_regent = { regent = yes }\n"));
        const bool autoMinorTitles = CCharacter::HasAutoMinorTitles();
        ASSERT_EQ(autoMinorTitles, automatic);
        m_lord->SetBirthDate(CDate("1594.1.1"));
        m_lord->UpdateAge();
        std::vector<CCharacter*> others;
        for (uint32_t id = automatic ? 20 : 10; others.size() < 3; ++id) {
            CCharacter* courtier = Courtier(id, 1, static_cast<int32_t>(id));
            courtier->SetHonor(CFixedPoint(10));
            courtier->SetMonthlyStepDone(true);
            others.push_back(courtier);
        }
        // Before the start: the forecast of one with nothing to do is quiet (0), not a death roll.
        const CDayContext day(CDate("1600.1.1"), false, 1, std::vector<int32_t>(DAILY_DRAW_COUNT, 0));
        const auto forecasts = [&] {
            std::vector<int32_t> values;
            for (const CCharacter* c : others) values.push_back(c->ForecastRealmPass(day, autoMinorTitles));
            return values;
        };
        const std::vector<int32_t> before = forecasts();
        for (int32_t value : before) EXPECT_EQ(value == CCharacter::REALM_PASS_BUSY, automatic);

        ASSERT_TRUE(m_lord->UpdateRegency());
        ASSERT_EQ(m_lord->GetRegent(), others.back());
        EXPECT_EQ(forecasts(), before) << "appointed";

        m_lord->SetBirthDate(CDate("1580.1.1"));
        m_lord->UpdateAge();
        ASSERT_TRUE(m_lord->UpdateRegency());
        ASSERT_EQ(m_lord->GetRegent(), GetNullCharacter());
        EXPECT_EQ(forecasts(), before) << "stepped down";
        for (CCharacter* c : others) c->SetDeathDate(CDate("1599.1.1"));
    }
}

}  // namespace
