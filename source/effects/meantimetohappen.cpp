// CMeanTimeToHappen, CAIChance and their modifiers: reading, the value in thousandths and the chance
// within a period.
#include "source/effects/meantimetohappen.h"

#include <ostream>

#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/parser.h"
#include "source/conditions/trigger.h"

// A condition block with a factor: it holds when every condition in it holds (an empty block holds).
class CMeanTimeToHappenModifier : public CTrigger {
public:
    CMeanTimeToHappenModifier() : CTrigger(LOGIC_AND) {}
    // factor is a number in thousandths; every other key is a condition.
    void ReadField(CParser& parser, int keyId) override {
        if (keyId == TOKEN_FACTOR && !parser.IsValueBlock()) {
            SetFixedValue(parser.GetValueToken(), m_factor);
            return;
        }
        CTrigger::ReadField(parser, keyId);
    }
    bool Evaluate(const CEventScope& scope) const override { return EvaluateAll(scope); }
    std::string Describe(const CEventScope&, bool, int) const override { return std::string(); }
    int32_t GetFactor() const { return m_factor.GetRaw(); }

private:
    CFixedPoint m_factor = CFixedPoint(1);
};

namespace {

// The leading whole number of a value as the block's integer keys read it ("0.5" gives 0). A value
// with a fraction loses it; that is logged, since a weight's factor is then almost always not what
// the author meant.
void ReadWholeNumber(CParser& parser, int32_t& value) {
    const CToken& token = parser.GetValueToken();
    const std::string text(token.GetText(), static_cast<size_t>(token.GetLength()));
    value = 0;
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    int64_t number = 0;
    const size_t digits = i;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        number = number * 10 + (text[i] - '0');
        if (number > INT32_MAX) number = INT32_MAX;
    }
    value = static_cast<int32_t>(negative ? -number : number);
    if (i == digits || i < text.size()) {
        Log("meantimetohappen", __LINE__, LOGCAT_ERROR)
            << "'" << parser.GetKeyToken().GetText() << "' of MTTH is read as the whole number " << value
            << " from '" << text << "' in file " << parser.GetFileName() << " : " << parser.GetLineNumber()
            << std::endl;
    }
}

// Logs a statement the block cannot take ("unknown command") and skips its value.
void LogUnknownCommand(CParser& parser) {
    Log("meantimetohappen", __LINE__, LOGCAT_ERROR)
        << "unknown command '" << parser.GetKeyToken().GetText() << "' for MTTH in file "
        << parser.GetFileName() << " : " << parser.GetLineNumber() << std::endl;
    parser.SkipValue();
}

// base x 1000, multiplied in order by every holding modifier's factor.
int32_t Multiply(int32_t value, int32_t factor) {
    return static_cast<int32_t>((static_cast<int64_t>(value) * factor) / 1000);
}

}  // namespace

CMeanTimeToHappen::CMeanTimeToHappen() = default;
CMeanTimeToHappen::~CMeanTimeToHappen() = default;

void CMeanTimeToHappen::ReadField(CParser& parser, int keyId) {
    typedef CMeanTimeToHappen M;
    // A statement of the wrong form is logged as an unknown command, as a key outside the table is.
    // The base in days: a month counts 30 days, a year 365.
    static const CKeyTable<M> KEYS({{TOKEN_DAYS, KEY_ANY, [](M& m, CParser& p) { m.ReadBase(p, 1); }},
                                    {TOKEN_MONTHS, KEY_ANY, [](M& m, CParser& p) { m.ReadBase(p, 30); }},
                                    {TOKEN_YEARS, KEY_ANY, [](M& m, CParser& p) { m.ReadBase(p, 365); }},
                                    {TOKEN_FACTOR, KEY_ANY, [](M& m, CParser& p) { m.ReadBase(p, 1); }},
                                    {TOKEN_MODIFIER, KEY_ANY, &M::ReadModifier}},
                                   {KEY_ANY, [](M&, CParser& p) { LogUnknownCommand(p); }});
    // Planned again at the end of the block; a block with errors is not planned at all.
    m_planned = false;
    KEYS.Dispatch(*this, parser, keyId);
}

void CMeanTimeToHappen::ReadBase(CParser& parser, int32_t scale) {
    if (parser.IsValueBlock()) {
        LogUnknownCommand(parser);
        return;
    }
    int32_t value = 0;
    ReadWholeNumber(parser, value);
    m_base = static_cast<int32_t>(static_cast<int64_t>(value) * scale);
}

void CMeanTimeToHappen::ReadModifier(CParser& parser) {
    if (!parser.IsBlockStatement()) {
        LogUnknownCommand(parser);
        return;
    }
    m_modifiers.emplace_back(new CMeanTimeToHappenModifier());
    m_modifiers.back()->Read(parser);
}

void CMeanTimeToHappen::PostRead() {
    m_modifierCount = static_cast<int32_t>(m_modifiers.size());
    // The leading modifiers whose conditions need asking nothing give the same product on every scope.
    m_knownValue = static_cast<int32_t>(static_cast<int64_t>(m_base) * 1000);
    m_firstAsked = 0;
    for (const auto& modifier : m_modifiers) {
        bool holds = false;
        if (!modifier->GetKnownAnswer(holds)) break;
        if (holds) m_knownValue = Multiply(m_knownValue, modifier->GetFactor());
        ++m_firstAsked;
    }
    m_planned = true;
}

int32_t CMeanTimeToHappen::GetValue(const CEventScope& scope) const {
    int32_t value = m_planned ? m_knownValue : static_cast<int32_t>(static_cast<int64_t>(m_base) * 1000);
    for (size_t i = m_planned ? m_firstAsked : 0; i < m_modifiers.size(); ++i) {
        const CMeanTimeToHappenModifier& modifier = *m_modifiers[i];
        if (modifier.Evaluate(scope)) value = Multiply(value, modifier.GetFactor());
    }
    return value;
}

bool CMeanTimeToHappen::GetKnownValue(int32_t& value) const {
    if (!m_planned || m_firstAsked < m_modifiers.size()) return false;
    value = m_knownValue;
    return true;
}

int32_t CMeanTimeToHappen::GetChance(const CEventScope& scope, int32_t days) const {
    return ChanceOfValue(m_base, GetValue(scope), days);
}

int32_t CMeanTimeToHappen::ChanceOfValue(int32_t base, int32_t value, int32_t days) {
    if (value < 0 && base > 0) return 1;  // the product overflowed: as rare as can be
    if (value <= 1000) return 1000000;
    const int64_t chance = static_cast<int64_t>(days) * 1000000 / (value / 1000);
    if (chance > 1000000) return 1000000;
    if (chance <= 0) return 1;
    return static_cast<int32_t>(chance);
}

void CAIChance::ReadField(CParser& parser, int keyId) {
    if (keyId == TOKEN_FACTOR && !parser.IsValueBlock()) {
        parser.ReadFloat(m_factor);
        return;
    }
    CMeanTimeToHappen::ReadField(parser, keyId);
}

float CAIChance::GetWeight(const CEventScope& scope) const {
    return static_cast<float>(GetValue(scope)) / 1000.0f * m_factor;
}
