// The opinion effects: opinion modifiers given and taken between two characters.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "source/effects/effect.h"

class COpinionModifier;

// opinion and reverse_opinion = { modifier = <key> who = <scope word or landed title key> months|years =
// N }: the scope's character holds the modifier towards the other (opinion), or the other towards him
// (reverse_opinion), until today plus the duration; a held entry keeps the later expiry. An unknown
// modifier or title key is logged with file and line when read and names nothing.
class COpinionEffect : public CEffect {
public:
    static std::unique_ptr<CEffect> Make(int token);
    explicit COpinionEffect(bool reverse) : m_reverse(reverse) {}
    void ReadField(CParser& parser, int keyId) override;
    void Execute(CEventScope& scope) const override;
    std::string GetTooltipLine(CEventScope& scope) const override;

    const COpinionModifier* GetModifier() const { return m_modifier; }
    int32_t GetMonths() const { return m_months; }

private:
    CCharacter* FindOther(const CEventScope& scope) const;

    std::string m_titleKey;
    COpinionModifier* m_modifier = nullptr;
    int32_t m_months = 0;
    bool m_reverse;
};

// remove_opinion and reverse_remove_opinion = { modifier = <key> who = <root, from, prev or liege> }: the
// holder loses every entry of the modifier towards the other.
class CRemoveOpinionEffect : public CEffect {
public:
    static std::unique_ptr<CEffect> Make(int token);
    explicit CRemoveOpinionEffect(bool reverse) : m_reverse(reverse) {}
    void ReadField(CParser& parser, int keyId) override;
    void Execute(CEventScope& scope) const override;
    std::string GetTooltipLine(CEventScope& scope) const override;

private:
    CCharacter* FindOther(const CEventScope& scope) const;

    COpinionModifier* m_modifier = nullptr;
    bool m_reverse;
    bool m_liege = false;
};

// The valid opinion modifier of the key read at the parser's statement; null, logged with file and line,
// when the database holds none.
COpinionModifier* ReadOpinionModifier(CParser& parser);
