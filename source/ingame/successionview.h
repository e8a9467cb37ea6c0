// CSuccessionView: the screen that tells of a change of ruler: the old and the new ruler, how the old
// one died, the titles that went to others and the pretenders; the handlers of its two kinds of entries.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/list.h"
#include "brennagardlib/core/objectref.h"
#include "brennagardlib/core/tooltip.h"
#include "brennagardlib/gui/guientry.h"
#include "brennagardlib/gui/membercallback.h"
#include "brennagardlib/gui/reloadablegui.h"

class CCharacter;
class CFixedWindow;
class CGameIdler;
class CGuiElement;
class CLandedTitle;

// One row of the succession screen: a title of the old ruler that went to another holder (or, made
// with a character alone, just that character): his portrait opens the character view and his shield
// the diplomacy view while he lives.
class CSuccessionEntry : public CGuiEntry {
public:
    static constexpr const char* WINDOW_TYPE = "succession_entry";
    CSuccessionEntry(CGameIdler& owner, CCharacter* character);
    // The title's row: its holder's portrait, frame and name, the title's name.
    CSuccessionEntry(CGameIdler& owner, CLandedTitle* title);
    ~CSuccessionEntry() override;
    CCharacter* GetCharacter() const { return m_character; }
    CLandedTitle* GetTitle() const { return m_title; }
    void OnPortraitClicked();
    void OnShieldClicked();
    // The holder's character tooltip for "portrait" and "charframe_50"; false for other elements.
    bool GetTooltip(const CGuiElement* element, CTooltip& tooltip) const;

private:
    void Fill();
    void OnPortraitElement(CGuiElement* /*element*/) { OnPortraitClicked(); }
    void OnShieldElement(CGuiElement* /*element*/) { OnShieldClicked(); }

    CGameIdler& m_owner;
    CCharacter* m_character;
    CLandedTitle* m_title = nullptr;
    CMemberCallback<CSuccessionEntry> m_portraitCallback;
    CMemberCallback<CSuccessionEntry> m_shieldCallback;
};

// One pretender to a title, kept by reference: he is looked up by id when clicked.
class CPretenderEntry : public CGuiEntry {
public:
    static constexpr const char* WINDOW_TYPE = "pretender_entry";
    CPretenderEntry(CGameIdler& owner, CCharacter* character);
    // The row of a pretender to the title: portrait, frame, name, status and opinion of the new ruler.
    CPretenderEntry(CGameIdler& owner, CCharacter* character, CLandedTitle* title,
                    const CCharacter* newRuler);
    ~CPretenderEntry() override;
    void OnPortraitClicked();
    void OnShieldClicked();
    // The pretender (null once his reference no longer resolves).
    CCharacter* GetPretender() const;
    bool GetTooltip(const CGuiElement* element, CTooltip& tooltip) const;
    // The opinion text: "§G" positive, "§R" negative, "§Y" zero, then the value and "§W".
    static std::string FormatOpinion(int32_t opinion);

private:
    void OnPortraitElement(CGuiElement* /*element*/) { OnPortraitClicked(); }
    void OnShieldElement(CGuiElement* /*element*/) { OnShieldClicked(); }

    CGameIdler& m_owner;
    mutable CObjectRef m_character;
    CLandedTitle* m_title = nullptr;
    const CCharacter* m_newRuler = nullptr;
    CMemberCallback<CPretenderEntry> m_portraitCallback;
    CMemberCallback<CPretenderEntry> m_shieldCallback;
};

// The screen: made once by the in-game screen, filled and shown when the player's ruler dies with an
// heir, closed by its buttons. It posts nothing.
class CSuccessionView : public CReloadableGui {
public:
    static constexpr const char* WINDOW_TYPE = "succession";
    explicit CSuccessionView(CGameIdler& owner);
    ~CSuccessionView() override;

    // A reload of the window type's file: hidden, the window made anew and bound again; true.
    bool Rebuild() override;
    // Stores what the next Show tells.
    void SetSuccession(CCharacter* oldRuler, const std::vector<CLandedTitle*>& oldTitles,
                       CCharacter* newRuler, int32_t reason);
    // Fills the portraits, the text and both lists and shows the window in front.
    void Show();
    void Hide();
    bool IsVisible() const;
    CTooltip GetTooltip(const CGuiElement* element) const;
    // The old and the new ruler, whose portraits open the character view.
    void SetRulers(CCharacter* oldRuler, CCharacter* newRuler);
    void OnOldRulerClicked();
    void OnNewRulerClicked();
    CFixedWindow* GetWindow() const;
    // The rows in ascending order of their characters' ids (not owned by the list).
    CList<CSuccessionEntry*>& GetEntries() { return m_entries; }
    // The titles the successor list shows, in its order.
    const std::vector<CLandedTitle*>& GetSuccessorTitles() const { return m_successorTitles; }
    // The pretenders the pretender list shows, with their titles, in its order.
    const std::vector<std::pair<CCharacter*, CLandedTitle*>>& GetPretenders() const { return m_pretenders; }
    const std::string& GetDescription() const { return m_description; }

private:
    void CreateWindow();
    void BindWindow();
    void OnCloseElement(CGuiElement* /*element*/) { Hide(); }
    void OnOldRulerElement(CGuiElement* /*element*/) { OnOldRulerClicked(); }
    void OnNewRulerElement(CGuiElement* /*element*/) { OnNewRulerClicked(); }

    CGameIdler& m_owner;
    CFixedWindow* m_window = nullptr;
    CCharacter* m_oldRuler = nullptr;
    CCharacter* m_newRuler = nullptr;
    std::vector<CLandedTitle*> m_oldTitles;
    int32_t m_reason = 1;
    CList<CSuccessionEntry*> m_entries;
    std::vector<CLandedTitle*> m_successorTitles;
    std::vector<std::pair<CCharacter*, CLandedTitle*>> m_pretenders;
    std::string m_description;
    CMemberCallback<CSuccessionView> m_closeCallback;
    CMemberCallback<CSuccessionView> m_oldCallback;
    CMemberCallback<CSuccessionView> m_newCallback;
};

// Puts the entry before the first whose character's id number (unsigned 32 bits) is at least its own,
// or at the end.
void InsertSortedById(CList<CSuccessionEntry*>& list, CSuccessionEntry* entry);
// The successor list's titles: those of the old titles whose holder is not the new ruler, by holder id
// descending (one holder's titles in the old order); tier-4 titles left out when a tier-5 one is there.
std::vector<CLandedTitle*> CollectSuccessorTitles(const std::vector<CLandedTitle*>& oldTitles,
                                                  const CCharacter* newRuler);
