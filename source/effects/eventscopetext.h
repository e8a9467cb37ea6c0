// The event scope's row of the text substitution: the names of its sub-scopes and functions, and the
// subject a sub-scope stands for when a localised text walks through an event scope.
#pragma once

#include <cstdint>

class CCharacter;
class CEventScope;
class CLandedTitle;

// One entry of a name table: a name as texts write it and the index the callbacks are given.
struct SScopeTextName {
    const char* name;
    int32_t index;
};

// What a sub-scope of an event scope names for the text substitution.
struct SEventScopeTextSubject {
    enum EKind {
        // Nothing: the caller keeps the text scope it had.
        NONE,
        // The character (valid).
        CHARACTER,
        // The province with the id (above 0).
        PROVINCE,
        // The landed title (valid).
        TITLE,
        // The event scope itself as a scope object.
        SCOPE_OBJECT,
    };
    EKind kind = NONE;
    CCharacter* character = nullptr;
    int32_t province = 0;
    CLandedTitle* title = nullptr;
    const CEventScope* scope = nullptr;
};

// The indices of the sub-scope names.
enum EEventScopeSubScope : int32_t {
    SUB_SCOPE_THIS = 0,
    SUB_SCOPE_ROOT = 1,
    SUB_SCOPE_FROM = 2,
    SUB_SCOPE_PREV = 3,
    SUB_SCOPE_ROOT_SCOPE = 4,
    SUB_SCOPE_FROM_SCOPE = 5,
    SUB_SCOPE_PREV_SCOPE = 6,
};

// The sub-scope names in index order: This, Root, From, Prev, RootScope, FromScope, PrevScope.
const SScopeTextName* EventScopeSubScopeNames(int32_t& count);
// The function names: GetFromRelation, GetPrevRelation.
const SScopeTextName* EventScopeFunctionNames(int32_t& count);

// The subject of the sub-scope with the index. 1, 2 and 3 move to ROOT, FROM and PREV; 4, 5 and 6 give
// the scope itself as a scope object (all three: the texts do not tell ROOT's from the scope's own);
// every other index stays on the scope. The subject is the valid character, else the province above
// 0, else the valid title, else none.
SEventScopeTextSubject EventScopeResolveSubScope(const CEventScope& scope, int32_t index);
