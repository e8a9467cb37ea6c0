// CTooltip: what a view hands the interface for the element under the mouse.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "brennagardlib/core/textcontext.h"

// The game's context of bracketed expressions (the object a text names), bound by the producer of a
// tooltip and used to expand its texts when they are shown.
class CTextScopeContext;

// A tooltip: a title text, a body text, a number and two flags, the text context in which its texts
// are resolved and the text-scope context in which their brackets are expanded, copied by value. A tooltip
// whose title and text are both empty means the view has none for the element: the interface then shows the
// element type's own tooltip. The map's province tooltips keep a packed screen position in the number and
// clear both flags.
class CTooltip {
public:
    // Empty texts, number 0, both flags set, the default text context, no text-scope context.
    CTooltip() = default;
    CTooltip(const CTooltip&) = default;
    CTooltip& operator=(const CTooltip&) = default;

    // Back to the state every producer starts from.
    void Reset() { *this = CTooltip(); }

    // True when the view gave neither a title nor a text.
    bool IsEmpty() const { return m_title.empty() && m_text.empty(); }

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
    const CTextContext& GetTextContext() const { return m_textContext; }
    void SetTextContext(const CTextContext& context) { m_textContext = context; }
    // The text-scope context; null for an empty one (no scope bound). A context once set is never
    // changed, so copies of the tooltip may share it.
    const std::shared_ptr<const CTextScopeContext>& GetTextScope() const { return m_textScope; }
    void SetTextScope(std::shared_ptr<const CTextScopeContext> scope) { m_textScope = std::move(scope); }

private:
    std::string m_title;
    std::string m_text;
    int32_t m_number = 0;
    bool m_firstFlag = true;
    bool m_secondFlag = true;
    CTextContext m_textContext;
    std::shared_ptr<const CTextScopeContext> m_textScope;
};
