// CProvinceView: building the panel, refreshing it from the province, its slide and its click handlers.
#include "source/ingame/provinceview.h"

#include "source/ingame/characterselectionviews.h"

#include <algorithm>

#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/core/gamesettings.h"
#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/core/tooltip.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/gui/guitype.h"
#include "brennagardlib/gui/guityperegistry.h"
#include "brennagardlib/gui/icon.h"
#include "brennagardlib/gui/instanttextbox.h"
#include "brennagardlib/gui/instanttextboxtype.h"
#include "brennagardlib/gui/listboxelement.h"
#include "brennagardlib/gui/overlappingelementsbox.h"
#include "brennagardlib/gui/positiontype.h"
#include "brennagardlib/gui/windowbutton.h"
#include "brennagardlib/gui/windowtype.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "source/characters/character.h"
#include "source/characters/characteraction.h"
#include "source/characters/charactercommands.h"
#include "source/ingame/buildview.h"
#include "source/ingame/gameidler.h"
#include "source/ingame/gameinputhost.h"
#include "source/ingame/panelchildren.h"
#include "source/ingame/relationlines.h"
#include "source/interactions/grantlandedtitleinteraction.h"
#include "source/map/building.h"
#include "source/map/buildingcommands.h"
#include "source/map/buildingdatabase.h"
#include "source/map/construction.h"
#include "source/map/namedmodifier.h"
#include "source/map/province.h"
#include "source/map/settlement.h"
#include "source/map/timedmodifier.h"
#include "source/military/militarytypes.h"
#include "source/military/settlementlevy.h"
#include "source/military/unitcommands.h"
#include "source/titles/landedtitle.h"
#include "source/titles/titledatabase.h"

using namespace panelchildren;

namespace {

// The owner the last refresh saw: a new one recolours the map modes drawn relative to him.
const CCharacter* g_lastSeenOwner = nullptr;

// A value in regiments as men: REGIMENT_SIZE in thousandths times the value, no decimals.
std::string InMen(CFixedPoint regiments) {
    // The size becomes an integer count of thousandths, with 0.0005 added so that the cut to an
    // integer doesn't drop a thousandth to float error. A size of 500 gives 500000; 2.5 regiments
    // (raw 2500) then give 500000 * 2500 / 1000 = 1250000, printed as 1250. The product is taken
    // in 64 bits because it can exceed 32 bits before the division.
    const int64_t size =
        static_cast<int64_t>((static_cast<float>(NDefines::NMilitary::REGIMENT_SIZE) + 0.0005f) * 1000.0f);
    const int64_t raw = size * regiments.GetRaw() / 1000;
    return FixedToStringDecimals(CFixedPoint::FromRaw(static_cast<int32_t>(raw)), 0);
}

// The building under construction in the holding and whether the work extends the trade-post slots.
const CSettlementConstruction* WorkOf(const CSettlement& settlement) {
    // The downcast is valid only after IsSettlementConstruction has answered true, so that test
    // must stay in front of it. No work, inactive work and work of another kind all come back as
    // null, which leaves callers a single test to make.
    const CConstruction* running = settlement.GetConstruction();
    return running && running->IsActive() && running->IsSettlementConstruction()
               ? static_cast<const CSettlementConstruction*>(running)
               : nullptr;
}

const CBuilding* BuildingOf(CGuiElement* icon) {
    // A building icon carries the building type's index in its user word (0, the null building, for an
    // empty slot).
    if (!icon || icon->m_userWord == 0) return nullptr;
    // The result is used without a null test, so a nonzero user word must have been written from a
    // building's own GetIndex(), as BuildGrid and UpdateBuildings do.
    const CBuilding* building =
        CBuildingDatabase::GetInstance()->GetBuildingByIndex(static_cast<int32_t>(icon->m_userWord));
    return building->IsValid() ? building : nullptr;
}

}  // namespace

// ---- CTempModifierEntry ----

CTempModifierEntry::CTempModifierEntry(CProvinceView& panel, CGameIdler& screen, const CTimedModifier* record)
    : CGuiEntry(screen.GetGui(), WINDOW_TYPE), m_panel(panel), m_record(record) {
    if (CIcon* icon = Icon(GetWindow(), "strip_temp_mods")) {
        // Icon 3 shows frame value 2. Icon 0 would give -1 and is held at 0. A record without a
        // modifier leaves the frame as the window type set it.
        const CNamedModifier* modifier = record->GetModifier();
        // Modifier icons count from 1 in the data files.
        if (modifier) icon->SetFrameValue(std::max(modifier->GetIcon() - 1, 0));
    }
}

// ---- CDestroyBuildingDialog ----

CDestroyBuildingDialog::CDestroyBuildingDialog(CGameIdler& screen, CBuilding* building,
                                               CSettlement* settlement)
    : CDialog(screen, "DefaultConfirm"), m_building(building), m_settlement(settlement) {
    SetTitle(LocalizeKey("CONFIRM_DESTROY_BUILDING_TITLE"));
    const CProvince* province = settlement->GetProvince();
    std::string text = LocalizeKeyWithArgs("DESTROY_BUILDING_TEXT", "BUILDING", building->GetName(),
                                           "PROVINCE", province ? province->GetName() : std::string()) +
                       "\n";
    // The extra line names the faction of the temple being torn down, so it is added for temples
    // alone. The trailing empty pair fills the second argument, which this text doesn't use.
    if (building->GetHoldingType() == HOLDING_TEMPLE) {
        text += LocalizeKeyWithArgs("WILL_UPSET_FACTION", "FACTION", LocalizeKey(building->GetFactionName()),
                                    "", "");
    }
    SetDescription(text);
}

