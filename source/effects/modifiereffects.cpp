// The modifier effects: reading the modifier, attaching and removing the entries, and their lines.
#include "source/effects/modifiereffects.h"

#include "brennagardlib/core/log.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/token.h"
#include "source/characters/character.h"
#include "source/characters/eventscope.h"
#include "source/map/namedmodifier.h"
#include "source/map/province.h"
#include "source/map/staticmodifiermanager.h"
#include "source/map/timedmodifierlist.h"
#include "source/world/worldcontext.h"
#include "source/world/worldlists.h"

namespace {

const char* const SOURCE = "effect";

// The scope's province; null without one. The placeholder province 0 stands for no province: an entry
// put there would count nowhere and be saved with the table.
CProvince* ScopeProvince(const CEventScope& scope) { return FindWorldProvince(scope.GetProvinceId()); }

// The scope's character when valid, else null (the shared null character is never changed).
CCharacter* ScopeCharacter(const CEventScope& scope) {
    CCharacter* character = scope.GetCharacterField();
    return character && character->IsValid() ? character : nullptr;
}

// The lookup happens once, while the script is read, and the effects keep the bare pointer. The
// named modifiers therefore have to be loaded before the scripts that name them and have to
// outlive the effects. A null result means an unknown name, which the callers log.
const CNamedModifier* FindModifier(const std::string& name) {
    return CStaticModifierManager::GetInstance()->GetModifier(name);
}

// The date the days after today.
CDate DaysFromToday(int32_t days) { return CDate(GetWorldDate().GetRaw() + days * CDate::HOURS_PER_DAY); }

}  // namespace

// The keys may come in any order, since each handler fills its own member and nothing is combined
// until the effect runs or draws its line.
void CAddModifierEffect::ReadField(CParser& parser, int keyId) {
    typedef CAddModifierEffect E;
    // Each handler checks the value's form itself; other keys are passed over without a message.
    static const CKeyTable<E> KEYS(
        {{TOKEN_NAME, KEY_ANY, &E::ReadName},
         {TOKEN_DURATION, KEY_ANY,
          [](E& e, CParser& p) {
              // A block in place of the number leaves the earlier duration standing, which is 0
              // when none was read.
              if (p.ExpectScalarValue()) e.m_duration = p.GetValueToken().GetInt();
          }},
         {TOKEN_HIDDEN, KEY_ANY, [](E& e, CParser& p) { p.ReadBool(e.m_hidden); }}},
        {KEY_IGNORED});
    KEYS.Dispatch(*this, parser, keyId);
}

void CAddModifierEffect::ReadName(CParser& parser) {
    if (!parser.ExpectScalarValue()) return;
    const std::string name = parser.GetValueToken().GetText();
    // The member is assigned before the check, so an unknown name also clears a modifier set by an
    // earlier `name`. The effect stays in its block, but Execute and GetTooltipLine then do
    // nothing.
    m_modifier = FindModifier(name);
    if (!m_modifier) {
        Log(SOURCE, __LINE__, LOGCAT_ERROR)
            << "Unknown modifier-type '" << name << "' in " << parser.GetFileName() << " : "
            << parser.GetLineNumber() << std::endl;
    }
}

// Reads m_modifier without a check, so callers must have ruled out null first. With a duration of
// 30 the date shown is today plus 30 days; with -1 it is the world's end date, or a default date
// when there is no world.
std::string CAddModifierEffect::MakeAddedLine(const std::string& where) const {
    const CWorldContext* world = GetWorldContext();
    // A duration of 0 dates the entry today, the last day it counts; only a permanent entry shows the
    // game's end.
    const CDate end = m_duration >= 0 ? DaysFromToday(m_duration) : (world ? world->GetEndDate() : CDate());
    CInternationalizedText text("MODIFIER_ADDED");
    text.AddString("WHERE", where);
    text.AddString("WHAT", LocalizeKey(m_modifier->GetTag()));
    text.AddString("DATE", end.ToDisplayString(false, GetLocalizationContext()));
    text.AddString("EFFECT", m_modifier->GetTooltip(2));
    return text.GetString(GetLocalizationContext());
}

