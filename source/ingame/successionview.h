// CSuccessionView: the screen that tells of a change of ruler, with its list of the new ruler's
// relatives and of the pretenders; the handlers of its two kinds of entries.
#pragma once

#include <string>

#include "brennagardlib/core/list.h"
#include "brennagardlib/core/objectref.h"
#include "brennagardlib/gui/guientry.h"
#include "brennagardlib/gui/reloadablegui.h"

class CCharacter;
class CFixedWindow;
class CGameIdler;

// One row of the succession screen: a character whose portrait opens the character view and whose
// shield opens the diplomacy view while he lives.
class CSuccessionEntry : public CGuiEntry {
public:
    static constexpr const char* WINDOW_TYPE = "succession_entry";
    CSuccessionEntry(CGameIdler& owner, CCharacter* character);
    CCharacter* GetCharacter() const { return m_character; }
    void OnPortraitClicked();
    void OnShieldClicked();

private:
    CGameIdler& m_owner;
    CCharacter* m_character;
};

// One pretender to the title, kept by reference: he is looked up by id when clicked.
class CPretenderEntry : public CGuiEntry {
public:
    static constexpr const char* WINDOW_TYPE = "pretender_entry";
    CPretenderEntry(CGameIdler& owner, CCharacter* character);
    void OnPortraitClicked();
    void OnShieldClicked();

private:
    CGameIdler& m_owner;
    CObjectRef m_character;
};

// The screen's shell: its window, its rulers and its rows; the contents come with the succession
// screen itself.
class CSuccessionView : public CReloadableGui {
public:
    static constexpr const char* WINDOW_TYPE = "succession_view";
    explicit CSuccessionView(CGameIdler& owner);
    ~CSuccessionView() override;

    // A reload of the window type's file: hidden, the window made anew; true.
    bool Rebuild() override;
    void Hide();
    // The old and the new ruler, whose portraits open the character view.
    void SetRulers(CCharacter* oldRuler, CCharacter* newRuler);
    void OnOldRulerClicked();
    void OnNewRulerClicked();
    CFixedWindow* GetWindow() const;
    // The rows in ascending order of their characters' ids (not owned by the list).
    CList<CSuccessionEntry*>& GetEntries() { return m_entries; }

private:
    void CreateWindow();

    CGameIdler& m_owner;
    CFixedWindow* m_window = nullptr;
    CCharacter* m_oldRuler = nullptr;
    CCharacter* m_newRuler = nullptr;
    CList<CSuccessionEntry*> m_entries;
};

// Puts the entry before the first whose character's id number (unsigned 32 bits) is at least its own,
// or at the end.
void InsertSortedById(CList<CSuccessionEntry*>& list, CSuccessionEntry* entry);
