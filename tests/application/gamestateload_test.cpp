// Loading a save in one order, on the sample world and its start save: a save cut short or lacking a
// block is refused whole and the world stays; references that name nothing are logged with file and line
// and dropped, never written back; the order of the blocks in the file changes nothing; the link pass
// leaves the realms as a started game has them; a dynasty that died out since the last monthly sweep keeps
// what the running game still gives it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "brennagardlib/core/defines.h"
#include "brennagardlib/core/winsystem.h"
#include "source/application/gamestate.h"
#include "source/application/gamestatefiles.h"
#include "source/application/qz_application.h"
#include "source/characters/character.h"
#include "source/characters/demesne.h"
#include "source/map/province.h"
#include "source/titles/dynasty.h"
#include "source/titles/dynastydatabase.h"
#include "source/titles/landedtitle.h"
#include "source/titles/titledatabase.h"
#include "tests/application/sampleworldtest.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The line (from 1) at which the offset lies.
int LineAt(const std::string& text, size_t offset) {
    return 1 + static_cast<int>(
                   std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

// The text from the start of the top-level statement `key=` to the start of the next top-level
// statement (a line that begins with a letter or digit), or the end.
// Empty when the texts are the same, else the first line where they part (a diff of two whole worlds is too
// large to print).
std::string FirstDifference(const std::string& actual, const std::string& expected) {
    if (actual == expected) return "";
    size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
    const size_t line = actual.rfind('\n', at == 0 ? 0 : at - 1);
    const size_t from = line == std::string::npos ? 0 : line + 1;
    return "got \"" + actual.substr(from, actual.find('\n', at) - from) + "\", expected \"" +
           expected.substr(from, expected.find('\n', at) - from) + "\"";
}

// The text without the lords' "title_order" lists.
std::string WithoutTitleOrders(std::string text) {
    const std::string key = "\t\t\ttitle_order=\n";
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at)) {
        const size_t end = text.find("}\n", at);
        text.erase(at, end + 2 - at);
    }
    return text;
}

size_t TopLevel(const std::string& text, const std::string& key) {
    return key.empty() ? std::string::npos : text.find("\n" + key + "=\n") + 1;
}
std::string TopLevelBlock(const std::string& text, const std::string& key) {
    const size_t start = TopLevel(text, key);
    const size_t end = text.find("\n}\n", start) + 3;
    return text.substr(start, end - start);
}

class GameStateLoadTest : public SampleWorldTest {
protected:
    void SetUp() override {
        m_system = StartApplicationInSampleWorld("gamestateload_test_");
        m_start = ReadFile(fs::path(BRENNAGARD_SOURCE_DIR) / "tests/fixtures/game/akitsu_start.kdv");
        ASSERT_FALSE(m_start.empty());
    }

    // The save the world writes now.
    std::string WorldText() {
        const fs::path path = m_folder / "save games" / "written.kdv";
        EXPECT_TRUE(WriteSaveGameFile(*GetGameState(), path.string()));
        return ReadFile(path);
    }

    // Writes the text as the save "name" and loads it into a fresh world; its path.
    std::string SaveAndLoad(const std::string& name, const std::string& text, bool& loaded) {
        const fs::path path = m_folder / "save games" / (name + ".kdv");
        WriteFile(path, text);
        m_lines.clear();
        loaded = LoadSaveGameFile(path.string());
        return path.string();
    }

    CWinSystem* m_system = nullptr;
    std::string m_start;
};

