// CDomainView and its rows: the head, the paged member tree, the succession with its nominations, the
// player's income and the decision list.
#include "source/ingame/domainview.h"

#include <algorithm>

#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/core/stringutils.h"
#include "brennagardlib/graphics/sceneobject2d.h"
#include "brennagardlib/gui/button.h"
#include "brennagardlib/gui/dragbutton.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/gui/listboxelement.h"
#include "brennagardlib/gui/positiontype.h"
#include "brennagardlib/gui/scrollbar.h"
#include "brennagardlib/gui/scrollrange.h"
#include "brennagardlib/gui/windowbutton.h"
#include "brennagardlib/gui/windowtype.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "source/characters/character.h"
#include "source/characters/charactercommands.h"
#include "source/characters/charactervoting.h"
#include "source/characters/demesne.h"
#include "source/effects/decision.h"
#include "source/effects/decisiondatabase.h"
#include "source/ingame/characterselectionviews.h"
#include "source/ingame/decisionentry.h"
#include "source/ingame/gameidler.h"
#include "source/ingame/gameinputhost.h"
#include "source/ingame/maininterface.h"
#include "source/ingame/viewelements.h"
#include "source/titles/landedtitle.h"
#include "source/titles/nomination.h"

using namespace viewelements;

namespace {

// The deepest indentation of a member row.
constexpr int32_t MAX_DEPTH = 3;

// Makes a callback that reacts to clicks alone. It holds the owner's address, so it is kept as a
// member of that owner and must not outlive it.
template <class Owner>
CMemberCallback<Owner> ClickCallback(Owner* owner, void (Owner::*handler)(CGuiElement*)) {
    typename CMemberCallback<Owner>::Handlers handlers;
    handlers.onClick = handler;
    return CMemberCallback<Owner>(owner, handlers);
}

void Bind(CFixedWindow* window, const char* name, CGuiCallback* callback) {
    if (CWindowButton* button = Button(window, name)) button->AddCallback(callback);
}

// Counterpart of Bind for destructors. It accepts a null window and looks for the child first, so
// that GetButton is asked only for a name that exists.
void Unbind(CFixedWindow* window, const char* name, CGuiCallback* callback) {
    if (!window || !window->FindChild(name)) return;
    if (CWindowButton* button = window->GetButton(name)) button->RemoveCallback(callback);
}

// Frames start at 1, so tier 0 and an invalid character both give frame 1, and tier 5 gives frame
// 6.
int32_t FrameOfTier(const CCharacter* character) {
    return (IsValidCharacter(character) ? character->GetHighestTier() : 0) + 1;
}

bool IsUnderAge(const CCharacter* character) {
    return IsValidCharacter(character) && character->GetAge() < CCharacter::GetAdultAge();
}

void Portrait(CGameIdler& screen, CFixedWindow* window, const char* name, const CCharacter* character,
              bool force) {
    if (CGuiElement* element = Find(window, name))
        UpdatePortrait(screen.GetGraphics(), element, character, force);
}

// Turns a zero id, a vanished object, an object of another type and an invalid character alike
// into the null character, so callers can ask IsValid without a null test first.
CCharacter* CharacterById(const CId& id) {
    if (id.GetId() == 0) return GetNullCharacter();
    auto* character = dynamic_cast<CCharacter*>(FindById(id));
    return IsValidCharacter(character) ? character : GetNullCharacter();
}

std::string Opinion(const CCharacter* a, const CCharacter* b) {
    if (!IsValidCharacter(a) || !IsValidCharacter(b)) return "-";
    std::string out;
    FormatOpinionValue(a, b, out);
    return out;
}

// Whoever lives at the character's court in his employ, himself excepted.
template <class Visit>
void ForEachCourtier(const CCharacter* character, Visit visit) {
    // The next node is read after the visit, so the visitor must not take the courtier out of this
    // list.
    for (auto* node = character->GetDemesne().GetCourtiers().GetHead(); node; node = node->GetNext()) {
        CCharacter* courtier = node->GetValue();
        if (courtier != character && IsValidCharacter(courtier) && courtier->GetEmployer() == character)
            visit(courtier);
    }
}

// Looks at the raw lists only: neither the courtier filter nor the employer test of
// ForEachCourtier is applied here.
bool HasAnyoneBelow(const CCharacter* character) {
    return !character->GetDemesne().GetVassals().empty() ||
           character->GetDemesne().GetCourtiers().GetCount() > 0;
}

}  // namespace

// ---- CDomainMemberEntry ----

