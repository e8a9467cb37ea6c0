// The messages that the world raises for the player: its rules, events and commands alike.
#pragma once

#include <string>

#include "brennagardlib/core/id.h"

class CCharacter;
class CProvince;
class CTextParameterList;

// Raises a message of the type through the message handler (which decides whether a player sees it) and
// writes it to the log as a game line, so that a run without a screen shows what the effects announced.
// The object is the army or character the message names (none by default).
void PostEffectMessage(const std::string& type, const CTextParameterList& parameters, const CCharacter* first,
                       const CProvince* place, const CCharacter* second, const CId& object = CId());

// Raises a message of the type through the message handler alone: the handler writes it to the log when
// it concerns the player. For events whose own log line is written by their raiser.
void RaiseMessage(const std::string& type, const CTextParameterList& parameters, const CCharacter* first,
                  const CProvince* place, const CCharacter* second, const CId& object = CId());
