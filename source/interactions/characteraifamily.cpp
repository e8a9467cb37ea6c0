// CCharacterAI: the AI's dealings with clan, court and family: invitations into the clan, joining a
// neighbour's clan, gifts, marriages, forming a clan, seppuku demands and revocations, land grants,
// daimyo petitions, moving vassals, and the wish to rise against the liege.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "brennagardlib/core/defines.h"
#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/luadefines.h"
#include "source/characters/character.h"
#include "source/characters/characteraidata.h"
#include "source/characters/characterinteraction.h"
#include "source/characters/demesne.h"
#include "source/characters/objective.h"
#include "source/interactions/agent.h"
#include "source/interactions/aiacceptance.h"
#include "source/interactions/aiking.h"
#include "source/interactions/airecordview.h"
#include "source/interactions/characterai.h"
#include "source/interactions/demandseppukuinteraction.h"
#include "source/interactions/formclaninteraction.h"
#include "source/interactions/grantlandedtitleinteraction.h"
#include "source/interactions/invitetoplotinteraction.h"
#include "source/interactions/joinclaninteraction.h"
#include "source/interactions/marriagesearch.h"
#include "source/interactions/offermarrigeinteraction.h"
#include "source/interactions/petitionfordaimyotitleinteraction.h"
#include "source/interactions/revoketitleinteraction.h"
#include "source/interactions/sendgiftinteraction.h"
#include "source/interactions/transfervassalinteraction.h"
#include "source/map/map.h"
#include "source/map/province.h"
#include "source/map/provincetemplate.h"
#include "source/map/settlement.h"
#include "source/military/diplomaticrelation.h"
#include "source/titles/dynasty.h"
#include "source/titles/landedtitle.h"
#include "source/titles/opinionmodifier.h"
#include "source/titles/opinionmodifierdatabase.h"
#include "source/titles/titlerelations.h"
#include "source/titles/trait.h"
#include "source/titles/traitdatabase.h"
#include "source/world/worldcontext.h"

namespace {

// A draw of the AI's seeded generator in 0 .. 32767 (so that every machine and a reloaded game draw alike).
int32_t DrawShort() { return static_cast<int32_t>(CAgent::DrawRandom() & 0x7FFF); }

// Drops the fraction of a man, so the sums and divisions below run on whole numbers.
int32_t Troops(const CCharacter* character) { return character->CalcRealmTroops().ToInt(); }

// The order of arguments matters: the first character holds the opinion and the second is judged,
// so swapping them asks a different question.
int32_t Opinion(const CCharacter* of, const CCharacter* towards) { return of->CalcOpinionOf(towards); }

// Compares dynasties by pointer. A character with no dynasty, or an invalid one, matches nobody,
// so two people without a dynasty are not taken for kin.
bool SameDynasty(const CCharacter* a, const CCharacter* b) {
    const CDynasty* d = a->GetDynasty();
    return d && d->IsValid() && d == b->GetDynasty();
}

bool IsAdult(const CCharacter* c) { return c->GetAge() >= CCharacter::GetAdultAge(); }

// Whether the character holds the opinion modifier of the key towards the other (false for an unknown key).
bool HoldsModifier(const CCharacter* holder, const CCharacter* towards, const char* key) {
    const COpinionModifier* modifier = GetOpinionModifierDatabase()->GetModifier(key);
    return modifier && holder->HasOpinionModifier(towards, modifier);
}

// The cost is read from the interaction as it stands, so callers set the recipient before they
// ask.
bool HasHonorFor(const CCharacter* a, const CCharacterInteraction& interaction) {
    CFixedPoint cost;
    interaction.CalcHonorCost(cost, nullptr);
    return CCharacterAI::HasHonorReserve(a, cost.GetRaw(), nullptr);
}

// The trait of the key, looked up once and kept (null when the traits do not hold it).
const CTrait* TraitOfKey(const char* key, const CTrait*& cache, bool& looked) {
    // The flag and not the pointer tells whether the lookup was made, so a key the database does
    // not hold is searched for once and then remembered as null.
    if (!looked) {
        cache = GetTraitDatabase()->GetTrait(key);
        looked = true;
    }
    return cache && cache->IsValid() ? cache : nullptr;
}

bool HasTraitOfKey(const CCharacter* c, const char* key, const CTrait*& cache, bool& looked) {
    const CTrait* trait = TraitOfKey(key, cache, looked);
    return trait && c->HasTrait(trait);
}

// Each pointer and its flag belong to one key. Passing a pair with another key would give back the
// trait found first, so a new trait needs a pair of its own.
const CTrait* g_ambitious = nullptr;
bool g_ambitiousLooked = false;
const CTrait* g_content = nullptr;
bool g_contentLooked = false;

// Whether the character backs the ambition (is one of its backers).
bool BacksAmbition(const CObjective* ambition, const CCharacter* character) {
    const std::vector<CCharacter*>& backers = ambition->GetBackers();
    return std::find(backers.begin(), backers.end(), character) != backers.end();
}

// Both hooks stay null until SetPlotHooks is called. The two wrappers below then answer 0 and
// false, so the callers here need no check.
int32_t (*g_joinPlotScore)(CCharacter*, CCharacter*) = nullptr;
bool (*g_inviteToOwnPlot)(CCharacter*) = nullptr;

// Sends the proposal, with a line in the AI log naming who proposes what to whom.
bool SendLogged(const CCharacterInteraction& interaction) {
    // The line is written before the sending, so it appears in the log even when Send returns
    // false. Actor and recipient are both dereferenced, so they must be set by now.
    Log("characteraifamily", __LINE__, LOGCAT_AI)
        << GetWorldDate().ToString() << ": " << interaction.GetActor()->GetId().GetId() << " sends "
        << interaction.GetName() << " to " << interaction.GetRecipient()->GetId().GetId() << std::endl;
    return interaction.Send();
}

// A missing or invalid title counts as tier 0, which lets callers compare tiers without testing
// the pointer first.
int32_t Tier(const CLandedTitle* title) { return title && title->IsValid() ? title->GetTier() : 0; }

}  // namespace

// Without a hook the score of 0 stays under the 40 that SendGift asks for, so no vassal is picked
// there on the strength of a plot.
int32_t CCharacterAI::JoinPlotScore(CCharacter* vassal, CCharacter* schemer) {
    return g_joinPlotScore ? g_joinPlotScore(vassal, schemer) : 0;
}

bool CCharacterAI::InviteToOwnPlot(CCharacter* schemer) {
    return g_inviteToOwnPlot && g_inviteToOwnPlot(schemer);
}

// Replaces both hooks at once. Passing null for either one puts its wrapper back to the neutral
// answer.
void CCharacterAI::SetPlotHooks(int32_t (*joinPlotScore)(CCharacter*, CCharacter*),
                                bool (*inviteToOwnPlot)(CCharacter*)) {
    g_joinPlotScore = joinPlotScore;
    g_inviteToOwnPlot = inviteToOwnPlot;
}

