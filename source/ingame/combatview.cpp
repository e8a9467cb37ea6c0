// The battle window: its side panels, counters, roll modifiers, texts, sounds and tooltips.
#include "source/ingame/combatview.h"

#include <cctype>
#include <cmath>
#include <vector>

#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/core/soundsystem.h"
#include "brennagardlib/core/stringutils.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/gui/guitype.h"
#include "brennagardlib/gui/icon.h"
#include "brennagardlib/gui/positiontype.h"
#include "brennagardlib/gui/windowbutton.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "source/characters/character.h"
#include "source/ingame/gameidler.h"
#include "source/ingame/gameinputhost.h"
#include "source/ingame/maininterface.h"
#include "source/ingame/unitview.h"
#include "source/ingame/viewelements.h"
#include "source/map/terrain.h"
#include "source/military/battleside.h"
#include "source/military/combat.h"
#include "source/military/combatside.h"
#include "source/military/subunit.h"
#include "source/military/subunittype.h"
#include "source/military/unit.h"
#include "source/military/unitlist.h"
#include "source/titles/landedtitle.h"

using viewelements::Find;
using viewelements::SetFrame;
using viewelements::SetText;

namespace {

const char* const BACKGROUND_SOUND = "battle_background";

// A missing GUI or an entry that is not a position gives 0 for both values rather than an error. A
// missing offset thus puts all elements of a row on the same spot.
void PositionOf(const CGui* gui, const char* name, int32_t& x, int32_t& y) {
    const auto* type = gui ? dynamic_cast<const CPositionType*>(gui->GetType(name)) : nullptr;
    x = type ? type->GetX() : 0;
    y = type ? type->GetY() : 0;
}

// The side's commander when he commands a real army, else null.
const CCharacter* FieldCommander(const CCombatSide& side) {
    // Both the commander and his unit must be valid. The portrait, the leader name and the shield
    // tooltip use this same test, so they agree on whether the side is led.
    const CCharacter* commander = side.GetCommander();
    if (!IsValidCharacter(commander)) return nullptr;
    const CUnit* unit = commander->GetUnit();
    return unit && unit->IsValid() ? commander : nullptr;
}

// The regiment of the side's frontage row (0 front, 1 back) at the slot, or null.
CSubUnit* Frontage(const CCombatSide& side, int32_t row, int32_t slot) {
    // Only a CBattleSide has rows. For another kind of side every slot is null, which empties and
    // hides all its counters.
    const auto* battle = dynamic_cast<const CBattleSide*>(&side);
    if (!battle) return nullptr;
    return row == 0 ? battle->GetFront(slot) : battle->GetBack(slot);
}

// Counts the regiments of all the side's units, with a null unit counting as none. Update uses a
// total of 0 to hide the window.
int32_t CountRegiments(const CCombatSide& side) {
    int32_t count = 0;
    for (const CUnit* unit : side.GetUnits()) count += unit ? unit->GetRegimentCount() : 0;
    return count;
}

}  // namespace

int32_t BattleSoundDraw(uint32_t raw) {
    // The value is widened to 64 bits before its sign is dropped, because the lowest 32-bit value
    // has no positive counterpart: raw 0x80000000 becomes 2147483648, whose remainder by 50 is 48,
    // so the result is 49. Results run from 1 to 50.
    int64_t value = static_cast<int32_t>(raw);
    if (value < 0) value = -value;
    return static_cast<int32_t>(value % 50) + 1;
}

