// Landed titles in a world: the save block and its round trip, the succession law across a save, the
// liege hierarchies, templates and generated titles, and the names for new characters.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "source/application/gamestatefiles.h"
#include "source/effects/decisiondatabase.h"
#include "source/titles/landedtitle.h"
#include "source/titles/titledatabase.h"
#include "tests/support/gameworld.h"

namespace {

using gametest::GameWorldTest;
using gametest::LoadText;
using gametest::SaveText;

class LandedTitleTest : public GameWorldTest {
protected:
    void SetUp() override {
        GameWorldTest::SetUp();
        CDecisionDatabase::GetInstance()->ReadFile(
            *TextParser("succession_laws = { succ_primogeniture = { } succ_feudal_elective = { } }\n"
                        "laws = { crown_charters = { } }\n"));
    }
    void TearDown() override {
        CDecisionDatabase::DestroyInstance();
        GameWorldTest::TearDown();
    }
    // A title of the database held by the character (null: nobody).
    CLandedTitle* Title(const std::string& key, int32_t tier, CCharacter* holder = nullptr) {
        CLandedTitle* title = GetTitleDatabase()->CreateLandedTitle(key, tier);
        if (holder) {
            title->AssignHolder(holder);
            holder->GetDemesne().AddTitle(title);
        }
        return title;
    }
    static std::string Block(const CLandedTitle& title) {
        return WriteText([&title](CWriter& writer) { title.WriteFields(writer); });
    }
};

TEST_F(LandedTitleTest, SaveBlockWritesItsKeysInOrderAndReadsBackTheSame) {
    CCharacter* lord = AddCharacter(1, "Nobu");
    CCharacter* father = AddCharacter(2, "Hide");
    CLandedTitle* clan = Title("e_clan", 5, lord);
    CLandedTitle* rival = Title("e_rival", 5, father);
    CLandedTitle* duchy = Title("d_hills", 3, lord);
    duchy->SetDeFactoLiege(clan);
    const std::string text =
        "liege=\"e_clan\"\n"
        "holder=\n{\nid=1\ntype=45\n}\n\n"
        "law=\"crown_charters\"\n"
        "law=\"succ_primogeniture\"\n"
        "succession_law=primogeniture\n"
        "candidate=\n{\nid=2\ntype=45\n}\n\n"
        "succ_law_date=\"1590.4.2\"\n"
        "previous=\n{\nid=2\ntype=45\n}\n\n"
        "set_crown_city_charters_only=yes\n"
        "set_the_kings_peace=yes\n"
        "set_investiture=head\n"
        "hereditary=\"shugo\"\n"
        "civil_war_opponent=\"e_rival\"\n";
    duchy->Reset();
    TextParser(text)->ReadObject(*duchy);
    EXPECT_EQ(duchy->GetLiegeTitle(), clan);
    EXPECT_EQ(duchy->GetHolder(), lord);
    EXPECT_EQ(duchy->GetLaws().size(), 2u);
    EXPECT_EQ(duchy->GetSuccessionLaw(), CLandedTitle::LAW_PRIMOGENITURE);
    EXPECT_EQ(duchy->GetPreviousHolders(), std::vector<CCharacter*>{father});
    // The line of succession as last computed.
    EXPECT_EQ(duchy->GetCandidates(), std::vector<CCharacter*>{father});
    EXPECT_EQ(duchy->GetCivilWarOpponent(), rival);
    EXPECT_EQ(Block(*duchy), text);
}

TEST_F(LandedTitleTest, WhatIsNotSavedAndHowInvestitureIsWritten) {
    CCharacter* lord = AddCharacter(1, "Nobu");
    AddCharacter(2, "Hide");
    CLandedTitle* county = Title("c_field", 2, lord);
    county->Reset();
    // Previous holders only for tiers 3 to 5; a law date of year 10 or earlier is dropped; an unknown
    // investiture word is the head investiture; a law that names no law is not kept.
    TextParser(
        "holder = { id = 1 type = 45 } previous = { id = 2 type = 45 } succ_law_date = \"10.5.5\" "
        "set_investiture = elders law = no_such_law")
        ->ReadObject(*county);
    EXPECT_EQ(county->GetPreviousHolders().size(), 1u);
    EXPECT_TRUE(county->HasHeadInvestiture());
    EXPECT_TRUE(county->GetLaws().empty());
    EXPECT_EQ(Block(*county), "holder=\n{\nid=1\ntype=45\n}\n\nset_investiture=head\n");
    TextParser("set_investiture = king")->ReadObject(*county);
    EXPECT_NE(Block(*county).find("set_investiture=king\n"), std::string::npos);
    // rebel and pirate read their value.
    TextParser("rebel = no pirate = yes")->ReadObject(*county);
    EXPECT_FALSE(county->IsRebel());
    EXPECT_TRUE(county->IsPirate());
}

TEST_F(LandedTitleTest, TheSuccessionLawSurvivesASave) {
    CCharacter* lord = AddCharacter(1, "Nobu");
    CCharacter* other = AddCharacter(2, "Hide");
    CLandedTitle* primogeniture = AddClan("e_first", lord);
    CLandedTitle* elective = AddClan("k_second", other, 4);
    primogeniture->SetSuccessionLawValue(CLandedTitle::LAW_PRIMOGENITURE);
    ASSERT_EQ(elective->GetSuccessionLaw(), CLandedTitle::LAW_FEUDAL_ELECTIVE);
    // The titles' block of the save, read back and written again, is the same.
    auto titleBlock = [this] {
        const std::string text = SaveText(*m_state);
        const size_t start = text.find("\ntitle=");
        return text.substr(start, text.find("\n}\n", start) - start);
    };
    const std::string saved = titleBlock();
    EXPECT_NE(saved.find("succession_law=primogeniture"), std::string::npos) << saved;
    ASSERT_TRUE(LoadText(*m_state, SaveText(*m_state)));
    EXPECT_EQ(primogeniture->GetSuccessionLaw(), CLandedTitle::LAW_PRIMOGENITURE);
    EXPECT_EQ(elective->GetSuccessionLaw(), CLandedTitle::LAW_FEUDAL_ELECTIVE);
    EXPECT_EQ(titleBlock(), saved);
}

// The running game lists a title's de facto vassals in the order they came under it, which its holder's
// realm walks; a load links them in landed index order. The block gives the order where the two differ:
// a loaded title lists them as saved, an index of no vassal logged with file and line and passed over.
TEST_F(LandedTitleTest, ALoadedTitleListsItsVassalsInTheOrderTheyCameUnderIt) {
    CCharacter* lord = AddCharacter(1, "Nobu");
    CLandedTitle* duchy = Title("d_hills", 3, lord);
    CLandedTitle* inOrder = Title("d_plain", 3, lord);
    std::vector<CLandedTitle*> counties;
    for (uint32_t i = 0; i < 3; ++i)
        counties.push_back(Title("c_field" + std::to_string(i), 2, AddCharacter(2 + i, "Vassal")));
    for (const int i : {2, 0, 1}) counties[i]->SetDeFactoLiege(duchy);
    CLandedTitle* first = Title("c_lake", 2, AddCharacter(5, "Vassal"));
    CLandedTitle* second = Title("c_wood", 2, AddCharacter(6, "Vassal"));
    first->SetDeFactoLiege(inOrder);
    second->SetDeFactoLiege(inOrder);
    const std::vector<CLandedTitle*> cameIn = {counties[2], counties[0], counties[1]};
    ASSERT_EQ(duchy->GetDeFactoVassals(), cameIn);

    const std::string saved = SaveText(*m_state);
    // The list in index order writes none.
    EXPECT_EQ(saved.find("vassal_order"), saved.rfind("vassal_order")) << saved;
    ASSERT_TRUE(LoadText(*m_state, saved));
    EXPECT_EQ(duchy->GetDeFactoVassals(), cameIn);
    EXPECT_EQ(inOrder->GetDeFactoVassals(), (std::vector<CLandedTitle*>{first, second}));
    // Saved again, the list is as before.
    std::string list;
    for (const CLandedTitle* county : cameIn) list += std::to_string(county->GetIndex()) + " ";
    EXPECT_NE(SaveText(*m_state).find("vassal_order=\n\t\t{\n" + list + "\t\t}"), std::string::npos);

    // An index named twice or of no vassal is logged with the save's line; the vassals the list leaves
    // out follow in index order.
    const std::string order = "vassal_order=\n\t\t{\n";
    const size_t at = saved.find(order);
    ASSERT_NE(at, std::string::npos) << saved;
    std::string edited = saved;
    const size_t end = edited.find('}', at);
    edited.replace(
        at + order.size(), end - at - order.size(),
        std::to_string(counties[1]->GetIndex()) + " 999 " + std::to_string(counties[1]->GetIndex()) + " ");
    m_log.clear();
    ASSERT_TRUE(LoadText(*m_state, edited));
    EXPECT_EQ(duchy->GetDeFactoVassals(),
              (std::vector<CLandedTitle*>{counties[1], counties[0], counties[2]}));
    EXPECT_TRUE(
        Logged("The vassal_order of title d_hills names 999, no de facto vassal of it or named twice"));
    EXPECT_TRUE(Logged("names " + std::to_string(counties[1]->GetIndex()) + ", no de facto vassal"));
}

TEST_F(LandedTitleTest, ASaveThatFailsToLoadLeavesTheTitlesAsTheyWere) {
    CCharacter* lord = AddCharacter(1, "Nobu");
    CLandedTitle* clan = AddClan("e_clan", lord);
    CLandedTitle* county = Title("c_field", 2, lord);
    TextParser("liege = e_clan law = crown_charters succession_law = primogeniture hereditary = shugo")
        ->ReadObject(*county);
    const std::string before = SaveText(*m_state);
    const std::filesystem::path path = TempDirectory() / "nodate.kdv";
    std::ofstream(path) << "title = { c_field = { law = succ_primogeniture } }\n";
    ASSERT_FALSE(LoadSaveGameFile(path.string()));
    EXPECT_EQ(county->GetLiegeTitle(), clan);
    EXPECT_EQ(clan->GetDeFactoVassals(), std::vector<CLandedTitle*>{county});
    EXPECT_EQ(SaveText(*m_state), before);
}

TEST_F(LandedTitleTest, ASavedLiegeThatDoesNotRankAboveTheTitleIsLoggedWithFileAndLineAndDropped) {
    CLandedTitle* clan = AddClan("e_clan", AddCharacter(1, "Nobu"));
    CLandedTitle* county = Title("c_field", 2);
    Title("c_other", 2);
    const struct {
        const char* m_block;
        CLandedTitle* m_liege;  // null: none
        const char* m_logged;   // null: nothing
    } cases[] = {
        {"liege = e_clan", clan, nullptr},
        {"\nliege = c_field", nullptr,
         "The liege c_field of title c_field does not rank above it (a circle of lieges), dropped, in file  "
         ": 2"},
        {"liege = c_other", nullptr, "The liege c_other of title c_field does not rank above it"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_block);
        county->ClearDeFactoLiege();
        m_log.clear();
        TextParser(c.m_block)->ReadObject(*county);
        EXPECT_EQ(county->GetLiegeTitle(), c.m_liege ? c.m_liege : GetNullLandedTitle());
        const std::vector<std::string> errors = TextsOfCategory(m_log, LOGCAT_ERROR);
        ASSERT_EQ(errors.size(), c.m_logged ? 1u : 0u) << ::testing::PrintToString(errors);
        if (c.m_logged) {
            EXPECT_NE(errors[0].find(c.m_logged), std::string::npos) << errors[0];
        }
    }
}

TEST_F(LandedTitleTest, SetDeFactoLiegeOnlyClimbsToAValidHigherTier) {
    CCharacter* lord = AddCharacter(1, "Nobu");
    CLandedTitle* empire = Title("e_clan", 5, lord);
    CLandedTitle* duchy = Title("d_hills", 3);
    CLandedTitle* county = Title("c_field", 2);
    CLandedTitle* other = county;
    county->SetDeFactoLiege(duchy);
    for (CLandedTitle* refused : {other, Title("c_other", 2), Title("b_keep", 1), GetNullLandedTitle()}) {
        county->SetDeFactoLiege(refused);
        EXPECT_EQ(county->GetLiegeTitle(), duchy) << refused->GetTag();
    }
    // A count under an emperor clan whose holder has no king-tier title hangs under the clan itself...
    county->SetDeFactoLiege(empire);
    EXPECT_EQ(county->GetLiegeTitle(), empire);
    EXPECT_TRUE(duchy->GetDeFactoVassals().empty());
    // ... and under the holder's first king-tier title once he has one.
    CLandedTitle* kingdom = Title("k_clan", 4, lord);
    county->SetDeFactoLiege(empire);
    EXPECT_EQ(county->GetLiegeTitle(), kingdom);
    EXPECT_TRUE(empire->GetDeFactoVassals().empty());
    EXPECT_EQ(kingdom->GetDeFactoVassals(), std::vector<CLandedTitle*>{county});
    EXPECT_EQ(county->GetTopLiegeTitle(), kingdom);
}

TEST_F(LandedTitleTest, MoveVassalsToLeavesTitlesOfTheTargetsTierOrHigher) {
    CLandedTitle* from = Title("e_from", 5);
    CLandedTitle* to = Title("k_to", 4);
    CLandedTitle* kingdom = Title("k_side", 4);
    CLandedTitle* county = Title("c_field", 2);
    kingdom->SetDeFactoLiege(from);
    county->SetDeFactoLiege(from);
    from->MoveVassalsTo(to);
    EXPECT_EQ(kingdom->GetLiegeTitle(), from);
    EXPECT_EQ(county->GetLiegeTitle(), to);
    EXPECT_EQ(from->GetDeFactoVassals(), std::vector<CLandedTitle*>{kingdom});
}

TEST_F(LandedTitleTest, RecomputeDeFactoLiegeFollowsTheHoldersPrimaryTitle) {
    CCharacter* lord = AddCharacter(1, "Nobu");
    CCharacter* vassal = AddCharacter(2, "Hide");
    CLandedTitle* kingdom = Title("k_clan", 4, lord);
    CLandedTitle* duchy = Title("d_hills", 3, vassal);
    CLandedTitle* county = Title("c_field", 2, vassal);
    duchy->SetDeFactoLiege(kingdom);
    // The county's holder's primary title (his first, the duchy) is above it: the county goes under it.
    county->RecomputeDeFactoLiege();
    EXPECT_EQ(county->GetLiegeTitle(), duchy);
    // A count-tier title whose holder's primary title is no higher goes under that title's liege.
    CLandedTitle* second = Title("c_second", 2, lord);
    CLandedTitle* baron = Title("b_keep", 1, AddCharacter(3, "Ken"));
    baron->GetHolder()->GetDemesne().AddTitle(Title("b_other", 1));
    EXPECT_EQ(second->GetLiegeTitle(), GetNullLandedTitle());
    second->RecomputeDeFactoLiege();  // his primary title is the kingdom
    EXPECT_EQ(second->GetLiegeTitle(), kingdom);
    // Its liege held by its own holder keeps a title where it is, whatever the primary title says.
    GetTitleDatabase()->RecomputeDeFactoLieges();
    EXPECT_EQ(county->GetLiegeTitle(), duchy);
    EXPECT_EQ(second->GetLiegeTitle(), kingdom);
}

TEST_F(LandedTitleTest, TheLineOfSuccessionListsEachCandidateOnceAndItsFirstIsTheHeir) {
    CLandedTitle* title = Title("k_clan", 4);
    CCharacter* a = AddCharacter(1, "Ichi");
    CCharacter* b = AddCharacter(2, "Ni");
    EXPECT_FALSE(title->GetHeir()->IsValid());
    title->AddCandidates({a, b, a});
    EXPECT_EQ(title->GetCandidates(), (std::vector<CCharacter*>{a, b}));
    EXPECT_EQ(title->GetHeir(), a);
    title->RemoveCandidate(a);
    EXPECT_EQ(title->GetHeir(), b);
    title->Reset();
    EXPECT_TRUE(title->GetCandidates().empty());
}

TEST_F(LandedTitleTest, GeneratedTitlesCopyTheirTemplateAndGoAgain) {
    CTitleDatabase& database = *GetTitleDatabase();
    CLandedTitle* realm = Title("e_realm", 5);
    CLandedTitle* source = Title("e_clanleader", 5);
    realm->AddDeJureVassal(source);
    TextParser("male_names = { Ichiro Jiro Saburo } historical_law = succ_primogeniture landless = yes")
        ->ReadObject(*source);
    CLandedTitle* kept = database.CreateLandedTitle("e_clanleader_3", 5, source);
    CLandedTitle* generated = database.CreateLandedTitleFrom(*source, "_7");
    EXPECT_EQ(generated->GetTag(), "e_clanleader_7");
    EXPECT_TRUE(generated->IsGenerated());
    EXPECT_FALSE(kept->IsGenerated());
    EXPECT_EQ(generated->GetDeJureLiege(), realm);
    EXPECT_TRUE(generated->IsLandless());
    EXPECT_EQ(generated->GetHistoricalLaws(), std::vector<std::string>{"succ_primogeniture"});
    // Entry 7 mod 3 of the names: the second.
    EXPECT_EQ(generated->GetMaleName(7), "Jiro");
    EXPECT_FALSE(generated->GetFemaleName(0).empty());
    EXPECT_NE(generated->GetColor(), source->GetColor());

    const int32_t keptIndex = kept->GetIndex();
    database.DropGeneratedTitles();
    EXPECT_FALSE(database.GetLandedTitle("e_clanleader_7")->IsValid());
    EXPECT_EQ(database.GetLandedTitle("e_clanleader_3"), kept);
    EXPECT_EQ(kept->GetIndex(), keptIndex);
    // The next title takes the index the dropped one had.
    EXPECT_EQ(database.CreateLandedTitle("c_new", 2)->GetIndex(), keptIndex + 1);
}

}  // namespace
