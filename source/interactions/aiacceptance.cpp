// The AI's answer to an interaction: the rule of each kind, the common decision and the hooks through
// which the daily walk of waiting offers asks it.
#include "source/interactions/aiacceptance.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/keywords.h"
#include "source/characters/character.h"
#include "source/characters/characterinteraction.h"
#include "source/characters/demesne.h"
#include "source/characters/incomingaction.h"
#include "source/characters/textscopecontext.h"
#include "source/conditions/civilwartriggers.h"
#include "source/interactions/agent.h"
#include "source/interactions/aiking.h"
#include "source/interactions/airecordview.h"
#include "source/interactions/characterai.h"
#include "source/interactions/joinclaninteraction.h"
#include "source/interactions/offerpeaceinteraction.h"
#include "source/interactions/titleinteraction.h"
#include "source/military/diplomaticrelation.h"
#include "source/military/war.h"
#include "source/titles/landedtitle.h"
#include "source/titles/opinionmodifier.h"
#include "source/titles/opinionmodifierdatabase.h"
#include "source/titles/titlerelations.h"
#include "source/titles/trait.h"
#include "source/world/worldcontext.h"
#include "source/world/worldplayers.h"

namespace {

// Raw fixed-point values here carry three decimals, so one whole point is 1000 raw. A rule mixing
// whole scores with GetRaw() results must scale one side: a penalty of 30 points is written 30 *
// ONE, and raw 45000 / ONE gives 45.
constexpr int64_t ONE = 1000;

// Falls back on the character's own human flag while there is no players object, so the question
// can also be asked without one.
bool IsAIPlayed(const CCharacter* character) {
    const CWorldPlayers* players = GetWorldPlayers();
    return players ? players->IsAIControlled(character) : !character->IsHuman();
}

// Clamps while the value is still 64 bits wide; narrowing first could wrap a large sum into a
// wrong answer.
int32_t ClampValue(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, 0, 100)); }

// The row of the cost table named so; -1 when none is.
int CostRow(const char* name) {
    for (int row = 0; row < NDefines::INTERACTION_COUNT; ++row) {
        if (std::strcmp(NDefines::INTERACTION_NAMES[row], name) == 0) return row;
    }
    return -1;
}

int64_t HonorBaseCost(const char* name) {
    return NDefines::GetInteractionCost(CostRow(name), NDefines::COST_HONOR_BASE).GetRaw();
}

// The sums over the character's traits of ai_honor and ai_ambition, weighted.
int64_t TraitTerm(const CCharacter* character, int32_t honorNumerator, int32_t honorDenominator) {
    // The division is done per trait and truncates before ambition is subtracted. With weight 1/2,
    // a trait of honor 5 and ambition 3 adds 5 / 2 - 3 = -1, and two traits of honor 1 add 0
    // rather than 1.
    int64_t sum = 0;
    for (const CTrait* trait : character->GetTraits()) {
        if (!trait) continue;
        sum += static_cast<int64_t>(trait->GetAIHonor()) * honorNumerator / honorDenominator -
               trait->GetAIAmbition();
    }
    return sum;
}

int32_t CountTier3Titles(const CCharacter* character) {
    int32_t count = 0;
    for (const CLandedTitle* title : character->GetDemesne().GetTitles()) {
        if (title && title->GetTier() == 3) ++count;
    }
    return count;
}

int32_t CountNeighbours(const CCharacter* character) {
    int32_t count = 0;
    // The neighbour array ends with a null entry; a null array counts as no neighbours.
    for (CCharacter* const* n = character->GetDemesne().GetNeighbours(); n && *n; ++n) ++count;
    return count;
}

