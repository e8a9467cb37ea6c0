// The evaluation passes of a character's AI record: conquest values, wanted titles, enemies and rivals,
// allies and friends, threats, war targets. They run on the daily update's worker threads: each reads the
// world and writes nothing but the record being rebuilt, and none draws a random number.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "brennagardlib/core/fixedpoint.h"
#include "source/characters/airebuildtables.h"
#include "source/characters/character.h"
#include "source/characters/characteraidata.h"
#include "source/characters/charactermanager.h"
#include "source/characters/objective.h"
#include "source/characters/objectivetype.h"
#include "source/conditions/trigger.h"
#include "source/map/province.h"
#include "source/military/diplomaticrelation.h"
#include "source/titles/dynasty.h"
#include "source/titles/dynastydatabase.h"
#include "source/titles/landedtitle.h"
#include "source/titles/titledatabase.h"
#include "source/titles/titlerelations.h"
#include "source/world/worldcontext.h"
#include "source/world/worldlists.h"
#include "source/world/worldplayers.h"

namespace {

// Whole-unit values in thousandths.
constexpr int64_t ONE = 1000;
// The objective kind whose progress adds to the troops against its target.
constexpr int32_t CONQUEST_OBJECTIVE_KIND = 12;

// a / b as thousandths; -1 for a zero divisor.
int64_t Ratio(int64_t a, int64_t b) { return b == 0 ? -1 : a * ONE / b; }

// Holds a 64-bit score to the int32 range instead of letting the cast wrap: 3,000,000,000 becomes
// 2,147,483,647.
int32_t Clamp32(int64_t value) {
    return static_cast<int32_t>(std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, value)));
}

// A character counts as independent when he is his own liege, so the test is one of identity and
// not of a missing liege.
bool IsIndependent(const CCharacter* c) { return c->GetLiege() == c; }

// Walks a null-terminated array of characters.
template <typename Visit>
void ForEachIn(CCharacter* const* array, Visit visit) {
    // A null array is taken as an empty one, so callers pass the demesne's arrays on without a
    // test of their own.
    if (!array) return;
    for (CCharacter* const* entry = array; *entry; ++entry) visit(*entry);
}

}  // namespace

// Rebuilds the record pass by pass, and the order matters. EvaluateEnemies walks the titles that
// CollectWantedTitles entered, and EvaluateWarTargets rates clans by the enemy, ally and threat
// values of the passes before it. Normalising waits until all have run, so these passes work with
// the values as they were added. Both pointers may be null: the passes then walk the world's own
// lists.
void CCharacterAIData::Evaluate(CDate today, const std::vector<CCharacter*>* rulers,
                                const CAIRebuildTables* tables) {
    const CWorldPlayers* players = GetWorldPlayers();
    // With no player list, everyone is treated as run by the AI. A human's character skips the
    // goals of his ambition but still gets the evaluation passes below.
    if (!players || players->IsAIControlled(m_character)) {
        if (m_static) return;
        if (const CObjective* ambition = m_character->GetAmbition()) {
            if (ambition->IsValid())
                ambition->GetType().GetSuccess().CollectAIGoals(*this, ambition->GetTargetScope(), false,
                                                                GOAL_WEIGHT);
        }
    }
    // Tested again because the block above is passed over for human players, whose static records
    // must be left alone too.
    if (m_static) return;
    EvaluateConquest(tables);
    CollectWantedTitles(tables);
    EvaluateEnemies();
    EvaluateAllies(rulers);
    EvaluateThreats();
    EvaluateWarTargets(today);
    m_wantedTitles.Normalise(LIST_CEILING);
    for (CAICharacterList* list : {&m_allies, &m_friends, &m_rivals, &m_enemies, &m_threats, &m_clanThreats})
        list->Normalise(LIST_CEILING);
    m_warTargets.Normalise(LIST_CEILING);
}

