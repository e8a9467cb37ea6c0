// CDiplomaticRelation: what stands between two clans (war, truce, alliance, negotiation rights, hostages);
// the shared default relation.
#pragma once

#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/script/persistent.h"
#include "source/characters/characterstypes.h"
#include "source/military/militarytypes.h"
#include "source/titles/titlestypes.h"

struct SRecordTable;

// One record per pair of clans that ever had dealings, shared by the relation tables of both clans.
// Saved inside the landed-title record of the clan with the larger index under "relation"; the war is not
// saved with it (wars link themselves to their relations after a save is read).
class CDiplomaticRelation : public CPersistent {
public:
    // A relation with every field reset.
    CDiplomaticRelation();
    ~CDiplomaticRelation() override;
    CDiplomaticRelation(const CDiplomaticRelation&) = delete;
    CDiplomaticRelation& operator=(const CDiplomaticRelation&) = delete;

    // The fields of the record in their written order: truce, alliance, fighting_war_together,
    // negotiation_rights, first_negotiates, second_negotiates, first, second, first_hostage(_end),
    // second_hostage(_end): each only when set (the parties always).
    static SRecordTable Table();
    void WriteFields(CWriter& writer) const override;
    // The keys above; parties are an index (1 or more) into the landed titles or a title key; a hostage
    // is set only when his id resolves. Other keys are reported.
    void ReadField(CParser& parser, int keyId) override;
    // Each top-tier party gets a relation table, and both tables take the relation.
    void PostRead() override;
    // True when a war is set.
    virtual bool HasWar() const { return m_war != nullptr; }
    // Stores the war (or none).
    virtual void SetWar(CWar* war);
    // True for every relation but the shared default one.
    virtual bool IsReal() const { return true; }

    // True when the relation holds anything worth saving beyond its two parties.
    bool HasContent() const;
    // War none, every date the raw date 0, every flag false, parties the null landed title, hostages the
    // null character.
    void Reset();

    void SetParties(CLandedTitle* first, CLandedTitle* second);
    // Puts the parties in the order of their indices, as a relation made in play has them, with what
    // each side holds (its hostage and its end, its negotiation mark) going with it. A save may give them
    // the other way round (a save of another game, the history's order): a relation that lapsed and is
    // made again would then stand otherwise than the one kept all along.
    void PutPartiesInIndexOrder();
    CLandedTitle* GetFirst() const { return m_first; }
    CLandedTitle* GetSecond() const { return m_second; }
    // The second party for the first, else the first.
    CLandedTitle* GetOther(const CLandedTitle* title) const { return title == m_first ? m_second : m_first; }
    CWar* GetWar() const { return m_war; }

    // No war and the current date before the truce date.
    bool HasTruce() const;
    CDate GetTruceDate() const { return m_truce; }
    void SetTruceDate(CDate date) { m_truce = date; }
    bool IsAlliance() const { return m_alliance; }
    void SetAlliance(bool value) { m_alliance = value; }
    bool IsFightingWarTogether() const { return m_fightingWarTogether; }
    void SetFightingWarTogether(bool value) { m_fightingWarTogether = value; }
    // The party with negotiation rights while they run; the null landed title otherwise.
    CLandedTitle* GetNegotiator() const;
    // Gives a party negotiation rights for NEGOTIATION_RIGHTS_MONTHS from today; any other title clears
    // both flags and sets the date to year 1, January 1.
    void SetNegotiationRights(const CLandedTitle* title);

    // The hostage held by the party (the null character for any other title).
    CCharacter* GetHostage(const CLandedTitle* title) const;
    // The end of the party's hostage stay (the second party's for any other title).
    const CDate& GetHostageEndFor(const CLandedTitle* title) const;
    // Stores the hostage held by the party (the first party when the title is the first, else the second).
    void SetHostage(CCharacter* hostage, CDate end, const CLandedTitle* title);
    // A running truce, a war, a negotiator flag or a valid hostage.
    bool HasActiveTerms() const;

    // Used when a clan's relation table is cleared: hostages go home, the parties leave the war, and the
    // relation is reset.
    void Dissolve();

    // The shared default relation, made on first use.
    static CDiplomaticRelation* GetDefault();
    // Makes the shared default relation unless it exists.
    static void CreateDefault();
    // Deletes the shared default relation (at shutdown and between tests).
    static void DestroyDefault();

private:
    CWar* m_war;
    CDate m_truce;
    bool m_alliance;
    bool m_fightingWarTogether;
    CDate m_negotiationRights;
    bool m_firstNegotiates;
    bool m_secondNegotiates;
    CLandedTitle* m_first;
    CLandedTitle* m_second;
    CCharacter* m_firstHostage;
    CDate m_firstHostageEnd;
    CCharacter* m_secondHostage;
    CDate m_secondHostageEnd;
};

// The shared default relation: never at war, not real; answers every pair without a record.
class CDefaultDiplomaticRelation : public CDiplomaticRelation {
public:
    bool HasWar() const override { return false; }
    void SetWar(CWar* /*war*/) override {}
    bool IsReal() const override { return false; }
};