CDomainMemberEntry::CDomainMemberEntry(CDomainView& view, CGameIdler& screen)
    : CGuiEntry(screen.GetGui(), WINDOW_TYPE),
      m_view(view),
      m_portraitCallback(ClickCallback(this, &CDomainMemberEntry::OnPortraitClicked)),
      m_expandCallback(ClickCallback(this, &CDomainMemberEntry::OnExpandClicked)),
      m_screen(screen) {
    // The picture and the frame around it share one callback, so a click on either opens the
    // character.
    CFixedWindow* entry = Window(GetWindow(), "entry");
    Bind(entry, "expand", &m_expandCallback);
    Bind(entry, "portrait", &m_portraitCallback);
    Bind(entry, "charframe_50", &m_portraitCallback);
}

// The callbacks are members of this row, so they are taken off the buttons before they are
// destroyed. The sub-window is looked up step by step because the row may have no window at all.
CDomainMemberEntry::~CDomainMemberEntry() {
    CFixedWindow* entry = GetWindow() ? GetWindow()->GetSubWindow("entry")
                                            ? dynamic_cast<CFixedWindow*>(GetWindow()->GetSubWindow("entry"))
                                            : nullptr
                                      : nullptr;
    Unbind(entry, "expand", &m_expandCallback);
    Unbind(entry, "portrait", &m_portraitCallback);
    Unbind(entry, "charframe_50", &m_portraitCallback);
}

// Puts another member into this row; the rows are a fixed pool that ShowPage refills while
// scrolling. The pointer is stored before the validity test, so that after an invalid member the
// click handlers and the tooltip no longer act on the previous one.
void CDomainMemberEntry::SetMember(CCharacter* member, const CCharacter* head) {
    m_member = member;
    if (!IsValidCharacter(member)) return;
    CFixedWindow* entry = Window(GetWindow(), "entry");
    Portrait(m_screen, entry, "portrait", member, false);
    SetFrame(entry, "charframe_50", FrameOfTier(member));
    SetText(entry, "name", member->GetFullName());
    SetText(entry, "title", member->GetStatusText());
    CCharacter* liege = member->GetLiege();
    SetText(entry, "liege_opinion",
            IsValidCharacter(liege) && liege != member ? Opinion(member, liege) : "-");
    SetText(entry, "opinion", Opinion(member, m_screen.GetPlayerCharacter()));
    // Depth is the number of lieges between the member and the head, capped at MAX_DEPTH. A direct
    // vassal of the head gets 0, a vassal of that vassal 1, and anyone with three or more lieges
    // in between gets 3.
    int32_t depth = 0;
    for (const CCharacter* up = liege; depth < MAX_DEPTH && IsValidCharacter(up) && up != head; ++depth) {
        const CCharacter* next = up->GetLiege();
        // A ruler who is his own liege ends the chain. Without this break he would be counted
        // again until the cap was reached.
        if (next == up) break;
        up = next;
    }
    // A negative offset means that it has not been read yet. It is taken from the GUI's position
    // type on first use; when that is missing it becomes 0 and the rows are not indented.
    if (m_offset < 0) {
        const auto* position =
            m_screen.GetGui()
                ? dynamic_cast<const CPositionType*>(m_screen.GetGui()->GetType("domainview_offset"))
                : nullptr;
        m_offset = position ? position->GetX() : 0;
    }
    // Only the inner window moves, so the row keeps the slot that BindElements gave it. Depth 2
    // with an offset of 12 shifts it by 24.
    if (entry) entry->SetPosition(PackGuiPoint(depth * m_offset, 0));
    UpdateExpandButton();
}

// Frame 1 is a disabled button with nobody below, 2 a closed branch and 3 an open one. The frame
// is remembered because GetTooltip picks its text from it.
void CDomainMemberEntry::UpdateExpandButton() {
    CFixedWindow* entry = Window(GetWindow(), "entry");
    if (!IsValidCharacter(m_member) || !HasAnyoneBelow(m_member)) {
        m_expandFrame = 1;
        SetFrame(entry, "expand", 1);
        SetEnabled(entry, "expand", false);
        return;
    }
    m_expandFrame = m_view.IsExpanded(m_member) ? 3 : 2;
    SetFrame(entry, "expand", m_expandFrame);
    SetEnabled(entry, "expand", true);
}

void CDomainMemberEntry::OnPortraitClicked(CGuiElement* /*element*/) {
    if (IsValidCharacter(m_member)) m_screen.ShowCharacter(m_member);
}

// The view only notes the change and rebuilds its list at the next Update; the button is redrawn
// at once so that the click shows straight away.
void CDomainMemberEntry::OnExpandClicked(CGuiElement* /*element*/) {
    if (!IsValidCharacter(m_member)) return;
    m_view.ToggleExpanded(m_member);
    UpdateExpandButton();
}

