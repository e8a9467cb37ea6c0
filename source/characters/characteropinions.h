// CCharacterOpinions: the opinion modifiers one character holds towards others.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>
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

    // The list of entries towards the target, created when missing. Its entries may be added without this
    // object seeing them (a save read fills it), so the next Expire walks every list.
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
    // living on it; emptied lists leave the map. Inline for the test of the empty map: the first pass
    // asks it of everyone every day, and most characters hold no list.
    void Expire(CDate today) {
        // No bit is set exactly when no list is held (see m_targetBits).
        if (m_targetBits != 0) ExpireHeld(today);
    }
    // Drops the list towards the target (he has died).
    void Forget(CCharacter* target);
    // Every object of the process that holds a list drops the one towards the target (he has died): the
    // walk goes over the objects that have ever held a list, not over every character of the world.
    static void ForgetEverywhere(CCharacter* target);
    // The number of lists ever made: a death that sees it change since its ForgetEverywhere has had a
    // list made towards the dying man, which the next Expire must find (MarkEveryWalk).
    static uint32_t GetListsMade() { return s_listsMade.load(std::memory_order_relaxed); }
    // Some list may be towards a man who is no longer living: every object walks its lists at its next
    // Expire. Called on the main thread, outside the parallel passes.
    static void MarkEveryWalk();
    // A death date set outside a death in play (a history's, which may lie ahead): MarkEveryWalk, and
    // every Expire walks until the date has passed.
    static void NoteDeathDate(CDate deathDate);
    void Clear();
    bool IsEmpty() const { return m_lists.empty(); }
    // Every list, by target.
    const Map& GetLists() const { return m_lists; }

private:
    // Expire for an object that holds lists.
    void ExpireHeld(CDate today);
    // Files this object among those that have held a list, once.
    void Register();
    // GetOrCreate without the mark of a full walk, for the additions this object sees.
    COpinionModifierEntryList& GetOrCreateList(CCharacter* target);
    // Whether Expire(today) may leave every list as it is: no list holds an entry expired before the day,
    // and no list is towards a character who is not living on it. The second holds between two walks as
    // long as nobody has marked the walk and no noted death date has been reached: a death in play drops
    // the lists towards the dead man everywhere (ForgetEverywhere), a list made later towards a man not
    // living marks the walk of its holder, and one made during the death marks every walk.
    bool IsExpireIdle(CDate today) const;

    // The bit of a target among the 64 of m_targetBits (by id, spread over the bits).
    static uint64_t TargetBit(const CCharacter* target);

    static constexpr uint32_t NOT_REGISTERED = static_cast<uint32_t>(-1);
    // No list's entry expires before this date (a bound, see COpinionModifierEntryList::GetEarliestExpiry);
    // the earliest date when every list must be walked.
    CDate m_nextExpiry{std::numeric_limits<int32_t>::min()};
    // This object's position among the filed objects (NOT_REGISTERED until its first list).
    uint32_t m_registered = NOT_REGISTERED;
    // A bit for every target a list is held towards (more may be set: a list made sets its target's bit,
    // a list dropped clears none until the lists are walked or all are gone), so that ForgetEverywhere
    // passes over an object whose bits lack the dead man's without searching its map. None is set exactly
    // when the map is empty, which Expire asks of everyone every day: with the date above, the first 16
    // bytes answer it, and the character's record puts them on the line of the first passes (the map lies
    // on the next). ForgetEverywhere, which asks for the object's start ahead, reads one line of each.
    uint64_t m_targetBits = 0;
    Map m_lists;

    static std::atomic<uint32_t> s_listsMade;
    // The latest date given to NoteDeathDate (main thread alone).
    static CDate s_latestDeathDate;
};
