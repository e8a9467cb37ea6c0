// CLandedTitle: the change of holder, the filling of vacant titles at game start and the civil war.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/log.h"
#include "brennagardlib/session/messagevalue.h"
#include "source/characters/character.h"
#include "source/characters/charactermanager.h"
#include "source/characters/objective.h"
#include "source/characters/objectivetype.h"
#include "source/characters/playermessage.h"
#include "source/map/province.h"
#include "source/military/rebelfaction.h"
#include "source/military/subunit.h"
#include "source/military/war.h"
#include "source/titles/dynasty.h"
#include "source/titles/dynastydatabase.h"
#include "source/titles/landedtitle.h"
#include "source/titles/titledatabase.h"
#include "source/world/worldcontext.h"
#include "source/world/worldlists.h"

namespace {

const char* const SOURCE = "landedtitleholder";

bool IsGameStarted() {
    const CWorldContext* world = GetWorldContext();
    return world && world->IsGameStarted();
}

bool HoldsProvince(const CCharacter* character) {
    return IsValidCharacter(character) && character->GetDemesne().GetProvinceCount() > 0;
}

// True when the character holds a title whose de jure liege is the duchy.
bool HoldsTitleUnder(const CCharacter* character, const CLandedTitle* duchy) {
    for (const CLandedTitle* held : character->GetDemesne().GetTitles()) {
        if (held->GetDeJureLiege() == duchy) return true;
    }
    return false;
}

// True when some de jure vassal of the duchy is held by the character or by one of his vassals.
bool KeepsDuchyLand(const CLandedTitle* duchy, const CCharacter* holder) {
    for (const CLandedTitle* vassal : duchy->GetDeJureVassals()) {
        const CCharacter* held = vassal->GetHolder();
        if (!held->IsValid()) continue;
        if (held == holder || held->IsVassalOf(holder)) return true;
    }
    return false;
}

// The duchy follows the holders of its counties: the character of one clan above all of them takes it,
// and a duke who keeps none of its counties, directly or through his vassals, loses it.
void UpdateDuchyHolder(CCharacter* countyHolder, CLandedTitle* duchy, CCharacter* clanLeader,
                       bool inherited) {
    if (!duchy || !duchy->IsValid() || duchy->GetTier() != CLandedTitle::TIER_DUKE) return;
    CCharacter* const previous = duchy->GetHolder();
    CCharacter* x = IsValidCharacter(countyHolder) ? countyHolder : GetNullCharacter();
    for (CLandedTitle* vassal : duchy->GetDeJureVassals()) {
        if (!x->IsValid()) break;
        CCharacter* vassalHolder = vassal->GetHolder();
        if (vassalHolder->GetClan() != x->GetClan()) {
            x = GetNullCharacter();
            break;
        }
        // A liege chain is short; the cap only guards against a loop in a broken one.
        for (int32_t steps = 0; steps < 64 && x != vassalHolder && !vassalHolder->IsVassalOf(x); ++steps) {
            CCharacter* up = x->GetLiege();
            if (up == x || !up->IsValid()) break;
            x = up;
        }
    }
    CCharacter* const duke = duchy->GetHolder();
    if (!x->IsValid() || x == duke) {
        if (duke->IsValid() && !KeepsDuchyLand(duchy, duke))
            duchy->SetHolder(GetNullCharacter(), true, inherited, true, clanLeader);
    } else if (!x->IsVassalOf(duke) && !duke->IsVassalOf(x)) {
        duchy->SetDeFactoLiege(x->GetClan());
        duchy->SetHolder(x, true, inherited, true, clanLeader,
                         previous->IsValid() ? previous->GetLiege() : nullptr);
        if (x->GetClan()->IsValid() && duchy->GetHolder()->IsValid() && duchy->GetHolder() != previous)
            duchy->RecomputeDeFactoLiege();
    }
}

// A county changed hands once the game runs: its duchy's holder is worked out anew, unless a living duke
// keeps it (the change is no inheritance, and the new holder is of his clan or he holds land under it).
void SettleCountyDuchy(CLandedTitle* county, CCharacter* newHolder, CCharacter* clanLeader, bool inherited) {
    CLandedTitle* duchy = county->GetDeJureLiege();
    const CCharacter* duke = duchy->GetHolder();
    const bool keep =
        !inherited && duke->IsValid() && duke->IsLiving() &&
        ((newHolder->IsValid() && duke->GetClan() == newHolder->GetClan()) || HoldsTitleUnder(duke, duchy));
    if (!keep) UpdateDuchyHolder(newHolder, duchy, clanLeader, inherited);
}

// A duchy lost otherwise than by inheritance: its vassals go to the old holder's primary title when that
// is of duke tier or above, else to the first held title below emperor tier of his liege.
void PlaceVassalsOfLostDuchy(CLandedTitle* duchy, const CCharacter* old, const CCharacter* liege) {
    CLandedTitle* primary = old->GetDemesne().GetPrimaryTitle();
    if (!primary->IsValid()) return;
    if (primary->GetTier() >= CLandedTitle::TIER_DUKE) {
        duchy->MoveVassalsTo(primary);
    } else if (liege->IsValid()) {
        for (CLandedTitle* held : liege->GetDemesne().GetTitles()) {
            if (held->GetTier() < CLandedTitle::TIER_EMPEROR) {
                duchy->MoveVassalsTo(held);
                break;
            }
        }
    }
}

// Every title the holder holds recomputes its de facto liege.
void RecomputeHeldLieges(const CCharacter* holder) {
    // A copy: recomputing a liege does not change the held titles, but stays safe if it ever does.
    std::vector<CLandedTitle*> held;
    for (CLandedTitle* title : holder->GetDemesne().GetTitles()) held.push_back(title);
    for (CLandedTitle* title : held) title->RecomputeDeFactoLiege();
}

// The new holder takes a name of his primary title's names for his sex (one draw) when it has any, and
// the gain is told.
void AnnounceNewHolder(const CLandedTitle* title, CCharacter* newHolder) {
    newHolder->TakeNameFromTitle();
    // The message comes with the interface; until then the log tells it.
    Log(SOURCE, __LINE__, LOGCAT_GAME)
        << "TITLE_GAINED: " << newHolder->GetFullName() << " gains " << title->GetName() << std::endl;
    CTextParameterList parameters;
    parameters.Append("NAME", newHolder->GetFullName());
    parameters.Append("TITLE", title->GetName());
    RaiseMessage("TITLE_GAINED", parameters, newHolder, nullptr, nullptr, newHolder->GetId());
}

// The realm vassals of the new holder's clan head are rebuilt, and those of the old clan leader when he
// is another landed clan leader.
void RebuildRealmsAfterChange(const CCharacter* newHolder, CCharacter* leader) {
    CCharacter* top = newHolder->FindClan()->GetHolder();
    if (top->IsValid()) top->GetDemesne().RebuildRealmVassals();
    if (leader->IsValid() && leader != top && HoldsProvince(leader) && leader->IsClanLeader())
        leader->GetDemesne().RebuildRealmVassals();
}

// A vacated duchy's vassals serve the keeper's primary title (when the keeper is valid and that title is
// not the duchy itself).
void GiveVassalsToKeeper(CLandedTitle* duchy, const CCharacter* keeper) {
    if (!keeper->IsValid()) return;
    CLandedTitle* primary = keeper->GetDemesne().GetPrimaryTitle();
    if (primary == duchy) return;
    const std::vector<CLandedTitle*> vassals = duchy->GetDeFactoVassals();
    for (CLandedTitle* vassal : vassals) vassal->SetDeFactoLiege(primary);
}

// A holder who gained his first province: his retinue regiments without a home follow him, with him
// recorded as their holder (a load lists them by it); the reassignment of his armies comes with the
// armies' own records.
void TakeHomelessRetinue(CCharacter* holder) {
    const std::vector<CSubUnit*> owned = holder->GetOwnedRegiments();
    for (CSubUnit* regiment : owned) {
        if (regiment->GetHome()) continue;
        regiment->SetOwner(holder);
        if (regiment->GetHolder() != holder) regiment->SetHolder(holder);
    }
}

}  // namespace

