// CDynasticView: the character view's history, family boxes, vassal and court list, liege panel, its
// per-frame watch, seppuku and the marriage of a child.
#include "source/ingame/dynasticview.h"

#include <algorithm>

#include "brennagardlib/core/list.h"
#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/core/stringutils.h"
#include "brennagardlib/gui/clickableelement.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/gui/guiiconelement.h"
#include "brennagardlib/gui/guiscrolllist.h"
#include "brennagardlib/gui/listboxelement.h"
#include "brennagardlib/gui/overlappingelementsbox.h"
#include "brennagardlib/gui/scrollbar.h"
#include "brennagardlib/gui/windowbutton.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "source/characters/character.h"
#include "source/characters/charactercommands.h"
#include "source/characters/demesne.h"
#include "source/characters/localisedtext.h"
#include "source/ingame/characterselectionviews.h"
#include "source/ingame/gameidler.h"
#include "source/ingame/gameinputhost.h"
#include "source/ingame/maininterface.h"
#include "source/ingame/viewelements.h"
#include "source/interactions/offermarrigeinteraction.h"
#include "source/titles/landedtitle.h"

namespace {

// Sets only onClick; the other members of Handlers keep their defaults. The constructor wraps each
// of the view's callbacks this way.
CMemberCallback<CDynasticView>::Handlers WithElement(CMemberCallback<CDynasticView>::WithElement handler) {
    CMemberCallback<CDynasticView>::Handlers handlers;
    handlers.onClick = handler;
    return handlers;
}

// An element that is absent, or is no icon element, makes the cast give null and the call does
// nothing, so a window type may leave out a button without further checks here.
void Bind(const CFixedWindow* window, const char* name, CGuiCallback* callback) {
    if (auto* element = dynamic_cast<CGuiIconElement*>(viewelements::Find(window, name)))
        element->AddCallback(callback);
}

// Accepts a null window as well, because the destructor may run when there is nothing left to look
// in.
void Unbind(const CFixedWindow* window, const char* name, CGuiCallback* callback) {
    if (auto* element = window ? dynamic_cast<CGuiIconElement*>(window->FindChild(name)) : nullptr)
        element->RemoveCallback(callback);
}

// The tier of each one's primary title, highest first; full names by their bytes; the listed one's
// opinion of the view's character, highest first.
template <class Key, class Less>
void SortBy(std::vector<CCharacter*>& characters, Key key, Less less) {
    using Value = decltype(key(*characters.front()));
    // Each key is computed once and kept beside its character, so a costly key such as an opinion
    // or a built name isn't worked out again at every comparison.
    std::vector<std::pair<Value, CCharacter*>> keyed;
    keyed.reserve(characters.size());
    for (CCharacter* character : characters) keyed.emplace_back(key(*character), character);
    // std::sort isn't stable: characters with equal keys may come out in any order relative to one
    // another.
    std::sort(keyed.begin(), keyed.end(),
              [&less](const auto& a, const auto& b) { return less(a.first, b.first); });
    // Writes the order back into the caller's vector, which keeps its size and its set of
    // characters.
    for (size_t i = 0; i < keyed.size(); ++i) characters[i] = keyed[i].second;
}

}  // namespace

// Null counts as not dead. A death year below 2 also counts as not dead, whatever IsAlive says:
// year 1 gives false, year 2 with IsAlive false gives true. For a character that isn't null this
// is the exact opposite of IsAliveNow, so the two must be changed together.
bool IsDeadForView(const CCharacter* character) {
    return character && character->GetDeathDate().GetYear() >= 2 && !character->IsAlive();
}

// The character must not be null. The hex escapes end where they should only because Y and W are
// no hex digits; a letter from A to F straight after \xA7 would be read as part of the escape.
std::string DiedLine(const CCharacter* character) {
    return LocalizeKey("CH_DIED") + ": \xA7Y" +
           character->GetDeathDate().ToDisplayString(false, GetLocalizationContext()) + "\xA7W " +
           LocalizeKey("AT_AGE") + " \xA7Y" + std::to_string(character->GetAge()) + "\xA7W";
}