// 3. form_clan: whether the answering lord would follow the actor into a clan of his own.
int32_t FormClanValue(CCharacter* r, CCharacter* a, bool sameClanTest = true) {
    if (sameClanTest && a->GetClan() == r->GetClan()) return 0;
    const int64_t troops = r->CalcRealmTroops().GetRaw();
    const int64_t leaderTroops = r->GetClanLeader()->CalcRealmTroops().GetRaw();
    // A lord with at least twenty times his clan leader's troops refuses: against a leader with
    // 1000, that starts at 20000. A leader without troops therefore leads to refusal too.
    if (troops >= 20 * leaderTroops) return 0;
    int64_t own = 0;
    int64_t other = 0;
    CCharacterAI::CompareStrength(r, a, own, other);
    const int64_t doubled = own * 2;
    const int64_t enemies = static_cast<int64_t>(r->GetEnemyTitles().size());
    // The actor is at least twice as strong as the answering lord. He follows fully, unless his
    // own funding, less 5 months per enemy title, outlasts the actor's. With 30 months against 20
    // the value is 75 - 30 * 20 / 20 = 45. The test for zero protects the division.
    if (other >= doubled) {
        const int64_t mine = r->GetWarFundingMonths() - 5 * enemies;
        const int64_t theirs = a->GetWarFundingMonths();
        if (theirs < mine && theirs != 0) return ClampValue(75 - mine * 20 / theirs);
        return 100;
    }
    // Reached only with other < own * 2, so a positive other gives k of at least 1. k is 0 just
    // for an actor without strength, and then the whole span is used below.
    const int64_t k = other == 0 ? 0 : doubled / other;
    // Mended: a defines file without a positive treasury span would divide by zero below; a span of at
    // least 1 month is assumed.
    const int64_t span = std::max<int32_t>(NDefines::NAI::WAR_TREASURY_MONTHS, 1);
    // t is the months of funding the lord is measured against: the span shortened by his relative
    // strength, plus 2 per enemy title. With own 300, other 200, a span of 24 and one enemy, k is
    // 3 and t is 24 / 3 + 2 = 10.
    int64_t t = k < 1 ? span : span / k;
    t += 2 * enemies;
    const int64_t o = r->GetWarFundingMonths();
    // The better his funding covers t, the less he needs the actor. For t = 10: above 20 months
    // gives 0, 10 to 20 gives 10, 5 to 9 gives 30, 4 gives 50, 3 gives 70 and 2 or fewer gives
    // 100. The tests rely on this order, since each assumes the earlier ones failed.
    if (2 * t < o) return 0;
    if (o >= t) return 10;
    if (2 * o >= t) return 30;
    if (t < 3 * o) return 50;
    if (t < 5 * o) return 70;
    return 100;
}