void CLandedTitle::SetHolder(CCharacter* holder, bool notify, bool inherited, bool refreshRealm,
                             CCharacter* clanLeader, CCharacter* oldLiege) {
    CCharacter* const newHolder = IsValidCharacter(holder) ? holder : GetNullCharacter();
    // The null landed title never takes a holder.
    if (!IsValid()) return;
    // The realm display's change mark comes with the map interface.
    if (m_tier == TIER_EMPEROR && !newHolder->IsValid()) DestroyRelationTable();

    CCharacter* const old = GetHolder();
    CCharacter* const leader = IsValidCharacter(clanLeader)
                                   ? clanLeader
                                   : (old->IsValid() ? old->GetClanLeader() : GetNullCharacter());
    CCharacter* const liege = IsValidCharacter(oldLiege) ? oldLiege : old->GetLiege();
    const bool oldHadProvinces = HoldsProvince(old);
    const bool newHadProvinces = HoldsProvince(newHolder);
    CLandedTitle* refuge = GetNullLandedTitle();
    if (leader->IsValid()) {
        refuge = leader->HoldsTitles() ? leader->GetDemesne().GetPrimaryTitle()
                                       : leader->GetEmployer()->GetDemesne().GetPrimaryTitle();
    }

    if (old->IsValid()) {
        old->GetDemesne().RemoveTitle(this);
        if (inherited) old->GetDemesne().AddOldHolding(this);
    }
    AssignHolder(newHolder);
    // The provinces that rebel factions hold follow their rebels.
    if (m_province > 0 && newHolder->GetDynasty() != old->GetDynasty()) {
        if (newHolder->IsRebel()) {
            if (CRebelFaction* faction = CRebelFaction::FindOfCharacter(newHolder))
                faction->TakeProvince(m_province);
        }
        if (old->IsRebel()) {
            if (CRebelFaction* faction = CRebelFaction::FindOfCharacter(old))
                faction->LoseProvince(m_province);
        }
    }
    // A clan is named after its holder's dynasty; a holder without one leaves the name as it was.
    if ((m_tier == TIER_KING || m_tier == TIER_EMPEROR) && newHolder->GetDynasty()->IsValid())
        SetLocalizedName(newHolder->GetDynasty()->GetDisplayName());
    if (newHolder->IsValid()) {
        newHolder->GetDemesne().AddTitle(this);
        newHolder->SetPlayable(true);
    }
    if (old->IsValid() && !old->HoldsTitles()) old->SetPlayable(false);

    CWorldLists* lists = GetWorldLists();
    const bool rebuild = lists && lists->SetRealmRebuildEnabled(false);
    if (m_tier == TIER_COUNT && IsGameStarted()) SettleCountyDuchy(this, newHolder, clanLeader, inherited);
    if (!inherited && m_tier == TIER_DUKE && old->IsValid()) PlaceVassalsOfLostDuchy(this, old, liege);
    if (lists) lists->SetRealmRebuildEnabled(rebuild);

    if (newHolder->IsValid() && refreshRealm) RecomputeHeldLieges(newHolder);

    bool oldFoundPlace = true;
    if (!inherited && oldHadProvinces && old->IsValid() && !HoldsProvince(old) && IsGameStarted())
        oldFoundPlace =
            old->LoseRealm(refuge, newHolder->IsValid() ? newHolder->GetClan() : GetNullLandedTitle());

    if (newHolder->IsValid()) newHolder->MarkRealmChanged();
    if (old->IsValid()) old->MarkRealmChanged();

    if (notify && newHolder->IsValid()) AnnounceNewHolder(this, newHolder);
    if (GetWorldLists() && GetWorldLists()->IsRealmRebuildEnabled() && newHolder->IsValid())
        RebuildRealmsAfterChange(newHolder, leader);

    // The character-bound objects of the clan's relation table (hostages, missions) are bound to the
    // new holder with their own records.

    if (!oldFoundPlace && !inherited)
        old->Die(CCharacter::DEATH_SEPPUKU, CCharacter::DeathOptions(),
                 "seppuku, his realm lost with no court to take him in");

    if (!newHolder->IsValid()) {
        ClearCandidates();
        if (m_tier == TIER_DUKE) GiveVassalsToKeeper(this, liege == old ? leader : liege);
    }

    if (newHolder->IsValid() && GetHolder() == newHolder && !newHadProvinces && HoldsProvince(newHolder))
        TakeHomelessRetinue(newHolder);
}

