// The named arguments of event and decision texts, filled from an event scope: names of the scope's,
// ROOT's and FROM's characters, pronouns by sex, title names, the province and its owner, the year.
#pragma once

#include <string>

class CCharacter;
class CEventScope;
class CInternationalizedText;
class CLandedTitle;

// The template of the key with its arguments filled from the scope, resolved in the game's text
// context, its bracketed expressions expanded from the scope.
std::string SetEventTextVariables(const CEventScope& scope, const std::string& key);
// Adds the character's arguments, each name preceded by the prefix ("", "ROOT_" or "FROM_"); for the
// null character only the male pronoun keys.
void SetCharacterTextVariables(CInternationalizedText& text, const CCharacter& character,
                               const std::string& prefix);
// Adds LANDEDTITLE, LANDEDTITLEFULL and RULERTITLE of a valid title; nothing for the null title.
void SetTitleTextVariables(CInternationalizedText& text, const CLandedTitle& title);