// 4. join_clan: an invitation into the actor's clan in a war between the two clans, or a request of the
// actor to join the answering lord's clan.
int32_t JoinClanValue(CCharacter* r, const CCharacterInteraction& interaction, CCharacter* a) {
    // An interaction that is not a CJoinClanInteraction gives null here and is handled as a
    // request, not as an invitation.
    const auto* join = dynamic_cast<const CJoinClanInteraction*>(&interaction);
    if (join && join->IsInvite()) {
        if (r->GetClan()->GetHolder()->GetDynasty() != a->GetDynasty()) return 0;
        if (!CCharacterAI::HasHonorReserve(r, HonorBaseCost("JOIN_CLAN_CIVILWAR_INTERACTION"), nullptr))
            return 0;
        const CWar* war = a->GetWarWith(r);
        // An invitation is considered only while the answering lord is behind in the war's score;
        // a tie is a refusal.
        if (!war || war->GetScoreFor(r) >= war->GetScoreFor(a)) return 0;
        CCharacter* liege = r->GetLiege();
        if (!IsValidCharacter(liege) || a->GetLiege() == r || a->GetLiege() == liege) return 0;
        // The actor's lead in honor over the present liege, after the cost of asking to join is
        // added to the liege's side. It stays in raw units here and becomes whole points in the
        // sum below.
        const int64_t u = static_cast<int64_t>(a->GetHonor().GetRaw()) -
                          (liege->GetHonor().GetRaw() + HonorBaseCost("ASK_JOIN_CLAN_INTERACTION"));
        if (u <= 0) return 0;
        const COpinionModifier* atWar = GetOpinionModifierDatabase()->GetModifier("opinion_at_war");
        const int64_t k = atWar ? atWar->GetOpinion() : 0;
        const int64_t v = r->CalcOpinionOf(a);
        // Subtracting the modifier's amount takes the war's own effect out of the opinion: with v
        // = -20 and k = -50 the rest is 30, and the invitation is still considered.
        if (v - k <= 0) return 0;
        // Worked sum: 2 enemy titles of r (10), honor lead 12 (24), opinion 10, scores 30 for a
        // and 10 for r, fewer troops on a's side (-50), opinion of the liege 5, k = -20 and 1
        // enemy title of a (5) give 10 + 24 + 10 + 30 - 50 - 5 - 10 + 20 - 5 = 24.
        int64_t n = 5 * static_cast<int64_t>(r->GetEnemyTitles().size()) + 2 * (u / ONE) + v +
                    war->GetScoreFor(a) + (a->CalcRealmTroops() < r->CalcRealmTroops() ? -50 : 0) -
                    r->CalcOpinionOf(liege) - war->GetScoreFor(r) - k -
                    5 * static_cast<int64_t>(a->GetEnemyTitles().size());
        // Bordering the present liege's clan takes precedence: the bonus for neighbouring the
        // actor is not looked at then.
        if (r->GetDemesne().IsBorderingClanHolder(liege)) {
            n -= 25;
        } else if (r->GetDemesne().IsRealmNeighbourLeader(a)) {
            n += 15;
        }
        if (a->GetLiege() == r || r->GetLiege() == a) n += 50;
        return ClampValue(n);
    }
    if (!CCharacterAI::HasHonorReserve(r, HonorBaseCost("ASK_JOIN_CLAN_INTERACTION"), nullptr)) return 0;
    const CDynasty* theirs = a->GetClan()->GetHolder()->GetDynasty();
    // The null test keeps two clan holders without a dynasty from counting as kin.
    if (theirs && theirs == r->GetClan()->GetHolder()->GetDynasty()) return 100;
    const int64_t t = r->CalcRealmTroops().GetRaw();
    const int64_t troops = a->CalcRealmTroops().GetRaw();
    // The applicant must be neither too strong nor too weak. For a lord with 10000 troops, more
    // than 3000 is refused, 1001 to 3000 is accepted, and 1000 or fewer passes only for an
    // applicant whose highest tier is 2 when the lord's own honor is above 50. Multiplying by 10
    // avoids rounding.
    if (troops * 10 > 3 * t) return 0;
    if (troops * 10 <= t && !(a->GetHighestTier() == 2 && r->GetHonor().GetRaw() > 50 * ONE)) return 0;
    return 100;
}

// 5. revoke_title_interaction.
int32_t RevokeTitleValue(CCharacter* r, const CCharacterInteraction& interaction) {
    if (interaction.GetRecipient() != r) return 0;
    const int64_t honor = r->GetHonor().GetRaw();
    // A lord whose honor does not exceed the cost of declining gives in at once, before titles or
    // traits are weighed.
    if (honor <= NDefines::NDiplomacy::DECLINE_REVOKE_TITLE_HONOR_COST.GetRaw()) return 100;
    // Losing his single title starts from 0 instead of 40. The 10 below is added when paying the
    // cost of ignoring a seppuku demand would take his honor under the threshold.
    int64_t value = r->GetDemesne().GetTitles().GetCount() == 1 ? 0 : 40;
    if (honor - NDefines::NCharacter::IGNORE_SEPPUKU_DEMAND_COST.GetRaw() <
        NDefines::NCharacter::DEMAND_SEPPUKU_THRESHOLD.GetRaw())
        value += 10;
    // Not clamped: 40 + 10 with a trait term of -1 gives 49, but strong traits can push the result
    // below 0 or above 100.
    return static_cast<int32_t>(value + TraitTerm(r, 1, 2));
}

