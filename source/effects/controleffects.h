// The control effects: `if`, `random`, `random_list` and `hidden_tooltip` choose which of their
// children run and which are shown, and change nothing in the world themselves.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "source/effects/limitedeffect.h"

// `if`: the children run, and are shown, only when the limit holds.
class CIfEffect : public CLimitedEffect {
public:
    void Execute(CEventScope& scope) const override;
    // The children's text when the limit holds, else empty. The affected characters ignore the limit.
    std::string GetTooltip(CEventScope& scope) const override;
};

// `random`: one draw from the scope's generator; the children run when the draw modulo 100 is below
// the chance (100 or more always, 0 or less never).
class CRandomEffect : public CEffect {
public:
    // The key `chance` sets the chance (the leading integer of its text; 0 for a word); every other key
    // goes to the effect factory.
    void ReadField(CParser& parser, int keyId) override;
    void Execute(CEventScope& scope) const override;
    // "RANDOM_EFFECT" with the chance, then the children's text (in " (\n" and ")" when there are more
    // than one), then "\n". Makes no draw.
    std::string GetTooltip(CEventScope& scope) const override;

    int32_t GetChance() const { return m_chance; }

private:
    int32_t m_chance = 0;
};

// `random_list`: entries keyed by their integer weight, each a plain effect block; one draw chooses
// exactly one entry. Entry i is child i with weight i.
class CRandomListEffect : public CEffect {
public:
    // An integer key adds an entry with that weight and reads its block. Any other key, and an entry
    // without a block, is logged with file and line and its whole value skipped.
    void ReadField(CParser& parser, int keyId) override;
    // Draws r = draw modulo the total weight and walks the entries subtracting their weights; the first
    // entry after which r is 0 or less runs. Nothing runs when the total is 0 or less.
    void Execute(CEventScope& scope) const override;
    // The line alone: the entries are described inside it.
    std::string GetTooltip(CEventScope& scope) const override;
    // "RANDOM_LIST_EFFECT" with the number of entries, then per entry "RANDOM_EFFECT" with its share in
    // whole percent and the entry's trimmed text (or "NO_EFFECT"), then "\n".
    std::string GetTooltipLine(CEventScope& scope) const override;
    // Every entry's characters; none for a list without entries.
    void GetAffectedCharacters(CEventScope& scope, CAffectedCharacters& into) const override;

    // The entry a roll (0 up to the total weight - 1) chooses: the weights are subtracted in order and
    // the first entry after which the roll is 0 or less wins; -1 when none does.
    static int32_t ChooseEntry(const std::vector<int32_t>& weights, int32_t roll);

    int32_t GetTotalWeight() const { return m_totalWeight; }
    const std::vector<int32_t>& GetWeights() const { return m_weights; }

private:
    int32_t m_totalWeight = 0;
    std::vector<int32_t> m_weights;
};

// `hidden_tooltip`: runs like a plain block and reports its characters, but shows nothing.
class CHiddenTooltipEffect : public CEffect {
public:
    std::string GetTooltip(CEventScope& scope) const override;
    std::string GetTooltipLine(CEventScope& scope) const override;
};
