// CCourtView and its rows: the ruler's frames, the offices and their holders, the job actions armed on
// the map, the colourers of the armed action and the building question.
#include "source/ingame/courtview.h"

#include <cstdio>

#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/listboxelement.h"
#include "brennagardlib/gui/windowbutton.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "source/characters/attributes.h"
#include "source/characters/character.h"
#include "source/characters/characteraction.h"
#include "source/characters/charactercommands.h"
#include "source/characters/demesne.h"
#include "source/ingame/characterselectionviews.h"
#include "source/ingame/gameidler.h"
#include "source/ingame/gameinputhost.h"
#include "source/ingame/maininterface.h"
#include "source/ingame/viewelements.h"
#include "source/interactions/appointtoofficeinteraction.h"
#include "source/map/building.h"
#include "source/map/buildingdatabase.h"
#include "source/map/construction.h"
#include "source/map/province.h"
#include "source/map/settlement.h"
#include "source/titles/jobtitle.h"
#include "source/titles/landedtitle.h"
#include "source/titles/titledatabase.h"
#include "source/world/worldlists.h"

using namespace viewelements;

namespace {

// Stores the bytes in blue, green, red order, so the calls below read b, g, r: (25, 180, 180) is a
// yellow, (25, 25, 120) a dark red and (120, 25, 25) a dark blue.
void Colour(uint8_t* bgr, uint8_t b, uint8_t g, uint8_t r) {
    bgr[0] = b;
    bgr[1] = g;
    bgr[2] = r;
}

// Fills in the click handler alone and leaves the other handlers as they are by default. The
// callback holds the bare owner pointer, so the owner has to outlive it; here it is a member of
// its owner.
template <class Owner>
CMemberCallback<Owner> ClickCallback(Owner* owner, void (Owner::*handler)(CGuiElement*)) {
    typename CMemberCallback<Owner>::Handlers handlers;
    handlers.onClick = handler;
    return CMemberCallback<Owner>(owner, handlers);
}

// A name that yields no button is passed over, so a window layout may leave elements out. The
// callback stays with its owner, which is why the rows pair each Bind with an Unbind.
void Bind(CFixedWindow* window, const char* name, CGuiCallback* callback) {
    if (CWindowButton* button = Button(window, name)) button->AddCallback(callback);
}

// Runs from destructors, so a missing window or child is accepted. The child is looked up first
// and the button asked for only when the name exists.
void Unbind(CFixedWindow* window, const char* name, CGuiCallback* callback) {
    if (!window || !window->FindChild(name)) return;
    if (CWindowButton* button = window->GetButton(name)) button->RemoveCallback(callback);
}

// Frames count from 1: tier 0 and an invalid character both give frame 1, tier 3 gives frame 4.
int32_t FrameOfTier(const CCharacter* character) {
    return (IsValidCharacter(character) ? character->GetHighestTier() : 0) + 1;
}

// An invalid character counts as not under age, and so does one exactly at the adult age.
bool IsUnderAge(const CCharacter* character) {
    return IsValidCharacter(character) && character->GetAge() < CCharacter::GetAdultAge();
}

// Failure is reported as the null character and not as a null pointer, so callers may ask
// IsValid() of the result directly. A zero id, an id nobody answers to, an object of another class
// and an invalid character all end up there.
CCharacter* CharacterById(const CId& id) {
    if (id.GetId() == 0) return GetNullCharacter();
    auto* character = dynamic_cast<CCharacter*>(FindById(id));
    return IsValidCharacter(character) ? character : GetNullCharacter();
}

bool HasOffice(const CCharacter* character) {
    return IsValidCharacter(character) && character->GetJobTitle() && character->GetJobTitle()->IsValid();
}

// The character himself must not be null, as he is dereferenced at once. Without a valid employer
// he stands for himself, so the result can be used without a further test.
const CCharacter* Employer(const CCharacter* character) {
    const CCharacter* employer = character->GetEmployer();
    return IsValidCharacter(employer) ? employer : character;
}

void Portrait(CGameIdler& screen, CFixedWindow* window, const char* name, const CCharacter* character,
              bool force) {
    if (CGuiElement* element = Find(window, name))
        UpdatePortrait(screen.GetGraphics(), element, character, force);
}

// Kinds 0, 1 and 2 are named; any other kind gives an empty string instead of reading past the
// table.
std::string AttributeName(int32_t kind) {
    static const char* const KEYS[] = {"diplomacy", "martial", "intrigue"};
    return kind >= 0 && kind < 3 ? LocalizeKey(KEYS[kind]) : std::string();
}

// The building a province improvement of the kind would start there (null: no castle or city kind).
CBuilding* NextBuilding(int32_t kind, const CProvince& province) {
    if (kind != 0 && kind != 1) return nullptr;
    CBuilding* building = GetNextAvailableBuilding(kind, province.GetCastle());
    // An invalid building is turned into null here, so callers need to test for null only.
    return building && building->IsValid() ? building : nullptr;
}

// The cast at the end is unchecked; it relies on the IsSettlementConstruction() test before it,
// which has to stay in front.
const CSettlementConstruction* ActiveWork(const CProvince& province) {
    const CConstruction* work = province.GetCastle().GetConstruction();
    if (!work || !work->IsActive() || !work->IsSettlementConstruction()) return nullptr;
    return static_cast<const CSettlementConstruction*>(work);
}

}  // namespace

