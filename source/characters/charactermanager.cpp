// CCharacterManager: the owner of every character, its save block and the pending references of a load.
#include "source/characters/charactermanager.h"

#include <algorithm>
#include <string>

#include "brennagardlib/core/list.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/random.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/writer.h"
#include "source/characters/character.h"

namespace {

// Removes the character from the vector by moving the last element into his place; false when absent.
bool SwapRemove(std::vector<CCharacter*>& vector, const CCharacter* character) {
    auto it = std::find(vector.begin(), vector.end(), character);
    if (it == vector.end()) return false;
    *it = vector.back();
    vector.pop_back();
    return true;
}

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

const CCharacterManager* g_worldCharacterManager = nullptr;

}  // namespace

const CCharacterManager* GetWorldCharacterManager() { return g_worldCharacterManager; }

void SetWorldCharacterManager(const CCharacterManager* manager) { g_worldCharacterManager = manager; }

CCharacterManager::CCharacterManager() = default;

CCharacterManager::~CCharacterManager() { ClearAll(); }

int32_t CCharacterManager::NewId() {
    CheckNotInParallelPass("the character manager's id counter");
    return ++m_highestId;
}

bool CCharacterManager::Holds(const CCharacter* character) const {
    return VectorContains(m_living, character) || VectorContains(m_dead, character) ||
           VectorContains(m_notYetBorn, character);
}

void CCharacterManager::RaiseHighestId(const CCharacter* character) {
    const uint32_t number = character->GetId().GetId();
    if (number <= 0x7FFFFFFF && static_cast<int32_t>(number) > m_highestId)
        m_highestId = static_cast<int32_t>(number);
}

void CCharacterManager::AddLiving(CCharacter* character) {
    CheckNotInParallelPass("a character list");
    m_living.push_back(character);
    RaiseHighestId(character);
}

void CCharacterManager::AddNotYetBorn(CCharacter* character) {
    CheckNotInParallelPass("a character list");
    if (!VectorContains(m_notYetBorn, character)) m_notYetBorn.push_back(character);
    RaiseHighestId(character);
}

void CCharacterManager::MarkDead(CCharacter* character) {
    CheckNotInParallelPass("a character list");
    if (!SwapRemove(m_living, character)) SwapRemove(m_notYetBorn, character);
    if (!VectorContains(m_dead, character)) m_dead.push_back(character);
}

void CCharacterManager::ClearAll() {
    CheckNotInParallelPass("a character list");
    for (std::vector<CCharacter*>* vector : {&m_living, &m_notYetBorn, &m_dead}) {
        for (CCharacter* character : *vector) delete character;
        vector->clear();
    }
    m_highestId = 0;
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
    CCharacter* character = dynamic_cast<CCharacter*>(FindById(id));
    if (character && character->IsValid() && Holds(character)) {
        // Mended: read twice in one save, or read while already filed, he is taken out first, so that
        // he is filed once and deleted once; his record starts over so that nothing stale stays.
        DropPendingReferencesOf(character);
        character->ResetForRead();
        SwapRemove(m_living, character);
        SwapRemove(m_dead, character);
    } else {
        character = new CCharacter();
        character->CreateId(id);
    }
    character->SetFather(GetNullCharacter());
    character->SetMother(GetNullCharacter());
    // A saved character has run his first monthly step unless his record says it is due.
    character->SetMonthlyStepDone(true);
    parser.ReadObject(*character);
    AddReadCharacter(character);
}

void CCharacterManager::AddReadCharacter(CCharacter* character) {
    CheckNotInParallelPass("a character list");
    character->UpdateAge();
    if (character->GetDeathDate().GetYear() <= 1 || character->IsAlive()) {
        m_living.push_back(character);
    } else {
        m_dead.push_back(character);
    }
    SwapRemove(m_notYetBorn, character);
}

void CCharacterManager::ApplyReadMarks() {
    for (const std::vector<CCharacter*>* vector : {&m_living, &m_dead}) {
        for (CCharacter* character : *vector) character->ApplyReadMarks();
    }
}

void CCharacterManager::BeginPendingReferences() {
    m_pending.clear();
    m_pending.reserve(100000);
    m_collecting = true;
    g_collectingManager = this;
}

void CCharacterManager::AddPendingReference(CCharacter** slot, const CId& id) {
    if (slot) m_pending.push_back({slot, id});
}

void CCharacterManager::DropPendingReferencesOf(const CCharacter* character) {
    m_pending.erase(std::remove_if(m_pending.begin(), m_pending.end(),
                                   [character](const SPendingReference& reference) {
                                       return character->HoldsReferenceSlot(reference.m_slot);
                                   }),
                    m_pending.end());
}

void CCharacterManager::ResolvePendingReferences() {
    for (const SPendingReference& reference : m_pending) {
        CCharacter* character = dynamic_cast<CCharacter*>(FindById(reference.m_id));
        *reference.m_slot = character;
    }
    m_pending.clear();
    m_pending.shrink_to_fit();
    m_collecting = false;
    if (g_collectingManager == this) g_collectingManager = nullptr;
}

void AddPendingCharacterReference(CCharacter** slot, const CId& id) {
    if (g_collectingManager) {
        g_collectingManager->AddPendingReference(slot, id);
    } else if (slot) {
        *slot = dynamic_cast<CCharacter*>(FindById(id));
    }
}

void CCharacterManager::MarkBorn(CCharacter* character) {
    CheckNotInParallelPass("a character list");
    SwapRemove(m_notYetBorn, character);
    m_living.push_back(character);
    character->JoinDynasty();
}

void CCharacterManager::MarkUnborn(CCharacter* character) {
    CheckNotInParallelPass("a character list");
    SwapRemove(m_living, character);
    character->LeaveDynasty();
    m_notYetBorn.push_back(character);
}

void CCharacterManager::Revive(CCharacter* character) {
    CheckNotInParallelPass("a character list");
    SwapRemove(m_dead, character);
    m_living.push_back(character);
    character->JoinDynasty();
}

void CCharacterManager::ResetToHistory() {
    CheckNotInParallelPass("a character list");
    // Ending the hostage stays comes with the hostage rules; Reset empties the hostage slot.
    for (std::vector<CCharacter*>* vector : {&m_living, &m_dead, &m_notYetBorn}) {
        for (CCharacter* character : *vector) character->Reset();
    }
    PurgeNonHistorical(m_living);
    PurgeNonHistorical(m_dead);
    PurgeNonHistorical(m_notYetBorn);
    for (std::vector<CCharacter*>* vector : {&m_living, &m_dead}) {
        for (CCharacter* character : *vector) m_notYetBorn.push_back(character);
        vector->clear();
    }
}

void CCharacterManager::PurgeNonHistorical(std::vector<CCharacter*>& vector) {
    CheckNotInParallelPass("a character list");
    for (size_t i = 0; i < vector.size();) {
        CCharacter* character = vector[i];
        if (character->IsHistorical()) {
            ++i;
            continue;
        }
        // Leaving the host's court and the employer's abroad list comes with those records.
        character->LeaveDynasty();
        vector[i] = vector.back();
        vector.pop_back();
        delete character;
    }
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
            if (withDemesne) character->GetDemesne().ResolveReferences();
        }
    }
}
