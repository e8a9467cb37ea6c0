// CCharacterBrowserView: the characters view's search, filters, sorts, scrolling and rows.
#include "source/ingame/characterbrowserview.h"

#include <algorithm>
#include <cstring>

#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/gui/button.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/gui/guitype.h"
#include "brennagardlib/gui/icon.h"
#include "brennagardlib/gui/instanttextbox.h"
#include "brennagardlib/gui/listboxelement.h"
#include "brennagardlib/gui/scrollbar.h"
#include "brennagardlib/gui/scrollrange.h"
#include "brennagardlib/gui/windowbutton.h"
#include "brennagardlib/gui/windowtype.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "source/characters/attributes.h"
#include "source/characters/character.h"
#include "source/characters/charactermanager.h"
#include "source/characters/demesne.h"
#include "source/characters/localisedtext.h"
#include "source/characters/objective.h"
#include "source/characters/objectivetype.h"
#include "source/ingame/characterselectionview.h"
#include "source/ingame/dynasticview.h"
#include "source/ingame/gameidler.h"
#include "source/ingame/gameinputhost.h"
#include "source/ingame/maininterface.h"
#include "source/ingame/traitentry.h"
#include "source/ingame/viewelements.h"
#include "source/titles/dynasty.h"
#include "source/titles/landedtitle.h"

namespace {

// Pairs the name of a GUI element with a number whose meaning depends on the table: a sort key, a
// search mode or an attribute.
struct SNamedKey {
    const char* name;
    int32_t key;
};
// The objective button carries a plain 10, the one key SortBy sorts itself; the others are handed
// on to SortCharacters. The two places must keep the same number.
const SNamedKey kSortButtons[] = {
    {"sortbutton_name", CHARACTER_SORT_NAME},
    {"sortbutton_dynasty", CHARACTER_SORT_DYNASTY},
    {"sortbutton_objective", 10},
    {"sortbutton_military", CHARACTER_SORT_MILITARY},
    {"sortbutton_age", CHARACTER_SORT_AGE},
    {"sortbutton_intrigue", CHARACTER_SORT_INTRIGUE},
    {"sortbutton_diplomacy", CHARACTER_SORT_DIPLOMACY},
    {"sortbutton_opinion", CHARACTER_SORT_OPINION},
    {"sortbutton_honor", CHARACTER_SORT_HONOR},
};
// The position in this table is what the callbacks carry: OnSearchButton gets the index and looks
// the mode up here.
const SNamedKey kSearchButtons[] = {
    {"search_button_all", CCharacterBrowserView::SEARCH_ALL},
    {"search_button_realm", CCharacterBrowserView::SEARCH_REALM},
    {"search_button_vassals", CCharacterBrowserView::SEARCH_VASSALS},
};
// Parallel to kSearchButtons, entry for entry: GetTooltip uses the same index for both, so they
// must be reordered or extended together.
const char* const kSearchTooltips[] = {"CHARLIST_SEARCH_ALL", "CHARLIST_SEARCH_CLAN",
                                       "CHARLIST_SEARCH_VASSALS"};

// The filter buttons: the pair they belong to and the bits they keep of it.
struct SFilterButton {
    // The name of the checkbox inside the filter_buttons panel.
    const char* name;
    // Both bits of the question this button belongs to; choosing the button replaces these bits
    // and leaves the other pairs alone.
    uint32_t pair;
    // The bits of the pair that stay on. One bit keeps one side, both bits mean that the question
    // does not matter.
    uint32_t set;
};
constexpr uint32_t kGender = CCharacterBrowserView::FILTER_MEN | CCharacterBrowserView::FILTER_WOMEN;
constexpr uint32_t kEmployment =
    CCharacterBrowserView::FILTER_UNEMPLOYED | CCharacterBrowserView::FILTER_EMPLOYED;
constexpr uint32_t kPlotting =
    CCharacterBrowserView::FILTER_PLOTTING | CCharacterBrowserView::FILTER_NOT_PLOTTING;
constexpr uint32_t kMarriage =
    CCharacterBrowserView::FILTER_MARRIED | CCharacterBrowserView::FILTER_UNMARRIED;
// Three buttons for each pair: one side, the other side, either. UpdateFilterButtons finds the
// button to check by comparing the set with the present bits, so no two buttons of a pair may have
// the same set.
const SFilterButton kFilterButtons[] = {
    {"filterbutton_men", kGender, CCharacterBrowserView::FILTER_MEN},
    {"filterbutton_women", kGender, CCharacterBrowserView::FILTER_WOMEN},
    {"filterbutton_any_gender", kGender, kGender},
    {"filterbutton_married", kMarriage, CCharacterBrowserView::FILTER_MARRIED},
    {"filterbutton_unmarried", kMarriage, CCharacterBrowserView::FILTER_UNMARRIED},
    {"filterbutton_any_married", kMarriage, kMarriage},
    {"filterbutton_employed", kEmployment, CCharacterBrowserView::FILTER_EMPLOYED},
    {"filterbutton_unemployed", kEmployment, CCharacterBrowserView::FILTER_UNEMPLOYED},
    {"filterbutton_any_employed", kEmployment, kEmployment},
    {"filterbutton_is_plotting", kPlotting, CCharacterBrowserView::FILTER_PLOTTING},
    {"filterbutton_not_plotting", kPlotting, CCharacterBrowserView::FILTER_NOT_PLOTTING},
    {"filterbutton_any_plotting", kPlotting, kPlotting},
};

CMemberCallback<CCharacterBrowserView>::Handlers ClickHandler(
    CMemberCallback<CCharacterBrowserView>::WithElement handler) {
    CMemberCallback<CCharacterBrowserView>::Handlers handlers;
    handlers.onClick = handler;
    return handlers;
}

const std::string& ShownName(const CCharacter& character) {
    // A character without a name of its own is listed under the birth name.
    return character.GetName().empty() ? character.GetBirthName() : character.GetName();
}

}  // namespace