void CLandedTitle::StartCivilWar(CCharacter* rebel) {
    if (!IsValidCharacter(rebel) || !IsValid()) return;
    CCharacter* const ruler = GetHolder();
    if (rebel == ruler) return;
    const bool started = IsGameStarted();

    // He forms a clan of his own (a dynasty split off his, in a civil war), taking his vassals along; a
    // dynasty of his that has no clan titles yet gets them first.
    CDynasty* dynasty = rebel->GetDynasty();
    if (dynasty->IsValid() && (!dynasty->GetEmperorClanTitle() || !dynasty->GetEmperorClanTitle()->IsValid()))
        dynasty->CreateClanTitles();
    rebel->FormClan(CCharacter::FORM_CLAN_CIVIL_WAR);
    CLandedTitle* rebelClan = rebel->FindClan();
    if (!rebelClan->IsValid() || rebelClan == this || rebelClan->GetHolder() != rebel) {
        Log(SOURCE, __LINE__, LOGCAT_GAME) << "No civil war in " << GetName() << ": " << rebel->GetFullName()
                                           << " has no clan title of his own" << std::endl;
        return;
    }
    rebel->SetClan(rebelClan);
    m_civilWarOpponent = rebelClan;
    rebelClan->m_civilWarOpponent = this;
    // The ruler he rebels against is remembered with the rebels' records.

    if (started) {
        // The message comes with the interface (CIVIL_WAR_OTHER, _ENEMY or _FRIEND by the player's side);
        // until then the log tells it.
        Log(SOURCE, __LINE__, LOGCAT_GAME) << "CIVIL_WAR: " << rebel->GetFullName() << " rises against "
                                           << ruler->GetFullName() << std::endl;
    }
    // The backers of his plot to take the clan over who belong to this clan follow him.
    if (const CObjective* plot = rebel->GetAmbition()) {
        if (plot->IsPlot() && plot->GetType().GetKind() == OBJECTIVE_TAKE_OVER_CLAN) {
            const std::vector<CCharacter*> backers = plot->GetBackers();
            for (CCharacter* backer : backers) {
                if (backer->GetClan() == this) backer->SetLiege(rebel);
            }
        }
    }

    auto war = std::make_unique<CWar>();
    war->AddAttacker(ruler->IsValid() ? ruler->GetClan() : GetNullLandedTitle(), true);
    war->AddDefender(rebelClan, true);
    war->LinkRelations();
    war->SetStartDate(GetWorldDate());
    war->SetActionDate(GetWorldDate());
    war->SetName("Civil War of " + GetName());
    if (CWorldLists* military = GetWorldLists()) military->AddWar(std::move(war));

    if (ruler->IsValid()) ruler->GetDemesne().UpdateTitles();
}

