// CSiegeView: the siege window of a province under siege: both sides' commanders and morale, the
// besiegers' troops and attrition, the garrison, the siege's progress and the town's state, and the
// one order it gives: an assault for the besieger, a sortie of the whole levy for the defender.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "brennagardlib/core/random.h"
#include "brennagardlib/core/tooltip.h"
#include "brennagardlib/gui/membercallback.h"

class CCharacter;
class CCombat;
class CFixedWindow;
class CGameIdler;
class CGuiElement;
class CProvince;
class CSiege;

// Why an assault may not be ordered, in the order the tests run; the button and its tooltip share it.
enum class EAssaultBlock : int32_t {
    NONE,
    ALREADY,        // an assault is under way
    NO_INFANTRY,    // the besiegers' infantry and arquebusiers hold less than 0.010 of a regiment
    OWN_PROVINCE,   // the player owns the besieged province
    NO_COMMANDER,   // the besiegers have no commander
    NOT_BESIEGING,  // the commander's army is not the player's
    LOW_MORALE,     // the besiegers' mean morale is below 0.500
};
// The first test the assault fails for the player, NONE when it may be ordered.
EAssaultBlock GetAssaultBlock(const CSiege& siege, const CCharacter* player);
// The localisation key that explains the block (empty for NONE).
const char* GetAssaultBlockKey(EAssaultBlock block);
// The siege's progress in percent of SIEGE_MAX_RESULT (integer division, at most 100), and the town's
// frame: 3 breached, 2 short of food, else 1.
int32_t GetSiegeProgress(int32_t result);
int32_t GetSiegeTownFrame(int32_t result);

class CSiegeView {
public:
    static constexpr const char* WINDOW_TYPE = "siege";
    static constexpr const char* OWNER_TAG = "siege_view";

    explicit CSiegeView(CGameIdler& screen);
    ~CSiegeView();
    CSiegeView(const CSiegeView&) = delete;
    CSiegeView& operator=(const CSiegeView&) = delete;

    // Shows the province's siege (nothing changes while it has no active one).
    void SetProvince(CProvince* province);
    void Show();
    void Hide();
    bool IsShown() const;
    // The frame while shown: false (nothing touched) when the siege is gone or replaced, or after the
    // close button (the map selection cleared then); else the button, icons, sounds and texts.
    bool Update();
    void Refresh();
    // Sortie mode: the player leads the clan that owns the besieged province.
    bool IsSortieMode() const;
    void OnAssaultButton(CGuiElement* element);
    void OnCloseButton(CGuiElement* element);
    bool Contains(const CGuiElement* element) const;
    CTooltip GetTooltip(const CGuiElement* element) const;
    // Who controls the siege as the player sees it: 1 he, 2 his clan, 3 an enemy, 4 anyone else.
    int32_t GetController() const;
    // The siege while it is still the province's current one, else null.
    CSiege* GetSiege() const;
    CFixedWindow* GetWindow() const;

private:
    // The tooltips of every element but the assault button, told apart by their type's name.
    CTooltip GetFigureTooltip(const CSiege& siege, const std::string& type) const;

    CGameIdler& m_screen;
    CFixedWindow* m_window = nullptr;
    std::weak_ptr<CCombat> m_siege;
    CProvince* m_province = nullptr;
    bool m_closeRequested = false;
    CMemberCallback<CSiegeView> m_assaultCallback;
    CMemberCallback<CSiegeView> m_closeCallback;
    int32_t m_eventSound = -1;
    CRandom m_random;
};
