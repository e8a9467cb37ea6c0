// The political groups of the label map modes: the key of a province in each mode, the connected
// provinces of one key and the label entries of a mode.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "source/mapgraphics/mapname.h"

class CMap;
class CProvince;

// The label modes: groups of the clan, the de jure liege, the dynasty and the player's realm; NONE shows
// the province names instead.
enum EMapLabelMode : int32_t {
    MAP_LABEL_CLAN = 0,
    MAP_LABEL_DE_JURE_LIEGE = 1,
    MAP_LABEL_DYNASTY = 2,
    MAP_LABEL_PLAYER_REALM = 3,
    MAP_LABEL_NONE = 4
};

// A province's key in a mode; -1: in no group.
typedef int32_t (*MapGroupKeyFunction)(const CProvince* province);

// The id of the clan leader of the owner.
int32_t GetClanKey(const CProvince* province);
// The index of the de jure liege of the province's county title.
int32_t GetDeJureLiegeKey(const CProvince* province);
// The id of the dynasty of the owner's clan leader.
int32_t GetDynastyKey(const CProvince* province);
// The id of the first human-controlled character up the owner's liege chain (or of its top).
int32_t GetPlayerRealmKey(const CProvince* province);

// Breadth-first from the seed over the province adjacencies: the provinces of the seed's key connected
// to it, the seed first. Answers their count (0 when the seed has no key).
int32_t CollectConnectedProvinces(const CProvince* seed, const CMap& map, MapGroupKeyFunction key,
                                  std::vector<const CProvince*>& out);

// The label entries of a mode: one per member province of every connected group, the group numbers
// counted from 1, each group's text kept in `texts`. Mode 4 and others: none.
void CollectMapGroupLabels(const CMap& map, int32_t mode, std::vector<CMapNameEntry>& entries,
                           std::deque<std::string>& texts);
