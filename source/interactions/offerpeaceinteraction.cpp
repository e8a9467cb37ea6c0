// COfferPeaceInteraction and CPeaceOffer: the test, texts and save block of a peace offer, and what its
// terms change when it is accepted.
#include "source/interactions/offerpeaceinteraction.h"

#include <ostream>

#include "brennagardlib/core/list.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/core/stringutils.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/writer.h"
#include "brennagardlib/session/chronicle.h"
#include "brennagardlib/session/messagevalue.h"
#include "source/characters/character.h"
#include "source/characters/characterhostages.h"
#include "source/characters/characterstypes.h"
#include "source/characters/demesne.h"
#include "source/characters/localisedtext.h"
#include "source/characters/textscopecontext.h"
#include "source/effects/peacemaker.h"
#include "source/map/province.h"
#include "source/military/diplomaticrelation.h"
#include "source/military/war.h"
#include "source/titles/landedtitle.h"
#include "source/titles/titlerelations.h"
#include "source/world/worldlists.h"

namespace {

const char* const SOURCE = "offerpeaceinteraction";

// OFFER_PEACE_INTERACTION of the cost table.
constexpr int OFFER_PEACE_ROW = 12;

// Indexed by EType, so the order here and in ACCEPTANCE_BIAS must follow the enum. A kind added to
// the enum without an entry would leave a null pointer here and a bias of 0 there.
const char* const TYPE_KEYS[CPeaceOffer::TYPE_COUNT] = {
    "DEMAND_SUBJUGATION", "DEMAND_CONCEDE_DEFEAT", "WHITE_PEACE", "OFFER_CONCEDE_DEFEAT", "OFFER_SUBJUGATION",
};
// Seen from the recipient: the harder the terms are on him, the lower the number. A demand and the
// matching offer mirror each other, -30 against 30 and -15 against 15.
const int32_t ACCEPTANCE_BIAS[CPeaceOffer::TYPE_COUNT] = {-30, -15, 0, 15, 30};

// The cast gives null both for a reference that resolves to nothing and for an object that is no
// character. Either way the null character comes back, so callers may call methods on the result
// and test it with IsValidCharacter.
CCharacter* Resolved(CNamedObjectRef& reference) {
    CCharacter* character = dynamic_cast<CCharacter*>(reference.Resolve());
    return character ? character : GetNullCharacter();
}

CIdHolder* Holder(CCharacter* character) { return character ? character : GetNullCharacter(); }

// Compares title pointers. False says only that the clan is not among the attackers; LeaveWar then
// takes it for a defender without looking it up.
bool IsAttacker(const CWar& war, const CLandedTitle* clan) {
    for (const CLandedTitle* party : war.GetAttackers()) {
        if (party == clan) return true;
    }
    return false;
}

// The first clan leaves the war against the second: as attacker when it is one, else as defender, the
// second the other way round.
void LeaveWar(CWar& war, CLandedTitle* clan, CLandedTitle* opponent) {
    // The side is read from the first clan alone, and the opponent is taken to stand on the other
    // one. The test has to come before the removals, since they change the list it reads.
    if (IsAttacker(war, clan)) {
        war.RemoveAttacker(clan);
        war.RemoveDefender(opponent);
    } else {
        war.RemoveDefender(clan);
        war.RemoveAttacker(opponent);
    }
}

// The clans whose negotiations the clan holds, in its relation table's order.
std::vector<CLandedTitle*> RepresentedClans(const CLandedTitle* clan) {
    // Built as a separate vector, so LeaveRepresentedWars can end wars while it walks this list
    // and not the relation table itself.
    std::vector<CLandedTitle*> clans;
    for (const auto& pair : clan->GetRelationTable()->GetPairs()) {
        const CDiplomaticRelation* relation = pair.first;
        if (relation && relation->GetNegotiator() == clan) clans.push_back(relation->GetOther(clan));
    }
    return clans;
}

// Each clan whose negotiations the first party's clan holds leaves its war with the second party's clan.
void LeaveRepresentedWars(const CCharacter* first, const CCharacter* second) {
    CLandedTitle* opponent = second->GetClan();
    for (CLandedTitle* represented : RepresentedClans(first->GetClan())) {
        // The war is looked up in the represented clan's own relation with the opponent, not in
        // that of the two leaders. A represented clan at peace with the opponent has none and is
        // passed over.
        CWar* war = represented->GetRelationWith(opponent)->GetWar();
        if (war) LeaveWar(*war, represented, opponent);
    }
}

// The giver's family gives the taker's clan a hostage (one made for it when nobody fits), and the honour
// of the defeat passes from the giver to the taker.
void ConcedeDefeat(CCharacter* giver, CCharacter* taker) {
    const CFixedPoint honor = NDefines::NDiplomacy::CONCEDE_DEFEAT_HONOR;
    // One amount is used for both sides: what the taker gains is what the giver is charged.
    taker->AddHonor(honor);
    giver->AddHonor(honor.Negate());
    // A youth made for it is born at the giver's seat.
    CCharacter* hostage = ChooseOrCreateHostage(giver, taker, giver->GetDemesne().GetFirstProvince());
    // When even the creation yields no valid character the defeat still counts: the honour has
    // already passed and only the hostage is left out.
    if (IsValidCharacter(hostage)) hostage->SetHostage(taker->GetClan());
}

std::string ClanName(const CCharacter* character) { return character->GetClan()->GetName(); }

}  // namespace

