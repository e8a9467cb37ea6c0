// COutliner: building the panel, opening and closing it, and the per-frame sync of its categories.
#include "source/ingame/outliner.h"

#include <algorithm>
#include <string>

#include "brennagardlib/core/gamesettings.h"
#include "brennagardlib/core/tooltip.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/sceneobject2d.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/gui/icon.h"
#include "brennagardlib/gui/listboxelement.h"
#include "brennagardlib/gui/windowbutton.h"
#include "source/characters/character.h"
#include "source/characters/demesne.h"
#include "source/characters/messageinterest.h"
#include "source/ingame/gameidler.h"
#include "source/ingame/outlinerentry.h"
#include "source/ingame/viewelements.h"
#include "source/map/province.h"
#include "source/military/combat.h"
#include "source/military/retinuemanager.h"
#include "source/military/retinuerecruit.h"
#include "source/military/unit.h"
#include "source/world/worldcontext.h"
#include "source/world/worldlists.h"

namespace {

const char* const WINDOW = "outliner";
const char* const LIST = "outliner_list";

// Indexed by category number, so a button's place in the table must match the category constants.
// Slot 0 is null because the header category has no button; loops over this table therefore start
// at 1.
const char* const TOGGLES[COutliner::CATEGORY_COUNT] = {nullptr,
                                                        "outliner_toggle_demesne",
                                                        "outliner_toggle_sieges",
                                                        "outliner_toggle_hostilesieges",
                                                        "outliner_toggle_landcombat",
                                                        "outliner_toggle_recruitretinues",
                                                        "outliner_toggle_buildings",
                                                        "outliner_toggle_armies",
                                                        "outliner_toggle_messagerules",
                                                        "outliner_toggle_masters_court",
                                                        "outliner_toggle_mp_playerlist"};

// The order the headers are made in when the outliner opens.
const int32_t HEADER_ORDER[] = {1, 5, 6, 2, 3, 4, 7, 8, 9, 10};

// This frame's subjects of the province-keyed categories, indexed by province id.
struct SProvinceTables {
    // Ids serve directly as indexes. With no world lists the slot count is 0, the tables are
    // empty, and both Put and Holds turn down whatever they are given.
    explicit SProvinceTables(int32_t slots)
        : constructions(slots, nullptr),
          ownSieges(slots, nullptr),
          enemySieges(slots, nullptr),
          battles(slots, nullptr) {}
    std::vector<CProvince*> constructions;
    std::vector<CProvince*> ownSieges;
    std::vector<CProvince*> enemySieges;
    std::vector<CProvince*> battles;
    // Null for a category that is not keyed by province. Update dereferences the result without a
    // test, which holds because it asks only under the four case labels answered here.
    const std::vector<CProvince*>* For(int32_t category) const {
        switch (category) {
            case COutliner::SIEGES:
                return &ownSieges;
            case COutliner::ENEMY_SIEGES:
                return &enemySieges;
            case COutliner::COMBATS:
                return &battles;
            case COutliner::CONSTRUCTIONS:
                return &constructions;
            default:
                return nullptr;
        }
    }
};

// Ignores a null province, id 0 and ids past the table: with 5 slots, ids 1 to 4 are stored. Two
// armies at the same siege write the same slot twice, so the province yields one row.
void Put(std::vector<CProvince*>& table, CProvince* province) {
    if (province && province->GetId() > 0 && province->GetId() < static_cast<int32_t>(table.size()))
        table[province->GetId()] = province;
}

// Constant-time counterpart of Put. The subject must really point to a CProvince, since its id is
// read through the cast; only rows of the four province-keyed categories may be tested here.
bool Holds(const std::vector<CProvince*>& table, const void* subject) {
    const auto* province = static_cast<const CProvince*>(subject);
    return province && province->GetId() > 0 && province->GetId() < static_cast<int32_t>(table.size()) &&
           table[province->GetId()] == province;
}

// Both the type and the number have to agree; an equal number under another type is not a match.
bool SameId(const CNamedObjectRef& ref, const CId& id) {
    return ref.GetId().GetType() == id.GetType() && ref.GetId().GetId() == id.GetId();
}

}  // namespace