// An invalid character or a kind outside 0..COUNT-1 has skill 0. The action tooltip leans on this:
// for a vacant office it scales the per-skill modifier by 0.
int32_t CourtSkillOf(const CCharacter* character, int32_t kind) {
    if (!IsValidCharacter(character) || kind < 0 || kind >= CAttributes::COUNT) return 0;
    return GetCharacterSkill(*character, kind);
}

// ---- Colourers ----

void CActionTargetColourer::Set(const CCharacter* councillor, const CCharacterAction* action) {
    m_councillor = councillor;
    m_action = action;
    // The two keys are compared once per Set, so ColorProvince tests flags and not strings for
    // each province. A null action leaves both flags false.
    m_improveRelations = action && action->GetKey() == "action_improve_relations";
    m_sowDissent = action && action->GetKey() == "action_sow_dissent";
}

// Grey marks a province the action cannot take. Valid ones get one plain green, except for the two
// relation actions, whose green brightens with the rank of the person concerned.
void CActionTargetColourer::ColorProvince(const CProvince& province, uint8_t* bgr) {
    if (!m_action || !IsValidCharacter(m_councillor) || !m_action->IsValidLocation(&province, m_councillor)) {
        Colour(bgr, 200, 200, 200);
        return;
    }
    if (!m_improveRelations && !m_sowDissent) {
        Colour(bgr, 25, 220, 25);
        return;
    }
    const CCharacter* subject = province.GetOwner();
    // Sowing dissent is measured by the owner's liege and improving relations by the owner
    // himself. For an owner of tier 2 under a liege of tier 4 the first gives green 200, the
    // second green 100.
    if (m_sowDissent && IsValidCharacter(subject)) subject = subject->GetLiege();
    // An absent or invalid subject is treated as tier 1, which has no case of its own and so falls
    // through to the default grey.
    switch (IsValidCharacter(subject) ? subject->GetHighestTier() : 1) {
        // Tier 0 shares the darkest green with tier 2; from there each tier adds 50, except the
        // last, which adds 55 to reach 255.
        case 0:
        case 2:
            Colour(bgr, 25, 100, 25);
            break;
        case 3:
            Colour(bgr, 25, 150, 25);
            break;
        case 4:
            Colour(bgr, 25, 200, 25);
            break;
        case 5:
            Colour(bgr, 25, 255, 25);
            break;
        default:
            Colour(bgr, 200, 200, 200);
            break;
    }
}

// The first test that matches decides, so the order matters: not the owner's land, then a trade
// post that cannot be extended, then construction in the province, then work in the castle, and
// last the plain green of a free province.
void CSettlementColourer::ColorProvince(const CProvince& province, uint8_t* bgr) {
    if (!IsValidCharacter(m_owner) || province.GetOwner() != m_owner) {
        Colour(bgr, 200, 200, 200);
    } else if (!province.GetCastle().CanExtendTradePost()) {
        Colour(bgr, 25, 180, 180);
    } else if (province.IsConstructing()) {
        Colour(bgr, 25, 25, 120);
    } else if (const CSettlementConstruction* work = ActiveWork(province)) {
        // Work on a trade post gets the brightest green; other settlement work gets a yellower
        // one.
        work->IsTradePost() ? Colour(bgr, 50, 255, 50) : Colour(bgr, 25, 220, 120);
    } else {
        Colour(bgr, 25, 220, 25);
    }
}

// Follows the same order as the settlement colourer, with one more test at the end for money.
// Since that comes last, a province with work under way shows the work's colour even when the next
// building could not be paid for.
void CBuildingColourer::ColorProvince(const CProvince& province, uint8_t* bgr) {
    if (!IsValidCharacter(m_owner) || province.GetOwner() != m_owner) {
        Colour(bgr, 200, 200, 200);
        return;
    }
    const CBuilding* next = NextBuilding(m_kind, province);
    if (!next) {
        Colour(bgr, 25, 180, 180);
    } else if (province.IsConstructing()) {
        Colour(bgr, 25, 25, 120);
    } else if (const CSettlementConstruction* work = ActiveWork(province)) {
        // Compares the building under way with the one that would be started next: the same one is
        // bright green, a different one yellowish.
        work->GetBuilding() == next ? Colour(bgr, 50, 255, 50) : Colour(bgr, 25, 220, 120);
    } else if (next->GetBuildCost() > CFixedPoint() &&
               Employer(m_owner)->GetWealth() < next->GetBuildCost()) {
        // The wealth is that of the owner's employer, or the owner's own if he has none. The
        // comparison is strict: at a cost of 100, a wealth of 100 still passes and 99 does not. A
        // cost of zero or less skips the test.
        Colour(bgr, 120, 25, 25);
    } else {
        Colour(bgr, 25, 220, 25);
    }
}

// ---- CJobActionEntry ----

CJobActionEntry::CJobActionEntry(CCourtView& view, CCouncillorEntry& councillor, CGameIdler& screen,
                                 const CCharacterAction* action)
    : CGuiEntry(screen.GetGui(), WINDOW_TYPE),
      m_view(view),
      m_councillor(councillor),
      m_screen(screen),
      m_action(action),
      m_callback(ClickCallback(this, &CJobActionEntry::OnClicked)) {
    // The action is dereferenced here, so a row must be made with a real one.
    SetText(GetWindow(), "action", action->GetDisplayName());
    Bind(GetWindow(), "action_button", &m_callback);
}

// The callback is a member of this row and dies with it, so the button has to let go of it first.
CJobActionEntry::~CJobActionEntry() { Unbind(GetWindow(), "action_button", &m_callback); }