// 7. offer_peace_interaction: R weighs the terms offered by (or to) the other party A.
int32_t OfferPeaceValue(CCharacter* r, const CCharacterInteraction& interaction) {
    const auto* offer = dynamic_cast<const COfferPeaceInteraction*>(&interaction);
    if (!offer) return 0;
    // The rule serves both sides of the offer: whichever of the two is not r becomes the opponent.
    CCharacter* a = interaction.GetActor() == r ? interaction.GetRecipient() : interaction.GetActor();
    if (!IsValidCharacter(a)) return 0;
    const int32_t type = offer->GetPeaceOffer().GetType();
    // d is kept in raw units until the final division, so every whole-point term added to it is
    // multiplied by ONE.
    int64_t d = CCharacterAI::GetWarPressure(r);
    if (!r->GetDemesne().IsNeighbour(a)) d -= 30 * ONE;
    d += static_cast<int64_t>(offer->GetPeaceOffer().GetAcceptanceBias()) * ONE;
    const CWar* war = r->GetWarWith(a);
    if (!war) return 0;
    const CDate today = GetWorldDate();
    // A war younger than the minimum is not ended, whatever the terms or the score.
    if (MonthsBetween(war->GetStartDate().GetRaw(), today.GetRaw()) < NDefines::NAI::MINIMUM_WAR_MONTHS)
        return 0;
    const int64_t h = static_cast<int64_t>(war->GetScoreFor(a)) - war->GetScoreFor(r);
    const bool demand = type == CPeaceOffer::DEMAND_SUBJUGATION || type == CPeaceOffer::DEMAND_CONCEDE_DEFEAT;
    // Without a lead for a, the pressure and bias gathered so far are dropped. Adding h below then
    // leaves d at 0 or less, so such a demand ends at 0.
    if (demand && h <= 0) d = 0;
    // Subjugation is ruled out while the clan of the side that would submit has a valid civil war
    // opponent: r's for a demand, a's for an offer.
    if (type == CPeaceOffer::DEMAND_SUBJUGATION && r->GetClan()->GetCivilWarOpponent()->IsValid()) return 0;
    if (type == CPeaceOffer::OFFER_SUBJUGATION && a->GetClan()->GetCivilWarOpponent()->IsValid()) return 0;
    d += h * ONE;
    const int64_t rStrength = r->GetRealmStrength().GetRaw();
    if (type == CPeaceOffer::DEMAND_SUBJUGATION) {
        // Submission needs a lead of at least 10 for the opponent.
        if (h < 10) {
            d = 0;
        } else {
            // Finds the strongest other holder among r's enemy titles. If three times that
            // strength exceeds r's own, submitting to a gains 15 points. It is lost again below
            // unless a has at least one and a half times r's strength: 1500 against 1000.
            int64_t largest = 0;
            for (const CLandedTitle* enemy : r->GetEnemyTitles()) {
                const CCharacter* holder = enemy->GetHolder();
                if (holder == a || !holder->IsValid()) continue;
                largest = std::max<int64_t>(largest, holder->GetRealmStrength().GetRaw());
            }
            if (rStrength < 3 * largest) d += 15 * ONE;
            if (a->GetRealmStrength().GetRaw() * 2 < 3 * rStrength) d = 0;
        }
    }
    // The province tests only matter for a willing r; a value of 0 or less is left as it is.
    if (d > 0) {
        const int64_t rProvinces = r->GetDemesne().CountProvinces(true);
        const int64_t aProvinces = a->GetDemesne().CountProvinces(true);
        if (type == CPeaceOffer::DEMAND_SUBJUGATION) {
            // The opponent needs at least twice r's provinces, and each province of r costs 5
            // points. At d = 60 points with 6 provinces against 12, 60 - 30 = 30 remain.
            d = aProvinces >= 2 * rProvinces ? d - 5 * ONE * rProvinces : 0;
        } else if (type == CPeaceOffer::OFFER_SUBJUGATION) {
            // Accepting a's submission requires that a has at most 15 provinces and r at least
            // twice as many as a.
            if (!(aProvinces <= 15 && rProvinces >= 2 * aProvinces)) d = 0;
        } else if (type == CPeaceOffer::DEMAND_CONCEDE_DEFEAT) {
            // Caps the gathered value at 40 points, halves it and counts the lead again in full: d
            // = 60 and h = 25 give 20 + 25 = 45.
            d = std::min<int64_t>(d, 40 * ONE) / 2 + h * ONE;
        }
    }
    const CWorldContext* world = GetWorldContext();
    if (world && world->GetLeadingRuler() == a) d -= 50 * ONE;
    return ClampValue(d / ONE);
}

