// CCharacter: whether a character's messages concern the local player, and the player's followed and
// ignored characters.
#include "brennagardlib/session/messagehandler.h"
#include "brennagardlib/session/sessionrole.h"
#include "brennagardlib/session/worldplayers.h"
#include "source/characters/character.h"
#include "source/characters/messageinterest.h"
#include "source/titles/landedtitle.h"

namespace {

CCharacter::MessageInterestCommandMaker g_interestCommandMaker = nullptr;

bool SubjectConcernsPlayer(const CId& subject) {
    const CCharacter* character = GetCharacterById(subject);
    return character && character->IsKnownToPlayer();
}

}  // namespace

bool CCharacter::IsKnownToPlayer() const {
    if (!IsValid()) return false;
    const CWorldPlayers* players = GetWorldPlayers();
    const CCharacter* player = players ? players->GetLocalPlayerCharacter() : nullptr;
    if (!player || !player->IsValid()) return false;
    if (const CMessageInterest* interest = player->GetMessageInterest()) {
        if (interest->IsIgnored(this)) return false;
        if (interest->IsFollowed(this)) return true;
    }
    const CMessageHandler* handler = CMessageHandler::GetInstance();
    switch (handler->GetInterestLevel(CMessageHandler::INTEREST_DYNASTY)) {
        case 0:
            if (IsPlayerFamily(player)) return true;
            break;
        case 1:
            if (GetClan() == player->GetClan()) return true;
            break;
        case 2:
            if (GetDynasty() == player->GetDynasty()) return true;
            break;
        default:
            break;
    }
    if (handler->GetInterestLevel(CMessageHandler::INTEREST_INDEPENDENT_RULERS) == 2 && GetLiege() == this)
        return true;
    switch (handler->GetInterestLevel(CMessageHandler::INTEREST_VASSALS)) {
        case 2:
            return IsVassalOf(player);
        case 1:
            return GetLiege() == player;
        default:
            return false;
    }
}

void CCharacter::SetMessageInterestCommandMaker(MessageInterestCommandMaker maker) {
    g_interestCommandMaker = maker;
}

void CCharacter::InstallMessageSubjectTest() {
    CMessageHandler::GetInstance()->SetSubjectTest(&SubjectConcernsPlayer);
}

void CCharacter::ToggleMessageInterest() const {
    const CWorldPlayers* players = GetWorldPlayers();
    const CCharacter* player = players ? players->GetLocalPlayerCharacter() : nullptr;
    CSessionRole* session = GetSessionRole();
    if (!player || !player->IsValid() || !session || !g_interestCommandMaker) return;
    session->PostCommand(g_interestCommandMaker(player, this, !IsKnownToPlayer()));
}

void CCharacter::AddMessageInterest(CCharacter* other) {
    if (!m_messageInterest) m_messageInterest = std::make_unique<CMessageInterest>();
    m_messageInterest->Follow(other);
}

void CCharacter::RemoveMessageInterest(CCharacter* other) {
    if (!m_messageInterest) m_messageInterest = std::make_unique<CMessageInterest>();
    m_messageInterest->Ignore(other);
}
