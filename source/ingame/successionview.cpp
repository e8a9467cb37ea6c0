// CSuccessionView and its entries: the window and its binding, the text of the death, the successor
// and pretender lists, the clicks that open other views and the tooltips.
#include "source/ingame/successionview.h"

#include <algorithm>

#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/gui/clickableelement.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/gui/guitype.h"
#include "brennagardlib/gui/listboxelement.h"
#include "brennagardlib/gui/windowbutton.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "source/characters/character.h"
#include "source/characters/demesne.h"
#include "source/ingame/gameidler.h"
#include "source/ingame/maininterface.h"
#include "source/ingame/viewelements.h"
#include "source/titles/landedtitle.h"

using namespace viewelements;

namespace {

// The tag put on the window and on both list boxes, so what they show can be traced back to this
// view by its name.
const char* const OWNER_TAG = "succession_view";

// Runs while the base class is being constructed, so it works from the owner alone and touches no
// member of the view. With no GUI, no such type or an empty file name, the type's name stands in
// for the file.
std::string SourceFileOf(const CGameIdler& owner) {
    const CGui* gui = owner.GetGui();
    const CGuiTypeBase* type = gui ? gui->GetType(CSuccessionView::WINDOW_TYPE) : nullptr;
    return type && !type->GetSourceFile().empty() ? type->GetSourceFile() : CSuccessionView::WINDOW_TYPE;
}

// The shield's rule: a valid character who has not died (no death date, or alive today).
bool OpensDiplomacy(CCharacter* character) { return IsValidCharacter(character) && character->IsLiving(); }

// An invalid character counts as tier 0, so a caller that adds 1 for the frame number still gets
// frame 1.
int32_t TierOfPrimary(const CCharacter* character) {
    return IsValidCharacter(character) ? character->GetDemesne().GetPrimaryTitle()->GetTier() : 0;
}

// An element the window lacks is passed over, and an invalid character reaches the portrait as
// null.
void Portrait(CGameIdler& owner, const CFixedWindow* window, const char* name, const CCharacter* character) {
    if (CGuiElement* element = Find(window, name))
        UpdatePortrait(owner.GetGraphics(), element, IsValidCharacter(character) ? character : nullptr,
                       false);
}

// The character tooltip with the hint that a right click interacts.
void PortraitTooltip(const CCharacter* character, CTooltip& tooltip) {
    // The null character stands in for an invalid one, so there is an object to ask for a tooltip;
    // the hint below is added only for a real character.
    const CCharacter* shown = IsValidCharacter(character) ? character : GetNullCharacter();
    shown->GetTooltip(tooltip);
    if (IsValidCharacter(character)) tooltip.GetText() += "\n" + LocalizeKey("RCLK_TO_INTERACT");
}

// The arms of a title's clan on the masked shield: the dynasty of its holder's clan head (titles keep no
// arms of their own). Without them the shield keeps its plain sprite.
void ShowClanArms(const CFixedWindow* window, const char* name, const CLandedTitle* title) {
    // Without a title, or with a title that has no valid holder, the function returns before it
    // touches the shield.
    const CCharacter* holder = title && title->IsValid() ? title->GetHolder() : nullptr;
    if (!IsValidCharacter(holder)) return;
    const CCharacter* head = holder->GetClan()->GetHolder();
    // A holder whose clan head is not valid is shown with his own dynasty's arms instead.
    ShowCoatOfArms(Find(window, name), (IsValidCharacter(head) ? head : holder)->GetDynasty());
}

}  // namespace

// ---- Successor entry ----

CSuccessionEntry::CSuccessionEntry(CGameIdler& owner, CCharacter* character)
    : CGuiEntry(owner.GetGui(), WINDOW_TYPE),
      m_owner(owner),
      m_character(character ? character : GetNullCharacter()),
      m_portraitCallback(ClickHandler(this, &CSuccessionEntry::OnPortraitElement)),
      m_shieldCallback(ClickHandler(this, &CSuccessionEntry::OnShieldElement)) {}

// A delegating constructor can initialise nothing else in its list, so the title is assigned in
// the body, and Fill, which returns early without a title, must come after that. The constructor
// that takes a character alone never calls Fill, so such an entry has no bound clicks and no texts
// set here.
CSuccessionEntry::CSuccessionEntry(CGameIdler& owner, CLandedTitle* title)
    : CSuccessionEntry(owner, title ? title->GetHolder() : nullptr) {
    m_title = title;
    Fill();
}

