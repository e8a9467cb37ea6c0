// CScrollbar: the bar's parts and their layout, the value and its snapping, the slider's drag, the
// arrows' steps and repeat, the limit icons; the GUI's operation that makes one from a named type.
#include "brennagardlib/gui/scrollbar.h"
#include "brennagardlib/core/list.h"

#include <algorithm>
#include <cmath>

#include "brennagardlib/core/clock.h"
#include "brennagardlib/core/keyboarddevice.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/mousedevice.h"
#include "brennagardlib/core/system.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/sceneobject2d.h"
#include "brennagardlib/gui/buttonvisual.h"
#include "brennagardlib/gui/dragbutton.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/gui/icon.h"
#include "brennagardlib/gui/scrollbartype.h"
#include "brennagardlib/gui/scrollvaluelistener.h"
#include "brennagardlib/gui/spritebutton.h"
#include "brennagardlib/gui/windowbutton.h"

namespace {

// Keeps a value on a stepped grid and turns it into a pixel place for a slider between two arrows.
// The parts report input through member callbacks: a drag or track click goes to
// MoveSliderToCursor, an arrow to Step or Repeat, and these change the value through
// SetValueByDelta, which limits, snaps and notifies. The value's arithmetic runs in whole
// thousandths. Layout has to place the arrows before an offset is computed, since the free length
// is read from their positions, and dragging needs the mouse that Update hands over.
const char* const SOURCE = "scrollbar";

// The size a part's visual is drawn and hit with: its own size, else its default (hit) size.
void VisualSize(const CSceneObject2D* visual, int32_t& width, int32_t& height) {
    width = 0;
    height = 0;
    if (!visual) return;
    SPixelSize size;
    visual->GetSize(size);
    if (size.width == 0 && size.height == 0) {
        width = visual->GetDefaultWidth();
        height = visual->GetDefaultHeight();
        return;
    }
    width = size.width;
    height = size.height;
}

// Repeat depends on the onPress handler being called again and again during a hold, as its first
// call just starts the clock. The click handler makes the single step on release.
CMemberCallback<CScrollbar>::Handlers ArrowHandlers(void (CScrollbar::*held)(), void (CScrollbar::*click)(),
                                                    void (CScrollbar::*end)()) {
    CMemberCallback<CScrollbar>::Handlers handlers;
    handlers.onPress = held;
    handlers.onRelease = click;
    handlers.onReleaseEnd = end;
    return handlers;
}

CMemberCallback<CScrollbar>::Handlers MoveHandlers(void (CScrollbar::*moved)(), void (CScrollbar::*lock)(),
                                                   void (CScrollbar::*rightClick)(CGuiElement*)) {
    CMemberCallback<CScrollbar>::Handlers handlers;
    handlers.onRelease = moved;
    handlers.onBeforeDoubleClick = lock;
    handlers.onRightClick = rightClick;
    return handlers;
}

}  // namespace

int32_t CScrollbar::ToThousandths(float value) {
    const float scaled = (value + 0.0005f) * 1000.0f;
    // Beyond 32 bits the value saturates, so that no conversion is undefined.
    if (!(scaled > -2147483648.0f)) return INT32_MIN;
    if (scaled >= 2147483647.0f) return INT32_MAX;
    return static_cast<int32_t>(std::floor(scaled));
}

