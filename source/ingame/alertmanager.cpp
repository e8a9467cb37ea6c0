// CAlertManager: the slots, the icons' layout and slide, the periodic test of the conditions, the
// tooltips and the clicks; and CGameIdler::OnAlertClicked, which opens what an alert points at.
#include "source/ingame/alertmanager.h"

#include <algorithm>
#include <cmath>

#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/gui/guiiconelement.h"
#include "brennagardlib/gui/positiontype.h"
#include "brennagardlib/gui/windowbutton.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "source/characters/character.h"
#include "source/characters/demesne.h"
#include "source/ingame/gameidler.h"
#include "source/ingame/viewelements.h"
#include "source/map/province.h"
#include "source/titles/titledatabase.h"

namespace {

// Indexed by EAlert, so the order must match the enum. Each name is also the stem of the tooltip's
// text keys and the string that CGameIdler::OnAlertClicked compares, so a renamed alert has to
// change in all three places.
const char* const NAMES[CAlertManager::ALERT_COUNT] = {"alert_court_not_filled",
                                                       "alert_deficit",
                                                       "alert_ninja_attack",
                                                       "alert_noheir",
                                                       "alert_low_honor",
                                                       "alert_enemy_winning",
                                                       "alert_known_plot",
                                                       "alert_revoltrisk_in_provinces",
                                                       "alert_vassal_angry",
                                                       "alert_exposed_plot",
                                                       "alert_ninja_for_hire",
                                                       "alert_retinue_cap",
                                                       "alert_ronin",
                                                       "alert_noheir_clan",
                                                       "alert_adult_child_in_court_no_spouse"};

// The order the slots are filled in, and the order the conditions are tested in.
const int32_t FILL_ORDER[] = {7, 3, 0, 8, 6, 9, 2, 10, 11, 1, 4, 5, 12, 13, 14};
// Alert 5 is absent, so the periodic test neither raises nor removes it. The order matters: alerts
// raised in the same test take their places from left to right in it, and NO_HEIR comes first
// because raising it ends the test.
const int32_t TEST_ORDER[] = {3, 13, 0, 8, 6, 9, 2, 10, 11, 12, 7, 4, 1, 14};

// Shared by the condition, the tooltip's list and the click, so that all three pick the same
// vassals. The comparison is strict: -41 counts as angry, -40 does not.
constexpr int32_t ANGRY_OPINION = -40;
// A revolt risk above a tenth raises the alert.
const CFixedPoint REVOLT_LIMIT = CFixedPoint::FromRaw(100);

// Null without a GUI, or when the name is unknown or belongs to another kind of type; the
// constructor then keeps the default members.
const CPositionType* Position(CGui* gui, const char* name) {
    return gui ? dynamic_cast<const CPositionType*>(gui->GetType(name)) : nullptr;
}

bool IsLiving(const CCharacter* character) { return IsValidCharacter(character) && character->IsAlive(); }

}  // namespace

// Example with a delta of 0.1: at 20 pixels away the fast speed moves 19.2, leaving 0.8; the next
// frame could move 9.2 but is capped at 0.8, so the icon lands exactly on its target.
void SlideAxis(float& current, float target, float delta) {
    const float d = target - current;
    if (std::fabs(d) <= 0.5f) return;
    const float speed = std::fabs(d) > 16.0f ? 192.0f : 92.0f;
    const float move = std::min(std::fabs(d), speed * delta);
    current += d > 0 ? move : -move;
}

// Examples: a width of 1024 gives n = 4 and 2 places, 1152 gives 6 and 3, 1280 gives 8 and 4, 1920
// gives 18 and 14. At 800 the division truncates to -3, n is 1, and the lower bound turns -1 into
// 1, which also keeps PlaceX and PlaceY from dividing by zero.
int32_t CAlertManager::IconsPerRow(int32_t screenWidth) {
    const int32_t n = (screenWidth - 1024) / 64 + 4;
    const int32_t places = n > 7 ? n - 4 : (n >= 6 ? n - 3 : n - 2);
    return std::max(1, places);
}

const char* CAlertManager::AlertName(int32_t id) { return id >= 0 && id < ALERT_COUNT ? NAMES[id] : ""; }