// The callbacks are members of this entry, so the elements have to let go of them before the
// entry's memory is released.
CSuccessionEntry::~CSuccessionEntry() {
    const CFixedWindow* window = GetWindow();
    Unbind(window, "portrait", &m_portraitCallback);
    Unbind(window, "charframe_50", &m_portraitCallback);
    Unbind(window, "shield", &m_shieldCallback);
}

void CSuccessionEntry::Fill() {
    const CFixedWindow* window = GetWindow();
    if (!window || !m_title) return;
    // Portrait and frame share one callback, so a click on either opens the same character.
    Bind(window, "portrait", &m_portraitCallback);
    Bind(window, "charframe_50", &m_portraitCallback);
    Bind(window, "shield", &m_shieldCallback);
    Portrait(m_owner, window, "portrait", m_character);
    // Frames count from 1 and tiers from 0: a holder whose primary title is tier 3 gets frame 4,
    // an invalid holder frame 1.
    SetFrame(window, "charframe_50", TierOfPrimary(m_character) + 1);
    SetText(window, "title", m_title->GetName());
    SetText(window, "name", IsValidCharacter(m_character) ? m_character->GetFullName() : std::string());
    // Clears whatever text the window type gives this element.
    SetText(window, "law_name", "");
    ShowClanArms(window, "shield", m_title);
}

// Only validity is tested here, so a holder who has died can still be opened; the shield below
// also requires him to be living.
void CSuccessionEntry::OnPortraitClicked() {
    if (IsValidCharacter(m_character)) m_owner.ShowCharacter(m_character);
}

void CSuccessionEntry::OnShieldClicked() {
    if (OpensDiplomacy(m_character)) m_owner.ShowDiplomacy(CNamedObjectRef(m_character));
}

// The result tells whether the element belongs to this row, not whether the tooltip was filled.
// Over "name", for example, it returns true with an empty tooltip, and that ends the search in
// CSuccessionView::GetTooltip.
bool CSuccessionEntry::GetTooltip(const CGuiElement* element, CTooltip& tooltip) const {
    if (!element || !Contains(element)) return false;
    const std::string name = element->GetName();
    if (name == "portrait" || name == "charframe_50") PortraitTooltip(m_character, tooltip);
    return true;
}

// ---- Pretender entry ----

CPretenderEntry::CPretenderEntry(CGameIdler& owner, CCharacter* character)
    : CGuiEntry(owner.GetGui(), WINDOW_TYPE),
      m_owner(owner),
      m_character(character),
      m_portraitCallback(ClickHandler(this, &CPretenderEntry::OnPortraitElement)),
      m_shieldCallback(ClickHandler(this, &CPretenderEntry::OnShieldElement)) {}

// The delegated constructor stores the reference first, because GetPretender below resolves it.
// The title and the new ruler are then kept as plain pointers; the new ruler is used again later
// by the opinion tooltip, so he must outlive the row.
CPretenderEntry::CPretenderEntry(CGameIdler& owner, CCharacter* character, CLandedTitle* title,
                                 const CCharacter* newRuler)
    : CPretenderEntry(owner, character) {
    m_title = title;
    m_newRuler = newRuler;
    const CFixedWindow* window = GetWindow();
    if (!window) return;
    CCharacter* pretender = GetPretender();
    // A row whose reference does not resolve gets no click handlers; it is still filled below,
    // with the null character, an empty name and an opinion of 0.
    if (pretender) {
        Bind(window, "portrait", &m_portraitCallback);
        Bind(window, "charframe_50", &m_portraitCallback);
        Bind(window, "shield", &m_shieldCallback);
        Bind(window, "cb_shield", &m_shieldCallback);
    }
    const CCharacter* shown = pretender ? pretender : GetNullCharacter();
    Portrait(m_owner, window, "portrait", shown);
    // The frame follows the pretender's highest tier, while a successor row uses the tier of the
    // primary title. Tier 2 gives frame 3, and an invalid character gives frame 1.
    SetFrame(window, "charframe_50", (IsValidCharacter(shown) ? shown->GetHighestTier() : 0) + 1);
    SetText(window, "name", IsValidCharacter(shown) ? shown->GetFullName() : std::string());
    SetText(window, "title", IsValidCharacter(shown) ? shown->GetStatusText() : std::string());
    // An opinion needs both characters; if either is invalid the row shows a neutral 0.
    const int32_t opinion =
        IsValidCharacter(shown) && IsValidCharacter(newRuler) ? shown->CalcOpinionOf(newRuler) : 0;
    SetText(window, "opinion", FormatOpinion(opinion));
    // The two shields differ: "shield" carries the pretender's own dynasty, "cb_shield" the clan
    // arms of whoever now holds the contested title.
    if (IsValidCharacter(shown)) ShowCoatOfArms(Find(window, "shield"), shown->GetDynasty());
    ShowClanArms(window, "cb_shield", m_title);
}

