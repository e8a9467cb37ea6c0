// CTitleHandOver: the steps of handing a character's landed titles on.
#include "source/characters/titlehandover.h"

#include <algorithm>
#include <memory>
#include <tuple>

#include "brennagardlib/core/log.h"
#include "source/characters/charactermanager.h"
#include "source/characters/charactervoting.h"
#include "source/map/timedmodifier.h"
#include "source/titles/dynasty.h"
#include "source/titles/jobtitle.h"
#include "source/titles/landedtitle.h"
#include "source/world/worldcontext.h"
#include "source/world/worldlists.h"

namespace {

// Hands a character's landed titles to heirs and then puts the realms around them in order. Run
// drives the steps: every title gets an heir from HeirOf or, in the emperor pairing, from the
// title above it, and HandOn may swap in a fallback before GiveTitle passes it on. On the way, the
// new top, the main heir, the new heirs and the affected leaders are recorded in members, and the
// later steps work from those records, so they must follow HandOnTitles. Realm rebuilds are
// switched off while titles change hands and are made up for at the very end.
const char* const SOURCE = "titlehandover";

// Appends the valid character unless he is in the list or is the excluded one.
void AddOnce(std::vector<CCharacter*>& list, CCharacter* character, const CCharacter* excluded = nullptr) {
    if (!character || !character->IsValid() || character == excluded) return;
    if (std::find(list.begin(), list.end(), character) == list.end()) list.push_back(character);
}

// Without a world context the game counts as not started, so a county without an heir then gets no
// fallback holder and raises no rebels.
bool IsGameStarted() {
    const CWorldContext* world = GetWorldContext();
    return world && world->IsGameStarted();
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
    // Only vassals with provinces qualify; with none, the new top stays without a province.
    std::vector<CCharacter*> candidates;
    for (CCharacter* vassal : top->GetDemesne().GetVassals()) {
        if (vassal->IsValid() && vassal->GetDemesne().GetProvinceCount() > 0) candidates.push_back(vassal);
    }
    if (candidates.empty()) return;
    // Tuples compare from left to right and the smallest wins, so the province count is negated:
    // of two vassals outside their father's service, (1, -3, ...) comes before (1, -1, ...). The
    // id at the end settles full ties, which keeps the choice independent of the list's order.
    auto key = [](const CCharacter* c) {
        const CCharacter* liege = c->GetLiege();
        return std::make_tuple(liege == c->GetFather() ? 0 : 1, -c->GetDemesne().GetProvinceCount(),
                               c->IsHuman() ? 1 : 0, liege->CalcOpinionOf(c), c->GetId());
    };
    const CCharacter* first =
        *std::min_element(candidates.begin(), candidates.end(),
                          [&key](const CCharacter* a, const CCharacter* b) { return key(a) < key(b); });
    // Only the first vassal is tried. If his lowest title ranks above a county, nothing is granted
    // and no second vassal is asked.
    CLandedTitle* county = LastHeldTitle(first);
    if (county && county->GetTier() == CLandedTitle::TIER_COUNT) county->SetHolder(top, true, false, true);
}

}  // namespace

void MoveToCourtOf(CCharacter* character, CCharacter* employer) {
    // The game state installs its own manager, which changes hands of court.
    if (auto* manager = GetWorldCharacterManager())
        manager->MoveToCourt(character, employer, GetNullCharacter(), CourtMoveOptions());
}

CTitleHandOver::CTitleHandOver(CCharacter* from, CCharacter* forcedHeir, CCharacter::HandOverOptions options,
                               CCharacter::EDeathReason reason)
    : m_from(from),
      m_forcedHeir(forcedHeir),
      m_staysAlive(options.Has(CCharacter::HAND_OVER_STAYS_ALIVE)),
      m_complete(options.Has(CCharacter::HAND_OVER_COMPLETE)),
      m_reason(reason),
      m_oldTop(from->FindClan()->GetHolder()),
      m_clanLeader(from->GetClan()->GetHolder()),
      m_primary(from->GetDemesne().GetPrimaryTitle()),
      m_dynasty(from->GetDynasty()),
      m_newTop(GetNullCharacter()),
      m_mainHeir(GetNullCharacter()) {
    // If the passing character heads his clan himself, m_oldTop is he and is left out here;
    // InstallNewTop then puts the leader of the new realm in his place.
    AddOnce(m_affected, m_oldTop, from);
}

