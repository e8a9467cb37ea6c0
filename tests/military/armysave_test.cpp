// Army blocks of a save read through the owner's demesne: bad locations, paths, ids and regiment types
// are logged with the file and line and skipped, and the rest of the save still loads.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/log.h"
#include "brennagardlib/script/tokenregistry.h"
#include "source/characters/character.h"
#include "source/characters/charactermanager.h"
#include "source/characters/demesne.h"
#include "source/map/adjacency.h"
#include "source/map/map.h"
#include "source/map/province.h"
#include "source/map/provincetemplate.h"
#include "source/military/army.h"
#include "source/military/subunit.h"
#include "source/military/subunittypedatabase.h"
#include "tests/map/mapfolder.h"
#include "tests/support/recordinglogsink.h"
#include "tests/support/scriptmemoryio.h"
#include "tests/support/testworldservices.h"

namespace {

// Land provinces 1 to 4 in a row (1-2, 2-3, 3-4); the table ends at 5.
class ArmySaveTest : public ::testing::Test {
protected:
    // Feeds army blocks written as text to the lord's demesne and checks which armies, regiments
    // and character links come out and which errors reach the log. SetUp builds a small map and a
    // database whose one regiment type is foot. Block writes the text of an army, Read parses it
    // and returns the ids now held, Army looks one of them up, and ExpectErrors compares the
    // logged errors in order. The sink gathers lines in m_lines, which DeleteArmies clears
    // together with the armies, so it has to run between cases that share a test.
    void SetUp() override {
        CTokenRegistry::EnsureBuilt();
        InitIdRegistry(0, 0);
        CSubUnitTypeDatabase::GetInstance()->Load(*TextParser("foot = { type = infantry }\n"));
        m_folder = std::make_unique<maptest::CMapFolder>("armysave");
        m_folder->DrawProvinces({"1234"}, 5);
        m_folder->SetCounts(5, 5);
        m_map.reset(m_folder->Load());
        // Drops whatever borders the drawn map gave, so that only the links made below count. The
        // template list can hold null entries.
        for (CProvinceTemplate* area : m_map->GetTemplates()) {
            if (area) area->ClearAdjacencies();
        }
        // Runs for 1, 2 and 3 and links each pair both ways, since Link writes one direction only.
        // Province 2 thus borders 1 and 3 but not 4, which makes a path straight from 2 to 4 bad.
        for (int32_t id = 1; id < 4; ++id) {
            Link(id, id + 1);
            Link(id + 1, id);
        }
        m_lord.CreateId(CId(ID_TYPE_CHARACTER, 801));
        // The sink comes last, so nothing logged while the map and the types load ends up in
        // m_lines.
        SetLogSink(new CLineSink(&m_lines));
    }
    void TearDown() override {
        SetLogSink(nullptr);
        DeleteArmies();
        m_map.reset();
        CMap::SetCurrent(nullptr);
        m_folder.reset();
        CSubUnitTypeDatabase::Destroy();
    }
    void DeleteArmies() {
        // Copies the list first, because deleting a unit takes it out of the demesne being walked.
        // Armies of other characters are not touched; a test that makes some deletes them itself.
        std::vector<CUnit*> armies;
        for (CUnit* army : m_lord.GetDemesne().GetUnits()) armies.push_back(army);
        for (CUnit* army : armies) m_context.DeleteUnit(army);
        m_lines.clear();
    }
    void Link(int32_t from, int32_t to) {
        CAdjacency record(CAdjacency::TYPE_LAND, to, 0);
        record.m_cost = CFixedPoint(1);
        m_map->GetProvinceTemplate(from)->AddAdjacency(record);
    }
    // The ids of the armies the demesne holds after reading the text, in order.
    std::vector<uint32_t> Read(const std::string& text) {
        // Reading adds to what the demesne already holds, so a second call without DeleteArmies
        // returns the earlier ids as well.
        m_lord.GetDemesne().Read(*TextParser(text));
        std::vector<uint32_t> ids;
        for (const CUnit* army : m_lord.GetDemesne().GetUnits()) ids.push_back(army->GetId().GetId());
        return ids;
    }
    const CUnit* Army(uint32_t id) const {
        for (const CUnit* army : m_lord.GetDemesne().GetUnits()) {
            if (army->GetId().GetId() == id) return army;
        }
        return nullptr;
    }
    // The error lines logged, each with the text that must appear in it.
    void ExpectErrors(const std::vector<std::string>& parts) {
        const std::vector<std::string> errors = TextsOfCategory(m_lines, LOGCAT_ERROR);
        // The counts must match, so an empty list of parts demands that no error was logged. A
        // mismatch leaves this helper before the index below could run past the end.
        ASSERT_EQ(errors.size(), parts.size());
        for (size_t i = 0; i < parts.size(); ++i) {
            EXPECT_NE(errors[i].find(parts[i]), std::string::npos) << errors[i];
            EXPECT_NE(errors[i].find("near line: "), std::string::npos) << errors[i];
        }
    }

