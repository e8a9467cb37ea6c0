// The application's ids, constants, enums and forward declarations: what other directories need of the
// game state without its class header.
#pragma once

#include <cstdint>

class CCharacter;
class CCharacterAI;
class CGameState;
class CPlayerInfo;

// Controller values of the controller map.
enum : int32_t {
    CONTROLLER_AI = 0,
    CONTROLLER_LOCAL_PLAYER = 1,
    CONTROLLER_REMOTE_PLAYER = 2,
};

// One entry of the clan standings: a clan leader and his number of provinces (after the ranking, his
// percentage of the land provinces).
struct SClanStanding {
    CCharacter* m_character;
    int32_t m_value;
    bool operator==(const SClanStanding& other) const {
        return m_character == other.m_character && m_value == other.m_value;
    }
};

// How the game state makes, disables and destroys the AI holders of AI-run characters. The AI installs
// them; while none are installed no holder is made (as on a machine that is not the host).
struct SAIHolderHooks {
    // Makes the holder of the character.
    CCharacterAI* (*m_create)(CCharacter* owner) = nullptr;
    // Marks the holder disabled, so that it does nothing until it is destroyed.
    void (*m_disable)(CCharacterAI* holder) = nullptr;
    // Destroys the holder's AI objects and frees it.
    void (*m_destroy)(CCharacterAI* holder) = nullptr;
};
