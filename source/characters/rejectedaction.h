// CRejectedAction: a refused offer its recipient remembers for a while.
#pragma once

#include <cstdint>
#include <memory>

#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/script/persistent.h"

class CCharacterInteraction;

// Owns the refused interaction, whose actor is the character whose offer was refused; forgotten from
// its date on, or earlier when the recipient's opinion of the actor moves too far from the one stored.
class CRejectedAction : public CPersistent {
public:
    CRejectedAction();
    // Takes ownership of the interaction.
    CRejectedAction(CCharacterInteraction* interaction, CDate date, int32_t opinion);
    ~CRejectedAction() override;

    // The interaction as its type keyword and block, "opinion" always, "date" when not hour 0.
    void WriteFields(CWriter& writer) const override;
    // "date", "opinion"; any other key an interaction type keyword (see CIncomingAction).
    void ReadField(CParser& parser, int keyId) override;

    CCharacterInteraction* GetInteraction() const { return m_interaction.get(); }
    // The line of the save the record was read at (0: not read).
    int32_t GetReadLine() const { return m_readLine; }
    void SetReadLine(int32_t line) { m_readLine = line; }
    CDate GetDate() const { return m_date; }
    int32_t GetOpinion() const { return m_opinion; }

private:
    std::unique_ptr<CCharacterInteraction> m_interaction;
    int32_t m_readLine = 0;
    CDate m_date;
    int32_t m_opinion = 0;
};