// The type is read in the initializers and must not be null; graphics may be, and the node then
// stands outside any scene. Parts are made under the node, then laid out, then given their
// callbacks.
CScrollbar::CScrollbar(CScrollbarType* type, CGraphics* graphics, CGui* gui, CSceneObject* parent)
    : CGuiElement(type, gui),
      m_graphics(graphics),
      m_barType(type),
      m_x(type->GetX()),
      m_y(type->GetY()),
      m_trackCallback(this, MoveHandlers(&CScrollbar::OnSliderMoved, nullptr, nullptr)),
      m_sliderCallback(this, MoveHandlers(&CScrollbar::OnSliderMoved, &CScrollbar::OnSliderLockToggle,
                                          &CScrollbar::OnSliderRightClick)),
      m_rightCallback(
          this, ArrowHandlers(&CScrollbar::OnRightHeld, &CScrollbar::OnRightClick, &CScrollbar::OnArrowEnd)),
      m_leftCallback(
          this, ArrowHandlers(&CScrollbar::OnLeftHeld, &CScrollbar::OnLeftClick, &CScrollbar::OnArrowEnd)),
      m_value(type->GetStartValue()),
      m_range(CFixedPoint::FromRaw(ToThousandths(type->GetMinValue())),
              CFixedPoint::FromRaw(ToThousandths(type->GetMaxValue())),
              CFixedPoint::FromRaw(ToThousandths(type->GetStepSize()))),
      m_horizontal(type->GetHorizontal() != 0),
      m_width(type->GetWidth()),
      m_height(type->GetHeight()),
      m_lockable(type->IsLockable()),
      m_drag(type->IsDrag()),
      m_limitMin(type->GetRangeLimitMin().GetRaw()),
      m_limitMax(type->GetRangeLimitMax().GetRaw()),
      m_useLimit(type->GetUseRangeLimit()) {
    int32_t screenWidth = 0, screenHeight = 0;
    if (graphics) graphics->GetResolution(screenWidth, screenHeight);
    m_node = new CSceneObject2D(PackGuiPoint(screenWidth, screenHeight));
    if (m_graphics) {
        m_graphics->AddSpriteObject(m_node);
        m_graphics->AttachObject(m_node, parent);
    }
    m_node->SetPosition(CPoint(m_x, m_y));
    // The node itself draws nothing: only its children (the parts) draw.
    m_node->Hide();
    m_node->SetStateFlag(true);

    m_rightButton = type->CreateArrowButton(type->GetRightButton(), m_node);
    m_leftButton = type->CreateArrowButton(type->GetLeftButton(), m_node);
    m_slider = type->CreateSliderWidget(type->GetSlider(), m_node);
    m_track = type->CreateTrackButton(type->GetTrack(), m_node);
    // The track lies under the slider.
    if (m_track && m_track->GetVisual()) m_track->GetVisual()->AttachFirst(m_node);
    if (m_slider) m_slider->SetOwner(false, this);
    Layout();
    if (m_rightButton) m_rightButton->AddCallback(&m_rightCallback);
    if (m_leftButton) m_leftButton->AddCallback(&m_leftCallback);
    // Without drag neither slider nor track gets a callback, which also leaves the lock toggle
    // without a trigger.
    if (m_drag) {
        if (m_slider) m_slider->AddCallback(&m_sliderCallback);
        if (m_track) m_track->AddCallback(&m_trackCallback);
    }
    m_repeatClock.reset(CSystem::GetInstance()->CreateClock());
    ForEachPart([](CGuiElement* part) { part->Hide(); });
    if (!type->GetLimitMinIcon().empty())
        m_lowerIcon = type->CreateLimitIcon(type->GetLimitMinIcon(), m_node);
    if (!type->GetLimitMaxIcon().empty())
        m_upperIcon = type->CreateLimitIcon(type->GetLimitMaxIcon(), m_node);
    if (m_lowerIcon) m_lowerIcon->Hide();
    if (m_upperIcon) m_upperIcon->Hide();
    UpdateLimitIcons();
}

CScrollbar::~CScrollbar() {
    if (!m_node) return;
    if (m_graphics) {
        m_graphics->DestroySpriteObject(m_node, false);
    } else {
        delete m_node;
    }
}

// Visits the arrows, the slider and the track, passing over absent ones. The limit icons are not
// visited, so operations that concern them name them separately.
template <class Function>
void CScrollbar::ForEachPart(Function function) const {
    if (m_rightButton) function(m_rightButton);
    if (m_leftButton) function(m_leftButton);
    if (m_slider) function(m_slider);
    if (m_track) function(m_track);
}

// ---- Element operations ----