CPretenderEntry::~CPretenderEntry() {
    const CFixedWindow* window = GetWindow();
    Unbind(window, "portrait", &m_portraitCallback);
    Unbind(window, "charframe_50", &m_portraitCallback);
    Unbind(window, "shield", &m_shieldCallback);
    Unbind(window, "cb_shield", &m_shieldCallback);
}

// The value 15 gives "15" in the G colour, -3 gives "-3" in R and 0 gives "0" in Y; positive
// values get no plus sign. The escape \xA7 ends before G, R, Y and W because they are not hex
// digits. A colour letter from A to F written straight after it would be read as part of the
// escape.
std::string CPretenderEntry::FormatOpinion(int32_t opinion) {
    const char* colour = opinion > 0 ? "\xA7G" : opinion < 0 ? "\xA7R" : "\xA7Y";
    return colour + std::to_string(opinion) + "\xA7W";
}

// Resolves the reference anew on every call, so no handler works with a pointer kept from an
// earlier frame. The cast yields null if the reference leads to something other than a character.
CCharacter* CPretenderEntry::GetPretender() const {
    auto* character = dynamic_cast<CCharacter*>(m_character.Resolve());
    return IsValidCharacter(character) ? character : nullptr;
}

void CPretenderEntry::OnPortraitClicked() {
    if (CCharacter* character = GetPretender()) m_owner.ShowCharacter(character);
}

void CPretenderEntry::OnShieldClicked() {
    CCharacter* character = GetPretender();
    if (OpensDiplomacy(character)) m_owner.ShowDiplomacy(CNamedObjectRef(character));
}

// As in the successor row, true means only that the element lies in this row. The opinion gets a
// tooltip only while both the pretender and the new ruler are valid; otherwise it stays empty.
bool CPretenderEntry::GetTooltip(const CGuiElement* element, CTooltip& tooltip) const {
    if (!element || !Contains(element)) return false;
    const std::string name = element->GetName();
    if (name == "portrait" || name == "charframe_50") {
        PortraitTooltip(GetPretender(), tooltip);
    } else if (name == "opinion") {
        if (CCharacter* pretender = GetPretender()) {
            if (IsValidCharacter(m_newRuler)) GetOpinionTooltip(pretender, m_newRuler, tooltip);
        }
    }
    return true;
}

// ---- The screen ----

CSuccessionView::CSuccessionView(CGameIdler& owner)
    : CReloadableGui(SourceFileOf(owner)),
      m_owner(owner),
      m_closeCallback(ClickHandler(this, &CSuccessionView::OnCloseElement)),
      m_oldCallback(ClickHandler(this, &CSuccessionView::OnOldRulerElement)),
      m_newCallback(ClickHandler(this, &CSuccessionView::OnNewRulerElement)) {
    // Must run in the body, once the callbacks exist, because BindWindow hands their addresses to
    // the window's elements.
    CreateWindow();
}

CSuccessionView::~CSuccessionView() {
    if (CFixedWindow* window = GetWindow()) window->Close();
}

// Guards against a stored pointer that has outlived its window. The GUI must still be the global
// one before it is asked whether the window is live. Methods here therefore go through this getter
// and treat null as having no window.
CFixedWindow* CSuccessionView::GetWindow() const {
    CGui* gui = m_owner.GetGui();
    return m_window && gui && CGui::GetGlobal() == gui && gui->IsLive(m_window) ? m_window : nullptr;
}

// With no GUI or no such window type the pointer becomes null and the view goes on without a
// window. A new window is hidden at once, so nothing appears until Show has filled it.
void CSuccessionView::CreateWindow() {
    CGui* gui = m_owner.GetGui();
    m_window = gui && gui->GetType(WINDOW_TYPE) ? gui->CreateTopWindow(WINDOW_TYPE) : nullptr;
    if (!m_window) return;
    m_window->Hide();
    BindWindow();
}

void CSuccessionView::BindWindow() {
    const CFixedWindow* window = GetWindow();
    if (!window) return;
    // The close and proceed buttons share a callback that merely hides the window; it stays alive
    // for the next Show.
    Bind(window, "button_close", &m_closeCallback);
    Bind(window, "proceed_button", &m_closeCallback);
    Bind(window, "old_ruler_portrait", &m_oldCallback);
    Bind(window, "old_ruler_frame", &m_oldCallback);
    Bind(window, "new_ruler_portrait", &m_newCallback);
    Bind(window, "new_ruler_frame", &m_newCallback);
    m_window->SetViewName(OWNER_TAG);
}