// The row has two faces. For the action the holder is performing it offers the return; for any
// other it offers the action, and can be pressed only while a valid holder is idle.
void CJobActionEntry::Refresh() {
    const CCharacter* holder = m_councillor.ResolveHolder();
    const CCharacterAction* current = IsValidCharacter(holder) ? holder->GetJobAction() : nullptr;
    const bool busy = current && current->IsValid();
    if (busy && current == m_action) {
        SetText(GetWindow(), "action", LocalizeKey("RETURN_FROM_ACTION"));
        // A raw date of 0 means no return is set. Once one is, the button is disabled, so the
        // return cannot be ordered twice from here.
        SetEnabled(GetWindow(), "action_button", holder->GetReturnDate().GetRaw() == 0);
    } else {
        SetText(GetWindow(), "action", m_action->GetDisplayName());
        SetEnabled(GetWindow(), "action_button", IsValidCharacter(holder) && !busy);
    }
}

// Arming comes first because OnProvinceClicked reads the armed councillor and action. For the
// action already being performed no province needs choosing: province 0 is passed at once, which
// posts the order with that id and disarms again.
void CJobActionEntry::OnClicked(CGuiElement* /*element*/) {
    CCharacter* holder = m_councillor.ResolveHolder();
    if (!IsValidCharacter(holder)) return;
    m_view.ArmAction(holder, m_action);
    if (holder->GetJobAction() == m_action) m_view.OnProvinceClicked(0);
}

// The text is put together in order: description, effects, the prompt to pick a province while
// this action is armed, then what the holder is busy with.
CTooltip CJobActionEntry::GetTooltip() const {
    CTooltip tooltip;
    if (!m_action || !m_action->IsValid()) return tooltip;
    const CCharacter* holder = m_councillor.ResolveHolder();
    const CCharacterAction* current = IsValidCharacter(holder) ? holder->GetJobAction() : nullptr;
    const bool busy = current && current->IsValid();
    if (busy && current == m_action) {
        const CProvince* where = holder->GetLocation();
        tooltip.GetTitle() = LocalizeKeyWithArgs("ACTION_IN_PROV", "ACTION", m_action->GetDisplayName(),
                                                 "WHERE", where ? where->GetName() : std::string());
    } else {
        tooltip.GetTitle() = m_action->GetDisplayName();
    }
    std::string& text = tooltip.GetText();
    text = LocalizeKey(m_action->GetKey() + "_desc") + "\n";
    const std::string simple = m_action->GetSimple().GetTooltip(2);
    // Scaling changes the modifier, so it is done on a local copy and the action's own stays as it
    // was. With a skill of 12 each value is multiplied by 12.
    CModifier multiplied = m_action->GetMultiplied();
    multiplied.Scale(CFixedPoint(CourtSkillOf(holder, m_action->GetAttribute())));
    const std::string scaled = multiplied.GetTooltip(2);
    // The heading appears only when at least one of the two effect texts has something to say.
    if (!simple.empty() || !scaled.empty()) {
        text += LocalizeKey("ACTION_EFFECT_PROVINCE") + "\n";
        if (!simple.empty()) text += simple;
        if (!scaled.empty()) text += "\n" + scaled;
        text += "\n";
    }
    if (m_view.GetArmedAction() == m_action) text += LocalizeKey("JOB_SELECT_PROVINCE");
    if (busy) {
        if (current != m_action) text += LocalizeKey("NEEDS_TO_RETURN_FROM_CURRENT_ACTION") + "\n";
        // The holder may be dereferenced here because busy is true only when he was found valid
        // above.
        if (holder->GetReturnDate().GetRaw() != 0) {
            text += LocalizeKeyWithArgs(
                "RETURNING_FROM_ACTION", "DATE",
                holder->GetReturnDate().ToDisplayString(false, GetLocalizationContext()), "", "");
        }
    }
    return tooltip;
}

// ---- CCouncillorEntry ----

CCouncillorEntry::CCouncillorEntry(CCourtView& view, CGameIdler& screen, CJobTitle* office)
    : CGuiEntry(screen.GetGui(), WINDOW_TYPE),
      m_view(view),
      m_screen(screen),
      m_office(office),
      m_portraitCallback(ClickCallback(this, &CCouncillorEntry::OnPortraitClicked)),
      m_appointCallback(ClickCallback(this, &CCouncillorEntry::OnAppointClicked)) {
    CFixedWindow* window = GetWindow();
    SetText(window, "label", office->GetLocalizedName());
    Bind(window, "appoint_button", &m_appointCallback);
    Bind(window, "portrait", &m_portraitCallback);
    Bind(window, "portrait_frame", &m_portraitCallback);
}

// The view is touched only while it still exists: when the whole view is destroyed, these rows go
// after it, and m_viewGone keeps them from calling into it. Otherwise the view must drop its
// pointer to the selection before this row destroys it.
CCouncillorEntry::~CCouncillorEntry() {
    if (!m_viewGone && m_selection && m_view.GetOpenSelection() == m_selection.get())
        m_view.SetOpenSelection(nullptr);
    CFixedWindow* window = GetWindow();
    Unbind(window, "appoint_button", &m_appointCallback);
    Unbind(window, "portrait", &m_portraitCallback);
    Unbind(window, "portrait_frame", &m_portraitCallback);
}

// The row keeps an id and no pointer, and looks the holder up at each use. If he is gone, callers
// get the null character.
CCharacter* CCouncillorEntry::ResolveHolder() const { return CharacterById(m_holderId); }

