// CObjectiveDatabase: loading "objectives.txt" and the weighted choice of an objective.
#include "source/characters/objectivedatabase.h"

#include <algorithm>
#include <cstdio>

#include "brennagardlib/core/log.h"
#include "brennagardlib/core/random.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/parser.h"
#include "source/characters/character.h"
#include "source/characters/charactermanager.h"
#include "source/characters/demesne.h"
#include "source/characters/eventscope.h"
#include "source/characters/objectivetype.h"
#include "source/titles/landedtitle.h"

namespace {

const char* const SOURCE = "objectivedatabase";
constexpr int32_t DRAW_OBJECTIVE = 49;

// The function-local static is built on the first call, and the reference lets GetInstance fill
// the pointer and DestroyInstance empty it.
std::unique_ptr<CObjectiveDatabase>& Instance() {
    static std::unique_ptr<CObjectiveDatabase> instance;
    return instance;
}

// One possible objective: its type, the subject its scope had and its weight.
struct SCandidate {
    const CObjectiveType* type;
    CCharacter* character;
    int32_t province;
    CLandedTitle* title;
    CFixedPoint weight;
};

// Copies the subject out of the scope at once, because the callers aim the same scope at the next
// subject straight afterwards.
SCandidate CandidateOf(const CObjectiveType* type, const CEventScope& scope, CFixedPoint weight) {
    return SCandidate{type, scope.GetCharacterField(), scope.GetProvinceId(), scope.GetTitle(), weight};
}

// A death year of 1 or less counts as living without asking IsLiving; a later year leaves the
// answer to IsLiving.
bool IsLivingByDeathYear(const CCharacter* character) {
    return character->GetDeathDate().GetYear() <= 1 || character->IsLiving();
}

// The best of a walk over subjects (kinds 6 to 8): the first subject with the greatest weight above 0.
class CBest {
public:
    void Offer(const CObjectiveType* type, const CEventScope& scope) {
        if (!type->IsAllowed(scope)) return;
        const CFixedPoint weight = type->GetWeight(scope);
        // Strictly greater, so a tie keeps the earlier subject: weights 0, 3, 5, 5 leave the
        // third. Since m_weight starts at 0, a subject of weight 0 or less is not taken.
        if (weight > m_weight) {
            m_weight = weight;
            m_candidate = CandidateOf(type, scope, weight);
            m_found = true;
        }
    }
    bool Found() const { return m_found; }
    const SCandidate& Get() const { return m_candidate; }

private:
    CFixedPoint m_weight = CFixedPoint(0);
    SCandidate m_candidate{};
    bool m_found = false;
};

// Adds the candidates of one type for the owner to the list.
void CollectCandidates(const CObjectiveType* type, const CEventScope& target, CCharacter* owner,
                       std::vector<SCandidate>& out) {
    // The subjects are tried on a copy, so the caller's target stays as it was until
    // ChooseObjective has made its choice.
    CEventScope scope = target;
    // Each allowed subject becomes a candidate of its own, even with weight 0, so a type with
    // three allowed children enters the draw three times.
    auto offerEach = [&](CCharacter* subject) {
        scope.SetCharacter(subject);
        if (type->IsAllowed(scope)) out.push_back(CandidateOf(type, scope, type->GetWeight(scope)));
    };
    // Used by the kinds that break out of the switch: however many subjects they walk, they add at
    // most one candidate, so a large realm does not multiply the type's share of the draw.
    CBest best;
    switch (type->GetKind()) {
        case OBJECTIVE_SELF:
            if (type->IsAllowed(scope)) out.push_back(CandidateOf(type, scope, type->GetWeight(scope)));
            return;
        case OBJECTIVE_SPOUSE:
            // An unmarried owner is not skipped here: the scope then stays as passed in, and
            // `allow` decides on that.
            if (owner->IsMarried()) scope.SetCharacter(owner->GetCurrentSpouse());
            if (type->IsAllowed(scope)) out.push_back(CandidateOf(type, scope, type->GetWeight(scope)));
            return;
        case OBJECTIVE_CHILDREN:
            for (CCharacter* child : owner->GetChildren()) offerEach(child);
            return;
        case OBJECTIVE_SIBLINGS:
            for (CCharacter* sibling : owner->GetSiblings()) offerEach(sibling);
            return;
        case OBJECTIVE_CLAN_CHIEF: {
            CCharacter* leader = owner->GetClanLeader();
            // An owner who leads his own clan gives no candidate, as he would be aiming at
            // himself.
            if (leader != owner) offerEach(leader);
            return;
        }
        case OBJECTIVE_LIEGE_TITLES:
            for (CLandedTitle* title : owner->GetLiege()->GetDemesne().GetTitles()) {
                scope.SetTitle(title);
                best.Offer(type, scope);
            }
            break;
        case OBJECTIVE_REALM_CHARACTERS:
            for (CCharacter* vassal : owner->GetClanLeader()->GetDemesne().GetRealmVassals()) {
                for (CCharacter* courtier : vassal->GetDemesne().GetCourtiers()) {
                    if (courtier == owner) continue;
                    scope.SetCharacter(courtier);
                    best.Offer(type, scope);
                }
            }
            break;
        case OBJECTIVE_INDEPENDENT_RULERS:
            // Without a world character manager there is nobody to walk, and the type adds no
            // candidate.
            if (const CCharacterManager* manager = GetWorldCharacterManager()) {
                for (CCharacter* other : manager->GetLivingCharacters()) {
                    if (other == owner || !IsLivingByDeathYear(other) || !other->IsClanLeader()) continue;
                    scope.SetCharacter(other);
                    best.Offer(type, scope);
                }
            }
            break;
        default:
            // Rivals, friends and the clan plots are only set up by name.
            return;
    }
    // Reached only by the walking kinds; the other cases have returned after adding their
    // candidates directly.
    if (best.Found()) out.push_back(best.Get());
}

// The sign is printed apart from the digits because whole-number division would lose it: -500
// gives 0 and 500, and comes out as "-0.500".
std::string Thousandths(int64_t raw) {
    char text[48];
    std::snprintf(text, sizeof(text), "%s%lld.%03lld", raw < 0 ? "-" : "",
                  static_cast<long long>((raw < 0 ? -raw : raw) / 1000),
                  static_cast<long long>((raw < 0 ? -raw : raw) % 1000));
    return text;
}

}  // namespace

