// CCharacter: the hand-over of titles on death or departure, the rebel succession and the loss of a realm.
#include <algorithm>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include "brennagardlib/core/log.h"
#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/session/messagevalue.h"
#include "source/characters/character.h"
#include "source/characters/charactermanager.h"
#include "source/characters/playermessage.h"
#include "source/characters/titlehandover.h"
#include "source/map/province.h"
#include "source/map/timedmodifier.h"
#include "source/military/rebelfaction.h"
#include "source/military/retinuemanager.h"
#include "source/military/subunit.h"
#include "source/military/subunittype.h"
#include "source/military/unit.h"
#include "source/titles/dynasty.h"
#include "source/titles/jobtitle.h"
#include "source/titles/landedtitle.h"
#include "source/world/worldcontext.h"
#include "source/world/worldlists.h"

namespace {

const char* const SOURCE = "charactersuccession";

// The world's character manager: the game state installs its own, which makes new characters here.
CCharacterManager* GetManager() { return GetWorldCharacterManager(); }

// A regiment set aside by a fallen realm, with the character who owned it.
typedef std::vector<std::pair<CSubUnit*, CCharacter*>> SetAside;

// The regiments set aside: taken out of their armies and out of their owners' lists, and deleted; an army
// left empty is deleted by the world.
void DisbandRegiments(const SetAside& regiments) {
    std::vector<CUnit*> emptied;
    for (const auto& entry : regiments) {
        CSubUnit* regiment = entry.first;
        CUnit* unit = regiment->GetUnit();
        if (unit) unit->RemoveSubUnit(regiment);
        for (CCharacter* owner : {entry.second, regiment->GetOwner()}) {
            owner->RemoveOwnedRegiment(regiment);
            owner->RemoveHeldRegiment(regiment);
        }
        delete regiment;
        if (unit && unit->GetRegimentCount() == 0 &&
            std::find(emptied.begin(), emptied.end(), unit) == emptied.end())
            emptied.push_back(unit);
    }
    CWorldLists* military = GetWorldLists();
    for (CUnit* unit : emptied) {
        if (military) military->DeleteUnit(unit);
    }
}

// The regiments the character owns, set aside for disbanding; he leads a ronin band of as many regiments
// of each category, where he stands, avoiding the conqueror's clan. True when he had any.
bool SetAsideRegiments(CCharacter* character, const CLandedTitle* conquerorClan, SetAside& aside) {
    const std::vector<CSubUnit*>& owned = character->GetOwnedRegiments();
    if (owned.empty()) return false;
    int32_t counts[REGIMENT_CATEGORY_COUNT] = {0, 0, 0};
    for (CSubUnit* regiment : owned) {
        const int32_t category = regiment->GetType() ? regiment->GetType()->GetCategory() : REGIMENT_INFANTRY;
        ++counts[category >= 0 && category < REGIMENT_CATEGORY_COUNT ? category : REGIMENT_INFANTRY];
        const bool known = std::any_of(aside.begin(), aside.end(),
                                       [regiment](const auto& entry) { return entry.first == regiment; });
        if (!known) aside.push_back({regiment, character});
    }
    if (CRetinueManager* retinues = GetWorldRetinueManager()) {
        retinues->AddRetinue(character, character->GetLocation(), counts[REGIMENT_INFANTRY],
                             counts[REGIMENT_CAVALRY], counts[REGIMENT_ARQUEBUSIERS],
                             const_cast<CLandedTitle*>(conquerorClan));
    }
    return true;
}

// A fallen ruler sheltered by another: he commands his first owned regiment's army when he commands
// none, his armies pass to the host, and so do the regiments he holds.
void TakeTroopsToShelter(CCharacter* ruler, CCharacter* host) {
    const std::vector<CSubUnit*>& owned = ruler->GetOwnedRegiments();
    if (!ruler->HasUnitReference() && !owned.empty() && owned.front()->GetUnit())
        ruler->SetUnit(owned.front()->GetUnit());
    std::vector<CUnit*> armies;
    for (CUnit* unit : ruler->GetDemesne().GetUnits()) armies.push_back(unit);
    for (CUnit* unit : armies) host->GetDemesne().AddUnit(unit);
    // Each pass hands one regiment over, recording the host as its holder so that a load lists it where
    // the running game does; a pass that hands none over ends the loop.
    while (!ruler->GetHeldRegiments().empty()) {
        const size_t before = ruler->GetHeldRegiments().size();
        CSubUnit* regiment = ruler->GetHeldRegiments().front();
        ruler->RemoveHeldRegiment(regiment);
        regiment->SetHolder(host);
        if (ruler->GetHeldRegiments().size() >= before) break;
    }
}

// The first held king, emperor and duke titles of a fallen realm fall vacant (the duchy leaves its liege
// first), in that order, with the host as the place the old holder found.
void VacateHighTitles(const CDemesne& demesne, CCharacter* host) {
    CLandedTitle* king = nullptr;
    CLandedTitle* emperor = nullptr;
    CLandedTitle* duchy = nullptr;
    for (CLandedTitle* title : demesne.GetTitles()) {
        if (!king && title->GetTier() == CLandedTitle::TIER_KING) king = title;
        if (!emperor && title->GetTier() == CLandedTitle::TIER_EMPEROR) emperor = title;
        if (!duchy && title->GetTier() == CLandedTitle::TIER_DUKE) duchy = title;
    }
    if (king) king->SetHolder(GetNullCharacter(), false, false, true, host);
    if (emperor) emperor->SetHolder(GetNullCharacter(), false, false, true, host);
    if (duchy) {
        duchy->ClearDeFactoLiege();
        duchy->SetHolder(GetNullCharacter(), false, false, true, host);
    }
}

// Where one courtier of a fallen ruler goes (shelter: the ruler's host, null when he has none): a hostage
// goes home; one with regiments follows to the shelter, else sets them aside and holds his own court; a
// spouse or son of the ruler follows to the shelter; a child of a living father serving elsewhere goes to
// the father's employer; a wife whose husband lives elsewhere goes to him; one with siblings goes to the
// first living child serving elsewhere; an office holder loses his office; one still at the court dies.
void ScatterCourtier(CCharacter* courtier, CCharacter* ruler, CCharacter* shelter,
                     const CLandedTitle* conquerorClan, SetAside& aside) {
    if (courtier->IsHostage()) {
        courtier->ReturnHostage();
        return;
    }
    if (!courtier->GetOwnedRegiments().empty()) {
        if (shelter) {
            MoveToCourtOf(courtier, shelter);
            return;
        }
        if (SetAsideRegiments(courtier, conquerorClan, aside)) courtier->SetHost(courtier);
    }
    if (shelter && (courtier->GetSpouses().Contains(ruler) || courtier->GetFather() == ruler)) {
        MoveToCourtOf(courtier, shelter);
        return;
    }
    CCharacter* father = courtier->GetFather();
    if (father->IsValid() && father->IsLiving() && father->GetEmployer() != ruler->GetEmployer()) {
        MoveToCourtOf(courtier, father->GetEmployer());
        return;
    }
    CCharacter* husband = courtier->GetCurrentSpouse();
    if (courtier->IsFemale() && husband->IsValid() && husband->IsLiving() && !husband->IsHostage() &&
        courtier->GetHost() == ruler && husband->GetHost() != ruler) {
        MoveToCourtOf(courtier, husband);
        return;
    }
    if (!courtier->GetSiblings().empty()) {
        for (CCharacter* child : courtier->GetChildren()) {
            if (child->IsLiving() && child->GetEmployer() != ruler) {
                MoveToCourtOf(courtier, child->GetEmployer());
                break;
            }
        }
    }
    if (courtier->GetJobTitle()->IsValid()) {
        courtier->RemoveJobTitle(true);
        courtier->SetBuildingAction(-1, 0, 0);
        courtier->GetEmployer()->GetDemesne().RemoveCouncillor(courtier);
    }
    if (courtier->GetHost() == ruler)
        courtier->Die(CCharacter::DEATH_SEPPUKU, CCharacter::DeathOptions(),
                      "seppuku, left at the court of a lord who lost his realm");
}

}  // namespace

