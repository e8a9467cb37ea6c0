// The event scope's row of the text substitution.
#include "source/effects/eventscopetext.h"

#include "source/characters/character.h"
#include "source/effects/eventscope.h"
#include "source/titles/landedtitle.h"

namespace {

const SScopeTextName SUB_SCOPE_NAMES[] = {
    {"This", 0}, {"Root", 1}, {"From", 2}, {"Prev", 3}, {"RootScope", 4}, {"FromScope", 5}, {"PrevScope", 6},
};

const SScopeTextName FUNCTION_NAMES[] = {
    {"GetFromRelation", 0},
    {"GetPrevRelation", 1},
};

}  // namespace

const SScopeTextName* EventScopeSubScopeNames(int32_t& count) {
    count = static_cast<int32_t>(sizeof(SUB_SCOPE_NAMES) / sizeof(SUB_SCOPE_NAMES[0]));
    return SUB_SCOPE_NAMES;
}

const SScopeTextName* EventScopeFunctionNames(int32_t& count) {
    count = static_cast<int32_t>(sizeof(FUNCTION_NAMES) / sizeof(FUNCTION_NAMES[0]));
    return FUNCTION_NAMES;
}

SEventScopeTextSubject EventScopeResolveSubScope(const CEventScope& scope, int32_t index) {
    SEventScopeTextSubject subject;
    const CEventScope* from = &scope;
    switch (index) {
        case 1:
            from = &scope.GetRoot();
            break;
        case 2:
            from = &scope.GetFrom();
            break;
        case 3:
            from = &scope.GetPrev();
            break;
        case 4:
        case 5:
        case 6:
            subject.kind = SEventScopeTextSubject::SCOPE_OBJECT;
            subject.scope = &scope;
            return subject;
        default:
            break;
    }
    CCharacter* character = from->GetCharacterField();
    CLandedTitle* title = from->GetTitle();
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
