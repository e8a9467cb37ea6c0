// CCombat: the combat record: sides, links of armies and province, battlefield terrain, save block, texts.
#include "source/military/combat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "brennagardlib/core/log.h"
#include "brennagardlib/core/random.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/recordfield.h"
#include "brennagardlib/script/recordregistry.h"
#include "brennagardlib/script/tokenregistry.h"
#include "brennagardlib/script/writer.h"
#include "source/characters/character.h"
#include "source/map/map.h"
#include "source/map/province.h"
#include "source/map/provincetemplate.h"
#include "source/map/terrain.h"
#include "source/map/terraindefinition.h"
#include "source/military/combatside.h"
#include "source/military/diplomaticrelation.h"
#include "source/military/landbattle.h"
#include "source/military/siege.h"
#include "source/military/unit.h"
#include "source/military/war.h"
#include "source/world/worldcontext.h"
#include "source/world/worldlists.h"

namespace {

// Points tried before the battlefield keeps the default terrain.
constexpr int32_t TERRAIN_TRIES = 10001;

// The map's terrain type at the index, or null.
CTerrain* GetMapTerrain(const CMap* map, size_t index) {
    if (!map || map->GetTerrainTypes().size() <= index) return nullptr;
    return map->GetTerrainTypes()[index];
}

}  // namespace

CCombat::CCombat() = default;

CCombat::~CCombat() = default;

std::shared_ptr<CCombat> CCombat::CreateFromKeyword(int keywordId) {
    std::shared_ptr<CCombat> combat;
    if (keywordId == TOKEN_LAND_COMBAT) combat = std::make_shared<CLandBattle>();
    if (keywordId == TOKEN_SIEGE_COMBAT) combat = std::make_shared<CSiege>();
    if (combat) combat->Init();
    return combat;
}

// ---- Save block ----

namespace {

const CCombat& Self(const CPersistent& record) { return static_cast<const CCombat&>(record); }

const CRecordRegistration COMBAT_RECORD({"combat", &CCombat::Table, []() -> std::unique_ptr<CPersistent> {
                                             auto battle = std::make_unique<CLandBattle>();
                                             battle->Init();
                                             return battle;
                                         }});

// A side of the combat, read into the side the combat made.
template <std::unique_ptr<CCombatSide> CCombat::*Member>
constexpr SRecordHandlers SideHandlers() {
    struct SSideHandlers {
        static void Read(CParser& p, CCombat& r) { p.ReadObject(*(r.*Member)); }
        static void Write(CWriter& w, int key, const CCombat& r) { w.WriteObject(key, *(r.*Member)); }
    };
    return RecordHandlers<SSideHandlers>();
}

}  // namespace

SRecordTable CCombat::Table() {
    typedef CCombat T;
    struct SLocationField {
        static void Read(CParser& p, CCombat& r) {
            int32_t id = 0;
            if (!p.ReadInt(id)) return;
            T& combat = r;
            const CWorldLists* lists = GetWorldLists();
            combat.m_location = lists ? lists->GetProvinceSlot(id) : nullptr;
            if (!combat.m_location && id != 0) {
                Log("combat", __LINE__, LOGCAT_ERROR)
                    << "Unknown province " << id << " of a combat in file " << p.GetFileName() << " : "
                    << p.GetLineNumber() << std::endl;
            }
        }
        static void Write(CWriter& w, int key, const CCombat& r) {
            const CProvince* location = r.m_location;
            w.WriteInt(key, location ? location->GetId() : 0);
        }
    };
    struct STerrainField {
        static void Read(CParser& p, CCombat& r) {
            std::string name;
            if (!p.ReadString(name)) return;
            T& combat = r;
            const CMap* map = CMap::GetCurrent();
            combat.m_terrain = map ? map->FindTerrainType(name) : nullptr;
            if (!combat.m_terrain) {
                Log("combat", __LINE__, LOGCAT_ERROR)
                    << "Unknown terrain " << name << " of a combat in file " << p.GetFileName() << " : "
                    << p.GetLineNumber() << std::endl;
            }
        }
        static void Write(CWriter& w, int key, const CCombat& r) {
            w.WriteString(key, r.m_terrain->GetKeyRef());
        }
    };
    struct SEndedField {
        static void Read(CParser& p, CCombat& r) { p.ReadBool(r.m_ended); }
        static void Write(CWriter& w, int key, const CPersistent&) { w.WriteBool(key, true); }
    };
    static const SRecordField FIELDS[] = {
        // A location of 0 is the placeholder province, as the combat was written; an unknown one is logged.
        RecordCustom<SLocationField>(TOKEN_LOCATION, RECORD_FORM_VALUE),
        RecordField<&T::m_phase>(TOKEN_PHASE),
        RecordField<&T::m_day>(TOKEN_DAY),
        RecordField<&T::m_duration>(TOKEN_DURATION),
        RecordCustom(TOKEN_ATTACKER, RECORD_FORM_BLOCK, SideHandlers<&T::m_attacker>()),
        RecordCustom(TOKEN_DEFENDER, RECORD_FORM_BLOCK, SideHandlers<&T::m_defender>()),
        // The terrain by its key; an unknown one is logged and leaves none.
        RecordCustom<STerrainField>(TOKEN_TERRAIN, RECORD_FORM_VALUE,
                                    [](const CPersistent& r) { return Self(r).m_terrain != nullptr; }),
        // The mark of a combat whose end was processed, a word of this record's own (no keyword), written
        // while set. A battle whose last army of a side left is ended at once but lives on until its next
        // day; an army arriving meanwhile keeps it going, and a loaded game must not end it (score it, fire
        // its on-actions) a second time.
        RecordCustom<SEndedField>(GetTokenId("ended"), RECORD_FORM_VALUE,
                                  [](const CPersistent& r) { return Self(r).m_ended; }),
    };
    return RecordTable(FIELDS);
}