CAlertManager::CAlertManager(CGameIdler& screen, CGui* gui, int32_t screenWidth)
    : m_screen(screen),
      m_gui(gui),
      m_iconCallback(this,
                     [] {
                         CMemberCallback<CAlertManager>::Handlers handlers;
                         handlers.onClick = &CAlertManager::OnIconClick;
                         handlers.onRightClick = &CAlertManager::OnAlertRightClick;
                         return handlers;
                     }()),
      m_dismissCallback(this,
                        [] {
                            CMemberCallback<CAlertManager>::Handlers handlers;
                            handlers.onClick = &CAlertManager::OnDismiss;
                            return handlers;
                        }()),
      m_dismissAlwaysCallback(this, [] {
          CMemberCallback<CAlertManager>::Handlers handlers;
          handlers.onClick = &CAlertManager::OnDismissAlways;
          return handlers;
      }()) {
    // The start position's y places the row under the top bar; the rows lie 56 pixels apart below it.
    if (const CPositionType* start = Position(gui, "alerticon_startposition")) {
        m_startX = start->GetX();
        m_startY = start->GetY();
    }
    // Only the horizontal step comes from the GUI; the distance between rows is ROW_HEIGHT.
    if (const CPositionType* offset = Position(gui, "alerticon_offset")) m_stepX = offset->GetX();
    m_perRow = IconsPerRow(screenWidth);
    // Every slot gets its name and texts here, before any icon can be made. Three alerts also get
    // a builder, which GetTooltip runs on each request so that the text shows the present state;
    // for the others the function stays empty.
    for (int32_t id : FILL_ORDER) {
        std::function<void(CAlertManager&, int32_t)> builder;
        if (id == REVOLT_RISK || id == COURT_NOT_FILLED || id == VASSAL_ANGRY) {
            builder = [](CAlertManager& manager, int32_t alert) {
                const CCharacter* player = manager.m_screen.GetPlayerCharacter();
                // Without a valid player the text set last stays in place.
                if (!IsValidCharacter(player)) return;
                std::string list;
                const auto add = [&list](const std::string& item) {
                    list += (list.empty() ? "" : ", ") + item;
                };
                if (alert == REVOLT_RISK) {
                    for (const CProvince* province : player->GetDemesne().GetProvinces()) {
                        const CFixedPoint risk = province->GetRevoltRisk();
                        // The same limit as in TestCondition, so the list names just the provinces
                        // that hold the alert up.
                        if (risk > REVOLT_LIMIT)
                            add(province->GetName() + " (\xA7R" + FixedToStringDecimals(risk, 1) + "\xA7W)");
                    }
                } else if (alert == VASSAL_ANGRY) {
                    for (const CCharacter* vassal : player->GetDemesne().GetVassals()) {
                        const int32_t opinion = vassal->CalcOpinionOf(player);
                        if (opinion < ANGRY_OPINION)
                            add(vassal->GetFullName() + " (\xA7R" + std::to_string(opinion) + "\xA7W)");
                    }
                }
                // COURT_NOT_FILLED matches neither branch above and arrives here with an empty
                // list.
                manager.SetDelayedTextWithList(alert, list);
            };
        }
        AddAlertType(id, std::move(builder));
    }
}

// The icons hold pointers to the callback members, so they are closed here, before those members
// are destroyed.
CAlertManager::~CAlertManager() { Clear(); }

// Builds the title from the name plus "_instant" and the text from the name plus "_delayed". It
// sets the icon pointer to null without closing a window, so it must not be called for an alert
// that is on screen.
void CAlertManager::AddAlertType(int32_t id, std::function<void(CAlertManager&, int32_t)> builder) {
    SSlot& slot = m_slots[static_cast<size_t>(id)];
    slot.name = NAMES[id];
    slot.tooltip = CTooltip();
    slot.tooltip.GetTitle() = LocalizeKey(slot.name + "_instant");
    slot.tooltip.GetText() = LocalizeKey(slot.name + "_delayed");
    slot.icon = nullptr;
    slot.builder = std::move(builder);
}

// Places count along the rows from zero. With 4 to a row, place 5 is column 1 of row 1: one step
// right of the start and 56 pixels below it.
int32_t CAlertManager::PlaceX(int32_t place) const { return m_startX + (place % m_perRow) * m_stepX; }

int32_t CAlertManager::PlaceY(int32_t place) const { return m_startY + (place / m_perRow) * ROW_HEIGHT; }

void CAlertManager::RefreshDelayedText(int32_t id) {
    SSlot& slot = m_slots[static_cast<size_t>(id)];
    slot.tooltip.GetText() = LocalizeKey(slot.name + "_delayed");
}

