// CReligionView and its entries: the factions with their leaders and followers, the join dialog, the
// religious decisions and the tooltips.
#include "source/ingame/religionview.h"

#include <algorithm>

#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/core/stringutils.h"
#include "brennagardlib/gui/clickableelement.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/listboxelement.h"
#include "brennagardlib/gui/windowbutton.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "source/characters/character.h"
#include "source/characters/charactercommands.h"
#include "source/characters/demesne.h"
#include "source/effects/decision.h"
#include "source/effects/decisiondatabase.h"
#include "source/ingame/decisionentry.h"
#include "source/ingame/gameidler.h"
#include "source/ingame/gameinputhost.h"
#include "source/ingame/viewelements.h"
#include "source/map/modifiertype.h"
#include "source/map/namedmodifier.h"
#include "source/map/religion.h"
#include "source/map/staticmodifiermanager.h"
#include "source/titles/landedtitle.h"
#include "source/titles/titledatabase.h"
#include "source/titles/titlerelations.h"

using namespace viewelements;

namespace {

const char* const OWNER_TAG = "religion_view";
// One past the valid indexes 0 to 2, so IsFaction rejects it. ClanFaction returns it for a clan
// without a faction, and the change dialog takes it as the request to leave.
constexpr int32_t NO_FACTION_INDEX = 3;
// The display order of the factions.
const int32_t FACTION_ORDER[3] = {1, 0, 2};
// This table and the two below are indexed by the faction number (0 buddhist, 1 shinto, 2
// christian), not by the place in FACTION_ORDER, so their rows must stay in the same order as each
// other.
const char* const MEMBER_BONUS[3] = {"buddhist_bonus", "shinto_bonus", "christian_bonus"};
const char* const LEADER_BONUS[3] = {"buddhist_leader", "shinto_leader", "christian_leader"};
const int32_t RELATION_TYPE[3] = {MODIFIER_BUDDHIST_RELATION, MODIFIER_SHINTO_RELATION,
                                  MODIFIER_CHRISTIAN_RELATION};

bool IsFaction(int32_t faction) { return faction >= 0 && faction < 3; }

std::string WholePart(CFixedPoint value) { return FixedToStringDecimals(value, 0); }

// Returns a reference, so the empty result has to be an object that outlives the call; hence the
// static vector. A missing database or a faction outside 0 to 2 gives that empty list. Callers
// that want another order must sort a copy.
const std::vector<CLandedTitle*>& Members(int32_t faction) {
    static const std::vector<CLandedTitle*> none;
    const CTitleDatabase* titles = GetTitleDatabase();
    return titles && IsFaction(faction) ? titles->GetFactionMembers(faction) : none;
}

// The faction of the character's clan (3 when none).
int32_t ClanFaction(const CCharacter* character) {
    // An invalid character, a missing or invalid clan title and a missing relation table all count
    // as having no faction, so callers can compare the result with a faction number without
    // further tests.
    if (!IsValidCharacter(character)) return NO_FACTION_INDEX;
    const CLandedTitle* clan = character->GetClan();
    const CTitleRelations* relations = clan && clan->IsValid() ? clan->GetRelationTable() : nullptr;
    return relations ? relations->GetFaction() : NO_FACTION_INDEX;
}

std::string ReligionName(int32_t faction) { return LocalizeKey(GetReligionName(faction)); }

std::string ModifierTooltip(const char* name) {
    const CStaticModifierManager* manager = CStaticModifierManager::GetInstance();
    const CNamedModifier* modifier = manager ? manager->GetModifier(name) : nullptr;
    // A missing manager or modifier gives an empty text instead of a failure, which leaves the
    // tooltip with its title alone.
    return modifier ? modifier->GetTooltip(2) : std::string();
}

}  // namespace

std::string FactionNameForm(int32_t faction, const char* suffix) {
    // The grammatical forms are keys of their own: the localised name with the suffix glued on named
    // no entry, and the texts showed the key itself.
    return LocalizeKey(std::string(GetReligionName(faction)) + suffix);
}

