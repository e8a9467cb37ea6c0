// A generated world of characters for the daily update's benchmark and the tests that play it on
// several threads: clans of a leader over four lords over four district lords each, every landed man
// with one or two provinces, a wife and an AI holder; the rest are their children and courtiers, some of
// them betrothed. Each title serves its liege's title, so a clan leader is the one independent ruler
// of his clan. Everyone has two to four traits and some a timed modifier; every lord holds an opinion
// of his liege. Births are spread over eighty years, so the old die of natural causes within a year. The
// databases it needs are the benchmarks' (bench/benchdatabases.h, read from text).
//
// With land (StartGame's `land`), the provinces are those of a generated map (tests/support/generatedland.h):
// all the map's land is dealt out to the lords in compact patches, a clan's lying together and bordering
// the next clans', each province held through a county title of its own, with base tax and fort level
// varied by province, and each lord has an army of a few regiments for each of his provinces at his seat.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/benchdatabases.h"
#include "bench/benchhash.h"
#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/core/random.h"
#include "brennagardlib/session/order.h"
#include "source/application/gamestate.h"
#include "source/application/gamestatefiles.h"
#include "source/interactions/agent.h"
#include "source/interactions/characterai.h"
#include "source/map/map.h"
#include "source/map/province.h"
#include "source/military/army.h"
#include "source/military/subunit.h"
#include "source/military/subunittypedatabase.h"
#include "tests/support/generatedland.h"
#include "tests/support/scriptmemoryio.h"

namespace generatedworld {

constexpr int32_t kLords = 4;      // lords under each clan leader
constexpr int32_t kDistricts = 4;  // district lords under each lord

// FNV-1a, 64 bits, of the save text of the world.
inline uint64_t SaveHash(const CGameState& state) {
    const std::string text = WriteText([&state](CWriter& writer) { writer.WriteRoot(state); });
    uint64_t hash = 0xcbf29ce484222325ull;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ull;
    }
    return hash;
}

// Builds the world of `characters` characters into the game state, with the provinces it owns.
class CWorldBuilder {
public:
    // A province table of `provinces` entries besides slot 0 (0: one for every ten characters).
    CWorldBuilder(CGameState& state, int32_t characters, int32_t provinces = 0)
        : m_state(state),
          m_target(characters),
          m_provinceCount(provinces > 0 ? provinces : characters / 10) {}

    void Build(std::vector<std::unique_ptr<CProvince>>& owned) {
        std::vector<CProvince*> table;
        for (int32_t id = 0; id <= m_provinceCount; ++id) {
            owned.push_back(std::make_unique<CProvince>(id));
            table.push_back(owned.back().get());
        }
        BuildOn(table);
    }

    // The world on the land of the map (its provinces, all land, are dealt out to the lords).
    void BuildOnLand(const CMap& map, const CLandGrid& grid) {
        for (const int32_t id : grid.GetDealingOrder()) m_dealingOrder.push_back(map.GetProvince(id));
        BuildOn(map.GetProvinces());
    }

private:
    static int32_t ClanCount(int32_t characters) { return characters / 200 > 0 ? characters / 200 : 1; }

