// CNinjaView: the ninja view: the player's spymaster and the ninja clans that work for him, with the
// dialogue that sends a clan on a mission (type, province on the map, target, confirmation) or calls it
// back.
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
#include "source/ingame/view.h"
#include "source/mapgraphics/mapmodesubject.h"

class CCharacter;
class CFixedWindow;
class CNinjaMission;
class CNinjaMissionSelectionView;
class CNinjaView;

// The "no type chosen" mark of the dialogue.
constexpr int32_t NINJA_NO_MISSION = 9;

// The percentage of a mission done: min(progress, time) x 100 / time; 0 for a type of no time.
int32_t NinjaMissionPercent(const CNinjaMission& record);
// The days a mission still needs at the clan's pace: the remaining time, divided (but for a protect
// mission) by (MISSION_PROGRESS - 1) x ability x 0.5 when that is above 0.
int32_t NinjaMissionDaysLeft(const CNinjaMission& record);

// Map mode 18 while a province is picked: green where the mission may go for the employer, grey elsewhere.
class CNinjaTargetColourer : public CMapModeSubject {
public:
    void Set(const CCharacter* employer, int32_t missionType) {
        m_employer = employer;
        m_type = missionType;
    }
    void ColorProvince(const CProvince& province, uint8_t* bgr) override;

private:
    const CCharacter* m_employer = nullptr;
    int32_t m_type = NINJA_NO_MISSION;
};

// One clan of the list.
class CNinjaEntry : public CGuiEntry {
public:
    static constexpr const char* WINDOW_TYPE = "ninja_entry";
    CNinjaEntry(CGameIdler& screen, CNinjaMission* record, CNinjaView& view);
    ~CNinjaEntry() override;
    // The row's texts; false once the clan no longer works for the player.
    bool Refresh();
    // Fills the tooltip of an element of the row; false when the element is not the row's.
    bool GetTooltip(const CGuiElement* element, CTooltip& tooltip) const;
    CNinjaMission* GetRecord() const { return m_record; }

private:
    void OnSelect(CGuiElement* element);

    CGameIdler& m_screen;
    CNinjaMission* m_record;
    CNinjaView& m_view;
    int32_t m_shownType = NINJA_NO_MISSION;
    CMemberCallback<CNinjaEntry> m_callback;
};

// The small window of mission types for an idle clan.
class CPickNinjaMissionView : public CReloadableGui {
public:
    static constexpr const char* WINDOW_TYPE = "pick_ninja_mission_view";
    static constexpr const char* ENTRY_TYPE = "ninja_mission_entry";
    CPickNinjaMissionView(CGameIdler& screen, CNinjaView& view);
    ~CPickNinjaMissionView() override;

    bool Rebuild() override;
    // Each type's button enabled while the player can pay the clan's price for it.
    virtual void UpdateButtons();
    virtual void Show();
    virtual void Hide();
    void SetMission(CNinjaMission* record);
    // A type's button: the view goes on with that type.
    void OnMissionType(CGuiElement* button);
    bool IsShown() const { return m_shown; }
    CFixedWindow* GetWindow() const { return m_window; }
    // Whether the type's button is enabled (after UpdateButtons).
    bool IsTypeEnabled(int32_t type) const;

private:
    void BuildWindow();
    void DestroyWindow();
    void OnCancel(CGuiElement*) { Hide(); }

    CMemberCallback<CPickNinjaMissionView> m_cancelBinding;
    CMemberCallback<CPickNinjaMissionView> m_typeBinding;
    CGameIdler& m_screen;
    CFixedWindow* m_window = nullptr;
    bool m_shown = false;
    CNinjaView& m_view;
    CNinjaMission* m_record = nullptr;
    std::vector<bool> m_enabled;
};

// The question before a mission is ordered or a clan called back: agreeing posts hire_ninja_command.
class CNinjaMissionConfirmDialog : public CDialog {
public:
    CNinjaMissionConfirmDialog(CGameIdler& screen, int32_t type, CNinjaMission* record, CCharacter* target,
                               int32_t provinceId);
    void OnAgree() override;
    // The clan still works for the player, and is idle unless this is a call-back.
    bool IsValid() override;
    int32_t GetType() const { return m_type; }
    const std::string& GetDescriptionText() const { return m_description; }

private:
    int32_t m_type;
    CNinjaMission* m_record;
    CCharacter* m_target;
    int32_t m_province;
    std::string m_description;
};

// Tab view 8 of the in-game screen, made from the window type "domestic_ninja".
class CNinjaView : public CView, public CCharacterSelectCallback {
public:
    static constexpr const char* WINDOW_TYPE = "domestic_ninja";
    static constexpr const char* SCOPE = "ninja_view";
    explicit CNinjaView(CGameIdler& screen);
    ~CNinjaView() override;

    bool Rebuild() override;
    void Show() override;
    void Hide() override;
    void Update() override;
    CTooltip GetTooltip(const CGuiElement* element) const override;
    std::string GetName() const override { return "NINJA"; }
    // The target list's pick.
    void OnCharacterSelected(CCharacter* character) override;

    // True while a mission waits for the province it targets.
    bool IsPickingProvince() const { return m_pickingProvince; }
    bool IsPickingTarget() const { return m_pickingTarget; }
    // Sets the flag alone, as a mission type that needs a province does (the screen's dispatch tests).
    void SetPickingProvince(bool picking) { m_pickingProvince = picking; }
    // A province click while picking (the screen calls it): the province of the mission.
    void OnProvinceClicked(int32_t provinceId);
    int32_t GetLastProvinceClicked() const { return m_province; }

    // The dialogue's steps.
    void ResetMissionPick();
    void SelectClan(CNinjaMission* record);
    void ChooseMissionType(int32_t type);
    bool TryConfirm();

    int32_t GetMissionType() const { return m_type; }
    CNinjaMission* GetRecord() const { return m_record; }
    // The clans listed, in the manager's order.
    const std::vector<CNinjaMission*>& GetListed() const { return m_listed; }
    CCharacter* GetShownSpymaster() const { return m_spymaster; }
    CPickNinjaMissionView* GetPicker() const { return m_picker.get(); }
    CNinjaMissionSelectionView* GetTargetList() const { return m_targets.get(); }
    // The texts of the spymaster panel as last set.
    const std::string& GetIntrigueText() const { return m_intrigue; }
    const std::string& GetDiscoveryText() const { return m_discovery; }

private:
    void BindGui();
    void RebuildNinjaList();
    void StartProvincePick();
    void OpenMissionPicker();
    void OpenTargetPicker();
    void UpdateSpymaster(CCharacter* player);
    CCharacter* Player() const;
    void OnCloseClicked(CGuiElement*) { Hide(); }
    void OnSpymasterClicked(CGuiElement*);

    CMemberCallback<CNinjaView> m_closeBinding;
    CMemberCallback<CNinjaView> m_spymasterBinding;
    int32_t m_type = NINJA_NO_MISSION;
    CNinjaMission* m_record = nullptr;
    CCharacter* m_target = nullptr;
    int32_t m_province = 0;
    bool m_pickingProvince = false;
    bool m_pickingTarget = false;
    int32_t m_savedMapMode = 0;
    std::unique_ptr<CPickNinjaMissionView> m_picker;
    std::unique_ptr<CNinjaMissionSelectionView> m_targets;
    CCharacter* m_spymaster = nullptr;
    bool m_spymasterDrawn = false;
    std::vector<CNinjaMission*> m_listed;
    std::vector<CNinjaEntry*> m_entries;
    std::string m_intrigue;
    std::string m_discovery;
};
