// CGuiListener: what a window tells the screens that listen to it.
#pragma once

// Told when the window is hidden and when the wheel turns over it.
class CGuiListener {
public:
    virtual ~CGuiListener() = default;
    virtual void OnWindowHidden() = 0;
    // The wheel amount of one wheel record that reached the window.
    virtual void OnWheel(float /*amount*/) {}
};