CCharacter* CTitleHandOver::Run() {
    // This flag stays set through all the steps that move titles and people, and is cleared just
    // before the realms are rebuilt. A new step that can leave early must still clear it.
    m_from->m_court.SetLandlessForLiege(true);
    NominateAfterDishonor();
    m_from->m_demesne.UpdateTitles();
    // Read after UpdateTitles and before the titles leave him. A value of 0 switches the fallback
    // heirs off, so titles without a valid heir then become vacant.
    m_firstProvince = m_from->m_demesne.GetFirstProvinceValue();
    HandOnTitles();
    if (m_mainHeir->IsValid()) PassToMainHeir();
    MarkNewHeirs();
    SettleClans();
    if (!m_staysAlive) PassHonor();
    if (m_newTop->IsValid()) InstallNewTop();
    // The missions of the passing character go to the new top with the missions' records.
    m_from->m_court.SetLandlessForLiege(false);
    RebuildAffectedRealms();
    return m_newTop;
}

void CTitleHandOver::NominateAfterDishonor() {
    // The nominations are entered before HandOnTitles asks the titles for their heirs. Reasons
    // other than dishonour, and primary titles below king tier, skip this step.
    if (m_reason != CCharacter::DEATH_DISHONORED || m_primary->GetTier() < CLandedTitle::TIER_KING) return;
    for (CLandedTitle* vassal : m_primary->GetDeFactoVassals()) {
        CCharacter* voter = vassal->GetHolder();
        if (!voter->IsValid() || !m_primary->CanVote(voter)) continue;
        CCharacter* choice = ChooseVote(m_primary, voter, CFixedPoint(1));
        if (choice->IsValid()) m_primary->SetNomination(voter, choice);
    }
}

// A forced heir overrides the heir of whichever title is asked about. Callers test the result with
// IsValid and not for null, so "no heir" has to be the null character.
CCharacter* CTitleHandOver::HeirOf(const CLandedTitle* title) const {
    return m_forcedHeir && m_forcedHeir->IsValid() ? m_forcedHeir : title->GetHeir();
}

void CTitleHandOver::HandOnTitles() {
    // The titles are copied first, so that the loop keeps its order and length while they leave
    // the demesne.
    std::vector<CLandedTitle*> titles;
    for (CLandedTitle* title : m_from->m_demesne.GetTitles()) titles.push_back(title);
    if (titles.empty()) return;
    CWorldLists* lists = GetWorldLists();
    // The answer is kept and put back after the loop, so a caller that had already switched
    // rebuilding off finds it as it was.
    const bool rebuild = lists && lists->SetRealmRebuildEnabled(false);
    for (size_t i = 0; i < titles.size(); ++i) {
        CLandedTitle* title = titles[i];
        CCharacter* heir = HeirOf(title);
        // With the titles emperor, king, county, the first pass hands on the king title and then
        // the emperor title, and the extra increment makes the next pass start at the county. An
        // emperor title that is last in the list has nothing below it and is handed on directly.
        if (title->GetTier() == CLandedTitle::TIER_EMPEROR && !m_deferred && i + 1 < titles.size()) {
            // The title below the emperor clan goes first, to the emperor clan's heir; then the clan.
            m_deferred = title;
            // The lower title goes to the emperor title's heir; its own heir is not asked.
            HandOn(titles[i + 1], heir);
            ++i;
            // GiveTitle clears m_deferred when it reunites the clans, and the emperor title is
            // then already dealt with. Otherwise its heir is looked up afresh, because the first
            // hand-over may have changed who that is.
            if (m_deferred) {
                CLandedTitle* clan = m_deferred;
                m_deferred = nullptr;
                HandOn(clan, HeirOf(clan));
            }
            continue;
        }
        HandOn(title, heir);
    }
    if (lists) lists->SetRealmRebuildEnabled(rebuild);
}