// Cut at several places, the start save is refused whole: the world that was there stays, and the error
// log names the file, the cause and, for a block the end cuts, its line.
TEST_F(GameStateLoadTest, TheStartSaveCutShortIsRefusedWholeAndTheWorldStays) {
    bool loaded = false;
    SaveAndLoad("start", m_start, loaded);
    ASSERT_TRUE(loaded);
    CGameState* world = GetGameState();
    const std::string before = WorldText();

    const std::string& s = m_start;
    const size_t character5 = s.find("\n\t5=\n");
    const size_t nobuhide = s.find("birth_name=\"Nobuhide\"");
    const size_t afterCharacters = s.find("\n}\n", TopLevel(s, "character")) + 3;
    const size_t war = TopLevel(s, "war");
    struct SCase {
        const char* m_name;
        std::string m_text;
        std::string m_cause;
    };
    const std::string midBlock = s.substr(0, s.find("birth_date", character5));
    const std::string midToken = s.substr(0, nobuhide + std::string("birth_name=\"Nobu").size());
    const std::string withoutDynasties =
        s.substr(0, TopLevel(s, "dynasties")) +
        s.substr(TopLevel(s, "dynasties") + TopLevelBlock(s, "dynasties").size());
    // "has_shown_endgame_screen=n": the last value cut in the middle.
    const std::string lastCut = s.substr(0, s.rfind("=no\n") + 2);
    const SCase cases[] = {
        {"mid-block", midBlock,
         "the file ends inside a block near line " + std::to_string(LineAt(midBlock, midBlock.size())) +
             " (cut short)"},
        {"mid-token", midToken,
         "the file ends inside a quoted string near line " +
             std::to_string(LineAt(midToken, midToken.size())) + " (cut short)"},
        {"after the characters", s.substr(0, afterCharacters),
         "it lacks the block title that every save holds"},
        {"before the titles", s.substr(0, TopLevel(s, "title")),
         "it lacks the block title that every save holds"},
        {"after the titles", s.substr(0, war),
         "it ends before its last statement has_shown_endgame_screen (cut short)"},
        {"in the last token", lastCut,
         "it ends before its last statement has_shown_endgame_screen (cut short)"},
        {"without the dynasties", withoutDynasties, "it lacks the block dynasties that every save holds"},
        {"empty", "", "it holds no date and is no save game"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_name);
        const std::string path = SaveAndLoad("cut", c.m_text, loaded);
        EXPECT_FALSE(loaded);
        EXPECT_EQ(GetGameState(), world);
        EXPECT_EQ(FirstDifference(WorldText(), before), "");
        EXPECT_TRUE(
            Logged("Failed to load save game " + path + ": " + c.m_cause + "; the current game stays"))
            << c.m_cause;
    }
}

// References to characters, titles and dynasties that the save does not hold are logged with the file
// and line and dropped: the world writes back the save as it was without them, never a null reference.
TEST_F(GameStateLoadTest, ReferencesThatNameNothingAreLoggedAndDroppedAndNotWrittenBack) {
    std::string text = m_start;
    struct SInsert {
        std::string m_after;  // inserted on the line after the first line holding this text
        std::string m_line;
        std::string m_logged;  // what the log line holds before " in file <path> : <line>"
    };
    const SInsert inserts[] = {
        {"birth_name=\"Nobuhide\"", "\t\tspouse={ id=999 type=45 }",
         "The spouse 999 45 of character 1 names nothing in the save, dropped"},
        {"birth_name=\"Nobuhide\"", "\t\tchild={ id=998 type=45 }",
         "The child 998 45 of character 1 names nothing in the save, dropped"},
        {"birth_name=\"Nobuhide\"", "\t\tregent={ id=997 type=45 }",
         "The regent 997 45 of character 1 names nothing in the save, dropped"},
        {"birth_name=\"Nobuhide\"", "\t\tjob_title=\"job_nowhere\"",
         "The job title job_nowhere of character 1 names no title, dropped"},
        {"birth_name=\"Nobuhide\"", "\t\tdynasty={ id=77 type=46 }",
         "Unknown dynasty 77 of character (ID: 1 ) names no dynasty of the save, dropped"},
        {"\t\tdemesne=\n\t\t{", "\t\t\tcourtier={ id=996 type=45 }",
         "The courtier 996 45 of the court of character 1 names nothing in the save, dropped"},
        {"\t\tdemesne=\n\t\t{", "\t\t\told_holding=\"c_nowhere\"",
         "The old holding c_nowhere of character 1 names no landed title, dropped"},
    };
    std::vector<std::string> expected;
    size_t from = 0;
    for (const SInsert& insert : inserts) {
        const size_t at = text.find('\n', text.find(insert.m_after, from) + insert.m_after.size()) + 1;
        from = text.find(insert.m_after, from);
        text.insert(at, insert.m_line + "\n");
        expected.push_back(insert.m_logged);
    }
    // (The unknown dynasty comes before his own, which he keeps.) A title block names a previous holder
    // and a nominee the save does not hold, and a title that does not exist.
    const size_t duchy = text.find("\td_asahara=\n\t{\n", TopLevel(text, "title"));
    text.insert(text.find("\n", duchy + 14) + 1,
                "\t\tprevious={ id=995 type=45 }\n"
                "\t\tnomination={ voter={ id=1 type=45 } nominee={ id=994 type=45 } }\n");
    expected.push_back(
        "The previous holder 995 45 of title d_asahara names no character of the save, dropped");
    expected.push_back("The nominee 994 45 of title d_asahara names no character of the save, dropped");
    text.insert(TopLevel(text, "title") + 8, "\te_unknown_clan={ holder={ id=1 type=45 } }\n");
    bool loaded = false;
    const std::string path = SaveAndLoad("references", text, loaded);
    ASSERT_TRUE(loaded);
    for (const std::string& line : expected) EXPECT_TRUE(Logged(line + ", in file " + path + " : ")) << line;
    EXPECT_TRUE(Logged("Save names unknown landed title e_unknown_clan, skipped, in file " + path));
    EXPECT_EQ(FirstDifference(WorldText(), m_start), "");

    // A holder the save does not hold: the title stays without one and writes none (no null holder); it
    // is still written for the laws it keeps.
    std::string unheld = m_start;
    const size_t county = unheld.find("\tc_kiriyama=\n", TopLevel(unheld, "title"));
    const size_t holder = unheld.find("\t\t\tid=1\n", county);
    unheld.replace(holder, std::string("\t\t\tid=1\n").size(), "\t\t\tid=993\n");
    const std::string unheldPath = SaveAndLoad("unheld", unheld, loaded);
    ASSERT_TRUE(loaded);
    // The line is that of the id block's "{".
    EXPECT_TRUE(
        Logged("The holder 993 45 of title c_kiriyama names no character of the save, dropped, in file " +
               unheldPath + " : " + std::to_string(LineAt(unheld, holder) - 1)));
    EXPECT_FALSE(GetTitleDatabase()->GetLandedTitle("c_kiriyama")->GetHolder()->IsValid());
    const std::string written = WorldText();
    const size_t kiriyama = written.find("\tc_kiriyama=\n", TopLevel(written, "title"));
    ASSERT_NE(kiriyama, std::string::npos);
    EXPECT_EQ(written.substr(kiriyama, written.find("\n\t}\n", kiriyama) - kiriyama).find("holder="),
              std::string::npos);
    EXPECT_EQ(written.find("id=993"), std::string::npos);
}

