// Test doubles of effect keywords whose classes come with their families: each records what it does in
// a journal, and an installer puts them into the factory for the time of a test.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "source/characters/character.h"
#include "source/characters/eventscope.h"
#include "source/conditions/keywordtable.h"
#include "source/effects/effect.h"
#include "source/effects/effectfactory.h"
#include "source/effects/valueeffect.h"

namespace effecttest {

// What the doubles did, in order.
inline std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

// A scope on the character alone.
inline CEventScope OnCharacter(CCharacter* character) {
    CEventScope scope;
    scope.SetCharacter(character);
    return scope;
}

// A scope on the province of the id alone.
inline CEventScope OnProvince(int32_t id) {
    CEventScope scope;
    scope.SetProvince(id);
    return scope;
}

// "P<id>" of the scope's character, "-" for the null character.
inline std::string Who(const CEventScope& scope) {
    const CCharacter* character = scope.GetCharacter();
    return character->IsValid() ? "P" + std::to_string(character->GetId().GetId()) : "-";
}

// wealth: a fixed-point amount with the treasury value line.
class CWealthDouble : public CFixedValueEffect {
public:
    void Execute(CEventScope& scope) const override {
        Journal().push_back("wealth " + std::to_string(m_value.GetRaw()) + " " + Who(scope));
    }
    std::string GetTooltipLine(CEventScope& scope) const override {
        return GetValueTooltip(scope, "TREASURY_EFFECT");
    }
};

// add_trait: a name, no text.
class CTraitDouble : public CStringValueEffect {
public:
    void Execute(CEventScope& /*scope*/) const override { Journal().push_back("trait " + m_value); }
};

// prisoner: yes/no.
class CPrisonerDouble : public CBoolValueEffect {};

// add_castle_level: an integer with the integer value line.
class CCastleDouble : public CIntValueEffect {
public:
    std::string GetTooltipLine(CEventScope& scope) const override {
        return GetValueTooltip(scope, "ARQUEBUS_EFFECT");
    }
};

// if: keeps `limit` in a block of its own through the sub-key hook, every other key goes to the factory.
class CLimitedDouble : public CEffect {
public:
    void ReadField(CParser& parser, int keyId) override {
        if (keyId == TOKEN_LIMIT) {
            m_hasLimit = ReadSubBlock(parser, m_limit);
            return;
        }
        CEffect::ReadField(parser, keyId);
    }
    void Execute(CEventScope& scope) const override {
        Journal().push_back(std::string("limit ") + (m_hasLimit ? "1" : "0"));
        ExecuteChildren(scope);
    }

private:
    CEffect m_limit;
    bool m_hasLimit = false;
};

template <class T>
std::unique_ptr<CEffect> Make(int /*token*/) {
    return std::make_unique<T>();
}

// The number a value form holds: the integer, the raw thousandths or yes as 1; 0 for other classes.
inline int32_t NumberOf(const CEffect& effect) {
    if (auto* i = dynamic_cast<const CIntValueEffect*>(&effect)) return i->GetValue();
    if (auto* f = dynamic_cast<const CFixedValueEffect*>(&effect)) return f->GetValue().GetRaw();
    if (auto* b = dynamic_cast<const CBoolValueEffect*>(&effect)) return b->GetValue() ? 1 : 0;
    return 0;
}

// The name a name form holds; empty for other classes.
inline std::string NameOf(const CEffect& effect) {
    auto* s = dynamic_cast<const CStringValueEffect*>(&effect);
    return s ? s->GetValue() : std::string();
}

// Installs the doubles for wealth, add_trait, prisoner, add_castle_level, create_clan (a plain block)
// and if; puts the previous makers back when destroyed.
class CInstalledDoubles {
public:
    CInstalledDoubles() {
        Install(TOKEN_WEALTH, &Make<CWealthDouble>);
        Install(TOKEN_ADD_TRAIT, &Make<CTraitDouble>);
        Install(TOKEN_PRISONER, &Make<CPrisonerDouble>);
        Install(TOKEN_ADD_CASTLE_LEVEL, &Make<CCastleDouble>);
        Install(TOKEN_CREATE_CLAN, &Make<CEffect>);
        Install(TOKEN_IF, &Make<CLimitedDouble>);
    }
    ~CInstalledDoubles() {
        for (const auto& installed : m_previous)
            CEffectFactory::GetTable().SetMaker(installed.first, installed.second);
    }
    CInstalledDoubles(const CInstalledDoubles&) = delete;
    CInstalledDoubles& operator=(const CInstalledDoubles&) = delete;

private:
    void Install(int token, CKeywordTable<CEffect>::Maker maker) {
        m_previous.emplace_back(token, CEffectFactory::GetTable().SetMaker(token, maker));
    }
    std::vector<std::pair<int, CKeywordTable<CEffect>::Maker>> m_previous;
};

}  // namespace effecttest