// Writes the holder into the row's elements and records his id, location and action. Those records
// are what CCourtView::Update compares against to notice a change, so they have to be set together
// with the texts.
void CCouncillorEntry::SetHolder(CCharacter* holder) {
    if (!IsValidCharacter(holder)) holder = GetNullCharacter();
    m_holderId = holder->IsValid() ? holder->GetId() : CId();
    m_holderName = holder->IsValid() ? holder->GetFullName() : std::string();
    CFixedWindow* window = GetWindow();
    Portrait(m_screen, window, "portrait", holder, false);
    SetFrame(window, "portrait_frame", FrameOfTier(holder));
    std::string opinion;
    if (holder->IsValid()) FormatOpinionValue(holder, holder->GetLiege(), opinion);
    SetText(window, "opinion", opinion);
    SetFrame(window, "relevant_attribute_icon", m_office->GetAttribute() + 1);
    // The skill and the name are shown only for a character who has a valid office; for others
    // they are blanked, so nothing is left over from the previous holder.
    if (HasOffice(holder)) {
        SetText(window, "relevant_attribute", std::to_string(CourtSkillOf(holder, m_office->GetAttribute())));
        SetText(window, "name", m_holderName);
    } else {
        SetText(window, "relevant_attribute", "");
        SetText(window, "name", "");
    }
    const CCharacterAction* action = holder->IsValid() ? holder->GetJobAction() : nullptr;
    SetText(window, "jobdescription", action && action->IsValid() ? action->GetDisplayName() : "-");
    const CProvince* location = holder->IsValid() ? holder->GetLocation() : nullptr;
    SetText(window, "currentjob", location ? location->GetName() : std::string());
    // No location is recorded as -1 and no action as 0. Update uses the same two values for its
    // comparison; if they differed, it would rebuild on each pass.
    m_locationId = location ? location->GetId() : -1;
    m_actionIndex = action && action->IsValid() ? action->GetIndex() : 0;
}

// Brings the buttons up to date without touching the holder's texts. An appointment is barred
// while the holder is out on an action.
void CCouncillorEntry::Refresh() {
    for (CJobActionEntry* entry : m_actions) entry->Refresh();
    const CCharacter* holder = ResolveHolder();
    const bool away = holder->IsValid() && holder->GetJobAction()->IsValid();
    SetEnabled(GetWindow(), "appoint_button", !away);
}

// The action rows are filled in before the row is shown, so it appears complete.
void CCouncillorEntry::Show() {
    FillActions();
    CGuiEntry::Show();
}

void CCouncillorEntry::FillActions() {
    CListBoxElement* list = List(GetWindow(), "action_box");
    CCharacter* holder = ResolveHolder();
    // The rows stay while the holder does: a row made anew between the press and the release of a click
    // would lose the click.
    const CId filledFor = HasOffice(holder) ? holder->GetId() : CId();
    // m_filled tells a list never filled from one filled for nobody, since both have the null id
    // in m_filledFor.
    if (m_filled && filledFor == m_filledFor) return;
    m_filled = true;
    m_filledFor = filledFor;
    // The row pointers are dropped together with the list's contents, so Refresh and GetTooltip
    // cannot reach rows that were cleared.
    m_actions.clear();
    if (list) {
        list->Clear();
        if (HasOffice(holder)) {
            for (const CCharacterAction* action : holder->GetJobTitle()->GetActions()) {
                auto* entry = new CJobActionEntry(m_view, *this, m_screen, action);
                m_actions.push_back(entry);
                list->AddItem(entry, false);
            }
        }
        // The layout is computed once, after the rows are in, and also when the list was left
        // empty.
        list->Relayout();
    }
}

// The view's pointer is taken back before the selection is destroyed. SetOpenSelection(nullptr)
// already hides a selection that is shown; the Hide() after it also covers one the view was not
// tracking.
void CCouncillorEntry::Hide() {
    if (m_selection) {
        if (m_view.GetOpenSelection() == m_selection.get()) m_view.SetOpenSelection(nullptr);
        m_selection->Hide();
        m_selection.reset();
    }
    CGuiEntry::Hide();
}

// Showing the character comes first and raising the court view second, so the court view ends up
// in front.
void CCouncillorEntry::OnPortraitClicked(CGuiElement* /*element*/) {
    CCharacter* holder = ResolveHolder();
    if (!holder->IsValid()) return;
    m_screen.ShowCharacter(holder);
    m_view.BringToFront();
}

// A second click while the selection is shown does nothing. One that was closed but still exists
// is discarded and made anew, so it starts from the present holder.
void CCouncillorEntry::OnAppointClicked(CGuiElement* /*element*/) {
    if (m_selection) {
        if (m_selection->IsShown()) return;
        m_selection.reset();
    }
    m_selection = std::make_unique<CCouncillorSelectionView>(m_screen, this, ResolveHolder(), m_office);
    // Registering before showing makes the view hide a selection opened from another row, so two
    // are not open side by side.
    m_view.SetOpenSelection(m_selection.get());
    m_selection->Show();
    const std::string& key = m_office->GetTag();
    // Offices with other tags leave the hint null, and none is shown.
    const char* hint = key == "job_master_of_ceremonies"  ? "moc_appointed"
                       : key == "job_master_of_arms"      ? "moa_appointed"
                       : key == "job_master_of_the_guard" ? "mog_appointed"
                                                          : nullptr;
    if (hint) m_screen.GetInputHost().ShowHint(hint, nullptr);
}