// Null for the header category 0 and for numbers outside the table, so callers may pass an
// unchecked category.
const char* COutliner::ToggleButtonName(int32_t category) {
    return category > 0 && category < CATEGORY_COUNT ? TOGGLES[category] : nullptr;
}

// The integer division rounds the room down to whole steps. Were the reserve 300 and the step 50,
// a screen 1080 high would leave 780, which is 15 steps, so the list could grow to 750.
int32_t COutliner::MaximumListHeight(int32_t screenHeight) {
    // A screen lower than the reserved part leaves no room: a negative height would turn the list's
    // clamp into a negative size.
    return std::max(0, (screenHeight - RESERVED_HEIGHT) / HEIGHT_STEP * HEIGHT_STEP);
}

// A single callback object serves the toggle buttons; OnToggleClicked works out the category from
// the clicked element.
COutliner::COutliner(CGameIdler& screen)
    : m_screen(screen), m_toggleCallback(this, [] {
          CMemberCallback<COutliner>::Handlers handlers;
          handlers.onClick = &COutliner::OnToggleClicked;
          return handlers;
      }()) {}

// The order matters. The buttons hold the address of m_toggleCallback, a member of this object, so
// they let go of it first. The rows hang under nodes of the window and are destroyed before it is
// closed.
COutliner::~COutliner() {
    for (int32_t category = 1; category < CATEGORY_COUNT; ++category) {
        if (CWindowButton* button = m_window ? m_window->GetButton(TOGGLES[category]) : nullptr)
            button->RemoveCallback(&m_toggleCallback);
    }
    // m_listed holds bare pointers to rows owned by the categories, so it is emptied before they
    // are destroyed.
    m_listed.clear();
    for (COutlinerCategory& category : m_categories) category.entries.clear();
    if (m_window) m_window->Close();
}

// Without settings a category counts as on. The index is not checked here: callers must pass 0 to
// CATEGORY_COUNT - 1.
bool COutliner::StoredToggle(int32_t category) {
    const CGameSettings* settings = CGameSettings::GetInstance();
    return !settings || settings->GetOutlinerToggles()[static_cast<size_t>(category)];
}

void COutliner::SaveSettings() { m_screen.GetHost().SaveSettings(); }

// Makes the window hidden, then reads what later steps rely on: the height limit, the list's
// position and the stored toggles. If the window type is missing, m_window stays null and the
// other methods do nothing or report the panel as closed.
void COutliner::Build() {
    CGui* gui = m_screen.GetGui();
    if (!gui || !gui->GetType(WINDOW)) return;
    m_window = gui->CreateTopWindow(WINDOW);
    if (!m_window) return;
    m_window->Hide();
    int32_t width = 0, height = 0;
    if (CGraphics* graphics = m_screen.GetGraphics()) graphics->GetResolution(width, height);
    // Measured once, while building. Without graphics the height stays 0, so the limit is 0 and no
    // rows fit.
    m_maximumHeight = MaximumListHeight(height);
    m_multiplayer = m_screen.IsMultiplayer();
    for (int32_t number = 0; number < CATEGORY_COUNT; ++number) m_categories[number].number = number;
    m_list = m_window->GetListBox(LIST);
    if (m_list) {
        m_listX = GuiPointX(m_list->GetPosition());
        m_listY = GuiPointY(m_list->GetPosition());
    }
    if (gui->GetType("outliner_bottom")) {
        m_bottom = gui->CreateIcon("outliner_bottom");
        if (m_bottom) m_window->AddElement("bottom", m_bottom);
    }
    for (int32_t category = 1; category < CATEGORY_COUNT; ++category) {
        CWindowButton* button = m_window->GetButton(TOGGLES[category]);
        if (!button) continue;
        if (category == PLAYERS) {
            if (!m_multiplayer) {
                // Hidden for good, so that showing the window does not reveal it.
                viewelements::HideAndKeep(button);
                // Skips AddCallback too, so in single player the button for the player list is not
                // wired up.
                continue;
            }
            viewelements::ReleaseAndShow(button);
        }
        button->AddCallback(&m_toggleCallback);
    }
    for (int32_t category = 0; category < CATEGORY_COUNT; ++category) {
        // Shown and wanted start equal. They part when a toggle is clicked: wanted changes at
        // once, while the rows follow in the next Update. This has to precede Open below, whose
        // RefreshList reads shown.
        m_categories[category].shown = StoredToggle(category);
        m_categories[category].wanted = StoredToggle(category);
    }
    const CGameSettings* settings = CGameSettings::GetInstance();
    if (settings && settings->IsOutlinerOpen()) Open();
}

