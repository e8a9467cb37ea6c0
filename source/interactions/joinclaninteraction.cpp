// CJoinClanInteraction: a character moves from his clan into another: at his own request, or invited by
// the leader of the clan he moves into.
#include "source/interactions/joinclaninteraction.h"

#include <string>
#include <utility>
#include <vector>

#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/core/stringutils.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/writer.h"
#include "brennagardlib/session/messagevalue.h"
#include "source/characters/character.h"
#include "source/titles/landedtitle.h"

namespace {

// The rows of the cost table.
constexpr int JOIN_CLAN_ROW = 29;
// Used when a request goes to the clan opposing the actor's own in a civil war.
constexpr int JOIN_CLAN_CIVILWAR_ROW = 31;
constexpr int ASK_JOIN_CLAN_ROW = 35;

}  // namespace

CJoinClanInteraction::CJoinClanInteraction(CCharacter* actor, CCharacter* recipient, bool invite)
    : CCharacterInteraction(actor, recipient), m_invite(invite) {}

// Serves both keywords the factory registers for this class: only the invitation keyword sets the
// flag, and any other makes a request.
CCharacterInteraction* CJoinClanInteraction::Make(int keywordToken) {
    return new CJoinClanInteraction(nullptr, nullptr, keywordToken == TOKEN_INVITE_TO_CLAN);
}

// An invitation reports this type too, so the type alone cannot tell the two forms apart; the flag
// kept by WriteFields does.
int CJoinClanInteraction::GetType() const { return TOKEN_JOIN_CLAN; }

std::string CJoinClanInteraction::GetName() const {
    return m_invite ? "ASK_JOIN_CLAN_INTERACTION" : "JOIN_CLAN_INTERACTION";
}

// An invitation always uses row 35. A request uses row 31 when the recipient's clan is the valid
// civil war opponent of the actor's clan, and row 29 otherwise; the validity test stops an invalid
// opponent from matching an invalid clan.
int CJoinClanInteraction::GetCostIndex() const {
    if (m_invite) return ASK_JOIN_CLAN_ROW;
    const CLandedTitle* opponent = GetActor()->GetClan()->GetCivilWarOpponent();
    return opponent->IsValid() && opponent == GetRecipient()->GetClan() ? JOIN_CLAN_CIVILWAR_ROW
                                                                        : JOIN_CLAN_ROW;
}

// The moving character is the actor of a request but the recipient of an invitation. Rules about
// joiner and leader should use this pair instead of actor and recipient.
CCharacter* CJoinClanInteraction::GetJoiner() const { return m_invite ? GetRecipient() : GetActor(); }

CCharacter* CJoinClanInteraction::GetLeader() const { return m_invite ? GetActor() : GetRecipient(); }

// Passes the parties as actor and recipient, not as joiner and leader; the flag tells the callee
// which way round they stand.
CFixedPoint CJoinClanInteraction::GetJoinerHonorCost() const {
    return GetActor()->GetJoinClanHonorCost(GetRecipient(), m_invite);
}

// Serves both the yes-or-no check and the requirement text, so the two cannot drift apart. Pass
// null to get a verdict; with a text, the listed rules only add lines and do not affect the
// result.
bool CJoinClanInteraction::Test(std::string* text) const {
    const CCharacter* joiner = GetJoiner();
    const CCharacter* leader = GetLeader();
    const CCharacter* liege = joiner->GetLiege();
    const struct {
        bool failed;
        const char* key;
    } rules[] = {
        {!leader->IsClanLeader(), "ASK_JOIN_CLAN_LEADER"},
        {joiner->IsClanLeader() || !liege->IsClanLeader(), "ONLY_DIRECT_VASSAL_JOIN"},
        {!(leader->GetHonor() > liege->GetHonor()), "NEW_LIEGE_MUST_HAVE_HIGHER_HONOR"},
    };
    for (const auto& rule : rules) {
        if (!rule.failed) continue;
        // Without a text the first failure answers; with one every failure adds its line.
        if (!text) return false;
        *text += LocalizeKey(rule.key) + "\n";
    }
    // Asked last, with the same text, after the rules on rank and honour. Honour must be strictly
    // higher: a leader with 50 against a liege with 50 has already failed above.
    return joiner->CanJoinClan(text, leader);
}

bool CJoinClanInteraction::IsPossibleForClass(bool /*flag*/) const { return Test(nullptr); }

void CJoinClanInteraction::GetClassRequirementText(std::string& text, bool /*newOffer*/,
                                                   std::vector<std::string>& /*arguments*/) const {
    text.clear();
    Test(&text);
}

// LeaveClan is called on the actor in both forms; the extra ask option marks the invitation, where
// the recipient is the one who moves.
void CJoinClanInteraction::OnAccept(CTextParameterList& parameters) {
    std::vector<std::pair<std::string, std::string>> values;
    const CCharacter::LeaveClanOptions options =
        m_invite ? CCharacter::LEAVE_CLAN_PAY_HONOR | CCharacter::LEAVE_CLAN_ASK
                 : CCharacter::LEAVE_CLAN_PAY_HONOR;
    GetActor()->LeaveClan(GetRecipient(), options, &values);
    // Whatever LeaveClan reported is passed on as text parameters of the answer.
    for (const auto& value : values) parameters.Append(value.first, value.second);
}

// Deliberately empty override: a refusal has no effect of its own in this class.
void CJoinClanInteraction::Decline(CTextParameterList& /*parameters*/) {}

std::string CJoinClanInteraction::HonorLine(bool offer) const {
    // The cost is negated to read as a loss: a cost of 15 is shown as -15. A zero cost gives an
    // empty string, so no blank line is added to the text.
    const CFixedPoint honor = -GetJoinerHonorCost();
    if (honor.GetRaw() == 0) return std::string();
    CInternationalizedText line(offer ? "SUBJUGATION_LOSE_HONOR" : "VOTING_HONOR");
    const std::string amount = FormatColouredSignedFixed(honor, 2, true);
    if (offer) {
        line.AddString("HONOR", amount);
        // The joiner pays (CCharacter::LeaveClan), so the line names him.
        line.AddString("WHO", GetJoiner()->GetFullName());
    } else {
        line.AddString("SCORE", amount);
    }
    return "\n" + line.GetString(GetLocalizationContext());
}

std::string CJoinClanInteraction::GetOfferText() const {
    return CCharacterInteraction::GetOfferText() + HonorLine(true);
}

std::string CJoinClanInteraction::GetFullText() const {
    return CCharacterInteraction::GetFullText() + HonorLine(false);
}

// The flag follows the base fields under its own key, and ReadField takes that key before the base
// sees it. Without it, an invitation read back would depend on its keyword alone.
void CJoinClanInteraction::WriteFields(CWriter& writer) const {
    CCharacterInteraction::WriteFields(writer);
    writer.WriteBool(TOKEN_ACTION, m_invite);
}

void CJoinClanInteraction::ReadField(CParser& parser, int keyId) {
    if (keyId == TOKEN_ACTION) {
        parser.ReadBool(m_invite);
        return;
    }
    CCharacterInteraction::ReadField(parser, keyId);
}