// 8. offer_alliance_interaction: the exchange of hostages.
int32_t ExchangeHostageValue(CCharacter* r, CCharacter* a) {
    if (RelationHoldsHostage(a->GetRelationWith(r)) || a->IsHostileTo(r)) return 0;
    const CWorldContext* world = GetWorldContext();
    if (world && world->GetClaimant() == a) return 0;
    // Two partners who each hold more than 10 percent of the realm do not bind themselves to each
    // other.
    if (a->GetRealmSharePercent() > 10 && r->GetRealmSharePercent() > 10) return 0;
    int64_t value = CAIRecordView::GetThreatValue(r, a) / 10 -
                    CAIRecordView::GetWarTargetValue(r, a->GetDemesne().GetPrimaryTitle()) +
                    CAIRecordView::GetAllyValue(r, a) / 4;
    const int32_t held = CCharacterAI::CountHeldAlliances(r);
    const int32_t n = CountNeighbours(r);
    if (held == 0 && n > 1) value += 10 * n;
    const int32_t personality = GetAIPersonality(r);
    // Personality sets how many alliances r will hold: three for 1, two for 2, otherwise one. The
    // test below also wants at least two more neighbours than alliances held, so a lord with one
    // alliance needs three neighbours and a quota above 1.
    const int32_t quota = personality == 1 ? 3 : personality == 2 ? 2 : 1;
    if (!(held + 1 < n && held < quota)) return 0;
    // The 50 taken off is the bar the sum must clear. An unallied lord with three neighbours
    // starts with 30 and needs more than 20 from the records to get above 0.
    return ClampValue(value - 50);
}

// The higher tier of the partner's primary title and of his liege's.
int32_t RankOf(const CCharacter* partner) {
    int32_t tier = partner->GetDemesne().GetPrimaryTitle()->GetTier();
    const CCharacter* liege = partner->GetLiege();
    if (IsValidCharacter(liege)) tier = std::max(tier, liege->GetDemesne().GetPrimaryTitle()->GetTier());
    return tier;
}

// 9. offer_marrige_interaction.
int32_t MarriageValue(CCharacter* r, const CCharacterInteraction& interaction, CCharacter* a,
                      std::string* tooltip) {
    // A proposal from r's own liege is accepted before any other test, even that of the recipient
    // or the couple.
    if (r->GetLiege() == a) return 100;
    if (interaction.GetRecipient() != r) return 0;
    CCharacter* theirs = interaction.GetFirstCharacter();
    CCharacter* ours = interaction.GetSecondCharacter();
    if (!IsValidCharacter(theirs) || !IsValidCharacter(ours)) return 0;
    // The woman who stands first in the line of holders of r's primary title is not given away.
    // Without previous holders, the present holder counts as the first.
    if (ours->IsFemale()) {
        const CLandedTitle* primary = r->GetDemesne().GetPrimaryTitle();
        const std::vector<CCharacter*>& previous = primary->GetPreviousHolders();
        const CCharacter* first = previous.empty() ? primary->GetHolder() : previous.front();
        if (primary->IsValid() && first == ours) return 0;
    }
    if (theirs->IsFemale() && theirs->GetAge() > 40) {
        AddAIReasonLine(tooltip, "AIREASON_TOO_OLD", theirs);
        return 0;
    }
    // Maps an opinion of -100..100 onto 0..100, so 20 becomes 60.
    int64_t value = (static_cast<int64_t>(r->CalcOpinionOf(a)) + 100) / 2;
    if (theirs->IsFemale()) {
        // Never negative, as women over 40 were refused above. Each of the first three attributes
        // then counts from 5, with negative ones taken as 0. At age 20 with 8, 6 and 5 this adds
        // 20 + 3 + 1 + 0 = 24.
        value += 40 - theirs->GetAge();
        for (int32_t attribute = 0; attribute < 3; ++attribute)
            value += std::max(0, theirs->GetEffectiveAttribute(attribute)) - 5;
    }
    // These terms are added only once r's records are built. The threat counts half as much when r
    // values a's primary title as a war target.
    if (CAIRecordView::IsBuilt(r)) {
        const CLandedTitle* primary = a->GetDemesne().GetPrimaryTitle();
        const int32_t threat = CAIRecordView::GetThreatValue(r, a);
        value += CAIRecordView::GetWarTargetValue(r, primary) > 0 ? threat / 8 : threat / 4;
        value -= CAIRecordView::GetEnemyValue(r, a) / 8;
    }
    const int32_t c = RankOf(theirs);
    const int32_t e = RankOf(ours);
    // The bonus is for marrying upward (15) or level (10). It is then shared over the husband's
    // spouses, the new one included: 15 with two present spouses adds 5.
    const int32_t bonus = e < c ? 15 : e == c ? 10 : 0;
    const CCharacter* male = theirs->IsFemale() ? ours : theirs;
    value += bonus / (male->GetSpouses().GetCount() + 1);
    // Returned without clamping, so a poor match may be negative and a very good one above 100.
    return static_cast<int32_t>(value);
}

