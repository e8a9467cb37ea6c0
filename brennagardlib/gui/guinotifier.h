// CGuiNotifier: the listener of check buttons.
#pragma once

class CGuiElement;

// A check button's listener: the first three operations take nothing, the last three the notifying
// button. Screens implement it with a CMemberNotifier.
class CGuiNotifier {
public:
    CGuiNotifier() = default;
    CGuiNotifier(const CGuiNotifier&) = default;
    CGuiNotifier& operator=(const CGuiNotifier&) = default;
    virtual ~CGuiNotifier() = default;

    virtual void OnClick() = 0;
    virtual void OnRelease() = 0;
    virtual void OnDragStep() = 0;
    virtual void OnPress(CGuiElement* button) = 0;
    virtual void OnReleaseEnd(CGuiElement* button) = 0;
    virtual void OnChange(CGuiElement* button) = 0;
};
