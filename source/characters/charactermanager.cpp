// CCharacterManager: the owner of every character, its save block and the pending references of a load.
#include "source/characters/charactermanager.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "brennagardlib/core/list.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/random.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/tokenregistry.h"
#include "brennagardlib/script/writer.h"
#include "source/characters/character.h"
#include "source/characters/portraitoptions.h"
#include "source/world/worldlists.h"

namespace {

// The key as an id number; false for a key that is not a whole decimal number within the id range.
bool IdNumberFromKey(const char* text, uint32_t& value) {
    value = 0;
    if (!text || !*text) return false;
    for (const char* c = text; *c; ++c) {
        if (*c < '0' || *c > '9') return false;
        const uint64_t next = static_cast<uint64_t>(value) * 10 + static_cast<uint32_t>(*c - '0');
        if (next > 0x7FFFFFFF) return false;
        value = static_cast<uint32_t>(next);
    }
    return true;
}

// The manager that collects the references of the save being read.
CCharacterManager* g_collectingManager = nullptr;

// The world a save is being read into and linked.
const CCharacterManager* g_worldBeingRead = nullptr;

}  // namespace

CCharacterManager* GetWorldCharacterManager() {
    const CWorldLists* lists = GetWorldLists();
    return lists ? lists->GetCharacterManager() : nullptr;
}

CCharacterManager::CCharacterManager() : m_portraitOptions(new CPortraitOptions()) {
    ReadPortraitProperties("interface\\portrait_properties.txt");
}

CCharacterManager::~CCharacterManager() {
    ClearAll();
    // A manager that goes while a load refers to it (a failed load's world) leaves no dangling pointer.
    if (g_collectingManager == this) g_collectingManager = nullptr;
    if (g_worldBeingRead == this) g_worldBeingRead = nullptr;
}

int32_t CCharacterManager::NewId() {
    CheckNotInParallelPass("the character manager's id counter");
    return ++m_highestId;
}

bool CCharacterManager::Holds(const CCharacter* character) const {
    return character && character->m_filedBy == this && character->m_filedVector >= 0;
}

CCharacter* CCharacterManager::FindHeld(const CId& id) const {
    if (id.GetType() != ID_TYPE_CHARACTER) return nullptr;
    CCharacter* const character = FindFiled(id.GetId());
    return character && character->GetId() == id ? character : nullptr;
}

CCharacter* CCharacterManager::FindFiled(uint32_t number) const {
    if (number < DENSE_NUMBER_LIMIT) return number < m_byNumber.size() ? m_byNumber[number] : nullptr;
    const auto found = m_byLargeNumber.find(number);
    return found != m_byLargeNumber.end() ? found->second : nullptr;
}

CCharacter*& CCharacterManager::FiledSlot(uint32_t number) {
    if (number >= DENSE_NUMBER_LIMIT) return m_byLargeNumber[number];
    // Grown by half again at least, so that numbers filed in ascending order cost no more than a push.
    if (number >= m_byNumber.size())
        m_byNumber.resize(
            std::min<size_t>(std::max<size_t>(number + 1, m_byNumber.size() * 3 / 2), DENSE_NUMBER_LIMIT));
    return m_byNumber[number];
}

bool CCharacterManager::IsInLivingOrder(const std::vector<CCharacter*>& characters) const {
    bool any = false;
    size_t last = 0;
    for (const CCharacter* character : characters) {
        if (!IsFiledLiving(character)) continue;
        if (any && character->m_filedIndex <= last) return false;
        last = character->m_filedIndex;
        any = true;
    }
    return true;
}

bool CCharacterManager::IsFiledIn(const CCharacter* character, int32_t vector) const {
    return Holds(character) && character->m_filedVector == vector;
}

std::vector<CCharacter*>& CCharacterManager::GetVector(int32_t vector) {
    return vector == FILED_LIVING ? m_living : (vector == FILED_DEAD ? m_dead : m_notYetBorn);
}

void CCharacterManager::File(CCharacter* character, int32_t vector) {
    // Unfiling notes him for the AI holders' sync; one filed for the first time is noted here.
    if (!Unfile(character)) NoteHolderChange(character);
    std::vector<CCharacter*>& target = GetVector(vector);
    character->m_filedBy = this;
    character->m_filedVector = vector;
    character->m_filedIndex = target.size();
    target.push_back(character);
    FiledSlot(character->GetId().GetId()) = character;
    // Whatever his totals are, the next day's first step looks at them.
    if (vector == FILED_LIVING) WatchModifiers(character);
}

