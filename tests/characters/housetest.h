// Test support: a world of one house, the Oda, whose members the test adds, with a small table of
// English texts as the game's texts.
#pragma once

#include <cstdint>
#include <string>

#include "source/characters/character.h"
#include "source/titles/dynasty.h"
#include "tests/support/englishtexts.h"
#include "tests/support/worldfixture.h"

class HouseTest : public worldtest::WorldTest {
protected:
    // The texts are the rows of an English table ("KEY;text;x" lines).
    explicit HouseTest(const char* texts) : m_texts(texts) {}

    void SetUp() override {
        WorldTest::SetUp();
        gametest::UseEnglishTexts(m_texts);
        m_house = new CDynasty("Oda", nullptr, false);
    }
    void TearDown() override {
        gametest::DropEnglishTexts();
        WorldTest::TearDown();
        delete m_house;
    }

    // A living member of the house.
    CCharacter* Person(uint32_t id, const std::string& name, bool female) {
        CCharacter* character = AddCharacter(id, name);
        character->SetFemale(female);
        character->SetDynasty(m_house, CId());
        return character;
    }

    const char* m_texts;
    CDynasty* m_house = nullptr;
};