void CCombat::WriteFields(CWriter& writer) const { WriteRecordFields(writer, *this, Table()); }

void CCombat::ReadField(CParser& parser, int keyId) {
    if (!ReadRecordField(parser, keyId, *this, RecordIndexOf<CCombat>()))
        CDefinitionReader::ReadField(parser, keyId);
}

void CCombat::Read(CParser& parser) {
    CDefinitionReader::Read(parser);
    // A block with a bad statement skips PostRead; its armies are on the sides all the same and must be
    // linked (PostRead may run twice: the links are only set).
    PostRead();
}

void CCombat::PostRead() {
    for (CCombatSide* side : {m_attacker.get(), m_defender.get()}) {
        for (CUnit* unit : side->GetUnits()) GiveLink(unit);
    }
    if (GetType() == TYPE_LAND_BATTLE && m_location) m_location->SetBattle(weak_from_this());
}

// ---- Links ----

void CCombat::GiveLink(CUnit* unit) {
    // Empty for a combat that no shared pointer holds (the armies then keep no link).
    const std::shared_ptr<CCombat> self = weak_from_this().lock();
    if (GetType() == TYPE_SIEGE) {
        unit->SetSiege(self);
    } else {
        unit->SetCombat(self);
    }
}

void CCombat::DropLink(CUnit* unit) {
    if (unit->GetCombat().get() == this) {
        unit->ClearCombat();
    } else if (unit->GetSiege().get() == this) {
        unit->ClearSiege();
    }
}

void CCombat::AddAttacker(CUnit* unit) {
    if (!unit) return;
    m_attacker->AddUnit(unit);
    GiveLink(unit);
}

void CCombat::AddDefender(CUnit* unit) {
    if (!unit) return;
    m_defender->AddUnit(unit);
    GiveLink(unit);
}

bool CCombat::TryJoin(CUnit* unit) {
    const bool defenderHostile = m_defender->IsHostileToAll(unit);
    const bool attackerHostile = m_attacker->IsHostileToAll(unit);
    if (defenderHostile && !attackerHostile) {
        AddAttacker(unit);
        return true;
    }
    if (attackerHostile && !defenderHostile) {
        AddDefender(unit);
        return true;
    }
    return false;
}

void CCombat::RemoveUnit(CUnit* unit, bool flag) {
    // The last army of a side leaving a running game ends the battle lost by that side; nothing ends
    // while a game is set up or loaded.
    const CWorldContext* world = GetWorldContext();
    if (GetType() == TYPE_LAND_BATTLE && world && world->IsGameStarted()) {
        if (m_attacker->GetUnitCount() == 1 && m_attacker->GetUnits().Contains(unit)) {
            EndBattle(true);
        } else if (m_defender->GetUnitCount() == 1 && m_defender->GetUnits().Contains(unit)) {
            EndBattle(false);
        }
    }
    DropLink(unit);
    m_attacker->RemoveUnit(unit, flag);
    m_defender->RemoveUnit(unit, flag);
}

void CCombat::ForgetUnit(CUnit* unit) {
    DropLink(unit);
    m_attacker->RemoveUnit(unit, false);
    m_defender->RemoveUnit(unit, false);
}

