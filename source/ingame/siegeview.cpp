// The siege window: the siege's figures, the assault or sortie button and its tooltip, and the sounds.
#include "source/ingame/siegeview.h"

#include <algorithm>

#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/core/soundsystem.h"
#include "brennagardlib/core/stringutils.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/gui/windowbutton.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "source/characters/character.h"
#include "source/ingame/combatview.h"
#include "source/ingame/gameidler.h"
#include "source/ingame/gameinputhost.h"
#include "source/ingame/maininterface.h"
#include "source/ingame/unitview.h"
#include "source/ingame/viewelements.h"
#include "source/map/modifiertype.h"
#include "source/map/province.h"
#include "source/map/settlement.h"
#include "source/military/combatside.h"
#include "source/military/settlementlevy.h"
#include "source/military/siege.h"
#include "source/military/subunit.h"
#include "source/military/unit.h"
#include "source/military/unitcommands.h"
#include "source/military/unitlist.h"
#include "source/titles/landedtitle.h"

using viewelements::SetFrame;
using viewelements::SetText;

namespace {

// Drives the siege window for one province: it fills in both sides' figures, offers the assault or
// sortie button and plays battle sounds. SetProvince stores the province and a weak reference to
// its siege, and GetSiege checks that pair again on each use, so a siege that has ended reads as
// null. Update is the periodic step: it acts on a pending close request, sets the button state,
// icons and sounds, then calls Refresh for the texts and bars. It answers false when there is
// nothing left to show. Clicks only post commands or set a flag; they change no siege state
// directly.
const char* const BACKGROUND_SOUND = "battle_background";

// The owner of the army the side's commander leads, or null.
const CCharacter* CommandersArmyOwner(const CCombatSide& side) {
    // Null also stands for a missing or invalid commander and for a commander without a valid
    // army. Callers therefore check that the player is not null before comparing, since otherwise
    // two nulls would count as a match.
    const CCharacter* commander = side.GetCommander();
    const CUnit* unit = IsValidCharacter(commander) ? commander->GetUnit() : nullptr;
    return unit && unit->IsValid() ? unit->GetOwner() : nullptr;
}

// The plain average over the regiments of all the side's armies: each regiment counts the same
// whatever its strength. Raw values of 300 and 800 give 550, which is 0.55. A side without
// regiments answers zero, which GetAssaultBlock then reports as low morale.
CFixedPoint MeanMorale(const CCombatSide& side) {
    // The sum is kept in 64 bits so that many regiments cannot overflow it; the division brings it
    // back into the range of a single morale value before the cast.
    int64_t total = 0;
    int32_t count = 0;
    for (const CUnit* unit : side.GetUnits()) {
        for (const CSubUnit* regiment : unit->GetRegiments()) {
            total += regiment->GetMorale().GetRaw();
            ++count;
        }
    }
    return count > 0 ? CFixedPoint::FromRaw(static_cast<int32_t>(total / count)) : CFixedPoint();
}

// The clan's arms of the character on the shield, hidden without a character or arms.
void ShowShield(CGuiElement* shield, const CCharacter* character) {
    viewelements::SetShown(shield, viewelements::ShowClanArms(shield, character));
}

// Regiments (thousandths) in men, the whole part.
std::string Men(CFixedPoint regiments) {
    // The product stays in thousandths, so the regiment size multiplies the raw value directly and
    // printing with no decimals drops the fraction. With a regiment size of 1000, for example, raw
    // 1500 becomes raw 1500000 and reads as 1500 men.
    const int64_t raw = static_cast<int64_t>(regiments.GetRaw()) * NDefines::NMilitary::REGIMENT_SIZE;
    return FixedToStringDecimals(CFixedPoint::FromRaw(static_cast<int32_t>(raw)), 0);
}

// The portrait's tooltip: the commander's name and martial skill (empty without a commander).
void CommanderTooltip(const CCharacter* commander, CTooltip& tooltip) {
    // The tooltip is left untouched here, so a side without a commander shows none.
    if (!IsValidCharacter(commander)) return;
    std::string name;
    tooltip.GetTitle() = GetCharacterFullName(commander, name);
    tooltip.GetText() = LocalizeKey("STAT_MARTIAL") + " " + IntToString(commander->GetEffectiveAttribute(1));
}

}  // namespace