void AppendFactionRelationTooltip(const CCharacter* character, int32_t faction, CTooltip& tooltip) {
    // Leaves the tooltip untouched for an invalid character or faction, so callers may pass a
    // holder or player without testing it first.
    if (!IsValidCharacter(character) || !IsFaction(faction)) return;
    CInternationalizedText text("FACTION_RELATION");
    text.AddString("FACTION", FactionNameForm(faction, "_DET"));
    text.AddString("RELATION", FormatColouredFixed(character->GetReligionRelation(faction), 2, true));
    text.AddString("NAME", character->GetFullName());
    // Title and body are appended to, not replaced, so whatever the caller has already put into
    // the tooltip stays in front.
    tooltip.GetTitle() += text.GetString(GetLocalizationContext());
    tooltip.GetText() += character->GetModifierTotal().GetValueBreakdown(RELATION_TYPE[faction],
                                                                         CFixedPoint::FromRaw(1000), 2, -1);
}

// ---- CFactionMemberEntry ----

CFactionMemberEntry::CFactionMemberEntry(CGameIdler& screen, CLandedTitle* member, int32_t faction)
    : CGuiEntry(screen.GetGui(), WINDOW_TYPE),
      m_screen(screen),
      m_member(member),
      m_faction(faction),
      m_shieldCallback(ClickHandler(this, &CFactionMemberEntry::OnShieldClicked)) {
    // The shield is given the address of a member of this entry, so the destructor has to unbind
    // it before that member goes.
    if (CClickableElement* shield = Clickable(GetWindow(), "shield")) shield->AddCallback(&m_shieldCallback);
    // The holder's arms on the masked shield; without them the shield stays its plain sprite.
    const CCharacter* holder = member ? member->GetHolder() : nullptr;
    if (IsValidCharacter(holder)) ShowCoatOfArms(Find(GetWindow(), "shield"), holder->GetDynasty());
    // The result is not needed here: a holder without a positive relation just leaves the text as
    // the window type made it.
    UpdateRelation();
}

// Takes the callback off the shield while the member it points to still exists; a click handled
// later would otherwise reach a destroyed entry.
CFactionMemberEntry::~CFactionMemberEntry() { Unbind(GetWindow(), "shield", &m_shieldCallback); }

// CFactionEntry::Refresh reads a false result as a sign that the follower list is out of date and
// builds it anew.
bool CFactionMemberEntry::UpdateRelation() {
    const CCharacter* holder = m_member ? m_member->GetHolder() : nullptr;
    if (!IsValidCharacter(holder)) return false;
    const CFixedPoint relation = holder->GetReligionRelation(m_faction);
    // A default CFixedPoint is zero, so a relation of exactly 0 also returns false and leaves the
    // old number standing.
    if (relation <= CFixedPoint()) return false;
    SetText(GetWindow(), "relation", WholePart(relation));
    return true;
}

void CFactionMemberEntry::OnShieldClicked(CGuiElement* /*element*/) {
    // The holder is looked up at the click, not remembered from construction, so a title that has
    // changed hands leads to its present holder.
    CCharacter* holder = m_member ? m_member->GetHolder() : nullptr;
    if (IsValidCharacter(holder)) m_screen.ShowDiplomacy(CNamedObjectRef(holder));
}

// ---- CFactionEntry ----

CFactionEntry::CFactionEntry(CGameIdler& screen, int32_t faction)
    : CGuiEntry(screen.GetGui(), WINDOW_TYPE),
      m_screen(screen),
      m_faction(faction),
      m_joinCallback(ClickHandler(this, &CFactionEntry::OnJoinClicked)),
      m_leaderCallback(ClickHandler(this, &CFactionEntry::OnLeaderClicked)) {
    CFixedWindow* window = GetWindow();
    // Both callbacks are members of this entry and are registered by address; every one added here
    // needs its Unbind in the destructor.
    if (CWindowButton* join = Button(window, "join_button")) join->AddCallback(&m_joinCallback);
    if (CClickableElement* leader = Clickable(window, "leader_shield"))
        leader->AddCallback(&m_leaderCallback);
    SetText(window, "faction_name", ReligionName(faction));
}

CFactionEntry::~CFactionEntry() {
    Unbind(GetWindow(), "join_button", &m_joinCallback);
    Unbind(GetWindow(), "leader_shield", &m_leaderCallback);
}

std::vector<CFactionMemberEntry*> CFactionEntry::GetFollowers() const {
    std::vector<CFactionMemberEntry*> out;
    const CFixedWindow* window = GetWindow();
    // The child is looked for by name before it is asked for as a list box, so a window without
    // "followers" gives an empty result.
    const CListBoxElement* list =
        window && window->FindChild("followers") ? window->GetListBox("followers") : nullptr;
    if (!list) return out;
    // The cast is unchecked. It holds because RebuildFollowers fills this list with
    // CFactionMemberEntry objects alone; adding another kind of entry there would break it.
    for (CGuiEntry* item : list->GetItems()) out.push_back(static_cast<CFactionMemberEntry*>(item));
    return out;
}