void CCombat::NoteOwnerChange(CUnit* unit) {
    m_attacker->NoteOwnerChange(unit);
    m_defender->NoteOwnerChange(unit);
}

void CCombat::RemoveRegiment(CSubUnit* regiment) {
    m_attacker->RemoveRegiment(regiment);
    m_defender->RemoveRegiment(regiment);
}

void CCombat::ReleaseAll() {
    m_attacker->ReleaseAll();
    m_defender->ReleaseAll();
}

void CCombat::Detach() {
    for (CCombatSide* side : {m_attacker.get(), m_defender.get()}) {
        for (CUnit* unit : side->GetUnits()) DropLink(unit);
        side->ClearUnits();
    }
    if (m_location && GetType() == TYPE_LAND_BATTLE && m_location->GetBattle().get() == this) {
        m_location->ClearBattle();
    }
}

// ---- Location ----

void CCombat::SetLocation(CProvince* province) {
    m_location = province;
    const CMap* map = CMap::GetCurrent();
    m_terrain = GetMapTerrain(map, 1);
    const CProvinceTemplate* area = province ? province->GetTemplate() : nullptr;
    if (!map || !area) return;
    const int32_t width = area->GetBoxWidth() > 0 ? area->GetBoxWidth() : 1;
    const int32_t height = area->GetBoxHeight() > 0 ? area->GetBoxHeight() : 1;
    for (int32_t attempt = 0; attempt < TERRAIN_TRIES; ++attempt) {
        const int32_t x = area->GetBoxX() + GetGameRandom(7, 0) % width;
        const int32_t y = area->GetBoxY() + GetGameRandom(7, 0) % height;
        if (map->GetProvinceIdAt(x, y) != province->GetId()) continue;
        const CTerrainDefinition* definition =
            map->GetTerrainByPaletteIndex(map->GetTerrainIndexAt(CPoint(x, y)));
        if (definition && definition->GetType()) m_terrain = definition->GetType();
        return;
    }
}

// ---- Texts and wars ----

std::string CCombat::GetName() const {
    const char* key = GetType() == TYPE_SIEGE ? "SIEGE_OF" : "BATTLE_OF";
    return LocalizeKey(key) + " " + (m_location ? m_location->GetName() : std::string());
}

std::string CCombat::GetPhaseName() const { return LocalizeKey(m_phase == 1 ? "SHOCK_PHASE" : "FIRE_PHASE"); }

void CCombat::UpdateWarDates() {
    const CDate today = GetWorldDate();
    // Wars with parties whose holder is gone, cleaned up after the walk: a party leaving changes the
    // participants walked here and may end this very combat.
    std::vector<CWar*> cleanup;
    for (CCharacter* attacker : m_attacker->GetParticipants()) {
        for (CCharacter* defender : m_defender->GetParticipants()) {
            CDiplomaticRelation* relation = attacker->GetRelationWith(defender);
            CWar* war = relation ? relation->GetWar() : nullptr;
            if (!war) continue;
            war->SetActionDate(today);
            if (war->HasDeadParties() && std::find(cleanup.begin(), cleanup.end(), war) == cleanup.end())
                cleanup.push_back(war);
        }
    }
    for (CWar* war : cleanup) war->RemoveDeadParties();
}

std::string CCombat::FormatChangeLine(const std::string& name, double value, int32_t direction) {
    const double signedValue = value * direction;
    const char* colour = signedValue < 0 ? "\xA7R" : (signedValue > 0 ? "\xA7G" : "\xA7Y");
    char number[64];
    std::snprintf(number, sizeof(number), "%s%.2f", value > 0 ? "+" : "", value);
    return name + ": " + colour + number + "\xA7W%";
}

float GetMaxCombatMorale(const CCombat& battle) {
    float maximum = 1.0f;
    for (const CCombatSide* side : {battle.GetAttacker(), battle.GetDefender()}) {
        if (!side) continue;
        for (const CCharacter* participant : side->GetParticipants()) {
            if (!IsValidCharacter(participant)) continue;
            const int32_t land = participant->GetLandMorale().GetRaw();
            if (land > static_cast<int32_t>(std::lround(maximum * 1000.0f)))
                maximum = static_cast<float>(land) / 1000.0f;
        }
    }
    return maximum;
}

float GetSideMoralePercent(const CCombat& battle, const CCombatSide& side) {
    float maximum = GetMaxCombatMorale(battle);
    const float value = static_cast<float>(side.GetAverageMorale().GetRaw()) / 1000.0f;
    if (value > maximum) maximum = value;
    return value * 100.0f / maximum;
}
