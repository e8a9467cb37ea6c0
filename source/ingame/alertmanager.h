// CAlertManager: the row of alert icons near the top of the in-game screen that point the player at
// standing problems of his realm (no heir, a deficit, angry vassals, ...). Every few seconds the
// conditions are tested against the player's character; icons slide into place and close up when one
// goes; a right click offers to dismiss an alert until its condition ends or for good.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "brennagardlib/core/tooltip.h"
#include "brennagardlib/gui/membercallback.h"

class CCharacter;
class CFixedWindow;
class CGameIdler;
class CGui;
class CGuiElement;

// One axis of a sliding HUD icon moved toward its place for a frame of delta seconds: never past it,
// 192 pixels a second while farther than 16, 92 closer; nothing within half a pixel.
void SlideAxis(float& current, float target, float delta);

class CAlertManager {
public:
    static constexpr int32_t ALERT_COUNT = 15;
    static constexpr int32_t ROW_HEIGHT = 56;
    static constexpr float START_Y = -64.0f;
    // The alert ids (the index is the slot).
    enum EAlert : int32_t {
        COURT_NOT_FILLED = 0,
        DEFICIT = 1,
        NINJA_ATTACK = 2,
        NO_HEIR = 3,
        LOW_HONOR = 4,
        ENEMY_WINNING = 5,
        KNOWN_PLOT = 6,
        REVOLT_RISK = 7,
        VASSAL_ANGRY = 8,
        EXPOSED_PLOT = 9,
        NINJA_FOR_HIRE = 10,
        RETINUE_CAP = 11,
        RONIN = 12,
        NO_HEIR_CLAN = 13,
        ADULT_CHILD_NO_SPOUSE = 14
    };
    // One alert's slot.
    struct SSlot {
        float y = 0.0f;
        float x = 0.0f;
        int32_t place = 0;
        bool dismissed = false;
        bool dismissedForGood = false;
        CFixedWindow* icon = nullptr;
        float buttonOpacity = 0.0f;
        bool buttonsWanted = false;
        CTooltip tooltip;
        // Rebuilds the tooltip's text just before it is shown (alerts 0, 7 and 8).
        std::function<void(CAlertManager&, int32_t)> builder;
        std::string name;
    };

    // The places of a row on a screen of the width: n = (W - 1024) / 64 + 4, then n - 4 above 7, n - 3
    // at 6 or 7, else n - 2; never below 1.
    static int32_t IconsPerRow(int32_t screenWidth);
    // The alert's name ("alert_noheir", ...); empty out of range.
    static const char* AlertName(int32_t id);

    // Reads "alerticon_startposition" and "alerticon_offset" of the GUI and fills the slots.
    CAlertManager(CGameIdler& screen, CGui* gui, int32_t screenWidth);
    ~CAlertManager();
    CAlertManager(const CAlertManager&) = delete;
    CAlertManager& operator=(const CAlertManager&) = delete;

    // The frame: the icons slide, the buttons fade, and every 3 seconds the conditions are tested.
    void Update();
    // The icon of the alert, unless it is shown or dismissed; the next test half a second ahead. True
    // when the icon was made.
    bool RaiseAlert(int32_t id);
    // The icon goes; the later ones close up.
    void RemoveAlert(int32_t id);
    // Every icon goes.
    void Clear();
    // The tooltip of an alert icon's element (its right-click line appended); empty for any other.
    CTooltip GetTooltip(const CGuiElement* element);
    // Whether the alert's condition holds for the player today (alert 5 never).
    bool TestCondition(int32_t id, const CCharacter& player) const;

    // ---- Clicks, bound to every icon ----
    void OnAlertLeftClick(CGuiElement* element);
    void OnAlertRightClick(CGuiElement* element);
    void OnDismiss(CGuiElement* element);
    void OnDismissAlways(CGuiElement* element);

    const SSlot& GetSlot(int32_t id) const { return m_slots[static_cast<size_t>(id)]; }
    int32_t GetShownCount() const { return m_shown; }
    int32_t GetIconsPerRow() const { return m_perRow; }
    // Where a place lies, relative to the icons' parent.
    int32_t PlaceX(int32_t place) const;
    int32_t PlaceY(int32_t place) const;
    double GetNextCheck() const { return m_nextCheck; }
    // The slot whose icon holds the element as its own alert or background icon or its buttons; -1.
    int32_t FindSlot(const CGuiElement* element) const;

private:
    void AddAlertType(int32_t id, std::function<void(CAlertManager&, int32_t)> builder);
    void CreateAlertIcon(int32_t id);
    void RefreshDelayedText(int32_t id);
    void SetDelayedTextWithList(int32_t id, const std::string& list);
    void Slide(SSlot& slot, float delta);
    void TestConditions();
    void OnIconClick(CGuiElement* element) { OnAlertLeftClick(element); }

    CGameIdler& m_screen;
    CGui* m_gui;
    int32_t m_startX = 0;
    int32_t m_startY = 0;
    int32_t m_shown = 0;
    int32_t m_stepX = 64;
    int32_t m_perRow = 1;
    std::array<SSlot, ALERT_COUNT> m_slots;
    CMemberCallback<CAlertManager> m_iconCallback;
    CMemberCallback<CAlertManager> m_dismissCallback;
    CMemberCallback<CAlertManager> m_dismissAlwaysCallback;
    double m_nextCheck = 0.0;
};