bool CCharacterManager::Unfile(CCharacter* character) {
    if (!Holds(character)) return false;
    NoteHolderChange(character);
    // The last element takes his place, as a removal always did: the order of the others is that of a
    // search and swap.
    std::vector<CCharacter*>& vector = GetVector(character->m_filedVector);
    const size_t index = character->m_filedIndex;
    vector[index] = vector.back();
    vector[index]->m_filedIndex = index;
    vector.pop_back();
    const uint32_t number = character->GetId().GetId();
    if (FindFiled(number) == character) {
        if (number < DENSE_NUMBER_LIMIT) {
            m_byNumber[number] = nullptr;
        } else {
            m_byLargeNumber.erase(number);
        }
    }
    character->m_filedBy = nullptr;
    character->m_filedVector = -1;
    character->m_filedIndex = 0;
    return true;
}

void CCharacterManager::WatchModifiers(CCharacter* character) const {
    while (m_modifierWatchLock.test_and_set(std::memory_order_acquire)) {
    }
    m_modifierWatch.push_back(character);
    m_modifierWatchLock.clear(std::memory_order_release);
}

namespace {

// The order of the expiry watch's heap: the earliest date on top.
bool ExpiresLater(const std::pair<CDate, CCharacter*>& a, const std::pair<CDate, CCharacter*>& b) {
    return b.first < a.first;
}

}  // namespace

void CCharacterManager::StopWatchingModifiers(std::vector<const CCharacter*> deleted) {
    // Addresses compared only: the records are gone.
    std::sort(deleted.begin(), deleted.end());
    const auto gone = [&deleted](const CCharacter* character) {
        return std::binary_search(deleted.begin(), deleted.end(), character);
    };
    m_modifierWatch.erase(std::remove_if(m_modifierWatch.begin(), m_modifierWatch.end(), gone),
                          m_modifierWatch.end());
    const auto from =
        std::remove_if(m_expiryWatch.begin(), m_expiryWatch.end(),
                       [&gone](const std::pair<CDate, CCharacter*>& entry) { return gone(entry.second); });
    if (from != m_expiryWatch.end()) {
        m_expiryWatch.erase(from, m_expiryWatch.end());
        std::make_heap(m_expiryWatch.begin(), m_expiryWatch.end(), ExpiresLater);
    }
}

std::vector<size_t> CCharacterManager::TakeModifierWatch(CDate today) {
    CheckNotInParallelPass("the modifier watch");
    std::vector<CCharacter*> taken;
    taken.swap(m_modifierWatch);
    // HasExpiredTimedModifier: an entry expired when its date lies before today.
    while (!m_expiryWatch.empty() && m_expiryWatch.front().first < today) {
        std::pop_heap(m_expiryWatch.begin(), m_expiryWatch.end(), ExpiresLater);
        CCharacter* character = m_expiryWatch.back().second;
        if (character->m_watchedExpiry == m_expiryWatch.back().first)
            character->m_watchedExpiry = CTimedModifierList::NEVER_EXPIRES;
        m_expiryWatch.pop_back();
        taken.push_back(character);
    }
    // Those not living now leave the watch: filed living again, they are noted again.
    std::vector<size_t> positions;
    positions.reserve(taken.size());
    for (const CCharacter* character : taken) {
        if (character->m_filedBy == this && character->m_filedVector == FILED_LIVING)
            positions.push_back(character->m_filedIndex);
    }
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    return positions;
}

void CCharacterManager::KeepWatchingModifiers(const std::vector<size_t>& positions) {
    CheckNotInParallelPass("the modifier watch");
    for (const size_t position : positions) {
        if (position >= m_living.size()) continue;
        CCharacter* character = m_living[position];
        if (character->AreModifiersDirty()) m_modifierWatch.push_back(character);
        // One entry for his earliest date: a later one waits until that comes.
        const CDate first = character->GetTimedModifiers().GetFirstExpiry();
        if (first < character->m_watchedExpiry) {
            character->m_watchedExpiry = first;
            m_expiryWatch.emplace_back(first, character);
            std::push_heap(m_expiryWatch.begin(), m_expiryWatch.end(), ExpiresLater);
        }
    }
}

