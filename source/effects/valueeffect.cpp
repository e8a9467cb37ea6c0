// The right-hand-side forms of effects and the value lines of their tooltips.
#include "source/effects/valueeffect.h"

#include <cstdlib>

#include "brennagardlib/core/stringutils.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/token.h"
#include "source/characters/character.h"
#include "source/characters/eventscope.h"
#include "source/conditions/valueplace.h"
#include "source/map/culture.h"
#include "source/map/culturedatabase.h"
#include "source/map/province.h"
#include "source/world/worldcontext.h"
#include "source/world/worldlists.h"

namespace {

// A colour code of the text renderer: the byte 0xA7 followed by the code letter.
std::string Colour(char code) { return std::string{'\xA7', code}; }

// Green for a gain, red for a loss, yellow for nothing.
std::string SignColour(int32_t raw) { return Colour(raw > 0 ? 'G' : raw < 0 ? 'R' : 'Y'); }

// The arguments both value lines share: DIRECTION, WHO and WHERE.
void AddScopeArguments(CInternationalizedText& text, const CEventScope& scope, bool loss) {
    text.AddText("DIRECTION", CInternationalizedText(loss ? "LOSE" : "GAIN"));
    text.AddString("WHO", scope.GetCharacterField()->GetFullName());
    const CProvince* province = FindWorldProvince(scope.GetProvinceId());
    text.AddString("WHERE", Colour('Y') + (province ? province->GetName() : std::string()) + Colour('W'));
}

}  // namespace

bool CIntValueEffect::SetValue(const CToken& value) {
    m_value = 0;
    if (CEffect::SetValue(value)) return true;
    m_value = value.GetInt();
    if (!CValuePlace::StartsWithInteger(value)) CValuePlace::Report(value, "an integer");
    return true;
}

std::string CIntValueEffect::GetValueTooltip(const CEventScope& scope, const std::string& key) const {
    CInternationalizedText text(key);
    const int64_t magnitude = std::llabs(static_cast<int64_t>(m_value));
    text.AddString("VALUE", SignColour(m_value) + std::to_string(magnitude) + Colour('W'));
    AddScopeArguments(text, scope, m_value < 0);
    return text.GetString(GetLocalizationContext());
}

bool CBoolValueEffect::SetValue(const CToken& value) {
    m_value = false;
    if (CEffect::SetValue(value)) return true;
    m_value = value.Is(TOKEN_YES);
    if (!m_value && !value.Is(TOKEN_NO)) CValuePlace::Report(value, "yes or no");
    return true;
}

bool CFixedValueEffect::SetValue(const CToken& value) {
    m_value = CFixedPoint();
    if (CEffect::SetValue(value)) return true;
    if (!value.ToFixedPoint(m_value)) CValuePlace::Report(value, "a number");
    return true;
}

std::string CFixedValueEffect::GetValueTooltip(const CEventScope& scope, const std::string& key) const {
    const int32_t raw = m_value.GetRaw();
    const std::string colour = SignColour(raw);
    // Computed in single precision, as the amount is shown everywhere else.
    const float amount = static_cast<float>(raw) / 1000.0f;
    const float multiplier = amount - 1.0f;
    CInternationalizedText text(key);
    text.AddString("VALUE", colour + FloatToStringDecimals(amount < 0 ? -amount : amount, 2) + Colour('W'));
    AddScopeArguments(text, scope, raw < 0);
    // A negative percentage brings its own "-"; the colour follows the amount, not the percentage.
    text.AddString("PERC", colour + (multiplier > 0 ? "+" : "") +
                               FloatToStringDecimals(multiplier * 100.0f, 1) + "%" + Colour('W'));
    return text.GetString(GetLocalizationContext());
}

bool CStringValueEffect::SetValue(const CToken& value) {
    m_value = value.GetText();
    return true;
}

bool CCultureValueEffect::SetValue(const CToken& value) {
    m_culture = nullptr;
    if (CEffect::SetValue(value)) return true;
    const CCultureDatabase* cultures = CCultureDatabase::GetInstance();
    CCulture* culture = cultures->FindCulture(value.GetText());
    // The database answers its null culture for a name it does not hold: a misspelt name would strip
    // the target of its culture, so it is reported and the effect left without one.
    if (culture == cultures->GetDefaultCulture() && culture->GetKey() != value.GetText()) {
        CValuePlace::Report(value, "a culture");
        return true;
    }
    m_culture = culture;
    return true;
}

CCulture* CCultureValueEffect::GetNamedCulture(const CEventScope& scope) const {
    if (IsPrevFlag() || IsFromFlag() || IsRootFlag() || IsThisFlag()) {
        const CCharacter* source = GetTargetCharacter(scope);
        return source->IsValid() ? source->GetCulture() : nullptr;
    }
    return m_culture;
}
