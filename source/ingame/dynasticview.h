// CDynasticView: the character view: one character with his liege, family, vassals or court and a
// panel of his details, a history of the characters seen, seppuku and a child's marriage; and its two
// kinds of entry, a family portrait and a vassal row.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/tooltip.h"
#include "brennagardlib/gui/guientry.h"
#include "brennagardlib/gui/membercallback.h"
#include "source/ingame/characterselectionview.h"
#include "source/ingame/view.h"

class CArrangeMarriageSelectionView;
class CCharacter;
class CDynasticView;
class CFixedWindow;
class CGuiElement;
class CLandedTitle;
class COverlappingElementsBox;

// Whether the character is dead: a death date of year 2 or later and no longer alive.
bool IsDeadForView(const CCharacter* character);
// The died line of a tooltip: "Died: date at age N".
std::string DiedLine(const CCharacter* character);

// A small portrait of a relative, spouse or the betrothed ("character_50"): a click makes him the
// view's character.
class CDynasticPortraitEntry : public CGuiEntry {
public:
    static constexpr const char* WINDOW_TYPE = "character_50";
    CDynasticPortraitEntry(CDynasticView& view, CGameIdler& screen, CCharacter* character);
    ~CDynasticPortraitEntry() override;
    void Show() override;
    CTooltip GetTooltip(const CGuiElement* element) const;
    CCharacter* GetCharacter() const { return m_character; }

private:
    void OnPortraitClicked(CGuiElement* /*element*/);

    CDynasticView& m_view;
    CGameIdler& m_screen;
    CCharacter* m_character;
    CMemberCallback<CDynasticPortraitEntry> m_portraitCallback;
};

// A row of the vassal or court list ("vassal_entry"): portrait, arms, the size of his realm, name,
// status and the opinions between him and the view's character.
class CDynasticVassalEntry : public CGuiEntry {
public:
    static constexpr const char* WINDOW_TYPE = "vassal_entry";
    CDynasticVassalEntry(CDynasticView& view, CGameIdler& screen, CCharacter* character);
    ~CDynasticVassalEntry() override;
    void Show() override;
    CTooltip GetTooltip(const CGuiElement* element) const;
    CCharacter* GetCharacter() const { return m_character; }
    // The "size" text: provinces, vassals and strength against his liege ("" without provinces).
    static std::string SizeText(const CCharacter* character);
    // His realm's troops as a whole percentage of his liege's ("0" when the liege has none).
    static std::string StrengthText(int64_t troops, int64_t liegeTroops);

private:
    void OnPortraitClicked(CGuiElement* /*element*/);
    void OnShieldClicked(CGuiElement* /*shield*/);

    CDynasticView& m_view;
    CGameIdler& m_screen;
    CCharacter* m_character;
    CMemberCallback<CDynasticVassalEntry> m_portraitCallback;
    CMemberCallback<CDynasticVassalEntry> m_shieldCallback;
};

// Tab view 0 of the in-game screen, made from the window type "dynastic_view". It changes nothing in the
// world itself: seppuku goes out as a command, a marriage as an offer handed to the diplomacy view.
class CDynasticView : public CView, public CCharacterSelectCallback {
public:
    static constexpr const char* WINDOW_TYPE = "dynastic_view";
    static constexpr const char* OWNER_TAG = "dynastic_view";
    static constexpr const char* INFO_TAG = "dynastic_view_info";
    // The most records the history keeps before it drops the oldest (one more is pushed after that).
    static constexpr size_t HISTORY_LIMIT = 100;
    enum ESortKey : int32_t { SORT_TIER = 2, SORT_NAME = 3, SORT_OPINION = 4 };

    // One character seen before, with the list as it was.
    struct SHistoryRecord {
        CCharacter* character;
        bool listedVassals;
        float scroll;
        int32_t sortKey;
    };

    explicit CDynasticView(CGameIdler& screen);
    ~CDynasticView() override;