// A title left under an emperor clan stays under it after a load, though the clan's holder has taken the
// clan's king title since (a new liege link would go to that king title): the Kitakami lord's duchies.
TEST_F(GameStateLoadTest, ATitleUnderAnEmperorClanWhoseHolderHoldsAKingTitleStaysThere) {
    std::string text = m_start;
    // The king title's block, unheld (its laws only).
    const size_t king = text.find("\tk_clanleader_7=\n\t{\n", TopLevel(text, "title"));
    ASSERT_NE(king, std::string::npos);
    const std::string unheld = text.substr(king, text.find("\n\t}\n", king) + 4 - king);
    ASSERT_EQ(unheld.find("holder="), std::string::npos) << unheld;
    // The king title as the game writes it once the clan leader holds it: under his clan, his line.
    const size_t clan = text.find("\te_clanleader_7=\n\t{\n", TopLevel(text, "title"));
    const std::string clanBlock = text.substr(clan, text.find("\n\t}\n", clan) + 4 - clan);
    std::string held = clanBlock;
    held.replace(0, std::string("\te_clanleader_7=\n\t{\n").size(),
                 "\tk_clanleader_7=\n\t{\n\t\tliege=\"e_clanleader_7\"\n");
    text.replace(king, unheld.size(), held);
    const size_t duchy =
        text.find("\td_nupuri=\n\t{\n\t\tliege=\"e_clanleader_7\"\n", TopLevel(text, "title"));
    ASSERT_NE(duchy, std::string::npos);
    bool loaded = false;
    SaveAndLoad("king", text, loaded);
    ASSERT_TRUE(loaded);
    const CLandedTitle* nupuri = GetTitleDatabase()->GetLandedTitle("d_nupuri");
    EXPECT_EQ(nupuri->GetLiegeTitle()->GetTag(), "e_clanleader_7");
    EXPECT_EQ(GetTitleDatabase()->GetLandedTitle("k_clanleader_7")->GetHolder(), nupuri->GetHolder());
    // The holder's titles, edited by hand, no longer stand in his saved order but in the order of their
    // ranks: his "title_order" is the one thing that changes.
    EXPECT_EQ(FirstDifference(WithoutTitleOrders(WorldText()), WithoutTitleOrders(text)), "");
}

