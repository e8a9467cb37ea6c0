// CTooltip: what a view hands the interface for the element under the mouse.
#pragma once

#include <cstdint>
#include <string>

// A tooltip: a title text, a body text, a number and two flags, copied by value. The texts are shown as
// they are; the substitution context that expands bracketed names in them joins the tooltip when texts
// learn to name characters and titles.
class CTooltip {
public:
    // Empty texts, number 0, both flags set: the state every producer starts from.
    void Reset() {
        m_title.clear();
        m_text.clear();
        m_number = 0;
        m_firstFlag = true;
        m_secondFlag = true;
    }

    const std::string& GetTitle() const { return m_title; }
    std::string& GetTitle() { return m_title; }
    const std::string& GetText() const { return m_text; }
    std::string& GetText() { return m_text; }
    int32_t GetNumber() const { return m_number; }
    void SetNumber(int32_t number) { m_number = number; }
    bool GetFirstFlag() const { return m_firstFlag; }
    void SetFirstFlag(bool flag) { m_firstFlag = flag; }
    bool GetSecondFlag() const { return m_secondFlag; }
    void SetSecondFlag(bool flag) { m_secondFlag = flag; }

private:
    std::string m_title;
    std::string m_text;
    int32_t m_number = 0;
    bool m_firstFlag = true;
    bool m_secondFlag = true;
};
