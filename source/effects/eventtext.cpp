// The named arguments of event texts: characters, titles, the province and the year of a scope.
#include "source/effects/eventtext.h"

#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "source/characters/character.h"
#include "source/characters/eventscope.h"
#include "source/characters/textscopecontext.h"
#include "source/map/province.h"
#include "source/map/region.h"
#include "source/titles/dynasty.h"
#include "source/titles/jobtitle.h"
#include "source/titles/landedtitle.h"
#include "source/world/worldcontext.h"
#include "source/world/worldlists.h"

namespace {

// The pronoun arguments and their keys by sex; the first four are all a null character gets.
struct SPronoun {
    // Appended to the caller's prefix to form the argument's name, so PRONOUN with "ROOT_" becomes
    // ROOT_PRONOUN.
    const char* name;
    // The two sexes hold text keys, not finished words; AddKey hands them on to be resolved.
    const char* female;
    const char* male;
};
// The order of the first four rows matters, because the null character's arguments are taken by
// position. A row only valid characters should get belongs after them.
constexpr SPronoun PRONOUNS[] = {
    {"START_PRONOUN", "EV_SHE_S", "EV_HE_S"}, {"PRONOUN", "EV_SHE", "EV_HE"},
    {"OBJECT", "EV_HER", "EV_HIM"},           {"SUBJECT", "EV_HERS", "EV_HIS"},
    {"SIBLING", "EV_SISTER", "EV_BROTHER"},   {"CHILD", "EV_DAUGHTER", "EV_SON"},
    {"HIS_HER", "EV_HER", "EV_HIS"},
};
constexpr int NULL_CHARACTER_PRONOUNS = 4;

// A text argument of a key (a name that is no key shows as written).
void AddKey(CInternationalizedText& text, const std::string& name, const std::string& key) {
    // The value is wrapped as a text of its own so that it is treated as a key; AddString is used
    // for values that are already finished text.
    text.AddText(name, CInternationalizedText(key));
}

// The ruler's title as the texts put it before his name: his primary landed title's name, else his
// job title's name, each followed by a space; empty for a man with neither.
std::string RulerTitle(const CCharacter& character) {
    // The primary title is used without a test of its own here; holding titles is the condition
    // that lets it be.
    if (character.HoldsTitles()) return character.GetDemesne().GetPrimaryTitle()->GetName() + " ";
    const CJobTitle* job = character.GetJobTitle();
    if (job && job->IsValid()) return job->GetLocalizedName() + " ";
    return std::string();
}

}  // namespace

void SetCharacterTextVariables(CInternationalizedText& text, const CCharacter& character,
                               const std::string& prefix) {
    if (!character.IsValid()) {
        // With the prefix "FROM_" this gives FROM_START_PRONOUN, FROM_PRONOUN, FROM_OBJECT and
        // FROM_SUBJECT. No names follow, since the rest of the method reads a real character.
        for (int i = 0; i < NULL_CHARACTER_PRONOUNS; ++i)
            AddKey(text, prefix + PRONOUNS[i].name, PRONOUNS[i].male);
        return;
    }
    AddKey(text, prefix + "CHARACTERNAME", character.GetFullName());
    // A character without a current name goes by his birth name.
    AddKey(text, prefix + "FIRSTNAME",
           character.GetName().empty() ? character.GetBirthName() : character.GetName());
    // A character without a valid liege is named as his own liege, so the argument is filled for
    // every valid character.
    const CCharacter* liege = character.GetLiege();
    AddKey(text, prefix + "LIEGECHARACTERNAME",
           (IsValidCharacter(liege) ? liege : &character)->GetFullName());
    if (IsValidCharacter(character.GetFather()))
        AddKey(text, prefix + "FATHERNAME", character.GetFather()->GetFullName());
    if (IsValidCharacter(character.GetMother()))
        AddKey(text, prefix + "MOTHERNAME", character.GetMother()->GetFullName());
    if (const CDynasty* dynasty = character.GetDynasty())
        AddKey(text, prefix + "DYNASTYNAME", dynasty->GetName());
    // The trailing space lets a template put the name directly after the title, and an empty title
    // then leaves no stray space.
    const std::string rulerTitle = RulerTitle(character);
    text.AddString("RULERTITLE", rulerTitle);
    // Unlike in RulerTitle, nothing has established here that he holds a title, so the pointer is
    // tested for null and validity.
    const CLandedTitle* primary = character.GetDemesne().GetPrimaryTitle();
    if (primary && primary->IsValid()) {
        AddKey(text, "LANDEDTITLE", primary->GetTag());
        text.AddString("LANDEDTITLEFULL", primary->GetName());
    }
    text.AddString(prefix + "CHARACTERTITLE", rulerTitle);
    // Walks the whole table, so a valid character also gets SIBLING, CHILD and HIS_HER.
    for (const SPronoun& pronoun : PRONOUNS) {
        AddKey(text, prefix + pronoun.name, character.IsFemale() ? pronoun.female : pronoun.male);
    }
}