// The building isn't touched here: the removal goes out as a command, and SetDone marks the dialog
// as finished without waiting for the command's effect.
void CDestroyBuildingDialog::OnAgree() {
    GetIdler().PostCommand(new CDestroyBuildingCommand(m_building, m_settlement));
    SetDone();
}

// The province can change hands, or the building can go, while the question is open. The dialog
// therefore stands only as long as the player still owns the province and the settlement still has
// the building.
bool CDestroyBuildingDialog::IsValid() {
    const CProvince* province = m_settlement->GetProvince();
    return province && province->GetOwner() == GetIdler().GetPlayerCharacter() &&
           m_settlement->HasBuilding(m_building);
}

// ---- CProvinceView: building ----

CProvinceView::CProvinceView(const std::string& windowTypeName, CGameIdler& screen)
    : CReloadableGui(ReloadFileOf(screen.GetGui(), windowTypeName)),
      m_screen(screen),
      m_gui(screen.GetGui()),
      m_callback(this,
                 [] {
                     // One callback serves every element; the handler is chosen by the element's name.
                     CMemberCallback<CProvinceView>::Handlers handlers;
                     // The click handler is OnCloseButton for all elements that share this
                     // callback, despite its name; it dispatches to the other handlers.
                     handlers.onClick = &CProvinceView::OnCloseButton;
                     return handlers;
                 }()),
      m_windowTypeName(windowTypeName) {
    // BuildWindow registers m_callback on the buttons and reads m_windowTypeName, so it runs in
    // the body, once both members are initialised.
    BuildWindow();
}

// The grant list holds this panel as its receiver, so it goes first. DestroyWindow then takes
// m_callback off the buttons while the callback still exists.
CProvinceView::~CProvinceView() {
    m_grantList.reset();
    DestroyWindow();
}

// A position type serves here as a plain pair of numbers from the data files: an offset for the
// slide, or in X a column count. A missing type gives 0, which is why the grid builders raise the
// column count to at least 1 before dividing by it.
int32_t CProvinceView::PositionTypeX(const std::string& name) const {
    const auto* type = m_gui ? dynamic_cast<const CPositionType*>(m_gui->GetType(name)) : nullptr;
    return type ? type->GetX() : 0;
}

int32_t CProvinceView::PositionTypeY(const std::string& name) const {
    const auto* type = m_gui ? dynamic_cast<const CPositionType*>(m_gui->GetType(name)) : nullptr;
    return type ? type->GetY() : 0;
}

// Creates the window, hooks its buttons, fills the building grids and leaves the panel hidden at
// its closed position. If the window type is missing, m_window stays null and the method stops
// there, so code that can run afterwards has to allow for a null window.
void CProvinceView::BuildWindow() {
    m_constructionBar = nullptr;
    m_window = m_gui && m_gui->GetType(m_windowTypeName) ? m_gui->CreateTopWindow(m_windowTypeName) : nullptr;
    if (!m_window) return;
    // DestroyWindow walks the same list of names to remove the callback, and OnCloseButton
    // compares against these names. A button added here needs its entry in both places.
    for (const char* name : {"button_close", "button_raise_levy", "clan_shield", "ruler_shield",
                             "ruler_portrait", "button_build_temple", "castle", "town", "grant"}) {
        if (CWindowButton* button = Button(m_window, name)) button->AddCallback(&m_callback);
    }
    // The home position must be read before the window is moved to its closed place at the end of
    // this method, since the slide is computed from it.
    const uint32_t home = m_window->GetPosition();
    m_homeX = GuiPointX(home);
    m_homeY = GuiPointY(home);
    m_closedDx = static_cast<int16_t>(PositionTypeX("pv_close_diff"));
    m_closedDy = static_cast<int16_t>(PositionTypeY("pv_close_diff"));
    // m_slide runs from 0 (fully open, at home) to 1 (fully closed, at home plus the closed
    // offset). With a home X of 10 and an offset of -400, 1 places the window at -390 and 0.5 at
    // -190.
    m_slide = 1.0f;
    BuildGrid(HOLDING_CASTLE, "castle_buildings", "pv_castle_buildings", m_castleEntries);
    BuildGrid(HOLDING_CITY, "village_buildings", "pv_village_buildings", m_townEntries);
    BuildTradePostRow();
    // The screen finds the panel's elements by ContainsElement (the panel is not one of the tab views
    // the owner tags route to); the tag is stamped all the same.
    m_window->SetViewName(NAME);
    m_window->SetPositionXY(m_homeX + m_closedDx, m_homeY + m_closedDy);
    m_window->Hide();
}

