// CGotoProvinceBox: matching the typed text against the provinces and clans, the match list, going.
#include "source/ingame/gotoprovincebox.h"

#include <cctype>
#include <cstdlib>

#include "brennagardlib/core/stringutils.h"
#include "brennagardlib/gui/editbox.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/gui/guientry.h"
#include "brennagardlib/gui/listboxelement.h"
#include "brennagardlib/gui/windowbutton.h"
#include "source/characters/character.h"
#include "source/characters/demesne.h"
#include "source/ingame/gameidler.h"
#include "source/map/province.h"
#include "source/titles/landedtitle.h"
#include "source/titles/titledatabase.h"
#include "source/world/worldlists.h"

namespace {

// Turns typed text into a province to jump to. Each text change rebuilds the match list from
// freshly collected candidates, and the go button, Enter or a click on a match ends in Go, which
// centers the map, selects the province and empties and hides the box. m_chosen links a click to
// Go: it holds the clicked match's province during that call and is -1 otherwise, meaning that the
// text decides. The match list and the button list run in parallel, so an index in one is the same
// line in the other.
const char* const WINDOW = "goto_box";

// Works on its own copy, so the caller keeps the original spelling for the labels.
std::string Lowered(std::string text) {
    StringToLower(text);
    return text;
}

// Both strings must already be lowered. An empty text would begin every name, which is why the
// searches return early on one.
bool BeginsWith(const std::string& candidate, const std::string& text) {
    return candidate.compare(0, text.size(), text) == 0 && candidate.size() >= text.size();
}

// The text's leading decimal number when it names a province slot (0 < n < count), else 0.
int32_t LeadingProvinceNumber(const std::string& text, int32_t count) {
    // With a count of 100, "12ab" gives 12, while "0" and "100" give 0 and are then searched as
    // names. The cast is needed because isdigit is undefined for negative char values.
    if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0]))) return 0;
    long value = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) break;
        value = value * 10 + (c - '0');
        // Stopping as soon as the count is reached also keeps a long row of digits from growing
        // the value further.
        if (value >= count) return 0;
    }
    return value > 0 && value < count ? static_cast<int32_t>(value) : 0;
}

CGuiElement* SetEnabled(CGuiElement* element, bool enabled) {
    // A null element or one that is not clickable fails the cast and is passed through untouched,
    // so a missing go button needs no test by the callers.
    if (auto* button = dynamic_cast<CClickableElement*>(element))
        enabled ? button->Enable() : button->Disable();
    return element;
}

}  // namespace

CGotoProvinceBox::CGotoProvinceBox(CGameIdler& screen, CGameIdlerHost& host, CGui* gui)
    : m_screen(screen),
      m_host(host),
      m_gui(gui),
      m_goCallback(this,
                   [] {
                       CMemberCallback<CGotoProvinceBox>::Handlers handlers;
                       handlers.onRelease = &CGotoProvinceBox::OnGo;
                       return handlers;
                   }()),
      m_cancelCallback(this,
                       [] {
                           CMemberCallback<CGotoProvinceBox>::Handlers handlers;
                           handlers.onRelease = &CGotoProvinceBox::Cancel;
                           return handlers;
                       }()),
      m_entryCallback(this, [] {
          CMemberCallback<CGotoProvinceBox>::Handlers handlers;
          handlers.onClick = &CGotoProvinceBox::OnEntryClicked;
          return handlers;
      }()) {
    // Without the window type the pointers stay null, and the other methods test them before use.
    if (!m_gui || !m_gui->GetType(WINDOW)) return;
    m_window = m_gui->CreateTopWindow(WINDOW);
    if (!m_window) return;
    m_window->Hide();
    // The child is looked up first so that GetButton is asked only for a name that exists.
    if (auto* go = m_window->FindChild("goto") ? m_window->GetButton("goto") : nullptr) {
        go->AddCallback(&m_goCallback);
        m_goButton = go;
    }
    if (auto* cancel = m_window->FindChild("cancel") ? m_window->GetButton("cancel") : nullptr)
        cancel->AddCallback(&m_cancelCallback);
    m_edit = m_window->FindChild("goto_edit") ? m_window->GetEditBox("goto_edit") : nullptr;
    if (m_edit) m_edit->GetTextEdit().AddListener(this);
    m_list = m_window->FindChild("provinces") ? m_window->GetListBox("provinces") : nullptr;
}

