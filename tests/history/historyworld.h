// Test support for the province, title, war and diplomatic histories: a game world with a building
// file, two cultures, provinces, and helpers that read history text and write it back.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/writer.h"
#include "source/map/buildingdatabase.h"
#include "source/map/culturedatabase.h"
#include "source/map/province.h"
#include "source/map/technology.h"
#include "tests/support/gameworld.h"
#include "tests/support/scriptmemoryio.h"
#include "tests/support/worldfixture.h"

namespace historytest {

// The history's fixture on the world fixture `Base`.
template <class Base>
class HistoryFixture : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        CBuildingDatabase::GetInstance()->Read(
            *TextParser("castle = { walls = { build_time = 100 } keep = { build_time = 200 } }\n"));
        CCultureDatabase::GetInstance()->Read(*TextParser("yamato = { akitsu = { } minase = { } }\n"));
        this->m_log.clear();
    }
    void TearDown() override {
        m_provinces.clear();
        SetTechnologyTable({});
        CBuildingDatabase::DestroyInstance();
        CCultureDatabase::DestroyInstance();
        Base::TearDown();
    }

    CProvince& NewProvince(int32_t id) {
        m_provinces.push_back(std::make_unique<CProvince>(id));
        return *m_provinces.back();
    }
    static CCulture* Culture(const std::string& name) {
        return CCultureDatabase::GetInstance()->FindCulture(name);
    }
    static CBuilding* Building(const std::string& name) {
        return CBuildingDatabase::GetInstance()->FindBuilding(name);
    }

    // Reads the text into the history as its file "test.txt" would be read.
    template <class T>
    static void ReadText(T& history, const std::string& text) {
        std::unique_ptr<CParser> parser = TextParser(text);
        history.Read(*parser);
    }
    // The history's write form at the top level.
    template <class T>
    static std::string Written(const T& history) {
        return WriteText([&](CWriter& writer) { history.WriteFields(writer); });
    }
    // The number of lines logged in the error category that contain the text.
    int CountLogged(const std::string& text) const { return CountLinesContaining(this->m_log, text); }

    std::vector<std::unique_ptr<CProvince>> m_provinces;
};

// On a game state, and on a world without one.
class HistoryWorldTest : public HistoryFixture<gametest::GameWorldTest> {};
class HistoryTest : public HistoryFixture<worldtest::WorldTest> {};

}  // namespace historytest
