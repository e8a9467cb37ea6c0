// CMessageInterest: the followed and ignored characters of a player.
#include "source/characters/messageinterest.h"

#include <algorithm>

#include "source/characters/character.h"

namespace {

// Keeps two lists of character references, matched by id rather than by pointer. Follow and Ignore
// move a character between them, so that he ends up in one list only, while Forget drops an id
// from both.
std::vector<CNamedObjectRef>::const_iterator Find(const std::vector<CNamedObjectRef>& list,
                                                  const CCharacter* character) {
    const CId id = character->GetId();
    return std::find_if(list.begin(), list.end(), [&id](const CNamedObjectRef& entry) {
        // Both halves must match, since ids of different types can carry the same number.
        return entry.GetId().GetType() == id.GetType() && entry.GetId().GetId() == id.GetId();
    });
}

void Append(std::vector<CNamedObjectRef>& list, CCharacter* character) {
    if (Find(list, character) == list.end()) list.emplace_back(character);
}

void Remove(std::vector<CNamedObjectRef>& list, const CCharacter* character) {
    const auto at = Find(list, character);
    // Erasing one entry is enough, because Append does not add a character who is already listed.
    if (at != list.end()) list.erase(at);
}

}  // namespace

void CMessageInterest::Follow(CCharacter* character) {
    if (!character) return;
    Append(m_followed, character);
    Remove(m_ignored, character);
}

void CMessageInterest::Ignore(CCharacter* character) {
    if (!character) return;
    Remove(m_followed, character);
    Append(m_ignored, character);
}

// Takes the bare id, so the character object need not exist any more.
void CMessageInterest::Forget(const CId& id) {
    const auto same = [&id](const CNamedObjectRef& entry) {
        return entry.GetId().GetType() == id.GetType() && entry.GetId().GetId() == id.GetId();
    };
    m_followed.erase(std::remove_if(m_followed.begin(), m_followed.end(), same), m_followed.end());
    m_ignored.erase(std::remove_if(m_ignored.begin(), m_ignored.end(), same), m_ignored.end());
}

bool CMessageInterest::IsFollowed(const CCharacter* character) const {
    // The null test comes first because Find dereferences the character.
    return character && Find(m_followed, character) != m_followed.end();
}

bool CMessageInterest::IsIgnored(const CCharacter* character) const {
    return character && Find(m_ignored, character) != m_ignored.end();
}