void CAlertManager::SetDelayedTextWithList(int32_t id, const std::string& list) {
    SSlot& slot = m_slots[static_cast<size_t>(id)];
    slot.tooltip.GetText() = LocalizeKeyWithArgs(slot.name + "_delayed", "LIST", list, "", "");
}

// Makes the window, binds its clicks to the shared callbacks and puts it at the end of the row.
// Without a GUI or the window type the slot's icon stays null and nothing is counted, which is how
// RaiseAlert learns that it failed.
void CAlertManager::CreateAlertIcon(int32_t id) {
    SSlot& slot = m_slots[static_cast<size_t>(id)];
    if (!m_gui || !m_gui->GetType("alerticon_window")) return;
    slot.icon = m_gui->CreateTopWindow("alerticon_window");
    if (!slot.icon) return;
    slot.icon->Show();
    // Behind the other windows: a panel that opens over the row (the province panel, a view) keeps its
    // clicks.
    slot.icon->SendToBack();
    // The picture's frames follow the alert ids, starting at 1: NO_HEIR, id 3, shows frame 4.
    viewelements::SetFrame(slot.icon->FindChild("alerticon"), id + 1);
    viewelements::SetFrame(slot.icon->FindChild("alerticon_background"), 0);
    if (auto* icon = dynamic_cast<CGuiIconElement*>(slot.icon->FindChild("alerticon")))
        icon->AddCallback(&m_iconCallback);
    if (CWindowButton* dismiss = slot.icon->GetButton("dismiss")) {
        dismiss->AddCallback(&m_dismissCallback);
        dismiss->Hide();
    }
    if (CWindowButton* always = slot.icon->GetButton("dismiss_always")) {
        always->AddCallback(&m_dismissAlwaysCallback);
        always->Hide();
    }
    // Shown icons hold the places 0 to m_shown - 1 without gaps, so the count is the next free
    // place. The icon starts in its final column but above the screen, and Slide brings it down
    // into its row.
    slot.place = m_shown;
    slot.x = static_cast<float>(PlaceX(slot.place));
    slot.y = START_Y;
    slot.buttonOpacity = 0.0f;
    slot.buttonsWanted = false;
    slot.icon->SetPosition(PackGuiPoint(static_cast<int16_t>(slot.x), static_cast<int16_t>(slot.y)));
    ++m_shown;
    // The first text of REVOLT_RISK has an empty list, which the builder fills when the tooltip is
    // asked for. COURT_NOT_FILLED keeps the text it has until its builder runs.
    if (id == REVOLT_RISK) {
        SetDelayedTextWithList(id, "");
    } else if (id != COURT_NOT_FILLED) {
        RefreshDelayedText(id);
    }
}

bool CAlertManager::RaiseAlert(int32_t id) {
    if (id < 0 || id >= ALERT_COUNT) return false;
    SSlot& slot = m_slots[static_cast<size_t>(id)];
    if (slot.icon || slot.dismissed || slot.dismissedForGood) return false;
    CreateAlertIcon(id);
    // Replaces the three seconds that Update has just set, so a test that raises something is soon
    // followed by another. This happens even when no window could be made.
    m_nextCheck = m_screen.GetClockSeconds() + 0.5;
    return slot.icon != nullptr;
}

void CAlertManager::RemoveAlert(int32_t id) {
    if (id < 0 || id >= ALERT_COUNT) return;
    SSlot& slot = m_slots[static_cast<size_t>(id)];
    if (!slot.icon) return;
    slot.icon->Hide();
    slot.icon->Close();
    slot.icon = nullptr;
    // Closes the gap to keep the places contiguous: with places 0, 1 and 2, removing 1 turns 2
    // into 1, and Slide then moves that icon over. The removed slot is skipped because its icon is
    // already null.
    for (SSlot& other : m_slots) {
        if (other.icon && other.place > slot.place) --other.place;
    }
    --m_shown;
}

// Takes down the windows only; the dismissal flags stay, so a dismissed alert does not return
// because of this.
void CAlertManager::Clear() {
    for (SSlot& slot : m_slots) {
        if (!slot.icon) continue;
        slot.icon->Hide();
        slot.icon->Close();
        slot.icon = nullptr;
    }
    m_shown = 0;
}

