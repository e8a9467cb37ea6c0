// CInteractionWindow: the default answer window and the opening of the windows of waiting offers.
#include "source/interactions/interactionwindow.h"

#include "source/characters/character.h"
#include "source/characters/characterinteraction.h"
#include "source/characters/incomingaction.h"

// Lets a waiting offer be answered through a private copy, so the queued interaction itself is not
// altered here. OpenAnswerWindows asks each queued offer without a window to create one and hands
// ownership to the caller; Accept and Decline both pass through Answer.
const char* const CInteractionWindow::TYPE_NAME = "DefaultInteractionWindow";

CInteractionWindow::CInteractionWindow(const CCharacterInteraction& interaction)
    : m_interaction(interaction.Clone()) {}

CInteractionWindow::~CInteractionWindow() = default;

bool CInteractionWindow::Accept() { return Answer(CCharacterInteraction::ANSWER_ACCEPTED); }

bool CInteractionWindow::Decline() { return Answer(CCharacterInteraction::ANSWER_DECLINED); }

bool CInteractionWindow::Answer(int32_t answer) {
    if (!m_interaction) return false;
    m_interaction->SetAnswer(answer);
    const bool sent = m_interaction->Send();
    // The copy goes even when Send returned false, so a window gives one answer at most and a
    // second press stops at the null test above.
    m_interaction.reset();
    return sent;
}

std::vector<std::unique_ptr<CInteractionWindow>> OpenAnswerWindows(CCharacter& character) {
    std::vector<std::unique_ptr<CInteractionWindow>> windows;
    for (const auto& record : character.GetIncomingActions()) {
        CCharacterInteraction& interaction = *record->GetInteraction();
        if (interaction.HasWindow()) continue;
        if (CInteractionWindow* window = interaction.CreateWindow()) windows.emplace_back(window);
    }
    return windows;
}