// Asking HasModifier first keeps a repeated run from stacking entries or extending the one already
// there. The entry is made from the modifier's tag and starts today.
void CAddProvinceModifierEffect::Execute(CEventScope& scope) const {
    CProvince* province = ScopeProvince(scope);
    if (!m_modifier || !province || province->HasModifier(m_modifier)) return;
    province->AddTimedModifier(m_modifier->GetTag(), GetWorldDate(), m_duration, m_hidden);
}

// Tests the same conditions as Execute, plus the hidden flag, so the line appears only where
// running the effect would add an entry. An empty string stands for no line.
std::string CAddProvinceModifierEffect::GetTooltipLine(CEventScope& scope) const {
    const CProvince* province = ScopeProvince(scope);
    if (m_hidden || !m_modifier || !province || province->HasModifier(m_modifier)) return std::string();
    return MakeAddedLine(LocalizeKey(province->GetName()));
}

// Unlike the province effect this does not look for an existing entry, so two runs add two.
// IsInherited is virtual: the inherited variant reuses this whole method and changes only that one
// argument.
void CAddCharacterModifierEffect::Execute(CEventScope& scope) const {
    CCharacter* character = ScopeCharacter(scope);
    if (!m_modifier || !character) return;
    // The character recalculates his modifiers as the entry is added.
    character->AddTimedModifier(m_modifier->GetTag(), m_duration, IsInherited(), m_hidden);
}

// The line names the character by his full name, where the province effect localizes the
// province's name as a key.
std::string CAddCharacterModifierEffect::GetTooltipLine(CEventScope& scope) const {
    const CCharacter* character = ScopeCharacter(scope);
    if (m_hidden || !m_modifier || !character || character->GetTimedModifiers().Contains(m_modifier))
        return std::string();
    return MakeAddedLine(character->GetFullName());
}

std::string CAddInheritedModifierEffect::GetTooltipLine(CEventScope& scope) const {
    const std::string line = CAddCharacterModifierEffect::GetTooltipLine(scope);
    // An empty line has to stay empty. Appending the note regardless would show the inheritance
    // text alone for a hidden modifier or a scope without a valid character.
    return line.empty() ? line : line + "\n" + LocalizeKey("INHERITED_MODIFIER");
}

// Only the token is at hand here, not the parser, so the message carries no file or line. An
// unknown name still returns true and leaves m_modifier null, which turns the effect into one that
// does nothing.
bool CRemoveModifierEffect::SetValue(const CToken& value) {
    m_modifier = FindModifier(value.GetText());
    if (!m_modifier) {
        Log(SOURCE, __LINE__, LOGCAT_ERROR)
            << "Unknown modifier-type '" << value.GetText() << "'." << std::endl;
    }
    return true;
}

void CRemoveProvinceModifierEffect::Execute(CEventScope& scope) const {
    CProvince* province = ScopeProvince(scope);
    // Today's date goes along with the removal, as it does when an entry is added to a province;
    // the character's counterpart takes only the modifier.
    if (m_modifier && province) province->RemoveTimedModifier(m_modifier, GetWorldDate());
}

// The line appears only while the province holds the modifier, so a removal that would change
// nothing is not announced.
std::string CRemoveProvinceModifierEffect::GetTooltipLine(CEventScope& scope) const {
    const CProvince* province = ScopeProvince(scope);
    if (!m_modifier || !province || !province->HasModifier(m_modifier)) return std::string();
    return LocalizeKeyWithArgs("MODIFIER_REMOVED", "WHERE", LocalizeKey(province->GetName()), "WHAT",
                               LocalizeKey(m_modifier->GetTag()));
}

void CRemoveCharacterModifierEffect::Execute(CEventScope& scope) const {
    CCharacter* character = ScopeCharacter(scope);
    if (m_modifier && character) character->RemoveTimedModifier(m_modifier);
}

std::string CRemoveCharacterModifierEffect::GetTooltipLine(CEventScope& scope) const {
    const CCharacter* character = ScopeCharacter(scope);
    // Looks in the character's timed modifiers, the same collection the add effect's line
    // consults, so a modifier he does not hold gives no line.
    if (!m_modifier || !character || !character->GetTimedModifiers().Contains(m_modifier))
        return std::string();
    return LocalizeKeyWithArgs("MODIFIER_REMOVED", "WHERE", character->GetFullName(), "WHAT",
                               LocalizeKey(m_modifier->GetTag()));
}
