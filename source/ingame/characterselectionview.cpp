// CCharacterSelectionView: the list's window and rows, its candidates, sorts, scrolling and picks.
#include "source/ingame/characterselectionview.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "brennagardlib/core/list.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/gui/guitype.h"
#include "brennagardlib/gui/icon.h"
#include "brennagardlib/gui/instanttextbox.h"
#include "brennagardlib/gui/positiontype.h"
#include "brennagardlib/gui/scrollbar.h"
#include "brennagardlib/gui/scrollrange.h"
#include "brennagardlib/gui/windowbutton.h"
#include "brennagardlib/gui/windowtype.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "source/characters/attributes.h"
#include "source/characters/character.h"
#include "source/characters/demesne.h"
#include "source/ingame/characterselectentry.h"
#include "source/ingame/gameidler.h"
#include "source/ingame/viewelements.h"
#include "source/titles/dynasty.h"
#include "source/titles/landedtitle.h"

namespace {

// The file a window type was read from (the reload registry's key); the type's name when the GUI does
// not know it.
std::string SourceFileOf(const std::string& windowType, const CGameIdler& owner) {
    // A constructor passes the result to its base class before any member is set, so the owner
    // comes in as a parameter. A missing GUI, an unknown type and a type with an empty source file
    // all fall back to the type's name.
    const CGui* gui = owner.GetGui();
    const CGuiTypeBase* type = gui ? gui->GetType(windowType) : nullptr;
    return type && !type->GetSourceFile().empty() ? type->GetSourceFile() : windowType;
}

// The sort buttons and their keys.
struct SSortButton {
    const char* name;
    int32_t key;
};
// The order is a contract: BindWindow gives button i the callback m_sortCallbacks[i], which the
// constructor builds from its own array of handlers. Index 3, for example, is "sortbutton_age"
// here and OnSortAge there, so an entry added or moved here must be added or moved there too.
const SSortButton kSortButtons[] = {
    {"sortbutton_name", CHARACTER_SORT_NAME},         {"sortbutton_dynasty", CHARACTER_SORT_DYNASTY},
    {"sortbutton_military", CHARACTER_SORT_MILITARY}, {"sortbutton_age", CHARACTER_SORT_AGE},
    {"sortbutton_intrigue", CHARACTER_SORT_INTRIGUE}, {"sortbutton_diplomacy", CHARACTER_SORT_DIPLOMACY},
    {"sortbutton_opinion", CHARACTER_SORT_OPINION},   {"sortbutton_honor", CHARACTER_SORT_HONOR},
    {"sortbutton_liege", CHARACTER_SORT_LIEGE},
};

// A character without a name is sorted by the birth name rather than as an empty string ahead of
// all others.
const std::string& ShownName(const CCharacter& character) {
    return character.GetName().empty() ? character.GetBirthName() : character.GetName();
}

// Sorts by a key computed once per character (a comparison of ten thousand rows would otherwise
// compute opinions and names some quarter of a million times).
template <class Key, class Less>
void SortByKey(std::vector<CCharacter*>& characters, Key key, Less less) {
    using Value = decltype(key(*characters.front()));
    // The keys are held by value beside their character, so the comparisons below read stored
    // values and never call the key function again.
    std::vector<std::pair<Value, CCharacter*>> keyed;
    keyed.reserve(characters.size());
    for (CCharacter* character : characters) keyed.emplace_back(key(*character), character);
    // Only the keys are compared and std::sort is not stable, so characters with equal keys end up
    // in no defined order. The comparison must be strict: one that returned true for equal keys
    // would break std::sort.
    std::sort(keyed.begin(), keyed.end(),
              [&less](const auto& a, const auto& b) { return less(a.first, b.first); });
    for (size_t i = 0; i < keyed.size(); ++i) characters[i] = keyed[i].second;
}

template <class Key>
void SortDescending(std::vector<CCharacter*>& characters, Key key) {
    // Numeric keys arrive widened to 64 bits, so one comparison serves ages, skills, opinions, raw
    // honour and tiers, with the largest first.
    SortByKey(characters, key, [](int64_t a, int64_t b) { return a > b; });
}

}  // namespace