// ---------------------------------------------------------------------------------------------------------
// 1, 2: the clan

bool CCharacterAI::InviteIntoClan() {
    // The people invited are the vassals of whoever holds the king clan title of the owner's
    // dynasty, not the owner's own vassals.
    CCharacter* a = m_owner;
    const CDynasty* dynasty = a->GetDynasty();
    if (!dynasty || !dynasty->IsValid()) return false;
    const CLandedTitle* clanTitle = dynasty->GetKingClanTitle();
    if (!clanTitle || !clanTitle->IsValid()) return false;
    const CCharacter* l = clanTitle->GetHolder();
    if (!IsValidCharacter(l)) return false;
    // One invitation is reused for all candidates by changing its recipient. The last argument is
    // true for an invitation and false for the request that JoinNeighbourClan makes.
    CJoinClanInteraction invitation(a, a, true);
    CCharacter* best = nullptr;
    // Only an answer above 30 is remembered, and of equal answers the first is kept.
    int32_t value = 30;
    for (CCharacter* v : l->GetDemesne().GetVassals()) {
        if (!IsValidCharacter(v)) continue;
        invitation.SetRecipient(v);
        if (!invitation.IsPossible()) continue;
        const int32_t answer = GetAIAcceptanceValue(v, invitation, nullptr);
        if (answer > value) {
            best = v;
            value = answer;
        }
    }
    // The best answer falls into one of three bands. Up to 45 nothing happens, above 50 the
    // invitation goes out, and from 46 to 50 it goes out only if the candidate already holds the
    // gift modifier towards the owner. An answer of 48 without that modifier leads to the gift
    // candidate below.
    if (!best || value <= 45) return false;
    if (value > 50 || HoldsModifier(best, a, "sent_gift")) {
        invitation.SetRecipient(best);
        return SendLogged(invitation);
    }
    // SendGift reads this member and prefers it to its other choices, so a gift can tip a wavering
    // candidate before a later invitation. The result is false because nothing has been sent yet.
    m_giftCandidate = best;
    return false;
}

bool CCharacterAI::JoinNeighbourClan() {
    CCharacter* a = m_owner;
    // The array ends with a null pointer and has no count. This check covers both a missing array
    // and an empty one.
    CCharacter* const* neighbours = a->GetDemesne().GetRealmNeighbourLeaders();
    if (!neighbours || !*neighbours) return false;
    CJoinClanInteraction request(a, a, false);
    // The tie to the present clan leader is the same for all neighbours, so it is read once before
    // the walk.
    const int32_t leaderFriend = CAIRecordView::GetFriendValue(a, a->GetClanLeader());
    for (CCharacter* const* x = neighbours; *x; ++x) {
        if (!IsValidCharacter(*x)) continue;
        request.SetRecipient(*x);
        if (!request.IsPossible() || !HasHonorFor(a, request)) continue;
        // The first neighbour over the bar gets the request, not the best one. Each value is
        // divided before the subtraction: an ally value of 500 against a leader value of 80 gives
        // 125 - 20 = 105, which passes.
        if (CAIRecordView::GetAllyValue(a, *x) / 4 - leaderFriend / 4 > 100) return SendLogged(request);
    }
    return false;
}

// ---------------------------------------------------------------------------------------------------------
// 3: gifts

bool CCharacterAI::SendGift() {
    // Works in three steps: find a reason to give, check that the money allows it, then pick one
    // recipient. The branches of the last step are exclusive, so when the first reason that
    // applies yields nobody, the later ones are not tried.
    CCharacter* a = m_owner;
    CCharacter* liege = a->GetLiege();
    const CObjective* ambition = a->GetAmbition();
    const bool honorNeed =
        m_honorShortfall > 0 || a->GetHonor() < NDefines::NCharacter::VOLUNTARY_SEPPUKU_THRESHOLD;
    // The liege is in need when his debt is larger than a year of his estimated income. With an
    // income of 20, a wealth of -25 counts and -15 does not. The owner must also be at war.
    const bool liegeInNeed = IsValidCharacter(liege) && liege != a &&
                             liege->GetWealth().GetRaw() < -liege->GetEstimatedYearlyIncome().GetRaw() &&
                             a->IsAtWar();
    const bool ambitionAtLiege =
        ambition && IsValidCharacter(liege) && liege != a && ambition->TargetsCharacter(liege);
    const std::vector<CCharacter*>& vassals = a->GetDemesne().GetVassals();
    // The first vassal stands for all of them in the cost test, and the check for an empty list
    // must come before front() is called.
    const bool plotExposure =
        a->IsClanLeader() && !vassals.empty() &&
        CObjective::GetJoinPlotHonorCost(vassals.front(), a) <= NDefines::NDiplomacy::JOIN_PLOT_HONOR_COST;
    CCharacter* candidate = m_giftCandidate;
    if (!honorNeed && !liegeInNeed && !ambitionAtLiege && !plotExposure && !candidate) return false;
    // A character without positive income gives nothing, unless his own vassals could cheaply join
    // a plot.
    if (!plotExposure && a->GetEstimatedYearlyIncome().GetRaw() <= 0) return false;
    CSendGiftInteraction gift(a, a);
    const int32_t personality = GetAIPersonality(a);
    // The factor is in thousandths of the price. For a gift costing 10, the free money must exceed
    // 40 for personality 0, 15 for personality 1, 20 for personality 3 and 30 for the rest.
    const int64_t factor = personality == 0 ? 4000 : personality == 1 ? 1500 : personality == 3 ? 2000 : 3000;
    const CAIKing* king = GetKing();
    const int64_t price = gift.GetCostValue(NDefines::COST_MONEY).GetRaw();
    // The factor is multiplied across instead of dividing, so nothing is rounded away, and the
    // 64-bit cast keeps the product from overflowing.
    if (!king || static_cast<int64_t>(king->GetFreeMoney().GetRaw()) * 1000 <= factor * price) return false;

    // Asking changes the recipient of the shared gift, so after a walk it names the last one
    // tried. That is why the chosen recipient is set again before sending.
    auto canReceive = [&gift](CCharacter* c) {
        if (!IsValidCharacter(c)) return false;
        gift.SetRecipient(c);
        return gift.IsPossible();
    };
    CCharacter* recipient = nullptr;
    if (IsValidCharacter(candidate)) {
        recipient = candidate;
    } else if (ambitionAtLiege) {
        // The liege's vassals who would join a plot: the plot plan's score of them stands in.
        for (CCharacter* v : liege->GetDemesne().GetVassals()) {
            // Vassals who already back the ambition need no winning over, and those still holding
            // the gift modifier are not paid twice.
            if (!IsValidCharacter(v) || BacksAmbition(ambition, v) || HoldsModifier(v, a, "sent_gift"))
                continue;
            if (JoinPlotScore(v, a) > 40 && canReceive(v)) {
                recipient = v;
                break;
            }
        }
    } else if (liegeInNeed) {
        if (!HoldsModifier(liege, a, "sent_gift") && Opinion(a, liege) > 0 && canReceive(liege))
            recipient = liege;
    } else if (plotExposure) {
        const COpinionModifier* sent = GetOpinionModifierDatabase()->GetModifier("sent_gift");
        // If the modifier is unknown the bonus is 0, and only vassals whose opinion is already
        // between 0 and 14 qualify.
        const int32_t bonus = sent ? sent->GetOpinion() : 0;
        int32_t lowest = 15;
        for (CCharacter* v : vassals) {
            if (!IsValidCharacter(v) || HoldsModifier(v, a, "sent_gift")) continue;
            const int32_t opinion = Opinion(v, a);
            // Looks for the lowest opinion that the gift can still lift to 0 or more. With a bonus
            // of 20, a vassal at -18 qualifies and one at -25 is passed over as beyond reach. The
            // possibility test comes last because it is needed only for a vassal who would become
            // the new lowest.
            if (opinion < lowest && opinion + bonus >= 0 && canReceive(v)) {
                recipient = v;
                lowest = opinion;
            }
        }
    } else {
        // The start value lies far below ordinary scores, so a clan threat with a negative value
        // can still be chosen. The neighbours of the ambition's target, weighed next, must beat
        // the score found here.
        int32_t score = -100000;
        for (const CAICharacterList::SEntry& entry : a->GetAIData().GetClanThreats()) {
            if (entry.m_value > score && canReceive(entry.m_key)) {
                recipient = entry.m_key;
                score = entry.m_value;
            }
        }
        const CCharacter* target = ambition ? ambition->GetTargetCharacter() : nullptr;
        if (IsValidCharacter(target)) {
            for (CCharacter* const* x = target->GetDemesne().GetNeighbours(); x && *x; ++x) {
                CCharacter* c = *x;
                if (c == a || !IsValidCharacter(c) || c->IsHostileTo(a) || target->IsHostileTo(c) ||
                    BacksAmbition(ambition, c) || HoldsModifier(c, a, "sent_gift"))
                    continue;
                // Two points for each full thousand of troops: 7,800 men give 2 * 7 = 14. The
                // inner division comes first, so a realm under a thousand scores 0.
                const int32_t s = 2 * (Troops(c) / 1000);
                if (s > score && canReceive(c)) {
                    recipient = c;
                    score = s;
                }
            }
        }
    }
    if (!recipient) return false;
    gift.SetRecipient(recipient);
    return SendLogged(gift);
}