// The result says whether the element belongs to this row, not whether a text was written. An
// element of the row without a text still gives true, which ends the search in
// CDomainView::GetTooltip.
bool CDomainMemberEntry::GetTooltip(const CGuiElement* element, CTooltip& tooltip) const {
    if (!element || !IsShown() || !Contains(element)) return false;
    if (!IsValidCharacter(m_member)) return true;
    const std::string name = element->GetName();
    CCharacter* player = m_screen.GetPlayerCharacter();
    if (name == "portrait") {
        m_member->GetTooltip(tooltip);
        CLandedTitle* title = m_view.GetTitle();
        if (title && title->IsValid() && title->CanVote(m_member)) {
            std::string& text = tooltip.GetText();
            text += "\n";
            CCharacter* nominee = title->GetNomineeOf(m_member);
            if (IsValidCharacter(nominee)) {
                text += "\n" +
                        LocalizeKeyWithArgs("IS_VOTING_FOR", "NOMINEE", nominee->GetFullName(), "", "") +
                        "\n";
                const CCharacter* head = m_view.GetHead();
                const CCharacter* headNominee = IsValidCharacter(head) ? title->GetNomineeOf(head) : nullptr;
                // The score and its breakdown are worked out for AI voters only; a human voter
                // gets a plain note instead, and the player's own row gets neither.
                if (!m_member->IsHuman()) {
                    std::string breakdown;
                    const int32_t score =
                        VoteScore(m_member, nominee, head, headNominee, CFixedPoint(1), &breakdown);
                    text += LocalizeKeyWithArgs("VOTE_SCORE", "SCORE", std::to_string(score), "", "") + "\n" +
                            breakdown;
                    CCharacter* mine = IsValidCharacter(player) ? title->GetNomineeOf(player) : nullptr;
                    // The player's own nominee is scored by the same voter and with the same
                    // arguments, so the two numbers can be compared. It is left out when both back
                    // the same person, as the score would only be repeated.
                    if (IsValidCharacter(mine) && mine != nominee) {
                        std::string ours;
                        const int32_t our =
                            VoteScore(m_member, mine, head, headNominee, CFixedPoint(1), &ours);
                        text +=
                            "\n" +
                            LocalizeKeyWithArgs("YOUR_CANDIDATE", "NOMINEE", mine->GetFullName(), "", "") +
                            "\n" + LocalizeKeyWithArgs("VOTE_SCORE", "SCORE", std::to_string(our), "", "") +
                            "\n" + ours;
                    }
                } else if (m_member != player) {
                    text += LocalizeKey("VOTER_IS_HUMAN") + "\n";
                }
            } else {
                text += LocalizeKey("IS_NOT_VOTING");
            }
        }
    } else if (name == "opinion") {
        if (IsValidCharacter(player)) GetOpinionTooltip(m_member, player, tooltip);
    } else if (name == "liege_opinion") {
        CCharacter* liege = m_member->GetLiege();
        if (IsValidCharacter(liege) && liege != m_member) GetOpinionTooltip(m_member, liege, tooltip);
    } else if (name == "expand") {
        tooltip.GetTitle() = LocalizeKey(m_expandFrame == 1   ? "NO_VASSALS"
                                         : m_expandFrame == 2 ? "DOMAIN_EXPAND"
                                                              : "DOMAIN_COLLAPSE");
    }
    return true;
}

// ---- CSuccessorEntry ----

CSuccessorEntry::CSuccessorEntry(CDomainView& view, CGameIdler& screen, CCharacter* candidate)
    : CGuiEntry(screen.GetGui(), WINDOW_TYPE),
      m_view(view),
      m_screen(screen),
      m_candidateId(IsValidCharacter(candidate) ? candidate->GetId() : CId()),
      m_callback(ClickCallback(this, &CSuccessorEntry::OnPortraitClicked)) {
    // The entry keeps the candidate's id and not his pointer, so a click or tooltip after he has
    // vanished finds the null character instead of a dangling address.
    CFixedWindow* window = GetWindow();
    Portrait(screen, window, "successor_portrait", candidate, false);
    SetFrame(window, "charframe_50", FrameOfTier(candidate));
    Bind(window, "successor_portrait", &m_callback);
    Bind(window, "charframe_50", &m_callback);
}

CSuccessorEntry::~CSuccessorEntry() {
    Unbind(GetWindow(), "successor_portrait", &m_callback);
    Unbind(GetWindow(), "charframe_50", &m_callback);
}

CCharacter* CSuccessorEntry::GetCandidate() const { return CharacterById(m_candidateId); }

void CSuccessorEntry::OnPortraitClicked(CGuiElement* /*element*/) {
    CCharacter* candidate = GetCandidate();
    if (!candidate->IsValid()) return;
    m_screen.ShowCharacter(candidate);
    // Called last, so that this view ends up in front after the character has been shown.
    m_view.BringToFront();
}

// ---- CDomainView ----

