// The family, marriage and court effects: reading their values, changing the characters and their lines.
#include "source/effects/familyeffects.h"

#include <algorithm>
#include <cstdlib>
#include <ostream>

#include "brennagardlib/core/log.h"
#include "brennagardlib/core/random.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/token.h"
#include "brennagardlib/session/messagevalue.h"
#include "source/characters/character.h"
#include "source/characters/charactermanager.h"
#include "source/characters/eventscope.h"
#include "source/characters/playermessage.h"
#include "source/conditions/valueplace.h"
#include "source/effects/charactereffects.h"
#include "source/map/culture.h"
#include "source/map/province.h"
#include "source/titles/dynasty.h"
#include "source/titles/dynastydatabase.h"
#include "source/titles/landedtitle.h"
#include "source/titles/titledatabase.h"
#include "source/world/worldlists.h"

namespace {

// The flagged character when valid, else null.
CCharacter* ValidOrNull(CCharacter* character) {
    // Folds absent and invalid into null, so callers need a single test.
    return character && character->IsValid() ? character : nullptr;
}

// A married woman parts from her current husband before a new marriage.
void SeparateMarriedWoman(CCharacter* woman) {
    // Men and unmarried women pass through unchanged, which lets the caller run this on both
    // partners without asking who is the woman.
    if (!woman->IsFemale() || !woman->IsMarried()) return;
    // Kept before the first removal, because her current spouse can no longer be asked for
    // afterwards. Each RemoveSpouse call names one partner, so both sides are told.
    CCharacter* husband = woman->GetCurrentSpouse();
    woman->RemoveSpouse(husband);
    husband->RemoveSpouse(woman);
}

std::string FullName(const CCharacter* character) {
    // Null becomes the null character, so a tooltip can be built even when nobody was found.
    return (character ? character : GetNullCharacter())->GetFullName();
}

// A name of the list picked by the scope's seed; the fallback for an empty list.
std::string PickName(const std::vector<std::string>& names, const CEventScope& scope,
                     const std::string& fallback) {
    // Also keeps the remainder below from dividing by zero.
    if (names.empty()) return fallback;
    // The same seed and list give the same name: seed 17 with five names picks index 2.
    return names[scope.GetSeed() % names.size()];
}

}  // namespace

std::string EffectText(const char* key,
                       std::initializer_list<std::pair<const char*, std::string>> arguments) {
    // All arguments go in as finished strings; an effect that needs a number builds its text
    // itself.
    CInternationalizedText text(key);
    for (const auto& argument : arguments) text.AddString(argument.first, argument.second);
    return text.GetString(GetLocalizationContext());
}

// ---- add_spouse ----

bool CAddSpouseEffect::SetValue(const CToken& value) {
    // The base class has the first try; only a value it does not take is read as an id.
    if (CEffect::SetValue(value)) return true;
    // Text without leading digits gives 0, which FindSpouse treats as no id. An unknown id is
    // reported, yet the value counts as read, so loading goes on and the effect later finds no
    // spouse.
    m_characterId = std::atoi(value.GetText());
    if (!ValidOrNull(GetCharacterById(static_cast<uint32_t>(m_characterId))))
        CValuePlace::ReportUnknown("character", value);
    return true;
}

// A valid target wins over the id. The id is looked up at each call, so the answer follows the
// characters as they are at that moment, not as they were when the script was read.
CCharacter* CAddSpouseEffect::FindSpouse(const CEventScope& scope) const {
    if (CCharacter* target = ValidOrNull(GetTargetCharacter(scope))) return target;
    if (m_characterId <= 0) return nullptr;
    return ValidOrNull(GetCharacterById(static_cast<uint32_t>(m_characterId)));
}

void CAddSpouseEffect::Execute(CEventScope& scope) const {
    CCharacter* character = GetValidScopeCharacter(scope);
    CCharacter* spouse = FindSpouse(scope);
    // The null character never changes, nor does anyone marry himself.
    if (!character || !spouse || spouse == character) return;
    // Both are parted before the marriage, since either of them may be the married woman. After
    // Marry, the current spouse could be the new one.
    SeparateMarriedWoman(character);
    SeparateMarriedWoman(spouse);
    character->Marry(spouse);
}