// The frame of the plot mark (1 known plotter, 3 a companion of the player's plot, 5 an objective), or 0
// for none; the key of its tooltip's title alike.
int32_t PlotMarkFrame(const CCharacter& character, const CCharacter* player, const char** key) {
    bool against = false;
    bool shared = false;
    bool ambition = false;
    // Fills the three flags. They are then tested in order of weight, so a character who plots
    // against the player and also has an objective gets the plotter's mark.
    character.GetPlotStatus(player, against, shared, ambition);
    if (against) {
        if (key) *key = "KNOWN_PLOTTER";
        return 1;
    }
    if (shared) {
        if (key) *key = "PLOT_COMPANION";
        return 3;
    }
    if (ambition) {
        if (key) *key = "HAS_OBJECTIVE";
        return 5;
    }
    // With no mark the key is left untouched, so the caller must have given it a starting value.
    return 0;
}

// ---- The rows ----

CCharacterBrowserEntry::CCharacterBrowserEntry(CCharacterBrowserView& view, CGameIdler& screen)
    : CGuiEntry(screen.GetGui(), WINDOW_TYPE),
      m_view(view),
      m_screen(screen),
      m_character(GetNullCharacter()),
      m_portraitCallback(this, [] {
          CMemberCallback<CCharacterBrowserEntry>::Handlers handlers;
          handlers.onClick = &CCharacterBrowserEntry::OnPortraitClick;
          return handlers;
      }()) {
    // The cast yields null both when the element is missing and when it is of another kind; the
    // row then simply has no clickable portrait.
    if (auto* portrait = dynamic_cast<CGuiIconElement*>(Find("portrait_button")))
        portrait->AddCallback(&m_portraitCallback);
    SetViewName(CCharacterBrowserView::OWNER_TAG);
}

CCharacterBrowserEntry::~CCharacterBrowserEntry() {
    // A GUI that went first took the row's window with it.
    CGui* gui = m_screen.GetGui();
    // The window counts as alive only if there is a GUI, it is still the global one and it knows
    // the window. The comparison comes before IsLive so that a GUI already replaced is not called.
    if (GetWindow() && !(gui && CGui::GetGlobal() == gui && gui->IsLive(GetWindow()))) ForgetWindow();
}

CGuiElement* CCharacterBrowserEntry::Find(const std::string& name) const {
    return viewelements::Find(GetWindow(), name);
}

CGuiElement* CCharacterBrowserEntry::Peek(const std::string& name) const {
    CFixedWindow* window = GetWindow();
    // Null when the row has no window or no such child, so callers must test the result.
    return window ? window->FindChild(name) : nullptr;
}

void CCharacterBrowserEntry::SetText(const std::string& name, const std::string& text) const {
    viewelements::SetText(GetWindow(), name, text);
}

