// CGuiFrontEndView: the front end's windows on the GUI framework.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/gui/membercallback.h"
#include "source/frontend/frontendview.h"

class CFixedWindow;
class CGui;
class CGuiElement;
class CListBoxElement;

// Creates the windows of the interface files through the GUI, finds elements by path and hands the
// clicks of bound buttons (and of the buttons of list rows) to the click function with their path and
// user value.
class CGuiFrontEndView : public CFrontEndView {
public:
    using ClickFunction = std::function<void(const std::string& path, int32_t userValue)>;
    // The buttons of list rows that report clicks.
    static const char* const ROW_BUTTONS[];
    // The colour code that starts the texts of a chosen row (gold in the interface fonts).
    static const char* const CHOSEN_ROW_COLOUR;

    explicit CGuiFrontEndView(CGui& gui);
    ~CGuiFrontEndView() override;
    // Where the clicks go (the front end's OnElementClicked).
    void SetClickFunction(ClickFunction click) { m_click = std::move(click); }

    bool CreateWindow(const std::string& type) override;
    void DestroyWindow(const std::string& type) override;
    void SetShown(const std::string& path, bool shown) override;
    bool IsShown(const std::string& path) const override;
    void SetClosed(const std::string& path, bool closed) override;
    void SetText(const std::string& path, const std::string& text) override;
    std::string GetText(const std::string& path) const override;
    void RequestFocus(const std::string& path) override;
    void SetEditMask(const std::string& path, const std::string& mask) override;
    void SetButtonState(const std::string& path, int32_t state) override;
    void SetFrame(const std::string& path, int32_t frame) override;
    int32_t GetSliderValue(const std::string& path) const override;
    void SetSliderValue(const std::string& path, int32_t value) override;
    void SetSliderEnabled(const std::string& path, bool enabled) override;
    bool IsChecked(const std::string& path) const override;
    void SetChecked(const std::string& path, bool checked) override;
    void BringToFront(const std::string& type) override;
    void SetPosition(const std::string& path, int32_t x, int32_t y) override;
    void SetUserValue(const std::string& path, int32_t value) override;
    void SetBarValue(const std::string&, int32_t) override {}
    void ClearList(const std::string& path) override;
    void AddListEntry(const std::string& path, const SFrontEndListEntry& entry) override;
    void RemoveListEntry(const std::string& path, int32_t index) override;
    int32_t GetListScroll(const std::string& path) const override;
    int32_t GetListVisibleRows(const std::string& path) const override;
    void SetListScroll(const std::string& path, int32_t first) override;
    void ScrollListToEnd(const std::string& path) override;
    std::vector<std::string> WrapText(const std::string& rowType, const std::string& box,
                                      const std::string& text) const override;
    void SelectListEntry(const std::string& path, int32_t index) override;
    void SetPortrait(const std::string& path, int32_t characterId) override;
    void SetShield(const std::string& path, int32_t characterId) override;
    int32_t GetListSize(const std::string& path) const override;
    void BindClick(const std::string& path) override;
    void BindEnter(const std::string& path) override;
    bool ShowNotice(const std::string& type, const std::string& title, const std::string& description,
                    const std::string& agreePath) override;
    void Update(std::vector<CInputEvent>& input, CMouseDevice* mouse, CKeyboardDevice* keyboard) override;

    SFrontEndElement DescribeElement(const CGuiElement* element) const override;
    std::unique_ptr<CTooltipBox> CreateTooltipBox(const CIdler& state) override;
    // The element at the path; null when the windows lack it.
    CGuiElement* Find(const std::string& path) const;

private:
    class CRowPress;
    class CEnterRelay;

    void OnClick(CGuiElement* element);
    void Bind(CGuiElement* element, const std::string& path);
    // A press on the row's background counts as a click of the button at the path.
    void BindRow(CFixedWindow& row, const std::string& path, int32_t userValue);
    void Forget(const std::string& prefix);
    // Forgets the bound elements of one row before the row goes.
    void ForgetRow(CFixedWindow& row);
    void ShowPortrait(CGuiElement* element, int32_t characterId) const;
    void ShowShield(CGuiElement* element, int32_t characterId) const;

    CGui& m_gui;
    ClickFunction m_click;
    CMemberCallback<CGuiFrontEndView> m_callback;
    std::map<std::string, CFixedWindow*> m_windows;
    // The bound elements' paths and every element's user value.
    std::map<const CGuiElement*, std::string> m_paths;
    std::map<const CGuiElement*, int32_t> m_values;
    // The press callbacks of the rows' backgrounds.
    std::map<const CGuiElement*, std::unique_ptr<CRowPress>> m_rowPresses;
    // The Enter listeners of the bound edit boxes, by path.
    std::map<std::string, std::unique_ptr<CEnterRelay>> m_enters;
};