int32_t GetCharacterSkill(const CCharacter& character, int32_t kind) {
    return character.GetOwnAttribute(kind);
}

// The result says whether the key has an order, not whether anything moved: an empty list with a
// known key still gives true. A new sort key has to be added both to this test and to the switch,
// or it is turned away before reaching its case.
bool SortCharacters(std::vector<CCharacter*>& characters, int32_t key, const CCharacter* player) {
    const bool ordered =
        key == CHARACTER_SORT_AGE || key == CHARACTER_SORT_NAME || key == CHARACTER_SORT_DYNASTY ||
        key == CHARACTER_SORT_MILITARY || key == CHARACTER_SORT_INTRIGUE || key == CHARACTER_SORT_DIPLOMACY ||
        key == CHARACTER_SORT_OPINION || key == CHARACTER_SORT_HONOR || key == CHARACTER_SORT_LIEGE;
    if (!ordered || characters.empty()) return ordered;
    // Plain byte order, not a locale's: "Z" (0x5A) comes before "a" (0x61), and letters outside
    // ASCII follow all ASCII ones.
    const auto byBytes = [](const std::string& a, const std::string& b) { return a < b; };
    switch (key) {
        case CHARACTER_SORT_AGE:
            SortDescending(characters, [](const CCharacter& c) { return int64_t{c.GetAge()}; });
            break;
        case CHARACTER_SORT_NAME:
            SortByKey(
                characters, [](const CCharacter& c) { return ShownName(c); }, byBytes);
            break;
        case CHARACTER_SORT_DYNASTY:
            // The dynasty's name is put in front of the character's own, so one comparison groups
            // members of a dynasty and orders them by name within it.
            SortByKey(
                characters, [](const CCharacter& c) { return c.GetDynasty()->GetNameText() + ShownName(c); },
                byBytes);
            break;
        case CHARACTER_SORT_MILITARY:
        case CHARACTER_SORT_INTRIGUE:
        case CHARACTER_SORT_DIPLOMACY: {
            const int32_t kind = key == CHARACTER_SORT_MILITARY   ? CAttributes::MARTIAL
                                 : key == CHARACTER_SORT_INTRIGUE ? CAttributes::INTRIGUE
                                                                  : CAttributes::DIPLOMACY;
            SortDescending(characters,
                           [kind](const CCharacter& c) { return int64_t{GetCharacterSkill(c, kind)}; });
            break;
        }
        case CHARACTER_SORT_OPINION:
            // The opinion is the player's of the character, not the reverse. Without a player each
            // key is 0, so the resulting order means nothing, though the call still returns true.
            SortDescending(characters, [player](const CCharacter& c) {
                return int64_t{player ? player->CalcOpinionOf(&c) : 0};
            });
            break;
        case CHARACTER_SORT_HONOR:
            // The raw fixed-point number is compared, so honours that differ only in their
            // fraction are still told apart.
            SortDescending(characters, [](const CCharacter& c) { return int64_t{c.GetHonor().GetRaw()}; });
            break;
        default:
            // Only CHARACTER_SORT_LIEGE gets here, since keys without an order returned above. It
            // ranks by the tier of the character's own primary title, highest first.
            SortDescending(characters, [](const CCharacter& c) {
                return int64_t{c.GetDemesne().GetPrimaryTitle()->GetTier()};
            });
            break;
    }
    return true;
}

// ---- Construction and the window ----

CCharacterSelectionView::Callback CCharacterSelectionView::MakeCallback(CCharacterSelectionView* view,
                                                                        Callback::WithElement handler) {
    Callback::Handlers handlers;
    handlers.onClick = handler;
    return Callback(view, handlers);
}

