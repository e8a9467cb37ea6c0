// CCharacter: the hand-over of titles on death or departure, the rebel succession and the loss of a realm.
#include <algorithm>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include "brennagardlib/core/log.h"
#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/session/worldcontext.h"
#include "source/characters/character.h"
#include "source/characters/charactermanager.h"
#include "source/characters/charactervoting.h"
#include "source/map/province.h"
#include "source/map/timedmodifier.h"
#include "source/military/militarycontext.h"
#include "source/military/subunit.h"
#include "source/military/unit.h"
#include "source/titles/dynasty.h"
#include "source/titles/jobtitle.h"
#include "source/titles/landedtitle.h"

namespace {

const char* const SOURCE = "charactersuccession";

// The world's character manager: the game state installs its own, which changes hands of court and makes
// new characters here.
CCharacterManager* GetManager() { return const_cast<CCharacterManager*>(GetWorldCharacterManager()); }

void MoveToCourtOf(CCharacter* character, CCharacter* employer) {
    if (CCharacterManager* manager = GetManager())
        manager->MoveToCourt(character, employer, GetNullCharacter(), false, false, false);
}

// Appends the valid character unless he is in the list or is the excluded one.
void AddOnce(std::vector<CCharacter*>& list, CCharacter* character, const CCharacter* excluded = nullptr) {
    if (!character || !character->IsValid() || character == excluded) return;
    if (std::find(list.begin(), list.end(), character) == list.end()) list.push_back(character);
}

bool IsGameStarted() {
    const CWorldContext* world = GetWorldContext();
    return world && world->IsGameStarted();
}

// The share of the honour that the heir of a death of the reason receives (thousandths of the honour).
CFixedPoint GetDeathHonorShare(int32_t reason) {
    switch (reason) {
        case 1:
        case 4:
            return NDefines::NCharacter::NORMAL_DEATH_HONOR_FACTION;
        case 2:
            return NDefines::NCharacter::SEPPUKU_DEATH_HONOR_FACTION;
        case 3:
            return NDefines::NCharacter::BATTLE_DEATH_HONOR_FACTION;
        default:
            return CFixedPoint();
    }
}

// The last (lowest-ranked) of the character's held titles, else null.
CLandedTitle* LastHeldTitle(const CCharacter* character) {
    CLandedTitle* last = nullptr;
    for (CLandedTitle* title : character->GetDemesne().GetTitles()) last = title;
    return last;
}

// A new top without provinces takes the lowest-ranked title of his first landed vassal when it is a
// county. The vassals are ordered: those under their own father, more provinces, not human, less liked
// by their liege, lower id.
void GrantCountyFromVassal(CCharacter* top) {
    // His direct vassals as his new titles make them (the realm rebuild is off while titles pass).
    top->GetDemesne().RebuildVassals();
    std::vector<CCharacter*> candidates;
    for (CCharacter* vassal : top->GetDemesne().GetVassals()) {
        if (vassal->IsValid() && vassal->GetDemesne().GetProvinceCount() > 0) candidates.push_back(vassal);
    }
    if (candidates.empty()) return;
    auto key = [](const CCharacter* c) {
        const CCharacter* liege = c->GetLiege();
        return std::make_tuple(liege == c->GetFather() ? 0 : 1, -c->GetDemesne().GetProvinceCount(),
                               c->IsHuman() ? 1 : 0, liege->CalcOpinionOf(c), c->GetId());
    };
    const CCharacter* first =
        *std::min_element(candidates.begin(), candidates.end(),
                          [&key](const CCharacter* a, const CCharacter* b) { return key(a) < key(b); });
    CLandedTitle* county = LastHeldTitle(first);
    if (county && county->GetTier() == CLandedTitle::TIER_COUNT) county->SetHolder(top, true, false, true);
}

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
    CMilitaryContext* military = GetMilitaryContext();
    for (CUnit* unit : emptied) {
        if (military) military->DeleteUnit(unit);
    }
}

