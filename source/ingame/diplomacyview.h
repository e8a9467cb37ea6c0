// CDiplomacyView: the diplomacy view: a target, his relations, and the interactions the player's
// character may offer him, with their pop-ups, cost and the AI's likely answer.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/objectref.h"
#include "brennagardlib/gui/membercallback.h"
#include "source/ingame/characterselectionview.h"
#include "source/ingame/view.h"

class CCharacter;
class CCharacterInteraction;
class CFixedWindow;
class CGuiEntry;
class CGuiWindow;
class CMarriagePersonSelectionView;
class CThirdCharacterSelectionView;
class CTitle;

// Tab view 5 of the in-game screen, made from the window type "domestic_diplomacy". It changes nothing in
// the world: the only thing it posts is the interaction, through CCharacterInteraction::Send. Without a
// GUI it has no window, but it keeps what it would show (rows, pop-up, texts), so that headless runs and
// tests go through the same steps.
class CDiplomacyView : public CView, public CCharacterSelectCallback {
public:
    static constexpr const char* WINDOW_TYPE = "domestic_diplomacy";
    static constexpr const char* OWNER_TAG = "diplomacy_view";
    // The interactions the view offers, in list order; a button's index is its row.
    static constexpr int32_t ROW_COUNT = 21;
    static const char* const ROW_KEYWORDS[ROW_COUNT];
    // The three pop-ups; at most one is open.
    enum EPopup : int32_t { POPUP_NONE = -1, POPUP_TWO_CHARACTERS = 0, POPUP_PEACE = 1, POPUP_SELECTION = 2 };
    static const char* PopupName(int32_t popup);

    // One row of `list_nations`.
    struct SListedRow {
        int32_t row = -1;
        bool enabled = false;
    };
    // One entry of the title pop-up's `options` list: a group header (index -1, disabled) or a title.
    struct SOption {
        std::string text;
        int32_t index = -1;
        bool enabled = true;
        int32_t frame = 1;
    };
    // One line of `list_relations` and the index of its title.
    struct SRelationLine {
        std::string text;
        int32_t title = -1;
    };

    explicit CDiplomacyView(CGameIdler& screen);
    ~CDiplomacyView() override;

    bool Rebuild() override;
    void Show() override;
    void Hide() override;
    void OnClose() override;
    void Update() override;
    CTooltip GetTooltip(const CGuiElement* element) const override;
    std::string GetName() const override { return "DIPLOMACY"; }

    // Stores the character as target (pointer, id and name); null: the null character.
    void SetTarget(CCharacter* target);
    void SetTarget(const CNamedObjectRef& target);
    const CNamedObjectRef& GetTarget() const { return m_target; }
    // The target resolved by id (the null character when it went).
    CCharacter* ResolveTarget() const;
    // Opens the pop-up on an interaction prepared elsewhere. Its valid recipient becomes the target
    // first, so that the offer finds its row in the target's list; an interaction whose keyword is not
    // listed for the target does nothing.
    void ShowInteraction(const CCharacterInteraction& interaction);
    // The selection lists' pick.
    void OnCharacterSelected(CCharacter* character) override;

    // The handlers (public for the screen's tests and the replays): the row's button; a person portrait
    // (true: `actor_selected`); an option by its index; execute.
    void OnInteractionRow(int32_t row);
    void OnPersonButton(bool actorSide);
    void OnOptionClicked(int32_t index);
    void OnExecute();
    // A relation line's button with the title index it carries.
    void OnRelationClicked(int32_t titleIndex);

    // ---- What the view shows (kept with or without a window) ----
    const std::vector<SListedRow>& GetListedRows() const { return m_rows; }
    int32_t GetListedCount() const { return m_listedCount; }
    // The row of the pressed entry (-1: none).
    int32_t GetPressedRow() const { return m_pressedRow; }
    int32_t GetOpenPopup() const { return m_openPopup; }
    const CCharacterInteraction* GetCurrentInteraction() const { return m_current.get(); }
    const std::vector<SOption>& GetOptions() const { return m_options; }
    const std::vector<CTitle*>& GetCandidateTitles() const { return m_candidateTitles; }
    const std::vector<SRelationLine>& GetRelationLines() const { return m_relationLines; }
    bool IsExecuteEnabled() const { return m_executeEnabled; }
    // A text of the view or of its open pop-up by element name ("desc", "cost", "ai_accept", "headline",
    // "last_action", "name", "born", ...); empty when never set.
    std::string GetShownText(const std::string& element) const;
    // The frame of `ai_accept_icon` (1: no answer shown).
    int32_t GetAIAnswerFrame() const { return m_aiFrame; }
    CMarriagePersonSelectionView* GetPersonList() const { return m_personList.get(); }
    CThirdCharacterSelectionView* GetThirdCharacterList() const { return m_thirdList.get(); }
    // The number of times `list_nations` was rebuilt (tests of the rebuild rule).
    int32_t GetListRebuildCount() const { return m_listRebuilds; }

    // The icon frame of an AI's answer (0 no, 1 maybe, 2 yes); 0 for an answer outside the three: the
    // icon keeps its frame. Its text is AIAnswerKey.
    static int32_t AIAnswerFrame(int32_t answer);
    // The tier marker before a landed title's name in the title pop-up (empty for tier 1).
    static std::string TierMarker(int32_t tier);

private:
    void BindWindow();
    void Refresh();
    void RebuildList(CCharacter* actor, CCharacter* target);
    void OpenInteraction(int32_t row, bool create);
    void FillSelectionPopup();
    std::string GetInteractionDescription() const;
    void UpdateAIAcceptance();
    void UpdateDescription();
    void UpdateCost();
    void HidePopups();
    void ShowPopup(int32_t popup);
    void DropInteraction();
    void HideLists();
    // The portraits and frames of `select_two_characters` for the current interaction.
    void DrawPersons();
    void DrawPerson(bool actorSide, const CCharacter* character);
    // The interaction of the row between the player's character and the target; null when the keyword
    // has no factory.
    std::unique_ptr<CCharacterInteraction> MakeRow(int32_t row, CCharacter* actor, CCharacter* target) const;

    // The target panel and relations list.
    void UpdateTargetPortrait();
    void UpdateTargetInfo();
    void UpdateRelations();
    void FillPanelTooltip(const std::string& name, CTooltip& tooltip) const;

    // Sets a text of the view's window (or the open pop-up when given) and remembers it.
    void SetShownText(const std::string& element, const std::string& text, int32_t popup = POPUP_NONE);
    CGuiWindow* Popup(int32_t popup) const;
    CFixedWindow* PopupWindow(int32_t popup) const;
    void HandleClick(CGuiElement* element);

    CNamedObjectRef m_target;
    std::unique_ptr<CCharacterInteraction> m_current;
    bool m_actorSide = true;
    std::unique_ptr<CMarriagePersonSelectionView> m_personList;
    std::unique_ptr<CThirdCharacterSelectionView> m_thirdList;
    std::vector<CTitle*> m_candidateTitles;
    int32_t m_listedCount = -1;
    std::vector<SListedRow> m_rows;
    std::vector<CGuiEntry*> m_rowEntries;
    std::vector<CGuiEntry*> m_optionEntries;
    std::vector<SOption> m_options;
    std::vector<SRelationLine> m_relationLines;
    int32_t m_pressedRow = -1;
    int32_t m_openPopup = POPUP_NONE;
    bool m_executeEnabled = false;
    int32_t m_aiFrame = 1;
    bool m_targetWasChild = false;
    int32_t m_listRebuilds = 0;
    std::map<std::string, std::string> m_texts;
    CMemberCallback<CDiplomacyView> m_callback;
};