// Makes one entry per building of the holding type, in the database's order, and lays them out row
// by row. Old entries are deleted first, so a repeated call doesn't pile them up. If the
// sub-window is missing, the grid stays empty.
void CProvinceView::BuildGrid(int32_t holdingType, const std::string& subWindow,
                              const std::string& positionType, std::vector<CGuiEntry*>& entries) {
    for (CGuiEntry* entry : entries) delete entry;
    entries.clear();
    CFixedWindow* grid = dynamic_cast<CFixedWindow*>(m_window->GetSubWindow(subWindow));
    if (!grid) return;
    const int32_t columns = std::max(PositionTypeX(positionType), 1);
    const std::vector<CBuilding*>& buildings =
        CBuildingDatabase::GetInstance()->GetBuildingsOfHoldingType(holdingType);
    for (size_t i = 0; i < buildings.size(); ++i) {
        auto* entry = new CGuiEntry(m_gui, "building_entry");
        entries.push_back(entry);
        CFixedWindow* window = entry->GetWindow();
        if (!window) continue;
        const uint32_t size = window->GetSize();
        // With 4 columns, building 6 lands in column 6 % 4 = 2 and row 6 / 4 = 1, both counted
        // from 0. The spacing is the entry window's own size.
        const int32_t column = static_cast<int32_t>(i) % columns;
        const int32_t row = static_cast<int32_t>(i) / columns;
        entry->AttachToNode(grid->GetSceneNode());
        grid->AddSubWindow("building_" + std::to_string(i), window);
        window->SetPositionXY(GuiPointX(size) * column, GuiPointY(size) * row);
        if (CIcon* icon = Icon(window, "building")) {
            // The stored index is what BuildingOf reads back during refreshes, so the icon itself
            // remembers which building it stands for.
            icon->m_userWord = static_cast<uint32_t>(buildings[i]->GetIndex());
            SetBuildingSprite(m_screen.GetGraphics(), icon, "GFX_" + buildings[i]->GetKey());
        }
    }
}

// Creates the full number of slots whatever the settlement has unlocked; UpdateBuildings decides
// on each refresh what a slot shows. No building is tied to a slot here.
void CProvinceView::BuildTradePostRow() {
    for (CGuiEntry* entry : m_tradePostEntries) delete entry;
    m_tradePostEntries.clear();
    CFixedWindow* row = dynamic_cast<CFixedWindow*>(m_window->GetSubWindow("tradepost_buildings"));
    if (!row) return;
    const int32_t columns = std::max(PositionTypeX("pv_trade_buildings"), 1);
    for (int32_t i = 0; i < NDefines::NProvince::MAX_MANUFACTORY_SLOTS; ++i) {
        auto* entry = new CGuiEntry(m_gui, "trade_post_entry");
        // The entry is stored before its window is tested, so that the place in m_tradePostEntries
        // stays equal to the slot number. OnTradePostSlot relies on that when it turns a clicked
        // frame into an index.
        m_tradePostEntries.push_back(entry);
        CFixedWindow* window = entry->GetWindow();
        if (!window) continue;
        const uint32_t size = window->GetSize();
        entry->AttachToNode(row->GetSceneNode());
        row->AddSubWindow("building_" + std::to_string(i), window);
        window->SetPositionXY(GuiPointX(size) * (i % columns), GuiPointY(size) * (i / columns));
        if (CWindowButton* frame = Button(window, "frame")) frame->AddCallback(&m_callback);
        SetText(window, "info", LocalizeKey("CLICK_TO_BUILD"));
    }
}

// Undoes BuildWindow from the inside out: callbacks come off and entries are deleted while the
// main window still exists, and the window is closed last. The lists end up empty and m_window
// null, so a second call finds nothing to do.
void CProvinceView::DestroyWindow() {
    for (std::vector<CGuiEntry*>* entries : {&m_castleEntries, &m_townEntries, &m_tradePostEntries}) {
        for (CGuiEntry* entry : *entries) {
            if (CWindowButton* frame = Button(entry->GetWindow(), "frame"))
                frame->RemoveCallback(&m_callback);
            delete entry;
        }
        entries->clear();
    }
    // These vectors hold plain pointers, so clearing them deletes nothing. They are emptied so
    // that no pointer to a row or modifier record outlives the window it was shown in.
    m_modifierEntries.clear();
    m_statusEntries.clear();
    m_listedModifiers.clear();
    m_constructionBar = nullptr;
    if (!m_window) return;
    for (const char* name : {"button_close", "button_raise_levy", "clan_shield", "ruler_shield",
                             "ruler_portrait", "button_build_temple", "castle", "town", "grant"}) {
        if (CWindowButton* button = Button(m_window, name)) button->RemoveCallback(&m_callback);
    }
    m_window->Hide();
    m_window->Close();
    m_window = nullptr;
}

// m_shown and m_province survive the rebuild, and from them an open panel is shown again.
// SetProvince is needed because the new elements carry no province data yet. The result is false
// when the window could not be created.
bool CProvinceView::Rebuild() {
    DestroyWindow();
    BuildWindow();
    if (m_window && m_shown && m_province) {
        m_window->Show();
        SetProvince(m_province);
    }
    return m_window != nullptr;
}

// ---- Opening, closing, the slide ----

void CProvinceView::Open() {
    if (!m_province) return;
    m_screen.GetInputHost().ShowHint(NAME, m_window);
    if (m_window) {
        m_window->Show();
        m_window->BringToFront();
    }
    // Update skips its refreshes while m_shown is false, so the flag is what turns on the panel's
    // upkeep.
    m_shown = true;
    SetProvince(m_province);
    // The flags are set after SetProvince, and m_slide is left alone. A panel reopened halfway
    // through closing therefore turns round from where it stands instead of jumping.
    m_closing = false;
    m_sliding = true;
}

// Only starts the closing slide. The window stays visible until AdvanceSlide reaches the closed
// end and asks the screen to hide the panel.
void CProvinceView::Close() {
    m_screen.ClearSelection();
    m_closing = true;
    m_sliding = true;
}

