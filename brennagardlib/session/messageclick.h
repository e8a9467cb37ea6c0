// The click actions of messages: what clicking a message in the log or the pop-up does on the screen.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class CId;
class CMessageValue;

// What the actions ask of the screen that shows the game: the in-game screen installs itself while a
// game runs on it; without one a click does nothing.
class CMessageClickTarget {
public:
    virtual ~CMessageClickTarget() = default;
    // Selects the unit of the id alone and centres the map on its province (nothing when it is gone).
    virtual void ShowUnit(const CId& unit) = 0;
    // Opens the character view on the character of the id (nothing when he is not valid).
    virtual void ShowCharacter(const CId& character) = 0;
    // Centres the map on the province; with `select`, selects it alone first unless it is selected.
    virtual void ShowProvince(int32_t provinceId, bool select) = 0;
};

void SetMessageClickTarget(CMessageClickTarget* target);
CMessageClickTarget* GetMessageClickTarget();

// The unit of the message's object id: selected alone, the map centred on it. Nothing for a null id
// or one numbered 65534 (no unit).
void OnMessageClickUnit(CMessageValue& message);
// The character of the message's object id opened (same exclusions as OnMessageClickUnit).
void OnMessageClickCharacter(CMessageValue& message);
// The map centred on the message's province (its own, else the first subject's, else the second's).
void OnMessageClickLocation(CMessageValue& message);
// As OnMessageClickLocation, and the province selected when it is not.
void OnMessageClickScope(CMessageValue& message);

// The click action that messages of the type carry when their raiser gives none: the unit for
// "UNITARRIVED", the character for the court, family, plot and title messages, the province for the
// interaction answers ("..._ACCEPT", "..._DECLINE"), clans, sieges and battles, the province selected
// for buildings and trade posts; none for the rest.
std::function<void(CMessageValue&)> DefaultMessageAction(const std::string& typeName);
