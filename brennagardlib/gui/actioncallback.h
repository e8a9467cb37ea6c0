// CActionCallback: a CGuiCallback that runs a function on a left click and another on a right click.
#pragma once

#include <functional>
#include <utility>

#include "brennagardlib/gui/guicallback.h"

// Either function may be empty; the other notifications do nothing.
class CActionCallback : public CGuiCallback {
public:
    explicit CActionCallback(std::function<void()> onClick, std::function<void()> onRightClick = nullptr)
        : m_onClick(std::move(onClick)), m_onRightClick(std::move(onRightClick)) {}
    void OnClick(CGuiElement* /*element*/) override {
        if (m_onClick) m_onClick();
    }
    void OnRightClick(CGuiElement* /*element*/) override {
        if (m_onRightClick) m_onRightClick();
    }
    void OnRelease() override {}
    void OnDragStep() override {}
    void OnPress() override {}
    void OnReleaseEnd() override {}
    void OnChange() override {}

private:
    std::function<void()> m_onClick;
    std::function<void()> m_onRightClick;
};
