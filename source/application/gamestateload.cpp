// CGameState: loading a save in one order. A load empties the world, reads every block of the record (the
// readers only record the ids and keys they read), refuses a record that was cut short, then links the
// world in one pass whose steps follow in a fixed order, and validates it. Every link between objects of
// the save is made here, once every block is read: the order of the blocks in the file changes nothing.
#include <exception>
#include <ostream>
#include <string>

#include "brennagardlib/core/defines.h"
#include "brennagardlib/core/exception.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/random.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/textlexer.h"
#include "brennagardlib/script/token.h"
#include "brennagardlib/script/tokenregistry.h"
#include "source/application/gamestate.h"

#include "source/characters/character.h"
#include "source/characters/demesne.h"
#include "source/characters/mission.h"
#include "source/characters/objective.h"
#include "source/characters/statisticsseries.h"
#include "source/history/historydatabase.h"
#include "source/map/province.h"
#include "source/map/settlement.h"
#include "source/military/combatmanager.h"
#include "source/military/rebelfaction.h"
#include "source/military/settlementlevy.h"
#include "source/military/subunit.h"
#include "source/military/unit.h"
#include "source/military/war.h"
#include "source/titles/dynastydatabase.h"
#include "source/titles/jobtitle.h"
#include "source/titles/landedtitle.h"
#include "source/titles/titledatabase.h"

namespace {

const char* const SOURCE = "gamestateload";

// The statements every save holds, as the record's writer writes them: the date, the characters and the
// titles, the dynasties when the world has dynasties of its own, and the last statement, which a file
// cut short between two blocks lacks.
enum : uint32_t {
    SAVE_KEY_CHARACTER = 1u << 0,
    SAVE_KEY_TITLE = 1u << 1,
    SAVE_KEY_DYNASTIES = 1u << 2,
    SAVE_KEY_LAST = 1u << 3,
};

// Marks the world as the one being read for the whole load (GetCharacterById then answers only its
// characters), also when the load ends in an exception.
class CWorldBeingRead {
public:
    explicit CWorldBeingRead(const CCharacterManager& characters) { SetWorldBeingRead(&characters); }
    ~CWorldBeingRead() { SetWorldBeingRead(nullptr); }
    CWorldBeingRead(const CWorldBeingRead&) = delete;
    CWorldBeingRead& operator=(const CWorldBeingRead&) = delete;
};

}  // namespace

bool CGameState::LoadSave(CParser& parser) {
    // ---- 1. An empty world ----
    // The save holds the world: no history is applied to it (its characters go with the reset below).
    CHistoryDatabase::GetInstance()->ForgetHistories();
    Reset();
    // A save read over a world that history made keeps nothing of it: what a province's block leaves
    // out (a revolt risk decayed to nothing, an empty garrison) is the default, not history's value.
    for (CProvince* province : m_provinces) {
        if (province) {
            province->Reset();
            province->HoldGarrisonWhileLoading(true);
        }
    }
    ResetGameCounters();
    // A save without the generator's state goes on from seed 0 and no draws.
    SetGameRandomSeed(0);
    ResetGameRandom();
    StoreRandomCheckValues();
    m_loadedFromSave = true;
    // A save holds no end date: the game it goes on with ends on the defines' date. The end date used to
    // stay as it was (the empty date in a fresh program), so that every loaded game was over at its first
    // frame and the end screen stood over it.
    SetEndDate(CDefines::GetInstance()->GetEndDate());
    m_dateRead = false;
    m_readAIState.reset();
    m_readSaveKeys = 0;
    m_loadFailure.clear();
    const CWorldBeingRead reading(m_characterManager);
    m_characterManager.BeginPendingReferences(parser.GetFileName(), parser.GetLexer()->GetWholeTextSize());
    GetDynastyDatabase()->DeferSweepAfterRead(true);

    // ---- 2. Every block, the readers recording ids ----
    bool read = true;
    try {
        parser.ReadObject(*this);
    } catch (const CFileException& exception) {
        Log(SOURCE, __LINE__, LOGCAT_ERROR) << "Failed to load save file "
                                            << "File exception: " << exception.GetDescription() << std::endl;
        m_loadFailure = "File exception: " + exception.GetDescription();
        read = false;
    }
    if (read && parser.IsEndOfInputReported()) {
        // Refused whole: whatever a block cut short held, the links of the world would be wrong.
        m_loadFailure = "the file ends inside a block near line " + std::to_string(parser.GetLineNumber()) +
                        " (cut short)";
        read = false;
    }
    if (!read) {
        AbandonRead();
        return false;
    }

    // ---- 3. The link pass, the validation and what follows a load ----
    LinkAfterRead(parser.GetFileName());
    return true;
}