void CScrollbar::Close() {
    m_markedForDeletion = true;
    ForEachPart([](CGuiElement* part) { part->Close(); });
    if (m_lowerIcon) m_lowerIcon->Close();
    if (m_upperIcon) m_upperIcon->Close();
    m_lowerIcon = nullptr;
    m_upperIcon = nullptr;
    // The parts go with the next frame; the bar no longer reaches them.
    m_rightButton = nullptr;
    m_leftButton = nullptr;
    // A null slider counts as disabled, so Step, Repeat and MoveSliderToCursor return early from
    // here on.
    m_slider = nullptr;
    m_track = nullptr;
}

void CScrollbar::Show() {
    if (m_hiddenForever) return;
    // Set before UpdateLimitIcons, which shows an icon only while the bar counts as shown.
    m_shown = true;
    ForEachPart([](CGuiElement* part) { part->Show(); });
    UpdateLimitIcons();
    PlaceSliderForValue();
}

void CScrollbar::Hide() {
    m_shown = false;
    ForEachPart([](CGuiElement* part) { part->Hide(); });
    if (m_lowerIcon) m_lowerIcon->Hide();
    if (m_upperIcon) m_upperIcon->Hide();
}

uint32_t CScrollbar::GetPosition() const { return PackGuiPoint(m_x, m_y); }

void CScrollbar::AttachTo(CSceneObject* node) {
    if (m_graphics) m_graphics->AttachObject(m_node, node);
}

void CScrollbar::Reattach() {
    ForEachPart([](CGuiElement* part) { part->Reattach(); });
    if (m_lowerIcon) m_lowerIcon->Reattach();
    if (m_upperIcon) m_upperIcon->Reattach();
    if (m_gui) m_gui->OnElementReattached(this);
}

void CScrollbar::Restack() {
    ForEachPart([](CGuiElement* part) { part->Restack(); });
    if (m_lowerIcon) m_lowerIcon->Restack();
    if (m_upperIcon) m_upperIcon->Restack();
}

void CScrollbar::SetViewName(const std::string& viewName) {
    CGuiElement::SetViewName(viewName);
    ForEachPart([&viewName](CGuiElement* part) { part->SetViewName(viewName); });
    if (m_lowerIcon) m_lowerIcon->SetViewName(viewName);
    if (m_upperIcon) m_upperIcon->SetViewName(viewName);
}

void CScrollbar::SetClickable(bool clickable) {
    ForEachPart([clickable](CGuiElement* part) { part->SetClickable(clickable); });
}

// ---- Placement ----

void CScrollbar::SetPosition(uint32_t position) {
    m_x = GuiPointX(position);
    m_y = GuiPointY(position);
    m_node->SetPosition(CPoint(m_x, m_y));
}

uint32_t CScrollbar::GetSize() const { return PackGuiPoint(m_width, m_height); }

void CScrollbar::SetSize(uint32_t size) {
    int32_t width = GuiPointX(size);
    int32_t height = GuiPointY(size);
    // A request that changes nothing returns before the layout. For a bar of 200 by 16, a size of
    // (-1, 20) gives 200 by 20, and (-5, 16) gives 40 by 16.
    const bool widthChanges = width != -1 && width != m_width;
    const bool heightChanges = height != -1 && height != m_height;
    if (!widthChanges && !heightChanges) return;
    if (width == -1) width = m_width;
    if (height == -1) height = m_height;
    m_width = width < 0 ? 40 : width;
    m_height = height < 0 ? 40 : height;
    Layout();
}

void CScrollbar::Update(CMouseDevice* input) {
    m_mouse = input;
    int32_t wr = 0, hr = 0;
    VisualSize(m_rightButton ? m_rightButton->GetVisual() : nullptr, wr, hr);
    // Layout stores the arrow size it used, so an unchanged arrow causes no second layout. The
    // icons follow a new layout because their places derive from the track size.
    if (PackGuiPoint(wr, hr) == m_laidOutArrow) return;
    Layout();
    UpdateLimitIcons();
}