// 10. grant_landed_title_interaction.
int32_t GrantTitleValue(CCharacter* r, const CCharacterInteraction& interaction) {
    const CLandedTitle* chosen = interaction.GetChosenTitle();
    if (chosen && chosen->IsValid() && chosen->GetTier() == 3) return 100;
    const auto* grant = dynamic_cast<const CTitleInteraction*>(&interaction);
    if (!grant) return 100;
    for (const CTitle* title : grant->GetTitles()) {
        const auto* landed = dynamic_cast<const CLandedTitle*>(title);
        // Tier 3 titles and titles that are not landed are passed over; the first remaining title
        // settles the answer and later ones are not examined.
        if (!landed || landed->GetTier() == 3) continue;
        // A lord of tier 2 or lower whose provinces already reach the demesne limit refuses, for
        // instance with 5 provinces at a limit of 5.
        if (r->GetHighestTier() <= 2 && r->GetDemesne().GetProvinceCount() >= CDemesne::GetDemesneLimit())
            return 0;
        return 100;
    }
    return 100;
}

// 11. demand_seppuku_interaction.
int32_t SeppukuValue(CCharacter* r, const CCharacterInteraction& interaction, std::string* tooltip) {
    if (interaction.GetRecipient() != r) return 0;
    const int64_t honor = r->GetHonor().GetRaw();
    const int64_t ignore = NDefines::NCharacter::IGNORE_SEPPUKU_DEMAND_COST.GetRaw();
    // When honor does not exceed the cost of ignoring the demand he complies, heir or not, so this
    // test must stay ahead of the one for the heir.
    if (honor <= ignore) return 100;
    const CCharacter* heir = r->GetHeir();
    if (!IsValidCharacter(heir)) {
        AddAIReasonLine(tooltip, "AIREASON_NO_HEIR", r);
        return 0;
    }
    // An heir of age makes compliance easier, 60 against 50. Traits count with their full honor
    // here, not half as when a title is revoked: 60 + 10 with honor 5 and ambition 3 gives 72.
    int64_t value = heir->GetAge() < CCharacter::GetAdultAge() ? 50 : 60;
    if (honor - ignore < NDefines::NCharacter::DEMAND_SEPPUKU_THRESHOLD.GetRaw()) value += 10;
    return static_cast<int32_t>(value + TraitTerm(r, 1, 1));
}

// 12. petition_for_daimyo_title.
int32_t PetitionValue(CCharacter* r, const CCharacterInteraction& interaction, CCharacter* a) {
    if (interaction.GetRecipient() != r) return 0;
    const int64_t vassals = static_cast<int64_t>(r->GetDemesne().GetVassals().size());
    int64_t value;
    // Above tier 3, a petitioner from outside r's own vassals is worth more the fewer vassals r
    // has, 20 points for each below the optimum. At tier 3 or lower it is the reverse: the base
    // rises above 0 only from the sixth vassal, and 7 give 40.
    if (r->GetDemesne().GetPrimaryTitle()->GetTier() > 3) {
        const CCharacter* liege = a->GetLiege();
        value = a->GetLiege() == r ? 0
                                   : (NDefines::NAI::OPTIMAL_VASSALS - vassals) * 20 +
                                         CAIRecordView::GetEnemyValue(r, liege) +
                                         CAIRecordView::GetClanThreatValue(r, liege);
    } else {
        value = 20 * vassals - 100;
    }
    // A lord with fewer than two tier 3 titles gives none up, whatever was summed above.
    if (CountTier3Titles(r) < 2) return 0;
    value += CAIRecordView::GetFriendValue(r, a) +
             20 * static_cast<int64_t>(a->GetDemesne().GetProvinceCount()) -
             CAIRecordView::GetEnemyValue(r, a);
    // Has a floor of 0 but no upper limit, so many provinces or vassals can take it past 100.
    return static_cast<int32_t>(std::max<int64_t>(value, 0));
}

