// CMessageWindow: the pop-up panel of urgent messages.
#include "source/ingame/messagewindow.h"

#include <algorithm>

#include "brennagardlib/core/stringutils.h"
#include "brennagardlib/session/messagehandler.h"
#include "brennagardlib/session/messagevalue.h"

// The panel starts closed and fully out: with the defaults its x is 0 + 300 = 300.
CMessageWindow::CMessageWindow(float shownX, float slideWidth)
    : m_shownX(shownX), m_slideWidth(slideWidth), m_currentX(shownX + slideWidth) {}

// Defined here, where CMessageValue is complete; the header only declares it, and unique_ptr needs
// the full type to delete it.
CMessageWindow::~CMessageWindow() = default;

void CMessageWindow::AddMessage(std::unique_ptr<CMessageValue> message) {
    if (!message) return;
    message->SetDisplayText(message->GetLogText());
    const int32_t priority = message->GetType()->GetShownPriority();
    // Without a family test nobody counts as family, so a message of priority 1 goes to the low
    // stack.
    const bool family = m_familyTest && m_familyTest(*message);
    if (family && priority <= 2) {
        m_high.push_front(std::move(message));
        m_highBlink = HIGH_BLINK_SECONDS;
        m_closed = false;
        m_tab = TAB_HIGH;
    } else if ((family && priority == 3) || priority <= 2) {
        m_low.push_front(std::move(message));
        m_lowBlink = LOW_BLINK_SECONDS;
    }
}

const CMessageValue* CMessageWindow::GetShownMessage() const {
    const auto& stack = Stack(m_tab);
    return stack.empty() ? nullptr : stack.front().get();
}

std::string CMessageWindow::GetCounterText(ETab tab) const { return FormatAbbreviatedInt(GetCount(tab), 2); }

void CMessageWindow::Update(float dt, float moveSeconds) {
    // A width of 300 and 0.5 seconds give a speed of 600, or 12 in a frame of 0.02 seconds. A time
    // of zero or less gives a huge speed instead of a division by zero, and the clamps below stop
    // the panel at its end position.
    const float speed = moveSeconds > 0.0f ? m_slideWidth / moveSeconds : m_slideWidth / 0.0001f;
    if (!m_closed) {
        m_panelShown = true;
        if (m_currentX > m_shownX) m_currentX = std::max(m_shownX, m_currentX - speed * dt);
    } else if (m_currentX < m_shownX + m_slideWidth) {
        m_currentX = std::min(m_shownX + m_slideWidth, m_currentX + speed * dt);
    } else {
        m_panelShown = false;
    }
    // The phase runs from -0.7 to 0.7 and the icons are lit only while it is positive. The blink
    // times run down only in that half, so 4 seconds of blinking last about 8.
    m_blinkPhase += dt;
    if (m_blinkPhase > BLINK_HALF_CYCLE) m_blinkPhase = -BLINK_HALF_CYCLE;
    if (m_blinkPhase > 0.0f) {
        m_highFlash = m_highBlink > 0.0f;
        m_lowFlash = m_lowBlink > 0.0f;
        if (m_highFlash) m_highBlink -= dt;
        if (m_lowFlash) m_lowBlink -= dt;
    } else {
        m_highFlash = false;
        m_lowFlash = false;
    }
}

void CMessageWindow::Next() {
    auto& stack = Stack(m_tab);
    if (stack.empty()) return;
    stack.pop_front();
    if (stack.empty()) m_closed = true;
}

int32_t CMessageWindow::GetGotoProvince() const {
    const CMessageValue* shown = GetShownMessage();
    return shown && shown->GetProvinceId() > 0 ? shown->GetProvinceId() : 0;
}

void CMessageWindow::DiscardAll() {
    if (!m_closed) ClearTab(m_tab);
}

// An open panel always has a message to show: an empty stack can't be opened, and Next and
// ClearTab close the panel when its stack runs empty.
void CMessageWindow::ClickTab(ETab tab) {
    if (Stack(tab).empty()) return;
    if (m_closed || m_tab != tab) {
        m_closed = false;
        m_tab = tab;
    } else {
        m_closed = true;
    }
}

void CMessageWindow::ClearTab(ETab tab) {
    Stack(tab).clear();
    if (!m_closed && m_tab == tab) m_closed = true;
}
