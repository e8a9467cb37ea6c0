// CRetinue: a ronin band's save block, price and wandering.
#include "source/military/retinue.h"

#include <vector>

#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/core/random.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/writer.h"
#include "source/characters/character.h"
#include "source/map/adjacency.h"
#include "source/map/province.h"
#include "source/map/provincetemplate.h"
#include "source/military/regimentcost.h"
#include "source/titles/landedtitle.h"
#include "source/titles/titledatabase.h"
#include "source/world/worldlists.h"

namespace {

// The random log's tags of the band's draws.
constexpr int32_t DRAW_MOVE = 63;

// The province 0 of the world's table (the placeholder), or null without a world.
CProvince* PlaceholderProvince() {
    const CWorldLists* lists = GetWorldLists();
    return lists ? lists->GetProvinceSlot(0) : nullptr;
}

}  // namespace

CRetinue::CRetinue() {
    CProvince* none = PlaceholderProvince();
    // With index 0 a new band thus stands in province 0, which ChooseNextProvince treats as being
    // nowhere. The array has no initializer of its own, so each entry must be set here.
    for (CProvince*& entry : m_history) entry = none;
}

// Gives a null object instead of a null pointer, so WriteFields can ask for the leader's id
// without a check.
CCharacter* CRetinue::GetLeader() const { return m_leader ? m_leader : GetNullCharacter(); }

CLandedTitle* CRetinue::GetEnemy() const { return m_enemy ? m_enemy : GetNullLandedTitle(); }

void CRetinue::SetCounts(int32_t infantry, int32_t cavalry, int32_t arquebus) {
    m_infantry = infantry;
    m_cavalry = cavalry;
    m_arquebus = arquebus;
}

CFixedPoint CRetinue::GetCost() const {
    // The added 1 is a flat part of the price: a band with no regiments still costs 1.0.
    return RegimentsCost(m_infantry, m_cavalry, m_arquebus) + CFixedPoint(1);
}

// Compares the owner's clan with the enemy title by identity. A null province is no enemy land, so
// ChooseNextProvince puts an unknown neighbour into the open pool, where its weight is 0.
bool CRetinue::IsEnemyLand(const CProvince* province) const {
    // A band without an enemy avoids nobody: a province whose owner has no clan is no enemy land.
    const CLandedTitle* enemy = GetEnemy();
    return enemy->IsValid() && province && province->GetOwner()->GetClan() == enemy;
}

// Favours provinces the band has not visited lately. With attraction 5 and a land link the sum is
// 5 + 10 + 8 = 23; a province outside the ring gets 43, one entered three moves ago gets 20.
int32_t CRetinue::GetMoveWeight(const CProvince* neighbour, int32_t kind) const {
    if (!neighbour || !neighbour->IsLand()) return 0;
    int32_t weight = neighbour->GetRoninAttraction();
    if (kind != CAdjacency::TYPE_SEA) weight += 10;
    weight += 8;
    int32_t position = -1;
    // Searches by slot, not by age, so a province held twice counts with its lowest slot.
    for (int32_t j = 0; j < HISTORY_LENGTH; ++j) {
        if (m_history[j] == neighbour) {
            position = j;
            break;
        }
    }
    if (position >= 0) {
        // Adding the length before the remainder keeps the age in 0..7 across the wrap: index 2
        // and slot 7 give (2 - 7 + 8) % 8 = 3.
        weight -= (m_index - position + HISTORY_LENGTH) % HISTORY_LENGTH;
    } else {
        weight += 20;
    }
    return weight;
}