CDomainView::CDomainView(CGameIdler& screen)
    : CView(WINDOW_TYPE, screen, "domain_view"),
      m_portraitCallback(ClickCallback(this, &CDomainView::OnPortraitClicked)),
      m_expandAllCallback(ClickCallback(this, &CDomainView::OnExpandAll)),
      m_collapseAllCallback(ClickCallback(this, &CDomainView::OnCollapseAll)),
      m_nominateCallback(ClickCallback(this, &CDomainView::OnNominateClicked)),
      m_filterCallback(this,
                       [] {
                           // ClickCallback fills only the click handler, so the callbacks for the
                           // filter's change and for the mouse wheel set up their own tables.
                           CMemberCallback<CDomainView>::Handlers handlers;
                           handlers.onChange = &CDomainView::OnFilterChanged;
                           return handlers;
                       }()),
      m_wheelCallback(this, [] {
          CMemberCallback<CDomainView>::Handlers handlers;
          handlers.onWheel = &CDomainView::OnWheel;
          return handlers;
      }()) {
    // Both scopes start with the null character; RebuildDecisions puts the player into them before
    // the decision list is filled.
    m_linkedScope.SetCharacter(nullptr);
    m_scope.SetFrom(m_linkedScope);
    BindElements();
}

// The rows are attached to the member list's scene node, so they are dropped here, before the base
// class is torn down.
CDomainView::~CDomainView() {
    if (m_scrollbar && GetWindow()) m_scrollbar->RemoveListener(this);
    m_rows.clear();
}

// The rows, the decision entries and the two cached pointers all refer to elements of the old
// window, so they are let go before the base class rebuilds it. BindElements then looks everything
// up again, and the dirty flag makes the next Update fill it. The head, the open branches and the
// courtier filter survive.
bool CDomainView::Rebuild() {
    m_rows.clear();
    m_decisions.clear();
    m_memberList = nullptr;
    m_scrollbar = nullptr;
    CView::Rebuild();
    BindElements();
    m_dirty = true;
    return true;
}

// Runs from the constructor and after each Rebuild, and leaves the window hidden. Without a window
// there are no rows and the page size is 0, which the paging code copes with.
void CDomainView::BindElements() {
    CFixedWindow* window = GetWindow();
    m_rows.clear();
    m_pageSize = 0;
    if (!window) return;
    Bind(window, "portrait", &m_portraitCallback);
    Bind(window, "leader_frame", &m_portraitCallback);
    CFixedWindow* vassals = Window(window, "vassal_info");
    Bind(vassals, "expand", &m_expandAllCallback);
    Bind(vassals, "collapse", &m_collapseAllCallback);
    if (CButton* filter = vassals ? vassals->GetCheckbox("filter_courtiers") : nullptr) {
        filter->AddCallback(&m_filterCallback);
        // The box is brought in line with the stored filter, so that a rebuilt window shows the
        // setting the player had chosen.
        m_showCourtiers ? filter->SetCheckedSilently() : filter->ResetState();
    } else if (vassals) {
        Find(vassals, "filter_courtiers");
    }
    m_memberList = Window(vassals, "member_list");
    if (m_memberList && m_memberList->GetBackground())
        m_memberList->GetBackground()->AddCallback(&m_wheelCallback);
    m_scrollbar = vassals ? vassals->GetScrollbar("external_scroll_slider") : nullptr;
    if (!m_scrollbar && vassals) Find(vassals, "external_scroll_slider");
    if (m_scrollbar) m_scrollbar->AddListener(this);
    window->Hide();

    const auto* rowType =
        GetScreen().GetGui()
            ? dynamic_cast<const CWindowType*>(GetScreen().GetGui()->GetType(CDomainMemberEntry::WINDOW_TYPE))
            : nullptr;
    const int32_t rowHeight = rowType ? rowType->GetHeight() : 0;
    // Without the row's window type the height is 0; the test then skips the pool and also keeps
    // the division below from dividing by zero.
    if (m_memberList && rowHeight > 0) {
        int32_t width = 0;
        int32_t height = 0;
        m_memberList->GetWindowType().GetSize(width, height);
        // Only whole rows count: a list 500 high with rows of 64 holds 7. These rows stay in
        // place, and scrolling changes the members they show.
        m_pageSize = height / rowHeight;
        for (int32_t i = 0; i < m_pageSize; ++i) {
            auto row = std::make_unique<CDomainMemberEntry>(*this, GetScreen());
            row->AttachToNode(m_memberList->GetSceneNode());
            row->SetPosition(PackGuiPoint(0, i * rowHeight));
            // Rows stay hidden until ShowPage has given them a member.
            row->Hide();
            m_rows.push_back(std::move(row));
        }
    }
    if (m_scrollbar) m_scrollbar->SetValueThousandths(0, false);
    CFixedWindow* heir = Window(window, "heir_info");
    Bind(heir, "nominate_successor", &m_nominateCallback);
    Bind(heir, "portrait_heir", &m_portraitCallback);
    Bind(heir, "heir_frame", &m_portraitCallback);
}