// ---------------------------------------------------------------------------------------------------------
// 4: marriage

namespace {

// The work of one share of the marriage search, in units: a candidate ruled out by his own fields
// costs one, a full test (the offer's possibility and the candidate's answer) MATCH_FULL_TEST.
constexpr int32_t MATCH_SHARE_BUDGET = 80;
// A share has room for two full tests. The budget is checked before a step and not after it, so a
// full test started with 1 unit left brings it to -39 and ends the share.
constexpr int32_t MATCH_FULL_TEST = 40;

}  // namespace

// Runs the whole search in one call. To spread the work, call StartMarriageSearch once and then
// ContinueMarriageSearch until it returns true.
bool CCharacterAI::SeekMarriage() { return StartMarriageSearch() && FinishMarriageSearch(); }

bool CCharacterAI::FinishMarriageSearch() {
    bool sent = false;
    // Each share starts with a fresh budget and takes up where the last one stopped, so the loop
    // moves forward until the search reports its end. Only the last share can set the flag.
    while (!ContinueMarriageSearch(sent)) {
    }
    return sent;
}

bool CCharacterAI::StartMarriageSearch() {
    // The old search is dropped before any check, so after a false result no search is left and
    // ContinueMarriageSearch reports the end at once.
    m_marriage.reset();
    CCharacter* a = m_owner;
    const int32_t today = GetWorldDate().GetRaw() / CDate::HOURS_PER_DAY;
    if (today - m_lastMarriageSearch < 30) return false;
    // The day is stored before the remaining checks, so a start that finds nobody to marry also
    // waits 30 days.
    m_lastMarriageSearch = today;
    if (a->IsFemale()) return false;
    CCharacter* q = nullptr;
    // Picks the person to be married, in order: the owner if he is an unmarried adult, the first
    // eligible son, an eligible daughter, and last the owner again.
    if (!a->IsMarried() && IsAdult(a)) {
        q = a;
    } else {
        CCharacter* daughter = nullptr;
        for (CCharacter* child : a->GetChildren()) {
            // Only a living, unattached child of the owner's dynasty who stays at his own court
            // can be offered.
            if (!IsValidCharacter(child) || child == a || !child->IsLiving() || child->GetHost() != a ||
                child->IsMarried() || IsValidCharacter(child->GetBetrothed()) || !SameDynasty(child, a))
                continue;
            if (!child->IsFemale()) {
                q = child;
                break;
            }
            // The walk goes on in case a son follows, and each further daughter replaces the one
            // before, so the last eligible daughter is kept.
            daughter = child;
        }
        if (!q) q = daughter;
        // Reached by a married owner with fewer than four living spouses, and also by an unmarried
        // owner who is still a minor.
        if (!q && a->GetSpouses().GetLiveCount() < 4) q = a;
    }
    if (!q) return false;
    m_marriage.reset(new SMarriageSearch(a, q));
    return true;
}