// ---- CPeaceOffer ----

CPeaceOffer::CPeaceOffer() : m_actor(GetNullCharacter()), m_recipient(GetNullCharacter()) {}

// The type is stored unchecked. Methods that depend on it ask HasValidType first, so an odd number
// gives void terms and not a read outside the tables.
CPeaceOffer::CPeaceOffer(CCharacter* actor, CCharacter* recipient, int32_t type)
    : m_actor(Holder(actor)), m_recipient(Holder(recipient)), m_type(type) {}

// Only the parties change; the kind of terms already chosen stays.
void CPeaceOffer::Set(CCharacter* actor, CCharacter* recipient) {
    m_actor.SetObject(Holder(actor));
    m_recipient.SetObject(Holder(recipient));
}

// Resolving takes the reference as non-const, which is why the two references are mutable and this
// getter can stay const.
CCharacter* CPeaceOffer::GetActor() const { return Resolved(m_actor); }

CCharacter* CPeaceOffer::GetRecipient() const { return Resolved(m_recipient); }

// A number outside the table, such as -1 or 5, gives an empty string and not null, so the result
// can go straight into a std::string.
const char* CPeaceOffer::GetTypeKey(int32_t type) {
    return type >= 0 && type < TYPE_COUNT ? TYPE_KEYS[type] : "";
}

int32_t CPeaceOffer::GetAcceptanceBias() const { return HasValidType() ? ACCEPTANCE_BIAS[m_type] : 0; }

// The text is emptied first, so a caller that passes a used string gets nothing old back when the
// type is invalid.
void CPeaceOffer::GetTermsText(std::string& text, bool coloured, bool recipientView) const {
    text.clear();
    if (!HasValidType()) return;
    const CCharacter* actor = GetActor();
    const CCharacter* recipient = GetRecipient();
    text = LocalizeKeyWithArgs(TYPE_KEYS[m_type], "ACTOR", ClanName(actor), "RECIPIENT", ClanName(recipient));
    if (m_type == DEMAND_SUBJUGATION || m_type == OFFER_SUBJUGATION) {
        const CCharacter* subjugated = m_type == DEMAND_SUBJUGATION ? recipient : actor;
        // The loss is worked out from the honour the character has now, so this line tells the
        // truth only while the terms have not been applied.
        text +=
            "\n" + LocalizeKeyWithArgs("SUBJUGATION_LOSE_HONOR", "WHO", subjugated->GetFullName(), "HONOR",
                                       FixedToStringDecimals(GetSubjugationHonorLoss(subjugated), 2));
    }
    if (!coloured) return;
    // Good terms for the side that reads them are green, bad ones red, a white peace yellow.
    const bool actorGains = m_type < WHITE_PEACE;
    // Demands favour the actor, offers the recipient. DEMAND_SUBJUGATION read by the actor gives
    // true != false, green; read by the recipient true != true, red. OFFER_SUBJUGATION gives false
    // != false, red for the actor, and false != true, green for the recipient.
    const char* colour = m_type == WHITE_PEACE ? "\xA7Y" : actorGains != recipientView ? "\xA7G" : "\xA7R";
    text = colour + text + "\xA7!";
}