void CCharacterBrowserEntry::SetCharacter(CCharacter* character) {
    // A null argument becomes the null character, so m_character is never null and the other
    // methods need only test its validity.
    m_character = character ? character : GetNullCharacter();
    // For an invalid character the texts stay as they were, but m_character has changed already,
    // so clicks and tooltips give nothing for the row.
    if (!IsValidCharacter(m_character) || !GetWindow()) return;
    const CCharacter& shown = *m_character;
    const CCharacter* player = m_screen.GetPlayerCharacter();
    UpdatePortrait(m_screen.GetGui() ? m_screen.GetGui()->GetGraphics() : nullptr, Find("portrait_button"),
                   m_character, false);
    SetText("character_name", ShownName(shown));
    SetText("character_military", "\xA7K" + std::to_string(GetCharacterSkill(shown, CAttributes::MARTIAL)));
    // The colour letter stands in a literal of its own because C, like the F below, is a
    // hexadecimal digit and would be read as part of the escape. The K above is none and needs no
    // split.
    SetText("character_diplomacy",
            "\xA7"
            "C" +
                std::to_string(GetCharacterSkill(shown, CAttributes::DIPLOMACY)));
    SetText("character_intrigue",
            "\xA7"
            "F" +
                std::to_string(GetCharacterSkill(shown, CAttributes::INTRIGUE)));
    SetText("character_age", std::to_string(shown.GetAge()));
    // The figure is the player's opinion of the character; without a valid player a dash takes its
    // place.
    SetText("character_opinion",
            IsValidCharacter(player) ? std::to_string(player->CalcOpinionOf(&shown)) : "-");
    // Rounded to whole numbers for the column; the tooltip gives the value with its decimals.
    SetText("character_honor", FixedToStringDecimals(shown.GetHonor(), 0));
    const CDynasty* dynasty = shown.GetDynasty();
    const bool hasDynasty = dynasty && dynasty->IsValid();
    SetText("character_dynasty", hasDynasty ? dynasty->GetNameText() : std::string());
    // The shield is shown only if there is a valid dynasty and its arms could be drawn. The order
    // of the test keeps ShowCoatOfArms from being called without one.
    if (CGuiElement* shield = Peek("dynasty_shield"))
        viewelements::SetShown(shield, hasDynasty && viewelements::ShowCoatOfArms(shield, dynasty));
    const bool showAll = m_screen.GetHost().IsShowingAllPlots();
    if (CGuiElement* plot = Peek("character_plot")) {
        const int32_t frame = PlotMarkFrame(shown, player, nullptr);
        if (frame > 0) {
            // PlotMarkFrame counts frames from 1 and the icon from 0, so the marks 1, 3 and 5
            // become 0, 2 and 4.
            if (auto* icon = dynamic_cast<CIcon*>(plot)) icon->SetFrameValue(frame - 1);
            plot->Show();
        } else {
            // Needed each time: the row is reused for other characters, and showing it has just
            // shown the mark as well.
            plot->Hide();
        }
    }
    const bool ambitionShown = CCharacterBrowserView::IsAmbitionShown(shown, player, showAll);
    // IsAmbitionShown is true only when there is an ambition, which makes the dereference sound. A
    // hidden plot leaves the column empty.
    SetText("character_objective", ambitionShown ? shown.GetAmbition()->GetDescription() : std::string());
    ShowTraits();
    SetViewName(CCharacterBrowserView::OWNER_TAG);
}

void CCharacterBrowserEntry::ShowTraits() {
    CFixedWindow* window = GetWindow();
    CListBoxElement* traits = window ? window->GetListBox("traits") : nullptr;
    if (!traits) return;
    // The row is reused while scrolling, so the traits of the previous character must go before
    // the new ones are added.
    traits->Clear();
    for (const CTrait* trait : m_character->GetTraits()) {
        auto* entry = new CTraitEntry(trait, m_screen.GetGui());
        entry->SetViewName(CCharacterBrowserView::OWNER_TAG);
        traits->AddItem(entry, false);
    }
    // Laid out once, after the last trait is in.
    traits->Relayout();
    traits->Show();
}

void CCharacterBrowserEntry::OnPortraitClick(CGuiElement* /*portrait*/) {
    // A row that holds the null character ignores the click.
    if (IsValidCharacter(m_character)) m_screen.ShowCharacter(m_character);
}

const CTraitEntry* CCharacterBrowserEntry::FindTraitEntry(const CGuiElement* element) const {
    CFixedWindow* window = GetWindow();
    CListBoxElement* traits = window ? window->GetListBox("traits") : nullptr;
    if (!traits || !element) return nullptr;
    for (CGuiEntry* item : traits->GetItems()) {
        // The element may lie anywhere inside the trait's entry, so containment is tested and not
        // identity.
        if (item->Contains(element)) return dynamic_cast<const CTraitEntry*>(item);
    }
    return nullptr;
}

