// CCombatManager: the running combats: who fights whom, creating, stepping and ending combats, the save.
#include "source/military/combatmanager.h"

#include <algorithm>
#include <string>

#include "brennagardlib/core/log.h"
#include "brennagardlib/core/random.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/token.h"
#include "brennagardlib/script/writer.h"
#include "source/characters/character.h"
#include "source/map/province.h"
#include "source/map/provincetemplate.h"
#include "source/military/combat.h"
#include "source/military/combatside.h"
#include "source/military/siege.h"
#include "source/military/siegedefenderside.h"
#include "source/military/unit.h"
#include "source/world/worldlists.h"

namespace {

const char* const SOURCE = "combatmanager";

// A line of the manager's decisions in the "Random" category (callers test IsRandomLogEnabled first, so
// that nothing is formatted without random logging).
void RandomLine(int line, const std::string& text) { Log(SOURCE, line, LOGCAT_RANDOM) << text << std::endl; }

// "type id" of an army.
std::string UnitId(const CUnit* unit) {
    return std::to_string(unit->GetId().GetType()) + " " + std::to_string(unit->GetId().GetId());
}

}  // namespace

CCombatManager::CCombatManager() = default;
CCombatManager::~CCombatManager() = default;

// ---------------------------------------------------------------------------------------------------------
// The save

void CCombatManager::WriteFields(CWriter& writer) const {
    for (const auto& combat : m_combats) writer.WriteObject(combat->GetKeyword(), *combat);
}

void CCombatManager::ReadField(CParser& parser, int keyId) {
    const int line = parser.GetLineNumber();
    std::shared_ptr<CCombat> combat = CCombat::CreateFromKeyword(keyId);
    if (!combat || !parser.IsValueBlock()) {
        Log(SOURCE, __LINE__, LOGCAT_ERROR)
            << "Combat key " << parser.GetKeyToken().GetText() << (combat ? " without a block" : " unknown")
            << " in file " << parser.GetFileName() << " : " << line << ", skipped" << std::endl;
        parser.SkipValue();
        return;
    }
    // Listed before its block is read: its armies and province take their links from the list's pointer.
    // Appended, so that a load keeps the saved order.
    m_combats.push_back(combat);
    parser.ReadObject(*combat);
    CProvince* location = combat->GetLocation();
    std::shared_ptr<CCombat> earlier;
    for (size_t i = 0; location && i + 1 < m_combats.size(); ++i) {
        if (m_combats[i]->GetLocation() == location && m_combats[i]->GetType() == combat->GetType())
            earlier = m_combats[i];
    }
    // A siege whose armies all left today is kept: it ends in the next day's pass, as it would have
    // in the unbroken game.
    if (location && !earlier) {
        if (combat->GetType() == CCombat::TYPE_SIEGE) m_readSieges.emplace_back(combat.get(), line);
        return;
    }
    if (location) {
        Log(SOURCE, __LINE__, LOGCAT_ERROR)
            << "A second combat in province " << location->GetId() << " in file " << parser.GetFileName()
            << " : " << line << ", dropped" << std::endl;
    } else {
        Log(SOURCE, __LINE__, LOGCAT_ERROR) << "A combat without a location in file " << parser.GetFileName()
                                            << " : " << line << ", dropped" << std::endl;
    }
    combat->Detach();
    m_combats.pop_back();
    // The dropped combat took the province's link: the combat read first keeps it.
    if (earlier && earlier->GetType() == CCombat::TYPE_LAND_BATTLE) location->SetBattle(earlier);
    if (earlier && earlier->GetType() == CCombat::TYPE_SIEGE) location->SetSiege(earlier);
}