// The right arrow's size stands for both arrows. A horizontal bar of 200 by 16 with arrows of 16
// by 16 gets its left arrow at 0, its right at 184 and a track 168 long from 16. In a vertical bar
// the right button is the top one, at the minimum end.
void CScrollbar::Layout() {
    int32_t wr = 0, hr = 0;
    VisualSize(m_rightButton ? m_rightButton->GetVisual() : nullptr, wr, hr);
    m_laidOutArrow = PackGuiPoint(wr, hr);
    uint32_t left = 0, right = 0, track = 0, trackSize = 0;
    if (m_horizontal) {
        left = PackGuiPoint(0, 0);
        right = PackGuiPoint(m_width - wr, 0);
        track = PackGuiPoint(wr, 0);
        trackSize = PackGuiPoint(m_width - 2 * wr, m_height);
    } else {
        right = PackGuiPoint(0, 0);
        left = PackGuiPoint(0, m_height - hr);
        // Centres the track across the arrow: an arrow 20 wide and a bar 12 wide give 10 - 6 = 4.
        track = PackGuiPoint(wr / 2 - m_width / 2, hr);
        trackSize = PackGuiPoint(m_width, m_height - 2 * hr);
    }
    if (m_leftButton) m_leftButton->SetPosition(left);
    if (m_rightButton) m_rightButton->SetPosition(right);
    m_trackSize = trackSize;
    if (m_track) {
        m_track->SetPosition(track);
        // A groove drawn at any size takes the length the layout gives it.
        SetButtonVisualArea(m_track->GetVisual(), trackSize);
    }
    m_cross = 0.0f;
    m_offset = OffsetForValue();
    PlaceSlider();
}

// The gap between the arrows less the slider: arrows 16 wide at 0 and 184 with a slider of 20
// leave 184 - 16 - 20 = 148. The result is negative when the slider is longer than the gap, and 0
// when one of the three parts is missing.
int32_t CScrollbar::GetFreeLength() const {
    if (!m_leftButton || !m_rightButton || !m_slider) return 0;
    int32_t lw = 0, lh = 0, rw = 0, rh = 0, sw = 0, sh = 0;
    VisualSize(m_leftButton->GetVisual(), lw, lh);
    VisualSize(m_rightButton->GetVisual(), rw, rh);
    VisualSize(m_slider->GetSprite(), sw, sh);
    const uint32_t left = m_leftButton->GetPosition();
    const uint32_t right = m_rightButton->GetPosition();
    if (m_horizontal) return GuiPointX(right) - (GuiPointX(left) + lw) - sw;
    return GuiPointY(left) - (GuiPointY(right) + rh) - sh;
}

float CScrollbar::OffsetForValue() const {
    const float min = static_cast<float>(m_range.GetMin().GetRaw()) / 1000.0f;
    const float max = static_cast<float>(m_range.GetMax().GetRaw()) / 1000.0f;
    // A range whose ends meet has one place for the slider: its start.
    if (max == min) return 0.0f;
    // With 148 free and a range of 0 to 100, a value of 25 lies at 148 * 25 / 100 = 37.
    return static_cast<float>(GetFreeLength()) * (m_value - min) / (max - min);
}

// Counts the offset from the far edge of the arrow at the minimum end: 16 + 37 puts the slider at
// 53. Callers refresh m_offset first, as it is not computed here.
void CScrollbar::PlaceSlider() {
    if (!m_slider || !m_leftButton || !m_rightButton) return;
    int32_t w = 0, h = 0;
    if (m_horizontal) {
        VisualSize(m_leftButton->GetVisual(), w, h);
        const float x = static_cast<float>(GuiPointX(m_leftButton->GetPosition()) + w) + m_offset;
        m_slider->SetPositionPacked(PackGuiPoint(static_cast<int32_t>(x), static_cast<int32_t>(m_cross)));
    } else {
        VisualSize(m_rightButton->GetVisual(), w, h);
        const float y = static_cast<float>(GuiPointY(m_rightButton->GetPosition()) + h) + m_offset;
        m_slider->SetPositionPacked(PackGuiPoint(static_cast<int32_t>(m_cross), static_cast<int32_t>(y)));
    }
}