CColor CCombatView::CounterColour(const CSubUnit* regiment, const CCharacter* player, bool foreignSide) {
    if (!regiment) return EmptyColour();
    CColor colour = OtherColour();
    const CUnit* army = regiment->GetUnit();
    const CCharacter* owner = army ? army->GetOwner() : nullptr;
    // The order decides the colour. A foreign side overrides everything; the player's own
    // regiments come before the clan test, which they would also pass; what is left keeps the
    // other colour.
    if (foreignSide) {
        colour = ForeignColour();
    } else if (IsValidCharacter(owner) && owner == player) {
        colour = OwnColour();
    } else if (IsValidCharacter(owner) && IsValidCharacter(player) && owner->GetClan()->IsValid() &&
               owner->GetClan() == player->GetClan()) {
        colour = ClanColour();
    }
    // The alpha follows the regiment's strength: a raw value of 750 gives 0.75, so a counter fades
    // as its regiment shrinks.
    colour.SetAlpha(static_cast<float>(regiment->GetStrength().GetRaw()) / 1000.0f);
    return colour;
}

CCombatView::CCombatView(CCombat* battle, CGameIdler& screen)
    : m_screen(screen),
      m_battle(battle),
      m_closeCallback(this, ClickHandlers<CCombatView>(&CCombatView::OnCloseButton)) {
    CGui* gui = screen.GetGui();
    // The type is looked up before the window is created, so a GUI without it leaves m_window
    // null, and Refresh and Update then do nothing.
    m_window = gui && gui->GetType(WINDOW_TYPE) ? gui->CreateTopWindow(WINDOW_TYPE) : nullptr;
    if (m_window && battle && battle->GetTerrain()) {
        if (CIcon* terrain = viewelements::Icon(m_window, "combat_terrain1"))
            terrain->ChangeSpriteType("GFX_combatterrain_" + battle->GetTerrain()->GetKey());
    }
    // Index 0 is the attacker and 1 the defender. Refresh, GetCounter and GetTooltip rely on the
    // same order.
    BuildSidePanel(m_sides[0], "attacker", true);
    BuildSidePanel(m_sides[1], "defender", false);
    if (m_window) {
        // Each call puts its child above the previous ones, so the phase name must come last to
        // lie over both side panels.
        m_window->BringChildToFront("attacker");
        m_window->BringChildToFront("defender");
        m_window->BringChildToFront("phase_name");
        m_window->SetViewName(OWNER_TAG);
        if (CWindowButton* close = viewelements::Button(m_window, "closebutton"))
            close->AddCallback(&m_closeCallback);
        // Fills the window before it is shown, so it does not appear with empty fields.
        Refresh();
        m_window->Show();
        m_window->BringToFront();
        Refresh();
        if (battle) SetText(m_window, "label_battlename", battle->GetName());
    }
    m_random.SeedFromTime();
    if (m_window) screen.GetInputHost().ShowHint("combat", m_window);
    if (CSoundSystem* sound = CSoundSystem::GetInstance()) {
        const int32_t id = CSoundSystem::FindSound(BACKGROUND_SOUND, true);
        // A sound that is fading, as after the destructor of an earlier battle window, is started
        // again; one that plays normally is left alone and does not restart.
        if (id >= 0 && (!sound->IsPlaying(id) || sound->IsFading(id))) sound->Play(id, 1);
    }
}

// Fades the background sound started by the constructor, if it is still playing, and closes the
// window only if the GUI still has it.
CCombatView::~CCombatView() {
    if (CSoundSystem* sound = CSoundSystem::GetInstance()) {
        const int32_t id = CSoundSystem::FindSound(BACKGROUND_SOUND, false);
        if (id >= 0 && sound->IsPlaying(id)) sound->FadeOut(id);
    }
    if (CFixedWindow* window = GetWindow()) window->Close();
}

// The GUI can drop the window while this view still holds its pointer, so the pointer is handed
// out only while the GUI lists it as live. Refresh tests m_window just for null, which is why
// Update asks here first.
CFixedWindow* CCombatView::GetWindow() const {
    CGui* gui = m_screen.GetGui();
    return m_window && gui && gui->IsLive(m_window) ? m_window : nullptr;
}