void CAlertManager::Slide(SSlot& slot, float delta) {
    SlideAxis(slot.x, static_cast<float>(PlaceX(slot.place)), delta);
    SlideAxis(slot.y, static_cast<float>(PlaceY(slot.place)), delta);
    slot.icon->SetPosition(PackGuiPoint(static_cast<int16_t>(slot.x), static_cast<int16_t>(slot.y)));
    // A full fade takes a third of a second. The clamp ends at exactly 0, which the comparison
    // below relies on to hide the buttons.
    const float fade = 3.0f * delta;
    slot.buttonOpacity = std::clamp(slot.buttonOpacity + (slot.buttonsWanted ? fade : -fade), 0.0f, 1.0f);
    for (const char* name : {"dismiss", "dismiss_always"}) {
        if (CGuiElement* button = slot.icon->FindChild(name))
            viewelements::SetShown(button, slot.buttonOpacity != 0.0f);
    }
}

void CAlertManager::Update() {
    // The cap keeps a long frame from making the icons jump: one frame moves them 19.2 pixels at
    // most.
    const float delta = std::min(m_screen.GetFrameSeconds(), 0.1f);
    for (SSlot& slot : m_slots) {
        if (slot.icon) Slide(slot, delta);
    }
    const double now = m_screen.GetClockSeconds();
    if (now < m_nextCheck) return;
    // Set before the test, because RaiseAlert may bring the time forward to half a second during
    // it.
    m_nextCheck = now + 3.0;
    TestConditions();
}

void CAlertManager::TestConditions() {
    const CCharacter* player = m_screen.GetPlayerCharacter();
    // Without a valid player nothing is raised or removed, and the icons on screen stay as they
    // are.
    if (!IsValidCharacter(player)) return;
    for (int32_t id : TEST_ORDER) {
        SSlot& slot = m_slots[static_cast<size_t>(id)];
        if (TestCondition(id, *player)) {
            // RaiseAlert is true only for a newly made icon. For these three the test then stops,
            // and the remaining conditions wait for the next one half a second later; by then the
            // icon exists, so the loop runs past it.
            if (RaiseAlert(id) && (id == NO_HEIR || id == NO_HEIR_CLAN || id == ADULT_CHILD_NO_SPOUSE))
                return;
        } else {
            RemoveAlert(id);
            // The end of the condition also ends a plain dismissal, so the alert can come back
            // when the problem does. dismissedForGood is left alone.
            slot.dismissed = false;
        }
    }
}

bool CAlertManager::TestCondition(int32_t id, const CCharacter& player) const {
    switch (id) {
        case NO_HEIR:
            // A dead heir counts as none.
            return !IsLiving(player.GetHeir());
        case COURT_NOT_FILLED: {
            const int32_t offices =
                GetTitleDatabase() ? static_cast<int32_t>(GetTitleDatabase()->GetJobTitles().size()) : 0;
            // One office may stay empty: with 6 job titles the alert needs fewer than 5
            // councillors. With no title database the limit is -1, which no count falls below.
            return player.GetDemesne().GetCouncillors().GetCount() < offices - 1;
        }
        case VASSAL_ANGRY: {
            const auto& vassals = player.GetDemesne().GetVassals();
            return std::any_of(vassals.begin(), vassals.end(), [&player](const CCharacter* vassal) {
                return vassal && vassal->CalcOpinionOf(&player) < ANGRY_OPINION;
            });
        }
        case KNOWN_PLOT:
            return !player.GetKnownPlots().empty();
        case REVOLT_RISK: {
            const auto& provinces = player.GetDemesne().GetProvinces();
            return std::any_of(provinces.begin(), provinces.end(), [](const CProvince* province) {
                return province && province->GetRevoltRisk() > REVOLT_LIMIT;
            });
        }
        case LOW_HONOR:
            // Honor exactly at the threshold raises the alert too.
            return !(player.GetHonor() > NDefines::NCharacter::VOLUNTARY_SEPPUKU_THRESHOLD);
        case DEFICIT:
            // Strictly below zero: an income of exactly 0 is no deficit.
            return player.GetEstimatedYearlyIncome() < CFixedPoint();
        // The rest come with the views they point at (plots, ninja, retinues, the clan title's line).
        default:
            return false;
    }
}