// ---- Construction and the window ----

CDynasticView::CDynasticView(CGameIdler& screen)
    : CView(WINDOW_TYPE, screen, OWNER_TAG),
      m_backCallback(this, WithElement(&CDynasticView::OnBackClicked)),
      m_liegeCallback(this, WithElement(&CDynasticView::OnLiegeClicked)),
      m_vassalsTabCallback(this, WithElement(&CDynasticView::OnVassalsTabClicked)),
      m_courtTabCallback(this, WithElement(&CDynasticView::OnCourtTabClicked)),
      m_shieldCallback(this, WithElement(&CDynasticView::OnShieldButton)),
      m_seppukuCallback(this, WithElement(&CDynasticView::OnSeppukuClicked)),
      m_arrangeCallback(this, WithElement(&CDynasticView::OnArrangeMarriage)),
      m_sortTierCallback(this, WithElement(&CDynasticView::OnSortTier)),
      m_sortNameCallback(this, WithElement(&CDynasticView::OnSortName)),
      m_sortOpinionCallback(this, WithElement(&CDynasticView::OnSortOpinion)) {
    // Set directly rather than through SetCharacter, so the history starts empty. The player's
    // character may be invalid here; Show copes with that.
    m_character = screen.GetPlayerCharacter();
    BindWindow();
}

CDynasticView::~CDynasticView() {
    if (CFixedWindow* window = GetWindow()) {
        Unbind(window, "button_back", &m_backCallback);
        if (CFixedWindow* liege = Liege()) {
            Unbind(liege, "liege_portrait", &m_liegeCallback);
            Unbind(liege, "liege_charframe_50", &m_liegeCallback);
        }
    }
    // The list is hidden before it is destroyed, while both it and this view are still whole.
    if (m_marriageList && m_marriageList->IsShown()) m_marriageList->Hide();
    m_marriageList.reset();
}

// The base class rebuilds first and the callbacks and frames are set afterwards, on the window as
// it then stands. The result is true even when there is no window to bind.
bool CDynasticView::Rebuild() {
    CView::Rebuild();
    BindWindow();
    return true;
}

// Gives null when there is no window, no such sub-window, or one of another type, so callers test
// the result before using it.
CFixedWindow* CDynasticView::Info() const {
    CFixedWindow* window = GetWindow();
    return window ? dynamic_cast<CFixedWindow*>(window->FindSubWindow("character_info")) : nullptr;
}

CFixedWindow* CDynasticView::Liege() const {
    CFixedWindow* window = GetWindow();
    return window ? dynamic_cast<CFixedWindow*>(window->FindSubWindow("liege_info")) : nullptr;
}

// Shared by the constructor and Rebuild. Without a window it does nothing, and each missing
// element is skipped on its own by Bind.
void CDynasticView::BindWindow() {
    CFixedWindow* window = GetWindow();
    if (!window) return;
    SetOwnerTag(OWNER_TAG);
    Bind(window, "button_back", &m_backCallback);
    if (CFixedWindow* liege = Liege()) {
        Bind(liege, "liege_portrait", &m_liegeCallback);
        Bind(liege, "liege_charframe_50", &m_liegeCallback);
    }
    if (CFixedWindow* info = Info()) {
        Bind(info, "shield", &m_shieldCallback);
        Bind(info, "icon_seppuku", &m_seppukuCallback);
        Bind(info, "arrange_marriage", &m_arrangeCallback);
        viewelements::SetFrame(info, "arrange_marriage", 1);
    }
    Bind(window, "sort_tier", &m_sortTierCallback);
    Bind(window, "sort_name", &m_sortNameCallback);
    Bind(window, "sort_opinion", &m_sortOpinionCallback);
    Bind(window, "tab_1", &m_vassalsTabCallback);
    Bind(window, "tab_2", &m_courtTabCallback);
    // Frame 2 marks the open tab and frame 1 the other. OnVassalsTab and OnCourtTab use the same
    // pair of frames, so a rebuilt window shows the tab that was open before.
    viewelements::SetFrame(window, "tab_1", m_showVassals ? 2 : 1);
    viewelements::SetFrame(window, "tab_2", m_showVassals ? 1 : 2);
}

