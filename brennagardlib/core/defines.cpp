// CDefines: the game's positional rule constants ("defines.txt") and the time span of a game.
#include "brennagardlib/core/defines.h"

#include <memory>

#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/textlexer.h"
#include "brennagardlib/script/token.h"

namespace {

// The holder of the one instance; it deletes an instance still held at program exit.
std::unique_ptr<CDefines>& GetHolder() {
    static std::unique_ptr<CDefines> holder;
    return holder;
}

}  // namespace

CDefines::CDefines()
    : m_character(CHARACTER_VALUE_COUNT),
      m_economy(ECONOMY_VALUE_COUNT),
      m_military(MILITARY_VALUE_COUNT),
      m_diplomacy(DIPLOMACY_VALUE_COUNT) {
    m_character[CHARACTER_ADULT_AGE] = CFixedPoint::FromRaw(14000);
    m_character[CHARACTER_MAX_PREGNANCY_AGE] = CFixedPoint::FromRaw(45000);
    m_character[CHARACTER_MONTHS_BETWEEN_CHILDREN] = CFixedPoint::FromRaw(1000);

    m_military[MILITARY_COMBAT_FACTOR_A] = CFixedPoint::FromRaw(100);
    m_military[MILITARY_COMBAT_FACTOR_B] = CFixedPoint::FromRaw(10);
    m_military[MILITARY_COMBAT_ROLL_OFFSET] = CFixedPoint::FromRaw(4000);
    m_military[MILITARY_REINFORCE_RATE] = CFixedPoint::FromRaw(50);
    m_military[MILITARY_FRONTAGE_SLOT_VALUE] = CFixedPoint::FromRaw(1000);
    m_military[MILITARY_ARMY_SPEED] = CFixedPoint::FromRaw(1000);

    m_diplomacy[DIPLOMACY_DECLARE_WAR_RELATION_D] = CFixedPoint::FromRaw(-200000);
    m_diplomacy[DIPLOMACY_DECLARE_WAR_RELATION_C] = CFixedPoint::FromRaw(-100000);
}

CDefines::~CDefines() = default;

CDefines* CDefines::GetInstance() {
    std::unique_ptr<CDefines>& holder = GetHolder();
    if (!holder) holder.reset(new CDefines);
    return holder.get();
}

void CDefines::DestroyInstance() { std::unique_ptr<CDefines> instance(GetHolder().release()); }

void CDefines::Read(std::string path) {
    // The lexer opens the file (or raises) before anything is read; the parser owns it.
    CParser parser(new CTextLexer(path), "UNNAMED_SESSION", true);
    Read(parser);
}

void CDefines::ReadField(CParser& parser, int keyId) {
    typedef CDefines D;
    static const CKeyTable<D> KEYS(
        {{TOKEN_CHARACTER, KEY_BLOCK, [](D& d, CParser& p) { p.ReadFixedPointList(d.m_character); }},
         // A text that is not a date leaves the date as it is; so does a block, which is passed over.
         {TOKEN_START_DATE, KEY_ANY,
          [](D& d, CParser& p) {
              p.ReadDate(d.m_startDate);
              p.SkipValue();
          }},
         {TOKEN_END_DATE, KEY_ANY,
          [](D& d, CParser& p) {
              p.ReadDate(d.m_endDate);
              p.SkipValue();
          }},
         {TOKEN_DIPLOMACY, KEY_BLOCK, [](D& d, CParser& p) { p.ReadFixedPointList(d.m_diplomacy); }},
         {TOKEN_ECONOMY, KEY_BLOCK, [](D& d, CParser& p) { p.ReadFixedPointList(d.m_economy); }},
         {TOKEN_MILITARY, KEY_BLOCK, [](D& d, CParser& p) { p.ReadFixedPointList(d.m_military); }}},
        // Other keys are passed over without a message.
        KEY_IGNORED);
    KEYS.Dispatch(*this, parser, keyId);
}

void CDefines::PostRead() {}