// Sorts the neighbours into open and enemy pools and draws by weight from the first pool with a
// positive total. A band at sea or in province 0 draws from the whole province table instead. The
// order of the adjacencies and the number of draws both shape the result for a given state of the
// generator.
void CRetinue::ChooseNextProvince(int8_t* anyLand) {
    const CProvince* current = GetProvince();
    CWorldLists* lists = GetWorldLists();
    if (!lists) return;
    CProvince* chosen = nullptr;
    if (current && current->GetId() != 0 && current->IsLand()) {
        const CProvinceTemplate* area = current->GetTemplate();
        std::vector<std::pair<CProvince*, int32_t>> open;
        std::vector<std::pair<CProvince*, int32_t>> enemy;
        int32_t openTotal = 0;
        int32_t enemyTotal = 0;
        // Without a template both pools stay empty, no number is drawn and the band stays.
        for (int32_t i = 0; area && i < area->GetAdjacencyCount(); ++i) {
            const CAdjacency& record = area->GetAdjacency(i);
            CProvince* neighbour = lists->FindProvince(record.m_neighbour);
            const int32_t weight = GetMoveWeight(neighbour, record.m_type);
            if (IsEnemyLand(neighbour)) {
                enemy.emplace_back(neighbour, weight);
                enemyTotal += weight;
            } else {
                open.emplace_back(neighbour, weight);
                openTotal += weight;
            }
        }
        // Takes r in 0..total - 1 and subtracts weights until it drops below zero. For weights 23
        // and 43 the total is 66; r = 30 leaves 7 after the first entry and falls below zero at
        // the second. An entry of weight 0 cannot cause the drop. The total must be positive,
        // since it is the divisor.
        const auto walk = [](const std::vector<std::pair<CProvince*, int32_t>>& pool, int32_t total) {
            int32_t r = GetGameRandom(DRAW_MOVE, 0) % total;
            for (const auto& entry : pool) {
                r -= entry.second;
                if (r < 0) return entry.first;
            }
            return pool.back().first;
        };
        // Enemy land is considered only when the open pool has no weight at all, however
        // attractive it is.
        if (openTotal > 0) {
            chosen = walk(open, openTotal);
        } else if (enemyTotal > 0) {
            chosen = walk(enemy, enemyTotal);
        }
    } else {
        // From the sea or from nowhere a band lands on a random land province. The draws repeat until
        // one is land, so a map without land provinces (or without provinces) keeps the band where it is
        // instead of drawing for ever.
        const int32_t count = lists->GetProvinceSlotCount();
        // A stored 1 or 0 answers at once; -1 or no pointer leads to the search below.
        bool land = anyLand && *anyLand >= 0 && *anyLand != 0;
        if (!anyLand || *anyLand < 0) {
            // Starts at 1 to leave out the placeholder and stops at the first land province.
            for (int32_t id = 1; id < count && !land; ++id) {
                const CProvince* province = lists->FindProvince(id);
                land = province && province->IsLand();
            }
            if (anyLand) *anyLand = land ? 1 : 0;
        }
        while (land && !chosen) {
            // Maps the draw to ids 1..count - 1: with count 1001, a draw of 2999 gives 1000. A
            // table holding only the placeholder has no land, so the loop is not entered and the
            // divisor is not 0.
            CProvince* province = lists->FindProvince(GetGameRandom(DRAW_MOVE, 1) % (count - 1) + 1);
            if (province && province->IsLand()) chosen = province;
        }
    }
    // A band that found no target keeps its ring and its days as they were, because only MoveTo
    // changes them.
    if (chosen) MoveTo(chosen);
}

void CRetinue::MoveTo(CProvince* province) {
    // The index advances before the store, so the new province overwrites the oldest entry and
    // GetProvince returns it at once.
    m_index = (m_index + 1) % HISTORY_LENGTH;
    m_history[m_index] = province;
    const int32_t base =
        IsEnemyLand(province) ? NDefines::NMilitary::RETINUE_MOVE_ENEMY : NDefines::NMilitary::RETINUE_MOVE;
    const int32_t variance = NDefines::NMilitary::RETINUE_MOVE_VARIANCE;
    // The remainder is taken only for a positive variance, as a zero one would divide by zero. A
    // base of 30 and a variance of 10 would give 30 to 39 days. The destination, not the province
    // left behind, decides the base.
    m_days = base + (variance > 0 ? GetGameRandom(DRAW_MOVE, 2) % variance : 0);
}

// ---- Save block ----

