// The click actions of messages.
#include "brennagardlib/session/messageclick.h"

#include <cstring>
#include <unordered_map>

#include "brennagardlib/core/id.h"
#include "brennagardlib/session/messagevalue.h"

namespace {

// Turns a click on a message into a request to the one installed screen target.
// DefaultMessageAction picks a free function by type name; when run, that function takes the
// object id or the province from the message, checks it, and calls the target through a shared
// pointer. The pointer is read at click time, so an action chosen before a target is installed
// works once one is there, and does nothing after it is set back to null.
CMessageClickTarget* g_target = nullptr;

// The number of an object id that names no object.
constexpr uint32_t NO_OBJECT = 65534;

// Turns away both forms of "no object": the null id, and an id that is not null but carries the
// reserved number.
bool NamesObject(const CId& id) { return !id.IsNull() && id.GetId() != NO_OBJECT; }

}  // namespace

// Nothing here deletes the target, so its owner must install null before destroying it; otherwise
// the next click calls into a dead object.
void SetMessageClickTarget(CMessageClickTarget* target) { g_target = target; }

CMessageClickTarget* GetMessageClickTarget() { return g_target; }

void OnMessageClickUnit(CMessageValue& message) {
    if (g_target && NamesObject(message.GetObjectId())) g_target->ShowUnit(message.GetObjectId());
}

void OnMessageClickCharacter(CMessageValue& message) {
    if (g_target && NamesObject(message.GetObjectId())) g_target->ShowCharacter(message.GetObjectId());
}

void OnMessageClickLocation(CMessageValue& message) {
    // Only positive province numbers count; 0 or a negative one makes the click do nothing.
    if (g_target && message.GetProvinceId() > 0) g_target->ShowProvince(message.GetProvinceId(), false);
}

void OnMessageClickScope(CMessageValue& message) {
    if (g_target && message.GetProvinceId() > 0) g_target->ShowProvince(message.GetProvinceId(), true);
}

std::function<void(CMessageValue&)> DefaultMessageAction(const std::string& typeName) {
    using Action = void (*)(CMessageValue&);
    static const std::unordered_map<std::string, Action> ACTIONS = {
        {"UNITARRIVED", &OnMessageClickUnit},
        {"CHARARRIVEUS", &OnMessageClickCharacter},
        {"OBJECTIVEACHIEVED", &OnMessageClickCharacter},
        {"OBJECTIVEACQUIRED", &OnMessageClickCharacter},
        {"NEWBORN", &OnMessageClickCharacter},
        {"APPOINTREGENT", &OnMessageClickCharacter},
        {"CHAR_EDUCATED", &OnMessageClickCharacter},
        {"DISMISSREGENT", &OnMessageClickCharacter},
        {"CHAR_DEATH", &OnMessageClickCharacter},
        {"HOSTAGE_RELEASED", &OnMessageClickCharacter},
        {"PLOT_BACKER_LEAVES", &OnMessageClickCharacter},
        {"PLOT_UNCOVERED", &OnMessageClickCharacter},
        {"TITLE_GAINED", &OnMessageClickCharacter},
        {"TARGET_OF_NINJA", &OnMessageClickLocation},
        {"NINJA_MISSION_DONE", &OnMessageClickLocation},
        {"JOIN_NEW_FORMED_CLAN", &OnMessageClickLocation},
        {"JOIN_NEW_FORMED_CLAN_THEM", &OnMessageClickLocation},
        {"JOIN_NEW_FORMED_CLAN_OTHER", &OnMessageClickLocation},
        {"SIEGEOVER", &OnMessageClickLocation},
        {"DISBAND", &OnMessageClickLocation},
        {"LEAVE_CLAN_LIEGE", &OnMessageClickLocation},
        {"CIVIL_WAR_ENEMY", &OnMessageClickLocation},
        {"CIVIL_WAR_FRIEND", &OnMessageClickLocation},
        {"CIVIL_WAR_OTHER", &OnMessageClickLocation},
        {"REALM_LOST", &OnMessageClickLocation},
        {"TRADE_POST_EXTENDED", &OnMessageClickScope},
        {"BUILDING_DONE", &OnMessageClickScope},
        // The war messages go to the province of the fight or the rising, selected.
        {"REVOLT", &OnMessageClickScope},
        {"SIEGEUS", &OnMessageClickScope},
        {"SIEGETHEM", &OnMessageClickScope},
        {"ATTACKUS", &OnMessageClickScope},
        {"ATTACKTHEM", &OnMessageClickScope},
    };
    // The exact name is tried first, so an entry added to the table wins over the suffix rule
    // below.
    const auto found = ACTIONS.find(typeName);
    if (found != ACTIONS.end()) return found->second;
    for (const char* suffix : {"_ACCEPT", "_DECLINE"}) {
        const size_t length = std::strlen(suffix);
        // The strict size test keeps the subtraction from wrapping and rejects a bare suffix:
        // "X_ACCEPT" has 8 characters against 7, so the comparison starts at 1 and matches, while
        // "_ACCEPT" alone does not.
        if (typeName.size() > length && typeName.compare(typeName.size() - length, length, suffix) == 0)
            return &OnMessageClickLocation;
    }
    // Becomes an empty std::function, so callers must test the result before running it.
    return nullptr;
}