// Does one share of the search and returns true when the search is over, false when another share
// is needed. All progress lives in m_marriage: the phase, the index within it and the place in the
// current court. The phases run from threats to the own court, then the vassals, then the answer.
bool CCharacterAI::ContinueMarriageSearch(bool& sent) {
    sent = false;
    SMarriageSearch* search = m_marriage.get();
    if (!search) return true;
    CCharacter* a = m_owner;
    // Counted once a share: nothing the share does changes q's children.
    search->qLivingSons = search->q->CountLivingSons();
    int32_t budget = MATCH_SHARE_BUDGET;
    if (search->phase == SMarriageSearch::THREATS) {
        // The search goes on from the threat it stopped at: the walk passes over those before it.
        size_t at = 0;
        for (const CAICharacterList::SEntry& threat : a->GetAIData().GetThreats()) {
            if (at++ < search->next) continue;
            if (budget <= 0) return false;
            CCharacter* t = threat.m_key;
            // An open family means an earlier share stopped in the middle of this threat's court.
            // The threat passed these checks then, so they are neither repeated nor charged again.
            if (!search->familyOpen) {
                --budget;
                bool skip = !IsValidCharacter(t);
                if (!skip) {
                    const int32_t enemy = CAIRecordView::GetEnemyValue(a, t);
                    // An enemy value of 1 or more normally rules the threat out. When the owner is
                    // short of strength, values below 200 are let through: 150 is then considered,
                    // while 200 is still refused.
                    skip = (enemy >= 1 && !(m_strengthShortfall > 0 && enemy < 200)) || !t->IsPlayable();
                }
                if (skip) {
                    ++search->next;
                    continue;
                }
            }
            // On false the index stays where it is, so the next share comes back to the same
            // threat and finishes his court.
            if (!WalkFamily(*search, t, budget)) return false;
            ++search->next;
        }
        // A match among the threats ends the looking, and the own court and the vassals are
        // skipped. The index is cleared because the vassal phase counts with it too.
        search->phase = search->best ? SMarriageSearch::ANSWER : SMarriageSearch::OWN;
        search->next = 0;
    }
    if (search->phase == SMarriageSearch::OWN) {
        if (budget <= 0 || !WalkFamily(*search, a, budget)) return false;
        search->phase = SMarriageSearch::VASSALS;
    }
    if (search->phase == SMarriageSearch::VASSALS) {
        const std::vector<CCharacter*>& vassals = a->GetDemesne().GetRealmVassals();
        while (search->next < vassals.size()) {
            if (budget <= 0) return false;
            CCharacter* n = vassals[search->next];
            if (!search->familyOpen) {
                --budget;
                // Stricter than for the threats: any enemy value from 1 up rules a vassal out,
                // whatever strength the owner lacks.
                if (!IsValidCharacter(n) || CAIRecordView::GetEnemyValue(a, n) >= 1) {
                    ++search->next;
                    continue;
                }
            }
            if (!WalkFamily(*search, n, budget)) return false;
            ++search->next;
        }
        search->phase = SMarriageSearch::ANSWER;
    }
    // The answer: the offer as the last possible candidate left it, sent when a match was found.
    std::unique_ptr<SMarriageSearch> done(std::move(m_marriage));
    // The search now belongs to the local pointer, so m_marriage is already empty on each way out,
    // and the offer lives until this method returns.
    COfferMarrigeInteraction& offer = done->offer;
    // The match may have been found several shares ago, so the offer is tested again before anyone
    // is asked.
    if (!done->best || !offer.IsPossible()) return true;
    CCharacter* r = offer.GetRecipient();
    if (GetAIInteractionAcceptance(r, offer, nullptr, nullptr) == AI_ANSWER_NO || r->HasRejectedAction(offer))
        return true;
    sent = SendLogged(offer);
    return true;
}

// Tries the head of a house first and then his courtiers, one after another. Returns true when the
// house is finished. False means the budget ran out in the court, with the family left open and
// the next courtier noted for another call with the same head.
bool CCharacterAI::WalkFamily(SMarriageSearch& search, CCharacter* h, int32_t& budget) {
    CCharacter* a = m_owner;
    if (!search.familyOpen) {
        // The head of the family: no match with him ends the walk only when he is ruled out whole.
        if (!IsValidCharacter(h)) return true;
        // A human head is left alone with his whole court when neither side has a primary title of
        // tier 4 or more. Tier 3 against tier 3 stops here, while 4 against 3 goes on.
        if (h->IsHuman() && Tier(a->GetDemesne().GetPrimaryTitle()) < 4 &&
            Tier(h->GetDemesne().GetPrimaryTitle()) < 4)
            return true;
        if (h->HasIncomingActionFrom(a)) return true;
        int32_t s = 0;
        const bool full = PreScoreMatch(h, search.q, s, search.qLivingSons) && s > 0;
        budget -= full ? MATCH_FULL_TEST : 1;
        // The head needs only a positive score and an accepting answer. He does not have to beat
        // the best courtier so far, and his court is then not looked at.
        if (full && TestMatch(h, search.offer, s) > 0) {
            search.best = h;
            return true;
        }
        // From here on a repeated call skips the head. The courtier index and the family's best
        // are reset only at this point, so they survive a break in the middle of the court.
        search.familyOpen = true;
        search.courtier = 0;
        search.familyBest = nullptr;
    }
    // Most courtiers are ruled out by a few of their own fields, read from records scattered on the heap:
    // the processor is asked for those of the courtier a few places ahead meanwhile.
    constexpr size_t AHEAD = 4;
    const std::vector<CCharacter*>& court = h->GetDemesne().GetCourtierArray();
    for (size_t i = search.courtier; i < court.size(); ++i) {
        if (i + AHEAD < court.size()) court[i + AHEAD]->PrefetchForMatch();
        if (budget <= 0) return false;
        // Counted before the candidate is judged, so that he is not tested a second time when the
        // next share resumes.
        ++search.courtier;
        CCharacter* k = court[i];
        if (!IsValidCharacter(k)) continue;
        int32_t s = 0;
        // The cheap score must already beat the best one before the costly test is paid for. The
        // best score carries over from house to house, so a courtier of a later house has to beat
        // those of earlier ones.
        const bool full = PreScoreMatch(k, search.q, s, search.qLivingSons) && s > search.bestScore;
        budget -= full ? MATCH_FULL_TEST : 1;
        if (full && TestMatch(k, search.offer, s) > 0) {
            search.bestScore = s;
            search.familyBest = k;
        }
    }
    // Closing the family makes the next call begin with the head of the next house. An earlier
    // match stays when this court brought nothing better.
    search.familyOpen = false;
    if (search.familyBest) search.best = search.familyBest;
    return true;
}

// Joins the cheap scoring and the full test for a single candidate. A result of 0 means either no
// match or one that does not beat the given score.
int32_t CCharacterAI::ScoreMatch(CCharacter* k, CCharacter* q, COfferMarrigeInteraction& offer,
                                 int32_t bestScore) {
    int32_t s = 0;
    if (!PreScoreMatch(k, q, s) || s <= bestScore) return 0;
    return TestMatch(k, offer, s);
}

