// CAIRebuildTables: the province and title lists that a pass of AI record rebuilds shares.
#include "source/characters/airebuildtables.h"

#include <algorithm>
#include <utility>

#include "brennagardlib/core/fixedpoint.h"
#include "source/characters/character.h"
#include "source/map/province.h"
#include "source/titles/landedtitle.h"
#include "source/titles/titledatabase.h"
#include "source/world/worldlists.h"

namespace {

// How many slots ahead the walks over the province table and the titles ask for a record.
constexpr size_t PREFETCH_AHEAD = 8;

}  // namespace

void CAIRebuildTables::CChains::Reserve(size_t keys) {
    m_keys.Reserve(keys);
    m_first.assign(m_keys.GetSlotCount(), -1);
    m_last.assign(m_keys.GetSlotCount(), -1);
}

void CAIRebuildTables::CChains::Append(const void* key, int32_t position, std::vector<int32_t>& next) {
    bool entered = false;
    const size_t slot = m_keys.Enter(key, entered);
    if (static_cast<size_t>(position) >= next.size()) next.resize(static_cast<size_t>(position) + 1, -1);
    next[static_cast<size_t>(position)] = -1;
    if (entered) {
        m_first[slot] = position;
    } else {
        next[static_cast<size_t>(m_last[slot])] = position;
    }
    m_last[slot] = position;
}

CAIRebuildTables::CAIRebuildTables(std::vector<CCharacter*> rulers, const IndexRunner& runner)
    : m_rulers(std::move(rulers)) {
    // The land provinces as the conquest score walks them: every slot of the table, the land ones with a
    // valid owner. Each slot is read into its own place first: the records lie apart on the heap and were
    // last touched by other threads, so that the reads are what costs.
    if (const CWorldLists* lists = GetWorldLists()) {
        const size_t count = static_cast<size_t>(std::max(lists->GetProvinceSlotCount() - 1, 0));
        struct SSlot {
            const CCharacter* owner;
            SOwnedLand land;
        };
        std::vector<SSlot> read(count, SSlot{nullptr, {}});
        const std::function<void(size_t)> step = [lists, count, &read](size_t i) {
            // The record PREFETCH_AHEAD slots ahead, and the map data of the one half way there, whose
            // record has come by then.
            if (i + PREFETCH_AHEAD < count)
                __builtin_prefetch(lists->GetProvinceSlot(static_cast<int32_t>(i + PREFETCH_AHEAD) + 1));
            if (i + PREFETCH_AHEAD / 2 < count) {
                if (const CProvince* half =
                        lists->GetProvinceSlot(static_cast<int32_t>(i + PREFETCH_AHEAD / 2) + 1))
                    __builtin_prefetch(half->GetTemplate());
            }
            const CProvince* province = lists->GetProvinceSlot(static_cast<int32_t>(i) + 1);
            if (!province || !province->IsLand()) return;
            const CCharacter* owner = province->GetOwner();
            if (!IsValidCharacter(owner)) return;
            read[i] = {owner,
                       {province->GetId(), province->GetFortLevel(), province->GetTaxIncome().GetRaw()}};
        };
        if (runner) {
            runner(count, step);
        } else {
            for (size_t i = 0; i < count; ++i) step(i);
        }
        std::vector<const CCharacter*> owners;
        for (const SSlot& slot : read) {
            if (!slot.owner) continue;
            owners.push_back(slot.owner);
            m_land.push_back(slot.land);
        }
        m_landOwners.Reserve(owners.size());
        for (size_t i = 0; i < owners.size(); ++i)
            m_landOwners.Append(owners[i], static_cast<int32_t>(i), m_landNext);
    }
    // The candidates of each valid landed title behind the first, each once: the titles a character is
    // listed for as the wanted titles look for him.
    std::vector<const CCharacter*> keys;
    if (const CTitleDatabase* titles = GetTitleDatabase()) {
        const std::vector<CLandedTitle*>& landed = titles->GetLandedTitles();
        for (size_t at = 0; at < landed.size(); ++at) {
            // As over the provinces: the record ahead, the candidates of the one half way there.
            if (at + PREFETCH_AHEAD < landed.size()) __builtin_prefetch(landed[at + PREFETCH_AHEAD]);
            if (at + PREFETCH_AHEAD / 2 < landed.size() && landed[at + PREFETCH_AHEAD / 2])
                __builtin_prefetch(landed[at + PREFETCH_AHEAD / 2]->GetCandidates().data());
            CLandedTitle* title = landed[at];
            if (!title || !title->IsValid()) continue;
            const std::vector<CCharacter*>& candidates = title->GetCandidates();
            for (size_t i = 1; i < candidates.size(); ++i) {
                const CCharacter* candidate = candidates[i];
                if (!candidate || candidate == candidates.front() ||
                    std::find(candidates.begin() + 1, candidates.begin() + static_cast<std::ptrdiff_t>(i),
                              candidate) != candidates.begin() + static_cast<std::ptrdiff_t>(i))
                    continue;
                keys.push_back(candidate);
                m_titles.push_back(title);
            }
        }
    }
    m_candidates.Reserve(keys.size());
    for (size_t i = 0; i < keys.size(); ++i)
        m_candidates.Append(keys[i], static_cast<int32_t>(i), m_titleNext);
}
