// CBorderingClanCache: the holders of the clans bordering each clan, listed once a day for the first
// parallel pass.
#pragma once

#include <unordered_map>
#include <vector>

class CCharacter;
class CLandedTitle;

// The list of bordering clan holders depends on the clan alone, and nothing in the first parallel pass
// changes a province's owner or a character's clan: the daily update builds one for the pass and sets it
// in the day context, and CDemesne::UpdateNeighbours copies the list of the owner's clan from it instead
// of scanning every province once per landed character. Built and destroyed on the main thread, outside
// the passes; the tasks only read it.
class CBorderingClanCache {
public:
    // The lists of the clans of the characters with provinces.
    explicit CBorderingClanCache(const std::vector<CCharacter*>& characters);
    CBorderingClanCache(const CBorderingClanCache&) = delete;
    CBorderingClanCache& operator=(const CBorderingClanCache&) = delete;

    // The clan's list, null when the cache was not built with it.
    const std::vector<CCharacter*>* Find(const CLandedTitle* clan) const;

private:
    std::unordered_map<const CLandedTitle*, std::vector<CCharacter*>> m_lists;
};