// Gives the score of a candidate from his fields alone, without touching an offer. On false the
// score is left as the caller set it. A negative number of sons means it has not been counted, and
// it is then counted here when needed.
bool CCharacterAI::PreScoreMatch(const CCharacter* k, const CCharacter* q, int32_t& s, int32_t qLivingSons) {
    // The tests of the candidate's own fields first and the walk of his spouses (and their lives) last:
    // a search asks this of every courtier of many courts, and most fail on sex or age. Each test only
    // asks, so the order changes no answer.
    if (k->IsFemale() == q->IsFemale() || IsAdult(k) != IsAdult(q)) return false;
    // Two minors may be at most five years apart: 8 and 13 pass, 8 and 14 do not.
    if (!IsAdult(q) && std::abs(k->GetAge() - q->GetAge()) > 5) return false;
    // The candidate must be staying at the court of his own employer, so guests and the married
    // are ruled out.
    if (k->GetEmployer() != k->GetHost() || k->IsMarried()) return false;
    // A candidate at his own father's court can get no offer (TestMatch would find it impossible and leave
    // the offer as it was): ruled out here, before his base value is added up and the offer is built.
    if (COfferMarrigeInteraction::RulesOutRecipient(k)) return false;
    // A woman is weighed by her fertility for a man of few sons; past bearing age she is ruled out, which
    // is asked before her base value (her modifiers and her employer's titles) is added up.
    const bool fertility = k->IsFemale() && (qLivingSons < 0 ? q->CountLivingSons() : qLivingSons) < 3;
    const int32_t g =
        fertility
            ? CDefines::GetInstance()->GetCharacterValue(CDefines::CHARACTER_MAX_PREGNANCY_AGE).GetRaw() /
                  1000
            : 0;
    const int32_t age = fertility ? k->GetAge() : 0;
    if (fertility && age > g) return false;
    s = GetMatchBaseValue(k);
    if (fertility) {
        int64_t h = k->GetFertility().GetRaw();
        // Fertility is reduced in steps of five years towards the limit. With a limit of 45, ages
        // 41 to 45 keep 33 percent, 36 to 40 half, 31 to 35 70 percent and 26 to 30 90 percent,
        // while 25 and under lose nothing.
        if (age > g - 5) {
            h = h * 330 / 1000;
        } else if (age > g - 10) {
            h = h * 500 / 1000;
        } else if (age > g - 15) {
            h = h * 700 / 1000;
        } else if (age > g - 20) {
            h = h * 900 / 1000;
        }
        // A fertility of 0.5 at age 38, with a limit of 45, is 500 raw, then 250 after the
        // reduction, and adds 250 * 35 / 1000 = 8 points.
        s += static_cast<int32_t>(h * 35 / 1000);
    }
    // Adds 0 to 9 points from the two ids, so that equal candidates differ without a draw of the
    // generator and the same pair scores the same each time. Ids 104 and 7 give 215 % 10 = 5.
    s += static_cast<int32_t>((2u * k->GetId().GetId() + q->GetId().GetId()) % 10u);
    return true;
}

// Puts the candidate into the shared offer as recipient and as partner. If that is impossible, the
// former pair is put back, while a possible candidate stays in the offer, which is what the end of
// the search then reads.
int32_t CCharacterAI::TestMatch(CCharacter* k, COfferMarrigeInteraction& offer, int32_t s) {
    CCharacter* recipient = offer.GetRecipient();
    CCharacter* partner = offer.GetSecondCharacter();
    offer.SetRecipient(k);
    offer.SetSecondCharacter(k);
    if (!offer.IsPossible()) {
        offer.SetRecipient(recipient);
        offer.SetSecondCharacter(partner);
        return 0;
    }
    // The score passes through unchanged or becomes 0, with the answer of 40 serving only as a
    // gate.
    return GetAIAcceptanceValue(k, offer, nullptr) >= 40 ? s : 0;
}

int32_t CCharacterAI::GetMatchBaseValue(const CCharacter* k) {
    int32_t v = 0;
    if (k->IsFemale()) {
        int32_t p = 0;
        for (int32_t i = 0; i < CAttributes::COUNT; ++i) p += k->GetOwnAttribute(i);
        p = std::max(p, 0);
        // A woman of 25 with health 5 and attributes adding up to 40 gets 5 + 20 - 20 + 13 = 18.
        // Past 35 the first part turns negative, so the value can fall below 0. A man starts from
        // 0.
        v = (35 - k->GetAge()) / 2 + 4 * k->GetHealth().ToInt() - 20 + p / 3;
    }
    // Titles of tier 3 and tier 2 give a playable holder 50 points. Someone who is not playable
    // gets 15 for the same titles of an employer of his own dynasty, and nothing from an unrelated
    // employer.
    if (k->IsPlayable()) {
        for (const CLandedTitle* title : k->GetDemesne().GetTitles()) v += 10 * Tier(title);
    } else {
        const CCharacter* employer = k->GetEmployer();
        if (IsValidCharacter(employer) && employer != k && SameDynasty(employer, k)) {
            for (const CLandedTitle* title : employer->GetDemesne().GetTitles()) v += 3 * Tier(title);
        }
    }
    return v;
}

// ---------------------------------------------------------------------------------------------------------
// 5: a clan of his own

int32_t CCharacterAI::GetFormClanValue(CCharacter* leader, const CFormClanInteraction& interaction,
                                       std::string* /*reasons*/, bool sameClanTest) {
    // Only the actor is taken from the interaction, so its other parties have no bearing on the
    // result.
    return GetFormClanAcceptance(leader, interaction.GetActor(), sameClanTest);
}

// The character must be a direct vassal of the leader and have strictly more honour than he has.
bool CCharacterAI::MeetsFormClanFields(const CCharacter* a, const CCharacter* leader) {
    return a->GetLiege() == leader && a->GetHonor() > leader->GetHonor();
}

bool CCharacterAI::FormClan() {
    CCharacter* a = m_owner;
    CCharacter* l = a->GetClanLeader();
    if (!IsValidCharacter(l) || l == a || l == a->GetFather()) return false;
    // Before the opinion, which is costly to weigh and asks nothing that these change.
    if (!MeetsFormClanFields(a, l)) return false;
    const int32_t o = Opinion(a, l);
    if (o >= 0) return false;
    CFormClanInteraction form(a, l);
    if (!form.IsPossible() || !HasHonorFor(a, form)) return false;
    if (GetFormClanValue(l, form, nullptr, false) <= 25) return false;
    int64_t mine = Troops(a);
    // The owner is a direct vassal of the leader, so his men are taken out of the leader's total
    // and only the rest of the realm stands against him.
    int64_t theirs = Troops(l) - mine;
    // This asks for more than a quarter of the whole realm: with 10,000 men in all, 3,000 of his
    // own pass because 9,000 exceeds 7,000.
    if (3 * mine <= theirs) return false;
    for (const CCharacter* child : a->GetChildren()) {
        // A playable child outside the owner's realm is expected to change sides, so his men move
        // from one sum to the other. Vassals of the owner are skipped because their men are
        // already counted.
        if (!IsValidCharacter(child) || !child->IsPlayable() || child->IsVassalOf(a)) continue;
        mine += Troops(child);
        theirs -= Troops(child);
    }
    const CObjective* ambition = a->GetAmbition();
    if (ambition && ambition->TargetsCharacter(l)) {
        for (const CCharacter* backer : ambition->GetBackers()) {
            // Backers of an ambition against the leader strengthen the owner, again without
            // counting his own vassals twice.
            if (IsValidCharacter(backer) && !backer->IsVassalOf(a)) mine += Troops(backer);
        }
    }
    for (CCharacter* const* x = a->GetDemesne().GetRealmNeighbourLeaders(); x && *x; ++x) {
        if (!IsValidCharacter(*x)) continue;
        const CDiplomaticRelation* relation = (*x)->GetRelationWith(l);
        // A neighbour who is not at war with the leader counts against the owner with half his
        // troops. Having no relation at all is treated as not being at war.
        if (!relation || !relation->HasWar()) mine -= Troops(*x) / 2;
    }
    if (const CTitleRelations* relations = l->GetClan()->GetRelationTable()) {
        for (const CLandedTitle* enemy : relations->GetEnemies()) {
            const CCharacter* holder = enemy->GetHolder();
            // The holders of titles listed as enemies of the leader's clan help with 40 percent of
            // their troops.
            if (IsValidCharacter(holder)) mine += Troops(holder) * 4 / 10;
        }
    }
    // The worse the opinion, the smaller the strength he is content with, in thousandths of the
    // other side. With 6,000 against 7,000 the ratio is 857, which is enough at an opinion of -50
    // but not at -20.
    const int64_t threshold = o < -80 ? 600 : o < -40 ? 800 : 900;
    if (theirs != 0 && mine * 1000 / theirs <= threshold) return false;
    return SendLogged(form);
}

