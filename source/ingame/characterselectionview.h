// CCharacterSelectionView: the pop-up list from which the player picks one character (a councillor, a
// nominee, a spouse, a target, the receiver of a grant), its sort keys and its pick callback.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/tooltip.h"
#include "brennagardlib/gui/guilistener.h"
#include "brennagardlib/gui/membercallback.h"
#include "brennagardlib/gui/reloadablegui.h"
#include "brennagardlib/gui/scrollvaluelistener.h"

class CCharacter;
class CCharacterSelectEntry;
class CFixedWindow;
class CGameIdler;
class CGuiElement;
class CGuiWindow;
class CScrollbar;
class CWindowButton;

// Told of the player's pick; the list never owns it.
class CCharacterSelectCallback {
public:
    virtual ~CCharacterSelectCallback() = default;
    // The picked character; the null character when the post is to be emptied (the fire button).
    virtual void OnCharacterSelected(CCharacter* character) = 0;
};

// The sort keys of the lists and the character browser.
enum ECharacterSortKey : int32_t {
    CHARACTER_SORT_NONE = 1,
    CHARACTER_SORT_AGE = 2,
    CHARACTER_SORT_NAME = 3,
    CHARACTER_SORT_DYNASTY = 5,
    CHARACTER_SORT_MILITARY = 6,
    CHARACTER_SORT_INTRIGUE = 8,
    CHARACTER_SORT_DIPLOMACY = 9,
    CHARACTER_SORT_OPINION = 11,
    CHARACTER_SORT_HONOR = 12,
    CHARACTER_SORT_LIEGE = 14,
};

// The skill a row shows and sorts by: the base attribute of the kind (CAttributes) with his own
// modifier in whole points, at least 0.
int32_t GetCharacterSkill(const CCharacter& character, int32_t kind);
// Sorts the characters by the key's order (opinion: the player's of each); false when the key has no
// order (the characters stay as they were).
bool SortCharacters(std::vector<CCharacter*>& characters, int32_t key, const CCharacter* player);

// The wheel turned over a list of rows: the bar moved by its step per notch against the turn, within its
// range; the first row to show from, or -1 when the bar has no range (nothing moved).
int32_t ScrollRowsByWheel(CScrollbar* bar, float amount);
// Fills rows[i] with listed[first + i] for the rows that have a character (fill(row, character) shows and
// fills it) and hides the rest.
template <class Row, class Fill>
void ShowRowWindow(const std::vector<std::unique_ptr<Row>>& rows, const std::vector<CCharacter*>& listed,
                   int32_t first, int32_t last, Fill fill) {
    const int32_t n = static_cast<int32_t>(listed.size());
    const int32_t count = static_cast<int32_t>(rows.size());
    const int32_t end = last < n ? last : n;
    int32_t shown = 0;
    for (int32_t j = first > 0 ? first : 0; j < end && j - first < count; ++j) {
        fill(*rows[static_cast<size_t>(j - first)], listed[static_cast<size_t>(j)]);
        shown = j - first + 1;
    }
    for (int32_t i = shown > 0 ? shown : 0; i < count; ++i) rows[static_cast<size_t>(i)]->Hide();
}

// The key of the AI's answer (0 no, 2 yes, any other a maybe), and the same localised as the title line
// of a tooltip (yellow, then white): one form for the lists and the diplomacy view.
const char* AIAnswerKey(int32_t answer);
std::string AIAnswerTitle(int32_t answer);

// The base of the eight lists: made hidden from its window type by the owning view, opened by Show,
// closed by a pick, the fire button, "button_close" or the owner. Without a GUI (or its type) it has no
// window and no rows, but its candidates, listed characters and sort work the same (headless runs).
class CCharacterSelectionView : public CReloadableGui {
public:
    static constexpr const char* WINDOW_TYPE = "character_selection";
    static constexpr const char* OWNER_TAG = "character_selection";

    // subject: the previous-character panel's character (null: none); reference: the character whose
    // courtiers and then direct vassals are the default candidates (null or invalid: the player's).
    CCharacterSelectionView(CGameIdler& owner, CCharacterSelectCallback* callback, CCharacter* subject,
                            const std::string& tag, CCharacter* reference, const std::string& windowType);
    ~CCharacterSelectionView() override;

    // A reload of the window type's file: hidden, the window made anew and bound; true.
    bool Rebuild() override;
    // Opens the list at its top, refilled and sorted by the last key.
    virtual void Show();
    virtual void Hide();
    virtual bool IsShown() const;
    // The frame of a row's "ai_accept_icon" (1: no answer shown).
    virtual int32_t GetAcceptance(CCharacter* character) const;
    virtual CTooltip GetTooltip(const CGuiElement* element) const;
    // Tells the callback of the pick (the null character for none).
    virtual void OnChosen(CCharacter* character);
    // Whether a candidate is listed; every one in the base.
    virtual bool IsSelectable(CCharacter* character) const;

    // Whether the element belongs to the list's window, its panel entry or a row.
    bool ContainsElement(const CGuiElement* element) const;
    // Sorts by the key; the same key again reverses the rows unless forced.
    void SortBy(int32_t key, bool force);
    // Shows listed[first .. last) in the rows; the rest hidden.
    void ShowRange(int32_t first, int32_t last);
    // The fire button: the null character picked, the list hidden.
    void OnFireButton();
    // The scroll bar's value (thousandths) and a wheel turn over the rows.
    void OnScrollValue(int32_t thousandths);
    void OnWheel(float amount);