void CPeaceOffer::Apply() const {
    CCharacter* actor = GetActor();
    CCharacter* recipient = GetRecipient();
    // The parties come from ids that may have been read from a save, so both are checked before
    // anything changes.
    if (!IsValidCharacter(actor) || !IsValidCharacter(recipient) || !HasValidType()) return;
    CWar* war = actor->GetRelationWith(recipient)->GetWar();
    // Leaving here, before the chronicle is touched, means that only a peace that ends a war is
    // counted.
    if (!war) return;
    CountInChronicle(CChronicle::PEACE_MADE);
    // Called once each way, since either clan may hold negotiations for others. The wars are left
    // first and the terms follow.
    LeaveRepresentedWars(actor, recipient);
    LeaveRepresentedWars(recipient, actor);
    LeaveWar(*war, actor->GetClan(), recipient->GetClan());
    // Subjugate takes the winner first, ConcedeDefeat the giver first, so the arguments swap
    // between a demand and an offer. A white peace falls to the default and adds nothing to the
    // end of the wars.
    switch (m_type) {
        case DEMAND_SUBJUGATION:
            Subjugate(actor, recipient);
            break;
        case DEMAND_CONCEDE_DEFEAT:
            ConcedeDefeat(recipient, actor);
            break;
        case OFFER_CONCEDE_DEFEAT:
            ConcedeDefeat(actor, recipient);
            break;
        case OFFER_SUBJUGATION:
            Subjugate(recipient, actor);
            break;
        default:
            break;
    }
}

void CPeaceOffer::WriteFields(CWriter& writer) const {
    writer.WriteInt(TOKEN_TYPE, m_type);
    writer.WriteUnsigned(TOKEN_ACTOR, m_actor.GetId().GetId());
    writer.WriteUnsigned(TOKEN_RECIPIENT, m_recipient.GetId().GetId());
}

void CPeaceOffer::ReadField(CParser& parser, int keyId) {
    uint32_t number = 0;
    switch (keyId) {
        case TOKEN_TYPE:
            parser.ReadInt(m_type);
            if (!HasValidType())
                Log(SOURCE, __LINE__, LOGCAT_ERROR)
                    << "Peace terms " << m_type << " are none of 0 to 4, the offer is void, in file "
                    << parser.GetFileName() << " : " << parser.GetLineNumber() << std::endl;
            break;
        case TOKEN_ACTOR:
            // A number that cannot be read leaves the reference as it was.
            if (parser.ReadUnsigned(number)) m_actor.SetId(CId(ID_TYPE_CHARACTER, number));
            break;
        case TOKEN_RECIPIENT:
            if (parser.ReadUnsigned(number)) m_recipient.SetId(CId(ID_TYPE_CHARACTER, number));
            break;
        default:
            CPersistent::ReadField(parser, keyId);
    }
}

// ---- Subjugation ----

CFixedPoint GetSubjugationHonorLoss(const CCharacter* character) {
    // Only honour above LOW_HONOR can be lost, so the loss alone cannot push anyone below that
    // limit. Were the limit 10 and the full loss 50, honour 100 would lose 50, honour 40 would
    // lose 30, and honour 5 would give -5 and so lose 0.
    const CFixedPoint aboveLow = character->GetHonor() - NDefines::NCharacter::LOW_HONOR;
    const CFixedPoint loss = aboveLow < NDefines::NDiplomacy::SUBJUGATION_HONOR
                                 ? aboveLow
                                 : NDefines::NDiplomacy::SUBJUGATION_HONOR;
    return loss > CFixedPoint() ? loss : CFixedPoint();
}