// ---------------------------------------------------------------------------------------------------------
// 6: seppuku demands and revocations

bool CCharacterAI::DemandSeppukuOrRevoke() {
    CCharacter* a = m_owner;
    // Read in place: the walk ends with the first proposal sent, and nothing before it changes the vassals.
    const std::vector<CCharacter*>& vassals = a->GetDemesne().GetVassals();
    for (CCharacter* v : vassals) {
        if (!IsValidCharacter(v)) continue;
        // A vassal above the honour threshold cannot be asked (the demand's own first rule): the demand,
        // which looks its parties up to test it, is not built for him.
        if (!(v->GetHonor() > NDefines::NCharacter::DEMAND_SEPPUKU_THRESHOLD)) {
            CDemandSeppukuInteraction demand(a, v);
            if (demand.IsPossible()) {
                const int32_t c = CAIRecordView::GetClanThreatValue(a, v);
                if (c > 0 && HasHonorFor(a, demand)) {
                    const int32_t f = CAIRecordView::GetFriendValue(a, v);
                    // The difference of the two values is the chance out of 300. A threat of 120
                    // against a friend value of 30 leads to a demand in about 30 percent of the
                    // draws, and 0 or less never does. The draw comes after the other checks, so a
                    // vassal who fails them uses up no random number.
                    if (DrawShort() % 300 < c - f && demand.IsPossible()) {
                        // A son is spared unless the dislike is deep on both sides, his opinion
                        // below -50 and his father's below -25.
                        if (v->GetFather() != a) return SendLogged(demand);
                        if (Opinion(v, a) < -50 && Opinion(a, v) < -25) return SendLogged(demand);
                    }
                }
            }
        }
        // A title is taken back only while the owner has room for another province. This is tried
        // for the same vassal when no demand went out, before the walk moves to the next one.
        if (a->GetDemesne().GetProvinceCount() < CDemesne::GetDemesneLimit()) {
            CRevokeTitleInteraction revoke(a, v);
            if (revoke.IsPossible() && HasHonorFor(a, revoke) &&
                CAIRecordView::GetEnemyValue(a, v) != CAIRecordView::GetFriendValue(a, v) &&
                revoke.IsPossible())
                return SendLogged(revoke);
        }
    }
    return false;
}

// ---------------------------------------------------------------------------------------------------------
// 7: land grants

