// CDefines: the game's positional rule constants ("defines.txt") and the time span of a game.
#include "brennagardlib/core/defines.h"

#include <memory>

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
    m_military[MILITARY_UNIT_BASE_FACTOR] = CFixedPoint::FromRaw(50);
    m_military[MILITARY_FRONTAGE_SLOT_VALUE] = CFixedPoint::FromRaw(1000);
    m_military[MILITARY_UNIT_BASE_VALUE] = CFixedPoint::FromRaw(1000);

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

void CDefines::WriteFields(CWriter& /*writer*/) const {}

void CDefines::ReadField(CParser& parser, int keyId) {
    switch (keyId) {
        case TOKEN_CHARACTER:
            parser.ReadFixedPointList(m_character);
            break;
        case TOKEN_START_DATE:
            // A text that is not a date leaves the date as it is.
            m_startDate.Parse(parser.GetValueToken().GetText());
            parser.SkipValue();
            break;
        case TOKEN_END_DATE:
            m_endDate.Parse(parser.GetValueToken().GetText());
            parser.SkipValue();
            break;
        case TOKEN_DIPLOMACY:
            parser.ReadFixedPointList(m_diplomacy);
            break;
        case TOKEN_ECONOMY:
            parser.ReadFixedPointList(m_economy);
            break;
        case TOKEN_MILITARY:
            parser.ReadFixedPointList(m_military);
            break;
        default:
            // Other keys are passed over without a message; a block value is skipped whole.
            parser.SkipValue();
            break;
    }
}

void CDefines::PostRead() {}