// Every link is made once every block is read: the blocks in another order give the same world.
TEST_F(GameStateLoadTest, TheOrderOfTheBlocksChangesNothing) {
    const std::string& s = m_start;
    const std::string titles = TopLevelBlock(s, "title");
    const std::string characters = TopLevelBlock(s, "character");
    const std::string dynasties = TopLevelBlock(s, "dynasties");
    auto without = [](std::string text, const std::string& block) {
        text.erase(text.find(block), block.size());
        return text;
    };
    auto before = [](std::string text, const std::string& key, const std::string& block) {
        text.insert(TopLevel(text, key), block);
        return text;
    };
    struct SCase {
        const char* m_name;
        std::string m_text;
    };
    const SCase cases[] = {
        {"titles first", before(without(s, titles), "technology", titles)},
        {"characters last", without(s, characters) + characters},
        {"dynasties after the characters", before(without(s, dynasties), "rebel_faction", dynasties)},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_name);
        ASSERT_NE(c.m_text, s);
        bool loaded = false;
        SaveAndLoad("reordered", c.m_text, loaded);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(FirstDifference(WorldText(), s), "");
    }
}

// A save holds no end date: the loaded game ends on the defines' date, not on whatever date the program
// held before (a fresh program's is the empty date, which put every loaded game past its end).
TEST_F(GameStateLoadTest, ALoadedGameEndsOnTheDefinesEndDate) {
    GetGameState()->SetEndDate(CDate());
    bool loaded = false;
    SaveAndLoad("start", m_start, loaded);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(GetGameState()->GetEndDate(), CDefines::GetInstance()->GetEndDate());
    EXPECT_LT(GetGameState()->GetDate(), GetGameState()->GetEndDate());
}

// What the link pass leaves: the realms, councils and lines of succession a started game has. Rebuilding
// the realms or seating the councils at the start (as a new game does) changes nothing of a loaded world.
TEST_F(GameStateLoadTest, TheLinkPassLeavesTheRealmsAsAStartedGameHasThem) {
    bool loaded = false;
    SaveAndLoad("start", m_start, loaded);
    ASSERT_TRUE(loaded);
    CGameState* state = GetGameState();
    auto ids = [](auto&& characters) {
        std::string out;
        for (const CCharacter* character : characters)
            out += std::to_string(character->GetId().GetId()) + " ";
        return out;
    };
    auto describe = [&] {
        std::string out;
        for (const CCharacter* character : state->GetCharacterManager().GetLivingCharacters()) {
            const CDemesne& demesne = character->GetDemesne();
            out += std::to_string(character->GetId().GetId()) + ": clan " + character->GetClan()->GetTag() +
                   " heir " + std::to_string(character->GetHeir()->GetId().GetId()) + " provinces";
            for (const CProvince* province : demesne.GetProvinces())
                out += " " + std::to_string(province->GetId());
            out += " vassals " + ids(demesne.GetVassals()) + "realm " + ids(demesne.GetRealmVassals()) +
                   "council " + ids(demesne.GetCouncillors()) + "\n";
        }
        for (const CLandedTitle* title : GetTitleDatabase()->GetLandedTitles()) {
            if (!title->GetHolder()->IsValid()) continue;
            out += title->GetTag() + " liege " + title->GetLiegeTitle()->GetTag() + " province " +
                   std::to_string(title->GetProvince()) + " line " + ids(title->GetCandidates()) + "\n";
        }
        return out;
    };
    const std::string linked = describe();
    // The start save's realms are not empty: seats, vassals, councils and heirs.
    int councils = 0;
    int vassals = 0;
    for (const CCharacter* character : state->GetCharacterManager().GetLivingCharacters()) {
        councils += character->GetDemesne().GetCouncillors().GetLiveCount() > 0 ? 1 : 0;
        vassals += character->GetDemesne().GetRealmVassals().empty() ? 0 : 1;
    }
    EXPECT_GT(councils, 0) << linked;
    EXPECT_GT(vassals, 0) << linked;
    state->SetGameStarted(true);
    state->UpdateRealms();
    EXPECT_EQ(describe(), linked);

    // Seating the councils again, as a new game does after its history, gives the same councils, also
    // when every holder of an office sits in his own council instead of his host's (as when the history
    // gave the office before the employer): every council is emptied first.
    state->SeatCouncils();
    EXPECT_EQ(describe(), linked);
    for (CCharacter* character : state->GetCharacterManager().GetLivingCharacters()) {
        CDemesne& demesne = character->GetDemesne();
        std::vector<CCharacter*> councillors;
        for (CCharacter* councillor : demesne.GetCouncillors()) councillors.push_back(councillor);
        for (CCharacter* councillor : councillors) {
            demesne.RemoveCouncillor(councillor);
            councillor->GetDemesne().AddCouncillor(councillor);
        }
    }
    ASSERT_NE(describe(), linked);
    state->SeatCouncils();
    EXPECT_EQ(describe(), linked);
}