// ---- The character and the history ----

bool CDynasticView::IsAliveNow(const CCharacter* character) const {
    // The opposite of IsDeadForView, but without its null test: the caller must pass a real
    // character.
    return character->GetDeathDate().GetYear() <= 1 || character->IsAlive();
}

// A result of -1 means there was no scrollbar to read. OnBack relies on that value to leave the
// scroll position alone.
float CDynasticView::ListScroll() const {
    CFixedWindow* window = GetWindow();
    auto* list = window ? window->GetListBox("vassal_listbox") : nullptr;
    CScrollbar* bar = list ? list->GetScrollbar() : nullptr;
    return bar ? bar->GetValue() : -1.0f;
}

void CDynasticView::SetCharacter(CCharacter* character) {
    // An invalid character is ignored altogether: the view keeps the one it has and the history is
    // untouched.
    if (!IsValidCharacter(character)) return;
    // Showing the same character again adds no record, so Back never leads from a character to
    // itself through this path. OnBack depends on this as well, by setting m_character before it
    // asks the screen to show it.
    if (character != m_character && IsValidCharacter(m_character)) {
        // The oldest record goes before the new one is added, and only once the size is past the
        // limit, so the history levels off at HISTORY_LIMIT + 1 records. With a limit of 10, the
        // 11th is added without a removal and the 12th pushes out the first.
        if (m_history.size() > HISTORY_LIMIT) m_history.erase(m_history.begin());
        // Must come before m_character is replaced: the record holds the character being left,
        // with the tab, scroll position and sort key in use for it.
        m_history.push_back({m_character, m_showVassals, ListScroll(), m_sortKey});
    }
    m_character = character;
    // The watch starts from the new character's state; otherwise Update could take a difference
    // between two characters for a change in one.
    m_wasPrisoner = character->IsPrisoner();
    m_wasAlive = IsAliveNow(character);
}

// Gives the null character, not a null pointer, when there is no liege or the character is its own
// liege. UpdateLiegePanel and GetTooltip call methods on the result without testing the pointer,
// so this must stay so.
CCharacter* CDynasticView::LiegeOf(const CCharacter* character) const {
    CCharacter* liege = character ? character->GetLiege() : nullptr;
    return liege && liege != character ? liege : GetNullCharacter();
}

void CDynasticView::OnBack() {
    if (m_history.empty()) return;
    // A copy, not a reference: pop_back destroys the element that a reference would point to.
    const SHistoryRecord record = m_history.back();
    m_history.pop_back();
    // Set directly: going back pushes no record of its own.
    m_character = record.character;
    GetScreen().ShowCharacter(record.character);
    // The tab handlers rebuild the list only if the tab differs from the open one, so the sort
    // below is still needed in both cases.
    if (record.listedVassals) {
        OnVassalsTab();
    } else {
        OnCourtTab();
    }
    // A key no sort uses: the saved one sorts afresh, never reverses.
    m_sortKey = 1;
    SortList(record.sortKey);
    CFixedWindow* window = GetWindow();
    auto* list = window ? window->GetListBox("vassal_listbox") : nullptr;
    // Comes last because SortList refills the list box. A recorded -1 means no scrollbar was
    // there, and the position is then left as it is.
    if (CScrollbar* bar = list ? list->GetScrollbar() : nullptr; bar && record.scroll > -1.0f)
        bar->SetValue(record.scroll, true);
}

void CDynasticView::OnLiegeClicked(CGuiElement* /*element*/) {
    CCharacter* liege = LiegeOf(m_character);
    if (IsValidCharacter(liege)) GetScreen().ShowCharacter(liege);
}

void CDynasticView::OnShieldClicked() {
    // The window comes to the front even for a dead character; only the diplomacy view is kept for
    // the living.
    if (CFixedWindow* window = GetWindow()) window->BringToFront();
    if (IsValidCharacter(m_character) && !IsDeadForView(m_character))
        GetScreen().ShowDiplomacy(CNamedObjectRef(m_character));
}