void Subjugate(CCharacter* winner, CCharacter* loser) {
    // The loser's clan's provinces, taken before his realm moves under the winner.
    std::vector<CProvince*> provinces;
    const CLandedTitle* loserClan = loser->GetClan();
    if (const CWorldLists* lists = GetWorldLists()) {
        // Province ids start at 1, and a slot may be empty. Without world lists no province is
        // collected and no title settled, but the vassalage, honour and opinions below still
        // apply.
        for (int32_t id = 1; id < lists->GetProvinceSlotCount(); ++id) {
            CProvince* province = lists->FindProvince(id);
            if (!province) continue;
            const CCharacter* owner = province->GetOwner();
            // Matched by the owner's clan, so land held by other members of the loser's clan
            // counts as well as his own.
            if (IsValidCharacter(owner) && owner->GetClan() == loserClan) provinces.push_back(province);
        }
    }
    loser->SetLiege(winner);
    for (CProvince* province : provinces) {
        const CLandedTitle* county = province->GetCountyTitle();
        if (!county || !county->IsValid()) continue;
        // Several counties may share one de jure title. The first of them settles it on the
        // winner, and the next finds a holder and leaves it alone.
        CLandedTitle* deJure = county->GetDeJureLiege();
        // A vacant de jure title above the land is settled on the winner.
        if (deJure->IsValid() && !deJure->GetHolder()->IsValid())
            deJure->SetHolder(winner, true, false, true);
    }
    loser->AddHonor(GetSubjugationHonorLoss(loser).Negate());
    loser->AddOpinionModifier(winner, "opinion_subjugated");
    // Copies: the opinion lists are the characters' own, the child lists are not changed here.
    std::vector<CCharacter*> winnerChildren;
    for (CCharacter* child : winner->GetChildren()) {
        // Only the living are kept, so the two loops below need not test the winner's children
        // again.
        if (child->IsLiving()) winnerChildren.push_back(child);
    }
    for (CCharacter* child : winnerChildren) loser->AddOpinionModifier(child, "opinion_subjugated");
    // Each living child of the loser gets the modifier towards each living child of the winner.
    // With three and two of them that makes six, besides the loser's own three: one towards the
    // winner and two towards his children.
    for (CCharacter* child : loser->GetChildren()) {
        if (!child->IsLiving()) continue;
        for (CCharacter* winnerChild : winnerChildren)
            child->AddOpinionModifier(winnerChild, "opinion_subjugated");
    }
}

// ---- COfferPeaceInteraction ----

COfferPeaceInteraction::COfferPeaceInteraction(CCharacter* actor, CCharacter* recipient)
    : CCharacterInteraction(actor, recipient), m_offer(actor, recipient, CPeaceOffer::WHITE_PEACE) {}

int COfferPeaceInteraction::GetType() const { return TOKEN_OFFER_PEACE_INTERACTION; }

int COfferPeaceInteraction::GetCostIndex() const { return OFFER_PEACE_ROW; }

void COfferPeaceInteraction::SetActor(CCharacter* actor) {
    // The base must take the new actor first, because the next line copies the parties back out of
    // it into the terms. Without that copy NamesParties would fail and the offer would become
    // impossible.
    CCharacterInteraction::SetActor(actor);
    m_offer.Set(GetActor(), GetRecipient());
}

void COfferPeaceInteraction::SetRecipient(CCharacter* recipient) {
    CCharacterInteraction::SetRecipient(recipient);
    m_offer.Set(GetActor(), GetRecipient());
}

bool COfferPeaceInteraction::IsShown() const {
    const CCharacter* actor = GetActor();
    return GetRecipient()->GetRelationWith(actor)->HasWar();
}

bool COfferPeaceInteraction::NoCivilPeace() const {
    const CCharacter* actor = GetActor();
    const CCharacter* recipient = GetRecipient();
    const CLandedTitle* opponent = actor->GetPrimaryOrEmployerTitle()->GetCivilWarOpponent();
    // An invalid opponent means the actor is in no civil war. The validity test keeps that from
    // matching a recipient who has no valid title either.
    if (opponent->IsValid() && opponent == recipient->GetPrimaryOrEmployerTitle()) return false;
    switch (m_offer.GetType()) {
        case CPeaceOffer::DEMAND_SUBJUGATION:
            // Only the side that would be subjugated matters here: the recipient for a demand, the
            // actor for an offer.
            return !recipient->GetClan()->GetCivilWarOpponent()->IsValid();
        case CPeaceOffer::OFFER_SUBJUGATION:
            return !actor->GetClan()->GetCivilWarOpponent()->IsValid();
        default:
            return true;
    }
}

bool COfferPeaceInteraction::OnlyClanPeace() const {
    return GetActor()->IsClanLeader() && GetRecipient()->IsClanLeader();
}

bool COfferPeaceInteraction::IsPossibleForClass(bool /*flag*/) const {
    // The type is tested here because NoCivilPeace lets an unknown one through its default. The
    // parties are compared because Apply acts on the characters named in the terms, not on those
    // of the interaction.
    return m_offer.HasValidType() && m_offer.NamesParties(GetActorId(), GetRecipientId()) && NoCivilPeace() &&
           OnlyClanPeace();
}

