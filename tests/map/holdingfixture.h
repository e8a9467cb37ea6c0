// Test support for holdings: a fixture with a small building file, the holding-type modifiers, a world
// date and characters that can build.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/id.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/textlexer.h"
#include "brennagardlib/script/tokenregistry.h"
#include "brennagardlib/script/writer.h"
#include "source/characters/character.h"
#include "source/map/buildingdatabase.h"
#include "source/map/construction.h"
#include "source/map/culturedatabase.h"
#include "source/map/modifiertype.h"
#include "source/map/province.h"
#include "source/map/staticmodifiermanager.h"
#include "source/world/worldcontext.h"
#include "tests/support/plainfile.h"
#include "tests/support/recordinglogsink.h"
#include "tests/support/scriptmemoryio.h"
#include "tests/support/testworldservices.h"

namespace holdingtest {

// Castle types with a prerequisite chain (walls < keep) and an exclusion pair (ranch / yard), a city
// type, a shinto temple and a trade-post type.
inline const char* const BUILDINGS =
    "castle = {\n"
    "  walls = { build_time = 100 fort_level = 1 }\n"
    "  keep = { build_time = 200 prerequisites = { walls } fort_level = 2 }\n"
    "  ranch = { build_time = 50 not_if_x_exists = { yard } cavalry_levy = 0.5 }\n"
    "  yard = { build_time = 50 not_if_x_exists = { ranch } }\n"
    "}\n"
    "city = { market = { build_time = 0 tax_income = 1 } }\n"
    "temple = { shrine = { faction = shinto local_revolt_risk = -1 } }\n"
    "trade_post = { warehouse = { tax_income = 0.5 } }\n";

// A construction whose deletion the test can see.
class CWatchedConstruction : public CSettlementConstruction {
public:
    CWatchedConstruction(CSettlement* settlement, bool* deleted)
        : CSettlementConstruction(settlement), m_deleted(deleted) {}
    ~CWatchedConstruction() override { *m_deleted = true; }

private:
    bool* m_deleted;
};

class HoldingTest : public ::testing::Test {
protected:
    void SetUp() override {
        CTokenRegistry::EnsureBuilt();
        InitIdRegistry(0, 0);
        SetLogSink(new CLineSink(&m_lines));
        CModifierType::CreateAll();
        CStaticModifierManager::GetInstance()->Read(
            *TextParser("castle = { local_defensive = 0.5 }\ncity = { tax_income = 3 }\n"));
        CBuildingDatabase::GetInstance()->Read(*TextParser(BUILDINGS));
        m_services = std::make_unique<CTestWorldServices>();
        SetToday(CDate("1560.1.1"));
        m_lines.clear();
    }
    void TearDown() override {
        m_provinces.clear();
        m_characters.clear();
        m_services.reset();
        CBuildingDatabase::DestroyInstance();
        CStaticModifierManager::DestroyInstance();
        CCultureDatabase::DestroyInstance();
        CModifierType::DestroyAll();
        SetLogSink(nullptr);
    }

    void SetToday(CDate date) { m_services->m_context.SetDate(date); }
    CDate Today() const { return m_services->m_context.GetDate(); }
    static CBuilding* Type(const char* name) { return CBuildingDatabase::GetInstance()->FindBuilding(name); }

    CProvince& NewProvince(int32_t id) {
        m_provinces.push_back(std::make_unique<CProvince>(id));
        return *m_provinces.back();
    }
    // A living character {45, id} at a building action of the kind in the province with the skill.
    CCharacter* Builder(uint32_t id, int32_t kind, int32_t provinceId, int32_t skill) {
        m_characters.push_back(std::make_unique<CCharacter>());
        CCharacter* character = m_characters.back().get();
        character->CreateId(CId(ID_TYPE_CHARACTER, id));
        character->SetBirthDate(CDate("1530.1.1"));
        character->SetBuildingAction(kind, provinceId, skill);
        return character;
    }

    template <class T>
    static std::string Save(const T& object) {
        return WriteText([&](CWriter& writer) { object.WriteFields(writer); });
    }
    std::vector<std::string> Errors() const { return TextsOfCategory(m_lines, LOGCAT_ERROR); }

    std::unique_ptr<CTestWorldServices> m_services;
    std::vector<SLogLine> m_lines;
    std::vector<std::unique_ptr<CCharacter>> m_characters;
    std::vector<std::unique_ptr<CProvince>> m_provinces;
};

}  // namespace holdingtest