void CTitleHandOver::HandOn(CLandedTitle* title, CCharacter* heir) {
    // A dishonoured ruler's counties skip even a forced heir, unless he is a rebel. The county
    // then takes the fallback route: to another holder of the liege title if there is one, else it
    // raises rebels.
    if (m_reason == CCharacter::DEATH_DISHONORED && title->GetTier() == CLandedTitle::TIER_COUNT &&
        !m_from->IsRebel())
        heir = GetNullCharacter();
    // FindFallbackHeir may answer a null pointer; it is not copied into heir, which stays the null
    // character and can still be asked IsValid below.
    if (!heir->IsValid() && m_firstProvince != 0) {
        CCharacter* fallback = FindFallbackHeir(title);
        if (fallback) heir = fallback;
    }
    // This short way only sets the holder, also for a valid heir when the hand-over is not
    // complete. No new or main heir is recorded, so the steps that depend on those records find
    // nothing to do.
    if (!heir->IsValid() || !m_complete) {
        title->SetHolder(heir, true, false, true, m_clanLeader);
        return;
    }
    GiveTitle(title, heir);
}

CCharacter* CTitleHandOver::FindFallbackHeir(CLandedTitle* title) {
    CLandedTitle* liege = title->GetLiegeTitle();
    CCharacter* liegeHolder = liege->IsValid() ? liege->GetHolder() : GetNullCharacter();
    // A liege title held by the passing character himself is no way out, since the title would go
    // straight back to him.
    const bool liegeOther = liegeHolder->IsValid() && liegeHolder != m_from;
    switch (title->GetTier()) {
        case CLandedTitle::TIER_KING:
            return ChooseKingSuccessor(title);
        case CLandedTitle::TIER_EMPEROR:
            // This can still be the null character when no earlier title found a taker; HandOn
            // then leaves the emperor title vacant.
            return m_newTop;
        case CLandedTitle::TIER_COUNT:
            if (!IsGameStarted()) return nullptr;
            if (liegeOther) return liegeHolder;
            RaiseRebels(title);
            return nullptr;
        case CLandedTitle::TIER_DUKE:
            // The new top is known here only if a title earlier in the order went to someone, so
            // the result depends on higher titles being handed on first.
            if (m_newTop->IsValid()) return m_newTop;
            return liegeOther ? liegeHolder : nullptr;
        default:
            return nullptr;
    }
}

CCharacter* CTitleHandOver::ChooseKingSuccessor(const CLandedTitle* title) {
    CCharacter* successor = GetNullCharacter();
    // Starting at -1 lets a vassal with no troops at all still be chosen. The comparison is
    // strict, so with troops of 0, 5 and 5 the second vassal wins and the third does not replace
    // him.
    CFixedPoint best = CFixedPoint::FromRaw(-1000);
    for (CCharacter* vassal : m_from->m_demesne.GetVassals()) {
        const CFixedPoint troops = vassal->CalcRealmTroops();
        if (troops > best) {
            best = troops;
            successor = vassal;
        }
    }
    if (!successor->IsValid()) {
        RaiseRebels(title);
        return nullptr;
    }
    CDynasty* own = successor->GetDynasty();
    if (own != m_dynasty) {
        // The members are copied because SetDynasty changes dynasties while the loop runs.
        const std::vector<CCharacter*> members = own->GetLivingList();
        for (CCharacter* member : members) {
            if (member->IsLiving() && member->GetClan() == m_from->GetClan())
                member->SetDynasty(m_dynasty, m_dynasty->GetId());
        }
    }
    // Setting both members here steers GiveTitle: it keeps this new top, and it records the heir
    // himself instead of his top liege among the affected.
    m_newTop = successor;
    m_successorChosen = true;
    // The dynasty is read again because the loop above may just have changed it. A successor from
    // another clan keeps his own, and only then are the other vassals moved.
    if (successor->GetDynasty() != m_dynasty) MoveVassalsUnderSuccessor(successor);
    return successor;
}

