// CRecruitRetinueView and CRetinueEntry: the panel's window, its two lists refilled every frame from
// the retinue manager, the orders the rows post and their tooltips.
#include "source/ingame/recruitretinueview.h"

#include <algorithm>
#include <vector>

#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/gui/clickableelement.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/gui/guitype.h"
#include "brennagardlib/gui/icon.h"
#include "brennagardlib/gui/listboxelement.h"
#include "brennagardlib/gui/windowbutton.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "source/characters/attributes.h"
#include "source/characters/character.h"
#include "source/ingame/gameidler.h"
#include "source/ingame/gameinputhost.h"
#include "source/ingame/maininterface.h"
#include "source/ingame/viewelements.h"
#include "source/map/province.h"
#include "source/military/retinue.h"
#include "source/military/retinuecommands.h"
#include "source/military/retinuemanager.h"
#include "source/military/retinuerecruit.h"

using namespace viewelements;

namespace {

// The panel's tooltips go to the military view, which asks the panel first: its window and rows carry
// the view's tag (the building picker's tag would send them to the picker).
const char* const OWNER_TAG = "military_view";

// The source file of the window's type, or the type's name when there is no GUI, no such type or
// no recorded file. It takes the screen as a parameter because the view's constructor calls it for
// the base class, before m_screen is set.
std::string SourceFileOf(const CGameIdler& screen) {
    const CGui* gui = screen.GetGui();
    const CGuiTypeBase* type = gui ? gui->GetType(CRecruitRetinueView::WINDOW_TYPE) : nullptr;
    return type && !type->GetSourceFile().empty() ? type->GetSourceFile() : CRecruitRetinueView::WINDOW_TYPE;
}

// A plain lookup that also accepts a null window and then gives null. The destructor of a row
// relies on this: a null window fails the test here, so the GetButton call behind it is not
// reached.
CGuiElement* Optional(const CFixedWindow* window, const char* name) {
    return window ? window->FindChild(name) : nullptr;
}

// Hidden and kept hidden.
void Suppress(const CFixedWindow* window, const char* name) {
    if (CGuiElement* element = Find(window, name)) {
        // The call is skipped when the element is already kept hidden and not shown, since Refresh
        // comes here on each frame. An element that carries the flag but is shown again is hidden
        // once more.
        if (!element->IsHiddenForever() || element->IsShown()) element->HideForever();
    }
}

// Allowed to show, and shown.
void Allow(const CFixedWindow* window, const char* name) {
    if (CGuiElement* element = Find(window, name)) {
        // Lifts what Suppress set before showing the element, so a row used for something else
        // gets its icons, counts and cancel button back.
        element->ClearHideForever();
        if (!element->IsShown()) element->Show();
    }
}

std::string Men(int32_t regiments) { return std::to_string(regiments * NDefines::NMilitary::REGIMENT_SIZE); }

// The band's index among the manager's bands, which is how "recruit" names it; -1 when none.
int32_t BandIndex(const CRetinue* band) {
    // The index is a position in the manager's current list, found by comparing pointers, so it
    // holds only as long as that list is unchanged. OnRecruit therefore works it out at the click
    // and does not store it in the row. The third band gives 2; a new regiment's row has no band
    // and gives -1.
    const CRetinueManager* manager = GetWorldRetinueManager();
    if (!band || !manager) return -1;
    const auto& bands = manager->GetBands();
    for (size_t i = 0; i < bands.size(); ++i) {
        if (bands[i].get() == band) return static_cast<int32_t>(i);
    }
    return -1;
}

// Whether the recruitment is still in the manager's queue (a finished one is deleted).
bool IsQueued(const CRetinueRecruit* order) {
    const CRetinueManager* manager = GetWorldRetinueManager();
    return order && manager && manager->FindRecruit(order->GetId()) == order;
}

}  // namespace

// ---- CRetinueEntry ----

