// Courts kept populated and balanced: FillCourt, the surplus courtier sent away, the landless placed when
// a new game starts, and the months a treasury covers.
#include "source/characters/courtplacement.h"

#include <ostream>
#include <string>
#include <vector>

#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/core/random.h"
#include "source/characters/character.h"
#include "source/characters/charactermanager.h"
#include "source/characters/demesne.h"
#include "source/map/province.h"
#include "source/titles/dynasty.h"
#include "source/titles/dynastydatabase.h"
#include "source/titles/landedtitle.h"
#include "source/titles/titledatabase.h"
#include "source/world/worldlists.h"

namespace {

// Creates courtiers where a court lacks men or women, moves one surplus courtier to a smaller
// court, finds a patron for a landless character in a new game, and estimates how long a treasury
// lasts. The patron search tries kin first and falls back on a score over the living characters.
// Courtiers are created and moved through the world character manager. FillCourt takes its land
// and names from game draws, so the order of those draws decides what each newcomer gets.
const char* const SOURCE = "courtplacement";
// The call site of the court's draws in the draw log.
constexpr int32_t DRAW_SITE = 52;
// The women a full court holds.
constexpr int32_t COURT_WOMEN = 2;
// The most months of reserve an estimate answers.
constexpr int32_t MAX_RESERVE_MONTHS = 120;

int32_t Draw() { return GetGameRandom(DRAW_SITE, 0); }

// Draw mod count, the draw taken as an unsigned number (count > 0).
size_t PickIndex(size_t count) { return static_cast<uint32_t>(Draw()) % count; }

// A grown man for the offices: older than the age of majority less three.
bool IsGrownMan(const CCharacter* character) {
    // The comparison is strict: with an adult age of 16 the bound is 13, so 14 is the first age
    // that counts.
    return !character->IsFemale() && character->GetAge() > CCharacter::GetAdultAge() - 3;
}

// The provinces of his held titles above 0, in held-title order.
std::vector<int32_t> HeldProvinceIds(const CCharacter* ruler) {
    std::vector<int32_t> ids;
    for (const CLandedTitle* title : ruler->GetDemesne().GetTitles()) {
        if (title->GetProvince() > 0) ids.push_back(title->GetProvince());
    }
    return ids;
}

// A living, playable patron other than the character, else null.
CCharacter* AsPatron(CCharacter* candidate, const CCharacter* character) {
    if (!candidate || candidate == character || !IsLivingCharacter(candidate) || !candidate->IsPlayable())
        return nullptr;
    return candidate;
}

// The order of the list is the order of preference, since the first fitting candidate ends the
// search.
CCharacter* FirstPatronOf(const std::vector<CCharacter*>& candidates, const CCharacter* character) {
    for (CCharacter* candidate : candidates) {
        if (CCharacter* patron = AsPatron(candidate, character)) return patron;
    }
    return nullptr;
}

// The playable character of the living vector with the best score for the reference: a spread by the ids,
// the reference's house, the candidate's highest tier.
CCharacter* PatronByScore(const CCharacter* reference) {
    const CCharacterManager* manager = GetWorldCharacterManager();
    if (!manager) return nullptr;
    const CDynasty* house = reference->GetDynasty();
    CCharacter* best = nullptr;
    // With a strict comparison from 0, a candidate scoring 0 is never chosen, and on equal scores
    // the earlier one stays.
    int32_t bestScore = 0;
    for (CCharacter* candidate : manager->GetLivingCharacters()) {
        // When a parent or husband stands in as the reference, it is the playable test that keeps
        // the character himself out: SettleAtGameStart seeks a patron only for one who is not
        // playable.
        if (!candidate->IsPlayable() || candidate == reference) continue;
        // The spread is fixed for a pair of ids and uses no draw: ids 1234 and 5678 add up to 6912
        // and give 2 points. A shared house then adds 1000, which outweighs the spread of at most
        // 9.
        const uint32_t spread = candidate->GetId().GetId() + reference->GetId().GetId();
        int32_t score = static_cast<int32_t>(spread % 10u);
        if (house->IsValid() && candidate->GetDynasty() == house) score += 1000;
        score += candidate->GetHighestTier();
        if (score > bestScore) {
            best = candidate;
            bestScore = score;
        }
    }
    return best;
}

// The first patron of a landless character at his own court: close family, then by score.
CCharacter* FindPatron(CCharacter* character) {
    CCharacter* father = character->GetFather();
    CCharacter* mother = character->GetMother();
    CCharacter* spouse = character->GetCurrentSpouse();
    for (CCharacter* kin : {spouse, father, mother}) {
        if (CCharacter* patron = AsPatron(kin, character)) return patron;
    }
    std::vector<CCharacter*> children;
    for (CCharacter* child : character->GetChildren()) children.push_back(child);
    if (CCharacter* patron = FirstPatronOf(children, character)) return patron;
    if (CCharacter* patron = FirstPatronOf(character->GetSiblings(), character)) return patron;
    if (father->IsValid()) {
        if (CCharacter* patron = FirstPatronOf(father->GetSiblings(), character)) return patron;
    }
    // No kin can take him in, so the scoring needs a reference, whose id and house then count
    // instead of his own: a living father, else a living mother, else a woman's living husband.
    const CCharacter* reference = character;
    if (IsLivingCharacter(father)) {
        reference = father;
    } else if (IsLivingCharacter(mother)) {
        reference = mother;
    } else if (character->IsFemale() && IsLivingCharacter(spouse)) {
        reference = spouse;
    }
    return PatronByScore(reference);
}

}  // namespace