    void BuildOn(const std::vector<CProvince*>& table) {
        m_state.SetProvinces(table);
        m_provinces = table;
        m_nextProvince = 1;
        const int32_t clans = ClanCount(m_target);
        m_lordCount = static_cast<size_t>(clans) * (1 + kLords * (1 + kDistricts));
        for (int32_t c = 0; c < clans; ++c) {
            const std::string prefix = "clan" + std::to_string(c);
            CCharacter* leader = NewLord("e_" + prefix, CLandedTitle::TIER_EMPEROR, nullptr);
            leader->GetClan()->EnsureRelationTable();
            leader->GetClan()->GetRelationTable()->SetFaction(c % 3);
            GetTitleDatabase()->AddFactionMember(leader->GetClan(), c % 3, false);
            for (int32_t l = 0; l < kLords; ++l) {
                const std::string key = prefix + "_" + std::to_string(l);
                CCharacter* lord = NewLord("d_" + key, CLandedTitle::TIER_DUKE, leader);
                for (int32_t d = 0; d < kDistricts; ++d)
                    NewLord("c_" + key + "_" + std::to_string(d), CLandedTitle::TIER_COUNT, lord);
            }
        }
        // Children of the lords at their fathers' courts, and courtiers; every seventh pair betrothed.
        CCharacter* previous = nullptr;
        while (m_count < m_target) {
            CCharacter* character = NewCharacter();
            const uint32_t h = BenchHash(character->GetId().GetId() ^ 0xabcdefU);
            CCharacter* lord = m_lords[h % m_lords.size()];
            if (h % 3 != 0) {
                character->SetFather(lord);
                lord->InsertChildByBirthDate(character);
            }
            character->SetEmployer(lord);
            character->SetHost(lord);
            character->SetFemale((h >> 8) % 2 == 0);
            if (previous && (h >> 9) % 7 == 0 && previous->IsFemale() != character->IsFemale() &&
                previous->CanBetroth(character))
                previous->SetBetrothal(character);
            previous = character;
        }
        // As a started game does: realms rebuild their vassals from now on, each leader's once here.
        m_state.SetRealmRebuildEnabled(true);
        for (CCharacter* lord : m_lords) lord->GetDemesne().RebuildRealmVassals();
        m_state.StartAI();
    }

    CCharacter* NewCharacter() {
        ++m_count;
        const uint32_t id = static_cast<uint32_t>(m_count);
        CCharacter* character = new CCharacter();
        character->CreateId(CId(ID_TYPE_CHARACTER, id));
        character->SetName("Character " + std::to_string(id));
        const uint32_t h = BenchHash(id);
        character->SetHonor(NDefines::NCharacter::START_HONOR);
        character->SetBirthDate(CDate(("15" + std::to_string(20 + h % 80) + ".3.1").c_str()));
        for (int32_t a = 0; a < CAttributes::COUNT; ++a)
            character->SetAttribute(a, static_cast<int32_t>((h >> (4 * a)) % 10));
        const uint32_t traits = 2 + (h >> 12) % 3;
        for (uint32_t t = 0; t < traits; ++t)
            character->AddTrait(GetTraitDatabase()->GetTrait(benchdb::kTraitKeys[BenchHash(h + t) % 12]),
                                false);
        if ((h >> 16) % 3 == 0) {
            const int32_t days = (h >> 18) % 2 == 0 ? -1 : static_cast<int32_t>(30 + (h >> 19) % 300);
            character->AddTimedModifier(benchdb::kTimed[(h >> 20) % 3], days, false, false);
        }
        m_state.GetCharacterManager().AddLiving(character);
        return character;
    }

