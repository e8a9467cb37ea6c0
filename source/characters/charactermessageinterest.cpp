// CCharacter: whether a character's messages concern the local player, and the player's followed and
// ignored characters.
#include "brennagardlib/session/messagehandler.h"
#include "brennagardlib/session/messagevalue.h"
#include "brennagardlib/session/sessionrole.h"
#include "source/characters/character.h"
#include "source/characters/demesne.h"
#include "source/characters/messageinterest.h"
#include "source/characters/messagerecipient.h"
#include "source/titles/landedtitle.h"
#include "source/world/worldplayers.h"

namespace {

// Null until SetMessageInterestCommandMaker installs a maker; ToggleMessageInterest posts nothing
// before that.
CCharacter::MessageInterestCommandMaker g_interestCommandMaker = nullptr;
// While null, the local player's character is the viewer. When the id finds no character,
// GetMessageRecipient falls back to the local player, but SubjectConcernsPlayer passes the null on
// and answers false.
CId g_viewer;

bool SubjectConcernsPlayer(const CId& subject) {
    const CCharacter* character = GetCharacterById(subject);
    if (!character) return false;
    if (g_viewer.IsNull()) return character->IsKnownToPlayer();
    return character->IsKnownTo(GetCharacterById(g_viewer));
}

// The first province of the character's demesne, 0 when he is not a valid character or has none.
int32_t FirstProvinceOf(const CId& id) {
    const CCharacter* character = GetCharacterById(id);
    if (!character || !character->IsValid()) return 0;
    return character->GetDemesne().GetFirstProvinceValue();
}

// The validity of the first character alone decides: a valid one without provinces gives 0, and
// the second is not tried.
int32_t ResolveMessageLocation(CId first, CId second) {
    const CCharacter* one = GetCharacterById(first);
    if (one && one->IsValid()) return FirstProvinceOf(first);
    return FirstProvinceOf(second);
}

}  // namespace

bool CCharacter::IsKnownToPlayer() const {
    const CWorldPlayers* players = GetWorldPlayers();
    // Without world players the null is passed on, which IsKnownTo answers with false.
    return IsKnownTo(players ? players->GetLocalPlayerCharacter() : nullptr);
}

void CCharacter::SetMessageViewer(const CId& viewer) { g_viewer = viewer; }

CCharacter* GetMessageRecipient() {
    if (!g_viewer.IsNull()) {
        if (CCharacter* viewer = GetCharacterById(g_viewer)) return viewer;
    }
    const CWorldPlayers* players = GetWorldPlayers();
    return players ? players->GetLocalPlayerCharacter() : nullptr;
}

// The order of the tests is the rule: the player's own choice comes first, ignoring before
// following, so an ignored brother or vassal stays silent whatever the interest levels say. The
// family and the levels count only for characters he has not chosen about.
bool CCharacter::IsKnownTo(const CCharacter* player) const {
    if (!IsValid()) return false;
    if (!player || !player->IsValid()) return false;
    if (const CMessageInterest* interest = player->GetMessageInterest()) {
        if (interest->IsIgnored(this)) return false;
        if (interest->IsFollowed(this)) return true;
    }
    const CMessageHandler* handler = CMessageHandler::GetInstance();
    // His own close family concerns him whatever the dynasty level: a wider circle never drops the
    // mother of another clan or the daughter married away.
    if (IsPlayerFamily(player)) return true;
    // Level 1 asks for the same clan, level 2 for the same dynasty. A failed match is no refusal:
    // the tests for rulers and vassals still follow.
    switch (handler->GetInterestLevel(CMessageHandler::INTEREST_DYNASTY)) {
        case 1:
            if (GetClan() == player->GetClan()) return true;
            break;
        case 2:
            if (GetDynasty() == player->GetDynasty()) return true;
            break;
        default:
            break;
    }
    // An independent ruler is recognised by being his own liege.
    if (handler->GetInterestLevel(CMessageHandler::INTEREST_INDEPENDENT_RULERS) == 2 && GetLiege() == this)
        return true;
    // The last test, so its answer is final: level 1 takes only those whose direct liege is the
    // player, level 2 whoever IsVassalOf accepts.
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
    SetMessageLocationResolver(&ResolveMessageLocation);
}

// Changes nothing here: the new state travels in a command posted to the session. The command asks
// for the opposite of what IsKnownToPlayer says now, so a relative known only through his family
// is toggled off by the first call.
void CCharacter::ToggleMessageInterest() const {
    const CWorldPlayers* players = GetWorldPlayers();
    const CCharacter* player = players ? players->GetLocalPlayerCharacter() : nullptr;
    CSessionRole* session = GetSessionRole();
    if (!player || !player->IsValid() || !session || !g_interestCommandMaker) return;
    session->PostCommand(g_interestCommandMaker(player, this, !IsKnownToPlayer()));
}

// Called on the character who keeps the list, with the one to follow. The list is made at its
// first entry; until then IsKnownTo goes straight to the general rules.
void CCharacter::AddMessageInterest(CCharacter* other) {
    if (!m_messageInterest) m_messageInterest = std::make_unique<CMessageInterest>();
    m_messageInterest->Follow(other);
}

void CCharacter::ForgetMessageInterest(const CId& other) {
    if (m_messageInterest) m_messageInterest->Forget(other);
}

// Puts the other on the ignored side instead of merely dropping him, so that the family, dynasty
// and vassal rules cannot bring him back. ForgetMessageInterest is the call that removes an entry.
void CCharacter::RemoveMessageInterest(CCharacter* other) {
    if (!m_messageInterest) m_messageInterest = std::make_unique<CMessageInterest>();
    m_messageInterest->Ignore(other);
}