// ---- Showing ----

void CDynasticView::Show() {
    // A character that has become invalid since the last showing is replaced by the player's own,
    // without a history record.
    if (!IsValidCharacter(m_character)) m_character = GetScreen().GetPlayerCharacter();
    if (!IsValidCharacter(m_character)) {
        // No one to show (a screen without a player's character): the view opens empty, so that the
        // screen's open view and this one agree.
        CView::Show();
        return;
    }
    // Hidden, not deleted: the view is shown and hidden from within the list's own pick.
    if (m_marriageList && m_marriageList->IsShown()) m_marriageList->Hide();
    // Update calls Show when these differ from the present state. Taking them anew here ends that
    // difference; without it the view would be shown again at every update.
    m_wasPrisoner = m_character->IsPrisoner();
    m_wasAlive = IsAliveNow(m_character);
    CFixedWindow* window = GetWindow();
    if (CGuiElement* back = viewelements::Find(window, "button_back")) {
        // With no record to return to, the back button is hidden rather than left without effect.
        if (m_history.empty()) {
            viewelements::HideAndKeep(back);
        } else {
            viewelements::ReleaseAndShow(back);
        }
    }
    // These three read m_character and fill the window before it is shown; the validity checks
    // above are what let them use it without testing.
    FillFamilyBoxes();
    RebuildList();
    UpdateLiegePanel();
    if (window) window->Show();
    CView::Show();
    UpdateCharacterInfo();
    ShowTimeElements();
    const CCharacter* liege = LiegeOf(m_character);
    CFixedWindow* liegePanel = Liege();
    viewelements::SetShown(liegePanel, "liege_character_dead",
                           IsValidCharacter(liege) && IsDeadForView(liege));
    if (CFixedWindow* info = Info()) {
        const CDynasty* dynasty = m_character->GetDynasty();
        CGuiElement* shield = viewelements::Find(info, "dynastic_shield");
        // ShowCoatOfArms both sets up the shield and reports whether it is to be shown, so it has
        // to run even when the answer is to hide it.
        viewelements::SetShown(shield, viewelements::ShowCoatOfArms(shield, dynasty));
    }
    // Without a valid liege the whole panel is hidden, though UpdateLiegePanel has already filled
    // it from the null character.
    viewelements::SetShown(liegePanel, IsValidCharacter(liege));
    if (window) window->BringToFront();
    GetScreen().GetInputHost().ShowHint("ruler_view", Info());
}

void CDynasticView::Hide() {
    // Hidden, not deleted: a pick in the list opens the diplomacy view, which hides this one while the
    // list's row is still handling its click.
    if (m_marriageList && m_marriageList->IsShown()) m_marriageList->Hide();
    // Makes the next sort order the list afresh, even on the same key, where it would otherwise
    // reverse it.
    m_sorted = false;
    CView::Hide();
}

void CDynasticView::UpdateLiegePanel() {
    CCharacter* liege = LiegeOf(m_character);
    CFixedWindow* panel = Liege();
    if (!panel) return;
    UpdatePortrait(GetScreen().GetGui() ? GetScreen().GetGui()->GetGraphics() : nullptr,
                   viewelements::Find(panel, "liege_portrait"), liege, false);
    // The frame stands after the portrait in the window type: it is drawn above it.
    viewelements::SetFrame(panel, "liege_charframe_50", liege->GetHighestTier() + 1);
}