// The open branches belong to the old head's tree, so a change of head closes them all and cancels
// a pending expand-all. The same head again returns early and keeps them.
void CDomainView::SetHead(CCharacter* head) {
    if (head == m_head) return;
    m_head = head;
    m_expanded.clear();
    m_expandAll = false;
    const CLandedTitle* title = GetTitle();
    SetText(GetWindow(), "headline", title && title->IsValid() ? title->GetName() : std::string());
    m_dirty = true;
}

// Null when the head is invalid, and possibly an invalid title otherwise, so callers test both
// before using it.
CLandedTitle* CDomainView::GetTitle() const {
    return IsValidCharacter(m_head) ? m_head->GetPrimaryOrEmployerTitle() : nullptr;
}

void CDomainView::Show() {
    m_firstShown = 0;
    m_dirty = true;
    // A head that is still valid is kept from the last time; Update replaces him if he may no
    // longer be shown.
    if (!IsValidCharacter(m_head)) SetHead(GetScreen().GetPlayerCharacter());
    CView::Show();
    GetScreen().GetInputHost().ShowHint("clan_view", GetWindow());
    RebuildDecisions();  // In front of the message log, which shares the left of the screen with the tab
                         // views.
    BringToFront();
}

void CDomainView::Hide() {
    // The nominee list would otherwise stay open without the view it reports to. It is only hidden
    // here; OnNominateClicked destroys it before making a new one.
    if (m_selection && m_selection->IsShown()) m_selection->Hide();
    CView::Hide();
}

// Checks the head first, because SetHead sets the dirty flag that the steps below act on.
// Decisions are rebuilt only when stale, and the portrait, succession and members only when dirty,
// while the income is refreshed on each call for a shown view.
void CDomainView::Update() {
    if (!IsShown()) return;
    CCharacter* player = GetScreen().GetPlayerCharacter();
    // 1. The head must be living and be the player or his clan's leader.
    CCharacter* leader = nullptr;
    if (IsValidCharacter(player)) {
        const CLandedTitle* clan = player->GetClan();
        if (clan && clan->IsValid() && IsValidCharacter(clan->GetHolder())) leader = clan->GetHolder();
    }
    if (!IsLivingCharacter(m_head) || (m_head != player && m_head != leader)) {
        // A head who no longer qualifies but is still a valid character of tier 5 gives way to the
        // clan's holder, if there is one. In the other cases the view falls back to the player.
        const bool great = IsValidCharacter(m_head) && m_head->GetHighestTier() == 5;
        SetHead(great && leader ? leader : player);
    }
    if (!IsValidCharacter(m_head)) return;
    // Coming of age changes the portrait without any other event marking the view dirty, so it is
    // watched here.
    if (IsUnderAge(m_head) != m_underAge) m_dirty = true;
    if (DecisionsChanged()) RebuildDecisions();
    if (m_dirty) {
        CFixedWindow* window = GetWindow();
        const bool underAge = IsUnderAge(m_head);
        // The portrait is forced to redraw only when the age group flipped, so m_underAge must
        // keep its old value until this call is done.
        Portrait(GetScreen(), window, "portrait", m_head, underAge != m_underAge);
        m_underAge = underAge;
        SetFrame(window, "leader_frame", FrameOfTier(m_head));
        RefreshSuccession();
        // Comes last in the block, as it clears the dirty flag.
        RebuildMembers();
    }
    RefreshIncome();
}

void CDomainView::RefreshSuccession() {
    CFixedWindow* heirInfo = Window(GetWindow(), "heir_info");
    CLandedTitle* title = GetTitle();
    CCharacter* player = GetScreen().GetPlayerCharacter();
    // Nominating needs the right to vote on the head's title. A player without it sees no button
    // at all.
    const bool votes = title && title->IsValid() && IsValidCharacter(player) && title->CanVote(player);
    SetEnabled(heirInfo, "nominate_successor", votes);
    SetShown(heirInfo, "nominate_successor", votes);
    const std::vector<CCharacter*> empty;
    const std::vector<CCharacter*>& line = title && title->IsValid() ? title->GetCandidates() : empty;
    // The first candidate is the heir and gets the portrait; the rest go into the box from index
    // 1. With candidates A, B and C, A is drawn large and the box lists B and C. With no candidate
    // the heir is the null character, whose portrait is hidden.
    CCharacter* heir = line.empty() ? GetNullCharacter() : line.front();
    Portrait(GetScreen(), heirInfo, "portrait_heir", heir, true);
    SetFrame(heirInfo, "heir_frame", FrameOfTier(heir));
    SetShown(heirInfo, "portrait_heir", IsLivingCharacter(heir));
    if (CListBoxElement* box = List(heirInfo, "succession_box")) {
        box->Clear();
        for (size_t i = 1; i < line.size(); ++i)
            box->AddItem(new CSuccessorEntry(*this, GetScreen(), line[i]), false);
        box->Relayout();
        if (GetWindow() && GetWindow()->IsShown()) box->Show();
    }
}

