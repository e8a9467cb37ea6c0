// CJoinClanInteraction: a character moves from his clan into another: at his own request, or invited by
// the leader of the clan he moves into.
#pragma once

#include <string>
#include <vector>

#include "source/characters/characterinteraction.h"

class CFixedPoint;

// Made from two keywords: "join_clan" (the actor asks to join the recipient's clan) and "invite_to_clan"
// (the actor, a clan leader, invites the recipient into his). Both are written as "join_clan" with the
// direction saved under "action" (yes: invited).
class CJoinClanInteraction : public CCharacterInteraction {
public:
    CJoinClanInteraction(CCharacter* actor, CCharacter* recipient, bool invite);
    static CCharacterInteraction* Make(int keywordToken);

    int GetType() const override;
    // JOIN_CLAN_INTERACTION, or ASK_JOIN_CLAN_INTERACTION for an invitation.
    std::string GetName() const override;
    CCharacterInteraction* Clone() const override { return new CJoinClanInteraction(*this); }
    // ASK_JOIN_CLAN_INTERACTION for an invitation; JOIN_CLAN_CIVILWAR_INTERACTION when the recipient's
    // clan is the civil-war opponent of the actor's; else JOIN_CLAN_INTERACTION.
    int GetCostIndex() const override;

    bool WakesActorAI() const override { return true; }
    bool WakesRecipientAI() const override { return true; }

    // The leader must lead his clan, the joiner be a direct vassal of another clan leader, the leader's
    // honour be above that of the joiner's liege, and the joiner pass CCharacter::CanJoinClan.
    bool IsPossibleForClass(bool flag) const override;
    void GetClassRequirementText(std::string& text, bool newOffer,
                                 std::vector<std::string>& arguments) const override;

    // The joiner passes into the leader's clan and pays its honour; OLDCLAN goes to the parameters.
    void OnAccept(CTextParameterList& parameters) override;
    // A refusal changes nothing.
    void Decline(CTextParameterList& parameters) override;

    // The texts, with a line on the honour the joiner loses when it is not 0.
    std::string GetOfferText() const override;
    std::string GetFullText() const override;

    // "action" after the common keys.
    void WriteFields(CWriter& writer) const override;
    void ReadField(CParser& parser, int keyId) override;

    bool IsInvite() const { return m_invite; }
    // The character who moves and the leader of the clan he moves into.
    CCharacter* GetJoiner() const;
    CCharacter* GetLeader() const;
    // The honour the joiner pays on acceptance (as CCharacter::GetJoinClanHonorCost).
    CFixedPoint GetJoinerHonorCost() const;

protected:
    CJoinClanInteraction(const CJoinClanInteraction& other) = default;

private:
    bool Test(std::string* text) const;
    // The honour line of the texts (none when the cost is 0): the offer's or the full text's.
    std::string HonorLine(bool offer) const;

    bool m_invite;
};
