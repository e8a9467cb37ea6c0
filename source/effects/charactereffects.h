// The effects that change one character's numbers: his three attributes, wealth, honour and health (one
// family, one row each) and his arquebus companies.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "brennagardlib/core/fixedpoint.h"
#include "source/effects/valueeffect.h"

// One keyword of the character value family: how its amount changes the character and the key of its
// value line.
struct SCharacterValueRow {
    int32_t m_token;
    // The key of the value line ("TREASURY_EFFECT", "MARTIALEFFECT" ...).
    const char* m_tooltipKey;
    // True for the money keywords: in a scope without a valid character the owner of the scope's
    // province receives the amount, and the value line is shown in every scope. The others act on the
    // scope's valid character alone and show nothing without one.
    bool m_toProvinceOwner;
    // True when the effect answers its own token as its keyword (the attribute keywords).
    bool m_ownKeyword;
    // Applies the amount to the character.
    void (*m_apply)(CCharacter& character, CFixedPoint amount);
};

// change_martial, change_diplomacy, change_intrigue, wealth, treasury, honor, health: a fixed-point amount
// applied by the keyword's row. The attributes take the amount's whole points (truncated toward zero,
// without bounds); wealth and treasury add money (a gain also counts in the month's income) or spend it
// (without a floor); honour adds up to MAX_HONOR; health adds to the base health, which stays at least 0.
class CCharacterValueEffect : public CFixedValueEffect {
public:
    static std::unique_ptr<CEffect> Make(int token);
    // The row of the token; null when it is no keyword of the family.
    static const SCharacterValueRow* FindRow(int token);

    void Execute(CEventScope& scope) const override;
    // The row's value line: for the scope's valid character, and for the money keywords in every scope.
    std::string GetTooltipLine(CEventScope& scope) const override;
    int GetKeyword() const override;

    const SCharacterValueRow& GetRow() const { return *m_row; }

private:
    explicit CCharacterValueEffect(const SCharacterValueRow& row) : m_row(&row) {}

    const SCharacterValueRow* m_row;
};

// arquebus = N: the scope's valid character, else the owner of the scope's province, gains N arquebus
// companies (N may be negative; the count has no bounds). Its value line shows in every scope.
class CArquebusEffect : public CIntValueEffect {
public:
    void Execute(CEventScope& scope) const override;
    std::string GetTooltipLine(CEventScope& scope) const override;
};

// Rebuilds the modifier totals of the character and of his living spouses at once, as loading a save
// rebuilds every total: his attributes, wealth and traits scale modifiers of his own (a diplomat calms
// his provinces, debt weighs on him) and give his spouses their share. Without it a game saved and loaded
// after an effect went on differently from one played straight. Main thread only.
void RecalculateModifiersOf(CCharacter& character);

// The scope's character when valid, else null: the shared null character is never changed.
CCharacter* GetValidScopeCharacter(const CEventScope& scope);

// The character a money or arquebus effect acts on: the scope's valid character, else the owner of the
// scope's province when valid; null when neither is.
CCharacter* GetScopeCharacterOrProvinceOwner(const CEventScope& scope);