void CDomainView::RefreshIncome() {
    CCharacter* player = GetScreen().GetPlayerCharacter();
    if (!IsValidCharacter(player)) return;
    CFixedWindow* window = GetWindow();
    if (!window) return;
    const CFixedPoint twelve(12);
    // The panel shows a twelfth of the calculated sums, so a tax income of 30 appears as 2.50.
    const CFixedPoint income = player->CalcTaxIncome() / twelve;
    CFixedPoint upkeep;
    player->CalcUpkeep(upkeep, nullptr);
    upkeep = upkeep / twelve;
    SetText(window, "income", FixedToStringDecimals(income, 2));
    SetText(window, "expenses", FixedToStringDecimals(upkeep, 2));
    SetText(window, "total", FormatColouredSignedFixed(income - upkeep, 1, true));
    std::string provinces;
    int32_t count = 0;
    // The limit applies to the names written, not to the titles visited, since titles of another
    // tier are skipped before the count goes up. The same counter puts a comma before each name
    // but the first.
    for (auto* node = player->GetDemesne().GetTitles().GetHead(); node && count < 100;
         node = node->GetNext()) {
        const CLandedTitle* title = node->GetValue();
        if (!title || title->GetTier() != 2) continue;
        if (count++ > 0) provinces += ", ";
        provinces += title->GetName();
    }
    SetText(window, "provinces", provinces);
}

// Lists the tree depth first: each vassal, then his own branch if it is open, and the character's
// courtiers after all his vassals. If the head has vassals A and B, and A is open with a vassal C,
// the result without courtiers is A, C, B.
void CDomainView::AddMembers(CCharacter* character, std::vector<CCharacter*>& out) {
    for (CCharacter* vassal : character->GetDemesne().GetVassals()) {
        // A character listed as his own vassal must be skipped, or the recursion would not end.
        if (!IsValidCharacter(vassal) || vassal == character) continue;
        out.push_back(vassal);
        if (m_expandAll) {
            // Expanding everything records each vassal as open, so the tree stays open after the
            // one-time flag is cleared and each branch can then be closed singly.
            if (!IsExpanded(vassal)) m_expanded.push_back(vassal);
            AddMembers(vassal, out);
        } else if (IsExpanded(vassal)) {
            AddMembers(vassal, out);
        }
    }
    // Courtiers are listed but not descended into.
    if (m_showCourtiers)
        ForEachCourtier(character, [&out](CCharacter* courtier) { out.push_back(courtier); });
}

void CDomainView::RebuildMembers() {
    // AddMembers refills the list while it walks the tree, so entries for people no longer in it
    // are dropped.
    if (m_expandAll) m_expanded.clear();
    m_members.clear();
    if (IsValidCharacter(m_head)) AddMembers(m_head, m_members);
    if (m_scrollbar) {
        const int32_t count = static_cast<int32_t>(m_members.size());
        // One row is 1000 units of the scrollbar. With 30 members and 12 rows the range ends at
        // 18000, the start of the last full page. It is at least 1000, so the range is never empty
        // even when all members fit.
        const int32_t maximum = std::max(count - m_pageSize, 1) * 1000;
        m_scrollbar->SetRange(CScrollRange(CFixedPoint(), CFixedPoint::FromRaw(maximum), CFixedPoint(1)));
        // The bar keeps its place when the list changes, unless the list has become too short for
        // it.
        const int32_t value = std::clamp(static_cast<int32_t>(m_scrollbar->GetValue() * 1000.0f), 0, maximum);
        m_scrollbar->SetValueThousandths(value, false);
        // Keeps the last page full: with 30 members and 12 rows the first shown is at most 18, and
        // 0 when all fit.
        m_firstShown = std::min(m_firstShown, std::max(count - m_pageSize, 0));
    }
    ShowPage(m_firstShown, m_firstShown + m_pageSize);
    // The flag serves a single rebuild. If it stayed set, the next rebuild would open again
    // whatever the player had closed meanwhile.
    m_expandAll = false;
    m_dirty = false;
}

