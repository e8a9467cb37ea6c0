// COfferPeaceInteraction and CPeaceOffer: a peace offered between two clans at war, and its terms.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/core/objectref.h"
#include "brennagardlib/script/persistent.h"
#include "source/characters/characterinteraction.h"

// The terms of a peace: who offers, to whom, and which of the five kinds. Saved as "type", "actor" and
// "recipient" (the characters' id numbers).
class CPeaceOffer : public CPersistent {
public:
    enum EType : int32_t {
        DEMAND_SUBJUGATION = 0,
        DEMAND_CONCEDE_DEFEAT = 1,
        WHITE_PEACE = 2,
        OFFER_CONCEDE_DEFEAT = 3,
        OFFER_SUBJUGATION = 4,
        TYPE_COUNT = 5,
    };

    CPeaceOffer();
    CPeaceOffer(CCharacter* actor, CCharacter* recipient, int32_t type);

    void Set(CCharacter* actor, CCharacter* recipient);
    CCharacter* GetActor() const;
    CCharacter* GetRecipient() const;
    // Whether the terms name the two characters (ids compared; a save or another machine may name others).
    bool NamesParties(const CId& actor, const CId& recipient) const {
        return m_actor.GetId() == actor && m_recipient.GetId() == recipient;
    }
    int32_t GetType() const { return m_type; }
    void SetType(int32_t type) { m_type = type; }
    // Whether the type is one of the five kinds (a save or another machine may name anything).
    bool HasValidType() const { return m_type >= 0 && m_type < TYPE_COUNT; }

    // The name key of the terms ("WHITE_PEACE"...); empty for a type outside the five.
    static const char* GetTypeKey(int32_t type);
    // How much the terms make the recipient want to accept: -30, -15, 0, 15, 30 by type.
    int32_t GetAcceptanceBias() const;
    // The terms with the clans' names (and the subjugated's honour loss); coloured for the actor or for
    // the recipient (recipientView) when asked.
    void GetTermsText(std::string& text, bool coloured, bool recipientView) const;
    // Ends the war between the two parties' clans, and those whose negotiations either clan holds with
    // the other side, then applies the terms. Nothing without a war between them.
    void Apply() const;

    void WriteFields(CWriter& writer) const override;
    // A type outside the five is logged with file and line and kept as read: the offer is never possible.
    void ReadField(CParser& parser, int keyId) override;

private:
    mutable CNamedObjectRef m_actor;
    mutable CNamedObjectRef m_recipient;
    int32_t m_type = WHITE_PEACE;
};

// The honour a subjugated character loses: max(0, min(honour - LOW_HONOR, SUBJUGATION_HONOR)).
CFixedPoint GetSubjugationHonorLoss(const CCharacter* character);
// The loser becomes the winner's vassal: vacant de jure titles above his clan's provinces go to the
// winner, the loser pays GetSubjugationHonorLoss, and he and his children resent the winner's family.
void Subjugate(CCharacter* winner, CCharacter* loser);

// An offer of peace between two clan leaders at war; it waits for the recipient's answer and carries its
// terms from the moment it is sent.
class COfferPeaceInteraction : public CCharacterInteraction {
public:
    // The terms are a white peace between the two.
    COfferPeaceInteraction(CCharacter* actor, CCharacter* recipient);

    int GetType() const override;
    std::string GetName() const override { return "OFFER_PEACE_INTERACTION"; }
    CCharacterInteraction* Clone() const override { return new COfferPeaceInteraction(*this); }
    int GetCostIndex() const override;

    CPeaceOffer& GetPeaceOffer() { return m_offer; }
    const CPeaceOffer& GetPeaceOffer() const { return m_offer; }

    // The parties of the terms follow those of the offer.
    void SetActor(CCharacter* actor) override;
    void SetRecipient(CCharacter* recipient) override;

    bool RequiresAtWar() const override { return true; }
    bool WakesActorAI() const override { return true; }
    bool WakesRecipientAI() const override { return true; }
    // Shown while the two clans are at war.
    bool IsShown() const override;
    // Not across a civil war; both lead their clans; a subjugation not of a clan split by civil war; the
    // terms one of the five, between the offer's own two parties.
    bool IsPossibleForClass(bool flag) const override;
    // "NO_CIVIL_PEACE" and "ONLY_CLAN_PEACE", each with its mark.
    void GetClassRequirementText(std::string& text, bool newOffer,
                                 std::vector<std::string>& arguments) const override;

    // The terms' own line "<TYPE>_INSTANT", expanded with the offer.
    std::string GetInstantText() const;
    std::string GetOfferText() const override;
    std::string GetFullText() const override;

    void OnAccept(CTextParameterList& parameters) override;
    void OnDecline(CTextParameterList& parameters) override;

    // "peace_offer" before the base's keys.
    void WriteFields(CWriter& writer) const override;
    void ReadField(CParser& parser, int keyId) override;

protected:
    COfferPeaceInteraction(const COfferPeaceInteraction& other) = default;

private:
    // The class's rules: whether the two are across a civil war, whether both lead their clans, and
    // whether the subjugated side's clan is split.
    bool NoCivilPeace() const;
    bool OnlyClanPeace() const;

    CPeaceOffer m_offer;
};

// Registers the peace maker of the script effects (end_war): a white peace offered by the one leader to
// the other and applied at once. Installed with the other hooks of the interactions at start-up.
void RegisterPeaceMaker();