std::string CAddSpouseEffect::GetTooltipLine(CEventScope& scope) const {
    const CCharacter* character = GetValidScopeCharacter(scope);
    const CCharacter* spouse = FindSpouse(scope);
    // No line is shown when either partner is missing.
    if (!character || !spouse) return std::string();
    return EffectText("MARRIAGEEFFECT", {{"WHO", FullName(character)}, {"SPOUSE", FullName(spouse)}});
}

// ---- remove_spouse ----

void CRemoveSpouseEffect::Execute(CEventScope& scope) const {
    CCharacter* character = GetValidScopeCharacter(scope);
    // The current spouse is used as an object below, so the marriage has to be established first.
    if (!character || !character->IsMarried()) return;
    // Held in a local because the second removal still needs him after the first has changed the
    // character's marriages.
    CCharacter* spouse = character->GetCurrentSpouse();
    character->RemoveSpouse(spouse);
    spouse->RemoveSpouse(character);
}

std::string CRemoveSpouseEffect::GetTooltipLine(CEventScope& scope) const {
    const CCharacter* character = GetValidScopeCharacter(scope);
    // The same condition as in Execute, so the line appears only when there is a marriage to end.
    if (!character || !character->IsMarried()) return std::string();
    return EffectText("DIVORCEEFFECT",
                      {{"WHO", FullName(character)}, {"SPOUSE", FullName(character->GetCurrentSpouse())}});
}

// ---- dynasty, family ----

bool CDynastyEffect::SetValue(const CToken& value) {
    // Cleared first, so a second reading does not keep the choice of an earlier one.
    m_dynastyId = 0;
    m_father = m_mother = m_bastard = false;
    switch (value.GetType()) {
        case TOKEN_FATHER:
            m_father = true;
            return true;
        case TOKEN_MOTHER:
            m_mother = true;
            return true;
        case TOKEN_BASTARD:
            m_bastard = true;
            return true;
        default:
            break;
    }
    // The family words are matched by token type before the base class sees the value; a number is
    // what remains after both.
    if (CEffect::SetValue(value)) return true;
    // A value that is no number is refused with false. A number that names no dynasty is only
    // reported and still counts as read, which leaves the effect without a dynasty to set.
    if (!CValuePlace::StartsWithInteger(value)) {
        CValuePlace::Report(value, "father, mother, bastard, a scope word or a dynasty id");
        return false;
    }
    m_dynastyId = std::atoi(value.GetText());
    const CDynasty* dynasty = GetDynastyDatabase()->FindDynasty(m_dynastyId);
    if (!dynasty || !dynasty->IsValid()) CValuePlace::ReportUnknown("dynasty", value);
    return true;
}

// Tries father, mother, target and id in turn. A parent who is asked for but not valid does not
// end the search; it falls through to the next source. With `father`, no father and no target, the
// id is 0 and the result is null.
CDynasty* CDynastyEffect::ChooseDynasty(const CEventScope& scope, const CCharacter& character) const {
    if (m_father && ValidOrNull(character.GetFather())) return character.GetFather()->GetDynasty();
    if (m_mother && ValidOrNull(character.GetMother())) return character.GetMother()->GetDynasty();
    if (const CCharacter* target = ValidOrNull(GetTargetCharacter(scope))) return target->GetDynasty();
    // An id of 0 means none was given, so the database is not asked.
    CDynasty* dynasty = m_dynastyId != 0 ? GetDynastyDatabase()->FindDynasty(m_dynastyId) : nullptr;
    return dynasty && dynasty->IsValid() ? dynasty : nullptr;
}

void CDynastyEffect::Execute(CEventScope& scope) const {
    CCharacter* character = GetValidScopeCharacter(scope);
    if (!character) return;
    CDynasty* dynasty = ChooseDynasty(scope, *character);
    // The dynasty of a parent or target is handed over by ChooseDynasty untested, so validity is
    // checked here as well as null. A character without a usable dynasty to take keeps his own.
    if (dynasty && dynasty->IsValid()) character->SetDynasty(dynasty, dynasty->GetId(), true);
}