void CScrollbar::PlaceSliderForValue() {
    // The parts lie relative to the bar's node: the cross coordinate of a horizontal bar is its top.
    if (m_horizontal) m_cross = 0.0f;
    m_offset = OffsetForValue();
    PlaceSlider();
}

// ---- The value ----

void CScrollbar::AddListener(CScrollValueListener* listener) {
    if (listener) m_listeners.push_back(listener);
}

void CScrollbar::RemoveListener(CScrollValueListener* listener) {
    // Emptied rather than erased: a listener may leave while the list is being told.
    std::replace(m_listeners.begin(), m_listeners.end(), listener,
                 static_cast<CScrollValueListener*>(nullptr));
}

void CScrollbar::Notify() {
    const int32_t value = ToThousandths(m_value);
    // Loops by index and reads the size anew, because a listener that adds another during the call
    // may move the vector's storage.
    for (size_t i = 0; i < m_listeners.size(); ++i) {
        if (m_listeners[i]) m_listeners[i]->OnValue(this, value);
    }
    for (size_t i = 0; i < m_listeners.size(); ++i) {
        if (m_listeners[i]) m_listeners[i]->OnValueDone();
    }
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), nullptr), m_listeners.end());
}

void CScrollbar::SetValue(float value, bool notify) { SetValueThousandths(ToThousandths(value), notify); }

// Expresses the new value as a delta so that it is limited and snapped like a step: from 2.5, a
// target of 4000 gives 1500. The difference of two 32-bit values may need more than 32 bits, hence
// the wider type.
void CScrollbar::SetValueThousandths(int32_t value, bool notify) {
    const int64_t delta = static_cast<int64_t>(value) - ToThousandths(m_value);
    SetValueByDelta(static_cast<int32_t>(std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, delta))),
                    notify);
    // Worked out after the listeners ran, so a change they made to the value is included.
    m_offset = OffsetForValue();
    PlaceSlider();
    UpdateLimitIcons();
}

// Limits first and snaps afterwards: 2.0 with a delta of 1500 and an upper limit of 3000 becomes
// 3500, then 3000, which Snap receives. A delta of 0 applies both rules to the stored value. The
// slider is not moved here; callers place it.
void CScrollbar::SetValueByDelta(int32_t delta, bool notify) {
    int64_t target = static_cast<int64_t>(ToThousandths(m_value)) + delta;
    if (m_useLimit) target = std::max<int64_t>(m_limitMin, std::min<int64_t>(m_limitMax, target));
    target = std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, target));
    m_value = static_cast<float>(m_range.Snap(static_cast<int32_t>(target))) / 1000.0f;
    if (notify) Notify();
}

float CScrollbar::GetMinValue() const { return static_cast<float>(m_range.GetMin().GetRaw()) / 1000.0f; }
float CScrollbar::GetMaxValue() const { return static_cast<float>(m_range.GetMax().GetRaw()) / 1000.0f; }
float CScrollbar::GetStep() const { return static_cast<float>(m_range.GetStep().GetRaw()) / 1000.0f; }

void CScrollbar::SetRange(const CScrollRange& range) {
    m_range = range;
    m_limitMin = range.GetMin().GetRaw();
    m_limitMax = range.GetMax().GetRaw();
    // Reads the new ends, so m_range must be stored first. The value is clamped but not snapped;
    // the next SetValueByDelta does that.
    m_value = std::max(GetMinValue(), std::min(GetMaxValue(), m_value));
    PlaceSliderForValue();
}

// Moves the icon but leaves the value alone, as do the two setters below; a limit takes hold at
// the next SetValueByDelta.
void CScrollbar::SetLimitMin(int32_t limit) {
    m_limitMin = limit;
    UpdateLimitIcons();
}

