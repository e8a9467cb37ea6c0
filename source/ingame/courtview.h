// CCourtView: the government view: the ruler with his spouse and regent, one row per office with its
// holder, and the job actions a councillor is sent on against a province picked on the map.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/id.h"
#include "brennagardlib/core/tooltip.h"
#include "brennagardlib/gui/guientry.h"
#include "brennagardlib/gui/membercallback.h"
#include "source/ingame/characterselectionview.h"
#include "source/ingame/dialog.h"
#include "source/ingame/view.h"
#include "source/mapgraphics/mapmodesubject.h"

class CBuilding;
class CCharacter;
class CCharacterAction;
class CCourtView;
class CJobTitle;
class CProvince;

// The councillor's skill in an attribute kind as the court and the character lists show it: his own
// value plus his modifier for it, never below 0 (GetCharacterSkill); 0 for the kind "none".
int32_t CourtSkillOf(const CCharacter* character, int32_t kind);

// The colourers of map mode 18 while an action is armed. Each writes blue, green, red.
// The provinces an action may target; for improving relations and sowing dissent the shade of green
// grows with the tier of the one the action works on (the owner, or the owner's liege).
class CActionTargetColourer : public CMapModeSubject {
public:
    void Set(const CCharacter* councillor, const CCharacterAction* action);
    void ColorProvince(const CProvince& province, uint8_t* bgr) override;

private:
    const CCharacter* m_councillor = nullptr;
    const CCharacterAction* m_action = nullptr;
    bool m_improveRelations = false;
    bool m_sowDissent = false;
};

// The owner's provinces by whether a trade post may be extended there.
class CSettlementColourer : public CMapModeSubject {
public:
    void Set(const CCharacter* owner) { m_owner = owner; }
    void ColorProvince(const CProvince& province, uint8_t* bgr) override;

private:
    const CCharacter* m_owner = nullptr;
};

// The owner's provinces by the next building of the kind (0 castle, 1 city): none, under way, or
// affordable or not.
class CBuildingColourer : public CMapModeSubject {
public:
    void Set(const CCharacter* owner, int32_t kind) {
        m_owner = owner;
        m_kind = kind;
    }
    void ColorProvince(const CProvince& province, uint8_t* bgr) override;

private:
    const CCharacter* m_owner = nullptr;
    int32_t m_kind = 0;
};

// One job action of a councillor's office: its button arms it, or calls him back from it.
class CJobActionEntry : public CGuiEntry {
public:
    static constexpr const char* WINDOW_TYPE = "action_entry";
    CJobActionEntry(CCourtView& view, class CCouncillorEntry& councillor, CGameIdler& screen,
                    const CCharacterAction* action);
    ~CJobActionEntry() override;
    // The button's text and state from the holder's current action and return date.
    void Refresh();
    void OnClicked(CGuiElement* element);
    CTooltip GetTooltip() const;
    const CCharacterAction* GetAction() const { return m_action; }

private:
    CCourtView& m_view;
    CCouncillorEntry& m_councillor;
    CGameIdler& m_screen;
    const CCharacterAction* m_action;
    CMemberCallback<CJobActionEntry> m_callback;
};

// One office of the court: its holder, his skill, opinion, current action and where he is; the appoint
// button opens the list of who may hold it.
class CCouncillorEntry : public CGuiEntry, public CCharacterSelectCallback {
public:
    static constexpr const char* WINDOW_TYPE = "councillor_entry";
    CCouncillorEntry(CCourtView& view, CGameIdler& screen, CJobTitle* office);
    ~CCouncillorEntry() override;
    // Shows the holder (the null character: the office is empty).
    void SetHolder(CCharacter* holder);
    // The holder looked up again by id: the null character when he is gone.
    CCharacter* ResolveHolder() const;
    void Refresh();
    // Fills the action list and shows the row; Hide also drops the row's selection list.
    void Show() override;
    void Hide() override;
    // One action row for every job action of the holder's office (none without a holder in office).
    void FillActions();
    bool GetTooltip(const CGuiElement* element, CTooltip& tooltip) const;
    void OnCharacterSelected(CCharacter* character) override;
    void OnAppointClicked(CGuiElement* element);
    void OnPortraitClicked(CGuiElement* element);