    const std::vector<CCharacter*>& GetCandidates() const { return m_candidates; }
    const std::vector<CCharacter*>& GetListed() const { return m_listed; }
    int32_t GetSortKey() const { return m_sortKey; }
    bool IsSorted() const { return m_sorted; }
    int32_t GetRows() const { return m_rows; }
    int32_t GetFirst() const { return m_first; }
    int32_t GetLast() const { return m_last; }
    CCharacter* GetSubject() const { return m_subject; }
    const std::string& GetTag() const { return m_tag; }
    CFixedWindow* GetWindow() const;
    CScrollbar* GetScrollbar() const;
    const std::vector<std::unique_ptr<CCharacterSelectEntry>>& GetEntries() const { return m_entries; }
    CCharacterSelectEntry* GetPreviousEntry() const { return m_previousEntry.get(); }

protected:
    CGameIdler& GetOwner() const { return m_owner; }
    CCharacter* GetPlayer() const;
    CCharacter* GetReference() const { return m_reference; }
    std::vector<CCharacter*>& Candidates() { return m_candidates; }
    void SetSubject(CCharacter* subject);
    // The key the next Show sorts by, the rows counted unsorted.
    void SetSortKey(int32_t key) {
        m_sortKey = key;
        m_sorted = false;
    }
    // Sets the text of "mission_info" (the window types that have it).
    void SetMissionInfo(const std::string& text) const;
    // The label of the panel's fire button.
    void SetFireButtonLabel(const std::string& text) const;
    // The panel's fire button, or null.
    CWindowButton* GetFireButton() const;
    // The row entry (or the panel entry) holding the element, or null.
    CCharacterSelectEntry* FindEntry(const CGuiElement* element) const;
    // Whether the element is the named child of the entry's window.
    static bool IsEntryChild(const CCharacterSelectEntry& entry, const CGuiElement* element,
                             const char* name);
    // The base steps of Show, for variants that add their own first.
    void ShowBase();
    // The lists that only ever close from their panel: the fire button labelled "CLOSE", then ShowBase.
    void ShowWithCloseButton();
    // Whether the element is the panel's fire button.
    bool IsFireButton(const CGuiElement* element) const;
    // The fire button's tooltip in the lists that label it "CLOSE".
    static CTooltip CloseTooltip();

private:
    class CWheelListener : public CGuiListener {
    public:
        explicit CWheelListener(CCharacterSelectionView& view) : m_view(view) {}
        void OnWindowHidden() override {}
        void OnWheel(float amount) override { m_view.OnWheel(amount); }

    private:
        CCharacterSelectionView& m_view;
    };
    class CValueListener : public CScrollValueListener {
    public:
        explicit CValueListener(CCharacterSelectionView& view) : m_view(view) {}
        void OnValue(CScrollbar* /*bar*/, int32_t thousandths) override { m_view.OnScrollValue(thousandths); }

    private:
        CCharacterSelectionView& m_view;
    };

    void CreateWindow();
    void DestroyWindow();
    void BindWindow();
    // Refills the listed characters from the candidates and sets the scroll range.
    void RebuildList();
    void UpdatePreviousCharacter();
    CGuiWindow* GetCharacterList() const;
    void OnCloseButton(CGuiElement* /*button*/) { Hide(); }
    void OnFireClicked(CGuiElement* /*button*/) { OnFireButton(); }
    void OnSortName(CGuiElement* /*button*/) { SortBy(CHARACTER_SORT_NAME, false); }
    void OnSortDynasty(CGuiElement* /*button*/) { SortBy(CHARACTER_SORT_DYNASTY, false); }
    void OnSortMilitary(CGuiElement* /*button*/) { SortBy(CHARACTER_SORT_MILITARY, false); }
    void OnSortAge(CGuiElement* /*button*/) { SortBy(CHARACTER_SORT_AGE, false); }
    void OnSortIntrigue(CGuiElement* /*button*/) { SortBy(CHARACTER_SORT_INTRIGUE, false); }
    void OnSortDiplomacy(CGuiElement* /*button*/) { SortBy(CHARACTER_SORT_DIPLOMACY, false); }
    void OnSortOpinion(CGuiElement* /*button*/) { SortBy(CHARACTER_SORT_OPINION, false); }
    void OnSortHonor(CGuiElement* /*button*/) { SortBy(CHARACTER_SORT_HONOR, false); }
    void OnSortLiege(CGuiElement* /*button*/) { SortBy(CHARACTER_SORT_LIEGE, false); }

    using Callback = CMemberCallback<CCharacterSelectionView>;
    static Callback MakeCallback(CCharacterSelectionView* view, Callback::WithElement handler);

    CGameIdler& m_owner;
    std::string m_windowType;
    CFixedWindow* m_window = nullptr;
    CCharacterSelectCallback* m_callback;
    CCharacter* m_subject;
    std::string m_tag;
    CCharacter* m_reference;
    std::vector<CCharacter*> m_candidates;
    std::vector<CCharacter*> m_listed;
    int32_t m_sortKey = CHARACTER_SORT_NAME;
    bool m_sorted = false;
    int32_t m_rows = 0;
    int32_t m_first = 0;
    int32_t m_last = 0;
    std::vector<std::unique_ptr<CCharacterSelectEntry>> m_entries;
    std::unique_ptr<CCharacterSelectEntry> m_previousEntry;
    std::vector<Callback> m_sortCallbacks;
    Callback m_closeCallback;
    Callback m_fireCallback;
    CWheelListener m_wheelListener;
    CValueListener m_valueListener;
};
