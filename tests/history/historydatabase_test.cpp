// The history database on a small game folder read through recording kinds of history: which files it
// reads for which object, what it logs for files it cannot place, and the order in which it applies the
// kinds between two dates, forward and back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "source/characters/attributes.h"
#include "source/characters/character.h"
#include "source/characters/charactermanager.h"
#include "source/history/history.h"
#include "source/history/historydatabase.h"
#include "source/history/historykinds.h"
#include "source/history/historystart.h"
#include "source/military/diplomaticrelation.h"
#include "source/titles/landedtitle.h"
#include "source/titles/titledatabase.h"
#include "tests/support/gameworld.h"

namespace {

namespace fs = std::filesystem;

// What the recording commands did, in order: "<owner> <key>" forward, "<owner> -<key>" backward.
std::vector<std::string> g_trace;

// A command of the recording kind: its key names it; a key ending in "_late" runs in pass 1.
class CRecordedCommand : public CHistory {
public:
    CRecordedCommand(std::string owner, std::string key) : m_owner(std::move(owner)), m_key(std::move(key)) {}
    int GetKeyword() const override { return TOKEN_NAME; }
    // The suffix is 5 characters long, so "wed_late", with 8, matches at position 3 and runs in
    // pass 1. The length test must come first: for a 4-character key such as "born", 4 - 5 wraps
    // round to npos, which is also what rfind returns when it finds nothing, and the key would
    // count as late.
    int GetPass() const override {
        return m_key.size() > 5 && m_key.rfind("_late") == m_key.size() - 5 ? 1 : 0;
    }
    void Execute(bool forward) override { g_trace.push_back(m_owner + (forward ? " " : " -") + m_key); }

private:
    std::string m_owner;
    std::string m_key;
};

// A container or dated block of the recording kind: every key is a command, a date key a dated block.
class CRecordedHistory : public CHistory {
public:
    CRecordedHistory(std::string owner, bool container) : m_owner(std::move(owner)), m_container(container) {}
    int GetKeyword() const override { return TOKEN_CHARACTER; }
    bool IsContainer() const override { return m_container; }
    // Only a container opens a dated block, and the block is made with container false, so blocks
    // do not nest: a date key inside one is recorded as a plain command. The key is copied into a
    // string so that the command still has it once the parser has moved on.
    void ReadField(CParser& parser, int) override {
        const std::string key(parser.GetKeyToken().GetText(), parser.GetKeyToken().GetLength());
        if (m_container && IsDateKeyText(key.c_str())) {
            ReadDatedBlock(parser, new CRecordedHistory(m_owner, false));
            return;
        }
        // The value plays no part in the trace but has to be consumed, or the parser would not
        // stand at the next key.
        parser.SkipValue();
        AddAtOwnDate(new CRecordedCommand(m_owner, key));
    }

private:
    std::string m_owner;
    bool m_container;
};

// Gives the database recording nodes in place of the world's histories, so that the trace shows
// the order in which the database ran them and nothing in the world changes. The owner's text
// tells the nodes apart: characters by id number, titles by tag, the other kinds by a fixed word.
class CRecordingKinds : public CHistoryKinds {
public:
    CHistory* NewCharacterHistory(CCharacter* owner) const override {
        return new CRecordedHistory("character" + std::to_string(owner->GetId().GetId()), true);
    }
    CHistory* NewProvinceHistory(CProvince*) const override { return new CRecordedHistory("province", true); }
    CHistory* NewTitleHistory(CLandedTitle* owner) const override {
        return new CRecordedHistory(owner->GetTag(), true);
    }
    CHistory* NewGlobalHistoryFile() const override { return new CRecordedHistory("global", true); }
    CHistory* NewDiplomaticHistory() const override { return new CRecordedHistory("diplomacy", true); }
    CHistory* NewWarAggregate() const override { return new CRecordedHistory("wars", true); }
    void ReadHostageFile(CHistory* diplomacy, CParser& parser) const override { diplomacy->Read(parser); }
    // Reads one war into a history of its own and adds its entries to the database's aggregate as
    // well, which is how the war's commands come to run with the rest. The count returned is the
    // one the load line reports: 1 for a war with a single dated block, 0 for an empty one.
    int32_t ReadWar(CWar* war, CParser& parser) const override {
        CRecordedHistory* history = new CRecordedHistory("war", true);
        history->Read(parser);
        // The aggregate lists every dated block of every war.
        for (CHistory* entry : history->GetChildren())
            CHistoryDatabase::GetInstance()->GetWarAggregate()->AddEntry(entry);
        const int32_t count = history->GetChildCount();
        // Kept until the destructor, since nothing else here deletes the war's history.
        m_wars.push_back(history);
        (void)war;
        return count;
    }
    void ExecuteDiplomacy(CHistory* diplomacy, const CDate& from, const CDate& to) const override {
        diplomacy->ExecuteBetween(from, to, 0);
    }
    CHistory* GetCharacterLog(CCharacter*) const override { return nullptr; }
    CHistory* GetProvinceLog(CProvince*) const override { return nullptr; }
    CHistory* GetTitleLog(CLandedTitle*) const override { return nullptr; }
    bool IsCivilWarLeader(const CCharacter*) const override { return false; }
    bool IsCivilWarFollower(const CCharacter*) const override { return false; }
    void ClearCivilWarLeader(CCharacter*) const override {}
    void ClearCivilWarFollower(CCharacter*) const override {}

