// The messages that effects raise for the player.
#include "source/effects/effectmessage.h"

#include <memory>
#include <ostream>

#include "brennagardlib/core/log.h"
#include "brennagardlib/session/messagehandler.h"
#include "brennagardlib/session/messagevalue.h"
#include "source/characters/character.h"
#include "source/map/province.h"

// Writes an effect's message to the game log and then posts it to the message handler for the
// player. Missing characters become the null character and a missing place becomes province 0
// before anything else, so both steps can read ids without testing pointers. The object id goes
// only into the posted message, not into the log line. The message type is looked up by name on
// each call, and the posted value is handed over to the handler, which owns it from then on.
void PostEffectMessage(const std::string& type, const CTextParameterList& parameters, const CCharacter* first,
                       const CProvince* place, const CCharacter* second, const CId& object) {
    const CCharacter* one = first ? first : GetNullCharacter();
    const CCharacter* two = second ? second : GetNullCharacter();
    const int32_t provinceId = place ? place->GetId() : 0;
    CLogStream line = Log("effect", __LINE__, LOGCAT_GAME);
    line << "Message " << type << ":";
    for (const auto& entry : parameters.GetEntries()) line << " " << entry.first << "=" << entry.second;
    line << " (" << one->GetId().GetId() << ", " << two->GetId().GetId() << ", province " << provinceId << ")"
         << std::endl;
    CMessageHandler* messages = CMessageHandler::GetInstance();
    messages->PostMessage(std::make_unique<CMessageValue>(messages->FindMessageType(type), parameters,
                                                          one->GetId(), provinceId, two->GetId(), object));
}