// The regiments the character owns, set aside for disbanding; a ronin retinue of them is raised for the
// conqueror's clan with the ronin's records (until then the log tells it). True when he had any.
bool SetAsideRegiments(CCharacter* character, const CLandedTitle* conquerorClan, SetAside& aside) {
    const std::vector<CSubUnit*>& owned = character->GetOwnedRegiments();
    if (owned.empty()) return false;
    for (CSubUnit* regiment : owned) {
        const bool known = std::any_of(aside.begin(), aside.end(),
                                       [regiment](const auto& entry) { return entry.first == regiment; });
        if (!known) aside.push_back({regiment, character});
    }
    Log(SOURCE, __LINE__, LOGCAT_GAME)
        << "RONIN: " << character->GetFullName() << " leads " << owned.size()
        << " regiments as ronin against " << conquerorClan->GetName() << std::endl;
    return true;
}

}  // namespace

CCharacter* CCharacter::PassOnTitles(CCharacter* forcedHeir, bool staysAlive, bool complete, int32_t reason) {
    std::vector<CCharacter*> affected;
    std::vector<CCharacter*> newHeirs;
    std::vector<int32_t> provinces;
    CCharacter* oldTop = FindClan()->GetHolder();
    AddOnce(affected, oldTop, this);
    CCharacter* const clanLeader = GetClan()->GetHolder();
    CLandedTitle* const primary = m_demesne.GetPrimaryTitle();
    CDynasty* const dynasty = GetDynasty();

    m_landlessForLiege = true;
    CCharacter* newTop = GetNullCharacter();
    CCharacter* mainHeir = GetNullCharacter();
    bool successorChosen = false;
    bool rebelsRaised = false;

    if (reason == 0 && primary->GetTier() >= CLandedTitle::TIER_KING) {
        for (CLandedTitle* vassal : primary->GetDeFactoVassals()) {
            CCharacter* voter = vassal->GetHolder();
            if (!voter->IsValid() || !primary->CanVote(voter)) continue;
            CCharacter* choice = ChooseVote(primary, voter, CFixedPoint(1));
            if (choice->IsValid()) primary->SetNomination(voter, choice);
        }
    }
    m_demesne.UpdateTitles();

    const int32_t firstProvince = m_demesne.GetFirstProvinceValue();
    std::vector<CLandedTitle*> titles;
    for (CLandedTitle* title : m_demesne.GetTitles()) titles.push_back(title);

    // Rebels rise once per hand-over for a title nobody inherits; the revolt manager raises them with the
    // revolts' records, and until then the title stays vacant and the log tells it.
    auto raiseRebels = [&](const CLandedTitle* title) {
        if (rebelsRaised) return;
        rebelsRaised = true;
        Log(SOURCE, __LINE__, LOGCAT_GAME) << "REBELS: nobody inherits " << title->GetName() << " of "
                                           << GetFullName() << " in province " << firstProvince << std::endl;
    };
    auto heirOf = [forcedHeir](const CLandedTitle* title) {
        return forcedHeir && forcedHeir->IsValid() ? forcedHeir : title->GetHeir();
    };

    CLandedTitle* deferred = nullptr;
    // Hands one title on (the heir is the one worked out for it).
    auto handOn = [&](CLandedTitle* title, CCharacter* heir) {
        if (reason == 0 && title->GetTier() == CLandedTitle::TIER_COUNT && !m_rebel)
            heir = GetNullCharacter();
        if (!heir->IsValid() && firstProvince != 0) {
            CLandedTitle* liege = title->GetLiegeTitle();
            CCharacter* liegeHolder = liege->IsValid() ? liege->GetHolder() : GetNullCharacter();
            switch (title->GetTier()) {
                case CLandedTitle::TIER_KING: {
                    CCharacter* successor = GetNullCharacter();
                    CFixedPoint best = CFixedPoint::FromRaw(-1000);
                    for (CCharacter* vassal : m_demesne.GetVassals()) {
                        const CFixedPoint troops = vassal->CalcRealmTroops();
                        if (troops > best) {
                            best = troops;
                            successor = vassal;
                        }
                    }
                    if (successor->IsValid()) {
                        CDynasty* own = successor->GetDynasty();
                        if (own != dynasty) {
                            const std::vector<CCharacter*> members = own->GetLivingList();
                            for (CCharacter* member : members) {
                                if (member->IsLiving() && member->GetClan() == GetClan())
                                    member->SetDynasty(dynasty, dynasty->GetId());
                            }
                        }
                        heir = successor;
                        newTop = successor;
                        successorChosen = true;
                        if (successor->GetDynasty() != dynasty) {
                            // The clans' ChangeLiege moves whole realms; until it comes the vassal's
                            // primary title serves the successor's.
                            const std::vector<CCharacter*> vassals = m_demesne.GetVassals();
                            for (CCharacter* vassal : vassals) {
                                if (vassal == successor) continue;
                                vassal->GetDemesne().GetPrimaryTitle()->SetDeFactoLiege(
                                    successor->GetDemesne().GetPrimaryTitle());
                                vassal->AddOpinionModifier(successor, "clan_turbulence");
                            }
                        }
                    } else {
                        raiseRebels(title);
                    }
                    break;
                }
                case CLandedTitle::TIER_EMPEROR:
                    heir = newTop;
                    break;
                case CLandedTitle::TIER_COUNT:
                    if (!IsGameStarted()) break;
                    if (liegeHolder->IsValid() && liegeHolder != this)
                        heir = liegeHolder;
                    else
                        raiseRebels(title);
                    break;
                case CLandedTitle::TIER_DUKE:
                    if (newTop->IsValid())
                        heir = newTop;
                    else if (liegeHolder->IsValid() && liegeHolder != this)
                        heir = liegeHolder;
                    break;
                default:
                    break;
            }
        }
        if (!heir->IsValid() || !complete) {
            title->SetHolder(heir, true, false, true, clanLeader);
            return;
        }
        if (!newTop->IsValid()) newTop = heir;
        const bool hadSeat = heir->GetDemesne().GetSeatTitle()->IsValid();
        if (hadSeat && !successorChosen) AddOnce(affected, heir->GetTopLiegeByTier(), this);
        const CLandedTitle* heirPrimary = heir->GetDemesne().GetPrimaryTitle();
        if (title->GetTier() >= CLandedTitle::TIER_KING &&
            heirPrimary->GetTier() == CLandedTitle::TIER_EMPEROR) {
            if (title->GetTier() == CLandedTitle::TIER_KING && deferred &&
                deferred->GetCivilWarOpponent() == heirPrimary) {
                ReuniteClans(heir, deferred, title);
                deferred = nullptr;
            } else {
                title->SetHolder(GetNullCharacter(), true, staysAlive, true, clanLeader);
            }
        } else {
            title->SetHolder(heir, true, !staysAlive, true, clanLeader);
        }
        if (title->GetProvince() > 0 &&
            std::find(provinces.begin(), provinces.end(), title->GetProvince()) == provinces.end())
            provinces.push_back(title->GetProvince());
        if (title->GetTier() == CLandedTitle::TIER_EMPEROR) AddOnce(affected, heir);
        AddOnce(newHeirs, heir);
        AddOnce(affected, successorChosen ? heir : heir->GetTopLiegeByTier(), this);
        if (!hadSeat && heir->GetDemesne().GetSeatTitle()->IsValid() && heir->GetHost() != heir) {
            MoveToCourtOf(heir, heir);
            // Filling his court and handing him to the AI come with the court's and the AI's records.
        }
        if (!mainHeir->IsValid() && (heir->GetFather() == this || heir->GetMother() == this)) mainHeir = heir;
    };

    if (!titles.empty()) {
        const bool rebuild = SetWorldRealmRebuildEnabled(false);
        for (size_t i = 0; i < titles.size(); ++i) {
            CLandedTitle* title = titles[i];
            CCharacter* heir = heirOf(title);
            if (title->GetTier() == CLandedTitle::TIER_EMPEROR && !deferred && i + 1 < titles.size()) {
                // The title below the emperor clan goes first, to the emperor clan's heir; then the clan.
                deferred = title;
                handOn(titles[i + 1], heir);
                ++i;
                if (deferred) {
                    CLandedTitle* clan = deferred;
                    deferred = nullptr;
                    handOn(clan, heirOf(clan));
                }
                continue;
            }
            handOn(title, heir);
        }
        SetWorldRealmRebuildEnabled(rebuild);
    }

    if (mainHeir->IsValid()) {
        for (const std::unique_ptr<CTimedModifier>& entry : m_timedModifiers.GetEntries()) {
            if (!entry->IsInherited()) continue;
            mainHeir->m_timedModifiers.AddUntil(entry->GetModifier(), entry->GetDate(), entry->IsHidden(),
                                                true);
        }
        mainHeir->MarkModifiersDirty();
        // The retinue passes to the main heir (else to the new top) with the death's TransferRetinue.
        std::vector<CCharacter*> council;
        for (CCharacter* councillor : m_demesne.GetCouncillors()) council.push_back(councillor);
        for (CCharacter* councillor : council) {
            CJobTitle* office = councillor->GetJobTitle();
            if (office->IsValid()) {
                if (mainHeir->GetDemesne().FindCourtierWithJobTitle(office)->IsValid()) {
                    councillor->RemoveJobTitle(true);
                } else {
                    m_demesne.RemoveCouncillor(councillor);
                    councillor->SetEmployer(mainHeir);
                    councillor->SetHost(mainHeir);
                    mainHeir->GetDemesne().AddCouncillor(councillor);
                }
            } else {
                m_demesne.RemoveCourtier(councillor);
                m_demesne.RemoveCouncillor(councillor);
            }
        }
    }

    for (CCharacter* heir : newHeirs) {
        heir->MarkModifiersDirty();
        heir->m_portraitRefreshPending = true;
        AddOnce(affected, heir->GetClan()->GetHolder(), this);
    }
    if (newTop->IsValid() && primary->GetTier() == CLandedTitle::TIER_EMPEROR &&
        newTop->GetDemesne().HoldsTitle(primary))
        primary->RefreshEnemies();
    if (dynasty->IsValid()) {
        CLandedTitle* emperor = dynasty->GetEmperorClanTitle();
        CLandedTitle* king = dynasty->GetKingClanTitle();
        if (emperor && king && emperor->IsValid() && king->IsValid() && emperor->GetHolder()->IsValid() &&
            king->GetHolder() != emperor->GetHolder())
            king->SetHolder(emperor->GetHolder(), false, false, true);
    }
    if (newTop->IsValid() && newTop->GetTopLiegeByTier() == newTop) newTop->FindClan()->PruneNominations();

    if (!staysAlive) {
        CCharacter* cachedHeir = GetHeir();
        if (cachedHeir->IsValid()) cachedHeir->AddHonor(m_honor * GetDeathHonorShare(reason));
    }

    if (newTop->IsValid()) {
        if (oldTop == this) {
            oldTop = newTop->GetTopLiegeByTier();
            AddOnce(affected, oldTop);
        }
        newTop->GetDemesne().InheritFrom(m_demesne, false);
        if (newTop->GetHighestTier() >= CLandedTitle::TIER_DUKE) {
            if (newTop->GetDemesne().GetProvinceCount() == 0) GrantCountyFromVassal(newTop);
            if (newTop->GetHost() != newTop || newTop->GetEmployer() != newTop) MoveToCourtOf(newTop, newTop);
        }
    }
    // The missions of the passing character go to the new top with the missions' records.

    m_landlessForLiege = false;
    for (CCharacter* leader : affected) {
        if (leader->IsValid()) leader->GetDemesne().RebuildRealmVassals();
    }
    return newTop;
}

