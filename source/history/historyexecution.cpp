// The history database: applying history between two dates, and the world completed at game start.
#include <algorithm>
#include <memory>
#include <ostream>
#include <vector>

#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/core/log.h"
#include "source/characters/character.h"
#include "source/characters/charactermanager.h"
#include "source/history/history.h"
#include "source/history/historydatabase.h"
#include "source/history/historykinds.h"
#include "source/map/map.h"
#include "source/military/diplomaticrelation.h"
#include "source/military/war.h"
#include "source/titles/landedtitle.h"
#include "source/titles/titledatabase.h"
#include "source/world/worldlists.h"

namespace {

// Plays the stored history containers between two dates and then builds the playable world from
// the result. ExecuteHistory runs titles before characters and wars near the end, and its
// in-between steps read the holders and civil-war marks set so far. SortWars then divides the wars
// between m_inactiveWars and m_activeWars by whether both sides are filled. FinishHistory reads
// those lists, so it belongs after the execution up to the same date; it appends to m_pastWars and
// m_generatedWars, so each call adds its wars again.
const char* const SOURCE = "historydatabase";

// The tier whose holders keep their titles when dead, and the clan tier.
constexpr int32_t TIER_KEEPS_DEAD_HOLDER = 2;
constexpr int32_t TIER_CLAN = 5;

// True when the character has a death date (its year above 1) and is not alive today.
bool IsDeadHolder(const CCharacter* character) { return !character->IsLiving(); }

// The entries of a container dated on or before the date go into the object's own history log.
void CopyToLog(const CHistory* history, CHistory* log, const CDate& date) {
    if (!history || !log) return;
    for (CHistory* entry : history->GetChildren()) {
        // An entry dated exactly on the date is copied; only later ones are skipped.
        if (date < entry->GetDate()) continue;
        log->SetDate(entry->GetDate());
        log->AddAtOwnDate(entry);
    }
}

}  // namespace

// Two legs, so that vacant titles, civil wars and war sorting are settled once at 2.1.1 and again
// at the date. A date of 2.1.1 makes the second leg return at once.
void CHistoryDatabase::ExecuteFromStart(const CDate& date) {
    ExecuteHistory(CDate("-1.1.1"), CDate("2.1.1"));
    ExecuteHistory(CDate("2.1.1"), date);
}

// A `from` later than `to` runs history backwards, and equal dates do nothing, not even the
// filling of vacant titles. Provinces run twice: pass 0 opens the sequence and pass 1 waits until
// characters and wars are done.
void CHistoryDatabase::ExecuteHistory(const CDate& from, const CDate& to) {
    if (from == to) return;
    Log(SOURCE, __LINE__, LOGCAT_GAME)
        << "Executing History from " << from.ToString() << " to  " << to.ToString() << std::endl;
    for (const std::unique_ptr<CHistory>& history : m_provinceHistories) history->ExecuteBetween(from, to, 0);
    for (const std::unique_ptr<CHistory>& history : m_titleHistories) history->ExecuteBetween(from, to, 0);
    // Must follow the title histories: before them, a title whose holder is set between these
    // dates would still look vacant and get a made-up lord.
    FillVacantProvinceTitles();
    if (!m_characterHistories.empty()) {
        RunCharacters(from, to);
        StartCivilWars();
    }
    for (const std::unique_ptr<CHistory>& history : m_globalHistories) history->ExecuteBetween(from, to, 0);
    const CHistoryKinds* kinds = GetHistoryKinds();
    if (kinds && m_diplomaticHistory) kinds->ExecuteDiplomacy(m_diplomaticHistory.get(), from, to);
    // Every war block between the two dates, not only those dated `to`: a war joined before the target
    // date is joined at it.
    if (m_warAggregate) m_warAggregate->ExecuteBetween(from, to, 0);
    for (const std::unique_ptr<CHistory>& history : m_provinceHistories) history->ExecuteBetween(from, to, 1);
    SortWars();
}

