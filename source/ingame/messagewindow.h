// CMessageWindow: the pop-up panel that shows the urgent messages of the player and his family.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>

class CMessageValue;

// Two stacks of messages, high and low, the newest at the front; the panel shows the front message of
// the current tab. A message about the player or his close kin of priority 1 or 2 goes to the high
// stack and opens the panel on it; one of theirs of priority 3, or anybody's of priority 1 or 2, goes
// to the low stack; the rest are dropped. Priorities below 1 count as 1 for everybody. The panel slides
// in and out over its width in `windowmovetime` seconds; a stack's flash icon blinks for some seconds
// after an arrival.
class CMessageWindow {
public:
    enum ETab : int32_t { TAB_HIGH = 0, TAB_LOW = 1 };
    // Whether a subject of the message is the player or one of his close kin.
    using FamilyTest = std::function<bool(const CMessageValue& message)>;

    static constexpr float HIGH_BLINK_SECONDS = 4.0f;
    static constexpr float LOW_BLINK_SECONDS = 3.0f;
    static constexpr float BLINK_HALF_CYCLE = 0.7f;

    // shownX: the open position; slideWidth: the panel's width (the closed position lies that far
    // to the right).
    CMessageWindow(float shownX = 0.0f, float slideWidth = 300.0f);
    ~CMessageWindow();

    void SetFamilyTest(FamilyTest test) { m_familyTest = std::move(test); }
    // Takes the message over: files it or drops it.
    void AddMessage(std::unique_ptr<CMessageValue> message);

    // The slide and the blink for a frame of dt seconds; moveSeconds: the settings' windowmovetime.
    void Update(float dt, float moveSeconds);

    // ---- The player's clicks ----
    // Drops the shown message; closes the panel when its stack is empty.
    void Next();
    // The province of the shown message (0 when none).
    int32_t GetGotoProvince() const;
    // Drops every message of the current tab (the panel open only).
    void DiscardAll();
    // A click on a tab: opens the panel on it, or closes it when it shows it already; nothing for an
    // empty stack.
    void ClickTab(ETab tab);
    // A right click on a tab: its stack is emptied; an open panel showing it closes.
    void ClearTab(ETab tab);

    // ---- What the panel shows ----
    bool IsOpen() const { return !m_closed; }
    ETab GetCurrentTab() const { return m_tab; }
    // The front message of the current tab (null when its stack is empty).
    const CMessageValue* GetShownMessage() const;
    int32_t GetCount(ETab tab) const { return static_cast<int32_t>(Stack(tab).size()); }
    // The tab's counter text: the count, abbreviated above 999 ("1.23K").
    std::string GetCounterText(ETab tab) const;
    float GetCurrentX() const { return m_currentX; }
    bool IsFlashShown(ETab tab) const { return tab == TAB_HIGH ? m_highFlash : m_lowFlash; }
    float GetBlinkTime(ETab tab) const { return tab == TAB_HIGH ? m_highBlink : m_lowBlink; }
    // The panel's elements are shown (false once it slid fully out).
    bool IsPanelShown() const { return m_panelShown; }

private:
    std::deque<std::unique_ptr<CMessageValue>>& Stack(ETab tab) { return tab == TAB_HIGH ? m_high : m_low; }
    const std::deque<std::unique_ptr<CMessageValue>>& Stack(ETab tab) const {
        return tab == TAB_HIGH ? m_high : m_low;
    }

    std::deque<std::unique_ptr<CMessageValue>> m_high;
    std::deque<std::unique_ptr<CMessageValue>> m_low;
    FamilyTest m_familyTest;
    ETab m_tab = TAB_HIGH;
    bool m_closed = true;
    bool m_panelShown = false;
    float m_shownX;
    float m_slideWidth;
    float m_currentX;
    float m_blinkPhase = 0.0f;
    float m_highBlink = 0.0f;
    float m_lowBlink = 0.0f;
    bool m_highFlash = false;
    bool m_lowFlash = false;
};
