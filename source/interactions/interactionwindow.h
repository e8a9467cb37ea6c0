// CInteractionWindow: the answer window of an offer waiting for the local player
// ("DefaultInteractionWindow").
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class CCharacter;
class CCharacterInteraction;

// Holds a copy of one waiting offer until the player picks an answer: accepting sets the copy's state to
// accepted, declining to declined, and either sends it (CCharacterInteraction::Send) and forgets it. The
// drawn window of the in-game interface binds to this; until it does, a test (or a caller) picks.
class CInteractionWindow {
public:
    // The window type's name in the interface files.
    static const char* const TYPE_NAME;

    explicit CInteractionWindow(const CCharacterInteraction& interaction);
    ~CInteractionWindow();
    CInteractionWindow(const CInteractionWindow&) = delete;
    CInteractionWindow& operator=(const CInteractionWindow&) = delete;

    // The offer shown; null once answered.
    const CCharacterInteraction* GetInteraction() const { return m_interaction.get(); }
    // The two buttons. False when the window has already answered or nothing could be sent.
    bool Accept();
    bool Decline();

private:
    bool Answer(int32_t answer);

    std::unique_ptr<CCharacterInteraction> m_interaction;
};

// Opens an answer window for every waiting offer of the character whose window flag is clear, in queue
// order, and sets the flag (the in-game interface calls it for the local player's character).
std::vector<std::unique_ptr<CInteractionWindow>> OpenAnswerWindows(CCharacter& character);