void CHistoryDatabase::FillVacantProvinceTitles() {
    CCharacterManager* characters = GetWorldCharacters();
    if (!characters) return;
    const std::vector<CLandedTitle*>& titles = GetTitleDatabase()->GetLandedTitles();
    // Title i belongs to history i - 1 and title 0 is skipped: three histories cover titles 1 to
    // 3, if the list reaches that far.
    for (size_t i = 1; i <= m_titleHistories.size() && i < titles.size(); ++i) {
        CLandedTitle* title = titles[i];
        // Titles without a province of their own, and those already held, are left alone.
        if (title->GetProvince() <= 0 || IsValidCharacter(title->GetHolder())) continue;
        CCharacter* lord = title->GetLiegeTitle()->GetHolder();
        if (!IsValidCharacter(lord)) continue;
        CCharacter* vassal = characters->CreateCharacter(lord, lord->GetCulture(), false, lord->GetDynasty(),
                                                         nullptr, -1, false);
        // Holders are read as the loop goes, so a title filled here can supply the lord for a
        // title visited later.
        title->SetHolder(vassal, false, false, false);
        // Being his own employer and host makes him head of his own court; only the liege ties him
        // to the lord.
        vassal->SetEmployer(vassal);
        vassal->SetHost(vassal);
        vassal->SetLiege(lord);
    }
}

void CHistoryDatabase::RunCharacters(const CDate& from, const CDate& to) {
    // Going back undoes the second pass (employers, marriages) before the first, in the reverse order
    // of going forward.
    const bool forward = from < to;
    for (int32_t step = 0; step < 2; ++step) {
        // Forward gives passes 0, 1 and backward 1, 0. Every character finishes one pass before
        // the next begins, so the second pass can count on the first pass of all of them.
        const int32_t pass = forward ? step : 1 - step;
        for (SCharacterHistory& entry : m_characterHistories) {
            entry.m_history->ExecuteBetween(from, to, pass);
            entry.m_character->UpdateAge();
        }
    }
}

// Followers can stand before their leader in the list, so those who find no opponent are kept for
// a second try once every leader has been handled. Marks are cleared as they are used, so a later
// run does not act on them again.
void CHistoryDatabase::StartCivilWars() {
    const CHistoryKinds* kinds = GetHistoryKinds();
    if (!kinds) return;
    std::vector<CCharacter*> secondTry;
    // A follower takes the holder of his clan's opponent as liege; false when there is no civil war.
    const auto joinOpponent = [](CCharacter* character) {
        CLandedTitle* clan = character->FindClan();
        if (!clan || !clan->IsValid()) return false;
        CLandedTitle* opponent = clan->GetCivilWarOpponent();
        if (!opponent || !opponent->IsValid()) return false;
        character->SetLiege(opponent->GetHolder());
        return true;
    };
    for (SCharacterHistory& entry : m_characterHistories) {
        CCharacter* character = entry.m_character;
        if (kinds->IsCivilWarLeader(character)) {
            CLandedTitle* clan = character->FindClan();
            // A clan that already has a valid opponent starts no second civil war; its leader
            // keeps his mark and goes on to the follower test.
            const bool free = clan && clan->IsValid() &&
                              !(clan->GetCivilWarOpponent() && clan->GetCivilWarOpponent()->IsValid());
            if (free) {
                // A dead leader starts no war, yet loses his mark all the same.
                if (character->IsLiving()) clan->StartCivilWar(character);
                kinds->ClearCivilWarLeader(character);
                continue;
            }
        }
        if (kinds->IsCivilWarFollower(character)) {
            if (character->IsLiving() && !joinOpponent(character)) secondTry.push_back(character);
            kinds->ClearCivilWarFollower(character);
        }
    }
    for (CCharacter* character : secondTry) {
        // A second failure is only logged, and the character keeps the liege he had.
        if (!joinOpponent(character)) {
            Log(SOURCE, __LINE__, LOGCAT_ERROR)
                << "no civil war found for character " << character->GetId().GetId() << std::endl;
        }
    }
}

namespace {

// A copy to walk, because SortWars removes wars from the list while going through it.
std::vector<CWar*> ToVector(const CList<CWar*>& list) {
    std::vector<CWar*> wars;
    for (CWar* war : list) wars.push_back(war);
    return wars;
}

}  // namespace

void CHistoryDatabase::SortWars() {
    std::vector<CWar*> arrived;
    for (CWar* war : ToVector(m_inactiveWars)) {
        if (!war->HasBothSides()) continue;
        m_inactiveWars.Remove(war);
        m_activeWars.AddTail(war);
        arrived.push_back(war);
    }
    // Running history backwards can empty a side, which sends an active war back to the inactive
    // list.
    for (CWar* war : ToVector(m_activeWars)) {
        if (war->HasBothSides()) continue;
        if (std::find(arrived.begin(), arrived.end(), war) != arrived.end()) continue;
        m_activeWars.Remove(war);
        m_inactiveWars.AddTail(war);
    }
    for (CWar* war : m_activeWars) war->LinkRelations();
}

