// Tests of the dynasties: the dynasties file with the culture's clans, creation and picks, the
// representative, the extinction sweep and the save block.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/random.h"
#include "brennagardlib/script/textlexer.h"
#include "source/characters/charactermanager.h"
#include "source/titles/coatofarmsmanager.h"
#include "tests/titles/titlesworld.h"

namespace {

using titlestest::TitlesWorldTest;
using DynastyTest = TitlesWorldTest;

std::vector<std::string> StaticNames() {
    std::vector<std::string> names;
    for (const CDynasty* dynasty : GetDynastyDatabase()->GetStaticDynasties())
        names.push_back(dynasty->GetName());
    return names;
}

uint32_t IdOf(const CDynasty* dynasty) { return dynasty->GetId().GetId(); }

TEST_F(DynastyTest, FileThenCultureClansNumberOnAndPlayContinuesAfterThem) {
    ReadDynasties(
        "3 = { name = \"Oda\" culture = Japanese prestige = 40 }\n"
        "7 = { name = \"Kiriya\" culture = emishi }\n"
        "5 = { name = \"Ito\" }\n");
    CDynastyDatabase* database = GetDynastyDatabase();
    // Kiriya of the clans list is in the file already: only Hinoe and Sakaki are added, as 8 and 9.
    EXPECT_EQ(StaticNames(), (std::vector<std::string>{"Oda", "Kiriya", "Ito", "Hinoe", "Sakaki"}));
    EXPECT_EQ(IdOf(database->GetDynasty(3)), 8u);
    EXPECT_EQ(IdOf(database->GetDynasty(4)), 9u);
    EXPECT_EQ(database->GetDynasty(4)->GetCulture(), Culture("Japanese"));
    EXPECT_EQ(database->GetHighestStaticId(), 9);
    EXPECT_EQ(database->FindDynasty(7)->GetCulture(), Culture("emishi"));
    EXPECT_TRUE(database->FindDynasty(5)->IsStatic());
    EXPECT_EQ(database->FindDynasty(3)->GetPrestige(), CFixedPoint(40));
    EXPECT_TRUE(Logged("Static Dynasty #4 name = Sakaki"));

    // Every static dynasty owns its two clan titles, the king's under the emperor's key pattern.
    CDynasty* oda = database->FindDynasty(3);
    EXPECT_EQ(oda->GetEmperorClanTitle()->GetTag(), "e_clanleader_3");
    EXPECT_EQ(oda->GetEmperorClanTitle()->GetTier(), 5);
    EXPECT_EQ(oda->GetKingClanTitle()->GetTag(), "k_clanleader_3");
    EXPECT_EQ(GetTitleDatabase()->GetLandedTitle("e_clanleader_9"),
              database->FindDynasty(9)->GetEmperorClanTitle());

    CDynasty* made =
        database->CreateDynasty(Culture("Japanese"), "Hojo", GetNullCharacter(), false, GetNullDynasty(), -1);
    EXPECT_EQ(IdOf(made), 10u);
    EXPECT_EQ(database->GetCount(), 6);
    EXPECT_EQ(database->GetDynasty(5), made);
    EXPECT_EQ(made->GetEmperorClanTitle()->GetTag(), "e_clanleader_10");
}

TEST_F(DynastyTest, BadEntriesOfTheFileAreLoggedWithFileAndLineAndSkipped) {
    ReadDynasties(
        "4 = { name = \"Oda\" }\n"
        "oda = { name = \"Wrong\" }\n"
        "4 = { name = \"Twice\" }\n"
        "0 = { name = \"Zero\" }\n"
        "6 = { name = \"Ito\" culture = nowhere banner = red }\n"
        "8 = 12\n");
    CDynastyDatabase* database = GetDynastyDatabase();
    // A key that is no number fills no null dynasty; the first of an id given twice stays.
    EXPECT_EQ(GetNullDynasty()->GetName(), "");
    EXPECT_EQ(database->FindDynasty(4)->GetName(), "Oda");
    EXPECT_EQ(StaticNames(), (std::vector<std::string>{"Oda", "Ito", "Kiriya", "Hinoe", "Sakaki"}));
    // The in-memory file has no name; the line is there.
    EXPECT_TRUE(Logged("Dynasty key is no dynasty number: 'oda' in file  : 2"));
    EXPECT_TRUE(Logged("Dynasty id given twice: '4' in file  : 3"));
    EXPECT_TRUE(Logged("Dynasty key is no dynasty number: '0'"));
    // An unknown culture reads as the default one; the unknown key is reported and the rest kept.
    EXPECT_EQ(database->FindDynasty(6)->GetCulture(), CCultureDatabase::GetInstance()->GetDefaultCulture());
    EXPECT_TRUE(Logged("banner"));
    EXPECT_TRUE(Logged("Malformed"));
    EXPECT_EQ(database->FindDynasty(7)->GetName(), "Kiriya");
}

TEST_F(DynastyTest, CreateDynastyNamesTheNewDynasty) {
    ReadDynasties("1 = { name = \"Oda\" culture = Japanese }\n");
    CDynastyDatabase* database = GetDynastyDatabase();
    CDynasty* oda = database->FindDynasty(1);
    CCharacter* goro = AddCharacter(20, "Goro");
    struct Case {
        const char* culture;
        const char* base;
        CCharacter* character;
        bool bastard;
        CDynasty* counterpart;
        const char* name;
    };
    const Case cases[] = {
        {"Japanese", "Hojo", GetNullCharacter(), false, GetNullDynasty(), "Hojo"},
        {"minase_folk", "Hojo", GetNullCharacter(), false, GetNullDynasty(), "Hojo-shu"},
        {"Japanese", "Hojo", GetNullCharacter(), false, oda, "Hojo-Oda"},
        {"emishi", "Hojo", goro, true, GetNullDynasty(), "Kita-Goro"},
        {"emishi", "Hojo", GetNullCharacter(), true, GetNullDynasty(), "Kita-Hojo"},
        // Without a bastard prefix a bastard's dynasty is named by the base-name rules.
        {"minase_folk", "Hojo", goro, true, GetNullDynasty(), "Hojo-shu"},
        // No static dynasty of the culture at all.
        {"emishi", "", GetNullCharacter(), false, GetNullDynasty(), "Smith"},
    };
    for (const Case& c : cases) {
        CDynasty* made =
            database->CreateDynasty(Culture(c.culture), c.base, c.character, c.bastard, c.counterpart, -1);
        EXPECT_EQ(made->GetName(), c.name);
        EXPECT_FALSE(made->IsStatic()) << c.name;
        EXPECT_EQ(made->IsCivilWar(), c.counterpart->IsValid()) << c.name;
        EXPECT_EQ(made->GetCivilWarDynasty(), c.counterpart) << c.name;
    }
    // The split and its origin point at each other.
    CDynasty* split = database->GetGeneratedDynasties()[2];
    EXPECT_EQ(oda->GetCivilWarDynasty(), split);
    EXPECT_FALSE(oda->IsCivilWar());

    CDynasty* none = new CDynasty(CDynasty::NO_DYNASTY, Culture("Japanese"), true);
    EXPECT_FALSE(none->GetEmperorClanTitle()->IsValid());
    EXPECT_FALSE(none->GetKingClanTitle()->IsValid());
    delete none;
}

TEST_F(DynastyTest, CreateDynastyWithoutANameReusesAFreeStaticDynastyUnchanged) {
    ReadDynasties(
        "1 = { name = \"Oda\" culture = Japanese }\n"
        "2 = { name = \"Ito\" culture = Japanese }\n"
        "3 = { name = \"Sato\" culture = minase_folk }\n");
    CDynastyDatabase* database = GetDynastyDatabase();
    database->FindDynasty(1)->AddMember(AddCharacter(20, "Nobu"), true);
    const int32_t count = database->GetCount();
    const int32_t draws = GetGameRandomCount();
    CDynasty* reused =
        database->CreateDynasty(Culture("Japanese"), "", GetNullCharacter(), false, GetNullDynasty(), -1);
    EXPECT_EQ(reused, database->FindDynasty(2));
    // A reused dynasty is left as it was: not marked as a civil-war split, nothing made, nothing drawn.
    EXPECT_FALSE(reused->IsCivilWar());
    EXPECT_EQ(database->GetCount(), count);
    EXPECT_EQ(GetGameRandomCount(), draws);

    // With every static dynasty of the culture taken, one draw picks the name among those passed.
    for (int32_t id : {2, 4, 5, 6})
        database->FindDynasty(id)->AddMember(AddCharacter(30 + id, "Member"), true);
    SetGameRandomSeed(77);
    ResetGameRandom();
    const std::vector<std::string> japanese = {"Oda", "Ito", "Kiriya", "Hinoe", "Sakaki"};
    const std::string expected = japanese[static_cast<size_t>(GetGameRandom(0, 0)) % japanese.size()];
    SetGameRandomSeed(77);
    ResetGameRandom();
    CDynasty* named =
        database->CreateDynasty(Culture("Japanese"), "", GetNullCharacter(), false, GetNullDynasty(), -1);
    EXPECT_EQ(named->GetName(), expected);
    EXPECT_EQ(GetGameRandomCount(), 1);
    EXPECT_FALSE(named->IsStatic());
}

TEST_F(DynastyTest, FreeDynastiesAndTheSeededRandomPick) {
    ReadDynasties(
        "1 = { name = \"Oda\" }\n"
        "2 = { name = \"Ito\" }\n"
        "3 = { name = \"Sato\" }\n");
    CDynastyDatabase* database = GetDynastyDatabase();
    CCharacter* taken = AddCharacter(40, "Taken");
    database->FindDynasty(1)->AddMember(taken, true);
    CCharacter* child = AddCharacter(1234, "Child");

    EXPECT_EQ(database->GetFreeDynasty(Culture("Japanese"), "", child, false, true, false),
              database->FindDynasty(2));
    // Free static ones: Ito, Sato, Kiriya, Hinoe, Sakaki; the generator seeded with the id picks.
    const std::vector<CDynasty*> free = {database->FindDynasty(2), database->FindDynasty(3),
                                         database->FindDynasty(4), database->FindDynasty(5),
                                         database->FindDynasty(6)};
    CLcgRandom generator(1234);
    const CDynasty* expected = free[static_cast<size_t>(generator.Next()) % free.size()];
    EXPECT_EQ(database->GetFreeDynasty(Culture("Japanese"), "", child, false, true, true), expected);

    // Without static dynasties: a free generated one, else a new one.
    CDynasty* made = database->GetFreeDynasty(Culture("Japanese"), "Hojo", child, false, false, false);
    EXPECT_EQ(made->GetName(), "Hojo");
    EXPECT_EQ(database->GetFreeDynasty(Culture("Japanese"), "Other", child, false, false, false), made);
    made->AddMember(child, true);
    EXPECT_EQ(database->GetFreeDynasty(Culture("Japanese"), "Other", child, false, false, false)->GetName(),
              "Other");
}

TEST_F(DynastyTest, WeightedPickSkipsHeldClansAndFavoursSmallDynasties) {
    ReadDynasties("1 = { name = \"Oda\" }\n2 = { name = \"Ito\" }\n3 = { name = \"Sato\" }\n");
    CDynastyDatabase* database = GetDynastyDatabase();
    CDynasty* oda = database->FindDynasty(1);
    CDynasty* ito = database->FindDynasty(2);
    CDynasty* sato = database->FindDynasty(3);
    // Oda's king clan title has a holder: weight 0. Ito has 3 entries: 7. Sato 12 entries: 1.
    CCharacter* lord = AddCharacter(50, "Lord");
    oda->GetKingClanTitle()->AssignHolder(lord);
    for (uint32_t i = 0; i < 3; ++i) ito->AddMember(AddCharacter(60 + i, "Ito"), true);
    for (uint32_t i = 0; i < 12; ++i) sato->AddMember(AddCharacter(70 + i, "Sato"), true);
    const std::vector<CDynasty*> list = {oda, ito, sato};
    const struct {
        int32_t draw;
        CDynasty* picked;
    } cases[] = {{0, ito}, {6, ito}, {7, sato}, {8, ito}, {15, sato}};
    for (const auto& c : cases)
        EXPECT_EQ(CDynastyDatabase::PickWeightedDynasty(list, c.draw), c.picked) << c.draw;
    EXPECT_FALSE(CDynastyDatabase::PickWeightedDynasty({oda}, 5)->IsValid());
    EXPECT_FALSE(CDynastyDatabase::PickWeightedDynasty({}, 5)->IsValid());

    // Members who died stay in the living list they joined while alive, where a loaded game lists them
    // as dead: they must weigh nothing either way. Sato's dead twelve leave it weighing 10 against
    // Ito's 7.
    for (CCharacter* member : sato->GetLivingList()) {
        member->SetBirthDate(CDate("1500.1.1"));
        member->SetDeathDate(CDate("1550.1.1"));
    }
    EXPECT_EQ(CDynastyDatabase::PickWeightedDynasty(list, 7), sato);
    EXPECT_EQ(CDynastyDatabase::PickWeightedDynasty(list, 16), sato);
    EXPECT_EQ(CDynastyDatabase::PickWeightedDynasty(list, 17), ito);
}

TEST_F(DynastyTest, RepresentativeIsTheClanHolderElseTheBestScoredLivingMember) {
    EXPECT_EQ(CDynasty::RepresentativeScore(30, true, 16, true, 450), 2232);
    EXPECT_EQ(CDynasty::RepresentativeScore(30, true, 16, false, 450), 1232);
    EXPECT_EQ(CDynasty::RepresentativeScore(15, false, 16, false, 199), 15);

    ReadDynasties("1 = { name = \"Oda\" }\n");
    CDynasty* oda = GetDynastyDatabase()->FindDynasty(1);
    EXPECT_FALSE(oda->GetRepresentative()->IsValid());
    CCharacter* dead = AddDeadCharacter(80, "Dead");
    CCharacter* first = AddCharacter(81, "First");
    CCharacter* twin = AddCharacter(82, "Twin");
    CCharacter* landed = AddCharacter(83, "Landed");
    landed->SetBirthDate(CDate("1590.1.1"));
    for (CCharacter* member : {dead, first, twin}) oda->AddMember(member, true);
    // Two equal scores keep the earlier entry; the dead member does not count.
    EXPECT_EQ(oda->GetRepresentative(), first);
    // A younger member with a title outscores them.
    landed->GetDemesne().AddTitle(GetTitleDatabase()->CreateLandedTitle("c_kiri", 2));
    oda->AddMember(landed, true);
    EXPECT_EQ(oda->GetRepresentative(), landed);
    oda->GetKingClanTitle()->AssignHolder(twin);
    EXPECT_EQ(oda->GetRepresentative(), twin);
}

TEST_F(DynastyTest, ExtinctionSweepEmptiesDynastiesWithoutLivingMembersAndFreesThem) {
    ReadDynasties("1 = { name = \"Oda\" prestige = 30 }\n2 = { name = \"Ito\" prestige = 20 }\n");
    CDynastyDatabase* database = GetDynastyDatabase();
    CDynasty* oda = database->FindDynasty(1);
    CDynasty* ito = database->FindDynasty(2);
    CCharacter* ghost = AddDeadCharacter(90, "Ghost");
    oda->AddMember(ghost, true);
    oda->AddMember(AddDeadCharacter(91, "Ancestor"), false);
    ghost->GetDemesne().AddTitle(oda->GetEmperorClanTitle());
    oda->GetEmperorClanTitle()->AssignHolder(ghost);
    CCharacter* living = AddCharacter(92, "Living");
    ito->AddMember(ghost, true);
    ito->AddMember(living, true);
    EXPECT_EQ(ito->CountLivingMembers(), 1);

    database->ExtinctionSweep();
    EXPECT_TRUE(oda->GetLivingList().empty());
    EXPECT_TRUE(oda->GetDeadList().empty());
    EXPECT_EQ(oda->GetPrestige(), CFixedPoint(0));
    EXPECT_FALSE(oda->GetEmperorClanTitle()->GetHolder()->IsValid());
    EXPECT_EQ(ghost->GetDemesne().GetTitles().GetCount(), 0);
    // A dynasty with one living member keeps everything, the dead entry included.
    EXPECT_EQ(ito->GetLivingList().size(), 2u);
    EXPECT_EQ(ito->GetPrestige(), CFixedPoint(20));
    // The extinct dynasty is free again.
    EXPECT_EQ(database->GetFreeDynasty(Culture("Japanese"), "", living, false, true, false), oda);
}

TEST_F(DynastyTest, MembersMoveBetweenDynastiesByTheirLivingState) {
    ReadDynasties("1 = { name = \"Oda\" }\n2 = { name = \"Ito\" }\n");
    CDynasty* oda = GetDynastyDatabase()->FindDynasty(1);
    CDynasty* ito = GetDynastyDatabase()->FindDynasty(2);
    CCharacter* living = AddCharacter(100, "Living");
    CCharacter* dead = AddDeadCharacter(101, "Dead");
    oda->TakeMember(living, GetNullDynasty());
    oda->TakeMember(living, oda);
    oda->TakeMember(dead, nullptr);
    EXPECT_EQ(oda->GetLivingList(), std::vector<CCharacter*>{living});
    EXPECT_EQ(oda->GetDeadList(), std::vector<CCharacter*>{dead});
    ito->TakeMember(living, oda);
    EXPECT_TRUE(oda->GetLivingList().empty());
    EXPECT_EQ(ito->GetLivingList(), std::vector<CCharacter*>{living});

    // The clans and the titles of a tier count only members living today, each clan once.
    CCharacter* brother = AddCharacter(102, "Brother");
    CCharacter* cousin = AddCharacter(103, "Cousin");
    CLandedTitle* east = AddClan("e_east", brother);
    CLandedTitle* west = AddClan("e_west", cousin);
    living->SetClan(east);
    dead->SetClan(GetTitleDatabase()->CreateLandedTitle("e_gone", 5));
    dead->GetDemesne().AddTitle(dead->GetClan());
    for (CCharacter* member : {brother, dead, living, cousin}) ito->AddMember(member, true);
    ito->CollectClans();
    EXPECT_EQ(ito->GetClans(), (std::vector<CLandedTitle*>{east, west}));
    EXPECT_EQ(ito->CountMemberTitlesOfTier(5), 2);
    EXPECT_EQ(ito->CountMemberTitlesOfTier(2), 0);
}

TEST_F(DynastyTest, DeleteDynastyDeletesOnlyGeneratedDynastiesAndRebelsClaimStaticOnes) {
    ReadDynasties("1 = { name = \"Oda\" }\n");
    CDynastyDatabase* database = GetDynastyDatabase();
    CDynasty* made = database->CreateDynasty(Culture("Japanese"), "Hojo", GetNullCharacter(), false,
                                             database->FindDynasty(1), -1);
    const int32_t count = database->GetCount();
    database->DeleteDynasty(database->FindDynasty(1));
    database->DeleteDynasty(GetNullDynasty());
    EXPECT_EQ(database->GetCount(), count);
    EXPECT_EQ(database->FindDynasty(1)->GetName(), "Oda");
    // The rebel types claim a static dynasty by its exact name.
    EXPECT_EQ(database->FindRebelDynasty("Oda"), database->FindDynasty(1));
    EXPECT_TRUE(database->FindDynasty(1)->IsRebel());
    EXPECT_EQ(database->FindRebelDynasty("oda"), nullptr);
    EXPECT_EQ(database->FindRebelDynasty("Hojo-Oda"), nullptr);
    const int32_t madeId = static_cast<int32_t>(IdOf(made));
    database->DeleteDynasty(made);
    EXPECT_EQ(database->GetCount(), count - 1);
    EXPECT_FALSE(database->FindDynasty(madeId)->IsValid());
}

TEST_F(DynastyTest, SaveBlockWritesBackByteForByte) {
    ReadDynasties(
        "1 = { name = \"Oda\" culture = Japanese prestige = 12.5 }\n"
        "2 = { name = \"Ito\" culture = emishi prestige = -3 }\n");
    CDynastyDatabase* database = GetDynastyDatabase();
    database->CreateDynasty(Culture("minase_folk"), "Hojo", GetNullCharacter(), false,
                            database->FindDynasty(1), -1);
    const std::string text = WriteText([](CWriter& writer) { GetDynastyDatabase()->WriteFields(writer); });
    // Every prestige but 0 is written (a block without one reads as 0); the civil-war link and flag are.
    EXPECT_NE(text.find("prestige=12.500"), std::string::npos) << text;
    EXPECT_NE(text.find("prestige=-3.000"), std::string::npos) << text;
    EXPECT_EQ(text.find("prestige=0"), std::string::npos) << text;
    EXPECT_NE(text.find("is_civil_war=yes"), std::string::npos) << text;
    EXPECT_NE(text.find("\ncivil_war=\n{\n\tid=6\n\ttype=46\n}"), std::string::npos) << text;
    EXPECT_EQ(text.find("coat_of_arms"), std::string::npos) << text;

    // A fresh start: the file again, then the save's block; the generated dynasty comes back.
    DestroyDynastyDatabase();
    ReadDynasties(
        "1 = { name = \"Oda\" culture = Japanese prestige = 12.5 }\n"
        "2 = { name = \"Ito\" culture = emishi prestige = -3 }\n");
    std::unique_ptr<CParser> parser = TextParser(text + "x = { name = \"Bad\" }\n", "save.kdv");
    parser->ReadObject(*GetDynastyDatabase());
    EXPECT_TRUE(Logged("Dynasty key is no dynasty number: 'x' in file  : " +
                       std::to_string(1 + std::count(text.begin(), text.end(), '\n'))));
    EXPECT_EQ(GetDynastyDatabase()->GetCount(), 6);
    EXPECT_EQ(GetDynastyIdCounter(), 6);
    // The sweep after reading emptied Oda and Ito (no member loaded yet): their prestige is gone.
    EXPECT_EQ(GetDynastyDatabase()->FindDynasty(1)->GetPrestige(), CFixedPoint(0));
    EXPECT_EQ(GetDynastyDatabase()->FindDynasty(2)->GetPrestige(), CFixedPoint(0));
    GetDynastyDatabase()->FindDynasty(1)->SetPrestige(CFixedPoint(12.5));
    GetDynastyDatabase()->FindDynasty(2)->SetPrestige(CFixedPoint(-3));
    EXPECT_EQ(WriteText([](CWriter& writer) { GetDynastyDatabase()->WriteFields(writer); }), text);
    EXPECT_EQ(GetDynastyDatabase()->FindDynasty(6)->GetCivilWarDynasty(),
              GetDynastyDatabase()->FindDynasty(1));
}

}  // namespace