void CGameState::AbandonRead() {
    // What was read is no world: the caller discards or empties it. Nothing of it waits for links.
    m_characterManager.AbandonPendingReferences();
    GetTitleDatabase()->ForgetReadLinks();
    m_readWars.clear();
    m_readObjectives.clear();
    for (const std::pair<CUnit*, int32_t>& read : m_readUnheldArmies) DeleteUnit(read.first);
    m_readUnheldArmies.clear();
    GetDynastyDatabase()->DeferSweepAfterRead(false);
    for (CProvince* province : m_provinces) {
        if (province) province->HoldGarrisonWhileLoading(false);
    }
}

void CGameState::LinkAfterRead(const std::string& fileName) {
    const std::vector<CCharacter*>& living = m_characterManager.GetLivingCharacters();

    // 0. The generated dynasties in the order of their blocks (a title block read before them made some
    // early, with their clan titles).
    GetDynastyDatabase()->SettleReadOrder(fileName);

    // 1. Characters: every character reference of the record becomes the character it names (one that
    // names none is logged and dropped), and every character joins the dynasty his record names, in the
    // order of the records; empty slots take the null character; the courts' courtiers and characters
    // abroad. Then the ambitions and plots go to their owners, in the order of the file, and the
    // missions find their characters.
    m_characterManager.ResolvePendingReferences();
    m_characterManager.RepairLinks(true);
    // The dynasties' living lists in the order the save gave, where it differs from that of the records.
    GetDynastyDatabase()->ApplyReadLivingOrders(fileName);
    LinkReadObjectives(fileName);
    for (const std::unique_ptr<CMission>& mission : m_missions) mission->LinkAfterRead();

    // The yearly series the ledger draws: those no game could have written go.
    DropBadStatistics(m_statistics, m_statisticsSampleIndex, fileName);

    // 2. Titles to their holders (and previous holders and nominations), then to their lieges, in index
    // order; the holders' clans, the emperor clans' relation tables and factions.
    GetTitleDatabase()->LinkAfterRead(fileName);

    // 3. Counties to their provinces, by province id (the province block names its county).
    for (CProvince* province : m_provinces) {
        if (province && province->GetCountyTitle()->IsValid())
            province->GetCountyTitle()->SetProvince(province->GetId());
    }

    // 4. Realms to their provinces: those of the held titles, the saved capital first.
    for (CCharacter* character : living) {
        character->GetDemesne().RebuildProvinces();
        character->GetDemesne().ApplyCapital();
    }

    // 5. Provinces: the modifier sums and fort levels with their owners known; the garrisons held while
    // reading are bounded by the fort levels again.
    for (CProvince* province : m_provinces) {
        if (!province) continue;
        province->HoldGarrisonWhileLoading(false);
        province->RefreshModifiers(GetDate());
    }

    // 6. Councils: every holder of an office sits in his host's council, in the order of the characters.
    SeatCouncils();

    // 7. Regiments to their owners: every regiment of a living character's armies is listed by its first
    // owner and by its holder. (The armies themselves came with their owners' blocks; a levy names its
    // raised regiments by id.) A leader named by armies of two owners leads the first of them only.
    std::vector<CUnit*> armies;
    for (CCharacter* character : living) {
        for (CUnit* unit : character->GetDemesne().GetUnits()) {
            for (CSubUnit* regiment : unit->GetRegiments()) regiment->Relink();
            armies.push_back(unit);
        }
    }
    // The rebel armies that no character holds go back to their factions.
    LinkReadUnheldArmies(fileName, armies);
    // The levies' raised regiments, named by id before the regiments were read, are all known now.
    for (CProvince* province : m_provinces) {
        if (province) province->GetCastle().GetLevy().DropMissingRaisedRegiments(fileName, province->GetId());
    }
    CUnit::DropSharedLeadersAfterRead(armies, fileName);
    for (CUnit* army : armies) army->WorkOutUnsavedAIMarks();

    // 8. Wars: each takes its parties (those with a living holder) and carries itself into its parties'
    // relations; the emperor clans rebuild their enemies.
    LinkReadWars();
    for (CWar* war : m_wars) war->LinkRelations();
    for (CLandedTitle* title : GetTitleDatabase()->GetLandedTitles()) {
        if (title->IsValid() && title->IsEmperorTier() && title->GetHolder()->IsValid())
            title->RefreshEnemies();
    }

    // The sieges find their besieged owners and garrison commanders among the linked characters.
    m_combatManager->LinkAfterRead(fileName);

    // 9. The claim: a claimant who is no character of the save ends it.
    if (!m_savedClaimant.IsNull()) m_claimant = m_characterManager.FindHeld(m_savedClaimant);
    if (!m_savedLeadingClan.IsNull()) m_leadingClan = m_characterManager.FindHeld(m_savedLeadingClan);
    if (!GetClaimant()->IsValid() && m_claimActive) {
        m_claimActive = false;
        m_victory = false;
    }

    // 10. The waiting events find their characters (and are dropped when their event is gone); a character
    // who died on the day of the save keeps his, as in the unbroken game.
    for (const std::vector<CCharacter*>* list : {&living, &m_characterManager.GetDeadCharacters()}) {
        for (CCharacter* character : *list) character->GetPendingEvents().ResolveAfterLoad();
    }
    for (CProvince* province : m_provinces) {
        if (province) province->GetPendingEvents().ResolveAfterLoad();
    }

    // 11. No extinction sweep: the running game sweeps on the first of each month, so a dynasty whose last
    // member died since then still holds its prestige and clan titles in the save. Swept here, the loaded
    // game would go on without them and part from the unbroken one; the next monthly sweep frees them in
    // both.
    GetDynastyDatabase()->DeferSweepAfterRead(false);

    // ---- The validation: every character's relations (spouses, the parents' child lists) ----
    m_characterManager.ValidateAll();

    // ---- What follows a load: the realms as a started game has them ----
    // Every titled realm's vassals and clan from the links and the child lists made above; from here on
    // the realms rebuild themselves as titles change. The lines of succession and the heirs are the ones
    // the save holds: they are drawn up again only when titles change, so drawing them up on the day of
    // the load could give others than the unbroken game has.
    SetRealmRebuildEnabled(true);
    for (CCharacter* character : living) character->GetDemesne().ApplyReadTitleOrder();
    for (CCharacter* character : living) {
        if (character->GetDemesne().GetTitles().GetLiveCount() > 0)
            character->GetDemesne().RebuildRealmVassals(true);
    }
    // Appearance codes the save lacks are derived from those it gives; the human flags follow the
    // controller map.
    m_characterManager.GenerateMissingAppearance();
    for (CCharacter* character : living) {
        if (GetController(character->GetId().GetId()) != CONTROLLER_AI) character->SetHuman(true);
    }
    // Last, once everything is linked: the marks of the day as the save gave them (linking titles and
    // offices marks them changed).
    m_characterManager.ApplyReadMarks();
}

