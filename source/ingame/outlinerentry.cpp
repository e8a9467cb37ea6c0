// COutlinerEntry and the civil rows: the headers, demesne provinces, constructions and the court.
#include "source/ingame/outlinerentry.h"

#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/icon.h"
#include "brennagardlib/gui/instanttextbox.h"
#include "brennagardlib/gui/windowbutton.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "source/characters/character.h"
#include "source/characters/characteraction.h"
#include "source/characters/demesne.h"
#include "source/ingame/gameidler.h"
#include "source/ingame/viewelements.h"
#include "source/map/building.h"
#include "source/map/construction.h"
#include "source/map/province.h"
#include "source/map/settlement.h"
#include "source/military/militarytypes.h"
#include "source/military/retinue.h"
#include "source/military/retinuemanager.h"
#include "source/military/retinuerecruit.h"
#include "source/military/siege.h"
#include "source/military/subunit.h"
#include "source/military/unit.h"
#include "source/world/worldlists.h"

namespace {

// The calendar's origin in hours, from which the rows count whole days.
constexpr int32_t DAY_ORIGIN_HOURS = 43800000;

// Indexed by category number, so the order must follow COutliner::ECategory and the count must
// follow CATEGORY_COUNT (11). Slot 0 is a filler for the headers' own category, which has no
// title.
const char* const TITLE_KEYS[] = {"",
                                  "DEMESNE",
                                  "SIEGES",
                                  "ENEMY_SIEGES",
                                  "COMBATS",
                                  "ARMY_RECRUITMENTS",
                                  "BUILDING_CONSTRUCTIONS",
                                  "ARMIES",
                                  "MESSAGERULES",
                                  "MASTERSCOURT",
                                  "FE_PLAYERS"};

}  // namespace

// ---- COutlinerEntry ----

COutlinerEntry::COutlinerEntry(CGameIdler& screen, const char* windowType)
    : CGuiEntry(screen.GetGui(), windowType), m_screen(screen), m_standardCallback(this, [] {
          // The lambda runs at once, so the callback gets a filled handler set while still in the
          // initializer list; onClick is the one handler set here.
          CMemberCallback<COutlinerEntry>::Handlers handlers;
          handlers.onClick = &COutlinerEntry::OnStandard;
          return handlers;
      }()) {}

// The callback is a member of this row, so the button must let go of it before the row dies, or a
// later click would reach a destroyed object. The removal also runs for header rows, which never
// bind it.
COutlinerEntry::~COutlinerEntry() {
    if (CWindowButton* button = GetWindow() ? GetWindow()->GetButton("outliner_standard") : nullptr)
        button->RemoveCallback(&m_standardCallback);
}

// Called from the constructors of the clickable rows rather than from the base constructor,
// because headers do not react to clicks. A window without the button is left as it is.
void COutlinerEntry::BindStandardButton() {
    if (CWindowButton* button = GetWindow() ? GetWindow()->GetButton("outliner_standard") : nullptr)
        button->AddCallback(&m_standardCallback);
}

CTooltip COutlinerEntry::GetTooltip(const CGuiElement* /*element*/) const { return CTooltip(); }

// The default set of elements. Rows with other children override it, and their tooltips rely on
// the answer, so a new child that needs a tooltip must be added to the row's own list.
bool COutlinerEntry::OwnsElement(const CGuiElement* element) const {
    return IsOneOf(element, {"entry_text", "outliner_standard", "info_text"});
}

// Compares by address, not by name: each name is looked up in this row's window, so an element of
// the same name in another row does not match.
bool COutlinerEntry::IsOneOf(const CGuiElement* element, std::initializer_list<const char*> names) const {
    // A null element is refused first; otherwise it would equal the result of a lookup that finds
    // no child.
    if (!element || !GetWindow()) return false;
    for (const char* name : names) {
        if (GetWindow()->FindChild(name) == element) return true;
    }
    return false;
}

int32_t COutlinerEntry::GetHeight() const { return GuiPointY(GetSize()); }

std::string COutlinerEntry::GetCategoryTitle(int32_t category) {
    // Guards the table: category 0 and numbers outside 1 to 10 give an empty title instead of a
    // read past its end.
    if (category < 1 || category > 10) return std::string();
    return LocalizeKey(TITLE_KEYS[category]);
}

