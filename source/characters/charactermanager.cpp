// CCharacterManager: the owner of every character, its save block and the pending references of a load.
#include "source/characters/charactermanager.h"

#include <algorithm>
#include <string>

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

bool Contains(const std::vector<CCharacter*>& vector, const CCharacter* character) {
    return std::find(vector.begin(), vector.end(), character) != vector.end();
}

// The key's leading decimal digits as an id number; 0 without digits. Longer numbers than any id keep
// the value of their first digits that fit.
uint32_t IdNumberFromKey(const char* text) {
    uint32_t value = 0;
    for (const char* c = text; *c >= '0' && *c <= '9'; ++c) {
        const uint64_t next = static_cast<uint64_t>(value) * 10 + static_cast<uint32_t>(*c - '0');
        if (next > 0x7FFFFFFF) break;
        value = static_cast<uint32_t>(next);
    }
    return value;
}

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
    return Contains(m_living, character) || Contains(m_dead, character) || Contains(m_notYetBorn, character);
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
    if (!Contains(m_notYetBorn, character)) m_notYetBorn.push_back(character);
    RaiseHighestId(character);
}

void CCharacterManager::MarkDead(CCharacter* character) {
    CheckNotInParallelPass("a character list");
    if (!SwapRemove(m_living, character)) SwapRemove(m_notYetBorn, character);
    if (!Contains(m_dead, character)) m_dead.push_back(character);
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
    if (!parser.IsValueBlock()) {
        Log("charactermanager", __LINE__, LOGCAT_ERROR)
            << "Character " << parser.GetKeyToken().GetText() << " without a block in the save, skipped"
            << std::endl;
        parser.SkipValue();
        return;
    }
    const uint32_t number = IdNumberFromKey(parser.GetKeyToken().GetText());
    if (static_cast<int32_t>(number) > m_highestId) m_highestId = static_cast<int32_t>(number);
    const CId id(ID_TYPE_CHARACTER, number);
    // Only a character of this manager is taken again: another world's character under the same id
    // (a world being replaced by the one read) must stay as it is.
    CCharacter* character = dynamic_cast<CCharacter*>(FindById(id));
    if (character && character->IsValid() && Holds(character)) {
        // Read twice in one save: taken out first, so that he is filed once and deleted once.
        character->Reset();
        SwapRemove(m_living, character);
        SwapRemove(m_dead, character);
    } else {
        character = new CCharacter();
        character->CreateId(id);
    }
    parser.ReadObject(*character);
    AddReadCharacter(character);
}

void CCharacterManager::AddReadCharacter(CCharacter* character) {
    CheckNotInParallelPass("a character list");
    if (character->GetDeathDate().GetYear() <= 1 || character->IsAlive()) {
        m_living.push_back(character);
    } else {
        m_dead.push_back(character);
    }
    SwapRemove(m_notYetBorn, character);
}

void CCharacterManager::BeginPendingReferences() {
    m_pending.clear();
    m_collecting = true;
}

void CCharacterManager::AddPendingReference(CCharacter** slot, const CId& id) {
    if (slot) m_pending.push_back({slot, id});
}

void CCharacterManager::ResolvePendingReferences() {
    for (const SPendingReference& reference : m_pending) {
        CCharacter* character = dynamic_cast<CCharacter*>(FindById(reference.m_id));
        *reference.m_slot = character;
    }
    m_pending.clear();
    m_pending.shrink_to_fit();
    m_collecting = false;
}