CCharacter* CCharacter::PassOnRebelTitles() {
    m_landlessForLiege = true;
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
            const CWorldContext* world = GetWorldContext();
            if (manager) {
                found = manager->CreateCharacter(heir->IsValid() ? heir : GetNullCharacter(), m_culture,
                                                 false, dynasty,
                                                 world ? world->GetProvince(m_province) : nullptr, -1, false);
                found->SetRebel(true);
                found->SetClan(clan);
            }
        }
        heir = found;
    }

    if (HoldsTitles() && heir->IsValid()) {
        const bool rebuild = SetWorldRealmRebuildEnabled(false);
        std::vector<CLandedTitle*> titles;
        for (CLandedTitle* title : m_demesne.GetTitles()) titles.push_back(title);
        for (CLandedTitle* title : titles) {
            if (title->GetTier() <= CLandedTitle::TIER_DUKE) title->SetHolder(heir, false, true, true);
        }
        // The rebel faction takes the heir as its leader with the revolts' records.
        std::vector<CCharacter*> courtiers;
        for (CCharacter* courtier : m_demesne.GetCourtiers()) courtiers.push_back(courtier);
        for (CCharacter* courtier : courtiers) MoveToCourtOf(courtier, heir);
        SetWorldRealmRebuildEnabled(rebuild);
    }
    // The retinue passes to the heir with the death's TransferRetinue.
    if (heir->IsValid()) {
        heir->MarkModifiersDirty();
        heir->m_portraitRefreshPending = true;
        if (heir->IsClanLeader()) clan->PruneNominations();
    }
    m_landlessForLiege = false;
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

    if (sheltered) {
        if (!HasUnitReference() && !m_ownedRegiments.empty() && m_ownedRegiments.front()->GetUnit())
            m_unit.SetObject(m_ownedRegiments.front()->GetUnit());
        std::vector<CUnit*> armies;
        for (CUnit* unit : m_demesne.GetUnits()) armies.push_back(unit);
        for (CUnit* unit : armies) host->GetDemesne().AddUnit(unit);
        // Each pass hands one regiment over; a pass that hands none over ends the loop.
        while (!m_heldRegiments.empty()) {
            const size_t before = m_heldRegiments.size();
            CSubUnit* regiment = m_heldRegiments.front();
            RemoveHeldRegiment(regiment);
            host->AddHeldRegiment(regiment);
            if (m_heldRegiments.size() >= before) break;
        }
    }

    CLandedTitle* king = nullptr;
    CLandedTitle* emperor = nullptr;
    CLandedTitle* duchy = nullptr;
    for (CLandedTitle* title : m_demesne.GetTitles()) {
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

    SetAside aside;
    std::vector<CCharacter*> courtiers;
    for (CCharacter* courtier : m_demesne.GetCourtiers()) courtiers.push_back(courtier);
    for (CCharacter* courtier : courtiers) {
        if (courtier->IsHostage()) {
            courtier->ReturnHostage();
            continue;
        }
        if (!courtier->GetOwnedRegiments().empty()) {
            if (sheltered) {
                MoveToCourtOf(courtier, host);
                continue;
            }
            if (SetAsideRegiments(courtier, conquerorClan, aside)) courtier->SetHost(courtier);
        }
        if (sheltered && courtier->GetSpouses().Contains(this)) {
            MoveToCourtOf(courtier, host);
            continue;
        }
        if (sheltered && courtier->GetFather() == this) {
            MoveToCourtOf(courtier, host);
            continue;
        }
        CCharacter* father = courtier->GetFather();
        if (father->IsValid() && father->IsLiving() && father->GetEmployer() != GetEmployer()) {
            MoveToCourtOf(courtier, father->GetEmployer());
            continue;
        }
        CCharacter* husband = courtier->GetCurrentSpouse();
        if (courtier->IsFemale() && husband->IsValid() && husband->IsLiving() && !husband->IsHostage() &&
            courtier->GetHost() == this && husband->GetHost() != this) {
            MoveToCourtOf(courtier, husband);
            continue;
        }
        if (!courtier->GetSiblings().empty()) {
            for (CCharacter* child : courtier->GetChildren()) {
                if (child->IsLiving() && child->GetEmployer() != this) {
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
        if (courtier->GetHost() == this) courtier->Die(2, false, false);
    }

    if (SetAsideRegiments(this, conquerorClan, aside)) survives = true;
    DisbandRegiments(aside);

    if (m_human) {
        // The end screen and the elimination chat line come with the interface; the log tells it.
        Log(SOURCE, __LINE__, LOGCAT_GAME)
            << "REALM_LOST: " << GetFullName() << " is eliminated" << std::endl;
        m_human = false;
    }
    if (sheltered && m_host == this) MoveToCourtOf(this, host);
    if (m_host != this) survives = true;
    return survives;
}