// Walks the members in the order of the title database, not in the sorted order on screen. A title
// that is returned has a valid holder, which is why callers use GetHolder() on it without another
// test.
CLandedTitle* CFactionEntry::FindLeader() const {
    for (CLandedTitle* member : Members(m_faction)) {
        const CCharacter* holder = member->GetHolder();
        if (IsValidCharacter(holder) && holder->GetReligiousFaction() == m_faction) return member;
    }
    return nullptr;
}

void CFactionEntry::RebuildFollowers() {
    // A copy, because the list from Members belongs to the title database and its order must not
    // change.
    std::vector<CLandedTitle*> members = Members(m_faction);
    const int32_t faction = m_faction;
    std::sort(members.begin(), members.end(), [faction](const CLandedTitle* a, const CLandedTitle* b) {
        // Highest relation first: holders with 12, 40 and 7 are listed as 40, 12, 7.
        return a->GetHolder()->GetReligionRelation(faction) > b->GetHolder()->GetReligionRelation(faction);
    });
    CListBoxElement* list = List(GetWindow(), "followers");
    if (!list) return;
    // The list is hidden while its entries are replaced and laid out once at the end, after the
    // last one is in.
    list->Hide();
    // The list owns its entries, so pointers taken from GetFollowers before this call must not be
    // used after it.
    list->Clear();
    for (CLandedTitle* member : members)
        list->AddItem(new CFactionMemberEntry(m_screen, member, m_faction), false);
    list->Relayout();
    list->SetViewName(OWNER_TAG);
    list->Show();
}

// Brings the whole entry up to date: first the followers, then the leader, then the player's
// button and relation. CReligionView::Update calls it for each faction, so the follower list is
// only remade when a check asks for it.
void CFactionEntry::Refresh() {
    CFixedWindow* window = GetWindow();
    if (!window) return;
    const std::vector<CFactionMemberEntry*> followers = GetFollowers();
    // A different number of members means that a clan has joined or left since the list was
    // filled. After construction the list holds no entries of this class, so the first member
    // found also triggers a rebuild.
    bool rebuild = followers.size() != Members(m_faction).size();
    for (CFactionMemberEntry* follower : followers) {
        // The loop goes on after a failure, because UpdateRelation also writes the new number into
        // each remaining row.
        if (!follower->UpdateRelation()) rebuild = true;
    }
    // From here on the pointers in `followers` may be stale, since a rebuild replaces the entries.
    if (rebuild) RebuildFollowers();
    const CLandedTitle* leader = FindLeader();
    if (leader) ShowCoatOfArms(Find(window, "leader_shield"), leader->GetHolder()->GetDynasty());
    // Shield and number are hidden together when no member's holder leads the faction, so the arms
    // of an earlier leader do not stay on screen.
    SetShown(window, "leader_shield", leader != nullptr);
    SetShown(window, "leader_relation", leader != nullptr);
    if (leader)
        SetText(window, "leader_relation", WholePart(leader->GetHolder()->GetReligionRelation(m_faction)));
    const CCharacter* player = m_screen.GetPlayerCharacter();
    // ClanFaction gives 3 for a player without a clan or faction. That never equals the 0 to 2 of
    // an entry, so such a player sees "JOIN".
    const bool member = ClanFaction(player) == m_faction;
    SetText(window, "join_button", LocalizeKey(member ? "LEAVE" : "JOIN"));
    // The button needs a valid player who leads his clan and has a relation above zero; exactly 0
    // is not enough. GetTooltip explains a refusal from the same facts, so a change here has to be
    // made there too.
    const bool may = IsValidCharacter(player) && player->IsClanLeader() &&
                     player->GetReligionRelation(m_faction) > CFixedPoint();
    SetEnabled(window, "join_button", may);
    SetText(window, "player_relation",
            WholePart(IsValidCharacter(player) ? player->GetReligionRelation(m_faction) : CFixedPoint()));
}

void CFactionEntry::OnJoinClicked(CGuiElement* /*element*/) {
    // The button works as a toggle. With the player's clan in faction 1, a click on entry 1 asks
    // to leave (3), while a click on entry 0 asks to join 0. Nothing changes yet: the command is
    // posted only when the dialog is agreed to.
    const int32_t faction =
        ClanFaction(m_screen.GetPlayerCharacter()) == m_faction ? NO_FACTION_INDEX : m_faction;
    m_screen.AddPopup(new CReligionChangeDialog(m_screen, faction));
}