    // A landed lord of the tier under the liege, with one or two provinces, a wife and an opinion of his
    // liege.
    CCharacter* NewLord(const std::string& key, int32_t tier, CCharacter* liege) {
        CCharacter* lord = NewCharacter();
        lord->SetBirthDate(CDate(("15" + std::to_string(40 + BenchHash(m_count) % 50) + ".6.1").c_str()));
        CLandedTitle* title = GetTitleDatabase()->CreateLandedTitle(key, tier);
        title->AssignHolder(lord);
        lord->GetDemesne().AddTitle(title);
        lord->SetPlayable(true);
        lord->SetClan(liege ? liege->GetClan() : title);
        if (liege) {
            // The title serves the liege's, de jure and de facto, so the lord is his liege's vassal
            // (GetLiege follows the title) and only the clan leaders rule on their own.
            CLandedTitle* liegeTitle = liege->GetDemesne().GetPrimaryTitle();
            liegeTitle->AddDeJureVassal(title);
            title->SetDeFactoLiege(liegeTitle);
            liege->GetDemesne().AddVassal(lord);
            lord->AddOpinionModifier(liege, benchdb::kOpinionKeys[m_count % 3]);
        }
        if (!m_dealingOrder.empty()) {
            // The lord's share of the land: the next run of the dealing order.
            const size_t index = m_lords.size();
            const size_t total = m_dealingOrder.size();
            for (size_t i = index * total / m_lordCount; i < (index + 1) * total / m_lordCount; ++i)
                GrantCounty(lord, liege, m_dealingOrder[i]);
            RaiseArmy(lord);
        } else {
            const size_t count = 1 + BenchHash(static_cast<uint32_t>(m_count) ^ 0x9e3779b9U) % 2;
            for (size_t i = 0; i < count && m_nextProvince < m_provinces.size(); ++i)
                lord->GetDemesne().AddProvince(m_provinces[m_nextProvince++]);
        }
        CCharacter* wife = NewCharacter();
        wife->SetFemale(true);
        wife->SetEmployer(lord);
        wife->SetHost(lord);
        lord->AddSpouse(wife);
        wife->AddSpouse(lord);
        m_lords.push_back(lord);
        return lord;
    }

    // The province's county title, held by the lord: nested in his own title, or beside it in his liege's
    // when his own is a county too. Base tax 3 to 9 and fort level 1 to 3 by a hash of the id.
    void GrantCounty(CCharacter* lord, CCharacter* liege, CProvince* province) {
        const uint32_t h = BenchHash(static_cast<uint32_t>(province->GetId()) ^ 0x5bd1e995U);
        CLandedTitle* own = lord->GetDemesne().GetPrimaryTitle();
        CLandedTitle* county = GetTitleDatabase()->CreateLandedTitle(
            "c_land" + std::to_string(province->GetId()), CLandedTitle::TIER_COUNT);
        CLandedTitle* above =
            own->GetTier() > CLandedTitle::TIER_COUNT || !liege ? own : liege->GetDemesne().GetPrimaryTitle();
        above->AddDeJureVassal(county);
        county->SetDeFactoLiege(above);
        province->SetCountyTitle(county);
        county->AssignHolder(lord);
        lord->GetDemesne().AddTitle(county);
        province->SetBaseTax(CFixedPoint(static_cast<int32_t>(3 + h % 7)));
        if ((h >> 8) % 3 != 0)
            province->AddTimedModifier(benchdb::kFortModifiers[(h >> 8) % 3 - 1], m_state.GetDate(), -1,
                                       false);
        // Held now: its fort stands from the first day, as a started game's provinces' do.
        province->RefreshModifiers(m_state.GetDate());
    }

    // The lord's army at his seat: one to three regiments for each of his provinces (by a hash of its id),
    // each from its home province, at full strength and morale.
    void RaiseArmy(CCharacter* lord) {
        const std::vector<CProvince*>& held = lord->GetDemesne().GetProvinces();
        if (held.empty()) return;
        CUnit* army = new CArmy();
        army->SetId(CId(ID_TYPE_UNIT, static_cast<uint32_t>(m_state.TakeNextUnitId())));
        army->SetName("Army of " + lord->GetName());
        army->SetOwner(lord);
        lord->GetDemesne().AddUnit(army);
        army->SetLocation(held.front());
        for (CProvince* home : held) {
            const uint32_t regiments = 1 + BenchHash(static_cast<uint32_t>(home->GetId()) ^ 0x27d4eb2fU) % 3;
            for (uint32_t r = 0; r < regiments; ++r) {
                auto* regiment = new CSubUnit(CSubUnitTypeDatabase::GetInstance()->GetDefaultType());
                regiment->SetId(CId(ID_TYPE_REGIMENT, static_cast<uint32_t>(m_state.TakeNextRegimentId())));
                regiment->SetHome(home);
                regiment->SetOwner(lord);
                regiment->SetHolder(lord);
                regiment->SetStrength(CFixedPoint(1));
                regiment->SetMorale(CFixedPoint(1));
                army->AddSubUnit(regiment);
            }
        }
    }

