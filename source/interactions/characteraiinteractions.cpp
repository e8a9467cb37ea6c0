// CCharacterAI: the AI's use of interactions (peace, war, alliances by hostages) and the evaluations of
// strength, honour and war pressure its proposals and answers rest on.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/script/keywords.h"
#include "source/characters/character.h"
#include "source/characters/demesne.h"
#include "source/characters/incomingaction.h"
#include "source/characters/objective.h"
#include "source/characters/objectivetype.h"
#include "source/interactions/agent.h"
#include "source/interactions/aiacceptance.h"
#include "source/interactions/aiking.h"
#include "source/interactions/airecordview.h"
#include "source/interactions/characterai.h"
#include "source/interactions/declarewarinteraction.h"
#include "source/interactions/exchangehostageinteraction.h"
#include "source/interactions/marriagesearch.h"
#include "source/interactions/offerpeaceinteraction.h"
#include "source/military/diplomaticrelation.h"
#include "source/military/war.h"
#include "source/titles/landedtitle.h"
#include "source/titles/titlerelations.h"
#include "source/world/worldcontext.h"

namespace {

// Raw fixed-point values hold thousandths, so 1000 is 1.0. A product of two raw values has to be
// divided by this once to stay in scale.
constexpr int64_t ONE = 1000;

int64_t Strength(const CCharacter* character) { return character->GetRealmStrength().GetRaw(); }

// x times a factor given in thousandths.
int64_t Times(int64_t x, int64_t factor) { return x * factor / ONE; }

// Realm strength per troop, thousandths; -1 (raw) without troops.
int64_t StrengthPerTroop(const CCharacter* character) {
    // Both values are raw, so equal strength and troops give 1000. The -1 for no troops falls
    // below every threshold the callers test, so such a character counts as the weakest case and
    // nothing is divided by zero.
    const int64_t troops = character->CalcRealmTroops().GetRaw();
    return troops == 0 ? -1 : Strength(character) * ONE / troops;
}

// The holders' realm strengths of the clans, whole for neighbours of the character and x 0.7 otherwise.
int64_t EnemyStrength(const std::vector<CLandedTitle*>& clans, const CCharacter* character) {
    int64_t sum = 0;
    for (const CLandedTitle* clan : clans) {
        const CCharacter* holder = clan->GetHolder();
        // A clan whose holder is not valid adds nothing to the sum.
        if (!holder->IsValid()) continue;
        const int64_t strength = Strength(holder);
        // A strength of 10000 counts as 10000 for a neighbour and as 7000 for a holder further
        // off.
        sum += character->GetDemesne().IsNeighbour(holder) ? strength : Times(strength, 700);
    }
    return sum;
}

// The sum of the realm strengths of the character's threats that are not at war and are not the other.
int64_t IdleThreatStrength(const CCharacter* character, const CCharacter* other) {
    int64_t sum = 0;
    for (const CAIRecordView::SCharacterEntry& threat : CAIRecordView::GetThreats(character)) {
        const CCharacter* c = threat.m_character;
        // Threats already at war are left out as being busy elsewhere, and the other party is
        // skipped because CompareStrength counts its strength separately.
        if (!IsValidCharacter(c) || c == other || c->IsAtWar()) continue;
        sum += Strength(c);
    }
    return sum;
}

int32_t MonthsSince(CDate date) { return MonthsBetween(date.GetRaw(), GetWorldDate().GetRaw()); }

// A missing world or a null character gives false, so callers need no check of their own.
bool IsLeadingRuler(const CCharacter* character) {
    const CWorldContext* world = GetWorldContext();
    return world && character && world->GetLeadingRuler() == character;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Evaluations

bool CCharacterAI::HasHonorReserve(const CCharacter* character, int64_t cost, int64_t* missing) {
    // The test is made on the honour left after the cost is paid, not on today's honour.
    const int64_t left = static_cast<int64_t>(character->GetHonor().GetRaw()) - cost;
    int64_t reserve;
    if (character->GetDemesne().GetVassals().size() <= 1) {
        reserve = NDefines::NCharacter::DEMAND_SEPPUKU_THRESHOLD.GetRaw() + 10 * ONE;
    } else {
        reserve = NDefines::NCharacter::LOW_HONOR.GetRaw();
        if (character->IsClanLeader()) {
            const int64_t share = character->GetRealmSharePercent();
            // Points added for the clan leader's share of the realm: none up to 15 percent, one
            // per percent up to 25, then two per percent. A share of 20 adds 5 points and one of
            // 30 adds 25.
            const int64_t extra = share <= 15 ? 0 : share <= 25 ? share - 15 : 2 * share - 35;
            reserve += extra * ONE;
        }
        // The cap keeps a very large realm from needing a reserve above HIGH_HONOR.
        reserve = std::min<int64_t>(reserve, NDefines::NCharacter::HIGH_HONOR.GetRaw());
    }
    if (left >= reserve) return true;
    // The gap is written only on failure, so the caller must set its variable beforehand.
    if (missing) *missing = reserve - left;
    return false;
}

// Pressure is in thousandths of a point and grows as standing and strength per troop fall. At
// standing 50 and 800 per troop it is 100000 - 800 * 50000 / 1000 = 60000, or 60 points. SeekPeace
// compares it with 30 and 90 points.
int64_t CCharacterAI::GetWarPressure(const CCharacter* character) {
    const int64_t standing = static_cast<int64_t>(character->GetWarStanding()) * ONE;
    if (standing > 90 * ONE) return 0;
    const int64_t q = StrengthPerTroop(character);
    const std::vector<CLandedTitle*>& enemies = character->GetEnemyTitles();
    // One enemy, a good standing and mostly full troops mean no pressure at all, whatever the
    // neighbours' strength.
    if (enemies.size() == 1 && standing > 70 * ONE && q > 700) return 0;
    int64_t result = 100 * ONE - q * standing / ONE;
    int64_t neighbours = 0;
    for (const CLandedTitle* clan : enemies) {
        const CCharacter* holder = clan->GetHolder();
        if (holder->IsValid() && character->GetDemesne().IsNeighbour(holder)) neighbours += Strength(holder);
    }
    const int64_t own = Strength(character);
    if (neighbours > own) {
        // Hostile neighbours with 1.5 times the own strength give a ratio of 1500 and add 2500 * 6
        // = 15000, or 15 points. Without own strength the ratio is -1, which adds just under 6
        // points.
        const int64_t ratio = own == 0 ? -1 : neighbours * ONE / own;
        result += Times(ratio + ONE, 6 * ONE);
    }
    return result;
}

// Both results are overwritten, so the caller's old values don't matter. The order of steps does:
// the backers must be in own before it is compared with h below.
void CCharacterAI::CompareStrength(const CCharacter* character, const CCharacter* other, int64_t& own,
                                   int64_t& theirs) {
    own = Strength(character);
    theirs = Strength(other);
    // Backers count only when the ambition is an attack on this very opponent.
    if (const CObjective* ambition = character->GetAmbition()) {
        if (ambition->GetType().GetKey() == "attack_title" && ambition->TargetsCharacter(other) &&
            !ambition->GetBackers().empty()) {
            for (const CCharacter* backer : ambition->GetBackers()) {
                if (IsValidCharacter(backer) && backer->IsLiving()) own += Strength(backer);
            }
        }
    }
    const int32_t personality = GetAIPersonality(character);
    // How heavily the character's own idle threats weigh, by personality: from 0.3 for 0 up to 0.8
    // for 2.
    const int64_t f = personality == 0 ? 300 : personality == 2 ? 800 : personality == 3 ? 600 : 700;
    // Net danger from third parties while the two fight. With idle threats of 10000 at 700 against
    // 5000 for the other, h is 7000 - 1500 = 5500. It may be negative.
    const int64_t h =
        Times(IdleThreatStrength(character, other), f) - Times(IdleThreatStrength(other, character), 300);
    // A character at peace gains part of the strength of the other's enemies, unless the net
    // danger already reaches its own strength. One already at war has its current enemies added to
    // the other side instead.
    if (character->GetEnemyTitles().empty()) {
        const int64_t e = EnemyStrength(other->GetEnemyTitles(), other);
        const int64_t k = personality == 2 ? 500 : personality == 3 ? 600 : 400;
        if (h < own) own += Times(e, k);
    } else {
        theirs += EnemyStrength(character->GetEnemyTitles(), character);
    }
    // A negative h is dropped, so the other's idle threats can cancel the character's own but
    // never lower theirs.
    if (h > 0) theirs += h;
}

// Tries one opponent and returns true only if the declaration was sent. The two shortfalls carry
// over from call to call and keep the smallest gap met so far, with 0 meaning none recorded yet;
// the caller must clear them before the first call.
bool CCharacterAI::ConsiderWar(CCharacter* character, CCharacter* other, int64_t& strengthShortfall,
                               int64_t& honorShortfall) {
    if (!IsValidCharacter(other)) return false;
    CDeclareWarInteraction declaration(character, other);
    if (other->IsRebel() || !declaration.IsPossible()) return false;
    int64_t own = 0;
    int64_t theirs = 0;
    CompareStrength(character, other, own, theirs);
    // Mended: a treasury span of 0 or less would divide by zero; it counts as 1 month.
    const int64_t span = std::max<int32_t>(NDefines::NAI::WAR_TREASURY_MONTHS, 1);
    // In debt c stays 0, which no later step can raise, so the strength test fails.
    int64_t c = 0;
    if (character->GetWealth().GetRaw() >= 0) {
        const int64_t months = character->GetWarFundingMonths();
        // War funds for fewer months than the span scale strength down: with a span of 12, funds
        // for 6 months halve it.
        c = months < span ? own * months / span : own;
    }
    int64_t d;
    // The other's strength is discounted more gently for poor funds: 0.7 in debt, 0.8 up to 5
    // months, 0.9 below the span.
    if (other->GetWealth().GetRaw() < 0) {
        d = Times(theirs, 700);
    } else {
        const int64_t months = other->GetWarFundingMonths();
        d = months <= 5 ? Times(theirs, 800) : months < span ? Times(theirs, 900) : theirs;
    }
    if (d >= c) {
        const CObjective* ambition = character->GetAmbition();
        // An ambition against this opponent with progress above 0.8 allows attacking a somewhat
        // stronger one. With d 10000 and c 9000, 8000 is below 9000, so c becomes 18000 and the
        // test passes.
        if (Times(d, 800) < c && ambition && ambition->TargetsCharacter(other) &&
            ambition->GetProgress().GetRaw() > 800)
            c *= 2;
        if (d >= c) {
            if (strengthShortfall == 0 || d - c < strengthShortfall) strengthShortfall = d - c;
            return false;
        }
    }
    CFixedPoint cost;
    declaration.CalcHonorCost(cost, nullptr);
    int64_t missing = 0;
    if (HasHonorReserve(character, cost.GetRaw(), &missing)) return declaration.Send();
    // The honour reserve is waived when a character at peace can join in against a dishonoured
    // opponent already at war, as long as the honour gap recorded so far is below 10 points.
    if (other->IsAtWar() && !character->IsAtWar() &&
        other->GetHonor().GetRaw() < NDefines::NCharacter::LOW_HONOR.GetRaw() && honorShortfall < 10 * ONE)
        return declaration.Send();
    if (honorShortfall == 0 || missing < honorShortfall) honorShortfall = missing;
    return false;
}

// Adds accepted but still waiting alliance offers to the hostages already held, so that
// SeekAlliance doesn't go looking for more than it wants.
int32_t CCharacterAI::CountHeldAlliances(const CCharacter* character) {
    int32_t held = 0;
    if (const CTitleRelations* relations = character->GetClan()->GetRelationTable())
        held = relations->CountOpponentHostages();
    for (const auto& record : character->GetIncomingActions()) {
        const CCharacterInteraction* offer = record->GetInteraction();
        if (offer && offer->GetType() == TOKEN_OFFER_ALLIANCE_INTERACTION && record->IsAIAccepting() &&
            record->GetAnswerDate().GetRaw() != 0)
            ++held;
    }
    return held;
}

// ---------------------------------------------------------------------------------------------------------
// The use of interactions

void CCharacterAI::UseInteractions() {
    // True from a step means the day's use of interactions is over, so the steps after it are
    // skipped.
    if (UseEarlyInteractions()) return;
    if (m_marriage && FinishMarriageSearch()) return;
    UseLateInteractions();
}

// Returns true to end the day, which also happens when nothing was done: on a failed draw or when
// the peace search was cut short.
bool CCharacterAI::UseEarlyInteractions() {
    m_marriage.reset();
    // SeekWar fills the shortfalls afresh, and SeekAlliance later reads the strength one, so
    // values from an earlier day must not remain.
    m_strengthShortfall = 0;
    m_honorShortfall = 0;
    m_peaceSearchEnded = false;
    m_giftCandidate = nullptr;
    if (!IsInteractionsDraw(CAgent::DrawRandom())) return true;
    CCharacter* owner = m_owner;
    const bool leads = owner->IsClanLeader();
    if (leads && owner->IsAtWar() && SeekPeace()) return true;
    if (m_peaceSearchEnded) return true;
    // War comes before alliances because its failed attempts tell SeekAlliance whether strength
    // was lacking.
    if (leads && SeekWar()) return true;
    if (leads && (InviteIntoClan() || JoinNeighbourClan())) return true;
    if (SendGift()) return true;
    // The marriage search, when one is due, runs after this (UseInteractions whole, the queue a share
    // at a time).
    StartMarriageSearch();
    return false;
}

void CCharacterAI::UseLateInteractions() {
    if (SeekAlliance()) return;
    if (FormClan() || DemandSeppukuOrRevoke()) return;
    bool ended = false;
    // GrantLand can stop the remaining steps through the flag even when it returns false.
    if (GrantLand(ended) || ended) return;
    if (PetitionForDaimyoTitle()) return;
    MoveVassalOrInvite();
}

// Works in three stages: look for a stalled war to give up, use war pressure to decide whether to
// offer peace at all, then pick the best enemy and term that would be accepted. Returns true only
// once an offer is sent.
bool CCharacterAI::SeekPeace() {
    m_peaceSearchEnded = false;
    CCharacter* a = m_owner;
    const int64_t pressure = GetWarPressure(a);
    CCharacter* target = nullptr;
    const std::vector<CAIRecordView::STitleEntry> targets = CAIRecordView::GetWarTargets(a);
    const std::vector<CLandedTitle*> enemies = a->GetEnemyTitles();
    // A stalled war is given up for a better target elsewhere: one whose value is above 100 more than the
    // enemy's. Mended: a lord with no war target at all has nothing to turn to, but nothing to win by a
    // stalled war either, and gives it up too; else a war of two clans that no longer border each other
    // (no battle in decades, no target on either side) was one that neither side ever sought to end.
    const bool noTargets = targets.empty();
    if (noTargets || targets.front().m_title) {
        const CCharacter* first = noTargets ? nullptr : targets.front().m_title->GetHolder();
        const int64_t best = noTargets ? 0 : targets.front().m_value;
        // If the best target's holder is already hostile, there is no better war to turn to and no
        // stalled war is picked. The noTargets test must come first, since first is null then.
        if (noTargets || !first->IsHostileTo(a)) {
            const CLandedTitle* civil = a->GetDemesne().GetPrimaryTitle()->GetCivilWarOpponent();
            for (CLandedTitle* clan : enemies) {
                // The opponent in a civil war is never chosen as the stalled war.
                if (civil->IsValid() && clan == civil) continue;
                CCharacter* holder = clan->GetHolder();
                const CWar* war = a->GetWarWith(holder);
                if (!war) {
                    // An enemy clan without a war between them ends the whole day's use of interactions.
                    m_peaceSearchEnded = true;
                    return false;
                }
                // The minimum length is waived when the better target belongs to the leading
                // ruler. With a best value of 350, an enemy valued at 240 qualifies and one at 250
                // does not.
                if ((MonthsSince(war->GetStartDate()) >= NDefines::NAI::MINIMUM_WAR_MONTHS ||
                     (first && IsLeadingRuler(first))) &&
                    (noTargets || CAIRecordView::GetWarTargetValue(a, clan) + 100 < best)) {
                    int32_t months = NDefines::NAI::STALEMATE_WAR_MONTHS;
                    // Ample honour shortens the patience: a limit of 48 months becomes 24 for a
                    // neighbour and 12 for a distant enemy.
                    if (a->GetHonor().GetRaw() > NDefines::NCharacter::LOW_HONOR.GetRaw() + 10 * ONE)
                        months = a->GetDemesne().IsNeighbour(holder) ? months / 2 : months / 4;
                    if (MonthsSince(war->GetActionDate()) > months) {
                        target = holder;
                        break;
                    }
                }
            }
        }
    }
    bool desperate = false;
    // With several enemies and pressure under 30 points, peace is sought only if yearly income
    // exceeds wealth or a stalled war was found. Otherwise pressure up to 90 needs a stalled war,
    // and anything above makes the character desperate.
    if (enemies.size() >= 2 && pressure < 30 * ONE) {
        if (!(a->GetEstimatedYearlyIncome() > a->GetWealth()) && !target) return false;
    } else if (pressure <= 90 * ONE) {
        if (!target) return false;
    } else {
        desperate = true;
    }
    COfferPeaceInteraction offer(a, a);
    const int32_t provinces = a->GetDemesne().CountProvinces(true);
    int32_t bestTerm = CPeaceOffer::WHITE_PEACE;
    int32_t bestAnswer = AI_ANSWER_NO;
    int64_t bestDifference = 10000;
    CCharacter* bestEnemy = nullptr;
    for (CLandedTitle* clan : enemies) {
        CCharacter* h = clan->GetHolder();
        // A chosen stalled war limits the search to that one enemy.
        if (target && h != target) continue;
        if (!h->IsValid() || !h->IsClanLeader() || h->GetClan()->GetTier() != 5) continue;
        const CWar* war = a->GetWarWith(h);
        if (!war) continue;
        offer.SetRecipient(h);
        if (!offer.IsPossible()) continue;
        if (MonthsSince(war->GetStartDate()) < NDefines::NAI::MINIMUM_WAR_MONTHS && !target) continue;
        if (desperate) {
            const int32_t theirs = h->GetDemesne().CountProvinces(true);
            // In desperation only much smaller enemies are approached: 15 provinces against 30
            // pass, while 16 never do.
            if (!(theirs < 16 && 2 * theirs <= provinces)) continue;
        }
        // A desperate character tries term 0 alone.
        const int32_t last = desperate ? 0 : 2;
        for (int32_t term = 0; term <= last; ++term) {
            offer.GetPeaceOffer().SetType(term);
            const int32_t answer = GetAIInteractionAcceptance(h, offer, nullptr, nullptr);
            if (answer == AI_ANSWER_NO) continue;
            const int64_t difference = static_cast<int64_t>(war->GetScoreFor(a)) - war->GetScoreFor(h);
            // The lowest term wins. Between equal terms the smaller score lead does, so a war at
            // -20 is ended before one at +10.
            if (term < bestTerm || (term == bestTerm && difference < bestDifference)) {
                bestTerm = term;
                bestDifference = difference;
                bestAnswer = answer;
                bestEnemy = h;
            }
        }
    }
    if (!bestEnemy || bestAnswer == AI_ANSWER_NO) return false;
    // The offer still holds the last enemy and term tried, so both are set again and checked anew.
    offer.SetRecipient(bestEnemy);
    offer.GetPeaceOffer().SetType(bestTerm);
    if (!offer.IsPossible()) return false;
    offer.Send();
    return true;
}

bool CCharacterAI::SeekWar() {
    CCharacter* a = m_owner;
    const int32_t personality = GetAIPersonality(a);
    // The number of wars fought at once, set by personality and cut for thinned troops: 3 at 650
    // per troop becomes 1, and below 600 nothing is left.
    int32_t wanted = personality == 0 ? 3 : personality == 3 ? 2 : 1;
    const int64_t q = StrengthPerTroop(a);
    if (q < 600) {
        wanted -= 3;
    } else if (q < 700) {
        wanted -= 2;
    } else if (q < 800) {
        wanted -= 1;
    }
    // The cast keeps the comparison signed. wanted can be negative, and as an unsigned value it
    // would become huge and let the weakest characters attack.
    if (static_cast<int32_t>(a->GetEnemyTitles().size()) >= wanted) return false;
    for (const CAIRecordView::STitleEntry& entry : CAIRecordView::GetWarTargets(a)) {
        if (!entry.m_title) continue;
        // The first target that leads to a declaration ends the search; the failed ones before it
        // leave their shortfalls in the members.
        if (ConsiderWar(a, entry.m_title->GetHolder(), m_strengthShortfall, m_honorShortfall)) return true;
    }
    return false;
}

bool CCharacterAI::SeekAlliance() {
    CCharacter* a = m_owner;
    const std::vector<CAIRecordView::SCharacterEntry> threats = CAIRecordView::GetThreats(a);
    // An alliance is sought after a war failed for lack of strength, or when there are at least
    // two threats and the first is valued above 200.
    if (!(m_strengthShortfall > 0 || (threats.size() > 1 && threats.front().m_value > 200))) return false;
    const int32_t personality = GetAIPersonality(a);
    const int32_t wanted = personality == 1 ? 3 : personality == 2 ? 2 : 1;
    if (CountHeldAlliances(a) >= wanted) return false;
    CExchangeHostageInteraction offer(a, a);
    CCharacter* best = nullptr;
    int64_t bestValue = 0;
    for (const CAIRecordView::SCharacterEntry& threat : threats) {
        CCharacter* x = threat.m_character;
        // Relations that already hold a hostage are passed over.
        if (!IsValidCharacter(x) || RelationHoldsHostage(a->GetRelationWith(x))) continue;
        // A good ally is more dangerous than tempting: threat 260 and target value 100 give
        // 160000, while 100 and 150 give a negative value, which is never chosen.
        const int64_t value = (static_cast<int64_t>(threat.m_value) -
                               CAIRecordView::GetWarTargetValue(a, x->GetDemesne().GetPrimaryTitle())) *
                              ONE;
        if (value <= bestValue) continue;
        offer.SetRecipient(x);
        if (!offer.IsPossible() || x->HasRejectedAction(offer)) continue;
        if (GetAIInteractionAcceptance(x, offer, nullptr, nullptr) == AI_ANSWER_NO) continue;
        best = x;
        bestValue = value;
    }
    if (!best) return false;
    // The offer may still name a later candidate that was refused, so the best one is put back
    // before sending.
    offer.SetRecipient(best);
    offer.Send();
    return true;
}