// Each date is cut to its whole day before subtracting, so the result counts day changes, not
// spans of 24 hours. From origin + 23 h to origin + 25 h gives 1 - 0 = 1, although two hours lie
// between. It is negative when `to` falls on an earlier day.
int32_t COutlinerEntry::DaysBetween(const CDate& from, const CDate& to) {
    return (to.GetRaw() - DAY_ORIGIN_HOURS) / 24 - (from.GetRaw() - DAY_ORIGIN_HOURS) / 24;
}

// The product is taken in 64 bits because raw strength times regiment size can pass the 32-bit
// range. With a REGIMENT_SIZE of 1000, for example, raw 2500 gives 2500000 / 1000 = 2500, which is
// 2.500 thousand men.
std::string COutlinerEntry::FormatMen(CFixedPoint strength) {
    // Thousandths of regiments times the regiment's men: the fixed-point count of men in thousands.
    const int64_t men = static_cast<int64_t>(strength.GetRaw()) * NDefines::NMilitary::REGIMENT_SIZE / 1000;
    return FormatTroopCount(CFixedPoint::FromRaw(static_cast<int32_t>(men)));
}

// Null is accepted and does nothing, so click handlers can pass on the result of a lookup. The old
// selection is cleared before the new one is made; the other way round the province itself would
// be deselected.
void COutlinerEntry::SelectProvince(CProvince* province) {
    if (!province) return;
    m_screen.GetHost().CenterMapOnProvince(province->GetId());
    m_screen.ClearSelection();
    m_screen.Select(province);
}

// Takes the player's first unit in the province's list and stops there, even if he has several.
// The selection is cleared after a match is found, so a false answer leaves both selection and map
// as they were.
bool COutlinerEntry::SelectPlayerUnitIn(CProvince* province) {
    const CCharacter* player = m_screen.GetPlayerCharacter();
    if (!province || !player) return false;
    for (CUnit* unit : province->GetUnits()) {
        if (!unit || unit->GetOwner() != player) continue;
        m_screen.ClearSelection();
        m_screen.Select(unit);
        m_screen.GetHost().CenterMapOnProvince(province->GetId());
        return true;
    }
    return false;
}

void COutlinerEntry::SetText(const char* name, const std::string& text) {
    viewelements::SetText(GetWindow(), name, text);
}

// ---- COutlinerHeaderEntry ----

COutlinerHeaderEntry::COutlinerHeaderEntry(CGameIdler& screen, int32_t category)
    : COutlinerEntry(screen, "outliner_header_entry"), m_category(category) {
    SetText("entry_text", GetCategoryTitle(category));
}

bool COutlinerHeaderEntry::OwnsElement(const CGuiElement* element) const {
    return IsOneOf(element, {"entry_text", "outliner_standard"});
}

const void* COutlinerHeaderEntry::GetSubject() const {
    // The category number stands for itself: headers are matched by number, never dereferenced.
    return reinterpret_cast<const void*>(static_cast<intptr_t>(m_category));
}

// ---- COutlinerProvinceEntry ----

COutlinerProvinceEntry::COutlinerProvinceEntry(CGameIdler& screen, CProvince* province)
    : COutlinerEntry(screen, "outliner_province_entry"), m_province(province) {
    // The name is written here once and Update does not refresh it; the changing figures go
    // through ShowNumbers, called here so that the row starts filled.
    BindStandardButton();
    SetText("entry_text", province->GetName());
    ShowNumbers();
}

// Multiplies in 64 bits, then divides by 1000 twice, cutting the fraction. With a REGIMENT_SIZE of
// 1000, a raw levy of 250999 becomes 250999000, then 250999, then 250.
int32_t COutlinerProvinceEntry::Infantry() const {
    const CFixedPoint levy = m_province->GetCastle().GetLevy().GetCurrent(REGIMENT_INFANTRY);
    return static_cast<int32_t>(static_cast<int64_t>(levy.GetRaw()) * NDefines::NMilitary::REGIMENT_SIZE /
                                1000 / 1000);
}