    std::unique_ptr<maptest::CMapFolder> m_folder;
    std::unique_ptr<CMap> m_map;
    CTestWorldServices m_context;
    CCharacter m_lord;
    std::vector<SLogLine> m_lines;
};

// The fields land before the first regiment, extra regiments after it. The first regiment's id is
// the army's with a 0 appended, so army 71 carries regiment 710 and army 90 carries 900.
std::string Block(int32_t id, const std::string& fields, const std::string& regiments = "") {
    return "army = { id = { id = " + std::to_string(id) + " type = 41 } name = \"Host\" " + fields +
           " regiment = { id = { id = " + std::to_string(id) + "0 type = 42 } type = foot strength = 1.0 } " +
           regiments + "}\n";
}

TEST_F(ArmySaveTest, AGoodArmyLoadsWithItsPathAndRegiments) {
    // The location comes last in the text, so the path can only be checked against it once the
    // block is read. The steps from 2 to 3 and from 3 to 4 are both links, so the path stays.
    EXPECT_EQ(Read(Block(71, "previous = 1 movement_progress = 0.5 path = { 3 4 } location = 2")),
              (std::vector<uint32_t>{71}));
    const CUnit* army = Army(71);
    EXPECT_EQ(army->GetLocation(), m_map->GetProvince(2));
    EXPECT_EQ(army->GetPreviousLocation(), m_map->GetProvince(1));
    EXPECT_EQ(army->GetPath().GetCount(), 2);
    EXPECT_EQ(army->GetMovementProgress(), CFixedPoint(0.5));
    EXPECT_EQ(army->GetRegimentCount(), 1);
    EXPECT_EQ(m_map->GetProvince(2)->GetUnits().GetCount(), 1);
    ExpectErrors({});
}

TEST_F(ArmySaveTest, TheAIMarksComeBackAndAnOlderSaveWorksOutHeadingAndEndOfStep) {
    // Saved: base, heading and the end of the step under way stay as the save gives them.
    ASSERT_EQ(Read(Block(71, "path = { 3 4 } location = 2 home = 1 heading = 4 end_date = \"1560.3.9\"")),
              (std::vector<uint32_t>{71}));
    CUnit* saved = m_lord.GetDemesne().GetUnits().GetHead()->GetValue();
    // The call has to leave saved marks alone: home stays 1 here, while the moving army read
    // without marks below has 0.
    saved->WorkOutUnsavedAIMarks();
    EXPECT_TRUE(saved->HasSavedAIMarks());
    EXPECT_EQ(saved->GetHome(), 1);
    EXPECT_EQ(saved->GetAITarget(), 4);
    EXPECT_EQ(saved->GetNextArrivalDate(), CDate("1560.3.9"));
    ExpectErrors({});

    // An older save without them: headed for the end of the path, the step's end worked out as a new
    // order would; an army standing still is headed nowhere.
    DeleteArmies();
    ASSERT_EQ(Read(Block(72, "path = { 3 4 } location = 2") + Block(73, "location = 1")),
              (std::vector<uint32_t>{72, 73}));
    CUnit* moving = m_lord.GetDemesne().GetUnits().GetHead()->GetValue();
    CUnit* standing = m_lord.GetDemesne().GetUnits().GetTail()->GetValue();
    moving->WorkOutUnsavedAIMarks();
    standing->WorkOutUnsavedAIMarks();
    // Tells whether the save gave the marks, and stays false after they have been worked out.
    EXPECT_FALSE(moving->HasSavedAIMarks());
    EXPECT_EQ(moving->GetAITarget(), 4);
    EXPECT_EQ(moving->GetHome(), 0);
    CDate expected;
    // Province 3 is the first step of the path 3 4, so the date worked out for it is the end of
    // the step under way.
    moving->GetArrivalDate(expected, m_map->GetProvince(3));
    EXPECT_EQ(moving->GetNextArrivalDate(), expected);
    EXPECT_EQ(standing->GetAITarget(), 0);
}

TEST_F(ArmySaveTest, BadSaveDataIsLoggedAndSkippedAndTheOtherArmiesLoad) {
    // Follows the bad block in every case; its arrival shows that reading went on past the bad
    // data.
    const std::string good = Block(90, "location = 1");
    struct SCase {
        const char* name;
        std::string text;
        std::vector<uint32_t> armies;     // read after the block, the good army last
        int32_t regiments;                // of army 71, when it loads
        std::vector<std::string> errors;  // the log lines, in order
    } cases[] = {
        {"no location", Block(71, ""), {90}, 0, {"Army 71 stands in no province"}},
        {"location 0", Block(71, "location = 0"), {90}, 0, {"Army 71 stands in no province"}},
        {"location outside the table",
         Block(71, "location = 9"),
         {90},
         0,
         {"Army location 9 is no province"}},
        {"negative location", Block(71, "location = -3"), {90}, 0, {"Army location -3 is no province"}},
        {"previous outside the table",
         Block(71, "previous = 12 location = 2"),
         {71, 90},
         1,
         {"Army previous location 12 is no province"}},
        {"path leaving the table", Block(71, "path = { 3 7 } location = 2"), {71, 90}, 1, {"path dropped"}},
        {"path through non-neighbours",
         Block(71, "path = { 4 } location = 2"),
         {71, 90},
         1,
         {"path dropped"}},
        {"army id twice",
         Block(71, "location = 2") + "army = { id = { id = 71 type = 41 } location = 3 regiment = { id = { "
                                     "id = 712 type = 42 } } }\n",
         {71, 90},
         1,
         {"Army 71 was read before"}},
        {"regiment id twice",
         Block(71, "location = 2", "regiment = { id = { id = 710 type = 42 } type = foot strength = 0.5 }"),
         {71, 90},
         1,
         {"Regiment id 710 was read before"}},
        {"home outside the table",
         Block(71, "location = 2 home = 9"),
         {71, 90},
         1,
         {"Army home 9 is no province"}},
        {"heading outside the table",
         Block(71, "location = 2 heading = -4"),
         {71, 90},
         1,
         {"Army heading -4 is no province"}},
        {"unknown regiment type",
         Block(71, "location = 2",
               "regiment = { id = { id = 711 type = 42 } type = dragons strength = 0.5 }"),
         {71, 90},
         2,
         {"Unknown regiment type dragons"}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteArmies();
        // Taken after the armies of the case before are gone. With the unknown type, 710 and 711
        // both stay and the good army adds 900, so the count must rise by 3; with an army id given
        // twice, regiment 712 has to be deleted with its army and the rise is 2.
        const int32_t regiments = CSubUnit::GetLiveCount();
        EXPECT_EQ(Read(c.text + good), c.armies);
        ExpectErrors(c.errors);
        if (const CUnit* army = Army(71)) {
            // A bad path leaves the army standing.
            EXPECT_EQ(army->GetPath().GetCount(), 0);
            EXPECT_EQ(army->GetMovementProgress(), CFixedPoint());
            EXPECT_EQ(army->GetRegimentCount(), c.regiments);
            // When id 71 comes twice the first block wins, so the army is in 2 and not in 3.
            EXPECT_EQ(army->GetLocation(), m_map->GetProvince(2));
            EXPECT_EQ(army->GetHome(), 0);
            EXPECT_EQ(army->GetAITarget(), 0);
        }
        // Only the regiments of the armies kept are alive: a skipped army's and regiment's were deleted.
        EXPECT_EQ(CSubUnit::GetLiveCount(), regiments + c.regiments + 1);
        EXPECT_EQ(m_map->GetProvince(1)->GetUnits().GetCount(), 1);
        EXPECT_TRUE(FindById(CId(ID_TYPE_UNIT, 90)) == Army(90));
    }
}

TEST_F(ArmySaveTest, ALeaderNamedByArmiesOfTwoOwnersLeadsOnlyTheFirst) {
    CCharacter enemy, general;
    enemy.CreateId(CId(ID_TYPE_CHARACTER, 802));
    general.CreateId(CId(ID_TYPE_CHARACTER, 803));
    const std::string leader = "leader = { id = 803 type = 45 } ";
    struct SCase {
        const char* name;
        CCharacter* secondOwner;
        bool secondKeepsHim;
    };
    const SCase cases[] = {
        {"another owner's army", &enemy, false},
        {"the same owner's second army", &m_lord, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteArmies();
        ASSERT_EQ(Read(Block(71, leader + "location = 2")), (std::vector<uint32_t>{71}));
        c.secondOwner->GetDemesne().Read(*TextParser("\n\n" + Block(72, leader + "location = 3")));
        CUnit* first = m_lord.GetDemesne().GetUnits().GetHead()->GetValue();
        // The tail is army 72 in both cases: the enemy has no other army, and the lord's demesne
        // lists 71 before it.
        CUnit* second = c.secondOwner->GetDemesne().GetUnits().GetTail()->GetValue();
        ASSERT_EQ(second->GetId().GetId(), 72u);
        // Reading by itself lets both armies name the general; the clash is settled only by the
        // pass below, which keeps him with the army listed first.
        ASSERT_EQ(second->GetLeader(), &general);
        CUnit::DropSharedLeadersAfterRead({first, second}, "shared.kdv");
        EXPECT_EQ(first->GetLeader(), &general);
        EXPECT_EQ(second->HasLeader(), c.secondKeepsHim);
        if (c.secondKeepsHim) {
            ExpectErrors({});
        } else {
            ExpectErrors({"Army 72 names leader 803, who leads army 71 of another owner"});
            EXPECT_NE(TextsOfCategory(m_lines, LOGCAT_ERROR)[0].find("shared.kdv\" near line: 3"),
                      std::string::npos);
        }
        // DeleteArmies covers only the lord's armies. The enemy's has to go here, or army 72 would
        // still exist when the next case reads the same id.
        if (c.secondOwner != &m_lord) m_context.DeleteUnit(second);
    }
}

TEST_F(ArmySaveTest, RegimentsFindTheCharactersOfTheSaveOnceItIsReadAndEnterTheirLists) {
    // Read as part of a save: the original owner and the builder are characters written later (the dead
    // come last), not there while the regiment is read, found once every character is; an id of nobody
    // is logged and dropped.
    CCharacterManager characters;
    // Has to come before the reading, so that ids of characters not there yet wait for
    // ResolvePendingReferences.
    characters.BeginPendingReferences("save.kdv");
    EXPECT_EQ(Read(Block(71, "location = 2",
                         "regiment = { id = { id = 712 type = 42 } type = foot original_owner = { id = 802 "
                         "type = 45 } builder = { id = 802 type = 45 } } "
                         "regiment = { id = { id = 713 type = 42 } type = foot original_owner = { id = 999 "
                         "type = 45 } }")),
              (std::vector<uint32_t>{71}));
    CCharacter* elder = new CCharacter();
    elder->CreateId(CId(ID_TYPE_CHARACTER, 802));
    characters.AddLiving(elder);
    // The elder must be added before this and Relink must come after it, since only then are the
    // owner and holder known.
    characters.ResolvePendingReferences();
    std::vector<CSubUnit*> regiments;
    for (CSubUnit* regiment : Army(71)->GetRegiments()) regiments.push_back(regiment);
    // Block's own regiment 710 comes first, so 712 is at index 1 and 713 at index 2.
    ASSERT_EQ(regiments.size(), 3u);
    for (CSubUnit* regiment : regiments) regiment->Relink();
    // The save's original_owner comes back as the owner and its builder as the holder.
    EXPECT_EQ(regiments[1]->GetOwner(), elder);
    EXPECT_EQ(regiments[1]->GetHolder(), elder);
    EXPECT_EQ(elder->GetOwnedRegiments().size(), 1u);
    EXPECT_EQ(elder->GetHeldRegiments().size(), 1u);
    EXPECT_EQ(regiments[2]->GetOwner(), GetNullCharacter());
    bool dropped = false;
    for (const std::string& error : TextsOfCategory(m_lines, LOGCAT_ERROR))
        dropped = dropped || error.find("999") != std::string::npos;
    EXPECT_TRUE(dropped);
    // The elder goes before the armies: his lists must not outlive him.
    for (CSubUnit* regiment : regiments) {
        regiment->SetOwner(nullptr);
        regiment->SetHolder(nullptr);
    }
}

TEST_F(ArmySaveTest, OnlyRetinueRegimentsAreListedWithTheirOwnerAndInIdOrder) {
    // A levy (a home) and a rebel regiment (no holder) of the elder are not his to list, as in the
    // running game; his retinue regiments are, in id order whatever order the save gives them.
    CCharacterManager characters;
    characters.BeginPendingReferences("save.kdv");
    const std::string elder = "original_owner = { id = 802 type = 45 } ";
    const std::string holder = "builder = { id = 802 type = 45 } ";
    ASSERT_EQ(
        Read(Block(71, "location = 2",
                   "regiment = { id = { id = 715 type = 42 } type = foot " + elder + holder +
                       "} regiment = { id = { id = 716 type = 42 } type = foot home = 1 " + elder +
                       "} regiment = { id = { id = 717 type = 42 } type = foot " + elder +
                       "} regiment = { id = { id = 714 type = 42 } type = foot " + elder + holder + "}")),
        (std::vector<uint32_t>{71}));
    CCharacter* lord = new CCharacter();
    lord->CreateId(CId(ID_TYPE_CHARACTER, 802));
    characters.AddLiving(lord);
    characters.ResolvePendingReferences();
    std::vector<CSubUnit*> regiments;
    for (CSubUnit* regiment : Army(71)->GetRegiments()) regiments.push_back(regiment);
    ASSERT_EQ(regiments.size(), 5u);
    for (CSubUnit* regiment : regiments) regiment->Relink();
    // The order of the text is 710, 715, 716, 717, 714, so index 4 is 714 and index 1 is 715:
    // ascending by id. 716 is out for its home, 717 for want of a holder.
    const std::vector<CSubUnit*> retinue = {regiments[4], regiments[1]};
    EXPECT_EQ(lord->GetOwnedRegiments(), retinue);
    EXPECT_EQ(lord->GetHeldRegiments(), retinue);
    // Relinking again (a second pass of the load) leaves the lists as they are.
    for (CSubUnit* regiment : regiments) regiment->Relink();
    EXPECT_EQ(lord->GetOwnedRegiments(), retinue);
    // The lord belongs to the manager, a local that is gone before TearDown deletes the armies, so
    // the regiments let go of him first.
    for (CSubUnit* regiment : regiments) {
        regiment->SetOwner(nullptr);
        regiment->SetHolder(nullptr);
    }
}

}  // namespace