void CCombatView::BuildSidePanel(SSide& panel, const char* name, bool attacker) {
    panel.window = viewelements::Window(m_window, name);
    CGui* gui = m_screen.GetGui();
    if (!panel.window || !gui) return;
    int32_t x = 0, y = 0, dx = 0, dy = 0;
    // Each side has its own start and offset entries, so the GUI files can lay out the defender's
    // counters differently from the attacker's.
    PositionOf(gui, attacker ? "counter_start" : "counter_start2", x, y);
    PositionOf(gui, attacker ? "counter_offset" : "counter_offset2", dx, dy);
    // Slots advance x and rows advance y. With start (10, 20) and offset (30, 40), slot 2 of the
    // back row lands at x = 10 + 2 * 30 = 70 and y = 20 + 40 = 60.
    for (int32_t i = 0; i < COUNTERS; ++i) {
        for (int32_t row = 0; row < 2; ++row) {
            CIcon* counter = gui->GetType("counter") ? gui->CreateIcon("counter") : nullptr;
            // Skips just this row's counter. x still advances after the inner loop, so the
            // remaining counters keep their places.
            if (!counter) continue;
            counter->Show();
            counter->SetPosition(PackGuiPoint(static_cast<int16_t>(x), static_cast<int16_t>(y + row * dy)));
            // The front row fills the first COUNTERS places of the array and the back row the next
            // COUNTERS. The regiments array uses the same index, which is how a counter is matched
            // to its regiment.
            panel.window->AddElement((row == 0 ? "front_" : "back_") + IntToString(i), counter);
            panel.counters[static_cast<size_t>(row * COUNTERS + i)] = counter;
        }
        x += dx;
    }
    // One index ties together the key in MODIFIER_KEYS, the icon frame (k + 1) and the place in
    // `modifiers`. Reordering the keys would show wrong icons. The entries stay hidden until
    // RefreshSide finds a matching modifier.
    for (size_t k = 0; k < 5; ++k) {
        CFixedWindow* entry =
            gui->GetType("combat_modifier") ? gui->CreateWindow("combat_modifier", nullptr) : nullptr;
        if (!entry) continue;
        panel.window->AddSubWindow(MODIFIER_KEYS[k], entry);
        SetFrame(entry, "modifier_icon", static_cast<int32_t>(k) + 1);
        entry->Hide();
        panel.modifiers[k] = entry;
    }
    panel.window->SetViewName(OWNER_TAG);
}

// Gives null for a side, row or slot out of range, and also for a counter that could not be
// created.
CIcon* CCombatView::GetCounter(int32_t side, int32_t row, int32_t slot) const {
    if (side < 0 || side > 1 || row < 0 || row > 1 || slot < 0 || slot >= COUNTERS) return nullptr;
    return m_sides[static_cast<size_t>(side)].counters[static_cast<size_t>(row * COUNTERS + slot)];
}

const CId& CCombatView::GetCounterRegiment(int32_t side, int32_t row, int32_t slot) const {
    // The function returns a reference, so the empty id for out-of-range arguments must outlive
    // the call; hence the static.
    static const CId none;
    if (side < 0 || side > 1 || row < 0 || row > 1 || slot < 0 || slot >= COUNTERS) return none;
    return m_sides[static_cast<size_t>(side)].regiments[static_cast<size_t>(row * COUNTERS + slot)];
}

// Rewrites the contents from the battle's present state and can be run at any time. The
// "combat_may_retreat" element marks the ban, not the permission: it is shown for durations 0 to
// 11 and hidden from 12. A side that is missing leaves its panel as it was.
void CCombatView::Refresh() {
    if (!m_window || !m_battle) return;
    // Retreat is barred for the first twelve days.
    viewelements::SetShown(m_window, "combat_may_retreat", m_battle->GetDuration() <= 11);
    SetText(m_window, "phase_name", m_battle->GetPhaseName());
    if (const CCombatSide* attacker = m_battle->GetAttacker()) RefreshSide(*attacker, m_sides[0]);
    if (const CCombatSide* defender = m_battle->GetDefender()) RefreshSide(*defender, m_sides[1]);
}