void CFactionEntry::OnLeaderClicked(CGuiElement* /*element*/) {
    for (CLandedTitle* member : Members(m_faction)) {
        CCharacter* holder = member->GetHolder();
        if (IsValidCharacter(holder) && holder->GetReligiousFaction() == m_faction)
            m_screen.ShowDiplomacy(CNamedObjectRef(holder));
    }
}

// True means that the element lies inside this entry, even if no text was found for it.
// CReligionView::GetTooltip stops its search on true, so only an element of another part of the
// view may return false.
bool CFactionEntry::GetTooltip(const CGuiElement* element, CTooltip& tooltip) const {
    if (!element || !Contains(element)) return false;
    const std::string name = element->GetName();
    const CCharacter* player = m_screen.GetPlayerCharacter();
    if (name == "player_relation") {
        AppendFactionRelationTooltip(player, m_faction, tooltip);
    } else if (name == "leader_relation" || name == "leader_shield") {
        // Without a leader the tooltip stays empty, but the element still counts as handled.
        if (const CLandedTitle* leader = FindLeader())
            AppendFactionRelationTooltip(leader->GetHolder(), m_faction, tooltip);
    } else if (name == "leader_bonus_icon" || name == "leader_label") {
        tooltip.GetTitle() = LocalizeKey("FACTION_LEADER_BONUS");
        // The bonus tables are indexed without a range check, so an entry must be made with a
        // faction from 0 to 2, as BindWindow does from FACTION_ORDER.
        tooltip.GetText() = ModifierTooltip(LEADER_BONUS[m_faction]);
    } else if (name == "member_bonus_icon" || name == "followers_label") {
        tooltip.GetTitle() = LocalizeKey("FACTION_MEMBER_BONUS");
        tooltip.GetText() = ModifierTooltip(MEMBER_BONUS[m_faction]);
    } else if (name == "join_button") {
        // The first case that applies decides the text. A player who does not lead his clan is
        // told so even when his relation would be too low as well.
        if (!IsValidCharacter(player) || !player->IsClanLeader()) {
            tooltip.GetTitle() = LocalizeKey("ONLY_CLAN_LEADERS_JOINS");
        } else if (ClanFaction(player) == m_faction) {
            tooltip.GetTitle() =
                LocalizeKeyWithArgs("LEAVE_FACTION", "FACTION", ReligionName(m_faction), "", "");
        } else if (player->GetReligionRelation(m_faction) <= CFixedPoint()) {
            tooltip.GetTitle() = LocalizeKeyWithArgs("CANNOT_JOIN_FACTION", "FACTION",
                                                     FactionNameForm(m_faction, "_DET"), "", "");
        } else {
            tooltip.GetTitle() =
                LocalizeKeyWithArgs("JOIN_FACTION", "FACTION", ReligionName(m_faction), "", "");
        }
    } else {
        // Elements inside a follower row are found by containment, because every row is made from
        // the same window type and its element names repeat from row to row.
        for (const CFactionMemberEntry* follower : GetFollowers()) {
            if (follower->Contains(element)) {
                AppendFactionRelationTooltip(follower->GetMember()->GetHolder(), m_faction, tooltip);
                break;
            }
        }
    }
    return true;
}

// ---- CReligionChangeDialog ----

CReligionChangeDialog::CReligionChangeDialog(CGameIdler& screen, int32_t faction)
    : CDialog(screen, "DefaultConfirm"), m_faction(faction) {
    SetTitle(LocalizeKey("CONFIRM_RELIGION_CHANGE"));
    // The value 3 stands for leaving and has no religion name to insert, so it needs a text of its
    // own.
    m_text = faction == NO_FACTION_INDEX ? LocalizeKey("RELIGION_LEAVE_DESC")
                                         : LocalizeKeyWithArgs("RELIGION_CHANGE_DESC", "FACTION",
                                                               FactionNameForm(faction, "_GEN"), "", "");
    const CCharacter* player = screen.GetPlayerCharacter();
    const CLandedTitle* clan = IsValidCharacter(player) ? player->GetClan() : nullptr;
    const int32_t current = ClanFaction(player);
    // The warning names the faction the clan is in now, not the one asked for: a clan in faction 1
    // that wants to join 0 is warned about faction 1. It is added only for a valid clan title of
    // tier 5 that already has a faction.
    if (clan && clan->IsValid() && clan->GetTier() == 5 && current != NO_FACTION_INDEX)
        m_text += "\n" + LocalizeKeyWithArgs("UPSET_RELIGION", "FACTION", ReligionName(current), "", "");
    // The text is kept in m_text as well, so GetText returns the description together with any
    // warning.
    SetDescription(m_text);
}

