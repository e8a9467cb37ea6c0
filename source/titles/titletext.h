// The words under which a title is shown for a character: by his culture, sex, holding and tier.
#pragma once

#include <cstdint>
#include <string>

class CCharacter;

// The text of a title word for the character: the key with "_female" when he is female and the female
// variant is allowed, the tier's word ("baron" .. "emperor", tiers 1..5) and the holding's word ("city",
// "temple", "trade_post" for holdings 1..3; 0 and 4 add none, any other "none") put before it; then the
// first defined of that stem with his culture's name, with his culture group's name, and alone. When none
// is defined the tier is dropped first, then the female suffix; the key itself at last, and for a
// character who is not valid.
std::string LocalizeTitleText(const std::string& key, const CCharacter* character, bool femaleAllowed,
                              int32_t holding, int32_t tier);