CTooltip CCharacterBrowserEntry::GetTooltip(const CGuiElement* element) const {
    CTooltip tooltip;
    // The null test matters for the comparisons below: Peek returns null for a child the row
    // lacks, and a null element would match it.
    if (!element || !IsValidCharacter(m_character)) return tooltip;
    const CCharacter& shown = *m_character;
    const CCharacter* player = m_screen.GetPlayerCharacter();
    const bool showAll = m_screen.GetHost().IsShowingAllPlots();
    if (element == Peek("character_plot")) {
        const char* key = nullptr;
        // The title goes with the mark and the text with the ambition. They are decided
        // separately, so either may be present without the other.
        if (PlotMarkFrame(shown, player, &key) > 0 && key) tooltip.GetTitle() = LocalizeKey(key);
        if (CCharacterBrowserView::IsAmbitionShown(shown, player, showAll))
            tooltip.GetText() = shown.GetAmbition()->GetDescription();
        return tooltip;
    }
    // The prison overlay lies on the portrait, so both give the character's own tooltip.
    if (element == Peek("portrait_button") || element == Peek("portrait_prison_overlay")) {
        shown.GetTooltip(tooltip);
        return tooltip;
    }
    if (element == Peek("character_opinion")) {
        if (IsValidCharacter(player)) GetOpinionTooltip(&shown, player, tooltip);
        return tooltip;
    }
    // Links each skill column to its attribute, so that one loop serves all three.
    const SNamedKey skills[] = {{"character_military", CAttributes::MARTIAL},
                                {"character_diplomacy", CAttributes::DIPLOMACY},
                                {"character_intrigue", CAttributes::INTRIGUE}};
    for (const SNamedKey& skill : skills) {
        if (element != Peek(skill.name)) continue;
        // The title gives the total shown in the row. The text below explains it: first the base
        // value, then the breakdown of the modifiers for the same attribute.
        tooltip.GetTitle() = GetAttributeModifierName(skill.key) + ": \xA7Y" +
                             std::to_string(GetCharacterSkill(shown, skill.key)) + "\xA7W";
        tooltip.GetText() = LocalizeKey("BASE") + ": \xA7Y" +
                            std::to_string(shown.GetAttributes().GetBase(skill.key)) + "\xA7W\n" +
                            shown.GetModifierTotal().GetValueBreakdown(AttributeKindToIndex(skill.key),
                                                                       CFixedPoint::FromRaw(1000), 0, -1);
        return tooltip;
    }
    if (element == Peek("character_age")) {
        tooltip.GetTitle() = LocalizeKey("LEDGER_AGE");
        // Only living characters enter the list, but one may die while his row is still on show;
        // the date then switches from birth to death.
        const bool dead = IsDeadForView(&shown);
        tooltip.GetText() = LocalizeKey(dead ? "CH_DIED" : "CH_BORN") + ": \xA7Y" +
                            (dead ? shown.GetDeathDate() : shown.GetBirthDate())
                                .ToDisplayString(false, GetLocalizationContext()) +
                            "\xA7W";
        return tooltip;
    }
    if (element == Peek("character_honor")) {
        tooltip.GetTitle() =
            LocalizeKey("STAT_HONOR") + ": \xA7Y" + FixedToString(shown.GetHonor()) + "\xA7W";
        return tooltip;
    }
    // The traits come last because they are entries of their own in a list box and cannot be found
    // by a fixed name.
    if (const CTraitEntry* trait = FindTraitEntry(element)) return trait->GetTooltip(element);
    return tooltip;
}

// ---- The view ----

CCharacterBrowserView::CCharacterBrowserView(CGameIdler& screen)
    : CView(WINDOW_TYPE, screen, OWNER_TAG),
      m_sortCallback(this, ClickHandler(&CCharacterBrowserView::OnSortButton)),
      m_wheelListener(*this),
      m_valueListener(*this) {
    // One callback for each button, made once and kept for the life of the view. Each carries its
    // table index, which is how the handler knows the button pressed.
    for (size_t i = 0; i < std::size(kSearchButtons); ++i)
        m_searchCallbacks.push_back(
            std::make_unique<CCheckboxCallback>(*this, &CCharacterBrowserView::OnSearchButton, i));
    for (size_t i = 0; i < std::size(kFilterButtons); ++i)
        m_filterCallbacks.push_back(
            std::make_unique<CCheckboxCallback>(*this, &CCharacterBrowserView::OnFilterButton, i));
    // Comes after the callbacks are made, because it indexes both vectors when it registers them.
    BindWindow();
}