// Same arithmetic as Infantry, on the cavalry part of the castle's levy.
int32_t COutlinerProvinceEntry::Cavalry() const {
    const CFixedPoint levy = m_province->GetCastle().GetLevy().GetCurrent(REGIMENT_CAVALRY);
    return static_cast<int32_t>(static_cast<int64_t>(levy.GetRaw()) * NDefines::NMilitary::REGIMENT_SIZE /
                                1000 / 1000);
}

// Each text is rewritten when its value differs from the one last shown, which spares the text
// boxes a new text every frame. The remembered values also feed GetTooltip, so the tooltip agrees
// with the row.
void COutlinerProvinceEntry::ShowNumbers() {
    const CFixedPoint tax = m_province->GetModifiedTaxIncome();
    // The flag forces the first write, even when the income happens to equal the initial m_tax.
    if (!m_taxShown || tax != m_tax) {
        m_tax = tax;
        m_taxShown = true;
        SetText("tax_text", FixedToStringDecimals(tax, 1));
    }
    if (const int32_t infantry = Infantry(); infantry != m_infantry) {
        m_infantry = infantry;
        SetText("inf_text", std::to_string(infantry));
    }
    if (const int32_t cavalry = Cavalry(); cavalry != m_cavalry) {
        m_cavalry = cavalry;
        SetText("cav_text", std::to_string(cavalry));
    }
}

void COutlinerProvinceEntry::Update() {
    // A hidden row does no work; its figures and siege icon may lag and catch up at the first
    // Update after it is shown again.
    if (!IsShown()) return;
    // The icon is set from the province on each pass, with no remembered state; a window type
    // without this child is tolerated.
    CGuiElement* siege = GetWindow() ? GetWindow()->FindChild("siege") : nullptr;
    if (siege)
        m_province->HasSiege() ? viewelements::ReleaseAndShow(siege) : viewelements::HideAndKeep(siege);
    ShowNumbers();
}

bool COutlinerProvinceEntry::OwnsElement(const CGuiElement* element) const {
    return IsOneOf(element, {"entry_text", "outliner_standard", "siege"});
}

CTooltip COutlinerProvinceEntry::GetTooltip(const CGuiElement* element) const {
    CTooltip tooltip;
    if (!OwnsElement(element)) return tooltip;
    // The siege icon is tested before the general text because it has a tooltip of its own. The
    // window cannot be null here: OwnsElement has already answered true, which needs one.
    if (GetWindow()->FindChild("siege") == element) {
        tooltip.GetTitle() = LocalizeKey("UNDER_SIEGE");
        // The returned handle is kept in a local so that the siege pointer below stays valid while
        // the text is built. If the cast yields null, the tooltip keeps its title alone.
        auto combat = m_province->GetSiege();
        if (const auto* siege = dynamic_cast<const CSiege*>(combat.get()))
            tooltip.GetText() = siege->GetName() + "\n" + siege->GetStatusText() + "\n" + siege->GetTooltip();
        return tooltip;
    }
    // The figures come from the last ShowNumbers, not from the province. Tax is given without
    // decimals here, while the row shows one.
    tooltip.GetTitle() = m_province->GetName();
    tooltip.GetText() = LocalizeKey("TAX_INCOME") + ": \xA7Y" + FixedToStringDecimals(m_tax, 0) +
                        "\xA7W \xA4" + "\n" + LocalizeKey("LEVY_INF") + ": \xA7Y" +
                        std::to_string(m_infantry) + "\xA7W" + "\n" + LocalizeKey("LEVY_CAV") + ": \xA7Y" +
                        std::to_string(m_cavalry) + "\xA7W";
    return tooltip;
}

void COutlinerProvinceEntry::OnStandardClick() { SelectProvince(m_province); }

// ---- COutlinerConstructionEntry ----

bool COutlinerConstructionEntry::HasBuildingConstruction(const CProvince* province) {
    if (!province || !province->IsConstructing()) return false;
    const auto* construction =
        dynamic_cast<const CSettlementConstruction*>(province->GetCastle().GetConstruction());
    if (!construction || !construction->IsActive() || construction->IsTradePost()) return false;
    const CBuilding* building = construction->GetBuilding();
    return building && building->IsValid();
}