// Scores the land of other clans' characters in thousandths and enters it in whole units. A realm
// neighbour's leader brings 10 units to each of his provinces; a bordering clan holder brings the
// province's tax income and fort level. An owner who is both, with a tax of 2.4 and a fort of
// level 3, gives 10000 + 2400 + 3000 = 15400, entered as 15. Both branches must keep the same
// rules and weights.
void CCharacterAIData::EvaluateConquest(const CAIRebuildTables* tables) {
    const CDemesne& demesne = m_character->GetDemesne();
    const CLandedTitle* clan = m_character->GetClan();
    if (tables) {
        // Only the provinces of the realm neighbours' leaders and the bordering clan holders score: their
        // owners are gathered, each once, and their land looked up in the tables.
        thread_local std::vector<const CCharacter*> owners;
        // The buffer outlives the call, one for each thread, so the owners of the character
        // evaluated before must be cleared out.
        owners.clear();
        auto gather = [](CCharacter* owner) { owners.push_back(owner); };
        ForEachIn(demesne.GetRealmNeighbourLeaders(), gather);
        ForEachIn(demesne.GetBorderingClanHolders(), gather);
        // Sorting by address serves to bring equal pointers together for unique. An owner found in
        // both arrays would otherwise have his land scored twice.
        std::sort(owners.begin(), owners.end());
        owners.erase(std::unique(owners.begin(), owners.end()), owners.end());
        for (const CCharacter* owner : owners) {
            if (!IsValidCharacter(owner) || owner->GetClan() == clan || owner == m_character) continue;
            const int64_t leader = demesne.IsRealmNeighbourLeader(owner) ? 10 * ONE : 0;
            const bool bordering = demesne.IsBorderingClanHolder(owner);
            tables->ForEachOwnedLand(owner, [&](const CAIRebuildTables::SOwnedLand& land) {
                int64_t score = leader;
                // Tax is already raw thousandths while the fort level is a plain count, hence the
                // factor on the second alone.
                if (bordering) score += land.m_taxRaw + static_cast<int64_t>(land.m_fortLevel) * ONE;
                if (score > 0)
                    AddConquerValue(land.m_province, CFixedPoint::FromRaw(Clamp32(score)).ToIntRounded());
            });
        }
        return;
    }
    const CWorldLists* lists = GetWorldLists();
    if (!lists) return;
    // The walk starts at slot 1, as the one that fills the tables does.
    for (int32_t id = 1; id < lists->GetProvinceSlotCount(); ++id) {
        const CProvince* province = lists->GetProvinceSlot(id);
        if (!province || !province->IsLand()) continue;
        const CCharacter* owner = province->GetOwner();
        if (!IsValidCharacter(owner) || owner->GetClan() == clan) continue;
        int64_t score = 0;
        if (demesne.IsRealmNeighbourLeader(owner)) score += 10 * ONE;
        if (demesne.IsBorderingClanHolder(owner)) {
            // The world keeps no religions of clans and provinces: the shared-faith term adds nothing.
            score += province->GetTaxIncome().GetRaw();
            score += static_cast<int64_t>(province->GetFortLevel()) * ONE;
        }
        // The character's own land is dropped here, which the table branch does when it tests the
        // owner.
        if (score > 0 && owner != m_character)
            AddConquerValue(province->GetId(), CFixedPoint::FromRaw(Clamp32(score)).ToIntRounded());
    }
}

// Enters the de jure vassal titles of the holder's titles that are held neither by this character
// nor by a vassal of his. It goes one step down: the de jure vassals of those titles are not
// followed.
void CCharacterAIData::AddDeJureWishes(const CCharacter* holder, int32_t amount) {
    for (CLandedTitle* title : holder->GetDemesne().GetTitles()) {
        if (!title) continue;
        for (CLandedTitle* vassal : title->GetDeJureVassals()) {
            const CCharacter* owner = vassal->GetHolder();
            if (owner != m_character && !owner->IsVassalOf(m_character)) AddWantedTitle(vassal, amount);
        }
    }
}