void COfferPeaceInteraction::GetClassRequirementText(std::string& text, bool /*newOffer*/,
                                                     std::vector<std::string>& arguments) const {
    arguments.clear();
    // The marks come from the same two tests as IsPossibleForClass. Invalid terms or wrong parties
    // have no line, so an offer can be impossible with both marks met.
    text = FormatConditionMark(NoCivilPeace(), "\xA7!") + LocalizeKey("NO_CIVIL_PEACE") + "\n" +
           FormatConditionMark(OnlyClanPeace(), "\xA7!") + LocalizeKey("ONLY_CLAN_PEACE") + "\n";
}

std::string COfferPeaceInteraction::GetInstantText() const {
    // Without this an invalid type would look up the bare key "_INSTANT".
    if (!m_offer.HasValidType()) return std::string();
    CTextScopeContext context;
    context.Bind(CTextScope::ACTION, this);
    return context.Substitute(
        LocalizeKey(std::string(CPeaceOffer::GetTypeKey(m_offer.GetType())) + "_INSTANT"));
}

std::string COfferPeaceInteraction::GetOfferText() const {
    std::string terms;
    // Coloured for the recipient, who reads the offer; GetFullText colours the same terms for the
    // actor, so a demand is red here and green there.
    m_offer.GetTermsText(terms, true, true);
    return CCharacterInteraction::GetOfferText() + "\n" + terms + "\n" + GetInstantText();
}

std::string COfferPeaceInteraction::GetFullText() const {
    std::string text;
    m_offer.GetTermsText(text, true, false);
    text += "\n" + GetInstantText();
    const CCharacter* actor = GetActor();
    const CCharacter* recipient = GetRecipient();
    // The clans each side negotiates for that are at war with the other side.
    for (const auto& sides : {std::make_pair(actor, recipient), std::make_pair(recipient, actor)}) {
        const CLandedTitle* opponent = sides.second->GetClan();
        std::string list;
        for (const CLandedTitle* represented : RepresentedClans(sides.first->GetClan())) {
            // The same relation decides in LeaveRepresentedWars, so the list names the clans whose
            // wars an accepted offer would end.
            if (!represented->GetRelationWith(opponent)->HasWar()) continue;
            if (!list.empty()) list += ", ";
            list += represented->GetName();
        }
        if (!list.empty()) text += "\n" + MakeFromKeyWith1("INCLUDED_IN_NEGOTIATIONS", "LIST", list);
    }
    return text;
}

void COfferPeaceInteraction::OnAccept(CTextParameterList& parameters) {
    std::string terms;
    // The text must be taken before Apply. With a limit of 10 and a full loss of 50, honour 40
    // reads as a loss of 30; after the subjugation it would stand at 10 and read as 0.
    m_offer.GetTermsText(terms, false, false);
    parameters.Append("TERMS", terms);
    m_offer.Apply();
}

void COfferPeaceInteraction::OnDecline(CTextParameterList& parameters) {
    std::string terms;
    m_offer.GetTermsText(terms, false, false);
    parameters.Append("TERMS", terms);
}

void COfferPeaceInteraction::WriteFields(CWriter& writer) const {
    writer.WriteObject(TOKEN_PEACE_OFFER, m_offer);
    CCharacterInteraction::WriteFields(writer);
}

void COfferPeaceInteraction::ReadField(CParser& parser, int keyId) {
    // A "peace_offer" that is not a block goes to the base like any other key, and the terms keep
    // what the constructor gave them.
    if (keyId == TOKEN_PEACE_OFFER && parser.IsBlockStatement()) {
        parser.ReadObject(m_offer);
        return;
    }
    CCharacterInteraction::ReadField(parser, keyId);
}

namespace {

// The white peace of the effects, made and applied as the terms of an accepted offer are.
class CWhitePeaceMaker : public CPeaceMaker {
public:
    void MakeWhitePeace(CCharacter* actor, CCharacter* recipient) const override {
        // A temporary offer is enough, as Apply keeps nothing of it. Its checks hold here too:
        // nothing happens unless both characters are valid and at war, and wars of represented
        // clans end as well.
        CPeaceOffer(actor, recipient, CPeaceOffer::WHITE_PEACE).Apply();
    }
    std::string GetWhitePeaceText(CCharacter* actor, CCharacter* recipient) const override {
        std::string text;
        CPeaceOffer(actor, recipient, CPeaceOffer::WHITE_PEACE).GetTermsText(text, false, false);
        return text;
    }
};

}  // namespace

void RegisterPeaceMaker() {
    // Static because its address is handed over and must outlive this call. The maker has no
    // state, and a second call registers the same object.
    static const CWhitePeaceMaker maker;
    CPeaceMaker::Register(&maker);
}