    // Runs when the fixture goes, after TearDown has destroyed the database. The entries are
    // shared with the aggregate, and a history entry may stand in two lists and outlive either
    // one.
    ~CRecordingKinds() override {
        for (CHistory* history : m_wars) delete history;
    }

private:
    // Mutable because ReadWar is const and still has to add to it.
    mutable std::vector<CHistory*> m_wars;
};

// Gives each test an empty folder, named after the test, as the current directory, because the
// database finds its files under the relative path "history". A test writes its files first, then
// calls Load, then runs dates.
class HistoryDatabaseTest : public gametest::GameWorldTest {
protected:
    void SetUp() override {
        GameWorldTest::SetUp();
        g_trace.clear();
        SetHistoryKinds(&m_kinds);
        // Remembered before the change of directory so that TearDown can go back.
        m_previous = fs::current_path();
        m_folder = fs::path(BRENNAGARD_BINARY_DIR) / "tmp" /
                   ("historydatabase_" +
                    std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an interrupted earlier run may have left, since a stray file would be loaded
        // with the rest.
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        fs::current_path(m_folder);
        // The title has to exist before Load, as title files are matched to titles already in the
        // database.
        GetTitleDatabase()->CreateLandedTitle("k_abc", 4);
    }
    // The database goes first, while the kinds that made its histories are still set; the pointer
    // to m_kinds is then cleared before the fixture destroys that member.
    void TearDown() override {
        CHistoryDatabase::DestroyInstance();
        SetHistoryKinds(nullptr);
        // The directory is left before it is deleted, because Windows does not remove a process's
        // current directory.
        fs::current_path(m_previous);
        fs::remove_all(m_folder);
        GameWorldTest::TearDown();
    }
    void Write(const std::string& path, const std::string& text) {
        fs::create_directories((m_folder / path).parent_path());
        // The stream is a temporary, closed at the end of the statement, so the text is on disk
        // before Load reads it.
        std::ofstream(m_folder / path) << text;
    }

    CRecordingKinds m_kinds;
    fs::path m_previous;
    fs::path m_folder;
};

TEST_F(HistoryDatabaseTest, EachFileIsReadForItsObjectAndFilesForNoObjectAreLogged) {
    Write("history/Characters/12 - Ayame.txt", "a = yes\n1550.1.1 = { b = yes }\n");
    Write("history/Characters/notes.txt", "a = yes\n");
    Write("history/Provinces/100 - Far.txt", "a = yes\n");
    // The tag ends at the first dot, so this file still belongs to k_abc.
    Write("history/titles/k_abc.extra.txt", "a = yes\n");
    Write("history/titles/k_none.txt", "a = yes\n");
    Write("history/Wars/w.txt", "first = { 1550.1.1 = { a = yes } }\nsecond = { }\n");
    CHistoryDatabase* database = CHistoryDatabase::GetInstance();
    database->Load();

    ASSERT_EQ(database->GetCharacterHistories().size(), 1u);
    const CCharacter* ayame = database->GetCharacterHistories()[0].m_character;
    // The 12 comes from the number leading the file's name; the text gives no id.
    EXPECT_EQ(ayame->GetId(), CId(45, 12));
    EXPECT_TRUE(ayame->IsHistorical());
    EXPECT_TRUE(m_state->GetCharacterManager().Holds(ayame));
    // The two entries are the undated command and the 1550 block; the command inside the block is
    // not counted. The file's name is logged in lower case.
    EXPECT_TRUE(Logged("History loaded for Character #12 - ayame.txt entries = 2"));
    EXPECT_TRUE(Logged("Character history file without a character id: history\\Characters\\notes.txt"));
    // No map: no province number is in range.
    EXPECT_TRUE(Logged("Province history file for no province (id 100 of 0)"));
    EXPECT_TRUE(Logged(
        "History loaded for Landed Title #k_abc filename = history\\titles\\k_abc.extra.txt entries = 1"));
    EXPECT_TRUE(Logged("Unknown history file in title database - history\\titles\\k_none.txt"));
    // Each top-level statement of a war file is a war of its own, an empty one too.
    EXPECT_EQ(database->GetInactiveWars().GetLiveCount(), 2);
    EXPECT_TRUE(Logged("History loaded for War #first entries = 1"));
    EXPECT_TRUE(Logged("History loaded for War #second entries = 0"));

    // A reset forgets it all, the characters with it.
    database->Reset();
    EXPECT_TRUE(database->GetCharacterHistories().empty());
    EXPECT_TRUE(database->GetTitleHistories().empty());
    EXPECT_EQ(database->GetInactiveWars().GetLiveCount(), 0);
    EXPECT_EQ(FindById(CId(45, 12)), nullptr);
}

TEST_F(HistoryDatabaseTest, HistoryRunsKindByKindBetweenTheDatesAndBackward) {
    Write("history/characters/1 - a.txt", "born = yes\n1550.1.1 = { wed_late = yes crowned = yes }\n");
    // The 1570 block lies after both dates used below, so "later" must not show up in either
    // trace.
    Write("history/characters/2 - b.txt", "1550.1.1 = { employed_late = yes }\n1570.1.1 = { later = yes }\n");
    Write("history/titles/k_abc.txt", "1549.1.1 = { holder = yes }\n");
    Write("history/global/g.txt", "1550.1.1 = { famine = yes }\n");
    Write("history/wars/w.txt", "war = { 1540.1.1 = { joined = yes } }\n");
    CHistoryDatabase* database = CHistoryDatabase::GetInstance();
    database->Load();

    database->ExecuteFromStart(CDate("1560.1.1"));
    // The start runs in two stretches, as the log lines show. Undated commands stand at 1.1.1 and
    // fall in the first, which puts "born" ahead of the title although titles go before characters
    // within a stretch. In the second, pass 0 covers all the characters before pass 1 begins, so
    // "crowned" precedes both late commands.
    const std::vector<std::string> forward = {
        "character1 born",          "k_abc holder",  "character1 crowned", "character1 wed_late",
        "character2 employed_late", "global famine", "war joined"};
    EXPECT_EQ(g_trace, forward);
    EXPECT_TRUE(Logged("Executing History from -1.1.1 to  2.1.1"));
    EXPECT_TRUE(Logged("Executing History from 2.1.1 to  1560.1.1"));

    // Equal dates: nothing, not even the line.
    g_trace.clear();
    // Emptied too, or the lines from loading and the first run would hide whether this call logs
    // anything.
    m_log.clear();
    database->ExecuteHistory(CDate("1560.1.1"), CDate("1560.1.1"));
    EXPECT_TRUE(g_trace.empty());
    EXPECT_TRUE(m_log.empty());

    // Back before 1550: the blocks of (1545, 1560] are undone, latest first within each kind, and the
    // characters' second pass before their first.
    database->ExecuteHistory(CDate("1560.1.1"), CDate("1545.1.1"));
    // The kinds keep their forward order, and so do characters 1 and 2 within a pass; only the
    // passes are turned round. The war's block of 1540 lies before 1545 and stays in force, so it
    // is missing here.
    const std::vector<std::string> backward = {"k_abc -holder", "character1 -wed_late",
                                               "character2 -employed_late", "character1 -crowned",
                                               "global -famine"};
    EXPECT_EQ(g_trace, backward);
}

TEST_F(HistoryDatabaseTest, AttributesAFileLeavesOutAreCompletedFromTheIdAndThoseItGivesKept) {
    InstallWorldHistoryKinds();
    // Dropped after the kinds are changed, so that the next GetInstance makes a database that
    // works with the world's kinds.
    CHistoryDatabase::DestroyInstance();
    // Martial is given as 0, the same number an attribute left out would hold, so the test can
    // tell "given" from "not zero".
    Write("history/characters/4 - d.txt", "martial = 0\n1500.1.1 = { birth = 1500.1.1 }\n");
    const auto load = [this]() {
        CHistoryDatabase* database = CHistoryDatabase::GetInstance();
        database->Load();
        database->ExecuteFromStart(CDate("1560.1.1"));
        const CAttributes& attributes = GetCharacterById(4)->GetAttributes();
        return std::vector<int32_t>{attributes.GetBase(CAttributes::DIPLOMACY),
                                    attributes.GetBase(CAttributes::MARTIAL),
                                    attributes.GetBase(CAttributes::INTRIGUE)};
    };
    const std::vector<int32_t> first = load();
    // Index 1 is martial: the file's 0 stands and no draw replaces it.
    EXPECT_EQ(0, first[1]);
    // Indexes 0 and 2 are diplomacy and intrigue, which the file leaves out. A draw may itself be
    // 0, so the range proves little; the comparison with three zeros below fails only if both are
    // 0.
    for (int32_t completed : {first[0], first[2]}) {
        EXPECT_GE(completed, 0);
        EXPECT_LE(completed, 9);
    }
    // Left at 0 they would not have been completed: the id's draws give something else.
    EXPECT_NE(std::vector<int32_t>({0, 0, 0}), first) << first[0] << " " << first[2];
    // Loads a second time on the same database: the completed values must not depend on what was
    // drawn before.
    EXPECT_EQ(first, load());
}

TEST_F(HistoryDatabaseTest, TheGameStartVacatesDeadHoldersButTierTwoAndPlacesTheLandlessAtACourt) {
    InstallWorldHistoryKinds();
    CHistoryDatabase::DestroyInstance();
    CLandedTitle* duchy = GetTitleDatabase()->CreateLandedTitle("d_two", 2);
    CLandedTitle* county = GetTitleDatabase()->CreateLandedTitle("c_one", 1);
    Write("history/characters/1 - dead.txt",
          "1500.1.1 = { birth = 1500.1.1 }\n1550.1.1 = { death = 1550.1.1 }\n");
    Write("history/characters/2 - lord.txt", "1510.1.1 = { birth = 1510.1.1 }\n");
    Write("history/characters/3 - son.txt", "father = 2\n1535.1.1 = { birth = 1535.1.1 }\n");
    Write("history/characters/4 - stray.txt", "1530.1.1 = { birth = 1530.1.1 }\n");
    Write("history/characters/5 - unborn.txt", "1570.1.1 = { birth = 1570.1.1 }\n");
    // The kingdom passes to 2 in 1545, before the first holder dies, while the duchy and the
    // county name no successor and are still his at his death in 1550.
    Write("history/titles/k_abc.txt", "1540.1.1 = { holder = 1 }\n1545.1.1 = { holder = 2 }\n");
    Write("history/titles/d_two.txt", "1540.1.1 = { holder = 1 }\n");
    Write("history/titles/c_one.txt", "1540.1.1 = { holder = 1 }\n");
    CHistoryDatabase* database = CHistoryDatabase::GetInstance();
    database->Load();
    database->ExecuteFromStart(CDate("1560.1.1"));
    CLandedTitle* kingdom = GetTitleDatabase()->GetLandedTitle("k_abc");
    // Running the dates alone leaves the dead man in his county; it is FinishHistory that vacates
    // it.
    ASSERT_EQ(GetCharacterById(1), county->GetHolder());
    database->FinishHistory(CDate("1560.1.1"));

    // A title without a holder returns a character that is not valid, not null, so the call can be
    // chained.
    EXPECT_FALSE(county->GetHolder()->IsValid());

    EXPECT_EQ(GetCharacterById(2), kingdom->GetHolder());
    // The dead man keeps his duchy: tier 2 keeps dead holders.
    EXPECT_EQ(GetCharacterById(1), duchy->GetHolder());
    // The landless son serves his landed father; a stray without a landed father is logged.
    EXPECT_EQ(GetCharacterById(2), GetCharacterById(3)->GetEmployer());
    EXPECT_TRUE(Logged("Character 4 has no holdings and is not employed"));
    // One not born by the start date is no stray.
    EXPECT_FALSE(Logged("Character 5 has no holdings"));
    // Every character keeps the history entries up to the start date as his own log.
    const CHistory* log = dynamic_cast<const CHistory*>(GetCharacterById(1)->GetHistory());
    ASSERT_NE(nullptr, log);
    // His birth block of 1500 and his death block of 1550, both before the start in 1560.
    EXPECT_EQ(2, log->GetChildCount());
}

TEST_F(HistoryDatabaseTest, AHostageOwedAtTheStartDateIsGivenWhenTheNewGameBegins) {
    InstallWorldHistoryKinds();
    CHistoryDatabase::DestroyInstance();
    // The hostage file names characters, but the relation checked below stands between titles, so
    // each party needs one to hold.
    CLandedTitle* keeper = GetTitleDatabase()->CreateLandedTitle("e_keeper", 5);
    CLandedTitle* giver = GetTitleDatabase()->CreateLandedTitle("e_giver", 5);
    Write("history/characters/1 - keeper.txt", "1510.1.1 = { birth = 1510.1.1 }\n");
    Write("history/characters/2 - giver.txt", "1515.1.1 = { birth = 1515.1.1 }\n");
    Write("history/characters/3 - son.txt", "father = 2\n1545.1.1 = { birth = 1545.1.1 employer = 2 }\n");
    Write("history/titles/e_keeper.txt", "1540.1.1 = { holder = 1 }\n");
    Write("history/titles/e_giver.txt", "1540.1.1 = { holder = 2 }\n");
    // The giver (second party) owes the keeper (first) a hostage from 1558; an older pledge of the
    // keeper's to the giver ended before the start and asks for nothing.
    Write("history/diplomacy/hostages.txt",
          "hostage = { actor = 1 recipient = 2 start_date = 1558.1.1 end_date = 1565.1.1 }\n"
          "hostage = { actor = 2 recipient = 1 start_date = 1540.1.1 end_date = 1550.1.1 }\n");
    m_state->SetDate(CDate("1560.1.1"));
    CHistoryDatabase* database = CHistoryDatabase::GetInstance();
    database->Load();
    database->ExecuteFromStart(CDate("1560.1.1"));
    // The pledge from 1558 to 1565 covers the start in 1560, so a hostage is due at this point;
    // the son, employed by his father the giver, is the one handed over.
    CompleteNewGame(CDate("1560.1.1"));

    CCharacter* son = GetCharacterById(3);
    // The place is a title and the host is the character who holds it, here e_keeper and character
    // 1.
    EXPECT_EQ(son->GetHostageAt(), keeper);
    EXPECT_EQ(son->GetHost(), GetCharacterById(1));
    const CDiplomaticRelation* relation = giver->GetRelationWith(keeper);
    ASSERT_TRUE(relation->IsReal());
    EXPECT_EQ(relation->GetHostage(keeper), son);
    // A relation has a hostage for each side, asked for by the title that keeps him. The giver's
    // side is empty because the pledge to him ran out in 1550.
    EXPECT_FALSE(relation->GetHostage(giver)->IsValid());
}

}  // namespace
