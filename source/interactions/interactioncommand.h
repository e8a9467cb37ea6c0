// CInteractionCommand: the one command that carries an interaction between characters, so that every
// machine applies proposals and answers in the same order.
#pragma once

#include <memory>

#include "brennagardlib/session/declaredcommand.h"

class CCharacter;
class CCharacterInteraction;
class CTextParameterList;

// character_interaction_command: the carried interaction is written as a block under its own keyword,
// then the base keys. Executing it resolves the interaction by its state: a kind accepted at once takes
// effect (cost paid), a new offer is queued at the recipient (cost paid), an answer applies the kind's
// acceptance or refusal with its opinion modifier, message, sound and on-action and leaves the queue.
// From another machine the host runs a new offer only for the actor that machine plays, and an answer
// only from the recipient's machine, equal to the offer queued at him.
class CInteractionCommand : public TDeclaredCommand<CInteractionCommand> {
public:
    static const SCommandDeclaration& Declaration();
    // An empty command (the registry's prototype).
    CInteractionCommand();
    // Takes the interaction over.
    explicit CInteractionCommand(CCharacterInteraction* interaction);
    // Carries a copy of the other's interaction.
    CInteractionCommand(const CInteractionCommand& other);
    ~CInteractionCommand() override;

    // The interaction under its keyword, then the base keys.
    void WriteFields(CWriter& writer) const override;
    // While no interaction is carried, a key that is an interaction keyword makes one that reads its
    // block; the base keys go to the base; any other key is logged and skipped.
    void ReadField(CParser& parser, int keyId) override;
    // Resolve with the cost paid.
    void Execute() override;

    // The resolution of the carried interaction by its state (nothing without one).
    void Resolve(bool payCost);
    // Lowers the actor's wealth by the money cost and his honour by the honour cost.
    void PayCost();
    CCharacterInteraction* GetInteraction() const { return m_interaction.get(); }

    // The hook that wakes a character's AI after an answer that asks for it (none until the AI installs
    // one).
    typedef void (*AIWaker)(CCharacter* character);
    static void SetAIWaker(AIWaker waker);
    // The hook called after every resolution (the in-game interface refreshes its diplomacy view; none
    // until it installs one).
    typedef void (*ResolvedListener)();
    static void SetResolvedListener(ResolvedListener listener);

protected:
    // An interaction is carried and it is possible.
    bool IsValidHere() const override;
    // The sending machine must play a character (when an interaction is carried).
    SSenderNeeds GetSenderNeeds() const override;
    // The sender's right to send the interaction: its characters and title known, and a new offer by the
    // actor or an answer by the recipient to the offer queued at him.
    bool IsAllowedFrom(const SCommandSender& sender, std::string& reason) const override;
    // "interaction" and the kind's keyword.
    std::string DescribeForRefusal() const override;

private:
    // The parameter list of an answer: the local player's text keys, the kind's own keys, then ACTOR,
    // RECIPIENT and MESSAGE_HEAD_CHAN.
    void Answer(bool accepted, CTextParameterList& parameters);
    // The kind's opinion modifier of the answer, the actor's towards the recipient.
    void AddAnswerOpinion(const char* suffix) const;
    void UpdateParties() const;
    void WakeAI() const;
    void PlayAnswerSound(bool accepted) const;
    void PostAnswerMessage(const char* suffix, const CTextParameterList& parameters) const;

    std::unique_ptr<CCharacterInteraction> m_interaction;
};

// Installs the interactions' part of the characters' offer queues and of CCharacterInteraction: an
// answer or a decline is executed through this command, a decided answer and CCharacterInteraction::Send
// post one through the session.
void InstallInteractionCommandHooks();