bool COutliner::IsOpen() const { return m_window && m_window->IsShown(); }

// A right click opens the panel whatever its state, and also before the game has started. A left
// click toggles: closing is possible at any time, but opening is refused while a world exists
// whose game has not started.
void COutliner::OnTopBarButton(bool rightClick) {
    if (rightClick) {
        Open();
        return;
    }
    if (IsOpen()) {
        Close();
        return;
    }
    const CWorldContext* world = GetWorldContext();
    if (!world || world->IsGameStarted()) Open();
}

// Opening makes the headers but no other rows; those come from the next Update. It can also run
// while the panel is already open, by a right click, and then it keeps the existing rows and lists
// them again in category order.
void COutliner::Open() {
    if (!m_window) return;
    // With an applied height of 0, LayoutList below hides the rows for now. The next Update sees a
    // different height and lays them out at their proper size.
    m_appliedHeight = 0;
    if (m_categories[HEADERS].entries.empty()) {
        // FindHeader looks headers up by category, so this order does not decide where they stand
        // on screen. RefreshList and InsertEntries do that.
        for (int32_t category : HEADER_ORDER)
            m_categories[HEADERS].entries.push_back(
                std::make_unique<COutlinerHeaderEntry>(m_screen, category));
    }
    RefreshList();
    if (CGameSettings* settings = CGameSettings::GetInstance()) settings->SetOutlinerOpen(true);
    SaveSettings();
    m_window->Show();
    if (m_list) m_list->Show();
    // Has to follow Show, because LayoutList keeps rows hidden while the window is closed.
    LayoutList();
}

// Destroys the rows and headers instead of merely hiding them, so a closed outliner holds none and
// Update returns at once. The shown and wanted flags survive, and the next opening fills the same
// categories again.
void COutliner::Close() {
    if (!m_window) return;
    m_window->Hide();
    m_listed.clear();
    for (COutlinerCategory& category : m_categories) category.entries.clear();
    if (CGameSettings* settings = CGameSettings::GetInstance()) settings->SetOutlinerOpen(false);
    SaveSettings();
}

// The cast holds because the header category is filled in Open alone, with COutlinerHeaderEntry
// objects. Null until the outliner is opened and again after it is closed.
COutlinerEntry* COutliner::FindHeader(int32_t category) const {
    for (const auto& header : m_categories[HEADERS].entries) {
        if (static_cast<const COutlinerHeaderEntry*>(header.get())->GetHeaderOf() == category)
            return header.get();
    }
    return nullptr;
}

// Frame 2 is the button's on state, frame 1 its off state.
void COutliner::SetToggleFrame(int32_t category, bool on) {
    if (CWindowButton* button = m_window ? m_window->GetButton(TOGGLES[category]) : nullptr)
        viewelements::SetFrame(button, on ? 2 : 1);
}

