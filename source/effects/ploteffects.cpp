// The plot, objective, job-action and crown effects.
#include "source/effects/ploteffects.h"

#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/keywords.h"
#include "source/effects/charactereffects.h"
#include "source/effects/eventscope.h"
#include "source/titles/landedtitle.h"

std::unique_ptr<CEffect> CObjectiveEffect::Make(int /*token*/) {
    return std::make_unique<CObjectiveEffect>();
}

std::unique_ptr<CEffect> CPlotBackingEffect::Make(int /*token*/) {
    return std::make_unique<CPlotBackingEffect>();
}

std::unique_ptr<CEffect> CPlotActionEffect::Make(int token) {
    return std::make_unique<CPlotActionEffect>(token == TOKEN_REVEAL_PLOT);
}

// Any word is taken: the value is not consulted.
bool CPlotActionEffect::SetValue(const CToken& value) {
    CEffect::SetValue(value);
    return true;
}

std::string CPlotActionEffect::GetTooltip(CEventScope& scope) const {
    if (!m_reveal || !GetValidScopeCharacter(scope)) return std::string();
    return LocalizeKey("PLOT_IS_REVEALED") + "\n";
}

std::unique_ptr<CEffect> CCancelJobActionEffect::Make(int /*token*/) {
    return std::make_unique<CCancelJobActionEffect>();
}

std::string CCancelJobActionEffect::GetTooltip(CEventScope& /*scope*/) const { return std::string(); }

std::unique_ptr<CEffect> CCrownFlagEffect::Make(int token) {
    return std::make_unique<CCrownFlagEffect>(token == TOKEN_SET_CROWN_CITY_CHARTERS_ONLY);
}

void CCrownFlagEffect::Execute(CEventScope& scope) const {
    CLandedTitle* title = scope.GetTitle();
    if (!title || !title->IsValid()) return;
    if (m_charters) {
        title->SetCrownCityChartersOnly(m_value);
    } else {
        title->SetKingsPeace(m_value);
    }
}

std::string CCrownFlagEffect::GetTooltip(CEventScope& /*scope*/) const {
    const char* key = m_charters ? (m_value ? "CROWN_CHARTERS_ONLY" : "FREE_CHARTERS")
                                 : (m_value ? "KINGS_PEACE_ON" : "KINGS_PEACE_OFF");
    return LocalizeKey(key) + "\n";
}