void CCombatView::RefreshSide(const CCombatSide& side, SSide& panel) {
    const CFixedWindow* window = panel.window;
    if (!window) return;
    // There are three cases: a commander in the field is shown by portrait and name; a side with
    // participants but no such commander gets the null portrait and NO_COMMANDER; a side without
    // participants keeps what the panel showed before.
    if (const CCharacter* commander = FieldCommander(side)) {
        if (CGuiElement* portrait = Find(window, "c_portrait"))
            UpdatePortrait(m_screen.GetGraphics(), portrait, commander, false);
        std::string name;
        SetText(window, "leader_name", GetCharacterFullName(commander, name));
    } else if (!side.GetParticipants().empty()) {
        if (CGuiElement* portrait = Find(window, "c_portrait"))
            UpdatePortrait(m_screen.GetGraphics(), portrait, GetNullCharacter(), false);
        SetText(window, "leader_name", LocalizeKey("NO_COMMANDER"));
    }
    // The clan's arms of the side's first participant; a side without one (or arms) shows no shield.
    const std::vector<CCharacter*>& participants = side.GetParticipants();
    CGuiElement* shield = Find(window, "shield");
    // The empty test comes first because front() on an empty vector is undefined. ShowClanArms
    // both sets the arms and reports whether there were any to show.
    viewelements::SetShown(shield,
                           !participants.empty() && viewelements::ShowClanArms(shield, participants.front()));
    SetText(window, "position_info", std::string());
    SetText(window, "morale_label", LocalizeKey("MORALE"));
    // The morale percentage is used directly as the frame number of the icon.
    SetFrame(window, "morale", static_cast<int32_t>(GetSideMoralePercent(*m_battle, side)));
    const CCharacter* player = m_screen.GetPlayerCharacter();
    // Decided once for the whole side: if the player's clan has no party in it, all its counters
    // take the foreign colour.
    const bool foreign = !side.HasPartyOfClan(player);
    // The frames are the troop category plus one, and must match the table below: box 1 shows
    // category 1 with frame 2, box 2 category 0 with frame 1, box 3 category 2 with frame 3.
    SetFrame(window, "unit_type_2", 1);
    SetFrame(window, "unit_type_1", 2);
    SetFrame(window, "unit_type_3", 3);
    const CUnitList units(side.GetUnits());
    static const struct {
        const char* box;
        int32_t category;
    } TROOPS[] = {{"unit_type_1_value", 1}, {"unit_type_2_value", 0}, {"unit_type_3_value", 2}};
    for (const auto& troop : TROOPS) {
        CFixedPoint total;
        units.GetTotal(total, troop.category);
        // The total is in regiments as a fixed-point number, so it is multiplied by the men per
        // regiment, in 64 bits because the product can outgrow 32. With thousandths and a size of
        // 100, raw 2500 becomes 250000, shown as 250. The product must fit 32 bits again for
        // FromRaw.
        const int64_t men = static_cast<int64_t>(total.GetRaw()) * NDefines::NMilitary::REGIMENT_SIZE;
        SetText(window, troop.box, FixedToStringDecimals(CFixedPoint::FromRaw(static_cast<int32_t>(men)), 0));
    }
    for (int32_t row = 0; row < 2; ++row) {
        for (int32_t slot = 0; slot < COUNTERS; ++slot) {
            const size_t index = static_cast<size_t>(row * COUNTERS + slot);
            CIcon* counter = panel.counters[index];
            const CSubUnit* regiment = Frontage(side, row, slot);
            // The id is kept, not the pointer, so the tooltip can look the regiment up later. It
            // is stored even where the counter is missing, and an empty slot overwrites the id of
            // the regiment that stood there before.
            panel.regiments[index] = regiment ? regiment->GetId() : CId();
            if (!counter) continue;
            counter->SetColor(CounterColour(regiment, player, foreign));
            // The counter takes the category itself as its frame value, without the plus one used
            // for the troop icons above.
            if (regiment) counter->SetFrameValue(regiment->GetType()->GetCategory());
            // An empty slot's counter is invisible: hidden, it costs the frame no drawing either.
            viewelements::SetShown(counter, regiment != nullptr);
        }
    }
    // All entries are hidden first, because a modifier shown at the last refresh may no longer
    // apply; the loop below shows the current ones again.
    for (CFixedWindow* entry : panel.modifiers) {
        if (entry) entry->Hide();
    }
    int32_t x = 0, y = 0, dx = 0, dy = 0;
    PositionOf(m_screen.GetGui(), "modifier_start", x, y);
    PositionOf(m_screen.GetGui(), "modifier_offset", dx, dy);
    // The entries stand in the order of the side's own list and close up without gaps, since x
    // moves on only when one is shown. With start 5 and offset 40, three modifiers stand at 5, 45
    // and 85. A key not in MODIFIER_KEYS is not shown.
    for (const CCombatSide::SRollModifier& modifier : side.GetRollModifiers()) {
        for (size_t k = 0; k < 5; ++k) {
            CFixedWindow* entry = panel.modifiers[k];
            if (!entry || modifier.first != MODIFIER_KEYS[k]) continue;
            SetText(entry, "modifier_value", IntToString(modifier.second));
            entry->SetPositionXY(x, y);
            entry->Show();
            x += dx;
        }
    }
}

