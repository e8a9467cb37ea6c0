// CWar: a war between two sides of clan titles, with its name, dates and scores, and its save block.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/core/list.h"
#include "brennagardlib/script/persistent.h"
#include "source/characters/characterstypes.h"
#include "source/titles/titlestypes.h"

class CBattleResult;
class CCasusBelli;
class CDiplomaticRelation;
struct SRecordTable;

// A war: the attackers and the defenders, each an ordered list of landed titles whose first entry is
// the side's war leader. The game state owns every war in its active or ended list.
class CWar : public CPersistent {
public:
    // An empty war: no parties, both dates year 1, scores 0.
    CWar();
    ~CWar() override;
    CWar(const CWar&) = delete;
    CWar& operator=(const CWar&) = delete;

    // The fields of the record in their written order: name, attacker and defender (the keys of parties whose
    // holder is valid and living), action, started, attacker_score, defender_score, and the history log under
    // `history` when it has one.
    static SRecordTable Table();
    void WriteFields(CWriter& writer) const override;
    // The keys above; a party is an index (1 or more) into the landed titles or a title key, kept until
    // LinkReadParties. Other keys are logged and their values skipped.
    void ReadField(CParser& parser, int keyId) override;
    // A war read alone takes its parties at once; while a whole save is read (IsWorldBeingRead) the
    // world's link pass calls LinkReadParties once the titles have their holders.
    void PostRead() override;
    // The parties read, in their order, join their sides when their holder is valid and living (others
    // are dropped silently); then they are forgotten.
    void LinkReadParties();

    // Appends the title to the attackers (nothing when it is there already). `record` is true for the
    // creators of new wars, false when reading saves and history.
    void AddAttacker(CLandedTitle* title, bool record);
    // The same for the defenders.
    void AddDefender(CLandedTitle* title, bool record);
    // Sets this war on the relation between every attacker and every defender, creating the relations
    // that do not exist yet (after a save was read, and by creators that build a war outside play).
    void LinkRelations();
    // Takes the title out of the attackers (the list is unchanged when it is absent): its allies lose
    // fighting_war_together with it, its relations with every defender lose this war and get a truce of
    // TRUCE_MONTHS, and the combat manager re-examines the armies of its holder.
    void RemoveAttacker(CLandedTitle* title);
    // The same for the defenders.
    void RemoveDefender(CLandedTitle* title);
    // Removes every defender, then every attacker, whose title is invalid or whose holder is missing or
    // dead.
    void RemoveDeadParties();
    // True when a party's title or holder is no longer valid and living (RemoveDeadParties has work).
    bool HasDeadParties() const;
    // Sets the name from the localised war-name template, numbered (2nd, 3rd, ...) past the names of the
    // world's active and ended wars.
    void GenerateName();
    // The attacker score when the character's clan is an attacker, else the defender score.
    int32_t GetScoreFor(const CCharacter* character) const;
    // True when both sides have at least one party.
    bool HasBothSides() const { return m_attackers.GetCount() >= 1 && m_defenders.GetCount() >= 1; }

    const CList<CLandedTitle*>& GetAttackers() const { return m_attackers; }
    const CList<CLandedTitle*>& GetDefenders() const { return m_defenders; }
    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    CDate GetActionDate() const { return m_action; }
    void SetActionDate(CDate date) { m_action = date; }
    CDate GetStartDate() const { return m_started; }
    void SetStartDate(CDate date) { m_started = date; }
    int32_t GetAttackerScore() const { return m_attackerScore; }
    int32_t GetDefenderScore() const { return m_defenderScore; }
    void AddAttackerScore(int32_t n) { m_attackerScore += n; }
    void AddDefenderScore(int32_t n) { m_defenderScore += n; }

    // ---- Battles and history ----

    // Appends the result to the war's battle results only when `add` is set (nothing when listed).
    // The war does not own the results.
    void AddBattleResult(const CBattleResult* result, bool add);
    // Takes the result out of the battle results (nothing when it is absent).
    void RemoveBattleResult(const CBattleResult* result);
    const std::vector<const CBattleResult*>& GetBattleResults() const { return m_battleResults; }
    // Appends a result handed over by a battle's end; the war owns it from then on and saves it under
    // "battle".
    void KeepBattleResult(std::unique_ptr<CBattleResult> result);
    // The war's casus belli (the defaults: nothing sets it yet; not saved).
    const CCasusBelli& GetCasusBelli() const { return *m_casusBelli; }
    // The war's own history log (its dated joins, leaves and battles), made by the history layer, which
    // sits above the military; null until one is set. The war owns it, saves it under `history` and
    // reads a save's `history` block into it.
    CPersistent* GetHistory() const { return m_history.get(); }
    void SetHistory(std::unique_ptr<CPersistent> history) { m_history = std::move(history); }

    // The number n, its localised ordinal suffix (ST, ND, RD, TH; 11 to 13 take TH) and a blank: the
    // ORDER of the n-th war of a name.
    static std::string OrdinalPrefix(int32_t n);
    // True when one of the titles is an attacker and the other a defender.
    bool Opposes(const CLandedTitle* first, const CLandedTitle* second) const;

private:
    // AddAttacker and AddDefender.
    void AddParty(CLandedTitle* title, bool record, bool attacker);
    // RemoveAttacker and RemoveDefender.
    void RemoveParty(CLandedTitle* title, bool attacker);
    // The removed title's relation with an opponent loses this war: it passes to another active war that
    // opposes the two, else it gets the truce. A relation carrying another war keeps it.
    void ClearWarOf(CDiplomaticRelation* relation, const CLandedTitle* title, const CLandedTitle* opponent,
                    CDate truce);
    // Rebuilds the enemy lists of the title and of its opponents.
    static void RefreshHostility(CLandedTitle* title, const CList<CLandedTitle*>& opponents);
    // Reads an attacker or defender statement into the side.
    void ReadParty(CParser& parser, bool attacker);
    // Logs a key the record does not know ("Unknown statement") and skips its value.
    void LogUnknownKey(CParser& parser);

    CDate m_action;
    CDate m_started;
    std::string m_name;
    CList<CLandedTitle*> m_attackers;
    CList<CLandedTitle*> m_defenders;
    int32_t m_attackerScore = 0;
    int32_t m_defenderScore = 0;
    std::vector<const CBattleResult*> m_battleResults;
    // The results handed over by battle ends (listed in m_battleResults as well).
    std::vector<std::unique_ptr<CBattleResult>> m_ownedResults;
    std::unique_ptr<CCasusBelli> m_casusBelli;
    std::unique_ptr<CPersistent> m_history;
    // The parties a save names, in their order (true: an attacker), until LinkReadParties.
    std::vector<std::pair<CLandedTitle*, bool>> m_readParties;
};