// The rows refer back to this view, so they are destroyed first, while its other members still
// exist.
CCharacterBrowserView::~CCharacterBrowserView() { m_entries.clear(); }

bool CCharacterBrowserView::Rebuild() {
    // The rows hang on the scene node of the old window's list and must be gone before the base
    // class replaces that window; BindWindow then makes new ones.
    m_entries.clear();
    CView::Rebuild();
    BindWindow();
    return true;
}

CGuiWindow* CCharacterBrowserView::GetCharacterList() const {
    CFixedWindow* window = GetWindow();
    return window ? window->GetSubWindow("character_list") : nullptr;
}

CScrollbar* CCharacterBrowserView::GetScrollbar() const {
    CFixedWindow* window = GetWindow();
    return window ? window->GetScrollbar("external_scroll_slider") : nullptr;
}

CWindowButton* CCharacterBrowserView::FindButton(const char* panel, const char* name) const {
    CFixedWindow* window = GetWindow();
    // Null if the window or the panel is missing or the panel is of another type; the callers skip
    // such buttons.
    auto* sub = window ? dynamic_cast<CFixedWindow*>(window->FindSubWindow(panel)) : nullptr;
    return sub ? sub->GetButton(name) : nullptr;
}

CButton* CCharacterBrowserView::FindCheckbox(const char* panel, const char* name) const {
    CFixedWindow* window = GetWindow();
    auto* sub = window ? dynamic_cast<CFixedWindow*>(window->FindSubWindow(panel)) : nullptr;
    return sub ? sub->GetCheckbox(name) : nullptr;
}

// The player's character is the point of view for the vassal and realm searches and is also passed
// to the sorting.
CCharacter* CCharacterBrowserView::GetReference() const { return GetScreen().GetPlayerCharacter(); }

void CCharacterBrowserView::BindWindow() {
    // A new window starts unscrolled, unreversed and with all filters open. Search mode and sort
    // key are not reset here and so survive a rebuild.
    m_savedScroll = 0.0f;
    m_reversed = false;
    m_filterBits = FILTER_ALL;
    m_entries.clear();
    m_rows = 0;
    CFixedWindow* window = GetWindow();
    // Without a window m_rows stays 0 and no rows are made.
    if (!window) return;
    CGuiWindow* list = window->FindSubWindow("character_list");
    if (list) list->AddListener(&m_wheelListener);
    for (const SNamedKey& sort : kSortButtons) {
        if (CWindowButton* button = FindButton("sort_buttons", sort.name))
            button->AddCallback(&m_sortCallback);
    }
    // The index ties button, table entry and callback together, so all three must keep the same
    // order; the filters below work alike.
    for (size_t i = 0; i < std::size(kSearchButtons); ++i) {
        if (CButton* button = FindCheckbox("search_buttons", kSearchButtons[i].name))
            button->AddCallback(m_searchCallbacks[i].get());
    }
    for (size_t i = 0; i < std::size(kFilterButtons); ++i) {
        if (CButton* button = FindCheckbox("filter_buttons", kFilterButtons[i].name))
            button->AddCallback(m_filterCallbacks[i].get());
    }
    window->Hide();
    SetOwnerTag(OWNER_TAG);
    if (CScrollbar* bar = GetScrollbar()) bar->AddListener(&m_valueListener);
    const CGui* gui = GetScreen().GetGui();
    const auto* entryType =
        gui ? dynamic_cast<const CWindowType*>(gui->GetType(CCharacterBrowserEntry::WINDOW_TYPE)) : nullptr;
    // A missing entry type gives height 0, which the next test turns into no rows instead of a
    // division by zero.
    const int32_t entryHeight = entryType ? entryType->GetHeight() : 0;
    // Only whole rows are counted: a list 600 high with entries of 70 holds 8 rows, and the last
    // 40 stay empty. These few rows are all that is ever created; scrolling gives them other
    // characters.
    if (list && entryHeight > 0) m_rows = GuiPointY(list->GetSize()) / entryHeight;
    for (int32_t i = 0; i < m_rows; ++i) {
        auto entry = std::make_unique<CCharacterBrowserEntry>(*this, GetScreen());
        // The list cannot be null here, since m_rows is above 0 only when it was found.
        entry->AttachToNode(list->GetSceneNode());
        // Rows keep fixed places, stacked by their height: with 70 the fourth row (i = 3) lies at
        // 210.
        entry->SetPosition(PackGuiPoint(0, i * entryHeight));
        entry->Hide();
        m_entries.push_back(std::move(entry));
    }
    if (CScrollbar* bar = GetScrollbar()) bar->SetValue(0.0f, false);
}