CGotoProvinceBox::~CGotoProvinceBox() {
    // The GUI owns the window: while it still lives, the edit box forgets the box and the window closes.
    if (!m_gui) return;
    // The GUI may have destroyed these already, so the pointers are checked with IsLive before
    // they are used.
    if (m_edit && m_gui->IsLive(m_edit)) m_edit->GetTextEdit().RemoveListener(this);
    if (m_window && m_gui->IsLive(m_window)) m_window->Close();
}

void CGotoProvinceBox::Show() {
    if (!m_window) return;
    m_window->BringToFront();
    m_window->Show();
    if (m_edit) m_edit->RequestFocus();
}

void CGotoProvinceBox::Hide() {
    if (m_window) m_window->Hide();
}

bool CGotoProvinceBox::IsShown() const { return m_window && m_window->IsShown(); }

std::vector<SGotoMatch> CGotoProvinceBox::FindMatches(const SGotoCandidates& candidates,
                                                      const std::string& typed, bool& enableGo) {
    std::vector<SGotoMatch> matches;
    enableGo = false;
    const std::string text = Lowered(typed);
    if (text.empty()) return matches;
    const auto count = static_cast<int32_t>(candidates.provinceNames.size());
    // A number shuts out the province names but not the clans, which are still searched below.
    if (const int32_t number = LeadingProvinceNumber(text, count)) {
        matches.push_back({number, candidates.provinceNames[static_cast<size_t>(number)]});
        enableGo = true;
    } else {
        // With "Kai" in slot 1 and "Kaga" in slot 2, "ka" lists both and leaves go disabled, while
        // "kai" lists slot 1 and enables it. Slots with an empty name never match, since the text
        // is not empty here.
        for (int32_t id = 1; id < count; ++id) {
            const std::string& name = candidates.provinceNames[static_cast<size_t>(id)];
            const std::string lowered = Lowered(name);
            if (BeginsWith(lowered, text)) matches.push_back({id, name});
            if (lowered == text) enableGo = true;
        }
    }
    for (const SGotoCandidates::SClan& clan : candidates.clans) {
        const std::string lowered = Lowered(clan.name);
        // The mark is added to the label alone; matching uses the plain name.
        if (BeginsWith(lowered, text)) matches.push_back({clan.province, clan.name + CLAN_MARK});
        if (lowered == text) enableGo = true;
    }
    return matches;
}

// Searches in the same order as FindMatches, so the go button leads to the first line of the list.
// A change to one order has to be made in both.
int32_t CGotoProvinceBox::FindTarget(const SGotoCandidates& candidates, const std::string& typed) {
    const std::string text = Lowered(typed);
    if (text.empty()) return 0;
    const auto count = static_cast<int32_t>(candidates.provinceNames.size());
    if (const int32_t number = LeadingProvinceNumber(text, count)) return number;
    for (int32_t id = 1; id < count; ++id) {
        if (BeginsWith(Lowered(candidates.provinceNames[static_cast<size_t>(id)]), text)) return id;
    }
    for (const SGotoCandidates::SClan& clan : candidates.clans) {
        if (BeginsWith(Lowered(clan.name), text)) return clan.province;
    }
    return 0;
}