// RULERTITLE is the bare title name here, without the trailing space that RulerTitle adds for a
// character.
void SetTitleTextVariables(CInternationalizedText& text, const CLandedTitle& title) {
    if (!title.IsValid()) return;
    AddKey(text, "LANDEDTITLE", title.GetTag());
    text.AddString("LANDEDTITLEFULL", title.GetName());
    text.AddString("RULERTITLE", title.GetName());
}

// Arguments are collected on one text, which is resolved at the end. The setters take references,
// so an absent character or title has to arrive as an invalid object, which they test for, and not
// as a null pointer.
std::string SetEventTextVariables(const CEventScope& scope, const std::string& key) {
    CInternationalizedText text(key);
    SetCharacterTextVariables(text, *scope.GetCharacterField(), "");
    SetTitleTextVariables(text, *scope.GetTitle());
    const CEventScope& from = scope.GetFrom();
    SetCharacterTextVariables(text, *from.GetCharacterField(), "FROM_");
    SetCharacterTextVariables(text, *scope.GetRootCharacter(), "ROOT_");
    // Raw dates count hours. Both divisions drop the remainder, so the year changes only when it
    // is complete: with 24 hours and 365 days, 8759 hours past YEAR_ZERO give 364 days and year 0,
    // 8760 give 365 days and year 1.
    text.AddInt("YEAR",
                (GetWorldDate().GetRaw() - CDate::YEAR_ZERO) / CDate::HOURS_PER_DAY / CDate::DAYS_PER_YEAR);

    // Without a province none of the province, region and owner arguments are added.
    const CProvince* province = FindWorldProvince(scope.GetProvinceId());
    if (province) {
        text.AddString("PROVINCENAME", province->GetName());
        const CRegion* region = province->GetRegion();
        // A province outside any region still fills the argument, with empty text.
        text.AddString("REGIONNAME", region ? region->GetName() : std::string());
        const CLandedTitle* county = province->GetCountyTitle();
        if (county && county->IsValid()) {
            AddKey(text, "OWNERNAME", county->GetTag());
            text.AddString("OWNERFULLNAME", county->GetName());
            text.AddString("OWNERADJ", county->GetAdjective());
        }
    }

    const CCharacter* fromCharacter = from.GetCharacterField();
    const CProvince* fromProvince = FindWorldProvince(from.GetProvinceId());
    // FROM names the character first, then the province, and is empty when there is neither, so
    // the argument is present in each case. The scope's own validity is asked only for the
    // character.
    if (from.IsValid() && IsValidCharacter(fromCharacter)) {
        text.AddString("FROM", fromCharacter->GetFullName());
    } else if (fromProvince) {
        text.AddString("FROM", fromProvince->GetName());
    } else {
        text.AddString("FROM", std::string());
    }
    // Bracketed expressions walk from the event's scope.
    CTextScopeContext context;
    // The context is given the address of the caller's scope and is gone when this method returns.
    // The named arguments are filled first; the brackets are then expanded in the result.
    context.SetEventScope(&scope);
    return context.Substitute(text.GetString(GetLocalizationContext()));
}