void CCombatView::Update() {
    CFixedWindow* window = GetWindow();
    if (!window || !m_battle || !m_battle->GetAttacker() || !m_battle->GetDefender()) return;
    // Once either side has no regiments left, the window is hidden and neither refreshed nor given
    // sounds. Nothing in this function shows it again.
    if (CountRegiments(*m_battle->GetAttacker()) == 0 || CountRegiments(*m_battle->GetDefender()) == 0) {
        if (window->IsShown()) window->Hide();
        return;
    }
    Refresh();
    PlayEventSound();
    // Kept as the last step, so that no member is used after the screen has changed its selection.
    if (m_closeRequested) m_screen.ClearSelection();
}

void CCombatView::PlayEventSound() {
    CSoundSystem* sound = CSoundSystem::GetInstance();
    // One event sound at a time: while the last one plays, no number is drawn. An id below 0,
    // meaning none was found yet, does not block the draw.
    if (!sound || (m_eventSound >= 0 && sound->IsPlaying(m_eventSound))) return;
    // One in ten frames while no event sound plays; the draw is the window's own.
    const int32_t n = BattleSoundDraw(m_random.NextUInt()) - 1;
    // n runs from 0 to 49, and the five values below 5 do double duty as the choice of sound. With
    // n = 3 the name is battle_event_swordhit_4 in phase 1 and battle_event_musket_4 in any other
    // phase.
    if (n >= 5) return;
    const std::string name = std::string("battle_event_") +
                             (m_battle->GetPhase() == 1 ? "swordhit_" : "musket_") + IntToString(n + 1);
    m_eventSound = CSoundSystem::FindSound(name, false);
    if (m_eventSound >= 0) sound->Play(m_eventSound, 0);
}

// Notes the wish and leaves the rest to the next Update, so the selection is not cleared while the
// button's callback is still running.
void CCombatView::OnCloseButton(CGuiElement* /*element*/) { m_closeRequested = true; }