CCharacter* CCharacter::PassOnTitles(CCharacter* forcedHeir, HandOverOptions options, EDeathReason reason) {
    return CTitleHandOver(this, forcedHeir, options, reason).Run();
}

CCharacter* CCharacter::PassOnRebelTitles() {
    m_court.SetLandlessForLiege(true);
    CDynasty* const dynasty = GetDynasty();
    CLandedTitle* const clan =
        dynasty->GetEmperorClanTitle() ? dynasty->GetEmperorClanTitle() : GetNullLandedTitle();
    CCharacter* heir = clan->GetHolder();
    if (!heir->IsValid() || heir == this) {
        CCharacter* found = GetNullCharacter();
        for (CCharacter* member : dynasty->GetLivingList()) {
            if (member == this || !member->IsLiving() || member->IsFemale()) continue;
            if (member->HasUnitReference() && HasUnitReference()) continue;
            found = member;
            break;
        }
        if (!found->IsValid()) {
            CCharacterManager* manager = GetManager();
            if (manager) {
                found = manager->CreateCharacter(heir->IsValid() ? heir : GetNullCharacter(), m_culture,
                                                 false, dynasty, GetWorldLists()->GetProvinceSlot(m_province),
                                                 -1, false);
                found->SetRebel(true);
                found->SetClan(clan);
            }
        }
        heir = found;
    }

    if (HoldsTitles() && heir->IsValid()) {
        CWorldLists* lists = GetWorldLists();
        const bool rebuild = lists && lists->SetRealmRebuildEnabled(false);
        std::vector<CLandedTitle*> titles;
        for (CLandedTitle* title : m_demesne.GetTitles()) titles.push_back(title);
        for (CLandedTitle* title : titles) {
            if (title->GetTier() <= CLandedTitle::TIER_DUKE) title->SetHolder(heir, false, true, true);
        }
        // The faction of a rebel who led it passes to the heir.
        if (clan->IsValid() && clan->GetHolder() == this) {
            if (CRebelFaction* faction = CRebelFaction::FindOfCharacter(this)) faction->MakeLeader(heir);
        }
        std::vector<CCharacter*> courtiers;
        for (CCharacter* courtier : m_demesne.GetCourtiers()) courtiers.push_back(courtier);
        for (CCharacter* courtier : courtiers) MoveToCourtOf(courtier, heir);
        if (lists) lists->SetRealmRebuildEnabled(rebuild);
    }
    // The retinue passes to the heir with the death's TransferRetinue.
    if (heir->IsValid()) {
        heir->MarkModifiersDirty();
        heir->m_portraitRefreshPending = true;
        if (heir->IsClanLeader()) clan->PruneNominations();
    }
    m_court.SetLandlessForLiege(false);
    if (heir->IsValid()) {
        CCharacter* leader = heir->GetClan()->GetHolder();
        if (leader->IsValid()) leader->GetDemesne().RebuildRealmVassals();
    }
    return heir;
}

