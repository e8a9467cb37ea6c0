// CRebelTypeDatabase: the rebel types, found by key and chosen for the provinces where rebels rise.
#include "source/military/rebeltypedatabase.h"

#include <atomic>
#include <ostream>

#include "brennagardlib/core/createonce.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/random.h"
#include "brennagardlib/script/parser.h"
#include "source/characters/character.h"
#include "source/map/province.h"
#include "source/military/definitionreader.h"
#include "source/military/rebelfaction.h"
#include "source/military/unit.h"
#include "source/titles/dynasty.h"
#include "source/titles/dynastydatabase.h"
#include "source/world/worldcontext.h"
#include "source/world/worldlists.h"

namespace {

// Holds the single registry of rebel types and picks one for a province. Loading fills the
// registry first and then ties each type to a dynasty, so the dynasties must be available by then.
// A choice first asks whether rebels already hold or besiege the province; failing that, it scores
// the types in load order. The public choices share this path and differ in whether they draw
// random numbers.
std::atomic<CRebelTypeDatabase*> g_database{nullptr};

// The draws of the type choice.
constexpr int32_t CHOOSE_DRAW_SITE = 59;

}  // namespace

CRebelTypeDatabase* CRebelTypeDatabase::GetInstance() {
    // The constructor is private; the lambda may call it because it is written inside a member
    // function.
    return CreateOnce(g_database, [] { return new CRebelTypeDatabase(); });
}

void CRebelTypeDatabase::Destroy() { DestroyOnce(g_database); }

void CRebelTypeDatabase::Load(CParser& parser) {
    // The key table is emptied with the types: a type of an earlier load must not be found by key.
    Reset();
    ReadDefinitions<CRebelTypeDatabase, CRebelType>(*this, parser, "rebeltypedatabase");
    for (const CRebelType* type : GetObjects()) {
        Log("rebeltypedatabase", __LINE__, LOGCAT_SETUP)
            << "Rebel Type #" << type->GetIndex() << " tag = " << type->GetKey() << std::endl;
    }
    for (CRebelType* type : GetObjects()) {
        CDynasty* dynasty = GetDynastyDatabase()->FindRebelDynasty(type->GetKey());
        // A null dynasty is stored too, before the check, so a type without one holds null.
        type->SetDynasty(dynasty);
        if (!dynasty) {
            Log("rebeltypedatabase", __LINE__, LOGCAT_ERROR)
                << "Rebel type '" << type->GetKey() << "' names no dynasty, in " << parser.GetFileName()
                << "; its risings have no leader" << std::endl;
            continue;
        }
        dynasty->SetNameText(type->GetTitleText());
    }
}

const CRebelType* CRebelTypeDatabase::FindHoldingType(const CProvince* province, bool& decided) const {
    decided = false;
    CWorldLists* lists = GetWorldLists();
    if (!province || !lists) return nullptr;
    if (province->GetOwner()->IsRebel()) {
        // Set before the faction lookup: a rebel owner settles the question even if no faction is
        // found, and the choice then ends with null.
        decided = true;
        const CRebelFaction* faction = lists->FindRebelFactionOfProvince(province);
        return faction ? faction->GetRebelType() : nullptr;
    }
    if (!province->HasSiege()) return nullptr;
    for (const CUnit* unit : province->GetUnits()) {
        // Moving rebel armies are passed over; the first standing one decides and later ones are
        // not looked at.
        if (!unit->GetOwner()->IsRebel() || unit->IsMoving()) continue;
        decided = true;
        const CRebelFaction* faction = lists->FindRebelFactionOfUnit(unit);
        return faction ? faction->GetRebelType() : nullptr;
    }
    return nullptr;
}

CRebelType* CRebelTypeDatabase::Choose(const CProvince* province, bool draw) const {
    bool decided = false;
    const CRebelType* held = FindHoldingType(province, decided);
    if (decided) return const_cast<CRebelType*>(held);
    const CWorldContext* world = GetWorldContext();
    const bool western = world && world->IsWesternInfluenceActive();
    CRebelType* best = nullptr;
    CFixedPoint bestScore;
    for (CRebelType* type : GetObjects()) {
        // The draw is taken for every type, also for one scored out below.
        const CFixedPoint random =
            draw ? GetGameRandomFixed(CHOOSE_DRAW_SITE, 0) / CFixedPoint(100) : CFixedPoint();
        // The draw adds 0.000 to 0.009, so it only sways types with close chances: 0.500 + 0.008
        // beats 0.505 + 0.001. A western type at -1 cannot pass the starting score of 0.
        const CFixedPoint score =
            type->IsWestern() && !western ? CFixedPoint(-1) : random + type->GetSpawnChance(province);
        // Strictly greater, so the earlier type keeps a tie.
        if (score > bestScore) {
            best = type;
            bestScore = score;
        }
    }
    return best;
}

CRebelType* CRebelTypeDatabase::ChooseForProvince(const CProvince* province) const {
    return Choose(province, true);
}

CRebelType* CRebelTypeDatabase::GetLikeliestForProvince(const CProvince* province) const {
    return Choose(province, false);
}
