// The offers waiting for the player's answer: a row of small icons right of the alert icons, one per
// offer (its kind and the sender's emblem), and the dialog an icon opens. A left click opens the dialog,
// a right click declines at once; an offer left alone blinks after 24 days and is declined after 31.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/core/tooltip.h"
#include "brennagardlib/gui/membercallback.h"
#include "source/ingame/dialog.h"

class CCharacter;
class CCharacterInteraction;
class CDiploMessageIcons;
class CFixedWindow;
class CGameIdler;
class CGui;
class CGuiElement;

// Makes CCharacterInteraction::CreateDialog answer with a CDiploOfferDialog on "DefaultInteractionWindow".
void InstallOfferDialogMaker();

// The frame of an offer icon for the interaction's keyword (3 for any kind without a picture of its own).
int32_t GetOfferIconFrame(const CCharacterInteraction& interaction);

// The dialog of one offer on the dialog type "DefaultInteractionWindow": the two characters' portraits
// and shields, the offer's title and text; agreeing or declining sends the answer. The offer lives in
// the player's queue of incoming offers and is not owned.
class CDiploOfferDialog : public CDialog {
public:
    static const char* const WINDOW_TYPE;
    static const char* const SCOPE;

    CDiploOfferDialog(CGameIdler& screen, CCharacterInteraction& offer, const std::string& windowType);

    void OnAgree() override;
    void OnDecline() override;
    // While the offer is still queued at the local player, shown, and possible.
    bool IsValid() override;
    CTooltip GetTooltip(CGuiElement* element) override;

    // Null once the dialog has answered.
    CCharacterInteraction* GetOffer() const { return m_offer; }
    // The two characters the dialog shows: a marriage's partners, else the sender and the recipient.
    const CCharacter* GetLeftCharacter() const { return m_left; }
    const CCharacter* GetRightCharacter() const { return m_right; }

private:
    void Answer(int32_t answer);

    CCharacterInteraction* m_offer;
    const CCharacter* m_left = nullptr;
    const CCharacter* m_right = nullptr;
};

// One icon of the row; owns its offer's dialog until the player opens it.
class CDiploIcon {
public:
    static constexpr int32_t BLINK_HOURS = 576;
    static constexpr int32_t EXPIRY_HOURS = 744;

    CDiploIcon(std::unique_ptr<CDiploOfferDialog> dialog, CDiploMessageIcons& row, CDate arrival);
    ~CDiploIcon();
    CDiploIcon(const CDiploIcon&) = delete;
    CDiploIcon& operator=(const CDiploIcon&) = delete;

    // The icon's test of the frame (e: seconds since the row was made): false when it is to go (done,
    // the offer no longer valid, or declined on its expiry), blinking between the blink and expiry dates.
    bool Update(double elapsed);
    // The shield's clicks: open the dialog (it goes to the screen's popups), or decline at once.
    void OnClick(CGuiElement* element = nullptr);
    void OnRightClick(CGuiElement* element = nullptr);

    CFixedWindow* GetWindow() const { return m_window; }
    CDiploOfferDialog* GetDialog() const { return m_dialog.get(); }
    bool IsDone() const { return m_done; }
    bool IsShown() const { return m_shown; }
    void MarkShown() { m_shown = true; }
    CDate GetArrival() const { return m_arrival; }
    CDate GetBlinkDate() const { return m_blink; }
    CDate GetExpiryDate() const { return m_expiry; }
    // The shield's opacity as the last frame set it.
    float GetShieldOpacity() const { return m_opacity; }

    float x = 0.0f;
    float y = 0.0f;

private:
    void SetShieldOpacity(float opacity);

    CFixedWindow* m_window = nullptr;
    std::unique_ptr<CDiploOfferDialog> m_dialog;
    CDiploMessageIcons& m_row;
    CDate m_arrival;
    CDate m_blink;
    CDate m_expiry;
    CMemberCallback<CDiploIcon> m_callback;
    bool m_done = false;
    bool m_shown = false;
    float m_opacity = 1.0f;
};

// The row of offer icons, in arrival order; owns the icons.
class CDiploMessageIcons {
public:
    static constexpr int32_t ROW_HEIGHT = 56;
    static constexpr float START_Y = -64.0f;
    static const char* const SCOPE;

    // The columns on a screen of the width: n = (W - 1024) / 64 + 4; 4 above 7, 3 at 6 or 7, else 2.
    static int32_t ColumnsFor(int32_t screenWidth);

    // window: "diplomessageicons_window" (kept, not owned; may be null); the layout from the GUI's
    // "alerticon_startposition" and "alerticon_offset" and the screen width.
    CDiploMessageIcons(CGameIdler& screen, CFixedWindow* window, int32_t screenWidth, double startTime);
    ~CDiploMessageIcons();
    CDiploMessageIcons(const CDiploMessageIcons&) = delete;
    CDiploMessageIcons& operator=(const CDiploMessageIcons&) = delete;

    // A new offer's icon at the end of the row (it slides in from above); "diplomaticoffer" is played.
    void AddOffer(std::unique_ptr<CDiploOfferDialog> dialog, CDate arrival);
    // The frame: icons that answer false go, the others slide toward their places.
    void Update(double time);
    // The tooltip of an icon's element: the offer's title and text.
    CTooltip GetTooltip(const CGuiElement* element) const;
    void Clear();

    int32_t GetCount() const { return static_cast<int32_t>(m_icons.size()); }
    CDiploIcon* GetIcon(int32_t index) const { return m_icons[static_cast<size_t>(index)].get(); }
    int32_t GetColumns() const { return m_columns; }
    int32_t GetFirstX() const { return m_firstX; }
    int32_t GetStepX() const { return m_stepX; }
    int32_t PlaceX(int32_t index) const { return m_firstX + (index % m_columns) * m_stepX; }
    int32_t PlaceY(int32_t index) const { return m_startY + (index / m_columns) * ROW_HEIGHT; }
    CGameIdler& GetScreen() const { return m_screen; }

private:
    void Layout();

    CGameIdler& m_screen;
    CFixedWindow* m_window;
    int32_t m_firstX = 0;
    int32_t m_startY = 0;
    int32_t m_stepX = 64;
    int32_t m_columns = 2;
    std::vector<std::unique_ptr<CDiploIcon>> m_icons;
    double m_startTime;
};
