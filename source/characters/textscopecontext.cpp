// The substitution of bracketed expressions and the binding of a context's scope.
#include "source/characters/textscopecontext.h"

#include <cstring>
#include <memory>
#include <ostream>

#include "brennagardlib/core/log.h"
#include "brennagardlib/core/tooltip.h"
#include "brennagardlib/session/messagevalue.h"
#include "source/characters/character.h"

namespace {

const char* const SOURCE = "textscopecontext";

const char GLOBAL_STEP[] = "Global";

}  // namespace

int32_t FindTextKeyword(const STextKeyword* table, int32_t count, const char* name, size_t length) {
    for (int32_t i = 0; i < count; ++i) {
        const char* candidate = table[i].name;
        if (std::strlen(candidate) == length && std::memcmp(candidate, name, length) == 0)
            return table[i].value;
    }
    return -1;
}

void CTextScope::Bind(int32_t kind, const void* object) {
    for (const void*& slot : m_slots) slot = nullptr;
    m_kind = kind;
    if (kind >= 0 && kind < KIND_COUNT) m_slots[kind] = object;
}

CTextScopeContext::CTextScopeContext() : m_tables(GetTextScopeTables()) {}

void CTextScopeContext::SetCharacterScope(const CCharacter* character) {
    Bind(CTextScope::CHARACTER, character);
}
void CTextScopeContext::SetProvinceScope(const CProvince* province) { Bind(CTextScope::PROVINCE, province); }
void CTextScopeContext::SetLandedTitleScope(const CLandedTitle* title) {
    Bind(CTextScope::LANDED_TITLE, title);
}
void CTextScopeContext::SetJobTitleScope(const CJobTitle* title) { Bind(CTextScope::JOB_TITLE, title); }
void CTextScopeContext::SetMinorTitleScope(const CMinorTitle* title) { Bind(CTextScope::MINOR_TITLE, title); }
void CTextScopeContext::SetActionScope(const CCharacterInteraction* interaction) {
    Bind(CTextScope::ACTION, interaction);
}
void CTextScopeContext::SetCasusBelliScope(const CCasusBelli* casusBelli) {
    Bind(CTextScope::CASUS_BELLI, casusBelli);
}
void CTextScopeContext::SetEventScope(const CEventScope* scope) { Bind(CTextScope::EVENT_SCOPE, scope); }
void CTextScopeContext::SetGlobalScope() { Bind(CTextScope::GLOBAL, nullptr); }

bool CTextScopeContext::GetValue(std::string& out, const char* name, size_t length) {
    const int32_t kind = m_scope.GetKind();
    if (kind < 0 || kind >= CTextScope::KIND_COUNT) return false;
    const STextScopeKindTable& table = m_tables[kind];
    const int32_t value = FindTextKeyword(table.values, table.valueCount, name, length);
    if (value < 0) return false;
    const void* object = m_scope.GetObject();
    if (object || kind == CTextScope::GLOBAL) {
        if (table.value) table.value(object, out, value);
    } else {
        out += "NULL";
    }
    return true;
}

bool CTextScopeContext::Step(const char* name, size_t length) {
    if (length == sizeof(GLOBAL_STEP) - 1 && std::memcmp(name, GLOBAL_STEP, length) == 0) {
        SetGlobalScope();
        return true;
    }
    const int32_t kind = m_scope.GetKind();
    if (kind < 0 || kind >= CTextScope::KIND_COUNT) return false;
    const STextScopeKindTable& table = m_tables[kind];
    const int32_t value = FindTextKeyword(table.steps, table.stepCount, name, length);
    if (value < 0) return false;
    const void* object = m_scope.GetObject();
    if ((object || kind == CTextScope::GLOBAL) && table.step) table.step(object, *this, value);
    return true;
}

bool CTextScopeContext::Expand(std::string& out, const char* begin, const char* end) {
    if (begin == end) return true;
    const char* name = begin;
    for (const char* dot = begin; dot != end; ++dot) {
        if (*dot != '.') continue;
        if (!Step(name, static_cast<size_t>(dot - name))) return false;
        name = dot + 1;
    }
    return GetValue(out, name, static_cast<size_t>(end - name));
}

void CTextScopeContext::Substitute(std::string& out, const std::string& text) {
    out.clear();
    SaveScope();
    size_t c = 0;
    while (c < text.size()) {
        const size_t open = text.find('[', c);
        if (open == std::string::npos) {
            out.append(text, c, std::string::npos);
            break;
        }
        const size_t close = text.find(']', open + 1);
        if (close == std::string::npos) {
            // The text is kept as it stands, so that a reader sees the stray bracket.
            Log(SOURCE, __LINE__, LOGCAT_ERROR) << "An opening bracket without a closing one in \"" << text
                                                << "\": the rest is kept as written" << std::endl;
            out.append(text, c, std::string::npos);
            break;
        }
        out.append(text, c, open - c);
        RestoreScope();
        const size_t before = out.size();
        if (!Expand(out, text.data() + open + 1, text.data() + close)) {
            out.resize(before);
            out.append(text, open, close + 1 - open);
            Log(SOURCE, __LINE__, LOGCAT_ERROR)
                << "Unknown name in the expression " << text.substr(open, close + 1 - open) << " of \""
                << text << "\": left as written" << std::endl;
        }
        c = close + 1;
    }
    RestoreScope();
}

void SetTooltipTextScope(CTooltip& tooltip, const CTextScopeContext& context) {
    tooltip.SetTextScope(std::make_shared<const CTextScopeContext>(context));
}

void ExpandTooltipTexts(const CTooltip& tooltip, std::string& title, std::string& text) {
    CTextScopeContext context;
    if (tooltip.GetTextScope()) context = *tooltip.GetTextScope();
    if (context.GetScope().GetKind() == CTextScope::UNBOUND) context.SetGlobalScope();
    context.Substitute(title, tooltip.GetTitle());
    context.Substitute(text, tooltip.GetText());
}

std::string ExpandMessageText(const CMessageValue& message, const std::string& text) {
    if (text.find('[') == std::string::npos) return text;
    CTextScopeContext context;
    const CCharacter* subject = GetCharacterById(message.GetFirstSubject());
    if (IsValidCharacter(subject))
        context.SetCharacterScope(subject);
    else
        context.SetGlobalScope();
    return context.Substitute(text);
}
