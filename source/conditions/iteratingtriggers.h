// The iterating conditions: the any_ keywords, which ask their children about every character, province
// or title of a set that belongs to the scope and hold when the children hold for one of them, and
// plot_target. Each family is one class; its keywords are rows of the family's table.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "source/conditions/trigger.h"

enum class EWalkSet : uint8_t;
struct SCharacterIteratorRow;
struct SPlaceIteratorRow;

// The character iterators (any_character, any_courtier, any_child, ...): walk a set of characters of
// the scope character (a snapshot, CCharacterWalk) and hold as soon as the children hold for one of
// them. Three keywords without a set (any_rival, any_friend, any_clan_member) are always false.
class CCharacterIteratorTrigger : public CTrigger {
public:
    // How many walks over every character of the world may stand inside one another.
    static constexpr int MAX_NESTED_WORLD_WALKS = 2;

    explicit CCharacterIteratorTrigger(int token);
    // The maker of the family's keywords.
    static std::unique_ptr<CTrigger> Make(int token);
    // True when the token is a keyword of this family.
    static bool IsFamilyKeyword(int token);

    bool Evaluate(const CEventScope& scope) const override;
    std::string Describe(const CEventScope& scope, bool negate, int level) const override;
    // A header line (marked at level 0), then the children one level deeper against the current scope.
    std::string DescribeChildren(const CEventScope& scope, bool negate, int level) const override;
    void CollectAIGoals(CAIWishes& agent, const CEventScope& scope, bool negate, int weight) const override;

private:
    // The header text, with the name of the row in parentheses where it has one.
    std::string GetHeader(const CEventScope& scope) const;

    const SCharacterIteratorRow* m_row;
};

// The province and title iterators (any_neighbor_province, any_kori_in_kuni, any_demesne_province,
// any_realm_title, ...): walk provinces or titles of the scope's province or character.
class CPlaceIteratorTrigger : public CTrigger {
public:
    explicit CPlaceIteratorTrigger(int token);
    static std::unique_ptr<CTrigger> Make(int token);
    static bool IsFamilyKeyword(int token);

    bool Evaluate(const CEventScope& scope) const override;
    std::string Describe(const CEventScope& scope, bool negate, int level) const override;
    std::string DescribeChildren(const CEventScope& scope, bool negate, int level) const override;
    void CollectAIGoals(CAIWishes& agent, const CEventScope& scope, bool negate, int weight) const override;

private:
    std::string GetHeader(const CEventScope& scope) const;

    const SPlaceIteratorRow* m_row;
};

// plot_target = { ... }: the children asked about the target of the scope character's ambition; false
// without an ambition. Ambitions come with the objectives; until then no character has one.
class CPlotTargetTrigger : public CTrigger {
public:
    bool Evaluate(const CEventScope& scope) const override;
    std::string Describe(const CEventScope& scope, bool negate, int level) const override;
    std::string DescribeChildren(const CEventScope& scope, bool negate, int level) const override;
};