bool CCharacter::LoseRealm(CLandedTitle* refuge, CLandedTitle* conquerorClan) {
    bool survives = false;
    if (!refuge) refuge = GetNullLandedTitle();
    if (!conquerorClan) conquerorClan = GetNullLandedTitle();
    CCharacter* const host = refuge->IsValid() ? refuge->GetHolder() : GetNullCharacter();
    const bool sheltered = host->IsValid() && host != this;

    if (sheltered) TakeTroopsToShelter(this, host);
    VacateHighTitles(m_demesne, host);

    SetAside aside;
    std::vector<CCharacter*> courtiers;
    for (CCharacter* courtier : m_demesne.GetCourtiers()) courtiers.push_back(courtier);
    for (CCharacter* courtier : courtiers)
        ScatterCourtier(courtier, this, sheltered ? host : nullptr, conquerorClan, aside);

    if (SetAsideRegiments(this, conquerorClan, aside)) survives = true;
    DisbandRegiments(aside);

    if (m_human) {
        // The end screen and the elimination chat line come with the interface; the log tells it.
        Log(SOURCE, __LINE__, LOGCAT_GAME)
            << "REALM_LOST: " << GetFullName() << " is eliminated" << std::endl;
        CTextParameterList parameters;
        parameters.Append("NAME", GetFullName());
        RaiseMessage("REALM_LOST", parameters, this, nullptr, nullptr, GetId());
        m_human = false;
    }
    if (sheltered && m_host == this) MoveToCourtOf(this, host);
    if (m_host != this) survives = true;
    return survives;
}