// Rebuilds the list from the rows that exist, in ascending category order, and sets the buttons to
// the stored toggles. It creates nothing, so right after a first opening the list stays empty.
void COutliner::RefreshList() {
    m_listed.clear();
    for (int32_t category = 1; category < CATEGORY_COUNT; ++category) {
        SetToggleFrame(category, StoredToggle(category));
        COutlinerCategory& record = m_categories[category];
        // A category without rows gets no header either. Update keeps the same rule when the last
        // row of a category goes.
        if (!record.shown || record.entries.empty()) continue;
        if (COutlinerEntry* header = FindHeader(category)) m_listed.push_back(header);
        for (const auto& entry : record.entries) m_listed.push_back(entry.get());
    }
}

// Identifies the button by address among the window's children; -1 for a null element or one that
// is no toggle.
int32_t COutliner::FindToggleCategory(const CGuiElement* element) const {
    for (int32_t category = 1; category < CATEGORY_COUNT; ++category) {
        if (element && m_window && m_window->FindChild(TOGGLES[category]) == element) return category;
    }
    return -1;
}

void COutliner::OnToggleClicked(CGuiElement* button) {
    const int32_t category = FindToggleCategory(button);
    if (category < 0) return;
    SetCategoryWanted(category, !StoredToggle(category));
}

// Records the wish and stores it, but leaves the rows alone. The next Update removes them or
// creates them, so this is free to run inside a click handler. Category 0 is refused because
// headers cannot be switched off by themselves.
void COutliner::SetCategoryWanted(int32_t category, bool wanted) {
    if (category <= 0 || category >= CATEGORY_COUNT) return;
    if (CGameSettings* settings = CGameSettings::GetInstance())
        settings->GetOutlinerToggles()[static_cast<size_t>(category)] = wanted;
    SetToggleFrame(category, wanted);
    m_categories[category].wanted = wanted;
    SaveSettings();
}

bool COutliner::IsListed(const COutlinerEntry* entry) const {
    return std::find(m_listed.begin(), m_listed.end(), entry) != m_listed.end();
}

// Takes the pointer out of the display list and leaves the row itself alive; its category still
// owns it. Does nothing if the row is not listed.
void COutliner::RemoveListed(const COutlinerEntry* entry) {
    m_listed.erase(std::remove(m_listed.begin(), m_listed.end(), entry), m_listed.end());
}

// The full height of the listed rows, before the limit is applied; it can exceed what the panel
// shows.
int32_t COutliner::ContentHeight() const {
    int32_t height = 0;
    for (const COutlinerEntry* entry : m_listed) height += entry->GetHeight();
    return height;
}

// Gives the index just past the category's block of rows. For a header, two rows of its category
// and then another header, that is 3. It returns -1 both when the category has no rows and when
// its block ends the list, since new rows are appended in either case.
int32_t COutliner::FindCategoryEnd(int32_t category, bool& headerPresent) const {
    headerPresent = false;
    const COutlinerEntry* header = FindHeader(category);
    bool inBlock = false;
    for (size_t index = 0; index < m_listed.size(); ++index) {
        const COutlinerEntry* entry = m_listed[index];
        if (entry == header) headerPresent = true;
        if (entry->GetCategory() == category) {
            inBlock = true;
        } else if (inBlock) {
            return static_cast<int32_t>(index);
        }
    }
    return -1;
}

// Lists rows that their category already owns and returns the height gained, including a header
// added along the way. New rows join the end of their category's block. A category not yet listed
// goes to the end of the list, header first, so one switched on later stands below the others
// until the list is rebuilt.
int32_t COutliner::InsertEntries(int32_t category, const std::vector<COutlinerEntry*>& added) {
    int32_t height = 0;
    bool headerPresent = false;
    const int32_t end = m_listed.empty() ? -1 : FindCategoryEnd(category, headerPresent);
    if (end < 0) {
        COutlinerEntry* header = FindHeader(category);
        // The header may already be there when the block ends the list; adding it again would show
        // it twice.
        if (header && !headerPresent && !IsListed(header)) {
            m_listed.push_back(header);
            height += header->GetHeight();
        }
        for (COutlinerEntry* entry : added) {
            m_listed.push_back(entry);
            height += entry->GetHeight();
        }
        return height;
    }
    m_listed.insert(m_listed.begin() + end, added.begin(), added.end());
    for (COutlinerEntry* entry : added) height += entry->GetHeight();
    return height;
}

