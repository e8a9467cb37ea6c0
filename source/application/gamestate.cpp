// CGameState: the world object, its save record, the global instance and the save game files.
#include "source/application/gamestate.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <memory>
#include <ostream>
#include <utility>

#include "brennagardlib/core/defines.h"
#include "brennagardlib/core/directorysettings.h"
#include "brennagardlib/core/discfile.h"
#include "brennagardlib/core/exception.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/platform/filesystem.h"
#include "brennagardlib/platform/replacefile.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/textlexer.h"
#include "brennagardlib/script/token.h"
#include "brennagardlib/script/writer.h"
#include "source/characters/character.h"
#include "source/characters/opinionmodifierentrylist.h"
#include "source/map/province.h"
#include "source/map/provincetemplate.h"
#include "source/military/mapobject.h"
#include "source/military/rebelfaction.h"
#include "source/military/unit.h"
#include "source/military/war.h"
#include "source/titles/landedtitle.h"
#include "source/titles/titledatabase.h"

const char* const SAVE_GAME_FOLDER = "save games\\";
const char* const SAVE_GAME_EXTENSION = ".kdv";

namespace {

CGameState* g_gameState = nullptr;
SAIHolderHooks g_aiHooks;

// Game-wide values that live outside the world object but belong to its save record.
int32_t g_nextRebelFactionId = 1;
int32_t g_unitCounter = 1;
int32_t g_nextInteractionId = 0;

// Month lengths of the game calendar (no leap years).
constexpr int32_t MONTH_DAYS[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

CDate CurrentWorldDate() { return g_gameState ? g_gameState->GetDate() : CDate(); }

// The leading decimal digits of a text as a number; 0 when it does not begin with a digit. Digits past
// what fits are ignored.
int64_t LeadingNumber(const char* text) {
    int64_t value = 0;
    for (const char* c = text; *c >= '0' && *c <= '9'; ++c) {
        value = value * 10 + (*c - '0');
        if (value > 0x7FFFFFFF) return 0x7FFFFFFF;
    }
    return value;
}

// Reads a date statement; a text that is not a date leaves the date unchanged. True when it was one.
bool ReadDate(CParser& parser, CDate& date) {
    std::string text;
    if (!parser.ReadString(text)) return false;
    // Raw 0 is no date of play, so a change from it tells a date that parsed.
    CDate parsed(0);
    parsed.Parse(text);
    if (parsed.GetRaw() == 0) return false;
    date = parsed;
    return true;
}

// The "rel_" block of one character: per target, the target's id number and its entry list.
class CRelationsBlock : public CPersistent {
public:
    explicit CRelationsBlock(const CCharacter& owner) : m_owner(owner) {}
    void WriteFields(CWriter& writer) const override {
        for (const auto& entry : m_owner.GetOpinionModifiers()) {
            writer.WriteObject(std::to_string(entry.first->GetId().GetId()), *entry.second);
        }
    }

private:
    const CCharacter& m_owner;
};

// The value of the first live node of a list, or the default value.
template <typename T>
bool FirstValue(const CList<T>& list, T& value) {
    for (auto* node = list.GetHead(); node; node = node->GetNext()) {
        if (!node->IsRemoved()) {
            value = node->GetValue();
            return true;
        }
    }
    return false;
}

// The number of live nodes of a list.
template <typename T>
int32_t LiveCount(const CList<T>& list) {
    int32_t count = 0;
    for (auto* node = list.GetHead(); node; node = node->GetNext()) {
        if (!node->IsRemoved()) ++count;
    }
    return count;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Construction

CGameState::CGameState() : m_randomCheckValues(2, 0) {
    // This machine's own generators: never kept in step between machines.
    m_localRandom.SeedFromTime();
    m_lcgRandom.Reset();
    m_lcgRandom.SeedFromCounter();
    m_timeRandom.SeedFromTime();
}

CGameState::~CGameState() {
    // A title must not keep a holder who goes with this world.
    for (CLandedTitle* title : GetTitleDatabase()->GetLandedTitles()) {
        CCharacter* holder = title->GetHolder();
        if (holder->IsValid() && m_characterManager.Holds(holder)) title->Reset();
    }
    for (CList<CWar*>* wars : {&m_wars, &m_endedWars}) {
        for (auto* node = wars->GetHead(); node; node = node->GetNext()) delete node->GetValue();
        wars->Clear();
    }
    delete m_spareWar;
    for (CRebelFaction* faction : m_rebelFactions) delete faction;
    m_rebelFactions.clear();
    for (auto& entry : m_aiHolders) {
        if (entry.second && g_aiHooks.m_destroy) g_aiHooks.m_destroy(entry.second);
    }
    m_aiHolders.clear();
    m_aiQueue.clear();
    DestroyReleasedAIHolders();
    // The character manager deletes the characters with itself.
}

// ---------------------------------------------------------------------------------------------------------
// The global instance

CGameState* GetGameState() { return g_gameState; }

CGameState* CreateGameState() {
    DestroyGameState();
    g_gameState = new CGameState();
    CPersistentList::SetCurrentDateProvider(&CurrentWorldDate);
    return g_gameState;
}

CGameState* ExchangeGameState(CGameState* state) {
    CGameState* previous = g_gameState;
    g_gameState = state;
    CPersistentList::SetCurrentDateProvider(&CurrentWorldDate);
    return previous;
}

void DestroyGameState() {
    CGameState* state = g_gameState;
    g_gameState = nullptr;
    delete state;
}

int32_t GetNextRebelFactionId() { return g_nextRebelFactionId; }
void SetNextRebelFactionId(int32_t id) { g_nextRebelFactionId = id; }
int32_t GetUnitCounter() { return g_unitCounter; }
void SetUnitCounter(int32_t value) { g_unitCounter = value; }
int32_t GetNextInteractionId() { return g_nextInteractionId; }
void SetNextInteractionId(int32_t id) { g_nextInteractionId = id; }

void ResetGameCounters() {
    g_nextRebelFactionId = 1;
    g_nextInteractionId = 0;
}

// ---------------------------------------------------------------------------------------------------------
// Accessors

CProvince* CGameState::GetProvince(int32_t id) const {
    if (id < 0 || id >= GetProvinceCount()) return nullptr;
    return m_provinces[static_cast<size_t>(id)];
}

void CGameState::SetProvinces(const std::vector<CProvince*>& provinces) {
    m_provinces = provinces;
    m_landProvinceCount = 0;
    for (size_t i = 1; i < m_provinces.size(); ++i) {
        const CProvince* province = m_provinces[i];
        if (province && province->GetTemplate() && province->GetTemplate()->IsLand()) ++m_landProvinceCount;
    }
}

bool CGameState::TakePlayersChanged() {
    const bool changed = m_playersChanged;
    m_playersChanged = false;
    return changed;
}

void CGameState::SetDate(CDate date) {
    m_date = date;
    RefreshCalendarCache();
}

int32_t CGameState::GetCalendarValue(int index) const {
    return index >= 0 && index < CALENDAR_VALUE_COUNT ? m_calendar[index] : 0;
}

void CGameState::RefreshCalendarCache() {
    const int32_t dayNumber =
        static_cast<int32_t>((static_cast<int64_t>(m_date.GetRaw()) - CDate::YEAR_ZERO) / 24);
    const int32_t year = static_cast<int32_t>(dayNumber / 365.0);
    const int32_t dayOfYear = dayNumber - year * 365;
    int32_t month = 0;
    int32_t rest = dayOfYear;
    while (month < 11 && rest - MONTH_DAYS[month] >= 0) {
        rest -= MONTH_DAYS[month];
        ++month;
    }
    m_calendar[0] = year;
    m_calendar[1] = MONTH_DAYS[m_date.GetMonth() >= 0 && m_date.GetMonth() < 12 ? m_date.GetMonth() : 0];
    m_calendar[2] = m_date.GetDay();
    m_calendar[3] = dayOfYear;
    m_calendar[4] = month;
    m_calendar[5] = dayNumber;
}

CCharacter* CGameState::GetPlayerCharacter() const {
    return m_localPlayerCharacter ? m_localPlayerCharacter : GetNullCharacter();
}

CCharacter* CGameState::GetLeadingClan() const { return m_leadingClan ? m_leadingClan : GetNullCharacter(); }

CCharacter* CGameState::GetClaimant() const { return m_claimant ? m_claimant : GetNullCharacter(); }

void CGameState::SetSessionRole(bool host, int32_t machineId) {
    m_host = host;
    m_machineId = machineId;
}

void CGameState::SetAIHolderHooks(const SAIHolderHooks& hooks) { g_aiHooks = hooks; }

// ---------------------------------------------------------------------------------------------------------
// The save record

void CGameState::WriteFields(CWriter& writer) const {
    CCharacter* player = GetPlayerCharacter();
    writer.WriteString(TOKEN_DATE, m_date.ToString());
    writer.WriteInt(TOKEN_TECHNOLOGY, m_technology);
    writer.WriteId(TOKEN_PLAYER, CObjectRef(player));
    writer.WriteString(TOKEN_PLAYER_REALM, player->GetPrimaryOrEmployerTitle()->GetTag());
    writer.WriteInt(TOKEN_REBEL, g_nextRebelFactionId);
    writer.WriteInt(TOKEN_UNIT, g_unitCounter);
    writer.WriteBool(TOKEN_WESTERN, m_westernInfluence);
    writer.WriteBool(TOKEN_WESTERN_COMPLETE, m_westernComplete);
    writer.WriteObject(TOKEN_FLAGS, m_flags);
    // The dynasty database's block ("dynasties") comes here once the dynasties exist.
    writer.WriteBool(TOKEN_CLAIM, m_claimActive);
    if (m_claimActive) {
        writer.WriteString(TOKEN_SHOGUN_DATE, m_claimDate.ToString());
        writer.WriteId(TOKEN_CLAIMANT, CObjectRef(GetClaimant()));
    }
    writer.WriteObject(TOKEN_CHARACTER, m_characterManager);
    for (const CRebelFaction* faction : m_rebelFactions) writer.WriteObject(TOKEN_REBEL_FACTION, *faction);
    for (const CCharacter* character : m_characterManager.GetLivingCharacters()) {
        if (!character->IsLivingOn(m_date) || character->GetOpinionModifiers().empty()) continue;
        writer.WriteObject("rel_" + std::to_string(character->GetId().GetId()), CRelationsBlock(*character));
    }
    // The ambitions ("active_objective") come here once the objectives exist.
    for (const CId& counter : CollectIdCounters()) {
        if (counter.GetId() != 0) writer.WriteId(TOKEN_ID, counter);
    }
    for (const CProvince* province : m_provinces) {
        if (province && province->GetId() != 0)
            writer.WriteObject(std::to_string(province->GetId()), *province);
    }
    writer.WriteObject(TOKEN_TITLE, *GetTitleDatabase());
    // The combat manager's block ("combat") comes here once it exists.
    if (m_spareWar) writer.WriteObject(TOKEN_WAR, *m_spareWar);
    for (auto* node = m_wars.GetHead(); node; node = node->GetNext()) {
        if (!node->IsRemoved() && node->GetValue()->HasBothSides())
            writer.WriteObject(TOKEN_ACTIVE_WAR, *node->GetValue());
    }
    for (auto* node = m_endedWars.GetHead(); node; node = node->GetNext()) {
        if (!node->IsRemoved()) writer.WriteObject(TOKEN_PREVIOUS_WAR, *node->GetValue());
    }
    // The missions, the two statistics records, the ninja clans and the retinues ("mission",
    // "income_statistics", "nation_size_statistics", "ninja", "retinue") come here once they exist.
    writer.WriteInt(TOKEN_INTERACTION_ID, g_nextInteractionId);
    writer.WriteInt(TOKEN_STATISTICS_ENTRIES, m_statisticsSampleIndex);
    // The statistics samples ("statistics") come here once they exist.
    writer.WriteBool(TOKEN_HAS_SHOWN_ENDGAME_SCREEN, m_endScreenShown);
}

void CGameState::ReadBlock(CParser& parser, CPersistent& object) {
    if (parser.IsValueBlock()) {
        parser.ReadObject(object);
        return;
    }
    Log("gamestate", __LINE__, LOGCAT_ERROR)
        << "Save key " << parser.GetKeyToken().GetText() << " without a block, skipped" << std::endl;
    parser.SkipValue();
}

void CGameState::ReadField(CParser& parser, int keyId) {
    switch (keyId) {
        case TOKEN_DATE: {
            CDate date = m_date;
            if (ReadDate(parser, date)) {
                SetDate(date);
                m_dateRead = true;
            }
            break;
        }
        case TOKEN_TECHNOLOGY:
            parser.ReadInt(m_technology);
            break;
        case TOKEN_STATISTICS_ENTRIES:
            parser.ReadInt(m_statisticsSampleIndex);
            break;
        case TOKEN_UNIT:
            parser.ReadInt(g_unitCounter);
            break;
        case TOKEN_REBEL:
            parser.ReadInt(g_nextRebelFactionId);
            break;
        case TOKEN_INTERACTION_ID:
            parser.ReadInt(g_nextInteractionId);
            break;
        case TOKEN_WESTERN:
            parser.ReadBool(m_westernInfluence);
            break;
        case TOKEN_WESTERN_COMPLETE:
            parser.ReadBool(m_westernComplete);
            break;
        case TOKEN_CLAIM:
            parser.ReadBool(m_claimActive);
            break;
        case TOKEN_HAS_SHOWN_ENDGAME_SCREEN:
            parser.ReadBool(m_endScreenShown);
            break;
        case TOKEN_SHOGUN_DATE:
            ReadDate(parser, m_claimDate);
            break;
        case TOKEN_PLAYER:
            parser.ReadId(m_savedPlayer);
            break;
        case TOKEN_CLAIMANT: {
            // The claimant precedes the characters in the record: his id is kept and resolved once the
            // whole record has been read (PostRead).
            CObjectRef reference;
            if (parser.ReadId(reference)) m_savedClaimant = reference.GetId();
            break;
        }
        case TOKEN_ID: {
            CId counter;
            if (parser.ReadId(counter)) RestoreIdCounter(counter);
            break;
        }
        case TOKEN_CHARACTER:
            ReadBlock(parser, m_characterManager);
            break;
        case TOKEN_TITLE:
            ReadBlock(parser, *GetTitleDatabase());
            break;
        case TOKEN_FLAGS:
            ReadBlock(parser, m_flags);
            break;
        case TOKEN_WAR:
            if (!m_spareWar) m_spareWar = new CWar();
            ReadBlock(parser, *m_spareWar);
            break;
        case TOKEN_REBEL_FACTION: {
            if (!parser.IsValueBlock()) {
                ReadBlock(parser, m_flags);  // logs and skips
                break;
            }
            CRebelFaction* faction = new CRebelFaction();
            parser.ReadObject(*faction);
            m_rebelFactions.push_back(faction);
            break;
        }
        case TOKEN_ACTIVE_WAR:
        case TOKEN_PREVIOUS_WAR: {
            if (!parser.IsValueBlock()) {
                ReadBlock(parser, m_flags);  // logs and skips
                break;
            }
            std::unique_ptr<CWar> war = std::make_unique<CWar>();
            parser.ReadObject(*war);
            if (keyId == TOKEN_PREVIOUS_WAR) {
                m_endedWars.AddTail(war.release());
            } else if (war->HasBothSides()) {
                m_wars.AddTail(war.release());
            }
            // An active war read back with an empty side is dropped.
            break;
        }
        case TOKEN_PLAYER_REALM:
        case TOKEN_ENABLE:
        case TOKEN_DIPLOMACY:
            // Accepted and ignored; a block value is passed over whole.
            parser.SkipValue();
            break;
        default:
            ReadOtherField(parser);
    }
}

void CGameState::ReadOtherField(CParser& parser) {
    const std::string key = parser.GetKeyToken().GetText();
    const size_t underscore = key.find('_');
    if (underscore != std::string::npos && key.find('_', underscore + 1) == std::string::npos &&
        key.compare(0, underscore, "rel") == 0) {
        ReadRelations(parser, static_cast<uint32_t>(LeadingNumber(key.c_str() + underscore + 1)));
        return;
    }
    const int64_t id = LeadingNumber(key.c_str());
    if (id > 0 && id < GetProvinceCount() && parser.IsValueBlock()) {
        CProvince* province = m_provinces[static_cast<size_t>(id)];
        if (province) {
            parser.ReadObject(*province);
            return;
        }
    }
    // A key that no rule takes. Its value is passed over whole, so that the statements of a block
    // never come to this record as keys of its own.
    Log("gamestate", __LINE__, LOGCAT_ERROR)
        << "Unknown key " << key << " in save game, " << (parser.IsValueBlock() ? "block skipped" : "skipped")
        << std::endl;
    parser.SkipValue();
}

void CGameState::ReadRelations(CParser& parser, uint32_t ownerId) {
    if (!parser.IsValueBlock()) {
        parser.SkipValue();
        return;
    }
    // Only characters of this world take relations: another world's character under the same id (a
    // world being replaced by the one read) stays as it is.
    CCharacter* owner = GetCharacterById(ownerId);
    const bool ownerValid = owner->IsValid() && m_characterManager.Holds(owner);
    while (!parser.AtBlockEnd()) {
        if (!parser.Next()) break;
        if (!parser.IsValueBlock()) continue;
        CCharacter* target =
            GetCharacterById(static_cast<uint32_t>(LeadingNumber(parser.GetKeyToken().GetText())));
        if (ownerValid && target->IsValid() && m_characterManager.Holds(target)) {
            parser.ReadObject(owner->GetOrCreateOpinionModifiers(target));
        } else {
            COpinionModifierEntryList scratch;
            parser.ReadObject(scratch);
        }
    }
    parser.ConsumeBlockEnd();
}

void CGameState::DeferCharacterRef(CCharacter** slot, const CObjectRef& reference) {
    if (!slot) return;
    if (m_characterManager.IsCollectingReferences()) {
        m_characterManager.AddPendingReference(slot, reference.GetId());
    } else {
        *slot = dynamic_cast<CCharacter*>(FindById(reference.GetId()));
    }
}

void CGameState::PostRead() {
    if (!m_savedClaimant.IsNull()) {
        CCharacter* claimant = GetCharacterById(m_savedClaimant);
        m_claimant = claimant->IsValid() && m_characterManager.Holds(claimant) ? claimant : nullptr;
    }
    if (!GetClaimant()->IsValid() && m_claimActive) {
        m_claimActive = false;
        m_victory = false;
    }
}

void CGameState::Reset() {
    m_resetting = true;
    m_modifierReset = true;
    m_localPlayerCharacter = nullptr;
    m_mapObjects.Clear();
    m_westernInfluence = false;
    m_westernComplete = false;
    delete m_spareWar;
    m_spareWar = new CWar();
    m_clockAccumulator = 0.0f;
    m_loadedFromSave = false;
    m_outOfStepReported = false;
    m_speed = 0;
    m_claimDate = CDate();
    m_claimant = nullptr;
    m_savedClaimant = CId();
    m_endScreenShown = false;
    m_flags.Clear();
    for (CList<CWar*>* wars : {&m_wars, &m_endedWars}) {
        for (auto* node = wars->GetHead(); node; node = node->GetNext()) {
            RemoveAllParties(node->GetValue());
            delete node->GetValue();
        }
        wars->Clear();
    }
    GetTitleDatabase()->ResetLandedTitles();
    m_clanStandings.Clear();
    m_leadingClan = nullptr;
    m_localPlayerShare = 0;
    m_claimActive = false;
    m_victory = false;
    for (CRebelFaction* faction : m_rebelFactions) delete faction;
    m_rebelFactions.clear();
    for (int& value : m_calendar) value = 0;
    m_deletingUnit = false;
    for (auto& entry : m_aiHolders) {
        if (!entry.second) continue;
        CCharacter* character = GetCharacterById(static_cast<uint32_t>(entry.first));
        if (character->GetMoneyLedger() == entry.second) character->SetMoneyLedger(nullptr);
        if (g_aiHooks.m_destroy) g_aiHooks.m_destroy(entry.second);
    }
    m_aiHolders.clear();
    m_aiQueue.clear();
    DestroyReleasedAIHolders();
    m_statisticsSampleIndex = 0;
    // Without the scenario history every character is the save's or the game's own: all go.
    m_characterManager.ClearAll();
    m_gameStartDate = CDefines::GetInstance()->GetStartDate();
    m_nextUnitId = 0;
    m_nextRegimentId = 0;
    m_modifierReset = false;
    m_resetting = false;
}

bool CGameState::LoadSave(CParser& parser) {
    Reset();
    ResetGameCounters();
    m_loadedFromSave = true;
    m_dateRead = false;
    bool read = true;
    m_characterManager.BeginPendingReferences();
    try {
        parser.ReadObject(*this);
    } catch (const CFileException& exception) {
        Log("gamestate", __LINE__, LOGCAT_ERROR)
            << "Failed to load save file "
            << "File exception: " << exception.GetDescription() << std::endl;
        read = false;
    }
    m_characterManager.ResolvePendingReferences();
    for (CCharacter* character : m_characterManager.GetLivingCharacters()) {
        if (GetController(character->GetId().GetId()) != CONTROLLER_AI) character->SetHuman(true);
    }
    return read;
}

// ---------------------------------------------------------------------------------------------------------
// Players and controllers

const CPlayerInfo& CGameState::GetLocalPlayer() const { return FindPlayerByMachineId(m_machineId); }

const CPlayerInfo& CGameState::FindPlayerByMachineId(int32_t machineId) const {
    for (auto* node = m_players.GetHead(); node; node = node->GetNext()) {
        if (!node->IsRemoved() && node->GetValue().GetMachineId() == machineId) return node->GetValue();
    }
    return m_defaultPlayer;
}

void CGameState::AddPlayer(const CPlayerInfo& player) {
    m_players.AddTail(player);
    m_playersChanged = true;
}

void CGameState::RemovePlayer(const CPlayerInfo& player) {
    m_players.RemoveNode(FindPlayerNodeByMachineId(m_players.GetHead(), player));
    m_playersChanged = true;
}

void CGameState::ClearPlayers() {
    m_players.Clear();
    m_controllers.clear();
    m_localPlayerCharacter = nullptr;
    m_playersChanged = true;
}

void CGameState::ResetPlayerCharacters() {
    m_controllers.clear();
    for (auto* node = m_players.GetHead(); node; node = node->GetNext())
        node->GetValue().SetCharacter(nullptr);
    m_playersChanged = true;
}

void CGameState::ClearMachineId(int32_t machineId) {
    for (auto* node = m_players.GetHead(); node; node = node->GetNext()) {
        if (node->GetValue().GetMachineId() == machineId) node->GetValue().SetMachineId(-1);
    }
    m_playersChanged = true;
}

int32_t CGameState::GetController(uint32_t characterId) const {
    auto it = m_controllers.find(static_cast<int32_t>(characterId));
    return it == m_controllers.end() ? CONTROLLER_AI : it->second;
}

bool CGameState::IsAIControlled(const CCharacter* character) const {
    return GetController(character->GetId().GetId()) == CONTROLLER_AI;
}

CCharacterAI* CGameState::GetAIHolder(uint32_t characterId) const {
    auto it = m_aiHolders.find(static_cast<int32_t>(characterId));
    return it == m_aiHolders.end() ? nullptr : it->second;
}

void CGameState::ReleaseAIHolder(uint32_t characterId) {
    auto it = m_aiHolders.find(static_cast<int32_t>(characterId));
    if (it == m_aiHolders.end()) return;
    CCharacterAI* holder = it->second;
    m_aiHolders.erase(it);
    if (!holder) return;
    // Never destroyed at once: it may stand in the AI work queue. It waits, disabled, on the released list.
    m_releasedAIHolders.AddTail(holder);
    if (g_aiHooks.m_disable) g_aiHooks.m_disable(holder);
    CCharacter* character = GetCharacterById(characterId);
    if (character->GetMoneyLedger() == holder) character->SetMoneyLedger(nullptr);
}

void CGameState::CreateAIHolder(CCharacter* character) {
    const int32_t id = static_cast<int32_t>(character->GetId().GetId());
    if (GetAIHolder(static_cast<uint32_t>(id)) || !g_aiHooks.m_create) return;
    CCharacterAI* holder = g_aiHooks.m_create(character);
    if (!holder) return;
    character->SetMoneyLedger(holder);
    m_aiHolders[id] = holder;
}

void CGameState::DestroyReleasedAIHolders() {
    for (auto* node = m_releasedAIHolders.GetHead(); node; node = node->GetNext()) {
        CCharacterAI* holder = node->GetValue();
        m_aiQueue.erase(std::remove(m_aiQueue.begin(), m_aiQueue.end(), holder), m_aiQueue.end());
        if (holder && g_aiHooks.m_destroy) g_aiHooks.m_destroy(holder);
    }
    m_releasedAIHolders.Clear();
}

void CGameState::SetController(const CObjectRef& reference, int32_t controller) {
    CCharacter* character = GetCharacterById(reference.GetId());
    if (!character->IsValid()) {
        Log("gamestate", __LINE__, LOGCAT_AI)
            << "Controller for an unknown character " << reference.GetId().GetId() << " ignored" << std::endl;
        return;
    }
    const uint32_t id = character->GetId().GetId();
    int32_t& entry = m_controllers[static_cast<int32_t>(id)];
    const int32_t old = entry;
    if (old == CONTROLLER_AI && controller != CONTROLLER_AI && m_host && m_gameStarted) ReleaseAIHolder(id);
    // ReleaseAIHolder leaves the controller map alone, so the reference stays good.
    entry = controller;
    if (controller == CONTROLLER_LOCAL_PLAYER) {
        m_localPlayerCharacter = character;
        character->SetHuman(true);
    } else if (controller != CONTROLLER_AI) {
        character->SetHuman(true);
    } else {
        if (m_host && m_gameStarted) CreateAIHolder(character);
        character->SetHuman(false);
    }
    m_playersChanged = true;
}

void CGameState::RemoveHumanController(const CObjectRef& reference) {
    CCharacter* character = GetCharacterById(reference.GetId());
    const uint32_t id = reference.GetId().GetId();
    m_controllers.erase(static_cast<int32_t>(id));
    if (character->IsValid()) character->SetHuman(false);
    Log("gamestate", __LINE__, LOGCAT_AI) << "RPC: Removing human status of a  " << id << std::endl;
    if (m_host) ReleaseAIHolder(id);
    m_playersChanged = true;
}

void CGameState::TransferPlayerCharacter(const CObjectRef& newReference, const CId& oldId) {
    CCharacter* character = GetCharacterById(newReference.GetId());
    int32_t kind = CONTROLLER_AI;
    if (oldId.GetId() != 0) {
        for (auto* node = m_players.GetHead(); node; node = node->GetNext()) {
            if (!node->IsRemoved() && node->GetValue().GetCharacterId().GetId() == oldId) {
                node->GetValue().SetCharacter(character);
                break;
            }
        }
        if (GetPlayerCharacter()->GetId() == oldId) {
            m_localPlayerCharacter = character->IsValid() ? character : nullptr;
            kind = CONTROLLER_LOCAL_PLAYER;
        } else {
            kind = CONTROLLER_REMOTE_PLAYER;
        }
    }
    if (!character->IsValid()) {
        m_playersChanged = true;
        return;
    }
    m_controllers[static_cast<int32_t>(character->GetId().GetId())] = kind;
    if (kind != CONTROLLER_AI) {
        character->SetHuman(true);
        if (kind == CONTROLLER_LOCAL_PLAYER) {
            RemoveMapObjectsOfKind(MAP_OBJECT_UNIT);
            const CList<CUnit*>& units = character->GetDemesne().GetUnits();
            for (auto* node = units.GetHead(); node; node = node->GetNext()) {
                if (!node->IsRemoved()) AddMapObject(node->GetValue());
            }
        }
    } else {
        if (m_host) CreateAIHolder(character);
        character->SetHuman(false);
    }
    m_playersChanged = true;
}

void CGameState::SetLocalPlayerCharacter(const CObjectRef& reference) {
    CCharacter* character = GetCharacterById(reference.GetId());
    m_localPlayerCharacter = character->IsValid() ? character : nullptr;
}

void CGameState::ReleaseOrphanControllers() {
    for (CCharacter* character : m_characterManager.GetLivingCharacters()) {
        if (!character->IsPlayable()) continue;
        bool held = false;
        for (auto* node = m_players.GetHead(); node && !held; node = node->GetNext()) {
            held = !node->IsRemoved() && node->GetValue().GetCharacterId().GetId() == character->GetId();
        }
        if (held) continue;
        int32_t& entry = m_controllers[static_cast<int32_t>(character->GetId().GetId())];
        if (entry == CONTROLLER_AI) continue;
        entry = CONTROLLER_AI;
        Log("gamestate", __LINE__, LOGCAT_ERROR) << "Controller set for " << character->GetFullName()
                                                 << ", human does not exist. AI takes over" << std::endl;
        character->SetHuman(false);
        m_playersChanged = true;
    }
}

void CGameState::StartAI() {
    if (!m_host) return;
    Log("gamestate", __LINE__, LOGCAT_AI) << "Starting AI" << std::endl;
    for (auto& entry : m_aiHolders) {
        if (!entry.second) continue;
        CCharacter* character = GetCharacterById(static_cast<uint32_t>(entry.first));
        if (character->GetMoneyLedger() == entry.second) character->SetMoneyLedger(nullptr);
        // A destroyed holder must not stay in the work queue.
        m_aiQueue.erase(std::remove(m_aiQueue.begin(), m_aiQueue.end(), entry.second), m_aiQueue.end());
        if (g_aiHooks.m_destroy) g_aiHooks.m_destroy(entry.second);
    }
    m_aiHolders.clear();
    for (CCharacter* character : m_characterManager.GetLivingCharacters()) {
        if (!character->IsPlayable()) continue;
        const int32_t controller = m_controllers[static_cast<int32_t>(character->GetId().GetId())];
        if (controller != CONTROLLER_AI) {
            Log("gamestate", __LINE__, LOGCAT_AI)
                << "Human takes control of " << character->GetFullName() << std::endl;
        } else {
            CreateAIHolder(character);
            Log("gamestate", __LINE__, LOGCAT_AI)
                << "AI takes control of " << character->GetFullName() << std::endl;
        }
    }
}

// ---------------------------------------------------------------------------------------------------------
// Units

void CGameState::MarkUnitForDeletion(const CUnit* unit) {
    if (!unit) return;
    if (IsRandomLogEnabled()) {
        Log("gamestate", __LINE__, LOGCAT_RANDOM)
            << "Delete unit next " << unit->GetId().GetType() << " " << unit->GetId().GetId() << std::endl;
    }
    m_pendingUnitDeletions.AddTail(unit->GetId());
}

void CGameState::DeleteUnit(CUnit* unit) {
    if (!unit) return;
    if (IsRandomLogEnabled()) {
        Log("gamestate", __LINE__, LOGCAT_RANDOM)
            << "Deleting unit " << unit->GetId().GetType() << " " << unit->GetId().GetId() << std::endl;
    }
    if (unit->IsSelected()) unit->SetSelected(false);
    CCharacter* owner = unit->GetOwner();
    if (owner->IsValid()) owner->GetDemesne().RemoveUnit(unit);
    // The local player's map must not keep showing a destroyed unit.
    m_mapObjects.Remove(static_cast<CMapObject*>(unit));
    m_deletingUnit = true;
    delete unit;
    m_deletingUnit = false;
}

void CGameState::RaiseUnitIdCounter(const CId& id) {
    const int64_t number = id.GetId();
    if (number > 0x7FFFFFFF) return;
    if (id.GetType() == ID_TYPE_UNIT && number > m_nextUnitId) m_nextUnitId = static_cast<int32_t>(number);
    if (id.GetType() == ID_TYPE_REGIMENT && number > m_nextRegimentId)
        m_nextRegimentId = static_cast<int32_t>(number);
}

// ---------------------------------------------------------------------------------------------------------
// Wars

void CGameState::RemoveAllParties(CWar* war) {
    // Each turn removes the clan of the first party's holder. When that clan is not a party itself the
    // side would not shrink and the walk would never end: the listed title itself goes instead.
    for (bool attackers : {true, false}) {
        const CList<CLandedTitle*>& side = attackers ? war->GetAttackers() : war->GetDefenders();
        CLandedTitle* first = nullptr;
        while (FirstValue(side, first)) {
            const int32_t before = LiveCount(side);
            CLandedTitle* clan = first->GetHolder()->GetClan();
            if (attackers) {
                war->RemoveAttacker(clan);
            } else {
                war->RemoveDefender(clan);
            }
            if (LiveCount(side) < before) continue;
            if (attackers) {
                war->RemoveAttacker(first);
            } else {
                war->RemoveDefender(first);
            }
            if (LiveCount(side) < before) continue;
            // The side would not shrink at all (it is being walked): leave it as it is.
            break;
        }
    }
}

void CGameState::EndEmptyWars() {
    std::vector<CWar*> ended;
    for (auto* node = m_wars.GetHead(); node; node = node->GetNext()) {
        if (!node->IsRemoved() && !node->GetValue()->HasBothSides()) ended.push_back(node->GetValue());
    }
    for (CWar* war : ended) {
        RemoveAllParties(war);
        m_wars.Remove(war);
        m_endedWars.AddTail(war);
    }
}

bool CGameState::IsWarNameUsed(const std::string& name) const {
    for (const CList<CWar*>* wars : {&m_wars, &m_endedWars}) {
        for (auto* node = wars->GetHead(); node; node = node->GetNext()) {
            if (!node->IsRemoved() && node->GetValue()->GetName() == name) return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------------------------------------
// Rebel factions

CRebelFaction* CGameState::CreateRebelFaction() {
    CRebelFaction* faction = new CRebelFaction();
    faction->SetId(CId(ID_TYPE_REBEL_FACTION, static_cast<uint32_t>(g_nextRebelFactionId)));
    ++g_nextRebelFactionId;
    m_rebelFactions.push_back(faction);
    return faction;
}

CRebelFaction* CGameState::FindRebelFactionOfUnit(const CUnit* unit) const {
    if (!unit) return nullptr;
    for (CRebelFaction* faction : m_rebelFactions) {
        if (faction->HasArmy(unit->GetId())) return faction;
    }
    return nullptr;
}

CRebelFaction* CGameState::FindRebelFactionOfProvince(const CProvince* province) const {
    if (!province) return nullptr;
    for (CRebelFaction* faction : m_rebelFactions) {
        if (faction->HoldsProvince(province->GetId())) return faction;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------------------
// Map objects

void CGameState::AddMapObject(CMapObject* object) {
    if (!object || !GetPlayerCharacter()->IsValid() || m_mapObjects.Contains(object)) return;
    m_mapObjects.AddTail(object);
}

void CGameState::RemoveMapObjectsOfKind(int32_t kind) {
    for (auto* node = m_mapObjects.GetHead(); node;) {
        auto* next = node->GetNext();
        if (!node->IsRemoved() && node->GetValue()->GetMapObjectKind() == kind) m_mapObjects.RemoveNode(node);
        node = next;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Victory race

void CGameState::StartClaim(CCharacter* character) {
    if (m_claimActive || !character) return;
    m_claimActive = true;
    m_claimDate = m_date;
    m_claimDate.AddMonths(NDefines::NCharacter::SHOGUNATE_CLAIM_MONTH);
    m_claimant = character;
    // The on-action "on_victory_atempt" for the claimant fires here once the events exist.
}

void CGameState::UpdateClaim() {
    CCharacter* claimant = GetClaimant();
    if (!claimant->IsValid()) {
        m_victory = false;
        m_claimDate = CDate();
    } else if (!claimant->IsLivingOn(m_date) ||
               claimant->GetRealmSharePercent() < NDefines::NCharacter::VICTORY_CONTROL_PERCENTAGE) {
        m_claimActive = false;
        // The on-action "on_victory_fail" for him fires here once the events exist.
        m_claimant = nullptr;
    }
    if (m_claimActive && m_date >= m_claimDate) m_victory = true;
}

void CGameState::UpdateClanStandings() {
    m_clanStandings.Clear();
    // A map without land provinces gives every clan a share of 0 rather than a division by zero.
    const int32_t land = m_landProvinceCount;
    for (CCharacter* character : m_characterManager.GetLivingCharacters()) {
        if (!character->IsLivingOn(m_date) || character->IsRebel() || !character->IsClanLeader()) continue;
        const int32_t n = character->GetDemesne().CountProvinces(true);
        bool insert = true;
        if (m_clanStandings.GetCount() >= MAX_CLAN_STANDINGS) {
            const int32_t smallest = m_clanStandings.GetTail()->GetValue().m_value;
            bool listed = false;
            for (auto* node = m_clanStandings.GetHead(); node && !listed; node = node->GetNext()) {
                listed = node->GetValue().m_character == character;
            }
            insert = n > smallest && !listed;
        }
        if (insert) {
            // After every entry whose value is at least n.
            CList<SClanStanding> ordered;
            bool placed = false;
            for (auto* node = m_clanStandings.GetHead(); node; node = node->GetNext()) {
                if (!placed && node->GetValue().m_value < n) {
                    ordered.AddTail({character, n});
                    placed = true;
                }
                ordered.AddTail(node->GetValue());
            }
            if (!placed) ordered.AddTail({character, n});
            m_clanStandings = std::move(ordered);
            if (m_clanStandings.GetCount() > MAX_CLAN_STANDINGS)
                m_clanStandings.RemoveNode(m_clanStandings.GetTail());
        }
        if (character == m_localPlayerCharacter) m_localPlayerShare = land > 0 ? n * 100 / land : 0;
    }
    for (auto* node = m_clanStandings.GetHead(); node; node = node->GetNext()) {
        node->GetValue().m_value = land > 0 ? node->GetValue().m_value * 100 / land : 0;
    }
    if (m_clanStandings.GetCount() == 1) {
        m_claimActive = true;
        m_claimant = m_clanStandings.GetHead()->GetValue().m_character;
        m_victory = true;
    }
    if (m_clanStandings.GetCount() > 0) {
        m_leadingClan = m_clanStandings.GetHead()->GetValue().m_character;
        const int32_t first = m_clanStandings.GetHead()->GetValue().m_value;
        int32_t others = 0;
        for (auto* node = m_clanStandings.GetHead()->GetNext(); node; node = node->GetNext())
            others += node->GetValue().m_value;
        if (m_clanStandings.GetCount() < 3 || (first > 25 && others > first)) m_leadingClan = nullptr;
    }
}

CCharacter* CGameState::GetStandingsLeader() const {
    return m_clanStandings.GetCount() > 0 ? m_clanStandings.GetHead()->GetValue().m_character
                                          : GetNullCharacter();
}

// ---------------------------------------------------------------------------------------------------------
// Western provinces

bool CGameState::IsWesternRatioReached(int32_t westernCount, int32_t entryCount, int32_t ratioThousandths) {
    // An empty province table has no ratio (and would divide by zero).
    if (entryCount <= 0) return false;
    const int64_t ratio =
        static_cast<int64_t>(westernCount) * 1000 * 1000 / (static_cast<int64_t>(entryCount) * 1000);
    return ratio > ratioThousandths;
}

// ---------------------------------------------------------------------------------------------------------
// Save game files

std::string GetSaveGamePath(const std::string& name) {
    const std::string extension = SAVE_GAME_EXTENSION;
    std::string path = std::string(SAVE_GAME_FOLDER) + name;
    if (path.size() < extension.size() ||
        path.compare(path.size() - extension.size(), extension.size(), extension) != 0) {
        path += extension;
    }
    return path;
}

bool WriteSaveGameFile(const CGameState& state, const std::string& path) {
    const std::string temporary = path + ".tmp";
    try {
        // Missing directories are created by the file; a file that cannot be made raises.
        std::unique_ptr<CDiscFile> file =
            std::make_unique<CDiscFile>(path + ".tmp", CFile::MODE_TEXT, true, "");
        {
            CWriter writer(file.get(), false);
            writer.WriteRoot(state);
        }
        if (!file->Flush()) throw CFileException(__LINE__, "gamestate", "Error while writing data");
    } catch (const CException& exception) {
        Log("gamestate", __LINE__, LOGCAT_ERROR)
            << "Could not write save game " << path << ": " << exception.GetDescription() << std::endl;
        platform::DeleteFile(temporary);
        return false;
    }
    if (!platform::ReplaceFile(temporary, path)) {
        Log("gamestate", __LINE__, LOGCAT_ERROR) << "Could not replace save game " << path << std::endl;
        platform::DeleteFile(temporary);
        return false;
    }
    return true;
}

bool SaveGame(const std::string& name) {
    CGameState* state = GetGameState();
    if (!state) return false;
    // A save name is a file name in the save folder: it may not climb out of it or name a sub-folder.
    if (name.empty() || name.find_first_of("\\/") != std::string::npos ||
        !CDirectorySettings::IsPathInsideGameFolder(name)) {
        Log("gamestate", __LINE__, LOGCAT_ERROR) << "Refused save game name '" << name << "'" << std::endl;
        return false;
    }
    return WriteSaveGameFile(*state, GetSaveGamePath(name));
}

bool LoadSaveGameFile(const std::string& path) {
    CGameState* old = GetGameState();
    // What lives outside the world and a load changes: the title holders and the game-wide counters.
    std::vector<std::pair<CLandedTitle*, CCharacter*>> holders;
    for (CLandedTitle* title : GetTitleDatabase()->GetLandedTitles())
        holders.emplace_back(title, title->GetHolder());
    const int32_t rebelId = g_nextRebelFactionId;
    const int32_t unitCounter = g_unitCounter;
    const int32_t interactionId = g_nextInteractionId;

    CGameState* fresh = new CGameState();
    if (old) {
        // What a reset leaves untouched goes over to the new world.
        fresh->m_players = old->m_players;
        fresh->m_controllers = old->m_controllers;
        fresh->m_interfaceState = old->m_interfaceState;
        fresh->m_date = old->m_date;
        fresh->m_technology = old->m_technology;
        fresh->m_randomCheckValues = old->m_randomCheckValues;
        fresh->m_provinces = old->m_provinces;
        fresh->m_landProvinceCount = old->m_landProvinceCount;
        fresh->m_host = old->m_host;
        fresh->m_machineId = old->m_machineId;
        fresh->m_gameStarted = old->m_gameStarted;
        fresh->RefreshCalendarCache();
    }
    // The world being read is the current one while it is read: the characters and wars read ask it
    // for the date.
    ExchangeGameState(fresh);
    std::string failure;
    try {
        std::unique_ptr<CParser> parser =
            std::make_unique<CParser>(new CTextLexer(path), "UNNAMED_SESSION", true);
        if (!fresh->LoadSave(*parser)) {
            failure = "the file could not be read to its end";
        } else if (!fresh->HasReadDate()) {
            failure = "it holds no date and is no save game";
        }
    } catch (const CException& exception) {
        failure = exception.GetDescription();
    } catch (const std::exception& exception) {
        failure = exception.what();
    }
    if (!failure.empty()) {
        ExchangeGameState(old);
        delete fresh;
        for (const auto& entry : holders) entry.first->AssignHolder(entry.second);
        g_nextRebelFactionId = rebelId;
        g_unitCounter = unitCounter;
        g_nextInteractionId = interactionId;
        Log("gamestate", __LINE__, LOGCAT_ERROR) << "Failed to load save game " << path << ": " << failure
                                                 << "; the current game stays" << std::endl;
        return false;
    }
    delete old;
    return true;
}
