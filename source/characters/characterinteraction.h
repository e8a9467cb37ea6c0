// CCharacterInteraction: a proposal from one character, the actor, to another, the recipient: the common
// part of every kind (war, peace, marriage, titles, clans...), its questions, costs, test and texts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/core/objectref.h"
#include "brennagardlib/script/persistent.h"

class CCharacter;
class CDiploOfferDialog;
class CGameIdler;
class CLandedTitle;
class CTextParameterList;

// The abstract base of every interaction. It holds the two parties (by id, with a cached pointer and the
// name), the state of the proposal and the number it got when queued at the recipient. The kinds derive
// from it, answer the class questions below, and supply their own test (IsPossibleForClass) and effect of
// acceptance (OnAccept). A kind registers a factory under its keyword (see RegisterInteractionTypes), so
// that a command or a save can make it again. Written as its keyword followed by its block.
class CCharacterInteraction : public CPersistent {
public:
    // The state of the proposal: built by the sender, queued at the recipient, then answered.
    enum EAnswer : int32_t { ANSWER_NEW = 0, ANSWER_QUEUED = 1, ANSWER_DECLINED = 2, ANSWER_ACCEPTED = 3 };
    typedef CCharacterInteraction* (*Factory)(int keywordToken);

    // Both parties taken from the characters (null: the null character), state new, no number (-1).
    CCharacterInteraction(CCharacter* actor, CCharacter* recipient);
    ~CCharacterInteraction() override;

    // ---- Factory ----

    // A new interaction of the keyword from the factory registered for it (parties the null character,
    // state new); null when the token is no interaction keyword.
    static CCharacterInteraction* Create(int keywordToken);
    // Registers the factory of a keyword (a later one replaces an earlier one; null removes it).
    static void RegisterType(int keywordToken, Factory factory);
    // Whether a factory is registered for the keyword.
    static bool IsInteractionKeyword(int keywordToken);

    // ---- Identity ----

    // The keyword the kind is written under.
    virtual int GetType() const = 0;
    // The kind's name key: the stem of its texts, messages, on-actions and opinion modifiers.
    virtual std::string GetName() const = 0;
    // A copy of the same kind with every field; the window flag is cleared.
    virtual CCharacterInteraction* Clone() const = 0;
    // The row of the interaction cost table (NDefines::INTERACTION_COSTS).
    virtual int GetCostIndex() const = 0;
    // GetType under the name the queues have used.
    int GetTypeToken() const { return GetType(); }

    // The same actor id, recipient id and interaction number (the queue's removal of an answered offer).
    bool IsSameOffer(const CCharacterInteraction& other) const;
    // The same actor id, recipient id and keyword (the memory of refusals).
    bool IsSameKind(const CCharacterInteraction& other) const;

    // ---- Parties and state ----

    // Stores the character (null: the null character) as the party: pointer, id and name.
    virtual void SetActor(CCharacter* actor);
    virtual void SetRecipient(CCharacter* recipient);
    const CId& GetActorId() const { return m_actor.GetId(); }
    const CId& GetRecipientId() const { return m_recipient.GetId(); }
    // The party looked up again by its id (the cached pointer is refreshed); the null character when the
    // id names none.
    CCharacter* GetActor() const;
    CCharacter* GetRecipient() const;
    // GetRecipient under its own name.
    CCharacter* ResolveRecipient() const { return GetRecipient(); }
    int32_t GetInteractionId() const { return m_interactionId; }
    void SetInteractionId(int32_t id) { m_interactionId = id; }
    int32_t GetAnswer() const { return m_answer; }
    void SetAnswer(int32_t answer) { m_answer = answer; }
    // Set once the offer was shown to its recipient's player (its dialog made); never saved, cleared in
    // copies.
    bool HasWindow() const { return m_window; }
    void SetWindow(bool window) { m_window = window; }

    // ---- Class questions (each kind answers for itself; the base answers false unless noted) ----