void CCharacterManager::RaiseHighestId(const CCharacter* character) {
    const uint32_t number = character->GetId().GetId();
    if (number <= 0x7FFFFFFF && static_cast<int32_t>(number) > m_highestId)
        m_highestId = static_cast<int32_t>(number);
}

void CCharacterManager::AddLiving(CCharacter* character) {
    CheckNotInParallelPass("a character list");
    File(character, FILED_LIVING);
    RaiseHighestId(character);
}

void CCharacterManager::AddNotYetBorn(CCharacter* character) {
    CheckNotInParallelPass("a character list");
    if (!IsFiledIn(character, FILED_NOT_YET_BORN)) File(character, FILED_NOT_YET_BORN);
    RaiseHighestId(character);
}

void CCharacterManager::MarkDead(CCharacter* character) {
    CheckNotInParallelPass("a character list");
    if (!IsFiledIn(character, FILED_DEAD)) File(character, FILED_DEAD);
}

void CCharacterManager::ClearAll() {
    CheckNotInParallelPass("a character list");
    for (std::vector<CCharacter*>* vector : {&m_living, &m_notYetBorn, &m_dead}) {
        // A record's destruction reads members all over its slot of some kilobytes, and the records of a
        // world destroyed whole are seldom in the cache: the record four ahead is fetched whole and the
        // next record's history (which lies apart from the records) while this record goes, so that their
        // misses overlap instead of coming one after another.
        constexpr size_t RECORDS_AHEAD = 4;
        constexpr size_t LINE_BYTES = 64;
        const size_t count = vector->size();
        for (size_t i = 0; i < count; ++i) {
            if (i + 1 < count && (*vector)[i + 1]) __builtin_prefetch((*vector)[i + 1]->GetHistory());
            if (i + RECORDS_AHEAD < count && (*vector)[i + RECORDS_AHEAD]) {
                const char* const record = reinterpret_cast<const char*>((*vector)[i + RECORDS_AHEAD]);
                for (size_t offset = 0; offset < sizeof(CCharacter); offset += LINE_BYTES)
                    __builtin_prefetch(record + offset);
            }
            delete (*vector)[i];
        }
        vector->clear();
    }
    m_modifierWatch.clear();
    m_expiryWatch.clear();
    m_byNumber.clear();
    m_byLargeNumber.clear();
    m_highestId = 0;
    m_holderChanges.clear();
    m_holderChangesLost = true;
}

bool CCharacterManager::TakeHolderChanges(std::vector<uint32_t>& ids) {
    ids.swap(m_holderChanges);
    m_holderChanges.clear();
    const bool whole = !m_holderChangesLost;
    m_holderChangesLost = false;
    return whole;
}

void CCharacterManager::NoteHolderChange(const CCharacter* character) const {
    CheckNotInParallelPass("a character list");
    if (m_holderChanges.size() >= HOLDER_CHANGE_LIMIT) {
        m_holderChanges.clear();
        m_holderChangesLost = true;
    }
    if (!m_holderChangesLost) m_holderChanges.push_back(character->GetId().GetId());
}

size_t CCharacterManager::GetLivingPosition(const CCharacter* character) const {
    return IsFiledIn(character, FILED_LIVING) ? character->m_filedIndex : SIZE_MAX;
}

void CCharacterManager::WriteFields(CWriter& writer) const {
    for (const std::vector<CCharacter*>* vector : {&m_living, &m_dead}) {
        for (const CCharacter* character : *vector) {
            writer.WriteObject(std::to_string(character->GetId().GetId()), *character);
        }
    }
}