// Answers the first reason that forbids an assault, or NONE. The order decides which message the
// player reads: an assault already ordered hides every later reason, and missing foot troops are
// reported before a missing commander. Both Update, for the button state, and GetTooltip, for the
// explanation, call this, so the two agree.
EAssaultBlock GetAssaultBlock(const CSiege& siege, const CCharacter* player) {
    const CCombatSide* besiegers = siege.GetAttacker();
    if (!besiegers) return EAssaultBlock::NO_COMMANDER;
    if (siege.IsAssaultOrdered()) return EAssaultBlock::ALREADY;
    // Only categories 0 and 2, infantry and arquebusiers, count towards an assault; cavalry is
    // category 1 and is left out. The limit of raw 10 is a hundredth of a regiment, so a tiny
    // remnant does not qualify: raw 4 + 5 = 9 is refused, 5 + 5 = 10 passes.
    const CUnitList units(besiegers->GetUnits());
    CFixedPoint infantry, arquebusiers;
    units.GetTotal(infantry, 0);
    units.GetTotal(arquebusiers, 2);
    if ((infantry + arquebusiers).GetRaw() < 10) return EAssaultBlock::NO_INFANTRY;
    const CProvince* province = siege.GetLocation();
    if (province && province->GetOwner() == player) return EAssaultBlock::OWN_PROVINCE;
    if (!IsValidCharacter(besiegers->GetCommander())) return EAssaultBlock::NO_COMMANDER;
    // Being a participant is not enough: the player must own the army that the besiegers'
    // commander leads.
    if (!player || CommandersArmyOwner(*besiegers) != player) return EAssaultBlock::NOT_BESIEGING;
    // Raw 500 is a mean morale of 0.5; exactly 0.5 is still enough.
    if (MeanMorale(*besiegers).GetRaw() < 500) return EAssaultBlock::LOW_MORALE;
    return EAssaultBlock::NONE;
}

// OWN_PROVINCE and NOT_BESIEGING share one text, although GetAssaultBlock tells them apart. NONE
// gives an empty key, so callers test for it before looking up a text.
const char* GetAssaultBlockKey(EAssaultBlock block) {
    switch (block) {
        case EAssaultBlock::ALREADY:
            return "COMBAT_ASSAULT_ALREADY";
        case EAssaultBlock::NO_INFANTRY:
            return "COMBAT_ASSAULT_NO_INFANTRY";
        case EAssaultBlock::OWN_PROVINCE:
            return "COMBAT_ASSAULT_NOT_SIEGEING";
        case EAssaultBlock::NO_COMMANDER:
            return "COMBAT_ASSAULT_NO_COMMANDER";
        case EAssaultBlock::NOT_BESIEGING:
            return "COMBAT_ASSAULT_NOT_SIEGEING";
        case EAssaultBlock::LOW_MORALE:
            return "COMBAT_ASSAULT_LOW_MORALE";
        case EAssaultBlock::NONE:
            break;
    }
    return "";
}

// The siege result as a whole percentage from 0 to 100. A negative result counts as 0 and one past
// the maximum as 100; with a maximum of 40, a result of 10 gives 10 * 100 / 40 = 25.
int32_t GetSiegeProgress(int32_t result) {
    // The lower bound of 1 prevents a division by zero if the define is set to 0.
    const int32_t maximum = std::max(1, NDefines::NMilitary::SIEGE_MAX_RESULT);
    return std::min(100, std::max(0, result) * 100 / maximum);
}

// The breach limit is tested first, so a result that meets both limits shows frame 3.
int32_t GetSiegeTownFrame(int32_t result) {
    if (result >= NDefines::NMilitary::SIEGE_BREACH) return 3;
    if (result >= NDefines::NMilitary::SIEGE_FOOD_SHORTAGE) return 2;
    return 1;
}