int32_t CAlertManager::FindSlot(const CGuiElement* element) const {
    // Must come first: FindChild may find nothing, and a null element would then match that null
    // result.
    if (!element) return -1;
    // By the icon's own elements: another window's element of the same frame is no alert.
    for (int32_t id = 0; id < ALERT_COUNT; ++id) {
        const CFixedWindow* icon = m_slots[static_cast<size_t>(id)].icon;
        if (!icon) continue;
        for (const char* name : {"alerticon", "alerticon_background", "dismiss", "dismiss_always"}) {
            if (icon->FindChild(name) == element) return id;
        }
    }
    return -1;
}

// Runs the builder first, then works on a copy. The right-click line is appended to the copy,
// because appending it to the slot's own tooltip would add it again on each request.
CTooltip CAlertManager::GetTooltip(const CGuiElement* element) {
    CTooltip tooltip;
    const int32_t id = FindSlot(element);
    if (id < 0) return tooltip;
    SSlot& slot = m_slots[static_cast<size_t>(id)];
    if (slot.builder) slot.builder(*this, id);
    tooltip = slot.tooltip;
    tooltip.GetText() += LocalizeKey("ALERT_RIGHT_CLICK");
    return tooltip;
}

// Goes by the alert's name, not its id; CGameIdler::OnAlertClicked chooses the view from that
// string.
void CAlertManager::OnAlertLeftClick(CGuiElement* element) {
    const int32_t id = FindSlot(element);
    if (id >= 0) m_screen.OnAlertClicked(m_slots[static_cast<size_t>(id)].name);
}

// Toggles the dismiss buttons of the clicked icon and withdraws those of all others, so one icon
// at most offers them. Only the wish is recorded here; Slide does the fading.
void CAlertManager::OnAlertRightClick(CGuiElement* element) {
    const int32_t id = FindSlot(element);
    if (id < 0) return;
    for (int32_t other = 0; other < ALERT_COUNT; ++other) {
        SSlot& slot = m_slots[static_cast<size_t>(other)];
        slot.buttonsWanted = other == id ? !slot.buttonsWanted : false;
    }
}

// The flag keeps RaiseAlert from making the icon again while the condition lasts; TestConditions
// clears it once the condition no longer holds.
void CAlertManager::OnDismiss(CGuiElement* element) {
    const int32_t id = FindSlot(element);
    if (id < 0) return;
    RemoveAlert(id);
    m_slots[static_cast<size_t>(id)].dismissed = true;
}

void CAlertManager::OnDismissAlways(CGuiElement* element) {
    const int32_t id = FindSlot(element);
    if (id < 0) return;
    RemoveAlert(id);
    m_slots[static_cast<size_t>(id)].dismissed = false;
    // No method of the manager resets this flag, so the alert stays away for as long as the
    // manager lives.
    m_slots[static_cast<size_t>(id)].dismissedForGood = true;
}

// ---- What the alerts open ----

void CGameIdler::OnAlertClicked(const std::string& name) {
    // Happens for every name, even one that matches no branch below and so opens nothing.
    ClearSelection();
    CCharacter* player = GetPlayerCharacter();
    if (name == "alert_ninja_for_hire" || name == "alert_ninja_attack") {
        OpenView(VIEW_NINJA);
    } else if (name == "alert_court_not_filled") {
        OpenView(VIEW_GOVERNMENT);
    } else if (name == "alert_noheir" || name == "alert_low_honor" ||
               name == "alert_revoltrisk_in_provinces") {
        OpenRulerCharacter();
    } else if (name == "alert_noheir_clan" || name == "alert_deficit") {
        OpenClanView();
    } else if (name == "alert_ronin") {
        ShowRetinueRecruiting();
    } else if (name == "alert_retinue_cap") {
        OpenView(VIEW_MILITARY);
    } else if (name == "alert_known_plot" || name == "alert_exposed_plot") {
        OpenView(VIEW_PLOTS);
    } else if (name == "alert_vassal_angry") {
        if (!IsValidCharacter(player)) return;
        // Shows the first vassal below the limit in the demesne's order, not the angriest.
        // Opinions may have risen since the last test; if nobody qualifies any more, the player's
        // own character is shown.
        for (CCharacter* vassal : player->GetDemesne().GetVassals()) {
            if (vassal && vassal->CalcOpinionOf(player) < ANGRY_OPINION) {
                ShowCharacter(vassal);
                return;
            }
        }
        ShowCharacter(player);
    } else if (name == "alert_adult_child_in_court_no_spouse") {
        if (IsValidCharacter(player)) ShowCharacter(player);
    }
}