void CRetinue::WriteFields(CWriter& writer) const {
    writer.WriteInt(TOKEN_ID, m_id);
    writer.WriteString(TOKEN_NAME, m_name);
    writer.WriteId(TOKEN_LEADER, GetLeader()->GetId());
    writer.WriteInt(TOKEN_CAVALRY, m_cavalry);
    writer.WriteInt(TOKEN_INFANTRY, m_infantry);
    writer.WriteInt(TOKEN_ARQUEBUS, m_arquebus);
    // Despite its key this is the ring index, not a province id; the province itself is in the
    // history list.
    writer.WriteInt(TOKEN_PROVINCE, m_index);
    std::vector<int> history;
    // Entries go out in slot order, not by age, so the saved index still points at the right one.
    // A null entry becomes id 0.
    for (const CProvince* entry : m_history) history.push_back(entry ? entry->GetId() : 0);
    writer.WriteIntList(TOKEN_HISTORY, history);
    writer.WriteInt(TOKEN_DAYS, m_days);
    // Left out without an enemy, because the reader notes any title it cannot find as a problem.
    if (GetEnemy()->IsValid()) writer.WriteString(TOKEN_ENEMY, GetEnemy()->GetTag());
}

void CRetinue::NoteReadProblem(const CParser& parser, const std::string& what) {
    if (!m_readProblem.empty()) return;
    m_readProblem = what + " in " + parser.GetFileName() + " : " + std::to_string(parser.GetLineNumber());
}

void CRetinue::ReadField(CParser& parser, int keyId) {
    typedef CRetinue T;
    // Built on the first call and shared by all bands; the handlers capture nothing and get the
    // band as their argument.
    static const CKeyTable<T> KEYS({
        {TOKEN_ID, KEY_VALUE, [](T& t, CParser& p) { p.ReadInt(t.m_id); }},
        {TOKEN_NAME, KEY_VALUE, [](T& t, CParser& p) { p.ReadString(t.m_name); }},
        {TOKEN_LEADER, KEY_ANY,
         [](T& t, CParser& p) {
             CId id;
             if (!p.ReadId(id)) return;
             CCharacter* leader = GetCharacterById(id);
             if (leader->IsValid()) {
                 t.m_leader = leader;
             } else {
                 t.NoteReadProblem(p, "unknown leader " + std::to_string(id.GetId()));
             }
         }},
        {TOKEN_CAVALRY, KEY_VALUE, [](T& t, CParser& p) { p.ReadInt(t.m_cavalry); }},
        {TOKEN_INFANTRY, KEY_VALUE, [](T& t, CParser& p) { p.ReadInt(t.m_infantry); }},
        {TOKEN_ARQUEBUS, KEY_VALUE, [](T& t, CParser& p) { p.ReadInt(t.m_arquebus); }},
        {TOKEN_PROVINCE, KEY_VALUE,
         [](T& t, CParser& p) {
             // Read into a local first: GetProvince uses m_index without a range check, so a value
             // outside 0..7 must not reach it.
             int32_t index = 0;
             if (!p.ReadInt(index)) return;
             if (index < 0 || index >= HISTORY_LENGTH) {
                 t.NoteReadProblem(p, "ring index " + std::to_string(index) + " outside 0..7");
                 return;
             }
             t.m_index = index;
         }},
        {TOKEN_HISTORY, KEY_ANY,
         [](T& t, CParser& p) {
             std::vector<int> ids;
             if (!p.ReadIntList(ids)) return;
             const CWorldLists* lists = GetWorldLists();
             // Surplus ids are ignored, and a shorter list leaves the remaining slots as the
             // constructor set them.
             for (size_t i = 0; i < ids.size() && i < static_cast<size_t>(HISTORY_LENGTH); ++i) {
                 CProvince* province = lists ? lists->GetProvinceSlot(ids[i]) : nullptr;
                 if (!province) {
                     t.NoteReadProblem(p, "unknown province " + std::to_string(ids[i]));
                     // Only this slot is skipped; later ids keep their own positions, so the ring
                     // index still matches.
                     continue;
                 }
                 t.m_history[i] = province;
             }
         }},
        {TOKEN_DAYS, KEY_VALUE, [](T& t, CParser& p) { p.ReadInt(t.m_days); }},
        {TOKEN_ENEMY, KEY_VALUE,
         [](T& t, CParser& p) {
             std::string key;
             if (!p.ReadString(key)) return;
             CLandedTitle* title = GetTitleDatabase()->GetLandedTitle(key);
             if (title->IsValid()) {
                 t.m_enemy = title;
             } else {
                 t.NoteReadProblem(p, "unknown clan title '" + key + "'");
             }
         }},
    });
    KEYS.Dispatch(*this, parser, keyId);
}