CSiegeView::CSiegeView(CGameIdler& screen)
    : m_screen(screen),
      m_assaultCallback(this, ClickHandlers<CSiegeView>(&CSiegeView::OnAssaultButton)),
      m_closeCallback(this, ClickHandlers<CSiegeView>(&CSiegeView::OnCloseButton)) {
    CGui* gui = screen.GetGui();
    // The window stays null when there is no GUI or the type is not defined. The view then still
    // exists, but its methods do nothing or answer false, null or empty.
    m_window = gui && gui->GetType(WINDOW_TYPE) ? gui->CreateTopWindow(WINDOW_TYPE) : nullptr;
    m_random.SeedFromTime();
    if (!m_window) return;
    m_window->SetViewName(OWNER_TAG);
    // The callbacks are members of this view and the buttons are given their addresses, so the
    // view must not be moved or copied while the window lives.
    if (CWindowButton* button = viewelements::Button(m_window, "assault_button"))
        button->AddCallback(&m_assaultCallback);
    if (CWindowButton* button = viewelements::Button(m_window, "closebutton"))
        button->AddCallback(&m_closeCallback);
    m_window->Hide();
}

// GetWindow answers null if the GUI has already dropped the window, so it is not closed a second
// time.
CSiegeView::~CSiegeView() {
    if (CFixedWindow* window = GetWindow()) window->Close();
}

// The stored pointer may outlive the window it points to, so the GUI is asked whether it is still
// live before anything is done with it. Other methods should go through here instead of using
// m_window directly.
CFixedWindow* CSiegeView::GetWindow() const {
    CGui* gui = m_screen.GetGui();
    return m_window && gui && gui->IsLive(m_window) ? m_window : nullptr;
}

// Null once the siege has expired or the province holds another one, even if something else still
// keeps the old siege alive. A result that is not null also guarantees that m_province is set,
// which Refresh, Update and the tooltips rely on. The cast gives null for a combat that is not a
// siege.
CSiege* CSiegeView::GetSiege() const {
    const std::shared_ptr<CCombat> siege = m_siege.lock();
    if (!siege || !m_province || m_province->GetSiege() != siege) return nullptr;
    return dynamic_cast<CSiege*>(siege.get());
}

void CSiegeView::SetProvince(CProvince* province) {
    // The old siege must be read before m_siege is overwritten; it is compared at the end to tell
    // a new siege from a repeated call for the same one.
    const std::shared_ptr<CCombat> previous = m_siege.lock();
    m_province = province;
    const std::shared_ptr<CCombat> siege = province ? province->GetSiege() : nullptr;
    m_siege = siege;
    // The province and siege are already stored at this point, so passing null or a province
    // without a siege clears the view: GetSiege answers null and the next Update answers false.
    if (!siege || !siege->IsValid() || !GetWindow()) return;
    SetText(m_window, "label_siegename", siege->GetName());
    if (CWindowButton* button = viewelements::Button(m_window, "assault_button"))
        button->SetText(LocalizeKey(IsSortieMode() ? "SIEGE_SORTIE" : "COMBAT_ASSAULT"));
    Refresh();
    // The hint once per siege: the window follows its army from siege to siege every frame.
    if (siege != previous) m_screen.GetInputHost().ShowHint("siege", m_window);
}

// Clears any close request left from earlier; otherwise the next Update would close the window
// that was just opened.
void CSiegeView::Show() {
    m_closeRequested = false;
    if (CFixedWindow* window = GetWindow()) {
        window->Show();
        window->BringToFront();
    }
}

void CSiegeView::Hide() {
    m_closeRequested = false;
    if (CFixedWindow* window = GetWindow()) window->Hide();
}

bool CSiegeView::IsShown() const {
    const CFixedWindow* window = GetWindow();
    return window && window->IsShown();
}

// Whether the player leads the clan that owns the castle, and so sits on the defending side. The
// button's label, its enabled state, its command and its tooltip all choose between sortie and
// assault by this test, so they must keep using the same one.
bool CSiegeView::IsSortieMode() const {
    const CCharacter* player = m_screen.GetPlayerCharacter();
    const CCharacter* leader = m_province ? m_province->GetCastle().GetOwnerClanLeader() : nullptr;
    return IsValidCharacter(player) && IsValidCharacter(leader) && player == leader;
}