    CGameState& m_state;
    int32_t m_target;
    int32_t m_provinceCount;
    int32_t m_count = 0;
    std::vector<CProvince*> m_provinces;
    size_t m_nextProvince = 1;
    std::vector<CCharacter*> m_lords;
    // The landed lords the world will have, and the land's provinces in the order they are dealt out to
    // them (empty: a world without land).
    size_t m_lordCount = 0;
    std::vector<CProvince*> m_dealingOrder;
};

// A new game state of the generated world of `characters` characters (the provinces it owns go into
// `provinces`): started on 1600.1.1 at the top speed, this machine the host, the shared generator from
// seed 4242. The databases must be loaded (benchdb::LoadDatabases); DestroyGameState ends it.
// With `land` given, the world stands on a generated map of `provinceCount` land provinces (0: one for
// every ten characters), which `land` owns and which is the current map until it is destroyed (after
// DestroyGameState); `provinces` stays empty then.
inline CGameState* StartGame(int32_t characters, std::vector<std::unique_ptr<CProvince>>& provinces,
                             int32_t provinceCount = 0, std::unique_ptr<CMap>* land = nullptr) {
    CGameState* state = CreateGameState();
    state->SetDate(CDate("1600.1.1"));
    state->SetSpeed(4);
    state->SetGameStarted(true);
    state->SetSessionRole(true, 1);
    // The game-wide counters (the next rebel faction's id, the next interaction's) start afresh, as a new
    // game's do: a world played before in the same process leaves them where it stopped.
    ResetGameCounters();
    SetGameRandomSeed(4242);
    SetGameRandomCount(0);
    ResetGameRandom();
    state->StoreRandomCheckValues();
    if (land) {
        const CLandGrid grid(provinceCount > 0 ? provinceCount : characters / 10);
        *land = BuildLandMap(grid);
        CWorldBuilder(*state, characters, provinceCount).BuildOnLand(**land, grid);
    } else {
        CWorldBuilder(*state, characters, provinceCount).Build(provinces);
    }
    return state;
}

// Plays the days as the clock would at the top speed: each day's tick, then the AI queue it filled. With
// `posted` (the list a command poster appends to), the commands posted during a day are then carried out
// in the order posted, as the game's session carries them out (those they post in turn follow), and the
// list is emptied. With `aiSeconds`, the time the AI queues took is added to it.
inline void PlayDays(CGameState& state, int32_t days,
                     std::vector<std::unique_ptr<CCommand>>* posted = nullptr, double* aiSeconds = nullptr) {
    for (int32_t day = 0; day < days; ++day) {
        state.DailyTick(state.GetRandomCheckValues());
        const auto aiStart =
            aiSeconds ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point();
        while (!state.GetAIQueue().empty()) state.RunAIQueue();
        if (aiSeconds)
            *aiSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - aiStart).count();
        if (!posted) continue;
        for (size_t k = 0; k < posted->size(); ++k) {
            if ((*posted)[k]->IsValid()) (*posted)[k]->Execute();
        }
        posted->clear();
    }
}

// The day's AI queue as one holder's whole step after another, each drawing from his stream of the
// day's key: the order whose results the queue's parts and threads must give.
inline void RunAIQueueInTurn(CGameState& state) {
    state.PrepareAIRun();
    const uint64_t key = state.GetAIDayKey();
    for (CCharacterAI* holder : state.GetAIQueue()) {
        if (!holder) continue;
        const CCharacter* owner = holder->GetOwner();
        CAIDrawStream draws(key, owner ? owner->GetId().GetId() : 0);
        const CAIDrawStreamScope stream(&draws);
        holder->Update();
    }
    state.ClearAIQueue();
}

}  // namespace generatedworld
