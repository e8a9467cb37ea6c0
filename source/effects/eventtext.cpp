// The named arguments of event texts.
#include "source/effects/eventtext.h"

#include "brennagardlib/script/internationalizedtext.h"
#include "source/effects/eventscope.h"

std::string SetEventTextVariables(const CEventScope& /*scope*/, const std::string& key) {
    return LocalizeKey(key);
}

void SetCharacterTextVariables(CInternationalizedText& /*text*/, const CCharacter& /*character*/,
                               const std::string& /*prefix*/) {}

void SetTitleTextVariables(CInternationalizedText& /*text*/, const CLandedTitle& /*title*/) {}