// An invalid character means dismissal: the present holder then becomes the recipient of a
// removal. A valid one is the recipient of an appointment.
void CCouncillorEntry::OnCharacterSelected(CCharacter* character) {
    CCharacter* player = m_screen.GetPlayerCharacter();
    if (!IsValidCharacter(player)) return;
    const bool remove = !IsValidCharacter(character);
    CCharacter* holder = ResolveHolder();
    // The interaction dismisses a recipient who holds the office already: picking the present holder
    // from the list would empty the office the player meant to keep filled, so it changes nothing.
    if (!remove && character == holder) return;
    CCharacter* recipient = remove ? holder : character;
    // Covers dismissing from an office that is already vacant, where the recipient is the null
    // character.
    if (!recipient->IsValid()) return;
    CAppointToOfficeInteraction interaction(player, recipient, remove);
    // The title is set before IsPossible() is asked, so the check concerns this office.
    interaction.ChooseTitle(m_office);
    if (interaction.IsPossible()) interaction.Send();
}

// The result says whether the element belongs to this row or its open selection, not whether there
// is text. True with an empty tooltip still ends the search in CCourtView::GetTooltip.
bool CCouncillorEntry::GetTooltip(const CGuiElement* element, CTooltip& tooltip) const {
    if (!element) return false;
    if (!Contains(element)) {
        if (m_selection && m_selection->IsShown() && m_selection->ContainsElement(element)) {
            tooltip = m_selection->GetTooltip(element);
            return true;
        }
        return false;
    }
    const std::string name = element->GetName();
    const CCharacter* holder = ResolveHolder();
    const int32_t kind = m_office->GetAttribute();
    if (name == "portrait" || name == "portrait_frame") {
        if (holder->IsValid()) {
            holder->GetTooltip(tooltip);
            tooltip.GetText() += "\n" + LocalizeKey("RCLK_TO_INTERACT");
        } else {
            tooltip.GetTitle() = LocalizeKey("NO_CHAR");
        }
    } else if (name == "relevant_attribute_icon" || name == "relevant_attribute") {
        if (kind < 3)
            tooltip.GetTitle() =
                AttributeName(kind) + ": \xA7Y" + std::to_string(CourtSkillOf(holder, kind)) + "\xA7W";
    } else if (name == "opinion") {
        if (holder->IsValid()) GetOpinionTooltip(holder, holder->GetLiege(), tooltip);
    } else if (name == "appoint_button") {
        tooltip.GetTitle() =
            holder->IsValid() && holder->GetJobAction()->IsValid()
                ? LocalizeKey("NOT_WHILE_ACTION")
                : LocalizeKeyWithArgs("APPOINT_TO_JOB", "JOB", m_office->GetLocalizedName(), "", "");
    } else if (name == "label") {
        static const char* const HINTS[][2] = {{"HINT_MOC_TITLE", "HINT_MOC_TEXT"},
                                               {"HINT_MOA_TITLE", "HINT_MOA_TEXT"},
                                               {"HINT_MOG_TITLE", "HINT_MOG_TEXT"}};
        // The hint is picked by the office's attribute, 0 to 2, and not by its tag; an office with
        // another attribute has no hint.
        if (kind >= 0 && kind < 3) {
            tooltip.GetTitle() = LocalizeKey(HINTS[kind][0]);
            tooltip.GetText() = LocalizeKey(HINTS[kind][1]);
        }
    } else {
        // What no name above matched may lie inside one of the action rows; the first row
        // containing it supplies the tooltip.
        for (const CJobActionEntry* entry : m_actions) {
            if (entry->Contains(element)) {
                tooltip = entry->GetTooltip();
                break;
            }
        }
    }
    return true;
}

// ---- CBuildConfirmDialog ----

CBuildConfirmDialog::CBuildConfirmDialog(CGameIdler& screen, CCharacter* councillor,
                                         const CCharacterAction* action, CProvince* province,
                                         CBuilding* building)
    : CDialog(screen, "DefaultConfirm"),
      m_councillorId(councillor->GetId()),
      m_actionKey(action->GetKey()),
      m_provinceId(province->GetId()) {
    SetTitle(LocalizeKey("CONFIRMBUILDTITLE"));
    char cost[48];
    // Raw amounts are thousandths, so a raw 12500 is written as 12.500000.
    std::snprintf(cost, sizeof(cost), "%f", static_cast<double>(building->GetBuildCost().GetRaw()) / 1000.0);
    char days[16];
    // Sixteen bytes hold any 32-bit number: at most ten digits, a sign and the closing zero.
    std::snprintf(days, sizeof(days), "%d", building->GetBuildTime());
    SetDescription(LocalizeKeyWithArgs("CONFIRMBUILDTEXTLEDGER", "BUILDING", building->GetName(),
                                       "SETTLEMENT", province->GetName()) +
                   "\n" + LocalizeKeyWithArgs("COST_DAYS", "AMOUNT", cost, "TIME", days));
}

// Builds the order from the ids and the action key kept when the question opened, so it does not
// depend on pointers from that time. The dialog is finished whether or not an order was posted.
void CBuildConfirmDialog::OnAgree() {
    CCharacter* councillor = CharacterById(m_councillorId);
    // The councillor may have gone while the question stood: the order then names nobody and is refused
    // when it runs, so it is not posted at all.
    if (councillor->IsValid()) {
        GetIdler().PostCommand(new CCharacterActionCommand(GetIdler().GetPlayerCharacter(), councillor,
                                                           m_actionKey, m_provinceId));
    }
    SetDone();
}