COutlinerConstructionEntry::COutlinerConstructionEntry(CGameIdler& screen, CProvince* province)
    : COutlinerEntry(screen, "outliner_standard_entry"), m_province(province) {
    BindStandardButton();
    const auto* construction =
        dynamic_cast<const CSettlementConstruction*>(province->GetCastle().GetConstruction());
    // Without active work the row is still made, but its texts stay unset.
    if (!construction || !construction->IsActive()) return;
    m_days = DaysLeft();
    if (const CBuilding* building = construction->GetBuilding()) SetText("entry_text", building->GetName());
    // Written without the stall marking; Update adds that once the stalled state differs from
    // m_stalled.
    SetText("info_text", std::to_string(m_days) + "d");
}

// Counts day changes from the current game date to the end date, through DaysBetween. 0 stands for
// no construction as well as for one ending today.
int32_t COutlinerConstructionEntry::DaysLeft() const {
    const CConstruction* construction = m_province->GetCastle().GetConstruction();
    return construction ? DaysBetween(m_screen.GetGameDate(), construction->GetEndDate()) : 0;
}

void COutlinerConstructionEntry::Update() {
    const CConstruction* construction = m_province->GetCastle().GetConstruction();
    // When the work is over or gone the last text stays; removing the row is not done here.
    if (!construction || !construction->IsActive()) return;
    const int32_t days = DaysLeft();
    const bool stalled = construction->IsStalled();
    // Both values must match to skip the write, since a stall changes the text's marking even
    // while the day count stands still.
    if (days == m_days && stalled == m_stalled) return;
    m_days = days;
    m_stalled = stalled;
    SetText("info_text", stalled ? "\xA7R" + std::to_string(days) + "d\xA7!" : std::to_string(days) + "d");
}

bool COutlinerConstructionEntry::OwnsElement(const CGuiElement* element) const {
    return IsOneOf(element, {"entry_text", "outliner_standard", "info_text"});
}

CTooltip COutlinerConstructionEntry::GetTooltip(const CGuiElement* element) const {
    CTooltip tooltip;
    // The construction is fetched anew because it may have ended since the row was made; the
    // tooltip is then empty.
    const CConstruction* construction = m_province->GetCastle().GetConstruction();
    if (!OwnsElement(element) || !construction || !construction->IsActive()) return tooltip;
    tooltip.GetTitle() = m_province->GetName() + "\n" +
                         construction->GetEndDate().ToDisplayString(false, GetLocalizationContext()) + "(" +
                         std::to_string(DaysLeft()) + " " + LocalizeKey("DAYS") + ")";
    if (construction->IsStalled()) tooltip.GetText() = LocalizeKey("STALLING_CONSTRUCTION");
    return tooltip;
}

void COutlinerConstructionEntry::OnStandardClick() { SelectProvince(m_province); }

// ---- COutlinerCouncilEntry ----

COutlinerCouncilEntry::COutlinerCouncilEntry(CGameIdler& screen, CCharacter* character)
    : COutlinerEntry(screen, "outliner_masters_court_entry"), m_character(character) {
    BindStandardButton();
    // Fills both texts at once. In a constructor this call resolves to this class's own Update, so
    // m_character must already be set, as the initializer list does.
    Update();
}

void COutlinerCouncilEntry::Update() {
    const CCharacterAction* action = m_character->HasJobAction() ? m_character->GetJobAction() : nullptr;
    if (!action || !action->IsValid()) {
        SetText("entry_text", LocalizeKey("IDLE"));
        // Clears a percentage left over from an earlier job.
        SetText("info_text", "");
        return;
    }
    // The target may be missing; the job's name is then followed by empty brackets.
    const CProvince* target = FindWorldProvince(m_character->GetActionProvinceId());
    SetText("entry_text",
            action->GetDisplayName() + " (" + (target ? target->GetName() : std::string()) + ")");
    const CConstruction* construction = target ? target->GetCastle().GetConstruction() : nullptr;
    // The percentage belongs to the castle's construction, not to the job, so it is shown just for
    // jobs that improve a province and while that work is active. Progress 40 reads "40%".
    const bool building = construction && construction->IsActive() && action->IsProvinceImprovement();
    SetText("info_text", building ? std::to_string(construction->GetProgress()) + "%" : std::string());
}