// The old window has to be closed before CreateWindow overwrites the only pointer to it. The new
// one starts hidden and unfilled, so a screen that was open during a reload comes back only with
// the next Show.
bool CSuccessionView::Rebuild() {
    Hide();
    if (CFixedWindow* window = GetWindow()) window->Close();
    // The new window is bound like the first: its buttons closed nothing when left unbound.
    CreateWindow();
    return true;
}

void CSuccessionView::Hide() {
    if (CFixedWindow* window = GetWindow()) window->Hide();
}

bool CSuccessionView::IsVisible() const {
    const CFixedWindow* window = GetWindow();
    return window && window->IsShown();
}

// Call this before Show. The vector is copied, but the titles and rulers remain plain pointers
// that the view does not own, and the clicks and tooltips use the rulers long after Show. The
// order of the titles matters: Show takes the first as the old ruler's main title.
void CSuccessionView::SetSuccession(CCharacter* oldRuler, const std::vector<CLandedTitle*>& oldTitles,
                                    CCharacter* newRuler, int32_t reason) {
    m_oldRuler = oldRuler;
    m_oldTitles = oldTitles;
    m_newRuler = newRuler;
    m_reason = reason;
}

// Replaces the two rulers only; the titles and the reason stay as last stored, and an open window
// is not refilled.
void CSuccessionView::SetRulers(CCharacter* oldRuler, CCharacter* newRuler) {
    m_oldRuler = oldRuler;
    m_newRuler = newRuler;
}

void CSuccessionView::OnOldRulerClicked() {
    if (m_oldRuler) m_owner.ShowCharacter(m_oldRuler);
}

void CSuccessionView::OnNewRulerClicked() {
    if (m_newRuler) m_owner.ShowCharacter(m_newRuler);
}

// For example, with new ruler 3 and titles A (holder 7), B (holder 12), C (holder 3) and D (holder
// 7), C is dropped and the result is B, A, D.
std::vector<CLandedTitle*> CollectSuccessorTitles(const std::vector<CLandedTitle*>& oldTitles,
                                                  const CCharacter* newRuler) {
    std::vector<CLandedTitle*> titles;
    for (CLandedTitle* title : oldTitles) {
        if (title && title->GetHolder() != newRuler) titles.push_back(title);
    }
    std::stable_sort(titles.begin(), titles.end(), [](const CLandedTitle* a, const CLandedTitle* b) {
        return a->GetHolder()->GetId().GetId() > b->GetHolder()->GetId().GetId();
    });
    // Tested after the new ruler's titles are gone, so a tier-5 title that he inherited does not
    // remove the tier-4 ones from the list.
    const bool clanTitle = std::any_of(titles.begin(), titles.end(),
                                       [](const CLandedTitle* title) { return title->GetTier() == 5; });
    if (clanTitle) {
        titles.erase(std::remove_if(titles.begin(), titles.end(),
                                    [](const CLandedTitle* title) { return title->GetTier() == 4; }),
                     titles.end());
    }
    return titles;
}