// Hides at once, without a slide, and takes the grant list along. Clearing m_shown stops the
// refreshes in Update, while m_province is kept so that Open can show it again.
void CProvinceView::HideNow() {
    if (m_grantList) m_grantList->Hide();
    if (m_window) m_window->Hide();
    m_shown = false;
}

void CProvinceView::AdvanceSlide() {
    // The step is the share of the whole way covered in this frame: 0.05 seconds of a 0.25 second
    // move is 0.2. A move time of zero or less makes the step the whole way and avoids a division
    // by zero.
    const float moveTime = CGameSettings::GetInstance()->GetWindowMoveTime();
    const float step = moveTime > 0.0f ? m_screen.GetFrameSeconds() / moveTime : 1.0f;
    m_slide += m_closing ? step : -step;
    bool stopped = false;
    // The slide ends when it passes a limit, not when it meets it. Landing on exactly 0 leaves
    // m_sliding set, and the next frame's step goes below 0, is clamped back and stops.
    if (m_slide < 0.0f) {
        m_slide = 0.0f;
        m_sliding = false;
        stopped = true;
    } else if (m_slide > 1.0f) {
        m_slide = 1.0f;
        m_sliding = false;
        stopped = true;
    }
    if (m_window) {
        m_window->SetPositionXY(static_cast<int32_t>(m_homeX + m_closedDx * m_slide),
                                static_cast<int32_t>(m_homeY + m_closedDy * m_slide));
    }
    // Hiding waits for the end of a closing slide; an opening slide that ends leaves the panel up.
    if (m_closing && stopped) m_screen.HideProvinceViewNow();
}

uint32_t CProvinceView::GetBackgroundPosition() const {
    CGuiElement* background = m_window ? m_window->FindChild("bg_province") : nullptr;
    return background ? background->GetPosition() : 0;
}

bool CProvinceView::ContainsElement(const CGuiElement* element) const {
    return element && m_window && m_window->Contains(element);
}

// ---- Refreshing ----

void CProvinceView::SetProvince(CProvince* province) {
    if (!province) return;
    // The panel has no view for anything but land, so such a province closes it. The return comes
    // before m_province is assigned, which leaves the last land province in place.
    if (!province->IsLand()) {
        Close();
        return;
    }
    // Refreshing the same province makes both members equal, and UpdateStatusLines reads that as
    // "still the same province". The assignments must therefore stay in this order and ahead of
    // that call.
    m_previousProvince = m_province;
    m_province = province;
    ++m_refreshCount;
    CCharacter* player = m_screen.GetPlayerCharacter();
    CCharacter* owner = province->GetOwner();
    const bool validOwner = owner && owner->IsValid();
    if (validOwner) {
        // Setting the mode again is done only when the owner differs from the last valid one seen,
        // so the refreshes of one owner's provinces don't repeat it.
        if (owner != g_lastSeenOwner) {
            g_lastSeenOwner = owner;
            const int32_t mode = m_screen.GetMapMode();
            if (mode == 4 || mode == 19 || mode == 5 || mode == 2) m_screen.SetMapMode(mode, -1);
        }
        SetShown(Icon(m_window, "province_enemy_banner"), owner->IsHostileTo(player));
    }
    // The old bar may belong to another province's work. UpdateBuildings or UpdateConstructionBar
    // picks a new one from the current construction.
    if (m_constructionBar) m_constructionBar->Hide();
    m_constructionBar = nullptr;
    SetText(m_window, "province_name", province->GetName());
    const bool ownerView = player && owner == player;
    SetShown(Button(m_window, "grant"), ownerView);
    if (CIcon* icon = Icon(m_window, "province_owner_icon")) {
        // The frames, counted from 1, are: 1 the player's own province, 2 an owner of his clan, 3
        // an owner hostile to him, 4 all else, including no valid owner. Clan is tested before
        // hostility, so a hostile clansman still gets 2. SetFrameValue counts from 0, hence the
        // subtraction.
        int32_t frame = 1;
        if (!ownerView) {
            const bool sameClan =
                player && validOwner && player->GetClan()->IsValid() && player->GetClan() == owner->GetClan();
            frame = sameClan ? 2 : (validOwner && player && player->IsHostileTo(owner) ? 3 : 4);
        }
        icon->SetFrameValue(frame - 1);
    }
    const CLandedTitle* county = province->GetCountyTitle();
    const CLandedTitle* kuni = county->GetDeJureLiege();
    SetText(m_window, "kuni", kuni && kuni->IsValid() ? LocalizeKey(kuni->GetTag()) : std::string());
    // The holder is tested with IsValid and not for null, so this relies on GetHolder returning an
    // object even for a title nobody holds. Under a rebel holder the risk is shown as a plain 0.
    const bool rebel = county->GetHolder()->IsValid() && county->GetHolder()->IsRebel();
    SetText(m_window, "revoltrisk",
            rebel ? std::string("0") : FixedToStringDecimals(province->GetRevoltRisk(), 1));
    SetText(m_window, "tax", FixedToStringDecimals(province->GetModifiedTaxIncome(), 1));
    const bool clanHolds =
        player && validOwner && player->GetClan()->IsValid() && player->GetClan() == owner->GetClan();
    const int32_t factor = CProvince::GetSupplyFactor(
        clanHolds, player && province->BordersClanOverPassableBorder(player), province->HasSiege());
    SetText(m_window, "supplylimit", InMen(province->GetSupplyLimit(factor)));
    const CSettlementLevy& levy = province->GetCastle().GetLevy();
    SetText(m_window, "levy_cav", InMen(levy.GetCurrent(REGIMENT_CAVALRY)));
    SetText(m_window, "levy_inf", InMen(levy.GetCurrent(REGIMENT_INFANTRY)));
    // The raw values are kept for NeedsRefresh, which compares them exactly; the texts above have
    // lost the decimals and would miss small changes.
    m_lastCavalryLevy = levy.GetCurrent(REGIMENT_CAVALRY).GetRaw();
    m_lastInfantryLevy = levy.GetCurrent(REGIMENT_INFANTRY).GetRaw();
    if (CWindowButton* frame = Button(m_window, "ruler_frame")) {
        if (validOwner) {
            m_window->BringChildToFront("ruler_frame");
            frame->SetRestFrame(owner->GetHighestTier() + 1);
        }
    }
    SetShown(Button(m_window, "ruler_portrait"), validOwner);
    // An invalid owner is passed on as null, which yields no relation lines.
    UpdateStatusLines(validOwner ? owner : nullptr);
    UpdateTimedModifiers();
    // The clan's shield stands for the clan leader's house, the ruler's only when it is another house.
    const CCharacter* clanLeader = validOwner ? owner->GetClan()->GetHolder() : nullptr;
    const bool leaderValid = clanLeader && clanLeader->IsValid();
    SetShown(Button(m_window, "clan_shield"), leaderValid);
    SetShown(Button(m_window, "ruler_shield"),
             validOwner && (!leaderValid || clanLeader->GetDynasty() != owner->GetDynasty()));
    UpdateBuildings();
    // The same question is asked again in OnRaiseLevy. Setting it on each refresh also brings the
    // button back after a click has disabled it.
    SetEnabled(Button(m_window, "button_raise_levy"),
               province->GetCastle().CanRaiseLevy(player, false, nullptr));
}