CObjectiveDatabase* CObjectiveDatabase::GetInstance() {
    // The constructor is private, so std::make_unique could not call it; the plain new stands
    // inside a member.
    if (!Instance()) Instance().reset(new CObjectiveDatabase());
    return Instance().get();
}

// Frees the types of all loads, so no objective may use its type pointer after this. A later
// GetInstance starts again with an empty database.
void CObjectiveDatabase::DestroyInstance() { Instance().reset(); }

CObjectiveDatabase::CObjectiveDatabase() { Clear(); }

// Defined here, where CObjectiveType is complete; the header only declares it, and the unique_ptrs
// need the full type to delete it.
CObjectiveDatabase::~CObjectiveDatabase() = default;

// m_owned only grows, while the lookup lists start afresh. Each call makes another "no_objective",
// so an objective from before a reload may hold an older one than m_null; test IsValid() rather
// than compare pointers. The constructor calls this too, so m_null is set from the start.
void CObjectiveDatabase::Clear() {
    // The types of an earlier load stay alive: objectives may still point at them.
    m_byName.clear();
    m_all.clear();
    m_ambitions.clear();
    m_plots.clear();
    m_owned.push_back(std::make_unique<CNullObjectiveType>());
    m_null = m_owned.back().get();
    m_byName[m_null->GetKey()] = m_null;
    m_all.push_back(m_null);
}

void CObjectiveDatabase::Load(CParser& parser) {
    Clear();
    static const CKeyTable<CObjectiveDatabase> KEYS(
        {},
        {KEY_BLOCK,
         [](CObjectiveDatabase& d, CParser& p) {
             // Ownership goes to m_owned before the block is read. The raw pointers in the other
             // lists stay good when that vector grows, since only the unique_ptrs move.
             d.m_owned.push_back(std::make_unique<CObjectiveType>(p.GetKeyToken().GetText()));
             CObjectiveType* type = d.m_owned.back().get();
             d.m_byName[type->GetKey()] = type;
             d.m_all.push_back(type);
             // The block must be read before the type is sorted into plots or ambitions, because
             // its `plot` key sets what IsPlot answers.
             type->Read(p);
             (type->IsPlot() ? d.m_plots : d.m_ambitions).push_back(type);
         }},
        NamedWording(SOURCE, "objective"));
    KEYS.ReadFile(*this, parser, SOURCE);
    for (size_t i = 0; i < m_all.size(); ++i)
        Log(SOURCE, __LINE__, LOGCAT_SETUP)
            << "Objective #" << i << " tag = " << m_all[i]->GetKey() << std::endl;
}