void CCombatManager::LinkAfterRead(const std::string& fileName) {
    // A siege of a province without a fort cannot go on: it is logged and dropped, its armies free again.
    const std::vector<std::pair<const CCombat*, int>> read = std::move(m_readSieges);
    m_readSieges.clear();
    for (const auto& entry : read) {
        const std::shared_ptr<CCombat> combat = FindCombat(entry.first);
        if (!combat) continue;
        const CProvince* location = combat->GetLocation();
        if (location->GetFortLevel() <= 0) {
            Log(SOURCE, __LINE__, LOGCAT_ERROR)
                << "A siege of province " << location->GetId() << " without a fort in file " << fileName
                << " : " << entry.second << ", dropped" << std::endl;
            RemoveCombat(combat);
            continue;
        }
        // Mended: a siege whose besieging armies are all missing (those it names are not in the save, or
        // besiege elsewhere) was kept with their men; an army that came to stand there joined it on the
        // next day and had its men counted a second time beside the saved ones. Dropped, such an army
        // begins a siege afresh. (A siege that names no army, its armies having left on the day of the
        // save, is kept: it ends on the next day, as in the unbroken game.)
        const CCombatSide* attacker = combat->GetAttacker();
        if (attacker->HasMissingSavedUnit() && attacker->GetUnitCount() == 0) {
            Log(SOURCE, __LINE__, LOGCAT_ERROR) << "A siege of province " << location->GetId()
                                                << " whose attacking armies are missing in file " << fileName
                                                << " : " << entry.second << ", dropped" << std::endl;
            RemoveCombat(combat);
            continue;
        }
        static_cast<CSiege&>(*combat).LinkAfterRead();
    }
}

// ---------------------------------------------------------------------------------------------------------
// The list

std::shared_ptr<CCombat> CCombatManager::FindCombat(const CCombat* combat) const {
    for (const auto& held : m_combats) {
        if (held.get() == combat) return held;
    }
    return {};
}

bool CCombatManager::Contains(const CCombat* combat) const { return FindCombat(combat) != nullptr; }

void CCombatManager::Clear() {
    // Detached from a copy: a detaching combat must not find the list changing under it.
    const std::vector<std::shared_ptr<CCombat>> combats = std::move(m_combats);
    m_combats.clear();
    m_readSieges.clear();
    for (const auto& combat : combats) combat->Detach();
}

int32_t CCombatManager::GetCount() const { return static_cast<int32_t>(m_combats.size()); }

void CCombatManager::RemoveCombat(const std::shared_ptr<CCombat>& combat) {
    combat->Detach();
    const auto found = std::find(m_combats.begin(), m_combats.end(), combat);
    if (found != m_combats.end()) m_combats.erase(found);
}

// ---------------------------------------------------------------------------------------------------------
// The day

void CCombatManager::DailyUpdate() {
    // The day's combats: those created during the pass wait for tomorrow.
    const std::vector<std::shared_ptr<CCombat>> today = m_combats;
    for (const auto& combat : today) {
        // Ended earlier in the pass (by another combat's end or a war that changed).
        if (!Contains(combat.get())) continue;
        // A combat whose day ended it already (a war it fought for ended) is not ended twice.
        if (!combat->IsValid() || (combat->DailyUpdate() && Contains(combat.get()))) EndCombat(combat);
    }
}

