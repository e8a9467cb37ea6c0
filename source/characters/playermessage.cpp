// The messages that the world raises for the player: its rules, events and commands alike.
#include "source/characters/playermessage.h"

#include <memory>
#include <ostream>

#include "brennagardlib/core/log.h"
#include "brennagardlib/session/messagehandler.h"
#include "brennagardlib/session/messagevalue.h"
#include "source/characters/character.h"
#include "source/map/province.h"

// Turns a message type, its text parameters and the people and place concerned into a
// CMessageValue and passes that to the message handler. Both functions take null for a character
// or the place: the null character stands in for a missing one and province 0 for a missing place,
// so ids can be read without further tests. PostEffectMessage also writes a game log line of its
// own, while RaiseMessage leaves logging to the handler.
void PostEffectMessage(const std::string& type, const CTextParameterList& parameters, const CCharacter* first,
                       const CProvince* place, const CCharacter* second, const CId& object) {
    const CCharacter* one = first ? first : GetNullCharacter();
    const CCharacter* two = second ? second : GetNullCharacter();
    const int32_t provinceId = place ? place->GetId() : 0;
    CLogStream line = Log("effect", __LINE__, LOGCAT_GAME);
    line << "Message " << type << ":";
    // The parameters go into the line unexpanded, as name=value pairs, so the log shows them
    // beside the finished text.
    for (const auto& entry : parameters.GetEntries()) line << " " << entry.first << "=" << entry.second;
    CMessageHandler* messages = CMessageHandler::GetInstance();
    auto message = std::make_unique<CMessageValue>(messages->FindMessageType(type), parameters, one->GetId(),
                                                   provinceId, two->GetId(), object);
    // The text as the player reads it, its names expanded.
    line << " (" << one->GetId().GetId() << ", " << two->GetId().GetId() << ", province " << provinceId
         << "):" << message->GetLogText() << std::endl;
    // Posted last: the move gives the message away, so its log text has to be read before this.
    messages->PostMessage(std::move(message));
}

void RaiseMessage(const std::string& type, const CTextParameterList& parameters, const CCharacter* first,
                  const CProvince* place, const CCharacter* second, const CId& object) {
    CMessageHandler* messages = CMessageHandler::GetInstance();
    const CCharacter* one = first ? first : GetNullCharacter();
    const CCharacter* two = second ? second : GetNullCharacter();
    messages->PostMessage(std::make_unique<CMessageValue>(messages->FindMessageType(type), parameters,
                                                          one->GetId(), place ? place->GetId() : 0,
                                                          two->GetId(), object));
}
