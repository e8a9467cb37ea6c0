// The reorganisation window: two armies' regiment groups side by side and their transfers.
#include "source/ingame/reorgwindow.h"

#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/gui/listboxelement.h"
#include "brennagardlib/gui/scrollbar.h"
#include "brennagardlib/gui/windowbutton.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "source/ingame/gameidler.h"
#include "source/ingame/maininterface.h"
#include "source/ingame/unitview.h"
#include "source/ingame/viewelements.h"
#include "source/military/subunit.h"
#include "source/military/unit.h"
#include "source/military/unitcommands.h"

namespace {

// Armies are kept as ids and looked up at each use, since one may be merged or destroyed while the
// window is open. A null id, or an id of an object that is not a unit, gives null.
CUnit* ResolveArmy(const CId& id) { return id.IsNull() ? nullptr : dynamic_cast<CUnit*>(FindById(id)); }

}  // namespace

// ---- Entries ----

CReorgEntry::CReorgEntry(CGameIdler& screen, const CSubUnit* regiment, const CUnit* target,
                         const std::string& windowType)
    : CGuiEntry(screen.GetGui(), windowType),
      m_screen(screen),
      m_target(target ? target->GetId() : CId()),
      m_transferCallback(this, ClickHandlers<CReorgEntry>(&CReorgEntry::OnTransfer)) {
    // The group starts with a single regiment; FillList adds the others of the same origin
    // afterwards.
    m_group.Add(regiment);
    if (CFixedWindow* window = GetWindow()) {
        viewelements::SetText(window, "subunit_name", m_group.GetName());
        if (CWindowButton* button = viewelements::Button(window, "transferbutton"))
            button->AddCallback(&m_transferCallback);
    }
    // Shows the group as it stands with one regiment. Whoever adds more through GetGroup() has to
    // call Update again, as FillList does.
    Update();
}

void CReorgEntry::Update() {
    CFixedWindow* window = GetWindow();
    if (!window) return;
    if (CGuiElement* portrait = viewelements::Find(window, "subunit_portrait"))
        UpdatePortrait(m_screen.GetGraphics(), portrait, m_group.GetOwner(), false);
    FillRegimentGroupWindow(window, m_group);
}

void CReorgEntry::OnTransfer(CGuiElement* /*element*/) {
    // The target may have gone since the entry was made; the click then does nothing.
    const CUnit* target = ResolveArmy(m_target);
    if (!target) return;
    m_screen.PlayInterfaceSound("transferregimentship");
    const std::vector<CSubUnit*> regiments = m_group.GetRegiments();
    // Guards the front() below, which needs at least one regiment.
    if (regiments.empty()) return;
    for (const CSubUnit* regiment : regiments) {
        const CUnit* army = regiment->GetUnit();
        // The group moves as a whole or not at all: one regiment without an army, or in an army
        // that is fighting or has no men, cancels the transfer for all of them.
        if (!army || army->IsInCombat() || army->GetMen() < 1) return;
    }
    // One command carries the whole group. The first regiment goes in through the constructor and
    // the loop adds the rest from index 1, so a group of three gives the front one plus indexes 1
    // and 2. The lists are not touched here; CReorgWindow::Update refills them once the regiment
    // counts differ.
    auto* command = new CTransferSubUnitCommand(m_target, regiments.front(), false);
    for (size_t i = 1; i < regiments.size(); ++i) command->AddSubUnit(regiments[i]);
    m_screen.PostCommand(command);
}

// ---- The window ----

CReorgWindow::CReorgWindow(CGameIdler& screen) : m_screen(screen) {
    CGui* gui = screen.GetGui();
    // Stays null when the GUI has no such window type; the other methods then skip their window
    // work.
    m_window = gui && gui->GetType(WINDOW_TYPE) ? gui->CreateTopWindow(WINDOW_TYPE) : nullptr;
    if (m_window) m_window->Hide();
}

CReorgWindow::~CReorgWindow() {
    if (CFixedWindow* window = GetWindow()) window->Close();
}

// Every use of the window goes through this test, because the GUI may have destroyed it while
// m_window still holds the old pointer.
CFixedWindow* CReorgWindow::GetWindow() const {
    CGui* gui = m_screen.GetGui();
    return m_window && gui && gui->IsLive(m_window) ? m_window : nullptr;
}

// Only stores the ids, with null emptying that side. The lists keep their old content until Open
// fills them.
void CReorgWindow::SetArmies(CUnit* left, CUnit* right) {
    m_left = left ? left->GetId() : CId();
    m_right = right ? right->GetId() : CId();
}

CUnit* CReorgWindow::GetLeftArmy() const { return ResolveArmy(m_left); }
CUnit* CReorgWindow::GetRightArmy() const { return ResolveArmy(m_right); }

