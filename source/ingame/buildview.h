// CBuildView: the building picker of the province panel, the temple or trade-post buildings a holding
// may still raise, each with its cost, time and effects, and the question before one is ordered.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "brennagardlib/gui/guientry.h"
#include "brennagardlib/gui/membercallback.h"
#include "brennagardlib/gui/reloadablegui.h"
#include "source/ingame/dialog.h"

class CBuildView;
class CBuilding;
class CCharacter;
class CFixedWindow;
class CGameIdler;
class CGuiElement;
class CProvince;
class CSettlement;
class CTooltip;

// Why a building can or cannot be ordered in a holding now, as the picker tells the player.
struct SBuildChoice {
    // True when the order may be given.
    bool possible = false;
    // The localised tooltip title that gives the reason (or the invitation to click).
    std::string reason;
};

// The choice for the building in the holding of the province, for the player with his wealth. The
// reasons follow the tests of CanBuild in order: a western building outside the west, a construction
// under way, the building present, a missing prerequisite, a building present that excludes it, the
// cost. A western province is one under the all-western switch or with its own flag.
SBuildChoice GetBuildChoice(const CSettlement& settlement, const CBuilding& building,
                            const CCharacter* player, bool western);

// One building of the list: its picture, name, cost, build time and effects; a click asks to build it.
class CBuildBuildingEntry : public CGuiEntry {
public:
    CBuildBuildingEntry(CBuildView& picker, CGameIdler& screen, CBuilding* building);
    ~CBuildBuildingEntry() override;
    // The buttons are enabled while the picker may build the building.
    void UpdateState();
    CBuilding* GetBuilding() const { return m_building; }

private:
    void OnClicked(CGuiElement* element);

    CMemberCallback<CBuildBuildingEntry> m_callback;
    CBuilding* m_building;
    CBuildView& m_picker;
};

// The confirmation of an order: agreeing posts constructbuilding. It is withdrawn as soon as the order
// could no longer be given (the money spent, another construction begun, the building raised), so
// that the player never agrees to an order that is refused when it runs.
class CConfirmBuildDialog : public CDialog {
public:
    CConfirmBuildDialog(CGameIdler& screen, CBuilding* building, CSettlement* settlement, CBuildView* picker);
    ~CConfirmBuildDialog() override;
    void OnAgree() override;
    void OnDecline() override;
    bool IsValid() override;

private:
    CBuilding* m_building;
    CSettlement* m_settlement;
    CBuildView* m_picker;
};

class CBuildView : public CReloadableGui {
public:
    static constexpr const char* WINDOW_TYPE = "build_buildings_view";
    static constexpr const char* ENTRY_TYPE = "build_building_entry";

    // The picker starts on the player's first province (null: none) and hidden.
    CBuildView(CGameIdler& screen, CProvince* firstProvince);
    ~CBuildView() override;

    bool Rebuild() override;
    // The frame while shown: every entry's enabled state.
    void Update();
    void Show();
    void Hide();
    // The tooltip of an element of the list: the reason of the entry's building, and its description.
    CTooltip GetTooltip(const CGuiElement* element) const;
    // Lists the temple (type 2) or trade-post (3) buildings the holding does not have and shows the
    // picker; nothing when it is shown for the same holding already.
    void OpenForSettlement(CSettlement* settlement, int32_t holdingType);
    // The order may be given now for the picker's holding.
    bool CanBuild(const CBuilding& building) const;
    // A click on an entry: the question, unless one is up already or the order is impossible.
    void TryBuild(CBuilding* building);

    bool IsShown() const { return m_shown; }
    bool IsConfirming() const { return m_confirming; }
    void SetConfirming(bool confirming) { m_confirming = confirming; }
    CSettlement* GetSettlement() const { return m_settlement; }
    CProvince* GetProvince() const { return m_province; }
    CFixedWindow* GetWindow() const { return m_window; }
    // The entries of the list, owned by its list box.
    const std::vector<CBuildBuildingEntry*>& GetEntries() const { return m_entries; }
    // True when the element belongs to the picker's window or one of its entries.
    bool ContainsElement(const CGuiElement* element) const;

private:
    void BuildWindow();
    void DestroyWindow();
    void ClearEntries();
    void OnCancel(CGuiElement* element);

    CSettlement* m_settlement = nullptr;
    CProvince* m_province;
    CMemberCallback<CBuildView> m_cancelCallback;
    bool m_confirming = false;
    CGameIdler& m_screen;
    CFixedWindow* m_window = nullptr;
    bool m_shown = false;
    std::vector<CBuildBuildingEntry*> m_entries;
};