void CScrollbar::SetLimitMax(int32_t limit) {
    m_limitMax = limit;
    UpdateLimitIcons();
}

void CScrollbar::SetUseLimit(bool use) {
    m_useLimit = use;
    UpdateLimitIcons();
}

void CScrollbar::Lock() {
    // The flag keeps OnSliderLockToggle from enabling the slider again, so a double or right click
    // cannot undo this.
    m_locked = true;
    if (m_slider) m_slider->Disable();
}

// A missing slider counts as disabled, which stops arrows and dragging; SetValue does not ask and
// still works.
bool CScrollbar::IsSliderDisabled() const { return !m_slider || m_slider->IsDisabled(); }

// ---- Input through the parts ----

void CScrollbar::MoveSliderToCursor() {
    if (!m_mouse || IsSliderDisabled() || !m_leftButton || !m_rightButton) return;
    CWindowButton* first = m_horizontal ? m_leftButton : m_rightButton;
    int32_t w = 0, h = 0;
    VisualSize(first->GetVisual(), w, h);
    // The visual position is used because Layout sets the arrows' positions relative to the bar's
    // node, and the cursor is not.
    const uint32_t start = first->GetVisualPosition();
    const CPoint cursor = m_mouse->GetPosition();
    const int32_t d =
        m_horizontal ? cursor.m_x - (GuiPointX(start) + w) : cursor.m_y - (GuiPointY(start) + h);
    const int32_t length = GetFreeLength();
    // The cursor at the start of the track or before it puts the slider at the start, beyond the end at
    // the end.
    const float offset = static_cast<float>(std::max(0, std::min(d, std::max(length, 0))));
    const float min = GetMinValue();
    const float max = GetMaxValue();
    // The slider's leading edge, not its middle, goes to the cursor: 37 past the arrow with 148
    // free in a range of 0 to 100 gives 25. Without room the result is the minimum, and nothing is
    // divided by 0.
    const float r = length > 0 ? (max - min) * offset / static_cast<float>(length) : 0.0f;
    const int32_t t = ToThousandths(r) + m_range.GetMin().GetRaw();
    const float value =
        static_cast<float>(m_range.Snap(ToThousandths(static_cast<float>(t) / 1000.0f))) / 1000.0f;
    // A horizontal bar notifies on each move, a vertical one only when the snapped value differs
    // from the stored one. The zero delta applies the range limit, which the cursor's value has
    // not met yet.
    if (m_horizontal || value != m_value) {
        m_value = value;
        SetValueByDelta(0, true);
    }
    m_offset = OffsetForValue();
    PlaceSlider();
}

void CScrollbar::Step(bool up) {
    if (IsSliderDisabled()) return;
    int64_t step = m_range.GetStep().GetRaw();
    // A step of 0.001 is raised to 0.01 for the arrows; with Shift and a multiplier of 1 it
    // becomes 10 * 1 * 10 = 100 thousandths, or 0.1.
    if (step == 1) step = 10;
    CKeyboardDevice* keyboard = m_gui ? m_gui->GetKeyboard() : nullptr;
    if (keyboard && keyboard->IsShiftDown()) step = 10 * static_cast<int64_t>(m_stepMultiplier) * step;
    // The lower bound is INT32_MIN + 1 because the negation of INT32_MIN does not fit in 32 bits.
    step = std::max<int64_t>(INT32_MIN + 1, std::min<int64_t>(INT32_MAX, step));
    SetValueByDelta(static_cast<int32_t>(up ? step : -step), true);
    m_offset = OffsetForValue();
    PlaceSlider();
}

void CScrollbar::Repeat(bool up) {
    if (IsSliderDisabled()) return;
    // A time of exactly 0 marks a hold that has just begun: this call starts the clock and makes
    // no step.
    if (m_repeatClock->GetTime() == 0.0) {
        m_repeatClock->Start();
        return;
    }
    // Loaded afresh from the clock on each call, so no remainder is carried over. The interval is
    // 0.3 * 0.5 = 0.15 seconds; a reading of 0.5 runs down to 0.35, 0.2 and 0.05, which makes
    // three steps.
    m_repeatAccumulator = static_cast<float>(m_repeatClock->GetTime());
    const float interval = 0.3f * REPEAT_DELAY;
    while (m_repeatAccumulator > interval) {
        m_repeatAccumulator -= interval;
        Step(up);
    }
}

