// CTraitEntry: one trait of a character as a small icon with the trait's tooltip, for the "traits"
// list boxes of the character rows.
#pragma once

#include <string>

#include "brennagardlib/core/tooltip.h"
#include "brennagardlib/gui/guientry.h"

class CGui;
class CTrait;

// Built from the window type "character_traits_entry". Its icon "trait_icon" shows the sprite type
// "GFX_trait_<key>"; a trait without such a sprite keeps the type's own picture, and its name is logged
// once per run.
class CTraitEntry : public CGuiEntry {
public:
    static constexpr const char* WINDOW_TYPE = "character_traits_entry";

    // The entry of the trait (not owned) in the GUI; the icon set as above.
    CTraitEntry(const CTrait* trait, CGui* gui);

    // The trait's name over its effect description; the element is not looked at (the owner asks only
    // for elements of this entry).
    CTooltip GetTooltip(const CGuiElement* element) const;
    const CTrait* GetTrait() const { return m_trait; }

    // The sprite name of a trait key.
    static std::string SpriteName(const std::string& key) { return "GFX_trait_" + key; }
    // Forgets which missing sprites were logged (tests).
    static void ResetReportedNames();

private:
    const CTrait* m_trait;
};
