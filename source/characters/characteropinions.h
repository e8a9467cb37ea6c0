// CCharacterOpinions: the opinion modifiers one character holds towards others.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>

#include "brennagardlib/core/gregoriandate.h"
#include "source/characters/characterstypes.h"

class COpinionModifier;

// Orders characters by id, so that maps keyed by character are walked in the same order everywhere.
struct SCharacterIdLess {
    template <typename T>
    bool operator()(const T* a, const T* b) const {
        return a->GetId() < b->GetId();
    }
};

// The held opinion modifiers: per target character, the list of entries towards him.
class CCharacterOpinions {
public:
    typedef std::map<CCharacter*, std::unique_ptr<COpinionModifierEntryList>, SCharacterIdLess> Map;

    CCharacterOpinions();
    ~CCharacterOpinions();
    CCharacterOpinions(const CCharacterOpinions&) = delete;
    CCharacterOpinions& operator=(const CCharacterOpinions&) = delete;

    // The list of entries towards the target, created when missing.
    COpinionModifierEntryList& GetOrCreate(CCharacter* target);
    // Gives the modifier of the key towards the target, lasting its months from the world's date (until
    // removed when it has none). Nothing for a key the database lacks or a modifier of opinion 0.
    void AddByKey(CCharacter* target, const std::string& key);
    // Gives the modifier towards the target until the expiry; a held entry of the same modifier keeps
    // the later of the two expiries. Nothing for an invalid target, a missing, null or 0-opinion modifier.
    void Add(CCharacter* target, COpinionModifier* modifier, CDate expiry);
    // Whether a held list holds the modifier: the one towards the target, or any when the target is the
    // null character (or null).
    bool Has(const CCharacter* target, const COpinionModifier* modifier) const;
    // Drops every entry towards the target whose modifier has the key; an emptied list leaves the map.
    void Remove(CCharacter* target, const std::string& key);
    // Drops the entries that expired before the day and every list towards a character no longer
    // living on it; emptied lists leave the map.
    void Expire(CDate today);
    // Drops the list towards the target (he has died).
    void Forget(CCharacter* target);
    // Every object of the process that holds a list drops the one towards the target (he has died): the
    // walk goes over the objects that have ever held a list, not over every character of the world.
    static void ForgetEverywhere(CCharacter* target);
    void Clear();
    bool IsEmpty() const { return m_lists.empty(); }
    // Every list, by target.
    const Map& GetLists() const { return m_lists; }

private:
    // Files this object among those that have held a list, once.
    void Register();

    static constexpr size_t NOT_REGISTERED = static_cast<size_t>(-1);
    Map m_lists;
    // This object's position among the filed objects (NOT_REGISTERED until its first list).
    size_t m_registered = NOT_REGISTERED;
};
