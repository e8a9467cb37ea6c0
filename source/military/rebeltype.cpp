// CRebelType: a kind of rising and its script block.
#include "source/military/rebeltype.h"

#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "source/characters/eventscope.h"
#include "source/conditions/trigger.h"
#include "source/effects/effect.h"
#include "source/effects/meantimetohappen.h"
#include "source/map/province.h"
#include "source/titles/dynasty.h"
#include "source/world/worldcontext.h"

// Holds the script definition of one kind of rising and answers questions about it for a province
// or an event scope. The constructor fills each block slot with an empty object, so evaluating a
// block the script left out needs no null check. ReadField then sends each key through a table,
// where plain values go straight into members and blocks replace the object in their slot. The two
// clan titles come from the dynasty, which is bound separately, so they are null until SetDynasty
// has been called.
CRebelType::CRebelType(const std::string& key, int32_t index)
    : m_key(key),
      m_index(index),
      m_spawnChance(new CMeanTimeToHappen()),
      m_movementEvaluation(new CMeanTimeToHappen()),
      m_size(new CMeanTimeToHappen()),
      m_siegeWonTrigger(new CAndTrigger()),
      m_canNegotiateTrigger(new CAndTrigger()),
      m_canEnforceTrigger(new CAndTrigger()),
      m_siegeWonEffect(new CEffect()),
      m_demandsAcceptedEffect(new CEffect()),
      m_demandsEnforcedEffect(new CEffect()) {}

// Defined here and not in the header because the unique_ptr members need the full trigger, effect
// and weight types to delete them, and the header only declares those by name.
CRebelType::~CRebelType() = default;

namespace {

// A scope of the province with the seed, dated today.
CEventScope ProvinceScope(const CProvince* province, uint32_t seed) {
    CEventScope scope(seed);
    scope.SetDate(GetWorldDate());
    scope.SetProvince(province ? province->GetId() : 0);
    return scope;
}

}  // namespace

// The block's integer result is taken as the raw fixed-point value, with no scaling. The seed is a
// constant 0 and no game random number is drawn, so asking for the size does not disturb the
// random sequence.
CFixedPoint CRebelType::GetSize(const CProvince* province) const {
    return CFixedPoint::FromRaw(m_size->GetValue(ProvinceScope(province, 0)));
}

// Evaluated anew at each call with today's date, so the chance follows the state of the province
// and nothing is cached.
CFixedPoint CRebelType::GetSpawnChance(const CProvince* province) const {
    return CFixedPoint::FromRaw(m_spawnChance->GetValue(ProvinceScope(province, 0)));
}

// Only tests. The caller has to ask this before ExecuteSiegeWonEffect, which does not check the
// trigger itself.
bool CRebelType::IsSiegeWonTriggered(const CEventScope& scope) const {
    return m_siegeWonTrigger->Evaluate(scope);
}

// Takes a scope that may be changed, unlike the trigger test, so the caller should not expect it
// to be untouched afterwards.
void CRebelType::ExecuteSiegeWonEffect(CEventScope& scope) const { m_siegeWonEffect->Execute(scope); }

// A type with the key "example" looks up the text "example_title".
std::string CRebelType::GetTitleText() const { return LocalizeKey(m_key + "_title"); }

// Looked up through the dynasty at each call, so it follows a later SetDynasty. On null,
// CRebelFaction falls back to the leader it stores itself.
CLandedTitle* CRebelType::GetLeaderTitle() const {
    return m_dynasty ? m_dynasty->GetEmperorClanTitle() : nullptr;
}

CLandedTitle* CRebelType::GetSecondTitle() const {
    return m_dynasty ? m_dynasty->GetKingClanTitle() : nullptr;
}

// Serves three keys and picks the slot by the key the parser is at. Movement evaluation is the
// catch-all, so another weight key sent here without its own case would overwrite that block.
void CRebelType::ReadWeight(CParser& parser) {
    std::unique_ptr<CMeanTimeToHappen>& slot = parser.GetKeyId() == TOKEN_SPAWN_CHANCE ? m_spawnChance
                                               : parser.GetKeyId() == TOKEN_SIZE       ? m_size
                                                                                       : m_movementEvaluation;
    // A fresh object replaces the old one before reading, so a block given twice does not mix
    // entries from both. The slot was chosen beforehand, since reading the block moves the parser
    // on to other keys.
    slot.reset(new CMeanTimeToHappen());
    parser.ReadObject(*slot);
}