    virtual bool RequiresActorMasterOfRecipient() const { return false; }
    virtual bool RequiresRecipientMasterOfActor() const { return false; }
    virtual bool RequiresActorLiegeOfRecipient() const { return false; }
    virtual bool RequiresRecipientLiegeOfActor() const { return false; }
    virtual bool RequiresRecipientInCourt() const { return false; }
    virtual bool RequiresAtPeace() const { return false; }
    virtual bool RequiresAtWar() const { return false; }
    virtual bool RequiresRecipientInPrison() const { return false; }
    virtual bool RequiresMaleRecipient() const { return false; }
    virtual bool RequiresIndependentActor() const { return false; }
    virtual bool RequiresIndependentRecipient() const { return false; }
    // Takes effect at once, without the recipient's answer.
    virtual bool IsAutoAccept() const { return false; }
    virtual bool IsReservedFlag() const { return false; }
    // Shown in the interface's lists (true).
    virtual bool IsShown() const { return true; }
    virtual bool HasTitle() const { return false; }
    virtual bool HasGrantedTitle() const { return false; }
    virtual bool HasThirdCharacter() const { return false; }
    virtual bool HasTwoCharacters() const { return false; }
    virtual bool HasTitleChoices() const { return false; }
    // The answer wakes the actor's or the recipient's AI.
    virtual bool WakesActorAI() const { return false; }
    virtual bool WakesRecipientAI() const { return false; }
    // The answer raises a message (true).
    virtual bool PostsMessage() const { return true; }
    virtual bool AnswersQuickly() const { return false; }

    // ---- Further objects (the null title or character where the kind has none) ----

    virtual CLandedTitle* GetChosenTitle() const;
    // Whether the chosen title, of whatever kind (an office is no landed title), exists: here whether
    // GetChosenTitle is valid.
    virtual bool HasValidChosenTitle() const;
    virtual void SetChosenTitle(CLandedTitle* title);
    virtual CCharacter* GetThirdCharacter() const;
    virtual void SetThirdCharacter(CCharacter* character);
    virtual CCharacter* GetFirstCharacter() const;
    virtual void SetFirstCharacter(CCharacter* character);
    virtual CCharacter* GetSecondCharacter() const;
    virtual void SetSecondCharacter(CCharacter* character);
    // Whether the further characters the kind names (a marriage's two partners, a third party) all
    // exist: an offer naming one who does not is refused from another machine and dropped from a save.
    bool AreFurtherCharactersKnown() const;

    // ---- Costs ----

    // MONEY of the cost row; with a text, the amount with 2 decimals when it is not 0.
    virtual void GetMoneyCost(CFixedPoint& value, std::string* text) const;
    // PRESTIGE of the cost row; with a text, the amount with 2 decimals (also 0).
    virtual void GetPrestigeCost(CFixedPoint& value, std::string* text) const;
    // HONOR_BASE + factor x HONOR_EXTRA, the factor from the actor's opinion of the recipient
    // (HonorFactorForOpinion); with a text, the breakdown lines when the cost is not 0.
    virtual void CalcHonorCost(CFixedPoint& value, std::string* text) const;
    // CalcHonorCost; with a text, the "INTERACTION_REQUIRES_HONOR" line before the breakdown.
    void GetHonorCost(CFixedPoint& value, std::string* text) const;
    // The honour requirement text, a line break and the money amount.
    virtual std::string GetCostText() const;
    // The factor of HONOR_EXTRA for an opinion, in thousandths: 0 below -25, then 200, 400, 600 and 800
    // for each band of 25, 1000 from 75 up.
    static int32_t HonorFactorForOpinion(int32_t opinion);
    // The value of the cost row (NDefines::EInteractionCost) of the kind; 0 for a row out of the table.
    CFixedPoint GetCostValue(int kind) const;

    // ---- Test ----

