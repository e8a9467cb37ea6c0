// The opinion effects: reading their blocks, giving and taking opinion modifiers and their lines.
#include "source/effects/opinioneffects.h"

#include <algorithm>
#include <ostream>

#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/token.h"
#include "source/characters/character.h"
#include "source/characters/eventscope.h"
#include "source/effects/charactereffects.h"
#include "source/effects/familyeffects.h"
#include "source/map/province.h"
#include "source/titles/landedtitle.h"
#include "source/titles/opinionmodifier.h"
#include "source/titles/opinionmodifierdatabase.h"
#include "source/titles/titledatabase.h"
#include "source/world/worldcontext.h"
#include "source/world/worldlists.h"

namespace {

// The words that point into the scope; any other value of `who` in an opinion effect is taken as a
// title key.
bool IsScopeWord(const CToken& token) {
    return token.Is(TOKEN_ROOT) || token.Is(TOKEN_FROM) || token.Is(TOKEN_PREV) || token.Is(TOKEN_THIS);
}

// Folds invalid characters, such as the shared null character, into a plain null, so that callers
// need a single test.
CCharacter* Valid(CCharacter* character) { return character && character->IsValid() ? character : nullptr; }

// The owner of the province the flags name, when they name one.
CCharacter* OwnerOfFlaggedProvince(const CEffect& effect, const CEventScope& scope) {
    const CProvince* province = FindWorldProvince(effect.GetTargetProvinceId(scope));
    // Number 0 counts as no province, so its owner is never taken even if a province object is
    // found for it.
    return province && effect.GetTargetProvinceId(scope) != 0 ? Valid(province->GetOwner()) : nullptr;
}

// "OPINION_CHANGE" with the two names and the coloured amount.
std::string OpinionLine(const CCharacter* active, const CCharacter* passive, const std::string& much) {
    // A missing person is shown by the null character's name, which lets a line be built before
    // both sides are known.
    const CCharacter* null = GetNullCharacter();
    return EffectText("OPINION_CHANGE", {{"ACTIVE", (active ? active : null)->GetFullName()},
                                         {"PASSIVE", (passive ? passive : null)->GetFullName()},
                                         {"MUCH", much}});
}

}  // namespace

// Gives null for a block, an unknown key and an invalid modifier alike. Callers assign the result
// directly, so a bad `modifier` also clears an earlier good one and the effect then does nothing.
COpinionModifier* ReadOpinionModifier(CParser& parser) {
    if (!parser.ExpectScalarValue()) return nullptr;
    const std::string key = parser.GetValueToken().GetText();
    COpinionModifier* modifier = GetOpinionModifierDatabase()->GetModifier(key);
    if (modifier && modifier->IsValid()) return modifier;
    Log("effect", __LINE__, LOGCAT_ERROR)
        << "Unknown opinion modifier '" << key << "' in " << parser.GetFileName() << " : "
        << parser.GetLineNumber() << std::endl;
    return nullptr;
}

// ---- opinion, reverse_opinion ----

std::unique_ptr<CEffect> COpinionEffect::Make(int token) {
    // One class serves both keywords. The token only decides which side holds the opinion, and the
    // reading and the search for the other person are shared.
    return std::make_unique<COpinionEffect>(token == TOKEN_REVERSE_OPINION);
}

void COpinionEffect::ReadField(CParser& parser, int keyId) {
    typedef COpinionEffect E;
    // `months` and `years` write the same member, so the last one read wins and they don't add up:
    // months = 6 followed by years = 2 leaves 24.
    static const CKeyTable<E> KEYS(
        {{TOKEN_MODIFIER, KEY_ANY, [](E& e, CParser& p) { e.m_modifier = ReadOpinionModifier(p); }},
         {TOKEN_MONTHS, KEY_ANY,
          [](E& e, CParser& p) {
              if (p.ExpectScalarValue()) e.m_months = p.GetValueToken().GetInt();
          }},
         {TOKEN_YEARS, KEY_ANY,
          [](E& e, CParser& p) {
              // Clamped so that a huge count of years cannot overflow the months.
              if (p.ExpectScalarValue())
                  e.m_months = 12 * std::max(-100000, std::min(100000, p.GetValueToken().GetInt()));
          }},
         {TOKEN_WHO, KEY_ANY,
          [](E& e, CParser& p) {
              if (!p.ExpectScalarValue()) return;
              const CToken& value = p.GetValueToken();
              // A scope word is stored as the base effect's target and is resolved when the effect
              // runs.
              if (IsScopeWord(value)) {
                  e.CEffect::SetValue(value);
                  return;
              }
              // Only the key is kept, so the title's holder is whoever holds it when the effect
              // runs. An unknown title is logged but its key stays stored.
              e.m_titleKey = value.GetText();
              if (!GetTitleDatabase()->GetLandedTitle(e.m_titleKey)->IsValid()) {
                  Log("effect", __LINE__, LOGCAT_ERROR)
                      << "Unknown title '" << e.m_titleKey << "' in " << p.GetFileName() << " : "
                      << p.GetLineNumber() << std::endl;
              }
          }}},
        {KEY_IGNORED});
    KEYS.Dispatch(*this, parser, keyId);
}

// Tries the target character, then the owner of the target province, then the holder of the named
// title. Each step is taken only when the one before gave no valid character, so a scope word goes
// before a title when both were read. Null means there is nobody to act on.
CCharacter* COpinionEffect::FindOther(const CEventScope& scope) const {
    if (CCharacter* target = Valid(GetTargetCharacter(scope))) return target;
    if (CCharacter* owner = OwnerOfFlaggedProvince(*this, scope)) return owner;
    if (m_titleKey.empty()) return nullptr;
    return Valid(GetTitleDatabase()->GetLandedTitle(m_titleKey)->GetHolder());
}