// Nothing has to be undone: the action was disarmed and the map mode restored when the question
// was put up.
void CBuildConfirmDialog::OnDecline() { SetDone(); }

// ---- CCourtView ----

CCourtView::CCourtView(CGameIdler& screen)
    : CView(WINDOW_TYPE, screen, "court_view"),
      m_rulerCallback(ClickCallback(this, &CCourtView::OnRulerClicked)),
      m_spouseCallback(ClickCallback(this, &CCourtView::OnSpouseClicked)),
      m_regentCallback(ClickCallback(this, &CCourtView::OnRegentClicked)) {
    BindElements();
}

CCourtView::~CCourtView() {
    // The rows are deleted with the window, by the base's destructor, when this is no court view any more.
    for (CCouncillorEntry* entry : m_entries) entry->ForgetView();
}

// The row and selection pointers are dropped and the action disarmed before the base replaces the
// window they belong to. The callbacks are bound again afterwards, since the new elements know
// nothing of them.
bool CCourtView::Rebuild() {
    m_entries.clear();
    m_openSelection = nullptr;
    Disarm();
    CView::Rebuild();
    BindElements();
    return true;
}

void CCourtView::BindElements() {
    CFixedWindow* window = GetWindow();
    if (!window) return;
    Bind(window, "king", &m_rulerCallback);
    Bind(window, "charframe_150", &m_rulerCallback);
    Bind(window, "spouse", &m_spouseCallback);
    Bind(window, "spouse_frame", &m_spouseCallback);
    Bind(window, "regent", &m_regentCallback);
    Bind(window, "regent_frame", &m_regentCallback);
    // The window starts hidden, both when first made and after a rebuild, until Show() is called.
    window->Hide();
}

CCharacter* CCourtView::GetArmedCouncillor() const { return CharacterById(m_armedCouncillorId); }

// A valid spouse comes first, else the betrothed. The result may be invalid or null, so callers
// test it with IsValidCharacter.
CCharacter* CCourtView::SpouseOrBetrothed() const {
    CCharacter* player = GetScreen().GetPlayerCharacter();
    if (!IsValidCharacter(player)) return GetNullCharacter();
    CCharacter* spouse = player->GetCurrentSpouse();
    return IsValidCharacter(spouse) ? spouse : player->GetBetrothed();
}

void CCourtView::OnRulerClicked(CGuiElement* /*element*/) {
    CCharacter* player = GetScreen().GetPlayerCharacter();
    if (!IsValidCharacter(player)) return;
    GetScreen().ShowCharacter(player);
    BringToFront();
}

void CCourtView::OnSpouseClicked(CGuiElement* /*element*/) {
    CCharacter* spouse = SpouseOrBetrothed();
    if (!IsValidCharacter(spouse)) return;
    GetScreen().ShowCharacter(spouse);
    BringToFront();
}

void CCourtView::OnRegentClicked(CGuiElement* /*element*/) {
    CCharacter* player = GetScreen().GetPlayerCharacter();
    CCharacter* regent = IsValidCharacter(player) ? player->GetRegent() : nullptr;
    if (!IsValidCharacter(regent)) return;
    GetScreen().ShowCharacter(regent);
    BringToFront();
}

void CCourtView::UpdateRulerFrames() {
    CFixedWindow* window = GetWindow();
    CCharacter* ruler = IsValidCharacter(m_ruler) ? m_ruler : GetNullCharacter();
    SetFrame(window, "charframe_150", FrameOfTier(ruler));
    const bool underAge = IsUnderAge(ruler);
    // The portrait is forced to redraw only when the ruler crosses the adult age or a ruler of the
    // other state takes over. The stored flag must be updated after this comparison, not before;
    // Update compares against it too.
    Portrait(GetScreen(), window, "king", ruler, underAge != m_underAge);
    m_underAge = underAge;
    SetText(window, "label_king",
            ruler->IsValid() ? ruler->GetDemesne().GetPrimaryTitle()->GetTitledName() : "");
    CCharacter* spouse = ruler->IsValid() ? ruler->GetCurrentSpouse() : nullptr;
    const bool wed = IsValidCharacter(spouse);
    Portrait(GetScreen(), window, "spouse",
             wed ? spouse : (ruler->IsValid() ? ruler->GetBetrothed() : nullptr), false);
    // A betrothed is shown in the spouse's place, but with the plain frame 1 whatever the tier.
    SetFrame(window, "spouse_frame", wed ? FrameOfTier(spouse) : 1);
    CCharacter* regent = ruler->IsValid() ? ruler->GetRegent() : nullptr;
    // Without a regent the elements keep what they last showed; Show() hides them in that case.
    if (IsValidCharacter(regent)) {
        Portrait(GetScreen(), window, "regent", regent, false);
        SetFrame(window, "regent_frame", FrameOfTier(regent));
    }
}