void CHistoryDatabase::FinishHistory(const CDate& date) {
    CCharacterManager* characters = GetWorldCharacters();
    if (characters) characters->ValidateAll();
    const std::vector<CLandedTitle*>& titles = GetTitleDatabase()->GetLandedTitles();
    for (size_t i = 1; i < titles.size(); ++i) {
        CLandedTitle* title = titles[i];
        if (title->GetTier() == TIER_KEEPS_DEAD_HOLDER || !IsValidCharacter(title->GetHolder())) continue;
        // The holder becomes the null character rather than a null pointer.
        if (IsDeadHolder(title->GetHolder())) title->SetHolder(GetNullCharacter(), false, false, false);
    }
    const CHistoryKinds* kinds = GetHistoryKinds();
    for (SCharacterHistory& entry : m_characterHistories) {
        CCharacter* character = entry.m_character;
        // A character born after the date has no court to find yet: he is no stray (the living test alone
        // counts him, having no death date).
        const bool born = !(date < character->GetBirthDate());
        if (born && character->IsLiving() && !character->HoldsTitles() &&
            character->GetEmployer() == character) {
            CCharacter* father = character->GetFather();
            const bool fatherLiving = IsValidCharacter(father) && father->IsLiving();
            if (fatherLiving && father->HoldsTitles()) {
                character->SetEmployer(father);
            } else if (fatherLiving && IsValidCharacter(father->GetEmployer()) &&
                       father->GetEmployer()->HoldsTitles()) {
                character->SetEmployer(father->GetEmployer());
            } else {
                Log(SOURCE, __LINE__, LOGCAT_ERROR) << "Character " << character->GetId().GetId()
                                                    << " has no holdings and is not employed" << std::endl;
            }
        }
        if (kinds) CopyToLog(entry.m_history.get(), kinds->GetCharacterLog(character), date);
    }
    CMap* map = CMap::GetCurrent();
    // Here the index is the province id itself, without the shift by one that titles need.
    for (size_t id = 0; id < m_provinceHistories.size(); ++id) {
        CProvince* province = map ? map->GetProvince(static_cast<int32_t>(id)) : nullptr;
        if (kinds && province)
            CopyToLog(m_provinceHistories[id].get(), kinds->GetProvinceLog(province), date);
    }
    for (size_t i = 0; i < m_titleHistories.size() && i + 1 < titles.size(); ++i) {
        CLandedTitle* title = titles[i + 1];
        CHistory* log = kinds ? kinds->GetTitleLog(title) : nullptr;
        if (!log) continue;
        for (CHistory* entry : m_titleHistories[i]->GetChildren()) {
            if (date < entry->GetDate()) continue;
            log->SetDate(entry->GetDate());
            log->AddAtOwnDate(entry);
            if (title->GetTier() == TIER_CLAN) title->RefreshEnemies();
        }
    }
    // The refreshes above ran while the logs of later titles were still unfilled; this round sees
    // them all, and also reaches held clans that had no entries.
    for (size_t i = 1; i < titles.size(); ++i) {
        if (titles[i]->GetTier() == TIER_CLAN && IsValidCharacter(titles[i]->GetHolder()))
            titles[i]->RefreshEnemies();
    }
    for (CWar* war : m_inactiveWars) {
        // Inactive wars dated after the start are not counted as past; they stay in the inactive
        // list only.
        if (!(date < war->GetActionDate())) m_pastWars.AddTail(war);
    }
    CWorldLists* military = GetWorldLists();
    for (CWar* war : m_activeWars) {
        for (CLandedTitle* attacker : war->GetAttackers()) {
            // One war is made for each pair of attacker and defender, so two attackers against
            // three defenders give six wars.
            for (CLandedTitle* defender : war->GetDefenders()) {
                std::unique_ptr<CWar> game = std::make_unique<CWar>();
                game->SetName(war->GetName());
                game->SetActionDate(war->GetStartDate());
                game->SetStartDate(war->GetStartDate());
                game->AddAttacker(attacker, false);
                game->AddDefender(defender, false);
                // The world lists take ownership through the move, so from here on only the
                // returned pointer may be used.
                CWar* added = military ? military->AddWar(std::move(game)) : nullptr;
                if (!added) continue;
                m_generatedWars.AddTail(added);
                added->LinkRelations();
            }
        }
    }
    if (CDiplomaticRelation* relation = CDiplomaticRelation::GetDefault()) relation->Reset();
}
