// Test support for the game state: the world fixture (worldfixture.h) on a fresh game state, and the
// save text of a world.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/id.h"
#include "brennagardlib/core/log.h"
#include "source/application/gamestate.h"
#include "source/characters/character.h"
#include "source/military/war.h"
#include "source/titles/dynasty.h"
#include "source/titles/dynastydatabase.h"
#include "source/titles/landedtitle.h"
#include "source/titles/opinionmodifierdatabase.h"
#include "source/titles/titledatabase.h"
#include "source/titles/traitdatabase.h"
#include "tests/support/recordinglogsink.h"
#include "tests/support/scriptmemoryio.h"
#include "tests/support/worldfixture.h"

namespace gametest {

// A fresh game state (the global instance) for every test.
class GameWorldTest : public worldtest::WorldFixture<CGameState> {
protected:
    CGameState* MakeWorld() override {
        ResetGameCounters();
        SetUnitCounter(1);
        return CreateGameState();
    }
    void DestroyWorld() override { DestroyGameState(); }
    CGameState& CurrentWorld() override { return *GetGameState(); }
};

// The save text of the world.
inline std::string SaveText(const CGameState& state) {
    return WriteText([&state](CWriter& writer) { writer.WriteRoot(state); });
}

// Reads the save text into the world (the way a load reads it).
inline bool LoadText(CGameState& state, const std::string& text) {
    std::unique_ptr<CParser> parser = TextParser(text);
    return state.LoadSave(*parser);
}

}  // namespace gametest