CCharacterSelectionView::CCharacterSelectionView(CGameIdler& owner, CCharacterSelectCallback* callback,
                                                 CCharacter* subject, const std::string& tag,
                                                 CCharacter* reference, const std::string& windowType)
    : CReloadableGui(SourceFileOf(windowType, owner)),
      m_owner(owner),
      m_windowType(windowType),
      m_callback(callback),
      m_subject(subject ? subject : GetNullCharacter()),
      m_tag(tag),
      m_reference(reference),
      m_closeCallback(MakeCallback(this, &CCharacterSelectionView::OnCloseButton)),
      m_fireCallback(MakeCallback(this, &CCharacterSelectionView::OnFireClicked)),
      m_wheelListener(*this),
      m_valueListener(*this) {
    // Same order as kSortButtons, because the two arrays are matched by index.
    const Callback::WithElement sorts[] = {
        &CCharacterSelectionView::OnSortName,     &CCharacterSelectionView::OnSortDynasty,
        &CCharacterSelectionView::OnSortMilitary, &CCharacterSelectionView::OnSortAge,
        &CCharacterSelectionView::OnSortIntrigue, &CCharacterSelectionView::OnSortDiplomacy,
        &CCharacterSelectionView::OnSortOpinion,  &CCharacterSelectionView::OnSortHonor,
        &CCharacterSelectionView::OnSortLiege,
    };
    // The vector must be complete before BindWindow hands out addresses of its elements. A later
    // push_back could reallocate it and leave the buttons with dangling pointers.
    for (const Callback::WithElement sort : sorts) m_sortCallbacks.push_back(MakeCallback(this, sort));
    CreateWindow();
    // From here on the reference is either the character passed in or the player, and the default
    // candidates below come from that one's demesne.
    if (!IsValidCharacter(m_reference)) m_reference = GetPlayer();
    if (m_candidates.empty() && IsValidCharacter(m_reference)) {
        const CDemesne& demesne = m_reference->GetDemesne();
        // Courtiers go in before vassals, and this order is what a list shows when its sort key is
        // CHARACTER_SORT_NONE. Only the candidates are filled here; the listed characters stay
        // empty until ShowBase, so a derived constructor can still change Candidates().
        for (auto* node = demesne.GetCourtiers().GetHead(); node; node = node->GetNext())
            m_candidates.push_back(node->GetValue());
        CList<CCharacter*> vassals;
        demesne.CollectDirectVassals(false, vassals);
        for (auto* node = vassals.GetHead(); node; node = node->GetNext())
            m_candidates.push_back(node->GetValue());
    }
    BindWindow();
}

// Closing the window in the destructor's body means it happens before the callbacks and listeners
// are destroyed, as they are members whose addresses were given to the window's elements.
CCharacterSelectionView::~CCharacterSelectionView() { DestroyWindow(); }

CCharacter* CCharacterSelectionView::GetPlayer() const { return m_owner.GetPlayerCharacter(); }

CFixedWindow* CCharacterSelectionView::GetWindow() const {
    // The GUI owns its elements: a window it deleted (or a GUI gone) is no longer the list's to touch.
    CGui* gui = m_owner.GetGui();
    // m_window may point to a deleted element, so it is only handed to IsLive, and IsLive is asked
    // only once the owner's GUI is known to be the current global one. Other methods should go
    // through GetWindow instead of using m_window.
    return m_window && gui && CGui::GetGlobal() == gui && gui->IsLive(m_window) ? m_window : nullptr;
}

void CCharacterSelectionView::CreateWindow() {
    CGui* gui = m_owner.GetGui();
    // A missing type is logged by the GUI; the list then works without a window.
    m_window = gui && gui->GetType(m_windowType) ? gui->CreateTopWindow(m_windowType) : nullptr;
    if (m_window) m_window->Hide();
}