std::string CDynastyEffect::GetTooltipLine(CEventScope& scope) const {
    const CCharacter* character = GetValidScopeCharacter(scope);
    const CDynasty* dynasty = character ? ChooseDynasty(scope, *character) : nullptr;
    if (!dynasty || !dynasty->IsValid()) return std::string();
    return EffectText("SET_FAMILY_EFFECT",
                      {{"CHAR", FullName(character)}, {"FAMILY", dynasty->GetDisplayName()}});
}

// ---- death ----

// Any word is taken: the value is not consulted.
bool CDeathEffect::SetValue(const CToken& value) {
    // The base class still sees the value, but its answer is dropped so that no word is refused.
    CEffect::SetValue(value);
    return true;
}

void CDeathEffect::Execute(CEventScope& scope) const {
    CCharacter* character = GetValidScopeCharacter(scope);
    // Someone already dead is left alone, so running the effect twice does not repeat the death
    // and its inheritance.
    if (character && character->IsLiving())
        character->Die(CCharacter::DEATH_NATURAL, CCharacter::DEATH_NOTIFY | CCharacter::DEATH_INHERIT,
                       "the death effect");
}

std::string CDeathEffect::GetTooltip(CEventScope& scope) const {
    // Takes the scope's character as he is, without the validity test of Execute; FullName covers
    // a null pointer.
    return EffectText("CHARDEATHEFFECT", {{"NAME", FullName(scope.GetCharacterField())}});
}

// ---- banish ----

bool CBanishEffect::SetValue(const CToken& value) {
    // As with death, the base class's answer is ignored and any value is accepted.
    CEffect::SetValue(value);
    return true;
}

namespace {

// The court that takes a banished character in: the best court for him other than his host's.
CCharacter* FindBanishCourt(const CCharacter* character) {
    // Gives the null character instead of a null pointer in each failing case, so both callers may
    // ask the result for IsValid directly.
    if (!character) return GetNullCharacter();
    CCharacter* court = character->ChooseCourtToJoin(nullptr);
    return court ? court : GetNullCharacter();
}

}  // namespace

void CBanishEffect::Execute(CEventScope& scope) const {
    CCharacter* character = GetValidScopeCharacter(scope);
    CCharacterManager* manager = GetWorldCharacterManager();
    if (!character || !manager) return;
    CCharacter* destination = FindBanishCourt(character);
    // With no court to take him in he stays where he is.
    if (!destination->IsValid()) return;
    // The old host is read as an argument, before the move can change it.
    manager->MoveToCourt(character, destination, character->GetHost(), COURT_MOVE_GIVE_WEALTH);
}

std::string CBanishEffect::GetTooltip(CEventScope& scope) const {
    const CCharacter* character = GetValidScopeCharacter(scope);
    // Uses the same search as Execute, so the line names the court that search finds now. A
    // missing character leads to the null character and an empty TARGET.
    const CCharacter* destination = FindBanishCourt(character);
    const CLandedTitle* title =
        destination->IsValid() ? destination->GetDemesne().GetPrimaryTitle() : nullptr;
    // A court whose ruler has no primary title also leaves TARGET empty.
    return EffectText("CHARBANISHEFFECT", {{"NAME", FullName(scope.GetCharacterField())},
                                           {"TARGET", title ? title->GetName() : std::string()}});
}

// ---- prisoner ----

void CPrisonerEffect::Execute(CEventScope& scope) const {
    CCharacter* character = GetValidScopeCharacter(scope);
    if (!character) return;
    // Acts only when the wanted state differs from the present one: `no` frees a prisoner and
    // `yes` imprisons a free character. The other two combinations do nothing, so a prisoner is
    // not imprisoned again.
    if (!m_value && character->IsPrisoner()) {
        character->ReleaseFromPrison();
    } else if (m_value && !character->IsPrisoner()) {
        character->Imprison(character->GetEmployer());
    }
}

std::string CPrisonerEffect::GetTooltip(CEventScope& scope) const {
    const CCharacter* character = GetValidScopeCharacter(scope);
    // The mirror of Execute's test: with `yes` on a prisoner both sides are true, nothing would
    // change and no line is shown.
    if (!character || character->IsPrisoner() == m_value) return std::string();
    // The sentence is put together by hand as name, space, localised phrase and line end, not
    // filled into a template.
    return FullName(character) + " " + LocalizeKey(m_value ? "CHARIMPRISONEFFECT" : "CHARRELEASEEFFECT") +
           "\n";
}