// Fills the row pool with the members from start up to, but not including, end, and hides the rows
// left over. With 25 members, start 18 and 12 rows, rows 0 to 6 show members 18 to 24 and the
// other five are hidden. An empty list hides them all.
void CDomainView::ShowPage(int32_t start, int32_t end) {
    const int32_t count = static_cast<int32_t>(m_members.size());
    start = std::clamp(start, 0, std::max(count - 1, 0));
    m_firstShown = start;
    end = std::min(end, count);
    for (int32_t i = 0; i < static_cast<int32_t>(m_rows.size()); ++i) {
        CDomainMemberEntry& row = *m_rows[static_cast<size_t>(i)];
        const int32_t j = start + i;
        if (j < end) {
            row.SetMember(m_members[static_cast<size_t>(j)], m_head);
            if (!row.IsShown()) row.Show();
        } else if (row.IsShown()) {
            row.Hide();
        }
    }
}

void CDomainView::OnValue(CScrollbar* /*bar*/, int32_t thousandths) {
    // The division drops the fraction, so a bar at 3700 shows the page that starts with member 3.
    ShowPage(thousandths / 1000, thousandths / 1000 + m_pageSize);
}

void CDomainView::OnWheel(CGuiElement* /*element*/, int32_t steps) { OnWheelTurn(steps); }

// One turn moves one row, and positive turns go towards the top: from 5000, two turns lead to
// 3000. The value is held within the bar's range, and the page is then shown directly from it.
void CDomainView::OnWheelTurn(int32_t turns) {
    if (!m_scrollbar || m_scrollbar->GetMaxValue() <= 0.0f) return;
    const int32_t maximum = static_cast<int32_t>(m_scrollbar->GetMaxValue() * 1000.0f);
    const int32_t value =
        std::clamp(static_cast<int32_t>(m_scrollbar->GetValue() * 1000.0f) - turns * 1000, 0, maximum);
    m_scrollbar->SetValueThousandths(value, false);
    ShowPage(value / 1000, value / 1000 + m_pageSize);
}

// Only sets flags; the tree is walked at the next Update of the shown view, through
// RebuildMembers.
void CDomainView::ExpandAll() {
    m_expandAll = true;
    m_dirty = true;
}

void CDomainView::CollapseAll() {
    m_expanded.clear();
    // Also cancels an ExpandAll that no Update has carried out yet.
    m_expandAll = false;
    m_dirty = true;
}

void CDomainView::SetShowCourtiers(bool show) {
    m_showCourtiers = show;
    m_dirty = true;
}

bool CDomainView::IsExpanded(const CCharacter* member) const {
    return std::find(m_expanded.begin(), m_expanded.end(), member) != m_expanded.end();
}

// The member list is not touched here, since this is called from a row that is showing a part of
// it; the rebuild waits for the next Update.
void CDomainView::ToggleExpanded(CCharacter* member) {
    auto found = std::find(m_expanded.begin(), m_expanded.end(), member);
    if (found == m_expanded.end()) {
        m_expanded.push_back(member);
    } else {
        m_expanded.erase(found);
    }
    m_dirty = true;
}

void CDomainView::OnExpandAll(CGuiElement* /*element*/) { ExpandAll(); }
void CDomainView::OnCollapseAll(CGuiElement* /*element*/) { CollapseAll(); }

// The state is read from the checkbox instead of flipping the stored flag, so the two cannot drift
// apart.
void CDomainView::OnFilterChanged() {
    CFixedWindow* vassals =
        GetWindow() ? dynamic_cast<CFixedWindow*>(GetWindow()->GetSubWindow("vassal_info")) : nullptr;
    CButton* filter = vassals ? vassals->GetCheckbox("filter_courtiers") : nullptr;
    if (filter) SetShowCourtiers(filter->IsChecked());
}

// Serves four elements and tells them apart by name: the head's portrait and frame, and the
// heir's. An unknown name or an invalid character does nothing.
void CDomainView::OnPortraitClicked(CGuiElement* element) {
    const std::string name = element ? element->GetName() : std::string();
    CCharacter* shown = nullptr;
    if (name == "portrait" || name == "leader_frame") {
        shown = m_head;
    } else if (name == "portrait_heir" || name == "heir_frame") {
        CLandedTitle* title = GetTitle();
        shown = title && title->IsValid() ? title->GetHeir() : nullptr;
    }
    if (!IsValidCharacter(shown)) return;
    GetScreen().ShowCharacter(shown);
    BringToFront();
}

void CDomainView::OnNominateClicked(CGuiElement* /*element*/) {
    if (m_selection) {
        // A list that is already open is left alone. A hidden one is thrown away, because it was
        // made for the title and nominee of that earlier moment.
        if (m_selection->IsShown()) return;
        m_selection.reset();
    }
    CLandedTitle* title = GetTitle();
    CCharacter* player = GetScreen().GetPlayerCharacter();
    if (!title || !title->IsValid() || !IsValidCharacter(player)) return;
    m_selection =
        std::make_unique<CNomineeSelectionView>(GetScreen(), this, title->GetNomineeOf(player), title);
    m_selection->Show();
}