CRetinueEntry::CRetinueEntry(CGameIdler& screen)
    : CGuiEntry(screen.GetGui(), WINDOW_TYPE),
      m_recruitCallback(ReleaseHandler(this, &CRetinueEntry::OnRecruit)),
      m_cancelCallback(ReleaseHandler(this, &CRetinueEntry::OnCancel)),
      m_screen(screen) {
    CFixedWindow* window = GetWindow();
    // The buttons are given the addresses of members of this row, so the destructor must take both
    // callbacks off before the row's memory goes.
    if (CWindowButton* button = Button(window, "button")) button->AddCallback(&m_recruitCallback);
    if (CWindowButton* cancel = Button(window, "cancel")) cancel->AddCallback(&m_cancelCallback);
    // The kind icons share one numbering: frame 1 is infantry, 2 cavalry and 3 arquebusiers.
    // ShowNewRegiment puts the same numbers on the infantry icon, and GetTooltip reads them back.
    SetFrame(window, "icon_type_cav", 2);
    SetFrame(window, "icon_type_arq", 3);
}

CRetinueEntry::~CRetinueEntry() {
    CFixedWindow* window = GetWindow();
    // The child is looked up first, so a window without this button, or no window at all, is
    // passed over.
    if (Optional(window, "button")) {
        if (CWindowButton* button = window->GetButton("button")) button->RemoveCallback(&m_recruitCallback);
    }
    if (Optional(window, "cancel")) {
        if (CWindowButton* cancel = window->GetButton("cancel")) cancel->RemoveCallback(&m_cancelCallback);
    }
}

// Refresh compares this number with the front of the recruitment's queue and counts the queue's
// entries by it. Counts of 0, 0, 1 give 2. A row of a band has zero counts and also gives 0, so
// Refresh tells such rows apart by the order's band and not by the kind.
int32_t CRetinueEntry::Kind() const {
    if (m_cavalry > 0) return 1;
    if (m_arquebus > 0) return 2;
    return 0;
}

// Writes the fixed part of a band's row. Refresh calls it when the row's band or order changes, so
// the texts stay as written while the same one remains in the row. Without a valid leader the name
// is empty, the portrait gets null and the skill reads 0.
void CRetinueEntry::ShowRetinue(const CRetinue* band) {
    CFixedWindow* window = GetWindow();
    if (!window || !band) return;
    const CCharacter* leader = band->GetLeader();
    if (CGuiElement* portrait = Find(window, "portrait"))
        UpdatePortrait(m_screen.GetGraphics(), portrait, IsValidCharacter(leader) ? leader : nullptr, false);
    SetText(window, "name", IsValidCharacter(leader) ? leader->GetFullName() : std::string());
    const int32_t skill = IsValidCharacter(leader) ? leader->GetEffectiveAttribute(CAttributes::MARTIAL) : 0;
    // A negative martial value is shown as 0.
    SetText(window, "skill", std::to_string(std::max(0, skill)));
    SetText(window, "location", band->GetProvince() ? band->GetProvince()->GetName() : std::string("-"));
    SetText(window, "cost", FixedToStringDecimals(band->GetCost(), 1));
    // A row that showed a new regiment before has its kind icon on that kind's frame and the other
    // counts hidden: a band shows all three kinds, the infantry icon on its own frame.
    SetFrame(window, "icon_type_inf", 1);
    for (const char* name : {"icon_type_cav", "icon_type_arq", "cav", "arq"}) Allow(window, name);
    SetText(window, "cav", Men(band->GetCavalry()));
    SetText(window, "inf", Men(band->GetInfantry()));
    SetText(window, "arq", Men(band->GetArquebus()));
}

