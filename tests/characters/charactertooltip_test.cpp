// Tests of the texts that show a character: the status line by his place in the world, the tooltip's
// lines, the attribute explanation, the titled names, the voluntary seppuku and the deed, form of
// address and titled words of his titles.
#include <gtest/gtest.h>

#include <string>

#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/core/tooltip.h"
#include "source/characters/character.h"
#include "source/characters/demesne.h"
#include "source/titles/landedtitle.h"
#include "source/titles/titledatabase.h"
#include "tests/characters/housetest.h"

namespace {

const char* const TEXTS =
    "TITLE_OF_EMPLOYER;$TITLE$ of $EMPLOYER$;x\n"
    "TITLE_IN_EMPLOYER;$TITLE$ in $EMPLOYER$;x\n"
    "TITLED_NAME;$TITLE$ $NAME$ of $HOLDING$;x\n"
    "HOSTAGE_FROM;hostage from $CLAN$;x\n"
    "WIFE;wife;x\n"
    "PRISONER;prisoner;x\n"
    "COURTIER;courtier;x\n"
    "emperor;Tenno;x\n"
    "emperor_female;Tenno-ni;x\n"
    "e_clan;Clan;x\n"
    "k_clan;House;x\n"
    "empire_of;Realm of;x\n"
    "count_deed;Deed to;x\n"
    "count_foa;Tono;x\n"
    "CHAR_TOOLTIP_AGE;age $AGE$;x\n"
    "CHAR_TOOLTIP_OPINION_OF_US;thinks $OPINION$ of us;x\n"
    "CHAR_TOOLTIP_EMPLOYER;serves $EMPLOYER$;x\n"
    "CHAR_TOOLTIP_HOST;lives with $HOST$;x\n"
    "CHAR_TOOLTIP_LIEGE;liege $LIEGE$;x\n"
    "DIPLOMACY_MOD;Dip;x\n"
    "MARTIAL_MOD;Mar;x\n"
    "INTRIGUE_MOD;Int;x\n"
    "HONOR;Hon;x\n"
    "SEPPUKU_NO_HEIR;no heir;x\n"
    "SEPPUKU_TO_MUCH_HONOR;above $VAL$;x\n";

class CharacterTooltipTest : public HouseTest {
protected:
    CharacterTooltipTest() : HouseTest(TEXTS) {}

    void SetUp() override {
        HouseTest::SetUp();
        m_lord = Person(1, "Nobunaga", false);
        m_clan = AddClan("e_oda", m_lord);
    }