void CSiegeView::Refresh() {
    CSiege* siege = GetSiege();
    CFixedWindow* window = GetWindow();
    // Both sides are dereferenced below, so a siege missing either leaves the previous figures
    // standing.
    if (!siege || !window || !siege->GetAttacker() || !siege->GetDefender()) return;
    const CCombatSide& besiegers = *siege->GetAttacker();
    const CUnitList units(besiegers.GetUnits());
    // The attrition shown is that of the first besieging army alone, not a sum or average over all
    // of them. Without an army the text is left as it was.
    if (const CListNode<CUnit*>* first = besiegers.GetUnits().GetHead()) {
        CFixedPoint attrition;
        first->GetValue()->GetAttritionLevel(attrition);
        SetText(window, "attacker_attrition_value", FixedToStringDecimals(attrition, 2) + "%");
    }
    for (const auto& [name, side] : {std::pair{"attacker_portrait", siege->GetAttacker()},
                                     {"defender_portrait", siege->GetDefender()}}) {
        if (CGuiElement* portrait = viewelements::Find(window, name))
            UpdatePortrait(m_screen.GetGraphics(), portrait, side->GetCommander(), false);
    }
    // The besiegers' shield: their commander's clan, else their first participant's; the defence's: its
    // commander's clan, else the province owner's. A shield without arms is hidden.
    const CCharacter* besieger = siege->GetAttacker()->GetCommander();
    if (!IsValidCharacter(besieger) && !besiegers.GetParticipants().empty())
        besieger = besiegers.GetParticipants().front();
    ShowShield(viewelements::Find(window, "attacker_shield"), besieger);
    const CCharacter* defender = siege->GetDefender()->GetCommander();
    if (!IsValidCharacter(defender)) defender = m_province->GetOwner();
    ShowShield(viewelements::Find(window, "defender_shield"), defender);
    SetText(window, "wall_size", IntToString(m_province->GetFortLevel()));
    SetText(window, "attacker_morale_text", LocalizeKey("MORALE"));
    SetText(window, "defender_morale_text", LocalizeKey("MORALE"));
    // The full mark for the morale bars: the highest land morale among the province owner and the
    // valid besieging participants.
    float maximum = static_cast<float>(m_province->GetOwner()->GetLandMorale().GetRaw()) / 1000.0f;
    for (const CCharacter* participant : besiegers.GetParticipants()) {
        if (IsValidCharacter(participant))
            maximum = std::max(maximum, static_cast<float>(participant->GetLandMorale().GetRaw()) / 1000.0f);
    }
    float attack = static_cast<float>(MeanMorale(besiegers).GetRaw()) / 1000.0f;
    // The besiegers' current morale may exceed that maximum, so the larger of the two is the scale
    // and the bar stops at 100. With a maximum of 4.0, morale 3.0 gives frame 75, while morale 5.0
    // is divided by itself and gives 100.
    float scale = std::max(maximum, attack);
    SetFrame(window, "attacker_morale", scale > 0.0f ? static_cast<int32_t>(attack * 100.0f / scale) : 0);
    const float defence = static_cast<float>(siege->GetMorale().GetRaw()) / 1000.0f;
    SetFrame(window, "defender_morale",
             maximum > 0.0f ? static_cast<int32_t>(defence / maximum * 100.0f) : 0);
    // The icon frame is the troop category plus one: box 2 is infantry (category 0, frame 1), box
    // 1 cavalry (category 1, frame 2) and box 3 arquebusiers (category 2, frame 3). The table
    // below pairs the number boxes with the categories in the same way, so the two must change
    // together.
    SetFrame(window, "unit_type_2", 1);
    SetFrame(window, "unit_type_1", 2);
    SetFrame(window, "unit_type_3", 3);
    static const struct {
        const char* box;
        int32_t category;
    } TROOPS[] = {{"attacker_unit1_value", 1}, {"attacker_unit2_value", 0}, {"attacker_unit3_value", 2}};
    for (const auto& troop : TROOPS) {
        CFixedPoint total;
        units.GetTotal(total, troop.category);
        SetText(window, troop.box, FormatTroopCount(total));
    }
    SetText(window, "garrison_value", FormatTroopCount(siege->GetGarrison()));
    viewelements::SetShown(window, "has_assault", siege->IsAssaultOrdered());
    viewelements::SetShown(window, "has_breach", siege->HasBreach());
    std::string status =
        "\xA7Y" + IntToString(GetSiegeProgress(siege->GetResult())) + "%\xA7! " + siege->GetStatusText();
    CFixedPoint strength;
    units.GetTotalStrength(strength);
    if (strength < m_province->GetBattleGarrison()) status += "\n\xA7Y";
    SetText(window, "defender_status", status);
}

