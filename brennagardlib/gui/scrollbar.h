// CScrollbar: a bar with a slider on a track between two arrow buttons that keeps a value on a grid of
// steps between a minimum and a maximum.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "brennagardlib/gui/guielement.h"
#include "brennagardlib/gui/membercallback.h"
#include "brennagardlib/gui/scrollrange.h"

class CClock;
class CDragButton;
class CGraphics;
class CIcon;
class CScrollValueListener;
class CScrollbarType;
class CSceneObject;
class CSceneObject2D;
class CSpriteButton;
class CWindowButton;

// The parts are elements of the GUI of their own, under the bar's node; the bar shows, hides, places
// and closes them. The minimum lies at the left end of a horizontal bar and at the top of a vertical
// one. Dragging the slider or clicking the track moves the value to the cursor (snapped to the step);
// an arrow steps it once per click and repeatedly while held (ten times the step with Shift). With the
// range limit in use the value stays within the limits, which two icons mark on the track. A lockable
// bar's slider is locked and unlocked by a double or right click on it; Lock locks it for good.
class CScrollbar : public CGuiElement {
public:
    // The rest, in seconds, after which a held arrow repeats is 0.3 times this.
    static constexpr float REPEAT_DELAY = 0.5f;

    // The bar of the type, its node under the parent node (null: the GUI root), its parts made through
    // the type; hidden.
    CScrollbar(CScrollbarType* type, CGraphics* graphics, CGui* gui, CSceneObject* parent);
    ~CScrollbar() override;

    // The parts take the input.
    void HandleInput(CInputEvent& /*event*/, CMouseDevice* /*input*/) override {}
    // Keeps the mouse for dragging; lays the parts out again once the arrows' sprites have their sizes
    // (a sprite whose texture loads with its first instance has none until it is drawn).
    void Update(CMouseDevice* input) override;
    void Close() override;
    void Show() override;
    void Hide() override;
    uint32_t GetPosition() const override;
    uint32_t GetVisualPosition() const override { return GetPosition(); }
    void AttachTo(CSceneObject* node) override;
    void Reattach() override;
    void Restack() override;
    void SetViewName(const std::string& viewName) override;
    void SetClickable(bool clickable) override;

    // Moves the bar (its node, and the parts with it).
    void SetPosition(uint32_t position);
    // A component of -1 keeps its size, a negative one becomes 40; lays the parts out again.
    void SetSize(uint32_t size);
    uint32_t GetSize() const;

    // ---- The value ----
    void AddListener(CScrollValueListener* listener);
    void RemoveListener(CScrollValueListener* listener);
    float GetValue() const { return m_value; }
    void SetValue(float value, bool notify);
    void SetValueThousandths(int32_t value, bool notify);
    // Adds the delta (thousandths), keeps the value within the range limit when in use, snaps it to the
    // step and, with notify, tells the listeners.
    void SetValueByDelta(int32_t delta, bool notify);
    float GetMinValue() const;
    float GetMaxValue() const;
    float GetStep() const;
    // Stores the range; the range limit becomes the range's ends; a value outside is clamped silently.
    void SetRange(const CScrollRange& range);
    const CScrollRange& GetRange() const { return m_range; }
    void SetCallerValue(int32_t value) { m_callerValue = value; }
    int32_t GetCallerValue() const { return m_callerValue; }
    int32_t GetLimitMin() const { return m_limitMin; }
    int32_t GetLimitMax() const { return m_limitMax; }
    bool GetUseLimit() const { return m_useLimit; }
    void SetLimitMin(int32_t limit);
    void SetLimitMax(int32_t limit);
    void SetUseLimit(bool use);
    // Disables the slider for good.
    void Lock();
    bool IsLocked() const { return m_locked; }
    void PlaceSliderForValue();
    void SetStepMultiplier(int32_t multiplier) { m_stepMultiplier = multiplier; }

    // ---- Parts and geometry ----
    bool IsHorizontal() const { return m_horizontal; }
    CDragButton* GetSlider() const { return m_slider; }
    CSpriteButton* GetTrack() const { return m_track; }
    CWindowButton* GetLeftButton() const { return m_leftButton; }
    CWindowButton* GetRightButton() const { return m_rightButton; }
    CIcon* GetLowerLimitIcon() const { return m_lowerIcon; }
    CIcon* GetUpperLimitIcon() const { return m_upperIcon; }
    CSceneObject2D* GetSceneNode() const { return m_node; }
    // The slider's room along the bar between the arrow buttons.
    int32_t GetFreeLength() const;
    float GetSliderOffset() const { return m_offset; }
    // The float as thousandths: floor((x + 0.0005) * 1000) in single precision.
    static int32_t ToThousandths(float value);

private:
    // The parts' places for the bar at (x, y) relative to its node; then the slider.
    void Layout();
    void PlaceSlider();
    float OffsetForValue() const;
    void MoveSliderToCursor();
    void UpdateLimitIcons();
    void PlaceLimitIcon(CIcon* icon, int32_t limit, int32_t end);
    void Notify();
    // One step of an arrow; up is toward the maximum.
    void Step(bool up);
    void Repeat(bool up);
    bool IsSliderDisabled() const;
    template <class Function>
    void ForEachPart(Function function) const;
    // Arrow, slider and track handlers.
    void OnRightHeld() { Repeat(!m_horizontal ? false : true); }
    void OnLeftHeld() { Repeat(!m_horizontal ? true : false); }
    void OnRightClick() { Step(m_horizontal); }
    void OnLeftClick() { Step(!m_horizontal); }
    void OnArrowEnd();
    void OnSliderMoved() { MoveSliderToCursor(); }
    void OnSliderLockToggle();
    void OnSliderRightClick(CGuiElement*) { OnSliderLockToggle(); }

    CGraphics* m_graphics;
    CScrollbarType* m_barType;
    int32_t m_x = 0;
    int32_t m_y = 0;
    float m_offset = 0.0f;
    float m_cross = 0.0f;
    // The arrow size of the last layout and the size it gave the track, packed.
    uint32_t m_laidOutArrow = 0;
    uint32_t m_trackSize = 0;
    CMemberCallback<CScrollbar> m_trackCallback;
    CMemberCallback<CScrollbar> m_sliderCallback;
    CMemberCallback<CScrollbar> m_rightCallback;
    CMemberCallback<CScrollbar> m_leftCallback;
    CDragButton* m_slider = nullptr;
    CSpriteButton* m_track = nullptr;
    CWindowButton* m_rightButton = nullptr;
    CWindowButton* m_leftButton = nullptr;
    CIcon* m_lowerIcon = nullptr;
    CIcon* m_upperIcon = nullptr;
    std::unique_ptr<CClock> m_repeatClock;
    CMouseDevice* m_mouse = nullptr;
    int32_t m_stepMultiplier = 1;
    float m_value = 0.0f;
    float m_repeatAccumulator = 0.0f;
    CScrollRange m_range;
    bool m_horizontal = false;
    int32_t m_width = 0;
    int32_t m_height = 0;
    bool m_lockable = false;
    bool m_drag = true;
    bool m_locked = false;
    int32_t m_callerValue = 0;
    int32_t m_limitMin = 0;
    int32_t m_limitMax = 0;
    bool m_useLimit = false;
    CSceneObject2D* m_node = nullptr;
    std::vector<CScrollValueListener*> m_listeners;
};