namespace {

using DynastySampleTest = gametest::GameWorldTest;

TEST_F(DynastySampleTest, TheAkitsuDynastiesReadWithoutErrorsAndCompleteTheJapaneseClans) {
    const std::string data = std::string(BRENNAGARD_SOURCE_DIR) + "/data/common/";
    CParser cultures(new CTextLexer(data + "cultures.txt"), "UNNAMED_SESSION", true);
    CCultureDatabase::GetInstance()->Read(cultures);
    // The coats of arms first, as the program reads them, so that every dynasty has arms (in a manager of
    // its own: earlier tests may have registered arms).
    DestroyCoatOfArmsManager();
    CParser arms(new CTextLexer(std::string(BRENNAGARD_SOURCE_DIR) + "/data/interface/coats_of_arms.txt"),
                 "UNNAMED_SESSION", true);
    GetCoatOfArmsManager()->ReadCoatsOfArmsFile(arms);
    CParser dynasties(new CTextLexer(data + "dynasties.txt"), "UNNAMED_SESSION", true);
    GetDynastyDatabase()->ReadDynastiesFile(dynasties);
    for (const SLogLine& line : m_log)
        EXPECT_NE(line.m_category, static_cast<uint32_t>(LOGCAT_ERROR)) << line.m_text;
    CDynastyDatabase* database = GetDynastyDatabase();
    // Every clan of the Japanese culture has its dynasty once; the file's own come first.
    for (const std::string& clan : CCultureDatabase::GetInstance()->FindCulture("Japanese")->GetClanNames()) {
        int32_t found = 0;
        for (const CDynasty* dynasty : database->GetStaticDynasties())
            found += dynasty->GetName() == clan ? 1 : 0;
        EXPECT_EQ(found, 1) << clan;
    }
    EXPECT_EQ(database->FindDynasty(1)->GetName(), "Asahara");
    EXPECT_EQ(database->FindDynasty(7)->GetCulture()->GetName(), "emishi");
    EXPECT_GT(database->GetHighestStaticId(), 10);
    EXPECT_EQ(GetDynastyIdCounter(), database->GetHighestStaticId());
    // Every dynasty bears distinct arms: those of the file and those generated.
    std::vector<CCoatOfArms> seen;
    for (const CDynasty* dynasty : database->GetStaticDynasties()) {
        EXPECT_TRUE(dynasty->HasCoatOfArms()) << dynasty->GetName();
        EXPECT_TRUE(dynasty->HasColor()) << dynasty->GetName();
        for (const CCoatOfArms& other : seen)
            EXPECT_FALSE(other == dynasty->GetCoatOfArms()) << dynasty->GetName();
        seen.push_back(dynasty->GetCoatOfArms());
    }
    EXPECT_EQ(GetCoatOfArmsManager()->GetRegisteredCount(), seen.size());
    DestroyDynastyDatabase();
    DestroyCoatOfArmsManager();
    CCultureDatabase::DestroyInstance();
}

}  // namespace

