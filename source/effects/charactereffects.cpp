// The character value family (attributes, wealth, honour, health) and the arquebus effect.
#include "source/effects/charactereffects.h"

#include "brennagardlib/script/keywords.h"
#include "source/characters/attributes.h"
#include "source/characters/character.h"
#include "source/characters/eventscope.h"
#include "source/conditions/keywordtable.h"
#include "source/map/province.h"
#include "source/world/worldlists.h"

namespace {

// Whole attribute points of an amount, truncated toward zero (1.999 is 1, -1.5 is -1).
int32_t WholePoints(CFixedPoint amount) { return amount.GetRaw() / 1000; }

// The points go in before the rebuild, since the modifier totals depend on the attribute. An
// amount of 0.9 adds 0 points but still runs the rebuild.
void AddAttributePoints(CCharacter& character, int32_t attribute, CFixedPoint amount) {
    character.AddAttribute(attribute, WholePoints(amount));
    RecalculateModifiersOf(character);
}

void AddMartial(CCharacter& character, CFixedPoint amount) {
    AddAttributePoints(character, CAttributes::MARTIAL, amount);
}
void AddDiplomacy(CCharacter& character, CFixedPoint amount) {
    AddAttributePoints(character, CAttributes::DIPLOMACY, amount);
}
void AddIntrigue(CCharacter& character, CFixedPoint amount) {
    AddAttributePoints(character, CAttributes::INTRIGUE, amount);
}

void AddWealth(CCharacter& character, CFixedPoint amount) {
    // Gains and costs take separate calls, and the cost is passed as a positive amount: -2.5
    // spends 2.5. Zero goes the spending way with 0.
    if (amount.GetRaw() > 0) {
        character.AddMoney(amount, false);
    } else {
        character.SpendMoney(-amount, false);
    }
    // Debt brings a modifier of its own.
    RecalculateModifiersOf(character);
}

// Unlike the attribute and wealth changes, honour and health are applied without rebuilding the
// modifier totals.
void AddHonor(CCharacter& character, CFixedPoint amount) { character.AddHonor(amount); }

// The amount goes to the base health. Folding the health modifier into the base instead (as adding to
// the effective health would) raised a character's health a little every time the effect ran, even for
// an amount of 0.
void AddHealth(CCharacter& character, CFixedPoint amount) {
    character.SetHealth(character.GetBaseHealth() + amount);
}

// The two flags are m_toProvinceOwner and m_ownKeyword, in that order. Effects keep a pointer to
// their row, so the table must outlive them, which its static storage ensures. wealth and treasury
// differ in their token alone.
const SCharacterValueRow ROWS[] = {
    {TOKEN_CHANGE_MARTIAL, "MARTIALEFFECT", false, true, &AddMartial},
    {TOKEN_CHANGE_DIPLOMACY, "DIPLOMACYEFFECT", false, true, &AddDiplomacy},
    {TOKEN_CHANGE_INTRIGUE, "INTRIGUEEFFECT", false, true, &AddIntrigue},
    {TOKEN_WEALTH, "TREASURY_EFFECT", true, false, &AddWealth},
    {TOKEN_TREASURY, "TREASURY_EFFECT", true, false, &AddWealth},
    {TOKEN_HONOR, "HONOR_EFFECT", false, false, &AddHonor},
    {TOKEN_HEALTH, "HEALTH_EFFECT", false, false, &AddHealth},
};

}  // namespace

void RecalculateModifiersOf(CCharacter& character) {
    character.MarkModifiersDirty();
    character.RecalculateModifiers();
    // The character comes first and his spouses follow, as their share depends on him. The rebuild
    // goes one step: the other spouses of a spouse are not visited. Null, invalid and dead entries
    // are skipped.
    for (CCharacter* spouse : character.GetSpouses()) {
        if (!spouse || !spouse->IsValid() || !spouse->IsLiving()) continue;
        spouse->MarkModifiersDirty();
        spouse->RecalculateModifiers();
    }
}

CCharacter* GetValidScopeCharacter(const CEventScope& scope) {
    CCharacter* character = scope.GetCharacterField();
    // IsValid is called on the field directly, so the scope must hold a character object even when
    // it names nobody.
    return character->IsValid() ? character : nullptr;
}

CCharacter* GetScopeCharacterOrProvinceOwner(const CEventScope& scope) {
    // The province is looked up only when the scope has no valid character, so a valid character
    // takes the amount even if someone else owns the province.
    if (CCharacter* character = GetValidScopeCharacter(scope)) return character;
    const CProvince* province = FindWorldProvince(scope.GetProvinceId());
    if (!province) return nullptr;
    CCharacter* owner = province->GetOwner();
    return owner->IsValid() ? owner : nullptr;
}

// ---- the character value family ----

const SCharacterValueRow* CCharacterValueEffect::FindRow(int token) { return FindFamilyRow(ROWS, token); }

std::unique_ptr<CEffect> CCharacterValueEffect::Make(int token) {
    const SCharacterValueRow* row = FindRow(token);
    // The constructor is private, which is why std::make_unique cannot be used here. A token
    // outside the family gives null, which the caller must expect.
    return row ? std::unique_ptr<CEffect>(new CCharacterValueEffect(*row)) : nullptr;
}

void CCharacterValueEffect::Execute(CEventScope& scope) const {
    // The row decides who may receive the amount, and m_apply takes a reference, so a missing
    // target must be stopped here; the effect then does nothing.
    CCharacter* character =
        m_row->m_toProvinceOwner ? GetScopeCharacterOrProvinceOwner(scope) : GetValidScopeCharacter(scope);
    if (character) m_row->m_apply(*character, m_value);
}

std::string CCharacterValueEffect::GetTooltipLine(CEventScope& scope) const {
    // The empty string stands for no line. Money rows skip this test, so their line can appear in
    // a scope where Execute finds nobody to pay.
    if (!m_row->m_toProvinceOwner && !GetValidScopeCharacter(scope)) return std::string();
    return GetValueTooltip(scope, m_row->m_tooltipKey);
}

int CCharacterValueEffect::GetKeyword() const {
    // Rows without a keyword of their own, the money, honour and health ones, answer what the base
    // class does.
    return m_row->m_ownKeyword ? m_row->m_token : CEffect::GetKeyword();
}

// ---- arquebus ----

void CArquebusEffect::Execute(CEventScope& scope) const {
    // The count changes without a rebuild of the modifier totals, and without a valid character or
    // owner nothing happens.
    if (CCharacter* character = GetScopeCharacterOrProvinceOwner(scope)) character->AddArquebuses(m_value);
}

std::string CArquebusEffect::GetTooltipLine(CEventScope& scope) const {
    return GetValueTooltip(scope, "ARQUEBUS_EFFECT");
}
