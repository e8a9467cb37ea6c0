// CCharacterAction: reading a job action and the rule of where it may be carried out.
#include "source/characters/characteraction.h"

#include <algorithm>

#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "source/characters/character.h"
#include "source/map/building.h"
#include "source/map/buildingdatabase.h"
#include "source/map/modifier.h"
#include "source/map/province.h"
#include "source/map/settlement.h"

namespace {

// Reads a job action's keys into one object and answers from them where a performer may act and
// what his skill brings. ReadField fills the fields through a key table, with AttributeOfWord
// turning the attribute word into its number. The location and improvement tests compare the
// province's owner with the performer's liege, not with the performer himself. The skill from
// GetSkillOf can be handed to GetModifierValue, which does not ask for the performer.
int32_t AttributeOfWord(int token) {
    switch (token) {
        case TOKEN_DIPLOMACY:
            return CCharacterAction::ATTRIBUTE_DIPLOMACY;
        case TOKEN_MARTIAL:
            return CCharacterAction::ATTRIBUTE_MARTIAL;
        case TOKEN_INTRIGUE:
            return CCharacterAction::ATTRIBUTE_INTRIGUE;
        default:
            return CCharacterAction::ATTRIBUTE_NONE;
    }
}

// A modifier block read again replaces the earlier one.
void ReadModifier(std::unique_ptr<CModifier>& block, CParser& parser) {
    block.reset(new CModifier());
    parser.ReadObject(*block);
}

}  // namespace

// Both modifier blocks exist from the start, so GetMultiplied, GetSimple and GetModifierValue can
// dereference them for an action whose file block names neither.
CCharacterAction::CCharacterAction(const std::string& name, int32_t index)
    : m_name(name),
      m_index(index),
      m_displayName(LocalizeKey(name)),
      m_multiplied(new CModifier()),
      m_simple(new CModifier()) {}

CCharacterAction::~CCharacterAction() = default;

void CCharacterAction::ReadField(CParser& parser, int keyId) {
    using T = CCharacterAction;
    // Built once, on the first call, and shared by every action; the handlers capture nothing and
    // get the object as `t`. The events handler appends without clearing, so a second list adds to
    // the first.
    static const CKeyTable<T> KEYS(
        {{TOKEN_ABROAD, KEY_VALUE, [](T& t, CParser& p) { p.ReadBool(t.m_abroad); }},
         {TOKEN_VASSALS, KEY_VALUE, [](T& t, CParser& p) { p.ReadBool(t.m_vassals); }},
         {TOKEN_DEMESNE, KEY_VALUE, [](T& t, CParser& p) { p.ReadBool(t.m_demesne); }},
         {TOKEN_PROVINCE_IMPROVEMENT, KEY_VALUE,
          [](T& t, CParser& p) { p.ReadBool(t.m_provinceImprovement); }},
         {TOKEN_IMPROVE_RELATIONS, KEY_VALUE, [](T& t, CParser& p) { p.ReadInt(t.m_improveRelations); }},
         {TOKEN_SOW_DISSENT, KEY_VALUE, [](T& t, CParser& p) { p.ReadInt(t.m_sowDissent); }},
         {TOKEN_MULTIPLIED, KEY_BLOCK, [](T& t, CParser& p) { ReadModifier(t.m_multiplied, p); }},
         {TOKEN_SIMPLE, KEY_BLOCK, [](T& t, CParser& p) { ReadModifier(t.m_simple, p); }},
         {TOKEN_EVENTS, KEY_LIST, [](T& t, CParser& p) { t.m_events.push_back(p.GetValueToken().GetInt()); }},
         {TOKEN_ATTRIBUTE, KEY_VALUE,
          [](T& t, CParser& p) { t.m_attribute = AttributeOfWord(p.GetValueToken().GetType()); }}});
    KEYS.Dispatch(*this, parser, keyId);
}

bool CCharacterAction::IsValidLocation(const CProvince* province, const CCharacter* performer) const {
    if (!province || !performer) return false;
    const CCharacter* owner = province->GetOwner();
    const CCharacter* liege = performer->GetLiege();
    // The performer must be present in the province besides serving its owner; once this flag is
    // set, the demesne and abroad flags are not looked at.
    if (m_provinceImprovement) {
        const std::vector<CCharacter*>& present = province->GetCharactersPresent();
        return owner == liege && province->HasConstruction() &&
               std::find(present.begin(), present.end(), performer) != present.end();
    }
    if (m_demesne) return owner == liege;
    // `vassals` narrows `abroad` and has no effect without it: owners who are clan leaders are
    // then ruled out too.
    if (m_abroad && m_vassals) return !owner->IsClanLeader() && owner != liege;
    if (m_abroad) return owner != liege;
    return false;
}

bool CCharacterAction::CanBeginImprovement(const CProvince* province, const CCharacter* performer) const {
    if (!m_provinceImprovement || !province || !performer || !province->IsLand()) return false;
    if (province->GetOwner() != performer->GetLiege() || province->IsConstructing()) return false;
    const CSettlement& castle = province->GetCastle();
    if (m_attribute == ATTRIBUTE_INTRIGUE) return castle.CanExtendTradePost();
    // A word unknown to AttributeOfWord has left ATTRIBUTE_NONE, which passes neither test and
    // ends in false.
    if (m_attribute == ATTRIBUTE_DIPLOMACY || m_attribute == ATTRIBUTE_MARTIAL)
        return GetNextAvailableBuilding(m_attribute, castle)->IsValid();
    return false;
}

int32_t CCharacterAction::GetSkillOf(const CCharacter* performer) const {
    if (m_attribute < ATTRIBUTE_DIPLOMACY || m_attribute >= ATTRIBUTE_NONE) return 0;
    return std::max<int32_t>(0, performer->GetEffectiveAttribute(m_attribute));
}

CFixedPoint CCharacterAction::GetModifierValue(int32_t type, int32_t skill) const {
    // With a simple value of 0.5, a multiplied value of 0.1 and skill 8 the result is 0.5 + 0.1 *
    // 8 = 1.3; at skill 0 the simple value alone is left.
    const CFixedPoint scale(static_cast<float>(skill));
    return m_simple->GetValue(type) + m_multiplied->GetValue(type) * scale;
}