// Receives the pick from the nominee list. The player and the title are fetched anew, as either
// may have changed while the list was open. The view itself changes nothing; the nomination is
// made by the posted command.
void CDomainView::OnCharacterSelected(CCharacter* character) {
    CCharacter* player = GetScreen().GetPlayerCharacter();
    CLandedTitle* title = GetTitle();
    if (!IsValidCharacter(player) || !title || !title->IsValid()) return;
    GetScreen().PostCommand(new CNominateSuccessorCommand(player, character, title));
}

void CDomainView::RebuildDecisions() {
    CCharacter* player = GetScreen().GetPlayerCharacter();
    // The player must be in the scopes before the list is filled, as the entries are built with
    // m_scope and DecisionsChanged later checks them against it.
    m_scope.SetCharacter(player);
    m_linkedScope.SetCharacter(player);
    FillDecisionList(GetScreen(), List(GetWindow(), "decision_listbox"), CDecisionDatabase::TABLE_DECISIONS,
                     m_scope, "decision_entry", m_decisions);
}

bool CDomainView::DecisionsChanged() const { return AreDecisionEntriesStale(m_decisions, m_scope); }

// Writes the candidate's own tooltip, the electors who nominated him and the interaction hint. The
// result says only whether an elector was found; the tooltip is filled in either case. A
// successor's entry uses the text only on true, while the heir's portrait shows it regardless.
bool CDomainView::DescribeNominations(const CCharacter* candidate, CTooltip& tooltip) const {
    candidate->GetTooltip(tooltip);
    const CLandedTitle* title = GetTitle();
    std::string line = "\n" + LocalizeKey("NOMINATED_BY");
    bool any = false;
    if (title && title->IsValid()) {
        for (const CNomination& nomination : title->GetNominations()) {
            if (nomination.m_nominee != candidate || !IsValidCharacter(nomination.m_voter)) continue;
            const CCharacter* elector = nomination.m_voter;
            if (any) line += ",";
            const std::string& name =
                elector->GetName().empty() ? elector->GetBirthName() : elector->GetName();
            line += " " + elector->GetDemesne().GetPrimaryTitle()->GetTitledName(elector) + " " + name;
            any = true;
        }
    }
    // The line already holds its heading, so it is added only when at least one elector follows
    // it.
    if (any) tooltip.GetText() += line;
    tooltip.GetText() += "\n" + LocalizeKey("RCLK_TO_INTERACT");
    return any;
}

CTooltip CDomainView::GetTooltip(const CGuiElement* element) const {
    CTooltip tooltip;
    if (!element) return tooltip;
    // The rows are asked first because their elements share names with those of the view: a row's
    // "portrait" would otherwise reach the name tests at the end and be described as the head's.
    for (const auto& row : m_rows) {
        if (row->GetTooltip(element, tooltip)) return tooltip;
    }
    CFixedWindow* heirInfo =
        GetWindow() ? dynamic_cast<CFixedWindow*>(GetWindow()->GetSubWindow("heir_info")) : nullptr;
    if (CListBoxElement* box = heirInfo ? heirInfo->GetListBox("succession_box") : nullptr) {
        for (CGuiEntry* item : box->GetItems()) {
            auto* successor = dynamic_cast<CSuccessorEntry*>(item);
            if (!successor || !successor->Contains(element)) continue;
            CCharacter* candidate = successor->GetCandidate();
            if (!candidate->IsValid()) return CTooltip();
            // A separate tooltip is used so that a candidate without nominations leaves the shared
            // one empty for the checks that follow.
            CTooltip described;
            if (DescribeNominations(candidate, described)) return described;
        }
    }
    for (CDecisionEntry* entry : m_decisions) {
        if (entry->GetTooltip(element, tooltip)) return tooltip;
    }
    const std::string name = element->GetName();
    CCharacter* player = GetScreen().GetPlayerCharacter();
    if (name == "income" && IsValidCharacter(player)) {
        std::string text;
        tooltip.GetTitle() = player->GetTaxTooltip(text);
        return tooltip;
    }
    if (name == "expenses" && IsValidCharacter(player)) {
        CFixedPoint upkeep;
        std::string lines;
        player->CalcUpkeep(upkeep, &lines);
        tooltip.GetTitle() = FixedToStringDecimals(upkeep, 2);
        tooltip.GetText() = lines;
        return tooltip;
    }
    if ((name == "portrait" || name == "leader_frame") && IsValidCharacter(m_head)) {
        m_head->GetTooltip(tooltip);
    } else if (name == "portrait_heir") {
        const CLandedTitle* title = GetTitle();
        CCharacter* heir = title && title->IsValid() ? title->GetHeir() : nullptr;
        if (IsValidCharacter(heir)) DescribeNominations(heir, tooltip);
    }
    return tooltip;
}
