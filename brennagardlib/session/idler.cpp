// CIdler: the interface state's base and its tooltip display.
#include "brennagardlib/session/idler.h"

#include <cmath>
#include <utility>

#include "brennagardlib/core/stringutils.h"
#include "brennagardlib/session/tooltipbox.h"

namespace {

// Shared by the states: the pointer of the previous frame and the second its rest began.
float g_previousX = -1.0f;
float g_previousY = -1.0f;
// Kept exact: a start truncated to whole seconds would show the text anywhere between 0 and 1 second
// after the pointer came to rest (at once for a rest that began late in a second).
double g_restStart = 0.0;

}  // namespace

CTooltipBox::~CTooltipBox() = default;

CIdler::CIdler() = default;

CIdler::~CIdler() = default;

void CIdler::SetInputDevices(CMouseDevice* mouse, CKeyboardDevice* keyboard) {
    m_mouse = mouse;
    m_keyboard = keyboard;
}

CTooltip CIdler::BuildTooltip(float /*x*/, float /*y*/, CGuiElement* /*element*/) { return CTooltip(); }

std::string CIdler::ExpandTooltipText(const CTooltip& /*tooltip*/, const std::string& text) const {
    return text;
}

void CIdler::SetTooltipBox(std::unique_ptr<CTooltipBox> box) {
    m_tooltipBox = std::move(box);
    m_shownTooltip.clear();
    m_tooltipElement = nullptr;
}

void CIdler::ResetTooltipRest() {
    g_previousX = -1.0f;
    g_previousY = -1.0f;
    g_restStart = 0.0;
}

void CIdler::UpdateTooltip() {
    if (!m_tooltipBox) return;
    int32_t pointerX = 0, pointerY = 0;
    m_tooltipBox->GetPointer(pointerX, pointerY);
    const float x = static_cast<float>(pointerX);
    const float y = static_cast<float>(pointerY);
    CGuiElement* const element = m_tooltipBox->GetElementUnderPointer();
    const CTooltip tooltip = BuildTooltip(x, y, element);
    std::string shown = ExpandTooltipText(tooltip, tooltip.GetTitle());

    // Moving within one element keeps the rest; over the map every move restarts it; coming onto
    // another element restarts it too. The GUI names the element under the pointer a frame after the
    // pointer moved, so a jump from one element onto another shows the move and the new element in two
    // frames: asking for both in one frame would never restart the rest there, and the text of the new
    // element would show at once.
    const double now = GetFrameClock();
    const bool moved = x != g_previousX || y != g_previousY;
    if (element != m_tooltipElement || (!element && moved)) g_restStart = now;
    m_tooltipElement = element;
    if (now - g_restStart > 1.0 && !tooltip.GetText().empty()) {
        shown += TOOLTIP_SEPARATOR;
        shown += ExpandTooltipText(tooltip, tooltip.GetText());
    }
    g_previousX = x;
    g_previousY = y;

    // Trimmed before the comparison: a text with a trailing blank compared untrimmed would differ from
    // the trimmed one shown in every frame and be laid out again each time. An unchanged tooltip costs
    // the trim, this comparison and the placement.
    shown = TrimWhitespace(shown);
    if (shown != m_shownTooltip) {
        m_shownTooltip = std::move(shown);
        if (m_shownTooltip.empty()) {
            m_tooltipBox->Hide();
        } else {
            m_tooltipBox->ShowText(m_shownTooltip);
        }
    }
    if (m_shownTooltip.empty()) return;

    int32_t width = 0, height = 0, screenWidth = 0, screenHeight = 0;
    m_tooltipBox->GetSize(width, height);
    m_tooltipBox->GetScreenSize(screenWidth, screenHeight);
    const uint32_t anchor = static_cast<uint32_t>(tooltip.GetNumber());
    int32_t boxX = static_cast<int16_t>(anchor & 0xFFFFu);
    int32_t boxY = static_cast<int16_t>(anchor >> 16);
    if (!tooltip.GetFirstFlag()) boxY -= height;
    if (!tooltip.GetSecondFlag()) boxX -= width;
    if (boxX + width > screenWidth) boxX = screenWidth - width;
    if (boxY + height > screenHeight) boxY = screenHeight - height;
    m_tooltipX = boxX;
    m_tooltipY = boxY;
    m_tooltipBox->MoveTo(boxX, boxY);
}
