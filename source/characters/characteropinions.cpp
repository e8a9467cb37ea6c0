// CCharacterOpinions: the held opinion modifiers, given, refreshed, tested, removed and expired.
#include "source/characters/characteropinions.h"

#include <mutex>
#include <vector>

#include "brennagardlib/core/parallelpassmark.h"
#include "source/characters/character.h"
#include "source/characters/opinionmodifierentrylist.h"
#include "source/titles/opinionmodifier.h"
#include "source/titles/opinionmodifierdatabase.h"
#include "source/titles/opinionmodifierentry.h"
#include "source/world/worldcontext.h"

namespace {

// The objects that have held a list, each knowing its position, so that leaving takes no search. Built on
// first use and never destroyed, so that an object destroyed during the shut-down of statics still finds
// it. Lists are made on the main thread as a rule; the lock keeps a rare filing from a task safe.
struct SOpinionHolders {
    std::mutex m_mutex;
    std::vector<CCharacterOpinions*> m_objects;
};

SOpinionHolders& OpinionHolders() {
    static SOpinionHolders* holders = new SOpinionHolders();
    return *holders;
}

}  // namespace

std::atomic<uint32_t> CCharacterOpinions::s_listsMade{0};
CDate CCharacterOpinions::s_latestDeathDate{std::numeric_limits<int32_t>::min()};

CCharacterOpinions::CCharacterOpinions() = default;

CCharacterOpinions::~CCharacterOpinions() {
    if (m_registered == NOT_REGISTERED) return;
    SOpinionHolders& holders = OpinionHolders();
    std::lock_guard<std::mutex> lock(holders.m_mutex);
    CCharacterOpinions* last = holders.m_objects.back();
    holders.m_objects[m_registered] = last;
    last->m_registered = m_registered;
    holders.m_objects.pop_back();
}

void CCharacterOpinions::Register() {
    if (m_registered != NOT_REGISTERED) return;
    SOpinionHolders& holders = OpinionHolders();
    std::lock_guard<std::mutex> lock(holders.m_mutex);
    m_registered = static_cast<uint32_t>(holders.m_objects.size());
    holders.m_objects.push_back(this);
}

uint64_t CCharacterOpinions::TargetBit(const CCharacter* target) {
    // Fibonacci hashing: neighbouring ids (a family, a court) fall on different bits.
    const uint64_t id = target->GetId().GetId();
    return uint64_t{1} << ((id * 0x9e3779b97f4a7c15ull) >> 58);
}

void CCharacterOpinions::Forget(CCharacter* target) {
    m_lists.erase(target);
    if (m_lists.empty()) m_targetBits = 0;
}

void CCharacterOpinions::ForgetEverywhere(CCharacter* target) {
    CheckNotInParallelPass("the opinion modifiers towards the dead");
    // Each object drops its own list alone: the order of the walk changes nothing. An object whose bits
    // lack his holds no list towards him; the objects lie apart on the heap, so those a few places ahead
    // are asked for while one is tested.
    const uint64_t bit = TargetBit(target);
    const std::vector<CCharacterOpinions*>& objects = OpinionHolders().m_objects;
    constexpr size_t AHEAD = 8;
    for (size_t i = 0; i < objects.size(); ++i) {
        if (i + AHEAD < objects.size()) __builtin_prefetch(objects[i + AHEAD]);
        CCharacterOpinions* opinions = objects[i];
        if (opinions->m_targetBits & bit) opinions->Forget(target);
    }
}

void CCharacterOpinions::MarkEveryWalk() {
    CheckNotInParallelPass("the opinion lists marked for a walk");
    for (CCharacterOpinions* opinions : OpinionHolders().m_objects)
        opinions->m_nextExpiry = CDate(std::numeric_limits<int32_t>::min());
}

void CCharacterOpinions::NoteDeathDate(CDate deathDate) {
    MarkEveryWalk();
    if (s_latestDeathDate < deathDate) s_latestDeathDate = deathDate;
}

void CCharacterOpinions::Clear() {
    m_lists.clear();
    m_targetBits = 0;
}

COpinionModifierEntryList& CCharacterOpinions::GetOrCreateList(CCharacter* target) {
    std::unique_ptr<COpinionModifierEntryList>& list = m_lists[target];
    if (!list) {
        list = std::make_unique<COpinionModifierEntryList>();
        m_targetBits |= TargetBit(target);
        s_listsMade.fetch_add(1, std::memory_order_relaxed);
        Register();
        // A list towards a man not living (a dead man's, or one not yet born) leaves at the next walk.
        if (!target->IsLivingOn(GetWorldDate())) m_nextExpiry = CDate(std::numeric_limits<int32_t>::min());
    }
    return *list;
}

COpinionModifierEntryList& CCharacterOpinions::GetOrCreate(CCharacter* target) {
    m_nextExpiry = CDate(std::numeric_limits<int32_t>::min());
    return GetOrCreateList(target);
}

void CCharacterOpinions::AddByKey(CCharacter* target, const std::string& key) {
    COpinionModifier* modifier = GetOpinionModifierDatabase()->GetModifier(key);
    if (!modifier->IsValid() || modifier->GetOpinion() == 0) return;
    Add(target, modifier, COpinionModifierEntry::GetExpiryFrom(*modifier, GetWorldDate()));
}

void CCharacterOpinions::Add(CCharacter* target, COpinionModifier* modifier, CDate expiry) {
    if (!target || !target->IsValid() || !modifier || !modifier->IsValid() || modifier->GetOpinion() == 0)
        return;
    GetOrCreateList(target).AddOrExtend(modifier, expiry);
    if (expiry < m_nextExpiry) m_nextExpiry = expiry;
}

bool CCharacterOpinions::Has(const CCharacter* target, const COpinionModifier* modifier) const {
    if (target && target->IsValid()) {
        auto found = m_lists.find(const_cast<CCharacter*>(target));
        return found != m_lists.end() && found->second->Contains(modifier);
    }
    for (const auto& entry : m_lists) {
        if (entry.second->Contains(modifier)) return true;
    }
    return false;
}

void CCharacterOpinions::Remove(CCharacter* target, const std::string& key) {
    auto found = m_lists.find(target);
    if (found == m_lists.end()) return;
    found->second->RemoveKey(key);
    if (found->second->IsEmpty()) m_lists.erase(found);
    if (m_lists.empty()) m_targetBits = 0;
}

bool CCharacterOpinions::IsExpireIdle(CDate today) const {
    return !(m_nextExpiry < today) && s_latestDeathDate < today;
}

void CCharacterOpinions::ExpireHeld(CDate today) {
    if (IsExpireIdle(today)) return;
    CDate next(std::numeric_limits<int32_t>::max());
    // The walk visits every list: the bits come out exact.
    m_targetBits = 0;
    for (auto it = m_lists.begin(); it != m_lists.end();) {
        if (it->first->IsLivingOn(today)) {
            it->second->RemoveExpiredBefore(today);
            if (!it->second->IsEmpty()) {
                if (it->second->GetEarliestExpiry() < next) next = it->second->GetEarliestExpiry();
                m_targetBits |= TargetBit(it->first);
                ++it;
                continue;
            }
        }
        it = m_lists.erase(it);
    }
    m_nextExpiry = next;
}