void CDynasticView::FillFamilyBoxes() {
    CFixedWindow* window = GetWindow();
    if (!window) return;
    // One routine for all three boxes, which is why children and parents are first gathered into
    // vectors like the one GetSiblings gives.
    const auto fill = [this, window](const char* name, const std::vector<CCharacter*>& characters) {
        auto* box = window->GetOverlappingElementsBox(name);
        if (!box) {
            viewelements::Find(window, name);
            return;
        }
        // The old entries go first, since Show refills the boxes each time and would otherwise add
        // the same portraits again.
        box->DeleteAll();
        for (CCharacter* character : characters)
            box->AddItem(new CDynasticPortraitEntry(*this, GetScreen(), character), false);
        box->Arrange();
        box->SetViewName(OWNER_TAG);
    };
    std::vector<CCharacter*> children;
    for (auto* node = m_character->GetChildren().GetHead(); node; node = node->GetNext())
        children.push_back(node->GetValue());
    fill("children", children);
    fill("siblings", m_character->GetSiblings());
    std::vector<CCharacter*> parents;
    for (CCharacter* parent : {m_character->GetFather(), m_character->GetMother()}) {
        // Either test is enough to keep a parent; a null pointer fails both. The father, if kept,
        // stands before the mother.
        if (IsValidCharacter(parent) || (parent && parent->IsValid())) parents.push_back(parent);
    }
    fill("parents", parents);
}

// Both groups are walked whichever tab is open, because both counts are shown, but only the open
// tab's group is listed. The dead are listed and not counted: five vassals with one dead give five
// rows and "(4)".
void CDynasticView::RebuildList() {
    m_listed.clear();
    // Needed for the SortList call below: it passes the current key, which would reverse the list
    // if it still counted as sorted.
    m_sorted = false;
    int32_t vassals = 0;
    int32_t courtiers = 0;
    const CDemesne& demesne = m_character->GetDemesne();
    for (CCharacter* vassal : demesne.GetVassals()) {
        if (!IsDeadForView(vassal)) ++vassals;
        if (m_showVassals) m_listed.push_back(vassal);
    }
    for (auto* node = demesne.GetCourtiers().GetHead(); node; node = node->GetNext()) {
        if (!IsDeadForView(node->GetValue())) ++courtiers;
        if (!m_showVassals) m_listed.push_back(node->GetValue());
    }
    SortList(m_sortKey);
    CFixedWindow* window = GetWindow();
    viewelements::SetText(window, "vassals_nr", "(" + std::to_string(vassals) + ")");
    viewelements::SetText(window, "courtiers_nr", "(" + std::to_string(courtiers) + ")");
}

// The same key twice in a row turns the order round; a new key, or a list not yet sorted, sorts
// afresh. Tiers 2, 4, 3 become 4, 3, 2 on the first call and 2, 3, 4 on the second.
void CDynasticView::SortList(int32_t key) {
    if (key == m_sortKey && m_sorted) {
        std::reverse(m_listed.begin(), m_listed.end());
    } else if (!m_listed.empty()) {
        const CCharacter* shown = m_character;
        if (key == SORT_NAME) {
            SortBy(
                m_listed, [](const CCharacter& c) { return c.GetFullName(); },
                [](const std::string& a, const std::string& b) { return a < b; });
        } else if (key == SORT_OPINION) {
            // The listed character's opinion of the shown one, not the reverse.
            SortBy(
                m_listed, [shown](const CCharacter& c) { return c.CalcOpinionOf(shown); },
                [](int32_t a, int32_t b) { return a > b; });
        } else {
            // Every key other than name and opinion ends up here, so tier is also the order for a
            // key that has no branch of its own.
            SortBy(
                m_listed, [](const CCharacter& c) { return c.GetDemesne().GetPrimaryTitle()->GetTier(); },
                [](int32_t a, int32_t b) { return a > b; });
        }
        m_sorted = true;
    } else {
        m_sorted = true;
    }
    m_sortKey = key;
    // Runs for an empty list too; that is what clears the previous character's rows from the box.
    FillList();
}

// Rows follow the order of m_listed, so the vector must be sorted before this is called. The old
// rows are cleared first and the layout is done once, after the last row.
void CDynasticView::FillList() {
    CFixedWindow* window = GetWindow();
    CListBoxElement* list = window ? window->GetListBox("vassal_listbox") : nullptr;
    if (!list) return;
    list->Clear();
    for (CCharacter* character : m_listed)
        list->AddItem(new CDynasticVassalEntry(*this, GetScreen(), character), false);
    list->Relayout();
    list->SetViewName(OWNER_TAG);
}