void CCombatManager::EndCombat(const std::shared_ptr<CCombat>& combat) {
    if (!combat) return;
    if (IsRandomLogEnabled()) RandomLine(__LINE__, "End Combat");
    CProvince* province = combat->GetLocation();
    // Held here while it ends: the list may have had the last strong reference.
    const std::shared_ptr<CCombat> keep = combat;
    RemoveCombat(keep);
    if (!province) return;
    // Every army still there is re-examined once; each re-examination may change the province's list,
    // so the scan starts again from the head after each one.
    std::vector<const CUnit*> examined;
    while (static_cast<int32_t>(examined.size()) < province->GetUnits().GetLiveCount()) {
        CUnit* next = nullptr;
        for (CUnit* unit : province->GetUnits()) {
            if (std::find(examined.begin(), examined.end(), unit) == examined.end()) {
                next = unit;
                break;
            }
        }
        if (!next) break;
        examined.push_back(next);
        NewUnitArrived(next, province);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Who fights where

void CCombatManager::NewUnitArrived(CUnit* unit, CProvince* province) {
    if (!unit) return;
    if (IsRandomLogEnabled()) RandomLine(__LINE__, "NewUnitArrived " + unit->GetName());
    if (!province || province->GetId() == 0) return;
    if (IsRandomLogEnabled())
        RandomLine(__LINE__, "NewUnitArrived in #" + std::to_string(province->GetId()) + " = unitid(" +
                                 UnitId(unit) + ")");
    if (unit->IsInCombat()) return;
    JoinCombat(province, unit);
    if (unit->IsInCombat()) return;
    PickFight(province, unit);
}

bool CCombatManager::IsArrivalQuiet(const CUnit* unit, const CProvince* province) {
    if (!unit || !province || province->GetId() == 0 || unit->IsInCombat()) return true;
    // Whether the unit would join a battle or siege there is left to JoinCombat: either one may change.
    if (province->HasBattle() || province->HasSiege()) return false;
    // An enemy on land means a battle (PickFight); at sea the siege test decides.
    if (province->IsLand()) {
        for (const CUnit* other : province->GetUnits()) {
            if (unit->CanFight(other)) return false;
        }
    }
    return unit->IsSieging() || !MayBesiege(province, unit);
}

int32_t CCombatManager::JoinCombat(CProvince* province, CUnit* unit) {
    const std::shared_ptr<CCombat> battle = province->GetBattle();
    if (battle && battle->TryJoin(unit)) return battle->GetType();
    const std::shared_ptr<CCombat> siege = province->GetSiege();
    if (siege && siege->TryJoin(unit)) return siege->GetType();
    return CCombat::TYPE_NONE;
}

int32_t CCombatManager::PickFight(CProvince* province, CUnit* unit) {
    if (unit->IsInCombat()) return CCombat::TYPE_NONE;
    if (IsRandomLogEnabled()) RandomLine(__LINE__, "Unit " + UnitId(unit) + " pick fight");
    if (IsRandomLogEnabled())
        RandomLine(__LINE__, "Has subunits " + std::to_string(unit->GetRegimentCount()));
    if (IsRandomLogEnabled())
        RandomLine(__LINE__, "Str " + std::to_string(unit->GetTotalStrength().ToFloat()));
    CUnit* opponent = nullptr;
    for (CUnit* other : province->GetUnits()) {
        if (unit->CanFight(other)) {
            opponent = other;
            break;
        }
    }
    int32_t type = CCombat::TYPE_NONE;
    if (opponent) {
        if (IsRandomLogEnabled()) RandomLine(__LINE__, "Valid opponent " + UnitId(opponent));
        if (IsRandomLogEnabled())
            RandomLine(__LINE__, "Has subunits " + std::to_string(opponent->GetRegimentCount()));
    }
    if (opponent && province->IsLand()) {
        if (IsRandomLogEnabled()) RandomLine(__LINE__, "Land Intercept");
        type = CCombat::TYPE_LAND_BATTLE;
    } else {
        if (unit->IsSieging()) return CCombat::TYPE_NONE;
        type = CheckSiege(province, unit);
        if (type == CCombat::TYPE_NONE) return CCombat::TYPE_NONE;
    }
    if (IsRandomLogEnabled()) RandomLine(__LINE__, "COMBAT");
    if (province->GetBattle()) return type;
    // A province holds one siege: an army that could not join it starts no second one.
    if (type == CCombat::TYPE_SIEGE && province->HasSiege()) return CCombat::TYPE_NONE;
    if (IsRandomLogEnabled()) RandomLine(__LINE__, "Create COMBAT");
    CreateCombat(province, type, unit, opponent);
    return type;
}

bool CCombatManager::MayBesiege(const CProvince* province, const CUnit* unit) {
    // The tests read only; the sum of the regiments' strength (CanSiege) comes after the owners': every
    // standing army asks here each day, and most stand in their own or their clan's land.
    if (province->HasBattle() || !unit->IsArmy() || unit->IsMoving()) return false;
    if (province->GetFortLevel() <= 0) return false;
    const CCharacter* owner = unit->GetOwner();
    const CCharacter* provinceOwner = province->GetOwner();
    if (owner == provinceOwner) return false;
    if (owner->GetClanLeader() == provinceOwner->GetClanLeader()) return false;
    return unit->CanSiege() && unit->CanBesiege(province);
}

int32_t CCombatManager::CheckSiege(CProvince* province, CUnit* unit) {
    if (!province || !unit || !MayBesiege(province, unit)) return CCombat::TYPE_NONE;
    if (IsRandomLogEnabled()) RandomLine(__LINE__, "Siege it is");
    return CCombat::TYPE_SIEGE;
}

std::shared_ptr<CCombat> CCombatManager::CreateCombat(CProvince* province, int32_t type, CUnit* unit,
                                                      CUnit* opponent) {
    const int keyword = type == CCombat::TYPE_LAND_BATTLE ? TOKEN_LAND_COMBAT
                        : type == CCombat::TYPE_SIEGE     ? TOKEN_SIEGE_COMBAT
                                                          : 0;
    std::shared_ptr<CCombat> combat = CCombat::CreateFromKeyword(keyword);
    if (!combat) return {};
    m_combats.insert(m_combats.begin(), combat);
    combat->SetLocation(province);
    if (type == CCombat::TYPE_SIEGE) static_cast<CSiege&>(*combat).GetDefenderSide()->SelectCommander();
    combat->AddAttacker(unit);
    combat->AddDefender(opponent);
    // The province's other armies take sides; the list is copied, joining does not change it but the
    // start may.
    std::vector<CUnit*> others;
    for (CUnit* other : province->GetUnits()) {
        if (other != unit && other != opponent) others.push_back(other);
    }
    for (CUnit* other : others) combat->TryJoin(other);
    combat->OnStart();
    return combat;
}

// ---------------------------------------------------------------------------------------------------------
// Wars that changed

std::vector<std::shared_ptr<CCombat>> CCombatManager::CollectInvalidCombats(const CCharacter* character) {
    std::vector<std::shared_ptr<CCombat>> invalid;
    for (CUnit* unit : character->GetDemesne().GetUnits()) {
        for (const std::shared_ptr<CCombat>& combat : {unit->GetCombat(), unit->GetSiege()}) {
            if (combat && !combat->IsValid() &&
                std::find(invalid.begin(), invalid.end(), combat) == invalid.end())
                invalid.push_back(combat);
        }
    }
    return invalid;
}

void CCombatManager::OnDiplomaticRelationChanged(CCharacter* character) {
    CWorldLists* context = GetWorldLists();
    if (context && context->IsClearing()) {
        if (IsRandomLogEnabled()) RandomLine(__LINE__, "game state is clearing.");
        return;
    }
    if (!character) {
        if (IsRandomLogEnabled()) RandomLine(__LINE__, "0 character ERROR!");
        return;
    }
    if (IsRandomLogEnabled())
        RandomLine(__LINE__, "Diplomatic Relation changed for " + character->GetFullName());
    const std::vector<std::shared_ptr<CCombat>> invalid = CollectInvalidCombats(character);
    if (IsRandomLogEnabled())
        RandomLine(__LINE__, "We have " + std::to_string(invalid.size()) + " invalid combats.");
    for (const auto& combat : invalid) {
        if (!Contains(combat.get()) || combat->IsValid()) continue;
        if (IsRandomLogEnabled()) RandomLine(__LINE__, "Ending combat " + combat->GetName());
        EndCombat(combat);
    }
    // A copy of his armies: re-examining one may start a battle that changes the list. An army that
    // left his demesne meanwhile is passed over, as a deferred erase would.
    std::vector<CUnit*> units;
    for (CUnit* unit : character->GetDemesne().GetUnits()) units.push_back(unit);
    for (CUnit* unit : units) {
        if (!character->GetDemesne().GetUnits().Contains(unit)) continue;
        if (IsRandomLogEnabled())
            RandomLine(__LINE__, "Evaluating " + unit->GetName() +
                                     (unit->IsInCombat() ? " (in battle)" : "") +
                                     (unit->IsRetreating() ? " (retreating)" : ""));
        if (unit->IsInCombat() || unit->IsRetreating()) continue;
        NewUnitArrived(unit, unit->GetLocation());
    }
}