// Brings the window up to date and answers whether it still has a siege to show. False means that
// the window or siege is gone, that the besiegers have no participants left, or that the player
// asked to close it.
bool CSiegeView::Update() {
    CSiege* siege = GetSiege();
    CFixedWindow* window = GetWindow();
    if (!siege || !window || !siege->GetAttacker() || siege->GetAttacker()->GetParticipants().empty())
        return false;
    // The close click is carried out here and not in the button's callback. The selection is
    // cleared as well, because the window follows the selected army.
    if (m_closeRequested) {
        m_screen.ClearSelection();
        m_closeRequested = false;
        return false;
    }
    const CCharacter* player = m_screen.GetPlayerCharacter();
    if (CWindowButton* button = viewelements::Button(window, "assault_button")) {
        // The sortie asks the castle whether the levy can be raised, with no reason wanted here;
        // GetTooltip makes the same call with a string to receive it.
        const bool enabled = IsSortieMode() ? m_province->GetCastle().CanRaiseLevy(player, false, nullptr)
                                            : GetAssaultBlock(*siege, player) == EAssaultBlock::NONE;
        // The button is touched only when its state differs from the wanted one. This also brings
        // it back after a click disabled it, provided the action is still allowed.
        if (enabled && button->IsDisabled()) button->Enable();
        if (!enabled && !button->IsDisabled()) button->Disable();
    }
    SetFrame(window, "siege_controller_icon", GetController());
    SetFrame(window, "siege_town", GetSiegeTownFrame(siege->GetResult()));
    if (CSoundSystem* sound = CSoundSystem::GetInstance()) {
        // One draw per update decides both whether a sound is played and which one, so how often
        // sounds occur depends on how often Update runs.
        const int32_t n = BattleSoundDraw(m_random.NextUInt());
        const int32_t background = CSoundSystem::FindSound(BACKGROUND_SOUND, false);
        if (siege->IsAssaultOrdered()) {
            // A background that is still fading out from an earlier lull is started again, so that
            // a new assault does not begin with the sound dying away.
            if (background >= 0 && (!sound->IsPlaying(background) || sound->IsFading(background)))
                sound->Play(background, 1);
            // During an assault one event sound plays at a time, and a draw of 50 or more stays
            // silent. Below 15 is a cannon, 15 to 34 a sword hit, 35 to 49 a musket, and the
            // remainder picks the variant: 17 gives swordhit_5, since 17 % 6 = 5, and 36 gives
            // musket_0.
            if ((m_eventSound < 0 || !sound->IsPlaying(m_eventSound)) && n < 50) {
                std::string name = "battle_event_";
                if (n < 15)
                    name += "cannon_" + IntToString(n % 2);
                else if (n < 35)
                    name += "swordhit_" + IntToString(n % 6);
                else
                    name += "musket_" + IntToString(n % 6);
                m_eventSound = CSoundSystem::FindSound(name, false);
                if (m_eventSound >= 0) sound->Play(m_eventSound, 0);
            }
        } else {
            // Outside an assault only a cannon is heard, on draws 0 to 4. Its id is not kept in
            // m_eventSound, so it neither waits for an earlier sound nor holds back a later one.
            if (n < 5) {
                const int32_t id =
                    CSoundSystem::FindSound("battle_event_cannon_" + IntToString(n % 2), false);
                if (id >= 0) sound->Play(id, 0);
            }
            if (background >= 0 && sound->IsPlaying(background)) sound->FadeOut(background);
        }
    }
    // Runs last and looks up the siege and window again for itself, because SetProvince also calls
    // it on its own.
    Refresh();
    return true;
}