void CCharacterSelectionView::DestroyWindow() {
    // Rows and panel entry go first because they are attached to scene nodes inside the window,
    // which is closed after them.
    m_entries.clear();
    m_previousEntry.reset();
    if (CFixedWindow* window = GetWindow()) window->Close();
    m_window = nullptr;
}

// Candidates, listed characters and sort key survive a rebuild; only the GUI side is replaced. The
// new window stays hidden with empty rows until the next Show, and the result is true even if no
// window could be made.
bool CCharacterSelectionView::Rebuild() {
    Hide();
    DestroyWindow();
    CreateWindow();
    BindWindow();
    return true;
}

CGuiWindow* CCharacterSelectionView::GetCharacterList() const {
    CFixedWindow* window = GetWindow();
    return window ? window->GetSubWindow("character_list") : nullptr;
}

CScrollbar* CCharacterSelectionView::GetScrollbar() const {
    CFixedWindow* window = GetWindow();
    return window ? window->GetScrollbar("external_scroll_slider") : nullptr;
}

void CCharacterSelectionView::BindWindow() {
    m_entries.clear();
    // Made before the window check, so the panel entry exists even without a window, while the
    // rows then number 0.
    m_previousEntry = std::make_unique<CCharacterSelectEntry>(*this, m_owner, m_tag);
    m_rows = 0;
    CFixedWindow* window = GetWindow();
    if (!window) return;
    CGuiWindow* list = window->FindSubWindow("character_list");
    if (list) list->AddListener(&m_wheelListener);
    // The window's parts are optional: a missing "sort_buttons" window, or a single missing
    // button, is skipped and the rest still gets bound.
    if (auto* sorts = dynamic_cast<CFixedWindow*>(window->FindSubWindow("sort_buttons"))) {
        for (size_t i = 0; i < std::size(kSortButtons); ++i) {
            if (CWindowButton* button = sorts->GetButton(kSortButtons[i].name))
                button->AddCallback(&m_sortCallbacks[i]);
        }
    }
    if (auto* panel = dynamic_cast<CFixedWindow*>(window->GetSubWindow("previous_character"))) {
        // The panel's own position type of the name, else the interface's.
        const CGuiTypeBase* named = panel->GetWindowType().GetChildType("previous_character_entry");
        if (!named) named = m_owner.GetGui()->GetType("previous_character_entry");
        const auto* position = dynamic_cast<const CPositionType*>(named);
        // The entry is attached even when no position type was found; only the placing is skipped.
        m_previousEntry->AttachToNode(panel->GetSceneNode());
        if (position) m_previousEntry->SetPosition(PackGuiPoint(position->GetX(), position->GetY()));
        if (CWindowButton* fire = panel->GetButton("character_fire_button"))
            fire->AddCallback(&m_fireCallback);
    }
    window->Hide();
    // The owner tag of the window and its children (the views' tooltips route by it).
    window->SetViewName(OWNER_TAG);
    if (CWindowButton* close = window->GetButton("button_close")) close->AddCallback(&m_closeCallback);
    if (CScrollbar* bar = GetScrollbar()) bar->AddListener(&m_valueListener);
    // Not checked for null, because GetWindow returned a window above and does so only with a live
    // GUI.
    const CGui* gui = m_owner.GetGui();
    const auto* entryType =
        dynamic_cast<const CWindowType*>(gui->GetType(CCharacterSelectEntry::WINDOW_TYPE));
    const int32_t entryHeight = entryType ? entryType->GetHeight() : 0;
    // Only whole rows count: a list 450 high with entries 64 high gives 450 / 64 = 7 rows and
    // leaves 2 unused. The height test also prevents a division by zero when the entry type is
    // missing.
    if (list && entryHeight > 0) m_rows = GuiPointY(list->GetSize()) / entryHeight;
    // A row count above 0 implies that the list window was found, so the loop uses it unchecked.
    // Row i sits at i * entryHeight, for example row 3 at 192 with entries 64 high.
    for (int32_t i = 0; i < m_rows; ++i) {
        auto entry = std::make_unique<CCharacterSelectEntry>(*this, m_owner, m_tag);
        entry->AttachToNode(list->GetSceneNode());
        entry->SetPosition(PackGuiPoint(0, i * entryHeight));
        entry->Hide();
        m_entries.push_back(std::move(entry));
    }
    if (CScrollbar* bar = GetScrollbar()) bar->SetValue(0.0f, false);
}

