// A small world for the condition families: lord P1 of the house Kiriya holds the counties of provinces
// 1 and 2 and the clan title; his sons P3 (living, at his court) and P4 (dead); courtier P5; vassal P7
// holds the county of province 3; the three counties are de jure vassals of k_kuni. Conditions are read
// from text and asked about a scope; `holder` is lent to a leaf that names the scope's character.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "source/characters/character.h"
#include "source/characters/demesne.h"
#include "source/characters/eventscope.h"
#include "source/conditions/keywordtable.h"
#include "source/conditions/trigger.h"
#include "source/conditions/triggerfactory.h"
#include "source/titles/dynasty.h"
#include "tests/characters/demesneworld.h"
#include "tests/support/englishtexts.h"

namespace conditiontest {

// holder = NAME: holds when the display name of the character the scope stands for is NAME; its AI
// requests are recorded as "NAME@province" (the scope's character's name and the scope's province).
class CNameLeaf : public CTrigger {
public:
    bool SetValue(CToken token) override {
        m_name = token.GetText();
        return true;
    }
    bool Evaluate(const CEventScope& scope) const override {
        return scope.GetCharacter()->GetDisplayName() == m_name;
    }
    std::string Describe(const CEventScope&, bool, int) const override { return "NAME " + m_name + "\n"; }
    void CollectAIGoals(CAIWishes&, const CEventScope& scope, bool negate, int weight) const override {
        Requests().push_back(scope.GetCharacter()->GetDisplayName() + "@" +
                             std::to_string(scope.GetProvinceId()) + (negate ? " not " : " ") +
                             std::to_string(weight));
    }
    static std::vector<std::string>& Requests() {
        static std::vector<std::string> requests;
        return requests;
    }

private:
    std::string m_name;
};

inline std::unique_ptr<CTrigger> MakeNameLeaf(int) { return std::make_unique<CNameLeaf>(); }

class ConditionWorldTest : public demesnetest::DemesneWorldTest {
protected:
    void SetUp() override {
        DemesneWorldTest::SetUp();
        m_previous = CTriggerFactory::GetTable().SetMaker(TOKEN_HOLDER, &MakeNameLeaf);
        CNameLeaf::Requests().clear();
        m_house = new CDynasty("Kiriya", nullptr, false);
        m_lord = Person(1, "1550.1.1", nullptr);
        m_son = Person(3, "1575.1.1", m_lord);
        m_dead = Person(4, "1577.1.1", m_lord);
        m_courtier = Person(5, "1570.1.1", nullptr, true);
        m_vassal = Person(7, "1560.1.1", nullptr);
        for (CCharacter* member : {m_lord, m_son, m_dead}) member->SetDynasty(m_house, CId());
        m_clan = AddClan("e_clan", m_lord);
        m_kuni = Title("k_kuni", 3);
        m_counties = {Title("c_one", 2, 1), Title("c_two", 2, 2), Title("c_three", 2, 3)};
        for (CLandedTitle* county : m_counties) m_kuni->AddDeJureVassal(county);
        Give(m_counties[0], m_lord);
        Give(m_counties[1], m_lord);
        Give(m_counties[2], m_vassal);
        m_lord->GetDemesne().AddVassal(m_vassal);
        for (CCharacter* courtier : {m_son, m_dead, m_courtier}) {
            courtier->SetEmployer(m_lord);
            courtier->SetHost(m_lord);
        }
        m_vassal->SetClan(m_clan);
        m_dead->SetDeathDate(CDate("1590.1.1"));
        for (CCharacter* person : {m_lord, m_son, m_dead, m_courtier, m_vassal}) person->UpdateAge();
    }
    void TearDown() override {
        CTriggerFactory::GetTable().SetMaker(TOKEN_HOLDER, m_previous);
        gametest::DropEnglishTexts();
        DemesneWorldTest::TearDown();
        delete m_house;
    }

    static CEventScope On(CCharacter* character) {
        CEventScope scope;
        scope.SetCharacter(character);
        return scope;
    }
    static CEventScope OnProvince(int32_t id) {
        CEventScope scope;
        scope.SetProvince(id);
        return scope;
    }
    // The condition block of the text.
    std::unique_ptr<CAndTrigger> Read(const std::string& text) {
        auto root = std::make_unique<CAndTrigger>();
        TextParser(text)->ReadObject(*root);
        return root;
    }
    bool Holds(const std::string& text, const CEventScope& scope) { return Read(text)->Evaluate(scope); }
    // The description of the block, not negated.
    std::string Lines(const std::string& text, const CEventScope& scope, bool negate = false) {
        return Read(text)->DescribeChildren(scope, negate, 0);
    }

    CKeywordTable<CTrigger>::Maker m_previous = nullptr;
    CDynasty* m_house = nullptr;
    CCharacter* m_lord = nullptr;
    CCharacter* m_son = nullptr;
    CCharacter* m_dead = nullptr;
    CCharacter* m_courtier = nullptr;
    CCharacter* m_vassal = nullptr;
    CLandedTitle* m_clan = nullptr;
    CLandedTitle* m_kuni = nullptr;
    std::vector<CLandedTitle*> m_counties;
};

}  // namespace conditiontest
