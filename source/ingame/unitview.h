// The army window: CUnitView, the panel of one selected army (name, leader, men, morale, place and its
// buttons), and CSingleUnitPanel, the regiment list of the one selected army, whose entries
// (CSubUnitEntry) each show one group of regiments of a common origin.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "brennagardlib/core/id.h"
#include "brennagardlib/core/tooltip.h"
#include "brennagardlib/gui/guientry.h"
#include "brennagardlib/gui/membercallback.h"
#include "brennagardlib/gui/reloadablegui.h"
#include "brennagardlib/gui/textedit.h"
#include "source/ingame/regimentgroup.h"

class CCharacter;
class CEditBox;
class CFixedWindow;
class CGameIdler;
class CGuiElement;
class CListBoxElement;
class CSubUnit;
class CUnit;

// The registration of a window for reloads of its ".gui" file, for a window class whose own Rebuild
// means something else: a reload calls the owner's OnGuiReload.
template <class Owner>
class CGuiReloadHook : public CReloadableGui {
public:
    CGuiReloadHook(const std::string& fileName, Owner& owner) : CReloadableGui(fileName), m_owner(owner) {}
    bool Rebuild() override { return m_owner.OnGuiReload(); }

private:
    Owner& m_owner;
};

// The handlers of a button: the click with its element, and optionally the right click.
template <class Owner>
typename CMemberCallback<Owner>::Handlers ClickHandlers(
    typename CMemberCallback<Owner>::WithElement click,
    typename CMemberCallback<Owner>::WithElement right = nullptr) {
    typename CMemberCallback<Owner>::Handlers handlers;
    handlers.onClick = click;
    handlers.onRightClick = right;
    return handlers;
}

// The ".gui" file a window type was read from (the type's name when unknown), the name reloads go by.
std::string GuiSourceFileOf(const CGameIdler& screen, const std::string& windowType);

// One regiment group in the regiment list: owner's portrait, name, men per category and morale.
class CSubUnitEntry : public CGuiEntry {
public:
    static constexpr const char* WINDOW_TYPE = "subunit_entry";
    // The entry window, updated once empty, then the regiment added; the window is tagged with the
    // first regiment's id ("42_7").
    CSubUnitEntry(CGameIdler& screen, const CSubUnit* regiment);
    // Refreshes the children; nothing while the window is hidden.
    void Update() override;
    CRegimentGroup& GetGroup() { return m_group; }
    const CRegimentGroup& GetGroup() const { return m_group; }

private:
    CGameIdler& m_screen;
    CRegimentGroup m_group;
    const CCharacter* m_portrait = nullptr;
};

// Fills an entry window of a regiment group: name, men, morale and the category icons' frames.
void FillRegimentGroupWindow(const CFixedWindow* window, const CRegimentGroup& group);

// The panel of one selected army. The in-game screen makes one per selected army and reuses them in
// selection order (SetArmy); the army is held by id and looked up every frame, so a panel whose army
// is gone shows nothing and posts nothing.
class CUnitView : public CReloadableGui, private CTextEditListener {
public:
    static constexpr const char* WINDOW_TYPE = "unitpanel";
    static constexpr const char* OWNER_TAG = "UnitView";

    CUnitView(CUnit* army, CGameIdler& screen);
    // Commits a name typed without Return, unless the screen is shutting down.
    ~CUnitView() override;

    // Another army for the reused panel: the name box takes its name (a typed name is dropped).
    void SetArmy(CUnit* army);
    // The id of a new army the panel waits for (the invalid id: none).
    void SetPendingArmy(const CId& id) { m_pendingArmy = id; }
    const CId& GetPendingArmy() const { return m_pendingArmy; }
    // The refresh of every frame, after the screen placed the panel.
    void Update();
    CTooltip GetTooltip(const CGuiElement* element) const;
    // A reload of the window's file: the window closed and made anew; true when one exists.
    bool OnGuiReload();
    bool Rebuild() override { return OnGuiReload(); }

    // The army when it still exists, else null.
    CUnit* GetArmy() const;
    CFixedWindow* GetWindow() const;
    bool Contains(const CGuiElement* element) const;
    // The text the name box holds.
    std::string GetTypedName() const;

    // The handlers (public for tests and the screen).
    void OnDisband(CGuiElement* element);
    void OnDisbandLevy(CGuiElement* element);
    void OnNewArmy(CGuiElement* element);
    void OnRemoveFromSelection(CGuiElement* element);
    void OnKeepOnlySelected(CGuiElement* element);
    void OnLocationPressed(CGuiElement* element);
    void OnNameEntered();

    // The bar's frame: morale over the owner's land morale (raised to the morale), 0..100.
    static int32_t MoraleFrame(const CUnit& army);

private:
    void OnEnter() override { OnNameEntered(); }
    void BuildWindow();
    void UpdateLeaderPortrait();
    void CommitName();
    CEditBox* NameBox() const;

    CFixedWindow* m_window = nullptr;
    CId m_army;
    CId m_pendingArmy;
    CGameIdler& m_screen;
    CMemberCallback<CUnitView> m_disbandCallback;
    CMemberCallback<CUnitView> m_disbandLevyCallback;
    CMemberCallback<CUnitView> m_newArmyCallback;
    CMemberCallback<CUnitView> m_selectionCallback;
    CMemberCallback<CUnitView> m_locationCallback;
    const CCharacter* m_leaderShown = nullptr;
    bool m_leaderDrawn = false;
};

// The regiment list of the one selected army, grouped by origin.
class CSingleUnitPanel {
public:
    static constexpr const char* WINDOW_TYPE = "single_unitpanel";

    explicit CSingleUnitPanel(CGameIdler& screen);
    ~CSingleUnitPanel();

    // The army the list shows (held by id); the screen sets it every frame.
    void SetArmy(CUnit* army);
    CUnit* GetArmy() const;
    // The list's rebuild from the army's regiments.
    void Rebuild();
    // The frame: a rebuild when asked for or when the army's regiment count changed; then the entries.
    void Update();
    void Hide();
    bool IsShown() const;
    // Asks for a rebuild at the next Update.
    void SetDirty() { m_dirty = true; }
    CTooltip GetTooltip(const CGuiElement* element) const;
    // A reload of the window's file: hidden, closed and made anew; true when a window exists.
    bool OnGuiReload();
    CFixedWindow* GetWindow() const;
    const std::vector<CSubUnitEntry*>& GetEntries() const { return m_entries; }
    int32_t GetRebuildCount() const { return m_rebuilds; }

private:
    void CreateWindow();

    CGuiReloadHook<CSingleUnitPanel> m_reload;
    CFixedWindow* m_window = nullptr;
    CId m_army;
    std::vector<CSubUnitEntry*> m_entries;
    int32_t m_regimentCount = 0;
    CGameIdler& m_screen;
    bool m_dirty = false;
    int32_t m_rebuilds = 0;
};