CObjectiveType* CObjectiveDatabase::Find(const std::string& name) const {
    const auto it = m_byName.find(name);
    return it == m_byName.end() ? nullptr : it->second;
}

CObjectiveType* CObjectiveDatabase::FindOrNull(const std::string& name) const {
    CObjectiveType* type = Find(name);
    return type ? type : m_null;
}

// Runs in three steps: CollectCandidates gathers the allowed type and subject pairs, one draw
// picks among them by weight, and the picked subject is written into `target`. The ROOT of
// `target` must be set beforehand, as both the owner and the scope for `potential` come from it.
CObjectiveType* CObjectiveDatabase::ChooseObjective(CEventScope& target,
                                                    const std::vector<std::string>& excluded) const {
    CCharacter* owner = target.GetRootCharacter();
    std::vector<SCandidate> candidates;
    for (const CObjectiveType* type : m_all) {
        if (!type->IsValid()) continue;
        if (std::find(excluded.begin(), excluded.end(), type->GetKey()) != excluded.end()) continue;
        // `potential` is asked once about the owner alone, before any subject is tried; `allow` is
        // asked later for each subject.
        if (!type->IsPotential(target.GetRoot())) continue;
        CollectCandidates(type, target, owner, candidates);
    }
    if (candidates.empty()) return m_null;
    int64_t total = 0;
    for (const SCandidate& candidate : candidates) total += candidate.weight.GetRaw();
    // Raw weights are thousandths, so this is ten times the total, again in thousandths: weights
    // 2.0 and 0.5 give raw 2500 and total10 25000. The factor lets the whole-number draw below
    // work in steps of 0.1 weight.
    const int64_t total10 = total * 10000 / 1000;
    size_t chosen = 0;
    // Below a total of 0.1, m would be 0 and the remainder a division by zero; the first candidate
    // is then taken without a draw.
    if (total10 >= 1000) {
        const int64_t m = total10 / 1000;
        const int32_t draw = GetGameRandom(DRAW_OBJECTIVE, 0);
        // With weights 2.0 and 0.5, m is 25. A draw of 57 leaves 7, so p is 7000 and the first
        // candidate takes it to -13000 and wins. A draw of 47 leaves 22: 22000 falls to 2000, then
        // to -3000, and the second wins.
        int64_t p = (draw % m) * 1000;
        const bool logged = IsRandomLogEnabled();
        if (logged)
            Log(SOURCE, __LINE__, LOGCAT_RANDOM)
                << owner->GetFullName() << " is looking at objectives - #" << m << " weight & "
                << candidates.size() << " objectives. " << std::endl;
        for (size_t i = 0; i < candidates.size(); ++i) {
            const int64_t weight10 = static_cast<int64_t>(candidates[i].weight.GetRaw()) * 10;
            // All the weights together take off total10, which is more than the largest p of (m -
            // 1) * 1000, so the walk ends with a choice by the last candidate at the latest.
            p -= weight10;
            if (logged) {
                const CCharacter* subject =
                    candidates[i].character ? candidates[i].character : GetNullCharacter();
                // The logged weight is ten times the real one, on the same scale as the total
                // logged above: 2.0 shows as "20.000". Candidates after the chosen one are not
                // logged.
                Log(SOURCE, __LINE__, LOGCAT_RANDOM)
                    << candidates[i].type->GetKey() << " with " << subject->GetFullName() << " # "
                    << Thousandths(weight10) << std::endl;
            }
            if (p < 0) {
                chosen = i;
                break;
            }
        }
    }
    const SCandidate& candidate = candidates[chosen];
    // A valid character goes before a province, and a province before a title. A candidate with
    // none of them leaves `target` as it came.
    if (candidate.character && candidate.character->IsValid()) {
        target.SetCharacter(candidate.character);
    } else if (candidate.province > 0) {
        target.SetProvince(candidate.province);
    } else if (candidate.title && candidate.title->IsValid()) {
        target.SetTitle(candidate.title);
    }
    // The cast only undoes the const added by the loop above; m_all holds these types as
    // non-const.
    return const_cast<CObjectiveType*>(candidate.type);
}
