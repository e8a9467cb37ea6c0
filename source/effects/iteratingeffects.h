// The iterating effects: `any_` runs its children for every candidate (a courtier, a child, a vassal, a
// neighbouring province ...) its limit holds for, `random_` for one of them chosen with the scope's own
// generator. One family: each keyword is a row naming its candidates, skips, header and affected set.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "source/effects/limitedeffect.h"

// Which characters or provinces a row walks, always of the scope's character or province.
enum class EIteratorSet : uint8_t {
    NOTHING,                   // reads like an iterator and does nothing
    LIVING_CHARACTERS,         // the world's living characters
    COURT,                     // the courtiers of his own demesne
    EMPLOYER_COURT,            // the courtiers of his employer's demesne
    COURT_OR_EMPLOYER_COURT,   // his own court while he holds a landed title, else his employer's
    DIRECT_VASSALS,            // the vassals of his demesne
    EMPLOYER_VASSALS,          // the vassals of his employer's demesne
    CHILDREN,                  // his children
    SIBLINGS,                  // his father's children, then his mother's not yet listed
    NEIGHBORS,                 // the rulers bordering his lands
    INDEPENDENT_NEIGHBORS,     // the leaders of the clans bordering his clan
    PLOT_BACKERS,              // the backers of his ambition (none until ambitions exist)
    BACKED_CHARACTERS,         // the owners of the plots he backs (none until plots exist)
    NEIGHBOR_PROVINCES,        // the provinces adjacent to the scope's province, owned ones
    EMPTY_NEIGHBOR_PROVINCES,  // the adjacent provinces that are land and have no owner
    KORI_IN_KUNI,              // the owned provinces of the de jure kuni of the scope's province
    GARRISONED_PROVINCES,      // where his armies stand: land without a battle or siege, once per army
};

// Who is passed over besides the limit.
enum class EIteratorSkip : uint8_t {
    NONE,
    ROOT,     // the character of the ROOT scope
    SELF,     // the scope's own character
    DEAD,     // the dead (the life filter of the iterators)
    INVALID,  // entries that are not valid characters
};

// What the affected characters of the iterator are.
enum class EIteratorAffected : uint8_t {
    CURRENT_SCOPE,  // the default of an effect, computed in the current scope
    CANDIDATES,     // every candidate the children would run for
    CHOSEN,         // the chosen candidate with the children's sets in his scope
    CHOSEN_ALONE,   // the chosen candidate alone
    NONE,
};

// One keyword of the family.
struct SIteratorRow {
    int32_t m_token;
    bool m_random;
    EIteratorSet m_set;
    EIteratorSkip m_skip;
    EIteratorAffected m_affected;
    // The text key standing for all candidates when the limit is empty (the `any_` character rows);
    // null otherwise.
    const char* m_allKey;
};

// An `any_` or `random_` keyword. A `random_` row restarts the scope's generator before its one draw,
// so that its tooltip, its execution and its affected set choose the same candidate.
class CIteratingEffect : public CLimitedEffect {
public:
    static std::unique_ptr<CEffect> Make(int token);
    // The row of the token; null when it is no keyword of the family.
    static const SIteratorRow* FindRow(int token);

    void Execute(CEventScope& scope) const override;
    std::string GetTooltip(CEventScope& scope) const override;
    void GetAffectedCharacters(CEventScope& scope, CAffectedCharacters& into) const override;

    const SIteratorRow& GetRow() const { return *m_row; }

    // One candidate: a character, or a province id (character null).
    struct SCandidate {
        CCharacter* m_character;
        int32_t m_province;
    };
    // The row's candidates for the scope, in walk order, before skips and limit (a snapshot: what the
    // children change does not change the walk).
    std::vector<SCandidate> Walk(const CEventScope& scope) const;

private:
    explicit CIteratingEffect(const SIteratorRow& row) : m_row(&row) {}

    bool IsCharacterRow() const;
    // The child scope of the candidate: the current scope with the candidate as subject; ROOT and FROM
    // kept, PREV the current scope.
    static CEventScope ChildScope(const CEventScope& scope, const SCandidate& candidate);
    // True when the candidate survives the row's skips and the limit holds in its child scope.
    bool Passes(const CEventScope& scope, const SCandidate& candidate) const;
    // The passing candidates (the random rows' collection).
    std::vector<SCandidate> Collect(const CEventScope& scope) const;
    // Restarts the scope's generator and draws the chosen candidate's position; -1 when there is none.
    static int32_t Choose(CEventScope& scope, const std::vector<SCandidate>& candidates);

    std::string GetAnyTooltip(CEventScope& scope) const;
    std::string GetRandomTooltip(CEventScope& scope) const;

    const SIteratorRow* m_row;
};