// Uses the infantry icon and count for whichever kind the row offers and hides the other two
// pairs, which ShowRetinue allows again. The portrait is the player's, and skill and location read
// "-" because there is no leader or place yet.
void CRetinueEntry::ShowNewRegiment(int32_t cavalry, int32_t infantry, int32_t arquebus) {
    CFixedWindow* window = GetWindow();
    if (!window) return;
    CCharacter* player = m_screen.GetPlayerCharacter();
    if (CGuiElement* portrait = Find(window, "portrait"))
        UpdatePortrait(m_screen.GetGraphics(), portrait, IsValidCharacter(player) ? player : nullptr, false);
    Suppress(window, "icon_type_cav");
    Suppress(window, "icon_type_arq");
    // The kinds are tested in the same order as in Kind, so the name and icon agree with the queue
    // lookup in Refresh.
    if (cavalry >= 1) {
        SetText(window, "name", LocalizeKey("RECRUIT_CAVALRY"));
        SetFrame(window, "icon_type_inf", 2);
    } else if (arquebus >= 1) {
        SetText(window, "name", LocalizeKey("RECRUIT_ARQUEBUSIER"));
        SetFrame(window, "icon_type_inf", 3);
    } else {
        SetText(window, "name", LocalizeKey("RECRUIT_INFANTRY"));
        SetFrame(window, "icon_type_inf", 1);
    }
    Suppress(window, "cav");
    Suppress(window, "arq");
    // With exactly one count at 1 the sum is 1 for each kind, so the row shows the men of one
    // regiment.
    SetText(window, "inf", Men(cavalry + infantry + arquebus));
    SetText(window, "skill", "-");
    SetText(window, "location", "-");
    // The zero counts cancel their terms: counts of 1, 0, 0 cost CAVALRY_COST alone.
    const CFixedPoint cost = NDefines::NMilitary::CAVALRY_COST * cavalry +
                             NDefines::NMilitary::INFANTRY_COST * infantry +
                             NDefines::NMilitary::ARQUEBUS_COST * arquebus;
    SetText(window, "cost", FixedToStringDecimals(cost, 1));
}

// Runs in two parts. Portrait, name and figures are rewritten only when the row got another band,
// order or kind; status, progress and buttons are worked out anew on each call. A band takes
// precedence over an order, and an order over the counts.
void CRetinueEntry::Refresh(CRetinue* band, int32_t cavalry, int32_t infantry, int32_t arquebus,
                            CRetinueRecruit* order) {
    CFixedWindow* window = GetWindow();
    const CCharacter* player = m_screen.GetPlayerCharacter();
    const CRetinue* previousBand = m_band;
    // Must be read before the counts are overwritten below. The counts in turn must be stored
    // before Kind is called, because Kind reads the members.
    const bool countsChanged = cavalry != m_cavalry || infantry != m_infantry || arquebus != m_arquebus;
    m_cavalry = cavalry;
    m_infantry = infantry;
    m_arquebus = arquebus;
    if (band) {
        if (band != m_band) ShowRetinue(band);
    } else if (order && order != m_order) {
        // An order with a band is a hired band, so the row shows that band. An order without one
        // is the player's queue of single regiments, and the row keeps the face of its own kind.
        if (order->GetBand())
            ShowRetinue(order->GetBand());
        else
            ShowNewRegiment(cavalry, infantry, arquebus);
    } else if ((cavalry > 0 || infantry > 0 || arquebus > 0) && (countsChanged || m_firstRefresh)) {
        ShowNewRegiment(cavalry, infantry, arquebus);
    }
    m_firstRefresh = false;
    bool recruitAllowed = true;
    m_status.clear();
    m_percent = 0;
    if (order) {
        const int32_t kind = Kind();
        const bool expands = order->GetBand() != nullptr;
        // Tells whether the order is working on this row at the moment. The three kind rows share
        // one order, so with a cavalry regiment (1) at the front of the queue only the cavalry row
        // is concerned, and the others merely wait.
        const bool concerns = expands || (!order->GetQueue().empty() && order->GetQueue().front() == kind);
        bool stalled = false;
        bool queued = false;
        std::string reason;
        std::string status;
        // The first matching case wins: a hired band, an owner without land, a day count of -1, an
        // order that cannot complete, the row being recruited, and last a row that waits. The
        // stall texts are chosen for the waiting kind rows too, but only the concerned row counts
        // as stalled.
        if (expands) {
            status = LocalizeKey("RECRUITING");
        } else if (!order->IsOwnerLanded()) {
            status = LocalizeKey("RECRUIT_STALL_NOT_HOME");
            stalled = concerns;
        } else if (order->GetDays() == -1) {
            status = LocalizeKey("RECRUIT_STALL");
            stalled = concerns;
        } else if (!order->CanComplete(&reason)) {
            status = reason;
            stalled = concerns;
        } else if (concerns) {
            status = LocalizeKey("RECRUITING");
        } else {
            status = LocalizeKey("QUEUED");
            queued = true;
        }
        // At least 1, because it is the divisor in the next step.
        const int32_t time = std::max(1, NDefines::NMilitary::RECRUIT_TIME);
        // The share of the time that has passed, rounded down. With a time of 30 and 12 days left
        // it is 18 * 100 / 30 = 60. A day count of -1 gives 31 * 100 / 30 = 103, which is why the
        // frame below is capped at 100; m_percent itself keeps the 103.
        m_percent = queued ? 0 : std::max(0, time - order->GetDays()) * 100 / time;
        const int32_t count = expands ? 0 : order->CountQueued(kind);
        // The bar is shown first and hidden again further down when the row turns out to have
        // nothing in the order.
        if (CIcon* progress = dynamic_cast<CIcon*>(Find(window, "progress"))) {
            progress->SetFrameValue(std::min(100, m_percent));
            progress->ClearHideForever();
            progress->Show();
        }
        // Two waiting regiments of the kind put "(2)" right after the status text, with no space
        // between.
        if (count > 0) status += "(" + std::to_string(count) + ")";
        // A row that is neither being worked on nor has regiments in the queue keeps the empty
        // status set above and loses its bar.
        if (concerns || count > 0) {
            m_status = status;
        } else {
            Suppress(window, "progress");
        }
        // Cancel shows whenever regiments of the kind are queued. With none queued it needs a
        // stalled row and no days left, such as a day count of -1. A hired band has a count of 0
        // and is not stalled here, so its cancel stays hidden, in line with OnCancel, which
        // ignores such orders.
        if ((count == 0 && !stalled) || (order->GetDays() > 0 && count < 1)) {
            Suppress(window, "cancel");
            Suppress(window, "cancel_label");
            if (queued) {
                Suppress(window, "progress");
                m_status.clear();
            }
        } else {
            Allow(window, "cancel");
            Allow(window, "cancel_label");
        }
        // A band that is already being hired cannot be hired again, while a queue of single
        // regiments still takes more.
        recruitAllowed = !expands;
    } else {
        Suppress(window, "cancel");
        Suppress(window, "cancel_label");
        Suppress(window, "progress");
    }
    // Written on each call, also when empty, so the text of a finished or cancelled order does not
    // stay behind.
    SetText(window, "progress_info", m_status);
    // The wealth test reads the band shown before this refresh, as the first refresh of a row did.
    const bool affordable =
        !previousBand || (IsValidCharacter(player) && player->GetWealth() >= previousBand->GetCost());
    const bool arquebuses = arquebus == 0 || (IsValidCharacter(player) && player->GetArquebuses() >= 1);
    SetEnabled(window, "button", recruitAllowed && affordable && arquebuses);
    // Stored last, because the choice of what to redraw above compares the new band and order with
    // those of the previous refresh.
    m_band = band;
    m_order = order;
}