bool COutlinerCouncilEntry::OwnsElement(const CGuiElement* element) const {
    return IsOneOf(element, {"entry_text", "outliner_standard", "info_text"});
}

CTooltip COutlinerCouncilEntry::GetTooltip(const CGuiElement* element) const {
    CTooltip tooltip;
    if (OwnsElement(element) && IsValidCharacter(m_character)) m_character->GetTooltip(tooltip);
    return tooltip;
}

// An idle councillor leads to the government view, where a busy one leads to the province of his
// job. A job without a province does nothing.
void COutlinerCouncilEntry::OnStandardClick() {
    if (!IsValidCharacter(m_character)) return;
    const CCharacterAction* action = m_character->HasJobAction() ? m_character->GetJobAction() : nullptr;
    if (!action || !action->IsValid()) {
        m_screen.OpenView(CGameIdler::VIEW_GOVERNMENT);
        return;
    }
    if (CProvince* target = FindWorldProvince(m_character->GetActionProvinceId())) SelectProvince(target);
}

// ---- Retinue recruitments ----

namespace {

// REGIMENT_SIZE men a regiment, in whole regiments of 1.000.
std::string RegimentsAsMen(int64_t regiments) {
    // Whole regiments become fixed point by a factor of 1000: 3 gives raw 3000, that is 3.000.
    // Unlike in FormatMen, REGIMENT_SIZE does not enter the sum.
    return FormatTroopCount(CFixedPoint::FromRaw(static_cast<int32_t>(regiments * 1000)));
}

// Rows keep the order's id and look it up on each use, so they hold no pointer to an order that
// may be gone. Callers must expect null.
const CRetinueRecruit* FindRecruitOrder(int32_t id) {
    const CRetinueManager* manager = GetWorldRetinueManager();
    return manager ? manager->FindRecruit(id) : nullptr;
}

}  // namespace

COutlinerRecruitmentEntry::COutlinerRecruitmentEntry(CGameIdler& screen, int32_t orderId)
    : COutlinerEntry(screen, "outliner_buildarmy_entry"), m_orderId(orderId) {
    BindStandardButton();
    // Days and queue length are remembered along with the name, as Update compares against them to
    // decide what to rewrite.
    if (const CRetinueRecruit* order = FindRecruitOrder(orderId)) {
        m_days = order->GetDays();
        m_queued = order->GetQueue().size();
        SetText("entry_text", FormatName(*order));
    }
    SetText("info_text", std::to_string(m_days) + "d");
}

// Packs the id into a pointer value to serve as the row's identity, as the headers do with their
// number. It points at no object and must not be dereferenced.
const void* COutlinerRecruitmentEntry::SubjectOf(int32_t orderId) {
    return reinterpret_cast<const void*>(static_cast<intptr_t>(orderId));
}

// An order with a band is named after its leader, with infantry and cavalry added up; an invalid
// leader leaves the name empty. Without a band the first regiment stands apart from the rest: a
// queue of 3 shows one regiment, then " +" and two. A queue of 0 or 1 has no "+" part.
std::string COutlinerRecruitmentEntry::FormatName(const CRetinueRecruit& order) {
    if (const CRetinue* band = order.GetBand()) {
        const CCharacter* leader = band->GetLeader();
        const std::string name = IsValidCharacter(leader) ? leader->GetFullName() : std::string();
        return name + "(" + RegimentsAsMen(int64_t{band->GetInfantry()} + band->GetCavalry()) + ")";
    }
    const size_t queued = order.GetQueue().size();
    const std::string extra =
        queued >= 2 ? " +" + RegimentsAsMen(static_cast<int64_t>(queued) - 1) : std::string();
    return LocalizeKey("RETINUE_PERSONAL") + "(" + RegimentsAsMen(1) + extra + ")";
}

