// The control effects: `if`, `random`, `random_list` and `hidden_tooltip`.
#include "source/effects/controleffects.h"

#include <cstdint>

#include <cstdlib>
#include <ostream>

#include "brennagardlib/core/log.h"
#include "brennagardlib/core/stringutils.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "source/characters/eventscope.h"

namespace {

// The text in the game's text context.
std::string Resolve(const CInternationalizedText& text) { return text.GetString(GetLocalizationContext()); }

// "RANDOM_EFFECT" with the chance as its "CHANCE".
std::string ChanceText(const std::string& chance) {
    CInternationalizedText text("RANDOM_EFFECT");
    text.AddString("CHANCE", chance);
    return Resolve(text);
}

}  // namespace

// ---- if ----

void CIfEffect::Execute(CEventScope& scope) const {
    if (IsLimitMet(scope)) ExecuteChildren(scope);
}

std::string CIfEffect::GetTooltip(CEventScope& scope) const {
    return IsLimitMet(scope) ? CEffect::GetTooltip(scope) : std::string();
}

// ---- random ----

void CRandomEffect::ReadField(CParser& parser, int keyId) {
    if (keyId != TOKEN_CHANCE) {
        CEffect::ReadField(parser, keyId);
        return;
    }
    if (parser.IsValueBlock()) {
        Log("randomeffect", __LINE__, LOGCAT_ERROR)
            << "Effect key 'chance' expects a number in " << parser.GetFileName() << " : "
            << parser.GetLineNumber() << std::endl;
        parser.SkipValue();
        return;
    }
    m_chance = parser.GetValueToken().GetInt();
}

void CRandomEffect::Execute(CEventScope& scope) const {
    if (scope.Random() % 100 < m_chance) ExecuteChildren(scope);
}

std::string CRandomEffect::GetTooltip(CEventScope& scope) const {
    const std::string children = CEffect::GetTooltip(scope);
    const bool several = GetChildren().size() > 1;
    std::string text = ChanceText(std::to_string(m_chance));
    if (several) text += " (\n";
    text += children;
    if (several) text += ")";
    text += "\n";
    return text;
}

// ---- random_list ----

void CRandomListEffect::ReadField(CParser& parser, int /*keyId*/) {
    // A key that is no weight, or a weight without a block, is passed over whole: its statements must
    // not be read as entries of the list.
    if (!parser.GetKeyToken().Is(TOKEN_INT) || !parser.IsBlockStatement()) {
        Log("randomlisteffect", __LINE__, LOGCAT_ERROR)
            << "Invalid random_list entry '" << parser.GetKeyToken().GetText()
            << "' (an integer weight with a block is expected) in " << parser.GetFileName() << " : "
            << parser.GetLineNumber() << std::endl;
        parser.SkipValue();
        return;
    }
    const int32_t weight = parser.GetKeyToken().GetInt();
    // The weights' total must stay a whole number of the game's size: an entry that would carry it past
    // that is passed over whole.
    const int64_t total = static_cast<int64_t>(m_totalWeight) + weight;
    if (total > INT32_MAX || total < INT32_MIN) {
        Log("randomlisteffect", __LINE__, LOGCAT_ERROR)
            << "random_list entry weight " << weight << " takes the total out of range in "
            << parser.GetFileName() << " : " << parser.GetLineNumber() << std::endl;
        parser.SkipValue();
        return;
    }
    m_totalWeight = static_cast<int32_t>(total);
    m_weights.push_back(weight);
    std::unique_ptr<CEffect> entry = std::make_unique<CEffect>();
    entry->Read(parser);
    AddChild(std::move(entry));
}

int32_t CRandomListEffect::ChooseEntry(const std::vector<int32_t>& weights, int32_t roll) {
    // The walk as peers make it: r <= 0 after the subtraction chooses, so the first entry gets one roll
    // more than its weight and the last one fewer. Changing it would put machines out of step.
    for (size_t i = 0; i < weights.size(); ++i) {
        roll -= weights[i];
        if (roll <= 0) return static_cast<int32_t>(i);
    }
    return -1;
}

void CRandomListEffect::Execute(CEventScope& scope) const {
    if (m_totalWeight <= 0) return;
    const int32_t chosen = ChooseEntry(m_weights, scope.Random() % m_totalWeight);
    if (chosen >= 0) GetChildren()[static_cast<size_t>(chosen)]->Execute(scope);
}

std::string CRandomListEffect::GetTooltip(CEventScope& scope) const { return GetTooltipLine(scope); }

std::string CRandomListEffect::GetTooltipLine(CEventScope& scope) const {
    const Children& entries = GetChildren();
    CInternationalizedText header("RANDOM_LIST_EFFECT");
    header.AddString("SIZE", std::to_string(entries.size()));
    std::string text = Resolve(header);
    for (size_t i = 0; i < entries.size(); ++i) {
        // The share in thousandths of a percent. A total of 0 (entries of weight 0, or weights that
        // cancel out) shows every entry at 0 instead of dividing by zero.
        const int64_t share =
            m_totalWeight == 0 ? 0 : static_cast<int64_t>(m_weights[i]) * 100000 / m_totalWeight;
        const std::string chance =
            share < 0 ? "-" + std::to_string(-share / 1000) : std::to_string(share / 1000);
        text += ChanceText(chance);
        const std::string entryText = TrimWhitespace(entries[i]->GetTooltip(scope));
        text += entryText.size() < 2 ? LocalizeKey("NO_EFFECT") : entryText;
        text += "\n";
    }
    return text;
}

void CRandomListEffect::GetAffectedCharacters(CEventScope& scope, CAffectedCharacters& into) const {
    GetChildrenAffectedCharacters(scope, into);
}

// ---- hidden_tooltip ----

std::string CHiddenTooltipEffect::GetTooltip(CEventScope& /*scope*/) const { return std::string(); }

std::string CHiddenTooltipEffect::GetTooltipLine(CEventScope& /*scope*/) const { return std::string(); }