// Stacks the listed rows from top to bottom and shows those that fit whole within m_appliedHeight.
// With a height of 100 and rows of 30, the rows ending at 30, 60 and 90 are shown and the one
// ending at 120 is hidden.
void COutliner::LayoutList() {
    if (!m_window) return;
    // The rows hang under the list's node (over the window, as a list box's items do); without the
    // list, under the window's.
    CSceneObject* node = m_list ? static_cast<CSceneObject*>(m_list->GetSceneNode())
                                : static_cast<CSceneObject*>(m_window->GetSceneNode());
    // Positions are relative to the parent node. Under the list the rows start at its origin;
    // under the window the list's offset has to be added.
    const int32_t x = m_list ? 0 : m_listX;
    const int32_t top = m_list ? 0 : m_listY;
    int32_t y = 0;
    for (COutlinerEntry* entry : m_listed) {
        const int32_t height = entry->GetHeight();
        if (entry->GetParentNode() != node) entry->AttachToNode(node);
        entry->SetPosition(PackGuiPoint(x, top + y));
        // What does not fit the list's height waits below it, hidden.
        if (y + height <= m_appliedHeight && IsOpen()) {
            if (!entry->IsShown()) entry->Show();
        } else if (entry->IsShown()) {
            entry->Hide();
        }
        // Counts hidden rows as well, so once one row does not fit, the rows after it stay hidden
        // too.
        y += height;
    }
    // Rows that left the list (a category turned off, a header without rows) stay hidden.
    for (const COutlinerCategory& category : m_categories) {
        for (const auto& entry : category.entries) {
            if (!IsListed(entry.get()) && entry->IsShown()) entry->Hide();
        }
    }
}

bool COutliner::IsBottomIconShown() const { return m_bottom && m_bottom->IsShown(); }