void COpinionEffect::Execute(CEventScope& scope) const {
    CCharacter* character = GetValidScopeCharacter(scope);
    CCharacter* other = FindOther(scope);
    // A modifier worth 0 would change no opinion, so no entry is made for it.
    if (!m_modifier || !character || !other || m_modifier->GetOpinion() == 0) return;
    CDate expiry = GetWorldDate();
    expiry.AddMonths(m_months);
    // In the plain form the scope's character gets an opinion of the other person; in the reverse
    // form the other person gets one of him. Only the roles swap, while the modifier and the
    // expiry stay the same.
    CCharacter* holder = m_reverse ? other : character;
    CCharacter* towards = m_reverse ? character : other;
    // Nobody holds an opinion of himself.
    if (holder != towards) holder->AddOpinionModifierEntry(towards, m_modifier, expiry);
}

// Needs only the modifier. A person who can't be found yet still gives a line, with the null
// character's name in his place.
std::string COpinionEffect::GetTooltipLine(CEventScope& scope) const {
    if (!m_modifier) return std::string();
    const CCharacter* character = scope.GetCharacterField();
    const CCharacter* other = FindOther(scope);
    const int32_t value = m_modifier->GetOpinion();
    // Negative numbers bring their own minus sign, so only positive ones get a plus: 15 is shown
    // as +15 and -15 as -15, each in its colour, while 0 has neither sign nor colour. The code
    // after the number ends the colouring.
    const std::string colour = value < 0 ? "\xA7R" : value > 0 ? "\xA7G+" : "";
    const std::string much = colour + std::to_string(value) + "\xA7W";
    return m_reverse ? OpinionLine(other, character, much) : OpinionLine(character, other, much);
}

// ---- remove_opinion, reverse_remove_opinion ----

std::unique_ptr<CEffect> CRemoveOpinionEffect::Make(int token) {
    return std::make_unique<CRemoveOpinionEffect>(token == TOKEN_REVERSE_REMOVE_OPINION);
}

void CRemoveOpinionEffect::ReadField(CParser& parser, int keyId) {
    typedef CRemoveOpinionEffect E;
    static const CKeyTable<E> KEYS(
        {{TOKEN_MODIFIER, KEY_ANY, [](E& e, CParser& p) { e.m_modifier = ReadOpinionModifier(p); }},
         {TOKEN_WHO, KEY_ANY,
          [](E& e, CParser& p) {
              if (!p.ExpectScalarValue()) return;
              const CToken& value = p.GetValueToken();
              // `liege` is a flag of its own because it is no scope word: it stands for the liege
              // of the scope's character and is looked up when the effect runs.
              if (value.Is(TOKEN_LIEGE)) {
                  e.m_liege = true;
              } else if (value.Is(TOKEN_ROOT) || value.Is(TOKEN_FROM) || value.Is(TOKEN_PREV)) {
                  e.CEffect::SetValue(value);
              } else {
                  // No title keys are accepted here, unlike in the opinion effect, and `this` is
                  // refused too. The target stays as it was.
                  Log("effect", __LINE__, LOGCAT_ERROR)
                      << "who = '" << value.GetText() << "' names no one (root, from, prev or liege) in "
                      << p.GetFileName() << " : " << p.GetLineNumber() << std::endl;
              }
          }}},
        {KEY_IGNORED});
    KEYS.Dispatch(*this, parser, keyId);
}

CCharacter* CRemoveOpinionEffect::FindOther(const CEventScope& scope) const {
    // The liege flag decides alone: without a valid liege the answer is null, and the scope target
    // is not tried instead.
    if (m_liege) {
        const CCharacter* character = GetValidScopeCharacter(scope);
        return character ? Valid(character->GetLiege()) : nullptr;
    }
    if (CCharacter* target = Valid(GetTargetCharacter(scope))) return target;
    return OwnerOfFlaggedProvince(*this, scope);
}

void CRemoveOpinionEffect::Execute(CEventScope& scope) const {
    CCharacter* character = GetValidScopeCharacter(scope);
    CCharacter* other = FindOther(scope);
    // Nobody holds an opinion of himself, so there is nothing to remove when both sides are the
    // same character.
    if (!m_modifier || !character || !other || character == other) return;
    CCharacter* holder = m_reverse ? other : character;
    CCharacter* towards = m_reverse ? character : other;
    // The removal goes by the modifier's key, whereas the opinion effect hands over the modifier
    // itself when it adds one.
    holder->RemoveOpinionModifier(towards, m_modifier->GetKey());
}

// Stricter than the line of the opinion effect: both people must be valid and different, and the
// holder must have the modifier at this moment. Otherwise the line is empty, as the removal would
// change nothing.
std::string CRemoveOpinionEffect::GetTooltipLine(CEventScope& scope) const {
    CCharacter* character = GetValidScopeCharacter(scope);
    CCharacter* other = FindOther(scope);
    if (!m_modifier || !character || !other || character == other) return std::string();
    const CCharacter* holder = m_reverse ? other : character;
    const CCharacter* towards = m_reverse ? character : other;
    if (!holder->HasOpinionModifier(towards, m_modifier)) return std::string();
    // The amount is the change that the removal brings, so the sign is turned: taking away a
    // modifier of -20 shows 20 in the colour for gains, and taking away one of 15 shows -15 in the
    // colour for losses.
    const int32_t value = -m_modifier->GetOpinion();
    const std::string much = std::string(value < 0 ? "\xA7R" : "\xA7G") + std::to_string(value) + "\xA7W";
    return OpinionLine(holder, towards, much);
}