void CGameState::LinkReadWars() {
    for (auto& read : m_readWars) {
        read.first->LinkReadParties();
        // An active war with an empty side is kept: the next day's first step ends it (its last parties
        // leave with their truces), as in the unbroken game.
        if (read.second) {
            AddEndedWar(std::move(read.first));
        } else {
            AddWar(std::move(read.first));
        }
    }
    m_readWars.clear();
    if (m_spareWar) m_spareWar->LinkReadParties();
}

void CGameState::LinkReadUnheldArmies(const std::string& fileName, std::vector<CUnit*>& armies) {
    for (const std::pair<CUnit*, int32_t>& read : m_readUnheldArmies) {
        CUnit* army = read.first;
        CRebelFaction* faction = FindRebelFactionOfUnit(army);
        if (faction && !army->GetOwner()->IsValid()) {
            faction->HoldUnheldArmy(army);
            for (CSubUnit* regiment : army->GetRegiments()) regiment->Relink();
            armies.push_back(army);
            continue;
        }
        Log(SOURCE, __LINE__, LOGCAT_ERROR)
            << "The army " << army->GetId().GetId()
            << (faction ? " has an owner but stands outside his block" : " belongs to no rebel faction")
            << ", skipped, in file " << fileName << " : " << read.second << std::endl;
        DeleteUnit(army);
    }
    m_readUnheldArmies.clear();
}