// The index and the counts together say what is wanted. The cavalry row posts -1 with 1, 0, 0; the
// row of the manager's third band posts 2 with 0, 0, 0, as Update passes zero counts for bands.
void CRetinueEntry::OnRecruit() {
    CCharacter* player = m_screen.GetPlayerCharacter();
    if (!IsValidCharacter(player)) return;
    m_screen.PostCommand(new CRecruitCommand(player, BandIndex(m_band), m_cavalry, m_infantry, m_arquebus));
}

void CRetinueEntry::OnCancel() {
    if (!IsQueued(m_order) || m_order->GetBand()) return;
    // The row's counts name the kind to take out: the arquebusier row sends the order's id with 0,
    // 0, 1.
    m_screen.PostCommand(new CCancelRetinueCommand(m_order->GetId(), m_cavalry, m_infantry, m_arquebus));
}

void CRetinueEntry::GetTooltip(const CGuiElement* element, CTooltip& tooltip) const {
    tooltip = CTooltip();
    if (!element) return;
    const std::string name = element->GetName();
    const CCharacter* player = m_screen.GetPlayerCharacter();
    if (name == "inf" || name == "icon_type_inf") {
        const auto* icon = dynamic_cast<const CIcon*>(Optional(GetWindow(), "icon_type_inf"));
        // The value read is one less than the frame numbers used in this class, so a value of 2
        // becomes frame 3 and the title ARQUEBUSIERS. Without the icon the title falls back to
        // INFANTRY.
        const int32_t frame = icon ? icon->GetFrameValue() + 1 : 1;
        tooltip.GetTitle() = LocalizeKey(frame == 1 ? "INFANTRY" : frame == 3 ? "ARQUEBUSIERS" : "CAVALRY");
    } else if (name == "progress_info") {
        std::string reason;
        // CanComplete fills in the reason when it fails; an order that can complete leaves the
        // title empty.
        if (IsQueued(m_order) && !m_order->CanComplete(&reason)) tooltip.GetTitle() = reason;
    } else if (name == "button") {
        // The warning ends where the manager starts an arquebusier regiment: at REGIMENT_SIZE arquebuses.
        const bool poor = m_band && IsValidCharacter(player) && m_band->GetCost() > player->GetWealth();
        const bool unarmed = m_arquebus > 0 && IsValidCharacter(player) &&
                             player->GetArquebuses() < NDefines::NMilitary::REGIMENT_SIZE;
        // Lack of money is named before lack of arquebuses, and both before the state of the
        // order. A new regiment's row has no band, so the money warning does not come up there.
        if (poor) {
            tooltip.GetTitle() = LocalizeKey("NOT_AFFORD_RETINUE");
        } else if (unarmed) {
            tooltip.GetTitle() =
                LocalizeKeyWithArgs("NO_ARQUEBUS_FOR_RETINUE", "COUNT",
                                    std::to_string(NDefines::NMilitary::REGIMENT_SIZE), "", "");
        } else if (IsQueued(m_order)) {
            tooltip.GetTitle() = LocalizeKey(m_order->GetBand() ? "RECRUIT_ALREADY" : "RECRUIT_QUEUED");
        } else {
            tooltip.GetTitle() = LocalizeKey("RECRUIT_RECRUIT");
        }
    } else if (name == "location" && m_band) {
        // Reached only with a band; the "location" of another row gets the tooltip of its own type
        // in the last branch.
        tooltip.GetTitle() = LocalizeKeyWithArgs(
            "RECRUIT_IN", "PROVINCE",
            m_band->GetProvince() ? m_band->GetProvince()->GetName() : std::string(), "", "");
    } else {
        // Any other element: the tooltip its ".gui" type gives it.
        GetElementTooltipText(tooltip, element);
    }
}