// ---- Showing ----

void CCharacterSelectionView::Show() { ShowBase(); }

void CCharacterSelectionView::ShowBase() {
    m_first = 0;
    m_last = m_rows;
    // SortBy is called below with the current key, and a list still marked as sorted would be
    // reversed by that instead of sorted.
    m_sorted = false;
    CFixedWindow* window = GetWindow();
    if (window) window->Show();
    UpdatePreviousCharacter();
    // Must come before SortBy, which orders the listed characters and then fills the rows from
    // them.
    RebuildList();
    // A list opened again starts at its top: the bar follows the rows (it kept the old value).
    if (CScrollbar* bar = GetScrollbar()) bar->SetValue(0.0f, false);
    // A key of 0 is replaced by CHARACTER_SORT_NONE, which leaves the candidates' order as it is.
    // The ShowRange at the end of SortBy is what fills the rows.
    SortBy(m_sortKey != 0 ? m_sortKey : CHARACTER_SORT_NONE, false);
    if (CGuiWindow* list = GetCharacterList()) list->Show();
    if (window) window->BringToFront();
}

void CCharacterSelectionView::Hide() {
    // The rows and the panel entry hang under the window's node but are the GUI's elements of their
    // own: they are hidden with it.
    for (auto& entry : m_entries) entry->Hide();
    if (m_previousEntry) m_previousEntry->Hide();
    if (CFixedWindow* window = GetWindow()) window->Hide();
}

bool CCharacterSelectionView::IsShown() const {
    const CFixedWindow* window = GetWindow();
    // Without a window this stays false, even after Show.
    return window && window->IsShown();
}

void CCharacterSelectionView::RebuildList() {
    m_listed.clear();
    for (CCharacter* candidate : m_candidates) {
        // The filter is virtual and runs anew on each opening, while the candidates themselves
        // stay untouched, so a character left out once can be listed the next time.
        if (IsSelectable(candidate)) m_listed.push_back(candidate);
    }
    if (CScrollbar* bar = GetScrollbar()) {
        const int32_t n = static_cast<int32_t>(m_listed.size());
        // The largest value is the first row of the last full page: 20 listed in 8 rows gives 0 to
        // 12, and 12 shows characters 12 to 19. The lower limit of 1 keeps the range from becoming
        // empty or negative when the list is shorter than the rows.
        bar->SetRange(CScrollRange(CFixedPoint(0), CFixedPoint(std::max(1, n - m_rows)), CFixedPoint(1)));
    }
}

void CCharacterSelectionView::SortBy(int32_t key, bool force) {
    // The first press of a key sorts, the second reverses the rows and the third reverses them
    // back. Pressing another key starts again with that key's own direction.
    if (key == m_sortKey && m_sorted && !force) {
        std::reverse(m_listed.begin(), m_listed.end());
    } else {
        SortCharacters(m_listed, key, GetPlayer());
        // CHARACTER_SORT_NONE never counts as sorted, so asking for it twice does not reverse the
        // list.
        m_sorted = key != CHARACTER_SORT_NONE;
    }
    m_sortKey = key;
    // The range is reused, so a sort keeps the scroll position and only changes which characters
    // stand there.
    ShowRange(m_first, m_last);
}

