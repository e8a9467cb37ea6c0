// CDemesne: the succession pass: up to three candidates for every held title by its succession law
// (primogeniture or election), then the liege, vassal and courtier fallbacks; the owner's cached heir.
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "brennagardlib/core/gregoriandate.h"
#include "source/characters/character.h"
#include "source/characters/demesne.h"
#include "source/titles/dynasty.h"
#include "source/titles/landedtitle.h"
#include "source/world/worldcontext.h"

namespace {

// A title keeps at most this many candidates.
constexpr size_t MAX_CANDIDATES = 3;
// The depth step of one generation in the descendants' scores, and the generations followed at most
// (a deeper family tree is a loop of bad data).
constexpr int32_t GENERATION_DEPTH = 200;
constexpr int32_t MAX_GENERATIONS = 64;
// The hours of year 5000 before the calendar's day 0: the day count of the age in days.
constexpr int64_t DAY_COUNT_ORIGIN_HOURS = 43800000;

// Whole years from the birth date to the date.
int32_t WholeYears(CDate birth, CDate today) {
    int32_t years = today.GetYear() - birth.GetYear();
    if (today.GetMonth() < birth.GetMonth() ||
        (today.GetMonth() == birth.GetMonth() && today.GetDay() < birth.GetDay())) {
        --years;
    }
    return years;
}

int32_t DayCount(CDate date) {
    return static_cast<int32_t>((static_cast<int64_t>(date.GetRaw()) - DAY_COUNT_ORIGIN_HOURS) /
                                CDate::HOURS_PER_DAY);
}

}  // namespace

// The candidates of the title in the making: characters with their succession scores, best first.
struct CDemesne::SSuccessionWork {
    CDate today;
    std::vector<std::pair<CCharacter*, int32_t>> entries;

    // Behind the last entry whose score is at least the character's; at the head when there is none.
    void Insert(CCharacter* character, int32_t score) {
        size_t at = entries.size();
        while (at > 0 && entries[at - 1].second < score) --at;
        entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(at), {character, score});
    }
    bool IsEmpty() const { return entries.empty(); }
    // Appends the characters to the title's candidates in order, each once; the work starts again empty.
    void ApplyTo(CLandedTitle* title) {
        for (const auto& entry : entries) title->AddCandidate(entry.first);
    }
};

void CDemesne::CollectDescendants(SSuccessionWork& work, CCharacter* character, int32_t depth) const {
    if (depth > GENERATION_DEPTH * MAX_GENERATIONS) return;
    for (CCharacter* child : character->GetChildren()) {
        if (IsLivingCharacter(child)) {
            if (child == m_owner) continue;
            const int32_t years = WholeYears(child->GetBirthDate(), work.today);
            if (!child->IsFemale()) work.Insert(child, (years - depth - GENERATION_DEPTH) * 1000);
        }
        if (!child->IsFemale()) CollectDescendants(work, child, depth + GENERATION_DEPTH);
    }
}

void CDemesne::CollectFromAncestors(SSuccessionWork& work, CCharacter* father) const {
    CollectDescendants(work, father, 0);
    for (int32_t generation = 0; work.IsEmpty() && generation < MAX_GENERATIONS; ++generation) {
        father = father->GetFather();
        if (!father->IsValid()) break;
        CollectDescendants(work, father, 0);
    }
}

int32_t CDemesne::ScoreCourtier(const CCharacter* character) const {
    if (character->GetEmployer() != m_owner) return -1000;
    if (character->IsFemale()) return 0;
    const int64_t score = static_cast<int64_t>(WholeYears(character->GetBirthDate(), GetWorldDate())) * 1000 +
                          static_cast<int64_t>(character->GetDemesne().GetTitleWeight()) * 1000000 +
                          character->GetHonor().GetRaw() +
                          static_cast<int64_t>(character->GetWealth().GetRaw()) * 100;
    return static_cast<int32_t>(std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, score)));
}