// ---- move_character ----

bool CMoveCharacterEffect::SetValue(const CToken& value) {
    if (CEffect::SetValue(value)) return true;
    // The key is kept, not the title or its holder, so the holder is whoever has the title when
    // the effect runs.
    m_titleKey = value.GetText();
    // An unknown key is reported but accepted; FindDestination then ends at the null character.
    if (!GetTitleDatabase()->GetLandedTitle(m_titleKey)->IsValid())
        CValuePlace::ReportUnknown("title", value);
    return true;
}

// A valid target goes before the title key. The holder is passed on untested, so the result may
// need checks for both null and validity, as Execute makes them.
CCharacter* CMoveCharacterEffect::FindDestination(const CEventScope& scope) const {
    if (CCharacter* target = ValidOrNull(GetTargetCharacter(scope))) return target;
    if (m_titleKey.empty()) return GetNullCharacter();
    const CLandedTitle* title = GetTitleDatabase()->GetLandedTitle(m_titleKey);
    return title->IsValid() ? title->GetHolder() : GetNullCharacter();
}

void CMoveCharacterEffect::Execute(CEventScope& scope) const {
    CCharacter* character = GetValidScopeCharacter(scope);
    CCharacterManager* manager = GetWorldCharacterManager();
    // A ruler stays with his lands.
    if (!character || !manager || character->HoldsTitles()) return;
    CCharacter* destination = FindDestination(scope);
    // The last test keeps a character from being moved to his own court. The host is again read
    // before the move.
    if (destination && destination->IsValid() && destination != character)
        manager->MoveToCourt(character, destination, character->GetHost(), CourtMoveOptions());
}

// A ruler never moves, so his line would promise what does not happen: it is left out.
std::string CMoveCharacterEffect::GetTooltipLine(CEventScope& scope) const {
    const CCharacter* character = GetValidScopeCharacter(scope);
    if (character && character->HoldsTitles()) return std::string();
    // The destination comes from the same search as in Execute, and FullName copes when it is
    // null.
    return EffectText("MOVE_CHARACTER", {{"WHERE", FullName(FindDestination(scope))},
                                         {"WHO", FullName(scope.GetCharacterField())}});
}

// ---- generate_random_courtiers ----

void CGenerateRandomCourtiersEffect::Execute(CEventScope& scope) const {
    CCharacter* character = GetValidScopeCharacter(scope);
    CCharacterManager* manager = GetWorldCharacterManager();
    // A count of zero or less creates nobody and takes no draw from the generator.
    if (!character || !manager || m_value <= 0) return;
    // His vassals in the order of their ids: the demesne's own list is rebuilt in another order when a
    // game is loaded, and a draw that picks from it must pick the same vassal however the game was played.
    std::vector<CCharacter*> vassals = character->GetDemesne().GetVassals();
    // The vector is a copy, so sorting does not disturb the demesne's own list. Ids are compared,
    // not pointers, because addresses differ from one run to the next.
    std::sort(vassals.begin(), vassals.end(), [](const CCharacter* a, const CCharacter* b) {
        return a->GetId().GetId() < b->GetId().GetId();
    });
    // The remainder spreads the age over 16 to 18 without using a draw: a ruler of 40 gives 40 % 3
    // = 1 and courtiers of 17. All courtiers of one run share it.
    const int32_t age = 16 + character->GetAge() % 3;
    CProvince* place = character->GetDemesne().GetFirstProvince();
    for (int32_t i = 0; i < m_value; ++i) {
        // Set anew for each courtier; with no vassals it stays and the generator is not advanced.
        CDynasty* dynasty = character->GetDynasty();
        if (!vassals.empty()) {
            // Made unsigned before the remainder, since a negative draw would give a negative
            // index. With four vassals, a draw of 11 picks index 3.
            const uint32_t draw = static_cast<uint32_t>(GetGameRandomUnlogged());
            dynasty = vassals[draw % vassals.size()]->GetDynasty();
        }
        CCharacter* courtier =
            manager->CreateCharacter(character, character->GetCulture(), false, dynasty, place, age, false);
        // Built inside the loop, so each courtier gets a message of his own with just his name in
        // it.
        CTextParameterList parameters;
        parameters.Append("NEW_NAME", courtier->GetFullName());
        PostEffectMessage("CHARARRIVEUS", parameters, character, place, courtier);
    }
}