// Brings the rows in line with the world in three stages: gather this frame's subjects, then for
// each category drop rows whose subject is gone and add rows for new ones, and finally lay the
// list out again if something changed. The running height is adjusted with each row that enters or
// leaves the list, so it must stay in step with m_listed.
void COutliner::Update() {
    if (!IsOpen()) return;
    CCharacter* player = m_screen.GetPlayerCharacter();
    int32_t height = m_listed.empty() ? 0 : ContentHeight();
    bool changed = false;

    const CWorldLists* lists = GetWorldLists();
    SProvinceTables tables(lists ? lists->GetProvinceSlotCount() : 0);
    std::vector<CUnit*> units;
    std::vector<CCharacter*> council;
    std::vector<CNamedObjectRef> followed;
    std::vector<CNamedObjectRef> ignored;
    std::vector<CProvince*> demesne;
    std::vector<const void*> recruitments;
    std::vector<int32_t> recruitmentIds;
    const std::vector<SPlayerRecord> players =
        m_multiplayer ? m_screen.GetHost().GetPlayers() : std::vector<SPlayerRecord>();
    // Without a valid player the collections below stay empty. Rows for provinces, armies,
    // councillors and recruitments then fail their test and are dropped, and no new ones are made.
    if (IsValidCharacter(player)) {
        if (const CRetinueManager* manager = GetWorldRetinueManager()) {
            for (const auto& order : manager->GetRecruits()) {
                if (!order || order->GetOwner() != player) continue;
                recruitmentIds.push_back(order->GetId());
                // Recruitment rows are recognised by a subject derived from the order's id, not by
                // the order's address. The ids are kept alongside because new rows are built from
                // them.
                recruitments.push_back(COutlinerRecruitmentEntry::SubjectOf(order->GetId()));
            }
        }
        demesne = player->GetDemesne().GetProvinces();
        for (CProvince* province : demesne) {
            if (COutlinerConstructionEntry::HasBuildingConstruction(province))
                Put(tables.constructions, province);
        }
        for (CUnit* unit : player->GetDemesne().GetUnits()) {
            if (!unit) continue;
            if (unit->IsSieging()) {
                if (auto siege = unit->GetSiege()) Put(tables.ownSieges, siege->GetLocation());
            }
            if (auto battle = unit->GetCombat(); battle && battle->GetType() == 1)
                Put(tables.battles, battle->GetLocation());
            // Validity is tested last: a unit that fails it gets no army row, yet its siege or
            // battle has already been noted above.
            if (unit->IsValid()) units.push_back(unit);
        }
        // Province 0 is the placeholder: never a subject.
        for (int32_t id = 1; lists && id < lists->GetProvinceSlotCount(); ++id) {
            CProvince* province = lists->FindProvince(id);
            if (!province || !province->HasSiege()) continue;
            const CCharacter* owner = province->GetOwner();
            // The owner's clan decides, so besieged provinces of the player's clansmen are listed
            // as well as his own.
            if (IsValidCharacter(owner) && owner->GetClan() == player->GetClan())
                Put(tables.enemySieges, province);
        }
        for (CCharacter* councillor : player->GetDemesne().GetCouncillors()) {
            if (councillor) council.push_back(councillor);
        }
        if (const CMessageInterest* interest = player->GetMessageInterest()) {
            followed = interest->GetFollowed();
            ignored = interest->GetIgnored();
        }
    }

    // The header category is not synced: its rows stand for the others.
    for (int32_t category = 1; category < CATEGORY_COUNT; ++category) {
        COutlinerCategory& record = m_categories[category];
        // Subjects whose rows survive the first pass; the second pass skips them, so no second row
        // is made.
        std::vector<const void*> present;
        // False for a category that was off when the panel was built and has not been filled
        // since, so there is nothing to drop.
        if (record.shown) {
            // The index advances only past a kept row. Erasing moves the next row into the same
            // place, and stepping on would skip it.
            for (size_t index = 0; index < record.entries.size();) {
                COutlinerEntry* entry = record.entries[index].get();
                const void* subject = entry->GetSubject();
                bool keep = false;
                // For a category switched off, keep stays false and its rows all go in this one
                // pass.
                if (record.wanted) {
                    switch (category) {
                        case DEMESNE:
                            // Compares addresses without reading through the subject, so a
                            // province that has left the demesne simply is not found.
                            keep = std::find(demesne.begin(), demesne.end(), subject) != demesne.end();
                            break;
                        case SIEGES:
                        case ENEMY_SIEGES:
                        case COMBATS:
                        case CONSTRUCTIONS:
                            keep = Holds(*tables.For(category), subject);
                            break;
                        case ARMIES: {
                            // The row looks its unit up again; a null result means the unit is
                            // gone and the row goes with it.
                            CUnit* unit = static_cast<COutlinerUnitEntry*>(entry)->Resolve();
                            keep = unit && std::find(units.begin(), units.end(), unit) != units.end();
                            break;
                        }
                        case MESSAGE_RULES: {
                            auto* rule = static_cast<COutlinerMessageRuleEntry*>(entry);
                            // Rows with a positive index are the fixed ones made further below.
                            // They stand for no character and stay as long as the category is
                            // wanted.
                            if (rule->GetIndex() > 0) {
                                keep = true;
                                break;
                            }
                            const CId& id = rule->GetCharacterId();
                            const bool inFollowed =
                                std::any_of(followed.begin(), followed.end(),
                                            [&id](const auto& ref) { return SameId(ref, id); });
                            const bool inIgnored =
                                std::any_of(ignored.begin(), ignored.end(),
                                            [&id](const auto& ref) { return SameId(ref, id); });
                            keep = inFollowed || inIgnored;
                            // A character who moves from the ignored to the followed list keeps
                            // his row and only its state changes. If he is on both lists, followed
                            // wins.
                            rule->SetInclude(inFollowed);
                            break;
                        }
                        case COURT:
                            keep = std::find(council.begin(), council.end(), subject) != council.end();
                            break;
                        case RECRUITMENTS:
                            keep = std::find(recruitments.begin(), recruitments.end(), subject) !=
                                   recruitments.end();
                            break;
                        case PLAYERS: {
                            const auto found =
                                std::find_if(players.begin(), players.end(),
                                             [subject](const SPlayerRecord& p) { return p.key == subject; });
                            keep = found != players.end();
                            // The key identifies the player; the rest of the record may differ
                            // from last frame, so it is copied into the row before the row
                            // updates.
                            if (keep) static_cast<COutlinerPlayerEntry*>(entry)->SetRecord(*found);
                            break;
                        }
                        default:
                            break;
                    }
                }
                if (keep) {
                    present.push_back(subject);
                    entry->Update();
                    ++index;
                    continue;
                }
                // Only listed rows were counted in the height, so only they are subtracted. This
                // has to come before the erase below, which destroys the row and would leave a
                // dangling pointer in m_listed.
                if (IsListed(entry)) {
                    RemoveListed(entry);
                    height -= entry->GetHeight();
                }
                changed = true;
                record.entries.erase(record.entries.begin() + static_cast<std::ptrdiff_t>(index));
            }
            // The last row takes the header out of the list with it, though the header object is
            // kept for reuse. If one siege ends and another begins in the same frame, the header
            // is listed anew with the new row, at the end of the list.
            if (record.entries.empty() || !record.wanted) {
                COutlinerEntry* header = FindHeader(category);
                if (header && IsListed(header)) {
                    header->Hide();
                    RemoveListed(header);
                    height -= header->GetHeight();
                    changed = true;
                }
            }
        }
        if (!record.wanted || !IsValidCharacter(player)) continue;
        const auto isPresent = [&present](const void* subject) {
            return std::find(present.begin(), present.end(), subject) != present.end();
        };
        std::vector<COutlinerEntry*> added;
        const auto add = [&record, &added](std::unique_ptr<COutlinerEntry> entry) {
            // The bare pointer is taken before the move, which leaves the unique_ptr empty.
            added.push_back(entry.get());
            record.entries.push_back(std::move(entry));
        };
        switch (category) {
            case DEMESNE:
                for (CProvince* province : demesne) {
                    if (province && !isPresent(province))
                        add(std::make_unique<COutlinerProvinceEntry>(m_screen, province));
                }
                break;
            case SIEGES:
            case ENEMY_SIEGES:
            case COMBATS:
            case CONSTRUCTIONS:
                // The tables are mostly null and run by province id, so rows added in the same
                // frame appear in id order.
                for (CProvince* province : *tables.For(category)) {
                    if (!province || isPresent(province)) continue;
                    if (category == SIEGES) add(std::make_unique<COutlinerSiegeEntry>(m_screen, province));
                    if (category == ENEMY_SIEGES)
                        add(std::make_unique<COutlinerEnemySiegeEntry>(m_screen, province));
                    if (category == COMBATS) add(std::make_unique<COutlinerCombatEntry>(m_screen, province));
                    if (category == CONSTRUCTIONS)
                        add(std::make_unique<COutlinerConstructionEntry>(m_screen, province));
                }
                break;
            case ARMIES:
                for (CUnit* unit : units) {
                    if (!isPresent(unit)) add(std::make_unique<COutlinerUnitEntry>(m_screen, unit));
                }
                break;
            case MESSAGE_RULES: {
                // The three fixed rows are made only when the category is empty, and before the
                // character rows, so they stand first.
                if (record.entries.empty()) {
                    for (int32_t index = 1; index <= 3; ++index)
                        add(std::make_unique<COutlinerMessageRuleEntry>(m_screen, index));
                }
                // Searches the category's rows, including those just added, unlike isPresent. A
                // character on both lists therefore gets one row, and because the followed list is
                // walked first it is a followed one, as in the pass above.
                const auto listed = [&record](const CId& id) {
                    return std::any_of(
                        record.entries.begin(), record.entries.end(), [&id](const auto& entry) {
                            auto* rule = static_cast<const COutlinerMessageRuleEntry*>(entry.get());
                            return rule->GetIndex() < 0 && rule->GetCharacterId().GetType() == id.GetType() &&
                                   rule->GetCharacterId().GetId() == id.GetId();
                        });
                };
                for (const CNamedObjectRef& ref : followed) {
                    if (!listed(ref.GetId()))
                        add(std::make_unique<COutlinerMessageRuleEntry>(m_screen, ref, true));
                }
                for (const CNamedObjectRef& ref : ignored) {
                    if (!listed(ref.GetId()))
                        add(std::make_unique<COutlinerMessageRuleEntry>(m_screen, ref, false));
                }
                break;
            }
            case COURT:
                for (CCharacter* character : council) {
                    if (!isPresent(character))
                        add(std::make_unique<COutlinerCouncilEntry>(m_screen, character));
                }
                break;
            case RECRUITMENTS:
                for (int32_t id : recruitmentIds) {
                    if (!isPresent(COutlinerRecruitmentEntry::SubjectOf(id)))
                        add(std::make_unique<COutlinerRecruitmentEntry>(m_screen, id));
                }
                break;
            case PLAYERS:
                // This record is a player's and hides the category's record inside the loop. The
                // add lambda captured the category's earlier, so the rows still go there. A player
                // without a key is skipped, since his row could not be recognised next frame.
                for (const SPlayerRecord& record : players) {
                    if (record.key && !isPresent(record.key))
                        add(std::make_unique<COutlinerPlayerEntry>(m_screen, record));
                }
                break;
            default:
                break;
        }
        if (!added.empty()) {
            height += InsertEntries(category, added);
            changed = true;
        }
        // From now on the dropping pass covers this category. Switching it off later leaves this
        // flag set, which is what lets that pass remove the rows.
        record.shown = true;
    }

    if (m_bottom) viewelements::SetShown(m_bottom, height != 0);
    // Height is the full content and clamped is the part on show. The bottom icon above depends on
    // the full height, so it disappears only when the list is empty.
    const int32_t clamped = std::min(height, m_maximumHeight);
    // The changed flag is needed besides the height. With a limit of 300 and 400 of content,
    // losing a row of 30 leaves the clamped height at 300, yet the rows below it must still move
    // up.
    if (clamped != m_appliedHeight || changed) {
        m_appliedHeight = clamped;
        // The window grows with the list: its rows are drawn within its rectangle.
        m_window->SetSize(PackGuiPoint(GuiPointX(m_window->GetSize()), m_listY + clamped));
        // Places the icon directly under the visible part of the list.
        if (m_bottom) m_bottom->SetPosition(PackGuiPoint(0, m_listY + clamped));
        LayoutList();
    }
}

// Asks the listed rows which of them owns the element. If none does, as with a toggle button, the
// result is an empty tooltip with both flags set.
CTooltip COutliner::GetTooltip(const CGuiElement* element) const {
    CTooltip tooltip;
    bool found = false;
    for (const COutlinerEntry* entry : m_listed) {
        if (entry->OwnsElement(element)) {
            tooltip = entry->GetTooltip(element);
            found = true;
        }
    }
    if (!found) {
        tooltip.SetFirstFlag(true);
        tooltip.SetSecondFlag(true);
    }
    return tooltip;
}