void CSiegeView::OnAssaultButton(CGuiElement* /*element*/) {
    CSiege* siege = GetSiege();
    CFixedWindow* window = GetWindow();
    if (!siege || !window) return;
    if (IsSortieMode()) {
        // A local command serves only to test whether the sortie is valid; a second, separately
        // allocated one is posted if it is.
        CRaiseAllLeviesCommand sortie(m_province, m_screen.GetPlayerCharacter());
        if (sortie.IsValid())
            m_screen.PostCommand(new CRaiseAllLeviesCommand(m_province, m_screen.GetPlayerCharacter()));
    } else if (const CListNode<CUnit*>* first =
                   siege->GetAttacker() ? siege->GetAttacker()->GetUnits().GetHead() : nullptr) {
        // The order is given through the first army on the besieging side; with no army there,
        // nothing is posted.
        m_screen.PostCommand(new CAssaultCommand(first->GetValue()));
    }
    // Blocks a second click until the next Update works out the state afresh.
    if (CWindowButton* button = viewelements::Button(window, "assault_button")) button->Disable();
}

// Only sets the flag: the window is still handling the click, and Update closes it later.
void CSiegeView::OnCloseButton(CGuiElement* /*element*/) { m_closeRequested = true; }

bool CSiegeView::Contains(const CGuiElement* element) const {
    const CFixedWindow* window = GetWindow();
    return window && element && (element == window || window->Contains(element));
}

// Answers an empty tooltip for an element outside this window or when the siege is gone. The
// assault button is handled here; other elements are told apart by name in GetFigureTooltip.
CTooltip CSiegeView::GetTooltip(const CGuiElement* element) const {
    CTooltip tooltip;
    CSiege* siege = GetSiege();
    if (!element || !siege || !Contains(element)) return tooltip;
    const std::string type = element->GetName();
    if (type != "assault_button") return GetFigureTooltip(*siege, type);
    const auto* button = dynamic_cast<const CWindowButton*>(element);
    const bool sortie = IsSortieMode();
    tooltip.GetTitle() = LocalizeKey(sortie ? "SIEGE_SORTIE" : "COMBAT_ASSAULT");
    const CCharacter* player = m_screen.GetPlayerCharacter();
    if (sortie) {
        // The levy's own refusal: too small, or raised already.
        std::string reason;
        if (m_province->GetCastle().CanRaiseLevy(player, false, &reason))
            tooltip.GetText() = LocalizeKey("SIEGE_SORTIE_DESC");
        else
            tooltip.GetText() = reason.empty() ? LocalizeKey("LEVY_ALLREADY_RAISED") : reason;
        return tooltip;
    }
    const EAssaultBlock block = GetAssaultBlock(*siege, player);
    // A button can be disabled with no block found, for instance between a click and the next
    // Update; the tooltip then has a title but no text.
    if (block != EAssaultBlock::NONE || (button && button->IsDisabled())) {
        if (block != EAssaultBlock::NONE) tooltip.GetText() = LocalizeKey(GetAssaultBlockKey(block));
        return tooltip;
    }
    // Odds below 1 read as costly, from 1 up to but not including 4 as even, and from 4 upwards as
    // easy: 3.5 is even, 4 is easy.
    const CFixedPoint odds = siege->EstimateAssault();
    const char* key = odds < CFixedPoint(1)   ? "COSTLY_ASSAULT"
                      : odds < CFixedPoint(4) ? "EVEN_ASSAULT"
                                              : "EASY_ASSAULT";
    tooltip.GetText() = LocalizeKey("COMBAT_ASSAULT_DELAYED") + "\n" + LocalizeKey(key);
    return tooltip;
}