void CCharacterBrowserView::Show() {
    CView::Show();
    GetScreen().GetInputHost().ShowHint("characters_view", GetWindow());
    UpdateSearchButtons();
    UpdateFilterButtons();
    // Remembered now because the sort below clears m_reversed.
    const bool wasReversed = m_reversed;
    // Marks the fresh list as unsorted, so that SortBy with the unchanged key really sorts instead
    // of reversing.
    m_sorted = false;
    m_first = 0;
    m_last = m_rows;
    RebuildList();
    SortBy(m_sortKey != 0 ? m_sortKey : CHARACTER_SORT_NONE, false);
    ShowRange(m_first, m_last);
    if (CGuiWindow* list = GetCharacterList()) list->Show();
    // RebuildList has put the bar back to its start and set its new range, so the saved place can
    // be restored only after it.
    if (m_savedScroll > 0.0f) {
        if (CScrollbar* bar = GetScrollbar()) {
            bar->SetValue(m_savedScroll, false);
            // Read back from the bar and not taken from the saved value, so that the rows follow
            // what the bar now holds, for instance when the list has become shorter.
            const int32_t v = static_cast<int32_t>(bar->GetValue());
            ShowRange(v, v + m_rows);
        }
    }
    // Sorted by its key now: the same key once more reverses it again, as it was when last closed.
    if (wasReversed) SortBy(m_sortKey, false);
    // Shown last, when the rows are filled and in their final order.
    if (CFixedWindow* window = GetWindow()) {
        window->Show();
        window->BringToFront();
    }
}

void CCharacterBrowserView::Hide() {
    // The place is saved here for the next Show; the sort key, search mode and filters stay in
    // their members.
    if (CScrollbar* bar = GetScrollbar()) m_savedScroll = bar->GetValue();
    // The rows hang under the window's node but are the GUI's elements of their own.
    for (auto& entry : m_entries) entry->Hide();
    CView::Hide();
}

bool CCharacterBrowserView::IsAmbitionShown(const CCharacter& character, const CCharacter* player,
                                            bool showAllPlots) {
    const CObjective* ambition = character.GetAmbition();
    // No ambition gives false even when all plots are shown, so a caller may use GetAmbition
    // without a test after a true result.
    if (!ambition) return false;
    // An ambition that is no plot is open to all; a plot shows once it is known and aimed at the player.
    return showAllPlots || !ambition->GetType().IsPlot() ||
           (ambition->IsKnown() && player && ambition->GetTargetCharacter() == player);
}

bool CCharacterBrowserView::IsListed(const CCharacter* character) const {
    if (!IsValidCharacter(character) || IsDeadForView(character)) return false;
    const uint32_t bits = m_filterBits;
    // Each pair is tested in the same way: the character's side must have its bit set. With only
    // FILTER_MEN on, women drop out; with both bits on, nobody does.
    if (character->IsFemale() ? !(bits & FILTER_WOMEN) : !(bits & FILTER_MEN)) return false;
    if (character->HasJobTitle() ? !(bits & FILTER_EMPLOYED) : !(bits & FILTER_UNEMPLOYED)) return false;
    // With both bits on the answer could not exclude anyone, so the ambition is not looked up at
    // all.
    if ((bits & kPlotting) != kPlotting) {
        // The same test as for the objective column, so the filter gives away nothing that the row
        // keeps hidden.
        const bool plotting = IsAmbitionShown(*character, GetScreen().GetPlayerCharacter(),
                                              GetScreen().GetHost().IsShowingAllPlots());
        if (plotting ? !(bits & FILTER_PLOTTING) : !(bits & FILTER_NOT_PLOTTING)) return false;
    }
    // A valid betrothal counts as married, so those promised do not appear among the unmarried.
    const bool married = character->IsMarried() || IsValidCharacter(character->GetBetrothed());
    return married ? (bits & FILTER_MARRIED) != 0 : (bits & FILTER_UNMARRIED) != 0;
}