void CDynasticView::OnVassalsTab() {
    CFixedWindow* window = GetWindow();
    viewelements::SetFrame(window, "tab_1", 2);
    viewelements::SetFrame(window, "tab_2", 1);
    // Choosing the open tab again stops here, so the list keeps its order, reversed or not.
    if (m_showVassals) return;
    m_showVassals = true;
    RebuildList();
}

void CDynasticView::OnCourtTab() {
    CFixedWindow* window = GetWindow();
    viewelements::SetFrame(window, "tab_1", 1);
    viewelements::SetFrame(window, "tab_2", 2);
    if (!m_showVassals) return;
    m_showVassals = false;
    RebuildList();
}

// ---- The per-frame watch and the two buttons ----

int32_t CDynasticView::SpouseLimit(const CCharacter& character) {
    // One spouse for a woman; for a man the number comes from the game's defines.
    return character.IsFemale() ? 1 : NDefines::NCharacter::MAX_NUMBER_OF_MARRIAGES;
}

// A betrothal takes up one place. With a limit of 4, four living spouses are the limit, and so are
// three and a betrothal, while three alone are not. With a limit of 1 a betrothal is enough. Below
// adult age a betrothal settles it whatever the limit.
bool CDynasticView::IsAtMarriageLimit(const CCharacter& character) {
    const int32_t limit = SpouseLimit(character);
    const int32_t living = character.CountLivingSpouses();
    const bool betrothed = IsValidCharacter(character.GetBetrothed());
    return (character.GetAge() < CCharacter::GetAdultAge() && betrothed) || limit == living ||
           (limit == living + 1 && betrothed);
}

void CDynasticView::Update() {
    CFixedWindow* window = GetWindow();
    if (!window || !window->IsShown() || !IsValidCharacter(m_character)) return;
    // Captivity and death change much of what is shown, so the whole view is shown anew, which
    // also renews both flags. In all other cases only the two buttons are brought up to date.
    if (m_character->IsPrisoner() != m_wasPrisoner || IsAliveNow(m_character) != m_wasAlive) {
        Show();
        return;
    }
    UpdateButtons();
}

void CDynasticView::UpdateButtons() {
    CFixedWindow* info = Info();
    if (!info) return;
    CGuiElement* seppuku = info->FindChild("icon_seppuku");
    CGuiElement* arrange = info->FindChild("arrange_marriage");
    const auto setEnabled = [](CGuiElement* element, bool enabled) {
        auto* button = dynamic_cast<CClickableElement*>(element);
        // Leaves when the button is already as wanted: enabled true and IsDisabled false differ,
        // so nothing is done. This runs at each update, and Enable or Disable is called only on a
        // real change. A null element fails the cast and leaves here too.
        if (!button || button->IsDisabled() != enabled) return;
        enabled ? button->Enable() : button->Disable();
    };
    CCharacter* player = GetScreen().GetPlayerCharacter();
    // For the player's own character both buttons stay visible and are merely disabled when not
    // allowed, so that their tooltips can still give the reason.
    if (m_character == player) {
        if (seppuku && !seppuku->IsShown()) viewelements::ReleaseAndShow(seppuku);
        setEnabled(seppuku, m_character->CanCommitSeppuku());
        if (arrange && !arrange->IsShown()) viewelements::ReleaseAndShow(arrange);
        setEnabled(arrange, !IsAtMarriageLimit(*m_character));
        return;
    }
    if (seppuku && seppuku->IsShown()) viewelements::HideAndKeep(seppuku);
    // The player may arrange marriages for a child or for the heir, who need not be a child.
    const bool family =
        IsValidCharacter(player) && (player->IsParentOf(m_character) || player->GetHeir() == m_character);
    // A betrothal counts as one spouse: two living spouses and a betrothal make 3, below a limit
    // of 4, while a betrothed woman has 1 against a limit of 1 and is refused. If this fails the
    // button is hidden, not disabled.
    const bool marriageable =
        family && !IsDeadForView(m_character) && !m_character->IsHostage() &&
        (IsValidCharacter(m_character->GetBetrothed()) ? 1 : 0) + m_character->CountLivingSpouses() <
            SpouseLimit(*m_character);
    if (marriageable) {
        if (arrange && !arrange->IsShown()) viewelements::ReleaseAndShow(arrange);
        setEnabled(arrange, true);
    } else if (arrange && arrange->IsShown()) {
        viewelements::HideAndKeep(arrange);
    }
}