// Must be called with the siege that GetSiege answered, because it dereferences m_province without
// a check. A name that matches no branch gives an empty tooltip. Icons and their number boxes
// share a branch, so both explain the same figure.
CTooltip CSiegeView::GetFigureTooltip(const CSiege& siege, const std::string& type) const {
    CTooltip tooltip;
    const CCombatSide* besiegers = siege.GetAttacker();
    const CCombatSide* defence = siege.GetDefender();
    const CProvince& province = *m_province;
    if (type == "attacker_morale_text") {
        tooltip.GetTitle() = LocalizeKey("NON_CAVALRY_MORALE");
    } else if (type == "defender_portrait" || type == "attacker_portrait") {
        const CCombatSide* side = type == "defender_portrait" ? defence : besiegers;
        if (side) CommanderTooltip(side->GetCommander(), tooltip);
    } else if (type == "fort_icon" || type == "wall_size" || type == "seige_town") {
        tooltip.GetTitle() = province.GetName() + " " + LocalizeKey("CASTLE");
        // Raw 1000 is 1.0, so the modifier breakdowns are shown unscaled.
        const CFixedPoint scale = CFixedPoint::FromRaw(1000);
        std::string body =
            LocalizeKeyWithArgs("FORT_LEVEL_TOOLTIP", "LEVEL", IntToString(province.GetFortLevel()), "", "");
        body +=
            "\n" + province.GetModifiers().GetValueBreakdown(MODIFIER_LOCAL_DEFENSIVE, scale, 2, 0) + "\n";
        const CCharacter* owner = province.GetOwner();
        if (IsValidCharacter(owner))
            body += owner->GetModifierTotal().GetValueBreakdown(MODIFIER_GLOBAL_DEFENSIVE, scale, 2, 0);
        tooltip.GetText() = body + "\n";
    } else if (type == "defender_status" || type == "siege_frame") {
        tooltip.GetTitle() = siege.GetStatusText();
        tooltip.GetText() = siege.GetTooltip();
    } else if (type == "defender_unit_type_1" || type == "garrison_value") {
        // The title gives the garrison that counts in battle, the text its parts: the province's
        // garrison and the castle's levy, where a levy already raised counts as 0.
        tooltip.GetTitle() = LocalizeKey("DEFENDERS") + ": " + Men(province.GetBattleGarrison());
        const CSettlementLevy& levy = province.GetCastle().GetLevy();
        tooltip.GetText() = LocalizeKey("GARRISON") + ": " + Men(province.GetGarrison()) + "\n" +
                            LocalizeKey("LEVY") + ": " +
                            (levy.IsRaised() ? std::string("0") : Men(levy.GetTotal()));
    } else if (type == "unit_type_1" || type == "attacker_unit1_value") {
        tooltip.GetTitle() = LocalizeKey("CAVALRY");
    } else if (type == "unit_type_2" || type == "attacker_unit2_value") {
        tooltip.GetTitle() = LocalizeKey("INFANTRY");
    } else if (type == "unit_type_3" || type == "attacker_unit3_value") {
        tooltip.GetTitle() = LocalizeKey("ARQUEBUSIERS");
    } else if (type == "siege_controller_icon" && besiegers) {
        const CCharacter* commander = besiegers->GetCommander();
        static const char* const KEYS[] = {"SIEGE_CONTROLLED_BY_PLAYER", "SIEGE_CONTROLLED_BY_VASSAL",
                                           "SIEGE_CONTROLLED_BY_ENEMY", "SIEGE_CONTROLLED_BY_NEUTRAL"};
        // With besiegers present this is a number from 1 to 4, so subtracting one stays within
        // KEYS: 3 picks the enemy text at index 2. Only the player's own siege needs no
        // commander's name.
        const int32_t controller = GetController();
        if (controller == 1) {
            tooltip.GetTitle() = LocalizeKey(KEYS[0]);
        } else {
            tooltip.GetTitle() = LocalizeKeyWithArgs(
                KEYS[controller - 1], "NAME",
                IsValidCharacter(commander) ? commander->GetFullName() : std::string(), "", "");
        }
    }
    return tooltip;
}

// Who runs the siege as seen by the player, used both as the icon's frame and as the tooltip's
// key: 1 the player, 2 a fellow clan member, 3 an enemy, 4 anyone else or no besiegers. The first
// match wins, so a commander of the player's own clan shows as 2 even if hostile.
int32_t CSiegeView::GetController() const {
    const CSiege* siege = GetSiege();
    const CCombatSide* besiegers = siege ? siege->GetAttacker() : nullptr;
    if (!besiegers) return 4;
    const CCharacter* player = m_screen.GetPlayerCharacter();
    const CCharacter* commander = besiegers->GetCommander();
    if (player && CommandersArmyOwner(*besiegers) == player) return 1;
    if (IsValidCharacter(commander) && IsValidCharacter(player) && player->GetClan()->IsValid() &&
        commander->GetClan() == player->GetClan())
        return 2;
    if (IsValidCharacter(commander) && IsValidCharacter(player) && player->IsHostileTo(commander)) return 3;
    return 4;
}
