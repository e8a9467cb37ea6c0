// CProvinceView: the province panel of the in-game screen, the panel that slides in when the player
// picks a province on the map: its name, owner, figures, timed modifiers and buildings, and the orders
// the player gives from it (improvements, the temple, trade posts, the levy, a grant).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/gui/guientry.h"
#include "brennagardlib/gui/membercallback.h"
#include "brennagardlib/gui/reloadablegui.h"
#include "source/ingame/characterselectionview.h"
#include "source/ingame/dialog.h"

class CBuilding;
class CCharacter;
class CFixedWindow;
class CGameIdler;
class CGui;
class CGuiElement;
class CIcon;
class CProvince;
class CSettlement;
class CTimedModifier;
class CTitleGrantSelectionView;
class CTooltip;

class CProvinceView;

// One timed modifier of the province: its icon, whose tooltip the panel gives.
class CTempModifierEntry : public CGuiEntry {
public:
    static constexpr const char* WINDOW_TYPE = "pv_tempmod_entry";
    CTempModifierEntry(CProvinceView& panel, CGameIdler& screen, const CTimedModifier* record);
    const CTimedModifier* GetRecord() const { return m_record; }

private:
    CProvinceView& m_panel;
    const CTimedModifier* m_record;
};

// The question before a building is torn down; it goes unanswered once the player no longer owns the
// province or the building is gone.
class CDestroyBuildingDialog : public CDialog {
public:
    CDestroyBuildingDialog(CGameIdler& screen, CBuilding* building, CSettlement* settlement);
    void OnAgree() override;
    bool IsValid() override;

private:
    CBuilding* m_building;
    CSettlement* m_settlement;
};

class CProvinceView : public CReloadableGui, public CCharacterSelectCallback {
public:
    static constexpr const char* NAME = "province_view";
    // The province's settlement types as the grids show them.
    static constexpr int32_t STATE_UNDER_CONSTRUCTION = 3;

    // windowTypeName: the window type the panel is built from ("province").
    CProvinceView(const std::string& windowTypeName, CGameIdler& screen);
    ~CProvinceView() override;

    bool Rebuild() override;
    // Slides the panel in, silent, on the province set last; nothing without one.
    void Open();
    // Clears the map's selection and slides the panel out.
    void Close();
    // Hides the panel at once.
    void HideNow();
    std::string GetName() const { return NAME; }
    // Shows the province and refreshes every part of the panel; a sea province closes the panel.
    void SetProvince(CProvince* province);
    // The frame while shown: the slide, a refresh when the province changed, the construction bar.
    void Update(float frameSeconds);
    // The tooltip of an element of the panel.
    CTooltip GetTooltip(const CGuiElement* element) const;
    // The grant list's pick (an invalid character does nothing): the grant is handed to the diplomacy
    // view, where the player confirms it.
    void OnCharacterSelected(CCharacter* character) override;
    // The grant list while it was opened once (null before).
    CTitleGrantSelectionView* GetGrantList() const { return m_grantList.get(); }
    // The place of the panel's background, packed.
    uint32_t GetBackgroundPosition() const;

    bool IsShown() const { return m_shown; }
    bool IsSliding() const { return m_sliding; }
    bool IsClosing() const { return m_closing; }
    float GetSlide() const { return m_slide; }
    CProvince* GetProvince() const { return m_province; }
    CFixedWindow* GetWindow() const { return m_window; }
    // True when the element belongs to the panel's window, an entry of its grids or a modifier entry.
    bool ContainsElement(const CGuiElement* element) const;
    const std::vector<CGuiEntry*>& GetCastleEntries() const { return m_castleEntries; }
    const std::vector<CGuiEntry*>& GetTownEntries() const { return m_townEntries; }
    const std::vector<CGuiEntry*>& GetTradePostEntries() const { return m_tradePostEntries; }
    // The number of full refreshes so far (the change tests of Update decide them).
    int32_t GetRefreshCount() const { return m_refreshCount; }

    // The click handlers (public for the screen's tests).
    void OnCloseButton(CGuiElement* element);
    void OnRaiseLevy(CGuiElement* element);
    void OnClanShield(CGuiElement* element);
    void OnRulerShield(CGuiElement* element);
    void OnRulerPortrait(CGuiElement* element);
    void OnTradePostSlot(CGuiElement* element);
    void OnTempleButton(CGuiElement* element);
    void OnDiplomaticLine(CGuiElement* element);
    void OnCastle(CGuiElement* element);
    void OnTown(CGuiElement* element);
    void OnGrant(CGuiElement* element);

private:
    // The list of whom the province may be granted to, made anew on each grant click.
    std::unique_ptr<CTitleGrantSelectionView> m_grantList;
    void BuildWindow();
    void DestroyWindow();
    // The grid of one holding type in the sub-window, its entries appended to `entries`.
    void BuildGrid(int32_t holdingType, const std::string& subWindow, const std::string& positionType,
                   std::vector<CGuiEntry*>& entries);
    void BuildTradePostRow();
    void UpdateStatusLines(const CCharacter* owner);
    void UpdateTimedModifiers();
    void UpdateBuildings();
    void UpdateConstructionBar();
    void AdvanceSlide();
    // Whether a change of the province since the last refresh calls for another one.
    bool NeedsRefresh();
    // Posts the improvement action for the player's courtier of the job kind, when he has one at
    // leisure and owns the province.
    void PostImprovement(int32_t jobKind, const char* tag);
    void SetProgress(CIcon* bar, int32_t percent);
    int32_t PositionTypeX(const std::string& name) const;
    int32_t PositionTypeY(const std::string& name) const;

    CFixedWindow* m_window = nullptr;
    bool m_shown = false;
    CGameIdler& m_screen;
    CProvince* m_province = nullptr;
    int32_t m_builtCount = 0;
    bool m_wasConstructing = false;
    CProvince* m_previousProvince = nullptr;
    CGui* m_gui;
    CMemberCallback<CProvinceView> m_callback;
    std::vector<CGuiEntry*> m_castleEntries;
    std::vector<CGuiEntry*> m_townEntries;
    std::vector<CGuiEntry*> m_tradePostEntries;
    std::vector<const CTimedModifier*> m_listedModifiers;
    std::vector<CTempModifierEntry*> m_modifierEntries;
    std::vector<CGuiEntry*> m_statusEntries;
    CIcon* m_constructionBar = nullptr;
    std::string m_windowTypeName;
    int16_t m_homeX = 0;
    int16_t m_homeY = 0;
    int16_t m_closedDx = 0;
    int16_t m_closedDy = 0;
    float m_slide = 1.0f;
    bool m_closing = true;
    bool m_sliding = false;
    int32_t m_lastCavalryLevy = 0;
    int32_t m_lastInfantryLevy = 0;
    int32_t m_refreshCount = 0;
};