// Enters the titles he may want at three weights: 300 where he is a candidate but not the first,
// 200 for de jure vassals of his own titles and 50 for those of his realm vassals' titles. The
// tables already list each title once for every candidate behind the first, so their branch needs
// no further test.
void CCharacterAIData::CollectWantedTitles(const CAIRebuildTables* tables) {
    if (tables) {
        tables->ForEachTitleAsCandidate(m_character,
                                        [this](CLandedTitle* title) { AddWantedTitle(title, 300); });
    } else {
        for (CLandedTitle* title : GetTitleDatabase()->GetLandedTitles()) {
            if (!title || !title->IsValid()) continue;
            const std::vector<CCharacter*>& candidates = title->GetCandidates();
            // Whoever stands first is left out, and the test for an empty list also keeps begin()
            // + 1 below within bounds.
            if (candidates.empty() || candidates.front() == m_character) continue;
            if (std::find(candidates.begin() + 1, candidates.end(), m_character) != candidates.end())
                AddWantedTitle(title, 300);
        }
    }
    AddDeJureWishes(m_character, 200);
    for (const CCharacter* vassal : m_character->GetDemesne().GetRealmVassals()) {
        if (vassal) AddDeJureWishes(vassal, 50);
    }
}

// Someone of the character's own clan goes to the rivals whatever list is passed; otherClan takes
// the rest.
void CCharacterAIData::AddByClan(CCharacter* other, int32_t amount, CAICharacterList& otherClan) {
    // An ambition or a plot may still aim at a character who has died: he is weighed in no list, since
    // his clan link (which a save does not keep for the dead) would choose which.
    if (!IsValidCharacter(other) || !other->IsLiving()) return;
    if (other->GetClan() == m_character->GetClan()) {
        m_rivals.Add(other, amount);
    } else {
        otherClan.Add(other, amount);
    }
}

// Turns wishes, plots and dislikes into rivals within the clan and enemies outside it. Must run
// after CollectWantedTitles, since the value of each wanted title is charged to its holder.
void CCharacterAIData::EvaluateEnemies() {
    const bool independent = IsIndependent(m_character);
    const CLandedTitle* clan = m_character->GetClan();
    // The wanted titles are not changed below: the list can be walked as it stands.
    for (const auto& wanted : m_wantedTitles.GetEntries()) {
        CCharacter* holder = wanted.m_key->GetHolder();
        if (!IsValidCharacter(holder)) continue;
        // Settled from the title's actual holder, before he may be replaced by his clan leader on
        // the next line.
        const bool sameClan = holder->GetClan() == clan;
        // A character with a liege holds the wish against the leader of the holder's clan and not
        // the holder himself. The leader is another character, so he is checked for validity anew.
        if (!independent) holder = holder->GetClanLeader();
        if (!IsValidCharacter(holder)) continue;
        (sameClan ? m_rivals : m_enemies).Add(holder, wanted.m_value);
    }
    if (const CObjective* ambition = m_character->GetAmbition())
        AddByClan(ambition->GetTargetCharacter(), 400, m_enemies);
    for (const CObjective* plot : m_character->GetBackedPlots()) {
        if (plot) AddByClan(plot->GetTargetCharacter(), 200, m_enemies);
    }
    ForEachIn(m_character->GetDemesne().GetNeighbours(), [&](CCharacter* other) {
        if (other->GetClan() != clan || !IsValidCharacter(other)) return;
        const int32_t opinion = m_character->CalcOpinionOf(other);
        // Any dislike starts above 100: an opinion of -30 gives 130. An opinion of zero or more
        // enters nothing.
        if (opinion < 0) m_rivals.Add(other, 100 - opinion);
    });
    // Bordering clans are weighed by independent characters alone; others stop with the entries
    // made so far.
    if (!independent) return;
    ForEachIn(m_character->GetDemesne().GetBorderingClanHolders(), [&](CCharacter* other) {
        if (!IsValidCharacter(other)) return;
        const int32_t opinion = m_character->CalcOpinionOf(other);
        if (opinion < 0) m_enemies.Add(other, 100 - opinion);
    });
}