void CCharacterManager::ReadField(CParser& parser, int /*keyId*/) {
    uint32_t number = 0;
    const bool numeric = IdNumberFromKey(parser.GetKeyToken().GetText(), number);
    if (!numeric || !parser.IsValueBlock()) {
        // Mended: a key that is no number used to read as character 0.
        Log("charactermanager", __LINE__, LOGCAT_ERROR)
            << "Character " << parser.GetKeyToken().GetText()
            << (numeric ? " without a block" : " is no id number") << " in file " << parser.GetFileName()
            << " : " << parser.GetLineNumber() << ", skipped" << std::endl;
        parser.SkipValue();
        return;
    }
    if (static_cast<int32_t>(number) > m_highestId) m_highestId = static_cast<int32_t>(number);
    const CId id(ID_TYPE_CHARACTER, number);
    // Only a character of this manager is taken again: another world's character under the same id
    // (a world being replaced by the one read) must stay as it is.
    CCharacter* character = FindHeld(id);
    if (character) {
        // Mended: read twice in one save, or read while already filed, he is taken out first, so that
        // he is filed once and deleted once; his record starts over so that nothing stale stays.
        DropPendingReferencesOf(character);
        character->ResetForRead();
        if (!IsFiledIn(character, FILED_NOT_YET_BORN)) Unfile(character);
    } else {
        character = new CCharacter();
        character->CreateId(id);
    }
    character->SetFather(GetNullCharacter());
    character->SetMother(GetNullCharacter());
    // A saved character has run his first monthly step unless his record says it is due.
    character->SetMonthlyStepDone(true);
    m_readingCharacter = character;
    parser.ReadObject(*character);
    m_readingCharacter = nullptr;
    AddReadCharacter(character);
}

void CCharacterManager::AddReadCharacter(CCharacter* character) {
    CheckNotInParallelPass("a character list");
    character->UpdateAge();
    File(character,
         character->GetDeathDate().GetYear() <= 1 || character->IsAlive() ? FILED_LIVING : FILED_DEAD);
}

void CCharacterManager::ApplyReadMarks() {
    for (const std::vector<CCharacter*>* vector : {&m_living, &m_dead}) {
        for (CCharacter* character : *vector) {
            character->ApplyReadMarks();
            // The AI's entries name characters, titles and provinces, all linked by now.
            character->GetAIData().ResolveReadEntries(m_readingFile);
        }
    }
}

void CCharacterManager::BeginPendingReferences(const std::string& fileName, size_t textBytes) {
    m_pending.clear();
    m_pendingDynasties.clear();
    // A save holds a character reference every 190 bytes or so: the list is made room for one every 128
    // bytes of the text at once, instead of growing through copies of itself (a large save's list is tens
    // of megabytes). Room never used costs no memory: the pages of so large a block are only backed when
    // written. Without the text's size, room for 100,000.
    constexpr size_t BYTES_PER_REFERENCE = 128;
    m_pending.reserve(textBytes > 0 ? std::max<size_t>(1024, textBytes / BYTES_PER_REFERENCE) : 100000);
    m_collecting = true;
    m_readingFile = fileName;
    g_collectingManager = this;
}

void CCharacterManager::AddPendingReference(CCharacter** slot, const SReadId& id, int keyId,
                                            CCharacter* fallback, CList<CCharacter*>* list) {
    if (!slot) return;
    const uint32_t owner = m_readingCharacter ? m_readingCharacter->GetId().GetId() : 0;
    m_pending.push_back({slot, id.m_id, id.m_line, keyId, fallback, list, owner});
}

void CCharacterManager::DropPendingReferencesOf(const CCharacter* character) {
    m_pending.erase(std::remove_if(m_pending.begin(), m_pending.end(),
                                   [character](const SPendingReference& reference) {
                                       return character->HoldsReferenceSlot(reference.m_slot);
                                   }),
                    m_pending.end());
    m_pendingDynasties.erase(std::remove_if(m_pendingDynasties.begin(), m_pendingDynasties.end(),
                                            [character](const std::pair<CCharacter*, SReadId>& entry) {
                                                return entry.first == character;
                                            }),
                             m_pendingDynasties.end());
}

void CCharacterManager::AddPendingDynasty(CCharacter* character, const SReadId& id) {
    m_pendingDynasties.emplace_back(character, id);
}

void AddPendingDynasty(CCharacter* character, const SReadId& id, const CParser& parser) {
    if (g_collectingManager) {
        g_collectingManager->AddPendingDynasty(character, id);
    } else {
        character->JoinReadDynasty(id, parser.GetFileName());
    }
}