// Serves both the first showing and later changes: the rows are made when the list is empty and
// otherwise reused with new holders. Without a valid player m_ruler is null and the offices appear
// vacant.
void CCourtView::Build() {
    CCharacter* player = GetScreen().GetPlayerCharacter();
    m_ruler = IsValidCharacter(player) ? player : nullptr;
    CFixedWindow* window = GetWindow();
    if (m_ruler) {
        SetText(window, "label_king", m_ruler->GetDemesne().GetPrimaryTitle()->GetTitledName());
        SetText(window, "name_king", m_ruler->GetFullName());
    }
    UpdateRulerFrames();
    CListBoxElement* list = List(window, "councillor_box");
    if (!list) return;
    const std::vector<CJobTitle*>& offices = GetTitleDatabase()->GetJobTitles();
    if (list->GetItemCount() == 0) {
        m_entries.clear();
        for (CJobTitle* office : offices) {
            if (!office || !office->IsValid()) continue;
            auto* entry = new CCouncillorEntry(*this, GetScreen(), office);
            m_entries.push_back(entry);
            list->AddItem(entry, false);
        }
    }
    // Each row looks up the courtier of the ruler's own demesne who holds its office; a vacant one
    // gets the null character and a working appoint button.
    for (CCouncillorEntry* entry : m_entries) {
        CCharacter* holder =
            m_ruler ? m_ruler->GetDemesne().FindCourtierWithJobTitle(entry->GetOffice()) : nullptr;
        if (!IsValidCharacter(holder)) {
            holder = GetNullCharacter();
            SetEnabled(entry->GetWindow(), "appoint_button", true);
        }
        entry->SetHolder(holder);
    }
    // Runs after the holders are set, because both calls resolve the holder from the id that
    // SetHolder stores. FillActions goes first, so Refresh also reaches rows just made.
    for (CCouncillorEntry* entry : m_entries) {
        entry->FillActions();
        entry->Refresh();
    }
    list->Relayout();
}

// A selection left from an earlier showing is forgotten first. The content is then built on each
// showing, so changes made while the view was hidden are picked up.
void CCourtView::Show() {
    m_openSelection = nullptr;
    CView::Show();
    Build();
    GetScreen().GetInputHost().ShowHint("court_view", GetWindow());
    CCharacter* player = GetScreen().GetPlayerCharacter();
    const bool regent = IsValidCharacter(player) && IsValidCharacter(player->GetRegent());
    for (const char* name : {"regent", "regent_frame", "label_regent_banner", "label_regent"})
        SetShown(GetWindow(), name, regent);
    // In front of the message log, which shares the left of the screen with the tab views.
    BringToFront();
}

// The armed action is tested before Disarm() clears it: the map mode is restored only if this view
// had changed it for an action that is still armed.
void CCourtView::Hide() {
    if (m_armedAction) RestoreMapMode();
    Disarm();
    m_openSelection = nullptr;
    CView::Hide();
}

// Also takes the colourer off the map. The map mode itself stays as it is; putting that back is
// the work of RestoreMapMode.
void CCourtView::Disarm() {
    m_armedAction = nullptr;
    m_armedCouncillorId = CId();
    GetScreen().GetHost().SetMapModeColourer(nullptr);
}

// The pointer is not owned; the row that opened the selection owns it. Passing null hides the open
// one as well, while passing the one already registered leaves it shown.
void CCourtView::SetOpenSelection(CCharacterSelectionView* selection) {
    if (m_openSelection && m_openSelection != selection && m_openSelection->IsShown())
        m_openSelection->Hide();
    m_openSelection = selection;
}

bool CCourtView::IsActionArmed() const { return m_armedAction && m_armedAction->IsValid(); }

// Remembers who is to act, hands the map a colourer that marks the possible targets and switches
// to the action map mode. OnProvinceClicked completes the order. Invalid arguments leave whatever
// was armed before untouched.
void CCourtView::ArmAction(CCharacter* councillor, const CCharacterAction* action) {
    if (!IsValidCharacter(councillor) || !action || !action->IsValid()) return;
    m_armedAction = action;
    m_armedCouncillorId = councillor->GetId();
    // Sets each row's own holder again, which renews its texts and the recorded location and
    // action.
    for (CCouncillorEntry* entry : m_entries) entry->SetHolder(entry->ResolveHolder());
    // The host is given a pointer to one of these and uses it after this method has returned, so
    // they must outlast the call. Each is set up before it is handed over.
    static CActionTargetColourer targets;
    static CSettlementColourer settlements;
    static CBuildingColourer buildings;
    CMapModeSubject* colourer = nullptr;
    CCharacter* player = GetScreen().GetPlayerCharacter();
    if (action->IsProvinceImprovement()) {
        if (action->GetAttribute() == CCharacterAction::ATTRIBUTE_INTRIGUE) {
            settlements.Set(player);
            colourer = &settlements;
        } else {
            buildings.Set(player, action->GetAttribute());
            colourer = &buildings;
        }
    } else {
        targets.Set(councillor, action);
        colourer = &targets;
    }
    GetScreen().GetHost().SetMapModeColourer(colourer);
    // The mode is saved only when coming from another one. If a second action is armed while the
    // first still waits, the saved mode remains the player's own and not the action mode.
    if (GetScreen().GetMapMode() != ACTION_MAP_MODE) {
        m_savedMapMode = GetScreen().GetMapMode();
        m_savedMapModeButton = GetScreen().GetMapModeButton();
    }
    GetScreen().SetMapMode(ACTION_MAP_MODE, -1);
    // The provinces show their own colours only in the grouping of the subject map modes.
    GetScreen().GetHost().SetMapGrouping(SUBJECT_GROUPING);
}