bool IsIndependentRuler(const CCharacter* other) {
    return other->GetDemesne().HasTitles() && !other->IsRebel() && IsValidCharacter(other) &&
           IsIndependent(other);
}

// Filters the living once so that many rebuilds can share the result. It uses the same test and
// keeps the same order as the walk in EvaluateAllies, so that a record comes out alike with or
// without the list.
std::vector<CCharacter*> ListIndependentRulers(const std::vector<CCharacter*>& living) {
    std::vector<CCharacter*> rulers;
    for (CCharacter* other : living) {
        if (IsIndependentRuler(other)) rulers.push_back(other);
    }
    return rulers;
}

// Gathers friends and allies from vassals, backers and plot targets, then, for an independent
// character, from the other independent rulers. Those rulers go to the allies whatever their clan,
// unlike the backers and plot targets, who are sorted by clan.
void CCharacterAIData::EvaluateAllies(const std::vector<CCharacter*>* rulers) {
    const CLandedTitle* clan = m_character->GetClan();
    // As in AddByClan, the dead are not weighed.
    auto byClan = [&](CCharacter* other, int32_t amount) {
        if (!IsValidCharacter(other) || !other->IsLiving()) return;
        (other->GetClan() == clan ? m_friends : m_allies).Add(other, amount);
    };
    for (CCharacter* vassal : m_character->GetDemesne().GetVassals()) {
        if (!IsValidCharacter(vassal)) continue;
        const int32_t opinion = m_character->CalcOpinionOf(vassal);
        // Liked vassals are friends without a test of clan, at the bare opinion; the rulers below
        // get 100 on top.
        if (opinion > 0) m_friends.Add(vassal, opinion);
    }
    if (const CObjective* ambition = m_character->GetAmbition()) {
        for (CCharacter* backer : ambition->GetBackers()) byClan(backer, 200);
    }
    for (const CObjective* plot : m_character->GetBackedPlots()) {
        if (plot) byClan(plot->GetTargetCharacter(), 200);
    }
    if (!IsIndependent(m_character)) return;
    // Every ruler he likes, gathered first and entered in one go (a ruler comes once in the list).
    std::vector<CAICharacterList::SEntry> liked;
    if (rulers) liked.reserve(rulers->size());
    auto weigh = [this, &liked](CCharacter* other) {
        if (other == m_character) return;
        const int32_t opinion = m_character->CalcOpinionOf(other);
        // An opinion of 25 enters as 125, while one of zero or less keeps the ruler out.
        if (opinion > 0) liked.push_back({other, opinion + 100});
    };
    // The rulers: the living who hold a landed title, in the order of the living.
    if (rulers) {
        for (CCharacter* other : *rulers) weigh(other);
    } else {
        const CWorldLists* lists = GetWorldLists();
        const CCharacterManager* manager = lists ? lists->GetCharacterManager() : nullptr;
        if (!manager) return;
        for (CCharacter* other : manager->GetLivingCharacters()) {
            if (IsIndependentRuler(other)) weigh(other);
        }
    }
    m_allies.AddDistinct(liked);
}