    bool Rebuild() override;
    void Show() override;
    void Hide() override;
    void Update() override;
    CTooltip GetTooltip(const CGuiElement* element) const override;
    std::string GetName() const override { return "DYNASTIC"; }

    // Makes the character the view's (an invalid one changes nothing); the one before goes on the
    // history.
    void SetCharacter(CCharacter* character);
    CCharacter* GetCharacter() const { return m_character; }
    const std::vector<SHistoryRecord>& GetHistory() const { return m_history; }
    const std::vector<CCharacter*>& GetListed() const { return m_listed; }
    bool IsShowingVassals() const { return m_showVassals; }
    int32_t GetSortKey() const { return m_sortKey; }

    // The buttons' work.
    void OnBack();
    void OnVassalsTab();
    void OnCourtTab();
    void SortList(int32_t key);
    void OnSeppuku();
    void OpenMarriageList();
    void OnShieldClicked();
    // The marriage list's pick: the diplomacy view opens on the offer between the two.
    void OnCharacterSelected(CCharacter* character) override;
    CArrangeMarriageSelectionView* GetMarriageList() const { return m_marriageList.get(); }

    // The spouse limit (1 for a woman, else the most wives) and whether a marriage is out of reach.
    static int32_t SpouseLimit(const CCharacter& character);
    static bool IsAtMarriageLimit(const CCharacter& character);

private:
    void BindWindow();
    CFixedWindow* Info() const;
    CFixedWindow* Liege() const;
    CCharacter* LiegeOf(const CCharacter* character) const;
    void FillFamilyBoxes();
    void RebuildList();
    void FillList();
    void UpdateLiegePanel();
    void UpdateButtons();
    bool IsAliveNow(const CCharacter* character) const;
    float ListScroll() const;
    // The character information panel.
    void UpdateCharacterInfo();
    void UpdateCharacterStats();
    void FillTraits();
    void UpdateTitleCounts();
    void ShowTimeElements();
    void FillOtherWives();
    CTooltip GetCharacterInfoTooltip(const CGuiElement* element) const;
    CTooltip GetBoxEntryTooltip(const COverlappingElementsBox* box, const CGuiElement* element,
                                bool* found) const;
    CLandedTitle* ShieldTitle() const;

    // The buttons' click handlers.
    void OnBackClicked(CGuiElement* /*button*/) { OnBack(); }
    void OnLiegeClicked(CGuiElement* /*element*/);
    void OnVassalsTabClicked(CGuiElement* /*button*/) { OnVassalsTab(); }
    void OnCourtTabClicked(CGuiElement* /*button*/) { OnCourtTab(); }
    void OnShieldButton(CGuiElement* /*button*/) { OnShieldClicked(); }
    void OnSeppukuClicked(CGuiElement* /*button*/) { OnSeppuku(); }
    void OnSortTier(CGuiElement* /*button*/) { SortList(SORT_TIER); }
    void OnSortName(CGuiElement* /*button*/) { SortList(SORT_NAME); }
    void OnSortOpinion(CGuiElement* /*button*/) { SortList(SORT_OPINION); }
    void OnArrangeMarriage(CGuiElement* /*button*/) { OpenMarriageList(); }

    using Callback = CMemberCallback<CDynasticView>;
    std::unique_ptr<CArrangeMarriageSelectionView> m_marriageList;
    CCharacter* m_character = nullptr;
    std::vector<SHistoryRecord> m_history;
    Callback m_backCallback;
    Callback m_liegeCallback;
    Callback m_vassalsTabCallback;
    Callback m_courtTabCallback;
    Callback m_shieldCallback;
    Callback m_seppukuCallback;
    Callback m_arrangeCallback;
    Callback m_sortTierCallback;
    Callback m_sortNameCallback;
    Callback m_sortOpinionCallback;
    bool m_wasPrisoner = false;
    bool m_wasAlive = true;
    bool m_showVassals = true;
    std::vector<CCharacter*> m_listed;
    int32_t m_sortKey = SORT_TIER;
    bool m_sorted = false;
};
