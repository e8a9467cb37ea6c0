// The event scope's row of the text substitution.
#include "source/effects/eventscopetext.h"

#include "source/characters/character.h"
#include "source/characters/eventscope.h"
#include "source/titles/landedtitle.h"

namespace {

// EventScopeResolveSubScope switches on these indices, so a new name needs its own enum value and,
// unless it should stay on the scope itself, a case there.
const SScopeTextName SUB_SCOPE_NAMES[] = {
    {"This", SUB_SCOPE_THIS},
    {"Root", SUB_SCOPE_ROOT},
    {"From", SUB_SCOPE_FROM},
    {"Prev", SUB_SCOPE_PREV},
    {"RootScope", SUB_SCOPE_ROOT_SCOPE},
    {"FromScope", SUB_SCOPE_FROM_SCOPE},
    {"PrevScope", SUB_SCOPE_PREV_SCOPE},
};

// These indices are numbered apart from the sub-scopes: 0 here is a function, while 0 above is
// This.
const SScopeTextName FUNCTION_NAMES[] = {
    {"GetFromRelation", 0},
    {"GetPrevRelation", 1},
};

}  // namespace

const SScopeTextName* EventScopeSubScopeNames(int32_t& count) {
    // Derived from the table's size, so added rows are counted without a change here.
    count = static_cast<int32_t>(sizeof(SUB_SCOPE_NAMES) / sizeof(SUB_SCOPE_NAMES[0]));
    return SUB_SCOPE_NAMES;
}

const SScopeTextName* EventScopeFunctionNames(int32_t& count) {
    count = static_cast<int32_t>(sizeof(FUNCTION_NAMES) / sizeof(FUNCTION_NAMES[0]));
    return FUNCTION_NAMES;
}

SEventScopeTextSubject EventScopeResolveSubScope(const CEventScope& scope, int32_t index) {
    SEventScopeTextSubject subject;
    // This and unknown indices keep this start value.
    const CEventScope* from = &scope;
    switch (index) {
        case SUB_SCOPE_ROOT:
            from = &scope.GetRoot();
            break;
        case SUB_SCOPE_FROM:
            from = &scope.GetFrom();
            break;
        case SUB_SCOPE_PREV:
            from = &scope.GetPrev();
            break;
        // These return before the character, province and title are looked at. The subject only
        // borrows the scope's address and must not outlive it.
        case SUB_SCOPE_ROOT_SCOPE:
        case SUB_SCOPE_FROM_SCOPE:
        case SUB_SCOPE_PREV_SCOPE:
            subject.kind = SEventScopeTextSubject::SCOPE_OBJECT;
            subject.scope = &scope;
            return subject;
        default:
            break;
    }
    CCharacter* character = from->GetCharacterField();
    CLandedTitle* title = from->GetTitle();
    // The order decides: a scope with a valid character and province 12 gives CHARACTER, and the
    // subject's province stays 0.
    if (character && character->IsValid()) {
        subject.kind = SEventScopeTextSubject::CHARACTER;
        subject.character = character;
    } else if (from->GetProvinceId() > 0) {
        subject.kind = SEventScopeTextSubject::PROVINCE;
        subject.province = from->GetProvinceId();
    } else if (title && title->IsValid()) {
        subject.kind = SEventScopeTextSubject::TITLE;
        subject.title = title;
    }
    return subject;
}