void CTitleHandOver::MoveVassalsUnderSuccessor(CCharacter* successor) {
    // The clans' ChangeLiege moves whole realms; until it comes the vassal's primary title serves the
    // successor's.
    const std::vector<CCharacter*> vassals = m_from->m_demesne.GetVassals();
    for (CCharacter* vassal : vassals) {
        if (vassal == successor) continue;
        vassal->GetDemesne().GetPrimaryTitle()->SetDeFactoLiege(successor->GetDemesne().GetPrimaryTitle());
        vassal->AddOpinionModifier(successor, "clan_turbulence");
    }
}

void CTitleHandOver::RaiseRebels(const CLandedTitle* title) {
    if (m_rebelsRaised) return;
    m_rebelsRaised = true;
    Log(SOURCE, __LINE__, LOGCAT_GAME)
        << "REBELS: nobody inherits " << title->GetName() << " of " << m_from->GetFullName()
        << " in province " << m_firstProvince << std::endl;
}

void CTitleHandOver::GiveTitle(CLandedTitle* title, CCharacter* heir) {
    // The first heir to receive a title becomes the new top, unless ChooseKingSuccessor has
    // already named one.
    if (!m_newTop->IsValid()) m_newTop = heir;
    // Read before SetHolder, because the title may give him his first seat; the check further down
    // compares before and after.
    const bool hadSeat = heir->GetDemesne().GetSeatTitle()->IsValid();
    // The realm he belongs to now is recorded before the title changes it, and his realm
    // afterwards is recorded below, so both get rebuilt.
    if (hadSeat && !m_successorChosen) AddOnce(m_affected, heir->GetTopLiegeByTier(), m_from);
    const CLandedTitle* heirPrimary = heir->GetDemesne().GetPrimaryTitle();
    if (title->GetTier() >= CLandedTitle::TIER_KING && heirPrimary->GetTier() == CLandedTitle::TIER_EMPEROR) {
        // For example, the passing character holds an emperor title and a king title, and the
        // heir's own emperor title is the opponent in their civil war. ReuniteClans then settles
        // both titles at once, and clearing m_deferred tells HandOnTitles not to hand on the
        // emperor title again.
        if (title->GetTier() == CLandedTitle::TIER_KING && m_deferred &&
            m_deferred->GetCivilWarOpponent() == heirPrimary) {
            ReuniteClans(heir, m_deferred, title);
            m_deferred = nullptr;
        } else {
            title->SetHolder(GetNullCharacter(), true, m_staysAlive, true, m_clanLeader);
        }
    } else {
        title->SetHolder(heir, true, !m_staysAlive, true, m_clanLeader);
    }
    if (title->GetTier() == CLandedTitle::TIER_EMPEROR) AddOnce(m_affected, heir);
    AddOnce(m_newHeirs, heir);
    AddOnce(m_affected, m_successorChosen ? heir : heir->GetTopLiegeByTier(), m_from);
    if (!hadSeat && heir->GetDemesne().GetSeatTitle()->IsValid() && heir->GetHost() != heir) {
        MoveToCourtOf(heir, heir);
        heir->FillCourt();
        // Handing him to the AI comes with the AI's records.
    }
    // Only the first child counts, through father or mother; later children do not replace him.
    if (!m_mainHeir->IsValid() && (heir->GetFather() == m_from || heir->GetMother() == m_from))
        m_mainHeir = heir;
}

void CTitleHandOver::PassToMainHeir() {
    // The entries are copied with their original end dates, so an inherited modifier runs out when
    // it would have before.
    for (const std::unique_ptr<CTimedModifier>& entry : m_from->m_timedModifiers.GetEntries()) {
        if (!entry->IsInherited()) continue;
        m_mainHeir->m_timedModifiers.AddUntil(entry->GetModifier(), entry->GetDate(), entry->IsHidden(),
                                              true);
    }
    m_mainHeir->MarkModifiersDirty();
    m_mainHeir->WatchModifiers();
    // The retinue passes to the main heir (else to the new top) with the death's TransferRetinue.
    PassCouncil();
}