// Weighs vassals as threats within the clan and, for an independent character, bordering clan
// holders as threats from outside.
void CCharacterAIData::EvaluateThreats() {
    CLandedTitle* clan = m_character->GetClan();
    const bool holdsClan = clan->IsValid() && clan->GetHolder() == m_character;
    // A realm's troops are the sum over all its lords' land and armies, and stay the same all through the
    // rebuild (which writes only the record): each character's are counted once here, the clan leader's
    // not again for every vassal.
    std::vector<std::pair<const CCharacter*, int64_t>> counted;
    const auto realmTroops = [&counted](const CCharacter* character) {
        for (const auto& [who, troops] : counted) {
            if (who == character) return troops;
        }
        const int64_t troops = character->CalcRealmTroops().GetRaw();
        counted.emplace_back(character, troops);
        return troops;
    };
    for (CCharacter* vassal : m_character->GetDemesne().GetVassals()) {
        if (!IsValidCharacter(vassal)) continue;
        // Succession matters only to the holder of the clan title. The two tests are separate, so
        // a vassal who is a nominee and himself nominates someone else meets both.
        if (holdsClan) {
            if (clan->IsNominee(vassal)) m_clanThreats.Add(vassal, 100);
            if (clan->GetNomineeOf(vassal) != m_character) m_clanThreats.Add(vassal, 50);
        }
        const CCharacter* leader = vassal->GetClanLeader();
        // The vassal's troops as a percentage of his clan leader's: 2000 against 8000 gives a
        // ratio of 250 and an entry of 25. Where the leader is invalid or has no troops, Ratio
        // gives -1, which the division by 10 turns into 0.
        const int64_t leaderTroops = IsValidCharacter(leader) ? realmTroops(leader) : 0;
        const int64_t share = Ratio(realmTroops(vassal), leaderTroops);
        m_clanThreats.Add(vassal, Clamp32(share / 10));
    }
    if (!IsIndependent(m_character)) return;
    const int64_t ownTroops = realmTroops(m_character);
    ForEachIn(m_character->GetDemesne().GetBorderingClanHolders(), [&](CCharacter* other) {
        if (!IsValidCharacter(other) || other->IsRebel()) return;
        const CDiplomaticRelation* relation = m_character->GetRelationWith(other);
        // A truce, or a valid hostage recorded for the other's clan, keeps him out of the threats
        // altogether.
        if (relation->HasTruce() || IsValidCharacter(relation->GetHostage(other->GetClan()))) return;
        const int64_t r = Ratio(realmTroops(other), ownTroops);
        // Equal troops give r = 1000 and so t = 210; half as many give r = 500 and t = 110.
        const int64_t t = ((r + 50) * 200000 / 1000) / 1000;
        const int64_t honor = other->GetHonor().GetRaw();
        // Honor is raw thousandths: 50 or more leaves p at 0, 30 gives -20, and 10 gives -40 and a
        // further -100.
        int64_t p = honor < 50 * ONE ? honor / 1000 - 50 : 0;
        if (honor < 20 * ONE) p -= 100;
        // The opinion is the other's of this character, the reverse of the passes above. With
        // equal troops, honor 60 and an opinion of -40, the threat is 210 + 0 + 40 = 250.
        m_threats.Add(other, Clamp32(t + p - other->CalcOpinionOf(m_character)));
    });
}

// Rates each dynasty's valid emperor clan title for a clan leader. A rating above zero enters the
// title; any other takes it off if it stands in the list.
void CCharacterAIData::EvaluateWarTargets(CDate today) {
    if (!m_character->IsClanLeader()) return;
    const CDynastyDatabase* dynasties = GetDynastyDatabase();
    for (int32_t i = 0; i < dynasties->GetCount(); ++i) {
        const CDynasty* dynasty = dynasties->GetDynasty(i);
        CLandedTitle* title = dynasty ? dynasty->GetEmperorClanTitle() : nullptr;
        if (!title || !title->IsValid()) continue;
        const CCharacter* holder = title->GetHolder();
        if (!IsValidCharacter(holder) || holder->IsRebel()) continue;
        const int32_t value = RateWarTarget(title, today);
        if (value > 0) {
            m_warTargets.Add(title, value);
        } else if (IsWarTarget(title)) {
            RemoveWarTarget(title);
        }
    }
}

// Takes the ratio of forces in thousandths and gives a score in thousandths. The steps must stay
// in falling order, as the first one exceeded wins: 3500 gives 120000, the peak, while 6500 gives
// 10000. The bounds themselves fall to the next step, so exactly 1000 gives -5000.
int32_t CCharacterAIData::WarTargetBaseScore(int32_t ratio) {
    static constexpr struct {
        int32_t above;
        int32_t score;
    } STEPS[] = {{6000, 10000}, {5000, 30000}, {4000, 70000}, {3000, 120000}, {2000, 70000},
                 {1500, 25000}, {1250, 10000}, {1000, 5000},  {750, -5000},   {400, -10000}};
    for (const auto& step : STEPS) {
        if (ratio > step.above) return step.score;
    }
    return -15000;
}