void CProvinceView::UpdateStatusLines(const CCharacter* owner) {
    CListBoxElement* list = m_window ? m_window->GetListBox("info_list") : nullptr;
    if (!list) return;
    std::vector<std::string> lines;
    std::vector<int32_t> titles;
    // The lines and titles run in parallel: titles[i] belongs to lines[i]. Without an owner both
    // stay empty.
    if (owner) CollectRelationLines(m_gui, "prov_diplo_info_entry", "text", owner, lines, titles);
    // A refresh of the same province with an unchanged number of lines keeps the rows as they are.
    // Another province rebuilds them even when the count happens to match.
    if (list->GetItemCount() == lines.size() && m_previousProvince == m_province) return;
    list->Clear();
    m_statusEntries.clear();
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].empty()) continue;
        auto* entry = new CGuiEntry(m_gui, "prov_diplo_info_entry");
        SetText(entry->GetWindow(), "text", lines[i]);
        if (CWindowButton* button = Button(entry->GetWindow(), "status_button")) {
            // The index i counts the skipped empty lines too, which keeps each row matched to its
            // own title. A line without a title stores -1; the cast to unsigned is undone in
            // OnDiplomaticLine.
            button->m_userWord = static_cast<uint32_t>(i < titles.size() ? titles[i] : -1);
            button->AddCallback(&m_callback);
        }
        m_statusEntries.push_back(entry);
        list->AddItem(entry, false);
    }
    list->Relayout();
}

void CProvinceView::UpdateTimedModifiers() {
    COverlappingElementsBox* box = m_window ? m_window->GetOverlappingElementsBox("temp_mods_box") : nullptr;
    // Both pointer lists are emptied before the box deletes its items, so neither is left pointing
    // at deleted rows.
    m_listedModifiers.clear();
    m_modifierEntries.clear();
    if (box) {
        box->Hide();
        box->DeleteAll();
    }
    for (const auto& record : m_province->GetTimedModifiers().GetEntries()) {
        if (record->IsHidden()) continue;
        // The record is noted even when there is no box to show it in, because NeedsRefresh
        // compares this list with the province. Hidden records are left out in both places, so the
        // two walks stay in step.
        m_listedModifiers.push_back(record.get());
        if (!box) continue;
        auto* entry = new CTempModifierEntry(*this, m_screen, record.get());
        m_modifierEntries.push_back(entry);
        box->AddItem(entry, false);
    }
    if (box) {
        box->Show();
        box->Arrange();
    }
}

void CProvinceView::SetProgress(CIcon* bar, int32_t percent) {
    if (!bar) return;
    // Frame value n shows n percent.
    bar->SetFrameValue(std::clamp(percent, 0, 100));
}