void CDynasticView::OnSeppuku() {
    // Tested again at the click: the act is open only for the player's own character, whoever the
    // view shows. It is then posted as a command instead of being carried out here.
    if (!IsValidCharacter(m_character) || m_character != GetScreen().GetPlayerCharacter()) return;
    GetScreen().PostCommand(new CCommitSeppukuCommand(m_character));
}

void CDynasticView::OpenMarriageList() {
    CCharacter* subject = IsValidCharacter(m_character) ? m_character : GetScreen().GetPlayerCharacter();
    if (!IsValidCharacter(subject)) return;
    // Made anew at each opening (from the view's button, never from within the list): its candidates are
    // those of today.
    m_marriageList.reset();
    // The subject is handed to the list at its opening and read back from it in
    // OnCharacterSelected, so the match holds even if the view shows someone else by then.
    m_marriageList = std::make_unique<CArrangeMarriageSelectionView>(GetScreen(), OWNER_TAG, this, subject);
    m_marriageList->Show();
}

void CDynasticView::OnCharacterSelected(CCharacter* picked) {
    // The list's own subject comes first, since m_character may have changed since the opening.
    // Hiding the list doesn't delete it, so the subject can still be read.
    CCharacter* subject = m_marriageList ? m_marriageList->GetSubject() : m_character;
    if (!IsValidCharacter(picked) || !IsValidCharacter(subject)) return;
    // The offer goes to the employer of the one picked. If that employer is invalid, the subject
    // or the player, it goes to the one picked instead: a courtier of another lord is asked for
    // through that lord, a courtier of the player directly.
    CCharacter* recipient = picked->GetEmployer();
    if (!IsValidCharacter(recipient) || recipient == subject || recipient == GetScreen().GetPlayerCharacter())
        recipient = picked;
    COfferMarrigeInteraction offer(subject->GetEmployer(), recipient);
    offer.SetFirstCharacter(subject);
    offer.SetSecondCharacter(picked);
    GetScreen().OpenInteraction(offer);
}

// ---- Tooltips ----

CTooltip CDynasticView::GetBoxEntryTooltip(const COverlappingElementsBox* box, const CGuiElement* element,
                                           bool* found) const {
    *found = false;
    // A missing box gives an empty tooltip with found false. The flag is separate because an
    // entry's own tooltip may be empty, and the caller must then still stop searching.
    if (!box) return CTooltip();
    for (CGuiEntry* item : box->GetItems()) {
        auto* entry = dynamic_cast<CDynasticPortraitEntry*>(item);
        if (!entry || !entry->Contains(element)) continue;
        *found = true;
        CTooltip tooltip = entry->GetTooltip(element);
        const CCharacter* betrothed = m_character->GetBetrothed();
        // The title is trimmed first so that the added note follows the name directly, without
        // white space from the title's end between them.
        if (IsValidCharacter(betrothed) && betrothed == entry->GetCharacter())
            tooltip.GetTitle() = TrimWhitespace(tooltip.GetTitle()) + " (" + LocalizeKey("betrothal") + ")";
        return tooltip;
    }
    return CTooltip();
}

