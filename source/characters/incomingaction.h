// CIncomingAction: an offer waiting in its recipient's queue for an answer.
#pragma once

#include <cstdint>
#include <memory>

#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/script/persistent.h"

class CCharacterInteraction;

// Owns its interaction. The AI's decision (whether it accepts, and the day it answers) is filled in by
// the daily pass; an answer date of hour 0 means that no decision has been taken.
class CIncomingAction : public CPersistent {
public:
    CIncomingAction();
    // Takes ownership of the interaction; added on the day given.
    CIncomingAction(CCharacterInteraction* interaction, CDate added);
    ~CIncomingAction() override;

    // The interaction as its type keyword and block, "ai_will_do" when set, "date" and "added" when not
    // hour 0.
    void WriteFields(CWriter& writer) const override;
    // "date", "ai_will_do", "added"; any other key is an interaction type keyword: the interaction is
    // made and reads its block. An unknown keyword is logged with file and line and skipped whole.
    void ReadField(CParser& parser, int keyId) override;

    CCharacterInteraction* GetInteraction() const { return m_interaction.get(); }
    // The line of the save the record was read at (0: not read).
    int32_t GetReadLine() const { return m_readLine; }
    void SetReadLine(int32_t line) { m_readLine = line; }
    bool IsAIAccepting() const { return m_aiAccepts; }
    CDate GetAnswerDate() const { return m_answerDate; }
    CDate GetAdded() const { return m_added; }
    void SetDecision(bool accepts, CDate answerDate) {
        m_aiAccepts = accepts;
        m_answerDate = answerDate;
    }

private:
    std::unique_ptr<CCharacterInteraction> m_interaction;
    int32_t m_readLine = 0;
    bool m_aiAccepts = false;
    CDate m_answerDate;
    CDate m_added;
};

// Reads an interaction statement of a record (the key is its type keyword) into the slot, replacing what
// it held; an unknown keyword is logged with file and line and its block skipped.
void ReadInteractionStatement(CParser& parser, std::unique_ptr<CCharacterInteraction>& slot);
