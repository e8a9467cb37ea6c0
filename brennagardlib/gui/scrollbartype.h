// CScrollbarType: the "scrollbarType" definition: a bar's parts by name, its range, its limit icons.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/gui/guitype.h"

struct SRecordTable;
class CButtonType;
class CDragButton;
class CIcon;
class CIconType;
class CScrollbar;
class CSceneObject;
class CSpriteButton;
class CWindowButton;

// The names of the slider, track and arrow button types (nested guiButtonType blocks, or those of the
// parent scrollbar type), the limit icons' icon types (nested iconType blocks), position, size, range,
// start value, orientation and the range limit. `parent` names a scrollbar type whose inheritable keys
// (part names, position, size, border size, the values, priority and `horizontal`) fill those that are
// unset: a text when not empty, a pair when neither number is 0, a value when not 0, `horizontal`
// unless it is -10.
class CScrollbarType : public CGuiTypeBase {
public:
    CScrollbarType(CGraphics* graphics, CGui* gui);
    ~CScrollbarType() override;

    void ReadField(CParser& parser, int keyId) override;
    static SRecordTable Table();
    // Resolves the nested types, then inherits from the parent chain.
    void Resolve(const CGuiTypeRegistry& registry) override;
    std::string GetParentName() const override { return m_parent; }

    // A new bar of the type for the GUI, under the parent node (null: the GUI root), handed to the GUI.
    CScrollbar* CreateScrollbar(CGraphics* graphics, CGui* gui, CSceneObject* parent);

    // The parts, each handed to the GUI; null (logged) when neither this type nor its parent holds the
    // named type.
    CWindowButton* CreateArrowButton(const std::string& name, CSceneObject* parent) const;
    CSpriteButton* CreateTrackButton(const std::string& name, CSceneObject* parent) const;
    CDragButton* CreateSliderWidget(const std::string& name, CSceneObject* parent) const;
    CIcon* CreateLimitIcon(const std::string& name, CSceneObject* parent) const;

    const std::string& GetSlider() const { return m_slider; }
    const std::string& GetTrack() const { return m_track; }
    const std::string& GetLeftButton() const { return m_leftButton; }
    const std::string& GetRightButton() const { return m_rightButton; }
    const std::string& GetLimitMinIcon() const { return m_limitMinIcon; }
    const std::string& GetLimitMaxIcon() const { return m_limitMaxIcon; }
    int32_t GetX() const { return m_x; }
    int32_t GetY() const { return m_y; }
    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }
    float GetMinValue() const { return m_minValue; }
    float GetMaxValue() const { return m_maxValue; }
    float GetStepSize() const { return m_stepSize; }
    float GetStartValue() const { return m_startValue; }
    float GetPriority() const { return m_priority; }
    int32_t GetHorizontal() const { return m_horizontal; }
    bool IsLockable() const { return m_lockable; }
    bool IsDrag() const { return m_drag; }
    const CFixedPoint& GetRangeLimitMin() const { return m_rangeLimitMin; }
    const CFixedPoint& GetRangeLimitMax() const { return m_rangeLimitMax; }
    bool GetUseRangeLimit() const { return m_useRangeLimit; }

protected:
    SInheritedKeys GetInheritedKeys() const override;

private:
    // The nested type of the name and kind, own or the parent scrollbar type's (the parent found where
    // the type was resolved, else among the GUI's types); null (logged) when none.
    CGuiTypeBase* FindPart(const std::string& name, int kind) const;
    void ReadChild(CParser& parser, int keyId);

    std::string m_slider;
    std::string m_track;
    std::string m_leftButton;
    std::string m_rightButton;
    std::string m_limitMinIcon;
    std::string m_limitMaxIcon;
    int32_t m_x = 0;
    int32_t m_y = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_borderWidth = 0;
    int32_t m_borderHeight = 0;
    float m_minValue = 0.0f;
    float m_maxValue = 0.0f;
    float m_stepSize = 0.0f;
    float m_startValue = 0.0f;
    float m_priority = 0.0f;
    int32_t m_horizontal = 0;
    bool m_lockable = false;
    bool m_drag = true;
    CFixedPoint m_rangeLimitMin;
    CFixedPoint m_rangeLimitMax;
    bool m_useRangeLimit = false;
    std::string m_parent;
    std::unique_ptr<CGuiTypeRegistry> m_children;
    // The registry the type was resolved in (the window's for a nested bar), where its parent is looked
    // up first.
    const CGuiTypeRegistry* m_resolvedIn = nullptr;
};