// ---- CRecruitRetinueView ----

CRecruitRetinueView::CRecruitRetinueView(CGameIdler& screen)
    : CReloadableGui(SourceFileOf(screen)),
      m_closeCallback(ReleaseHandler(this, &CRecruitRetinueView::Close)),
      m_screen(screen) {
    // Called in the body because CreateWindow uses m_screen and m_closeCallback, which must be set
    // up by then.
    CreateWindow();
}

// The callback is a member of this view, so it comes off the button before the window is closed
// and the member destroyed. When GetWindow gives null, nothing is touched.
CRecruitRetinueView::~CRecruitRetinueView() {
    if (CFixedWindow* window = GetWindow()) {
        if (window->FindChild("cancel_button")) {
            if (CWindowButton* button = window->GetButton("cancel_button"))
                button->RemoveCallback(&m_closeCallback);
        }
        window->Close();
    }
}

// The stored pointer is handed out only while its GUI is still the global one and lists the window
// as live. Other methods should come through here instead of using m_window, which may outlast the
// window it points to.
CFixedWindow* CRecruitRetinueView::GetWindow() const {
    CGui* gui = m_screen.GetGui();
    return m_window && gui && CGui::GetGlobal() == gui && gui->IsLive(m_window) ? m_window : nullptr;
}

CListBoxElement* CRecruitRetinueView::GetPersonalList() const { return List(GetWindow(), "personal_list"); }

CListBoxElement* CRecruitRetinueView::GetList() const { return List(GetWindow(), "list"); }

void CRecruitRetinueView::CreateWindow() {
    CGui* gui = m_screen.GetGui();
    m_window = gui && gui->GetType(WINDOW_TYPE) ? gui->CreateTopWindow(WINDOW_TYPE) : nullptr;
    if (!m_window) return;
    // The window starts hidden, which matches m_open being false until Open is called.
    m_window->Hide();
    if (CWindowButton* button = Button(m_window, "cancel_button")) button->AddCallback(&m_closeCallback);
    m_window->SetViewName(OWNER_TAG);
}