    CCharacter* m_lord = nullptr;
    CLandedTitle* m_clan = nullptr;
};

TEST_F(CharacterTooltipTest, TheStatusLineTellsHisPlaceInTheWorld) {
    const std::string realm = m_clan->GetName();
    CCharacter* courtier = Person(2, "Hideyoshi", false);
    courtier->SetEmployer(m_lord);
    courtier->SetHost(m_lord);
    CCharacter* captive = Person(3, "Yoshimoto", false);
    captive->Imprison(m_lord);
    CCharacter* ronin = Person(4, "Musashi", false);
    CCharacter* wife = Person(5, "Kicho", true);
    wife->AddSpouse(m_lord);
    m_lord->AddSpouse(wife);
    // A hostage is shown as one even when he holds a title of his own.
    CCharacter* otherLord = Person(6, "Yoshimoto", false);
    CLandedTitle* otherClan = AddClan("e_imagawa", otherLord);
    CCharacter* hostage = Person(7, "Ujizane", false);
    AddClan("e_ujizane", hostage);
    hostage->SetClan(otherClan);
    hostage->SetHostage(m_clan);
    ASSERT_TRUE(hostage->IsHostage());

    EXPECT_EQ(m_lord->GetStatusText(), "Tenno of " + realm);
    EXPECT_EQ(courtier->GetStatusText(), "courtier in " + realm);
    EXPECT_EQ(captive->GetStatusText(), "prisoner in " + realm);
    EXPECT_EQ(ronin->GetStatusText(), "");
    EXPECT_EQ(wife->GetStatusText(), "wife of " + m_lord->GetFullName());
    EXPECT_EQ(hostage->GetStatusText(), "hostage from " + otherClan->GetName());
}

TEST_F(CharacterTooltipTest, TheTooltipNamesHimHisTitleAndWhomHeServes) {
    m_lord->SetDiplomacy(5);
    m_lord->SetHonor(CFixedPoint::FromRaw(12500));
    CCharacter* courtier = Person(2, "Hideyoshi", false);
    courtier->SetEmployer(m_lord);
    courtier->SetHost(m_lord);
    // His own master, living at another's court.
    CCharacter* guest = Person(3, "Musashi", false);
    guest->SetEmployer(guest);
    guest->SetHost(m_lord);
    CTestLocalPlayer player(m_state->GetServices(), m_lord);

    CTooltip tooltip;
    tooltip.SetNumber(7);
    m_lord->GetTooltip(tooltip);
    EXPECT_EQ(tooltip.GetNumber(), 0);
    EXPECT_EQ(tooltip.GetTitle(), "\xA7Y" + m_lord->GetFullName() + "\xA7W\nTenno of " + m_clan->GetName());
    // The player's own character shows no opinion of him; nor employer or host lines at his own court.
    EXPECT_EQ(tooltip.GetText(),
              "age " + std::to_string(m_lord->GetAge()) + "\n\nDip: 5\nMar: 0\nInt: 0\nHon: 12.5");

    courtier->GetTooltip(tooltip);
    const std::string body = tooltip.GetText();
    EXPECT_NE(body.find("thinks " + std::to_string(courtier->CalcOpinionOf(m_lord)) + " of us\n"),
              std::string::npos)
        << body;
    EXPECT_NE(body.find("serves " + m_lord->GetFullName() + "\nlives with " + m_lord->GetFullName() + "\n"),
              std::string::npos)
        << body;

    guest->GetTooltip(tooltip);
    EXPECT_NE(tooltip.GetText().find("serves " + guest->GetFullName() + "\n"), std::string::npos);
    EXPECT_EQ(tooltip.GetTitle(), "\xA7Y" + guest->GetFullName() + "\xA7W");
}

TEST_F(CharacterTooltipTest, TheAttributeExplanationShowsHisOwnValue) {
    m_lord->SetMartial(7);
    EXPECT_EQ(m_lord->GetAttributeBreakdown(1), "Nobunaga: \xA7Y7\xA7W\n");
    EXPECT_EQ(m_lord->GetAttributeBreakdown(2), "Nobunaga: \xA7Y0\xA7W\n");
}

TEST_F(CharacterTooltipTest, AHeldClanTitleIsNamedAfterItsHoldersHouse) {
    // The two clan tiers by their holder's dynasty; without a holder the tier's prefix and the name.
    EXPECT_EQ(m_clan->GetName(), "Clan Oda");
    CLandedTitle* house = GetTitleDatabase()->CreateLandedTitle("k_hashiba", CLandedTitle::TIER_KING);
    house->AssignHolder(m_lord);
    EXPECT_EQ(house->GetName(), "House Oda");
    CLandedTitle* unheld = GetTitleDatabase()->CreateLandedTitle("e_vacant", CLandedTitle::TIER_EMPEROR);
    EXPECT_EQ(unheld->GetName().rfind("Realm of ", 0), 0u) << unheld->GetName();
}

TEST_F(CharacterTooltipTest, TitledNamesUseTheTitleWordAndFallBackToTheDynasty) {
    EXPECT_EQ(m_lord->GetTitledName(), "Tenno Nobunaga of " + m_clan->GetName());
    EXPECT_EQ(GetTitledNameText(m_lord), "Tenno Nobunaga of " + m_clan->GetName());
    CCharacter* ronin = Person(2, "Musashi", false);
    // Without a title the text begins with the empty title word and a space.
    EXPECT_EQ(ronin->GetTitledName(), " Musashi Oda");
    EXPECT_EQ(GetTitledNameText(ronin), " Musashi of ");
    // A woman holder takes the female word where there is one.
    CCharacter* lady = Person(3, "Nene", true);
    EXPECT_EQ(m_clan->GetTitledName(lady), "Tenno-ni");
}

TEST_F(CharacterTooltipTest, DeedsAndFormsOfAddressFollowTheTier) {
    CLandedTitle* county = GetTitleDatabase()->CreateLandedTitle("c_kiyosu", 2);
    county->AssignHolder(m_lord);
    EXPECT_EQ(county->GetDeedText(), "Deed to " + county->GetLocalizedName());
    EXPECT_EQ(county->GetFormOfAddress(), "Tono");
    // A tier word without a text of its own is the key's localisation (the key itself here).
    EXPECT_EQ(county->GetTitledName(), "count");
}

TEST_F(CharacterTooltipTest, SeppukuNeedsAnHeirAndNoMoreHonourThanTheThreshold) {
    const CFixedPoint threshold = NDefines::NCharacter::VOLUNTARY_SEPPUKU_THRESHOLD;
    CCharacter* son = Person(2, "Nobutada", false);
    struct SCase {
        const char* what;
        bool heir;
        CFixedPoint honor;
        bool allowed;
        std::string reason;
    };
    const SCase cases[] = {
        {"no heir", false, CFixedPoint::FromRaw(0), false, "no heir"},
        {"exactly at the threshold", true, threshold, true, ""},
        {"above the threshold", true, threshold + CFixedPoint::FromRaw(1), false,
         "above " + FixedToString(threshold)},
    };
    for (const SCase& c : cases) {
        m_lord->SetHeir(c.heir ? son : GetNullCharacter());
        m_lord->SetHonor(c.honor);
        std::string reason;
        EXPECT_EQ(m_lord->CanCommitSeppuku(&reason), c.allowed) << c.what;
        EXPECT_EQ(reason, c.reason) << c.what;
    }
}

}  // namespace