// Chooses among the three conditions as ReadWeight does among the weights, with the enforce
// trigger as the catch-all. The new trigger starts empty, so conditions from an earlier block of
// the same key are dropped.
void CRebelType::ReadCondition(CParser& parser) {
    std::unique_ptr<CAndTrigger>& slot = parser.GetKeyId() == TOKEN_SIEGE_WON_TRIGGER ? m_siegeWonTrigger
                                         : parser.GetKeyId() == TOKEN_CAN_NEGOTIATE_TRIGGER
                                             ? m_canNegotiateTrigger
                                             : m_canEnforceTrigger;
    slot.reset(new CAndTrigger());
    parser.ReadObject(*slot);
}

// Here the parse itself builds the effect, so the slot takes over the returned object instead of
// having an empty one filled. The enforced effect is the catch-all for keys not named.
void CRebelType::ReadEffectBlock(CParser& parser) {
    std::unique_ptr<CEffect>& slot = parser.GetKeyId() == TOKEN_SIEGE_WON_EFFECT ? m_siegeWonEffect
                                     : parser.GetKeyId() == TOKEN_DEMANDS_ACCEPTED_EFFECT
                                         ? m_demandsAcceptedEffect
                                         : m_demandsEnforcedEffect;
    slot = CEffect::ReadBlock(parser);
}

void CRebelType::ReadField(CParser& parser, int keyId) {
    typedef CRebelType T;
    // Built once on the first call and shared by all rebel types, which is why each entry receives
    // the type to fill as an argument. Keys missing from the script leave the header's defaults,
    // such as an infantry share of 1 and an emblem of -1. A new block key needs an entry here and
    // a case in the reader it names.
    static const CKeyTable<T> KEYS({
        {TOKEN_UNIT, KEY_VALUE, [](T& t, CParser& p) { p.ReadString(t.m_unit); }},
        {TOKEN_UNIT_GFX, KEY_VALUE, [](T& t, CParser& p) { p.ReadString(t.m_unitGfx); }},
        {TOKEN_INFANTRY, KEY_VALUE, [](T& t, CParser& p) { p.ReadFixedPoint(t.m_infantry); }},
        {TOKEN_CAVALRY, KEY_VALUE, [](T& t, CParser& p) { p.ReadFixedPoint(t.m_cavalry); }},
        {TOKEN_ARTILLERY, KEY_VALUE, [](T& t, CParser& p) { p.ReadFixedPoint(t.m_artillery); }},
        {TOKEN_EMBLEM, KEY_VALUE, [](T& t, CParser& p) { p.ReadInt(t.m_emblem); }},
        {TOKEN_WESTERN, KEY_VALUE, [](T& t, CParser& p) { p.ReadBool(t.m_western); }},
        {TOKEN_GENERAL, KEY_VALUE, [](T& t, CParser& p) { p.ReadBool(t.m_general); }},
        {TOKEN_DISBAND_ON_LEADER_DEATH, KEY_VALUE,
         [](T& t, CParser& p) { p.ReadBool(t.m_disbandOnLeaderDeath); }},
        {TOKEN_RESILIENT, KEY_VALUE, [](T& t, CParser& p) { p.ReadBool(t.m_resilient); }},
        {TOKEN_REINFORCING, KEY_VALUE, [](T& t, CParser& p) { p.ReadBool(t.m_reinforcing); }},
        {TOKEN_SMART, KEY_VALUE, [](T& t, CParser& p) { p.ReadBool(t.m_smart); }},
        {TOKEN_UNIT_TRANSFER, KEY_VALUE, [](T& t, CParser& p) { p.ReadBool(t.m_unitTransfer); }},
        {TOKEN_SPAWN_CHANCE, KEY_BLOCK, &T::ReadWeight},
        {TOKEN_SIZE, KEY_BLOCK, &T::ReadWeight},
        {TOKEN_MOVEMENT_EVALUATION, KEY_BLOCK, &T::ReadWeight},
        {TOKEN_SIEGE_WON_TRIGGER, KEY_BLOCK, &T::ReadCondition},
        {TOKEN_CAN_NEGOTIATE_TRIGGER, KEY_BLOCK, &T::ReadCondition},
        {TOKEN_CAN_ENFORCE_TRIGGER, KEY_BLOCK, &T::ReadCondition},
        {TOKEN_SIEGE_WON_EFFECT, KEY_BLOCK, &T::ReadEffectBlock},
        {TOKEN_DEMANDS_ACCEPTED_EFFECT, KEY_BLOCK, &T::ReadEffectBlock},
        {TOKEN_DEMANDS_ENFORCED_EFFECT, KEY_BLOCK, &T::ReadEffectBlock},
    });
    KEYS.Dispatch(*this, parser, keyId);
}