void CTitleDatabase::FillVacantTitles(CCharacterManager& characters) {
    const CWorldLists* lists = GetWorldLists();
    // A free dynasty of the province's culture and a new man of it there: the holder of a vacant title.
    auto makeHolder = [&characters](CProvince* province, const std::string& name) {
        CCulture* culture = province ? province->GetCulture() : nullptr;
        CDynasty* dynasty = GetDynastyDatabase()->GetFreeDynasty(culture, name, nullptr, false, true, false);
        return characters.CreateCharacter(GetNullCharacter(), culture, false, dynasty, province, -1, false);
    };
    for (CLandedTitle* title : m_landed) {
        if (!title->IsValid()) continue;
        CCharacter* holder = title->GetHolder();
        if (holder->IsValid() && !holder->IsLiving()) {
            holder->Die(CCharacter::DEATH_NATURAL, CCharacter::DEATH_INHERIT,
                        "a dead holder's titles passed on at the start");
        } else if (title->IsLandless() && !holder->IsValid()) {
            // A capital of 0 is the placeholder province, whose culture and name the new holder takes.
            CProvince* province = lists ? lists->GetProvinceSlot(title->GetCapital()) : nullptr;
            CCharacter* created = makeHolder(province, province ? province->GetName() : title->GetName());
            title->SetHolder(created, false, false, true);
            created->GeneratePortraitProperties();
        }
    }
    const int32_t last = lists ? lists->GetProvinceSlotCount() : 0;
    for (int32_t id = 1; id < last; ++id) {
        CProvince* province = lists->FindProvince(id);
        if (!province) continue;
        CLandedTitle* county = province->GetCountyTitle();
        if (!county->IsValid()) continue;
        if (!county->GetHolder()->IsValid())
            county->SetHolder(makeHolder(province, county->GetName()), false, false, true);
        CCharacter* holder = county->GetHolder();
        CLandedTitle* liege = county->GetLiegeTitle();
        for (int32_t level = 0; level < 4 && liege->IsValid() && !liege->GetHolder()->IsValid(); ++level) {
            liege->SetHolder(holder, false, false, true);
            liege = liege->GetLiegeTitle();
        }
        if (holder->IsValid()) holder->GeneratePortraitProperties();
    }
}

void CLandedTitle::ClearDeFactoLiege() {
    CLandedTitle* old = GetLiegeTitle();
    if (old->IsValid()) {
        auto found = std::find(old->m_deFactoVassals.begin(), old->m_deFactoVassals.end(), this);
        if (found != old->m_deFactoVassals.end()) old->m_deFactoVassals.erase(found);
    }
    m_deFactoLiege = nullptr;
}