SGotoCandidates CGotoProvinceBox::CollectCandidates() {
    SGotoCandidates candidates;
    if (const CWorldLists* lists = GetWorldLists()) {
        const int32_t count = lists->GetProvinceSlotCount();
        // A negative count is raised to 0, because the cast would turn it into a huge size. Slots
        // without a province keep an empty name.
        candidates.provinceNames.resize(static_cast<size_t>(count > 0 ? count : 0));
        for (int32_t id = 1; id < count; ++id) {
            if (const CProvince* province = lists->FindProvince(id))
                candidates.provinceNames[static_cast<size_t>(id)] = province->GetName();
        }
    }
    if (const CTitleDatabase* titles = GetTitleDatabase()) {
        for (const CLandedTitle* title : titles->GetLandedTitles()) {
            // Of the titles, those of tier 5 with a valid, living holder are considered as clans.
            if (!title || title->GetTier() != 5) continue;
            const CCharacter* holder = title->GetHolder();
            if (!IsValidCharacter(holder) || !holder->IsLiving()) continue;
            // A clan whose head holds no province has nowhere to go: it is not offered.
            const CProvince* first = holder->GetDemesne().GetFirstProvince();
            if (!first || first->GetId() <= 0) continue;
            candidates.clans.push_back({title->GetName(), first->GetId()});
        }
    }
    return candidates;
}

// Both lists are emptied together with the list box, so no pointer to a button of a removed entry
// stays behind.
void CGotoProvinceBox::ClearList() {
    m_matches.clear();
    m_entryButtons.clear();
    if (m_list) m_list->Clear();
}

void CGotoProvinceBox::OnTextChanged() {
    ClearList();
    // Disabled before the early return, so an empty text leaves the button off.
    SetEnabled(m_goButton, false);
    const std::string text = m_edit ? m_edit->GetText() : std::string();
    if (text.empty()) return;
    const SGotoCandidates candidates = CollectCandidates();
    // After a click the list shows that one province by its id instead of searching the label, and
    // go stays disabled.
    if (m_chosen != -1) {
        const size_t chosen = static_cast<size_t>(m_chosen);
        m_matches.push_back({m_chosen, chosen < candidates.provinceNames.size()
                                           ? candidates.provinceNames[chosen]
                                           : std::string()});
    } else {
        bool enableGo = false;
        m_matches = FindMatches(candidates, text, enableGo);
        SetEnabled(m_goButton, enableGo);
    }
    if (!m_list) return;
    for (const SGotoMatch& match : m_matches) {
        auto* entry = new CGuiEntry(m_gui, "save_game_entry");
        CFixedWindow* window = entry->GetWindow();
        CWindowButton* button = window && window->FindChild("game") ? window->GetButton("game") : nullptr;
        if (button) {
            button->SetText(match.label);
            button->AddCallback(&m_entryCallback);
        }
        // Stored even when null, so that the index still matches m_matches.
        m_entryButtons.push_back(button);
        m_list->AddItem(entry, false);
    }
    m_list->Relayout();
}

void CGotoProvinceBox::OnEntryClicked(CGuiElement* element) {
    for (size_t i = 0; i < m_entryButtons.size() && i < m_matches.size(); ++i) {
        // The null test keeps a null element from matching an entry that has no button.
        if (m_entryButtons[i] != element || !element) continue;
        // A copy, because setting the text below rebuilds m_matches and would destroy the label
        // while it is in use.
        const SGotoMatch match = m_matches[i];
        // Go uses this id instead of the text: a clan's label ends in the mark and would not be
        // found as a name.
        m_chosen = match.province;
        if (m_edit) m_edit->SetText(match.label);
        Go();
        m_chosen = -1;
        return;
    }
}

void CGotoProvinceBox::OnGo() { Go(); }

void CGotoProvinceBox::Go() {
    int32_t target = 0;
    if (m_chosen > 0) {
        target = m_chosen;
    } else if (m_chosen == -1) {
        // The text has to be read here, before it is emptied below.
        target = FindTarget(CollectCandidates(), m_edit ? m_edit->GetText() : std::string());
    }
    // If nothing is found the map and the selection stay as they are, but the box is still emptied
    // and hidden.
    if (CProvince* province = target > 0 ? FindWorldProvince(target) : nullptr) {
        m_host.CenterMapOnProvince(target);
        m_screen.ClearSelection();
        m_screen.Select(province);
    }
    // The edit box's own change notice would rebuild the list: the chosen id keeps it to one line, which
    // the clearing below removes.
    if (m_edit) m_edit->SetText(std::string());
    Hide();
    ClearList();
}