void CCharacterSelectionView::ShowRange(int32_t first, int32_t last) {
    // Remembered so that SortBy can redraw the same range.
    m_first = first;
    m_last = last;
    ShowRowWindow(m_entries, m_listed, first, last,
                  [this](CCharacterSelectEntry& entry, CCharacter* character) {
                      entry.SetCharacter(character, GetAcceptance(character));
                      entry.OnShow();
                  });
}

void CCharacterSelectionView::OnScrollValue(int32_t thousandths) {
    // The division drops the fraction: 3750 gives first row 3, and with 8 rows the range is 3 to
    // 11, its end excluded.
    const int32_t v = thousandths / 1000;
    ShowRange(v, v + m_rows);
}

void CCharacterSelectionView::OnWheel(float amount) {
    const int32_t v = ScrollRowsByWheel(GetScrollbar(), amount);
    // Row 0 is a valid result, so only the -1 of a bar that cannot move is left out.
    if (v >= 0) ShowRange(v, v + m_rows);
}

int32_t ScrollRowsByWheel(CScrollbar* bar, float amount) {
    if (!bar || bar->GetMaxValue() <= 0.0f) return -1;
    // A positive amount moves towards the start: with step 1, value 5 and amount 1 give 4. Beyond
    // the ends the value is clamped: 11 with amount -3 would be 14, but becomes 12 in a range of 0
    // to 12.
    const float value =
        std::clamp(bar->GetValue() - amount * bar->GetStep(), bar->GetMinValue(), bar->GetMaxValue());
    bar->SetValue(value, false);
    // Read back from the bar rather than taken from the local value, so the rows follow what the
    // bar really holds. The fraction is cut off.
    return static_cast<int32_t>(bar->GetValue());
}

void CCharacterSelectionView::UpdatePreviousCharacter() {
    CFixedWindow* window = GetWindow();
    auto* panel = window ? dynamic_cast<CFixedWindow*>(window->GetSubWindow("previous_character")) : nullptr;
    if (!panel || !m_previousEntry) return;
    // The subject is passed on even when it is the null character; the branch below then hides the
    // entry and disables the fire button.
    m_previousEntry->SetCharacter(m_subject, GetAcceptance(m_subject));
    CWindowButton* fire = panel->GetButton("character_fire_button");
    CFixedWindow* entryWindow = m_previousEntry->GetWindow();
    if (IsValidCharacter(m_subject)) {
        m_previousEntry->OnShow();
        // Hidden after OnShow, so that this has the last word over whatever OnShow displays.
        if (CGuiElement* background = entryWindow ? entryWindow->GetIcon("charbrowser_entry_bg") : nullptr)
            background->Hide();
        if (fire && !fire->IsEnabled()) fire->SetEnabled(true);
    } else {
        m_previousEntry->Hide();
        if (fire && fire->IsEnabled()) fire->SetEnabled(false);
    }
    // The panel never shows title badges: hidden for good.
    for (const char* badge : {"clan_leader", "daimyo", "daimyo_titles", "kokujin", "kokujin_titles"}) {
        // A badge may be a child, an icon or a text box of the entry's window, so the three
        // lookups are tried in turn and the first match is hidden.
        if (CGuiElement* element = entryWindow ? entryWindow->FindChild(badge) : nullptr)
            element->HideForever();
        else if (CGuiElement* icon = entryWindow ? entryWindow->GetIcon(badge) : nullptr)
            icon->HideForever();
        else if (CGuiElement* text = entryWindow ? entryWindow->GetInstantTextBox(badge) : nullptr)
            text->HideForever();
    }
    // BindWindow tagged the whole window with OWNER_TAG; the panel gets the list's own tag on top,
    // so this has to run after binding.
    panel->SetViewName(m_tag);
}

// ---- Picks and tooltips ----

int32_t CCharacterSelectionView::GetAcceptance(CCharacter* /*character*/) const { return 1; }

bool CCharacterSelectionView::IsSelectable(CCharacter* /*character*/) const { return true; }

