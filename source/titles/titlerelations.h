// CTitleRelations: a clan's table of diplomatic relations with other clans, its enemies and its faction;
// the shared empty table.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "source/titles/titlestypes.h"

class CDiplomaticRelation;
class CParser;

// The relation table of a top-tier title: one (relation, opponent's landed index) pair per opponent,
// sorted by the index, found by binary search. Each relation is shared with the opponent's table. Titles
// without a table answer through the shared empty table (GetEmptyTitleRelations).
class CTitleRelations {
public:
    // The faction value of a clan that sides with no faction.
    static constexpr int32_t NO_FACTION = 3;

    // An empty table of the owner: no pairs, faction NO_FACTION.
    explicit CTitleRelations(CLandedTitle* owner);
    // Unlinks every relation from the opponents' tables and deletes it (without dissolving it).
    virtual ~CTitleRelations();
    CTitleRelations(const CTitleRelations&) = delete;
    CTitleRelations& operator=(const CTitleRelations&) = delete;

    // The relation with the title; a new one shared with the title's table when there is none.
    virtual CDiplomaticRelation* GetOrCreateRelation(CLandedTitle* title);
    // False for the shared empty table.
    virtual bool IsReal() const { return true; }

    // The relation with the title, else the shared default relation.
    CDiplomaticRelation* GetRelationWith(const CLandedTitle* title) const;
    // Inserts the pair in index order; nothing when the title has a pair already.
    void AddPair(CDiplomaticRelation* relation, const CLandedTitle* title);
    // Removes the pair of the title (when there is one); the relation is not deleted.
    void RemovePair(const CLandedTitle* title);
    bool IsEnemy(const CLandedTitle* title) const;
    bool HasEnemies() const { return !m_enemies.empty(); }
    const std::vector<CLandedTitle*>& GetEnemies() const { return m_enemies; }
    // The relations in which the opponent holds a valid hostage.
    int32_t CountOpponentHostages() const;
    // The opponents whose relation has a war become the enemies.
    void RebuildEnemies();
    // Dissolves and deletes every relation, taking it out of the opponent's table and rebuilding the
    // opponent's enemies.
    void ClearAll();

    CLandedTitle* GetOwner() const { return m_owner; }
    const std::vector<std::pair<CDiplomaticRelation*, int32_t>>& GetPairs() const { return m_pairs; }
    int32_t GetFaction() const { return m_faction; }
    void SetFaction(int32_t faction) { m_faction = faction; }
    int32_t GetGraceCounter() const { return m_graceCounter; }

private:
    // The first pair whose index is not below the index.
    std::vector<std::pair<CDiplomaticRelation*, int32_t>>::const_iterator LowerBound(int32_t index) const;
    // Takes out the last pair, removes its relation from the opponent's table and returns both; the
    // opponent is null when it is the owner itself.
    std::pair<CDiplomaticRelation*, CLandedTitle*> PopLastPair();

    CLandedTitle* m_owner;
    std::vector<std::pair<CDiplomaticRelation*, int32_t>> m_pairs;
    std::vector<CLandedTitle*> m_enemies;
    int32_t m_faction = NO_FACTION;
    int32_t m_graceCounter = 0;
};

// The shared empty table: every lookup gives the shared default relation; it holds nothing.
class CEmptyTitleRelations : public CTitleRelations {
public:
    CEmptyTitleRelations();
    CDiplomaticRelation* GetOrCreateRelation(CLandedTitle* title) override;
    bool IsReal() const override { return false; }
};

// The shared empty table, made on first use.
CTitleRelations* GetEmptyTitleRelations();
// Deletes the shared empty table (at shutdown).
void DestroyEmptyTitleRelations();

// Deletes a landed title's table; lets the title hold it without the table's header.
struct STitleRelationsDeleter {
    void operator()(CTitleRelations* table) const;
};

// A landed title named by a saved value: its integer reading, when 1 or more, is an index into the
// landed titles (past the end: the null landed title); any other value is a title key. The value's text
// is left in `value`.
CLandedTitle* ReadLandedTitleReference(CParser& parser, std::string& value);
