// Title words by culture, sex, holding and tier; the landed titles' titled names, deeds and forms of
// address, and the minor titles' texts for their holders.
#include "source/titles/titletext.h"

#include "brennagardlib/script/internationalizedtext.h"
#include "source/characters/character.h"
#include "source/characters/demesne.h"
#include "source/map/culture.h"
#include "source/map/culturegroup.h"
#include "source/titles/landedtitle.h"
#include "source/titles/minortitle.h"

namespace {

// The holding that names no holding word of its own (a county's castle).
constexpr int32_t HOLDING_WHOLE = 4;

const char* HoldingWord(int32_t holding) {
    switch (holding) {
        case 0:
            return "";
        case 1:
            return "city";
        case 2:
            return "temple";
        case 3:
            return "trade_post";
        default:
            return "none";
    }
}

// The text of the key when the localisation defines it, else nothing.
bool FindDefined(const std::string& key, std::string& out) {
    std::string text = LocalizeKey(key);
    if (text == key) return false;
    out = std::move(text);
    return true;
}

// The text the title word K gives for the holder: LocalizeTitleText when it is defined there, else
// the localised K.
std::string TitleWordFor(const std::string& key, const CCharacter* character) {
    const std::string text = LocalizeTitleText(key, character, true, HOLDING_WHOLE, 0);
    return text != key ? text : LocalizeKey(key);
}

}  // namespace

std::string LocalizeTitleText(const std::string& key, const CCharacter* character, bool femaleAllowed,
                              int32_t holding, int32_t tier) {
    if (!IsValidCharacter(character)) return key;
    const std::string tierWord = GetTierName(tier);
    const bool female = character->IsFemale() && femaleAllowed;
    const std::string holdingWord = HoldingWord(holding == HOLDING_WHOLE ? 0 : holding);
    std::string stem = key + (female ? "_female" : "");
    if (!tierWord.empty()) stem = tierWord + "_" + stem;
    if (!holdingWord.empty()) stem = holdingWord + "_" + stem;
    std::string text;
    if (const CCulture* culture = character->GetCulture()) {
        if (FindDefined(stem + "_" + culture->GetName(), text)) return text;
        if (const CCultureGroup* group = culture->GetGroup()) {
            if (FindDefined(stem + "_" + group->GetKey(), text)) return text;
        }
    }
    if (FindDefined(stem, text)) return text;
    if (!tierWord.empty()) return LocalizeTitleText(key, character, femaleAllowed, holding, 0);
    if (female) return LocalizeTitleText(key, character, false, holding, tier);
    return key;
}

std::string CLandedTitle::GetTitledName(const CCharacter* character) const {
    if (!m_titleText.empty()) return LocalizeKey(m_titleText);
    return TitleWordFor(GetTierName(m_tier), IsValidCharacter(character) ? character : GetHolder());
}

std::string CLandedTitle::GetDeedText() const {
    return TitleWordFor(GetTierName(m_tier) + "_deed", GetHolder()) + " " + GetLocalizedName();
}

std::string CLandedTitle::GetFormOfAddress() const {
    if (!m_formOfAddress.empty()) return LocalizeKey(m_formOfAddress);
    return TitleWordFor(GetTierName(m_tier) + "_foa", GetHolder());
}

std::string CMinorTitle::GetTitleText(const CCharacter* character) const {
    const CCharacter* subject =
        IsSpouseContext() && IsValidCharacter(character) ? character->GetCurrentSpouse() : character;
    const CCharacter* employer = IsValidCharacter(subject) ? subject->GetEmployer() : nullptr;
    const CLandedTitle* realm =
        IsValidCharacter(employer) ? employer->GetDemesne().GetPrimaryTitle() : GetNullLandedTitle();
    std::string text = LocalizeTitleText(GetTag(), character, true, 0, realm->GetTier());
    if (text == GetTag()) text = LocalizeKey(GetTag());
    if (!IsRealmInName()) return text;
    return LocalizeKeyWithArgs("TITLE_OF_EMPLOYER", "TITLE", text, "EMPLOYER", realm->GetLocalizedName());
}
