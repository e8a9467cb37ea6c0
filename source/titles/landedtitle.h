// CLandedTitle: a rank over land (tiers 1 to 5, the clans at 4 and 5) with its holder; the null landed title.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "brennagardlib/core/objectref.h"
#include "source/characters/characterstypes.h"
#include "source/titles/title.h"
#include "source/titles/titlerelations.h"

class CDiplomaticRelation;

// A landed title: tier 1 baron, 2 count, 3 duke, 4 king, 5 emperor. Every landed title has a holder, a
// character or the null character. Saved in the title database's block under its key.
class CLandedTitle : public CTitle {
public:
    // The top tier: the emperor clans.
    static constexpr int32_t TIER_EMPEROR = 5;

    // A title with the key, the index in the landed list and the tier; its holder is the null character.
    CLandedTitle(const std::string& key, int32_t index, int32_t tier);
    ~CLandedTitle() override;

    // Writes the title's save block: the holder's id block when the holder is valid.
    void WriteFields(CWriter& writer) const override;
    // "holder": an id block resolved through the id registry; the character found becomes the holder (the
    // null character when none), and a valid holder gets the title in his demesne. Other keys: reported.
    void ReadField(CParser& parser, int keyId) override;

    bool IsLandedTitle() const override { return true; }

    // The tier, 1 to 5.
    int32_t GetTier() const { return m_tier; }
    // True for tier 5.
    bool IsEmperorTier() const { return m_tier == TIER_EMPEROR; }
    // The holder; the null character when nobody holds the title.
    CCharacter* GetHolder() const;
    // Makes the character the holder and keeps the holder reference in step; null stands for the null
    // character. The demesnes are not told: callers that move a title between realms do that.
    void AssignHolder(CCharacter* holder);
    // A copy of the holder reference.
    CObjectRef GetHolderRef() const { return m_holderRef; }
    // Back to the state of a new game: no holder.
    void Reset();

    // ---- Clan relations (tier 5 only; defined in titlerelations.cpp) ----

    // The title's relation table; the shared empty table when it has none.
    CTitleRelations* GetRelationTable() const;
    // Gives a valid title of tier 5 an empty table unless it has one.
    void EnsureRelationTable();
    // The relation with the title; the shared default relation when there is none.
    CDiplomaticRelation* GetRelationWith(const CLandedTitle* title) const;
    // Makes sure both titles have tables (tier 5 only), then the relation, created when needed; the
    // shared default relation when this title has no table.
    CDiplomaticRelation* GetOrCreateRelationWith(CLandedTitle* title);
    // Tier 5 only: makes sure of the table and rebuilds its enemies.
    void RefreshEnemies();
    // True when the title has a table with enemies.
    bool HasEnemies() const;
    // Dissolves and deletes every relation of the table, then the table itself.
    void DestroyRelationTable();
    // Writes "faction" (when not NO_FACTION) and the relations whose other party has a smaller index.
    void WriteRelations(CWriter& writer) const;
    // Reads "faction" or one "relation" block into the title's table.
    void ReadRelationField(CParser& parser, int keyId);

private:
    std::unique_ptr<CTitleRelations, STitleRelationsDeleter> m_relations;
    int32_t m_tier;
    CCharacter* m_holder = nullptr;
    CObjectRef m_holderRef;
};

// The null landed title: key "---", index 0, tier 2, answers IsValid false.
class CNullLandedTitle : public CLandedTitle {
public:
    CNullLandedTitle();
    bool IsValid() const override { return false; }
};

// Creates the shared null landed title unless it exists.
void CreateNullLandedTitle();
// The shared null landed title, created on first use.
CLandedTitle* GetNullLandedTitle();
