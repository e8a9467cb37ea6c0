// CCharacterSelectEntry: one row of a character selection list (and the list's previous-character
// panel): portrait, rank, name, skills, age, opinion, honour, dynasty line, title badges, traits and the
// icon of how the AI would answer the list's purpose.
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/core/tooltip.h"
#include "brennagardlib/gui/guientry.h"
#include "brennagardlib/gui/membercallback.h"

class CCharacter;
class CCharacterSelectionView;
class CGameIdler;
class CGuiElement;
class CTraitEntry;

// Built from the window type "character_select_entry"; shows the null character until SetCharacter.
class CCharacterSelectEntry : public CGuiEntry {
public:
    static constexpr const char* WINDOW_TYPE = "character_select_entry";

    // The row of the list (not owned) in the owner's GUI, tagged with the list's tag.
    CCharacterSelectEntry(CCharacterSelectionView& list, CGameIdler& owner, const std::string& tag);
    ~CCharacterSelectEntry() override;

    // Shows the character with the acceptance frame of "ai_accept_icon" and refreshes the row; the
    // character shown already changes nothing (not even the frame).
    void SetCharacter(CCharacter* character, int32_t acceptance);
    CCharacter* GetCharacter() const { return m_character; }
    // The list shows the row: shown, refreshed, traits listed anew.
    void OnShow();
    // Fills the row's elements from the character.
    void Refresh();
    // Lists one trait entry per trait of the character.
    void ShowTraits();
    // A click on the portrait: the list's pick of a valid character, then the list hides.
    void OnPortraitClicked();
    void OnPortraitClick(CGuiElement* /*portrait*/) { OnPortraitClicked(); }
    // The row's tooltip for one of its elements.
    CTooltip GetTooltip(const CGuiElement* element) const;
    // The trait entry whose window holds the element, or null.
    const CTraitEntry* FindTraitEntry(const CGuiElement* element) const;
    const std::string& GetTag() const { return m_tag; }

    // The dynasty line: dynasty, heir mark, parent or office, promises to the player.
    static std::string GetCharacterLabel(const CCharacter* character, const CCharacter* player);

private:
    // The child of the row's window, or null.
    CGuiElement* Find(const std::string& name) const;
    void SetText(const std::string& name, const std::string& text) const;
    void RefreshBadges();

    CCharacterSelectionView& m_list;
    CGameIdler& m_owner;
    std::string m_tag;
    CCharacter* m_character;
    CMemberCallback<CCharacterSelectEntry> m_portraitCallback;
};