// Built without EffectText because the count is added as a number. The line does not depend on the
// scope.
std::string CGenerateRandomCourtiersEffect::GetTooltipLine(CEventScope& /*scope*/) const {
    CInternationalizedText text("generate_random_courtiers_detailed_desc");
    text.AddInt("num_courtier", m_value);
    return text.GetString(GetLocalizationContext());
}

// ---- create_clan ----

void CCreateClanEffect::Execute(CEventScope& scope) const {
    if (CCharacter* character = GetValidScopeCharacter(scope))
        character->FormClan(CCharacter::FORM_CLAN_STATIC_DYNASTY);
}

std::string CCreateClanEffect::GetTooltip(CEventScope& scope) const {
    // Shown only for a valid character, the same condition under which Execute forms the clan.
    return GetValidScopeCharacter(scope) ? LocalizeKey("plot_form_clan_decision_title") + "\n"
                                         : std::string();
}

// ---- set_name ----

void CSetNameEffect::ReadField(CParser& parser, int keyId) {
    // A field without a plain value leaves the name and both flags as they were.
    if (!parser.ExpectScalarValue()) return;
    // The value is kept whatever the key is. For `title` and `culture` it serves as the fallback
    // when no name can be drawn. With several fields the last value stays, while flags already set
    // remain.
    m_name = parser.GetValueToken().GetText();
    if (keyId == TOKEN_CULTURE) m_cultureNames = true;
    if (keyId == TOKEN_TITLE) m_titleNames = true;
}

std::string CSetNameEffect::ChooseName(CEventScope& scope, const CCharacter& character) const {
    const bool female = character.IsFemale();
    // The title's names go before the culture's when both flags are set; with neither, the written
    // name is used as it stands.
    if (m_titleNames) {
        // Has to come before PickName reads the seed. The tooltip and Execute both pass through
        // here, so each starts from the restarted generator and they arrive at the same name.
        scope.RestartRandom();
        const CLandedTitle* title = character.GetDemesne().GetPrimaryTitle();
        // A character without a primary title takes the written name; the culture's lists are not
        // tried after this.
        if (!title) return m_name;
        return PickName(female ? title->GetFemaleNames() : title->GetMaleNames(), scope, m_name);
    }
    if (m_cultureNames) {
        scope.RestartRandom();
        const CCulture* culture = character.GetCulture();
        if (!culture) return m_name;
        return PickName(female ? culture->GetFemaleNames() : culture->GetMaleNames(), scope, m_name);
    }
    return m_name;
}

// The scope's own character takes the name: the block names no other.
void CSetNameEffect::Execute(CEventScope& scope) const {
    // Without a valid character nothing is renamed, even if the scope has a province.
    if (CCharacter* character = GetValidScopeCharacter(scope))
        character->SetName(ChooseName(scope, *character));
}

std::string CSetNameEffect::GetTooltipLine(CEventScope& scope) const {
    std::string oldName;
    // The province branch keeps this written name, since only a character can draw from the name
    // lists.
    std::string newName = m_name;
    if (const CCharacter* character = GetValidScopeCharacter(scope)) {
        // Falls back to the birth name, as the event texts do for FIRSTNAME.
        oldName = character->GetName().empty() ? character->GetBirthName() : character->GetName();
        newName = ChooseName(scope, *character);
    } else if (const CProvince* province = FindWorldProvince(scope.GetProvinceId())) {
        oldName = province->GetName();
    }
    // An empty old name means that there is neither a character nor a province to speak of, or
    // that it has no name, so no line is given.
    if (oldName.empty()) return std::string();
    return EffectText("SET_NAME_EFFECT", {{"OLD_NAME", oldName}, {"NEW_NAME", newName}});
}
