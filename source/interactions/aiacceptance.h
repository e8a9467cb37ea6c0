// The AI's answer to an interaction: the acceptance value of each kind and the common decision that
// turns it into no, maybe or yes.
#pragma once

#include <cstdint>
#include <string>

class CCharacter;
class CCharacterInteraction;
class CDiplomaticRelation;

// The answers of GetAIInteractionAcceptance.
enum EAIAnswer : int32_t { AI_ANSWER_NO = 0, AI_ANSWER_MAYBE = 1, AI_ANSWER_YES = 2 };

// The answer of the character to the interaction. Above INTERACTION_THRESHOLD_FOR_YES it is yes; from
// INTERACTION_THRESHOLD_FOR_NO up a maybe, accepted when a draw of the AI's generator (0..99) falls below
// the value; else no. `accepted` (may be null) receives the decision; only with it is the draw taken, so
// that asking how someone would answer draws nothing. A non-empty tooltip is headed by the answering
// character's name line. A proposal of an AI character to a human who remembers refusing it is a no.
int32_t GetAIInteractionAcceptance(CCharacter* answering, const CCharacterInteraction& interaction,
                                   bool* accepted, std::string* tooltip);
// The acceptance value (0..100; some kinds may leave the range) of the kind's own rule.
int32_t GetAIAcceptanceValue(CCharacter* answering, const CCharacterInteraction& interaction,
                             std::string* tooltip);
// The form_clan rule: how willing the answering lord would be to follow the actor into a clan of his own;
// its refusal of two of the same clan only with `sameClanTest`.
int32_t GetFormClanAcceptance(CCharacter* answering, CCharacter* actor, bool sameClanTest);
// Appends the reason's localised text, resolved for the character, to the tooltip (after a line break
// when it is not empty); nothing without a tooltip.
void AddAIReasonLine(std::string* tooltip, const std::string& key, const CCharacter* character);

// Whether the relation holds a hostage on either side.
bool RelationHoldsHostage(const CDiplomaticRelation* relation);

// The whole months from the first date to the second (0 or less when the second is not later).
int32_t MonthsBetween(int32_t fromRaw, int32_t toRaw);

// Installs the decision of the waiting offers of AI characters and the draws of their answer delays
// from the AI's generator, and the AI's civil-war desire for "ai_want_civil_war" (called with the
// interactions' other hooks).
void InstallAIAcceptanceHooks();