bool RemembersRejecting(const CCharacter* recipient, const CCharacterInteraction& interaction) {
    return IsValidCharacter(recipient) && recipient->HasRejectedAction(interaction);
}

// The decision of a waiting offer of an AI character (the daily walk of offers asks it).
bool DecideOffer(CCharacter* recipient, CCharacterInteraction& interaction) {
    bool accepted = false;
    // The non-null flag is what makes a maybe get its draw and become a firm answer; no tooltip is
    // passed, so no reason text is built.
    GetAIInteractionAcceptance(recipient, interaction, &accepted, nullptr);
    return accepted;
}

// The mask keeps the low 15 bits, giving 0..32767, never a negative number.
int32_t DrawAnswer() { return static_cast<int32_t>(CAgent::DrawRandom() & 0x7FFF); }

}  // namespace

bool RelationHoldsHostage(const CDiplomaticRelation* relation) {
    // The null and IsReal tests come first, so hostages are read only from a real relation; one
    // valid hostage on either side is enough.
    return relation && relation->IsReal() &&
           (relation->GetHostage(relation->GetFirst())->IsValid() ||
            relation->GetHostage(relation->GetSecond())->IsValid());
}

int32_t MonthsBetween(int32_t fromRaw, int32_t toRaw) {
    const CDate from(fromRaw);
    const CDate to(toRaw);
    int32_t months = (to.GetYear() - from.GetYear()) * 12 + to.GetMonth() - from.GetMonth();
    // A month that is not complete does not count: from the 20th of March to the 10th of May the
    // difference is 2, reduced to 1. Two days of one month in reverse order give -1.
    if (to.GetDay() < from.GetDay()) --months;
    return months;
}

void AddAIReasonLine(std::string* tooltip, const std::string& key, const CCharacter* character) {
    if (!tooltip) return;
    CTextScopeContext context;
    context.SetCharacterScope(character);
    const std::string line = context.Substitute(ResolveTextKey(key, GetLocalizationContext()));
    if (!tooltip->empty()) *tooltip += "\n";
    *tooltip += line;
}

int32_t GetFormClanAcceptance(CCharacter* answering, CCharacter* actor, bool sameClanTest) {
    // The rule dereferences both characters at once, so callers that bypass GetAIAcceptanceValue
    // get the same validity checks here.
    if (!IsValidCharacter(answering) || !IsValidCharacter(actor)) return 0;
    return FormClanValue(answering, actor, sameClanTest);
}