bool CCharacterAI::GrantLand(bool& ended) {
    // Stays false on each early return. It turns true once a possible grant has been put together,
    // even if that grant is then not accepted, so the caller must read it apart from the result.
    ended = false;
    CCharacter* a = m_owner;
    const CDemesne& demesne = a->GetDemesne();
    const int32_t p = demesne.GetProvinceCount();
    const int32_t d = CDemesne::GetDemesneLimit();
    if (Tier(a->GetClan()) <= 2 || p <= d) return false;
    const std::vector<CProvince*>& provinces = demesne.GetProvinces();
    // The revolt test: the mean risk over the demesne, less 5 when some province was conquered lately.
    CFixedPoint risk;
    bool conquered = false;
    for (const CProvince* province : provinces) {
        risk += province->GetRevoltRisk();
        conquered = conquered || province->IsRecentlyConquered();
    }
    if (conquered) risk -= CFixedPoint(5);
    // The 5 comes off the sum before the division. Risks of 2, 3 and 4 give a mean of 3, above the
    // bar of 2.5, but with a recent conquest the sum of 4 gives 1.33 and no land is granted. The
    // empty test protects the division.
    if (provinces.empty() || risk.GetRaw() / static_cast<int64_t>(provinces.size()) <= 2500) return false;

    // The province to give: the one that serves him least (few castles, few of his own around it, low tax).
    const CMap* map = CMap::GetCurrent();
    const CProvince* chosen = nullptr;
    int32_t chosenScore = 0;
    for (const CProvince* province : provinces) {
        int32_t own = 0;
        if (const CProvinceTemplate* shape = province->GetTemplate()) {
            for (int32_t i = 0; map && i < shape->GetAdjacencyCount(); ++i) {
                const CProvince* neighbour = map->GetProvince(shape->GetNeighbour(i));
                if (neighbour && neighbour->GetOwner() == a) ++own;
            }
        }
        // The more useful a province, the lower its score. Two such buildings, three own
        // neighbours and a tax of 4 give -6 - 12 - 4 - 1 = -23, while a province with none of
        // these gets -1 and is given away first. Of equal scores the later province wins.
        const int32_t score = -3 * province->GetCastle().CountBuildingsOfType(3) - 4 * own -
                              province->GetTaxIncome().ToInt() - 1;
        if (!chosen || score >= chosenScore) {
            chosen = province;
            chosenScore = score;
        }
    }
    const std::vector<CCharacter*>& vassals = demesne.GetVassals();
    // Tells whether a new vassal may be raised from the court. The steps below turn it off when an
    // existing vassal should be served, and on again when none of them fits.
    bool more = static_cast<int32_t>(vassals.size()) < NDefines::NAI::OPTIMAL_VASSALS;
    CLandedTitle* toGive = nullptr;
    CCharacter* recipient = nullptr;
    for (CCharacter* v : vassals) {
        // A promise comes before any other choice, and turning the flag off keeps the courtiers
        // from replacing this vassal later.
        if (IsValidCharacter(v) && HoldsModifier(v, a, "promised_kokujin_title")) {
            recipient = v;
            more = false;
            break;
        }
    }
    if (!recipient) {
        if (more && !vassals.empty()) {
            int32_t m = d;
            for (const CCharacter* v : vassals) {
                if (IsValidCharacter(v) && v->GetDemesne().GetProvinceCount() < m)
                    m = v->GetDemesne().CountProvinces(true);
            }
            // A vassal with far less land than the owner is served before a new one is raised:
            // with 6 provinces here and 2 there, 2 < 5 turns the flag off.
            if (m < p - 1) more = false;
        }
        int32_t highestAge = -1;
        for (CCharacter* child : a->GetChildren()) {
            if (!IsValidCharacter(child) || !child->IsLiving()) continue;
            if (child->IsFemale() || !IsAdult(child) || child->IsHostage() || child->GetLiege() != a)
                continue;
            if (!child->IsPlayable() && child->GetAge() > highestAge) recipient = child;
            highestAge = std::max(highestAge, child->GetAge());
        }
    }
    // Stays true only when all vassals share the owner's dynasty, and it is also true when there
    // are none. The scoring of courtiers uses it further down.
    bool kin = true;
    for (const CCharacter* v : vassals) kin = kin && IsValidCharacter(v) && SameDynasty(v, a);
    if (!recipient && !more) {
        // The vassals ranked by strength; the walk goes from the weakest of the ranks up.
        std::vector<int64_t> weight;
        for (const CCharacter* v : vassals) {
            int64_t w = IsValidCharacter(v) ? Troops(v) / 1000 : 0;
            // With 6,400 troops the weight is 6, a highest tier above 3 makes it 18, and being the
            // owner's son halves that to 9.
            if (IsValidCharacter(v) && v->GetHighestTier() > 3) w *= 3;
            if (IsValidCharacter(v) && v->GetFather() == a) w /= 2;
            weight.push_back(w);
        }
        std::vector<CCharacter*> ranks;
        for (int32_t rank = 0; rank < NDefines::NAI::OPTIMAL_VASSALS && !vassals.empty(); ++rank) {
            size_t best = 0;
            for (size_t i = 1; i < weight.size(); ++i) {
                if (weight[i] >= weight[best]) best = i;
            }
            ranks.push_back(vassals[best]);
            // The weight is cleared and not erased, so that the positions keep matching those of
            // the vassals. With fewer vassals than ranks the same one can therefore appear more
            // than once.
            weight[best] = 0;
        }
        int32_t tierThree = 0;
        CLandedTitle* lastTierThree = nullptr;
        for (CLandedTitle* title : demesne.GetTitles()) {
            if (Tier(title) == 3) {
                ++tierThree;
                lastTierThree = title;
            }
        }
        for (auto it = ranks.rbegin(); it != ranks.rend() && !recipient; ++it) {
            CCharacter* v = *it;
            if (!IsValidCharacter(v) || CAIRecordView::GetEnemyValue(a, v) > 0) continue;
            // A vassal who has tier 3 or is still below the demesne limit can simply take the
            // chosen province.
            if (v->GetHighestTier() >= 3 ||
                v->GetDemesne().GetProvinceCount() < CDemesne::GetDemesneLimit()) {
                recipient = v;
            } else if (Tier(a->GetClan()) >= 4 && tierThree > 1) {
                // A vassal who is full and below tier 3 can be served only by raising him. That
                // needs a clan of tier 4 and a second title of tier 3, so that the owner keeps one
                // himself.
                recipient = v;
                toGive = lastTierThree;
            } else {
                toGive = nullptr;
            }
        }
        if (!recipient) {
            // None of the ranked vassals can be served, so the choice goes over to the courtiers
            // after all.
            more = true;
            toGive = nullptr;
        }
    }
    if (more && (!recipient || (recipient->GetHighestTier() < 3 &&
                                recipient->GetDemesne().GetProvinceCount() >= CDemesne::GetDemesneLimit()))) {
        int32_t bestScore = 0;
        for (CCharacter* c : demesne.GetCourtiers()) {
            if (!IsValidCharacter(c) || c->IsFemale() || c->IsHostage() || c->IsRebel() || !c->IsLiving())
                continue;
            // Favours a mix of kin and outsiders. When all vassals are kin an outsider gets the 70
            // points, otherwise a kinsman does. An ambitious outsider among kin with an opinion of
            // 10 reaches 70 - 30 + 10 = 50. Only a total above 0 can win.
            int32_t score = SameDynasty(c, a) != kin ? 70 : 0;
            if (HasTraitOfKey(c, "ambitious", g_ambitious, g_ambitiousLooked)) {
                score -= 30;
            } else if (HasTraitOfKey(c, "content", g_content, g_contentLooked)) {
                score += 20;
            }
            score += Opinion(c, a);
            if (score > bestScore) {
                bestScore = score;
                recipient = c;
            }
        }
    }
    if (toGive) {
        for (CCharacter* v : vassals) {
            // When a title of tier 3 is to be given, a vassal who was promised one takes the place
            // of the recipient chosen so far.
            if (IsValidCharacter(v) && HoldsModifier(v, a, "promised_daimyo_title")) {
                recipient = v;
                break;
            }
        }
    }
    if (!recipient) return false;
    // Someone who is full and below tier 3 may not take another province, only a title that raises
    // him.
    if (recipient->GetHighestTier() < 3 &&
        recipient->GetDemesne().GetProvinceCount() >= CDemesne::GetDemesneLimit() && !toGive)
        return false;
    if (recipient->HasIncomingActionFrom(a)) return false;
    CLandedTitle* title = toGive ? toGive : chosen ? chosen->GetCountyTitle() : nullptr;
    if (!title || !title->IsValid()) return false;
    CGrantLandedTitleInteraction grant(a, recipient);
    grant.SetChosenTitle(title);
    if (!grant.IsPossible()) return false;
    ended = true;
    bool accepted = false;
    // The owner is asked about his own grant, so this is the giver's last judgement and not the
    // answer of the recipient.
    GetAIInteractionAcceptance(a, grant, &accepted, nullptr);
    return accepted && SendLogged(grant);
}

// ---------------------------------------------------------------------------------------------------------
// 8: a daimyo petition

bool CCharacterAI::PetitionForDaimyoTitle() {
    CCharacter* a = m_owner;
    const CCharacter* liege = a->GetLiege();
    if (!IsValidCharacter(liege) || liege == a) return false;
    const CLandedTitle* best = nullptr;
    int32_t count = 0;
    for (const CLandedTitle* t : a->GetDemesne().GetTitles()) {
        // Only titles of tier 2 count, and their de jure liege must be held by another member of
        // the same clan. The petition goes to that holder, who need not be the owner's direct
        // liege.
        if (Tier(t) != 2) continue;
        const CLandedTitle* j = t->GetDeJureLiege();
        if (!j || !j->IsValid()) continue;
        const CCharacter* holder = j->GetHolder();
        if (holder == a || !IsValidCharacter(holder) || holder->GetClan() != a->GetClan()) continue;
        // Weighs who really controls the land under this title. Three de jure vassals held by the
        // owner and one by the other man give 2, and those held by third parties do not count.
        int32_t k = 0;
        for (const CLandedTitle* vassal : t->GetDeJureVassals()) {
            if (vassal->GetHolder() == a) ++k;
            if (vassal->GetHolder() == holder) --k;
        }
        if (!best || k > count) {
            best = j;
            count = k;
        }
    }
    // The first suitable title is stored even with a count of 0 or less, so the sign has to be
    // tested after the walk.
    if (!best || count <= 0) return false;
    CPetitionForDaimyoTitleInteraction petition(a, best->GetHolder());
    if (!petition.IsPossible() || !HasHonorFor(a, petition) || !petition.IsPossible()) return false;
    return SendLogged(petition);
}

