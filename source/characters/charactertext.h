// The texts that name a character's titles, realm and clan relations in localised texts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CCharacter;
class CDynasty;
class CLandedTitle;

// The list of his landed titles of the tier (his old holdings once he has died): LIST_TITLES with COUNT
// and the first 100 names (AND_MORE with the rest's COUNT after them), or HAS_NO_TITLES.
std::string GetTitlesText(const CCharacter* character, int32_t tier);
// CLAN_LEADER_OF with the first clan title among those titles, else NOT_CLAN_LEADER.
std::string GetClanLeaderTitlesText(const CCharacter* character);
// CLAN_LEADER, DAIMYO, KOKUJIN or NOT_LANDED by the highest rank among the titles he holds.
std::string GetHighestTitleText(const CCharacter* character);
// The primary title of the character, or of his employer's when he holds no landed title.
const CLandedTitle* GetRealmTitle(const CCharacter* character);

// The enumeration of the titles: each name followed by " @", the three digits of the atlas slot of the
// arms of its holder's dynasty and " ", joined by ", " and, before the last, " " and the AND text.
std::string FormatTitleList(const std::vector<const CLandedTitle*>& titles);
// The enumeration of the characters' realms: the name of each one's primary title (his employer's when
// he holds none), joined as in FormatTitleList.
std::string FormatCharacterRealmList(const std::vector<const CCharacter*>& characters);

// The source of a dynasty's coat-of-arms atlas slot; installed by the coats of arms, 0 for every
// dynasty until then.
using ArmsSlotSource = int32_t (*)(const CDynasty* dynasty);
void SetArmsSlotSource(ArmsSlotSource source);
