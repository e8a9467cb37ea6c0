// CCombatView: the battle window of a land battle that a selected army fights: the two sides'
// commanders, morale and troops, their frontage as two rows of thirty counters coloured by whose they
// are, their roll modifiers, the phase, the terrain and the battle's sounds.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "brennagardlib/core/color.h"
#include "brennagardlib/core/id.h"
#include "brennagardlib/core/random.h"
#include "brennagardlib/core/tooltip.h"
#include "brennagardlib/gui/membercallback.h"

class CCharacter;
class CCombat;
class CCombatSide;
class CFixedWindow;
class CGameIdler;
class CGuiElement;
class CIcon;
class CSubUnit;

// The event sound's draw from a raw number of the window's own generator: 1..50. The raw number is read
// as a signed one and made non-negative without overflow (the lowest value has no positive twin).
int32_t BattleSoundDraw(uint32_t raw);

class CCombatView {
public:
    static constexpr const char* WINDOW_TYPE = "combat";
    static constexpr const char* OWNER_TAG = "combat_view";
    static constexpr int32_t COUNTERS = 30;
    static constexpr const char* MODIFIER_KEYS[5] = {"dice", "martial", "terrain", "crossing", "strait"};

    // The counter colours: a side without the player's clan, the player's own, his clan's, any other,
    // and an empty slot.
    static CColor ForeignColour() { return CColor(1.0f, 0.2f, 0.2f, 1.0f); }
    static CColor OwnColour() { return CColor(0.2f, 1.0f, 0.2f, 1.0f); }
    static CColor ClanColour() { return CColor(0.2f, 0.2f, 1.0f, 1.0f); }
    static CColor OtherColour() { return CColor(0.7f, 0.7f, 0.7f, 1.0f); }
    static CColor EmptyColour() { return CColor(1.0f, 1.0f, 1.0f, 0.0f); }
    // The counter's colour for the regiment (null: an empty slot), its alpha the regiment's strength.
    static CColor CounterColour(const CSubUnit* regiment, const CCharacter* player, bool foreignSide);

    CCombatView(CCombat* battle, CGameIdler& screen);
    // Fades the background loop out and closes the window.
    ~CCombatView();
    CCombatView(const CCombatView&) = delete;
    CCombatView& operator=(const CCombatView&) = delete;

    // The frame: hidden once a side has no regiment left; else refreshed, an event sound perhaps, and the
    // selection cleared after the close button.
    void Update();
    void Refresh();
    CTooltip GetTooltip(const CGuiElement* element) const;
    void OnCloseButton(CGuiElement* element);
    const CCombat* GetBattle() const { return m_battle; }
    CFixedWindow* GetWindow() const;
    bool IsCloseRequested() const { return m_closeRequested; }
    // The counter of the side (0 attacker, 1 defender), row (0 front, 1 back) and slot; null when missing.
    CIcon* GetCounter(int32_t side, int32_t row, int32_t slot) const;
    // The id of the regiment the counter shows (the null id for an empty slot).
    const CId& GetCounterRegiment(int32_t side, int32_t row, int32_t slot) const;
    int32_t GetEventSound() const { return m_eventSound; }

private:
    struct SSide {
        CFixedWindow* window = nullptr;
        std::array<CIcon*, 2 * COUNTERS> counters{};
        std::array<CId, 2 * COUNTERS> regiments{};
        std::array<CFixedWindow*, 5> modifiers{};
    };
    void BuildSidePanel(SSide& panel, const char* name, bool attacker);
    void RefreshSide(const CCombatSide& side, SSide& panel);
    void PlayEventSound();

    CGameIdler& m_screen;
    CFixedWindow* m_window = nullptr;
    CCombat* m_battle;
    CRandom m_random;
    int32_t m_eventSound = -1;
    CMemberCallback<CCombatView> m_closeCallback;
    bool m_closeRequested = false;
    std::array<SSide, 2> m_sides;
};