namespace {

// The link of characters to their dynasties: the save's reference, the moves between member lists, the
// clan titles made from their templates, and the sweep of a loaded game.
class DynastyLinkTest : public titlestest::TitlesWorldTest {
protected:
    void ReadCharacters(const std::string& text) {
        CCharacterManager& manager = m_state->GetCharacterManager();
        manager.BeginPendingReferences();
        std::unique_ptr<CParser> parser = TextParser(text, "save.kdv");
        parser->ReadObject(manager);
        manager.ResolvePendingReferences();
        manager.RepairLinks(false);
    }
};

TEST_F(DynastyLinkTest, ASavedReferenceJoinsTheDynastyAndAReadAgainMovesHim) {
    ReadDynasties("1 = { name = \"Oda\" }\n2 = { name = \"Ito\" }\n");
    CDynasty* oda = GetDynastyDatabase()->FindDynasty(1);
    CDynasty* ito = GetDynastyDatabase()->FindDynasty(2);
    m_log.clear();
    ReadCharacters(
        "5={ birth_name=\"Taro\" birth_date=\"1570.1.1\" dynasty=1 }\n"
        "6={ birth_name=\"Old\" birth_date=\"1500.1.1\" death_date=\"1550.1.1\" dynasty={ id=1 type=46 } }\n"
        "7={ birth_name=\"Lost\" birth_date=\"1570.1.1\" dynasty=99 }\n");
    CCharacter* taro = GetCharacterById(5u);
    CCharacter* old = GetCharacterById(6u);
    CCharacter* lost = GetCharacterById(7u);
    EXPECT_EQ(taro->GetDynasty(), oda);
    EXPECT_EQ(oda->GetLivingList(), std::vector<CCharacter*>{taro});
    EXPECT_EQ(oda->GetDeadList(), std::vector<CCharacter*>{old});
    // An unknown dynasty is logged with file and line and dropped: he has none and writes the null dynasty,
    // never the unknown id (he used to write it back as read).
    EXPECT_TRUE(Logged(
        "Unknown dynasty 99 of character (ID: 7 ) names no dynasty of the save, dropped, in file  : 3"));
    EXPECT_FALSE(lost->GetDynasty()->IsValid());
    const std::string text = WriteText([](CWriter& writer) { GetCharacterById(7u)->WriteFields(writer); });
    EXPECT_NE(text.find("dynasty=\n{\nid=0\ntype=46\n}"), std::string::npos) << text;
    EXPECT_EQ(text.find("id=99"), std::string::npos) << text;

    // Read again under another dynasty, he leaves the first one's lists.
    ReadCharacters("5={ birth_name=\"Taro\" birth_date=\"1570.1.1\" dynasty=2 }\n");
    EXPECT_TRUE(oda->GetLivingList().empty());
    EXPECT_EQ(ito->GetLivingList(), std::vector<CCharacter*>{taro});
    // Setting a dynasty moves him; no dynasty takes him out of every list.
    taro->SetDynasty(oda, oda->GetId());
    EXPECT_TRUE(ito->GetLivingList().empty());
    EXPECT_EQ(oda->GetLivingList(), std::vector<CCharacter*>{taro});
    taro->SetDynasty(GetNullDynasty(), CId());
    EXPECT_TRUE(oda->GetLivingList().empty());
    EXPECT_FALSE(taro->GetDynasty()->IsValid());
}

TEST_F(DynastyLinkTest, BirthDeathOfHistoryAndPurgeMoveTheMembers) {
    ReadDynasties("1 = { name = \"Oda\" }\n");
    CDynasty* oda = GetDynastyDatabase()->FindDynasty(1);
    CCharacter* taro = AddCharacter(5, "Taro");
    CCharacter* guest = AddCharacter(6, "Guest");
    taro->SetHistorical(true);
    taro->SetDynasty(oda, oda->GetId());
    guest->SetDynasty(oda, oda->GetId());
    CCharacterManager& manager = m_state->GetCharacterManager();
    manager.MarkUnborn(taro);
    EXPECT_EQ(oda->GetLivingList(), std::vector<CCharacter*>{guest});
    manager.MarkBorn(taro);
    EXPECT_EQ(oda->GetLivingList(), (std::vector<CCharacter*>{guest, taro}));
    // Back to history: the character of play is deleted and leaves no dangling entry.
    manager.ResetToHistory();
    EXPECT_EQ(oda->GetLivingList(), std::vector<CCharacter*>{taro});
}

TEST_F(DynastyLinkTest, RepresentativeCountsGenderAndWealth) {
    ReadDynasties("1 = { name = \"Oda\" }\n");
    CDynasty* oda = GetDynastyDatabase()->FindDynasty(1);
    CCharacter* lady = AddCharacter(5, "Lady");
    CCharacter* lord = AddCharacter(6, "Lord");
    lady->SetFemale(true);
    for (CCharacter* member : {lady, lord}) member->SetDynasty(oda, oda->GetId());
    // Same age: the man scores 500 more.
    EXPECT_EQ(oda->GetRepresentative(), lord);
    // 100,399 in wealth is 501 points (whole units, each division truncated): she now leads by one.
    lady->SetWealth(CFixedPoint::FromRaw(100399999));
    EXPECT_EQ(oda->GetRepresentative(), lady);
    // 100,199 ties them (500 points): the earlier entry stays; 99,999 leaves him ahead.
    lady->SetWealth(CFixedPoint(100199));
    EXPECT_EQ(oda->GetRepresentative(), lady);
    lady->SetWealth(CFixedPoint(99999));
    EXPECT_EQ(oda->GetRepresentative(), lord);
}

TEST_F(DynastyLinkTest, ClanTitlesTakeTheirTemplatesDataAndTheKingClanServesTheEmperorClan) {
    std::unique_ptr<CParser> titles = TextParser(
        "e_clanleader = { male_names = { Nobunaga } historical_law = succ_feudal_elective }\n"
        "k_clanleader = { male_names = { Katsuie Toshiie } }\n");
    GetTitleDatabase()->ReadLandedTitles(*titles);
    ReadDynasties("1 = { name = \"Oda\" }\n");
    CDynasty* oda = GetDynastyDatabase()->FindDynasty(1);
    CDynasty* made = GetDynastyDatabase()->CreateDynasty(Culture("Japanese"), "Hojo", GetNullCharacter(),
                                                         false, GetNullDynasty(), -1);
    for (CDynasty* dynasty : {oda, made}) {
        CLandedTitle* emperor = dynasty->GetEmperorClanTitle();
        CLandedTitle* king = dynasty->GetKingClanTitle();
        EXPECT_EQ(emperor->GetMaleNames(), std::vector<std::string>{"Nobunaga"}) << emperor->GetTag();
        EXPECT_EQ(king->GetMaleNames(), (std::vector<std::string>{"Katsuie", "Toshiie"}));
        EXPECT_EQ(king->GetDeJureLiege(), emperor);
        EXPECT_EQ(emperor->GetDeJureVassals(), std::vector<CLandedTitle*>{king});
        // Only a dynasty made in play has generated titles, which go with the game.
        EXPECT_EQ(emperor->IsGenerated(), dynasty == made);
        EXPECT_EQ(king->IsGenerated(), dynasty == made);
    }
    // Made again (a save read after a reset), the dynasty takes its titles back with their one link.
    oda->CreateClanTitles();
    EXPECT_EQ(oda->GetEmperorClanTitle()->GetDeJureVassals().size(), 1u);
}

TEST_F(DynastyLinkTest, ALoadedGameKeepsItsDynastiesAsSavedUntilTheMonthlySweep) {
    ReadDynasties("1 = { name = \"Oda\" }\n2 = { name = \"Ito\" }\n");
    ASSERT_TRUE(
        gametest::LoadText(*m_state,
                           "date=\"1600.1.1\"\n"
                           "dynasties={ 1={ name=\"Oda\" prestige=30.000 } "
                           "2={ name=\"Ito\" prestige=20.000 } }\n"
                           "character={ 5={ birth_name=\"Taro\" birth_date=\"1570.1.1\" dynasty=1 } }\n"));
    CDynastyDatabase* database = GetDynastyDatabase();
    // Oda's member has joined it. Ito has none, but the game it was saved from keeps its prestige until
    // the first of the month: so does the loaded one. The month's sweep then takes Ito's alone.
    EXPECT_EQ(database->FindDynasty(1)->GetPrestige(), CFixedPoint(30));
    EXPECT_EQ(database->FindDynasty(1)->GetLivingList(), std::vector<CCharacter*>{GetCharacterById(5u)});
    EXPECT_EQ(database->FindDynasty(2)->GetPrestige(), CFixedPoint(20));
    database->ExtinctionSweep();
    EXPECT_EQ(database->FindDynasty(1)->GetPrestige(), CFixedPoint(30));
    EXPECT_EQ(database->FindDynasty(2)->GetPrestige(), CFixedPoint(0));
    // The database read alone still sweeps at its end.
    std::unique_ptr<CParser> block = TextParser("1={ name=\"Oda\" prestige=30.000 }\n");
    database->FindDynasty(1)->ClearMembers();
    block->ReadObject(*database);
    EXPECT_EQ(database->FindDynasty(1)->GetPrestige(), CFixedPoint(0));
}

// The running game lists a dynasty's members in the order they joined, which the succession follows; a
// load makes them members in the order of their records. The save gives the order where the two differ,
// and the loaded list takes it: its members named first, an id of no member logged and skipped, the
// others after them. A dynasty whose members stand in record order writes none (nor does an older save
// hold one: it loads in record order).
TEST_F(DynastyLinkTest, ALoadedDynastyListsItsLivingMembersInTheSavedOrder) {
    ReadDynasties("1 = { name = \"Oda\" }\n2 = { name = \"Ito\" }\n");
    m_log.clear();
    ASSERT_TRUE(
        gametest::LoadText(*m_state,
                           "date=\"1600.1.1\"\n"
                           "dynasties={ 1={ name=\"Oda\" living_order={ 7 99 5 7 } } 2={ name=\"Ito\" } }\n"
                           "character={ 5={ birth_name=\"A\" birth_date=\"1570.1.1\" dynasty=1 }\n"
                           "6={ birth_name=\"B\" birth_date=\"1570.1.1\" dynasty=1 }\n"
                           "7={ birth_name=\"C\" birth_date=\"1570.1.1\" dynasty=1 }\n"
                           "8={ birth_name=\"D\" birth_date=\"1570.1.1\" dynasty=2 }\n"
                           "9={ birth_name=\"E\" birth_date=\"1570.1.1\" dynasty=2 } }\n"));
    const auto members = [](uint32_t dynasty) {
        std::vector<uint32_t> ids;
        for (const CCharacter* member :
             GetDynastyDatabase()->FindDynasty(static_cast<int32_t>(dynasty))->GetLivingList())
            ids.push_back(member->GetId().GetId());
        return ids;
    };
    EXPECT_EQ(members(1), (std::vector<uint32_t>{7, 5, 6}));
    EXPECT_EQ(members(2), (std::vector<uint32_t>{8, 9}));
    EXPECT_TRUE(Logged("living_order of dynasty 1 names 99, no living member or named twice"));
    // A member named twice keeps his first place; the log gives the save's line.
    EXPECT_TRUE(Logged("names 7, no living member or named twice"));
    EXPECT_TRUE(Logged("line 2, skipped"));
    const std::string saved = gametest::SaveText(*m_state);
    EXPECT_EQ(saved.find("living_order"), saved.rfind("living_order")) << saved;
    EXPECT_NE(saved.find("7 5 6 "), std::string::npos) << saved;
}

}  // namespace