void CReorgWindow::FillList(const std::string& listName, const std::string& entryType, const CUnit* source,
                            const CUnit* target, int32_t& count, std::vector<CReorgEntry*>& entries) {
    // Count and entries are reset before the early return, so a missing list leaves no pointers to
    // old entries behind.
    count = 0;
    entries.clear();
    CListBoxElement* list = viewelements::List(GetWindow(), listName);
    if (!list) return;
    CScrollbar* bar = list->GetScrollbar();
    // The scroll position is read before the list is cleared; -1 marks a list without a scroll
    // bar.
    const float value = bar ? bar->GetValue() : -1.0f;
    list->Clear();
    if (source) {
        // Counts regiments, not rows, because Update compares it with GetRegimentCount. Five
        // regiments of two origins give a count of 5 but two entries.
        count = source->GetRegimentCount();
        for (const std::vector<CSubUnit*>& regiments : GroupRegimentsByOrigin(*source)) {
            auto* entry = new CReorgEntry(m_screen, regiments.front(), target, entryType);
            for (size_t i = 1; i < regiments.size(); ++i) entry->GetGroup().Add(regiments[i]);
            entry->Update();
            list->AddItem(entry, false);
            entries.push_back(entry);
        }
    }
    // A besieging army keeps its last group: the siege would otherwise be lifted by an empty army.
    if (count > 0 && !entries.empty()) {
        if (CWindowButton* button = viewelements::Button(entries.back()->GetWindow(), "transferbutton")) {
            // Only the last row's button is set. A besieging army with two groups can still send
            // one away; the refill after that finds a single entry and disables its button. The
            // count above zero already implies that `source` is not null.
            const bool enabled = !(source->IsSieging() && entries.size() < 2);
            // IsDisabled() equal to `enabled` means that the button is in the wrong state, so it
            // is switched only then.
            if (button->IsDisabled() == enabled) {
                if (enabled)
                    button->Enable();
                else
                    button->Disable();
            }
        }
    }
    // Puts the list back where the player had scrolled to, since a refill after each transfer
    // would otherwise lose his place.
    if (bar && value >= 0.0f) bar->SetValue(value, true);
    list->Relayout();
}

void CReorgWindow::Open() {
    const CUnit* left = GetLeftArmy();
    const CUnit* right = GetRightArmy();
    // Each list gets the other army as its target, so a click on the left sends a group to the
    // right and the reverse.
    FillList("left_list", "reorg_entry", left, right, m_leftCount, m_leftEntries);
    FillList("right_list", "reorg_entry_right", right, left, m_rightCount, m_rightEntries);
    if (CFixedWindow* window = GetWindow()) {
        window->Show();
        window->BringToFront();
    }
    m_open = true;
}

// Returns false when the window is not open, when either army is gone or when the two no longer
// stand in the same place. It does not close the window itself; that is left to the caller.
bool CReorgWindow::Update() {
    if (!m_open) return false;
    const CUnit* left = GetLeftArmy();
    const CUnit* right = GetRightArmy();
    // An army that went (destroyed, merged) leaves the other alone: nothing to refill against.
    if (!left || !right || left->GetLocation() != right->GetLocation()) return false;
    // Unchanged counts mean that there is nothing to refill. Moving a group of 2 between armies of
    // 5 and 3 gives 3 and 5, which differ from the stored counts, and both lists are filled again.
    if (left->GetRegimentCount() == m_leftCount && right->GetRegimentCount() == m_rightCount) return true;
    if (CFixedWindow* window = GetWindow()) window->Hide();
    Open();
    return true;
}

void CReorgWindow::Close() {
    if (CFixedWindow* window = GetWindow()) window->Hide();
    // An army whose regiments were all transferred away is disbanded on closing, not at the
    // transfer, so it can still take regiments back while the window is open. Armies that no
    // longer exist are skipped.
    for (CUnit* army : {GetLeftArmy(), GetRightArmy()}) {
        if (army && army->GetRegimentCount() == 0)
            m_screen.PostCommand(new CDisbandUnitCommand(army, m_screen.GetPlayerCharacter()));
    }
    m_open = false;
}

bool CReorgWindow::Contains(const CGuiElement* element) const {
    const CFixedWindow* window = GetWindow();
    if (!window || !element) return false;
    if (element == window || window->Contains(element)) return true;
    // The rows are asked one by one as well, so an element that the window itself does not report
    // as its own still counts.
    for (const auto* entries : {&m_leftEntries, &m_rightEntries}) {
        for (const CReorgEntry* entry : *entries) {
            if (entry->Contains(element)) return true;
        }
    }
    return false;
}

CTooltip CReorgWindow::GetTooltip(const CGuiElement* element) const {
    CTooltip tooltip;
    if (!element) return tooltip;
    for (const auto* entries : {&m_leftEntries, &m_rightEntries}) {
        for (const CReorgEntry* entry : *entries) {
            if (!entry->Contains(element)) continue;
            const auto* button = dynamic_cast<const CWindowButton*>(element);
            // The transfer button has its own text, which gives the siege as the reason when
            // FillList has disabled it. Any other element of the row is passed by name to the
            // regiment group.
            if (button && element->GetName() == "transferbutton") {
                tooltip.GetTitle() = LocalizeKey("TRANSFER_SUB");
                tooltip.GetText() =
                    LocalizeKey(button->IsDisabled() ? "HAVE_UNITS_IN_SIEGE" : "TRANSFER_SUB_DRO");
                return tooltip;
            }
            return entry->GetGroup().GetTooltip(element->GetName());
        }
    }
    return tooltip;
}