void CDemesne::UpdateTitleCandidates(CLandedTitle* title, CLandedTitle* primary, CDate today) {
    title->ClearCandidates();
    title->PruneNominations();
    CLandedTitle* lawTitle = title->GetTier() == CLandedTitle::TIER_EMPEROR ? title : primary;
    int32_t law = lawTitle->GetSuccessionLaw();
    CCharacter* const holder = title->GetHolder();

    // A title beside an elective primary title follows the primary title's heir when he is the holder's
    // child (or the primary title is a county); otherwise it goes by primogeniture.
    if (primary->GetSuccessionLaw() == CLandedTitle::LAW_FEUDAL_ELECTIVE && title != primary) {
        CCharacter* heir = primary->GetHeir();
        if (IsLivingCharacter(heir)) {
            if (primary->GetHolder()->IsParentOf(heir) || primary->GetTier() == CLandedTitle::TIER_COUNT) {
                title->AddCandidate(heir);
                return;
            }
            law = CLandedTitle::LAW_PRIMOGENITURE;
        }
    }

    SSuccessionWork work{today, {}};
    const bool elective = law == CLandedTitle::LAW_FEUDAL_ELECTIVE;
    if (law == CLandedTitle::LAW_PRIMOGENITURE || (elective && lawTitle->GetNominations().empty())) {
        CollectDescendants(work, m_owner, 0);
        if (work.IsEmpty() && m_owner->GetFather()->IsValid())
            CollectFromAncestors(work, m_owner->GetFather());
        if (work.IsEmpty()) {
            const CDynasty* dynasty = m_owner->GetDynasty();
            for (CCharacter* member : dynasty->GetLivingList()) {
                if (!IsLivingCharacter(member) || member == holder || member->IsFemale()) continue;
                work.Insert(member, (DayCount(today) - DayCount(member->GetBirthDate())) * 1000);
            }
        }
        work.ApplyTo(title);
    }

    if (elective && work.IsEmpty()) {
        std::vector<std::pair<CCharacter*, int32_t>> nominees;
        for (const CNomination& nomination : lawTitle->GetNominations()) {
            if (nomination.m_nominee == holder) continue;
            auto found = std::find_if(nominees.begin(), nominees.end(),
                                      [&](const auto& entry) { return entry.first == nomination.m_nominee; });
            if (found == nominees.end()) found = nominees.insert(nominees.end(), {nomination.m_nominee, 0});
            found->second += nomination.m_voter == m_owner ? 11000 : 10000;
        }
        for (const auto& nominee : nominees) {
            if (IsLivingCharacter(nominee.first)) work.Insert(nominee.first, nominee.second);
        }
        work.ApplyTo(title);
    }

    // Fallbacks: the liege above the holder's own chain of titles, the vassals, the courtiers.
    if (work.IsEmpty()) {
        CLandedTitle* above = title;
        for (int32_t steps = 0; steps < MAX_GENERATIONS; ++steps) {
            CLandedTitle* liege = above->GetLiegeTitle();
            if (!liege->IsValid() || above->GetHolder() != holder || liege == above) break;
            above = liege;
        }
        if (above->IsValid() && above->GetHolder() != holder) {
            work.Insert(above->GetHolder(), 0);
            work.ApplyTo(title);
        }
    }
    if (work.IsEmpty()) {
        for (const CLandedTitle* vassalTitle : lawTitle->GetDeFactoVassals()) {
            CCharacter* vassal = vassalTitle->GetHolder();
            if (vassal == holder || !vassal->IsValid()) continue;
            work.Insert(vassal, vassal->GetDemesne().GetTitleWeight() * 1000);
        }
        work.ApplyTo(title);
    }
    if (work.IsEmpty()) {
        for (CCharacter* courtier : m_courtiers) {
            if (courtier == holder) continue;
            const int32_t score = ScoreCourtier(courtier);
            if (score > 0) work.Insert(courtier, score);
        }
        work.ApplyTo(title);
    }
    while (title->GetCandidates().size() > MAX_CANDIDATES)
        title->RemoveCandidate(title->GetCandidates().back());
}

void CDemesne::UpdateCachedHeir() {
    CLandedTitle* landed = nullptr;
    for (CLandedTitle* title : m_titles) {
        if (title->GetProvince() != 0) {
            landed = title;
            break;
        }
    }
    if (!landed) return;
    CCharacter* heir = GetNullCharacter();
    for (CCharacter* candidate : landed->GetCandidates()) {
        if (candidate->IsHuman()) break;
        if (candidate->GetDynastyId() == m_owner->GetDynastyId() && IsLivingCharacter(candidate)) {
            heir = candidate;
            break;
        }
    }
    m_owner->SetHeir(heir);
}

void CDemesne::UpdateTitles(bool beforeStart) {
    const CWorldContext* world = GetWorldContext();
    if (!world || !(beforeStart || world->IsGameStarted()) || !HasTitles()) return;
    CLandedTitle* primary = GetPrimaryTitle();
    m_titlesDirty = false;
    const CDate today = world->GetDate();
    std::vector<CLandedTitle*> titles;
    for (CLandedTitle* title : m_titles) titles.push_back(title);
    for (CLandedTitle* title : titles) UpdateTitleCandidates(title, primary, today);
    // Under an emperor clan the realm's computer-played vassals make their succession nominations here
    // (CCharacter::UpdateSuccessionNominations) once the start save holds the nominations it makes.
    // Every owner caches his heir, the computer's too: the votes and the honour shares read it.
    UpdateCachedHeir();
}