// ---------------------------------------------------------------------------------------------------------
// 9: moving a vassal, and the ambition

namespace {

// Whether the character has vassals to spare past the optimal count and the honour that moving one of
// them asks for.
bool WantsVassalTransfer(const CCharacter* a) {
    const int32_t x =
        static_cast<int32_t>(a->GetDemesne().GetVassals().size()) - NDefines::NAI::OPTIMAL_VASSALS;
    if (x <= 0) return false;
    // The first vassal too many asks for the full high honour, and each further one lowers the
    // bar. With a factor of 2 and three to spare, k is 2 * 2000 / 1000 = 4, so honour may be up to
    // 4 points below it.
    const int64_t k =
        static_cast<int64_t>(x - 1) * NDefines::NAI::TRANSFER_VASSAL_COUNT_FACTOR.GetRaw() / 1000;
    return a->GetHonor().GetRaw() > NDefines::NCharacter::HIGH_HONOR.GetRaw() - k * 1000;
}

}  // namespace

// Fills in the transfer it is given, first the recipient and then the third character, because the
// second choice is tested against the first. After false the transfer may be half set and must not
// be sent.
bool CCharacterAI::ChooseVassalTransfer(CCharacter* a, CTransferVassalInteraction& transfer) {
    if (!WantsVassalTransfer(a)) return false;
    const std::vector<CCharacter*>& vassals = a->GetDemesne().GetVassals();
    CCharacter* liege = nullptr;
    int32_t liegeScore = 0;
    for (CCharacter* v : vassals) {
        if (!IsValidCharacter(v) || v->GetHighestTier() >= 3) continue;
        // Sons of the owner, and sons of his sons, are not considered as recipients.
        if (v->GetFather() == a || (IsValidCharacter(v->GetFather()) && v->GetFather()->GetFather() == a))
            continue;
        transfer.SetRecipient(v);
        if (!transfer.IsPossible(true)) continue;
        CFixedPoint cost;
        transfer.CalcHonorCost(cost, nullptr);
        if (!HasHonorReserve(a, cost.GetRaw(), nullptr)) continue;
        // The lowest score wins, which favours a cheap transfer to a small and ill-disposed
        // vassal. A cost of 10, two provinces and an opinion of -20 give 50 + 14 - 20 = 44.
        const int32_t score = 5 * cost.ToInt() + 7 * v->GetDemesne().GetProvinceCount() + Opinion(v, a);
        if (!liege || score < liegeScore) {
            liege = v;
            liegeScore = score;
        }
    }
    if (!liege) return false;
    transfer.SetRecipient(liege);
    CCharacter* moved = nullptr;
    int32_t movedScore = 0;
    for (CCharacter* w : vassals) {
        if (!IsValidCharacter(w) || w->GetHighestTier() != 3) continue;
        transfer.SetThirdCharacter(w);
        if (!transfer.IsPossible(false) || CAIRecordView::GetEnemyValue(a, w) >= 1) continue;
        // The weakest is moved: two vassals of his own and 3,500 troops give 10 + 3 = 13, and the
        // lowest such score is taken.
        const int32_t score =
            5 * static_cast<int32_t>(w->GetDemesne().GetVassals().size()) + Troops(w) / 1000;
        if (!moved || score < movedScore) {
            moved = w;
            movedScore = score;
        }
    }
    if (!moved) return false;
    transfer.SetThirdCharacter(moved);
    return transfer.IsPossible(false);
}

// A transfer comes first, and only when none can be sent is the owner's own plot considered.
bool CCharacterAI::MoveVassalOrInvite() {
    CCharacter* a = m_owner;
    // The transfer is built (which lists the vassals it could move) only by a character who would move one.
    if (WantsVassalTransfer(a)) {
        CTransferVassalInteraction transfer(a, nullptr);
        if (ChooseVassalTransfer(a, transfer)) return SendLogged(transfer);
    }
    // The invitation from the owner to himself is built only to read its base honour cost and is
    // never sent. The draw comes last, so it is made only by a character with an ambition and the
    // honour for it, who then invites in about half the cases.
    if (a->GetAmbition() &&
        HasHonorReserve(a, CInviteToPlotInteraction(a, a).GetCostValue(NDefines::COST_HONOR_BASE).GetRaw(),
                        nullptr) &&
        DrawShort() % 2 == 0)
        return InviteToOwnPlot(a);
    return false;
}

// ---------------------------------------------------------------------------------------------------------
// 10: the wish to rise against the liege

int32_t CCharacterAI::GetCivilWarDesire(const CCharacter* z) {
    if (!IsValidCharacter(z) || z->IsHuman()) return 0;
    const CCharacter* l = z->GetLiege();
    if (!IsValidCharacter(l) || l == z) return 0;
    const int64_t liegeTroops = l->CalcRealmTroops().GetRaw();
    // The strength of the vassal in thousandths of the liege's. A liege without troops gives -1,
    // which avoids the division and fails the next test, so a vassal with less than a quarter of
    // the liege's men has no desire at all.
    const int64_t q = liegeTroops == 0 ? -1 : z->CalcRealmTroops().GetRaw() * 1000 / liegeTroops;
    if (q < 250) return 0;
    // The funding of his strength-and-wealth plan is known only where his AI runs; the desire is taken
    // from what every machine holds, so that a condition reads alike everywhere: that term counts 0.
    int64_t h = 0;
    // Both values are raw thousandths: being more than 100 poorer than the liege takes off 50, and
    // being more than 50 richer adds 25.
    const int64_t d = z->GetWealth().GetRaw() - l->GetWealth().GetRaw();
    if (d < -100000) {
        h -= 50;
    } else if (d > 50000) {
        h += 25;
    }
    int64_t o = z->GetHonor().ToInt() - l->GetHonor().ToInt();
    // Ambition works as a percentage on top of 100 and enlarges only what speaks for rising.
    // Negative wealth and honour parts keep their size.
    const int64_t t = 100 + z->GetAIData().GetAmbition();
    if (o > 0) o = o * t / 100;
    // With q at 600, a wealth lead of 60, 10 more honour and an ambition of 20, the parts are 30 +
    // 72 + 12 = 114.
    const int64_t v = (h > 0 ? h * t / 100 : h) + (q * 100 / 1000) * t / 100 + o;
    if (v < 100) return static_cast<int32_t>(v);
    // A strong vassal whose honour lags by more than 10 is held below 90: with a gap of 15 the
    // result is 85, whatever his troops and wealth.
    if (o < -10) return static_cast<int32_t>(o + 100);
    int64_t w = v;
    if (z == l->GetFather() || l == z->GetFather()) w -= 50;
    // Opinion counts only once the sum has reached 100. A sum of 114 with an opinion of -20 gives
    // 134, or 84 between father and son, and a good opinion lowers the desire in the same way.
    return static_cast<int32_t>(w - Opinion(z, l));
}
