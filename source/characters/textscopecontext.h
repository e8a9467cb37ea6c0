// Bracketed expressions in localised texts: a context bound to one object walks from object to object
// by the names of an expression and writes the text its last name asks for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class CCasusBelli;
class CCharacter;
class CCharacterInteraction;
class CEventScope;
class CJobTitle;
class CLandedTitle;
class CMessageValue;
class CMinorTitle;
class CProvince;
class CTooltip;

// One name of a kind's table: the name as texts write it and the value its operation is given.
struct STextKeyword {
    const char* name;
    int32_t value;
};

// The value of the first keyword, in table order, whose name is exactly the slice (case-sensitive);
// -1 when none is.
int32_t FindTextKeyword(const STextKeyword* table, int32_t count, const char* name, size_t length);

// The bound object: a kind and one slot per kind, of which only the current kind's is set.
class CTextScope {
public:
    enum EKind : int32_t {
        CHARACTER = 0,
        PROVINCE = 1,
        LANDED_TITLE = 2,
        JOB_TITLE = 3,
        MINOR_TITLE = 4,
        ACTION = 6,
        CASUS_BELLI = 7,
        EVENT_SCOPE = 9,
        GLOBAL = 10,
        // A context that has not been bound yet.
        UNBOUND = 12,
    };
    static constexpr int32_t KIND_COUNT = 11;

    int32_t GetKind() const { return m_kind; }
    // The object of the current kind; null for the global scope, an unbound context or an empty slot.
    const void* GetObject() const { return m_kind >= 0 && m_kind < KIND_COUNT ? m_slots[m_kind] : nullptr; }
    // Sets the kind and its slot and empties every other slot.
    void Bind(int32_t kind, const void* object);

private:
    int32_t m_kind = UNBOUND;
    const void* m_slots[KIND_COUNT] = {};
};

class CTextScopeContext;

// A kind's names and operations: the step operation binds the object a step reaches, the value
// operation appends the text a value name asks for.
struct STextScopeKindTable {
    const STextKeyword* steps;
    int32_t stepCount;
    void (*step)(const void* object, CTextScopeContext& context, int32_t value);
    const STextKeyword* values;
    int32_t valueCount;
    void (*value)(const void* object, std::string& out, int32_t value);
};

// A context: the bound scope, the scope saved during a substitution and the tables of the kinds. It
// owns none of the objects it points to.
class CTextScopeContext {
public:
    CTextScopeContext();
    virtual ~CTextScopeContext() = default;
    CTextScopeContext(const CTextScopeContext&) = default;
    CTextScopeContext& operator=(const CTextScopeContext&) = default;

    void SetCharacterScope(const CCharacter* character);
    void SetProvinceScope(const CProvince* province);
    void SetLandedTitleScope(const CLandedTitle* title);
    void SetJobTitleScope(const CJobTitle* title);
    void SetMinorTitleScope(const CMinorTitle* title);
    void SetActionScope(const CCharacterInteraction* interaction);
    void SetCasusBelliScope(const CCasusBelli* casusBelli);
    void SetEventScope(const CEventScope* scope);
    void SetGlobalScope();

    // The text with every bracketed expression expanded; the bound scope is the same afterwards. An
    // expression naming a step or value the kind reached does not know is logged and left as written;
    // an opening bracket without a closing one is logged and the rest of the text kept as it stands.
    void Substitute(std::string& out, const std::string& text);
    std::string Substitute(const std::string& text) {
        std::string out;
        Substitute(out, text);
        return out;
    }

    // Appends the text of the value name of the current kind: "NULL" over an empty slot. False when the
    // kind has no such name (nothing is written).
    virtual bool GetValue(std::string& out, const char* name, size_t length);
    // "Global" binds the global scope; a step name of the current kind binds the object it reaches (an
    // empty slot stays where it is). False when the kind has no such name.
    virtual bool Step(const char* name, size_t length);
    virtual void SaveScope() { m_saved = m_scope; }
    virtual void RestoreScope() { m_scope = m_saved; }

    const CTextScope& GetScope() const { return m_scope; }
    // Binds the object as the kind; the step operations use it.
    void Bind(int32_t kind, const void* object) { m_scope.Bind(kind, object); }

private:
    // Expands one expression (the text between the brackets); false when a name is unknown.
    bool Expand(std::string& out, const char* begin, const char* end);

    CTextScope m_scope;
    CTextScope m_saved;
    const STextScopeKindTable* m_tables;
};

// The kinds' tables, made once.
const STextScopeKindTable* GetTextScopeTables();

// Gives the tooltip a copy of the context, with which its texts are expanded when shown.
void SetTooltipTextScope(CTooltip& tooltip, const CTextScopeContext& context);
// The tooltip's title and text with their expressions expanded in its context, or in the global scope
// when it has none bound.
void ExpandTooltipTexts(const CTooltip& tooltip, std::string& title, std::string& text);
// A message's text with its expressions expanded for its first subject (the global scope when that is
// no character); the game installs it as the message text expander.
std::string ExpandMessageText(const CMessageValue& message, const std::string& text);