    // The full test: IsPossibleForClass with the flag, the parties, the requirement flags and the costs
    // of a new or auto-accepted offer.
    bool IsPossible(bool flag = false) const;
    // The kind's own test.
    virtual bool IsPossibleForClass(bool flag) const = 0;

    // ---- Answers ----

    // Accept calls OnAccept, Decline calls OnDecline, with the answer's parameter list (which they may
    // fill further).
    virtual void Accept(CTextParameterList& parameters);
    virtual void OnAccept(CTextParameterList& parameters) = 0;
    virtual void Decline(CTextParameterList& parameters);
    virtual void OnDecline(CTextParameterList& parameters);
    // Called when the offer is queued at the recipient (nothing).
    virtual void OnSent();
    // Posts a copy of the interaction, in an interaction command, to every machine through the current
    // command sink (the interactions install the sender); the caller keeps this object. False when no
    // sender is installed.
    bool Send() const;
    typedef bool (*Sender)(const CCharacterInteraction& interaction);
    static void SetSender(Sender sender);
    // Makes an interaction of the keyword between the two and resolves it on the spot as its command
    // does, without its cost or its test: a war declared, or a request made, by another rule (a plot
    // carried out, a refusal). The interactions install the resolver; without one, or for a keyword that
    // is no interaction, the call is logged and nothing happens. False then.
    static bool ResolveAtOnce(int keywordToken, CCharacter* actor, CCharacter* recipient);
    typedef void (*Resolver)(CCharacterInteraction* interaction);
    static void SetResolver(Resolver resolver);
    // Marks the offer shown and makes its answer dialog on the screen through the installed maker (the
    // in-game interface's offer dialog on "DefaultInteractionWindow"); null without a maker. The caller
    // owns the dialog.
    CDiploOfferDialog* CreateDialog(CGameIdler& screen);
    typedef CDiploOfferDialog* (*DialogMaker)(CGameIdler& screen, CCharacterInteraction& interaction);
    static void SetDialogMaker(DialogMaker maker);
    // The answer's on-action GetName + "_ACCEPT_EVENT" or + "_DECLINE_EVENT", fired with the actor's
    // scope (its FROM the recipient's, its ROOT the kind's further object).
    void FireAnswerOnAction(bool accepted) const;

    // ---- Texts ----

    // The text of GetName + "_TITLE".
    std::string GetTitleText() const;
    // The texts of GetName + "_OFFER" and + "_FULL", expanded with the interaction as action scope.
    virtual std::string GetOfferText() const;
    virtual std::string GetFullText() const;
    // The requirement lines (met and failed marks), expanded, and the description GetName + "_DESC"
    // localised with the class's arguments. Both empty when either party is missing.
    void GetRequirementTexts(std::string& lines, bool newOffer, std::string& description) const;
    // The kind's own requirement lines (empty: none) and the arguments of the description, in pairs of
    // name and value (at most three pairs).
    virtual void GetClassRequirementText(std::string& text, bool newOffer,
                                         std::vector<std::string>& arguments) const;

    // ---- Save form ----

    // "type", "actor" and "recipient" (id blocks), "interaction_id".
    void WriteFields(CWriter& writer) const override;
    void ReadField(CParser& parser, int keyId) override;

protected:
    // The null character as both parties (the factory's form).
    CCharacterInteraction();
    // Copies both parties, the state and the number; clears the window flag.
    CCharacterInteraction(const CCharacterInteraction& other);
    CCharacterInteraction& operator=(const CCharacterInteraction&) = delete;

private:
    mutable CNamedObjectRef m_actor;
    mutable CNamedObjectRef m_recipient;
    int32_t m_answer = ANSWER_NEW;
    bool m_window = false;
    int32_t m_interactionId = -1;
};

// The switch that makes every interaction possible (the console's "alldiplo").
bool IsAllInteractionsPossible();
void SetAllInteractionsPossible(bool on);