int32_t CountHousehold(const CCharacter* ruler) {
    int32_t count = 0;
    for (const CCharacter* courtier : ruler->GetDemesne().GetCourtiers()) {
        if (courtier->GetEmployer() == ruler && courtier->GetHost() == ruler) ++count;
    }
    return count;
}

bool CCharacter::FillCourt() {
    const int32_t jobTitles = static_cast<int32_t>(GetTitleDatabase()->GetJobTitles().size());
    // One man more than the open offices is wanted: 5 job titles with 3 councillors ask for 5 - 3
    // + 1 = 3 men, and each idle grown man found below takes one off.
    int32_t men = jobTitles - m_demesne.GetCouncillors().GetCount() + 1;
    int32_t women = 0;
    for (const CCharacter* courtier : m_demesne.GetCourtiers()) {
        // Office holders are passed over because the councillors have already lowered the number
        // of men wanted.
        if (courtier == this || courtier->IsPrisoner() || courtier->HasJobTitle() ||
            courtier->GetLiege() != this)
            continue;
        // Women count at any age, while a boy too young for IsGrownMan fills neither need.
        if (courtier->IsFemale()) {
            ++women;
        } else if (IsGrownMan(courtier)) {
            --men;
        }
    }
    for (const CCharacter* vassal : m_demesne.GetVassals()) {
        if (vassal->GetHost() != this && !vassal->IsPrisoner() && !vassal->HasJobTitle() &&
            IsGrownMan(vassal))
            --men;
    }
    int32_t neededWomen = COURT_WOMEN - women;
    // The needs are separate: spare women do not make up for missing men, nor the reverse.
    if (men <= 0 && neededWomen <= 0) return false;
    const std::vector<int32_t> provinces = HeldProvinceIds(this);
    // PickIndex takes a remainder by the size of the list, so an empty list must not reach the
    // loop.
    if (provinces.empty()) {
        Log(SOURCE, __LINE__, LOGCAT_ERROR)
            << "Playable characters should have land!? for character " << GetId().GetId() << std::endl;
        return false;
    }
    CCharacterManager* manager = GetWorldCharacterManager();
    if (!manager) return false;
    int32_t created = 0;
    // Men are created first, then women: 2 men and 1 woman wanted give man, man, woman. Each pass
    // lowers one positive need, so the loop ends, and a need already met is left alone.
    while (men > 0 || neededWomen > 0) {
        CProvince* province = FindWorldProvince(provinces[PickIndex(provinces.size())]);
        std::string baseName = province ? province->GetName() : std::string();
        const CLandedTitle* county = province ? province->GetCountyTitle() : GetNullLandedTitle();
        const std::vector<CLandedTitle*>& baronies = county->GetDeJureVassals();
        // This second draw happens even when the ruler's own house makes the name unnecessary.
        // Dropping it in that case would shift every later draw.
        if (!baronies.empty()) baseName = baronies[PickIndex(baronies.size())]->GetLocalizedName();
        const bool female = men <= 0;
        if (female) {
            --neededWomen;
        } else {
            --men;
        }
        // Newcomers share the ruler's house when he has a valid one; the place name serves only to
        // obtain a free dynasty.
        CDynasty* dynasty = GetDynasty();
        if (!dynasty->IsValid())
            dynasty = GetDynastyDatabase()->GetFreeDynasty(m_culture, baseName, GetNullCharacter(), false,
                                                           true, false);
        manager->CreateCharacter(this, m_culture, female, dynasty, province, -1, false);
        ++created;
    }
    Log(SOURCE, __LINE__, LOGCAT_GAME)
        << "COURT_FILLED: " << GetFullName() << " takes " << created << " new courtiers" << std::endl;
    return true;
}