    CJobTitle* GetOffice() const { return m_office; }
    int32_t GetStoredLocation() const { return m_locationId; }
    int32_t GetStoredActionIndex() const { return m_actionIndex; }
    const std::vector<CJobActionEntry*>& GetActionEntries() const { return m_actions; }
    CCharacterSelectionView* GetSelectionView() const { return m_selection.get(); }
    // The view is going: the row, deleted with its window after the view's own part, asks it nothing.
    void ForgetView() { m_viewGone = true; }

private:
    CCourtView& m_view;
    bool m_viewGone = false;
    CGameIdler& m_screen;
    CId m_holderId;
    std::string m_holderName;
    CJobTitle* m_office;
    int32_t m_locationId = -1;
    int32_t m_actionIndex = 0;
    CMemberCallback<CCouncillorEntry> m_portraitCallback;
    CMemberCallback<CCouncillorEntry> m_appointCallback;
    std::unique_ptr<CCharacterSelectionView> m_selection;
    std::vector<CJobActionEntry*> m_actions;  // owned by the row's "action_box"
    bool m_filled = false;
    CId m_filledFor;
};

// The question before a councillor starts a building of a cost: agreeing posts the action.
class CBuildConfirmDialog : public CDialog {
public:
    CBuildConfirmDialog(CGameIdler& screen, CCharacter* councillor, const CCharacterAction* action,
                        CProvince* province, CBuilding* building);
    void OnAgree() override;
    void OnDecline() override;

private:
    CId m_councillorId;
    std::string m_actionKey;
    int32_t m_provinceId;
};

// Tab view 1 of the in-game screen, made from the window type "domestic_court". Every change it makes
// to the world is a posted "character_action" command or an appoint-to-office interaction.
class CCourtView : public CView {
public:
    static constexpr const char* WINDOW_TYPE = "domestic_court";
    // The map mode of the armed action's colourer.
    static constexpr int32_t ACTION_MAP_MODE = 18;
    // The map's grouping while the action's colours show.
    static constexpr int32_t SUBJECT_GROUPING = 3;
    explicit CCourtView(CGameIdler& screen);
    ~CCourtView() override;

    bool Rebuild() override;
    void Show() override;
    void Hide() override;
    void Update() override;
    CTooltip GetTooltip(const CGuiElement* element) const override;
    std::string GetName() const override { return "GOVERNMENT"; }

    // The ruler's frames and the councillor rows, made anew from the player's court.
    void Build();
    // Arms the councillor's action: the map shows mode 18 coloured for it until a province is clicked.
    void ArmAction(CCharacter* councillor, const CCharacterAction* action);
    // True while a councillor's job action is armed and waits for the province it targets.
    bool IsActionArmed() const;
    // A province click while an action is armed: a building of a cost asks first; otherwise the
    // "character_action" order is posted (province 0: the councillor is called back). Disarms.
    void OnProvinceClicked(int32_t provinceId);

    const CCharacterAction* GetArmedAction() const { return m_armedAction; }
    CCharacter* GetArmedCouncillor() const;
    int32_t GetSavedMapMode() const { return m_savedMapMode; }
    const std::vector<CCouncillorEntry*>& GetEntries() const { return m_entries; }
    CCharacter* GetDisplayedRuler() const { return m_ruler; }
    // The selection list a row shows (not owned), or null; a row opening its own hides the other.
    void SetOpenSelection(CCharacterSelectionView* selection);
    CCharacterSelectionView* GetOpenSelection() const { return m_openSelection; }
    CGameIdler& Screen() const { return GetScreen(); }

private:
    void BindElements();
    void UpdateRulerFrames();
    void Disarm();
    // The map mode (and its button) of before the action was armed.
    void RestoreMapMode();
    void OnRulerClicked(CGuiElement* element);
    void OnSpouseClicked(CGuiElement* element);
    void OnRegentClicked(CGuiElement* element);
    // The player's spouse, or his betrothed when he has none.
    CCharacter* SpouseOrBetrothed() const;

    CMemberCallback<CCourtView> m_rulerCallback;
    CMemberCallback<CCourtView> m_spouseCallback;
    CMemberCallback<CCourtView> m_regentCallback;
    CCharacter* m_ruler = nullptr;
    CId m_armedCouncillorId;
    const CCharacterAction* m_armedAction = nullptr;
    int32_t m_savedMapMode = 0;
    int32_t m_savedMapModeButton = 0;
    CCharacterSelectionView* m_openSelection = nullptr;
    bool m_underAge = false;
    std::vector<CCouncillorEntry*> m_entries;  // owned by "councillor_box"
};
