// CTextBox: the text box element, as far as button tooltips need it until the text widgets come.
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/gui/guielement.h"

// A box holding a text at a packed position, shown and hidden by its owner. It draws nothing yet and
// takes no input; buttons keep one as their tooltip. Its name is its type's, or the name it was made
// under when the type is not known.
class CTextBox : public CGuiElement {
public:
    CTextBox(CGuiTypeBase* type, CGui* gui, const std::string& name);

    void HandleInput(CInputEvent& event, CMouseDevice* input) override;
    void Update(CMouseDevice* input) override;
    void Show() override { m_shown = true; }
    void Hide() override { m_shown = false; }
    std::string GetText() const override { return m_text; }
    std::string GetName() const override;
    uint32_t GetPosition() const override { return m_position; }

    void SetText(const std::string& text) { m_text = text; }
    void SetPosition(uint32_t position) { m_position = position; }
    // Brings the box over its siblings; the number of times asked (no visual to move yet).
    void BringToTop() { ++m_raised; }
    int32_t GetRaiseCount() const { return m_raised; }

private:
    std::string m_name;
    std::string m_text;
    uint32_t m_position = 0;
    int32_t m_raised = 0;
};
