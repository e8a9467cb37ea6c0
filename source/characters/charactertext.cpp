// The texts that name a character's titles and realm, and the enumerations of titles and realms.
#include "source/characters/charactertext.h"

#include <cstdio>

#include "brennagardlib/core/list.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "source/characters/character.h"
#include "source/characters/demesne.h"
#include "source/characters/localisedtext.h"
#include "source/titles/dynasty.h"
#include "source/titles/landedtitle.h"

namespace {

// The most titles a list names; the rest are counted.
constexpr int32_t LISTED_TITLES = 100;
// These numbers are compared directly with what GetTier returns, so they must stay equal to the
// tiers of CLandedTitle.
constexpr int32_t TIER_KOKUJIN = 2;
constexpr int32_t TIER_DAIMYO = 3;
constexpr int32_t TIER_CLAN = 5;

// Stands in until a source is installed, so FormatTitleList can call g_armsSlot without a null
// check.
int32_t NoArms(const CDynasty*) { return 0; }

ArmsSlotSource g_armsSlot = NoArms;

// His held titles while he lives (or has no death date), his old holdings once he has died.
const CList<CLandedTitle*>& LookedAtTitles(const CCharacter* character) {
    const CDemesne& demesne = character->GetDemesne();
    // A death year of 1 or less counts as no death date. Both branches return a reference to the
    // demesne's own list, so nothing is copied and callers must not keep it beyond the character.
    if (character->GetDeathDate().GetYear() <= 1 || character->IsAlive()) return demesne.GetTitles();
    return demesne.GetOldHoldings();
}

// The separator after entry i of n: ", " while more than one remains, " " and AND before the last.
void AppendSeparator(std::string& out, size_t i, size_t n) {
    // For n = 3, entry 0 leaves 2 and gets the comma, entry 1 leaves 1 and gets AND, entry 2
    // leaves 0 and gets nothing. The subtraction is unsigned, so i must stay below n or it wraps
    // to a huge count.
    const size_t remaining = n - i - 1;
    if (remaining > 1)
        out += ", ";
    else if (remaining == 1)
        out += " " + LocalizeKey("AND");
}

}  // namespace

std::string GetTitlesText(const CCharacter* character, int32_t tier) {
    int32_t count = 0;
    std::string listing;
    for (const CLandedTitle* title : LookedAtTitles(character)) {
        if (title->GetTier() != tier) continue;
        if (count < LISTED_TITLES) {
            listing += count == 0 ? "\xA7Y" : "\xA7W, \xA7Y";
            listing += title->GetLocalizedName();
        }
        // Counting goes on past the limit while names stop being added: 103 matching titles list
        // 100 names, AND_MORE gets 3, and LIST_TITLES still gets 103.
        ++count;
    }
    if (count == 0) return LocalizeKey("HAS_NO_TITLES");
    if (count > LISTED_TITLES) listing += MakeFromKeyWithInt("AND_MORE", "COUNT", count - LISTED_TITLES);
    CInternationalizedText text("LIST_TITLES");
    text.AddInt("COUNT", count);
    text.AddString("TITLES", listing);
    return text.GetString(GetLocalizationContext());
}

std::string GetClanLeaderTitlesText(const CCharacter* character) {
    for (const CLandedTitle* title : LookedAtTitles(character)) {
        if (title->GetTier() == TIER_CLAN)
            return MakeFromKeyWith1("CLAN_LEADER_OF", "CLAN", title->GetLocalizedName());
    }
    return LocalizeKey("NOT_CLAN_LEADER");
}

std::string GetHighestTitleText(const CCharacter* character) {
    const char* key = "NOT_LANDED";
    for (const CLandedTitle* title : character->GetDemesne().GetTitles()) {
        const int32_t tier = title->GetTier();
        if (tier == TIER_CLAN) return LocalizeKey("CLAN_LEADER");
        // A clan title ends the search at once, while DAIMYO must wait for a possible clan title
        // later in the list. The test on KOKUJIN keeps a later lower title from replacing DAIMYO;
        // it goes through std::string because comparing the bare pointers would not compare the
        // text.
        if (tier == TIER_DAIMYO)
            key = "DAIMYO";
        else if (tier == TIER_KOKUJIN && std::string(key) != "DAIMYO")
            key = "KOKUJIN";
    }
    return LocalizeKey(key);
}

const CLandedTitle* GetRealmTitle(const CCharacter* character) {
    const CCharacter* named =
        character->HoldsTitles() || !character->GetEmployer() ? character : character->GetEmployer();
    return named->GetDemesne().GetPrimaryTitle();
}

std::string FormatTitleList(const std::vector<const CLandedTitle*>& titles) {
    std::string out;
    for (size_t i = 0; i < titles.size(); ++i) {
        const CLandedTitle* title = titles[i];
        out += title->GetName();
        const CCharacter* holder = title->GetHolder();
        const int32_t slot =
            IsValidCharacter(holder) && holder->GetDynasty() ? g_armsSlot(holder->GetDynasty()) : 0;
        char digits[8];
        // The double remainder brings any slot, negative ones included, into 0 to 999: 7 prints
        // 007, 1234 prints 234 and -1 prints 999. Three digits and the terminator therefore fit
        // the buffer.
        std::snprintf(digits, sizeof(digits), "%03d", ((slot % 1000) + 1000) % 1000);
        out += " @";
        out += digits;
        out += " ";
        AppendSeparator(out, i, titles.size());
    }
    return out;
}

std::string FormatCharacterRealmList(const std::vector<const CCharacter*>& characters) {
    std::string out;
    for (size_t i = 0; i < characters.size(); ++i) {
        out += GetRealmTitle(characters[i])->GetName();
        AppendSeparator(out, i, characters.size());
    }
    return out;
}

// Null puts NoArms back, which keeps the pointer callable.
void SetArmsSlotSource(ArmsSlotSource source) { g_armsSlot = source ? source : NoArms; }