// Completes an armed action. Councillor and action are copied to locals first, as Disarm() clears
// the members before the method ends.
void CCourtView::OnProvinceClicked(int32_t provinceId) {
    CCharacter* councillor = GetArmedCouncillor();
    const CCharacterAction* action = m_armedAction;
    if (!action || !councillor->IsValid()) {
        Disarm();
        return;
    }
    CWorldLists* lists = GetWorldLists();
    // An id of 0 or less, or one not found, gives no province. That skips the building question,
    // and the order is posted with the id as it came.
    CProvince* province = provinceId > 0 && lists ? lists->FindProvince(provinceId) : nullptr;
    CBuilding* building = nullptr;
    if (province && action->IsProvinceImprovement() &&
        (action->GetAttribute() == 0 || action->GetAttribute() == 1) &&
        action->IsValidLocation(province, councillor)) {
        building = NextBuilding(action->GetAttribute(), *province);
        // A building that costs nothing raises no question; the order then goes out directly.
        if (building && !(building->GetBuildCost() > CFixedPoint())) building = nullptr;
    }
    if (building) {
        GetScreen().AddPopup(new CBuildConfirmDialog(GetScreen(), councillor, action, province, building));
    } else {
        GetScreen().PostCommand(new CCharacterActionCommand(GetScreen().GetPlayerCharacter(), councillor,
                                                            action->GetKey(), provinceId));
    }
    // Done in both cases. When the question was put up, the dialog carries the councillor, action
    // and province itself and needs nothing armed.
    Disarm();
    RestoreMapMode();
}

void CCourtView::RestoreMapMode() {
    // The button's mode brings its grouping back with it; a mode of no button only its colours.
    const int32_t button = m_savedMapModeButton;
    // Pressing the button counts as success only if it really led back to the saved mode.
    // Otherwise, or when the saved button number is out of range, the mode is set directly below.
    if (button >= 1 && button <= CGameIdler::MAP_MODE_BUTTONS && GetScreen().PressMapModeButton(button) &&
        GetScreen().GetMapMode() == m_savedMapMode)
        return;
    GetScreen().SetMapMode(m_savedMapMode, -1);
}

// Looks for differences between the rows and the world and rebuilds at most once per call. Without
// a difference, only the buttons are refreshed.
void CCourtView::Update() {
    if (!IsShown()) return;
    CCharacter* player = GetScreen().GetPlayerCharacter();
    bool rebuild = !IsValidCharacter(player) || player != m_ruler || IsUnderAge(player) != m_underAge;
    for (CCouncillorEntry* entry : m_entries) {
        if (rebuild) break;
        CCharacter* holder = entry->ResolveHolder();
        if (holder->IsValid()) {
            const CCharacterAction* action = holder->GetJobAction();
            const int32_t actionIndex = action->IsValid() ? action->GetIndex() : 0;
            const CProvince* location = holder->GetLocation();
            // Any one difference is enough: the holder has another office, has moved, or has
            // changed his action. A holder recorded in province 12 and now in 15 triggers a
            // rebuild, for example.
            if (holder->GetJobTitle() != entry->GetOffice() ||
                (location ? location->GetId() : -1) != entry->GetStoredLocation() ||
                actionIndex != entry->GetStoredActionIndex()) {
                rebuild = true;
                break;
            }
            entry->Refresh();
        } else {
            // A vacant row needs a rebuild only when somebody has the office now. The player may
            // be dereferenced because an invalid one set rebuild at the start, and the loop then
            // ends before reaching this line.
            if (IsValidCharacter(player->GetDemesne().FindCourtierWithJobTitle(entry->GetOffice())))
                rebuild = true;
            entry->Refresh();
        }
    }
    // Without a valid player nothing is built and the last content stays.
    if (rebuild && IsValidCharacter(player)) Build();
}

// The view's own elements are matched by name and return at once, even with an empty tooltip.
// Anything else is offered to the rows in turn.
CTooltip CCourtView::GetTooltip(const CGuiElement* element) const {
    CTooltip tooltip;
    if (!element) return tooltip;
    const std::string name = element->GetName();
    CCharacter* player = GetScreen().GetPlayerCharacter();
    const bool hasPlayer = IsValidCharacter(player);
    if (name == "king" || name == "charframe_150") {
        if (hasPlayer) player->GetTooltip(tooltip);
        return tooltip;
    }
    if (name == "spouse" || name == "spouse_frame") {
        CCharacter* spouse = hasPlayer ? player->GetCurrentSpouse() : nullptr;
        const bool betrothed = !IsValidCharacter(spouse);
        if (betrothed && hasPlayer) spouse = player->GetBetrothed();
        if (IsValidCharacter(spouse)) {
            spouse->GetTooltip(tooltip);
            // The betrothal prefix and the hint to interact are given only for a living person.
            if (spouse->IsLiving()) {
                if (betrothed)
                    tooltip.GetTitle() = "(" + LocalizeKey("betrothal") + ")\n\n" + tooltip.GetTitle();
                tooltip.GetText() += "\n" + LocalizeKey("RCLK_TO_INTERACT");
            }
        }
        return tooltip;
    }
    if (name == "regent") {
        CCharacter* regent = hasPlayer ? player->GetRegent() : nullptr;
        if (IsValidCharacter(regent)) {
            regent->GetTooltip(tooltip);
            tooltip.GetText() += "\n" + LocalizeKey("RCLK_TO_INTERACT");
        }
        return tooltip;
    }
    if (name == "name_king") {
        if (hasPlayer) tooltip.GetTitle() = player->GetFullName();
        return tooltip;
    }
    // Each row writes to a fresh tooltip, and the first one that claims the element ends the
    // search.
    for (const CCouncillorEntry* entry : m_entries) {
        CTooltip candidate;
        if (entry->GetTooltip(element, candidate)) return candidate;
    }
    return tooltip;
}