void CProvinceView::UpdateBuildings() {
    CSettlement& settlement = m_province->GetCastle();
    // The construction flag and the building count are snapshots for NeedsRefresh. They are taken
    // here, with the data being drawn, so that a later difference means the picture is out of
    // date.
    m_wasConstructing = m_province->IsConstructing();
    m_builtCount = static_cast<int32_t>(settlement.GetBuildings().size());
    const bool ownerView = m_province->GetOwner() == m_screen.GetPlayerCharacter();
    const CSettlementConstruction* work = WorkOf(settlement);
    const CBuilding* underConstruction = work ? work->GetBuilding() : nullptr;
    for (const std::vector<CGuiEntry*>* entries : {&m_castleEntries, &m_townEntries}) {
        for (CGuiEntry* entry : *entries) {
            CIcon* icon = Icon(entry->GetWindow(), "building");
            const CBuilding* building = BuildingOf(icon);
            if (!building) continue;
            const bool built = settlement.HasBuilding(building);
            // Frame values count from 0; the pictures' second frame is their greyed look.
            icon->SetEnabled(built);
            icon->SetFrameValue(built ? 0 : 1);
            // The state is a picture number counted from 1. A built one gets 1 and the one being
            // worked on gets its own state. Otherwise the first prerequisite decides: 2 when it is
            // built, 1 when it isn't. A building without prerequisites keeps 2.
            int32_t state = 2;
            if (building == underConstruction) {
                state = STATE_UNDER_CONSTRUCTION;
            } else if (built) {
                state = 1;
            } else if (!building->GetPrerequisites().empty()) {
                state = settlement.HasBuilding(building->GetPrerequisites().front()) ? 2 : 1;
            }
            if (CIcon* stateIcon = Icon(entry->GetWindow(), "state")) stateIcon->SetFrameValue(state - 1);
        }
    }
    CIcon* temple = Icon(m_window, "temple");
    // Hidden first, since the last refresh may have shown a temple; showTemple below brings it
    // back when one is built or being built.
    SetShown(temple, false);
    bool hasTemple = false;
    size_t slot = 0;
    // Fills the entry that slot points at and hides its build frame. It neither checks nor
    // advances slot: the caller must test it against the entry count first and increment it
    // afterwards.
    auto fillSlot = [&](const CBuilding* building) {
        CFixedWindow* window = m_tradePostEntries[slot]->GetWindow();
        if (CIcon* icon = Icon(window, "building")) {
            icon->m_userWord = static_cast<uint32_t>(building->GetIndex());
            SetBuildingSprite(m_screen.GetGraphics(), icon, "GFX_" + building->GetKey());
            SetShown(icon, true);
        }
        SetShown(Button(window, "frame"), false);
        SetShown(Text(window, "info"), false);
        SetShown(Icon(window, "progress"), false);
    };
    auto showTemple = [&](const CBuilding* building) {
        if (!temple) return;
        temple->m_userWord = static_cast<uint32_t>(building->GetIndex());
        SetBuildingSprite(m_screen.GetGraphics(), temple, "GFX_" + building->GetKey() + "_big");
        SetShown(temple, true);
    };
    // Built trade posts take the slots from the first one on, in the order of the settlement's
    // list, with no gaps. Afterwards slot is the first entry still free.
    for (const CBuilding* building : settlement.GetBuildings()) {
        if (building->GetHoldingType() == HOLDING_TRADE_POST && slot < m_tradePostEntries.size()) {
            fillSlot(building);
            ++slot;
        } else if (building->GetHoldingType() == HOLDING_TEMPLE) {
            showTemple(building);
            hasTemple = true;
        }
    }
    if (m_wasConstructing && work) {
        // A temple in progress shows its picture, but hasTemple stays false, so the button below
        // keeps offering to build. Its bar isn't chosen here; UpdateConstructionBar does that.
        if (underConstruction && underConstruction->GetHoldingType() == HOLDING_TEMPLE) {
            showTemple(underConstruction);
        } else if (underConstruction && underConstruction->GetHoldingType() == HOLDING_TRADE_POST &&
                   slot < m_tradePostEntries.size()) {
            // The unfinished trade post takes the slot after the built ones, with its picture and
            // a bar, and then counts as used.
            fillSlot(underConstruction);
            m_constructionBar = Icon(m_tradePostEntries[slot]->GetWindow(), "progress");
            SetShown(m_constructionBar, true);
            SetProgress(m_constructionBar, work->GetProgress());
            ++slot;
        } else if (work->IsTradePost() && slot < m_tradePostEntries.size()) {
            // Work on the slots themselves has no building to draw, so only a bar appears on the
            // first free entry. slot isn't advanced: with two built posts the bar sits on entry 2,
            // and the loop below still treats that entry as free but keeps its bar visible.
            m_constructionBar = Icon(m_tradePostEntries[slot]->GetWindow(), "progress");
            SetShown(m_constructionBar, true);
            SetProgress(m_constructionBar, work->GetProgress());
        }
    }
    for (size_t i = slot; i < m_tradePostEntries.size(); ++i) {
        CFixedWindow* window = m_tradePostEntries[i]->GetWindow();
        CIcon* progress = Icon(window, "progress");
        SetShown(progress, progress && progress == m_constructionBar);
        if (CIcon* icon = Icon(window, "building")) {
            SetShown(icon, false);
            // The entry may have held a building before; 0 makes BuildingOf answer null for it.
            icon->m_userWord = 0;
        }
        CWindowButton* frame = Button(window, "frame");
        SetShown(frame, ownerView);
        SetEnabled(frame, ownerView);
        // With 3 trade-post slots and 2 of them built on, entry 2 is unlocked and gets frame 2
        // with the click-to-build text, while entry 3 is locked and gets frame 1. The owner can
        // click both; OnTradePostSlot treats them differently.
        const bool unlocked = static_cast<int32_t>(i) < settlement.GetTradePostSlots();
        if (frame) frame->SetRestFrame(unlocked ? 2 : 1);
        SetShown(Text(window, "info"), unlocked && ownerView);
    }
    SetEnabled(Button(m_window, "button_build_temple"), ownerView);
    SetText(m_window, "button_build_temple",
            LocalizeKey(hasTemple ? "PROV_DESTROY_TEMPLE" : "PROV_BUILD_TEMPLE"));
    // SetProvince has cleared m_constructionBar, and the code above sets it only to a trade-post
    // bar. These three are therefore hidden here until UpdateConstructionBar picks one of them.
    for (const char* name : {"temple_progress", "town_progress", "castle_progress"}) {
        CIcon* bar = Icon(m_window, name);
        SetShown(bar, bar && bar == m_constructionBar);
    }
}

