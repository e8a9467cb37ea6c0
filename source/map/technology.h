// The technology table (groups of technologies, one modifier set per level) and a province's record of
// its technology levels (CTechnology).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "source/map/modifier.h"

struct SRecordTable;

// Levels run from 0 (none) to this.
constexpr uint32_t MAX_TECHNOLOGY_LEVEL = 5;

// One technology: a modifier set per level (index = level) and its name.
struct STechnology {
    std::vector<CModifier> m_levels;
    std::string m_name;
};

// A group of technologies and its name.
struct STechnologyGroup {
    std::vector<STechnology> m_technologies;
    std::string m_name;
};

// The global technology table. No data file fills it: it is empty for the whole run of the game, and
// every operation below is safe on the empty table. Technologies are numbered by a running index over
// all groups in table order (group 0's first).

// Replaces the table (for tools and tests; records made before keep their own number of levels).
void SetTechnologyTable(std::vector<STechnologyGroup> groups);
// The number of groups.
int32_t GetTechnologyGroupCount();
// The total number of technologies over all groups.
int32_t GetTechnologyCount();
// Group i; the first group when i is out of range, and null when the table is empty.
const STechnologyGroup* GetTechnologyGroup(int32_t i);
// The technology of the running index, or null when the index is not below the total.
const STechnology* GetTechnology(int32_t runningIndex);
// Its name, or the empty string.
std::string GetTechnologyName(int32_t runningIndex);
// The running index of the first technology with exactly that name, or -1.
int32_t FindTechnology(const std::string& name);
// The modifier set of the technology at the level: empty for level 0, for levels above the maximum and
// for a technology that does not exist; the technology's level 0 set when it has fewer levels.
const CModifier& GetTechnologyModifier(int32_t runningIndex, uint32_t level);

// A province's technology: its level (0..5) per technology by running index, and the sum of the
// modifier sets of those levels. Saved under `technology` as level = { one value per technology }.
class CTechnology : public CPersistent {
public:
    // Level 0 (and progress 0) for every technology of the table, then Recompute.
    CTechnology();
    ~CTechnology() override;

    // The one field of the record: the levels.
    static SRecordTable Table();
    // level = { ... } with one value per technology; nothing when there are none.
    void WriteFields(CWriter& writer) const override;
    // level = { ... }: value k becomes level k while k is below the number of levels; further values are
    // read and dropped. A value that is no level (not a number, above 5) is reported and keeps the level.
    void ReadField(CParser& parser, int keyId) override;
    // Does nothing.
    void PostRead() override;

    // Sums the level modifier sets of every technology whose level is not 0 (only when the record has
    // one level per technology of the table) and clears the dirty flag.
    void Recompute();
    // Level i, 0 when i is out of range.
    uint32_t GetLevel(int32_t i) const;
    // Stores the level and marks the record dirty when i is in range and the level at most 5.
    void SetLevel(int32_t i, uint32_t level);
    // The number of levels the record holds.
    int32_t GetLevelCount() const { return static_cast<int32_t>(m_levels.size()); }
    // The sum of the level modifier sets, as of the last Recompute.
    const CModifier& GetModifier() const { return m_modifier; }
    // True when a level changed since the last Recompute.
    bool IsDirty() const { return m_dirty; }

private:
    void ReadLevels(CParser& parser);

    std::vector<int32_t> m_progress;
    std::vector<uint32_t> m_levels;
    CModifier m_modifier;
    bool m_dirty = false;
};
