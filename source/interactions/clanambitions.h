// The clan moves' shared steps around the actor's ambition: its backers, their wars and its end, and the
// lists of names the clan offers show.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CCharacter;
class CObjective;

// The character's ambition when its type is of the kind (OBJECTIVE_FORM_CLAN, OBJECTIVE_TAKE_OVER_CLAN);
// null otherwise.
CObjective* GetAmbitionOfKind(const CCharacter* character, int32_t kind);
// Ends the character's ambition: every backer leaves (with his stake back when refunded), then the
// ambition goes with his modifiers recomputed and without its cancel effect.
void EndAmbition(CCharacter* character, CObjective* ambition, bool refund);

// The attacker declares war on the defender at once: a declaration of war resolved on the spot, free of
// cost and without its test. Logged and skipped when no declaration of war can be made.
void DeclareWarAtOnce(CCharacter* attacker, CCharacter* defender);
// Each backer of the ambition who leads a clan of his own and is a vassal of neither side declares war
// on the refusing recipient, in the ambition's order.
void BackersDeclareWar(const CObjective& ambition, CCharacter* actor, CCharacter* recipient);

// The rule "NOT_YOUR_CLAN" of founding and taking over a clan: it fails when the actor is the recipient or
// leads his clan himself; a failure appends its line (failed mark, text, line break) to the text when
// given. True when it fails.
bool FailsNotYourClan(const CCharacter* actor, const CCharacter* recipient, std::string* text);

// The backers of the ambition who are not vassals of the recipient, in the ambition's order.
std::vector<CCharacter*> GetExternalBackers(const CObjective& ambition, const CCharacter* recipient);
// The names joined by ", ", the last one after a blank and the localised "AND".
std::string JoinNames(const std::vector<std::string>& names);
// " ", the localised "USURP_EXTERNAL" and the list of the names of the backers' clans; empty without
// backers.
std::string ExternalBackersText(const std::vector<CCharacter*>& backers);
