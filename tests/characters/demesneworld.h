// Test support for the demesne: a started world with a small province table and helpers that make
// titles and give them to characters.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "source/map/province.h"
#include "tests/support/gameworld.h"
#include "tests/support/worldfixture.h"

namespace demesnetest {

// A lord's family for the walks over courts and kin: the lord P1 (holding the county of province 1)
// with his wife P2; his children P3, P4 (dead in 1590) and P5 (P5 also the wife's), who serve at his
// court; the wife's son P6 by another father.
struct SLordFamily {
    CCharacter* lord = nullptr;
    CCharacter* wife = nullptr;
    CCharacter* first = nullptr;
    CCharacter* dead = nullptr;
    CCharacter* last = nullptr;
    CCharacter* half = nullptr;
};

// A started world whose province table holds provinces 0 .. PROVINCE_COUNT - 1 (no map behind them), on
// the world fixture `Base`.
template <class Base>
class DemesneFixture : public Base {
protected:
    static constexpr int32_t PROVINCE_COUNT = 6;

    void SetUp() override {
        Base::SetUp();
        for (int32_t id = 0; id < PROVINCE_COUNT; ++id)
            m_provinces.push_back(std::make_unique<CProvince>(id));
        std::vector<CProvince*> table;
        for (auto& province : m_provinces) table.push_back(province.get());
        this->m_state->SetProvinces(table);
        this->m_state->SetGameStarted(true);
        this->m_state->SetRealmRebuildEnabled(true);
    }
    void TearDown() override {
        this->m_state->SetProvinces({});
        Base::TearDown();
    }

    // A title of the tier and succession law; with a province id above 0 it becomes that province's
    // county title.
    CLandedTitle* Title(const std::string& key, int32_t tier, int32_t province = 0,
                        int32_t law = CLandedTitle::LAW_PRIMOGENITURE) {
        CLandedTitle* title = GetTitleDatabase()->CreateLandedTitle(key, tier);
        if (province > 0) m_provinces[static_cast<size_t>(province)]->SetCountyTitle(title);
        title->SetSuccessionLawValue(law);
        return title;
    }
    // A man (a woman) "P<id>" born on the date, child of the father (when given).
    CCharacter* Person(uint32_t id, const char* born, CCharacter* father, bool female = false) {
        CCharacter* person = this->AddCharacter(id, "P" + std::to_string(id));
        person->SetBirthDate(CDate(born));
        person->SetFemale(female);
        if (father) {
            person->SetFather(father);
            father->InsertChildByBirthDate(person);
        }
        return person;
    }
    // A character serving the employer at his court, born on the date.
    CCharacter* Member(uint32_t id, CCharacter* employer, const char* born, bool female = false,
                       CCharacter* father = nullptr) {
        CCharacter* member = Person(id, born, father, female);
        member->SetEmployer(employer);
        member->SetHost(employer);
        member->UpdateAge();
        return member;
    }
    static void Wed(CCharacter* a, CCharacter* b) {
        a->AddSpouse(b);
        b->AddSpouse(a);
    }
    // Gives the title to the holder, as a change of holder does.
    static void Give(CLandedTitle* title, CCharacter* holder) {
        title->AssignHolder(holder);
        holder->GetDemesne().AddTitle(title);
    }

    SLordFamily MakeLordFamily() {
        SLordFamily family;
        family.lord = Person(1, "1550.1.1", nullptr);
        family.wife = Person(2, "1555.1.1", nullptr, true);
        family.first = Person(3, "1575.1.1", family.lord);
        family.dead = Person(4, "1578.1.1", family.lord);
        family.last = Person(5, "1580.1.1", family.lord);
        family.half = Person(6, "1582.1.1", nullptr);
        family.last->SetMother(family.wife);
        family.half->SetMother(family.wife);
        family.wife->InsertChildByBirthDate(family.last);
        family.wife->InsertChildByBirthDate(family.half);
        Give(Title("c_one", 2, 1), family.lord);
        for (CCharacter* courtier : {family.first, family.dead, family.last}) {
            courtier->SetEmployer(family.lord);
            courtier->SetHost(family.lord);
        }
        family.dead->SetDeathDate(CDate("1590.1.1"));
        return family;
    }

    std::vector<std::unique_ptr<CProvince>> m_provinces;
};

// On a game state, and on a world without one.
class DemesneWorldTest : public DemesneFixture<gametest::GameWorldTest> {};
class DemesneTest : public DemesneFixture<worldtest::WorldTest> {};

}  // namespace demesnetest