void CCharacterManager::DropPendingReferencesIn(const void* object, size_t size) {
    const char* const begin = static_cast<const char*>(object);
    m_pending.erase(std::remove_if(m_pending.begin(), m_pending.end(),
                                   [begin, size](const SPendingReference& reference) {
                                       const char* const slot =
                                           reinterpret_cast<const char*>(reference.m_slot);
                                       return slot >= begin && slot < begin + size;
                                   }),
                    m_pending.end());
}

void LogUnknownCharacter(const CParser& parser, const char* what, const std::string& owner, const CId& id) {
    Log("charactermanager", __LINE__, LOGCAT_ERROR)
        << "The " << what << " " << id.GetId() << " " << id.GetType() << " of " << owner
        << " names no character of the save, dropped, in file " << parser.GetFileName() << " : "
        << parser.GetLineNumber() << std::endl;
}

void ForgetPendingCharacterReferencesIn(const void* object, size_t size) {
    if (g_collectingManager) g_collectingManager->DropPendingReferencesIn(object, size);
}

bool CCharacterManager::IsOwnParentOrChild(const SPendingReference& reference, const CCharacter* character) {
    if (character->GetId().GetId() != reference.m_ownerId) return false;
    CCharacter& self = *const_cast<CCharacter*>(character);
    // His own slots only: a pregnancy he (she) carries names its mother too.
    return reference.m_slot == self.m_family.GetFatherSlot() ||
           reference.m_slot == self.m_family.GetMotherSlot() ||
           reference.m_list == &self.m_family.GetChildren();
}

void CCharacterManager::ResolvePendingReferences() {
    for (const SPendingReference& reference : m_pending) {
        CCharacter* character = FindHeld(reference.m_id);
        if (character && IsOwnParentOrChild(reference, character)) {
            // Mended: a character read as his own father, mother or child made the walks over his kin
            // go round in a circle.
            Log("charactermanager", __LINE__, LOGCAT_ERROR)
                << "Character " << reference.m_ownerId << " is named his own "
                << CTokenRegistry::GetTokenTextRef(reference.m_keyId) << ", dropped, in file "
                << m_readingFile << " : " << reference.m_line << std::endl;
            ClearSlot(reference);
        } else if (character) {
            *reference.m_slot = character;
        } else {
            DropUnresolved(reference);
        }
    }
    m_pending.clear();
    m_pending.shrink_to_fit();
    for (const auto& entry : m_pendingDynasties) entry.first->JoinReadDynasty(entry.second, m_readingFile);
    // The offer queues name their characters by id only: those naming none are dropped now.
    for (int32_t vector : {FILED_LIVING, FILED_NOT_YET_BORN, FILED_DEAD}) {
        for (CCharacter* character : GetVector(vector)) {
            character->DropLostOfferRecords(m_readingFile);
            // The spouse entries read name their characters only now.
            character->RefreshLastSpouse();
        }
    }
    m_pendingDynasties.clear();
    m_pendingDynasties.shrink_to_fit();
    m_collecting = false;
    if (g_collectingManager == this) g_collectingManager = nullptr;
}

void CCharacterManager::LogDroppedReference(const std::string& what, const std::string& owner, const CId& id,
                                            int32_t line) const {
    Log("charactermanager", __LINE__, LOGCAT_ERROR)
        << "The " << what << " " << id.GetId() << " " << id.GetType() << " of " << owner
        << " names nothing in the save, dropped, in file " << m_readingFile << " : " << line << std::endl;
}

void CCharacterManager::AbandonPendingReferences() {
    m_pendingDynasties.clear();
    m_pending.clear();
    m_pending.shrink_to_fit();
    m_collecting = false;
    if (g_collectingManager == this) g_collectingManager = nullptr;
}

void CCharacterManager::DropUnresolved(const SPendingReference& reference) {
    // Never the null reference in a list, and never a character of another world: the slot takes what
    // its record has without the reference, so that the save writes nothing for it (or that default).
    LogDroppedReference(CTokenRegistry::GetTokenTextRef(reference.m_keyId),
                        "character " + std::to_string(reference.m_ownerId), reference.m_id, reference.m_line);
    ClearSlot(reference);
}