// Gives a number from 0 to 32767 that depends on nothing but the date, the character and the
// title. It keeps no state, so worker threads can call it in any order, and a rebuild on the same
// day repeats the same result.
int32_t CCharacterAIData::WarTargetChance(CDate today, uint32_t character, int32_t title) {
    // A mix of the three (splitmix64's finaliser): the same on every machine and thread count.
    uint64_t x = static_cast<uint64_t>(static_cast<uint32_t>(today.GetRaw()));
    // The date takes the upper 32 bits and the character the lower, so the two cannot overlap
    // before mixing.
    x = (x << 32) ^ character;
    x ^= static_cast<uint64_t>(static_cast<uint32_t>(title)) * 0x9E3779B97F4A7C15ull;
    x ^= x >> 30;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 27;
    x *= 0x94D049BB133111EBull;
    x ^= x >> 31;
    return static_cast<int32_t>(x & 0x7FFF);
}

// Rates a clan title as a war target, adding up in thousandths and returning whole units. Forces
// set the base score; enmity, friendship, borders and size shift it; a positive total is then
// spread by WarTargetChance. Returns 0 when the holder is invalid or the relation or the map rules
// a war out, which EvaluateWarTargets treats like a negative rating.
int32_t CCharacterAIData::RateWarTarget(const CLandedTitle* title, CDate today) const {
    const CCharacter* self = m_character;
    const CCharacter* target = title->GetHolder();
    if (!IsValidCharacter(target)) return 0;
    const CDiplomaticRelation* relation = self->GetRelationWith(target);
    if (relation->HasTruce() || relation->IsAlliance() || !self->GetDemesne().IsBorderingClanHolder(target) ||
        IsValidCharacter(relation->GetHostage(self->GetPrimaryOrEmployerTitle())))
        return 0;

    int64_t e = GetEnemyValue(target);
    const int64_t a = GetAllyValue(target);
    const int64_t th = GetThreatValue(target);
    const std::vector<CLandedTitle*>& targetEnemies = target->GetClan()->GetRelationTable()->GetEnemies();
    const int64_t targetTroops = target->CalcRealmTroops().GetRaw();
    const int64_t targetStrength = target->GetRealmStrength().GetRaw();
    // For a target with enemies, the threat he poses shifts the enmity by how far his strength
    // lags his troops. With th = 50, a q of 600 adds 20 and a q of 1500 takes away 25.
    if (!targetEnemies.empty()) {
        const int64_t q = Ratio(targetStrength, targetTroops);
        e += static_cast<int64_t>(
            std::llround(static_cast<double>(th) * (1.0 - static_cast<double>(q) / 1000.0)));
    }

    // One unit is added on both sides, here and to the target's figures below, so that a realm
    // with no forces does not give Ratio a zero divisor.
    int64_t ownTroops = self->CalcRealmTroops().GetRaw() + ONE;
    int64_t ownStrength = self->GetRealmStrength().GetRaw() + ONE;
    if (const CObjective* ambition = self->GetAmbition()) {
        if (ambition->GetTargetCharacter() == target &&
            ambition->GetType().GetKind() == CONQUEST_OBJECTIVE_KIND)
            ownTroops += ambition->GetProgress().GetRaw();
    }
    const int64_t theirTroops = targetTroops + ONE;
    const int64_t theirStrength = targetStrength + ONE;

    // The share of an ally of circumstance's forces that counts on this side: e / 400.
    const int64_t share = e * ONE * ONE / 400000;
    // With e = 100 the share is 250, so a quarter of such a clan's troops and strength counts:
    // 8000 adds 2000. This character may be among the target's enemies himself and is passed over,
    // since his forces are already in the sums.
    for (const CLandedTitle* enemyClan : targetEnemies) {
        const CCharacter* other = enemyClan ? enemyClan->GetHolder() : nullptr;
        if (!IsValidCharacter(other) || other == self || other->IsHostileTo(self) ||
            other->GetDemesne().IsBorderingClanHolder(target))
            continue;
        ownTroops += other->CalcRealmTroops().GetRaw() * share / ONE;
        ownStrength += other->GetRealmStrength().GetRaw() * share / ONE;
    }
    const int64_t ratio = (Ratio(ownTroops, theirTroops) + Ratio(ownStrength, theirStrength)) / 2;

    int64_t score = WarTargetBaseScore(Clamp32(ratio));
    // Clear superiority adds 0.7 of the enmity, so e = 100 gives 70000; the 0.0005 makes floor
    // round to the nearest thousandth. Between 750 and 1100 a positive e counts by a quarter,
    // scaled by the ratio: 1000 and 100 give 25000.
    if (ratio > 1100) {
        const float scaled = (0.7f * static_cast<float>(e) + 0.0005f) * 1000.0f;
        score += static_cast<int64_t>(std::floor(scaled));
    } else if (ratio > 750 && e > 0) {
        score += ratio * e * ONE / ONE * 250 / ONE;
    }
    // Friendship starts to cost from nothing just above 100: a = 150 gives 200000 - 300000 =
    // -100000.
    if (a > 100) score += 200 * ONE - 2 * ONE * a;

    auto bordering = [&](const CCharacter* holder) {
        // Each province that borders this character's clan adds 3 units, counted over the target's
        // own land and that of his realm vassals.
        for (const CProvince* province : holder->GetDemesne().GetProvinces()) {
            if (province && province->BordersClanOf(self)) score += 3 * ONE;
        }
    };
    bordering(target);
    for (const CCharacter* vassal : target->GetDemesne().GetRealmVassals()) {
        if (vassal) bordering(vassal);
    }
    const CWorldContext* world = GetWorldContext();
    if (world && world->GetClaimant() == target) score += 40 * ONE;

    const int64_t theirProvinces = target->GetDemesne().CountProvinces(true);
    const int64_t wars = static_cast<int64_t>(targetEnemies.size());
    // Size counts while the target has fewer enemy clans than provinces; otherwise each enemy clan
    // takes off 10 units.
    if (wars < theirProvinces) {
        const int64_t total = world ? world->GetLandProvinceCount() : 0;
        // A whole percentage of the world's land, 0 when no total is known: 30 provinces of 200
        // give 15.
        const int64_t share = total > 0 ? theirProvinces * 100 / total : 0;
        const int64_t ownProvinces = self->GetDemesne().CountProvinces(true);
        // With that 15, a character with 40 provinces gains 15 units, and one with 20 gains 20 *
        // 400 / 30 = 266.
        if (share > 10) {
            score +=
                theirProvinces < ownProvinces ? share * ONE : (ownProvinces * 400 / theirProvinces) * ONE;
            // The world keeps no shogun: the term for or against him adds nothing.
        } else if (ownProvinces < theirProvinces) {
            // Reached with a share of 10 or less, so the whole-number division adds 2 units at
            // most.
            score += (share / 5) * ONE;
        }
    } else {
        score -= wars * 10 * ONE;
    }
    if (a <= 0) {
        if (e > 0) score += 5 * ONE;
    } else if (e < 0) {
        score -= 20 * ONE;
    }
    if (score > 0) {
        // A score of 90000 becomes a draw from 0 to 89 units plus a third of the score, so 30 to
        // 119 units. The lower bound of 1 keeps the remainder defined for scores below one unit.
        const int64_t r = WarTargetChance(today, self->GetId().GetId(), title->GetIndex());
        score = (r % std::max<int64_t>(1, score / ONE)) * ONE + score * ONE / (3 * ONE);
    }
    // Division drops the fraction, so a score that ends below one unit returns 0 and does not make
    // the title a target.
    return Clamp32(score / ONE);
}