// The running game sweeps the dynasties that died out on the first of each month: until then such a dynasty
// keeps its prestige, and a game saved in between goes on with it after the load as the unbroken one does.
TEST_F(GameStateLoadTest, ADynastyWithoutLivingMembersKeepsItsPrestigeThroughALoadUntilTheMonthlySweep) {
    bool loaded = false;
    SaveAndLoad("start", m_start, loaded);
    ASSERT_TRUE(loaded);
    auto memberless = []() -> CDynasty* {
        CDynastyDatabase* dynasties = GetDynastyDatabase();
        for (int32_t i = 0; i < dynasties->GetCount(); ++i) {
            CDynasty* dynasty = dynasties->GetDynasty(i);
            const auto& members = dynasty->GetLivingList();
            if (dynasty->IsValid() && std::none_of(members.begin(), members.end(),
                                                   [](const CCharacter* c) { return c->IsLiving(); }))
                return dynasty;
        }
        return nullptr;
    };
    CDynasty* dynasty = memberless();
    ASSERT_NE(dynasty, nullptr);
    const uint32_t id = dynasty->GetId().GetId();
    dynasty->SetPrestige(CFixedPoint(25));
    const std::string saved = WorldText();

    SaveAndLoad("midmonth", saved, loaded);
    ASSERT_TRUE(loaded);
    dynasty = GetDynastyDatabase()->FindDynasty(static_cast<int32_t>(id));
    ASSERT_NE(dynasty, nullptr);
    EXPECT_EQ(dynasty->GetPrestige(), CFixedPoint(25));
    EXPECT_EQ(FirstDifference(WorldText(), saved), "");
    // The month's sweep takes it, as in the running game.
    GetDynastyDatabase()->ExtinctionSweep();
    EXPECT_EQ(dynasty->GetPrestige(), CFixedPoint(0));
}

// A house of the dynasties file outlives games and loads. After a load it is what the save says, whatever it
// held before (a new process holds the file's values): a prestige lost to extinction stays lost, a
// civil-war link comes and goes with the save. A new game gives it the file's values again.
TEST_F(GameStateLoadTest, AHouseOfTheFileIsWhatTheSaveSaysAfterALoadAndWhatItsFileSaysInANewGame) {
    bool loaded = false;
    SaveAndLoad("start", m_start, loaded);
    ASSERT_TRUE(loaded);
    CDynastyDatabase* dynasties = GetDynastyDatabase();
    CDynasty* asahara = dynasties->FindDynasty(1);
    CDynasty* kiriya = dynasties->FindDynasty(2);
    ASSERT_TRUE(asahara->IsStatic() && kiriya->IsStatic());
    const CFixedPoint filePrestige = asahara->GetPrestige();
    ASSERT_GT(filePrestige, CFixedPoint(0));
    ASSERT_FALSE(kiriya->HasCivilWarReference());
    const std::string start = WorldText();
    // The game goes on: Asahara's prestige is gone, as when the house dies out; Kiriya splits in a civil war.
    asahara->SetPrestige(CFixedPoint(0));
    CDynasty* split =
        dynasties->CreateDynasty(kiriya->GetCulture(), "Hojo", GetNullCharacter(), false, kiriya, -1);
    ASSERT_EQ(kiriya->GetCivilWarDynasty(), split);
    const std::string later = WorldText();

    struct SCase {
        const char* m_name;
        const std::string& m_save;
        bool m_inNewProcess;  // the houses hold their file's values before the load
        CFixedPoint m_prestige;
        bool m_linked;
    };
    const SCase cases[] = {
        {"the later save", later, false, CFixedPoint(0), true},
        {"the later save in a new process", later, true, CFixedPoint(0), true},
        {"the start save over the later game", start, false, filePrestige, false},
        {"the later save over the start", later, false, CFixedPoint(0), true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_name);
        if (c.m_inNewProcess) {
            asahara->RestoreFileState();
            kiriya->RestoreFileState();
        }
        SaveAndLoad("house", c.m_save, loaded);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(asahara->GetPrestige(), c.m_prestige);
        EXPECT_EQ(kiriya->HasCivilWarReference(), c.m_linked);
        EXPECT_EQ(FirstDifference(WorldText(), c.m_save), "");
    }

    CApplication::GetInstance()->ResetWorld(true, true);
    EXPECT_EQ(asahara->GetPrestige(), filePrestige);
    EXPECT_FALSE(kiriya->HasCivilWarReference());
    EXPECT_FALSE(kiriya->IsCivilWar());
}

}  // namespace