void CProvinceView::UpdateConstructionBar() {
    const CSettlementConstruction* work = WorkOf(m_province->GetCastle());
    // Active work has ended or never began, so the bar goes and the pointer is cleared, letting
    // the next construction choose its own.
    if (!work) {
        if (m_constructionBar) m_constructionBar->Hide();
        m_constructionBar = nullptr;
        return;
    }
    // The bar is chosen once and then kept, so later frames only move its progress. A refresh
    // through SetProvince clears it and the choice is made anew.
    if (!m_constructionBar) {
        const CBuilding* building = work->GetBuilding();
        const int32_t type = building && building->IsValid() ? building->GetHoldingType() : HOLDING_NONE;
        const char* name = type == HOLDING_CASTLE   ? "castle_progress"
                           : type == HOLDING_CITY   ? "town_progress"
                           : type == HOLDING_TEMPLE ? "temple_progress"
                                                    : nullptr;
        // Trade posts and slot extensions have no bar of their own in the main window. Theirs lies
        // inside a slot entry and is set by UpdateBuildings, so nothing is picked here.
        if (!name) return;
        m_constructionBar = Icon(m_window, name);
        if (!m_constructionBar) return;
        m_window->BringChildToFront(name);
    }
    SetShown(m_constructionBar, true);
    SetProgress(m_constructionBar, work->GetProgress());
}

// Compares the province with what the last refresh recorded, cheapest tests first, so that a full
// SetProvince runs on a change and not on each frame. Anything shown on the panel that should
// follow the game by itself needs a comparison here.
bool CProvinceView::NeedsRefresh() {
    const CSettlement& settlement = m_province->GetCastle();
    if (m_province->IsConstructing() != m_wasConstructing) return true;
    if (static_cast<int32_t>(settlement.GetBuildings().size()) != m_builtCount) return true;
    const CSettlementLevy& levy = settlement.GetLevy();
    if (levy.GetCurrent(REGIMENT_INFANTRY).GetRaw() != m_lastInfantryLevy ||
        levy.GetCurrent(REGIMENT_CAVALRY).GetRaw() != m_lastCavalryLevy)
        return true;
    // The shown modifiers walked in step with the province's visible ones: the first pair that differs
    // calls for a refresh (a list that ends first does not).
    size_t listed = 0;
    for (const auto& record : m_province->GetTimedModifiers().GetEntries()) {
        if (record->IsHidden()) continue;
        if (listed >= m_listedModifiers.size()) return false;
        if (m_listedModifiers[listed++] != record.get()) return true;
    }
    return false;
}

void CProvinceView::Update(float /*frameSeconds*/) {
    // The slide is advanced ahead of the test below, so that a closing that ends in this frame can
    // hide the panel before any refresh is considered.
    if (m_sliding) AdvanceSlide();
    if (!m_province || !m_shown) return;
    // SetProvince drops the construction bar, and UpdateConstructionBar right after it picks the
    // bar again within the same frame. In the reverse order the bar would be missing for a frame.
    if (NeedsRefresh()) SetProvince(m_province);
    UpdateConstructionBar();
}

// ---- Click handlers ----

void CProvinceView::OnCloseButton(CGuiElement* element) {
    // The panel's one callback: the element's name picks the handler.
    const std::string name = element ? element->GetName() : std::string();
    if (name == "button_close") {
        // The tab views' shared close handler takes this place once it exists.
        Close();
    } else if (name == "button_raise_levy") {
        OnRaiseLevy(element);
    } else if (name == "clan_shield") {
        OnClanShield(element);
    } else if (name == "ruler_shield") {
        OnRulerShield(element);
    } else if (name == "ruler_portrait") {
        OnRulerPortrait(element);
    } else if (name == "frame") {
        // All trade-post entries name their button "frame", so the name can't tell which slot was
        // clicked; the handler finds it by comparing the element itself. The diplomatic rows share
        // a name too and are told apart by their user word.
        OnTradePostSlot(element);
    } else if (name == "button_build_temple") {
        OnTempleButton(element);
    } else if (name == "status_button") {
        OnDiplomaticLine(element);
    } else if (name == "castle") {
        OnCastle(element);
    } else if (name == "town") {
        OnTown(element);
    } else if (name == "grant") {
        OnGrant(element);
    }
}

void CProvinceView::OnRaiseLevy(CGuiElement* /*element*/) {
    if (!m_province) return;
    CCharacter* player = m_screen.GetPlayerCharacter();
    // The button's state dates from the last refresh, so the right to raise the levy is checked
    // again before the command is posted.
    if (player && m_province->GetCastle().CanRaiseLevy(player, false, nullptr))
        m_screen.PostCommand(new CRaiseAllLeviesCommand(m_province, player));
    // Disabled until the next refresh, whether or not an order went: a second click would only repeat it.
    SetEnabled(Button(m_window, "button_raise_levy"), false);
}