CTooltip CCombatView::GetTooltip(const CGuiElement* element) const {
    CTooltip tooltip;
    if (!element || !m_battle) return tooltip;
    // Elements are told apart by their GUI type, not their own name: all counters share the type
    // "counter", although they are called front_0, back_0 and so on.
    const std::string type = element->GetType() ? element->GetType()->GetName() : std::string();
    for (size_t s = 0; s < 2; ++s) {
        const CCombatSide* side = s == 0 ? m_battle->GetAttacker() : m_battle->GetDefender();
        const SSide& panel = m_sides[s];
        if (!side || !panel.window) continue;
        // Both panels have a portrait of this name, so the element itself is compared to find the
        // side. A side without a commander in the field gives an empty tooltip.
        if (element == Find(panel.window, "c_portrait")) {
            if (const CCharacter* commander = FieldCommander(*side)) commander->GetTooltip(tooltip);
            return tooltip;
        }
    }
    if (type == "combat_may_retreat") {
        tooltip.GetTitle() = LocalizeKey("MAY_NOT_RETREAT");
    } else if ((type == "combat_terrain1" || type == "terrain_frame") && m_battle->GetTerrain()) {
        tooltip.GetTitle() = m_battle->GetTerrain()->GetName();
        tooltip.GetText() = m_battle->GetTerrain()->GetDescription();
    } else if (type == "counter") {
        for (const SSide& panel : m_sides) {
            for (size_t i = 0; i < panel.counters.size(); ++i) {
                // The pointer comparison finds the side and slot together. The null id test skips
                // slots that had no regiment at the last refresh.
                if (panel.counters[i] != element || panel.regiments[i].IsNull()) continue;
                // The cast gives null when the id leads to nothing or to something other than a
                // regiment, and the title then stays empty.
                if (auto* regiment = dynamic_cast<CSubUnit*>(FindById(panel.regiments[i])))
                    tooltip.GetTitle() = regiment->GetTooltip();
            }
        }
    } else if (type == "shield") {
        // The decrement sits in the condition, so s takes the values 1 and then 0, and the
        // unsigned counter does not wrap before the loop ends.
        for (size_t s = 2; s-- > 0;) {
            const CCombatSide* side = s == 0 ? m_battle->GetAttacker() : m_battle->GetDefender();
            if (!side || !m_sides[s].window || !m_sides[s].window->Contains(element)) continue;
            if (const CCharacter* commander = FieldCommander(*side))
                tooltip.GetTitle() = commander->GetClan()->GetName();
            return tooltip;
        }
    } else if (type == "modifier_icon") {
        for (size_t s = 0; s < 2; ++s) {
            const CCombatSide* side = s == 0 ? m_battle->GetAttacker() : m_battle->GetDefender();
            // The side is tested in the loop condition, so a missing side is passed over without
            // leaving the outer loop.
            for (size_t k = 0; side && k < 5; ++k) {
                const CFixedWindow* entry = m_sides[s].modifiers[k];
                if (!entry || Find(entry, "modifier_icon") != element) continue;
                const std::string key = MODIFIER_KEYS[k];
                for (const CCombatSide::SRollModifier& modifier : side->GetRollModifiers()) {
                    if (modifier.first != key) continue;
                    const std::string value = IntToString(modifier.second);
                    // Red without a sign is the default. Dice are green with a plus; martial goes
                    // by its value: 3 gives a green +3, 0 a yellow 0 and -2 a red -2, whose minus
                    // comes from the number itself.
                    std::string colour = "\xA7R";
                    if (key == "dice") colour = "\xA7G+";
                    if (key == "martial")
                        colour = modifier.second > 0 ? "\xA7G+" : modifier.second == 0 ? "\xA7Y" : "\xA7R";
                    tooltip.GetTitle() = LocalizeKey(key) + ": " + colour + value;
                    // The description's key is derived from the modifier's: "dice" becomes
                    // COMBAT_DICE. A new modifier therefore needs a text under its own key and one
                    // under this form.
                    std::string body = "COMBAT_" + key;
                    // The cast to unsigned char is needed because toupper is undefined for
                    // negative values, which a plain char can hold.
                    for (char& c : body) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                    tooltip.GetText() = LocalizeKey(body);
                }
                // The icon has been identified, so the search ends here, even if the side no
                // longer has the modifier and the tooltip is empty.
                return tooltip;
            }
        }
    }
    return tooltip;
}
