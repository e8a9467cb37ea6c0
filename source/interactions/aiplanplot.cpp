// CAIPlanPlot: the plot plan's step, its save, the plot join score and the invitations into the own plot.
#include "source/interactions/aiplanplot.h"

#include <algorithm>

#include "brennagardlib/core/log.h"
#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "source/characters/character.h"
#include "source/characters/characteraidata.h"
#include "source/characters/demesne.h"
#include "source/characters/objective.h"
#include "source/characters/objectivetype.h"
#include "source/characters/plotcommands.h"
#include "source/interactions/aiking.h"
#include "source/interactions/invitetoplotinteraction.h"
#include "source/titles/dynasty.h"
#include "source/titles/dynastydatabase.h"
#include "source/titles/landedtitle.h"
#include "source/titles/nomination.h"
#include "source/titles/opinionmodifier.h"
#include "source/titles/opinionmodifierdatabase.h"
#include "source/world/worldcontext.h"

namespace {

const char* const SOURCE = "aiplanplot";

// The fields saved per tracked plot, and after them.
constexpr size_t TRACKED_FIELDS = 5;
// These are the flag for the remembered own plot and the highest number of backers. They stand at
// the end, so RestoreSavedFields can reach them from the back whatever the number of tracked
// plots.
constexpr size_t TAIL_FIELDS = 2;

// Accepts null, so an ambition can be passed in unchecked. KindOf below has no such guard and must
// only be called after this test has succeeded.
bool IsPlot(const CObjective* objective) { return objective && objective->IsValid() && objective->IsPlot(); }

int32_t KindOf(const CObjective* objective) { return objective->GetType().GetKind(); }

// Gives the raw fixed-point number. That is harmless where two results are compared or divided,
// since the scale cancels out; the plot-starting methods divide by 1000000 where they need small
// numbers.
int64_t Troops(const CCharacter* character) { return character->CalcRealmTroops().GetRaw(); }

int32_t Provinces(const CCharacter* character) { return character->GetDemesne().CountProvinces(true); }

// The first test keeps two characters without a dynasty from counting as relatives merely because
// both pointers are null. SameClan does the same for invalid clans.
bool SameDynasty(const CCharacter* a, const CCharacter* b) {
    return a->GetDynasty() && a->GetDynasty() == b->GetDynasty();
}

bool SameClan(const CCharacter* a, const CCharacter* b) {
    return a->GetClan()->IsValid() && a->GetClan() == b->GetClan();
}

// The holder of the first clan title of the dynasty; the null character when none.
CCharacter* DynastyClanLeader(const CDynasty* dynasty) {
    // Only the first valid clan title is considered, even if its holder turns out to be invalid.
    // The result is an object in every case, which is why HasClanWithValidHolder can call it
    // without a null test.
    if (!dynasty) return GetNullCharacter();
    for (CLandedTitle* clan : dynasty->GetClans()) {
        if (clan && clan->IsValid()) return clan->GetHolder();
    }
    return GetNullCharacter();
}

bool HasClanWithValidHolder(const CDynasty* dynasty) { return DynastyClanLeader(dynasty)->IsValid(); }

// Every dynasty in the database's order, the static ones first.
std::vector<CDynasty*> AllDynasties() {
    std::vector<CDynasty*> all;
    if (const CDynastyDatabase* database = GetDynastyDatabase()) {
        all = database->GetStaticDynasties();
        all.insert(all.end(), database->GetGeneratedDynasties().begin(),
                   database->GetGeneratedDynasties().end());
    }
    return all;
}

const CCharacter* Claimant() {
    const CWorldContext* world = GetWorldContext();
    return world ? world->GetClaimant() : nullptr;
}

// The opinion a character loses of one who stands against his clan in arms.
int32_t HostilityOpinion() {
    const COpinionModifierDatabase* database = GetOpinionModifierDatabase();
    const COpinionModifier* atWar = database ? database->GetSlot(OPINION_SLOT_AT_WAR) : nullptr;
    // The absolute value lets the caller subtract the result whatever sign the modifier is stored
    // with. Without a database or modifier the term is 0.
    return atWar ? std::abs(atWar->GetOpinion()) : 0;
}

void AddReason(std::string* reasons, const char* key) {
    if (reasons) *reasons += LocalizeKey(key) + "\n";
}

// Unlike DynastyClanLeader, this gives a null pointer for no character. Ids of 0 or less are
// refused before the cast to unsigned, which would turn a negative saved number into a huge id.
CCharacter* CharacterById(int32_t id) {
    CCharacter* character = id > 0 ? GetCharacterById(static_cast<uint32_t>(id)) : nullptr;
    return IsValidCharacter(character) ? character : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// The join score

int32_t JoinPlotScore(const CCharacter* x, const CCharacter* owner, bool backer, int32_t ratio,
                      std::string* reasons) {
    // Every flat refusal below returns 0, but the score of an accepted case is not limited and can
    // fall below 0. Callers therefore compare it with a threshold and must not read 0 as the
    // lowest value.
    if (!IsValidCharacter(x) || !IsValidCharacter(owner)) return 0;
    const CObjective* plot = owner->GetAmbition();
    if (!IsPlot(plot)) return 0;
    const CCharacter* target = plot->GetTargetCharacter();
    if (!IsValidCharacter(target)) return 0;
    // A newcomer must be able to pay both honor costs and still keep the threshold. With costs of
    // 10 and 5 and a threshold of 20, honor 34 is refused and 35 passes. Someone who already backs
    // the plot is not asked again.
    if (!backer && x->GetHonor() < plot->GetHonorCost(x) + CObjective::GetJoinPlotHonorCost(x, target) +
                                       NDefines::NCharacter::DEMAND_SEPPUKU_THRESHOLD) {
        AddReason(reasons, "JOIN_PLOT_REASON_HONOR");
        return 0;
    }
    const int32_t plotKind = KindOf(plot);
    // Someone who is no vassal of the target judges the plot as an outside attack, whatever its
    // real kind. The real kind stays in `plotKind`, which the outsider's tests and the claimant's
    // bonus further down still need.
    const int32_t kind = x->IsVassalOf(target) ? plotKind : OBJECTIVE_ATTACK_TITLE;
    const int64_t progress = plot->GetProgress().GetRaw();
    const CCharacterAIData& data = x->GetAIData();
    const CCharacter* claimant = Claimant();
    // The game keeps no shogun of its own apart from the claimant of victory; the shogun's terms of the
    // score never apply.
    const bool shogun = false;
    int64_t s = 0;
    if (kind == OBJECTIVE_FORM_CLAN) {
        if (SameDynasty(x, x->GetClan()->GetHolder())) {
            AddReason(reasons, "JOIN_PLOT_REASON_SAME_DYNASTY");
            return 0;
        }
        if (SameDynasty(x, owner)) s = HasClanWithValidHolder(x->GetDynasty()) ? 15 : 25;
        // A young plot is refused when its owner has less than 60 percent of the character's
        // provinces. Against 10 provinces an owner with 5 fails (500 < 600) and one with 6 passes.
        // From progress 300 on the sizes no longer matter.
        if (progress < 300 && Provinces(owner) * 100 < Provinces(x) * 60) {
            AddReason(reasons, "JOIN_PLOT_REASON_WEAK_PLOT");
            return 0;
        }
        if (x->GetDemesne().IsNeighbour(owner)) {
            s += 5;
        } else if (x->GetDemesne().IsNeighbour(target)) {
            s -= 10;
        }
        s += progress * 20 / 1000;
    } else if (kind == OBJECTIVE_TAKE_OVER_CLAN) {
        const int64_t own = Troops(x);
        // The owner's troops in thousandths of the character's own; -1 avoids a division by zero
        // and lands in the -100 branch. An owner of equal strength gives 1000, and at progress 600
        // the base score is then 42.
        const int64_t r = own > 0 ? Troops(owner) * 1000 / own : -1;
        s = r > 999 ? progress * 70 / 1000 : -100;
        const CLandedTitle* clan = x->GetClan();
        if (!clan->GetCandidates().empty()) {
            const CCharacter* first = clan->GetCandidates().front();
            for (const CNomination& nomination : clan->GetNominations()) {
                // Only the character's own vote counts. The two tests are independent: if he voted
                // for the owner and the owner is the first candidate, the sum is 40 - 60 = -20.
                if (nomination.m_voter != x) continue;
                if (nomination.m_nominee == owner) s += 40;
                if (nomination.m_nominee == first) s -= 60;
            }
        }
    } else {
        const int64_t m = Provinces(x);
        const int64_t nOwner = Provinces(owner);
        const int64_t nTarget = Provinces(target);
        if (x->IsVassalOf(target)) {
            if (SameDynasty(x, owner)) {
                s = 25;
            } else if (SameDynasty(x, target)) {
                AddReason(reasons, "JOIN_PLOT_REASON_SAME_DYNASTY");
                return 0;
            }
            if (Troops(owner) < Troops(target)) s += 10;
            if (nTarget < nOwner) {
                s -= 10;
                AddReason(reasons, "JOIN_PLOT_REASON_LEADER_TOO_STRONG");
            } else if (nOwner + m < nTarget - m) {
                s += 10;
            }
            const bool ownerNear = x->GetDemesne().IsRealmNeighbourLeader(owner);
            if (x->GetDemesne().IsNeighbour(target)) {
                s -= ownerNear ? 10 : 15;
            } else if (ownerNear) {
                s += 10;
            }
        } else {
            if (x->IsHostileTo(target)) {
                AddReason(reasons, "JOIN_PLOT_REASON_ALREADY_WAR");
                return 0;
            }
            if (!shogun && !data.IsWarTarget(target->GetClan())) {
                AddReason(reasons, "JOIN_PLOT_REASON_NOT_MY_TARGET");
                return 0;
            }
            if (!x->GetDemesne().BordersClan(target->GetClan()) &&
                !x->GetDemesne().BordersClan(owner->GetClan())) {
                AddReason(reasons, "JOIN_PLOT_REASON_NOT_NEIGHBOR");
                return 0;
            }
            const int64_t theirs = Troops(target);
            // The character's troops in thousandths of the target's, -1 when the target has none.
            // Above 1500 he has no need of a plot and refuses.
            const int64_t r = theirs > 0 ? Troops(x) * 1000 / theirs : -1;
            if (r > 1500) {
                AddReason(reasons, "JOIN_PLOT_REASON_TARGET_TOO_WEAK");
                return 0;
            }
            // Early on, progress and relative strength must together reach 250. Progress 100 with
            // a ratio of 140 gives 240 * 4 = 960 and is refused; a ratio of 150 gives exactly 1000
            // and passes.
            if (progress < 250 && (progress + r) * (shogun ? 8 : 4) < 1000) {
                AddReason(reasons, "JOIN_PLOT_REASON_WEAK_PLOT");
                return 0;
            }
            int64_t b = 0;
            if (plotKind != OBJECTIVE_ATTACK_TITLE) {
                if (progress < 500 && progress + r < 600) {
                    AddReason(reasons, "JOIN_PLOT_REASON_WEAK_PLOT");
                    return 0;
                }
            } else if (progress < 500) {
                b = 10;
            }
            // Progress attracts and own strength holds back. An attack plot at progress 400 with a
            // ratio of 200 starts from the early bonus of 10 and gets 200 * 30 / 1000 = 6 more, so
            // 16. From four backers on, each one takes 5 off again.
            s = b + (progress - r) * 30 / 1000;
            const int64_t backers = static_cast<int64_t>(plot->GetBackers().size());
            if (!shogun && backers >= 4) s -= 5 * backers;
            if (shogun && !backer) s += 25;
            // A plot leader larger than the target is a worse neighbour than the target itself,
            // which costs 50. If both plotters together are smaller, the gap is rewarded: a target
            // with 12 provinces against 4 + 2 adds 240 / 6 = 40.
            if (nTarget < nOwner) {
                s -= 50;
                AddReason(reasons, "JOIN_PLOT_REASON_LEADER_TOO_STRONG");
            } else if (nOwner + m < nTarget && nOwner + m > 0) {
                // With neither side holding a province the term has nothing to weigh and is left out.
                s += nTarget * 20 / (nOwner + m);
            }
        }
    }
    if (x->IsClanLeader() && x->IsAtWar()) {
        s -= 30;
        AddReason(reasons, "JOIN_PLOT_REASON_AT_WAR");
    }

    // The attitude to the owner moves the score up 25, not at all or down 50. Within the clan the
    // friend value decides, outside it the ally value. A base of 16 thus becomes 41, 16 or -34. An
    // existing backer outside the owner's clan is spared the deduction for enmity.
    int64_t t = s + 25;
    if (SameClan(x, owner)) {
        if (data.GetFriendValue(owner) < 1) t = data.GetEnemyValue(owner) < 1 ? s : s - 50;
    } else if (data.GetAllyValue(owner) < 1) {
        t = data.GetEnemyValue(owner) > 0 && !backer ? s - 50 : s;
    }
    // The same scheme turned round for the target: affection costs 20 and enmity adds 20. An ally
    // who is also listed as a threat gets no protection from his alliance.
    int64_t u = t - 20;
    if (SameClan(x, target)) {
        if (data.GetFriendValue(target) < 1) u = data.GetEnemyValue(target) < 1 ? t : t + 20;
    } else if (data.GetAllyValue(target) < 1 || data.GetThreatValue(target) > 0) {
        u = data.GetEnemyValue(target) < 1 ? t : t + 20;
    }
    if (plotKind == OBJECTIVE_ATTACK_TITLE && claimant && target == claimant) {
        u += 50;
    } else if (claimant && x == claimant) {
        AddReason(reasons, "JOIN_PLOT_REASON_YOU_CLAIMING_SHOGUN");
        return 0;
    }
    // An honorable target is harder to move against: honor 80 takes 20 off. For a takeover the
    // comparison with the owner is added, so the same 80 takes off 45, or 10 if the owner's honor
    // is higher.
    int64_t v = target->GetHonor().GetRaw() / 1000 / 4;
    if (kind == OBJECTIVE_TAKE_OVER_CLAN) v += target->GetHonor() < owner->GetHonor() ? -10 : 25;
    u -= v;
    if (v > 15 && u < 25) AddReason(reasons, "JOIN_PLOT_REASON_THEY_HAVE_HIGH_HONOR");

    int64_t a = x->CalcOpinionOf(owner);
    if (SameClan(x, target) && !SameClan(x, owner) && x->IsHostileTo(owner)) {
        a -= HostilityOpinion();
        if (!backer) u += 25;
    }
    if (a < 0) u -= 10;
    const int64_t b = x->CalcOpinionOf(target);
    // Equal opinions of owner and target fall into the second branch and cost 30; the owner has to
    // be liked better, not just as well.
    if (b < a) {
        u += 15;
    } else {
        u -= 30;
        AddReason(reasons, "JOIN_PLOT_REASON_I_LIKE_THEM_BETTER");
    }
    // Dislike of the target adds a sixth of the opinion, while liking him costs half of it. With
    // 30 for the owner, a target at -24 gives 6 + 4 = 10 and one at 20 gives 6 - 10 = -4.
    u += a / 5 + (b < 1 ? b / -6 : b / -2);

    const CObjective* own = x->GetAmbition();
    // With a rival ambition against the same target, the character gives in only if he has fewer
    // than two backers and his own progress is behind. An ambition with another aim always costs
    // 30.
    if (own && own->IsValid() && own->GetTargetCharacter() == target) {
        if (own->GetBackers().size() >= 2) {
            u -= 15;
        } else if (own->GetProgress() < plot->GetProgress()) {
            u += 30;
        } else {
            u -= 15;
        }
    } else if (own && own->IsValid()) {
        u -= 30;
    }
    if (!backer) u -= 20 * static_cast<int64_t>(x->GetBackedPlots().size());
    // A ratio of 1000 means unchanged progress and is neutral. A backed plot that has dropped to
    // 800 thousandths of its earlier progress loses 20 here.
    u += (ratio - 1000) / 10 + data.GetAmbition() / 5 - data.GetHonor() / 3;
    // Rationality sharpens the verdict around 50. A net value of 400 raw gives a half of 200, so
    // 100 becomes 110 and 0 becomes -10. A negative net value pulls both towards 50 instead.
    const int64_t half =
        (data.GetPositiveRationality().GetRaw() - data.GetNegativeRationality().GetRaw()) / 2;
    return static_cast<int32_t>(u + half * (u - 50) / 1000);
}

// ---------------------------------------------------------------------------------------------------------
// Invitations

namespace {

// The candidate with the best score strictly above `best` among those the test lets through.
template <class Candidates, class Test>
CCharacter* BestCandidate(CCharacter* inviter, const CObjective* plot, const Candidates& candidates,
                          Test test, int32_t& best) {
    CCharacter* chosen = nullptr;
    for (CCharacter* candidate : candidates) {
        if (!IsValidCharacter(candidate) || candidate == inviter || !test(candidate)) continue;
        if (plot->IsBacker(candidate)) continue;
        CInviteToPlotInteraction invitation(inviter, candidate);
        if (!invitation.IsPossible()) continue;
        if (candidate->HasRejectedAction(invitation)) continue;
        // The score is taken from the candidate's side, as a newcomer and with the neutral ratio.
        // No reasons are collected, since nobody reads them here. An equal score does not replace
        // the earlier candidate.
        const int32_t score = JoinPlotScore(candidate, inviter, false, 1000, nullptr);
        if (score > best) {
            best = score;
            chosen = candidate;
        }
    }
    return chosen;
}

std::vector<CCharacter*> NullTerminated(CCharacter* const* list) {
    std::vector<CCharacter*> out;
    for (; list && *list; ++list) out.push_back(*list);
    return out;
}

bool Invite(CCharacter* inviter, CCharacter* candidate) {
    CInviteToPlotInteraction invitation(inviter, candidate);
    return invitation.Send();
}

}  // namespace

// Sends at most one invitation per call and reports whether it was sent. Two groups are tried in
// turn, the second only if the best of the first stays at or below its threshold. Someone the
// score refuses outright has 0 and can never be chosen.
bool InviteToOwnPlot(CCharacter* character) {
    if (!IsValidCharacter(character)) return false;
    const CObjective* plot = character->GetAmbition();
    if (!IsPlot(plot)) return false;
    CCharacter* target = plot->GetTargetCharacter();
    if (!IsValidCharacter(target)) return false;
    const int32_t kind = KindOf(plot);
    // Used for candidates outside the target's realm. It leaves out those already hostile to the
    // target, and those who still have an earlier action of this character to answer.
    const auto free = [&](const CCharacter* c) {
        return !target->IsHostileTo(c) && !c->HasIncomingActionFrom(character);
    };
    if (kind == OBJECTIVE_FORM_CLAN || kind == OBJECTIVE_TAKE_OVER_CLAN) {
        const bool form = kind == OBJECTIVE_FORM_CLAN;
        int32_t best = 0;
        CCharacter* chosen = BestCandidate(
            character, plot, target->GetDemesne().GetRealmVassals(),
            [&](const CCharacter* c) { return !form || !SameDynasty(c, target); }, best);
        if (chosen && best > 50) return Invite(character, chosen);
        best = 0;
        chosen = BestCandidate(character, plot,
                               NullTerminated(character->GetDemesne().GetBorderingClanHolders()), free, best);
        return chosen && best > 50 && Invite(character, chosen);
    }
    if (kind != OBJECTIVE_ATTACK_TITLE) return false;
    std::vector<CCharacter*> leaders;
    for (const CDynasty* dynasty : AllDynasties()) {
        CCharacter* leader = DynastyClanLeader(dynasty);
        // One holder can lead clans for several dynasties, so he is entered only once. The
        // validity test is needed because dynasties without a clan yield the null character.
        if (leader->IsValid() && std::find(leaders.begin(), leaders.end(), leader) == leaders.end())
            leaders.push_back(leader);
    }
    int32_t best = 0;
    CCharacter* chosen = BestCandidate(
        character, plot, leaders, [&](const CCharacter* c) { return free(c) && !character->IsHostileTo(c); },
        best);
    // Leaders of clans must score above 75, whereas the target's vassals, tried next, need only
    // more than 50.
    if (chosen && best > 75) return Invite(character, chosen);
    best = 0;
    chosen = BestCandidate(
        character, plot, target->GetDemesne().GetVassals(),
        [&](const CCharacter* c) { return !SameDynasty(c, target); }, best);
    return chosen && best > 50 && Invite(character, chosen);
}

// ---------------------------------------------------------------------------------------------------------
// The plan

CAIPlanPlot::~CAIPlanPlot() { delete m_probe; }

// The next call, in 5 to 7 days, is arranged before any return. Known plots against the character
// are dealt with first, then the plots he backs, and last his own ambition, which is either
// managed or, if he has none, possibly started.
void CAIPlanPlot::Step() {
    SetTimer(static_cast<int32_t>(DrawRandom() % 3) + 5);
    if (!IsActive()) return;
    const CCharacterAIData& data = m_character->GetAIData();
    if (!data.IsInitialized() && !data.IsStatic()) return;
    if (m_character->IsRebel()) return;
    // A copy is walked, so the loop stays valid even if the character's own list changes while he
    // reacts.
    const std::vector<CObjective*> against = m_character->GetKnownPlots();
    for (const CObjective* plot : against) ReactToPlot(plot);

    const std::vector<CObjective*>& backed = m_character->GetBackedPlots();
    // Records of plots no longer backed go first, by comparing pointers alone. The later methods
    // dereference the recorded plots, so this has to happen before them.
    m_tracked.erase(std::remove_if(m_tracked.begin(), m_tracked.end(),
                                   [&](const STrackedPlot& record) {
                                       return std::find(backed.begin(), backed.end(), record.m_plot) ==
                                              backed.end();
                                   }),
                    m_tracked.end());
    if (!backed.empty()) {
        // The review runs before new plots are entered. A plot backed since the last step gets
        // only its starting values now and is first compared with them at the next step.
        ReviewBackedPlots();
        for (CObjective* plot : backed) {
            const bool known = std::any_of(m_tracked.begin(), m_tracked.end(),
                                           [&](const STrackedPlot& record) { return record.m_plot == plot; });
            if (known || !plot) continue;
            STrackedPlot record;
            record.m_plot = plot;
            record.m_progress = plot->GetProgress();
            record.m_backers = static_cast<int32_t>(plot->GetBackers().size());
            const CCharacter* target = plot->GetTargetCharacter();
            record.m_opinion = IsValidCharacter(target) ? m_character->CalcOpinionOf(target) : 0;
            m_tracked.push_back(record);
        }
    }
    if (m_character->GetAmbition()) {
        ManageOwnPlot();
    } else {
        StartPlot();
    }
}

void CAIPlanPlot::ReactToPlot(const CObjective* plot) {
    if (!plot || !plot->IsValid()) return;
    const CCharacter* owner = plot->GetOwner();
    if (!IsValidCharacter(owner)) return;
    // A plotter from another clan is exposed at once. Within the clan the points below speak for
    // keeping quiet, and the plot is exposed only when none are left.
    if (!SameClan(owner, m_character)) {
        PostOrder(new CExposePlotCommand(m_character, owner));
        return;
    }
    const CFixedPoint threshold = NDefines::NCharacter::DEMAND_SEPPUKU_THRESHOLD;
    int32_t s = 0;
    if (owner->IsVassalOf(m_character)) {
        if (owner->GetHonor() < threshold) {
            s = 30;
        } else if (m_character->CalcOpinionOf(owner) < 0) {
            s = 10;
        }
    } else {
        // When the plotter is not a vassal of the character, the backers who are his vassals
        // decide instead: 2 for each one below the honor threshold, otherwise 1 for each one he
        // dislikes.
        for (const CCharacter* backer : plot->GetBackers()) {
            if (!IsValidCharacter(backer) || !backer->IsVassalOf(m_character)) continue;
            if (backer->GetHonor() < threshold) {
                s += 2;
            } else if (m_character->CalcOpinionOf(backer) < 0) {
                s += 1;
            }
        }
    }
    // Low honor of the character himself takes 15 off. A vassal plotter with 30 points is still
    // left alone at 15, but one who is merely disliked falls from 10 to -5 and is exposed.
    if (m_character->GetHonor() < CFixedPoint(50)) s -= 15;
    if (s <= 0) PostOrder(new CExposePlotCommand(m_character, owner));
}

void CAIPlanPlot::ReviewBackedPlots() {
    for (STrackedPlot& record : m_tracked) {
        CObjective* plot = record.m_plot;
        if (!plot || !plot->IsValid() || plot->IsFinished()) continue;
        const int32_t n = static_cast<int32_t>(plot->GetBackers().size());
        const CFixedPoint p = plot->GetProgress();
        bool review = false;
        if (n < record.m_backers && p < record.m_progress) {
            // Three things lead to a new look: fewer backers together with less progress, a marked
            // loss of progress, or chance, one time in 40. For the second, 400 after 500 counts
            // (480 < 500), but 420 does not (504).
            review = true;
        } else if (p.GetRaw() * 1200 / 1000 < record.m_progress.GetRaw()) {
            review = true;
        } else {
            review = DrawRandom() % 40 == 0;
        }
        if (review) {
            const int64_t stored = record.m_progress.GetRaw();
            const int32_t ratio = stored != 0 ? static_cast<int32_t>(p.GetRaw() * 1000 / stored) : -1;
            const CCharacter* owner = plot->GetOwner();
            const int32_t score = JoinPlotScore(m_character, owner, true, ratio, nullptr);
            // The draw runs from 0 to 74, so a score of 74 or more never leaves and a negative one
            // always does, given a valid owner. At 30 the draws 31 to 74 lead out, which is 44 of
            // 75.
            if (static_cast<int64_t>(DrawRandom() % 75) > score && IsValidCharacter(owner))
                PostOrder(new CLeavePlotCommand(m_character, owner));
        }
        // The values are renewed at each step, reviewed or not, so the next comparison measures
        // the change since this step and not since the character joined.
        record.m_backers = n;
        record.m_progress = p;
        ++record.m_reviews;
    }
}

void CAIPlanPlot::ManageOwnPlot() {
    const CObjective* ambition = m_character->GetAmbition();
    // An ambition seen for the first time only sets the starting count of backers. Without this,
    // the highest count of an earlier plot would be held against the new one and could end it at
    // once.
    if (ambition != m_ownPlot) {
        m_ownPlot = ambition;
        if (ambition) m_mostBackers = static_cast<int32_t>(ambition->GetBackers().size());
        return;
    }
    if (!IsPlot(ambition)) return;
    const CCharacter* target = ambition->GetTargetCharacter();
    for (const STrackedPlot& record : m_tracked) {
        // Someone who already backs a plot against the same target gives up his own, so that he
        // does not compete with the plot he supports.
        if (record.m_plot && record.m_plot->IsValid() && record.m_plot->GetTargetCharacter() == target) {
            PostOrder(new CLeavePlotCommand(m_character, m_character));
            return;
        }
    }
    const int32_t c = static_cast<int32_t>(ambition->GetBackers().size());
    const int32_t m = m_mostBackers;
    // The own plot is dropped when more than half of its highest number of backers is gone, or the
    // last one. From a peak of 5, 3 are enough (6 >= 5) and 2 are not (4 < 5). A plot that never
    // had backers is not affected.
    if (c < m && !(c >= 1 && 2 * c >= m)) PostOrder(new CLeavePlotCommand(m_character, m_character));
    m_mostBackers = std::max(m, c);
}

bool CAIPlanPlot::TryAssign(CCharacter* owner, CCharacter* target, const std::string& typeName) {
    // One probe objective is created on first use, belongs to the plan and is reused for every
    // attempt. It holds whatever the latest call put there, so PostPick must follow directly on
    // the successful call it is meant for.
    if (!m_probe) m_probe = new CObjective();
    return m_probe->InitAgainst(owner, target, typeName);
}

void CAIPlanPlot::PostPick() {
    if (m_probe && m_probe->IsValid()) PostOrder(new CPickObjectiveCommand(m_character, *m_probe));
}

void CAIPlanPlot::StartPlot() {
    if (DrawRandom() % 10 != 0) return;
    const CCharacterAIData& data = m_character->GetAIData();
    const int32_t ambition = data.GetAmbition();
    const int32_t intrigue = m_character->GetEffectiveAttribute(2);
    const int32_t plots = static_cast<int32_t>(m_character->GetBackedPlots().size());
    // After the one-in-ten gate above, a draw of 0 always goes on and any other must not exceed
    // `d`. Ambition 50, intrigue 8 and one backed plot give 10 + 16 - 10 = 16, so 17 of 100 draws
    // pass, about 1.7 percent of all calls.
    const int32_t f = static_cast<int32_t>(DrawRandom() % 100);
    if (f != 0) {
        int32_t d = ambition / 5 + std::max(intrigue, 0) * 2 - 10 * plots;
        if (GetAIPersonality(m_character) == 3) d += 10;
        if (d < f) return;
    }
    if (m_character->IsClanLeader()) {
        StartAttackTitlePlot(ambition);
        return;
    }
    const CLandedTitle* clan = m_character->GetClan();
    if (SameDynasty(m_character, clan->GetHolder())) {
        // A false result means that a takeover was picked or that the character is too closely
        // tied to the clan; either way no breakaway plot is tried. True leaves that way open.
        if (!StartTakeOverClanPlot(ambition)) return;
    }
    StartFormClanPlot(ambition);
}

bool CAIPlanPlot::StartAttackTitlePlot(int32_t ambitionSum) {
    (void)ambitionSum;
    const CCharacterAIData& data = m_character->GetAIData();
    const int64_t own = Troops(m_character);
    const CCharacter* claimant = Claimant();
    const std::vector<CDynasty*> dynasties = AllDynasties();
    CCharacter* chosen = nullptr;
    int64_t best = 0;
    for (const auto& entry : data.GetWarTargets().GetEntries()) {
        const CLandedTitle* title = entry.m_key;
        CCharacter* holder = title ? title->GetHolder() : nullptr;
        if (!IsValidCharacter(holder) || holder == m_character) continue;
        // During a war only holders who are already hostile are considered, so a plot does not
        // open a further front.
        if (m_character->IsAtWar() && !m_character->IsHostileTo(holder)) continue;
        const int64_t theirs = Troops(holder);
        // If there is a claimant of victory, he alone is a possible target, whatever his strength.
        // Otherwise the holder must be stronger than the character but less than ten times as
        // strong, since a weaker one needs no plot.
        if (claimant) {
            if (holder != claimant) continue;
        } else if (!(own < theirs && theirs < 10 * own)) {
            continue;
        }
        int64_t s = 0;
        // With 1000 troops of one's own, a holder with 1200 gives 10, one with 1600 gives 30
        // because both tests hold, and one with 3000 gives 20. Each vassal from another dynasty
        // adds 3 as a possible defector.
        if (own * 3 / 2 < theirs) s = 20;
        if (theirs < 2 * own) s += 10;
        for (const CCharacter* vassal : holder->GetDemesne().GetVassals()) {
            if (IsValidCharacter(vassal) && !SameDynasty(vassal, holder)) s += 3;
        }
        for (const CDynasty* dynasty : dynasties) {
            const CCharacter* leader = DynastyClanLeader(dynasty);
            if (!leader->IsValid() || leader == m_character) continue;
            if (leader->IsHostileTo(holder) || leader->IsHostileTo(m_character)) continue;
            if (!leader->GetAIData().IsWarTarget(holder->GetClan())) continue;
            // Counts clan leaders who might join because the holder's clan is their war target as
            // well. Each is worth 10 to 20: less if he has an ambition of his own, more if he is
            // weaker than the character.
            s += 15;
            if (leader->GetAmbition()) s -= 5;
            if (Troops(leader) < own) s += 5;
        }
        // The score is compared first, so the probe is only set up for a holder who would take the
        // lead. One for whom the plot cannot be set up leaves the previous choice in place.
        if (s > best && TryAssign(m_character, holder, "plot_attack_title")) {
            best = s;
            chosen = holder;
        }
    }
    // The probe is set up once more for the chosen holder, because a later failed attempt in the
    // loop may have been the last to touch it.
    if (!chosen || !TryAssign(m_character, chosen, "plot_attack_title")) return false;
    PostPick();
    return true;
}

bool CAIPlanPlot::StartTakeOverClanPlot(int32_t ambitionSum) {
    CCharacter* liege = m_character->GetLiege();
    const CLandedTitle* clan = m_character->GetClan();
    const std::vector<CCharacter*>& line = clan->GetCandidates();
    // These three returns cover characters for whom a takeover makes no sense: no liege who leads
    // the clan, no place among the candidates, or already first in line. They answer true, so
    // forming a clan of their own is still tried.
    if (!IsValidCharacter(liege) || clan->GetHolder() != liege) return true;
    if (std::find(line.begin(), line.end(), m_character) == line.end()) return true;
    const CCharacter* heir = line.front();
    if (heir == m_character) return true;
    const CCharacterAIData& data = m_character->GetAIData();
    // Dislike of the liege and of the heir drives the decision. Opinions of -20 and -30 give 20 +
    // 30 - 30 = 20 as the starting value.
    int64_t h = -m_character->CalcOpinionOf(liege) - m_character->CalcOpinionOf(heir) - 30;
    bool open = true;
    const CCharacter* father = m_character->GetFather();
    // Close family ties lower the drive and also clear `open`, so a son who does not plot against
    // his father does not split the clan either. The tests for the heir add up: a full brother as
    // heir costs 50 + 35.
    if (liege == father) {
        h -= 75;
        open = false;
    } else if (IsValidCharacter(father) && father == liege->GetFather()) {
        h -= 50;
        open = false;
    }
    if (IsValidCharacter(father) && father == heir->GetFather()) {
        h -= 50;
        open = false;
    }
    const CCharacter* mother = m_character->GetMother();
    if (IsValidCharacter(mother) && mother == heir->GetMother()) {
        h -= 35;
        open = false;
    }
    if (heir == father) {
        h -= 100;
        open = false;
    }
    if (liege->GetFather() == m_character) {
        h -= 50;
        open = false;
    }
    h += ambitionSum / 2 + m_character->GetHonor().GetRaw() / 1000 - data.GetRationality() / 2 -
         liege->GetHonor().GetRaw() / 1000 - data.GetHonor();
    int64_t votes = 0;
    const int64_t total = static_cast<int64_t>(clan->GetNominations().size());
    for (const CNomination& nomination : clan->GetNominations()) {
        if (nomination.m_nominee == m_character) ++votes;
    }
    // Votes for the character count singly and as a share. With 2 of 8 that is 10 + 5 = 15. Two or
    // more votes also clear `open`, as he then has prospects within the clan.
    if (total > 0) h += 5 * votes + 20 * votes / total;
    if (votes > 1) open = false;
    // The character's strength in percent of the liege's; the added 1 prevents a division by zero.
    // 30 against 59 gives 3000 / 60 = 50, which raises the drive by 40. Below 10 percent strength
    // neither helps nor harms.
    const int64_t t = (Troops(m_character) / 1000000) * 100 / (Troops(liege) / 1000000 + 1);
    if ((t < 10 ? h : h + t - 10) > 0 && TryAssign(m_character, liege, "plot_take_over_clan")) {
        PostPick();
        return false;
    }
    return open;
}

void CAIPlanPlot::StartFormClanPlot(int32_t ambitionSum) {
    CCharacter* liege = m_character->GetLiege();
    const CLandedTitle* clan = m_character->GetClan();
    if (!IsValidCharacter(liege) || clan->GetHolder() != liege) return;
    const CCharacterAIData& data = m_character->GetAIData();
    const int64_t o = m_character->CalcOpinionOf(liege);
    // Dislike of the liege counts in full, and any positive opinion costs another 25 on top. At an
    // opinion of -20 a character from another dynasty starts with 10 + 20 - 10 = 20.
    int64_t h = (SameDynasty(m_character, clan->GetHolder()) ? 0 : 10) - o - 10;
    if (o >= 1) h -= 25;
    if (!HasClanWithValidHolder(m_character->GetDynasty())) h += 15;
    h += ambitionSum / 5 +
         std::max<int64_t>(m_character->GetHonor().GetRaw() / 1000 - liege->GetHonor().GetRaw() / 1000, 20) -
         data.GetHonor() / 2;
    const int64_t g = Troops(m_character) / 1000000;
    const int64_t l = Troops(liege) / 1000000;
    // A liege without troops leaves the strength term nothing to divide by; it is left out.
    if (l > 0 && l < 4 * g) {
        // The strength bonus grows with the square of the ratio in tenths. 20 against 50 gives 4
        // and so 16 points, while equal strength gives 10 and so 100, enough to outweigh most
        // scruples.
        const int64_t q = 10 * g / l;
        h += q * q;
    }
    if (h <= 0) return;
    // Weighs the liege's other vassals who are still free to join. A weaker one from another
    // dynasty adds 1, a relative of the character 1 more, and a relative of the liege takes 1
    // away. Without a surplus no plot is begun.
    int64_t m = 0;
    for (const CCharacter* vassal : liege->GetDemesne().GetVassals()) {
        if (!IsValidCharacter(vassal) || vassal == m_character) continue;
        if (vassal->GetAmbition() || !vassal->GetBackedPlots().empty()) continue;
        if (!SameDynasty(vassal, liege)) {
            if (Troops(vassal) / 1000000 < g) ++m;
            if (SameDynasty(vassal, m_character)) ++m;
        } else {
            --m;
        }
    }
    if (m > 0 && TryAssign(m_character, liege, "plot_form_clan")) PostPick();
}

// ---------------------------------------------------------------------------------------------------------
// Save

std::vector<int> CAIPlanPlot::GetSavedFields() const {
    std::vector<int> fields;
    for (const STrackedPlot& record : m_tracked) {
        // A plot is saved by its owner's id, because RestoreSavedFields finds it again as that
        // owner's ambition. Records without a valid owner are left out. The five values must keep
        // the order in which they are read back.
        const CCharacter* owner = record.m_plot ? record.m_plot->GetOwner() : nullptr;
        if (!IsValidCharacter(owner)) continue;
        fields.push_back(static_cast<int>(owner->GetId().GetId()));
        fields.push_back(record.m_progress.GetRaw());
        fields.push_back(record.m_backers);
        fields.push_back(record.m_opinion);
        fields.push_back(record.m_reviews);
    }
    // The pointer itself cannot be saved, so only a flag says whether it matched the current
    // ambition. If not, ManageOwnPlot treats the ambition as new after loading.
    const bool remembered = m_ownPlot && m_ownPlot == m_character->GetAmbition();
    fields.push_back(remembered ? 1 : 0);
    fields.push_back(m_mostBackers);
    return fields;
}

void CAIPlanPlot::RestoreSavedFields(const std::vector<int>& fields) {
    // The length is checked before anything is changed, so a damaged save leaves the plan as it
    // was. Two tracked plots make 2 * 5 + 2 = 12 fields; 11 would be refused.
    if (fields.size() < TAIL_FIELDS || (fields.size() - TAIL_FIELDS) % TRACKED_FIELDS != 0) {
        Log(SOURCE, __LINE__, LOGCAT_ERROR) << "Saved plot plan of character " << m_character->GetId().GetId()
                                            << " has " << fields.size() << " fields, skipped" << std::endl;
        return;
    }
    m_tracked.clear();
    const size_t records = (fields.size() - TAIL_FIELDS) / TRACKED_FIELDS;
    for (size_t i = 0; i < records; ++i) {
        const int* f = &fields[i * TRACKED_FIELDS];
        CCharacter* owner = CharacterById(f[0]);
        CObjective* plot = owner ? owner->GetAmbition() : nullptr;
        const std::vector<CObjective*>& backed = m_character->GetBackedPlots();
        // The ambitions and backed plots of the characters must already be restored when this
        // runs. A record that no longer matches is logged and skipped, and the others are still
        // read.
        if (!IsPlot(plot) || std::find(backed.begin(), backed.end(), plot) == backed.end()) {
            Log(SOURCE, __LINE__, LOGCAT_ERROR)
                << "Saved plot plan of character " << m_character->GetId().GetId()
                << " names the plot of character " << f[0] << " that he does not back, skipped" << std::endl;
            continue;
        }
        STrackedPlot record;
        record.m_plot = plot;
        record.m_progress = CFixedPoint::FromRaw(f[1]);
        record.m_backers = f[2];
        record.m_opinion = f[3];
        record.m_reviews = f[4];
        m_tracked.push_back(record);
    }
    m_ownPlot = fields[fields.size() - 2] == 1 ? m_character->GetAmbition() : nullptr;
    m_mostBackers = fields.back();
}