void CProvinceView::OnClanShield(CGuiElement* /*element*/) {
    CCharacter* owner = m_province ? m_province->GetOwner() : nullptr;
    if (!owner || !owner->IsValid()) return;
    // The clan's holder is shown here, who need not be the province's owner; the ruler's shield
    // opens the owner himself.
    m_screen.ShowDiplomacy(CNamedObjectRef(owner->GetClan()->GetHolder()));
}

void CProvinceView::OnRulerShield(CGuiElement* /*element*/) {
    CCharacter* owner = m_province ? m_province->GetOwner() : nullptr;
    if (owner && owner->IsValid()) m_screen.ShowDiplomacy(CNamedObjectRef(owner));
}

void CProvinceView::OnRulerPortrait(CGuiElement* /*element*/) {
    CCharacter* owner = m_province ? m_province->GetOwner() : nullptr;
    if (owner && owner->IsValid()) m_screen.ShowCharacter(owner);
}

// Sends the courtier with the given job to improve the province. It does nothing, without a
// message, unless the player owns the province, has such a courtier and finds him free.
void CProvinceView::PostImprovement(int32_t jobKind, const char* tag) {
    CCharacter* player = m_screen.GetPlayerCharacter();
    if (!m_province || !player || m_province->GetOwner() != player) return;
    CCharacter* courtier = player->FindCourtierWithJobKind(jobKind);
    if (!courtier || !courtier->IsValid()) return;
    // A courtier already on a valid action is left to it, so a click here can't replace his
    // current task.
    const CCharacterAction* current = courtier->GetJobAction();
    if (current && current->IsValid()) return;
    m_screen.PostCommand(new CCharacterActionCommand(player, courtier, tag, m_province->GetId()));
}

void CProvinceView::OnCastle(CGuiElement* /*element*/) { PostImprovement(1, "action_improve_castle"); }

void CProvinceView::OnTown(CGuiElement* /*element*/) { PostImprovement(0, "action_improve_village"); }

void CProvinceView::OnTradePostSlot(CGuiElement* element) {
    if (!m_province) return;
    int32_t index = -1;
    for (size_t i = 0; i < m_tradePostEntries.size(); ++i) {
        if (Button(m_tradePostEntries[i]->GetWindow(), "frame") == element) index = static_cast<int32_t>(i);
    }
    if (index < 0) return;
    // An unlocked slot opens the picker for a trade post, and a locked one sends a courtier to
    // improve the guilds instead. With 2 slots, indexes 0 and 1 open the picker and index 2 goes
    // on to the order below.
    if (index < m_province->GetCastle().GetTradePostSlots()) {
        if (CBuildView* picker = m_screen.GetBuildView())
            picker->OpenForSettlement(&m_province->GetCastle(), HOLDING_TRADE_POST);
        return;
    }
    PostImprovement(2, "action_improve_guilds");
}

void CProvinceView::OnTempleButton(CGuiElement* /*element*/) {
    if (!m_province) return;
    CSettlement& settlement = m_province->GetCastle();
    // Finished temples decide the meaning of the click, the same basis as the button's label: none
    // opens the picker, one or more asks to destroy the first in the list.
    if (settlement.CountBuildingsOfType(HOLDING_TEMPLE) == 0) {
        if (CBuildView* picker = m_screen.GetBuildView())
            picker->OpenForSettlement(&settlement, HOLDING_TEMPLE);
        return;
    }
    for (CBuilding* building : settlement.GetBuildings()) {
        if (building->GetHoldingType() != HOLDING_TEMPLE) continue;
        // The screen owns its popups and deletes this one once it reports that it is done. The
        // dialog keeps pointers to the building and settlement, and its IsValid reads through
        // them.
        m_screen.AddPopup(new CDestroyBuildingDialog(m_screen, building, &settlement));
        return;
    }
}

void CProvinceView::OnDiplomaticLine(CGuiElement* element) {
    if (!element) return;
    CTitleDatabase* titles = GetTitleDatabase();
    // The cast turns the user word back into the signed index stored by UpdateStatusLines, so a
    // row without a title looks up -1 here.
    CLandedTitle* title =
        titles ? titles->GetLandedTitleByIndex(static_cast<int32_t>(element->m_userWord)) : nullptr;
    if (title && title->IsValid() && title->GetHolder()->IsValid())
        m_screen.ShowDiplomacy(CNamedObjectRef(title->GetHolder()));
}

void CProvinceView::OnGrant(CGuiElement* /*element*/) {
    // The button is hidden for other owners at refresh, but ownership may have changed since, so
    // it is tested again before the list opens.
    if (!m_province || m_province->GetOwner() != m_screen.GetPlayerCharacter()) return;
    // The list of the county's receivers reports its pick to OnCharacterSelected.
    OpenTitleGrantList(m_grantList, m_screen, NAME, this, m_province);
}

void CProvinceView::OnCharacterSelected(CCharacter* character) {
    CCharacter* player = m_screen.GetPlayerCharacter();
    if (!character || !character->IsValid() || !m_province || !player) return;
    // The pick transfers nothing yet: it prepares the interaction, with the county both added to
    // the titles and set as the chosen one, and opens it on the screen. The object is a local and
    // ends with this method.
    CGrantLandedTitleInteraction grant(player, character);
    grant.AddTitle(m_province->GetCountyTitle());
    grant.SetChosenTitle(m_province->GetCountyTitle());
    m_screen.OpenInteraction(grant);
}