bool CRecruitRetinueView::Rebuild() {
    if (CFixedWindow* window = GetWindow()) {
        window->Hide();
        window->Close();
    }
    // The new window comes up hidden, so a panel that was open before the reload is closed after
    // it and has to be opened again.
    m_open = false;
    CreateWindow();
    return GetWindow() != nullptr;
}

void CRecruitRetinueView::Open() {
    m_open = true;
    if (CFixedWindow* window = GetWindow()) {
        window->Show();
        window->BringToFront();
        m_screen.GetInputHost().ShowHint("military_view_recruit", window);
    }
}

// Hides the window but keeps it and its rows, so the next Open shows the same window.
void CRecruitRetinueView::Close() {
    m_open = false;
    if (CFixedWindow* window = GetWindow()) window->Hide();
}

// Assigns rows by position: existing rows are reused in order, new ones are added when they run
// out, and what is left over in "list" is removed. Because a row may stand for another band on the
// next frame, Refresh has to notice the change itself.
void CRecruitRetinueView::Update() {
    CListBoxElement* personal = GetPersonalList();
    CListBoxElement* list = GetList();
    const CRetinueManager* manager = GetWorldRetinueManager();
    const CCharacter* player = m_screen.GetPlayerCharacter();
    // If one of these is missing, both lists keep their present rows.
    if (!personal || !list || !manager || !IsValidCharacter(player)) return;
    CRetinueRecruit* newOrder = nullptr;
    // Finds the player's queue of single regiments, which is the recruitment without a band.
    // Should there be several, the last one in the manager's list is taken.
    for (const auto& recruit : manager->GetRecruits()) {
        if (recruit->GetOwner() == player && !recruit->GetBand()) newOrder = recruit.get();
    }
    size_t used = 0;
    // The index is taken by reference and moved on by one per call. The cast relies on the two
    // lists holding nothing but CRetinueEntry rows.
    const auto next = [this](CListBoxElement* box, size_t& index) {
        if (index >= box->GetItemCount()) box->AddItem(new CRetinueEntry(m_screen), false);
        return static_cast<CRetinueEntry*>(box->GetItems()[index++]);
    };
    // Each triple is cavalry, infantry, arquebusiers, as Refresh takes them, so the rows read
    // infantry, cavalry, arquebusiers from the top.
    static const int32_t KINDS[3][3] = {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}};
    for (const auto& kind : KINDS)
        next(personal, used)->Refresh(nullptr, kind[0], kind[1], kind[2], newOrder);
    size_t listed = 0;
    // Bands being hired come before the bands that can be hired. They are passed as orders with a
    // null band, which makes Refresh take the band from the order.
    for (const auto& recruit : manager->GetRecruits()) {
        if (recruit->GetOwner() == player && recruit->GetBand())
            next(list, listed)->Refresh(nullptr, 0, 0, 0, recruit.get());
    }
    for (const auto& band : manager->GetBands()) {
        const CProvince* where = band->GetProvince();
        // A band counts by the owner of the province it stands in; one without a province is left
        // out.
        if (where && where->GetOwner() == player) next(list, listed)->Refresh(band.get(), 0, 0, 0, nullptr);
    }
    // With 5 rows and 3 in use, removal starts at index 3. The test keeps the index inside the
    // list when no row is left over.
    if (listed < list->GetItemCount()) list->RemoveItemsFrom(list->GetItems()[listed]);
    for (CListBoxElement* box : {personal, list}) {
        box->Relayout();
        // Set again on each update because rows may just have been added, and their tooltips need
        // the tag as well.
        box->SetViewName(OWNER_TAG);
    }
}

// True means a row holds the element, even if that row left the title empty, so the caller should
// not take it as a sign that there is text.
bool CRecruitRetinueView::GetTooltip(const CGuiElement* element, CTooltip& tooltip) const {
    for (CListBoxElement* box : {GetList(), GetPersonalList()}) {
        if (!box) continue;
        for (CGuiEntry* item : box->GetItems()) {
            if (item->Contains(element)) {
                static_cast<const CRetinueEntry*>(item)->GetTooltip(element, tooltip);
                return true;
            }
        }
    }
    return false;
}
