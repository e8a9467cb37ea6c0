// CMessageInterest: the characters whose messages a player follows or ignores whatever the interest
// levels say.
#pragma once

#include <vector>

#include "brennagardlib/core/objectref.h"

class CCharacter;

// Two lists of character references (pointer, id and name), compared by id; a character stands at most
// once in each and never in both. Kept on the player's character and not saved.
class CMessageInterest {
public:
    // He is followed: appended to the followed unless there, taken out of the ignored.
    void Follow(CCharacter* character);
    // He is ignored: taken out of the followed, appended to the ignored unless there.
    void Ignore(CCharacter* character);
    // Every record of the id (by type and number) leaves both lists: no rule about him is left.
    void Forget(const CId& id);
    bool IsFollowed(const CCharacter* character) const;
    bool IsIgnored(const CCharacter* character) const;
    const std::vector<CNamedObjectRef>& GetFollowed() const { return m_followed; }
    const std::vector<CNamedObjectRef>& GetIgnored() const { return m_ignored; }

private:
    std::vector<CNamedObjectRef> m_followed;
    std::vector<CNamedObjectRef> m_ignored;
};
