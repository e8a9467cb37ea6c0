// CMilitaryView: the military view: the player's levies or armies in one sorted list, the buttons that
// raise or disband every levy, his overview as a commander and the retinue recruiting panel.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/gui/membercallback.h"
#include "source/ingame/dialog.h"
#include "source/ingame/view.h"

class CCharacter;
class CGuiElement;
class CListBoxElement;
class CMilitaryListEntry;
class CProvince;
class CRecruitRetinueView;
class CTooltip;

// The confirmation before levies go home: the men of the counted regiments in the text, and the
// "disband_levy" order with one province per counted regiment on agreeing. Without a province every
// raised levy of the player's armies counts.
class CDisbandLevyDialog : public CDialog {
public:
    CDisbandLevyDialog(CGameIdler& screen, const CProvince* province);
    void OnAgree() override;
    // The province list of the order to post.
    const std::vector<const CProvince*>& GetProvinces() const { return m_provinces; }
    // The men the description names.
    const std::string& GetMen() const { return m_men; }

private:
    std::vector<const CProvince*> m_provinces;
    std::string m_men;
};

// Walks the player's armies (not in combat nor retreating) and collects the home province of every
// regiment with one (of the province only, when given); answers the summed strength.
CFixedPoint CollectDisbandedLevies(const CCharacter* player, const CProvince* province,
                                   std::vector<const CProvince*>& provinces);

// Tab view 3 of the in-game screen, made from the window type "domestic_military". It changes nothing
// itself: "raise_all_levies", "disband_levy" and "disband_regiment" are posted through the screen.
class CMilitaryView : public CView {
public:
    static constexpr const char* WINDOW_TYPE = "domestic_military";
    // The sort keys of the five column buttons.
    enum ESortKey : int32_t {
        SORT_NONE = 0,
        SORT_NAME = 1,
        SORT_SIZE = 2,
        SORT_LOCATION = 3,
        SORT_MORALE = 4,
        SORT_STATUS = 5
    };

    explicit CMilitaryView(CGameIdler& screen);
    ~CMilitaryView() override;

    bool Rebuild() override;
    void Show() override;
    void Hide() override;
    void Update() override;
    CTooltip GetTooltip(const CGuiElement* element) const override;
    std::string GetName() const override { return "MILITARY"; }

    // ---- The list ----
    // Deletes every entry (the list box's and the view's).
    void ClearList();
    // The entries made anew for the mode (reversed collection order) and put into the list box.
    void RebuildList();
    // Puts the entries into the list box in the view's order; scrolls to the saved position, then 0.
    void FillListBox();
    // Refreshes the entries in place, or rebuilds the list when the count of units or provinces changed
    // or an entry's object went (the scroll position kept).
    void CheckList();
    // A column button: the same key again reverses, another sorts anew.
    void SortBy(int32_t key);
    // The mode tab: levies for "raise_levies", armies otherwise; the list rebuilt unsorted.
    void OnModeButton(CGuiElement* element);
    void SetLevyMode(bool levyMode);
    void ApplyMode();
    void OnRaiseAll();
    void OnDisbandAll();
    void OnOpenRecruiting();
    void OnPortraitClicked(CGuiElement* element);
    bool IsLevyMode() const { return m_levyMode; }
    int32_t GetSortKey() const { return m_sortKey; }
    const std::vector<CMilitaryListEntry*>& GetEntries() const { return m_entries; }

    // ---- The overview ----
    // Writes the player's values, troops and retinue into the panel.
    void UpdateOverview();
    // The player's own retinue regiments per category.
    void CountOwnRetinue();
    const int32_t* GetOwnRetinueCounts() const { return m_ownRetinue; }
    // A remove-retinue button (its user word is the category): the weakest own retinue regiment of the
    // category, the earlier on ties, is posted for disbanding.
    void OnRemoveRetinue(CGuiElement* element);
    // The share of the clan leader's troops: ours x 1000 / theirs, -1 (thousandths) when theirs is 0.
    static CFixedPoint ForcesShare(CFixedPoint ours, CFixedPoint theirs);

    // ---- The retinue recruiting panel ----
    void OpenRetinueRecruiting();
    bool IsRetinueRecruitingOpen() const;
    CRecruitRetinueView* GetRecruitView() const { return m_recruit.get(); }

    // Whether raise_all and disband_all may act (the test of every frame).
    bool CanRaiseAny() const { return m_canRaise; }
    bool CanDisbandAny() const { return m_canDisband; }
    CGameIdler& Screen() const { return GetScreen(); }
    // The player's character, the null character when none.
    CCharacter* GetPlayer() const;
    // The portrait callback the entries bind their leader portraits to.
    CMemberCallback<CMilitaryView>& GetPortraitCallback() { return m_portraitCallback; }

private:
    void BindWindow();
    void UnbindWindow();
    void UpdateButtons();
    CListBoxElement* GetListBox() const;
    bool GetOverviewTooltip(const std::string& name, CTooltip& tooltip) const;
    void OnSortName() { SortBy(SORT_NAME); }
    void OnSortSize() { SortBy(SORT_SIZE); }
    void OnSortLocation() { SortBy(SORT_LOCATION); }
    void OnSortMorale() { SortBy(SORT_MORALE); }
    void OnSortStatus() { SortBy(SORT_STATUS); }

    CMemberCallback<CMilitaryView> m_sortCallbacks[5];
    CMemberCallback<CMilitaryView> m_modeCallback;
    CMemberCallback<CMilitaryView> m_raiseAllCallback;
    CMemberCallback<CMilitaryView> m_portraitCallback;
    CMemberCallback<CMilitaryView> m_recruitingCallback;
    CMemberCallback<CMilitaryView> m_removeRetinueCallback;
    CMemberCallback<CMilitaryView> m_disbandAllCallback;
    int32_t m_sortKey = SORT_NONE;
    bool m_levyMode = true;
    // Display order; owned by the list box, or by m_owned when the window has none.
    std::vector<CMilitaryListEntry*> m_entries;
    std::vector<std::unique_ptr<CMilitaryListEntry>> m_owned;
    int32_t m_unitSnapshot = -1;
    int32_t m_provinceSnapshot = -1;
    float m_savedScroll = 0.0f;
    bool m_childPortrait = false;
    int32_t m_ownRetinue[3] = {0, 0, 0};
    std::unique_ptr<CRecruitRetinueView> m_recruit;
    bool m_canRaise = false;
    bool m_canDisband = false;
};