// ---------------------------------------------------------------------------------------------------------
// A whole save

namespace {

// The statements every save holds: the key, its bit, and whether its value is a block (the characters, the
// titles and the dynasties) or a boolean (the last statement: a value the end cut short, "ye", is no mark
// of a whole file).
struct SSaveKey {
    int m_key;
    uint32_t m_bit;
    bool m_block;
};
constexpr SSaveKey SAVE_KEYS[] = {
    {TOKEN_CHARACTER, SAVE_KEY_CHARACTER, true},
    {TOKEN_TITLE, SAVE_KEY_TITLE, true},
    {TOKEN_DYNASTIES, SAVE_KEY_DYNASTIES, true},
    {TOKEN_HAS_SHOWN_ENDGAME_SCREEN, SAVE_KEY_LAST, false},
};

// The statement's bit among those every save holds (0 for any other or one of the wrong form).
uint32_t SaveKeyBit(int keyId, bool block, const CToken& value) {
    for (const SSaveKey& key : SAVE_KEYS) {
        if (key.m_key != keyId) continue;
        bool flag = false;
        const bool whole = key.m_block ? block : !block && value.ToBool(flag);
        return whole ? key.m_bit : 0;
    }
    return 0;
}

// Why a record with these statements is no whole save (empty when it is one).
std::string IncompleteSaveCause(bool dateRead, uint32_t keys) {
    // With dynasties of its own (its data's) the world writes them into every save.
    const bool dynastiesRequired = !GetDynastyDatabase()->GetStaticDynasties().empty();
    if (!dateRead) return "it holds no date and is no save game";
    const char* missing = nullptr;
    if (!(keys & SAVE_KEY_CHARACTER)) {
        missing = "character";
    } else if (!(keys & SAVE_KEY_TITLE)) {
        missing = "title";
    } else if (dynastiesRequired && !(keys & SAVE_KEY_DYNASTIES)) {
        missing = "dynasties";
    }
    if (missing) return std::string("it lacks the block ") + missing + " that every save holds";
    if (!(keys & SAVE_KEY_LAST))
        return "it ends before its last statement has_shown_endgame_screen (cut short)";
    return std::string();
}

}  // namespace

void CGameState::NoteSaveKey(const CParser& parser, int keyId) {
    m_readSaveKeys |= SaveKeyBit(keyId, parser.IsValueBlock(), parser.GetValueToken());
}

bool CGameState::CheckSaveComplete() {
    m_loadFailure = IncompleteSaveCause(m_dateRead, m_readSaveKeys);
    return m_loadFailure.empty();
}

bool ReadSaveFileWhole(const std::string& path, STextFile& file, std::string& failure) {
    if (!CTextLexer::ReadWholeFile(path, file)) {
        failure = "Could not open file: " + path;
        return false;
    }
    STextOutline outline;
    CTextLexer::ReadOutline(file.m_bytes.get(), file.m_size, outline);
    if (outline.m_openBlocks > 0 || outline.m_endsInString) {
        failure = std::string("the file ends inside a ") +
                  (outline.m_endsInString ? "quoted string" : "block") + " near line " +
                  std::to_string(outline.m_lastLine) + " (cut short)";
        return false;
    }
    bool dateRead = false;
    uint32_t keys = 0;
    for (const STextOutline::SStatement& statement : outline.m_statements) {
        const int keyId = CTokenRegistry::Find(statement.m_key.c_str());
        if (keyId == TOKEN_DATE && !statement.m_block) {
            CDate date(0);
            dateRead = dateRead || (date.Parse(statement.m_value) && date.GetRaw() != 0);
        }
        keys |= SaveKeyBit(keyId, statement.m_block, CToken(statement.m_value));
    }
    failure = IncompleteSaveCause(dateRead, keys);
    return failure.empty();
}

bool CGameState::ReadWholeSave(CParser& parser, std::string& failure) {
    try {
        if (LoadSave(parser) && CheckSaveComplete()) return true;
        failure = m_loadFailure;
        return false;
    } catch (const CException& exception) {
        failure = exception.GetDescription();
    } catch (const std::exception& exception) {
        failure = exception.what();
    }
    AbandonRead();
    return false;
}
