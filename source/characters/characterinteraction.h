// CCharacterInteraction: an offer from one character, the actor, to another, the recipient, as the
// recipient's queues of waiting offers and remembered refusals hold it.
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/core/id.h"
#include "brennagardlib/script/persistent.h"

class CCharacter;

// The common part of every kind of interaction: its type keyword, the two characters by id, the number
// it got when it was queued and the state of its answer. The kinds (gifts, marriages, demands...) derive
// from it and register a factory under their keyword, so that a save can make them again. Written as its
// type keyword followed by its block.
class CCharacterInteraction : public CPersistent {
public:
    enum EAnswer : int32_t { ANSWER_NEW = 0, ANSWER_QUEUED = 1, ANSWER_DECLINED = 2, ANSWER_ACCEPTED = 3 };
    typedef CCharacterInteraction* (*Factory)(int keywordToken);

    // An interaction of the type keyword (a token id) between the two characters, answer state new, no
    // number yet (-1).
    explicit CCharacterInteraction(int keywordToken, const CId& actor = CId(), const CId& recipient = CId());
    ~CCharacterInteraction() override;

    // A new interaction of the type keyword, from the factory registered for it; null when none is.
    static CCharacterInteraction* Create(int keywordToken);
    // Registers the factory of a type keyword (a later one replaces an earlier one; null removes it).
    static void RegisterType(int keywordToken, Factory factory);

    // A copy of the same kind with every field (the queues own such copies).
    virtual CCharacterInteraction* Clone() const;
    // Its name: the type keyword.
    virtual std::string GetName() const;
    // Whether its requirements still hold. Here: a new offer is impossible while the recipient's queue
    // holds an offer from the actor, and any offer is impossible once either character is not a living
    // one.
    virtual bool IsPossible() const;
    // The same actor id, recipient id and type keyword.
    virtual bool IsSameKind(const CCharacterInteraction& other) const;
    // The same actor id, recipient id and interaction number.
    virtual bool IsSameOffer(const CCharacterInteraction& other) const;

    // "actor", "recipient" (id blocks) and "interaction_id" (when numbered).
    void WriteFields(CWriter& writer) const override;
    void ReadField(CParser& parser, int keyId) override;

    int GetTypeToken() const { return m_type; }
    const CId& GetActorId() const { return m_actor; }
    const CId& GetRecipientId() const { return m_recipient; }
    // The characters under the ids, looked up at each call (no pointer is kept, so none can dangle);
    // the null character when the id names none.
    CCharacter* GetActor() const;
    CCharacter* GetRecipient() const;
    int32_t GetInteractionId() const { return m_interactionId; }
    void SetInteractionId(int32_t id) { m_interactionId = id; }
    int32_t GetAnswer() const { return m_answer; }
    void SetAnswer(int32_t answer) { m_answer = answer; }

protected:
    CCharacterInteraction(const CCharacterInteraction&) = default;

private:
    int m_type;
    CId m_actor;
    CId m_recipient;
    int32_t m_interactionId = -1;
    int32_t m_answer = ANSWER_NEW;
};