int32_t GetAIAcceptanceValue(CCharacter* answering, const CCharacterInteraction& interaction,
                             std::string* tooltip) {
    if (!IsValidCharacter(answering)) return 0;
    CCharacter* actor = interaction.GetActor();
    // The rules below use the actor without testing him again, so this check must come before the
    // switch.
    if (!IsValidCharacter(actor) || !IsValidCharacter(interaction.GetRecipient())) return 0;
    switch (interaction.GetType()) {
        case TOKEN_IMPRISON_CHARACTER_INTERACTION:
        case TOKEN_RELEASE_FROM_PRISON_INTERACTION:
        case TOKEN_EXECUTE_IMPRISONED_INTERACTION:
        case TOKEN_EXILE_IMPRISONED_INTERACTION:
        case TOKEN_RETIRE_TO_MONASTERY_INTERACTION:
        case TOKEN_DEMAND_RELIGIOUS_CONVERSION_INTERACTION:
        case TOKEN_TRANSFER_VASSAL_INTERACTION:
        case TOKEN_CLAIM_TITLE_INTERACTION:
        case TOKEN_AWARD_HONORARY_TITLE_INTERACTION:
        case TOKEN_SEND_ASSASSIN_INTERACTION:
        case TOKEN_DECLARE_WAR_INTERACTION:
        case TOKEN_SEND_GIFT_INTERACTION:
        case TOKEN_CANCEL_ALLIANCE_INTERACTION:
        case TOKEN_OFFER_VASSALIZATION_INTERACTION:
        case TOKEN_BREAK_BETROTHAL_INTERACTION:
        case TOKEN_RANSOM_CHARACTER_INTERACTION:
        case TOKEN_EDUCATE_CHARACTER_INTERACTION:
        case TOKEN_ABANDON_AMBITION_INTERACTION:
        case TOKEN_APPOINT_TO_OFFICE_INTERACTION:
            // These kinds have no rule of their own and get the full value; a kind that appears
            // nowhere in the switch gets 0.
            return 100;
        case TOKEN_FORM_CLAN:
            return FormClanValue(answering, actor);
        case TOKEN_JOIN_CLAN:
            return JoinClanValue(answering, interaction, actor);
        case TOKEN_REVOKE_TITLE_INTERACTION:
            return RevokeTitleValue(answering, interaction);
        case TOKEN_OFFER_PEACE_INTERACTION:
            return OfferPeaceValue(answering, interaction);
        case TOKEN_OFFER_ALLIANCE_INTERACTION:
            return ExchangeHostageValue(answering, actor);
        case TOKEN_OFFER_MARRIGE_INTERACTION:
            return MarriageValue(answering, interaction, actor, tooltip);
        case TOKEN_GRANT_LANDED_TITLE_INTERACTION:
            return GrantTitleValue(answering, interaction);
        case TOKEN_DEMAND_SEPPUKU_INTERACTION:
            return SeppukuValue(answering, interaction, tooltip);
        case TOKEN_PETITION_FOR_DAIMYO_TITLE:
            return PetitionValue(answering, interaction, actor);
        default:
            return 0;
    }
}

int32_t GetAIInteractionAcceptance(CCharacter* answering, const CCharacterInteraction& interaction,
                                   bool* accepted, std::string* tooltip) {
    if (accepted) *accepted = false;
    if (!IsValidCharacter(answering)) return AI_ANSWER_NO;
    CCharacter* recipient = interaction.GetRecipient();
    // Applies when the AI asks about its own proposal: answering is then the actor, not the
    // recipient. The value is not computed in that case.
    if (interaction.GetActor() == answering && IsAIPlayed(answering) && IsValidCharacter(recipient) &&
        !IsAIPlayed(recipient) && RemembersRejecting(recipient, interaction))
        return AI_ANSWER_NO;
    const int32_t value = GetAIAcceptanceValue(answering, interaction, tooltip);
    // Runs after the rule, because only then is it known whether there is text to put under the
    // name.
    if (tooltip && !tooltip->empty()) *tooltip = "\xA7Y" + answering->GetFullName() + ":\xA7!\n" + *tooltip;
    // Both ends of the maybe range are inclusive: a value equal to either threshold is a maybe,
    // and yes needs one strictly above the upper.
    if (value >= NDefines::NAI::INTERACTION_THRESHOLD_FOR_NO) {
        if (value > NDefines::NAI::INTERACTION_THRESHOLD_FOR_YES) {
            if (accepted) *accepted = true;
            return AI_ANSWER_YES;
        }
        // A remembered rejection turns a maybe into a no, without a draw. It does not affect a
        // value above the yes threshold, which has already returned.
        if (!RemembersRejecting(recipient, interaction)) {
            // A value of 30 accepts on draws 0..29, so the value works as a percentage.
            if (accepted) *accepted = static_cast<int32_t>(CAgent::DrawRandom() % 100) < value;
            return AI_ANSWER_MAYBE;
        }
    }
    return AI_ANSWER_NO;
}

void InstallAIAcceptanceHooks() {
    // DecideOffer and DrawAnswer are local to this source file, so these pointers are how the
    // character code reaches them.
    CCharacter::SetAIAnswerHooks(&DecideOffer, &DrawAnswer);
    CAiWantCivilWarTrigger::SetDesireFunction(&CCharacterAI::GetCivilWarDesire);
}