CTooltip CDynasticView::GetTooltip(const CGuiElement* element) const {
    CTooltip tooltip;
    if (!element || !IsValidCharacter(m_character)) return tooltip;
    const bool inMarriageList = m_marriageList && m_marriageList->IsShown();
    // The marriage list is asked first while it is open; the view's own elements come after it.
    if (inMarriageList && m_marriageList->ContainsElement(element))
        return m_marriageList->GetTooltip(element);
    CFixedWindow* window = GetWindow();
    CFixedWindow* info = Info();
    // The info panel lies within the window, so it is tested first. Everything inside it is
    // answered in this block and never reaches the tests further down.
    if (info && info->Contains(element)) {
        const CCharacter* player = GetScreen().GetPlayerCharacter();
        if (element == info->FindChild("icon_seppuku")) {
            if (m_character == player) {
                tooltip.GetTitle() = LocalizeKey("SEPPUKU_DO");
                std::string reason;
                if (!m_character->CanCommitSeppuku(&reason)) tooltip.GetText() = reason;
            } else {
                tooltip.GetTitle() = LocalizeKey("SEPPUKU_NOT_YOUR_CHOICE");
            }
            return tooltip;
        }
        if (element == info->FindChild("arrange_marriage")) {
            // The same conditions as in IsAtMarriageLimit, split in two so that each refusal has
            // its own text. A change to one must be made in the other, or the tooltip will
            // disagree with the button.
            const int32_t limit = SpouseLimit(*m_character);
            const int32_t living = m_character->CountLivingSpouses();
            const bool betrothed = IsValidCharacter(m_character->GetBetrothed());
            if (m_character->GetAge() < CCharacter::GetAdultAge() && betrothed) {
                tooltip.GetTitle() = LocalizeKey("ONLY_ONE_BETROTHAL");
            } else if (limit == living || (limit == living + 1 && betrothed)) {
                tooltip.GetTitle() = LocalizeKey("ONLY_FOUR_WIVES");
            } else {
                tooltip.GetTitle() = LocalizeKey("ARRANGE_MARRIAGE_DESC");
            }
            return tooltip;
        }
        bool found = false;
        // The box of other wives belongs to the info panel, unlike the three family boxes below;
        // whatever isn't one of its entries goes to the general character tooltip.
        CTooltip wives = GetBoxEntryTooltip(info->GetOverlappingElementsBox("other_wives"), element, &found);
        if (found) return wives;
        return GetCharacterInfoTooltip(element);
    }
    if (!window || !window->Contains(element)) return tooltip;
    if (element == window->FindChild("tab_1")) {
        tooltip.GetTitle() = LocalizeKey("VASSAL_LIST");
        return tooltip;
    }
    if (element == window->FindChild("tab_2")) {
        tooltip.GetTitle() = LocalizeKey("COURT_LIST");
        return tooltip;
    }
    if (element == window->FindChild("button_back")) {
        tooltip.GetTitle() = LocalizeKey("BACK_DYNASTIC_BUTTON");
        // Names the character from the last record, the one OnBack would take next.
        if (!m_history.empty())
            tooltip.GetText() = MakeFromKeyWith1("BACK_DYNASTIC_BUTTON_DESC", "NAME",
                                                 m_history.back().character->GetFullName());
        return tooltip;
    }
    if (CFixedWindow* panel = Liege(); panel && panel->Contains(element)) {
        const CCharacter* liege = LiegeOf(m_character);
        if (element == panel->FindChild("liege_character_dead")) {
            if (IsValidCharacter(liege)) tooltip.GetTitle() = DiedLine(liege);
            return tooltip;
        }
        // The pointer is tested by nothing here but LiegeOf, which gives the null character when
        // there is no liege; IsValid then leaves the tooltip empty.
        if (liege != m_character && liege->IsValid()) {
            liege->GetTooltip(tooltip);
            tooltip.GetText() += "\n" + LocalizeKey("RCLK_TO_INTERACT");
        }
        return tooltip;
    }
    // The first box with an entry that holds the element answers; the list rows are searched only
    // after all three have failed.
    for (const char* name : {"children", "siblings", "parents"}) {
        bool found = false;
        CTooltip entry = GetBoxEntryTooltip(window->GetOverlappingElementsBox(name), element, &found);
        if (found) return entry;
    }
    if (CListBoxElement* list = window->GetListBox("vassal_listbox")) {
        for (CGuiEntry* item : list->GetItems()) {
            auto* entry = dynamic_cast<CDynasticVassalEntry*>(item);
            if (entry && entry->Contains(element)) return entry->GetTooltip(element);
        }
    }
    return tooltip;
}