// The description and both result vectors are worked out before the window is looked up, so
// GetDescription, GetSuccessorTitles and GetPretenders are up to date even when there is no window
// to fill.
void CSuccessionView::Show() {
    // Null objects replace whatever is missing, so the calls below need no null tests; validity is
    // checked only where a text would otherwise name a title that does not exist.
    const CLandedTitle* oldTitle = m_oldTitles.empty() ? GetNullLandedTitle() : m_oldTitles.front();
    CCharacter* oldRuler = m_oldRuler ? m_oldRuler : GetNullCharacter();
    CCharacter* newRuler = m_newRuler ? m_newRuler : GetNullCharacter();
    const CLandedTitle* newTitle =
        IsValidCharacter(newRuler) ? newRuler->GetDemesne().GetPrimaryTitle() : GetNullLandedTitle();

    CInternationalizedText text("SUCCESSION_DESC");
    text.AddString("OLD_TITLE", oldTitle->IsValid() ? oldTitle->GetTitledName(oldRuler) : std::string());
    text.AddString("OLD_NAME", oldRuler->GetFullName());
    const char* reasonKey = GetDeathReasonKey(m_reason);
    text.AddString("SUCC_RAND_DESC", reasonKey ? LocalizeKey(reasonKey) : std::string());
    text.AddString("AGE", std::to_string(oldRuler->GetAge()));
    text.AddString("NEW_NAME", newRuler->GetFullName());
    text.AddString("NEW_TITLE", newTitle->IsValid() ? newTitle->GetTitledName() : std::string());
    // The honour line is a localised sentence of its own, with the inherited value set into it,
    // and goes into the description as one argument.
    text.AddString("HONOR", LocalizeKeyWithArgs(
                                "LEFT_HONOR_DEATH", "VAL",
                                FixedToString(GetInheritedHonor(oldRuler->GetHonor(), m_reason)), "", ""));
    m_description = text.GetString(GetLocalizationContext());

    m_successorTitles = CollectSuccessorTitles(m_oldTitles, newRuler);
    // Show may run many times in a game, so the pretenders of the previous succession must go
    // first.
    m_pretenders.clear();
    for (CLandedTitle* title : m_oldTitles) {
        // Pretenders come from the first old title, whatever its tier, and from every tier-5
        // title. With old titles of tiers 4, 5 and 3, the first two are used.
        if (!title || (title != oldTitle && title->GetTier() != 5)) continue;
        const std::vector<CCharacter*>& heirs = title->GetCandidates();
        // The first candidate is left out, so a title with one candidate or none adds no rows.
        // Someone who is a candidate for two of these titles gets a row for each.
        for (size_t i = 1; i < heirs.size(); ++i) m_pretenders.emplace_back(heirs[i], title);
    }

    CFixedWindow* window = GetWindow();
    if (!window) return;
    Portrait(m_owner, window, "old_ruler_portrait", oldRuler);
    SetFrame(window, "old_ruler_frame", oldTitle->GetTier() + 1);
    Portrait(m_owner, window, "new_ruler_portrait", newRuler);
    SetFrame(window, "new_ruler_frame", newTitle->GetTier() + 1);
    SetText(window, "desc_text", m_description);
    if (CListBoxElement* list = List(window, "successor_listbox")) {
        // Emptied first, or the rows of an earlier succession would stay above the new ones.
        list->Clear();
        for (CLandedTitle* title : m_successorTitles)
            list->AddItem(new CSuccessionEntry(m_owner, title), false);
        list->Relayout();
        list->SetViewName(OWNER_TAG);
    }
    if (CListBoxElement* list = List(window, "pretender_listbox")) {
        list->Clear();
        for (const auto& pretender : m_pretenders)
            list->AddItem(new CPretenderEntry(m_owner, pretender.first, pretender.second, newRuler), false);
        list->Relayout();
        list->SetViewName(OWNER_TAG);
    }
    // Shown only after everything is filled, then raised above the other windows.
    window->Show();
    window->BringToFront();
}

CTooltip CSuccessionView::GetTooltip(const CGuiElement* element) const {
    CTooltip tooltip;
    if (!element) return tooltip;
    const std::string name = element->GetName();
    if (name == "old_ruler_portrait" || name == "old_ruler_frame") {
        (m_oldRuler ? m_oldRuler : GetNullCharacter())->GetTooltip(tooltip);
        return tooltip;
    }
    if (name == "new_ruler_portrait" || name == "new_ruler_frame") {
        (m_newRuler ? m_newRuler : GetNullCharacter())->GetTooltip(tooltip);
        return tooltip;
    }
    const CFixedWindow* window = GetWindow();
    // The first letter of the list's name picks the row type for the cast below. This holds
    // because Show puts only CSuccessionEntry rows in the first list and only CPretenderEntry rows
    // in the second; a different row type in either would make the cast invalid.
    for (const char* listName : {"successor_listbox", "pretender_listbox"}) {
        const CListBoxElement* list =
            window && window->FindChild(listName) ? window->GetListBox(listName) : nullptr;
        if (!list) continue;
        for (const CGuiEntry* item : list->GetItems()) {
            // Each row gets a fresh tooltip, and the first row that contains the element ends the
            // search, even if its tooltip is empty.
            CTooltip found;
            const bool contains = listName[0] == 's'
                                      ? static_cast<const CSuccessionEntry*>(item)->GetTooltip(element, found)
                                      : static_cast<const CPretenderEntry*>(item)->GetTooltip(element, found);
            if (contains) return found;
        }
    }
    return tooltip;
}

// With ids 2, 5 and 9 in the list, a new 5 goes before the old 5, and an 11 runs off the end and
// is appended. The list must already be sorted, since the walk stops at the first id that is not
// smaller.
void InsertSortedById(CList<CSuccessionEntry*>& list, CSuccessionEntry* entry) {
    // An entry's character is never null, because its constructor swaps null for the null
    // character.
    const uint32_t id = entry->GetCharacter()->GetId().GetId();
    auto* node = list.GetHead();
    while (node && node->GetValue()->GetCharacter()->GetId().GetId() < id) node = node->GetNext();
    list.InsertBefore(node, entry);
}
