// What the military orders share: lookups, the ownership checks, sounds and the disband message.
#include "source/military/unitcommandsupport.h"

#include <memory>

#include "brennagardlib/core/objectref.h"
#include "brennagardlib/core/soundsystem.h"
#include "brennagardlib/session/messagehandler.h"
#include "brennagardlib/session/messagevalue.h"
#include "source/characters/character.h"
#include "source/characters/characterorder.h"
#include "source/map/province.h"
#include "source/military/subunit.h"
#include "source/military/unit.h"
#include "source/world/worldcontext.h"
#include "source/world/worldplayers.h"

namespace unitorders {

namespace {

// Turns armies, regiments and characters into references that a command can carry, and turns the
// references back into live objects. Name fills a reference with id and name; ResolveArmy and
// ResolveRegiment find the object again by id alone. The ownership checks build on these lookups
// and give a reason when they refuse. The remaining functions serve the player's own machine: they
// tell whether a character is his, play a sound and post the disband message.
template <class T>
void NameObject(CNamedObjectRef& reference, const T* object) {
    // Null overwrites the reference with an empty id and name, so nothing of an earlier object
    // stays behind.
    reference.SetId(object ? object->GetId() : CId());
    reference.SetName(object ? object->GetName() : std::string());
}

// Type and number joined by a dot: type 4 with number 17 reads "4.17".
std::string IdText(const CId& id) { return std::to_string(id.GetType()) + "." + std::to_string(id.GetId()); }

}  // namespace

void Name(CNamedObjectRef& reference, const CUnit* army) { NameObject(reference, army); }

void Name(CNamedObjectRef& reference, const CSubUnit* regiment) { NameObject(reference, regiment); }

void Name(CNamedObjectRef& reference, const CCharacter* character) { reference = CharacterRef(character); }

CUnit* ResolveArmy(const CNamedObjectRef& reference) {
    // The id's type is tested before the lookup, so a reference to another kind of object is
    // turned away at once.
    if (reference.GetId().GetType() != ID_TYPE_UNIT) return nullptr;
    CUnit* army = dynamic_cast<CUnit*>(FindById(reference.GetId()));
    // An army that is found but no longer valid counts as gone.
    return army && army->IsValid() ? army : nullptr;
}

CSubUnit* ResolveRegiment(const CNamedObjectRef& reference) {
    if (reference.GetId().GetType() != ID_TYPE_REGIMENT) return nullptr;
    return dynamic_cast<CSubUnit*>(FindById(reference.GetId()));
}

bool OwnsArmy(const CCharacter* character, const CNamedObjectRef& reference, std::string& reason) {
    const CUnit* army = ResolveArmy(reference);
    // An army that no longer resolves is no breach of ownership, so it passes here; the order's
    // validity check is what refuses it.
    if (!army || army->GetOwner() == character) return true;
    reason = "its character does not own army " + IdText(reference.GetId());
    return false;
}

bool OwnsRegiment(const CCharacter* character, const CNamedObjectRef& reference, std::string& reason) {
    const CSubUnit* regiment = ResolveRegiment(reference);
    if (!regiment || regiment->GetOwner() == character) return true;
    reason = "its character does not own regiment " + IdText(reference.GetId());
    return false;
}

bool IsLocalPlayer(const CCharacter* character) {
    const CWorldPlayers* context = GetWorldPlayers();
    return context && character && character->IsValid() && context->GetLocalPlayerCharacter() == character;
}

void PlaySound(const std::string& name) {
    CSoundSystem* sounds = CSoundSystem::GetInstance();
    // A sound still playing is not started again, so several orders given together are heard once.
    if (!sounds->IsEffectPlaying(name)) sounds->PlayEffect(name);
}

// The army must still exist and have an owner, who is read without a test. The disband order
// ensures this by calling here only after IsLocalPlayer has accepted the owner.
void RaiseDisbandMessage(const CUnit& army) {
    CMessageHandler* messages = CMessageHandler::GetInstance();
    CTextParameterList parameters;
    parameters.Append("MESSENGER", CMessageHandler::LocalizeKey("MESSAGE_HEAD_ADM"));
    parameters.Append("UNIT", army.GetName());
    // The owner is the message's subject: its texts are read in his context.
    const CId owner = army.GetOwner()->GetId();
    const CProvince* location = army.GetLocation();
    // A missing location is given as province 0.
    messages->PostMessage(std::make_unique<CMessageValue>(messages->FindMessageType("DISBAND"), parameters,
                                                          owner, location ? location->GetId() : 0, owner,
                                                          army.GetId()));
}

}  // namespace unitorders
