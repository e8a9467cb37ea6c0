// CDialogWindow: the window of a dialog, with its shield icons and its Title and Description texts.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/membercallback.h"

class CDialogType;
class CIcon;

// A fixed window whose shields follow it: shown, hidden, brought to the front and closed with it. A click
// on its background brings it and its shields to the front.
class CDialogWindow : public CFixedWindow {
public:
    CDialogWindow(const CDialogType& type, CGraphics* graphics, CGui* gui, int32_t referenceWidth,
                  int32_t referenceHeight, CSceneObject* parent);
    ~CDialogWindow() override;

    // Makes the shields (registered with the GUI and shown); called once the window is in the GUI.
    void CreateShields();

    // The text of the `Title` and `Description` instant text boxes; nothing without the box.
    void SetTitle(const std::string& text);
    void SetDescription(const std::string& text);
    // The shield element of that name, or null.
    CIcon* FindShield(const std::string& name) const;

    void Show() override;
    void Hide() override;
    void BringToFront() override;
    void Close() override;

private:
    void OnBackgroundClick();

    const CDialogType& m_dialogType;
    std::vector<std::string> m_shieldNames;
    std::vector<std::pair<std::string, CIcon*>> m_shields;
    CMemberCallback<CDialogWindow> m_frontCallback;
};
