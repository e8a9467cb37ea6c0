// The trait effects (add_trait with its opposites, remove_trait) and character_culture.
#include "source/effects/traiteffects.h"

#include <vector>

#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/token.h"
#include "source/characters/character.h"
#include "source/characters/eventscope.h"
#include "source/conditions/valueplace.h"
#include "source/effects/charactereffects.h"
#include "source/map/culture.h"
#include "source/titles/trait.h"
#include "source/titles/traitdatabase.h"

namespace {

// The held traits that name the trait as opposite, in the order he holds them.
std::vector<CTrait*> HeldOpposites(const CCharacter& character, const CTrait& trait) {
    std::vector<CTrait*> opposites;
    for (CTrait* held : character.GetTraits()) {
        // The held trait is asked about the new one, not the other way round, so its answer alone
        // decides whether it goes.
        if (held->IsOppositeOf(&trait)) opposites.push_back(held);
    }
    return opposites;
}

}  // namespace

// ---- the trait value ----

bool CTraitEffect::SetValue(const CToken& value) {
    // The result is used without a null check: a key that names no trait has to come back as the
    // null trait, which IsValid then tells apart.
    m_trait = GetTraitDatabase()->GetTrait(value.GetText());
    if (!m_trait->IsValid()) CValuePlace::Report(value, "a trait");
    // A reported key still counts as read; the effect stays in place and the validity test in
    // Execute keeps it from changing anything.
    return true;
}

std::string CTraitEffect::TraitLine(const char* key, const CTrait& trait, const CCharacter& character) {
    CInternationalizedText text(key);
    text.AddString("TRAIT", trait.GetName());
    text.AddString("WHO", character.GetFullName());
    return text.GetString(GetLocalizationContext());
}

// ---- add_trait ----

void CAddTraitEffect::Execute(CEventScope& scope) const {
    CCharacter* character = GetValidScopeCharacter(scope);
    // m_trait is null until SetValue has run. A character who already holds the trait leaves here,
    // so he keeps his opposites too.
    if (!character || !m_trait || !m_trait->IsValid() || character->HasTrait(m_trait)) return;
    // The opposites are collected first: each removal changes the list being read.
    for (CTrait* opposite : HeldOpposites(*character, *m_trait)) character->RemoveTrait(opposite, true);
    character->AddTrait(m_trait, true);
    // Runs once, after the last change, so the modifiers are built from the final set of traits:
    // two opposites lost and one trait gained make one call.
    RecalculateModifiersOf(*character);
}

// Uses the same tests and the same HeldOpposites call as Execute, so the lines foretell its
// changes in their order; a change to one belongs in the other. Two opposites give three lines
// with two breaks and none at the end.
std::string CAddTraitEffect::GetTooltipLine(CEventScope& scope) const {
    const CCharacter* character = GetValidScopeCharacter(scope);
    if (!character || !m_trait || !m_trait->IsValid() || character->HasTrait(m_trait)) return std::string();
    std::string text;
    for (const CTrait* opposite : HeldOpposites(*character, *m_trait)) {
        text += TraitLine("REMOVETRAITEFFECT", *opposite, *character);
        text += "\n";
    }
    return text + TraitLine("ADDTRAITEFFECT", *m_trait, *character);
}

// ---- remove_trait ----

void CRemoveTraitEffect::Execute(CEventScope& scope) const {
    CCharacter* character = GetValidScopeCharacter(scope);
    if (!character || !m_trait || !m_trait->IsValid()) return;
    // Whether he holds the trait is not asked here, unlike in the tooltip; the modifiers are
    // rebuilt either way.
    character->RemoveTrait(m_trait, true);
    RecalculateModifiersOf(*character);
}

std::string CRemoveTraitEffect::GetTooltipLine(CEventScope& scope) const {
    const CCharacter* character = GetValidScopeCharacter(scope);
    if (!character || !m_trait || !character->HasTrait(m_trait)) return std::string();
    return TraitLine("REMOVETRAITEFFECT", *m_trait, *character);
}

// ---- character_culture ----

CCulture* CCharacterCultureEffect::ChooseCulture(const CEventScope& scope) const {
    // The receiver is checked before the culture is looked up, so a culture returned here means
    // that the scope has a valid character; Execute relies on this when it uses the character
    // field unchecked.
    return GetValidScopeCharacter(scope) ? GetNamedCulture(scope) : nullptr;
}

void CCharacterCultureEffect::Execute(CEventScope& scope) const {
    CCulture* culture = ChooseCulture(scope);
    if (culture) scope.GetCharacterField()->SetCulture(culture);
}

std::string CCharacterCultureEffect::GetTooltipLine(CEventScope& scope) const {
    const CCulture* culture = ChooseCulture(scope);
    if (!culture) return std::string();
    CInternationalizedText text("CHANGECULTUREFFECT");
    // The culture's localized key fills the argument named TRAIT, the name this text is given.
    text.AddString("TRAIT", LocalizeKey(culture->GetKey()));
    return text.GetString(GetLocalizationContext());
}