void CTitleHandOver::PassCouncil() {
    CDemesne& demesne = m_from->m_demesne;
    std::vector<CCharacter*> council;
    // The council is copied first, since the loop below removes councillors from the demesne it
    // came from.
    for (CCharacter* councillor : demesne.GetCouncillors()) council.push_back(councillor);
    for (CCharacter* councillor : council) {
        CJobTitle* office = councillor->GetJobTitle();
        // A councillor without an office is released from court and council and gets no new
        // employer here. The other two cases depend on whether the main heir's court already fills
        // the office.
        if (!office->IsValid()) {
            demesne.RemoveCourtier(councillor);
            demesne.RemoveCouncillor(councillor);
        } else if (m_mainHeir->GetDemesne().FindCourtierWithJobTitle(office)->IsValid()) {
            councillor->RemoveJobTitle(true);
        } else {
            demesne.RemoveCouncillor(councillor);
            councillor->SetEmployer(m_mainHeir);
            councillor->SetHost(m_mainHeir);
            m_mainHeir->GetDemesne().AddCouncillor(councillor);
        }
    }
}

void CTitleHandOver::MarkNewHeirs() {
    for (CCharacter* heir : m_newHeirs) {
        heir->MarkModifiersDirty();
        heir->m_portraitRefreshPending = true;
        // The clan's holder is asked only now, after the titles have passed, so this is the leader
        // the hand-over has produced.
        AddOnce(m_affected, heir->GetClan()->GetHolder(), m_from);
    }
}

void CTitleHandOver::SettleClans() {
    if (m_newTop->IsValid() && m_primary->GetTier() == CLandedTitle::TIER_EMPEROR &&
        m_newTop->GetDemesne().HoldsTitle(m_primary))
        m_primary->RefreshEnemies();
    if (m_dynasty->IsValid()) {
        CLandedTitle* emperor = m_dynasty->GetEmperorClanTitle();
        CLandedTitle* king = m_dynasty->GetKingClanTitle();
        // If the emperor title went to one heir and the king title to another, the king title is
        // moved to the emperor title's holder here. A vacant emperor title leaves the king title
        // where it is.
        if (emperor && king && emperor->IsValid() && king->IsValid() && emperor->GetHolder()->IsValid() &&
            king->GetHolder() != emperor->GetHolder())
            king->SetHolder(emperor->GetHolder(), false, false, true);
    }
    if (m_newTop->IsValid() && m_newTop->GetTopLiegeByTier() == m_newTop)
        m_newTop->FindClan()->PruneNominations();
}

void CTitleHandOver::PassHonor() {
    // This is the character's own heir, not the forced heir and not the heir of a title, so honour
    // and land can go to different people.
    CCharacter* cachedHeir = m_from->GetHeir();
    if (cachedHeir->IsValid()) cachedHeir->AddHonor(GetInheritedHonor(m_from->GetHonor(), m_reason));
}

void CTitleHandOver::InstallNewTop() {
    // He was head of his clan, so the leader above the new top takes his place in the list of
    // realms to rebuild.
    if (m_oldTop == m_from) {
        m_oldTop = m_newTop->GetTopLiegeByTier();
        AddOnce(m_affected, m_oldTop);
    }
    m_newTop->GetDemesne().InheritFrom(m_from->m_demesne, false);
    if (m_newTop->GetHighestTier() >= CLandedTitle::TIER_DUKE) {
        // The province count is read after InheritFrom and after all titles have passed, so a
        // county gained on the way already prevents the grant.
        if (m_newTop->GetDemesne().GetProvinceCount() == 0) GrantCountyFromVassal(m_newTop);
        if (m_newTop->GetHost() != m_newTop || m_newTop->GetEmployer() != m_newTop)
            MoveToCourtOf(m_newTop, m_newTop);
    }
}

void CTitleHandOver::RebuildAffectedRealms() {
    for (CCharacter* leader : m_affected) {
        // Validity is tested again because leaders were recorded early and the hand-over has gone
        // on since.
        if (leader->IsValid()) leader->GetDemesne().RebuildRealmVassals();
    }
}