void CCharacterSelectionView::OnChosen(CCharacter* character) {
    // A null pick is turned into the null character, so the callback needs no null check of its
    // own.
    if (m_callback) m_callback->OnCharacterSelected(character ? character : GetNullCharacter());
}

void CCharacterSelectionView::OnFireButton() {
    // The callback runs while the list is still open, and the list hides afterwards. The close
    // button differs in that it only hides and tells the callback nothing.
    OnChosen(GetNullCharacter());
    Hide();
}

// The entry returned belongs to the list and is destroyed by a rebuild or the next binding, so it
// should be looked up again rather than kept.
CCharacterSelectEntry* CCharacterSelectionView::FindEntry(const CGuiElement* element) const {
    if (!element) return nullptr;
    if (m_previousEntry && m_previousEntry->Contains(element)) return m_previousEntry.get();
    for (const auto& entry : m_entries) {
        if (entry->Contains(element)) return entry.get();
    }
    return nullptr;
}

bool CCharacterSelectionView::IsEntryChild(const CCharacterSelectEntry& entry, const CGuiElement* element,
                                           const char* name) {
    const CFixedWindow* window = entry.GetWindow();
    // The element must be ruled out as null first: a lookup below that finds nothing could yield
    // null and would then match it.
    if (!window || !element) return false;
    return element == window->FindChild(name) || element == window->GetIcon(name);
}

bool CCharacterSelectionView::ContainsElement(const CGuiElement* element) const {
    if (!element) return false;
    // The window is asked first, then the panel entry and rows, which are elements of their own
    // and need their own search.
    if (const CFixedWindow* window = GetWindow(); window && window->Contains(element)) return true;
    return FindEntry(element) != nullptr;
}

CTooltip CCharacterSelectionView::GetTooltip(const CGuiElement* element) const {
    if (const CCharacterSelectEntry* entry = FindEntry(element)) return entry->GetTooltip(element);
    CTooltip tooltip;
    viewelements::GetElementTooltipText(tooltip, element);
    return tooltip;
}

void CCharacterSelectionView::SetSubject(CCharacter* subject) {
    // Keeps m_subject from ever being null. The panel shows the new subject only when ShowBase
    // next updates it.
    m_subject = subject ? subject : GetNullCharacter();
}

void CCharacterSelectionView::SetMissionInfo(const std::string& text) const {
    CFixedWindow* window = GetWindow();
    CInstantTextBox* info = window ? window->GetInstantTextBox("mission_info") : nullptr;
    // The text is set only when it differs, so repeated calls with the same text leave the box
    // alone.
    if (info && info->GetCurrentText() != text) info->SetText(text);
}

// Looked up on each call instead of being cached, because a rebuild replaces the window along with
// its buttons.
CWindowButton* CCharacterSelectionView::GetFireButton() const {
    CFixedWindow* window = GetWindow();
    auto* panel = window ? dynamic_cast<CFixedWindow*>(window->GetSubWindow("previous_character")) : nullptr;
    return panel ? panel->GetButton("character_fire_button") : nullptr;
}

void CCharacterSelectionView::SetFireButtonLabel(const std::string& text) const {
    CWindowButton* fire = GetFireButton();
    if (fire && fire->GetButtonText() != text) fire->SetText(text);
}

void CCharacterSelectionView::ShowWithCloseButton() {
    // Set at each opening, since a rebuilt window comes with a new button that lacks this label.
    SetFireButtonLabel(LocalizeKey("CLOSE"));
    ShowBase();
}

bool CCharacterSelectionView::IsFireButton(const CGuiElement* element) const {
    // The null test matters when the window has no fire button: GetFireButton is then null, and a
    // null element would count as a match.
    return element && element == GetFireButton();
}

CTooltip CCharacterSelectionView::CloseTooltip() {
    CTooltip tooltip;
    tooltip.GetTitle() = LocalizeKey("CLOSE");
    return tooltip;
}