void CCharacterBrowserView::RebuildList() {
    m_listed.clear();
    CCharacter* reference = GetReference();
    const CCharacterManager* manager = GetWorldCharacterManager();
    if (m_searchMode == SEARCH_VASSALS) {
        // His whole vassal tree, breadth first as the realm keeps it.
        if (IsValidCharacter(reference)) {
            // The vassals pass the same filters as everyone else. Without a valid player the list
            // stays empty.
            for (CCharacter* vassal : reference->GetDemesne().GetRealmVassals()) {
                if (IsListed(vassal)) m_listed.push_back(vassal);
            }
        }
    } else if (manager) {
        // Null without a valid player or without a clan; the realm search then lists nobody, while
        // the search of all is not affected.
        const CLandedTitle* clan = IsValidCharacter(reference) ? reference->GetClan() : nullptr;
        for (CCharacter* character : manager->GetLivingCharacters()) {
            if (!IsListed(character)) continue;
            if (m_searchMode == SEARCH_REALM && (!clan || character->GetClan() != clan)) continue;
            m_listed.push_back(character);
        }
    }
    // A new list starts at the top, and range and bar are set back together so that they agree.
    m_first = 0;
    m_last = m_rows;
    if (CScrollbar* bar = GetScrollbar()) {
        bar->SetValue(bar->GetMinValue(), false);
        const int32_t n = static_cast<int32_t>(m_listed.size());
        // The bar counts first rows: with 50 characters and 8 rows it runs from 0 to 42, and at 42
        // the last eight are on show. If everything fits, the maximum is still 1, so the range is
        // never empty.
        bar->SetRange(CScrollRange(CFixedPoint(0), CFixedPoint(std::max(1, n - m_rows)), CFixedPoint(1)));
    }
}

void CCharacterBrowserView::SortBy(int32_t key, bool force) {
    // The same key on a list already sorted by it only turns the list round: a first click sorts,
    // a second reverses, a third turns it back. A forced call or a list marked unsorted is sorted
    // anew.
    if (key == m_sortKey && m_sorted && !force) {
        std::reverse(m_listed.begin(), m_listed.end());
        m_reversed = !m_reversed;
    } else {
        // A real sort gives the forward order, so the flag must fall with it.
        m_reversed = false;
        if (key == 10) {
            // The known ambitions' descriptions in byte order, those without one first.
            const CCharacter* player = GetScreen().GetPlayerCharacter();
            const bool showAll = GetScreen().GetHost().IsShowingAllPlots();
            // Each description is fetched once and kept beside its character, instead of being
            // built again for every comparison.
            std::vector<std::pair<std::string, CCharacter*>> keyed;
            keyed.reserve(m_listed.size());
            for (CCharacter* character : m_listed) {
                // An ambition the player may not see sorts as an empty text, so its place in the
                // list does not betray it.
                const bool known = character->GetAmbition() && IsAmbitionShown(*character, player, showAll);
                keyed.emplace_back(known ? character->GetAmbition()->GetDescription() : std::string(),
                                   character);
            }
            // Only the texts are compared and the sort is not stable, so characters with equal
            // descriptions, or with none, come in no fixed order.
            std::sort(keyed.begin(), keyed.end(),
                      [](const auto& a, const auto& b) { return a.first < b.first; });
            // The pairs were made from this very list, so both have the same length and each place
            // is overwritten once.
            for (size_t i = 0; i < keyed.size(); ++i) m_listed[i] = keyed[i].second;
            m_sorted = true;
        } else {
            SortCharacters(m_listed, key, GetReference());
            // Without a sort key the list does not count as sorted, so the same call again never
            // reverses it.
            m_sorted = key != CHARACTER_SORT_NONE;
        }
    }
    m_sortKey = key;
    // Draws the same range again: the rows keep their places and receive the characters now
    // standing there.
    ShowRange(m_first, m_last);
}

void CCharacterBrowserView::ShowRange(int32_t first, int32_t last) {
    // Both ends are stored because the sorts redraw the range last shown without being given it.
    // The end is exclusive: callers pass first and first plus m_rows.
    m_first = first;
    m_last = last;
    ShowRowWindow(m_entries, m_listed, first, last, [](CCharacterBrowserEntry& entry, CCharacter* character) {
        // Shown first: showing the row shows all its children, the plot mark included.
        entry.Show();
        entry.SetCharacter(character);
    });
}

void CCharacterBrowserView::OnScrollValue(int32_t thousandths) {
    // The bar reports thousandths of a row. The division drops the fraction, so 12500 gives 12
    // and, with 8 rows, the characters 12 to 19.
    const int32_t v = thousandths / 1000;
    ShowRange(v, v + m_rows);
}