void COutlinerRecruitmentEntry::Update() {
    // The order is looked up among the recruitments (not the wandering bands, whose ids are another
    // count's).
    const CRetinueRecruit* order = FindRecruitOrder(m_orderId);
    // An order that has vanished or belongs to someone else leaves the texts untouched.
    if (!order || order->GetOwner() != m_screen.GetPlayerCharacter()) return;
    if (order->GetDays() != m_days) {
        m_days = order->GetDays();
        SetText("info_text", std::to_string(m_days) + "d");
    }
    // The queue length matters just for orders without a band, since FormatName ignores the queue
    // when there is one.
    if (!order->GetBand() && order->GetQueue().size() != m_queued) {
        m_queued = order->GetQueue().size();
        SetText("entry_text", FormatName(*order));
    }
}

bool COutlinerRecruitmentEntry::OwnsElement(const CGuiElement* element) const {
    return IsOneOf(element, {"entry_text", "outliner_standard", "info_text", "unit_type"});
}

CTooltip COutlinerRecruitmentEntry::GetTooltip(const CGuiElement* element) const {
    CTooltip tooltip;
    const CRetinueRecruit* order = FindRecruitOrder(m_orderId);
    if (!order || !OwnsElement(element)) return tooltip;
    int64_t counts[3] = {0, 0, 0};
    if (const CRetinue* band = order->GetBand()) {
        counts[0] = band->GetInfantry();
        counts[1] = band->GetCavalry();
        counts[2] = band->GetArquebus();
    } else {
        const std::vector<int32_t>& queue = order->GetQueue();
        // Starts at 1, leaving out the first regiment, so the counts match the "+" part of the
        // name. A queue of {0, 1, 1} counts two cavalry and no infantry.
        for (size_t i = 1; i < queue.size(); ++i) {
            // The queue's value is used as an index, so anything outside 0 to 2 is skipped.
            if (queue[i] >= 0 && queue[i] < 3) ++counts[queue[i]];
        }
    }
    // Same order as counts: infantry, cavalry, arquebus. A line is written for each, even at zero.
    const char* const keys[3] = {"LEVY_INF", "LEVY_CAV", "MIL_MUSKET"};
    for (int32_t i = 0; i < 3; ++i)
        tooltip.GetTitle() += LocalizeKey(keys[i]) + ": " + RegimentsAsMen(counts[i]) + "\n";
    return tooltip;
}

void COutlinerRecruitmentEntry::OnStandardClick() { m_screen.OpenView(CGameIdler::VIEW_MILITARY); }

// ---- Players ----

COutlinerPlayerEntry::COutlinerPlayerEntry(CGameIdler& screen, const SPlayerRecord& player)
    : COutlinerEntry(screen, "outliner_mp_playerlist_entry"),
      m_key(player.key),
      m_name(player.name),
      m_character(player.character) {
    BindStandardButton();
    SetText("entry_text", m_name);
    Update();
}

// Takes over a newer record of the same player; m_key stays as it was. The name is written at once
// if it changed, while a new character reaches info_text at the next Update.
void COutlinerPlayerEntry::SetRecord(const SPlayerRecord& player) {
    if (player.name != m_name) {
        m_name = player.name;
        SetText("entry_text", m_name);
    }
    m_character = player.character;
}

void COutlinerPlayerEntry::Update() {
    // Written on each call without comparing; a player without a valid character gets an empty
    // text, which also wipes the previous one.
    SetText("info_text", IsValidCharacter(m_character) ? m_character->GetFullName() : std::string());
}

bool COutlinerPlayerEntry::OwnsElement(const CGuiElement* element) const {
    return IsOneOf(element, {"entry_text", "outliner_standard", "info_text"});
}

CTooltip COutlinerPlayerEntry::GetTooltip(const CGuiElement* element) const {
    CTooltip tooltip;
    if (!OwnsElement(element)) return tooltip;
    tooltip.GetTitle() = m_name;
    tooltip.GetText() = IsValidCharacter(m_character) ? m_character->GetFullName() : std::string();
    return tooltip;
}

void COutlinerPlayerEntry::OnStandardClick() {
    if (!IsValidCharacter(m_character)) return;
    // A null first province is harmless here, as SelectProvince ignores it.
    SelectProvince(m_character->GetDemesne().GetFirstProvince());
}