void CReligionChangeDialog::OnAgree() {
    // The player is fetched at the moment of agreeing. The dialog only posts the command and
    // finishes; the entries show the outcome when a later Refresh reads the faction again.
    GetIdler().PostCommand(new CSideWithFactionCommand(GetIdler().GetPlayerCharacter(), m_faction));
    SetDone();
}

// ---- CReligionView ----

CReligionView::CReligionView(CGameIdler& screen) : CView(WINDOW_TYPE, screen, OWNER_TAG) { BindWindow(); }

CReligionView::~CReligionView() = default;

// Called by the constructor and again after each CView::Rebuild, since the faction entries live in
// the window's list and have to be put into it each time.
void CReligionView::BindWindow() {
    CFixedWindow* window = GetWindow();
    if (!window) return;
    if (CListBoxElement* list = List(window, "factions_listbox")) {
        // Emptying the list first keeps a repeated call from showing each faction twice.
        list->Clear();
        for (int32_t faction : FACTION_ORDER) list->AddItem(new CFactionEntry(GetScreen(), faction), false);
        list->Relayout();
    }
    // The window is left hidden whatever its state was before; Show makes it visible again.
    window->Hide();
    SetOwnerTag(OWNER_TAG);
}

bool CReligionView::Rebuild() {
    // The decision entries belong to a list box inside the window, so the pointers are dropped
    // before the base class rebuilds it. They come back with the next RebuildDecisions, from Show
    // or from Update.
    m_decisions.clear();
    CView::Rebuild();
    BindWindow();
    return true;
}

std::vector<CFactionEntry*> CReligionView::GetFactionEntries() const {
    std::vector<CFactionEntry*> out;
    const CFixedWindow* window = GetWindow();
    const CListBoxElement* list =
        window && window->FindChild("factions_listbox") ? window->GetListBox("factions_listbox") : nullptr;
    if (!list) return out;
    // The unchecked cast relies on BindWindow putting nothing but CFactionEntry objects into this
    // list.
    for (CGuiEntry* item : list->GetItems()) out.push_back(static_cast<CFactionEntry*>(item));
    return out;
}

void CReligionView::Show() {
    CView::Show();
    // The decisions are made anew at every opening and before the window is brought up, so it does
    // not appear with entries from an earlier visit.
    RebuildDecisions();
    if (CFixedWindow* window = GetWindow()) {
        window->Show();
        window->BringToFront();
        GetScreen().GetInputHost().ShowHint("religion_view", window);
    }
}

void CReligionView::Hide() { CView::Hide(); }

void CReligionView::RebuildDecisions() {
    CCharacter* player = GetScreen().GetPlayerCharacter();
    // The scope has to hold the current player before the list is filled, because the decisions
    // are filled from it. DecisionsChanged later tests the entries against the same scope.
    m_scope.SetCharacter(player);
    m_linkedScope.SetCharacter(player);
    CListBoxElement* list = List(GetWindow(), "decision_listbox");
    FillDecisionList(GetScreen(), list, CDecisionDatabase::TABLE_RELIGION, m_scope, "rel_decision_entry",
                     m_decisions);
    if (list) list->SetViewName(OWNER_TAG);
}

bool CReligionView::DecisionsChanged() const { return AreDecisionEntriesStale(m_decisions, m_scope); }

void CReligionView::Update() {
    for (CFactionEntry* entry : GetFactionEntries()) entry->Refresh();
    // Decision entries are replaced only when they are stale; otherwise the pointers in
    // m_decisions and the rows on screen stay as they are.
    if (DecisionsChanged()) RebuildDecisions();
}

// Asks the factions first and then the decisions, and stops at the first entry that claims the
// element. An element that nobody claims, or a null one, gives an empty tooltip.
CTooltip CReligionView::GetTooltip(const CGuiElement* element) const {
    CTooltip tooltip;
    if (!element) return tooltip;
    for (const CFactionEntry* entry : GetFactionEntries()) {
        if (entry->GetTooltip(element, tooltip)) return tooltip;
    }
    for (CDecisionEntry* entry : m_decisions) {
        if (entry->GetTooltip(element, tooltip)) return tooltip;
    }
    return tooltip;
}