void CCharacterBrowserView::OnWheel(float amount) {
    const int32_t v = ScrollRowsByWheel(GetScrollbar(), amount);
    // A negative result means there is no new position, and the rows stay as they are.
    if (v >= 0) ShowRange(v, v + m_rows);
}

void CCharacterBrowserView::UpdateSearchButtons() {
    for (const SNamedKey& search : kSearchButtons) {
        CButton* button = FindCheckbox("search_buttons", search.name);
        if (!button) continue;
        if (search.key == m_searchMode) {
            // Checked silently because this also runs from the button's own callback; a check that
            // reported back would start the search again.
            button->SetCheckedSilently();
        } else {
            button->ResetState();
        }
    }
}

void CCharacterBrowserView::UpdateFilterButtons() {
    for (const SFilterButton& filter : kFilterButtons) {
        // All buttons are cleared before any is checked, so that no earlier choice of a pair stays
        // lit.
        if (CButton* button = FindCheckbox("filter_buttons", filter.name)) button->ResetState();
    }
    // Per pair the button that names its present bits.
    for (const SFilterButton& filter : kFilterButtons) {
        // Compares only the bits of the button's own pair. With FILTER_MEN alone the men's button
        // matches; with both gender bits only filterbutton_any_gender does.
        if ((m_filterBits & filter.pair) != filter.set) continue;
        if (CButton* button = FindCheckbox("filter_buttons", filter.name)) button->SetCheckedSilently();
    }
}

void CCharacterBrowserView::SetSearchMode(int32_t mode) {
    m_searchMode = mode;
    // The list is about to be filled anew; without this, SortBy would take the unchanged key as a
    // request to reverse it.
    m_sorted = false;
    UpdateSearchButtons();
    RebuildList();
    SortBy(m_sortKey != 0 ? m_sortKey : CHARACTER_SORT_NONE, false);
    ShowRange(m_first, m_last);
    if (CGuiWindow* list = GetCharacterList()) list->Show();
}

void CCharacterBrowserView::SetFilter(uint32_t pair, uint32_t set) {
    // Clears the pair and then sets the chosen bits within it. From all filters open, the men's
    // button removes only FILTER_WOMEN; the marriage, employment and plotting bits stay as they
    // were.
    m_filterBits = (m_filterBits & ~pair) | (set & pair);
    UpdateFilterButtons();
    RebuildList();
    // Forced, because m_sorted may still be true from the former list and the same key would only
    // reverse the new one. A reversed list thus returns to the forward order when a filter
    // changes.
    SortBy(m_sortKey != 0 ? m_sortKey : CHARACTER_SORT_NONE, true);
    ShowRange(m_first, m_last);
    if (CGuiWindow* list = GetCharacterList()) list->Show();
}

void CCharacterBrowserView::OnSortButton(CGuiElement* button) {
    // All sort buttons share one callback, so the pressed one is told by its name. A null element
    // gives an empty name, which matches no entry.
    const std::string name = button ? button->GetName() : std::string();
    for (const SNamedKey& sort : kSortButtons) {
        // Not forced, so pressing the same column again reverses it.
        if (name == sort.name) SortBy(sort.key, false);
    }
}

void CCharacterBrowserView::OnSearchButton(size_t index) {
    // The index comes from the callback and is checked against the table before use;
    // OnFilterButton does the same.
    if (index < std::size(kSearchButtons)) SetSearchMode(kSearchButtons[index].key);
}

void CCharacterBrowserView::OnFilterButton(size_t index) {
    if (index < std::size(kFilterButtons)) SetFilter(kFilterButtons[index].pair, kFilterButtons[index].set);
}

CTooltip CCharacterBrowserView::GetTooltip(const CGuiElement* element) const {
    CTooltip tooltip;
    if (!element) return tooltip;
    for (size_t i = 0; i < std::size(kSearchButtons); ++i) {
        // A button that is missing yields null, which cannot match because the element was tested
        // above.
        if (element == FindCheckbox("search_buttons", kSearchButtons[i].name)) {
            tooltip.GetTitle() = LocalizeKey(kSearchTooltips[i]);
            return tooltip;
        }
    }
    for (const auto& entry : m_entries) {
        // Hidden rows are passed over, since a row not in use may still hold the character it last
        // showed.
        if (entry->IsShown() && entry->Contains(element)) return entry->GetTooltip(element);
    }
    return tooltip;
}