bool RelocateSurplusCourtier(CCharacter* ruler) {
    CCharacter* leaving = nullptr;
    for (CCharacter* courtier : ruler->GetDemesne().GetCourtiers()) {
        if (courtier->GetEmployer() != ruler || courtier->GetHost() != ruler) continue;
        if (courtier->GetFather() == ruler || courtier == ruler->GetFather() ||
            courtier == ruler->GetMother())
            continue;
        if (courtier->HasJobTitle() || courtier->GetAge() < CCharacter::GetAdultAge()) continue;
        if (courtier->GetCurrentSpouse()->IsValid()) continue;
        leaving = courtier;
        break;
    }
    if (!leaving) return false;
    // The target must be at least two smaller, or the move would only swap the sizes: from a court
    // of 8 a target may hold 6, giving 7 and 7, but not 7, giving 7 and 8.
    int32_t smallest = CountHousehold(ruler) - 1;
    CCharacter* target = nullptr;
    for (CCharacter* vassal : ruler->GetDemesne().GetVassals()) {
        const int32_t size = CountHousehold(vassal);
        if (size < smallest) {
            target = vassal;
            smallest = size;
        }
    }
    CCharacter* liege = ruler->GetLiege();
    // The liege is considered only when no vassal qualifies, even if his court is the smallest of
    // all.
    if (!target && liege != ruler && liege->IsValid() && CountHousehold(liege) < smallest) {
        target = liege;
        smallest = CountHousehold(liege);
    }
    // Here smallest is the target's household before the move, so a court already at the big-court
    // size takes nobody.
    if (!target || !target->IsValid() || smallest >= NDefines::NCharacter::BIG_COURT) return false;
    CCharacterManager* manager = GetWorldCharacterManager();
    if (!manager) return false;
    Log(SOURCE, __LINE__, LOGCAT_GAME)
        << "COURTIER_RELOCATED: " << leaving->GetFullName() << " leaves " << ruler->GetFullName() << " for "
        << target->GetFullName() << std::endl;
    manager->MoveToCourt(leaving, target, target, CourtMoveOptions(COURT_MOVE_TITLES_TO_RECEIVER));
    return true;
}

void CCharacter::SettleAtGameStart(bool loadedFromSave) {
    if (loadedFromSave) return;
    // The house is settled first because both the patron's score and the civil-war test at the end
    // read it.
    if (!GetDynasty()->IsValid()) {
        CDynasty* dynasty =
            GetDynastyDatabase()->GetFreeDynasty(m_culture, std::string(), GetFather(), false, true, false);
        SetDynasty(dynasty, dynasty->GetId(), true);
    }
    CCharacter* employer = GetEmployer();
    if (IsPlayable() || employer != this) {
        SetHost(employer);
    } else if (!HoldsTitles()) {
        // When no patron is found, employer and host stay as they were.
        if (CCharacter* patron = FindPatron(this)) {
            SetEmployer(patron);
            SetHost(patron);
        }
    }
    // This must follow the placement, as it reads the host set above. A character whose house is
    // the one linked to the host's civil-war house joins the host's house.
    CDynasty* hostHouse = GetHost()->GetDynasty();
    if (hostHouse->IsCivilWar() && hostHouse->GetCivilWarDynasty() == GetDynasty())
        SetDynasty(hostHouse, hostHouse->GetId(), true);
}

int32_t EstimateReserveMonths(const CCharacter* character) {
    // Two thirds are costed as infantry and one third as cavalry, each rounded down: 1000 troops
    // give 666 and 333.
    const int32_t troops = character->CalcRealmTroops().GetRaw() / 1000;
    const CFixedPoint cost = CFixedPoint(2 * troops / 3) * NDefines::NMilitary::INFANTRY_COST +
                             CFixedPoint(troops / 3) * NDefines::NMilitary::CAVALRY_COST;
    const CFixedPoint shortfall =
        cost * NDefines::NCharacter::LEVY_MAINTENANCE_FACTOR - character->CalcTaxIncome();
    // Besides answering for a balanced budget, this keeps the divisor below at 1 or more.
    if (shortfall <= CFixedPoint(1)) return MAX_RESERVE_MONTHS;
    // The shortfall is taken as yearly and cut to whole points: wealth 50 and shortfall 20.9 give
    // 50 * 12 / 20 = 30 months. The 64-bit product leaves room for large treasuries.
    const int64_t months =
        static_cast<int64_t>(character->GetWealth().GetRaw() / 1000) * 12 / (shortfall.GetRaw() / 1000);
    return months > MAX_RESERVE_MONTHS ? MAX_RESERVE_MONTHS : static_cast<int32_t>(months);
}