void CScrollbar::OnArrowEnd() {
    // Brings the clock back to 0, the reading by which Repeat recognises a new hold.
    m_repeatClock->Reset();
    m_repeatAccumulator = 0.0f;
}

void CScrollbar::OnSliderLockToggle() {
    if (!m_lockable || !m_slider || m_slider->GetState() == CClickableElement::STATE_HELD) return;
    // Swaps enabled and disabled, except that after Lock this branch is taken each time.
    if (m_locked || !m_slider->IsDisabled()) {
        m_slider->Disable();
    } else {
        m_slider->Enable();
    }
}

// ---- Limit icons ----

void CScrollbar::UpdateLimitIcons() {
    if (!m_useLimit) {
        if (m_lowerIcon) m_lowerIcon->Hide();
        if (m_upperIcon) m_upperIcon->Hide();
        return;
    }
    PlaceLimitIcon(m_lowerIcon, m_limitMin, m_range.GetMin().GetRaw());
    PlaceLimitIcon(m_upperIcon, m_limitMax, m_range.GetMax().GetRaw());
}

void CScrollbar::PlaceLimitIcon(CIcon* icon, int32_t limit, int32_t end) {
    if (!icon) return;
    // A limit at the range's own end narrows nothing, so it gets no mark.
    if (limit == end) {
        icon->Hide();
        return;
    }
    // The track's size is the one the layout gave it, whatever its sprite's own.
    const int32_t tw = GuiPointX(m_trackSize), th = GuiPointY(m_trackSize);
    int32_t sw = 0, sh = 0;
    VisualSize(m_slider ? m_slider->GetSprite() : nullptr, sw, sh);
    const uint32_t trackPosition = m_track ? m_track->GetPosition() : 0;
    const int32_t tx = GuiPointX(trackPosition), ty = GuiPointY(trackPosition);
    const int64_t min = m_range.GetMin().GetRaw();
    const int64_t max = m_range.GetMax().GetRaw();
    // The limit's share of the range, to three decimals: 25000 in 0 to 100000 gives 250 and so
    // 0.25. The product needs 64 bits, as 3,000,000 * 1000 exceeds 32. An empty range takes a
    // fixed value instead of dividing by 0.
    const float f =
        max == min ? -0.001f
                   : static_cast<float>((static_cast<int64_t>(limit) - min) * 1000 / (max - min)) / 1000.0f;
    if (m_horizontal) {
        // Aims at the middle of a slider standing at the limit: a track of 168 from 16 and a
        // slider of 20 give 0.25 * 148 + 26 + 0.5 = 63.5, cut to 63, the middle of a slider from
        // 53 to 73.
        const float x = f * static_cast<float>(tw - sw) + static_cast<float>(tx + sw / 2) + 0.5f;
        icon->SetPosition(PackGuiPoint(static_cast<int32_t>(x), ty));
    } else {
        const float y = f * static_cast<float>(th - sh) + static_cast<float>(ty + sh / 2) + 0.5f;
        icon->SetPosition(PackGuiPoint(tx, static_cast<int32_t>(y)));
    }
    if (m_shown) icon->Show();
}

CScrollbar* CGui::CreateScrollbar(const std::string& typeName) {
    // A name that belongs to another kind of type fails the cast and is handled like an unknown
    // one, so callers have to check for null.
    auto* type = dynamic_cast<CScrollbarType*>(GetType(typeName));
    if (!type) {
        Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
            << "No scrollbar type of that name: " << typeName << std::endl;
        return nullptr;
    }
    return type->CreateScrollbar(m_graphics, this, nullptr);
}