void CCharacterManager::ClearSlot(const SPendingReference& reference) {
    if (!reference.m_list) {
        *reference.m_slot = reference.m_fallback ? reference.m_fallback : GetNullCharacter();
        return;
    }
    for (auto* node = reference.m_list->GetHead(); node; node = node->GetNext()) {
        if (&node->GetValue() != reference.m_slot) continue;
        reference.m_list->RemoveNode(node);
        return;
    }
}

void AddPendingCharacterReference(CCharacter** slot, const SReadId& id, int keyId, CCharacter* fallback,
                                  CList<CCharacter*>* list) {
    if (g_collectingManager) {
        g_collectingManager->AddPendingReference(slot, id, keyId, fallback, list);
    } else if (slot) {
        // Read alone (outside a load): looked up at once, the fallback standing in for nobody.
        CCharacter* character = dynamic_cast<CCharacter*>(FindById(id.m_id));
        *slot = character ? character : fallback;
    }
}

void ReadPendingCharacterReference(CParser& parser, CCharacter** slot, CCharacter* fallback,
                                   CList<CCharacter*>* list) {
    const int keyId = parser.GetKeyId();
    SReadId id;
    parser.ReadId(id);
    AddPendingCharacterReference(slot, id, keyId, fallback, list);
}

void SetWorldBeingRead(const CCharacterManager* manager) { g_worldBeingRead = manager; }

const CCharacterManager* GetWorldBeingRead() { return g_worldBeingRead; }

bool IsWorldBeingRead() { return g_worldBeingRead != nullptr || g_collectingManager != nullptr; }

void CCharacterManager::MarkBorn(CCharacter* character) {
    CheckNotInParallelPass("a character list");
    File(character, FILED_LIVING);
    character->JoinDynasty();
}

void CCharacterManager::MarkUnborn(CCharacter* character) {
    CheckNotInParallelPass("a character list");
    character->LeaveDynasty();
    File(character, FILED_NOT_YET_BORN);
}

void CCharacterManager::Revive(CCharacter* character) {
    CheckNotInParallelPass("a character list");
    File(character, FILED_LIVING);
    character->JoinDynasty();
}

void CCharacterManager::ResetToHistory() {
    CheckNotInParallelPass("a character list");
    // Ending the hostage stays comes with the hostage rules; Reset empties the hostage slot.
    for (std::vector<CCharacter*>* vector : {&m_living, &m_dead, &m_notYetBorn}) {
        for (CCharacter* character : *vector) character->Reset();
    }
    PurgeNonHistorical(FILED_LIVING);
    PurgeNonHistorical(FILED_DEAD);
    PurgeNonHistorical(FILED_NOT_YET_BORN);
    // The living, then the dead, follow the ones waiting for their birth, in their order.
    for (int32_t vector : {FILED_LIVING, FILED_DEAD}) {
        const std::vector<CCharacter*> moved = GetVector(vector);
        for (CCharacter* character : moved) {
            character->m_filedVector = FILED_NOT_YET_BORN;
            character->m_filedIndex = m_notYetBorn.size();
            m_notYetBorn.push_back(character);
        }
        GetVector(vector).clear();
    }
}

void CCharacterManager::PurgeNonHistorical(int32_t which) {
    CheckNotInParallelPass("a character list");
    std::vector<CCharacter*>& vector = GetVector(which);
    std::vector<const CCharacter*> deleted;
    for (size_t i = 0; i < vector.size();) {
        CCharacter* character = vector[i];
        if (character->IsHistorical()) {
            ++i;
            continue;
        }
        // Leaving the host's court and the employer's abroad list comes with those records.
        character->LeaveDynasty();
        Unfile(character);
        deleted.push_back(character);
        delete character;
    }
    if (!deleted.empty()) StopWatchingModifiers(std::move(deleted));
}

void CCharacterManager::ValidateAll() {
    for (CCharacter* character : m_dead) {
        character->ValidateRelations();
        // Leaving the host's courtier list comes with the court lists.
    }
    for (CCharacter* character : m_living) character->ValidateRelations();
}

void CCharacterManager::RepairLinks(bool withDemesne) {
    for (const std::vector<CCharacter*>* vector : {&m_dead, &m_living}) {
        for (CCharacter* character : *vector) {
            character->RepairNullLinks();
            if (withDemesne) character->GetDemesne().ResolveReferences(*this);
        }
    }
}
